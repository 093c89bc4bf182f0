#pragma once
// How many printouts of this run ended printed (sent, written to a file,
// confirmed in the preview or kept by "nie drukuj"), so that whoever asked
// for one can tell that one came. Counted by the print engine and by the
// printing of a file the program offers (a declaration's HTML page).
#include <QString>

#include <functional>

int EndedPrintoutCount();
// title: what the printout is called (its print job's title, the file's name).
void CountEndedPrintout(const QString &title);

// Who is told of each printout ended, with its title: nobody unless a test
// asks what a command printed. Returns the watcher it replaces.
using TPrintoutWatcher = std::function<void(const QString &title)>;
TPrintoutWatcher WatchEndedPrintouts(TPrintoutWatcher watcher);
