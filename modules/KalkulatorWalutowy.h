#pragma once
// The currency calculator: an amount converted from one currency to another
// with the rate table of a chosen day, the reverse price at the current rates,
// the table used, and the result on the clipboard.
#include "core/Dates.h"
#include "core/ExchangeRates.h"
#include "ui/VqxForm.h"

#include <QString>

class QComboBox;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxDateEdit;
class TvqxRxCalcEdit;

class TeKalkulatorWalutowy : public TVqxForm {
    Q_OBJECT
public:
    explicit TeKalkulatorWalutowy(QWidget *parent = nullptr);

    // Converts the amount and writes the result, the texts and the table.
    void ceInChange();
    // lbInfo as plain text, CR LF and lbTabela onto the clipboard.
    void bSchowekClick();
    // The currency index of a chooser's current item (0 when none).
    static int CurrencyIndexOf(const QComboBox *chooser);
    // The chooser's currency code: its text up to the first ':'.
    static QString CurrencyCodeOf(const QComboBox *chooser);

    TvqxRxCalcEdit *ceIn, *ceOut;
    QComboBox *luWalutaIn, *luWalutaOut;
    TvqxDateEdit *eDataKursu;
    TvqxClickableLabel *lbInfo, *lbTabela;
    TvqxColorButton *bSchowek;

private:
    // The table a conversion on the day uses; kept while the day stays the
    // same, so that typing an amount reads no file. False when the day has
    // no table.
    bool RatesOfDay(TDateTime day, const TCurrencyRates *&rates, QString &tableName);

    TDateTime m_ratesDay = -1;
    bool m_ratesFound = false;
    TCurrencyRates m_rates;
    QString m_ratesName;
};

// Shows the calculator modally.
void ShowCurrencyCalculator();
// The shell's currency-calculator command and its new-document entry.
void RegisterKalkulatorWalutowy();
