#pragma once
// The main data module TqVqx_dm: the one command target of the File, Help and
// party menus (and later of the toolbars and the start page), the start
// routine the main window runs at every show, the periodic timer, the main
// window's caption, the colour palette applied to forms, and the current user
// (the issuing firm) shown in a label.
//
// One module lives from the start-up (after the module registry) to the end
// of the run; Instance() is null before and after. Every command takes no
// arguments and is safe to call from code; menu items run them inside the
// slot guard, so an error a command raises is logged and shown there. A
// command whose work belongs to a part not built yet stops with the "not
// available" error of the command registry.
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class TGridService;

class QAction;
class QMenu;
class QTimer;
class QWidget;
class TvqxClickableLabel;
class TvqxPanel;
class TvqxUserData;

// The program's identifier (one program) and its short name, after which the
// manual and the guide are named.
inline constexpr int ProgramId = 1;
QString ProgramShortName(); // "morwek"

class TqVqx_dm : public QObject {
    Q_OBJECT
public:
    TqVqx_dm();
    ~TqVqx_dm() override;

    // The module of the run, or null.
    static TqVqx_dm *Instance();

    // The module list popup (filled by the module registry) and the timer.
    QMenu *PopupListaModulow;
    QTimer *Timer1;
    // Folds journals into their files while the program is idle (JournalFold.h).
    QTimer *FoldTimer;
    // The popup of the party data grids: choose the user, choose the
    // contractor, edit the data (each shown for the grid's kind of party).
    QMenu *stdUserDataMenu;
    QAction *udWybierzUyztkownika;
    QAction *udWybierzKontrahenta;
    QAction *N1;
    QAction *udEdytujDane;

    // ---- Start ----

    // Runs at every show of the main window: remembers the host panel and
    // the status label; asks the program password when one is set (a refusal
    // is the fatal stop, and unless the password was accepted earlier in
    // this run nothing touches the identity or is saved at exit: false);
    // reports a finished update ("/aktualizacja"); rebuilds the File and Help
    // menus (items of tag 666); ensures the issuing firm; registers the
    // uninstall entry (not in an installer run); starts the timer. True when
    // the start may go on.
    bool StartProgram(QWidget *form, int programId, TvqxPanel *hostPanel, QMenu *helpMenu, QMenu *fileMenu,
                      TvqxClickableLabel *statusLabel);
    // Removes the menu's tag-666 items and adds the File / Help items.
    void BuildFileMenu(QMenu *fileMenu);
    void BuildHelpMenu(QMenu *helpMenu);
    // The party items (tag 666) at the end of the menu, after a separator
    // when it has items; nothing without a menu.
    void AddPartyMenuItems(QMenu *menu);
    // The File menu's offline item ("&Pracuj w trybie offline").
    QAction *OfflineItem() const { return m_offlineItem; }
    int ProgramIdentifier() const { return m_programId; }

    // ---- Commands ----

    void ShowUsersModule();
    void ShowContractorsModule();
    void ChooseUser();
    void ChooseContractor();
    void ShowDatabasesModule();
    // Picks a registered dictionary text list ("Słowniki danych") and edits it.
    void EditDictionaries();
    void ShowPrintTemplates();
    void ShowAdministrator();
    void ShowAbout();
    void DownloadNewVersion();
    void RunUpdater();
    void UpdateProgram();
    void WriteToMaker();
    void SendDatabaseForTests();
    // The message composer titled "Napisz do Złotej Rybki" to the wishes address.
    void WriteWishes();
    // The recommendation mail ("Poleć program znajomemu").
    void RecommendProgram();
    // The offline item's check mark follows the offline state (errors ignored).
    void FileMenuPopup();
    // Asks, then switches the offline state.
    void ToggleOffline();
    void ShowGeneralSettings();
    void ShowInvoiceSettings();
    void ShowPrinterSetup();
    // The first of "morwek" + ".chm", ".hlp", ".htm", ".pdf" in the program
    // folder, else the on-line manual.
    void ShowManual();
    void ShowOnlineManual();
    // The guide "morwek.pdf"; when missing, offers the makers' manuals page.
    void ShowGuide();
    void OpenProgramPage();
    void ToggleHelpPanel();
    void OpenWhatsNewPage();
    void OpenFaqPage();
    // SaveAllData of the data layer.
    void SaveAllLists();
    void ShowIdentities();
    void FindMyData();
    void SetProgramPassword();
    // The backup question with three boxes; fromMenu false asks before
    // backing up.
    void BackupDialog(bool fromMenu);
    void BackupDialog() { BackupDialog(true); }
    // Packs the program folder's programs, data and other files into a
    // cabinet archive the user places.
    void PackProgramFolder();
    void RestoreBackup();
    // Opens this month's error log.
    void ShowErrorLog();
    // Closes the main window (its close query runs).
    void CloseProgram();

    // ---- Current user ----

    // Shows the current user in the remembered label (see the source).
    void ShowCurrentUser();
    // The label's click: the user chooser, then ShowCurrentUser.
    void goClickLastUzytkownik(TvqxClickableLabel *label);
    TvqxClickableLabel *UserLabel() const;
    void SetUserLabel(TvqxClickableLabel *label);

    // ---- The party data grids' popup ----

    // Gives the grid stdUserDataMenu as its context menu, unless the grid's
    // form gives it a menu of its own or none (any context menu policy other
    // than the default). Every party grid made while the module exists gets
    // it.
    void AttachUserDataMenu(TvqxUserData *grid);
    // Before the popup opens for the grid: the grid is remembered and only
    // the item of its kind of party shows (the user's, the contractor's, or
    // editing for a grid of its own party).
    void stdUserDataMenuPopup(TvqxUserData *grid);
    TvqxUserData *UserDataGrid() const;
    // The grid's party in the party editor, shown again on OK.
    void udEdytujDaneClick();
    // The user chooser, then ShowCurrentUser.
    void udWybierzUyztkownikaClick();
    // The contractor chooser.
    void udWybierzKontrahentaClick();

    // ---- Events ----

    // The active form changed: the help panel follows it, then the caption.
    void ActiveFormChange();
    // F1: toggles the help panel instead of the system help.
    void ApplicationHelp();
    // The tick: status line, the top panel's notice, the deferred save.
    void Timer1Timer();
    void FoldTimerTimer();

private:
    void ConnectFileMenu(QMenu *fileMenu);

    int m_programId = 0;
    // The grid service every list form fills its grids through (its popup
    // menu serves every grid).
    std::unique_ptr<TGridService> m_gridService;
    QPointer<QAction> m_offlineItem;
    QPointer<QWidget> m_userLabel; // a TvqxClickableLabel
    QPointer<QWidget> m_userDataGrid; // a TvqxUserData
    QMetaObject::Connection m_fileMenuPopup;
    QMetaObject::Connection m_focusWindow;
    // The party commands, made once: every menu that shows them shares these
    // actions, so each shortcut lives on one action.
    QList<QAction *> m_partyItems;
};

// Gives the label the user chooser as its click (null hides the label
// remembered before), remembers it and shows the current user. Without the
// main data module: the internal error "3049".
void AssignLastUser(TvqxClickableLabel *label);

// The main window's caption: "VQX® | Morwek 2007", the identity (cut to 32
// characters) and "*" with the last changed data when a list needs saving;
// with a custom palette the colours are applied first. Never raises.
void UpdateMainCaption();

// The palette applied to a form's panels, labels, tab sets, notebooks, period
// bars, month calendars and grids.
void ApplyColourScheme(QWidget *form);
// Each component of a Windows colour value × 1.05 (capped at 255) or / 1.05, rounded.
quint32 LighterColor(quint32 color);
quint32 DarkerColor(quint32 color);

// The uninstall entry and the program's path in the registry store, and the
// mark in the browser's user agent; errors are logged ("Uninstall: ").
void RegisterUninstall();

