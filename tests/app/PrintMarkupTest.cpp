/*
 * Prints markup in the file mode and checks the drawing operations kept on the pages: which texts
 * are there, where they start and in what size. Positions are compared with the text rectangle in
 * PrintState(), which is read after the printout or, when a test opens the document itself, before
 * it ends it. Other tests need no pages: they lay markup out on a QImage and look at the lines and
 * items of the layout, or pass a text through the tag expansion alone.
 */
#include "support/PrintTestSupport.h"

#include "app/MarkupText.h"
#include "app/PrintMarkup.h"
#include "app/TablePrint.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// Gives the first match in the order of page.Ops, or null. The pointer leads into page.Ops, so it
// holds just as long as the page keeps its operations unchanged. With start set a prefix is
// enough, which finds a long cell even when its text was broken into several pieces.
const TPrintOp *FindText(const TPrintPage &page, const QString &text, bool start = false)
{
    for (const TPrintOp &op : page.Ops)
        if (op.Kind == TPrintOp::Text && (op.String == text || (start && op.String.startsWith(text))))
            return &op;
    return nullptr;
}

// Prints the markup in the file mode (no dialog, all pages kept).
void PrintSilently(const QString &markup)
{
    TPrintSwitches switches(true, true);
    PrintMarkup(nullptr, QStringLiteral("Test"), markup);
}

// Turns device pixels back into points, 72 to the inch: 8 pt at 1200 dpi is 133.33 pixels, and
// 133.33 * 72 / 1200 gives 8 again. A text that is not on the page gives 0, which fails against
// the sizes expected here.
qreal TextSizeOf(const TPrintPage &page, const QString &text)
{
    const TPrintOp *op = FindText(page, text);
    return op ? op->PixelSize * 72.0 / page.Dpi : 0;
}

} // namespace

using PrintMarkupTest = TPrintTest;

// Join tells what becomes of line ends. Without it <br> turns into a line end, and a comment line
// leaves an empty line behind; with it <br> stays and the comment line goes with its line end. A
// line starting with a dot is tied to the one before by <br> and three blanks in place of the dot.
// Tag names match in either case but must match whole, so <rightx> stays.
TEST_F(PrintMarkupTest, ExpandsTheShortcutTags)
{
    struct TCase {
        const char16_t *In;
        bool Join;
        const char16_t *Out;
    } cases[] = {
        {u"a<br>b", false, u"a\r\nb"},
        {u"a<br>b", true, u"a<br>b"},
        {u"a\r\n.b", false, u"a<br>   b"},
        {u"a\r\n  // uwaga\r\nb", true, u"a<br>b"},
        {u"a\r\n// uwaga\r\nb", false, u"a\r\n\r\nb"},
        {u"<center>x", false, u"<p align=\"alCenter\">x"},
        {u"<RIGHT>x<7pt>", false, u"<p align=\"alRight\">x<font size=\"7pt\">"},
        {u"<Left>a<CENTER>b<rightx>", false, u"<p align=\"alLeft\">a<p align=\"alCenter\">b<rightx>"},
        {u"<righthalf>", false, u"|"},
        {u"<ind x=\"96\">a<proc x=\"0\">", false, u"<ind x=\"96\">a<proc x=\"0\">"},
        // An indent far off the page (once "Liczba poza zakresem!" for the
        // whole printout) is held at the edge; one that is no number stays.
        {u"<ind x=\"30888888888888888888888888888880\">a", false, u"<ind x=\"1250000\">a"},
        {u"<ind x=\"-1e300\">a", false, u"<ind x=\"-1250000\">a"},
        {u"<ind x=\"inf\">a<ind x=\"nan\">", false, u"<ind x=\"inf\">a<ind x=\"nan\">"},
    };
    // Has to come before the expansion, which turns indents into units of the printer's
    // resolution.
    ReadPrinterMetrics(); // 1200 dpi: 96 pixels at 96 dpi are 1200 units
    for (const TCase &c : cases) {
        QString text = QString::fromUtf16(c.In);
        ExpandPrintTags(text, c.Join, false);
        QString expected = QString::fromUtf16(c.Out);
        // The table keeps x="96" on both sides to stay readable; the expected text gets the device
        // value here, 96 * 1200 / 96 = 1200. The rows with other indents are left as they are.
        expected.replace(QStringLiteral("<ind x=\"96\">"), QStringLiteral("<ind x=\"1200\">"));
        EXPECT_EQ(text, expected) << QString::fromUtf16(c.In).toStdString();
    }
    // The last argument makes a bar a line break. Join is on, so the break stays <br>.
    QString bars = QStringLiteral("a|b");
    ExpandPrintTags(bars, true, true);
    EXPECT_EQ(bars, QStringLiteral("a<br>b"));
    // The title font also closes italics and underline and opens bold, so a style left open before
    // the title does not run into it.
    QString font = QStringLiteral("<titlefont>");
    ExpandPrintTags(font, false, false);
    EXPECT_EQ(font, QStringLiteral("<font face=\"DejaVu Sans\" size=\"12\"></i><b></u>"));
}

// The first <newpage> shares its line with "Jeden" and breaks nothing. The two that stand alone
// make two breaks, so three pages, the middle one empty; were the first one counted too, there
// would be four.
TEST_F(PrintMarkupTest, NewPageOnlyAloneOnItsLine)
{
    PrintSilently(QStringLiteral("Jeden<newpage>\r\nDwa\r\n<newpage>\r\n<newpage>\r\nTrzy"));
    ASSERT_EQ(Pages().size(), 3u);
    EXPECT_TRUE(Texts(0).contains(QStringLiteral("Dwa")));
    // Looks for the missing text instead of an empty list, because a page number may stand on this
    // page.
    EXPECT_TRUE(PageTexts(*Pages()[1]).filter(QStringLiteral("Trzy")).isEmpty()); // an empty page
    EXPECT_TRUE(Texts(2).contains(QStringLiteral("Trzy")));
    EXPECT_TRUE(Texts(2).contains(QStringLiteral("3"))); // page numbers from page 2 on
}

TEST_F(PrintMarkupTest, HalfPageAndLineLayout)
{
    PrintSilently(QStringLiteral("Góra\r\n\r\n<halfpage>\r\nDół\r\nlinia\r\n.dalej\r\n// nie drukuj tego"));
    const TPrintPage &page = *Pages().at(0);
    const TPrintState &s = PrintState();
    const TPrintOp *top = FindText(page, QStringLiteral(u"Góra"));
    const TPrintOp *half = FindText(page, QStringLiteral(u"Dół"));
    ASSERT_TRUE(top && half);
    // The place is held between two bounds, not to a single value: below the middle of the text
    // area plus 10 mm, and less than 60 mm further down. That leaves room for the font's height.
    EXPECT_GT(half->Point.y(), (s.TextRect.Top + s.TextRect.Bottom) / 2 + MmToDeviceY(10));
    EXPECT_LT(half->Point.y(), (s.TextRect.Top + s.TextRect.Bottom) / 2 + MmToDeviceY(10) + MmToDeviceY(60));
    const QStringList texts = PageTexts(page);
    EXPECT_TRUE(texts.contains(QStringLiteral("   dalej")));
    EXPECT_TRUE(texts.filter(QStringLiteral("nie drukuj")).isEmpty());
}

TEST_F(PrintMarkupTest, IndentOfHalfLandsInTheMiddleOfTheTextArea)
{
    PrintSilently(QStringLiteral("<ind x=\"50%\">Środek\r\n<right>Prawo"));
    const TPrintState &s = PrintState();
    const TPrintOp *middle = FindText(*Pages().at(0), QStringLiteral(u"Środek"));
    ASSERT_TRUE(middle);
    // One device unit of slack covers rounding: with Left 100 and a width of 9001 the middle is
    // 4600.5.
    EXPECT_NEAR(middle->Point.x(), s.TextRect.Left + s.TextWidth / 2.0, 1.0);
    const TPrintOp *right = FindText(*Pages().at(0), QStringLiteral("Prawo"));
    ASSERT_TRUE(right);
    // Where a right-aligned text starts depends on its width, so it is only required to start
    // right of the centre.
    EXPECT_GT(right->Point.x(), s.TextCentreX);
}

TEST_F(PrintMarkupTest, TableAttributesHeaderFalseWithCapitalStillGivesAHeader)
{
    // The two tables differ in the case of the attribute's value and in the first heading, which
    // lets each heading be found by its own text.
    PrintSilently(QStringLiteral("<table header=\"False\">\r\nNagłówek|B\r\nx|y\r\n</table>\r\n"
                                 "<table header=\"false\">\r\nPierwszy|B\r\nx|y\r\n</table>\r\nPo tabeli"));
    const TPrintPage &page = *Pages().at(0);
    EXPECT_DOUBLE_EQ(TextSizeOf(page, QStringLiteral(u"Nagłówek")), 7.0); // the description font
    EXPECT_DOUBLE_EQ(TextSizeOf(page, QStringLiteral("Pierwszy")), 8.0);  // the text font
    // Both tables have a "y"; FindText stops at the first, so this is the last row of the first
    // table.
    EXPECT_DOUBLE_EQ(TextSizeOf(page, QStringLiteral("y")), 8.0);         // a footer is drawn in the text font
    EXPECT_DOUBLE_EQ(TextSizeOf(page, QStringLiteral("Po tabeli")), 8.0);
}

TEST_F(PrintMarkupTest, TooWideTablesScaleOrShrinkOnlyTheAutosizeColumn)
{
    const QString longText = QString(QStringLiteral("bardzo długi tekst ")).repeated(12).trimmed();
    // Prints a one-row table as a document of its own and returns the x at which the given text
    // starts, or -1 when it is not found. The x is copied out before EndPrintDocument, so no
    // pointer into the page is used after the document ends.
    auto columnX = [&](const QStringList &rows, int autosize, const QString &text) {
        TPrintSwitches switches(true, true);
        BeginPrintDocument(nullptr, TPrintKind::Tabela, QStringLiteral("Tabela"));
        TOpenPrintout open;
        TTableSettings settings;
        settings.AutosizeColumn = autosize;
        int y = PrintState().TextRect.Top;
        PrintTableEx(y, PrintState().TextRect, rows, settings);
        const TPrintOp *op = FindText(*PrintState().CurrentPage, text, true);
        const qreal x = op ? op->Point.x() : -1;
        EndPrintDocument();
        return x;
    };
    const QStringList narrow{QStringLiteral(u"Numer pozycji|x|Kwota")};
    const QStringList wide{QStringLiteral(u"Numer pozycji|") + longText + QStringLiteral(u"|Kwota")};
    const qreal natural = columnX(narrow, -1, QStringLiteral("x"));
    ASSERT_GT(natural, 0);
    // with an autosize column only that column shrinks: the second column starts where it would
    EXPECT_EQ(columnX(wide, 1, QStringLiteral("bardzo")), natural);
    // without one every column is scaled down: the second column starts further left
    const qreal scaled = columnX(wide, -1, QStringLiteral("bardzo"));
    // Rules out the -1 of a text not found, which would pass the next comparison.
    EXPECT_GT(scaled, 0);
    EXPECT_LT(scaled, natural);
    // the scaled table ends at the text area's right edge
    TPrintSwitches switches(true, true);
    PrintTable(nullptr, TPrintKind::Tabela, wide, QStringLiteral("Tabela"), TTableSettings());
    // The table's right edge is taken from its vertical rules, the lines whose two ends share one
    // x; horizontal lines are passed over. The slack of 4 units is under 0.1 mm at 1200 dpi.
    qreal rightmost = 0;
    for (const TPrintOp &op : Pages().at(0)->Ops)
        if (op.Kind == TPrintOp::Line && op.LineValue.x1() == op.LineValue.x2())
            rightmost = std::max(rightmost, op.LineValue.x1());
    EXPECT_NEAR(rightmost, PrintState().TextRect.Right, 4);
}

TEST_F(PrintMarkupTest, DrawMarkupAtAlignsAndAdvances)
{
    TPrintSwitches switches(true, true);
    BeginPrintDocument(nullptr, TPrintKind::Wydruk, QStringLiteral("Rysunek"));
    TOpenPrintout open;
    const TPrintState &s = PrintState();
    // A strip 400 units wide, so that aligning to the whole text area instead of the given
    // rectangle would show. In it a text 150 wide starts 250 from the left when aligned right (2)
    // and 125 when centred (1).
    const TDeviceRect rect{s.TextRect.Left, s.TextRect.Top, s.TextRect.Left + 400, s.TextRect.Bottom};
    int y = rect.Top;
    QSize right, centre;
    DrawMarkupAt(&y, QStringLiteral("Koniec"), rect, nullptr, -1, 2, right);
    // The call moves y down by the height of what it drew, so the next text goes below this one.
    EXPECT_EQ(y, rect.Top + right.height());
    DrawMarkupAt(&y, QStringLiteral("Środek"), rect, nullptr, -1, 1, centre);
    const TPrintOp *end = FindText(*s.CurrentPage, QStringLiteral("Koniec"));
    const TPrintOp *mid = FindText(*s.CurrentPage, QStringLiteral(u"Środek"));
    ASSERT_TRUE(end && mid);
    EXPECT_NEAR(end->Point.x() + right.width(), rect.Right, 1.0);
    EXPECT_NEAR(mid->Point.x() + centre.width() / 2.0, (rect.Left + rect.Right) / 2.0, 1.0);
    EndPrintDocument();
}

TEST_F(PrintMarkupTest, TextEngineStylesWrapsAndKeepsEmptyLines)
{
    QImage image(400, 400, QImage::Format_RGB32);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    const TMarkupLayout one(QStringLiteral("x"), font, Qt::black, &image, 0);
    const TMarkupLayout two(QStringLiteral("x<br><br>y"), font, Qt::black, &image, 0);
    // The empty line between the two breaks takes a full line's height, hence three lines.
    EXPECT_NEAR(two.Size().height(), 3 * one.Size().height(), 1.0);
    const TMarkupLayout styled(QStringLiteral("<b>gruby</b> <font color=\"clRed\" size=\"7pt\">mały</font></> &lt;x&gt; "
                                              "<img src=\"file:///etc/passwd\"><nieznany>"),
                               font, Qt::black, &image, 0);
    ASSERT_EQ(styled.Lines().size(), 1u);
    const auto &items = styled.Lines()[0].Items;
    // Item 1 is the lone blank between the bold and the coloured text, so "mały" is item 2. The
    // size is asserted first because the indexes below rely on it.
    ASSERT_GE(items.size(), 3u);
    EXPECT_TRUE(items[0].Font.bold());
    EXPECT_EQ(items[0].String, QStringLiteral("gruby"));
    EXPECT_EQ(items[2].String, QStringLiteral(u"mały"));
    EXPECT_EQ(items[2].Color, QColor(255, 0, 0));
    EXPECT_DOUBLE_EQ(items[2].Font.pointSizeF(), 7.0);
    // One comparison shows several rules: the entities become brackets that are not read as a tag
    // again, the image and the unknown tag leave no item after the text, and the blank before them
    // is not kept in it.
    EXPECT_EQ(items.back().String, QStringLiteral(" <x>"));
    const TMarkupLayout wrapped(QStringLiteral("słowo ").repeated(40), font, Qt::black, &image, 200);
    EXPECT_GT(wrapped.Lines().size(), 3u);
    EXPECT_LE(wrapped.Size().width(), 200);
}

TEST_F(PrintMarkupTest, ALineBreakKeepsItsParagraphsAlignmentAsTheScreenDoes)
{
    // A currency total prints its złoty figure under the amount: both lines
    // right-aligned, as the grid on the screen shows the same cell.
    QImage image(400, 400, QImage::Format_RGB32);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    // Alignments are 0 left, 1 centre, 2 right, one for each line. A <br> carries the alignment
    // on, </p> drops it back to left, and a new <p> sets it from its own line on: right, then
    // left, then a break gives 2, 0, 0.
    const struct {
        const char16_t *Markup;
        std::vector<int> Aligns;
    } cases[] = {
        {u"<p align=\"alRight\"><b>230.000,00 HUF</b><br>2.722,28 zł</>", {2, 2}},
        {u"<p align=\"alCenter\">a<br>b<br>c", {1, 1, 1}},
        {u"<p align=\"alRight\">a</p><br>b", {2, 0}},
        {u"<b>Faktura/1</b><br><p align=\"alRight\">Faktura VAT", {0, 2}},
        {u"<p align=\"alRight\">a<br><p align=\"alLeft\">b<br>c", {2, 0, 0}},
        {u"a<br>b", {0, 0}},
    };
    for (const auto &c : cases) {
        const QString markup = QString::fromUtf16(c.Markup);
        const TMarkupLayout layout(markup, font, Qt::black, &image, 300);
        std::vector<int> aligns;
        for (const TMarkupLayout::TLine &line : layout.Lines())
            aligns.push_back(line.Align);
        EXPECT_EQ(aligns, c.Aligns) << markup.toStdString();
    }
}

TEST_F(PrintMarkupTest, PlainTextsAndSharedCellLayoutsMeasureAsTheMarkupWalk)
{
    QImage image(400, 400, QImage::Format_RGB32);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    // a plain text laid out as one run measures as the same text behind a tag that changes nothing
    const QString plain = QStringLiteral(u"Towar nr 17 – opakowanie zbiorcze");
    const TMarkupLayout direct(plain, font, Qt::black, &image, 120);
    const TMarkupLayout walked(QStringLiteral("</>") + plain, font, Qt::black, &image, 120);
    EXPECT_EQ(direct.Size(), walked.Size());
    ASSERT_EQ(direct.Lines().size(), walked.Lines().size());
    EXPECT_GT(direct.Lines().size(), 1u); // wrapped at the width

    // a cell laid out again with the same settings in one printout is the same layout
    const auto a = SharedMarkupLayout(plain, font, Qt::black, &image, 300, 10);
    // The comparison is of identity, not of content: an equal but newly made layout would fail.
    // The checks below change the width, the colour and the font one at a time, and each must give
    // another layout.
    EXPECT_EQ(SharedMarkupLayout(plain, font, Qt::black, &image, 300, 10), a);
    EXPECT_NE(SharedMarkupLayout(plain, font, Qt::black, &image, 200, 10), a);
    EXPECT_NE(SharedMarkupLayout(plain, font, Qt::red, &image, 300, 10), a);
    QFont bold = font;
    bold.setBold(true);
    EXPECT_NE(SharedMarkupLayout(plain, bold, Qt::black, &image, 300, 10), a);
    // The old layout is still held by a while the new one is made, so the two cannot share an
    // address and the check for a different layout means something. Its size is also read
    // afterwards.
    ForgetMeasuredTexts();
    const auto again = SharedMarkupLayout(plain, font, Qt::black, &image, 300, 10);
    EXPECT_NE(again, a);
    EXPECT_EQ(again->Size(), a->Size());
    // Leaves no layouts measured on this test's image for the tests that follow.
    ForgetMeasuredTexts();
}

// A tab in printed markup keeps what follows it (a PDF once lost it): the
// markup has no tab stops of its own, so a tab prints as the blanks that
// reach the next stop of eight blanks, in the pages, the preview and the PDF.
TEST_F(PrintMarkupTest, ATabPrintsAsBlanksToTheNextStop)
{
    QImage image(800, 400, QImage::Format_RGB32);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    const qreal blank = QFontMetricsF(font, &image).horizontalAdvance(u' ');
    // what follows a tab starts at the first stop past the text before it,
    // or less than a blank beyond it (the blanks are whole)
    for (const QString &before : {QString(), QStringLiteral("a"), QStringLiteral("abc"), QStringLiteral("Wwwwwwwwwwww")}) {
        // The bold tag starts a new item, so the text with its blanks is item 0 and the X of "x"
        // shows where the tab ended.
        const TMarkupLayout layout(before + QStringLiteral("\t<b>x</b>"), font, Qt::black, &image, 0);
        const auto &items = layout.Lines().at(0).Items;
        ASSERT_EQ(items.size(), 2u);
        EXPECT_FALSE(items.front().String.contains(u'\t'));
        const qreal width = QFontMetricsF(font, &image).horizontalAdvance(before);
        // The stop lies strictly past the text. With a blank of 4 the stops are 32 apart: a width
        // of 22 goes to 32, and a width of exactly 32 goes to 64. From 22, three blanks reach 34,
        // which is within the bounds of 32 and 36 checked below.
        const qreal stop = (std::floor(width / (8 * blank)) + 1) * 8 * blank;
        EXPECT_GE(items.back().X, stop - 0.01) << before.toStdString();
        EXPECT_LT(items.back().X, stop + blank) << before.toStdString();
    }

    // Three places for a tab: inside a plain text, inside and after a bold run, and at the start
    // of a line, where it must give all eight blanks.
    PrintSilently(QStringLiteral("przed\tpo tabulatorze\r\n<b>a\tb</b>\tkoniec\r\n\tna początku"));
    ASSERT_EQ(Pages().size(), 1u);
    const QStringList texts = PageTexts(*Pages()[0]);
    EXPECT_TRUE(texts.filter(QStringLiteral("\t")).isEmpty()) << texts.join(u'|').toStdString();
    const QString joined = texts.join(u'|');
    for (const char *words : {"po tabulatorze", "koniec", "        na początku"})
        EXPECT_TRUE(joined.contains(QString::fromUtf8(words))) << words << ": " << joined.toStdString();

    const QString file = tmp.Root() + QStringLiteral("/tab.pdf");
    ASSERT_TRUE(WritePagesAsPdf({Pages()[0].get()}, file, QStringLiteral("Test")));
    const QString pdf = PdfText(file);
    // An empty text skips these checks. They look for the words alone, without the leading blanks
    // asked of the page above.
    if (!pdf.isEmpty()) {
        for (const char *words : {"po tabulatorze", "koniec", "na początku"})
            EXPECT_TRUE(pdf.contains(QString::fromUtf8(words))) << words << "\n" << pdf.toStdString();
    }
}
