// The whole program's start to a settled main window and its end, as a
// process, with 1,000, 10,000 and 100,000 users and as many contractors
// against an identity whose two party lists are empty. Each run is a fresh
// process of this benchmark doing what the program's main does (offscreen,
// MORWEK_HOME in a prepared folder), except that questions are answered by
// the headless hooks and the program ends as soon as the main window is
// shown and its events are done.
//
// Then the same start with 1,000, 10,000, 32,767 and 100,000 real-looking
// invoices (bench/BenchInvoices.h) against none: each child reports, from its own start, when the main window
// is shown and its first events (the paint) are done, and when the start
// page's document report has filled (its count shown). The goal: the window
// shown with 32,767 invoices in at most 1.5 times the empty identity's time;
// the report fills afterwards, after a restart as well. Beside them: when the
// invoices file was read, and the longest time the event loop did not run
// while it was read (goal: about 50 ms at most, at 100,000 invoices too) and
// until the report had filled.
//
//   morwek_bench --suite=WindowStart [parties per list, 0 for each, -1 for none] [runs]
//   morwek_bench --suite=WindowStart --prepare FOLDER PARTIES INVOICES [GOODS]
//       makes FOLDER a program home with the identity "Firma" holding that
//       many parties per list and invoices (and goods records in the first
//       warehouse: then the first line of every 100th invoice sells the
//       record "WKR7", so its dossier lists documents); the program starts
//       in it as it is: MORWEK_HOME=FOLDER/program morwek (with PARTIES 0 it
//       asks for the firm's own data first, as for any identity without a
//       user)
#include "bench/BenchParties.h"
#include "BenchDocumentLists.h"
#include "BenchGoods.h"
#include "BenchInvoices.h"
#include "platform/ProgramFolder.h"
#include "core/Dates.h"
#include "core/Settings.h"
#include "core/UiHooks.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "data/VqxList.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "shell/IdentityChoice.h"
#include "shell/RaporcikDokumenty.h"
#include "shell/Startup.h"
#include "ui/ClickableLabel.h"
#include "ui/VqxGrid.h"
#include "ui/VqxApplication.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// count real-looking invoices (bench/BenchInvoices.h) in the identity's
// invoices file; with goods, goods records in the first warehouse's file
// and the record "WKR7" on the first line of every 100th invoice.
void WriteInvoices(int count, int goods)
{
    StartDocumentLists();
    if (goods <= 0) {
        bench::WriteRealInvoices(DataFilePath(7), count);
    } else {
        std::mt19937 rng(2007);
        tVqxList invoices;
        for (int i = 0; i < count; ++i) {
            TFaktura *doc = bench::NewRealInvoice(rng, i);
            if (i % 100 == 0)
                doc->Line(0)->SetCode(QStringLiteral("WKR7"));
            invoices.AddRaw(doc);
        }
        invoices.SaveToFile(DataFilePath(7), false);
        TTowaryList base;
        for (int n = 0; n < goods; ++n)
            base.AddRaw(bench::NewGoods(n, n));
        base.SaveToFile(DataFilePath(9), false);
    }
    FreeDocumentLists();
    FreeRetiredObjects();
}

// The identity "Firma" chosen, its two party lists holding count parties
// each, its invoices file invoices invoices (none: no file) and, beside
// them, goods records (WriteInvoices).
int Prepare(const QString &folder, int count, int invoices, int goods)
{
    // The folder as given, with or without its closing slash.
    const QString root = QDir(folder).absolutePath() + QLatin1Char('/');
    bench::UseHome(root);
    THeadlessUiHooks hooks;
    InstallUiHooks(&hooks);
    InitSettingsStore();
    IdentitiesRootFolder = root + QStringLiteral("program/dane/");
    CurrentIdentityName = QStringLiteral("Firma");
    CurrentIdentityFolder = IdentitiesRootFolder + QStringLiteral("Firma/");
    StoreIdentityChoice(CurrentIdentityName, CurrentIdentityFolder);
    bench::WritePartyLists(count);
    if (invoices > 0)
        WriteInvoices(invoices, goods);
    FinishSettingsStore();
    // The program reads the identity chosen from its own settings file
    // (named after its executable): the folder starts in it as it is.
    const QString program = ProgramFolder() + QStringLiteral("morwek.ini");
    QFile::remove(program);
    if (!QFile::copy(ExeSettingsFileName(), program)) {
        std::fprintf(stderr, "WindowStart: cannot write %s\n", qPrintable(program));
        return 1;
    }
    return 0;
}

// The start page's document report, once it is made.
TeRaporcik_Dokumenty *Digest()
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *digest = qobject_cast<TeRaporcik_Dokumenty *>(w))
            return digest;
    return nullptr;
}

// One start that reports, from its beginning, when the main window was shown
// and painted ("shown") and when the document report showed its count
// ("digest", with its "rows").
int RunTimed(int argc, char **argv, const QString &root)
{
    const auto start = Clock::now();
    bench::UseHome(root);
    TVqxApplication app(argc, argv);
    InstallProgramUi();
    static THeadlessUiHooks headless;
    InstallUiHooks(&headless);
    QTimer poll;
    // The longest wait between two turns of the event loop after the window
    // is shown: while the invoices file is read, and until the report has
    // filled (its fill included). The poll runs each millisecond, so a wait
    // is the time the loop did not run, plus about that.
    double lastTurn = 0, longestWhileReading = 0, longest = 0, read = -1;
    QTimer::singleShot(0, &app, [&] {
        QCoreApplication::sendPostedEvents();
        std::printf("shown=%.5f\n", bench::Seconds(start));
        lastTurn = bench::Seconds(start);
        poll.start(1);
    });
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        const double now = bench::Seconds(start);
        longest = std::max(longest, now - lastTurn);
        const tVqxList *invoices = InvoicesList();
        if (read < 0) {
            longestWhileReading = std::max(longestWhileReading, now - lastTurn);
            if (!invoices || !invoices->NotLoaded())
                read = now;
        }
        lastTurn = now;
        TeRaporcik_Dokumenty *digest = Digest();
        static const QString counted = QStringLiteral(u"Ilość wyświetlonych dokumentów: ");
        const QString caption = digest ? digest->lbIle->Caption() : QString();
        if (caption.contains(counted)) {
            poll.stop();
            const int rows = caption.mid(caption.indexOf(counted) + counted.size()).section(QLatin1Char('|'), 0, 0).toInt();
            std::printf("digest=%.5f\nrows=%d\nread=%.5f\nreadblock=%.5f\nblock=%.5f\n", now, rows, read,
                        longestWhileReading, longest);
            std::fflush(stdout);
            app.RequestQuit();
        } else if (bench::Seconds(start) > 60) {
            poll.stop();
            std::printf("digest=-1\n");
            app.RequestQuit();
        }
    });
    return RunMorwek(app);
}

int Run(int argc, char **argv, const QString &root)
{
    bench::UseHome(root);
    TVqxApplication app(argc, argv);
    InstallProgramUi();
    static THeadlessUiHooks headless;
    InstallUiHooks(&headless);
    // The first turn of the event loop comes after the main window is shown;
    // what it posted is done, then the program ends.
    QTimer::singleShot(0, &app, [&app] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        app.RequestQuit();
    });
    return RunMorwek(app);
}

double TimeRun(const QString &root)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer t;
    t.start();
    p.start(QCoreApplication::applicationFilePath(), bench::SuiteArguments({QStringLiteral("--run"), root}));
    p.waitForFinished(-1);
    return double(t.nsecsElapsed()) / 1e9;
}

} // namespace

MORWEK_BENCH_MAIN(argc, argv)
{
    if (argc > 2 && QByteArray(argv[1]) == "--run")
        return Run(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc > 2 && QByteArray(argv[1]) == "--timed") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return RunTimed(argc, argv, QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--prepare"))
        return Prepare(args.value(2), args.value(3).toInt(), args.value(4).toInt(), args.value(5).toInt());
    // One count of parties per list when given, else (none, or 0) 1,000, 10,000 and 100,000.
    // A negative count leaves the parties out (the invoices only).
    const int given = args.value(1).toInt();
    const QList<int> counts =
        given > 0 ? QList<int>{given} : given < 0 ? QList<int>{} : QList<int>{1000, 10000, 100000};
    const int runs = args.size() > 2 ? args.value(2).toInt() : 5;
    QTemporaryDir dir;
    const QString empty = dir.path() + QStringLiteral("/empty/");
    bench::RunChild({QStringLiteral("--prepare"), empty, QStringLiteral("0"), QStringLiteral("0")});
    if (!counts.isEmpty())
        std::printf("Program start to a settled main window and end, whole process, median of %d\n", runs);
    for (int count : counts) {
        const QString full = dir.path() + QStringLiteral("/full%1/").arg(count);
        bench::RunChild({QStringLiteral("--prepare"), full, QString::number(count), QStringLiteral("0")});
        std::vector<double> fullTimes, emptyTimes;
        for (int r = 0; r < runs; ++r) {
            fullTimes.push_back(TimeRun(full));
            emptyTimes.push_back(TimeRun(empty));
        }
        std::printf("  %d + %d parties:  %8.1f ms\n", count, count, bench::Median(fullTimes) * 1e3);
        std::printf("  empty lists:       %8.1f ms\n", bench::Median(emptyTimes) * 1e3);
        std::printf("  ratio:             %8.2f\n", bench::Median(fullTimes) / bench::Median(emptyTimes));
    }

    // "read": the invoices file read (the list loaded); "wait": the longest
    // time the event loop did not run while it was read, and until the
    // report filled (the fill of the grid included).
    std::printf("Program start with invoices, from the process's start, median of %d\n", runs);
    std::printf("  %-10s %12s %8s %12s %12s %8s %12s %12s\n", "invoices", "window (ms)", "ratio", "read (ms)",
                "report (ms)", "rows", "wait rd (ms)", "wait (ms)");
    double emptyShown = 0;
    for (int invoices : {0, 1000, 10000, 32767, 100000}) {
        const QString root = dir.path() + QStringLiteral("/inv%1/").arg(invoices);
        bench::RunChild({QStringLiteral("--prepare"), root, QStringLiteral("0"), QString::number(invoices)});
        std::vector<double> shown, digest, read, readBlock, block;
        double rows = 0;
        for (int r = 0; r < runs; ++r) {
            const QByteArray out = bench::RunChild({QStringLiteral("--timed"), root});
            shown.push_back(bench::Figure(out, "shown"));
            digest.push_back(bench::Figure(out, "digest"));
            read.push_back(bench::Figure(out, "read"));
            readBlock.push_back(bench::Figure(out, "readblock"));
            block.push_back(bench::Figure(out, "block"));
            rows = bench::Figure(out, "rows");
        }
        const double s = bench::Median(shown);
        if (invoices == 0)
            emptyShown = s;
        std::printf("  %-10d %12.1f %8.2f %12.1f %12.1f %8.0f %12.1f %12.1f\n", invoices, s * 1e3, s / emptyShown,
                    bench::Median(read) * 1e3, bench::Median(digest) * 1e3, rows, bench::Median(readBlock) * 1e3,
                    bench::Median(block) * 1e3);
        std::fflush(stdout);
    }
    return 0;
}
