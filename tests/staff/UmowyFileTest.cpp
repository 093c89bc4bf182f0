// The stored contract: the golden files written back byte for byte, the
// old record's migration and a truncated file.
#include "UmowyTestSupport.h"

#include "data/GenericSlotAccess.h"
#include "data/DataLists.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace UmowyFileTestFile {

namespace {

// Checks the stored form of contracts in both directions: contracts built in memory must give the
// bytes of the golden files, and those bytes, once read, must be written back unchanged. The
// builders put a contract into the shared list, Written saves that list to a copy, and ReadFile
// replaces the data file and starts the lists again. The same path carries a record of the old
// form through two rounds of reading and saving, and a truncated file into the read error. The
// builders and the golden files belong together: a changed value on one side breaks the byte
// comparison.
QString GoldenPath(const char *name) { return QStringLiteral(MORWEK_TESTS_DIR "/staff/data" "/") + QString::fromUtf8(name); }

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, which is why the tests assert that the
    // golden bytes are not empty before they compare anything.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A party as the stored form keeps it (nothing for the reader to repair).
TDane StoredParty(const char *id, const char *name, bool person)
{
    TDane d;
    d.ID = QString::fromUtf8(id);
    d.Nazwa = QString::fromUtf8(name);
    // A person gets name parts, a salutation and a PESEL, while a company repeats its name in
    // Firma. These values are part of the golden bytes.
    if (person) {
        d.Imie = QStringLiteral("Adam");
        d.Nazwisko = QStringLiteral("Nowak");
        d.Zwrot = QStringLiteral("Pan");
        d.PESEL = QStringLiteral("70010112345");
    } else {
        d.Firma = d.Nazwa;
    }
    d.Miasto = QStringLiteral("Warszawa");
    return d;
}

// The contract of the first golden file: tax data and three bills, the last
// with non-zero bytes after its amounts.
void AddContractWithBills()
{
    auto contract = std::make_unique<TUmowa>();
    TUmowa &c = *contract;
    c.SetNumber(QStringLiteral("UM/1/2007"));
    c.SetSubject(QStringLiteral(u"Prace porządkowe"));
    c.SetDrawnUpDate(EncodeDate(2007, 1, 10));
    c.SetHasTaxData(true);
    c.SetMonthlyPayMode(true);
    c.SetMonthlyPay(Zl("1000"));
    c.SetMonthlyPayments(3);
    c.Zleceniodawca = StoredParty("MOJA", "Moja Firma", false);
    c.Zleceniobiorca = StoredParty("ZLEC", "Zleceniobiorca A", true);
    c.DaneSkarbowe.Osoba = 1;
    c.DaneSkarbowe.Nazwisko = QStringLiteral("Zleceniobiorca");
    c.DaneSkarbowe.UrzadSkarbowy = QStringLiteral(u"Urząd Skarbowy Warszawa-Śródmieście");
    for (int n = 1; n <= 3; ++n) {
        auto bill = std::make_unique<TRachunekUmowy>(&c);
        // Each date is counted from 31 January and not from the bill before, so the short February
        // cannot pull the March date down with it.
        bill->SetBillDate(AddMonths(n - 1, EncodeDate(2007, 1, 31)));
        // Every amount differs by bill and by position, so a swapped field or bill shows. For the
        // third bill, position 0 holds 30000 units and position 15 holds 3 * 10000 * 16 - 15 =
        // 479985.
        for (int i = 0; i < krKwotCount; ++i)
            bill->Kwoty[size_t(i)] = Money::FromUnits(qint64(n) * 10000 * (i + 1) - i);
        if (n == 3)
            for (int i = 0; i < TRachunekUmowy::TailSize; ++i)
                bill->Reszta[size_t(i)] = quint8(i * 3 + 1);
        bill->SetPaid(n == 1);
        c.AddBill(std::move(bill));
    }
    ContractsList()->Add(contract.release());
}

// The second: no bills, no tax data's flag change.
void AddContractWithoutBills()
{
    auto contract = std::make_unique<TUmowa>();
    contract->SetNumber(QStringLiteral("UM/2/2007"));
    // With this flag set a contract without bills is read back without bills. The record in the
    // migration test lacks the flag and comes back with one bill.
    contract->SetHasTaxData(true);
    contract->SetSpecificWork(true);
    contract->SetFixedPay(Zl("2500"));
    contract->Zleceniodawca = StoredParty("MOJA", "Moja Firma", false);
    contract->Zleceniobiorca = StoredParty("WYKO", "Wykonawca Dzieła", true);
    ContractsList()->Add(contract.release());
}

} // namespace

// Adds the two directions of storage to the contract fixture. Both work on the shared contract
// list, so a contract pointer taken before ReadFile must not be used after it.
class UmowyFile : public UmowyTest {
protected:
    // Reads the data file of kind 27 from bytes (the lists started again).
    void ReadFile(const QByteArray &bytes)
    {
        FreeContractLists();
        QFile::remove(DataFilePath(27));
        {
            // The inner block closes the file, and so flushes it, before the lists are started
            // again on it.
            QFile file(DataFilePath(27));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        }
        StartContractLists();
    }
    QByteArray Written()
    {
        // The list is saved beside the data file, so taking the bytes leaves file 27 as the test
        // put it.
        const QString copy = CurrentIdentityFolder + QStringLiteral("kopia.dat");
        EXPECT_TRUE(ContractsList()->SaveToFile(copy, false));
        return FileBytes(copy);
    }
};

TEST_F(UmowyFile, TheGoldenContractsAreWrittenAndReadBackByteForByte)
{
    const struct {
        const char *file;
        void (*build)();
        int bills;
    } cases[] = {{"umowa_z_rachunkami.dat", AddContractWithBills, 3},
                 {"umowa_bez_rachunkow.dat", AddContractWithoutBills, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QByteArray golden = FileBytes(GoldenPath(c.file));
        ASSERT_FALSE(golden.isEmpty());
        // The list still holds the contract read in the case before, and it would otherwise be
        // written along with the new one.
        ContractsList()->Clear();
        c.build();
        const QByteArray built = Written();
        EXPECT_TRUE(built == golden);

        ReadFile(golden);
        ASSERT_EQ(ContractsList()->Count(), 1);
        auto *contract = dynamic_cast<TUmowa *>(ContractsList()->GetItem(0));
        ASSERT_NE(contract, nullptr);
        EXPECT_EQ(contract->BillCount(), c.bills);
        EXPECT_EQ(contract->HasBills(), c.bills > 0);
        if (c.bills == 0) {
            // BillCount and HasBills have already been called here, so this also shows that asking
            // for the count does not create the list of bills.
            EXPECT_EQ(contract->RachunkiIfMade(), nullptr);
        }
        const QByteArray written = Written();
        // The sizes are compared first because a file that is merely cut short has no differing
        // byte to point at, just an end.
        EXPECT_EQ(written.size(), golden.size());
        EXPECT_TRUE(written == golden) << "first difference at "
                                       << std::mismatch(written.begin(), written.end(), golden.begin(), golden.end())
                                                  .first -
                                              written.begin();
    }
    // the last bill closes the file: its twenty amounts little-endian, then
    // the 168 bytes as they were
    ReadFile(FileBytes(GoldenPath("umowa_z_rachunkami.dat")));
    auto *contract = dynamic_cast<TUmowa *>(ContractsList()->GetItem(0));
    ASSERT_NE(contract, nullptr);
    const TRachunekUmowy &third = *contract->Bill(2);
    EXPECT_EQ(third.Number(), QStringLiteral("UM/1/2007/3"));
    EXPECT_EQ(third.Amount(krNetto), Money::FromUnits(3 * 10000 * 16 - 15));
    EXPECT_EQ(third.Reszta[167], quint8(167 * 3 + 1));
    EXPECT_TRUE(contract->Bill(0)->Paid());
    EXPECT_EQ(contract->DaneSkarbowe.UrzadSkarbowy, QStringLiteral(u"Urząd Skarbowy Warszawa-Śródmieście"));
    const QByteArray golden = FileBytes(GoldenPath("umowa_z_rachunkami.dat"));
    // Twenty amounts of 8 bytes fill the first 160 bytes of the block, so the amount at position
    // 19 starts at byte 152 and the 168 remaining bytes start at byte 160.
    const QByteArray block = golden.right(TRachunekUmowy::BlockSize);
    EXPECT_EQ(qFromLittleEndian<qint64>(block.constData()), 30000);
    EXPECT_EQ(qFromLittleEndian<qint64>(block.constData() + 19 * 8), 3 * 10000 * 20 - 19);
    EXPECT_EQ(quint8(block[160]), 1);
}

TEST_F(UmowyFile, AnOldRecordBecomesOneBillAndStaysOneAfterSaving)
{
    auto old = std::make_unique<TUmowa>();
    old->SetNumber(QStringLiteral("UM/7/2005"));
    old->SetOldOfficeName(QStringLiteral("US Warszawa"));
    old->SetOldOfficeAddress(QStringLiteral("ul. Skarbowa 1"));
    old->SetOldOfficeAccount(QStringLiteral("11 2222 3333"));
    old->SetOldBillNote(QStringLiteral("uwaga"));
    old->SetOldBillDate(EncodeDate(2005, 3, 31));
    old->SetOldPaymentDate(EncodeDate(2005, 4, 5));
    // The numbered slots of the old record in the order of a bill's amounts: position 0 comes from
    // slot 50 and position 15, the net amount, from slot 71. The order is not ascending, since
    // position 10 comes from slot 76.
    static constexpr int fields[krKwotCount] = {50, 52, 53, 55, 56, 58, 60, 61, 62, 64,
                                                76, 66, 67, 69, 70, 71, 72, 73, 78, 80};
    for (int i = 0; i < krKwotCount; ++i)
        NumberedSlots(*old).SetMCurr(fields[i], Money::FromInteger(i + 1));
    old->Zleceniobiorca.Nazwa = QStringLiteral("Dawny Zleceniobiorca");
    old->Zleceniobiorca.NIP = QStringLiteral("5260250274");
    ASSERT_FALSE(old->HasTaxData()); // stored in the old form: no tax data, no bills
    ContractsList()->Add(old.release());
    const QByteArray oldFile = Written();

    // read the old record, save it and read it again: one bill each time
    QByteArray bytes = oldFile;
    // The first round reads the old form and the second reads what the first one saved. A
    // migration that ran again on its own output would show as a second bill or as lost amounts.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ReadFile(bytes);
        ASSERT_EQ(ContractsList()->Count(), 1);
        auto *contract = dynamic_cast<TUmowa *>(ContractsList()->GetItem(0));
        ASSERT_NE(contract, nullptr);
        ASSERT_EQ(contract->BillCount(), 1);
        const TRachunekUmowy &bill = *contract->Bill(0);
        EXPECT_TRUE(bill.Paid()); // flag 65 from the payment date
        EXPECT_EQ(bill.BillNote(), QStringLiteral("uwaga"));
        EXPECT_EQ(bill.BillDate(), EncodeDate(2005, 3, 31));
        EXPECT_EQ(bill.PaymentDate(), EncodeDate(2005, 4, 5));
        for (int i = 0; i < krKwotCount; ++i)
            EXPECT_EQ(bill.Amount(i), Money::FromInteger(i + 1)) << i;
        // The old gross is emptied once the amounts have moved into the bill, so they are not held
        // twice.
        EXPECT_EQ(contract->OldGross(), Money());
        EXPECT_TRUE(contract->HasTaxData());
        EXPECT_EQ(contract->DaneSkarbowe.UrzadSkarbowy, QStringLiteral("US Warszawa"));
        EXPECT_EQ(contract->OldOfficeName(), QString());
        EXPECT_EQ(contract->OldOfficeAccount(), QStringLiteral("11 2222 3333")); // kept
        EXPECT_EQ(contract->PitAccount(), QStringLiteral("11 2222 3333"));
        bytes = Written();
    }
}

TEST_F(UmowyFile, ATruncatedFileGivesTheReadErrorAndIsNeverWrittenOver)
{
    // The cut falls inside the last bill's closing 168 bytes: 68 of them remain, and the amounts
    // before them are whole. Even so small a loss must count as a read error.
    const QByteArray cut = FileBytes(GoldenPath("umowa_z_rachunkami.dat")).chopped(100);
    ASSERT_FALSE(cut.isEmpty());
    ReadFile(cut);
    m_ui.ExpectMessage(false);
    // The error comes from the first use of the list and not from ReadFile, so the message is
    // scripted just before this call.
    EXPECT_ANY_THROW(ContractsList()->Count());
    // After a failed read the list does not hold what the file holds, so saving has to be refused
    // or the remaining data would be replaced.
    EXPECT_FALSE(ContractsList()->Save());
    EXPECT_TRUE(FileBytes(DataFilePath(27)) == cut);
}

} // namespace UmowyFileTestFile
