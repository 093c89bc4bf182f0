#pragma once
// The end of a session (SIGTERM at logout or shutdown, SIGHUP when the
// terminal goes, SIGINT) turned into a call on the GUI thread, so the program
// can keep what was changed instead of dying with it in memory.
#include <functional>

// Installs the handler for the three signals once; later calls replace the
// callback. The callback runs from the event loop (any loop, modal ones
// included), once per signal received.
void InstallTerminationHandler(std::function<void()> onTerminate);

// Whether such a signal has arrived since the handler was installed.
bool TerminationRequested();
