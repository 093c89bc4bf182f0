/*
 * Keeps the lump-sum revenue register: its entries, its months and the list that owns them.
 * ImportRyczaltInvoices turns a month's invoices into entries, RecalcMonth sums the entries into
 * rounded category revenues, and ComputeTax works out the tax from those. Contribution amounts
 * reach a month through TakeZusContributions and must be in its slots before RecalcMonth runs,
 * because the deduction is read from there. The calculations share the month's Mc slots, so each
 * step relies on what the one before it stored. Closed months are left as they are by the
 * recalculating methods.
 */
#include "taxes/Ryczalt.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/Options.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/DataLayerStartup.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "data/PartyRecord.h"
#include "data/ReservedBytesStream.h"
#include "data/Services.h"
#include "data/VqxStream.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/TowaryItem.h"
#include "taxes/MiesiacRejestru.h"
#include "taxes/SkladkiZUS.h"
#include "core/TaxScale.h"

#include <QSet>

namespace {

// Sole owner of the register list. It holds null until StartRyczaltList has run and again after
// FreeRyczaltList, and RyczaltList then returns null.
std::unique_ptr<tVqxList> &ryczaltRegisterList()
{
    static std::unique_ptr<tVqxList> list;
    return list;
}

// Category numbers start at 1 while the tables below start at 0, hence the k - 1 wherever one is
// indexed. Number 0 stands for a line without a category and fails this test.
bool ValidCategory(int k) { return k >= 1 && k <= KategorieRyczaltuCount; }

// The rates in units of 0,0001 of the whole: 3 % is 300.
constexpr qint64 kRateUnits[KategorieRyczaltuCount] = {300, 550, 850, 1700, 2000, 1000};

using LumpSum = TLumpSumMonthAmount;

// A template because the lump-sum slots and the ZUS slots are separate types, and AddMonth adds up
// both kinds.
template <class Slot> void AddRyczaltMc(TMiesiacRyczalt &m, Slot n, Money amount)
{
    m.SetMc(n, m.Mc(n) + amount);
}

// The amounts a year's record sums from its months: the revenue of the six
// categories, then these, then the ZUS record's below.
constexpr LumpSum::Slot kYearAmounts[] = {LumpSum::Revenue, LumpSum::ZusDeduction, LumpSum::NetRevenue};
// The tax slots are in neither list: AddMonth has ComputeTax derive them from the sums. Adding
// them here as well would only have them overwritten.
constexpr TZusMonthField::Slot kYearZusAmounts[] = {
    TZusMonthField::zmZdrowotnaOdl, TZusMonthField::zmZdrowotna,    TZusMonthField::zmChorobowa,
    TZusMonthField::zmEmerytalna,   TZusMonthField::zmRentowa,      TZusMonthField::zmFunduszPracy,
    TZusMonthField::zmWypadkowa};

// Gives nullptr for a null item and for an item of another class, so the import can skip both with
// one test.
TCustomFaktura *AsRyczaltDocument(TVqxPersistent *item)
{
    return item && item->InheritsFrom(TCustomFaktura::Class) ? static_cast<TCustomFaktura *>(item) : nullptr;
}

} // namespace

// The checked way from a plain number to a category: the Checked constructor is reached only after
// the range test. The functions below that take a plain int return an empty text or zero for a bad
// number instead of raising.
TLumpSumCategory TLumpSumCategory::At(int k)
{
    if (!ValidCategory(k))
        RaiseError(QStringLiteral(u"Kategorie ryczałtu mają numery od 1 do 6, nie ma kategorii %1.").arg(k));
    return TLumpSumCategory(Checked{}, k);
}

QString KategoriaRyczaltuName(int k)
{
    // Names, rates and rate texts are three tables in the same category order and must be changed
    // together. The order isn't ascending by rate: category 6 is the 10% one, after 20%.
    static const char16_t *const names[KategorieRyczaltuCount] = {u"Sprzedaż",    u"Produkcja",   u"Usługi",
                                                                  u"Ryczałt 17%", u"Ryczałt 20%", u"Ryczałt 10%"};
    return ValidCategory(k) ? QString::fromUtf16(names[k - 1]) : QString();
}

// Category 2 gives 550 units, which is 0.0550, ready to be multiplied by a base. An invalid number
// gives zero, so it would yield no tax rather than an error.
Money StawkaRyczaltu(int k) { return ValidCategory(k) ? Money::FromUnits(kRateUnits[k - 1]) : Money(); }

QString StawkaRyczaltuText(int k)
{
    static const char *const texts[KategorieRyczaltuCount] = {"3%", "5,5%", "8,5%", "17%", "20%", "10%"};
    return ValidCategory(k) ? QString::fromLatin1(texts[k - 1]) : QString();
}

// ---------------------------------------------------------------------------
// TWpisRyczalt

VQX_DEFINE_CLASS(TWpisRyczalt, TvqxGenericItem)

void TWpisRyczalt::LoadFromStream(tVqxStream &stream)
{
    // The inherited part comes first and Dane after it, in the same order as SaveToStream writes
    // them. A field added to one method needs the same place in the other, or everything read
    // after it is shifted.
    TvqxGenericItem::LoadFromStream(stream);
    ReadDane(Dane, stream);
}

void TWpisRyczalt::SaveToStream(tVqxStream &stream) const
{
    TvqxGenericItem::SaveToStream(stream);
    WriteDane(Dane, stream);
}

void TWpisRyczalt::CopyDataFrom(const tVqxObject *other)
{
    TvqxGenericItem::CopyDataFrom(other);
    const auto *entry = dynamic_cast<const TWpisRyczalt *>(other);
    // Equal data returns before Changed(), so copying identical party data doesn't report a change
    // here. The cast also gives nullptr for a null or foreign object, for which only the inherited
    // copy has been called.
    if (!entry || entry == this || DaneEqual(Dane, entry->Dane))
        return;
    Dane = entry->Dane;
    Changed();
}

// A null or foreign object compares as different. The party data is compared in addition to the
// inherited fields, since the base class doesn't know Dane.
bool TWpisRyczalt::IsSame(const TvqxGenericItem *other) const
{
    const auto *entry = dynamic_cast<const TWpisRyczalt *>(other);
    return entry && TvqxGenericItem::IsSame(other) && DaneEqual(Dane, entry->Dane);
}

QString TWpisRyczalt::ExportRow(QChar separator) const
{
    return TvqxGenericItem::ExportRow(separator) + DaneExportRow(Dane, QString(separator));
}

QString TWpisRyczalt::ExportHeader(QChar separator) const
{
    return TvqxGenericItem::ExportHeader(separator) + DaneExportHeader(QString(separator));
}

QString TWpisRyczalt::OpisHtmlDoListy() const { return EscapeMarkup(Number() + u' ' + Content()); }

Money TWpisRyczalt::RevenueTotal() const
{
    Money total;
    for (int k = 1; k <= KategorieRyczaltuCount; ++k)
        total += Revenue(k);
    return total;
}

// Overwrites the entry with the invoice's data and splits its net value by line category. The
// result is false when the categories sum to zero, for instance when no line has a category; the
// entry's fields are filled even then, so the caller has to discard it. A negative total still
// counts as filled.
bool TWpisRyczalt::FillFromInvoice(TCustomFaktura &document)
{
    Dane = document.DaneKontrahenta;
    SetAutomatic(true);
    SetContent(document.GetLineNamesText());
    SetNumber(document.Number());
    SetRemarks(QString());
    SetEntryDate(document.IssueDate());
    SetSaleDate(document.SaleDate());
    SetGross(document.SaleGrossTotal());
    // Zero means that no default is set. A line without a category then keeps 0 and its value goes
    // into no revenue slot: lines of 100 in category 3 and 50 in none give an entry with revenue
    // 100.
    const int defaultCategory = Opcje().DomyslnyRyczalt;
    Money revenue[KategorieRyczaltuCount];
    // The parts add up to the invoice's złoty net however the lines are
    // split by category; a final invoice's are those of the whole sale, its
    // advances' deductions left out.
    const QList<Money> values = document.SaleLineValuesPln();
    // The values are matched to the lines by index, so a null line is skipped without moving the
    // values of the lines after it.
    for (qsizetype i = 0; i < document.LineCount(); ++i) {
        TTowaryItem *line = document.Line(i);
        if (!line)
            continue;
        const Money value = values[i];
        // The default written into the line marks it, and through it the
        // document's list, changed: the invoice is saved with its category.
        if (line->LumpSumCategory() == 0 && defaultCategory != 0)
            line->SetLumpSumCategory(defaultCategory);
        const int k = line->LumpSumCategory();
        if (ValidCategory(k))
            revenue[k - 1] += value;
    }
    // All six categories are written, zeros included, so refilling an entry leaves no revenue from
    // an earlier filling.
    for (int k = 1; k <= KategorieRyczaltuCount; ++k)
        SetRevenue(k, revenue[k - 1]);
    Changed();
    return RevenueTotal() != Money();
}

// ---------------------------------------------------------------------------
// TMiesiacRyczalt

VQX_DEFINE_CLASS(TMiesiacRyczalt, TMiesiacRejestru)

TMiesiacRyczalt::TMiesiacRyczalt() = default;
TMiesiacRyczalt::~TMiesiacRyczalt() = default;

// Reads in exactly the order SaveToStream writes: inherited part, reserved bytes, then the three
// lists. Lista2 and Lista3 take no part in the calculations here, but they have to be read and
// written to keep the stream in step.
void TMiesiacRyczalt::LoadFromStream(tVqxStream &stream)
{
    TMiesiacRejestru::LoadFromStream(stream);
    ReadReserved(Rezerwa, stream);
    Wpisy.LoadBody(stream);
    Lista2.LoadBody(stream);
    Lista3.LoadBody(stream);
}

void TMiesiacRyczalt::SaveToStream(tVqxStream &stream) const
{
    TMiesiacRejestru::SaveToStream(stream);
    WriteReserved(Rezerwa, stream);
    Wpisy->SaveToStream(stream);
    Lista2->SaveToStream(stream);
    Lista3->SaveToStream(stream);
}

QString TMiesiacRyczalt::OpisHtmlDoListy() const
{
    // The note is typed text and is escaped, because the result is markup. GetKrotkaNazwa returns
    // the same words unescaped, so a caller placing it in markup must escape it, as
    // SettlementMarkup does.
    return FormatSafe(u"<b>%s %s</b>", {EscapeMarkup(Note()), FormatDateTime(u"mmmm yyyy", MonthStart())}) +
           (Closed() ? QStringLiteral(u", zamknięty") : QStringLiteral(", OTWARTY"));
}

QString TMiesiacRyczalt::GetKrotkaNazwa() const
{
    // The description as plain text, for questions and titles.
    return (Note() + u' ' + FormatDateTime(u"mmmm yyyy", MonthStart())).trimmed() +
           (Closed() ? QStringLiteral(u", zamknięty") : QStringLiteral(", OTWARTY"));
}

TRyczalt *TMiesiacRyczalt::Rejestr() const { return OwnerAs<TRyczalt>(); }

TWpisRyczalt *TMiesiacRyczalt::Entry(qsizetype index) const { return EntryAs<TWpisRyczalt>(index); }

TWpisRyczalt *TMiesiacRyczalt::AddEntry(std::unique_ptr<TWpisRyczalt> entry) { return AppendEntry(std::move(entry)); }

// Can be negative when the deductible health contribution exceeds the tax; ComputeTax cuts that to
// zero only after rounding.
Money TMiesiacRyczalt::UnroundedTaxDue() const { return Mc(LumpSum::Tax) - Mc(TZusMonthField::zmZdrowotnaOdl); }

// Needs the category revenues, their total and the deductions already stored, and overwrites the
// shares, bases and taxes. It has no test for a closed month of its own; RecalcMonth and AddMonth
// make that test before calling it.
void TMiesiacRyczalt::ComputeTax()
{
    const Money revenue = Mc(LumpSum::Revenue);
    const Money deduction = Mc(LumpSum::RevenueDeductions) + Mc(LumpSum::ZusDeduction);
    const Money one = Money::FromInteger(1);
    Money tax;
    // With revenue 4000 in category 1 and 6000 in category 3 and deductions of 1000, the shares
    // are 0.4 and 0.6 and the allocated deductions 400 and 600. The bases are then 3600 and 5400,
    // and the taxes 108.00 at 3% and 459.00 at 8.5%, together 567.00.
    for (TLumpSumCategory k : KategorieRyczaltu) {
        // Shares and allocated deductions to four decimals (the money unit);
        // without revenue every category carries the whole deduction.
        const Money share = revenue > Money() ? Mc(LumpSum::CategoryRevenue(k)) / revenue : one;
        SetMc(LumpSum::CategoryShare(k), share);
        const Money allocated = deduction * share;
        SetMc(LumpSum::CategoryDeduction(k), allocated);
        // The base is rounded to whole złoty before the rate is applied, and the tax to the grosz
        // after it. Changing the order of these roundings changes the tax.
        const Money base = RoundToWholeZloty(Mc(LumpSum::CategoryRevenue(k)) - allocated);
        SetMc(LumpSum::CategoryBase(k), base);
        const Money categoryTax = MoneyProduct(base, StawkaRyczaltu(k.Number()), kStepGrosz);
        SetMc(LumpSum::CategoryTax(k), categoryTax);
        tax += categoryTax;
    }
    SetMc(LumpSum::Tax, tax);
    const Money due = UnroundedTaxDue();
    // The year of the record's own month picks the rounding. A tax of 567.00 less a health
    // contribution of 200.43 leaves 366.57, which becomes 366.60 before 2006 and 367 from 2006 on.
    const Money rounded = YearOf(MonthStart()) < 2006 ? RoundTo10Grosze(due) : RoundToWholeZloty(due);
    SetMc(LumpSum::TaxDue, rounded < Money() ? Money() : rounded);
}

// Adds one month to this record, which serves as the running sum of a year. Each call adds again,
// so the record must start empty and take each month once. A null month or a closed record changes
// nothing.
void TMiesiacRyczalt::AddMonth(const TMiesiacRyczalt *other)
{
    if (!other || Closed())
        return;
    for (TLumpSumCategory k : KategorieRyczaltu)
        AddRyczaltMc(*this, LumpSum::CategoryRevenue(k), other->Mc(LumpSum::CategoryRevenue(k)));
    for (LumpSum::Slot n : kYearAmounts)
        AddRyczaltMc(*this, n, other->Mc(n));
    for (TZusMonthField::Slot n : kYearZusAmounts)
        AddRyczaltMc(*this, n, other->Mc(n));
    // The tax is computed afresh from the sums and not added up from the months. Two months with
    // revenue 1000 at 3% and ZUS deductions of 100.40 have bases of 900 each, but the sum has the
    // base 2000 - 200.80, rounded to 1799, and the tax 53.97 instead of 54.00.
    ComputeTax();
}

// Only automatic entries count, so an entry typed by hand under the same number doesn't pass for
// an imported invoice. The import applies the same rule through its set of numbers.
bool TMiesiacRyczalt::ContainsDocument(const TCustomFaktura &document) const
{
    const QString number = document.Number();
    for (qsizetype i = 0; i < EntryCount(); ++i)
        if (const TWpisRyczalt *entry = Entry(i); entry && entry->Automatic() && entry->Number() == number)
            return true;
    return false;
}

void TMiesiacRyczalt::TakeZusContributions(const TSkladkiZUS &contributions)
{
    SetZusMonthAmounts(*this, contributions);
}

void TMiesiacRyczalt::TakeZusContributions(const std::vector<const TSkladkiZUS *> &records)
{
    SetZusMonthAmounts(*this, records);
}

// Tells by the amounts alone: a month whose contributions are all zero looks the same as one that
// took none. DeductZusPaidInMonth uses this to pass over months with nothing to restate.
bool TMiesiacRyczalt::HoldsZusContributions() const
{
    using Z = TZusMonthField;
    for (const Z::Slot value : {Z::zmZdrowotna, Z::zmZdrowotnaOdl, Z::zmChorobowa, Z::zmEmerytalna, Z::zmRentowa,
                                Z::zmFunduszPracy, Z::zmWypadkowa, Z::zmKonto51, Z::zmKonto52, Z::zmKonto53})
        if (Mc(value) != Money())
            return true;
    return false;
}

QString TMiesiacRyczalt::SettlementMarkup() const
{
    // n: an amount named in TLumpSumMonthAmount or TZusMonthField.
    QStringList lines;
    // Each text is one table row with cells parted by a bar. These two lambdas fill the second
    // column and taxAmount the fourth, so the number of bars decides where an amount is printed.
    // The slot is auto because it may be of either slot type.
    const auto amount = [&](const QString &label, auto n) {
        lines << label + QStringLiteral("|<right>") + MoneyToText(Mc(n));
    };
    const auto total = [&](const QString &label, auto n) {
        lines << label + QStringLiteral("|<right><b>") + MoneyToText(Mc(n));
    };
    const auto taxAmount = [&](const QString &label, auto n, bool bold) {
        lines << label + (bold ? QStringLiteral("|||<right><b>") : QStringLiteral("|||<right>")) +
                     MoneyToText(Mc(n));
    };

    const tVqxItem *user = GetCurrentUser();
    lines << (user ? DaneAddressBlockHtml(user->Dane) : QString()) << QString();
    lines << QStringLiteral(u"<titlefont>Ryczałt - Rozliczenie miesiąca ") + EscapeMarkup(GetKrotkaNazwa()) +
                 QStringLiteral("</font><hr>");
    if (!Closed())
        lines << QStringLiteral(u"Uwaga: miesiąc jeszcze nie jest zamknięty");
    lines << QStringLiteral("<table singleline=true header=false frame=false colspacing=20 rowspacing=0>");
    lines << QStringLiteral(u"treść|<right>obrót|<right>stawka|<right>kwota ryczałtu");
    lines << QStringLiteral("ZUS:|");
    amount(QStringLiteral("- ubezpieczenie emerytalne"), TZusMonthField::zmEmerytalna);
    amount(QStringLiteral("- ubezpieczenie rentowe"), TZusMonthField::zmRentowa);
    amount(QStringLiteral("- ubezpieczenie chorobowe"), TZusMonthField::zmChorobowa);
    amount(QStringLiteral("- ubezpieczenie wypadkowe"), TZusMonthField::zmWypadkowa);
    amount(QStringLiteral("Razem wpłata na konto 51:"), TZusMonthField::zmKonto51);
    total(QStringLiteral("Odliczenie ZUS:"), LumpSum::ZusDeduction);
    amount(QStringLiteral("Inne odliczenia od przychodu:"), LumpSum::RevenueDeductions);
    lines << QStringLiteral("|");
    // The categories in the order of their rates: 3, 5,5, 8,5, 17, 20, 10 %.
    for (TLumpSumCategory k : KategorieRyczaltu)
        lines << KategoriaRyczaltuName(k.Number()) + QStringLiteral("|<right>") +
                     MoneyToText(Mc(LumpSum::CategoryRevenue(k))) + QStringLiteral("|<right>") +
                     StawkaRyczaltuText(k.Number()) + QStringLiteral("|<right>") + MoneyToText(Mc(LumpSum::CategoryTax(k)));
    lines << QStringLiteral("- Razem|<right><b>") + MoneyToText(Mc(LumpSum::Revenue)) +
                 QStringLiteral("||<right><b>") + MoneyToText(Mc(LumpSum::Tax));
    lines << QStringLiteral("|");
    total(QStringLiteral(u"Przychód netto"), LumpSum::NetRevenue);
    amount(QStringLiteral("Fundusz Pracy - konto 53:"), TZusMonthField::zmKonto53);
    lines << QStringLiteral("|");
    amount(QStringLiteral("Ubezpieczenie zdrowotne - konto 52:"), TZusMonthField::zmZdrowotna);
    taxAmount(QStringLiteral("Podatek:"), LumpSum::Tax, true);
    taxAmount(QStringLiteral("Zdrowotne do odliczenia:"), TZusMonthField::zmZdrowotnaOdl, false);
    taxAmount(QStringLiteral("Inne odliczenia od podatku:"), LumpSum::TaxDeductions, false);
    taxAmount(QStringLiteral(u"Podatek do zapłaty:"), LumpSum::TaxDue, true);
    lines << QStringLiteral("</table>");
    return lines.join(QStringLiteral("\r\n"));
}

void TMiesiacRyczalt::PrintSettlement() const
{
    // Must come before the markup is built, since SettlementMarkup leaves the address block empty
    // when there is no current user.
    GetOrCreateCurrentUser();
    Services().PrintMarkup(nullptr, QStringLiteral(u"Rozliczenie RYCZAŁT"), SettlementMarkup());
}

// ---------------------------------------------------------------------------
// TRyczalt

VQX_DEFINE_CLASS(TRyczalt, tVqxMegaItem)

TRyczalt::TRyczalt() : TMonthRegister(this) {}
TRyczalt::~TRyczalt() = default;

// Mirrors SaveToStream step by step. Only Miesiace is used by the calculations; the other lists
// are carried along so that loading and saving keeps their contents.
void TRyczalt::LoadFromStream(tVqxStream &stream)
{
    tVqxMegaItem::LoadFromStream(stream);
    ReadReserved(Rezerwa, stream);
    Miesiace.LoadBody(stream);
    Lista2.LoadBody(stream);
    Lista3.LoadBody(stream);
    Lista4.LoadBody(stream);
}

void TRyczalt::SaveToStream(tVqxStream &stream) const
{
    tVqxMegaItem::SaveToStream(stream);
    WriteReserved(Rezerwa, stream);
    Miesiace->SaveToStream(stream);
    Lista2->SaveToStream(stream);
    Lista3->SaveToStream(stream);
    Lista4->SaveToStream(stream);
}

// Rebuilds the month's totals from its entries, leaving out the struck-out ones, and then has the
// tax computed. Running it again on the same data gives the same result, because the slots are set
// and not added to. It doesn't call Changed(); DeductZusPaidInMonth does so after it.
void TRyczalt::RecalcMonth(TMiesiacRyczalt *month)
{
    if (!month || month->Closed())
        return;
    TMiesiacRyczalt &m = *month;
    Money revenue[KategorieRyczaltuCount];
    for (qsizetype i = 0; i < m.EntryCount(); ++i) {
        const TWpisRyczalt *entry = m.Entry(i);
        if (!entry || entry->StruckOut())
            continue;
        for (int k = 1; k <= KategorieRyczaltuCount; ++k)
            revenue[k - 1] += entry->Revenue(k);
    }
    Money total;
    // Categories are rounded first and then summed, so the total equals the printed category
    // amounts added up. Revenues of 100.50 and 200.50 become 101 and 201, total 302, although the
    // exact sum is 301.
    for (TLumpSumCategory k : KategorieRyczaltu) {
        const Money rounded = RoundToWholeZloty(revenue[size_t(k.Number() - 1)]);
        m.SetMc(LumpSum::CategoryRevenue(k), rounded);
        total += rounded;
    }
    m.SetMc(LumpSum::Revenue, total);
    using Z = TZusMonthField;
    // Taken from the contribution slots as they stand, so they must be filled before this call.
    // The health contribution isn't part of it; it is deducted from the tax in UnroundedTaxDue.
    m.SetMc(LumpSum::ZusDeduction,
            m.Mc(Z::zmEmerytalna) + m.Mc(Z::zmRentowa) + m.Mc(Z::zmChorobowa) + m.Mc(Z::zmWypadkowa));
    m.SetMc(LumpSum::NetRevenue, m.Mc(LumpSum::Revenue) - m.Mc(LumpSum::ZusDeduction));
    m.ComputeTax();
}

// Stores the contributions paid in this month, then checks the other months that hold
// contributions against what was paid in them. Without that second pass, a payment whose date has
// moved could stay deducted in its former month too. A closed month returns an empty result and
// leaves the others unchecked. The optional report may be null; open months are restated all the
// same.
std::vector<const TSkladkiZUS *> TRyczalt::DeductZusPaidInMonth(TMiesiacRyczalt &month, TZusRestated *others)
{
    if (month.Closed())
        return {};
    const std::vector<const TSkladkiZUS *> paid = SkladkiZUSPaidInMonth(month.MonthStart());
    month.TakeZusContributions(paid);
    RecalcMonth(&month);
    month.Changed();
    // Limits only the report of closed months. For a month of 2024, a differing closed month of
    // 2023 is reported and one of 2022 is not, while open months are restated whatever their year.
    const int firstYear = YearOf(month.MonthStart()) - 1;
    for (qsizetype i = 0; i < MonthCount(); ++i) {
        TMiesiacRyczalt *other = MonthAt(i);
        if (!other || other == &month || !other->HoldsZusContributions())
            continue;
        const std::vector<const TSkladkiZUS *> otherPaid = SkladkiZUSPaidInMonth(other->MonthStart());
        // Months that already agree are left alone, so they are neither marked changed nor listed
        // as restated.
        if (ZusMonthAmountsEqual(*other, otherPaid))
            continue;
        // A closed month keeps its amounts even when they no longer match the payments; it is only
        // named in the report for the caller to show.
        if (other->Closed()) {
            if (others && YearOf(other->MonthStart()) >= firstYear)
                others->ClosedLeft << other;
            continue;
        }
        // Contributions first, then the recalculation that reads them, as for the month itself
        // above.
        other->TakeZusContributions(otherPaid);
        RecalcMonth(other);
        other->Changed();
        if (others)
            others->Restated << other;
    }
    return paid;
}

// ---------------------------------------------------------------------------
// The import

int ImportRyczaltInvoices(TMiesiacRyczalt *month)
{
    if (!month)
        return 0;
    month->RequireOpen();
    // The numbers of the month's imported entries, looked up once per
    // document instead of a walk over the entries.
    QSet<QString> imported;
    for (qsizetype i = 0; i < month->EntryCount(); ++i)
        if (const TWpisRyczalt *entry = month->Entry(i); entry && entry->Automatic())
            imported.insert(entry->Number());

    // Invoices are chosen by issue date, not by sale date, although the entry keeps both.
    const TMonthSpan span(month->MonthStart());
    int added = 0;
    // The callback returns true to go on to the next invoice and false once the user has edited
    // one. Entries added before that stay in the month, and a repeated import skips them by their
    // numbers.
    WalkImportedList(InvoicesList(), [&](TVqxPersistent *item) {
        TCustomFaktura *document = AsRyczaltDocument(item);
        // Pro-forma invoices (b[1]) are no revenue, nor is an advance before
        // the goods are delivered: the final invoice takes the whole sale.
        if (!document || !span.Contains(document->IssueDate()) || document->ProForma() ||
            document->AdvanceInvoice() || imported.contains(document->Number()))
            return true;
        auto entry = std::make_unique<TWpisRyczalt>();
        entry->SetAutomatic(true);
        bool filled = false;
        try {
            // Both checks come before the entry is filled, because FillFromInvoice may write the
            // default category into the invoice's lines.
            RefuseImportWithoutRate(*document);
            document->CheckAmounts();
            filled = entry->FillFromInvoice(*document);
        } catch (const EAmountOutOfRange &e) {
            RefuseImportedDocument(*document, e);
        }
        if (filled) {
            // The number is copied first because the entry is moved into the month on the next
            // line and can't be read afterwards. Adding it to the set also keeps out a second
            // invoice with the same number later in the walk.
            const QString number = entry->Number();
            if (month->AddEntry(std::move(entry))) {
                imported.insert(number);
                ++added;
            }
            return true;
        }
        // The unfilled entry is dropped before the user is asked, so nothing of it reaches the
        // month whatever the answer.
        entry.reset();
        UiHooks().ClearProgress();
        if (!UiHooks().MessageDialog(QStringLiteral(u"Uwaga: Dla tej faktury nie udało mi się zassać żadnych danych! "
                                                    u"Sprawdź definicje pozycji faktury. Czy chcesz teraz to "
                                                    u"zrobić?\r\n") +
                                     document->OpisHtmlDoListy()))
            return true;
        if (document->Edytuj()) {
            UiHooks().MessageDialog(QStringLiteral(u"*Uruchom zasysanie ponownie, aby zobaczyć zmiany!"));
            return false;
        }
        return true;
    });
    UiHooks().MessageDialog(QStringLiteral(u"*Ilość nowych wpisów: ") + QString::number(added));
    return added;
}

// ---------------------------------------------------------------------------
// The list

TRyczalt &GetRyczalt()
{
    return FirstRegisterItem<TRyczalt>(ryczaltRegisterList().get(), u"ewidencja ryczałtu",
                                       QStringLiteral(u"Plik ewidencji ryczałtu nie zawiera ewidencji: "));
}

tVqxList *RyczaltList() { return ryczaltRegisterList().get(); }

// Called from both RegisterRyczaltParts and StartRyczaltList, so the same pairs are registered
// more than once. The numbers identify the classes in streams; changing one would part the class
// from data already saved.
void RegisterRyczaltClasses()
{
    RegisterStreamClass(TRyczalt::Class, 23111);
    RegisterStreamClass(TMiesiacRyczalt::Class, 23112);
    RegisterStreamClass(TWpisRyczalt::Class, 23114);
}

void StartRyczaltList()
{
    RegisterRyczaltClasses();
    // A repeated start keeps the existing list, and with it the pointers handed out by
    // RyczaltList. The classes are registered before the list is created so that its items can be
    // recognised.
    if (!ryczaltRegisterList())
        ryczaltRegisterList() = tVqxList::CreateForKind(43);
}

void FreeRyczaltList() { ryczaltRegisterList().reset(); }

void RegisterRyczaltParts()
{
    RegisterRyczaltClasses();
    // The start and the release are handed over as a pair. The templates in the next step have
    // nothing to release, hence the empty second function.
    AddDataLayerStep(StartRyczaltList, FreeRyczaltList);
    AddDataLayerStep([] { InstallRyczaltDeclarationTemplates(); }, [] {});
}
