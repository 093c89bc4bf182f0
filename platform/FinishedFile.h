#pragma once
// A finished file put in place: a file written whole under a temporary name
// in its target's folder takes the target's name, flushed to the disk first
// and its folder after, so that a reader, a kill or a power cut finds the
// old file or the new one, never a part of one. The one routine such a save
// ends with when the file was written by someone else's code (a download, a
// printout to PDF) and is known by its name only.
//
// It waits on the disk: a caller on the window's thread runs it on a thread
// of its own (RunOnThreadInSteps, ui/StepWork.h).
#include <QString>

enum class TFinishedFileMode {
    AsWritten,  // the temporary file's mode stays
    KeepTarget, // the mode of the file it replaces, when one is there
};

// Flushes the temporary file, gives it the mode, renames it over target and
// flushes the folder. False (error, when given, says why) when the file
// could not be flushed or renamed: the target is then as it was and the
// temporary file stays for its owner to remove.
bool PutFinishedFileInPlace(const QString &temporary, const QString &target,
                            TFinishedFileMode mode = TFinishedFileMode::AsWritten, QString *error = nullptr);
