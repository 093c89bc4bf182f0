/*
 * Decides at start-up which identity, a named folder of user data, the program works in, and
 * handles listing, creating and switching identities. ChooseIdentity, registered through
 * InstallIdentityChooser, reads the stored choice into the shared globals for the root folder,
 * name and folder, may let the user pick, and then loads the options. If the stored choice is
 * unusable, it creates a new identity, and on an error it falls back to the default one. An
 * identity is recognised by a marker file in its folder, which CreateIdentity writes and
 * ListIdentities searches for. Switching stores the new choice and starts the program again
 * instead of changing the globals in the running one.
 */
#include "shell/IdentityChoice.h"

#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/ErrorLog.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/FileHelpers.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "core/ShellOpen.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "data/DataLists.h"
#include "data/DataSets.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

namespace {

// The value names serve both the settings file and the registry. Changing any of these texts makes
// choices already stored unreadable.
const QString kSection = QStringLiteral(u"Tożsamości");
const QString kRegistryKey = QStringLiteral(u"Software\\VQX\\Tożsamości");
const QString kFolder = QStringLiteral(u"Folder");
const QString kName = QStringLiteral(u"Bieżąca tożsamość");
const QString kCurrentFolder = QStringLiteral(u"Folder bieżącej tożsamości");

QString messageOf(const std::exception &e)
{
    // For the log: the message without the dialog's markers.
    if (const auto *ex = dynamic_cast<const Exception *>(&e))
        return WithoutMessageMarkers(ex->Message());
    return QString::fromUtf8(e.what());
}

// ProgramFolder() is joined directly to "dane/", so it has to end with a separator.
QString defaultRoot() { return ProgramFolder() + QStringLiteral("dane/"); }

void loadOptionsOfIdentity() { LoadOptions(); }

// Why the folder of a new identity could not be made, told as the user can
// act on it.
QString whyNotMade(int error)
{
    const QString root = QDir::toNativeSeparators(IdentitiesRootFolder);
    // The usual causes get a sentence naming what to change; any other code is shown as its
    // number, so the user can still report it.
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral(u"użytkownik %1 nie ma prawa zapisu w folderze %2.").arg(UserLoginName(), root);
    case EROFS:
        return QStringLiteral(u"folder %1 leży na dysku dostępnym tylko do odczytu.").arg(root);
    case ENOSPC:
        return QStringLiteral(u"brak miejsca na dysku z folderem %1.").arg(root);
    default:
        return QStringLiteral(u"nie można utworzyć folderu w %1 (błąd %2).").arg(root).arg(error);
    }
}

// The fatal stop of the start-up: nothing touches an identity afterwards and
// nothing is saved at exit.
void haltStartup(const QString &message)
{
    // Both flags are set before the halt, so that whatever runs during the shutdown already finds
    // them. Callers still return at once afterwards and do not rely on the halt to end their own
    // work.
    DontTouchIdentity = true;
    DontSaveOnExit = true;
    FatalHalt(message);
}

// Asks which identity to use; true when one was chosen, false after the stop.
bool pickIdentity()
{
    // The two lists hold the same identities in the same order, so an index found in the plain one
    // also points at the right line of the marked-up one.
    QStringList plain, html;
    try {
        ListIdentities(false, plain);
        ListIdentities(true, html);
    } catch (const std::exception &e) {
        LogError(QStringLiteral(u"ERR/WybierzTożsamość: ") + messageOf(e));
    }
    // With nothing to offer, no question is asked and the stored choice stands; ChooseIdentity
    // then checks it and creates an identity if needed.
    if (html.isEmpty())
        return true;
    int start = 0;
    for (qsizetype i = 0; i < plain.size(); ++i)
        if (SameTextIgnoringCase(plain.at(i), CurrentIdentityName))
            start = int(i);
    const int chosen = UiHooks().PickFromList(html, QStringLiteral(u"Wybierz tożsamość"),
                                              QStringLiteral(u"Której tożsamości użyć?"), start);
    // Cancelling stops the program instead of quietly opening the previous identity, whose data
    // the user may not have wanted.
    if (chosen < 0 || chosen >= html.size()) {
        haltStartup(QStringLiteral("Przerwano"));
        return false;
    }
    // The displayed line carries an icon, bold and escaped text, so the real name is taken from
    // the part that ListIdentities puts between the Z markers.
    const QString name = TextBetweenMarkers(html.at(chosen));
    CurrentIdentityName = name;
    CurrentIdentityFolder = IdentitiesRootFolder + name + QLatin1Char('/');
    LogError(QStringLiteral(u"OK WybranoTożsamość: ") + name);
    StoreIdentityChoice(CurrentIdentityName, CurrentIdentityFolder);
    return true;
}

} // namespace

void StoreIdentityChoice(const QString &name, const QString &folder)
{
    // The root is taken from the global, not from a parameter, so IdentitiesRootFolder must
    // already be set. The registry gets the same three values, which ChooseIdentity reads when the
    // settings file gives neither a name nor a folder.
    WriteExeIniString(kSection, kFolder, IdentitiesRootFolder);
    WriteExeIniString(kSection, kName, name);
    WriteExeIniString(kSection, kCurrentFolder, folder);
    RegWriteString(1, kRegistryKey, kFolder, IdentitiesRootFolder);
    RegWriteString(1, kRegistryKey, kName, name);
    RegWriteString(1, kRegistryKey, kCurrentFolder, folder);
}

void ChooseIdentity()
{
    LoadExeOptions();
    IdentitiesRootFolder = ReadExeIniString(kSection, kFolder, defaultRoot());
    CurrentIdentityName = ReadExeIniString(kSection, kName, QString());
    CurrentIdentityFolder = ReadExeIniString(kSection, kCurrentFolder, QString());
    // The globals already hold the stored values here, but no folder has been made, nothing asked
    // and no options of the identity loaded.
    if (IsIdentitySetupSkipped())
        return;
    // The registry is consulted only when both values are missing; one of them alone counts as a
    // choice and is judged further below.
    if (CurrentIdentityFolder.isEmpty() && CurrentIdentityName.isEmpty()) {
        IdentitiesRootFolder = RegReadString(1, kRegistryKey, kFolder, defaultRoot());
        CurrentIdentityName = RegReadString(1, kRegistryKey, kName, QString());
        CurrentIdentityFolder = RegReadString(1, kRegistryKey, kCurrentFolder, QString());
        LogError(QStringLiteral(u"STARA TOŻSAMOŚĆ\t") + CurrentIdentityFolder);
    }
    // The default passed to the read calls may not help when the value is stored but empty, so
    // this is checked separately.
    if (IdentitiesRootFolder.isEmpty())
        IdentitiesRootFolder = defaultRoot();
    // Names are appended directly to the root, so it needs its closing separator before the picker
    // or CreateIdentity uses it.
    EnsureTrailingBackslash(IdentitiesRootFolder);
    EnsureTrailingBackslash(CurrentIdentityFolder);
    MakePrivateFolders(IdentitiesRootFolder);

    if (OpcjeProgramu().WybierzTozsamoscNaStarcie) {
        try {
            // False means the start-up was halted, so neither the options nor a new identity may
            // be touched.
            if (!pickIdentity())
                return;
        } catch (const std::exception &e) {
            LogError(QStringLiteral("ERR =>DOMOWA: ") + messageOf(e));
            UseDefaultIdentity();
            return;
        }
    }

    // A stored folder without a name is no usable identity either.
    if (!CurrentIdentityName.isEmpty() && !CurrentIdentityFolder.isEmpty() && QFileInfo(CurrentIdentityFolder).isDir()) {
        loadOptionsOfIdentity();
        return;
    }
    // Reached when the name or folder is missing or the folder no longer exists, for example after
    // it was moved. The log keeps the path that failed before the globals are replaced.
    LogError(QStringLiteral(u"TOŻSAMOŚĆ/: ") + CurrentIdentityFolder);
    try {
        CreateIdentity();
    } catch (const std::exception &e) {
        LogError(QStringLiteral("ERR =>DOMOWA: ") + messageOf(e));
        UseDefaultIdentity();
    }
}

void UseDefaultIdentity()
{
    // The choice is not stored here, so the fallback holds for this run and the next start tries
    // the stored identity again.
    IdentitiesRootFolder = defaultRoot();
    CurrentIdentityName = QStringLiteral("domowa");
    CurrentIdentityFolder = IdentitiesRootFolder + QStringLiteral("domowa/");
    MakePrivateFolders(CurrentIdentityFolder);
    loadOptionsOfIdentity();
}

void CreateIdentity()
{
    if (IdentitiesRootFolder.isEmpty())
        IdentitiesRootFolder = defaultRoot();
    EnsureTrailingBackslash(IdentitiesRootFolder);
    MakePrivateFolders(IdentitiesRootFolder);
    // The first free name wins: "Nowa", then "Nowa 1", "Nowa 2" and so on. A plain file of that
    // name also counts as taken.
    QString name = QStringLiteral("Nowa");
    for (int n = 1; QFileInfo::exists(IdentitiesRootFolder + name); ++n)
        name = QStringLiteral("Nowa ") + QString::number(n);
    const QString folder = IdentitiesRootFolder + name + QLatin1Char('/');
    // errno is saved at once, because the folder check that follows may overwrite it before
    // whyNotMade uses it.
    const int refused = MakePrivateFolders(folder) ? 0 : errno;
    // Whether the folder exists decides, not the result of making it, so the start-up halts only
    // when there is really nothing to work in.
    if (!QFileInfo(folder).isDir()) {
        haltStartup(QStringLiteral(u"Nie udało się automatycznie utworzyć tożsamości.\r\n") + folder +
                    QStringLiteral(u"\r\nPrzyczyna: ") + whyNotMade(refused) +
                    QStringLiteral(u"\r\nUsuń przyczynę i uruchom program ponownie."));
        return;
    }
    try {
        const TDateTime now = Now();
        // The marker makes the folder an identity: without it ListIdentities would not find the
        // folder. It is written before the globals and the stored choice point there, so an error
        // at this step leaves them as they were.
        AppendLineToFile(folder + IdentityMarkerFileName(),
                         QStringLiteral("Utworzono: ") + FormatDateLong(now) + QLatin1Char(' ') +
                             FormatDateTime(LongTimeFormat(), now));
        CurrentIdentityName = name;
        CurrentIdentityFolder = folder;
        StoreIdentityChoice(name, folder);
        // Good news, told with the information mark: one headline (a body or
        // an exclamation mark would bring a Cancel button or the warning mark),
        // broken into lines by markup.
        UiHooks().MessageDialog(
            QStringLiteral(u"*Utworzyłem nową tożsamość w folderze ") + EscapeMarkup(folder) +
            QStringLiteral(u".<br>Program jest gotowy do pracy.<br><br>Jeśli masz inną tożsamość, której program "
                           u"nie odczytał automatycznie, użyj opcji PRZEŁĄCZ TOŻSAMOŚĆ albo SZUKAJ MOICH DANYCH w "
                           u"menu PLIK."));
        LogError(QStringLiteral(u"OK NowaTożsamość: ") + folder);
        // Options are loaded only after the globals name the new folder, and the data files are
        // copied last.
        loadOptionsOfIdentity();
        CopyDataFilesTo(folder);
    } catch (const EVqxIntBreak &) {
        // This handler must stand before the general one, which would otherwise log the break and
        // let the work go on as if CreateIdentity had finished.
        throw;
    } catch (const std::exception &e) {
        LogError(QStringLiteral(u"ERR/NowaTożsamość: ") + messageOf(e));
    }
}

void ListIdentities(bool html, QStringList &strings)
{
    strings.clear();
    if (IdentitiesRootFolder.isEmpty() || !QFileInfo(IdentitiesRootFolder).isDir())
        return;
    QStringList markers;
    FindFilesEx(&markers, IdentityMarkerFileName(), IdentitiesRootFolder, {}, false, true, true);
    QStringList names;
    for (const QString &marker : std::as_const(markers)) {
        const QString folder = QFileInfo(marker).absolutePath();
        // The identity's name is the last part of the path of the marker's folder: a marker in
        // "dane/Nowa 1" gives "Nowa 1".
        names << folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1);
    }
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return ComparePolishIgnoringCase(a, b) < 0; });
    for (const QString &name : std::as_const(names)) {
        if (!html) {
            strings << name;
            continue;
        }
        QString line = QStringLiteral("<IMG SRC=\"res://GRID_FOLDER\" align=\"bottom\"> ") + EscapeMarkup(name);
        if (SameTextIgnoringCase(name, CurrentIdentityName))
            line.prepend(QStringLiteral("<B>"));
        // The displayed name is escaped but the one between the Z markers is not, so pickIdentity
        // gets back the exact folder name.
        strings << line + QStringLiteral("<Z>") + name + QStringLiteral("</Z>");
    }
}

QString IdentityFolder(const QString &name)
{
    QString folder;
    // An exact folder name is taken straight away, even when it holds no marker file; the search
    // below is for names that differ in case or in characters unfit for file names.
    if (!name.isEmpty() && QFileInfo(IdentitiesRootFolder + name).isDir()) {
        folder = IdentitiesRootFolder + name;
    } else {
        QStringList names;
        try {
            ListIdentities(false, names);
        } catch (...) {
        }
        const QString wanted = FileNameSafeText(name);
        int found = 0;
        for (const QString &candidate : std::as_const(names))
            if (SameTextIgnoringCase(FileNameSafeText(candidate), wanted)) {
                folder = IdentitiesRootFolder + candidate;
                ++found;
            }
        // Only a single match is accepted. With folders "Nowa" and "NOWA", asking for "nowa" on a
        // case-sensitive disk finds two, and an empty result is better than guessing.
        if (found != 1)
            return {};
    }
    if (!QFileInfo(folder).isDir())
        return {};
    return WithTrailingBackslash(folder);
}

void SwitchIdentity(const QString &name, const QString &folder)
{
    // The order matters: data is saved while the old identity is still current, and the choice is
    // stored before the new process starts, since that process reads it.
    SaveAllData();
    StoreIdentityChoice(name, WithTrailingBackslash(folder));
    // If the start fails, this run goes on in the old identity, but the new choice is already
    // stored, so starting the program by hand opens the new one.
    if (!ShellRun(ExecutablePath(), {QStringLiteral("/olej")}))
        RaiseError(QStringLiteral(u"Nie udało się ponownie uruchomić programu.\r\nUruchom go samodzielnie, aby "
                                  u"pracować w tożsamości ") +
                   name + QLatin1Char('.'));
    // Everything was saved above, and the new process may already be at work, so this one must not
    // write again while closing.
    DontSaveOnExit = true;
    UiHooks().Terminate();
}

void InstallIdentityChooser() { SetIdentityChooser(ChooseIdentity); }
