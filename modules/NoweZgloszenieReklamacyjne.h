#pragma once
// The complaint report dialog: the complaining party on the left, the
// number over the fields (a new report only), the goods, the reason, the
// demand and the dates. OK stores the report and numbers it before a new
// one is printed, so a printout that is cancelled or fails leaves the
// numbered report in the list (it can be printed again from the documents
// module) and the next report takes the next number. Editing prints nothing.
#include "documents/PartyDocumentDialog.h"

class QCheckBox;
class QLineEdit;
class TZgloszenieReklamacyjne;
class TvqxCurrencyEdit;
class TvqxDateEdit;
class TvqxLuCombo;

class TeNoweZgloszenieReklamacyjne : public TePartyDocumentDialog {
    Q_OBJECT
public:
    explicit TeNoweZgloszenieReklamacyjne(QWidget *parent = nullptr);

    // Editing an existing report: its fields shown, the number panel hidden.
    void SetReport(TZgloszenieReklamacyjne *report);
    // OK: stores (a new report added, written and numbered), then prints a
    // new report; closes with OK.
    void bDrukujKoperteClick();

    QLineEdit *eNaglowek, *eTerminInfo;
    TvqxLuCombo *eTowar, *eIlosc, *eDowodZakupu, *eMiejscePrzech, *eZadanie, *ePowodReklamacji;
    TvqxCurrencyEdit *eWartosc;
    TvqxDateEdit *eDataZakupu, *eDataSporzadzenia, *eDataPrzyjecia, *eTerminRozpatrzenia;
    QCheckBox *cbDepozyt, *cbDodajOpinie, *cbDodajPokwitowanie, *cbZalatwione;
    TvqxColorButton *bDrukujKoperte;
};

// A new report; true when the dialog closed with OK.
bool NewComplaint();
// The report edited; true when the dialog closed with OK.
bool EditComplaint(TZgloszenieReklamacyjne *report);

// The six dictionaries of the dialog (registered, sorted), made with the
// complaints list and freed with it.
const QStringList &ComplaintTextListNames();
void StartComplaintTextLists();
void FreeComplaintTextLists();

// New-document entry 56.
void RegisterNoweZgloszenieReklamacyjne();
