#include "DocumentsChild.h"

#include "InvoiceDialogSupport.h"
#include "contacts/ContactsParts.h"
#include "core/Dane.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "core/UiHooks.h"
#include "data/DataLayerStartup.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/SmallRows.h"
#include "documents/DocumentLists.h"
#include "documents/DocumentsParts.h"
#include "documents/Faktura.h"
#include "documents/ModulFaktury.h"
#include "documents/NowaFaktura.h"
#include "documents/PanelKontrahent.h"
#include "support/ChildLines.h"
#include "support/FixedClock.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/DialogSeam.h"
#include "ui/VqxApplication.h"

#include <QTest>
#include <QTimer>

#include <unistd.h>

namespace {

// count: the dialogs to close before "DONE" (and waiting to be killed, as a
// copy that dies with the module open); 0 for no end.
int issueInvoices(const QString &folder, int count)
{
    ScopedFixedClock clock(2007, 6, 14, 10, 20, 30);
    ResetOpcjeToDefaults();
    InitSettingsStore();
    RegisterListClasses();
    RegisterGenericClasses();
    RegisterSmallRowClasses();
    RegisterDocumentClasses();
    RegisterPartyItemClass();
    RegisterDocumentsParts();
    RegisterContactsParts();
    CurrentIdentityName = QStringLiteral("Firma");
    CurrentIdentityFolder = folder;
    LoadOptions();
    Opcje().StanyMagazynowe = false;
    Opcje().PoFakturzeKPjesliGotowka = false;
    StartDocumentLists();
    CreatePartyLists();
    GetOrCreateCurrentUser();

    TChildMessageHooks hooks;
    InstallUiHooks(&hooks);
    TRealDialogSeam seam;
    InstallDialogSeam(&seam);

    TeModulFaktury module;
    module.resize(1000, 700);
    module.show();
    SayToParent(QStringLiteral("READY"));
    for (;;) {
        // The dialog is filled and confirmed once its modal run has started.
        QTimer::singleShot(0, [] {
            TeNowaFakturaVAT *dialog = NowaFakturaVATInstance();
            if (!dialog) {
                SayToParent(QStringLiteral("NO DIALOG"));
                return;
            }
            TDane buyer;
            buyer.Firma = QStringLiteral(u"Zakład Usługowy „Nabywca”");
            buyer.Adres = QStringLiteral(u"ul. Długa 1");
            buyer.Kod = QStringLiteral("00-950");
            buyer.Miasto = QStringLiteral("Warszawa");
            buyer.NIP = QStringLiteral("526-000-12-46");
            PanelKontrahentSetDane(buyer);
            TypeGoodsLine(*dialog, 1, QStringLiteral("Projekt strony"), QStringLiteral("3"), QStringLiteral("szt."),
                          QStringLiteral("33,33"));
            dialog->bOK->click();
        });
        const qsizetype before = InvoicesList()->Count();
        // A click on the module's command, as the user gives it.
        QTest::mouseClick(module.bNowaFaktura, Qt::LeftButton, {}, module.bNowaFaktura->rect().center());
        if (InvoicesList()->Count() != before + 1) {
            SayToParent(QStringLiteral("NOT ADDED"));
            return 3;
        }
        auto *made = dynamic_cast<TCustomFaktura *>(InvoicesList()->GetCurrent());
        SayToParent(QStringLiteral("CLOSED ") + (made ? made->GetStr(0) : QString()));
        if (--count == 0) {
            SayToParent(QStringLiteral("DONE"));
            for (;;)
                ::pause();
        }
    }
}

} // namespace

int RunDocumentsChild(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TVqxApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(2);
    if ((args.size() == 2 || args.size() == 3) && args[0] == QLatin1String("add"))
        return issueInvoices(args[1], args.size() == 3 ? args[2].toInt() : 0);
    return 2;
}

void StartDocumentsChild(QProcess &process, const QStringList &arguments)
{
    // The child's error stream (Qt's warnings of each start) is not wanted.
    process.start(QCoreApplication::applicationFilePath(),
                  QStringList{QStringLiteral("--documents-child")} + arguments);
    process.waitForStarted();
}
