#pragma once
// The depreciation schedule form: the inputs of a schedule (start date,
// initial value, amount depreciated before, annual rate, coefficient and
// method), the computed monthly rows, and the booked mark of each row,
// toggled by a double click in its "Zaksięgowano" column. It works on its
// own copy of the record; OK writes the copy back. Without an OK button it
// is the depreciation calculator.
#include "taxes/SrodkiTrwale.h"
#include "ui/VqxForm.h"

class QComboBox;
class QLabel;
class TVqxGrid;
class TvqxColorButton;
class TvqxCurrencyEdit;
class TvqxDateEdit;
class TvqxNumberEdit;

class TeHarmonogramAmortyzacji : public TVqxForm {
    Q_OBJECT
public:
    explicit TeHarmonogramAmortyzacji(const THarmonogramAmortyzacji &schedule, QWidget *parent = nullptr);

    // The form's record (written back by the caller on OK).
    const THarmonogramAmortyzacji &Schedule() const { return m_schedule; }

    void FormShow();
    void cbFormulaChange();
    // The inputs into the record, the computation, the grid.
    void bPokazClick();
    void FillGrid();
    // A double click in column 3 of a body row toggles the row's booked mark.
    void sgRatyDblClickCell(int col, int row);
    void bOKClick();
    void bWyczyscClick();
    void bDrukujClick();

    TvqxDateEdit *ewEwidencjiOd;
    TvqxCurrencyEdit *eWartoscPoczatkowa, *eWczesniejUmorzono, *eStawka, *eWspolczynnik;
    TvqxNumberEdit *eIleMcy;
    QComboBox *cbFormula;
    QLabel *lbInfoMaxHarm;
    TVqxGrid *sgRaty;
    TvqxColorButton *bPokaz, *bOK, *bAnuluj, *bDrukuj, *bWyczysc;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    THarmonogramAmortyzacji m_schedule;
    bool m_shown = false;
};

// The form on a copy of the record; on OK the copy is written back. True on OK.
bool EditAmortizationSchedule(THarmonogramAmortyzacji &schedule);
// The form on an empty record, without OK: the depreciation calculator.
bool ShowAmortizationCalculator();
