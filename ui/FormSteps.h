#pragma once
// The steps of the forms shown modally (TVqxForm::ShowModal of VqxForm.h):
// a form shown inside another form's step commits nothing of it as it ends.

// Notes that a command given inside a step (a button's, a link's:
// CommitCommandChanges of SlotGuard.h) left changes for the outermost step's
// end: committed when that step ends with OK, or ends in any way when it is a
// form that does not ask before discarding; one that asks and is left without
// OK puts them back instead. A form shown inside a step notes the same when
// it ends confirming changes.
void NoteCommitWaitsForTheStep();
// Whether a commit was noted for the step's end; the note is taken (cleared),
// as the outermost step does as it begins and as it ends.
bool TakeCommitWaitsForTheStep();

// How many forms shown modally as steps run now (TVqxForm::StepFormRunning
// asks whether any does).
int StepFormsRunning();
// Counts one form shown as a step running while it lives (nothing when
// counted is false: a form that is no step).
class TStepFormRun {
public:
    explicit TStepFormRun(bool counted);
    ~TStepFormRun();
    TStepFormRun(const TStepFormRun &) = delete;
    TStepFormRun &operator=(const TStepFormRun &) = delete;

private:
    bool m_counted;
};
