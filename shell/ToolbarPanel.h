#pragma once
// The start page's quick-action toolbar: a row of captioned actions (write
// to the makers, quick invoice, quick transfer, sales register, reports,
// save data, settings, CRM, scheduler) and the invoice-options link. It can
// be hidden for good (UkryjToolbar).
//
// The quick invoice and the quick transfer are forms of the documents and
// payments folders: they register themselves in ToolbarServices(); until
// they do, the buttons stop with the shell's "not available" error.
#include <QPointer>
#include "data/Services.h"
#include "app/StartPageServices.h"
#include "ui/VqxForm.h"

class QAction;
class QMenu;
class TvqxClickableLabel;
class TvqxPanel;


class TeVqxToolbar : public TVqxForm {
    Q_OBJECT
public:
    explicit TeVqxToolbar(QWidget *parent = nullptr);

    TvqxPanel *pToolbar;
    TvqxClickableLabel *bNapisz;
    TvqxClickableLabel *bFaktura;
    TvqxClickableLabel *bPrzelew;
    TvqxClickableLabel *bRejestrSprzedazy;
    TvqxClickableLabel *bRaporty;
    TvqxClickableLabel *bZapiszDane;
    TvqxClickableLabel *bUstawienia;
    TvqxClickableLabel *bCRM;
    TvqxClickableLabel *bTerminarz;
    TvqxClickableLabel *vqxClickableLabel1;
    QMenu *pmToolbar;
    QAction *Ukryjpaseknarzdzi1;

    void bFakturaClick();
    void bPrzelewClick();
    void bRaportyClick();
    void bRejestrSprzedazyClick();
    void bTerminarzClick();
    void bCRMClick();
    void bNapiszClick();
    // The backup question of the main data module (asks first).
    void bKopiaZapasowaClick();
    void bZapiszDaneClick();
    void bUstawieniaClick();
    void vqxClickableLabel1Click();
    // Hides the toolbar; asks whether for good (Yes switches UkryjToolbar on).
    void Ukryjpaseknarzdzi1Click();
    // Shows all buttons.
    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPointer<QWidget> m_actionStrip; // pAkcje
};

// Unless UkryjToolbar is on: a panel owned by the start page, docked at the
// top of the given panel, as high as the toolbar's pToolbar, with the toolbar
// embedded in it. Returns the toolbar (null when none was made).
TeVqxToolbar *AddToolbar(QWidget *startPage, QWidget *panel);
