/*
 * Checks EAN-13 codes and names the organisation their prefix belongs to. EanDescription heads the
 * chain: it asks IsValidEan13, which compares the 13th digit with the one EanCheckDigit computes,
 * and only for a code that passes does it look up the first three digits in a constant table. Each
 * public function reduces its text to digits itself, so callers may pass raw text with separators.
 * Nothing is stored between calls.
 */
#include "core/EanCodes.h"

#include "core/TextSearch.h"

namespace {

// GS1 member organisations by the first three digits of the code.
struct PrefixRange {
    // Both bounds are inclusive; a single prefix has first equal to last.
    int first;
    int last;
    // Must end with a zero character, because OrganisationOfPrefix converts it without giving a
    // length.
    const char16_t *organisation;
};

// The rows are not fully sorted (490 stands before 460), so a binary search would not work here.
// The ranges do not overlap, which makes the row order irrelevant; a new row must keep it so.
// Prefixes in the gaps, such as 381, belong to no row.
constexpr PrefixRange kPrefixes[] = {
    {0, 130, u"UCC (USA i Kanada)"},
    {200, 290, u"Numery wewnętrzne"},
    {300, 370, u"GENCOD (Francja)"},
    {380, 380, u"EAN Bułgaria"},
    {383, 383, u"SANA (Słowenia)"},
    {385, 385, u"EAN Croatia (Chorwacja)"},
    {387, 387, u"EAN-BIH (Bośnia i Hercegowina)"},
    {400, 440, u"CCG (Niemcy)"},
    {450, 450, u"DCC (Japonia)"},
    {490, 490, u"DCC (Japonia)"},
    {460, 469, u"UNISCAN - EAN Russia (Federacja Rosyjska)"},
    {471, 473, u"CAN (Tajwan)"},
    {474, 474, u"EAN Estonia"},
    {475, 475, u"EAN Latvia  (Łotwa)"},
    {477, 477, u"EAN Litwa"},
    {479, 479, u"EAN Sri Lanka"},
    {480, 480, u"PANC (Filipiny)"},
    {482, 482, u"EAN Ukraine (Ukraina)"},
    {484, 484, u"EAN Moldova (Mołdawia)"},
    {485, 485, u"EAN Armenia"},
    {486, 486, u"EAN Georgia (Gruzja)"},
    {487, 487, u"EAN Kasakhstan (Kazachstan)"},
    {489, 489, u"HKANA (Hong Kong)"},
    {500, 519, u"eCentre (Wielka Brytania)"},
    {520, 527, u"HELLCAN - EAN HELLAS (Grecja)"},
    {528, 528, u"EAN Lebanon (Liban)"},
    {529, 529, u"EAN Cyprus (Cypr)"},
    {531, 531, u"EAN MAC (Macedonia)"},
    {535, 535, u"EAN Malta"},
    {539, 539, u"EAN Ireland (Irlandia)"},
    {540, 549, u"ICODIF EAN Belgium.Luxembourg (Belgia i Luksemburg)"},
    {560, 560, u"CODIPOR (Portugalia)"},
    {569, 569, u"EAN Iceland (Islandia)"},
    {570, 579, u"EAN Denmark (Dania)"},
    {590, 590, u"EAN Poland (Polska)"},
    {594, 594, u"EAN Romania (Rumunia)"},
    {599, 599, u"EAN Hungary (Węgry)"},
    {600, 601, u"EAN South Africa (Południowa Afryka)"},
    {609, 609, u"EAN Mauritius"},
    {611, 611, u"EAN Maroc (Maroko)"},
    {613, 613, u"EAN Algieria"},
    {616, 616, u"EAN Kenya (Kenia)"},
    {619, 619, u"Tunicode (Tunezja)"},
    {621, 621, u"EAN Syria"},
    {622, 622, u"EAN Egypt (Egipt)"},
    {625, 625, u"EAN Jordan (Jordania)"},
    {626, 626, u"EAN Iran"},
    {628, 628, u"EAN Saudi Arabia  (Arabia Saudyjska)"},
    {640, 649, u"EAN Finland (Finlandia)"},
    {690, 692, u"ANCC (Chiny)"},
    {700, 709, u"EAN Norge (Norwegia)"},
    {729, 729, u"Israeli Bar Code Association   (Izrael)"},
    {730, 739, u"EAN Sweden (Szwecja)"},
    {740, 740, u"EAN Guatemala (Gwatemala)"},
    {741, 741, u"EAN El Salvador (Salwador)"},
    {742, 742, u"ICCC (Honduras)"},
    {743, 743, u"EAN Nicaragua (Nikaragua)"},
    {744, 744, u"EAN Costa Rica (Kostaryka)"},
    {745, 745, u"EAN Panama"},
    {746, 746, u"EAN Republica Dominicana (Dominikana)"},
    {750, 750, u"AMECE (Meksyk)"},
    {759, 759, u"EAN Venezuela (Wenezuela)"},
    {760, 769, u"EAN Switzerland (Szwajcaria)"},
    {770, 770, u"IAC (Kolumbia)"},
    {773, 773, u"EAN Uruguay (Urugwaj)"},
    {775, 775, u"APC - EAN Peru"},
    {777, 777, u"EAN Bolivia (Boliwia)"},
    {779, 779, u"CODIGO (Argentyna)"},
    {780, 780, u"EAN Chile"},
    {784, 784, u"EAN Paraguay (Paragwaj)"},
    {786, 786, u"ECOP (Ekwador)"},
    {789, 789, u"EAN Brasil (Brazylia)"},
    {800, 839, u"INDICOD (Włochy)"},
    {840, 849, u"AECOC (Hiszpania)"},
    {850, 850, u"Camera de Comercio de la Republica de Cuba (Kuba)"},
    {858, 858, u"EAN Slovakia (Słowacja)"},
    {859, 859, u"EAN Czech (Czechy)"},
    {860, 860, u"EAN YU (Jugosławia)"},
    {867, 867, u"EAN DPR Korea (Korea Północna)"},
    {869, 869, u"Union of Chambers of Commerce of Turkey (Turcja)"},
    {870, 879, u"EAN Nederland (Holandia)"},
    {880, 880, u"EAN Korea (Korea Południowa)"},
    {885, 885, u"EAN Thailand (Tajlandia)"},
    {888, 888, u"SANC (Singapur)"},
    {890, 890, u"EAN India (Indie)"},
    {893, 893, u"EAN Vietnam (Wietnam)"},
    {899, 899, u"EAN Indonesia (Indonezja)"},
    {900, 919, u"EAN Austria"},
    {930, 939, u"EAN Australia"},
    {940, 949, u"EAN NZ (Nowa Zelandia)"},
    {955, 955, u"MANC (Malezja)"},
    {958, 958, u"EAN Macau (Makao)"},
    {977, 977, u"ISSN (Periodyki)"},
    {978, 979, u"ISBN (Książki)"},
    {980, 980, u"Rachunki zwrotne"},
    {981, 982, u"Kupony obszaru współnej waluty"},
    {990, 999, u"Kupony"},
};

// Scans the table from the top and returns the first range that holds the prefix. Leading zeros
// are already lost in the number: "001" arrives as 1 and falls into 0..130.
QString OrganisationOfPrefix(int prefix)
{
    for (const PrefixRange &r : kPrefixes)
        if (prefix >= r.first && prefix <= r.last)
            return QString::fromUtf16(r.organisation);
    return QStringLiteral(u"Nieokreślona organizacja wydająca.");
}

} // namespace

// The 0 for a short text looks the same as a genuine check digit 0, so a caller has to test the
// length itself, as IsValidEan13 does.
int EanCheckDigit(QStringView text)
{
    const QString d = DigitsOnly(text);
    if (d.size() < 12)
        return 0;
    int sum = 0;
    // The index starts at 0, so even indexes carry weight 1 and odd ones 3. For 590123412345 the
    // sum is 83.
    for (int i = 0; i < 12; ++i)
        sum += (d.at(i).unicode() - u'0') * (i % 2 == 0 ? 1 : 3);
    // A sum of 83 gives 10 - 3 = 7. The outer remainder matters when the sum is a multiple of ten:
    // 10 - 0 would be 10, and it becomes 0.
    return (10 - sum % 10) % 10;
}

bool IsValidEan13(QStringView text)
{
    const QString d = DigitsOnly(text);
    // The length test must come first: it keeps at(12) inside the string and rules out the 0 that
    // EanCheckDigit gives for short input. EanCheckDigit reads just the first 12 digits, so the
    // whole string can be passed.
    return d.size() >= 13 && d.at(12).unicode() - u'0' == EanCheckDigit(d);
}

QString EanDescription(QStringView text)
{
    if (!IsValidEan13(text))
        return QStringLiteral(u"<b>Numer błędny.");
    // The prefix is taken from the filtered digits, so separators cannot shift it, and the check
    // above guarantees that three digits are there.
    return QStringLiteral(u"Kod OK, ") + OrganisationOfPrefix(DigitsOnly(text).left(3).toInt());
}
