#include "platform/ProgramFolder.h"
#include "platform/SystemInfo.h"
#include "support/TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

TEST(ProgramFolder, EnvironmentFirstThenTheWritableExecutableFolderThenUserData)
{
    TTempProgramFolder tmp;
    const QString mixed = tmp.Root() + QStringLiteral("Mój Program");
    QDir().mkpath(mixed);
    qputenv("MORWEK_HOME", QFile::encodeName(mixed));
    EXPECT_EQ(ProgramFolder(), mixed + QLatin1Char('/')); // the case is kept
    EXPECT_EQ(ExeSettingsFileName(), mixed + QStringLiteral("/") + ExecutableFileName() + QStringLiteral(".ini"));
    EXPECT_EQ(DefaultIdentitiesRoot(), mixed + QStringLiteral("/dane/"));

    qunsetenv("MORWEK_HOME");
    ResetProgramFolder();
    EXPECT_EQ(ProgramFolder(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));

    OverrideExecutablePath(QStringLiteral("/nie/ma/takiego/morwek"));
    EXPECT_EQ(ProgramFolder(), tmp.Root() + QStringLiteral("data/morwek/"));
    EXPECT_TRUE(QFileInfo(tmp.Root() + QStringLiteral("data/morwek")).isDir());
    EXPECT_EQ(ExecutableFileName(), QStringLiteral("morwek"));
}

TEST(SystemInfo, UserMachineAndFoldersWithTheHomeAsFallback)
{
    TTempProgramFolder tmp;
    EXPECT_FALSE(UserName().isEmpty());
    EXPECT_FALSE(ComputerName().isEmpty());
    EXPECT_EQ(HomeFolder(), tmp.Home());
    EXPECT_EQ(DocumentsFolder(), tmp.Home()); // no documents folder yet
    QDir().mkpath(tmp.Home() + QStringLiteral("Documents"));
    EXPECT_EQ(DocumentsFolder(), tmp.Home() + QStringLiteral("Documents/"));

    EXPECT_FALSE(IsInsideDesktopFolder(tmp.Home() + QStringLiteral("Desktop/x")));
    QDir().mkpath(tmp.Home() + QStringLiteral("Desktop"));
    EXPECT_TRUE(IsInsideDesktopFolder(tmp.Home() + QStringLiteral("desktop/x")));
    EXPECT_FALSE(IsInsideDesktopFolder(tmp.Home() + QStringLiteral("Desktop2/x")));

    SetProgramArguments({QStringLiteral("/olej")});
    EXPECT_EQ(ProgramArguments(), QStringList{QStringLiteral("/olej")});
}
