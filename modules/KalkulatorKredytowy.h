#pragma once
// The credit calculator: a loan (amount, annual rate, instalments, months
// between them, date of granting, commission and fees) turned into a
// repayment schedule of equal or decreasing instalments, the amount paid out,
// the total cost and the nominal effective annual rate. The schedule and the
// loan's description print through the print engine and save to a text file.
//
// Annuity arithmetic is floating point; every result becomes money once
// (principal to the grosz, interest to 0,0001). A value leaving the money
// range stops the calculation with TooLargeNumbersMessage.
#include "core/Dates.h"
#include "core/Money.h"
#include "modules/KredytWspolne.h"
#include "ui/VqxForm.h"

#include <vector>

class QLabel;
class QMenu;
class QRadioButton;
class TVqxGrid;
class TvqxColorButton;
class TvqxDateEdit;
class TvqxNumberEdit;
class TvqxPanel;


// The value as money (to 0,0001); a value that is no number or lies outside
// the money range stops with TooLargeNumbersMessage.
Money CalculatorMoney(long double value);

struct TRataKredytu {
    TDateTime Termin = 0; // due date
    int Dni = 0;          // days from the date of granting
    Money Kapital;        // principal part
    Money Odsetki;        // interest part (to 0,0001)
};

class TeKalkulatorKredytowy : public TVqxForm {
    Q_OBJECT
public:
    explicit TeKalkulatorKredytowy(QWidget *parent = nullptr);

    TvqxNumberEdit *ceKredytKwota;
    TvqxNumberEdit *ceKredytIloscRat;
    TvqxNumberEdit *ceKredytProcent;
    TvqxDateEdit *deKredytData;
    TvqxNumberEdit *ceCoIleMcy;
    TvqxNumberEdit *ceProwizja;
    TvqxNumberEdit *ceOplata;
    QRadioButton *rbRatyMalejace;
    QRadioButton *rbRatyStale;
    QLabel *lbKredytProcent;
    QLabel *lbProwizja;
    QLabel *lbDoWziecia;
    QLabel *lbKosztCalkowity;
    QLabel *lbKosztCalkProc;
    TVqxGrid *sgRaty;
    QWidget *pInfo;
    TvqxColorButton *bOblicz;
    TvqxColorButton *bWprowadz;
    TvqxColorButton *bDrukuj;
    TvqxColorButton *bZamknij;
    QMenu *pmDrukuj;

    // The calculate button.
    void bObliczClick();
    void bWprowadzClick();
    void Ustawieniaopcjidruku1Click();
    void Drukujharmonogram1Click();
    void Drukujinformacj1Click();
    void Zachowajdoplikutekstowego1Click();

    // The loan's description and the schedule as text (lines CR LF).
    QString LoanDescription() const;
    QString TekstHarmonogramu() const;

    bool Computed() const { return m_przeliczony; }
    const std::vector<TRataKredytu> &Raty() const { return m_raty; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Oblicz();
    void PokazWynik();
    void WyczyscWynik();

    // The calculation held in the form.
    Money m_kwota;
    int m_iloscRat = 0;
    TDateTime m_data = 0;
    Money m_oplaty;
    Money m_prowizjaProc;
    Money m_prowizja;
    Money m_procent;
    bool m_przeliczony = false;
    bool m_trzymaObliczenie = false;
    std::vector<TRataKredytu> m_raty; // 1..n used (index 0 unused)
};

// Creates, shows modally and frees the calculator; false.
bool ShowCreditCalculator();

// The credit, interest and tax calculators: shell commands and new-document entries.
void RegisterKalkulatoryFinansowe();
