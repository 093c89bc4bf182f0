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

// The month's settlement with the excess carried into it.
void SettleMonth(TMiesiacVAT &m, Money carriedIn)
{
    TQuietMonth quiet(m);
    m.SetMc(VatAmount::CarriedIn, carriedIn);
    for (VatAmount::Slot n : {VatAmount::SalesNet, VatAmount::SalesVat, VatAmount::PurchasesNet,
                              VatAmount::PurchasesVat, VatAmount::CarriedOut, VatAmount::ToPay, VatAmount::Balance,
                              VatAmount::FixedAssetsNet, VatAmount::FixedAssetsVat, VatAmount::OtherPurchasesNet,
                              VatAmount::OtherPurchasesVat})
        m.SetMc(n, Money());
    m.NettoKategorii.fill(Money());
    m.VatKategorii.fill(Money());

    Money purchasesNet, purchasesVat, fixedNet, fixedVat, otherNet, otherVat;
    const qsizetype count = m.EntryCount();
    for (qsizetype i = 0; i < count; ++i) {
        const TWpisVAT *entry = m.Entry(i);
        if (!entry || entry->StruckOut())
            continue;
        if (entry->IsSprzedaz()) {
            const int k = entry->GetCategory();
            m.NettoKategorii[size_t(k)] += entry->Net();
            m.VatKategorii[size_t(k)] += entry->Vat();
        } else if (entry->IsZakup()) {
            purchasesNet += entry->Net();
            purchasesVat += entry->Vat();
            (entry->FixedAsset() ? fixedNet : otherNet) += entry->Net();
            (entry->FixedAsset() ? fixedVat : otherVat) += entry->Vat();
        }
    }
    // Each category is rounded before it is summed.
    Money salesNet, salesVat;
    for (int k = 0; k < KategorieVATCount; ++k) {
        m.NettoKategorii[size_t(k)] = RoundToWholeZloty(m.NettoKategorii[size_t(k)]);
        m.VatKategorii[size_t(k)] = RoundToWholeZloty(m.VatKategorii[size_t(k)]);
        salesNet += m.NettoKategorii[size_t(k)];
        salesVat += m.VatKategorii[size_t(k)];
    }
    m.SetMc(VatAmount::SalesNet, salesNet);
    m.SetMc(VatAmount::SalesVat, salesVat);
    m.SetMc(VatAmount::PurchasesNet, RoundToWholeZloty(purchasesNet));
    m.SetMc(VatAmount::PurchasesVat, RoundToWholeZloty(purchasesVat));
    m.SetMc(VatAmount::FixedAssetsNet, RoundToWholeZloty(fixedNet));
    m.SetMc(VatAmount::FixedAssetsVat, RoundToWholeZloty(fixedVat));
    m.SetMc(VatAmount::OtherPurchasesNet, RoundToWholeZloty(otherNet));
    m.SetMc(VatAmount::OtherPurchasesVat, RoundToWholeZloty(otherVat));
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
    // The amounts the quarter adds up from its three months.
    static constexpr A::Slot summed[] = {
        A::Refund, A::Refund180Days, A::Refund60Days, A::ToPay, A::SalesNet, A::SalesVat, A::PurchasesNet,
        A::PurchasesVat, A::FixedAssetsNet, A::FixedAssetsVat, A::OtherPurchasesNet, A::OtherPurchasesVat,
        A::BillsInputVat, A::StocktakingInputVat, A::StocktakingOutputVat, A::FixedAssetsCorrection,
        A::OtherPurchasesCorrection, A::EuAcquisitionNet, A::EuAcquisitionVat, A::ServicesImportNet,
        A::ServicesImportVat, A::EuSupplyNet, A::EuSupplyVat, A::NewTransportVat, A::SupplyAbroadNet,
        A::CashRegisterDeduction, A::CashRegisterRefund, A::CollectionWaived};
    TQuietMonth quiet(quarter);
    for (A::Slot n : summed)
        quarter.SetMc(n, Money());
    quarter.NettoKategorii.fill(Money());
    quarter.VatKategorii.fill(Money());
    quarter.SetMc(A::CarriedIn, first.Mc(A::CarriedIn));
    quarter.SetMc(A::CarriedOut, third.Mc(A::CarriedOut));
    for (const TMiesiacVAT *m : {&first, &second, &third}) {
        for (A::Slot n : summed)
            AddMc(quarter, n, m->Mc(n));
        for (int k = 0; k < KategorieVATCount; ++k) {
            quarter.NettoKategorii[size_t(k)] += m->NettoKategorii[size_t(k)];
            quarter.VatKategorii[size_t(k)] += m->VatKategorii[size_t(k)];
        }
    }
    SettleTotals(quarter);
}

bool SumQuarterOf(TDateTime date, TMiesiacVAT &quarter)
{
    TMiesiacVAT *first = nullptr, *second = nullptr, *third = nullptr;
    GetRejestrVAT().GetQuarterMonths(true, date, first, second, third);
    if ((!first->Closed() || !second->Closed() || !third->Closed()) &&
        !UiHooks().MessageDialog(QStringLiteral(u"Nie wszystkie miesiące kwartału są zamknięte! Czy kontynuować?")))
        return false;
    // An open month is summed as it stands now, after the months before it.
    for (TMiesiacVAT *m : {first, second, third})
        RecalcMonth(m);
    quarter.SetMonthStart(first->MonthStart());
    SumQuarter(*first, *second, *third, quarter);
    return true;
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
