/*
 * Finds the district of a plate and the plate code of a district in one table, parsed from an
 * embedded resource on first use and then kept. Both lookups scan it linearly from the end, so the
 * later of two equal rows wins.
 */
#include "core/RegistrationPlates.h"

#include "core/Cp1250.h"
#include "core/TextCase.h"

#include <QFile>

namespace {

// The table file is UTF-8: one row per line, the code, a tab and the
// district; blank lines and lines starting with '#' are comments.
TRejestracja LoadTable()
{
    TRejestracja table;
    QFile file(QStringLiteral(":/tablice_rejestracyjne.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return table;
    const QString text = QString::fromUtf8(file.readAll());
    const auto lines = QStringView(text).split(u'\n');
    for (QStringView line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        // Without a tab the index is -1 and the line is dropped.
        if (tab <= 0)
            continue;
        const QString code = line.left(tab).trimmed().toString();
        const QString district = FoldToCp1250(line.mid(tab + 1).trimmed());
        if (code.isEmpty() || district.isEmpty())
            continue;
        table.append({code, district});
    }
    return table;
}

} // namespace

const TRejestracja &RegistrationTable()
{
    // A local static is initialised once, even when several threads make the first call.
    static const TRejestracja table = LoadTable();
    return table;
}

QString PlateCodeOfDistrict(QStringView district)
{
    const TRejestracja &table = RegistrationTable();
    for (qsizetype i = table.size() - 1; i >= 0; --i)
        if (SameTextIgnoringCase(table.at(i).District, district))
            return table.at(i).Code;
    return QString();
}

QString DistrictOfPlate(QStringView plate)
{
    if (plate.size() <= 2)
        return QString();
    // "WX12345" has a digit third and gives "WX"; "BIA1234" has a letter there and gives "BIA".
    const QStringView code = (plate.at(2) >= u'0' && plate.at(2) <= u'9') ? plate.left(2) : plate.left(3);
    const QString upperCode = UpperText(code);

    const TRejestracja &table = RegistrationTable();
    for (qsizetype i = table.size() - 1; i >= 0; --i)
        if (SameTextIgnoringCase(table.at(i).Code, code))
            return table.at(i).District;

    QString result;
    // Reached when no row equals the code; several matching rows are strung together, each with
    // its own "*".
    for (qsizetype i = table.size() - 1; i >= 0; --i)
        if (upperCode.startsWith(UpperText(table.at(i).Code)))
            result += u'*' + table.at(i).District;
    return result;
}
