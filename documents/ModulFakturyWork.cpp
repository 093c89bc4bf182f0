// The invoices module's work that waits for its list: the rest of a read
// under way and the rest of a listing made in steps, done a slice at a time
// while the window answers (StepWork.h), for the commands that need the
// list read whole or every row listed.
#include "documents/ModulFaktury.h"

#include "app/ModuleHost.h"
#include "documents/DocumentLists.h"
#include "ui/SlotGuard.h"
#include "ui/StepWork.h"
#include "ui/VqxGrid.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>

bool TeModulFaktury::ReadStep(qint64 budgetNs, TStepProgress &progress, const QString &text)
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

qsizetype TeModulFaktury::WayAfterRead(const TScreenRows &rows, qsizetype count) const
{
    // As CollectItems lists at the read's end (RelistKeepingView).
    if (!TSteppedListing::WorthSteps(count))
        return 0;
    if (sg->SortColumn() >= 0 || m_sortAfterSteps >= 0)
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

void TeModulFaktury::EndReadInSteps(const QString &text)
{
    if (!m_read.Shown() && !m_staged.Seeking())
        return;
    RunInStepsOrAbort([this, &text](qint64 budgetNs, TStepProgress &progress) {
        return ReadStep(budgetNs, progress, text);
    });
}

bool TeModulFaktury::ListingWholeStep(qint64 budgetNs, TStepProgress &progress)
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
