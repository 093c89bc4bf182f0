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

// An internal error: a short code of the failing place (a number or a word)
// and a detail. Writes "INT ERR: " + code + TAB + the message to the error
// log, shows the message (the detail, the advice lines and the code), then
// stops the operation silently (RaiseUserAbort).
[[noreturn]] void RaiseInternalError(const QString &code, const QString &detail);

// The fatal stop: writes "HALT ERR: " + message to the error log, tells the
// user that the program closes (OK only), and asks the program to end once its
// main loop runs next (a request made before the loop runs is kept). Returns
// to its caller, which treats the program as ending; never raises.
void FatalHalt(const QString &message);

// Raises the base exception with the message, unchanged, when condition holds.
void RaiseIf(bool condition, const QString &message);
// The same check; returns the condition (false) when it returns.
bool RaiseWhen(bool condition, const QString &message);
