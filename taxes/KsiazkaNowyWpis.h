#pragma once
// The book entry dialog: creates, edits or shows one entry of the income and
// expense book (its dates, document number, description, the amounts of the
// book columns and the counterparty), and prints it as an internal receipt.
#include "taxes/NowyWpisRejestru.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class TMiesiacKsiazka;
class TWpisKsiazki;

class TeNowyWpisKsiazka : public TeNowyWpisRejestru {
    Q_OBJECT
public:
    // month: the month the entry belongs to; entry: the one edited or shown
    // (nullptr for a new one).
    TeNowyWpisKsiazka(TMiesiacKsiazka *month, TWpisKsiazki *entry, QWidget *parent = nullptr);

    // Shows the entry without editing: party and middle panel disabled,
    // save and print hidden.
    void SetReadOnly() override;
    // The controls from the entry (when there is one), then the totals.
    void FormShow() override;
    // Revenue: columns 7 + 8; expenses: columns 12 + 13 + 14.
    void ceChange();
    // A new entry is appended to the month (only when the dialog has none);
    // the edited one is written over. The automatic flag stays.
    void bZapiszClick();
    // Prints the sales document of the typed number.
    void eNumerDokumentuButtonClick();
    // The internal receipt of the first amount in the order of the columns.
    void bDrukujJakoDWClick();

    TWpisKsiazki *Entry() const { return m_entry; }

    QLabel *lbNumer;
    TvqxDateEdit *eDataWpisu, *eDataZdarzenia;
    QLineEdit *eNumerDokumentu, *eUwagi;
    QToolButton *eNumerDokumentuButton;
    QPlainTextEdit *mTresc;
    TvqxCurrencyEdit *eSprzedazTowarow, *ePozostalePrzychody, *eZakupTowarow, *eKosztyUboczne,
        *eReprezentacjaReklama, *eWynagrodzenia, *ePozostaleWydatki, *eInne, *eRazemPrzychody, *eRazemWydatki;
    TvqxColorButton *bZapisz, *bDrukujJakoDW;

private:
    TMiesiacKsiazka *m_month;
    TWpisKsiazki *m_entry;
};

// A new entry of the month; false for no month. A closed month refuses it.
// True when saved.
bool NewBookEntry(TMiesiacKsiazka *month);
// Edits the entry of the month; a closed month is refused with "Nie wolno
// edytować wpisów zamkniętego miesiąca!". True when saved.
bool EditBookEntry(TMiesiacKsiazka *month, TWpisKsiazki *entry);
// The entry shown without editing, captioned "Szczegóły wpisu (bez edycji)".
void ShowBookEntryReadOnly(TWpisKsiazki *entry);
