/*
 * Checks the progress display: the wording of the time left, the caption and glyph a status label
 * gets while an operation runs, and the separate strip that appears when no label is registered.
 * The label tests share a fixture that registers a fresh label and undoes the global state
 * afterwards, which the strip test depends on. A fixed clock makes their start times and estimates
 * exact.
 */
#include "ui/ProgressStrip.h"

#include "core/Dates.h"
#include "support/EventWait.h"
#include "support/FixedClock.h"
#include "ui/ClickableLabel.h"
#include "ui/QtUiHooks.h"
#include "ui/StatusSink.h"
#include "ui/WaitCursor.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// The day is in January 2007; the row that crosses midnight passes 6 for its end.
TDateTime At(int h, int m, int s, int day = 5) { return EncodeDate(2007, 1, day) + EncodeTime(h, m, s); }

} // namespace

// The expected time left is the time spent times the remaining part over the done part: 25 of 100
// after one hour gives 1 h * 75 / 25 = 3 hours, and 97 of 100 after 540 s gives 540 * 3 / 97 =
// 16.7, shown as 17 seconds.
TEST(ProgressEstimate, TheTimeLeftRoundedToWholeUnits)
{
    // At position 50 of 100 the time left equals the time spent.
    struct Case {
        int position, maximum;
        TDateTime start, now;
        const char16_t *expected;
    } cases[] = {
        {50, 100, At(10, 0, 0), At(10, 9, 0), u"jeszcze ok. 9 min."},
        {50, 100, At(10, 0, 0), At(10, 0, 40), u"jeszcze ok. 40 sek."},
        {50, 100, At(10, 0, 0), At(10, 1, 31), u"jeszcze ok. 2 min."}, // 91 s: two minutes
        {50, 100, At(10, 0, 0), At(10, 1, 1), u""},                    // 61 s: one minute, not shown
        {50, 100, At(10, 0, 0), At(10, 2, 30), u"jeszcze ok. 2 min."}, // 2.5 min: halves to even
        {50, 100, At(10, 0, 0), At(10, 3, 30), u"jeszcze ok. 4 min."}, // 3.5 min
        {50, 100, At(10, 0, 0), At(10, 0, 1), u""},
        {25, 100, At(10, 0, 0), At(11, 0, 0), u"jeszcze ok. 3 godz."},
        {3, 100, At(10, 0, 0), At(10, 0, 3), u"jeszcze ok. 2 min."},
        // The first three positions and the last two before the maximum.
        {0, 100, At(10, 0, 0), At(10, 9, 0), u""},
        {2, 100, At(10, 0, 0), At(10, 9, 0), u""},
        {97, 100, At(10, 0, 0), At(10, 9, 0), u"jeszcze ok. 17 sek."},
        {98, 100, At(10, 0, 0), At(10, 9, 0), u""},
        {99, 100, At(10, 0, 0), At(10, 9, 0), u""},
        // No start, or across midnight.
        {50, 100, 0, At(10, 9, 0), u""},
        {50, 100, At(23, 58, 0), At(0, 3, 0, 6), u""},
    };
    // Date-times count in days, so the difference times 86400 gives seconds for the failure text.
    for (const Case &c : cases)
        EXPECT_EQ(ProgressEstimate(c.position, c.maximum, c.start, c.now), QString::fromUtf16(c.expected))
            << c.position << " of " << c.maximum << " after " << (c.now - c.start) * 86400 << " s";
}

namespace {

// The host owns the label and is declared first, so it exists when the label is created and
// deletes it when the test ends.
struct StripTest : ::testing::Test {
    QWidget host;
    TvqxClickableLabel *lbSb = new TvqxClickableLabel(&host);

    StripTest()
    {
        lbSb->SetHtmlAware(true);
        lbSb->SetTextAndGlyph(QString(), b_Info2);
        RegisterStatusLabel(lbSb);
    }
    ~StripTest() override
    {
        // Clears while the label is still registered; the registration must then go before the
        // host deletes the label.
        ClearProgress();
        RegisterStatusLabel(nullptr);
        RestoreDefaultCursor();
    }
};

} // namespace

TEST_F(StripTest, AnOperationShowsItsProgressWithTheEstimateAndEndsAtTheMaximum)
{
    ScopedFixedClock clock(2007, 1, 5, 10, 0, 0);
    ShowProgress(0, 100, u"Zapisuję Faktury.dat"_qs);
    // Position 0 has no estimate, so its place after the bar stays empty.
    EXPECT_EQ(lbSb->Caption(), u"<b>Zapisuję Faktury.dat|  - wykonano 0%"_qs);
    EXPECT_EQ(lbSb->Glyph(), b_Wait3);
    EXPECT_EQ(ProgressStartTime(), At(10, 0, 0));
    EXPECT_TRUE(IsWaitCursor());

    SetFixedClock(QDateTime(QDate(2007, 1, 5), QTime(10, 2, 0)));
    // 120 s spent on half the work leaves another 120 s, hence 2 minutes.
    ShowProgress(50, 100, u"Zapisuję Faktury.dat"_qs);
    EXPECT_EQ(lbSb->Caption(), u"<b>Zapisuję Faktury.dat|jeszcze ok. 2 min.  - wykonano 50%"_qs);
    EXPECT_EQ(ProgressStartTime(), At(10, 0, 0));

    // While the progress shows, the periodic refresh of the status line leaves it alone.
    RefreshStatusLine();
    EXPECT_EQ(lbSb->Glyph(), b_Wait3);

    // Reaching the maximum must end the operation without a call to ClearProgress.
    ShowProgress(100, 100, u"Zapisuję Faktury.dat"_qs);
    EXPECT_EQ(lbSb->Caption(), QString());
    EXPECT_EQ(lbSb->Glyph(), b_Info2);
    EXPECT_EQ(lbSb->ProgressCount(), 0);
    EXPECT_EQ(ProgressStartTime(), 0);
    EXPECT_FALSE(IsWaitCursor());

    // Idle again: the status line shows the program, date and time.
    RefreshStatusLine();
    EXPECT_EQ(lbSb->Caption(), u"   Morwek 2007  ||  5 stycznia 2007  |  10:02"_qs);
    EXPECT_EQ(lbSb->Glyph(), b_VQX_Big2);
}

TEST_F(StripTest, ANewOperationStartsFromPositionZeroAgain)
{
    ScopedFixedClock clock(2007, 1, 5, 10, 0, 0);
    ShowProgress(0, 0, QString()); // 0 of 0 clears at once
    EXPECT_EQ(lbSb->Glyph(), b_Info2);
    ShowProgress(0, 10, u"Pierwsza"_qs);
    ClearProgress();
    ShowProgress(0, 10, u"Druga"_qs);
    EXPECT_EQ(lbSb->Caption(), u"<b>Druga|  - wykonano 0%"_qs);
    SetProgressText(u"Czekaj"_qs);
    EXPECT_EQ(lbSb->Caption(), u"<b>Czekaj"_qs);
    EXPECT_EQ(lbSb->Glyph(), b_Wait3);

    // A file name is text, not markup.
    ShowProgress(1, 10, u"Odczytuję <a href=\"x\">R&D.dat"_qs);
    // Only the less-than sign and the ampersand are replaced.
    EXPECT_EQ(lbSb->Caption(), u"<b>Odczytuję &lt;a href=\"x\">R&amp;D.dat|  - wykonano 10%"_qs);
    EXPECT_EQ(lbSb->Glyph(), b_Wait3);
}

TEST_F(StripTest, TheLowerLayersReachTheStripThroughTheUiHooks)
{
    ScopedFixedClock clock(2007, 1, 5, 10, 0, 0);
    InstallProgressStrip();
    TQtUiHooks hooks;
    hooks.ShowProgress(1, 4, u"Odczytuję Kontrahenci.dat"_qs);
    EXPECT_EQ(lbSb->Caption(), u"<b>Odczytuję Kontrahenci.dat|  - wykonano 25%"_qs);
    hooks.ClearProgress();
    EXPECT_EQ(lbSb->Glyph(), b_Info2);
    hooks.SetApplicationHint(u"Nowa faktura\r\nWystawia nową fakturę"_qs);
    EXPECT_EQ(lbSb->Caption(), u"Nowa faktura"_qs);
    EXPECT_EQ(lbSb->Glyph(), b_Help);
    // The fixture does not reset the sink, so the test does it before the label goes.
    RegisterStatusSink(nullptr);
}

TEST(SplashStrip, WithoutAStatusLabelTheStripShowsAndHidesAfterTheClear)
{
    // Holds only if every earlier test has unregistered its label.
    ASSERT_EQ(StatusLabel(), nullptr);
    ShowProgress(3, 10, u"Rozpakowuję"_qs);
    TeDm_Splash *strip = SplashStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->objectName(), u"TeDm_Splash"_qs);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->lbInfo->Caption(), u"<b>Rozpakowuję|  - wykonano 30%"_qs);
    ClearProgress();
    EXPECT_EQ(strip->lbInfo->Caption(), QString());
    // The caption empties at once, but the hiding may need turns of the event loop.
    EXPECT_TRUE(WaitInEventLoop([&] { return !strip->isVisible(); }));
}
