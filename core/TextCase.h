#pragma once
// The one case fold of the program and the Polish comparison.
//
// Upper and lower case stay inside Windows-1250: the Polish letters (and the
// other letters of the code page) are paired; a character whose other case
// falls outside the code page (such as the micro sign) stays as it is.
// "Ignoring case" everywhere means comparing UpperText forms.
#include <QCollatorSortKey>
#include <QString>
#include <QStringView>

QChar UpperChar(QChar ch);
QChar LowerChar(QChar ch);
QString UpperText(QStringView text);
QString LowerText(QStringView text);

// Equal ignoring case.
bool SameTextIgnoringCase(QStringView a, QStringView b);

// Polish sort order (collation of the Polish locale): negative, zero or positive.
// Case-sensitive: lower case sorts before upper case of the same letters.
// These collate on any thread (each thread has a collator of its own).
int ComparePolish(QStringView a, QStringView b);
// The collation key of a text: comparing two keys gives ComparePolish's
// order without collating the texts again (sorting many texts).
QCollatorSortKey PolishSortKey(QStringView text);
// Polish sort order ignoring case.
int ComparePolishIgnoringCase(QStringView a, QStringView b);
