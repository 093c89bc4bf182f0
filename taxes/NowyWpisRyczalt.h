#pragma once
// The lump-sum entry dialog: creates or edits one revenue entry of the
// lump-sum register (its dates, document number, content, remarks, the
// document's gross value, the revenue of each of the six categories and the
// contractor). A category's revenue is stored only while its box is ticked.
#include "taxes/NowyWpisRejestru.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class TMiesiacRyczalt;
class TWpisRyczalt;

class TeNowyWpisRyczalt : public TeNowyWpisRejestru {
    Q_OBJECT
public:
    // month: the month a new entry goes to; entry: the one edited (nullptr
    // for a new one).
    TeNowyWpisRyczalt(TMiesiacRyczalt *month, TWpisRyczalt *entry, QWidget *parent = nullptr);

    // The controls from the entry (when there is one).
    void FormShow() override;
    // A new entry is appended to the month only when the dialog has none;
    // then every control is written into the entry. Nothing is validated and
    // the import mark stays as it is.
    void bZapiszClick();

    TWpisRyczalt *Entry() const { return m_entry; }

    TvqxDateEdit *eDataWpisu, *eDataSprzedazy;
    QLineEdit *eNumerDokumentu, *eUwagi;
    QPlainTextEdit *mTresc;
    TvqxCurrencyEdit *eWartoscBrutto;
    QCheckBox *cbSprzedaz3, *cbProdukcja55, *cbUslugi85, *cbRyczalt17, *cbRyczalt20, *cbRyczalt10;
    TvqxCurrencyEdit *eSprzedaz30, *eProdukcja55, *eUslugi85, *eRyczalt17, *eRyczalt20, *eRyczalt10;
    TvqxColorButton *bZapisz;

private:
    // Category k (1..6): its box and its amount.
    QCheckBox *Box(int k) const;
    TvqxCurrencyEdit *Amount(int k) const;

    TMiesiacRyczalt *m_month;
    TWpisRyczalt *m_entry;
};

// Edits the entry of the month; a closed month is refused with "Nie wolno
// edytować wpisów zamkniętego miesiąca!". True when saved.
bool EditRyczaltEntry(TMiesiacRyczalt *month, TWpisRyczalt *entry);
// A new entry of the month typed in the dialog, which keeps its size and
// place between runs; false for no month. True when saved.
bool NewRyczaltEntry(TMiesiacRyczalt *month);
