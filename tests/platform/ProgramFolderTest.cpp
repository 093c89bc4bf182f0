/*
 * Checks how the program's folder is chosen and what the system lookups return, inside a temporary
 * home. The folder comes from MORWEK_HOME when that is set, otherwise from the executable's own
 * folder if it holds the program's earlier files, otherwise from the user data folder. The tests
 * steer this through the environment and OverrideExecutablePath, which are shared by the whole
 * process, so the variable has to be unset before the later choices can be seen.
 */
#include "platform/ProgramFolder.h"
#include "platform/SystemInfo.h"
#include "support/TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

TEST(ProgramFolder, EnvironmentFirstThenAnEarlierFolderBesideTheExecutableThenUserData)
{
    TTempProgramFolder tmp;
    // The space, the capitals and the non-ASCII letter show that the path survives its way through
    // the environment unchanged.
    const QString mixed = tmp.Root() + QStringLiteral("Mój Program");
    QDir().mkpath(mixed);
    qputenv("MORWEK_HOME", QFile::encodeName(mixed));
    EXPECT_EQ(ProgramFolder(), mixed + QLatin1Char('/')); // the case is kept
    EXPECT_EQ(ExeSettingsFileName(), mixed + QStringLiteral("/") + ExecutableFileName() + QStringLiteral(".ini"));
    EXPECT_EQ(DefaultIdentitiesRoot(), mixed + QStringLiteral("/dane/"));
    // False although the variable's folder is in use: this reports only the choice of the
    // executable's own folder.
    EXPECT_FALSE(ProgramFolderBesideExecutable());
    qunsetenv("MORWEK_HOME");

    // A build folder is never made the home of the books: only a folder an
    // earlier version filled stays in use.
    const QString userData = tmp.Root() + QStringLiteral("data/morwek/");
    const struct {
        const char *what;
        QStringList files; // made in the executable's folder
        QStringList folders;
        bool beside;
    } cases[] = {
        {"a fresh build folder", {}, {}, false},
        {"an empty identities folder", {}, {QStringLiteral("dane")}, false},
        {"another program's settings", {QStringLiteral("inny.ini")}, {}, false},
        {"the executable's settings file", {QStringLiteral("morwek.ini")}, {}, true},
        {"an identity", {}, {QStringLiteral("dane/Firma")}, true},
    };
    // Numbers the folders bin0 to bin4, so that files made for one case cannot decide the next.
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString bin = tmp.Root() + QStringLiteral("bin%1/").arg(n++);
        QDir().mkpath(bin);
        for (const QString &f : c.folders)
            QDir().mkpath(bin + f);
        for (const QString &f : c.files) {
            QFile file(bin + f);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("[x]\n");
        }
        OverrideExecutablePath(bin + QStringLiteral("morwek"));
        EXPECT_EQ(ProgramFolder(), c.beside ? bin : userData);
        EXPECT_EQ(ProgramFolderBesideExecutable(), c.beside);
        EXPECT_TRUE(QFileInfo(ProgramFolder()).isDir());
    }

    // Nothing exists at this path, yet the executable's name is still taken from its last part.
    OverrideExecutablePath(QStringLiteral("/nie/ma/takiego/morwek"));
    EXPECT_EQ(ProgramFolder(), userData);
    EXPECT_EQ(ExecutableFileName(), QStringLiteral("morwek"));
    OverrideExecutablePath({});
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

    // The same kind of path is refused while the Desktop folder doesn't exist and accepted once it
    // does.
    EXPECT_FALSE(IsInsideDesktopFolder(tmp.Home() + QStringLiteral("Desktop/x")));
    QDir().mkpath(tmp.Home() + QStringLiteral("Desktop"));
    // Lower case on purpose: the folder made is "Desktop", so the comparison has to ignore case.
    EXPECT_TRUE(IsInsideDesktopFolder(tmp.Home() + QStringLiteral("desktop/x")));
    // "Desktop2" begins with the same letters but is another folder, so a bare prefix match would
    // be wrong here.
    EXPECT_FALSE(IsInsideDesktopFolder(tmp.Home() + QStringLiteral("Desktop2/x")));

    SetProgramArguments({QStringLiteral("/olej")});
    EXPECT_EQ(ProgramArguments(), QStringList{QStringLiteral("/olej")});
}
