#pragma once
// The main of a benchmark that needs an application object: offscreen unless
// a platform was chosen.
#include "BenchSuite.h"

#include "core/Options.h"

#include <QApplication>
#include <QTemporaryDir>

inline int RunGuiBenchmarks(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return morwek_bench::DefaultSuiteMain(argc, argv);
}

// What a benchmark that prints needs before its options are set: the
// application offscreen unless a platform was chosen, a temporary program
// folder that is also the home, and the options at their defaults.
struct TPrintBenchWorld {
    static int &Offscreen(int &argc)
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }
    TPrintBenchWorld(int &argc, char **argv) : app(Offscreen(argc), argv)
    {
        qputenv("MORWEK_HOME", home.path().toUtf8());
        qputenv("HOME", home.path().toUtf8());
        ResetOpcjeToDefaults();
    }
    QApplication app;
    QTemporaryDir home;
};
