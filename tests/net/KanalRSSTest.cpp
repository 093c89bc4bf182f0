// News channels: a feed read into news (code pages, entities, broken lines,
// kept and dropped items, pictures), the update of all channels served on
// 127.0.0.1 (stamps, inactive channels, the report), the news kept across a
// restart, and the digest page with feed text that must not become markup.
#include "NetTestSupport.h"
#include "support/ErrorText.h"

#include "core/Dates.h"
#include "core/Settings.h"
#include "data/VqxList.h"
#include "net/KanalRSS.h"
#include "support/DataFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

#include <sys/stat.h>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace KanalRSSTestFile {

namespace {

// These tests drive the news channels through the one global channel list, which the fixture
// starts before a test body and frees after it. Feed builds the XML; a test either hands its bytes
// straight to ReadFeedBytes or puts them on the plain test server with Serve and lets the update
// code fetch them. Answers to message and input boxes are queued on seam before the call that
// raises them, so their order follows the order of the questions. Results are then read from the
// channel objects, the server's request log and the files in the temporary program folder.
const QByteArray kStamp = "Thu, 14 Jun 2007 08:00:00 GMT";

// The encoding goes into the declaration only and nothing is converted, so the caller must pass
// items already in the bytes of that code page. The title is fixed UTF-8. Its literal is split
// before "ci" because a hex escape takes every hex digit that follows, and the c would otherwise
// be read as part of \x9B.
QByteArray Feed(const QByteArray &encoding, const QByteArray &items)
{
    return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n<rss version=\"2.0\">\n<channel>\n"
           "  <title>Wiadomo\xC5\x9B" "ci</title>\n  <link>http://gazeta.example.pl/</link>\n"
           "  <description>Serwis testowy</description>\n  <copyright>(c) Gazeta</copyright>\n"
           "  <lastBuildDate>Thu, 14 Jun 2007 07:30:00 GMT</lastBuildDate>\n" +
           items + "</channel>\n</rss>\n";
}

// GoogleTest builds a new fixture for each test, so channels added in one test do not reach the
// next. The servers, tmp and seam used by the tests come from the base class.
class KanalRSS : public TNetTest {
protected:
    // The channels are started in the body, after m_data has been built on tmp, so the data
    // fixture is in place when the list starts.
    KanalRSS()
    {
        StartKanalyRss();
    }
    // The destructor body runs before the members are destroyed, so the channels are freed while
    // m_data and tempList still exist.
    ~KanalRSS() override { FreeKanalyRss(); }

    TDataFixture m_data{tmp};
    tVqxList tempList; // a display list: holds the channels without owning them

    // The new object is handed to the global list and no test deletes it. The returned reference
    // must not be used once FreeKanalyRss has run.
    static TKanalRSS &AddChannel(const QString &name, const QString &url)
    {
        auto *channel = new TKanalRSS;
        channel->SetName(name);
        channel->SetUrl(url);
        KanalyRssList()->Add(channel);
        return *channel;
    }
    // The cast is unchecked and the index must be in range, which is why the count is usually
    // asserted before the news are looked at.
    static TInformacjaRSS &News(TKanalRSS &channel, int index)
    {
        return *static_cast<TInformacjaRSS *>(channel.Wiadomosci().GetItem(index));
    }
    // All feeds served this way carry the same Last-Modified value, so two paths cannot be told
    // apart by their stamp, only by what the channel has stored.
    void Serve(const QByteArray &path, const QByteArray &body)
    {
        morwek::test::THttpRoute route;
        route.ContentType = "application/rss+xml";
        route.LastModified = kStamp;
        route.Body = body;
        plain.SetRoute(path, route);
    }
    // Only GET requests for the exact path count, each comparison adding 0 or 1. Requests by
    // another method, such as a stamp query, stay out of the number.
    int Gets(const QByteArray &path) const
    {
        int n = 0;
        for (const auto &r : plain.Requests())
            n += r.Method == "GET" && r.Path == path;
        return n;
    }
};

TEST_F(KanalRSS, AFeedReadIntoNews)
{
    // The first title tests two rounds of entity decoding: &#380; gives ż at once, while
    // &amp;#380; first becomes &#380; and then ż. The euro sign from &#8364; is dropped, so the
    // title ends as "Bażant w życie".
    const QByteArray items =
        "<item><title>Ba&#380;ant &#8364;w &amp;#380;ycie</title><link>http://gazeta.example.pl/1</link>"
        "<description>\xC5\x81\xC3\xB3" "d\xC5\xBA: kr\xC3\xB3tki opis</description><category>Kraj</category>"
        "<pubDate>Thu, 14 Jun 2007 06:00:00 GMT</pubDate>"
        "<enclosure url=\"http://gazeta.example.pl/foto/a.jpg\" /></item>\n"
        // a description over three lines, and one broken by markup
        "<item><title>Trzy linie</title><description>Pierwsza linia  \n   druga linia\ntrzecia linia</description>\n"
        "<enclosure url=\"http://gazeta.example.pl/foto/b.jpg\" type=\"image/jpeg\" /></item>\n"
        "<item><title>Znaczniki</title><description><![CDATA[<p>Pierwsza</p>\n<br>druga<br/>trzecia]]>"
        "</description></item>\n"
        "<item><title>Sam tytu\xC5\x82</title></item>\n"
        "<item><description>Tylko opis</description></item>\n"
        "<item><title>Tytu\xC5\x82 i link</title><guid>http://gazeta.example.pl/guid</guid></item>\n";
    TKanalRSS &channel = AddChannel(QStringLiteral("Gazeta"), plain.Url(QStringLiteral("/gazeta.xml")));
    ASSERT_TRUE(channel.ReadFeedBytes(Feed("UTF-8", items)));

    EXPECT_EQ(channel.Title(), QStringLiteral(u"Wiadomości"));
    EXPECT_EQ(channel.Link(), QStringLiteral("http://gazeta.example.pl/"));
    EXPECT_EQ(channel.Description(), QStringLiteral("Serwis testowy"));
    EXPECT_EQ(channel.Copyright(), QStringLiteral("(c) Gazeta"));
    // Only the day is compared. The feed says 07:30 GMT, so a shift of a few hours to local time
    // would still give 14 June.
    EXPECT_EQ(DateOnly(channel.BuildDate()), EncodeDate(2007, 6, 14));
    // The raw bytes are not kept on the channel after a successful read.
    EXPECT_TRUE(channel.RawFeed().isEmpty());

    struct Expected {
        const char16_t *title, *text, *link, *picture;
    };
    // Six items go in and five rows are expected. A title alone is not enough to keep an item, but
    // a description alone is, and so is a title with a link; in the last row the link is taken
    // from guid.
    const Expected expected[] = {
        {u"Bażant w życie", u"Łódź: krótki opis", u"http://gazeta.example.pl/1", u"http://gazeta.example.pl/foto/a.jpg"},
        {u"Trzy linie", u"Pierwsza linia druga linia trzecia linia", u"", u""}, // further attribute: no picture
        {u"Znaczniki", u"Pierwsza druga trzecia", u"", u""},
        {u"", u"Tylko opis", u"", u""}, // the title-only item before it is dropped
        {u"Tytuł i link", u"", u"http://gazeta.example.pl/guid", u""},
    };
    // This must stop the test on a mismatch, because the loop below indexes the news without a
    // range check.
    ASSERT_EQ(channel.Wiadomosci().Count(), qsizetype(std::size(expected)));
    for (int i = 0; i < int(std::size(expected)); ++i) {
        const TInformacjaRSS &item = News(channel, i);
        EXPECT_EQ(item.Title(), QString::fromUtf16(expected[i].title)) << i;
        EXPECT_EQ(item.Description(), QString::fromUtf16(expected[i].text)) << i;
        EXPECT_EQ(item.Link(), QString::fromUtf16(expected[i].link)) << i;
        EXPECT_EQ(item.ImageUrl(), QString::fromUtf16(expected[i].picture)) << i;
    }
    EXPECT_EQ(News(channel, 0).Category(), QStringLiteral("Kraj"));
    EXPECT_EQ(DateOnly(News(channel, 0).PublishedDate()), EncodeDate(2007, 6, 14));
    // Reading a feed also leaves a trace file in the program folder, even when the bytes did not
    // come from the network.
    EXPECT_TRUE(QFile::exists(tmp.Program() + QStringLiteral("rss.txt")));

    // ISO-8859-2 ("ś" 0xB6, "ą" 0xB1) reads as the same letters
    ASSERT_TRUE(channel.ReadFeedBytes(Feed("ISO-8859-2", "<item><description>\xB6wie\xBFo i \xB1\xB3</description></item>")));
    // A count of 1 after the five news above shows that a successful read replaces the old news
    // instead of adding to them.
    ASSERT_EQ(channel.Wiadomosci().Count(), 1);
    EXPECT_EQ(News(channel, 0).Description(), QStringLiteral(u"świeżo i ął"));

    // no declared code page: UTF-8, as XML has it
    QByteArray undeclared = Feed("", "<item><description>\xC5\x81\xC3\xB3" "d\xC5\xBA</description></item>");
    // Feed always writes the attribute, so an empty one is cut out here to leave a declaration
    // that names no encoding.
    undeclared.replace(" encoding=\"\"", "");
    ASSERT_TRUE(channel.ReadFeedBytes(undeclared));
    EXPECT_EQ(News(channel, 0).Description(), QStringLiteral(u"Łódź"));

    // a text that is not a feed changes nothing
    EXPECT_FALSE(channel.ReadFeedBytes("<html><body>Nie ma</body></html>"));
    EXPECT_EQ(channel.Wiadomosci().Count(), 1);
}

TEST_F(KanalRSS, AFeedIsBoundedAndItsTraceIsAPrivateSideFile)
{
    TKanalRSS &channel = AddChannel(QStringLiteral("Gazeta"), plain.Url(QStringLiteral("/gazeta.xml")));
    const QString trace = tmp.Program() + QStringLiteral("rss.txt");
    const QByteArray one = "<item><title>T</title><description>Opis</description></item>\n";

    // The trace is made 0600 under the common umask 0022.
    const mode_t old = ::umask(022);
    ASSERT_TRUE(channel.ReadFeedBytes(Feed("UTF-8", one)));
    ::umask(old);
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(trace).constData(), &info), 0);
    // A file created with the usual 0666 would come out as 0644 under umask 022, so 0600 shows
    // that the narrower mode is asked for by the code itself.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A link in the trace's place is never written through.
    const QString target = tmp.WriteFile(QStringLiteral("cel.txt"), "nie ruszaj");
    // The trace from the read above has to go first, since a link cannot be made under a name that
    // exists.
    QFile::remove(trace);
    ASSERT_TRUE(QFile::link(target, trace));
    ASSERT_TRUE(channel.ReadFeedBytes(Feed("UTF-8", one)));
    EXPECT_EQ(TTempProgramFolder::ReadFile(target), QByteArray("nie ruszaj"));
    EXPECT_TRUE(QFileInfo(trace).isSymLink());
    EXPECT_EQ(channel.Wiadomosci().Count(), 1) << "the news are read all the same";

    // At most MaxFeedItems news are kept; the rest is not read.
    ASSERT_TRUE(channel.ReadFeedBytes(Feed("UTF-8", one.repeated(TKanalRSS::MaxFeedItems + 300))));
    EXPECT_EQ(channel.Wiadomosci().Count(), TKanalRSS::MaxFeedItems);
    // The expected text spells out 500, so it has to be looked at again whenever MaxFeedItems
    // changes.
    EXPECT_TRUE(ErrorLog().contains(QStringLiteral(u"Kanał RSS ma więcej wiadomości niż 500")));

    // A feed above its limit (4 MB) changes nothing, read or downloaded.
    const QByteArray huge = Feed("UTF-8", "<item><title>" + QByteArray(DownloadLimitFeed, 'x') + "</title></item>");
    // The title alone already holds DownloadLimitFeed bytes, so the XML around it takes the feed
    // over the limit.
    EXPECT_FALSE(channel.ReadFeedBytes(huge));
    EXPECT_EQ(channel.Wiadomosci().Count(), TKanalRSS::MaxFeedItems);
    Serve("/gazeta.xml", huge);
    seam.ExpectMessage(true, QStringLiteral(u"Plik do pobrania jest za duży"));
    channel.UpdateFeed();
    EXPECT_EQ(channel.Wiadomosci().Count(), TKanalRSS::MaxFeedItems);
    EXPECT_EQ(Gets("/gazeta.xml"), 0) << "announced above the limit: not fetched";
    EXPECT_TRUE(ErrorLog().contains(QStringLiteral(u"Plik do pobrania jest za duży")));
}

TEST_F(KanalRSS, UpdateOfAllChannelsSkipsInactiveAndUnchangedFeedsAndNewsSurviveARestart)
{
    const QByteArray one = Feed("UTF-8", "<item><title>Pierwsza</title><description>Opis 1</description></item>\n");
    const QByteArray two = Feed("UTF-8", "<item><title>Druga</title><link>http://b.example.pl/2</link></item>\n");
    Serve("/a.xml", one);
    Serve("/b.xml", two);
    Serve("/c.xml", one);
    TKanalRSS &inactive = AddChannel(QStringLiteral("Nieczynny"), plain.Url(QStringLiteral("/a.xml")));
    inactive.SetInactive(true);
    TKanalRSS &next = AddChannel(QStringLiteral("Kolejny"), plain.Url(QStringLiteral("/b.xml")));
    TKanalRSS &same = AddChannel(QStringLiteral("Bez zmian"), plain.Url(QStringLiteral("/c.xml")));
    TServerFileStamp stamp;
    GetServerFileStamp(same.Url(), stamp);
    // An empty stamp would make the comparison below meaningless, so the test stops here if the
    // server gave none.
    ASSERT_FALSE(stamp.text.isEmpty());
    same.SetStamp(stamp.text);
    EXPECT_FALSE(same.HasNewerFeed());
    // This route has the same Last-Modified as the others; the feed counts as newer because no
    // stamp has been stored for this channel yet.
    EXPECT_TRUE(next.HasNewerFeed());
    TServerFileStamp nextStamp;
    GetServerFileStamp(next.Url(), nextStamp);
    // The stamp queries above also reached the server. Clearing the log makes the counts below
    // cover the update alone.
    plain.ClearRequests();

    seam.ExpectMessage(true, QStringLiteral(u"Czy zaktualizować Prasówkę?"));
    // The reported 3 includes the inactive and the unchanged channel, although only /b.xml is
    // fetched.
    seam.ExpectMessage(true, QStringLiteral(u"Zaktualizowałem 3 kanały RSS dla Prasówki."));
    ASSERT_TRUE(UpdateAllRssChannels(true));
    EXPECT_EQ(Gets("/a.xml"), 0);
    EXPECT_EQ(Gets("/b.xml"), 1);
    EXPECT_EQ(Gets("/c.xml"), 0) << "an unchanged stamp sends no GET";
    EXPECT_EQ(inactive.Wiadomosci().Count(), 0);
    ASSERT_EQ(next.Wiadomosci().Count(), 1);
    EXPECT_EQ(next.Stamp(), nextStamp.text);
    // An exact match needs Now() to give the same value at both moments, so this test relies on a
    // clock that stands still.
    EXPECT_EQ(LastPressDigestTime(), Now());
    // The time is stored as a money value with two decimals. A value of 39247.3333, for example,
    // is multiplied to 3924733.33, rounded to 3924733 and kept as 39247.33.
    EXPECT_EQ(ReadSharedMoney(QStringLiteral(u"Prasówka"), QStringLiteral(u"Ostatnia prasówka"), Money()),
              Money::FromValue(std::round(Now() * 100) / 100.0L));

    // a restart reads the channels and their news back from the file
    ASSERT_TRUE(KanalyRssList()->Save());
    // From here on the references inactive, next and same are no longer used; the channels are
    // fetched anew by index, in the order they were added.
    FreeKanalyRss();
    FreeRetiredObjects();
    StartKanalyRss();
    ASSERT_EQ(KanalyRssList()->Count(), 3);
    auto *again = static_cast<TKanalRSS *>(KanalyRssList()->GetItem(1));
    EXPECT_EQ(again->Name(), QStringLiteral("Kolejny"));
    EXPECT_EQ(again->Stamp(), nextStamp.text);
    ASSERT_EQ(again->Wiadomosci().Count(), 1);
    EXPECT_EQ(News(*again, 0).Title(), QStringLiteral("Druga"));
    EXPECT_EQ(News(*again, 0).Link(), QStringLiteral("http://b.example.pl/2"));
    EXPECT_TRUE(static_cast<TKanalRSS *>(KanalyRssList()->GetItem(0))->Inactive());
    // Before the restart the time matched Now() exactly; read back from the file it has only the
    // two stored decimals.
    EXPECT_DOUBLE_EQ(LastPressDigestTime(), std::round(Now() * 100) / 100.0);
}

TEST_F(KanalRSS, DigestPageEscapesFeedTextAndLinksOnlyWebAddresses)
{
    TKanalRSS &channel = AddChannel(QStringLiteral("Gazeta <b>"), QStringLiteral("http://gazeta.example.pl/rss.xml"));
    channel.SetForPressReview(true);
    // The first item carries script addresses in both link and enclosure, the latter ending in
    // .jpg so that it looks like a picture. The second is an ordinary item that must keep its link
    // and picture.
    channel.ReadFeedBytes(Feed(
        "UTF-8", "<item><title>&lt;script&gt;x&lt;/script&gt;</title><link>javascript:alert(1)</link>"
                 "<description>Opis &amp;lt;b&amp;gt;</description><category>Kraj</category>"
                 "<enclosure url=\"javascript:alert(2).jpg\"/></item>\n"
                 "<item><title>Dobra</title><link>https://gazeta.example.pl/2</link><description>Tekst</description>"
                 "<enclosure url=\"http://gazeta.example.pl/b.jpg\"/></item>\n"));
    TKanalRSS &other = AddChannel(QStringLiteral("Inny kanał"), QStringLiteral("http://inny.example.pl/rss.xml"));
    // The Polish letters in this plain literal reach the feed as the bytes of the source, so they
    // match the declared UTF-8 only while the source is saved as UTF-8.
    other.ReadFeedBytes(Feed("UTF-8", "<item><title>Poza prasówką</title><description>x</description></item>\n"));

    const QString file = PressDigestDefaultFile();
    EXPECT_EQ(file, tmp.Program() + QStringLiteral(u"rss/Prasówka 14 czerwca 2007.htm"));
    // The handler only checks what the box offers and leaves the result untouched, so the digest
    // is made with the offered values. With Bool[0] off, unmarked channels go in too.
    seam.ExpectInputBox([](const TInputBoxRequest &request, TInputBoxResult &) {
        EXPECT_EQ(request.Text[0], PressDigestDefaultFile());
        EXPECT_FALSE(request.Bool[0]) << "only one channel is marked for the digest";
    }, QStringLiteral(u"Prasówka"));
    seam.ExpectMessage(false, QStringLiteral(u"Czy chcesz teraz otworzyć plik prasówki?"));
    MakePressDigest();
    // The page is written in code page 1250 and has to be decoded before Polish text can be
    // searched for in it.
    const QString page = DecodeCp1250(TTempProgramFolder::ReadFile(file));
    ASSERT_FALSE(page.isEmpty());
    EXPECT_TRUE(QFile::exists(tmp.Program() + QStringLiteral("rss/www_vqx.css")));

    EXPECT_TRUE(page.contains(QStringLiteral(u"<title>Prasówka - 14 czerwca 2007</title>")));
    EXPECT_TRUE(page.contains(QStringLiteral(u"z programu Morwek 2007 - ")));
    EXPECT_TRUE(page.contains(QStringLiteral("<h3>&lt;script&gt;x&lt;/script&gt;</h3>"))) << "no anchor";
    EXPECT_FALSE(page.contains(QStringLiteral("<script")));
    EXPECT_FALSE(page.contains(QStringLiteral("javascript:")));
    EXPECT_TRUE(page.contains(QStringLiteral("Opis &lt;b&gt;")));
    // The channel heading links to the address set on the channel, rss.xml, and not to the link
    // element inside the feed.
    EXPECT_TRUE(page.contains(QStringLiteral("<h2><a target=PRASOWKA href=\"http://gazeta.example.pl/rss.xml\">"
                                             "Gazeta &lt;b&gt;</a></h2>")));
    // The item's link appears three times: around the title, around the picture and behind
    // "więcej". The title also serves as the picture's alt text.
    EXPECT_TRUE(page.contains(QStringLiteral("<h3><a target=PRASOWKA href=\"https://gazeta.example.pl/2\">Dobra</a></h3>"
                                             "<a target=PRASOWKA href=\"https://gazeta.example.pl/2\"><img src=\""
                                             "http://gazeta.example.pl/b.jpg\" width=150 align=right border=0 "
                                             "alt=\"Dobra\"></a>Tekst... <a target=PRASOWKA href=\""
                                             "https://gazeta.example.pl/2\">więcej</a></td></tr>")));
    EXPECT_TRUE(page.contains(QStringLiteral(u"Poza prasówką")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("</body></html>")));

    // only the marked channels: the other one leaves an empty opened row
    const QString marked = PressDigestHtml(true);
    EXPECT_FALSE(marked.contains(QStringLiteral(u"Poza prasówką")));
    EXPECT_TRUE(marked.contains(QStringLiteral("</td></tr>\r\n<tr><td></table>")));
}

TEST_F(KanalRSS, PicturesOnlyUnderPlainNamesInTheRssFolder)
{
    const QString folder = tmp.Program() + QStringLiteral("rss/");
    // The file name is the last part of the path without the query, in lower case. Dot names and
    // an empty last part give an empty string, meaning there is no file to write.
    const struct {
        const char *url;
        QString file;
    } cases[] = {
        {"http://gazeta.example.pl/foto/Zdjecie.JPG?x=1", folder + QStringLiteral("zdjecie.jpg")},
        {"http://gazeta.example.pl/foto/..", QString()},
        {"http://gazeta.example.pl/foto/.", QString()},
        {"http://gazeta.example.pl/", QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RssPictureFileName(QString::fromLatin1(c.url)), c.file) << c.url;

    morwek::test::THttpRoute route;
    route.ContentType = "image/png";
    route.LastModified = kStamp;
    route.Body = "obrazek";
    plain.SetRoute("/foto/a.png", route);
    // The dotted path is served as well, so the refusal below cannot come from a missing route.
    plain.SetRoute("/foto/..", route);
    TInformacjaRSS item;
    item.SetImageUrl(plain.Url(QStringLiteral("/foto/..")));
    EXPECT_FALSE(FetchNewsPicture(item));
    EXPECT_EQ(plain.RequestCount(), 0) << "no request for a name that is not plain";
    item.SetImageUrl(plain.Url(QStringLiteral("/foto/a.png")));
    ASSERT_TRUE(FetchNewsPicture(item));
    EXPECT_EQ(item.ImageFile(), folder + QStringLiteral("a.png"));
    EXPECT_EQ(TTempProgramFolder::ReadFile(item.ImageFile()), QByteArray("obrazek"));
}

TEST_F(KanalRSS, ChannelListFromTheMakersService)
{
    morwek::test::THttpRoute route;
    route.LastModified = kStamp;
    // Each line is a name and an address split by a bar, in code page 1250. Of the four, the first
    // is taken whole and the second, a bare address, serves as its own name. The third has no web
    // address and the fourth no name, so 2 channels remain.
    route.Body = EncodeCp1250(QStringLiteral(u"Gazeta Polska|http://gazeta.example.pl/rss.xml\r\n"
                                             u"http://sam.example.pl/kanal.xml\r\n"
                                             u"Zły adres|brak\r\n"
                                             u"|http://bez-nazwy.example.pl/rss.xml\r\n"));
    tls.SetRoute("/rss_adresy.vqx", route);

    // Passing true brings this question up before the one about downloading; the later call with
    // false expects the download question only.
    seam.ExpectMessage(true, QStringLiteral(u"Czy ustawić standardowe kanały RSS dla Prasówki?"));
    seam.ExpectMessage(true, QStringLiteral(u"Czy pobrać najnowsze informacje"));
    seam.ExpectMessage(true, QStringLiteral(u"Ustawiłem 2 kanały."));
    ASSERT_TRUE(SetStandardRssChannels(true));
    ASSERT_EQ(KanalyRssList()->Count(), 2);
    // The lookup ignores letter case: the address is stored in lower case and asked for partly in
    // capitals.
    EXPECT_EQ(FindRssChannelByUrl(QStringLiteral("HTTP://GAZETA.example.pl/rss.xml"))->Name(),
              QStringLiteral("Gazeta Polska"));
    EXPECT_EQ(FindRssChannelByUrl(QStringLiteral("http://sam.example.pl/kanal.xml"))->Name(),
              QStringLiteral("http://sam.example.pl/kanal.xml"));

    // nothing new: the makers' list adds nothing and says so
    EXPECT_TRUE(ErrorTextOf([] { AddNewRssChannels(false); })
                    .startsWith(QStringLiteral(u"Nie było żadnych nowych kanałów RSS.")));
    // Last-Modified stays the same while the body grows, so the new line must be found without a
    // later date. The added text is plain ASCII and needs no conversion to the code page.
    route.Body += "Nowy|http://nowy.example.pl/rss.xml\r\n";
    tls.SetRoute("/rss_adresy.vqx", route);
    seam.ExpectMessage(true, QStringLiteral(u"Dodałem 1 nowy kanał RSS."));
    EXPECT_TRUE(AddNewRssChannels(false));
    EXPECT_EQ(KanalyRssList()->Count(), 3);

    tempList.ClearQuiet();
    static_cast<TKanalRSS *>(KanalyRssList()->GetItem(1))->SetInactive(true);
    // One of three channels is inactive, so true lists 2 and false lists all 3. The list is not
    // cleared between the calls, and the second result is still 3 rather than a running total of
    // 5.
    EXPECT_EQ(ListRssChannels(tempList, true), 2);
    EXPECT_EQ(ListRssChannels(tempList, false), 3);
    tempList.ClearQuiet();

    // the channel's own box: the five values, and cancel changes nothing
    TKanalRSS &first = *static_cast<TKanalRSS *>(KanalyRssList()->GetItem(0));
    // The three flags stand in the order inactive, default, for the digest. The values true,
    // false, true set here are what the check after Edytuj expects.
    seam.ExpectInputBox([](const TInputBoxRequest &request, TInputBoxResult &result) {
        EXPECT_EQ(request.Text[1], QStringLiteral("http://gazeta.example.pl/rss.xml"));
        EXPECT_EQ(request.BoolCaption[2], QStringLiteral(u"Do prasówki"));
        result.Text[0] = QStringLiteral("Gazeta");
        result.Bool = {true, false, true};
    }, QStringLiteral(u"Edycja kanału RSS"));
    EXPECT_TRUE(first.Edytuj());
    EXPECT_EQ(first.Name(), QStringLiteral("Gazeta"));
    EXPECT_TRUE(first.Inactive() && !first.IsDefault() && first.ForPressReview());
    seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &result) { result.OK = false; });
    EXPECT_FALSE(first.Edytuj());
    EXPECT_EQ(first.Name(), QStringLiteral("Gazeta"));

    // The earlier download left a copy of the list on disk. With that removed and the server
    // answering 404, there is no source left to read the channels from.
    QFile::remove(tmp.Program() + QStringLiteral("rss_adresy.vqx"));
    morwek::test::THttpRoute missing;
    missing.Status = 404;
    missing.Reason = "Not Found";
    tls.SetRoute("/rss_adresy.vqx", missing);
    seam.ExpectMessage(true, QStringLiteral(u"Czy pobrać najnowsze informacje"));
    EXPECT_EQ(ErrorTextOf([] { SetStandardRssChannels(false); }),
              QStringLiteral(u"Na dysku nie mam informacji o dostępnych kanałach RSS."));
    // The failure has to come before the old channels are given up, otherwise a missing list would
    // cost the user the existing one.
    EXPECT_EQ(KanalyRssList()->Count(), 3) << "the list stays as it was";
}

} // namespace

} // namespace KanalRSSTestFile
