#pragma once
// What the system tells about the user, the machine and the run.
// Nothing here raises; a value the system cannot give is empty.
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// The login name of the user running the program.
QString UserName();
// The machine's host name.
QString ComputerName();

// A standard folder of the user, with a trailing '/': what QStandardPaths
// gives, or the home folder when it gives nothing or the folder does not
// exist.
QString StandardFolder(QStandardPaths::StandardLocation location);
QString HomeFolder();
QString DocumentsFolder();
QString DesktopFolder();

// True when the path lies on a file system mounted read-only (a CD, an ISO
// image, a read-only share).
bool IsOnReadOnlyFileSystem(const QString &path);

// The program's command-line parameters, without the executable itself.
QStringList ProgramArguments();
// Replaces them (tests; tools that pass parameters on).
void SetProgramArguments(const QStringList &arguments);
void ClearProgramArgumentsOverride();

// True when the path lies in the user's desktop folder (compared ignoring
// case). A desktop that is the home folder itself does not count, or every
// folder of the user would be on it.
bool IsInsideDesktopFolder(const QString &path);
