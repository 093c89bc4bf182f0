#pragma once
// The steps of the forms shown modally (TVqxForm::ShowModal of VqxForm.h):
// a form shown inside another form's step commits nothing of it as it ends.

// Whether a form shown modally as a step runs inside another such form: a
// command given in it (a button's, a link's: CommitCommandChanges of
// SlotGuard.h) commits nothing either; what it changed is noted
// (NoteCommitWaitsForTheStep) and committed when the outermost step ends
// with OK, or ends in any way when it is a form that does not ask before
// discarding; one that asks and is left without OK puts it back instead.
bool InnerStepFormRunning();
void NoteCommitWaitsForTheStep();
