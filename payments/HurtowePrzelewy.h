#pragma once
// Batch transfer printing: a grid of parties, one transfer form printed per
// row, each also a new transfer in the transfers list. Three dialogs share
// one design: standard transfers, tax transfers to each party's tax office
// and ZUS transfers.
#include "data/VqxList.h"
#include "ui/VqxForm.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QLineEdit;
class TCustomPrzelew;
class TVqxGrid;
class TvqxColorButton;
class tVqxItem;
struct TDane;

class TeDrukowaniePrzelewow : public TVqxForm {
    Q_OBJECT
public:
    explicit TeDrukowaniePrzelewow(QWidget *parent = nullptr);

    // The parties of the rows (party items); the grid is filled again.
    void SetSource(const TStringsWithObjects &parties);
    void FillGrid();

    // A cell that must be filled in and is not (drawn yellow, asked about).
    virtual bool IsCellValid(int row, int col) const;
    // The hint of the current cell, as lbBiezacy shows it.
    virtual QString CellHint(int row, int col) const;
    void sgClick();
    void vqxColorButton2Click();
    void Zachowajlistadreswdopliku1Click();
    void Odczytajlistzpliku1Click();
    void bWydrukujClick();

    TVqxGrid *sg;
    QLabel *lbBiezacy;
    QCheckBox *cbSzybkieBezPodgladu;
    TvqxColorButton *vqxColorButton2, *bWydrukuj;
    QRadioButton *rbPelny, *rbSkrocony;

protected:
    // The grid's columns and whether a spare empty row follows the parties.
    virtual QStringList Titles() const = 0;
    virtual bool SpareRow() const { return true; }
    virtual QList<int> EditableColumns() const = 0;
    virtual void FillRow(int row, tVqxItem *party) = 0;
    // Raises before anything when the dialog's choices are incomplete.
    virtual void CheckChoices() {}
    // The columns of a row's amounts, whose sum the transfer is for.
    virtual QList<int> AmountColumns() const = 0;
    // Raises naming the row, the field and the text for an amount the rule
    // refuses or below zero, or a row whose amounts come to no more than 0.
    void CheckAmounts(int last);
    // Makes the row's transfer in the transfers list.
    virtual TCustomPrzelew *MakeTransfer(int row, const TDane &firm) = 0;
    // Whether the run goes on after a row that did not print.
    virtual bool GoesOnAfterError() const { return false; }
    // The rows the run prints.
    int LastPrintedRow() const;
    TDane RowParty(int row, int columns) const;
    bool IsAmountCell(int row, int col) const;
    // Builds the bottom strip; the dialog's own choices go into the returned widget.
    QWidget *ChoicePanel() const { return m_choices; }
    void Build();
    void FitChoicePanel(int height);

private:
    QWidget *m_choicePanel = nullptr;
    TStringsWithObjects m_parties;
    QWidget *m_choices = nullptr;
};

class TeDrukowaniePrzelewowStandardowych : public TeDrukowaniePrzelewow {
    Q_OBJECT
public:
    explicit TeDrukowaniePrzelewowStandardowych(QWidget *parent = nullptr);
    bool IsCellValid(int row, int col) const override;
    QRadioButton *rbNormalne, *rbZwrotne;

protected:
    QStringList Titles() const override;
    QList<int> EditableColumns() const override { return {6, 7}; }
    QList<int> AmountColumns() const override { return {6}; }
    void FillRow(int row, tVqxItem *party) override;
    TCustomPrzelew *MakeTransfer(int row, const TDane &firm) override;
};

class TeDrukowaniePrzelewowPodatkowych : public TeDrukowaniePrzelewow {
    Q_OBJECT
public:
    explicit TeDrukowaniePrzelewowPodatkowych(QWidget *parent = nullptr);
    bool IsCellValid(int row, int col) const override;
    QString CellHint(int row, int col) const override;
    void cbFormularzChange();
    // The rows' offices looked up again for the chosen tax kind.
    void cbKontoChange();
    // The tax kind ("-222-1", "-222-2", "-222-3") of cbKonto.
    QString TaxKind() const;
    QComboBox *cbFormularz, *cbOkres, *cbKonto;

protected:
    QStringList Titles() const override;
    bool SpareRow() const override { return false; }
    QList<int> EditableColumns() const override { return {7}; }
    QList<int> AmountColumns() const override { return {7}; }
    void FillRow(int row, tVqxItem *party) override;
    void FillOffice(int row);
    void CheckChoices() override;
    TCustomPrzelew *MakeTransfer(int row, const TDane &firm) override;
};

class TeDrukowaniePrzelewowZUS : public TeDrukowaniePrzelewow {
    Q_OBJECT
public:
    explicit TeDrukowaniePrzelewowZUS(QWidget *parent = nullptr);
    bool IsCellValid(int row, int col) const override;
    QString CellHint(int row, int col) const override;
    // "032007": the month of ceMM in two digits, then the year of ceRR.
    QString Period() const;
    QLineEdit *eNrDekl;
    QSpinBox *ceRR, *ceMM;
    QComboBox *luTypWplaty;

protected:
    QStringList Titles() const override;
    QList<int> EditableColumns() const override { return {9, 10, 11}; }
    QList<int> AmountColumns() const override { return {9, 10, 11}; }
    void FillRow(int row, tVqxItem *party) override;
    TCustomPrzelew *MakeTransfer(int row, const TDane &firm) override;
    bool GoesOnAfterError() const override { return true; }
};

// The tax periods offered on the clock's today: the months one to six back,
// this month and the two after ("07M05"), then this year's quarters ("07K01").
QStringList TaxPeriods();

// Registers the three dialogs as new-document entries 35, 36 and 37.
void RegisterHurtowePrzelewy();
