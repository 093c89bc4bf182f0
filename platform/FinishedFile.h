#pragma once
// A finished file put in place: a file written whole under a temporary name
// in its target's folder takes the target's name, flushed to the disk first
// and its folder after, so that a reader, a kill or a power cut finds the
// old file or the new one, never a part of one. Every save that ends with a
// rename over the file's name ends here: PutFinishedFileInPlace for a file
// written by someone else's code (a download, a printout to PDF) and known
// by its name only, PutFileInPlace for a writer that holds the file open or
// has flushed it already.
//
// It waits on the disk: a caller on the window's thread runs it on a thread
// of its own (RunOnThreadInSteps, ui/StepWork.h).
#include <QByteArray>
#include <QString>

#include <functional>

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

// What PutFileInPlace waits for on the disk.
enum class TPutFlush {
    FileAndFolder, // the file before the rename, the folder after it
    Folder,        // the folder only: the writer flushed the file itself, ahead
    Nothing,       // neither: a file that only tells something, or one whose
                   // folder a rename that follows in it flushes
};

// The rename over the target that every save ends with: flushes the
// temporary file (through fd when the writer holds it open, else opened by
// its name without following a link), renames it over target, runs renamed
// (when given) once the file has the name, and flushes the folder; fd stays
// open for its owner. 0, or the errno of the failed flush or rename: the
// target is then as it was and the temporary file stays for its owner to
// remove.
int PutFileInPlace(int fd, const QByteArray &temporary, const QByteArray &target,
                   TPutFlush flush = TPutFlush::FileAndFolder, const std::function<void()> &renamed = {});
