#pragma once
// The grid service of the main data module: every list form fills, numbers,
// sums, sizes, searches, exports, mails and prints its grid through these
// routines, so list forms differ only in how they fill a row.
//
// Layout of a filled grid: row 0 is the fixed title row (set by the form);
// the body rows hold one object each, column 0 with the running number (a
// right-aligned number cell) and the object kept in the row; with totals the
// last row is the fixed footer with the column sums (column 0 shows the
// number of entries). A grid may carry a second fixed row instead of the
// footer (MoveGridTotalsToTop).
//
// The standard popup menu and its commands live in TGridService, which the
// main data module owns; the free routines attach that menu to grids that
// have none while a service exists.
//
// Errors in filling single rows, in clearing cells and in fitting columns are
// swallowed: the grid stays usable. GUI thread only.
#include "data/CommonObject.h"
#include "data/RowWriter.h"
#include "ui/VqxGridModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QComboBox;
class QMenu;
class TVqxGrid;
struct TGridCellStyle;

// A list form's row formatter: writes cells 1..n of the row of object and
// adds the row's amounts to sums.
using TGridRowFormatter = std::function<void(tVqxObject *object, TRowWriter &row, TGridSums &sums)>;

// Footer markup around a text: right-aligned, reset, small font.
QString GridFooterCell(const QString &text);
// The number cell of a body row: right-aligned number.
QString GridNumberCell(int number);

// ---- Filling ----------------------------------------------------------------------

// Fills the grid with one body row per entry of items (a list: its objects;
// strings: their objects and texts) and a footer: in each row column 0 gets
// the running number (from 1) and the entry's object; then the formatter
// writes the row when given, else a common business object its SetSgRow,
// else a strings entry's text goes line by line into cells 1..n, else cells
// 1..5 become "X", "?", "?", "?", "?". An error in one row is swallowed (the
// row keeps its number and object) and the next row follows. Then
// FinishGrid with the totals. Items that are neither a list nor strings leave
// the grid untouched. A list is loaded once (Count) before the rows are read.
void FillGrid(TVqxGrid *grid, TListOrStrings items, bool autosize, const tVqxObject *select,
              const TGridRowFormatter &formatter);
void FillGridFromList(TVqxGrid *grid, tVqxList *list, bool autosize, const tVqxObject *select);
void FillGridFromStrings(TVqxGrid *grid, TStringsWithObjects *strings, bool autosize, const tVqxObject *select);
void FillGridFromListEx(TVqxGrid *grid, tVqxList *list, bool autosize, const tVqxObject *select,
                        const TGridRowFormatter &formatter);
void FillGridFromStringsEx(TVqxGrid *grid, TStringsWithObjects *strings, bool autosize,
                           const tVqxObject *select, const TGridRowFormatter &formatter);

// A list form's rows written only when read (shown, sized, sorted by a
// column the source does not know, exported, printed, searched): Sum adds
// an entry's amounts to the sums at the fill (item: the entry's position in
// the strings), Source writes the row's cells 1..n later and tells the sort
// texts and line lengths without writing them (VqxGridModel.h).
struct TGridLazyRows {
    std::function<void(tVqxObject *object, int item, TGridSums &sums)> Sum;
    TGridRowSource Source;
};
// FillGridFromStringsEx with such rows: the same numbers, objects, footer
// and selection; each row's cells as the source writes them when first
// read. An error in one entry's Sum is swallowed (its amounts stay out).
void FillGridFromStringsLazily(TVqxGrid *grid, TStringsWithObjects *strings, bool autosize,
                               const tVqxObject *select, const TGridLazyRows &rows);
// A listing made in steps: the entries from..strings->size()-1 (added to the
// strings a fill above was made from) added as rows after the body, each as
// that fill makes it, their amounts added to totals by rows.Sum (Source is
// the fill's, not set again). The rows already there, the view's scroll and
// its selection stay; the footer is not written.
void AppendGridRowsLazily(TVqxGrid *grid, TStringsWithObjects *strings, int from, const TGridLazyRows &rows,
                          TGridSums &totals);
// The same for count entries, entry i's object objectOf(i): the rows are set
// in one go, with no work per row beyond Sum, and each row's number is
// written when first read.
void FillGridLazily(TVqxGrid *grid, int count, const std::function<tVqxObject *(int item)> &objectOf,
                    bool autosize, const tVqxObject *select, const TGridLazyRows &rows);

// Prepares the grid for count entries (hourglass on, Tag 0): count + 1 rows
// (2 for no entries: one empty body row), one more with a footer; word wrap
// and automatic row sizing off; one fixed row, one fixed footer with a
// footer; every cell cleared; with a footer its column 0 shows the count.
// The grid gets the standard popup menu when it has none and the renumbering
// click-sort handler (stdClickSort) when it has none; its sort order is
// forgotten and editing switched off. Forms that fill rows themselves call it,
// then FinishGrid. Nothing without a grid.
void PrepareGrid(TVqxGrid *grid, int count, bool withFooter);

// Ends a fill: with writeTotals, the footer cell of every column 0..last
// whose total is not zero shows the amount as money text (zero totals stay
// empty); with autosize, columns (fixed ones too) sized to their content with
// a margin of 4 pixels and capped as in FitGridColumns, rows too when word
// wrap is on. The row carrying select becomes current; the current cell is
// scrolled into view; the grid's OnClick runs once; the cursor is restored.
// Sorting uses the grid's own comparison of grid texts. Nothing without a grid.
void FinishGrid(TVqxGrid *grid, bool autosize, const tVqxObject *select, bool writeTotals, const TGridSums &totals,
                int last = GridSumCount - 1);
void FinishGridNoTotals(TVqxGrid *grid, bool autosize, const tVqxObject *select);
// The columns (fixed ones too) sized as FinishGrid's autosize sizes them;
// widths handed to the grid before (TVqxGrid::TakeMeasuredWidths) are taken
// as measured. Errors are swallowed; nothing without a grid.
void AutoSizeGridColumns(TVqxGrid *grid);

// The footer becomes a second fixed row under the titles (the current row
// stays on its object). Nothing without a grid or a footer.
void MoveGridTotalsToTop(TVqxGrid *grid);

// ---- Sorting and marker rows ----------------------------------------------------------

// After a title click sorted the grid: the body rows are numbered 1, 2, …
// again in column 0 (the objects went with their rows). A grid of one column
// is left alone.
void stdClickSort(TVqxGrid *grid);
// Rows marked (instead of an object) with 1 or 11: group headings and sum rows.
bool SgIsMarkerRow(const TVqxGrid *grid, int row);
// Rows marked with a value above 9 are drawn bold (a cell-colour hook's step).
void SgMarkerRowFont(const TVqxGrid *grid, int row, TGridCellStyle &style);

// ---- Columns and rows -----------------------------------------------------------------

// Sizes every column to its content (none wider than 40 average characters:
// a longer text is cut in its cell); with stretch and a stretch column
// (>= 0) every other column keeps at least 16 pixels and the stretch column
// takes the rest of the client width when that is more than 100 pixels; with
// word wrap the rows are sized to their content (margin 4). Without word wrap
// the grid's OnClick runs once. Errors are swallowed.
void FitGridColumns(TVqxGrid *grid, int stretchColumn, bool stretch, bool wordWrap);
// The columns made wide enough for the body rows from..to and the title and
// footer as FitGridColumns sizes them (capped alike), never narrower than
// they are; the stretch column then takes the width the others leave, as
// there (rows appended to a listing shown: a column the user sees is never
// cut narrower than its cells). Of the rows only the one with the longest
// line (in characters) of each column is measured, and only when its line
// is longer than any of the earlier calls with the same longest (a rich
// text laid out costs a third of a millisecond).
struct TGridLongestLines {
    std::vector<int> Chars; // by column; the longest line seen so far
};
void WidenGridColumnsFor(TVqxGrid *grid, int from, int to, int stretchColumn, TGridLongestLines &longest);
// With show, the columns first..last are shown again when first is hidden;
// without show they are hidden. Nothing without a grid.
void ShowGridColumns(bool show, TVqxGrid *grid, int firstColumn, int lastColumn);
void ShowGridColumn(bool show, TVqxGrid *grid, int column);
// The current row sized to its content, every other body row the default height.
void ExpandCurrentGridRow(TVqxGrid *grid);

// ---- Objects and selection ----------------------------------------------------------------

// The object of the row; nullptr without a grid, for a marker row or outside.
tVqxObject *GridRowObject(const TVqxGrid *grid, int row);
// The object of the current row, or nullptr.
tVqxObject *GridSelectedObject(const TVqxGrid *grid);
// The same, else the error "Zaznacz na liście jakiś element!".
tVqxObject *GridSelectedObjectOrError(const TVqxGrid *grid);
// The object of the combo box's selected entry, else the same error.
tVqxObject *ComboSelectedObject(const QComboBox *combo);
// Makes the row carrying object current: true when one does; false otherwise
// and on any error (never raises).
bool SelectGridObject(TVqxGrid *grid, const tVqxObject *object);
// Moves object one place up or down in list (marking the list) and the
// selection with it; when the grid shows the object's new list neighbour in
// the neighbouring row, the two rows change places too (renumbered). The
// sort order is forgotten.
void MoveGridItem(TVqxGrid *grid, tVqxList *list, tVqxObject *object, bool up);

// ---- Export, mail, print --------------------------------------------------------------

// The default names of the export dialogs: the folder + "lista_" (or
// "mail_") + the first 20 characters of FileNameSafeText(title) + ".htm".
QString DefaultHtmlExportName(const QString &folder, const QString &prefix, const QString &title);

// Asks where to save (cancel: the silent abort), runs beforeSave when given
// (a form makes its listing whole), saves the grid as tab-separated text
// (ControlToTabText of app/GridExport.h), then offers to open the file when
// it is a ".txt" or ".htm(l)" file. The rows are gone through a slice at a
// time with the progress strip while the window answers; Esc stops it (the
// silent abort), and so does an error: the file is written under a
// temporary name and takes its name only when whole, so a stopped export
// leaves the file as it was (none, or the one there before).
void ExportGridToTxt(TVqxGrid *grid, const std::function<void()> &beforeSave = {});
// The same with the HTML page (GridToHtmlPage of app/GridExport.h).
void ExportGridToHtml(TVqxGrid *grid, const QString &title, const QString &subtitle,
                      const std::function<void()> &beforeSave = {});
// The saves of the two above without the dialogs. A grid refilled, sorted
// or grown meanwhile is the error "Lista zmieniła się w trakcie pracy;
// przerwano." (nothing written).
void SaveGridAsTxt(TVqxGrid &grid, const QString &fileName);
void SaveGridAsHtml(TVqxGrid &grid, const QString &fileName, const QString &title, const QString &subtitle);
// Saves the HTML page, asks to whom ("Do kogo wysłać e-mail?") and mails it
// with the mail service of the registry (Services.h).
void MailGridAsHtml(TVqxGrid *grid, const QString &title, const QString &subtitle);
// Prints the grid as a table through the print service of the registry
// (the program's reads the rows and lays the table out in steps,
// PrintGridTable); PrintGrid uses option -1.
void PrintGrid(TVqxGrid *grid, const QString &title, const QString &subtitle, bool landscape);
void PrintGridEx(TVqxGrid *grid, const QString &title, const QString &subtitle, bool landscape, int option);

// ---- The service object -----------------------------------------------------------------

// Holds the standard popup menu of the grids (stdSgPopupMenu, with the items
// PokazSzczegoly, DrukujSzczegoly, N54, DrukujWykaz, N12, Eksport1 and its
// ZapiszdoplikuTXT1, ZapiszdoplikuHTML1). One lives while the main data
// module does; Instance() is null otherwise.
class TGridService : public QObject {
    Q_OBJECT
public:
    TGridService();
    ~TGridService() override;
    static TGridService *Instance();

    QMenu *stdSgPopupMenu() const;

    // The popup commands: each acts on the grid the popup was opened on
    // (its "PopupComponent") and does nothing otherwise.
    // The selected object's OpisHtmlDoListy in the message dialog.
    void Pokaszczegy1Click();
    // The selected object prints itself; when that fails, its description
    // through the print markup; else "Tego elementu nie mogę wydrukować.".
    void goDrukujSzczegolyClick();
    // The grid printed with the title and subtitle from its hint (before and
    // after the first line break), its Tag as option when not 0; portrait.
    void goDrukujWykazClick();
    void ZapiszdoplikuTXT1Click();
    void ZapiszdoplikuHTML1Click();

    // The grid the popup was opened on, or nullptr.
    TVqxGrid *PopupGrid() const;

private:
    QPointer<QMenu> m_popup;
};

// The commands of the popup on a given grid (the menu items call these).
void ShowSelectedDetails(TVqxGrid *grid);
void PrintSelectedDetails(TVqxGrid *grid);
void PrintGridFromHint(TVqxGrid *grid);
