/*
 * Checks how the VAT register is stored: the byte layout of a month, the reading of its older
 * layout, and the register's life across saving and loading. The tests write through the streams
 * or lists and read the result back, comparing bytes, sizes or fields. One stored register serves
 * as the reference for the current layout, while the older one is built by hand in a stream. The
 * last test frees the list and starts it again, so it must save first and keep no references to
 * the old objects.
 */
#include "RejestrVatTestSupport.h"

#include "data/GenericSlotAccess.h"
#include "data/VqxStream.h"
#include "support/StoredCopy.h"

#include <QFile>

#include <utility>
#include <vector>
#include <QtEndian>

using VatAmount = TVatMonthAmount;

// The helpers of this file stay its own when the tests are compiled in batches.
namespace RejestrVatFileTestFile {

namespace {

QString GoldenPath() { return QStringLiteral(MORWEK_TESTS_DIR "/taxes/data" "/rejestry_vat.dat"); }

// A file that cannot be opened gives an empty array, the same as an empty file, so callers check
// for emptiness before relying on the bytes.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The golden register: June 2007 closed, with its amounts and category
// arrays, the fiscal turnover on top and a sale of a party; July 2007 with a
// fixed-asset purchase and a struck-out sale marked export and
// intra-Community; every reserved block holds a non-zero byte.
TEST_F(RejestrVatTest, TheGoldenRegisterIsReadAndWrittenBackByteForByte)
{
    const QByteArray golden = FileBytes(GoldenPath());
    ASSERT_FALSE(golden.isEmpty());
    // QFile::copy() does not overwrite, so an existing file has to go first.
    QFile::remove(DataFilePath(56));
    ASSERT_TRUE(QFile::copy(GoldenPath(), DataFilePath(56)));
    // The copy takes over the permissions of its source. From a read-only source tree it would be
    // read-only, and later saves to it would fail.
    QFile::setPermissions(DataFilePath(56), QFile::ReadOwner | QFile::WriteOwner);

    // The file must be in place before this call, because the register is expected to come from it
    // and not to be made empty.
    TRejestrVAT &r = GetRejestrVAT();
    EXPECT_EQ(r.Rezerwa[0], 0x01);
    EXPECT_EQ(r.Rezerwa[198], 0x5a);
    ASSERT_EQ(r.MonthCount(), 2);
    TMiesiacVAT &june = *r.MonthAt(0);
    TMiesiacVAT &july = *r.MonthAt(1);
    EXPECT_EQ(june.MonthStart(), EncodeDate(2007, 6, 1));
    EXPECT_TRUE(june.Closed());
    EXPECT_FALSE(july.Closed());
    EXPECT_EQ(june.Mc(VatAmount::SalesNet), VatZl("201"));
    EXPECT_EQ(june.Mc(VatAmount::VehiclesVatNotDeducted), VatZl("1,5"));
    EXPECT_EQ(june.NettoKategorii[kvStawka22], VatZl("201"));
    EXPECT_EQ(june.VatKategorii[kvStawka22], VatZl("44"));
    // A negative amount in a category shows that the sign survives storage.
    EXPECT_EQ(june.NettoKategorii[kvInne], VatZl("-0,5"));
    EXPECT_EQ(june.Rezerwa1[0], 0x11);
    EXPECT_EQ(june.Rezerwa2[63], 0x22);
    EXPECT_EQ(june.Rezerwa3[197], 0x33);

    ASSERT_EQ(june.EntryCount(), 2);
    EXPECT_EQ(&june.Entry(0)->ClassType(), &TVATodKasyFiskalnej::Class);
    const TWpisVAT &sale = *june.Entry(1);
    EXPECT_EQ(&sale.ClassType(), &TVATodSprzedazy::Class);
    EXPECT_EQ(sale.Dane.Nazwa, QStringLiteral(u"Łąkowa Spółka"));
    EXPECT_EQ(sale.Number(), QStringLiteral("Faktura/1/2007"));
    EXPECT_EQ(sale.Remarks(), QStringLiteral("uwagi"));
    EXPECT_EQ(sale.Vat(), VatZl("22,09"));
    EXPECT_EQ(sale.Rezerwa[18], 0x7f);
    ASSERT_EQ(july.EntryCount(), 2);
    const TWpisVAT &purchase = *july.Entry(0);
    EXPECT_TRUE(purchase.IsZakup());
    EXPECT_TRUE(purchase.FixedAsset());
    EXPECT_EQ(purchase.Dane.NIP, QStringLiteral("1111111111"));
    const TWpisVAT &struck = *july.Entry(1);
    EXPECT_TRUE(struck.StruckOut());
    EXPECT_EQ(struck.GetCategory(), kvEksport);

    // the month's blocks in their stored order: flag 1, the two 64-byte
    // blocks, net and VAT per category (little-endian), then the 198 bytes
    const qsizetype flag = golden.indexOf(QByteArray("\x01\x11", 2));
    ASSERT_GT(flag, 0);
    EXPECT_EQ(golden[flag + 1 + 64 + 63], '\x22');
    // Offsets from the flag: 1 for the flag itself and 128 for the two blocks lead to the net
    // amounts. Ten categories of 8 bytes take 80, so VAT starts 80 further on, and the 198 bytes
    // follow after 160. Another category would move these positions and break files already
    // stored.
    const char *arrays = golden.constData() + flag + 1 + 128;
    EXPECT_EQ(qFromLittleEndian<qint64>(arrays + 8 * kvStawka22), VatZl("201").Units());
    EXPECT_EQ(qFromLittleEndian<qint64>(arrays + 80 + 8 * kvStawka22), VatZl("44").Units());
    EXPECT_EQ(golden[flag + 1 + 128 + 160 + 197], '\x33');

    // nothing changed: written back, the file is the same to the byte
    const QString copy = CurrentIdentityFolder + QStringLiteral("kopia.dat");
    ASSERT_TRUE(RejestrVatList()->SaveToFile(copy, false));
    EXPECT_EQ(FileBytes(copy), golden);
}

// The names of a month's amounts change nothing stored: each is the mega
// money field older files keep it in.
TEST_F(RejestrVatTest, EachNamedAmountOfAMonthIsStoredWhereOlderFilesKeepIt)
{
    using A = TVatMonthAmount;
    // Pairs each named amount with the number of its stored field. Numbers such as 11 or 40 are
    // skipped because no amount in this table uses them. Changing a pair would make existing files
    // load under the wrong name.
    const std::pair<A::Slot, int> places[] = {
        {A::SalesNet, 1}, {A::SalesVat, 2}, {A::PurchasesNet, 3}, {A::PurchasesVat, 4}, {A::CarriedIn, 5},
        {A::CarriedOut, 6}, {A::Refund, 7}, {A::ToPay, 8}, {A::Balance, 9}, {A::Refund180Days, 10},
        {A::StocktakingOutputVat, 12}, {A::BillsInputVat, 13}, {A::InputVatTotal, 16}, {A::OutputVatExcess, 17},
        {A::CashRegisterDeduction, 18}, {A::CollectionWaived, 19}, {A::InputVatExcess, 20},
        {A::CashRegisterRefund, 21}, {A::InputVatExcessTotal, 22}, {A::DeclarationNetBase, 23},
        {A::SupplyAbroadNet, 24}, {A::Refund60Days, 25}, {A::EuAcquisitionNet, 31}, {A::EuAcquisitionVat, 32},
        {A::ServicesImportNet, 33}, {A::ServicesImportVat, 34}, {A::EuSupplyNet, 35}, {A::EuSupplyVat, 36},
        {A::NewTransportVat, 37}, {A::OutputVatTotal, 38}, {A::StocktakingInputVat, 39}, {A::FixedAssetsNet, 41},
        {A::FixedAssetsVat, 42}, {A::OtherPurchasesNet, 43}, {A::OtherPurchasesVat, 44},
        {A::FixedAssetsCorrection, 49}, {A::OtherPurchasesCorrection, 50}, {A::FuelVatNotDeducted, 51},
        {A::VehiclesVatNotDeducted, 52}};
    TMiesiacVAT month;
    // Each amount is set to its own field number, and nothing is read until they are all set. Two
    // amounts swapped or sharing a field therefore show up as a wrong number, for example 2 where
    // 1 is expected.
    for (const auto &[amount, n] : places)
        month.SetMc(amount, Money::FromInteger(n));
    for (const auto &[amount, n] : places)
        EXPECT_EQ(NumberedSlots(month).GetMCurr(n), Money::FromInteger(n)) << "mc" << n;
}

TEST_F(RejestrVatTest, AMonthOfTheOlderLayoutLoadsWithZeroCategoriesAndIsWrittenInTheNewOne)
{
    TMiesiacVAT old;
    old.SetMonthStart(EncodeDate(2005, 3, 1));
    old.SetMc(VatAmount::ToPay, VatZl("12"));
    auto entry = std::make_unique<TVATodSprzedazy>();
    entry->SetNumber(QStringLiteral("FA/1"));
    old.AddEntry(std::move(entry));

    // the older record: flag 0, no blocks of 64 bytes nor category arrays
    tVqxStream out;
    // The qualified call writes just the base part of the month. The month's own SaveToStream()
    // would add the new layout with flag 1.
    old.tVqxMegaItem::SaveToStream(out);
    out.WriteByte(0);
    std::array<quint8, 198> block{};
    // A non-zero first byte shows that the 198 bytes are read from their right place, directly
    // after flag 0.
    block[0] = 0x44;
    out.WriteBuffer(block.data(), qint64(block.size()));
    // An empty list stands between the block and the entries. The order matters, since the stream
    // has no names to find its parts by.
    tVqxList().SaveToStream(out);
    old.Wpisy->SaveToStream(out);

    TMiesiacVAT loaded;
    loaded.NettoKategorii[kvStawka22] = VatZl("5"); // whatever it held goes
    tVqxStream in(out.Bytes());
    loaded.LoadFromStream(in);
    // Nothing left over means that the loader took exactly the parts written above, neither
    // stopping early nor skipping one.
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_EQ(loaded.MonthStart(), EncodeDate(2005, 3, 1));
    EXPECT_EQ(loaded.Mc(VatAmount::ToPay), VatZl("12"));
    for (int k = 0; k < KategorieVATCount; ++k) {
        EXPECT_EQ(loaded.NettoKategorii[k], Money()) << k;
        EXPECT_EQ(loaded.VatKategorii[k], Money()) << k;
    }
    // A block absent from the record stays unallocated, but saving still writes its 64 bytes.
    EXPECT_FALSE(loaded.Rezerwa1.IsAllocated());
    EXPECT_EQ(loaded.Rezerwa3[0], 0x44);
    ASSERT_EQ(loaded.EntryCount(), 1);
    EXPECT_EQ(loaded.Entry(0)->Number(), QStringLiteral("FA/1"));

    // written again: flag 1 with the zero blocks, and read back the same
    tVqxStream again;
    loaded.SaveToStream(again);
    // The new layout adds two blocks of 64 bytes and two arrays of 10 amounts of 8 bytes: 128 +
    // 160. The flag is in both sizes, as it only changes from 0 to 1.
    EXPECT_EQ(again.Size(), out.Size() + 128 + 160);
    TMiesiacVAT reread;
    tVqxStream in2(again.Bytes());
    reread.LoadFromStream(in2);
    EXPECT_EQ(in2.Remaining(), 0);
    EXPECT_EQ(reread.Rezerwa3[0], 0x44);
    EXPECT_EQ(reread.EntryCount(), 1);
}

TEST_F(RejestrVatTest, TheRegisterIsMadeOnceAndKeptOverARestart)
{
    TRejestrVAT &r = GetRejestrVAT();
    EXPECT_EQ(&GetRejestrVAT(), &r);
    TMiesiacVAT &june = *r.AddMonth(EncodeDate(2007, 6, 17));
    // Any day may be given: the 17th becomes the first of the month, which is how a month is
    // identified.
    EXPECT_EQ(june.MonthStart(), EncodeDate(2007, 6, 1));
    EXPECT_EQ(june.Rejestr(), &r);
    TFaktura &sale = Sale("Faktura/1/2007", EncodeDate(2007, 6, 14), "100", "22");
    ASSERT_EQ(ImportSalesInvoices(&june), 1);
    EXPECT_TRUE(RejestrVatList()->IsModified());
    // Key and print are copied by value because june and r do not outlive the list freed below.
    // The invoice list is not freed, so sale stays usable.
    const qint32 key = sale.RegisterKey();
    const quint32 print = june.Entry(0)->ImportedPrint();
    ASSERT_NE(key, 0);
    EXPECT_EQ(june.Entry(0)->DocumentKey(), key);
    EXPECT_TRUE(InvoicesList()->IsModified()) << "the document's key is stored with it";

    // Save before freeing: the new list reads what is on disk, and an unsaved month would be lost.
    ASSERT_TRUE(RejestrVatList()->Save());
    FreeRejestrVatList();
    FreeRetiredObjects();
    StartRejestrVatList();
    ASSERT_EQ(RejestrVatList()->Count(), 1);
    // The last day of June finds the month stored under 1 June.
    TMiesiacVAT *again = GetRejestrVAT().FindMonth(true, EncodeDate(2007, 6, 30));
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->EntryCount(), 1);
    EXPECT_EQ(again->Entry(0)->Dane.Nazwa, QStringLiteral("Odbiorca"));
    EXPECT_EQ(again->Entry(0)->Vat(), VatZl("22"));
    EXPECT_EQ(again->Entry(0)->DocumentKey(), key);
    EXPECT_EQ(again->Entry(0)->ImportedPrint(), print);
    // The invoice's entry survived with its key, so a second import recognises it and adds
    // nothing. Without the stored key it would be entered twice.
    EXPECT_EQ(ImportSalesInvoices(again), 0);
    {
        ASSERT_TRUE(InvoicesList()->Save());
        // Reads the saved invoices into a separate list, so the key is checked in the file and not
        // in the objects still in memory.
        const std::unique_ptr<tVqxList> stored = ReadStoredCopy(*InvoicesList());
        ASSERT_EQ(stored->Count(), 1);
        EXPECT_EQ(static_cast<const TCustomFaktura *>(stored->GetItem(0))->RegisterKey(), key);
    }

    // an entry's edit marks the list for saving
    EXPECT_FALSE(RejestrVatList()->DataChanged);
    again->Entry(0)->SetRemarks(QStringLiteral("zapłacono"));
    EXPECT_TRUE(RejestrVatList()->DataChanged);
}

} // namespace RejestrVatFileTestFile
