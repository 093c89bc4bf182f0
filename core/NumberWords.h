#pragma once
// Whole numbers in Polish words (the amount in words of invoices, receipts,
// cash documents and transfer forms) and the choice among the three Polish
// plural forms that every count shown to the user needs.
//
// Plural rule: exactly 1 takes the singular; a count whose last digit is 2, 3
// or 4 and whose last two digits are not 12, 13 or 14 takes the form for a
// few; every other count, negative counts included, the form for many
// (1 plik, 2 pliki, 5 plików, 12 plików, 22 pliki, 112 plików).
#include <QString>
#include <QStringView>

// The word of the number word table, empty for an unknown identifier:
// 38000-38019 units and teens, 38020-38090 tens, 38100-38900 hundreds,
// 39000-39900 the same as ordinals, 40100-40900 ordinal hundreds,
// 41010-41016 weekday genitives from Sunday, 41020-41031 month genitives.
// Tens and hundreds end with a blank.
QString PolishWordById(int id);

// Polish words of a number, "minus " in front of a negative one; "zero" for 0;
// "### za dużo! ;) ###" beyond ±999 999 999. An exact multiple of a thousand
// keeps the blank after its last word ("jeden tysiąc ", "dwa miliony ").
QString NumberInWords(qint64 n);

// FormatSafe(format, {count, chosen form}), e.g. "%d %s" gives "5 plików".
// A format the formatter rejects gives "--- błąd ---"; never raises.
QString FormatCountWord(QStringView format, QStringView formOne, QStringView formFew, qint64 count,
                        QStringView formMany);
// As FormatCountWord, but a count of 1 is not written: the first "%d " is
// taken out of the format and only the form is passed ("ponad %d %s" with 1
// gives "ponad plik"). A format without "%d " is used as it stands.
QString FormatCountWordNoOne(QStringView format, QStringView formOne, QStringView formFew, qint64 count,
                             QStringView formMany);
// As FormatCountWord, but the count is passed as its NumberInWords text, so
// the format takes "%s" for it ("%s %s" with 5 gives "pięć plików").
QString FormatCountWordInWords(QStringView format, QStringView formOne, QStringView formFew, qint64 count,
                               QStringView formMany);
