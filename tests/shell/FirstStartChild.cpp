#include "FirstStartChild.h"

#include "contacts/EdycjaDanych.h"
#include "shell/Startup.h"
#include "support/ChildLines.h"
#include "ui/ColorButton.h"
#include "ui/DialogSeam.h"
#include "ui/VqxApplication.h"

#include <QLineEdit>
#include <QTimer>

#include <unistd.h>

namespace {

void type(TeEdycjaDanych &editor, const char *name, const QString &text)
{
    if (auto *edit = editor.findChild<QLineEdit *>(QString::fromLatin1(name)))
        edit->setText(text);
    else
        SayToParent(QStringLiteral("NO FIELD ") + QString::fromLatin1(name));
}

// Messages answered yes; the party editor filled and confirmed; the first
// turn of the event loop after it closed stops the child.
class TFirstStartSeam : public TRealDialogSeam {
public:
    bool MessageDialog(const QString &text) override
    {
        QString line = text;
        line.replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
        SayToParent(QStringLiteral("MSG ") + line);
        return true;
    }
    int RunModal(TVqxForm &form) override
    {
        auto *editor = qobject_cast<TeEdycjaDanych *>(&form);
        if (!editor) {
            SayToParent(QStringLiteral("MODAL ") + form.objectName());
            return mrCancel;
        }
        QTimer::singleShot(0, editor, [editor] {
            type(*editor, "eFirma", QStringLiteral("Pierwsza Firma"));
            type(*editor, "eAdres", QStringLiteral(u"ul. Długa 1"));
            type(*editor, "eKod", QStringLiteral("45-001"));
            type(*editor, "eMiasto", QStringLiteral("Opole"));
            type(*editor, "eNIP", QStringLiteral("526-000-12-46"));
            editor->findChild<TvqxColorButton *>(QStringLiteral("bZastosuj"))->click();
        });
        const int result = TRealDialogSeam::RunModal(form);
        if (result == mrOk)
            QTimer::singleShot(0, [] {
                SayToParent(QStringLiteral("FORM RETURNED"));
                for (;;)
                    ::pause();
            });
        return result;
    }
};

} // namespace

int RunFirstStartChild(int argc, char **argv)
{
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
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first-start-child")});
}
