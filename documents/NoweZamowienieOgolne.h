#pragma once
// The general order dialog: a free-text order to a party with its date,
// remarks and a done flag; goods of the goods base can be inserted into the
// text as "[code] name" lines. "Zapisz" stores the order and closes the
// dialog with OK; "Drukuj" prints the order as a letter, stores it and
// leaves the dialog open (stored once however often it is printed);
// "Zamknij" closes, with OK when an order was stored.
#include "documents/PartyDocumentDialog.h"

class QCheckBox;
class QPlainTextEdit;
class TZamowienieOgolne;
class TvqxClickableLabel;
class TvqxDateEdit;
class TvqxLuCombo;

class TeNoweZamowienieOgolne : public TePartyDocumentDialog {
    Q_OBJECT
public:
    explicit TeNoweZamowienieOgolne(QWidget *parent = nullptr);

    // Editing an existing order: its fields shown, the number panel hidden.
    void SetOrder(TZamowienieOgolne *order);
    void bWstawTowaryClick();
    // The store sequence of both buttons; print: the letter first.
    void bDrukujClick(bool print);

    TvqxDateEdit *eData;
    QPlainTextEdit *mTresc;
    TvqxLuCombo *eUwagi;
    QCheckBox *cbZrealizowano;
    TvqxClickableLabel *bWstawTowary;
    TvqxColorButton *bDrukuj, *bZapisz;
};

// Runs the dialog on the order (nullptr: a new one, after the right to add
// to the general orders list); true when it closed with OK.
bool EdytujZamowienieOgolne(TZamowienieOgolne *order);

// Entry 52 of the new-document registry.
void RegisterNoweZamowienieOgolne();
