/*
 * Checks the year's PIT-28 and PIT-28A data, from the list of keys to the rendered page and the
 * PDF. The tests mostly share one route: OpenYear creates the twelve months, single months are
 * given revenue or contributions, Recalc brings the figures up to date, and the writer makes a
 * data file that is read back as text. The order matters, since the writer refuses a year with a
 * month missing and the figures follow a change only after a recalculation. Golden files fix the
 * whole text for one year; the other tests look at single keys, refusals and templates.
 */
#include "RyczaltTestSupport.h"

#include "core/Cp1250.h"
#include "core/FileHelpers.h"
#include "platform/ProgramFolder.h"
#include "support/PrintTestSupport.h"
#include "taxes/DaneDeklaracji.h"
#include "taxes/DeklaracjaPit28.h"
#include "ui/VqxForm.h"

#include <QRegularExpression>

using LumpSum = TLumpSumMonthAmount;

// The helpers of this file stay its own when the tests are compiled in batches.
namespace RyczaltPit28TestFile {

namespace {

QString DataFile(const char *name) { return ProgramFolder() + QString::fromLatin1(name); }
QString Pit28File() { return DataFile("dane_pit_28.vqx"); }
QString Pit28AFile() { return DataFile("dane_pit_28A.vqx"); }

QString Golden(const char *name)
{
    return DecodeCp1250(TTempProgramFolder::ReadFile(QStringLiteral(MORWEK_TESTS_DIR "/taxes/data" "/") + QString::fromUtf8(name)));
}

QString FileText(const QString &file) { return DecodeCp1250(TTempProgramFolder::ReadFile(file)); }

// The value of the key in a data file's text; "<none>" when the key is missing.
QString KeyOf(const QString &text, const QString &key)
{
    for (const QString &line : text.split(QStringLiteral("\r\n")))
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    return QStringLiteral("<none>");
}

} // namespace

class RyczaltPit28Test : public RyczaltTest {
protected:
    // Every month of the year opened and recomputed.
    static void OpenYear(int year)
    {
        for (int m = 1; m <= 12; ++m)
            GetRyczalt().RecalcMonth(&Month(year, m));
    }
    // Meant for use after OpenYear and after the test's own changes: it fetches the months by date
    // and recomputes each from January to December.
    static void Recalc(int year)
    {
        for (int m = 1; m <= 12; ++m)
            GetRyczalt().RecalcMonth(GetRyczalt().FindMonth(true, EncodeDate(year, m, 1)));
    }
};

// The lump-sum road's year: the invoice "Faktura/1/2007" of 14-06-2007, one
// line "Projekt strony" of 99,99 without a category, imported into June at
// 3 %; every month of 2007 opened.
TEST_F(RyczaltPit28Test, TheYearsDataEqualTheGoldenFiles)
{
    Sale("Faktura/1/2007", EncodeDate(2007, 6, 14), "99,99");
    OpenYear(2007);
    m_seam.ExpectMessage(true, QStringLiteral(u"Ilość nowych wpisów: 1"));
    ASSERT_EQ(ImportRyczaltInvoices(&Month(2007, 6)), 1);
    Recalc(2007);
    // The revenue of 99,99 is rounded to 100 before the rate is applied, and 3 % of it is 3.
    EXPECT_EQ(Month(2007, 6).Mc(LumpSum::TaxDue), Zl("3"));

    ASSERT_TRUE(GetRyczalt().WritePIT28Data(Pit28File(), EncodeDate(2007, 12, 1)));
    ASSERT_TRUE(GetRyczalt().WritePIT28AData(Pit28AFile(), EncodeDate(2007, 12, 1)));
    EXPECT_TRUE(m_seam.AllAnswered());
    const QString pit28 = FileText(Pit28File());
    EXPECT_EQ(pit28, Golden("dane_pit_28.vqx"));
    // Each line is looked for with a line end on both sides, so "19=100,00 zł" cannot be found
    // inside "119=100,00 zł" and "26=" matches only an empty value. The last key, 138, therefore
    // needs a line end after it too.
    for (const char *line : {"4=2007", "19=100,00 zł", "25=100,00 zł", "50=100,00%", "79=100,00 zł", "87=3,00 zł",
                             "102=3,00 zł", "108=3,00 zł", "109=-", "110=-", "116=3,00 zł", "123=-", "51=0,00%",
                             "26=", "107A=", "107B=X", "131A=", "132A=", "132B=", "138="})
        EXPECT_TRUE(pit28.contains(QStringLiteral("\r\n") + QString::fromUtf8(line) + QStringLiteral("\r\n"))) << line;
    const QString pit28a = FileText(Pit28AFile());
    EXPECT_EQ(pit28a, Golden("dane_pit_28A.vqx"));
    EXPECT_EQ(KeyOf(pit28a, QStringLiteral("9")), QStringLiteral(u"100,00 zł"));
}

TEST_F(RyczaltPit28Test, TheKeysComeInTheFormsOrder)
{
    OpenYear(2007);
    TMiesiacRyczalt year;
    SumRyczaltYear(RyczaltYearMonths(EncodeDate(2007, 12, 1)), year);
    const QStringList keys = Pit28Data(year, RyczaltYearMonths(EncodeDate(2007, 12, 1)), 2007, *User).Keys();
    // The numbers 1 to 138 and the five lettered keys 107A, 107B, 131A, 132A and 132B make 143.
    // Key 107 stands at index 106; the two letters after it push 131 from index 130 to 132.
    ASSERT_EQ(keys.size(), 143);
    EXPECT_EQ(keys.mid(106, 4), (QStringList{"107", "107A", "107B", "108"}));
    EXPECT_EQ(keys.mid(132, 6), (QStringList{"131", "131A", "132", "132A", "132B", "133"}));
    EXPECT_EQ(keys.last(), QStringLiteral("138"));
    const QStringList keysA = Pit28AData(year, 2007, *User).Keys();
    EXPECT_EQ(keysA.size(), 22);
    EXPECT_EQ(keysA.first(), QStringLiteral("1"));
}

TEST_F(RyczaltPit28Test, OnlyDecemberOfAYearWithEveryMonthOpenedIsDeclared)
{
    for (int m = 1; m <= 12; ++m)
        if (m != 8)
            Month(2007, m);
    // August is missing in both cases, yet November is refused for not being December: the month
    // of the declaration is checked before the completeness of the year.
    struct {
        int month;
        const char16_t *error;
    } const cases[] = {
        {11, u"PIT-28 drukuje się tylko do rozliczenia rocznego, czyli za grudzień!"},
        {12, u"Nie ma miesiąca dla tej daty! 1 sierpnia 2007"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ErrorTextOf([&] { GetRyczalt().WritePIT28Data(Pit28File(), EncodeDate(2007, c.month, 1)); }),
                  QString::fromUtf16(c.error));
    EXPECT_EQ(ErrorTextOf([&] { GetRyczalt().WritePIT28AData(Pit28AFile(), EncodeDate(2007, 11, 30)); }),
              QStringLiteral(u"PIT-28A drukuje się tylko do rozliczenia rocznego, czyli za grudzień!"));
    EXPECT_FALSE(QFile::exists(Pit28File()));
    EXPECT_FALSE(QFile::exists(Pit28AFile()));
}

TEST_F(RyczaltPit28Test, TheAdvancesAreSetAgainstTheYearsTax)
{
    // January: 1.000 at 3 %, an advance of 30,00. February without revenue
    // deducts 400,00 of ZUS: no advance, but the year's tax is 18,00.
    struct {
        const char *februaryZus, *due, *k109, *k110;
    } const cases[] = {{"400", "18,00 zł", "", "12,00 zł"}, {"0", "30,00 zł", "-", "-"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.februaryZus);
        // Each case starts from an empty register, or the 1.000 of the case before would still be
        // in January.
        RyczaltList()->Clear();
        OpenYear(2007);
        Entry(Month(2007, 1), 1, "1000");
        // The contribution is set directly in the month, without the ZUS command. With 400 the
        // year's tax is 3 % of 600, that is 18, against 30 of advances: 12 too much, which is key
        // 110. With 0 both sides are 30 and keys 109 and 110 show a dash.
        Month(2007, 2).SetMc(TZusMonthField::zmEmerytalna, Zl(c.februaryZus));
        Recalc(2007);
        ASSERT_TRUE(GetRyczalt().WritePIT28Data(Pit28File(), EncodeDate(2007, 12, 31)));
        const QString text = FileText(Pit28File());
        EXPECT_EQ(KeyOf(text, QStringLiteral("102")), QString::fromUtf8(c.due));
        EXPECT_EQ(KeyOf(text, QStringLiteral("108")), QStringLiteral(u"30,00 zł"));
        EXPECT_EQ(KeyOf(text, QStringLiteral("109")), QString::fromUtf8(c.k109));
        EXPECT_EQ(KeyOf(text, QStringLiteral("110")), QString::fromUtf8(c.k110));
        EXPECT_EQ(KeyOf(text, QStringLiteral("111")), QStringLiteral(u"30,00 zł"));
        EXPECT_EQ(KeyOf(text, QStringLiteral("122")), QStringLiteral(u"30,00 zł"));
    }
}

TEST_F(RyczaltPit28Test, TheYearsTaxDueIsRoundedOnceToWholeZloty)
{
    // 4.000 at 3 % is 120,00; less 19,54 of health the year's tax due is
    // 100,46: 100, not 100,50 and then 101
    OpenYear(2007);
    Entry(Month(2007, 3), 1, "4000");
    Month(2007, 3).SetMc(TZusMonthField::zmZdrowotnaOdl, Zl("19,54"));
    Recalc(2007);
    ASSERT_TRUE(GetRyczalt().WritePIT28Data(Pit28File(), EncodeDate(2007, 12, 1)));
    const QString text = FileText(Pit28File());
    // The deduction keeps its grosze in the data; the rounding to whole zloty appears only in the
    // tax due.
    EXPECT_EQ(KeyOf(text, QStringLiteral("97")), QStringLiteral(u"19,54 zł"));
    EXPECT_EQ(KeyOf(text, QStringLiteral("102")), QStringLiteral(u"100,00 zł"));
    EXPECT_EQ(KeyOf(text, QStringLiteral("104")), QStringLiteral(u"100,00 zł"));
}

TEST_F(RyczaltPit28Test, IncompleteTaxDataOrNoFileChosenWriteNothing)
{
    OpenYear(2007);
    // A missing NIP alone makes the tax data incomplete. The question that follows is answered no,
    // and the writer stops with an error before a file exists.
    User->Skarbowe.Get().NIP.clear();
    m_seam.ExpectMessage(false, QStringLiteral(u"Nie ma pełnych danych skarbowych użytkownika!"));
    EXPECT_EQ(ErrorTextOf([&] { GetRyczalt().WritePIT28Data(Pit28File(), EncodeDate(2007, 12, 1)); }),
              QStringLiteral(u"Przerwano!\r\nDo wygenerowania deklaracji potrzebne są pełne dane skarbowe "
                             u"użytkownika."));
    EXPECT_FALSE(QFile::exists(Pit28File()));

    // no file chosen: the writer ends silently
    m_seam.ExpectSaveFile(QString(), QStringLiteral("Plik danych"));
    // An empty file name makes the writer ask for one, and the empty answer stands for a cancelled
    // dialog. The NIP is still cleared here, yet the file question is the only one expected.
    EXPECT_THROW(GetRyczalt().WritePIT28AData(QString(), EncodeDate(2007, 12, 1)), EVqxIntBreak);
    EXPECT_TRUE(m_seam.AllAnswered());
    EXPECT_FALSE(QFile::exists(Pit28AFile()));
}

TEST_F(RyczaltPit28Test, TheTemplatesNameEveryKeyAndTheWrittenDataAreRendered)
{
    OpenYear(2007);
    TMiesiacRyczalt year;
    const auto months = RyczaltYearMonths(EncodeDate(2007, 12, 1));
    SumRyczaltYear(months, year);
    // seeded at the data layer's start
    struct {
        const char *name;
        QStringList keys;
    } const forms[] = {{"pit_28.vqx", Pit28Data(year, months, 2007, *User).Keys()},
                       {"pit_28A.vqx", Pit28AData(year, 2007, *User).Keys()}};
    for (const auto &f : forms) {
        const QString text = ReadTextFile(ProgramFolder() + QString::fromLatin1(f.name));
        for (const QString &key : f.keys)
            EXPECT_TRUE(text.contains(u'[' + key + u']')) << f.name << " " << key.toStdString();
        // Every key was found at least once, so an equal count means that each stands in the
        // template exactly once and that no placeholder lacks a key.
        EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("\\[[0-9]+[AB]?\\]"))), f.keys.size()) << f.name;
    }
    // A template already in the folder, here with a text of the user's own, has to survive the
    // installation.
    m_home.WriteFile(QStringLiteral("program/pit_28A.vqx"), "moja");
    InstallRyczaltDeclarationTemplates();
    EXPECT_EQ(TTempProgramFolder::ReadFile(ProgramFolder() + QStringLiteral("pit_28A.vqx")), QByteArray("moja"));

    // the module's command: written, rendered and printed to PDF
    Entry(Month(2007, 6), 1, "99,99");
    Recalc(2007);
    const QString pdf = m_home.Root() + QStringLiteral("pit_28.pdf");
    // The print dialog and the choice of the PDF file both open inside WriteAndShowPIT28, so their
    // answers are queued first. The page is made from pit_28.vqx, which the overwritten
    // pit_28A.vqx does not touch.
    m_seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                      [](TVqxForm &form) { PressButton(form, QStringLiteral("bWydrukuj")); });
    m_seam.ExpectSaveFile(pdf, QStringLiteral("Zapisz wydruk jako PDF"));
    EXPECT_TRUE(GetRyczalt().WriteAndShowPIT28(EncodeDate(2007, 12, 1)));
    EXPECT_TRUE(m_seam.AllAnswered());
    EXPECT_TRUE(QFile::exists(pdf));
    const QString page = DecodeCp1250(TTempProgramFolder::ReadFile(ProgramFolder() + QStringLiteral("pit_28.htm")));
    EXPECT_TRUE(page.contains(QStringLiteral(u"<b>100,00 zł</b>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral(u"Przychód opodatkowany stawką 3,0%")));
    EXPECT_FALSE(page.contains(QRegularExpression(QStringLiteral("\\[[0-9]+[AB]?\\]"))));
}

} // namespace RyczaltPit28TestFile
