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

void AddMc(TMiesiacVAT &m, int n, Money amount) { m.SetMc(n, m.Mc(n) + amount); }

Money NotBelowZero(Money amount) { return amount > Money() ? amount : Money(); }

// The totals shared by the month and the quarter, from the sums already in
// the record.
void SettleTotals(TMiesiacVAT &m)
{
    m.SetMc(16, RoundToWholeZloty(m.Mc(5) + m.Mc(13) + m.Mc(39) + m.Mc(42) + m.Mc(44) + m.Mc(49) + m.Mc(50)));
    m.SetMc(38, RoundToWholeZloty(m.Mc(2) + m.Mc(32) + m.Mc(34) + m.Mc(36) + m.Mc(12) - m.Mc(37)));
    const auto &net = m.NettoKategorii;
    // "tax free", "12%" and "inne" have no field of the base.
    m.SetMc(23, m.Mc(24) + net[kvZwolniony] + net[kvStawka0] + net[kvStawka3] + net[kvStawka7] + net[kvStawka22] +
                    net[kvWewnatrzwspolnotowa] + net[kvEksport] + m.Mc(31) + m.Mc(33) + m.Mc(35));
    m.SetMc(9, m.Mc(38) - m.Mc(16));
    m.SetMc(17, NotBelowZero(m.Mc(38) - m.Mc(16)));
    m.SetMc(18, Money());
    m.SetMc(21, Money());
    m.SetMc(19, Money());
    m.SetMc(8, NotBelowZero(m.Mc(17) - (m.Mc(18) + m.Mc(19))));
    m.SetMc(20, NotBelowZero(m.Mc(16) - m.Mc(38)));
    m.SetMc(22, m.Mc(20) + m.Mc(21));
    m.SetMc(6, m.Mc(22) - m.Mc(7));
}

// The month's settlement with the excess carried into it.
void SettleMonth(TMiesiacVAT &m, Money carriedIn)
{
    TQuietMonth quiet(m);
    m.SetMc(5, carriedIn);
    for (int n : {1, 2, 3, 4, 6, 8, 9, 41, 42, 43, 44})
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
    m.SetMc(1, salesNet);
    m.SetMc(2, salesVat);
    m.SetMc(3, RoundToWholeZloty(purchasesNet));
    m.SetMc(4, RoundToWholeZloty(purchasesVat));
    m.SetMc(41, RoundToWholeZloty(fixedNet));
    m.SetMc(42, RoundToWholeZloty(fixedVat));
    m.SetMc(43, RoundToWholeZloty(otherNet));
    m.SetMc(44, RoundToWholeZloty(otherVat));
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
        carry = m.Mc(6);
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
    static const int summed[] = {7,  10, 25, 8,  1,  2,  3,  4,  41, 42, 43, 44, 13, 39, 12, 49,
                                 50, 31, 32, 33, 34, 35, 36, 37, 24, 18, 21, 19};
    TQuietMonth quiet(quarter);
    for (int n : summed)
        quarter.SetMc(n, Money());
    quarter.NettoKategorii.fill(Money());
    quarter.VatKategorii.fill(Money());
    quarter.SetMc(5, first.Mc(5));
    quarter.SetMc(6, third.Mc(6));
    for (const TMiesiacVAT *m : {&first, &second, &third}) {
        for (int n : summed)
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
    QStringList lines;
    const auto vat = [&](const QString &label, int n) {
        lines << label + QStringLiteral("|<right>") + MoneyToText(month.Mc(n));
    };
    const auto total = [&](const QString &label, int n) {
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
    both(QStringLiteral(u"Zakupy środków trwałych:"), right, month.Mc(42), month.Mc(41));
    both(QStringLiteral(u"Zakupy towarów pozostałych:"), right, month.Mc(44), month.Mc(43));
    both(QStringLiteral(u"Razem zakupy:"), boldRight, month.Mc(4), month.Mc(3));
    total(QStringLiteral(u"Razem podatek naliczony:"), 16);
    lines << QStringLiteral(u"- w tym:|");
    vat(QStringLiteral(u"- z przeniesienia:"), 5);
    vat(QStringLiteral(u"- z rachunków:"), 13);
    vat(QStringLiteral(u"- spis z natury:"), 39);
    vat(QStringLiteral(u"- zakup środków trwałych:"), 42);
    vat(QStringLiteral(u"- zakup towarów pozostałych:"), 44);
    vat(QStringLiteral(u"- korekta - środki trwałe:"), 49);
    vat(QStringLiteral(u"- korekta - towary:"), 50);
    lines << QStringLiteral("|");
    for (int k = 0; k < KategorieVATCount; ++k) {
        const Money tax = month.VatKategorii[size_t(k)], net = month.NettoKategorii[size_t(k)];
        if (tax != Money() || net != Money())
            both(QStringLiteral(u"Sprzedaż w stawce ") + EscapeMarkup(KategoriaVATName(k)) + u':', right, tax, net);
    }
    both(QStringLiteral(u"Razem sprzedaż:"), boldRight, month.Mc(2), month.Mc(1));
    total(QStringLiteral(u"Razem podatek należny:"), 38);
    lines << QStringLiteral(u"- w tym:|");
    vat(QStringLiteral(u"- VAT ze sprzedaży:"), 2);
    vat(QStringLiteral(u"- nabycie wewnątrzwspólnotowe:"), 32);
    vat(QStringLiteral(u"- import usług:"), 34);
    vat(QStringLiteral(u"- dostawa towarów:"), 36);
    vat(QStringLiteral(u"- spis z natury:"), 12);
    vat(QStringLiteral(u"- ze środków transportu:"), 37);
    lines << QStringLiteral("|");
    total(QStringLiteral(u"Bilans miesiąca:"), 9);
    vat(QStringLiteral(u"Do odliczenia z kas rejestrujących:"), 18);
    vat(QStringLiteral(u"Do zwrotu z kas rejestrujących:"), 21);
    vat(QStringLiteral(u"Zaniechanie poboru:"), 19);
    vat(QStringLiteral(u"Nadwyżka podatku należnego:"), 17);
    total(QStringLiteral(u"Do zapłaty:"), 8);
    vat(QStringLiteral(u"Nadwyżka podatku naliczonego:"), 20);
    vat(QStringLiteral(u"Razem nadwyżka podatku naliczonego:"), 22);
    total(QStringLiteral(u"Do zwrotu:"), 7);
    total(QStringLiteral(u"Do przeniesienia:"), 6);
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
