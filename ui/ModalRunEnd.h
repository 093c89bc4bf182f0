#pragma once
// Calls made each time a form's modal run ends (TVqxForm::ShowModal returned
// or raised), after the run's own commit: a view shown behind the dialog that
// lists data (the start page's recent documents) makes itself current again
// from what the lists hold. What a form that returned confirmed is on disk by
// then, unless it ran inside another form's step (ui/FormSteps.h): that is
// still only in memory, committed at the step's end; a step left without OK
// has put its changes back. A call that raises has its error dropped and the
// other calls are still made (the calls may run while an error passes), so a
// call should only post its work.
#include <functional>

// Returns the id that removes the call.
int AddModalRunEndedCall(std::function<void()> call);
void RemoveModalRunEndedCall(int id);
// Makes the calls (ShowModal does, at its end).
void TellModalRunEnded();
