/*
 * Turns a list grid into lines of text in several shapes and prints it as a table. The whole-grid
 * exports ask GridDisplayColumns once for their columns, then call a one-row function per row;
 * work done in slices uses the same row functions through ForGridRowsInSteps. Cell texts are
 * markup: the tab text strips it, the print rows add font and alignment marks to it, and the page
 * rebuilds it through TSafeHtml. A page has a fixed order: GridHtmlPageHead clears the list and
 * opens the table, the rows follow, GridHtmlPageEnd closes it.
 */
#include "app/GridExport.h"

#include "core/ProgramInfo.h"
#include "core/ShellOpen.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "core/SpreadsheetText.h"
#include "app/PrintEngine.h"
#include "app/PrintMarkup.h"
#include "app/TablePrint.h"
#include "ui/MarkupTags.h"
#include "ui/StepWork.h"
#include "ui/VqxGrid.h"

#include <QHeaderView>
#include <QPointer>

std::vector<int> GridDisplayColumns(const TVqxGrid &grid)
{
    std::vector<int> columns;
    const QHeaderView *header = grid.horizontalHeader();
    for (int visual = 0; visual < grid.ColCount(); ++visual) {
        // The header maps a place on the screen to the model's column: with column 2 dragged to
        // the front, place 0 gives 2. Cells are read by the model's number, so the result keeps
        // the order the user sees.
        const int col = header ? header->logicalIndex(visual) : visual;
        // logicalIndex gives -1 for a place the header does not have, which must not reach the
        // grid as a column.
        if (col >= 0 && !grid.IsHiddenColumn(col))
            columns.push_back(col);
    }
    return columns;
}

namespace {

// each(grid, i) for i below count, the grid watched as ForGridRowsInSteps tells.
void ForGridIndexesInSteps(TVqxGrid &grid, qsizetype count, const QString &text,
                           const std::function<void(const TVqxGrid &, qsizetype)> &each)
{
    // Events handled between slices may destroy the grid; the pointer then turns null and the
    // check below reports it. The reference parameter must not be used inside the steps for that
    // reason.
    const QPointer<TVqxGrid> alive(&grid);
    bool changed = false;
    // Context object of the connections: they end when it is destroyed. It is declared after the
    // flag it guards, so it goes first and no signal can write to a dead variable.
    QObject watch;
    const TVqxGridModel *model = &grid.Model();
    const auto mark = [&changed] { changed = true; };
    // Changes of cell texts are left unwatched on purpose of the steps themselves: pending rows
    // get written while they are read. Only signals that move, add, remove or replace rows count
    // as another listing.
    QObject::connect(model, &QAbstractItemModel::modelReset, &watch, mark);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, &watch, mark);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &watch, mark);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, &watch, mark);
    QObject::connect(model, &QAbstractItemModel::rowsMoved, &watch, mark);
    ForEachInSteps(
        count, text, [&](qsizetype i) { each(*alive, i); }, [&] { return alive && !changed; });
}

} // namespace

void ForGridRowsInSteps(TVqxGrid &grid, const QString &text, const std::function<void(const TVqxGrid &, int)> &each)
{
    // The row count is taken once, at the start; rows added later show up through the watched
    // signals, not through a longer loop.
    ForGridIndexesInSteps(grid, grid.RowCount(), text, [&](const TVqxGrid &g, qsizetype row) { each(g, int(row)); });
}

void ForGridRowsInSteps(TVqxGrid &grid, const std::vector<int> &rows, const QString &text,
                        const std::function<void(const TVqxGrid &, int)> &each)
{
    // The index runs over the vector, not the grid: with rows 4 and 9, i = 1 reads row 9. The row
    // numbers are not checked here, so the caller must pass ones the grid has.
    ForGridIndexesInSteps(grid, qsizetype(rows.size()), text,
                          [&](const TVqxGrid &g, qsizetype i) { each(g, rows[size_t(i)]); });
}

namespace {

// The mark stands after the cell's text, where callers append it. Left alignment adds nothing, so
// such a cell stays short and plain.
QString AlignmentSuffix(const TVqxGrid &grid, int row, int col)
{
    const Qt::Alignment align = grid.CellAlignment(row, col);
    if (align & Qt::AlignRight)
        return QStringLiteral("<p align=\"alRight\"></>");
    if (align & Qt::AlignHCenter)
        return QStringLiteral("<p align=\"alCenter\"></>");
    return QString();
}

// Text for the page: '<', '>', '&' and '"' escaped, a no-break space as "&nbsp;".
QString EscapeHtmlText(const QString &text)
{
    // Escaping comes first: with the blanks replaced before it, the ampersand of the new entity
    // would itself be escaped and show on the page.
    return text.toHtmlEscaped().replace(QChar(0xA0), QStringLiteral("&nbsp;"));
}

// Takes the leading digits and drops the rest: "7pt" gives a 7pt style, while "large" or "100"
// gives none (no digits, or more than two). The raw value is not copied into the attribute.
QString FontSizeStyle(const QString &value)
{
    QString digits;
    for (QChar ch : value) {
        if (!ch.isDigit())
            break;
        digits += ch;
    }
    if (digits.isEmpty() || digits.size() > 2)
        return QString();
    return QStringLiteral(" style=\"font-size:%1pt\"").arg(digits);
}

// One entry is one line of the page's style block; neighbouring literals without a comma form a
// single entry. The text is read as Latin-1. The classes red and title are used by FontTag and the
// page heading, so renaming them here means changing them there too.
const char *const StyleRules[] = {
    "a:hover, a:active, a:link { color: #000000; text-decoration: underline; font-weight: bold; }",
    "BODY { background-color: #FFFFFF; font-family: verdana, tahoma, arial; font-size: 8pt; font-weight: normal; }",
    "TABLE { border: 1px solid gray; background-color: #FFFFFF; }",
    "TH { font-size: 8pt; font-family: verdana; font-weight: bold; }",
    "TD { text-align: left; border-bottom: 1px solid gray; font-size: 8pt; font-family: verdana; font-weight: "
    "normal; }",
    "TR { border-bottom: 1px solid gray; font-size: 8pt; font-family: verdana; }",
    "textarea, input { font-weight: bold; font-size: 8pt; font-family: verdana; border: 1px solid gray; "
    "border-bottom: 2px solid gray; border-top: 1px solid #FFFFFF; }",
    "select { font-family: verdana; font-size: 9pt; border: 1px solid gray; border-bottom: 2px solid gray; "
    "border-right: 2px solid gray; border-top: 1px solid #FFFFFF; }",
    ".yellow, .light { background-color: #E3E8CE; } .morelight { background-color: #EFEFE4; } .white { "
    "background-color: #FFFFFF; }",
    ".fontwhite { color: #FFFFFF; } .red { color: #AA0000; font-weight: bold; } .black { color: #000000; "
    "font-weight: bold; }",
    ".blue { color: #006699; font-weight: bold; } .green { color: #009966; font-weight: bold; }",
    ".normal { font-size: 8pt; font-weight: normal; color: #555555; } .small { font-family: verdana; font-size: "
    "8pt; font-weight: normal; }",
    ".title { font-family: verdana; font-size: 16pt; font-weight: bold; }",
};

} // namespace

bool GridIsEmpty(const TVqxGrid &grid)
{
    // Last row above the footers: 10 rows with 1 footer give 8. With no data rows the loop does
    // not run and the grid counts as empty.
    const int lastRow = grid.RowCount() - grid.FixedFooters() - 1;
    for (int row = grid.FixedRows(); row <= lastRow; ++row) {
        // A row's object alone counts only in a grid without fixed columns; otherwise a cell right
        // of them must hold text. Cells are compared as stored, so one with nothing but markup
        // counts as filled.
        if (grid.FixedCols() == 0 && grid.RowObject(row))
            return false;
        for (int col = grid.FixedCols(); col < grid.ColCount(); ++col)
            if (!grid.Cell(row, col).isEmpty())
                return false;
    }
    return true;
}

QString GridPipeRow(const TVqxGrid &grid, int row, const std::vector<int> &columns)
{
    QStringList cells;
    for (int col : columns)
        cells << grid.Cell(row, col);
    return cells.join(u'|');
}

void GridToPipeRows(const TVqxGrid &grid, QStringList &lines)
{
    lines.clear();
    const std::vector<int> columns = GridDisplayColumns(grid);
    for (int row = 0; row < grid.RowCount(); ++row)
        lines << GridPipeRow(grid, row, columns);
}

namespace {

// The plain text of one line of a cell. Most lines carry only the grid's
// alignment and bold marks around plain text: those are dropped without the
// whole conversion, which is the export's main cost over a large listing;
// anything else goes through HtmlToText.
QString CellLineText(QStringView part)
{
    // Compared letter for letter, case included. A mark outside this list, such as the centring
    // one from AlignmentSuffix, sends the line through the full conversion: slower, with its
    // result taken whole.
    static const QStringView marks[] = {u"<p align=\"alRight\"></>", u"<b></>", u"<b>", u"</b>", u"</>"};
    QString text;
    text.reserve(part.size());
    qsizetype i = 0;
    while (i < part.size()) {
        const QChar ch = part.at(i);
        if (ch == u'<') {
            bool known = false;
            for (QStringView mark : marks)
                if (part.mid(i).startsWith(mark)) {
                    // The mark is skipped without adding text, so a right-aligned 125 comes out as
                    // 125.
                    i += mark.size();
                    known = true;
                    break;
                }
            if (known)
                continue;
            // The whole line is converted again from its start; the text gathered so far is
            // dropped, so the two ways are not mixed within a line.
            return HtmlToText(part);
        }
        // What HtmlToText would change: entities, breaks, runs of blanks,
        // dashes, bullets and hard spaces.
        if (ch == u'&' || ch < u' ' || ch == u'\u2013' || ch == u'\u2014' || ch == u'\u2022' || ch == u'\u00B7' ||
            ch == u'\u00A0' || (ch == u' ' && (text.isEmpty() || text.endsWith(u' '))))
            return HtmlToText(part);
        text += ch;
        ++i;
    }
    // A single blank passes the loop, since a character may still follow it; whether it ends the
    // line is known only here.
    if (text.endsWith(u' '))
        return HtmlToText(part);
    return text;
}

// The plain text of a cell: its lines, without its markup or the empty
// lines around them.
QString CellPlainText(QStringView cell)
{
    QString text;
    QStringView rest = cell;
    // Cuts the cell at its break tags, one line end between two pieces: a, break, b gives two
    // lines. The tag is found in either case of letters; other spellings of it stay in the piece
    // for CellLineText.
    for (bool first = true;; first = false) {
        const qsizetype br = rest.indexOf(u"<br>", 0, Qt::CaseInsensitive);
        if (!first)
            text += u'\n';
        text += CellLineText(br < 0 ? rest : rest.left(br));
        if (br < 0)
            break;
        // Four is the length of the break tag just found. A tag at the very end leaves an empty
        // rest, which still makes one last, empty line.
        rest = rest.mid(br + 4);
    }
    // Empty lines before the first line of text and after the last (a cell
    // that begins with "<br>" to stand lower) are no part of the value.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The CR LF pairs must be gone by now: with single CRs replaced first, each pair would become
    // two line ends.
    text.replace(u'\r', u'\n');
    // The end is trimmed before the start, so a cell of line ends alone is already empty when the
    // leading ones are counted. Two breaks, 12 and a break leave just 12; empty lines inside the
    // text stay.
    while (text.endsWith(u'\n'))
        text.chop(1);
    qsizetype lead = 0;
    while (lead < text.size() && text.at(lead) == u'\n')
        ++lead;
    text.remove(0, lead);
    return text;
}

} // namespace

// Markup is removed before the field is written, so that quotes inside a tag's attributes do not
// make SeparatedField quote a plain number.
QString CellTabField(QStringView cell) { return SeparatedField(CellPlainText(cell), u'\t'); }

QString GridTabTextRow(const TVqxGrid &grid, int row, const std::vector<int> &columns)
{
    // One field per column in every row, whatever a cell holds, so that a
    // reader of the file finds each value under its title: the lines of a
    // cell stay inside its field (CellTabField).
    QStringList fields;
    fields.reserve(qsizetype(columns.size()));
    for (int col : columns)
        fields << CellTabField(grid.Cell(row, col));
    return fields.join(u'\t');
}

void ControlToTabText(const TVqxGrid &grid, QStringList *lines)
{
    if (!lines)
        return;
    lines->clear();
    const std::vector<int> columns = GridDisplayColumns(grid);
    for (int row = 0; row < grid.RowCount(); ++row)
        *lines << GridTabTextRow(grid, row, columns);
}

// The style marks are put in front one after another, so the last one added is outermost: a bold,
// underlined cell begins with the underline mark, then the bold one. The alignment mark goes at
// the end.
QString GridMarkupRow(const TVqxGrid &grid, int row, const std::vector<int> &columns)
{
    QStringList cells;
    for (int col : columns) {
        QString text = grid.Cell(row, col) + AlignmentSuffix(grid, row, col);
        const QFont font = grid.CellStyle(row, col).Font;
        if (font.bold())
            text.prepend(QStringLiteral("<b>"));
        if (font.italic())
            text.prepend(QStringLiteral("<i>"));
        if (font.strikeOut())
            text.prepend(QStringLiteral("<s>"));
        if (font.underline())
            text.prepend(QStringLiteral("<u>"));
        // The bar separates cells in the joined row; one left inside a text would push the
        // following cells a column to the right. A|B becomes A B.
        text.replace(u'|', u' ');
        cells << text;
    }
    return cells.join(u'|');
}

void GridToMarkupRows(const TVqxGrid &grid, QStringList &lines)
{
    lines.clear();
    const std::vector<int> columns = GridDisplayColumns(grid);
    for (int row = 0; row < grid.RowCount(); ++row)
        lines << GridMarkupRow(grid, row, columns);
}

void GridToPrintTable(const TVqxGrid &grid, QStringList &lines, int autosizeColumn, bool header, bool frame,
                      int columnSpacing, int rowSpacing, bool singleLine)
{
    // Attributes are written just for values that differ from "none": a negative column, a zero
    // spacing or a false flag leaves its attribute out.
    QString open = QStringLiteral("<table ");
    if (autosizeColumn >= 0)
        open += QStringLiteral(" autosizecol=%1").arg(autosizeColumn);
    if (header)
        open += QStringLiteral(" header=true");
    if (frame)
        open += QStringLiteral(" frame=true");
    if (columnSpacing != 0)
        open += QStringLiteral(" colspacing=%1").arg(columnSpacing);
    if (rowSpacing != 0)
        open += QStringLiteral(" rowspacing=%1").arg(rowSpacing);
    if (singleLine)
        open += QStringLiteral(" singleline=true");
    QStringList rows;
    // Gathered in a list of its own, because GridToMarkupRows clears the list it fills and the
    // opening tag has to stand before the rows.
    GridToMarkupRows(grid, rows);
    lines.clear();
    lines << open + QLatin1Char('>') << rows << QStringLiteral("</table><textfont>");
}

namespace {

// Keeps the formatting tags of the cell markup in the page's forms; any other
// tag is written out as text.
class TSafeHtml : public TMarkupVisitor {
public:
    QString Out;

    void Text(QString &text) override
    {
        Out += EscapeHtmlText(text);
        text.clear();
    }
    void LineEnd(QString &text) override
    {
        // The line's own text goes out first, so that the break lands after it.
        Text(text);
        Out += QStringLiteral("<br>");
    }
    // Returns the place from which the walk goes on: normally the end of the tag, further on when
    // a whole passage is skipped.
    qsizetype Tag(QStringView markup, qsizetype from, const TMarkupTag &tag) override
    {
        const QString &name = tag.Name;
        const QString slash = tag.Closing ? QStringLiteral("/") : QString();
        if (name == u"b" || name == u"i" || name == u"u" || name == u"s") {
            // Rebuilt from the name alone, so attributes written on these tags do not reach the
            // page.
            Out += u'<' + slash + name + u'>';
        } else if (name == u"br") {
            Out += QStringLiteral("<br>");
        } else if (name == u"font") {
            Out += tag.Closing ? QStringLiteral("</font>") : FontTag(tag);
        } else if (name == u"p") {
            Out += tag.Closing ? QStringLiteral("</p>") : ParagraphTag(tag);
        } else if (name == u"z" && !tag.Closing) {
            // The passage between the z tags is left out with its text; without a closing tag
            // everything to the end of the markup goes. A closing z met alone falls to the next
            // branch and is shown as text.
            const qsizetype close = markup.indexOf(u"</z>", tag.End, Qt::CaseInsensitive);
            return close < 0 ? markup.size() : close + 4;
        } else if (!name.isEmpty()) { // "</>" ends a cell text: nothing in HTML
            // Copies the tag as it was written, from its first character to its end, and escapes
            // it: an img tag appears on the page as readable characters.
            Out += EscapeHtmlText(markup.mid(from, tag.End - from).toString());
        }
        return tag.End;
    }

private:
    // Keeps two things, each in a fixed form: the colour clRed as the class red, and a size
    // accepted by FontSizeStyle. Other colours and attributes are dropped, and the tag is written
    // even when nothing is left, to pair with its closing one.
    static QString FontTag(const TMarkupTag &tag)
    {
        QString attributes;
        if (tag.Attributes.value(QStringLiteral("color")).compare(u"clRed", Qt::CaseInsensitive) == 0)
            attributes += QStringLiteral(" class=red");
        attributes += FontSizeStyle(tag.Attributes.value(QStringLiteral("size")));
        return QStringLiteral("<font") + attributes + u'>';
    }
    // Looks for the word inside the value, so both alRight and right give Right. The output is one
    // of four fixed texts; an unknown value gives a plain paragraph.
    static QString ParagraphTag(const TMarkupTag &tag)
    {
        const QString align = tag.Attributes.value(QStringLiteral("align")).toLower();
        return align.contains(u"right")    ? QStringLiteral("<p align=\"Right\">")
               : align.contains(u"center") ? QStringLiteral("<p align=\"Center\">")
               : align.contains(u"left")   ? QStringLiteral("<p align=\"Left\">")
                                           : QStringLiteral("<p>");
    }
};

} // namespace

QString CellMarkupToSafeHtml(const QString &markup)
{
    TSafeHtml html;
    WalkMarkup(markup, html);
    return html.Out;
}

void GridHtmlPageHead(QStringList &lines, const QString &title, const QString &subtitle)
{
    lines.clear();
    // The declared character set binds whoever saves the lines: SaveGridLines encodes them as
    // Windows-1250, and another encoding would garble the Polish letters.
    lines << QStringLiteral("<html>") << QStringLiteral("<head>")
          << QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\">")
          << QStringLiteral("<meta name=\"author\" content=\"") + EscapeHtmlText(ProgramName()) +
                 QStringLiteral(" - ") + EscapeHtmlText(MakerSiteAddress()) + QStringLiteral("\">")
          << QStringLiteral("<style type=\"text/css\"><!--");
    for (const char *rule : StyleRules)
        lines << QString::fromLatin1(rule);
    lines << QStringLiteral("--></style>") << QStringLiteral("</head>")
          << QStringLiteral("<body style=\"background-color: #E3E8CE;\">");
    if (!title.isEmpty()) {
        QString expanded = title;
        // Works on a copy, since the call changes its argument. Expansion comes before
        // CellMarkupToSafeHtml, so that whatever the print tags turn into is filtered as well.
        ExpandPrintTags(expanded, true, false);
        lines << QStringLiteral("<font class=title>") + CellMarkupToSafeHtml(expanded) + QStringLiteral("</font><br>");
    }
    if (!subtitle.isEmpty()) {
        QString expanded = subtitle;
        ExpandPrintTags(expanded, true, false);
        lines << CellMarkupToSafeHtml(expanded) + QStringLiteral("<br>");
    }
    // The table is left open here for the rows of GridHtmlRow; GridHtmlPageEnd closes it.
    lines << QStringLiteral("<table cellpadding=4 cellspacing=0 >");
}

QString GridHtmlRow(const TVqxGrid &grid, int row, const std::vector<int> &columns)
{
    const bool fixed = row < grid.FixedRows();
    QString line = QStringLiteral("<tr>");
    for (int col : columns) {
        // The cell is used twice: with its alignment mark as markup for the page, and as plain
        // text for the formula test, where a leading bold mark would hide the first character.
        const QString cell = grid.Cell(row, col);
        QString html =
            cell.isEmpty() ? QStringLiteral("&nbsp;") : CellMarkupToSafeHtml(cell + AlignmentSuffix(grid, row, col));
        // A spreadsheet opens these pages too (the registers save them under
        // ".xls"): a text it would run is written as the text exports write it.
        if (!cell.isEmpty() && FormulaLike(CellPlainText(cell)))
            html.prepend(u'\'');
        // Heading cells come from the fixed top rows alone; footer rows are written as ordinary
        // cells.
        line += fixed ? QStringLiteral("<th valign=top>") + html + QStringLiteral("</th>")
                      : QStringLiteral("<td valign=top>") + html + QStringLiteral("</td>");
    }
    return line + QStringLiteral("</tr>");
}

QString GridHtmlPageEnd() { return QStringLiteral("</table>"); }

void GridToHtmlPage(const TVqxGrid &grid, QStringList &lines, const QString &title, const QString &subtitle)
{
    // Has to come first: it clears the list, so rows added earlier would be lost.
    GridHtmlPageHead(lines, title, subtitle);
    const std::vector<int> columns = GridDisplayColumns(grid);
    for (int row = 0; row < grid.RowCount(); ++row)
        lines << GridHtmlRow(grid, row, columns);
    lines << GridHtmlPageEnd();
}

bool PrintGridTable(TVqxGrid &grid, const QString &title, const QString &subtitle, bool landscape, int option)
{
    // The rows read a slice at a time (the listing's rows not written yet
    // are written as they are read); the table then laid out in slices.
    QStringList rows;
    rows.reserve(grid.RowCount());
    // Taken once before the steps, so every row has the same columns in the same order even if the
    // user drags one while the window answers.
    const std::vector<int> columns = GridDisplayColumns(grid);
    ForGridRowsInSteps(grid, QStringLiteral(u"Przygotowuję wydruk"),
                       [&](const TVqxGrid &g, int row) { rows << GridMarkupRow(g, row, columns); });
    // portrait again after the printout, whatever happened
    struct TPortraitAfter {
        ~TPortraitAfter() { SetPrinterLandscape(false); }
    } portrait;
    // Switched after the rows are read, so a stop during the reading leaves the printer untouched,
    // and after the guard exists, so an error from here on still restores portrait.
    if (landscape)
        SetPrinterLandscape(true);
    TTableSettings settings;
    settings.AutosizeColumn = option;
    settings.TopText = subtitle;
    // Without a title no heading is set, so the page does not get a font mark with nothing after
    // it.
    if (!title.isEmpty())
        settings.Title = QStringLiteral("<titlefont>") + title;
    settings.TitleOnPage1 = true;
    // Just the presence of fixed rows is passed on, not their number: a grid with two of them, as
    // MoveGridTotalsToTop leaves it, gives the same true as a grid with one.
    settings.Header = grid.FixedRows() > 0;
    settings.Footer = grid.FixedFooters() > 0;
    return PrintTableInSteps(nullptr, TPrintKind::Tabela, rows, title, settings);
}
