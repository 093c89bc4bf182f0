#pragma once
// The main of a benchmark that needs an application object: offscreen unless
// a platform was chosen.
#include "BenchSuite.h"

#include <QApplication>

inline int RunGuiBenchmarks(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return morwek_bench::DefaultSuiteMain(argc, argv);
}
