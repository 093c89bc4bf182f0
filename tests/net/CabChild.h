#pragma once
// The child of the net tests that a test stops at a chosen call: the test
// binary started again with "--cab-child". Its first argument is what it
// does:
//   place <archive> <folder> <n>   unpacks the archive over the folder
//                                  (UnpackCab, replacing), stopped with
//                                  SIGKILL at the n-th call of the swap that
//                                  changes or flushes the disk (FileSwap.h);
//   finish <folder> <unused> <n>   finishes the swaps a kill left in the
//                                  folder (FinishLeftSwaps, as a start
//                                  does), stopped at its n-th call;
//   backup <folder> <archive> <n>  packs the folder's files, each data file
//                                  as stored (PackStoredFilesToCab), stopped
//                                  at the n-th of the archive's last steps
//                                  (SetArchiveStepHook) or the writing's
//                                  start.
// With n 0 it is not stopped; at its end it prints "CALLS <calls made>".
#include <QProcess>
#include <QStringList>

int RunCabChild(int argc, char **argv);
void StartCabChild(QProcess &process, const QStringList &arguments);
