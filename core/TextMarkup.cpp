/*
 * Converts between cell markup and plain text, builds the markup of table cells, and pads, joins,
 * wraps and checks short texts. HtmlToTextInPlace is the full conversion, a chain of replacements
 * whose order matters; readPlainFirstLine is a shortcut that must give the same result for simple
 * cells and declines everything else. The cell builders go the other way, turning line breaks into
 * tags and closing each cell text with the end mark. The functions keep no state between calls
 * apart from constants. Positions from TextPos count from 1, with 0 for not found, while Qt
 * positions count from 0.
 */
#include "core/TextMarkup.h"

#include "core/NumberWords.h"

#include "core/CodePages.h"
#include "core/Cp1250.h"
#include "core/Exceptions.h"
#include "core/Money.h"
#include "core/TextCase.h"
#include "core/TextSearch.h"

#include <QList>
#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kCellEnd = QStringLiteral("</>");

QChar ellipsis() { return Cp1250ToChar(133); }

// Without the control characters and blanks at both ends (a non-breaking
// space stays).
QString trimmed(QStringView text)
{
    // The test is by code, so tabs, line breaks and all other characters up to the blank are cut
    // at both ends.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= ' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= ' ')
        --end;
    return text.mid(begin, end - begin).toString();
}

int scaleColour(int colour, long double factor)
{
    int result = 0;
    // Handles the three 8-bit channels in turn and caps each at 255 so that none overflows into
    // its neighbour. With factor 1.05 a channel of 100 becomes 105 and one of 250 becomes 255.
    // Bits above the third channel are dropped.
    for (int shift = 0; shift <= 16; shift += 8) {
        const int channel = (colour >> shift) & 0xFF;
        result |= static_cast<int>(std::min<qint64>(255, RoundHalfUp(channel * factor))) << shift;
    }
    return result;
}

// Characters at which WordWrapText may break a line.
bool isWordDelimiter(QChar ch)
{
    // The ranges leave out the digits 48 to 57 and the ASCII letters. A character outside the code
    // page has a negative code, fits no range and so never allows a break.
    const int code = CharToCp1250(ch);
    return (code >= 1 && code <= 47) || (code >= 58 && code <= 64) || (code >= 91 && code <= 96) ||
           (code >= 123 && code <= 127) || (code >= 149 && code <= 151) || code == 255;
}

int hexDigit(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// ---- Formatting and conversion -------------------------------------------

QString FormatSafe(QStringView format, std::initializer_list<FormatArg> args)
{
    return FormatSafe(format, args.begin(), static_cast<qsizetype>(args.size()));
}

QString FormatSafe(QStringView format, const FormatArg *args, qsizetype count)
{
    try {
        // Long text arguments are replaced by shortened copies, so one huge value cannot swell the
        // message; the other arguments pass unchanged.
        QList<FormatArg> cut;
        cut.reserve(count);
        for (qsizetype i = 0; i < count; ++i) {
            const FormatArg &a = args[i];
            if (a.kind() == FormatArg::Kind::Text && a.text().size() > 1024)
                cut.append(FormatArg(TruncateWithEllipsis(1024, a.text())));
            else
                cut.append(a);
        }
        return Format(format, cut.constData(), cut.size());
    } catch (const Exception &e) {
        // A failed formatting is reported in the result itself, the error text followed by the
        // unformatted pattern, so a caller that is building an error message does not get a second
        // error instead.
        return e.Message() + kCrLf + format.toString();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what()) + kCrLf + format.toString();
    } catch (...) {
        return kCrLf + format.toString();
    }
}

QString NulSeparatedToLines(const char16_t *buffer, qsizetype count)
{
    QString out;
    if (!buffer)
        return out;
    // Every zero becomes a line break, a closing one too: "a", zero, "b", zero gives two lines,
    // each ended by a break. The count decides the end, not a terminator.
    for (qsizetype i = 0; i < count; ++i) {
        if (buffer[i] == 0)
            out += kCrLf;
        else
            out.append(QChar(buffer[i]));
    }
    return out;
}

// Reads up to the terminating zero, so the text must have one; null gives an empty string.
QString PCharToText(const char16_t *text) { return text ? QString::fromUtf16(text) : QString(); }

// Works in fixed stages: breaks and cells become text, whole blocks go, then the remaining tags,
// then entities, blanks and line starts are tidied. Moving a stage changes the result. With
// keepBasicTags the first stage is skipped, so a br tag then vanishes without leaving a line
// break.
void HtmlToTextInPlace(QString &text, bool keepBasicTags)
{
    const auto replace = [&text](QStringView search, QStringView replacement) {
        ReplaceAllText(search, replacement, text);
    };
    if (!keepBasicTags) {
        replace(u"<hr>", u"\r\n-\r\n");
        // The double break must come before the single one. Its lone dot holds the empty line
        // open: near the end the dot becomes three blanks, so the squeezing of repeated line
        // breaks does not swallow the gap.
        replace(u"<br><br>", u"\r\n.\r\n");
        replace(u"<br>", u"\r\n");
        // Only the start of the tag is replaced. The tab stays, while the renamed tag goes with
        // its attributes in the tag loop; the X keeps the inserted text from matching the same
        // search again.
        replace(u"<td", u"\t<Xtd");
        replace(u"<tr", u"\r\n<Xtr");
        replace(u"<ind", u" <");
    }

    // These blocks go together with their content. The tag loop below would remove only their tags
    // and leave scripts and styles behind as visible text.
    RemoveTaggedBlocks(u"<HEAD", u"</HEAD>", text);
    RemoveTaggedBlocks(u"<FORM", u"</FORM>", text);
    RemoveTaggedBlocks(u"<SCRIPT>", u"</SCRIPT>", text);
    RemoveTaggedBlocks(u"<STYLE>", u"</STYLE>", text);
    RemoveTaggedBlocks(u"<!--&JAVASCRIPT>", u"<!--&/JAVASCRIPT", text);

    // The basic tags wait as the characters 1 to 7 while every tag is removed.
    static const char16_t *const kBasicTags[] = {u"<b>", u"<i>", u"<u>", u"<hr>", u"</b>", u"</i>", u"</u>"};
    if (keepBasicTags)
        for (int i = 0; i < 7; ++i)
            replace(kBasicTags[i], QString(QChar(char16_t(i + 1))));
    // The search resumes at the same position, because the text has closed up there and another
    // tag may follow at once. A '<' without a '>' ends the loop and stays in the text with all
    // that follows it.
    for (qsizetype open = text.indexOf(QLatin1Char('<')); open >= 0; open = text.indexOf(QLatin1Char('<'), open)) {
        const qsizetype close = text.indexOf(QLatin1Char('>'), open + 1);
        if (close < 0)
            break;
        text.remove(open, close - open + 1);
    }
    if (keepBasicTags)
        for (int i = 0; i < 7; ++i)
            replace(QString(QChar(char16_t(i + 1))), kBasicTags[i]);

    // Each group below is skipped when what all its searches begin with is not
    // in the text (the common case): the same result, sooner.
    if (text.contains(QLatin1Char('&'))) { // only the last one gives an '&'
        // Entities are decoded after the tags are gone, so an escaped '<' appears as a character
        // and cannot be mistaken for the start of a tag.
        replace(u"&lt;", u"<");
        replace(u"&gt;", u">");
        replace(u"&copy;", u"(c)");
        replace(u"&para;", u"\r\n");
        replace(u"&nbsp;", u" ");
        // Last of the entities, so that an escaped entity ("&amp;lt;") stays text.
        replace(u"&amp;", u"&");
    }
    if (text.contains(u"  ")) {
        // Runs of blanks are squeezed before the line starts below receive their three blanks,
        // which would otherwise shrink to one.
        replace(u"       ", u" ");
        replace(u"   ", u" ");
        replace(u"  ", u" ");
    }
    if (text.contains(QLatin1Char('\r'))) {
        // A dot or underscore at the start of a line becomes an indent of three blanks, whether it
        // came from a double break or stood in the source.
        replace(u"\r\n.", u"\r\n   ");
        replace(u"\r\n_", u"\r\n   ");
        replace(u"\r\n\r\n\r\n", u"\r\n\r\n");
    }
    static const char16_t kDashes[] = {Cp1250ToChar(150).unicode(), Cp1250ToChar(151).unicode(),
                                       Cp1250ToChar(149).unicode(), u'\u00B7'};
    // The bullet, the middle dot and both long dashes all become a plain hyphen. Any character
    // added here must also be refused by readPlainFirstLine, or the two paths would differ.
    for (const char16_t &dash : kDashes)
        replace(QStringView(&dash, 1), u"-");
    const char16_t dotAbove = Cp1250ToChar(255).unicode();
    replace(QStringView(&dotAbove, 1), u" ");
}

QString HtmlToText(QStringView html)
{
    QString text = html.toString();
    HtmlToTextInPlace(text, false);
    return text;
}

namespace {

// Whether text begins with prefix (given in the case fold), ignoring case.
bool startsWithFolded(QStringView text, QStringView prefix)
{
    if (prefix.size() > text.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        const char16_t c = text[i].unicode();
        // ASCII is folded in place to spare the call of UpperChar for nearly every character of
        // markup. Only text is folded, so a prefix with lower-case letters would never match.
        const QChar folded = c < 128 ? QChar(c >= u'a' && c <= u'z' ? char16_t(c - 32) : c) : UpperChar(text[i]);
        if (folded != prefix[i])
            return false;
    }
    return true;
}

// Tags of the cell markup that no search of HtmlToTextInPlace looks for
// (the text between '<' and '>', in the case fold): removed, they leave
// nothing behind. Those with attributes are matched by their first word.
bool isPlainCellTag(QStringView body)
{
    // The empty entry stands for a tag with nothing in it, and the single slash for the cell end
    // mark.
    static constexpr QStringView kWhole[] = {u"", u"/", u"B", u"/B", u"I", u"/I", u"U", u"/U", u"Z", u"/Z", u"P", u"/P",
                                             u"FONT", u"/FONT"};
    // The closing blank is part of the match: without it the entry for P would also accept every
    // longer tag name that begins with that letter.
    static constexpr QStringView kWithAttributes[] = {u"P ", u"FONT "};
    // Equal size together with a matching prefix means equality ignoring case.
    for (QStringView tag : kWhole)
        if (tag.size() == body.size() && startsWithFolded(body, tag))
            return true;
    for (QStringView tag : kWithAttributes)
        if (startsWithFolded(body, tag))
            return true;
    return false;
}

// Reads the markup before the first "<br>" as plainFirstLine does: false
// unless it holds only plain cell tags and characters no replacement
// touches (every step of the conversion then leaves that part as it is, but
// for its tags). Otherwise the shown characters are those outside the tags:
// out (when given, html.size() long) receives them and length counts them;
// first and end are where they begin and end in html, and oneRun tells that
// no tag falls between them.
bool readPlainFirstLine(QStringView html, QChar *out, qsizetype &length, qsizetype &first, qsizetype &end,
                        bool &oneRun)
{
    // The same characters that HtmlToTextInPlace turns into a hyphen or a blank. Their presence
    // sends the caller to the full conversion.
    static const QChar kTouched[] = {Cp1250ToChar(150), Cp1250ToChar(151), Cp1250ToChar(149), Cp1250ToChar(255)};
    static constexpr QStringView kBreak = u"<BR>";
    length = 0;
    first = end = 0;
    oneRun = true;
    // The last shown character, not the last one read: blanks on both sides of a removed tag meet
    // in the result and would be squeezed there.
    QChar previous;
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar c = html[i];
        if (c == QLatin1Char('<')) {
            // Only the exact br tag ends the line. A variant with a slash or attributes is no
            // plain cell tag and is refused below.
            if (startsWithFolded(html.mid(i), kBreak))
                break; // the first line break
            // A '<' inside the tag could begin a tag that a search replaces.
            qsizetype close = i + 1;
            while (close < html.size() && html[close] != QLatin1Char('>') && html[close] != QLatin1Char('<'))
                ++close;
            if (close == html.size() || html[close] != QLatin1Char('>') ||
                !isPlainCellTag(html.mid(i + 1, close - i - 1)))
                return false;
            // Leaves the index on the '>', and the loop's own step moves past it.
            i = close;
            continue;
        }
        switch (c.unicode()) {
        case u'&':  // entities
        case u'\r': // line breaks and what follows them
        case u'\n':
        case u'\u00B7':
            return false;
        default:
            break;
        }
        if (c.unicode() >= 128 && std::find(std::begin(kTouched), std::end(kTouched), c) != std::end(kTouched))
            return false; // dashes, the bullet, the dot above
        if (c == QLatin1Char(' ') && length > 0 && previous == QLatin1Char(' '))
            return false; // a run of blanks (also one that a removed tag joins)
        // In "<b>ab</b>" the letters stand at 3 and 4, so first is 3, end is 5 and the run is
        // whole. In "a<b>b" end is 1 when the second letter comes at 4, and the gap shows that a
        // tag lies between.
        if (length == 0)
            first = i;
        else if (end != i)
            oneRun = false; // a tag came between
        end = i + 1;
        previous = c;
        if (out)
            out[length] = c;
        ++length;
    }
    return true;
}

// The first line of HtmlToText(html) when the markup before the first "<br>"
// is plain cell markup (readPlainFirstLine).
std::optional<QString> plainFirstLine(QStringView html)
{
    // The shown characters are never more than the markup, so a buffer of its full size is enough;
    // the surplus is cut off afterwards.
    QString line(html.size(), Qt::Uninitialized);
    qsizetype length = 0, first = 0, end = 0;
    bool oneRun = true;
    if (!readPlainFirstLine(html, line.data(), length, first, end, oneRun))
        return std::nullopt;
    line.truncate(length);
    return line;
}

} // namespace

QString HtmlToTextFirstLine(QStringView html)
{
    // Most of the saving is that only the markup up to the first break is read; the full path
    // converts the whole text and then throws away all but one line.
    if (std::optional<QString> plain = plainFirstLine(html))
        return *std::move(plain);
    QString text = html.toString();
    HtmlToTextInPlace(text, false);
    const qsizetype crlf = text.indexOf(QStringLiteral("\r\n"));
    if (crlf >= 0)
        text.truncate(crlf);
    return text;
}

// Returns a view into html, valid only as long as that text lives. No value means that the line
// needs conversion or is split by tags, not that it is empty; an empty line gives an empty view.
std::optional<QStringView> HtmlFirstLineRun(QStringView html)
{
    qsizetype length = 0, first = 0, end = 0;
    bool oneRun = true;
    if (!readPlainFirstLine(html, nullptr, length, first, end, oneRun) || !oneRun)
        return std::nullopt;
    return length == 0 ? QStringView(u"") : html.mid(first, end - first);
}

QString HtmlToOneLine(QStringView html)
{
    QString out;
    // The pair is listed first in the pattern, so CR LF counts as one break and not as two with an
    // empty line between.
    QStringList lines = html.toString().split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n")));
    if (lines.last().isEmpty()) // a final line break ends the last line, it opens none
        lines.removeLast();
    for (const QString &raw : lines) {
        QString line = trimmed(raw);
        if (!line.isEmpty()) {
            line.replace(QLatin1Char('\t'), QLatin1Char(' '));
            line.replace(QLatin1Char('|'), QLatin1Char(' '));
            // The br tags become blanks before the conversion, which would otherwise turn them
            // into line breaks.
            ReplaceAllText(u"<BR>", u" ", line);
            HtmlToTextInPlace(line, false);
        }
        // Every line adds a blank, an empty one too, so a non-empty result ends with a blank: "a",
        // an empty line and "b" give "a", two blanks, "b" and one blank.
        out += line + QLatin1Char(' ');
    }
    return out;
}

void RemoveTaggedBlocks(QStringView openTag, QStringView closeTag, QString &text)
{
    // Removes one block per round, the first in the text each time. The limit bounds the work:
    // blocks beyond 2048 stay.
    for (int round = 0; round < 2048; ++round) {
        const int open = TextPos(openTag, text);
        if (open == 0)
            return;
        const qsizetype afterOpen = open - 1 + openTag.size();
        const int close = TextPos(closeTag, QStringView(text).mid(afterOpen));
        // An opening tag without its closing tag ends the work and leaves the rest untouched, so
        // unclosed markup does not cost the remaining text.
        if (close == 0)
            return;
        // The close position counts from 1 within the part after the opening tag. In
        // "ab<STYLE>x</STYLE>c" open is 3, afterOpen 9 and close 2, so 9 + 2 - 1 + 8 - 2 = 16
        // characters go, leaving "abc".
        text.remove(open - 1, afterOpen + close - 1 + closeTag.size() - (open - 1));
    }
}

QString HtmlAttributeValue(QStringView name, QStringView html)
{
    const QString key = name.toString() + QLatin1Char('=');
    const int at = TextPos(key, html);
    if (at == 0)
        return QString();
    const QStringView rest = html.mid(at - 1 + key.size());
    // A quoted value may hold blanks and commas and runs to the next quote, or to the end of the
    // text when that quote is absent.
    if (rest.startsWith(QLatin1Char('"'))) {
        const qsizetype close = rest.indexOf(QLatin1Char('"'), 1);
        return trimmed(close < 0 ? rest.mid(1) : rest.mid(1, close - 1));
    }
    // An unquoted value ends at a blank, a comma or '>', whichever comes first, or at the end of
    // the text.
    qsizetype end = 0;
    while (end < rest.size() && rest[end] != QLatin1Char(' ') && rest[end] != QLatin1Char(',') &&
           rest[end] != QLatin1Char('>'))
        ++end;
    return trimmed(rest.left(end));
}

QString TextBetweenMarkers(QStringView text)
{
    const auto between = [text](QStringView open, QStringView close, QString &found) {
        const int at = TextPos(open, text);
        if (at == 0)
            return false;
        const QStringView rest = text.mid(at - 1 + open.size());
        const int end = TextPos(close, rest);
        if (end == 0)
            return false;
        found = trimmed(rest.left(end - 1));
        return true;
    };
    QString found;
    // The z pair has priority. The question-mark pair is tried only when the first has no opening
    // or no closing mark; an empty content between found marks counts as found.
    if (between(u"<z>", u"</z>", found) || between(u"<?", u"?>", found))
        return found;
    return QString();
}

QString HtmlSchemeLink(QStringView scheme, QStringView value)
{
    if (value.isEmpty())
        return QString();
    const QString v = value.toString();
    return QStringLiteral("<A HREF=\"") + scheme.toString() + QLatin1Char(':') + v + QStringLiteral("\">") + v +
           QStringLiteral("</A>");
}

// ---- Cell builders -------------------------------------------------------

QString EscapeMarkup(QStringView text)
{
    // One pass over the source characters, so the '&' of an entity just written is not escaped
    // again. The '>' needs no escape, since a tag is recognised by its '<'; HtmlToText decodes
    // both entities.
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        if (ch == u'&')
            out += QStringLiteral("&amp;");
        else if (ch == u'<')
            out += QStringLiteral("&lt;");
        else
            out += ch;
    }
    return out;
}

QString EscapeMarkupOrShare(const QString &text)
{
    // A text with nothing to escape is returned as it is, and Qt then shares its data instead of
    // copying the characters.
    for (const QChar ch : text)
        if (ch == u'&' || ch == u'<')
            return EscapeMarkup(text);
    return text;
}

namespace {

// TextToCellLine of a non-empty text, appended to out.
void AppendCellLine(QString &out, QStringView text)
{
    // Runs of ordinary characters are appended whole.
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() >= 32)
            continue;
        out.append(text.mid(start, i - start));
        // CR LF becomes one br tag; every other control character, a lone CR or LF included,
        // becomes one blank. The extra step over the LF keeps it from adding a blank of its own.
        if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            out += QStringLiteral("<br>");
            ++i;
        } else {
            out.append(QLatin1Char(' '));
        }
        start = i + 1;
    }
    out.append(text.mid(start));
    out += kCellEnd;
}

} // namespace

QString TextToCellLine(QStringView text)
{
    // An empty text gets no end mark, so callers can still recognise the result as empty.
    if (text.isEmpty())
        return QString();
    QString out;
    out.reserve(text.size() + 8);
    AppendCellLine(out, text);
    return out;
}

// A limit of zero or less means no limit. The ellipsis is one character added after the cut, so
// the result can be one longer than max.
QString TruncateWithEllipsis(int max, QStringView text)
{
    if (max <= 0 || text.size() <= max)
        return text.toString();
    QStringView cut = text.left(max);
    // Steps back over at most three characters in search of a blank. With max 10, "abcdefg hijkl"
    // is first cut to "abcdefg hi", then to "abcdefg " and gets the ellipsis; without a blank the
    // cut would stop at 7 characters. The emptiness test matters for a max below 3.
    while (!cut.isEmpty() && cut.size() > max - 3 && cut.back() != QLatin1Char(' '))
        cut.chop(1);
    return cut.toString() + ellipsis();
}

QString AmountCellHtml(QStringView amountText)
{
    if (amountText.isEmpty())
        return QString();
    // The sign is read from the first character of the formatted text. Both forms end with a
    // closing bold tag that is not opened here, so the text must follow markup that opens it.
    if (amountText.front() == QLatin1Char('-'))
        return QStringLiteral("<font color=\"#A61A32\">") + amountText.toString() + QStringLiteral("</font></b>");
    QString out;
    out.reserve(amountText.size() + 4);
    out += amountText;
    out += QStringLiteral("</b>");
    return out;
}

QString WrapCellThreeLines(int width, QStringView text)
{
    QString plain = HtmlToText(text);
    ReplaceAllText(u"\r\n", u" ", plain);
    plain.replace(QLatin1Char('\r'), QLatin1Char(' '));
    plain.replace(QLatin1Char('\n'), QLatin1Char(' '));
    plain = TruncateWithEllipsis(3 * width, plain);
    // A width of zero or less means neither shortening nor breaks; the text then stays on one
    // line.
    if (width > 0)
        for (int line = 1; line <= 3; ++line)
            if (plain.size() > line * width)
                plain.insert(line * width - 1, QStringLiteral("<br>"));
    return plain + kCellEnd;
}

namespace {

// Two paths build the same kind of cell: with a width each line goes through TruncateWithEllipsis,
// without one the parts are appended straight to the result. A change to the treatment of line
// breaks, bold or end marks has to be made in both.
QString cellLines(int width, std::initializer_list<QStringView> parts, bool boldFirst)
{
    QString out;
    bool first = true;
    if (width > 0) {
        for (QStringView part : parts) {
            QString line = TruncateWithEllipsis(width, TextToCellLine(StripAffix(part, kCrLf)));
            if (first && boldFirst && !line.isEmpty())
                line = QStringLiteral("<b>") + line + QStringLiteral("</b>");
            // Cleared even for an empty part, so bold belongs to the first argument and does not
            // pass to the first line that has text.
            first = false;
            AppendWithSeparator(out, line, u"<br>");
        }
        return out + kCellEnd;
    }
    // Nothing to shorten: the lines are written straight into one text (a
    // list of many rows makes one such cell for each).
    qsizetype size = 16;
    // Only an estimate for the reservation, with room for tags and end marks; a wrong guess costs
    // time, not correctness.
    for (QStringView part : parts)
        size += part.size() + 16;
    out.reserve(size);
    for (QStringView part : parts) {
        const bool bold = first && boldFirst;
        first = false;
        // One line break is dropped at each end; inner breaks, and further ones at the ends, still
        // become br tags.
        if (part.startsWith(u"\r\n"))
            part = part.mid(2);
        if (part.endsWith(u"\r\n"))
            part.chop(2);
        // Skipped before the separator is written, so empty parts leave no blank line in the cell.
        if (part.isEmpty())
            continue;
        if (!out.isEmpty())
            out += QStringLiteral("<br>");
        if (bold)
            out += QStringLiteral("<b>");
        AppendCellLine(out, part);
        if (bold)
            out += QStringLiteral("</b>");
    }
    // The closing mark is written even when every part was empty, so a cell is never an empty
    // string.
    out += kCellEnd;
    return out;
}

} // namespace

QString CellTwoLines(int width, QStringView first, QStringView second, bool boldFirst)
{
    return cellLines(width, {first, second}, boldFirst);
}

QString CellThreeLines(int width, QStringView first, QStringView second, QStringView third, bool boldFirst)
{
    return cellLines(width, {first, second, third}, boldFirst);
}

QString CellFourLines(int width, QStringView first, QStringView second, QStringView third, QStringView fourth,
                      bool boldFirst)
{
    return cellLines(width, {first, second, third, fourth}, boldFirst);
}

// Makes one line of the text, shortens it and then puts in at most one break, replacing the last
// blank among the first breakAt characters. With breakAt 6, "alpha beta" breaks at the blank at
// index 5. If there is no blank that early, the text stays unbroken.
QString BreakTextNear(int width, int breakAt, QStringView text, bool html)
{
    QString out = text.toString();
    ReplaceAllText(u"\r\n", u", ", out);
    out = TruncateWithEllipsis(width, out);
    if (breakAt >= 1 && out.size() > breakAt) {
        const qsizetype blank = out.lastIndexOf(QLatin1Char(' '), breakAt - 1);
        if (blank >= 0)
            out.replace(blank, 1, html ? QStringLiteral("<br>") : kCrLf);
    }
    // The bold tag closed here must have been opened by the surrounding markup.
    if (html)
        out += QStringLiteral("</b>");
    return out;
}

QString ShortBoldCell(int width, QStringView text)
{
    // The break falls in the first half: with width 40 at the last blank within the first 20
    // characters.
    return BreakTextNear(width, width / 2, text, true) + QStringLiteral("</b>");
}

void UnderlineLines(QStringList &lines)
{
    for (QString &line : lines)
        if (!line.isEmpty())
            line = QStringLiteral("<u>") + line + QStringLiteral("</u>");
}

void StrikeOutLines(QStringList &lines)
{
    for (QString &line : lines) {
        // Must be read before the line is rebuilt, because the conversion to text drops the tag
        // that carries the alignment.
        const bool right = TextContains(u"right", line);
        // The line's markup is dropped; what was text in it ("&lt;" included)
        // stays text, so it is escaped again before it goes back into markup.
        line = QStringLiteral("<s>") + TextToCellLine(EscapeMarkup(HtmlToText(line))) + QStringLiteral("</s>");
        if (right)
            line.prepend(QStringLiteral("<p align=\"alRight\"></>"));
    }
}

// ---- Filling to a width, joining, wrapping -------------------------------

QString PadWithChar(QChar ch, bool padLeft, int width, QStringView text)
{
    // A text that is already wide enough is returned whole; padding never shortens.
    const qsizetype missing = width - text.size();
    if (missing <= 0)
        return text.toString();
    const QString fill(missing, ch);
    return padLeft ? fill + text.toString() : text.toString() + fill;
}

QString PadWithBlanks(bool padLeft, int width, QStringView text)
{
    return PadWithChar(QLatin1Char(' '), padLeft, width, text);
}

QString PadOrUnderline(int width, QStringView text)
{
    // The lower bound keeps a negative width from reaching the string constructor.
    if (text.isEmpty())
        return QString(std::max(0, width), QLatin1Char('_'));
    return PadWithBlanks(false, width, text);
}

QString JoinTwo(QStringView a, QStringView b, QChar separator)
{
    // A comma gets a blank after it, other separators do not: "a" and "b" give "a, b" or "a;b".
    // The separator is left out when either side is empty.
    QString out;
    if (b.isEmpty())
        out = a.toString();
    else if (a.isEmpty())
        out = b.toString();
    else
        out = a.toString() + separator + (separator == QLatin1Char(',') ? QStringLiteral(" ") : QString()) +
              b.toString();
    // Runs on the joined text, so line breaks inside either part become the bare separator too.
    ReplaceAllText(u"\r\n", QString(separator), out);
    return out;
}

QString JoinThree(QStringView a, QStringView b, QStringView c, QChar separator)
{
    const QString glue =
        separator == QLatin1Char('|') ? QStringLiteral(" | ") : QString(separator) + QLatin1Char(' ');
    QString out;
    for (QStringView part : {a, b, c})
        AppendWithSeparator(out, part, glue);
    // Also squeezes double blanks that were inside the parts, not just those that the joining
    // made.
    ReplaceAllText(u"  ", u" ", out);
    return out;
}

// Separators stand only between non-empty parts, so a list can be built by repeated calls without
// testing which part comes first.
void AppendWithSeparator(QString &text, QStringView part, QStringView separator)
{
    if (part.isEmpty())
        return;
    if (text.isEmpty())
        text = part.toString();
    else
        text.append(separator).append(part);
}

void AppendLine(QString &text, QStringView line) { AppendWithSeparator(text, line, kCrLf); }

QString WordWrapText(int width, QStringView text)
{
    if (width < 1 || text.size() < width)
        return text.toString();
    QString out;
    QString rest = text.toString();
    bool firstLine = true;
    while (rest.size() > width) {
        QStringView line = QStringView(rest).left(width);
        // Looks backwards for a delimiter, starting one before the last character. The line ends
        // in front of it and the delimiter goes to the rest, so a hyphen opens the next line.
        // Without one the line keeps the full width and a word is split.
        for (qsizetype i = line.size() - 2; i >= 0; --i) {
            if (isWordDelimiter(line[i])) {
                line = line.left(i);
                break;
            }
        }
        // A delimiter at the very start would give an empty line and the rest would never get
        // shorter. The loop ends instead, and what remains is added unwrapped.
        if (line.isEmpty())
            break;
        if (!firstLine)
            out += kCrLf;
        out += line;
        firstLine = false;
        rest = TrimmedBlanks(QStringView(rest).mid(line.size()));
    }
    // The remainder that fits is the last line. It is also written when no line was made before,
    // so a text that could not be wrapped is not lost.
    if (firstLine || !rest.isEmpty()) {
        if (!firstLine)
            out += kCrLf;
        out += rest;
    }
    return out;
}

namespace {

// The two 50-character print lines of a text.
std::pair<QString, QString> splitIn50s(QStringView text)
{
    const qsizetype n = text.size();
    if (n <= 50)
        return {text.toString(), QString()};
    // The plain split, used whenever no better one fits. Characters after the hundredth are in
    // neither line.
    const std::pair<QString, QString> hard{text.left(50).toString(), text.mid(50, 50).toString()};
    if (n > 100)
        return hard;
    // Looks at 51 characters so that a blank right after a full first line counts. A 60-character
    // text whose last such blank is at index 45 gives a first line of 46 characters, blank
    // included, and a second of 14.
    const qsizetype blank = text.left(51).lastIndexOf(QLatin1Char(' '));
    if (blank < 0)
        return hard;
    QString second = trimmed(text.mid(blank + 1));
    // Breaking at an early blank can make the second line too long; cutting at 50 then keeps the
    // whole text on two lines.
    if (second.size() > 50)
        return hard;
    return {text.left(blank + 1).toString(), second};
}

} // namespace

// Both functions make the same split, so their results always belong together when given the same
// text.
QString FirstLineOf50(QStringView text) { return splitIn50s(text).first; }

QString SecondLineOf50(QStringView text) { return splitIn50s(text).second; }

// ---- Quoting and small conversions ---------------------------------------

QString QuotedSafeText(QStringView text)
{
    return QLatin1Char('"') + SafeTextWithBlanks(text) + QLatin1Char('"');
}

QString QuotedUpperText(QStringView text)
{
    QString oneLine = text.toString();
    // The line break characters are removed without a blank in their place, so the words on either
    // side join.
    oneLine.remove(QLatin1Char('\r'));
    oneLine.remove(QLatin1Char('\n'));
    return UpperText(QuotedSafeText(oneLine));
}

QString FileNameFromUrl(QStringView url)
{
    const QString lower = LowerText(url);
    // The name is a view into lower, which must therefore outlive it. Without a slash lastIndexOf
    // gives -1 and the whole text is kept; "Dir/File.PDF?id=1" leaves "file.pdf" once the query is
    // cut.
    QStringView name = QStringView(lower).mid(lower.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype query = name.indexOf(QLatin1Char('?'));
    if (query >= 0)
        name = name.left(query);
    return FileNameSafeText(name);
}

QString PlainUrlText(QStringView text)
{
    QString plain = PlainLettersText(text);
    ReplaceAllText(u" ", u"%20", plain);
    return plain;
}

QString SizeText(qint64 bytes, bool longWords)
{
    // The limits belong to the smaller unit: 1024 bytes are still shown in bytes, and 1536 are the
    // first step up, 1.5 kB.
    if (bytes <= 1024)
        return longWords ? FormatCountWord(u"%d %s", u"bajt", u"bajty", bytes, u"bajtów") : Format(u"%d B", {bytes});
    // A number with a decimal part takes the genitive singular: "2,4 kilobajta".
    if (bytes <= 1048576)
        return Format(longWords ? u"%.1f kilobajta" : u"%.1f kB", {bytes / 1024.0});
    if (bytes <= 1073741824)
        return Format(longWords ? u"%.1f megabajta" : u"%.1f MB", {bytes / 1048576.0});
    return Format(longWords ? u"%.1f gigabajta" : u"%.1f GB", {bytes / 1073741824.0});
}

QString WeightText(Money grams)
{
    // Zero gives an empty text, not "0 g". Exactly 1000 grams stay in grams; 1500 become 1.5 kg.
    if (grams == Money())
        return QString();
    if (grams > Money::FromInteger(1000))
        return CurrToStrShort(grams / Money::FromInteger(1000)) + QStringLiteral(" kg");
    return CurrToStrShort(grams) + QStringLiteral(" g");
}

// The factor is close to 1 / 1.05, so this roughly undoes LighterColor; rounding and the cap at
// 255 can leave a difference.
int DarkerColor(int colour) { return scaleColour(colour, 0.952380952L); }

int LighterColor(int colour) { return scaleColour(colour, 1.05L); }

QString TextIf(bool flag, QStringView text) { return flag ? text.toString() : QString(); }

QString OkIf(bool flag) { return flag ? QStringLiteral("OK") : QString(); }

QString YesNoText(bool flag) { return flag ? QStringLiteral("tak") : QStringLiteral("nie"); }

// Accepts an optional sign, then an optional hexadecimal prefix ("$", "0x" or "0X"), then at least
// one digit and nothing else. Blanks are refused, and the value must fit 32 bits.
bool IsIntegerText(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    bool hex = false;
    if (i < n && text[i] == QLatin1Char('$')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == QLatin1Char('0') &&
               (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        hex = true;
        i += 2;
    }
    // A sign or a prefix with no digit after it is not a number.
    if (i >= n)
        return false;
    // Decimal limits depend on the sign: -2147483648 passes, 2147483648 does not. Hexadecimal
    // values may use all 32 bits with either sign.
    const quint64 limit = hex ? 0xFFFFFFFFull : (negative ? 2147483648ull : 2147483647ull);
    quint64 value = 0;
    for (; i < n; ++i) {
        const int d = hex ? hexDigit(text[i]) : (text[i].unicode() >= '0' && text[i].unicode() <= '9'
                                                     ? text[i].unicode() - '0'
                                                     : -1);
        if (d < 0)
            return false;
        value = value * (hex ? 16 : 10) + static_cast<quint64>(d);
        // Tested after each digit, so the 64-bit value stops growing long before it could
        // overflow, however long the text is.
        if (value > limit)
            return false;
    }
    return true;
}

bool IsNumberText(QStringView text)
{
    // One digit is required, so a lone sign or separator fails. Any letter is refused, which rules
    // out exponents and units.
    bool digit = false;
    for (QChar ch : text) {
        if (ch.isLetter())
            return false;
        digit = digit || (ch.unicode() >= '0' && ch.unicode() <= '9');
    }
    if (!digit)
        return false;
    qsizetype i = 0;
    qsizetype n = text.size();
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    while (n > i && text[n - 1] == QLatin1Char(' '))
        --n;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    // At most one comma or point is allowed, in any place: ",5" and "5," both pass, while
    // "1.234,50" fails.
    bool separator = false;
    for (; i < n; ++i) {
        const QChar ch = text[i];
        if (ch == QLatin1Char(',') || ch == QLatin1Char('.')) {
            if (separator)
                return false;
            separator = true;
        } else if (ch.unicode() < '0' || ch.unicode() > '9') {
            return false;
        }
    }
    return true;
}

bool IsNotAlphaNumeric(QChar ch)
{
    // Letters of every alphabet count, the Polish ones included, but only 0 to 9 count as digits.
    return !ch.isLetter() && !(ch.unicode() >= '0' && ch.unicode() <= '9');
}

int CountLinesContaining(const QStringList *lines, QStringView text)
{
    // A null list is accepted and counts as empty.
    if (!lines)
        return 0;
    int count = 0;
    for (const QString &line : *lines)
        if (TextContains(text, line))
            ++count;
    return count;
}

int IndexOfLineContaining(const QStringList *lines, QStringView text)
{
    if (!lines)
        return -1;
    // Stops at the first match; the index counts from 0, and -1 stands for no match or no list.
    for (qsizetype i = 0; i < lines->size(); ++i)
        if (TextContains(text, lines->at(i)))
            return static_cast<int>(i);
    return -1;
}
