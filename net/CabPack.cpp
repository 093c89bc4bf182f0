/*
 * Packs a list of files into a new cabinet and unpacks a cabinet into an existing folder, putting
 * the progress strip, the questions to the user and the log around the TCABFile that does the
 * work. Packing drops unusable and repeated paths, then calls Compress. Unpacking ties the
 * overwrite events to a TDX and pairs each data file with its journal, so that one answer covers
 * both. Wrong arguments raise an error, while an incomplete extraction is reported through the
 * result, the log and, on request, a message.
 */
#include "net/CabPack.h"

#include "core/ErrorLog.h"
#include "core/ErrorRoutines.h"
#include "core/FileHelpers.h"
#include "core/TextCase.h"
#include "core/UiHooks.h"
#include "data/ListJournal.h"
#include "net/CabFile.h"

#include <QDir>
#include <QFileInfo>

#include <climits>
#include <sys/stat.h>
#include <vector>

namespace {

// Clears the progress strip however the operation ends.
struct TClearProgress {
    ~TClearProgress()
    {
        // An exception leaving a destructor would end the program, so one from the hook is dropped
        // here.
        try {
            UiHooks().ClearProgress();
        } catch (...) {
        }
    }
};

QString Listed(const QStringList &names) { return names.join(QStringLiteral(", ")); }

const QString JournalEnding = QStringLiteral(".dopisane");

// A data file and its journal of additions are one stored state: each is
// the other's partner, written together or not at all.
QString DataFilePartner(const QString &entryName)
{
    // "osoby.dat.dopisane" loses its last 9 characters and gives "osoby.dat"; the folder in front
    // and the case of the letters stay. A ".dopisane" file without ".dat" before it has no
    // partner.
    if (entryName.endsWith(QStringLiteral(".dat") + JournalEnding, Qt::CaseInsensitive))
        return entryName.chopped(JournalEnding.size());
    if (entryName.endsWith(QStringLiteral(".dat"), Qt::CaseInsensitive))
        return JournalNameOf(entryName);
    return QString();
}

} // namespace

void TDX::OverwriteFilePrompt(TCABFile *, const QString &fileName, bool &overwrite)
{
    // With OverwriteAll set the question is never shown, as || stops at the first true.
    overwrite = OverwriteAll || AskDefaultNo(QStringLiteral(u"Czy zastapić ten plik?\r\n") + fileName);
}

void TDX::OverwritePairPrompt(TCABFile *, const QString &fileName, const QString &partnerName, bool &overwrite)
{
    // Either partner may be reached first in the archive, so the two are sorted out here and the
    // question names the data file before its journal.
    const bool journalFirst = fileName.endsWith(JournalEnding, Qt::CaseInsensitive);
    const QString &data = journalFirst ? partnerName : fileName;
    const QString &journal = journalFirst ? fileName : partnerName;
    overwrite = OverwriteAll ||
                AskDefaultNo(QStringLiteral(u"Czy zastąpić ten plik danych razem z jego dziennikiem dopisanych "
                                            u"danych? Plik i dziennik są odtwarzane razem albo wcale.\r\n") +
                             data + QStringLiteral("\r\n") + journal);
}

bool PackFilesToCab(const QStringList &files, const QString &cabFile, bool storeFolders,
                    const QStringList &storedAs)
{
    TUiHooks &ui = UiHooks();
    ui.SetProgressText(QStringLiteral("Pakuję pliki..."));
    // Declared before the checks below, so the strip is cleared also when one of them, or
    // Compress, leaves by an exception.
    TClearProgress clear;

    const QString progressText = QStringLiteral(u"Wykonuję ") + QFileInfo(cabFile).fileName();
    TCABFile cab;
    cab.CABFile = cabFile;
    cab.ProgressText = progressText;

    // exists() follows links and is false for one whose target is gone; isSymLink catches that
    // case. Compress would replace an existing archive, so the refusal has to come before it.
    if (QFileInfo(cabFile).exists() || QFileInfo(cabFile).isSymLink())
        RaiseError(QStringLiteral(u"Nie mogę utworzyć archiwum - plik istnieje.\r\n") + cabFile);

    // A name is skipped when an earlier one equals it ignoring case and leads
    // to the same file; two different files whose names differ only in case
    // (possible here, unlike on the systems the archives come from) are both
    // kept, so a backup never silently lacks one of them.
    struct TAdded {
        QString Name;
        dev_t Device;
        ino_t Inode;
    };
    std::vector<TAdded> added;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString &name = files.at(i);
        const QFileInfo info(name);
        // Empty names, folders and missing files are passed over without an error; the caller
        // learns of it only when nothing at all is left to pack.
        if (name.isEmpty() || !info.isFile())
            continue;
        // Made absolute and cleaned of "." and ".." so that two spellings of one path compare
        // equal below.
        const QString full = QDir::cleanPath(info.absoluteFilePath());
        struct stat st {};
        if (::stat(QFile::encodeName(full).constData(), &st) != 0)
            continue;
        // Both the inode and the name must match: a hard link under another name is kept, and so
        // are "A.dat" and "a.dat" when they are two files, while the same path given twice goes in
        // once.
        bool same = false;
        for (const TAdded &earlier : added)
            same = same || (earlier.Device == st.st_dev && earlier.Inode == st.st_ino &&
                            SameTextIgnoringCase(earlier.Name, full));
        if (same)
            continue;
        TCABFileEntry &entry = cab.CABFileContents().AddEntry();
        entry.Name = full;
        // Without folders RelPath stays empty and a file is stored under its bare name, so two
        // files of one name from different folders make Compress raise.
        if (storeFolders) {
            // storedAs runs parallel to files, so the index is that of the input and not of the
            // entries added: if files holds three names and the second is missing, the third still
            // takes storedAs.at(2). Only the folder comes from storedAs; a file beyond its end is
            // stored under its own folder.
            entry.RelPath = i < storedAs.size()
                                ? FolderWithoutDrive(QDir::cleanPath(QFileInfo(storedAs.at(i)).absoluteFilePath()))
                                : FolderWithoutDrive(full);
            entry.DisplayName = info.fileName();
        }
        added.push_back({full, st.st_dev, st.st_ino});
    }

    ui.SetProgressText(progressText);
    // False when every name was passed over, as Compress writes nothing for an empty list.
    return cab.Compress();
}

bool UnpackCab(const QString &cabFile, const QString &targetFolder, bool overwriteAll, bool showResult,
               int fileMode, bool *anyWritten)
{
    // Set before the checks, so the caller has a definite value even when one of them raises.
    if (anyWritten)
        *anyWritten = false;
    if (!QFileInfo(cabFile).isFile())
        RaiseError(QStringLiteral("Plik nie istnieje!\r\n") + cabFile);
    if (targetFolder.isEmpty() || !QFileInfo(targetFolder).isDir())
        RaiseError(QStringLiteral("Docelowa lokalizacja nie istnieje!\r\n") + targetFolder);

    TUiHooks &ui = UiHooks();
    TDX dx(overwriteAll);
    TCABFile cab;
    cab.CABFile = cabFile;
    cab.FileMode = fileMode;
    cab.OnOverWriteFile = [&dx](const QString &fileName, TCABFile *sender, bool &overwrite) {
        dx.OverwriteFilePrompt(sender, fileName, overwrite);
    };
    cab.PartnerOf = &DataFilePartner;
    cab.OnOverWritePair = [&dx](const QString &fileName, const QString &partnerName, TCABFile *sender,
                                bool &overwrite) { dx.OverwritePairPrompt(sender, fileName, partnerName, overwrite); };
    cab.ProgressText = QStringLiteral(u"Wypakowuję pliki");

    bool result = false;
    {
        // The inner block ends the strip's text before the result is logged and the message shown.
        TClearProgress clear;
        ui.SetProgressText(QStringLiteral("Otwieram plik ") + cabFile);
        // A damaged archive leaves the list empty, which below gives false without an extraction
        // being tried.
        cab.ReadContents();
        cab.TargetPath = targetFolder;
        ui.SetProgressText(QStringLiteral(u"Wypakowuję pliki"));
        // One pass over the archive: extracting entry by entry would
        // decompress the archive from its start again for each one.
        result = cab.CABFileContents().Count() > 0 && cab.ExtractAll();
    }
    // May be true beside a false result: a declined or refused entry makes ExtractAll false
    // although the other files were put in place.
    if (anyWritten)
        *anyWritten = cab.WrittenCount() > 0;

    const QString text = result ? QStringLiteral(u"Wypakowałem pliki z archiwum.")
                                : QStringLiteral(u"Nie udało się wypakować wszystkich plików!");
    QStringList details;
    if (!cab.RefusedEntries().isEmpty())
        details << QStringLiteral(u"Pominięte pozycje archiwum spoza folderu docelowego: ") + Listed(cab.RefusedEntries());
    if (!cab.FailedEntries().isEmpty())
        details << QStringLiteral(u"Nie wypakowane pliki: ") + Listed(cab.FailedEntries());

    // The log gets everything on one line, parted by " - ", whether or not the message is shown.
    QString logLine = text + QStringLiteral(" - Archiwum: ") + cabFile + QStringLiteral(" - Folder: ") + targetFolder;
    for (const QString &line : details)
        logLine += QStringLiteral(" - ") + line;
    LogError(logLine);
    if (showResult) {
        // A report: OK alone.
        QString message = QStringLiteral("%") + text + QStringLiteral("\r\nArchiwum: ") + cabFile + QStringLiteral("\r\nFolder: ") + targetFolder;
        for (const QString &line : details)
            message += QStringLiteral("\r\n") + line;
        ui.MessageDialog(message);
    }
    return result;
}
