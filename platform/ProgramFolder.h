#pragma once
// Where the program lives: the one resolver of every location that starts
// from the program folder. Nothing else asks Qt or the system where the
// program is. Paths use '/' and keep their case.
#include <QString>

// The program folder with a trailing '/': $MORWEK_HOME when set (tests,
// portable use), else the executable's folder when an earlier version left its
// data there (the executable's settings file or a non-empty "dane/") and it is
// writable, else $XDG_DATA_HOME/morwek/ (created when missing).
QString ProgramFolder();
// True when ProgramFolder() is the executable's folder kept for an earlier
// version's data.
bool ProgramFolderBesideExecutable();

// The running executable's full path and its bare file name ("morwek").
QString ExecutablePath();
QString ExecutableFileName();
// Makes the program report another executable path (tests, tools); an empty
// path puts back the real one.
void OverrideExecutablePath(const QString &path);

// The executable's settings file: the program folder + the executable's file
// name + ".ini".
QString ExeSettingsFileName();
// The folder that holds one sub-folder per identity: program folder + "dane/".
QString DefaultIdentitiesRoot();

// Forgets the folder resolved so far (the environment changed).
void ResetProgramFolder();
