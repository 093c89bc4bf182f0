#include "shell/Startup.h"

#include "contacts/ContactsParts.h"
#include "documents/DocumentsParts.h"
#include "payments/PaymentsParts.h"
#include "modules/ModulesParts.h"
#include "staff/StaffParts.h"
#include "net/NetParts.h"
#include "taxes/TaxesParts.h"

#include "shell/About.h"
#include "net/BackupArchives.h"
#include "net/LeftWork.h"
#include "shell/DataFilePassword.h"
#include "shell/HelpPanel.h"
#include "shell/InfoPanels.h"
#include "shell/TabConfigurator.h"
#include "shell/TeStart.h"
#include "shell/ToolbarPanel.h"
#include "shell/TopPanel.h"
#include "contacts/ImportUzytkownikowzDbf.h"
#include "shell/ModulAdministrator.h"
#include "shell/ModulBazyDanych.h"
#include "shell/ModulDziennik.h"
#include "shell/UprawnieniaBazyDanych.h"
#include "shell/ModulUzytkownicy.h"
#include "app/Permissions.h"
#include "shell/WyborUzytkownika.h"
#include "shell/ModulTozsamosci.h"
#include "shell/OdtwarzanieKopiiZapasowych.h"
#include "shell/SzukajMoichDanych.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorLog.h"
#include "core/ErrorRoutines.h"
#include "core/FileHelpers.h"
#include "core/Exceptions.h"
#include "core/ExchangeRates.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "data/DataCommit.h"
#include "data/DataLayerStartup.h"
#include "data/DataLists.h"
#include "data/ListReread.h"
#include "data/VqxList.h"
#include "documents/DocumentIdentity.h"
#include "platform/ProgramFolder.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"
#include "platform/SystemInfo.h"
#include "printing/PrintingStartup.h"
#include "app/CommandRegistry.h"
#include "shell/HasloProgramu.h"
#include "shell/IdentityChoice.h"
#include "shell/MainMorwek.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "shell/VqxDm.h"
#include "ui/ProgressStrip.h"
#include "ui/SlotGuard.h"
#include "ui/StepWork.h"
#include "ui/QtUiHooks.h"
#include "ui/VqxApplication.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <memory>
#include <utility>

namespace {

// The end of the program (or of the session) saves only changes that are not
// on disk yet: those already in the journal beside a file stay there (they
// are durable, and every copy and backup reads the file with its journal), so
// the end mostly has nothing to write, and a run that changed nothing writes
// nothing. What is left goes in one commit, as at the end of a step: when it
// cannot be made none of its files is written alone, and the user is told
// that the program ends without those changes.
void SaveListsAtTheEnd()
{
    QString notSaved;
    if (SaveAllLists(TJournalled::Leave, &notSaved))
        return;
    QString text;
    if (!notSaved.isEmpty())
        text = QStringLiteral(u"!") + notSaved +
               QStringLiteral(u"\r\nProgram kończy pracę bez tych zmian: pliki danych są takie, jak przed nimi.");
    // A list saved alone that could not be written (its folder told as not
    // writable once, earlier) is named too: the end never drops changes
    // without a word.
    else
        text = LeftUnsavedAtTheEndText();
    // Told once: the end tries again after the window closed.
    static QString told;
    if (text.isEmpty() || text == told)
        return;
    told = text;
    UiHooks().MessageDialog(text);
}

TSingleInstanceLock &instanceLock()
{
    static TSingleInstanceLock lock;
    return lock;
}

std::unique_ptr<TqVqx_dm> &mainDataModule()
{
    static std::unique_ptr<TqVqx_dm> dm;
    return dm;
}

bool hasSwitch(const QStringList &arguments, const QString &upperSwitch)
{
    for (const QString &arg : arguments)
        if (UpperText(arg).contains(upperSwitch))
            return true;
    return false;
}

// The user did not want another copy: the end touches no file.
bool &startRefused()
{
    static bool refused = false;
    return refused;
}

// A start that ends before anything was done: nothing is to be written at exit.
bool endStart()
{
    DontSaveOnExit = true;
    DontTouchIdentity = true;
    return false;
}

// How long a start waits for a copy that closes before it asks about it
// after all: one that still has not ended by then is stuck, not saving.
constexpr int kMostClosingWaitMs = 120000;

// A copy that the user closed still finishes its saves: the start waits for
// it with a line saying so, and then takes the lock.
TInstanceLockResult waitForClosingCopy()
{
    TUiHooks &ui = UiHooks();
    ui.SetProgressText(QStringLiteral(u"Poprzednia kopia programu kończy zapisywanie danych…"));
    QElapsedTimer waited;
    waited.start();
    TInstanceLockResult result = TInstanceLockResult::OthersClosing;
    while (result == TInstanceLockResult::OthersClosing && waited.elapsed() < kMostClosingWaitMs) {
        QEventLoop pause;
        QTimer::singleShot(50, &pause, &QEventLoop::quit);
        pause.exec();
        result = instanceLock().Acquire(SingleInstanceName());
    }
    ui.ClearProgress();
    LogError(QStringLiteral(u"OK PoprzedniaKopia: czekałem ") + LogSecondsText(waited.elapsed() / 1000.0) +
             QStringLiteral(u" na zakończenie poprzedniej kopii programu"));
    return result;
}

// Step 2: false when the user does not want another copy.
bool singleInstanceGuard(const QStringList &arguments)
{
    TInstanceLockResult result = instanceLock().Acquire(SingleInstanceName());
    if (result == TInstanceLockResult::OthersClosing)
        result = waitForClosingCopy();
    const bool olejFirst = !arguments.isEmpty() && SameTextIgnoringCase(arguments.first(), QStringLiteral("/olej"));
    if (result == TInstanceLockResult::Acquired || (result == TInstanceLockResult::HeldByAnother && olejFirst))
        return true;
    // Two copies on one folder put its data at risk: Enter answers "Nie".
    return AskDefaultNo(
        QStringLiteral(u"W systemie już uruchomiono inną kopię programu! Czy na pewno uruchomić kolejną?\r\n"
                       u"Dla bezpieczeństwa danych nie zalecamy uruchamiania więcej niż jednej kopii programu.\r\n"
                       u"Jeśli poprzednia kopia programu nagle zakończyła pracę, zignoruj ten komunikat."));
}

// Runs an installer form: until it exists the user is told so.
void runInstallerForm(TService<void()> &form)
{
    try {
        form();
    } catch (const EVqxIntBreak &) {
    } catch (const Exception &e) {
        UiHooks().MessageDialog(e.Message());
    }
}

// Step 3, the switches; false when the program is to end.
bool startupSwitches(const QStringList &arguments)
{
    SetDateSeparator(QLatin1Char('-'));
    if (hasSwitch(arguments, QStringLiteral("/USUWATOR"))) {
        runInstallerForm(ShellCommands().RunUninstaller);
        return false;
    }
    if (hasSwitch(arguments, QStringLiteral("/INSTALUJ"))) {
        runInstallerForm(ShellCommands().RunInstaller);
        return false;
    }
    try {
        const QString key = QStringLiteral("Software\\VQX\\") + ExecutableFileName();
        const bool done = RegReadBool(1, key, QStringLiteral("PierwszyKrok"), false);
        // The flag is used up only when the first-step settings can open.
        if (hasSwitch(arguments, QStringLiteral("/PIERWSZYKROK")) && !done &&
            !hasSwitch(arguments, QStringLiteral("/AKTUALIZACJA")) && ShellCommands().FirstStepSettings.IsRegistered()) {
            RegWriteString(1, key, QStringLiteral("PierwszyKrok"), QStringLiteral("True"));
            ShellCommands().FirstStepSettings();
        }
    } catch (...) {
    }
    return true;
}

// An earlier version kept the books beside the executable, and they stay in
// use there; a rebuild or a removed program folder would take them, so the
// user is told once where they are.
void tellWhereEarlierDataLive()
{
    if (!ProgramFolderBesideExecutable())
        return;
    try {
        const QString key = QStringLiteral("Software\\VQX\\") + ExecutableFileName();
        if (RegReadBool(1, key, QStringLiteral("PowiedzianoGdzieDane"), false))
            return;
        UiHooks().MessageDialog(
            QStringLiteral(u"*Dane programu są w folderze obok programu: ") + EscapeMarkup(ProgramFolder()) +
            QStringLiteral(u"<br>Zapisała je tam wcześniejsza wersja, więc program nadal z nich korzysta.<br>"
                           u"Nie usuwaj tego folderu razem z programem, zanim nie przeniesiesz z niego danych."));
        RegWriteString(1, key, QStringLiteral("PowiedzianoGdzieDane"), QStringLiteral("True"));
    } catch (...) {
    }
}

// The program password at the start; false when the start is to end (Cancel,
// or a settings file holding the password that cannot be read).
// A restore or a backup killed in a folder other than the current
// identity's (a folder the user chose, a removable drive): its swap is
// finished or undone and what the backup left removed, like in the
// identity's own folder. The user who saw the restore stop is told, with
// the folder, which files are there now.
void finishLeftWorkElsewhere()
{
    const TLeftWorkElsewhere left = FinishLeftWorkElsewhere();
    for (const QString &line : left.Lines)
        LogError(line);
    QStringList told;
    const QString stopped = QStringLiteral(u"Odtwarzanie danych z kopii zapasowej do folderu %1 zostało przerwane, "
                                           u"zanim program skończył podmieniać pliki.\r\n");
    for (const QString &folder : left.Finished)
        told << stopped.arg(folder) +
                    QStringLiteral(u"Dokończyłem je: pliki w tym folderze są teraz takie, jak w kopii zapasowej.");
    for (const QString &folder : left.Undone)
        told << stopped.arg(folder) +
                    QStringLiteral(u"Wycofałem je: pliki w tym folderze są takie, jak przed odtwarzaniem.");
    if (!left.Problems.isEmpty())
        UiHooks().MessageDialog(QStringLiteral(u"!Nie udało się dokończyć przerwanego odtwarzania danych.\r\n") +
                                (left.Problems + told).join(QStringLiteral("\r\n")));
    else if (!told.isEmpty())
        UiHooks().MessageDialog(QStringLiteral("*%") + told.join(QStringLiteral("\r\n\r\n")));
}

bool programPasswordBeforeData()
{
    try {
        if (AskProgramPasswordBeforeData())
            return true;
        FatalHalt(QStringLiteral(u"Aby uruchomić program konieczne jest podanie prawidłowego hasła."));
    } catch (const Exception &e) {
        FatalHalt(e.Message());
    }
    return false;
}

} // namespace

QString SingleInstanceName() { return FileNameSafeText(ExecutablePath()); }

bool HoldsSingleInstanceLock() { return instanceLock().IsHeld(); }

bool StartProgramUnits()
{
    InitSettingsStore();
    const QStringList arguments = ProgramArguments();
    // A copy that the user does not want to run reads and writes nothing:
    // the guard comes before the options are read (which name the shared
    // settings file in the executable's settings file).
    if (!singleInstanceGuard(arguments)) {
        startRefused() = true;
        return endStart();
    }
    StartOptions();
    if (!startupSwitches(arguments))
        return endStart();
    // The program password comes before any data file is read (and so before
    // a data file's own password).
    if (!programPasswordBeforeData())
        return endStart();
    // What exports of an earlier run, killed while they wrote, left beside
    // the user's files.
    RemoveLeftUserFileWrites();
    // What backups of an earlier run, killed on the way, left beside the
    // backups (another copy's backup under way holds its own).
    RemoveLeftBackupWork(BackupFolder());
    tellWhereEarlierDataLive();

    InitExchangeRates();
    ModuleRegistry();
    mainDataModule() = std::make_unique<TqVqx_dm>();
    InstallIdentityChooser();
    StartDataLayer();
    // A cancelled identity choice or an identity that could not be made.
    if (DontTouchIdentity)
        return false;
    // The identity's own folder was dealt with as the data layer started.
    finishLeftWorkElsewhere();
    UpdateMainCaption();
    return true;
}

void FinishProgramUnits()
{
    try {
        if (!DontSaveOnExit && (AnyListNeedsSave() || Opcje().ZawszeZapisuj))
            SaveListsAtTheEnd();
    } catch (...) {
    }
    mainDataModule().reset();
    if (!std::exchange(startRefused(), false))
        ArchiveBackupInfoFile();
    ResetPermissionLogins();
    ResetModuleHost();
    FreeModuleRegistry();
    FinishDataLayer();
    // What the lists gave up during the run waited for this point: the
    // modules, their dialogs and every list are gone, nothing holds it now.
    FreeRetiredObjects();
    FinishExchangeRates();
    FinishOptions();
    ResetProgramPasswordState();
    instanceLock().Release();
    FinishSettingsStore();
}

void InstallProgramUi()
{
    TVqxApplication::LoadQtTranslation();
    InstallQtUiHooks();
    InstallProgressStrip();
    RegisterProgramParts();
}

void RegisterProgramParts()
{
    RegisterPasswordForm();
    RegisterShellParts();
    RegisterDocumentsParts();
    RegisterPrintingParts();
    RegisterContactsParts();
    RegisterPaymentsParts();
    RegisterTaxesParts();
    RegisterModulesParts();
    RegisterStaffParts();
    RegisterNetParts();
}

void RegisterShellParts()
{
    RegisterBackupCommands();
    RegisterIdentitiesModule();
    RegisterRestoreCommand();
    RegisterFindMyData();
    RegisterUsersModule();
    RegisterUserChooser();
    RegisterDataFilesModule();
    RegisterAdministratorModule();
    RegisterJournalModule();
    RegisterAboutBox();
    RegisterTopPanel();
    RegisterHelpPanel();
    RegisterInfoPanel();
    RegisterTabConfigurator();
    // The start page's quick-action toolbar and information panel.
    auto startPageOf = [](QWidget *middle) -> QWidget * {
        for (QWidget *w = middle; w; w = w->parentWidget())
            if (qobject_cast<TeStart *>(w))
                return w;
        return middle->window();
    };
    StartPageHooks().CreateQuickToolbar.Register(
        [startPageOf](QWidget *middle) { AddToolbar(startPageOf(middle), middle); });
    StartPageHooks().CreateInfoPanel.Register([startPageOf](QWidget *middle) { AddInfoPanel(startPageOf(middle)); });
    TDataFileAdminServices &admin = DataFileAdminServices();
    admin.FilePassword.Register([](tVqxList *list) { SetDataFilePassword(list); });
    admin.EditPermissions.Register([](tVqxList *list) { EditPermissions(list); });
    admin.ImportPartiesFromDbf.Register([] { ImportPartiesFromDbf(); });
}

namespace {

// A mark of document keys that cannot be trusted (a settings file damaged or
// edited by hand, one an older version wrote) is caught up from the
// folder's documents before the first new key. Read whole at once, a large
// archive would hold the window: at the start the lists the catch-up reads
// are read a slice per turn of the event loop, the window answering, and the
// catch-up then finds them read. A document made before that reads the rest
// at once; a list another copy holds is left to that.
void catchUpKeyMarkInSlices(QObject *context)
{
    constexpr qint64 kSliceNs = 12'000'000;
    if (DocumentKeyMarkTrusted())
        return;
    // A command's wait may hold the files: the reads wait for its end.
    if (StepWorkRunning()) {
        QTimer::singleShot(50, context, [context] { catchUpKeyMarkInSlices(context); });
        return;
    }
    bool busyLeft = false;
    tVqxList *next = NextListToReadForKeyMark(busyLeft);
    if (!next) {
        if (!busyLeft)
            GuardedCall([] { CatchUpDocumentKeyMarkFromFolder(); });
        return;
    }
    bool read = false;
    GuardedCall([&] {
        ReadSliceOrWhole(*next, kSliceNs);
        read = true;
    });
    // A read that failed was told; the first new key tries again.
    if (read)
        QTimer::singleShot(0, context, [context] { catchUpKeyMarkInSlices(context); });
}

} // namespace

int RunMorwek(TVqxApplication &app)
{
    // The session ending (logout, shutdown) keeps what was changed: the lists
    // are saved at once, then every loop ends and the program finishes the
    // normal way.
    InstallTerminationHandler([&app] {
        try {
            if (!DontSaveOnExit && AnyListNeedsSave())
                SaveListsAtTheEnd();
        } catch (...) {
        }
        app.RequestQuit();
        QCoreApplication::exit(0);
    });
    int code = 0;
    if (StartProgramUnits() && !TerminationRequested()) {
        auto *form = CreateForm<TeMain_Morwek>();
        QObject::connect(form, &TeMain_Morwek::Closed, &app, [&app] {
            // Changes that no commit could write are tried once more and named
            // while the program can still show a message: once the loop has
            // ended, no window opens any more.
            try {
                if (!DontSaveOnExit && AnyListLeftUnsaved())
                    SaveListsAtTheEnd();
            } catch (...) {
            }
            app.RequestQuit();
        });
        form->show();
        // The first turn of the loop comes once the window is shown and its
        // first events are done: the log gives the start-up's time then.
        QTimer::singleShot(0, form, [form] {
            LogError(QStringLiteral(u"OK OknoGłówne: ") + LogSecondsText(SecondsSinceProcessStart()) +
                     QStringLiteral(u" od uruchomienia programu"));
            catchUpKeyMarkInSlices(form);
        });
        code = app.Exec();
        // The end saves every list whose changes are not on disk yet: a whole
        // file may take seconds at 100,000 invoices on a busy machine. Nobody
        // waits for it: every window goes first, and the window system has
        // taken them away before the writing starts.
        for (QWidget *window : QApplication::topLevelWidgets())
            window->hide();
        delete form;
        QApplication::sync();
        // From now on a start waits for this copy to end instead of asking
        // whether to run a second one beside it.
        instanceLock().MarkClosing();
    }
    FinishProgramUnits();
    return code;
}
