#pragma once
// The cells of the grid (TVqxGrid): rows of cell-markup texts, each row with
// the object it shows or a small marker number.
//
// Coordinates are the grid's own, 0-based, row first: rows 0..FixedRows-1 are
// the fixed rows at the top (the column titles), the last FixedFooters rows
// are the fixed footer (the sums), the rows between them are the body.
// Every row of the grid is a row of this model, so a model row is a grid row.
//
// A row keeps one object (tVqxObject*, owned by its list; the grid never
// frees it) or, instead, a marker number that some lists put on group
// headings and sum rows. Cells outside the column count are not kept: writing
// one does nothing, reading one gives an empty text.
//
// Filling many rows: between BeginUpdate and EndUpdate the model tells its
// views nothing and EndUpdate resets them once, so filling 100,000 rows costs
// only the texts. GUI thread only.
#include "data/RowWriter.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

class tVqxObject;

// Negative, zero or positive as cell text a sorts before, with or after b.
using TGridCompare = std::function<int(const QString &a, const QString &b)>;

// Where the cells of pending rows come from (a list of 100,000 documents
// writes only the rows shown, exported, printed or searched). item is the
// number the row was marked pending with (its entry in the filling list);
// object the row's object. The texts a source gives must be those its rows
// would hold once written, for as long as the rows stay pending or written
// by it.
struct TGridRowSource {
    // Writes cells 1..n of the row (column 0 is the filler's).
    std::function<void(tVqxObject *object, int item, TRowWriter &row)> Write;
    // A text whose first line, markup dropped, is the first line of the
    // column's cell (what sorting reads); false when the cell is to be read.
    std::function<bool(tVqxObject *object, int item, int col, QString &text)> SortText;
    // The characters of the longest line of the column's cell as column
    // sizing counts them (GridLongestLineLength); -2 for an empty cell, -1
    // when the cell is to be read.
    std::function<int(tVqxObject *object, int item, int col)> LineLength;
    // The ranks of the column's cells in the order the grid sorts their
    // texts (CompareGridTexts), for the rows of items 0..n-1 at once:
    // rankByItem[item], ranks 0..ranks-1, cells that compare equal sharing
    // one; false when the source does not know them (the texts are read).
    // The ranks serve the rows of this fill, as those of a sort of texts do.
    std::function<bool(int col, std::vector<int> &rankByItem, int &ranks)> SortRanks;
    // LineLength of the column's cell for every item at once
    // (lengthByItem[item], as LineLength gives it); false when the source
    // tells them one by one only.
    std::function<bool(int col, std::vector<int> &lengthByItem)> LineLengths;
    // Whether the rows' objects are still alive (their list has lost no
    // entry since the fill; none: always). Once it answers false the rows
    // lose their objects (RowObject gives nullptr), the pending ones stay
    // empty, and nothing of the source is called again until the grid is
    // filled anew: no object is read after its list may have freed it.
    std::function<bool()> Alive;
};

class TVqxGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TVqxGridModel(QObject *parent = nullptr);
    ~TVqxGridModel() override;

    // ---- Size and regions ----
    int RowCount() const { return int(m_rows.size()); }
    // The rows there is room for without moving those there are.
    size_t RowCapacity() const { return m_rows.capacity(); }
    // Keeps the rows that remain; new rows are empty.
    void SetRowCount(int rows);
    // Makes room for that many rows ahead of a fill that is due (the memory
    // taken and touched now, not in the fill's turn); the rows and what the
    // views show stay as they are.
    void ReserveRows(int rows);
    // Makes room for that many rows without writing to it (its pages are
    // mapped on a pool thread, MapPagesAhead): rows appended in steps then
    // take it a part at a time, and none of the steps moves the rows
    // already there.
    void ExpectRows(int rows);
    int ColCount() const { return m_colCount; }
    // Cells beyond a smaller count are dropped.
    void SetColCount(int cols);
    int FixedRows() const { return m_fixedRows; }
    void SetFixedRows(int rows);
    int FixedFooters() const { return m_fixedFooters; }
    void SetFixedFooters(int rows);
    // The body rows: FirstBodyRow()..LastBodyRow(); none when last < first.
    int FirstBodyRow() const { return m_fixedRows; }
    int LastBodyRow() const { return RowCount() - m_fixedFooters - 1; }
    bool IsBodyRow(int row) const { return row >= FirstBodyRow() && row <= LastBodyRow(); }
    bool IsFooterRow(int row) const { return row > LastBodyRow() && row < RowCount() && row >= m_fixedRows; }

    // ---- Cells and objects ----
    // The text of a cell; empty outside the grid.
    QString Cell(int row, int col) const;
    // The same without a copy (a scan over many cells); valid until the cell
    // changes.
    const QString &CellRef(int row, int col) const;
    // Sets a cell's text; nothing outside the grid.
    void SetCell(int row, int col, const QString &text);
    // The row's object; nullptr for none, a marker row or a row outside the grid.
    tVqxObject *RowObject(int row) const;
    // Sets the row's object (its marker becomes 0).
    void SetRowObject(int row, tVqxObject *object);
    // The row's marker number; 0 for none, an object row or outside the grid.
    int RowMarker(int row) const;
    // Sets the row's marker (its object becomes none).
    void SetRowMarker(int row, int marker);
    // The first row (from the top) that keeps the object; -1 when none does.
    int RowOfObject(const tVqxObject *object) const;
    // Empties the row's cells; its object and marker are cleared too.
    void ClearRow(int row);
    // Empties every cell and clears every object and marker; the sizes stay.
    // The row source is dropped.
    void Clear();
    // Drops every row (the views are reset and show none); many rows are
    // freed later, away from this turn (ReleaseLater), few at once. The
    // rows' objects are never freed. The row source stays.
    void HandOffRows();

    // ---- Rows written when first read ----
    // The source of the pending rows (none: rows are never pending).
    void SetRowSource(TGridRowSource source);
    bool HasRowSource() const { return bool(m_source.Write); }
    // Marks a body row with an object pending: its cells 1..n are written by
    // the source when a cell of them is first read or written (column 0 is
    // not: it stays as it is). item is handed to the source.
    void SetRowPending(int row, int item);
    bool RowPending(int row) const { return Valid(row) && m_rows[size_t(row)].Pending; }
    // Sets the body rows first..first+count-1 at once (a list of 100,000
    // entries costs no text and no allocation per row): row first+i is
    // cleared and gets the object objectOf(i) and the item i, pending as
    // SetRowPending makes it (when it has an object; the source must be set
    // first), and its cell 0 is firstCell(i), written when first read (or
    // dropped when written before); firstCellLength(i) is the length of
    // that text's longest line as SourceLineLength gives it. Rows outside
    // the body are left alone. The functions stay until Clear. With
    // firstCellsInItemOrder the caller vouches that firstCell's texts sort
    // (by SortBodyByText's order) as their items do, each item after the
    // smaller ones (the rows' numbers 1, 2, ...): a sort by column 0 then
    // orders the rows whose cell 0 is still firstCell's by those items and
    // makes no text.
    void SetRowsPending(int first, int count, const std::function<tVqxObject *(int item)> &objectOf,
                        std::function<QString(int item)> firstCell, std::function<int(int item)> firstCellLength,
                        bool firstCellsInItemOrder = false);
    // Adds count body rows after the last one (before the footer), as
    // SetRowsPending makes its rows: the new row i gets the object
    // objectOf(firstItem + i) and that item, pending, its cell 0 waiting for
    // the firstCell given there. The views are told of the rows inserted, so
    // their scroll and selection stay: a listing made in steps grows under
    // the rows on the screen.
    void AppendRowsPending(int firstItem, int count, const std::function<tVqxObject *(int item)> &objectOf);
    // Cell 0 of the body rows from..to (clipped to the body) made to wait
    // for firstCell (of SetRowsPending) again, each now of its place in the
    // body (row - FirstBodyRow()) instead of its item: a filler that numbers
    // its rows by firstCell renumbers them after a sort without a text a
    // row. False, and nothing done, when there is no firstCell.
    bool SetFirstCellsByPlace(int from, int to);
    // The source's length of the cell's longest line (see TGridRowSource),
    // -1 for an empty cell; false when the row has no source or the source
    // does not know it. For cell 0 waiting to be written (SetRowsPending):
    // the length given there.
    bool SourceLineLength(int row, int col, int &length) const;
    // SourceLineLength of the column for every body row at once, when the
    // source tells the lengths of all its items at once: byBodyRow[row -
    // FirstBodyRow()] is the length (-1 for an empty cell), or
    // kUnknownLineLength where SourceLineLength is to be asked (or the cell
    // read). False (nothing filled) when the source does not.
    static constexpr int kUnknownLineLength = -1000;
    bool SourceLineLengths(int col, std::vector<int> &byBodyRow) const;

    // The height a fixed or footer row keeps (0: the grid's default). Body
    // rows keep their heights in the view.
    int StoredRowHeight(int row) const;
    void SetStoredRowHeight(int row, int height);

    // ---- Moving and sorting rows ----
    // Moves row from to position to (both inside the grid), the rows between
    // shifting by one.
    void MoveRow(int from, int to);
    // Sorts the body rows by the column's texts (stable: equal texts keep
    // their order); each row keeps its cells, object and marker. Returns the
    // new position of every old body row: result[old - FirstBodyRow()] is the
    // row that old row went to. A compare that raises leaves the order as it
    // was and passes the error on.
    std::vector<int> SortBody(int col, bool ascending, const TGridCompare &compare);
    // The same sort by the grid's own order of cell texts (CompareGridTexts),
    // each distinct text of the column read once (markup, number, date,
    // collation) and the rows sorted by those keys.
    std::vector<int> SortBodyByText(int col, bool ascending);

    // ---- Filling ----
    // Nested; while open, changes are not signalled. The last EndUpdate
    // resets the views.
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return m_updateDepth > 0; }

    // ---- QAbstractTableModel ----
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // Display and edit roles give the cell's text.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The edit role sets the cell's text, folded into the Windows-1250 set.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Whether body cells of non-fixed columns may be edited in place.
    void SetEditable(bool on) { m_editable = on; }
    bool Editable() const { return m_editable; }
    // Columns left of this are fixed (never edited).
    void SetFixedCols(int cols) { m_fixedCols = cols; }

Q_SIGNALS:
    // The number of fixed or footer rows, the row count or the height of a
    // fixed or footer row changed.
    void FixedRowsChanged();
    // A text of a fixed or footer row changed.
    void FixedCellsChanged();

private:
    struct TGridRow {
        QList<QString> Cells; // grows as cells are written, at most ColCount
        tVqxObject *Object = nullptr;
        int Marker = 0;
        int Height = 0; // fixed and footer rows only
        int Item = -1;  // the source's number of the row; -1 for none
        // What m_firstCell writes cell 0 of (FirstCellPending), or wrote it of
        // (-1 once cell 0 is another text).
        int FirstCellOf = -1;
        bool Pending = false; // cells 1..n not written by the source yet
        bool FirstCellPending = false; // cell 0 not written from m_firstCell yet
    };

    bool Valid(int row, int col) const { return row >= 0 && row < RowCount() && col >= 0 && col < m_colCount; }
    bool Valid(int row) const { return row >= 0 && row < RowCount(); }
    bool IsFixedOrFooter(int row) const { return row < m_fixedRows || row >= RowCount() - m_fixedFooters; }
    // Sorts the body by ranks of the column's distinct texts: add receives
    // each distinct text once, in the order of its first row (while it is
    // at hand), then rank returns each one's rank, texts in one place of the
    // order sharing a rank. Without add the body stays as it is. With
    // sourceTexts the texts the row source gives for the column are taken
    // in place of the cells, and their ranks kept for the next sort of the
    // same column.
    std::vector<int> SortBodyByRank(int col, bool ascending, const std::function<void(const QString &text)> &add,
                                    const std::function<std::vector<int>()> &rank, bool sourceTexts);
    // The ranks of the body rows by the items their cell 0 is firstCell's
    // text of (SetRowsPending's firstCellsInItemOrder); false when a row's
    // cell 0 is any other text.
    bool FirstCellRanks(std::vector<int> &rowRank, int &ranks) const;
    // The body rows in the order of the ranks (rowRank by body row, ranks
    // 0..ranks-1), each rank's rows in their order; the new positions.
    std::vector<int> OrderBodyByRanks(const std::vector<int> &rowRank, int ranks, bool ascending);
    // False, after dropping every row's object and pending state and the
    // source, once the source says its objects are gone (TGridRowSource::Alive).
    bool ObjectsAlive() const;
    // Writes the row's cells from the source when it is pending.
    void WritePendingRow(int row);
    void WritePendingRow(int row) const { const_cast<TVqxGridModel *>(this)->WritePendingRow(row); }
    // Writes the row's cell 0 from m_firstCell when it waits for it.
    void WriteFirstCell(int row);
    void WriteFirstCell(int row) const { const_cast<TVqxGridModel *>(this)->WriteFirstCell(row); }
    // The ranks of the last source sort, by item, for each column; dropped
    // with the rows they were made for.
    void ForgetSortRanks() { m_sortRanks.clear(); }
    void CellChanged(int row, int col);
    void RegionsChanged();

    // From this many rows on the rows are freed later (HandOffRows and the
    // destructor).
    static constexpr int kRowsFreedLater = 256;
    void ReleaseRows();

    std::vector<TGridRow> m_rows;
    TGridRowSource m_source;
    std::function<QString(int item)> m_firstCell;
    std::function<int(int item)> m_firstCellLength;
    bool m_firstCellsInItemOrder = false;
    bool m_writingRow = false;
    struct TSortRanks {
        int Col = -1;
        int Ranks = 0;
        std::vector<int> ByItem;
    };
    std::vector<TSortRanks> m_sortRanks;
    int m_colCount = 0;
    int m_fixedRows = 0;
    int m_fixedFooters = 0;
    int m_fixedCols = 0;
    int m_updateDepth = 0;
    bool m_editable = false;
};

// What a business object's SetSgRow writes its cells through: cell column of
// the row chosen with SetRow. Columns outside the grid are dropped.
class TGridRowWriter : public TRowWriter {
public:
    TGridRowWriter(TVqxGridModel &model, int row)
        : m_model(model)
        , m_row(row)
    {
    }
    void SetRow(int row) { m_row = row; }
    int Row() const { return m_row; }
    void SetCell(int column, const QString &text) override { m_model.SetCell(m_row, column, text); }

private:
    TVqxGridModel &m_model;
    int m_row;
};
