#pragma once
// The three dialogs of the mileage log: a car with its owner, a trip entry
// and a cost entry. New entries are filed into the month of their date of
// CurrentCar; a changed date moves an entry to that month's list. Every
// month is reached through CarMonth, so a date outside the years the log
// keeps is refused with its message, and a closed month refuses new and
// moved entries.
#include "core/Money.h"
#include <functional>
#include "ui/VqxForm.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QComboBox;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxDateEdit;
class TvqxNumberEdit;
class TvqxUserData;
class TSamochod;
class TWpisPrzebiegu;
class TKosztSamochodu;
class TGenKilometrowka;

// The statutory mileage rate for the engine capacity: 0,7846 above 900 ccm,
// else 0,4894.
Money StatutoryMileageRate(int capacity);

class TeNowySamochod : public TVqxForm {
    Q_OBJECT
public:
    // car nullptr: a new car.
    explicit TeNowySamochod(TSamochod *car, QWidget *parent = nullptr);

    void Label2Click();
    void bStawkaKilometrowkiClick();
    void bZapiszClick();

    TvqxUserData *grid;
    QLineEdit *eNazwa, *eNumerRej, *eMarkaModel, *eNumerNadwozia, *eNumerSilnika;
    TvqxDateEdit *eDataRejestracji, *eBadanieDo, *eUbezpieczenieDo, *eOstatniPrzeglad, *eStanLicznikaData,
        *ePrzegladDo;
    TvqxNumberEdit *eSumaPolisy, *eStawkaKilometrowki;
    TvqxNumberEdit *ePojemnosc, *eIleOsob, *eLadownosc, *eStanLicznika, *ePrzegladCoMcy, *ePrzegladCoKM,
        *eRyczaltPrac;
    QCheckBox *cbUzywany, *cbCiezarowy, *cbSrodekTrwaly;
    TvqxClickableLabel *Label2, *bStawkaKilometrowki;
    TvqxColorButton *bZapisz, *bAnuluj;

private:
    TSamochod *m_car;
};

// The trip and cost dialogs share the entry's month handling.
class TeEdycjaWpisuKilometrowki : public TVqxForm {
    Q_OBJECT
public:
    TvqxDateEdit *eData = nullptr;
    QLineEdit *eNazwa = nullptr, *eOpisPodatkowy = nullptr;
    QPlainTextEdit *eKomentarz = nullptr;
    QCheckBox *cbPrywatna = nullptr;
    TvqxClickableLabel *bsklonuj = nullptr;
    TvqxColorButton *bOK = nullptr, *bAnuluj = nullptr;

    // The tax description follows the name unless an existing entry has one.
    void eNazwaExit();
    // The checks of the dialog, then Store.
    virtual void bOKClick() = 0;

protected:
    TeEdycjaWpisuKilometrowki(TGenKilometrowka *entry, QWidget *parent);
    // After the checks of the dialog: the month of the date (refused outside
    // the log's years), its closed test for a new entry or one whose month
    // changes; then write() stores the controls and the entry is filed.
    void Store(const std::function<TGenKilometrowka *()> &make, const std::function<void(TGenKilometrowka &)> &write);

    TGenKilometrowka *m_entry;
};

class TeEdycjaWpisuPrzejazdu : public TeEdycjaWpisuKilometrowki {
    Q_OBJECT
public:
    explicit TeEdycjaWpisuPrzejazdu(TWpisPrzebiegu *entry, QWidget *parent = nullptr);

    void bsklonujClick();
    void eOdlegoscChange();
    void bOKClick() override;

    QComboBox *cbSkad, *cbDokad, *cbCel;
    TvqxNumberEdit *eOdlegosc, *eStawkaKilometrowki, *eKoszt;
};

class TeEdycjaKosztuSamochodu : public TeEdycjaWpisuKilometrowki {
    Q_OBJECT
public:
    explicit TeEdycjaKosztuSamochodu(TKosztSamochodu *entry, QWidget *parent = nullptr);

    void bOKClick() override;

    QLineEdit *eSprzedawca, *eDokument;
    TvqxNumberEdit *eKwota;
    QCheckBox *cbAnulowano;
};

// The dialogs; each true on OK.
bool EditCar(TSamochod *car);
bool NewCar();
bool NewTripEntry();
bool EditTripEntry(TWpisPrzebiegu *entry);
bool NewCostEntry();
bool EditCostEntry(TKosztSamochodu *entry);
