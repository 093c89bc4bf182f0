#pragma once
// The date edit of the forms: a date typed as text or chosen from the
// calendar that drops down from its button. The edit may stay empty: an empty
// edit is no date (0).
//
// The text is read as the program reads typed dates (ParseDateFlexible: the
// short date format, "yyyy-mm-dd", "yyyymmdd" …); a date is written back as
// "dd-mm-yyyy" with the program's date separator. Leaving the edit writes a
// readable date again in that form.
#include "core/Dates.h"
#include "ui/DockLayout.h"

#include <QLineEdit>

class QCalendarWidget;

class TvqxDateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TvqxDateEdit(QWidget *parent = nullptr);

    TAlign Align() const { return AlignOf(this); }
    void SetAlign(TAlign align) { ::SetAlign(this, align); }

    // The date shown (time of day dropped); 0 for an empty edit and for a
    // text that is no date (CheckedDate reports that).
    TDateTime Date() const;
    // The date; a text that is neither empty nor a date stops the operation
    // with an error naming it (RaiseError).
    TDateTime CheckedDate() const;
    // Shows the date; 0 empties the edit.
    void SetDate(TDateTime date);
    bool IsEmpty() const { return text().trimmed().isEmpty(); }

    // Opens the calendar under the edit (at the date shown, else today).
    void DropDown();
    // The calendar while it is open, else nullptr.
    QCalendarWidget *Calendar() const { return m_calendar; }

Q_SIGNALS:
    // A date was chosen in the calendar.
    void DateChosen();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    QCalendarWidget *m_calendar = nullptr;
};
