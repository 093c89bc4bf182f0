#pragma once
// The application object: the last net under every event (an exception that
// leaves an event handler goes to the application-wide handler of
// SlotGuard.h instead of unwinding Qt), the main loop with a request to end
// that is kept when it comes before the loop runs (Qt drops a quit() asked
// for then), and the main window, whose existence the error routines ask about.
#include <QApplication>
#include <QPointer>
#include <QWidget>

// Whether the application object runs widgets (a QApplication): a child
// process or tool made on a QCoreApplication has no windows, and Qt's
// questions about them (the modal window, the popup) must not be asked there.
bool HaveWidgets();

class TVqxApplication : public QApplication {
    Q_OBJECT
public:
    TVqxApplication(int &argc, char **argv);
    ~TVqxApplication() override;

    // The running application object; null when the application is not one.
    static TVqxApplication *Instance();

    bool notify(QObject *receiver, QEvent *event) override;

    // Runs the main loop and returns its exit code. Returns 0 at once when the
    // end was requested before.
    int Exec();
    // Ends the main loop; before it runs, the request waits for it.
    void RequestQuit();
    bool IsQuitRequested() const { return m_quitRequested; }
    bool IsMainLoopRunning() const { return m_mainLoopRunning; }

    // The main window, once the shell has made it (null before and after).
    static QWidget *MainForm();
    static void SetMainForm(QWidget *form);

    // Loads Qt's own Polish translation (file dialogs, the context menus of
    // edits, standard buttons) from Qt's translations folder; false when it
    // is not installed (the texts then stay English).
    static bool LoadQtTranslation();

private:
    bool m_quitRequested = false;
    bool m_mainLoopRunning = false;
};
