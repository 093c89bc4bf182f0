#include "ui/VqxApplication.h"

#include "ui/SlotGuard.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>
#include <optional>

bool HaveWidgets() { return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr; }

namespace {

// The locale variable of the environment as the program found it.
std::optional<QByteArray> &foundLcAll()
{
    static std::optional<QByteArray> value;
    return value;
}

// Qt's own dialogs (the file dialog's dates and sizes) format with the
// system locale, which Qt takes from the environment once, while the
// application object is made: for that moment the environment says Polish.
int &WithPolishSystemLocale(int &argc)
{
    foundLcAll() = qEnvironmentVariableIsSet("LC_ALL") ? std::optional(qgetenv("LC_ALL")) : std::nullopt;
    qputenv("LC_ALL", "pl_PL.UTF-8");
    return argc;
}

// Afterwards the environment is the user's again (the programs started from
// here get it as it was) and so is the C library's locale, except that its
// numbers always keep the decimal point: the program's own number texts
// made and read through the C library expect it.
void RestoreFoundLocale()
{
    if (foundLcAll())
        qputenv("LC_ALL", *foundLcAll());
    else
        qunsetenv("LC_ALL");
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
}

QPointer<QWidget> &mainForm()
{
    static QPointer<QWidget> form;
    return form;
}
} // namespace

TVqxApplication::TVqxApplication(int &argc, char **argv) : QApplication(WithPolishSystemLocale(argc), argv)
{
    // Qt has read the system locale by now: it stays Polish.
    (void)QLocale::system();
    RestoreFoundLocale();
}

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
