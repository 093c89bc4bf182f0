#include "core/CalendarTexts.h"

namespace {

struct ZodiacSign {
    int month; // the month and day the sign begins
    int day;
    const char16_t *name;
};

// By sign number (index + 1), from Baran.
constexpr ZodiacSign kSigns[12] = {
    {3, 21, u"Baran"},     {4, 21, u"Byk"},         {5, 22, u"Bliźnięta"}, {6, 22, u"Rak"},
    {7, 23, u"Lew"},       {8, 23, u"Panna"},       {9, 23, u"Waga"},      {10, 24, u"Skorpion"},
    {11, 23, u"Strzelec"}, {12, 22, u"Koziorożec"}, {1, 21, u"Wodnik"},    {2, 21, u"Ryby"},
};

} // namespace

int ZodiacSignOf(TDateTime date)
{
    const QDate d = DateOf(date);
    if (!d.isValid())
        return 0;
    // The sign that began last: the latest start not after the day, where a
    // day before 21 January still belongs to Koziorożec of the year before.
    int sign = 10;
    int bestKey = -1;
    const int key = d.month() * 100 + d.day();
    for (int i = 0; i < 12; ++i) {
        const int start = kSigns[i].month * 100 + kSigns[i].day;
        if (start <= key && start > bestKey) {
            bestKey = start;
            sign = i + 1;
        }
    }
    return sign;
}

QString ZodiacSignName(TDateTime date)
{
    const int sign = ZodiacSignOf(date);
    return sign ? QString::fromUtf16(kSigns[sign - 1].name) : QString();
}
