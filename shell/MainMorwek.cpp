/*
 * Builds the main window with its menus, tab strip, content panel and status line, and ties them
 * to the data module and the module registry. The constructor only creates the controls; FormShow,
 * run at each show the program itself asks for, starts the program and fills the run-time menus,
 * the tabs and the content panel. Changes to the set of modules use this by hiding and showing the
 * window again. Closing may first lead back to the start tab, and keys pressed outside the
 * embedded form are passed on to it.
 */
#include "shell/MainMorwek.h"

#include "core/Options.h"
#include "core/ProgramInfo.h"
#include "app/CommandRegistry.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "shell/TeStart.h"
#include "shell/VqxDm.h"
#include "ui/ClickableLabel.h"
#include "ui/FlatTabSet.h"
#include "ui/FormPlacement.h"
#include "ui/MenuItem.h"
#include "ui/ProgressStrip.h"
#include "ui/SlotGuard.h"
#include "ui/VqxApplication.h"
#include "ui/VqxPanel.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusTipEvent>

namespace {

// The new menu belongs to its parent menu, or to the bar when there is none, and is deleted with
// it. The menu and its action get separate names, "Plik1" and "Plik1Item" for example, so that a
// search by object name can tell them apart.
QMenu *addMenu(QMenuBar *bar, QMenu *parentMenu, const QString &name, const QString &caption)
{
    auto *menu = new QMenu(caption, parentMenu ? static_cast<QWidget *>(parentMenu) : bar);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name + QStringLiteral("Item"));
    if (parentMenu)
        parentMenu->addMenu(menu);
    else
        bar->addMenu(menu);
    return menu;
}

// Creates the item and names it, so it can be found by object name. Without a shortcut argument
// the key sequence is empty and the item answers to no key of its own.
TVqxMenuItem *addItem(QMenu *menu, const QString &name, const QString &caption, const QString &hint,
                      std::function<void()> command, const QKeySequence &shortcut = {})
{
    TVqxMenuItem *item = AddMenuItem(menu, caption, hint, shortcut, std::move(command));
    item->setObjectName(name);
    return item;
}

void addSeparator(QMenu *menu, const QString &name) { AddMenuItem(menu, QStringLiteral("-"), {}, {}, {})->setObjectName(name); }

} // namespace

// Creates the controls and links the commands but loads no data. Several menus stay empty here and
// are handed to the data module or the registry in FormShow, so they must exist before the window
// is first shown.
TeMain_Morwek::TeMain_Morwek(QWidget *parent) : TVqxForm(parent)
{
    setWindowFlags(Qt::Window);
    setWindowTitle(ProgramName());
    resize(900, 640);
    // The least size at which the start page, the tab set and the module
    // headers still show whole.
    setMinimumSize(MinimumMainSize);

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->setNativeMenuBar(false);
    SetAlign(MainMenu1, alTop);

    Plik1 = addMenu(MainMenu1, nullptr, QStringLiteral("Plik1"), QStringLiteral("&Plik"));

    Moduy1 = addMenu(MainMenu1, nullptr, QStringLiteral("Moduy1"), QStringLiteral(u"&Moduły"));
    Uruchommodu1 = addMenu(MainMenu1, Moduy1, QStringLiteral("Uruchommodu1"), QStringLiteral(u"&Uruchom moduł"));
    Wybranemoduy1 = addMenu(MainMenu1, Moduy1, QStringLiteral("Wybranemoduy1"), QStringLiteral(u"&Wybrane moduły"));
    Wybierztypowyzestaw1 = addMenu(MainMenu1, Moduy1, QStringLiteral("Wybierztypowyzestaw1"),
                                   QStringLiteral(u"Wybierz &typowy zestaw modułów"));
    const QList<TModulePreset> &presets = ModulePresets();
    // Each item keeps its index by value, as the loop variable is gone when the item is chosen.
    // The index is what ModuleRegistry later gets, so the items have to follow the order of
    // ModulePresets.
    for (int i = 0; i < presets.size(); ++i)
        addItem(Wybierztypowyzestaw1, presets.at(i).ItemName, presets.at(i).Caption,
                QStringLiteral(u"Ustawia zakładki modułów według typowego zestawu"),
                [this, i] { ApplyModulePreset(i); });
    Konfiguruj1 = addItem(Moduy1, QStringLiteral("Konfiguruj1"), QStringLiteral(u"&Konfiguruj zakładki..."),
                          QStringLiteral(u"Wybiera moduły pokazywane na zakładkach"), [this] {
                              // The tabs are set up anew only when the configurator returns true;
                              // otherwise the window stays untouched.
                              if (ShellCommands().TabConfigurator())
                                  ShowAgain();
                          });
    addSeparator(Moduy1, QStringLiteral("N1"));
    Pokagwnstronprogramu1 = addItem(Moduy1, QStringLiteral("Pokagwnstronprogramu1"),
                                    QStringLiteral(u"Pokaż &główną stronę programu"),
                                    QStringLiteral(u"Pokazuje stronę startową programu"), [] { ShowStartPage(); });
    // The keys named in the hint are not registered as a shortcut here; keyPressEvent carries them
    // out. The tab strip is created further down, which is fine because the command reads ts only
    // when it runs.
    Nastpnazakadka1 = addItem(Moduy1, QStringLiteral("Nastpnazakadka1"), QStringLiteral(u"&Następna zakładka"),
                              QStringLiteral(u"Przechodzi do następnej zakładki (Ctrl+Tab)"), [this] { ts->NextTab(); });
    Poprzedniazakadka1 = addItem(Moduy1, QStringLiteral("Poprzedniazakadka1"), QStringLiteral(u"&Poprzednia zakładka"),
                                 QStringLiteral(u"Przechodzi do poprzedniej zakładki (Ctrl+Shift+Tab)"),
                                 [this] { ts->PreviousTab(); });
    addSeparator(Moduy1, QStringLiteral("N2"));
    Archiwumfaktur1 = addItem(Moduy1, QStringLiteral("Archiwumfaktur1"), QStringLiteral("&Archiwum faktur"),
                              QStringLiteral(u"Archiwalne faktury i rachunki"), [] { OpenModule(202); });
    // Left empty here; FormShow fills it through AddPartyMenuItems.
    Bazydanych1 = addMenu(MainMenu1, Moduy1, QStringLiteral("Bazydanych1"), QStringLiteral("&Bazy danych"));

    Narzedzia1 = addMenu(MainMenu1, nullptr, QStringLiteral("Narzedzia1"), QStringLiteral(u"&Narzędzia"));
    Kalkulatorodsetkowy1 = addItem(Narzedzia1, QStringLiteral("Kalkulatorodsetkowy1"),
                                   QStringLiteral("Kalkulator &odsetkowy..."),
                                   QStringLiteral("Oblicza odsetki za zwłokę"),
                                   [] { ShellCommands().InterestCalculator(); });
    Kalkulatorpodatkowy1 = addItem(Narzedzia1, QStringLiteral("Kalkulatorpodatkowy1"),
                                   QStringLiteral("Kalkulator &podatkowy..."), QStringLiteral("Oblicza podatek"),
                                   [] { ShellCommands().TaxCalculator(); });
    Kalkulatorpocztowy1 = addItem(Narzedzia1, QStringLiteral("Kalkulatorpocztowy1"),
                                  QStringLiteral("Kalkulator po&cztowy..."),
                                  QStringLiteral(u"Oblicza opłaty pocztowe"), [] { ShellCommands().PostalCalculator(); });
    Kalkulatorkredytowy1 = addItem(Narzedzia1, QStringLiteral("Kalkulatorkredytowy1"),
                                   QStringLiteral("Kalkulator &kredytowy..."), QStringLiteral("Oblicza raty kredytu"),
                                   [] { ShellCommands().CreditCalculator(); });
    Kalkulatorwalutowy1 = addItem(Narzedzia1, QStringLiteral("Kalkulatorwalutowy1"),
                                  QStringLiteral("Kalkulator &walutowy..."),
                                  QStringLiteral(u"Przelicza kwoty po kursach walut"),
                                  [] { ShellCommands().CurrencyCalculator(); });
    Kalkulatorstopyrzeczywistej1 = addItem(Narzedzia1, QStringLiteral("Kalkulatorstopyrzeczywistej1"),
                                           QStringLiteral("Kalkulator &stopy rzeczywistej..."),
                                           QStringLiteral("Oblicza rzeczywistą stopę procentową"),
                                           [] { ShellCommands().RealRateCalculator(); });
    addSeparator(Narzedzia1, QStringLiteral("N3"));
    Kursywalut1 = addItem(Narzedzia1, QStringLiteral("Kursywalut1"), QStringLiteral("Kursy &walut..."),
                          QStringLiteral(u"Pokazuje kursy walut"), [] { ShowModuleForm(ModuleFormClass(240)); });
    Znajdkodpocztowy1 = addItem(Narzedzia1, QStringLiteral("Znajdkodpocztowy1"),
                                QStringLiteral(u"Znajdź kod &pocztowy..."),
                                QStringLiteral(u"Wyszukuje kod pocztowy miejscowości"),
                                [] { ShellCommands().FindPostalCode(); });

    Pomoc1 = addMenu(MainMenu1, nullptr, QStringLiteral("Pomoc1"), QStringLiteral("Pomo&c"));

    ts = new TvqxTabSetFlat(this);
    ts->setObjectName(QStringLiteral("ts"));
    ts->SetVqxStyle(Gorny);
    ts->SetMaxTabHeight(24);
    SetAlign(ts, alTop);

    vqxPanel1 = new TvqxPanel(this, alBottom);
    vqxPanel1->setObjectName(QStringLiteral("vqxPanel1"));
    vqxPanel1->resize(width(), 22);
    lbSb = new TvqxClickableLabel(vqxPanel1);
    lbSb->setObjectName(QStringLiteral("lbSb"));
    lbSb->SetAutoSize(false);
    // A long hint keeps to the strip's one line.
    lbSb->SetElided(true);
    SetAlign(lbSb, alClient);
    lbDrzewko = new TvqxClickableLabel(vqxPanel1);
    lbDrzewko->setObjectName(QStringLiteral("lbDrzewko"));
    lbDrzewko->hide();

    pMain = new TvqxPanel(this, alClient);
    pMain->setObjectName(QStringLiteral("pMain"));

    fs = new TFormPlacement(this, QStringLiteral("TeMain_Morwek"));
    fs->setObjectName(QStringLiteral("fs"));

    // F1 toggles the help panel instead of the system help.
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // With the application context F1 also works while another window of the program is active.
    // The data module is looked up at each press, so the key does nothing while there is none.
    help->setContext(Qt::ApplicationShortcut);
    ConnectGuarded(help, &QShortcut::activated, this, [] {
        if (TqVqx_dm *dm = TqVqx_dm::Instance())
            dm->ApplicationHelp();
    });

    // Both are published only after all controls exist, so whoever asks for the main form gets one
    // that is fully built.
    ModuleHostWindow().MainMenu = MainMenu1;
    TVqxApplication::SetMainForm(this);
}

// Withdraws the registration only if it is still this window's, so a main form registered since
// then is kept.
TeMain_Morwek::~TeMain_Morwek()
{
    if (TVqxApplication::MainForm() == this)
        TVqxApplication::SetMainForm(nullptr);
}

// Can run many times in the life of one window, since ShowAgain leads here too, so each step has
// to bear repetition. Without a data module, or when StartProgram returns false, it ends before
// menus and tabs are touched.
void TeMain_Morwek::FormShow()
{
    TqVqx_dm *dm = TqVqx_dm::Instance();
    if (!dm)
        return;
    ModuleHostWindow().MainMenu = MainMenu1;
    // Comes before the rest because its result decides whether modules are set up at all. It
    // receives the content panel, the Pomoc1 and Plik1 menus and the status label made by the
    // constructor.
    if (!dm->StartProgram(this, ProgramId, pMain, Pomoc1, Plik1, lbSb))
        return;
    // Takes out the tagged entries of an earlier show before adding them again; without this every
    // ShowAgain would double them.
    RemoveMenuItemsWithTag(Bazydanych1, RunTimeMenuTag);
    dm->AddPartyMenuItems(Bazydanych1);
    InitModules(Uruchommodu1, Wybranemoduy1, ts, FormClassOf<TeStart>());
    TShellCommands &commands = ShellCommands();
    // Both panels are optional, and the window comes up without one whose service is not
    // registered.
    if (commands.AddTopPanel.IsRegistered())
        commands.AddTopPanel(pMain);
    if (commands.AddHelpPanel.IsRegistered())
        commands.AddHelpPanel(pMain);
    ClearProgress();
    ShowStartPage();
    UpdateMainCaption();
}

// Returns whether the window may close. With the option on and tab 3 open, the first attempt goes
// to tab 0 and returns false; the second finds index 0 and gets through.
bool TeMain_Morwek::FormCloseQuery()
{
    if (ts->TabIndex() > 0 && Opcje().AutomatyczniePowracajNaStroneStartowa) {
        ts->SetTabIndex(0);
        return false;
    }
    // An error while closing the embedded form is dropped, so it cannot keep the program from
    // being closed.
    try {
        CloseEmbeddedForm(pMain);
    } catch (...) {
    }
    return true;
}

// The registry has to hold the new set first, because ShowAgain leads to InitModules, which builds
// the tabs from it.
void TeMain_Morwek::ApplyModulePreset(int preset)
{
    ModuleRegistry()->ApplyModulePreset(preset);
    ShowAgain();
}

// The hide is what makes the show count: showing a window that is already visible sends no show
// event, and FormShow would not run.
void TeMain_Morwek::ShowAgain()
{
    hide();
    show();
}

// Status tips end here with true and are not passed on to the base class. While the application is
// closing down they are still consumed, but the status line is no longer written to.
bool TeMain_Morwek::event(QEvent *e)
{
    // The hint of the item under the mouse goes to the status line.
    if (e->type() == QEvent::StatusTip) {
        if (!QCoreApplication::closingDown())
            ShowStatusHint(static_cast<QStatusTipEvent *>(e)->tip());
        return true;
    }
    return TVqxForm::event(e);
}

void TeMain_Morwek::showEvent(QShowEvent *e)
{
    TVqxForm::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; they must not set up the modules again. GuardedCall keeps errors of FormShow out
    // of Qt's event handling.
    if (!e->spontaneous())
        GuardedCall([this] { FormShow(); });
}

void TeMain_Morwek::closeEvent(QCloseEvent *e)
{
    // Starts as true, so if FormCloseQuery fails with an error before giving an answer the window
    // still closes.
    bool mayClose = true;
    GuardedCall([this, &mayClose] { mayClose = FormCloseQuery(); });
    if (!mayClose) {
        e->ignore();
        return;
    }
    TVqxForm::closeEvent(e);
    // Sent only on the path where FormCloseQuery agreed; an attempt that merely went back to the
    // start tab does not report the window as closed.
    Q_EMIT Closed();
}

// Switches tabs for Ctrl+Tab and Ctrl+Shift+Tab, then offers the key to the embedded form if the
// focus lies outside it. Keys left over go to the base class.
void TeMain_Morwek::keyPressEvent(QKeyEvent *e)
{
    // A forwarded key the embedded form left comes back up here: it was handled.
    if (m_forwardingKey) {
        e->ignore();
        return;
    }
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    // Qt usually reports Shift+Tab as Key_Backtab, but it can also come as Key_Tab with the Shift
    // modifier; both forms lead to the previous tab.
    if (ctrl && e->key() == Qt::Key_Backtab) {
        ts->PreviousTab();
    } else if (ctrl && e->key() == Qt::Key_Tab) {
        if (e->modifiers() & Qt::ShiftModifier)
            ts->PreviousTab();
        else
            ts->NextTab();
    }
    // The embedded form sees the keys pressed outside it too (its own keys
    // reached it first).
    TVqxForm *embedded = EmbeddedForm();
    QWidget *focus = focusWidget();
    // With the focus inside the embedded form the key has already passed through it, and sending
    // it again would make it act twice. Without any focus widget the key is forwarded.
    if (embedded && !m_forwardingKey && !(focus && embedded->isAncestorOf(focus))) {
        m_forwardingKey = true;
        // A separate event is sent, so the form's accepting or ignoring does not touch the
        // original. A new event starts out as accepted and counts as unhandled only if it is
        // ignored on its way.
        QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text(), e->isAutoRepeat(), ushort(e->count()));
        GuardedCall([embedded, &copy] { QCoreApplication::sendEvent(embedded, &copy); });
        m_forwardingKey = false;
        if (copy.isAccepted())
            return;
    }
    // The tab keys have done their work above, so they are accepted here and do not reach the base
    // class.
    if (ctrl && (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab))
        e->accept();
    else
        TVqxForm::keyPressEvent(e);
}
