// The shared data fixture ends everything it started, so that no test leaves
// an identity, a list, a start-up step or a changed option to the next one.
#include "core/Options.h"
#include "core/Settings.h"
#include "data/DataLayerStartup.h"
#include "data/PartyItem.h"
#include "support/DataFixture.h"
#include "support/TempFolder.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(DataFixture, StartsTheIdentityAndTheDataLayerAndEndsThem)
{
    TTempProgramFolder home;
    int started = 0, finished = 0;
    {
        TDataFixture data(home, {.Start = TDataSetup::TStart::DataLayer, .Parts = [&] {
                                     AddDataLayerStep([&] { ++started; }, [&] { ++finished; });
                                     Opcje().StanyMagazynowe = false;
                                 }});
        EXPECT_EQ(CurrentIdentityName, QStringLiteral("Firma"));
        EXPECT_EQ(CurrentIdentityFolder, home.Root() + QStringLiteral("dane/Firma/"));
        EXPECT_TRUE(QDir(CurrentIdentityFolder).exists());
        EXPECT_EQ(started, 1);
        EXPECT_NE(UsersList(), nullptr);
        EXPECT_NE(ContractorsList(), nullptr);
        EXPECT_FALSE(Opcje().StanyMagazynowe);
    }
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(UsersList(), nullptr);
    EXPECT_EQ(ContractorsList(), nullptr);
    EXPECT_TRUE(CurrentIdentityName.isEmpty());
    EXPECT_TRUE(CurrentIdentityFolder.isEmpty());
    EXPECT_TRUE(Opcje().StanyMagazynowe);

    // The folder's step is forgotten: the next start does not run it.
    CurrentIdentityName = QStringLiteral("Firma");
    CurrentIdentityFolder = home.Root() + QStringLiteral("dane/Firma/");
    StartDataLayer();
    FinishDataLayer();
    CurrentIdentityName.clear();
    CurrentIdentityFolder.clear();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(finished, 1);
}

TEST(DataFixture, PartyListsAloneAndTheIdentitiesRoot)
{
    TTempProgramFolder home;
    {
        // Options a fixture around has set stay as they are.
        Opcje().StanyMagazynowe = false;
        TDataFixture data(home, {.Start = TDataSetup::TStart::PartyLists,
                                 .Folder = QStringLiteral("program/dane/Firma/"),
                                 .IdentitiesRoot = true,
                                 .ResetOptions = false});
        EXPECT_FALSE(Opcje().StanyMagazynowe);
        EXPECT_EQ(CurrentIdentityFolder, home.Program() + QStringLiteral("dane/Firma/"));
        EXPECT_EQ(IdentitiesRootFolder, home.Program() + QStringLiteral("dane/"));
        EXPECT_NE(UsersList(), nullptr);
    }
    EXPECT_EQ(UsersList(), nullptr);
    EXPECT_TRUE(IdentitiesRootFolder.isEmpty());
    EXPECT_TRUE(Opcje().StanyMagazynowe);
}
