/*
 * Keeps the owner's ZUS contribution records in one list for the whole program and carries their
 * amounts into the months of the book and of the lump-sum register. StartSkladkiZUSList has to run
 * before anything that reads the records, because every search goes through SkladkiZUSList, which
 * raises an error without the list. For a deduction, SkladkiZUSPaidInMonth picks records by
 * payment date, SumZusRecords adds them into a temporary record, and SetZusAmounts writes that
 * record into the month. The rate and base functions stand apart from the list and work only on
 * their arguments, the rates file and a fixed table.
 */
#include "taxes/SkladkiZUS.h"

#include "core/DateTimeFormat.h"
#include "core/Settings.h"
#include "core/UiHooks.h"
#include "core/WorkingDays.h"
#include "data/ClassRegistry.h"
#include "data/Services.h"
#include "data/VqxList.h"
#include "platform/ProgramFolder.h"
#include "taxes/Ksiazka.h"
#include "taxes/Ryczalt.h"

#include <memory>

VQX_DEFINE_CLASS(TSkladkiZUS, TvqxGenericItem)

namespace {

// The only holder of the list, made on first use and empty until StartSkladkiZUSList fills it.
// Returning a reference lets the start and free steps replace the pointer itself.
std::unique_ptr<tVqxList> &zusList()
{
    static std::unique_ptr<tVqxList> list;
    return list;
}

// Gives nullptr for an item of another class, so each loop over the list tests the result before
// using it.
TSkladkiZUS *recordAt(tVqxList &list, qsizetype index) { return dynamic_cast<TSkladkiZUS *>(list.GetItem(index)); }

} // namespace

// The date field holds a plain number of złoty here, not a day, so it must not be read or shown as
// a date.
Money TSkladkiZUS::ReducedBase() const { return Money::FromValue(GetDate(4)); }

void TSkladkiZUS::SetReducedBase(Money base) { SetDate(4, double(base.Value())); }

Money TSkladkiZUS::SocialTotal() const
{
    return Amount(szEmerytalna) + Amount(szRentowa) + Amount(szChorobowa) + Amount(szWypadkowa);
}

Money TSkladkiZUS::HealthTotal() const { return Amount(szZdrowotna); }

Money TSkladkiZUS::LabourFundTotal() const { return Amount(szFunduszPracy); }

namespace {

// Overwrites all ten fields and adds nothing to what the month held, so taking the same record
// twice does no harm. The account sums come from the same record as the single contributions and
// so agree with them. It recalculates no tax; the month's own computation has to follow.
template <class Month> void SetZusAmounts(Month &month, const TSkladkiZUS &record)
{
    month.SetMCurr(TZusMonthField::zmEmerytalna, record.Amount(szEmerytalna));
    month.SetMCurr(TZusMonthField::zmRentowa, record.Amount(szRentowa));
    month.SetMCurr(TZusMonthField::zmChorobowa, record.Amount(szChorobowa));
    month.SetMCurr(TZusMonthField::zmWypadkowa, record.Amount(szWypadkowa));
    month.SetMCurr(TZusMonthField::zmFunduszPracy, record.Amount(szFunduszPracy));
    month.SetMCurr(TZusMonthField::zmZdrowotna, record.Amount(szZdrowotna));
    month.SetMCurr(TZusMonthField::zmZdrowotnaOdl, record.Amount(szZdrowotnaOdl));
    month.SetMCurr(TZusMonthField::zmKonto51, record.SocialTotal());
    month.SetMCurr(TZusMonthField::zmKonto53, record.LabourFundTotal());
    month.SetMCurr(TZusMonthField::zmKonto52, record.HealthTotal());
}

} // namespace

void SetZusMonthAmounts(TMiesiacKsiazka &month, const TSkladkiZUS &record) { SetZusAmounts(month, record); }

void SetZusMonthAmounts(TMiesiacRyczalt &month, const TSkladkiZUS &record) { SetZusAmounts(month, record); }

namespace {

// The contributions that SumZusRecords adds up. One left out of this table would stay at zero in
// every month filled from a list of records.
constexpr TSkladkaZUS kZusContributions[] = {szEmerytalna, szRentowa,      szChorobowa, szFunduszPracy,
                                             szZdrowotna,  szZdrowotnaOdl, szWypadkowa};

// The records' contributions added up, each in its field.
void SumZusRecords(TSkladkiZUS &sum, const std::vector<const TSkladkiZUS *> &records)
{
    // Adds to whatever the sum already holds, so callers pass a fresh record. Only the amounts are
    // summed; rates, bases and dates of the sum stay unset. The pointers must not be null.
    for (const TSkladkiZUS *record : records)
        for (const TSkladkaZUS which : kZusContributions)
            sum.SetAmount(which, sum.Amount(which) + record->Amount(which));
}

} // namespace

void SetZusMonthAmounts(TMiesiacKsiazka &month, const std::vector<const TSkladkiZUS *> &records)
{
    TSkladkiZUS sum;
    SumZusRecords(sum, records);
    SetZusAmounts(month, sum);
}

void SetZusMonthAmounts(TMiesiacRyczalt &month, const std::vector<const TSkladkiZUS *> &records)
{
    TSkladkiZUS sum;
    SumZusRecords(sum, records);
    SetZusAmounts(month, sum);
}

// The three account sums are not compared, since they follow from these contributions. With no
// records the sum is zero, so the month is equal only when its seven contributions are all zero.
bool ZusMonthAmountsEqual(const TMiesiacRyczalt &month, const std::vector<const TSkladkiZUS *> &records)
{
    TSkladkiZUS sum;
    SumZusRecords(sum, records);
    using Z = TZusMonthField;
    const std::pair<Z::Slot, TSkladkaZUS> fields[] = {
        {Z::zmEmerytalna, szEmerytalna},     {Z::zmRentowa, szRentowa},     {Z::zmChorobowa, szChorobowa},
        {Z::zmFunduszPracy, szFunduszPracy}, {Z::zmZdrowotna, szZdrowotna}, {Z::zmZdrowotnaOdl, szZdrowotnaOdl},
        {Z::zmWypadkowa, szWypadkowa}};
    for (const auto &[slot, which] : fields)
        if (month.Mc(slot) != sum.Amount(which))
            return false;
    return true;
}

// Both conditions are needed: a date without the mark, or a mark without a date, does not count as
// paid and the record is deducted in no month.
bool SkladkiZUSPaid(const TSkladkiZUS &record) { return record.Paid() && record.PaymentDate() != 0; }

// The month the contributions are for plays no part in the match: those for May 2007 paid on 8
// June 2007 are found for June. Several records can match. The pointers refer to records in the
// list and are valid only while those records exist.
std::vector<const TSkladkiZUS *> SkladkiZUSPaidInMonth(TDateTime date)
{
    std::vector<const TSkladkiZUS *> paid;
    tVqxList &list = SkladkiZUSList();
    for (qsizetype i = 0, n = list.Count(); i < n; ++i) {
        const TSkladkiZUS *record = recordAt(list, i);
        if (record && SkladkiZUSPaid(*record) && IsSameMonth(record->PaymentDate(), date) &&
            DateOf(record->MonthStart()).isValid())
            paid.push_back(record);
    }
    return paid;
}

QString SkladkiZUSMonthName(TDateTime date) { return FormatDateTime(u"mmmm yyyy", date); }

QString SkladkiZUSDeductedText(TDateTime month, const std::vector<const TSkladkiZUS *> &paid)
{
    // QString::arg replaces only a percent sign followed by a digit, so the one that opens the
    // message stays in the text.
    if (paid.empty())
        return QStringLiteral(u"%W miesiącu %1 nie zapłacono żadnych składek ZUS: nic nie odliczam.")
            .arg(SkladkiZUSMonthName(month));
    QStringList lines{
        QStringLiteral(u"%Odliczyłem składki ZUS zapłacone w miesiącu %1:").arg(SkladkiZUSMonthName(month))};
    for (const TSkladkiZUS *record : paid)
        lines << QStringLiteral(u"- za %1, zapłacone %2: społeczne %3, zdrowotna do odliczenia %4, FP %5")
                     .arg(SkladkiZUSMonthName(record->MonthStart()), FormatDateShort(record->PaymentDate()),
                          MoneyToText(record->SocialTotal()), MoneyToText(record->Amount(szZdrowotnaOdl)),
                          MoneyToText(record->LabourFundTotal()));
    return lines.join(QStringLiteral("\r\n"));
}

QString SkladkiZUSPaidElsewhereText(TDateTime month, const TSkladkiZUS &offered)
{
    return QStringLiteral(u"%W miesiącu %1 nie zapłacono żadnych składek ZUS, więc nie ma czego odliczyć. Składki za "
                          u"%2 zapłacono %3: odlicza się je w miesiącu %4.")
        .arg(SkladkiZUSMonthName(month), SkladkiZUSMonthName(offered.MonthStart()),
             FormatDateShort(offered.PaymentDate()), SkladkiZUSMonthName(offered.PaymentDate()));
}

QString TSkladkiZUS::GetKrotkaNazwa() const
{
    return QStringLiteral(u"Składki ZUS za ") + FormatDateTime(u"mmmm yyyy", MonthStart());
}

bool TSkladkiZUS::Edytuj() { return EditSkladkiZUS(this); }

// The reduced base replaces the social one only for pension, disability and sickness. With a
// social base of 2000, a reduced one of 600 and UzyjObnizonej set, pension is computed from 600
// but accident and Labour Fund still from 2000.
Money PodstawaSkladki(TSkladkaZUS which, const TPodstawyZUS &bases)
{
    switch (which) {
    case szEmerytalna:
    case szRentowa:
    case szChorobowa:
        return bases.UzyjObnizonej ? bases.Obnizona : bases.Spoleczna;
    case szZdrowotna:
    case szZdrowotnaOdl:
        return bases.Zdrowotna;
    case szFunduszPracy:
    case szWypadkowa:
        break;
    }
    return bases.Spoleczna;
}

// For a rate of 19,52 and a base of 1000 zł the units are 195 200 and 10 000 000; their product
// divided by 1 000 000 is 1 952 000 units, or 195,20 zł. The 128-bit divisor keeps the calculation
// in whole numbers, so the only rounding is the last one, to the grosz.
Money KwotaSkladki(Money ratePercent, Money base)
{
    // rate / 100 × base, both in units of 0,0001: one more 10 000 to undo.
    return RoundMoneyExact(ratePercent.Units(), base.Units(), __int128(100) * 10000, kStepGrosz);
}

// Money counts in units of 0,0001, so a hundredth is 100 units: 1952 becomes 195 200 units, which
// is 19,52.
Money StawkaProcent(int hundredths) { return Money::FromUnits(qint64(hundredths) * 100); }

std::array<Money, 8> StandardoweStawkiZUS(TDateTime month)
{
    // Each row is in force from its month until the next row's; the rates in
    // hundredths of a percent, indexed by TSkladkaZUS. The disability rate
    // is the whole of it (the owner pays both sides' parts). The health rate
    // was 7,5 % until 2001 and 7,75 % in 2002, then rose by a quarter of a
    // percent a year from 8 % in 2003 to 9 % in 2007; at most 7,75 % of the
    // base is deductible.
    static const struct {
        int Year, Month;
        int Stawka[8];
    } rows[] = {
        {0, 0, {0, 1952, 1300, 245, 245, 750, 750, 180}},
        {2002, 1, {0, 1952, 1300, 245, 245, 775, 775, 180}},
        {2003, 1, {0, 1952, 1300, 245, 245, 800, 775, 180}},
        {2004, 1, {0, 1952, 1300, 245, 245, 825, 775, 180}},
        {2005, 1, {0, 1952, 1300, 245, 245, 850, 775, 180}},
        {2006, 1, {0, 1952, 1300, 245, 245, 875, 775, 180}},
        {2007, 1, {0, 1952, 1300, 245, 245, 900, 775, 180}},
        {2007, 7, {0, 1952, 1000, 245, 245, 900, 775, 180}},
        {2008, 1, {0, 1952, 600, 245, 245, 900, 775, 180}},
    };
    // Year and month become one number that can be compared: June 2007 is 24 090 and July 2007 is
    // 24 091, so June still takes the row of January 2007 (disability 13 %) and July the next one
    // (10 %).
    const QDate day = DateOf(month);
    const int key = day.year() * 12 + day.month();
    const auto *inForce = &rows[0];
    // The last row that is not later than the month wins, so the rows must stay in ascending
    // order. The first row, with key 0, serves every month before 2002.
    for (const auto &row : rows)
        if (row.Year * 12 + row.Month <= key)
            inForce = &row;
    std::array<Money, 8> rates{};
    for (size_t i = 0; i < rates.size(); ++i)
        rates[i] = StawkaProcent(inForce->Stawka[i]);
    return rates;
}

TStawkiZUS ReadStawkiZUS(const QString &fileName, TDateTime month)
{
    static const struct {
        TSkladkaZUS Which;
        const char16_t *Key;
        int Default;
    } rates[] = {{szEmerytalna, u"procEmerytalne", 1950}, {szRentowa, u"procRentowe", 1300},
                 {szChorobowa, u"procChorobowe", 245},    {szWypadkowa, u"procWypadkowe", 193},
                 {szFunduszPracy, u"procFunduszPracy", 245}, {szZdrowotna, u"procZdrowotne", 850},
                 {szZdrowotnaOdl, u"procZdrowotneOdl", 775}};
    TStawkiZUS result;
    const QString percent = QStringLiteral("Procent");
    // The rates are read from one section whatever the month; only the bases below depend on it.
    for (const auto &r : rates)
        result.Stawka[r.Which] = ReadIniInt(fileName, percent, QString::fromUtf16(r.Key), r.Default);
    const QString section = FormatDateTime(u"yyyy-mm", month);
    // The file gives bases in whole grosze, each 100 units of Money: 123456 is read as 1234,56 zł.
    auto grosze = [&](const char16_t *key) {
        return Money::FromUnits(qint64(ReadIniInt(fileName, section, QString::fromUtf16(key), 0)) * 100);
    };
    result.Podstawa = grosze(u"podstawa");
    result.PodstawaObnizona = grosze(u"podstawaObnizone");
    result.PodstawaZdrowotna = grosze(u"podstawaZdrowotne");
    return result;
}

QString StawkiZUSFileName() { return ProgramFolder() + QStringLiteral("stawki.vqx"); }

TDateTime SkladkiZUSDueDate(TDateTime month)
{
    // Going to the first day before adding the month avoids trouble with months of different
    // length; 9 days more give the 10th. For October 2007 that is Saturday 10 November, followed
    // by a Sunday, so the due date moves to Monday the 12th.
    return NextWorkingDay(false, AddMonths(1, FirstDayOfMonth(month)) + 9);
}

void RegisterSkladkiZUSClasses() { RegisterStreamClass(TSkladkiZUS::Class, 24139); }

// The class is registered before the list is made, so its number is known by then. A second call
// keeps the existing list and its records.
void StartSkladkiZUSList()
{
    RegisterSkladkiZUSClasses();
    if (!zusList())
        zusList() = tVqxList::CreateForKind(53);
}

// Record pointers obtained earlier must not be used after this; SkladkiZUSList raises its error
// again until the next start.
void FreeSkladkiZUSList() { zusList().reset(); }

tVqxList &SkladkiZUSList()
{
    if (!zusList())
        RaiseServiceUnavailable(u"składki ZUS");
    return *zusList();
}

// If a month has two records, only the first is ever returned here, while SkladkiZUSPaidInMonth
// takes both when both were paid.
TSkladkiZUS *FindSkladkiZUS(TDateTime date)
{
    tVqxList &list = SkladkiZUSList();
    for (qsizetype i = 0, n = list.Count(); i < n; ++i)
        if (TSkladkiZUS *r = recordAt(list, i); r && IsSameMonth(r->MonthStart(), date))
            return r;
    return nullptr;
}

TSkladkiZUS *FindOrCreateSkladkiZUS(TDateTime date, bool *made, bool *confirmed)
{
    if (made)
        *made = false;
    // Set before the search, so a found record and a declined message both leave it false.
    if (confirmed)
        *confirmed = false;
    if (TSkladkiZUS *found = FindSkladkiZUS(date))
        return found;
    if (made)
        *made = true;
    // The fields are filled before the record is added, so the list never holds it without its
    // month. The month is stored as its first day, which the comparisons in FilterSkladkiZUS count
    // on.
    auto record = std::make_unique<TSkladkiZUS>();
    const TDateTime month = FirstDayOfMonth(date);
    record->SetPaid(false);
    record->SetPaymentDate(0);
    record->SetMonthStart(month);
    record->SetPaymentDue(SkladkiZUSDueDate(month));
    record->SetAutomatic(true);
    TSkladkiZUS *added = record.get();
    SkladkiZUSList().Add(added);
    // Ownership is given up only after Add has returned; if Add raises an error, the unique_ptr
    // still frees the record.
    record.release();
    // The record stays either way; only a confirmed message leads on to its
    // amounts (Anuluj leaves them for later, as the user chose).
    if (UiHooks().MessageDialog(QStringLiteral(u"Wprowadziłem nową pozycję składek ZUS za ") +
                                FormatDateTime(u"mmmm yyyy", month) +
                                QStringLiteral(u"\r\nWpisz teraz kwoty składek. Możesz je też pobrać automatycznie ze "
                                               u"strony internetowej VQX."))) {
        const bool ok = EditSkladkiZUS(added);
        if (confirmed)
            *confirmed = ok;
    }
    return added;
}

// The upper bound comes before the lower one in the parameters. Both are inclusive and compared
// with the first day of the record's month: for June 2007, a dateFrom of 15 June leaves the record
// out, while a dateTo of 15 June keeps it. The target receives pointers to the list's own records,
// not copies.
void FilterSkladkiZUS(QList<TSkladkiZUS *> &target, TDateTime dateTo, TDateTime dateFrom)
{
    target.clear();
    tVqxList &list = SkladkiZUSList();
    for (qsizetype i = 0, n = list.Count(); i < n; ++i) {
        TSkladkiZUS *r = recordAt(list, i);
        if (!r)
            continue;
        if (dateFrom != 0 && r->MonthStart() < dateFrom)
            continue;
        if (dateTo != 0 && r->MonthStart() > dateTo)
            continue;
        target.append(r);
    }
}
