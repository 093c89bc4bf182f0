#pragma once
// The car dialog of the workshop's car base: the vehicle's numbers, make and
// model (offered from the workshop's dictionaries), its dates and amounts,
// and its owner. The owner is a party record of the dialog's own, so it can
// be chosen from the contractors or edited before the car exists; it goes
// into the car on save.
#include "core/Dane.h"
#include "ui/VqxForm.h"

class QCheckBox;
class TSamochodWarsztatowy;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxDateEdit;
class TvqxLuCombo;
class TvqxNumberEdit;
class TvqxUserData;

class TeNowySamochodWarsztatowy : public TVqxForm {
    Q_OBJECT
public:
    // car nullptr: a new car, made on save.
    explicit TeNowySamochodWarsztatowy(TSamochodWarsztatowy *car, QWidget *parent = nullptr);

    // The owner from the contractors.
    void bWstawClick();
    // The owner in the party editor.
    void bWlascicielClick();
    void bZapiszClick();

    // The car saved (the new one after its save).
    TSamochodWarsztatowy *Car() const { return m_car; }

    TvqxLuCombo *eNumerRej, *eMarka, *eModel, *eNumerNadwozia, *eNumerSilnika;
    QCheckBox *cbCiezarowy;
    TvqxNumberEdit *eRokProdukcji, *ePojemnosc, *eStanLicznika, *ePrzegladCoMcy, *ePrzegladCoKM, *eSumaPolisy,
        *eWartoscWgEurotax;
    TvqxDateEdit *eStanLicznikaData, *eDataRejestracji, *eBadanieDo, *eUbezpieczenieDo, *eOstatniPrzeglad,
        *ePrzegladDo;
    TvqxUserData *gridKlient;
    TvqxClickableLabel *bWstaw, *bWlasciciel;
    TvqxColorButton *bZapisz, *bAnuluj;

private:
    TSamochodWarsztatowy *m_car;
    TDane m_owner;
};

// The dialogs; true on OK. A new car joins the base and becomes its current
// car. Each asks the right of the car base first.
bool EditWorkshopCar(TSamochodWarsztatowy *car);
bool NewWorkshopCar();
