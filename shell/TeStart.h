#pragma once
// The start page: the form of tab 0 of the main window. On the left the
// new-document tree (lbDrzewko over tv), in the middle the quick-action
// toolbar and the top information panel, at the bottom the recent-documents
// digest (TeRaporcik_Dokumenty, placed in pInplaceBottom after the first
// show). Its menu bar (merged into the main window's while it is shown)
// holds the new-document menu Start1 and the edit menu Edycja1 with the
// new-document submenu Nowy1, the tree switch and the party items.
//
// The quick-action toolbar, the top information panel and the exchange-rate
// texts belong to the panels of the shell; they reach the page through
// StartPageHooks. The toolbar and the information panel are made only when
// registered; the rate commands stop with the "not available" error until
// they are.
#include "data/Services.h"
#include "shell/RaporcikDokumenty.h"
#include "app/StartPageServices.h"
#include "ui/VqxForm.h"

#include <QPointer>

class QAction;
class QMenu;
class QMenuBar;
class TVqxMenuItem;
class TvqxClickableLabel;
class TvqxNotebookTreeView;
class TvqxPanel;



class TeStart : public TVqxForm {
    Q_OBJECT
public:
    explicit TeStart(QWidget *parent = nullptr);

    TvqxPanel *pLewy;
    TvqxPanel *pSrodek;
    TvqxPanel *pInplaceBottom;
    TvqxNotebookTreeView *tv;
    TvqxClickableLabel *lbDrzewko;
    TvqxClickableLabel *lbWalutyStr;
    QMenuBar *MainMenu1;
    QMenu *Start1;
    QMenu *Edycja1;
    QMenu *Nowy1;
    QAction *N3;
    QAction *N4;
    TVqxMenuItem *Ukryjdrzewko1;
    QMenu *pmModuly;
    TVqxMenuItem *Konfiguruj1;
    QMenu *pmKursyWalut;
    TVqxMenuItem *Pokaszczegy1;
    TVqxMenuItem *Zaktualizujkursywalut1;

    // True once the page was shown.
    bool WasShown() const { return m_shown; }
    // The digest in the bottom panel; null before the first show.
    TeRaporcik_Dokumenty *Digest() const { return m_digest; }

    void FormCreate();
    void FormShow();
    // After the first show: the rate texts and the digest in the bottom panel.
    void RefillPaneleClick();
    void FormHide();
    // Hides the tree; asks whether for good (the option UkryjTree).
    void Ukryjdrzewko1Click();
    // Under the tree: the program's box (a double click shows the about box)
    // and the two party bases, the contractors' run as a dialog over the page.
    TvqxPanel *pPudelko;
    TvqxClickableLabel *iPudelko;
    TvqxClickableLabel *bUserEdycja;
    TvqxClickableLabel *bKlientEdycja;
    void bUserEdycjaClick();
    void bKlientEdycjaClick();
    void Konfiguruj1Click();
    void Pokaszczegy1Click();
    void iPudelkoDblClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_shown = false;
    QPointer<TeRaporcik_Dokumenty> m_digest;
};
