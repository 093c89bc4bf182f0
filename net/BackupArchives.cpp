#include "net/BackupArchives.h"

#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/ErrorLog.h"
#include "core/Exceptions.h"
#include "core/FileHelpers.h"
#include "core/Settings.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "data/DataLists.h"
#include "net/CabPack.h"
#include "platform/ProgramFolder.h"
#include "platform/RegistryStore.h"
#include "app/CommandRegistry.h"

#include <QFileInfo>
#include <QRandomGenerator>

namespace {

const QString BackupSection = QStringLiteral("-");
const QString BackupDateKey = QStringLiteral("Kopia zapasowa - data");

QString &LastFile()
{
    static QString file;
    return file;
}

void StoreTodayAsLastBackup() { StoreLastBackupDate(int(Today())); }

QString CanonicalOrAbsolute(const QString &file)
{
    const QFileInfo info(file);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

int LastBackupDate() { return ReadExeIniInt(BackupSection, BackupDateKey, 0); }

void StoreLastBackupDate(int day) { WriteExeIniInt(BackupSection, BackupDateKey, day); }

QString LastBackupFile() { return LastFile(); }

bool IsArchiveKind(int kind) { return kind == 2 || kind == 8 || kind == 42 || kind == 45 || kind == 47; }

QString PasswordFileName() { return RegistryStoreFolder() + QStringLiteral("hasla.ini"); }

QStringList WithoutPasswordFile(const QStringList &files)
{
    const QString secret = CanonicalOrAbsolute(PasswordFileName());
    QStringList kept;
    for (const QString &file : files)
        if (CanonicalOrAbsolute(file) != secret)
            kept.append(file);
    return kept;
}

QString BackupArchiveName()
{
    const QString identity = FileNameSafeText(CurrentIdentityName).left(30);
    return BackupFolder() + QStringLiteral("vqxKopia_") + identity + QLatin1Char('_') +
           FormatDateTime(u"yyyymmdd\"_\"hhnnss", Now()) + QStringLiteral(".cab");
}

QString FreeArchiveName(const QString &name)
{
    QString result = name;
    while (QFileInfo::exists(result)) {
        // The number goes before the extension, so that the name still
        // matches the "*.cab" of the restore dialogs.
        const int slash = result.lastIndexOf(QLatin1Char('/'));
        int dot = result.lastIndexOf(QLatin1Char('.'));
        if (dot <= slash + 1)
            dot = int(result.size());
        result.insert(dot, QString::number(QRandomGenerator::global()->bounded(100)));
    }
    return result;
}

QStringList BackupFileList(bool includeExe, bool includeDictionaries, bool includeArchives)
{
    QStringList files;
    if (includeExe)
        files.append(ExecutablePath());
    for (int kind = 0; kind < DataKindCount; ++kind) {
        if (IsDictionaryKind(kind) && !includeDictionaries)
            continue;
        if (IsArchiveKind(kind) && !includeArchives)
            continue;
        const QString file = DataFilePath(kind);
        if (!file.isEmpty() && QFileInfo(file).isFile())
            files.append(file);
    }
    if (IsSharedIniAvailable()) {
        const QString shared = SharedIniFileName();
        if (QFileInfo(shared).isFile())
            files.append(shared);
    }
    const QString nip = NipExceptionsFileName();
    if (QFileInfo(nip).isFile())
        files.append(nip);
    return WithoutPasswordFile(files);
}

bool MakeBackup(bool askFirst, bool choosePlace, bool includeExe, bool includeDictionaries, bool includeArchives)
{
    SaveAllLists();
    UnlockAllLists();

    QString archive = BackupArchiveName();
    if (askFirst &&
        !UiHooks().MessageDialog(
            QStringLiteral(u"Pora wykonać kopię zapasową. Czy mam ją zrobić teraz?\r\n"
                           u"Kopia zapasowa zajmuje od 250kB do 1.5MB  i będzie zawierać wszystkie pliki danych, "
                           u"używane przez nasze programy. Zalecamy zrobienie takiej kopii. Zawsze będziesz mógł ją "
                           u"usunąć..."))) {
        StoreTodayAsLastBackup();
        return false;
    }
    if (askFirst || choosePlace)
        archive = AskSaveFileName(QStringLiteral("Lokalizacja kopii zapasowej"), archive,
                                  QStringLiteral("Pliki kopii zapasowych|vqxkopia*.cab;*.vqx|Wszystkie pliki|*.*"));

    UiHooks().SetProgressText(QStringLiteral(u"Wykonuję kopię zapasową..."));
    archive = FreeArchiveName(archive);
    LogError(QStringLiteral("Kopia zapasowa ") + archive);

    bool ok = false;
    QString reason;
    try {
        ok = PackFilesToCab(BackupFileList(includeExe, includeDictionaries, includeArchives), archive, false);
    } catch (const EVqxIntBreak &) {
        UiHooks().ClearProgress();
        throw;
    } catch (const Exception &e) {
        // The lists stay saved and unlocked; the failure is reported below.
        reason = e.Message();
    }
    if (ok) {
        LastFile() = archive;
        StoreTodayAsLastBackup();
    }
    UiHooks().ClearProgress();

    const QString text = ok ? QStringLiteral(u"Kopia zapasowa została wykonana pomyślnie.")
                            : QStringLiteral(u"Nie udało się wykonać kopii zapasowej!");
    LogError(reason.isEmpty() ? text : text + QStringLiteral(" - ") + reason);
    if (choosePlace) {
        QString shown = text + QStringLiteral("\r\n") + archive;
        if (ok)
            shown += QStringLiteral("\r\n- zajmuje: ") + SizeToText(FileSizeOf(archive));
        if (!reason.isEmpty())
            shown += QStringLiteral("\r\n") + reason;
        UiHooks().MessageDialog(shown);
    }
    return ok;
}

QString LockedListNames()
{
    QStringList names;
    for (tVqxList *list : DataListRegister()) {
        if (!list || list->Kind == 0 || !list->Locked)
            continue;
        const QString name = QFileInfo(list->FileName).fileName();
        names.append(name.section(QLatin1Char('.'), 0, 0));
    }
    return names.join(QStringLiteral(" | "));
}

void RegisterBackupCommands()
{
    ShellCommands().MakeBackup.Register(
        [](bool askFirst, bool choosePlace, bool exe, bool dictionaries, bool archives) {
            MakeBackup(askFirst, choosePlace, exe, dictionaries, archives);
        });
}
