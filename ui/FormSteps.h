#pragma once
// The steps of the forms shown modally (TVqxForm::ShowModal of VqxForm.h):
// a form shown inside another form's step commits nothing of it as it ends.

// Notes that a command given inside a step (a button's, a link's:
// CommitCommandChanges of SlotGuard.h) left changes for the outermost step's
// end: committed when that step ends with OK, or ends in any way when it is a
// form that does not ask before discarding; one that asks and is left without
// OK puts them back instead.
void NoteCommitWaitsForTheStep();
