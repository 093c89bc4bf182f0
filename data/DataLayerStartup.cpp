#include "data/DataLayerStartup.h"

#include "core/ErrorLog.h"
#include "core/Settings.h"
#include "core/UiHooks.h"
#include "data/DataFile.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "data/JournalFold.h"
#include "data/PartyItem.h"
#include "data/SmallRows.h"
#include "data/Services.h"
#include "data/TextLists.h"
#include "data/VqxList.h"
#include "platform/FileSwap.h"

#include <vector>

namespace {

bool &running()
{
    static bool value = false;
    return value;
}

struct TStep {
    std::function<void()> Start;
    std::function<void()> Finish;
};

std::vector<TStep> &steps()
{
    static std::vector<TStep> value;
    return value;
}

// The identity chooser runs through the first data path asked for.
void EnsureIdentityChosen()
{
    if (CurrentIdentityName.isEmpty() && !IsIdentitySetupSkipped())
        DataFilePath(4);
}

// Finishes the swaps killed in the folder; what could not be dealt with is
// told, as the files there may be neither the old nor the new ones. A
// restore finished or undone is told too: the user who saw it stop must
// know which data the program now works on.
void FinishLeftSwapsOf(const QString &folder)
{
    QStringList problems;
    TLeftSwapsDealtWith dealtWith;
    for (const QString &line : FinishLeftSwaps(folder, &problems, dealtWith))
        LogError(line);
    if (!problems.isEmpty()) {
        UiHooks().MessageDialog(QStringLiteral(u"!Nie udało się dokończyć przerwanego odtwarzania danych.\r\n") +
                                problems.join(QStringLiteral("\r\n")));
        return;
    }
    const QString stopped = QStringLiteral(u"*%Odtwarzanie danych z kopii zapasowej zostało przerwane, zanim program "
                                           u"skończył podmieniać pliki danych.\r\n");
    if (dealtWith.Finished > 0)
        UiHooks().MessageDialog(stopped +
                                QStringLiteral(u"Dokończyłem je: dane są teraz takie, jak w kopii zapasowej."));
    else if (dealtWith.Undone > 0)
        UiHooks().MessageDialog(stopped + QStringLiteral(u"Wycofałem je: dane są takie, jak przed odtwarzaniem."));
}

} // namespace

void StartDataLayer()
{
    if (running())
        return;
    for (const TStep &step : steps())
        if (step.Start)
            step.Start();
    RegisterListClasses();
    RegisterGenericClasses();
    CreateDataTextLists();
    Services().TextListEntries.Register(TextListEntriesOf);
    RegisterSmallRowClasses();
    RegisterPartyItemClass();
    EnsureIdentityChosen();
    // A restore killed while it put the folder's files in place is finished
    // (or undone) before anything of it is read.
    if (!CurrentIdentityFolder.isEmpty())
        FinishLeftSwapsOf(CurrentIdentityFolder);
    CreatePartyLists();
    RegisterListClasses();
    // What killed writes left in the data folder goes before anything is read.
    for (const tVqxList *list : DataListRegister())
        RemoveStaleTemporaryFiles(list->FileName);
    if (!CurrentIdentityFolder.isEmpty())
        RemoveStaleSettingsTemporaryFiles(CurrentIdentityFolder + QStringLiteral("vqx.ini"));
    running() = true;
}

void FinishDataLayer()
{
    // A fold under way is dropped: the journal stays, as it was.
    DropJournalFold();
    FreePartyLists();
    FreeDataTextLists();
    Services().TextListEntries.Register({});
    for (auto it = steps().rbegin(); it != steps().rend(); ++it)
        if (it->Finish)
            it->Finish();
    running() = false;
}

void AddDataLayerStep(std::function<void()> start, std::function<void()> finish)
{
    steps().push_back({std::move(start), std::move(finish)});
}

void ClearDataLayerSteps() { steps().clear(); }
