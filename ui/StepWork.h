#pragma once
// Work that takes longer than a moment (an export of a long listing, the
// rest of a file read before a command acts on its list), done a slice at a
// time while the window answers: between the slices the program's events
// run (painting, the window system's questions, timers), and the progress
// strip shows what is done. The user's input is held off meanwhile, so that
// nothing the work reads changes under it (a filter, the listing, another
// module), except Esc, which stops the work; closing a window stops it too,
// and the window is closed once the wait has ended (an outer wait's end,
// when waits are nested): a close is never lost. The strip is cleared at the
// end either way. Main thread only.
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <functional>
#include <future>

// What a slice of the work reports: Done of Total (Total 0: the text alone;
// no text either: nothing shown, the caller's own form tells what it waits
// for). EscStops false: what runs now can no longer be stopped (a file put
// in place, a stop already under way), so Esc is ignored, a window's close
// waits for the work's end, and the strip does not offer Esc.
struct TStepProgress {
    qint64 Done = 0;
    qint64 Total = 0;
    QString Text;
    bool EscStops = true;
};

// The time a slice may take.
constexpr qint64 StepWorkSliceNs = 10'000'000;

// Calls step until it answers true (the work is whole), each call given the
// time it may take (StepWorkSliceNs; each call makes some progress however
// little time it is given); true then, false when the user stopped it (step is not
// called again). An error raised by step ends the work and passes on.
bool RunInSteps(const std::function<bool(qint64 budgetNs, TStepProgress &progress)> &step);
// The same, the stop being the silent abort of the command.
void RunInStepsOrAbort(const std::function<bool(qint64 budgetNs, TStepProgress &progress)> &step);
// Calls each(i) for i from 0 to count - 1 a slice at a time
// (RunInStepsOrAbort: Esc is the silent abort), at least one in every slice,
// the strip showing the text and how many are done. unchanged, when given,
// is asked before every slice: false (what the work goes through changed
// between two slices, so that it would mix two states) ends the work with
// the error ListChangedText(). Nothing for a count of 0.
void ForEachInSteps(qsizetype count, const QString &text, const std::function<void(qsizetype)> &each,
                    const std::function<bool()> &unchanged = {});
// Waits for work on another thread that can no longer be stopped (a file
// being written whole), a slice at a time while the window answers, the
// strip showing the text: done is given each slice's time to wait and
// answers whether the work has ended. Esc has nothing to stop then, and the
// strip does not offer it; an empty text shows no strip at all (the form
// that waits says so itself).
void WaitInSteps(const QString &text, const std::function<bool(qint64 budgetNs)> &done);
// The same for work that is part of a command Esc may stop (a backup's
// reads): Esc stops the command, not the work, which is waited for to its
// end (the strip saying so); then the command's silent abort is raised.
void WaitInStepsOrAbort(const QString &text, const std::function<bool(qint64 budgetNs)> &done);
// Runs work on a thread of its own while the window answers (WaitInSteps,
// the strip showing the text, none for an empty one) and gives its result; an error it raised
// passes on here. work must touch nothing that belongs to the window's
// thread (widgets, lists, the UI hooks): it is a computation on what it was
// given (a password's hash).
template <typename T>
T RunOnThreadInSteps(const QString &text, std::function<T()> work)
{
    std::future<T> running = std::async(std::launch::async, std::move(work));
    WaitInSteps(text, [&](qint64 budgetNs) {
        return running.wait_for(std::chrono::nanoseconds(budgetNs)) == std::future_status::ready;
    });
    return running.get();
}
// The same through WaitInStepsOrAbort: Esc, once the work ended, is the
// command's silent abort (what the work made is the caller's to let go).
template <typename T>
T RunOnThreadInStepsOrAbort(const QString &text, std::function<T()> work)
{
    std::future<T> running = std::async(std::launch::async, std::move(work));
    WaitInStepsOrAbort(text, [&](qint64 budgetNs) {
        return running.wait_for(std::chrono::nanoseconds(budgetNs)) == std::future_status::ready;
    });
    return running.get();
}
// "Lista zmieniła się w trakcie pracy; przerwano."
QString ListChangedText();
// Whether such work is under way (its input held off).
bool StepWorkRunning();
// The innermost such work under way, as a number of its own that no other
// work is given (0: none); the one whose slice runs now (0: none, or the
// events between its slices run). Work that runs on its own between turns
// of the event loop (a list module's read of its list) tells by them whether
// the wait under way is its own (it reads there: the wait waits for it) or
// another command's, which may hold the files it reads (it waits quietly
// then, for the wait's end).
quint64 StepWorkUnderWay();
quint64 StepWorkSliceRunning();
// The message of work that ran in the events between the slices of a wait
// (a timer's tick; not the waiting command's own slice, nor a window opened
// there) is kept and shown once no such work is under way: a wait never
// shows another work's message, which would stand in the middle of the
// command. True when it was kept; false: show it now.
bool TellAfterStepWork(const QString &message);
// The strip's text of a work that Esc stops: the text with how it is stopped.
QString StepWorkText(const QString &text);
// A test makes every slice the smallest its work knows (each given no
// time: a work still makes some progress in each); false: as the program.
void UseSmallestStepWorkSlices(bool smallest);
// A test lets the events run once at the start of every such work, before
// its first slice, so that what happens "during a wait" happens there on a
// machine of any speed (a work on a thread may end before its first slice is
// asked); false: as the program.
void TurnEventsFirstInEveryWait(bool first);
