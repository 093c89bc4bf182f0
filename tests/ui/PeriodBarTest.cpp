/*
 * Tests the period bar and the dialog that asks for free dates. A bar is made, switched by its
 * setters and then loaded; loading builds the list of kinds and picks the first kind, so switches
 * set later add no entries. After that the kind and a reference day give the range, the captions
 * and the numbers of month and year, and the arrows move that day by one period. Steps and the
 * user's choices fire OnChange, while a kind chosen by code does not. The clock is fixed before
 * the bar is made, since the bar starts from today.
 */
#include "ScriptedDialogSeam.h"
#include "TypeText.h"

#include "core/DateTimeFormat.h"
#include "core/Exceptions.h"
#include "core/Options.h"
#include "support/FixedClock.h"
#include "support/TempFolder.h"
#include "ui/ClickableLabel.h"
#include "ui/DateEdit.h"
#include "ui/DialogSeam.h"
#include "ui/PeriodDialog.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/WaitCursor.h"

#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace PeriodBarTestFile {

using namespace Qt::StringLiterals;

namespace {

TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }

std::string Text(TDateTime date) { return FormatDateShort(date).toStdString(); }

struct PeriodBarTest : ::testing::Test {
    TTempProgramFolder folder;
    TScriptedDialogSeam seam;
    QWidget host;
    TVqxBelkaFiltrujaca *bar = nullptr;
    int changes = 0;

    // The options are global, so they are reset on both sides of a test: what one test switches
    // must not decide the first kind in the next.
    PeriodBarTest() { ResetOpcjeToDefaults(); }
    ~PeriodBarTest() override { ResetOpcjeToDefaults(); }

    // A bar made on the day the clock shows, switched by the function before
    // it is loaded.
    void Make(const std::function<void(TVqxBelkaFiltrujaca &)> &setUp = {})
    {
        // The bar is a child of host. A test that calls Make again deletes the old bar first,
        // because the helpers look controls up in host by name and could find those of the old
        // bar.
        bar = new TVqxBelkaFiltrujaca(&host);
        bar->SetOnChange([this](TVqxBelkaFiltrujaca *sender) {
            EXPECT_EQ(sender, bar);
            ++changes;
        });
        // Has to come before Loaded, which reads the switches to fill the kind box.
        if (setUp)
            setUp(*bar);
        bar->Loaded();
        host.resize(760, 25);
    }

    // Looked up afresh at each call, because the controls exist only after Loaded and each bar has
    // its own.
    QComboBox *Kinds() { return FindControl<QComboBox>(host, u"cbKind"_s); }
    TvqxClickableLabel *Label(const QString &name) { return FindControl<TvqxClickableLabel>(host, name); }
    QString Current() { return Label(u"bCurrent"_s)->Caption(); }
    QString Previous() { return Label(u"bPrevious"_s)->Caption(); }
    QString Next() { return Label(u"bNext"_s)->Caption(); }

    QStringList Entries()
    {
        QStringList entries;
        for (int i = 0; i < Kinds()->count(); ++i)
            entries << Kinds()->itemText(i);
        return entries;
    }

    // The user picks the kind of that text in the kind box.
    void Choose(const QString &text)
    {
        const int index = Kinds()->findText(text);
        // This leaves only the helper; the test that called it goes on.
        ASSERT_GE(index, 0) << text.toStdString();
        // Qt emits activated for a choice by the user and not for setCurrentIndex, so the signal
        // is sent by hand. It also comes when the entry is already current, which the tests need
        // to choose other dates several times over.
        Kinds()->setCurrentIndex(index);
        Q_EMIT Kinds()->activated(index);
    }

    void ExpectRange(TDateTime start, TDateTime end)
    {
        const TOkres range = bar->GetRange();
        // The texts come first to give readable failures. The plain comparison after them also
        // catches a time of day, which the texts do not show.
        EXPECT_EQ(Text(range.Start), Text(start));
        EXPECT_EQ(Text(range.End), Text(end));
        EXPECT_EQ(range.Start, start);
        EXPECT_EQ(range.End, end);
    }
};

} // namespace

TEST_F(PeriodBarTest, OffersTheAllowedKindsInTheirOrderAndYearWhenNoPeriodIsAllowed)
{
    ScopedFixedClock clock(2007, 3, 15);
    Make([](TVqxBelkaFiltrujaca &b) {
        b.SetAllowWszystko(true);
        b.SetAllowKwartal(true);
        b.SetAllowDzien(true);
        b.SetAllowTyDzien(true);
        b.SetAllowInnaData(true);
    });
    // The order is the bar's own and not that of the setters above. Month and year appear without
    // being switched on, so they are allowed from the start.
    EXPECT_EQ(Entries(), (QStringList{u"- wszystko"_s, u"miesiąc"_s, u"rok"_s, u"kwartał"_s, u"dzień"_s,
                                      u"tydzień"_s, u"- inna data..."_s}));
    delete bar;

    Make([](TVqxBelkaFiltrujaca &b) {
        b.SetAllowMiesiac(false);
        b.SetAllowRok(false);
    });
    // With month and year both off no period would be left, so the bar allows the year again by
    // itself.
    EXPECT_TRUE(bar->AllowRok());
    EXPECT_EQ(Entries(), QStringList{u"rok"_s});
    delete bar;

    // "Everything" and "other dates" alone are no period either.
    Make([](TVqxBelkaFiltrujaca &b) {
        b.SetAllowMiesiac(false);
        b.SetAllowRok(false);
        b.SetAllowWszystko(true);
        b.SetAllowInnaData(true);
    });
    EXPECT_EQ(Entries(), (QStringList{u"- wszystko"_s, u"rok"_s, u"- inna data..."_s}));
    // Three bars were built and loaded by now, and none of that counts as a change.
    EXPECT_EQ(changes, 0);
}

TEST_F(PeriodBarTest, StartsAtTheKindTheOptionsChooseWhenItIsOffered)
{
    ScopedFixedClock clock(2007, 3, 15);
    // Everything goes before the year and the year before the month. An option whose kind is not
    // offered does not pass the choice on: in the second row the year is set too, yet the bar
    // takes its first entry, the month.
    const struct {
        bool wszystko, rok, miesiac, allowWszystko;
        int kind;
    } cases[] = {
        {true, true, true, true, pkWszystko},
        {true, true, false, false, pkMiesiac}, // "everything" not offered: the first entry
        {false, true, true, true, pkRok},
        {false, false, true, true, pkMiesiac},
        {false, false, false, true, pkWszystko}, // no option: the first entry
    };
    for (const auto &c : cases) {
        Opcje().WybierajWszystko = c.wszystko;
        Opcje().WybierajRok = c.rok;
        Opcje().WybierajMiesiac = c.miesiac;
        Make([&](TVqxBelkaFiltrujaca &b) { b.SetAllowWszystko(c.allowWszystko); });
        EXPECT_EQ(bar->Kind(), c.kind) << c.wszystko << c.rok << c.miesiac << c.allowWszystko;
        delete bar;
    }
}

TEST_F(PeriodBarTest, IsInertUntilLoaded)
{
    ScopedFixedClock clock(2007, 3, 15);
    bar = new TVqxBelkaFiltrujaca(&host);
    bar->SetOnChange([this](TVqxBelkaFiltrujaca *) { ++changes; });
    // Without Loaded there is no kind yet, so the range is the empty one and the calls after it
    // must neither fail nor fire a change.
    EXPECT_EQ(bar->GetRange(), TOkres{});
    bar->GoNext();
    bar->GoToday();
    bar->SelectMonth();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(host.findChild<QComboBox *>(), nullptr);
    EXPECT_EQ(bar->height(), 25);
    EXPECT_EQ(AlignOf(bar), alTop);

    // On a form the loaded step comes with the form's end of construction.
    TVqxForm form;
    auto *onForm = new TVqxBelkaFiltrujaca(&form);
    EXPECT_FALSE(onForm->IsLoaded());
    // The form runs the loaded step of the bar it holds. In a plain widget nobody does, which is
    // why Make calls Loaded itself.
    form.FinishConstruction();
    EXPECT_TRUE(onForm->IsLoaded());
    EXPECT_NE(form.findChild<QComboBox *>(u"cbKind"_s), nullptr);
    // With the options at their defaults the bar starts on the year.
    EXPECT_EQ(onForm->GetRange(), (TOkres{D(2007, 1, 1), D(2007, 12, 31)}));
}

TEST_F(PeriodBarTest, MonthStepsKeepTheDayWithinShortMonths)
{
    const struct {
        int year;
        int lastOfFebruary;
    } cases[] = {{2007, 28}, {2008, 29}};
    for (const auto &c : cases) {
        // The 31st has no counterpart in February, so the first step has to shorten the reference
        // day to 28 in 2007 and 29 in 2008.
        ScopedFixedClock clock(c.year, 1, 31);
        changes = 0;
        Make([](TVqxBelkaFiltrujaca &b) { b.SetAllowDzien(true); });
        bar->SelectMonth();
        EXPECT_EQ(Current(), u"styczeń "_s + QString::number(c.year));
        ExpectRange(D(c.year, 1, 1), D(c.year, 1, 31));

        bar->GoNext();
        EXPECT_EQ(changes, 1);
        ExpectRange(D(c.year, 2, 1), D(c.year, 2, c.lastOfFebruary));
        EXPECT_EQ(Current(), u"luty "_s + QString::number(c.year));
        EXPECT_EQ(Previous(), u" « styczeń "_s + QString::number(c.year));
        EXPECT_EQ(Next(), u"marzec "_s + QString::number(c.year) + u" » "_s);
        EXPECT_EQ(bar->GetMonth(), 2);
        EXPECT_EQ(bar->GetYear(), c.year);

        // The day is not stretched again: from 28 February the step leads to 28 March and not to
        // the 31st. The month range hides that, so the day kind is chosen below to show it.
        bar->GoNext();
        ExpectRange(D(c.year, 3, 1), D(c.year, 3, 31));
        EXPECT_EQ(Current(), u"marzec "_s + QString::number(c.year));
        // The reference day stayed at the end of February's length.
        bar->SelectDay();
        ExpectRange(D(c.year, 3, c.lastOfFebruary), D(c.year, 3, c.lastOfFebruary));
        // The two steps count; SelectMonth and SelectDay do not.
        EXPECT_EQ(changes, 2);
        delete bar;
    }
}

TEST_F(PeriodBarTest, QuarterYearDayAndWeekCaptions)
{
    ScopedFixedClock clock(2007, 2, 4); // a Sunday
    Make([](TVqxBelkaFiltrujaca &b) {
        b.SetAllowKwartal(true);
        b.SetAllowDzien(true);
        b.SetAllowTyDzien(true);
    });

    bar->SelectQuarter();
    EXPECT_EQ(Current(), u"I kw. 2007"_s);
    // The quarter before the first lies in the year before, so the caption has to change its year
    // as well.
    EXPECT_EQ(Previous(), u" « IV kw. 2006"_s);
    EXPECT_EQ(Next(), u"II kw. 2007 » "_s);
    ExpectRange(D(2007, 1, 1), D(2007, 3, 31));
    bar->GoPrevious();
    EXPECT_EQ(Current(), u"IV kw. 2006"_s);
    ExpectRange(D(2006, 10, 1), D(2006, 12, 31));
    // 0 means that the range does not lie within one month. The quarter still lies within one
    // year, so the year is given.
    EXPECT_EQ(bar->GetMonth(), 0);
    EXPECT_EQ(bar->GetYear(), 2006);

    // Brings the reference day back from the last quarter of 2006; without it the year captions
    // below would show 2006.
    bar->GoToday();
    bar->SelectYear();
    EXPECT_EQ(Current(), u"2007"_s);
    EXPECT_EQ(Previous(), u" « 2006"_s);
    EXPECT_EQ(Next(), u"2008 » "_s);

    bar->SelectDay();
    EXPECT_EQ(Current(), u"4 lutego 2007"_s);
    // The neighbours of a day show just the day number, while the middle caption has the whole
    // date.
    EXPECT_EQ(Previous(), u" « 3"_s);
    EXPECT_EQ(Next(), u"5 » "_s);
    ExpectRange(D(2007, 2, 4), D(2007, 2, 4));

    // A Sunday belongs to the week that began on the Monday before.
    bar->SelectWeek();
    // 4 February 2007 is a Sunday, so its week runs from Monday 29 January. 1 January 2007 was a
    // Monday and began week 1, which makes this week 5.
    ExpectRange(D(2007, 1, 29), D(2007, 2, 4));
    EXPECT_EQ(Current(), u"5. tydz. 2007"_s);
    EXPECT_EQ(Previous(), u" « 4."_s);
    EXPECT_EQ(Next(), u"6. » "_s);
    bar->GoNext();
    ExpectRange(D(2007, 2, 5), D(2007, 2, 11));

    // Choosing a kind by code fires no change.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(Label(u"lbPeriodInfo"_s)->Caption(), PeriodText(D(2007, 2, 5), D(2007, 2, 11)));
    EXPECT_EQ(Label(u"bCurrent"_s)->toolTip(),
              PeriodText(D(2007, 2, 5), D(2007, 2, 11)) + u"\r\n- kliknij aby ustawić dziesiejszą datę"_s);
    EXPECT_EQ(Label(u"bNext"_s)->toolTip(), Next());
}

TEST_F(PeriodBarTest, SelectingAKindThatIsNotOfferedFallsBackToTheOptionsKind)
{
    ScopedFixedClock clock(2007, 2, 4);
    Make();
    // Moves away from the year first, so that the fall back to it can be seen.
    bar->SelectMonth();
    ASSERT_EQ(bar->Kind(), pkMiesiac);
    // Nothing is chosen, so the captions choose by the options again (year by
    // default) and show that kind, not "everything".
    bar->SelectQuarter();
    EXPECT_EQ(bar->Kind(), pkRok);
    EXPECT_EQ(Current(), u"2007"_s);
    EXPECT_TRUE(Label(u"bNext"_s)->isEnabled());
    EXPECT_EQ(bar->GetRange(), (TOkres{D(2007, 1, 1), D(2007, 12, 31)}));
}

TEST_F(PeriodBarTest, EverythingHasNoDatesAndNoSteps)
{
    ScopedFixedClock clock(2007, 2, 4);
    Opcje().WybierajWszystko = true;
    Make([](TVqxBelkaFiltrujaca &b) { b.SetAllowWszystko(true); });
    EXPECT_EQ(bar->GetRange(), TOkres{});
    EXPECT_EQ(Current(), u"- wszystko -"_s);
    EXPECT_EQ(Previous(), QString());
    EXPECT_EQ(Next(), QString());
    for (const char16_t *name : {u"bPrevious", u"bCurrent", u"bNext"})
        EXPECT_FALSE(Label(QString::fromUtf16(name))->isEnabled());
    EXPECT_EQ(bar->GetMonth(), 0);
    EXPECT_EQ(bar->GetYear(), 0);
    EXPECT_FALSE(bar->IsDay());
    EXPECT_FALSE(bar->IsYear());
    // There are no dates to move, so the range stays empty, but the call is still reported as a
    // change.
    bar->GoNext();
    EXPECT_EQ(bar->GetRange(), TOkres{});

    Choose(u"rok"_s);
    EXPECT_TRUE(Label(u"bNext"_s)->isEnabled());
    // One change from GoNext, which had nothing to step, and one from choosing the year.
    EXPECT_EQ(changes, 2);
}

TEST_F(PeriodBarTest, OtherDatesComeFromThePeriodDialog)
{
    ScopedFixedClock clock(2007, 2, 4);
    Make([](TVqxBelkaFiltrujaca &b) { b.SetAllowInnaData(true); });

    // Cancelled at first: no dates, and the module still hears of it.
    seam.ExpectPeriod(false);
    Choose(u"- inna data..."_s);
    EXPECT_EQ(changes, 1);
    // The kind has switched to other dates although none were given, so the range is empty and
    // there is nothing to step from.
    EXPECT_EQ(bar->GetRange(), TOkres{});
    EXPECT_FALSE(Label(u"bNext"_s)->isEnabled());

    seam.ExpectPeriod(true, D(2007, 3, 1), D(2007, 3, 15));
    Choose(u"- inna data..."_s);
    ExpectRange(D(2007, 3, 1), D(2007, 3, 15));
    EXPECT_EQ(Current(), DateRangeShortText(D(2007, 3, 1), D(2007, 3, 15)));
    EXPECT_EQ(Previous(), QString());
    // Both dates lie in March, which gives month 3, yet half a month is not the whole month
    // IsMonth asks for.
    EXPECT_EQ(bar->GetMonth(), 3);
    EXPECT_FALSE(bar->IsMonth());

    // Cancelling, or an end before the start, keeps the dates chosen before.
    seam.ExpectPeriod(false).ExpectPeriod(true, D(2007, 3, 15), D(2007, 3, 1));
    Choose(u"- inna data..."_s);
    Choose(u"- inna data..."_s);
    ExpectRange(D(2007, 3, 1), D(2007, 3, 15));
    // Four choices gave four changes, also the two whose dates were not taken.
    EXPECT_EQ(changes, 4);
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(PeriodBarTest, ThePeriodDialogStartsFromTheCurrentPeriod)
{
    ScopedFixedClock clock(2007, 2, 4);
    Make([](TVqxBelkaFiltrujaca &b) { b.SetAllowInnaData(true); });
    bar->SelectMonth();

    TRealDialogSeam real;
    // The real seam takes the place of the scripted one, so that the question reaches the function
    // set below and the dates the bar proposes can be read.
    TDialogSeam *previous = InstallDialogSeam(&real);
    TOkres asked;
    DialogForms().Period = [&](double &start, double &end) {
        asked = {start, end};
        start = D(2007, 2, 10);
        end = D(2007, 2, 20);
        return true;
    };
    Choose(u"- inna data..."_s);
    // The function holds references to locals of this test and the registration is global, so it
    // must be gone before the test ends. The scripted seam is put back for the fixture.
    DialogForms().Period = nullptr;
    InstallDialogSeam(previous);

    // The bar proposes the range it shows, the whole of February, and takes the changed dates
    // afterwards.
    EXPECT_EQ(asked, (TOkres{D(2007, 2, 1), D(2007, 2, 28)}));
    ExpectRange(D(2007, 2, 10), D(2007, 2, 20));
}

TEST_F(PeriodBarTest, IsKindAlsoRecognisesOtherDatesThatFormOnePeriod)
{
    ScopedFixedClock clock(2007, 2, 4);
    Make([](TVqxBelkaFiltrujaca &b) { b.SetAllowInnaData(true); });
    // A kind is recognised when the dates cover exactly one such period. 6 to 12 March 2007 is
    // seven days long but runs from Tuesday to Monday, so it is no week. The month number is given
    // when both ends lie in one month, the year number when both lie in one year, and otherwise 0:
    // 15 December to 15 January gives 0 for both.
    const struct {
        TDateTime start, end;
        bool day, week, month, quarter, year;
        int monthNo, yearNo;
    } cases[] = {
        {D(2007, 3, 5), D(2007, 3, 5), true, false, false, false, false, 3, 2007},
        {D(2007, 3, 5), D(2007, 3, 11), false, true, false, false, false, 3, 2007},
        {D(2007, 3, 1), D(2007, 3, 31), false, false, true, false, false, 3, 2007},
        {D(2007, 1, 1), D(2007, 3, 31), false, false, false, true, false, 0, 2007},
        {D(2007, 1, 1), D(2007, 12, 31), false, false, false, false, true, 0, 2007},
        {D(2006, 12, 15), D(2007, 1, 15), false, false, false, false, false, 0, 0},
        {D(2007, 3, 6), D(2007, 3, 12), false, false, false, false, false, 3, 2007},
    };
    for (const auto &c : cases) {
        seam.ExpectPeriod(true, c.start, c.end);
        Choose(u"- inna data..."_s);
        // Names the failing row, since the expectations sit in a loop.
        const std::string at = Text(c.start) + ".." + Text(c.end);
        EXPECT_EQ(bar->IsDay(), c.day) << at;
        EXPECT_EQ(bar->IsWeek(), c.week) << at;
        EXPECT_EQ(bar->IsMonth(), c.month) << at;
        EXPECT_EQ(bar->IsQuarter(), c.quarter) << at;
        EXPECT_EQ(bar->IsYear(), c.year) << at;
        EXPECT_EQ(bar->GetMonth(), c.monthNo) << at;
        EXPECT_EQ(bar->GetYear(), c.yearNo) << at;
    }
    // The chosen kind counts by itself.
    bar->SelectMonth();
    EXPECT_TRUE(bar->IsMonth());
    EXPECT_FALSE(bar->IsDay());
}

TEST_F(PeriodBarTest, ChangeShowsTheWaitTextWhileTheModuleRefillsAndRestoresItAfterAFailure)
{
    ScopedFixedClock clock(2007, 2, 4);
    Make();
    auto *info = Label(u"lbPeriodInfo"_s);
    QString during;
    TVqxGlyphType glyphDuring = b_None;
    bool waitDuring = false;
    bool fail = false;
    // The wait state lasts only while the handler runs, so it has to be noted from inside; after
    // GoNext returns it is gone.
    bar->SetOnChange([&](TVqxBelkaFiltrujaca *) {
        during = info->Caption();
        glyphDuring = info->Glyph();
        waitDuring = IsWaitCursor();
        if (fail)
            throw Exception(u"Nie udało się odczytać listy"_s);
    });
    bar->GoNext();
    EXPECT_EQ(during, u"...przygotowuję dane..."_s);
    EXPECT_EQ(glyphDuring, b_Wait3);
    EXPECT_TRUE(waitDuring);
    EXPECT_FALSE(IsWaitCursor());
    // Once the handler is done, the label describes the new period again in place of the wait
    // text.
    EXPECT_EQ(info->Caption(), u"rok 2008"_s);
    EXPECT_EQ(info->Glyph(), b_Kalendarz);

    fail = true;
    // The exception passes through to the caller, but cursor, text and picture are restored on the
    // way. The step itself is not taken back, so the bar stands at 2009 although the refill
    // failed.
    EXPECT_THROW(bar->GoNext(), Exception);
    EXPECT_FALSE(IsWaitCursor());
    EXPECT_EQ(info->Caption(), u"rok 2009"_s);
    EXPECT_EQ(info->Glyph(), b_Kalendarz);
}

TEST_F(PeriodBarTest, ButtonsStepOnClicksAndADoubleClickStepsTwice)
{
    ScopedFixedClock clock(2007, 1, 31);
    // Makes the month the first kind; with the defaults the bar would step by years.
    Opcje().WybierajRok = false;
    Opcje().WybierajMiesiac = true;
    Make();
    host.show();
    ASSERT_EQ(bar->Kind(), pkMiesiac);
    auto *next = Label(u"bNext"_s);
    QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
    EXPECT_EQ(Current(), u"luty 2007"_s);
    // As the window system delivers it: press, release, press, release.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // Sent to the window and not to the label, so that Qt itself makes the double click out of the
    // presses; hence the point is mapped to host. Both presses must count: February goes past
    // March to April.
    QTest::mouseDClick(host.windowHandle(), Qt::LeftButton, {}, next->mapTo(&host, next->rect().center()));
    EXPECT_EQ(Current(), u"kwiecień 2007"_s);
    auto *previous = Label(u"bPrevious"_s);
    QTest::mouseClick(previous, Qt::LeftButton, {}, previous->rect().center());
    EXPECT_EQ(Current(), u"marzec 2007"_s);
    auto *current = Label(u"bCurrent"_s);
    QTest::mouseClick(current, Qt::LeftButton, {}, current->rect().center());
    EXPECT_EQ(Current(), u"styczeń 2007"_s);
    // One click, two steps from the double click, one step back and one return to today make five.
    EXPECT_EQ(changes, 5);
}

TEST_F(PeriodBarTest, TheInformationLabelShowsWithInfoZprawejOrOtherDates)
{
    ScopedFixedClock clock(2007, 2, 4);
    Make([](TVqxBelkaFiltrujaca &b) { b.SetInfoZprawej(false); });
    host.show();
    auto *info = Label(u"lbPeriodInfo"_s);
    // With neither switch on there is no reason to show the label; below, either of the two is
    // enough.
    EXPECT_FALSE(info->isVisible());
    bar->SetInfoZprawej(true);
    EXPECT_TRUE(info->isVisible());
    bar->SetInfoZprawej(false);
    // The label reacts to this switch at once, whereas the kind box was filled by Loaded and stays
    // as it is.
    bar->SetAllowInnaData(true);
    EXPECT_TRUE(info->isVisible());
    // Allowing a kind later does not add it to the list.
    EXPECT_EQ(Kinds()->findText(u"- inna data..."_s), -1);
}

// ---- The period dialog --------------------------------------------------------------

namespace {

// The scripted seam with the period question answered by the real dialog,
// shown as a scripted modal form the test drives by its control names.
class TPeriodFormSeam : public TScriptedDialogSeam {
public:
    TPeriodFormSeam() { RegisterPeriodDialogForm(); }
    // The registration is global, so it is taken out again for the tests that follow.
    ~TPeriodFormSeam() override { DialogForms().Period = nullptr; }
    // The period question alone goes to the real seam, which opens the registered dialog. Other
    // questions, such as the message in the refusal test, still get scripted answers.
    bool AskPeriod(double &start, double &end) override { return m_real.AskPeriod(start, end); }

private:
    TRealDialogSeam m_real;
};

struct PeriodDialogTest : ::testing::Test {
    TTempProgramFolder folder;
    ScopedFixedClock clock{2007, 3, 15};
    TPeriodFormSeam seam;

    static TvqxDateEdit *Edit(TVqxForm &form, const char16_t *name)
    {
        return FindControl<TvqxDateEdit>(form, QString::fromUtf16(name));
    }
    static QString Info(TVqxForm &form) { return FindControl<TvqxClickableLabel>(form, u"lb"_s)->Caption(); }
    // Reads whether the button can be pressed; pressing it may still be refused, as with empty
    // dates.
    static bool CanConfirm(TVqxForm &form) { return FindControl<QWidget>(form, u"bOK"_s)->isEnabled(); }
};

} // namespace

TEST_F(PeriodDialogTest, OpensOnTheWholeMonthOfTheStartAndCountsTheDays)
{
    seam.ExpectForm(u"TeVQXGetOkres"_s, [](TVqxForm &form) {
        EXPECT_EQ(Edit(form, u"eData1")->Date(), D(2007, 3, 15));
        // The end asked for below is 20 March, but the dialog replaces it with the last day of the
        // start's month. The start stays on the 15th.
        EXPECT_EQ(Edit(form, u"eData2")->Date(), D(2007, 3, 31));
        // Both ends count: 31 - 15 + 1 = 17.
        EXPECT_EQ(Info(form), u"długość okresu: 17 dni"_s);
        EXPECT_TRUE(CanConfirm(form));
        RetypeText(Edit(form, u"eData2"), u"15-03-2007"_s);
        EXPECT_EQ(Info(form), u"długość okresu: 1 dni"_s);
        RetypeText(Edit(form, u"eData2"), u"20-04-2007"_s);
        // 17 days from the 15th to the end of March and 20 days in April.
        EXPECT_EQ(Info(form), u"długość okresu: 37 dni"_s);
        PressButton(form, u"bOK"_s);
    });
    TDateTime start = D(2007, 3, 15), end = D(2007, 3, 20);
    EXPECT_TRUE(AskPeriod(start, end));
    EXPECT_EQ(start, D(2007, 3, 15));
    // The confirmed dates come back through the two variables that brought the proposal in.
    EXPECT_EQ(end, D(2007, 4, 20));
}

TEST_F(PeriodDialogTest, RefusesMissingDatesAndAnEndBeforeTheStart)
{
    seam.ExpectForm(u"TeVQXGetOkres"_s, [this](TVqxForm &form) {
        EXPECT_TRUE(Edit(form, u"eData1")->IsEmpty());
        EXPECT_TRUE(Edit(form, u"eData2")->IsEmpty());
        EXPECT_EQ(Info(form), u"Podaj obie daty!"_s);
        // OK can be pressed, but refuses the empty dates and keeps the dialog.
        seam.ExpectMessage(true, u"Podaj poprawne daty!"_s);
        PressButton(form, u"bOK"_s);
        // No result is set, so the dialog stays open and the typing below still reaches it.
        EXPECT_EQ(form.ModalResult(), mrNone);

        RetypeText(Edit(form, u"eData1"), u"10-03-2007"_s);
        // The end is one day before the start. Unlike empty dates this disables the button, while
        // the text is the same as for a missing date.
        RetypeText(Edit(form, u"eData2"), u"9-03-2007"_s);
        EXPECT_FALSE(CanConfirm(form));
        EXPECT_EQ(Info(form), u"Podaj obie daty!"_s);
        RetypeText(Edit(form, u"eData2"), u"31-13-2007"_s); // no date
        EXPECT_FALSE(CanConfirm(form));
        EXPECT_EQ(Info(form), u"Podaj obie daty!"_s);
        PressButton(form, u"CancelBtn"_s);
    });
    // 0 stands for no date, so both edits open empty, and the cancel leaves the zeros as they
    // were.
    TDateTime start = 0, end = 0;
    EXPECT_FALSE(AskPeriod(start, end));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);
}

TEST_F(PeriodDialogTest, TheFirstOfAMonthTypedAsTheStartFillsTheEndOfThatMonth)
{
    seam.ExpectForm(u"TeVQXGetOkres"_s, [](TVqxForm &form) {
        TvqxDateEdit *start = Edit(form, u"eData1");
        // Without the focus in the start edit the end stays.
        RetypeText(start, u"1-02-2007"_s);
        // The dialog fills the end only while the user is in the start edit, so a start set from
        // elsewhere does not overwrite it.
        EXPECT_EQ(Edit(form, u"eData2")->Date(), D(2007, 3, 31));

        form.activateWindow();
        // A widget has the focus only in an active window, so the test must wait for that before
        // it relies on hasFocus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        start->setFocus();
        ASSERT_TRUE(start->hasFocus());
        // The same date as before, so the focus alone makes the difference: the end now jumps to
        // 28 February.
        RetypeText(start, u"1-02-2007"_s);
        EXPECT_EQ(Edit(form, u"eData2")->Date(), D(2007, 2, 28));
        EXPECT_EQ(Info(form), u"długość okresu: 28 dni"_s);
        RetypeText(start, u"1-03-2007"_s);
        EXPECT_EQ(Edit(form, u"eData2")->Date(), D(2007, 3, 31));
        // Another day leaves the end as it is.
        RetypeText(start, u"5-03-2007"_s);
        // 31 March was filled in for 1 March, and the 5th is not the first of a month, so nothing
        // is filled again.
        EXPECT_EQ(Edit(form, u"eData2")->Date(), D(2007, 3, 31));
        PressButton(form, u"bOK"_s);
    });
    TDateTime start = D(2007, 3, 15), end = D(2007, 3, 31);
    EXPECT_TRUE(AskPeriod(start, end));
    EXPECT_EQ(start, D(2007, 3, 5));
    EXPECT_EQ(end, D(2007, 3, 31));
}

TEST_F(PeriodDialogTest, TheBarAsksThroughTheDialog)
{
    QWidget host;
    auto *bar = new TVqxBelkaFiltrujaca(&host);
    bar->SetAllowInnaData(true);
    bar->Loaded();
    int changes = 0;
    // Set after Loaded, so the count covers the user's choice alone.
    bar->SetOnChange([&](TVqxBelkaFiltrujaca *) { ++changes; });
    seam.ExpectForm(u"TeVQXGetOkres"_s, [](TVqxForm &form) {
        // The bar's year: the dialog opens on its first month.
        EXPECT_EQ(Edit(form, u"eData1")->Date(), D(2007, 1, 1));
        // The bar proposes 1 January to 31 December. The dialog keeps the start and cuts the end
        // to the last day of January, by the same rule as when it is opened directly.
        EXPECT_EQ(Edit(form, u"eData2")->Date(), D(2007, 1, 31));
        RetypeText(Edit(form, u"eData2"), u"15-02-2007"_s);
        PressButton(form, u"bOK"_s);
    });
    auto *kinds = FindControl<QComboBox>(host, u"cbKind"_s);
    kinds->setCurrentIndex(kinds->findText(u"- inna data..."_s));
    // Setting the index does not count as the user's choice, so the signal that opens the dialog
    // is sent by hand.
    Q_EMIT kinds->activated(kinds->currentIndex());
    EXPECT_EQ(bar->GetRange(), (TOkres{D(2007, 1, 1), D(2007, 2, 15)}));
    EXPECT_EQ(changes, 1);
}

} // namespace PeriodBarTestFile
