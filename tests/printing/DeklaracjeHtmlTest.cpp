// Declaration pages: the template's lines rendered, values escaped, empty
// values, the page written and offered, the browser's page set-up.
#include "support/PrintTestSupport.h"

#include "core/Cp1250.h"
#include "core/Settings.h"
#include "platform/ProgramFolder.h"
#include "printing/DeklaracjeHtml.h"
#include "ui/VqxForm.h"

#include <QLabel>

namespace {

// Templates and pages pass through the Cp1250 helpers below, so Polish letters are compared as
// decoded text and not as raw bytes.
class DeklaracjeHtml : public TPrintTest {
protected:
    // A file that cannot be opened reads as an empty text; a check for wanted text then fails in
    // the test that asked for it.
    static QString Read(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? DecodeCp1250(f.readAll()) : QString();
    }
    // Returns nothing because ASSERT_TRUE needs a void function; when it fails it leaves this
    // helper, not the test that called it. The file is closed when f goes out of scope, so the
    // template is complete before a page is made from it.
    static void Write(const QString &file, const QString &text)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(EncodeCp1250(text));
    }

    // Answers are queued here before the call that opens the dialog.
    TScriptedDialogSeam seam;
};

TEST_F(DeklaracjeHtml, TemplateLinesBecomeTablesRowsAndCells)
{
    // One output entry is expected for each template line, the blank one included, so out[n] below
    // is the rendering of line n of this list, counted from 0. What a line gives also depends on
    // what the lines before it left open.
    const QStringList out = RenderDeclarationLines({
        QStringLiteral("<table1>"),
        QStringLiteral("row="),
        QStringLiteral("col=30,Nazwa"),
        QStringLiteral("col=0,Zero"),
        QStringLiteral("col=100,Sto"),
        QStringLiteral("col=abc,Tekst"),
        QStringLiteral("  row=Wiersz|drugi  "),
        QStringLiteral("<table2>"),
        QStringLiteral("col=50,Wewnątrz"),
        QStringLiteral("</table2>"),
        QStringLiteral("</table1>"),
        QStringLiteral("title=Zeznanie"),
        QStringLiteral("opis=Sam tekst"),
        QStringLiteral("<p>a|b</p>"),
        QString(),
        QStringLiteral("zwykła linia"),
    });
    // Asserted, since the checks below index up to 15.
    ASSERT_EQ(out.size(), 16);
    EXPECT_EQ(out[0], QStringLiteral("<table class=table1 cellpadding=1 cellspacing=0 width=100%>"));
    // An empty row= leaves its first cell open. The next col= has to close it, hence the cell end
    // at the start of out[2]; out[3] needs none, as out[2] closed its own cell.
    EXPECT_EQ(out[1], QStringLiteral("<tr class=row1 bgcolor=#EEEEEE><td class=col1 valign=top>"));
    EXPECT_EQ(out[2], QStringLiteral("</td><td class=col1 valign=top width=30%>Nazwa</td>"));
    // Widths 0, 100 and text give no attribute and the whole value.
    EXPECT_EQ(out[3], QStringLiteral("<td class=col1 valign=top>0,Zero</td>"));
    EXPECT_EQ(out[4], QStringLiteral("<td class=col1 valign=top>100,Sto</td>"));
    EXPECT_EQ(out[5], QStringLiteral("<td class=col1 valign=top>abc,Tekst</td>"));
    // Blanks around the line are dropped and | turns into a line break. The row end in front
    // closes the row opened by the empty row=, while a row with a value closes itself.
    EXPECT_EQ(out[6], QStringLiteral("</tr><tr class=row1 bgcolor=#EEEEEE><td class=col1 valign=top>Wiersz<br>drugi</td></tr>"));
    // No row is open at this point, so the inner table gets a row and a cell made for it; out[10]
    // closes both before the outer table ends.
    EXPECT_EQ(out[7], QStringLiteral("<tr class=row1 bgcolor=#EEEEEE><td class=col1 valign=top>"
                                     "<table class=table2 cellpadding=1 cellspacing=0 align=right width=90%>"));
    // No row= came inside table2, so its first col= opens the row that out[9] closes.
    EXPECT_EQ(out[8], QStringLiteral("<tr class=row2 valign=top><td class=col2 valign=top width=50%>Wewnątrz</td>"));
    EXPECT_EQ(out[9], QStringLiteral("</tr></table>"));
    EXPECT_EQ(out[10], QStringLiteral("</td></tr></table>"));
    EXPECT_EQ(out[11], QStringLiteral("<font class=title>Zeznanie</font><br>"));
    EXPECT_EQ(out[12], QStringLiteral("Sam tekst"));
    EXPECT_EQ(out[13], QStringLiteral("<p>a|b</p>")) << "markup passes as written";
    EXPECT_EQ(out[14], QString());
    EXPECT_EQ(out[15], QStringLiteral("zwykła linia"));
}

TEST_F(DeklaracjeHtml, ThePageIsWrittenWithEscapedValuesAndOffered)
{
    const QString folder = ProgramFolder();
    Write(folder + QStringLiteral("PIT-X.vqx"), QStringLiteral("<table1>\r\nrow=Nazwa: [1]\r\nrow=[2:pusty]\r\n"
                                                               "col=40,Kwota [3]\r\nrow=[4]\r\n</table1>\r\n"));
    // Field 4 comes first: its value passes field 3 before that is filled.
    const QStringList data{QStringLiteral("[Dane]"), QStringLiteral("4=[3] zostaje"),
                           QStringLiteral("1=A & B <i>\"x\""), QStringLiteral("2="), QStringLiteral("3=1.234,50")};
    QString offered;
    // The label is read before Cancel is pressed, while the form is still open.
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"), [&](TVqxForm &form) {
        offered = FindControl<QLabel>(form, QStringLiteral("lbNazwaWydruku"))->text();
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    try {
        GenerateDeclaration(data, QStringLiteral("PIT-X"));
    } catch (const std::exception &) {
        // Not printed: the page stays saved and that is said.
    }
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_TRUE(offered.contains(QStringLiteral("PIT-X.htm"))) << offered.toStdString();
    const QString page = Read(folder + QStringLiteral("PIT-X.htm"));
    EXPECT_TRUE(page.startsWith(QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\r\n<html><head>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<link type=\"text/css\" rel=\"stylesheet\" href=\"pit_vqx.css\">")));
    EXPECT_TRUE(page.contains(QStringLiteral("Nazwa: <b>A &amp; B &lt;i&gt;&quot;x&quot;</b>"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("<i>")));
    // Field 2 is given but empty, so its cell holds a non-breaking space. The number before the
    // colon is enough to match [2:pusty] to the line "2=".
    EXPECT_TRUE(page.contains(QStringLiteral("valign=top><b> &nbsp;</b></td>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("<td class=col1 valign=top width=40%>Kwota <b>1.234,50</b></td>")));
    // Filling field 4 puts the text [3] on the page before field 3 is filled. Its bracket is
    // written as an entity, so the later pass finds no field there and 1.234,50 does not replace
    // it.
    EXPECT_TRUE(page.contains(QStringLiteral("<b>&#91;3] zostaje</b>"))) << "a value is never a field";
    EXPECT_TRUE(page.trimmed().endsWith(QStringLiteral("</body></html>")));
    // The data are kept next to the page as an ini file, under the section named by the first data
    // line.
    EXPECT_EQ(ReadIniString(folder + QStringLiteral("dane_PIT-X.vqx"), QStringLiteral("Dane"), QStringLiteral("3"),
                            QString()),
              QStringLiteral("1.234,50"));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("pit_vqx.css")));
    const QString key = QStringLiteral("Software\\Microsoft\\Internet Explorer\\PageSetup");
    EXPECT_EQ(RegReadString(1, key, QStringLiteral("header"), QString()), QStringLiteral(" "));
    EXPECT_EQ(RegReadString(1, key, QStringLiteral("footer"), QString()), QStringLiteral(" "));
    for (const char *margin : {"margin_left", "margin_right", "margin_top", "margin_bottom"})
        EXPECT_EQ(RegReadString(1, key, QString::fromLatin1(margin), QString()), QStringLiteral("0.39370")) << margin;
}

TEST_F(DeklaracjeHtml, AMissingTemplateGivesAnEmptyPageAndMarksReadAsBoxes)
{
    // Nothing creates brak.vqx here, yet a page with a head and an empty body is still written.
    const QString out = ProgramFolder() + QStringLiteral("brak.htm");
    RenderDeclarationTemplate(ProgramFolder() + QStringLiteral("brak.vqx"), out, {}, {}, false);
    EXPECT_TRUE(Read(out).contains(QStringLiteral("</head><body>\r\n</body></html>")));
    EXPECT_EQ(CheckboxMark(QStringLiteral("tak"), true), QStringLiteral("[X] tak"));
    // An unmarked box holds two blanks, a marked one a single X.
    EXPECT_EQ(CheckboxMark(QStringLiteral("nie"), false), QStringLiteral("[  ] nie"));
}

} // namespace
