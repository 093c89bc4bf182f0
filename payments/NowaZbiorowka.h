#pragma once
// The collective payment order: prepared transfers gathered into one bank
// order of many payments, edited as text lines ("description|amount" or an
// amount alone), summed and printed (PrintZbiorowka). The transfers of a
// printed order may be marked as placed on an order (boolean 6) — only when
// the printout took place.
#include "core/Dates.h"
#include "core/Money.h"
#include "app/WizardForms.h"

#include <QList>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class TCustomPrzelew;
class TNotebook;
class TvqxClickableLabel;
class TvqxDalejWsteczButton;
class TvqxDateEdit;
class TvqxTabSetFlat;
class tVqxList;

// One transfer offered for the order: its line text and the transfer.
struct TZbiorowkaKandydat {
    QString Text;
    TCustomPrzelew *Przelew = nullptr;
};

// The transfers of the list from the last to the first, without cash
// deposits, transfers of 0, with only7Days those dated more than 7 days
// before the order's date, and with onlyFresh those already on an order.
// Each line is the amount (MoneyToText), with withAccounts preceded by the
// recipient's account and '|'.
QList<TZbiorowkaKandydat> ZbiorowkaCandidates(tVqxList *list, TDateTime orderDate, bool only7Days, bool onlyFresh,
                                              bool withAccounts);

// The sum of the order's lines: the amount of each line (after its first '|',
// else the whole line); whether a line's amount did not read (it counts
// nothing).
struct TZbiorowkaSuma {
    Money Suma;
    bool BlednaLinia = false;
};
TZbiorowkaSuma ZbiorowkaSum(const QString &text);
// "Suma zbiorówki: <b>1.212,50 zł</b>" and, for a bad line, the warning.
QString ZbiorowkaSumLabel(const TZbiorowkaSuma &sum);

class TeNowaZbiorowka : public TeDocumentWizard {
    Q_OBJECT
public:
    explicit TeNowaZbiorowka(QWidget *parent = nullptr);

    void cbUserChange();
    void BuildCandidates();
    void mZbiorowkaChange();
    void bZakonczClick();

    TvqxTabSetFlat *ts = nullptr;
    TNotebook *nb = nullptr;
    QComboBox *cbUser = nullptr;
    QLineEdit *eKonto = nullptr, *eBank = nullptr, *mTekst = nullptr;
    TvqxDateEdit *deData = nullptr;
    QCheckBox *cbLP = nullptr, *cbTylkoSwieze = nullptr, *cbTylko7dni = nullptr, *cbKontatEz = nullptr,
              *cbZapamietajCoByloNaZbiorowce = nullptr;
    QListWidget *lb = nullptr;
    QPlainTextEdit *mZbiorowka = nullptr;
    TvqxClickableLabel *lbSumaZbiorowki = nullptr, *bUstawieniaWydruku = nullptr;
    TvqxDalejWsteczButton *bZakoncz = nullptr, *bWstecz = nullptr;

private:
    void CheckAll(bool on);
    QList<TZbiorowkaKandydat> m_candidates;
};

// The wizard for the transfers' data kind; true when the order was printed.
bool ShowNewZbiorowka();
