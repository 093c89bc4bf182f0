#pragma once
// Subscriptions ("Abonamenty.dat", data kind 62): contracts with one
// contractor for services invoiced again and again, every so many months,
// for a period computed from the contract's settings.
//
// Fields of a subscription (b = the big item's blocks):
//   generic b[1] new format (the lines live in the lines list);
//   bs[0] name, bs[1] location, bs[3] form of payment, bs[4] number of the
//   last invoice, bs[5] remarks, bs[6] text after the lines of each invoice,
//   bs[7] contract number, bs[8] own account for this subscription;
//   bi[0] invoicing day, bi[2] payment term in days, bi[4] months per period;
//   bc[1] gross amount of the last invoice;
//   bb[0] active, bb[1] gross prices, bb[3] next period computed, bb[4] VAT
//   for each line, bb[21..25] period mode (full previous month, previous
//   period, full current month, next period, full next month);
//   bd[0] start, bd[1] end (0 open), bd[2] contract date, bd[11] next
//   invoice, bd[12]..bd[13] its period, bd[14] its sale ("for") date,
//   bd[21] "for" date of the last invoice, bd[22] its issue date.
// Records of the old format kept up to five lines inline in the big fields;
// the first load converts them (see the .cpp).
#include "core/Dane.h"
#include "data/GenericItems.h"
#include "modules/ModulesParts.h"

#include <QList>
#include <QString>

#include <exception>
#include <memory>

class TFaktura;
class tVqxList;

namespace abon {
// Big strings.
inline constexpr int sNazwa = 0, sLokalizacja = 1, sFormaPlatnosci = 3, sOstatniNumer = 4, sUwagi = 5, sDopisek = 6,
                     sNumerUmowy = 7, sKonto = 8;
// Big integers.
inline constexpr int iDzien = 0, iTermin = 2, iIleMcy = 4;
// Big money.
inline constexpr int cOstatniaKwota = 1;
// Big booleans.
inline constexpr int bAktywny = 0, bCenyBrutto = 1, bOkresPoliczony = 3, bVatDlaPozycji = 4,
                     bPelnyPoprzedni = 21, bPoprzedniOkres = 22, bPelnyBiezacy = 23, bNastepnyOkres = 24,
                     bPelnyNastepny = 25;
// Big dates.
inline constexpr int dStart = 0, dKoniec = 1, dUmowa = 2, dNastepna = 11, dOkresOd = 12, dOkresDo = 13,
                     dNastepnaZa = 14, dOstatniaZa = 21, dOstatniaWystawiona = 22;
} // namespace abon

// The next invoice of a subscription: its date, its sale ("for") date (the
// same day) and the period it covers. All 0 when there is none.
struct TAbonamentOkres {
    TDateTime Next = 0;
    TDateTime For = 0;
    TDateTime From = 0;
    TDateTime To = 0;
};

class TAbonament : public tVqxBigItem {
public:
    VQX_DECLARE_CLASS()
    TAbonament();
    ~TAbonament() override;

    TDane Dane; // the contractor (buyer)
    // The service lines (TTowaryItem), owned by the subscription.
    tVqxList &Pozycje() const { return *m_pozycje; }
    // The invoice issued by the last Invoice call (owned by the invoices
    // list; not stored).
    TFaktura *OstatniaFaktura = nullptr;

    // The new format: the lines live in the lines list.
    bool NewFormat() const { return GetBool(1); }
    void SetNewFormat(bool v) { SetBool(1, v); }
    QString Name() const { return GetBStr(abon::sNazwa); }
    void SetName(const QString &v) { SetBStr(abon::sNazwa, v); }
    QString Location() const { return GetBStr(abon::sLokalizacja); }
    void SetLocation(const QString &v) { SetBStr(abon::sLokalizacja, v); }
    QString PaymentForm() const { return GetBStr(abon::sFormaPlatnosci); }
    void SetPaymentForm(const QString &v) { SetBStr(abon::sFormaPlatnosci, v); }
    QString LastInvoiceNumber() const { return GetBStr(abon::sOstatniNumer); }
    void SetLastInvoiceNumber(const QString &v) { SetBStr(abon::sOstatniNumer, v); }
    QString Remarks() const { return GetBStr(abon::sUwagi); }
    void SetRemarks(const QString &v) { SetBStr(abon::sUwagi, v); }
    // The text after the lines of each invoice.
    QString Addendum() const { return GetBStr(abon::sDopisek); }
    void SetAddendum(const QString &v) { SetBStr(abon::sDopisek, v); }
    QString ContractNumber() const { return GetBStr(abon::sNumerUmowy); }
    void SetContractNumber(const QString &v) { SetBStr(abon::sNumerUmowy, v); }
    // The own account for this subscription (empty: the firm's own).
    QString OwnAccount() const { return GetBStr(abon::sKonto); }
    void SetOwnAccount(const QString &v) { SetBStr(abon::sKonto, v); }
    // The invoicing day of the month (1..31).
    qint32 InvoicingDay() const { return GetBInt(abon::iDzien); }
    void SetInvoicingDay(qint32 v) { SetBInt(abon::iDzien, v); }
    // The payment term in days.
    qint32 PaymentTerm() const { return GetBInt(abon::iTermin); }
    void SetPaymentTerm(qint32 v) { SetBInt(abon::iTermin, v); }
    // The months per period as stored; PeriodMonths never gives less than 1.
    qint32 MonthsPerPeriod() const { return GetBInt(abon::iIleMcy); }
    void SetMonthsPerPeriod(qint32 v) { SetBInt(abon::iIleMcy, v); }
    int PeriodMonths() const { return qMax(1, MonthsPerPeriod()); }
    // The gross amount of the last invoice.
    Money LastInvoiceGross() const { return GetBCurr(abon::cOstatniaKwota); }
    void SetLastInvoiceGross(Money v) { SetBCurr(abon::cOstatniaKwota, v); }
    bool IsActive() const { return GetBBool(abon::bAktywny); }
    void SetIsActive(bool v) { SetBBool(abon::bAktywny, v); }
    bool GrossPrices() const { return GetBBool(abon::bCenyBrutto); }
    void SetGrossPrices(bool v) { SetBBool(abon::bCenyBrutto, v); }
    // The next period has been computed.
    bool PeriodComputed() const { return GetBBool(abon::bOkresPoliczony); }
    void SetPeriodComputed(bool v) { SetBBool(abon::bOkresPoliczony, v); }
    // VAT computed for each line.
    bool VatPerLine() const { return GetBBool(abon::bVatDlaPozycji); }
    void SetVatPerLine(bool v) { SetBBool(abon::bVatDlaPozycji, v); }
    // The period mode flags (Tryb and SetTryb keep exactly one set).
    bool FullPreviousMonth() const { return GetBBool(abon::bPelnyPoprzedni); }
    void SetFullPreviousMonth(bool v) { SetBBool(abon::bPelnyPoprzedni, v); }
    bool PreviousPeriod() const { return GetBBool(abon::bPoprzedniOkres); }
    void SetPreviousPeriod(bool v) { SetBBool(abon::bPoprzedniOkres, v); }
    bool FullCurrentMonth() const { return GetBBool(abon::bPelnyBiezacy); }
    void SetFullCurrentMonth(bool v) { SetBBool(abon::bPelnyBiezacy, v); }
    bool NextPeriod() const { return GetBBool(abon::bNastepnyOkres); }
    void SetNextPeriod(bool v) { SetBBool(abon::bNastepnyOkres, v); }
    bool FullNextMonth() const { return GetBBool(abon::bPelnyNastepny); }
    void SetFullNextMonth(bool v) { SetBBool(abon::bPelnyNastepny, v); }
    TDateTime Start() const { return GetBDate(abon::dStart); }
    void SetStart(TDateTime v) { SetBDate(abon::dStart, v); }
    // The end date (0: open-ended).
    TDateTime End() const { return GetBDate(abon::dKoniec); }
    void SetEnd(TDateTime v) { SetBDate(abon::dKoniec, v); }
    TDateTime ContractDate() const { return GetBDate(abon::dUmowa); }
    void SetContractDate(TDateTime v) { SetBDate(abon::dUmowa, v); }
    // The next invoice: its date, the period it covers and its sale ("for")
    // date.
    TDateTime NextInvoice() const { return GetBDate(abon::dNastepna); }
    void SetNextInvoice(TDateTime v) { SetBDate(abon::dNastepna, v); }
    TDateTime NextFrom() const { return GetBDate(abon::dOkresOd); }
    void SetNextFrom(TDateTime v) { SetBDate(abon::dOkresOd, v); }
    TDateTime NextTo() const { return GetBDate(abon::dOkresDo); }
    void SetNextTo(TDateTime v) { SetBDate(abon::dOkresDo, v); }
    TDateTime NextFor() const { return GetBDate(abon::dNastepnaZa); }
    void SetNextFor(TDateTime v) { SetBDate(abon::dNastepnaZa, v); }
    // The last invoice: its "for" date and its issue date.
    TDateTime LastFor() const { return GetBDate(abon::dOstatniaZa); }
    void SetLastFor(TDateTime v) { SetBDate(abon::dOstatniaZa, v); }
    TDateTime LastIssued() const { return GetBDate(abon::dOstatniaWystawiona); }
    void SetLastIssued(TDateTime v) { SetBDate(abon::dOstatniaWystawiona, v); }
    // The old format's inline lines k = 0..4 and their defaults (read only
    // to convert them; the present flag is cleared then).
    bool OldLinePresent(int k) const { return GetBBool(11 + k); }
    void SetOldLinePresent(int k, bool v) { SetBBool(11 + k, v); }
    QString OldLineName(int k) const { return GetBStr(11 + k); }
    void SetOldLineName(int k, const QString &v) { SetBStr(11 + k, v); }
    QString OldLinePkwiu(int k) const { return GetBStr(16 + k); }
    void SetOldLinePkwiu(int k, const QString &v) { SetBStr(16 + k, v); }
    QString OldLineUnit(int k) const { return GetBStr(21 + k); }
    void SetOldLineUnit(int k, const QString &v) { SetBStr(21 + k, v); }
    Money OldLinePrice(int k) const { return GetBCurr(11 + k); }
    void SetOldLinePrice(int k, Money v) { SetBCurr(11 + k, v); }
    Money OldLineQuantity(int k) const { return GetBCurr(16 + k); }
    void SetOldLineQuantity(int k, Money v) { SetBCurr(16 + k, v); }
    Money OldLineRate(int k) const { return GetBCurr(3 + k); }
    void SetOldLineRate(int k, Money v) { SetBCurr(3 + k, v); }
    QString OldPkwiu() const { return GetBStr(2); }
    void SetOldPkwiu(const QString &v) { SetBStr(2, v); }
    Money OldRate() const { return GetBCurr(2); }
    void SetOldRate(Money v) { SetBCurr(2, v); }
    qint32 OldDiscount() const { return GetBInt(3); }
    // The period mode of the flags (full next months when none is set).
    TBillingMode Tryb() const;
    // Sets exactly the flag of the mode.
    void SetTryb(TBillingMode mode);

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    void GetStdDane(TvqxStdDane &dane) const override;
    QString GetKrotkaNazwa() const override;
    QString OpisHtmlDoListy() const override;
    void SetSgRow(TRowWriter &row, TGridSums &sums) const override;
    // The editor (ModulesServices().EditSubscription); true on OK.
    bool Edytuj() override;
    void FillStdPola(QStringList &strings) const override;
    // The big item's fields; from another subscription also its contractor
    // and copies of its lines; then the last-invoice fields cleared.
    void CopyDataFrom(const tVqxObject *other) override;

    // The lines' names, one a line.
    QString GetLinesText() const;
    // The totals of one full period: those of an invoice with these lines
    // and the subscription's price flags.
    Money GetNetTotal() const;
    Money GetGrossTotal() const;
    // The next invoice computed from the settings (not the stored dates).
    TAbonamentOkres GetNextPeriod() const;
    // Two copies of the contract from "wzorzec_umowa_abonamentowa*.vqx".
    bool PrintContract();
    // Issues the invoice of the stored next period; false when the user
    // declined. See the .cpp for the steps.
    bool Invoice(bool ask, bool relock, bool print);
    // Empties the number, dates and amount of the last invoice.
    void ClearLastInvoice();

private:
    std::unique_ptr<tVqxList> m_pozycje;
};

// The subscriptions' list; nullptr before the data layer started.
tVqxList *SubscriptionsList();
// The same, else "Ta część programu jest niedostępna: …".
tVqxList &SubscriptionsListOrError();
// The conversion of old records in this run: the user is asked once a run,
// at the first old record, and told how many were converted at the next
// selection after they were (and again for any converted after that).
struct TSubscriptionConversion {
    bool Asked = false;       // the file copied aside and the conversion asked
    qsizetype Unreported = 0; // records converted since the last report
};
TSubscriptionConversion &SubscriptionConversion();

// A new subscription in the list, then its editor; removed again when the
// editor is cancelled. True on OK. Asks the right to add first.
bool NewSubscription();
// The same, starting from a copy of the template (last invoice cleared).
bool NewSubscriptionFrom(const TAbonament &wzor);
// The editor of the subscription (the service the module registers); false
// for nullptr. Asks the right to change first.
bool EditSubscription(TAbonament *abonament);
// Asks "Czy na pewno usunąć ten wpis?" with the description; on Yes removes
// the subscription from the list. Asks the right to delete first.
bool DeleteSubscription(TAbonament *abonament);

// What the selection asks; all off / empty selects every subscription.
struct TSubscriptionFilter {
    bool ActiveOnly = false;
    bool InactiveOnly = false;
    QString Service; // in the lines' names, ignoring case
    QString Buyer;   // in the contractor's fields, ignoring case
    bool Ending = false;
    bool Future = false;
    bool ToInvoice = false;
};
bool SubscriptionMatches(const TAbonament &abonament, const TSubscriptionFilter &filter);
// Reports a conversion of this run once, clears target and appends the
// matching subscriptions in list order; their number.
qsizetype SelectSubscriptions(tVqxList &target, const TSubscriptionFilter &filter);

// Invoices each subscription in turn, without asking, relocking, printing,
// confirming or committing: the invoices list is left as it is (the caller
// relocks it around the run, commits the run as one step and only then
// prints and confirms its invoices). A failure is shown with the
// subscription's description and the next one follows, or with stopOnError
// ends the run: raised, or, with stopped given, put there. The invoices made.
QList<TFaktura *> InvoiceEach(const QList<TAbonament *> &subscriptions, bool stopOnError,
                              std::exception_ptr *stopped = nullptr);
// Invoices every due subscription that passes the texts (the module's
// "invoice all due"): questions, progress, the report with the average
// time; print: the new invoices printed afterwards as asked. The number of
// invoices; target gets the selection.
qsizetype InvoiceAllDue(tVqxList &target, const QString &service, const QString &buyer, bool print);
// Invoices every active subscription whose next invoice is still ahead,
// once; the first failure ends the run. The number of invoices.
qsizetype InvoiceAllFuture(tVqxList &target, const QString &service, const QString &buyer, bool print);

// A series of payment forms: temporary transfers from the contractor to the
// own firm, never stored, printed by the standard form. The first date moves
// on by the months per period. The number printed.
struct TPaymentFormsSeries {
    QString Title;
    int Count = 12;
    bool Quick = false; // no printer dialog
    Money Amount;       // 0: none printed
    TDateTime FirstDate = 0;
};
qsizetype PrintPaymentForms(TAbonament &abonament, const TPaymentFormsSeries &series);
// The same after asking the settings (InputBoxEx); 0 when cancelled.
qsizetype PrintPaymentFormsAsked(TAbonament &abonament);

// The same subscription for a group of chosen contractors, each asked;
// reports "Wprowadziłem N nowych abonamentów."; the number made.
qsizetype NewSubscriptionsForGroup(TAbonament &wzor);

// Reorders the list by a key; equal keys keep their order.
enum class TSubscriptionSort { NextDate, ContractNumber, Surname, Address, ContractorId };
void SortSubscriptions(TSubscriptionSort by);

// The stream class (3431), the list of kind 62 made when the data layer
// starts, new-document entry 0 and the contract template.
void RegisterAbonamentClasses();
void StartSubscriptions();
void FreeSubscriptions();
void RegisterAbonament();
