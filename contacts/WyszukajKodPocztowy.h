#pragma once
// The postal-code search forms: the quick address search (modal,
// ShowWyszukajKodPocztowy) and the full postal-code base (module 205), which
// also searches by code, filters by county or voivodeship, shows optional
// columns and exports or prints what it found. On an empty base both say so
// in lbWarning.
#include "ui/VqxForm.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;
class TVqxGrid;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxLuCombo;
class TvqxPanel;
class tVqxList;

// What the two forms share: the address editors, the grid of hits and the
// two labels under it.
class TPostalSearchForm : public TVqxForm {
    Q_OBJECT
public:
    explicit TPostalSearchForm(QWidget *parent = nullptr);
    ~TPostalSearchForm() override;

    // The input box of the map search; on OK the town's map page opens.
    void ShowOnMap(bool routePlanner);
    // A "PU:" link: the record's description in the text list.
    void sgAnchorClick(const QString &address);
    const tVqxList &Hits() const { return *m_hits; }

    TvqxLuCombo *eMiasto, *eUlica;
    QSpinBox *eNumer;
    TVqxGrid *sg;
    TvqxClickableLabel *lbWarning, *lbInfo;

protected:
    // The warning of an address search; lastLine: the line a warning ends with.
    QString AddressWarning(const QString &lastLine) const;
    // The grid from the hits; the labels shown exactly when they hold text
    // (on an empty base the warning says so).
    void ShowHits(const QString &warning, const QString &info, int glyph, int hiddenColumnsMask);
    // The info text of exactly one hit.
    QString OneHitText() const;
    // The town of the map search: the typed town, else the current row's.
    QString MapTown() const;
    void RememberTexts();
    void resizeEvent(QResizeEvent *event) override;

    std::unique_ptr<tVqxList> m_hits;
};

class TeWyszukajKodPocztowy : public TPostalSearchForm {
    Q_OBJECT
public:
    explicit TeWyszukajKodPocztowy(QWidget *parent = nullptr);
    void bSzukajClick();
    // The web site of the separate postal-code program (the deployment value
    // "StronaKodowPocztowych") in the browser; only an http or https address
    // is handed to the desktop.
    void bStronaProgramuClick();
    void iStronaProgramuClick() { bStronaProgramuClick(); }

    TvqxColorButton *bSzukaj, *bPokazViaMichelin, *bPokazPilotPL, *bStronaProgramu;
    // The program's mark beside the button; a click opens the same site.
    TvqxClickableLabel *iStronaProgramu;
};

class TeModulPelnaBazaKodow : public TPostalSearchForm {
    Q_OBJECT
public:
    explicit TeModulPelnaBazaKodow(QWidget *parent = nullptr);
    void bSzukajClick();
    void rbClick();
    void cbClick();
    void bZapiszTXTClick();
    void bZapiszWWWClick();
    void bDrukujWykazClick();
    void iLogoDblClick();

    QRadioButton *rbAdres, *rbKod;
    TvqxPanel *pAdres, *pKod, *pPowiat;
    QCheckBox *cbTylkoNajlepszy, *cbWsieTez, *cbLuzneMiasto, *cbLuzneUlica;
    QCheckBox *cbPokazPowiat, *cbWojewodztwo, *cbUrzad, *cbAdresUrzedu;
    TvqxLuCombo *eKod;
    QComboBox *cbPowiat;
    TvqxColorButton *bSzukaj;
    // The program's logo under the search; a double-click hides it.
    TvqxClickableLabel *iLogo;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_shown = false;
};

void ShowWyszukajKodPocztowy();
void RegisterPostalCodeForms();
