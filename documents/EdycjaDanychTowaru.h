#pragma once
// The goods record editor: one record of a warehouse made or edited with the
// checks the stocktaking and the documents rely on (a name, a unit, a code
// that no other record of its list bears, the prices its kind needs).
#include "ui/VqxForm.h"
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class tVqxList;
class TTowaryItem;
class TvqxColorButton;
class TvqxNumberEdit;
class TVqxImage;

class TeEdycjaDanychTowaru : public TVqxForm {
    Q_OBJECT
public:
    // The record edited (nullptr: a new one, made by OK); list: where the
    // record's code must be unique (nullptr: the record's own list, else
    // warehouse 1).
    TeEdycjaDanychTowaru(TTowaryItem *towar, tVqxList *list, QWidget *parent = nullptr);

    // The edited record; after OK on a new record, the record made.
    TTowaryItem *Towar() const { return m_towar; }
    // Takes the controls from a record (editing, or copying another one).
    void LoadTowar(const TTowaryItem &towar);

    // Checks the entries and stores them; raises the first failed check.
    void bOKClick();

    QComboBox *eTowarNazwa, *eTowarOpis, *eTowarPKWiU, *eTowarJm, *eTowarEan, *cbGrupa, *cbProducent, *eOpakowanie;
    QPlainTextEdit *mUwagi;
    QLineEdit *ePlikFoto;
    TvqxNumberEdit *eCena, *eCena2, *eCena3, *eCenaEUR, *eCenaZakupu, *eCenaEwidencyjna, *ceIlosc,
        *eStanMinimalny, *eIleSztuk, *eIleCzesci;
    QRadioButton *rbTowar, *rbUsluga, *rbTylkoKupowany, *rbTylkoSprzedawany;
    // The VAT rate: a percentage typed or chosen, or a rate by its name.
    QComboBox *ceVAT;
    QComboBox *cbRodzajRyczalt, *cbRodzajKsiazka;
    QLabel *lbPKWiU, *ceWZcenaZakupu, *ceWZcenaEw, *ceWZcenas;
    TVqxImage *iFoto;
    TvqxColorButton *bOK, *bAnuluj;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void eTowarNazwaExit();
    void eTowarJmChange();
    void eCenaChange();
    void CopyFromAnother();
    void ePlikFotoChange();

    TTowaryItem *m_towar;
    tVqxList *m_list;
    bool m_shown = false;
};

// A new record by the editor, added to the list (nullptr: warehouse 1) when
// add is set; nullptr on Cancel.
TTowaryItem *NewTowar(bool add, tVqxList *list);
// Edits the record; true on OK, which marks it changed; Cancel changes nothing.
bool EditTowar(TTowaryItem *towar);

// The texts of a goods record offered from what was typed before, in the goods
// editor and in the document line editor alike: each with its dictionary list.
enum class TGoodsText { Nazwa, Opis, Pkwiu, Jm, Ean, Grupa, Producent, Opakowanie };
// A lookup combo box of that object name over the field's list
// ("Towary-Nazwy.dat", "Towary-Opisy.dat", "Towary-PKWiU.dat", "Towary-JM.dat",
// "Towary-EANy.dat", "Towary-Grupy.dat", "Towary-Producenci.dat",
// "Towary-Opakowania.dat"); its text starts empty.
class TvqxLuCombo;
TvqxLuCombo *NewGoodsTextCombo(QWidget *parent, TGoodsText field, const char *objectName);

// The names of the lump-sum categories (i[1]) and of the book columns (i[2]),
// "-" for 0.
const QStringList &LumpSumCategoryNames();
const QStringList &BookColumnNames();
