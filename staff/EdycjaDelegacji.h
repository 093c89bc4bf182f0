#pragma once
// The trip editor: the trip order's fields and both parties on the first
// page and, for a settled trip, the settlement page: up to three travel
// legs (places, departure and arrival as a date and an hhmm time, means,
// cost, kilometres by private car), the per-diem rate and the lump sums,
// the lodging by bills, the other expenses and the approved amount. Every
// change works the settlement out again through ComputeTripSettlement: the
// span and its length, per diems and nights, the mileage costs, the travel,
// the total and what is paid out or returned.
//
// The private-car and engine boxes are not stored with the trip and start
// clear; a leg whose private-car box is ticked is priced by its kilometres,
// another keeps the cost typed. The span fields are worked out from the used
// legs; a span typed there counts until a leg changes again.
#include "staff/Delegacja.h"
#include "ui/VqxForm.h"

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class TDelegacjaPola;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxCurrencyEdit;
class TvqxDateEdit;
class TvqxLuCombo;
class TvqxNumberEdit;
class TvqxUserData;

class TeEdycjaDelegacji : public TVqxForm {
    Q_OBJECT
public:
    explicit TeEdycjaDelegacji(TDelegacja *trip, QWidget *parent = nullptr);

    // Fills the form from the trip (the settlement page only for a settled
    // trip), then works the settlement out.
    void FormShow();
    // Stores the form into the trip and closes with OK.
    void bkOKClick();
    // Works the settlement out again: sender a leg's control (the span from
    // the legs), a span field (the span as typed) or nullptr (the span from
    // the legs).
    void eKoszt1Change(QObject *sender);
    // The totals and the mileage: the same computation, the span as it is.
    void ceClick();
    void cbCcmClick();
    // The person := the contractor chosen (its party record only).
    void bWstawKontrahentaClick();
    // The firm := the current user's party, when the user agrees.
    void vqxClickableLabel9Click();

    // What the computation reads, as the controls hold it now.
    TTripSettlementInput SettlementInput() const;
    // The result of the last computation.
    const TTripSettlement &Settlement() const { return m_settlement; }

    QTabWidget *pcDelegacja;
    QWidget *tsDelegacja, *tsRozliczenie;
    QLineEdit *eNumer;
    TDelegacjaPola *Pola;
    TvqxUserData *gridPracodawca, *gridPracownik;
    TvqxColorButton *bWstawKontrahenta, *bkOK, *bAnuluj;
    TvqxClickableLabel *vqxClickableLabel9;

    // The legs, by index 0..2 (components ending in 1, 2, 3).
    struct TLegControls {
        QCheckBox *cbWyjazd, *cbSamochodPrywatny, *cb900ccm;
        TvqxLuCombo *eWyjazd, *ePrzyjazd, *eSrodek;
        TvqxDateEdit *eWyjazdData, *ePrzyjazdData;
        TvqxNumberEdit *eWyjazdGodzina, *ePrzyjazdGodzina, *ePrzejazdKm;
        TvqxCurrencyEdit *eKoszt, *ePRzejazd;
        QLabel *lbCzas;
    };
    std::array<TLegControls, 3> Legs;

    TvqxDateEdit *eOdData, *eDoData, *eDataRozliczenia, *eDataWyplaty;
    TvqxNumberEdit *eOdGodz, *eDoGodz, *ceIleDni, *ceIleGodz, *ceDietyIle, *ceNoclegiIle;
    TvqxCurrencyEdit *eStawkaDiety, *ePrzejazdy, *eDiety, *eNoclegi, *eDojazdyRyczalt, *eNoclegiRyczalt,
        *eInneWydatki, *eRazem, *eZatwierdzono, *eDoWyplaty, *eDoZwrotu;
    QCheckBox *cbDiety, *cbRyczaltNaNoclegi, *cbRyczaltNaDojazdy;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *BuildFirstPage();
    QWidget *BuildSettlementPage();
    void Recompute();
    void ShowSettlement();
    bool IsSpanField(QObject *sender) const;

    TDelegacja *m_trip;
    TTripSettlement m_settlement;
    bool m_spanTyped = false;
    bool m_computing = true; // quiet until the form is filled
    bool m_shown = false;
};

// The editor on the trip, modal; true on OK. Installed as the trips' editor
// slot with the new-trip dialog of entry 2.
bool ShowTripEditor(TDelegacja &trip);
void RegisterTripDialogs();
