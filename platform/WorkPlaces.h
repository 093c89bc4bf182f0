#pragma once
// The folders where a restore puts files in place or a backup writes its
// archive, remembered in the program folder while the work is under way, so
// that the next start finds what a kill left there wherever it was (a
// folder the user chose, a removable drive), not only in the current
// identity's folder and the default backup folder.
//
// Each work writes a small entry of its own into WorkPlacesFolder() before
// it makes anything in its folder ("praca-" and six letters or digits:
// what it does and the folder, absolute) and holds it locked (flock) while
// it runs; it removes the entry once nothing of it is left there. An entry
// no run holds is a killed run's: ForEachLeftWorkPlace hands its folder to
// the cleaning of its kind, which touches nothing there but what that kind
// of work makes (a swap's own record and working folders, a backup's own
// temporary names), and forgets it once the folder is clean. An entry that
// cannot be read, or that names no absolute folder or a link, points at
// nothing: it is forgotten and told in the log. An entry whose folder is
// missing (a drive not plugged in) waits for a start that finds it.
#include <QString>
#include <QStringList>

#include <functional>

enum class TWorkKind {
    Swap,   // a restore putting files in place (FileSwap.h)
    Backup, // a backup's working folder and its archive's temporary file
};

// The program folder's "prace w toku/", with a trailing '/'.
QString WorkPlacesFolder();

class TWorkPlace {
public:
    // Writes and locks the entry (not flushed: a kill loses nothing of it);
    // see IsValid.
    TWorkPlace(TWorkKind kind, const QString &folder);
    // Lets the entry go; it stays for the next start unless Forget was called.
    ~TWorkPlace();
    TWorkPlace(const TWorkPlace &) = delete;
    TWorkPlace &operator=(const TWorkPlace &) = delete;

    bool IsValid() const { return m_fd >= 0; }
    // Why the entry could not be written.
    QString Error() const { return m_error; }
    // The entry's file (empty when none).
    QString Entry() const { return m_entry; }
    // The entry on the disk, for a work whose own record must not outlive
    // it after a power cut. False (errno set) when it could not be flushed.
    bool Flush();
    // Nothing of the work is left in its folder: the entry goes.
    void Forget();

private:
    int m_fd = -1;
    QString m_entry;
    QString m_error;
};

// For each entry no running work holds (held for the call, so that two
// starts never deal with one entry at once): clean(kind, folder) is called
// for an existing folder, and the entry forgotten when it answers true.
// Gives lines for the error log (entries forgotten as unusable).
QStringList ForEachLeftWorkPlace(const std::function<bool(TWorkKind kind, const QString &folder)> &clean);
