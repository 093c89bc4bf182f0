// The stored car: the month record's offsets, the golden file written back
// byte for byte, and lists made only for what a car holds.
#include "CarsTestSupport.h"

#include "core/Dates.h"
#include "data/DataLists.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <array>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace CarsFileTestFile {

namespace {

QString GoldenPath() { return QStringLiteral(MORWEK_TESTS_DIR "/modules/data" "/samochody.dat"); }

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(CarsTest, AMonthRecordKeepsEachFieldAtItsOffsetAndItsReservedBytes)
{
    std::array<quint8, CarMonthRecord::Size> raw{};
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = quint8(i * 7 + 1);
    CarMonthRecord record;
    ReadCarMonthRecord(record, raw.data());
    std::array<quint8, CarMonthRecord::Size> written{};
    WriteCarMonthRecord(record, written.data());
    EXPECT_EQ(written, raw);

    CarMonthRecord set;
    set.ToBook = Zl("300");
    set.SetClosed(true);
    set.Km = 0x01020304;
    set.AllowanceYear = Money::FromUnits(-1);
    std::array<quint8, CarMonthRecord::Size> out{};
    WriteCarMonthRecord(set, out.data());
    EXPECT_EQ(qFromLittleEndian<qint64>(out.data() + 16), 3000000);
    EXPECT_EQ(out[25], 1);
    EXPECT_EQ(out[28], 0x04);
    EXPECT_EQ(out[31], 0x01);
    EXPECT_EQ(qFromLittleEndian<qint64>(out.data() + 44), -1);
    EXPECT_EQ(out[24] | out[26] | out[27] | out[52] | out[279], 0);
}

// The golden car: an owner, entries in January and February 2007, January
// closed after a settlement, and non-zero bytes in the reserved block, in
// month records' reserved bytes and in a reserved list's value.
TEST_F(CarsTest, TheGoldenCarIsReadAndWrittenBackByteForByte)
{
    const QByteArray golden = FileBytes(GoldenPath());
    ASSERT_FALSE(golden.isEmpty());
    FreeCarLists();
    QFile::remove(DataFilePath(35));
    ASSERT_TRUE(QFile::copy(GoldenPath(), DataFilePath(35)));
    QFile::setPermissions(DataFilePath(35), QFile::ReadOwner | QFile::WriteOwner);
    StartCarLists();

    ASSERT_EQ(CarsList()->Count(), 1);
    auto *car = dynamic_cast<TSamochod *>(CarsList()->GetItem(0));
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->RegistrationNumber(), QStringLiteral("WX 12345"));
    EXPECT_EQ(car->Dane.Nazwa, QStringLiteral(u"Łąkowa Spółka"));
    EXPECT_EQ(car->MileageRate(), Zl("0,8358"));
    EXPECT_EQ(car->Rezerwa[0], 0x5a);
    EXPECT_EQ(car->Rezerwa[2000], 0xa5);
    const TCarMonth january = CarMonth(*car, 2007, 1);
    EXPECT_TRUE(january.Record.Closed());
    EXPECT_EQ(january.Record.ToBook, Zl("300"));
    EXPECT_EQ(january.Record.Km, 350);
    EXPECT_EQ(january.Record.Reserved24, 0x24);
    EXPECT_EQ(january.Record.Reserved52[227], 0x52);
    ASSERT_NE(january.TripsIfMade(), nullptr);
    EXPECT_EQ(january.TripsIfMade()->RawCount(), 2);
    EXPECT_EQ(january.CostsIfMade()->RawCount(), 1);
    const TCarMonth february = CarMonth(*car, 2007, 2);
    EXPECT_FALSE(february.Record.Closed());
    EXPECT_EQ(february.TripsIfMade()->RawCount(), 1);
    EXPECT_EQ(february.CostsIfMade(), nullptr);
    EXPECT_EQ(CarMonth(*car, 2009, 6).Record.Reserved26[1], 0x26);
    // lists are made for the months that hold entries only
    for (int slot = 0; slot < kCarMonthCount; ++slot)
        for (int kind = 0; kind < TSamochod::ListsPerMonth; ++kind)
            if (slot < 60 || slot > 61 || kind > 1) {
                ASSERT_EQ(car->MonthListIfMade(slot, kind), nullptr) << slot << " " << kind;
            }
    const QString copy = CurrentIdentityFolder + QStringLiteral("kopia.dat");
    ASSERT_TRUE(CarsList()->SaveToFile(copy, false));
    const QByteArray written = FileBytes(copy);
    EXPECT_EQ(written.size(), golden.size());
    EXPECT_TRUE(written == golden) << "first difference at "
                                   << std::mismatch(written.begin(), written.end(), golden.begin(), golden.end()).first -
                                          written.begin();
}

TEST_F(CarsTest, ATruncatedCarsFileGivesTheReadErrorAndIsNeverWrittenOver)
{
    const QByteArray cut = FileBytes(GoldenPath()).chopped(100);
    ASSERT_FALSE(cut.isEmpty());
    FreeCarLists();
    {
        QFile file(DataFilePath(35));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(cut);
    }
    StartCarLists();
    m_ui.ExpectMessage(false);
    EXPECT_ANY_THROW(CarsList()->Count());
    EXPECT_FALSE(CarsList()->Save());
    EXPECT_TRUE(FileBytes(DataFilePath(35)) == cut);
}

} // namespace CarsFileTestFile
