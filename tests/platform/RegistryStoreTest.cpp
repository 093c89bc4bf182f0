/*
 * Drives the registry functions against a JSON file in a temporary config folder: values are
 * written, the cache is dropped where the file itself must answer, and the values are read back.
 * The tests also cover two processes writing at once, a file that is not JSON, single entries that
 * cannot be read, and keys kept apart by program folder. The warning sink and MORWEK_HOME outlive
 * a single call, so the tests that set them put them back before they end.
 */
#include "platform/ProgramFolder.h"
#include "platform/RegistryStore.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// GoogleTest builds a new fixture for each test, so each starts with a temporary folder of its own
// and no test finds keys written by another.
class RegistryStore : public ::testing::Test {
protected:
    TTempProgramFolder tmp;
    // Holds non-ASCII letters, so that every test using it also exercises their storage and, where
    // the case differs, their case folding.
    const QString key = QStringLiteral(u"Software\\VQX\\ścieżki");
};
} // namespace

TEST_F(RegistryStore, RoundTripsStringsIntegersAndBinaryValues)
{
    // Picked for what a text format easily loses: quotes, backslashes and non-ASCII text, the
    // lowest 32-bit integer, bytes with a leading zero, and empty binary data. The integer is
    // written as a subtraction because 2147483648 alone does not fit an int, and the byte array
    // needs its length of 4 because a zero byte would otherwise end it at once.
    const TRegValue values[] = {
        TRegValue::String(QStringLiteral(u"C:\\Dane \"firmy\" — zażółć")),
        TRegValue::ExpandString(QStringLiteral("%HOME%/x")),
        TRegValue::Int(-2147483647 - 1),
        TRegValue::Binary(QByteArray("\x00\xFF\x10\x80", 4)),
        TRegValue::Binary(QByteArray()),
    };
    int i = 0;
    for (const TRegValue &v : values)
        ASSERT_EQ(RegistryWrite(1, key, QStringLiteral("v") + QString::number(i++), v), TRegStatus::Ok);

    RegistryForgetCache(); // read back from the file
    i = 0;
    // Key and value names are given in another letter case than they were written in, Polish
    // letters included, so the lookup must fold more than ASCII.
    for (const TRegValue &v : values) {
        TRegValue back;
        ASSERT_EQ(RegistryRead(1, QStringLiteral(u"SOFTWARE\\vqx\\ŚCIEŻKI"), QStringLiteral("V") + QString::number(i++),
                               back),
                  TRegStatus::Ok);
        EXPECT_EQ(back, v);
    }
    const QString file = tmp.Config() + QStringLiteral("VQX/HKEY_CURRENT_USER.json");
    EXPECT_TRUE(QFile::exists(file));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u); // the user's own
}

TEST_F(RegistryStore, KeysAreMadeByWritesOnlyAndEnumerateInOrder)
{
    TRegValue v;
    EXPECT_EQ(RegistryRead(1, key, QStringLiteral("x"), v), TRegStatus::NoKey);
    // The last error carries the key as the caller spelled it.
    EXPECT_EQ(RegistryLastError, QStringLiteral("Can't open key. ") + key);
    EXPECT_FALSE(RegistryKeyExists(1, key));
    EXPECT_FALSE(QDir(tmp.Config() + QStringLiteral("VQX")).exists()); // a read creates nothing

    // Written as b before a, and below as y before x, so that the order of writing can be told
    // from alphabetical order.
    RegistryWrite(1, QStringLiteral("Software\\VQX\\b"), QStringLiteral("z"), TRegValue::Int(1));
    RegistryWrite(1, QStringLiteral("Software\\VQX\\a"), QStringLiteral("y"), TRegValue::Int(2));
    RegistryWrite(1, QStringLiteral("Software\\VQX\\a"), QStringLiteral("x"), TRegValue::Int(3));
    QStringList names;
    // A leading and a trailing backslash make no difference to which key is meant.
    EXPECT_EQ(RegistryKeyNames(1, QStringLiteral("\\software\\vqx\\"), names), TRegStatus::Ok);
    EXPECT_EQ(names, QStringList({QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_EQ(RegistryValueNames(1, QStringLiteral("Software\\VQX\\A"), names), TRegStatus::Ok);
    EXPECT_EQ(names, QStringList({QStringLiteral("y"), QStringLiteral("x")}));
    // The key exists here, so the answer is NoValue, unlike the NoKey of the first read.
    EXPECT_EQ(RegistryRead(1, QStringLiteral("Software\\VQX\\a"), QStringLiteral("brak"), v), TRegStatus::NoValue);

    EXPECT_EQ(RegistryDeleteValue(1, QStringLiteral("Software\\VQX\\a"), QStringLiteral("Y")), TRegStatus::Ok);
    EXPECT_EQ(RegistryDeleteKeyTree(1, QStringLiteral("Software\\VQX")), TRegStatus::Ok);
    // Deleting the subtree leaves its parent: "Software" still answers Ok, with no keys below it.
    EXPECT_EQ(RegistryKeyNames(1, QStringLiteral("Software"), names), TRegStatus::Ok);
    EXPECT_TRUE(names.isEmpty());
    EXPECT_EQ(RegistryDeleteKeyTree(1, QStringLiteral("Software\\VQX")), TRegStatus::NoKey);
    // Each root is a store of its own.
    RegistryWrite(2, key, QStringLiteral("m"), TRegValue::Int(1));
    EXPECT_EQ(RegistryRead(1, key, QStringLiteral("m"), v), TRegStatus::NoKey);
}

TEST_F(RegistryStore, TwoProcessesWritingDifferentKeysLoseNeither)
{
    constexpr int kCount = 30;
    // The child inherits the environment and so writes to the same store file. The two keys
    // differ, so a writer that saved an old copy of the whole file would drop the other's values.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    const QString who = child == 0 ? QStringLiteral("Dziecko") : QStringLiteral("Rodzic");
    for (int i = 0; i < kCount; ++i)
        RegistryWrite(1, QStringLiteral("Software\\VQX\\") + who, QStringLiteral("v") + QString::number(i),
                      TRegValue::Int(i));
    // _exit leaves at once: the child neither runs the fixture's destructor, while the parent
    // still uses the folder, nor goes on with the remaining tests.
    if (child == 0)
        ::_exit(0);
    // The parent's own writes are done by now; waiting for the child makes sure its last ones are
    // too before the values are counted. A child ended by a signal fails the check below.
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    QStringList names;
    ASSERT_EQ(RegistryValueNames(1, QStringLiteral("Software\\VQX\\Dziecko"), names), TRegStatus::Ok);
    EXPECT_EQ(names.size(), kCount);
    ASSERT_EQ(RegistryValueNames(1, QStringLiteral("Software\\VQX\\Rodzic"), names), TRegStatus::Ok);
    EXPECT_EQ(names.size(), kCount);
}

TEST_F(RegistryStore, ADamagedStoreIsKeptAsideBeforeAFreshOneStarts)
{
    // Text that does not parse as JSON at all, unlike the store with single bad entries further
    // down.
    const QString file = tmp.WriteFile(QStringLiteral("config/VQX/HKEY_CURRENT_USER.json"), "{ nie json");
    TRegValue v;
    // Reading a damaged store reports a missing key, not a failure, and the write after it
    // succeeds in a fresh store.
    EXPECT_EQ(RegistryRead(1, key, QStringLiteral("x"), v), TRegStatus::NoKey);
    ASSERT_EQ(RegistryWrite(1, key, QStringLiteral("x"), TRegValue::Int(5)), TRegStatus::Ok);
    EXPECT_EQ(RegistryRead(1, key, QStringLiteral("x"), v), TRegStatus::Ok);
    // The suffix after "damaged-" is not fixed, so the file is found by pattern; exactly one must
    // exist, holding the old bytes unchanged.
    const QStringList aside = QDir(tmp.Config() + QStringLiteral("VQX"))
                                  .entryList({QStringLiteral("HKEY_CURRENT_USER.json.damaged-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(TTempProgramFolder::ReadFile(tmp.Config() + QStringLiteral("VQX/") + aside.first()),
              QByteArray("{ nie json"));
    Q_UNUSED(file);
}

namespace {
// The warning sink below captures nothing and reaches the list through this function. The list is
// static and outlives a test, so it has to be cleared before use.
QStringList &reportedWarnings()
{
    static QStringList warnings;
    return warnings;
}
} // namespace

TEST_F(RegistryStore, AnUnreadableValueIsSkippedAndKeptNotTheWholeStore)
{
    // Each bad value breaks one rule: text where a number belongs, 4294967295 above the signed
    // limit of 2147483647, a fraction, "g" as a hex digit, three hex digits that make no whole
    // bytes, and an unknown type. The bare 17 is no value object, and one entry of "keys" has no
    // key name. Good entries stand before, between and after them, so stopping at the first error
    // would show.
    const QByteArray stored = R"({"format": "VQX registry 1", "keys": [
        {"key": "Software\\VQX", "values": [
            {"name": "dobry", "type": "string", "data": "tak"},
            {"name": "tekst", "type": "dword", "data": "12"},
            {"name": "za duzy", "type": "dword", "data": 4294967295},
            {"name": "ulamek", "type": "dword", "data": 1.5},
            {"name": "hex", "type": "binary", "data": "0g"},
            {"name": "nieparzysty", "type": "binary", "data": "abc"},
            {"name": "typ", "type": "qword", "data": 1},
            17,
            {"name": "liczba", "type": "dword", "data": -7}]},
        {"values": "to nie klucz"},
        {"key": "Software\\Inny", "values": [{"name": "x", "type": "binary", "data": "00ff"}]}]})";
    const QString file = tmp.WriteFile(QStringLiteral("config/VQX/HKEY_CURRENT_USER.json"), stored);
    reportedWarnings().clear();
    SetRegistryWarningSink([](const QString &text) { reportedWarnings() << text; });

    TRegValue v;
    ASSERT_EQ(RegistryRead(1, QStringLiteral("Software\\VQX"), QStringLiteral("dobry"), v), TRegStatus::Ok);
    EXPECT_EQ(v, TRegValue::String(QStringLiteral("tak")));
    ASSERT_EQ(RegistryRead(1, QStringLiteral("Software\\VQX"), QStringLiteral("liczba"), v), TRegStatus::Ok);
    EXPECT_EQ(v, TRegValue::Int(-7));
    ASSERT_EQ(RegistryRead(1, QStringLiteral("Software\\Inny"), QStringLiteral("x"), v), TRegStatus::Ok);
    EXPECT_EQ(v, TRegValue::Binary(QByteArray("\x00\xff", 2)));
    // Each bad value is an error of its own, never another number or other bytes.
    for (const char *name : {"tekst", "za duzy", "ulamek", "hex", "nieparzysty", "typ"}) {
        // A marker set before each read: a failed read must leave the caller's variable at 99.
        v = TRegValue::Int(99);
        EXPECT_EQ(RegistryRead(1, QStringLiteral("Software\\VQX"), QString::fromLatin1(name), v), TRegStatus::Failed)
            << name;
        EXPECT_TRUE(RegistryLastError.contains(QString::fromLatin1(name))) << RegistryLastError.toStdString();
        EXPECT_EQ(v, TRegValue::Int(99)) << name;
    }
    // Reported once, when the store was read: six values, the nameless one
    // and the entry that is no key.
    EXPECT_EQ(reportedWarnings().size(), 8) << reportedWarnings().join(QLatin1Char('\n')).toStdString();

    // A change keeps the store, with the unreadable entries as they were.
    ASSERT_EQ(RegistryWrite(1, QStringLiteral("Software\\VQX"), QStringLiteral("nowy"), TRegValue::Int(1)),
              TRegStatus::Ok);
    // Writing to a name whose stored value is unreadable replaces that entry, so the old number
    // must be gone from the file while the other bad entries stay.
    ASSERT_EQ(RegistryWrite(1, QStringLiteral("Software\\VQX"), QStringLiteral("za duzy"), TRegValue::Int(5)),
              TRegStatus::Ok);
    EXPECT_TRUE(QDir(tmp.Config() + QStringLiteral("VQX"))
                    .entryList({QStringLiteral("HKEY_CURRENT_USER.json.damaged-*")}, QDir::Files)
                    .isEmpty());
    const QByteArray after = TTempProgramFolder::ReadFile(file);
    for (const char *kept : {"\"0g\"", "\"abc\"", "\"qword\"", "\"to nie klucz\"", "17"})
        EXPECT_TRUE(after.contains(kept)) << kept;
    EXPECT_FALSE(after.contains("4294967295"));
    // Without this the next reads could be answered from memory and would not prove that the file
    // was written properly.
    RegistryForgetCache();
    ASSERT_EQ(RegistryRead(1, QStringLiteral("Software\\VQX"), QStringLiteral("za duzy"), v), TRegStatus::Ok);
    EXPECT_EQ(v, TRegValue::Int(5));
    EXPECT_EQ(RegistryRead(1, QStringLiteral("Software\\VQX"), QStringLiteral("hex"), v), TRegStatus::Failed);
    ASSERT_EQ(RegistryRead(1, QStringLiteral("Software\\VQX"), QStringLiteral("nowy"), v), TRegStatus::Ok);
    // Takes the sink away again, so that warnings from later tests do not land in this list.
    SetRegistryWarningSink(nullptr);
}

TEST_F(RegistryStore, ValuesNamingTheProgramsFilesAreKeptPerProgramFolder)
{
    // This key and "vqx.ini" are the ones kept apart by program folder; the fixture's key stands
    // for those shared by all folders.
    const QString identities = QStringLiteral(u"Software\\VQX\\Tożsamości");
    const QString name = QStringLiteral(u"Bieżąca tożsamość");
    ASSERT_EQ(RegistryWrite(1, identities, name, TRegValue::String(QStringLiteral("Firma"))), TRegStatus::Ok);
    ASSERT_EQ(RegistryWrite(1, QStringLiteral("vqx.ini"), QStringLiteral("Plik"), TRegValue::String(QStringLiteral("a"))),
              TRegStatus::Ok);
    ASSERT_EQ(RegistryWrite(1, key, QStringLiteral("x"), TRegValue::Int(7)), TRegStatus::Ok);

    // A second program folder of the same user sees neither value, but
    // shares every other key.
    const QString first = qEnvironmentVariable("MORWEK_HOME");
    const QString second = tmp.Root() + QStringLiteral("drugi/");
    QDir().mkpath(second);
    // The variable is changed first and the reset follows, so that the next lookup finds the
    // second folder.
    qputenv("MORWEK_HOME", QFile::encodeName(second));
    ResetProgramFolder();
    TRegValue v;
    // Any status but Ok will do, since it makes no difference here whether the key or only the
    // value is absent.
    EXPECT_NE(RegistryRead(1, QStringLiteral(u"SOFTWARE\\VQX\\TOŻSAMOŚCI"), name, v), TRegStatus::Ok);
    EXPECT_NE(RegistryRead(1, QStringLiteral("vqx.ini"), QStringLiteral("Plik"), v), TRegStatus::Ok);
    EXPECT_EQ(RegistryRead(1, key, QStringLiteral("x"), v), TRegStatus::Ok);
    // Same key and same name with another text: if the two folders shared one entry, "Firma" would
    // be overwritten and the last check would read "Dom".
    ASSERT_EQ(RegistryWrite(1, identities, name, TRegValue::String(QStringLiteral("Dom"))), TRegStatus::Ok);

    // Back in the first folder: its own value is still there.
    qputenv("MORWEK_HOME", QFile::encodeName(first));
    ResetProgramFolder();
    // Makes the final read come from the file and not from what this process still remembers.
    RegistryForgetCache();
    ASSERT_EQ(RegistryRead(1, identities, name, v), TRegStatus::Ok);
    EXPECT_EQ(v.Text, QStringLiteral("Firma"));
}
