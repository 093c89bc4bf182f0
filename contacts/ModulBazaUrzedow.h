#pragma once
// The tax-office module (module 207): the offices in a grid, the selected
// one's data in editors on the right with its accounts per tax, and the
// commands that add, apply, delete, sort, bind NIPs and import offices from a
// prepared text file.
//
// An import keeps its pending lines in the form: each line becomes a new
// office shown for checking; applying or deleting it brings the next line,
// closing the form drops the rest.
#include "ui/VqxForm.h"

#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class TVqxGrid;
class TvqxColorButton;
class TUrzadSkarbowy;

class TeModulBazaUrzedowSkarbowych : public TVqxForm {
    Q_OBJECT
public:
    explicit TeModulBazaUrzedowSkarbowych(QWidget *parent = nullptr);

    void Refill(TUrzadSkarbowy *select);
    void sgClick();
    TUrzadSkarbowy *SelectedOffice() const;
    void cbIBANClick();
    void eKontoChange();
    void eIDChange();
    void bNowyClick();
    void bZastosujClick();
    void bUsunClick();
    // tag: 1 name, 2 town, 3 postal code, other the base account.
    void GoSortujUrzedyClick(int tag);
    void vqxColorButton3Click();
    void vqxColorButton1Click();
    void Zmiennumeryna20031Click();
    void Dopiszzplikutxt1Click();
    // Imports the lines of a prepared text (tab-separated, field 2 the name,
    // address and town, field 4 the account): the first is shown at once.
    void ImportText(const QString &text);
    void Dodajdolistykontrahentw1Click();
    int PendingImportLines() const { return int(m_pending.size()); }

    TVqxGrid *sg;
    QLineEdit *eNazwa, *eAdres, *eKod, *eMiasto, *eKonto, *eBank, *eNIP1, *eNIP2, *eWoj, *eID;
    QPlainTextEdit *mWlasciwoscPIT, *mWlasciwoscVAT, *mMiastaGminy;
    QCheckBox *cbUrzadCelny;
    QLabel *lbKonta;
    TvqxColorButton *bNowy, *bZastosuj, *bUsun, *vqxColorButton1, *vqxColorButton3;
    QMenu *pm;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void NextImportLine();
    void EndImportStep();

    QStringList m_pending;
    bool m_importing = false;
    bool m_shown = false;
};

void RegisterTaxOfficeModule();
