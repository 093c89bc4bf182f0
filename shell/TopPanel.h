#pragma once
// The title panel of the main window: a 45-pixel strip above the host panel
// showing the current module (or form) with its hint, a button and the
// module's name that drop down the module list, the settings buttons and the
// program's picture, which opens the makers' web site.
//
// One title panel lives with the main form; AddTopPanel makes it once (not
// with the option UkryjPanel). RegisterTopPanel plugs it into the shell: the
// start-up's AddTopPanel slot and the module host's ShowModuleInTopPanel and
// SetTopPanelLabels hooks.
#include "ui/VqxForm.h"

#include <QString>

class QMenu;
class QAction;
class TVqxToolbarButton;
class TvqxClickableLabel;
class TvqxPanel;

class TeTopPanel : public TVqxForm {
    Q_OBJECT
public:
    explicit TeTopPanel(QWidget *parent = nullptr);

    TvqxPanel *pTopPanel;
    TVqxToolbarButton *bUstawienia;
    TVqxToolbarButton *VqxToolbarButton7;
    TVqxToolbarButton *bModuly;
    TvqxPanel *vqxPanel2;
    TvqxClickableLabel *lbHint;
    TvqxClickableLabel *lbModul;
    QMenu *pmUstaw;
    QAction *Ukryjpanel1;
    QAction *Ustawienia1;
    QAction *N01;
    QAction *Kontrahenci1;
    QAction *Opcjefakturowania1;
    TVqxToolbarButton *bUstawFaktur;
    TvqxClickableLabel *Image1;

    // The data kind of the module shown last.
    int Kind = 0;

    void FormShow();
    // Hides the panel; asks whether for good (Yes switches UkryjPanel on).
    void UkryjPanelClick();
    void bUstawieniaClick();
    void bUstawFakturClick();
    void Image1Click();

protected:
    void showEvent(QShowEvent *event) override;
};

// The title panel of the main form; null when there is none.
TeTopPanel *TopPanel();
// Unless UkryjPanel is on or the title panel exists: a panel of the palette's
// "Toolbar" colour, 45 pixels high, docked at the top of the host panel's
// form, with the title panel embedded in it (kind 0); the module list drops
// down from bModuly and lbModul; then the active-form change runs.
void AddTopPanel(QWidget *hostPanel);
// When the title panel exists: remembers the kind; for a module id other than
// 0 shows its name and hint, for 0 "Morwek 2007" and "Główna strona
// programu". Never raises.
void ShowModuleInTopPanel(int kind, int id, const QString &name, const QString &hint);
// The title panel's two labels; nothing without the panel. Never raises.
void SetTopPanelLabels(const QString &module, const QString &hint);
// Fills the shell's slots and hooks named in the header comment.
void RegisterTopPanel();
