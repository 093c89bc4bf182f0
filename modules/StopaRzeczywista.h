#pragma once
// The loan behind the real-rate calculator: the repayment schedule of equal,
// decreasing or independent instalments with day-by-day interest, the merged
// schedule by day, the total cost and the real annual rate (the rate at which
// the payments, with the commission and fees at day 0, discounted by day,
// equal the loan amount).
//
// Money is kept to 0,0001 zł; the annuity, interest and discount arithmetic
// is floating point, each result converted to money once. A value leaving the
// money range raises TooLargeNumbersMessage.
#include "core/Dates.h"
#include "core/Money.h"
#include "modules/KredytWspolne.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

inline const QString NoRealRateMessage = QStringLiteral(u"Nie można obliczyć stopy rzeczywistej dla tego harmonogramu.");

enum TRodzajRat { rrStale = 0, rrMalejace = 1, rrNiezalezne = 2 };

struct TRataStopy {
    TDateTime Data = 0;
    int Dni = 0;
    Money Kapital;
    Money Odsetki;
    Money Pozostalo; // principal outstanding (page 1: after the payment)
};


class TStopaRzeczywista {
public:
    // Inputs as typed.
    Money Kwota, Procent, ProwizjaProc, Oplata;
    int IloscRat = 0;
    TDateTime DataUdzielenia = 0, PierwszaSplata = 0;
    TRodzajRat Rodzaj = rrStale;

    // The block: A, F, C, n, D0; whether computed.
    Money A, F, C;
    int N = 0;
    TDateTime D0 = 0;
    bool Obliczony = false;
    long double M = 0, Q = 0, P = 0;

    // The principal schedule of independent instalments (page 1, edited).
    std::vector<TRataStopy> Kapital;
    // The merged schedule (page 2).
    std::vector<TRataStopy> Harmonogram;

    // ---- Read-outs ----
    QString ProcEfektywnyText() const;  // "efektywne: 12,68%"
    QString MonthlyRateText() const; // "miesięczne 1,00%"
    static QString OkresText(int n);    // "1 rok 6 miesięcy"
    Money CommissionAmount() const;        // RoundMoney(amount × commission% / 100)

    // Checks of the first page ("Zła kwota kredytu!" …); raises.
    void CheckInputs() const;
    // Prepares the loan (raises on bad amounts); false when there is nothing
    // to schedule (0 instalments or an annuity factor not above 1).
    bool Prepare();

    // Page 1: prepare and the principal schedule of equal parts.
    void ComputePage1();
    // Page 1 edits; false when refused (the schedule unchanged).
    bool SetKapitalDate(int row, TDateTime date);
    bool SetKapitalAmount(int row, Money amount);
    Money PrincipalTotal() const;

    // Page 2: the merged schedule of the chosen kind.
    void ComputePage2();
    Money SchedulePrincipalTotal() const;
    Money InterestTotal() const;
    Money TotalCost() const; // interest + C + F
    Money CostPercent() const;   // RoundMoney(cost / A × 100)

    // Page 3: the real annual rate (0,0001 steps; 0,1714 = 17,14 %); none
    // when nothing is computed is 0; nullopt when no rate up to 100 000 % a
    // year brings the payments down to the amount.
    std::optional<Money> RealRate() const;
    // The same by walking the grid point by point (for checks).
    std::optional<Money> RealRateByWalk() const;

private:
    void ComputeSchedule();
    std::optional<Money> SearchRate() const;
    void BuildDates(std::vector<TRataStopy> &rows) const;
    void BuildPrincipal(std::vector<TRataStopy> &rows) const;
    void RecountOutstanding(std::vector<TRataStopy> &rows) const;
    void Merge(const std::vector<TRataStopy> &rows);
    struct TFlow {
        double Amount;
        double Years; // days from granting / 365
    };
    std::vector<TFlow> Flows() const;
    static double Discounted(const std::vector<TFlow> &flows, double x);
};

// Runs the call; an amount leaving the money range on the way raises
// TooLargeNumbersMessage instead.
void WithinMoneyRange(const std::function<void()> &call);

// "8,62 %": a rounded amount as a plain number with " %".
QString PercentPlainText(Money value);
