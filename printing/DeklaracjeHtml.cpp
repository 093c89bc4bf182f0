/*
 * Turns a declaration template and its data into an HTML page beside the program.
 * GenerateDeclaration saves the data, sees to the style sheet, renders and then offers the page.
 * Rendering has two passes: TDeclarationRenderer translates the template line by line, remembering
 * which rows and cells are open, and only then does FillBracketFields put the values into the
 * finished lines. That order keeps a '=' or '|' in a value from being read as template syntax.
 */
#include "printing/DeklaracjeHtml.h"

#include "core/ErrorRoutines.h"
#include "core/FileHelpers.h"
#include "core/ProgramInfo.h"
#include "core/Settings.h"
#include "core/ShellOpen.h"
#include "core/TextSearch.h"
#include "platform/ProgramFolder.h"
#include "app/PrinterDialog.h"

#include <QFile>

namespace {

const QString StyleSheetName = QStringLiteral("pit_vqx.css");

// The row and cell forms of the outer and the inner table.
struct TTableForms {
    const char16_t *Row;
    // Has no closing '>' so that Cell() can add a width; whoever uses it writes the '>' itself,
    // while Row is complete.
    const char16_t *Cell;
};
const TTableForms OuterForms{u"<tr class=row1 bgcolor=#EEEEEE>", u"<td class=col1 valign=top"};
const TTableForms InnerForms{u"<tr class=row2 valign=top>", u"<td class=col2 valign=top"};

// What is open in one table level.
struct TLevel {
    bool RowOpen = false;
    bool CellOpen = false;
};

// A line's result depends on the lines before it, so one renderer serves one template, from top to
// bottom. There are two levels, outer and inner, and m_inner picks both the level and the forms in
// use.
class TDeclarationRenderer {
public:
    QString Line(const QString &raw)
    {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            return raw;
        const QString lower = line.toLower();
        if (lower == u"<table1>") {
            m_inner = false;
            m_levels[0] = TLevel();
            return QStringLiteral("<table class=table1 cellpadding=1 cellspacing=0 width=100%>");
        }
        if (lower == u"<table2>") {
            // The inner table has to sit in a cell, so an outer row and cell are opened here and
            // stay marked open in m_levels[0]; the next outer row or the end of that table closes
            // them.
            QString out = OpenRow(QString(), false);
            m_inner = true;
            m_levels[1] = TLevel();
            return out + QStringLiteral("<table class=table2 cellpadding=1 cellspacing=0 align=right width=90%>");
        }
        // Either end mark closes whichever table is current and goes back to the outer level.
        if (lower == u"</table1>" || lower == u"</table2>") {
            QString out = CloseRow();
            m_levels[m_inner ? 1 : 0] = TLevel();
            m_inner = false;
            return out + QStringLiteral("</table>");
        }
        if (line.startsWith(u'<') || line.startsWith(u'/'))
            return raw;
        QString text = line;
        // Done before the key is split off, so '|' becomes a line break in each kind of line
        // handled below.
        text.replace(u'|', QStringLiteral("<br>"));
        const qsizetype eq = text.indexOf(u'=');
        if (eq < 0)
            return text;
        const QString key = text.left(eq).trimmed().toLower();
        const QString value = text.mid(eq + 1);
        if (key == u"row")
            return OpenRow(value, true);
        if (key == u"col")
            return Cell(value);
        if (key == u"title")
            return QStringLiteral("<font class=title>") + value + QStringLiteral("</font><br>");
        return value;
    }

private:
    TLevel &Level() { return m_levels[m_inner ? 1 : 0]; }
    const TTableForms &Forms() const { return m_inner ? InnerForms : OuterForms; }

    // Closes what is open in the current level, cell before row, and clears the level. With
    // nothing open it gives an empty text, so OpenRow can call it without asking.
    QString CloseRow()
    {
        TLevel &level = Level();
        QString out;
        if (level.CellOpen)
            out += QStringLiteral("</td>");
        if (level.RowOpen)
            out += QStringLiteral("</tr>");
        level = TLevel();
        return out;
    }

    // A row line: with a text the whole row, without one the row and its
    // first cell left open for the cells that follow.
    QString OpenRow(const QString &text, bool fromLine)
    {
        QString out = CloseRow();
        out += QString::fromUtf16(Forms().Row) + QString::fromUtf16(Forms().Cell) + u'>';
        if (fromLine && !text.isEmpty())
            return out + text + QStringLiteral("</td></tr>");
        Level().RowOpen = true;
        Level().CellOpen = true;
        return out;
    }

    // Puts a cell into the open row, or starts a row when there is none. The cell is closed at
    // once, so only the row stays open after it. Following "row=" with no text, "col=20,Nazwa"
    // first closes the empty cell that line left open, then writes a cell of width 20%.
    QString Cell(const QString &value)
    {
        TLevel &level = Level();
        QString out;
        if (!level.RowOpen) {
            out += QString::fromUtf16(Forms().Row);
            level.RowOpen = true;
        }
        if (level.CellOpen)
            out += QStringLiteral("</td>");
        level.CellOpen = false;
        QString attribute;
        QString text = value;
        const qsizetype comma = value.indexOf(u',');
        if (comma >= 0) {
            bool ok = false;
            const int width = value.left(comma).trimmed().toInt(&ok);
            // Only a whole number from 1 to 99 before the first comma is a width: "30,Razem" gives
            // width 30 and the text "Razem", while "100,Razem" and "Adres, kod" stay whole as
            // text.
            if (ok && width >= 1 && width <= 99) {
                attribute = QStringLiteral(" width=%1%").arg(width);
                text = value.mid(comma + 1);
            }
        }
        return out + QString::fromUtf16(Forms().Cell) + attribute + u'>' + text + QStringLiteral("</td>");
    }

    TLevel m_levels[2];
    bool m_inner = false;
};

QStringList PageFrameStart()
{
    return {QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">"),
            QStringLiteral("<html><head>"),
            QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\">"),
            QStringLiteral("<meta content=\"VQX\" name=\"Generator\">"),
            QStringLiteral("<meta content=\"") + (ProgramName() + QStringLiteral(" - ") + MakerSiteAddress()).toHtmlEscaped() +
                QStringLiteral("\" name=\"Author\">"),
            QStringLiteral("<title></title>"),
            QStringLiteral("<link type=\"text/css\" rel=\"stylesheet\" href=\"") + StyleSheetName + QStringLiteral("\">"),
            QStringLiteral("</head><body>")};
}

QStringList TextLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    // A final CR LF ends the last line instead of starting an empty one; only one is dropped, so a
    // blank line before it is kept.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

QStringList RenderDeclarationLines(const QStringList &templateLines)
{
    TDeclarationRenderer renderer;
    QStringList out;
    out.reserve(templateLines.size());
    for (const QString &line : templateLines)
        out << renderer.Line(line);
    return out;
}

void RenderDeclarationTemplate(const QString &templateFile, const QString &outputFile, const QStringList &keys,
                               const QStringList &values, bool bold)
{
    QStringList lines = PageFrameStart();
    lines << RenderDeclarationLines(TextLines(ReadTextFile(templateFile)));
    lines << QStringLiteral("</body></html>");
    FillBracketFields(lines, keys, values, bold);
    SaveTextFile(outputFile, lines.join(QStringLiteral("\r\n")));
}

void RenderDeclarationHtml(const QString &templateFile, const QString &outputFile, const QString &dataFile, bool bold)
{
    QStringList keys;
    IniSectionKeys(dataFile, QStringLiteral("Dane"), keys);
    // Runs parallel to keys: an empty value gets its entry too, so the indexes of both lists
    // agree.
    QStringList values;
    values.reserve(keys.size());
    for (const QString &key : std::as_const(keys)) {
        // The data are text, never markup; only the stand-in for an empty
        // value is. A '[' is written as its entity so that a value holding
        // "[5]" shows as it is instead of taking the value of field 5.
        const QString value = ReadIniString(dataFile, QStringLiteral("Dane"), key, QString());
        // toHtmlEscaped has to come first: run later, it would escape the '&' of "&#91;" and the
        // entity would show as text.
        values << (value.isEmpty() ? QStringLiteral(" &nbsp;")
                                   : value.toHtmlEscaped().replace(u'[', QStringLiteral("&#91;")));
    }
    RenderDeclarationTemplate(templateFile, outputFile, keys, values, bold);
    // What the browser's page set-up asks for; our own printout of the page
    // uses the same margins and no header or footer lines.
    const QString key = QStringLiteral("Software\\Microsoft\\Internet Explorer\\PageSetup");
    RegWriteString(1, key, QStringLiteral("footer"), QStringLiteral(" "));
    RegWriteString(1, key, QStringLiteral("header"), QStringLiteral(" "));
    // The margins are in inches: 10 mm / 25.4 = 0.3937.
    for (const char *margin : {"margin_left", "margin_right", "margin_top", "margin_bottom"})
        RegWriteString(1, key, QString::fromLatin1(margin), QStringLiteral("0.39370"));
}

void GenerateDeclaration(const QStringList &lines, const QString &form)
{
    const QString folder = ProgramFolder();
    const QString dataFile = folder + QStringLiteral("dane_") + form + QStringLiteral(".vqx");
    const QString outputFile = folder + form + QStringLiteral(".htm");
    // RenderDeclarationHtml reads the data back from this file, so they must be saved before it
    // runs. For the form "PIT" the files are dane_PIT.vqx, the template PIT.vqx and the page
    // PIT.htm.
    SaveDeclarationData(dataFile, lines);
    InstallDeclarationStyleSheet();
    RenderDeclarationHtml(folder + form + QStringLiteral(".vqx"), outputFile, dataFile, true);
    if (!QFile::exists(outputFile))
        RaiseError(QStringLiteral(u"Generowanie deklaracji nie powiodło się.\r\n") + outputFile);
    OfferHtmlFile(outputFile);
}

void SaveDeclarationData(const QString &dataFile, const QStringList &lines)
{
    SaveTextFile(dataFile, lines.join(QStringLiteral("\r\n")));
}

void GenerateDeclarationFromFile(const QString &dataFile, const QString &form)
{
    // The file is read whole before GenerateDeclaration saves the lines as the form's data file,
    // so dataFile may be that same file.
    GenerateDeclaration(TextLines(ReadTextFile(dataFile)), form);
}

// As a data value the mark's '[' is written as an entity by RenderDeclarationHtml, so "[X]" is not
// looked up as a field.
QString CheckboxMark(const QString &caption, bool ticked)
{
    return (ticked ? QStringLiteral("[X] ") : QStringLiteral("[  ] ")) + caption;
}

void InstallDeclarationStyleSheet()
{
    const QString target = ProgramFolder() + StyleSheetName;
    // A style sheet already there is kept, even a changed one; removing it brings the built-in one
    // back at the next call.
    if (QFile::exists(target))
        return;
    QFile source(QStringLiteral(":/styles/") + StyleSheetName);
    if (!source.open(QIODevice::ReadOnly))
        return;
    QFile out(target);
    if (out.open(QIODevice::WriteOnly))
        out.write(source.readAll());
}
