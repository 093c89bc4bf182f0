#pragma once
// The post-book module (module 223 "Poczta"): the dispatch lists of the post
// book, and under them the items of the selected list, with the commands on
// lists and items, the dispatch-list printout, the large label of a
// cash-on-delivery item, and the envelope, address-page, letter and label
// printouts. The item grid is read-only: items change in their editor.
#include "ui/VqxForm.h"

class QMenu;
class TFormPlacement;
class TPozycjaZbiorowki;
class TVqxGrid;
class TZbiorowka;
class TvqxPanel;

class TeModulPoczta : public TVqxForm {
    Q_OBJECT
public:
    explicit TeModulPoczta(QWidget *parent = nullptr);

    // Fills the lists grid, selecting the post book's current list.
    void Refresh();
    // Fills the items grid with the selected list's items.
    void FillPozycje();
    // The selected list / item, else "Zaznacz na liście jakiś element!".
    TZbiorowka *SelectedZbiorowka() const;
    TPozycjaZbiorowki *SelectedPozycja() const;

    void sgZbiorowkiClick();
    void sgClick();
    void bNowyClick();
    void bEdycjaClick();
    void bUsunClick();
    void bNowaPozycjaClick();
    void bEdytujPozycjeClick();
    void bUsunPozycjeClick();
    void bWgoreClick() { MovePozycja(true); }
    void bWdolClick() { MovePozycja(false); }
    void bDrukujZbiorowkeClick();
    void bDrukujTabeleClick();
    void MenuItem7Click();
    void Drukujdunalepk14naprzesykpobraniow1Click();
    void bNowaKopertaClick();
    void bNowaStronaADresowaClick();
    void bDrukujListClick();
    void bDrukujNalepkiAdresoweClick();
    void bKalkulatorClick();
    void Zamknijokienko1Click();

    TvqxPanel *pPrzyciski, *pPrawy;
    TVqxGrid *sgZbiorowki, *sg;
    QMenu *pmZbiorowka, *pmPozycje;
    TFormPlacement *fs;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void MovePozycja(bool up);
    void FitGrids();

    bool m_shown = false;
};

// Registers module 223.
void RegisterPostBookModule();
