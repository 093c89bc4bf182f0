#pragma once
// The dialog for a new identity: its name, and whether it starts with empty
// data files or takes a copy of the current data.
#include "ui/VqxForm.h"

class QLineEdit;
class QRadioButton;
class TvqxClickableLabel;
class TvqxColorButton;

class TeModulTozsamosci_DodajTozsamosc : public TVqxForm {
    Q_OBJECT
public:
    explicit TeModulTozsamosci_DodajTozsamosc(QWidget *parent = nullptr);

    // Shows the identities folder.
    void FormShow();
    // Creates the identity (the name trimmed):
    //  - shorter than 3 characters: "Wpisz nazwę nowej tożsamości, nie mniej niż 3 znaki!";
    //  - characters other than letters, digits, blank, '-', '.', '_':
    //    "Nazwa tożsamości może zawierać wyłącznie litery i cyfry!";
    //  - its folder (one level below the identities folder) must not exist yet
    //    and is created: "Nie udało się utworzyć tożsamości. Wpisz inną nazwę!";
    // then marks it ("Utworzono: "), moves the current data set into it
    // (rbBiezaceDane) or starts empty data files there (rbNowePusteBazy), and
    // closes with OK.
    void bOKClick();
    // The name of the identity made (empty until then).
    QString CreatedName() const { return m_created; }

    QLineEdit *eNazwa;
    TvqxClickableLabel *lbFolderTozsamosci;
    QRadioButton *rbNowePusteBazy;
    QRadioButton *rbBiezaceDane;
    TvqxColorButton *bOK;
    TvqxColorButton *bAnuluj;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_created;
};
