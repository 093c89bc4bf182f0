#include "shell/VqxDm.h"

#include "net/BackupArchives.h"
#include "app/GridService.h"
#include "net/VqxDownloadFile.h"

#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/ErrorLog.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/FileHelpers.h"
#include "core/Format.h"
#include "core/Options.h"
#include "core/ProgramInfo.h"
#include "core/Settings.h"
#include "core/ShellOpen.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "data/DataCommit.h"
#include "data/DataLists.h"
#include "data/JournalFold.h"
#include "data/ListJournal.h"
#include "data/PartyItem.h"
#include "data/PartyRecord.h"
#include "data/Services.h"
#include "data/TextLists.h"
#include "data/VqxList.h"
#include "net/CabPack.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemInfo.h"
#include "app/CommandRegistry.h"
#include "app/HeldListObjects.h"
#include "app/UserLabelBinding.h"
#include "shell/HasloProgramu.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "ui/ClickableLabel.h"
#include "ui/MonthCal.h"
#include "ui/UserDataGrid.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/DialogSeam.h"
#include "ui/FlatTabSet.h"
#include "ui/MenuItem.h"
#include "ui/Notebook.h"
#include "ui/ProgressStrip.h"
#include "ui/SlotGuard.h"
#include "ui/VqxApplication.h"
#include "ui/VqxForm.h"
#include "ui/VqxPanel.h"
#include "ui/WinColors.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

TqVqx_dm *&instance()
{
    static TqVqx_dm *dm = nullptr;
    return dm;
}

const QString kInternetSettings = QStringLiteral(u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
const QString kUninstallRoot = QStringLiteral(u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\");
const QString kRegistryUserKey = QStringLiteral(u"Software\\VQX\\Użytkownik");

QString CrLf() { return QStringLiteral("\r\n"); }

// The program's short name with a capital first letter ("Morwek").
QString CapitalizedShortName()
{
    QString name = ProgramShortName();
    if (!name.isEmpty())
        name[0] = UpperChar(name.at(0));
    return name;
}

} // namespace

QString ProgramShortName() { return QStringLiteral("morwek"); }

// ---- The module ------------------------------------------------------------------

TqVqx_dm::TqVqx_dm()
{
    setObjectName(QStringLiteral("TqVqx_dm"));
    m_gridService = std::make_unique<TGridService>();
    PopupListaModulow = new QMenu();
    PopupListaModulow->setObjectName(QStringLiteral("PopupListaModulow"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2000);
    ConnectGuarded(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    FoldTimer = new QTimer(this);
    FoldTimer->setObjectName(QStringLiteral("FoldTimer"));
    // A part of the fold at every turn of the event loop that finds the
    // program idle, with room left for the events between the parts.
    FoldTimer->setInterval(4);
    ConnectGuarded(FoldTimer, &QTimer::timeout, this, [this] { FoldTimerTimer(); });
    ModuleHostWindow().ModulePopup = PopupListaModulow;

    stdUserDataMenu = new QMenu();
    stdUserDataMenu->setObjectName(QStringLiteral("stdUserDataMenu"));
    auto item = [this](const char *name, const QString &caption, const QString &hint, void (TqVqx_dm::*command)()) {
        TVqxMenuItem *a = AddMenuItem(stdUserDataMenu, caption, hint, {},
                                      command ? std::function<void()>([this, command] { (this->*command)(); })
                                              : std::function<void()>());
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    udWybierzUyztkownika = item("udWybierzUyztkownika", QStringLiteral(u"Wybierz użytkownika..."),
                                QStringLiteral(u"Wybiera bieżącego użytkownika w programie."),
                                &TqVqx_dm::udWybierzUyztkownikaClick);
    udWybierzKontrahenta = item("udWybierzKontrahenta", QStringLiteral(u"Wybierz kontrahenta..."),
                                QStringLiteral(u"Wybiera bieżącego kontrahenta w programie."),
                                &TqVqx_dm::udWybierzKontrahentaClick);
    N1 = item("N1", QStringLiteral("-"), {}, nullptr);
    udEdytujDane = item("udEdytujDane", QStringLiteral(u"Edytuj dane..."), QStringLiteral(u"Edytuje te dane."),
                        &TqVqx_dm::udEdytujDaneClick);
    ModuleHostHooks().ActiveFormChange = [] {
        if (TqVqx_dm *dm = TqVqx_dm::Instance())
            dm->ActiveFormChange();
    };
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        m_focusWindow = connect(app, &QGuiApplication::focusWindowChanged, this,
                                [this] { GuardedCall([this] { ActiveFormChange(); }); });
    instance() = this;
    TvqxUserData::PartyGridMade() = [](TvqxUserData *grid) {
        if (TqVqx_dm *dm = instance())
            dm->AttachUserDataMenu(grid);
    };
    static TUserLabelHost userLabels{
        [] { return instance() ? instance()->UserLabel() : nullptr; },
        [](TvqxClickableLabel *label) { AssignLastUser(label); },
        [](TvqxClickableLabel *label) {
            if (TqVqx_dm *dm = instance()) {
                dm->SetUserLabel(label);
                dm->ShowCurrentUser();
            }
        },
        [](TvqxClickableLabel *label) {
            if (TqVqx_dm *dm = instance())
                dm->goClickLastUzytkownik(label);
        }};
    UserLabelHost() = &userLabels;
}

TqVqx_dm::~TqVqx_dm()
{
    if (instance() == this) {
        instance() = nullptr;
        UserLabelHost() = nullptr;
        TvqxUserData::PartyGridMade() = nullptr;
    }
    ModuleHostHooks().ActiveFormChange = nullptr;
    disconnect(m_focusWindow);
    delete PopupListaModulow;
    delete stdUserDataMenu;
    TakeDeferredSave();
}

TqVqx_dm *TqVqx_dm::Instance() { return instance(); }

// ---- Start ---------------------------------------------------------------------------

bool TqVqx_dm::StartProgram(QWidget *form, int programId, TvqxPanel *hostPanel, QMenu *helpMenu, QMenu *fileMenu,
                            TvqxClickableLabel *statusLabel)
{
    Q_UNUSED(form);
    ModuleHostWindow().HostPanel = hostPanel;
    RegisterStatusLabel(statusLabel);
    m_programId = programId;

    bool passwordAsked = false;
    try {
        passwordAsked = IsProgramPasswordSet() && !TakeStartAcceptance();
    } catch (const Exception &e) {
        DontTouchIdentity = true;
        DontSaveOnExit = true;
        FatalHalt(e.Message());
        return false;
    }
    if (passwordAsked && !AskPasswordAtStart()) {
        // Someone who gave the password earlier in this run is no stranger:
        // a Cancel now still ends the program, but the work is kept.
        if (!ProgramPasswordAccepted()) {
            DontTouchIdentity = true;
            DontSaveOnExit = true;
        }
        FatalHalt(QStringLiteral(u"Aby uruchomić program konieczne jest podanie prawidłowego hasła."));
        return false;
    }

    for (const QString &arg : ProgramArguments())
        if (UpperText(arg).contains(QStringLiteral("/AKTUALIZACJA"))) {
            UiHooks().MessageDialog(QStringLiteral(u"Aktualizacja programu została zakończona pomyślnie!") + CrLf() +
                                    ProgramName() + CrLf() + ProgramVersion() + CrLf() + ProgramDateText() +
                                    CrLf() + QStringLiteral(u"folder programu: ") + ProgramFolder());
            break;
        }

    BuildFileMenu(fileMenu);
    BuildHelpMenu(helpMenu);

    // A failure here (the party editor not there yet) is reported, and the
    // main window still gets its menus and tabs.
    // A users file left unloaded at the start (its password cancelled) is not
    // asked for again here: the firm is ensured once the file is read. The
    // firm the user types is the first command's: on disk when it returns.
    const tVqxList *users = UsersList();
    if (!users || !users->NotLoaded() || !QFileInfo::exists(users->FileName))
        RunCommand([] { GetOrCreateCurrentUserAtStart(); });

    if (!IsInstallerRun())
        RegisterUninstall();
    Timer1->start();
    return true;
}

void TqVqx_dm::ConnectFileMenu(QMenu *fileMenu)
{
    disconnect(m_fileMenuPopup);
    if (fileMenu)
        m_fileMenuPopup = connect(fileMenu, &QMenu::aboutToShow, this, [this] { FileMenuPopup(); });
}

void TqVqx_dm::BuildFileMenu(QMenu *m)
{
    if (!m)
        return;
    RemoveMenuItemsWithTag(m, RunTimeMenuTag);
    auto add = [this, m](const QString &caption, const QString &hint, const QKeySequence &key,
                         void (TqVqx_dm::*command)()) {
        return AddMenuItem(m, caption, hint, key, command ? std::function<void()>([this, command] { (this->*command)(); })
                                                          : std::function<void()>(),
                           RunTimeMenuTag);
    };
    auto separator = [add] { add(QStringLiteral("-"), {}, {}, nullptr); };

    add(QStringLiteral("Zachowaj zmienione bazy"), QStringLiteral("Zachowuje wszystkie bazy zmienione danych na dysku"),
        QKeySequence(Qt::CTRL | Qt::Key_S), &TqVqx_dm::SaveAllLists);
    separator();
    add(QStringLiteral(u"Przełącz tożsamość..."), QStringLiteral(u"Wybiera inną tożsamość lub tworzy nową"), {},
        &TqVqx_dm::ShowIdentities);
    add(QStringLiteral("Szukaj moich danych..."), QStringLiteral(u"Szuka danych na dysku, przełącza tożsamość"), {},
        &TqVqx_dm::FindMyData);
    separator();
    add(QStringLiteral(u"Ustaw hasło programu..."),
        QStringLiteral(u"Ustawia lub zmienia hasło blokujące dostęp do uruchomienia programu"), {},
        &TqVqx_dm::SetProgramPassword);
    if (QFileInfo::exists(ErrorLogFileName()))
        add(QStringLiteral(u"Pokaż bieżący rejestr zdarzeń..."),
            QStringLiteral(u"Pokazuje aktualny plik komunikatów awaryjnych"), {}, &TqVqx_dm::ShowErrorLog);
    separator();
    add(QStringLiteral(u"&Ustawienia ogólne..."),
        QStringLiteral(u"Pokazuje wspólne ustawienia Programów VQX: drukowania, numeracji itd."), {},
        &TqVqx_dm::ShowGeneralSettings);
    add(QStringLiteral(u"&Ustawienia fakturowania..."),
        QStringLiteral(u"Pokazuje wspólne ustawienia fakturowania w programach Pakietu VQX"), {},
        &TqVqx_dm::ShowInvoiceSettings);
    add(QStringLiteral(u"&Ustawienia drukarki..."),
        QStringLiteral(u"Pokazuje ustawienia bieżącej drukarki. Te ustawienia są aktywne do czasu zamknięcia "
                       u"programu."),
        {}, &TqVqx_dm::ShowPrinterSetup);
    separator();
    add(QStringLiteral(u"Wykonaj kopię &zapasową..."),
        QStringLiteral(u"Wykonuje kopię zapasową najważniejszych danych z bieżącej tożsamości"), {},
        static_cast<void (TqVqx_dm::*)()>(&TqVqx_dm::BackupDialog));
    add(QStringLiteral(u"Zrób kopię całego folderu VQX..."),
        QStringLiteral(u"Wykonuje dużą kopię zapasową wszystkich aktywnych tożsamości oraz samego programu"), {},
        &TqVqx_dm::PackProgramFolder);
    add(QStringLiteral(u"&Odtwórz dane z kopii zapasowej..."),
        QStringLiteral(u"Odtwarza zachowane dane do folderu bieżącej tożsamości"), {}, &TqVqx_dm::RestoreBackup);
    separator();
    m_offlineItem = add(QStringLiteral(u"&Pracuj w trybie offline"),
                        QStringLiteral(u"Przełącza tryb offline, w którym pobieranie danych z internetu nie jest "
                                       u"wykonywane"),
                        {}, &TqVqx_dm::ToggleOffline);
    m_offlineItem->setCheckable(true);
    ConnectFileMenu(m);
    separator();
    add(QStringLiteral(u"Wyjście"), QStringLiteral("Zamyka program"), {}, &TqVqx_dm::CloseProgram);
}

void TqVqx_dm::BuildHelpMenu(QMenu *m)
{
    if (!m)
        return;
    RemoveMenuItemsWithTag(m, RunTimeMenuTag);
    auto add = [this, m](const QString &caption, const QString &hint, const QKeySequence &key,
                         void (TqVqx_dm::*command)()) {
        return AddMenuItem(m, caption, hint, key, command ? std::function<void()>([this, command] { (this->*command)(); })
                                                          : std::function<void()>(),
                           RunTimeMenuTag);
    };
    auto separator = [add] { add(QStringLiteral("-"), {}, {}, nullptr); };

    add(QStringLiteral(u"&Napisz do VQX..."), QStringLiteral(u"W tym oknie możesz zgłosić uwagi lub błędy w programie"),
        {}, &TqVqx_dm::WriteToMaker);
    add(QStringLiteral(u"FAQ - Dział Częstych Pytań..."),
        QStringLiteral(u"Sprawdź odpowiedzi na pytania zadawane przez innych użytkowników. Ucz się na cudzych "
                       u"błędach!"),
        {}, &TqVqx_dm::OpenFaqPage);
    add(QStringLiteral(u"Co nowego?..."),
        QStringLiteral(u"Sprawdź, co nowego w ostatnich aktualizacjach. Bądź na bieżąco z nowymi wersjami "
                       u"programów!"),
        {}, &TqVqx_dm::OpenWhatsNewPage);
    separator();
    add(QStringLiteral(u"Pokaż stronę WWW programu..."),
        QStringLiteral(u"Pokazuje stronę WWW z najnowszymi informacjami o programie"), {}, &TqVqx_dm::OpenProgramPage);
    add(QStringLiteral(u"Instrukcja obsługi on-line..."),
        QStringLiteral(u"Pokazuje najnowszą instrukcję obsługi programu na stronie WWW autorów programu"), {},
        &TqVqx_dm::ShowOnlineManual);
    add(QStringLiteral(u"Prześlij do testów bazę danych..."),
        QStringLiteral(u"Funkcja pozwala przesłać bazę danych do analizy lub naprawy"), {},
        &TqVqx_dm::SendDatabaseForTests);
    separator();
    add(QStringLiteral(u"Poleć program znajomemu!"),
        QStringLiteral(u"Wysyła maila polecającego ten program komuś bliskiemu"), {}, &TqVqx_dm::RecommendProgram);
    separator();
    add(QStringLiteral(u"Uruchom &Aktualizator VQX® 2007..."),
        QStringLiteral(u"Pobiera i uruchamia program aktualizujący wybrane elementy Pakietu VQX"), {},
        &TqVqx_dm::RunUpdater);
    add(QStringLiteral(u"Aktualizuj program..."), QStringLiteral(u"Uźywaj tylko wtedy, gdy nie masz innych programów VQX"),
        QKeySequence(Qt::CTRL | Qt::Key_A), &TqVqx_dm::UpdateProgram);
    add(QStringLiteral(u"Pobierz nową wersję programu..."),
        QStringLiteral(u"Pobiera nową wersję programu. Wygodne w przypadku, gdy nie chcemy używać programu "
                       u"Aktualizatir VQX®"),
        {}, &TqVqx_dm::DownloadNewVersion);
    separator();
    add(QStringLiteral(u"&O programie"), QStringLiteral(u"Pokaż informację o numerze wersji programu"), {},
        &TqVqx_dm::ShowAbout);
}

void TqVqx_dm::AddPartyMenuItems(QMenu *m)
{
    if (!m)
        return;
    if (m_partyItems.isEmpty()) {
        auto item = [this](const QString &caption, const QString &hint, const QKeySequence &key,
                           void (TqVqx_dm::*command)()) {
            QAction *action = command ? AddMenuItem(nullptr, caption, hint, key, [this, command] { (this->*command)(); })
                                      : nullptr;
            if (action)
                action->setParent(this);
            m_partyItems.append(action); // null: a separator
        };
        item(QStringLiteral(u"Zmień użytkownika..."), QStringLiteral(u"Wybiera bieżącego użytkownika w programie."),
             QKeySequence(Qt::ALT | Qt::Key_F5), &TqVqx_dm::ChooseUser);
        item(QStringLiteral(u"Baza użytkowników..."), QStringLiteral(u"Edytuje bazę użytkowników w programie."),
             QKeySequence(Qt::CTRL | Qt::Key_F5), &TqVqx_dm::ShowUsersModule);
        item({}, {}, {}, nullptr);
        item(QStringLiteral(u"Zmień kontrahenta..."), QStringLiteral(u"Wybiera bieżącego kontrahenta w programie."),
             QKeySequence(Qt::ALT | Qt::Key_F6), &TqVqx_dm::ChooseContractor);
        item(QStringLiteral(u"Baza kontrahentów..."), QStringLiteral(u"Edytuje bazę kontrahentów w programie."),
             QKeySequence(Qt::CTRL | Qt::Key_F6), &TqVqx_dm::ShowContractorsModule);
        item({}, {}, {}, nullptr);
        item(QStringLiteral(u"Edycja baz danych..."), QStringLiteral(u"Zaawansowana edycja baz danych Pakietu VQX."),
             {}, &TqVqx_dm::ShowDatabasesModule);
        item(QStringLiteral(u"Edycja podręcznych słowników danych."),
             QStringLiteral(u"Edycja poszczególnych podręcznych słowników danych."), {}, &TqVqx_dm::EditDictionaries);
        item(QStringLiteral(u"Edycja wzorców wydruku..."), QStringLiteral(u"Edycja wzorców wydruków."), {},
             &TqVqx_dm::ShowPrintTemplates);
        item(QStringLiteral(u"Administrator..."),
             QStringLiteral(u"Zaawansowane ustawienia opcji administratora. Manipulowanie bazami danych. Edycja "
                            u"uprawnień i haseł."),
             {}, &TqVqx_dm::ShowAdministrator);
    }
    // Separators belong to the menu (run-time items, removed with its tag);
    // the commands are the shared actions, moved to the end when already there.
    auto separator = [m] { AddMenuItem(m, QStringLiteral("-"), {}, {}, nullptr, RunTimeMenuTag); };
    for (QAction *shared : std::as_const(m_partyItems))
        if (shared)
            m->removeAction(shared);
    if (!m->actions().isEmpty())
        separator();
    for (QAction *shared : std::as_const(m_partyItems)) {
        if (shared)
            m->addAction(shared);
        else
            separator();
    }
}

// ---- Commands ---------------------------------------------------------------------

void TqVqx_dm::ShowUsersModule() { ShowModuleForm(ModuleFormClass(248)); }

void TqVqx_dm::ShowContractorsModule() { ShowModuleForm(ModuleFormClass(217)); }

void TqVqx_dm::ChooseUser() { RunModalForKind(ShellCommands().UserChooser.Required(), 0); }

void TqVqx_dm::ChooseContractor() { RunModalForKind(ShellCommands().ContractorChooser.Required(), 0); }

void TqVqx_dm::ShowDatabasesModule() { ShowModuleForm(ShellCommands().DatabasesModule.Required()); }

void TqVqx_dm::EditDictionaries()
{
    const QList<TStringListRegisterEntry> &lists = StringListRegister();
    QStringList names;
    for (const TStringListRegisterEntry &entry : lists)
        names << entry.Name;
    const int chosen = UiHooks().PickFromList(names, QStringLiteral(u"Słowniki danych"),
                                              QStringLiteral(u"Wybierz słownik, który chcesz edytować"), -1);
    if (chosen < 0 || chosen >= lists.size())
        return;
    TVqxStringList *list = lists.at(chosen).List;
    if (!list)
        return;
    QStringList lines = list->Strings();
    if (DialogSeam().EditTextList(lines, list->FileName))
        list->Assign(lines);
}

void TqVqx_dm::ShowPrintTemplates() { ShowModuleForm(ShellCommands().PrintTemplates.Required()); }

void TqVqx_dm::ShowAdministrator() { ShowModuleForm(ShellCommands().Administrator.Required()); }

void TqVqx_dm::ShowAbout() { ShellCommands().ShowAbout(); }

void TqVqx_dm::DownloadNewVersion() { ShellCommands().FullProgramUpdate(); }

void TqVqx_dm::RunUpdater() { ShellCommands().RunSeparateUpdater(); }

void TqVqx_dm::UpdateProgram() { ShellCommands().FastUpdate(); }

void TqVqx_dm::WriteToMaker() { ShellCommands().MessageToMaker(QString(), QString()); }

void TqVqx_dm::SendDatabaseForTests() { ShellCommands().MailDatabaseForTests(); }

void TqVqx_dm::WriteWishes()
{
    ShellCommands().MessageToMaker(QStringLiteral(u"Napisz do Złotej Rybki"),
                                   QStringLiteral(u"zlota.rybka@morwek.example"));
}

void TqVqx_dm::RecommendProgram()
{
    TShellCommands &commands = ShellCommands();
    // Nothing to type when the mail cannot go.
    if (!commands.SendMail.IsRegistered())
        RaiseServiceUnavailable(commands.SendMail.Description());
    TMegaInputBoxRequest request;
    request.Caption = QStringLiteral(u"Poleć program znajomemu");
    request.Prompt = {QStringLiteral(u"Tytuł maila"), QStringLiteral(u"Treść polecenia"),
                      QStringLiteral(u"@Adres e-mail znajomego")};
    request.Text[0] = QStringLiteral(u"Polecam Ci program ") + ProgramName();
    request.Text[1] = QStringLiteral(u"Cześć!\r\nUżywam programu ") + ProgramName() +
                      QStringLiteral(u" do wystawiania faktur i prowadzenia rozliczeń mojej firmy i mogę go "
                                     u"polecić. Więcej o programie przeczytasz na stronie ") +
                      MakerSiteAddress() + QStringLiteral(u".\r\nPozdrawiam");
    const TMegaInputBoxResult answer = DialogSeam().MegaInputBox(request);
    if (!answer.OK)
        return;
    if (commands.SendMail(QString(), answer.Text[2], answer.Text[0], answer.Text[1], QString()) &&
        commands.SendLogToMaker.IsRegistered())
        // Only that a recommendation went: the friend's address stays here.
        commands.SendLogToMaker(QStringLiteral("polecone"), ProgramName());
}

void TqVqx_dm::FileMenuPopup()
{
    try {
        if (m_offlineItem)
            m_offlineItem->setChecked(IsOffline());
    } catch (...) {
    }
}

void TqVqx_dm::ToggleOffline()
{
    const bool offline = IsOffline();
    const QString lastLine = QStringLiteral(u"Zmiana dotyczy wszystkich standardowych programów internetowych, w "
                                            u"tym Internet Explorer i Outlook Express.");
    const QString question =
        offline ? QStringLiteral(u"Aktualnie pracujesz w trybie offline. Czy chcesz teraz przejść do trybu online?") +
                      CrLf() +
                      QStringLiteral(u"Tryb online wymaga dostępnego i aktywnego połączenia z internetem. ") + CrLf() +
                      lastLine
                : QStringLiteral(u"Aktualnie pracujesz w trybie online. Czy chcesz teraz przejść do trybu offline?") +
                      CrLf() + QStringLiteral(u"W trybie offline nie są pobierane dane z internetu.") + CrLf() +
                      lastLine;
    if (UiHooks().MessageDialog(question))
        SetOffline(!offline);
    // The item's own check mark changed with the click: it follows the state again.
    FileMenuPopup();
}

void TqVqx_dm::ShowGeneralSettings() { RunModalForKind(ShellCommands().GeneralSettings.Required(), 0); }

void TqVqx_dm::ShowInvoiceSettings() { RunModalForKind(ShellCommands().InvoiceSettings.Required(), 0); }

void TqVqx_dm::ShowPrinterSetup() { ShellCommands().PrinterSetup(); }

void TqVqx_dm::ShowManual()
{
    for (const char *ext : {".chm", ".hlp", ".htm", ".pdf"}) {
        const QString file = ProgramFolder() + ProgramShortName() + QLatin1String(ext);
        if (QFileInfo(file).isFile()) {
            ShellOpenFile(file);
            return;
        }
    }
    ShowOnlineManual();
}

void TqVqx_dm::ShowOnlineManual() { OpenMakerPage(QStringLiteral("instrukcja")); }

void TqVqx_dm::ShowGuide()
{
    const QString name = ProgramShortName() + QStringLiteral(".pdf");
    const QString file = ProgramFolder() + name;
    if (QFileInfo(file).isFile()) {
        ShellOpenFile(file);
        return;
    }
    if (UiHooks().MessageDialog(QStringLiteral(u"Nie znalazłem pliku przewodnika ") + name +
                                QStringLiteral(u". Czy poszukać go na stronie WWW autorów programu?")))
        OpenMakerPage(QStringLiteral("pokazlisteinstrukcji"));
}

void TqVqx_dm::OpenProgramPage() { OpenMakerPage(QStringLiteral("pokazprogram")); }

void TqVqx_dm::ToggleHelpPanel() { ShellCommands().ToggleHelpPanel(); }

void TqVqx_dm::OpenWhatsNewPage() { OpenMakerPage(QStringLiteral("conowego")); }

void TqVqx_dm::OpenFaqPage() { OpenMakerPage(QStringLiteral("faq")); }

void TqVqx_dm::SaveAllLists()
{
    SaveAllData();
    UpdateMainCaption();
}

void TqVqx_dm::ShowIdentities() { RunModalForKind(ShellCommands().Identities.Required(), 0); }

void TqVqx_dm::FindMyData() { RunModalForKind(ShellCommands().FindMyData.Required(), 0); }

void TqVqx_dm::SetProgramPassword() { ::SetProgramPassword(); }

void TqVqx_dm::BackupDialog(bool fromMenu)
{
    TShellCommands &commands = ShellCommands();
    if (!commands.MakeBackup.IsRegistered())
        RaiseServiceUnavailable(commands.MakeBackup.Description());
    TInputBoxRequest request;
    request.Caption = QStringLiteral(u"Wykonaj kopię zapasową");
    request.BoolCaption = {QStringLiteral("Zachowaj plik EXE"), QStringLiteral(u"Zachowaj słowniki danych"),
                           QStringLiteral("Zachowaj wszystkie bazy danych")};
    request.Bool = {false, true, true};
    const TInputBoxResult answer = UiHooks().InputBox(request);
    if (!answer.OK)
        return;
    commands.MakeBackup(!fromMenu, true, answer.Bool[0], answer.Bool[1], answer.Bool[2]);
}

void TqVqx_dm::PackProgramFolder()
{
    TInputBoxRequest request;
    request.Caption = QStringLiteral(u"Wykonaj kopię folderu VQX");
    request.BoolCaption = {QStringLiteral("Zachowaj pliki EXE"), QStringLiteral("Zachowaj pliki danych"),
                           QStringLiteral("Zachowaj inne pliki")};
    request.Bool = {true, true, true};
    const TInputBoxResult answer = UiHooks().InputBox(request);
    if (!answer.OK)
        return;
    QStringList files;
    const QString program = ProgramFolder();
    const QString identities = IdentitiesRootFolder.isEmpty() ? DefaultIdentitiesRoot() : IdentitiesRootFolder;
    // The programs: the executables of the program folder (here without an
    // extension, so by the running program's name) and any ".exe" there.
    if (answer.Bool[0])
        FindFilesEx(&files, QStringLiteral("*.exe;") + ExecutableFileName(), program, {}, true, false, true);
    if (answer.Bool[1])
        FindFilesEx(&files, QStringLiteral("*.dat"), identities, {}, true, false, true);
    if (answer.Bool[2]) {
        FindFilesEx(&files, QStringLiteral("*.ini;*.log;*.vqx"), program, {}, true, false, true);
        FindFilesEx(&files, QStringLiteral("*.ini;*.wav;*.htm"), identities, {}, true, false, true);
    }
    // The per-user password file never goes into a pack, wherever its folder lies.
    files = WithoutPasswordFile(files);
    if (files.isEmpty())
        RaiseError(QStringLiteral(u"Nie ma plików do spakowania!"));
    const QString stamp = FormatDateTime(QStringLiteral("yyyymmdd_hhnnss"), Now());
    const QString archive = ::AskSaveFileName(
        Format(QStringLiteral(u"Plików: %d - Gdzie zapisać kopię?"), {qint64(files.size())}),
        DocumentsFolder() + QStringLiteral("Spakowane_VQX_") + stamp + QStringLiteral(".cab"),
        QStringLiteral(u"Pliki archiwum CAB|*.cab|Inne pliki|*.*"));
    // Each data file goes with its journal of additions, as stored.
    QStringList notTaken;
    if (!PackStoredFilesToCab(files, archive, true, notTaken))
        return;
    if (notTaken.isEmpty())
        UiHooks().MessageDialog(QStringLiteral(u"%Kopia została wykonana pomyślnie.") + CrLf() + FileInfoText(archive));
    else
        UiHooks().MessageDialog(QStringLiteral(u"%!Kopia nie zawiera wszystkich danych!") + CrLf() +
                                FileInfoText(archive) + CrLf() +
                                QStringLiteral(u"Nie ma w niej plików danych, których nie udało się odczytać w całości:") +
                                CrLf() + notTaken.join(CrLf()));
}

void TqVqx_dm::RestoreBackup() { ShellCommands().RestoreBackup(); }

void TqVqx_dm::ShowErrorLog()
{
    const QString file = ErrorLogFileName();
    if (!ShellOpenFile(file))
        RaiseError(QStringLiteral(u"Nie mogę otworzyć pliku ") + file);
}

void TqVqx_dm::CloseProgram()
{
    if (QWidget *main = TVqxApplication::MainForm())
        main->close();
}

// ---- Current user ---------------------------------------------------------------

TvqxClickableLabel *TqVqx_dm::UserLabel() const { return qobject_cast<TvqxClickableLabel *>(m_userLabel.data()); }

void TqVqx_dm::SetUserLabel(TvqxClickableLabel *label) { m_userLabel = label; }

void TqVqx_dm::ShowCurrentUser()
{
    TvqxClickableLabel *label = UserLabel();
    if (!label)
        return;
    tVqxItem *user = GetCurrentUser();
    QString text;
    if (user) {
        if (user->Dane.ID.isEmpty()) {
            TDane dane = user->Dane;
            dane.ID = MakePartyId(dane.Nazwa, dane.Miasto);
            user->SetDane(dane);
        }
        const TAlign align = AlignOf(label);
        if (label->AutoSize() && (align == alTop || align == alBottom))
            text = user->Dane.Nazwa + CrLf() + user->Dane.ID;
        else
            text = user->Dane.ID;
    } else {
        text = QStringLiteral("(brak)");
    }
    if (user && text.trimmed().isEmpty())
        text = QStringLiteral("(bez nazwy)");
    label->SetCaption(text + QStringLiteral(u"|zmień<&5>"));
    label->setToolTip((user ? HtmlToText(user->OpisHtmlDoListy()) : QString()) + CrLf() +
                      QStringLiteral(u"- naciśnij Alt+5 aby wybrać lub zmienić użytkownika"));
    label->ItemChange();
    if (user) {
        label->SetGlyph(b_Ludki);
        if (DaneIsComplete(user->Dane))
            WriteDaneToRegistry(kRegistryUserKey, user->Dane);
    }
}

void TqVqx_dm::goClickLastUzytkownik(TvqxClickableLabel *label)
{
    if (label)
        m_userLabel = label;
    ShellCommands().ChooseCurrentUser();
    ShowCurrentUser();
}

void AssignLastUser(TvqxClickableLabel *label)
{
    TqVqx_dm *dm = TqVqx_dm::Instance();
    if (!dm)
        RaiseInternalError(QStringLiteral("3049"), QStringLiteral("AssignLastUser"));
    if (label) {
        QPointer<TvqxClickableLabel> guarded(label);
        label->SetOnClick([dm, guarded] { dm->goClickLastUzytkownik(guarded); });
    } else {
        try {
            if (TvqxClickableLabel *previous = dm->UserLabel())
                previous->hide();
        } catch (...) {
        }
    }
    dm->SetUserLabel(label);
    dm->ShowCurrentUser();
}

// ---- The party data grids' popup ----------------------------------------------------

namespace {

// Opens the party data popup on a right click (or the menu key) on a party
// grid whose form set no menu of its own: the form's choice is read when the
// menu is asked for, so a menu set after the grid was made wins.
class TUserDataMenuFilter : public QObject {
public:
    explicit TUserDataMenuFilter(TvqxUserData *grid) : QObject(grid), m_grid(grid) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::ContextMenu || m_grid->contextMenuPolicy() != Qt::DefaultContextMenu)
            return false;
        TqVqx_dm *dm = TqVqx_dm::Instance();
        if (!dm)
            return false;
        const QPoint at = static_cast<QContextMenuEvent *>(event)->globalPos();
        GuardedCall([dm, this, at] {
            dm->stdUserDataMenuPopup(m_grid);
            dm->stdUserDataMenu->popup(at);
        });
        return true;
    }

private:
    TvqxUserData *m_grid;
};

} // namespace

void TqVqx_dm::AttachUserDataMenu(TvqxUserData *grid)
{
    if (!grid || grid->property("stdUserDataMenu").toBool())
        return;
    grid->setProperty("stdUserDataMenu", true);
    auto *filter = new TUserDataMenuFilter(grid);
    grid->installEventFilter(filter);
    grid->viewport()->installEventFilter(filter);
}

void TqVqx_dm::stdUserDataMenuPopup(TvqxUserData *grid)
{
    if (!grid)
        return;
    m_userDataGrid = grid;
    udEdytujDane->setVisible(grid->typDanych() == typCustom);
    udWybierzUyztkownika->setVisible(grid->typDanych() == typUser);
    udWybierzKontrahenta->setVisible(grid->typDanych() == typKlient);
}

TvqxUserData *TqVqx_dm::UserDataGrid() const { return qobject_cast<TvqxUserData *>(m_userDataGrid.data()); }

void TqVqx_dm::udEdytujDaneClick()
{
    TvqxUserData *grid = UserDataGrid();
    if (!grid)
        return;
    TDane dane;
    grid->GetDane(dane);
    if (Services().EditDane(dane))
        grid->ShowDane(dane);
}

void TqVqx_dm::udWybierzUyztkownikaClick()
{
    ShellCommands().ChooseCurrentUser();
    ShowCurrentUser();
}

void TqVqx_dm::udWybierzKontrahentaClick() { ShellCommands().SelectContractor(); }

// ---- Events -----------------------------------------------------------------------

void TqVqx_dm::ActiveFormChange()
{
    QWidget *main = TVqxApplication::MainForm();
    // A closed dialog may leave no window active (another program holds the
    // focus, or no window manager hands it back): the module shown is then
    // the subject, not the dialog that is gone.
    QWidget *active = QApplication::activeWindow();
    if (!active && !QApplication::activeModalWidget())
        active = main;
    TVqxForm *form = qobject_cast<TVqxForm *>(active);
    int kind = 0;
    if (active && active == main) {
        form = EmbeddedForm();
        if (tVqxList *list = PanelList(ModuleHostWindow().HostPanel))
            kind = list->Kind;
    }
    TModuleHostHooks &hooks = ModuleHostHooks();
    if (form && hooks.FillHelpPanel) {
        const bool shown = hooks.HelpPanelSubject && hooks.HelpPanelSubject().Form == form;
        if (!shown)
            hooks.FillHelpPanel(form, kind);
    }
    UpdateMainCaption();
}

void TqVqx_dm::ApplicationHelp() { ToggleHelpPanel(); }

void TqVqx_dm::Timer1Timer()
{
    // Only at rest (HeldListObjects.h): no dialog, no menu, no command's step
    // or its work on a thread, no command's wait turning the events.
    if (!ProgramAtRest())
        return;
    try {
        // What lists gave up is freed once nothing holds it: the shown
        // module finds its objects again or is opened anew first, and any
        // other form alive keeps it waiting (HeldListObjects.h).
        FreeRetiredAtRest();
        RefreshStatusLine();
        TShellCommands &commands = ShellCommands();
        if (commands.RefreshTopPanel.IsRegistered()) {
            try {
                commands.RefreshTopPanel();
            } catch (...) {
                commands.RefreshTopPanel.Register({});
            }
        }
        // The save after a printout comes while the user works: changes
        // already in a journal stay there (a full save folds them in).
        if (TakeDeferredSave())
            SaveAllData(TJournalled::Leave);
        // A command's changes reach the disk after its dialogs closed (and
        // the caption was last made): the mark follows them here.
        UpdateMainCaption();
        // A journal waiting to be folded into its file is folded in now,
        // while nobody waits, a part at a time.
        if (!FoldTimer->isActive() && JournalFoldWanted())
            FoldTimer->start();
    } catch (...) {
    }
}

void TqVqx_dm::FoldTimerTimer()
{
    // Parts of the fold only at rest: what a dialog changes is not yet told
    // to the lists, and a command's work (a backup reading the files on its
    // thread) reads them as they are.
    if (!ProgramAtRest())
        return;
    // About 8 ms at a time: the window answers between the parts.
    constexpr qint64 kPartNs = 8000000;
    const TFoldStep step = FoldJournalsStep(kPartNs);
    if (step == TFoldStep::Idle)
        FoldTimer->stop();
    else if (step == TFoldStep::Folded)
        UpdateMainCaption();
}

// ---- Caption and colours ------------------------------------------------------------

namespace {

// Whether the list holds changes that are not on disk yet. Additions kept in
// the journal beside the file are on disk, though the file itself is written
// later: a list left that way by a command of one module would otherwise
// keep its mark in the caption through every module shown after it.
bool WaitsForSave(const tVqxList &list) { return list.DataChanged && !ListChangesDurable(list); }

// The name of the data that waits to be saved: the kind changed last while it
// is still unsaved, else the first list with unsaved changes (a save of one
// list forgets which kind changed last, though others may still wait); empty
// when nothing waits.
QString UnsavedDataName()
{
    const QList<tVqxList *> &lists = DataListRegister();
    const int last = LastChangedKind();
    for (const tVqxList *list : lists)
        if (last != 0 && list->Kind == last && WaitsForSave(*list))
            return LastChangedKindName();
    for (const tVqxList *list : lists) {
        if (!WaitsForSave(*list))
            continue;
        QString name = list->Kind != 0 ? DataFileBaseName(list->Kind) : QString();
        if (name.isEmpty())
            name = QFileInfo(list->FileName).completeBaseName();
        if (!name.isEmpty())
            return name;
    }
    return QString();
}

} // namespace

void UpdateMainCaption()
{
    if (!QCoreApplication::instance() || QCoreApplication::closingDown())
        return;
    try {
        QWidget *main = TVqxApplication::MainForm();
        if (UsesCustomPalette()) {
            if (QWidget *active = QApplication::activeWindow())
                ApplyColourScheme(active);
            if (TVqxForm *embedded = EmbeddedForm())
                ApplyColourScheme(embedded);
            if (main)
                if (auto *tabs = main->findChild<TvqxTabSetFlat *>(QStringLiteral("ts")))
                    tabs->SetColor(quint32(Paleta().TabSet));
        }
        if (!main)
            return;
        QString caption = QStringLiteral(u"VQX® | ") + ProgramName();
        if (!CurrentIdentityName.isEmpty())
            caption += QStringLiteral("  | ") + TruncateWithEllipsis(32, CurrentIdentityName);
        // The mark of unsaved data always with the data's name.
        const QString unsaved = UnsavedDataName();
        if (!unsaved.isEmpty())
            caption += QStringLiteral("  | *") + unsaved;
        main->setWindowTitle(caption);
    } catch (...) {
    }
}

quint32 LighterColor(quint32 color)
{
    auto part = [color](int shift) {
        const long value = std::lround(double((color >> shift) & 0xFF) * 1.05);
        return quint32(std::min<long>(value, 255)) << shift;
    };
    return part(0) | part(8) | part(16);
}

quint32 DarkerColor(quint32 color)
{
    auto part = [color](int shift) { return quint32(std::lround(double((color >> shift) & 0xFF) / 1.05)) << shift; };
    return part(0) | part(8) | part(16);
}

namespace {
// A background for a widget that has no colour property of its own.
void SetBackground(QWidget *w, quint32 color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ColorFromWin(color));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}
} // namespace

void ApplyColourScheme(QWidget *form)
{
    if (!form)
        return;
    const TPaleta &palette = Paleta();
    const auto children = form->findChildren<QWidget *>();
    for (QWidget *w : children) {
        if (auto *panel = qobject_cast<TvqxPanel *>(w)) {
            if (panel->ParentColor() || panel->Tag() == 999)
                continue;
            switch (AlignOf(panel)) {
            case alTop: {
                auto *parent = qobject_cast<TvqxPanel *>(panel->parentWidget());
                if (!parent || parent->frameWidth() == 0)
                    panel->SetColor(quint32(palette.Dolny));
                break;
            }
            case alBottom:
                panel->SetColor(panel->height() <= 100 ? quint32(palette.Dolny) : LighterColor(quint32(palette.Dolny)));
                break;
            case alLeft:
                panel->SetColor(quint32(palette.Lewy));
                break;
            case alRight:
                panel->SetColor(DarkerColor(quint32(palette.Lewy)));
                break;
            case alClient:
                panel->SetColor(clWhite);
                break;
            default:
                break;
            }
        } else if (auto *label = qobject_cast<TvqxClickableLabel *>(w)) {
            if (AlignOf(label) == alBottom && UpperText(label->objectName()).contains(QStringLiteral("WALUTY")))
                label->SetColor(DarkerColor(quint32(palette.Toolbar)));
        } else if (auto *tabs = qobject_cast<TvqxTabSetFlat *>(w)) {
            tabs->SetColor(LighterColor(quint32(palette.TabSet)));
        } else if (auto *notebook = qobject_cast<TNotebook *>(w)) {
            SetBackground(notebook, clWhite);
        } else if (auto *bar = qobject_cast<TVqxBelkaFiltrujaca *>(w)) {
            SetBackground(bar, LighterColor(quint32(palette.Dolny)));
        } else if (auto *calendar = qobject_cast<TMonthCalendar *>(w)) {
            calendar->CalColors().SetTitleBackColor(DarkerColor(quint32(palette.TabSet)));
            calendar->CalColors().SetTitleTextColor(clWhite);
        } else if (auto *grid = qobject_cast<TVqxGrid *>(w)) {
            grid->SetBandColor1(clWhite);
            grid->SetBandColor2(LighterColor(quint32(palette.Lewy)));
            grid->SetSelectionColor(quint32(palette.Toolbar));
            grid->SetSelectionTextColor(clWhite);
        }
    }
}

// ---- Registry ------------------------------------------------------------------------

void RegisterUninstall()
{
    try {
        RegDeleteKeyTree(2, kUninstallRoot + QStringLiteral("vqx"));
        const QString exe = ExecutablePath();
        RegWriteString(1, QStringLiteral(u"Software\\VQX\\ścieżki"), ProgramName(), exe);
        const QString key = kUninstallRoot + QStringLiteral("VQX | ") + CapitalizedShortName();
        const QString site = MakerSiteAddress();
        RegWriteString(2, key, QStringLiteral("DisplayName"), QStringLiteral("VQX | ") + ProgramName());
        RegWriteString(2, key, QStringLiteral("UninstallString"), exe + QStringLiteral(" /usuwator"));
        RegWriteString(2, key, QStringLiteral("DisplayVersion"),
                       Format(QStringLiteral("%s (%s)"), {ProgramDateText(), ProgramVersion()}));
        RegWriteString(2, key, QStringLiteral("DisplayIcon"), exe + QStringLiteral(",0"));
        RegWriteString(2, key, QStringLiteral("URLInfoAbout"), site);
        RegWriteString(2, key, QStringLiteral("HelpLink"), site + QStringLiteral("pomoc/"));
        RegWriteString(2, key, QStringLiteral("URLUpdateInfo"), site + QStringLiteral("aktualizacje/") + ProgramShortName());
        RegWriteString(2, key, QStringLiteral("Readme"), site + QStringLiteral("czytajto/") + ProgramShortName());
        RegWriteString(2, key, QStringLiteral("HelpTelephone"), site + QStringLiteral("kontakt/"));
        RegWriteString(2, key, QStringLiteral("Contact"), site + QStringLiteral("kontakt/"));
        RegWriteString(2, key, QStringLiteral("Publisher"), QStringLiteral("Studio VQX"));
        RegDeleteValueOf(2, key, QStringLiteral("RegCompany"));
        if (RegReadString(2, key, QStringLiteral("InstallDate"), QString()).isEmpty())
            RegWriteString(2, key, QStringLiteral("InstallDate"), FormatDateTime(QStringLiteral("yyyymmdd"), Now()));

        QString agent = RegReadString(1, kInternetSettings, QStringLiteral("User Agent"), QString());
        if (agent.endsWith(QLatin1Char(')')) && !agent.contains(QStringLiteral("VQX"))) {
            agent.chop(1);
            agent += QStringLiteral("; VQX)");
            RegWriteString(1, kInternetSettings, QStringLiteral("User Agent"), agent);
        }
    } catch (const Exception &e) {
        LogError(QStringLiteral("Uninstall: ") + e.Message());
    } catch (const std::exception &e) {
        LogError(QStringLiteral("Uninstall: ") + QString::fromUtf8(e.what()));
    }
}
