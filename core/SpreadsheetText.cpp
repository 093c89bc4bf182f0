#include "core/SpreadsheetText.h"

#include <QRegularExpression>
#include <QStringView>

namespace {

// Each line of the text a number or amount as the exports write them
// ("-12,50", "-1.234,50 zł", "-0.05", "22%"), dashes alone (an empty amount)
// or empty: a spreadsheet takes that as it is and runs nothing. A register's
// cell of several amounts is such a text.
bool NumbersOrDashes(const QString &text)
{
    static const QRegularExpression line(
        QStringLiteral(u"^(-+|-?\\d[\\d .,\u00A0]*(%|\\s?(zł|[A-Z]{3}))?)?$"));
    for (QStringView part : QStringView(text).split(u'\n'))
        if (!line.match(part.endsWith(u'\r') ? part.chopped(1) : part).hasMatch())
            return false;
    return true;
}

} // namespace

bool FormulaLike(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    if (first == u'-')
        return !NumbersOrDashes(text);
    return first == u'=' || first == u'+' || first == u'@';
}
