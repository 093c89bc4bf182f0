/*
 * Keeps a text grid as one vector of rows, split into fixed rows, a body and footers, and serves
 * it to Qt's views as a table model. Rows may be queued with an object and an item number, and
 * their texts are made by callbacks when a cell is first read. Sorting reduces a body column to
 * integer ranks and then moves the rows by a counting sort. Changes to the grid's shape and texts
 * signal the views at once, except between BeginUpdate and EndUpdate, where one model reset covers
 * them.
 */
#include "ui/VqxGridModel.h"

#include "platform/MemoryPolicy.h"

#include "core/Cp1250.h"
#include "core/GridTextCompare.h"
#include "ui/Cp1250Input.h"
#include "ui/ReleaseLater.h"

#include <QHash>

#include <algorithm>
#include <iterator>
#include <numeric>

TVqxGridModel::TVqxGridModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

// A closed form's grid of 100,000 rows is freed while its successor shows.
TVqxGridModel::~TVqxGridModel() { ReleaseRows(); }

// Tells the views nothing: a caller with views attached wraps it in a reset, as HandOffRows does.
// Only the rows go; columns, region sizes and callbacks stay set.
void TVqxGridModel::ReleaseRows()
{
    ForgetSortRanks();
    // Swapping with an empty temporary gives the memory back at once, where clear() would keep the
    // capacity.
    if (RowCount() < kRowsFreedLater)
        std::vector<TGridRow>().swap(m_rows);
    else
        ReleaseLater(m_rows);
}

void TVqxGridModel::HandOffRows()
{
    // Inside an update the reset is already open, and a second begin/end pair must not be nested
    // in it.
    const bool signal = !Updating();
    if (signal)
        beginResetModel();
    ReleaseRows();
    if (signal) {
        endResetModel();
        RegionsChanged();
    }
}

// Rows are added or cut at the very end of the vector, behind any footers. AppendRowsPending is
// the one that inserts before the footers.
void TVqxGridModel::SetRowCount(int rows)
{
    rows = std::max(0, rows);
    const int old = RowCount();
    if (rows == old)
        return;
    ForgetSortRanks();
    if (Updating()) {
        m_rows.resize(size_t(rows));
        return;
    }
    if (rows > old) {
        // Qt takes the last index inclusively: growing from 3 to 5 rows announces 3 to 4, and
        // shrinking from 5 to 3 announces the same pair as removed.
        beginInsertRows(QModelIndex(), old, rows - 1);
        m_rows.resize(size_t(rows));
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), rows, old - 1);
        m_rows.resize(size_t(rows));
        endRemoveRows();
    }
    RegionsChanged();
}

// Changes capacity only, so the views need no signal. A request that already fits returns without
// moving anything.
void TVqxGridModel::ReserveRows(int rows)
{
    if (rows <= 0 || size_t(rows) <= m_rows.capacity())
        return;
    // Each page of the new room is written once here (empty rows made and
    // dropped): a fresh page costs far more the first time it is touched.
    std::vector<TGridRow> room;
    room.reserve(size_t(rows));
    room.resize(size_t(rows));
    room.clear();
    // The request exceeds the old capacity, so all the old rows fit and these appends never
    // reallocate the prepared room.
    std::move(m_rows.begin(), m_rows.end(), std::back_inserter(room));
    m_rows.swap(room);
}

// The lighter sibling of ReserveRows: it writes no empty rows itself and leaves the unused part of
// the buffer to MapPagesAhead.
void TVqxGridModel::ExpectRows(int rows)
{
    if (rows > 0 && size_t(rows) > m_rows.capacity()) {
        // The reserve has to come first, since it may move the buffer and the address passed on
        // next is computed from the new one.
        m_rows.reserve(size_t(rows));
        // Its pages mapped meanwhile (MemoryPolicy.h).
        MapPagesAhead(m_rows.data() + m_rows.size(), qint64((m_rows.capacity() - m_rows.size()) * sizeof(TGridRow)));
    }
}

void TVqxGridModel::SetColCount(int cols)
{
    cols = std::max(0, cols);
    const int old = m_colCount;
    if (cols == old)
        return;
    const bool signal = !Updating();
    if (signal) {
        // The announced range is inclusive: going from 4 to 6 columns inserts 4 to 5, going back
        // removes 4 to 5.
        if (cols > old)
            beginInsertColumns(QModelIndex(), old, cols - 1);
        else
            beginRemoveColumns(QModelIndex(), cols, old - 1);
    }
    m_colCount = cols;
    // Only narrowing touches the rows. A row may hold fewer cells than there are columns, and the
    // readers return an empty text for the rest, so widening pads nothing.
    if (cols < old)
        for (TGridRow &row : m_rows)
            if (row.Cells.size() > cols)
                row.Cells.resize(cols);
    if (signal) {
        if (cols > old)
            endInsertColumns();
        else
            endRemoveColumns();
        RegionsChanged();
    }
}

// Moves the boundary only: no row changes place, but rows near it may pass from body to fixed or
// back.
void TVqxGridModel::SetFixedRows(int rows)
{
    rows = std::max(0, rows);
    if (rows == m_fixedRows)
        return;
    m_fixedRows = rows;
    RegionsChanged();
}

void TVqxGridModel::SetFixedFooters(int rows)
{
    rows = std::max(0, rows);
    if (rows == m_fixedFooters)
        return;
    m_fixedFooters = rows;
    RegionsChanged();
}

// Reading can write: a column above 0 makes the source fill the whole pending row, while column 0
// asks only the first-cell callback. A list that shows just its numbers thus leaves its rows
// unwritten.
QString TVqxGridModel::Cell(int row, int col) const
{
    if (!Valid(row, col))
        return QString();
    if (col > 0)
        WritePendingRow(row);
    else
        WriteFirstCell(row);
    // Taken after the pending write, which may resize this list.
    const QList<QString> &cells = m_rows[size_t(row)].Cells;
    return col < cells.size() ? cells.at(col) : QString();
}

// Avoids a copy, but the reference points into the row's own cell list, so it must not be held
// across a change to that row. The static empty text gives the other cases something lasting to
// refer to.
const QString &TVqxGridModel::CellRef(int row, int col) const
{
    static const QString empty;
    if (!Valid(row, col))
        return empty;
    if (col > 0)
        WritePendingRow(row);
    else
        WriteFirstCell(row);
    const QList<QString> &cells = m_rows[size_t(row)].Cells;
    return col < cells.size() ? cells.at(col) : empty;
}

void TVqxGridModel::SetCell(int row, int col, const QString &text)
{
    if (!Valid(row, col))
        return;
    if (col > 0)
        WritePendingRow(row); // what is written now must not be written over later
    TGridRow &r = m_rows[size_t(row)];
    // Dropping the queued number keeps WriteFirstCell from replacing this text later. The -1 also
    // makes FirstCellRanks refuse its shortcut, as the cell no longer follows an item.
    if (col == 0) {
        r.FirstCellPending = false;
        r.FirstCellOf = -1;
    }
    QList<QString> &cells = r.Cells;
    // An empty text beyond the stored cells already reads as empty, so it takes no storage and
    // sends no signal.
    if (col >= cells.size()) {
        if (text.isEmpty())
            return;
        // A row being filled gets its cells at once; a pending row only its
        // number until it is written (most rows of a long list never are).
        if (cells.capacity() < m_colCount && !r.Pending)
            cells.reserve(m_colCount);
        cells.resize(col + 1);
    }
    cells[col] = text;
    CellChanged(row, col);
}

// The liveness check comes before the pointer is read: if the source's objects are gone, the row's
// pointer has been nulled and null is returned.
tVqxObject *TVqxGridModel::RowObject(int row) const
{
    return Valid(row) && ObjectsAlive() ? m_rows[size_t(row)].Object : nullptr;
}

// A row carries either an object or a marker: each setter clears the other, so even a null object
// resets the marker to 0.
void TVqxGridModel::SetRowObject(int row, tVqxObject *object)
{
    if (!Valid(row))
        return;
    m_rows[size_t(row)].Object = object;
    m_rows[size_t(row)].Marker = 0;
}

int TVqxGridModel::RowMarker(int row) const
{
    return Valid(row) ? m_rows[size_t(row)].Marker : 0;
}

void TVqxGridModel::SetRowMarker(int row, int marker)
{
    if (!Valid(row))
        return;
    m_rows[size_t(row)].Marker = marker;
    m_rows[size_t(row)].Object = nullptr;
}

// Linear search; the first match wins when several rows share an object. Null is turned away first
// because rows without an object store null and would match.
int TVqxGridModel::RowOfObject(const tVqxObject *object) const
{
    if (!object || !ObjectsAlive())
        return -1;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].Object == object)
            return int(i);
    return -1;
}

// The row itself stays, with its stored height. A queued write is dropped without being run.
void TVqxGridModel::ClearRow(int row)
{
    if (!Valid(row))
        return;
    TGridRow &r = m_rows[size_t(row)];
    r.Cells.clear();
    r.Object = nullptr;
    r.Marker = 0;
    r.Pending = false;
    r.FirstCellPending = false;
    r.FirstCellOf = -1;
    r.Item = -1;
    if (Updating())
        return;
    // Fixed rows and footers have a signal of their own. Without columns there is no valid index
    // to put into dataChanged.
    if (IsFixedOrFooter(row))
        Q_EMIT FixedCellsChanged();
    else if (m_colCount > 0)
        Q_EMIT dataChanged(index(row, 0), index(row, m_colCount - 1));
}

// Empties the rows but keeps their number, their heights and the columns. The callbacks go too, so
// a source has to be set again before rows can be queued for it.
void TVqxGridModel::Clear()
{
    const bool signal = !Updating();
    if (signal)
        beginResetModel();
    for (TGridRow &row : m_rows) {
        row.Cells.clear();
        row.Object = nullptr;
        row.Marker = 0;
        row.Pending = false;
        row.FirstCellPending = false;
        row.FirstCellOf = -1;
        row.Item = -1;
    }
    m_source = {};
    m_firstCell = {};
    m_firstCellLength = {};
    m_firstCellsInItemOrder = false;
    ForgetSortRanks();
    if (signal) {
        endResetModel();
        Q_EMIT FixedRowsChanged();
    }
}

// Rows already queued stay queued and will be written by the new source. Kept ranks came from the
// old one and cannot stand.
void TVqxGridModel::SetRowSource(TGridRowSource source)
{
    m_source = std::move(source);
    ForgetSortRanks();
}

// Needs a source that can write and an object already on the row, so SetRowSource and SetRowObject
// come first; otherwise the call does nothing. Cell 0 is not queued here.
void TVqxGridModel::SetRowPending(int row, int item)
{
    if (!IsBodyRow(row) || !m_source.Write || !m_rows[size_t(row)].Object)
        return;
    m_rows[size_t(row)].Pending = true;
    m_rows[size_t(row)].Item = item;
}

// Set the row source before this call: whether a row becomes pending is decided here, once. The
// first-cell callbacks are replaced for the whole model, even when the range turns out empty.
void TVqxGridModel::SetRowsPending(int first, int count, const std::function<tVqxObject *(int item)> &objectOf,
                                   std::function<QString(int item)> firstCell,
                                   std::function<int(int item)> firstCellLength, bool firstCellsInItemOrder)
{
    m_firstCell = std::move(firstCell);
    m_firstCellLength = std::move(firstCellLength);
    m_firstCellsInItemOrder = firstCellsInItemOrder && m_firstCell;
    const int from = std::max(first, FirstBodyRow());
    // A count of zero or less puts the end before the start, so the loop does not run.
    const int to = std::min(first + std::max(0, count) - 1, LastBodyRow());
    const bool source = bool(m_source.Write);
    for (int row = from; row <= to; ++row) {
        TGridRow &r = m_rows[size_t(row)];
        // Items count from the requested first row, not from the clamped one. With first 0, count
        // 5 and the body starting at row 2, rows 2 to 4 get items 2 to 4.
        const int item = row - first;
        r.Cells.clear();
        r.Object = objectOf ? objectOf(item) : nullptr;
        r.Marker = 0;
        r.Item = item;
        r.FirstCellOf = item;
        r.Pending = source && r.Object;
        r.FirstCellPending = bool(m_firstCell);
    }
    if (!Updating() && to >= from && m_colCount > 0)
        Q_EMIT dataChanged(index(from, 0), index(to, m_colCount - 1));
}

// Uses the row source and first-cell callback already in place. With 12 rows, 1 footer and 3 rows
// to add, they become rows 11 to 13 and the footer moves to 14.
void TVqxGridModel::AppendRowsPending(int firstItem, int count,
                                      const std::function<tVqxObject *(int item)> &objectOf)
{
    if (count <= 0)
        return;
    ForgetSortRanks();
    const int at = RowCount() - m_fixedFooters;
    const bool source = bool(m_source.Write);
    // The new rows are built aside, so objectOf runs before the insertion is announced, and if it
    // throws the grid's rows are unchanged.
    std::vector<TGridRow> rows(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        TGridRow &r = rows[size_t(i)];
        const int item = firstItem + i;
        r.Object = objectOf ? objectOf(item) : nullptr;
        r.Item = item;
        r.FirstCellOf = item;
        r.Pending = source && r.Object;
        r.FirstCellPending = bool(m_firstCell);
    }
    const bool tell = !Updating();
    if (tell)
        beginInsertRows(QModelIndex(), at, at + count - 1);
    m_rows.insert(m_rows.begin() + at, std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    if (tell) {
        endInsertRows();
        RegionsChanged();
    }
}

// Renumbers rows by their place in the body, counted from 0, for instance after a move. The texts
// are only queued, and no signal is sent. False means there is no first-cell callback to ask.
bool TVqxGridModel::SetFirstCellsByPlace(int from, int to)
{
    if (!m_firstCell)
        return false;
    const int first = FirstBodyRow();
    from = std::max(from, first);
    to = std::min(to, LastBodyRow());
    for (int row = from; row <= to; ++row) {
        TGridRow &r = m_rows[size_t(row)];
        // WriteFirstCell leaves the cell alone when the callback returns an empty text, so the old
        // number must go now or it could remain.
        if (!r.Cells.isEmpty())
            r.Cells[0] = QString();
        r.FirstCellOf = row - first;
        r.FirstCellPending = true;
    }
    return true;
}

void TVqxGridModel::WriteFirstCell(int row)
{
    TGridRow &r = m_rows[size_t(row)];
    if (!r.FirstCellPending)
        return;
    // Cleared before the callback runs, so a throw or an empty answer is not tried again on every
    // read.
    r.FirstCellPending = false;
    if (!m_firstCell || m_colCount < 1 || r.FirstCellOf < 0)
        return;
    QString text;
    try {
        text = m_firstCell(r.FirstCellOf);
    } catch (...) {
        r.FirstCellOf = -1; // cell 0 stays as it was, not that item's text
        return;
    }
    if (text.isEmpty())
        return;
    if (r.Cells.isEmpty())
        r.Cells.resize(1);
    r.Cells[0] = std::move(text);
}

// Run before object pointers are used. A source without an Alive function counts as alive. False
// comes only once: the source is then dropped and later calls return true, which still holds for
// the callers because every row's pointer is null by then.
bool TVqxGridModel::ObjectsAlive() const
{
    if (!m_source.Alive || m_source.Alive())
        return true;
    // Every object of the rows may be freed: none is handed out or read
    // again. The rows keep what was written; the views are told nothing
    // (this may run while they paint), the grid is filled anew soon.
    auto *self = const_cast<TVqxGridModel *>(this);
    for (TGridRow &r : self->m_rows) {
        r.Object = nullptr;
        r.Pending = false;
        r.Item = -1;
    }
    self->m_source = {};
    self->ForgetSortRanks();
    return false;
}

// Does nothing for a row already written or one whose objects have died.
void TVqxGridModel::WritePendingRow(int row)
{
    TGridRow &r = m_rows[size_t(row)];
    if (!r.Pending || !ObjectsAlive())
        return;
    // Must be off before Write runs: SetCell and Cell call this method for columns above 0, and
    // the row would otherwise be written again from within its own writing.
    r.Pending = false;
    if (!m_source.Write || !r.Object)
        return;
    // Written while a view reads it (painting, sizing): the views are told
    // nothing, the cells were never shown otherwise.
    const bool writing = m_writingRow;
    m_writingRow = true;
    TGridRowWriter writer(*this, row);
    try {
        m_source.Write(r.Object, r.Item, writer);
    } catch (...) {
        // As a row that fails while the grid is filled: it keeps what it got.
    }
    // Restored rather than set to false: if Write reads another pending row, the calls nest and
    // the outer one must stay silent.
    m_writingRow = writing;
}

// Gives a cell's line length without making its text; on false, length is untouched. A callback's
// -1 means unknown and anything lower means an empty cell: -2 yields true with length -1, -1
// yields false, 7 yields true with 7.
bool TVqxGridModel::SourceLineLength(int row, int col, int &length) const
{
    if (col == 0 && Valid(row, col) && m_rows[size_t(row)].FirstCellPending &&
        m_rows[size_t(row)].FirstCellOf >= 0 && m_firstCell && m_firstCellLength) {
        int known = -1;
        try {
            known = m_firstCellLength(m_rows[size_t(row)].FirstCellOf);
        } catch (...) {
            return false;
        }
        if (known < -1) {
            length = -1;
            return true;
        }
        if (known < 0)
            return false;
        length = known;
        return true;
    }
    if (!Valid(row, col) || !m_source.LineLength || !ObjectsAlive())
        return false;
    const TGridRow &r = m_rows[size_t(row)];
    // Column 0 belongs to the first-cell callback; the source is not asked about it.
    if (!r.Object || r.Item < 0 || col == 0)
        return false;
    int known = -1;
    try {
        known = m_source.LineLength(r.Object, r.Item, col);
    } catch (...) {
        return false;
    }
    if (known < -1) {
        length = -1; // an empty cell
        return true;
    }
    if (known < 0)
        return false;
    length = known;
    return true;
}

// The whole-column form of SourceLineLength. The source answers by item and the result is put in
// body order: rows holding items 2 and 0 with answers {5, -1, 9} give {9, 5}.
bool TVqxGridModel::SourceLineLengths(int col, std::vector<int> &byBodyRow) const
{
    if (col <= 0 || col >= m_colCount || !m_source.LineLengths || !ObjectsAlive())
        return false;
    std::vector<int> byItem;
    try {
        if (!m_source.LineLengths(col, byItem))
            return false;
    } catch (...) {
        return false;
    }
    const int first = FirstBodyRow();
    const int count = std::max(0, LastBodyRow() - first + 1);
    // Rows without an object, an item or a known answer keep this value, so a true result may
    // still have gaps.
    byBodyRow.assign(size_t(count), kUnknownLineLength);
    for (int i = 0; i < count; ++i) {
        const TGridRow &r = m_rows[size_t(first + i)];
        if (!r.Object || r.Item < 0 || size_t(r.Item) >= byItem.size())
            continue;
        const int known = byItem[size_t(r.Item)];
        if (known < -1)
            byBodyRow[size_t(i)] = -1; // an empty cell
        else if (known >= 0)
            byBodyRow[size_t(i)] = known;
    }
    return true;
}

int TVqxGridModel::StoredRowHeight(int row) const
{
    return Valid(row) ? m_rows[size_t(row)].Height : 0;
}

void TVqxGridModel::SetStoredRowHeight(int row, int height)
{
    if (!Valid(row) || m_rows[size_t(row)].Height == height)
        return;
    // A negative height is stored as 0. Only fixed rows and footers are signalled; a body row's
    // new height is not announced here.
    m_rows[size_t(row)].Height = std::max(0, height);
    if (!Updating() && IsFixedOrFooter(row))
        Q_EMIT FixedRowsChanged();
}

// The target is the row's final index. Moving 2 to 5 tells Qt 6; the erase shifts rows 3 to 5 up
// to 2 to 4, and the insert at 5 puts the row last of them.
void TVqxGridModel::MoveRow(int from, int to)
{
    if (!Valid(from) || !Valid(to) || from == to)
        return;
    const bool signal = !Updating();
    // Qt counts the destination before the move: one further down when moving down.
    if (signal)
        beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    TGridRow moved = std::move(m_rows[size_t(from)]);
    m_rows.erase(m_rows.begin() + from);
    m_rows.insert(m_rows.begin() + to, std::move(moved));
    if (signal) {
        endMoveRows();
        RegionsChanged();
    }
}

// Returns, for each old body position, the row's new index. Without a comparison nothing moves.
// Unlike SortBodyByText it never takes texts or ranks from the source, so a sort by a column above
// 0 writes every pending body row.
std::vector<int> TVqxGridModel::SortBody(int col, bool ascending, const TGridCompare &compare)
{
    if (!compare)
        return SortBodyByRank(col, ascending, {}, {}, false);
    // Pointers suffice because the cells stay put until the ranks are made.
    std::vector<const QString *> texts;
    return SortBodyByRank(
        col, ascending, [&texts](const QString &text) { texts.push_back(&text); },
        [&] {
            return RankByComparison(texts.size(),
                                    [&](int a, int b) { return compare(*texts[size_t(a)], *texts[size_t(b)]); });
        },
        false);
}

// Lets the item numbers stand as ranks for column 0, provided the filler declared its texts to
// follow item order. One row with its own text (item -1) defeats it.
bool TVqxGridModel::FirstCellRanks(std::vector<int> &rowRank, int &ranks) const
{
    if (!m_firstCellsInItemOrder || !m_firstCell)
        return false;
    const int first = FirstBodyRow();
    const int count = std::max(0, LastBodyRow() - first + 1);
    rowRank.resize(size_t(count));
    int last = -1;
    for (int i = 0; i < count; ++i) {
        const int item = m_rows[size_t(first + i)].FirstCellOf;
        if (item < 0)
            return false;
        rowRank[size_t(i)] = item;
        last = std::max(last, item);
    }
    // The items serve as ranks (the ones between them unused) while they
    // are about as many as the rows: a row's place, or its item.
    if (last >= 2 * count + 1024)
        return false;
    ranks = last + 1;
    return true;
}

std::vector<int> TVqxGridModel::SortBodyByText(int col, bool ascending)
{
    // The rows' numbers are ranked by the numbers themselves: 100,000 of
    // them sorted by "Lp" make no text.
    if (col == 0) {
        std::vector<int> rowRank;
        int ranks = 0;
        if (FirstCellRanks(rowRank, ranks))
            return OrderBodyByRanks(rowRank, ranks, ascending);
    }
    // The keys may refer to the texts' characters: the cells stay as they
    // are until the rows are moved, and the keys are gone with this call.
    // Room for a key a row is made only when the texts are read: a column
    // its source ranks (SortRanks) or a sort made before serves makes none.
    std::vector<TGridSortKey> keys;
    const size_t rows = size_t(std::max(0, LastBodyRow() - FirstBodyRow() + 1));
    return SortBodyByRank(
        col, ascending,
        [&keys, rows](const QString &text) {
            if (keys.empty())
                keys.reserve(rows); // at most one a row
            keys.push_back(MakeGridSortKeyInPlace(text));
        },
        [&keys] { return RankGridSortKeys(keys); }, true);
}

// Tries the cheapest way first: kept ranks, ranks from the source, then texts. Each distinct text
// is passed to add once, in order of first appearance, and rankTexts must return one rank per text
// in that same order.
std::vector<int> TVqxGridModel::SortBodyByRank(int col, bool ascending, const std::function<void(const QString &)> &add,
                                               const std::function<std::vector<int>()> &rankTexts, bool sourceTexts)
{
    const int first = FirstBodyRow();
    const int count = std::max(0, LastBodyRow() - first + 1);
    // Empty ranks tell OrderBodyByRanks to leave the order as it is.
    if (count <= 1 || col < 0 || col >= m_colCount || !add)
        return OrderBodyByRanks({}, 0, ascending);
    sourceTexts = sourceTexts && col > 0 && m_source.SortText && ObjectsAlive();
    if (sourceTexts) {
        // The column was sorted before in this listing: its ranks stand.
        for (const TSortRanks &kept : m_sortRanks) {
            if (kept.Col != col)
                continue;
            std::vector<int> rowRank(static_cast<size_t>(count));
            bool complete = true;
            for (int i = 0; i < count && complete; ++i) {
                const int item = m_rows[size_t(first + i)].Item;
                // One row without a usable rank makes the kept ranks unfit for the whole sort, and
                // the next way is tried.
                complete = item >= 0 && size_t(item) < kept.ByItem.size() && kept.ByItem[size_t(item)] >= 0;
                if (complete)
                    rowRank[size_t(i)] = kept.ByItem[size_t(item)];
            }
            if (complete)
                return OrderBodyByRanks(rowRank, kept.Ranks, ascending);
        }
        // The source ranks the column itself: no text is made.
        TSortRanks given;
        bool ranked = false;
        if (m_source.SortRanks) {
            try {
                ranked = m_source.SortRanks(col, given.ByItem, given.Ranks);
            } catch (...) {
                ranked = false;
            }
        }
        if (ranked) {
            std::vector<int> rowRank(static_cast<size_t>(count));
            for (int i = 0; i < count && ranked; ++i) {
                const int item = m_rows[size_t(first + i)].Item;
                // Checked against both ends because the ranks become indexes into the counting
                // table.
                ranked = item >= 0 && size_t(item) < given.ByItem.size() && given.ByItem[size_t(item)] >= 0 &&
                         given.ByItem[size_t(item)] < given.Ranks;
                if (ranked)
                    rowRank[size_t(i)] = given.ByItem[size_t(item)];
            }
            if (ranked) {
                given.Col = col;
                // Read before given is moved into the list.
                const int ranks = given.Ranks;
                std::erase_if(m_sortRanks, [col](const TSortRanks &old) { return old.Col == col; });
                m_sortRanks.push_back(std::move(given));
                return OrderBodyByRanks(rowRank, ranks, ascending);
            }
        }
    }
    // The text of each row: the source's for its rows (no row is written
    // for a sort), else the cell's.
    static const QString empty;
    // Sized once and never grown, since the pointers in texts refer to its elements.
    std::vector<QString> own(sourceTexts ? static_cast<size_t>(count) : 0);
    std::vector<const QString *> texts(static_cast<size_t>(count));
    bool allFromSource = sourceTexts;
    int lastItem = -1;
    for (int i = 0; i < count; ++i) {
        const TGridRow &r = m_rows[size_t(first + i)];
        bool given = false;
        if (sourceTexts && r.Object && r.Item >= 0) {
            try {
                given = m_source.SortText(r.Object, r.Item, col, own[size_t(i)]);
            } catch (...) {
                given = false;
            }
        }
        if (given) {
            texts[size_t(i)] = &own[size_t(i)];
            lastItem = std::max(lastItem, r.Item);
            continue;
        }
        allFromSource = false;
        // Cell 0 is the filler's, never the source's: a pending row is not
        // written for it (a sort by the numbers of 100,000 rows writes none).
        if (col == 0)
            WriteFirstCell(first + i);
        else
            WritePendingRow(first + i);
        const QList<QString> &cells = m_rows[size_t(first + i)].Cells;
        texts[size_t(i)] = col < cells.size() ? &cells.at(col) : &empty;
    }
    // Each distinct text is ranked once: a column of few values (dates,
    // yes/no, names) sorts in a few comparisons. Texts that compare equal
    // share a rank, so the rows taken rank by rank, each rank's rows in
    // their old order, are the stable sort by the comparison.
    std::vector<const QString *> distinct;
    std::vector<int> textOf(static_cast<size_t>(count));
    // Found through a table of their hashes (open addressing), so no text is copied.
    size_t slots = 16;
    // A power of two lets a mask replace the modulo, and at least twice the row count leaves empty
    // slots, so every probe ends. 100 rows get 256 slots.
    while (slots < 2 * size_t(count))
        slots *= 2;
    std::vector<int> slot(slots, -1);
    std::vector<size_t> hashOf;
    for (int i = 0; i < count; ++i) {
        const QString &text = *texts[size_t(i)];
        const size_t hash = qHash(text);
        size_t at = hash & (slots - 1);
        // The hash is compared first, so texts are compared only when their hashes agree.
        while (slot[at] >= 0 && (hashOf[size_t(slot[at])] != hash || *distinct[size_t(slot[at])] != text))
            at = (at + 1) & (slots - 1);
        if (slot[at] < 0) {
            slot[at] = int(distinct.size());
            distinct.push_back(&text);
            hashOf.push_back(hash);
            add(text);
        }
        textOf[size_t(i)] = slot[at];
    }
    const std::vector<int> rank = rankTexts();
    const int ranks = rank.empty() ? 0 : *std::max_element(rank.begin(), rank.end()) + 1;
    // Texts b, a, b give two distinct texts and textOf 0, 1, 0; with ranks 1 for b and 0 for a,
    // the rows get 1, 0, 1.
    std::vector<int> rowRank(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        rowRank[size_t(i)] = rank[size_t(textOf[size_t(i)])];
    // Filed by item rather than by row, so the ranks still fit after the rows have moved. Items no
    // row holds keep -1, which the lookup above rejects.
    if (allFromSource) {
        TSortRanks kept;
        kept.Col = col;
        kept.Ranks = ranks;
        kept.ByItem.assign(size_t(lastItem + 1), -1);
        for (int i = 0; i < count; ++i)
            kept.ByItem[size_t(m_rows[size_t(first + i)].Item)] = rowRank[size_t(i)];
        std::erase_if(m_sortRanks, [col](const TSortRanks &old) { return old.Col == col; });
        m_sortRanks.push_back(std::move(kept));
    }
    return OrderBodyByRanks(rowRank, ranks, ascending);
}

// Stable in both directions: descending order mirrors the rank instead of reversing the result, so
// rows of equal rank keep their old order.
std::vector<int> TVqxGridModel::OrderBodyByRanks(const std::vector<int> &rowRank, int ranks, bool ascending)
{
    const int first = FirstBodyRow();
    const int count = std::max(0, LastBodyRow() - first + 1);
    std::vector<int> order(static_cast<size_t>(count)); // order[new] = old
    std::iota(order.begin(), order.end(), first);
    if (!rowRank.empty()) {
        // Ranks 1, 0, 1 ascending count to {0, 1, 2} and sum to {0, 1, 3}: rank 0 begins at place
        // 0, rank 1 at place 1, and the order becomes 1, 0, 2.
        std::vector<int> start(size_t(ranks) + 1, 0); // rows of each rank, counted, then where they begin
        for (int i = 0; i < count; ++i) {
            const int r = rowRank[size_t(i)];
            ++start[size_t(ascending ? r : ranks - 1 - r) + 1];
        }
        for (int r = 0; r < ranks; ++r)
            start[size_t(r) + 1] += start[size_t(r)];
        for (int i = 0; i < count; ++i) {
            const int r = rowRank[size_t(i)];
            order[size_t(start[size_t(ascending ? r : ranks - 1 - r)]++)] = first + i;
        }
    }
    // The inverse of order: with the body at row 0, order 2, 0, 1 gives new positions 1, 2, 0.
    std::vector<int> newPosition(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        newPosition[size_t(order[size_t(i)] - first)] = first + i;
    bool moved = false;
    for (int i = 0; i < count && !moved; ++i)
        moved = newPosition[size_t(i)] != first + i;
    // An unchanged order leaves before any signal, so the views do no work.
    if (!moved)
        return newPosition;

    const bool signal = !Updating();
    if (signal)
        Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The rows go to their places cycle by cycle, in place: no second copy
    // of 100,000 rows to allocate (and touch) for every sort.
    std::vector<char> placed(size_t(count), 0);
    for (int start = 0; start < count; ++start) {
        if (placed[size_t(start)])
            continue;
        // With order 2, 0, 1: row 0 is held, row 2 moves to place 0, row 1 to place 2, and the
        // held row fills place 1. A row already in place is a cycle of one.
        TGridRow held = std::move(m_rows[size_t(first + start)]);
        int at = start;
        for (;;) {
            placed[size_t(at)] = 1;
            const int from = order[size_t(at)] - first;
            if (from == start) {
                m_rows[size_t(first + at)] = std::move(held);
                break;
            }
            m_rows[size_t(first + at)] = std::move(m_rows[size_t(first + from)]);
            at = from;
        }
    }
    if (signal) {
        // Selections and the current cell rest on persistent indexes, which must be remapped
        // before layoutChanged or they would stay on the old row numbers. Rows outside the body
        // keep theirs.
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex &idx : before) {
            const int row = IsBodyRow(idx.row()) ? newPosition[size_t(idx.row() - first)] : idx.row();
            after.append(index(row, idx.column()));
        }
        changePersistentIndexList(before, after);
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }
    return newPosition;
}

// Calls nest: only the outermost pair opens and closes the reset, so each call needs its
// EndUpdate.
void TVqxGridModel::BeginUpdate()
{
    if (m_updateDepth++ == 0)
        beginResetModel();
}

void TVqxGridModel::EndUpdate()
{
    // A surplus call is ignored, so the depth never drops below zero.
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0) {
        endResetModel();
        // Sent once here in place of those RegionsChanged held back during the update.
        Q_EMIT FixedRowsChanged();
    }
}

int TVqxGridModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so any valid parent gets 0.
    return parent.isValid() ? 0 : RowCount();
}

int TVqxGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_colCount;
}

QVariant TVqxGridModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    // A view's read may therefore write a pending row first.
    return Cell(index.row(), index.column());
}

bool TVqxGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !Valid(index.row(), index.column()))
        return false;
    // SetCell reaches CellChanged, which emits dataChanged, so it is not emitted again here.
    SetCell(index.row(), index.column(), FoldCellText(value.toString()));
    return true;
}

// Fixed rows and footers can be neither selected nor edited through the view. Fixed columns of the
// body can be selected but not edited.
Qt::ItemFlags TVqxGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (!IsBodyRow(index.row()))
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_editable && index.column() >= m_fixedCols)
        result |= Qt::ItemIsEditable;
    return result;
}

void TVqxGridModel::CellChanged(int row, int col)
{
    // Silent in an update, as the reset covers the change, and while a pending row is being
    // written, which may happen in the middle of painting.
    if (Updating() || m_writingRow)
        return;
    if (IsFixedOrFooter(row)) {
        Q_EMIT FixedCellsChanged();
        return;
    }
    const QModelIndex idx = index(row, col);
    Q_EMIT dataChanged(idx, idx);
}

void TVqxGridModel::RegionsChanged()
{
    if (!Updating())
        Q_EMIT FixedRowsChanged();
}
