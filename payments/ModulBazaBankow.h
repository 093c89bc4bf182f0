#pragma once
// The bank database module (module 204 "Banki", data kind 20): searches the
// banks and branches by sort code, name and town, shows, copies, prints and
// exports them, loads a clearing-house branch file and rebuilds the small
// branch list that names the banks of accounts everywhere else.
//
// The grid keeps a bank per row: column 1 its sort code and settling unit,
// column 2 its badge, names and address, column 3 a link to the settling
// unit, which the module itself describes (never the desktop).
#include "ui/VqxForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class TBAnk;
class TVqxGrid;
class TvqxColorButton;

class TeModulBazaBankow : public TVqxForm {
    Q_OBJECT
public:
    explicit TeModulBazaBankow(QWidget *parent = nullptr);

    // The search into the work list and the grid filled from it.
    void bSzukajClick();
    void sgBankiClick();
    // A link of column 3: the bank of that sort code described.
    void sgBankiAnchorClick(const QString &address);
    void PokazInformacjeClick();
    void KopiujDaneClick();
    void bDrukujTransakcjeClick();
    void bZapiszTXTClick();
    void bZapiszWWWClick();
    // Asks for the clearing house's file, imports it and searches again.
    void WczytajPlikClick();
    // Imports the file and searches again (the menu command without its question).
    void ImportFile(const QString &fileName);
    void ZapiszOddzialyClick();

    // The bank of the selected row, or nullptr.
    TBAnk *SelectedBank() const;
    // The text put on the clipboard for a bank.
    static QString ClipboardText(const TBAnk &bank);

    TVqxGrid *sgBanki;
    QLineEdit *eNumerRozl, *eNazwa, *eMiasto;
    QRadioButton *rbWszystkie, *rbKomercyjne, *rbSpoldzielcze;
    QCheckBox *cbTylkoCentrale;
    TvqxColorButton *bSzukaj, *bDrukujTransakcje, *bZapiszTXT, *bZapiszWWW;
    QLabel *lbIle;
    QMenu *pmBanki;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_shown = false;
};

// Registers module 204.
void RegisterBankDatabaseModule();
