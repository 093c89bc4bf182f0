#pragma once
// The periodical's dialog: name, ISSN (yellow while it fails the check),
// EAN code (checked for its colour only, never stored), description,
// picture, frequency, last issue and its date, next issue date, active.
#include "ui/VqxForm.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class TPrenumerata;
class TVqxImage;
class TvqxColorButton;
class TvqxDateEdit;

class TeNowaPrenumerata : public TVqxForm {
    Q_OBJECT
public:
    explicit TeNowaPrenumerata(TPrenumerata *periodical, QWidget *parent = nullptr);

    void eISSNChange();
    void eEANChange();
    void ePlikFotoChange();
    void bOKClick();

    QLineEdit *eNazwa, *eISSN, *eEAN, *ePlikFoto, *eCzestotliwosc;
    QPlainTextEdit *mOpis;
    QSpinBox *eOstatniNumer;
    TvqxDateEdit *eOstatniaData, *eNastepnaData;
    QCheckBox *cbAktywna;
    TVqxImage *iFoto;
    TvqxColorButton *bOK, *bAnuluj;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TPrenumerata *m_periodical;
    bool m_shown = false;
};

// Shows the dialog modally on the periodical; true on OK.
bool EditPeriodical(TPrenumerata *periodical);

// The background of a checked edit: yellow when the text is not empty and
// fails the check, else white.
void MarkCheckedEdit(QLineEdit *edit, bool (*valid)(QStringView));
