/*
 * Stores, computes and lists equipment and fixed assets. ComputeAmortizationSchedule turns the
 * inputs of a THarmonogramAmortyzacji into monthly rows; BookedDepreciation adds up the rows
 * marked booked, and the net book value and the fixed asset's grid row are derived from that sum.
 * Items read and write the schedule as one fixed-size block through Decode and Encode, which must
 * stay mirror images of each other. Both lists live behind listOfKind: StartSrodkiTrwaleLists must
 * run before WyposazenieList or SrodkiTrwaleList is called, and FreeSrodkiTrwaleLists makes them
 * unavailable again.
 */
#include "taxes/SrodkiTrwale.h"

#include "core/DateTimeFormat.h"
#include "core/TextMarkup.h"
#include "data/ClassRegistry.h"
#include "data/PartyRecord.h"
#include "data/ReservedBytesStream.h"
#include "data/Services.h"
#include "data/VqxList.h"
#include "data/VqxStream.h"
#include "taxes/NoweWyposazenie.h"

#include <QStringBuilder>
#include <QtEndian>

#include <bit>
#include <cstring>
#include <memory>

VQX_DEFINE_CLASS(TWyposazenie, tVqxBigItem)
VQX_DEFINE_CLASS(TSrodekTrwaly, TWyposazenie)

namespace {

// The trailer starts at 24 + 246 × 44 = 10,848; its 28 bytes of fields and padding and the 228
// reserved ones end exactly at kHarmonogramSize, 11,104. Another row count or size would move the
// trailer and break the stored form.
constexpr int kRowsOffset = 24, kRowSize = 44, kTrailerOffset = kRowsOffset + kHarmonogramRows * kRowSize;

// Returns a reference to the owning pointer itself, so callers can fill or reset it. A kind other
// than 49 gets the fixed assets' list; 50 is not checked for.
std::unique_ptr<tVqxList> &listOfKind(int kind)
{
    static std::unique_ptr<tVqxList> equipment, assets;
    return kind == 49 ? equipment : assets;
}

void putDouble(quint8 *at, double value) { qToLittleEndian(std::bit_cast<quint64>(value), at); }
double getDouble(const quint8 *at) { return std::bit_cast<double>(qFromLittleEndian<quint64>(at)); }
void putMoney(quint8 *at, Money value) { qToLittleEndian(value.Units(), at); }
Money getMoney(const quint8 *at) { return Money::FromUnits(qFromLittleEndian<qint64>(at)); }

const QString kRight = QStringLiteral("<p align=\"alRight\"></>");
const QString kBoldRight = QStringLiteral("<b></><p align=\"alRight\"></>");

} // namespace

// ---- The schedule ----------------------------------------------------------------

void THarmonogramAmortyzacji::Encode(quint8 *bytes) const
{
    // The gaps in the layout are not written below, and SaveToStream passes an uninitialised
    // buffer, so without this stray memory would reach the stream.
    std::memset(bytes, 0, kHarmonogramSize);
    putDouble(bytes, EwidencjaOd);
    putMoney(bytes + 8, WartoscPoczatkowa);
    qToLittleEndian(IleMiesiecy, bytes + 16);
    bytes[20] = Wazny ? 1 : 0;
    for (int i = 0; i < kHarmonogramRows; ++i) {
        const TRataAmortyzacji &r = Raty[i];
        quint8 *row = bytes + kRowsOffset + kRowSize * i;
        putDouble(row, r.Miesiac);
        qToLittleEndian(r.Nieuzywane, row + 8);
        putMoney(row + 16, r.Rata);
        putMoney(row + 24, r.Pozostalo);
        putMoney(row + 32, r.Umorzenie);
        row[40] = r.Zaksiegowana ? 1 : 0;
    }
    quint8 *t = bytes + kTrailerOffset;
    t[0] = Degresywna ? 1 : 0;
    t[1] = Jednorazowa ? 1 : 0;
    putMoney(t + 4, Stawka);
    putMoney(t + 12, Wspolczynnik);
    putMoney(t + 20, WczesniejUmorzono);
    std::memcpy(t + 28, Rezerwa.data(), Rezerwa.size());
}

void THarmonogramAmortyzacji::Decode(const quint8 *bytes)
{
    EwidencjaOd = getDouble(bytes);
    WartoscPoczatkowa = getMoney(bytes + 8);
    IleMiesiecy = qFromLittleEndian<qint32>(bytes + 16);
    Wazny = bytes[20] != 0;
    for (int i = 0; i < kHarmonogramRows; ++i) {
        TRataAmortyzacji &r = Raty[i];
        const quint8 *row = bytes + kRowsOffset + kRowSize * i;
        r.Miesiac = getDouble(row);
        r.Nieuzywane = qFromLittleEndian<qint64>(row + 8);
        r.Rata = getMoney(row + 16);
        r.Pozostalo = getMoney(row + 24);
        r.Umorzenie = getMoney(row + 32);
        r.Zaksiegowana = row[40] != 0;
    }
    const quint8 *t = bytes + kTrailerOffset;
    Degresywna = t[0] != 0;
    Jednorazowa = t[1] != 0;
    Stawka = getMoney(t + 4);
    Wspolczynnik = getMoney(t + 12);
    WczesniejUmorzono = getMoney(t + 20);
    std::memcpy(Rezerwa.data(), t + 28, Rezerwa.size());
}

Money THarmonogramAmortyzacji::BookedDepreciation() const
{
    Money sum;
    if (!Wazny)
        return sum;
    // The month count may come straight from a stream through Decode, so it is clamped to the
    // array: -5 gives no rows and 1,000 gives 246.
    const int months = qBound(0, int(IleMiesiecy), kHarmonogramRows);
    for (int i = 0; i < months; ++i)
        if (Raty[i].Zaksiegowana && Raty[i].Rata > Money())
            sum += Raty[i].Rata;
    return sum;
}

// Works in place. A booked mark belongs to the row's position, so after a changed start date it
// stays with row i, whatever month that row now has.
TWynikHarmonogramu ComputeAmortizationSchedule(THarmonogramAmortyzacji &h)
{
    TWynikHarmonogramu result;
    const Money base = h.WartoscPoczatkowa - h.WczesniejUmorzono;
    // A base of 0 is valid and ends after one row of 0. When the inputs are not valid the old rows
    // stay in place, which is why BookedDepreciation tests Wazny first.
    h.Wazny = h.Stawka > Money() && h.Wspolczynnik >= Money::FromInteger(1) && base >= Money();
    if (!h.Wazny)
        return result;
    // ceil(1200 / rate), the rate in units of 0,0001 %
    const qint64 rate = h.Stawka.Units();
    // Adding rate - 1 before the integer division rounds up: 7 % is 70,000 units, and (12,000,000
    // + 69,999) / 70,000 gives 172, where 1200 / 7 is 171.4. The check above guarantees a rate
    // over 0 here.
    qint64 months = h.Jednorazowa ? 1 : (Money::FromInteger(1200).Units() + rate - 1) / rate;
    // A rate of 2.5 % asks for 480 months; the linear method then stops at row 245 with about 49 %
    // of the base still remaining.
    if (months > kHarmonogramMaxMonths) {
        result.Obciety = true;
        months = kHarmonogramMaxMonths;
    }
    const TDateTime start = FirstDayOfMonth(h.EwidencjaOd);
    int last = int(months);
    if (h.Jednorazowa) {
        TRataAmortyzacji &r = h.Raty[0];
        r.Miesiac = AddMonths(1, start);
        r.Rata = base;
        r.Pozostalo = Money();
        r.Umorzenie = base;
    } else {
        // Base 10,000 at 20 % with coefficient 2, first row in January: 333.33 a month in year
        // one, 200.00 in year two from 6,000.04, 120.00 in year three from 3,600.04. The linear
        // 166.67 now exceeds 120.00, so switched is set and year four runs linear. The first month
        // of year five takes the last 160.00, and the schedule ends at row 49 instead of 60.
        bool degressive = h.Degresywna && h.Wspolczynnik > Money::FromInteger(1);
        bool switched = false;
        Money total, yearStart;
        // the linear amount of a month, to the grosz
        const Money linear = RoundMoneyExact(base.Units(), rate, Money::FromInteger(1200).Units(), kStepGrosz);
        Money linearSum, degressiveSum;
        // rate × coefficient / 1200 of the year's opening value: units of
        // rate and coefficient both carry 10,000
        const __int128 degressiveFactor = __int128(rate) * h.Wspolczynnik.Units();
        const __int128 degressiveDivisor = __int128(1200) * 10000 * 10000;
        TDateTime month = start;
        for (int i = 1; i <= months; ++i) {
            TRataAmortyzacji &r = h.Raty[i - 1];
            month = AddMonths(1, month);
            r.Miesiac = month;
            // The first row and each January fix the opening value that the year's degressive
            // amounts are taken from, and restart both yearly sums. A switch found during the year
            // before takes effect only here, so one calendar year never mixes the two methods.
            if (i == 1 || MonthOf(month) == 1) {
                yearStart = base - total;
                linearSum = degressiveSum = Money();
                if (switched)
                    degressive = false;
            }
            linearSum += linear;
            Money amount = degressive ? RoundMoneyExact(yearStart.Units(), degressiveFactor, degressiveDivisor,
                                                        kStepGrosz)
                                      : linear;
            // Keeps the total from passing the base when rounded amounts add up to more: 10,000 at
            // 20 % takes 59 × 166.67 = 9,833.53, so row 60 gets 166.47.
            amount = qMin(amount, base - total);
            if (amount < Money())
                amount = Money();
            total += amount;
            r.Rata = amount;
            r.Umorzenie = total;
            r.Pozostalo = base - total;
            degressiveSum += amount;
            if (degressive && linearSum >= degressiveSum)
                switched = true;
            // Ends the schedule at the first row that leaves 0; otherwise rows of 0 would follow
            // and IleMiesiecy would count them.
            if (r.Pozostalo == Money() && i < months) {
                last = i;
                break;
            }
        }
    }
    h.IleMiesiecy = last;
    // rows past the end would otherwise keep amounts and booked marks of an
    // earlier, longer schedule
    for (int i = last; i < kHarmonogramRows; ++i)
        h.Raty[i] = TRataAmortyzacji();
    return result;
}

// ---- Items -------------------------------------------------------------------------

void TWyposazenie::LoadFromStream(tVqxStream &stream)
{
    // The reads follow the exact order of the writes in SaveToStream; neither side can be
    // reordered alone.
    tVqxBigItem::LoadFromStream(stream);
    if (stream.ReadByte() != 0) {
        std::array<quint8, kHarmonogramSize> bytes;
        stream.ReadBuffer(bytes.data(), kHarmonogramSize);
        // A zero schedule encodes to zero bytes only, so such a block is treated like a missing
        // one. Any other block overwrites every field through Decode.
        if (std::all_of(bytes.begin(), bytes.end(), [](quint8 b) { return b == 0; }))
            Harmonogram.Reset();
        else
            Harmonogram->Decode(bytes.data());
    } else {
        Harmonogram.Reset();
    }
    ReadReserved(Rezerwa, stream);
    ReadDane(Dostawca, stream);
}

void TWyposazenie::SaveToStream(tVqxStream &stream) const
{
    tVqxBigItem::SaveToStream(stream);
    stream.WriteByte(1);
    std::array<quint8, kHarmonogramSize> bytes;
    Harmonogram.Get().Encode(bytes.data());
    stream.WriteBuffer(bytes.data(), kHarmonogramSize);
    WriteReserved(Rezerwa, stream);
    WriteDane(Dostawca, stream);
}

// When other is not a TWyposazenie, only the base class's copy is made. Rezerwa is not assigned,
// so the target keeps its own reserved bytes.
void TWyposazenie::CopyDataFrom(const tVqxObject *other)
{
    tVqxBigItem::CopyDataFrom(other);
    if (auto *item = dynamic_cast<const TWyposazenie *>(other)) {
        Dostawca = item->Dostawca;
        Harmonogram = item->Harmonogram;
        Changed();
    }
}

Money TWyposazenie::GetBookedDepreciation() const { return Harmonogram->BookedDepreciation(); }

Money TSrodekTrwaly::GetNetBookValue() const { return NetValue() - GetBookedDepreciation(); }

QString TWyposazenie::GetKrotkaNazwa() const { return Name(); }

// Each event pairs a flag index with a date index, and the two differ: sold is flag 4 with date
// 11. The pairs must match the accessors in the class.
QString TWyposazenie::OpisHtmlDoListy() const
{
    QString text = FormatSafe(u"%s %s", {Name(), SerialNumber()});
    const struct {
        int Flag;
        int Date;
        const char16_t *Caption;
    } events[] = {{1, 2, u", przyjęty "}, {2, 6, u", zapłacony "}, {4, 11, u", sprzedany "}, {5, 12, u", zlikwidowany "}};
    for (const auto &e : events)
        if (GetBBool(e.Flag))
            text += QString::fromUtf16(e.Caption) + FormatDateShort(GetBDate(e.Date));
    return text % QStringLiteral("\r\ncena zakupu brutto: ") % MoneyToText(GrossValue());
}

// Adds to sums rather than setting it, and the index there equals the column number. A date cell
// guarded by a flag stays unset while the flag is off, even if a date is stored.
void TWyposazenie::SetSgRow(TRowWriter &row, TGridSums &sums) const
{
    row.SetCell(1, FormatDateShort(PurchaseDate()));
    if (TakenIntoUse())
        row.SetCell(2, FormatDateShort(IntoUseDate()));
    row.SetCell(3, EscapeMarkup(InventoryNumber()));
    row.SetCell(4, QStringLiteral("<b></>") % EscapeMarkup(Name()));
    row.SetCell(5, kBoldRight % MoneyHtmlCell(NetValue()));
    row.SetCell(6, EscapeMarkup(Dostawca.Nazwa));
    row.SetCell(7, EscapeMarkup(PurchaseInvoiceNumber()));
    row.SetCell(8, DueDateHtml(UseUntil()));
    if (Sold())
        row.SetCell(9, FormatDateShort(SaleDate()));
    if (Liquidated())
        row.SetCell(10, FormatDateShort(LiquidationDate()));
    sums[5] += NetValue();
}

// Replaces the equipment row instead of extending it, because the columns differ: the name is cell
// 3 here and cell 4 there.
void TSrodekTrwaly::SetSgRow(TRowWriter &row, TGridSums &sums) const
{
    row.SetCell(1, FormatDateShort(PurchaseDate()));
    if (TakenIntoUse())
        row.SetCell(2, FormatDateShort(IntoUseDate()));
    row.SetCell(3, EscapeMarkup(Name()));
    row.SetCell(4, EscapeMarkup(KrstNumber()));
    row.SetCell(5, EscapeMarkup(InventoryNumber()));
    // Summed once, so that cells 8 and 9 and their totals rest on the same figure.
    const Money booked = GetBookedDepreciation();
    const Money net = NetValue() - booked;
    row.SetCell(6, kRight % MoneyHtmlCell(GrossValue()));
    row.SetCell(7, kRight % MoneyHtmlCell(NetValue()));
    row.SetCell(8, kRight % MoneyHtmlCell(booked));
    // A sold or liquidated asset shows its net value in parentheses and without bold; sums[9]
    // below still includes it.
    if (!Sold() && !Liquidated())
        row.SetCell(9, kBoldRight % MoneyHtmlCell(net));
    else
        row.SetCell(9, kRight % QStringLiteral("(") % MoneyHtmlCell(net) % QStringLiteral(")"));
    if (Sold())
        row.SetCell(10, FormatDateShort(SaleDate()));
    if (Liquidated())
        row.SetCell(11, FormatDateShort(LiquidationDate()));
    sums[6] += GrossValue();
    sums[7] += NetValue();
    sums[8] += booked;
    sums[9] += net;
}

bool TWyposazenie::Edytuj() { return EditEquipmentItem(this); }

// ---- Lists ---------------------------------------------------------------------------

void RegisterSrodkiTrwaleClasses()
{
    RegisterStreamClass(TSrodekTrwaly::Class, 23151);
    RegisterStreamClass(TWyposazenie::Class, 23152);
}

void StartSrodkiTrwaleLists()
{
    RegisterSrodkiTrwaleClasses();
    // A list that already exists is kept, so a second call does not drop its items.
    for (int kind : {49, 50})
        if (!listOfKind(kind))
            listOfKind(kind) = tVqxList::CreateForKind(kind);
}

// References obtained earlier from the two accessors dangle after this.
void FreeSrodkiTrwaleLists()
{
    listOfKind(49).reset();
    listOfKind(50).reset();
}

tVqxList &WyposazenieList()
{
    // The raise must not return, since the pointer is dereferenced right after it.
    if (!listOfKind(49))
        RaiseServiceUnavailable(u"ewidencja wyposażenia");
    return *listOfKind(49);
}

tVqxList &SrodkiTrwaleList()
{
    if (!listOfKind(50))
        RaiseServiceUnavailable(u"rejestr środków trwałych");
    return *listOfKind(50);
}
