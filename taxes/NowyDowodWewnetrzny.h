#pragma once
// The internal receipt of an expense without an outside document: its
// title, the book column and position, the amount and dates, printed with
// the issuing firm's data. Nothing is stored; receipts printed one after
// another from the open dialog get consecutive numbers.
#include "ui/VqxForm.h"

#include <QList>
#include <QString>

class QComboBox;
class QLineEdit;
class TvqxColorButton;
class TvqxCurrencyEdit;
class TvqxDateEdit;

class TeNowyDowodWewnetrzny : public TVqxForm {
    Q_OBJECT
public:
    explicit TeNowyDowodWewnetrzny(QWidget *parent = nullptr);

    // While the issue date has the focus, the expense date follows it.
    void eDWdataWystawieniaChange();
    // Checks the title, amount, column and the user's name, prints, and
    // after a printout that took place moves the number on by one.
    void bDrukujDWClick();
    // prefix + number + suffix.
    QString NumberText() const;

    TvqxDateEdit *eDWdataWystawienia, *eDWdataWydatku;
    QLineEdit *eDWtytulWydatku, *eDWpozycjaKsiegowania, *eDWuwagi, *eDWobcyDowodKsiegowy, *eNumerPrzed, *eNumer,
        *eNumerPo;
    QComboBox *eDWkolumnaKsiegi;
    TvqxCurrencyEdit *eDWkwotaWydatku;
    TvqxColorButton *bDrukujDW, *bZamknij;
};

// The book's amount columns as receipts name them, in the order 7, 8, 10,
// 11, 12, 13, 14 ("7: sprzedaż towarów handlowych" … "14: pozostałe
// wydatki"); columns 7 and 8 are revenue, the others expenses.
struct TBookColumnText {
    int Column;
    QString Text;
    bool Revenue;
};
QList<TBookColumnText> BookColumnTexts();

void RegisterNowyDowodWewnetrzny();
