#include "KsiazkaTestSupport.h"

#include "data/GenericSlotAccess.h"
#include "data/DataLists.h"

#include <QFile>

#include <utility>
#include <vector>

using BookValue = TBookMonthValue;

namespace {

QString GoldenPath() { return QStringLiteral(MORWEK_TESTS_DIR "/taxes/data" "/ksiazka.dat"); }

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The golden book: January 2007 on the flat rate, computed, with an entry of
// a party and a cancelled one; February 2007 on the scale and closed; every
// block of reserved bytes holds a non-zero byte.
TEST_F(KsiazkaTest, TheGoldenBookIsReadAndWrittenBackByteForByte)
{
    const QByteArray golden = FileBytes(GoldenPath());
    ASSERT_FALSE(golden.isEmpty());
    QFile::remove(DataFilePath(51));
    ASSERT_TRUE(QFile::copy(GoldenPath(), DataFilePath(51)));
    QFile::setPermissions(DataFilePath(51), QFile::ReadOwner | QFile::WriteOwner);

    TKsiazka &book = GetKsiazka();
    EXPECT_EQ(book.Rezerwa[198], 0x5a);
    ASSERT_EQ(book.MonthCount(), 2);
    TMiesiacKsiazka &january = *book.MonthAt(0);
    TMiesiacKsiazka &february = *book.MonthAt(1);
    EXPECT_EQ(january.MonthStart(), EncodeDate(2007, 1, 1));
    EXPECT_TRUE(january.LinearTax());
    EXPECT_FALSE(january.Closed());
    EXPECT_EQ(january.Rezerwa[0], 0x11);
    EXPECT_EQ(january.V(BookValue::ToPay), Zl("190"));
    ASSERT_EQ(january.EntryCount(), 2);
    const TWpisKsiazki &sale = *january.Entry(0);
    EXPECT_EQ(sale.Dane.Nazwa, QStringLiteral(u"Łąkowa Spółka"));
    EXPECT_EQ(sale.Amount(kkSprzedazTowarow), Zl("1000"));
    EXPECT_EQ(sale.Rezerwa[50], 0x7f);
    EXPECT_TRUE(january.Entry(1)->Cancelled());
    EXPECT_EQ(january.Entry(1)->OrdinalNumber(), 2);
    EXPECT_FALSE(february.LinearTax());
    EXPECT_TRUE(february.Closed());
    EXPECT_EQ(february.EntryCount(), 1);

    // nothing changed: written back, the file is the same to the byte
    const QString copy = CurrentIdentityFolder + QStringLiteral("kopia.dat");
    ASSERT_TRUE(KsiazkaList()->SaveToFile(copy, false));
    EXPECT_EQ(FileBytes(copy), golden);
}

// The names of a month's values change nothing stored: each is the mega
// money field older files keep it in.
TEST_F(KsiazkaTest, EachNamedValueOfAMonthIsStoredWhereOlderFilesKeepIt)
{
    using B = TBookMonthValue;
    const std::pair<B::Slot, int> places[] = {
        {B::Revenue, 2}, {B::Costs, 4}, {B::Income, 5}, {B::IncomeDeductions, 6}, {B::ZusDeductions, 7},
        {B::NetIncome, 8}, {B::Loss, 9}, {B::TotalColumn7, 21}, {B::TotalColumn8, 22}, {B::TotalColumn9, 23},
        {B::TotalColumn10, 24}, {B::TotalColumn11, 25}, {B::TotalColumn12, 26}, {B::TotalColumn13, 27},
        {B::TotalColumn14, 28}, {B::TotalColumn15, 29}, {B::TotalOther, 30}, {B::StockAtMonthStart, 81},
        {B::StockAtMonthEnd, 82}, {B::StockAtYearStart, 83}, {B::TaxDeductions, 102}, {B::YearLoss, 179},
        {B::YearIncome, 180}, {B::YearRevenue, 181}, {B::YearCosts, 182}, {B::YearIncomeDeductions, 183},
        {B::YearZusDeductions, 184}, {B::YearTaxBase, 185}, {B::YearTax, 186}, {B::YearTaxDeductions, 187},
        {B::YearHealthDeduction, 188}, {B::YearTaxDue, 192}, {B::AdvancesPaid, 195}, {B::AdvanceDue, 196},
        {B::ToPay, 197}, {B::YearTaxBaseRounded, 198}, {B::YearTaxDueRounded, 199}};
    TMiesiacKsiazka month;
    for (const auto &[value, n] : places)
        month.SetV(value, Money::FromInteger(n));
    for (const auto &[value, n] : places)
        EXPECT_EQ(NumberedSlots(month).GetMCurr(n), Money::FromInteger(n)) << "V" << n;
    for (size_t i = 0; i < B::ColumnTotals.size(); ++i)
        EXPECT_EQ(month.V(B::ColumnTotals[i]), Money::FromInteger(21 + int(i))) << "column totals V21..V30 in the book's order";
}

// A closing stocktaking entered is marked in the month's mega boolean 82, so
// that 0,00 (nothing left) reads back as entered; a month of a file written
// before the mark holds a non-zero value alone, and reads as entered as it
// always did; a month that took none reads back without one.
TEST_F(KsiazkaTest, AClosingStocktakingEnteredIsReadBackAsEnteredAndOlderMonthsAsBefore)
{
    const struct {
        int month;
        const char *value;
        bool marked, entered;
    } cases[] = {{1, "0", true, true}, {2, "0,01", true, true}, {3, "400", false, true}, {4, "0", false, false}};
    for (const auto &c : cases) {
        TMiesiacKsiazka *month = GetKsiazka().GetMonth(EncodeDate(2008, c.month, 1), false, true);
        ASSERT_NE(month, nullptr);
        if (c.marked)
            month->SetClosingStocktaking(Zl(c.value));
        else
            month->SetV(BookValue::StockAtMonthEnd, Zl(c.value));
    }
    ASSERT_TRUE(KsiazkaList()->Save());
    FreeKsiazkaList();
    StartKsiazkaList();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.month);
        const TMiesiacKsiazka *month = GetKsiazka().GetMonth(EncodeDate(2008, c.month, 1), true, false);
        EXPECT_EQ(month->V(BookValue::StockAtMonthEnd), Zl(c.value));
        EXPECT_EQ(NumberedSlots(*month).GetMBool(82), c.marked);
        EXPECT_EQ(month->HasClosingStocktaking(), c.entered);
    }
}

TEST_F(KsiazkaTest, ATruncatedBookGivesTheReadErrorAndIsNeverWrittenOver)
{
    const QByteArray cut = FileBytes(GoldenPath()).chopped(100);
    ASSERT_FALSE(cut.isEmpty());
    {
        QFile file(DataFilePath(51));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(cut);
    }
    m_ui.ExpectMessage(false, QStringLiteral(u"Wystąpił błąd przy odczycie danych!"));
    EXPECT_THROW(GetKsiazka(), EReadError);
    EXPECT_TRUE(KsiazkaList()->Unloaded);
    EXPECT_FALSE(KsiazkaList()->Save());
    EXPECT_EQ(FileBytes(DataFilePath(51)), cut);
}

// A month of more than 32,767 entries is saved (its entries' list in the
// 32-bit form) and read back whole.
TEST_F(KsiazkaTest, AMonthOfMoreThan32767EntriesIsSavedAndReadBack)
{
    const int count = 32800;
    TMiesiacKsiazka *june = GetKsiazka().GetMonth(EncodeDate(2007, 6, 1), false, true);
    ASSERT_NE(june, nullptr);
    for (int i = 1; i <= count; ++i) {
        auto entry = std::make_unique<TWpisKsiazki>();
        entry->SetDocumentNumber(QStringLiteral("FV/%1/2007").arg(i));
        ASSERT_NE(june->AddEntry(std::move(entry)), nullptr);
    }
    ASSERT_TRUE(KsiazkaList()->Save());
    FreeKsiazkaList();
    StartKsiazkaList();

    TMiesiacKsiazka *back = GetKsiazka().GetMonth(EncodeDate(2007, 6, 1), true, false);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->EntryCount(), count);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(back->Entry(i)->DocumentNumber(), QStringLiteral("FV/%1/2007").arg(i + 1));
}
