#pragma once
// A list module's listing made in steps: the entries of its list looked at
// newest first a run at a time, the rows the view keeps (the picked one, the
// rows on the screen) listed in the first step with a screen of rows under
// them, the older ones appended under those a step at a time, each step
// first summing the rows listed before it. The module says which entries
// pass (the find routine) and how a row is summed; it owns the grid, its
// footer and the timer that runs the steps.
//
// Also the grid's view as such a listing keeps it: the objects on the
// screen, their rows, their lowest place in the list.
#include "data/RowWriter.h"
#include "data/VqxList.h"

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <functional>
#include <vector>

class TVqxGrid;

class TSteppedListing {
public:
    // Appends to target every passing entry among the count entries of the
    // list before position end, from end - 1 down; returns the position of
    // the last entry looked at (end when none was).
    using TFindBack =
        std::function<qsizetype(tVqxList &list, TStringsWithObjects &target, qsizetype end, qsizetype count)>;

    // The first step, its rows found, stops looking after this many rows
    // under those the view keeps (a screen of them) or after this time.
    static constexpr size_t kFirstScreenRows = 100;
    static constexpr qint64 kFirstScreenNs = 30'000'000;
    // How long a step after the first may take.
    static constexpr qint64 kStepNs = 8'000'000;

    // Whether a list of that many entries is listed in steps (one of no more
    // is listed at once, in a few milliseconds).
    static bool WorthSteps(qsizetype entries);
    // At most that many of the list's entries looked at in each step, the
    // first one's included (0: as many as the step's time allows); a test
    // makes the steps small. Steps so limited take no account of time: each
    // after the first sums every row listed, then looks at one run.
    static void LimitStep(qsizetype entries) { s_stepEntries = entries; }
    static bool StepLimited() { return s_stepEntries > 0; }

    // Forgets the listing under way: no listing in steps.
    void Reset() { *this = TSteppedListing(); }
    // Begins a listing of the list's entries; the documents of keep are
    // listed in the first step, whatever it takes to reach them.
    void Begin(tVqxList *list, TFindBack find, const std::vector<tVqxObject *> &keep);
    // The first step: the entries looked at newest first, those that pass
    // added to strings, in runs of entries: down to the place of the lowest
    // of keep, then until a screen of them under those of keep was found or
    // budgetNs has passed. Ends the listing when every entry was looked at.
    // Given seekBudgetNs (not negative), it stops once that has passed
    // before it reached the place of keep (a step limited by entries: after
    // one run) and returns false, Seeking then: called again with the same
    // strings and keep, it goes on from there (the rows the view keeps may
    // lie deep in a long list: the way down to them is taken a step at a
    // time, with nothing shown meanwhile). True once the first step is done.
    bool FirstStep(TStringsWithObjects &strings, const std::vector<tVqxObject *> &keep, qint64 budgetNs,
                   qint64 seekBudgetNs = -1);
    // After Begin: the first step looks at every entry before it is done (a
    // sorted listing orders every row before it shows one), its way down
    // taken in steps as to the rows the view keeps.
    void FirstStepFindsAll() { m_keepFrom = 0; }
    // The first step is not done yet (FirstStep stopped on its way down).
    bool Seeking() const { return m_seeking; }
    // A later step: the items listed summed (sum, in the listing's order),
    // then the entries found appended to items (appended: the first item
    // added), until budgetNs has passed (negative: to the end). Whether more
    // is left to do; the listing stays active until Finish.
    bool Step(TStringsWithObjects &items, qint64 budgetNs, const std::function<void(qsizetype item)> &sum,
              const std::function<void(qsizetype from)> &appended);
    // Sums the items listed up to end (the first screen's, at once).
    void SumUpTo(qsizetype end, const std::function<void(qsizetype item)> &sum);
    // The listing made whole (or given up): no more steps.
    void Finish() { m_active = false; }

    bool Active() const { return m_active; }
    // The list the listing looks at (stays after the listing ended).
    const tVqxList *List() const { return m_list; }
    // The items before it are summed.
    qsizetype Summed() const { return m_summed; }
    // The list's entries before it are still to be looked at.
    qsizetype Next() const { return m_next; }
    // The first step's way down: the entries it looks at before it reaches
    // the documents it keeps (every entry for one that finds all), and how
    // many of those it has looked at so far.
    qsizetype WayDown() const { return m_list ? std::max<qsizetype>(m_list->RawCount() - m_keepFrom, 0) : 0; }
    qsizetype WayTaken() const
    {
        return m_list ? std::clamp<qsizetype>(m_list->RawCount() - m_next, 0, WayDown()) : 0;
    }
    // The sums of the items summed.
    TGridSums &Sums() { return m_sums; }
    // The steps taken so far, the first one's included (0: none yet).
    int Steps() const { return m_steps; }

private:
    qsizetype RunLength() const;

    bool m_active = false;
    qsizetype m_next = 0;
    // The listing's items before it are summed: the first step lists its
    // rows unsummed, the later ones sum them before they list more.
    qsizetype m_summed = 0;
    // The first step looks at the entries from this one on whatever it
    // takes (the documents the view keeps are there), then a screen more.
    qsizetype m_keepFrom = 0;
    // The rows found under the last of keep (-1: not reached yet).
    qsizetype m_below = -1;
    bool m_seeking = false;
    tVqxList *m_list = nullptr;
    TFindBack m_find;
    TGridSums m_sums{};
    int m_steps = 0;
    static inline qsizetype s_stepEntries = 0;
};

// The columns of a listing made whole in steps measured for its last fit
// one at a time, each a pass over the listing's rows (100,000 rows measured
// at once hold the window), then fitted as FitColumnsKeepingSeen fits them.
class TColumnFitInSteps {
public:
    // A new listing: nothing measured.
    void Forget()
    {
        m_widths.clear();
        m_next = 0;
    }
    // Measures columns until budgetNs has passed (negative: all of them;
    // steps limited by entries, a test's, measure all in one): true once
    // every column is. Begun in the step after the one that listed the last
    // rows (a first call with a budget only sets up).
    bool Measure(TVqxGrid &sg, qint64 budgetNs);
    // The columns fitted with the widths measured (FitColumnsKeepingSeen),
    // the view's top row kept on top (sizing brings the picked row into
    // view; the rows above it did not move meanwhile).
    void Fit(TVqxGrid &sg, int stretchColumn, bool wordWrap);

private:
    std::vector<int> m_widths;
    int m_next = 0;
};

// The view put back once a listing made again is shown: the picked object
// picked again (its row clicked), then the row of the first of shown (the
// top row on the screen before) on top again, when the listing has them.
void KeepGridView(TVqxGrid &sg, const std::vector<tVqxObject *> &shown, tVqxObject *picked);
// The footer's text for a sum still being counted.
QString ListingCountingText();

// Calls moved whenever the user moves the grid's view or its pick: a key or
// a click on the grid, the wheel, the scroll bar. What code does to the view
// does not count.
void OnUserMovesGridView(TVqxGrid &sg, std::function<void()> moved);
// The columns fitted to a listing made whole after its first steps showed
// it: FitGridColumns, but a column the user sees keeps at least the width it
// had (its title and cells are never cut narrower than the user saw them),
// and a grid that needed no horizontal scroll bar needs none after: the
// stretch column gives way, down to its title's width but never below a
// readable width (24 average characters, or the width it had, or its
// widest cell stretchContent when given, whichever is less); past that the
// grid scrolls sideways.
void FitColumnsKeepingSeen(TVqxGrid &sg, int stretchColumn, bool wordWrap, int stretchContent = -1);
// The body rows on the grid's screen, top to bottom, by their objects.
std::vector<tVqxObject *> ObjectsOnGridScreen(const TVqxGrid &sg);
// The rows of the objects in the grid (-1 for one not listed), in one pass.
std::vector<int> GridRowsOf(const TVqxGrid &sg, const std::vector<tVqxObject *> &objects);
// The lowest place in the list of those objects, the list's count when it
// holds none of them (entries still waiting to be made are none of them).
qsizetype LowestPlaceOf(const tVqxList &list, const std::vector<tVqxObject *> &objects);
