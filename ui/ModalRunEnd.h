#pragma once
// Calls made each time a form's modal run ends (TVqxForm::ShowModal returned
// or raised), what the form confirmed made durable first: a view shown
// behind the dialog that lists data (the start page's recent documents)
// makes itself current again. A call must not raise (it may run while an
// error passes) and should only post its work.
#include <functional>

// Returns the id that removes the call.
int AddModalRunEndedCall(std::function<void()> call);
void RemoveModalRunEndedCall(int id);
// Makes the calls (ShowModal does, at its end).
void TellModalRunEnded();
