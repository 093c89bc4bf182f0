#include "data/CommitGroup.h"

#include "core/Crc32c.h"
#include "core/ErrorLog.h"
#include "core/Exceptions.h"
#include "data/CommitRecord.h"
#include "data/DataFile.h"
#include "data/JournalFold.h"
#include "data/JournalFormat.h"
#include "data/JournalInternal.h"
#include "data/ListFileInSteps.h"
#include "data/ListJournalHooks.h"
#include "data/VqxList.h"
#include "data/VqxStream.h"
#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QtEndian>

#include <fcntl.h>
#include <functional>
#include <set>
#include <unistd.h>

// The record of a commit of several lists (TCommitRecord, CommitRecord.h),
// "zatwierdzenie.grupa" in the lists' folder, all numbers little-endian:
//
//   magic    12 bytes  "VQXZATWIERD2" ("VQXZATWIERDZ": the form before)
//   count     4        the number of parts, then each part:
//     kind    1        TCommitPartKind: 1 JournalAppended, 2 FileWrittenWhole
//     length  4        of the file's name
//     name             UTF-8: the file's bare name in the record's folder
//                      (the form before: the writer's absolute path, of
//                      which only the last part is taken)
//     1: journal name 24  the start of the journal's header (the content it
//                         extends), length 8 and turn 4 it is confirmed to
//     2: replaced  8 + 4  size (-1: no file yet) and CRC-32C of the file
//                         replaced; new 8 + 4: of the new file, whose bytes
//                         wait beside it as "<file>.grupa"
//   check     4        CRC-32C of everything before it
//
// The commit: each journal's records appended unconfirmed and each new file
// waiting beside its list; then the record written whole and renamed into
// place (the moment the commit is made); then each journal confirmed, each
// file written, and the record removed. A kill before the record leaves
// nothing confirmed; a kill after it is finished by the next reading of any
// list of the folder, or before a backup takes the folder, on the files
// beside the record only (whichever path the folder is read by), each part
// checked by what the record says of it (CommitGroupFinish.cpp). The
// finisher's rule:
//   - every part usable (or applied already): apply all of them;
//   - a part unusable and none applied: apply none, keep every part aside
//     as found, tell;
//   - a part unusable and some applied: apply every usable part, keep every
//     part aside as found, tell which part is where.
// A record damaged, or naming anything but a file beside it, is kept aside
// with the folder's waiting files and copies of its journals holding
// unconfirmed records, and told: which changes it confirmed is not known.

namespace {

using JournalFormat::putUInt32;
using JournalFormat::putUInt64;
using JournalFormat::takeUInt32;

constexpr char kCommitMagic[12] = {'V', 'Q', 'X', 'Z', 'A', 'T', 'W', 'I', 'E', 'R', 'D', '2'};
constexpr char kOldCommitMagic[12] = {'V', 'Q', 'X', 'Z', 'A', 'T', 'W', 'I', 'E', 'R', 'D', 'Z'};
// The journal part's fixed bytes after the name, and the file part's.
constexpr qint64 kJournalPartSize = JournalFormat::kNameSize + 8 + 4;
constexpr qint64 kFilePartSize = 2 * (8 + 4);

void putCommitText(QByteArray &out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    putUInt32(out, quint32(utf8.size()));
    out += utf8;
}

void putFileContent(QByteArray &out, const TFileContent &content)
{
    putUInt64(out, quint64(content.Size));
    putUInt32(out, content.Sum);
}

TFileContent takeFileContent(const char *p) { return {qint64(qFromLittleEndian<quint64>(p)), takeUInt32(p + 8)}; }

// A name of a file in the record's folder itself.
bool bareName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0'));
}

// Reads the bytes of one part after its kind and name (at, within end);
// false when they are not all there or the kind is unknown.
bool takeCommitPartBody(const QByteArray &bytes, qint64 &at, qint64 end, TCommitPart &part)
{
    const char *p = bytes.constData() + at;
    if (part.Kind == TCommitPartKind::JournalAppended && end - at >= kJournalPartSize) {
        part.JournalName = bytes.mid(at, JournalFormat::kNameSize);
        part.Length = qint64(qFromLittleEndian<quint64>(p + JournalFormat::kNameSize));
        part.Turn = takeUInt32(p + JournalFormat::kNameSize + 8);
        at += kJournalPartSize;
        return true;
    }
    if (part.Kind == TCommitPartKind::FileWrittenWhole && end - at >= kFilePartSize) {
        part.Replaced = takeFileContent(p);
        part.New = takeFileContent(p + 12);
        at += kFilePartSize;
        return true;
    }
    return false;
}

} // namespace

QByteArray TCommitRecord::Bytes() const
{
    QByteArray out(kCommitMagic, sizeof kCommitMagic);
    putUInt32(out, quint32(Parts.size()));
    for (const TCommitPart &part : Parts) {
        out.append(char(part.Kind));
        putCommitText(out, part.File);
        if (part.Kind == TCommitPartKind::JournalAppended) {
            out += part.JournalName;
            putUInt64(out, quint64(part.Length));
            putUInt32(out, part.Turn);
        } else {
            putFileContent(out, part.Replaced);
            putFileContent(out, part.New);
        }
    }
    putUInt32(out, Crc32c(out.constData(), out.size()));
    return out;
}

TCommitRecordRead TCommitRecord::Read(const QByteArray &bytes, TCommitRecord &record, QStringList &elsewhere)
{
    const bool old = bytes.startsWith(QByteArray(kOldCommitMagic, sizeof kOldCommitMagic));
    if (bytes.size() < qint64(sizeof kCommitMagic) + 8 ||
        (!old && !bytes.startsWith(QByteArray(kCommitMagic, sizeof kCommitMagic))) ||
        Crc32c(bytes.constData(), bytes.size() - 4) != takeUInt32(bytes.constData() + bytes.size() - 4))
        return TCommitRecordRead::Damaged;
    const qint64 end = bytes.size() - 4;
    qint64 at = sizeof kCommitMagic;
    const quint32 count = takeUInt32(bytes.constData() + at);
    at += 4;
    std::set<QString> named;
    for (quint32 i = 0; i < count; ++i) {
        if (end - at < 5)
            return TCommitRecordRead::Damaged;
        TCommitPart part;
        part.Kind = TCommitPartKind(quint8(bytes.at(at)));
        const quint32 length = takeUInt32(bytes.constData() + at + 1);
        at += 5;
        if (end - at < length)
            return TCommitRecordRead::Damaged;
        const QString written = QString::fromUtf8(bytes.constData() + at, length);
        at += length;
        part.File = old ? written.section(QLatin1Char('/'), -1) : written;
        if (!bareName(part.File) || !named.insert(part.File).second)
            elsewhere << written;
        if (!takeCommitPartBody(bytes, at, end, part))
            return TCommitRecordRead::Damaged;
        record.Parts << part;
    }
    if (at != end)
        return TCommitRecordRead::Damaged;
    return elsewhere.isEmpty() ? TCommitRecordRead::Read : TCommitRecordRead::Elsewhere;
}

namespace {

using JournalInternal::appendToJournal;
using JournalInternal::confirmWritten;
using JournalInternal::groupNameIn;
using JournalInternal::journalName;
using JournalInternal::journalPositions;
using JournalInternal::knowContent;
using JournalInternal::noteGroupConfirmed;
using JournalInternal::noteGroupNotMade;
using JournalInternal::noteGroupUnconfirmed;
using JournalInternal::stateOf;
using JournalInternal::TJournalState;
using JournalInternal::waitingNameOf;

std::function<void(const char *)> &groupHook()
{
    static std::function<void(const char *)> hook;
    return hook;
}

void groupStep(const char *step)
{
    if (groupHook())
        groupHook()(step);
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Why the lists cannot be committed together, or empty: each must be read
// whole, in one folder (folder), as this copy read or wrote it, held by
// this copy or by nobody (a list let go around a dialog), and have changes
// to commit (unless they wait in files written ahead, changesAhead).
QString whyNotTogether(const QList<tVqxList *> &lists, const QString &folder, bool changesAhead = false)
{
    for (tVqxList *list : lists) {
        const QString &file = list->FileName;
        if (!changesAhead && ListChangesDurable(*list))
            return file + QStringLiteral(u": nie ma w nim zmian do zapisania");
        if (list->Unloaded || file.isEmpty())
            return file + QStringLiteral(u": plik nie został wczytany w całości");
        if (QFileInfo(file).absolutePath() != folder)
            return file + QStringLiteral(u": plik leży w innym folderze niż pozostałe");
        if (list->ChangedOnDisk())
            return file + QStringLiteral(u": plik został zmieniony przez inny program");
        if (!JournalAsKnown(*list))
            return JournalNameOf(file) + QStringLiteral(u": dziennik został zmieniony przez inny program");
        const bool held = list->Locked && list->LockHandle >= 0 && LockHoldsFile(list->LockHandle, file);
        if (!held && (list->Locked || list->IsFileBusy()))
            return LockInfoText(file);
    }
    return QString();
}

// A commit being written: each list, whether its part is its journal, and
// the record.
struct TCommitWriting {
    struct TMember {
        tVqxList *List;
        bool Journal = false;
    };
    QList<TMember> Members;
    TCommitRecord Record;

    // Anything that fails before the record is written leaves nothing
    // confirmed: the records appended go, and so do the waiting files (the
    // lists are saved one by one, each whole).
    void Drop() const
    {
        for (const TMember &m : Members) {
            if (m.Journal)
                noteGroupNotMade(stateOf(*m.List));
            else
                RemoveSideFile(waitingNameOf(m.List->FileName));
        }
    }
};

// The list's part written, not yet confirmed: its records appended to its
// journal, or, where they cannot be, its new bytes waiting beside its file.
// False with the reason in why when neither could be written.
bool writeListPart(tVqxList &list, TCommitWriting &writing, QString &why)
{
    TJournalState &state = stateOf(list);
    QList<qsizetype> positions;
    QString error;
    // The record names the file within its folder.
    const QString name = QFileInfo(list.FileName).fileName();
    if (journalPositions(list, state, positions)) {
        bool changed = false;
        if (appendToJournal(list, state, positions, changed, error, false)) {
            writing.Members << TCommitWriting::TMember{&list, true};
            if (state.Written != state.Confirmed)
                writing.Record.Parts << TCommitPart::Journal(name, journalName(state), state.Written, state.Turn + 1);
            return true;
        }
        LogError(QStringLiteral(u"Nie dopisałem danych do dziennika pliku (zapisuję cały plik): ") + error);
    }
    // A file not there yet is written new (its size taken as -1).
    const bool exists = QFileInfo::exists(list.FileName);
    if (exists && !knowContent(list, state)) {
        why = list.FileName + QStringLiteral(u": nie mogę odczytać pliku danych");
        return false;
    }
    tVqxStream stream;
    list.SaveDataImage(stream);
    const QByteArray bytes = stream.TakeBytes();
    if (!WriteSideFile(waitingNameOf(list.FileName), bytes, &why))
        return false;
    writing.Members << TCommitWriting::TMember{&list, false};
    writing.Record.Parts << TCommitPart::WholeFile(
        name, exists ? TFileContent{state.ContentSize, state.ContentSum} : TFileContent{-1, 0},
        TFileContent{bytes.size(), Crc32c(bytes.constData(), bytes.size())});
    return true;
}

// Every list's part written, then the record (the commit made). False with
// the reason when a step failed: nothing is confirmed then.
bool makeCommit(const QList<tVqxList *> &lists, const QString &folder, TCommitWriting &writing, QString &why)
{
    for (tVqxList *list : lists) {
        try {
            if (!writeListPart(*list, writing, why))
                return false;
        } catch (const Exception &e) {
            why = e.Message();
            return false;
        }
    }
    groupStep("written");
    if (!writing.Record.Parts.isEmpty() && !WriteSideFile(groupNameIn(folder), writing.Record.Bytes(), &why))
        return false;
    syncFolder(folder);
    groupStep("made");
    return true;
}

// The commit made: each journal confirmed; the lists whose journal could
// not be confirmed (each written whole after).
QList<tVqxList *> confirmJournals(const TCommitWriting &writing)
{
    QList<tVqxList *> unconfirmed;
    QString error;
    for (const TCommitWriting::TMember &m : writing.Members) {
        if (!m.Journal)
            continue;
        TJournalState &state = stateOf(*m.List);
        const int fd =
            ::open(QFile::encodeName(JournalNameOf(m.List->FileName)).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0 && FileStampOfOpenFile(fd) == state.Known && confirmWritten(fd, state, error)) {
            noteGroupConfirmed(state);
        } else {
            LogError(QStringLiteral(u"Nie potwierdziłem dziennika pliku (zapisuję cały plik): ") + m.List->FileName);
            noteGroupUnconfirmed(state);
            unconfirmed << m.List;
        }
        if (fd >= 0)
            ::close(fd);
    }
    return unconfirmed;
}

// Why the lists of folder cannot be committed together; empty: they can.
QString whyNotTogetherIn(const QList<tVqxList *> &lists, const QString &folder, bool changesAhead = false)
{
    if (lists.size() < 2)
        return QStringLiteral(u"mniej niż dwa pliki do zapisania razem");
    return whyNotTogether(lists, folder, changesAhead);
}

} // namespace

bool SaveListsChangesTogether(const QList<tVqxList *> &lists, QString *notMade)
{
    const QString folder = lists.isEmpty() ? QString() : QFileInfo(lists.first()->FileName).absolutePath();
    QString why = whyNotTogetherIn(lists, folder);
    if (notMade)
        *notMade = why;
    if (!why.isEmpty())
        return false;
    TCommitWriting writing;
    if (!makeCommit(lists, folder, writing, why)) {
        LogError(QStringLiteral(u"Nie zatwierdziłem zmian kilku plików razem (nie zapisuję żadnego z nich): ") + why);
        if (notMade)
            *notMade = why;
        writing.Drop();
        return false;
    }
    // Made: from here on each list finishes its part (a kill meanwhile is
    // finished at the next reading).
    const QList<tVqxList *> unconfirmed = confirmJournals(writing);
    groupStep("confirmed");
    bool all = true;
    for (const TCommitWriting::TMember &m : writing.Members)
        if (!m.Journal && !m.List->Save())
            all = false;
    // A journal that could not be confirmed: its list is written whole now,
    // which finishes its part, so that no record is left behind to name a
    // journal a later save folds in.
    for (tVqxList *list : unconfirmed)
        if (!list->Save())
            all = false;
    if (all)
        RemoveSideFile(groupNameIn(folder));
    return all;
}

struct TListFilesCommit::TState {
    TCommitWriting Writing;
    QByteArray RecordBytes;
};

TListFilesCommit::TListFilesCommit(QList<TListFileInSteps *> files)
    : m_files(std::move(files)), m_state(std::make_unique<TState>())
{
}

TListFilesCommit::~TListFilesCommit() = default;

bool TListFilesCommit::Prepare(QString &why)
{
    QList<tVqxList *> lists;
    for (TListFileInSteps *file : std::as_const(m_files))
        lists << &file->List();
    // No fold puts a file of these lists in place until the commit ends:
    // the record names each file as it is now.
    m_foldsHeld = std::make_unique<TJournalFoldsHeld>();
    m_folder = lists.isEmpty() ? QString() : QFileInfo(lists.first()->FileName).absolutePath();
    // The lists may hold their changes already or get them once it is made.
    why = whyNotTogetherIn(lists, m_folder, true);
    for (TListFileInSteps *file : std::as_const(m_files))
        if (why.isEmpty() && !file->Flushed())
            why = file->List().FileName + QStringLiteral(u": nowa postać pliku nie jest zapisana");
    TCommitWriting &writing = m_state->Writing;
    for (TListFileInSteps *file : std::as_const(m_files)) {
        if (!why.isEmpty())
            break;
        tVqxList &list = file->List();
        TJournalState &state = stateOf(list);
        const bool exists = QFileInfo::exists(list.FileName);
        if (exists && !knowContent(list, state)) {
            why = list.FileName + QStringLiteral(u": nie mogę odczytać pliku danych");
            LogError(QStringLiteral(u"Nie zatwierdziłem zmian kilku plików razem (nie zapisuję żadnego z nich): ") +
                     why);
            break;
        }
        writing.Members << TCommitWriting::TMember{&list, false};
        writing.Record.Parts << TCommitPart::WholeFile(
            QFileInfo(list.FileName).fileName(),
            exists ? TFileContent{state.ContentSize, state.ContentSum} : TFileContent{-1, 0},
            TFileContent{file->Size(), file->Sum()});
    }
    m_prepared = why.isEmpty();
    if (m_prepared)
        m_state->RecordBytes = writing.Record.Bytes();
    if (!m_prepared)
        m_foldsHeld.reset();
    return m_prepared;
}

bool TListFilesCommit::Make(QString &why)
{
    if (!m_prepared || m_made)
        return m_made;
    const TCommitWriting &writing = m_state->Writing;
    // Each list's new bytes wait beside its file under a second name, then
    // the record: the commit made, as with bytes written whole.
    for (TListFileInSteps *file : std::as_const(m_files))
        if (!file->LinkFlushed(waitingNameOf(file->List().FileName), why))
            break;
    if (why.isEmpty()) {
        // The waiting names durable before the record names them.
        syncFolder(m_folder);
        groupStep("written");
        if (WriteSideFile(groupNameIn(m_folder), m_state->RecordBytes, &why)) {
            syncFolder(m_folder);
            groupStep("made");
        }
    }
    if (!why.isEmpty()) {
        writing.Drop();
        m_prepared = false;
        return false;
    }
    m_made = true;
    return true;
}

bool TListFilesCommit::Finish()
{
    if (!BeginFinish())
        return false;
    MakeFinish();
    return EndFinish();
}

bool TListFilesCommit::BeginFinish()
{
    m_putting.clear();
    m_allPut = false;
    if (!m_made)
        return false;
    groupStep("confirmed");
    m_waitingNames.clear();
    for (TListFileInSteps *file : std::as_const(m_files)) {
        m_waitingNames << waitingNameOf(file->List().FileName);
        if (file->PreparePut(false))
            m_putting << file;
    }
    return true;
}

void TListFilesCommit::MakeFinish()
{
    // Made: each file put in place by a rename (a kill meanwhile is
    // finished at the next reading).
    bool all = m_putting.size() == m_files.size();
    for (TListFileInSteps *file : std::as_const(m_putting))
        all = file->MakePut() && all;
    // Every list durable: nothing of the commit is left to finish.
    m_allPut = all;
    if (all) {
        for (const QString &name : std::as_const(m_waitingNames))
            RemoveSideFile(name);
        RemoveSideFile(groupNameIn(m_folder));
    }
}

bool TListFilesCommit::EndFinish()
{
    if (!m_made)
        return false;
    // One that could not be put in place is written whole.
    bool all = true;
    for (TListFileInSteps *file : std::as_const(m_files)) {
        const bool put = m_putting.contains(file) && file->FinishPut();
        if (!put && !file->List().Save())
            all = false;
    }
    if (all && !m_allPut) {
        for (TListFileInSteps *file : std::as_const(m_files))
            RemoveSideFile(waitingNameOf(file->List().FileName));
        RemoveSideFile(groupNameIn(m_folder));
    }
    m_putting.clear();
    m_foldsHeld.reset();
    return all;
}

bool SaveListFilesTogether(const QList<TListFileInSteps *> &files, QString *notMade)
{
    TListFilesCommit commit(files);
    QString why;
    const bool prepared = commit.Prepare(why);
    const bool made = prepared && commit.Make(why);
    if (notMade)
        *notMade = why;
    if (!made) {
        if (prepared)
            LogError(QStringLiteral(u"Nie zatwierdziłem zmian kilku plików razem (nie zapisuję żadnego z nich): ") +
                     why);
        return false;
    }
    return commit.Finish();
}

void SetCommitGroupHook(std::function<void(const char *step)> hook) { groupHook() = std::move(hook); }
