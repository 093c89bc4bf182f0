/*
 * Pins down the glyph store's numbers, resource names and pictures, and how a toolbar button draws
 * the big ones. Small and big glyphs have separate enums and name tables, and the loops use an
 * enum value as the table index, so both must keep the same order. Pictures are compared by their
 * pixels, or by cache key where the very same pixmap is expected.
 */
#include "core/CalendarTexts.h"
#include "core/Dates.h"
#include "ui/GlyphStore.h"
#include "ui/ToolbarButton.h"

#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Pixels that are not fully transparent.
int InkedPixels(const QPixmap &picture)
{
    // One fixed format, so that the alpha is read the same way whatever format the pixmap had.
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > 0;
    return inked;
}

// Makes a picture usable as a set key: equal pixels give equal bytes, since ARGB32 rows carry no
// padding. QByteArray copies the data, so the result outlives the local image.
QByteArray PictureBytes(const QPixmap &picture)
{
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    return QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
}

} // namespace

TEST(GlyphStore, OrdinalsAreTheStoredOnes)
{
    // forms store these numbers: they never move
    const std::pair<int, int> small[] = {
        {b_None, 0},        {b_Anuluj, 1},        {b_Bank_AIG, 6},      {b_Bank_VW, 43},   {b_OK, 111},
        {b_Help, 73},       {b_INfo, 77},         {b_Info2, 78},        {b_Przelew, 126},  {b_Uwaga, 157},
        {b_Wait3, 161},     {b_Zodiak_Baran, 182}, {b_Zodiak_Ryby, 193}, {b_Bank_137, 194}, {b_Bank_214, 199},
    };
    for (const auto &[value, ordinal] : small)
        EXPECT_EQ(value, ordinal);
    // The count follows from the last value, 199 + 1 = 200. A value added after b_Bank_214 breaks
    // this line until the test is brought up to date.
    EXPECT_EQ(GlyphTypeCount, b_Bank_214 + 1);
    // Two runs share this enum: the g_ values 0 to 21 and the gt_ values 22 to 49, each run
    // opening with its own None.
    const std::pair<int, int> big[] = {{g_None, 0}, {g_Web, 19}, {g_Web_Socket, 21}, {gt_None, 22}, {gt_Back, 23}, {gt_X_Cancel, 49}};
    for (const auto &[value, ordinal] : big)
        EXPECT_EQ(value, ordinal);
    EXPECT_EQ(BigGlyphTypeCount, gt_X_Cancel + 1);
}

TEST(GlyphStore, ResourceNamesAreTheUpperCaseValueNames)
{
    EXPECT_STREQ(GlyphResourceNames[b_None], "B_");
    EXPECT_STREQ(GlyphResourceNames[b_Anuluj], "B_ANULUJ");
    EXPECT_STREQ(GlyphResourceNames[b_Bank_mBank], "B_BANK_MBANK");
    EXPECT_STREQ(GlyphResourceNames[b_OKgreen], "B_OKGREEN");
    EXPECT_STREQ(GlyphResourceNames[b_Zodiak_Ryby], "B_ZODIAK_RYBY");
    EXPECT_STREQ(BigGlyphResourceNames[g_None], "G_");
    EXPECT_STREQ(BigGlyphResourceNames[gt_None], "GT_");
    EXPECT_STREQ(BigGlyphResourceNames[gt_X_Cancel], "GT_X_CANCEL");

    // A name used twice could lead a lookup to the wrong value, so names have to be unique as well
    // as found.
    QSet<QString> seen;
    for (int i = 0; i < GlyphTypeCount; ++i) {
        const QString name = QString::fromLatin1(GlyphResourceNames[i]);
        EXPECT_FALSE(seen.contains(name)) << qPrintable(name);
        seen.insert(name);
        TVqxGlyphType found = b_None;
        // b_None has a table entry, "B_", yet looking that name up must fail.
        if (i == b_None) {
            EXPECT_FALSE(GlyphFromResourceName(name, found));
        } else {
            // Passing the name in lower case shows that the lookup ignores case.
            ASSERT_TRUE(GlyphFromResourceName(name.toLower(), found)) << qPrintable(name);
            EXPECT_EQ(found, i);
        }
    }
}

TEST(GlyphStore, EveryValueHasItsOwnPictureOfItsSize)
{
    // Shared by both loops, so a big picture may not repeat a small one either.
    QSet<QByteArray> pictures;
    // Starts at 1 because b_None, 0, has no picture.
    for (int i = 1; i < GlyphTypeCount; ++i) {
        const QPixmap picture = GlyphBitmaps(TVqxGlyphType(i));
        ASSERT_FALSE(picture.isNull()) << GlyphResourceNames[i];
        // Measured in device-independent pixels, so the check also holds for a pixmap with a
        // higher pixel ratio.
        EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(GlyphSize, GlyphSize)) << GlyphResourceNames[i];
        EXPECT_GT(InkedPixels(picture), 12) << GlyphResourceNames[i];
        // a missing file would give the plain tile twice; a file under a wrong
        // name would repeat another value's picture
        EXPECT_FALSE(pictures.contains(PictureBytes(picture))) << GlyphResourceNames[i];
        pictures.insert(PictureBytes(picture));
    }
    for (int i = 1; i < BigGlyphTypeCount; ++i) {
        // gt_None is 22, in the middle of the range, so starting at 1 does not skip it.
        if (i == gt_None)
            continue;
        const auto glyph = TVqxBigGlyphType(i);
        const QPixmap picture = BigGlyphBitmaps(glyph);
        ASSERT_FALSE(picture.isNull()) << BigGlyphResourceNames[i];
        // The size follows from the place in the enum: g_Web, 19, is 32 pixels and gt_Back, 23, is
        // 24.
        const int edge = i > gt_None ? 24 : 32;
        EXPECT_EQ(BigGlyphSize(glyph), edge);
        EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(edge, edge)) << BigGlyphResourceNames[i];
        EXPECT_GT(InkedPixels(picture), 40) << BigGlyphResourceNames[i];
        EXPECT_FALSE(pictures.contains(PictureBytes(picture))) << BigGlyphResourceNames[i];
        pictures.insert(PictureBytes(picture));
    }
}

TEST(GlyphStore, NoneValuesAndDamagedOrdinalsGiveNoPicture)
{
    EXPECT_TRUE(GlyphBitmaps(b_None).isNull());
    EXPECT_TRUE(BigGlyphBitmaps(g_None).isNull());
    EXPECT_TRUE(BigGlyphBitmaps(gt_None).isNull());
    // The count is the first number past the end, and -1 lies before the start: both bounds must
    // be checked before the number is used as an index. For the big glyphs 50 is that first number
    // past the end.
    EXPECT_TRUE(GlyphBitmaps(TVqxGlyphType(GlyphTypeCount)).isNull());
    EXPECT_TRUE(GlyphBitmaps(TVqxGlyphType(-1)).isNull());
    EXPECT_TRUE(BigGlyphBitmaps(TVqxBigGlyphType(50)).isNull());
}

TEST(GlyphStore, MarkupImagesByResourceName)
{
    // Equal cache keys mean the store handed out the same pixmap, not a second one that looks
    // alike. The name is a Q in front of the glyph's resource name, in either case.
    EXPECT_EQ(ResourceImage(u"QB_PRZELEW").cacheKey(), GlyphBitmaps(b_Przelew).cacheKey());
    EXPECT_EQ(ResourceImage(u"qb_przelew_zus").cacheKey(), GlyphBitmaps(b_Przelew_ZUS).cacheKey());
    QSet<QByteArray> grids;
    for (const char16_t *name : {u"GRID_MAIL", u"GRID_PHONE", u"GRID_UWAGA", u"GRID_KP", u"GRID_KW", u"GRID_FOLDER"}) {
        const QPixmap picture = ResourceImage(name);
        ASSERT_FALSE(picture.isNull()) << QStringView(name).toString().toStdString();
        EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(GlyphSize, GlyphSize));
        grids.insert(PictureBytes(picture));
    }
    // Six different byte strings: no two of the grid names share a picture.
    EXPECT_EQ(grids.size(), 6);
    // Near misses: a glyph name without its Q, the Q before b_None's own name, a Q alone, an
    // unknown grid name, and a big glyph's prefix after the Q.
    for (const char16_t *unknown : {u"B_PRZELEW", u"QB_", u"Q", u"", u"GRID_NIC", u"QGT_SAVE"})
        EXPECT_TRUE(ResourceImage(unknown).isNull()) << QStringView(unknown).toString().toStdString();
}

TEST(GlyphStore, FreedStoreIsMadeAgainOnUse)
{
    LoadGlyphStores();
    FreeGlyphStores();
    // The lookup after the release has to fill the store again by itself, without another
    // LoadGlyphStores().
    EXPECT_EQ(GlyphBitmaps(b_OK).deviceIndependentSize(), QSizeF(GlyphSize, GlyphSize));
}

namespace {

// Width and height of the area where a button with the glyph differs from
// the same button without one.
QSize DrawnGlyphArea(TVqxBigGlyphType glyph)
{
    TVqxToolbarButton plain, drawn;
    for (TVqxToolbarButton *button : {&plain, &drawn}) {
        // The icon size is smaller than both glyph sizes, so a glyph drawn at icon size would show
        // up in the result; 48 by 48 leaves room for the larger, 32.
        button->setIconSize(QSize(16, 16));
        button->resize(48, 48);
    }
    drawn.SetBigGlyph(glyph);
    const QImage a = plain.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage b = drawn.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // Starts as a null rectangle and grows to enclose each differing pixel, so two identical
    // buttons give a size of 0 by 0.
    QRect area;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                area |= QRect(x, y, 1, 1);
    return area.size();
}

} // namespace

TEST(ToolbarButton, ToolbarValuesDraw24PixelsOthers32)
{
    TVqxToolbarButton button;
    EXPECT_EQ(button.BigGlyph(), g_None);
    button.SetBigGlyph(gt_Back);
    // Read back through the property system too, so the name and the value type have to stay known
    // to it.
    EXPECT_EQ(button.property("BigGlyph").value<TVqxBigGlyphType>(), gt_Back);
    EXPECT_GE(button.sizeHint().width(), 24);
    button.SetBigGlyph(g_Web);
    EXPECT_GE(button.sizeHint().height(), 32);

    const QSize back = DrawnGlyphArea(gt_Back);
    // A glyph may have clear margins, so the drawn width is held between bounds: over 16 rules out
    // the icon size, at most 24 rules out the larger size.
    EXPECT_GT(back.width(), 16);
    EXPECT_LE(back.width(), 24);
    EXPECT_LE(back.height(), 24);
    const QSize web = DrawnGlyphArea(g_Web);
    EXPECT_GT(web.width(), 24);
    EXPECT_LE(web.width(), 32);
    EXPECT_LE(web.height(), 32);
    // Checks the measuring itself: without a glyph the two buttons must not differ at all.
    EXPECT_EQ(DrawnGlyphArea(g_None), QSize(0, 0));
}

TEST(GlyphStore, TheCalendarsZodiacNumbersNameTheZodiacGlyphs)
{
    // Core code names zodiac glyphs by number, since it cannot include this store.
    EXPECT_EQ(TVqxGlyphType(ZodiacGlyph(DateValue(QDate(2007, 3, 21)))), b_Zodiak_Baran);
    // Two days of the same March reach opposite ends of the zodiac run: the 21st gives 182, the
    // 1st gives 193.
    EXPECT_EQ(TVqxGlyphType(ZodiacGlyph(DateValue(QDate(2007, 3, 1)))), b_Zodiak_Ryby);
}
