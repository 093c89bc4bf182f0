#pragma once
// The workshop's car base (data kind 48), opened from the workshop module as
// a window of its own: the cars filtered by number (registration, body or
// engine), make, model and owner; commands for the cars, their repair
// history, a new order for a car, the list printout, copying the cars of the
// open orders into the base and sorting it. Every change asks the car base's
// right first.
#include "app/ModulListy.h"
#include "documents/DocumentListParts.h"

#include <memory>

class QLineEdit;
class TSamochodWarsztatowy;
class TvqxLuCombo;

class TeModulWarsztatSamochody : public TeModulListy {
    Q_OBJECT
public:
    explicit TeModulWarsztatSamochody(QWidget *parent = nullptr);
    ~TeModulWarsztatSamochody() override;

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;
    // The car of the current row, else "Nie zaznaczono żadnego samochodu!".
    TSamochodWarsztatowy *SelectedCar();

    void sgClick();
    void bNowyClick();
    void bEdytujClick();
    void bUsunClick();
    void bHistoriaClick();
    void bNoweZlecenieClick();
    void bDrukujWykazClick();
    void SkopiujdaneosamochodachzmoduuWarsztat1Click();
    void wgnumerurejestracyjnego1Click();

    TvqxLuCombo *eNumer, *eMarka, *eModel;
    QLineEdit *eWlasciciel;
    TvqxPanel *pPrzyciski;

protected:
    tVqxList *List() const override;
    void CollectItems(TStringsWithObjects &strings) override;
    QString SelectionError() const override;
    int StretchColumn() const override { return 5; }

private:
    std::unique_ptr<tVqxList> m_shown; // the cars passing the filters (referred to)
};
