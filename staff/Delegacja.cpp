/*
 * Keeps business trips as records, works out what each one costs, and offers the operations on the
 * list of trips. The arithmetic is a plain function from an input struct to a result struct:
 * SettlementInput fills the first from a trip's slots and StoreSettlement writes the second back,
 * so a settlement can be computed without touching the trip. The list, its text lists and the
 * current trip are statics shared by the free functions; StartTripLists has to run before them and
 * FreeTripLists ends their use. Editing goes through a slot that must be registered, and payments
 * through the documents service.
 */
#include "staff/Delegacja.h"

#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "core/Options.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "data/ClassRegistry.h"
#include "data/DocumentNumbers.h"
#include "data/PartyRecord.h"
#include "data/PartyTexts.h"
#include "data/TextLists.h"
#include "data/VqxStream.h"
#include "data/RetiredObjects.h"
#include "app/NewDocRegistry.h"
#include "ui/PickDialog.h"
#include "documents/DocumentsParts.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <memory>

VQX_DEFINE_CLASS(TDelegacja, tVqxBigItem)

void TripField::RaiseNoSuchLeg(int leg)
{
    // Legs count from 0 in the code and from 1 in the message, so index 3 is reported as leg 4.
    RaiseError(QStringLiteral(u"Delegacja ma odcinki podróży od 1 do 3, nie ma odcinka %1.").arg(leg + 1));
}

namespace {

using F = TripField;

// A static inside a function is created at first use, so it does not depend on the order in which
// source files are initialised. The pointer itself stays null until StartTripLists fills it.
std::unique_ptr<tVqxList> &trips()
{
    static std::unique_ptr<tVqxList> list;
    return list;
}

// StartTripLists pairs name i with list i, so the order must follow the ttl indexes. Raising
// ttlCount without adding a name would leave a null pointer at the end.
const char16_t *const kTextListNames[ttlCount] = {
    u"Delegacje-Stanowiska.dat",
    u"Delegacje-Miejsca.dat",
    u"Delegacje-Cele.dat",
    u"Delegacje-SrodkiTransportu.dat",
};

std::array<std::unique_ptr<TVqxStringList>, ttlCount> &textLists()
{
    static std::array<std::unique_ptr<TVqxStringList>, ttlCount> lists;
    return lists;
}

constexpr qint64 kMinutesPerDay = 24 * 60;

// A moment in whole minutes: a day fraction times 24 is no whole number of
// hours (12:00 − 00:00 gives 11,999…), a count of minutes is.
qint64 WholeMinutes(TDateTime moment) { return RoundHalfUp(static_cast<long double>(moment) * kMinutesPerDay); }

// Rounds down, where C++ division rounds toward zero, so moments before day 0 also split properly
// into a day and a time. FloorDiv(-1, 1440) is -1, and the time left is -1 + 1440 = 1439 minutes,
// that is 23:59; plain division would give day 0 and a negative time.
qint64 FloorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// Right-aligned cells: one short tag (a listing sizes its columns by
// reading every cell).
const QString kRight = QStringLiteral("<p align=right>");

// The short text of a date ("d-mm-yyyy"), empty for none. A listing of
// thousands of trips shows a few hundred distinct days: each is formatted
// once and kept (a handful of kilobytes; forgotten when it grows large).
QString DateCell(TDateTime date)
{
    if (date == 0)
        return QString();
    // The key is the exact moment, so two times on one day take two entries.
    static QHash<double, QString> texts;
    if (const auto found = texts.constFind(date); found != texts.constEnd())
        return *found;
    // Texts are returned by value, so clearing the table does not disturb those already handed
    // out.
    if (texts.size() > 20000)
        texts.clear();
    return *texts.insert(date, FormatDateShortIfSet(date));
}

} // namespace

// ---- The settlement ---------------------------------------------------------------------------

Money MileageCost(qint32 km, bool above900)
{
    // The distance is multiplied by a whole number of money units and rounded once, to a grosz, so
    // no fraction is lost on the way.
    return RoundMoneyExact(km, above900 ? kKmRateAbove900Units : kKmRateUpTo900Units, 1, kStepGrosz);
}

// The sum starts from the commuting amount, which therefore counts even when no leg is used. The
// array of costs also holds values for unused legs, and the used marks keep them out.
Money TravelOfUsedLegs(const std::array<Money, 3> &costs, const std::array<bool, 3> &used, Money commuting)
{
    Money sum = commuting;
    for (size_t leg = 0; leg < 3; ++leg)
        if (used[leg])
            sum += costs[leg];
    return sum;
}

// The steps depend on one another: leg costs, then the span, then days, half per diems and nights,
// then the allowances and finally the totals. It relies on a new TTripSettlement starting at zero,
// because 0 in Start or End is read as not known yet. With either end missing, the whole count of
// days and nights is skipped.
TTripSettlement ComputeTripSettlement(const TTripSettlementInput &in)
{
    TTripSettlement out;
    std::array<bool, 3> used{};
    for (size_t leg = 0; leg < 3; ++leg) {
        const TTripLeg &l = in.Legs[leg];
        used[leg] = l.Used;
        // A private car is paid by distance, which replaces any typed cost. Cost and means are
        // worked out for unused legs too, since StoreSettlement writes all three back; LegCounted
        // is the one that holds zero for them.
        out.LegCosts[leg] = l.PrivateCar ? MileageCost(l.Km, l.Above900) : l.Cost;
        out.LegMeans[leg] = l.PrivateCar && l.Means.trimmed().isEmpty() ? QStringLiteral(u"samochód prywatny") : l.Means;
        out.LegCounted[leg] = l.Used ? out.LegCosts[leg] : Money();
    }

    // The span: as typed, or the earliest departure and the latest arrival of
    // the used legs (a moment of 0 is no moment).
    if (in.SpanTyped) {
        out.Start = in.Start;
        out.End = in.End;
    } else {
        for (const TTripLeg &l : in.Legs) {
            if (!l.Used)
                continue;
            // The test for 0 lets the first real departure in; without it no date would be earlier
            // than the initial value. Two legs leaving at 8:00 and 14:00 and arriving at 10:00 and
            // 18:00 give a span from 8:00 to 18:00.
            if (l.Departure != 0 && (out.Start == 0 || l.Departure < out.Start))
                out.Start = l.Departure;
            if (l.Arrival != 0 && (out.End == 0 || l.Arrival > out.End))
                out.End = l.Arrival;
        }
    }
    if (out.Start != 0 && out.End != 0) {
        const qint64 start = WholeMinutes(out.Start), end = WholeMinutes(out.End);
        // A span that ends before it starts keeps Days and Hours at their initial values, and the
        // clamp below stops its nights from going under 0.
        if (start <= end) {
            // A trip of 1 day, 7 hours and 30 minutes has 1890 minutes: Days is 1, and the
            // remaining 450 plus 30, divided by 60, make Hours 8. A remainder of 23:30 or more
            // rounds to 24 hours and is not carried over into Days.
            const qint64 span = end - start;
            out.Days = int(span / kMinutesPerDay);
            // whole hours, a half hour up
            out.Hours = int((span % kMinutesPerDay + 30) / 60);
        }
        // Counting in halves keeps this in whole numbers. From one full day on, each day gives 2,
        // and the rest adds 1 for 1 to 7 hours or 2 from 8 hours, so 2 days and 5 hours make 5
        // halves. A shorter trip gives nothing below 8 hours, 1 for 8 to 12 and 2 above that. The
        // hours are already rounded, so 7 hours 30 minutes passes as 8.
        if (out.Days > 0)
            out.HalfPerDiems = 2 * out.Days + (out.Hours >= 8 ? 2 : out.Hours >= 1 ? 1 : 0);
        else
            out.HalfPerDiems = out.Hours > 12 ? 2 : out.Hours >= 8 ? 1 : 0;
        // Taking the whole days away leaves the minute of the day, from 0 to 1439.
        const qint64 startTime = start - FloorDiv(start, kMinutesPerDay) * kMinutesPerDay;
        const qint64 endTime = end - FloorDiv(end, kMinutesPerDay) * kMinutesPerDay;
        // Counts the midnights passed and takes one off for a start after 23:00 or an end before
        // 5:00. From Monday 22:00 to Wednesday 4:00 there are two midnights and one counted night.
        // Only one is taken off even if both conditions hold, and 23:00 or 5:00 sharp takes off
        // none.
        qint64 nights = FloorDiv(end, kMinutesPerDay) - FloorDiv(start, kMinutesPerDay);
        if (startTime > 23 * 60 || endTime < 5 * 60)
            --nights;
        // A trip that starts and ends on one day before 5:00 would otherwise come to -1. The upper
        // bound keeps the value within an int.
        out.Nights = int(std::clamp<qint64>(nights, 0, 1000000));
    }

    // The divisors turn half per diems into shares of the rate: halves / 2 for the allowance, one
    // and a half rates for each night, and halves / 10, a fifth of the rate per full per diem, for
    // commuting. With 5 halves and 2 nights that makes 2.5, 3 and 0.5 rates. Each amount is
    // rounded to a grosz on its own.
    const qint64 rate = in.Stawka.Units();
    if (in.Diety)
        out.Diety = RoundMoneyExact(rate, out.HalfPerDiems, 2, kStepGrosz);
    if (in.RyczaltNoclegi)
        out.NoclegiRyczalt = RoundMoneyExact(rate, qint64(out.Nights) * 3, 2, kStepGrosz);
    if (in.RyczaltDojazdy)
        out.DojazdyRyczalt = RoundMoneyExact(rate, out.HalfPerDiems, 10, kStepGrosz);

    // Przejazdy already contains the commuting lump sum, so the total below must not add
    // DojazdyRyczalt again.
    out.Przejazdy = TravelOfUsedLegs(out.LegCosts, used, out.DojazdyRyczalt);
    out.Razem = out.Przejazdy + out.Diety + in.Noclegi + out.NoclegiRyczalt + in.InneWydatki;
    // The advance is set against the approved sum, not against the computed total. With 420
    // approved, an advance of 300 leaves 120 to pay out and an advance of 500 leaves 80 to give
    // back. Only one of the two results is assigned, and equal sums give zero.
    if (in.Zaliczka <= in.Zatwierdzono)
        out.DoWyplaty = in.Zatwierdzono - in.Zaliczka;
    else
        out.DoZwrotu = in.Zaliczka - in.Zatwierdzono;
    return out;
}

// ---- The trip -------------------------------------------------------------------------------

TDelegacja::TDelegacja() { m_b.Curr[size_t(SlotNumber(F::StawkaDiety))] = kDefaultPerDiemUnits; }

TDelegacja::~TDelegacja() = default;

// The approved sum is kept in a date slot, as a floating-point number, and not among the money
// slots. Reading and writing must both go through this pair, and code that resets a trip has to
// clear it with the dates, as CopyTrip does.
Money TDelegacja::Approved() const { return Money::FromValue(GetBDate(F::Zatwierdzono)); }

void TDelegacja::SetApproved(Money amount) { SetBDate(F::Zatwierdzono, double(amount.Value())); }

// Collects the stored values without changing the trip. The typed span and each leg's PrivateCar
// and Above900 marks are not filled in here, so a caller that needs them must set them before
// computing.
TTripSettlementInput TDelegacja::SettlementInput() const
{
    TTripSettlementInput in;
    for (int leg = 0; leg < 3; ++leg) {
        TTripLeg &l = in.Legs[size_t(leg)];
        l.Used = LegUsed(leg);
        l.Departure = LegDeparture(leg);
        l.Arrival = LegArrival(leg);
        l.Means = LegMeans(leg);
        l.Cost = LegCost(leg);
        l.Km = LegKm(leg);
    }
    in.Stawka = AllowanceRate();
    in.Diety = AllowancesGranted();
    in.RyczaltNoclegi = LodgingAsLumpSum();
    in.RyczaltDojazdy = CommutingAsLumpSum();
    in.Noclegi = Lodging();
    in.InneWydatki = OtherExpenses();
    in.Zaliczka = AdvanceGranted();
    in.Zatwierdzono = Approved();
    return in;
}

// Only amounts and the legs' cost and means are written; the span, days, nights and half per diems
// are not. A mileage cost becomes the leg's stored cost, which SettlementInput later reads back as
// an ordinary one.
void TDelegacja::StoreSettlement(const TTripSettlement &s)
{
    for (int leg = 0; leg < 3; ++leg) {
        SetLegCost(leg, s.LegCosts[size_t(leg)]);
        SetLegMeans(leg, s.LegMeans[size_t(leg)]);
    }
    SetFares(s.Przejazdy);
    SetAllowances(s.Diety);
    SetCommutingLumpSum(s.DojazdyRyczalt);
    SetLodgingLumpSum(s.NoclegiRyczalt);
    SetTotal(s.Razem);
    SetToPay(s.DoWyplaty);
    SetToRefund(s.DoZwrotu);
}

// The order of reads is the file format: the base part, both parties, the tax data, then the
// reserved block. SaveToStream writes the same sequence, and a change to one without the other
// would shift everything that follows.
void TDelegacja::LoadFromStream(tVqxStream &stream)
{
    tVqxBigItem::LoadFromStream(stream);
    ReadDane(Delegujacy, stream);
    ReadDane(Delegowany, stream);
    SkarboweDaneLoadFromStream(DaneSkarbowe, stream);
    quint8 block[ReservedSize];
    // The reserved block is kept in the trip so that saving writes it back.
    stream.ReadBuffer(block, ReservedSize);
    Rezerwa.Assign(block);
    // A trip without a per-diem rate reads with the standard one (not a
    // change of the trip: the file is rewritten only when something else is).
    if (m_b.Curr[size_t(SlotNumber(F::StawkaDiety))] == 0)
        m_b.Curr[size_t(SlotNumber(F::StawkaDiety))] = kDefaultPerDiemUnits;
}

void TDelegacja::SaveToStream(tVqxStream &stream) const
{
    tVqxBigItem::SaveToStream(stream);
    WriteDane(Delegujacy, stream);
    WriteDane(Delegowany, stream);
    SkarboweDaneSaveToStream(DaneSkarbowe, stream);
    stream.WriteBuffer(Rezerwa.data(), ReservedSize);
}

// The first party follows the base row with no separator in between, so this relies on the base
// row ending with one, as this row does too.
QString TDelegacja::ExportRow(QChar separator) const
{
    const QString sep(separator);
    return tVqxBigItem::ExportRow(separator) + DaneExportRow(Delegujacy, sep) + sep + DaneExportRow(Delegowany, sep) +
           sep + SkarboweDaneExportRow(DaneSkarbowe, sep) + sep;
}

// Columns must match ExportRow one for one. Both parties get the same headings, so only their
// position tells them apart: Delegujacy first, then Delegowany.
QString TDelegacja::ExportHeader(QChar separator) const
{
    const QString sep(separator);
    return tVqxBigItem::ExportHeader(separator) + DaneExportHeader(sep) + sep + DaneExportHeader(sep) + sep +
           SkarboweDaneExportHeader(sep) + sep;
}

// Starts from an empty struct so nothing is left from its earlier use. The party presented is the
// traveller, and the amount is the advance, not the trip's total.
void TDelegacja::GetStdDane(TvqxStdDane &dane) const
{
    dane = TvqxStdDane();
    dane.Dane = Delegowany;
    dane.Kwota = AdvanceGranted();
    dane.Data = IssueDate();
    dane.Tytul = Purpose();
    dane.Numer = Number();
    dane.Dokument = QStringLiteral("delegacja");
}

QString TDelegacja::GetKrotkaNazwa() const { return TripShortText(); }

QString TDelegacja::OpisHtmlDoListy() const
{
    return FormatSafe(u"Delegacja nr %s z dn. %s dla %s %s",
                      {EscapeMarkup(Number()), FormatDateShort(IssueDate()),
                       EscapeMarkup(Delegowany.Imie), EscapeMarkup(Delegowany.Nazwisko)});
}

// The variable column is both the cell's position and the index of its sum, so it must move on
// once per column even when the cell stays empty, as it does for an unsettled trip or a zero
// amount. Inserting a cell shifts every later column and its total.
void TDelegacja::SetSgRow(TRowWriter &row, TGridSums &sums) const
{
    int column = 1;
    row.SetCell(column++, EscapeMarkup(Number()));
    if (Settled()) {
        row.SetCell(column, QStringLiteral("OK"));
        // Adding 1 per settled trip makes this column's sum the number of settled trips.
        sums[size_t(column)] += Money::FromInteger(1);
    }
    ++column;
    row.SetCell(column++, DateCell(IssueDate()));
    row.SetCell(column++, DateCell(TermFrom()));
    row.SetCell(column++, DateCell(TermTo()));
    const int days = TripDays();
    row.SetCell(column, kRight + QString::number(days));
    sums[size_t(column)] += Money::FromInteger(days);
    ++column;
    row.SetCell(column++, EscapeMarkup(Delegowany.Nazwa.isEmpty() ? DaneDisplayName(Delegowany) : Delegowany.Nazwa));
    row.SetCell(column++, EscapeMarkup(Destination()));
    auto amount = [&](Money value) {
        // An empty cell for 0 (what an empty right-aligned text shows).
        if (value != Money()) {
            row.SetCell(column, kRight + MoneyPriceHtml(value));
            sums[size_t(column)] += value;
        }
        ++column;
    };
    amount(AdvanceGranted());
    amount(Allowances());
    // Lodging costs and the lodging lump sum share one column, so the cell stays empty only when
    // they add up to zero.
    amount(Lodging() + LodgingLumpSum());
    amount(Fares());
    amount(Total());
    amount(ToPay());
    amount(ToRefund());
    row.SetCell(column++, DateCell(SettlementDate()));
    row.SetCell(column++, DateCell(PayoutDate()));
    row.SetCell(column++, EscapeMarkup(Purpose()));
}

bool TDelegacja::Edytuj() { return TripSlots().EditTrip(*this); }

void TDelegacja::Drukuj() { PrintTripOrder(); }

// The base part is copied from any object, the parties only from another trip. Changed is called
// here only when the parties or the tax data really differ, so copying equal ones does not mark
// the trip.
void TDelegacja::CopyDataFrom(const tVqxObject *other)
{
    tVqxBigItem::CopyDataFrom(other);
    const auto *trip = dynamic_cast<const TDelegacja *>(other);
    if (!trip || trip == this)
        return;
    if (!(Delegujacy == trip->Delegujacy) || !(Delegowany == trip->Delegowany) ||
        !(DaneSkarbowe == trip->DaneSkarbowe)) {
        Delegujacy = trip->Delegujacy;
        Delegowany = trip->Delegowany;
        DaneSkarbowe = trip->DaneSkarbowe;
        Changed();
    }
}

// An object that passes the base comparison but is no trip counts as the same, since it has no
// parties to compare.
bool TDelegacja::IsSame(const TvqxGenericItem *other) const
{
    if (!tVqxBigItem::IsSame(other))
        return false;
    const auto *trip = dynamic_cast<const TDelegacja *>(other);
    return !trip || (DaneEqual(Delegujacy, trip->Delegujacy) && DaneEqual(Delegowany, trip->Delegowany) &&
                     SkarboweDaneEqual(DaneSkarbowe, trip->DaneSkarbowe));
}

// Both end days count: from the 10th to the 12th is 2 + 1 = 3 days. A difference that is not
// finite, or reaches a million days, falls back to 1, because converting it to int could overflow.
int TDelegacja::TripDays() const
{
    const double days = std::trunc(TermTo() - TermFrom());
    return std::isfinite(days) && std::fabs(days) < 1e6 ? int(days) + 1 : 1;
}

// Returns markup with the number escaped, so callers that need plain text, such as the payment
// titles below, pass it through HtmlToText.
QString TDelegacja::TripShortText() const
{
    return FormatSafe(u"Delegacja nr %s z dn. %s",
                      {EscapeMarkup(Number()), FormatDateShort(IssueDate())});
}

QString TDelegacja::TripShortTextOneLine() const
{
    QString text = TripShortText();
    text.replace(QStringLiteral("\r\n"), QStringLiteral(", "));
    return text;
}

// ---- Money documents ----------------------------------------------------------------------------

namespace {

// Called first in each of the five document methods below, so that no payment document is opened
// for a zero amount.
void RequireAmount(Money amount, const char16_t *message)
{
    if (amount == Money())
        RaiseError(QString::fromUtf16(message));
}

} // namespace

// The five methods differ in the amount they read and the document they open: a transfer or a KW
// for the advance and for returned costs, a KP for an advance given back. They use the amounts
// stored in the trip, so a new settlement has to be stored before them. None of them marks the
// trip as paid.
bool TDelegacja::NewAdvanceTransfer()
{
    const Money amount = AdvanceGranted();
    RequireAmount(amount, u"Nie ma zaliczki do wypłaty w tej delegacji!");
    return DocumentsServices().ShowNewPrzelewFor(Delegowany, HtmlToText(TripShortText()), amount, Today());
}

bool TDelegacja::NewCostReturnTransfer()
{
    const Money amount = ToPay();
    RequireAmount(amount, u"Nie ma zwrotu kosztów w tej delegacji!");
    return DocumentsServices().ShowNewPrzelewFor(Delegowany, HtmlToText(QStringLiteral(u"zwrot kosztów ") + TripShortText()),
                                        amount, Today());
}

// The only one of the five where money comes back from the traveller, hence the amount from
// ToRefund.
bool TDelegacja::NewAdvanceReturnReceipt()
{
    const Money amount = ToRefund();
    RequireAmount(amount, u"Nie ma zaliczki do zwrotu w tej delegacji!");
    return DocumentsServices().ShowNewKPFor(Delegowany, HtmlToText(QStringLiteral("zwrot zaliczki ") + TripShortText()),
                                   amount);
}

bool TDelegacja::NewAdvancePayout()
{
    const Money amount = AdvanceGranted();
    RequireAmount(amount, u"Nie ma zaliczki do wypłaty w tej delegacji!");
    return DocumentsServices().ShowNewKWFor(Delegowany, HtmlToText(QStringLiteral(u"wypłata zaliczki ") + TripShortText()),
                                   amount);
}

bool TDelegacja::NewCostReturnPayout()
{
    const Money amount = ToPay();
    RequireAmount(amount, u"Nie ma zwrotu kosztów do wypłaty w tej delegacji!");
    return DocumentsServices().ShowNewKWFor(
        Delegowany, HtmlToText(QStringLiteral(u"wypłata zwrotu kosztów ") + TripShortText()), amount);
}

// ---- Slots, lists and operations ---------------------------------------------------------------

TTripSlots &TripSlots()
{
    static TTripSlots slots;
    return slots;
}

// Null before StartTripLists and after FreeTripLists, so callers have to test it or use
// TripsListOrError.
tVqxList *TripsList() { return trips().get(); }

// Returns a reference to the pointer itself, so callers assign through it and the registration
// below watches the same variable. It does not own the trip.
TDelegacja *&CurrentTrip()
{
    static TDelegacja *trip = nullptr;
    return trip;
}

namespace {
// The current trip is kept for the run: one its list gave up is let go of.
[[maybe_unused]] const bool tripHolderRegistered = [] {
    // Runs while the program's statics are being set up; the call creates the pointer first if
    // nothing has used it yet.
    LetGoWhenRetired(CurrentTrip());
    return true;
}();
} // namespace

// Null means either an index out of range or lists that have not been started.
TVqxStringList *TripTextList(int index)
{
    if (index < 0 || index >= ttlCount)
        return nullptr;
    return textLists()[size_t(index)].get();
}

QString NextTripNumber()
{
    QString text;
    NextDocumentNumber(Opcje().NumerDEL, TripsList(), text);
    return text;
}

// Makes the chosen trip the current one as well as returning it. Giving up the choice ends in an
// error, not in a null result, so callers need no test. Without a list the user is offered an
// empty choice.
TDelegacja *ChooseTrip(const QString &title)
{
    TStringsWithObjects choices;
    if (tVqxList *list = TripsList()) {
        const qsizetype count = list->Count(); // loads once; the entries as they stand
        for (qsizetype i = 0; i < count; ++i)
            if (auto *trip = dynamic_cast<TDelegacja *>(list->RawItem(i)))
                choices.append({trip->OpisHtmlDoListy() + QStringLiteral("<hr>"), trip});
    }
    const int index = PickIndex(choices, title, QStringLiteral(u"Wybierz Delegację"), 0);
    if (index < 0)
        RaiseError(QStringLiteral(u"Nie wybrałeś Delegacji!"));
    // The plain cast holds because only entries that passed the dynamic_cast above were put into
    // the choices.
    CurrentTrip() = static_cast<TDelegacja *>(choices[index].Object);
    return CurrentTrip();
}

bool NewTrip() { return OpenNewDocument(2); }

bool EditTrip(TDelegacja &trip) { return TripSlots().EditTrip(trip); }

// The mark and today's date are set before the editor opens, so the user sees the trip as settled
// while filling it in. The result tells whether the question was confirmed, not how the editing
// ended.
bool SettleTrip(TDelegacja &trip)
{
    if (trip.Settled())
        RaiseError(QStringLiteral(u"Delegacja jest oznaczona jako rozliczona!"));
    // Without an editor the trip would be marked settled with nothing
    // settled: the slot's "not available" error comes first.
    if (!TripSlots().EditTrip.IsRegistered())
        TripSlots().EditTrip(trip);
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy rozliczyć delegację?\r\n") + HtmlToText(trip.TripShortText())))
        return false;
    trip.SetSettled(true);
    trip.SetSettlementDate(Today());
    EditTrip(trip);
    return true;
}

tVqxList &TripsListOrError()
{
    tVqxList *list = TripsList();
    if (!list)
        RaiseError(QStringLiteral(u"Lista delegacji jest niedostępna!"));
    return *list;
}

// The copy belongs to the unique_ptr until the editor is confirmed, so giving up destroys it and
// the list stays as it was. ChooseTrip has by then made the source the current trip, and it
// remains so after a cancelled copy.
TDelegacja *CopyTrip()
{
    // Fetched before the user is asked anything, so a missing list stops the operation at once.
    tVqxList *list = &TripsListOrError();
    const TDelegacja *source = ChooseTrip(QStringLiteral(u"Wybierz delegację, którą chcesz skopiować..."));
    auto copy = std::make_unique<TDelegacja>();
    copy->CopyDataFrom(source);
    // A copy is a new trip: its own number, and nothing settled or paid out
    // yet (a copied mark showed money to pay that nobody had approved).
    copy->SetNumber(NextTripNumber());
    copy->SetSettled(false);
    // Zatwierdzono is cleared among the dates because of the slot it is kept in. The advance, the
    // per-diem rate and the cost of each leg are in neither loop and stay as copied.
    for (TvqxSlot<TripField> date : {F::DataRozliczenia, F::DataWyplaty, F::Zatwierdzono})
        copy->SetBDate(date, 0);
    for (TripField::Slot amount : {F::Przejazdy, F::Diety, F::Noclegi, F::DojazdyRyczalt, F::NoclegiRyczalt,
                                   F::InneWydatki, F::Razem, F::DoWyplaty, F::DoZwrotu})
        copy->SetBCurr(amount, Money());
    if (!EditTrip(*copy))
        return nullptr;
    // From here on the list holds the trip, and the current trip merely points to it.
    TDelegacja *added = copy.release();
    list->Add(added);
    CurrentTrip() = added;
    return added;
}

// An empty text or a zero date sets no condition, and all conditions that are set must hold. The
// worker's text is looked for in the whole row built from Delegowany, not in the name alone.
bool TripMatchesFilter(const TDelegacja &trip, const TTripFilter &filter)
{
    if (filter.TylkoNieRozliczone && trip.Settled())
        return false;
    if (!filter.Numer.isEmpty() && !TextContains(filter.Numer, trip.Number()))
        return false;
    if (!filter.Pracownik.isEmpty() && !TextContains(filter.Pracownik, DaneToTabRow(trip.Delegowany)))
        return false;
    if (!filter.Miejscowosc.isEmpty() && !TextContains(filter.Miejscowosc, trip.Destination()))
        return false;
    // Dropping the time makes both limits inclusive by day: a trip issued on the 10th at 15:00
    // still passes a filter ending on the 10th.
    const double issued = std::floor(trip.IssueDate());
    if (filter.Od != 0 && issued < std::floor(filter.Od))
        return false;
    if (filter.Do != 0 && issued > std::floor(filter.Do))
        return false;
    return true;
}

// The entries put into out only point to trips that the list keeps, so they must not be used after
// a trip is removed. Wstecz gives the reverse order by inserting each match at the front.
void FilterTrips(tVqxList &list, TStringsWithObjects &out, const TTripFilter &filter)
{
    out.clear();
    // Count loads the list (or reads it again when its file changed) once;
    // the entries are then taken as they stand.
    const qsizetype count = list.Count();
    for (qsizetype i = 0; i < count; ++i) {
        TVqxPersistent *item = list.RawItem(i);
        // Comparing the class first spares the slower cast for ordinary trips. Derived classes
        // still get through by the cast, and a null entry comes out as null and is skipped.
        TDelegacja *trip = item && &item->ClassType() == &TDelegacja::Class ? static_cast<TDelegacja *>(item)
                                                                             : dynamic_cast<TDelegacja *>(item);
        if (!trip || !TripMatchesFilter(*trip, filter))
            continue;
        // The list text is built only on request; otherwise the entry carries an empty text and
        // the pointer.
        TStringWithObject entry{filter.ListTexts ? trip->OpisHtmlDoListy() : QString(), trip};
        if (filter.Wstecz)
            out.prepend(entry);
        else
            out.append(entry);
    }
}

// ---- Start-up --------------------------------------------------------------------------------

void RegisterTripClasses() { RegisterStreamClass(TDelegacja::Class, 10250); }

// The class is registered before the list exists, so it is known by the time the list reads trips
// from its file. Lists that already exist are kept, which lets this be called twice without losing
// entries.
void StartTripLists()
{
    RegisterTripClasses();
    if (!trips())
        trips() = tVqxList::CreateForKind(29);
    RegisterKindNumbering(29, &TOpcje::NumerDEL);
    for (int i = 0; i < ttlCount; ++i)
        if (!textLists()[size_t(i)])
            textLists()[size_t(i)] =
                std::make_unique<TVqxStringList>(QString::fromUtf16(kTextListNames[i]), true, true);
}

// The current trip is cleared first, as it may point into the list that is about to be destroyed.
// Afterwards the pointers are null again and StartTripLists can build new lists.
void FreeTripLists()
{
    CurrentTrip() = nullptr;
    for (auto &list : textLists())
        list.reset();
    trips().reset();
}
