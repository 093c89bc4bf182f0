// The data layer's start-up in a temporary program folder and identity.
#include "DataTestSupport.h"

#include "core/Cp1250.h"
#include "core/ErrorLog.h"
#include "core/Settings.h"
#include "data/DataLayerStartup.h"
#include "data/DataLists.h"
#include "data/PartyItem.h"
#include "data/Services.h"
#include "data/TextLists.h"
#include "support/FixedClock.h"
#include "support/ScriptedUiHooks.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The data layer keeps its lists, chooser and services in global state, so the fixture clears them
// after each test, whether or not the test got as far as finishing the layer itself.
class DataLayerStartupTest : public ::testing::Test {
protected:
    // This body runs before the members are destroyed, so the lists are let go while the temporary
    // folder, the clock and the scripted hooks still exist. A test may already have called
    // FinishDataLayer, which makes this a second call.
    ~DataLayerStartupTest() override
    {
        FinishDataLayer();
        FreeRetiredObjects();
        // A chooser set by a test captures that test's locals by reference, so it must not stay
        // set for the next one.
        SetIdentityChooser({});
        ResetServices();
    }

    TTempProgramFolder m_home;
    ScopedFixedClock m_clock{2007, 6, 14, 12, 0, 0};
    TScriptedUiHooks m_ui;
};

} // namespace

TEST_F(DataLayerStartupTest, StartMakesThePartyListsAndTheTextLists)
{
    // No identity yet: the shell's chooser gives one.
    const QString folder = m_home.Root() + QStringLiteral("dane/Firma/");
    int chosen = 0;
    // The chooser has to leave both the name and the folder set, and the folder present on disk,
    // because the party files are then created in it.
    SetIdentityChooser([&] {
        ++chosen;
        QDir().mkpath(folder);
        CurrentIdentityName = QStringLiteral("Firma");
        CurrentIdentityFolder = folder;
    });

    StartDataLayer();
    EXPECT_EQ(chosen, 1);

    // The empty users and contractors files, each logged.
    const QString log = DecodeCp1250(TTempProgramFolder::ReadFile(ErrorLogFileName()));
    // Each new party file is exactly six zero bytes. The log was read once, after the start, so it
    // must hold both entries.
    for (const QString &name : {QStringLiteral(u"Użytkownicy.dat"), QStringLiteral("Kontrahenci.dat")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(TTempProgramFolder::ReadFile(folder + name), Bytes({0, 0, 0, 0, 0, 0}));
        EXPECT_TRUE(log.contains(QStringLiteral(u"Utworzyłem pustą bazę: ") + folder + name));
    }
    ASSERT_NE(UsersList(), nullptr);
    EXPECT_EQ(UsersList()->Kind, 4);
    EXPECT_EQ(ContractorsList()->Kind, 3);
    // The register keeps this order: users first, then contractors.
    EXPECT_EQ(DataListRegister(), (QList<tVqxList *>{UsersList(), ContractorsList()}));
    EXPECT_EQ(CurrentUserDane(), nullptr);
    EXPECT_NE(FindStreamClassById(4021), nullptr);
    for (quint16 rowId = 721; rowId <= 727; ++rowId) // the small rows stored inside documents
        EXPECT_NE(FindStreamClassById(rowId), nullptr) << rowId;

    // The 26 text lists: registered, sorted, empty, no file before a change.
    QStringList expected;
    for (int i = 0; i < DataTextListCount; ++i) {
        const TVqxStringList *list = DataTextList(TDataTextList(i));
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->Registered);
        EXPECT_TRUE(list->Sorted());
        EXPECT_EQ(list->Count(), 0);
        // Text list files belong to the program folder, unlike the party files, which lie in the
        // identity's folder.
        EXPECT_EQ(list->FileName, m_home.Program() + DataTextListFileName(TDataTextList(i)));
        EXPECT_FALSE(QFileInfo::exists(list->FileName));
        expected << DataTextListFileName(TDataTextList(i));
    }
    // These positions pin the order of the enum: index 0, index 8 and the last one must keep their
    // file names.
    EXPECT_EQ(expected.first(), QStringLiteral("Grupy.dat"));
    EXPECT_EQ(expected.at(8), QStringLiteral("Formy platnosci.dat"));
    EXPECT_EQ(expected.last(), QStringLiteral("Poczta-Dopisek-Prawy Dolny Rog Koperty.dat"));
    EXPECT_EQ(StringListRegister().size(), DataTextListCount);

    // Add alone writes the file, with no call to save: one entry "szt." gives the text and a CR
    // LF.
    TVqxStringList *units = DataTextList(TDataTextList::TowaryJM);
    units->Add(QStringLiteral("szt."));
    EXPECT_EQ(TTempProgramFolder::ReadFile(units->FileName), QByteArray("szt.\r\n"));
    EXPECT_EQ(Services().TextListEntries(QStringLiteral("Towary-JM.dat")), QStringList{QStringLiteral("szt.")});

    // Started once; at the end the lists go and so does the service.
    StartDataLayer();
    EXPECT_EQ(chosen, 1);
    FinishDataLayer();
    EXPECT_EQ(UsersList(), nullptr);
    EXPECT_EQ(DataTextList(TDataTextList::Grupy), nullptr);
    EXPECT_TRUE(StringListRegister().isEmpty());
    EXPECT_FALSE(Services().TextListEntries.IsRegistered());
}

TEST_F(DataLayerStartupTest, StartRemovesTheTemporaryFilesKilledWritesLeftAndNothingElse)
{
    const QString folder = m_home.Root() + QStringLiteral("dane/Firma/");
    QDir().mkpath(folder);
    CurrentIdentityName = QStringLiteral("Firma");
    CurrentIdentityFolder = folder;
    m_home.WriteFile(QStringLiteral("dane/Firma/vqx.ini"), "[Auto]\r\n");
    // Each name is a dot, the name of the file being written, another dot and a suffix: ".Kopia
    // Kontrahenci.dat.99" is "Kopia Kontrahenci.dat" with "99". Suffixes of 2, 6 and 12 characters
    // must all be recognised.
    const QStringList stale{QStringLiteral(".Kontrahenci.dat.123456789012"), QStringLiteral(".Kopia Kontrahenci.dat.99"),
                            QStringLiteral(".Kopia Kontrahenci.dat.Xy12Zz"),
                            QStringLiteral(".Kontrahenci.dat.ini.Ab12Cd"),
                            QStringLiteral(u".Kontrahenci.dat.oryginał-20070614_120000.Qw34Er"),
                            QStringLiteral(".vqx.ini.Zx56Cv")};
    for (const QString &name : stale)
        m_home.WriteFile(QStringLiteral("dane/Firma/") + name, QByteArray(100, 'x'));
    // Not its own, or not a file: an unrelated name, a folder, and a link
    // (to a file elsewhere, which stays as it is).
    const QString elsewhere = m_home.WriteFile(QStringLiteral("inny.txt"), "nie ruszać");
    // This has the same shape and suffix as a stale name, so only the unknown "Inny.dat" in the
    // middle can save it.
    m_home.WriteFile(QStringLiteral("dane/Firma/.Inny.dat.Ab12Cd"), "x");
    QDir().mkpath(folder + QStringLiteral(".Kontrahenci.dat.777"));
    ASSERT_TRUE(QFile::link(elsewhere, folder + QStringLiteral(".Kontrahenci.dat.ini.Ln12Kk")));

    StartDataLayer();
    // Names with a leading dot are hidden on Unix, so without the Hidden filter they would be
    // missing here and the checks for removal would pass for nothing.
    const QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : stale)
        EXPECT_FALSE(left.contains(name)) << name.toStdString();
    for (const char *kept : {".Inny.dat.Ab12Cd", ".Kontrahenci.dat.777", ".Kontrahenci.dat.ini.Ln12Kk"})
        EXPECT_TRUE(left.contains(QLatin1String(kept))) << kept;
    EXPECT_EQ(TTempProgramFolder::ReadFile(elsewhere), QByteArray("nie ruszać"));
}
