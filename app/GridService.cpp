#include "app/GridService.h"

#include <cstdio>

#include "core/ErrorRoutines.h"
#include "core/Cp1250.h"
#include "core/Exceptions.h"
#include "core/FileHelpers.h"
#include "core/Money.h"
#include "core/ShellOpen.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "data/Services.h"
#include "app/AppServices.h"
#include "data/SmallRows.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemInfo.h"
#include "app/GridExport.h"
#include "ui/InputBoxes.h"
#include "ui/MenuItem.h"
#include "ui/VqxComboBox.h"
#include "ui/VqxGrid.h"
#include "ui/StepWork.h"
#include "ui/WaitCursor.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QMenu>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <utility>
#include <vector>

namespace {

// Column auto-sizing fits a column to its widest cell, so a single long text
// (a 200-character name) would take the whole width and push the other
// columns behind the horizontal scroll bar. No column auto-sized here grows
// past this many average characters; the text is cut in its cell instead.
constexpr int kAutoSizedColumnChars = 40;

void autoSizeGridColumnsCapped(TVqxGrid *grid)
{
    grid->AutoSizeColumns(true, 4);
    const int cap = kAutoSizedColumnChars * std::max(1, grid->fontMetrics().averageCharWidth());
    for (int col = 0; col < grid->ColCount(); ++col)
        if (!grid->IsHiddenColumn(col) && grid->ColWidth(col) > cap)
            grid->SetColWidth(col, cap);
}

const QString NoSelectionMessage = QStringLiteral(u"Zaznacz na liście jakiś element!");
const QString RightAlign = QStringLiteral(u"<p align=\"alRight\"></>");

TGridService *instance = nullptr;

// The footer's first row, or -1 without a footer.
int FooterRow(const TVqxGrid &grid)
{
    return grid.FixedFooters() > 0 ? grid.RowCount() - grid.FixedFooters() : -1;
}

// Number cells of the body rows from..to as their positions in the body.
// The views hear of it as one change of the column: a sort renumbers every
// row, and a signal per cell (or a reset, which would also drop the current
// row) costs more than the numbers.
void NumberBodyRows(TVqxGrid &grid, int from, int to)
{
    TVqxGridModel &model = grid.Model();
    const int first = model.FirstBodyRow();
    from = std::max(from, first);
    to = std::min(to, model.LastBodyRow());
    if (to < from || model.ColCount() < 1)
        return;
    // Rows filled lazily get theirs written as they are read (a sort of
    // 100,000 rows makes no text).
    if (!model.SetFirstCellsByPlace(from, to)) {
        const QSignalBlocker quiet(&model);
        for (int row = from; row <= to; ++row)
            model.SetCell(row, 0, GridNumberCell(row - first + 1));
    }
    if (!model.Updating())
        Q_EMIT model.dataChanged(model.index(from, 0), model.index(to, 0));
}

// The number cell of a number, made anew.
QString MakeNumberCell(int number)
{
    char digits[12];
    const int length = std::snprintf(digits, sizeof digits, "%d", number);
    QString text;
    text.reserve(RightAlign.size() + length);
    text.append(RightAlign);
    text.append(QLatin1String(digits, length));
    return text;
}

// The longest line of MakeNumberCell(number) as column sizing counts it:
// the digits and the sign (the markup shows no characters).
int NumberCellLineLength(int number)
{
    int length = number < 0 ? 2 : 1;
    for (qint64 rest = std::abs(qint64(number)); rest >= 10; rest /= 10)
        ++length;
    return length;
}

// The number cell of a lazily filled row, and its length, by its item
// (the entry's number less one, or the row's place in the body once
// renumbered: TVqxGridModel::SetFirstCellsByPlace).
QString NumberCellOfItem(int item) { return MakeNumberCell(item + 1); }
int NumberCellLengthOfItem(int item) { return NumberCellLineLength(item + 1); }

// The number cells made so far, number n at n - 1. Every list numbers its
// rows 1, 2, ..., so each text is made once and the grids share it: filling
// or renumbering 100,000 rows makes no text and takes no memory of its own.
std::vector<QString> &SharedNumberCells()
{
    static std::vector<QString> cells;
    return cells;
}

// Writes the row of an entry that has neither a formatter nor a row of its own.
void FillRowWithoutFormatter(TGridRowWriter &writer, tVqxObject *object, const QString *text, TGridSums &sums)
{
    if (auto *common = dynamic_cast<TVqxCommonObject *>(object)) {
        common->SetSgRow(writer, sums);
        return;
    }
    if (text) {
        QString lines = *text;
        lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const QStringList cells = lines.split(u'\n');
        for (int i = 0; i < cells.size(); ++i)
            writer.SetCell(i + 1, cells[i]);
        return;
    }
    static const char16_t *const unknown[] = {u"X", u"?", u"?", u"?", u"?"};
    for (int i = 0; i < 5; ++i)
        writer.SetCell(i + 1, QString::fromUtf16(unknown[i]));
}

bool IsOpenableExport(const QString &fileName)
{
    const QString lower = fileName.toLower();
    return lower.endsWith(QStringLiteral(".txt")) || lower.endsWith(QStringLiteral(".htm")) ||
           lower.endsWith(QStringLiteral(".html"));
}

// Offers to open a file the program has just written; only text and HTML
// files are offered, since the user may have typed any name.
void OfferToOpen(const QString &fileName)
{
    if (!IsOpenableExport(fileName))
        return;
    if (UiHooks().MessageDialog(QStringLiteral(u"Czy chcesz teraz otworzyć ten plik?\r\n") + fileName))
        ShellOpenFile(fileName);
}

void SplitHint(const QString &hint, QString &title, QString &subtitle)
{
    qsizetype at = hint.indexOf(u'\n');
    if (at < 0) {
        title = hint;
        subtitle.clear();
        return;
    }
    title = hint.left(at);
    if (title.endsWith(u'\r'))
        title.chop(1);
    subtitle = hint.mid(at + 1);
}

} // namespace

QString GridFooterCell(const QString &text)
{
    return RightAlign + QStringLiteral(u"<font size=\"7pt\">") + text + QStringLiteral(u"</font>");
}

QString GridNumberCell(int number)
{
    // Every row of every list gets one (GUI thread only, as the grids).
    if (number < 1)
        return MakeNumberCell(number);
    std::vector<QString> &cells = SharedNumberCells();
    if (size_t(number) > cells.size()) {
        if (size_t(number) > cells.capacity())
            cells.reserve(std::max(size_t(number), 2 * cells.capacity()));
        for (int n = int(cells.size()) + 1; n <= number; ++n)
            cells.push_back(MakeNumberCell(n));
    }
    return cells[size_t(number) - 1];
}

// ---- Filling -----------------------------------------------------------------------------

void PrepareGrid(TVqxGrid *grid, int count, bool withFooter)
{
    if (!grid)
        return;
    SetWaitCursor();
    grid->Tag = 0;
    grid->BeginUpdate();
    int rows = count > 0 ? count + 1 : 2;
    if (withFooter)
        ++rows;
    grid->SetWordWrap(false);
    if (grid->AutoSizingRows())
        grid->SetDefaultRowHeight(grid->DefaultRowHeight());
    // Regions first shrink, then the row count, so no region ever outgrows it.
    grid->SetFixedFooters(0);
    grid->SetFixedRows(1);
    grid->SetRowCount(rows);
    grid->SetFixedFooters(withFooter ? 1 : 0);
    try {
        grid->Clear();
    } catch (...) {
    }
    grid->SetRowObject(1, nullptr);
    if (withFooter)
        grid->SetCell(FooterRow(*grid), 0, GridFooterCell(QString::number(count)));
    grid->EndUpdate();
    if (!grid->PopupMenu())
        if (TGridService *service = TGridService::Instance())
            grid->SetPopupMenu(service->stdSgPopupMenu());
    if (!grid->HasOnClickSort())
        grid->SetOnClickSort([grid](int) { stdClickSort(grid); });
    grid->ResetSortOrder();
    grid->SetEditing(false);
}

void FinishGrid(TVqxGrid *grid, bool autosize, const tVqxObject *select, bool writeTotals, const TGridSums &totals,
                int last)
{
    if (!grid)
        return;
    const int footer = FooterRow(*grid);
    if (writeTotals && footer >= 0) {
        last = std::min(last, GridSumCount - 1);
        for (int col = 0; col <= last; ++col)
            if (totals[size_t(col)] != Money())
                grid->SetCell(footer, col, GridFooterCell(MoneyToText(totals[size_t(col)])));
    }
    if (autosize) {
        try {
            autoSizeGridColumnsCapped(grid);
            if (grid->WordWrap())
                grid->AutoSizeRows(4);
        } catch (...) {
        }
    }
    if (select) {
        const int row = grid->RowOfObject(select);
        if (grid->Model().IsBodyRow(row))
            grid->SelectRow(row);
    }
    grid->ScrollInView();
    try {
        grid->Click();
    } catch (...) {
        RestoreDefaultCursor();
        throw;
    }
    RestoreDefaultCursor();
}

void FinishGridNoTotals(TVqxGrid *grid, bool autosize, const tVqxObject *select)
{
    FinishGrid(grid, autosize, select, false, TGridSums{}, -1);
}

void AutoSizeGridColumns(TVqxGrid *grid)
{
    if (!grid)
        return;
    try {
        autoSizeGridColumnsCapped(grid);
    } catch (...) {
    }
}

namespace {

void FillGridRows(TVqxGrid *grid, TListOrStrings items, bool autosize, const tVqxObject *select,
                  const TGridRowFormatter &formatter, const TGridLazyRows *lazy)
{
    if (!grid || (!items.List && !items.Strings))
        return;
    const qsizetype count = items.List ? items.List->Count() : items.Strings->size();
    // Preparing and filling reach the views as one change: a large list is
    // not reset twice.
    grid->BeginUpdate();
    PrepareGrid(grid, int(count), true);
    if (lazy)
        grid->Model().SetRowSource(lazy->Source);
    TGridSums totals{};
    if (lazy) {
        // Each row's number as well is written when the row is read: a
        // listing of 100,000 entries keeps no text and no cells of a row.
        const auto objectOf = [&items](int item) -> tVqxObject * {
            if (!items.List)
                return (*items.Strings)[item].Object;
            TVqxPersistent *entry = items.List->RawItem(item);
            return entry ? entry->AsObject() : nullptr;
        };
        TVqxGridModel &model = grid->Model();
        model.SetRowsPending(model.FirstBodyRow(), int(count), objectOf, NumberCellOfItem, NumberCellLengthOfItem,
                             true);
        for (qsizetype i = 0; i < count; ++i) {
            try {
                if (lazy->Sum)
                    lazy->Sum(objectOf(int(i)), int(i), totals);
            } catch (...) {
            }
        }
        grid->EndUpdate();
        FinishGrid(grid, autosize, select, true, totals, GridSumCount - 1);
        return;
    }
    TGridRowWriter writer(grid->Model(), 1);
    for (qsizetype i = 0; i < count; ++i) {
        const int row = int(i) + 1;
        tVqxObject *object = nullptr;
        const QString *text = nullptr;
        if (items.List) {
            if (TVqxPersistent *entry = items.List->RawItem(i))
                object = entry->AsObject();
        } else {
            const TStringWithObject &entry = (*items.Strings)[i];
            object = entry.Object;
            text = &entry.Text;
        }
        grid->ClearRow(row);
        grid->SetRowObject(row, object);
        grid->SetCell(row, 0, GridNumberCell(row));
        writer.SetRow(row);
        try {
            if (formatter)
                formatter(object, writer, totals);
            else
                FillRowWithoutFormatter(writer, object, text, totals);
        } catch (...) {
            // One bad row must not cost the whole list.
        }
    }
    grid->EndUpdate();
    FinishGrid(grid, autosize, select, true, totals, GridSumCount - 1);
}

} // namespace

void FillGrid(TVqxGrid *grid, TListOrStrings items, bool autosize, const tVqxObject *select,
              const TGridRowFormatter &formatter)
{
    FillGridRows(grid, items, autosize, select, formatter, nullptr);
}

void FillGridFromStringsLazily(TVqxGrid *grid, TStringsWithObjects *strings, bool autosize,
                               const tVqxObject *select, const TGridLazyRows &rows)
{
    TListOrStrings items;
    items.Strings = strings;
    FillGridRows(grid, items, autosize, select, {}, &rows);
}

void AppendGridRowsLazily(TVqxGrid *grid, TStringsWithObjects *strings, int from, const TGridLazyRows &rows,
                          TGridSums &totals)
{
    if (!grid || !strings || from < 0 || from >= strings->size())
        return;
    const int count = int(strings->size());
    const auto objectOf = [strings](int item) { return (*strings)[item].Object; };
    TVqxGridModel &model = grid->Model();
    int first = from;
    if (from == 0 && model.LastBodyRow() == model.FirstBodyRow() && !model.RowObject(model.FirstBodyRow())) {
        // A listing of none has one empty row: the first entry takes it.
        model.SetRowsPending(model.FirstBodyRow(), 1, objectOf, NumberCellOfItem, NumberCellLengthOfItem, true);
        first = 1;
    }
    if (rows.Sum)
        for (int i = from; i < count; ++i) {
            try {
                rows.Sum(objectOf(i), i, totals);
            } catch (...) {
            }
        }
    model.AppendRowsPending(first, count - first, objectOf);
}

void FillGridLazily(TVqxGrid *grid, int count, const std::function<tVqxObject *(int item)> &objectOf,
                    bool autosize, const tVqxObject *select, const TGridLazyRows &rows)
{
    if (!grid)
        return;
    count = std::max(0, count);
    grid->BeginUpdate();
    PrepareGrid(grid, count, true);
    TVqxGridModel &model = grid->Model();
    model.SetRowSource(rows.Source);
    // Body row item + 1 is the entry's number. The few rows written get
    // texts of their own: the shared numbers (GridNumberCell) are made for
    // every number up to the one asked, 100,000 texts for the last row.
    model.SetRowsPending(model.FirstBodyRow(), count, objectOf, NumberCellOfItem, NumberCellLengthOfItem, true);
    TGridSums totals{};
    if (rows.Sum)
        for (int i = 0; i < count; ++i) {
            try {
                rows.Sum(model.RowObject(model.FirstBodyRow() + i), i, totals);
            } catch (...) {
            }
        }
    grid->EndUpdate();
    FinishGrid(grid, autosize, select, true, totals, GridSumCount - 1);
}

void FillGridFromList(TVqxGrid *grid, tVqxList *list, bool autosize, const tVqxObject *select)
{
    FillGridFromListEx(grid, list, autosize, select, {});
}

void FillGridFromStrings(TVqxGrid *grid, TStringsWithObjects *strings, bool autosize, const tVqxObject *select)
{
    FillGridFromStringsEx(grid, strings, autosize, select, {});
}

void FillGridFromListEx(TVqxGrid *grid, tVqxList *list, bool autosize, const tVqxObject *select,
                        const TGridRowFormatter &formatter)
{
    TListOrStrings items;
    items.List = list;
    FillGrid(grid, items, autosize, select, formatter);
}

void FillGridFromStringsEx(TVqxGrid *grid, TStringsWithObjects *strings, bool autosize,
                           const tVqxObject *select, const TGridRowFormatter &formatter)
{
    TListOrStrings items;
    items.Strings = strings;
    FillGrid(grid, items, autosize, select, formatter);
}

void MoveGridTotalsToTop(TVqxGrid *grid)
{
    // Without a footer there are no sums to move: the last row would be an
    // entry, and making it a fixed row would hide it from the list.
    if (!grid || grid->FixedFooters() <= 0)
        return;
    const int footer = FooterRow(*grid);
    grid->MoveRow(footer, 1);
    grid->SetFixedFooters(0);
    grid->SetFixedRows(2);
    grid->ScrollInView();
}

// ---- Sorting and marker rows -------------------------------------------------------------

void stdClickSort(TVqxGrid *grid)
{
    if (!grid || grid->ColCount() <= 1)
        return;
    NumberBodyRows(*grid, grid->Model().FirstBodyRow(), grid->Model().LastBodyRow());
}

bool SgIsMarkerRow(const TVqxGrid *grid, int row)
{
    if (!grid)
        return false;
    const int marker = grid->RowMarker(row);
    return marker == 1 || marker == 11;
}

void SgMarkerRowFont(const TVqxGrid *grid, int row, TGridCellStyle &style)
{
    if (grid && grid->RowMarker(row) > 9)
        style.Font.setBold(true);
}

// ---- Columns and rows ----------------------------------------------------------------------

namespace {

// Each shown column but the stretch column sized (size), then the stretch
// column given the width they leave in the view (when that is over 100);
// when they leave less, it is sized as they are: left at its width before
// (a new grid's default), a goods base's names showed their first letters.
void StretchColumnToTheRest(TVqxGrid *grid, int stretchColumn, const std::function<void(int col)> &size)
{
    int others = 0;
    int lines = 0;
    for (int col = 0; col < grid->ColCount(); ++col) {
        if (grid->IsHiddenColumn(col))
            continue;
        ++lines;
        if (col == stretchColumn)
            continue;
        size(col);
        others += grid->ColWidth(col);
    }
    if (stretchColumn < 0 || stretchColumn >= grid->ColCount() || grid->IsHiddenColumn(stretchColumn))
        return;
    const int rest = grid->viewport()->width() - others - lines - 4;
    if (rest > 100)
        grid->SetColWidth(stretchColumn, rest);
    else
        size(stretchColumn);
}

} // namespace

void FitGridColumns(TVqxGrid *grid, int stretchColumn, bool stretch, bool wordWrap)
{
    if (!grid)
        return;
    SetWaitCursor();
    try {
        grid->SetWordWrap(wordWrap);
        grid->SetDefaultRowHeight(grid->DefaultRowHeight());
        autoSizeGridColumnsCapped(grid);
        if (stretch && stretchColumn >= 0 && stretchColumn < grid->ColCount())
            StretchColumnToTheRest(grid, stretchColumn, [grid](int col) {
                if (grid->ColWidth(col) < 16)
                    grid->SetColWidth(col, 16);
            });
        if (wordWrap)
            grid->AutoSizeRows(4);
        grid->ScrollInView();
    } catch (...) {
    }
    RestoreDefaultCursor();
    if (!wordWrap)
        grid->Click();
}

void WidenGridColumnsFor(TVqxGrid *grid, int from, int to, int stretchColumn, TGridLongestLines &longest)
{
    if (!grid)
        return;
    const int cap = kAutoSizedColumnChars * std::max(1, grid->fontMetrics().averageCharWidth());
    longest.Chars.resize(size_t(std::max(grid->ColCount(), 0)), -1);
    const TVqxGridModel &model = grid->Model();
    from = std::max(from, model.FirstBodyRow());
    to = std::min(to, model.LastBodyRow());
    StretchColumnToTheRest(grid, stretchColumn, [&](int col) {
        int &chars = longest.Chars[size_t(col)];
        int candidate = -1;
        for (int row = from; row <= to; ++row) {
            const int length = GridLongestLineLength(model.CellRef(row, col));
            if (length > chars) {
                chars = length;
                candidate = row;
            }
        }
        // The title and footer rows always (the footer's texts change), the
        // candidate when there is one; as AutoSizeColumns sizes: a margin of
        // 4 and the line.
        const int widest =
            candidate >= 0 ? grid->WidestCellOf(col, candidate, candidate) : grid->WidestCellOf(col, to + 1, to);
        const int wanted = std::min(cap, widest + 4 + 1);
        if (wanted > grid->ColWidth(col))
            grid->SetColWidth(col, wanted);
    });
}

void ShowGridColumns(bool show, TVqxGrid *grid, int firstColumn, int lastColumn)
{
    if (!grid)
        return;
    if (show) {
        if (!grid->IsHiddenColumn(firstColumn))
            return;
        for (int col = firstColumn; col <= lastColumn; ++col)
            grid->UnhideColumn(col);
    } else {
        for (int col = firstColumn; col <= lastColumn; ++col)
            grid->HideColumn(col);
    }
}

void ShowGridColumn(bool show, TVqxGrid *grid, int column)
{
    if (!grid)
        return;
    if (show && grid->IsHiddenColumn(column))
        grid->UnhideColumn(column);
    else if (!show && !grid->IsHiddenColumn(column))
        grid->HideColumn(column);
}

void ExpandCurrentGridRow(TVqxGrid *grid)
{
    if (!grid)
        return;
    const int current = grid->Row();
    for (int row = grid->Model().FirstBodyRow(); row <= grid->Model().LastBodyRow(); ++row)
        if (row != current && grid->RowHeight(row) != grid->DefaultRowHeight())
            grid->SetRowHeight(row, grid->DefaultRowHeight());
    if (grid->Model().IsBodyRow(current)) {
        grid->AutoSizeRow(current, 4);
        // Grown, the row may reach under the footer or the bottom edge where
        // it was scrolled to while still one line high: it is brought whole
        // into view again.
        grid->ScrollInView();
    }
}

// ---- Objects and selection ----------------------------------------------------------------------

tVqxObject *GridRowObject(const TVqxGrid *grid, int row) { return grid ? grid->RowObject(row) : nullptr; }

tVqxObject *GridSelectedObject(const TVqxGrid *grid)
{
    if (!grid)
        return nullptr;
    const int row = grid->Row();
    return grid->Model().IsBodyRow(row) ? grid->RowObject(row) : nullptr;
}

tVqxObject *GridSelectedObjectOrError(const TVqxGrid *grid)
{
    tVqxObject *object = GridSelectedObject(grid);
    if (!object)
        RaiseError(NoSelectionMessage);
    return object;
}

tVqxObject *ComboSelectedObject(const QComboBox *combo)
{
    tVqxObject *object = combo ? ComboItemObject(combo, combo->currentIndex()) : nullptr;
    if (!object)
        RaiseError(NoSelectionMessage);
    return object;
}

bool SelectGridObject(TVqxGrid *grid, const tVqxObject *object)
{
    if (!grid || !object)
        return false;
    try {
        const int row = grid->RowOfObject(object);
        if (!grid->Model().IsBodyRow(row))
            return false;
        grid->SelectRow(row);
        return grid->Row() == row;
    } catch (...) {
        return false;
    }
}

void MoveGridItem(TVqxGrid *grid, tVqxList *list, tVqxObject *object, bool up)
{
    if (grid)
        grid->ResetSortOrder();
    const qsizetype before = list ? list->IndexOf(object) : -1;
    MoveItemUpDown(list, object, up);
    if (!grid)
        return;
    const qsizetype after = list ? list->IndexOf(object) : -1;
    const TVqxGridModel &model = grid->Model();
    int row = grid->RowOfObject(object);
    if (before >= 0 && after >= 0 && before != after && model.IsBodyRow(row)) {
        // The entry the object changed places with; when the grid shows it in
        // the neighbouring row, the rows change places too.
        TVqxPersistent *swapped = list->RawItem(before);
        const int neighbour = up ? row - 1 : row + 1;
        if (model.IsBodyRow(neighbour) && swapped && grid->RowObject(neighbour) == swapped->AsObject()) {
            grid->MoveRow(row, neighbour);
            NumberBodyRows(*grid, std::min(row, neighbour), std::max(row, neighbour));
            row = neighbour;
        }
    }
    if (model.IsBodyRow(row)) {
        grid->SelectRow(row);
        return;
    }
    const int current = grid->Row();
    if (current < 0)
        return;
    const int target = up ? std::max(model.FirstBodyRow(), current - 1) : std::min(model.LastBodyRow(), current + 1);
    if (model.IsBodyRow(target))
        grid->SelectRow(target);
}

// ---- Export, mail, print --------------------------------------------------------------------------

namespace {

// The bytes SaveTextFile writes for the lines joined by CR LF, made a line
// at a time: each line's own line ends made CR LF, the lines joined by
// CR LF, one CR LF after the last unless the text ends with one. Gathered in
// parts of a quarter of a megabyte and joined on the thread that writes the
// file: one buffer of tens of megabytes grown by doubling copied itself
// whole into fresh memory within a step of the window (45 ms at 20 MB).
class TTextFileBytes {
public:
    void Add(const QString &line)
    {
        if (m_lines++ > 0)
            m_part += "\r\n";
        if (!line.contains(u'\r') && !line.contains(u'\n')) {
            m_part += EncodeCp1250(line);
        } else {
            QString t = line;
            t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
            m_part += EncodeCp1250(t);
        }
        if (m_part.size() >= kPartBytes)
            m_parts.push_back(std::exchange(m_part, QByteArray()));
    }
    // The parts, the last one closed by CR LF.
    std::vector<QByteArray> Finish()
    {
        if (!m_part.isEmpty())
            m_parts.push_back(std::exchange(m_part, QByteArray()));
        if (m_parts.empty())
            m_parts.emplace_back();
        // A part ends where a line does: the last one holds the text's end.
        if (!m_parts.back().endsWith("\r\n"))
            m_parts.back() += "\r\n";
        return std::move(m_parts);
    }
    // The parts joined (on the writing thread).
    static QByteArray Joined(std::vector<QByteArray> &parts)
    {
        qsizetype size = 0;
        for (const QByteArray &part : parts)
            size += part.size();
        QByteArray whole;
        whole.reserve(size);
        for (QByteArray &part : parts) {
            whole += part;
            part = QByteArray();
        }
        return whole;
    }

private:
    static constexpr qsizetype kPartBytes = 256 * 1024;
    std::vector<QByteArray> m_parts;
    QByteArray m_part;
    qsizetype m_lines = 0;
};

using TGridRowLine = QString (*)(const TVqxGrid &grid, int row, const std::vector<int> &columns);

// The lines (head, one per row, tail) written to the file as SaveTextFile
// writes text: under a temporary name beside it, renamed over it only when
// whole, so that a stop or an error leaves the file as it was.
void SaveGridLines(TVqxGrid &grid, const QString &fileName, const QStringList &head, TGridRowLine rowLine,
                   const QStringList &tail)
{
    if (fileName.isEmpty())
        return;
    TTextFileBytes bytes;
    for (const QString &line : head)
        bytes.Add(line);
    const std::vector<int> columns = GridDisplayColumns(grid);
    ForGridRowsInSteps(grid, QStringLiteral(u"Zapisuję plik ") + QFileInfo(fileName).fileName(),
                       [&](const TVqxGrid &g, int row) { bytes.Add(rowLine(g, row, columns)); });
    for (const QString &line : tail)
        bytes.Add(line);
    // The file written and flushed to the disk on a thread of its own while
    // the window answers: tens of megabytes take a tenth of a second and
    // more. The rows are gathered by then, and the file is replaced whole or
    // not at all, so Esc has nothing left to stop; the bytes are freed on
    // that thread too.
    struct TWritten {
        bool Ok = false;
        QString Error;
    };
    // What a killed export left in the folder goes first; this one's own
    // temporary file is told by its name and lock if it is killed too.
    PrepareUserFileFolder(fileName);
    std::future<TWritten> writing =
        std::async(std::launch::async, [fileName, parts = bytes.Finish()]() mutable {
            TWritten written;
            QByteArray data = TTextFileBytes::Joined(parts);
            written.Ok = WriteUserFileAtomically(fileName, data, &written.Error);
            data = QByteArray();
            return written;
        });
    WaitInSteps(QStringLiteral(u"Zapisuję plik ") + QFileInfo(fileName).fileName(), [&](qint64 budgetNs) {
        return writing.wait_for(std::chrono::nanoseconds(budgetNs)) == std::future_status::ready;
    });
    const TWritten written = writing.get();
    if (!written.Ok)
        throw Exception(QStringLiteral(u"Nie mogę zapisać pliku %1: %2").arg(fileName, written.Error));
}

void SaveHtmlPage(TVqxGrid &grid, const QString &fileName, const QString &title, const QString &subtitle)
{
    QStringList head;
    GridHtmlPageHead(head, title, subtitle);
    SaveGridLines(grid, fileName, head, GridHtmlRow, {GridHtmlPageEnd()});
}

} // namespace

QString DefaultHtmlExportName(const QString &folder, const QString &prefix, const QString &title)
{
    return WithTrailingBackslash(folder) + prefix + FileNameSafeText(title).left(20) + QStringLiteral(".htm");
}

void SaveGridAsTxt(TVqxGrid &grid, const QString &fileName) { SaveGridLines(grid, fileName, {}, GridTabTextRow, {}); }

void SaveGridAsHtml(TVqxGrid &grid, const QString &fileName, const QString &title, const QString &subtitle)
{
    SaveHtmlPage(grid, fileName, title, subtitle);
}

void ExportGridToTxt(TVqxGrid *grid, const std::function<void()> &beforeSave)
{
    if (!grid)
        return;
    const QString fileName =
        AskSaveFileName(QStringLiteral(u"Zapisz"), DesktopFolder() + QStringLiteral(u"lista.txt"),
                        QStringLiteral(u"Pliki tekstowe TXT|*.txt|Inne pliki|*.*"));
    if (beforeSave)
        beforeSave();
    SaveGridAsTxt(*grid, fileName);
    OfferToOpen(fileName);
}

void ExportGridToHtml(TVqxGrid *grid, const QString &title, const QString &subtitle,
                      const std::function<void()> &beforeSave)
{
    if (!grid)
        return;
    const QString fileName =
        AskSaveFileName(QStringLiteral(u"Zapisz"), DefaultHtmlExportName(DesktopFolder(), QStringLiteral("lista_"), title),
                        QStringLiteral(u"Pliki HTML|*.htm;*.html"));
    if (beforeSave)
        beforeSave();
    SaveHtmlPage(*grid, fileName, title, subtitle);
    OfferToOpen(fileName);
}

void MailGridAsHtml(TVqxGrid *grid, const QString &title, const QString &subtitle)
{
    if (!grid)
        return;
    // Nothing is asked of the user for a mail that cannot be sent.
    if (!AppServices().SendMailMapi.IsRegistered())
        RaiseServiceUnavailable(AppServices().SendMailMapi.Description());
    const QString fileName =
        AskSaveFileName(QStringLiteral(u"Zapisz"), DefaultHtmlExportName(ProgramFolder(), QStringLiteral("mail_"), title),
                        QStringLiteral(u"Pliki HTML|*.htm;*.html"));
    SaveHtmlPage(*grid, fileName, title, subtitle);
    TvqxInputBoxResult answer;
    InputBoxTwoTexts(QStringLiteral(u"Do kogo wysłać e-mail?"), QStringLiteral(u"Imię i nazwisko"), QString(),
                     QStringLiteral(u"Adres e-mail"), QString(), answer);
    if (!answer.OK)
        return;
    AppServices().SendMailMapi(title, subtitle, title, QStringList{fileName}, answer.Text2, answer.Text1);
}

void PrintGrid(TVqxGrid *grid, const QString &title, const QString &subtitle, bool landscape)
{
    PrintGridEx(grid, title, subtitle, landscape, -1);
}

void PrintGridEx(TVqxGrid *grid, const QString &title, const QString &subtitle, bool landscape, int option)
{
    if (!grid)
        return;
    AppServices().PrintGridTable(*grid, title, subtitle, landscape, option);
}

// ---- Popup commands ---------------------------------------------------------------------------------

void ShowSelectedDetails(TVqxGrid *grid)
{
    if (!grid)
        return;
    auto *object = dynamic_cast<TVqxCustomCommonObject *>(GridSelectedObjectOrError(grid));
    if (object)
        UiHooks().MessageDialog(object->OpisHtmlDoListy());
}

void PrintSelectedDetails(TVqxGrid *grid)
{
    if (!grid)
        return;
    auto *object = dynamic_cast<TVqxCustomCommonObject *>(GridSelectedObjectOrError(grid));
    if (!object)
        return;
    try {
        auto *common = dynamic_cast<TVqxCommonObject *>(object);
        if (!common)
            throw EAbstractError(object->ClassName(), QStringLiteral("Drukuj"));
        common->Drukuj();
        return;
    } catch (const EVqxIntBreak &) {
        // The user cancelled the printout: nothing else is printed instead.
        throw;
    } catch (...) {
    }
    const QString description = object->OpisHtmlDoListy();
    if (description.isEmpty())
        RaiseError(QStringLiteral(u"Tego elementu nie mogę wydrukować."));
    const QString name = object->GetKrotkaNazwa();
    Services().PrintMarkup(object, QStringLiteral(u"Wydruk ") + name,
                           QStringLiteral(u"<titlefont>") + name + QStringLiteral(u"</font>\r\n") + description);
}

void PrintGridFromHint(TVqxGrid *grid)
{
    if (!grid)
        return;
    QString title, subtitle;
    SplitHint(grid->toolTip(), title, subtitle);
    if (grid->Tag != 0)
        PrintGridEx(grid, title, subtitle, false, grid->Tag);
    else
        PrintGrid(grid, title, subtitle, false);
}

// ---- The service object --------------------------------------------------------------------------------

TGridService::TGridService()
{
    instance = this;
    m_popup = new QMenu();
    m_popup->setObjectName(QStringLiteral("stdSgPopupMenu"));
    auto add = [](QMenu *menu, const QString &name, const QString &caption, std::function<void()> command) {
        TVqxMenuItem *item = AddMenuItem(menu, caption, QString(), QKeySequence(), std::move(command));
        item->setObjectName(name);
        return item;
    };
    add(m_popup, QStringLiteral("PokazSzczegoly"), QStringLiteral(u"Pokaż szczegóły"), [this] { Pokaszczegy1Click(); });
    add(m_popup, QStringLiteral("DrukujSzczegoly"), QStringLiteral(u"Drukuj szczegóły"),
        [this] { goDrukujSzczegolyClick(); });
    add(m_popup, QStringLiteral("N54"), QStringLiteral("-"), {});
    add(m_popup, QStringLiteral("DrukujWykaz"), QStringLiteral(u"Drukuj wykaz"), [this] { goDrukujWykazClick(); });
    add(m_popup, QStringLiteral("N12"), QStringLiteral("-"), {});
    QMenu *eksport = m_popup->addMenu(QStringLiteral(u"Eksport"));
    eksport->setObjectName(QStringLiteral("Eksport1Menu"));
    eksport->menuAction()->setObjectName(QStringLiteral("Eksport1"));
    add(eksport, QStringLiteral("ZapiszdoplikuTXT1"), QStringLiteral(u"Zapisz do pliku TXT..."),
        [this] { ZapiszdoplikuTXT1Click(); });
    add(eksport, QStringLiteral("ZapiszdoplikuHTML1"), QStringLiteral(u"Zapisz do pliku HTML..."),
        [this] { ZapiszdoplikuHTML1Click(); });
}

TGridService::~TGridService()
{
    delete m_popup.data();
    if (instance == this)
        instance = nullptr;
}

TGridService *TGridService::Instance() { return instance; }

QMenu *TGridService::stdSgPopupMenu() const { return m_popup.data(); }

TVqxGrid *TGridService::PopupGrid() const
{
    if (!m_popup)
        return nullptr;
    return qobject_cast<TVqxGrid *>(m_popup->property("PopupComponent").value<QObject *>());
}

void TGridService::Pokaszczegy1Click() { ShowSelectedDetails(PopupGrid()); }
void TGridService::goDrukujSzczegolyClick() { PrintSelectedDetails(PopupGrid()); }
void TGridService::goDrukujWykazClick() { PrintGridFromHint(PopupGrid()); }
void TGridService::ZapiszdoplikuTXT1Click() { ExportGridToTxt(PopupGrid()); }
void TGridService::ZapiszdoplikuHTML1Click() { ExportGridToHtml(PopupGrid(), QString(), QString()); }
