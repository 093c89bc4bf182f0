#pragma once
// The shell tests' own binary run again as the program at its first start
// in a fresh program folder, killed right after the own firm's form closed:
//
//   <tests> --first-start-child
//       with MORWEK_HOME and the other folders of the parent's temporary
//       program folder in its environment: starts as the program does,
//       answers yes to every message (each printed as "MSG …"), types the
//       firm "Pierwsza Firma" (address, code, town, NIP) into the party
//       editor when it opens and presses OK. When the next window (the main
//       window) gets its first child it prints "FORM RETURNED" and waits to
//       be killed. Any other modal form is cancelled and printed as "MODAL …".
#include <QProcess>
#include <QString>

// The child's side: the exit code of the child.
int RunFirstStartChild(int argc, char **argv);

// The parent's side: starts the child with the environment given.
void StartFirstStartChild(QProcess &process, const QProcessEnvironment &environment);
