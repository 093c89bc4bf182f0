#pragma once
// The program's start and end, in their fixed order, as routines that the
// main block and the tests call.
//
// Start (StartProgramUnits):
//   1. the settings store and the options (defaults, fonts, the shared and
//      the executable's switches);
//   2. the single-instance guard: when another copy runs (or the guard cannot
//      be set up) the user is asked whether to start another one; "/olej" as
//      the first parameter (whole, ignoring case) skips the question while
//      another copy runs;
//   3. "/usuwator" and "/instaluj" anywhere on the command line run the
//      uninstaller or the installer and end the program; "/pierwszykrok"
//      opens the first-step settings once (not with "/aktualizacja");
//   4. the exchange rates, the module registry, the main data module and the
//      data layer, which chooses the identity and loads its options.
// Then the main window is made and shown (its show runs the rest of the
// start) and the message loop runs.
//
// End (FinishProgramUnits), in the reverse order: every list that needs it
// is saved (when any changed or the option ZawszeZapisuj is on), the main
// data module and the module registry go, the data layer ends, the options
// are saved, the guard is released. Nothing is saved after a refused start
// (DontSaveOnExit).
#include <QString>

class TVqxApplication;

// The name of the single-instance lock: FileNameSafeText of the executable's path.
QString SingleInstanceName();
// Whether the single-instance guard of this run is held.
bool HoldsSingleInstanceLock();

// Steps 1 to 4; false when the program is to end (the user declined a second
// copy, an installer switch ran, the identity choice was cancelled).
// FinishProgramUnits must run in either case.
bool StartProgramUnits();
void FinishProgramUnits();

// The real dialogs, the progress strip and the password form (the program,
// not the tests).
void InstallProgramUi();
// Registers every folder's forms, modules, services and commands, in the
// order of the subsystems (part of InstallProgramUi; the tests call it to
// meet the program's own registration).
void RegisterProgramParts();
// Registers the shell's own commands and forms with the command registry and
// the module registry (part of InstallProgramUi).
void RegisterShellParts();
// The whole run after the application object exists: start, the main window
// and the loop, end. The loop's exit code.
int RunMorwek(TVqxApplication &app);
