/*
 * Tests two list boxes with markup entries, TvqxHTMListbox and TvqxHTMSimplelistbox: selection by
 * object, sorting, typing, the search dialogs, links, drawing and fitting the height. Dialogs are
 * answered by a scripted seam, so each expected answer must be queued before Search is called.
 * Tests of presses and looks show the list in a TListWindow, take positions from ItemRect and read
 * signal spies or single pixels. Link checks shared by both classes are in the template
 * CheckLinkPresses. Expected heights and pixels rest on the font ListFont returns.
 */
#include "ScriptedDialogSeam.h"
#include "support/RecordingLauncher.h"

#include "core/Exceptions.h"
#include "core/ShellOpen.h"
#include "data/VqxList.h"
#include "ui/HtmlListBox.h"
#include "ui/Panel.h"
#include "ui/WinColors.h"

#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <memory>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace HtmlListBoxTestFile {

namespace {

// The scripted seam that also keeps what the pick dialog was offered.
class TPickRecordingSeam : public TScriptedDialogSeam {
public:
    int PickFromList(const QStringList &entries, const QString &caption, const QString &title,
                     int startIndex) override
    {
        // The offer is stored before the base class gives the scripted answer, so a test can check
        // both the entries shown and the reaction to the pick.
        PickEntries = entries;
        PickStart = startIndex;
        return TScriptedDialogSeam::PickFromList(entries, caption, title, startIndex);
    }
    QStringList PickEntries;
    // Neither a position nor the usual -1 for none, so a dialog that was never opened cannot pass
    // for one that was.
    int PickStart = -2;
};

// One font for the lists and for the digit a test draws itself. Both must match to the pixel, so a
// change here has to reach both.
QFont ListFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    return font;
}

// A shown window holding one list box of the given class.
template <class T> struct TListWindow {
    TListWindow()
    {
        Window.resize(320, 260);
        List = new T(&Window);
        List->setFont(ListFont());
        List->setGeometry(10, 10, 300, 240);
        Window.show();
        // An ASSERT_ macro cannot be used in a constructor, as it returns from the function.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
    }
    QWidget Window;
    // Owned by the window, its parent.
    T *List;
};

// The middle of the first line of an entry, a few pixels into the text.
QPoint IntoEntry(TvqxCustomListBox &list, int index, int x = 10)
{
    // Eight pixels below the top stays within the first line even when the entry wraps to several,
    // which the middle of the rectangle would not.
    const QRect rect = list.ItemRect(index);
    return QPoint(rect.left() + x, rect.top() + 8);
}

// Each channel must differ by less than the tolerance: with 40, a difference of 39 still passes
// and 40 does not.
bool Near(QColor a, QColor b, int tolerance = 40)
{
    return qAbs(a.red() - b.red()) < tolerance && qAbs(a.green() - b.green()) < tolerance &&
           qAbs(a.blue() - b.blue()) < tolerance;
}

// right() and bottom() of a QRect are the last pixels inside it, hence <= in both loops. The area
// has to lie within the image.
int PixelsNear(const QImage &image, const QRect &area, QColor colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (Near(image.pixelColor(x, y), colour))
                ++count;
    return count;
}

// The list's client area as drawn.
QImage Drawn(TvqxCustomListBox &list)
{
    // The fixed format lets tests compare whole pictures with ==, which needs both images to be in
    // the same format.
    return list.viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Sends each letter as a press and a release. The letter travels as the event's text, so Polish
// letters need no key code, and sendEvent returns after the widget has handled it.
void TypeText(QWidget *widget, const QString &text)
{
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

} // namespace

// ---- Entries and selection ---------------------------------------------------------

TEST(HtmlListBox, EntriesCarryObjectsAndSelectionGoesByObject)
{
    // The objects live on the stack and are declared before the list, so they outlive it and must
    // not be deleted by it.
    std::array<tVqxObject, 3> objects;
    TvqxHTMListbox list;
    list.SetItems(QList<TStringWithObject>{{u"<b>Kowalski</b></>"_qs, &objects[0]},
                                           {u"Nowak</>"_qs, &objects[1]},
                                           {u"Bez obiektu</>"_qs, nullptr}});
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(list.GetSelectedItem(), nullptr);
    EXPECT_EQ(list.GetSelectedText(), QString());

    list.SelectItem(&objects[1]);
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_EQ(list.GetSelectedItem(), &objects[1]);
    EXPECT_EQ(list.GetSelectedText(), u"Nowak</>"_qs);

    // an object no entry holds selects nothing, and so does no object at all
    list.SelectItem(&objects[2]);
    EXPECT_EQ(list.ItemIndex(), -1);
    // Selects an entry first, so that the null object has a selection to clear.
    list.SelectItem(&objects[0]);
    list.SelectItem(nullptr);
    EXPECT_EQ(list.ItemIndex(), -1);

    // sorted lists keep Polish order ignoring case, objects travel with their entries
    list.SetSorted(true);
    // The order follows the entry's full text with its tags: "<" comes before the letters, so
    // Kowalski stands ahead of "Bez obiektu".
    EXPECT_EQ(list.Items(), (QStringList{u"<b>Kowalski</b></>"_qs, u"Bez obiektu</>"_qs, u"Nowak</>"_qs}));
    // Add returns the place the entry was sorted to. "łata" goes to 2, between "Bez obiektu" and
    // "Nowak"; "Lato" then takes 2 as well, because l comes before ł, and moves "łata" to 3.
    EXPECT_EQ(list.Add(u"łata"_qs), 2);
    EXPECT_EQ(list.Add(u"Lato"_qs), 2);
    // IndexOf ignores case too, and the object is still tied to its entry after the sorting and
    // the two insertions.
    EXPECT_EQ(list.ItemObject(list.IndexOf(u"NOWAK</>"_qs)), &objects[1]);
    list.Delete(0);
    // There is no entry 17, so this call removes nothing: three entries plus two added, less one
    // deleted, leaves 4.
    list.Delete(17);
    EXPECT_EQ(list.Count(), 4);
}

TEST(HtmlListBox, TypingFindsTheEntryByItsShownText)
{
    TListWindow<TvqxHTMListbox> w;
    w.List->SetItems(QStringList{u"Alfa</>"_qs, u"<b>Łódź</b> Bałuty</>"_qs, u"Lublin</>"_qs});
    QSignalSpy clicks(w.List, &TvqxCustomListBox::Click);
    w.List->setFocus();
    // The two letters act as one search text. The entry found begins with a tag and a capital
    // letter, so the match must skip the tags and ignore case.
    TypeText(w.List, u"łó"_qs);
    EXPECT_EQ(w.List->ItemIndex(), 1);
    // A lower limit, because each typed letter may report a click of its own.
    EXPECT_GE(clicks.count(), 1);
}

// ---- Search ------------------------------------------------------------------------

class HtmlListBoxSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TVqxForm>();
        list = new TvqxHTMListbox(form.get());
        list->SetItems(QStringList{u"Jan <b>Kowalski</b></>"_qs, u"Anna Nowak</>"_qs, u"KOWALSKA Ewa</>"_qs,
                                   u"Zakład Kowalczyk</>"_qs, u"Łódzka Spółdzielnia</>"_qs});
        // The spy is made after the list is filled, so it counts what the search does and nothing
        // from the filling.
        clicks = std::make_unique<QSignalSpy>(list, &TvqxCustomListBox::Click);
    }

    // The search answered with the text.
    void ExpectSearchFor(const QString &text)
    {
        // The text is captured by value. The answer runs later, inside Search, when the temporary
        // string the caller passed is already gone.
        seam.ExpectInputBox([text](const TInputBoxRequest &r, TInputBoxResult &a) {
            EXPECT_EQ(r.Prompt[0], u"Podaj szukany ciąg znaków"_qs);
            a.Text[0] = text;
        },
                            u"Wyszukaj"_qs);
    }

    // Declared first and so destroyed last: the seam is still there while the form and its list go
    // away.
    TPickRecordingSeam seam;
    std::unique_ptr<TVqxForm> form;
    TvqxHTMListbox *list = nullptr;
    std::unique_ptr<QSignalSpy> clicks;
};

TEST_F(HtmlListBoxSearch, SeveralMatchesArePickedFromTheFoundEntries)
{
    // "kowal" is found in entries 0, 2 and 3, whatever the case and in any place. The pick of 2
    // counts within these three found entries, so it means entry 3 of the list, not entry 2.
    ExpectSearchFor(u"kowal"_qs);
    seam.ExpectPick(2, u"Wyszukaj\nZnalezione elementy"_qs);
    EXPECT_TRUE(list->Search());
    EXPECT_EQ(seam.PickEntries, (QStringList{u"Jan <b>Kowalski</b></>"_qs, u"KOWALSKA Ewa</>"_qs,
                                             u"Zakład Kowalczyk</>"_qs}));
    EXPECT_EQ(seam.PickStart, 0);
    EXPECT_EQ(list->ItemIndex(), 3);
    EXPECT_EQ(clicks->count(), 1);
    EXPECT_TRUE(seam.AllAnswered());

    // a cancelled pick changes nothing
    ExpectSearchFor(u"kowal"_qs);
    // The answer -1 stands for a cancelled pick: Search returns false, and the earlier choice and
    // click count stay as they were.
    seam.ExpectPick(-1);
    EXPECT_FALSE(list->Search());
    EXPECT_EQ(list->ItemIndex(), 3);
    EXPECT_EQ(clicks->count(), 1);
}

TEST_F(HtmlListBoxSearch, OneMatchIsTakenAtOnceIgnoringCase)
{
    // No pick is scripted here, because a single match must be taken without a second dialog.
    ExpectSearchFor(u"ŁÓDZKA"_qs);
    EXPECT_TRUE(list->Search());
    EXPECT_EQ(list->ItemIndex(), 4);
    EXPECT_EQ(clicks->count(), 1);
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(HtmlListBoxSearch, NoMatchIsAnErrorAndTheTextIsOfferedNextTime)
{
    // The remembered text outlives a list, so this test sets it with a search of its own instead
    // of relying on what ran before.
    ExpectSearchFor(u"Wiśniewski"_qs);
    // Caught by hand, not with EXPECT_THROW, so that the message can be checked as well.
    try {
        list->Search();
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), u"%Nic nie znalazłem!"_qs);
    }

    // the last text is remembered for every such list of the run
    TvqxHTMListbox other;
    seam.ExpectInputBox([](const TInputBoxRequest &r, TInputBoxResult &a) {
        EXPECT_EQ(r.Text[0], u"Wiśniewski"_qs);
        // The dialog is cancelled after its offered text was checked, so this search ends with
        // false and no error.
        a.OK = false;
    });
    EXPECT_FALSE(other.Search());

    // an empty text ends the search; it is remembered as well
    ExpectSearchFor(QString());
    // An empty text gives neither an error nor a pick dialog, just false.
    EXPECT_FALSE(list->Search());
    seam.ExpectInputBox([](const TInputBoxRequest &r, TInputBoxResult &a) {
        EXPECT_EQ(r.Text[0], QString());
        a.OK = false;
    });
    EXPECT_FALSE(list->Search());
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(clicks->count(), 0);
}

// ---- Links ---------------------------------------------------------------------------

// A press on a link: desktop addresses go to the desktop, everything else to
// the owner; the press never selects. Run for both markup list boxes.
template <class T> void CheckLinkPresses()
{
    const struct {
        const char16_t *Href;
        bool Desktop;
    } cases[] = {
        {u"mailto:biuro@example.pl", true},
        {u"https://example.pl/cennik", true},
        {u"HTTP://example.pl", true},
        {u"N:12", false},
        {u"file:///etc/passwd", false},
        {u"smb://serwer/udzial", false},
        {u"nie-http://example.pl", false},
    };
    for (const auto &c : cases) {
        const QString href = QString::fromUtf16(c.Href);
        SCOPED_TRACE(href.toStdString());
        TRecordingLauncher launcher;
        TListWindow<T> w;
        w.List->SetItems(QStringList{u"Pierwszy</>"_qs, u"<a href=\"%1\">Odnośnik</a> i tekst</>"_qs.arg(href)});
        QSignalSpy anchors(w.List, &TvqxCustomListBox::AnchorClick);
        QSignalSpy clicks(w.List, &TvqxCustomListBox::Click);
        QTest::mouseClick(w.List->viewport(), Qt::LeftButton, Qt::NoModifier, IntoEntry(*w.List, 1));
        // ASSERT_ leaves the function on failure, which protects the at(0) calls below. It needs a
        // function that returns void, so this helper must stay one.
        ASSERT_EQ(launcher.Opened.size(), c.Desktop ? 1 : 0);
        if (c.Desktop) {
            // Compared without case, since a URL's scheme may come back in lower case.
            EXPECT_EQ(launcher.Opened.at(0).toLower(), href.toLower());
        }
        ASSERT_EQ(anchors.count(), c.Desktop ? 0 : 1);
        if (!c.Desktop) {
            EXPECT_EQ(anchors.at(0), (QVariantList{1, href}));
        }
        EXPECT_EQ(w.List->ItemIndex(), -1);
        EXPECT_EQ(clicks.count(), 0);
    }

    // a press beside the link is a plain press
    TRecordingLauncher launcher;
    TListWindow<T> w;
    w.List->SetItems(QStringList{u"Pierwszy</>"_qs, u"<a href=\"N:1\">Odnośnik</a> i tekst</>"_qs});
    QSignalSpy clicks(w.List, &TvqxCustomListBox::Click);
    // At 150 pixels the point is well past the eight letters of the link, but still in the same
    // entry.
    QTest::mouseClick(w.List->viewport(), Qt::LeftButton, Qt::NoModifier, IntoEntry(*w.List, 1, 150));
    EXPECT_EQ(w.List->ItemIndex(), 1);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(launcher.Opened.isEmpty());
}

TEST(HtmlListBox, LinkPressesGoToTheDesktopOnlyForWebAndMailAddresses)
{
    // Both classes run through the same table, so a case added there is checked for both.
    CheckLinkPresses<TvqxHTMListbox>();
}

TEST(HtmlSimpleListBox, LinkPressesGoToTheDesktopOnlyForWebAndMailAddresses)
{
    CheckLinkPresses<TvqxHTMSimplelistbox>();
}

TEST(HtmlSimpleListBox, PointerOverALinkShowsTheHandAndReportsEnterAndExit)
{
    TListWindow<TvqxHTMSimplelistbox> w;
    // The "|" parts an entry into its left text and its right column.
    w.List->SetItems(QStringList{u"Tekst|<a href=\"N:7\">saldo</a></>"_qs, u"Zwykły</>"_qs});
    QSignalSpy enter(w.List, &TvqxCustomListBox::AnchorEnter);
    QSignalSpy exit(w.List, &TvqxCustomListBox::AnchorExit);
    const QRect first = w.List->ItemRect(0);
    // the link is the right-aligned second column
    QTest::mouseMove(w.List->viewport(), QPoint(first.right() - 10, first.top() + 8));
    ASSERT_EQ(enter.count(), 1);
    EXPECT_EQ(enter.at(0), (QVariantList{0, u"N:7"_qs}));
    EXPECT_EQ(w.List->viewport()->cursor().shape(), Qt::PointingHandCursor);
    // A move of two pixels stays on the same link, so the enter signal must not come again.
    QTest::mouseMove(w.List->viewport(), QPoint(first.right() - 12, first.top() + 8));
    EXPECT_EQ(enter.count(), 1);

    QTest::mouseMove(w.List->viewport(), IntoEntry(*w.List, 1));
    ASSERT_EQ(exit.count(), 1);
    // The exit names the entry and link that were left, entry 0, not the entry now under the
    // pointer.
    EXPECT_EQ(exit.at(0), (QVariantList{0, u"N:7"_qs}));
    EXPECT_NE(w.List->viewport()->cursor().shape(), Qt::PointingHandCursor);
}

// ---- The simple list's looks -------------------------------------------------------

TEST(HtmlSimpleListBox, EntryHeightTakesTheTallerColumnPicturesAndTheSpaceBelow)
{
    TListWindow<TvqxHTMSimplelistbox> w;
    TvqxHTMSimplelistbox &list = *w.List;
    // A picture of one pixel cannot make the line taller by its own size, so the extra height
    // measured below comes from the rule for pictures alone.
    list.SetImages({QPixmap(1, 1)});
    list.SetItems(QStringList{u"Przychód"_qs, u"Przychód|12,50"_qs, u"<IMG src=\"idx:0\">Przychód"_qs,
                              u"Przychód<br>drugi wiersz"_qs,
                              u"Przychód|kolumna tak długa, że pierwsza część musi się zawinąć w kilku wierszach"_qs,
                              u"Przychód|Przychód"_qs});
    const int line = list.ItemHeight(0);
    EXPECT_EQ(list.ItemHeight(1), line);
    EXPECT_EQ(list.ItemHeight(2), line + 2); // + 4 instead of + 2 with a picture
    EXPECT_GT(list.ItemHeight(3), line + 8);
    // The long right column leaves the left text too little width for one line, so the entry
    // grows.
    EXPECT_GT(list.ItemHeight(4), line + 8);
    EXPECT_EQ(list.ItemHeight(5), line); // both parts the same: one text

    list.SetDolnyOdstep(0);
    // Without the space below, both kinds of entry lose the same 4 pixels: the plain one goes from
    // line to line - 4, the one with a picture from line + 2 to line - 2.
    EXPECT_EQ(list.ItemHeight(0), line - 4);
    EXPECT_EQ(list.ItemHeight(2), line - 2);
}

TEST(HtmlSimpleListBox, SectionsAndNegativeAmountsInRed)
{
    TListWindow<TvqxHTMSimplelistbox> w;
    TvqxHTMSimplelistbox &list = *w.List;
    list.SetColor(clWhite);
    list.SetSections(true);
    list.SetItems(QStringList{u"Saldo|-12,50 zł"_qs, u"Przychód|1.234,00 zł"_qs, u"Koszt|-99,99"_qs,
                              u"Opis - bez kwoty"_qs, u"Zwrot|<b>-5,00</b>"_qs});
    const QColor section = ColorFromWin(0xE3F2F0);
    const QColor red = ColorFromWin(0x0000CC);

    QImage image = Drawn(list);
    for (int i = 0; i < list.Count(); ++i) {
        const QRect rect = list.ItemRect(i);
        // The pixel near the bottom left corner shows the background, not the text. Sections
        // colour the entries with an even index, counted from 0.
        EXPECT_EQ(image.pixelColor(rect.left() + 1, rect.bottom() - 1), i % 2 == 0 ? section : QColor(Qt::white))
            << i;
        // Covers the right half of the entry. For an entry 296 pixels wide starting at 0 the
        // centre is 147, so the area runs from x = 147 to 294 and stays inside the picture.
        const QRect right(rect.center().x(), rect.top(), rect.width() / 2, rect.height());
        // the rule looks at the column's first character: a tag before the
        // minus leaves the colour alone
        const bool negative = i == 0 || i == 2;
        // Ten pixels or fewer do not count as red text. Entry 3 has a minus, but no right column,
        // so it stays in the normal colour.
        EXPECT_EQ(PixelsNear(image, right, red) > 10, negative) << i;
    }

    list.SetMinusRed(false);
    image = Drawn(list);
    EXPECT_EQ(PixelsNear(image, image.rect(), red), 0);
}

TEST(HtmlSimpleListBox, DotsAndNumbersAtTheLeft)
{
    TListWindow<TvqxHTMSimplelistbox> w;
    TvqxHTMSimplelistbox &list = *w.List;
    list.SetColor(clWhite);
    list.SetItems(QStringList{u"Tytuł"_qs, u"Pierwszy"_qs, u"Drugi"_qs, u"Trzeci"_qs});
    list.SetDotLeft(true);
    // Draws the list again at each call, so it shows the settings of that moment: a strip 16
    // pixels wide at the left of the entry.
    const auto margin = [&](int i) {
        const QRect rect = list.ItemRect(i);
        return Drawn(list).copy(rect.left(), rect.top(), 16, rect.height());
    };
    // The size is that of entry 0. The comparisons work because the four one-line entries are
    // equally high.
    QImage blank(margin(0).size(), QImage::Format_ARGB32);
    blank.fill(Qt::white);

    // bullets for the entries from 1 on, all alike
    EXPECT_EQ(margin(0), blank);
    EXPECT_NE(margin(1), blank);
    EXPECT_EQ(margin(1), margin(3));

    // numbers: entry 3 shows "3" right-aligned before x = 14, a point smaller
    list.SetDotNumber(true);
    EXPECT_EQ(margin(0), blank);
    // A copy of its own: painting on it leaves blank white.
    QImage three = blank;
    {
        // The braces end the painter before the picture is compared, so the drawing is finished by
        // then.
        QPainter painter(&three);
        QFont small = ListFont();
        // One pixel less than the 12 of ListFont.
        small.setPixelSize(11);
        painter.setFont(small);
        painter.setPen(list.palette().color(QPalette::Text));
        // The 14 pixel wide rectangle with right alignment ends the digit before x = 14, and the
        // text starts 2 pixels below the top.
        painter.drawText(QRect(0, 2, 14, three.height() - 2), Qt::AlignRight | Qt::AlignTop, u"3"_qs);
    }
    EXPECT_EQ(margin(3), three);
    EXPECT_NE(margin(2), three);
}

TEST(HtmlSimpleListBox, SelectionColoursAndTheTitleRow)
{
    TListWindow<TvqxHTMSimplelistbox> w;
    TvqxHTMSimplelistbox &list = *w.List;
    list.SetItems(QStringList{u"Tytuł|razem"_qs, u"Saldo|-12,50"_qs});
    // Set before the entry is selected and drawn, so the picture shows this colour and not the
    // default one.
    list.SetSelectionColor(clNavy);
    list.SetItemIndex(1);
    QImage image = Drawn(list);
    const QRect selected = list.ItemRect(1);
    EXPECT_EQ(image.pixelColor(selected.left() + 1, selected.bottom() - 1), ColorFromWin(clNavy));
    // the selected entry is written in the selection's font colour, the red included
    EXPECT_EQ(PixelsNear(image, selected, ColorFromWin(0x0000CC)), 0);

    list.SetSelectionInvisible(true);
    image = Drawn(list);
    EXPECT_EQ(PixelsNear(image, selected, ColorFromWin(clNavy)), 0);

    // the title row lies on the parent's colour
    QPalette pal = w.Window.palette();
    // A green that the list does not use by itself, so finding it in the title row means it came
    // from the parent.
    pal.setColor(QPalette::Window, QColor(0x40, 0x80, 0x40));
    w.Window.setPalette(pal);
    list.SetSectionTitle(true);
    image = Drawn(list);
    const QRect title = list.ItemRect(0);
    EXPECT_EQ(image.pixelColor(title.left() + 1, title.bottom() - 1), QColor(0x40, 0x80, 0x40));
}

// ---- Fitting the height ------------------------------------------------------------

TEST(HtmlListBox, ListsDockedAtTheTopFitTheirEntries)
{
    TDockPanel panel;
    panel.resize(300, 400);
    auto *fitted = new TvqxHTMSimplelistbox(&panel);
    fitted->setFont(ListFont());
    SetAlign(fitted, alTop);
    auto *plain = new TvqxHTMListbox(&panel);
    plain->setFont(ListFont());
    SetAlign(plain, alTop);
    // The list that fills the rest of the panel is the counterexample: its height comes from the
    // panel, not from its entries.
    auto *client = new TvqxHTMListbox(&panel);
    SetAlign(client, alClient);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

    // The height a fitted list should have: its frame plus the height of each entry. The entry
    // heights are asked for anew at each call, so wrapping after a resize is taken into account.
    const auto sum = [](TvqxCustomListBox &list) {
        int height = list.NonClientHeight();
        for (int i = 0; i < list.Count(); ++i)
            height += list.ItemHeight(i);
        return height;
    };
    fitted->SetItems(QStringList{u"Jeden|1"_qs, u"Dwa|2"_qs});
    // The simple list adds 4 pixels under its last entry while the space below is on; they go when
    // it is set to 0.
    EXPECT_EQ(fitted->height(), sum(*fitted) + 4);
    const int two = fitted->height();
    fitted->Add(u"Trzy<br>w dwóch wierszach|3"_qs);
    EXPECT_GT(fitted->height(), two + 20);
    EXPECT_EQ(fitted->height(), sum(*fitted) + 4);
    fitted->SetDolnyOdstep(0);
    EXPECT_EQ(fitted->height(), sum(*fitted));
    // Deleted from the end, so index 1 still means the second entry in the next call.
    fitted->Delete(2);
    fitted->Delete(1);
    EXPECT_EQ(fitted->height(), sum(*fitted));
    fitted->Clear();
    // An empty list shrinks to its frame.
    EXPECT_EQ(fitted->height(), fitted->NonClientHeight());

    plain->Add(u"<b>Kowalski</b><br>Łódź</>"_qs);
    EXPECT_EQ(plain->height(), sum(*plain));

    // a narrower list wraps its long entry and grows
    plain->Add(u"Bardzo długi opis, który w wąskiej liście zajmie kilka wierszy tekstu</>"_qs);
    const int wide = plain->height();
    panel.resize(120, 400);
    // Lets the event loop run, so that layout work put off by the resize is done before the height
    // is read.
    QTest::qWait(1);
    EXPECT_GT(plain->height(), wide);
    EXPECT_EQ(plain->height(), sum(*plain));

    // Read after the resize, so the added entry is the one thing that could change it.
    const int clientHeight = client->height();
    client->Add(u"x"_qs);
    EXPECT_EQ(client->height(), clientHeight);
}

TEST(HtmlListBox, RowsStayOneUnderTheOtherWhenTheWidthChanges)
{
    TvqxHTMListbox list;
    const QString longText = u"Spółdzielnia Mieszkaniowa „Ślężanka” w Częstochowie, ul. Długa 15</>"_qs;
    list.SetItems(QStringList{longText, longText, u"krótki</>"_qs, longText});
    // At 90 pixels the long entries wrap to several lines, so the rows are first laid out tall.
    list.resize(90, 400);
    list.show();
    QCoreApplication::processEvents();
    list.resize(600, 400); // the wrapped rows shrink to one line
    QCoreApplication::processEvents();
    // Paints at once, so the rows are checked after they were drawn at the new width.
    list.viewport()->repaint();
    for (int row = 1; row < list.Count(); ++row) {
        const QRect above = list.visualRect(list.model()->index(row - 1, 0));
        const QRect here = list.visualRect(list.model()->index(row, 0));
        // bottom() is the last pixel inside a row, so the next one starts one below it. A row at
        // top 0 that is 18 high ends at 17 and its follower must start at 18, with neither a gap
        // nor an overlap.
        EXPECT_EQ(here.top(), above.bottom() + 1) << row;
    }
}

} // namespace HtmlListBoxTestFile
