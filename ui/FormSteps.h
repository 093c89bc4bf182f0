#pragma once
// The steps of the forms shown modally (TVqxForm::ShowModal of VqxForm.h):
// a form shown inside another form's step commits nothing of it as it ends.

// Notes that a command given inside a step (CommitCommandChanges of
// SlotGuard.h) left changes for the outermost step's end to commit.
void NoteCommitWaitsForTheStep();
