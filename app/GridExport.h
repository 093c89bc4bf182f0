#pragma once
// A list grid in the other forms the program offers: tab-separated text,
// print-markup rows and table blocks, and a complete HTML page.
//
// Columns are taken in display order, hidden ones left out. The HTML page is
// written for the browser: every cell passes a whitelist that keeps the cell
// markup's formatting (b, i, u, s, br, font colour and size, alignment) and
// escapes every other '<' and '&', so links, pictures, scripts and frames
// from the data arrive as text.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TVqxGrid;

// True when no cell of the data area (below the fixed rows, above the fixed
// footers, right of the fixed columns) holds text or an object.
bool GridIsEmpty(const TVqxGrid &grid);
// Every row, fixed ones too, as its cells joined with "|".
void GridToPipeRows(const TVqxGrid &grid, QStringList &lines);
// Every row as the tab text (GridTabTextRow). Nothing without a list.
void ControlToTabText(const TVqxGrid &grid, QStringList *lines);
// Every row as print-markup cells: the alignment mark, the style marks of
// the cell's font (bold, italic, strike-out, underline), '|' made a blank.
void GridToMarkupRows(const TVqxGrid &grid, QStringList &lines);
// A whole table block of the print markup.
void GridToPrintTable(const TVqxGrid &grid, QStringList &lines, int autosizeColumn, bool header, bool frame,
                      int columnSpacing, int rowSpacing, bool singleLine);
// A complete HTML page (Windows-1250 declared) with the title and subtitle.
void GridToHtmlPage(const TVqxGrid &grid, QStringList &lines, const QString &title, const QString &subtitle);
// The same a row at a time, for work done in steps: the columns of the
// forms above (display order, hidden ones left out), one row of the pipe
// rows, of the tab text, of the print-markup rows and of the page's table;
// the page's lines before its rows and the line after them.
std::vector<int> GridDisplayColumns(const TVqxGrid &grid);
QString GridPipeRow(const TVqxGrid &grid, int row, const std::vector<int> &columns);
// The tab text: one field per column in every row (CellTabField).
QString GridTabTextRow(const TVqxGrid &grid, int row, const std::vector<int> &columns);
// One cell of every text export of a grid or register: the plain text of the
// cell's markup, each "<br>" a line break inside the one field (empty lines
// before the first line of text and after the last left out), written as a reader of tab-separated files takes it
// (SeparatedField: quoted when it holds a line break, a tab or a quote; a
// formula-like text shown as text).
QString CellTabField(QStringView cell);
QString GridMarkupRow(const TVqxGrid &grid, int row, const std::vector<int> &columns);
void GridHtmlPageHead(QStringList &lines, const QString &title, const QString &subtitle);
QString GridHtmlRow(const TVqxGrid &grid, int row, const std::vector<int> &columns);
QString GridHtmlPageEnd();
// Goes through the grid's rows a slice at a time (ForEachInSteps; its
// pending rows are written as they are read, which for a long listing is
// most of the work): the window answers meanwhile and shows how far it got.
// Stopped by the user: the silent abort. A grid gone, refilled, sorted or
// with rows added or removed meanwhile would mix two listings: that is the
// error ListChangedText(), and nothing is kept of it.
void ForGridRowsInSteps(TVqxGrid &grid, const QString &text, const std::function<void(const TVqxGrid &, int)> &each);
// The same over the given rows only (the selected ones), in their order.
void ForGridRowsInSteps(TVqxGrid &grid, const std::vector<int> &rows, const QString &text,
                        const std::function<void(const TVqxGrid &, int)> &each);
// A cell's markup as safe HTML (see above).
QString CellMarkupToSafeHtml(const QString &markup);

// The grid printed as a table (print kind Tabela): the markup rows, the subtitle as the
// top text, "<titlefont>" + title as the title on every page, the title as
// the document's title, the option as the column to size; landscape while
// printing when asked, portrait afterwards (also after an error).
bool PrintGridTable(TVqxGrid &grid, const QString &title, const QString &subtitle, bool landscape, int option);
