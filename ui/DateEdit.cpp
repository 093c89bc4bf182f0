/*
 * Keeps a date as the text of a line edit, with a popup calendar as a second way to fill it in.
 * The text is the one store of the value: Date parses it anew at each call and SetDate replaces
 * it, so typing, the calendar and the rewrite on leaving the edit all meet there. A result of 0
 * from Date means an empty or an unreadable text; CheckedDate tells the two apart.
 */
#include "ui/DateEdit.h"

#include "core/DateParse.h"
#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/Format.h"
#include "ui/Cp1250Input.h"
#include "ui/GlyphStore.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLocale>

namespace {

QString dateText(TDateTime date) { return date == 0 ? QString() : FormatDateTime(u"dd/mm/yyyy", date); }

} // namespace

TvqxDateEdit::TvqxDateEdit(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new TCp1250Validator(this));
    QAction *drop = addAction(QIcon(GlyphBitmaps(b_Kalendarz)), QLineEdit::TrailingPosition);
    drop->setObjectName(QStringLiteral("actKalendarz"));
    drop->setToolTip(QStringLiteral("Kalendarz"));
    connect(drop, &QAction::triggered, this, &TvqxDateEdit::DropDown);
}

TDateTime TvqxDateEdit::Date() const
{
    const QString text = this->text().trimmed();
    return text.isEmpty() ? 0 : DateOnly(ParseDateFlexible(text));
}

TDateTime TvqxDateEdit::CheckedDate() const
{
    const QString text = this->text().trimmed();
    if (text.isEmpty())
        return 0;
    const TDateTime date = Date();
    if (date == 0)
        RaiseError(Format(u"%s nie jest poprawną datą!", {text}));
    return date;
}

void TvqxDateEdit::SetDate(TDateTime date) { setText(dateText(DateOnly(date))); }

void TvqxDateEdit::DropDown()
{
    // The pointer stays set until the calendar is destroyed, so a second press of the button does
    // not open another one.
    if (m_calendar)
        return;
    auto *calendar = new QCalendarWidget(this);
    calendar->setObjectName(QStringLiteral("calKalendarz"));
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setGridVisible(true);
    const TDateTime shown = Date();
    calendar->setSelectedDate(DateOf(shown != 0 ? shown : Today()));
    m_calendar = calendar;
    connect(calendar, &QObject::destroyed, this, [this] { m_calendar = nullptr; });
    // Qt sends activated on a double click or Enter, not on a single click. DateChosen goes out
    // last, so its receivers already read the new date.
    connect(calendar, &QCalendarWidget::activated, this, [this, calendar](QDate date) {
        SetDate(DateValue(date));
        calendar->close();
        setFocus();
        Q_EMIT DateChosen();
    });
    calendar->adjustSize();
    calendar->move(mapToGlobal(QPoint(0, height())));
    calendar->show();
    calendar->setFocus();
}

void TvqxDateEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // An unreadable text stays as typed, so that CheckedDate can still name it.
    const TDateTime date = Date();
    if (date != 0)
        SetDate(date);
}
