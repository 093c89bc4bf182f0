#pragma once
// Reads a text of records whose fields a separator parts as a spreadsheet
// reads it: a field that starts with '"' runs to its closing quote (a quote
// doubled inside it is one quote, a separator or a line break inside it is
// text), records end at a line break outside quotes. For the tests that
// read an export back the way its user's program would.
#include <QList>
#include <QString>
#include <QStringList>

inline QList<QStringList> ReadSeparatedRecords(const QString &text, QChar separator)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false, fieldStarted = false;
    const auto endField = [&] {
        record << field;
        field.clear();
        fieldStarted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (quoted) {
            if (ch == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (ch == u'"') {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == u'"' && !fieldStarted) {
            quoted = fieldStarted = true;
        } else if (ch == separator) {
            endField();
        } else if (ch == u'\r' || ch == u'\n') {
            if (ch == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            endField();
            records << record;
            record.clear();
        } else {
            field += ch;
            fieldStarted = true;
        }
    }
    if (fieldStarted || !record.isEmpty()) {
        endField();
        records << record;
    }
    return records;
}
