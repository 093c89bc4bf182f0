#pragma once
// The correcting note dialog: a note to a party correcting wording on an
// invoice (the wrong text and the correct one), with the corrected
// document's kind, number and dates. "Drukuj" prints the note and stores it
// (a new note once, however often it is printed; its number checked against
// the notes list first) and leaves the dialog open; "Zamknij" closes it,
// with OK when a note was stored.
#include "documents/PartyDocumentDialog.h"

class QCheckBox;
class QLineEdit;
class TCustomFaktura;
class TNotaKorygujaca;
class TvqxDateEdit;
class TvqxLuCombo;
class tVqxObject;

class TeNowaNotaKorygujaca : public TePartyDocumentDialog {
    Q_OBJECT
public:
    explicit TeNowaNotaKorygujaca(QWidget *parent = nullptr);

    // Editing an existing note: its fields shown, the number panel hidden.
    void SetNote(TNotaKorygujaca *note);
    // A note for the document: its contractor as the fixed party, its kind,
    // number and dates; returned unless it is a purchase invoice.
    void SetSource(const TCustomFaktura *source);
    void bDrukujNoteKorygujacaClick();

    TvqxLuCombo *mTrescDoSprostowania, *mTrescPrawidlowa, *cbRodzajDokumentu;
    QLineEdit *eNumerDokumentu;
    TvqxDateEdit *eDataWystawienia, *eDataSprzedazy, *deNotaKorygujacaData;
    QCheckBox *cbZwrotna, *cbZalatwione;
    TvqxColorButton *bDrukujNoteKorygujaca;
};

// The entry routines; each ensures the issuing firm and the current
// contractor and the right to add to the notes list first; true when the
// dialog closed with OK.
bool NowaNotaKorygujaca();
bool NowaNotaKorygujacaDo(tVqxObject *source);
inline bool NowaNotaKorygujacaDla(tVqxObject *source) { return NowaNotaKorygujacaDo(source); }
bool EdytujNoteKorygujaca(TNotaKorygujaca *note);

// Entry 28 of the new-document registry and the NowaNotaKorygujacaDla service.
void RegisterNowaNotaKorygujaca();
