#pragma once
// Cabinet archives (.cab): the component that writes and reads them.
//
// Backups of an identity and of the program folder are cabinet archives; the
// pack and unpack routines (net/CabPack.h) and the backup commands fill a
// TCABFile's list of files and call it. Archives are made and read by libgcab
// (the reading in net/CabReading.h, the writing in net/CabWriting.h).
//
// Writing: one cabinet, never split, all files in one cabinet folder,
// compressed with MSZIP (or stored with typNone). LZX is read but not
// written: typLZX ("strong compression") falls back to MSZIP, so such an
// archive is a little larger than asked for, never unreadable. The names
// inside the archive use '\' between folders; a name with characters outside
// ASCII is stored in UTF-8 with the archive's UTF-8 flag. A file keeps its
// last-write time as local time (2-second steps, years 1980 to 2107). One
// cabinet folder holds at most 65535 blocks of 32 KB, so the files of one
// archive may take at most 2 GB (less 32 KB), and the archive itself at most
// 0x7FFFFFFF bytes; beyond that Compress raises instead of writing a
// damaged archive.
//
// Reading: names are read as UTF-8 when the entry carries the UTF-8 flag and
// as Windows-1250 otherwise (archives of older versions of the program), with
// '\' turned into '/'. Extraction stays inside the target folder: an entry
// whose name is absolute (a leading '/' or '\', a drive letter), holds a ".."
// part, or whose folder resolves outside the target through a symbolic link
// is refused and listed in RefusedEntries(); the rest of the pass goes on.
// Files are written to a hidden working folder inside the target first and
// put in place once complete as one swap (TFileSwap, platform/FileSwap.h),
// so a damaged archive never leaves a cut file under a real name, and a
// kill leaves the target wholly old or wholly new once the next run (its
// start, or the next extraction into the folder) has finished the swap.
// An archive is written to a temporary file beside it, flushed, then
// renamed; what a killed writing left goes with the next one.
#include "core/Dates.h"
#include "core/Exceptions.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// Errors of writing an archive. The message is the error number (the system's
// error code where there is one, else 0), ": ", the text of the error kind,
// a line naming the file concerned (when there is one), and the advice to
// tell the makers.
class ECABFileError : public Exception {
public:
    using Exception::Exception;
};

enum TCompressionType { typNone, typMSZIP, typLZX };
// The LZX window 2^15 to 2^21, in this order (kept for the settings; the
// archives are written with MSZIP).
enum TLZXMemory { lzxLowest, lzxLower, lzxLow, lzxMedium, lzxHigh, lzxHigher, lzxHighest };

// One file of the list.
struct TCABFileEntry {
    // Packing: the file's path on disk. Listing: its name inside the
    // archive, folders separated by '/'.
    QString Name;
    // Packing: the folder inside the archive ('/' or '\' between folders),
    // empty for none.
    QString RelPath;
    // The bare file name, for lists shown to the user.
    QString DisplayName;
    quint32 Size = 0;    // listing: the size stored in the archive
    TDateTime Date = 0;  // listing: the stored date and time, 0 when it does not convert
};

// The list of files of a TCABFile, in order.
class TCABFileContents {
public:
    int Count() const { return static_cast<int>(m_entries.size()); }
    // 0-based.
    TCABFileEntry &GetEntry(int index) { return *m_entries.at(static_cast<size_t>(index)); }
    const TCABFileEntry &GetEntry(int index) const { return *m_entries.at(static_cast<size_t>(index)); }
    // Appends an empty entry and returns it (it stays valid while the list lives).
    TCABFileEntry &AddEntry();
    // Whether an entry's Name equals the name, ignoring case.
    bool Contains(const QString &name) const;
    void Clear() { m_entries.clear(); }

private:
    std::vector<std::unique_ptr<TCABFileEntry>> m_entries;
};

// Test seam: called on the thread that writes an archive (TCABFile::Compress)
// before it writes, with what tells whether the writing was stopped, so that
// a test can stop or break the writing at a point of its choosing whatever
// the machine's speed. Empty by default.
void SetCabWritingHook(std::function<void(const std::function<bool()> &stopped)> hook);
// The same for the thread that unpacks an archive (TCABFile::ExtractAll,
// ExtractFile), called before it writes anything.
void SetCabExtractingHook(std::function<void(const std::function<bool()> &stopped)> hook);
// The hooks set, as the writing and the unpacking call them.
const std::function<void(const std::function<bool()> &stopped)> &CabWritingHook();
const std::function<void(const std::function<bool()> &stopped)> &CabExtractingHook();

// Test seam: called at each of the last steps of making an archive (the
// temporary file flushed, its rename to the archive's name, the folder
// flushed) and of a backup (its working copies removed), with the step's
// name, so that a test can stop the process there. Empty by default.
void SetArchiveStepHook(std::function<void(const char *step)> hook);
void ArchiveStep(const char *step);
// Removes from the folder the temporary files of archives whose writing was
// killed: files of their names ("CAB…" + ".morwek-archiwum.tmp") that no
// writing holds; nothing else. The number removed; failed, when given,
// receives the number of such files that could not be removed.
int RemoveLeftArchiveTemporaries(const QString &folder, int *failed = nullptr);

class TCABFile : public QObject {
public:
    // While the archive is written (on the calling thread, between the
    // slices of its wait): the bytes of the files handed to the compressor
    // before the current one, and the total size of the files.
    using TCompressProgressEvent = std::function<void(TCABFile *sender, qint64 done, qint64 total)>;
    // While extracting: the file's name, its size and the bytes written (0
    // when it starts, its size when it is in place).
    using TDecompressProgressEvent =
        std::function<void(TCABFile *sender, const QString &fileName, qint64 fileSize, qint64 written)>;
    // Before an existing file is replaced; overwrite starts true.
    using TOverWriteFileEvent = std::function<void(const QString &fileName, TCABFile *sender, bool &overwrite)>;
    // For an entry's name (its folder inside the archive included), the name
    // of the entry that is written with it or not at all; empty for none.
    using TPartnerOfEvent = std::function<QString(const QString &entryName)>;
    // Before two partners are written where either exists already (file
    // names as written); overwrite starts true and decides for both.
    using TOverWritePairEvent =
        std::function<void(const QString &fileName, const QString &partnerName, TCABFile *sender, bool &overwrite)>;

    // Compression typMSZIP, an empty list.
    explicit TCABFile(QObject *owner = nullptr);
    ~TCABFile() override;

    TCABFileContents &CABFileContents() { return m_contents; }
    const TCABFileContents &CABFileContents() const { return m_contents; }

    // The archive's full name.
    QString CABFile;
    TCompressionType CompressionType = typMSZIP;
    TLZXMemory LZXMemory = lzxHighest;
    // The folder into which files are extracted; empty means the current folder.
    QString TargetPath;
    // The mode of each extracted file (0600 for data files); -1 leaves the
    // library's (0666 less the umask).
    int FileMode = -1;

    // The strip's text while the archive is written or unpacked; empty:
    // "Pakuję " or "Wypakowuję " and the archive's name.
    QString ProgressText;
    TCompressProgressEvent OnCompressProgress;
    TDecompressProgressEvent OnDecompressProgress;
    TOverWriteFileEvent OnOverWriteFile;
    // Pairs of entries in ExtractAll: an entry whose partner the archive
    // holds too (names compared ignoring case) is written only with it. The
    // first of the two reached asks OnOverWritePair once when either file
    // exists already (neither is asked through OnOverWriteFile), and a "no"
    // leaves both as they are.
    TPartnerOfEvent PartnerOf;
    TOverWritePairEvent OnOverWritePair;

    // Writes CABFile from the list: each entry's file is stored as RelPath +
    // '\' + its file name, or its file name alone when RelPath is empty.
    // Raises ECABFileError when a file cannot be opened or read, two entries
    // would get the same name in the archive, or the archive cannot be
    // written; then nothing is left under CABFile's name (an archive there
    // before stays as it was). True on success (an existing CABFile is
    // replaced); false, writing nothing, for an empty list (a cabinet without
    // files is not valid). The archive is written on a thread of its own
    // while the calling thread (the window's) waits for it a slice at a time
    // (RunInSteps, ui/StepWork.h): the window answers, the strip shows
    // ProgressText and the bytes written, and Esc stops the writing; then
    // nothing is left either, and the command's silent abort is raised.
    bool Compress();
    // After Compress: the total size of the files and the archive's size.
    qint64 TotalSize() const { return m_totalSize; }
    qint64 CompressedSize() const { return m_compressedSize; }

    // Clears the list and fills it with the archive's files (Name, DisplayName,
    // Size, Date); writes nothing. A missing or damaged archive leaves the
    // list empty; never raises for those.
    void ReadContents();
    // Extracts the one file whose name inside the archive equals name ('/' or
    // '\' between folders), ignoring case, into TargetPath + its folder
    // (folders are made as needed). True only when the file was written: false
    // for a missing or damaged archive, a name it does not hold, an entry
    // refused as unsafe, a replacement declined through OnOverWriteFile, or a
    // failure to write. Never raises for those; an exception of an event
    // handler passes on.
    bool ExtractFile(const QString &name);
    // Extracts every file of the archive the same way in one pass. True when
    // the archive holds at least one file and every one was written.
    // Both first decide, on the calling thread, which entries are taken (the
    // events that ask whether a file is replaced run there, before anything
    // is written); then the archive is unpacked into a working folder in the
    // target on a thread of its own while the calling thread (the window's)
    // waits for it a slice at a time (RunInSteps, ui/StepWork.h): the window
    // answers, the strip shows ProgressText and how far it is, and Esc stops
    // it. The files taken are put in place only once all were unpacked
    // whole, all of them or none (one swap, TFileSwap): a damaged archive, a
    // failure or a stop leaves the target's files as they were (a stop then
    // raises the command's silent abort), and a kill leaves them wholly old
    // or wholly new once the next start, or the next extraction into the
    // folder (which deals with it first), has finished or undone the swap.
    bool ExtractAll();
    // The entries of the last extraction refused because they would land
    // outside the target folder, and those not written for any other reason
    // (declined, failed, or not put in place because the unpacking did not
    // end whole).
    const QStringList &RefusedEntries() const { return m_refused; }
    const QStringList &FailedEntries() const { return m_failed; }
    // How many files the last extraction put in place.
    int WrittenCount() const { return m_written; }

private:
    bool ExtractionPass(bool all, const QString &wanted);

    TCABFileContents m_contents;
    qint64 m_totalSize = 0;
    qint64 m_compressedSize = 0;
    QStringList m_refused;
    QStringList m_failed;
    int m_written = 0;
};
