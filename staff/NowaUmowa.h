#pragma once
// The wizards that make a contract: of mandate (TeNowaUmowaZlecenie), for
// specific work (TeNowaUmowaoDzielo) and of employment (TeNowaUmowaoPrace).
// Five pages: the parties and the term, the subject, the clauses, the pay and
// the settlement presets. Each page is checked when it is left forward; the
// making of the contract (bDrukujUmoweClick) checks pages 1, 2 and 4 again,
// as the keyboard turns pages without checks. The contract goes into the
// contracts list (kind 27) with its automatic bills offered for a fixed or
// monthly pay, or, for an employee, into his contracts without bills.
//
// A new wizard starts with the nine default rates, an advance of 19 %, every
// contribution box clear, 2 copies, 14 days to pay and cash.
#include "ui/VqxForm.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class TNotebook;
class TPracownik;
class TUmowa;
class TePanelKontrahent;
class TePanelNumer;
class TVqxWizardTree;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxDalejWsteczButton;
class TvqxDateEdit;
class TvqxLuCombo;
class TvqxNumberEdit;
class TvqxPanel;
class TvqxTabSetFlat;

enum class TRodzajNowejUmowy { Zlecenie, Dzielo, Praca };

class TeNowaUmowa : public TVqxForm {
    Q_OBJECT
public:
    TeNowaUmowa(TRodzajNowejUmowy kind, TPracownik *employee, QWidget *parent);
    ~TeNowaUmowa() override;

    TRodzajNowejUmowy Kind() const { return m_kind; }
    // The contract made (nullptr before).
    TUmowa *Made() const { return m_made; }

    // Raises the message of the first failed check of a page (0-based).
    void CheckPage(int page);
    void bDalejDalej(int page, bool &allow);
    void bDrukujUmoweClick();
    void bsklonujClick();
    void vqxClickableLabel1Click();
    void cbPrawaAutorskieClick();
    // A preset of the quick-action menu: the costs rate, the four boxes of
    // pension, sickness, health and Labour Fund, the Guaranteed Fund box and
    // (specific work; -1 leaves it) the author's-rights box.
    void ApplyPreset(int costs, bool boxes, bool fgsp, int authorsRights);

    // Page 1
    TvqxPanel *pLewy, *pNumer;
    TePanelKontrahent *panel = nullptr;
    TePanelNumer *numer = nullptr;
    TvqxDateEdit *eDataSporzadzenia, *eTerminOd, *eTerminDo;
    TvqxLuCombo *eMiejsceSporzadzenia, *eNaglowek;
    QCheckBox *cbPisemnie;
    // Page 2
    QPlainTextEdit *mPrzedmiot;
    QLineEdit *eStanowiskoSluzbowe = nullptr, *eMiejscePracy = nullptr, *eWymiarCzasuPracy = nullptr,
              *eRozpoczeciePracy = nullptr;
    // Page 3
    QCheckBox *cbNieWykonanie = nullptr, *cbWskazowki = nullptr, *cbKC = nullptr, *cbWykonanieWadliwe = nullptr,
              *cbOdstapienie = nullptr;
    QCheckBox *cbWynagrodzenieTajemnicaSluzbowa = nullptr, *cbKlauzulaRegulaminPracy = nullptr,
              *cbKlauzulaZakazKonkurencji = nullptr, *cbKlauzulaTajemnicaSluzbowa = nullptr,
              *cbKlauzulaKomputer = nullptr, *cbKlauzulaInternet = nullptr, *cbKlauzulaDobreImie = nullptr,
              *cbKlauzulaWypowiedzenie = nullptr;
    QPlainTextEdit *mdodatkowe;
    TvqxClickableLabel *bsklonuj;
    // Page 4
    QRadioButton *rbStalaKwota = nullptr, *rbStalaKwotaCoMiesiac, *rbWynagrodzenieWgStawki, *rbWynagrodzenieOpisowe;
    TvqxNumberEdit *eStalaKwota = nullptr, *eKwotaCoMiesiac, *eStawka;
    TvqxDateEdit *ePierwszaWyplata;
    QSpinBox *eStalaKwotaPrzezIleMiesiecy, *ceWyplataDni, *ceIleKopii;
    TvqxLuCombo *eOpisStawki, *mOpisWynagrodzenia;
    QCheckBox *cbPrzelewem;
    // Page 5
    QCheckBox *cbZUS, *cbChorobowe, *cbWypadkowe, *cbZdrowotne, *cbFP, *cbFGSP, *cbPrawaAutorskie = nullptr;
    TvqxNumberEdit *ceEmerytalneProc, *ceRentoweProc, *ceChoroboweProc, *ceWypadkoweProc, *ceZdrowotneProc,
        *ceZdrowotneOdlProc, *ceFPproc, *ceFGSPproc, *ceKosztProc, *ceZaliczkaProc;
    TvqxClickableLabel *vqxClickableLabel1, *lbSzybkaAkcja;
    QMenu *pmSzybkaAkcja;
    // The wizard
    TvqxTabSetFlat *ts;
    TNotebook *nb;
    TVqxWizardTree *wt;
    TvqxDalejWsteczButton *bDalej, *bWstecz;
    TvqxColorButton *bDrukujUmowe;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildPages();
    void BuildPresets();
    void CheckParties();
    void CheckPay();
    void StoreFields(TUmowa &contract) const;

    TRodzajNowejUmowy m_kind;
    TPracownik *m_employee;
    TUmowa *m_made = nullptr;
    // The contractor already warned about incomplete tax data.
    const void *m_warnedFor = nullptr;
    bool m_shown = false;
};

class TeNowaUmowaZlecenie : public TeNowaUmowa {
    Q_OBJECT
public:
    explicit TeNowaUmowaZlecenie(QWidget *parent = nullptr);
};

class TeNowaUmowaoDzielo : public TeNowaUmowa {
    Q_OBJECT
public:
    explicit TeNowaUmowaoDzielo(QWidget *parent = nullptr);
};

class TeNowaUmowaoPrace : public TeNowaUmowa {
    Q_OBJECT
public:
    // With an employee the party panel is hidden and he is the contractor.
    explicit TeNowaUmowaoPrace(TPracownik *employee = nullptr, QWidget *parent = nullptr);
};

// The wizards shown modally (after the adding right of the contracts list,
// or of the employees' list for an employee); true when a contract was made.
bool NewMandateContract();
bool NewSpecificWorkContract();
bool NewEmploymentContract(TPracownik *employee);

// The new-document entries 43 to 46 (the three wizards and the civil-law one).
void RegisterNewContractForms();
