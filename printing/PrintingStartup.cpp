#include "printing/PrintingStartup.h"
#include "documents/DocumentFilters.h"
#include "documents/FakturaPrintout.h"
#include "documents/LetterPrint.h"
#include "printing/DokumentyDwaOdcinki.h"

#include "data/CommonObject.h"
#include "data/DataLayerStartup.h"
#include "data/Services.h"
#include "app/AppServices.h"
#include "app/GridExport.h"
#include "printing/ModulWykresy.h"
#include "app/PrintEngine.h"
#include "app/PrintJobSubmitter.h"
#include "app/PrintMarkup.h"
#include "app/PrintPreview.h"
#include "app/PrintTemplates.h"
#include "app/PrinterDialog.h"
#include "printing/DeklaracjeHtml.h"
#include "printing/UstawieniaDrukowania.h"
#include "printing/WzorceWydrukow.h"
#include "app/CommandRegistry.h"
#include "app/StartPageServices.h"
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
    RegisterCupsJobSubmitter();
    Services().PrintMarkup.Register(
        [](tVqxObject *item, const QString &title, const QString &markup) { return PrintMarkup(item, title, markup); });
    AppServices().PrintGridTable.Register(&PrintGridTable);
    ShellCommands().PrinterSetup.Register(&ShowPrinterSetup);
    DigestSources().PrintToFile.Register(&PrintObjectToFile);
    RegisterChartsModule();
    ChartGroupSummer().Register([](tVqxList *documents, TStringsWithObjects &groups, TDateTime from, TDateTime to,
                                   int keyKind) {
        // No list, nothing to add (a null source would mean the invoices).
        return documents ? int(SumPozycjeByGroup(documents, groups, from, to, keyKind)) : int(groups.size());
    });
    // The printouts of the documents folder come with the print engine: a
    // program without this folder prints nothing.
    RegisterFakturaPrint();
    RegisterLetterPrint();
    RegisterNoteOfCorrectionPrintout();
    AddDataLayerStep([] { InstallDeclarationStyleSheet(); }, [] {});
    RegisterUstawieniaDrukowania();
    RegisterWzorceWydrukow();
}
