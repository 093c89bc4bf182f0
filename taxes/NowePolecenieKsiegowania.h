#pragma once
// The booking order: a few booking lines typed into a grid (ordinal number,
// document, description, debit and credit accounts, amount and an amount in
// a currency), their total under them, and the order printed with the
// issuing firm's data. Nothing is stored.
#include "ui/VqxForm.h"

class QCheckBox;
class QLineEdit;
class TVqxEditGrid;
class TvqxColorButton;
class TvqxDateEdit;

class TeNowePolecenieKsiegowania : public TVqxForm {
    Q_OBJECT
public:
    // Grid: row 0 the titles, rows 1..LineCount the lines, the last row the
    // totals; columns 5 and 6 are amounts, only column 5 is summed.
    static constexpr int LineCount = 12;
    enum { ColLp = 0, ColAmount = 5, ColCurrencyAmount = 6 };

    explicit TeNowePolecenieKsiegowania(QWidget *parent = nullptr);

    int LastRow() const;
    // Sums column 5 into the last row ("RAZEM") and numbers the lines that
    // hold any text; the count of numbered lines is kept and shown.
    void sgClick();
    // An amount cell: a text that is not empty must be an amount other than
    // 0, written back as the standard amount text; a text the typed-number
    // rule refuses raises an error naming the row, the column and the text.
    bool sgCellValidate(int row, int col, QString &text);
    // Recounts, checks the dates, the lines and the number, and prints;
    // closes with OK once printed.
    void vqxColorButton2Click();
    int Count() const { return m_count; }

    TvqxDateEdit *eDataWystawienia, *eZaksiegowacPodData;
    QLineEdit *eNumer, *eUwagi;
    QCheckBox *cbDwaEgzemplarze;
    TVqxEditGrid *sg;
    TvqxColorButton *vqxColorButton2, *bAnuluj;

protected:
    void showEvent(QShowEvent *event) override;

private:
    int m_count = 0;
    bool m_shown = false;
};

void RegisterNowePolecenieKsiegowania();
