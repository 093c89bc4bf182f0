#pragma once
// The tax-data editor: a party's tax record as declarations need it (person
// or firm, names, the declaration address, identifiers, the tax office with
// its PIT account, the place and kind of business). Fields still missing are
// shown yellow; nothing is refused but a record without any of the full
// name, surname and town, which is confirmed first.
//
// The office's PIT account is not part of the stored record, so the editor
// shows it read-only: the chosen office's "-222-3" account, or on show, when
// the record has none, that of the office serving the record's NIP. The
// record's VAT and CIT accounts and its further texts are kept as they are.
#include "core/Dane.h"
#include "data/TaxData.h"
#include "ui/VqxForm.h"
#include "contacts/ContactsParts.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxDateEdit;
class TvqxLuCombo;
class tVqxItem;

class TeEdycjaDanychSkarbowych : public TVqxForm {
    Q_OBJECT
public:
    // The dialog on copies of the tax record and of the party.
    TeEdycjaDanychSkarbowych(const TSkarboweDane &record, const TDane &dane, QWidget *parent = nullptr);

    // The working record (after OK: the edited one).
    const TSkarboweDane &Record() const { return m_record; }

    // Fills the controls from the record and the office combo with every
    // tax office; then the colour checks run once.
    void FormShow();
    void eNIPChange();
    void eRegonChange();
    void eChange();
    void eUrzadKontoPITChange();
    void bWybierzUSClick();
    void eNazwaUrzeduChange();
    void bSkopiujUzytkownikaClick();
    void bSkopiujKontrahentaClick();
    void vqxClickableLabel1Click();
    void bZastosujClick();

    QRadioButton *rbOsobaFizyczna, *rbNieOsobaFizyczna;
    TvqxDateEdit *eDataUr;
    QLineEdit *eNazwisko, *eImie, *eNazwaPelna, *eKraj, *eWoj, *ePowiat, *eGmina, *eUlica, *eNrDomu, *eNrLokalu,
        *eMiejscowosc, *eKod, *ePoczta, *eNIP, *eRegon, *eAdresUrzedu, *eKodUrzedu, *eMiastoUrzedu, *eUrzadKontoPIT,
        *eMiejsceProwadzenia, *eRodzajDzialalnosci;
    TvqxLuCombo *eNazwaUrzedu;
    QLabel *lbUrzadKontoPIT;
    TvqxClickableLabel *vqxClickableLabel1;
    TvqxColorButton *bWybierzUS, *bSkopiujUzytkownika, *bSkopiujKontrahenta, *bZastosuj, *bAnuluj;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The controls of the fields copied from another record (the office and
    // the kind of business are not among them).
    void LoadCopiedFields(const TSkarboweDane &record);
    void StoreFields();

    TSkarboweDane m_record;
    TDane m_dane;
    bool m_shown = false;
    bool m_filling = false;
};

// The editor on the record with the party's data for the standard fill;
// on OK the edited record is copied back. True on OK.
bool ShowTaxDataDialog(TSkarboweDane &record, const TDane &dane);
// ShowTaxDataDialog on the item's tax record and party; on OK the item takes
// the record and is marked changed. False for no item or Cancel.
bool EditPartyTaxData(tVqxItem *item);

// Fills ContactsServices().EditPartyTaxData.
void RegisterEdycjaDanychSkarbowych();
