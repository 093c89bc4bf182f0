/*
 * Keeps quoted shares, the user's holdings and a daily quote archive as stream records, and owns
 * the two lists made for them. Loading goes down the class chain: generic fields, then the
 * reserved block, then the carry-over of a holding's old quantity. Cost, valuation, profit and
 * return are worked out from the fields at each call. The lists stay null until the data-layer
 * step added by RegisterKursyAkcji() has run.
 */
#include "net/KursyAkcji.h"

#include "core/DateTimeFormat.h"
#include "core/Settings.h"
#include "core/TextMarkup.h"
#include "data/ClassRegistry.h"
#include "data/DataLayerStartup.h"
#include "data/ReservedBytesStream.h"
#include "data/VqxList.h"

#include <QDate>

#include <cmath>
#include <cstring>
#include <memory>

VQX_DEFINE_CLASS(TKursAkcji, TvqxGenericItem)
VQX_DEFINE_CLASS(TAkcja, TKursAkcji)
VQX_DEFINE_CLASS(TKursArchiwalny, tVqxBigItem)

namespace {

std::unique_ptr<tVqxList> &sharesList()
{
    static std::unique_ptr<tVqxList> list;
    return list;
}

std::unique_ptr<tVqxList> &archiveList()
{
    static std::unique_ptr<tVqxList> list;
    return list;
}

TDateTime g_lastSharesUpdate = 0;

const QString kSharesSection = QStringLiteral("Akcje");
const QString kUpdateKey = QStringLiteral(u"Aktualizacja kursów");

// The slot of a day in the archive block; -1 outside 2001–2010 or for a day
// that does not exist (such a day has no slot: writing it would overrun).
int daySlot(int year, int month, int day)
{
    if (year < TKursArchiwalny::FirstYear || year > TKursArchiwalny::LastYear || !QDate::isValid(year, month, day))
        return -1;
    // Each month takes 31 places and each year 12 × 31 = 372, whatever the calendar says. 1 March
    // 2002 gives 372 + 62 + 0 = 434; 31 December 2010 gives 3348 + 341 + 30 = 3719, the last slot
    // of the block.
    return (year - TKursArchiwalny::FirstYear) * 372 + (month - 1) * 31 + (day - 1);
}

} // namespace

QString KursAkcjiKindText(int index)
{
    static const char16_t *const kinds[] = {u"-",      u"WIG20",             u"TechWIG (SiTech)",
                                            u"MidWIG", u"NFI",               u"notowania ciągłe",
                                            u"2 fixingi", u"obligacje",      u"fundusze"};
    if (index < 0 || index >= int(std::size(kinds)))
        return QStringLiteral("-");
    return QString::fromUtf16(kinds[index]);
}

// ---- TKursAkcji -------------------------------------------------------------------

QString TKursAkcji::Description() const
{
    return FormatSafe(u"%s: <b>%s</b><br>rodzaj papieru: %s<br>bieżący kurs: %s z %s",
                      {Symbol(), Name(), KursAkcjiKindText(Kind()), MoneyToText(Quote()),
                       FormatDateLong(QuoteDate())});
}

void TKursAkcji::LoadFromStream(tVqxStream &stream)
{
    // The generic fields come before the block, as in SaveToStream(); another order here would
    // read the wrong bytes into both.
    TvqxGenericItem::LoadFromStream(stream);
    ReadReserved(m_block, stream);
}

void TKursAkcji::SaveToStream(tVqxStream &stream) const
{
    TvqxGenericItem::SaveToStream(stream);
    WriteReserved(m_block, stream);
}

// ---- TAkcja -----------------------------------------------------------------------

Money TAkcja::GetKoszt() const { return MoneyProduct(CenaNabycia(), Ilosc(), kStepUnit) + Prowizja(); }

Money TAkcja::GetWycena() const { return MoneyProduct(Quote(), Ilosc(), kStepUnit); }

Money TAkcja::GetZysk() const { return GetWycena() - GetKoszt() + Dywidenda(); }

Money TAkcja::GetRentownosc() const
{
    const Money cost = GetKoszt(), profit = GetZysk();
    const TDateTime bought = DataNabycia(), quoted = QuoteDate();
    if (cost == Money() || profit == Money() || bought == 0 || quoted == 0 || bought == quoted)
        return Money();
    // Whole days count: a purchase in the morning and a quote the same evening give 0 days, which
    // would be a division by zero below.
    const qint64 days = qint64(std::floor(quoted)) - qint64(std::floor(bought));
    if (days == 0)
        return Money();
    // profit / cost × 365 / days × 100, to one decimal.
    return RoundMoneyExact(__int128(profit.Units()) * 365 * 100, 10000, __int128(cost.Units()) * days, 1000);
}

void TAkcja::LoadFromStream(tVqxStream &stream)
{
    TKursAkcji::LoadFromStream(stream);
    // Runs after the base load, when both fields are there. With _Ilosc() 10 and Ilosc() 0 the
    // holding gets Ilosc() 10; a new quantity other than 0 wins.
    if (_Ilosc() != 0 && Ilosc() == Money())
        SetIlosc(Money::FromInteger(_Ilosc()));
}

// ---- TKursArchiwalny ----------------------------------------------------------------

bool TKursArchiwalny::Store(int year, int month, int day, Money value)
{
    const int slot = daySlot(year, month, day);
    if (slot < 0)
        return false;
    const qint64 units = value.Units();
    std::memcpy(m_values.data() + size_t(slot) * 8, &units, 8);
    SetUsed(true);
    const TDateTime date = EncodeDate(year, month, day);
    // A date of 0 stands for no day yet. The range only widens, and a stored value of 0 widens it
    // too.
    if (FirstDay() == 0 || date < FirstDay())
        SetFirstDay(date);
    if (LastDay() == 0 || date > LastDay())
        SetLastDay(date);
    Changed();
    return true;
}

Money TKursArchiwalny::Read(int year, int month, int day) const
{
    int slot = daySlot(year, month, day);
    if (slot < 0 || !m_values.IsAllocated())
        return Money();
    auto valueAt = [this](int at) {
        qint64 units = 0;
        std::memcpy(&units, m_values.data() + size_t(at) * 8, 8);
        return Money::FromUnits(units);
    };
    Money value = valueAt(slot);
    if (value != Money() || !FillsGaps())
        return value;
    // The earlier days in turn, month by month, back to 1 January 2001.
    while (value == Money()) {
        if (--day < 1) {
            if (--month < 1) {
                month = 12;
                --year;
            }
            if (year < FirstYear)
                return Money();
            // One day before 1 March 2004 is 29 February. Going on from the month's real last day
            // keeps daySlot() from returning -1, which valueAt() would turn into an address
            // outside the block.
            day = DaysInMonthOf(month, year);
        }
        value = valueAt(daySlot(year, month, day));
    }
    return value;
}

void TKursArchiwalny::LoadFromStream(tVqxStream &stream)
{
    tVqxBigItem::LoadFromStream(stream);
    ReadReserved(m_values, stream);
}

void TKursArchiwalny::SaveToStream(tVqxStream &stream) const
{
    tVqxBigItem::SaveToStream(stream);
    WriteReserved(m_values, stream);
}

// ---- Lists and the setting ----------------------------------------------------------

tVqxList *KursyAkcjiList() { return sharesList().get(); }
tVqxList *ArchiwumKursowList() { return archiveList().get(); }

TDateTime AktualizacjaKursowAkcji() { return g_lastSharesUpdate; }
void SetAktualizacjaKursowAkcji(TDateTime day) { g_lastSharesUpdate = std::floor(day); }

void RegisterKursyAkcji()
{
    RegisterStreamClass(TKursAkcji::Class, 13250);
    RegisterStreamClass(TAkcja::Class, 13253);
    RegisterStreamClass(TKursArchiwalny::Class, 13257);
    AddDataLayerStep(
        [] {
            if (!sharesList())
                sharesList() = tVqxList::CreateForKind(54);
            if (!archiveList())
                archiveList() = tVqxList::CreateForKind(55);
            g_lastSharesUpdate = ReadSharedInt(kSharesSection, kUpdateKey, 0);
        },
        [] {
            // The update day reaches the settings here, not when it is set. Pointers taken earlier
            // from KursyAkcjiList() or ArchiwumKursowList() dangle after the two resets.
            WriteSharedInt(kSharesSection, kUpdateKey, int(std::floor(g_lastSharesUpdate)));
            sharesList().reset();
            archiveList().reset();
        });
}
