/*
 * Keeps cars with their monthly trips and costs, works out the yearly settlement and offers the
 * cars to the book. CarSlot turns a year and month into a slot that selects both a fixed-size
 * month record and a group of four lists, and TCarMonth bundles the two. AddCarEntry files an
 * entry by its date but leaves the records alone; RecalculateCarYear then refreshes the open
 * months, and the book's source reads the results from those records. The two lists, the current
 * car and the last route are process-wide, made or cleared by StartCarLists and FreeCarLists.
 */
#include "modules/Samochod.h"

#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "core/Format.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "data/ClassRegistry.h"
#include "data/PartyRecord.h"
#include "data/ReservedBytesStream.h"
#include "data/VqxList.h"
#include "data/VqxStream.h"
#include "data/RetiredObjects.h"
#include "taxes/ZrodlaKsiazki.h"
#include "ui/PickDialog.h"

#include <QtEndian>
#include <cstring>
#include <vector>

VQX_DEFINE_CLASS(TGenKilometrowka, TvqxGenericItem)
VQX_DEFINE_CLASS(TStalaTrasa, TGenKilometrowka)
VQX_DEFINE_CLASS(TWpisPrzebiegu, TStalaTrasa)
VQX_DEFINE_CLASS(TKosztSamochodu, TGenKilometrowka)
VQX_DEFINE_CLASS(TSamochod, tVqxMegaItem)

namespace {

constexpr int kRecordBlockSize = kCarMonthCount * CarMonthRecord::Size;

std::unique_ptr<tVqxList> &cars()
{
    static std::unique_ptr<tVqxList> list;
    return list;
}

std::unique_ptr<tVqxList> &fixedRoutes()
{
    static std::unique_ptr<tVqxList> list;
    return list;
}

// The bytes are copied rather than read through a cast pointer because some fields lie at
// unaligned offsets, such as the 8-byte amount at 36.
template <class T> T ReadLE(const quint8 *raw)
{
    T value;
    std::memcpy(&value, raw, sizeof(T));
    return qFromLittleEndian(value);
}

// The value is taken by copy, so swapping its byte order does not touch the caller's variable.
template <class T> void WriteLE(quint8 *raw, T value)
{
    value = qToLittleEndian(value);
    std::memcpy(raw, &value, sizeof(T));
}

Money ReadMoneyAt(const quint8 *raw) { return Money::FromUnits(ReadLE<qint64>(raw)); }
void WriteMoneyAt(quint8 *raw, Money value) { WriteLE<qint64>(raw, value.Units()); }

// A list body that holds nothing: no entries and no list value.
void WriteEmptyListBody(tVqxStream &stream)
{
    stream.WriteInt16(0);
    stream.WriteInt32(0);
}

// Reads a list body; an empty one leaves an unmade list unmade (and empties
// a made one), any other is read into the list, made first when missing.
void LoadOptionalList(std::unique_ptr<tVqxList> &list, tVqxStream &stream, TVqxPersistent *owner)
{
    // The count and the value are only peeked at: for a list with content the position is set back
    // below, so that LoadNestedList reads the body from its start.
    const qint64 start = stream.Position();
    const qint16 count = stream.ReadInt16();
    const qint32 value = stream.ReadInt32();
    // A list with no entries but a non-zero value is still made, otherwise the next save would
    // write that value as 0.
    if (count == 0 && value == 0) {
        // A list already made is emptied in place, not dropped, so references from MonthList stay
        // valid.
        if (list)
            list->ClearQuiet();
        return;
    }
    stream.SetPosition(start);
    LoadNestedList(list, stream, owner);
}

void SaveOptionalList(const std::unique_ptr<tVqxList> &list, tVqxStream &stream)
{
    // The empty body is the same six zero bytes that LoadOptionalList recognises, so an unmade
    // list is still unmade after a save and a load.
    if (list)
        list->SaveToStream(stream);
    else
        WriteEmptyListBody(stream);
}

// Asking for a list through here creates it. Code that only looks should use the IfMade accessors,
// which leave the car as it is.
tVqxList &MadeList(std::unique_ptr<tVqxList> &list, TVqxPersistent *owner)
{
    if (!list)
        list = std::make_unique<tVqxList>(owner);
    return *list;
}


// The text is cut before it is escaped; the other way round the cut could fall inside an entity
// such as "&amp;" and break the markup.
QString CutCell(int length, const QString &text) { return EscapeMarkup(TruncateWithEllipsis(length, text)); }

QString NumberOrEmpty(qint32 value) { return value ? QString::number(value) : QString(); }

// The tax description of an entry, set to its name first when empty.
QString TaxDescriptionFilled(const TGenKilometrowka &entry)
{
    // The cast is needed because the SetSgRow methods that call this are const. Showing a row can
    // therefore alter the entry. When the name is empty too, nothing is set.
    if (entry.TaxDescription().isEmpty() && !entry.Name().isEmpty())
        const_cast<TGenKilometrowka &>(entry).SetTaxDescription(entry.Name());
    return entry.TaxDescription();
}

QString EntryListText(const TGenKilometrowka &entry)
{
    return Format(u"<b>%s</b> %s, %s",
                  {EscapeMarkup(entry.Name()), EscapeMarkup(entry.TaxDescription()), MoneyToText(entry.Amount())});
}

// The entry behind a list slot: the plain cast for the entry classes
// themselves, the checked one for anything else.
const TGenKilometrowka *AsEntry(const TVqxPersistent *item)
{
    if (!item)
        return nullptr;
    // Comparing the class first spares the two usual entry classes a dynamic_cast. Another class
    // derived from TGenKilometrowka still passes through the checked cast; anything else gives
    // nullptr and is skipped by ForEachEntry.
    const TVqxClass *cls = &item->ClassType();
    if (cls == &TWpisPrzebiegu::Class || cls == &TKosztSamochodu::Class)
        return static_cast<const TGenKilometrowka *>(item);
    return dynamic_cast<const TGenKilometrowka *>(item);
}

template <class F> void ForEachEntry(const tVqxList *list, F f)
{
    if (!list)
        return;
    // The count is taken once, so f must not add or remove entries of the list.
    const qsizetype count = list->RawCount();
    for (qsizetype i = 0; i < count; ++i)
        if (const TGenKilometrowka *entry = AsEntry(list->RawItem(i)))
            f(*entry);
}

int CarSlot(int year, int month)
{
    // Both checks come before the index is worked out, since Record and MonthList index their
    // arrays without a range check.
    if (year < kCarFirstYear || year > kCarLastYear)
        RaiseError(Format(u"Ewidencja przebiegu pojazdów obejmuje lata 2002-2010. Rok %d jest poza nią.", {year}));
    if (month < 1 || month > 12)
        RaiseError(Format(u"Nieprawidłowy miesiąc: %d.", {month}));
    // January 2002 gives 0, March 2005 gives 3 * 12 + 2 = 38 and December 2010 gives 107, the last
    // slot.
    return (year - kCarFirstYear) * 12 + (month - 1);
}

} // namespace

// ---- The month record --------------------------------------------------------------

void ReadCarMonthRecord(CarMonthRecord &record, const quint8 *raw)
{
    // Fields are read by explicit offset, so the order and padding of the struct in memory do not
    // matter. A changed offset must be changed in WriteCarMonthRecord as well.
    record.Costs = ReadMoneyAt(raw + 0);
    record.Allowance = ReadMoneyAt(raw + 8);
    record.ToBook = ReadMoneyAt(raw + 16);
    record.Reserved24 = raw[24];
    record.ClosedByte = raw[25];
    record.Reserved26 = {raw[26], raw[27]};
    record.Km = ReadLE<qint32>(raw + 28);
    record.KmYear = ReadLE<qint32>(raw + 32);
    record.CostsYear = ReadMoneyAt(raw + 36);
    record.AllowanceYear = ReadMoneyAt(raw + 44);
    record.Reserved52.Assign(raw + 52);
}

void WriteCarMonthRecord(const CarMonthRecord &record, quint8 *raw)
{
    WriteMoneyAt(raw + 0, record.Costs);
    WriteMoneyAt(raw + 8, record.Allowance);
    WriteMoneyAt(raw + 16, record.ToBook);
    raw[24] = record.Reserved24;
    raw[25] = record.ClosedByte;
    raw[26] = record.Reserved26[0];
    raw[27] = record.Reserved26[1];
    WriteLE<qint32>(raw + 28, record.Km);
    WriteLE<qint32>(raw + 32, record.KmYear);
    WriteMoneyAt(raw + 36, record.CostsYear);
    WriteMoneyAt(raw + 44, record.AllowanceYear);
    // The reserved tail fills bytes 52 to 279 (52 + 228 = 280). With it every byte of the record
    // is written, and reserved values survive a load and a save.
    std::memcpy(raw + 52, record.Reserved52.data(), record.Reserved52.size());
}

// ---- Entries ---------------------------------------------------------------------------

QString TStalaTrasa::OpisHtmlDoListy() const
{
    return Format(u"<b>%s</b> %s-%s, %d km",
                  {EscapeMarkup(Name()), EscapeMarkup(Departure()), EscapeMarkup(Destination()), Distance()});
}

void TStalaTrasa::SetSgRow(TRowWriter &row, TGridSums &) const
{
    row.SetCell(1, CutCell(36, Name()));
    row.SetCell(2, CutCell(24, Departure()));
    row.SetCell(3, CutCell(24, Destination()));
    row.SetCell(4, QString::number(Distance()));
    row.SetCell(5, CutCell(24, TaxDescription()));
    row.SetCell(6, CutCell(36, Purpose()));
    row.SetCell(7, CutCell(60, Comment()));
}

QString TWpisPrzebiegu::OpisHtmlDoListy() const { return EntryListText(*this); }

void TWpisPrzebiegu::SetSgRow(TRowWriter &row, TGridSums &sums) const
{
    // The tax description is filled here, before the other cells are written, so the row never
    // shows an empty one when the entry has a name.
    row.SetCell(1, EscapeMarkup(TaxDescriptionFilled(*this)));
    row.SetCell(2, FormatDateShort(EntryDate()));
    row.SetCell(3, EscapeMarkup(Departure()));
    row.SetCell(4, EscapeMarkup(Destination()));
    row.SetCell(5, QString::number(Distance()));
    row.SetCell(6, PriceToText(Rate()));
    row.SetCell(7, MoneyToText(Amount()));
    row.SetCell(8, EscapeMarkup(Purpose()));
    // Each sum has the index of its cell, so moving a column means moving its sum. The kilometres
    // are turned into Money because the sums are added up as amounts.
    sums[5] += Money::FromInteger(Distance());
    sums[7] += Amount();
}

QString TKosztSamochodu::OpisHtmlDoListy() const { return EntryListText(*this); }

void TKosztSamochodu::SetSgRow(TRowWriter &row, TGridSums &sums) const
{
    row.SetCell(1, EscapeMarkup(Name()));
    row.SetCell(2, EscapeMarkup(TaxDescriptionFilled(*this)));
    row.SetCell(3, FormatDateShort(EntryDate()));
    row.SetCell(4, MoneyToText(Amount()));
    row.SetCell(5, CutCell(24, Seller()));
    row.SetCell(6, CutCell(24, Document()));
    // As in the trip rows, the sum's index follows the cell of the amount, here 4.
    sums[4] += Amount();
}

// ---- The car ------------------------------------------------------------------------------

TSamochod::TSamochod() = default;
TSamochod::~TSamochod() = default;

tVqxList &TSamochod::MonthList(int slot, int kind)
{
    // Four lists lie side by side for each slot: the trips (kind 1) of slot 38 are at 38 * 4 + 1 =
    // 153. The last index is 107 * 4 + 3 = 431.
    return MadeList(m_monthLists[size_t(slot * ListsPerMonth + kind)], this);
}

tVqxList *TSamochod::MonthListIfMade(int slot, int kind) const
{
    return m_monthLists[size_t(slot * ListsPerMonth + kind)].get();
}

tVqxList &TSamochod::ReservedList(int index) { return MadeList(m_reservedLists[size_t(index)], this); }

void TSamochod::LoadFromStream(tVqxStream &stream)
{
    tVqxMegaItem::LoadFromStream(stream);
    ReadDane(Dane, stream);
    for (auto &list : m_reservedLists)
        LoadOptionalList(list, stream, this);
    ReadReserved(Rezerwa, stream);
    // The records are read as one block and then decoded month by month; slot 38 starts at byte 38
    // * 280 = 10640.
    std::vector<quint8> block(kRecordBlockSize);
    stream.ReadBuffer(block.data(), kRecordBlockSize);
    for (int i = 0; i < kCarMonthCount; ++i)
        ReadCarMonthRecord(m_records[size_t(i)], block.data() + i * CarMonthRecord::Size);
    // The lists follow in array order, the four of one month before those of the next, so neither
    // ListsPerMonth nor the kinds can change without changing the stored format.
    for (auto &list : m_monthLists)
        LoadOptionalList(list, stream, this);
}

void TSamochod::SaveToStream(tVqxStream &stream) const
{
    tVqxMegaItem::SaveToStream(stream);
    WriteDane(Dane, stream);
    // From here on the order must mirror LoadFromStream: reserved lists, reserved bytes, month
    // records, month lists.
    for (const auto &list : m_reservedLists)
        SaveOptionalList(list, stream);
    WriteReserved(Rezerwa, stream);
    std::vector<quint8> block(kRecordBlockSize);
    for (int i = 0; i < kCarMonthCount; ++i)
        WriteCarMonthRecord(m_records[size_t(i)], block.data() + i * CarMonthRecord::Size);
    stream.WriteBuffer(block.data(), kRecordBlockSize);
    for (const auto &list : m_monthLists)
        SaveOptionalList(list, stream);
}

QString TSamochod::ExportRow(QChar separator) const
{
    // The owner's fields follow the mega item's and end with a separator. ExportHeader is built
    // the same way, so the two must change together to keep columns under their headings.
    return tVqxMegaItem::ExportRow(separator) + DaneExportRow(Dane, QString(separator)) + separator;
}

QString TSamochod::ExportHeader(QChar separator) const
{
    return tVqxMegaItem::ExportHeader(separator) + DaneExportHeader(QString(separator)) + separator;
}

QString TSamochod::OpisHtmlDoListy() const
{
    return Format(u"<b>%s</b> %s - %s<br>właściciel: %s, %s, %s %s, NIP %s<br>poj. %d ccm, ładowność %d kg",
                  {EscapeMarkup(Name()), EscapeMarkup(RegistrationNumber()), EscapeMarkup(MakeAndModel()),
                   EscapeMarkup(Dane.Nazwa), EscapeMarkup(Dane.Adres), EscapeMarkup(Dane.Kod),
                   EscapeMarkup(Dane.Miasto), EscapeMarkup(Dane.NIP), Capacity(), Load()});
}

void TSamochod::SetSgRow(TRowWriter &row, TGridSums &) const
{
    row.SetCell(1, EscapeMarkup(Name()));
    row.SetCell(2, EscapeMarkup(RegistrationNumber()));
    row.SetCell(3, EscapeMarkup(MakeAndModel()));
    row.SetCell(4, NumberOrEmpty(Capacity()));
    row.SetCell(5, NumberOrEmpty(Seats()));
    row.SetCell(6, NumberOrEmpty(Load()));
    row.SetCell(7, EscapeMarkup(Dane.Nazwa));
    row.SetCell(8, DueDateHtml(InsuranceUntil()));
    row.SetCell(9, MoneyTextOrEmpty(InsuranceSum()));
    row.SetCell(10, DueDateHtml(InspectionUntil()));
    row.SetCell(11, NumberOrEmpty(Odometer()));
    row.SetCell(12, DueDateHtml(NextService()));
    row.SetCell(13, PriceToText(MileageRate()) + QStringLiteral("/km"));
}

void TSamochod::CopyDataFrom(const tVqxObject *other)
{
    tVqxMegaItem::CopyDataFrom(other);
    const auto *car = dynamic_cast<const TSamochod *>(other);
    // The car is marked changed here only when the owner really differs; another kind of item, or
    // the car itself, leaves the owner alone.
    if (car && car != this && !(Dane == car->Dane)) {
        Dane = car->Dane;
        Changed();
    }
}

bool TSamochod::IsSame(const TvqxGenericItem *other) const
{
    if (!tVqxMegaItem::IsSame(other))
        return false;
    const auto *car = dynamic_cast<const TSamochod *>(other);
    // For an item that is not a car there is no owner to compare, so the mega item's answer
    // stands.
    return !car || DaneEqual(Dane, car->Dane);
}

// ---- Months and the settlement -----------------------------------------------------

TCarMonth CarMonth(TSamochod &car, int year, int month) { return TCarMonth(car, CarSlot(year, month)); }

TCarMonth CarMonthOfDate(TSamochod &car, TDateTime date) { return CarMonth(car, YearOf(date), MonthOf(date)); }

TGenKilometrowka *AddCarEntry(TSamochod &car, std::unique_ptr<TGenKilometrowka> entry)
{
    // The month is looked up while the unique_ptr still holds the entry, so a refused date frees
    // it. The entry must not be null.
    const TCarMonth month = CarMonthOfDate(car, entry->EntryDate());
    // Whatever is not a cost goes to the trips. The place is chosen once, so a later change of the
    // entry's date does not move it to another month.
    tVqxList &list = entry->InheritsFrom(TKosztSamochodu::Class) ? month.Costs() : month.Trips();
    TGenKilometrowka *added = entry.release();
    list.Add(added);
    return added;
}

// Example: costs of 100, 0 and 300 with allowances of 60, 100 and 50. The running costs are 100,
// 100, 400 and the running allowances 60, 160, 210, so the lesser is 60, 100, 210 and the months
// book 60, 40 and 110. What one month could not take is thus carried on to later months of the
// same year; the totals start from zero each January.
void RecalculateCarYear(TSamochod &car, int year)
{
    qint32 km = 0;
    Money costs, allowance, booked;
    for (int m = 1; m <= 12; ++m) {
        // A year outside the log raises on the first pass, before any record is touched.
        const TCarMonth month = CarMonth(car, year, m);
        qint32 k = 0;
        Money a, c;
        // The IfMade accessors keep the settlement from creating lists for months without entries.
        ForEachEntry(month.TripsIfMade(), [&](const TGenKilometrowka &trip) {
            k += trip.Distance();
            a += trip.Amount();
        });
        ForEachEntry(month.CostsIfMade(), [&](const TGenKilometrowka &cost) { c += cost.Amount(); });
        km += k;
        allowance += a;
        costs += c;
        const Money lesser = allowance < costs ? allowance : costs;
        Money toBook = lesser - booked;
        // Negative amounts can pull the lesser total below what is booked. With 100 booked and a
        // lesser of 70 the month books 0, booked stays at 100, and later months book only what
        // rises above 100.
        if (toBook < Money())
            toBook = Money();
        booked += toBook;
        CarMonthRecord &record = month.Record;
        // The check comes after the totals on purpose: skipping a closed month earlier would drop
        // its entries from the running totals and let later months book its amount again.
        if (record.Closed())
            continue;
        record.Costs = c;
        record.Allowance = a;
        record.ToBook = toBook;
        record.Km = k;
        record.KmYear = km;
        record.CostsYear = costs;
        record.AllowanceYear = allowance;
    }
    car.Changed();
}

void RecalculateCarYear(int year)
{
    // Without a current car nothing happens, and the year is not checked either.
    if (TSamochod *car = CurrentCar())
        RecalculateCarYear(*car, year);
}

// ---- Lists, lookups and the route picker -------------------------------------------------

TSamochod *&CurrentCar()
{
    static TSamochod *car = nullptr;
    return car;
}

TStalaTrasa *&LastFixedRoute()
{
    static TStalaTrasa *route = nullptr;
    return route;
}

namespace {
// The current car and the last route picked are kept for the run: when the
// cars' list is read again the car is found again by its registration
// number and name, and the route let go of.
QString CarKey(const TSamochod &car) { return car.RegistrationNumber() + QChar(u'\n') + car.Name(); }
// The registration runs during static initialisation, which works because both holders are
// function-local statics made on first call. The line break in the key keeps the two parts apart,
// so "AB" with "C" differs from "A" with "BC".
[[maybe_unused]] const bool carHoldersRegistered = [] {
    FindAgainWhenRetired(CurrentCar(), &CarsList, &CarKey);
    LetGoWhenRetired(LastFixedRoute());
    return true;
}();
} // namespace

tVqxList *CarsList() { return cars().get(); }
tVqxList *FixedRoutesList() { return fixedRoutes().get(); }

TSamochod *FindCarByRegistration(const QString &text)
{
    if (!CarsList())
        return nullptr;
    // The static_cast holds because the predicate accepts only objects that passed the
    // dynamic_cast to TSamochod.
    return static_cast<TSamochod *>(CarsList()->FindFirst(
        [&](tVqxObject *o) {
            const auto *car = dynamic_cast<TSamochod *>(o);
            return car && TextEquals(car->RegistrationNumber(), text);
        },
        0));
}

TStringsWithObjects FixedRouteChoices()
{
    TStringsWithObjects choices;
    tVqxList *routes = FixedRoutesList();
    if (!routes)
        return choices;
    for (qsizetype i = routes->Count() - 1; i >= 0; --i) {
        // The test comes before the append: at 200 choices one more is still added, and the loop
        // stops at 201. Entries that are not routes do not count. The choices point to routes the
        // list owns, so they must not outlive it.
        if (choices.size() > 200)
            break;
        if (auto *route = dynamic_cast<TStalaTrasa *>(routes->GetItem(i)))
            choices.append({route->OpisHtmlDoListy() + QStringLiteral("<hr>"), route});
    }
    return choices;
}

TStalaTrasa *PickFixedRoute()
{
    // Cleared first, so that a cancelled pick leaves no route instead of the previous one.
    LastFixedRoute() = nullptr;
    const TStringsWithObjects choices = FixedRouteChoices();
    const QString caption = CurrentCar() ? CurrentCar()->Name() : QString();
    const int index = PickIndex(choices, caption, QStringLiteral(u"Wybierz trasę przejazdu"), 0);
    // A negative index means nothing was chosen; raising here also keeps it from being used as an
    // index below.
    if (index < 0)
        RaiseError(QStringLiteral(u"Nie wybrałeś trasy!"));
    LastFixedRoute() = static_cast<TStalaTrasa *>(choices[index].Object);
    return LastFixedRoute();
}

// ---- Start-up ---------------------------------------------------------------------------------

namespace {

// The book's cars source: every car of the list with its owner, its
// registration number, its list description and its month records.
void EachCarForBook(const std::function<void(const TPojazdDoKsiazki &)> &each)
{
    tVqxList *list = CarsList();
    if (!list)
        return;
    for (qsizetype i = 0; i < list->Count(); ++i) {
        auto *car = dynamic_cast<TSamochod *>(list->GetItem(i));
        if (!car)
            continue;
        TPojazdDoKsiazki source;
        source.Dane = car->Dane;
        source.Nazwa = car->RegistrationNumber();
        source.OpisListy = car->OpisHtmlDoListy();
        // The function holds a plain pointer to the car, so it may be called only while the car
        // exists. It reads the record at the time of the call and so sees a later settlement; a
        // year outside the log raises as in CarMonth.
        source.CarMonthRecord = [car](int year, int month) {
            const CarMonthRecord &record = CarMonth(*car, year, month).Record;
            TMiesiacPojazdu result;
            result.Zamkniety = record.Closed();
            result.DoZaksiegowania = record.ToBook;
            return result;
        };
        each(source);
    }
}

} // namespace

void RegisterCarClasses()
{
    RegisterStreamClass(TSamochod::Class, 10277);
    RegisterStreamClass(TStalaTrasa::Class, 10278);
    RegisterStreamClass(TKosztSamochodu::Class, 10279);
    RegisterStreamClass(TWpisPrzebiegu::Class, 13276);
}

void StartCarLists()
{
    RegisterCarClasses();
    // Lists already made are kept, so a second start does not lose their contents.
    if (!cars())
        cars() = tVqxList::CreateForKind(35);
    if (!fixedRoutes())
        fixedRoutes() = tVqxList::CreateForKind(38);
    ZrodlaKsiazki().Pojazdy.Register(EachCarForBook);
}

void FreeCarLists()
{
    // The book's source is withdrawn and both holders are cleared before the lists go, because
    // they lead to cars and routes those lists own.
    ZrodlaKsiazki().Pojazdy.Register(nullptr);
    CurrentCar() = nullptr;
    LastFixedRoute() = nullptr;
    fixedRoutes().reset();
    cars().reset();
}
