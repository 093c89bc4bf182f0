#pragma once
// What restores and backups killed on the way left in the folders they went
// to, wherever those are: found through the folders the program folder
// remembers while such work is under way (platform/WorkPlaces.h). The
// current identity's folder and the default backup folder are looked at by
// the start in any case; these are every other folder as well (a folder the
// user chose, a removable drive).
#include "platform/FileSwap.h"

#include <QString>
#include <QStringList>

struct TLeftWorkElsewhere {
    // For the error log: each swap finished or undone, each thing that
    // could not be dealt with, each remembered entry that was unusable.
    QStringList Lines;
    // The lines of the swaps neither finished nor undone (kept as they are,
    // the folder remembered for the next start).
    QStringList Problems;
    // The folders where a swap was finished, and where one was undone.
    QStringList Finished;
    QStringList Undone;
};

// At the start: every remembered folder no running copy works in is dealt
// with as its work needs (a restore's swap finished or undone,
// FinishLeftSwaps; what a backup left removed, RemoveLeftBackupWork) and
// forgotten once nothing of it is left there. Work under way in another
// copy is not touched. Nothing raises.
TLeftWorkElsewhere FinishLeftWorkElsewhere();
// The same for the backups' folders alone (the next backup). Lines for the
// error log.
QStringList RemoveLeftBackupWorkElsewhere();
