// Downloads, stamps, the offline mode and posts, against loopback servers.
#include "NetTestSupport.h"

#include "core/FileHelpers.h"
#include "net/TeVqxDownloadFile.h"
#include "support/ErrorText.h"
#include "support/sync/DiskFlushes.h"
#include "net/NetParts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QTimer>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace DownloadTestFile {

using morwek::test::THttpRoute;

namespace {

// Runs the download functions against two loopback servers, one over TLS and one plain, and checks
// both what is left on the disk and what the servers were asked. A test sets a route, queues in
// the seam the messages it expects with their answers, calls the function, then compares files,
// the error log and the recorded requests. Cases within one test build on each other: the stamp or
// the old copy left by one step is what the next step is measured against.
const QByteArray kLastModified = "Thu, 14 Jun 2007 10:20:30 GMT";

// The default of 1234 bytes is spelled out in the stamp text and in the size messages the tests
// expect, so it can't be changed alone. An empty lastModified stands for a server that gives no
// date.
THttpRoute FileRoute(int size = 1234, const QByteArray &lastModified = kLastModified)
{
    THttpRoute route;
    route.Body = QByteArray(size, 'x');
    route.LastModified = lastModified;
    return route;
}

class Download : public TNetTest {
protected:
    // Uses tmp of the base class, which is constructed before this member is initialised.
    QString local = tmp.Program() + QStringLiteral("stawki.vqx");
    // The program folder holds the old copy only: no partial or temporary file.
    void ExpectOnlyOldCopy()
    {
        EXPECT_EQ(TTempProgramFolder::ReadFile(local), QByteArray("stara kopia"));
        // The contents alone would not show a leftover beside the old copy. The list must hold
        // exactly this one name, so a stray stamp or partial file fails here.
        EXPECT_EQ(Downloaded(), QStringList{QStringLiteral("stawki.vqx")});
    }
    // The program folder's files a download may leave (its own settings and log aside).
    QStringList Downloaded() const
    {
        // The pattern *stawki* also catches stawki.vqx.stamp, and QDir::Hidden lets names with a
        // leading dot count too. A new kind of temporary name needs a pattern here, or the tests
        // would overlook it.
        return QDir(tmp.Program()).entryList({QStringLiteral("*stawki*"), QStringLiteral("*.part"),
                                              QStringLiteral("*.tmp"), QStringLiteral("*kursy*")},
                                             QDir::Files | QDir::Hidden);
    }
    void WriteOldCopy() { tmp.WriteFile(QStringLiteral("program/stawki.vqx"), "stara kopia"); }
    // Counts GET only, because a download first sends a HEAD. That tells a file refused on its
    // announced data from one whose body was really fetched.
    int Gets(const morwek::test::TLoopbackHttpServer &server) const
    {
        int n = 0;
        for (const auto &r : server.Requests())
            n += r.Method == "GET";
        return n;
    }
};

} // namespace

TEST_F(Download, StampTextFileAndNewerChecks)
{
    tls.SetRoute("/stawki.vqx", FileRoute());
    TServerFileStamp stamp;
    GetServerFileStamp(tls.Url(QStringLiteral("/stawki.vqx")), stamp);
    // Only the day of the header is kept: "Thu, 14 Jun 2007 10:20:30 GMT" becomes 14-06-2007. The
    // hour is lost, which is why another hour on the same day does not count as newer below.
    const QString text = QStringLiteral(u"Typ pliku: text/plain\r\nDługość pliku: 1234\r\nData pliku: 14-06-2007");
    EXPECT_TRUE(stamp.valid);
    EXPECT_EQ(stamp.status, 200);
    EXPECT_EQ(stamp.text, text);

    // With both flags true the download also leaves a .stamp file beside the copy. The false,
    // false call in the next test leaves none.
    ASSERT_TRUE(DownloadFileEx(local, tls.Url(QStringLiteral("/stawki.vqx")), true, true));
    EXPECT_EQ(TTempProgramFolder::ReadFile(local), QByteArray(1234, 'x'));
    // On the disk the stamp is CP1250 text with a closing line break that stamp.text does not
    // have.
    EXPECT_EQ(DecodeCp1250(TTempProgramFolder::ReadFile(local + QStringLiteral(".stamp"))), text + QStringLiteral("\r\n"));

    const struct {
        const char *what;
        THttpRoute route;
        bool newer;
    } cases[] = {
        {"same", FileRoute(), false},
        {"another hour", FileRoute(1234, "Thu, 14 Jun 2007 16:00:00 GMT"), false},
        {"another length", FileRoute(1235), true},
        {"another day", FileRoute(1234, "Fri, 15 Jun 2007 10:20:30 GMT"), true},
        {"no Last-Modified", FileRoute(1234, QByteArray()), false},
    };
    // Each case is compared with the stamp written above, 1234 bytes of 14-06-2007. So 1235 bytes
    // or 15 June is newer, while 16:00 on the same day is not, and neither is an answer without a
    // date.
    for (const auto &c : cases) {
        tls.SetRoute("/stawki.vqx", c.route);
        EXPECT_EQ(IsServerFileNewer(tls.Url(QStringLiteral("/stawki.vqx")), local), c.newer) << c.what;
    }
    // The stamp is a side file: a link in its place is neither read nor
    // written through (the file it names stays as it was).
    tls.SetRoute("/stawki.vqx", FileRoute());
    // The link's target holds exactly the text that matches the server's file. Were the link
    // followed, the check below would say "not newer"; true shows that it was not read.
    const QString elsewhere = tmp.WriteFile(QStringLiteral("inny.txt"), EncodeCp1250(text + QStringLiteral("\r\n")));
    QFile::remove(local + QStringLiteral(".stamp"));
    ASSERT_TRUE(QFile::link(elsewhere, local + QStringLiteral(".stamp")));
    EXPECT_TRUE(IsServerFileNewer(tls.Url(QStringLiteral("/stawki.vqx")), local));
    // Other contents make a write through the link visible: the download below must leave "obcy"
    // in place.
    tmp.WriteFile(QStringLiteral("inny.txt"), "obcy");
    ASSERT_TRUE(DownloadFileEx(local, tls.Url(QStringLiteral("/stawki.vqx")), true, true));
    EXPECT_EQ(TTempProgramFolder::ReadFile(elsewhere), QByteArray("obcy"));
    // The link itself also stays. The download succeeds without replacing it by a stamp of its
    // own.
    EXPECT_TRUE(QFileInfo(local + QStringLiteral(".stamp")).isSymLink());
    // Offline: never newer, nothing asked.
    const int requests = tls.RequestCount();
    SetOffline(true);
    // The same call with the same link in place gave true while online, so false can come only
    // from the offline mode.
    EXPECT_FALSE(IsServerFileNewer(tls.Url(QStringLiteral("/stawki.vqx")), local));
    EXPECT_EQ(tls.RequestCount(), requests);
}

// The new copy is on the disk before it takes the old one's name (a power
// cut right after leaves one of them whole), with the old one's mode.
TEST_F(Download, TheNewCopyIsFlushedBeforeItReplacesTheOldOne)
{
    tls.SetRoute("/stawki.vqx", FileRoute());
    WriteOldCopy();
    // Mode 0640 differs from the 0644 a new file usually gets, so a mode that was not carried over
    // shows below.
    ASSERT_TRUE(QFile::setPermissions(local, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // Taken after the old copy is written, so that only flushes asked for during the download
    // count.
    const long long flushes = DiskFlushesAsked();
    ASSERT_TRUE(DownloadFileEx(local, tls.Url(QStringLiteral("/stawki.vqx")), false, false));
    EXPECT_GE(DiskFlushesAsked() - flushes, 2);
    EXPECT_EQ(TTempProgramFolder::ReadFile(local), QByteArray(1234, 'x'));
    // QFile::permissions also reports what the current user may do (ReadUser and the like). The
    // mask keeps the nine owner, group and other bits; without it the comparison would fail on
    // those extra ones.
    const QFile::Permissions modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                        QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(local) & modeBits, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    EXPECT_EQ(Downloaded(), QStringList{QStringLiteral("stawki.vqx")});
}

TEST_F(Download, NoLastModifiedMeansNotAvailableAndNoGet)
{
    tls.SetRoute("/stawki.vqx", FileRoute(1234, QByteArray()));
    seam.ExpectMessage(true, QStringLiteral(u"Żądany obiekt nie jest dostępny."));
    EXPECT_FALSE(DownloadFile(local, tls.Url(QStringLiteral("/stawki.vqx"))));
    // The missing date already ends the download at the HEAD, before any body is asked for.
    EXPECT_EQ(Gets(tls), 0);
    EXPECT_FALSE(QFile::exists(local));
}

TEST_F(Download, FailuresKeepTheOldCopy)
{
    THttpRoute shortGet = FileRoute();
    // The HEAD still announces 1234 bytes but the GET delivers 1233, the two numbers the message
    // must name.
    shortGet.ShortGet = true;
    tls.SetRoute("/krotki", shortGet);
    WriteOldCopy();
    seam.ExpectMessage(true, QStringLiteral(u"Pobrano plik, ale nie zgadza się jego rozmiar!"));
    EXPECT_FALSE(DownloadFile(local, tls.Url(QStringLiteral("/krotki"))));
    // An ASSERT, because last() below must not be called on an empty list.
    ASSERT_EQ(seam.Messages().size(), 1);
    EXPECT_TRUE(seam.Messages().last().contains(QStringLiteral("Oczekiwany rozmiar: 1234")));
    EXPECT_TRUE(seam.Messages().last().contains(QStringLiteral("Pobrano: 1233")));
    ExpectOnlyOldCopy();

    // 404: the INET text shown and logged.
    seam.ExpectMessage(true, QStringLiteral("INET@04: Nie znaleziono zasobu!"));
    // No route is set for /brak, and that is what brings the 404.
    EXPECT_FALSE(DownloadFile(local, tls.Url(QStringLiteral("/brak"))));
    // The text stops at the colon because the port of the loopback server follows it.
    EXPECT_TRUE(seam.Messages().last().contains(QStringLiteral(u"Być może serwer 127.0.0.1:")));
    EXPECT_TRUE(ErrorLog().contains(QStringLiteral("INET@04: Nie znaleziono zasobu! - ") + tls.Url(QStringLiteral("/brak"))));
    ExpectOnlyOldCopy();

    // A server that never answers: the time-out (shortened here).
    THttpRoute silent = FileRoute();
    // The delay has to stay longer than the time-out set below, or the request would simply
    // succeed.
    silent.AnswerDelayMs = 2500;
    tls.SetRoute("/cisza", silent);
    SetHttpTimeoutsForTests(1, 1);
    seam.ExpectMessage(true, QStringLiteral(u"INET@10: Połączenie wygasło!"));
    EXPECT_FALSE(DownloadFile(local, tls.Url(QStringLiteral("/cisza"))));
    // The zeros end the shortening; otherwise the later cases would run with the short time-outs
    // too.
    SetHttpTimeoutsForTests(0, 0);

    // Addresses that are not http or https are never read.
    const QString secret = tmp.WriteFile(QStringLiteral("sekret.txt"), "tajne");
    for (const QString &url : {QStringLiteral("file://") + secret, QStringLiteral("ftp://127.0.0.1/x")}) {
        seam.ExpectMessage(true, QStringLiteral("INET@12: Nieznany protok"));
        EXPECT_FALSE(DownloadFile(local, url));
    }
    ExpectOnlyOldCopy();
    // Not even by a redirect, and https never falls back to http.
    THttpRoute redirect;
    redirect.Status = 302;
    redirect.Reason = "Found";
    redirect.ExtraHeaders = {"Location: " + plain.Url(QStringLiteral("/stawki.vqx")).toLatin1()};
    // The redirect's target is a good file with a date. If the redirect were followed, the
    // download would succeed; the request count of 0 below shows that the plain server was not
    // even contacted.
    plain.SetRoute("/stawki.vqx", FileRoute());
    tls.SetRoute("/przekieruj", redirect);
    seam.ExpectMessage(true, QStringLiteral("INET@12"));
    EXPECT_FALSE(DownloadFile(local, tls.Url(QStringLiteral("/przekieruj"))));
    EXPECT_EQ(plain.RequestCount(), 0);
    ExpectOnlyOldCopy();
}

TEST_F(Download, AServerSendingMoreThanItAnnouncedIsCutOffAndLeavesNothing)
{
    // HEAD announces 100 bytes; GET streams on without a length (512 MB if let).
    THttpRoute flood = FileRoute(100);
    flood.GetFlood = qint64(512) << 20;
    tls.SetRoute("/stawki.vqx", flood);
    plain.SetRoute("/kanal.xml", flood);
    WriteOldCopy();
    seam.ExpectMessage(true, QStringLiteral(u"Serwer przysłał więcej danych, niż zapowiedział (100 bajtów)"));
    EXPECT_FALSE(DownloadFile(local, tls.Url(QStringLiteral("/stawki.vqx"))));
    ExpectOnlyOldCopy();
    // One HEAD and one GET, with no second try. It also makes sure that last() below is the GET.
    ASSERT_EQ(tls.Requests().size(), 2);
    // The bound is far above the 100 announced bytes because a server can hand a good deal to the
    // socket buffers before it notices that the connection is closed.
    EXPECT_LT(tls.Requests().last().SentBytes, qint64(32) << 20) << "the transfer was not stopped at its limit";
    EXPECT_TRUE(ErrorLog().contains(QStringLiteral(u"Serwer przysłał więcej danych, niż zapowiedział (100 bajtów)")));

    // Without messages too (a feed, a picture), and through DownloadBytes's
    // temporary file in the data folder.
    EXPECT_TRUE(DownloadBytes(plain.Url(QStringLiteral("/kanal.xml")), false, DownloadLimitFeed).isEmpty());
    EXPECT_LT(plain.Requests().last().SentBytes, qint64(32) << 20);
    EXPECT_EQ(QDir(DefaultDataBaseFolder()).entryList({QStringLiteral("*.tmp"), QStringLiteral("*.part")},
                                                      QDir::Files | QDir::Hidden),
              QStringList());

    // The answer to a post is not taken into memory without end either.
    EXPECT_TRUE(HttpPost(plain.Url(QStringLiteral("/kanal.xml")), "a=1"));
    EXPECT_LT(plain.Requests().last().SentBytes, qint64(32) << 20);

    // A file announced above its kind's limit is not fetched at all.
    tls.SetRoute("/duzy", FileRoute(5000));
    seam.ExpectMessage(true, QStringLiteral(u"Plik do pobrania jest za duży: serwer podaje 5000 bajtów, a dla tego "
                                            u"rodzaju pliku dopuszczalne jest 4096."));
    // The earlier flood already made a GET, so the count before the call is the measure, not zero.
    const int gets = Gets(tls);
    // The last argument is the limit. The HEAD's 5000 is above 4096, so the refusal comes before a
    // GET.
    EXPECT_FALSE(DownloadFileEx(local, tls.Url(QStringLiteral("/duzy")), true, false, 4096));
    EXPECT_EQ(Gets(tls), gets);
    EXPECT_TRUE(ErrorLog().contains(QStringLiteral(u"Plik do pobrania jest za duży")));
    ExpectOnlyOldCopy();
}

TEST_F(Download, StatusesGiveTheirInetCodes)
{
    const struct {
        int status;
        int inet;
    } cases[] = {{200, InetOk}, {404, InetResourceNotFound}, {410, InetResourceNotFound},
                 {401, InetAuthenticationRequired}, {407, InetAuthenticationRequired}, {500, InetCannotLoadData}};
    for (const auto &c : cases) {
        THttpRoute route = FileRoute();
        route.Status = c.status;
        route.Reason = "X";
        plain.SetRoute("/s", route);
        THttpRequest request;
        request.Url = plain.Url(QStringLiteral("/s"));
        const THttpResponse answer = HttpRequest(request);
        EXPECT_EQ(answer.Inet, c.inet) << c.status;
        EXPECT_EQ(answer.Status, c.status);
        // The route has a 1234-byte body for every status. Received staying 0 shows that the body
        // of an error answer is not counted as data.
        EXPECT_EQ(answer.Received, c.status == 200 ? 1234 : 0) << c.status;
    }
    THttpRequest nowhere;
    // Nothing is expected to listen on port 1 of the loopback address, so the connection is
    // refused at once, without waiting for a time-out.
    nowhere.Url = QStringLiteral("http://127.0.0.1:1/x");
    EXPECT_EQ(HttpRequest(nowhere).Inet, InetCannotConnect);
    nowhere.Url = QStringLiteral("nie adres");
    EXPECT_EQ(HttpRequest(nowhere).Inet, InetInvalidUrl);
}

TEST_F(Download, HttpsIsVerifiedAgainstTheDeploymentAuthority)
{
    tls.SetRoute("/stawki.vqx", FileRoute());
    // Without the test authority the server's certificate has no known issuer. The same address
    // works again once the authority is back, so the failure comes from the certificate alone.
    Deploy(TDeployment::CaFile, QString());
    const QString url = tls.Url(QStringLiteral("/stawki.vqx"));
    seam.ExpectMessage(true, QStringLiteral("INET@13: Problem zabezpiecze"));
    EXPECT_FALSE(DownloadFile(local, url));
    Deploy(TDeployment::CaFile, morwek::test::TestCaFile());
    EXPECT_TRUE(DownloadFile(local, url));
}

TEST_F(Download, CancelBoxStopsTheDownloadAndANestedOneIsRefused)
{
    THttpRoute slow = FileRoute(4000000);
    // 4000000 bytes in chunks of 4000 are 1000 chunks, and pauses of 10 ms make that about 10
    // seconds. The timer below needs this time to find the window and cancel.
    slow.ChunkSize = 4000;
    slow.ChunkPauseMs = 10;
    tls.SetRoute("/stawki.vqx", slow);
    WriteOldCopy();
    bool nestedRefused = false;
    bool sawWindow = false;
    QTimer timer;
    timer.setInterval(100);
    // Runs from the event loop that turns while the outer DownloadFile waits. If the window is not
    // visible yet, the next tick looks again.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *window = qobject_cast<TeVqxDownloadFile *>(w);
            if (!window || !window->isVisible())
                continue;
            sawWindow = true;
            // A timer's download while one runs is refused, not nested.
            nestedRefused = !DownloadFile(tmp.Program() + QStringLiteral("inny"), tls.Url(QStringLiteral("/stawki.vqx")));
            window->cbPrzerwij->setChecked(true);
            // Without the stop, a later tick could start the nested attempt a second time.
            timer.stop();
        }
    });
    timer.start();
    seam.ExpectMessage(true, QStringLiteral("Przerwano"));
    EXPECT_FALSE(DownloadFile(local, tls.Url(QStringLiteral("/stawki.vqx"))));
    EXPECT_TRUE(sawWindow);
    EXPECT_TRUE(nestedRefused);
    EXPECT_TRUE(LastDownloadCancelled());
    ExpectOnlyOldCopy();
}

TEST_F(Download, OfflineAsksAndRefusesWithoutARequest)
{
    tls.SetRoute("/stawki.vqx", FileRoute());
    SetOffline(true);
    // The first argument is the answer: false declines the question about going online, so the
    // download must not go on.
    seam.ExpectMessage(false, QStringLiteral(u"Aktualnie pracujesz w trybie offline."));
    // A refused question ends in an error, not in a false result, so the call is wrapped to
    // collect the error's text.
    EXPECT_EQ(ErrorTextOf([&] { DownloadFile(local, tls.Url(QStringLiteral("/stawki.vqx"))); }),
              QStringLiteral(u"Użytkownik pracuje w trybie offline.\r\nPołączenie z internetem nie jest możliwe."));
    EXPECT_EQ(tls.RequestCount(), 0);
    EXPECT_TRUE(IsOffline());
    // Yes goes online and on.
    seam.ExpectMessage(true, QStringLiteral(u"Czy chcesz teraz przejść do trybu online?"));
    // The same call now gets yes. It changes the mode for good, not just for this one download, as
    // the check below shows.
    EXPECT_TRUE(DownloadFile(local, tls.Url(QStringLiteral("/stawki.vqx"))));
    EXPECT_FALSE(IsOffline());
}

TEST_F(Download, DownloadTextUsesAUniqueTemporaryFile)
{
    THttpRoute page;
    page.Body = EncodeCp1250(u"Zażółć gęślą jaźń");
    // Needed for the text to arrive at all: a file without a date counts as not available.
    page.LastModified = kLastModified;
    tls.SetRoute("/kursy.txt", page);
    QString text;
    DownloadText(tls.Url(QStringLiteral("/kursy.txt")), text);
    EXPECT_EQ(text, QStringLiteral(u"Zażółć gęślą jaźń"));
    // Its temporary file is gone.
    EXPECT_EQ(Downloaded(), QStringList());
}

TEST_F(Download, PostsAreEncodedAndGoOnlyOverHttps)
{
    THttpRoute ok;
    ok.Body = "OK";
    tls.SetRoute("/dodaj_nowykanalrss.php", ok);
    // /log.php works on the plain server and fails on the TLS one. A fallback to plain HTTP would
    // therefore turn the expected false into true.
    plain.SetRoute("/log.php", ok);
    THttpRoute fails;
    fails.Status = 500;
    fails.Reason = "Internal Server Error";
    tls.SetRoute("/log.php", fails);

    // This address is refused before anything is sent. The next one, on the same host but with RSS
    // in its path, goes through.
    EXPECT_FALSE(ProposeRssChannel(QStringLiteral("A&B=C"), QStringLiteral("https://example.pl/kanal")));
    EXPECT_EQ(tls.RequestCount(), 0);
    EXPECT_TRUE(ProposeRssChannel(QStringLiteral("A&B=C"), QStringLiteral("https://example.pl/RSS?a=1&b=2")));
    ASSERT_EQ(tls.RequestCount(), 1);
    const QByteArray body = tls.Requests().last().Body;
    // The & and = inside a value must be encoded, or "A&B=C" would be read as a second field named
    // B.
    EXPECT_TRUE(body.contains("&nazwa=A%26B%3DC&")) << body.constData();
    EXPECT_TRUE(body.endsWith("&url=https%3A%2F%2Fexample.pl%2FRSS%3Fa%3D1%26b%3D2")) << body.constData();

    // Both makers' hosts fail: false, the status kept, nothing over plain HTTP.
    EXPECT_FALSE(SendLogToMaker(QStringLiteral("polecone"), QStringLiteral(u"Zażółć & co")));
    EXPECT_EQ(LastHttpStatus, QStringLiteral("500 Internal Server Error"));
    // One request came from the channel above, and the log adds two, one for each host tried.
    EXPECT_EQ(tls.RequestCount(), 3);
    // The text is sent as CP1250 bytes: ż, ó, ł, ć are BF, F3, B3, E6. A space becomes %20, not a
    // plus sign.
    EXPECT_TRUE(tls.Requests().last().Body.contains("txt=Za%BF%F3%B3%E6%20%26%20co"));
    EXPECT_EQ(plain.RequestCount(), 0);
    // A plain-HTTP makers' host in the settings is not taken.
    Deploy(TDeployment::MakerSecondHost, plain.Base());
    EXPECT_EQ(DeploymentValue(TDeployment::MakerSecondHost), DeploymentDefault(TDeployment::MakerSecondHost));

    // The ZUS rates' fetch is reported over HTTPS through the registered slot.
    {
        // Must be alive while NetServices() is used below, as it registers the slot that the
        // report goes through.
        TNetPartsRegistered parts;
        tls.SetRoute("/listaplik.php", ok);
        NetServices().ReportDownloadToMaker(QStringLiteral("stawki.vqx"));
        EXPECT_EQ(tls.Requests().last().Path, QByteArray("/listaplik.php"));
        EXPECT_EQ(tls.Requests().last().Body, QByteArray("plik=stawki.vqx&prog=MRW07&ean="));
    }

    // HttpPost itself accepts a plain address; keeping to HTTPS is up to the callers tested above.
    EXPECT_TRUE(HttpPost(plain.Url(QStringLiteral("/log.php")), FormField(QStringLiteral("nazwa"), QStringLiteral("A&B=C"))));
    EXPECT_EQ(plain.Requests().last().Body, QByteArray("nazwa=A%26B%3DC"));
    EXPECT_EQ(LastHttpStatus, QStringLiteral("200 OK"));
}

} // namespace DownloadTestFile
