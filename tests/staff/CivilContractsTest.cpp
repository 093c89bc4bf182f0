// The civil-law contracts: their fields as data, their templates filled and
// printed with both sides' copies.
#include "ContractPrintSupport.h"

#include "core/Cp1250.h"
#include "data/PrintFields.h"
#include "platform/ProgramFolder.h"
#include "app/PrintTemplates.h"
#include "staff/CivilContracts.h"
#include "core/TaxTables.h"

#include <QPrinter>

#include <functional>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace CivilContractsTestFile {

namespace {

// stold throws when the text does not begin with a number, so a mistyped amount fails the test at
// once. Amounts are written with a dot, as the C locale reads them.
Money Zl(const char *text) { return Money::FromValue(std::stold(text)); }

using TFieldsFn = QStringList (*)(const TDane &, const TDane &, const TCivilContractValues &);
using TPrintFn = bool (*)(const TDane &, const TDane &, const TCivilContractValues &);

// Ties a template's file name to two functions over the same inputs, one giving the KEY=value
// lines and one printing them. The shared signatures let one loop run over contracts of different
// kinds.
struct TCivil {
    const char *Template;
    TFieldsFn Fields;
    TPrintFn Print;
};

// Both looping tests walk this table, so a contract added here gets its common fields, its filled
// template and its copies checked without further code.
const TCivil kCivil[] = {
    {"wzorzec_umowa_sprzedazy.vqx", SaleContractFields, PrintSaleContract},
    {"wzorzec_umowa_uzyczenia.vqx", LendingContractFields, PrintLendingContract},
    {"wzorzec_umowa_darowizny_rzeczy.vqx", ThingDonationContractFields, PrintThingDonationContract},
    {"wzorzec_umowa_darowizny_pieniedzy.vqx", MoneyDonationContractFields, PrintMoneyDonationContract},
    {"wzorzec_umowa_najmu.vqx", TenancyContractFields, PrintTenancyContract},
    {"wzorzec_umowa_dzierzawy.vqx", LeaseContractFields, PrintLeaseContract},
    {"wzorzec_umowa_pozyczki.vqx", LoanContractFields, PrintLoanContract},
};

class CivilContracts : public TPrintTest {
protected:
    // The templates go in first, because the tests read them back from the program folder. Firm,
    // place and subject carry angle brackets and ampersands, so a field that skips escaping shows
    // up in the comparisons.
    CivilContracts()
    {
        InstallContractTemplates();
        user.Imie = QStringLiteral("Jan");
        user.Nazwisko = QStringLiteral("Nowak");
        user.Firma = QStringLiteral("Pracownia <Stron> & Syn");
        user.Miasto = QStringLiteral("Opole");
        client.Imie = QStringLiteral("Anna");
        client.Nazwisko = QStringLiteral("Kowalska");
        v.Date = EncodeDate(2007, 6, 14);
        v.Place = QStringLiteral("Opole & okolice");
        v.CopiesPerSide = 2;
        v.Subject = QStringLiteral("rower <czerwony>");
        v.Amount = Zl("1000");
        v.PaymentDate = EncodeDate(2007, 12, 31);
        // Together with DateTo this spans the whole of 2007, the period over which the loan test
        // computes its interest.
        v.DateFrom = EncodeDate(2007, 1, 1);
        v.DateTo = EncodeDate(2007, 12, 31);
        v.NoticeDays = 30;
        v.Purpose = QStringLiteral("nauka");
        v.RentDay = 10;
        v.AnnualRate = Zl("10");
        v.PenaltyRate = Zl("13");
    }

    TDane user, client;
    TCivilContractValues v;
};

TEST_F(CivilContracts, FieldsBeginAndEndAlikeAndEscapeTheData)
{
    for (const TCivil &c : kCivil) {
        const QStringList f = c.Fields(user, client, v);
        SCOPED_TRACE(c.Template);
        EXPECT_EQ(PrintFieldLineKey(f.first()), QStringLiteral("DATA-UMOWY"));
        EXPECT_EQ(PrintFieldValue(f, QStringLiteral("DATA-UMOWY")), QStringLiteral("14 czerwca 2007"));
        EXPECT_EQ(PrintFieldValue(f, QStringLiteral(u"MIEJSCOWOŚĆ")), QStringLiteral("Opole &amp; okolice"));
        EXPECT_EQ(PrintFieldValue(f, QStringLiteral("USER-IMIENAZWISKO")), QStringLiteral("Jan Nowak"));
        // The opening angle bracket and the ampersand are escaped, while the closing bracket stays
        // as typed.
        EXPECT_TRUE(PrintFieldValue(f, QStringLiteral("USER-PELNEDANE")).contains(QStringLiteral("&lt;Stron> &amp; Syn")));
        EXPECT_EQ(PrintFieldValue(f, QStringLiteral("KLIENT-IMIENAZWISKO")), QStringLiteral("Anna Kowalska"));
        // Two copies for each of the two sides make 4. The total stands before the per-side
        // number, and the pair closes the list.
        EXPECT_EQ(f.at(f.size() - 2), QStringLiteral("ILE-EGZ-RAZEM=4"));
        EXPECT_EQ(f.last(), QStringLiteral("ILE-EGZ=2"));
        // An empty subject passes, so a contract without this key can stay in the loop; where
        // there is a value, it must be escaped.
        const QString subject = PrintFieldValue(f, QStringLiteral("PRZEDMIOT"));
        EXPECT_TRUE(subject.isEmpty() || subject == QStringLiteral("rower &lt;czerwony>"));
    }
    const QStringList sale = SaleContractFields(user, client, v);
    EXPECT_EQ(PrintFieldValue(sale, QStringLiteral("CENA")), QStringLiteral(u"1.000,00 zł"));
    EXPECT_EQ(PrintFieldValue(sale, QStringLiteral("CENA-SLOWNIE")), AmountInWords(Zl("1000")));
    EXPECT_EQ(PrintFieldValue(sale, QStringLiteral("FORMA-ZAPLATY")), QStringLiteral(u"gotówką"));
    EXPECT_EQ(PrintFieldValue(sale, QStringLiteral("TERMIN-ZAPLATY")), QStringLiteral("31 grudnia 2007"));
    // The list in sale was built before this change, so the fields are asked for again to see the
    // other form of payment.
    v.ByTransfer = true;
    EXPECT_EQ(PrintFieldValue(SaleContractFields(user, client, v), QStringLiteral("FORMA-ZAPLATY")),
              QStringLiteral("przelewem"));
    const QStringList rent = TenancyContractFields(user, client, v);
    // Tenancy and lease give the same lines in the same order, so the checks on rent below hold
    // for both.
    EXPECT_EQ(rent, LeaseContractFields(user, client, v));
    EXPECT_EQ(PrintFieldValue(rent, QStringLiteral("DZIEN")), QStringLiteral("10"));
    EXPECT_EQ(PrintFieldValue(rent, QStringLiteral("WYPOWIEDZENIE")), QStringLiteral("30"));
    EXPECT_EQ(PrintFieldValue(rent, QStringLiteral("CZYNSZ")), QStringLiteral(u"1.000,00 zł"));
}

TEST_F(CivilContracts, TheLoanTakesItsContractualInterest)
{
    v.ByTransfer = true;
    const QStringList f = LoanContractFields(user, client, v);
    // The expected interest comes from the shared calculation, on 1000 at 10 percent, with the end
    // date passed before the start date. The check above zero keeps two empty results from
    // agreeing with each other.
    const Money interest = ComputeInterest(0, true, v.Amount, v.AnnualRate, v.DateTo, v.DateFrom);
    EXPECT_GT(interest, Money());
    EXPECT_EQ(PrintFieldValue(f, QStringLiteral("KWOTA-ODSETEK")), MoneyToText(interest));
    EXPECT_EQ(PrintFieldValue(f, QStringLiteral("KWOTA-ODSETEK-SLOWNIE")), AmountInWords(interest));
    EXPECT_EQ(PrintFieldValue(f, QStringLiteral("ODSETKI")), QStringLiteral("10,00"));
    EXPECT_EQ(PrintFieldValue(f, QStringLiteral("KARNE-ODSETKI")), QStringLiteral("13,00"));
    EXPECT_EQ(PrintFieldValue(f, QStringLiteral("FORMA")), QStringLiteral("przelewem"));
    EXPECT_EQ(PrintFieldValue(f, QStringLiteral("TERMIN")), QStringLiteral("31 grudnia 2007"));
}

TEST_F(CivilContracts, EveryTemplateFillsAndPrintsBothSidesCopies)
{
    // An existing file is never replaced.
    tmp.WriteFile(QStringLiteral("program/wzorzec_umowa_najmu.vqx"), QByteArray("moja [PRZEDMIOT]"));
    InstallContractTemplates();
    EXPECT_EQ(TTempProgramFolder::ReadFile(ProgramFolder() + QStringLiteral("wzorzec_umowa_najmu.vqx")),
              QByteArray("moja [PRZEDMIOT]"));
    // The short text written above has no numbered paragraph and would fail the loop, so it is
    // removed and the standard template installed in its place.
    QFile::remove(ProgramFolder() + QStringLiteral("wzorzec_umowa_najmu.vqx"));
    InstallContractTemplates();
    for (const TCivil &c : kCivil) {
        SCOPED_TRACE(c.Template);
        const QString text = FillPrintTemplate(
            DecodeCp1250(TTempProgramFolder::ReadFile(ProgramFolder() + QString::fromLatin1(c.Template))),
            c.Fields(user, client, v));
        // Finds a key still in brackets, made of capitals with the Polish ones, a hash, a
        // paragraph sign or a hyphen. A paragraph sign left without its number is caught too.
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral(u"\\[[A-ZĄĆĘŁŃÓŚŹŻ#§-]+\\]")))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Opole &amp; okolice")));
        EXPECT_TRUE(text.contains(QStringLiteral(u"§ 1.")));
        EXPECT_EQ(ProposedCopies(tmp.Root() + QStringLiteral("umowa.pdf"), [&] { return c.Print(user, client, v); }), 4);
        // The printer's own copy count stays at 1 although four copies were proposed.
        EXPECT_EQ(CurrentPrinter().copyCount(), 1);
        EXPECT_TRUE(Texts(0).join(QLatin1Char(' ')).contains(QStringLiteral("Kowalska")));
    }
}

} // namespace

} // namespace CivilContractsTestFile
