#pragma once
// The warehouse note dialogs of the WZ/PZ list: a WZ note issues goods to a
// contractor, a PZ note receives them, an MM note moves them between two of
// the firm's warehouses. With stock handling on, OK changes the stock at once
// (through the goods records' stock-change operation, so every change is in
// the stock log); with it off, the dialogs refuse to open.
//
// Like the invoice dialog, once the note is in the list the remaining steps
// all run, each failure shown on its own, and the dialog closes with OK: a
// second OK would make a second note and move the stock twice.
#include "ui/VqxForm.h"

class QCheckBox;
class QPlainTextEdit;
class TCustomFaktura;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxHTMLComboBox;
class TvqxLuCombo;
class TvqxLuEdit;
class TvqxPanel;

// The WZ and PZ dialogs: party, goods lines (warehouse mode), dates and
// number panels, the kind of note, the texts before and after the lines and
// the number of the related invoice.
class TeNowyDokumentMagazynowy : public TVqxForm {
    Q_OBJECT
public:
    // wz: a WZ note (goods issued), else a PZ note (goods received).
    explicit TeNowyDokumentMagazynowy(bool wz, QWidget *parent = nullptr);

    void cbDodatkoweTekstyClick();
    void bPoprzedniTekstPrzedClick();
    void bPoprzedniTekstPoClick();
    // Adds the lines of a chosen invoice (a purchase invoice for PZ) and
    // takes its number.
    void bZnajdzFaktureClick();
    // The OK sequence; print: the note is printed before it is added.
    void bZakoncz(bool print);

    // The note made by the last OK (owned by the WZ/PZ list).
    TCustomFaktura *Document() const { return m_document; }
    bool IsWZ() const { return m_wz; }

    TvqxPanel *pLewy, *pTowary, *pDaty, *pNumer, *pDodatkoweTeksty, *pDoFaktury;
    TvqxHTMLComboBox *cbRodzaj;
    QCheckBox *cbDodatkoweTeksty;
    QPlainTextEdit *mDodatkowyTekstPrzed, *mDodatkowyTekstPo;
    TvqxClickableLabel *bPoprzedniTekstPrzed, *bPoprzedniTekstPo, *bZnajdzFakture;
    TvqxLuEdit *eDoFaktury;
    TvqxColorButton *bOK, *bDrukuj, *bAnuluj;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_wz;
    TCustomFaktura *m_document = nullptr;
};

class TeNoweWZ : public TeNowyDokumentMagazynowy {
    Q_OBJECT
public:
    explicit TeNoweWZ(QWidget *parent = nullptr) : TeNowyDokumentMagazynowy(true, parent) {}
};

class TeNowePZ : public TeNowyDokumentMagazynowy {
    Q_OBJECT
public:
    explicit TeNowePZ(QWidget *parent = nullptr) : TeNowyDokumentMagazynowy(false, parent) {}
};

// The MM dialog: number, dates and goods panels and the source and target
// warehouses. The note keeps the warehouses' names in s[7] and their numbers
// (1..5) in i[5] (source) and i[6] (target), so the move can be undone.
class TeNoweMM : public TVqxForm {
    Q_OBJECT
public:
    explicit TeNoweMM(QWidget *parent = nullptr);

    // Colours the combos (yellow when a side has no warehouse or both are
    // the same) and offers the source warehouse's goods.
    void cbMMchange();
    void bZakoncz(bool print);
    TCustomFaktura *Document() const { return m_document; }

    TvqxPanel *pTowary, *pDaty, *pNumer;
    TvqxLuCombo *cbMMskad, *cbMMdokad;
    TvqxColorButton *bOK, *bDrukuj, *bAnuluj;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TCustomFaktura *m_document = nullptr;
};

// The entry routines: with stock handling off they raise their messages and
// open nothing; otherwise the dialog runs modally; true when a note was made.
bool ShowNoweWZ();
bool ShowNowePZ();
bool ShowNoweMM();
inline bool NoweWZ() { return ShowNoweWZ(); }
inline bool NowePZ() { return ShowNowePZ(); }
inline bool NoweMM() { return ShowNoweMM(); }

// The texts before (before) or after the lines of the notes of the WZ/PZ
// list, in list order, each once, at most 51, sorted.
QStringList EarlierWarehouseTexts(bool before);

// Entries 38 (PZ), 39 (WZ) and 40 (MM) and the three service slots.
void RegisterNoweDokumentyMagazynowe();
