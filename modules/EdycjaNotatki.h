#pragma once
// The scheduler entry's dialog (TeNotatka): kind, day and time, duration,
// amount, the texts, the contact data and the flags of one TTerminarzItem;
// the contact data can be filled from a contractor or a private contact, and
// the telephone, web, e-mail and messenger buttons hand the entry's address
// to the desktop (telephone and messenger through core/ShellOpen's
// tapiRequestMakeCall and OpenMessenger).
//
// The who field offers the users' and contractors' names as suggestions;
// what is typed stays free text.
#include "core/Dates.h"
#include "ui/VqxForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class TTerminarzItem;
class TvqxColorButton;
class TvqxCurrencyEdit;
class TvqxDateEdit;

class TeNotatka : public TVqxForm {
    Q_OBJECT
public:
    // entry nullptr: a new entry of the chosen kind is made on OK (and added
    // to SchedulerList); kind and date are the new one's start values.
    explicit TeNotatka(TTerminarzItem *entry, QWidget *parent = nullptr);

    // The entry edited or made; nullptr before OK without an entry.
    TTerminarzItem *Entry() const { return m_entry; }

    void cbRodzajChange();
    void ceCzasChange();
    void deDataSelect();
    void bOKClick();
    void eTelefonButtonClick();
    void eWWWButtonClick();
    void eEmailButtonClick();
    void eGGButtonClick();
    void bWstawKontrahentClick();
    void bWstawPrywatneClick();

    QComboBox *cbRodzaj, *cbJakPowtarzac;
    TvqxDateEdit *deData;
    QSpinBox *ceCzas, *ceCzasTrwania, *ceKoniec;
    TvqxCurrencyEdit *ceKwota;
    QComboBox *cbKto;
    QLineEdit *cbCo, *cbGdzie, *eKomentarz, *eEmail, *eWWW, *eGG, *eTelefon, *eFaks;
    QCheckBox *cbWazne, *cbPilne, *cbZrobione, *cbPrzypomnij, *cbPowtarzaj;
    QLabel *lbDzisiaj;
    TvqxColorButton *bWstawKontrahent, *bWstawPrywatne, *bTelefon, *bWWW, *bEmail, *bGG, *bOK, *bAnuluj;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Who, where and the contact fields from a party.
    void FillFromParty(const struct TDane &party);

    TTerminarzItem *m_entry;
    bool m_shown = false;
};

// Both ask the list's add or edit right first.
// A new entry of the kind (0 note, 1 plan, 2 financial entry) dated date
// (now for 0) in the dialog; on OK added to SchedulerList and the list
// sorted again; true on OK. A cancelled new entry is dropped.
bool NewSchedulerEntry(int kind, TDateTime date);
// The dialog on the entry; on OK the list is sorted again; true on OK.
bool EditSchedulerEntry(TTerminarzItem *entry);
