/*
 * Drives the real contractors module in a child process, so that a parent test can kill it at an
 * arbitrary moment. RunContractorsChild creates the application and passes the folder to
 * addAndEdit, which sets up settings and lists and then adds and edits contractors through mouse
 * clicks. Before each click fillEditorThenOk queues the work that will fill the modal editor the
 * click opens. Progress goes to the parent as lines of text, each written only after the command
 * concerned has returned.
 */
#include "ContractorsChild.h"

#include "contacts/ContactsParts.h"
#include "contacts/EdycjaDanych.h"
#include "contacts/ModulKontrahenci.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "core/UiHooks.h"
#include "data/DataLayerStartup.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/SmallRows.h"
#include "support/ChildLines.h"
#include "support/FixedClock.h"
#include "support/sync/FlushingChild.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/DialogSeam.h"
#include "ui/VqxApplication.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Fills the party editor once its modal run has started and presses OK.
void fillEditorThenOk(const std::function<void(TeEdycjaDanych &)> &fill)
{
    // The click that opens the editor blocks in its modal loop, so this must be queued before the
    // click; the zero timer then fires inside that loop. `fill` is captured by copy because the
    // caller's temporary is gone by then.
    QTimer::singleShot(0, [fill] {
        TeEdycjaDanych *editor = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *e = qobject_cast<TeEdycjaDanych *>(w); e && e->isVisible())
                editor = e;
        if (!editor) {
            SayToParent(QStringLiteral("NO DIALOG"));
            return;
        }
        fill(*editor);
        editor->findChild<TvqxColorButton *>(QStringLiteral("bZastosuj"))->click();
    });
}

void type(TeEdycjaDanych &editor, const char *name, const QString &text)
{
    editor.findChild<QLineEdit *>(QString::fromLatin1(name))->setText(text);
}

int addAndEdit(const QString &folder)
{
    ScopedFixedClock clock(2007, 6, 14, 10, 20, 30);
    ResetOpcjeToDefaults();
    InitSettingsStore();
    RegisterListClasses();
    RegisterGenericClasses();
    RegisterSmallRowClasses();
    RegisterPartyItemClass();
    RegisterContactsParts();
    CurrentIdentityName = QStringLiteral("Firma");
    // Set before CreatePartyLists, which reads the contractors of the current identity's folder.
    CurrentIdentityFolder = folder;
    LoadOptions();
    CreatePartyLists();

    TChildMessageHooks hooks;
    // Hooks and seam are installed by address, so both locals have to outlive the loop below.
    InstallUiHooks(&hooks);
    TRealDialogSeam seam;
    InstallDialogSeam(&seam);

    TeModulKontrahenci module;
    module.resize(1000, 700);
    module.show();
    tVqxList &list = *ContractorsList();
    SayToParent(QStringLiteral("READY"));
    for (;;) {
        // Numbering continues from the file: with three contractors loaded, the first one added
        // here is "Kontrahent 4".
        const qsizetype n = list.Count() + 1;
        const QString firm = QStringLiteral("Kontrahent %1").arg(n);
        fillEditorThenOk([firm](TeEdycjaDanych &editor) {
            type(editor, "eFirma", firm);
            type(editor, "eAdres", QStringLiteral(u"ul. Długa 1"));
            type(editor, "eMiasto", QStringLiteral("Opole"));
        });
        // Clicks on the module's commands, as the user gives them.
        QTest::mouseClick(module.lbDodajNowego, Qt::LeftButton, {}, QPoint(2, 2));
        auto *added = dynamic_cast<tVqxItem *>(list.GetCurrent());
        // Count, current item and firm must all match before ADDED is reported, since the parent
        // takes that line as a promise that the contractor is on disk.
        if (list.Count() != n || !added || added->Dane.Firma != firm) {
            SayToParent(QStringLiteral("NOT ADDED ") + firm);
            return 3;
        }
        SayToParent(QStringLiteral("ADDED %1").arg(n));

        fillEditorThenOk([firm](TeEdycjaDanych &editor) {
            if (editor.findChild<QLineEdit *>(QStringLiteral("eFirma"))->text() != firm)
                SayToParent(QStringLiteral("OTHER CONTRACTOR IN THE EDITOR"));
            type(editor, "eDzial", QStringLiteral("Zakupy"));
        });
        QTest::mouseClick(module.lbEdycja, Qt::LeftButton, {}, QPoint(2, 2));
        if (added->Dane.Dzial != QLatin1String("Zakupy")) {
            SayToParent(QStringLiteral("NOT EDITED ") + firm);
            return 3;
        }
        SayToParent(QStringLiteral("EDITED %1").arg(n));
    }
}

} // namespace

int RunContractorsChild(int argc, char **argv)
{
    // The platform is chosen before the application object is constructed, as Qt reads it there; a
    // value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TVqxApplication app(argc, argv);
    // Drops the program name and the switch, leaving the folder alone; any other number of
    // arguments exits with 2.
    const QStringList args = QCoreApplication::arguments().mid(2);
    return args.size() == 1 ? addAndEdit(args[0]) : 2;
}

void StartContractorsChild(QProcess &process, const QString &folder)
{
    FlushForReal(process);
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--contractors-child"), folder});
    process.waitForStarted(-1);
}
