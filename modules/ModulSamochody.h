#pragma once
// The forms of the mileage log: the cars module (215, kind 35, hosted in the
// main window), the trips and the costs of one car and month (modal lists
// under a period bar) and the yearly mileage log of one car, where months
// are settled and closed. Every form works on CurrentCar; every change asks
// the matching right of the cars list.
#include "core/Dates.h"
#include "app/ModulListy.h"
#include "documents/DocumentListParts.h"

class QComboBox;
class QLabel;
class TSamochod;
class TGenKilometrowka;

class TeModulSamochody : public TeModulListy {
    Q_OBJECT
public:
    explicit TeModulSamochody(QWidget *parent = nullptr);

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;
    // The car of the row becomes CurrentCar; edit and delete follow it.
    void sgClick();
    void sgDblClick();
    void bNowaClick();
    void bEdycjaClick();
    void bUsunClick();
    void bDrukujWykazClick();
    void Opcjedrukowania1Click();
    void bPrzejazdyClick();
    void bKosztyClick();
    void bKilometrowkaClick();

    TvqxPanel *pPrzyciski = nullptr;
    TvqxClickableLabel *bNowa = nullptr, *bEdycja = nullptr, *bUsun = nullptr, *bDrukujWykaz = nullptr;

protected:
    tVqxList *List() const override;
    void CollectItems(TStringsWithObjects &strings) override;
    QString SelectionError() const override;
    void AfterFill() override { sgClick(); }
    int StretchColumn() const override { return 3; }
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The trips (kind 1) or the costs (kind 0) of CurrentCar in the month of the
// period bar.
class TeModulWpisySamochodu : public TeModulListy {
    Q_OBJECT
public:
    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;
    // The entry of the current row, else the selection error.
    TGenKilometrowka *SelectedEntry();
    // The shown month's record and list; nullptr outside the log's years,
    // without a month or a car.
    tVqxList *MonthList() const;
    // Refuses a closed month (and a period of no single month).
    void MonthGuard() const;

    void cbSamochodChange();
    void bNowyClick();
    void bZmienClick();
    void bUsunClick();
    void bWykreslClick();
    void bDuplikatorClick();
    void bWgoreClick();
    void bWdolClick();
    void bDrukujClick();

    QComboBox *cbSamochod = nullptr;
    TvqxPanel *pPrzyciski = nullptr;

protected:
    explicit TeModulWpisySamochodu(int kind, QWidget *parent);
    tVqxList *List() const override { return MonthList(); }
    void CollectItems(TStringsWithObjects &strings) override;
    QString SelectionError() const override;
    void showEvent(QShowEvent *event) override;
    int StretchColumn() const override { return m_kind == 1 ? 1 : 2; }

    const int m_kind;
};

class TeModulPrzejazdySamochodu : public TeModulWpisySamochodu {
    Q_OBJECT
public:
    explicit TeModulPrzejazdySamochodu(QWidget *parent = nullptr);
};

class TeModulKosztySamochodu : public TeModulWpisySamochodu {
    Q_OBJECT
public:
    explicit TeModulKosztySamochodu(QWidget *parent = nullptr);
    // The month guard only.
    void bPrzeliczWpisyClick() { MonthGuard(); }
};

class TeModulKilometrowka : public TVqxForm {
    Q_OBJECT
public:
    explicit TeModulKilometrowka(QWidget *parent = nullptr);

    // The year shown: the year combo's, 2006 outside the log's years.
    int ShownYear() const;
    void cbChange();
    void Fill();
    void bPrzeliczWpisyClick();
    void bZamknijMiesiacClick();
    void bDrukujWykazClick();

    QComboBox *cbSamochod, *cbRok;
    QLabel *lbTerazMamy;
    TVqxGrid *sgMiesiace;
    TvqxClickableLabel *bPrzeliczWpisy, *bZamknijMiesiac, *bDrukujWykaz;

protected:
    void showEvent(QShowEvent *event) override;
};

// The copies of an entry on the days the user chooses in the input box,
// then the message of how many were made; the number of copies.
int DuplicateEntries(TGenKilometrowka &entry);
// The copies themselves: from the day after the entry's date (or after the
// first day of last month, when that is later) to until, on every working
// day, on the base day's weekday or on its day of the month as chosen, into
// the lists of CurrentCar. Days of closed months and of years the log keeps
// no slots for are skipped uncounted. A date later than today + 360 is
// refused.
int DuplicateEntryTo(TGenKilometrowka &entry, TDateTime until, bool workingDays, bool weekly, bool monthly);

bool ShowTripsList();
bool ShowCostsList();
// The mileage log for kind 35, in the host panel when there is one.
void ShowMileageLog();

// The dialogs and module 215.
void RegisterCarModule();
