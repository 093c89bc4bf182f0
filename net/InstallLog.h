#pragma once
// The install log "instaluj.log": one line per step of the installer (and of
// the full update, which installs the same way).
#include <QString>

// The folder whose "instaluj.log" receives InstallLog's lines ('/' optional);
// until set, the program folder.
void SetInstallLogFolder(const QString &folder);
// The log file's full name.
QString InstallLogFileName();

// Logs name, TAB, old value, TAB, "=>", TAB, new value; without a new value
// name, TAB, old value, TAB. Line breaks inside the values become blanks.
// Never raises.
void InstallLog(const QString &name, const QString &oldValue, const QString &newValue = QString());
