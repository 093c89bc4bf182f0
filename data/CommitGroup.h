#pragma once
// The commit of several lists: the lists one step of the user changed
// (a document and the stock it takes off) made durable together, so that a
// kill at any moment leaves all of them or none, and a commit cut short
// finished (or, where a part of it cannot be used, kept aside and told) by
// the next reading of any list of its folder or before a backup takes it.
// Each list's own part is its journal (ListJournal.h) or its file written
// whole.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class tVqxList;

// Makes the changes of several lists (one step of the user changed all of
// them: a document and the stock it takes off) durable together, so that a
// kill at any moment leaves all of them or none: each list's records go to
// its journal unconfirmed, or its new file waits beside it as
// "<file>.grupa"; then the record of the commit, "zatwierdzenie.grupa" in
// their folder, is written whole (the moment the commit is made); then each
// journal is confirmed and each file written, and the record goes. The
// record names its files by their bare names, relative to its own folder, so
// that a copy, a move or another mount point of the folder finishes it alike
// and never touches another folder. Only for lists of one folder that this
// copy holds as it read or wrote them; false (nothing confirmed, nothing
// written whole) otherwise, or when a step before the record failed, with
// the reason in notMade: none of the lists may then be written alone (the
// document would stand on disk without the stock it moved, or the other way
// round). True when all of them are durable; false with notMade empty when
// the commit was made but a list could not be written after it (the save
// told it; the next read finishes the commit).
bool SaveListsChangesTogether(const QList<tVqxList *> &lists, QString *notMade = nullptr);
// The same for lists whose new files were written and flushed ahead, a
// part at a time while the window answered (TListFileInSteps, each over the
// entries its list holds now): each file's bytes wait beside it under a
// second name, the record is written, and each file is then put in place by
// a rename (one that cannot be is written whole), so that nothing of the
// lists is built or written in between. The same guarantees and results.
class TListFileInSteps;
bool SaveListFilesTogether(const QList<TListFileInSteps *> &files, QString *notMade = nullptr);
// SaveListFilesTogether in its three parts, so that the waits for the disk
// are nobody's and the lists change in memory only once the commit is made:
//   Prepare, on the lists' thread, once every file is flushed: whether the
//     lists can be committed together (false: why; nothing written). Until
//     the commit ends no journal fold of the program touches any file
//     (TJournalFoldsHeld).
//   Make, on any thread: the waiting names linked and flushed, the record
//     written and flushed: the commit made (the steps "written" and
//     "made"). False: nothing confirmed, the waiting names gone (why).
//   Finish, on the lists' thread, once made and each list holds exactly the
//     entries of its file: each file put in place by a rename (one that
//     cannot be is written whole; step "confirmed" first), the record gone.
//     True when every list is durable; false: the next read finishes it.
//   Finish in three parts too, so that the renames wait for nobody:
//     BeginFinish on the lists' thread (false: not made, nothing to do),
//     MakeFinish on any thread (the lists left alone meanwhile: each file
//     put in place as TListFileInSteps::MakePut puts it), EndFinish on the
//     lists' thread (what the renames left taken in; a list whose file
//     could not be put in place written whole; Finish's result).
class TJournalFoldsHeld;
class TListFilesCommit {
public:
    explicit TListFilesCommit(QList<TListFileInSteps *> files);
    ~TListFilesCommit();
    TListFilesCommit(const TListFilesCommit &) = delete;
    TListFilesCommit &operator=(const TListFilesCommit &) = delete;
    bool Prepare(QString &why);
    bool Make(QString &why);
    bool Made() const { return m_made; }
    bool Finish();
    bool BeginFinish();
    void MakeFinish();
    bool EndFinish();

private:
    struct TState;
    QList<TListFileInSteps *> m_files;
    QString m_folder;
    bool m_prepared = false;
    bool m_made = false;
    // The files whose putting in place was prepared, and whether all took
    // their names (the record and the waiting names then gone already).
    QList<TListFileInSteps *> m_putting;
    QStringList m_waitingNames;
    bool m_allPut = false;
    std::unique_ptr<TState> m_state;
    std::unique_ptr<TJournalFoldsHeld> m_foldsHeld;
};
// Before the list's file (fileName) is read: a commit of several lists of
// its folder whose record is there was cut short; it is finished on the
// files beside the record (the journals confirmed, the waiting files written
// where their file is still the one they replace) and the record removed.
// Left to the copy that made it while another copy holds one of its files.
// Records of the form before, which named the files by absolute paths, are
// finished alike: only the last part of each path is taken, beside the
// record, each part checked by what the record says of it. A record that is
// damaged or names anything but a file beside it, and a made commit with a
// part that cannot be used (a waiting file changed, cut short or gone; a
// journal cut below the length confirmed, gone or of another form of the
// file; a file neither the one replaced nor the new one), are told, and the
// record, the waiting files and the journals concerned are kept aside as
// found ("<name>.oryginał-<time>"; journals copied, as they stay in use). Such
// a commit is applied in none of its parts when none was on disk yet, else
// in every part that can be used; the message says which.
void CompleteCommitGroup(tVqxList &list, const QString &fileName);
// The same for a folder, without a list being read (a backup about to take
// it): false when a record is left there (another copy that holds its files
// is making it now, or it could not be read or kept aside).
bool FinishPendingCommit(const QString &folder);
// Test seam: called between the steps of SaveListsChangesTogether with the
// step's name ("written": the journals' records and the waiting files;
// "made": the record; "confirmed": the journals), so that a test can kill
// the committing process there. Empty by default.
void SetCommitGroupHook(std::function<void(const char *step)> hook);
