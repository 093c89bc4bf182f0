#pragma once
// The correspondence dialogs: the wizards of a new incoming item
// (TeNowaKorespondencja) and of a new outgoing one (TeNowaKorWychodzaca),
// and the editor of an item (TeEdycjaKorespodencji). One form serves all
// three; the incoming dialog adds the date received and the handling group,
// the outgoing one the fee and cash on delivery, the editor has both and an
// editable number.
#include "app/WizardForms.h"

class QCheckBox;
class QMenu;
class QPlainTextEdit;
class QRadioButton;
class TKorespondencja;
class TNotebook;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxDateEdit;
class TvqxLuCombo;
class TvqxNumberEdit;
class TvqxPanel;
class TvqxTabSetFlat;
class QLineEdit;

class TeKorespondencjaForm : public TeDocumentWizard {
    Q_OBJECT
public:
    enum TMode { Incoming, Outgoing, Editor };

    // The wizard's finish: the new item checked, filled, added, numbered.
    void bDrukujUmoweClick();
    // The editor: the fields shown / written back.
    void ShowItem(TKorespondencja *item);
    void bOKClick();
    void bsklonujClick();
    void Odczytajtrelistuzpliku1Click();
    void Zapisztrelistudopliku1Click();

    TMode Mode() const { return m_mode; }
    TKorespondencja *Added() const { return m_added; }

    TvqxPanel *pNumer = nullptr, *pLewy = nullptr, *pDolny = nullptr;
    TvqxTabSetFlat *ts = nullptr;
    TNotebook *nb = nullptr;
    QRadioButton *rbList, *rbFaks, *rbEmail, *rbPaczka, *rbKurier, *rbInne;
    TvqxDateEdit *eDataSporzadzenia, *eDataNadania, *eDataWplywu = nullptr, *eTerminZalatwienia = nullptr,
                                                    *eDataZalatwienia = nullptr;
    TvqxLuCombo *eMiejsceSporzadzenia, *eUrzadNadania, *cbDotyczy, *cbGrupa, *cbKategoria, *cbOsobaOdpowiedzialna,
        *cbSposobZalatwienia = nullptr;
    QLineEdit *eNalepkaR, *eDodatkowe, *eNumerOdpowiedzi = nullptr, *lbNumer = nullptr;
    QCheckBox *cbPilna, *cbNiewazna, *cbUrzedowa, *cbDoZalatwienia = nullptr, *cbPozytywnie = nullptr,
                                                  *cbNegatywnie = nullptr, *cbReklamacja = nullptr;
    TvqxNumberEdit *ceKwota, *ceOplata = nullptr, *cePobranie = nullptr;
    QPlainTextEdit *mKomentarz, *mTresc;
    TvqxClickableLabel *bsklonuj, *bUstawienia;
    QMenu *pmTresc;
    TvqxColorButton *bDrukujUmowe = nullptr, *bOK = nullptr, *bAnuluj = nullptr;

protected:
    TeKorespondencjaForm(TMode mode, QWidget *parent);

private:
    // The fields of the form written into the item (the direction flags and
    // the number are the callers').
    void WriteFields(TKorespondencja &item) const;
    void RememberTypedTexts() const;

    TMode m_mode;
    TKorespondencja *m_item = nullptr;
    TKorespondencja *m_added = nullptr;
};

class TeNowaKorespondencja : public TeKorespondencjaForm {
    Q_OBJECT
public:
    explicit TeNowaKorespondencja(QWidget *parent = nullptr);
};

class TeNowaKorWychodzaca : public TeKorespondencjaForm {
    Q_OBJECT
public:
    explicit TeNowaKorWychodzaca(QWidget *parent = nullptr);
};

class TeEdycjaKorespodencji : public TeKorespondencjaForm {
    Q_OBJECT
public:
    explicit TeEdycjaKorespodencji(QWidget *parent = nullptr);
};

// The wizards run modally after the right to add; true when an item was added.
bool NewIncomingCorrespondence();
bool NewOutgoingCorrespondence();
// The editor on the item after the right to edit; the item is marked changed
// whatever the outcome; true on OK.
bool EditCorrespondence(TKorespondencja *item);

// New-document entry 26.
void RegisterNowaKorespondencja();
