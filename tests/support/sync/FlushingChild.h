#pragma once
// A child that a test kills at random moments flushes its files to the disk
// for real (NoDiskSync.cpp), so that its kills fall among the steps of a
// commit as they do in use, where the flushes take the most time. Given to
// the child before it starts, on top of the environment set for it (or the
// test's own). Headers only.
#include <QProcess>
#include <QProcessEnvironment>

inline void FlushForReal(QProcess &child)
{
    QProcessEnvironment environment = child.processEnvironment();
    if (environment.isEmpty())
        environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MORWEK_TEST_REAL_FLUSH"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
}
