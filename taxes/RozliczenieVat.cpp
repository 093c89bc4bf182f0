#include "taxes/RozliczenieVat.h"

#include "core/Money.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "data/Services.h"
#include "taxes/RejestrVat.h"
#include "core/TaxScale.h"

#include <QStringList>

#include <array>
#include <map>
#include <memory>

namespace {

using VatAmount = TVatMonthAmount;

// Keeps the month's value changes quiet while it is computed: the figures
// are stored with the month's next real change.
class TQuietMonth {
public:
    explicit TQuietMonth(TMiesiacVAT &month) : m_month(month), m_saved(month.SuppressChanged)
    {
        month.SuppressChanged = 1;
    }
    ~TQuietMonth() { m_month.SuppressChanged = m_saved; }
    TQuietMonth(const TQuietMonth &) = delete;
    TQuietMonth &operator=(const TQuietMonth &) = delete;

private:
    TMiesiacVAT &m_month;
    quint8 m_saved;
};

void AddMc(TMiesiacVAT &m, VatAmount::Slot n, Money amount) { m.SetMc(n, m.Mc(n) + amount); }

Money NotBelowZero(Money amount) { return amount > Money() ? amount : Money(); }

// The totals shared by the month and the quarter, from the sums already in
// the record.
void SettleTotals(TMiesiacVAT &m)
{
    using A = TVatMonthAmount;
    m.SetMc(A::InputVatTotal,
            RoundToWholeZloty(m.Mc(A::CarriedIn) + m.Mc(A::BillsInputVat) + m.Mc(A::StocktakingInputVat) +
                              m.Mc(A::FixedAssetsVat) + m.Mc(A::OtherPurchasesVat) + m.Mc(A::FixedAssetsCorrection) +
                              m.Mc(A::OtherPurchasesCorrection)));
    m.SetMc(A::OutputVatTotal,
            RoundToWholeZloty(m.Mc(A::SalesVat) + m.Mc(A::EuAcquisitionVat) + m.Mc(A::ServicesImportVat) +
                              m.Mc(A::EuSupplyVat) + m.Mc(A::StocktakingOutputVat) - m.Mc(A::NewTransportVat)));
    const auto &net = m.NettoKategorii;
    // "tax free", "12%" and "inne" have no field of the base.
    m.SetMc(A::DeclarationNetBase, m.Mc(A::SupplyAbroadNet) + net[kvZwolniony] + net[kvStawka0] + net[kvStawka3] +
                                       net[kvStawka7] + net[kvStawka22] + net[kvWewnatrzwspolnotowa] + net[kvEksport] +
                                       m.Mc(A::EuAcquisitionNet) + m.Mc(A::ServicesImportNet) + m.Mc(A::EuSupplyNet));
    m.SetMc(A::Balance, m.Mc(A::OutputVatTotal) - m.Mc(A::InputVatTotal));
    m.SetMc(A::OutputVatExcess, NotBelowZero(m.Mc(A::OutputVatTotal) - m.Mc(A::InputVatTotal)));
    m.SetMc(A::CashRegisterDeduction, Money());
    m.SetMc(A::CashRegisterRefund, Money());
    m.SetMc(A::CollectionWaived, Money());
    m.SetMc(A::ToPay,
            NotBelowZero(m.Mc(A::OutputVatExcess) - (m.Mc(A::CashRegisterDeduction) + m.Mc(A::CollectionWaived))));
    m.SetMc(A::InputVatExcess, NotBelowZero(m.Mc(A::InputVatTotal) - m.Mc(A::OutputVatTotal)));
    m.SetMc(A::InputVatExcessTotal, m.Mc(A::InputVatExcess) + m.Mc(A::CashRegisterRefund));
    m.SetMc(A::CarriedOut, m.Mc(A::InputVatExcessTotal) - m.Mc(A::Refund));
}

// The exact amounts of a settlement period's entries (struck-out ones left
// out), before any rounding: a month's, or the three of a quarter's.
struct TVatPeriodSums {
    std::array<Money, KategorieVATCount> Net{}, Vat{};
    Money PurchasesNet, PurchasesVat, FixedNet, FixedVat, OtherNet, OtherVat;

    void AddEntriesOf(const TMiesiacVAT &m)
    {
        const qsizetype count = m.EntryCount();
        for (qsizetype i = 0; i < count; ++i) {
            const TWpisVAT *entry = m.Entry(i);
            if (!entry || entry->StruckOut())
                continue;
            if (entry->IsSprzedaz()) {
                const auto k = size_t(entry->GetCategory());
                Net[k] += entry->Net();
                Vat[k] += entry->Vat();
            } else if (entry->IsZakup()) {
                PurchasesNet += entry->Net();
                PurchasesVat += entry->Vat();
                (entry->FixedAsset() ? FixedNet : OtherNet) += entry->Net();
                (entry->FixedAsset() ? FixedVat : OtherVat) += entry->Vat();
            }
        }
    }

    // The period's sums in whole złoty into its record, each rounded once:
    // each category before it is summed, the purchases as they are.
    void PutRounded(TMiesiacVAT &m) const
    {
        Money salesNet, salesVat;
        for (size_t k = 0; k < size_t(KategorieVATCount); ++k) {
            m.NettoKategorii[k] = RoundToWholeZloty(Net[k]);
            m.VatKategorii[k] = RoundToWholeZloty(Vat[k]);
            salesNet += m.NettoKategorii[k];
            salesVat += m.VatKategorii[k];
        }
        m.SetMc(VatAmount::SalesNet, salesNet);
        m.SetMc(VatAmount::SalesVat, salesVat);
        m.SetMc(VatAmount::PurchasesNet, RoundToWholeZloty(PurchasesNet));
        m.SetMc(VatAmount::PurchasesVat, RoundToWholeZloty(PurchasesVat));
        m.SetMc(VatAmount::FixedAssetsNet, RoundToWholeZloty(FixedNet));
        m.SetMc(VatAmount::FixedAssetsVat, RoundToWholeZloty(FixedVat));
        m.SetMc(VatAmount::OtherPurchasesNet, RoundToWholeZloty(OtherNet));
        m.SetMc(VatAmount::OtherPurchasesVat, RoundToWholeZloty(OtherVat));
    }
};

// The month's settlement with the excess carried into it.
void SettleMonth(TMiesiacVAT &m, Money carriedIn)
{
    TQuietMonth quiet(m);
    m.SetMc(VatAmount::CarriedIn, carriedIn);
    for (VatAmount::Slot n : {VatAmount::CarriedOut, VatAmount::ToPay, VatAmount::Balance})
        m.SetMc(n, Money());
    TVatPeriodSums sums;
    sums.AddEntriesOf(m);
    sums.PutRounded(m);
    SettleTotals(m);
}

// The excess carried into the month: the month before it carries it on, a
// closed month as it was closed, an open one as settled now, a month never
// opened as an empty month; the earlier open months are settled on the way,
// in calendar order from the latest closed month (else from the register's
// first month).
Money CarriedInto(const TMiesiacVAT &month)
{
    const TRejestrVAT *rejestr = month.Rejestr();
    if (!rejestr)
        return Money();
    const TDateTime first = FirstDayOfMonth(month.MonthStart());
    // The earlier months by their first day (the first of a date wins, as in
    // FindMonth).
    std::map<TDateTime, TMiesiacVAT *> earlier;
    for (qsizetype i = 0; i < rejestr->MonthCount(); ++i)
        if (TMiesiacVAT *m = rejestr->MonthAt(i)) {
            const TDateTime day = FirstDayOfMonth(m->MonthStart());
            if (day < first)
                earlier.emplace(day, m);
        }
    if (earlier.empty())
        return Money();
    auto from = earlier.begin();
    for (auto it = earlier.begin(); it != earlier.end(); ++it)
        if (it->second->Closed())
            from = it;
    Money carry;
    std::unique_ptr<TMiesiacVAT> empty; // a month never opened: no entries, no amounts typed
    for (TDateTime day = from->first; day < first; day = AddMonths(1, day)) {
        const auto found = earlier.find(day);
        if (found == earlier.end() && !empty)
            empty = std::make_unique<TMiesiacVAT>();
        TMiesiacVAT &m = found != earlier.end() ? *found->second : *empty;
        if (!m.Closed())
            SettleMonth(m, carry);
        carry = m.Mc(VatAmount::CarriedOut);
    }
    return carry;
}

// The excess carried into the quarter that begins with the month: what the
// quarter before carried on when it was declared as a quarter (each of its
// months marked), else what its last month carried on, the months before
// settled one by one (a closed first month keeps what it was closed with).
Money QuarterCarriedIn(const TMiesiacVAT &first)
{
    if (const TRejestrVAT *rejestr = first.Rejestr()) {
        TMiesiacVAT *a = nullptr, *b = nullptr, *c = nullptr;
        rejestr->GetQuarterMonths(false, AddMonths(-3, FirstDayOfMonth(first.MonthStart())), a, b, c);
        if (a && b && c && a->DeclaredQuarterly() && b->DeclaredQuarterly() && c->DeclaredQuarterly()) {
            TMiesiacVAT previous;
            SumQuarter(*a, *b, *c, previous);
            return previous.Mc(VatAmount::CarriedOut);
        }
    }
    return first.Closed() ? first.Mc(VatAmount::CarriedIn) : CarriedInto(first);
}

} // namespace

void RecalcMonth(TMiesiacVAT *month)
{
    if (!month || month->Closed())
        return;
    SettleMonth(*month, CarriedInto(*month));
}

void SumQuarter(const TMiesiacVAT &first, const TMiesiacVAT &second, const TMiesiacVAT &third,
                TMiesiacVAT &quarter)
{
    using A = TVatMonthAmount;
    // The amounts typed in the months, which the quarter adds up as typed.
    static constexpr A::Slot typed[] = {
        A::Refund, A::Refund180Days, A::Refund60Days, A::BillsInputVat, A::StocktakingInputVat,
        A::StocktakingOutputVat, A::FixedAssetsCorrection, A::OtherPurchasesCorrection, A::EuAcquisitionNet,
        A::EuAcquisitionVat, A::ServicesImportNet, A::ServicesImportVat, A::EuSupplyNet, A::EuSupplyVat,
        A::NewTransportVat, A::SupplyAbroadNet};
    TQuietMonth quiet(quarter);
    for (A::Slot n : typed)
        quarter.SetMc(n, Money());
    // One settlement period: the entries' exact amounts of the three months
    // are summed and rounded once, never the months' own whole złoty added.
    TVatPeriodSums sums;
    for (const TMiesiacVAT *m : {&first, &second, &third}) {
        for (A::Slot n : typed)
            AddMc(quarter, n, m->Mc(n));
        sums.AddEntriesOf(*m);
    }
    sums.PutRounded(quarter);
    quarter.SetMc(A::CarriedIn, QuarterCarriedIn(first));
    SettleTotals(quarter);
}

bool SumQuarterOf(TDateTime date, TMiesiacVAT &quarter)
{
    TMiesiacVAT *first = nullptr, *second = nullptr, *third = nullptr;
    GetRejestrVAT().GetQuarterMonths(true, date, first, second, third);
    if ((!first->Closed() || !second->Closed() || !third->Closed()) &&
        !UiHooks().MessageDialog(QStringLiteral(u"Nie wszystkie miesiące kwartału są zamknięte! Czy kontynuować?")))
        return false;
    quarter.SetMonthStart(first->MonthStart());
    SumQuarter(*first, *second, *third, quarter);
    return true;
}

void MarkDeclaredQuarterly(TDateTime date)
{
    TMiesiacVAT *first = nullptr, *second = nullptr, *third = nullptr;
    GetRejestrVAT().GetQuarterMonths(false, date, first, second, third);
    for (TMiesiacVAT *m : {first, second, third})
        if (m && !m->DeclaredQuarterly())
            m->SetDeclaredQuarterly(true);
}

QString SettlementMarkup(const TMiesiacVAT &month)
{
    using A = TVatMonthAmount;
    QStringList lines;
    const auto vat = [&](const QString &label, A::Slot n) {
        lines << label + QStringLiteral("|<right>") + MoneyToText(month.Mc(n));
    };
    const auto total = [&](const QString &label, A::Slot n) {
        lines << label + QStringLiteral("|<right><b>") + MoneyToText(month.Mc(n));
    };
    const auto both = [&](const QString &label, const QString &cell, Money tax, Money net) {
        lines << label + cell + MoneyToText(tax) + cell + MoneyToText(net);
    };
    const QString right = QStringLiteral("|<right>");
    const QString boldRight = QStringLiteral("|<right><b>");

    const tVqxItem *user = GetCurrentUser();
    lines << (user ? DaneAddressBlockHtml(user->Dane) : QString()) << QString();
    lines << QStringLiteral(u"<titlefont>VAT - Rozliczenie miesiąca ") + EscapeMarkup(month.GetKrotkaNazwa()) +
                 QStringLiteral("</font><hr>");
    if (!month.Closed())
        lines << QStringLiteral(u"Uwaga: miesiąc jeszcze nie jest zamknięty");
    lines << QStringLiteral("<table autosizecol=0 singleline=true header=false frame=false colspacing=20 rowspacing=0>");
    lines << QStringLiteral(u"treść|<right>kwota VAT|<right>netto (podstawa opodatkowania)");
    both(QStringLiteral(u"Zakupy środków trwałych:"), right, month.Mc(A::FixedAssetsVat), month.Mc(A::FixedAssetsNet));
    both(QStringLiteral(u"Zakupy towarów pozostałych:"), right, month.Mc(A::OtherPurchasesVat),
         month.Mc(A::OtherPurchasesNet));
    both(QStringLiteral(u"Razem zakupy:"), boldRight, month.Mc(A::PurchasesVat), month.Mc(A::PurchasesNet));
    total(QStringLiteral(u"Razem podatek naliczony:"), A::InputVatTotal);
    lines << QStringLiteral(u"- w tym:|");
    vat(QStringLiteral(u"- z przeniesienia:"), A::CarriedIn);
    vat(QStringLiteral(u"- z rachunków:"), A::BillsInputVat);
    vat(QStringLiteral(u"- spis z natury:"), A::StocktakingInputVat);
    vat(QStringLiteral(u"- zakup środków trwałych:"), A::FixedAssetsVat);
    vat(QStringLiteral(u"- zakup towarów pozostałych:"), A::OtherPurchasesVat);
    vat(QStringLiteral(u"- korekta - środki trwałe:"), A::FixedAssetsCorrection);
    vat(QStringLiteral(u"- korekta - towary:"), A::OtherPurchasesCorrection);
    lines << QStringLiteral("|");
    for (int k = 0; k < KategorieVATCount; ++k) {
        const Money tax = month.VatKategorii[size_t(k)], net = month.NettoKategorii[size_t(k)];
        if (tax != Money() || net != Money())
            both(QStringLiteral(u"Sprzedaż w stawce ") + EscapeMarkup(KategoriaVATName(k)) + u':', right, tax, net);
    }
    both(QStringLiteral(u"Razem sprzedaż:"), boldRight, month.Mc(A::SalesVat), month.Mc(A::SalesNet));
    total(QStringLiteral(u"Razem podatek należny:"), A::OutputVatTotal);
    lines << QStringLiteral(u"- w tym:|");
    vat(QStringLiteral(u"- VAT ze sprzedaży:"), A::SalesVat);
    vat(QStringLiteral(u"- nabycie wewnątrzwspólnotowe:"), A::EuAcquisitionVat);
    vat(QStringLiteral(u"- import usług:"), A::ServicesImportVat);
    vat(QStringLiteral(u"- dostawa towarów:"), A::EuSupplyVat);
    vat(QStringLiteral(u"- spis z natury:"), A::StocktakingOutputVat);
    vat(QStringLiteral(u"- ze środków transportu:"), A::NewTransportVat);
    lines << QStringLiteral("|");
    total(QStringLiteral(u"Bilans miesiąca:"), A::Balance);
    vat(QStringLiteral(u"Do odliczenia z kas rejestrujących:"), A::CashRegisterDeduction);
    vat(QStringLiteral(u"Do zwrotu z kas rejestrujących:"), A::CashRegisterRefund);
    vat(QStringLiteral(u"Zaniechanie poboru:"), A::CollectionWaived);
    vat(QStringLiteral(u"Nadwyżka podatku należnego:"), A::OutputVatExcess);
    total(QStringLiteral(u"Do zapłaty:"), A::ToPay);
    vat(QStringLiteral(u"Nadwyżka podatku naliczonego:"), A::InputVatExcess);
    vat(QStringLiteral(u"Razem nadwyżka podatku naliczonego:"), A::InputVatExcessTotal);
    total(QStringLiteral(u"Do zwrotu:"), A::Refund);
    total(QStringLiteral(u"Do przeniesienia:"), A::CarriedOut);
    lines << QStringLiteral("</table>");
    return lines.join(QStringLiteral("\r\n"));
}

void PrintSettlement(TMiesiacVAT *month)
{
    if (!month)
        return;
    GetOrCreateCurrentUser();
    Services().PrintMarkup(nullptr, QStringLiteral("Rozliczenie VAT"), SettlementMarkup(*month));
}
