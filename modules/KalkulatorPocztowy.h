#pragma once
// The postal calculator: the fee of one consignment from the built-in postal
// tariff, with the amount in words, and the price list of the table the
// chosen kind of consignment is priced from.
#include "core/Money.h"
#include "ui/VqxForm.h"

class QCheckBox;
class QRadioButton;
class TNotebook;
class TvqxClickableLabel;
class TvqxHTMListbox;
class TvqxRxCalcEdit;
class TvqxTabSetFlat;
struct TPostalTariff;

class TeKalkulatorPocztowy : public TVqxForm {
    Q_OBJECT
public:
    explicit TeKalkulatorPocztowy(QWidget *parent = nullptr);

    // Computes the fee from the inputs and shows it with its words.
    void deChange();
    // Fills the price list with the table the current choice uses, then
    // refreshes the fee.
    void FillPriceList();
    // The table the current choice is priced from.
    const TPostalTariff &CurrentTariff() const;
    // The fee computed last.
    Money Fee() const { return m_fee; }

    TvqxRxCalcEdit *ceWaga, *cePobranie;
    QRadioButton *rbListZwykly, *rbListPolecony, *rbPaczka, *rbPobranie;
    QCheckBox *cbPriorytet, *cbZPO, *cbNaKonto;
    TvqxClickableLabel *lbOplata, *lbRazemSlownie;
    TvqxHTMListbox *lb;
    TvqxTabSetFlat *ts;
    TNotebook *nb;

protected:
    void showEvent(QShowEvent *event) override;

private:
    Money m_fee;
};

// Shows the calculator modally; true when it closed with OK.
bool ShowPostalCalculator();
// The shell's postal-calculator command and its new-document entry.
void RegisterKalkulatorPocztowy();
