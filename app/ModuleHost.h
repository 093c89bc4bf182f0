#pragma once
// The module host: how a form is shown for a data kind (0 = none).
//
// Three ways, each with the kind's list looked after:
// - embedded in a host panel (EmbedForm): the panel's previous form goes
//   first (its list saved and unlocked); the kind's list is relocked (loaded
//   when needed) and stays locked while the form is shown; the form's own
//   menu bar merges into the main window's; help context = kind + 9000;
// - modal with the form kept (RunFormForKind): help context = kind + 9000;
// - modal and freed (RunModalForKind): help context = kind + 3000.
// Both modal ways unlock and load the kind's list first and save and unlock
// it afterwards, relocking it when it was locked before. Saving a list
// leaves changes already journalled beside its file (tVqxList::SaveAndUnlock):
// nobody waits for the whole file to be written when a module closes.
//
// A form tells that it is shown embedded by comparing itself with
// EmbeddedForm().
//
// A form taken out of its panel (CloseEmbeddedForm) is hidden, unparented and
// deleted once control returns to the event loop, so that a form may close
// itself from one of its own handlers. What a form must write into its list
// before it goes belongs in its hide handler, which runs before the list is
// saved.
//
// Menu merging: a form's main menu is the last QMenuBar among its direct
// children (FindMainMenu). While the form is embedded its bar is hidden and
// its top-level items stand in the main window's bar, ordered by the
// property "GroupIndex" (TVqxMenuItem's, or a dynamic property of a plain
// QAction; none reads as 0): a form item takes the place of the main items
// of the same group index, which are hidden meanwhile, and goes before the
// first main item of a higher one. Before merging, the main bar's own items
// are numbered: with more than three items, the first two get 150 when they
// have 0 and every item from the third on gets 250; with two or three items
// only the last gets 250. A form item with group index 0 gets 195.
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <functional>

class QMenu;
class QMenuBar;
class QObject;
class QWidget;
class TVqxForm;
class tVqxList;

// A form class: what the host needs to make a form of it (without parent)
// and to know a form of exactly that class.
struct TFormClass {
    const QMetaObject *Meta = nullptr;
    std::function<TVqxForm *()> Create;

    bool IsNull() const { return !Meta || !Create; }
    // Whether the form shows its kind list while the list is still being
    // read in slices (its class says so with
    // Q_CLASSINFO("ShowsListWhileRead", "1")): opening it then only locks the
    // file, and the form goes on with the read. Opened on its list not read
    // yet, the read in slices begins then.
    bool ShowsListWhileRead() const;
    // The class name; empty for none.
    QString Name() const;
};

// The form class of T (a TVqxForm with Q_OBJECT and a constructor taking an
// optional parent).
template <class T> TFormClass FormClassOf()
{
    return {&T::staticMetaObject, [] { return static_cast<TVqxForm *>(new T()); }};
}

// What the main window gives the host; the main form fills it before the
// modules are initialised (tests fill it with a small window).
struct TModuleHostWindow {
    // The main window's menu bar: embedded forms' menus merge into it.
    QPointer<QMenuBar> MainMenu;
    // The host panel (pMain): modules are embedded there. Without one,
    // modules run modally.
    QPointer<QWidget> HostPanel;
    // The module list popup of the main data module (PopupListaModulow).
    QPointer<QMenu> ModulePopup;
};
TModuleHostWindow &ModuleHostWindow();

// What the host calls in the panels and the main data module, filled by them
// when they exist; an empty one is not called.
struct THelpPanelSubject {
    QPointer<TVqxForm> Form;
    int Kind = 0;
};
struct TModuleHostHooks {
    // The help panel describes the form working on the kind.
    std::function<void(TVqxForm *form, int kind)> FillHelpPanel;
    // What the help panel describes now.
    std::function<THelpPanelSubject()> HelpPanelSubject;
    // The title panel shows the module (id 0: the start page).
    std::function<void(int kind, int id, const QString &name, const QString &hint)> ShowModuleInTopPanel;
    // The title panel's two labels (module, hint).
    std::function<void(const QString &module, const QString &hint)> SetTopPanelLabels;
    // The active form changed (the main data module's handler).
    std::function<void()> ActiveFormChange;
    // A form was shown by EmbedForm (null when nothing was placed); the
    // module registry sets its caption handler here.
    std::function<void(QWidget *form)> FormShown;
};
TModuleHostHooks &ModuleHostHooks();

// The end of the run (and between tests): closes the form embedded in the
// host panel, frees the forms kept by RunFormForKind and forgets the window,
// the hooks and the embedded form.
void ResetModuleHost();

// The form last placed by EmbedForm; null after CloseEmbeddedForm.
TVqxForm *EmbeddedForm();
// The form shown in a panel and the list locked for it; null when none.
TVqxForm *PanelForm(const QWidget *panel);
tVqxList *PanelList(const QWidget *panel);

// Closes the panel's form (errors swallowed), places a new one of the class
// when a class is given, then fills the help panel for it and the kind, fires
// the active-form change and FormShown. Hourglass meanwhile. Returns the form
// (null without class or panel).
TVqxForm *EmbedForm(const TFormClass &formClass, QWidget *panel, int kind);
// The placing step of EmbedForm: closes the panel's form, relocks the kind's
// list (a busy file stops the operation with its holder's message and no
// form is shown; a list another copy changed is read again in slices while
// the window answers, the form placed once it is read, unless it shows a
// read under way), reuses a hidden form of the class left by an earlier
// embedding or makes one, merges its menu, and shows it in the panel as the
// embedded form. Null without panel.
TVqxForm *PlaceFormInPanel(const TFormClass &formClass, QWidget *panel, int kind);
// Takes the panel's form out (menu unmerged, hidden, unparented, deleted
// later) and saves and unlocks its list; errors are ignored and the panel is
// empty afterwards. Forgets the embedded form in any case.
void CloseEmbeddedForm(QWidget *panel);
// A hidden, parentless form of exactly the class that an earlier embedding
// left and that is not being deleted; null when none.
TVqxForm *FindEmbeddableForm(const TFormClass &formClass);
// The last QMenuBar among the direct children of the component; null when none.
QMenuBar *FindMainMenu(const QObject *component);

// EmbedForm when a panel is given, else RunFormForKind.
void ShowFormForKind(const TFormClass &formClass, QWidget *panel, int kind);
// ShowFormForKind with the host panel and kind 0.
void ShowModuleForm(const TFormClass &formClass);
// The help panel describes again what it describes now (its data file's
// count, say, once the list was read).
void RefillHelpPanel();
// For its life, keeps what the help panel described when it was made: a
// dialog that the panel names while it is open leaves the panel on the form
// behind it again once it ends, however it ends (the window system need not
// hand the focus back, so its focus change cannot be relied on for that).
class THelpPanelSubjectKeeper {
public:
    THelpPanelSubjectKeeper();
    ~THelpPanelSubjectKeeper();
    THelpPanelSubjectKeeper(const THelpPanelSubjectKeeper &) = delete;
    THelpPanelSubjectKeeper &operator=(const THelpPanelSubjectKeeper &) = delete;

private:
    THelpPanelSubject m_before;
};
// Runs a new form of the class modally and frees it; true when it closed with OK.
bool RunModalForKind(const TFormClass &formClass, int kind);
// Runs a new form of the class modally and keeps it (freed by ResetModuleHost).
void RunFormForKind(const TFormClass &formClass, int kind);
