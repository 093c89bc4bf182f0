/*
 * Checks the engine below the dialogs: what it records on the pages, where it puts it, and what it
 * writes into a PDF. Printing fills Pages() with drawing operations, which the tests read back as
 * texts and positions or hand to WritePagesAsPdf. PrintState is shared by all printouts and holds
 * the open flag, the text area and the switches. A document begun with BeginPrintDocument must
 * therefore be ended or abandoned before another starts, and several tests check that a failure
 * leaves this state ready for the next printout.
 */
#include "support/PrintTestSupport.h"

#include "core/Dane.h"
#include "core/ErrorLog.h"
#include "core/Exceptions.h"
#include "data/CommonObject.h"
#include "shell/RaporcikDokumenty.h"
#include "app/PrintMarkup.h"
#include "app/PrinterDialog.h"
#include "app/TablePrint.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QPainter>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace PrintEngineTestFile {

namespace {

// Presses "nie drukuj" or one of the buttons of the printer dialog.
std::function<void(TVqxForm &)> Press(const QString &button, bool none = false)
{
    return [button, none](TVqxForm &form) {
        // Ticked before the button is pressed, since the press ends the dialog.
        if (none)
            FindControl<QCheckBox>(form, QStringLiteral("cbNieDrukuj"))->setChecked(true);
        PressButton(form, button);
    };
}

} // namespace

using PrintEngine = TPrintTest;

// A PDF draws a run of plain text from glyphs shaped once per text and font,
// other runs (a tab, a right-to-left text) as the painter draws them: a page
// written twice reads the same both times, the kept glyphs and the drawn ones.
TEST_F(PrintEngine, TextsShapedOnceReadTheSameInThePdf)
{
    // The whole test compares extracted text, so without the tool there would be nothing to
    // compare.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    {
        TPrintSwitches switches(true, true);
        // Mixes the cases that matter: plain text that occurs twice, three styles, a tab and a
        // right-to-left line.
        PrintMarkup(nullptr, QStringLiteral("Test"),
                    QStringLiteral(u"Zażółć gęślą jaźń<br><u>podkreślone</u> <b>grube</b> <i>kursywa</i>"
                                   u"<br>przed\tpo<br>שלום עולם<br>Zażółć gęślą jaźń"));
    }
    // Fatal, because the page is taken by index below.
    ASSERT_EQ(Pages().size(), 1u);
    const QString file = tmp.Root() + QStringLiteral("/dwa.pdf");
    // The same recorded page is passed twice, so the layout is identical and a difference between
    // the two can come only from the writing.
    ASSERT_TRUE(WritePagesAsPdf({Pages()[0].get(), Pages()[0].get()}, file, QStringLiteral("Test")));
    // pdftotext ends a page with a form feed, so the split may give an extra empty piece after the
    // last one; hence at least two.
    const QStringList pages = PdfText(file).split(u'\f');
    ASSERT_GE(pages.size(), 2);
    EXPECT_EQ(pages[0], pages[1]);
    for (const QString &text : {QStringLiteral(u"Zażółć gęślą jaźń"), QStringLiteral(u"podkreślone"),
                                QStringLiteral("grube"), QStringLiteral("kursywa"), QStringLiteral("przed")})
        EXPECT_TRUE(pages[0].contains(text)) << text.toStdString();
    // Once as the first line and once as the last, both plain, so the text shaped for the first is
    // there to be used again.
    EXPECT_EQ(pages[0].count(QStringLiteral(u"Zażółć gęślą jaźń")), 2);
}

// The cells of a table row go to a PDF as one text object per line, the
// rules between them drawn after the texts: the file reads as the table,
// row by row, with far fewer text objects than cells.
TEST_F(PrintEngine, TableRowsGoToThePdfAsOneTextObjectPerLine)
{
    QString markup = QStringLiteral("<table frame=\"true\">\r\nLp|Nazwa|Ilość|Cena\r\n");
    // Twelve rows and the header, four columns each, make 52 cells. Row 12 reads "12|Towar
    // 12|3|84,00", as 12 % 5 + 1 is 3 and 12 * 7 is 84; the pattern at the end looks for it.
    for (int row = 1; row <= 12; ++row)
        markup += QStringLiteral("%1|Towar %1|%2|%3,00\r\n").arg(row).arg(row % 5 + 1).arg(row * 7);
    markup += QStringLiteral("</table>");
    {
        TPrintSwitches switches(true, true);
        PrintMarkup(nullptr, QStringLiteral("Test"), markup);
    }
    ASSERT_EQ(Pages().size(), 1u);
    const QString file = tmp.Root() + QStringLiteral("/tabela.pdf");
    ASSERT_TRUE(WritePagesAsPdf({Pages()[0].get()}, file, QStringLiteral("Test")));

    // the page's text objects, counted in its unpacked contents
    const QByteArray bytes = TTempProgramFolder::ReadFile(file);
    qsizetype textObjects = 0;
    // Walks through the streams of the PDF by plain search. The word is also found inside
    // "endstream", which the check for "end" just before it leaves out.
    for (qsizetype at = bytes.indexOf("stream"); at >= 0; at = bytes.indexOf("stream", at + 1)) {
        const qsizetype begin = bytes.indexOf('\n', at) + 1;
        const qsizetype end = bytes.indexOf("endstream", begin);
        // begin is 0 when no line end follows, as indexOf gives -1 then. After a skip the search
        // goes on one byte further, so the loop cannot stand still.
        if (begin <= 0 || end < 0 || bytes.mid(at - 3, 3) == "end")
            continue;
        QByteArray packed = bytes.mid(begin, end - begin);
        // qUncompress wants the expected unpacked size in four bytes before the data, which a PDF
        // stream does not have. The size is only a first guess, so 64 times the packed length will
        // do.
        const quint32 hint = quint32(packed.size()) * 64;
        // The bytes are put in front one by one, lowest first, so the highest ends up at the start
        // as Qt expects. For 1000 packed bytes the guess is 64000, written as 00 00 FA 00.
        packed.prepend(char(hint & 0xFF))
            .prepend(char((hint >> 8) & 0xFF))
            .prepend(char((hint >> 16) & 0xFF))
            .prepend(char(hint >> 24));
        // Data that cannot be unpacked gives an empty array, which then counts no text objects.
        const QByteArray contents = qUncompress(packed);
        if (contents.contains("> Tj\n")) // a page's contents, not a font
            textObjects += contents.count("BT\n");
        // Jumps to the end of this stream, so that chance matches within the packed data are not
        // taken for new streams.
        at = end;
    }
    // Counts every text of the page, the footer too, so it may exceed the 52 table cells. One text
    // object per cell would break the limit of 17 below at once.
    const qsizetype cells = PageTexts(*Pages()[0]).size();
    EXPECT_GE(cells, 52);
    EXPECT_GT(textObjects, 0);
    EXPECT_LE(textObjects, 13 + 4); // a line of the table each, the footer and the page's own texts
    const QString text = PdfText(file);
    if (!text.isEmpty()) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("Lp +Nazwa +Ilość +Cena")).match(text).hasMatch()) << text.toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("12 +Towar 12 +3 +84,00")).match(text).hasMatch()) << text.toStdString();
    }
}

TEST_F(PrintEngine, PdfPrinterIsA4WithoutUnprintableMargin)
{
    ASSERT_EQ(CurrentPrinterName(), QStringLiteral("Plik PDF"));
    // Fills in the sizes that are checked next, so it has to run before they are read.
    ReadPrinterMetrics();
    const TPrintState &s = PrintState();
    // The conversion gives tenths of a millimetre: 2100 is 210 mm, the width of A4.
    EXPECT_EQ(DeviceToMmX(s.PhysSize.width()), 2100);
    EXPECT_EQ(DeviceToMmY(s.PhysSize.height()), 2970);
    EXPECT_EQ(s.PhysOffset, QPoint(0, 0));
    EXPECT_EQ(s.PhysMargin, (TDeviceRect{0, 0, 0, 0}));
}

TEST_F(PrintEngine, MarginsPunchMarksAndKinds)
{
    TOpcje &o = Opcje();
    // A margin of 10 mm, which is the 100 tenths expected of the kinds that do not widen it. For
    // the punch holes 0.8 inch is 20.32 mm, so 203 tenths.
    o.LewyMargines = 10;
    struct TCase {
        TPrintKind Kind;
        bool Punch;
        int LeftTenths; // the text's left edge from the paper edge
    } cases[] = {
        {TPrintKind::Wydruk, true, 203}, // 0.8 inch for the punch holes
        {TPrintKind::Faktura, true, 250}, // the invoice margins
        {TPrintKind::Koperta, false, 100},
        {TPrintKind::NalepkiAdresowe, false, 100},
        {TPrintKind::PrzelewZus, false, 100},
    };
    for (const TCase &c : cases) {
        TPrintSwitches switches(true, false); // straight to the PDF printer: its own resolution
        BeginPrintDocument(nullptr, c.Kind, QStringLiteral("Marginesy"));
        EXPECT_EQ(PrintState().PunchMarks, c.Punch) << PrintKindNumber(c.Kind);
        // The text area is measured from the printable area, so the printer's offset is added to
        // get the distance from the paper edge.
        EXPECT_EQ(DeviceToMmX(PrintState().TextRect.Left + PrintState().PhysOffset.x()), c.LeftTenths) << PrintKindNumber(c.Kind);
        EndPrintDocument();
        // Read after the document has ended, from its first page. Lines starting with "E " are the
        // punch marks: two with them, none without.
        const QStringList ops = PageOpsText(*Pages().at(0));
        EXPECT_EQ(ops.filter(QRegularExpression(QStringLiteral("^E "))).size(), c.Punch ? 2 : 0) << PrintKindNumber(c.Kind);
    }
    // With the marks switched off even the ordinary printout falls back to the 10 mm set above.
    o.DziurkiDziurkacza = false;
    TPrintSwitches switches(true, false);
    BeginPrintDocument(nullptr, TPrintKind::Wydruk, QStringLiteral("Marginesy"));
    EXPECT_EQ(DeviceToMmX(PrintState().TextRect.Left), 100);
    // Nothing was drawn here, so the document is dropped; left open, it would get in the way of
    // the next printout.
    AbandonPrintDocument();
}

TEST_F(PrintEngine, NieDrukujRecordsThreePagesWithTableAndJournal)
{
    QString text = QStringLiteral("<titlefont>Zestawienie\r\n<table>\r\nLp|Nazwa|Kwota\r\n");
    // 140 rows are enough to run over two page ends, so the repeated header is tested on two
    // pages.
    for (int i = 1; i <= 140; ++i)
        text += QStringLiteral("%1|Pozycja %1|%2,00\r\n").arg(i).arg(i * 10);
    text += QStringLiteral("</table>\r\nKoniec");
    TScriptedDialogSeam seam;
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"), Press(QStringLiteral("bWydrukuj"), true));
    tVqxObject *item = reinterpret_cast<tVqxObject *>(&seam); // any object: only its presence counts
    EXPECT_TRUE(PrintMarkup(item, QStringLiteral("Wykaz pozycji"), text));
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_TRUE(PrintState().Printed);
    ASSERT_EQ(Pages().size(), 3u);
    // pages 2 and 3 start with the header row
    for (size_t page : {1u, 2u}) {
        const QStringList texts = Texts(page);
        const qsizetype lp = texts.indexOf(QStringLiteral("Lp"));
        ASSERT_GE(lp, 0) << page;
        EXPECT_EQ(texts.at(lp + 1), QStringLiteral("Nazwa"));
        EXPECT_TRUE(texts.contains(QStringLiteral("str. %1").arg(page + 1)));
        EXPECT_TRUE(texts.contains(QString::number(page + 1)));
    }
    // The first page points to a following one but has no "str. 1", as the heading starts with the
    // second page.
    EXPECT_TRUE(Texts(0).contains(QStringLiteral(">>")));
    EXPECT_FALSE(Texts(0).contains(QStringLiteral("str. 1")));
    EXPECT_TRUE(Texts(2).contains(QStringLiteral("Koniec")));
    // positions: ">>" below the text area, "str. 2" 5 mm above it, "2" below it
    const TPrintState &s = PrintState();
    // Finds the first operation whose whole text matches and gives null if there is none, so
    // callers assert the result before using it.
    auto findOp = [](const TPrintPage &page, const QString &text) -> const TPrintOp * {
        for (const TPrintOp &op : page.Ops)
            if (op.Kind == TPrintOp::Text && op.String == text)
                return &op;
        return nullptr;
    };
    const TPrintOp *marks = findOp(*Pages()[0], QStringLiteral(">>"));
    ASSERT_TRUE(marks);
    // Vertical positions grow downwards, so a greater y than Bottom lies below the text area.
    EXPECT_GT(marks->Point.y(), s.TextRect.Bottom);
    EXPECT_GE(marks->Point.x(), s.TextRect.Right);
    const TPrintOp *str = findOp(*Pages()[1], QStringLiteral("str. 2"));
    ASSERT_TRUE(str);
    EXPECT_LT(str->Point.y(), s.TextRect.Top);
    // The argument is in tenths of a millimetre, so 50 is the 5 mm named above.
    EXPECT_GT(str->Point.y(), s.TextRect.Top - MmToDeviceY(50));
    // A lone "2" cannot be a table cell here, because row 2 stands on the first page; the match is
    // the page number.
    const TPrintOp *number = findOp(*Pages()[1], QStringLiteral("2"));
    ASSERT_TRUE(number);
    EXPECT_GT(number->Point.y(), s.TextRect.Bottom);
    // the journal
    const QString journal = QString::fromLatin1(TTempProgramFolder::ReadFile(JournalFileName()));
    EXPECT_TRUE(journal.contains(QStringLiteral("Co=wydruk")));
    EXPECT_TRUE(journal.contains(QStringLiteral("NIC Wykaz pozycji")));
}

TEST_F(PrintEngine, ClosingThePreviewAbortsConfirmingCountsAsPrinted)
{
    TScriptedDialogSeam seam;
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"), Press(QStringLiteral("bPodglad")))
        .ExpectForm(QStringLiteral("TeDPrinter"), [](TVqxForm &form) {
            EXPECT_EQ(FindControl<QPushButton>(form, QStringLiteral("bTaStrona"))->text(),
                      QStringLiteral("  strona 1 z 1  "));
            // With a single page there is no neighbour to name, so both buttons show just a space.
            EXPECT_EQ(FindControl<QPushButton>(form, QStringLiteral("bPoprzedniaStrona"))->text(), QStringLiteral(" "));
            EXPECT_EQ(FindControl<QPushButton>(form, QStringLiteral("bNastepnaStrona"))->text(), QStringLiteral(" "));
            PressButton(form, QStringLiteral("bZamknij"));
        });
    EXPECT_THROW(PrintMarkup(nullptr, QStringLiteral("Podgląd"), QStringLiteral("Tekst")), EVqxIntBreak);
    EXPECT_FALSE(PrintState().Printed);
    EXPECT_FALSE(PrintState().Open);

    // The same short text, but left through bOK: the way out of the preview alone decides between
    // printed and aborted.
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"), Press(QStringLiteral("bPodglad")))
        .ExpectForm(QStringLiteral("TeDPrinter"), Press(QStringLiteral("bOK")));
    EXPECT_TRUE(PrintMarkup(nullptr, QStringLiteral("Podgląd"), QStringLiteral("Tekst")));
    EXPECT_TRUE(PrintState().Printed);
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(PrintEngine, ATableTooWideAbandonsThePrintoutAndTheNextStartsNormally)
{
    // One row of 300 columns, which cannot fit on the page at any sensible width.
    QStringList wide{QStringList(300, QStringLiteral("x")).join(u'|')};
    TScriptedDialogSeam seam;
    {
        TPrintSwitches switches(true, true);
        try {
            PrintTable(nullptr, TPrintKind::Tabela, wide, QStringLiteral("Szeroka"), TTableSettings());
            FAIL() << "no error";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().endsWith(TableTooWideMessage));
        }
    }
    // The failure has to clear the open flag and both switches; otherwise the next printout would
    // be refused or would skip its dialog unasked.
    EXPECT_FALSE(PrintState().Open);
    EXPECT_FALSE(PrintState().DialogSuppressed);
    EXPECT_FALSE(PrintState().EmfRequested);
    // Set anew, since the failed printout cleared the earlier ones. The narrow table must now
    // print and leave its file.
    TPrintSwitches switches(true, true);
    EXPECT_TRUE(PrintTable(nullptr, TPrintKind::Tabela, {QStringLiteral("a|b")}, QStringLiteral("Wąska"), TTableSettings()));
    EXPECT_TRUE(QFile::exists(PrintState().EmfFileName));
}

TEST_F(PrintEngine, ASecondPrintoutWhileOneIsOpenIsRefusedAndTheOpenOneEnded)
{
    TPrintSwitches switches(true, true);
    BeginPrintDocument(nullptr, TPrintKind::Wydruk, QStringLiteral("Pierwszy"));
    try {
        // The second start not only fails but also gives up the first document, so no
        // EndPrintDocument follows in this test.
        BeginPrintDocument(nullptr, TPrintKind::Wydruk, QStringLiteral("Drugi"));
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral(u"Drukarka jest zajęta przygotowywaniem innego wydruku.")));
    }
    EXPECT_FALSE(PrintState().Open);
    EXPECT_FALSE(PrintState().DialogSuppressed); // the abandoned printout cleared the caller's switches
}

TEST_F(PrintEngine, PartyBlockIsDrawnWithTheMarkup)
{
    TPrintSwitches switches(true, true);
    BeginPrintDocument(nullptr, TPrintKind::Wydruk, QStringLiteral("Adres"));
    TOpenPrintout open;
    TDane dane;
    // The angle brackets and the ampersand would be read as markup if they were passed on as they
    // are. The name must reach the page letter for letter.
    dane.Firma = QStringLiteral(u"Firma <Łódź> & syn");
    dane.Adres = QStringLiteral("ul. Krótka 1");
    dane.Kod = QStringLiteral("90-001");
    dane.Miasto = QStringLiteral(u"Łódź");
    int y = PrintState().TextRect.Top;
    QSize size;
    // Moves y down by the height of the drawn block, so that the caller can go on right below it;
    // size gives that height.
    DrawDaneText(&y, PrintState().TextRect, dane, false, false, size);
    EXPECT_EQ(y, PrintState().TextRect.Top + size.height());
    // Read from the current page while the document is still open, before EndPrintDocument.
    const QString all = PageTexts(*PrintState().CurrentPage).join(u' ');
    EXPECT_TRUE(all.contains(QStringLiteral(u"Firma <Łódź> & syn")));
    EXPECT_TRUE(all.contains(QStringLiteral(u"90-001")));
    EndPrintDocument();
}

namespace {

// An object printing itself as two pages of markup.
class TPrintable : public TVqxCommonObject {
public:
    void Drukuj() override
    {
        PrintMarkup(this, QStringLiteral("Dokument 7/2007"), QStringLiteral("Strona 1\r\n<newpage>\r\nStrona 2"));
    }
};

} // namespace

TEST_F(PrintEngine, TheDigestPrintsAnObjectIntoAFileWithoutAsking)
{
    TScriptedDialogSeam seam; // no dialog may show
    TPrintable object;
    // Drukuj knows nothing of files; the digest has to set the switches around it, so that no
    // dialog opens and the result lands in a PDF.
    const QString file = DigestSources().PrintToFile(&object);
    EXPECT_EQ(file, tmp.Program() + QStringLiteral("Dokument 7-2007.pdf"));
    EXPECT_EQ(PdfPageCount(file), 2);
    // Both switches must be back to false, or the next ordinary printout would go to a file
    // without asking.
    EXPECT_FALSE(PrintState().DialogSuppressed);
    EXPECT_FALSE(PrintState().EmfRequested);
}

} // namespace PrintEngineTestFile
