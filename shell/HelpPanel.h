#pragma once
// The help panel: a 208-pixel column at the right of the main window telling
// what the current form is (its caption, hint and the lines of its
// information label "iHelp"), its help-context number, and facts about the
// data file it works on.
//
// One help panel lives with the main form; AddHelpPanel makes it once.
// RegisterHelpPanel plugs it into the shell: the start-up's AddHelpPanel
// slot, the F1 toggle (ToggleHelpPanel) and the module host's FillHelpPanel
// and HelpPanelSubject hooks.
#include "ui/VqxForm.h"

#include <QPointer>
#include <QString>

class QAction;
class QMenu;
class TVqxToolbarButton;
class TvqxClickableLabel;
class TvqxHTMListbox;
class TvqxPanel;

class TeVqxHelpPanel : public TVqxForm {
    Q_OBJECT
public:
    explicit TeVqxHelpPanel(QWidget *parent = nullptr);

    TvqxPanel *pHelp;
    TvqxClickableLabel *lbTytul;
    TvqxHTMListbox *lb;
    QMenu *pmHelp;
    QAction *Ukryjpanel1;
    QAction *SkopiujtekstydoSchowka1;
    QAction *N1;
    QAction *Pomoconlinenastronieprogramu1;
    TvqxClickableLabel *lbBaza;
    TVqxToolbarButton *bHelpZamknij;
    TVqxToolbarButton *bHelpWWW;

    // The form described and its kind.
    QPointer<TVqxForm> Form;
    int Kind = 0;

    // Hides the panel; asks whether for good (Yes switches UkryjHelpPanel on).
    void bHelpZamknijClick();
    // The title, a line break and the list's text, as plain text.
    void SkopiujtekstydoSchowka1Click();
    void bHelpWWWClick();
    // The text SkopiujtekstydoSchowka1Click copies.
    QString PlainText() const;
};

// The help panel of the main form; null when there is none.
TeVqxHelpPanel *HelpPanel();
// The panel holding the help panel (208 pixels, docked right); null when none.
QWidget *HelpPanelHost();
// Unless the help panel exists: a panel 208 pixels wide docked at the right
// of the host panel's form, hidden with UkryjHelpPanel, with the help panel
// embedded in it.
void AddHelpPanel(QWidget *hostPanel);
// Describes the form working on the kind (see the source for the rules);
// nothing without the panel or form, and nothing for a form whose class name
// holds "Panel" or "Toolbar" or that is the message dialog.
void FillHelpPanel(TVqxForm *form, int kind);
// The help panel names a module whose form could not be opened (its panel
// shows why): its name and hint, no form and no data file figures.
void ShowModuleWithoutFormInHelpPanel(const QString &name, const QString &hint);
// Shows the help panel when hidden, hides it when shown.
void ToggleHelpPanel();
// Fills the shell's slots and hooks named in the header comment.
void RegisterHelpPanel();
