#pragma once
// Packing a list of files into a new cabinet archive and unpacking every file
// of an archive into a folder: the routines behind the backups and their
// restore. Progress goes to the progress strip and questions to the message
// dialog, both through the UI hooks; the archive itself is made and read by
// TCABFile (net/CabFile.h).
#include <QString>
#include <QStringList>

class TCABFile;

// Packs the files of the list that exist into the new archive cabFile (a
// name listed twice, also in other letter case, is packed once when both
// names lead to the same file; two different files whose names differ only
// in case are both packed). With storeFolders each file keeps its folder
// without the leading '/' inside the archive, otherwise only its name.
// Stops with the error "Nie mogę utworzyć archiwum - plik istnieje." when
// cabFile exists; errors of the archive component (ECABFileError) pass on.
// True when the archive was written; false, writing nothing, when none of the
// files exists. storedAs, when given, holds for each file the path it
// stands for (a copy taken elsewhere): its folder is the one stored.
bool PackFilesToCab(const QStringList &files, const QString &cabFile, bool storeFolders,
                    const QStringList &storedAs = {});

// Unpacks every file of cabFile into targetFolder (folders made as needed).
// Stops with an error when the archive or the folder does not exist. An
// existing file is replaced without asking with overwriteAll, otherwise only
// when the user agrees. A data file and its journal of additions that the
// archive holds both are one stored state: one question for the pair, and
// both are written or neither. Entries that would land outside the target folder are
// refused. True only when the archive held at least one file and every file
// was written. The result ("Wypakowałem pliki z archiwum." or "Nie udało się
// wypakować wszystkich plików!", with the archive, the folder and the
// entries refused or not written) goes to the error log, and with showResult
// also to the message dialog. fileMode: the mode of the files written (as
// TCABFile::FileMode; -1 the usual one). The questions come first; the
// files are then unpacked while the window answers, the strip shows the
// progress and Esc stops it (TCABFile::ExtractAll), and put in place all
// together or not at all: an archive that cannot be unpacked whole, or a
// stop (the silent abort passes on), leaves the folder's files as they
// were. anyWritten, when given, tells whether any file was put in place.
bool UnpackCab(const QString &cabFile, const QString &targetFolder, bool overwriteAll, bool showResult,
               int fileMode = -1, bool *anyWritten = nullptr);

// Answers the archive component's overwrite question during one unpacking.
class TDX {
public:
    explicit TDX(bool overwriteAll) : OverwriteAll(overwriteAll) {}
    // overwrite := true with OverwriteAll, else the user's answer to
    // "Czy zastapić ten plik?" and the file's name ("Nie" its default).
    void OverwriteFilePrompt(TCABFile *sender, const QString &fileName, bool &overwrite);
    // The same for a data file and its journal of additions together ("Nie"
    // its default): the question names both.
    void OverwritePairPrompt(TCABFile *sender, const QString &fileName, const QString &partnerName, bool &overwrite);

    bool OverwriteAll = false;
};
