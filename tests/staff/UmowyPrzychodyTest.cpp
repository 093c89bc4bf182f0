// The contractors' income: the listing by person and period, its sums, the
// PIT-11/8B and PIT-4 lines and the module's checks before either is made.
#include "ScriptedDialogSeam.h"
#include "UmowyTestSupport.h"

#include "platform/ProgramFolder.h"
#include "staff/ModulUmowyPrzychody.h"
#include "taxes/DaneDeklaracji.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxComboBox.h"

namespace {

// Follows paid bills from the contract list through ListContractIncome into sums, and from the
// sums into the PIT-11/8B and PIT-4 data. The fixture builds contracts with one bill each, whose
// kind and payment date decide where and whether they count. The last test goes through the
// module's own buttons, where the chosen person, the period and the payer's tax data are checked
// before a declaration is made. Amounts are typed in by hand, so these tests do not depend on the
// settlement routine.
class UmowyPrzychody : public UmowyTest {
protected:
    // A contract of the person with one bill of those amounts.
    TUmowa &Contract(const char *number, bool authors, const char *gross, const char *costs, const char *income,
                     const char *advance, TDateTime paidOn)
    {
        auto contract = std::make_unique<TUmowa>();
        contract->SetNumber(QString::fromLatin1(number));
        contract->SetSpecificWork(authors);
        // One argument sets both specific work and author's rights. That choice decides which
        // group of PIT-11 fields receives the amounts: 68 to 71 with it, 52 to 55 without it.
        contract->SetAuthorsRights(authors);
        contract->Zleceniobiorca = Person("Zleceniobiorca A");
        contract->DaneSkarbowe.UrzadSkarbowy = QStringLiteral(u"Urząd Skarbowy Łódź-Górna");
        auto bill = std::make_unique<TRachunekUmowy>(contract.get());
        // A zero paidOn makes an unpaid bill. It still needs a date to be listed by, so it gets 10
        // March 2007, while a paid bill is dated on the day of payment.
        bill->SetBillDate(paidOn != 0 ? paidOn : EncodeDate(2007, 3, 10));
        bill->Kwoty[krBrutto] = Zl(gross);
        bill->Kwoty[krKoszty] = Zl(costs);
        bill->Kwoty[krDochod] = Zl(income);
        bill->Kwoty[krZaliczka] = Zl(advance);
        bill->SetPaid(paidOn != 0);
        bill->SetPaymentDate(paidOn);
        contract->AddBill(std::move(bill));
        // The pointer is taken before release() empties the unique_ptr. The returned reference is
        // good for as long as the contract stays in the list.
        TUmowa *made = contract.get();
        ContractsList()->Add(contract.release());
        return *made;
    }
    static QString Line(const TDaneDeklaracji &d, const char *key)
    {
        return QString::fromLatin1(key) + u'=' + d.Value(QString::fromLatin1(key));
    }
    static void FillPayer(tVqxItem &user)
    {
        // The payer's tax data is kept apart from the user's ordinary details. A user left without
        // it is asked to complete it before PIT-4, as the last test shows.
        TSkarboweDane &t = user.Skarbowe.Get();
        t.Osoba = 1;
        t.Imie = QStringLiteral("Jan");
        t.Nazwisko = QStringLiteral("Kowalski");
        t.DataUrodzenia = EncodeDate(1970, 5, 1);
        t.NIP = QStringLiteral("526-025-02-74");
        t.UrzadSkarbowy = QStringLiteral(u"Urząd Skarbowy Warszawa-Mokotów");
    }

    TScriptedDialogSeam seam;
};

TEST_F(UmowyPrzychody, TheTwoBillsOfAPersonFillTheirGroupsOfPit11)
{
    TUmowa &work = Contract("UM/1/2007", true, "1000", "500", "500", "95", EncodeDate(2007, 3, 15));
    Contract("UM/2/2007", false, "500", "100", "400", "76", EncodeDate(2007, 3, 20));
    TPrzychodyFiltr f;
    f.Od = EncodeDate(2007, 1, 1);
    f.Do = EncodeDate(2007, 12, 31);
    // The contract stands for its person here: the other contract of the same contractor is listed
    // and summed too.
    f.Osoba = &work;
    TStringsWithObjects rows;
    TPrzychodySumy sums;
    ListContractIncome(*ContractsList(), f, rows, sums);
    // With one person chosen the rows are just the two bills. Without a person, as in the next
    // test, a heading row is added.
    EXPECT_EQ(rows.size(), 2);

    tVqxItem user;
    FillPayer(user);
    const TDaneDeklaracji d = Pit11Data(sums, user, work, f.Od, f.Do);
    for (const char16_t *line : {u"52=500,00 zł", u"53=100,00 zł", u"54=400,00 zł", u"55=76,00 zł",
                                 u"68=1.000,00 zł", u"69=500,00 zł", u"70=500,00 zł", u"71=95,00 zł", u"75=-",
                                 u"76=-", u"79A=X", u"4=1-01-2007", u"5=31-12-2007", u"7=", u"7A=X",
                                 u"8=Kowalski, Jan, 1-05-1970", u"6=Urząd Skarbowy Łódź-Górna", u"20=Zleceniobiorca",
                                 u"21=Adam", u"56=", u"80=Jan", u"81=Kowalski"})
        EXPECT_TRUE(d.Lines().contains(QString::fromUtf16(line))) << QString::fromUtf16(line).toStdString();
    EXPECT_EQ(d.Lines().first(), QStringLiteral("[Dane]"));
    // The checks above would not notice a surplus or a missing line elsewhere, so the total is
    // pinned as well.
    EXPECT_EQ(d.Lines().size(), 1 + 85 + 2);

    const TDaneDeklaracji pit4 = Pit4Data(sums, user, EncodeDate(2007, 3, 1));
    // Key 52 has an empty value, so this also checks that an empty field still gets its line,
    // "52=".
    for (const char *key : {"4", "5", "50", "51", "52", "53", "55"})
        EXPECT_TRUE(pit4.Lines().contains(Line(pit4, key)));
    EXPECT_EQ(pit4.Value(QStringLiteral("4")), QStringLiteral("3"));
    EXPECT_EQ(pit4.Value(QStringLiteral("5")), QStringLiteral("2007"));
    // PIT-4 adds up both kinds of contract: 95 + 76 = 171.
    EXPECT_EQ(pit4.Value(QStringLiteral("50")), QStringLiteral(u"171,00 zł"));
    EXPECT_EQ(pit4.Value(QStringLiteral("53")), QStringLiteral(u"171,00 zł"));
    EXPECT_EQ(pit4.Value(QStringLiteral("52")), QString());
    EXPECT_EQ(pit4.Lines().size(), 1 + 60 + 1);
}

TEST_F(UmowyPrzychody, UnpaidBillsAreListedOnlyWhenAskedAndNeverDeclared)
{
    Contract("UM/1/2007", false, "500", "100", "400", "76", EncodeDate(2007, 3, 20));
    Contract("UM/2/2007", false, "700", "140", "560", "99", 0);                      // unpaid, dated 10-03
    Contract("UM/3/2007", false, "900", "180", "720", "120", EncodeDate(2007, 4, 2)); // paid in April
    const struct {
        bool Unpaid;
        // The unpaid bill adds a row but leaves the sums alone. If it were counted, the advance
        // would be 76 + 99 = 175 and not 76.
        qsizetype Rows;
        const char *Advance;
    } cases[] = {{false, 2, "76"}, {true, 3, "76"}};
    for (const auto &c : cases) {
        TPrzychodyFiltr f;
        f.Od = EncodeDate(2007, 3, 1);
        f.Do = EncodeDate(2007, 3, 31);
        f.NieZaplaconeTez = c.Unpaid;
        TStringsWithObjects rows;
        TPrzychodySumy sums;
        ListContractIncome(*ContractsList(), f, rows, sums);
        // One heading row for the person, then the bills.
        EXPECT_EQ(rows.size(), c.Rows);
        EXPECT_TRUE(rows.first().Text.contains(QStringLiteral("Zleceniobiorca")));
        EXPECT_TRUE(dynamic_cast<TUmowa *>(rows.first().Object));
        EXPECT_EQ(sums.Inne[3], Zl(c.Advance));
        EXPECT_EQ(sums.Inne[0], Zl("500"));
    }
}

TEST_F(UmowyPrzychody, Pit4IsForOneWholeMonthOfAllPersons)
{
    // The refused periods miss the rule in different ways: one day short at the end, two months
    // long, starting on the second day, and no dates at all.
    const struct {
        TDateTime From, To;
        bool Refused;
    } periods[] = {
        {EncodeDate(2007, 3, 1), EncodeDate(2007, 3, 31), false},
        {EncodeDate(2007, 3, 1), EncodeDate(2007, 3, 30), true},
        {EncodeDate(2007, 3, 1), EncodeDate(2007, 4, 30), true},
        {EncodeDate(2007, 3, 2), EncodeDate(2007, 3, 31), true},
        {0, 0, true},
    };
    for (const auto &p : periods)
        EXPECT_EQ(ErrorTextOf([&] { CheckPit4Period(p.From, p.To); }),
                  p.Refused ? QStringLiteral(u"Do PIT-4 musisz wybrać jeden pełny miesiąc!") : QString());

    Contract("UM/1/2007", false, "500", "100", "400", "76", EncodeDate(2007, 1, 20));
    auto *user = new tVqxItem;
    user->Dane.Nazwa = QStringLiteral("Moja Firma");
    UsersList()->Add(user);
    // This user has no tax data, which the last check of the test depends on.
    UsersList()->SetCurrent(user);
    TeModulUmowyPrzychody module;
    module.resize(1000, 600);
    module.show();
    ASSERT_EQ(module.cbKto->count(), 2);
    EXPECT_EQ(module.cbKto->itemText(1), QStringLiteral("- wszyscy"));
    EXPECT_EQ(ErrorTextOf([&] { module.bPIT4Click(); }), QStringLiteral(u"Wybierz z listy wykonawców: \"wszyscy\"!"));
    // The two declarations want opposite choices: PIT-4 needs the entry for all persons, and with
    // that entry chosen PIT-11/8B is refused for want of a single one.
    module.cbKto->setCurrentIndex(1);
    EXPECT_EQ(ErrorTextOf([&] { module.bWygenerujPIT11_8BClick(); }),
              QStringLiteral(u"Musisz wybrać z listy jednego, konkretnego wykonawcę!"));
    EXPECT_EQ(ErrorTextOf([&] { module.bEdytujDaneSkarboweClick(); }),
              QStringLiteral(u"Błąd wyboru z listy.\r\nAby funkcja działała, musisz mieć jakieś zapłacone rachunki "
                             u"za dany okres."));

    // January of all persons, the user without tax data: asked, refused.
    module.belka->SelectMonth();
    // The sums belong to the last refresh, so the list is refreshed after the month is chosen and
    // before they are read.
    module.RefreshList();
    EXPECT_EQ(module.Sumy().Inne[3], Zl("76"));
    // Answering No to the offer to complete the data ends in the exception below, and the file
    // check after it shows that nothing had been written by then.
    seam.ExpectMessage(false, QStringLiteral(u"Nie ma pełnych danych skarbowych użytkownika! Czy poprawić teraz?"));
    EXPECT_EQ(ErrorTextOf([&] { module.bPIT4Click(); }),
              QStringLiteral(u"Przerwano!\r\nDo wygenerowania deklaracji potrzebne są pełne dane skarbowe "
                             u"użytkownika."));
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_FALSE(QFile::exists(ProgramFolder() + QStringLiteral("dane_pit_4.vqx")));
}

} // namespace
