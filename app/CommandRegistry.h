#pragma once
// The work behind the shell's menus that later parts of the program build.
//
// The File, Help and Modules menus, the party menu and the main window's
// calculator items exist from the start with their captions, hints and
// shortcuts; what some of them do belongs to forms and routines made
// elsewhere (identities, backups, settings dialogs, mail, updates,
// calculators …). Each such piece of work is a slot here: the unit that
// builds it registers its form class or routine at start-up, tests register
// small fakes. A command whose slot is empty stops with the error "Ta część
// programu jest niedostępna: " + the slot's description + "." — never a
// pretended success.
//
// The panel slots AddTopPanel, AddHelpPanel and RefreshTopPanel are different: the shell calls them only when they
// are registered, so that the start-up works before the panels exist.
#include "data/Services.h"
#include "app/ModuleHost.h"

#include <QString>
#include <QStringList>

class QWidget;

// A form class of a later part, shown by a command.
class TShellForm {
public:
    explicit TShellForm(const char16_t *description) : m_description(description) {}

    void Register(const TFormClass &formClass) { m_class = formClass; }
    bool IsRegistered() const { return !m_class.IsNull(); }
    const char16_t *Description() const { return m_description; }
    // The registered class; stops with the "not available" error when none is.
    TFormClass Required() const;

private:
    const char16_t *m_description;
    TFormClass m_class;
};

struct TShellCommands {
    // ---- Forms of later parts of the shell and of the business folders ----

    TShellForm Identities{u"przełączanie tożsamości"};                // TeModulTozsamosci
    TShellForm FindMyData{u"szukanie moich danych"};                  // TeSzukajMoichDanych
    TShellForm UserChooser{u"wybór użytkownika"};                     // TeWyborUzytkownika
    TShellForm ContractorChooser{u"wybór kontrahenta"};               // TeWyborKontrahenta
    TShellForm DatabasesModule{u"edycja baz danych"};                 // TeModulBazyDanych
    TShellForm PrintTemplates{u"edycja wzorców wydruku"};             // TeWzorceWydrukow
    TShellForm Administrator{u"moduł administratora"};                // TeModulAdministrator
    TShellForm GeneralSettings{u"ustawienia ogólne"};                 // TeUstawieniaDrukowania
    TShellForm InvoiceSettings{u"ustawienia fakturowania"};           // TeUstawieniaOpcjiFaktur

    // ---- Routines of later parts of the shell ----

    // The tab configurator; true when it was left with OK (the main form is
    // then shown again to rebuild its menus and tabs).
    TService<bool()> TabConfigurator{u"konfiguracja zakładek"};
    // The about box.
    TService<void()> ShowAbout{u"informacja o programie"};
    // A backup of the current identity: ask first, choose the place and
    // report, with the executable, the dictionary kinds, the archive kinds.
    TService<void(bool askFirst, bool choosePlace, bool exe, bool dictionaries, bool archives)> MakeBackup{
        u"kopie zapasowe"};
    // The restore wizard.
    TService<void()> RestoreBackup{u"odtwarzanie danych z kopii zapasowej"};
    // The chooser of the current user (the issuing firm): the chosen user;
    // a cancelled choice stops the caller silently.
    TService<tVqxItem *()> ChooseCurrentUser{u"wybór użytkownika"};

    // ---- Printing ----

    TService<void()> PrinterSetup{u"ustawienia drukarki"};
    // The general settings on their last page, for the first step after installing.
    TService<void()> FirstStepSettings{u"ustawienia pierwszego uruchomienia"};

    // ---- Contractors ----

    TService<void()> FindPostalCode{u"wyszukiwanie kodów pocztowych"};
    // The contractors module run modally (the list relocked, saved and
    // unlocked afterwards); true when it closed with OK.
    TService<bool()> ContractorsModule{u"moduł kontrahentów"};
    // The contractor chooser; a cancel stops the command silently.
    TService<void()> SelectContractor{u"wybór kontrahenta"};

    // ---- Calculators ----

    TService<bool()> InterestCalculator{u"kalkulator odsetkowy"};
    TService<bool()> TaxCalculator{u"kalkulator podatkowy"};
    TService<bool()> PostalCalculator{u"kalkulator pocztowy"};
    TService<bool()> CreditCalculator{u"kalkulator kredytowy"};
    TService<bool()> RealRateCalculator{u"kalkulator stopy rzeczywistej"};
    TService<void()> CurrencyCalculator{u"kalkulator walutowy"};

    // ---- Internet services and installation ----

    // The full program update, the separate updater, the fast update.
    TService<void()> FullProgramUpdate{u"pobieranie nowej wersji programu"};
    TService<void()> RunSeparateUpdater{u"Aktualizator VQX"};
    TService<void()> FastUpdate{u"aktualizacja programu"};
    // The composer of a message to the makers; an empty title and address
    // are the composer's own (remarks and errors).
    TService<void(const QString &title, const QString &address)> MessageToMaker{u"wiadomości do autorów programu"};
    // Backs the data up and mails it to the makers after consent.
    TService<void()> MailDatabaseForTests{u"przesyłanie bazy danych do testów"};
    // The system's e-mail: true when sent.
    TService<bool(const QString &name, const QString &address, const QString &subject, const QString &body,
                  const QString &attachment)>
        SendMail{u"poczta elektroniczna"};
    // A short report to the makers' web service under a name.
    TService<void(const QString &name, const QString &text)> SendLogToMaker{u"raporty do autorów programu"};
    // The uninstaller and the installer forms ("/usuwator", "/instaluj").
    TService<void()> RunUninstaller{u"deinstalator programu"};
    TService<void()> RunInstaller{u"instalator programu"};

    // ---- Panels: called only when registered ----

    // The top and help panels added to the host panel.
    TService<void(QWidget *host)> AddTopPanel{u"panel górny"};
    TService<void(QWidget *host)> AddHelpPanel{u"panel pomocy"};
    // The top information panel refreshes its notice (the timer's tick).
    TService<void()> RefreshTopPanel{u"panel informacyjny"};

    // ---- Panels: commands ----

    // Shows the help panel when hidden, hides it when shown (F1).
    TService<void()> ToggleHelpPanel{u"panel pomocy"};
};

// The slots in force.
TShellCommands &ShellCommands();

// Asks the main data module's timer to save all data at its next tick (a
// printout asks so); the timer takes the request (TakeDeferredSave).
void RequestDeferredSave();
bool DeferredSaveRequested();
// True when a save was requested; the request is cleared.
bool TakeDeferredSave();
// Empties every slot (the end of the program, between tests).
void ResetShellCommands();
