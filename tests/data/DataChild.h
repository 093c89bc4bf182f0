#pragma once
// The data tests' own binary run again as a second copy of the program: a
// child process that holds a data file's lock or is stopped in the middle of
// a save, so that the tests see what another process leaves behind.
//
//   <tests> --data-child hold <identity folder> <identity> <machine>
//       loads the invoices list (kind 7), which locks it; prints "LOCKED";
//       on the input line "unlock" unlocks and prints "UNLOCKED"; ends at the
//       end of its input.
//   <tests> --data-child save <identity folder> <step> <expected image>
//       loads the invoices list, adds objects (more than a megabyte in all),
//       writes the image it is about to save to <expected image>, then saves;
//       at the write step named <step> it prints "AT <step>" and waits to be
//       killed. Prints "SAVED" when the save ends.
//   <tests> --data-child journal <identity folder>
//       holds the invoices list, saves it holding "Z", prints "READY", then
//       commits big additions one at a time through the journal, printing
//       "COMMITTED <name>" after each, and waits to be killed.
//   <tests> --data-child together <identity folder> <how> <step>
//       holds the invoices list (kind 7) and a stock list (kind 9, whose
//       first object's amount counts down), then twice adds "D<n>" to the
//       invoices and counts the stock down by one in one commit (how:
//       "journal" journals both, "full" writes the stock list whole,
//       "delete" also deletes the first addition at the second commit); at
//       <step> of the second commit (a step of the commit of several lists,
//       or "renamed" of the first file written whole) prints "AT <step>" and
//       waits to be killed; else prints "DONE" and waits.
//   <tests> --data-child stocklog <identity folder> <how> <occurrence>
//       holds the invoices list and the stock list, then three times counts
//       the stock down by one, gives the stock log a line of it ("ruch <k>:
//       <before> -> <after>") and commits (how: "journal", "full" as above,
//       or "together": "D<k>" added to the invoices in the same commit); at
//       the occurrence-th call of any write step prints "AT <step> <n>" and
//       waits to be killed; else prints "DONE" and waits.
//   <tests> --data-child fold <identity folder> <step> <occurrence>
//       holds the invoices list (its journal taken over) and folds the
//       journal into the file as the idle program does; at the
//       occurrence-th write step named <step> prints "AT <step> <n>" and
//       waits to be killed; prints "FOLDED" when the fold ends first.
//   <tests> --data-child reorder <identity folder> <step> <occurrence>
//       holds the invoices list (its journal taken over) and writes its file
//       with the entries in the reverse order a part at a time, then puts it
//       in place (TListFileInSteps); at the occurrence-th write step named
//       <step> prints "AT <step> <n>" and waits to be killed; prints
//       "REORDERED" when it ends first.
//   <tests> --data-child moveahead <identity folder> <step> <occurrence>
//       holds the invoices list (kind 7) and the stock list (kind 9) and
//       moves the entries "A" and "C" from the first to the end of the
//       second as one commit, the new files written ahead and the commit
//       made on a thread before the move in memory (TListFilesCommit); at
//       the occurrence-th step named <step> (of
//       the commit of several lists or of a file's write) prints
//       "AT <step> <n>" and waits to be killed; prints "MOVED" when it ends
//       first.
//   <tests> --data-child refuse <identity folder>
//       holds the invoices list (read, saved, changed) and the goods list in
//       statics, as the program holds its lists; prints "READING" and reads
//       a goods file cut inside its last object, which the headless answer
//       refuses: the run ends at once (exit code 1) and its lists are
//       destroyed at the exit.
//   <tests> --data-child add <identity folder> <name>
//       loads the contractors list (kind 3, not locked), adds one item named
//       <name> and prints "ADDED"; on the input line "save" saves it and
//       prints "SAVED" or "NOT SAVED". Every message shown to the user is
//       printed first as "MSG " + its text on one line.
#include "support/ChildSilence.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// The child's side: the exit code of the child.
int RunDataChild(int argc, char **argv);

// The parent's side: starts the child with the arguments after "--data-child".
void StartDataChild(QProcess &process, const QStringList &arguments);
// Waits for a line of the child's output that starts with prefix, however
// long the child takes: false when it ended without that line, or said
// nothing for far longer than any of its steps takes (support/ChildSilence.h).
bool WaitForChildLine(QProcess &process, const QString &prefix);
// The objects the save child adds (deterministic).
void AddChildObjects(class tVqxList &list, int count);
