#pragma once
// The dialog of one fiscal-register daily report: its date, number and
// remarks, and the net, VAT and gross sales per VAT rate typed into a grid
// with the column totals under it. Nothing computes one amount from the
// others; a text that is no amount counts as 0.
#include "core/Money.h"
#include "ui/VqxForm.h"

class QLineEdit;
class TRaportFiskalny;
class TVqxEditGrid;
class TvqxColorButton;
class TvqxDateEdit;

class TeNowyRaportFiskalny : public TVqxForm {
    Q_OBJECT
public:
    // Grid rows: 1..6 the rates, 7 the totals; columns 1..3 net, VAT, gross.
    static constexpr int TotalsRow = 7;
    enum { ColNetto = 1, ColVat = 2, ColBrutto = 3 };

    explicit TeNowyRaportFiskalny(TRaportFiskalny *report, QWidget *parent = nullptr);

    // Fills the edits and the grid from the report, then the totals.
    void FormShow();
    // Row 7 of each column: the sum of rows 1 to 6.
    void ComputeTotals();
    // The report takes the entries over; the dialog closes with OK.
    void bOKClick();
    // The amount read from a cell (0 for a text that is no amount).
    Money CellAmount(int row, int col) const;
    // The amount of a text for the cell; a text the typed-number rule
    // refuses raises a conversion error naming the column, the rate and the
    // text ("„1e3” w polu „Netto 22%” nie jest liczbą!").
    Money CheckedCellAmount(int row, int col, const QString &text) const;

    TvqxDateEdit *eData;
    QLineEdit *eNumer, *eUwagi;
    TVqxEditGrid *sg;
    TvqxColorButton *bOK, *bAnuluj;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TRaportFiskalny *m_report;
    bool m_shown = false;
};

// The dialog on the report; true when it closed with OK (the report then
// holds the entries).
bool EditRaportFiskalny(TRaportFiskalny *report);
