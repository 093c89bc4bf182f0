#pragma once
// The settlement editor of one bill of a contract: the bill's number, dates,
// notes and marks, its gross pay and the contract's rates and boxes, from
// which the contributions, health insurance, costs, income, tax advance, net
// pay and the amounts due to the tax office and to ZUS are worked out anew
// on every change.
#include "staff/RozliczenieRachunku.h"
#include "ui/VqxForm.h"

#include <array>
#include <utility>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class TRachunekUmowy;
class TUmowa;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxDateEdit;
class TvqxNumberEdit;

class TeEdycjaRozliczeniaUmowy : public TVqxForm {
    Q_OBJECT
public:
    TeEdycjaRozliczeniaUmowy(TUmowa *contract, TRachunekUmowy *bill, QWidget *parent = nullptr);

    // Loads the contract and the bill, then computes.
    void FormShow();
    // Computes the amounts from the gross, the rates and the boxes.
    void cePrzelicz();
    // Checks, then stores into the bill and the contract and closes with OK.
    void bOKClick();
    // The nine default rates; the amounts follow.
    void vqxClickableLabel1Click();
    void vqxColorButton1Click();

    // What the computation starts from, as the controls hold it now.
    TDaneRozliczenia Dane() const;

    TvqxClickableLabel *lbDaneUmowy, *vqxClickableLabel1;
    QLineEdit *eNumer;
    TvqxDateEdit *eDataWystawienia, *eTerminPlatnosci, *eDataZaplaty;
    QPlainTextEdit *mDopisekRachunek, *mDopisekPokwitowanie;
    QCheckBox *cbPrzelewem, *cbZaplacono;
    QCheckBox *cbZUS, *cbChorobowe, *cbWypadkowe, *cbFP, *cbFGSP, *cbZdrowotne, *cbKosztyRyczalt;
    TvqxNumberEdit *ceBrutto;
    TvqxNumberEdit *ceEmerytalneProc, *ceEmerytalneZleceniobiorca, *ceEmerytalneZleceniodawca;
    TvqxNumberEdit *ceRentoweProc, *ceRentoweZleceniobiorca, *ceRentoweZleceniodawca;
    TvqxNumberEdit *ceChoroboweProc, *ceChorobowe, *ceWypadkoweProc, *ceWypadkowe;
    TvqxNumberEdit *ceFPproc, *ceFP, *ceFGSPproc, *ceFGSP;
    TvqxNumberEdit *ceZUSzleceniobiorca, *ceZUSzleceniodawca;
    TvqxNumberEdit *ceZdrowotneProc, *ceZdrowotne, *ceZdrowotneOdlProc, *ceZdrowotneOdl;
    TvqxNumberEdit *ceKosztProc, *ceKoszt, *ceDochod, *ceZaliczkaProc, *cePodatek, *ceZaliczka;
    TvqxNumberEdit *ceNetto, *ceSkarbowy, *ceZUS;
    TvqxColorButton *vqxColorButton1, *bOK, *bAnuluj;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The amount edit of each of the bill's twenty amounts, by index.
    std::array<TvqxNumberEdit *, krKwotCount> m_amount{};
    // The rate edits in the order of TStawkiUmowy's fields.
    std::array<TvqxNumberEdit *, 10> RateEdits() const;
    // Each box with the contract flag it is kept in.
    std::array<std::pair<QCheckBox *, TUmowa::Slot>, 7> Boxes() const;
    void ShowCostsEditable();

    TUmowa *m_contract;
    TRachunekUmowy *m_bill;
    bool m_shown = false;
    bool m_computing = false;
};

// Shows the editor on the bill of the contract; the contract is marked
// changed whatever the result. True when it closed with OK. The bill is not
// added anywhere.
bool EditBillSettlement(TUmowa &contract, TRachunekUmowy &bill);
// A new bill of the contract (number, gross and date preset), edited and, on
// OK, added to the contract's bills; dropped on Cancel.
bool NewBillForContract(TUmowa &contract);
// Installs the editor into the staff slots.
void RegisterBillSettlement();
