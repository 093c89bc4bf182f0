#pragma once
// The contract editor: the parties, terms, clauses and pay of a contract
// (the settlement rates are edited with the bills). It fills the staff
// slot EditContract, which is the contract's Edytuj. CopyContract makes a
// new contract from another, with or without a shift of one month.
#include "core/Dates.h"
#include "core/Money.h"
#include "data/TaxData.h"
#include "ui/VqxForm.h"

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TUmowa;
class TvqxColorButton;
class TvqxCurrencyEdit;
class TvqxDateEdit;
class TvqxLuCombo;
class TvqxUserData;

// The pay of a contract as a form holds it: the chosen kind (1 fixed, 2
// monthly, 3 by rate, 0 described in words) and its values.
struct TContractPay {
    int Kind = 0;
    Money Fixed;            // money 1
    Money Monthly;          // money 3
    TDateTime FirstPayment = 0; // date 59
    int Months = 0;         // integer 56
    Money Rate;             // money 2
    QString RateText;       // string 2
    QString Description;    // string 1
    TDateTime DrawnUp = 0;  // date 50
};

// The checks of the pay: "Podaj kwotę wynagrodzenia!", "Podaj kwotę
// wypłaty!", "Podaj poprawną datę pierwszej wypłaty!" (before the date
// drawn up), "Podaj częstotliwość wypłaty!" (not 1 to 24 months), "Podaj
// opis wynagrodzenia!" (under 5 characters), "Podaj stawkę wynagrodzenia!",
// "Podaj opis stawki!"; raises the first that fails.
void CheckContractPay(const TContractPay &pay);

class TeEdycjaUmowy : public TVqxForm {
    Q_OBJECT
public:
    explicit TeEdycjaUmowy(TUmowa *contract, QWidget *parent = nullptr);

    // The first page; every field from the contract.
    void FormShow();
    // Checks, then stores into the contract and closes with OK.
    void bOKClick();
    // The contract's tax data in the tax-data editor.
    void bEdytujDaneSkarboweClick();
    // A contractor chosen from the contractors: his party data and tax data.
    void bWstawClick();

    TContractPay Pay() const;

    QTabWidget *nb;
    TvqxUserData *gridZleceniodawca, *gridWykonawca;
    QComboBox *cbRodzajUmowy;
    QLineEdit *lbNumer;
    TvqxDateEdit *eDataSporzadzenia, *eTerminOd, *eTerminDo, *eDataWykonania, *ePierwszaWyplata;
    TvqxLuCombo *eMiejsceSporzadzenia, *eNaglowek, *eOpisStawki, *mOpisWynagrodzenia;
    QPlainTextEdit *mPrzedmiot, *mdodatkowe;
    QCheckBox *cbNieWykonanie, *cbPisemnie, *cbWskazowki, *cbKC, *cbWykonanieWadliwe, *cbOdstapienie,
        *cbPrawaAutorskie, *cbWykonano, *cbPrzelewem;
    QSpinBox *eIleKopii, *eStalaKwotaPrzezIleMiesiecy, *ceWyplataDni;
    QRadioButton *rbStalaKwota, *rbStalaKwotaCoMiesiac, *rbWynagrodzenieWgStawki, *rbWynagrodzenieOpisowe;
    TvqxCurrencyEdit *eStalaKwota, *eKwotaCoMiesiac, *eStawka;
    TvqxColorButton *bEdytujDaneSkarbowe, *bWstaw, *bOK, *bAnuluj;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The clause boxes in the order of their contract flags.
    std::array<QCheckBox *, 7> Clauses() const;

    TUmowa *m_contract;
    bool m_shown = false;
    // Tax data confirmed in their dialog or fetched with a contractor: the
    // contract's with the editor's OK (none: the contract's own stay).
    std::optional<TSkarboweDane> m_taxData;
};

// The editor shown modally; the contract changes only with its OK. True on OK.
bool EditContract(TUmowa &contract);
// A new contract from the source (indexed fields and parties), with its
// dates (drawn up, term, done, first payment) moved one month forward when
// asked, its bills copied (unpaid) when
// the user agrees, the next free number, then edited: added to the
// contracts list on OK (true); nothing added on Cancel.
bool CopyContract(const TUmowa &source, bool oneMonthLater);
// Installs the editor into the staff slots.
void RegisterContractEditor();
