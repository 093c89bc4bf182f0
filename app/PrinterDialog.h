#pragma once
// The printer choice dialog: where to print, how many copies, which
// orientation, at once or first in the preview, or "nie drukuj" (render and
// count as printed). The same window with the printer part hidden offers a
// saved HTML file for printing or viewing (OfferHtmlFile).
//
// "Plik PDF" is always in the list of printers, so printing is possible on
// every machine. The print button closes with 1, the preview button with 4.
#include "ui/VqxForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TeVqxPrinterDialog : public TVqxForm {
    Q_OBJECT
public:
    explicit TeVqxPrinterDialog(QWidget *parent = nullptr);

    void cbDrukarkaChange();
    void bOpcjeDrukarkiClick();
    void ceKopieChange();
    void rbPoziomoClick();
    void rbPionowoClick();
    void cbNieDrukujClick();

    QLabel *lbNazwaWydruku;
    QComboBox *cbDrukarka;
    QLabel *lbDrukarka;
    QWidget *pOpcje;
    QSpinBox *ceKopie;
    QLabel *lbCanPrintInColor;
    QRadioButton *rbPionowo;
    QRadioButton *rbPoziomo;
    QCheckBox *cbNieDrukuj;
    QPushButton *bOpcjeDrukarki;
    QPushButton *bWydrukuj;
    QPushButton *bPodglad;
    QPushButton *bAnuluj;

protected:
    void showEvent(QShowEvent *event) override;
};

// Shows the dialog for a printout: true when the user chose to print,
// preview or "nie drukuj"; sets the engine's PreviewMode, NotPrinted and copies.
bool ShowPrinterDialog(const QString &title);
// Offers the saved HTML file: prints it on the current printer, opens it
// ("Pokaż"), or raises that it was only saved.
void OfferHtmlFile(const QString &fileName);
// The printer set-up of the File menu.
void ShowPrinterSetup();

// The page range asked before printing from the preview.
class TePrintRange : public TVqxForm {
    Q_OBJECT
public:
    TePrintRange(int pageCount, QWidget *parent = nullptr);

    QRadioButton *rbWszystkie;
    QRadioButton *rbStrony;
    QSpinBox *seOd;
    QSpinBox *seDo;
    QPushButton *bOK;
    QPushButton *bAnuluj;
};

// The chosen pages (from 1), all by default; false on cancel.
bool AskPrintRange(int pageCount, int &first, int &last);
