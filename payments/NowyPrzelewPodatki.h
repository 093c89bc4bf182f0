#pragma once
// The tax transfer dialogs: the full two-page dialog TeNowyPrzelewPodatki
// (recipient, payer and identifier on the first page; due date, period, form,
// liability, interest and amount on the second) and the quick wizard
// TeMojNowyPrzelewPodatki for a payment to one's own tax office.
//
// Both print the new transfer at once unless it is planned; a transfer whose
// printout did not take place is taken out of the list again and the dialog
// stays open with its data.
#include "core/Money.h"
#include "app/WizardForms.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class TCustomPrzelew;
class TNotebook;
class TvqxClickableLabel;
class TUrzadSkarbowy;
class TvqxClickableLabel;
class TvqxCurrencyEdit;
class TvqxDalejWsteczButton;
class TvqxDateEdit;
class TvqxLuCombo;
class TvqxTabSetFlat;
class tVqxItem;

class TeNowyPrzelewPodatki : public TeDocumentWizard {
    Q_OBJECT
public:
    explicit TeNowyPrzelewPodatki(QWidget *parent = nullptr);

    // Chooses the quick payment of the code and sets the liability and the
    // amount when the dialog is shown (ShowNewPrzelewPodatkiFor).
    void PresetQuickPayment(int code, Money amount);

    void FormShow() override;
    void cbUserChange();
    void eNIPChange(bool fromId);
    void cbUrzedySkarboweClick(bool office);
    void cbSzybkaPlatnoscChange();
    void PrzeliczOdsetki();
    void PrzeliczTytul();
    void PrzeliczKwoteSlownie();
    // The page checks before page + 1 is shown.
    void CheckPage(int page);
    // Makes the transfer (and prints it unless planned); raises to stay open.
    void bDrukujClick();

    TUrzadSkarbowy *SelectedOffice() const;
    tVqxItem *SelectedContractor() const;
    int IdKind() const;

    TvqxTabSetFlat *ts = nullptr;
    TNotebook *nb = nullptr;
    TvqxClickableLabel *lbUser = nullptr, *bZmienUzytkownika = nullptr, *bUstawNaStale = nullptr;
    QRadioButton *rbUrzadSkarbowy = nullptr, *rbKontrahent = nullptr;
    TvqxLuCombo *cbUrzedySkarbowe = nullptr, *cbKontrahenci = nullptr;
    TvqxClickableLabel *bSzukajUrzedu = nullptr, *bSzukajKontrahenta = nullptr;
    QComboBox *cbKonto = nullptr, *cbRodzajID = nullptr;
    QLabel *lbKonto = nullptr;
    TvqxClickableLabel *lbBank = nullptr;
    QLineEdit *eID = nullptr;
    QComboBox *cbSzybkaPlatnosc = nullptr;
    TvqxDateEdit *deTermin = nullptr, *deData = nullptr;
    QComboBox *cbRok = nullptr, *cbOkres = nullptr;
    TvqxLuCombo *cbFormularz = nullptr, *cbZobow = nullptr;
    TvqxCurrencyEdit *ceKwotaZobow = nullptr, *ceKwota = nullptr;
    QCheckBox *cbOdsetki = nullptr, *cbDrukujKwote = nullptr, *cbDrukujDate = nullptr, *cbPlanuj = nullptr;
    QLabel *lbMaleOdsetki = nullptr, *lbKwotaSlownie = nullptr;
    QRadioButton *rbCzystaKartka = nullptr, *rbFormularz = nullptr, *rbFormularzSkrocony = nullptr;
    QRadioButton *rbGotowkowy = nullptr, *rbBezgotowkowy = nullptr;
    QLabel *qrID = nullptr, *qrRodzajID = nullptr, *qrOkres = nullptr, *qrFormularz = nullptr, *qrZobow = nullptr;
    QLabel *lbTytul = nullptr;
    TvqxDalejWsteczButton *bZakonczDalej = nullptr, *bWstecz = nullptr;

private:
    void ShowAccount(const QString &account);
    // The title line from the title fields.
    void ShowTitle();
    void SelectAccountKind(const QString &kind);

    tVqxItem *m_user = nullptr;
    bool m_filling = false;
    int m_presetCode = 0;
    Money m_presetAmount;
};

class TeMojNowyPrzelewPodatki : public TeDocumentWizard {
    Q_OBJECT
public:
    explicit TeMojNowyPrzelewPodatki(QWidget *parent = nullptr);

    void FormShow() override;
    void eChange();
    void cbKontoChange();
    void cbSzybkaPlatnoscClick();
    void cbOkresChange();
    void iZlyKontoClick();
    // The last page's Next: makes and prints the transfer; raises to stay open.
    void Finish();

    TUrzadSkarbowy *SelectedOffice() const;

    TvqxTabSetFlat *ts = nullptr;
    TNotebook *nb = nullptr;
    QListWidget *cbSzybkaPlatnosc = nullptr;
    TvqxLuCombo *cbUrzedySkarbowe = nullptr;
    TvqxClickableLabel *bSzukaj = nullptr, *iZlyKonto = nullptr, *iZlyJaKonto = nullptr, *iZlyJaNIP = nullptr;
    QComboBox *cbKonto = nullptr, *cbOkres = nullptr, *cbRok = nullptr;
    QLineEdit *eKonto = nullptr;
    QLabel *lbAdresUrzedu = nullptr, *lbJaNIP = nullptr;
    TvqxClickableLabel *lbBank = nullptr, *lbJaBank = nullptr;
    TvqxLuCombo *cbFormularz = nullptr, *cbZobow = nullptr;
    TvqxCurrencyEdit *eKwota = nullptr;
    QLabel *lbMaleOdsetki = nullptr, *lbPodglad = nullptr;
    QLineEdit *eJaNazwa = nullptr, *eJaNIP = nullptr, *eJaAdres = nullptr, *eJaKod = nullptr, *eJaMiasto = nullptr,
              *eJaKonto = nullptr;
    QRadioButton *rbPrzelew = nullptr, *rbGotowka = nullptr;
    QRadioButton *rbCzystaKartka = nullptr, *rbP2nadruk = nullptr, *rbP4nadruk = nullptr;
    QLabel *qrOkres = nullptr, *qrFormularz = nullptr, *qrZobow = nullptr;
    TvqxDalejWsteczButton *bDalej1 = nullptr, *bWstecz1 = nullptr;

private:
    // The liability typed and the amount written over it with its interest.
    Money m_liability, m_written;
    bool m_filling = false;
    QString m_lastNip, m_lastKod;
};

// Takes the transfer out of the transfers list again when its printout did
// not take place (an error, a cancelled printer dialog or no print): the
// error goes on, an unprinted form gives false.
bool PrintNewPrzelew(TCustomPrzelew *przelew);

// The dialogs for the transfers' data kind; true when a transfer was made.
bool ShowNewPrzelewPodatki();
bool ShowNewPrzelewPodatkiFor(int code, Money amount);
bool ShowMojNowyPrzelewPodatki();

// Registers the tax transfer dialogs, the collective order and the payee
// import (new-document entries 17, 33 and 55, their service slots).
void RegisterPrzelewyPodatkoweParts();
