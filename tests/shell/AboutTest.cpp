// The about box: the program's name, version and date, and its links.
#include "ShellTestSupport.h"

#include "core/ProgramInfo.h"
#include "shell/About.h"
#include "ui/ClickableLabel.h"

using AboutBox = TShellTest;

// Compares the about text with its exact wording, then opens the box through the shell command.
// The queued handler clicks both links and ends the box with mrOk; the launcher records the
// addresses in click order, which the indices below rely on.
TEST_F(AboutBox, ShowsNameVersionAndDate)
{
    EXPECT_EQ(AboutProgramText(), ProgramName() + QStringLiteral("\r\nwersja 2007.06.14|14 czerwca 2007"));
    RegisterAboutBox();
    seam.ExpectForm(QStringLiteral("TeAbout"), [](TVqxForm &f) {
        auto &about = static_cast<TeAbout &>(f);
        EXPECT_EQ(about.ProgramText(), AboutProgramText());
        about.lbWWWClick();
        about.lbKontaktClick();
        f.SetModalResult(mrOk);
    });
    ShellCommands().ShowAbout();
    EXPECT_TRUE(seam.AllAnswered());
    ASSERT_EQ(launcher.Urls.size(), 2);
    EXPECT_EQ(launcher.Urls[0], AboutPageAddress());
    EXPECT_TRUE(launcher.Urls[1].endsWith(QStringLiteral("/kontakt/")));
}
