#pragma once
// The one grid of the program: every list module, pick dialog and the grid
// service of the shell show their rows in it.
//
// Rows and cells (see VqxGridModel.h): coordinates are 0-based, row first;
// every row of the model is a row of the grid. The first FixedRows rows stay
// at the top (column titles; a second fixed row when the sums were moved
// there), the last FixedFooters rows stay at the bottom as the footer (the
// sums), kept under their columns whatever the column widths and the
// horizontal scroll. The body scrolls between them. Columns left of FixedCols
// are drawn as fixed cells; they scroll with the others. Each row keeps its
// object (or a marker number), and sorting moves rows whole, so a row's
// object always goes with its texts.
//
// Every cell is drawn by the cell-markup renderer (CellMarkup.h), laid out
// only when drawn or measured: filling and scrolling never lay out rows that
// are not shown. Rows are all DefaultRowHeight high unless sized one by one
// (SetRowHeight) or by AutoSizeRows, which sizes each body row when it first
// comes into view.
//
// Sorting: a click on a column's title sorts the body rows by that column
// (ascending, a second click on the same column descending), with the custom
// comparison when one is set, else the system's comparison of grid texts
// (CompareGridTexts); then the click-sort handler runs. Fixed and footer rows
// never move. The current row follows its row.
//
// Colours are Windows colour values (WinColors.h). A cell's colours and font
// come from: the fixed colour and fixed font for fixed cells; the selection
// colours for selected body cells; the two band colours by turns when
// banding is on; the window colours otherwise; then the cell-colour hook,
// which may change any of them.
//
// Links: a left click on a link of a body cell reports (row, column,
// address) through AnchorClicked; the grid never opens anything itself.
//
// Handlers (OnClick, OnClickSort, the comparison and the colour hook) run
// inside the slot guard when the user's action starts them; the colour hook
// runs while painting, where an error it raises is dropped and the cell keeps
// the grid's own colours. GUI thread only.
#include "ui/VqxGridModel.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QTableView>

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class TCellMarkupRenderer;
class TVqxGridHeader;
class TVqxGridFooter;

// What a cell is drawn with.
struct TGridCellStyle {
    QColor Background;
    QColor TextColor;
    QFont Font;
};

// The number of characters in the longest line of a cell's markup text as
// column sizing counts them: tags are skipped, "<br>" and line ends start a
// new line, an entity counts as one character.
int GridLongestLineLength(QStringView text);
// GridLongestLineLength of the escaped plain text (EscapeMarkup), without
// making it: an escaped character counts as one, as its entity does.
int GridPlainLongestLineLength(QStringView text);

// The colour hook: called for every cell drawn (and by CellStyle) after the
// grid's own colouring; selected tells a selected body cell.
using TGridCellColorHook = std::function<void(int row, int col, bool selected, TGridCellStyle &style)>;

class TVqxGrid : public QTableView {
    Q_OBJECT
public:
    explicit TVqxGrid(QWidget *parent = nullptr);
    ~TVqxGrid() override;

    TVqxGridModel &Model() const { return *m_model; }
    // The renderer of the cells; its image list serves "idx:N" images.
    TCellMarkupRenderer &MarkupRenderer() const { return *m_renderer; }

    // ---- Size and regions (forwarded to the model) ----
    int RowCount() const { return m_model->RowCount(); }
    void SetRowCount(int rows) { m_model->SetRowCount(rows); }
    int ColCount() const { return m_model->ColCount(); }
    void SetColCount(int cols) { m_model->SetColCount(cols); }
    int FixedRows() const { return m_model->FixedRows(); }
    void SetFixedRows(int rows) { m_model->SetFixedRows(rows); }
    int FixedFooters() const { return m_model->FixedFooters(); }
    void SetFixedFooters(int rows) { m_model->SetFixedFooters(rows); }
    int FixedCols() const { return m_fixedCols; }
    void SetFixedCols(int cols);

    // ---- Cells and objects (forwarded to the model) ----
    QString Cell(int row, int col) const { return m_model->Cell(row, col); }
    void SetCell(int row, int col, const QString &text) { m_model->SetCell(row, col, text); }
    tVqxObject *RowObject(int row) const { return m_model->RowObject(row); }
    void SetRowObject(int row, tVqxObject *object) { m_model->SetRowObject(row, object); }
    int RowMarker(int row) const { return m_model->RowMarker(row); }
    void SetRowMarker(int row, int marker) { m_model->SetRowMarker(row, marker); }
    int RowOfObject(const tVqxObject *object) const { return m_model->RowOfObject(object); }
    void ClearRow(int row) { m_model->ClearRow(row); }
    // Empties every cell, object and marker; sizes and row heights stay.
    void Clear() { m_model->Clear(); }
    // Moves a row (the footer to the top, an entry up or down); the current
    // row follows the row it was on.
    void MoveRow(int from, int to);
    // The cell's text without markup (line breaks as CR LF), for exports.
    QString PlainCell(int row, int col) const;
    // The horizontal alignment of the cell's first paragraph ("<p align=…>"):
    // Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter.
    Qt::Alignment CellAlignment(int row, int col) const;
    // The colours and font the cell is drawn with (the printouts take their
    // bold, italic, underline and strike-out marks from the font).
    TGridCellStyle CellStyle(int row, int col) const;

    // Filling: changes between BeginUpdate and EndUpdate reach the screen once.
    void BeginUpdate() { m_model->BeginUpdate(); }
    void EndUpdate() { m_model->EndUpdate(); }

    // ---- Columns ----
    int DefaultColWidth() const { return m_defaultColWidth; }
    void SetDefaultColWidth(int width);
    int ColWidth(int col) const;
    void SetColWidth(int col, int width);
    // Hidden columns keep their cells; they are not drawn, sized or clicked.
    bool IsHiddenColumn(int col) const;
    void HideColumn(int col);
    void UnhideColumn(int col);
    // Each visible column (fixed columns too when fixedColsToo) as wide as its
    // widest cell in any row, plus margin. Up to 2,000 rows every cell is
    // measured (200 when a source writes them when shown); beyond that the cells whose longest lines have the most
    // characters (the 32 longest of each column, the lengths of rows not
    // written yet from their source), the fixed and the footer rows.
    void AutoSizeColumns(bool fixedColsToo, int margin);
    void AutoSizeColumn(int col, int margin);
    // The widest cell of the column as AutoSizeColumns finds it, without the
    // margin. A long listing has its columns measured one at a time, each in
    // an event of its own, and handed to the next AutoSizeColumns (which
    // takes them instead of measuring: widthByColumn, -1 for one to measure).
    int WidestCellOf(int col) const;
    // The same measuring only the candidates cells of the column whose
    // longest lines have the most characters, however few the rows (and the
    // fixed and footer cells): a quick measure for a first fit; of the body
    // rows from..to only, when given.
    int WidestLongestCellOf(int col, int candidates, int from = -1, int to = -1) const;
    // The same for the body rows from..to (and the fixed and footer rows).
    int WidestCellOf(int col, int from, int to) const;
    void TakeMeasuredWidths(std::vector<int> widthByColumn) { m_measuredWidths = std::move(widthByColumn); }

    // ---- Rows ----
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    // Sets the default and gives it to every row (ends AutoSizeRows).
    void SetDefaultRowHeight(int height);
    int RowHeight(int row) const;
    void SetRowHeight(int row, int height);
    // Sizes every row to its tallest visible cell plus margin: the fixed and
    // footer rows at once, each body row when it first comes into view (again
    // after its cells, the column widths, the wrapping or the font change).
    // Lasts until SetDefaultRowHeight.
    void AutoSizeRows(int margin);
    bool AutoSizingRows() const { return m_autoRows; }
    // Sizes one row to its tallest visible cell plus margin, now.
    void AutoSizeRow(int row, int margin);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool on);

    // ---- Current row and selection ----
    // The current row and column; -1 when none.
    int Row() const;
    int Col() const;
    // Makes the body cell current (and selected); nothing for a cell outside
    // the body. Does not run OnClick.
    void SetCurrentCell(int row, int col);
    // SetCurrentCell in the row's current column (the first non-fixed visible
    // column when there is none) and scrolls it into view.
    void SelectRow(int row);
    // Scrolls the current cell into view.
    void ScrollInView();
    // The selected body rows, top to bottom (the current row alone without
    // multi-selection).
    std::vector<int> SelectedRows() const;
    // Whole rows are selected (default) or single cells.
    bool RowSelect() const { return m_rowSelect; }
    void SetRowSelect(bool on);
    // Blocks of rows may be selected with Shift and Ctrl.
    bool MultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool on);
    // In-place editing of body cells outside the fixed columns (plain text
    // edit of the cell's text).
    bool Editing() const { return m_model->Editable(); }
    void SetEditing(bool on);

    // ---- Sorting ----
    // Sorts the body rows by the column (see the header comment); the
    // click-sort handler does not run. A column outside the grid does nothing.
    void SortByColumn(int col, bool ascending);
    // The column of the last sort and its direction; -1 when none or forgotten.
    int SortColumn() const { return m_sortColumn; }
    bool SortAscending() const { return m_sortAscending; }
    void ResetSortOrder();
    // Whether a title click sorts (default on).
    bool SortOnClick() const { return m_sortOnClick; }
    void SetSortOnClick(bool on) { m_sortOnClick = on; }
    // The comparison of two cell texts; none: CompareGridTexts.
    void SetCustomCompare(TGridCompare compare) { m_compare = std::move(compare); }
    bool HasCustomCompare() const { return bool(m_compare); }
    // Runs after a title click sorted the grid, with the column.
    void SetOnClickSort(std::function<void(int col)> handler) { m_onClickSort = std::move(handler); }
    bool HasOnClickSort() const { return bool(m_onClickSort); }
    // Called when a title is clicked, before the rows are sorted: a form
    // whose listing is still being made in steps makes the rest of it first,
    // so the sort orders every row.
    void SetOnBeforeClickSort(std::function<void()> handler) { m_onBeforeClickSort = std::move(handler); }
    // Called first when a title is clicked, with the column and the order the
    // click asks for: a form that sorts once its listing is whole (still made
    // in steps) takes the sort over (true), and the grid does not sort now.
    void SetOnTitleSortTaken(std::function<bool(int col, bool ascending)> handler)
    {
        m_onTitleSortTaken = std::move(handler);
    }

    // ---- Clicks and menus ----
    // Runs when the user makes another cell current (mouse or keyboard) or
    // clicks a cell, and when Click is called.
    void SetOnClick(std::function<void()> handler) { m_onClick = std::move(handler); }
    bool HasOnClick() const { return bool(m_onClick); }
    void Click();
    // The menu a right click pops up. Before it pops up, its property
    // "PopupComponent" is set to this grid.
    QMenu *PopupMenu() const;
    void SetPopupMenu(QMenu *menu);
    // A number the owner keeps with the grid (the print option of the lists).
    int Tag = 0;

    // ---- Colours and fonts ----
    quint32 FixedColor() const { return m_fixedColor; }
    void SetFixedColor(quint32 color);
    QFont FixedFont() const { return m_fixedFont; }
    void SetFixedFont(const QFont &font);
    quint32 SelectionColor() const { return m_selectionColor; }
    void SetSelectionColor(quint32 color);
    quint32 SelectionTextColor() const { return m_selectionTextColor; }
    void SetSelectionTextColor(quint32 color);
    // Banding: body rows take BandColor1 and BandColor2 by turns, one row each.
    bool Banding() const { return m_banding; }
    void SetBanding(bool on);
    quint32 BandColor1() const { return m_bandColor1; }
    void SetBandColor1(quint32 color);
    quint32 BandColor2() const { return m_bandColor2; }
    void SetBandColor2(quint32 color);
    void SetCellColorHook(TGridCellColorHook hook);
    bool HasCellColorHook() const { return bool(m_colorHook); }

    // The rectangle of a cell in the grid's coordinates as drawn: body cells
    // in the viewport, fixed rows in the title strip, footer rows in the
    // footer strip; empty for a hidden column, a body row scrolled out of
    // view or a cell outside the grid.
    QRect CellRect(int row, int col) const;

Q_SIGNALS:
    // A left click on a link of a body cell.
    void AnchorClicked(int row, int col, const QString &address);

protected:
    void paintEvent(QPaintEvent *event) override;
    void updateGeometries() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // A click on the picked cell opens its editor at once.
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    using QTableView::edit;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    // Keeps the keyboard inside the body rows.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    // Also scrolls a row clear of the footer strip.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void changeEvent(QEvent *event) override;

private:
    friend class TVqxGridHeader;
    friend class TVqxGridFooter;
    friend class TVqxGridDelegate;

    // Draws one cell's background and text; reserveRight keeps room at the
    // right edge free of text (the sort mark).
    void PaintCell(QPainter &painter, const QRect &rect, int row, int col, bool selected, int reserveRight = 0) const;
    TGridCellStyle StyleOf(int row, int col, bool selected) const;
    QRectF TextRect(const QRect &cellRect) const;
    // The link under pos (viewport coordinates) with its cell; empty when none.
    QString LinkAt(const QPoint &pos, int &row, int &col) const;
    int MeasureCellWidth(int row, int col) const;
    int MeasureRowHeight(int row) const;
    void ApplyRegions();
    void MeasureVisibleRows();
    void MeasureRowsAround(int row);
    // Sizes a body row not sized yet; true when its height changed.
    bool MeasureBodyRow(int row);
    void ForgetRowSizes();
    int FixedRowsHeight() const;
    int FooterHeight() const;
    void TitleClicked(int col);
    void RunOnClick();

    TVqxGridModel *m_model;
    std::unique_ptr<TCellMarkupRenderer> m_renderer;
    TVqxGridHeader *m_header;
    TVqxGridFooter *m_footer;
    int m_fixedCols = 0;
    std::vector<int> m_measuredWidths; // TakeMeasuredWidths, for the next AutoSizeColumns
    int m_defaultColWidth = 64;
    int m_defaultRowHeight = 24;
    bool m_wordWrap = false;
    bool m_autoRows = false;
    int m_autoRowMargin = 0;
    std::vector<bool> m_rowMeasured; // body rows sized by AutoSizeRows, by row
    bool m_rowSelect = true;
    bool m_multiSelect = false;
    int m_sortColumn = -1;
    bool m_sortAscending = true;
    bool m_sortOnClick = true;
    TGridCompare m_compare;
    std::function<void(int)> m_onClickSort;
    std::function<void()> m_onBeforeClickSort;
    std::function<bool(int, bool)> m_onTitleSortTaken;
    std::function<void()> m_onClick;
    QPointer<QObject> m_popupMenu; // a QMenu
    quint32 m_fixedColor;
    QFont m_fixedFont;
    bool m_fixedFontSet = false;
    quint32 m_selectionColor;
    quint32 m_selectionTextColor;
    bool m_banding = false;
    quint32 m_bandColor1;
    quint32 m_bandColor2;
    TGridCellColorHook m_colorHook;
    bool m_userKey = false;
    bool m_measuring = false;
    int m_hiddenTop = 0;          // rows hidden as fixed rows at the last ApplyRegions
    int m_sizedFooterFirst = -1;  // the first footer row at the last ApplyRegions
    QString m_pressedLink;
    int m_pressedRow = -1;
    int m_pressedCol = -1;
};
