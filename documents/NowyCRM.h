#pragma once
// The CRM entry editor: the client in the party panel, subject, sales
// representative, group, content, remarks, date, amount, the state and kind
// boxes and the invoice number the contact concerns. OK writes the fields
// into the entry (a zero date keeps the form open); the new-document entry
// edits a new entry (today, the current contractor) and adds it on OK.
#include "ui/VqxForm.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class TCRM;
class TePanelKontrahent;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxDateEdit;
class TvqxLuCombo;
class TvqxPanel;
class TvqxRxCalcEdit;

class TeNowyCRM : public TVqxForm {
    Q_OBJECT
public:
    // entry nullptr: a new entry, added to the CRM list on OK.
    explicit TeNowyCRM(TCRM *entry = nullptr, QWidget *parent = nullptr);
    ~TeNowyCRM() override;

    TCRM *Entry() const { return m_entry; }
    void FormShow();
    void pLewyClick();
    void bPokazFaktureClick();
    void nOKClick();

    TvqxPanel *pLewy;
    TePanelKontrahent *panel = nullptr;
    QPlainTextEdit *mTresc, *mUwagi;
    TvqxLuCombo *ePracownik, *cbGrupa;
    QLineEdit *eNazwa, *eNumerFaktury;
    TvqxDateEdit *eData;
    TvqxRxCalcEdit *eKwota;
    QCheckBox *cbWykonane, *cbAnulowane, *cbWazne, *cbTelefon, *cbZakup, *cbPismo, *cbWizyta, *cbRokujacy;
    TvqxClickableLabel *bPokazFakture;
    TvqxColorButton *nOK, *bAnuluj;

private:
    TCRM *m_entry;
    std::unique_ptr<TCRM> m_new;
};

// The editor on the entry, modally; the entry becomes the current CRM entry;
// true on OK.
bool EditCrmEntry(TCRM *entry);

// Entry 1 of the new-document registry.
void RegisterNowyCRM();
