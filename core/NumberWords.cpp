/*
 * Spells whole numbers in Polish and joins a count to the noun form that agrees with it.
 * NumberInWords hands its millions and thousands to FormatCountWordInWords, which calls back to
 * spell them; such a group is at most 999 and has no thousands of its own, so the recursion stops
 * one level down. The FormatCount routines all end in formatCount, where a failing format becomes
 * an error text instead of an exception. PolishWordById stands apart from this path and serves
 * single words from the constant tables by numeric identifier.
 */
#include "core/NumberWords.h"

#include "core/Format.h"
#include "core/TextMarkup.h"

#include <QList>
#include <array>

namespace {

// The index is the number itself. These words carry no trailing blank, unlike the tens and
// hundreds below, because a unit ends the group it stands in.
constexpr std::array<const char16_t *, 20> kUnits = {
    u"zero", u"jeden", u"dwa", u"trzy", u"cztery", u"pięć", u"sześć", u"siedem", u"osiem", u"dziewięć",
    u"dziesięć", u"jedenaście", u"dwanaście", u"trzynaście", u"czternaście", u"piętnaście", u"szesnaście",
    u"siedemnaście", u"osiemnaście", u"dziewiętnaście"};
// Index 2..9 for 20..90.
constexpr std::array<const char16_t *, 10> kTens = {
    nullptr, nullptr, u"dwadzieścia ", u"trzydzieści ", u"czterdzieści ", u"pięćdziesiąt ", u"sześćdziesiąt ",
    u"siedemdziesiąt ", u"osiemdziesiąt ", u"dziewięćdziesiąt "};
// Index 1..9 for 100..900.
constexpr std::array<const char16_t *, 10> kHundreds = {
    nullptr, u"sto ", u"dwieście ", u"trzysta ", u"czterysta ", u"pięćset ", u"sześćset ", u"siedemset ",
    u"osiemset ", u"dziewięćset "};
constexpr std::array<const char16_t *, 20> kOrdinalUnits = {
    u"zerowy", u"pierwszy", u"drugi", u"trzeci", u"czwarty", u"piąty", u"szósty", u"siódmy", u"ósmy",
    u"dziewiąty", u"dziesiąty", u"jedenasty", u"dwunasty", u"trzynasty", u"czternasty", u"piętnasty",
    u"szesnasty", u"siedemnasty", u"osiemnasty", u"dziewiętnasty"};
constexpr std::array<const char16_t *, 10> kOrdinalTens = {
    nullptr, nullptr, u"dwudziesty ", u"trzydziesty ", u"czterdziesty ", u"pięćdziesiąty ", u"sześćdziesiąty ",
    u"siedemdziesiąty ", u"osiemdziesiąty ", u"dziewięćdziesiąty "};
constexpr std::array<const char16_t *, 10> kOrdinalHundreds = {
    nullptr, u"setny ", u"dwusetny ", u"trzechsetny ", u"czterechsetny ", u"pięćsetny ", u"sześćsetny ",
    u"siedemsetny ", u"osiemsetny ", u"dziewięćsetny "};
// Genitive forms, Sunday first, so identifier 41010 is Sunday and 41016 Saturday.
constexpr std::array<const char16_t *, 7> kWeekdays = {
    u"niedzieli", u"poniedziałku", u"wtorku", u"środy", u"czwartku", u"piątku", u"soboty"};
constexpr std::array<const char16_t *, 12> kMonths = {
    u"stycznia", u"lutego", u"marca", u"kwietnia", u"maja", u"czerwca", u"lipca", u"sierpnia", u"września",
    u"października", u"listopada", u"grudnia"};

// Word of a table whose entries stand `step` apart from `base`; nullptr when
// the identifier is not one of them.
const char16_t *lookup(int id, int base, int step, const char16_t *const *table, int size)
{
    const int offset = id - base;
    // An identifier between two entries has no word: 38045 from base 38000 with step 10 leaves a
    // remainder of 5, while 38040 gives index 4.
    if (offset < 0 || offset % step != 0 || offset / step >= size)
        return nullptr;
    return table[offset / step];
}

QStringView pluralForm(qint64 count, QStringView one, QStringView few, QStringView many)
{
    // Only exactly 1 takes the singular; 21 and 101 fall through to the many form, and so does -1.
    if (count == 1)
        return one;
    if (count < 0)
        return many;
    const qint64 lastTwo = count % 100;
    const qint64 last = count % 10;
    // Endings 2 to 4 take the few form except in 12 to 14: 22 gives "few", but 112 has the last
    // two digits 12 and gives "many", as 0 and 5 do.
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        return few;
    return many;
}

// The safe formatter's argument rule, but a rejected format gives the
// count routines' own error text.
QString formatCount(QStringView format, std::initializer_list<FormatArg> args)
{
    try {
        QList<FormatArg> cut;
        cut.reserve(static_cast<qsizetype>(args.size()));
        // Only text arguments are cut, to 1024 characters; numbers pass unchanged.
        for (const FormatArg &a : args)
            cut.append(a.kind() == FormatArg::Kind::Text && a.text().size() > 1024
                           ? FormatArg(TruncateWithEllipsis(1024, a.text()))
                           : a);
        return Format(format, cut.constData(), cut.size());
    } catch (...) {
        return QStringLiteral("--- błąd ---");
    }
}

} // namespace

// Gives the table's word as it stands, so tens and hundreds keep their trailing blank (38040 gives
// "czterdzieści "). An identifier in a gap or outside the ranges gives an empty text. The ranges
// read by lookup start past the null entries at the head of their tables.
QString PolishWordById(int id)
{
    const char16_t *w = nullptr;
    if (id >= 38000 && id < 38020)
        w = kUnits[id - 38000];
    else if (id >= 38020 && id < 38100)
        w = lookup(id, 38000, 10, kTens.data(), 10);
    else if (id >= 38100 && id < 39000)
        w = lookup(id, 38000, 100, kHundreds.data(), 10);
    else if (id >= 39000 && id < 39020)
        w = kOrdinalUnits[id - 39000];
    else if (id >= 39020 && id < 39100)
        w = lookup(id, 39000, 10, kOrdinalTens.data(), 10);
    else if (id >= 39100 && id < 40000)
        w = lookup(id, 39000, 100, kHundreds.data(), 10);
    else if (id >= 40100 && id < 41000)
        w = lookup(id, 40000, 100, kOrdinalHundreds.data(), 10);
    else if (id >= 41010 && id <= 41016)
        w = kWeekdays[id - 41010];
    else if (id >= 41020 && id <= 41031)
        w = kMonths[id - 41020];
    return w ? QString::fromUtf16(w) : QString();
}

QString NumberInWords(qint64 n)
{
    // Checked before the sign is turned, so negating n below cannot overflow, and the millions
    // stay within 999.
    if (n > 999999999 || n < -999999999)
        return QStringLiteral("### za dużo! ;) ###");
    if (n == 0)
        return QStringLiteral("zero");
    QString head;
    if (n < 0) {
        head = QStringLiteral("minus ");
        n = -n;
    }
    const qint64 millions = n / 1000000;
    // One million, like one thousand below, is written out with "jeden"; from 2 up the noun is
    // chosen by the count, so 22000 begins "dwadzieścia dwa tysiące ".
    if (millions == 1)
        head += QStringLiteral("jeden milion ");
    else if (millions >= 2)
        head += FormatCountWordInWords(u"%s %s ", u"milion", u"miliony", millions, u"milionów");
    n %= 1000000;
    const qint64 thousands = n / 1000;
    if (thousands == 1)
        head += QStringLiteral(u"jeden tysiąc ");
    else if (thousands >= 2)
        head += FormatCountWordInWords(u"%s %s ", u"tysiąc", u"tysiące", thousands, u"tysięcy");
    n %= 1000;

    QString body;
    if (n >= 100) {
        body += QString::fromUtf16(kHundreds[n / 100]);
        n %= 100;
    }
    // Numbers 1 to 19 skip this step and are read whole from kUnits: 215 leaves 15 after the
    // hundreds and gives "dwieście piętnaście".
    if (n >= 20) {
        body += QString::fromUtf16(kTens[n / 10]);
        n %= 10;
    }
    if (n >= 1)
        body += QString::fromUtf16(kUnits[n]);
    // A body that ends in a round ten or hundred still has its word's blank: 120 builds "sto
    // dwadzieścia " and loses it here.
    while (body.endsWith(QLatin1Char(' ')))
        body.chop(1);
    return head + body;
}

// The count goes in as a number and the noun as text, in that order, so the format needs an
// integer placeholder before the text one, as in "%d %s".
QString FormatCountWord(QStringView format, QStringView formOne, QStringView formFew, qint64 count,
                        QStringView formMany)
{
    return formatCount(format, {count, pluralForm(count, formOne, formFew, formMany)});
}

QString FormatCountWordNoOne(QStringView format, QStringView formOne, QStringView formFew, qint64 count,
                             QStringView formMany)
{
    if (count == 1) {
        const qsizetype at = format.indexOf(u"%d ");
        // For a count of 1 the first "%d " is cut out with its blank, and the noun is then the
        // sole argument: "%d %s" becomes "%s". A format without that exact sequence is rendered
        // with its number like other counts.
        if (at >= 0) {
            const QString withoutCount = format.left(at).toString().append(format.mid(at + 3));
            return formatCount(withoutCount, {formOne});
        }
    }
    return FormatCountWord(format, formOne, formFew, count, formMany);
}

// Both arguments are texts here, so the format takes two "%s", the number first. A count beyond
// ±999999999 puts NumberInWords' refusal text in the number's place.
QString FormatCountWordInWords(QStringView format, QStringView formOne, QStringView formFew, qint64 count,
                               QStringView formMany)
{
    return formatCount(format, {NumberInWords(count), pluralForm(count, formOne, formFew, formMany)});
}
