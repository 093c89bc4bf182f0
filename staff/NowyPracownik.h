#pragma once
// The employee's editor: his party data (shown in gridDane, edited in the
// party editor or taken from a contractor), his tax data, job title and date
// of employment. OK stores the party data, title and date into the employee;
// the tax data dialog works on his record directly.
#include "core/Dane.h"
#include "ui/VqxForm.h"

class QLineEdit;
class TPracownik;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxDateEdit;
class TvqxUserData;

class TeNowyPracownik : public TVqxForm {
    Q_OBJECT
public:
    explicit TeNowyPracownik(TPracownik *employee = nullptr, QWidget *parent = nullptr);

    void FormShow();
    void bEdytujDaneClick();
    void bDaneSkarboweClick();
    void Label3Click();
    void bOKClick();

    TvqxUserData *gridDane;
    QLineEdit *eStanowisko;
    TvqxDateEdit *eDataZatrudnienia;
    TvqxClickableLabel *bEdytujDane, *bDaneSkarbowe, *Label3;
    TvqxColorButton *bOK, *bAnuluj;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TPracownik *m_employee;
    // What the editor works on until OK.
    TDane m_dane;
    bool m_shown = false;
};

// The editor shown modally on the employee; true on OK.
bool EditEmployee(TPracownik *employee);
