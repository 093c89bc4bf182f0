#pragma once
// The routines through which operations stop.
#include <QString>

// Stops the operation with an error message. A message of two or more
// characters that does not begin with '%' gets one in front, so an error never
// shows a Cancel button. Before the main window exists, and when the program
// was started without parameters, the message is shown and the program ends.
[[noreturn]] void RaiseError(const QString &message);

// Stops the operation silently (the user cancelled): EVqxIntBreak once the main
// window exists, before it the base exception with "Przerwano!".
[[noreturn]] void RaiseUserAbort();

// Raises the base exception with the message, unchanged, when condition holds.
void RaiseIf(bool condition, const QString &message);
// The same check; returns the condition (false) when it returns.
bool RaiseWhen(bool condition, const QString &message);
