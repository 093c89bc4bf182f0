/*
 * Runs a modal form that reads two dates, checks them after each change and hands them over on OK.
 * AskPeriod is the entry for callers and goes through the dialog seam; RunPeriodDialog builds and
 * runs the form itself and is what gets registered in DialogForms(). Inside the form, showing it
 * fills the edits, and eData1Click then keeps the information line and the OK button in step with
 * them.
 */
#include "ui/PeriodDialog.h"

#include "core/ErrorRoutines.h"
#include "core/Format.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/DateEdit.h"
#include "ui/DialogSeam.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

#include <QSignalBlocker>

#include <cmath>
#include <memory>

TeVQXGetOkres::TeVQXGetOkres(TDateTime start, TDateTime end, QWidget *parent)
    : TVqxForm(parent), m_givenStart(start), m_givenEnd(end)
{
    SetAsksBeforeDiscard(false); // a question or a pick: nothing typed here is kept
    setWindowTitle(QStringLiteral("Wybierz okres"));

    m_label1 = new QLabel(QStringLiteral("Od dnia:"), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_eData1 = new TvqxDateEdit(this);
    m_eData1->setObjectName(QStringLiteral("eData1"));
    m_label1->setBuddy(m_eData1);
    m_label2 = new QLabel(QStringLiteral("Do dnia:"), this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_eData2 = new TvqxDateEdit(this);
    m_eData2->setObjectName(QStringLiteral("eData2"));
    m_label2->setBuddy(m_eData2);

    m_lb = new TvqxClickableLabel(this);
    m_lb->setObjectName(QStringLiteral("lb"));
    m_lb->SetAutoSize(false);
    m_lb->SetGlyph(b_Kalendarz);
    m_lb->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_lb->setMinimumHeight(m_lb->fontMetrics().height() + 8);

    auto *buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("pButtons"));
    m_bOK = new TvqxColorButton(bkOK, buttons);
    m_bOK->setObjectName(QStringLiteral("bOK"));
    m_cancel = new TvqxColorButton(bkCancel, buttons);
    m_cancel->setObjectName(QStringLiteral("CancelBtn"));
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addStretch();
    buttonRow->addWidget(m_bOK);
    buttonRow->addWidget(m_cancel);

    auto *dates = new QGridLayout;
    dates->addWidget(m_label1, 0, 0);
    dates->addWidget(m_eData1, 0, 1);
    dates->addWidget(m_label2, 1, 0);
    dates->addWidget(m_eData2, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addWidget(m_lb);
    layout->addWidget(buttons);

    for (TvqxDateEdit *edit : {m_eData1, m_eData2}) {
        // Each edit passes itself as the sender, so the check can tell a change of the start from
        // one of the end.
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { eData1Click(edit); });
        connect(edit, &TvqxDateEdit::DateChosen, this, [this, edit] { eData1Click(edit); });
    }
    m_bOK->SetOnClick([this] { bOKClick(); });
}

void TeVQXGetOkres::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring a minimised window;
    // filling the edits again would discard what was entered.
    if (!event->spontaneous())
        FormShow();
}

void TeVQXGetOkres::FormShow()
{
    {
        // Unblocked, the first SetDate would run the check while the end edit still holds its old
        // content.
        const QSignalBlocker block1(m_eData1);
        const QSignalBlocker block2(m_eData2);
        m_eData1->SetDate(m_givenStart);
        m_eData2->SetDate(m_givenEnd);
    }
    eData1Click(nullptr);
}

void TeVQXGetOkres::eData1Click(QObject *sender)
{
    try {
        const TDateTime start = m_eData1->CheckedDate();
        const bool fromShow = sender == nullptr;
        const bool firstOfMonthTyped = sender == m_eData1 && m_eData1->hasFocus() && DayOf(start) == 1;
        // Entering 1 May in the start edit puts 31 May into the end edit. On showing, a start
        // other than 0 does the same whatever its day, so the given end then gives way.
        if ((fromShow && start != 0) || firstOfMonthTyped) {
            // Blocked so that setting the end does not call this method again from within itself.
            const QSignalBlocker block(m_eData2);
            m_eData2->SetDate(LastDayOfMonth(start));
        }
        // Read only now, since the end may just have been replaced.
        const TDateTime end = m_eData2->CheckedDate();
        const double s = std::floor(start);
        const double e = std::floor(end);
        // Both ends count: the 1st to the 31st is 31 - 1 + 1 = 31 days, and one day alone is 1.
        if (e >= s && start != 0 && end != 0)
            m_lb->SetCaption(Format(u"długość okresu: %d dni", {qint64(e - s + 1)}));
        else
            m_lb->SetCaption(QStringLiteral("Podaj obie daty!"));
        // A missing start counts as 0 and passes this test, so OK can be enabled without it;
        // bOKClick catches that case.
        m_bOK->setEnabled(e >= s);
    } catch (const std::exception &) {
        m_bOK->setEnabled(false);
        m_lb->SetCaption(QStringLiteral("Podaj obie daty!"));
    }
}

void TeVQXGetOkres::bOKClick()
{
    const TDateTime start = m_eData1->Date();
    const TDateTime end = m_eData2->Date();
    // Checked before anything is stored, so a refused OK leaves Start and End as they were.
    if (start == 0 || end == 0)
        RaiseError(QStringLiteral("Podaj poprawne daty!"));
    m_start = start;
    m_end = end;
}

bool AskPeriod(TDateTime &start, TDateTime &end)
{
    if (DialogSeam().AskPeriod(start, end))
        return true;
    // The caller's dates are overwritten on cancel too, so a caller that still needs them must
    // keep a copy.
    start = 0;
    end = 0;
    return false;
}

bool RunPeriodDialog(TDateTime &start, TDateTime &end)
{
    // The form is owned here although it has a parent window, and is destroyed on return; its
    // dates are copied out before that.
    std::unique_ptr<TeVQXGetOkres> form(CreateForm<TeVQXGetOkres>(start, end, QApplication::activeWindow()));
    if (form->ShowModal() == mrOk) {
        start = form->Start();
        end = form->End();
        return true;
    }
    start = 0;
    end = 0;
    return false;
}

void RegisterPeriodDialogForm() { DialogForms().Period = RunPeriodDialog; }
