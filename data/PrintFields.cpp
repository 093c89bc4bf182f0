#include "data/PrintFields.h"

#include "core/TextCase.h"
#include "core/TextSearch.h"

#include <QHash>

namespace {

bool g_withoutBold = false;

const QString kIfMark = QStringLiteral("[IF:");

// The fields by their upper-case key; the first line of a key wins.
QHash<QString, QString> FieldMap(const QStringList &fields)
{
    QHash<QString, QString> map;
    map.reserve(fields.size());
    for (const QString &line : fields) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = UpperText(eq < 0 ? QStringView(line) : QStringView(line).left(eq));
        if (!map.contains(key))
            map.insert(key, eq < 0 ? QString() : line.mid(eq + 1));
    }
    return map;
}

// A field's value as the template shows it: bold unless the switch is off
// or the value brings its own bold; an empty value leaves an empty pair.
QString ShownValue(const QString &value)
{
    if (g_withoutBold || value.contains(QStringLiteral("<b>"), Qt::CaseInsensitive))
        return value;
    return QStringLiteral("<b>") + value + QStringLiteral("</b>");
}

// One line with its "[KEY]" and counter marks replaced, in a single pass:
// values are never scanned again. Every "[§]" of the line gets the line's
// paragraph number, every "[#]" its item number.
QString FillLine(const QString &line, const QHash<QString, QString> &map, int paragraph, int item)
{
    QString out;
    out.reserve(line.size());
    qsizetype pos = 0;
    while (pos < line.size()) {
        const qsizetype open = line.indexOf(QLatin1Char('['), pos);
        if (open < 0)
            break;
        const qsizetype close = line.indexOf(QLatin1Char(']'), open + 1);
        if (close < 0)
            break;
        out += QStringView(line).mid(pos, open - pos);
        const QStringView name = QStringView(line).mid(open + 1, close - open - 1);
        if (name == u"§") {
            out += QStringLiteral(u"§ ") + QString::number(paragraph) + QLatin1Char('.');
            pos = close + 1;
            continue;
        }
        if (name == u"#") {
            out += QString::number(item);
            pos = close + 1;
            continue;
        }
        const auto it = map.constFind(UpperText(name));
        if (it == map.constEnd()) {
            // Not a field: keep the bracket and look again after it, so that
            // "[[KEY]" still fills its inner field.
            out += QLatin1Char('[');
            pos = open + 1;
            continue;
        }
        out += ShownValue(*it);
        pos = close + 1;
    }
    out += QStringView(line).mid(pos);
    return out;
}

QString NumberValueParagraphs(const QString &text, int &paragraphs)
{
    QStringList parts = text.split(QStringLiteral("\r\n"));
    for (QString &part : parts)
        if (part.contains(QStringLiteral(u"[§]")))
            part.replace(QStringLiteral(u"[§]"), QStringLiteral(u"§ ") + QString::number(++paragraphs) + QLatin1Char('.'));
    return parts.join(QStringLiteral("\r\n"));
}

bool StartsPage(const QString &line)
{
    return line.contains(QStringLiteral("<newpage>"), Qt::CaseInsensitive) ||
           line.contains(QStringLiteral("<halfpage>"), Qt::CaseInsensitive);
}

} // namespace

QString PrintFieldKey(const QString &prefix, const QString &name)
{
    return prefix.isEmpty() ? name : prefix + QLatin1Char('-') + name;
}

void AddPrintField(QStringList &fields, const QString &prefix, const QString &name, const QString &value)
{
    fields.append(PrintFieldKey(prefix, name) + QLatin1Char('=') + value);
}

QString PrintFieldLineKey(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? line : line.left(eq);
}

QString PrintFieldValue(const QStringList &fields, const QString &key)
{
    for (const QString &line : fields) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QStringView lineKey = eq < 0 ? QStringView(line) : QStringView(line).left(eq);
        if (SameTextIgnoringCase(lineKey, key))
            return eq < 0 ? QString() : line.mid(eq + 1);
    }
    return {};
}

bool PrintTemplateWithoutBold() { return g_withoutBold; }

void SetPrintTemplateWithoutBold(bool withoutBold) { g_withoutBold = withoutBold; }

QStringList FillPrintTemplateLines(const QStringList &lines, const QStringList &fields)
{
    const QHash<QString, QString> map = FieldMap(fields);
    int paragraphs = 0;
    int items = 0;
    QStringList out;
    out.reserve(lines.size());
    for (const QString &line : lines) {
        QString kept = line;
        if (TextStartsWith(kIfMark, line)) {
            const qsizetype close = line.indexOf(QLatin1Char(']'), kIfMark.size());
            if (close >= 0) {
                const QString key = UpperText(QStringView(line).mid(kIfMark.size(), close - kIfMark.size()));
                // The test reads the value up to its own first '=' (the
                // line's second).
                if (map.value(key).section(QLatin1Char('='), 0, 0).isEmpty())
                    continue;
                kept = line.mid(close + 1);
            }
        }
        if (kept == QStringLiteral("[]"))
            continue;
        if (StartsPage(kept))
            paragraphs = items = 0;
        if (kept.contains(QStringLiteral(u"[§]")))
            ++paragraphs;
        if (kept.contains(QStringLiteral("[#]")))
            ++items;
        QString filled = FillLine(kept, map, paragraphs, items);
        // The template's own marks are filled; a "[§]" left came from a
        // value (each line of a multi-line value may open a paragraph of its
        // own) and takes the next paragraph numbers, one per value line.
        if (filled.contains(QStringLiteral(u"[§]")))
            filled = NumberValueParagraphs(filled, paragraphs);
        out.append(filled);
    }
    return out;
}

QString FillPrintTemplate(const QString &templateText, const QStringList &fields)
{
    QStringList source = TemplateLines(templateText);
    // A line end after the last line opens no further line.
    if (source.size() > 1 && source.last().isEmpty())
        source.removeLast();
    const QStringList lines = FillPrintTemplateLines(source, fields);
    // Several lines end with a line end each; a single line has none.
    if (lines.size() == 1)
        return lines.first();
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

QStringList TemplateLines(const QString &text)
{
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return normal.split(QLatin1Char('\n'));
}

QString JoinTemplateLines(const QStringList &lines) { return lines.join(QStringLiteral("\r\n")); }
