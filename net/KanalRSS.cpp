#include "net/KanalRSS.h"

#include "core/CodePages.h"
#include "core/Cp1250.h"
#include "core/DateParse.h"
#include "core/DateTimeFormat.h"
#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "core/FileHelpers.h"
#include "core/Money.h"
#include "core/NumberWords.h"
#include "core/Settings.h"
#include "core/ShellOpen.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/ClassRegistry.h"
#include "data/DataLayerStartup.h"
#include "data/Services.h"
#include "data/VqxList.h"
#include "net/DeploymentValues.h"
#include "net/VqxDownloadFile.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "ui/InputBoxes.h"
#include "ui/ProgressStrip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstring>

VQX_DEFINE_CLASS(TInformacjaRSS, TvqxGenericItem)
VQX_DEFINE_CLASS(TKanalRSS, TvqxGenericItem)

namespace {

constexpr int kKanalyKind = 68;
constexpr quint16 kKanalStreamId = 1330;
constexpr quint16 kInformacjaStreamId = 1331;

const QString kSection = QStringLiteral(u"Prasówka");
const QString kLastUpdateKey = QStringLiteral(u"Ostatnia prasówka");
const QString kStyleSheet = QStringLiteral("www_vqx.css");
const QString kChannelListFile = QStringLiteral("rss_adresy.vqx");

std::unique_ptr<tVqxList> &channels()
{
    static std::unique_ptr<tVqxList> list;
    return list;
}

TDateTime g_lastUpdate = 0;

QString crLf() { return QStringLiteral("\r\n"); }

// ---- Reading a feed: byte-level steps over the Windows-1250 text ----------------

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Whether the bytes hold the (lower-case) needle, ignoring the case of ASCII letters.
bool containsNoCase(QByteArrayView text, QByteArrayView needle)
{
    const qsizetype n = needle.size();
    if (n == 0)
        return true;
    const char first = needle[0];
    const char firstUpper = (first >= 'a' && first <= 'z') ? char(first - 'a' + 'A') : first;
    const char *data = text.data();
    const qsizetype last = text.size() - n;
    for (qsizetype i = 0; i <= last; ++i) {
        if (data[i] != first && data[i] != firstUpper)
            continue;
        qsizetype k = 1;
        while (k < n && lowerAscii(data[i + k]) == needle[k])
            ++k;
        if (k == n)
            return true;
    }
    return false;
}

void replaceAll(QByteArray &text, const char *before, const char *after)
{
    if (text.contains(before))
        text.replace(before, after);
}

// Every stretch from "&#" through the next ';' removed; an "&#" with no ';'
// after it is left, with all that follows.
void removeNumericEntities(QByteArray &text)
{
    qsizetype from = text.indexOf("&#");
    if (from < 0)
        return;
    QByteArray out;
    out.reserve(text.size());
    qsizetype pos = 0;
    while (from >= 0) {
        const qsizetype end = text.indexOf(';', from + 2);
        if (end < 0)
            break;
        out.append(text.constData() + pos, from - pos);
        pos = end + 1;
        from = text.indexOf("&#", pos);
    }
    out.append(text.constData() + pos, text.size() - pos);
    text = std::move(out);
}

// The code page, the letters and entities, the removed wrappers (the order
// matters: "&amp;#380;" becomes a letter, as the feeds mean it).
void normalizeFeedText(QByteArray &text)
{
    if (containsNoCase(text, "utf-8")) {
        // Well-formed UTF-8 goes over whole, capital letters and typographic
        // quotes included (the letter table knows only the small letters
        // feeds use most); anything else keeps the letter table, so that a
        // feed declared wrongly still shows its Polish letters.
        if (QByteArrayView(text).isValidUtf8())
            text = EncodeCp1250(FoldToCp1250(QString::fromUtf8(text)));
        else
            text = Utf8QpToCp1250(text);
    } else
        text = RecodePolishText(7, 4, text);
    text.replace('\xB6', '\x9C');
    text.replace('\xB1', '\xB9');
    replaceAll(text, "\xC5\xBB", "\xAF");
    if (text.contains('&')) {
        static const char *const entities[][2] = {
            {"&amp;", "&"},     {"&#8211;", "\x97"}, {"&#261;", "\xB9"}, {"&#263;", "\xE6"}, {"&#281;", "\xEA"},
            {"&#322;", "\xB3"}, {"&#324;", "\xF1"},  {"&#243;", "\xF3"}, {"&#347;", "\x9C"}, {"&#346;", "\x8C"},
            {"&#380;", "\xBF"}, {"&#378;", "\x9F"},  {"&#379;", "\xAF"}, {"&#321;", "\xA3"},
        };
        for (const auto &entity : entities)
            replaceAll(text, entity[0], entity[1]);
        removeNumericEntities(text);
    }
    text.replace('\t', ' ');
    for (const char *wrapper : {"?skad=rss", "<![CDATA[", "![CDATA[", "]]>", "]]"})
        replaceAll(text, wrapper, "");
}

bool isBlank(char c) { return c == ' ' || c == '\r' || c == '\n'; }

// The text cut so that every tag begins a line: an opening tag after an empty
// line, a closing tag after a plain line break. The lines of the source are
// trimmed and joined by one blank (a text broken over lines keeps its words
// apart); '|' is dropped.
QByteArray cutAtTags(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 8);
    const char *p = text.constData();
    const char *const end = p + text.size();
    bool pendingBlank = false;
    bool lineStart = true;
    while (p < end) {
        const char c = *p++;
        if (c == '\r' || c == '\n') {
            pendingBlank = !lineStart || pendingBlank;
            lineStart = true;
            continue;
        }
        if (c == '|')
            continue;
        if (lineStart && c == ' ')
            continue;
        if (c == '<') {
            // A blank at a line end before a tag is what trimming removes.
            pendingBlank = false;
            out.append(p < end && *p == '/' ? "\n<" : "\n\n<");
            lineStart = false;
            continue;
        }
        if (pendingBlank)
            out.append(' ');
        pendingBlank = false;
        lineStart = false;
        if (c == ' ') {
            // Trailing blanks of a source line are trimmed: keep them back
            // until something other than a line break follows.
            const char *q = p;
            while (q < end && *q == ' ')
                ++q;
            if (q == end || *q == '\r' || *q == '\n') {
                p = q;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

QByteArrayView trimmed(QByteArrayView line)
{
    qsizetype from = 0, to = line.size();
    while (from < to && isBlank(line[from]))
        ++from;
    while (to > from && isBlank(line[to - 1]))
        --to;
    return line.sliced(from, to - from);
}

QString lineText(QByteArrayView line) { return HtmlToText(DecodeCp1250(line)).trimmed(); }

TDateTime lineDate(QByteArrayView line) { return ParseServerDate(lineText(line)); }

// The picture address of an enclosure line: the rest after url= and its
// quote mark, without "/>" and tags, one leading and trailing quote mark
// removed, blanks trimmed; empty unless it passes IsValidUrl (an address
// followed by further attributes holds blanks and does not).
QString enclosureUrl(QByteArrayView line)
{
    const qsizetype at = line.indexOf(QByteArrayView("url="));
    if (at < 0)
        return {};
    QByteArray rest = line.sliced(at + 4).toByteArray();
    if (rest.startsWith('"') || rest.startsWith('\''))
        rest.remove(0, 1);
    rest.replace("/>", "");
    if (rest.endsWith('>'))
        rest.chop(1);
    QString url = HtmlToText(DecodeCp1250(rest)).trimmed();
    if (url.startsWith(QLatin1Char('"')) || url.startsWith(QLatin1Char('\'')))
        url.remove(0, 1);
    if (url.endsWith(QLatin1Char('"')) || url.endsWith(QLatin1Char('\'')))
        url.chop(1);
    url = url.trimmed();
    return IsValidUrl(url) ? url : QString();
}

bool has(QByteArrayView line, const char *tag) { return line.indexOf(QByteArrayView(tag)) >= 0; }

// ---- The digest page ----------------------------------------------------------------

// Text from a feed or the user as it must stand in the page.
QString html(const QString &text) { return text.toHtmlEscaped(); }

const char16_t kPageStyle[] =
    u"BODY { background-color: #FFFFFF; font-family: verdana, tahoma, arial; font-size: 9pt; font-weight: normal; } "
    u"A:hover { color: #000000; text-decoration:underline; font-weight: bold; }"
    u"A:active { color: #000000; text-decoration:underline; font-weight: bold; }"
    u"A { color: #000000; text-decoration:underline; font-weight: bold; }"
    u"TABLE { border-bottom: 1px solid gray; background-color: #FFFFFF;}"
    u".mikro { font-size: 7pt; font-weight: normal; }"
    u"TH { font-size: 8pt; font-family: verdana, tahoma, arial, sans-serif; font-weight: bold; vertical-align: top; }"
    u"TD { text-align: left; font-size: 8pt; font-family: verdana, tahoma, arial, sans-serif; font-weight: normal; "
    u"vertical-align: top; }"
    u"TR { border-bottom: 1px solid gray; font-size: 8pt; font-family: verdana, tahoma, arial, sans-serif; "
    u"font-weight: normal; vertical-align: top; }"
    u"h1 { margin-top: 6px; margin-bottom: 6px; xmargin-right: 120px; padding-bottom: 6px; xborder-bottom: 1px "
    u"dotted #666666;  font-size: 16pt; color: #666666; xfont-weight: normal; clear: both; }"
    u"h2 { margin-top: 16px; margin-bottom: 6px; margin-right: 36px; padding-bottom: 6px; border-bottom: 1px solid "
    u"#B0B0B0; font-size: 9pt; font-weight: bold; color: #666666; clear: both; }"
    u"h3 { margin-top: 16px; margin-bottom: 6px; margin-right: 12px; padding-bottom: 3px; font-size: 8pt; "
    u"font-weight: bold; color: #666666; clear: both; }";

const char16_t kPageFoot[] =
    u"<font class=mikro>Prasówka powstaje na podstawie zawartości publicznych kanałów RSS, "
    u"udostępnionych przez ich wydawców. "
    u"Za treść prasówki odpowiadają w całości wydawcy kanałów RSS. "
    u"Hiperłącza prowadzą do zewnętrzych stron WWW, które powinny być aktywne w momencie generowania prasówki. "
    u"Za dostępność treści odpowiadają wydawcy kanałów RSS.</font></table>";

// "<a target=PRASOWKA href=\"url\">text</a>" for a web address; the text
// alone for any other.
void appendLink(QString &page, const QString &url, const QString &escapedText)
{
    if (!IsWebAddress(url)) {
        page += escapedText;
        return;
    }
    page += QStringLiteral("<a target=PRASOWKA href=\"");
    page += html(url);
    page += QStringLiteral("\">");
    page += escapedText;
    page += QStringLiteral("</a>");
}

void appendChannel(QString &page, TKanalRSS &channel)
{
    page += crLf();
    page += QStringLiteral("<h2>");
    appendLink(page, channel.Url(), html(channel.Nazwa()));
    page += QStringLiteral("</h2><font class=mikro>");
    page += html(channel.Opis());
    page += QLatin1Char(' ');
    page += html(channel.Copyright());
    page += QStringLiteral(" - ");
    page += FormatDateTimeFull(channel.DataBudowy());
    page += QStringLiteral("</font><p></td></tr>");
}

void appendNews(QString &page, const TInformacjaRSS &item)
{
    const QString title = html(item.Tytul());
    const QString link = item.Link();
    page += crLf();
    page += QStringLiteral("<tr><td>");
    page += crLf();
    page += QStringLiteral("<h3>");
    appendLink(page, link, title);
    page += QStringLiteral("</h3>");
    const QString picture = item.UrlObrazka();
    if (IsValidUrl(picture) && IsWebAddress(picture)) {
        const QString image = QStringLiteral("<img src=\"") + html(picture) +
                              QStringLiteral("\" width=150 align=right border=0 alt=\"") + title +
                              QStringLiteral("\">");
        appendLink(page, link, image);
    }
    page += html(item.Opis());
    if (IsWebAddress(link)) {
        page += QStringLiteral("... ");
        appendLink(page, link, QStringLiteral(u"więcej"));
    }
    if (!item.Kategoria().isEmpty()) {
        page += QStringLiteral("<br><font class=mikro>");
        page += html(item.Kategoria());
        page += QStringLiteral(" - ");
        page += FormatDateTimeFull(item.DataPublikacji());
        page += QStringLiteral("</font>");
    }
    page += QStringLiteral("</td></tr>");
}

// "www_vqx.css" written into the data folder from the program's own copy
// when no file of that name is there (an existing one is never replaced).
void installStyleSheet()
{
    const QString target = QDir(DefaultDataBaseFolder()).filePath(kStyleSheet);
    if (QFile::exists(target))
        return;
    QFile source(QStringLiteral(":/styles/") + kStyleSheet);
    if (source.open(QIODevice::ReadOnly))
        WriteFileAtomically(target, source.readAll());
}

// ---- The makers' channel list --------------------------------------------------------

QString channelListFile() { return ProgramFolder() + kChannelListFile; }

void downloadChannelList(bool report)
{
    const bool ok = DownloadFile(channelListFile(), DeploymentUrl(TDeployment::MakerSecureHost, kChannelListFile));
    if (!ok && report)
        RaiseError(QStringLiteral(u"Nie udało się pobrać danych."));
}

struct TChannelLine {
    QString Name, Url;
};

// The lines of the channel list: name '|' URL; a line without '|' is both.
QList<TChannelLine> readChannelList()
{
    const QString file = channelListFile();
    if (!QFile::exists(file))
        RaiseError(QStringLiteral(u"Na dysku nie mam informacji o dostępnych kanałach RSS."));
    QList<TChannelLine> lines;
    const QStringList all = ReadTextFile(file).split(crLf());
    for (const QString &raw : all) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        if (bar < 0)
            lines.append({line, line});
        else
            lines.append({line.left(bar).trimmed(), line.mid(bar + 1).trimmed()});
    }
    if (lines.isEmpty())
        RaiseError(QStringLiteral(u"W pliku nie ma żadnych informacji.") + crLf() + file);
    return lines;
}

TKanalRSS *newChannel(const TChannelLine &line)
{
    auto *channel = new TKanalRSS;
    channel->SetNazwa(line.Name);
    channel->SetUrl(line.Url);
    return channel;
}

TKanalRSS *channelAt(tVqxList &list, qsizetype index) { return dynamic_cast<TKanalRSS *>(list.GetItem(index)); }

} // namespace

// ---- The news item --------------------------------------------------------------------

QString TInformacjaRSS::GetKrotkaNazwa() const { return Tytul(); }

QString TInformacjaRSS::OpisHtmlDoListy() const { return Tytul() + crLf() + Opis() + crLf() + Link(); }

void TInformacjaRSS::Drukuj() { Services().PrintMarkup(this, Tytul(), EscapeMarkup(OpisHtmlDoListy())); }

// ---- The channel -------------------------------------------------------------------------

TKanalRSS::TKanalRSS()
{
    for (auto &list : m_lists)
        list = std::make_unique<tVqxList>(this);
}

TKanalRSS::~TKanalRSS() = default;

void TKanalRSS::LoadFromStream(tVqxStream &stream)
{
    TvqxGenericItem::LoadFromStream(stream);
    for (auto &list : m_lists) {
        list.reset();
        LoadNestedList(list, stream, this);
    }
    // The raw text belongs to a reading only.
    if (!GetStr(4).isEmpty())
        SetStr(4, QString());
}

void TKanalRSS::SaveToStream(tVqxStream &stream) const
{
    TvqxGenericItem::SaveToStream(stream);
    for (const auto &list : m_lists)
        list->SaveToStream(stream);
}

QString TKanalRSS::GetKrotkaNazwa() const { return Nazwa(); }

QString TKanalRSS::OpisHtmlDoListy() const
{
    return Nazwa() + crLf() + Url() + crLf() + Tytul() + crLf() + Link();
}

bool TKanalRSS::Edytuj()
{
    TvqxInputBoxResult result;
    InputBoxMulti(QStringLiteral(u"Edycja kanału RSS"), QStringLiteral("Nazwa"), Nazwa(), QStringLiteral("URL"), Url(),
                  QString(), QString(), QString(), 0, QString(), Money(), QStringLiteral("Nieaktywny"), Nieaktywny(),
                  QStringLiteral(u"Domyślny"), Domyslny(), QStringLiteral(u"Do prasówki"), DoPrasowki(), result);
    if (!result.OK)
        return false;
    SetNazwa(result.Text1);
    SetUrl(result.Text2.trimmed());
    SetNieaktywny(result.Bool1);
    SetDomyslny(result.Bool2);
    SetDoPrasowki(result.Bool3);
    Changed();
    return true;
}

void TKanalRSS::Drukuj()
{
    QString text = OpisHtmlDoListy();
    tVqxList &news = Wiadomosci();
    for (qsizetype i = 0; i < news.Count(); ++i)
        if (auto *item = dynamic_cast<TInformacjaRSS *>(news.GetItem(i)))
            text += crLf() + crLf() + item->OpisHtmlDoListy();
    Services().PrintMarkup(this, Nazwa(), EscapeMarkup(text));
}

bool TKanalRSS::HasNewerFeed()
{
    if (!IsValidUrl(Url()))
        return false;
    TServerFileStamp stamp;
    GetServerFileStamp(Url(), stamp);
    if (stamp.text.isEmpty())
        return false;
    return Stempel().isEmpty() || Stempel() != stamp.text;
}

void TKanalRSS::UpdateFeed()
{
    if (!IsValidUrl(Url()))
        return;
    const QByteArray bytes = DownloadBytes(Url(), true);
    if (!containsNoCase(bytes, "<rss version="))
        return;
    // The stamp of the address as the download's header request saw it.
    SetStempel(LastServerFileStamp.text);
    ReadFeedBytes(bytes);
}

bool TKanalRSS::ReadFeedBytes(QByteArrayView bytes)
{
    if (!containsNoCase(bytes, "<rss version="))
        return false;
    QByteArray text(bytes.data(), bytes.size());
    normalizeFeedText(text);
    const QByteArray cut = cutAtTags(text);
    text.clear();
    // The last reading's text, for a look when a feed reads wrongly.
    WriteFileAtomically(QDir(DefaultDataBaseFolder()).filePath(QStringLiteral("rss.txt")), cut);

    tVqxList &news = Wiadomosci();
    news.FreeItems();
    bool inChannel = false, inItems = false, inDescription = false;
    std::unique_ptr<TInformacjaRSS> item;
    const char *p = cut.constData();
    const char *const end = p + cut.size();
    while (p < end) {
        const char *eol = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        if (!eol)
            eol = end;
        const QByteArrayView line = trimmed(QByteArrayView(p, eol - p));
        p = eol + 1;
        if (line.isEmpty())
            continue;
        if (has(line, "<channel>"))
            inChannel = true;
        if (has(line, "<item>")) {
            inItems = true;
            inDescription = false;
            item = std::make_unique<TInformacjaRSS>();
            continue;
        }
        if (!inItems) {
            if (!inChannel)
                continue;
            if (has(line, "<title>"))
                SetStr(5, lineText(line));
            else if (has(line, "<link>"))
                SetStr(6, lineText(line));
            else if (has(line, "<description>"))
                SetStr(2, lineText(line));
            else if (has(line, "<copyright>"))
                SetStr(7, lineText(line));
            else if (has(line, "<lastBuildDate>"))
                SetDate(1, lineDate(line));
            continue;
        }
        if (!item)
            continue;
        if (has(line, "</item>")) {
            if (!item->Opis().isEmpty() || (!item->Tytul().isEmpty() && !item->Link().isEmpty()))
                news.AddRaw(item.release());
            item.reset();
            inDescription = false;
            continue;
        }
        if (has(line, "<guid>")) {
            item->SetLink(lineText(line));
        } else if (has(line, "<title>")) {
            item->SetTytul(lineText(line));
        } else if (has(line, "<description>")) {
            item->SetOpis(lineText(line));
            inDescription = !has(line, "</description>");
        } else if (has(line, "<enclosure")) {
            const QString url = enclosureUrl(line);
            if (!url.isEmpty())
                item->SetUrlObrazka(url);
        } else if (has(line, "<link>")) {
            item->SetLink(lineText(line));
        } else if (has(line, "<category>")) {
            item->SetKategoria(lineText(line));
        } else if (has(line, "<pubDate>")) {
            item->SetDataPublikacji(lineDate(line));
        } else if (inDescription) {
            const QString more = lineText(line);
            if (!more.isEmpty())
                item->SetOpis(item->Opis().isEmpty() ? more : item->Opis() + QLatin1Char(' ') + more);
            if (has(line, "</description>"))
                inDescription = false;
        }
    }
    SetStr(4, QString());
    news.MarkModified();
    Changed();
    return true;
}

// ---- The list and the unit's operations ----------------------------------------

tVqxList *KanalyRssList() { return channels().get(); }

tVqxList &KanalyRssListOrError()
{
    if (!channels())
        RaiseServiceUnavailable(u"lista kanałów RSS");
    return *channels();
}

TKanalRSS *FindRssChannelByUrl(const QString &url)
{
    tVqxList &list = KanalyRssListOrError();
    for (qsizetype i = 0; i < list.Count(); ++i) {
        TKanalRSS *channel = channelAt(list, i);
        if (channel && channel->Url().compare(url, Qt::CaseInsensitive) == 0)
            return channel;
    }
    return nullptr;
}

int ListRssChannels(tVqxList &target, bool activeOnly)
{
    target.ClearQuiet();
    tVqxList &list = KanalyRssListOrError();
    int count = 0;
    for (qsizetype i = 0; i < list.Count(); ++i) {
        TKanalRSS *channel = channelAt(list, i);
        if (!channel || (activeOnly && channel->Nieaktywny()))
            continue;
        target.AddRaw(channel);
        ++count;
    }
    return count;
}

bool AddNewRssChannels(bool ask)
{
    if (ask && !UiHooks().MessageDialog(QStringLiteral(u"Czy dorzucić nowe kanały RSS dla Prasówki?") + crLf() +
                                        QStringLiteral(u"Program ściągnie nową listę kanałów RSS i dopisze do listy "
                                                       u"te, których jeszcze nie masz.")))
        return false;
    tVqxList &list = KanalyRssListOrError();
    downloadChannelList(true);
    int added = 0;
    for (const TChannelLine &line : readChannelList()) {
        if (line.Name.isEmpty() || !IsValidUrl(line.Url) || FindRssChannelByUrl(line.Url))
            continue;
        list.Add(newChannel(line));
        ++added;
    }
    if (added == 0)
        RaiseError(QStringLiteral(u"Nie było żadnych nowych kanałów RSS.") + crLf() +
                   QStringLiteral(u"Może sam dodasz nowe kanały? Program umożliwi Ci wysłanie informacji o nich "
                                  u"bezpośrednio do VQX."));
    UiHooks().MessageDialog(
        FormatCountWord(u"Dodałem %d %s RSS.", u"nowy kanał", u"nowe kanały", added, u"nowych kanałów"));
    return true;
}

bool SetStandardRssChannels(bool ask)
{
    if (ask && !UiHooks().MessageDialog(QStringLiteral(u"Czy ustawić standardowe kanały RSS dla Prasówki?") + crLf() +
                                        QStringLiteral(u"Potrzebne są, aby Prasówka mogła pobierać dane.") + crLf() +
                                        QStringLiteral(u"Program ustawi listę kanałów na podstawie danych z VQX.")))
        return false;
    tVqxList &list = KanalyRssListOrError();
    if (UiHooks().MessageDialog(
            QStringLiteral(u"Czy pobrać najnowsze informacje o dostępnych kanałach RSS z serwera VQX?")))
        downloadChannelList(false);
    const QList<TChannelLine> lines = readChannelList();
    list.Clear();
    for (const TChannelLine &line : lines)
        if (!line.Name.isEmpty() && IsValidUrl(line.Url))
            list.Add(newChannel(line));
    UiHooks().MessageDialog(
        FormatCountWord(u"Ustawiłem %d %s.", u"kanał", u"kanały", list.Count(), u"kanałów"));
    return true;
}

bool UpdateAllRssChannels(bool ask)
{
    tVqxList &list = KanalyRssListOrError();
    if (list.Count() == 0 &&
        UiHooks().MessageDialog(QStringLiteral(u"Czy ustawić standardowe kanały RSS dla Prasówki?") + crLf() +
                                QStringLiteral(u"Nie masz ustawionych żadnych kanałów RSS. Potrzebne są, aby "
                                               u"Prasówka mogła pobierać dane.")))
        SetStandardRssChannels(false);
    if (ask && !UiHooks().MessageDialog(QStringLiteral(u"Czy zaktualizować Prasówkę?") + crLf() +
                                        QStringLiteral(u"Program ściągnie kolejno wszystkie dostepne kanały RSS.")))
        return false;
    const TDateTime started = Now();
    const qsizetype count = list.Count();
    for (qsizetype i = 0; i < count; ++i) {
        TKanalRSS *channel = channelAt(list, i);
        if (!channel || channel->Nieaktywny())
            continue;
        ShowProgress(int(i), int(count), QStringLiteral(u"Aktualizuję ") + channel->Nazwa());
        if (channel->HasNewerFeed())
            channel->UpdateFeed();
        if (LastDownloadCancelled())
            break;
    }
    ClearProgress();
    if (ask)
        UiHooks().MessageDialog(FormatCountWord(u"Zaktualizowałem %d %s RSS dla Prasówki.", u"kanał", u"kanały",
                                                list.Count(), u"kanałów"));
    g_lastUpdate = started;
    WriteSharedMoney(kSection, kLastUpdateKey, Money::FromValue(std::round(started * 100.0) / 100.0L));
    return true;
}

QString RssFolder()
{
    const QString folder = ProgramFolder() + QStringLiteral("rss/");
    QDir().mkpath(folder);
    return folder;
}

TDateTime LastPressDigestTime() { return g_lastUpdate; }

QString PressDigestCreditLine() { return QStringLiteral("Morwek 2007 - ") + MakerSiteAddress(); }

bool IsWebAddress(const QString &url)
{
    const QString text = url.trimmed();
    return text.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
           text.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
}

QString PressDigestHtml(bool onlyMarked)
{
    tVqxList &list = KanalyRssListOrError();
    const QString day = FormatDateLong(Today());
    QString page;
    page.reserve(1 << 16);
    page += QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">") + crLf();
    page += QStringLiteral("<html><head>") + crLf();
    page += QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\">") + crLf();
    page += QStringLiteral("<meta name=\"generator\" content=\"VQX\">") + crLf();
    page += QStringLiteral("<meta name=\"author\" content=\"") + html(MakerSiteAddress()) + QStringLiteral("\">") +
            crLf();
    page += QStringLiteral(u"<title>Prasówka - ") + day + QStringLiteral("</title>") + crLf();
    page += QStringLiteral("</head><body>");
    page += QStringLiteral("<style type=\"text/css\">") + QString::fromUtf16(kPageStyle) +
            QStringLiteral("-->") + QStringLiteral("</style>");
    page += crLf() + QStringLiteral(u"<center><h1>Prasówka - ") + day + QStringLiteral("</h1>");
    page += QStringLiteral("<font class=mikro>wygenerowano: ") + FormatDateTimeFull(Now()) +
            QStringLiteral(" z programu ") + html(PressDigestCreditLine()) + QStringLiteral("</font><p>");
    page += crLf() + QStringLiteral("<table width=90%>");
    const qsizetype count = list.Count();
    for (qsizetype i = 0; i < count; ++i) {
        page += crLf() + QStringLiteral("<tr><td>");
        TKanalRSS *channel = channelAt(list, i);
        if (!channel || channel->Nieaktywny())
            continue;
        ShowProgress(int(i), int(count), channel->Nazwa());
        if (onlyMarked && !channel->Domyslny() && !channel->DoPrasowki())
            continue;
        appendChannel(page, *channel);
        tVqxList &news = channel->Wiadomosci();
        for (qsizetype k = 0; k < news.Count(); ++k)
            if (auto *item = dynamic_cast<TInformacjaRSS *>(news.GetItem(k)))
                appendNews(page, *item);
    }
    page += QStringLiteral("</table>") + QString::fromUtf16(kPageFoot) + QStringLiteral("</body></html>");
    ClearProgress();
    return page;
}

QString PressDigestDefaultFile()
{
    return RssFolder() + QStringLiteral(u"Prasówka ") + FormatDateLong(Today()) + QStringLiteral(".htm");
}

bool WritePressDigest(const QString &fileName, bool onlyMarked)
{
    const QString folder = RssFolder();
    const QString sheet = folder + kStyleSheet;
    if (!QFile::exists(sheet)) {
        installStyleSheet();
        QFile::copy(QDir(DefaultDataBaseFolder()).filePath(kStyleSheet), sheet);
    }
    const QString page = PressDigestHtml(onlyMarked);
    QString error;
    if (!WriteFileAtomically(fileName, EncodeCp1250(page), &error))
        RaiseError(QStringLiteral(u"Nie udało się zapisać pliku prasówki.") + crLf() + fileName + crLf() + error);
    return true;
}

void MakePressDigest()
{
    tVqxList &list = KanalyRssListOrError();
    int marked = 0;
    for (qsizetype i = 0; i < list.Count(); ++i)
        if (TKanalRSS *channel = channelAt(list, i); channel && channel->DoPrasowki())
            ++marked;
    TvqxInputBoxResult result;
    InputBoxMulti(QStringLiteral(u"Prasówka"), QStringLiteral("Plik wynikowy"), PressDigestDefaultFile(), QString(),
                  QString(), QString(), QString(), QString(), 0, QString(), Money(),
                  QStringLiteral(u"tylko kanały domyślne i prasówkowe"), marked > 1, QString(), false, QString(),
                  false, result);
    if (!result.OK || result.Text1.trimmed().isEmpty())
        return;
    const QString fileName = result.Text1.trimmed();
    WritePressDigest(fileName, result.Bool1);
    if (UiHooks().MessageDialog(QStringLiteral(u"Czy chcesz teraz otworzyć plik prasówki?") + crLf() +
                                QStringLiteral(u"Prasówka została zapisana w pliku ") + fileName))
        ShellOpenFile(fileName);
}

QString RssPictureFileName(const QString &url)
{
    const QString name = FileNameFromUrl(url);
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return {};
    return RssFolder() + name;
}

bool FetchNewsPicture(TInformacjaRSS &item)
{
    if (!item.PlikObrazka().isEmpty() && QFileInfo(item.PlikObrazka()).isFile())
        return true;
    const QString url = item.UrlObrazka();
    if (!IsWebAddress(url))
        return false;
    const QString file = RssPictureFileName(url);
    if (file.isEmpty())
        return false;
    try {
        if (DownloadFile(file, url) && QFileInfo(file).isFile()) {
            item.SetPlikObrazka(file);
            item.Changed();
            return true;
        }
    } catch (...) {
        // A picture that cannot be fetched is not worth an error.
    }
    return false;
}

// ---- Registration --------------------------------------------------------------------

void StartKanalyRss()
{
    RegisterStreamClass(TKanalRSS::Class, kKanalStreamId);
    RegisterStreamClass(TInformacjaRSS::Class, kInformacjaStreamId);
    if (!channels())
        channels() = tVqxList::CreateForKind(kKanalyKind);
    g_lastUpdate = double(ReadSharedMoney(kSection, kLastUpdateKey, Money()).Value());
    installStyleSheet();
}

void FreeKanalyRss() { channels().reset(); }

void RegisterKanalyRss()
{
    RegisterStreamClass(TKanalRSS::Class, kKanalStreamId);
    RegisterStreamClass(TInformacjaRSS::Class, kInformacjaStreamId);
    AddDataLayerStep(StartKanalyRss, FreeKanalyRss);
}
