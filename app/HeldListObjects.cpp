#include "app/HeldListObjects.h"

#include "app/ModuleHost.h"
#include "data/DataCommit.h"
#include "data/RetiredObjects.h"
#include "ui/ProgressStrip.h"
#include "ui/StepWork.h"
#include "ui/VqxApplication.h"
#include "ui/VqxForm.h"

#include <QApplication>
#include <QThread>
#include <QVariant>

namespace {

// The retire generation a form's objects are newer than (NoteFormMade, or
// the last time it found its objects again).
const char *const HeldSinceProperty = "HeldListObjectsSince";
// A form opened anew for the bin: the retire generation when its opening
// ended. What its own opening gave up is not a reason to open it anew again.
const char *const OpenedAnewProperty = "HeldListObjectsOpenedAnew";
// A form that holds no object of a list.
const char *const HoldsNoneProperty = "HeldListObjectsNone";

quint64 HeldSince(const QWidget *form) { return form->property(HeldSinceProperty).toULongLong(); }

// Whether w is the form or lies inside it (a form placed within a form goes
// and comes with it).
bool WithinForm(const QWidget *w, const QWidget *form)
{
    for (; w && form; w = w->parentWidget())
        if (w == form)
            return true;
    return false;
}

// Whether a form that holds nothing of a list, or lies inside one.
bool WithinHoldingNone(const QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (w->property(HoldsNoneProperty).toBool() || qobject_cast<const TeDm_Splash *>(w))
            return true;
    return false;
}

// Whether a form other than the main window, the shown one (with the forms
// inside it) and those that hold nothing is alive, or a dialog of any kind
// is shown.
bool OtherFormAlive(const QWidget *shown)
{
    const QWidget *main = TVqxApplication::MainForm();
    for (QWidget *w : QApplication::allWidgets()) {
        if (w == main || WithinForm(w, shown))
            continue;
        if (qobject_cast<TVqxForm *>(w)) {
            if (!WithinHoldingNone(w))
                return true;
        } else if (w->isWindow() && w->isVisible() && qobject_cast<QDialog *>(w)) {
            return true;
        }
    }
    return false;
}

} // namespace

void NoteFormMade(QWidget *form)
{
    if (!form)
        return;
    const quint64 now = RetireGeneration();
    LetGoOfRetired(now);
    form->setProperty(HeldSinceProperty, now);
}

void MarkHoldsNoListObjects(QWidget *form)
{
    if (form)
        form->setProperty(HoldsNoneProperty, true);
}

bool ProgramAtRest()
{
    return QCoreApplication::instance() && !QCoreApplication::closingDown() && !QApplication::activeModalWidget() &&
           !QApplication::activePopupWidget() && !StepUnderWay() && !WholeStepUnderWay() && !StepWorkRunning() &&
           QThread::currentThread()->loopLevel() <= 1;
}

qsizetype FreeRetiredAtRest()
{
    if (!RetiredObjectsWait() || !ProgramAtRest())
        return 0;
    QWidget *panel = ModuleHostWindow().HostPanel;
    TVqxForm *shown = panel ? PanelForm(panel) : nullptr;
    if (OtherFormAlive(shown))
        return 0;
    const quint64 upTo = RetireGeneration();
    // Kept pointers let go first, so that a form opened anew cannot take
    // what they held.
    LetGoOfRetired(upTo);
    quint64 bound = upTo;
    if (shown && HeldSince(shown) < upTo) {
        if (auto *holder = dynamic_cast<THoldsListObjects *>(shown)) {
            if (!holder->FindHeldObjectsAgain())
                return 0;
            shown->setProperty(HeldSinceProperty, upTo);
        } else if (const QVariant opened = shown->property(OpenedAnewProperty);
                   !opened.isValid() || opened.toULongLong() < upTo) {
            // Its lists as they are now; the old form goes with the event
            // loop, and a later tick frees what it held.
            try {
                if (OpenPanelFormAgain(panel))
                    if (TVqxForm *anew = PanelForm(panel))
                        anew->setProperty(OpenedAnewProperty, RetireGeneration());
            } catch (...) {
            }
            return 0;
        } else {
            // Its own opening gave objects up (it may hold some of them):
            // those wait for a later giving up or the next form shown.
            bound = HeldSince(shown);
        }
    }
    return FreeRetiredUpTo(bound);
}
