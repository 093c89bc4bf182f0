/*
 * Runs the error log, the general text log and the journal against real files in a temporary
 * program folder and compares the result down to the bytes, CP1250 encoding and CRLF included. The
 * fixture pins everything that goes into a line or a file name: time, login, computer and
 * executable. Each test then writes through the public functions and reads the file back. The
 * journal's run counter lives outside the fixture, so it is reset around each test.
 */
#include "core/Cp1250.h"
#include "core/ErrorLog.h"
#include "core/FileHelpers.h"
#include "core/Settings.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemInfo.h"
#include "support/FixedClock.h"
#include "support/TempFolder.h"

#include <QDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A fixed clock, user, machine and executable name, in a temporary program folder.
class ErrorLog : public ::testing::Test {
protected:
    TTempProgramFolder tmp;
    ScopedFixedClock clock{2007, 6, 14, 9, 5, 7};

    void SetUp() override
    {
        // The expected log name is morwek-2007-06.log, so this path also checks that the .bin.1
        // ending does not reach the file name.
        OverrideExecutablePath(QStringLiteral("/opt/morwek/morwek.bin.1"));
        RegWriteString(1, QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer"),
                       QStringLiteral("Logon User Name"), QStringLiteral("jan"));
        OverrideComputerNameText(QStringLiteral("biuro"));
        // The journal tests expect their first block to carry the number (1), which holds only if
        // entries written by earlier tests are forgotten.
        ResetJournalRunCounter();
    }
    void TearDown() override
    {
        // These overrides outlive the fixture object; left in place, the name "biuro" would leak
        // into tests that run later in the same process.
        OverrideComputerNameText(QString());
        ResetJournalRunCounter();
    }

    QString Read(const QString &name) const { return DecodeCp1250(tmp.ReadFile(tmp.Program() + name)); }
};

} // namespace

TEST_F(ErrorLog, ErrorLineGoesToTheMonthlyFileOnOneLine)
{
    EXPECT_EQ(ErrorLogFileName(), tmp.Program() + QStringLiteral("morwek-2007-06.log"));
    // Each line break, CRLF or a bare LF, becomes one blank, so an entry stays on one line. The
    // tab in the next message is kept.
    EXPECT_TRUE(LogError(QStringLiteral(u"ERR: Błąd zapisu\r\ndrugi wiersz\ntrzeci")));
    EXPECT_TRUE(LogError(QStringLiteral("INT ERR: 1234\tszczegół")));
    EXPECT_EQ(tmp.ReadFile(tmp.Program() + QStringLiteral("morwek-2007-06.log")),
              EncodeCp1250(u"14-06-2007 09:05:07 - jan@biuro - ERR: Błąd zapisu drugi wiersz trzeci\r\n"
                           u"14-06-2007 09:05:07 - jan@biuro - INT ERR: 1234\tszczegół\r\n"));

    // A new month, a new file.
    SetFixedClock(QDateTime(QDate(2007, 7, 1), QTime(0, 0, 1)));
    // The file name follows the clock at the time of the call, so moving the clock from June to
    // July is enough to switch files.
    EXPECT_TRUE(LogError(QStringLiteral("lipiec")));
    EXPECT_EQ(Read(QStringLiteral("morwek-2007-07.log")), QStringLiteral("01-07-2007 00:00:01 - jan@biuro - lipiec\r\n"));
}

TEST_F(ErrorLog, UserDefaultsToTheLoginNameOfTheSystem)
{
    RegDeleteValueOf(1, QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer"),
                     QStringLiteral("Logon User Name"));
    // Checked first, because the comparison below would also hold if both names were empty.
    EXPECT_FALSE(UserLoginName().isEmpty());
    EXPECT_EQ(UserLoginName(), UserName());
}

TEST_F(ErrorLog, LogToFileMakesPlainTextAndKeepsBareNamesInTheProgramFolder)
{
    // The tags go and the line break turns into "; ". The next call shows that a lone '<' is not
    // taken for the start of a tag.
    EXPECT_TRUE(LogToFile(QStringLiteral("instaluj.log"), QStringLiteral("<b>Koniec</b> instalacji\r\nOK")));
    EXPECT_TRUE(LogToFile(QStringLiteral("instaluj.log"), QStringLiteral("a < b\r\nc")));
    // A name that already has a folder is used as it stands; only a bare name like instaluj.log is
    // placed in the program folder.
    const QString other = tmp.Root() + QStringLiteral("inny.log");
    EXPECT_TRUE(LogToFile(other, QStringLiteral("x")));
    EXPECT_EQ(Read(QStringLiteral("instaluj.log")),
              QStringLiteral("jan@biuro 14-06-2007 09:05:07 - Koniec instalacji; OK\r\n"
                             "jan@biuro 14-06-2007 09:05:07 - a < b; c\r\n"));
    EXPECT_EQ(DecodeCp1250(tmp.ReadFile(other)), QStringLiteral("jan@biuro 14-06-2007 09:05:07 - x\r\n"));
}

TEST_F(ErrorLog, AppendingFailsQuietly)
{
    EXPECT_FALSE(AppendLineToFile(QString(), QStringLiteral("x")));
    EXPECT_FALSE(AppendLineToFile(tmp.Root() + QStringLiteral("brak/x.log"), QStringLiteral("x")));
    EXPECT_FALSE(AppendLineToFile(tmp.Root(), QStringLiteral("x"))) << "a folder";
    // A program folder that is gone: nothing raises, the line is lost.
    qputenv("MORWEK_HOME", QFile::encodeName(tmp.Root() + QStringLiteral("nie-ma")));
    EXPECT_FALSE(LogError(QStringLiteral("x")));
    // There is no result to check here: the test fails only if the call lets an exception out.
    AddJournalEntry(QStringLiteral("dodanie"), TvqxStdDane());
}

TEST_F(ErrorLog, AppendedFilesAreMadePrivateUnderACommonUmask)
{
    // The error log, the journal and the bank export files all begin here.
    const mode_t old = ::umask(022);
    // Under umask 022 a file created with the usual 0666 would end up as 0644 and be readable by
    // others. The 0600 expected below therefore has to come from the code that creates the file.
    const QString created = tmp.Root() + QStringLiteral("przelewy.xir");
    EXPECT_TRUE(AppendLineToFile(created, QStringLiteral("110,20070614")));
    EXPECT_TRUE(LogError(QStringLiteral("x")));
    const QString kept = tmp.WriteFile(QStringLiteral("wspolny.txt"), "a\r\n");
    ::chmod(QFile::encodeName(kept).constData(), 0644);
    EXPECT_TRUE(AppendLineToFile(kept, QStringLiteral("b")));
    ::umask(old);
    // Gives only the permission bits, or -1 when the file cannot be examined, so a missing file
    // cannot match an expected mode.
    const auto mode = [](const QString &file) {
        struct stat info {};
        return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    };
    EXPECT_EQ(mode(created), 0600);
    EXPECT_EQ(mode(ErrorLogFileName()), 0600);
    // The private mode is applied only on creation: a file that was already there keeps the rights
    // its owner gave it.
    EXPECT_EQ(mode(kept), 0644);
    EXPECT_EQ(tmp.ReadFile(kept), QByteArray("a\r\nb\r\n"));
    // A FIFO in the file's place is refused at once, not waited on.
    const QString fifo = tmp.Root() + QStringLiteral("fifo.log");
    // Opening a FIFO for writing normally blocks until a reader appears, and there is none here,
    // so a plain open would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(AppendLineToFile(fifo, QStringLiteral("x")));
}

TEST_F(ErrorLog, JournalBlockWithEveryLine)
{
    TvqxStdDane data;
    data.Dane.ID = QStringLiteral("KOW");
    data.Dane.Nazwa = QStringLiteral("Jan Kowalski");
    data.Dane.Adres = QStringLiteral("Polna 1");
    data.Dane.Kod = QStringLiteral("00-950");
    data.Dane.Miasto = QStringLiteral("Warszawa");
    // Money counts in steps of 0.0001, so 12345000 units are 1234.50, written in the journal as
    // "1.234,50 zł".
    data.Kwota = Money::FromUnits(12345000);
    data.Data = EncodeDate(2007, 6, 5);
    data.Tytul = QStringLiteral("Faktura VAT 15/2007");
    data.Numer = QStringLiteral("15/2007");
    data.Dokument = QStringLiteral("tdFakturaVAT");
    // This value has no line in the expected block; setting it shows that it stays out of the
    // journal.
    data.Znacznik = 7;

    AddJournalEntry(QStringLiteral("dodanie"), data);
    // The block is stamped with the counter's value before it is raised: the header shows (1) and
    // 2 is left for the next entry.
    EXPECT_EQ(JournalRunCounter(), 2);
    EXPECT_EQ(JournalFileName(), tmp.Program() + QStringLiteral("Dziennik-2007-06.log"));
    // 27 columns, each followed by '|': the last 19 are empty.
    EXPECT_EQ(tmp.ReadFile(JournalFileName()),
              EncodeCp1250(u"[14-06-2007 09:05:07 (1)]\r\n"
                           u"Co=dodanie\r\n"
                           u"Typ=tdFakturaVAT\r\n"
                           u"Klient=KOW|Jan Kowalski||||Polna 1|00-950|Warszawa|"
                           u"|||||||||||||||||||\r\n"
                           u"Tytuł=Faktura VAT 15/2007\r\n"
                           u"Numer=15/2007\r\n"
                           u"Kwota=1.234,50 zł\r\n"
                           u"Data=5-06-2007\r\n"
                           u"Comp=biuro\r\n"
                           u"Login=jan\r\n"
                           u"App=Morwek 2007\r\n"
                           u"\r\n"));
}

// Lines without a value are left out, not written empty: no "Klient=", "Kwota=" or "Data=" appears
// here, while "Comp=", "Login=" and "App=" close both blocks.
TEST_F(ErrorLog, JournalBlockWithoutPartyAmountAndDate)
{
    TvqxStdDane first;
    first.Tytul = QStringLiteral("pierwszy");
    AddJournalEntry(QString(), first); // a printout: no "Co="

    TvqxStdDane data;
    // A company name alone does not count as a party, so the "Klient=" line is dropped along with
    // this name.
    data.Dane.Firma = QStringLiteral("bez adresu"); // an empty party for the journal
    // The break becomes a blank, so "[nie sekcja]" stays inside the title's value and cannot begin
    // a line, where it would read as a new section.
    data.Tytul = QStringLiteral("Rachunek\r\n[nie sekcja]"); // the journal is an INI text
    data.Numer = QStringLiteral("R/1");
    AddJournalEntry(QStringLiteral(u"usunięcie"), data);

    EXPECT_EQ(DecodeCp1250(tmp.ReadFile(JournalFileName())),
              QStringLiteral(u"[14-06-2007 09:05:07 (1)]\r\n"
                             u"Tytuł=pierwszy\r\n"
                             u"Comp=biuro\r\nLogin=jan\r\nApp=Morwek 2007\r\n\r\n"
                             u"[14-06-2007 09:05:07 (2)]\r\n"
                             u"Co=usunięcie\r\n"
                             u"Tytuł=Rachunek [nie sekcja]\r\n"
                             u"Numer=R/1\r\n"
                             u"Comp=biuro\r\nLogin=jan\r\nApp=Morwek 2007\r\n\r\n"));
}
