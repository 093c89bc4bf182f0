#include "net/KanalRSS.h"

#include "core/CodePages.h"
#include "core/Cp1250.h"
#include "core/DateParse.h"
#include "core/DateTimeFormat.h"
#include "core/EmailAddress.h"
#include "core/ErrorLog.h"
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

TKanalRSS *channelAt(tVqxList &list, qsizetype index) { return dynamic_cast<TKanalRSS *>(list.GetItem(index)); }

// ---- Reading a feed: byte-level steps over the Windows-1250 text ----------------

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Whether the bytes hold the (lower-case) needle, ignoring the case of ASCII
// letters.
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

// Well-formed UTF-8 straight into Windows-1250 bytes: a character the code
// page lacks becomes '?' (one for a character outside the basic plane).
QByteArray utf8ToCp1250(QByteArrayView in)
{
    QByteArray out(in.size(), Qt::Uninitialized);
    auto *d = reinterpret_cast<unsigned char *>(out.data());
    const auto *s = reinterpret_cast<const unsigned char *>(in.data());
    const auto *const end = s + in.size();
    while (s < end) {
        const unsigned char c = *s;
        if (c < 0x80) {
            *d++ = c;
            ++s;
            continue;
        }
        char32_t code;
        if (c < 0xE0) {
            code = char32_t(c & 0x1F) << 6 | (s[1] & 0x3F);
            s += 2;
        } else if (c < 0xF0) {
            code = char32_t(c & 0x0F) << 12 | char32_t(s[1] & 0x3F) << 6 | (s[2] & 0x3F);
            s += 3;
        } else {
            code = 0x10000;
            s += 4;
        }
        const int byte = code > 0xFFFF ? -1 : CharToCp1250(QChar(char16_t(code)));
        *d++ = byte < 0 ? '?' : static_cast<unsigned char>(byte);
    }
    out.truncate(reinterpret_cast<char *>(d) - out.data());
    return out;
}

// The first needle in data[from, size), or size. The search runs on a byte
// that is rare in feeds (not the '<' every tag begins with).
size_t findBytes(const char *data, size_t from, size_t size, QByteArrayView needle)
{
    const size_t n = size_t(needle.size());
    const size_t anchor = (n > 1 && needle[0] == '<') ? 1 : 0;
    size_t at = from + anchor;
    while (at + n <= size + anchor) {
        const auto *hit = static_cast<const char *>(std::memchr(data + at, needle[anchor], size - at));
        if (!hit)
            return size;
        const size_t start = size_t(hit - data) - anchor;
        if (start + n <= size && std::memcmp(data + start, needle.data(), n) == 0)
            return start;
        at = size_t(hit - data) + 1;
    }
    return size;
}

// Every occurrence of the needle taken out, from the left.
void removeAll(QByteArray &text, QByteArrayView needle)
{
    const char *data = text.constData();
    const size_t size = size_t(text.size());
    size_t at = findBytes(data, 0, size, needle);
    if (at == size)
        return;
    QByteArray out;
    out.reserve(text.size());
    size_t pos = 0;
    while (at < size) {
        out.append(data + pos, qsizetype(at - pos));
        pos = at + size_t(needle.size());
        at = findBytes(data, pos, size, needle);
    }
    out.append(data + pos, qsizetype(size - pos));
    text = std::move(out);
}

// Every stretch from "&#" through the next ';' removed; an "&#" with no ';'
// after it is left, with all that follows.
void removeNumericEntities(QByteArray &text)
{
    const char *data = text.constData();
    const char *const end = data + text.size();
    const auto findStart = [end](const char *from) -> const char * {
        while (from < end) {
            const auto *amp = static_cast<const char *>(std::memchr(from, '&', size_t(end - from)));
            if (!amp || amp + 1 >= end)
                return nullptr;
            if (amp[1] == '#')
                return amp;
            from = amp + 1;
        }
        return nullptr;
    };
    const char *start = findStart(data);
    if (!start)
        return;
    QByteArray out;
    out.reserve(text.size());
    const char *pos = data;
    while (start) {
        const auto *semicolon = static_cast<const char *>(std::memchr(start + 2, ';', size_t(end - start - 2)));
        if (!semicolon)
            break;
        out.append(pos, start - pos);
        pos = semicolon + 1;
        start = findStart(pos);
    }
    out.append(pos, end - pos);
    text = std::move(out);
}

// The Windows-1250 letter of a numeric entity the feeds use for Polish
// letters and the dash; 0 for any other.
char entityLetter(int code)
{
    switch (code) {
    case 8211: return '\x97';
    case 261: return '\xB9';
    case 263: return '\xE6';
    case 281: return '\xEA';
    case 322: return '\xB3';
    case 324: return '\xF1';
    case 243: return '\xF3';
    case 347: return '\x9C';
    case 346: return '\x8C';
    case 380: return '\xBF';
    case 378: return '\x9F';
    case 379: return '\xAF';
    case 321: return '\xA3';
    default: return 0;
    }
}

// The length of "#digits;" at p when its number has a letter (letter set),
// else 0. Only the exact spelling counts ("&#0380;" is no letter).
qsizetype numericEntity(const char *p, const char *end, char &letter)
{
    if (p >= end || *p != '#')
        return 0;
    const char *q = p + 1;
    int code = 0;
    while (q < end && q - p <= 5 && *q >= '0' && *q <= '9') {
        if (q == p + 1 && *q == '0')
            return 0;
        code = code * 10 + (*q - '0');
        ++q;
    }
    if (q == p + 1 || q >= end || *q != ';')
        return 0;
    letter = entityLetter(code);
    return letter ? q + 1 - p : 0;
}

bool startsWith(const char *p, const char *end, const char *text)
{
    const size_t n = std::strlen(text);
    return size_t(end - p) >= n && std::memcmp(p, text, n) == 0;
}

// In one pass, as if replaced one after another over the whole text: ś and ą
// of ISO-8859-2 that survived (0xB6, 0xB1) and a capital Ż left in UTF-8
// (0xC5 0xBB) as Windows-1250 letters, "&amp;" as '&' (an entity it then
// begins is read as well: "&amp;#380;" is ż), the numeric entities of the
// Polish letters and of the dash as letters, TAB as a blank.
QByteArray replaceLettersAndEntities(const QByteArray &text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char *d = out.data();
    const char *s = text.constData();
    const char *const end = s + text.size();
    while (s < end) {
        const char c = *s;
        switch (c) {
        case '\xB6': *d++ = '\x9C'; ++s; continue;
        case '\xB1': *d++ = '\xB9'; ++s; continue;
        case '\t': *d++ = ' '; ++s; continue;
        case '\xC5':
            if (s + 1 < end && s[1] == '\xBB') {
                *d++ = '\xAF';
                s += 2;
                continue;
            }
            break;
        case '&': {
            const char *rest = startsWith(s + 1, end, "amp;") ? s + 5 : s + 1;
            char letter = 0;
            if (const qsizetype length = numericEntity(rest, end, letter)) {
                *d++ = letter;
                s = rest + length;
            } else {
                *d++ = '&';
                s = rest;
            }
            continue;
        }
        default:
            break;
        }
        *d++ = c;
        ++s;
    }
    out.truncate(d - out.data());
    return out;
}

// The code page, the letters and entities, the removed wrappers.
void normalizeFeedText(QByteArray &text)
{
    // A feed without a declared code page is UTF-8 by the rules of XML: when
    // it is well-formed UTF-8 it is read so (Polish text in ISO-8859-2
    // practically never is), not mangled as ISO-8859-2.
    const bool wellFormedUtf8 = QByteArrayView(text).isValidUtf8();
    if (containsNoCase(text, "utf-8") || (wellFormedUtf8 && !containsNoCase(text, "encoding"))) {
        // Well-formed UTF-8 goes over whole, capital letters and typographic
        // quotes included (the letter table knows only the small letters
        // feeds use most); anything else keeps the letter table, so that a
        // feed declared wrongly still shows its Polish letters.
        text = wellFormedUtf8 ? utf8ToCp1250(text) : Utf8QpToCp1250(text);
    } else {
        text = RecodePolishText(7, 4, text);
    }
    text = replaceLettersAndEntities(text);
    removeNumericEntities(text);
    for (const char *wrapper : {"?skad=rss", "<![CDATA[", "![CDATA[", "]]>", "]]"})
        removeAll(text, wrapper);
}

bool isBlank(char c) { return c == ' ' || c == '\r' || c == '\n'; }

// The text cut so that every tag begins a line: an opening tag after an empty
// line, a closing tag after a plain line break. The lines of the source are
// trimmed and joined by one blank (a text broken over lines keeps its words
// apart); '|' is dropped.
QByteArray cutAtTags(const QByteArray &text)
{
    const char *p = text.constData();
    const char *const end = p + text.size();
    QByteArray out(text.size() + 2 * text.count('<') + 1, Qt::Uninitialized);
    char *d = out.data();
    bool pendingBlank = false;
    bool lineStart = true;
    while (p < end) {
        const char c = *p++;
        switch (c) {
        case '\r':
        case '\n':
            pendingBlank = !lineStart || pendingBlank;
            lineStart = true;
            continue;
        case '|':
            continue;
        case '<':
            // A blank at a line end before a tag is what trimming removes.
            pendingBlank = false;
            lineStart = false;
            *d++ = '\n';
            if (p >= end || *p != '/')
                *d++ = '\n';
            *d++ = '<';
            continue;
        case ' ': {
            if (lineStart)
                continue;
            // Trailing blanks of a source line are trimmed: keep them back
            // until something other than a line break follows.
            const char *q = p;
            while (q < end && *q == ' ')
                ++q;
            if (q == end || *q == '\r' || *q == '\n') {
                p = q;
                continue;
            }
            break;
        }
        default:
            break;
        }
        if (pendingBlank)
            *d++ = ' ';
        pendingBlank = false;
        lineStart = false;
        *d++ = c;
    }
    out.truncate(d - out.data());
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

// A line reduced from HTML to text. A line of the cut text holds at most one
// tag, at its beginning: plain text after a plain tag needs no more than the
// tag taken off; anything the reduction would change goes through it.
QString lineText(QByteArrayView line)
{
    QByteArrayView rest = line;
    bool plain = true;
    if (!line.isEmpty() && line[0] == '<') {
        // "<hr>", "<td", "<tr" and "<ind" are turned into breaks and tabs.
        const qsizetype close = line.indexOf('>');
        const char second = line.size() > 1 ? lowerAscii(line[1]) : '\0';
        plain = close > 0 && second != 'h' && second != 't' && second != 'i';
        if (plain)
            rest = line.sliced(close + 1);
    }
    char previous = '\0';
    for (qsizetype i = 0; plain && i < rest.size(); ++i) {
        const char c = rest[i];
        const auto u = static_cast<unsigned char>(c);
        plain = !(c == '&' || c == '<' || c == '\r' || (c == ' ' && previous == ' ') || u == 0x95 || u == 0x96 ||
                  u == 0x97 || u == 0xB7 || u == 0xFF);
        previous = c;
    }
    if (plain)
        return DecodeCp1250(rest).trimmed();
    return HtmlToText(DecodeCp1250(line)).trimmed();
}

// A further line of a description appended after a blank (nothing for a
// line without text).
void appendText(QString &description, QByteArrayView line)
{
    const QString more = lineText(line);
    if (more.isEmpty())
        return;
    if (!description.isEmpty())
        description += QLatin1Char(' ');
    description += more;
}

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

// Whether the line holds the tag. Every '<' of the cut text begins a line, so
// a line holds a tag only at its beginning.
bool has(QByteArrayView line, const char *tag)
{
    const size_t n = std::strlen(tag);
    return size_t(line.size()) >= n && std::memcmp(line.data(), tag, n) == 0;
}

// ---- The digest page ----------------------------------------------------------------

// Appends text as Windows-1250 bytes, escaped for the page when escape is
// set ('<', '>', '&', '"'); a character the code page lacks becomes '?'.
void appendPageText(QByteArray &page, QStringView text, bool escape)
{
    const qsizetype start = page.size();
    page.resize(start + text.size());
    char *d = page.data() + start;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        const char *entity = nullptr;
        if (c < 0x80) {
            if (escape && (c == u'<' || c == u'>' || c == u'&' || c == u'"'))
                entity = c == u'<' ? "&lt;" : c == u'>' ? "&gt;" : c == u'&' ? "&amp;" : "&quot;";
            else {
                *d++ = char(c);
                continue;
            }
        } else {
            const int byte = CharToCp1250(ch);
            *d++ = byte < 0 ? '?' : char(byte);
            continue;
        }
        // An entity is longer than its character: make room and go on.
        const qsizetype at = d - page.data();
        const qsizetype length = qsizetype(std::strlen(entity));
        page.resize(page.size() + length - 1);
        d = page.data() + at;
        std::memcpy(d, entity, size_t(length));
        d += length;
    }
    page.truncate(d - page.data());
}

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

// The page as it is built, in Windows-1250: escaped text, links only to web
// addresses, and the last date written (news of one feed mostly share few
// dates).
class TDigestPage {
public:
    QByteArray Page;

    // Markup of the program's own.
    void Markup(QStringView markup) { appendPageText(Page, markup, false); }
    void Markup(const char *ascii) { Page += ascii; }
    // Text from a feed or the user.
    void Text(QStringView text) { appendPageText(Page, text, true); }
    // "<a target=PRASOWKA href=\"url\">" + inner + "</a>" for a web address;
    // inner alone for any other.
    template <class Inner> void Link(const QString &url, Inner inner)
    {
        const bool web = IsWebAddress(url);
        if (web) {
            Page += "<a target=PRASOWKA href=\"";
            Text(url);
            Page += "\">";
        }
        inner();
        if (web)
            Page += "</a>";
    }
    void Date(TDateTime date)
    {
        if (m_dateText.isNull() || date != m_date) {
            m_date = date;
            m_dateText = EncodeCp1250(FormatDateTimeFull(date));
        }
        Page += m_dateText;
    }

    void Channel(const TKanalRSS &channel)
    {
        Page += "\r\n<h2>";
        Link(channel.Url(), [&] { Text(channel.Name()); });
        Page += "</h2><font class=mikro>";
        Text(channel.Description());
        Page += ' ';
        Text(channel.Copyright());
        Page += " - ";
        Date(channel.BuildDate());
        Page += "</font><p></td></tr>";
    }

    void News(const TInformacjaRSS &item)
    {
        const QString title = item.Title();
        const QString link = item.Link();
        Page += "\r\n<tr><td>\r\n<h3>";
        Link(link, [&] { Text(title); });
        Page += "</h3>";
        const QString picture = item.ImageUrl();
        if (IsWebAddress(picture) && IsValidUrl(picture))
            Link(link, [&] {
                Page += "<img src=\"";
                Text(picture);
                Page += "\" width=150 align=right border=0 alt=\"";
                Text(title);
                Page += "\">";
            });
        Text(item.Description());
        if (IsWebAddress(link)) {
            Page += "... ";
            Link(link, [&] { Markup(u"więcej"); });
        }
        const QString category = item.Category();
        if (!category.isEmpty()) {
            Page += "<br><font class=mikro>";
            Text(category);
            Page += " - ";
            Date(item.PublishedDate());
            Page += "</font>";
        }
        Page += "</td></tr>";
    }

private:
    TDateTime m_date = 0;
    QByteArray m_dateText;
};

// The digest page's bytes.
QByteArray pressDigestBytes(bool onlyMarked)
{
    tVqxList &list = KanalyRssListOrError();
    const QString day = FormatDateLong(Today());
    TDigestPage digest;
    digest.Page.reserve(1 << 20);
    digest.Markup("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\r\n<html><head>\r\n"
                  "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\">\r\n"
                  "<meta name=\"generator\" content=\"VQX\">\r\n<meta name=\"author\" content=\"");
    digest.Text(MakerSiteAddress());
    digest.Markup(u"\">\r\n<title>Prasówka - ");
    digest.Markup(day);
    digest.Markup("</title>\r\n</head><body><style type=\"text/css\">");
    digest.Markup(kPageStyle);
    digest.Markup(u"--></style>\r\n<center><h1>Prasówka - ");
    digest.Markup(day);
    digest.Markup("</h1><font class=mikro>wygenerowano: ");
    digest.Markup(FormatDateTimeFull(Now()));
    digest.Markup(" z programu ");
    digest.Text(PressDigestCreditLine());
    digest.Markup("</font><p>\r\n<table width=90%>");
    const qsizetype count = list.Count();
    for (qsizetype i = 0; i < count; ++i) {
        digest.Markup("\r\n<tr><td>");
        TKanalRSS *channel = channelAt(list, i);
        if (!channel || channel->Inactive())
            continue;
        ShowProgress(int(i), int(count), channel->Name());
        if (onlyMarked && !channel->IsDefault() && !channel->ForPressReview())
            continue;
        digest.Channel(*channel);
        tVqxList &news = channel->Wiadomosci();
        for (qsizetype k = 0; k < news.Count(); ++k)
            if (auto *item = dynamic_cast<TInformacjaRSS *>(news.GetItem(k)))
                digest.News(*item);
    }
    digest.Markup("</table>");
    digest.Markup(kPageFoot);
    digest.Markup("</body></html>");
    ClearProgress();
    return std::move(digest.Page);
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
    const bool ok = DownloadFileEx(channelListFile(), DeploymentUrl(TDeployment::MakerSecureHost, kChannelListFile),
                                   report, false);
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
    const QStringList all = ReadTextFile(file).split(kCrLfText);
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
        RaiseError(QStringLiteral(u"W pliku nie ma żadnych informacji.") + kCrLfText + file);
    return lines;
}

TKanalRSS *newChannel(const TChannelLine &line)
{
    auto *channel = new TKanalRSS;
    channel->SetName(line.Name);
    channel->SetUrl(line.Url);
    return channel;
}

} // namespace

// ---- The news item --------------------------------------------------------------------

QString TInformacjaRSS::GetKrotkaNazwa() const { return Title(); }

QString TInformacjaRSS::OpisHtmlDoListy() const { return Title() + kCrLfText + Description() + kCrLfText + Link(); }

void TInformacjaRSS::Drukuj() { Services().PrintMarkup(this, Title(), EscapeMarkup(OpisHtmlDoListy())); }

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
    if (!RawFeed().isEmpty())
        SetRawFeed(QString());
}

void TKanalRSS::SaveToStream(tVqxStream &stream) const
{
    TvqxGenericItem::SaveToStream(stream);
    for (const auto &list : m_lists)
        list->SaveToStream(stream);
}

QString TKanalRSS::GetKrotkaNazwa() const { return Name(); }

QString TKanalRSS::OpisHtmlDoListy() const
{
    return Name() + kCrLfText + Url() + kCrLfText + Title() + kCrLfText + Link();
}

bool TKanalRSS::Edytuj()
{
    TvqxInputBoxResult result;
    InputBoxMulti(QStringLiteral(u"Edycja kanału RSS"), QStringLiteral("Nazwa"), Name(), QStringLiteral("URL"), Url(),
                  QString(), QString(), QString(), 0, QString(), Money(), QStringLiteral("Nieaktywny"), Inactive(),
                  QStringLiteral(u"Domyślny"), IsDefault(), QStringLiteral(u"Do prasówki"), ForPressReview(), result);
    if (!result.OK)
        return false;
    SetName(result.Text1);
    SetUrl(result.Text2.trimmed());
    SetInactive(result.Bool1);
    SetIsDefault(result.Bool2);
    SetForPressReview(result.Bool3);
    Changed();
    return true;
}

void TKanalRSS::Drukuj()
{
    QString text = OpisHtmlDoListy();
    tVqxList &news = Wiadomosci();
    for (qsizetype i = 0; i < news.Count(); ++i)
        if (auto *item = dynamic_cast<TInformacjaRSS *>(news.GetItem(i)))
            text += kCrLfText + kCrLfText + item->OpisHtmlDoListy();
    Services().PrintMarkup(this, Name(), EscapeMarkup(text));
}

bool TKanalRSS::HasNewerFeed()
{
    if (!IsValidUrl(Url()))
        return false;
    TServerFileStamp stamp;
    GetServerFileStamp(Url(), stamp);
    if (stamp.text.isEmpty())
        return false;
    return Stamp().isEmpty() || Stamp() != stamp.text;
}

void TKanalRSS::UpdateFeed()
{
    if (!IsValidUrl(Url()))
        return;
    const QByteArray bytes = DownloadBytes(Url(), true, DownloadLimitFeed);
    if (!containsNoCase(bytes, "<rss version="))
        return;
    // The stamp of the address as the download's header request saw it.
    SetStamp(LastServerFileStamp.text);
    ReadFeedBytes(bytes);
}

bool TKanalRSS::ReadFeedBytes(QByteArrayView bytes)
{
    if (bytes.size() > DownloadLimitFeed) {
        LogError(QStringLiteral(u"Kanał RSS pominięty: %1 bajtów to więcej niż dopuszczalne %2 - %3")
                     .arg(bytes.size())
                     .arg(DownloadLimitFeed)
                     .arg(Url()));
        return false;
    }
    if (!containsNoCase(bytes, "<rss version="))
        return false;
    QByteArray text(bytes.data(), bytes.size());
    normalizeFeedText(text);
    const QByteArray cut = cutAtTags(text);
    text.clear();
    // The last reading's text, for a look when a feed reads wrongly: a side
    // file (never written through a link or into anything but a regular
    // file, private to the user), replacing the last one.
    QString traceError;
    if (!WriteSideFile(QDir(DefaultDataBaseFolder()).filePath(QStringLiteral("rss.txt")), cut, &traceError))
        LogError(traceError);

    // The old news go to the retire bin: a grid may still show them.
    tVqxList &news = Wiadomosci();
    news.ClearQuiet();
    bool inChannel = false, inItems = false, inDescription = false;
    std::unique_ptr<TInformacjaRSS> item;
    QString description; // the current item's, joined here and stored at its end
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
        if (line[0] != '<') {
            // Text inside a tag's value: only a description goes on over lines.
            if (item && inDescription)
                appendText(description, line);
            continue;
        }
        if (has(line, "<channel>"))
            inChannel = true;
        if (has(line, "<item>")) {
            if (news.RawCount() >= MaxFeedItems) {
                LogError(QStringLiteral(u"Kanał RSS ma więcej wiadomości niż %1: pozostałe pominięto - %2")
                             .arg(MaxFeedItems)
                             .arg(Url()));
                break;
            }
            inItems = true;
            inDescription = false;
            item = std::make_unique<TInformacjaRSS>();
            description.clear();
            continue;
        }
        if (!inItems) {
            if (!inChannel)
                continue;
            if (has(line, "<title>"))
                SetTitle(lineText(line));
            else if (has(line, "<link>"))
                SetLink(lineText(line));
            else if (has(line, "<description>"))
                SetDescription(lineText(line));
            else if (has(line, "<copyright>"))
                SetCopyright(lineText(line));
            else if (has(line, "<lastBuildDate>"))
                SetBuildDate(lineDate(line));
            continue;
        }
        if (!item)
            continue;
        if (has(line, "</item>")) {
            item->SetDescription(description);
            if (!description.isEmpty() || (!item->Title().isEmpty() && !item->Link().isEmpty()))
                news.AddRaw(item.release());
            item.reset();
            inDescription = false;
            continue;
        }
        if (has(line, "<guid>")) {
            item->SetLink(lineText(line));
        } else if (has(line, "<title>")) {
            item->SetTitle(lineText(line));
        } else if (has(line, "<description>")) {
            description = lineText(line);
            inDescription = !has(line, "</description>");
        } else if (has(line, "<enclosure")) {
            const QString url = enclosureUrl(line);
            if (!url.isEmpty())
                item->SetImageUrl(url);
        } else if (has(line, "<link>")) {
            item->SetLink(lineText(line));
        } else if (has(line, "<category>")) {
            item->SetCategory(lineText(line));
        } else if (has(line, "<pubDate>")) {
            item->SetPublishedDate(lineDate(line));
        } else if (inDescription) {
            appendText(description, line);
            if (has(line, "</description>"))
                inDescription = false;
        }
    }
    SetRawFeed(QString());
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
        if (!channel || (activeOnly && channel->Inactive()))
            continue;
        target.AddRaw(channel);
        ++count;
    }
    return count;
}

bool AddNewRssChannels(bool ask)
{
    if (ask && !UiHooks().MessageDialog(QStringLiteral(u"Czy dorzucić nowe kanały RSS dla Prasówki?") + kCrLfText +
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
        RaiseError(QStringLiteral(u"Nie było żadnych nowych kanałów RSS.") + kCrLfText +
                   QStringLiteral(u"Może sam dodasz nowe kanały? Program umożliwi Ci wysłanie informacji o nich "
                                  u"bezpośrednio do VQX."));
    UiHooks().MessageDialog(
        FormatCountWord(u"Dodałem %d %s RSS.", u"nowy kanał", u"nowe kanały", added, u"nowych kanałów"));
    return true;
}

bool SetStandardRssChannels(bool ask)
{
    if (ask && !UiHooks().MessageDialog(QStringLiteral(u"Czy ustawić standardowe kanały RSS dla Prasówki?") + kCrLfText +
                                        QStringLiteral(u"Potrzebne są, aby Prasówka mogła pobierać dane.") + kCrLfText +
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
        UiHooks().MessageDialog(QStringLiteral(u"Czy ustawić standardowe kanały RSS dla Prasówki?") + kCrLfText +
                                QStringLiteral(u"Nie masz ustawionych żadnych kanałów RSS. Potrzebne są, aby "
                                               u"Prasówka mogła pobierać dane.")))
        SetStandardRssChannels(false);
    if (ask && !UiHooks().MessageDialog(QStringLiteral(u"Czy zaktualizować Prasówkę?") + kCrLfText +
                                        QStringLiteral(u"Program ściągnie kolejno wszystkie dostepne kanały RSS.")))
        return false;
    const TDateTime started = Now();
    const qsizetype count = list.Count();
    for (qsizetype i = 0; i < count; ++i) {
        TKanalRSS *channel = channelAt(list, i);
        if (!channel || channel->Inactive())
            continue;
        ShowProgress(int(i), int(count), QStringLiteral(u"Aktualizuję ") + channel->Name());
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

QString PressDigestHtml(bool onlyMarked) { return DecodeCp1250(pressDigestBytes(onlyMarked)); }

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
    const QByteArray page = pressDigestBytes(onlyMarked);
    // A page made again at will: written plainly, without waiting for the disk.
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(page) != page.size() || !file.flush())
        RaiseError(QStringLiteral(u"Nie udało się zapisać pliku prasówki.") + kCrLfText + fileName + kCrLfText +
                   file.errorString());
    return true;
}

void MakePressDigest()
{
    tVqxList &list = KanalyRssListOrError();
    int marked = 0;
    for (qsizetype i = 0; i < list.Count(); ++i)
        if (TKanalRSS *channel = channelAt(list, i); channel && channel->ForPressReview())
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
    if (UiHooks().MessageDialog(QStringLiteral(u"Czy chcesz teraz otworzyć plik prasówki?") + kCrLfText +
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
    if (!item.ImageFile().isEmpty() && QFileInfo(item.ImageFile()).isFile())
        return true;
    const QString url = item.ImageUrl();
    if (!IsWebAddress(url))
        return false;
    const QString file = RssPictureFileName(url);
    if (file.isEmpty())
        return false;
    try {
        if (DownloadFileEx(file, url, false, false, DownloadLimitPicture) && QFileInfo(file).isFile()) {
            item.SetImageFile(file);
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
