/*
 * Keeps the recurring service contracts and turns them into invoices. A subscription loads with
 * its lines, which are converted from an older layout when needed, and stores when its next
 * invoice is due and for which period. TAbonament::Invoice builds an invoice from those stored
 * values, numbers it, adds it to the invoice list and moves the subscription on to its next
 * period. Called alone it also commits, prints and confirms; inside InvoiceEach an active
 * TRunNumbering makes it leave those steps to InvoiceAllDue or InvoiceAllFuture, which hold the
 * invoice list and commit the run as one step. The subscription list exists between
 * StartSubscriptions and FreeSubscriptions, and the conversion state is shared by loading and by
 * SelectSubscriptions.
 */
#include "modules/Abonament.h"

#include "core/DateTimeFormat.h"
#include "core/EmailAddress.h"
#include "core/ErrorLog.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/FileHelpers.h"
#include "core/NumberPatterns.h"
#include "core/NumberWords.h"
#include "core/Options.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "data/ClassRegistry.h"
#include "data/DataCommit.h"
#include "data/DataLayerStartup.h"
#include "data/DataLists.h"
#include "data/DocumentNumbers.h"
#include "data/PartyItem.h"
#include "data/PartyRecord.h"
#include "data/PartyTexts.h"
#include "modules/ModulesParts.h"
#include "data/VqxList.h"
#include "data/VqxStream.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/GoodsLookup.h"
#include "app/ListModuleParts.h"
#include "documents/DocumentListParts.h"
#include "documents/TowaryItem.h"
#include "modules/AbonamentWpis.h"
#include "app/PrintEngine.h"
#include "app/PrintTemplates.h"
#include "app/ModuleHost.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "ui/ListDialogs.h"
#include "ui/SlotGuard.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <exception>
#include <optional>
#include <utility>

VQX_DEFINE_CLASS(TAbonament, tVqxBigItem)

using namespace abon;

namespace {

constexpr int kSubscriptionsKind = 62;
constexpr quint16 kAbonamentStreamId = 3431;

// The single owner of the list. The pointer is null before StartSubscriptions and after
// FreeSubscriptions, so other code goes through SubscriptionsList, which may return null, or
// SubscriptionsListOrError, which raises instead.
std::unique_ptr<tVqxList> &subscriptions()
{
    static std::unique_ptr<tVqxList> list;
    return list;
}

// Set once the user refused the conversion: the program ends, and no later
// read of the file may ask again or convert anything.
bool &conversionRefused()
{
    static bool refused = false;
    return refused;
}

// Parallel to kModes: the flag at index i stands for the mode at index i, so both arrays must be
// extended or reordered together. The order is also the precedence in Tryb, where the first flag
// found set wins.
const int kModeFlags[] = {bPelnyPoprzedni, bPoprzedniOkres, bPelnyBiezacy, bNastepnyOkres, bPelnyNastepny};
const TBillingMode kModes[] = {TBillingMode::FullPreviousMonths, TBillingMode::PreviousPeriod,
                               TBillingMode::FullCurrentMonths, TBillingMode::NextPeriod,
                               TBillingMode::FullNextMonths};

// A number of at most four decimals with a decimal comma and no trailing
// zeros: 0,5333; 1; 0,5.
QString PlainNumber(Money value)
{
    // Units are ten-thousandths, so 12,5 arrives as 125000: the quotient gives 12 and the
    // remainder 5000. Both are taken from the absolute value and the sign is put on at the end,
    // because for -0,5 the whole part is 0 and would lose the minus.
    const qint64 units = value.Units();
    QString text = QString::number(qAbs(units) / 10000);
    if (const qint64 fraction = qAbs(units) % 10000) {
        // Padding to four digits keeps the place value: a remainder of 5 must read 0005, giving
        // 0,0005 and not 0,5. The remainder is not zero here, so the loop that strips zeros stops
        // at a digit.
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char(',') + digits;
    }
    return units < 0 ? QLatin1Char('-') + text : text;
}

// The share of a full period the invoice covers: 1 for a period of at least
// 80 % of N × 30 days, else days / (N × 30) to four decimals.
Money Multiplier(TDateTime from, TDateTime to, int months)
{
    // Times of day are cut off first. The difference does not count the last day itself: 1 to 31
    // March gives 30 days.
    const qint64 days = qint64(std::trunc(to)) - qint64(std::trunc(from));
    // 24 is 80 % of 30, so one month counts as full from 24 days and three months from 72.
    if (days >= qint64(months) * 24)
        return Money::FromInteger(1);
    // Worked in integers: 16 days of a one-month period give 160000 / 30, rounded to 5333 units,
    // which is 0,5333.
    return RoundMoneyExact(__int128(days) * 10000, 1, __int128(months) * 30, kStepUnit);
}

bool IsFirstDay(TDateTime date) { return DateOnly(date) == FirstDayOfMonth(date); }
bool IsLastDay(TDateTime date) { return DateOnly(date) == DateOnly(LastDayOfMonth(date)); }

// The invoice's text before the lines.
QString InvoiceDescription(const TAbonament &a, TDateTime from, TDateTime to, Money multiplier)
{
    QString text = a.Name() + QLatin1Char(' ') + a.Location();
    // Only a period that is exactly one calendar month is named by its month. 1 January to 31
    // March also starts and ends on month borders, but in different months, so it gets the two
    // dates.
    if (IsFirstDay(from) && IsLastDay(to) && FirstDayOfMonth(from) == FirstDayOfMonth(to))
        text += QStringLiteral(" za ") + FormatDateTime(u"mmmm yyyy", to);
    else
        text += QStringLiteral(" od ") + FormatDateLong(from) + QStringLiteral(" do ") + FormatDateLong(to);
    if (multiplier != Money::FromInteger(1))
        text += QStringLiteral(", mnożnik: ") + PlainNumber(multiplier);
    return text;
}

// A document with the subscription's price flags and copies of its lines,
// each quantity times the multiplier: the invoice the subscription makes,
// and the source of its totals.
std::unique_ptr<TFaktura> InvoiceBody(const TAbonament &a, Money multiplier)
{
    // Works on a document that belongs to no list yet. Invoice hands it to the invoice list, while
    // the totals read their sums from it and let it be destroyed.
    auto invoice = std::make_unique<TFaktura>();
    const bool billsOnly = Opcje().TylkoRachunki;
    invoice->SetWithoutVat(billsOnly);
    invoice->SetVatInvoice(!billsOnly);
    invoice->SetGrossPrices(a.GrossPrices());
    invoice->SetVatPerLine(a.VatPerLine());
    // With a multiplier of 1 the copied quantity is left untouched. Otherwise it is scaled, so a
    // quantity of 2 at 0,5333 becomes 1,0666, while the unit price stays as in the subscription.
    const bool whole = multiplier == Money::FromInteger(1);
    tVqxList &lines = a.Pozycje();
    for (qsizetype i = 0; i < lines.RawCount(); ++i) {
        const auto *source = dynamic_cast<const TTowaryItem *>(lines.GetItem(i));
        if (!source)
            continue;
        // The line is created with the new invoice as its document and is a full copy, so later
        // changes to the invoice do not reach the subscription's own line. The release below
        // passes ownership to the invoice's list.
        auto line = std::make_unique<TTowaryItem>(invoice.get());
        line->CopyDataFrom(source);
        if (!whole)
            line->SetQuantity(source->Quantity() * multiplier);
        invoice->Pozycje().Add(line.release());
    }
    return invoice;
}

// The old inline line k as a service line.
std::unique_ptr<TTowaryItem> ConvertOldLine(const TAbonament &a, int k)
{
    // Fields missing in the old line are filled from the subscription: an empty PKWiU takes the
    // common one and an empty unit becomes a dash. The discount exists only once per subscription
    // and is copied to each line.
    auto line = std::make_unique<TTowaryItem>();
    const QString name = a.OldLineName(k);
    line->SetName(name);
    const QString pkwiu = a.OldLinePkwiu(k);
    line->SetPkwiu(pkwiu.isEmpty() ? a.OldPkwiu() : pkwiu);
    const QString unit = a.OldLineUnit(k);
    line->SetUnit(unit.isEmpty() ? QStringLiteral("-") : unit);
    line->SetQuantity(a.OldLineQuantity(k));
    line->SetDiscount(a.OldDiscount());
    line->SetPrice(a.OldLinePrice(k));
    line->SetCode(MakeKodTowaru(name, false));
    line->SetIsService(true);
    // A rate of zero counts as not given and is replaced by the subscription's common rate, so an
    // old line cannot carry a zero rate of its own unless the common rate is zero too.
    const Money rate = a.OldLineRate(k);
    line->SetVatRate(rate != Money() ? rate : a.OldRate());
    line->SetLumpSumCategory(3);
    line->SetBookColumn(1);
    return line;
}

// Before the first conversion of a run: the file as it is kept beside the
// list's own file (an earlier backup survives as its "Kopia " copy), then
// the user asked. A refusal ends the program; the list is marked unloaded
// at once, so nothing of it is ever saved over the file.
void ConfirmConversion()
{
    // The list may not exist, or may not know its file yet; the standard path for this kind of
    // data is used then.
    tVqxList *list = SubscriptionsList();
    const QString file = list && !list->FileName.isEmpty() ? list->FileName : DataFilePath(kSubscriptionsKind);
    const QString backup = QFileInfo(file).absolutePath() + QStringLiteral(u"/Abonamenty_przedKonwersją.dat");
    MakeCopyOfFile(backup);
    if (QFile::exists(file)) {
        // A negative result means the copy failed. The error is raised before the question is
        // asked, so no record is converted unless the existing file has been copied.
        const qint64 copied = LzCopyFile(file, backup);
        if (copied < 0)
            RaiseError(QStringLiteral(u"Nie mogę zrobić kopii bazy danych Abonamentu!\r\n") + backup);
    }
    if (UiHooks().MessageDialog(QStringLiteral(
            u"Wykonam teraz konwersję bazy danych Abonamentu do nowego formatu.\r\nPo konwersji sprawdź koniecznie, "
            u"czy wszystkie dane zostały przeniesione poprawnie. Jeśli masz wątpliwości, Napisz do VQX!")))
        return;
    // Set before the halt, so that a further LoadFromStream of an old record stops at once instead
    // of asking again.
    conversionRefused() = true;
    if (list)
        list->Unloaded = 1;
    FatalHalt(QStringLiteral("Bez konwersji nie jest możliwa dalsza praca."));
    // The silent stop: the read ends without asking to keep what was read.
    throw EVqxIntBreak();
}

// Every subscription of the list in order (the file read first).
template <class F> void ForEachSubscription(F &&f)
{
    // Count is taken once before the loop, so the callback must not remove subscriptions from this
    // list while it runs.
    tVqxList &list = SubscriptionsListOrError();
    const qsizetype count = list.Count();
    for (qsizetype i = 0; i < count; ++i)
        if (auto *a = dynamic_cast<TAbonament *>(list.GetItem(i)))
            f(*a);
}

// Rethrows the stored exception to find out its type. The program's own Exception is caught ahead
// of std::exception to get its message unconverted; any other type yields an empty text. The
// pointer must not be null, which holds for callers that pass the exception being handled.
QString ExceptionText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Exception &e) {
        return e.Message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QString();
}

bool IsUserAbort(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const EVqxIntBreak &) {
        return true;
    } catch (...) {
    }
    return false;
}

// The numbering of a run over many subscriptions. The first invoice of the
// run is numbered by NextDocumentNumberEx; the numbers the list carries are
// noted then, once, and every later invoice of the run takes the first
// number after the counter that no document carries, without reading the
// whole list again for each one.
class TRunNumbering {
public:
    // Creating the object makes it the active run that TAbonament::Invoice looks up, and
    // destroying it brings back the one before, so runs may nest as long as they end in reverse
    // order.
    TRunNumbering() : m_previous(current()) { current() = this; }
    // The counters are written once, when the run ends.
    ~TRunNumbering()
    {
        current() = m_previous;
        if (m_optionsChanged)
            GuardedCall([] { SaveOptions(); });
    }
    // The static pointer holds the address of this object, so a copy would not be the active run
    // and its destructor would disturb the chain.
    TRunNumbering(const TRunNumbering &) = delete;
    TRunNumbering &operator=(const TRunNumbering &) = delete;

    static TRunNumbering *Active() { return current(); }

    void Next(const TNumerFaktury &pattern, tVqxList *list, int &number, QString &text)
    {
        // Only the texts around the number are compared. Numer must stay out of the test, because
        // Store raises it after each invoice and every call would then take the slow path again.
        if (!m_primed || m_pattern.Przed != pattern.Przed || m_pattern.Po != pattern.Po) {
            NextDocumentNumberEx(pattern, list, number, text);
            m_taken.clear();
            TvqxStdDane summary;
            const qsizetype count = list ? list->Count() : 0;
            for (qsizetype i = 0; i < count; ++i)
                if (auto *item = dynamic_cast<TvqxGenericItem *>(list->GetItem(i))) {
                    // Numbers are kept in lower case, so two that differ only in letter case count
                    // as the same. Items of all document types in the list are included.
                    item->GetStdDane(summary);
                    m_taken.insert(summary.Numer.toLower());
                }
            m_pattern = pattern;
            m_primed = true;
        } else {
            // The counter comes from the caller's pattern, which Store has moved on. With the
            // counter at 7 and a document numbered 9 in the list, the first call here gives 8, and
            // the next one skips 9 and gives 10. A negative counter is treated as 0, so numbering
            // starts from 1.
            TNumerFaktury candidate = pattern;
            candidate.Numer = qMax(pattern.Numer, 0) + 1;
            while (m_taken.contains(NumerFakturyToText(candidate).toLower()))
                ++candidate.Numer;
            number = candidate.Numer;
            text = NumerFakturyToText(candidate);
        }
        // The list is not read again while the pattern stays the same, so a number given out has
        // to be noted here to be seen by the next call.
        m_taken.insert(text.toLower());
    }

    // The counter of the pattern used; the options are saved at the end.
    void Store(TNumerFaktury &pattern, int number)
    {
        // The pattern is a reference into the program options, so this changes the live counter
        // that the next call to Next reads; the destructor writes it out.
        pattern.Numer = number;
        m_optionsChanged = true;
    }

private:
    static TRunNumbering *&current()
    {
        static TRunNumbering *run = nullptr;
        return run;
    }
    TRunNumbering *m_previous;
    // The pattern for which m_taken was collected. A call with other texts before or after the
    // number makes Next collect the set anew.
    TNumerFaktury m_pattern;
    bool m_primed = false;
    bool m_optionsChanged = false;
    QSet<QString> m_taken;
};

} // namespace

// ---- The subscription ---------------------------------------------------------------

TAbonament::TAbonament() : m_pozycje(std::make_unique<tVqxList>(this))
{
    SetIsActive(true);
    SetPaymentTerm(14);
    SetInvoicingDay(31);
}

TAbonament::~TAbonament() = default;

// Returns the mode of the first flag set in the order of kModeFlags. A record with none of them
// set is billed as FullNextMonths.
TBillingMode TAbonament::Tryb() const
{
    for (size_t i = 0; i < std::size(kModeFlags); ++i)
        if (GetBBool(kModeFlags[i]))
            return kModes[i];
    return TBillingMode::FullNextMonths;
}

// Writes all the flags and not just the chosen one, so exactly one stays set and an earlier choice
// cannot win in Tryb.
void TAbonament::SetTryb(TBillingMode mode)
{
    for (size_t i = 0; i < std::size(kModeFlags); ++i)
        SetBBool(kModeFlags[i], kModes[i] == mode);
}

// Reads in the order SaveToStream writes: the base part, the customer's data, then the lines if
// the record is in the new format. An old record has no lines in the stream and gets them from its
// inline fields, after the user has agreed once for the whole read.
void TAbonament::LoadFromStream(tVqxStream &stream)
{
    tVqxBigItem::LoadFromStream(stream);
    ReadDane(Dane, stream);
    // Loading into an object that already has lines must replace them, not add to them.
    m_pozycje->FreeItems();
    if (NewFormat()) {
        m_pozycje->LoadFromStream(stream);
    } else {
        if (conversionRefused())
            throw EVqxIntBreak();
        TSubscriptionConversion &conversion = SubscriptionConversion();
        if (!conversion.Asked) {
            ConfirmConversion();
            // Set only after ConfirmConversion returns, which means the user agreed. A refusal or
            // a failed backup leaves by an exception and skips this.
            conversion.Asked = true;
        }
        // SaveToStream writes the lines only under this flag. Without it the converted lines would
        // be lost at the next save.
        SetNewFormat(true);
        for (int k = 0; k < 5; ++k)
            if (OldLinePresent(k))
                m_pozycje->AddRaw(ConvertOldLine(*this, k).release());
        // The old slots are marked empty once their content lives in the list, so the same lines
        // are not held twice.
        for (int k = 0; k < 5; ++k)
            SetOldLinePresent(k, false);
        // Counts converted subscriptions, not lines. SelectSubscriptions reports the number and
        // sets it back to zero.
        ++conversion.Unreported;
    }
    // Records that have no stored next period get one here. If the calculation throws, the load
    // still succeeds and the flag stays off, so the next load tries again.
    if (!PeriodComputed()) {
        try {
            const TAbonamentOkres p = GetNextPeriod();
            SetNextInvoice(p.Next);
            SetNextFor(p.For);
            SetNextFrom(p.From);
            SetNextTo(p.To);
            SetPeriodComputed(true);
        } catch (...) {
        }
    }
    if (MonthsPerPeriod() < 1)
        SetMonthsPerPeriod(1);
}

// The order and the NewFormat condition must match LoadFromStream exactly, because the reader
// decides by the same flag whether lines follow.
void TAbonament::SaveToStream(tVqxStream &stream) const
{
    tVqxBigItem::SaveToStream(stream);
    WriteDane(Dane, stream);
    if (NewFormat())
        m_pozycje->SaveToStream(stream);
}

void TAbonament::GetStdDane(TvqxStdDane &dane) const
{
    TVqxCommonObject::GetStdDane(dane);
    dane.Dane = Dane;
    dane.Data = Start();
    dane.Dokument = QStringLiteral("abonament");
}

QString TAbonament::GetKrotkaNazwa() const { return FormatSafe(u"%s %s", {Name(), ContractNumber()}); }

// Used in questions, progress texts and error messages. The next period is calculated afresh here
// instead of being read from the stored fields, and the amount is that of a full period, without
// the multiplier a shorter period would get on the invoice.
QString TAbonament::OpisHtmlDoListy() const
{
    QString text = FormatSafe(u"%s od %s do %s", {EscapeMarkup(Name()), FormatDateShort(Start()),
                                                   FormatDateShort(End())});
    text += QStringLiteral("\r\n") + EscapeMarkup(GetLinesText());
    const TAbonamentOkres p = GetNextPeriod();
    if (p.Next != 0)
        text += QStringLiteral("\r\n") + FormatSafe(u"- najbliższa faktura: %s za okres %s, %s",
                                                    {FormatDateFull(p.Next), DateRangeShortText(p.From, p.To),
                                                     MoneyToText(GetGrossTotal())});
    return text;
}

// The position in the list of cells decides the column, so inserting a cell shifts all that
// follow. The net and the gross cell each build a temporary invoice, which makes a row costlier
// than it looks.
void TAbonament::SetSgRow(TRowWriter &row, TGridSums &) const
{
    const QString right = QStringLiteral("<p align=\"alRight\"></>");
    const auto number = [&right](int value) { return right + QString::number(value); };
    QStringList cells = {
        EscapeMarkup(Name()),
        QStringLiteral("<b></>") + EscapeMarkup(Dane.ID),
        EscapeMarkup(Dane.Nazwa),
        EscapeMarkup(Dane.Miasto),
        EscapeMarkup(Dane.NIP),
        FormatDateShort(Start()),
        DueDateHtml(End()),
        right + MoneyToText(GetNetTotal()),
        QStringLiteral("<b></>") + right + MoneyToText(GetGrossTotal()),
        number(InvoicingDay()),
        number(MonthsPerPeriod()),
        EscapeMarkup(PaymentForm()),
        number(PaymentTerm()),
        EscapeMarkup(LastInvoiceNumber()),
        FormatDateShort(LastIssued()),
        FormatDateShort(LastFor()),
        QStringLiteral("<b></>") + right + MoneyToText(LastInvoiceGross()),
        QStringLiteral("<b></>") + DueDateHtml(NextInvoice()),
        FormatDateShort(NextFrom()) + QStringLiteral("..") + FormatDateShort(NextTo()),
    };
    if (!IsActive())
        StrikeOutLines(cells);
    // The list counts from 0 and the row's cells from 1, so the name goes to column 1.
    for (int i = 0; i < cells.size(); ++i)
        row.SetCell(i + 1, cells.at(i));
}

bool TAbonament::Edytuj() { return EditSubscription(this); }

// Produces KEY=value strings for the contract template. Some keys act as switches: JESTLOKALIZACJA
// is present only when there is a location, and exactly one of VAT-BRUTTO and VAT-NETTO is
// present. The keys are what a template refers to, so renaming one leaves existing templates
// without its value.
void TAbonament::FillStdPola(QStringList &strings) const
{
    strings.clear();
    tVqxItem *user = GetOrCreateCurrentUser();
    AddDaneStdPola(strings, QStringLiteral("FIRMA"), user ? user->Dane : TDane(), false, false, true);
    AddDaneStdPola(strings, QStringLiteral("KLIENT"), Dane, false, false, true);
    const auto add = [&strings](const char16_t *key, const QString &value) {
        strings << QString::fromUtf16(key) + QLatin1Char('=') + value;
    };
    add(u"NAZWA", Name());
    add(u"NUMER", ContractNumber());
    add(u"LOKALIZACJA", Location());
    if (!Location().isEmpty())
        add(u"JESTLOKALIZACJA", QStringLiteral("TAK"));
    add(u"DOPISEK", Addendum());
    add(u"DATA-UMOWY", FormatDateLong(ContractDate()));
    add(u"TERMIN-OD", FormatDateLong(Start()));
    add(u"TERMIN-DO", FormatDateLong(End()));
    if (GrossPrices())
        add(u"VAT-BRUTTO", QStringLiteral("TAK"));
    else
        add(u"VAT-NETTO", QStringLiteral("TAK"));
    const Money net = GetNetTotal();
    const Money gross = GetGrossTotal();
    add(u"NETTO", MoneyToText(net));
    add(u"NETTO-SŁOWNIE", AmountInWords(net));
    add(u"BRUTTO", MoneyToText(gross));
    add(u"BRUTTO-SŁOWNIE", AmountInWords(gross));
    add(u"FORMA-PŁATNOŚCI", PaymentForm());
    add(u"ILEDNI", QString::number(PaymentTerm()));
    add(u"FAKTURA-DZIEŃ", QString::number(InvoicingDay()));
    add(u"FAKTURA-COILEMCY", FormatCountWord(u"%d %s", u"miesiąc", u"miesiące", MonthsPerPeriod(), u"miesięcy"));
    QString forWhat = QStringLiteral("poprzedni okres rozliczeniowy");
    if (FullPreviousMonth())
        forWhat = QStringLiteral(u"pełny poprzedni miesiąc");
    else if (FullCurrentMonth())
        forWhat = QStringLiteral(u"pełny bieżący miesiąc");
    else if (NextPeriod())
        forWhat = QStringLiteral(u"następny okres rozliczeniowy");
    else if (FullNextMonth())
        forWhat = QStringLiteral(u"pełny następny miesiąc");
    add(u"FAKTURA-ZACO", forWhat);
}

// Takes over the customer and deep copies of the lines, so both subscriptions can be edited
// separately. The lines are added to what this object already has; call it on a subscription
// without lines, as NewSubscriptionFrom does.
void TAbonament::CopyDataFrom(const tVqxObject *other)
{
    tVqxBigItem::CopyDataFrom(other);
    if (const auto *source = dynamic_cast<const TAbonament *>(other)) {
        Dane = source->Dane;
        tVqxList &lines = source->Pozycje();
        for (qsizetype i = 0; i < lines.RawCount(); ++i)
            if (const auto *line = dynamic_cast<const TTowaryItem *>(lines.GetItem(i))) {
                auto copy = std::make_unique<TTowaryItem>();
                copy->CopyDataFrom(line);
                m_pozycje->Add(copy.release());
            }
    }
    // A copy has not been invoiced yet. LastFor in particular feeds GetNextPeriod, and keeping it
    // would make the copy continue the billing of its source.
    ClearLastInvoice();
}

void TAbonament::ClearLastInvoice()
{
    SetLastInvoiceNumber(QString());
    SetLastFor(0);
    SetLastIssued(0);
    SetLastInvoiceGross(Money());
}

// One line name per text line, not escaped: OpisHtmlDoListy escapes it for display, and
// SubscriptionMatches searches it as it is.
QString TAbonament::GetLinesText() const
{
    QString text;
    tVqxList &lines = Pozycje();
    for (qsizetype i = 0; i < lines.RawCount(); ++i)
        if (const auto *line = dynamic_cast<const TTowaryItem *>(lines.GetItem(i)))
            AppendLine(text, line->Name());
    return text;
}

// Builds a whole temporary invoice at each call, so the sum follows the same price flags and line
// calculation as the real one. It covers a full period; avoid calling it repeatedly in a loop over
// many subscriptions.
Money TAbonament::GetNetTotal() const { return InvoiceBody(*this, Money::FromInteger(1))->GetNetTotal(); }

Money TAbonament::GetGrossTotal() const { return InvoiceBody(*this, Money::FromInteger(1))->GetGrossTotal(); }

// Calculates from the current fields and stores nothing. An empty result, recognised by Next being
// 0, means nothing is to be invoiced: the subscription is inactive, has not started, or has no
// further period.
TAbonamentOkres TAbonament::GetNextPeriod() const
{
    if (!IsActive() || Today() < DateOnly(Start()))
        return {};
    const TBillingPeriod p = NextBillingPeriod(InvoicingDay(), PeriodMonths(), LastFor(),
                                               Start(), End(), Tryb());
    if (p.NextInvoice == 0)
        return {};
    // One date serves both as the planned day of the invoice and as its sale date.
    return {p.NextInvoice, p.NextInvoice, p.Start, p.End};
}

bool TAbonament::PrintContract()
{
    QStringList fields;
    FillStdPola(fields);
    return PrintTemplateCopies(this, Name(), QStringLiteral("wzorzec_umowa_abonamentowa*.vqx"), 2, fields);
}

// Everything that can refuse, such as missing data, a zero amount or the user's answer, comes
// before the invoice joins the list, so leaving early changes no stored data. Returns false when
// the user declines or the commit is not made, and raises when data is missing. On success
// OstatniaFaktura points to the invoice, which is how InvoiceEach collects it.
bool TAbonament::Invoice(bool ask, bool relock, bool print)
{
    // The stored period is used, as computed at loading or after the last invoice. It is read into
    // locals because the steps after the invoice is added overwrite these fields.
    const TDateTime next = NextInvoice();
    const TDateTime saleDate = NextFor();
    const TDateTime from = NextFrom();
    const TDateTime to = NextTo();
    if (next == 0)
        RaiseError(QStringLiteral("Ten abonament nie powinien być fakturowany!"));
    if (saleDate == 0)
        RaiseError(QStringLiteral(u"Brakuje pełnych informacji w abonamencie. Uzupełnij dane!"));
    const TDateTime today = Today();
    // Seller data is demanded only for VAT invoices; a program set to issue only bills skips the
    // check.
    if (!Opcje().TylkoRachunki)
        RequireSellerData(GetOrCreateCurrentUser()->Dane, QStringLiteral("Faktura VAT"));
    if (ask) {
        if (today < DateOnly(next) &&
            !UiHooks().MessageDialog(QStringLiteral(u"Czy na pewno fakturować?\r\nPlanowa data fakturowania tego "
                                                    u"abonamentu: ") +
                                     FormatDateFull(next)))
            return false;
        if (!UiHooks().MessageDialog(QStringLiteral(u"Czy zafakturować ten abonament?\r\n") + OpisHtmlDoListy()))
            return false;
    }
    {
        // The full-period amount is checked, before any multiplier, so the message is about the
        // subscription's prices and not about a short period.
        const auto whole = InvoiceBody(*this, Money::FromInteger(1));
        if (whole->GetNetTotal() == Money() || whole->GetGrossTotal() == Money())
            RaiseError(QStringLiteral("Nie podano kwoty tego abonamentu!"));
    }

    // Without relock the caller must already hold the invoice list. InvoiceAllDue and
    // InvoiceAllFuture do so around the whole run, and InvoiceEach passes false.
    TListHeld invoicesLock(relock ? InvoicesList() : nullptr);
    tVqxList *invoices = InvoicesList();
    if (!invoices)
        RaiseServiceUnavailable(u"lista faktur");

    const Money multiplier = Multiplier(from, to, PeriodMonths());
    std::unique_ptr<TFaktura> invoice = InvoiceBody(*this, multiplier);
    // This reference stays usable after the release below, because the invoice list then owns the
    // same object.
    TFaktura &d = *invoice;
    tVqxItem *user = GetOrCreateCurrentUser();
    if (user)
        d.DaneFirmy = user->Dane;
    // An account given in the subscription replaces the one from the seller's data on this
    // invoice.
    if (!OwnAccount().isEmpty())
        d.DaneFirmy.Edit().Konto = OwnAccount();
    d.DaneKontrahenta = Dane;
    d.SetIssueDate(today);
    d.SetSaleDate(saleDate);
    // The term runs from the later of the sale date and today. With 14 days and today 15 March, a
    // sale date of 10 March gives 29 March, and one of 20 March gives 3 April.
    d.SetDueDate(qMax(DateOnly(saleDate), today) + PaymentTerm());

    const bool billsOnly = Opcje().TylkoRachunki;
    // Bills and VAT invoices have separate counters. This must be a reference, so that storing the
    // number changes the options and not a copy.
    TNumerFaktury &pattern = billsOnly ? Opcje().NumerRku : Opcje().NumerFa;
    int number = 0;
    QString numberText;
    if (TRunNumbering *run = TRunNumbering::Active())
        run->Next(pattern, invoices, number, numberText);
    else
        NextDocumentNumberEx(pattern, invoices, number, numberText);
    d.SetNumber(numberText);
    UiHooks().SetProgressText(QStringLiteral(u"Tworzę fakturę nr ") + numberText);

    d.SetPaymentForm(PaymentForm());
    d.SetTextBeforeLines(InvoiceDescription(*this, from, to, multiplier));
    d.SetTextAfterLines(Addendum());
    d.SetTextAtBottom(Opcje().TekstNaDole);

    // Alone (not within a run), the invoice is a step of its own: what the
    // lists and the counters hold before it joins them, should its commit not
    // be made. A run commits its invoices together (CommitRun).
    TRunNumbering *const run = TRunNumbering::Active();
    std::optional<TStepTakeBack> takeBack;
    if (!run)
        takeBack.emplace();
    invoices->Add(invoice.release());
    OstatniaFaktura = &d;

    // From here on the invoice exists: every step below runs, and each
    // failure is shown, so a subscription is never left due for an invoice
    // it already has.
    GuardedCall([&pattern, number] {
        // In a run the counter only moves in memory here and the options are saved when the run's
        // numbering ends; alone they are saved at once.
        if (TRunNumbering *run = TRunNumbering::Active()) {
            run->Store(pattern, number);
            return;
        }
        pattern.Numer = number;
        SaveOptions();
    });
    GuardedCall([this, &d, saleDate] {
        SetLastInvoiceNumber(d.Number());
        SetLastFor(saleDate);
        SetLastIssued(d.IssueDate());
        SetLastInvoiceGross(d.GetGrossTotal());
        // Must come after SetLastFor: the calculation starts from the last sale date invoiced, and
        // with the old value it would return the period just invoiced and leave the subscription
        // due again.
        const TAbonamentOkres p = GetNextPeriod();
        SetNextInvoice(p.Next);
        SetNextFrom(p.From);
        SetNextTo(p.To);
        SetNextFor(p.For);
        Changed();
    });
    // In a run the method ends here. Committing, printing and confirming are left to the caller,
    // which does them for all the invoices together.
    if (run)
        return true;
    // The invoice, the subscription moved on and the counter go to disk
    // together; a commit not made takes all of them back (the number free
    // again, the subscription still due), told once.
    if (!takeBack->CommitIssuedOrTakeBack(numberText, invoices)) {
        // The invoice has been taken back, so the pointer must not go on naming it.
        OstatniaFaktura = nullptr;
        return false;
    }
    // Printed as issued and confirmed to the buyer only once on disk.
    if (print)
        GuardedCall([&d] {
            // Holds for this one printout and is undone when the block ends.
            TPrintSwitches noDialog(true, false);
            d.Drukuj();
        });
    d.SendIssueConfirmationLogged();
    return true;
}

// ---- The list and its operations ---------------------------------------------------------

tVqxList *SubscriptionsList() { return subscriptions().get(); }

tVqxList &SubscriptionsListOrError()
{
    if (!subscriptions())
        RaiseServiceUnavailable(u"lista abonamentów");
    return *subscriptions();
}

// State of one data session: whether the user has agreed to the conversion, and how many converted
// subscriptions are still to be reported. StartSubscriptions resets it.
TSubscriptionConversion &SubscriptionConversion()
{
    static TSubscriptionConversion conversion;
    return conversion;
}

// A null subscription gives false before any right is checked.
bool EditSubscription(TAbonament *abonament)
{
    if (!abonament)
        return false;
    RequireRight(SubscriptionsList(), TRight::Edit);
    return ModulesServices().EditSubscription(abonament);
}

namespace {

// The new subscription joins the list before its form opens, so every way out other than a
// confirmed form must remove it again. The return value tells whether it stayed.
bool AddAndEdit(std::unique_ptr<TAbonament> made)
{
    tVqxList &list = SubscriptionsListOrError();
    RequireRight(&list, TRight::Add);
    // A subscription made here has its lines in the list from the start, and SaveToStream writes
    // them only with this flag set.
    made->SetNewFormat(true);
    TAbonament *a = made.get();
    list.Add(made.release());
    bool ok = false;
    try {
        ok = ModulesServices().EditSubscription(a);
    } catch (...) {
        // The entry is removed first and the error passed on, so a form that fails leaves no
        // half-made subscription behind.
        RetireObject(list.Remove(a));
        throw;
    }
    if (!ok)
        RetireObject(list.Remove(a));
    else
        list.SetCurrent(a);
    return ok;
}

} // namespace

bool NewSubscription() { return AddAndEdit(std::make_unique<TAbonament>()); }

bool NewSubscriptionFrom(const TAbonament &wzor)
{
    auto made = std::make_unique<TAbonament>();
    made->CopyDataFrom(&wzor);
    return AddAndEdit(std::move(made));
}

// A missing selection raises an error, while a declined question just returns false.
bool DeleteSubscription(TAbonament *abonament)
{
    if (!abonament)
        RaiseError(QStringLiteral("Wybierz jakiś wpis!"));
    tVqxList &list = SubscriptionsListOrError();
    RequireRight(&list, TRight::Delete);
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy na pewno usunąć ten wpis?\r\n") + abonament->OpisHtmlDoListy()))
        return false;
    RetireObject(list.Remove(abonament));
    return true;
}

// Conditions that are set must all hold, and an empty filter matches everything.
bool SubscriptionMatches(const TAbonament &a, const TSubscriptionFilter &f)
{
    if (f.ActiveOnly && !a.IsActive())
        return false;
    if (f.InactiveOnly && a.IsActive())
        return false;
    // The two conditions split subscriptions that have a next date: one planned for today or
    // earlier is to be invoiced, one from tomorrow on is future. Without a next date neither
    // holds, and asking for both at once matches nothing.
    if (f.ToInvoice || f.Future) {
        const TAbonamentOkres p = a.GetNextPeriod();
        const TDateTime today = Today();
        if (f.ToInvoice && (p.Next == 0 || today < DateOnly(p.Next)))
            return false;
        if (f.Future && (p.Next == 0 || today >= DateOnly(p.Next)))
            return false;
    }
    // Ending means the end falls within one billing period from today, at 30 days a month: up to
    // 90 days ahead for a three-month period. An end already past also matches as long as the
    // subscription is active; one without an end date does not.
    if (f.Ending) {
        const TDateTime end = a.End();
        if (!a.IsActive() || end == 0 || DateOnly(end) > Today() + qint64(a.PeriodMonths()) * 30)
            return false;
    }
    if (!f.Buyer.isEmpty() && !TextContains(f.Buyer, DaneToTabRow(a.Dane)))
        return false;
    if (!f.Service.isEmpty() && !TextContains(f.Service, a.GetLinesText()))
        return false;
    return true;
}

qsizetype SelectSubscriptions(tVqxList &target, const TSubscriptionFilter &filter)
{
    tVqxList &list = SubscriptionsListOrError();
    list.Count(); // a first read converts and counts
    qsizetype &converted = SubscriptionConversion().Unreported;
    if (converted >= 1) {
        // Zeroed before the dialog opens, so the report appears once, even if the list is selected
        // again while it is shown.
        const qsizetype count = std::exchange(converted, 0);
        UiHooks().MessageDialog(
            QStringLiteral(u"Wykonałem konwersję bazy danych Abonamentu do nowego formatu.\r\nIlość pozycji "
                           u"skonwertowanych: ") +
            QString::number(count) + QStringLiteral(u"\r\nIlość pozycji po konwersji: ") +
            QString::number(list.Count()) +
            QStringLiteral(u"\r\nSprawdź koniecznie, czy wszystkie dane zostały przeniesione poprawnie. Może zajść "
                           u"konieczność korekty wzorca wydruku. Jeśli masz wątpliwości, Napisz do VQX!"));
    }
    // The target is emptied first and then refers to the same objects as the main list, not
    // copies, so invoicing from the selection changes the real subscriptions.
    target.Clear();
    ForEachSubscription([&](TAbonament &a) {
        if (SubscriptionMatches(a, filter))
            target.Add(&a);
    });
    return target.Count();
}

namespace {

// Exactly one of the two date conditions is set, so a run handles either what is due by today or
// what comes later. Inactive subscriptions are left out in both cases.
TSubscriptionFilter RunFilter(const QString &service, const QString &buyer, bool due)
{
    TSubscriptionFilter f;
    f.ActiveOnly = true;
    f.Service = service;
    f.Buyer = buyer;
    f.ToInvoice = due;
    f.Future = !due;
    return f;
}

QString FoundText(const char16_t *format, qsizetype count)
{
    return FormatCountWord(format, u"abonament", u"abonamenty", count, u"abonamentów") +
           QStringLiteral(u"\r\nCzy fakturować?");
}

// The order of the selection is kept, and InvoiceEach hands out numbers in that order.
QList<TAbonament *> Subscriptions(tVqxList &selection)
{
    QList<TAbonament *> result;
    for (qsizetype i = 0; i < selection.RawCount(); ++i)
        if (auto *a = dynamic_cast<TAbonament *>(selection.GetItem(i)))
            result << a;
    return result;
}

// Prints each invoice by the printing call; a cancel ends the run quietly,
// another error goes to the error log and the next one follows.
template <class F> void PrintEach(const QList<TFaktura *> &invoices, const QString &progress, F &&printOne)
{
    UiHooks().SetProgressText(progress);
    for (TFaktura *invoice : invoices) {
        try {
            printOne(*invoice);
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            if (IsUserAbort(error))
                return;
            LogError(QStringLiteral("ERR@PRINT: ") + invoice->Number() + QLatin1Char('\t') + ExceptionText(error));
        }
    }
}

void PrintNewInvoices(const QList<TFaktura *> &invoices)
{
    TCheckBoxRequest request;
    request.Caption = QStringLiteral("Drukowanie faktur");
    request.BoxCaption[0] = QStringLiteral(u"najpierw oryginały, potem kopie");
    request.State[0] = true;
    const TCheckBoxResult answer = CheckBoxDialog(request);
    if (!answer.OK) {
        UiHooks().MessageDialog(QStringLiteral(u"%W każdej chwili możesz wydrukować wystawione faktury.\r\nUżyj "
                                               u"opcji VIZIVE VEVEV™ w module Faktury."));
        return;
    }
    // Stays in force until this function returns, so it covers both passes below.
    TPrintSwitches noDialog(true, false);
    if (answer.State[0]) {
        PrintEach(invoices, QStringLiteral(u"Drukuję oryginały faktur"), [](TFaktura &f) { f.PrintOriginalOnly(); });
        // The copies go in the opposite order: invoices 1, 2, 3 are printed as originals 1, 2, 3
        // and then as copies 3, 2, 1.
        QList<TFaktura *> reversed(invoices.crbegin(), invoices.crend());
        PrintEach(reversed, QStringLiteral(u"Drukuję kopie faktur"), [](TFaktura &f) { f.PrintCopyOnly(); });
    } else {
        PrintEach(invoices, QStringLiteral(u"Drukuję faktury"), [](TFaktura &f) { f.Drukuj(); });
    }
    UiHooks().ClearProgress();
}

} // namespace

// Makes the invoices but commits none; the caller holds the invoice list, creates the
// TStepTakeBack beforehand and calls CommitRun afterwards. Without stopOnError each failure is
// shown and the loop goes on. With it the first failure ends the loop: it is thrown if stopped is
// null, otherwise it is stored there and the invoices made so far are returned.
QList<TFaktura *> InvoiceEach(const QList<TAbonament *> &subscriptions, bool stopOnError, std::exception_ptr *stopped)
{
    // Its mere existence switches TAbonament::Invoice to run mode, so it must live as long as the
    // loop. Leaving this function saves the counters.
    TRunNumbering numbering;
    QList<TFaktura *> made;
    // The progress strip is cleared however the run ends.
    struct TClear {
        ~TClear() { UiHooks().ClearProgress(); }
    } clear;
    for (qsizetype i = 0; i < subscriptions.size(); ++i) {
        TAbonament &a = *subscriptions.at(i);
        // Taken before invoicing, because a successful Invoice moves the subscription on and the
        // text would then describe the following period.
        const QString description = a.OpisHtmlDoListy();
        UiHooks().ShowProgress(int(i + 1), int(subscriptions.size()), QStringLiteral(u"Fakturuję ") + description);
        try {
            if (a.Invoice(false, false, false))
                made << a.OstatniaFaktura;
        } catch (...) {
            if (stopOnError && !stopped)
                throw;
            if (stopOnError) {
                *stopped = std::current_exception();
                break;
            }
            UiHooks().MessageDialog(ExceptionText(std::current_exception()) + QStringLiteral("\r\n") + description);
        }
    }
    return made;
}

namespace {

// The end of a run: its invoices, the subscriptions moved on and the counter
// to disk together (takeBack made before the run). Not made: all of it taken
// back (no invoice of the run stays, the numbers free again, the
// subscriptions still due), told once, and false.
bool CommitRun(TStepTakeBack &takeBack, const QList<TFaktura *> &made)
{
    // With no invoice made there is nothing to commit, and that counts as success, so callers go
    // on to their own closing message.
    return made.isEmpty() ||
           takeBack.CommitOrTakeBack(
               QStringLiteral(u"Faktury abonamentów nie zostały wystawione, bo nie udało się ich zapisać."),
               QStringLiteral(u"Faktury, abonamenty i numeracja są takie jak przed fakturowaniem. Usuń przyczynę i "
                              u"wystaw faktury ponownie."),
               InvoicesList());
}

// The confirmations of a run's invoices, once they are on disk.
void ConfirmRun(const QList<TFaktura *> &made)
{
    for (TFaktura *invoice : made)
        invoice->SendIssueConfirmationLogged();
}

} // namespace

namespace {

// The selection of a run and the question; 0 when the user declined. None
// selected stops with "Nie było nic do fakturowania!".
qsizetype SelectForRun(tVqxList &target, const QString &service, const QString &buyer, bool due)
{
    // This is the number of subscriptions selected, not of invoices made; the run may end with
    // fewer.
    const qsizetype count = SelectSubscriptions(target, RunFilter(service, buyer, due));
    if (count == 0)
        RaiseError(QStringLiteral("Nie było nic do fakturowania!"));
    const char16_t *format = due ? u"Znalazłem %d %s do fakturowania na teraz."
                                 : u"Znalazłem %d %s do fakturowania w przyszłości.";
    return UiHooks().MessageDialog(FoundText(format, count)) ? count : 0;
}

} // namespace

qsizetype InvoiceAllDue(tVqxList &target, const QString &service, const QString &buyer, bool print)
{
    const qsizetype count = SelectForRun(target, service, buyer, true);
    if (count == 0)
        return 0;
    // Started after the question is answered, so the waiting time is not part of the reported
    // duration.
    const TDateTime start = Now();
    QList<TFaktura *> made;
    // Created before the first invoice, so that a failed commit can return to the state from
    // before the run.
    TStepTakeBack takeBack;
    {
        // The inner block ends the hold on the invoice list once the commit is done, before
        // confirmations, messages and printing.
        TListHeld invoicesLock(InvoicesList());
        made = InvoiceEach(Subscriptions(target), false);
        if (!CommitRun(takeBack, made)) {
            UiHooks().ClearProgress();
            // CommitRun has already told the user, so the run ends without another message and
            // reports no invoices.
            return 0;
        }
    }
    UiHooks().ClearProgress();
    ConfirmRun(made);
    const TDateTime elapsed = Now() - start;
    if (made.isEmpty()) {
        UiHooks().MessageDialog(QStringLiteral(u"Zakończyłem fakturowanie!\r\nNie było nic do fakturowania."));
        return 0;
    }
    // Times are in days, hence 86400 seconds: 0,0005 of a day is 43,2 seconds, and four invoices
    // give an average of 10,8. An empty run has returned above, so the divisor is not zero.
    const Money seconds = Money::FromValue(static_cast<long double>(elapsed) * 86400.0L);
    const Money average = RoundMoney(seconds / Money::FromInteger(made.size()));
    UiHooks().MessageDialog(QStringLiteral(u"Zakończyłem fakturowanie!\r\nIlość abonamentów: ") +
                            QString::number(count) + QStringLiteral(u"\r\nCzas trwania: ") + DurationText(elapsed) +
                            QStringLiteral(u"\r\nIlość faktur: ") + QString::number(made.size()) +
                            QStringLiteral(u"\r\nŚredni czas fakturowania : ") + CurrToStrShort(average) +
                            QStringLiteral(" sek/abonament"));
    if (print)
        PrintNewInvoices(made);
    else
        UiHooks().MessageDialog(QStringLiteral(u"%Faktury zostały zapisane w module Faktury.\r\nW każdej chwili możesz "
                                               u"je wydrukować za pomocą opcji VIZIVE VEVEV™."));
    return made.size();
}

// Invoices ahead of schedule: issued today, but with the planned future date as sale date, from
// which the payment term runs. Unlike InvoiceAllDue, it stops at the first subscription that
// fails.
qsizetype InvoiceAllFuture(tVqxList &target, const QString &service, const QString &buyer, bool print)
{
    if (SelectForRun(target, service, buyer, false) == 0)
        return 0;
    QList<TFaktura *> made;
    std::exception_ptr stopped;
    TStepTakeBack takeBack;
    {
        TListHeld invoicesLock(InvoicesList());
        // Passing the pointer keeps the error from escaping here, so the invoices made before it
        // can still be committed.
        made = InvoiceEach(Subscriptions(target), true, &stopped);
        if (!CommitRun(takeBack, made)) {
            UiHooks().ClearProgress();
            return 0;
        }
    }
    UiHooks().ClearProgress();
    // What was made before an error ended the run is on disk: printed and
    // confirmed, then the error told.
    if (print) {
        TPrintSwitches noDialog(true, false);
        PrintEach(made, QStringLiteral(u"Drukuję faktury"), [](TFaktura &f) { f.Drukuj(); });
        UiHooks().ClearProgress();
    }
    ConfirmRun(made);
    // Raised last, so the caller sees the error only after the finished invoices are handled; the
    // closing message and the count are skipped then.
    if (stopped)
        std::rethrow_exception(stopped);
    UiHooks().MessageDialog(QStringLiteral(u"Zakończyłem fakturowanie."));
    return made.size();
}

// ---- Registration ---------------------------------------------------------------------------

void RegisterAbonamentClasses() { RegisterStreamClass(TAbonament::Class, kAbonamentStreamId); }

// Runs at each start of the data layer. The classes are registered before the list is created, so
// they are known when its file is read, and resetting the conversion state lets a new session ask
// its question again. A list that already exists is kept.
void StartSubscriptions()
{
    RegisterAbonamentClasses();
    SubscriptionConversion() = {};
    conversionRefused() = false;
    if (!subscriptions())
        subscriptions() = tVqxList::CreateForKind(kSubscriptionsKind);
}

// Destroys the list, after which SubscriptionsList returns null; pointers to the list must not be
// kept across this call.
void FreeSubscriptions() { subscriptions().reset(); }

void RegisterAbonament()
{
    RegisterAbonamentClasses();
    // Ties the list's life to the data layer: the first function runs at its start, the second
    // when it is closed.
    AddDataLayerStep(StartSubscriptions, FreeSubscriptions);
    RegisterNewDocumentForm(0, FormClassOf<TeNowyAbonamentWpis>());
}
