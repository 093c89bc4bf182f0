#pragma once
// The cash-desk module (module 214): the desks (those not closed, or all on
// request), the reports of the chosen desk (its current one and its archive)
// and the entries of the chosen report with the running balance, filtered by
// period, number, client and title texts, cancelled entries shown struck
// through or hidden. Commands on desks (add, change, close, make current),
// reports (change, close, renumber, print) and entries (new receipt or
// payment, outside operations, edit, change client, reprint, cancel, remove)
// and the exports of the grid. The commands that change entries act only
// while the chosen report is the desk's current one (pWpisy shown); printing
// and exports serve archived reports too.
#include "app/ModulListy.h"
#include "documents/DocumentListParts.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class TKasa;
class TRaportKasowy;
class TWpisKasowy;
class TvqxClickableLabel;
class TvqxHTMLComboBox;
class TvqxPanel;

class TeModulKasa : public TeModulListy {
    Q_OBJECT
public:
    explicit TeModulKasa(QWidget *parent = nullptr);
    ~TeModulKasa() override;

    // The desks' file read again: the choosers and the grid find the desk,
    // report and picked entry again (FindChoosersAgain).
    bool FindHeldObjectsAgain() override;

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;

    // The refresh chain: desks (closed ones too when asked), the desk's
    // reports, the report's entries.
    void RefreshKasy(bool withClosed = false);
    void cbKasyChange();
    void RefreshRaporty();
    void cbRaportyKasoweChange();

    // The selections every command uses; each stops with its message.
    TKasa *SelectedKasa();
    TRaportKasowy *SelectedRaport();
    TWpisKasowy *SelectedWpis();

    // Desks.
    void bDodajKaseClick();
    void bZmienKaseClick();
    void bZamknijKaseClick();
    void bUstawJakoBiezacaClick();
    void PokazZamknieteClick();
    // Reports.
    void bZmienRaportClick();
    void bZamknijRaportClick();
    void ZmienNumerRaportuClick();
    void bDrukujRaportClick();
    // Entries.
    void bNoweKPClick();
    void bNoweKWClick();
    void bWplataBlankietowaClick();
    void bWyplataBlankietowaClick();
    void bZmienWpisClick();
    void ZmienKlientaClick();
    void bWydrukujClick();
    void bAnulujClick();
    void UsunWpisClick();
    // Exports.
    void ZapiszTxtClick();
    void ZapiszHtmlClick();

    TvqxPanel *pKasa, *pSrodek, *pRaporty, *pFiltrTeksty, *pLewy, *pWpisy, *pWydruki;
    TvqxHTMLComboBox *cbKasy, *cbRaportyKasowe;
    QLineEdit *eNumer, *eKlient, *eTytulem;
    QCheckBox *cbUkryjAnulowane;
    TvqxClickableLabel *lbRaport;
    TvqxClickableLabel *bDodajKase, *bZmienKase, *bZamknijKase, *bUstawJakoBiezaca;
    TvqxClickableLabel *bZmienRaport, *bZamknijRaport, *bDrukujRaport;
    TvqxClickableLabel *bNoweKP, *bNoweKW, *bWplataBlankietowa, *bWyplataBlankietowa, *bZmienWpis, *bAnuluj;
    TvqxClickableLabel *bWydrukuj;
    QMenu *pmKasa;

protected:
    // The choosers' desk and report are found again by FindChoosersAgain,
    // the entries of the grid by their position and report.
    bool FindsRowsAgain() const override { return true; }
    QString RowKey(const tVqxObject &object) const override;
    tVqxList *List() const override;
    void CollectItems(TStringsWithObjects &strings) override;
    void AfterFill() override;
    QString SelectionError() const override;
    int StretchColumn() const override { return 7; }
    // Each show fills the desks afresh; a hide forgets the choosers' objects,
    // which a reload of the desks' file gives up while the tab is away.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The desks' chooser filled from the list (closed desks too when asked);
    // nothing chosen.
    void FillKasy(bool withClosed);
    // After the desks' file was read again: the choosers filled anew, the
    // same desk and report chosen again by name, number and opening date
    // (the current ones when gone); with relist the entries listed anew and
    // the entry picked before picked again (none when it is gone).
    void FindChoosersAgain(bool relist);
    // The commands of the chosen desk and report enabled and shown as they
    // allow.
    void ShowDeskState();
    void ShowReportState();
    // Whether the commands that change entries may act (pWpisy shown).
    bool EntriesEditable() const;
    // Runs a command that changes entries: nothing while pWpisy is hidden;
    // the right of the cash desk's list first.
    void ChangeEntries(int right, const std::function<void()> &command);
    void MarkKasaChanged(TKasa *kasa);
    // An entry dialog's result: entries refreshed when something was recorded.
    void AfterNewEntry(bool recorded);

    QList<QAction *> m_entryActions; // menu items that change entries
    // The desks list's EntriesStamp when the desks' chooser was filled (0:
    // not filled), and whether it lists closed desks.
    quint64 m_desksStamp = 0;
    bool m_withClosed = false;
};

// Registers the module's form (214), the digest's cash and transfer sources
// with their describer, and the dossier's cash entries.
void RegisterCashDeskModule();
