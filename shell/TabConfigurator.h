#pragma once
// The tab configurator: the user chooses which modules get a tab in the main
// window and in which order. It edits a working copy of the module
// registry's tab layout (21 positions, module identifiers or 0), shows a
// preview tab bar, and on OK stores the layout and rebuilds the main window.
//
// In both list boxes each line's object is the module identifier itself
// (ModuleIdOfLine reads it back); the lines are never dereferenced.
#include "app/ModuleRegistry.h"
#include "ui/VqxForm.h"

class QCheckBox;
class TvqxColorButton;
class TvqxClickableLabel;
class TvqxHTMListbox;
class TvqxPanel;
class TvqxTabSetFlat;
class tVqxObject;

// The most and the fewest tabs the configurator accepts (start tab not counted).
inline constexpr int MaxConfiguredTabs = 20;
inline constexpr int MinConfiguredTabs = 3;

class TeModulyKonfiguruj : public TVqxForm {
    Q_OBJECT
public:
    explicit TeModulyKonfiguruj(QWidget *parent = nullptr);

    // Working copies.
    TModuleSet Enabled;
    TTabLayout DefaultLayout{};
    TTabLayout Working{};

    TvqxTabSetFlat *tsTest;
    TvqxHTMListbox *lbDostepne;
    TvqxHTMListbox *lbWyswietlone;
    TvqxColorButton *IncludeBtn;
    TvqxColorButton *ExcludeBtn;
    TvqxColorButton *ExAllBtn;
    TvqxColorButton *bWgore;
    TvqxColorButton *bWdol;
    TvqxColorButton *vqxColorButton1;
    TvqxColorButton *vqxColorButton2;
    TvqxColorButton *bOK;
    TvqxColorButton *bAnuluj;
    TvqxColorButton *bPrzywroc;
    QCheckBox *cbOpisy;
    TvqxPanel *pSrodek;
    TvqxPanel *pDolny;
    TvqxPanel *vqxPanel3;
    TvqxPanel *pPrawy;
    TvqxPanel *pLewy;
    TvqxPanel *pStopka;
    TvqxClickableLabel *Label1;
    TvqxClickableLabel *Label2;
    TvqxClickableLabel *Label3;

    // Refills the preview and both lists from the working layout.
    void FormShow();
    void cbOpisyClick() { FormShow(); }
    void IncludeBtnClick();
    void ExcludeBtnClick();
    void ExAllBtnClick();
    void bWgoreClick();
    void bWdolClick();
    void bPrzywrocClick();
    // Refuses more than 20 or fewer than 3 shown modules; otherwise OK.
    void bOKClick();
    void vqxColorButton2Click();
    void vqxColorButton1Click();

    // The buttons' states, and the working layout from the first 21 shown lines.
    void UpdateButtons();

    static tVqxObject *LineObject(int id);
    static int ModuleIdOfLine(const tVqxObject *object);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString LineText(int id) const;
    void MoveShown(int delta);
};

// Runs the configurator on the module registry's layouts; on OK the layout
// becomes the current one and is stored (SaveCurrentTabLayout), with
// progress 1 of 3 "Zmieniam układ okien" shown. True when it was left with
// OK; the caller then shows the main form again.
bool RunTabConfigurator();
// RunTabConfigurator, then on OK the main window is rebuilt: progress 2 of 3,
// the main form hidden and shown again (its start runs), ClearProgress;
// errors of the rebuild are swallowed. True when the layout was taken over.
bool OpenTabConfigurator();
// Registers RunTabConfigurator as the shell's TabConfigurator (the Modules
// menu shows the main form again after it).
void RegisterTabConfigurator();
