/*
 * Exercises the INI functions on files in a temporary folder, comparing the exact bytes on disk as
 * well as the values read back. Plain reads and writes share a cache, so IniForgetCachedFiles is
 * called where a read has to prove what the file holds. A batch holds writes back until Commit
 * while its own reads already see them, and a read scope goes on answering from what it read
 * first. Two tests fork a second process to show that writers sharing a file lose nothing.
 * TIniDocument is tested alone, on bytes in memory.
 */
#include "core/Cp1250.h"
#include "core/ErrorLog.h"
#include "core/IniFile.h"
#include "core/Settings.h"
#include "platform/AtomicFile.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The folder comes from a macro that must expand to a string literal, because it is joined with
// the neighbouring literals at compile time. The bytes are returned undecoded, so line ends and
// code page count in a comparison.
QByteArray golden(const char *name) { return TTempProgramFolder::ReadFile(QStringLiteral(MORWEK_TESTS_DIR "/core/data" "/") + QLatin1String(name)); }

// GoogleTest builds a new fixture object for each test, so the tests do not share a folder object
// and leave nothing in it for one another.
class IniFile : public ::testing::Test {
protected:
    TTempProgramFolder tmp;
    // Places a private copy of an expected-data file in the temporary folder and returns its path,
    // so a test may change the copy while the original stays as it is.
    QString Copy(const char *name) { return tmp.WriteFile(QLatin1String(name), golden(name)); }
};

} // namespace

TEST_F(IniFile, WritesPolishNamesAndQuotedValuesByteForByte)
{
    // Nothing exists at this path yet, so the first write also has to create the file.
    const QString f = tmp.Root() + QStringLiteral("out.ini");
    WriteIniString(f, QStringLiteral(u"Tożsamości"), QStringLiteral("Ostatnia"), QStringLiteral("Moja Firma"));
    WriteIniString(f, QStringLiteral(u"Tożsamości"), QStringLiteral(u"Ścieżka"),
                   QStringLiteral("/home/jan/dane/Moja Firma/"));
    WriteIniString(f, QStringLiteral("-Druki"), QStringLiteral("Dziurki Dziurkacza"), QStringLiteral("True"));
    WriteIniInt(f, QStringLiteral("-Druki"), QStringLiteral("2GornyMarginesFaktury"), 15);
    // A null string is stored as a key with an empty value, not as a missing key; the last check
    // of this test depends on that.
    WriteIniString(f, QStringLiteral("-Druki"), QStringLiteral("Pusty"), QString());
    // The value ends with a quote but does not begin with one. Reading strips only an enclosing
    // pair, so this last quote has to survive.
    WriteIniString(f, QStringLiteral("-Druki"), QStringLiteral("Cytat"), QStringLiteral(u"Firma \"Żak\""));
    // Another letter case finds the same section and key; the key keeps its spelling.
    WriteIniInt(f, QStringLiteral(u"TOŻSAMOŚCI"), QStringLiteral("Liczba"), 2);
    WriteIniString(f, QStringLiteral("-DRUKI"), QStringLiteral("dziurki dziurkacza"), QStringLiteral("False"));

    // Comparing the whole file also catches a duplicate section or key, which a lookup that stops
    // at the first match would hide.
    EXPECT_EQ(TTempProgramFolder::ReadFile(f), golden("ini-written.ini"));
    // Without this the reads below could be answered from memory and would not show that the
    // written bytes parse back.
    IniForgetCachedFiles();
    EXPECT_EQ(ReadIniString(f, QStringLiteral("-druki"), QStringLiteral("CYTAT"), QString()),
              QStringLiteral(u"Firma \"Żak\""));
    // The default "x" tells a stored empty value from a missing key, which would give "x". QString
    // treats null and empty as equal, so the comparison does not tell those two apart.
    EXPECT_EQ(ReadIniString(f, QStringLiteral("-Druki"), QStringLiteral("Pusty"), QStringLiteral("x")), QString());
}

TEST_F(IniFile, ReadsAHandWrittenWindowsFileInAnyLetterCase)
{
    const QString f = Copy("ini-windows-style.ini");
    struct Case {
        const char16_t *section;
        const char16_t *key;
        const char16_t *expected;
    };
    // The default "?" marks a lookup that found nothing, so the last two rows expect the key or
    // the section to be missing.
    const Case cases[] = {
        {u"Nowe Ustawienia", u"Plik", u"C:\\Program Files\\VQX\\vqx.ini"},
        {u"nowe ustawienia", u"VQX.INI", u"C:\\Moje dokumenty\\vqx.ini"}, // blanks and one pair of quotes go
        {u"TOŻSAMOŚCI", u"ostatnia", u"Firma"},                          // single quotes too
        {u"Tożsamości", u"Liczba", u"3"},                                // blanks and a tab around '='
        {u"Tożsamości", u"koniec listy", u"?"},                          // a comment is no key
        {u"Brak", u"Plik", u"?"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReadIniString(f, QString::fromUtf16(c.section), QString::fromUtf16(c.key), QStringLiteral("?")),
                  QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.key).toStdString();
    // The default differs from the stored 3, so a failed lookup cannot pass for a hit; the same
    // holds for false in the next check.
    EXPECT_EQ(ReadIniInt(f, QStringLiteral(u"tożsamości"), QStringLiteral("LICZBA"), -1), 3);
    EXPECT_TRUE(ReadIniBool(f, QStringLiteral("OPCJE"), QStringLiteral("stanymagazynowe"), false));

    // The list starts with a stale entry to show that the call replaces the contents and does not
    // append to them.
    QStringList list{QStringLiteral("stare")};
    IniSectionNames(f, list);
    // Names come back in file order and in the file's own spelling, although lookups ignore letter
    // case.
    EXPECT_EQ(list, QStringList({QStringLiteral("NOWE USTAWIENIA"), QStringLiteral(u"tożsamości"),
                                 QStringLiteral("Opcje")}));
    IniSectionKeys(f, QStringLiteral(u"Tożsamości"), list);
    // The section names from the previous call are gone, and the commented line does not count as
    // a key.
    EXPECT_EQ(list, QStringList({QStringLiteral("OSTATNIA"), QStringLiteral("liczba")}));
}

TEST_F(IniFile, InPlaceUpdateMatchesTheHandWrittenResult)
{
    const QString f = Copy("ini-windows-style.ini");
    // Covers the different kinds of edit in turn: a new value for an existing key, a new key in an
    // existing section, a new section, and a value equal to the stored one.
    WriteIniInt(f, QStringLiteral(u"Tożsamości"), QStringLiteral("Liczba"), 4);
    WriteIniString(f, QStringLiteral(u"TOŻSAMOŚCI"), QStringLiteral("Nowa"), QStringLiteral("x"));
    WriteIniString(f, QStringLiteral("Nowa Sekcja"), QStringLiteral("Klucz"), QStringLiteral(u"Wartość"));
    IniWriteValue(f, QStringLiteral("NOWE USTAWIENIA"), QStringLiteral("plik"),
                  QStringLiteral("C:\\Program Files\\VQX\\vqx.ini")); // unchanged: the line stays as written
    EXPECT_EQ(TTempProgramFolder::ReadFile(f), golden("ini-windows-style-updated.ini"));
}

TEST_F(IniFile, NamesThatWouldBreakTheFileAreRefusedAndValuesStayOnTheirLine)
{
    const QString f = tmp.Root() + QStringLiteral("names.ini");
    // A closing bracket would end the section header early. In the key names below, '=' would move
    // the split between key and value, a leading '[' would read as a header, and an empty name
    // could not be looked up.
    EXPECT_FALSE(IniWriteValue(f, QStringLiteral("A]"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_FALSE(IniWriteValue(f, QStringLiteral("A"), QStringLiteral("k=1"), QStringLiteral("v")));
    EXPECT_FALSE(IniWriteValue(f, QStringLiteral("A"), QStringLiteral("[B"), QStringLiteral("v")));
    EXPECT_FALSE(IniWriteValue(f, QStringLiteral("A"), QStringLiteral(""), QStringLiteral("v")));
    // A refused write must not leave even an empty file behind.
    EXPECT_FALSE(QFile::exists(f));

    // Each CR and each LF turns into one blank, so a line break becomes two: "x", two blanks,
    // "[B]", two blanks, "k=zły".
    WriteIniString(f, QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("x\r\n[B]\r\nk=zły"));
    QStringList sections;
    IniSectionNames(f, sections);
    // Had the line breaks been kept, "[B]" would have opened a second section here.
    EXPECT_EQ(sections, QStringList{QStringLiteral("A")});
    EXPECT_EQ(ReadIniString(f, QStringLiteral("A"), QStringLiteral("k"), QString()),
              QStringLiteral(u"x  [B]  k=zły"));
}

TEST_F(IniFile, SeesChangesMadeByAnotherCopyOfTheProgram)
{
    const QString f = tmp.Root() + QStringLiteral("shared.ini");
    WriteIniString(f, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("1"));
    // This read leaves "1" in memory, so the last check passes only if the replaced file is
    // noticed. Both contents are 10 bytes long, so comparing sizes would not be enough.
    EXPECT_EQ(ReadIniString(f, QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("1"));
    // Another copy saves the file (same size, new contents).
    ASSERT_TRUE(WriteFileAtomically(f, QByteArray("[S]\r\nk=2\r\n")));
    EXPECT_EQ(ReadIniString(f, QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("2"));
}

TEST_F(IniFile, BatchSavesOnceAndKeepsWhatAnotherCopyWroteMeanwhile)
{
    const QString f = tmp.Root() + QStringLiteral("batch.ini");
    {
        TIniWriteBatch batch;
        WriteIniString(f, QStringLiteral("Opcje"), QStringLiteral("a"), QStringLiteral("1"));
        WriteIniString(f, QStringLiteral("Opcje"), QStringLiteral("b"), QStringLiteral("2"));
        EXPECT_FALSE(QFile::exists(f)); // nothing saved yet
        // Reads inside the batch see its pending writes, with letter case ignored as usual.
        EXPECT_EQ(ReadIniString(f, QStringLiteral("opcje"), QStringLiteral("B"), QString()), QStringLiteral("2"));
        ASSERT_TRUE(WriteFileAtomically(f, QByteArray("[Inne]\r\nc=3\r\n")));
        // The file now exists without this key, yet the pending value is still the one returned.
        EXPECT_EQ(ReadIniString(f, QStringLiteral("Opcje"), QStringLiteral("a"), QString()), QStringLiteral("1"));
        EXPECT_TRUE(batch.Commit());
    }
    // Commit adds the pending keys to what is on disk at that moment: the other copy's section
    // stays first, then come a blank line and the new section with its keys in the order they were
    // written.
    EXPECT_EQ(TTempProgramFolder::ReadFile(f), QByteArray("[Inne]\r\nc=3\r\n\r\n[Opcje]\r\na=1\r\nb=2\r\n"));
}

TEST_F(IniFile, TwoProcessesWritingDifferentKeysLoseNeither)
{
    const QString f = tmp.Root() + QStringLiteral("dwa.ini");
    constexpr int kCount = 40;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Both processes run the same loop, but the prefix keeps their keys apart, so a missing key
    // can only mean a lost write.
    const QString who = child == 0 ? QStringLiteral("dziecko") : QStringLiteral("rodzic");
    for (int i = 0; i < kCount; ++i)
        WriteIniInt(f, QStringLiteral("S"), who + QString::number(i), i);
    // _exit ends the child without running destructors or the rest of the test program, so the
    // fixture is torn down and the result reported by the parent alone.
    if (child == 0)
        ::_exit(0);
    // The child has to finish before the keys are counted, or its last writes might still be
    // missing.
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    QStringList keys;
    IniSectionKeys(f, QStringLiteral("S"), keys);
    // 40 keys from each process make 80. A writer saving over the other's changes from an old copy
    // would leave fewer.
    EXPECT_EQ(keys.size(), 2 * kCount);
}

// A value changed from the one on disk under the file's lock: two processes
// counting up one counter at once each take numbers no other takes, and the
// counter ends at their sum.
TEST_F(IniFile, TwoProcessesCountingUpOneValueTakeEachNumberOnce)
{
    const QString f = tmp.Root() + QStringLiteral("licznik.ini");
    // After the fork the processes no longer share memory, so the child hands its numbers over
    // through this file.
    const QString taken = tmp.Root() + QStringLiteral("dziecko.txt");
    constexpr int kCount = 40;
    // Takes the next number and returns it, or -1 if the update was not stored.
    const auto countUp = [&f] {
        int value = -1;
        // Inside the callback, stored is the old value, null while the key is missing; outside, it
        // is the success flag. The first call therefore gives 0 + 1 = 1.
        const bool stored = IniUpdateValue(f, u"S", u"licznik", [&value](const QString *stored) {
            value = (stored ? stored->toInt() : 0) + 1;
            return std::optional<QString>(QString::number(value));
        });
        return stored ? value : -1;
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Filled separately in each process, since the fork has already happened.
    QStringList mine;
    for (int i = 0; i < kCount; ++i)
        mine << QString::number(countUp());
    if (child == 0) {
        QFile out(taken);
        // _exit does not flush a QFile, so the data is pushed out first, and a failure reaches the
        // parent as exit code 1.
        const bool written = out.open(QIODevice::WriteOnly) && out.write(mine.join(QLatin1Char(' ')).toLatin1()) > 0 &&
                             out.flush();
        out.close();
        ::_exit(written ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QStringList all = mine + QString::fromLatin1(TTempProgramFolder::ReadFile(taken)).split(QLatin1Char(' '));
    // The set drops repeats, so 80 entries from 80 calls prove that no number was taken twice.
    QSet<int> numbers;
    for (const QString &n : all)
        numbers.insert(n.toInt());
    EXPECT_EQ(numbers.size(), 2 * kCount) << all.join(QLatin1Char(',')).toStdString();
    // A failed update would have put -1 among the numbers.
    EXPECT_FALSE(numbers.contains(-1));
    EXPECT_EQ(ReadIniInt(f, QStringLiteral("S"), QStringLiteral("licznik"), 0), 2 * kCount);
}

// Within a batch the value is saved at once, and the batch's writes not
// saved yet stay in force and are saved with it.
TEST_F(IniFile, AValueUpdatedWithinABatchIsSavedAtOnceAndTheBatchKeepsItsWrites)
{
    const QString f = tmp.Root() + QStringLiteral("razem.ini");
    WriteIniString(f, QStringLiteral("S"), QStringLiteral("licznik"), QStringLiteral("7"));
    {
        TIniWriteBatch batch;
        WriteIniString(f, QStringLiteral("S"), QStringLiteral("a"), QStringLiteral("1"));
        // The callback may dereference the pointer unchecked only because the key was written
        // above. The 7 becomes 8.
        EXPECT_TRUE(IniUpdateValue(f, u"S", u"licznik", [](const QString *stored) {
            return std::optional<QString>(QString::number(stored->toInt() + 1));
        }));
        // The update is on disk already, while the pending a=1 is not.
        EXPECT_EQ(TTempProgramFolder::ReadFile(f), QByteArray("[S]\r\nlicznik=8\r\n"));
        EXPECT_EQ(ReadIniString(f, QStringLiteral("S"), QStringLiteral("a"), QString()), QStringLiteral("1"));
        // Nothing given: the file as it was.
        EXPECT_FALSE(IniUpdateValue(f, u"S", u"licznik", [](const QString *) { return std::optional<QString>(); }));
        // Commit must keep the 8 saved in between and add a=1 after it.
        EXPECT_TRUE(batch.Commit());
    }
    EXPECT_EQ(TTempProgramFolder::ReadFile(f), QByteArray("[S]\r\nlicznik=8\r\na=1\r\n"));
}

// Several values of a section changed together from those on disk: each
// key given what is stored (nothing for a missing one), all written, a key
// removed, or nothing at all when one value cannot be stored or nothing is
// given.
TEST_F(IniFile, ValuesUpdatedTogetherChangeAllOrNothing)
{
    const QString f = tmp.WriteFile(QStringLiteral("para.ini"), QByteArray("[S]\r\nwartosc=5\r\nstare=x\r\n"));
    using TValues = QList<std::optional<QString>>;
    // Old and new values are matched to these names by position. "kontrola" is not in the file
    // yet.
    const QStringList keys = {QStringLiteral("wartosc"), QStringLiteral("kontrola"), QStringLiteral("stare")};
    TValues seen;
    EXPECT_TRUE(IniUpdateValues(f, u"S", keys, [&seen](const TValues &stored) {
        seen = stored;
        // An empty entry removes its key, here "stare", while an empty outer optional, as used
        // further down, means that nothing is to be changed.
        return std::optional<TValues>(TValues{QStringLiteral("6"), QStringLiteral("k6"), std::nullopt});
    }));
    EXPECT_EQ(seen, (TValues{QStringLiteral("5"), std::nullopt, QStringLiteral("x")}));
    const QByteArray both("[S]\r\nwartosc=6\r\nkontrola=k6\r\n");
    EXPECT_EQ(TTempProgramFolder::ReadFile(f), both);
    // A value that cannot be stored (a character outside Windows-1250): the
    // other one is not written either.
    EXPECT_FALSE(IniUpdateValues(f, u"S", keys, [](const TValues &) {
        return std::optional<TValues>(TValues{QStringLiteral("7"), QStringLiteral(u"\u4e00"), std::nullopt});
    }));
    EXPECT_FALSE(IniUpdateValues(f, u"S", keys, [](const TValues &) { return std::optional<TValues>(); }));
    EXPECT_EQ(TTempProgramFolder::ReadFile(f), both);
}

TEST_F(IniFile, AFileThatCannotBeReadIsNeverOverwritten)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser reads every file";
    const QString f = tmp.WriteFile(QStringLiteral("locked.ini"), QByteArray("[A]\r\nk=1\r\n"));
    // Leaves the file writable but not readable. Taking the failed read for an empty file would
    // wipe out k=1.
    QFile::setPermissions(f, QFileDevice::WriteOwner);
    EXPECT_FALSE(IniWriteValue(f, QStringLiteral("A"), QStringLiteral("j"), QStringLiteral("2")));
    // Read permission has to come back before the test can check the contents.
    QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(TTempProgramFolder::ReadFile(f), QByteArray("[A]\r\nk=1\r\n"));
}

TEST(IniDocument, DuplicatesFirstMatchAndEditsKeepTheOrderOfAScan)
{
    // Holds a key before any section, the same key in two letter cases, a comment, and a second
    // section whose name differs only in case.
    TIniDocument doc = TIniDocument::Parse(QByteArray("k=0\r\n[A]\r\nk=1\r\nj=2\r\nK=3\r\n; uwaga\r\n\r\n"
                                                      "[a]\r\nx=9\r\nk=4\r\n"));
    QString v;
    // The match is the first key of the first section so named: 1, not the 0 above the section or
    // the later 3.
    ASSERT_TRUE(doc.Value(u"a", u"K", v));
    EXPECT_EQ(v, QStringLiteral("1"));
    EXPECT_FALSE(doc.Value(u"A", u"x", v)) << "a second section of the same name is never read";
    EXPECT_EQ(doc.KeyNames(u"A"), QStringList({QStringLiteral("k"), QStringLiteral("j")}));

    // Removing the first k uncovers the later one; a new key goes after the
    // last key line, before the comment.
    ASSERT_TRUE(doc.RemoveKey(u"A", u"k"));
    ASSERT_TRUE(doc.Value(u"A", u"k", v));
    EXPECT_EQ(v, QStringLiteral("3"));
    // Adding and removing a key must keep the insertion point right: after the next removal j is
    // the last key line, so "ostatni" has to land directly below it.
    ASSERT_TRUE(doc.SetValue(u"A", u"nowy", u"5"));
    ASSERT_TRUE(doc.RemoveKey(u"A", u"nowy"));
    ASSERT_TRUE(doc.RemoveKey(u"A", u"k"));
    // The section [a] further down still has a k, but removal does not reach past the first
    // matching section.
    EXPECT_FALSE(doc.RemoveKey(u"A", u"k"));
    ASSERT_TRUE(doc.SetValue(u"A", u"ostatni", u"6"));
    ASSERT_TRUE(doc.SetValue(u"A", u"J", u"7"));
    EXPECT_EQ(doc.ToBytes(), QByteArray("k=0\r\n[A]\r\nj=7\r\nostatni=6\r\n; uwaga\r\n\r\n[a]\r\nx=9\r\nk=4\r\n"));
    // Parsing the output again must give the same keys, so the edited document and its text agree.
    EXPECT_EQ(TIniDocument::Parse(doc.ToBytes()).KeyNames(u"A"), doc.KeyNames(u"A"));
}

TEST_F(IniFile, NamesOutsideWindows1250AreRefusedNotMerged)
{
    const QString f = tmp.Root() + QStringLiteral("nazwy.ini");
    // Stored as '?', "Kā" and "Kē" would both become the key "K?".
    EXPECT_FALSE(IniWriteValue(f, QStringLiteral("S"), QStringLiteral(u"Kā"), QStringLiteral("1")));
    EXPECT_FALSE(IniWriteValue(f, QStringLiteral(u"Sekcja ✓"), QStringLiteral("k"), QStringLiteral("1")));
    {
        // Inside a batch the refusal comes from the call itself, not later from saving.
        TIniWriteBatch batch;
        EXPECT_FALSE(IniWriteValue(f, QStringLiteral("S"), QStringLiteral(u"Kē"), QStringLiteral("2")));
    }
    EXPECT_FALSE(QFile::exists(f));
    QString value;
    EXPECT_FALSE(IniReadValue(f, QStringLiteral("S"), QStringLiteral(u"Kā"), value));
    EXPECT_TRUE(TTempProgramFolder::ReadFile(ErrorLogFileName()).contains("Windows-1250"));

    // Polish names are in the code page and are stored as they are.
    EXPECT_TRUE(IniWriteValue(f, QStringLiteral(u"Żółć"), QStringLiteral(u"Łąka"), QStringLiteral("3")));
    // Forces the next read to parse the stored bytes, so it also proves that Polish letters match
    // in either case after decoding.
    IniForgetCachedFiles();
    EXPECT_TRUE(IniReadValue(f, QStringLiteral(u"ŻÓŁĆ"), QStringLiteral(u"łąka"), value));
}

TEST_F(IniFile, ValuesOutsideWindows1250AreRefusedAndANewFileIsPrivate)
{
    const QString f = tmp.Root() + QStringLiteral("wartosci.ini");
    ASSERT_TRUE(IniWriteValue(f, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral(u"wartość zł")));
    // Emoji, Cyrillic, a letter of another Latin alphabet: each would read
    // back with '?' in its place, so none is reported written.
    for (const QString &value : {QStringLiteral(u"wartość 🙂🙂 zł"), QStringLiteral(u"Привет"), QStringLiteral(u"Kā")}) {
        EXPECT_FALSE(IniWriteValue(f, QStringLiteral("S"), QStringLiteral("k"), value)) << value.toStdString();
        // Lives for one pass of the loop, so each refused value meets the end of its own batch;
        // the check after the loop shows that none of them was saved.
        TIniWriteBatch batch;
        EXPECT_FALSE(IniWriteValue(f, QStringLiteral("S"), QStringLiteral("inny"), value)) << value.toStdString();
    }
    IniForgetCachedFiles();
    QString read;
    EXPECT_TRUE(IniReadValue(f, QStringLiteral("S"), QStringLiteral("k"), read));
    // The refused writes left the earlier value as it was.
    EXPECT_EQ(read, QStringLiteral(u"wartość zł"));
    EXPECT_FALSE(IniReadValue(f, QStringLiteral("S"), QStringLiteral("inny"), read));
    // The log holds Windows-1250 text, so it is decoded before its Polish message is searched for.
    EXPECT_TRUE(DecodeCp1250(TTempProgramFolder::ReadFile(ErrorLogFileName()))
                    .contains(QStringLiteral(u"wartość klucza „S” / „k” zawiera znaki spoza strony kodowej")));

    // Made under the common umask 0022, the file is still 0600 (0660 in a
    // folder its group may write); an existing file keeps its mode.
    const mode_t old = ::umask(022);
    QDir().mkpath(tmp.Root() + QStringLiteral("grupa"));
    QFile::setPermissions(tmp.Root() + QStringLiteral("grupa"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                                   QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup);
    const QString shared = tmp.Root() + QStringLiteral("grupa/ustawienia.ini");
    const QString mine = tmp.Root() + QStringLiteral("moje.ini");
    EXPECT_TRUE(IniWriteValue(shared, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("1")));
    EXPECT_TRUE(IniWriteValue(mine, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("1")));
    ::umask(old);
    // The umask belongs to the whole process, so it was put back above, before any ASSERT could
    // leave the test early.
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(mine).constData(), &info), 0);
    // The umask alone would still allow 0644, so 0600 has to come from the writing code.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(shared).constData(), &info), 0);
    // Asking for 0660 under umask 022 would give only 0640, so the group's write bit has to be set
    // despite the umask.
    EXPECT_EQ(info.st_mode & 0777, 0660u);
    ::chmod(QFile::encodeName(mine).constData(), 0640);
    EXPECT_TRUE(IniWriteValue(mine, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2")));
    ASSERT_EQ(::stat(QFile::encodeName(mine).constData(), &info), 0);
    // 0640 is neither of the modes given to new files, so seeing it again proves that the old mode
    // was carried over.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(IniFile, AReadScopeChecksTheDiskOnceAndSeesChangesAfterwards)
{
    const QString f = tmp.WriteFile(QStringLiteral("zakres.ini"), QByteArray("[S]\r\nk=1\r\n"));
    {
        TIniReadScope scope;
        EXPECT_EQ(ReadIniString(f, QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("1"));
        ASSERT_TRUE(WriteFileAtomically(f, QByteArray("[S]\r\nk=2\r\n")));
        // The older value is the expected one here: within the scope, a file already read is not
        // checked on disk again.
        EXPECT_EQ(ReadIniString(f, QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("1"));
        // A write inside the scope still reads the file again under its lock.
        WriteIniString(f, QStringLiteral("S"), QStringLiteral("j"), QStringLiteral("3"));
        EXPECT_EQ(ReadIniString(f, QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("2"));
    }
    // Once the scope has ended, reads check the disk again and must see this change.
    ASSERT_TRUE(WriteFileAtomically(f, QByteArray("[S]\r\nk=4\r\n")));
    EXPECT_EQ(ReadIniString(f, QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("4"));
}
