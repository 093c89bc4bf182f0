// Depreciation schedules (linear, degressive to the grosz, one-off, not
// valid, cut at 245 months, recomputed shorter), booked depreciation and net
// book value, the items' descriptions and grid rows, and the stored form of
// an item: the golden file read and written back byte for byte, and an item
// stored without a schedule.
#include "KsiazkaTestSupport.h"

#include "data/DataLists.h"
#include "data/PartyRecord.h"
#include "data/VqxStream.h"
#include "taxes/SrodkiTrwale.h"

#include <QFile>
#include <QtEndian>

#include <map>

namespace {

class SrodkiTrwale : public KsiazkaTest {};

// Only the inputs are filled in; the rows, the month count and Wazny stay as the default record
// has them until ComputeAmortizationSchedule runs on the result. Amounts and rates are texts with
// a decimal comma, such as "2,5".
THarmonogramAmortyzacji Schedule(const char *value, const char *rate, TDateTime start, const char *coefficient = "1")
{
    THarmonogramAmortyzacji h;
    h.WartoscPoczatkowa = Zl(value);
    h.Stawka = Zl(rate);
    h.Wspolczynnik = Zl(coefficient);
    h.EwidencjaOd = start;
    return h;
}

// Keeps the cells an item writes, keyed by column, so a column that was not written has no entry.
// Reading Cells[n] adds an empty entry for a missing n, which is why absence has to be tested with
// count().
class TRowsWriter : public TRowWriter {
public:
    void SetCell(int column, const QString &text) override { Cells[column] = text; }
    std::map<int, QString> Cells;
};

// A file that cannot be opened gives an empty array, the same as an empty file, so the golden test
// asserts that its source is not empty before it compares anything with it.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(SrodkiTrwale, LinearOneOffAndNotValidSchedules)
{
    // 12000 at 20 % is 2400 a year, so 200 a month for 60 months. The start in January makes
    // February 2007 row 0, and 59 months later row 59 is January 2012.
    THarmonogramAmortyzacji h = Schedule("12000", "20", EncodeDate(2007, 1, 15));
    EXPECT_FALSE(ComputeAmortizationSchedule(h).Obciety);
    ASSERT_TRUE(h.Wazny);
    ASSERT_EQ(h.IleMiesiecy, 60);
    for (int i = 0; i < 60; ++i)
        ASSERT_EQ(h.Raty[i].Rata, Zl("200")) << i;
    EXPECT_EQ(h.Raty[0].Miesiac, EncodeDate(2007, 2, 1));
    EXPECT_EQ(h.Raty[59].Miesiac, EncodeDate(2012, 1, 1));
    EXPECT_EQ(h.Raty[59].Pozostalo, Money());
    EXPECT_EQ(h.Raty[59].Umorzenie, Zl("12000"));
    // Raty is longer than this schedule: the row after the last month must equal a default row, so
    // nothing is left over past IleMiesiecy.
    EXPECT_EQ(h.Raty[60], TRataAmortyzacji());

    // one-off: the whole base in the month after the start, less what was
    // depreciated before the register
    h = Schedule("5000", "20", EncodeDate(2007, 6, 14));
    // The one-off row is 5000 - 1000 = 4000. Umorzenie comes to 4000 as well, so it sums the rows
    // of this schedule without the 1000 from before.
    h.WczesniejUmorzono = Zl("1000");
    h.Jednorazowa = true;
    ComputeAmortizationSchedule(h);
    ASSERT_EQ(h.IleMiesiecy, 1);
    EXPECT_EQ(h.Raty[0].Miesiac, EncodeDate(2007, 7, 1));
    EXPECT_EQ(h.Raty[0].Rata, Zl("4000"));
    EXPECT_EQ(h.Raty[0].Umorzenie, Zl("4000"));
    EXPECT_EQ(h.Raty[0].Pozostalo, Money());

    // 2,5 % asks for 480 months: cut to the record's 245 with value left
    h = Schedule("12000", "2,5", EncodeDate(2007, 1, 1));
    // 12000 at 2,5 % is 25 a month; 245 months take 6125 and leave 5875 in row 244. Obciety in the
    // result reports the cut, while row 245 exists in the array and stays blank.
    EXPECT_TRUE(ComputeAmortizationSchedule(h).Obciety);
    EXPECT_EQ(h.IleMiesiecy, 245);
    EXPECT_EQ(h.Raty[244].Pozostalo, Zl("5875"));
    EXPECT_EQ(h.Raty[245], TRataAmortyzacji());

    // Each case breaks one condition: a coefficient of 0,5, a rate of zero, a negative rate, and
    // an earlier depreciation one grosz above the base of 12000. In the first the rate times the
    // coefficient is still positive, so it is the coefficient itself that is refused.
    const struct {
        const char *rate, *coefficient, *before;
    } invalid[] = {{"20", "0,5", "0"}, {"0", "1", "0"}, {"-5", "1", "0"}, {"20", "1", "12000,01"}};
    for (const auto &c : invalid) {
        // A whole new record for each case, so that no flag or computed row of the case before
        // takes part.
        h = Schedule("12000", c.rate, EncodeDate(2007, 1, 1), c.coefficient);
        h.WczesniejUmorzono = Zl(c.before);
        ComputeAmortizationSchedule(h);
        EXPECT_FALSE(h.Wazny) << c.rate << " " << c.coefficient << " " << c.before;
    }
}

TEST_F(SrodkiTrwale, DegressiveAmountsAreBookableGroszeAndSwitchToLinearTheJanuaryAfter)
{
    // The December start puts row 0 in January, so each full block of twelve rows is one calendar
    // year and a change of amount falls on a block boundary.
    THarmonogramAmortyzacji h = Schedule("10000", "20", EncodeDate(2006, 12, 5), "2");
    h.Degresywna = true;
    ComputeAmortizationSchedule(h);
    ASSERT_TRUE(h.Wazny);
    ASSERT_EQ(h.IleMiesiecy, 49);
    // The yearly rate is 20 % × 2 = 40 %. Year one: 4000 / 12 = 333,33, leaving 6000,04. Year two:
    // 200 a month, leaving 3600,04. Year three: 120 a month, already below the linear 10000 × 20 %
    // / 12 = 166,67 but kept until December. From the next January 166,67 applies, which leaves
    // 160 for the last row.
    const struct {
        int first, last;
        const char *amount;
    } years[] = {{0, 11, "333,33"}, {12, 23, "200"}, {24, 35, "120"}, {36, 47, "166,67"}, {48, 48, "160"}};
    for (const auto &y : years)
        for (int i = y.first; i <= y.last; ++i)
            ASSERT_EQ(h.Raty[i].Rata, Zl(y.amount)) << i;
    EXPECT_EQ(h.Raty[0].Miesiac, EncodeDate(2007, 1, 1));
    EXPECT_EQ(h.Raty[11].Pozostalo, Zl("6000,04"));
    EXPECT_EQ(h.Raty[48].Miesiac, EncodeDate(2011, 1, 1));
    EXPECT_EQ(h.Raty[48].Pozostalo, Money());
    // Rounding to the grosz must neither lose nor add anything: 3999,96 + 2400 + 1440 + 2000,04 +
    // 160 is exactly 10000.
    EXPECT_EQ(h.Raty[48].Umorzenie, Zl("10000"));
    EXPECT_EQ(h.Raty[49], TRataAmortyzacji());

    // a coefficient of 1 is the linear method whatever the flag says
    h = Schedule("12000", "20", EncodeDate(2006, 12, 5), "1");
    h.Degresywna = true;
    ComputeAmortizationSchedule(h);
    EXPECT_EQ(h.IleMiesiecy, 60);
    EXPECT_EQ(h.Raty[0].Rata, Zl("200"));
}

TEST_F(SrodkiTrwale, BookedRowsGiveTheNetBookValueAndARecomputedShorterScheduleDropsTheRest)
{
    TSrodekTrwaly asset;
    asset.SetNetValue(Zl("12000"));
    // A reference to the asset's own schedule, so what is changed or recomputed through h is what
    // the asset's totals read next.
    THarmonogramAmortyzacji &h = *asset.Harmonogram;
    h = Schedule("12000", "10", EncodeDate(2007, 1, 1));
    ComputeAmortizationSchedule(h);
    ASSERT_EQ(h.IleMiesiecy, 120);
    EXPECT_EQ(asset.GetBookedDepreciation(), Money()) << "nothing booked yet";
    // 10 % of 12000 gives 100 a month, so two marked rows make 200. They need not be adjacent: the
    // sum goes by the marks, not by the last booked month.
    h.Raty[0].Zaksiegowana = h.Raty[5].Zaksiegowana = true;
    EXPECT_EQ(asset.GetBookedDepreciation(), Zl("200"));
    EXPECT_EQ(asset.GetNetBookValue(), Zl("11800"));
    for (int i = 0; i < 120; ++i)
        h.Raty[i].Zaksiegowana = true;
    EXPECT_EQ(asset.GetBookedDepreciation(), Zl("12000"));

    h.Stawka = Zl("20");
    // The recomputation replaces the amounts but keeps the marks of rows 0 to 59; the rows from 60
    // on lose theirs. The booked sum stays 12000 because it is now 60 × 200 instead of 120 × 100.
    ComputeAmortizationSchedule(h);
    EXPECT_EQ(h.IleMiesiecy, 60);
    EXPECT_TRUE(h.Raty[59].Zaksiegowana) << "the marks of the rows kept";
    EXPECT_FALSE(h.Raty[60].Zaksiegowana);
    EXPECT_EQ(asset.GetBookedDepreciation(), Zl("12000"));
    EXPECT_EQ(asset.GetNetBookValue(), Money());

    h.Jednorazowa = true;
    ComputeAmortizationSchedule(h);
    EXPECT_EQ(asset.GetBookedDepreciation(), Zl("12000")) << "row 0 booked, the one-off whole value";
    // Row 0 is still marked here; the cleared flag alone brings the booked sum to zero.
    h.Wazny = false;
    EXPECT_EQ(asset.GetBookedDepreciation(), Money()) << "a schedule not valid books nothing";
}

TEST_F(SrodkiTrwale, DescriptionAndGridRowsOfBothKinds)
{
    TSrodekTrwaly asset;
    asset.SetInventoryNumber(QStringLiteral("INW/1"));
    asset.SetName(QStringLiteral("Koparka <b>"));
    asset.SetSerialNumber(QStringLiteral("SN-7"));
    asset.SetKrstNumber(QStringLiteral("KŚT 5"));
    asset.SetPurchaseDate(EncodeDate(2007, 1, 10));
    asset.SetIntoUseDate(EncodeDate(2007, 1, 15));
    asset.SetTakenIntoUse(true);
    asset.SetSaleDate(EncodeDate(2007, 6, 30));
    asset.SetSold(true);
    asset.SetNetValue(Zl("1000"));
    asset.SetGrossValue(Zl("1220"));
    *asset.Harmonogram = Schedule("1000", "20", EncodeDate(2007, 1, 15));
    ComputeAmortizationSchedule(*asset.Harmonogram);
    asset.Harmonogram->Raty[0].Zaksiegowana = true;
    EXPECT_EQ(asset.OpisHtmlDoListy(),
              QStringLiteral(u"Koparka <b> SN-7, przyjęty 15-01-2007, sprzedany 30-06-2007\r\n"
                             u"cena zakupu brutto: 1.220,00 zł"));

    TRowsWriter row;
    // Zeroed at the start, so that after a single row the sums are that row's amounts.
    TGridSums sums{};
    asset.SetSgRow(row, sums);
    EXPECT_EQ(row.Cells[1], QStringLiteral("10-01-2007"));
    EXPECT_EQ(row.Cells[2], QStringLiteral("15-01-2007"));
    // The grid cell carries the "<" of the name as an entity, so the name cannot open a tag there;
    // the ">" stays as it is.
    EXPECT_EQ(row.Cells[3], QStringLiteral("Koparka &lt;b>"));
    EXPECT_EQ(row.Cells[5], QStringLiteral("INW/1"));
    // 1000 at 20 % is 200 a year, so the one booked month is 16,67 and 983,33 remains. contains()
    // leaves open what else the cell holds around the amount.
    EXPECT_TRUE(row.Cells[8].contains(QStringLiteral(u"16,67 zł")));
    const QString soldNet = QString::fromUtf16(u"(983,33 zł");
    EXPECT_TRUE(row.Cells[9].contains(soldNet)) << "sold: in parentheses";
    EXPECT_EQ(row.Cells[10], QStringLiteral("30-06-2007"));
    EXPECT_FALSE(row.Cells.count(11));
    // The sums are indexed like the columns. The parentheses of a sold asset are only in the text:
    // its 983,33 still enters sums[9] as a positive amount.
    EXPECT_EQ(sums[6], Zl("1220"));
    EXPECT_EQ(sums[7], Zl("1000"));
    EXPECT_EQ(sums[8], Zl("16,67"));
    EXPECT_EQ(sums[9], Zl("983,33"));

    // Equipment lays its columns out differently from a fixed asset: the name is in column 4
    // instead of 3, and the net value in column 5 instead of 7, in the cells and in the sums
    // alike.
    TWyposazenie item;
    item.SetName(QStringLiteral("Biurko"));
    item.SetNetValue(Zl("500"));
    item.Dostawca = Party("Meble");
    item.SetLiquidated(true);
    item.SetLiquidationDate(EncodeDate(2007, 5, 2));
    TRowsWriter row2;
    TGridSums sums2{};
    item.SetSgRow(row2, sums2);
    EXPECT_TRUE(row2.Cells[4].endsWith(QStringLiteral("Biurko")));
    EXPECT_TRUE(row2.Cells[5].contains(QStringLiteral(u"500,00 zł")));
    EXPECT_EQ(row2.Cells[6], QStringLiteral("Meble"));
    // A day below ten is written without a leading zero.
    EXPECT_EQ(row2.Cells[10], QStringLiteral("2-05-2007"));
    EXPECT_EQ(sums2[5], Zl("500"));
}

// The golden file: one fixed asset with every kind of field, a supplier, a
// schedule with booked rows and non-zero reserved bytes, and one item of
// equipment without a schedule.
TEST_F(SrodkiTrwale, TheGoldenFileIsReadAndWrittenBackByteForByte)
{
    const QString golden = QStringLiteral(MORWEK_TESTS_DIR "/taxes/data" "/srodki_trwale.dat");
    const QByteArray bytes = FileBytes(golden);
    ASSERT_FALSE(bytes.isEmpty());
    // QFile::copy does not overwrite, so a file already at the target would make it fail. The copy
    // has to be in place before SrodkiTrwaleList() is called, as the two items checked below come
    // from it.
    QFile::remove(DataFilePath(50));
    ASSERT_TRUE(QFile::copy(golden, DataFilePath(50)));
    // The copy takes over the permissions of its source, which may be read-only in a source tree.
    QFile::setPermissions(DataFilePath(50), QFile::ReadOwner | QFile::WriteOwner);

    tVqxList &list = SrodkiTrwaleList();
    ASSERT_EQ(list.Count(), 2);
    auto *asset = dynamic_cast<TSrodekTrwaly *>(list.GetItem(0));
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->Name(), QStringLiteral(u"Koparka łańcuchowa"));
    EXPECT_EQ(asset->SaleInvoiceNumber(), QStringLiteral("FS/2/2007"));
    EXPECT_EQ(asset->LiquidationDate(), EncodeDate(2007, 7, 1));
    EXPECT_EQ(asset->VatRate(), Zl("22"));
    EXPECT_TRUE(asset->Intangible());
    EXPECT_EQ(asset->Dostawca.Nazwa, QStringLiteral("Maszyny"));
    EXPECT_EQ(asset->Rezerwa[197], 0x5a);
    const THarmonogramAmortyzacji &h = asset->Harmonogram.Value();
    EXPECT_TRUE(h.Wazny);
    EXPECT_EQ(h.IleMiesiecy, 60);
    EXPECT_EQ(h.Rezerwa[227], 0x33);
    // Row 245 lies past the longest possible schedule, yet its stored content has to survive
    // reading and writing too.
    EXPECT_EQ(h.Raty[245].Nieuzywane, 7);
    EXPECT_EQ(asset->GetBookedDepreciation(), Zl("600"));
    auto *equipment = dynamic_cast<TWyposazenie *>(list.GetItem(1));
    // The cast alone would also accept a class derived from TWyposazenie, so the second condition
    // rules out a fixed asset.
    ASSERT_TRUE(equipment && !equipment->InheritsFrom(TSrodekTrwaly::Class));
    EXPECT_FALSE(equipment->Harmonogram.IsMade());

    // the schedule's stored bytes as laid out: flag 1, then the fields
    // little-endian with row i at 24 + 44 × i, then the 198 reserved bytes
    std::array<quint8, kHarmonogramSize> encoded;
    h.Encode(encoded.data());
    const QByteArray block(reinterpret_cast<const char *>(encoded.data()), kHarmonogramSize);
    // Finding the encoded block inside the golden file already shows that Encode gives back the
    // stored bytes. The offsets below are then read from the file itself, so they test the layout
    // and not just a round trip.
    const qsizetype at = bytes.indexOf(block);
    ASSERT_GT(at, 0);
    EXPECT_EQ(bytes[at - 1], '\x01');
    const char *s = bytes.constData() + at;
    EXPECT_EQ(qFromLittleEndian<qint64>(s + 8), Zl("12000").Units());
    EXPECT_EQ(qFromLittleEndian<qint32>(s + 16), 60);
    EXPECT_EQ(s[20], '\x01');
    // Row 2 is the third month: 3 × 200 = 600 depreciated and 12000 - 600 = 11400 left. Its booked
    // mark is the byte at 40 within the row.
    const char *row2 = s + 24 + 44 * 2;
    EXPECT_EQ(std::bit_cast<double>(qFromLittleEndian<quint64>(row2)), double(EncodeDate(2007, 4, 1)));
    EXPECT_EQ(qFromLittleEndian<qint64>(row2 + 16), Zl("200").Units());
    EXPECT_EQ(qFromLittleEndian<qint64>(row2 + 24), Zl("11400").Units());
    EXPECT_EQ(qFromLittleEndian<qint64>(row2 + 32), Zl("600").Units());
    EXPECT_EQ(row2[40], '\x01');
    // The 246 rows of 44 bytes end at 24 + 10824 = 10848, which puts these fields behind the rows.
    EXPECT_EQ(qFromLittleEndian<qint64>(s + 10852), Zl("20").Units());
    EXPECT_EQ(qFromLittleEndian<qint64>(s + 10860), Zl("1").Units());
    EXPECT_EQ(qFromLittleEndian<qint64>(s + 10868), Zl("0").Units());
    EXPECT_EQ(s[kHarmonogramSize + 197], '\x5a');

    const QString copy = CurrentIdentityFolder + QStringLiteral("kopia.dat");
    ASSERT_TRUE(list.SaveToFile(copy, false));
    EXPECT_EQ(FileBytes(copy), bytes);
}

TEST_F(SrodkiTrwale, AnItemStoredWithoutAScheduleReadsAZeroScheduleAndTheRestOfItsFields)
{
    TSrodekTrwaly asset;
    asset.SetName(QStringLiteral("Stary"));
    asset.Dostawca = Party("Dostawca");
    tVqxStream out;
    asset.SaveToStream(out);
    QByteArray bytes = out.Bytes();
    // cut the schedule out and mark it absent
    const qsizetype flag = bytes.size() - kHarmonogramSize - 198 - [&] {
        tVqxStream dane;
        WriteDane(asset.Dostawca, dane);
        return dane.Bytes().size();
    }() - 1;
    // Checks the arithmetic above before the bytes are cut. It also shows that an asset whose
    // schedule nobody touched is still stored with one.
    ASSERT_EQ(bytes[flag], '\x01');
    bytes[flag] = 0;
    bytes.remove(flag + 1, kHarmonogramSize);
    tVqxStream in(bytes);
    TSrodekTrwaly read;
    read.LoadFromStream(in);
    EXPECT_EQ(read.Name(), QStringLiteral("Stary"));
    // The supplier is stored behind the schedule, so its name comes out right only if the reader
    // consumed no schedule bytes after the zero flag.
    EXPECT_EQ(read.Dostawca.Nazwa, QStringLiteral("Dostawca"));
    EXPECT_FALSE(read.Harmonogram.IsMade());
    EXPECT_EQ(read.GetBookedDepreciation(), Money());
}
