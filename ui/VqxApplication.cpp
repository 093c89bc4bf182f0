#include "ui/VqxApplication.h"

#include "ui/SlotGuard.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
QPointer<QWidget> &mainForm()
{
    static QPointer<QWidget> form;
    return form;
}
} // namespace

TVqxApplication::TVqxApplication(int &argc, char **argv) : QApplication(argc, argv) {}

TVqxApplication::~TVqxApplication() = default;

bool TVqxApplication::LoadQtTranslation()
{
    static QTranslator *translator = nullptr;
    QCoreApplication *app = QCoreApplication::instance();
    if (translator || !app)
        return translator != nullptr;
    auto *loaded = new QTranslator(app);
    if (!loaded->load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete loaded;
        return false;
    }
    QCoreApplication::installTranslator(loaded);
    translator = loaded;
    // Dates and numbers in Qt's own dialogs (the file dialog's columns) in Polish too.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    return true;
}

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
    // A request made before the loop ran ends it at once; either way the
    // request is used up when the loop returns.
    if (m_quitRequested) {
        m_quitRequested = false;
        return 0;
    }
    m_mainLoopRunning = true;
    const int code = exec();
    m_mainLoopRunning = false;
    m_quitRequested = false;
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
