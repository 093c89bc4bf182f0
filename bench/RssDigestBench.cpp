// News channels at size, one figure a line (medians of 20 runs):
//   - a 2 MB UTF-8 feed of 1,000 items read into news (goal: under 40 ms);
//   - the digest page of 50 channels x 100 items built and written (goal:
//     under 50 ms).
#include "core/Dates.h"
#include "core/Settings.h"
#include "data/GenericItems.h"
#include "data/VqxList.h"
#include "net/KanalRSS.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Measures how long a generated feed takes to become news and how long the digest page takes to be
// written, as medians of wall and CPU time. The feeds are built in memory before the timing
// starts. The main part prepares a temporary home, a fixed clock and the registered classes, then
// starts the channel list. The first block reads one large feed into a channel of its own; the
// second fills the shared list with 50 channels and writes the page from it.
double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The CPU time of this thread (what the figures mean on a busy machine).
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // Seconds and nanoseconds are joined into one figure: 2 s and 500,000,000 ns give 2.5.
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Takes a copy, so sorting leaves the caller's order alone. It needs at least one value; of 20 it
// returns index 10, the upper of the two middle ones.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// An item of about 2 KB: Polish letters in UTF-8 and as entities, a CDATA
// description in markup over several lines, a picture and a category.
QByteArray Item(int number)
{
    // The number goes into the title, link, guid and picture, so no two items of one feed agree in
    // them.
    QByteArray item = "<item>\n  <title>Wiadomo\xC5\x9B\xC4\x87 numer " + QByteArray::number(number) +
                      " &#8211; pi&#281;kna &amp; wa&#380;na</title>\n"
                      "  <link>http://gazeta.example.pl/wiadomosc/" + QByteArray::number(number) + "?skad=rss</link>\n"
                      "  <guid>http://gazeta.example.pl/guid/" + QByteArray::number(number) + "</guid>\n"
                      "  <category>Gospodarka</category>\n"
                      "  <pubDate>Thu, 14 Jun 2007 06:00:00 GMT</pubDate>\n"
                      "  <enclosure url=\"http://gazeta.example.pl/foto/" + QByteArray::number(number) + ".jpg\"/>\n"
                      "  <description><![CDATA[<p>";
    // The size is in bytes and includes the header above; whole pieces are added until it reaches
    // 1,900. The literal is split before "biorcy" because b is a hex digit and would otherwise be
    // read as part of the escape \x99.
    while (item.size() < 1900)
        item += "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84 &#380;\n"
                "<b>przedsi\xC4\x99" "biorcy</b> i ksi\xC4\x99gowi &#8222;cytat&#8221;.<br/>\n";
    item += "</p>]]></description>\n</item>\n";
    return item;
}

QByteArray Feed(int items)
{
    QByteArray feed = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\">\n<channel>\n"
                      "<title>Gazeta</title>\n<link>http://gazeta.example.pl/</link>\n"
                      "<description>Serwis</description>\n<lastBuildDate>Thu, 14 Jun 2007 07:00:00 GMT"
                      "</lastBuildDate>\n";
    for (int i = 0; i < items; ++i)
        feed += Item(i);
    feed += "</channel>\n</rss>\n";
    return feed;
}

} // namespace

MORWEK_BENCH_MAIN(argc, argv)
{
    QTemporaryDir dir;
    // Set before the application object and the lists are made, so that they start with the
    // temporary home.
    qputenv("MORWEK_HOME", (dir.path() + QStringLiteral("/program/")).toUtf8());
    QDir().mkpath(dir.path() + QStringLiteral("/program"));
    // Qt picks its platform while QApplication is constructed, so this must come first; a platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterListClasses();
    RegisterGenericClasses();
    // The feed's dates fall on this same day, so the news is equally old whatever day the
    // benchmark runs.
    SetFixedClock(QDateTime(QDate(2007, 6, 14), QTime(9, 0)));
    CurrentIdentityName = QStringLiteral("Firma");
    CurrentIdentityFolder = dir.path() + QStringLiteral("/Firma/");
    QDir().mkpath(CurrentIdentityFolder);
    StartKanalyRss();

    {
        const QByteArray feed = Feed(1000);
        TKanalRSS channel;
        channel.SetUrl(QStringLiteral("http://gazeta.example.pl/rss.xml"));
        std::vector<double> times, cpu;
        for (int i = 0; i < 20; ++i) {
            const auto start = Clock::now();
            const double started = ThreadSeconds();
            // The channel is not emptied between runs, so from the second run on it starts with
            // what the earlier ones left.
            channel.ReadFeedBytes(feed);
            // The CPU time is started after the wall clock and read before it, so its span lies
            // inside the wall span.
            cpu.push_back(ThreadSeconds() - started);
            times.push_back(Seconds(start));
        }
        std::printf("feed of %.2f MB, 1,000 items read into news: %.2f ms wall, %.2f ms CPU (medians), %lld news "
                    "kept\n",
                    double(feed.size()) / 1e6, Median(times) * 1000, Median(cpu) * 1000,
                    (long long)channel.Wiadomosci().Count());
    }

    {
        tVqxList &list = *KanalyRssList();
        const QByteArray feed = Feed(100);
        for (int c = 0; c < 50; ++c) {
            auto *channel = new TKanalRSS;
            channel->SetName(QStringLiteral(u"Kanał %1").arg(c));
            channel->SetUrl(QStringLiteral("http://gazeta.example.pl/%1/rss.xml").arg(c));
            // Each channel gets the same 100 items under its own name and address, 5,000 items in
            // all, and is filled before it joins the list.
            channel->ReadFeedBytes(feed);
            list.AddRaw(channel);
        }
        const QString file = PressDigestDefaultFile();
        std::vector<double> times, cpu;
        for (int i = 0; i < 20; ++i) {
            const auto start = Clock::now();
            const double started = ThreadSeconds();
            WritePressDigest(file, false);
            cpu.push_back(ThreadSeconds() - started);
            times.push_back(Seconds(start));
        }
        // The page size is read from the file as the last run left it.
        std::printf("digest of 50 channels x 100 items built and written: %.2f ms wall, %.2f ms CPU (medians), "
                    "page %.2f MB\n",
                    Median(times) * 1000, Median(cpu) * 1000, double(QFile(file).size()) / 1e6);
    }
    FreeKanalyRss();
    return 0;
}
