#include "ui/StepWork.h"

#include "ui/VqxApplication.h"

#include "core/ErrorRoutines.h"
#include "core/UiHooks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Holds the user's input off while work runs; Esc and a window's close stop
// it (what can still be stopped), and the close is acted on once it ended.
class TInputHold : public QObject {
public:
    bool Stopped = false;
    // Whether the work under way can still be stopped (as its last slice said).
    bool EscStops = true;
    // Only while the events run between the slices: a slice's own dialog
    // (a printout's preview, a question) takes the user's input as always.
    bool Between = false;
    // The wait's own number (StepWorkUnderWay).
    quint64 Id = 0;
    // Windows the user closed during the wait: closed once it has ended
    // (ClosesAfterTheWait), the close never lost.
    std::vector<QPointer<QWidget>> Closed;
    // The modal window up when the events between the slices began: a modal
    // window opened by those events (a message of work that ran there) takes
    // the user's input, or nobody could answer it and the wait would never
    // go on.
    QPointer<QWidget> ModalAtTurn;

    void TurnEvents()
    {
        ModalAtTurn = HaveWidgets() ? QApplication::activeModalWidget() : nullptr;
        Between = true;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        Between = false;
    }
    // Whether the events between the slices run now, and no window opened
    // by them is up.
    bool EventsOfTheWait() const
    {
        return Between && (HaveWidgets() ? QApplication::activeModalWidget() : nullptr) == ModalAtTurn;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!EventsOfTheWait())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && EscStops)
                Stopped = true;
            return true;
        case QEvent::Close:
            // Only a window's own close: a close the program asks for (a
            // widget closed from code) is not the user's.
            if (watched->isWidgetType() && event->spontaneous()) {
                Stopped = Stopped || EscStops;
                KeepClose(static_cast<QWidget *>(watched));
                event->ignore();
                return true;
            }
            return false;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::InputMethod:
            return true;
        default:
            return false;
        }
    }

public:
    void KeepClose(QWidget *window)
    {
        if (std::find(Closed.begin(), Closed.end(), window) == Closed.end())
            Closed.emplace_back(window);
    }
};

bool g_smallest = false;
bool g_turnFirst = false;
quint64 g_lastId = 0;

std::vector<TInputHold *> &Holds()
{
    static std::vector<TInputHold *> holds;
    return holds;
}

int Scaled(qint64 value, qint64 total)
{
    // The strip counts in int: a larger total is shown in thousandths.
    if (total <= 1'000'000)
        return int(value);
    return int(value * 1000 / total);
}

// Messages of work that ran between a wait's slices, to be shown once no
// wait is under way.
QStringList &HeldMessages()
{
    static QStringList messages;
    return messages;
}
bool g_heldPosted = false;

void ShowHeldMessages()
{
    g_heldPosted = false;
    // Another wait began meanwhile: its end posts them again.
    if (StepWorkRunning())
        return;
    const QStringList messages = std::exchange(HeldMessages(), {});
    for (const QString &message : messages)
        try {
            UiHooks().MessageDialog(message);
        } catch (...) {
        }
}

// The windows closed during a wait are closed once no wait is under way: an
// outer wait keeps them until it ends; the close runs from the event loop,
// and one that finds another wait begun meanwhile is kept by it.
void ClosesAfterTheWait(std::vector<QPointer<QWidget>> closed)
{
    std::erase_if(closed, [](const QPointer<QWidget> &window) { return window.isNull(); });
    if (closed.empty())
        return;
    if (!Holds().empty()) {
        for (const QPointer<QWidget> &window : closed)
            Holds().back()->KeepClose(window);
        return;
    }
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [closed] {
            if (!Holds().empty()) {
                ClosesAfterTheWait(closed);
                return;
            }
            for (const QPointer<QWidget> &window : closed)
                if (window)
                    window->close();
        },
        Qt::QueuedConnection);
}

void PostHeldMessages()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || g_heldPosted || HeldMessages().isEmpty() || StepWorkRunning())
        return;
    g_heldPosted = true;
    QMetaObject::invokeMethod(app, [] { ShowHeldMessages(); }, Qt::QueuedConnection);
}

} // namespace

QString StepWorkText(const QString &text) { return text + QStringLiteral(u" (Esc przerywa)"); }

bool StepWorkRunning() { return !Holds().empty(); }

void UseSmallestStepWorkSlices(bool smallest) { g_smallest = smallest; }

void TurnEventsFirstInEveryWait(bool first) { g_turnFirst = first; }

quint64 StepWorkUnderWay() { return Holds().empty() ? 0 : Holds().back()->Id; }

quint64 StepWorkSliceRunning() { return Holds().empty() || Holds().back()->Between ? 0 : Holds().back()->Id; }

bool TellAfterStepWork(const QString &message)
{
    if (Holds().empty() || !Holds().back()->EventsOfTheWait())
        return false;
    HeldMessages().append(message);
    return true;
}

bool RunInSteps(const std::function<bool(qint64 budgetNs, TStepProgress &progress)> &step)
{
    QCoreApplication *app = QCoreApplication::instance();
    TInputHold hold;
    if (app)
        app->installEventFilter(&hold);
    hold.Id = ++g_lastId;
    Holds().push_back(&hold);
    struct TEnd {
        QCoreApplication *App;
        TInputHold *Hold;
        ~TEnd()
        {
            if (App)
                App->removeEventFilter(Hold);
            std::vector<TInputHold *> &holds = Holds();
            holds.erase(std::remove(holds.begin(), holds.end(), Hold), holds.end());
            UiHooks().ClearProgress();
            PostHeldMessages();
            ClosesAfterTheWait(std::move(Hold->Closed));
        }
    } end{app, &hold};
    TStepProgress progress;
    QString shown;
    qint64 shownDone = -1;
    bool shownEscStops = true;
    // A test lets the events run once before the work is first asked, so
    // that what runs during a wait runs there on a machine of any speed.
    if (g_turnFirst && app)
        hold.TurnEvents();
    for (;;) {
        if (hold.Stopped)
            return false;
        if (step(g_smallest ? 0 : StepWorkSliceNs, progress))
            return true;
        hold.EscStops = progress.EscStops;
        if (progress.Text != shown || progress.Done != shownDone || progress.EscStops != shownEscStops) {
            shown = progress.Text;
            shownDone = progress.Done;
            shownEscStops = progress.EscStops;
            TUiHooks &ui = UiHooks();
            const QString text = progress.EscStops ? StepWorkText(progress.Text) : progress.Text;
            if (progress.Total > 0 && progress.Done < progress.Total)
                ui.ShowProgress(Scaled(progress.Done, progress.Total), Scaled(progress.Total, progress.Total), text);
            else if (!progress.Text.isEmpty())
                ui.SetProgressText(text);
        }
        // The window answers between the slices.
        if (app)
            hold.TurnEvents();
    }
}

void ForEachInSteps(qsizetype count, const QString &text, const std::function<void(qsizetype)> &each,
                    const std::function<bool()> &unchanged)
{
    if (count <= 0)
        return;
    qsizetype i = 0;
    RunInStepsOrAbort([&](qint64 budgetNs, TStepProgress &progress) {
        if (unchanged && !unchanged())
            RaiseError(ListChangedText());
        QElapsedTimer timer;
        timer.start();
        do
            each(i++);
        while (i < count && timer.nsecsElapsed() < budgetNs);
        progress = {i, count, text};
        return i >= count;
    });
}

void WaitInSteps(const QString &text, const std::function<bool(qint64 budgetNs)> &done)
{
    const auto step = [&](qint64 budgetNs, TStepProgress &progress) {
        progress = {0, 0, text, false};
        return done(budgetNs);
    };
    // Nothing stops it: the work runs to its end.
    RunInSteps(step);
}

void WaitInStepsOrAbort(const QString &text, const std::function<bool(qint64 budgetNs)> &done)
{
    const auto step = [&](qint64 budgetNs, TStepProgress &progress) {
        progress = {0, 0, text};
        return done(budgetNs);
    };
    if (RunInSteps(step))
        return;
    // Esc stopped the command; the work itself runs to its end, the strip
    // saying so and offering Esc no more.
    const auto stopping = [&](qint64 budgetNs, TStepProgress &progress) {
        progress = {0, 0, text + QStringLiteral(u" - przerywam"), false};
        return done(budgetNs);
    };
    RunInSteps(stopping);
    RaiseUserAbort();
}

QString ListChangedText() { return QStringLiteral(u"Lista zmieniła się w trakcie pracy; przerwano."); }

void RunInStepsOrAbort(const std::function<bool(qint64 budgetNs, TStepProgress &progress)> &step)
{
    if (!RunInSteps(step))
        RaiseUserAbort();
}
