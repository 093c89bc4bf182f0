/*
 * Connects the functions of the net folder with the slots through which the rest of the program
 * calls them. RegisterNetParts fills the slots of the shell, the information panel, the start page
 * and NetServices(), and calls the registration of each mail, message, channel and installer part.
 * Small lambdas stand where a slot's signature or result differs from the function behind it.
 */
#include "net/NetParts.h"

#include "core/ShellOpen.h"
#include "net/DeploymentValues.h"
#include "net/HttpRequest.h"
#include "net/KanalRSS.h"
#include "net/KursyWalut.h"
#include "net/MessageToMaker.h"
#include "net/Poczta.h"
#include "net/ProgramUpdate.h"
#include "net/TeInstaluj_MainForm.h"
#include "net/TeUsuwator_MainForm.h"
#include "net/TeWaluty.h"
#include "net/VqxDownloadFile.h"
#include "app/CommandRegistry.h"
#include "app/StartPageServices.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"

namespace {

// Tells the makers' service that a file was fetched; the result is not used.
void reportDownloadToMaker(const QString &fileName)
{
    // The installation identifier is not kept by this program: sent empty.
    const QByteArray body = FormBody({{QStringLiteral("plik"), fileName},
                                      {QStringLiteral("prog"), DeploymentValue(TDeployment::ProductShortCode)},
                                      {QStringLiteral("ean"), QString()}});
    HttpPost(DeploymentUrl(TDeployment::MakerSecureHost, QStringLiteral("listaplik.php")), body);
}

void registerRates()
{
    TStartPageHooks &hooks = StartPageHooks();
    hooks.RatesShortText.Register([] {
        QString text;
        RatesTickerText(text);
        return text;
    });
    // RatesInfoText writes coloured markup; this slot promises plain text, so the tags are taken
    // out here.
    hooks.RatesPlainText.Register([] {
        QString text;
        RatesInfoText(text);
        return HtmlToText(text);
    });
    hooks.ShowRates.Register([] { ShowModuleForm(ModuleFormClass(240)); });
    hooks.UpdateRates.Register([] { UpdateRatesAndReport(); });
    // Passing false means no question about a second download on one day and no raised message on
    // failure; the result is dropped.
    InfoPanelServices().DownloadRates.Register([] { DownloadCentralBankRates(false); });
    RegisterTeWaluty();
}

} // namespace

void RegisterNetParts()
{
    NetServices().DownloadFile.Register(&DownloadFile);
    NetServices().ReportDownloadToMaker.Register(&reportDownloadToMaker);
    ShellCommands().SendLogToMaker.Register(
        [](const QString &name, const QString &text) { SendLogToMaker(name, text); });
    InfoPanelServices().StopNetwork.Register(&StopDownload);
    registerRates();
    RegisterNetMailParts();
    RegisterMessageToMaker();
    RegisterKanalyRss();
    RegisterUninstaller();
    RegisterProgramUpdate();
    RegisterInstaller();
}

TNetServices &NetServices()
{
    static TNetServices services;
    // The static initialiser adds the reset once, at the first call. A reset puts an empty
    // TNetServices in place, so the slots must then be registered again.
    static const bool resettable = (AddServicesReset([] { NetServices() = TNetServices{}; }), true);
    (void)resettable;
    return services;
}
