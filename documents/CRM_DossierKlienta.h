#pragma once
// The dossier of one party: everything the lists hold about it in a period
// (documents, transfers, orders, registers, CRM entries), oldest first, with
// the amounts summed; another party can be chosen, an object shown, edited
// or printed, the listing printed.
#include "core/Dane.h"
#include "data/VqxList.h"
#include "ui/VqxForm.h"

class TFormPlacement;
class TVqxCommonObject;
class TVqxBelkaFiltrujaca;
class TVqxGrid;
class TvqxClickableLabel;
class TvqxPanel;

class TeCRM_DossierKlienta : public TVqxForm {
    Q_OBJECT
public:
    explicit TeCRM_DossierKlienta(const TDane &party, QWidget *parent = nullptr);

    void FormShow();
    // Nothing before the form was shown.
    void Refresh();
    void lbKlientClick();
    void bInfoClick();
    void bZmienClick();
    void bDrukujClick();
    void bDrukujWykazClick();
    // The link of a row: the object's details.
    void sgAnchorClick(int row);
    const TDane &Party() const { return m_party; }
    qsizetype Count() const { return m_items.size(); }

    TvqxClickableLabel *lbKlient, *lbKlient_Dane, *lbInfo, *bInfo, *bZmien, *bDrukuj, *bDrukujWykaz;
    TVqxGrid *sg;
    TVqxBelkaFiltrujaca *belka;
    TFormPlacement *fs;
    TvqxPanel *pGorny, *pPrzyciski, *pInfo;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The picked object as its list holds it now (another copy's change of
    // its file read first); the error of no pick when there is none or it
    // is gone.
    TVqxCommonObject *Selected();
    // Lists anew and picks the row of the key (DossierRowKey) answering best,
    // the nearest to near among equals; nothing picked when none answers.
    TVqxCommonObject *PickAgain(const QString &key, int near);
    TDane m_party;
    TStringsWithObjects m_items;
    bool m_shown = false;
};

// The dossier of the party, modally.
void ShowCrmDossier(const TDane &party);
