#pragma once
// Lines of a growing log (a text file that only grows, one line per change,
// such as the stock-movement log) that tell changes of a list's objects: a
// line is written once the change it tells is on disk, never before.
//
// A change made in memory may still be given up: its form left with Anuluj
// (the step taken back, StepDiscard.h), a commit not made (TStepTakeBack of
// DataCommit.h), the list's unsaved changes set aside as it is read again,
// the program killed or ended with changes it could not save. The log must
// not tell what the data files do not hold. So a line waits until its list's
// changes are durable (ListChangesDurable of ListJournal.h): the commits of
// changed lists (CommitChangedLists, CommitHeldListChanges, CommitOwnStep)
// write, as they end, every waiting line whose list's changes are durable,
// in the order the lines were given; a list that gives its changes up drops
// the lines of them. A list that is not one of DataListRegister (a work list,
// a list of a test) is committed by nobody: its lines are written at once,
// and so is a line of an object of no list.
//
// A line is written as AppendLineToFile of core/ErrorLog.h writes it (with
// CR LF); a failed write is not told, as the log's writes never were.
//
// A kill between a commit and the write of its lines must not lose them:
// before a commit writes lists, the lines waiting in each folder go to the
// folder's record of waiting lines, "wiersze_logow.czeka", written whole and
// flushed, together with what each list's stored state was then (its file's
// size and CRC-32C, how far its journal was confirmed) and how long each log
// was. The record goes only once the lines are appended and flushed. The
// next reading of a list of the folder (once a commit of several lists
// there is finished) appends every line of the record whose list's stored
// state has moved since (its change is on disk) and that the log does not
// hold past the length noted, in their order, and removes the record; the
// lines of a list whose state has not moved tell a change not made and go.
#include <QString>
#include <QtGlobal>

#include <functional>

class tVqxList;

// Appends line to file when the list's changes are durable (at once for no
// list or a list outside DataListRegister).
void AppendLogLineWhenDurable(const tVqxList *list, const QString &file, const QString &line);

// Writes, in the order they were given, the waiting lines whose lists'
// changes are durable now.
void WriteLogLinesOfDurableChanges();

// The mark of the lines given so far: a step notes it as it begins.
quint64 LogLinesMark();

// The list gave up its changes since mark (since ever: 0): their lines go.
void DropLogLinesOfList(const tVqxList &list, quint64 sinceMark = 0);

// The list goes (it is destroyed): its lines are written when its changes
// are durable, else dropped, as its changes are.
void SettleLogLinesOfList(const tVqxList &list);

// Before a commit writes lists: the waiting lines written first where
// their changes are durable already, the others noted in their folders'
// records (flushed) with each list's stored state as it is now.
void NoteLogLinesBeforeCommit();

// A record of waiting lines left in folder by a run that ended (killed)
// between its commit and the lines' write: the lines of changes on disk
// appended once, the record removed. Left alone while another copy holds a
// file it names (that copy is committing now).
void SettleLogLinesLeftIn(const QString &folder);

// Test seam: called with "noted" once a record is written and flushed,
// "due" when lines whose changes are on disk are about to be written,
// "appended" after each line appended against a record, "flushed" once
// the logs are flushed and before the record goes.
void SetLogLinesHook(std::function<void(const char *step)> hook);
