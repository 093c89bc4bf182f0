#pragma once
// The party panel of the new-document dialogs: the current contractor,
// browsed, chosen, added and edited from the panel; or a fixed party given
// by the dialog and typed into the party grid. With refill on, a change of
// contractor passes the contractor's terms to the goods, payment and dates
// panels of the same dialog.
#include "core/Dane.h"
#include "ui/VqxForm.h"

#include <functional>

class QMenu;
class TvqxClickableLabel;
class TvqxPanel;
class TvqxUserData;
class tVqxItem;

class TePanelKontrahent : public TVqxForm {
    Q_OBJECT
public:
    explicit TePanelKontrahent(QWidget *parent = nullptr);

    // The panel's wish is its usual width whatever the party's texts: a long
    // name or street is cut in its own box and never widens the host, so it
    // never pushes the dialog's other panels out of sight.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void GetDane(TDane &dane) const;
    // A fixed party: browsing hidden, the grid editable.
    void SetDane(const TDane &dane);
    void ChooseContractor();
    tVqxItem *GetItem() const;
    void Refresh();
    // Whether the panel holds a party given by the dialog (SetDane).
    bool IsFixedParty() const { return m_fixedParty; }
    // The party changed: remarks, the dialog's handler, the refill.
    void PartyChanged();

    void bPrevClick() { Browse(-1); }
    void bNextClick() { Browse(1); }
    void bSzukajClick();
    void bDodajClick();
    void bEdytujClick();
    void bDossierClick();
    void lbUwagiClick();
    void Usu1Click();
    void KopiujdanedoSchowka1Click();

    TvqxUserData *gridKlient;
    TvqxClickableLabel *lbKlient, *lbKontrahent, *bPrev, *bNext, *bSzukaj, *bDodaj, *bDossier, *bEdytuj, *lbUwagi;
    TvqxPanel *pPrzyciski;
    QMenu *pmKontrahenci;
    // Called after each change of party (the dialog's handler; may be empty).
    std::function<void()> FChangeHandler;
    bool FRefill = false;

protected:
    // The first show passes the contractor's terms on: the other panels of
    // the dialog exist only after this one was made.
    void showEvent(QShowEvent *event) override;
    // A fixed party's name and town cut again to the header's new width.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // With refill on, the contractor's terms into the goods, payment and
    // dates panels, each step's errors ignored.
    void RefillFrom(const tVqxItem *contractor);
    void Browse(int step);
    void UpdatePartyLabel();
    void UpdatePrevNextLabels();
    // The fixed party's name and town, as the grid holds them, in the header.
    void ShowFixedParty();
    void FitFixedParty();

    bool m_shownOnce = false;
    bool m_fixedParty = false;
    QString m_fixedName, m_fixedTown;
};

// The party panel made in the host (grid mode 0..8, refill flag); nothing
// when the host lies on no form.
TePanelKontrahent *PanelKontrahentCreate(QWidget *host, int mode, bool refill);
void PanelKontrahentGetDane(TDane &dane);
void PanelKontrahentSetDane(const TDane &dane);
tVqxItem *PanelKontrahentGetItem();
// The current contractor, asked for when there is none (RequireCurrentContractor);
// one entered then is shown in the panel, so the document takes the party
// just typed (a fixed party stays as it is).
tVqxItem *PanelKontrahentRequireContractor();
