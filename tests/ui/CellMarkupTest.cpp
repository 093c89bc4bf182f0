/*
 * Checks how cell markup, a small HTML-like language, is laid out, drawn, measured and cached, and
 * how Windows colour numbers and names become Qt colours. Some tests read text, links and
 * accelerators back from a layout, others paint into a picture and look at its pixels, so glyphs
 * and colours are judged as they come out. The measuring tests hold the shortcut widths against
 * the width of the full layout. The renderer keeps its layouts, widths and image list inside
 * itself, so each test that needs one builds its own and the cache counts start from nothing.
 */
#include "ui/CellMarkup.h"
#include "ui/GlyphStore.h"
#include "ui/WinColors.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <gtest/gtest.h>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace CellMarkupTestFile {

namespace {

// Unicode's object replacement character, which stands in a layout's plain text at the place of a
// picture.
const QChar Image(0xFFFC);

// Every width and cache key in the tests starts from this font. Its size is in pixels, so the
// measurements do not follow the screen's dots per inch, and a bold and a plain call differ in
// nothing but the weight.
QFont CellFont(bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    font.setBold(bold);
    return font;
}

// The markup drawn in black on white into a width × 24 picture.
QImage Drawn(TCellMarkupRenderer &renderer, const QString &markup, int width = 300)
{
    QImage image(width, 24, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, and Ink counts whatever is not white, so the ground has
    // to be filled first.
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.Draw(painter, QRectF(0, 0, width, 24), markup, CellFont(), Qt::black, false);
    // The painting must be finished before the picture is handed out, because a painter may not
    // stay active on an image that is being returned.
    painter.end();
    return image;
}

// The bounding box of the pixels that are not white.
QRect Ink(const QImage &image)
{
    // Starts as a null rectangle; uniting it with the first pixel gives that pixel's rectangle. A
    // wholly white picture therefore yields a null rectangle, with height 0.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// Whether some pixel is close to the colour.
bool HasColour(const QImage &image, QColor colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Antialiasing blends thin strokes with the white ground, so each channel may be off
            // by up to 23. For the red part 0xA6, which is 166, the values 143 to 189 pass.
            if (qAbs(c.red() - colour.red()) < 24 && qAbs(c.green() - colour.green()) < 24 &&
                qAbs(c.blue() - colour.blue()) < 24)
                return true;
        }
    return false;
}

} // namespace

TEST(CellMarkup, TransferCellDrawsItsGlyphAndReportsItsLink)
{
    TCellMarkupRenderer renderer;
    // The markup mixes the glyph, plain text, a link in capital letters and a closing "</>" that
    // must leave no trace in the text.
    const QString cell = u"<img src=\"res://QB_PRZELEW\"> Przelew <A HREF=\"N:123\">FV 12/2007</A> opłacony</>"_qs;
    const auto layout = renderer.Layout(cell, CellFont(), 300, false);
    EXPECT_EQ(layout->PlainText(), QString(Image) + u" Przelew FV 12/2007 opłacony"_qs);
    EXPECT_EQ(layout->Links(), QStringList{u"N:123"_qs});

    // the glyph's own pixels are drawn at the start of the cell
    const QImage image = Drawn(renderer, cell);
    // Brought to the pixel format of the drawn picture, so that the images compared below differ
    // in nothing but their pixels.
    const QImage glyph = GlyphBitmaps(b_Przelew).toImage().convertToFormat(QImage::Format_ARGB32);
    // The row where the glyph starts depends on how the line is centred, so it is searched for.
    // Ink taller than 16 rows gives the first row to try; otherwise the search starts at 0 and, in
    // a picture 24 high, ends at row 8.
    const int top = (Ink(image).height() > 16) ? Ink(image).top() : 0;
    bool glyphFound = false;
    for (int y = top; y + 16 <= image.height() && !glyphFound; ++y) {
        QImage on(16, 16, QImage::Format_ARGB32);
        on.fill(Qt::white);
        // The glyph is laid on white as in the cell, since its transparent pixels show the ground
        // there. The temporary painter ends with this statement, before the comparison reads the
        // picture.
        QPainter(&on).drawImage(0, 0, glyph);
        glyphFound = image.copy(0, y, 16, 16) == on;
    }
    EXPECT_TRUE(glyphFound);

    // a click anywhere on the link text, inside a cell drawn at an offset, gives the address
    const QRectF cellRect(50, 100, 300, 24);
    const qreal middle = cellRect.top() + layout->Size().height() / 2;
    QString seen;
    qreal firstX = -1, lastX = -1;
    // Probes the line pixel by pixel and keeps the first and the last x that answer, which gives
    // the two ends of the link as the user meets them.
    for (qreal x = cellRect.left(); x < cellRect.right(); x += 1) {
        const QString link = renderer.LinkAt(cell, CellFont(), cellRect, false, QPointF(x, middle));
        if (link.isEmpty())
            continue;
        seen = link;
        if (firstX < 0)
            firstX = x;
        lastX = x;
    }
    EXPECT_EQ(seen, u"N:123");
    // The cell starts at 50, so the link must begin to the right of 50 + 16 + 20 = 86.
    EXPECT_GT(firstX, cellRect.left() + 16 + 20); // after the glyph and "Przelew"
    EXPECT_GT(lastX - firstX, 30);                // the whole link text answers
    EXPECT_LT(lastX, cellRect.left() + layout->Size().width() - 20); // "opłacony" does not
    EXPECT_TRUE(renderer.LinkAt(cell, CellFont(), cellRect, false, QPointF(cellRect.left() + 8, middle)).isEmpty());
    // The cell ends at 124, so this point at 129 is below it: an x that hits the link is not
    // enough when the height is outside the cell.
    EXPECT_TRUE(renderer.LinkAt(cell, CellFont(), cellRect, false, QPointF(firstX, cellRect.bottom() + 5)).isEmpty());
}

TEST(CellMarkup, LinkAroundAnImageAnswersOnTheImage)
{
    TCellMarkupRenderer renderer;
    const auto layout = renderer.Layout(u"<A HREF=\"mailto:jan@example.pl\"><IMG src=\"res://GRID_MAIL\"></A> "_qs,
                                        CellFont(), 0, false);
    // The layout is asked directly here, so the point counts from the layout's own corner and not
    // from a cell's. An x of 8 is the middle of a 16 pixel glyph.
    EXPECT_EQ(layout->LinkAt(QPointF(8, layout->Size().height() / 2)), u"mailto:jan@example.pl");
}

TEST(CellMarkup, VisibleText)
{
    TCellMarkupRenderer renderer;
    // The list holds one picture, so "idx:0" names it, while "idx:1" is past the end and "idx:x"
    // is no number; those two must add nothing to the text.
    renderer.SetImageList({GlyphBitmaps(b_OK)});
    // Text inside <Z> is hidden up to its closing tag, or to the end of the markup when that is
    // absent. Tags such as <hr> or <td> vanish, while a "<" that opens no complete tag, a lone "&"
    // and the unknown entity "&foo;" stay as typed.
    const struct {
        const char16_t *Markup;
        QString Shown;
    } cases[] = {
        // an inner "</>" left by the cell builders does not cut the text
        {u"<b>Nazwa</></b><br>Adres</></>", u"Nazwa\nAdres"_qs},
        {u"Firma<Z>Firma sp. z o.o.</Z> dalej", u"Firma dalej"_qs},
        {u"<IMG SRC=\"res://GRID_FOLDER\" align=\"bottom\"> Dom<z>Dom</z>", QString(Image) + u" Dom"_qs},
        {u"a<z>bez końca", u"a"_qs},
        {u"zmień<&6>", u"zmień"_qs},
        {u"a <& b> <&>", u"a <& b> <&>"_qs},
        {u"a &lt;b&gt; &amp; &quot;c&quot;&nbsp;d &AMP; &foo; & e", u"a <b> & \"c\"\u00A0d & &foo; & e"_qs},
        {u"<hr>x<ind x=\"1\">y<td>z<XTR>", u"xyz"_qs},
        {u"1 < 2, 3<5 i x <b", u"1 < 2, 3<5 i x <b"_qs},
        {u"<p align=\"alRight\"></>12,50</b>", u"12,50"_qs},
        {u"x</p>y", u"x\ny"_qs},
        {u"a\r\nb\nc", u"a\nb\nc"_qs},
        {u"dwa  odstępy", u"dwa  odstępy"_qs},
        {u"<font color=\"clNavy\" size=\"9\" face=\"DejaVu Serif\">t</font></font>", u"t"_qs},
        // only the glyph store and the image list give pictures
        {u"<img src=\"idx:0\"><img src=\"idx:1\"><img src=\"idx:x\">", QString(Image)},
        {u"<img src=\"res://QB_NIC\"><img src=\"res://QB_\"><img src=\"B_OK\">", QString()},
        {u"<img src=\"file:///etc/hosts\">x<img src=\"http://example.com/a.png\"><img src=\"/tmp/a.png\">",
         u"x"_qs},
        {u"<img src='res://qb_ok'>", QString(Image)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(renderer.Layout(QStringView(c.Markup).toString(), CellFont(), 200, true)->PlainText(), c.Shown)
            << QStringView(c.Markup).toString().toStdString();
}

TEST(CellMarkup, AcceleratorsAndLinksAreReported)
{
    TCellMarkupRenderer renderer;
    const auto layout = renderer.Layout(u"<a href=\"N:1\">a</a>|zmień<&5> <&x><a href=\"K:2\">b</a><a>c</a>"_qs,
                                        CellFont(), 0, false);
    // The keys are reported as one string in the order they stand in the markup. An <a> without an
    // address, as around "c", adds nothing to the links.
    EXPECT_EQ(layout->Accelerators(), u"5x");
    EXPECT_EQ(layout->Links(), (QStringList{u"N:1"_qs, u"K:2"_qs}));
}

TEST(CellMarkup, StyleSwitchesActWhateverTheFont)
{
    TCellMarkupRenderer renderer;
    const qreal plain = renderer.Measure(u"Kontrahent"_qs, CellFont()).width();
    // The tag is not closed, and bold then lasts to the end of the text.
    EXPECT_GT(renderer.Measure(u"<b>Kontrahent"_qs, CellFont()).width(), plain);
    // "</b>" makes text plain under a bold font, "<b>" keeps it bold
    EXPECT_DOUBLE_EQ(renderer.Measure(u"</b>Kontrahent"_qs, CellFont(true)).width(), plain);
    EXPECT_GT(renderer.Measure(u"<b>Kontrahent"_qs, CellFont(true)).width(), plain);
    EXPECT_GT(renderer.Measure(u"<font size=\"20\">Kontrahent</font>"_qs, CellFont()).height(),
              renderer.Measure(u"Kontrahent"_qs, CellFont()).height());
    // The size is switched off again before any text, so it must not leak into the word after it.
    EXPECT_DOUBLE_EQ(renderer.Measure(u"<font size=\"20\"></font>Kontrahent"_qs, CellFont()).width(), plain);
}

TEST(CellMarkup, ColoursAlignmentAndWrapping)
{
    TCellMarkupRenderer renderer;
    EXPECT_TRUE(HasColour(Drawn(renderer, u"<font color=\"#A61A32\">MMMM</font>"_qs), QColor(0xA6, 0x1A, 0x32)));
    EXPECT_TRUE(HasColour(Drawn(renderer, u"<font color=\"clNavy\">MMMM</font>"_qs), QColor(0, 0, 0x80)));
    // Lime is looked for in the second part: closing the first font tag must not leave its red in
    // force.
    EXPECT_TRUE(HasColour(Drawn(renderer, u"<font color=\"clRed\">MM</font><font color=\"clLime\">MM</font>"_qs),
                          QColor(0, 255, 0)));
    EXPECT_TRUE(HasColour(Drawn(renderer, u"<a href=\"N:1\">MMMM</a>"_qs), QColor(0, 0, 255)));
    // An unknown colour name must not end in the blue that links are drawn in.
    EXPECT_FALSE(HasColour(Drawn(renderer, u"<font color=\"clNic\">MMMM</font>"_qs), QColor(0, 0, 255)));

    const QRect right = Ink(Drawn(renderer, u"<p align=\"alRight\"></>12,50"_qs, 300));
    // The picture is 300 wide, so ink from beyond 200 up to at least 290 means the short text
    // stands at the right edge, not merely off the left one.
    EXPECT_GT(right.left(), 200);
    EXPECT_GE(right.right(), 290);
    const QRect left = Ink(Drawn(renderer, u"12,50"_qs, 300));
    EXPECT_LT(left.left(), 5);

    const QString longText = u"jedno dwa trzy cztery pięć sześć siedem osiem dziewięć dziesięć"_qs;
    // The same width of 80 is given twice. With wrapping it bounds the text, which runs to more
    // than three lines; without wrapping it does not, and the single line passes 200.
    const QSizeF wrapped = renderer.Measure(longText, CellFont(), 80, true);
    const QSizeF unwrapped = renderer.Measure(longText, CellFont(), 80, false);
    EXPECT_LE(wrapped.width(), 80);
    EXPECT_GT(wrapped.height(), 3 * unwrapped.height());
    EXPECT_GT(unwrapped.width(), 200);
}

TEST(CellMarkup, QuickWidthIsTheLaidOutWidth)
{
    // Column sizing measures cells without building their documents; the
    // width must be the one the document gives, to the last fraction.
    const QString quick[] = {
        u"Kowalski Jan"_qs,
        u"  spacje z przodu i z tyłu  "_qs,
        u"Zażółć gęślą jaźń ŻÓŁW"_qs,
        u"12 345,67"_qs,
        u"fi ffl AV To Wa"_qs,
        u"<p align=\"alRight\"></>1234"_qs,
        u"<p align=\"alCenter\">środek</p>"_qs,
        u"<p align=right>-1 234,50"_qs,
        u"<b>Przedsiębiorstwo Handlowo-Usługowe</b>"_qs,
        u"<b></>Nowak</b> Jan"_qs,
        u"</b>zwykły pod pogrubioną czcionką"_qs,
        u"<i>kursywa</i> i <b><i>obie</i></b>"_qs,
        u"<b>Jan Kowalski</b><br>ul. Długa 5<br>00-950 Warszawa"_qs,
        u"pierwsza linia\r\ndruga, dłuższa linia\nkrótka"_qs,
        u"koniec linii<br>"_qs,
        u"<br><br>po dwóch"_qs,
        u"A &amp; B &lt;C&gt; &quot;D&quot;&nbsp;E"_qs,
        u"<u>nieprawidłowy NIP!</u> dalej"_qs,
        u"<s>skreślone</s>"_qs,
        u"<font color=\"clRed\">czerwony</font> tekst"_qs,
        u"<b><font color=\"#A61A32\">zaległe</font></b>"_qs,
        u"<a href=\"N:1\">FV 12/2007</a>"_qs,
        u"widoczny<z>ukryty klucz</z>"_qs,
        u"<&5>Akcelerator"_qs,
        u"a < b oraz c > d"_qs,
        u"<nieznany>tekst</nieznany>"_qs,
        u"<b>Razem:</b>\t12"_qs,
        u"<b></>"_qs,
    };
    for (const bool bold : {false, true}) {
        // The font is part of what a layout is kept under, so one renderer for both passes could
        // hold every string twice and the count after the loop would no longer equal the number of
        // strings.
        TCellMarkupRenderer renderer;
        for (const QString &markup : quick) {
            const std::optional<qreal> width = renderer.QuickWidth(markup, CellFont(bold));
            // Ends the test when no quick width comes back, because the next line reads the
            // optional's value.
            ASSERT_TRUE(width.has_value()) << markup.toStdString();
            EXPECT_EQ(*width, renderer.Measure(markup, CellFont(bold)).width()) << markup.toStdString();
        }
        EXPECT_EQ(renderer.CachedLayouts(), int(std::size(quick))); // only Measure laid them out
    }

    // Markup that changes the font or adds pictures or paragraphs is measured
    // through its document, with the same result.
    const QString slow[] = {
        u"<font size=\"20\">duży</font>"_qs,
        u"<font face=\"DejaVu Serif\">inny krój</font>"_qs,
        u"<img src=\"res://GRID_NIE\"> obrazek"_qs,
        u"jeden</p>drugi akapit"_qs,
        u"jeden<p align=right>drugi"_qs,
    };
    TCellMarkupRenderer renderer;
    for (const QString &markup : slow) {
        EXPECT_FALSE(renderer.QuickWidth(markup, CellFont()).has_value()) << markup.toStdString();
        // NaturalWidth answers for markup that QuickWidth declines, so a caller sizing a column
        // need not know which of the two ways applies.
        EXPECT_EQ(renderer.NaturalWidth(markup, CellFont()), renderer.Measure(markup, CellFont()).width());
    }
}

TEST(CellMarkup, LayoutsAreKeptWithinTheCacheSize)
{
    // Room for four layouts, few enough for the loop below to overflow it.
    TCellMarkupRenderer renderer(4);
    const auto first = renderer.Layout(u"<b>a</b>"_qs, CellFont(), 100, true);
    // The comparison is of pointers: equal markup, font, width and wrapping must give the very
    // same layout. Each of the three calls after it changes one of the last three and must get a
    // different one.
    EXPECT_EQ(renderer.Layout(u"<b>a</b>"_qs, CellFont(), 100, true), first);
    EXPECT_NE(renderer.Layout(u"<b>a</b>"_qs, CellFont(), 120, true), first);
    EXPECT_NE(renderer.Layout(u"<b>a</b>"_qs, CellFont(true), 100, true), first);
    EXPECT_NE(renderer.Layout(u"<b>a</b>"_qs, CellFont(), 100, false), first);
    // Ten more markups after the four layouts above make 14 in all, so the earlier ones have to
    // give way.
    for (int i = 0; i < 10; ++i)
        renderer.Layout(QString::number(i), CellFont(), 100, true);
    EXPECT_LE(renderer.CachedLayouts(), 4);
    // a layout handed out outlives its eviction
    EXPECT_EQ(first->PlainText(), u"a");

    // a new image list is not answered from layouts made with the old one
    const auto before = renderer.Layout(u"<img src=\"idx:0\">"_qs, CellFont(), 100, true);
    // There is no image list yet, so the index finds no picture and the text is empty. Were this
    // layout still served after SetImageList, the picture would stay missing.
    EXPECT_EQ(before->PlainText(), QString());
    renderer.SetImageList({GlyphBitmaps(b_OK)});
    EXPECT_EQ(renderer.CachedLayouts(), 0);
    EXPECT_EQ(renderer.Layout(u"<img src=\"idx:0\">"_qs, CellFont(), 100, true)->PlainText(), QString(Image));
}

// Widths are kept between sizings, but never answered for another font or
// from before a new image list.
TEST(CellMarkup, KeptWidthsFollowTheFontAndTheImageList)
{
    TCellMarkupRenderer renderer;
    const QString picture = u"<img src=\"idx:0\"> obrazek"_qs;
    const qreal without = renderer.NaturalWidth(picture, CellFont());
    // Asked again with nothing changed, the width must come back exactly equal.
    EXPECT_EQ(renderer.NaturalWidth(picture, CellFont()), without);
    renderer.SetImageList({GlyphBitmaps(b_OK)});
    const qreal with = renderer.NaturalWidth(picture, CellFont());
    EXPECT_GT(with, without);
    EXPECT_EQ(with, renderer.Measure(picture, CellFont()).width());
    const QString text = u"Zakład Usług Budowlanych"_qs;
    const qreal plain = renderer.NaturalWidth(text, CellFont());
    // The order plain, bold, plain matters: a width kept by the text alone would answer the bold
    // call with the plain width.
    EXPECT_GT(renderer.NaturalWidth(text, CellFont(true)), plain);
    EXPECT_EQ(renderer.NaturalWidth(text, CellFont()), plain);
}

TEST(WinColors, WindowsValuesAreBlueGreenRed)
{
    // Red is in the lowest byte and blue in the third. 0x737C2E thus reads as red 0x2E, green 0x7C
    // and blue 0x73.
    const struct {
        quint32 Win;
        QColor Colour;
    } cases[] = {
        {0x00FFFF, QColor(255, 255, 0)}, {clYellow, QColor(255, 255, 0)}, {clRed, QColor(255, 0, 0)},
        {clNavy, QColor(0, 0, 128)},     {clMaroon, QColor(128, 0, 0)},   {0xFFFF00, QColor(0, 255, 255)},
        {0x737C2E, QColor(0x2E, 0x7C, 0x73)}, {0, QColor(0, 0, 0)},      {clWhite, QColor(255, 255, 255)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ColorFromWin(c.Win), c.Colour) << std::hex << c.Win;
    EXPECT_FALSE(ColorFromWin(clNone).isValid());
    EXPECT_FALSE(ColorFromWin(clDefault).isValid());
    // With the top bit set, the low 0xFF must not be taken for red; no valid colour comes back.
    EXPECT_FALSE(ColorFromWin(0x800000FF).isValid());
    // Button face and window follow the application's palette, so they are compared with it and
    // not with fixed numbers.
    EXPECT_EQ(ColorFromWin(clBtnFace), QGuiApplication::palette().color(QPalette::Active, QPalette::Button));
    EXPECT_EQ(ColorFromWin(clWindow), QGuiApplication::palette().color(QPalette::Active, QPalette::Base));
}

TEST(WinColors, ColourNames)
{
    // Letter case, spaces around the name and a missing "cl" make no difference. Teal is 0x808000
    // as a number: blue 0x80, green 0x80, red 0.
    const struct {
        const char16_t *Name;
        quint32 Win;
    } cases[] = {
        {u"clNavy", clNavy}, {u"CLNAVY", clNavy}, {u"navy", clNavy}, {u"clBtnFace", clBtnFace},
        {u" clGreen ", clGreen}, {u"clNone", clNone}, {u"clFuchsia", 0xFF00FF}, {u"clTeal", 0x808000},
    };
    for (const auto &c : cases) {
        // Starts from a value that is none of the expected ones, so a lookup that reports success
        // without storing the colour is noticed.
        quint32 win = 1;
        EXPECT_TRUE(WinColorFromName(c.Name, win)) << QStringView(c.Name).toString().toStdString();
        EXPECT_EQ(win, c.Win) << QStringView(c.Name).toString().toStdString();
    }
    // A failed lookup must leave the caller's value alone: the 7 is still there after an unknown
    // and an empty name.
    quint32 win = 7;
    EXPECT_FALSE(WinColorFromName(u"clNic", win));
    EXPECT_FALSE(WinColorFromName(u"", win));
    EXPECT_EQ(win, 7u);
}

} // namespace CellMarkupTestFile
