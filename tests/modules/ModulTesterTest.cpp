// The number tester: the verdicts and comments of the ten kinds of number,
// the look-ups of banks and postal codes, and the clipboard text.
#include "CalculatorsTestSupport.h"
#include "contacts/ContactsParts.h"
#include "contacts/KodyPocztowe.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "core/Validators.h"
#include "modules/ModulTester.h"
#include "payments/BazaBankow.h"
#include "payments/DefBanki.h"
#include "ui/ClickableLabel.h"
#include "ui/FlatTabSet.h"
#include "ui/Notebook.h"
#include "ui/TabSet.h"

#include <QLineEdit>
#include <memory>

namespace {

// One tester form per test, built on the contacts parts and the two bank lists. Tests put a number
// in with Type and read the answer back from the two captions and the glyph; no separate check
// command is called, so setting the text alone must refresh them.
class ModulTester : public CalculatorsTest {
protected:
    ModulTester()
    {
        RegisterContactsParts();
        StartBankLists();
        StartBankDatabaseList();
        form.reset(CreateForm<TeModulTester>());
    }
    ~ModulTester() override
    {
        // The form goes before the lists, so they exist for its whole life. Left to the member's
        // own destruction, it would go only after this body, when the lists are already freed.
        form.reset();
        FreeBankLists();
        FreeBankDatabaseList();
        FreeContactsLists();
    }
    // Types the number on the kind's tab.
    void Type(int kind, const QString &number)
    {
        form->ts->SetTabIndex(kind);
        form->Edit(kind)->setText(number);
    }
    QString Verdict() const { return form->lbWynik->Caption(); }
    QString Comment() const { return form->lbKomentarz->Caption(); }

    std::unique_ptr<TeModulTester> form;
};

} // namespace

TEST_F(ModulTester, VerdictsAndComments)
{
    struct TCase {
        int kind;
        const char *number;
        bool valid;
        const char16_t *verdict;
        const char16_t *comment; // nullptr: not checked
    };
    // The nine digits 123456780 count as too short when typed plain, but as invalid when typed
    // with dashes. 123456785 differs only in its last digit and passes. For kind 9 the comment is
    // filled even when the number is rejected.
    const TCase cases[] = {
        {0, "", false, u"Wpisz numer, który chcesz sprawdzić", nullptr},
        {0, "1234567890", false, u"BŁĘDNY NIP", nullptr},
        {2, "123456780", false, u"Numer zbyt krótki", u""},
        {2, "123-456-780", false, u"Numer nieprawidłowy", u""},
        {2, "123456785", true, u"Numer formalnie poprawny.", u""},
        {5, "4111111111111111", true, u"Numer formalnie poprawny.", u"Karta VISA."},
        {5, "5555555555554444", true, u"Numer formalnie poprawny.", u"Karta Eurocard/Mastercard."},
        {9, "01712345678", true, u"Numer formalnie poprawny.", u"Branżowy"},
        {9, "x", false, u"Numer zbyt krótki", u"Nieznany numer oddziału NFZ"},
        {9, "99", false, u"Numer zbyt krótki", u"Nieznany numer oddziału NFZ"},
    };
    for (const TCase &c : cases) {
        Type(c.kind, QString::fromLatin1(c.number));
        EXPECT_EQ(form->nb->PageIndex(), c.kind);
        EXPECT_EQ(Verdict(), QString::fromUtf16(c.verdict)) << c.number;
        EXPECT_EQ(form->lbWynik->Glyph(), c.valid ? b_OK_OK : b_Uwaga) << c.number;
        // An empty literal is not a null pointer, so the rows with u"" do check that the comment
        // is empty.
        if (c.comment) {
            EXPECT_EQ(Comment(), QString::fromUtf16(c.comment)) << c.number;
        }
    }
    // The leading digits are enough to name the branch: neither 00712 nor 016 passes for a
    // complete number, yet both are resolved.
    EXPECT_EQ(NfzBranchName(QStringLiteral("00712")), QStringLiteral("Mazowiecki"));
    EXPECT_EQ(NfzBranchName(QStringLiteral("016")), QStringLiteral("Zachodniopomorski"));
}

TEST_F(ModulTester, TreeListsTheTenKindsAndSelectsTheTab)
{
    // Fatal on a mismatch, because topLevelItem returns null for an index out of range and the
    // rows below rely on index 8.
    ASSERT_EQ(form->tv->topLevelItemCount(), TeModulTester::KindCount);
    EXPECT_EQ(form->tv->editTriggers(), QAbstractItemView::NoEditTriggers);
    form->tv->setCurrentItem(form->tv->topLevelItem(8));
    EXPECT_EQ(form->ts->TabIndex(), 8);
    EXPECT_EQ(form->nb->PageIndex(), 8);
}

TEST_F(ModulTester, AccountShowsBranchAndBankPostalCodeItsTowns)
{
    // The answer to the message has to be waiting before the import brings it up. The branch list
    // is rebuilt after the import, and only then does the form look the account up.
    hooks.ExpectMessage(true, QStringLiteral(u"Banków"));
    ASSERT_EQ(ImportBankList(QStringLiteral(MORWEK_TESTS_DIR "/modules/data" "/oddzialy_proba.txt")), 4);
    RebuildBankBranchList();
    // Eight digits of the bank number and sixteen of the account make 24; an NRB puts two check
    // digits in front, 26 in all.
    const QString account = BankAccountToNrb(QStringLiteral("12401053-1234567890123456"), false);
    ASSERT_TRUE(IsValidBankAccount(account)) << account.toStdString();
    Type(3, account);
    EXPECT_EQ(form->lbWynik->Glyph(), b_OK_OK);
    EXPECT_EQ(Verdict(), EscapeMarkup(BankBranchName(account)));
    // The comparison above would also hold if both sides were empty.
    EXPECT_FALSE(Verdict().isEmpty());
    EXPECT_TRUE(Comment().contains(QStringLiteral("Bank Polska Kasa Opieki"))) << Comment().toStdString();

    auto *kod = new TKod2005;
    kod->Kod = QStringLiteral("49-300");
    kod->Miasto = QStringLiteral("Brzeg");
    Kody2005List()->Add(kod);
    for (const char16_t *town : {u"Brzeg", u"Skarbimierz"}) {
        auto *m = new TMiasto;
        m->Kod = QStringLiteral("49-300");
        m->Miasto = QString::fromUtf16(town);
        MiastaList()->Add(m);
    }
    Type(4, QStringLiteral("49-300"));
    EXPECT_EQ(form->lbWynik->Glyph(), b_OK_OK);
    EXPECT_EQ(Verdict(), QStringLiteral("Brzeg, Skarbimierz"));
    // The record is still read after Add, so the list must keep this very object and the test must
    // not delete it.
    EXPECT_EQ(Comment(), kod->OpisHtmlDoListy());
}

TEST_F(ModulTester, ClipboardHoldsThreePlainLines)
{
    Type(5, QStringLiteral("4111111111111111"));
    form->SkopiujdoSchowka1Click();
    EXPECT_EQ(ClipboardText(), QStringLiteral("Numer formalnie poprawny.\r\nKarta VISA.\r\n4111111111111111"));

    // A comment of several lines of markup still gives three plain lines.
    Type(1, QStringLiteral("44051401359"));
    // The number passes the PESEL check: the weighted sum of its first ten digits is 101, and 10 -
    // 1 gives the last digit, 9.
    ASSERT_EQ(form->lbWynik->Glyph(), b_OK_OK);
    // Without a description the middle line would be empty and the check for markup would prove
    // nothing.
    ASSERT_GT(PeselDescription(QStringLiteral("44051401359")).size(), 0);
    form->SkopiujdoSchowka1Click();
    const QStringList lines = ClipboardText().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("Numer formalnie poprawny."));
    EXPECT_FALSE(lines[1].contains(QLatin1Char('<')));
    EXPECT_EQ(lines[2], QStringLiteral("44051401359"));
}
