/*
 * Checks the settings layer from raw INI values up to the registry routines. The INI tests follow
 * values through quoting, number and yes-or-no conversion, and the choice between the executable's
 * own file and the shared one. That choice rests on global state, namely the current identity, the
 * program arguments, the executable path and the skip flags, so the order of assignments inside a
 * test matters. The fixture supplies a temporary program folder.
 */
#include "core/IniFile.h"
#include "core/Settings.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemInfo.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class Settings : public ::testing::Test {
protected:
    TTempProgramFolder tmp;
    QString File() const { return tmp.Root() + QStringLiteral("t.ini"); }
    QString Raw(const QString &file, const QString &section, const QString &key) const
    {
        // Reads below the quoting layer, so a test sees the tildes that ReadIniString would turn
        // back. The marker is what comes out if IniReadValue sets nothing.
        QString v = QStringLiteral("<brak>");
        IniReadValue(file, section, key, v);
        return v;
    }
};

} // namespace

TEST_F(Settings, QuotingOfWrittenValuesAndItsReverse)
{
    struct Case {
        const char16_t *value;
        const char16_t *stored; // the raw value after the profile read
        const char16_t *readBack;
    };
    // The profile read drops the outer pair of quotes that keeps blanks at the ends, so the middle
    // column shows what is left. Inner double quotes are stored as tildes and turned back on
    // reading, which is why x~y returns as x"y. Two tildes alone mean an empty text, so an empty
    // value and a bare pair of quotes read back alike.
    const Case cases[] = {
        {u"", u"~~", u""},
        {u"\"\"", u"~~", u""},
        {u"\"a b\"", u"~a b~", u"\"a b\""},
        {u"  z blankami  ", u"  z blankami  ", u"  z blankami  "},
        {u"\tTab", u"\tTab", u"\tTab"},
        {u"zwykły", u"zwykły", u"zwykły"},
        {u"x~y", u"x~y", u"x\"y"}, // a tilde cannot be stored
    };
    for (const Case &c : cases) {
        const QString value = QString::fromUtf16(c.value);
        WriteIniString(File(), QStringLiteral("Q"), QStringLiteral("k"), value);
        EXPECT_EQ(Raw(File(), QStringLiteral("Q"), QStringLiteral("k")), QString::fromUtf16(c.stored))
            << value.toStdString();
        EXPECT_EQ(ReadIniString(File(), QStringLiteral("Q"), QStringLiteral("k"), QStringLiteral("?")),
                  QString::fromUtf16(c.readBack))
            << value.toStdString();
    }
    // Stored by hand: two double quotes and a tilde.
    const QString f = tmp.WriteFile(QStringLiteral("hand.ini"), QByteArray("[Q]\r\npuste=\"\"\r\nt=x~y\r\n"));
    // The key is present, so its empty value is returned and not the default.
    EXPECT_EQ(ReadIniString(f, QStringLiteral("Q"), QStringLiteral("puste"), QStringLiteral("?")), QString());
    EXPECT_EQ(ReadIniString(f, QStringLiteral("Q"), QStringLiteral("t"), QStringLiteral("?")), QStringLiteral("x\"y"));
}

TEST_F(Settings, EmptySectionOrKeyGivesTheDefaultAndWritesNothing)
{
    const QString f = tmp.WriteFile(QStringLiteral("e.ini"), QByteArray("[A]\r\nk=1\r\n"));
    EXPECT_EQ(ReadIniString(f, QStringLiteral("A"), QString(), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ReadIniString(f, QString(), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));
    // Not even an empty file may be left behind by the refused write.
    WriteIniString(File(), QString(), QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_FALSE(QFile::exists(File()));
}

TEST_F(Settings, IntegersAndBooleans)
{
    const QString f = tmp.WriteFile(QStringLiteral("n.ini"),
                                    QByteArray("[A]\r\nn=12abc\r\ne=\r\nt=xyz\r\nh=0x1F\r\nm=-7\r\n"));
    EXPECT_EQ(ReadIniInt(f, QStringLiteral("A"), QStringLiteral("n"), 5), 12); // the leading digits
    EXPECT_EQ(ReadIniInt(f, QStringLiteral("A"), QStringLiteral("e"), 5), 5);  // an empty value
    EXPECT_EQ(ReadIniInt(f, QStringLiteral("A"), QStringLiteral("t"), 5), 0);  // no digits at all
    EXPECT_EQ(ReadIniInt(f, QStringLiteral("A"), QStringLiteral("h"), 5), 31);
    EXPECT_EQ(ReadIniInt(f, QStringLiteral("A"), QStringLiteral("m"), 5), -7);
    EXPECT_EQ(ReadIniInt(f, QStringLiteral("A"), QStringLiteral("brak"), 5), 5);

    // Four words count as true, in either case: 1, true, tak and yes. Other text is false, even
    // the number 2.
    for (const char *yes : {"1", "true", "TAK", "Yes", "tAk"})
        EXPECT_TRUE(ParseBoolText(QLatin1String(yes))) << yes;
    for (const char *no : {"2", "", "False", "nie", "t"})
        EXPECT_FALSE(ParseBoolText(QLatin1String(no))) << no;
    EXPECT_EQ(BoolText(true), QStringLiteral("True"));
    EXPECT_EQ(BoolText(false), QStringLiteral("False"));
}

TEST_F(Settings, ExecutableSettingsFileLivesInTheProgramFolder)
{
    EXPECT_EQ(ExeIniFileName, tmp.Program() + ExecutableFileName() + QStringLiteral(".ini"));
    WriteExeIniInt(QStringLiteral(u"Tożsamości"), QStringLiteral("Liczba"), 3);
    WriteExeIniBool(QStringLiteral("-"), QStringLiteral("Tak"), true);
    WriteExeIniString(QStringLiteral("-"), QStringLiteral("Tekst"), QStringLiteral("12 x"));
    // Section and key are found without regard to case, Polish letters included.
    EXPECT_EQ(ReadExeIniInt(QStringLiteral(u"TOŻSAMOŚCI"), QStringLiteral("liczba"), 0), 3);
    EXPECT_TRUE(ReadExeIniBool(QStringLiteral("-"), QStringLiteral("Tak"), false));
    // Stricter than ReadIniInt, which takes 12 from "12abc": here the whole text must be a number,
    // or the default is returned.
    EXPECT_EQ(ReadExeIniInt(QStringLiteral("-"), QStringLiteral("Tekst"), 9), 9); // not an integer
    EXPECT_TRUE(QFile::exists(tmp.Program() + ExecutableFileName() + QStringLiteral(".ini")));
}

TEST_F(Settings, SharedFileFollowsTheIdentityAndRecordsItself)
{
    const QString exeIni = ExeIniFileName;
    const QString section = QStringLiteral("Nowe Ustawienia");
    // This first call also records the path in the executable's file, once under the file's own
    // name and once under Plik, as the next two lines check.
    EXPECT_EQ(SharedIniFileName(), tmp.Program() + QStringLiteral("vqx.ini"));
    EXPECT_EQ(ReadExeIniString(section, QStringLiteral("vqx.ini"), QString()), tmp.Program() + QStringLiteral("vqx.ini"));
    EXPECT_EQ(ReadExeIniString(section, QStringLiteral("Plik"), QString()), tmp.Program() + QStringLiteral("vqx.ini"));

    // Written only when the name changes.
    QFile::remove(exeIni);
    SharedIniFileName();
    EXPECT_FALSE(QFile::exists(exeIni));

    const QString folder = tmp.Program() + QStringLiteral("dane/Moja Firma/");
    QDir().mkpath(folder);
    CurrentIdentityName = QStringLiteral("Moja Firma");
    CurrentIdentityFolder = folder;
    EXPECT_EQ(SharedIniFileName(), folder + QStringLiteral("vqx.ini"));
    EXPECT_EQ(ReadExeIniString(section, QStringLiteral("PLIK"), QString()), folder + QStringLiteral("vqx.ini"));

    // With an identity the shared file is available even before it exists.
    EXPECT_TRUE(IsSharedIniAvailable());
    // The value holds a blank, so it is written inside double quotes.
    WriteSharedString(QStringLiteral("Opcje"), QStringLiteral("x"), QStringLiteral("a b"));
    EXPECT_EQ(TTempProgramFolder::ReadFile(folder + QStringLiteral("vqx.ini")), QByteArray("[Opcje]\r\nx=\"a b\"\r\n"));
}

TEST_F(Settings, WithoutIdentityOrFileTheSharedSettingsAreDefaults)
{
    EXPECT_FALSE(IsSharedIniAvailable());
    WriteSharedString(QStringLiteral("Opcje"), QStringLiteral("x"), QStringLiteral("1"));
    // The path can be asked for, but without an identity or an existing file the write is dropped.
    EXPECT_FALSE(QFile::exists(SharedIniFileName()));
    EXPECT_EQ(ReadSharedString(QStringLiteral("Opcje"), QStringLiteral("x"), QStringLiteral("d")), QStringLiteral("d"));

    // Once the file exists (an older installation), it is used.
    tmp.WriteFile(QStringLiteral("program/vqx.ini"), QByteArray("[Opcje]\r\nStanyMagazynowe=True\r\nIle=7\r\n"));
    EXPECT_TRUE(IsSharedIniAvailable());
    // The variables start with values other than the stored ones, so a read that did nothing would
    // be noticed.
    bool stany = false;
    ReadOptionBoolVar(QStringLiteral("stanymagazynowe"), stany);
    EXPECT_TRUE(stany);
    int ile = 1;
    int brak = 42;
    ReadOptionIntVar(QStringLiteral("Ile"), ile);
    ReadOptionIntVar(QStringLiteral("Brak"), brak);
    EXPECT_EQ(ile, 7);
    EXPECT_EQ(brak, 42); // unchanged when missing
}

TEST_F(Settings, MoneyIsStoredAsHundredths)
{
    // An identity makes the shared file available; without one the writes below would be dropped.
    CurrentIdentityName = QStringLiteral("F");
    CurrentIdentityFolder = tmp.Program();
    WriteSharedMoney(QStringLiteral("-Druki"), QStringLiteral("StawkaOdsetek"), Money::FromUnits(135000)); // 13,50
    EXPECT_EQ(ReadSharedString(QStringLiteral("-Druki"), QStringLiteral("StawkaOdsetek"), QString()),
              QStringLiteral("1350"));
    // -150 units are -1.5 hundredths, which rounds to -2 and not to -1.
    WriteSharedMoney(QStringLiteral("-Druki"), QStringLiteral("Pol"), Money::FromUnits(-150)); // -0,015: halves away from zero
    EXPECT_EQ(ReadSharedInt(QStringLiteral("-Druki"), QStringLiteral("Pol"), 0), -2);
    EXPECT_EQ(ReadSharedMoney(QStringLiteral("-Druki"), QStringLiteral("StawkaOdsetek"), Money()).Units(), 135000);
    // The default passes through hundredths as well: 240049 units are 2400.49 hundredths, cut to
    // 2400, which makes 240000 units.
    EXPECT_EQ(ReadSharedMoney(QStringLiteral("-Druki"), QStringLiteral("Brak"), Money::FromUnits(240049)).Units(),
              240000); // a missing key gives the default to the grosz
}

TEST_F(Settings, SharedFileOfAProgramOnTheDesktopGoesToTheDocuments)
{
    QDir().mkpath(tmp.Home() + QStringLiteral("Desktop/morwek"));
    QDir().mkpath(tmp.Home() + QStringLiteral("Documents"));
    qputenv("MORWEK_HOME", QFile::encodeName(tmp.Home() + QStringLiteral("Desktop/morwek")));
    // A program folder below Desktop moves the default place of the shared file to Documents. No
    // identity is set here, so SharedIniFileName uses that place.
    EXPECT_EQ(SharedIniDefaultFolder(), tmp.Home() + QStringLiteral("Documents/"));
    EXPECT_EQ(SharedIniFileName(), tmp.Home() + QStringLiteral("Documents/vqx.ini"));
}

TEST_F(Settings, InstallerRunAndSkipFlags)
{
    EXPECT_FALSE(IsInstallerRun());
    // One matching argument is enough, and the word may stand after other text, as in x/USUWATOR.
    SetProgramArguments({QStringLiteral("/olej"), QStringLiteral("x/USUWATOR")});
    EXPECT_TRUE(IsInstallerRun());
    SetProgramArguments({});
    OverrideExecutablePath(QStringLiteral("/opt/instaluj/morwek"));
    EXPECT_FALSE(IsInstallerRun()); // a folder of that name is no installer
    OverrideExecutablePath(QStringLiteral("/opt/morwek/Instaluj.exe"));
    EXPECT_TRUE(IsInstallerRun());
    // An installer run skips the saving by itself, before DontSaveOnExit is set.
    EXPECT_TRUE(IsSettingsSaveSkipped());
    OverrideExecutablePath(QString());
    EXPECT_FALSE(IsSettingsSaveSkipped());
    DontSaveOnExit = true;
    EXPECT_TRUE(IsSettingsSaveSkipped());
    EXPECT_FALSE(IsIdentitySetupSkipped());
    DontTouchIdentity = true;
    EXPECT_TRUE(IsIdentitySetupSkipped());

    // In an installer run only an identity makes the shared file available.
    tmp.WriteFile(QStringLiteral("program/vqx.ini"), QByteArray("[Opcje]\r\n"));
    SetProgramArguments({QStringLiteral("/instaluj")});
    EXPECT_FALSE(IsSharedIniAvailable());
    // The name alone is enough; the identity's folder is not set here.
    CurrentIdentityName = QStringLiteral("F");
    EXPECT_TRUE(IsSharedIniAvailable());
}

TEST_F(Settings, LocationsAndDataKindNames)
{
    EXPECT_EQ(NipExceptionsFileName(), tmp.Program() + QStringLiteral("wyjatki.nip"));
    EXPECT_EQ(BackupFolder(), tmp.Program());
    // Given without a closing slash, which BackupFolder adds.
    IdentitiesRootFolder = tmp.Program() + QStringLiteral("dane");
    EXPECT_EQ(BackupFolder(), tmp.Program() + QStringLiteral("dane/"));

    EXPECT_EQ(DataFileNames().size(), 79);
    EXPECT_EQ(DataFileBaseName(7), QStringLiteral("Faktury"));
    EXPECT_EQ(DataFileBaseName(4), QStringLiteral(u"Użytkownicy"));
    EXPECT_EQ(DataFileBaseName(78), QStringLiteral("KasaFiskalna"));
    // The 79 entries are numbered 0 to 78. Kind 0 has an empty name, and so has 79, one past the
    // end.
    EXPECT_EQ(DataFileBaseName(0), QString());
    EXPECT_EQ(DataFileBaseName(79), QString());
    EXPECT_TRUE(IsProgramFolderKind(20));
    EXPECT_FALSE(IsProgramFolderKind(7));
}

TEST_F(Settings, RegistryRoutinesConvertTypesAndReportErrors)
{
    const QString key = QStringLiteral(u"Software\\VQX\\ścieżki");
    RegWriteString(1, key, QStringLiteral("Pusty"), QString());
    RegWriteInt(1, key, QStringLiteral("Pięć"), 5);
    // Binary data is read as a little-endian number of four bytes, so 2A 00 00 00 is 42. The
    // single byte of the next value is too short and gives the default with an error.
    RegistryWrite(1, key, QStringLiteral("Bin"), TRegValue::Binary(QByteArray("\x2A\x00\x00\x00", 4)));
    RegistryWrite(1, key, QStringLiteral("Krótki"), TRegValue::Binary(QByteArray("\x01", 1)));
    RegistryWrite(1, key, QStringLiteral("Rozw"), TRegValue::ExpandString(QStringLiteral("12")));
    RegWriteString(1, key, QStringLiteral("Tekst"), QStringLiteral("34"));
    RegWriteBool(1, key, QStringLiteral("Flaga"), true);

    TRegValue raw;
    ASSERT_EQ(RegistryRead(1, key, QStringLiteral("Pusty"), raw), TRegStatus::Ok);
    // An empty text is stored as a pair of double quotes, and RegReadString turns it back into an
    // empty one.
    EXPECT_EQ(raw.Text, QStringLiteral("\"\""));
    EXPECT_EQ(RegReadString(1, key, QStringLiteral("pusty"), QStringLiteral("d")), QString());
    EXPECT_EQ(RegReadString(1, key, QStringLiteral("Pięć"), QString()), QStringLiteral("5"));
    EXPECT_EQ(RegReadString(1, key, QStringLiteral("Bin"), QString()), QStringLiteral("42"));
    EXPECT_EQ(RegReadString(1, key, QStringLiteral("Krótki"), QStringLiteral("d")), QStringLiteral("d"));
    // RegistryLastError describes the latest call only: the short value sets it and the next good
    // read clears it, so it has to be checked straight after the call.
    EXPECT_FALSE(RegistryLastError.isEmpty());
    EXPECT_EQ(RegReadString(1, key, QStringLiteral("Rozw"), QString()), QStringLiteral("12"));
    EXPECT_TRUE(RegistryLastError.isEmpty());
    EXPECT_TRUE(RegReadBool(1, key, QStringLiteral("Flaga"), false));

    EXPECT_EQ(RegReadInt(1, key, QStringLiteral("Tekst"), 0), 34);
    EXPECT_EQ(RegReadInt(1, key, QStringLiteral("Bin"), 0), 42);
    // RegReadString returns "12" for this same value, so the two readers differ in the types they
    // accept.
    EXPECT_EQ(RegReadInt(1, key, QStringLiteral("Rozw"), 7), 7); // an expandable string gives the default
    EXPECT_EQ(RegReadInt(1, key, QStringLiteral("Pusty"), 7), 7);

    EXPECT_EQ(RegReadString(1, QStringLiteral("Software\\Brak"), QStringLiteral("x"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(RegistryLastError, QStringLiteral("Can't open key. Software\\Brak"));
    EXPECT_EQ(RegReadInt(1, key, QStringLiteral("brak"), 3), 3);
    EXPECT_TRUE(RegistryLastError.isEmpty()); // a missing value in an existing key is no error

    // Deleting from a key that does not exist still returns true; the error text alone tells that
    // the key was missing.
    EXPECT_TRUE(RegDeleteValueOf(1, QStringLiteral("Software\\Brak"), QStringLiteral("x")));
    EXPECT_EQ(RegistryLastError, QStringLiteral("Can't open key. Software\\Brak"));
    EXPECT_TRUE(RegDeleteValueOf(1, key, QStringLiteral("Tekst")));
    QStringList names;
    EXPECT_TRUE(RegValueNames(1, key, names));
    EXPECT_FALSE(names.contains(QStringLiteral("Tekst")));
    // The list still holds value names from the call above, so the exact comparison also shows
    // that it is replaced.
    EXPECT_TRUE(RegKeyNames(1, QStringLiteral("software"), names));
    EXPECT_EQ(names, QStringList{QStringLiteral("VQX")});
    EXPECT_TRUE(RegDeleteKeyTree(1, QStringLiteral("Software\\VQX")));
    // False here means the key itself is gone, not merely that it has no values.
    EXPECT_FALSE(RegValueNames(1, key, names));
    // Another root is another store.
    EXPECT_EQ(RegReadString(2, key, QStringLiteral("x"), QStringLiteral("d")), QStringLiteral("d"));
}
