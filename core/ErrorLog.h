#pragma once
// The monthly error log, the monthly activity journal and the general
// log-line writer.
//
// Every line is appended on its own (the file is opened and closed for each
// line), in Windows-1250 with CR LF; a new file begins with each calendar
// month. Nothing here raises: a line that cannot be written is lost and the
// routine answers false.
#include "core/Dane.h"

#include <QString>

// ProgramFolder + the executable's file name up to its first '.' +
// "-<year>-<month, two digits>.log" of the current month ("morwek-2007-06.log").
QString ErrorLogFileName();

// Appends to the error log: "dd-mm-yyyy hh:mm:ss - user@computer - text",
// every line break of the text turned into a blank. True when written.
bool LogError(const QString &text);

// Appends "user@computer dd-mm-yyyy hh:mm:ss - text" to the file: a text
// holding '<' is first turned into plain text, and every line break becomes
// "; ". A name without a folder is placed in the program folder. True when
// written.
bool LogToFile(const QString &fileName, const QString &text);

// Seconds since this process started, as the system recorded its start
// (to its clock tick); where that cannot be read, since the program's own
// code first ran. For the start-up times the log gives.
double SecondsSinceProcessStart();
// Seconds as the log gives them: three decimals, the decimal comma, " s"
// ("1,234 s").
QString LogSecondsText(double seconds);

// Appends the line and CR LF to the file (created when missing). False for an
// empty name and for every failure.
bool AppendLineToFile(const QString &fileName, const QString &line);

// ProgramFolder + "Dziennik-<year>-<month, two digits>.log" of the current month.
QString JournalFileName();

// Appends one block to the activity journal:
//   [dd-mm-yyyy hh:mm:ss (run counter)]
//   Co=What                      (when What is not empty)
//   Typ=Dokument                 (when not empty)
//   Klient=the party's export row, '|' after every field (unless the party is empty)
//   Tytuł=Tytul, Numer=Numer     (each when not empty)
//   Kwota=amount text, Data=d-mm-yyyy (when the amount / the date is not 0)
//   Comp=computer, Login=user, App=program name
//   (an empty line)
// The journal is read as an INI text, one section per entry, so a line break
// inside a value is written as a blank. The run counter then grows by one.
// Which actions are journalled is the callers' choice.
void AddJournalEntry(const QString &what, const TvqxStdDane &data);
// The entry AddJournalEntry writes, as one text (its lines joined by CR LF,
// the empty last one included; the run counter grows by one), for a caller
// that writes it later (an entry of a change to a list waits until the
// change is on disk: LogLinesWhenDurable.h).
QString JournalEntryText(const QString &what, const TvqxStdDane &data);

// The number the next journal entry of this run will carry (1 at start).
int JournalRunCounter();
// Starts the count again at 1 (tests).
void ResetJournalRunCounter();
