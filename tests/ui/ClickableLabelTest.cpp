#include "ui/ClickableLabel.h"

#include "core/Exceptions.h"
#include "support/ScriptedUiHooks.h"
#include "support/TempFolder.h"
#include "ui/MenuItem.h"

#include <QDesktopServices>
#include <QEnterEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Dark pixels (text) in the columns [from, to) and the rows [top, bottom) of
// the widget's picture.
int DarkPixels(QWidget &w, int from, int to, int top = 0, int bottom = 1 << 20)
{
    // grab() paints the widget even while its window is hidden, so tests that look at the drawing
    // alone need not show the host.
    const QImage img = w.grab().toImage();
    int n = 0;
    // The ranges are cut to the picture, so the default bottom of 1 << 20 means down to the last
    // row. Grey values of 110 and above, such as pale antialiased edges, are not counted.
    for (int x = std::max(0, from); x < std::min(to, img.width()); ++x)
        for (int y = std::max(0, top); y < std::min(bottom, img.height()); ++y)
            if (qGray(img.pixel(x, y)) < 110)
                ++n;
    return n;
}

struct LabelTest : ::testing::Test {
    TTempProgramFolder folder;
    TScriptedUiHooks ui;
    QWidget host;
    // The host is the label's parent and deletes it, so the fixture does not. The host must stay
    // declared before it, as members are initialised in that order.
    TvqxClickableLabel *label = new TvqxClickableLabel(&host);

    LabelTest()
    {
        host.resize(300, 60);
        // Without this the label could resize itself to its caption, and the tests rely on a right
        // edge at 200.
        label->SetAutoSize(false);
        label->setGeometry(0, 0, 200, 20);
    }
};

} // namespace

TEST(LabelLine, SplitsAtTheFirstBarAndKeepsADoubleBarLiteral)
{
    // The first bar decides. A single one splits there and later bars stay in the right part, as
    // in "a|b|c"; a doubled one becomes one bar and nothing is split, not even at the single bar
    // further on in "a||b|c".
    struct Case {
        const char16_t *line, *left, *right;
        bool hasRight;
    } cases[] = {
        {u"a|b", u"a", u"b", true},       {u"Kwota|12,50 zł", u"Kwota", u"12,50 zł", true},
        {u"|b", u"", u"b", true},         {u"a|", u"a", u"", true},
        {u"a|b|c", u"a", u"b|c", true},   {u"a||b", u"a|b", u"", false},
        {u"||", u"|", u"", false},        {u"a||b|c", u"a|b|c", u"", false},
        {u"bez kreski", u"bez kreski", u"", false},
    };
    for (const Case &c : cases) {
        const TLabelLine parts = SplitLabelLine(QString::fromUtf16(c.line));
        EXPECT_EQ(parts.Left, QString::fromUtf16(c.left)) << QString::fromUtf16(c.line).toStdString();
        EXPECT_EQ(parts.Right, QString::fromUtf16(c.right)) << QString::fromUtf16(c.line).toStdString();
        // Tells "a|" from a line without a bar, since the right part is empty in both.
        EXPECT_EQ(parts.HasRight, c.hasRight) << QString::fromUtf16(c.line).toStdString();
    }
}

TEST_F(LabelTest, RightPartIsDrawnAtTheRightEdgeAndADoubleBarIsNot)
{
    label->SetCaption(u"Łąka|Żółw"_qs);
    EXPECT_GT(DarkPixels(*label, 0, 40), 0);
    EXPECT_GT(DarkPixels(*label, 160, 200), 0);
    // The empty columns between the two parts show that the right part is set against the edge and
    // does not just follow the left one.
    EXPECT_EQ(DarkPixels(*label, 80, 150), 0);

    label->SetCaption(u"Łąka||Żółw"_qs);
    EXPECT_GT(DarkPixels(*label, 0, 40), 0);
    // The doubled bar makes this one short text at the left, so the right side stays blank.
    EXPECT_EQ(DarkPixels(*label, 120, 200), 0);

    // The same in markup mode.
    label->SetHtmlAware(true);
    label->SetCaption(u"<b>Łąka</b>|Żółw"_qs);
    EXPECT_GT(DarkPixels(*label, 160, 200), 0);
    EXPECT_EQ(DarkPixels(*label, 80, 150), 0);
}

TEST_F(LabelTest, AnElidedLabelKeepsALongCaptionOnItsFirstLine)
{
    // Three times the usual height, so that a caption that wraps has rows below the first to show
    // itself in.
    label->setGeometry(0, 0, 200, 60);
    const QString hint = u"Zakupy: rejestr faktur zakupowych, płatności dostawcom i przelewy do faktur"_qs;
    const int line = label->fontMetrics().height();
    label->SetCaption(hint);
    // Makes sure that the caption really wraps at this width; without that, the zero expected
    // after eliding would prove nothing.
    ASSERT_GT(DarkPixels(*label, 0, 200, line + 2, 60), 0) << "the caption wraps unless elided";
    label->SetElided(true);
    EXPECT_EQ(DarkPixels(*label, 0, 200, line + 2, 60), 0);
    EXPECT_GT(DarkPixels(*label, 0, 40, 0, line + 2), 0);
    // The line ends near the edge (in its ellipsis), not where a word stopped.
    EXPECT_GT(DarkPixels(*label, 180, 200, 0, line + 2), 0);
}

TEST_F(LabelTest, ProgressTextsShowThePercentageWithTheWaitGlyph)
{
    // This caption and glyph are what RestoreText has to bring back at the end, after all the
    // progress calls in between.
    label->SetTextAndGlyph(u"Gotowe"_qs, b_Info2);

    label->ShowProgress(5, 10, u"Zapis"_qs);
    EXPECT_EQ(label->Caption(), u"Zapis  - wykonano 50%"_qs);
    EXPECT_EQ(label->Glyph(), b_Wait3);

    // The same position again changes nothing.
    label->ShowProgress(5, 10, u"Inny tekst"_qs);
    // Position and count equal the last ones, so the call is passed over altogether, its different
    // text included.
    EXPECT_EQ(label->Caption(), u"Zapis  - wykonano 50%"_qs);

    // Halves round to the even neighbour.
    label->ShowProgress(1, 8, u"Zapis"_qs);
    // 1 of 8 is 12.5 and goes down to the even 12, while 3 of 8 below is 37.5 and goes up to the
    // even 38.
    EXPECT_EQ(label->Caption(), u"Zapis  - wykonano 12%"_qs);
    label->ShowProgress(3, 8, u"Zapis"_qs);
    EXPECT_EQ(label->Caption(), u"Zapis  - wykonano 38%"_qs);

    // Count 0: the text alone, busy.
    label->ShowProgress(0, 0, u"Czekam"_qs);
    // No share can be worked out of a count of 0, so no percentage is added to the text.
    EXPECT_EQ(label->Caption(), u"Czekam"_qs);
    EXPECT_EQ(label->Glyph(), b_Wait3);
    EXPECT_EQ(label->ProgressCount(), 0);

    // The text and glyph from before the first busy call come back.
    label->RestoreText(QString());
    EXPECT_EQ(label->Caption(), u"Gotowe"_qs);
    EXPECT_EQ(label->Glyph(), b_Info2);
}

// With no estimate before it, the share done stands alone in the right
// column: the caption keeps its dash, the drawing leaves it out.
TEST_F(LabelTest, AProgressRightColumnWithoutAnEstimateShowsNoLeadingDash)
{
    for (const bool html : {true, false}) {
        // New labels for each mode, so that no position or saved caption from the round before
        // plays a part.
        TvqxClickableLabel shown(&host), clean(&host);
        for (TvqxClickableLabel *l : {&shown, &clean}) {
            l->SetAutoSize(false);
            l->SetElided(true);
            l->SetHtmlAware(html);
            l->setGeometry(0, 0, 300, 20);
            l->ShowProgress(51, 100, u"<b>Zapis|"_qs);
        }
        // The caption itself keeps the dash; what is left out concerns the drawing, which the
        // pictures below compare.
        EXPECT_EQ(shown.Caption(), u"<b>Zapis|  - wykonano 51%"_qs);
        // This label went through the same ShowProgress call and so has the same glyph and
        // settings. If the pictures differ, it is the right column that was drawn differently. In
        // plain mode both show the "<b>" as typed, which keeps the comparison fair.
        clean.SetCaption(u"<b>Zapis|wykonano 51%"_qs);
        EXPECT_EQ(shown.grab().toImage(), clean.grab().toImage()) << html;
    }
}

TEST_F(LabelTest, ShowWaitTwiceKeepsWhatTheFirstCallSaved)
{
    label->SetTextAndGlyph(u"Stan"_qs, b_VQX_Big2);
    label->ShowWait(u"Pierwszy"_qs);
    label->ShowWait(u"Drugi"_qs);
    EXPECT_EQ(label->Caption(), u"Drugi"_qs);
    label->ShowWait(QString()); // an empty text keeps the caption
    EXPECT_EQ(label->Caption(), u"Drugi"_qs);
    // An empty text asks for the saved caption, which must be the one from before the first wait
    // and not "Pierwszy".
    label->RestoreText(QString());
    EXPECT_EQ(label->Caption(), u"Stan"_qs);
    EXPECT_EQ(label->Glyph(), b_VQX_Big2);

    label->ShowWarning(u"Uwaga!"_qs);
    EXPECT_EQ(label->Glyph(), b_Uwaga);
    // A text given here wins over the saved caption, but the glyph still comes from what was
    // saved. It is the one from before the warning, so a restore ends one saving and the next busy
    // call starts a new one.
    label->RestoreText(u"Nowy"_qs);
    EXPECT_EQ(label->Caption(), u"Nowy"_qs);
    EXPECT_EQ(label->Glyph(), b_VQX_Big2);
}

TEST_F(LabelTest, ShowWaitDrawsTheTextButRunsNoPostedCallOrTimer)
{
    host.show();
    // Handles what showing the window has queued, so the two calls below meet a settled window.
    QCoreApplication::processEvents();
    // A long operation shows the wait: whatever was posted meanwhile (a
    // refresh that would drop the operation's objects) waits for the loop.
    bool posted = false, timer = false;
    // A queued call and a timer of 0 ms both run from the event loop at its next chance. Either
    // flag would be set as soon as ShowWait handled events in the ordinary way.
    QMetaObject::invokeMethod(&host, [&posted] { posted = true; }, Qt::QueuedConnection);
    QTimer::singleShot(0, &host, [&timer] { timer = true; });
    label->ShowWait(u"Czekaj"_qs);
    EXPECT_EQ(label->Caption(), u"Czekaj"_qs);
    EXPECT_EQ(label->Glyph(), b_Wait3);
    EXPECT_GT(DarkPixels(*label, 0, 200), 0);
    EXPECT_FALSE(posted);
    EXPECT_FALSE(timer);
    // The calls were held back, not lost: the next ordinary round of the loop runs both.
    QCoreApplication::processEvents();
    EXPECT_TRUE(posted);
    EXPECT_TRUE(timer);
}

TEST_F(LabelTest, TheRightmost16PixelsDropTheMenuAndTheRestClicks)
{
    host.show();
    QMenu menu;
    menu.addAction(u"Pierwsza"_qs);
    int clicks = 0;
    label->SetDropDownMenu(&menu);
    label->SetOnClick([&] { ++clicks; });

    // The label is 200 wide, so its last 16 pixels start at 184 and 190 lies among them. The press
    // alone opens the menu, without waiting for the release.
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(190, 10));
    EXPECT_TRUE(menu.isVisible());
    EXPECT_TRUE(label->IsPressed());
    EXPECT_EQ(clicks, 0);
    menu.hide(); // the menu closes before the button comes up
    // The pressed look follows the menu and not the mouse button, which is still down here.
    EXPECT_FALSE(label->IsPressed());
    // This release belongs to the press that opened the menu and must not be counted as a click.
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(190, 10));
    EXPECT_EQ(clicks, 0);

    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(clicks, 1);

    // Without OnClick the whole label drops the menu.
    TvqxClickableLabel menuOnly(&host);
    menuOnly.setGeometry(0, 30, 200, 20);
    menuOnly.SetDropDownMenu(&menu);
    menuOnly.show();
    // An x of 20 is far from the right edge, where the first label would have run its OnClick.
    QTest::mouseClick(&menuOnly, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(menu.isVisible());
    menu.hide();
}

TEST_F(LabelTest, ClickWithoutMenuRunsOnClickOnceAndTogglesTheFocusControl)
{
    host.show();
    int clicks = 0;
    label->SetOnClick([&] { ++clicks; });
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(50, 10));
    EXPECT_EQ(clicks, 1);

    QLineEdit edit(&host);
    edit.setGeometry(0, 30, 100, 20);
    edit.show();
    TvqxClickableLabel fold(&host);
    fold.setGeometry(0, 40, 200, 20);
    // With a focus control and neither OnClick nor a menu, a click folds: the first hides the
    // control, the second shows it again.
    fold.SetFocusControl(&edit);
    fold.show();
    QTest::mouseClick(&fold, Qt::LeftButton, {}, QPoint(50, 10));
    EXPECT_TRUE(edit.isHidden());
    QTest::mouseClick(&fold, Qt::LeftButton, {}, QPoint(50, 10));
    EXPECT_FALSE(edit.isHidden());
}

TEST_F(LabelTest, AnErrorOfOnClickReachesTheMessageDialog)
{
    host.show();
    // The dialog opens from within the click below, so its answer must be waiting beforehand.
    ui.ExpectMessage(true, u"Brak numeru"_qs);
    // Qt does not support exceptions passing through its event handling, so the label itself has
    // to turn the error into a message.
    label->SetOnClick([] { throw Exception(u"Brak numeru"_qs); });
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(50, 10));
    EXPECT_TRUE(ui.AllAnswered());
}

namespace {

// Stands in for the desktop: records what it was asked to open.
class TDesktop : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Opened;
    // QDesktopServices calls the handler by its name as a string, so the method must be known to
    // the meta-object system; hence Q_INVOKABLE, Q_OBJECT and the .moc file included at the end.
    Q_INVOKABLE void Open(const QUrl &url) { Opened.append(url); }
};

} // namespace

TEST_F(LabelTest, OnlyWebAndMailLinksGoToTheDesktop)
{
    host.show();
    TDesktop desktop;
    // "file" and "vqx" are registered although their links must not get here: one that did would
    // be recorded and fail the test instead of opening something on the machine.
    for (const char *scheme : {"http", "https", "mailto", "file", "vqx"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &desktop, "Open");
    QSignalSpy reported(label, &TvqxClickableLabel::LinkClicked);

    struct Case {
        const char16_t *address;
        bool desktop;
    } cases[] = {
        {u"http://example.com/a?b=1&amp;c=2", true},
        {u"https://example.com/", true},
        {u"mailto:biuro@example.com", true},
        {u"file:///etc/passwd", false},
        {u"/usr/bin/xterm", false},
        {u"vqx:faktura/12", false},
        {u"javascript:alert(1)", false},
    };
    for (const Case &c : cases) {
        // Both records are emptied for each case, so the counts below belong to one click.
        desktop.Opened.clear();
        reported.clear();
        const QString address = QString::fromUtf16(c.address);
        label->SetCaption(u"Zobacz <a href=\""_qs + address + u"\">tutaj</a>"_qs);
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(20, 10));
        EXPECT_EQ(desktop.Opened.size(), c.desktop ? 1 : 0) << address.toStdString();
        // Each link goes exactly one way: to the desktop, or out through the signal for the
        // program to decide.
        EXPECT_EQ(reported.size(), c.desktop ? 0 : 1) << address.toStdString();
    }
    // The spy was cleared before the last case, so its first entry is that case's address, passed
    // on as it was written.
    EXPECT_EQ(reported.isEmpty() ? QString() : reported.first().first().toString(), u"javascript:alert(1)"_qs);

    // The handlers are global to the application and point at a local object, so they must be
    // removed before it goes out of scope.
    for (const char *scheme : {"http", "https", "mailto", "file", "vqx"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

TEST_F(LabelTest, ALinkLabelShowsTheHandWhileTheMouseIsOverIt)
{
    host.show();
    // A cursor other than the default, so the end of the test can tell a restored cursor from one
    // merely reset to the arrow.
    label->setCursor(Qt::IBeamCursor);
    label->SetCaption(u"<a href=\"vqx:x\">link</a>"_qs);
    // Enter and leave are sent by hand, which makes the test independent of where the real pointer
    // stands.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(label, &enter);
    EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(label->IsHot());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(label, &leave);
    EXPECT_EQ(label->cursor().shape(), Qt::IBeamCursor);
    EXPECT_FALSE(label->IsHot());
}

TEST_F(LabelTest, AutoSizeGrowsButNeverNarrows)
{
    label->SetCaption(u"x"_qs);
    label->SetAutoSize(true);
    // The caption "x" needs far less than 200 pixels, yet switching the sizing on does not shrink
    // the label.
    EXPECT_EQ(label->width(), 200);
    const int h = label->height();
    EXPECT_GT(h, 0);

    label->SetCaption(u"Bardzo długi podpis etykiety, który nie mieści się w dwustu pikselach"_qs);
    const int grown = label->width();
    EXPECT_GT(grown, 200);
    label->SetCaption(u"x"_qs);
    // Back at the short caption the label keeps the width the long one gave it.
    EXPECT_EQ(label->width(), grown);

    // Two lines make it taller; a glyph sets the least height.
    label->SetCaption(u"jeden\r\ndwa"_qs);
    EXPECT_GT(label->height(), h);
    label->SetCaption(QString());
    label->SetGlyph(b_OK);
    // The caption is empty, so the height here has to come from the glyph.
    EXPECT_GE(label->height(), GlyphSize);
}

TEST_F(LabelTest, MenuItemsWithoutAHandlerActThroughTheLabel)
{
    QMenu menu;
    QLineEdit edit;
    label->SetDropDownMenu(&menu);
    label->SetFocusControl(&edit);
    label->SetActAsComboToEdit(true);
    auto *nip = new TVqxMenuItem(u"&Numer NIP"_qs, &menu);
    // The status tip is what lands in the edit when there is one. The item without a tip below
    // gives its own text instead, with the "&" taken out.
    nip->setStatusTip(u"NIP"_qs);
    menu.addAction(nip);
    auto *plain = new TVqxMenuItem(u"&Regon"_qs, &menu);
    menu.addAction(plain);
    int own = 0;
    TVqxMenuItem *withCommand = AddMenuItem(&menu, u"Własne"_qs, u"podpowiedź"_qs, {}, [&] { ++own; });

    label->DropDown();
    nip->trigger();
    EXPECT_EQ(edit.text(), u"NIP"_qs);
    plain->trigger();
    EXPECT_EQ(edit.text(), u"Regon"_qs);
    // An item with its own command runs just that, and the edit keeps the "Regon" from the item
    // before.
    withCommand->trigger();
    EXPECT_EQ(own, 1);
    EXPECT_EQ(edit.text(), u"Regon"_qs);
    menu.hide();

    // Without ActAsComboToEdit a hint is shown as an error: its short and long part.
    label->SetActAsComboToEdit(false);
    // The bar separates the short part from the long one, and in the message it becomes a line
    // break.
    nip->setStatusTip(u"Krótko|Długi opis"_qs);
    ui.ExpectMessage(true, u"Krótko\r\nDługi opis"_qs);
    label->DropDown();
    nip->trigger();
    menu.hide();
    EXPECT_TRUE(ui.AllAnswered());
}

TEST_F(LabelTest, LoadedSwitchesAStoredComboBehaviourOff)
{
    QLineEdit edit;
    label->SetFocusControl(&edit);
    label->SetActAsComboToEdit(true);
    // The focus control is dropped along with the flag. If it stayed, a click would fold the
    // control away.
    label->Loaded();
    EXPECT_FALSE(label->ActAsComboToEdit());
    EXPECT_EQ(label->FocusControl(), nullptr);
}

TEST_F(LabelTest, InfoLabelShowsItsTextWithTheInformationMarker)
{
    host.show();
    TVqxInfoLabel info(&host);
    info.show();
    EXPECT_EQ(info.size(), QSize(18, 18));
    EXPECT_EQ(info.Glyph(), b_Help);
    int clicks = 0;
    info.SetOnClick([&] { ++clicks; });
    info.SetInfoText({u"Pierwsza linia"_qs, u"Druga"_qs});
    // The lines are joined with line breaks, and the leading "*%" is the marker that makes the
    // message an information.
    ui.ExpectMessage(true, u"*%Pierwsza linia\r\nDruga"_qs); // a report: OK alone
    QTest::mouseClick(&info, Qt::LeftButton, {}, QPoint(9, 9));
    EXPECT_TRUE(ui.AllAnswered());
    // Showing the text does not replace OnClick; the one click does both.
    EXPECT_EQ(clicks, 1);
}

TEST_F(LabelTest, TheAcceleratorOfTheCaptionFocusesTheFocusControl)
{
    QLineEdit *edit = new QLineEdit(&host);
    edit->setGeometry(0, 30, 100, 20);
    QLineEdit *other = new QLineEdit(&host);
    other->setGeometry(110, 30, 100, 20);
    label->SetCaption(u"&Nazwa firmy:"_qs);
    label->SetFocusControl(edit);
    label->SetActAsComboToEdit(true); // no fold-out: the edit stays shown
    host.show();
    host.activateWindow();
    // Shortcuts and focus work in the active window, so going on without it would fail for the
    // wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    // Focus is put elsewhere first, so that finding it in the edit afterwards can be credited to
    // the key.
    other->setFocus();
    // Alt+N comes from the "&N" in the caption. It is sent to the host and not to the label, as a
    // user would press it from anywhere in the window.
    QTest::keyClick(&host, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(edit->hasFocus());
}

#include "ClickableLabelTest.moc"
