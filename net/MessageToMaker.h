#pragma once
// Writing to the makers from inside the program: the composer of a message
// (title, remarks, the user's address and, when the user keeps them ticked,
// the user's party data, a description of the computer with the latest
// errors, and the data files in use), the texts it adds, and the mailing of a
// data backup for tests.
//
// Every message is first kept as a text file in the program folder, readable
// by its owner only, so that what the user wrote survives a failed send.
#include <QString>

struct TMegaInputBoxRequest;

// "Ekran W x H" (", D-bit" with an active form), "Drukarka:" and the printers,
// the system's version names, the current identity's folder, "HTML open: " +
// the desktop's program for text/html (empty when it cannot be asked),
// "HTML print: " + "lp", and the program's paths; lines joined by CR LF.
void SystemInfoText(QString &text);
// The program's title, version and date, one per line.
void ProgramAboutText(QString &text);
// "- bazy danych:" and "%s: %s %s" (data-file name, number of objects, "OK"
// when the file was read) for every data list holding objects; then
// "- słowniki:" and the same for the dictionary lists.
void DataFilesListText(QString &text);
// The last five lines of the current error log; empty without one.
void RecentErrorsText(QString &text);

// The composer's box: title, remarks, the user's address (prompt with '@')
// and the three ticked boxes of what to add.
TMegaInputBoxRequest MessageToMakerRequest(const QString &title, const QString &text, const QString &address);

// The subject of a message when count messages were sent before: the plain
// one for fewer than two, else the count in brackets.
QString MessageToMakerSubject(int count, const QString &title);

// The file that keeps a copy of a message sent now:
// ProgramFolder + "NapiszDoVQX_" + "yyyymmdd_hhmm" + ".txt".
QString MessageCopyFileName();

// Composes and sends a message to the makers: the box (Cancel: false), the
// question (No: false), the copy file, then the makers' web relay (no
// attachment) or the user's own mail route (an attachment). An empty
// recipient is the makers' contact address. A failed send raises the message
// naming the copy file; success is shown and counted. True when sent.
bool ComposeMessageToMaker(const QString &title, const QString &text, const QString &recipient,
                           const QString &attachment);
// The composer with nothing given.
void OpenMessageToMaker();
// After the user's consent: a backup of the current identity's data (never
// the per-user password file) mailed to the makers' contact address through
// the composer. False when refused or not sent.
bool MailDatabaseForTests();

// Fills the shell's message slots and installs the source of the screen and
// printer facts.
void RegisterMessageToMaker();
