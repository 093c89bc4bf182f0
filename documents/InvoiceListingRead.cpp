// The invoices module's listing while the invoices file is still read in
// slices: the documents read so far listed again as more come, the rows on
// the screen kept where they are, the read gone on with a slice at a time,
// and its end (the listing of the whole list) waited for, in slices, by a
// command that needs the list read whole.
#include "documents/InvoiceListing.h"

#include "documents/DocumentLists.h"
#include "documents/ModulFaktury.h"
#include "app/ListModuleParts.h"
#include "app/ModuleHost.h"
#include "ui/SlotGuard.h"
#include "ui/StepWork.h"
#include "ui/VqxGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <utility>

void TInvoiceListing::ContinueRead()
{
    if (!m_read.ReadsOnNow(m_module.IsShown(), *m_readTimer, kReadPauseMs))
        return;
    tVqxList *invoices = InvoicesList();
    if (m_readEndPending) {
        GuardedCall([this] { EndOfRead(m_readEndBefore); });
        GuardedCall([] { RefillHelpPanel(); });
        return;
    }
    // Taken while the rows still show the documents read: the end of the
    // read may put the journal's later images in the place of some.
    const TScreenRows before = FollowedRows();
    bool ended = m_read.Ended(invoices);
    // A command waiting for the read reads it in its own slices: this turn
    // only lists what they read.
    if (!ended && !m_read.ReadByItsWait()) {
        // A failure is told as a read's is; the list is then read as any
        // list is, by the listing made anew.
        bool failed = false;
        ended = m_read.Slice(invoices, std::exchange(m_sliceAfterListing, false) ? kReadSliceAfterListingNs : kReadSliceNs,
                             &failed);
        // The slice that ended the read took the journal in and handed the
        // documents over: the listing of the whole list comes next.
        if (ended && !failed) {
            m_readEndPending = true;
            m_readEndBefore = before;
            m_readTimer->start(0);
            return;
        }
    }
    if (ended) {
        GuardedCall([this, &before] { EndOfRead(before); });
        GuardedCall([] { RefillHelpPanel(); });
        return;
    }
    // The listing is made again while the read goes on, but not more than a
    // fifth of the time, and not before the last one's steps are done.
    if (m_staged.Active() ||
        (m_sinceListing.isValid() && m_sinceListing.nsecsElapsed() < std::max(kRelistNs, 4 * m_listingNs))) {
        m_readTimer->start(0);
        return;
    }
    QElapsedTimer listing;
    listing.start();
    GuardedCall([this] { ListMoreRead(); });
    m_listingNs = listing.nsecsElapsed();
}

void TInvoiceListing::ListMoreRead()
{
    if (!m_read.Shown())
        return;
    TScreenRows rows = FollowedRows();
    // The view the user left, once its documents are read (unless the user
    // moved the view meanwhile).
    if (m_leftView.Pending() && m_viewMoved)
        m_leftView = {};
    if (m_leftView.Pending()) {
        m_read.TakeMoreRead(InvoicesList());
        TScreenRows left;
        if (FindLeftView([this](qsizetype i) { return m_read.SoFar()[size_t(i)]; }, qsizetype(m_read.SoFar().size()),
                         false, left)) {
            rows = std::move(left);
        }
    }
    RelistKeepingView(false, rows);
}

void TInvoiceListing::EndOfRead(TScreenRows before)
{
    m_readEndPending = false;
    m_readEndBefore = {};
    tVqxList *invoices = InvoicesList();
    // The view left by the last module, its documents not all read before.
    if (m_leftView.Pending() && m_viewMoved)
        m_leftView = {};
    if (m_leftView.Pending() && !invoices->NotLoaded()) {
        TScreenRows left;
        if (FindLeftView([invoices](qsizetype i) { return invoices->RawItem(i); }, invoices->RawCount(), true, left))
            before = std::move(left);
    }
    TakeJournalImages(before);
    // What another copy stored before this one locked the file is read
    // now, as an opening does.
    if (invoices->Locked && !invoices->NotLoaded())
        invoices->Relock();
    RelistKeepingView(true, before);
}

void TInvoiceListing::EndReadNow()
{
    if (!m_read.Shown())
        return;
    const TScreenRows before = ScreenRows();
    tVqxList *invoices = InvoicesList();
    if (!m_read.Ended(invoices))
        invoices->Load();
    if (m_read.Ended(invoices))
        EndOfRead(before);
    if (m_staged.Seeking())
        SeekStep(-1);
}

void TInvoiceListing::TakeJournalImages(TScreenRows &rows) const
{
    m_read.TakeListImages(InvoicesList(), rows.Shown, rows.Picked);
}

bool TInvoiceListing::ReadStep(qint64 budgetNs, TStepProgress &progress, const QString &text)
{
    tVqxList *invoices = InvoicesList();
    if (!m_read.Shown()) {
        // The listing that keeps the view on its way down to the rows the
        // view keeps: the grid shows the picked row once it is shown.
        if (!m_staged.Seeking())
            return true;
        StageListing(std::max<qint64>(budgetNs, 1'000'000));
        // After the read's end, on from where the read's part of the scale ended.
        const qsizetype read = m_relisting.ReadEnded && m_staged.List() ? m_staged.List()->RawCount() : 0;
        progress = {read + m_staged.WayTaken(), read + m_staged.WayDown(), text};
        return !m_staged.Seeking();
    }
    // The slice that ended the read took the journal in and handed the
    // documents over; the listing of the whole list is this step's work (as
    // ContinueRead's next turn).
    if (m_readEndPending) {
        m_readTimer->stop();
        EndOfRead(m_readEndBefore);
        GuardedCall([] { RefillHelpPanel(); });
        return !m_read.Shown() && !m_staged.Seeking();
    }
    // Taken while the rows still show the documents read (as ContinueRead).
    const TScreenRows before = ScreenRows();
    // A failure is told as the read's own is; the list is then read as any
    // list is, by the listing made at the end.
    bool failed = false;
    const bool ended = m_read.Slice(invoices, budgetNs, &failed);
    if (ended && !failed) {
        m_readEndPending = true;
        m_readEndBefore = before;
        return false;
    }
    if (ended) {
        m_readTimer->stop();
        EndOfRead(before);
        GuardedCall([] { RefillHelpPanel(); });
        return !m_read.Shown() && !m_staged.Seeking();
    }
    TShownListRead::Progress(invoices, text, progress);
    progress.Total += WayAfterRead(before, progress.Total);
    return false;
}

qsizetype TInvoiceListing::WayAfterRead(const TScreenRows &rows, qsizetype count) const
{
    // As m_module.CollectItems lists at the read's end (RelistKeepingView).
    if (!TSteppedListing::WorthSteps(count))
        return 0;
    if (m_module.sg->SortColumn() >= 0 || m_sortAfterSteps >= 0)
        return count;
    const tVqxList *read = m_read.List();
    if (!read)
        return 0;
    std::vector<tVqxObject *> keep = rows.Shown;
    keep.push_back(rows.Picked);
    // None of them among the documents read: no way down to take.
    const qsizetype lowest = LowestPlaceOf(*read, keep);
    return lowest < read->RawCount() ? count - lowest : 0;
}

void TInvoiceListing::EndReadInSteps(const QString &text)
{
    if (!m_read.Shown() && !m_staged.Seeking())
        return;
    RunInStepsOrAbort([this, &text](qint64 budgetNs, TStepProgress &progress) {
        return ReadStep(budgetNs, progress, text);
    });
}

bool TInvoiceListing::WholeStep(qint64 budgetNs, TStepProgress &progress)
{
    if (m_read.Shown())
        return ReadStep(budgetNs, progress, QStringLiteral(u"Czekam na koniec odczytu faktur")) && !m_staged.Active();
    if (!m_staged.Active())
        return true;
    // The listing's steps wait under a dialog the user answers: made whole
    // at once there (the module shown in a modal run), never waited for.
    if (QApplication::activeModalWidget()) {
        CompleteListing();
        return true;
    }
    // Given no time a step still looks at a run of entries.
    StageListing(std::max<qint64>(budgetNs, 1'000'000));
    const qsizetype all = m_staged.List() ? m_staged.List()->RawCount() : 0;
    progress = {all - m_staged.Next(), all, QStringLiteral(u"Przygotowuję listę faktur")};
    return !m_staged.Active();
}
