/*
 * Tests a combo box whose entries carry markup and links: choosing by object, presses on a link in
 * the closed box, the size of the opened list, the colours and the editable mode. Tests that need
 * the screen put the combo in a TComboWindow and send it mouse or key events. Others call it
 * directly without showing it. Signal counts add up through a test, so each expected number
 * includes the earlier steps. Colours are judged by counting pixels in a grabbed picture.
 */
#include "data/VqxList.h"
#include "ui/HtmlComboBox.h"
#include "ui/WinColors.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <array>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace HtmlComboBoxTestFile {

namespace {

// A shown window holding one combo box.
struct TComboWindow {
    TComboWindow()
    {
        Window.resize(320, 120);
        Combo = new TvqxHTMLComboBox(&Window);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(12);
        Combo->setFont(font);
        // The size hint depends on the font, so the font has to be set before this line.
        Combo->setGeometry(10, 10, 260, Combo->sizeHint().height());
        Window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
    }
    QWidget Window;
    TvqxHTMLComboBox *Combo;
};

// Counts the pixels whose red, green and blue each differ from the colour by less than 40. The
// margin takes in the softened edges of drawn letters, so callers compare the count with a rough
// limit.
int PixelsNear(const QImage &image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) < 40 && qAbs(c.green() - colour.green()) < 40 &&
                qAbs(c.blue() - colour.blue()) < 40)
                ++count;
        }
    return count;
}

// The point of the chosen entry's first link in the edit part: the link is
// what the entries of these tests begin with.
QPoint OnLeadingLink(TvqxHTMLComboBox &combo)
{
    return QPoint(10, combo.height() / 2);
}

} // namespace

TEST(HtmlComboBox, SelectItemChoosesByObjectAndReportsAChange)
{
    std::array<tVqxObject, 3> objects;
    TvqxHTMLComboBox combo;
    QSignalSpy changes(&combo, &TvqxHTMLComboBox::Change);
    combo.SetItems(QList<TStringWithObject>{{u"<b>Faktury</b>"_qs, &objects[0]}, {u"Paragony"_qs, &objects[1]}});
    combo.AddItem(u"Wszystkie"_qs);
    // filling chooses nothing
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(combo.GetSelectedItem(), nullptr);

    // The steps run in order on one combo, and Changes is the total so far. The fifth step, for
    // example, moves the choice from 1 to -1 and raises the total from 1 to 2; the sixth finds it
    // at -1 already and adds nothing.
    const struct {
        const tVqxObject *Object;
        int Index;
        int Changes;
    } steps[] = {
        {nullptr, -1, 0},     // no object: nothing changes
        {&objects[1], 1, 1},  // chosen, one change
        {&objects[1], 1, 1},  // the same again: no change
        {nullptr, 1, 1},      // no object keeps the choice
        {&objects[2], -1, 2}, // an object no entry holds clears the choice
        {&objects[2], -1, 2},
        {&objects[0], 0, 3},
    };
    for (const auto &step : steps) {
        EXPECT_EQ(combo.SelectItem(step.Object), step.Index);
        EXPECT_EQ(combo.ItemIndex(), step.Index);
        // The array is read only for an index of 0 or more, so -1 never reaches it.
        EXPECT_EQ(combo.GetSelectedItem(), step.Index >= 0 ? &objects[step.Index] : nullptr);
        EXPECT_EQ(changes.count(), step.Changes);
    }

    // setting the position in code reports nothing
    combo.SetItemIndex(2);
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(combo.ItemText(0), u"<b>Faktury</b>"_qs);
    // ItemText gives the entry as it was set, while Qt's own itemText gives it without the tags.
    EXPECT_EQ(combo.itemText(0), u"Faktury"_qs);
}

TEST(HtmlComboBox, ALinkPressFiresAnchorClickWithoutOpeningTheList)
{
    TComboWindow w;
    TvqxHTMLComboBox &combo = *w.Combo;
    combo.SetItems(QStringList{u"Zwykły"_qs, u"<a href=\"K:3\">Odnośnik</a> i opis"_qs});
    combo.SetItemIndex(1);
    QSignalSpy anchors(&combo, &TvqxHTMLComboBox::AnchorClick);
    QSignalSpy enter(&combo, &TvqxHTMLComboBox::AnchorEnter);
    QSignalSpy drops(&combo, &TvqxHTMLComboBox::DropDown);

    QTest::mouseMove(&combo, OnLeadingLink(combo));
    // ASSERT_ stops the test here if nothing was reported, since at(0) on an empty spy would abort
    // the program.
    ASSERT_EQ(enter.count(), 1);
    EXPECT_EQ(enter.at(0), (QVariantList{1, u"K:3"_qs}));
    EXPECT_EQ(combo.cursor().shape(), Qt::PointingHandCursor);

    QTest::mouseClick(&combo, Qt::LeftButton, Qt::NoModifier, OnLeadingLink(combo));
    ASSERT_EQ(anchors.count(), 1);
    EXPECT_EQ(anchors.at(0), (QVariantList{1, u"K:3"_qs}));
    EXPECT_FALSE(combo.view()->isVisible());
    EXPECT_EQ(drops.count(), 0);

    // beside the link the press opens the list as usual
    QTest::mouseMove(&combo, QPoint(combo.width() - 40, combo.height() / 2));
    EXPECT_NE(combo.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(&combo, Qt::LeftButton, Qt::NoModifier, QPoint(combo.width() - 40, combo.height() / 2));
    EXPECT_TRUE(combo.view()->isVisible());
    EXPECT_EQ(drops.count(), 1);
    EXPECT_EQ(anchors.count(), 1);
    combo.hidePopup();
}

TEST(HtmlComboBox, TheListOpensDropHeightHighAfterTheDropDownSignal)
{
    TComboWindow w;
    TvqxHTMLComboBox &combo = *w.Combo;
    QStringList entries;
    for (int i = 1; i <= 30; ++i)
        entries += u"Pozycja <b>%1</b>"_qs.arg(i);
    combo.SetItems(entries);
    combo.SetEditHeight(20);
    combo.SetDropHeight(100);
    combo.SetDropWidth(400);
    // Starting from true makes the test fail also when the signal never comes.
    bool visibleAtDropDown = true;
    QObject::connect(&combo, &TvqxHTMLComboBox::DropDown, [&] { visibleAtDropDown = combo.view()->isVisible(); });
    combo.showPopup();
    EXPECT_FALSE(visibleAtDropDown);
    // A drop height of 100 with rows of 20 gives 100 / 20 = 5 rows.
    EXPECT_EQ(combo.maxVisibleItems(), 5);
    const QWidget *popup = combo.view()->window();
    // Up to 8 pixels are allowed for the popup's frame around the rows.
    EXPECT_LE(popup->height(), 100 + 8);
    EXPECT_GE(popup->height(), 100);
    EXPECT_GE(popup->width(), 400);
    // Row 7 lies below the five visible ones and must have the set height as well.
    EXPECT_EQ(combo.view()->visualRect(combo.model()->index(7, 0)).height(), 20);
    combo.hidePopup();
}

TEST(HtmlComboBox, ChosenEntryColoursAndLinkColour)
{
    TComboWindow w;
    TvqxHTMLComboBox &combo = *w.Combo;
    combo.SetItems(QStringList{u"Kontrahent <a href=\"K:1\">Kowalski</a>"_qs});
    combo.SetItemIndex(0);
    combo.SetURLColor(clRed);
    combo.SetSelectionColor(clNavy);
    // The window takes the focus so that the first picture shows the combo without it.
    w.Window.setFocus();
    EXPECT_FALSE(combo.hasFocus());
    QImage image = combo.grab().toImage();
    EXPECT_GT(PixelsNear(image, ColorFromWin(clRed)), 10);
    EXPECT_EQ(PixelsNear(image, ColorFromWin(clNavy)), 0);

    // with the focus the chosen entry shows the selection colours, its link
    // in the selection's font colour
    combo.setFocus();
    ASSERT_TRUE(combo.hasFocus());
    image = combo.grab().toImage();
    // More than 200 pixels means a filled background, not just a few letters.
    EXPECT_GT(PixelsNear(image, ColorFromWin(clNavy)), 200);
    EXPECT_EQ(PixelsNear(image, ColorFromWin(clRed)), 0);

    combo.SetSelectionInvisible(true);
    image = combo.grab().toImage();
    EXPECT_LT(PixelsNear(image, ColorFromWin(clNavy)), 50);
}

TEST(HtmlComboBox, AnEditableComboKeepsTheTypedTextAndShowsEntriesWithoutTags)
{
    TComboWindow w;
    TvqxHTMLComboBox &combo = *w.Combo;
    combo.setEditable(true);
    combo.SetItems(QStringList{u"<b>Gotówka</b>"_qs, u"Przelew&nbsp;7 dni"_qs});
    combo.SetItemIndex(1);
    // The entity &nbsp; becomes the single character U+00A0, not a plain space.
    EXPECT_EQ(combo.currentText(), u"Przelew\u00A07 dni"_qs);
    combo.lineEdit()->clear();
    for (QChar ch : u"Kompensata ł"_qs) {
        // The line edit takes the letter from the event's text, so "ł" can be typed without a key
        // code of its own.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(combo.lineEdit(), &press);
    }
    EXPECT_EQ(combo.currentText(), u"Kompensata ł"_qs);
    // the line edit fills the edit part, left of the button
    EXPECT_LE(combo.lineEdit()->geometry().right(), combo.width() - 19);
}

} // namespace HtmlComboBoxTestFile
