#include "app/HeldListObjects.h"

#include "app/ModuleHost.h"
#include "platform/MemoryPolicy.h"
#include "data/DataCommit.h"
#include "data/RetiredObjects.h"
#include "ui/ProgressStrip.h"
#include "ui/StepWork.h"
#include "ui/VqxApplication.h"
#include "ui/VqxForm.h"

#include <QApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QVariant>

#include <atomic>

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

// The form as one that finds its objects again, else null.
THoldsListObjects *Finder(QWidget *form)
{
    auto *holder = dynamic_cast<THoldsListObjects *>(form);
    return holder && holder->FindsHeldObjectsAgain() ? holder : nullptr;
}

// The outermost form w lies in below the main window (w itself when it lies
// in none).
QWidget *OutermostForm(QWidget *w, const QWidget *main)
{
    QWidget *form = w;
    for (QWidget *p = w->parentWidget(); p && p != main; p = p->parentWidget())
        if (qobject_cast<TVqxForm *>(p))
            form = p;
    return form;
}

// The forms alive other than the main window, the shown one (with the forms
// inside it) and those that hold nothing: false when one of them cannot find
// its objects again, or a dialog of any kind is shown (everything waits);
// else those that can, each outermost once, in finders.
bool OtherFormsFindAgain(const QWidget *shown, QList<QPointer<QWidget>> &finders)
{
    const QWidget *main = TVqxApplication::MainForm();
    for (QWidget *w : QApplication::allWidgets()) {
        if (w == main || WithinForm(w, shown))
            continue;
        if (qobject_cast<TVqxForm *>(w)) {
            if (WithinHoldingNone(w))
                continue;
            // A form placed within a form goes and comes with it.
            QWidget *outer = OutermostForm(w, main);
            if (!Finder(outer))
                return false;
            if (!finders.contains(outer))
                finders << QPointer<QWidget>(outer);
        } else if (w->isWindow() && w->isVisible() && qobject_cast<QDialog *>(w)) {
            return false;
        }
    }
    return true;
}

// A form that finds its objects again lets go of what was given up at or
// before upTo (nothing to do when it was made or found them after that):
// whether it holds none of it.
bool FindsAgain(QWidget *form, quint64 upTo)
{
    if (HeldSince(form) >= upTo)
        return true;
    THoldsListObjects *holder = Finder(form);
    try {
        if (!holder || !holder->FindHeldObjectsAgain())
            return false;
    } catch (...) {
        // What it could not do now it may do at a later tick.
        return false;
    }
    form->setProperty(HeldSinceProperty, upTo);
    return true;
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
    return QCoreApplication::instance() && !QCoreApplication::closingDown() &&
           (!HaveWidgets() || (!QApplication::activeModalWidget() && !QApplication::activePopupWidget())) &&
           !StepUnderWay() && !WholeStepUnderWay() && !StepWorkRunning() &&
           QThread::currentThread()->loopLevel() <= 1;
}

namespace {

// A list read again frees as many objects as it holds: from that many on,
// what was freed is given back to the system.
constexpr qsizetype kGiveBackAfterFreed = 10000;
// What one turn of the event loop frees at most, in time: the window
// answers between the slices.
constexpr qint64 kFreeSliceNs = 6000000;
qint64 g_freeSliceNs = kFreeSliceNs;

// Freed since memory was last given back.
qsizetype g_freedSinceGiveBack = 0;
// The slices of released objects, one per turn of the event loop while
// the program is at rest.
QPointer<QTimer> g_sliceTimer;

// Between two slices, and how often a program not at rest is asked again.
constexpr int kSliceIntervalMs = 2;
constexpr int kNotAtRestIntervalMs = 50;

// One slice: released objects freed for a few milliseconds, at rest only (a
// dialog, a step or a command's own event loop waits for them: they are
// freed after it); the slices stop when nothing waits.
void FreeSlice()
{
    if (GivingFreedMemoryBack())
        return;
    if (ReleasedObjectCount() > 0) {
        const bool atRest = ProgramAtRest();
        if (g_sliceTimer)
            g_sliceTimer->setInterval(atRest ? kSliceIntervalMs : kNotAtRestIntervalMs);
        if (!atRest)
            return;
        g_freedSinceGiveBack += FreeReleasedFor(g_freeSliceNs);
        if (ReleasedObjectCount() > 0)
            return;
    }
    if (g_sliceTimer)
        g_sliceTimer->stop();
    if (g_freedSinceGiveBack >= kGiveBackAfterFreed) {
        g_freedSinceGiveBack = 0;
        // What the allocator keeps of freed memory (the pieces of a list
        // read on threads of their own, scattered among what lives on)
        // given back, so that the program's resident size falls back after
        // a list is read again instead of staying at its highest; only once
        // the last slice freed what was released (no slice frees into the
        // arenas glibc's give-back holds meanwhile).
        GiveFreedMemoryBackOnAThread();
    }
}

// The slices go on from the event loop while released objects wait.
void StartSlices()
{
    if (ReleasedObjectCount() == 0 || !QCoreApplication::instance())
        return;
    if (!g_sliceTimer) {
        g_sliceTimer = new QTimer(QCoreApplication::instance());
        g_sliceTimer->setObjectName(QStringLiteral("FreeSliceTimer"));
        g_sliceTimer->setInterval(kSliceIntervalMs);
        QObject::connect(g_sliceTimer, &QTimer::timeout, [] {
            try {
                FreeSlice();
            } catch (...) {
            }
        });
    }
    if (!g_sliceTimer->isActive())
        g_sliceTimer->start();
}

} // namespace

void LimitFreeSlice(qint64 budgetNs) { g_freeSliceNs = budgetNs > 0 ? qMin(budgetNs, kFreeSliceNs) : kFreeSliceNs; }

bool FreeingUnderWay()
{
    return ReleasedObjectCount() > 0 || GivingFreedMemoryBack();
}

qsizetype FreeRetiredAtRest()
{
    if (!ProgramAtRest())
        return 0;
    // Released objects wait for their slices (a dialog stopped them).
    StartSlices();
    if (!RetiredObjectsWait())
        return 0;
    QWidget *panel = ModuleHostWindow().HostPanel;
    TVqxForm *shown = panel ? PanelForm(panel) : nullptr;
    QList<QPointer<QWidget>> others;
    if (!OtherFormsFindAgain(shown, others))
        return 0;
    const quint64 upTo = RetireGeneration();
    // Kept pointers let go first, so that a form opened anew cannot take
    // what they held.
    LetGoOfRetired(upTo);
    // The forms beside the window find theirs first: one that cannot now
    // keeps everything waiting.
    for (const QPointer<QWidget> &other : std::as_const(others))
        if (other && !FindsAgain(other, upTo))
            return 0;
    quint64 bound = upTo;
    if (shown && HeldSince(shown) < upTo) {
        if (Finder(shown)) {
            if (!FindsAgain(shown, upTo))
                return 0;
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
    // Nothing can reach them any more: freed in slices from here on, the
    // first one now.
    const qsizetype released = ReleaseRetiredUpTo(bound);
    FreeSlice();
    StartSlices();
    return released;
}
