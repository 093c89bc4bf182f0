/*
 * Builds the expected Polish texts for the program paths and for the whole system description, and
 * compares them with what the program returns. Before a test runs, the fixture places the program
 * in a temporary folder and sets both identity folder globals below it, so tested code and
 * expectation read the same values. Screen and printer facts come from a replaceable source, which
 * the fixture takes away again afterwards.
 */
#include "core/FileHelpers.h"
#include "core/Settings.h"
#include "core/SystemDescription.h"
#include "platform/ProgramFolder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

class SystemDescription : public ::testing::Test {
protected:
    TTempProgramFolder tmp;
    void SetUp() override
    {
        OverrideExecutablePath(tmp.Program() + QStringLiteral("morwek"));
        IdentitiesRootFolder = tmp.Program() + QStringLiteral("dane/");
        CurrentIdentityFolder = IdentitiesRootFolder + QStringLiteral("Firma/");
    }
    // An empty source removes the installed one, so the facts of one test cannot reach the next.
    void TearDown() override { SetDisplayFactsSource({}); }

    QString Drive(const QString &path) const { return DriveTypeName(path) + QLatin1Char(' ') + DriveOfPath(path); }
};

} // namespace

TEST_F(SystemDescription, ProgramPathsNameTheDrivesAndFolders)
{
    EXPECT_EQ(ProgramPathsText(), QStringLiteral(u"ścieżka programu:|") + Drive(tmp.Program() + QStringLiteral("morwek")) +
                                      QStringLiteral("\r\n") + tmp.Program() + QStringLiteral(u"\r\nścieżka danych:|") +
                                      Drive(IdentitiesRootFolder) + QStringLiteral("\r\n") + IdentitiesRootFolder);
}

TEST_F(SystemDescription, DescriptionFromTheDisplayFactsAndVersionNames)
{
    // Without an installed source nothing is known of screens and printers.
    EXPECT_EQ(DisplayFacts().ScreenWidth, 0);
    EXPECT_TRUE(DisplayFacts().Printers.isEmpty());

    SetDisplayFactsSource([] { return TDisplayFacts{1280, 1024, 24, {QStringLiteral("PDF"), QStringLiteral("HP")}}; });
    // The description ends with the same paths text, only with blanks where ProgramPathsText puts
    // '|', so that part is derived instead of written out.
    QString paths = ProgramPathsText();
    paths.replace(QLatin1Char('|'), QLatin1Char(' '));
    EXPECT_EQ(SystemDescriptionText(DisplayFacts(), QStringLiteral("Linux"), QStringLiteral("Debian 12")),
              QStringLiteral(u"Ekran 1280 x 1024, 24-bit\r\nDrukarka:\r\nPDF\r\nHP\r\n"
                             u"Wersja Windows: Linux\r\nEx: Debian 12\r\n"
                             u"Folder bieżącej tożsamości: ") +
                  CurrentIdentityFolder + QStringLiteral("\r\n") + paths);

    // No active form: no colour depth.
    const QString plain = SystemDescriptionText(TDisplayFacts{800, 600, 0, {}}, QString(), QString());
    // A depth of 0 drops the ", 24-bit" part; an empty printer list still leaves one blank line
    // under its label.
    EXPECT_TRUE(plain.startsWith(QStringLiteral("Ekran 800 x 600\r\nDrukarka:\r\n\r\nWersja Windows: \r\n")));
}
