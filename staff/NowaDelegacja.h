#pragma once
// The new-trip dialog (new-document entry 2): the person is the current
// contractor of the party panel, the number comes from the trips' numbering
// pattern, and the trip order is printed when the trip is made.
#include "ui/VqxForm.h"

class TDelegacjaPola;
class TvqxColorButton;
class TvqxPanel;

class TeNowaDelegacja : public TVqxForm {
    Q_OBJECT
public:
    explicit TeNowaDelegacja(QWidget *parent = nullptr);

    // Date of issue today, from tomorrow, to the day after tomorrow.
    void FormShow();
    // Checks the user, the contractor and the number; makes the trip, prints
    // its order, adds it to the trips list, commits the number, makes it the
    // current trip and closes with OK.
    void bDrukujClick();

    TvqxPanel *pLewy, *pNumer, *pDolny;
    QWidget *pSrodek;
    TDelegacjaPola *Pola;
    TvqxColorButton *bDrukuj, *bAnuluj;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_shown = false;
};

// Entry 2 of the new-document registry.
void RegisterNowaDelegacja();
