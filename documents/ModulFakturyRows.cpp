// The invoices module's rows: each row's cells written from its document as
// the grid shows it, the document's totals worked out once and kept by its
// place in the listing, the footer's złoty sums, and the cells many rows
// share (dates, amounts, an empty ID) made once per listing.
#include "documents/ModulFaktury.h"

#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/EmailAddress.h"
#include "core/Money.h"
#include "core/TextMarkup.h"
#include "data/PartyTexts.h"
#include "documents/DocumentListParts.h"
#include "documents/Faktura.h"
#include "app/GridService.h"

#include <QCheckBox>
#include <QStringBuilder>

#include <algorithm>
#include <utility>

namespace {

QString MoneyCell(Money amount) { return kCellRight % MoneyHtmlCell(amount); }

} // namespace

QString TeModulFaktury::DateText(double date)
{
    auto it = m_dateTexts.constFind(date);
    if (it == m_dateTexts.constEnd())
        it = m_dateTexts.insert(date, FormatDateShort(date));
    return it.value();
}

TeModulFaktury::TSharedCell &TeModulFaktury::RightDateShared(double date)
{
    if (date == 0) {
        if (m_unsetDateCell.Text.isNull())
            m_unsetDateCell.Text = kCellRight;
        return m_unsetDateCell;
    }
    auto it = m_rightDateCells.find(date);
    if (it == m_rightDateCells.end())
        it = m_rightDateCells.insert(date, {kCellRight % DateText(date)});
    return it.value();
}

// The due date, red once past (today given: the listing reads the clock once).
static QString DueDateCell(const QString &text, TDateTime date, TDateTime today)
{
    if (date > 0 && DateOnly(date) < today)
        return u"<font color=\"#A61A32\">" % text % u"</font>";
    return text;
}

TeModulFaktury::TSharedCell &TeModulFaktury::DueDateShared(double due)
{
    auto it = m_dueDateCells.find(due);
    if (it == m_dueDateCells.end())
        it = m_dueDateCells.insert(due, {DueDateCell(DateText(due), due, m_today)});
    return it.value();
}

TeModulFaktury::TSharedCell &TeModulFaktury::IssueDatesShared(double issued, double sold)
{
    const QPair<double, double> key(issued, sold);
    auto it = m_issueDateCells.find(key);
    if (it == m_issueDateCells.end())
        it = m_issueDateCells.insert(key, {kCellRight % u"<b>" % DateText(issued) % u"</b><br>" % DateText(sold)});
    return it.value();
}

TeModulFaktury::TSharedCell *TeModulFaktury::TAmountCells::Find(qint64 key)
{
    auto it = Current.find(key);
    if (it != Current.end())
        return &it.value();
    auto older = Previous.find(key);
    return older != Previous.end() ? &older.value() : nullptr;
}

TeModulFaktury::TSharedCell &TeModulFaktury::TAmountCells::Insert(qint64 key, TSharedCell cell)
{
    if (Current.size() >= kGeneration) {
        Previous = std::exchange(Current, {});
        Current.reserve(kGeneration); // never grown within a generation
    }
    return *Current.insert(key, std::move(cell));
}

void TeModulFaktury::TAmountCells::Clear()
{
    Current.clear();
    Previous.clear();
}

TeModulFaktury::TSharedCell &TeModulFaktury::MoneyShared(Money amount)
{
    if (TSharedCell *known = m_moneyCells.Find(amount.Units()))
        return *known;
    return m_moneyCells.Insert(amount.Units(), {MoneyCell(amount)});
}

TeModulFaktury::TSharedCell &TeModulFaktury::RemainingShared(Money amount)
{
    if (TSharedCell *known = m_remainingCells.Find(amount.Units()))
        return *known;
    return m_remainingCells.Insert(amount.Units(), {kCellRight % u"<b>" % MoneyHtmlCell(amount)});
}

static QString IdCell(const QString &id, const QString &email)
{
    return u"<b>" % EscapeMarkup(id) % u"</b><br>" % MailtoLink(email, false);
}

QString TeModulFaktury::IdCellOf(const QString &id, const QString &email)
{
    // Most contractors have neither: that cell is one text for all of them.
    if (!id.isEmpty() || !email.isEmpty())
        return IdCell(id, email);
    if (m_emptyIdCell.Text.isNull())
        m_emptyIdCell.Text = IdCell(QString(), QString());
    return m_emptyIdCell.Text;
}

void TeModulFaktury::ForgetSharedCells()
{
    m_dateTexts.clear();
    m_unsetDateCell = {};
    m_rightDateCells.clear();
    m_dueDateCells.clear();
    m_issueDateCells.clear();
    m_moneyCells.Clear();
    m_remainingCells.Clear();
    m_emptyIdCell = {};
    std::fill_n(&m_moneyLengths[0][0][0], sizeof m_moneyLengths / sizeof(int), 0);
    m_mailLinkLength = -1;
}

void TeModulFaktury::WriteLeadingCells(const TCustomFaktura &d, TRowWriter &row)
{
    // Each cell is put together in one allocation (QStringBuilder's %).
    row.SetCell(1, NumberKindCell(d));
    row.SetCell(2, d.Paid() ? QStringLiteral("OK") : QString());
    const TDane &k = d.DaneKontrahenta;
    row.SetCell(3, IdCellOf(k.ID, k.Email));
    QString party = u"<b>" % EscapeMarkup(DaneDisplayName(k)) % u"</b><br>" % EscapeMarkup(DaneAddressLine(k));
    if (!k.NIP.isEmpty()) {
        const QString nip = EscapeMarkup(k.NIP);
        party += u"<br>NIP: <a href=\"N:" % nip % u"\">" % nip % u"</a>";
    }
    row.SetCell(4, party);
    row.SetCell(5, IssueDatesCell(d.IssueDate(), d.SaleDate()));
}

void TeModulFaktury::WriteAmountCells(const TCustomFaktura &d, const TRowTotals &t, bool lines, TRowWriter &row)
{
    if (d.LacksExchangeRate()) {
        // No rate: the amounts are the currency's, and so they are named.
        const int currency = d.CurrencyIndex();
        row.SetCell(6, kCellRight % MoneyToTextIn(currency, t.Net));
        row.SetCell(7, kCellRight % MoneyToTextIn(currency, t.Vat));
        row.SetCell(8, kCellRight % MoneyToTextIn(currency, t.Gross));
    } else {
        row.SetCell(6, MoneyCellOf(t.Net));
        row.SetCell(7, MoneyCellOf(t.Vat));
        row.SetCell(8, MoneyCellOf(t.Gross));
    }
    row.SetCell(9, t.Remaining == Money() ? QString() : RemainingCellOf(t.Remaining));
    row.SetCell(10, t.Remaining > Money() ? DueDateCellOf(d.DueDate()) : QString());
    row.SetCell(11, RightDateCell(d.OrderDate()));
    row.SetCell(12, RightDateCell(d.DispatchDate()));
    // The lines column is shown only when asked for: not made otherwise.
    row.SetCell(13, lines ? d.GetLinesHtml() : QString());
}

void TeModulFaktury::AddToSums(const TCustomFaktura &d, const TRowTotals &t, TGridSums &sums)
{
    // The footer sums złoty: a currency document without a rate has none.
    if (d.LacksExchangeRate())
        return;
    sums[6] += t.Net;
    sums[8] += t.Gross;
    sums[9] += t.Remaining;
}

void TeModulFaktury::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    TCustomFaktura *d = AsFaktura(object);
    if (!d)
        return;
    WriteLeadingCells(*d, row);
    TRowTotals t;
    d->GetTotals(t.Net, t.Vat, t.Gross);
    // Without a rate the złoty paid cannot be set against the currency's gross.
    t.Remaining = d->LacksExchangeRate() ? Money() : RoundMoney(t.Gross) - d->GetPaidAmount();
    t.Failed = false;
    WriteAmountCells(*d, t, cbListaTowarow->isChecked(), row);
    AddToSums(*d, t, sums);
}

bool TeModulFaktury::LazyRows(TGridLazyRows &rows)
{
    // A new listing: its totals and shared texts are made anew.
    ForgetSharedCells();
    ++m_listings;
    // The totals kept are of an earlier listing (TotalsOf tells them apart):
    // only the room is made, not 100,000 of them written again in one event.
    m_rowTotals.resize(size_t(m_items.size()));
    // What was kept stays by its place: a listing made again of the same
    // documents finds each where it was.
    m_keptCells.resize(size_t(m_items.size()));
    m_linesShown = cbListaTowarow->isChecked();
    // A listing made in steps sums its rows in its steps (StageListing).
    if (!m_staged.Active())
        rows.Sum = [this](tVqxObject *object, int item, TGridSums &sums) { SumRow(object, item, sums); };
    RowSources(rows);
    rows.Source.Alive = [this] { return ShownListingAlive(); };
    return true;
}

void TeModulFaktury::RowSources(TGridLazyRows &rows)
{
    rows.Source.Write = [this](tVqxObject *object, int item, TRowWriter &row) { WriteRow(object, item, row); };
    rows.Source.SortText = [this](tVqxObject *object, int item, int col, QString &text) {
        return SortText(object, item, col, text);
    };
    rows.Source.LineLength = [this](tVqxObject *object, int item, int col) { return LineLength(object, item, col); };
    rows.Source.LineLengths = [this](int col, std::vector<int> &lengthByItem) {
        return ColumnLineLengths(col, lengthByItem);
    };
    rows.Source.SortRanks = [this](int col, std::vector<int> &rankByItem, int &ranks) {
        return SortRanks(col, rankByItem, ranks);
    };
}

const TeModulFaktury::TRowTotals *TeModulFaktury::TotalsOf(int item) const
{
    if (item < 0 || size_t(item) >= m_rowTotals.size())
        return nullptr;
    static const TRowTotals notWorkedOut;
    const TRowTotals &kept = m_rowTotals[size_t(item)];
    return kept.Listing == m_listings ? &kept : &notWorkedOut;
}

void TeModulFaktury::SumRow(tVqxObject *object, int item, TGridSums &sums)
{
    TCustomFaktura *d = AsFaktura(object);
    if (!d || item < 0 || size_t(item) >= m_rowTotals.size())
        return;
    // The documents are summed in the listing's order: the next ones are
    // fetched meanwhile, each a stage nearer (a listing of 100,000 waits on
    // memory more than it computes).
    const auto ahead = [this, item](int distance) -> const TCustomFaktura * {
        const qsizetype at = qsizetype(item) + distance;
        return at < m_items.size() ? AsFaktura(m_items.at(at).Object) : nullptr;
    };
    // Three documents between stages: measured faster at 100,000 than two
    // or four.
    if (item + 15 < m_items.size())
        __builtin_prefetch(m_items.at(item + 15).Object); // its class is read at the first stage
    for (const auto &[distance, stage] : {std::pair{12, 0}, std::pair{9, 1}, std::pair{6, 2}, std::pair{3, 3}})
        if (const TCustomFaktura *next = ahead(distance))
            next->PrefetchTotals(stage);
    // A document that raises stays out of the sums, as its row's amounts.
    AddToSums(*d, WorkOutTotals(*d, item), sums);
    // What column sizing counts of the document, while it is at hand: read
    // later, after the whole listing, each document is fetched again.
    try {
        CellsOf(object, item);
    } catch (...) {
        // Counted again when sizing asks (and raises there as it does here).
    }
}

const TeModulFaktury::TRowTotals &TeModulFaktury::WorkOutTotals(const TCustomFaktura &d, int item)
{
    TRowTotals &kept = m_rowTotals[size_t(item)];
    TRowTotals t;
    Money paid;
    d.ListedTotals(t.Net, t.Vat, t.Gross, paid);
    t.Remaining = d.LacksExchangeRate() ? Money() : RoundMoney(t.Gross) - paid;
    t.Failed = false;
    t.Listing = m_listings;
    kept = t;
    return kept;
}

void TeModulFaktury::WriteRow(tVqxObject *object, int item, TRowWriter &row)
{
    TCustomFaktura *d = AsFaktura(object);
    if (!d)
        return;
    WriteLeadingCells(*d, row);
    const TRowTotals *t = TotalsOf(item);
    // A row of a listing made in steps shown before a step summed it.
    if (t && t->Failed && m_staged.Active() && item >= m_staged.Summed()) {
        try {
            t = &WorkOutTotals(*d, item);
        } catch (...) {
        }
    }
    // A document whose totals could not be worked out keeps the cells it
    // got before them, as when every row was written at once.
    if (!t || t->Failed)
        return;
    WriteAmountCells(*d, *t, m_linesShown, row);
}
