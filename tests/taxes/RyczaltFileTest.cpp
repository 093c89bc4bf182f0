#include "RyczaltTestSupport.h"

#include "data/GenericSlotAccess.h"
#include "data/DataLists.h"
#include "data/VqxStream.h"

#include <QFile>

#include <utility>
#include <vector>

using LumpSum = TLumpSumMonthAmount;

// The helpers of this file stay its own when the tests are compiled in batches.
namespace RyczaltFileTestFile {

namespace {

QString GoldenPath() { return QStringLiteral(MORWEK_TESTS_DIR "/taxes/data" "/ryczalt.dat"); }

// Where two byte strings first differ (the shorter one's size when one
// begins the other); -1 when they are equal.
qsizetype FirstDifference(const QByteArray &a, const QByteArray &b)
{
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i])
            return i;
    return a.size() == b.size() ? -1 : n;
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The golden register: June 2007 closed, with its amounts, a text before its
// name, an imported entry of a party and a struck-out entry typed by hand,
// and an entry in its first never-filled list; July 2007 open with one
// entry; the register's third list holds a month of its own. Every reserved
// block holds non-zero bytes at its ends (June's "MIES" ... "RYCZ").
TEST_F(RyczaltTest, TheGoldenRegisterIsReadAndWrittenBackByteForByte)
{
    const QByteArray golden = FileBytes(GoldenPath());
    ASSERT_FALSE(golden.isEmpty());
    QFile::remove(DataFilePath(43));
    ASSERT_TRUE(DataFilePath(43).endsWith(QStringLiteral(u"/Ryczałt.dat")));
    ASSERT_TRUE(QFile::copy(GoldenPath(), DataFilePath(43)));
    QFile::setPermissions(DataFilePath(43), QFile::ReadOwner | QFile::WriteOwner);

    TRyczalt &r = GetRyczalt();
    EXPECT_EQ(r.Rezerwa[0], 0x01);
    EXPECT_EQ(r.Rezerwa[198], 0x5a);
    ASSERT_EQ(r.MonthCount(), 2);
    ASSERT_EQ(r.Lista3->Count(), 1);
    EXPECT_EQ(r.Lista2->Count(), 0);
    TMiesiacRyczalt &june = *r.MonthAt(0);
    TMiesiacRyczalt &july = *r.MonthAt(1);
    EXPECT_EQ(june.MonthStart(), EncodeDate(2007, 6, 1));
    EXPECT_TRUE(june.Closed());
    EXPECT_EQ(june.Note(), QStringLiteral("Korekta"));
    EXPECT_EQ(june.Mc(LumpSum::CategoryRevenue(1)), Zl("100"));
    EXPECT_EQ(june.Mc(LumpSum::CategoryShare(1)), Zl("0,3333"));
    EXPECT_EQ(june.Mc(LumpSum::TaxDue), Zl("3"));
    EXPECT_EQ(june.Mc(LumpSum::RevenueDeductions), Zl("-0,5"));
    EXPECT_EQ(june.Rezerwa[0], 'M');
    EXPECT_EQ(june.Rezerwa[198], 'Z');
    ASSERT_EQ(june.Lista2->Count(), 1);
    EXPECT_EQ(static_cast<TWpisRyczalt *>(june.Lista2->GetItem(0))->Number(), QStringLiteral("poza"));

    ASSERT_EQ(june.EntryCount(), 2);
    const TWpisRyczalt &sale = *june.Entry(0);
    EXPECT_TRUE(sale.Automatic());
    EXPECT_EQ(sale.Number(), QStringLiteral("Faktura/1/2007"));
    EXPECT_EQ(sale.Content(), QStringLiteral("Projekt strony"));
    EXPECT_EQ(sale.Dane.Nazwa, QStringLiteral(u"Łąkowa Spółka"));
    EXPECT_EQ(sale.Gross(), Zl("121,99"));
    EXPECT_EQ(sale.Revenue(1), Zl("99,99"));
    EXPECT_EQ(sale.SaleDate(), EncodeDate(2007, 6, 10));
    const TWpisRyczalt &typed = *june.Entry(1);
    EXPECT_FALSE(typed.Automatic());
    EXPECT_TRUE(typed.StruckOut());
    EXPECT_EQ(typed.Revenue(6), Zl("0,01"));
    EXPECT_EQ(typed.Remarks(), QStringLiteral("uwagi"));
    ASSERT_EQ(july.EntryCount(), 1);
    EXPECT_FALSE(july.Closed());
    EXPECT_EQ(july.Entry(0)->Revenue(5), Zl("1234,56"));

    // the month's 199 bytes stored raw: "MIES" at its start, "RYCZ" at its end
    const qsizetype block = golden.indexOf(QByteArray("MIES"));
    ASSERT_GT(block, 0);
    EXPECT_EQ(golden.mid(block + 195, 4), QByteArray("RYCZ"));

    // nothing changed: written back, the file is the same to the byte
    const QString copy = CurrentIdentityFolder + QStringLiteral("kopia.dat");
    ASSERT_TRUE(RyczaltList()->SaveToFile(copy, false));
    EXPECT_EQ(FirstDifference(FileBytes(copy), golden), -1);
}

// The names of a month's amounts change nothing stored: each is the mega
// money field older files keep it in, those of a category k at 10 + k
// (revenue), 80 + k (share), 90 + k (deduction), 60 + k (base), 50 + k (tax).
TEST_F(RyczaltTest, EachNamedAmountOfAMonthIsStoredWhereOlderFilesKeepIt)
{
    using L = TLumpSumMonthAmount;
    std::vector<std::pair<L::Slot, int>> places = {
        {L::Revenue, 2}, {L::NetRevenue, 4}, {L::ZusDeduction, 41}, {L::Tax, 101}, {L::TaxDeductions, 102},
        {L::TaxDue, 103}, {L::RevenueDeductions, 109}};
    for (TLumpSumCategory k : KategorieRyczaltu)
        places.insert(places.end(), {{L::CategoryRevenue(k), 10 + k.Number()},
                                     {L::CategoryShare(k), 80 + k.Number()},
                                     {L::CategoryDeduction(k), 90 + k.Number()},
                                     {L::CategoryBase(k), 60 + k.Number()},
                                     {L::CategoryTax(k), 50 + k.Number()}});
    TMiesiacRyczalt month;
    for (const auto &[amount, n] : places)
        month.SetMc(amount, Money::FromInteger(n));
    for (const auto &[amount, n] : places)
        EXPECT_EQ(NumberedSlots(month).GetMCurr(n), Money::FromInteger(n)) << "mc" << n;
}

TEST_F(RyczaltTest, NewRecordsWriteZeroBlocksAndEmptyListsAndReadBackTheSame)
{
    TRyczalt register_;
    TMiesiacRyczalt *month = register_.AddMonth(EncodeDate(2007, 6, 17));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->MonthStart(), EncodeDate(2007, 6, 1));
    TDane &party = Entry(*month, 2, "12,34", "FA/1").Dane;
    party.ID = QStringLiteral("ODB");
    party.Nazwa = party.Firma = QStringLiteral("Odbiorca");

    tVqxStream out;
    register_.SaveToStream(out);
    // the register's own record and block, then four list bodies
    tVqxStream header;
    register_.tVqxMegaItem::SaveToStream(header);
    const QByteArray bytes = out.Bytes();
    EXPECT_EQ(FirstDifference(bytes.mid(header.Size(), 199), QByteArray(199, '\0')), -1);

    TRyczalt reread;
    tVqxStream in(bytes);
    reread.LoadFromStream(in);
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_FALSE(reread.Rezerwa.IsAllocated());
    ASSERT_EQ(reread.MonthCount(), 1);
    const TMiesiacRyczalt &m = *reread.MonthAt(0);
    EXPECT_FALSE(m.Rezerwa.IsAllocated());
    ASSERT_EQ(m.EntryCount(), 1);
    EXPECT_EQ(m.Entry(0)->Revenue(2), Zl("12,34"));
    EXPECT_EQ(m.Entry(0)->Dane.Nazwa, QStringLiteral("Odbiorca"));
    tVqxStream again;
    reread.SaveToStream(again);
    EXPECT_EQ(FirstDifference(again.Bytes(), bytes), -1);
}

TEST_F(RyczaltTest, TheRegisterIsMadeOnceAndKeptOverARestart)
{
    TRyczalt &r = GetRyczalt();
    EXPECT_EQ(&GetRyczalt(), &r);
    TMiesiacRyczalt &june = Month(2007, 6);
    Sale("Faktura/1/2007", EncodeDate(2007, 6, 14), "99,99");
    m_seam.ExpectMessage(true, QStringLiteral(u"Ilość nowych wpisów: 1"));
    ASSERT_EQ(ImportRyczaltInvoices(&june), 1);
    r.RecalcMonth(&june);
    EXPECT_TRUE(RyczaltList()->IsModified());

    ASSERT_TRUE(RyczaltList()->Save());
    FreeRyczaltList();
    FreeRetiredObjects();
    StartRyczaltList();
    ASSERT_EQ(RyczaltList()->Count(), 1);
    TMiesiacRyczalt *again = GetRyczalt().FindMonth(true, EncodeDate(2007, 6, 30));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Mc(LumpSum::TaxDue), Zl("3"));
    ASSERT_EQ(again->EntryCount(), 1);
    EXPECT_EQ(again->Entry(0)->Revenue(1), Zl("99,99"));
    m_seam.ExpectMessage(true, QStringLiteral(u"Ilość nowych wpisów: 0"));
    EXPECT_EQ(ImportRyczaltInvoices(again), 0);

    // an entry's edit marks the list for saving
    EXPECT_FALSE(RyczaltList()->DataChanged);
    again->Entry(0)->SetRemarks(QStringLiteral("zapłacono"));
    EXPECT_TRUE(RyczaltList()->DataChanged);
}

} // namespace RyczaltFileTestFile
