#pragma once
// The invoice archive (module 202): the archived sales documents of a
// period, filtered by number, buyer and goods; printing and duplicates,
// payments, moving a document back to the invoices list and deleting it.
// Opened on an archive not read yet, it shows the documents as the file is
// read a slice at a time, the newest followed at the bottom, and reads on
// between the turns of the event loop. A filter, the period, a command that
// changed the archive or a journal's later image of a document make the
// listing again in steps (TSteppedListing): its rows found while the grid
// shows the last listing and its footer, then shown at once with the rows
// on the screen and the pick kept, their sums counted in the steps after.
#include "app/GridService.h"
#include "app/ListModuleParts.h"
#include "app/ShownListRead.h"
#include "app/SteppedListing.h"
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
    // Whether a listing is still being made in steps (its rows found, or
    // their sums counted).
    bool ListingInSteps() const { return m_staged.Active() || m_openRelist; }
    // The listing made again in steps, keeping the view (see the top).
    void ApplyFilters() override;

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
    bool ListingIsWhole() const override { return !m_read.Shown() && !m_staged.Active() && !m_openRelist; }
    bool ListingWholeStep(qint64 budgetNs, TStepProgress &progress) override;
    void RelistChangedList() override { ApplyFilters(); }

private:
    void WriteCells(tVqxObject *object, TRowWriter &row);
    // The net total in złoty added to the footer's column of sums.
    static void SumRow(tVqxObject *object, TGridSums &sums);
    // The listing's item summed into the listing's sums (m_staged.Sums);
    // a document that raises stays out.
    void SumListed(qsizetype item);
    // The listing made again keeping the rows shown (the first on top) and
    // the picked one: of the documents read so far while the file is read.
    void Relist(std::vector<tVqxObject *> shown, tVqxObject *picked);
    // A step of that listing (budgetNs negative: to its end): its rows
    // found, shown (ShowRelisting), then summed and their columns widened.
    void StageListing(qint64 budgetNs);
    void ShowRelisting();
    void StartOpenRelist();
    // The rows shown stand for their documents (also while the next listing
    // is found: the grid shows this one, its documents held).
    bool ShownListingAlive();
    // Whether the user moved the view or the pick while the read goes on.
    bool ViewMoved() const;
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
    // The listing's steps and sums (every listing's sums: one made at once
    // is summed at once).
    TSteppedListing m_staged;
    QTimer *m_stageTimer = nullptr;
    // The rows a listing made again finds, newest first, while the grid
    // shows the last one; the entries of its list when it began.
    TStringsWithObjects m_sought;
    qsizetype m_soughtEnd = 0;
    quint64 m_seekStamp = 0;
    // The view it keeps.
    std::vector<tVqxObject *> m_keepShown;
    tVqxObject *m_keepPicked = nullptr;
    // The read the listing the grid shows was made of (its objects kept).
    std::shared_ptr<const void> m_shownHold;
    // The listing's items whose rows its steps widened the columns for.
    qsizetype m_widened = 0;
    // An open on a list read before: its listing is made in steps, begun in
    // the turn after the open (StartOpenRelist).
    bool m_openRelist = false;
    bool m_opened = false; // the first listing made
    bool m_viewMoved = false; // by the user, while the read goes on
    int m_followedRow = -1;   // the row the view following the newest picked
    int m_widenFrom = -1;     // the first row appended and not measured yet
    TGridLongestLines m_longest;
};

void RegisterInvoiceArchiveModule();
