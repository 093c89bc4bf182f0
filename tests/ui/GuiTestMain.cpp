#include "support/GuiTestMain.h"

#include "ui/VqxApplication.h"
#include "ui/VqxForm.h"

#include <QApplication>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Each test ends with no window of its own left alive: a form a test left
// behind would otherwise run its queued work (a module's first picture, a
// read's tick) inside the next test's commands, on lists that test made.
// The forms alive before the test (the binary's own) stay, and so does any
// other window (a menu some owner keeps).
class TLeftWindowsClosed : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo &) override
    {
        m_before.clear();
        for (QWidget *w : QApplication::topLevelWidgets())
            m_before.insert(w);
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        QList<QPointer<QWidget>> left;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!m_before.contains(w) && qobject_cast<TVqxForm *>(w))
                left << w;
        for (const QPointer<QWidget> &w : std::as_const(left))
            if (w)
                w->deleteLater();
        // What the test and the windows asked to delete goes now, before the
        // next test's first turn of the events.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    QSet<QWidget *> m_before;
};

} // namespace

int RunAllGuiTests(int argc, char **argv)
{
    // gtest_discover_tests runs the binary during the build: without a display
    // the platform plugin would abort, so offscreen is the default here.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    // The program's own application object, so its last net under every event
    // is the one the tests run under.
    TVqxApplication app(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TLeftWindowsClosed);
    return RUN_ALL_TESTS();
}
