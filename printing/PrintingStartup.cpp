#include "printing/PrintingStartup.h"
#include "printing/FakturaPrint.h"
#include "printing/PrzelewForms.h"
#include "printing/DrukowanieKopert.h"

#include "data/CommonObject.h"
#include "data/DataLayerStartup.h"
#include "data/Services.h"
#include "printing/GridExport.h"
#include "printing/LetterPrint.h"
#include "printing/ModulWykresy.h"
#include "printing/PrintEngine.h"
#include "printing/PrintMarkup.h"
#include "printing/PrintPreview.h"
#include "printing/PrintTemplates.h"
#include "printing/PrinterDialog.h"
#include "printing/DeklaracjeHtml.h"
#include "printing/UstawieniaDrukowania.h"
#include "printing/WzorceWydrukow.h"
#include "shell/CommandRegistry.h"
#include "shell/RaporcikDokumenty.h"
#include "ui/VqxGrid.h"

namespace {

// The object's own printout in the file mode: no dialog, every page into a
// PDF file in the program folder; the file's name.
QString PrintObjectToFile(tVqxObject *object)
{
    auto *common = dynamic_cast<TVqxCommonObject *>(object);
    if (!common)
        return QString();
    TPrintSwitches switches(true, true);
    common->Drukuj();
    return PrintState().EmfFileName;
}

} // namespace

void RegisterPrintingParts()
{
    // The program's own templates are in the program folder from the start.
    AddDataLayerStep([] { InstallProgramTemplates(); }, [] {});
    SetPrinterDialogRunner(&ShowPrinterDialog);
    SetPreviewRunner(&RunPrintPreview);
    Services().PrintMarkup.Register(
        [](tVqxObject *item, const QString &title, const QString &markup) { return PrintMarkup(item, title, markup); });
    Services().PrintGridTable.Register(&PrintGridTable);
    ShellCommands().PrinterSetup.Register(&ShowPrinterSetup);
    DigestSources().PrintToFile.Register(&PrintObjectToFile);
    RegisterChartsModule();
    RegisterFakturaPrint();
    InstallPrzelewTemplates();
    RegisterLetterPrint();
    RegisterPostalPrintouts();
    AddDataLayerStep([] { InstallDeclarationStyleSheet(); }, [] {});
    RegisterUstawieniaDrukowania();
    RegisterWzorceWydrukow();
}
