// Messages to the makers: the composer's subjects, texts and copy file, a
// failed post, the system description, and the data backup mailed for tests.
#include "LoopbackHttpServer.h"
#include "PocztaTestSupport.h"

#include "core/Cp1250.h"
#include "data/PartyItem.h"
#include "net/CabPack.h"
#include "net/MessageToMaker.h"
#include "platform/ProgramFolder.h"
#include "platform/RegistryStore.h"
#include "net/BackupArchives.h"
#include "support/DataFixture.h"
#include "support/ErrorText.h"

#include <QFileInfo>

#include <atomic>
#include <thread>

using morwek::test::SmtpLoopbackServer;
using morwek::test::THttpRoute;
using morwek::test::TLoopbackHttpServer;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The fields of a posted form, decoded.
QMap<QString, QString> FormFields(const QByteArray &body)
{
    // The body is split before it is decoded, so an ampersand inside a value, sent as %26, does
    // not break the value apart. Percent escapes give back single bytes, which are then read as
    // CP1250. A plus sign is left as it is, and a repeated name keeps its last value.
    QMap<QString, QString> fields;
    for (const QByteArray &pair : body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        fields.insert(DecodeCp1250(QByteArray::fromPercentEncoding(pair.left(eq))),
                      DecodeCp1250(QByteArray::fromPercentEncoding(pair.mid(eq + 1))));
    }
    return fields;
}

// Both hosts of the makers are pointed at the loopback server, so a test that tries the second one
// stays on this machine too. The members web and m_data are declared further down but are already
// built when the constructor's body runs, so web.Base() can be used there.
class MessageToMakerTest : public MailTest {
protected:
    MessageToMakerTest()
    {
        for (TDeployment host : {TDeployment::MakerSecureHost, TDeployment::MakerSecondHost})
            WriteExeIniString(QStringLiteral("Serwery"), DeploymentKey(host), web.Base());
    }

    // Expects the composer filled with the title, remarks and address (and
    // the boxes given) and the question; answers Yes.
    void ExpectComposer(const QString &title, const QString &remarks, const QString &address,
                        std::array<bool, 3> boxes = {true, true, true}, const QString &presetAddress = {})
    {
        // The handler runs after ExpectComposer has returned, when the composer opens, so it
        // captures copies. It also checks how the form arrives: the address preset as given and
        // all three boxes ticked.
        seam.ExpectMegaInputBox(
            [=](const TMegaInputBoxRequest &request, TMegaInputBoxResult &result) {
                EXPECT_EQ(request.Text[2], presetAddress);
                EXPECT_EQ(request.Bool, (std::array<bool, 3>{true, true, true}));
                result.Text = {title, remarks, address};
                result.Bool = boxes;
            },
            QStringLiteral("Napisz do VQX"));
        seam.ExpectMessage(true, QStringLiteral(u"Czy wysłać tę wiadomość?"));
    }

    TLoopbackHttpServer web{true};
    // The makers' web relay is the first way; the settings file of the
    // identity keeps the address and the count.
    TDataFixture m_data{
        tmp, {.Folder = QStringLiteral("program/dane/Firma/"), .IdentitiesRoot = true, .ResetOptions = false}};
};

TEST_F(MessageToMakerTest, SubjectsCountTheMessagesSentAndEveryMessageKeepsAPrivateCopy)
{
    web.SetRoute("/mail.php", {});
    const QString email = QStringLiteral("jan@firma.example");
    // Three rounds are needed to see the number appear: the subject depends on how many messages
    // were sent before, and those counts are 0, 1 and 2 here.
    for (int i = 0; i < 3; ++i) {
        // The address given last time is offered; the last message carries
        // nothing of the computer or the data.
        ExpectComposer(QStringLiteral(u"Błąd <wydruku>"), QStringLiteral("Uwaga %1 & reszta").arg(i), email,
                       i == 2 ? std::array<bool, 3>{} : std::array<bool, 3>{true, true, true},
                       i == 0 ? QString() : email);
        seam.ExpectMessage(true, QStringLiteral(u"Dziękujemy. Mail do VQX został wysłany."));
        ASSERT_TRUE(ComposeMessageToMaker(QString(), QString(), QString(), QString()));
    }
    ASSERT_EQ(web.RequestCount(), 3);
    // The first two titles are equal, since the counts 0 and 1 add no number; the third message,
    // with two sent before it, gets (2).
    QStringList titles;
    for (const auto &request : web.Requests())
        titles << FormFields(request.Body).value(QStringLiteral("tytul"));
    // The relay reduces runs of blanks to one.
    EXPECT_EQ(titles, (QStringList{QStringLiteral(u"[Morwek 2007] Napisz do VQX | Błąd <wydruku>"),
                                   QStringLiteral(u"[Morwek 2007] Napisz do VQX | Błąd <wydruku>"),
                                   QStringLiteral(u"[Morwek 2007] Napisz do VQX (2) | Błąd <wydruku>")}));
    // Called directly, the subject for count 0 has two blanks after the bracket. The posted title
    // of the first message has one, because runs of blanks are reduced on the way.
    EXPECT_EQ(MessageToMakerSubject(0, QStringLiteral("T")), QStringLiteral("[Morwek 2007]  Napisz do VQX | T"));

    const QMap<QString, QString> first = FormFields(web.Requests().at(0).Body);
    EXPECT_EQ(first.value(QStringLiteral("email")), email);
    EXPECT_EQ(first.value(QStringLiteral("mailto")), DeploymentDefault(TDeployment::MakerContactAddress));
    const QString firstText = first.value(QStringLiteral("tresc"));
    // The remarks come first, then a rule and the contact address, so a reader sees the user's
    // words before the collected details.
    EXPECT_TRUE(firstText.startsWith(QStringLiteral("Uwaga 0 & reszta\r\n-------\r\nKontakt: jan@firma.example")))
        << firstText.toStdString();
    for (const QString &part : {QStringLiteral("Ekran "), QStringLiteral("HTML print: lp"),
                                QStringLiteral("- bazy danych:")})
        EXPECT_TRUE(firstText.contains(part)) << part.toStdString();
    // With every box cleared: the remarks, the contact and the program only.
    QString about;
    ProgramAboutText(about);
    // Compared as a whole, not by parts, so anything added to the message while its box is cleared
    // would fail here.
    EXPECT_EQ(FormFields(web.Requests().at(2).Body).value(QStringLiteral("tresc")),
              QStringLiteral("Uwaga 2 & reszta\r\n-------\r\nKontakt: jan@firma.example\r\n\r\n-------\r\n"
                             "O programie:\r\n") +
                  about + QStringLiteral("\r\n---"));

    // Three copies, though sent within one minute, each readable by its owner only.
    const QStringList copies =
        QDir(ProgramFolder()).entryList({QStringLiteral("NapiszDoVQX_20070614_1020*.txt")}, QDir::Files);
    // The name goes down to the minute, 10:20 on the test's clock, and the wildcard leaves room
    // for whatever sets the copies apart. Fewer than three files would mean that one message had
    // overwritten another.
    ASSERT_EQ(copies.size(), 3) << copies.join(' ').toStdString();
    const QString copy = ProgramFolder() + copies.first();
    // The mask 0x0077 covers read, write and execute for the group (0x0070) and for others
    // (0x0007). None of these bits may be set.
    EXPECT_EQ(QFileInfo(copy).permissions() & 0x0077, QFileDevice::Permissions());
    EXPECT_TRUE(DecodeCp1250(TTempProgramFolder::ReadFile(copy)).contains(QStringLiteral("Kontakt: ") + email));
}

TEST_F(MessageToMakerTest, AFailedPostKeepsTheCopyWrittenBeforeAndNamesIt)
{
    // The makers' service fails, there is no makers' account and the user's
    // own mail cannot go either.
    THttpRoute failing;
    failing.Status = 500;
    failing.Reason = "Internal Server Error";
    // The delay holds the answer back long enough for the watcher, which looks every 10 ms, to
    // check the file while the command is still waiting.
    failing.AnswerDelayMs = 200;
    web.SetRoute("/mail.php", failing);
    // The name is asked for before the command runs. Afterwards the file exists and the same call
    // could give a different one.
    const QString copy = MessageCopyFileName();
    // Looks once the post came (or the command ended without one), however
    // long a busy machine takes.
    std::atomic<int> copyAtPost{-1};
    std::atomic<bool> ended{false};
    // A thread of its own is needed because ComposeMessageToMaker keeps the test's thread busy
    // until the post has failed. The order under test is copy first, post second, so that a failed
    // post cannot lose the user's text.
    std::thread watcher([&] {
        while (web.RequestCount() == 0 && !ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        copyAtPost = web.RequestCount() > 0 && QFileInfo::exists(copy) ? 1 : 0;
    });
    ExpectComposer(QStringLiteral("Problem"), QStringLiteral("Nie drukuje"), QStringLiteral("jan@firma.example"));
    const QString error = ErrorTextOf([] { ComposeMessageToMaker({}, {}, {}, {}); });
    // Frees the watcher when no post ever came; without it the join would wait for ever.
    // ErrorTextOf hands the error back as text, so these two lines are reached after a failure as
    // well.
    ended = true;
    watcher.join();
    EXPECT_EQ(copyAtPost, 1);
    EXPECT_TRUE(error.contains(QStringLiteral(u"Nie udało się wysłać maila on-line."))) << error.toStdString();
    // The error ends with the name of the copy, so the user can find the letter that was not sent.
    EXPECT_TRUE(error.endsWith(QStringLiteral(u"List został zapisany w pliku ") + copy)) << error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(copy));
    // Nothing was counted as sent.
    EXPECT_EQ(ReadSharedInt(QStringLiteral("Napisz do VQX"), QStringLiteral("KtoryMail"), 0), 0);
}

TEST_F(MessageToMakerTest, TheSystemDescriptionNamesTheDesktopsWebProgramWhenItCanBeAsked)
{
    struct TCase {
        const char *script;
        QString expected;
    };
    // The second script fails, and the line must then stay in the description with an empty name
    // instead of being dropped.
    const TCase cases[] = {
        {"echo firefox-esr.desktop", QStringLiteral("HTML open: firefox-esr.desktop")},
        {"exit 3", QStringLiteral("HTML open: ")},
    };
    for (const TCase &c : cases) {
        const QString fake = Bin() + QStringLiteral("xdg-mime");
        QFile file(fake);
        // Both rounds use one path, so the file is emptied before each script is written. It is
        // closed before use, since the text must be on disk and a program file still open for
        // writing cannot be started.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("#!/bin/sh\n") + c.script + "\n");
        file.close();
        // Without the execute right the fake could not be run, and both rounds would look like a
        // failed query.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QString text;
        SystemInfoText(text);
        const QStringList lines = text.split(kCrLf);
        // Compares whole lines, so in the failing case only a line with nothing after the colon
        // matches. The neighbouring lines are checked next, which fixes the order of the
        // description.
        const qsizetype open = lines.indexOf(c.expected);
        ASSERT_GE(open, 0) << text.toStdString();
        EXPECT_EQ(lines.value(open + 1), QStringLiteral("HTML print: lp"));
        EXPECT_TRUE(lines.value(open - 1).startsWith(QStringLiteral(u"Folder bieżącej tożsamości: ")));
        EXPECT_TRUE(lines.value(open + 2).startsWith(QStringLiteral(u"ścieżka programu: ")));
    }
}

TEST_F(MessageToMakerTest, RecentErrorsAreTheLogsLastFiveLines)
{
    // Starts with a text in it, to show that the call replaces what it is given and gives an empty
    // string for an empty log.
    QString errors = QStringLiteral("x");
    RecentErrorsText(errors);
    EXPECT_TRUE(errors.isEmpty());
    // Seven entries for a limit of five: numbers 3 to 7 must remain, oldest first.
    for (int i = 1; i <= 7; ++i)
        ASSERT_TRUE(LogError(QStringLiteral("blad %1").arg(i)));
    RecentErrorsText(errors);
    const QStringList lines = errors.split(kCrLf);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral("blad 3")));
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("blad 7")));
}

// The current identity's data with the per-user password file beside the store.
class MailDatabaseTest : public MessageToMakerTest {
protected:
    // Gives the identity one data file that must reach the backup, and the user one password file
    // that must not. The folder is made first, because opening a file for writing does not create
    // it.
    MailDatabaseTest()
    {
        tmp.WriteFile(QStringLiteral("program/dane/Firma/Faktury.dat"), QByteArray(300, 'f'));
        QDir().mkpath(RegistryStoreFolder());
        QFile secret(PasswordFileName());
        // EXPECT and not ASSERT, because a fatal check returns from its function and cannot be
        // used in a constructor. The text reaches the disk when the local file object is destroyed
        // at the end of the body.
        EXPECT_TRUE(secret.open(QIODevice::WriteOnly));
        secret.write("[Poczta]\r\nHaslo=tajne\r\n");
    }


    const QString consent = QStringLiteral(u"Czy przesłać bazę danych do testów do VQX?");
};

TEST_F(MailDatabaseTest, ARefusalChangesNothing)
{
    // Taken before the command, so the comparison shows that a refusal leaves the record of the
    // last backup alone. The date of 0 further down means that none has been recorded.
    const QString lastBackup = LastBackupFile();
    seam.ExpectMessage(false, consent);
    EXPECT_FALSE(MailDatabaseForTests());
    EXPECT_EQ(LastBackupFile(), lastBackup);
    EXPECT_EQ(LastBackupDate(), 0);
    EXPECT_TRUE(QDir(IdentitiesRootFolder).entryList({QStringLiteral("*.cab")}, QDir::Files).isEmpty());
    // The question comes before any work, so after a No there is neither an archive nor a copy of
    // a message.
    EXPECT_TRUE(QDir(ProgramFolder()).entryList({QStringLiteral("NapiszDoVQX_*")}, QDir::Files).isEmpty());
}

TEST_F(MailDatabaseTest, TheNewBackupIsMailedWithoutThePasswordFile)
{
    SmtpLoopbackServer server;
    UseServer(server);
    seam.ExpectMessage(true, consent);
    // Title and remarks arrive already filled in by the command; the handler adds only the address
    // and leaves the boxes as they are.
    seam.ExpectMegaInputBox(
        [](const TMegaInputBoxRequest &request, TMegaInputBoxResult &result) {
            EXPECT_EQ(request.Text[0], QStringLiteral(u"Baza do testów"));
            EXPECT_TRUE(request.Text[1].startsWith(QStringLiteral(u"Proszę o przetestowanie bazy danych.")));
            result.Text[2] = QStringLiteral("jan@firma.example");
        },
        QStringLiteral("Napisz do VQX"));
    seam.ExpectMessage(true, QStringLiteral(u"Czy wysłać tę wiadomość?"));
    seam.ExpectMessage(true, QStringLiteral(u"Mail wysłano pomyślnie."));
    // The thanks come as a message of their own after the mail's report, so the road has four
    // answers to queue in this order.
    seam.ExpectMessage(true, QStringLiteral(u"Dziękujemy."));
    ASSERT_TRUE(MailDatabaseForTests());

    const QString backup = LastBackupFile();
    ASSERT_TRUE(QFileInfo::exists(backup));
    const QString unpacked = tmp.Root() + QStringLiteral("rozpakowana/");
    ASSERT_TRUE(QDir().mkpath(unpacked));
    // Unpacking the archive shows what it holds, which its name and size could not.
    ASSERT_TRUE(UnpackCab(backup, unpacked, true, false));
    const QStringList names = QDir(unpacked).entryList(QDir::Files);
    // The data file is looked for first: without it, an empty archive would also pass the check
    // that the password file is absent.
    EXPECT_TRUE(names.contains(QStringLiteral("Faktury.dat"))) << names.join(' ').toStdString();
    EXPECT_FALSE(names.contains(QFileInfo(PasswordFileName()).fileName()));
    // Nothing went to the makers' web relay: the file goes by mail.
    EXPECT_EQ(web.RequestCount(), 0);
    ASSERT_EQ(server.Mails().size(), 1);
    const QByteArray data = server.Mails().at(0).Data;
    EXPECT_TRUE(data.contains("To: VQX <" + DeploymentDefault(TDeployment::MakerContactAddress).toUtf8() + ">"));
    EXPECT_TRUE(data.contains(QFileInfo(backup).fileName().toUtf8())) << data.left(2000).constData();
    // The title goes into the header with plain letters, testów as testow, and with a single blank
    // after the bracket.
    EXPECT_TRUE(data.contains("Subject: [Morwek 2007] Napisz do VQX | Baza do testow")) << data.left(800).constData();
}

} // namespace
