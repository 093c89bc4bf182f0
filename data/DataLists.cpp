#include "data/DataLists.h"

#include "core/ErrorLog.h"
#include "core/ErrorRoutines.h"
#include "core/FileHelpers.h"
#include "core/FileNameResolver.h"
#include "core/Options.h"
#include "core/Exceptions.h"
#include "core/Settings.h"
#include "core/ShellOpen.h"
#include "core/UiHooks.h"
#include "data/DataCommit.h"
#include "data/ListJournal.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

#include <array>

namespace {

struct TRegisters {
    QList<tVqxList *> Data;
    QList<tVqxList *> Dictionary;
    std::array<tVqxList *, DataKindCount> ByKind{};
};

// Never destroyed: lists that live until the program ends leave the
// registers in their destructors, whatever the order of destruction at exit.
TRegisters &registers()
{
    static TRegisters *r = new TRegisters;
    return *r;
}

std::function<void()> &identityChooser()
{
    static std::function<void()> chooser;
    return chooser;
}

bool identityFolderUsable()
{
    return !CurrentIdentityName.isEmpty() && !CurrentIdentityFolder.isEmpty() &&
           QFileInfo(CurrentIdentityFolder).isDir();
}

} // namespace

void SetIdentityChooser(std::function<void()> chooser) { identityChooser() = std::move(chooser); }

QString DataFilePath(int kind)
{
    if (kind <= 0 || kind >= DataKindCount)
        return {};
    const QString name = DataFileNames().value(kind);
    if (IsDictionaryKind(kind))
        return ResolveExistingFileName(ProgramFolder() + name);
    if (IsIdentitySetupSkipped())
        return {};
    if (!identityFolderUsable()) {
        if (!identityChooser())
            throw Exception(QStringLiteral(u"Nie wybrano tożsamości, a jej wybór nie jest jeszcze dostępny."));
        identityChooser()();
    }
    if (!identityFolderUsable()) {
        // A start already stopped (told why, and that the program closes)
        // tells nothing more: the program ends here.
        if (DontTouchIdentity) {
            UiHooks().Halt();
            throw Exception(QStringLiteral(u"Nie wybrano tożsamości."));
        }
        const QString text =
            QStringLiteral(u"Nie udało się utworzyć folderu bieżącej tożsamości. Funkcje obsługi baz danych nie będą "
                           u"działać poprawnie.\r\nJest to błąd krytyczny i nastąpi zatrzymanie programu. Program musi "
                           u"mieć dostęp do folderu tożsamości o nazwie ") +
            ProgramFolder() +
            QStringLiteral(u"dane/Nowa/ lub podobnej. Sprawdź, czy zabezpieczenia systemu nie uniemożliwiają jego "
                           u"utworzenia. Czy wyświetlić dodatkowe informacje dostępne na ") +
            MakerSiteAddress() + QLatin1Char('?');
        TUiHooks &ui = UiHooks();
        if (ui.MessageDialog(text))
            OpenMakerPage(QStringLiteral(u"/tozsamosci"));
        ui.Halt();
        throw Exception(text);
    }
    QString folder = CurrentIdentityFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // Kind 65 belongs to another program, which keeps its path in the registry.
    if (kind == 65)
        return RegReadString(1, QStringLiteral(u"Software\\VQX\\ścieżki"), DataFileBaseName(kind), folder + name);
    return ResolveExistingFileName(folder + name);
}

const QList<tVqxList *> &DataListRegister() { return registers().Data; }
const QList<tVqxList *> &DictionaryListRegister() { return registers().Dictionary; }

tVqxList *ListOfKind(int kind) { return kind > 0 && kind < DataKindCount ? registers().ByKind[size_t(kind)] : nullptr; }

tVqxList *FindListByKind(int kind)
{
    for (tVqxList *l : registers().Data)
        if (l->Kind == kind)
            return l;
    for (tVqxList *l : registers().Dictionary)
        if (l->Kind == kind)
            return l;
    return nullptr;
}

void EnterKindTable(tVqxList *list)
{
    if (list->Kind > 0 && list->Kind < DataKindCount)
        registers().ByKind[list->Kind] = list;
}

void EnterListRegister(tVqxList *list)
{
    QList<tVqxList *> &reg = IsDictionaryKind(list->Kind) ? registers().Dictionary : registers().Data;
    if (!reg.contains(list))
        reg.append(list);
}

void LeaveListRegisters(tVqxList *list)
{
    TRegisters &r = registers();
    r.Data.removeAll(list);
    r.Dictionary.removeAll(list);
    for (tVqxList *&l : r.ByKind)
        if (l == list)
            l = nullptr;
}

void SaveEachDataList(const std::function<void(tVqxList &)> &save)
{
    // A save may add or remove lists (a list made on first use): walk a copy.
    const QList<tVqxList *> lists = registers().Data;
    for (tVqxList *list : lists) {
        if (!registers().Data.contains(list))
            continue;
        try {
            save(*list);
        } catch (const std::exception &e) {
            if (!IsSilentAbort(e)) {
                const auto *ours = dynamic_cast<const Exception *>(&e);
                LogError(QStringLiteral("ERR@SAVE: ") + list->FileName + QLatin1Char('\t') +
                         (ours ? ours->Message() : QString::fromLocal8Bit(e.what())));
            }
        }
    }
}

bool SaveAllLists(TJournalled journalled, QString *notSaved)
{
    TUiHooks &ui = UiHooks();
    ui.SetBusyCursor();
    // What is not on disk yet goes in one commit, as at the end of a step: a
    // list that a commit not made left marked changed (the invoice of a sale
    // whose stock could not be written with it) is never written alone here.
    const bool saved = CommitChangedLists(notSaved);
    // Then the journals are folded in, list by list: what they hold is on
    // disk already, so each file may be written on its own.
    if (journalled == TJournalled::FoldIn)
        SaveEachDataList([](tVqxList &list) {
            if (list.NeedsSave() && ListChangesDurable(list))
                list.Save();
        });
    ui.ClearProgress();
    ui.RestoreCursor();
    return saved;
}

void SaveAllData(TJournalled journalled)
{
    TUiHooks &ui = UiHooks();
    ui.SetProgressText(QStringLiteral(u"Zapisuję bazy danych"));
    const bool saved = SaveAllLists(journalled);
    if (!IsInstallerRun() && !IsSettingsSaveSkipped() && !SharedIniFileCache.isEmpty()) {
        if (saved) {
            SaveOptions();
        } else {
            // The counters of the options record may have numbered the changes
            // left unsaved (told already): the record waits for the commit that
            // writes them, as within a step, instead of asking for it again.
            const TCommitStepScope waitForTheData;
            SaveOptions();
        }
    }
    ui.ClearProgress();
}

bool AnyListNeedsSave()
{
    for (const tVqxList *l : registers().Data)
        if (l->DataChanged)
            return true;
    return false;
}

void LockAllLists()
{
    const QList<tVqxList *> lists = registers().Data;
    for (tVqxList *list : lists)
        if (!list->Locked && !list->IsFileBusy())
            list->Lock();
}

void UnlockAllLists()
{
    const QList<tVqxList *> lists = registers().Data;
    for (tVqxList *list : lists)
        if (list->Locked)
            list->Unlock();
}

bool ExportListToText(tVqxList *list, const QString &fileName, QChar separator)
{
    if (!list)
        return false;
    TUiHooks &ui = UiHooks();
    if (QFileInfo::exists(fileName) &&
        !ui.MessageDialog(QStringLiteral(u"Plik już istnieje. Czy chcesz utracić jego dotychczasową zawartość?\r\n") +
                          fileName))
        return false;
    try {
        QStringList lines;
        const qsizetype count = list->Count();
        if (count > 0)
            if (tVqxObject *first = list->GetItem(0)) {
                QString header = first->ExportHeader(separator);
                first->FlattenText(header, separator);
                lines << header;
            }
        for (qsizetype i = 0; i < count; ++i)
            if (tVqxObject *o = list->GetItem(i)) {
                QString row = o->ExportRow(separator);
                o->FlattenText(row, separator);
                lines << row;
            }
        SaveTextFile(fileName, lines.join(QStringLiteral("\r\n")));
        ui.MessageDialog(QStringLiteral(u"%Wyeksportowałem bazę danych do pliku:\r\n") + fileName +
                         QStringLiteral(u"\r\nrozmiar pliku wynikowego: ") + SizeToText(FileSizeOf(fileName)) +
                         QStringLiteral("\r\n") + list->Describe());
        return true;
    } catch (const Exception &e) {
        ui.MessageDialog(e.Message() + QStringLiteral("\r\n") + fileName);
        return false;
    }
}
