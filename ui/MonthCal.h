#pragma once
// The month calendar: a date picker showing one month with the trailing days
// of its neighbours, the "today" line under it and, on request, week numbers
// (ISO weeks, Monday first).
//
// Date is the selected date (today after creation). Setting it selects and
// shows that day; a date outside MinDate..MaxDate, or 0, is refused and Date
// stays as it was. MinDate and MaxDate bound what can be selected; 0 removes
// the bound, a bound that would cross the other one is refused, and a bound
// set past the selected date moves the selection, and Date, onto it. Date
// follows whatever the user selects, with the mouse or the keyboard.
//
// MultiSelect lets the user select a range: a click selects one day, a click
// with Shift extends from the last plain click, up to MaxSelCount days.
//
// Bold days: when OnSetDayState is set, the calendar asks it for the three
// months on screen — the month before the shown one, the shown one and the one
// after — each time with the month's first day, and shows bold the days whose
// bits are set (bit n-1 for day n). It asks again whenever the shown month
// changes, and in its Loaded step. Without the handler no day is bold.
//
// Events: OnSelChange (start, end) when the user changes the selection,
// OnSelect (start, end) when the user picks a date with the mouse (or clicks
// the "today" line); setting Date or the range by code fires neither. Handlers
// run inside the slot guard.
//
// FirstDayOfWeek counts from Monday (0) to Sunday (6). Colours are Windows
// colour values (ui/WinColors.h); by default the window colours, the active
// caption colour behind the title and the selected day with white text, a
// white month and grey text for the neighbouring months' days.
#include "core/Dates.h"
#include "ui/VqxForm.h"

#include <QPointer>
#include <QSet>
#include <QFrame>

#include <array>
#include <functional>

class QCalendarWidget;
class TMonthCalendar;
class TvqxClickableLabel;

// The six colours of the calendar; a change shows at once.
class TMonthCalendarColors {
public:
    // Colours of no calendar (to be assigned to one) unless given one.
    explicit TMonthCalendarColors(TMonthCalendar *calendar = nullptr);
    TMonthCalendarColors(const TMonthCalendarColors &) = delete;
    TMonthCalendarColors &operator=(const TMonthCalendarColors &) = delete;

    quint32 BackColor() const { return m_colors[0]; }          // around the month
    void SetBackColor(quint32 color) { SetColor(0, color); }
    quint32 TextColor() const { return m_colors[1]; }          // the days
    void SetTextColor(quint32 color) { SetColor(1, color); }
    quint32 TitleBackColor() const { return m_colors[2]; }     // the title bar, the selection
    void SetTitleBackColor(quint32 color) { SetColor(2, color); }
    quint32 TitleTextColor() const { return m_colors[3]; }
    void SetTitleTextColor(quint32 color) { SetColor(3, color); }
    quint32 MonthBackColor() const { return m_colors[4]; }     // behind the days
    void SetMonthBackColor(quint32 color) { SetColor(4, color); }
    quint32 TrailingTextColor() const { return m_colors[5]; }  // days of the neighbouring months
    void SetTrailingTextColor(quint32 color) { SetColor(5, color); }

    // Copies the six colours; a missing source raises EConvertError "Assign error".
    void Assign(const TMonthCalendarColors *source);

private:
    void SetColor(int index, quint32 color);

    TMonthCalendar *m_calendar;
    std::array<quint32, 6> m_colors;
};

class TMonthCalendar : public QFrame, public TLoadedControl {
    Q_OBJECT
public:
    explicit TMonthCalendar(QWidget *parent = nullptr);
    ~TMonthCalendar() override;

    TMonthCalendarColors &CalColors() { return m_calColors; }
    const TMonthCalendarColors &CalColors() const { return m_calColors; }
    void SetCalColors(const TMonthCalendarColors &colors) { m_calColors.Assign(&colors); }

    // Hide the "today" line, hide the frame around today, show week numbers.
    bool Notoday() const { return m_notoday; }
    void SetNotoday(bool on);
    bool NotodayCircle() const { return m_notodayCircle; }
    void SetNotodayCircle(bool on);
    bool WeekNumbers() const { return m_weekNumbers; }
    void SetWeekNumbers(bool on);
    // Range selection; switching it starts again from Date alone.
    bool MultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool on);

    TDateTime Date() const { return m_date; }
    void SetDate(TDateTime date);
    TDateTime MinDate() const { return m_minDate; }
    void SetMinDate(TDateTime date);
    TDateTime MaxDate() const { return m_maxDate; }
    void SetMaxDate(TDateTime date);
    // The longest range in days (7 unless set); changes only while MultiSelect is on.
    int MaxSelCount() const { return m_maxSelCount; }
    void SetMaxSelCount(int count);
    // 0 = Monday .. 6 = Sunday; other values are ignored.
    int FirstDayOfWeek() const;
    void SetFirstDayOfWeek(int day);

    // The selected range (one day unless MultiSelect).
    TDateTime SelStart() const { return m_selStart; }
    TDateTime SelEnd() const { return m_selEnd; }

    using TSelEvent = std::function<void(TMonthCalendar *sender, TDateTime start, TDateTime end)>;
    using TDayStateEvent = std::function<void(TMonthCalendar *sender, TDateTime monthStart, quint32 &state)>;
    void SetOnSelChange(TSelEvent handler) { m_onSelChange = std::move(handler); }
    void SetOnSelect(TSelEvent handler) { m_onSelect = std::move(handler); }
    void SetOnSetDayState(TDayStateEvent handler) { m_onSetDayState = std::move(handler); }

    // Asks the bold days of the three months on screen (see the header comment).
    void UpdateDayStates();
    // Whether the day is shown bold.
    bool IsBold(TDateTime date) const;

    // The end-of-construction step: MaxSelCount again, the bold days, a repaint.
    void Loaded() override;

    // The calendar grid inside (for drawing and for tests).
    QCalendarWidget *Calendar() const { return m_calendar; }

    // Sends the colours to the calendar (called by the colours' writers).
    void ApplyColors();

private:
    void UserSelected(QDate date, bool picked);
    void SetRange(TDateTime start, TDateTime end);
    void ApplyDateFormats();
    void ApplyTodayLine();
    void ShownMonthChanged();
    void ApplyDateToCalendar();

    friend class TMonthCalendarView;

    TMonthCalendarColors m_calColors;
    bool m_notoday = false;
    bool m_notodayCircle = false;
    bool m_weekNumbers = false;
    bool m_multiSelect = false;
    TDateTime m_date = 0;
    TDateTime m_minDate = 0;
    TDateTime m_maxDate = 0;
    int m_maxSelCount = 7;
    TDateTime m_selStart = 0;
    TDateTime m_selEnd = 0;
    TDateTime m_anchor = 0;
    QSet<QDate> m_bold;
    bool m_applying = false;

    TSelEvent m_onSelChange;
    TSelEvent m_onSelect;
    TDayStateEvent m_onSetDayState;

    QCalendarWidget *m_calendar;
    TvqxClickableLabel *m_today;
};
