#include "ui/VqxGridModel.h"

#include "core/Cp1250.h"
#include "core/GridTextCompare.h"

#include <QHash>

#include <algorithm>
#include <numeric>

TVqxGridModel::TVqxGridModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

TVqxGridModel::~TVqxGridModel() = default;

void TVqxGridModel::SetRowCount(int rows)
{
    rows = std::max(0, rows);
    const int old = RowCount();
    if (rows == old)
        return;
    if (Updating()) {
        m_rows.resize(size_t(rows));
        return;
    }
    if (rows > old) {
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

void TVqxGridModel::SetColCount(int cols)
{
    cols = std::max(0, cols);
    const int old = m_colCount;
    if (cols == old)
        return;
    const bool signal = !Updating();
    if (signal) {
        if (cols > old)
            beginInsertColumns(QModelIndex(), old, cols - 1);
        else
            beginRemoveColumns(QModelIndex(), cols, old - 1);
    }
    m_colCount = cols;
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

QString TVqxGridModel::Cell(int row, int col) const
{
    if (!Valid(row, col))
        return QString();
    const QList<QString> &cells = m_rows[size_t(row)].Cells;
    return col < cells.size() ? cells.at(col) : QString();
}

const QString &TVqxGridModel::CellRef(int row, int col) const
{
    static const QString empty;
    if (!Valid(row, col))
        return empty;
    const QList<QString> &cells = m_rows[size_t(row)].Cells;
    return col < cells.size() ? cells.at(col) : empty;
}

void TVqxGridModel::SetCell(int row, int col, const QString &text)
{
    if (!Valid(row, col))
        return;
    QList<QString> &cells = m_rows[size_t(row)].Cells;
    if (col >= cells.size()) {
        if (text.isEmpty())
            return;
        if (cells.capacity() < m_colCount)
            cells.reserve(m_colCount); // a row being filled gets its cells at once
        cells.resize(col + 1);
    }
    cells[col] = text;
    CellChanged(row, col);
}

tVqxObject *TVqxGridModel::RowObject(int row) const
{
    return Valid(row) ? m_rows[size_t(row)].Object : nullptr;
}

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

int TVqxGridModel::RowOfObject(const tVqxObject *object) const
{
    if (!object)
        return -1;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].Object == object)
            return int(i);
    return -1;
}

void TVqxGridModel::ClearRow(int row)
{
    if (!Valid(row))
        return;
    TGridRow &r = m_rows[size_t(row)];
    r.Cells.clear();
    r.Object = nullptr;
    r.Marker = 0;
    if (Updating())
        return;
    if (IsFixedOrFooter(row))
        Q_EMIT FixedCellsChanged();
    else if (m_colCount > 0)
        Q_EMIT dataChanged(index(row, 0), index(row, m_colCount - 1));
}

void TVqxGridModel::Clear()
{
    const bool signal = !Updating();
    if (signal)
        beginResetModel();
    for (TGridRow &row : m_rows) {
        row.Cells.clear();
        row.Object = nullptr;
        row.Marker = 0;
    }
    if (signal) {
        endResetModel();
        Q_EMIT FixedRowsChanged();
    }
}

int TVqxGridModel::StoredRowHeight(int row) const
{
    return Valid(row) ? m_rows[size_t(row)].Height : 0;
}

void TVqxGridModel::SetStoredRowHeight(int row, int height)
{
    if (!Valid(row) || m_rows[size_t(row)].Height == height)
        return;
    m_rows[size_t(row)].Height = std::max(0, height);
    if (!Updating() && IsFixedOrFooter(row))
        Q_EMIT FixedRowsChanged();
}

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

std::vector<int> TVqxGridModel::SortBody(int col, bool ascending, const TGridCompare &compare)
{
    if (!compare)
        return SortBodyByRank(col, ascending, {}, {});
    std::vector<const QString *> texts;
    return SortBodyByRank(
        col, ascending, [&texts](const QString &text) { texts.push_back(&text); },
        [&] {
            return RankByComparison(texts.size(),
                                    [&](int a, int b) { return compare(*texts[size_t(a)], *texts[size_t(b)]); });
        });
}

std::vector<int> TVqxGridModel::SortBodyByText(int col, bool ascending)
{
    // The keys may refer to the cells' characters: the cells stay as they
    // are until the rows are moved, and the keys are gone with this call.
    std::vector<TGridSortKey> keys;
    keys.reserve(size_t(std::max(0, LastBodyRow() - FirstBodyRow() + 1))); // at most one a row
    return SortBodyByRank(
        col, ascending, [&keys](const QString &text) { keys.push_back(MakeGridSortKeyInPlace(text)); },
        [&keys] { return RankGridSortKeys(keys); });
}

std::vector<int> TVqxGridModel::SortBodyByRank(int col, bool ascending, const std::function<void(const QString &)> &add,
                                               const std::function<std::vector<int>()> &rankTexts)
{
    const int first = FirstBodyRow();
    const int count = std::max(0, LastBodyRow() - first + 1);
    std::vector<int> order(static_cast<size_t>(count)); // order[new] = old
    std::iota(order.begin(), order.end(), first);
    if (count > 1 && col >= 0 && col < m_colCount && add) {
        // Each distinct text is ranked once: a column of few values (dates,
        // yes/no, names) sorts in a few comparisons. Texts that compare equal
        // share a rank, so the rows taken rank by rank, each rank's rows in
        // their old order, are the stable sort by the comparison.
        static const QString empty;
        std::vector<const QString *> distinct;
        std::vector<int> textOf(static_cast<size_t>(count));
        // Found through a table of their hashes (open addressing), so no text is copied.
        size_t slots = 16;
        while (slots < 2 * size_t(count))
            slots *= 2;
        std::vector<int> slot(slots, -1);
        std::vector<size_t> hashOf;
        for (int i = 0; i < count; ++i) {
            const QList<QString> &cells = m_rows[size_t(first + i)].Cells;
            const QString &text = col < cells.size() ? cells.at(col) : empty;
            const size_t hash = qHash(text);
            size_t at = hash & (slots - 1);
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
        std::vector<int> start(size_t(ranks) + 1, 0); // rows of each rank, counted, then where they begin
        for (int i = 0; i < count; ++i) {
            const int r = rank[size_t(textOf[size_t(i)])];
            ++start[size_t(ascending ? r : ranks - 1 - r) + 1];
        }
        for (int r = 0; r < ranks; ++r)
            start[size_t(r) + 1] += start[size_t(r)];
        for (int i = 0; i < count; ++i) {
            const int r = rank[size_t(textOf[size_t(i)])];
            order[size_t(start[size_t(ascending ? r : ranks - 1 - r)]++)] = first + i;
        }
    }
    std::vector<int> newPosition(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        newPosition[size_t(order[size_t(i)] - first)] = first + i;
    bool moved = false;
    for (int i = 0; i < count && !moved; ++i)
        moved = newPosition[size_t(i)] != first + i;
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

void TVqxGridModel::BeginUpdate()
{
    if (m_updateDepth++ == 0)
        beginResetModel();
}

void TVqxGridModel::EndUpdate()
{
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0) {
        endResetModel();
        Q_EMIT FixedRowsChanged();
    }
}

int TVqxGridModel::rowCount(const QModelIndex &parent) const
{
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
    return Cell(index.row(), index.column());
}

bool TVqxGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !Valid(index.row(), index.column()))
        return false;
    SetCell(index.row(), index.column(), FoldToCp1250(value.toString()));
    return true;
}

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
    if (Updating())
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
