#include "taxes/Ksiazka.h"

#include "core/Crc32c.h"
#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/Options.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/PartyItem.h"
#include "data/PartyRecord.h"
#include "data/PartyTexts.h"
#include "data/ReservedBytesStream.h"
#include "data/Services.h"
#include "data/VqxStream.h"
#include "documents/DocumentIdentity.h"
#include "core/TaxScale.h"

#include <QDataStream>
#include <QIODevice>

#include <array>

namespace {

using BookValue = TBookMonthValue;

std::unique_ptr<tVqxList> &bookList()
{
    static std::unique_ptr<tVqxList> list;
    return list;
}

// The flag that keeps an object's value changes quiet, restored on leaving.
class TQuietScope {
public:
    explicit TQuietScope(tVqxObject &object) : m_object(object), m_saved(object.SuppressChanged)
    {
        object.SuppressChanged = 1;
    }
    ~TQuietScope() { m_object.SuppressChanged = m_saved; }
    TQuietScope(const TQuietScope &) = delete;
    TQuietScope &operator=(const TQuietScope &) = delete;

private:
    tVqxObject &m_object;
    quint8 m_saved;
};

// Sets the values of a month while it is quiet and remembers whether any of
// them changed, so the book is marked for saving once afterwards.
class TMonthValues {
public:
    explicit TMonthValues(TMiesiacKsiazka &month) : m_month(month) {}
    // A value named in TBookMonthValue or TZusMonthField.
    template <class Slot> Money operator[](Slot n) const { return m_month.V(n); }
    template <class Slot> void Set(Slot n, Money value)
    {
        if (m_month.V(n) != value) {
            m_month.SetV(n, value);
            m_changed = true;
        }
    }
    template <class Slot> void Add(Slot n, Money value) { Set(n, m_month.V(n) + value); }
    bool Changed() const { return m_changed; }

private:
    TMiesiacKsiazka &m_month;
    bool m_changed = false;
};

// The entry behind a list slot: the plain cast for the entry class itself,
// the checked one for anything else.
TWpisKsiazki *AsEntry(TVqxPersistent *item)
{
    if (item && &item->ClassType() == &TWpisKsiazki::Class)
        return static_cast<TWpisKsiazki *>(item);
    return dynamic_cast<TWpisKsiazki *>(item);
}

// Calls f for every live (not cancelled) entry of the month, in list order.
// A year's entries lie scattered over the heap: the pass asks for the
// objects a few entries ahead, and for their values once the objects are
// there, so that the memory's delays overlap instead of adding up.
template <class F> void ForEachLiveEntry(const TMiesiacKsiazka &month, F f)
{
    const tVqxList *list = month.Wpisy.IfMade();
    if (!list)
        return;
    constexpr qsizetype kObjectsAhead = 16, kValuesAhead = 8;
    const qsizetype count = list->RawCount();
    for (qsizetype i = 0; i < count; ++i) {
        if (i + kObjectsAhead < count)
            __builtin_prefetch(list->RawItem(i + kObjectsAhead));
        if (i + kValuesAhead < count)
            if (const TWpisKsiazki *ahead = AsEntry(list->RawItem(i + kValuesAhead)))
                __builtin_prefetch(ahead->ValuesAddress());
        const TWpisKsiazki *entry = AsEntry(list->RawItem(i));
        if (entry && !entry->Cancelled())
            f(*entry);
    }
}

Money NotNegative(Money value) { return value < Money() ? Money() : value; }

// The amount × percent / 100 to the grosz.
Money PercentOf(Money amount, int percent) { return RoundMoneyExact(amount.Units(), percent, 100, kStepGrosz); }

// The columns 7 to 15 and the "other" amount summed over the month's live
// entries, in the order of V21..V30 (TBookMonthValue::ColumnTotals).
using TColumnSums = std::array<Money, 10>;
TColumnSums MonthColumnSums(const TMiesiacKsiazka &month)
{
    TColumnSums sums{};
    ForEachLiveEntry(month, [&sums](const TWpisKsiazki &entry) {
        sums[0] += entry.Amount(kkSprzedazTowarow);
        sums[1] += entry.Amount(kkPozostalePrzychody);
        sums[2] += entry.RevenueTotal();
        sums[3] += entry.Amount(kkZakupTowarow);
        sums[4] += entry.Amount(kkKosztyUboczne);
        sums[5] += entry.Amount(kkReprezentacjaReklama);
        sums[6] += entry.Amount(kkWynagrodzenia);
        sums[7] += entry.Amount(kkPozostaleWydatki);
        sums[8] += entry.ExpenseTotal();
        sums[9] += entry.Amount(kkInne);
    });
    return sums;
}

// V21..V30 of an open month: the previous month's totals and the month's
// own column sums.
void SetColumnTotals(TMiesiacKsiazka &month, const TMiesiacKsiazka *previous, const TColumnSums &own)
{
    bool changed = false;
    {
        TQuietScope quiet(month);
        TMonthValues v(month);
        for (size_t i = 0; i < BookValue::ColumnTotals.size(); ++i) {
            const BookValue::Slot total = BookValue::ColumnTotals[i];
            v.Set(total, (previous ? previous->V(total) : Money()) + own[i]);
        }
        changed = v.Changed();
    }
    if (changed)
        month.Changed();
}

// V21..V30 of a month; a closed month keeps the totals it was closed with.
void AddMonthColumnTotals(TMiesiacKsiazka &month, const TMiesiacKsiazka *previous)
{
    if (!month.Closed())
        SetColumnTotals(month, previous, MonthColumnSums(month));
}

// The change of stock an income counts: the stock the month's figures stand
// on at its end less the one given (the month's opening or the year's). A
// month without a closing stocktaking of its own changes nothing against its
// opening stock, and against the year's the change up to the last
// stocktaking before it: a month's advance stands on revenue less costs, the
// stock the year opened with is not taken for sold, nor is a stock counted
// once forgotten a month later.
Money StockChange(const TMiesiacKsiazka &month, Money from) { return month.ClosingStockCounted() - from; }

// The income, tax and advance of one open month from its column sums,
// continuing the year-to-date figures of the month before it (nullptr for
// January).
void ComputeMonthFigures(TMiesiacKsiazka &month, const TMiesiacKsiazka *previous, const TColumnSums &own)
{
    const int year = month.Year(), monthNumber = month.Month();
    const bool flat = month.LinearTax();
    // Without the year's scale the tax of a scale month is unknown: its tax,
    // tax due and advance stay 0 (the module says why); everything else is
    // computed as in any other year.
    const bool taxKnown = flat || HasIncomeTaxScale(year);

    using B = TBookMonthValue;
    using Z = TZusMonthField;
    bool changed = false;
    {
        TQuietScope quiet(month);
        TMonthValues v(month);

        static constexpr B::Slot kCarried[] = {B::YearRevenue,       B::YearCosts,   B::YearIncomeDeductions,
                                               B::YearZusDeductions, B::YearTaxBase, B::YearTaxDeductions,
                                               B::YearHealthDeduction};
        const TMiesiacKsiazka *source = month.OpeningStockSource();
        if (source)
            v.Set(B::StockAtMonthStart, source->V(B::StockAtMonthEnd));
        if (previous) {
            for (B::Slot n : kCarried)
                v.Set(n, previous->V(n));
            v.Set(B::AdvancesPaid,
                  previous->V(B::AdvancesPaid) + (year < 2006 ? previous->V(B::AdvanceDue) : previous->V(B::ToPay)));
            v.Set(B::StockAtYearStart, previous->V(B::StockAtYearStart));
        } else {
            for (B::Slot n : kCarried)
                v.Set(n, Money());
            v.Set(B::AdvancesPaid, Money());
            v.Set(B::StockAtYearStart, v[B::StockAtMonthStart]);
        }
        // After January a month no earlier month of its year took a
        // stocktaking for opens with the stock the year opened with.
        if (previous && !source)
            v.Set(B::StockAtMonthStart, v[B::StockAtYearStart]);

        // Revenue is column 9; costs are columns 10, 11 and 15.
        v.Set(B::Revenue, own[2]);
        v.Set(B::Costs, own[3] + own[4] + own[8]);
        v.Set(B::ZusDeductions, v[Z::zmChorobowa] + v[Z::zmEmerytalna] + v[Z::zmRentowa] + v[Z::zmWypadkowa]);
        v.Add(B::YearRevenue, v[B::Revenue]);
        v.Add(B::YearCosts, v[B::Costs]);
        v.Add(B::YearIncomeDeductions, v[B::IncomeDeductions]);
        v.Add(B::YearZusDeductions, v[B::ZusDeductions]);

        // The month's income counts the month's own change of stock.
        const Money income = v[B::Revenue] - v[B::Costs] + StockChange(month, v[B::StockAtMonthStart]);
        v.Set(B::Income, NotNegative(income));
        v.Set(B::Loss, income < Money() ? -income : Money());
        v.Set(B::NetIncome, NotNegative(flat ? v[B::Income] - v[B::ZusDeductions]
                                             : v[B::Income] - v[B::ZusDeductions] - v[B::IncomeDeductions]));

        // The year's income counts the change of stock since the start of the year.
        const Money yearIncome =
            v[B::YearRevenue] - v[B::YearCosts] + StockChange(month, v[B::StockAtYearStart]);
        v.Set(B::YearIncome, NotNegative(yearIncome));
        v.Set(B::YearLoss, yearIncome < Money() ? -yearIncome : Money());
        v.Set(B::YearTaxBase,
              NotNegative(flat ? v[B::YearIncome] - v[B::YearZusDeductions]
                               : v[B::YearIncome] - v[B::YearIncomeDeductions] - v[B::YearZusDeductions]));
        v.Set(B::YearTaxBaseRounded, RoundToWholeZloty(v[B::YearTaxBase]));
        v.Set(B::YearTax, !taxKnown ? Money()
                          : flat    ? PercentOf(v[B::YearTaxBaseRounded], 19)
                                    : IncomeTaxFromScale(year, v[B::YearTaxBase]));

        v.Add(B::YearTaxDeductions, v[B::TaxDeductions]);
        v.Add(B::YearHealthDeduction, v[Z::zmZdrowotnaOdl]);
        v.Set(B::YearTaxDue,
              taxKnown ? NotNegative(v[B::YearTax] - v[B::YearTaxDeductions] - v[B::YearHealthDeduction]) : Money());
        v.Set(B::YearTaxDueRounded, RoundToWholeZloty(v[B::YearTaxDue]));
        v.Set(B::AdvanceDue,
              v[B::AdvancesPaid] >= v[B::YearTaxDue] ? Money() : v[B::YearTaxDue] - v[B::AdvancesPaid]);
        // Each advance is paid rounded. December's is paid with November's and
        // in its amount, so November pays its rounded advance twice (618,40:
        // 618 + 618), never the doubled advance rounded once (1 237).
        const Money advance = RoundAdvance(year, v[B::AdvanceDue]);
        v.Set(B::ToPay, monthNumber == 11 ? advance + advance : monthNumber == 12 ? Money() : advance);

        changed = v.Changed();
    }
    if (changed)
        month.Changed();
}

} // namespace

// ---------------------------------------------------------------------------
// TWpisKsiazki

VQX_DEFINE_CLASS(TWpisKsiazki, TvqxGenericItem)

void TWpisKsiazki::LoadFromStream(tVqxStream &stream)
{
    TvqxGenericItem::LoadFromStream(stream);
    ReadDane(Dane, stream);
    ReadReserved(Rezerwa, stream);
}

void TWpisKsiazki::SaveToStream(tVqxStream &stream) const
{
    TvqxGenericItem::SaveToStream(stream);
    WriteDane(Dane, stream);
    WriteReserved(Rezerwa, stream);
}

void TWpisKsiazki::CopyDataFrom(const tVqxObject *other)
{
    TvqxGenericItem::CopyDataFrom(other);
    const auto *entry = dynamic_cast<const TWpisKsiazki *>(other);
    if (!entry || entry == this || DaneEqual(Dane, entry->Dane))
        return;
    Dane = entry->Dane;
    Changed();
}

QString TWpisKsiazki::GetKrotkaNazwa() const
{
    return FormatSafe(u"%d. %s: %s", {OrdinalNumber(), DocumentNumber(), Description()});
}

quint32 TWpisKsiazki::ImportPrint() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out.setByteOrder(QDataStream::LittleEndian);
    out << Description() << DocumentNumber() << Remarks() << EntryDate() << EventDate() << FromVatInvoice();
    for (int column = kkSprzedazTowarow; column <= kkInne; ++column)
        out << Amount(TKolumnaKsiazki(column)).Units();
    out << DaneToTabRow(Dane);
    return Crc32c(bytes.constData(), bytes.size());
}

Money TWpisKsiazki::RevenueTotal() const { return Amount(kkSprzedazTowarow) + Amount(kkPozostalePrzychody); }

Money TWpisKsiazki::ExpenseTotal() const
{
    return Amount(kkReprezentacjaReklama) + Amount(kkWynagrodzenia) + Amount(kkPozostaleWydatki);
}

Money TWpisKsiazki::CostTotal() const { return Amount(kkZakupTowarow) + Amount(kkKosztyUboczne) + ExpenseTotal(); }

// ---------------------------------------------------------------------------
// TMiesiacKsiazka

VQX_DEFINE_CLASS(TMiesiacKsiazka, TMiesiacRejestru)

TMiesiacKsiazka::TMiesiacKsiazka() = default;
TMiesiacKsiazka::~TMiesiacKsiazka() = default;

void TMiesiacKsiazka::LoadFromStream(tVqxStream &stream)
{
    TMiesiacRejestru::LoadFromStream(stream);
    ReadReserved(Rezerwa, stream);
    Lista1.LoadBody(stream);
    Lista2.LoadBody(stream);
    Lista3.LoadBody(stream);
    Wpisy.LoadBody(stream);
}

void TMiesiacKsiazka::SaveToStream(tVqxStream &stream) const
{
    TMiesiacRejestru::SaveToStream(stream);
    WriteReserved(Rezerwa, stream);
    Lista1->SaveToStream(stream);
    Lista2->SaveToStream(stream);
    Lista3->SaveToStream(stream);
    Wpisy->SaveToStream(stream);
}

QString TMiesiacKsiazka::GetKrotkaNazwa() const { return FormatDateTime(u"mmmm yyyy", MonthStart()); }

TKsiazka *TMiesiacKsiazka::Ksiazka() const { return OwnerAs<TKsiazka>(); }

TWpisKsiazki *TMiesiacKsiazka::Entry(qsizetype index) const { return EntryAs<TWpisKsiazki>(index); }

TWpisKsiazki *TMiesiacKsiazka::AddEntry(std::unique_ptr<TWpisKsiazki> entry) { return AppendEntry(std::move(entry)); }

TMiesiacKsiazka *TMiesiacKsiazka::GetPreviousMonth()
{
    if (Month() <= 1)
        return nullptr;
    TKsiazka *book = Ksiazka();
    return book ? book->GetMonth(AddMonths(-1, MonthStart()), false, true) : nullptr;
}

int TMiesiacKsiazka::FirstNumber()
{
    if (!Opcje().CiaglaNumeracjaKPiR)
        return 1;
    TMiesiacKsiazka *previous = GetPreviousMonth();
    return previous ? previous->LastNumber() + 1 : 1;
}

int TMiesiacKsiazka::LastNumber()
{
    if (Closed()) {
        for (qsizetype i = EntryCount() - 1; i >= 0; --i)
            if (const TWpisKsiazki *entry = Entry(i))
                return entry->OrdinalNumber();
        return FirstNumber() - 1;
    }
    // An open month ends where its renumbering ends, also when its entries
    // changed since it was last numbered: the next month's numbers never
    // depend on whether this one was computed.
    int entries = 0;
    for (qsizetype i = 0; i < EntryCount(); ++i)
        if (Entry(i))
            ++entries;
    return FirstNumber() - 1 + entries;
}

void TMiesiacKsiazka::RenumberEntries()
{
    if (Closed())
        return;
    // Each number that changes marks the entry, and through it the month, changed.
    int number = FirstNumber();
    for (qsizetype i = 0; i < EntryCount(); ++i)
        if (TWpisKsiazki *entry = Entry(i))
            entry->SetOrdinalNumber(number++);
}

bool TMiesiacKsiazka::HasClosingStocktaking() const
{
    return GetMBool(TBookMonthFlag::ClosingStocktakingEntered) || V(BookValue::StockAtMonthEnd) != Money();
}

void TMiesiacKsiazka::SetClosingStocktaking(Money value)
{
    SetV(BookValue::StockAtMonthEnd, value);
    SetMBool(TBookMonthFlag::ClosingStocktakingEntered, true);
}

bool TMiesiacKsiazka::CountsStockChange() const { return Month() == 12 || HasClosingStocktaking(); }

TMiesiacKsiazka *TMiesiacKsiazka::OpeningStockSource()
{
    TKsiazka *book = Ksiazka();
    if (!book)
        return nullptr;
    if (Month() <= 1) {
        // Across the year's end a December hands on the stocktaking it
        // holds, closed or not: the year's income was computed with it as
        // the closing stock. An open December without one (made by looking
        // at it, say) leaves January's own opening stocktaking as the user
        // typed it.
        TMiesiacKsiazka *december = book->GetMonth(AddMonths(-1, MonthStart()), false, false);
        return december && (december->Closed() || december->HasClosingStocktaking()) ? december : nullptr;
    }
    for (int m = Month() - 1; m >= 1; --m)
        if (TMiesiacKsiazka *earlier = book->GetMonth(EncodeDate(Year(), m, 1), false, false);
            earlier && earlier->HasClosingStocktaking())
            return earlier;
    return nullptr;
}

Money TMiesiacKsiazka::ClosingStockCounted() const
{
    return CountsStockChange() ? V(BookValue::StockAtMonthEnd) : V(BookValue::StockAtMonthStart);
}

Money TMiesiacKsiazka::YearCostsWithStock() const
{
    return V(BookValue::YearCosts) - StockChange(*this, V(BookValue::StockAtYearStart));
}

QString TMiesiacKsiazka::SettlementMarkup() const
{
    const QString month = EscapeMarkup(GetKrotkaNazwa());
    const QString right = QStringLiteral("|<p align=\"alRight\"></>");
    const QString boldRight = QStringLiteral("|<b><p align=\"alRight\"></>");
    QStringList lines;
    // n: a value named in TBookMonthValue or TZusMonthField.
    auto row = [&](const QString &label, auto n) { lines << label + right + MoneyToText(V(n)); };
    auto whole = [&](const QString &label, auto n) { lines << label + MoneyToText(V(n)); };

    tVqxItem *user = GetCurrentUser();
    lines << (user ? DaneAddressBlockHtml(user->Dane) : QString()) << QString();
    lines << QStringLiteral(u"<titlefont>KPiR - Rozliczenie miesiąca ") + month + QStringLiteral("</font><hr>");
    if (!Closed())
        lines << QStringLiteral(u"Uwaga: miesiąc jeszcze nie jest zamknięty");
    lines << QStringLiteral("<table singleline=true header=false frame=false colspacing=20 rowspacing=0>");
    row(QStringLiteral(u"Spis z natury na początek roku:"), BookValue::StockAtYearStart);
    row(QStringLiteral(u"Spis z natury na początek miesiąca:"), BookValue::StockAtMonthStart);
    row(QStringLiteral(u"Spis z natury na koniec miesiąca:"), BookValue::StockAtMonthEnd);
    row(QStringLiteral(u"Przychód podlegający opodatkowaniu:"), BookValue::Revenue);
    row(QStringLiteral(u"Koszty uzyskania przychodu:"), BookValue::Costs);
    whole(QStringLiteral(u"<b>Dochód za ") + month + QLatin1Char(':') + boldRight, BookValue::Income);
    row(QStringLiteral(u"Odliczenia od dochodu:"), BookValue::IncomeDeductions);
    row(QStringLiteral(u"Odliczenia składek ZUS od dochodu:"), BookValue::ZusDeductions);
    row(QStringLiteral(u"- zapłacone składki emerytalne, rentowe i chorobowe:"), TZusMonthField::zmKonto51);
    row(QStringLiteral(u"- zapłacone składki na FP i FGŚP:"), TZusMonthField::zmKonto53);
    whole(QStringLiteral(u"Dochód netto za ") + month + QLatin1Char(':') + boldRight, BookValue::NetIncome);
    lines << QStringLiteral(u"- Obliczenie należnego podatku") << QStringLiteral(u"Narastająco w ciągu roku:|");
    row(QStringLiteral(u"Przychód podlegający opodatkowaniu:"), BookValue::YearRevenue);
    row(QStringLiteral(u"Koszty uzyskania przychodu:"), BookValue::YearCosts);
    whole(QStringLiteral(u"<b>Dochód:") + boldRight, BookValue::YearIncome);
    row(QStringLiteral(u"Odliczenia od dochodu:"), BookValue::YearIncomeDeductions);
    row(QStringLiteral(u"Odliczenia składek ZUS od dochodu:"), BookValue::YearZusDeductions);
    whole(QStringLiteral(u"Dochód netto - podstawa opodatkowania:") + boldRight, BookValue::YearTaxBase);
    whole((LinearTax() ? QStringLiteral(u"Podatek liniowy 19%:") : QStringLiteral(u"Podatek wg skali:")) + boldRight,
          BookValue::YearTax);
    lines << QStringLiteral(u"- Obliczenie zaliczki do zapłaty");
    whole(QStringLiteral(u"Odliczenia od podatku za ") + month + QLatin1Char(':') + right,
          BookValue::TaxDeductions);
    row(QStringLiteral(u"Składka zdrowotna do odliczenia:"), TZusMonthField::zmZdrowotnaOdl);
    row(QStringLiteral(u"- zapłacona składka zdrowotna:"), TZusMonthField::zmKonto52);
    lines << QStringLiteral(u"Narastająco w ciągu roku:|");
    row(QStringLiteral(u"Odliczenia od podatku:"), BookValue::YearTaxDeductions);
    row(QStringLiteral(u"Składka zdrowotna do odliczenia:"), BookValue::YearHealthDeduction);
    lines << QStringLiteral(u"- Obliczenie zaliczki do zapłaty");
    row(QStringLiteral(u"Podatek należny do zapłaty:"), BookValue::YearTaxDue);
    row(QStringLiteral(u"Suma zaliczek zapłaconych od początku roku:"), BookValue::AdvancesPaid);
    whole(QStringLiteral(u"<b>Zaliczka należna za ") + month + QLatin1Char(':') + boldRight,
          BookValue::AdvanceDue);
    whole(QStringLiteral(u"<b>Do zapłaty za ") + month + QLatin1Char(':') + boldRight, BookValue::ToPay);
    lines << QStringLiteral("</table>");
    return lines.join(QStringLiteral("\r\n"));
}

void TMiesiacKsiazka::ShowSettlement()
{
    GetOrCreateCurrentUser();
    Services().PrintMarkup(this, QStringLiteral("Rozliczenie PIT"), SettlementMarkup());
}

// ---------------------------------------------------------------------------
// TKsiazka

VQX_DEFINE_CLASS(TKsiazka, tVqxBigItem)

TKsiazka::TKsiazka() : TMonthRegister(this) {}
TKsiazka::~TKsiazka() = default;

void TKsiazka::LoadFromStream(tVqxStream &stream)
{
    tVqxBigItem::LoadFromStream(stream);
    ReadReserved(Rezerwa, stream);
    for (TVqxSubList *list : {&Miesiace, &Lista1, &Lista2, &Lista3, &Lista4, &Lista5, &Lista6})
        list->LoadBody(stream);
}

void TKsiazka::SaveToStream(tVqxStream &stream) const
{
    tVqxBigItem::SaveToStream(stream);
    WriteReserved(Rezerwa, stream);
    for (const TVqxSubList *list : {&Miesiace, &Lista1, &Lista2, &Lista3, &Lista4, &Lista5, &Lista6})
        (*list)->SaveToStream(stream);
}

TMiesiacKsiazka *TKsiazka::GetMonth(TDateTime date, bool mustExist, bool create)
{
    if (TMiesiacKsiazka *found = FindMonth(mustExist, date))
        return found;
    const int year = YearOf(date), month = MonthOf(date);
    if (!create || year == 0)
        return nullptr;
    auto created = std::make_unique<TMiesiacKsiazka>();
    // The tax method is the year's choice: a new month takes it from the
    // nearest month of its year before it, else after it, so that a month
    // made by the computation is taxed as the months around it.
    const TMiesiacKsiazka *before = nullptr, *after = nullptr;
    for (qsizetype i = 0; i < MonthCount(); ++i) {
        const TMiesiacKsiazka *m = MonthAt(i);
        if (!m || m->Year() != year)
            continue;
        if (m->Month() < month && (!before || m->Month() > before->Month()))
            before = m;
        if (m->Month() > month && (!after || m->Month() < after->Month()))
            after = m;
    }
    if (const TMiesiacKsiazka *neighbour = before ? before : after)
        created->SetLinearTax(neighbour->LinearTax());
    return AddMonthFrom(std::move(created), date);
}

void TKsiazka::RecalcColumnTotals(TMiesiacKsiazka *month)
{
    if (!month)
        return;
    const TDateTime start = month->MonthStart();
    const int year = YearOf(start);
    TMiesiacKsiazka *previous = nullptr;
    for (int m = 1; m <= MonthOf(start); ++m) {
        TMiesiacKsiazka *current = GetMonth(EncodeDate(year, m, 1), false, true);
        if (!current)
            break;
        UiHooks().SetProgressText(QStringLiteral("Przeliczam miesiace... ") + current->GetKrotkaNazwa());
        current->PreviousMonthRef = previous;
        AddMonthColumnTotals(*current, previous);
        previous = current;
    }
    UiHooks().ClearProgress();
}

void TKsiazka::ComputeMonth(TMiesiacKsiazka *month)
{
    if (!month || month->Closed())
        return;
    // Every month continues the year-to-date figures of the month before it,
    // so the months of the year are computed in order from January: a month
    // never opened is made and passes the figures on as an empty month, a
    // closed month hands on what it was closed with. A month's figures then
    // depend on the entries alone, never on which months were opened or
    // computed before.
    const TDateTime start = month->MonthStart();
    const int year = YearOf(start);
    TMiesiacKsiazka *previous = nullptr;
    for (int m = 1; m <= MonthOf(start); ++m) {
        TMiesiacKsiazka *current = m == MonthOf(start) ? month : GetMonth(EncodeDate(year, m, 1), false, true);
        if (!current)
            break;
        UiHooks().SetProgressText(QStringLiteral("Przeliczam miesiace... ") + current->GetKrotkaNazwa());
        current->PreviousMonthRef = previous;
        if (!current->Closed()) {
            const TColumnSums own = MonthColumnSums(*current);
            ComputeMonthFigures(*current, previous, own);
            current->RenumberEntries();
            SetColumnTotals(*current, previous, own);
        }
        previous = current;
    }
    UiHooks().ClearProgress();
}

// ---------------------------------------------------------------------------
// The list

TKsiazka &GetKsiazka()
{
    return FirstRegisterItem<TKsiazka>(bookList().get(), u"książka przychodów i rozchodów",
                                       QStringLiteral(u"Plik książki przychodów i rozchodów nie zawiera książki: "));
}

tVqxList *KsiazkaList() { return bookList().get(); }

void RegisterKsiazkaClasses()
{
    RegisterStreamClass(TKsiazka::Class, 23161);
    RegisterStreamClass(TMiesiacKsiazka::Class, 23162);
    RegisterStreamClass(TWpisKsiazki::Class, 23174);
}

void StartKsiazkaList()
{
    RegisterKsiazkaClasses();
    if (!bookList())
        bookList() = tVqxList::CreateForKind(51);
    // The entries of sales and purchases keep their documents' keys, also of
    // documents deleted since: no new document may take one of them. (Other
    // sources name no document: a ZUS record's key is its month.)
    SetDocumentKeyHolder(QStringLiteral(u"książka przychodów i rozchodów"), [] {
        return LargestOverList(bookList().get(), [](TVqxPersistent *object) {
            qint32 largest = 0;
            auto *book = dynamic_cast<TKsiazka *>(object);
            for (qsizetype m = 0; book && m < book->MonthCount(); ++m)
                if (TMiesiacKsiazka *month = book->MonthAt(m))
                    for (qsizetype i = 0; i < month->EntryCount(); ++i)
                        if (const TWpisKsiazki *entry = month->Entry(i);
                            entry && (entry->Source() == zwSprzedaz || entry->Source() == zwZakup))
                            largest = std::max(largest, entry->SourceKey());
            return largest;
        });
    });
}

void FreeKsiazkaList() { bookList().reset(); }
