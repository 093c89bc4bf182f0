#pragma once
// The invoice archive (module 202): the archived sales documents of a
// period, filtered by number, buyer and goods; printing and duplicates,
// payments, moving a document back to the invoices list and deleting it.
// Opened on an archive not read yet, it shows the documents as the file is
// read a slice at a time, the newest followed at the bottom, and reads on
// between the turns of the event loop.
#include "app/GridService.h"
#include "app/ListModuleParts.h"
#include "app/ShownListRead.h"
#include "documents/DocumentListParts.h"
#include "app/ModulListy.h"

class QCheckBox;
class QLineEdit;
class QMenu;
class QTimer;
class TCustomFaktura;

class TeModulArchiwumFaktur : public TeModulListy {
    Q_OBJECT
    Q_CLASSINFO("ShowsListWhileRead", "1")
public:
    explicit TeModulArchiwumFaktur(QWidget *parent = nullptr);

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;
    // A read of the file still under way is ended first (EndReadInSteps),
    // the strip saying what the command waits for; the picked row stays
    // picked. Nothing picked: told at once.
    TCustomFaktura *SelectedFaktura(const QString &waiting = QString());
    // Whether the file is still read (the listing grows as it is).
    bool ReadUnderWay() const { return m_read.Shown(); }

    void sgClick();
    void bDrukujFaktureClick();
    void bDrukujDuplikatClick();
    void bDrukujWykazClick();
    void Rozliczzapat1Click();
    void Przeniefakturzpowrotemdowykazufaktur1Click();
    void Usutfaktur1Click();

    QLineEdit *eNumer, *eNabywca, *eTowar;
    QCheckBox *cbPanelSzczegoly;
    TvqxPanel *pSzczegoly, *pPrzyciski;
    TFakturaDetails Szczegoly;
    QMenu *PopupMenu1;

protected:
    tVqxList *List() const override;
    void CollectItems(TStringsWithObjects &strings) override;
    int StretchColumn() const override { return 2; }
    // Rows written when shown: a listing of 86,000 archived documents sums
    // them and formats only what is read.
    bool LazyRows(TGridLazyRows &rows) override;
    void AfterFill() override;
    bool ListingIsWhole() const override { return !m_read.Shown(); }
    bool ListingWholeStep(qint64 budgetNs, TStepProgress &progress) override;

private:
    void WriteCells(tVqxObject *object, TRowWriter &row);
    void SumRow(tVqxObject *object);
    // A slice of the read, the rows of what it read appended (the view
    // following the newest unless the user moved it), or its end.
    void ContinueRead();
    // The documents read since the last listing appended as rows.
    void AddRowsRead();
    void AppendPassing(tVqxList &documents);
    void WidenForRowsAdded();
    void FollowNewest();
    void WriteFooter(bool counting);
    // The read ended (or failed, or was dropped): the rows shown are the
    // list's own when the list holds the same documents in their places,
    // the rest appended; else the listing is made anew.
    void EndOfRead(bool failed);
    // The rest of the read a slice at a time (StepWork.h), the strip saying
    // text and how much of the file is read; Esc: the silent abort, the read
    // going on as before.
    void EndReadInSteps(const QString &text);
    bool ReadStep(qint64 budgetNs, TStepProgress &progress, const QString &text);

    TListingDates m_dates;
    TShownListRead m_read;
    QTimer *m_readTimer = nullptr;
    TGridLazyRows m_rows;
    TGridSums m_sums{};
    bool m_viewMoved = false; // by the user, while the read goes on
    int m_followedRow = -1;   // the row the view following the newest picked
    int m_widenFrom = -1;     // the first row appended and not measured yet
    TGridLongestLines m_longest;
};

void RegisterInvoiceArchiveModule();
