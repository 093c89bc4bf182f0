#pragma once
// Module 240 "Waluty": the stored rate tables in a list, the chosen one in a
// grid, set as current, printed, charted over 30 days for four currencies,
// found by day, and the archive fill of the last year.
#include "core/ExchangeRates.h"
#include "net/KursyWalut.h"
#include "ui/VqxForm.h"

#include <QList>

class QRadioButton;
class TSChart;
class TVqxGrid;
class TvqxClickableLabel;
class TvqxHTMLComboBox;
class TvqxPanel;

class TeWaluty : public TVqxForm {
    Q_OBJECT
public:
    explicit TeWaluty(QWidget *parent = nullptr);

    TvqxPanel *pMain;
    TvqxPanel *vqxPanel1;
    TvqxPanel *vqxPanel2;
    TvqxPanel *vqxPanel3;
    TvqxHTMLComboBox *cbTabele;
    TvqxClickableLabel *lbNazwaTabeli;
    TvqxClickableLabel *lbUstawTabeleJakoBiezaca;
    TvqxClickableLabel *bAktualizuj;
    TvqxClickableLabel *bDrukuj;
    TvqxClickableLabel *bZnajdz;
    TvqxClickableLabel *bKalkulator;
    TvqxClickableLabel *bPokazWykres;
    TvqxClickableLabel *bUzupelnijArchiwum;
    TvqxClickableLabel *vqxClickableLabel1;
    TVqxGrid *sg;
    TvqxPanel *pWykres;
    TSChart *ch;
    QRadioButton *rbWykresLiniowy;
    QRadioButton *rbWykresSlupkowy;

    // The handlers (public: the tests and the start page call them).
    void FormShow();
    void cbTabeleChange();
    void bAktualizujClick();
    void lbUstawTabeleJakoBiezacaClick();
    void bDrukujClick();
    void bZnajdzClick();
    void bKalkulatorClick();
    void bPokazWykresClick();
    void rbWykresLiniowyClick();
    void bUzupelnijArchiwumClick();

    // The table shown in the grid and its name.
    const TCurrencyRates &ShownRates() const { return m_shown; }
    QString ShownName() const { return m_shownName; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void RefreshTableList();
    void ShowSelectedTable();
    // The day of the selected entry: its day, else the date of its hidden part; 0 for none.
    TDateTime SelectedDay() const;

    QList<TRateTableEntry> m_entries;
    TCurrencyRates m_shown;
    QString m_shownName;
    TDateTime m_shownDay = 0;
};

void RegisterTeWaluty();
