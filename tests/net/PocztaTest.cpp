// Mail: the SMTP dialogue against a loopback server with STARTTLS, the MIME
// message, refused headers, the copy to oneself, the mail program (a fake
// xdg-email first on PATH) and the e-mail entry's questions.
#include "NetTestSupport.h"
#include "PocztaTestSupport.h"

#include "core/Options.h"
#include "data/DataLayerStartup.h"
#include "core/IniFile.h"
#include "core/Settings.h"
#include "net/DeploymentValues.h"
#include "net/Poczta.h"
#include "net/SendToMaker.h"
#include "data/PartyItem.h"
#include "data/VqxList.h"
#include "LoopbackHttpServer.h"
#include "net/SmtpMail.h"
#include "app/CommandRegistry.h"
#include "support/ErrorText.h"
#include "documents/UstawieniaOpcjiFaktur.h"
#include "support/DataFixture.h"
#include "ui/Notebook.h"
#include "app/AppServices.h"
#include "documents/DocumentsParts.h"

#include <QRadioButton>

#include <QSysInfo>

#include <optional>

using morwek::test::SmtpLoopbackServer;

namespace {

// AUTH LOGIN sends the login and the password as separate Base64 lines, so the tests look for them
// in this form: "jan" goes out as "amFu". The text is read up to its terminating zero, and the
// result is plain ASCII, which makes fromLatin1 lossless.
QString Base64(const char *text) { return QString::fromLatin1(QByteArray(text).toBase64()); }

// One complete send is followed from greeting to DATA, then the recorded message is compared piece
// by piece, because each part of it is encoded differently: the subject, the sender's name and the
// body.
TEST_F(MailTest, TheSmtpDialogueGreetsSwitchesToTlsSignsInAndDelivers)
{
    SmtpLoopbackServer server;
    QString log;
    // The log comes back through the last parameter and is printed if the send fails, since the
    // Boolean alone says nothing about the step that failed.
    ASSERT_TRUE(SendMailSmtp(server.Address(), QStringLiteral("jan"), QStringLiteral("tajne"),
                             QStringLiteral(u"Józef Żak"), QStringLiteral("biuro@firma.example"),
                             QStringLiteral("biuro@firma.example"), QStringLiteral("Klient"),
                             QStringLiteral("klient@odbiorca.example"), QStringLiteral(u"Faktura za usługę…"),
                             QStringLiteral(u"żółw\r\nlinia 2"), {}, &log))
        << log.toStdString();
    const QStringList commands = server.Commands();
    // EHLO stands here twice because a client must greet again after STARTTLS: what the server
    // said before encryption no longer counts. The greeting name is taken from the recorded mail
    // instead of being fixed in the test. value(0) gives an empty Mail if nothing arrived, so
    // building this list cannot fail before the size is checked below.
    const QStringList expected{
        QStringLiteral("EHLO ") + server.Mails().value(0).Ehlo, QStringLiteral("STARTTLS"),
        QStringLiteral("EHLO ") + server.Mails().value(0).Ehlo, QStringLiteral("AUTH LOGIN"), Base64("jan"),
        Base64("tajne"), QStringLiteral("MAIL FROM:<biuro@firma.example>"),
        QStringLiteral("RCPT TO:<klient@odbiorca.example>"), QStringLiteral("DATA")};
    // Just the first nine commands are compared, in order. Whatever the client sends after DATA,
    // such as its goodbye, is left open.
    EXPECT_EQ(commands.mid(0, expected.size()), expected);
    ASSERT_EQ(server.Mails().size(), 1);
    const SmtpLoopbackServer::Mail mail = server.Mails().at(0);
    // The expected greetings were built from this same name, so the comparison above would also
    // accept an empty one. This line rules that out.
    EXPECT_FALSE(mail.Ehlo.isEmpty());
    EXPECT_TRUE(mail.Tls);
    // The subject goes out unencoded: Polish letters become their plain counterparts (ł to l, ę to
    // e) and the closing ellipsis, which has none, is dropped. The line breaks on both sides of
    // the pattern prove that nothing else is left on the line.
    EXPECT_TRUE(mail.Data.contains("\r\nSubject: Faktura za usluge\r\n")) << mail.Data.constData();
    // Unlike the subject, the sender's name keeps its Polish letters as an encoded word in
    // iso-8859-2: ó is F3, Ż is AF, and the underscore stands for the space.
    EXPECT_TRUE(mail.Data.contains("From: =?iso-8859-2?Q?J=F3zef_=AFak?= <biuro@firma.example>\r\n"));
    EXPECT_TRUE(mail.Data.contains("To: Klient <klient@odbiorca.example>\r\n"));
    EXPECT_TRUE(mail.Data.contains("Content-Type: text/plain; charset=iso-8859-2"));
    // The body is quoted-printable in the same character set: ż, ó and ł become BF, F3 and B3,
    // while the plain w stays. The empty line before it separates headers from text, and the text
    // ends with a line break that the caller did not give.
    EXPECT_TRUE(mail.Data.contains("\r\n\r\n=BF=F3=B3w\r\nlinia 2\r\n"));
    // No line of a body can end the message early.
    TMailMessage dots;
    // SMTP takes a line holding a single dot as the end of the message. The body therefore has
    // such a line and also one that merely begins with a dot.
    dots.SenderAddress = QStringLiteral("a@firma.example");
    dots.Body = QStringLiteral("a\r\n.\r\n.b");
    QString error;
    // A dot at the start of a line is written as =2E, so "." becomes "=2E" and ".b" becomes
    // "=2Eb". The first line, "a", is unchanged. The message is built here without any server.
    EXPECT_TRUE(BuildMailMessage(dots, error).endsWith("\r\n\r\na\r\n=2E\r\n=2Eb\r\n"));
    // The log holds what the server said, never what the program sent.
    EXPECT_TRUE(log.contains(QStringLiteral("250 2.0.0 Ok: queued")));
    EXPECT_FALSE(log.contains(Base64("tajne"))) << log.toStdString();
    // Log lines are separated by CR LF. Each is tested at its start, because the server's replies
    // may well mention a command's name further on.
    for (const QString &line : log.split(QStringLiteral("\r\n")))
        EXPECT_FALSE(line.startsWith(QStringLiteral("AUTH")) || line.startsWith(QStringLiteral("MAIL")) ||
                     line.startsWith(QStringLiteral("EHLO")))
            << line.toStdString();
    // The text handed back through the parameter and the one kept for later callers must be the
    // same.
    EXPECT_EQ(LastSmtpLog(), log);
}

// An attachment has to survive the trip byte for byte, while its file name is reduced to plain
// letters and its Base64 lines keep to the length that MIME allows.
TEST_F(MailTest, AttachmentsGoBase64UnderPlainLetterNames)
{
    SmtpLoopbackServer server;
    // Multiplying by 7 and cutting to one byte runs through all 256 values before repeating, as 7
    // is odd. The content therefore includes zeros, line breaks and bytes above 127, and 70000
    // bytes spread over many Base64 lines.
    QByteArray content(70000, '\0');
    for (int i = 0; i < content.size(); ++i)
        content[i] = char(i * 7);
    // The name on disk keeps its Polish letters and its space. Only the name written into the
    // message changes, to "Faktura zolta.pdf".
    const QString file = tmp.WriteFile(QStringLiteral(u"Faktura żółta.pdf"), content);
    ASSERT_TRUE(SendMailSmtp(server.Address(), {}, {}, {}, QStringLiteral("a@firma.example"), {}, {},
                             QStringLiteral("b@firma.example"), QStringLiteral("Plik"), QStringLiteral("Treść"),
                             {file}));
    ASSERT_EQ(server.Mails().size(), 1);
    const QByteArray data = server.Mails().at(0).Data;
    EXPECT_TRUE(data.contains("Content-Type: multipart/mixed; boundary="));
    EXPECT_TRUE(data.contains("Content-Disposition: attachment; filename=\"Faktura zolta.pdf\"\r\n"));
    // The searched text is 32 characters long: 9 for filename=, 19 for the quoted name and 4 for
    // the two line breaks. Adding 32 lands on the first Base64 character; a change of the file
    // name needs a new number here.
    const qsizetype start = data.indexOf("filename=\"Faktura zolta.pdf\"\r\n\r\n") + 32;
    // Base64 has no hyphen, so the first line beginning with two of them is the boundary that
    // closes the attachment.
    const qsizetype end = data.indexOf("\r\n--", start);
    QByteArray encoded = data.mid(start, end - start);
    // Splitting at the line feed leaves the carriage return on each piece, so the limit is 76
    // characters of Base64 plus one.
    for (const QByteArray &line : encoded.split('\n'))
        EXPECT_LE(line.size(), 77);
    // replace changes the array itself, which is why the line lengths are measured before the
    // breaks are taken out for decoding.
    EXPECT_EQ(QByteArray::fromBase64(encoded.replace("\r\n", "")), content);
    // Without a login there is no AUTH, but EHLO and TLS all the same.
    EXPECT_FALSE(server.Commands().join(u'\n').contains(QStringLiteral("AUTH")));
    EXPECT_TRUE(server.Mails().at(0).Tls);
}

// Each failure must leave three traces: a false result, its reason in the returned log and the
// start of that reason in the error log. The password must not appear there, whether plain or
// encoded.
TEST_F(MailTest, FailedSendsEndFalseWithTheServerLinesAndNothingSecretInTheErrorLog)
{
    struct Case {
        const char *what;
        SmtpLoopbackServer::Options options;
        // The subject and the recipient's name vary so that a line break can be put into either.
        // logPart is the text by which the case's failure is recognised, from the server (535) or
        // from the program (ERR).
        QString subject, recipientName, logPart;
    };
    // These two differ from the default server in one point each. The line break cases use the
    // default options, so nothing on the server's side can be the cause of their failure.
    SmtpLoopbackServer::Options refuseAuth, silent;
    refuseAuth.RefuseAuth = true;
    silent.Silent = true;
    const Case cases[] = {
        {"535 at AUTH", refuseAuth, QStringLiteral("Temat"), QStringLiteral("Klient"), QStringLiteral("535 5.7.8")},
        {"a silent server", silent, QStringLiteral("Temat"), QStringLiteral("Klient"), QStringLiteral("ERR ")},
        {"a line break in the subject", {}, QStringLiteral("Temat\r\nBcc: inny@x.example"), QStringLiteral("Klient"),
         QStringLiteral("ERR Niedozwolony znak")},
        {"a line break in the name", {}, QStringLiteral("Temat"), QStringLiteral("Klient\nBcc: inny@x.example"),
         QStringLiteral("ERR Niedozwolony znak")},
    };
    const QString timedOut = QStringLiteral(u"ERR Serwer poczty nie odpowiedział na czas");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new server for each case means that the empty mail list checked below belongs to this
        // case alone.
        SmtpLoopbackServer server(c.options);
        QString log;
        // Only the silent server is waited for until the step's time is up;
        // every other failure ends on what the server or the program said,
        // never on the time-out (the fixture's is a minute).
        std::optional<WaitingForAServerThatNeverAnswers> shortStep;
        // The shorter waiting time lasts as long as the object. It is created inside the loop
        // body, so it ends with this pass and the next case has the fixture's time again.
        if (c.options.Silent)
            shortStep.emplace();
        EXPECT_FALSE(SendMailSmtp(server.Address(), QStringLiteral("jan"), QStringLiteral("tajne"), {},
                                  QStringLiteral("a@firma.example"), {}, c.recipientName,
                                  QStringLiteral("b@firma.example"), c.subject, QStringLiteral("x"), {}, &log));
        // The equality works both ways: the silent server must end with the time-out message, and
        // the other cases must not.
        EXPECT_EQ(log.contains(timedOut), c.options.Silent) << log.toStdString();
        EXPECT_TRUE(log.contains(c.logPart)) << log.toStdString();
        EXPECT_TRUE(server.Mails().isEmpty());
        const QString errorLog = QString::fromUtf8(TTempProgramFolder::ReadFile(ErrorLogFile()));
        // The first eight characters are enough here: "535 5.7.8" is looked for as "535 5.7." and
        // "ERR Niedozwolony znak" as "ERR Nied". A shorter text such as "ERR " is used whole.
        EXPECT_TRUE(errorLog.contains(c.logPart.left(8)));
        // The password could reach the file as typed or in the form sent to the server, so both
        // are looked for.
        EXPECT_FALSE(errorLog.contains(Base64("tajne")));
        EXPECT_FALSE(errorLog.contains(QStringLiteral("tajne")));
    }
    // A refused header reaches no server at all.
    SmtpLoopbackServer server;
    // This recipient carries a complete RCPT TO command after its line break. Passed on as it is,
    // it would add a second recipient to the envelope, so the send has to end before the first
    // command.
    EXPECT_FALSE(SendMailSmtp(server.Address(), {}, {}, {}, QStringLiteral("a@firma.example"), {}, {},
                              QStringLiteral("b@firma.example\r\nRCPT TO:<c@x.example>"), QStringLiteral("T"),
                              QStringLiteral("x"), {}));
    EXPECT_TRUE(server.Commands().isEmpty());
}

// The sender, the Reply-To and the recipient are checked alike: each takes one bare address, with
// no list and no display name.
TEST_F(MailTest, EachAddressFieldHoldsOneCheckedAddress)
{
    // A comma or semicolon would make one field a list: in the envelope
    // (RCPT TO:<b@x,ofiara@y>) or in Reply-To.
    const struct {
        const char *what;
        // bad repeats the offending field in full. The message must quote what was entered, not
        // the part of it that happened to be wrong.
        QString sender, replyTo, recipient, bad;
    } cases[] = {
        {"comma in the recipient", QStringLiteral("a@firma.example"), {},
         QStringLiteral("b@firma.example,ofiara@inna.example"), QStringLiteral("b@firma.example,ofiara@inna.example")},
        {"semicolon in the recipient", QStringLiteral("a@firma.example"), {},
         QStringLiteral("b@firma.example;ofiara@inna.example"), QStringLiteral("b@firma.example;ofiara@inna.example")},
        {"two in Reply-To", QStringLiteral("a@firma.example"), QStringLiteral("a@firma.example, ofiara@inna.example"),
         QStringLiteral("b@firma.example"), QStringLiteral("a@firma.example, ofiara@inna.example")},
        {"comma in Reply-To", QStringLiteral("a@firma.example"), QStringLiteral("a@firma.example,ofiara@inna.example"),
         QStringLiteral("b@firma.example"), QStringLiteral("a@firma.example,ofiara@inna.example")},
        {"comma in the sender", QStringLiteral("a@firma.example,ofiara@inna.example"), {},
         QStringLiteral("b@firma.example"), QStringLiteral("a@firma.example,ofiara@inna.example")},
        {"two @ in the recipient", QStringLiteral("a@firma.example"), {}, QStringLiteral("b@firma.example@inna.example"),
         QStringLiteral("b@firma.example@inna.example")},
        {"a name in Reply-To", QStringLiteral("a@firma.example"), QStringLiteral("Jan <a@firma.example>"),
         QStringLiteral("b@firma.example"), QStringLiteral("Jan <a@firma.example>")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SmtpLoopbackServer server;
        QString log;
        // The name, subject and body are acceptable in every case, which leaves the address field
        // as the one possible reason for the refusal.
        EXPECT_FALSE(SendMailSmtp(server.Address(), {}, {}, {}, c.sender, c.replyTo, QStringLiteral("Klient"),
                                  c.recipient, QStringLiteral("T"), QStringLiteral("x"), {}, &log));
        EXPECT_TRUE(log.contains(QStringLiteral(u"ERR Niepoprawny adres e-mail (jeden adres w polu): ") + c.bad))
            << log.toStdString();
        // An empty command list shows that the check comes before the dialogue, not as an answer
        // to something the server refused.
        EXPECT_TRUE(server.Commands().isEmpty());
    }
    // One address in each field goes, Reply-To as given.
    SmtpLoopbackServer server;
    // The plus sign and the dot before the @ are valid in an address, so the check must let both
    // through.
    ASSERT_TRUE(SendMailSmtp(server.Address(), {}, {}, {}, QStringLiteral("a@firma.example"),
                             QStringLiteral("biuro+faktury@firma.example"), QStringLiteral("Klient"),
                             QStringLiteral("b.nowak@firma.example"), QStringLiteral("T"), QStringLiteral("x"), {}));
    ASSERT_EQ(server.Mails().size(), 1);
    EXPECT_TRUE(server.Mails()[0].Data.contains("Reply-To: biuro+faktury@firma.example\r\n"));
    // The server records the argument of RCPT as it came, hence the TO:< > around the address.
    // Comparing the whole list also proves that there was a single recipient.
    EXPECT_EQ(server.Mails()[0].Recipients, QStringList{QStringLiteral("TO:<b.nowak@firma.example>")});
}

// With a copy to oneself switched on, the mail entry makes two deliveries. The first decides the
// result; when the second is refused, the user is told so but the call still returns true.
TEST_F(MailTest, ARefusedCopyFailsNoDeliveredMail)
{
    SmtpLoopbackServer::Options options;
    options.RefusedRecipient = QStringLiteral("biuro@firma.example");
    SmtpLoopbackServer server(options);
    UseServer(server);
    Opcje().EmailKopiaDoMnie = true;
    // The fallback is allowed on purpose. The empty list of mail program calls at the end then
    // shows that a failed copy does not start it.
    Opcje().EmailMAPIjakNieDziala = true;
    seam.ExpectMessage(true, QStringLiteral(u"Mail wysłano pomyślnie."));
    seam.ExpectMessage(true, QStringLiteral(u"Nie udało się wysłać kopii maila do Ciebie.\r\n"));
    EXPECT_TRUE(SendMail(QStringLiteral("Klient"), QStringLiteral("klient@odbiorca.example"), QStringLiteral("Temat"),
                         QStringLiteral("Treść"), QString()));
    ASSERT_EQ(server.Mails().size(), 1);
    // The mail entry adds a footer to the caller's text, set off by a line of hyphens. Here =B3 is
    // the ł of the encoded body.
    EXPECT_TRUE(server.Mails().at(0).Data.contains("\r\n-------\r\nwys=B3ano z programu Morwek 2007 - https://"));
    EXPECT_TRUE(XdgCalls().isEmpty());
}

// The same unreachable server is tried in three situations: fallback forbidden, fallback allowed,
// and fallback allowed with no mail program to be found.
TEST_F(MailTest, AFailedSmtpSendFallsBackToTheMailProgramWhenAllowed)
{
    // Nothing listens on the port of a server that has gone.
    QString address;
    {
        SmtpLoopbackServer gone;
        // The address is kept while the server itself ends with the block. The port was in use a
        // moment ago and is now closed, so a connection is refused at once instead of waiting for
        // the time-out.
        address = gone.Address();
    }
    Opcje().EmailSerwer = address;
    Opcje().EmailAdresZwrotny = QStringLiteral("biuro@firma.example");
    Opcje().EmailMAPIjakNieDziala = false;
    const QString error = ErrorTextOf([] {
        SendMail(QStringLiteral("Klient"), QStringLiteral("klient@odbiorca.example"), QStringLiteral("Temat"),
                 QStringLiteral("Treść"), QString());
    });
    // Only the beginning is compared, since the server's own lines, which vary, follow the fixed
    // advice.
    EXPECT_TRUE(error.startsWith(QStringLiteral(u"Nie udało się wysłać maila!\r\nSprawdź wszystkie ustawienia")))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("ERR "))) << error.toStdString();
    EXPECT_TRUE(XdgCalls().isEmpty());

    Opcje().EmailMAPIjakNieDziala = true;
    seam.ExpectMessage(true, QStringLiteral(u"Mail został przekazany do Twojego programu pocztowego."));
    EXPECT_TRUE(SendMail(QStringLiteral("Klient"), QStringLiteral("klient@odbiorca.example"), QStringLiteral("Temat"),
                         QStringLiteral("Treść"), QString()));
    ASSERT_EQ(XdgCalls().size(), 1);
    const QStringList args = XdgCalls().at(0);
    // Each option is followed by its value, so the value is read one place after the option. Were
    // the option absent, indexOf would give -1 and the first argument would be compared instead,
    // which fails the test.
    EXPECT_EQ(args.value(args.indexOf(QStringLiteral("--subject")) + 1), QStringLiteral("Temat"));
    // The body is compared by its beginning because the footer of the mail entry follows the
    // caller's text here too.
    EXPECT_TRUE(args.value(args.indexOf(QStringLiteral("--body")) + 1).startsWith(QStringLiteral(u"Treść\r\n")));
    EXPECT_EQ(args.last(), QStringLiteral("klient@odbiorca.example"));

    // Without a mail program at all: the server's failure, and that there
    // was no mail program to take over.
    WithoutMailProgram();
    const QString both = ErrorTextOf([] {
        SendMail(QStringLiteral("Klient"), QStringLiteral("klient@odbiorca.example"), QStringLiteral("Temat"),
                 QStringLiteral("Treść"), QString());
    });
    // One error carries both reasons: it begins with the failed SMTP send and ends with the absent
    // mail program. Losing either would hide half of what the user has to put right.
    EXPECT_TRUE(both.startsWith(QStringLiteral(u"Nie udało się wysłać maila!\r\nSprawdź"))) << both.toStdString();
    EXPECT_TRUE(both.endsWith(QStringLiteral(u"\r\nNie znaleziono też programu pocztowego."))) << both.toStdString();
}

// The exit code of xdg-email is translated into the number space of the MAPI errors, so that
// MapiErrorText can serve them.
TEST_F(MailTest, TheMailProgramsExitCodesMapToTheMailErrors)
{
    const QString attachment = tmp.WriteFile(QStringLiteral("plik.pdf"), "PDF");
    const struct {
        // Exit 2 becomes 11, the missing attachment, and 5 becomes 12. Exits 1 and 4 share the
        // general 2, and 3 gives -1, a value outside the range of the other results.
        int exit, result;
    } cases[] = {{0, 0}, {2, 11}, {5, 12}, {3, -1}, {1, 2}, {4, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.exit);
        InstallFakeXdgEmail(c.exit);
        // The second attachment, brak.pdf, was not created. It tests what happens to a path that
        // leads nowhere, alongside one that exists.
        EXPECT_EQ(SendMapiMessage(QStringLiteral("T"), QStringLiteral("B"), {QStringLiteral("a@b.example")},
                                  {QStringLiteral("c@b.example")}, {QStringLiteral("d@b.example")},
                                  {attachment, tmp.Root() + QStringLiteral("brak.pdf")}, false),
                  c.result);
    }
    const QStringList args = XdgCalls().last();
    // The whole command line is compared, order included: options first, the main recipient last
    // without an option. The attachment that does not exist is left out instead of being passed to
    // the mail program.
    EXPECT_EQ(args, (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("T"),
                                 QStringLiteral("--body"), QStringLiteral("B"), QStringLiteral("--cc"),
                                 QStringLiteral("c@b.example"), QStringLiteral("--bcc"), QStringLiteral("d@b.example"),
                                 QStringLiteral("--attach"), attachment, QStringLiteral("a@b.example")}));
    EXPECT_EQ(MapiErrorText(11), QStringLiteral(u"11: Nie znaleziono załącznika: mail nie został wysłany."));
    EXPECT_FALSE(MapiErrorText(1).contains(QStringLiteral("Outlook")));
    // A number without a text of its own keeps that number in the message, so the user can still
    // report it.
    EXPECT_EQ(MapiErrorText(99), QStringLiteral(u"99: nieznany błąd MAPI"));
}

TEST_F(MailTest, TheMailEntryAsksForAMissingRecipient)
{
    // Cancel stops silently.
    seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &r) { r.OK = false; },
                        QStringLiteral("Wysyłanie maila"));
    // Cancelling is also signalled by an exception, which stops the caller's work, but no message
    // is shown for it.
    EXPECT_ANY_THROW(SendMail(QString(), QStringLiteral("klient@odbiorca.example"), QStringLiteral("T"),
                              QStringLiteral("B"), QString()));
    EXPECT_TRUE(seam.Messages().isEmpty());
    // A name still missing, an address still invalid.
    seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &r) { r.Text[0].clear(); });
    // The address was given and the name emptied in the dialog, so the error speaks of the name.
    // The missing name alone was enough to open the dialog.
    EXPECT_EQ(ErrorTextOf([] { SendMail(QString(), QStringLiteral("x@y.example"), {}, {}, {}); }),
              QStringLiteral(u"Nie podano nazwy odbiorcy!\r\n"));
    seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &r) { r.Text[1] = QStringLiteral("zly@x"); });
    // Here the name is known and the address is wrong: "zly@x" has no dot in its domain. The
    // message ends with the rejected text, so the user sees what was typed.
    EXPECT_EQ(ErrorTextOf([] { SendMail(QStringLiteral("Jan"), QString(), {}, {}, {}); }),
              QStringLiteral(u"Nie podano poprawnego adresu odbiorcy!\r\nzly@x"));
    // Through the mail program with the typed recipient.
    Opcje().EmailSimpleMAPI = true;
    // Field 0 is the name and field 1 the address, an order that the earlier answers in this test
    // rely on as well. The prompts are checked here so that swapping the fields would be noticed.
    seam.ExpectInputBox([](const TInputBoxRequest &r, TInputBoxResult &a) {
        EXPECT_EQ(r.Prompt[0], QStringLiteral("Nazwa odbiorcy"));
        EXPECT_EQ(r.Prompt[1], QStringLiteral("Adres e-mail"));
        a.Text[0] = QStringLiteral("Jan");
        a.Text[1] = QStringLiteral("jan@odbiorca.example");
    });
    seam.ExpectMessage(true, QStringLiteral(u"Mail został przekazany"));
    EXPECT_TRUE(SendMail(QString(), QString(), QStringLiteral("T"), QStringLiteral("B"), QString()));
    EXPECT_EQ(XdgCalls().value(0).last(), QStringLiteral("jan@odbiorca.example"));
}

// Other parts of the program reach the mail through function slots. Each slot is called here as
// they would call it, to show that it leads to the real mail code with its arguments in the right
// places.
TEST_F(MailTest, TheSlotsReachTheMail)
{
    // Registered with the program's internet parts.
    const TNetPartsRegistered parts;
    ClearDataLayerSteps();
    Opcje().EmailSimpleMAPI = true;
    const QString pdf = tmp.WriteFile(QStringLiteral("podglad.pdf"), "PDF");
    AppServices().SendMailMapi(QStringLiteral("Podgląd"), QStringLiteral("Podgląd\r\nMorwek"), QStringLiteral("Podgląd"),
                            {pdf}, QStringLiteral("a@b.example"), QStringLiteral("a@b.example"));
    ASSERT_EQ(XdgCalls().size(), 1);
    EXPECT_TRUE(XdgCalls().at(0).contains(pdf));
    // Exit 4 turns into error 2, hence the "2: " in the message expected next. This slot first
    // shows that message and then raises an error of its own.
    InstallFakeXdgEmail(4);
    seam.ExpectMessage(true, QStringLiteral("Simple Mapi\r\n2: "));
    EXPECT_TRUE(ErrorTextOf([&] {
                    AppServices().SendMailMapi({}, QStringLiteral("x"), QStringLiteral("T"), {},
                                            QStringLiteral("a@b.example"), QStringLiteral("A"));
                }).startsWith(QStringLiteral(u"Nie udało się przesłać maila!")));
    SmtpLoopbackServer server;
    QString log;
    // The log is the last argument and is passed by reference, unlike the pointer that
    // SendMailSmtp takes and that may be left out.
    EXPECT_TRUE(DocumentsServices().SendMailSmtpDirect(server.Address(), {}, {}, {}, QStringLiteral("a@b.example"), {}, {},
                                              QStringLiteral("c@b.example"), QStringLiteral("T"), QStringLiteral("B"),
                                              {}, log));
    EXPECT_TRUE(log.contains(QStringLiteral("queued")));
    EXPECT_TRUE(ShellCommands().SendMail.IsRegistered());
}

} // namespace

namespace {

void Deploy(TDeployment which, const QString &value)
{
    // The value is looked up again for later sends, so a test can change it between two of them,
    // as the tests that withdraw the test authority do.
    WriteExeIniString(QStringLiteral("Serwery"), DeploymentKey(which), value);
}

TEST_F(MailTest, MessagesToTheMakersGoThroughTheirAccountOrTheUsersOwnWay)
{
    // Two servers run side by side, so the place where a message arrives tells which account it
    // went through.
    SmtpLoopbackServer makers, users;
    UseServer(users);
    Deploy(TDeployment::MakerMailHost, makers.Address());
    Deploy(TDeployment::MakerMailDomain, QStringLiteral("morwek.example"));
    // Nothing answers the web service: both posts fail.
    for (TDeployment host : {TDeployment::MakerSecureHost, TDeployment::MakerSecondHost})
        Deploy(host, QStringLiteral("https://127.0.0.1:1"));
    EXPECT_EQ(ErrorTextOf([] {
                  SendMailInternal(QStringLiteral("Jan"), QStringLiteral("jan@firma.example"), QStringLiteral("VQX"),
                                   QStringLiteral("ktos@inna.example"), QStringLiteral("T"), QStringLiteral("B"), {});
              }),
              QStringLiteral(u"Usługa dostępna tylko wewnętrznie na serwerze VQX!"));

    // Without the makers' account the user's own way takes the message.
    seam.ExpectMessage(true, QStringLiteral(u"Mail wysłano pomyślnie."));
    // The subject is given with HTML tags and arrives without them, as "Uwagi".
    EXPECT_TRUE(SendToMaker(QStringLiteral("Jan"), QStringLiteral("jan@firma.example"),
                            QStringLiteral("autorzy@morwek.example"), QStringLiteral("<b>Uwagi</b>"),
                            QStringLiteral("Treść")));
    // The makers' server address is already set at this point. Without an account it is not used,
    // and the message goes to the user's server.
    EXPECT_TRUE(makers.Mails().isEmpty());
    ASSERT_EQ(users.Mails().size(), 1);
    EXPECT_TRUE(users.Mails().at(0).Data.contains("To: VQX <autorzy@morwek.example>\r\nSubject: Uwagi\r\n"));

    // With the account kept among the user's secrets it goes by the makers' server.
    QDir().mkpath(QFileInfo(SecretsFileName()).absolutePath());
    // The account's name and password are read from the secrets file when a message is sent, so
    // writing them here is enough to change the way of the next one.
    WriteIniString(SecretsFileName(), QStringLiteral("Serwery"), QStringLiteral("KontoPocztyVQX"),
                   QStringLiteral("program"));
    WriteIniString(SecretsFileName(), QStringLiteral("Serwery"), QStringLiteral("HasloPocztyVQX"),
                   QStringLiteral("sekret"));
    EXPECT_TRUE(SendToMaker(QStringLiteral("Jan"), QStringLiteral("jan@firma.example"),
                            QStringLiteral("autorzy@morwek.example"), QStringLiteral("Uwagi"), QStringLiteral("Treść")));
    ASSERT_EQ(makers.Mails().size(), 1);
    EXPECT_EQ(makers.Mails().at(0).From, QStringLiteral("FROM:<program@morwek.example>"));
    EXPECT_TRUE(makers.Mails().at(0).Data.contains("Reply-To: jan@firma.example\r\n"));
    EXPECT_TRUE(makers.Commands().contains(Base64("sekret")));
    // The count is still the one from the first message, so the second was not sent both ways.
    EXPECT_EQ(users.Mails().size(), 1);
}

} // namespace

namespace {

// One report takes two roads, a form post and a mail, and each has its own question. The test
// refuses once and then agrees to both.
TEST_F(MailTest, ANipBindingIsReportedByPostAndMailAfterTwoYes)
{
    SmtpLoopbackServer users;
    UseServer(users);
    morwek::test::TLoopbackHttpServer web(true);
    // The route answers the post with an empty reply, which is enough for the report to go on to
    // the mail.
    web.SetRoute("/dopisz_us.php", {});
    // The current user's details follow the report.
    const TDataFixture parties(tmp, {.Start = TDataSetup::TStart::PartyLists, .ResetOptions = false});
    // The mail ends with the details of the current user, so one with a recognisable company name
    // has to be added and made current before the report is sent.
    auto *user = new tVqxItem;
    user->Dane.Firma = QStringLiteral("Biuro Jana");
    UsersList()->Add(user);
    UsersList()->SetCurrent(user);
    Deploy(TDeployment::MakerSecureHost, web.Base());
    Deploy(TDeployment::MakerContactAddress, QStringLiteral("autorzy@morwek.example"));
    // No to the first question: nothing leaves.
    seam.ExpectMessage(false, QStringLiteral(u"Czy wysłać informację o tym przypisaniu do VQX?"));
    ReportNipBindingToMaker(QStringLiteral("1234563218"), QStringLiteral("10101078-123"), QStringLiteral("-222-2"));
    // Two questions are answered with yes and a confirmation follows. The second question shows
    // the text of the mail itself, which lets the user see the tax number and the account before
    // agreeing.
    seam.ExpectMessage(true, QStringLiteral(u"Czy wysłać informację"))
        .ExpectMessage(true, QStringLiteral(u"Czy wysłać taki mail do VQX?\r\nProszę ustawić następujące "
                                            u"przyporządkowanie:\r\nNIP: 1234563218\r\nKonto urzędu: 10101078-123"))
        .ExpectMessage(true, QStringLiteral(u"Mail wysłano pomyślnie."));
    ReportNipBindingToMaker(QStringLiteral("1234563218"), QStringLiteral("10101078-123"), QStringLiteral("-222-2"));
    EXPECT_TRUE(seam.AllAnswered());
    // The report was called twice, so exactly one request proves that the refused call posted
    // nothing.
    ASSERT_EQ(web.Requests().size(), 1);
    EXPECT_EQ(web.Requests().at(0).Body, QByteArray("nip=1234563218&konto=10101078-123&konc=-222-2"));
    ASSERT_EQ(users.Mails().size(), 1);
    const QByteArray data = users.Mails().at(0).Data;
    // The subject holds the whole binding: the suffix in brackets, then the number, an equals sign
    // and the account. Here that makes [-222-2] 1234563218=10101078-123.
    EXPECT_TRUE(data.contains("To: VQX <autorzy@morwek.example>\r\nSubject: US [-222-2] 1234563218=10101078-123\r\n"));
    // The text shown in the second question follows the [OK] mark, with ę and ć encoded as EA and
    // E6.
    EXPECT_TRUE(data.contains("\r\n\r\n[OK] Prosz=EA ustawi=E6")) << data.constData();
    EXPECT_TRUE(data.contains("Biuro Jana"));
}

} // namespace

namespace {

TEST_F(MailTest, AnAddressIsAskedForUntilAValidOneOrAnEmptyCancel)
{
    // The first answer has no dot in its domain, so a message is shown and the question comes
    // again. The second has spaces around a valid address; they are trimmed and not held against
    // it.
    seam.ExpectInputBox([](const TInputBoxRequest &r, TInputBoxResult &a) {
            EXPECT_EQ(r.Prompt[0], QStringLiteral("Podaj adres e-mail"));
            a.Text[0] = QStringLiteral("zly@x");
        }, QStringLiteral("Adres odbiorcy"))
        .ExpectMessage(true, QStringLiteral("To nie jest poprawny adres e-mail!"))
        .ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &a) { a.Text[0] = QStringLiteral(" a@b.example "); });
    QString address = QStringLiteral("stary@b.example");
    AskEmailAddress(QStringLiteral("Adres odbiorcy"), address);
    EXPECT_EQ(address, QStringLiteral("a@b.example"));
    seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &a) { a.OK = false; });
    // Cancelling raises an error with a text of its own, unlike the mail entry's dialog, which
    // stops without one.
    EXPECT_EQ(ErrorTextOf([&] { AskEmailAddress(QStringLiteral("Adres"), address); }),
              QStringLiteral(u"Nie podano adresu e-mail!"));
    // The valid address from the first round is gone: after a cancel the caller's variable is
    // empty, so an old address cannot be taken for a fresh answer.
    EXPECT_TRUE(address.isEmpty());
}

} // namespace

namespace {

// Encryption depends on what the server offers, but an offer that then fails is not the same as no
// offer. The first lets a mail without a login go in plain text, the second ends the send.
TEST_F(MailTest, TlsIsUsedWhenOfferedAndAnUntrustedCertificateFailsWithoutAPlainRetry)
{
    SmtpLoopbackServer::Options plainOnly;
    plainOnly.OfferStartTls = false;
    SmtpLoopbackServer plain(plainOnly);
    ASSERT_TRUE(SendMailSmtp(plain.Address(), {}, {}, {}, QStringLiteral("a@firma.example"), {}, {},
                             QStringLiteral("b@firma.example"), QStringLiteral("T"), QStringLiteral("B"), {}));
    ASSERT_EQ(plain.Mails().size(), 1);
    EXPECT_FALSE(plain.Mails().at(0).Tls);

    // The test authority no longer trusted: the handshake fails the send.
    WriteExeIniString(QStringLiteral("Serwery"), DeploymentKey(TDeployment::CaFile), QString());
    SmtpLoopbackServer server;
    QString log;
    // A login is given so that a retry without encryption would show itself by an AUTH command in
    // the server's record.
    EXPECT_FALSE(SendMailSmtp(server.Address(), QStringLiteral("jan"), QStringLiteral("tajne"), {},
                              QStringLiteral("a@firma.example"), {}, {}, QStringLiteral("b@firma.example"),
                              QStringLiteral("T"), QStringLiteral("B"), {}, &log));
    EXPECT_TRUE(server.Mails().isEmpty());
    const QStringList commands = server.Commands();
    // The command was given and the handshake after it failed. This rules out a send that ended
    // earlier for some other reason, which would pass the checks below just as well.
    EXPECT_TRUE(commands.contains(QStringLiteral("STARTTLS")));
    for (const QString &command : commands)
        EXPECT_FALSE(command.startsWith(QStringLiteral("AUTH")) || command.startsWith(QStringLiteral("MAIL")))
            << command.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("ERR "))) << log.toStdString();
}

} // namespace

namespace {

bool SendWithLogin(const SmtpLoopbackServer &server, const QString &password, QString *log = nullptr)
{
    // Only the password varies between callers. The login is fixed and not empty, which is what
    // makes the send insist on signing in.
    return SendMailSmtp(server.Address(), QStringLiteral("jan"), password, {}, QStringLiteral("a@firma.example"), {},
                        {}, QStringLiteral("b@firma.example"), QStringLiteral("T"), QStringLiteral("B"), {}, log);
}

// Sends one mail through the e-mail entry with a login set; the error it raised.
QString SendThroughTheMailEntryWithLogin()
{
    // The login stays in the options after this call. The server must have been set before, as
    // this helper does not choose one.
    Opcje().EmailLogin = QStringLiteral("jan");
    Opcje().EmailHaslo = QStringLiteral("tajne");
    return ErrorTextOf([] {
        SendMail(QStringLiteral("Klient"), QStringLiteral("klient@odbiorca.example"), QStringLiteral("Temat"),
                 QStringLiteral("Treść"), QString());
    });
}

// Nothing the client sent carries the login's secret or starts the mail.
void ExpectNoSignInAndNoMail(const SmtpLoopbackServer &server)
{
    EXPECT_TRUE(server.Mails().isEmpty());
    // With AUTH LOGIN the login and the password travel on lines of their own that do not begin
    // with AUTH. They are therefore compared separately, in their encoded form.
    for (const QString &command : server.Commands())
        EXPECT_FALSE(command.startsWith(QStringLiteral("AUTH")) || command.startsWith(QStringLiteral("MAIL")) ||
                     command == Base64("jan") || command == Base64("tajne"))
            << command.toStdString();
}

TEST_F(MailTest, ALoginGoesOnlyInsideTls)
{
    // AUTH offered, encryption not: the login and the password stay home.
    SmtpLoopbackServer::Options plainOnly;
    plainOnly.OfferStartTls = false;
    // An empty password is tried as well: the login alone must be enough to demand encryption.
    // Without a login, the same kind of server does get the mail, as the test of offered TLS
    // shows.
    for (const QString &password : {QStringLiteral("tajne"), QString()}) {
        SCOPED_TRACE(password.toStdString());
        SmtpLoopbackServer server(plainOnly);
        QString log;
        EXPECT_FALSE(SendWithLogin(server, password, &log));
        ExpectNoSignInAndNoMail(server);
        EXPECT_TRUE(log.contains(QStringLiteral(u"ERR Serwer poczty nie oferuje szyfrowanego połączenia (STARTTLS)")))
            << log.toStdString();
    }
    // The e-mail entry reports it as a failure, with the reason.
    SmtpLoopbackServer server(plainOnly);
    UseServer(server);
    const QString error = SendThroughTheMailEntryWithLogin();
    EXPECT_TRUE(error.startsWith(QStringLiteral(u"Nie udało się wysłać maila!"))) << error.toStdString();
    // The user is told in so many words that the password was not sent, so there is no need to
    // change it.
    EXPECT_TRUE(error.contains(QStringLiteral(u"hasła nie wysłano"))) << error.toStdString();
    ExpectNoSignInAndNoMail(server);
}

TEST_F(MailTest, ALoginThatTheServerCannotTakeSendsNoMail)
{
    SmtpLoopbackServer::Options noAuth;
    noAuth.OfferAuth = false;
    SmtpLoopbackServer server(noAuth);
    QString log;
    EXPECT_FALSE(SendWithLogin(server, QStringLiteral("tajne"), &log));
    // This server does offer encryption, and the client took it up. The send therefore ends over
    // the missing AUTH and not over the missing TLS of the previous test.
    EXPECT_TRUE(server.Commands().contains(QStringLiteral("STARTTLS")));
    ExpectNoSignInAndNoMail(server);
    EXPECT_TRUE(log.contains(QStringLiteral(u"ERR Serwer poczty nie oferuje logowania (AUTH)"))) << log.toStdString();

    // Through the e-mail entry: no "sent" message, a failure with the reason.
    UseServer(server);
    const QString error = SendThroughTheMailEntryWithLogin();
    EXPECT_TRUE(error.startsWith(QStringLiteral(u"Nie udało się wysłać maila!"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral(u"nie oferuje logowania (AUTH)"))) << error.toStdString();
    EXPECT_TRUE(server.Mails().isEmpty());

    // Without a login such a server still takes the mail.
    EXPECT_TRUE(SendMailSmtp(server.Address(), {}, {}, {}, QStringLiteral("a@firma.example"), {}, {},
                             QStringLiteral("b@firma.example"), QStringLiteral("T"), QStringLiteral("B"), {}));
    // The same server was used for two failed sends before, so a count of one also confirms that
    // neither of them left a mail.
    ASSERT_EQ(server.Mails().size(), 1);
    EXPECT_TRUE(server.Mails().at(0).Tls);
}

// What the connection library says of a failure is English: the user reads
// the reason in Polish, the library's words go only to the error log.
TEST_F(MailTest, AFailedSendTellsItsReasonInPolish)
{
    SmtpLoopbackServer::Options plainAuth, refuseAuth, implicit;
    // The client signs in by AUTH LOGIN alone. A server that lists just PLAIN does offer AUTH, but
    // no method that can be used, and this needs a reason different from a wrong password.
    plainAuth.AuthMechanisms = "PLAIN";
    refuseAuth.RefuseAuth = true;
    implicit.ImplicitTls = true;
    const struct {
        const char *what;
        SmtpLoopbackServer::Options options;
        bool untrusted;
        // reason must appear in the user's error and library must not, while library must be in
        // the error log. The first two cases share one library text, yet the user gets a different
        // reason for each.
        QString reason, library;
    } cases[] = {
        {"only AUTH PLAIN offered", plainAuth, false,
         QStringLiteral(u"Serwer poczty nie przyjmuje logowania metodą AUTH LOGIN"), QStringLiteral("Login denied")},
        {"login refused", refuseAuth, false, QStringLiteral(u"Serwer poczty odrzucił login lub hasło"),
         QStringLiteral("Login denied")},
        {"untrusted certificate", implicit, true, QStringLiteral(u"Certyfikat serwera poczty nie jest zaufany"),
         QStringLiteral("SSL certificate problem")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The trusted authority is not put back after this, so the untrusted case has to remain
        // the last in the table. A case after it would fail on the certificate.
        if (c.untrusted)
            WriteExeIniString(QStringLiteral("Serwery"), DeploymentKey(TDeployment::CaFile), QString());
        SmtpLoopbackServer server(c.options);
        if (c.options.ImplicitTls)
            SetSmtpImplicitTlsPort(server.Port());
        UseServer(server);
        // The first two cases leave the same library text in the log. Without emptying it, the
        // second could pass on what the first had written.
        QFile::remove(ErrorLogFile());
        const QString error = SendThroughTheMailEntryWithLogin();
        EXPECT_TRUE(error.startsWith(QStringLiteral(u"Nie udało się wysłać maila!"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("ERR ") + c.reason)) << error.toStdString();
        EXPECT_FALSE(error.contains(c.library)) << error.toStdString();
        const QString errorLog = QString::fromUtf8(TTempProgramFolder::ReadFile(ErrorLogFile()));
        EXPECT_TRUE(errorLog.contains(c.library)) << errorLog.toStdString();
        EXPECT_TRUE(server.Mails().isEmpty());
        // The password went only to a server that took AUTH LOGIN.
        if (!c.options.RefuseAuth) {
            // Two of the three cases end before the password is due: one has no usable method, the
            // other no completed handshake. In the refused login it had to be sent for the server
            // to turn it down, so that case is left out.
            for (const QString &command : server.Commands())
                EXPECT_NE(command, Base64("tajne"));
        }
    }
}

TEST_F(MailTest, OnTheImplicitTlsPortTheSessionIsTlsFromTheFirstByte)
{
    SmtpLoopbackServer::Options implicit;
    implicit.ImplicitTls = true;
    SmtpLoopbackServer server(implicit);
    // The loopback server's port stands for 465.
    SetSmtpImplicitTlsPort(server.Port());
    QString log;
    // A login is used so that the password's arrival, checked below, shows that the encrypted
    // session goes through signing in as well.
    ASSERT_TRUE(SendWithLogin(server, QStringLiteral("tajne"), &log)) << log.toStdString();
    ASSERT_EQ(server.Mails().size(), 1);
    EXPECT_TRUE(server.Mails().at(0).Tls);
    const QStringList commands = server.Commands();
    // The connection is encrypted before the first command, so there is nothing left for STARTTLS
    // to switch.
    EXPECT_FALSE(commands.contains(QStringLiteral("STARTTLS")));
    EXPECT_TRUE(commands.contains(Base64("tajne")));

    // An untrusted certificate: nothing is said inside the failed handshake.
    WriteExeIniString(QStringLiteral("Serwery"), DeploymentKey(TDeployment::CaFile), QString());
    SmtpLoopbackServer untrusted(implicit);
    // The second server has a port of its own, so the setting must follow it. Otherwise the client
    // would start in plain text and expect a greeting.
    SetSmtpImplicitTlsPort(untrusted.Port());
    EXPECT_FALSE(SendWithLogin(untrusted, QStringLiteral("tajne"), &log));
    // With STARTTLS a failed handshake still leaves the opening commands in the record. Here even
    // the greeting would come after the handshake, so the record has to be empty.
    EXPECT_TRUE(untrusted.Commands().isEmpty()) << untrusted.Commands().join(u'|').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("ERR "))) << log.toStdString();
}

// The error text leads the user to a window, a tab and a button by name. These names are first
// read from the real window, so that renaming one of them fails the test instead of leaving the
// directions wrong.
TEST_F(MailTest, WithoutAServerOrAMailProgramTheUserIsToldWhereToSetThem)
{
    // The window and the tab the message names are the real ones.
    {
        TeUstawieniaOpcjiFaktur form;
        EXPECT_EQ(form.windowTitle(), QStringLiteral(u"Ustawienia faktur i dokumentów"));
        const TNotebook *nb = form.findChild<TNotebook *>(QStringLiteral("nb"));
        ASSERT_TRUE(nb);
        QStringList tabs;
        // A page's stored name may hold more than its tab shows, so the short part is compared,
        // which is the one the message quotes.
        for (const QString &page : nb->Pages())
            tabs << PageShortPart(page);
        EXPECT_TRUE(tabs.contains(QStringLiteral("E-mail"))) << tabs.join(u'|').toStdString();
        const QRadioButton *smtp = form.findChild<QRadioButton *>(QStringLiteral("rbEmailSerwer"));
        ASSERT_TRUE(smtp);
        EXPECT_EQ(smtp->text(), QStringLiteral(u"Wysyłaj maile bezpośrednio przez serwer SMTP"));
    }
    // The same mail is sent after each change of settings, so a difference in the error text comes
    // from the settings alone.
    const auto send = [] {
        return ErrorTextOf([] {
            SendMail(QStringLiteral("Klient"), QStringLiteral("klient@odbiorca.example"), QStringLiteral("Temat"),
                     QStringLiteral("Treść"), QString());
        });
    };
    const QString noWay = QStringLiteral(
        u"Nie ustawiono serwera poczty ani programu pocztowego: mail nie został wysłany.\r\nSerwer poczty (SMTP), "
        u"login i hasło ustawisz w oknie „Ustawienia faktur i dokumentów” (menu Plik, „Ustawienia "
        u"fakturowania...”) na zakładce „E-mail”, zaznaczając „Wysyłaj maile bezpośrednio przez serwer SMTP”.");
    WithoutMailProgram();
    Opcje().EmailSerwer.clear();
    // SMTP chosen without a server, with and without the mail program as the
    // fallback; the mail program chosen (the factory setting).
    for (const bool fallback : {false, true}) {
        // The fallback makes no difference while there is neither a server nor a mail program:
        // both rounds must give the same directions.
        Opcje().EmailMAPIjakNieDziala = fallback;
        EXPECT_TRUE(send().startsWith(noWay)) << send().toStdString();
    }
    Opcje().EmailSimpleMAPI = true;
    EXPECT_TRUE(send().startsWith(noWay));
    // With a server set, switching to it is the way out.
    Opcje().EmailSerwer = QStringLiteral("smtp.firma.example");
    // The mail program is still the chosen way, so the server just set is not tried. The advice
    // changes, though: it now says to select sending by SMTP and no longer that a server is
    // missing.
    const QString noProgram = send();
    EXPECT_TRUE(noProgram.startsWith(QStringLiteral(u"Nie znaleziono programu pocztowego: mail nie został wysłany.")))
        << noProgram.toStdString();
    EXPECT_TRUE(noProgram.contains(QStringLiteral(u"zaznacz „Wysyłaj maile bezpośrednio przez serwer SMTP”")));
    // The other parts' way through the mail program says the same, without
    // the server that they cannot use.
    seam.ExpectMessage(true, QStringLiteral(u"Nie znaleziono programu pocztowego: mail nie został wysłany.\r\nUstaw "
                                            u"w systemie domyślny program pocztowy (uruchamiany przez xdg-email z "
                                            u"pakietu xdg-utils)."));
    // This way shows its message and returns false, where the mail entry raises an error. Its
    // callers have to look at the result.
    EXPECT_FALSE(SendMailMapi(QStringLiteral("B"), {}, QStringLiteral("T"), QStringLiteral("Jan"),
                              QStringLiteral("jan@b.example")));
    EXPECT_TRUE(seam.AllAnswered());
    // The messages are joined and searched together. SMTP must not be mentioned, as this way
    // cannot use it, and the "Simple Mapi" heading belongs to errors of a mail program that was
    // actually started.
    EXPECT_FALSE(seam.Messages().join(u'|').contains(QStringLiteral("SMTP")));
    EXPECT_FALSE(seam.Messages().join(u'|').contains(QStringLiteral("Simple Mapi")));
}

} // namespace
