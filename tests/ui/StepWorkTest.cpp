#include "ui/StepWork.h"

#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "support/ScriptedUiHooks.h"
#include "ui/SlotGuard.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The close a window manager's close button asks for, as the platform
// plugin hands it to the program (QtGui exports this entry of the window
// system's events for its plugins): a close the program did not ask for.
class QWindowSystemInterface {
public:
    struct SynchronousDelivery;
    template <typename Delivery>
    static bool handleCloseEvent(QWindow *window);
};

namespace {

struct StepWork : ::testing::Test {
    TScriptedUiHooks ui;
    QWidget window;
    QPushButton *button = new QPushButton(QStringLiteral("Usuń"), &window);
    QLineEdit *edit = new QLineEdit(&window);
    int clicks = 0;

    StepWork()
    {
        UseSmallestStepWorkSlices(true);
        edit->move(0, 40);
        window.show();
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    }
    ~StepWork() override { UseSmallestStepWorkSlices(false); }

    void PostClick(QWidget *target)
    {
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        const QPointF global = target->mapToGlobal(at);
        QApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                         Qt::LeftButton, Qt::NoModifier));
        QApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                         Qt::NoButton, Qt::NoModifier));
    }
    static void PostKey(QWidget *target, int key, const QString &text = QString())
    {
        QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
        QApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
    }
};

// Between the slices the program's events run (a timer here, painting and
// the window system's questions in the program) and the strip tells how far
// the work got; the user's clicks and keys meanwhile reach nothing, so the
// work reads what it began with; the strip is cleared at the end.
TEST_F(StepWork, TheWindowAnswersBetweenSlicesWhileTheUsersInputIsHeldOff)
{
    bool timerRan = false;
    QTimer::singleShot(0, [&timerRan] { timerRan = true; });
    int slices = 0;
    bool ranBeforeEnd = false;
    const bool whole = RunInSteps([&](qint64 budgetNs, TStepProgress &progress) {
        EXPECT_EQ(budgetNs, 0);
        ++slices;
        if (slices == 2) {
            PostClick(button);
            PostKey(edit, Qt::Key_A, QStringLiteral("a"));
        }
        progress = {slices, 5, QStringLiteral(u"Zapisuję plik lista.txt")};
        ranBeforeEnd = ranBeforeEnd || timerRan;
        return slices == 5;
    });
    EXPECT_TRUE(whole);
    EXPECT_TRUE(ranBeforeEnd);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(edit->text(), QString());
    EXPECT_TRUE(ui.ProgressTexts.contains(QStringLiteral(u"Zapisuję plik lista.txt (Esc przerywa)")));
    EXPECT_FALSE(StepWorkRunning());
    // Once the work ended the window takes input again.
    PostClick(button);
    QApplication::processEvents();
    EXPECT_EQ(clicks, 1);
}

// Esc stops the work at the next slice: the slice under way ends, no other
// comes; the command ends as the user's stop (the silent abort).
TEST_F(StepWork, EscStopsTheWorkAtTheNextSlice)
{
    int slices = 0;
    const auto step = [&](qint64, TStepProgress &) {
        if (++slices == 3)
            PostKey(&window, Qt::Key_Escape);
        return slices == 1000;
    };
    EXPECT_FALSE(RunInSteps(step));
    EXPECT_EQ(slices, 3);
    slices = 0;
    EXPECT_THROW(RunInStepsOrAbort(step), EVqxIntBreak);
    EXPECT_EQ(slices, 3);
}

// The strip offers Esc only where Esc stops the work: a work that can be
// stopped says so and Esc ends it at its next slice; what can no longer be
// stopped (a stop under way, a file being put in place) shows its text
// alone and runs to its end whatever the user presses; a wait whose own
// form says what it waits for shows no strip at all.
TEST_F(StepWork, TheStripOffersEscOnlyWhereEscStopsTheWork)
{
    // Each run is given the slice routine that posts Esc at the third slice
    // and ends the work at the tenth.
    using TSlice = std::function<bool()>;
    struct TCase {
        const char *Name;
        std::function<bool(const TSlice &)> Run;
        QStringList Shown;
        int Slices;
    };
    const TCase cases[] = {
        {"work that Esc stops",
         [](const TSlice &slice) {
             return RunInSteps([&](qint64, TStepProgress &progress) {
                 progress = {0, 0, QStringLiteral(u"Zapisuję plik lista.txt")};
                 return slice();
             });
         },
         {QStringLiteral(u"Zapisuję plik lista.txt (Esc przerywa)")}, 3},
        {"a stop under way",
         [](const TSlice &slice) {
             return RunInSteps([&](qint64, TStepProgress &progress) {
                 progress = {4, 10, QStringLiteral(u"Przerywam drukowanie"), false};
                 return slice();
             });
         },
         {QStringLiteral(u"Przerywam drukowanie")}, 10},
        {"a wait with its text",
         [](const TSlice &slice) {
             WaitInSteps(QStringLiteral(u"Kończę drukowanie"), [&](qint64) { return slice(); });
             return true;
         },
         {QStringLiteral(u"Kończę drukowanie")}, 10},
        {"a wait its form tells",
         [](const TSlice &slice) {
             WaitInSteps(QString(), [&](qint64) { return slice(); });
             return true;
         },
         {}, 10},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        ui.ProgressTexts.clear();
        int slices = 0;
        const bool whole = c.Run([&] {
            if (++slices == 3)
                PostKey(&window, Qt::Key_Escape);
            return slices == 10;
        });
        EXPECT_EQ(slices, c.Slices);
        EXPECT_EQ(whole, c.Slices == 10);
        EXPECT_EQ(ui.ProgressTexts, c.Shown);
        EXPECT_FALSE(StepWorkRunning());
    }
}

// A dialog a slice opens itself (a question, a preview) takes the user's
// keys as always: only the events between the slices are held off.
TEST_F(StepWork, ASlicesOwnWindowTakesTheUsersInput)
{
    int slices = 0;
    EXPECT_TRUE(RunInSteps([&](qint64, TStepProgress &) {
        if (++slices == 2) {
            edit->setFocus();
            QTest::keyClicks(edit, QStringLiteral("tak"));
        }
        return slices == 3;
    }));
    EXPECT_EQ(edit->text(), QStringLiteral("tak"));
}

// An error of a slice ends the work and passes on, the input taken again.
TEST_F(StepWork, AnErrorEndsTheWorkAndPassesOn)
{
    EXPECT_THROW(RunInSteps([](qint64, TStepProgress &) -> bool { throw Exception(QStringLiteral("zły plik")); }),
                 Exception);
    EXPECT_FALSE(StepWorkRunning());
    PostClick(button);
    QApplication::processEvents();
    EXPECT_EQ(clicks, 1);
}

} // namespace

namespace {

// Esc during work on a thread that is part of a command stops the command:
// the work is not cut short (it ends, its result is let go), and the
// command's silent abort follows; without Esc the result is given.
TEST_F(StepWork, EscDuringWorkOnAThreadStopsTheCommandOnceTheWorkEnded)
{
    for (const bool esc : {false, true}) {
        SCOPED_TRACE(esc);
        std::atomic<bool> release{false};
        std::atomic<bool> ended{false};
        // The work goes on only once the events posted before it ran: the
        // Esc, when pressed, is seen while the work still runs.
        if (esc)
            PostKey(edit, Qt::Key_Escape);
        QMetaObject::invokeMethod(qApp, [&release] { release = true; }, Qt::QueuedConnection);
        const auto run = [&] {
            return RunOnThreadInStepsOrAbort<int>(QStringLiteral(u"Odczytuję pliki"), [&] {
                while (!release)
                    std::this_thread::yield();
                ended = true;
                return 7;
            });
        };
        if (esc) {
            EXPECT_THROW(run(), EVqxIntBreak);
        } else {
            EXPECT_EQ(run(), 7);
        }
        EXPECT_TRUE(ended);
        EXPECT_FALSE(StepWorkRunning());
    }
}

} // namespace

namespace {

// A modal window that the events between the slices open (another work's
// message, shown during the wait) takes the user's keys: Esc closes it, as
// Enter or OK would, and the wait goes on, not stopped by that Esc. Held
// off like the rest of the input, it could never be closed and the wait
// would stand for ever. Each turn of the dialog's own loop presses Esc once;
// a dialog still up after many turns is closed by the test, which fails.
TEST_F(StepWork, AWindowOpenedBetweenTheSlicesTakesTheUsersInput)
{
    int result = -1;
    int pressed = 0;
    bool opened = false;
    QTimer::singleShot(0, [&] {
        opened = true;
        QDialog dialog(&window);
        dialog.setModal(true);
        QTimer press;
        QObject::connect(&press, &QTimer::timeout, &dialog, [&] {
            if (++pressed > 50) {
                dialog.done(99);
                return;
            }
            PostKey(&dialog, Qt::Key_Escape);
        });
        press.start(0);
        result = dialog.exec();
    });
    int slices = 0;
    EXPECT_TRUE(RunInSteps([&](qint64, TStepProgress &) { return opened && ++slices > 2; }));
    EXPECT_EQ(result, int(QDialog::Rejected)) << "Esc pressed " << pressed << " times";
    // Outside such a window the input is held off as before.
    PostClick(button);
    EXPECT_TRUE(RunInSteps([&](qint64, TStepProgress &) { return ++slices > 6; }));
    EXPECT_EQ(clicks, 0);
}

// A message of work that runs between a wait's slices (a timer's tick whose
// guarded call fails) is not shown inside the wait: it is told once the
// wait is over, at the next turn of the event loop, also when another wait
// follows at once. A slice's own message is told at once.
TEST_F(StepWork, AnotherWorksMessageIsToldAfterTheWait)
{
    const auto toldOf = [this](const QString &word) {
        qsizetype n = 0;
        for (const QString &m : ui.Messages())
            n += m.contains(word);
        return n;
    };
    ui.ExpectMessage(true, QStringLiteral(u"Własny błąd kroku.")).ExpectMessage(true, QStringLiteral(u"Plik jest zajęty."));
    QTimer::singleShot(0, [] { GuardedCall([] { RaiseError(QStringLiteral(u"Plik jest zajęty.")); }); });
    qsizetype toldInside = 0;
    int slices = 0;
    EXPECT_TRUE(RunInSteps([&](qint64, TStepProgress &) {
        if (slices == 3)
            GuardedCall([] { RaiseError(QStringLiteral(u"Własny błąd kroku.")); });
        toldInside += toldOf(QStringLiteral(u"zajęty"));
        return ++slices > 5;
    }));
    EXPECT_EQ(toldInside, 0);
    EXPECT_EQ(toldOf(QStringLiteral(u"Własny błąd")), 1);
    // The next wait begins before the event loop turns: still not inside it.
    int next = 0;
    EXPECT_TRUE(RunInSteps([&](qint64, TStepProgress &) {
        toldInside += toldOf(QStringLiteral(u"zajęty"));
        return ++next > 3;
    }));
    EXPECT_EQ(toldInside, 0);
    QApplication::processEvents();
    EXPECT_EQ(toldOf(QStringLiteral(u"zajęty")), 1);
    EXPECT_TRUE(ui.AllAnswered());
}

} // namespace

// A window closed by the user during a wait (its window manager's close
// button) is closed once the wait has ended, whether the work could still
// be stopped or not: the close is never lost with the program left running.
TEST_F(StepWork, AWindowClosedDuringAWaitClosesOnceItEnded)
{
    for (const bool escStops : {false, true}) {
        SCOPED_TRACE(escStops ? "work that Esc stops" : "work that runs to its end");
        window.show();
        ASSERT_TRUE(window.isVisible());
        int slices = 0;
        bool closedDuring = false;
        RunInSteps([&](qint64, TStepProgress &progress) {
            progress.EscStops = escStops;
            if (++slices == 2) // closed between the slices, as the window system asks it
                QTimer::singleShot(0, &window, [this] {
                    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
                        window.windowHandle());
                });
            closedDuring = closedDuring || (slices > 2 && !window.isVisible());
            return slices == 5;
        });
        EXPECT_FALSE(closedDuring) << "the window closed inside the wait";
        for (int turn = 0; turn < 3 && window.isVisible(); ++turn)
            QApplication::processEvents();
        EXPECT_FALSE(window.isVisible()) << "the close during the wait was lost";
    }
}
