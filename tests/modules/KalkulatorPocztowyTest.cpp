// The postal calculator: the fee of the consignment chosen on the form with
// its words, the price list of the table the fee is taken from, and the
// commands that open it.
#include "CalculatorsTestSupport.h"
#include "modules/KalkulatorPocztowy.h"
#include "modules/KalkulatorWalutowy.h"
#include "modules/ModulTester.h"
#include "ui/ClickableLabel.h"
#include "ui/CurrencyEdit.h"
#include "ui/DialogSeam.h"
#include "ui/FlatTabSet.h"
#include "ui/HtmlListBox.h"
#include "ui/Notebook.h"

#include <QCheckBox>
#include <QRadioButton>
#include <memory>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace KalkulatorPocztowyTestFile {

namespace {

class KalkulatorPocztowy : public CalculatorsTest {
protected:
    KalkulatorPocztowy() : form(CreateForm<TeKalkulatorPocztowy>()) {}

    // Chooses a kind and the boxes, types the weight, and gives the fee text.
    QString Fee(QRadioButton *kind, int grams, bool priority, bool zpo, bool toAccount)
    {
        kind->click();
        form->cbPriorytet->setChecked(priority);
        form->cbZPO->setChecked(zpo);
        form->cbNaKonto->setChecked(toAccount);
        form->ceWaga->setText(QString::number(grams));
        return form->lbOplata->Caption();
    }
    QStringList PriceList() const
    {
        QStringList lines;
        for (int i = 0; i < form->lb->Count(); ++i)
            lines << form->lb->ItemText(i);
        return lines;
    }

    std::unique_ptr<TeKalkulatorPocztowy> form;
};

// Runs no modal form: records its class and answers OK.
class TAcceptingSeam : public TRealDialogSeam {
public:
    TAcceptingSeam() : m_previous(InstallDialogSeam(this)) {}
    ~TAcceptingSeam() override { InstallDialogSeam(m_previous); }
    int RunModal(TVqxForm &form) override
    {
        Shown << QString::fromLatin1(form.metaObject()->className());
        return mrOk;
    }
    QStringList Shown;

private:
    TDialogSeam *m_previous;
};

} // namespace

TEST_F(KalkulatorPocztowy, FeesOfTheFormsChoices)
{
    struct TCase {
        const char *name;
        QRadioButton *TeKalkulatorPocztowy::*kind;
        int grams;
        bool priority, zpo, toAccount;
        const char16_t *fee;
    };
    const TCase cases[] = {
        {"letter 50 g", &TeKalkulatorPocztowy::rbListZwykly, 50, false, false, false, u"1,35 zł"},
        {"registered 51 g priority ZPO", &TeKalkulatorPocztowy::rbListPolecony, 51, true, true, false, u"6,40 zł"},
        {"letter 2001 g, no surcharge", &TeKalkulatorPocztowy::rbListPolecony, 2001, false, true, false, u"0,00 zł"},
        {"parcel 30000 g priority", &TeKalkulatorPocztowy::rbPaczka, 30000, true, false, false, u"33,00 zł"},
        {"cash on delivery 700 g to account", &TeKalkulatorPocztowy::rbPobranie, 700, false, false, true,
         u"10,00 zł"},
        {"cash on delivery 700 g by money order", &TeKalkulatorPocztowy::rbPobranie, 700, false, false, false,
         u"13,00 zł"},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(Fee(form.get()->*c.kind, c.grams, c.priority, c.zpo, c.toAccount), QString::fromUtf16(c.fee))
            << c.name;
        EXPECT_EQ(form->lbRazemSlownie->Caption(), AmountInWords(form->Fee())) << c.name;
    }
    Fee(form->rbListPolecony, 51, true, true, false);
    EXPECT_EQ(form->Fee(), Zl("6,40"));
    EXPECT_TRUE(form->lbRazemSlownie->Caption().startsWith(QStringLiteral("sześć"))) << form->lbRazemSlownie->Caption().toStdString();
    // Every input refreshes the fee, the amount to collect changes nothing.
    form->cePobranie->setText(QStringLiteral("5000"));
    EXPECT_EQ(form->Fee(), Zl("6,40"));
    form->cbZPO->setChecked(false);
    EXPECT_EQ(form->lbOplata->Caption(), QStringLiteral(u"4,50 zł"));
}

TEST_F(KalkulatorPocztowy, PriceListFollowsTheTableOfTheFee)
{
    form->rbPaczka->click();
    QStringList lines = PriceList();
    ASSERT_EQ(lines.size(), 8);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("Paczki")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("do 1000 g")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral(u"6,50 zł")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral(u"8,– zł")));

    // Cash on delivery: the list names the table the fee comes from, and
    // follows the account box.
    form->rbPobranie->click();
    EXPECT_TRUE(PriceList().value(0).contains(QStringLiteral("Pobranie przekazem")));
    form->cbNaKonto->setChecked(true);
    lines = PriceList();
    EXPECT_TRUE(lines.value(0).contains(QStringLiteral("Pobranie na konto")));
    EXPECT_TRUE(lines.value(2).contains(QStringLiteral("do 1000 g")) && lines.value(2).contains(QStringLiteral(u"10,– zł")));

    // The tab set switches between the fee and the price list.
    EXPECT_EQ(form->ts->Items().size(), 2);
    EXPECT_TRUE(form->ts->Items().value(0).startsWith(QStringLiteral(u"Opłata")));
    EXPECT_TRUE(form->ts->Items().value(1).startsWith(QStringLiteral("Cennik")));
    form->ts->SetTabIndex(1);
    EXPECT_EQ(form->nb->PageIndex(), 1);
}

TEST_F(CalculatorsTest, MenuItemsAndEntriesOpenTheCalculators)
{
    ASSERT_TRUE(ShellCommands().PostalCalculator.IsRegistered());
    ASSERT_TRUE(ShellCommands().CurrencyCalculator.IsRegistered());
    EXPECT_TRUE(IsNewDocumentFormRegistered(20));
    EXPECT_TRUE(IsNewDocumentFormRegistered(23));
    EXPECT_EQ(ModuleFormClass(246).Name(), QStringLiteral("TeModulTester"));

    TAcceptingSeam accepter;
    EXPECT_TRUE(ShellCommands().PostalCalculator());
    ShellCommands().CurrencyCalculator();
    EXPECT_TRUE(OpenNewDocument(20));
    EXPECT_TRUE(OpenNewDocument(23));
    EXPECT_EQ(accepter.Shown, (QStringList{QStringLiteral("TeKalkulatorPocztowy"), QStringLiteral("TeKalkulatorWalutowy"),
                                           QStringLiteral("TeKalkulatorPocztowy"), QStringLiteral("TeKalkulatorWalutowy")}));
}

} // namespace KalkulatorPocztowyTestFile
