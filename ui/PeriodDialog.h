#pragma once
// The period dialog: asks for a start and an end date and shows the length of
// the period in days.
//
// It opens on the given start and on the last day of the start's month (the
// whole month of the start), or on the given dates when the start is 0. While
// the start edit has the focus, entering the first day of a month there puts
// the last day of that month into the end edit. The information line shows
// "długość okresu: N dni" when both dates are set and the end is not before
// the start, else "Podaj obie daty!"; OK can be pressed exactly when the end is
// not before the start (and never while a text is no date). OK with a date
// missing shows "Podaj poprawne daty!" and the dialog stays open.
//
// Controls: "Label1", "Label2", the date edits "eData1" (start) and "eData2"
// (end), the information line "lb", the buttons "bOK" and "CancelBtn" on the
// panel "pButtons".
#include "core/Dates.h"
#include "ui/VqxForm.h"

class QLabel;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxDateEdit;

class TeVQXGetOkres : public TVqxForm {
    Q_OBJECT
public:
    TeVQXGetOkres(TDateTime start, TDateTime end, QWidget *parent = nullptr);

    // The dates taken by OK (0 until then).
    TDateTime Start() const { return m_start; }
    TDateTime End() const { return m_end; }

protected:
    // Puts the given dates into the edits and checks them once.
    virtual void FormShow();
    // The check after a change of a date (sender: the edit that changed;
    // nullptr from FormShow).
    virtual void eData1Click(QObject *sender);
    // Takes the dates, or refuses a missing one.
    virtual void bOKClick();

    void showEvent(QShowEvent *event) override;

private:
    TDateTime m_givenStart;
    TDateTime m_givenEnd;
    TDateTime m_start = 0;
    TDateTime m_end = 0;

    QLabel *m_label1;
    QLabel *m_label2;
    TvqxDateEdit *m_eData1;
    TvqxDateEdit *m_eData2;
    TvqxClickableLabel *m_lb;
    TvqxColorButton *m_bOK;
    TvqxColorButton *m_cancel;
};

// The period question, through the dialog seam, starting from the given
// dates: true with the chosen dates on OK; false with start and end 0 when
// cancelled.
bool AskPeriod(TDateTime &start, TDateTime &end);

// Builds the dialog on the given dates and runs it modally (the real seam's
// period routine): true with the dates on OK, false with 0 and 0 otherwise.
bool RunPeriodDialog(TDateTime &start, TDateTime &end);

// Registers the dialog with the real dialog seam (at start-up).
void RegisterPeriodDialogForm();
