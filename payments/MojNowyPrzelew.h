#pragma once
// The quick transfer wizard: one ordinary transfer typed from scratch, or
// with the recipient copied from a contractor or from an earlier transfer;
// the own data come from the current user and may be changed. Finishing
// makes the transfer and prints it at once; a printout that did not take
// place takes the transfer out again and the wizard stays open.
#include "app/WizardForms.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TCustomPrzelew;
class TNotebook;
class TVqxWizardTree;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxCurrencyEdit;
class TvqxDalejWsteczButton;
class TvqxLuCombo;
class TvqxTabSetFlat;

class TeMojNowyPrzelew : public TeDocumentWizard {
    Q_OBJECT
public:
    explicit TeMojNowyPrzelew(QWidget *parent = nullptr);

    void FormShow() override;
    // Field marks and the preview; sender: the edit that changed (nullptr: none).
    void eChange(QObject *sender);
    // The step checks, by the index of the page being left.
    void bDalej1Dalej(int page);
    // Makes and prints the transfer.
    void bDalej1AfterFastEnd();
    void iZlyKontoClick();
    void bNormaClick();
    // The form kind of the chosen layout: 26, 27 or 0.
    int FormKind() const;
    TCustomPrzelew *Made() const { return m_made; }

    TvqxTabSetFlat *ts;
    TNotebook *nb;
    TVqxWizardTree *wt;
    TvqxDalejWsteczButton *bDalej1, *bCofnij;
    QWidget *pDlakogo;
    QRadioButton *rbNowyOdbiorca, *rbKopiujKontrahenta, *rbKopiujPrzelew;
    QLineEdit *eNazwa, *eAdres, *eKod, *eMiasto, *eKonto;
    QLineEdit *eJaNazwa, *eJaAdres, *eJaKod, *eJaMiasto, *eJaKonto;
    TvqxClickableLabel *iZlyKonto, *iZlyJaKonto, *lbBank, *lbJaBank;
    TvqxLuCombo *eTytul;
    TvqxCurrencyEdit *eKwota;
    QRadioButton *rbPrzelew, *rbGotowka;
    QRadioButton *rbO2nadruk, *rbO4nadruk, *rbCzystaKartka;
    TvqxClickableLabel *bNorma;
    // The preview of the form's fields.
    QLabel *lbPodglad;

private:
    void SetRecipient(const QString &name, const QString &street, const QString &code, const QString &town,
                      const QString &account);
    void CopyContractor();
    void CopyPrzelew();
    TCustomPrzelew *m_made = nullptr;
};

// Runs the wizard for the transfers' data kind after checking the right to
// add transfers.
void ShowMojNowyPrzelew();

// New-document entry 16 and the toolbar's quick transfer.
void RegisterMojNowyPrzelew();
