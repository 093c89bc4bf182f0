#pragma once
// The free letter form (TeDrukowanieListow) and the address page form
// (TeNowaStronaAdresowa): the recipient in the party panel, the text in a
// memo, optionally the sender's data beside the window and an entry in the
// post book. Both print through the letter layout (LetterPrint.h).
#include "ui/VqxForm.h"

class QCheckBox;
class QMenu;
class QPlainTextEdit;
class TePanelKontrahent;
class TvqxColorButton;
class TvqxLuCombo;
class TvqxPanel;
struct TDane;

class TeLetterFormBase : public TVqxForm {
    Q_OBJECT
public:
    TvqxPanel *pLewy, *pDolny;
    QWidget *pSrodek;
    QPlainTextEdit *mList;
    QCheckBox *cbDrukujDAneNadawcy, *cbDodajDoZbiorowki;
    TvqxColorButton *bDrukuj, *bZamknij;
    QMenu *pmList;

    // The recipient in the party panel.
    void SetDane(const TDane &dane);
    void bDrukujClick();
    void Odczytajtrelistuzpliku1Click();
    void Zapisztrelistudopliku1Click();

protected:
    explicit TeLetterFormBase(QWidget *parent);
    // The heading, the recipient (changed as the form asks) and the line
    // above the address of the printout.
    virtual QString Heading() const = 0;
    virtual void PrepareRecipient(TDane &) const {}
    virtual QString LineAboveAddress() const { return QString(); }

    TePanelKontrahent *m_panel = nullptr;
};

class TeDrukowanieListow : public TeLetterFormBase {
    Q_OBJECT
public:
    explicit TeDrukowanieListow(QWidget *parent = nullptr);

protected:
    QString Heading() const override;
};

class TeNowaStronaAdresowa : public TeLetterFormBase {
    Q_OBJECT
public:
    explicit TeNowaStronaAdresowa(QWidget *parent = nullptr);

    TvqxLuCombo *eDopisekNadAdresem;
    QCheckBox *cbMiastoWielkimi;

protected:
    QString Heading() const override;
    void PrepareRecipient(TDane &dane) const override;
    QString LineAboveAddress() const override;
};

// The free letter and the address page forms, modal; true when they closed
// after a printout. Without any printer they stop with an error.
bool ShowLetterForm();
bool ShowLetterFormFor(const TDane &dane);
bool ShowAddressPageForm();
bool ShowAddressPageFormFor(const TDane &dane);

// Registers the letter forms as services and the new-document entries 27 and 41.
void RegisterLetterForms();
