#include "net/ProgramUpdate.h"

#include "core/Cp1250.h"
#include "core/DateTimeFormat.h"
#include "core/ErrorLog.h"
#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "core/FileHelpers.h"
#include "core/ProgramInfo.h"
#include "core/Settings.h"
#include "core/ShellOpen.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/DataFile.h"
#include "data/DataLists.h"
#include "net/CabFile.h"
#include "net/CabPack.h"
#include "net/DeploymentValues.h"
#include "net/HttpRequest.h"
#include "net/InstallLog.h"
#include "net/InstallerCopy.h"
#include "net/SendToMaker.h"
#include "net/UpdateManifest.h"
#include "net/VqxDownloadFile.h"
#include "platform/AtomicFile.h"
#include "platform/FinishedFile.h"
#include "platform/ProgramFolder.h"
#include "app/CommandRegistry.h"
#include "ui/InputBoxes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

const QString kProductName = QStringLiteral("Morwek 2007");
const QString kProgramArchive = QStringLiteral("morwek_sfx.cab");
const QString kExecutable = QStringLiteral("morwek"); // the program archive's executable
const QString kMedium = QStringLiteral("morwek_instalacja.cab");
const QString kManifest = QStringLiteral("morwek_manifest.txt");
const QString kSignature = QStringLiteral("morwek_manifest.sig");
const QString kLastCheckKey = QStringLiteral("OstatnieSprawdzenieAktualizacji");
const QString kReleaseKey = QStringLiteral("Wydanie");

// The component archives every program of the family uses, in the order they are checked.
struct TComponentArchive {
    const char16_t *File;
    const char16_t *Description;
};
const TComponentArchive kComponents[] = {
    {u"dane_css_sfx.cab", u"Pliki wzorców stylów CSS"},
    {u"dane_dat_sfx.cab", u"Pliki słowników danych DAT"},
    {u"dane_ini_sfx.cab", u"Pliki ustawień INI"},
    {u"dane_txt_sfx.cab", u"Pliki tekstowe TXT"},
    {u"dane_wzorce_sfx.cab", u"Wzorce wydruków i ustawienia"},
};

QString updateUrl(const QString &path) { return DeploymentUrl(TDeployment::MakerUpdateHost, QStringLiteral("pub/") + path); }
QString programArchiveUrl() { return updateUrl(QStringLiteral("sfx/") + kProgramArchive); }

QString adviceText()
{
    return QStringLiteral(u"Nową wersję programu możesz też pobrać ze strony ") + MakerSiteAddress() +
           QLatin1Char('.');
}

QString failedCheckText(const QString &name)
{
    return QStringLiteral(u"Plik aktualizacji nie przeszedł kontroli i został usunięty.") + kCrLfText + name;
}

QString notAvailableText()
{
    return QStringLiteral(u"Nie udało się pobrać informacji o aktualizacji.") + kCrLfText +
           QStringLiteral(u"Nie masz podłączenia do internetu, połączenie jest zablokowane przez firewall "
                          u"albo aktualizacja programu nie jest chwilowo dostępna.") +
           kCrLfText + QStringLiteral(u"Spróbuj za jakiś czas, a jeśli błąd się będzie powtarzał, pobierz nową wersję "
                                  u"programu ze strony ") +
           MakerSiteAddress() + QLatin1Char('.');
}

void storeLastCheck() { WriteExeIniInt(QStringLiteral("-"), kLastCheckKey, int(Today())); }

// The release in place: the program's own, or the last one an update
// installed when that is higher (a data-only update leaves the program as it was).
qint64 installedRelease()
{
    bool ok = false;
    const qint64 stored = ReadExeIniString(QStringLiteral("-"), kReleaseKey, QString()).toLongLong(&ok);
    return qMax(BuiltInRelease(), ok ? stored : 0);
}

void storeInstalledRelease(qint64 release)
{
    if (release > installedRelease())
        WriteExeIniString(QStringLiteral("-"), kReleaseKey, QString::number(release));
}

// A small file of the update host (the manifest, its signature): empty on
// any failure or beyond 1 MB.
QByteArray fetchSmallFile(const QString &url)
{
    THttpRequest request;
    request.Url = url;
    request.MaxBytes = 1024 * 1024;
    const THttpResponse answer = HttpRequest(request);
    if (answer.Inet != InetOk) {
        LogError(InetErrorText(answer.Inet) + QStringLiteral(" - ") + url);
        return {};
    }
    return answer.Body;
}

// The makers' manifest, its signature verified; raises when there is no key,
// nothing to read, a signature or line that does not hold, or a release not
// above the one in place (an older publication served again).
TUpdateManifest fetchManifest(qint64 &release)
{
    if (UpdatePublicKey().isEmpty())
        RaiseError(QStringLiteral(u"Ten egzemplarz programu nie ma klucza, którym sprawdza się aktualizacje, "
                                  u"więc nie przyjmie żadnej aktualizacji.") +
                   kCrLfText + adviceText());
    const QByteArray text = fetchSmallFile(updateUrl(kManifest));
    const QByteArray signature = fetchSmallFile(updateUrl(kSignature));
    if (text.isEmpty() || signature.isEmpty())
        RaiseError(notAvailableText());
    TUpdateManifest manifest;
    if (!VerifyManifestSignature(text, signature) || !ParseManifest(text, manifest, &release))
        RaiseError(failedCheckText(kManifest));
    const qint64 installed = installedRelease();
    if (release <= installed)
        RaiseError(QStringLiteral(u"Aktualizacja na serwerze nie jest nowsza niż zainstalowany program "
                                  u"(wydanie aktualizacji: %1, wydanie zainstalowane: %2), więc jej nie "
                                  u"instaluję. Nic nie zostało zmienione.")
                       .arg(release == 0 ? QStringLiteral("brak") : QString::number(release))
                       .arg(installed) +
                   kCrLfText + adviceText());
    return manifest;
}

// The first place on the target's way below the program folder that an
// update must not pass: a symbolic link (whatever it points to), a target
// that is no regular file, or a folder on the way that is no folder. Empty
// when the way holds plain folders only (a part not there yet is made as one).
QString unsafeWayTo(const QString &programFolder, const QString &target)
{
    if (!target.startsWith(programFolder))
        return target;
    const QStringList parts = target.mid(programFolder.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path = programFolder;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i] == QStringLiteral("..") || parts[i] == QStringLiteral("."))
            return path + parts[i];
        path += parts[i];
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            return errno == ENOENT ? QString() : path;
        const bool last = i + 1 == parts.size();
        if (S_ISLNK(info.st_mode) || (last ? !S_ISREG(info.st_mode) : !S_ISDIR(info.st_mode)))
            return path;
        path += QLatin1Char('/');
    }
    return {};
}

// Every target stays inside the program folder by plain folders, or the
// update stops before anything changes.
void requireInsideProgramFolder(const QStringList &targets)
{
    const QString folder = ProgramFolder();
    for (const QString &target : targets) {
        const QString blocked = unsafeWayTo(folder, target);
        if (!blocked.isEmpty())
            RaiseError(QStringLiteral(u"Aktualizacja została przerwana i nic nie zostało zmienione: plik %1 "
                                      u"trzeba by zapisać przez %2, a to jest dowiązanie symboliczne albo nie "
                                      u"zwykły plik lub folder. Aktualizacja zapisuje tylko w folderze programu %3.")
                           .arg(target, blocked, folder));
    }
}

// A downloaded file that fails its check is deleted and stops the update.
void requireChecked(const QString &file, const QString &name, const TUpdateManifest &manifest)
{
    if (FileMatchesManifest(file, name, manifest))
        return;
    QFile::remove(file);
    RaiseError(failedCheckText(name));
}

// An archive fetched into the staging folder and checked, with the server
// stamp it came with.
struct TFetchedArchive {
    QString Name;
    QString File;
    QString Stamp;
    bool Program = false;
};

// A folder of its own inside the program folder (so that moving out of it is
// a rename on the same disk), removed with everything in it at the end.
class TStagingFolder {
public:
    TStagingFolder() : m_dir(ProgramFolder() + QStringLiteral(".aktualizacja-XXXXXX"))
    {
        if (!m_dir.isValid())
            RaiseError(QStringLiteral(u"Nie można utworzyć folderu roboczego aktualizacji w folderze ") +
                       ProgramFolder());
    }
    QString Path() const { return m_dir.path() + QLatin1Char('/'); }

private:
    QTemporaryDir m_dir;
};

// The executable may be swapped by a rename: it is "morwek" in the program folder,
// belongs to this user with write permission, and the folder may be written.
bool executableReplaceable()
{
    const QFileInfo exe(ExecutablePath());
    if (!exe.exists() || exe.fileName() != kExecutable ||
        exe.canonicalPath() != QFileInfo(ProgramFolder()).canonicalFilePath())
        return false;
    struct stat info {};
    if (::stat(QFile::encodeName(exe.absoluteFilePath()).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const bool fileWritable = geteuid() == 0 || (info.st_uid == geteuid() && (info.st_mode & S_IWUSR));
    return fileWritable && ::access(QFile::encodeName(exe.absolutePath()).constData(), W_OK) == 0;
}

// The executable cannot be swapped: the user is told and the makers'
// download page opens.
void sendToDownloadPage(bool dataFollow)
{
    UiHooks().MessageDialog(
        QStringLiteral(u"Nowej wersji programu nie mogę zainstalować sama, bo plik programu ") + ExecutablePath() +
        QStringLiteral(u" leży poza folderem programu albo nie można go zmienić.") + kCrLfText +
        (dataFollow ? QStringLiteral(u"Zaktualizuję tylko pliki danych. ") : QString()) +
        QStringLiteral(u"Teraz otworzę stronę, z której pobierzesz nową wersję programu."));
    OpenMakerPage(QStringLiteral("pobierz"));
}

// The file's "Kopia " copy, written whole under a temporary name first and
// on the disk before it takes the copy's name: the file it copies is
// replaced next.
void keepBackupCopy(const QString &target)
{
    if (LzCopyFile(target, BackupCopyNameOf(target)) < 0)
        RaiseError(QStringLiteral(u"Nie udało się zachować kopii pliku ") + target);
}

struct TFileMove {
    QString Source;
    QString Target;
    bool Executable = false;
};

// Unpacks the archives into the staging folder and lists where each file goes.
QList<TFileMove> unpackArchives(const QList<TFetchedArchive> &archives, const QString &staging)
{
    QList<TFileMove> moves;
    const QString programFolder = ProgramFolder();
    for (qsizetype i = 0; i < archives.size(); ++i) {
        const QString folder = staging + QStringLiteral("pliki") + QString::number(i) + QLatin1Char('/');
        QDir().mkpath(folder);
        if (!UnpackCab(archives[i].File, folder, true, false))
            RaiseError(QStringLiteral(u"Nie udało się rozpakować archiwum.") + kCrLfText + archives[i].Name);
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            if (it.fileInfo().isSymLink())
                continue;
            const QString relative = QDir(folder).relativeFilePath(source);
            const bool executable = archives[i].Program && relative == kExecutable;
            moves.append({source, programFolder + relative, executable});
        }
    }
    return moves;
}

// A data file that another copy of the program holds stops the update
// before anything changes, with the holder's text. The executable is no data
// file: the running program keeps it open and its settings file beside it
// bears the name a lock file would have.
void requireNotHeld(const QList<TFileMove> &moves)
{
    for (const TFileMove &move : moves)
        if (!move.Executable && QFileInfo::exists(move.Target) && QFileInfo::exists(LockFileNameOf(move.Target)) &&
            IsDataFileBusy(move.Target))
            RaiseError(LockInfoText(move.Target));
}

// Moves the checked files into the program folder, each replaced file kept
// as its "Kopia " copy first.
void applyMoves(const QList<TFileMove> &moves)
{
    requireNotHeld(moves);
    QStringList targets;
    for (const TFileMove &move : moves)
        targets << move.Target;
    requireInsideProgramFolder(targets);
    for (const TFileMove &move : moves) {
        const QFileInfo target(move.Target);
        if (target.isFile() && !target.isSymLink())
            keepBackupCopy(move.Target);
    }
    for (const TFileMove &move : moves) {
        QDir().mkpath(QFileInfo(move.Target).absolutePath());
        // Checked again right before the rename: nothing on the way may have
        // become a link meanwhile.
        requireInsideProgramFolder({move.Target});
        if (move.Executable)
            QFile::setPermissions(move.Source, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                   QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                   QFile::ExeOther);
        if (!PutFinishedFileInPlace(move.Source, move.Target))
            RaiseError(QStringLiteral(u"Nie udało się zastąpić pliku ") + move.Target);
    }
}

// The fetched archives take their place in the program folder with their stamps.
void keepArchives(const QList<TFetchedArchive> &archives)
{
    for (const TFetchedArchive &archive : archives) {
        const QString local = ProgramFolder() + archive.Name;
        // A link or an unsafe name is left as it is, never written through,
        // whether or not its target is there yet.
        if (!unsafeWayTo(ProgramFolder(), local).isEmpty()) {
            LogError(QStringLiteral(u"Archiwum aktualizacji nie zostało zachowane: ") + local);
            continue;
        }
        // Downloaded into the staging folder beside it: the old archive is
        // replaced in one step.
        if (PutFinishedFileInPlace(archive.File, local))
            WriteSideFile(local + QStringLiteral(".stamp"), EncodeCp1250(archive.Stamp + kCrLfText));
    }
}

void reportToMaker(const QString &text, const QString &title)
{
    try {
        const QString address = DeploymentValue(TDeployment::MakerContactAddress);
        SendToMaker(kProductName, address, address, title, text);
    } catch (...) {
    }
}

// Every list and the options saved, the program started again with "/olej"
// (the copy still closing is not asked about) and "/aktualizacja", this run ended.
void restartProgram()
{
    SaveAllData();
    if (!ShellRun(ExecutablePath(), {QStringLiteral("/olej"), QStringLiteral("/aktualizacja")}))
        RaiseError(QStringLiteral(u"Nie udało się ponownie uruchomić programu.\r\nUruchom go samodzielnie, aby "
                                  u"pracować w nowej wersji."));
    DontSaveOnExit = true;
    UiHooks().Terminate();
}

const QString kRestartText = QStringLiteral(u"Teraz rozpoczynam aktualizację.\r\nProgram zostanie zamknięty, a "
                                            u"następnie uruchomiony ponownie.");

// Fetches an archive listed by the manifest into the staging folder; false
// when the download failed (its message shown).
bool fetchArchive(const QString &name, const QString &url, const QString &staging, const TUpdateManifest &manifest,
                  bool program, QList<TFetchedArchive> &fetched)
{
    const QString file = staging + name;
    if (!DownloadFileEx(file, url, true, false, DownloadLimitUpdate))
        return false;
    const QString stamp = LastServerFileStamp.text;
    requireChecked(file, name, manifest);
    fetched.append({name, file, stamp, program});
    return true;
}

// Where the medium's archives and the files in them would go in the program folder.
QStringList mediumTargets(const QString &medium)
{
    const QString folder = ProgramFolder();
    QStringList targets;
    for (const QString &name : InstallArchivesOf(medium + QStringLiteral("sfx/"))) {
        targets << folder + name;
        TCABFile cab;
        cab.CABFile = medium + QStringLiteral("sfx/") + name;
        cab.ReadContents();
        for (int i = 0; i < cab.CABFileContents().Count(); ++i)
            targets << folder + cab.CABFileContents().GetEntry(i).Name;
    }
    return targets;
}

// The installation medium unpacked in the staging folder goes over the
// program the installer's way; raises with the messages of what failed.
void installMediumOverProgram(const QString &medium)
{
    SetInstallLogFolder(ProgramFolder());
    InstallLog(QStringLiteral("aktualizacja"), ProgramVersionText());
    const TInstallCopyResult result = CopyInstallFiles(medium + QStringLiteral("sfx/"), ProgramFolder());
    RemoveInstallArchives(result.Archives);
    if (result.Errors > 0 || result.Copied == 0)
        RaiseError(QStringLiteral(u"Nie udało się zainstalować wszystkich plików aktualizacji.") + kCrLfText +
                   result.Messages.join(kCrLfText));
}

} // namespace

QString InstallerPackageName() { return ProgramFolder() + kMedium; }

int LastUpdateCheckDay() { return ReadExeIniInt(QStringLiteral("-"), kLastCheckKey, 0); }

bool CheckFastUpdateAvailable()
{
    if (IsOffline())
        return false;
    UiHooks().ShowProgress(0, 10, QStringLiteral(u"Sprawdzam dostępność aktualizacji"));
    const bool newer = IsServerFileNewer(programArchiveUrl(), ProgramFolder() + kProgramArchive);
    if (!newer)
        storeLastCheck();
    UiHooks().ClearProgress();
    return newer;
}

TUpdateOffer CheckForUpdateOffer()
{
    TUpdateOffer offer;
    // A copy built without the makers' key could verify no update it
    // fetched: it offers none (and does not ask the server).
    if (UpdatePublicKey().isEmpty() || !CheckFastUpdateAvailable())
        return offer;
    offer.Available = true;
    offer.Size = QString::number((qint64(LastServerFileStamp.length) + 1023) / 1024) + QStringLiteral(" kB");
    offer.Date = FormatDateShort(LastServerFileStamp.date);
    offer.Stamp = LastServerFileStamp.text;
    return offer;
}

void FastUpdate()
{
    if (IsOffline())
        return;
    UiHooks().ShowProgress(0, 10, QStringLiteral(u"Pobieram dostępne aktualizacje"));
    SendLogToMaker(QStringLiteral("AktualizacjaLokalnie"), QStringLiteral("\t"));
    const QString folder = ProgramFolder();
    // What changed on the server: the program archive, then the components.
    const bool programNewer = IsServerFileNewer(programArchiveUrl(), folder + kProgramArchive);
    QStringList components;
    int step = 0;
    for (const TComponentArchive &row : kComponents) {
        UiHooks().ShowProgress(++step, 10, QStringLiteral("Sprawdzam ") + QString::fromUtf16(row.Description));
        const QString name = QString::fromUtf16(row.File);
        if (IsServerFileNewer(updateUrl(QStringLiteral("sfx/") + name), folder + name))
            components << name;
    }
    UiHooks().ClearProgress();
    if (!programNewer && components.isEmpty())
        RaiseError(QStringLiteral(u"Nie ma żadnych plików do wypakowania!"));

    qint64 release = 0;
    const TUpdateManifest manifest = fetchManifest(release);
    TStagingFolder staging;
    QList<TFetchedArchive> fetched;
    QStringList addresses;
    if (programNewer) {
        if (!fetchArchive(kProgramArchive, programArchiveUrl(), staging.Path(), manifest, true, fetched))
            RaiseError(QStringLiteral(u"Nie udało się pobrać pliku z aktualizacją programu. Spróbuj ponownie.") +
                       kCrLfText + adviceText());
        addresses << programArchiveUrl();
        SendLogToMaker(QStringLiteral("AktLokalnie_Pobrano"), programArchiveUrl() + QLatin1Char('\t'));
    }
    for (const QString &name : std::as_const(components)) {
        const QString url = updateUrl(QStringLiteral("sfx/") + name);
        UiHooks().SetProgressText(QStringLiteral("Pobieram plik ") + name);
        if (!fetchArchive(name, url, staging.Path(), manifest, false, fetched))
            RaiseError(QStringLiteral(u"Nie udało się pobrać jednego z plików. Spróbuj aktualizacji ponownie.\r\n") +
                       url + kCrLfText + adviceText());
        addresses << url;
        SendLogToMaker(QStringLiteral("AktLokalnie_PobranoEx"), url + QLatin1Char('\t'));
    }

    // The program archive applies only where the executable may be swapped.
    const bool withProgram = !programNewer || executableReplaceable();
    QList<TFetchedArchive> applied;
    for (const TFetchedArchive &archive : std::as_const(fetched))
        if (!archive.Program || withProgram)
            applied << archive;
    if (!withProgram) {
        sendToDownloadPage(!applied.isEmpty());
        if (applied.isEmpty())
            return;
    }

    SaveAllLists();
    const QList<TFileMove> moves = unpackArchives(applied, staging.Path());
    requireNotHeld(moves);
    QStringList targets;
    for (const TFileMove &move : moves)
        targets << move.Target;
    requireInsideProgramFolder(targets);
    UiHooks().MessageDialog(kRestartText);
    applyMoves(moves);
    storeInstalledRelease(release);
    keepArchives(applied);
    reportToMaker(addresses.join(kCrLfText), QStringLiteral(" | ") + kProductName);
    restartProgram();
}

void FastUpdateChoice() { FastUpdate(); }

void FullProgramUpdate(bool interactive)
{
    EnsureOnline();
    TInputBoxExRequest request;
    request.Caption = QStringLiteral("Aktualizacja programu ") + kProductName;
    request.BoolCaption = {QStringLiteral(u"Pokaż stronę WWW z informacjami CO NOWEGO"),
                           QStringLiteral(u"Wykonaj kopię zapasową (zalecane!)"), QString()};
    request.Bool = {false, true, false};
    TvqxInputBoxResult options;
    if (!InputBoxEx(request, options).OK)
        return;

    const QString url = updateUrl(kMedium);
    TServerFileStamp stamp;
    GetServerFileStamp(url, stamp);
    if (!stamp.valid)
        RaiseError(notAvailableText());
    if (options.Bool2)
        ShellCommands().MakeBackup(false, true, true, true, true);
    const QString package = InstallerPackageName();
    const QString stored = ReadTextFile(package + QStringLiteral(".stamp"));
    storeLastCheck();
    if (stored.startsWith(stamp.text, Qt::CaseInsensitive) &&
        !UiHooks().MessageDialog(
            QStringLiteral(u"Już pobrałeś tę aktualizację. Czy na pewno pobrać ją po raz kolejny?") + kCrLfText +
            QStringLiteral(u"Nowa aktualizacja nie jest jeszcze dostępna. Pobierz ponownie tę aktualizację tylko "
                           u"wtedy, jeśli wystąpiły problemy przy jej instalowaniu.") +
            kCrLfText + stamp.text))
        return;
    if (options.Bool1)
        OpenUrl(MakerSiteAddress() + QStringLiteral("?co=conowego&ean="));

    qint64 release = 0;
    const TUpdateManifest manifest = fetchManifest(release);
    TStagingFolder staging;
    const QString file = staging.Path() + kMedium;
    if (!DownloadFileEx(file, url, true, false, DownloadLimitUpdate)) {
        if (!interactive)
            return;
        if (UiHooks().MessageDialog(QStringLiteral(u"Nie udało się pobrać automatycznie pliku aktualizacji. Czy "
                                                   u"spróbować znależć plik na WWW? Wymagać to będzie zamknięcia "
                                                   u"programu."))) {
            OpenMakerPage(QStringLiteral("aktualizacja"));
            UiHooks().Terminate();
        } else {
            OpenUrl(MakerSiteAddress());
        }
        return;
    }
    const QString stampText = LastServerFileStamp.text;
    requireChecked(file, kMedium, manifest);

    const QString medium = staging.Path() + QStringLiteral("nosnik/");
    QDir().mkpath(medium);
    if (!UnpackCab(file, medium, true, false))
        RaiseError(QStringLiteral(u"Nie udało się rozpakować archiwum.") + kCrLfText + kMedium);
    // Where the executable cannot be swapped only the data archives install.
    if (!executableReplaceable()) {
        sendToDownloadPage(true);
        QFile::remove(medium + kExecutable);
        QFile::remove(medium + QStringLiteral("sfx/") + kProgramArchive);
    }
    requireInsideProgramFolder(mediumTargets(medium));
    SaveAllLists();
    UiHooks().MessageDialog(kRestartText);
    installMediumOverProgram(medium);
    storeInstalledRelease(release);

    WriteExeIniInt(QStringLiteral("-"), QStringLiteral("Ostatnia aktualizacja"), int(Today()));
    keepArchives({{kMedium, file, stampText, true}});
    try {
        HttpPost(DeploymentUrl(TDeployment::MakerSecureHost, QStringLiteral("listaaa.php")),
                 FormBody({{QStringLiteral("prog"), kProductName}, {QStringLiteral("ean"), QString()}}));
    } catch (...) {
    }
    reportToMaker(url + kCrLfText + ProgramVersionText() + kCrLfText + kCrLfText + stampText, QString());
    restartProgram();
}

void RegisterProgramUpdate()
{
    ShellCommands().FullProgramUpdate.Register([] { FullProgramUpdate(true); });
    ShellCommands().FastUpdate.Register(&FastUpdateChoice);
    InfoPanelServices().CheckForUpdate.Register(&CheckForUpdateOffer);
    InfoPanelServices().LastUpdateCheck.Register(&LastUpdateCheckDay);
}
