// The real-rate calculator's printouts (schedule and description) to
// "Plik PDF" and its text file.
#include "support/PrintTestSupport.h"

#include "core/Cp1250.h"
#include "modules/KalkulatorStopyRzeczywistej.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"

#include <QFile>

namespace {

// The form is filled and calculated once in the constructor, so each test starts with a finished
// loan and only prints or saves it.
class RealRatePrint : public TPrintTest {
protected:
    RealRatePrint()
    {
        f.ceKredytKwota->SetValue(Money::FromInteger(10000));
        f.ceKredytProcent->SetValue(Money::FromInteger(12));
        f.ceProwizja->SetValue(Money::FromInteger(2));
        f.ceKredytIloscRat->SetInteger(12);
        f.deKredytData->SetDate(EncodeDate(2007, 1, 15));
        f.eDataSplaty->SetDate(EncodeDate(2007, 2, 15));
        // The calculation follows the wizard's order: page 0 is checked, page 2 builds the
        // schedule and page 3 the rate. Page 1 is left out, as equal instalments do not use it.
        f.CheckPage0();
        f.EnterPage(2);
        f.EnterPage(3);
    }
    // Both answers are queued before printing starts: first the printer dialog, then the file
    // name.
    static void ExpectPdf(TScriptedDialogSeam &seam, const QString &pdf)
    {
        seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                        [](TVqxForm &form) { PressButton(form, QStringLiteral("bWydrukuj")); });
        seam.ExpectSaveFile(pdf);
    }
    TeKalkulatorStopyRzeczywistej f;
};

} // namespace

TEST_F(RealRatePrint, TheScheduleAndTheDescriptionPrintToPdf)
{
    // 888,49 is the equal instalment of 10 000 at 1 % a month over 12 months: 100 / (1 -
    // 1,01^-12).
    struct TCase {
        const char *Name;
        std::function<void(TeKalkulatorStopyRzeczywistej &)> Print;
        const char *Text;
    } cases[] = {
        {"harmonogram", [](TeKalkulatorStopyRzeczywistej &f) { f.Drukujharmonogram1Click(); }, "888,49"},
        {"informacja", [](TeKalkulatorStopyRzeczywistej &f) { f.Drukujinformacj1Click(); }, "17,14 %"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // A new seam in each round, so an answer left unused cannot serve the next printout.
        TScriptedDialogSeam seam;
        const QString pdf = tmp.Root() + QString::fromUtf8(c.Name) + QStringLiteral(".pdf");
        ExpectPdf(seam, pdf);
        c.Print(f);
        EXPECT_TRUE(seam.AllAnswered());
        EXPECT_TRUE(QFile::exists(pdf));
        EXPECT_TRUE(Texts(0).join(u' ').contains(QString::fromUtf8(c.Text)));
    }
}

TEST_F(RealRatePrint, TheTextFileHoldsTheDescriptionAndTheSchedule)
{
    TScriptedDialogSeam seam;
    const QString file = tmp.Root() + QStringLiteral("kredyt.txt");
    seam.ExpectSaveFile(file, QStringLiteral(u"Gdzie zapisać informacje?"));
    f.Zachowajdoplikutekstowego1Click();
    // The file is in Windows-1250, so it is decoded before the Polish texts are compared.
    const QString text = DecodeCp1250(TTempProgramFolder::ReadFile(file));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Suma kredytu: ")));
    EXPECT_TRUE(text.contains(QStringLiteral(u"\r\nHarmonogram spłat kredytu:\r\nNr\tTermin\t")));
    EXPECT_TRUE(text.contains(QStringLiteral(u"Obliczona stopa rzeczywista: 17,14 %\r\n")));
}
