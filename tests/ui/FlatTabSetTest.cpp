/*
 * Drives a flat tab bar through its setters and simulated mouse events, then reads back the chosen
 * index, texts, visible range and painted pixels. Items are strings with the caption before '|'
 * and the description after it. Tied to notebooks and a label, the bar passes its current tab on
 * to them. Scrolling and hit tests depend on the bar's width, so they set the geometry before
 * asking for tab rectangles.
 */
#include "ui/FlatTabSet.h"

#include "ui/Notebook.h"

#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QFontMetrics>
#include <QTest>
#include <gtest/gtest.h>

// The part of the caption before ':' is cut off, and gives a picture when it is a number: "2:Dane"
// becomes "Dane" with idx:2, while "Krok: adres" becomes " adres", its space kept, with no
// picture. A ':' in the description cuts nothing, and a missing description leaves ":: ".
TEST(FlatTabSet, TabTextsGiveCaptionPictureAndDescription)
{
    struct Case {
        const char16_t *item;
        const char16_t *caption;
        const char16_t *imageTag;
        const char16_t *info;
    } cases[] = {
        {u"2:Dane|Dane firmy", u"Dane", u"<img src=\"idx:2\" align=\"top\"> ", u":: Dane firmy"},
        {u"Krok: adres|Adres siedziby", u" adres", u"", u":: Adres siedziby"},
        {u"Uwagi", u"Uwagi", u"", u":: "},
        {u"<b>Ważne</b>|Opis: długi", u"<b>Ważne</b>", u"", u":: Opis: długi"},
        // A caption with a tag keeps its ':' (an address inside markup).
        {u"<a href=\"http://x\">Strona</a>", u"<a href=\"http://x\">Strona</a>", u"", u":: "},
    };
    TvqxTabSetFlat ts;
    for (const Case &c : cases) {
        const QString item = QString::fromUtf16(c.item);
        // The single item becomes the current tab, so InfoText() below describes it.
        ts.SetItems({item});
        EXPECT_EQ(TvqxTabSetFlat::TabCaption(item), QString::fromUtf16(c.caption)) << item.toStdString();
        EXPECT_EQ(ts.ImageTag(item), QString::fromUtf16(c.imageTag)) << item.toStdString();
        EXPECT_EQ(ts.InfoText(), QString::fromUtf16(c.info)) << item.toStdString();
    }
}

TEST(FlatTabSet, TabIndexOutsideTheTabsSelectsTheFirst)
{
    TvqxTabSetFlat ts;
    // With no tab chosen the index is -1 and the info text is a bare "::", without the space that
    // a chosen tab adds.
    EXPECT_EQ(ts.TabIndex(), -1);
    EXPECT_EQ(ts.InfoText(), u"::"_qs);
    EXPECT_EQ(ts.HintText(), u"Kliknij myszką, aby wybrać zakładkę"_qs);
    int clicks = 0;
    ts.SetOnClick([&] { ++clicks; });
    ts.SetItems({u"A|Pierwsza"_qs, u"B|Druga"_qs, u"C|Trzecia"_qs});
    EXPECT_EQ(ts.TabIndex(), 0);
    // Filling an empty bar chooses tab 0, and that choice calls the click handler although no
    // mouse was involved.
    EXPECT_EQ(clicks, 1);

    for (int wrong : {3, 17, -2}) {
        // Starting from tab 2 makes the fall back to 0 a visible change. Of the three tabs 0 to 2,
        // index 3 is the first one past the end.
        ts.SetTabIndex(2);
        ts.SetTabIndex(wrong);
        EXPECT_EQ(ts.TabIndex(), 0) << wrong;
    }
    clicks = 0;
    ts.SetTabIndex(0); // unchanged: nothing happens
    EXPECT_EQ(clicks, 0);
    // Unlike -2 above, -1 is a valid request: it clears the choice.
    ts.SetTabIndex(-1);
    EXPECT_EQ(ts.TabIndex(), -1);
    EXPECT_EQ(ts.InfoText(), u"::"_qs);

    ts.SetTabIndex(1);
    EXPECT_EQ(ts.HintText(), u"Wybrana zakładka: B\r\nDruga\r\nKliknij myszką aby wybrać inną zakładkę"_qs);
    EXPECT_EQ(ts.toolTip(), ts.HintText());
    // Stepping wraps at both ends: 1 to 2 to 0 going forward, then 0 to 2 going back.
    ts.NextTab();
    ts.NextTab();
    EXPECT_EQ(ts.TabIndex(), 0);
    ts.PreviousTab();
    EXPECT_EQ(ts.TabIndex(), 2);
}

namespace {

// The form is declared first because the other members take it as their parent while they are
// initialised; as their parent it also deletes them.
struct FlatOverNotebook : ::testing::Test {
    QWidget form;
    TNotebook *nb = new TNotebook(&form);
    TNotebook *nb2 = new TNotebook(&form);
    QLabel *lbInfo = new QLabel(&form);
    TvqxTabSetFlat *ts = new TvqxTabSetFlat(&form);

    FlatOverNotebook()
    {
        // The second name has '<' where the others have '|'; Items() must still give it with '|'.
        // Nobody calls SetItems here, so the tabs come from these page names.
        for (const char16_t *name : {u"Plik|Wybierz plik kopii", u"Folder<Wybierz folder", u"Koniec|Podsumowanie"}) {
            nb->AddPage(QString::fromUtf16(name));
            nb2->AddPage(QString::fromUtf16(name));
        }
        form.resize(600, 200);
        ts->setGeometry(0, 0, 600, 27);
        ts->SetInfoLabel(lbInfo);
        ts->SetNotebook2(nb2);
        ts->SetNotebook(nb);
    }

    // The position is in the bar's own coordinates, the same as TabRect() gives.
    void PressAt(const QPoint &pos) { QTest::mouseClick(ts, Qt::LeftButton, {}, pos); }
};

} // namespace

TEST_F(FlatOverNotebook, AClickOnATabTurnsThePagesAndWritesTheDescriptions)
{
    EXPECT_EQ(ts->Items(), (QStringList{u"Plik|Wybierz plik kopii"_qs, u"Folder|Wybierz folder"_qs,
                                         u"Koniec|Podsumowanie"_qs}));
    EXPECT_EQ(ts->TabIndex(), 0);

    // One press has to move the bar, both notebooks and the label together. The label gets the
    // plain description, InfoText() the one with "::" in front.
    PressAt(ts->TabRect(1).center());
    EXPECT_EQ(ts->TabIndex(), 1);
    EXPECT_EQ(nb->PageIndex(), 1);
    EXPECT_EQ(nb2->PageIndex(), 1);
    EXPECT_EQ(lbInfo->text(), u"Wybierz folder"_qs);
    EXPECT_EQ(ts->InfoText(), u":: Wybierz folder"_qs);

    // The right-hand text starts past the last tab; a press there changes nothing.
    PressAt(QPoint(ts->TabRect(2).right() + 30, 12));
    EXPECT_EQ(ts->TabIndex(), 1);
    // Other buttons do not choose.
    QTest::mouseClick(ts, Qt::RightButton, {}, ts->TabRect(2).center());
    EXPECT_EQ(ts->TabIndex(), 1);
}

TEST_F(FlatOverNotebook, SettingTheNotebookAgainKeepsTheCurrentTabTheLastOneToo)
{
    // Tab 2 is the edge of the valid range, where a wrong bound while reloading the pages would
    // drop the choice back to the first tab; tab 1 below covers the ordinary case.
    ts->SetTabIndex(2);
    ts->SetNotebook(nb);
    EXPECT_EQ(ts->TabIndex(), 2);
    EXPECT_EQ(nb->PageIndex(), 2);
    ts->SetTabIndex(1);
    ts->SetNotebook(nb);
    EXPECT_EQ(ts->TabIndex(), 1);
    EXPECT_EQ(nb->PageIndex(), 1);
}

TEST_F(FlatOverNotebook, TheTabUnderTheMouseIsHot)
{
    auto moveTo = [&](const QPoint &pos) {
        // Sent straight to the bar with no button held, so the result does not depend on where the
        // real pointer is.
        QMouseEvent move(QEvent::MouseMove, QPointF(pos), ts->mapToGlobal(QPointF(pos)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(ts, &move);
    };
    moveTo(ts->TabRect(2).center());
    EXPECT_EQ(ts->HotTab(), 2);
    // Five pixels from the right edge lies past the three tabs, so no tab is hot.
    moveTo(QPoint(ts->width() - 5, 5));
    EXPECT_EQ(ts->HotTab(), -1);
    moveTo(ts->TabRect(1).center());
    EXPECT_EQ(ts->HotTab(), 1);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(ts, &leave);
    EXPECT_EQ(ts->HotTab(), -1);
    // A press makes the tab under the point hot too.
    PressAt(ts->TabRect(0).center());
    EXPECT_EQ(ts->HotTab(), 0);
}

TEST(FlatTabSet, ANarrowBarScrollsAtItsArrowZones)
{
    QWidget form;
    form.resize(300, 100);
    TvqxTabSetFlat ts(&form);
    QStringList items;
    for (int i = 1; i <= 10; ++i)
        items << QStringLiteral(u"Bardzo szeroka zakładka %1|Opis %1").arg(i);
    ts.SetItems(items);
    ts.setGeometry(0, 0, 300, 27);
    // The clicks below scroll only while tabs are hidden, hence an assertion that stops the test.
    ASSERT_TRUE(ts.HiddenAtRight());
    ASSERT_EQ(ts.TabIndex(), 0);
    const int right = ts.width() - 10;

    // Near the right edge: scrolls one tab instead of choosing.
    QTest::mouseClick(&ts, Qt::LeftButton, {}, QPoint(right, 12));
    EXPECT_EQ(ts.FirstVisibleTab(), 1);
    EXPECT_EQ(ts.TabIndex(), 0);
    QTest::mouseClick(&ts, Qt::LeftButton, {}, QPoint(right, 12));
    EXPECT_EQ(ts.FirstVisibleTab(), 2);
    // A tab scrolled out to the left has an empty rectangle, so it cannot be hit.
    EXPECT_TRUE(ts.TabRect(1).isEmpty());
    // Scrolled, the first tab lies past the left arrow zone.
    const QRect first = ts.TabRect(2);
    EXPECT_GE(first.left(), TvqxCustomTabSetFlat::ArrowWidth);
    QTest::mouseClick(&ts, Qt::LeftButton, {}, first.center());
    EXPECT_EQ(ts.TabIndex(), 2);
    // Within the left 24 pixels: one tab back.
    QTest::mouseClick(&ts, Qt::LeftButton, {}, QPoint(10, 12));
    // Scrolling back moves the first visible tab from 2 to 1 and leaves the chosen tab 2 alone.
    EXPECT_EQ(ts.FirstVisibleTab(), 1);
    EXPECT_EQ(ts.TabIndex(), 2);
    // At the end nothing more is hidden and the right zone belongs to the tabs.
    for (int i = 0; i < 20 && ts.HiddenAtRight(); ++i)
        QTest::mouseClick(&ts, Qt::LeftButton, {}, QPoint(right, 12));
    // The loop above gives up after 20 clicks, so a bar that kept reporting hidden tabs would fail
    // here instead of hanging. Index 9 is the last of the ten tabs.
    EXPECT_FALSE(ts.HiddenAtRight());
    EXPECT_EQ(ts.LastVisibleTab(), 9);
}

TEST(FlatTabSet, ATabWithAnImageNumberShowsThatPicture)
{
    QWidget form;
    form.resize(400, 60);
    TvqxTabSetFlat ts(&form);
    ts.setGeometry(0, 0, 400, 27);
    QPixmap red(16, 16);
    red.fill(Qt::red);
    QPixmap blue(16, 16);
    blue.fill(Qt::blue);
    // The number in an item counts from zero: "1:Dane" takes the second picture, the red one.
    ts.SetImageList({blue, red});
    ts.SetItems({u"1:Dane|Dane firmy"_qs, u"Krok: adres|Adres"_qs});

    // Counts pure red pixels in the painted bar. QRect's right() and bottom() are the last pixels
    // inside, hence <= in the loops, and points outside the grabbed image are skipped.
    auto countRed = [&](const QRect &area) {
        const QImage img = ts.grab().toImage();
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (img.rect().contains(x, y) && QColor(img.pixel(x, y)) == QColor(Qt::red))
                    ++n;
        return n;
    };
    const QRect tab0 = ts.TabRect(0);
    // The whole picture has 16 * 16 = 256 pixels, so 100 is reached even if part of it is covered
    // or blended.
    EXPECT_GE(countRed(tab0), 100);
    // The description at the right goes after the same picture.
    const QRect right(ts.TabRect(1).right() + 1, 0, ts.width() - ts.TabRect(1).right() - 1, ts.height());
    EXPECT_GE(countRed(right), 100);
    // "Krok" is no number, so the second tab must stay without a picture.
    EXPECT_EQ(countRed(ts.TabRect(1)), 0);

    // A tab with a picture is wider than the caption alone by the picture.
    TvqxTabSetFlat plain(&form);
    plain.SetItems({u"Dane|Dane firmy"_qs});
    // Both captions read "Dane" once the prefix is cut, so the difference in width comes from the
    // picture.
    EXPECT_GE(ts.TabWidth(0) - plain.TabWidth(0), 16);
}

TEST(FlatTabSet, AChosenTabScrollsIntoViewAndTheDescriptionKeepsItsRoom)
{
    QWidget form;
    form.resize(700, 100);
    TvqxTabSetFlat ts(&form);
    QStringList items{QStringLiteral(u"Start|Główna strona programu")};
    for (int i = 1; i <= 20; ++i)
        items << QStringLiteral(u"Moduł %1|Opis %1").arg(i);
    // The start tab and twenty modules make 21 tabs, 0 to 20. The start tab is current after this
    // call, so its description is the one that needs room.
    ts.SetItems(items);
    ts.setGeometry(0, 0, 700, 27);
    ASSERT_TRUE(ts.HiddenAtRight());
    // The tabs stop before the whole description of the start tab.
    const int descriptionWidth =
        QFontMetrics(ts.font()).horizontalAdvance(QStringLiteral(u":: Główna strona programu"));
    EXPECT_LE(ts.TabRect(ts.LastVisibleTab()).right(),
              ts.width() - descriptionWidth - TvqxCustomTabSetFlat::ArrowWidth);

    // A hidden tab chosen comes into view; the start tab chosen again scrolls back.
    ts.SetTabIndex(20);
    // Tab 20 was hidden at the right; choosing it scrolls just by the index, with no arrow press.
    EXPECT_EQ(ts.LastVisibleTab(), 20);
    EXPECT_GT(ts.FirstVisibleTab(), 0);
    ts.SetTabIndex(0);
    EXPECT_EQ(ts.FirstVisibleTab(), 0);
    EXPECT_FALSE(ts.TabRect(0).isEmpty());
}
