/*
 * Turns markup text into a sequence of calls on a visitor. WalkMarkup scans once from left to
 * right, gathers decoded characters in one text buffer, and passes that buffer on when it meets a
 * tag and at the end. ReadMarkupTag and MarkupEntity decide whether a '<' or '&' is markup or an
 * ordinary character; whatever they refuse stays in the text, so malformed input loses nothing.
 * The visitor steers the scan, since its Tag result is the position where reading resumes.
 */
#include "ui/MarkupTags.h"

#include "ui/WinColors.h"

namespace {

bool IsNameChar(QChar ch)
{
    return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') || ch == u'!' ||
           ch == u'-' || ch == u'_';
}

} // namespace

// The character of an entity at from ("&amp;"), with its length; 0 when the
// '&' starts none of the known entities.
QChar MarkupEntity(QStringView text, qsizetype from, qsizetype &length)
{
    static const struct {
        const char16_t *Name;
        char16_t Char;
    } entities[] = {{u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&amp;", u'&'}, {u"&nbsp;", u'\u00A0'}, {u"&quot;", u'"'}};
    for (const auto &entity : entities) {
        const QStringView name(entity.Name);
        // The closing ';' is part of the compared name, so "&lt" without it stays text. Near the
        // end of the text, mid() returns a shorter piece, which simply does not match.
        if (text.mid(from, name.size()).compare(name, Qt::CaseInsensitive) == 0) {
            length = name.size();
            return QChar(entity.Char);
        }
    }
    length = 0;
    return QChar();
}

QString DecodeMarkupEntities(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype length = 0;
        const QChar ch = text[i] == u'&' ? MarkupEntity(text, i, length) : QChar();
        if (length > 0) {
            out += ch;
            // The loop adds the last step itself. Decoding happens once: in "&amp;lt;" the first
            // five characters become '&', reading goes on at 'l', and the result is "&lt;".
            i += length - 1;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Reads the tag that starts at the '<' at from; false when the '<' opens no
// tag (no name, or no closing '>'), so that it stands as text.
bool ReadMarkupTag(QStringView text, qsizetype from, TMarkupTag &tag)
{
    // Expects a fresh tag: Closing is only ever set to true and attributes are added to those
    // present. On false the tag may be partly filled and End is not set.
    qsizetype i = from + 1;
    const qsizetype n = text.size();
    if (i < n && text[i] == u'/') {
        tag.Closing = true;
        ++i;
    }
    const qsizetype nameStart = i;
    while (i < n && IsNameChar(text[i]))
        ++i;
    tag.Name = text.mid(nameStart, i - nameStart).toString().toLower();
    // An empty name passes only for exactly "</>". In "a < b" the space after '<' gives no name,
    // so the '<' stays text.
    if (tag.Name.isEmpty() && !(tag.Closing && i < n && text[i] == u'>'))
        return false;
    while (i < n && text[i] != u'>') {
        // Skipping '/' here lets "<br/>" read as the tag "br" with no attributes.
        if (text[i].isSpace() || text[i] == u'/') {
            ++i;
            continue;
        }
        const qsizetype attrStart = i;
        while (i < n && text[i] != u'=' && text[i] != u'>' && !text[i].isSpace())
            ++i;
        const QString attrName = text.mid(attrStart, i - attrStart).toString().toLower();
        while (i < n && text[i].isSpace())
            ++i;
        QString value;
        if (i < n && text[i] == u'=') {
            ++i;
            while (i < n && text[i].isSpace())
                ++i;
            if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
                const QChar quote = text[i];
                // The value runs to the matching quote, so a '>' inside quotes does not end the
                // tag. Without a closing quote the whole tag is refused.
                const qsizetype close = text.indexOf(quote, i + 1);
                if (close < 0)
                    return false;
                value = DecodeMarkupEntities(text.mid(i + 1, close - i - 1));
                i = close + 1;
            } else {
                const qsizetype valueStart = i;
                while (i < n && text[i] != u'>' && !text[i].isSpace())
                    ++i;
                value = DecodeMarkupEntities(text.mid(valueStart, i - valueStart));
            }
        }
        // The first of repeated attributes wins. One without '=' is stored with an empty value, so
        // contains() still finds it.
        if (!attrName.isEmpty() && !tag.Attributes.contains(attrName))
            tag.Attributes.insert(attrName, value.trimmed());
    }
    if (i >= n)
        return false;
    tag.End = i + 1;
    return true;
}


QColor MarkupColour(const QString &value)
{
    if (value.startsWith(u'#')) {
        bool ok = false;
        const uint rgb = value.mid(1).toUInt(&ok, 16);
        // The length test demands six digits after '#': "#FF8000" is accepted, while "#FFF" parses
        // as a number but has size 4 and gives an invalid colour.
        return ok && value.size() == 7 ? QColor(QRgb(rgb)) : QColor();
    }
    quint32 win = 0;
    return WinColorFromName(value, win) ? ColorFromWin(win) : QColor();
}


void WalkMarkup(QStringView markup, TMarkupVisitor &visitor)
{
    QString text;
    const qsizetype n = markup.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = markup[i];
        if (ch == u'<') {
            // Tested before ReadMarkupTag, which would refuse "<&x>" because '&' cannot start a
            // name. The pending text is not handed over first, and the marked character is not
            // added to it; a visitor that wants it shown must add it.
            if (i + 3 < n && markup[i + 1] == u'&' && markup[i + 3] == u'>') {
                visitor.Accelerator(markup[i + 2]);
                i += 3;
                continue;
            }
            TMarkupTag tag;
            if (ReadMarkupTag(markup, i, tag)) {
                visitor.Text(text);
                // Cleared even if the visitor left it, so text before a tag is not delivered
                // twice.
                text.clear();
                // The loop's own step makes up for the -1. The visitor must return a position
                // after from, or the same '<' is read again without end.
                i = visitor.Tag(markup, i, tag) - 1;
                continue;
            }
            text += ch;
        } else if (ch == u'&') {
            qsizetype length = 0;
            const QChar decoded = MarkupEntity(markup, i, length);
            if (length > 0) {
                text += decoded;
                i += length - 1;
            } else {
                text += ch;
            }
        } else if (ch == u'\r' || ch == u'\n') {
            // CR LF counts as one line end.
            if (ch == u'\r' && i + 1 < n && markup[i + 1] == u'\n')
                ++i;
            // The buffer is passed but not cleared here; the visitor's LineEnd decides whether to
            // extend it or take it.
            visitor.LineEnd(text);
        } else {
            text += ch;
        }
    }
    // Called even with an empty buffer, so a visitor gets a closing Text call for any input.
    visitor.Text(text);
}
