/*
 * Runs the program's first start in a separate process and halts it at a chosen moment. The parent
 * starts its own executable again with a switch, and the child then runs the program under a seam
 * that answers its dialogs. The seam fills and confirms the party editor and cancels other forms.
 * Once the editor has returned OK, an event filter waits for the next window to be built, reports
 * to the parent and stops the child for good.
 */
#include "FirstStartChild.h"

#include "contacts/EdycjaDanych.h"
#include "shell/Startup.h"
#include "support/ChildLines.h"
#include "support/sync/FlushingChild.h"
#include "ui/ColorButton.h"
#include "ui/DialogSeam.h"
#include "ui/VqxApplication.h"

#include <QLineEdit>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

namespace {

void type(TeEdycjaDanych &editor, const char *name, const QString &text)
{
    if (auto *edit = editor.findChild<QLineEdit *>(QString::fromLatin1(name)))
        edit->setText(text);
    else
        SayToParent(QStringLiteral("NO FIELD ") + QString::fromLatin1(name));
}

// Stops the child as the first window after the editor gets its first
// child widget: the start has left the editor's road and builds the main
// window, the moment a kill lost the firm while it was saved only later.
class TStopAtNextWindow : public QObject {
public:
    QObject *Editor = nullptr;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded && watched != Editor && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->isWindow() && !qobject_cast<TeEdycjaDanych *>(watched)) {
            SayToParent(QStringLiteral("FORM RETURNED"));
            // pause returns after a handled signal, so it is repeated; the child stays here until
            // it is killed.
            for (;;)
                ::pause();
        }
        return false;
    }
};

// Messages answered yes; the party editor filled and confirmed.
class TFirstStartSeam : public TRealDialogSeam {
    TStopAtNextWindow m_stop;

public:
    bool MessageDialog(const QString &text) override { return SayMessageToParent(text); }
    int RunModal(TVqxForm &form) override
    {
        auto *editor = qobject_cast<TeEdycjaDanych *>(&form);
        if (!editor) {
            SayToParent(QStringLiteral("MODAL ") + form.objectName());
            return mrCancel;
        }
        // RunModal blocks, so the filling is queued beforehand and runs in the form's own event
        // loop.
        QTimer::singleShot(0, editor, [editor] {
            type(*editor, "eFirma", QStringLiteral("Pierwsza Firma"));
            type(*editor, "eAdres", QStringLiteral(u"ul. Długa 1"));
            type(*editor, "eKod", QStringLiteral("45-001"));
            type(*editor, "eMiasto", QStringLiteral("Opole"));
            type(*editor, "eNIP", QStringLiteral("526-000-12-46"));
            editor->findChild<TvqxColorButton *>(QStringLiteral("bZastosuj"))->click();
        });
        const int result = TRealDialogSeam::RunModal(form);
        // Installed only after OK, so windows made before that cannot stop the child too early.
        if (result == mrOk)
            qApp->installEventFilter(&m_stop);
        return result;
    }
};

} // namespace

int RunFirstStartChild(int argc, char **argv)
{
    // Qt reads the platform when the application is created, so it has to be set before.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TVqxApplication app(argc, argv);
    InstallProgramUi();
    TFirstStartSeam seam;
    InstallDialogSeam(&seam);
    return RunMorwek(app);
}

void StartFirstStartChild(QProcess &process, const QProcessEnvironment &environment)
{
    process.setProcessEnvironment(environment);
    FlushForReal(process);
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first-start-child")});
}
