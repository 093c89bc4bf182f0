/*
 * Tests the month calendar on a clock fixed at 15 March 2007: the date range, the bold days, the
 * today line, selection by mouse and keyboard, and the colours. The fixture records two events
 * apart, selChanges for a changed selection and selects for a day really chosen, which tells
 * clicks, keys and calls by code from each other. Tests that click cells size and show the host
 * first, because the cell positions come from the view's layout.
 */
#include "ScriptedDialogSeam.h"

#include "core/DateTimeFormat.h"
#include "core/Exceptions.h"
#include "support/FixedClock.h"
#include "support/TempFolder.h"
#include "ui/ClickableLabel.h"
#include "ui/MonthCal.h"
#include "ui/WinColors.h"

#include <QCalendarWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace MonthCalTestFile {

using namespace Qt::StringLiterals;

namespace {

TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }

std::string Text(TDateTime date) { return FormatDateShort(date).toStdString(); }

// A selected span with both ends included, as the two events report it; a single day has Start
// equal to End.
struct TSel {
    TDateTime Start, End;
    bool operator==(const TSel &) const = default;
};

// GoogleTest finds this function through the namespace of TSel and prints a failing span as two
// dates. Moved to another namespace it would no longer be found, and the raw bytes would be
// printed.
void PrintTo(const TSel &s, std::ostream *os) { *os << Text(s.Start) << ".." << Text(s.End); }

struct MonthCalTest : ::testing::Test {
    TTempProgramFolder folder;
    TScriptedDialogSeam seam;
    // Members are built in the order they are declared, so the clock has to stand before cal,
    // which takes today as its first date.
    ScopedFixedClock clock{2007, 3, 15};
    QWidget host;
    TMonthCalendar *cal = new TMonthCalendar(&host);
    std::vector<TSel> selChanges, selects;

    MonthCalTest()
    {
        cal->SetOnSelChange([this](TMonthCalendar *sender, TDateTime s, TDateTime e) {
            EXPECT_EQ(sender, cal);
            selChanges.push_back({s, e});
        });
        cal->SetOnSelect([this](TMonthCalendar *, TDateTime s, TDateTime e) { selects.push_back({s, e}); });
    }

    // Qt gives its inner view this object name, but it is no public interface: if it changes, this
    // returns null and ClickDay has no view to work on.
    QTableView *View() { return cal->Calendar()->findChild<QTableView *>(u"qt_calendar_calendarview"_s); }

    // Clicks the cell of a day of the shown month (a day number that occurs
    // once on the page).
    void ClickDay(int day, Qt::KeyboardModifiers modifiers = {})
    {
        QTableView *view = View();
        const QAbstractItemModel *model = view->model();
        // Row 0 holds the names of the days. The first match wins, so on the page of March 2007
        // day 27 would hit 27 February, which the first row shows too. Week numbers must be off
        // here, as they would fill column 0 and could pass for days.
        for (int row = 1; row < model->rowCount(); ++row)
            for (int col = 0; col < model->columnCount(); ++col) {
                const QModelIndex index = model->index(row, col);
                if (model->data(index).toInt() == day) {
                    // visualRect counts from the viewport, so the click has to go there and not to
                    // the view around it.
                    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(index).center());
                    return;
                }
            }
        ADD_FAILURE() << "day " << day << " not shown";
    }
};

} // namespace

TEST_F(MonthCalTest, StartsOnTodayAndGuardsTheDateAgainstItsRange)
{
    EXPECT_EQ(cal->Date(), D(2007, 3, 15));
    EXPECT_EQ(cal->Calendar()->selectedDate(), QDate(2007, 3, 15));

    cal->SetMinDate(D(2007, 3, 1));
    cal->SetMaxDate(D(2007, 3, 31));
    const struct {
        TDateTime set, expected;
    } cases[] = {
        {D(2007, 4, 10), D(2007, 3, 15)}, // after the range: refused
        {D(2007, 2, 28), D(2007, 3, 15)}, // before it
        {0, D(2007, 3, 15)},              // no date
        {D(2007, 3, 31) + 0.75, D(2007, 3, 31)},
        {D(2007, 3, 1), D(2007, 3, 1)},
    };
    // The date carries over from row to row: three refusals leave the 15th, then two dates are
    // taken. The 0.75 is 18:00 on the last allowed day; the time is dropped, so the day still lies
    // within the range.
    for (const auto &c : cases) {
        cal->SetDate(c.set);
        EXPECT_EQ(cal->Date(), c.expected) << Text(c.set);
        EXPECT_EQ(cal->Calendar()->selectedDate(), DateOf(c.expected)) << Text(c.set);
    }

    // A bound that would cross the other is refused; 0 removes a bound.
    cal->SetMinDate(D(2007, 4, 1));
    // 1 April lies after the upper bound of 31 March, so the old lower bound stays.
    EXPECT_EQ(cal->MinDate(), D(2007, 3, 1));
    cal->SetMinDate(0);
    // Accepted because the lower bound is gone; with it, this date would have been refused like 28
    // February above.
    cal->SetDate(D(2006, 5, 5));
    EXPECT_EQ(cal->Date(), D(2006, 5, 5));
    // A bound past the selected day moves the selection onto it.
    cal->SetMinDate(D(2007, 1, 1));
    EXPECT_EQ(cal->Date(), D(2007, 1, 1));
    EXPECT_EQ(cal->Calendar()->selectedDate(), QDate(2007, 1, 1));
    // Nothing of this was the user's doing.
    EXPECT_TRUE(selChanges.empty());
    EXPECT_TRUE(selects.empty());
}

TEST_F(MonthCalTest, AsksTheBoldDaysOfTheThreeMonthsOnScreenAgainForEveryShownMonth)
{
    std::vector<TDateTime> asked;
    // The handler gives the same mask for whatever month it is asked about, so the bold days tell
    // which months the calendar holds.
    cal->SetOnSetDayState([&](TMonthCalendar *, TDateTime monthStart, quint32 &state) {
        asked.push_back(monthStart);
        state = (1u << 0) | (1u << 14) | (1u << 30); // days 1, 15 and 31
    });
    cal->SetDate(D(2007, 2, 10));
    // Drops whatever SetDate asked for, so that the list shows the questions of Loaded alone.
    asked.clear();
    cal->Loaded();
    EXPECT_EQ(asked, (std::vector<TDateTime>{D(2007, 1, 1), D(2007, 2, 1), D(2007, 3, 1)}));
    for (TDateTime day : {D(2007, 1, 31), D(2007, 2, 1), D(2007, 2, 15), D(2007, 3, 1), D(2007, 3, 15)})
        EXPECT_TRUE(cal->IsBold(day)) << Text(day);
    // 31 December and 1 April would have their bits set, but their months were not asked for. 2
    // and 28 February were covered by a question, yet their bits are clear.
    for (TDateTime day : {D(2007, 2, 2), D(2007, 2, 28), D(2006, 12, 31), D(2007, 4, 1)})
        EXPECT_FALSE(cal->IsBold(day)) << Text(day);

    // A new month on screen, by code or by paging: asked again around it.
    asked.clear();
    cal->SetDate(D(2007, 4, 10));
    EXPECT_EQ(asked, (std::vector<TDateTime>{D(2007, 3, 1), D(2007, 4, 1), D(2007, 5, 1)}));
    // February left the screen when the window moved to March, April and May, and its marks went
    // with it.
    EXPECT_FALSE(cal->IsBold(D(2007, 2, 15)));
    EXPECT_TRUE(cal->IsBold(D(2007, 5, 31)));
    asked.clear();
    // Paging does not go through SetDate, yet the window must follow: April to June are asked, and
    // 31 March loses its mark.
    cal->Calendar()->showNextMonth();
    EXPECT_EQ(asked, (std::vector<TDateTime>{D(2007, 4, 1), D(2007, 5, 1), D(2007, 6, 1)}));
    EXPECT_FALSE(cal->IsBold(D(2007, 3, 31)));
    // A January starts with December of the year before.
    asked.clear();
    cal->SetDate(D(2008, 1, 20));
    EXPECT_EQ(asked, (std::vector<TDateTime>{D(2007, 12, 1), D(2008, 1, 1), D(2008, 2, 1)}));
    // Without the handler no day is bold.
    cal->SetOnSetDayState(nullptr);
    cal->Loaded();
    EXPECT_FALSE(cal->IsBold(D(2008, 1, 1)));
}

TEST_F(MonthCalTest, WeekNumbersFirstDayOfWeekAndTheTodayLine)
{
    QCalendarWidget *grid = cal->Calendar();
    EXPECT_EQ(grid->verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader);
    cal->SetWeekNumbers(true);
    EXPECT_EQ(grid->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
    // March 2007 starts on a Thursday: the first row begins with Monday 26
    // February, of week 9; 15 March lies in week 11.
    const QAbstractItemModel *model = View()->model();
    // With week numbers on, column 0 holds them and row 0 the headings. Row 1 is week 9, row 2
    // runs from 5 to 11 March, and row 3 from 12 to 18 March, which is week 11.
    EXPECT_EQ(model->data(model->index(1, 0)).toInt(), 9);
    EXPECT_EQ(model->data(model->index(3, 0)).toInt(), 11);
    cal->SetWeekNumbers(false);
    EXPECT_EQ(grid->verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader);

    EXPECT_EQ(cal->FirstDayOfWeek(), 0);
    // Days count from 0 for Monday to 6 for Sunday, one less than in Qt, where Sunday is 7.
    cal->SetFirstDayOfWeek(6);
    EXPECT_EQ(cal->FirstDayOfWeek(), 6);
    EXPECT_EQ(grid->firstDayOfWeek(), Qt::Sunday);
    // 7 and -1 lie outside 0 to 6 and are ignored, so 6 stays.
    cal->SetFirstDayOfWeek(7);
    cal->SetFirstDayOfWeek(-1);
    EXPECT_EQ(cal->FirstDayOfWeek(), 6);

    // A child of a window that is not shown is never visible, so without this the check of the
    // today line would fail.
    host.show();
    auto *today = FindControl<TvqxClickableLabel>(*cal, u"lbToday"_s);
    EXPECT_EQ(today->Caption(), u"Dzisiaj: 15-03-2007"_s);
    EXPECT_TRUE(today->isVisible());
    cal->SetNotoday(true);
    EXPECT_FALSE(today->isVisible());
}

TEST_F(MonthCalTest, UserSelectionMovesTheDateAndFiresTheEvents)
{
    host.resize(300, 300);
    host.show();
    ClickDay(20);
    EXPECT_EQ(cal->Date(), D(2007, 3, 20));
    EXPECT_EQ(selChanges, (std::vector<TSel>{{D(2007, 3, 20), D(2007, 3, 20)}}));
    EXPECT_EQ(selects, (std::vector<TSel>{{D(2007, 3, 20), D(2007, 3, 20)}}));

    // The keyboard changes the selection without choosing.
    View()->setFocus();
    // Right goes from the 20th to the 21st. That adds a second entry to selChanges, while selects
    // stays at one.
    QTest::keyClick(View(), Qt::Key_Right);
    EXPECT_EQ(cal->Date(), D(2007, 3, 21));
    EXPECT_EQ(selChanges.size(), 2u);
    EXPECT_EQ(selects.size(), 1u);

    // The today line chooses today.
    auto *today = FindControl<TvqxClickableLabel>(*cal, u"lbToday"_s);
    QTest::mouseClick(today, Qt::LeftButton, {}, today->rect().center());
    EXPECT_EQ(cal->Date(), D(2007, 3, 15));
    EXPECT_EQ(selects.back(), (TSel{D(2007, 3, 15), D(2007, 3, 15)}));
}

TEST_F(MonthCalTest, MultiSelectExtendsWithShiftUpToMaxSelCount)
{
    cal->SetMaxSelCount(3);
    // 7 is the limit the calendar starts with.
    EXPECT_EQ(cal->MaxSelCount(), 7); // not stored while MultiSelect is off
    cal->SetMultiSelect(true);
    cal->SetMaxSelCount(5);
    EXPECT_EQ(cal->MaxSelCount(), 5);

    host.resize(300, 300);
    host.show();
    ClickDay(12);
    // The plain click on the 12th is the anchor. Shift extends from it to the 14th, which is three
    // days and within the limit of five.
    ClickDay(14, Qt::ShiftModifier);
    EXPECT_EQ(selects.back(), (TSel{D(2007, 3, 12), D(2007, 3, 14)}));
    EXPECT_EQ(cal->Date(), D(2007, 3, 12));
    // 12 to 23 March would be twelve days, so the end becomes 12 + 4 = 16.
    ClickDay(23, Qt::ShiftModifier); // longer than five days: cut at the fifth
    EXPECT_EQ(selChanges.back(), (TSel{D(2007, 3, 12), D(2007, 3, 16)}));
    // The anchor is still the 12th, although a longer span was selected since. The ends are put in
    // order, so the start is the 9th; four days need no cut.
    ClickDay(9, Qt::ShiftModifier); // backwards from the last plain click
    EXPECT_EQ(selects.back(), (TSel{D(2007, 3, 9), D(2007, 3, 12)}));
    EXPECT_EQ(cal->SelStart(), D(2007, 3, 9));
    EXPECT_EQ(cal->SelEnd(), D(2007, 3, 12));

    // Switching the mode starts again from Date alone.
    cal->SetMultiSelect(false);
    EXPECT_EQ(cal->SelStart(), cal->Date());
    EXPECT_EQ(cal->SelEnd(), cal->Date());
}

TEST_F(MonthCalTest, ColoursAreSentAtOnceAndAssignedOnlyFromColours)
{
    // Changed through the reference, with no SetCalColors after it: the grid must take the colour
    // over by itself.
    cal->CalColors().SetTitleBackColor(0x2E7C73);
    EXPECT_EQ(cal->Calendar()->palette().color(QPalette::Highlight), ColorFromWin(0x2E7C73));
    TMonthCalendarColors other;
    other.SetMonthBackColor(clCream);
    other.SetTrailingTextColor(clGray);
    // Takes over the whole set, also the colours not touched in other. That is why the title
    // colour set above goes back to its default.
    cal->SetCalColors(other);
    EXPECT_EQ(cal->CalColors().MonthBackColor(), clCream);
    EXPECT_EQ(cal->CalColors().TitleBackColor(), clActiveCaption);
    EXPECT_EQ(cal->Calendar()->palette().color(QPalette::Base), ColorFromWin(clCream));
    EXPECT_EQ(cal->Calendar()->palette().color(QPalette::Disabled, QPalette::Text), ColorFromWin(clGray));
    try {
        // No source at all is reported as a failed assignment and not passed over in silence.
        cal->CalColors().Assign(nullptr);
        ADD_FAILURE() << "no error";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), u"Assign error"_s);
    }
}

} // namespace MonthCalTestFile
