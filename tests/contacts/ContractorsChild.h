#pragma once
// The contacts tests' own binary run again as a copy of the program that adds
// and edits contractors until it is killed:
//
//   <tests> --contractors-child <identity folder>
//       with the environment of the parent's temporary program folder: opens
//       the contractors module and prints "READY"; then, again and again,
//       clicks "Dodaj nowego", types the firm "Kontrahent N" (N counting from
//       the contractors already in the file) into the party editor and
//       presses OK, printing "ADDED N" when the command has returned; then
//       clicks "Edytuj dane" on it, types the department "Zakupy" and presses
//       OK, printing "EDITED N". Every message shown to the user, and
//       anything unexpected, is printed on a line of its own.
#include <QProcess>
#include <QString>

// The child's side: the exit code of the child.
int RunContractorsChild(int argc, char **argv);

// The parent's side: starts the child on the identity folder.
void StartContractorsChild(QProcess &process, const QString &folder);
