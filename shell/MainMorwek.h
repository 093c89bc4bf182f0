#pragma once
// The main window "Morwek 2007": its menus (File, Modules, Tools, Help), the
// flat tab set of the modules, the host panel in which modules and the start
// page are embedded, and the status line.
//
// Every show (the first one, and the hide-and-show after a module preset or
// the tab configurator) runs the start: the main data module's StartProgram
// (password, File and Help menus, issuing firm, timer), the module menus and
// tabs, the top and help panels when they exist, and the start page.
//
// Closing: on a module tab with the option
// AutomatyczniePowracajNaStroneStartowa on, the first close only returns to
// the start page; otherwise the embedded form is closed (its list saved and
// unlocked), the placement is stored and Closed is emitted.
#include <QSize>
#include "ui/VqxForm.h"

class QAction;
class QMenu;
class QMenuBar;
class TFormPlacement;
class TVqxMenuItem;
class TvqxClickableLabel;
class TvqxPanel;
class TvqxTabSetFlat;

class TeMain_Morwek : public TVqxForm {
    Q_OBJECT
public:
    // The least size of the window (everything on it still fits).
    static constexpr QSize MinimumMainSize{900, 600};
    explicit TeMain_Morwek(QWidget *parent = nullptr);
    ~TeMain_Morwek() override;

    QMenuBar *MainMenu1;
    QMenu *Plik1;
    QMenu *Moduy1;
    QMenu *Uruchommodu1;
    QMenu *Wybranemoduy1;
    QMenu *Wybierztypowyzestaw1;
    TVqxMenuItem *Konfiguruj1;
    TVqxMenuItem *Pokagwnstronprogramu1;
    TVqxMenuItem *Nastpnazakadka1;
    TVqxMenuItem *Poprzedniazakadka1;
    TVqxMenuItem *Archiwumfaktur1;
    QMenu *Bazydanych1;
    QMenu *Narzedzia1;
    TVqxMenuItem *Kalkulatorodsetkowy1;
    TVqxMenuItem *Kalkulatorpodatkowy1;
    TVqxMenuItem *Kalkulatorpocztowy1;
    TVqxMenuItem *Kalkulatorkredytowy1;
    TVqxMenuItem *Kalkulatorwalutowy1;
    TVqxMenuItem *Kalkulatorstopyrzeczywistej1;
    TVqxMenuItem *Kursywalut1;
    TVqxMenuItem *Znajdkodpocztowy1;
    QMenu *Pomoc1;

    TvqxTabSetFlat *ts;
    TvqxPanel *pMain;
    TvqxPanel *vqxPanel1;
    TvqxClickableLabel *lbSb;
    TvqxClickableLabel *lbDrzewko;
    TFormPlacement *fs;

    // The start of every show (see the header comment).
    void FormShow();
    // True when the window may close (see the header comment).
    bool FormCloseQuery();
    // The module preset (index into the module registry's presets) becomes
    // the tab layout; the window is shown again to rebuild.
    void ApplyModulePreset(int preset);
    // Hides and shows the window, so that the start runs again.
    void ShowAgain();

Q_SIGNALS:
    // The window closed for good (the program ends).
    void Closed();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_forwardingKey = false;
};
