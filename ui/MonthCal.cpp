/*
 * Wraps a QCalendarWidget and keeps its own date, range, bounds and bold days beside it. User
 * actions arrive through the grid's signals or the today line and meet in UserSelected, which
 * updates the range and then fires the events. Changes by code go the other way: the setters store
 * the value and push it into the grid with m_applying set, so that the selection signals this
 * causes are not taken for the user's. Looks are rebuilt from the stored state: ApplyColors sets
 * the palettes, and ApplyDateFormats lays the bold days and then the range over them.
 */
#include "ui/MonthCal.h"

#include "core/DateTimeFormat.h"
#include "core/Exceptions.h"
#include "ui/ClickableLabel.h"
#include "ui/SlotGuard.h"
#include "ui/WinColors.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QPainter>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

// The grid of days, with the frame around today drawn over the cell.
class TMonthCalendarView : public QCalendarWidget {
public:
    explicit TMonthCalendarView(TMonthCalendar *owner) : QCalendarWidget(owner), m_owner(owner) {}

    // updateCells is protected in QCalendarWidget; this lets the owner ask for a repaint of the
    // cells.
    void RefreshCells() { updateCells(); }

protected:
    void paintCell(QPainter *painter, const QRect &rect, QDate date) const override
    {
        QCalendarWidget::paintCell(painter, rect, date);
        if (m_owner->m_notodayCircle || date != DateOf(Today()))
            return;
        // The calendar paints its cells with the same painter, so the pen, brush and hint must not
        // leak into the next one.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(ColorFromWin(clRed), 1.5));
        painter->setBrush(Qt::NoBrush);
        // The 1.5 wide pen reaches 0.75 to each side of its line, so an inset of 1.5 keeps the
        // frame inside the cell.
        painter->drawRoundedRect(QRectF(rect).adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
        painter->restore();
    }

private:
    TMonthCalendar *m_owner;
};

namespace {

// A colour value as a colour; black where it names none (clNone).
QColor qc(quint32 color)
{
    const QColor c = ColorFromWin(color);
    return c.isValid() ? c : QColor(Qt::black);
}

} // namespace

// ---- Colours ----------------------------------------------------------------------

TMonthCalendarColors::TMonthCalendarColors(TMonthCalendar *calendar)
    : m_calendar(calendar),
      // The neighbouring months' days in grey text: the inactive caption text
      // colour is white in the usual desktop palettes and would hide them.
      m_colors{clWindow, clWindowText, clActiveCaption, clWhite, clWhite, clGrayText}
{
}

// The index is not checked: callers pass 0 to 5, in the order of the constructor's list. Colours
// without a calendar are only stored.
void TMonthCalendarColors::SetColor(int index, quint32 color)
{
    m_colors[index] = color;
    if (m_calendar)
        m_calendar->ApplyColors();
}

void TMonthCalendarColors::Assign(const TMonthCalendarColors *source)
{
    if (!source)
        throw EConvertError(QStringLiteral("Assign error"));
    // Only the values are copied; m_calendar stays, so each object keeps serving its own calendar.
    m_colors = source->m_colors;
    if (m_calendar)
        m_calendar->ApplyColors();
}

// ---- The calendar -------------------------------------------------------------------

TMonthCalendar::TMonthCalendar(QWidget *parent)
    : QFrame(parent), m_calColors(this), m_calendar(nullptr), m_today(nullptr)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAutoFillBackground(true);

    auto *view = new TMonthCalendarView(this);
    m_calendar = view;
    m_calendar->setObjectName(QStringLiteral("cal"));
    m_calendar->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    m_calendar->setGridVisible(false);

    m_today = new TvqxClickableLabel(this);
    m_today->setObjectName(QStringLiteral("lbToday"));
    m_today->SetAutoSize(false);
    m_today->SetAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_today->SetParentColor(false);
    QFont bold = m_today->font();
    bold.setBold(true);
    m_today->setFont(bold);
    m_today->setMinimumHeight(m_today->fontMetrics().height() + 6);
    m_today->SetOnClick([this] {
        const QDate today = DateOf(Today());
        // Without this check UserSelected would record a day outside the bounds as Date.
        if ((m_minDate != 0 && Today() < m_minDate) || (m_maxDate != 0 && Today() > m_maxDate))
            return;
        // The flag mutes the grid's own signal, so the click is reported once, by the call below.
        // That call reads the keyboard, so Shift with a click here extends a range too.
        m_applying = true;
        m_calendar->setSelectedDate(today);
        m_applying = false;
        UserSelected(today, true);
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_calendar);
    layout->addWidget(m_today);

    m_date = Today();
    m_selStart = m_selEnd = m_anchor = m_date;
    ApplyDateToCalendar();

    ConnectGuarded(m_calendar, &QCalendarWidget::selectionChanged, this, [this] {
        if (!m_applying)
            UserSelected(m_calendar->selectedDate(), false);
    });
    ConnectGuarded(m_calendar, &QCalendarWidget::clicked, this, [this](QDate date) {
        if (!m_applying)
            UserSelected(date, true);
    });
    // Not held back by m_applying: a date set by code may turn the month as well, and the bold
    // days must then be asked again.
    ConnectGuarded(m_calendar, &QCalendarWidget::currentPageChanged, this, [this] { ShownMonthChanged(); });

    ApplyColors();
    ApplyTodayLine();
    setFocusPolicy(Qt::StrongFocus);
    // Focus given to the frame goes on to the grid, which handles the keys.
    setFocusProxy(m_calendar);
    resize(sizeHint());
}

TMonthCalendar::~TMonthCalendar() = default;

void TMonthCalendar::ApplyColors()
{
    if (!m_calendar)
        return;
    const QColor back = qc(m_calColors.BackColor());
    const QColor text = qc(m_calColors.TextColor());
    const QColor titleBack = qc(m_calColors.TitleBackColor());
    const QColor titleText = qc(m_calColors.TitleTextColor());
    const QColor monthBack = qc(m_calColors.MonthBackColor());
    const QColor trailing = qc(m_calColors.TrailingTextColor());

    QPalette outer = palette();
    outer.setColor(QPalette::Window, back);
    setPalette(outer);

    // Taken after the frame's palette is set, because a child widget inherits from it; the roles
    // set here then override what was inherited.
    QPalette pal = m_calendar->palette();
    pal.setColor(QPalette::Window, back);            // around the days, and days out of range
    pal.setColor(QPalette::Base, monthBack);
    pal.setColor(QPalette::AlternateBase, monthBack); // the row of day names
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::Disabled, QPalette::Text, trailing); // the neighbouring months' days
    pal.setColor(QPalette::Highlight, titleBack);     // the title bar and the selected day
    pal.setColor(QPalette::HighlightedText, titleText);
    m_calendar->setPalette(pal);

    // Qt draws Saturday and Sunday in red unless told otherwise, so all seven days get the text
    // colour.
    QTextCharFormat day;
    day.setForeground(text);
    for (int d = Qt::Monday; d <= Qt::Sunday; ++d)
        m_calendar->setWeekdayTextFormat(Qt::DayOfWeek(d), day);
    QTextCharFormat header;
    header.setForeground(titleBack);
    m_calendar->setHeaderTextFormat(header);

    if (m_today) {
        m_today->SetColor(m_calColors.MonthBackColor());
        m_today->SetFontColor(m_calColors.TextColor());
    }
    // A selected range carries the title colours in its day formats, which the palette does not
    // reach, so they are laid again.
    ApplyDateFormats();
}

void TMonthCalendar::ApplyTodayLine()
{
    m_today->SetCaption(u"Dzisiaj: "_s + FormatDateShort(Today()));
    m_today->setVisible(!m_notoday);
}

// ---- Styles -----------------------------------------------------------------------------

void TMonthCalendar::SetNotoday(bool on)
{
    if (on == m_notoday)
        return;
    m_notoday = on;
    ApplyTodayLine();
}

void TMonthCalendar::SetNotodayCircle(bool on)
{
    if (on == m_notodayCircle)
        return;
    m_notodayCircle = on;
    // The cast holds because the constructor always creates the grid as a TMonthCalendarView.
    static_cast<TMonthCalendarView *>(m_calendar)->RefreshCells();
}

void TMonthCalendar::SetWeekNumbers(bool on)
{
    if (on == m_weekNumbers)
        return;
    m_weekNumbers = on;
    m_calendar->setVerticalHeaderFormat(on ? QCalendarWidget::ISOWeekNumbers : QCalendarWidget::NoVerticalHeader);
}

void TMonthCalendar::SetMultiSelect(bool on)
{
    if (on == m_multiSelect)
        return;
    m_multiSelect = on;
    m_selStart = m_selEnd = m_anchor = m_date;
    ApplyDateFormats();
    UpdateDayStates();
}

// ---- Date and range -------------------------------------------------------------------------

void TMonthCalendar::ApplyDateToCalendar()
{
    // setSelectedDate emits selectionChanged before it returns; the flag makes the handler ignore
    // it, so no event fires for a date set by code.
    m_applying = true;
    m_calendar->setSelectedDate(DateOf(m_date));
    m_applying = false;
}

void TMonthCalendar::SetDate(TDateTime date)
{
    // The time of day is dropped first, so a date with a time on the last allowed day still passes
    // the upper bound.
    const TDateTime day = DateOnly(date);
    if (!DateOf(day).isValid())
        return;
    if ((m_minDate != 0 && day < m_minDate) || (m_maxDate != 0 && day > m_maxDate))
        return;
    m_date = day;
    // The anchor moves too, so the next click with Shift extends from the date set here.
    m_selStart = m_selEnd = m_anchor = day;
    ApplyDateToCalendar();
    ApplyDateFormats();
}

void TMonthCalendar::SetMinDate(TDateTime date)
{
    const TDateTime day = DateOnly(date);
    // A crossing bound is refused before it reaches the grid, because QCalendarWidget would shift
    // its other bound to fit and m_maxDate would no longer match. 0 skips these tests, as it only
    // lifts the bound.
    if (day != 0 && (!DateOf(day).isValid() || (m_maxDate != 0 && day > m_maxDate)))
        return;
    m_minDate = day;
    m_applying = true;
    // The calendar's own lowest date stands for "no bound".
    m_calendar->setMinimumDate(day != 0 ? DateOf(day) : QDate(1, 1, 1));
    m_applying = false;
    // A selection outside the new bound was moved onto it.
    const TDateTime shown = DateValue(m_calendar->selectedDate());
    if (shown != m_date) {
        m_date = shown;
        m_selStart = m_selEnd = m_anchor = shown;
        ApplyDateFormats();
    }
}

void TMonthCalendar::SetMaxDate(TDateTime date)
{
    const TDateTime day = DateOnly(date);
    if (day != 0 && (!DateOf(day).isValid() || (m_minDate != 0 && day < m_minDate)))
        return;
    m_maxDate = day;
    m_applying = true;
    m_calendar->setMaximumDate(day != 0 ? DateOf(day) : QDate(9999, 12, 31));
    m_applying = false;
    // The grid moves its selection onto a bound that excludes it, and that day is taken over here:
    // with Date on 20 May and a new maximum of 15 May, Date becomes 15 May and a range shrinks to
    // that one day.
    const TDateTime shown = DateValue(m_calendar->selectedDate());
    if (shown != m_date) {
        m_date = shown;
        m_selStart = m_selEnd = m_anchor = shown;
        ApplyDateFormats();
    }
}

void TMonthCalendar::SetMaxSelCount(int count)
{
    if (count == m_maxSelCount || !m_multiSelect || count < 1)
        return;
    // A range already selected keeps its length; the limit is read at the next extension with
    // Shift.
    m_maxSelCount = count;
}

// Qt counts Monday as 1 and Sunday as 7, so subtracting Qt::Monday gives 0 to 6; the setter adds
// it back.
int TMonthCalendar::FirstDayOfWeek() const { return int(m_calendar->firstDayOfWeek()) - Qt::Monday; }

void TMonthCalendar::SetFirstDayOfWeek(int day)
{
    if (day < 0 || day > 6)
        return;
    m_calendar->setFirstDayOfWeek(Qt::DayOfWeek(day + Qt::Monday));
}

// ---- The user's selection ---------------------------------------------------------------------

void TMonthCalendar::UserSelected(QDate date, bool picked)
{
    const TDateTime day = DateValue(date);
    if (day == 0)
        return;
    // One mouse click can arrive twice, from selectionChanged with picked false and from clicked
    // with picked true. The second finds the same range, so OnSelChange is not repeated and only
    // OnSelect follows.
    TDateTime start = day;
    TDateTime end = day;
    const bool extend = m_multiSelect && m_anchor != 0
                        && (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
    if (extend) {
        start = std::min(m_anchor, day);
        end = std::max(m_anchor, day);
        const int longest = std::max(1, m_maxSelCount);
        // Both ends count, hence the + 1. A range that is too long is cut at the far end and keeps
        // the anchor: with the anchor on the 10th and a limit of 7, a click on the 20th gives 10
        // to 16, a click on the 1st gives 4 to 10.
        if (end - start + 1 > longest) {
            if (day >= m_anchor) {
                start = m_anchor;
                end = m_anchor + longest - 1;
            } else {
                start = m_anchor - (longest - 1);
                end = m_anchor;
            }
        }
    } else {
        // Only a selection without extension moves the anchor, so repeated clicks with Shift all
        // measure from the same day.
        m_anchor = day;
    }
    const bool changed = start != m_selStart || end != m_selEnd;
    // Stored before the handlers run, so they read the new Date, SelStart and SelEnd. Date is the
    // earlier end, even when the range was extended backwards.
    m_selStart = start;
    m_selEnd = end;
    m_date = start;
    if (changed) {
        if (m_multiSelect)
            ApplyDateFormats();
        if (m_onSelChange)
            m_onSelChange(this, start, end);
    }
    if (picked && m_onSelect)
        m_onSelect(this, start, end);
}

// ---- Bold days ---------------------------------------------------------------------------------

void TMonthCalendar::ShownMonthChanged() { UpdateDayStates(); }

void TMonthCalendar::UpdateDayStates()
{
    QSet<QDate> bold;
    if (m_onSetDayState) {
        const TDateTime shown = EncodeDate(m_calendar->yearShown(), m_calendar->monthShown(), 1);
        for (int i = -1; i <= 1; ++i) {
            const TDateTime monthStart = AddMonths(i, shown);
            // Cleared for each month, so a handler that leaves it alone marks no day and bits of
            // one month do not carry into the next.
            quint32 state = 0;
            m_onSetDayState(this, monthStart, state);
            int year, month, day;
            // The year is decoded again because the neighbours may lie in another one: with
            // January shown, the first month asked is December of the year before.
            DecodeDate(monthStart, year, month, day);
            // Bit 0 is day 1, so a state of 5 (bits 0 and 2) marks days 1 and 3. Bits past the
            // month's end must be skipped: they would give a null date, and setDateTextFormat
            // clears all formats for that.
            const int days = DaysInMonthOf(month, year);
            for (int d = 1; d <= days; ++d)
                if (state & (quint32(1) << (d - 1)))
                    bold.insert(QDate(year, month, d));
        }
    }
    // The whole set is replaced, so days outside the three months just asked lose their bold.
    m_bold = bold;
    ApplyDateFormats();
}

bool TMonthCalendar::IsBold(TDateTime date) const
{
    // Reads the format in the grid, so the answer covers just the months asked last.
    return m_calendar->dateTextFormat(DateOf(DateOnly(date))).fontWeight() >= QFont::Bold;
}

void TMonthCalendar::ApplyDateFormats()
{
    if (!m_calendar)
        return;
    m_calendar->setDateTextFormat(QDate(), QTextCharFormat()); // clears every day's format
    for (const QDate &date : std::as_const(m_bold)) {
        QTextCharFormat format;
        format.setFontWeight(QFont::Bold);
        m_calendar->setDateTextFormat(date, format);
    }
    // A single day needs no format, as the grid highlights its selected day itself.
    if (m_multiSelect && m_selEnd > m_selStart) {
        const QColor back = qc(m_calColors.TitleBackColor());
        const QColor text = qc(m_calColors.TitleTextColor());
        for (TDateTime d = m_selStart; d <= m_selEnd; d += 1) {
            const QDate date = DateOf(d);
            // Starts from the format the day already has, so a bold day stays bold inside the
            // range.
            QTextCharFormat format = m_calendar->dateTextFormat(date);
            format.setBackground(back);
            format.setForeground(text);
            m_calendar->setDateTextFormat(date, format);
        }
    }
}

void TMonthCalendar::Loaded()
{
    // Setting the handler asks for nothing by itself; this step fetches the bold days for a
    // handler set before it.
    UpdateDayStates();
    update();
}
