#include "ui/Progress3D.h"

#include "ui/WinColors.h"

#include <QImage>
#include <gtest/gtest.h>

TEST(RarBar, FillHeightAndPercentage)
{
    struct Case {
        int height, y, min, max, progress;
        int box, fill;
        qint64 percent;
        bool full;
    } cases[] = {
        {180, 5, 0, 100, 0, 170, 0, 0, false},
        {180, 5, 0, 100, 50, 170, 80, 50, false},
        {180, 5, 0, 100, 33, 170, 53, 33, false},   // 52.8 pixels
        {180, 5, 0, 100, 100, 170, 160, 100, true},
        {180, 5, 10, 20, 15, 170, 80, 50, false},
        {180, 5, 0, 100, -10, 170, 0, -10, false},  // below Min: empty, negative percentage
        {180, 5, 0, 100, 150, 170, 160, 150, true}, // above Max: full, over 100
        {180, 5, 7, 7, 7, 170, 0, 0, false},        // Max = Min
        {180, 5, 0, 3, 1, 170, 53, 33, false},      // 53.33 pixels
        {10, 5, 0, 100, 50, 0, 0, 0, false},        // H = 0
        {20, 5, 0, 100, 50, 10, 0, 50, false},      // no room for a fill
        {100, 0, 0, 1000, 1, 95, 0, 0, false},      // 0.085 pixels
    };
    for (const Case &c : cases) {
        const TRarBarGeometry g = RarBarGeometry(c.height, c.y, c.min, c.max, c.progress);
        const std::string what = std::to_string(c.height) + "/" + std::to_string(c.progress);
        EXPECT_EQ(g.BoxHeight, c.box) << what;
        EXPECT_EQ(g.FillHeight, c.fill) << what;
        EXPECT_EQ(g.Percent, c.percent) << what;
        EXPECT_EQ(g.Full, c.full) << what;
    }
}

TEST(RarBar, StartsAsTheInstallerUsesIt)
{
    TRarBar bar;
    EXPECT_EQ(bar.size(), QSize(60, 180));
    EXPECT_EQ(bar.Min(), 0);
    EXPECT_EQ(bar.Max(), 100);
    EXPECT_EQ(bar.Progress(), 0);
    EXPECT_TRUE(bar.ShowPercentage());
    EXPECT_EQ(bar.X(), 0);
    EXPECT_EQ(bar.Y(), 5);
    EXPECT_TRUE(bar.font().bold());
    EXPECT_EQ(bar.Color(), clBtnFace);
    EXPECT_EQ(bar.ColorScheme(), rcPurpleBlue);
    EXPECT_EQ(bar.TopColor, 0xFF8080u);
    EXPECT_EQ(bar.FontColor(), 0x800080u);

    bar.SetColorScheme(rcAcid);
    EXPECT_EQ(bar.EmptyLineColor, 0xE0FFE0u);
    EXPECT_EQ(bar.TopColor, 0x80FF80u);
    EXPECT_EQ(bar.SideColor2, 0x80FF80u);
    EXPECT_EQ(bar.FilledColor, 0x60A0A0u);
    EXPECT_EQ(bar.FontColor(), 0xFFFF00u);
    bar.SetColorScheme(rcLightBlue);
    EXPECT_EQ(bar.BottomColor, 0xE05858u);
    EXPECT_EQ(bar.FilledSideColor2, 0xFF8080u);
}

// The drawing: side faces filled below the fill level, empty above it, the
// bottom in two halves when nothing is filled, the percentage beside the
// fill level.
TEST(RarBar, DrawsTheFillUpToItsLevel)
{
    TRarBar bar;
    bar.SetX(4);
    const int X = 4, Y = 5, H = 170;
    auto colour = [](quint32 win) { return ColorFromWin(win); };

    bar.SetProgress(50); // F = 80
    QImage image = bar.grab().toImage();
    EXPECT_EQ(image.pixelColor(X + 7, Y + H - 40), colour(bar.FilledSideColor1));
    EXPECT_EQ(image.pixelColor(X + 22, Y + H - 40), colour(bar.FilledSideColor2));
    EXPECT_EQ(image.pixelColor(X + 7, Y + H - 80 - 20), colour(bar.SideColor1));
    EXPECT_EQ(image.pixelColor(X + 22, Y + H - 80 - 20), colour(bar.SideColor2));
    EXPECT_EQ(image.pixelColor(X + 10, Y + H - 85), colour(bar.FilledColor)); // the surface at the fill level
    EXPECT_EQ(image.pixelColor(X + 15, Y + 5), colour(bar.TopColor));
    EXPECT_EQ(image.pixelColor(X + 15, Y + H - 40), colour(bar.FilledLineColor)); // front edge below the level
    EXPECT_EQ(image.pixelColor(X + 15, Y + 40), colour(bar.EmptyLineColor));      // and above it
    // "50%" in the font colour, its bottom at the fill level
    int top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = X + 33; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour(bar.FontColor())) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(bottom, 0);
    EXPECT_LE(bottom, Y + H - 80);
    EXPECT_GT(bottom, Y + H - 80 - bar.fontMetrics().height());

    bar.SetProgress(0);
    image = bar.grab().toImage();
    EXPECT_EQ(image.pixelColor(X + 7, Y + H - 40), colour(bar.SideColor1));
    EXPECT_EQ(image.pixelColor(X + 8, Y + H - 5), colour(bar.EmptyColor1));
    EXPECT_EQ(image.pixelColor(X + 22, Y + H - 5), colour(bar.EmptyColor2));

    bar.SetProgress(100); // full: the fill surface covers the top
    image = bar.grab().toImage();
    EXPECT_EQ(image.pixelColor(X + 15, Y + 5), colour(bar.FilledColor));
    EXPECT_EQ(image.pixelColor(X + 7, Y + 40), colour(bar.FilledSideColor1));

    // Without the percentage nothing is written beside the box.
    bar.SetShowPercentage(false);
    image = bar.grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = X + 33; x < image.width(); ++x)
            ASSERT_EQ(image.pixelColor(x, y), colour(clBtnFace));
}
