#pragma once
// The modules: the fixed table of the 51 modules (identifiers 201 to 251),
// the tab layout of the main window and its storage, the module menus and
// tabs, and opening a module by its identifier.
//
// Every row stays in the menus, the tabs and the stored layouts; the form of
// a row is registered by the unit that builds the module
// (RegisterModuleForm). Opening a module whose form is not registered yet
// stops with "Moduł „<name>” nie jest jeszcze dostępny w tej wersji
// programu."
//
// Tab layout: 21 positions, each a module identifier or 0 (empty); the tabs
// are the non-empty positions in order, after the start tab. It is stored in
// the shared settings file, section "Morwek 2007", keys "0" to "20"
// (integers); with an identity in use, the same keys are also kept in the
// section identity name + ":Morwek 2007", which overrides the first.
#include "app/ModuleHost.h"
#include "ui/FlatTabSet.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <bitset>

class QMenu;

inline constexpr int FirstModuleId = 201;
inline constexpr int LastModuleId = 251;
inline constexpr int TabLayoutPositions = 21;
// The most tabs OpenModule lets the tab set have, the start tab counted.
inline constexpr int MaxModuleTabs = 25;

// One module.
struct TModul {
    int Id = 0;
    QString ShortName;     // on its tab
    QString Name;          // in the menus
    QString FormClassName; // the class of its form
    int Group = 0;         // 0..14, see ModuleGroupName
    QString Hint;
    quint8 Kind = 0;       // data kind of its list; 0 = none
};

using TTabLayout = std::array<quint8, TabLayoutPositions>;
// Sets of module identifiers (bit = identifier).
using TModuleSet = std::bitset<256>;

bool IsModuleId(int id);
// The row of an identifier; one outside 201..251 is an internal error
// "3047" ("Niewłaściwy ID modułu: " + id).
const TModul &GetModul(int id);
// "Sprzedaż", "Usługi", … "Raporty" for 0..14; empty for others.
QString ModuleGroupName(int group);

// The program's default set (all 51) and the menu groups "Archiwa",
// "Bazy danych" and "Dodatki".
const TModuleSet &DefaultModuleSet();
const TModuleSet &ArchiveModules();
const TModuleSet &DatabaseModules();
const TModuleSet &AddOnModules();

// The identifiers in order, the rest of the 21 positions empty (identifiers
// beyond the 21st are dropped).
TTabLayout TabLayoutOf(const QList<int> &ids);
// The non-empty positions in order.
QList<int> TabLayoutIds(const TTabLayout &layout);
// The program's standard layout (17 tabs), also the default layout.
TTabLayout StandardTabLayout();
bool LayoutContains(const TTabLayout &layout, int id);

// The section of the tab layout: "Morwek 2007".
QString TabLayoutSection();
// Reads the layout position by position over the defaults (see the header
// comment); a stored value that is neither 0 nor a module identifier keeps
// the default of its position.
TTabLayout LoadTabLayout(const TTabLayout &defaults);
// Writes the 21 positions to the section, first (with an identity in use) to
// identity name + ":" + section, then to the section itself.
void SaveTabLayout(const TTabLayout &layout, const QString &section);

// The typical module sets the Modules menu offers. ItemName is the menu
// item's component name.
struct TModulePreset {
    QString ItemName;
    QString Caption;
    QList<int> Ids;
};
// The six presets; the first is the standard layout.
const QList<TModulePreset> &ModulePresets();

// ---- Module forms ----------------------------------------------------------

// Registers the form class of a module (replacing an earlier one); an
// identifier outside 201..251 is an internal error "3047".
void RegisterModuleForm(int id, const TFormClass &formClass);
// Forgets every registration (tests).
void UnregisterModuleForms();
bool IsModuleFormRegistered(int id);
// The registered form class of a module; stops with the "not available"
// error when none is registered.
TFormClass ModuleFormClass(int id);

// ---- The registry ----------------------------------------------------------

class TeVqx_dm_Moduly : public QObject {
    Q_OBJECT
public:
    TeVqx_dm_Moduly();
    ~TeVqx_dm_Moduly() override;

    // Modules offered in the menus; empty until LoadDefaultModuleSet.
    TModuleSet EnabledModules;
    // The tab layout in force, and the one the tab configurator restores.
    TTabLayout CurrentLayout{};
    TTabLayout DefaultLayout{};

    // Shows the form in the title panel: its caption, and its class name
    // without "Te" and "Modul" when the name holds "modul" (ignoring case),
    // else a blank; anything that is not a form shows "Morwek 2007" and "-".
    // The form of the module whose tab is chosen shows as that module (its
    // name and hint), by whatever road it came into the panel (a second try
    // after its data file was held included).
    virtual void ShowFormCaption(QWidget *form);
    // Rebuilds the menu: submenus "Archiwa", "Bazy danych", "Dodatki" and a
    // separator, then one item per enabled module (in its submenu when in
    // one of those sets, else at the end); empty submenus are hidden.
    virtual void BuildModuleMenu(QMenu *menu);
    virtual void BuildModulePopup(QMenu *popup);
    // Rebuilds the menu: one item per tab of the layout, the first eight
    // with F2 to F9.
    virtual void BuildSelectedModulesMenu(QMenu *menu);
    // The tab set's click: embeds the chosen tab's module (tab 0 or a tab
    // without module: the start page) in the host panel. Senders other than
    // a flat tab set are ignored.
    virtual void TabClick(QObject *sender);
    // A click on the tab already chosen: when a form shown without a tab
    // (the users base, a base from the start page) stands in the host panel,
    // the tab's own module comes back (TabClick); the tab's form already
    // shown stays as it is.
    void ChosenTabClick(TvqxTabSetFlat *tabSet);
    // A module menu item was chosen: OpenModule of its tag, and it becomes
    // its menu's default item. Another sender is an internal error "3048".
    virtual void ModuleMenuClick(QObject *sender);

    // At every show of the main form: InitTabLayout, LoadDefaultModuleSet,
    // the tab set's click handler, both menus, the tabs, the module popup of
    // the host window, then the active-form change.
    void InitModules(QMenu *runModuleMenu, QMenu *selectedModulesMenu, TvqxTabSetFlat *tabSet,
                     const TFormClass &startPage);
    // The current layout loaded over the standard one; the default layout
    // becomes the standard one.
    void InitTabLayout();
    // Fills the enabled set with the default set when it is empty.
    void LoadDefaultModuleSet();
    // Remembers both; with at least one tab in the layout the tab set gets
    // "Start|Główna strona programu" and short name + "|" + hint per tab;
    // with an empty layout it is left without tabs. The tab set's click
    // handler becomes the registry's TabClick.
    void BuildModuleTabs(TvqxTabSetFlat *tabSet, const TFormClass &startPage);
    // Tabs of the current layout.
    int LayoutTabCount() const;
    // SaveTabLayout of the current layout under "Morwek 2007".
    void SaveCurrentTabLayout();
    // A preset (index into ModulePresets) becomes the current layout and is
    // saved; the main form then hides and shows itself to rebuild.
    void ApplyModulePreset(int preset);

    // Opens a module (identifiers outside 201..251 do nothing): its tab is
    // selected, or a tab is added right after the start tab, or — with 25
    // tabs already, without tab set or with an empty layout — it is shown in
    // the host panel without tab; without host panel it runs modally.
    void OpenModule(int id);
    // Selects tab 0 and shows the start page in the host panel.
    void ShowStartPage();

    TvqxTabSetFlat *TabSet() const { return m_tabSet; }
    const TFormClass &StartPageClass() const { return m_startPage; }
    // The module of a tab of the tab set; 0 for the start tab and any other.
    int TabModuleId(int tab) const;

private:
    // Remembers the tab set and makes TabClick its click handler.
    void AttachTabSet(TvqxTabSetFlat *tabSet);
    // The module of the tab set's chosen tab: 0 for the start tab (and any
    // tab of another tab set or without a module), -1 when a click on it
    // does nothing (no tab set or tab, tabs being set).
    int ChosenTabModule(const TvqxCustomTabSetFlat *tabSet) const;
    // Sets the tab set's tabs without running the click handler.
    void SetTabs(const QStringList &items, const QList<int> &ids);
    void SelectTabQuietly(int index);
    void FillModuleMenu(QMenu *menu);
    QWidget *HostPanel() const;

    QPointer<TvqxTabSetFlat> m_tabSet;
    TFormClass m_startPage;
    QList<int> m_tabIds; // the module of each tab, 0 for none
    int m_quiet = 0;     // tab changes made by the registry itself
    int m_shownId = 0;   // the module whose form the host shows (0: the start page)
};

// The registry of the run: made when first asked for; it is the host's
// FormShown handler whenever that has none. FreeModuleRegistry ends it (the
// end of the run, and between tests).
TeVqx_dm_Moduly *ModuleRegistry();
void FreeModuleRegistry();

// The routines on the registry of the run.
void InitModules(QMenu *runModuleMenu, QMenu *selectedModulesMenu, TvqxTabSetFlat *tabSet,
                 const TFormClass &startPage);
void OpenModule(int id);
void ShowStartPage();
// A module's own command that leaves it ("Wyjście", "Zamknij okienko"): shown
// in the host panel, it gives its place back to the start page, as the start
// tab does (its list saved and unlocked, its tab opening it anew); shown as a
// dialog, it ends with Cancel. Hiding the form alone would leave its list
// locked and its tab showing an empty panel.
void LeaveModule(TVqxForm &form);
int LayoutTabCount();
void SaveCurrentTabLayout();
