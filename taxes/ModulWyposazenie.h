/*
 * Gives each control of the equipment register a handler under its own name that passes straight
 * on to the matching shared handler of the base class, which does the actual work on the list.
 */
#pragma once
// The equipment register, module 242 (see ModulSrodkiTrwale.h).
#include "taxes/ModulSrodkiTrwale.h"

class TeModulWyposazenie : public TeModulEwidencji {
    Q_OBJECT
public:
    explicit TeModulWyposazenie(QWidget *parent = nullptr);

    void rbUzytkowaneClick() { RefreshList(); }
    void bNoweWyposazenieClick() { NewClick(); }
    void bEdycjaWyposazeniaClick() { EditClick(); }
    void sgWyposazenieDblClick() { GridDblClick(); }
    void bUsunClick() { DeleteClick(); }
    void bDrukujWykazClick() { PrintListClick(); }

    QRadioButton *rbUzytkowane = nullptr;
    TVqxGrid *sgWyposazenie = nullptr;

protected:
    int StretchColumn() const override { return 4; }
};

void RegisterEquipmentModule();
