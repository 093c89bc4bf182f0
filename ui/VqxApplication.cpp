#include "ui/VqxApplication.h"

#include "ui/SlotGuard.h"

namespace {
QPointer<QWidget> &mainForm()
{
    static QPointer<QWidget> form;
    return form;
}
} // namespace

TVqxApplication::TVqxApplication(int &argc, char **argv) : QApplication(argc, argv) {}

TVqxApplication::~TVqxApplication() = default;

TVqxApplication *TVqxApplication::Instance() { return qobject_cast<TVqxApplication *>(QCoreApplication::instance()); }

bool TVqxApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleCurrentException();
        return false;
    }
}

int TVqxApplication::Exec()
{
    if (m_quitRequested)
        return 0;
    m_mainLoopRunning = true;
    const int code = exec();
    m_mainLoopRunning = false;
    return code;
}

void TVqxApplication::RequestQuit()
{
    m_quitRequested = true;
    if (m_mainLoopRunning)
        quit();
}

QWidget *TVqxApplication::MainForm() { return mainForm(); }

void TVqxApplication::SetMainForm(QWidget *form) { mainForm() = form; }
