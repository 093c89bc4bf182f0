#pragma once
// The program's main window as a benchmark's child run finds it, its tabs
// and whether the invoices are read whole.
#include "data/VqxList.h"
#include "documents/DocumentLists.h"
#include "shell/MainMorwek.h"
#include "ui/FlatTabSet.h"

#include <QApplication>
#include <QByteArray>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QStringList>

#include <cstdio>

namespace bench {

inline TeMain_Morwek *MainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<TeMain_Morwek *>(w))
            return main;
    return nullptr;
}

// The tab of that caption (an item is its caption and hint, split by '|');
// -1 when none, the tabs there are told.
inline int TabOf(const TeMain_Morwek &main, const QString &caption)
{
    const QStringList &items = main.ts->Items();
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items.at(i).section(QLatin1Char('|'), 0, 0) == caption)
            return int(i);
    std::fprintf(stderr, "no tab \"%s\" among: %s\n", qPrintable(caption), qPrintable(items.join(QLatin1Char(','))));
    return -1;
}

inline bool InvoicesReadWhole()
{
    tVqxList *invoices = InvoicesList();
    return invoices && !invoices->NotLoaded() && !invoices->SlicedLoadPending();
}

// This benchmark program run with arguments, its suite named; its output.
// A run that does not end within a quarter of an hour is stuck, not slow:
// it is killed.
inline QByteArray RunSuite(const QStringList &arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), arguments);
    if (!p.waitForFinished(15 * 60 * 1000)) {
        p.kill();
        p.waitForFinished(-1);
    }
    return p.readAllStandardOutput();
}

// A new program folder at root with 1,000 contractors and that many
// real-looking invoices, as the window's start benchmark prepares it.
inline void PrepareProgramHome(const QString &root, int invoices)
{
    RunSuite({QStringLiteral("--suite=WindowStart"), QStringLiteral("--prepare"), root, QStringLiteral("1000"),
              QString::number(invoices)});
}

// Such a folder made once per process for the rows that only read it.
inline QString PreparedProgramHome(int invoices)
{
    static QTemporaryDir folder;
    static QHash<int, QString> homes;
    QString &home = homes[invoices];
    if (home.isEmpty()) {
        home = folder.path() + QStringLiteral("/home%1/").arg(invoices);
        PrepareProgramHome(home, invoices);
    }
    return home;
}

} // namespace bench
