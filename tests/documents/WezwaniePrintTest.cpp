/*
 * Checks payment reminders from field list to finished letter. A fixture holds one ready reminder
 * and can register a mail handler that records what would be sent, so the tests compare fields,
 * filled template text, mail and printed page without a real mail service. Some tests pass the
 * reminder straight to the field, template or print functions; others start from an invoice and go
 * through the scripted input box, which must be given its expected dialogs before the call. The
 * mail handler is shared program state, so it has to be registered before mailing and cleared
 * afterwards.
 */
#include "support/PrintTestSupport.h"

#include "core/Cp1250.h"
#include "core/Exceptions.h"
#include "data/PrintFields.h"
#include "documents/Faktura.h"
#include "documents/TowaryItem.h"
#include "app/PrintTemplates.h"
#include "documents/WezwaniePrint.h"
#include "app/CommandRegistry.h"

#include <QDate>
#include <QPrinter>

namespace {

// The amount goes through std::stold, which follows the C locale: tests write "13.5" with a point
// although the printed text has a comma. Text that is not a number throws.
Money ZlAmount(const char *text) { return Money::FromValue(std::stold(text)); }
TDateTime D(int y, int m, int d) { return DateValue(QDate(y, m, d)); }

// Holds the last message given to the mail handler; a later message overwrites the texts, and only
// Count shows how many there were.
struct TMail {
    QString Name, Address, Subject, Body;
    int Count = 0;
};

class WezwaniePrintTest : public TPrintTest {
protected:
    WezwaniePrintTest()
    {
        InstallProgramTemplates();
        w.Issuer.Firma = QStringLiteral("Moja Firma");
        w.Debtor.Firma = QStringLiteral("Dłużnik");
        w.Debtor.Nazwa = QStringLiteral("Dłużnik");
        w.Debtor.Email = QStringLiteral("dluznik@example.com");
        w.Description = QStringLiteral("Faktura VAT 1/2007");
        // Two days after the due date. With 1000 owed, the interest expected below is 0.63, which
        // works out at about 11.5% a year, so changing either date or the amount changes the
        // expected sums.
        w.ReminderDate = D(2005, 10, 16);
        w.DueDate = D(2005, 10, 14);
        w.MainAmount = ZlAmount("1000");
    }
    // The registered handler captures this fixture. Left in place, it would point to a destroyed
    // object, and the test that expects no mail service would find one.
    ~WezwaniePrintTest() override { ShellCommands().SendMail.Register(nullptr); }

    void RegisterMail()
    {
        ShellCommands().SendMail.Register([this](const QString &name, const QString &address, const QString &subject,
                                                 const QString &body, const QString &) {
            // The new value is built in full before it is assigned, so mail.Count on the right is
            // still the old count. Returning true reports the mail as sent.
            mail = {name, address, subject, body, mail.Count + 1};
            return true;
        });
    }

    // An invoice of that gross amount (no VAT) due that many days before today.
    static std::unique_ptr<TFaktura> Invoice(const char *gross, int daysOverdue)
    {
        auto doc = std::make_unique<TFaktura>();
        doc->SetNumber(QStringLiteral("7/2007"));
        doc->DaneKontrahenta.Edit().Firma = QStringLiteral("Kupiec");
        doc->DaneKontrahenta.Edit().Email = QStringLiteral("kupiec@example.com");
        // A negative daysOverdue stores 0, which stands for no due date, so this helper cannot
        // make an invoice due in the future; a test that needs one sets the date itself.
        doc->SetDueDate(daysOverdue < 0 ? 0 : Today() - daysOverdue);
        TPozycjaFields f;
        f.Name = QStringLiteral("Usługa");
        f.Unit = QStringLiteral("szt.");
        f.Quantity = ZlAmount("1");
        f.Price = ZlAmount(gross);
        // With a zero rate and a quantity of 1 the price is also the gross amount, so tests can
        // compare the outstanding sum with the figure they passed in.
        f.VatRate = Money::FromInteger(0);
        doc->AddPozycja(f);
        return doc;
    }

    // The test framework builds a new fixture for each test, so changes to this reminder do not
    // reach other tests, but within one test they add up.
    TWezwanie w;
    TMail mail;
};

} // namespace

TEST_F(WezwaniePrintTest, FieldsFollowTheKindAndTheInterest)
{
    w.AddInterest = true;
    QStringList f = WezwaniePola(w);
    // Neither FinalDemand nor InterestOnly is set yet, so this is the mild letter. The polite and
    // the threatening field are alternatives: one says TAK and the other stays empty.
    EXPECT_EQ(PrintFieldValue(f, QStringLiteral("NAZWA")), QStringLiteral("Monit"));
    EXPECT_EQ(PrintFieldValue(f, QStringLiteral("UPRZEJME")), QStringLiteral("TAK"));
    EXPECT_TRUE(PrintFieldValue(f, QStringLiteral(u"GROŹNE")).isEmpty());
    EXPECT_EQ(PrintFieldValue(f, QStringLiteral("RODZAJ-ODSETEK")), QStringLiteral("ustawowe"));
    EXPECT_EQ(PrintFieldValue(f, QStringLiteral("KWOTA-ODSETEK")), MoneyToText(ZlAmount("0.63")));
    EXPECT_EQ(PrintFieldValue(f, QStringLiteral("SUMA")), MoneyToText(ZlAmount("1000.63")));
    EXPECT_EQ(PrintFieldValue(f, QStringLiteral("PODPISANE")), QStringLiteral("TAK"));
    EXPECT_EQ(PrintFieldValue(f, QStringLiteral("WYSTAWCA-FIRMA")), QStringLiteral("Moja Firma"));

    // an interest note: the interest alone, even without "add interest"
    w.AddInterest = false;
    w.InterestOnly = true;
    // Both flags are on now. The name follows InterestOnly, while the threatening field still
    // follows FinalDemand.
    w.FinalDemand = true;
    f = WezwaniePola(w);
    EXPECT_EQ(PrintFieldValue(f, QStringLiteral("NAZWA")), QStringLiteral("Nota odsetkowa"));
    EXPECT_EQ(PrintFieldValue(f, QStringLiteral(u"GROŹNE")), QStringLiteral("TAK"));
    EXPECT_EQ(PrintFieldValue(f, QStringLiteral("SUMA")), MoneyToText(ZlAmount("0.63")));

    // no interest before the due date; contractual rates in their shortest form
    w.ReminderDate = D(2005, 10, 1);
    w.InterestKind = 0;
    // The contractual rate is read from the program options when the fields are built, so changing
    // it between calls changes the text: 13.5 gives "13,5%" and 12 gives "12%" with no decimals.
    Opcje().StawkaOdsetek = ZlAmount("13.5");
    f = WezwaniePola(w);
    EXPECT_EQ(PrintFieldValue(f, QStringLiteral("KWOTA-ODSETEK")), MoneyToText(Money()));
    EXPECT_EQ(PrintFieldValue(f, QStringLiteral("RODZAJ-ODSETEK")), QStringLiteral("umowne wg stopy 13,5% rocznie"));
    Opcje().StawkaOdsetek = ZlAmount("12");
    EXPECT_EQ(PrintFieldValue(WezwaniePola(w), QStringLiteral("RODZAJ-ODSETEK")),
              QStringLiteral("umowne wg stopy 12% rocznie"));
    w.InterestKind = 1;
    EXPECT_EQ(PrintFieldValue(WezwaniePola(w), QStringLiteral("RODZAJ-ODSETEK")),
              QStringLiteral(u"wg stopy dla należności podatkowych"));
}

TEST_F(WezwaniePrintTest, TheDeliveredTemplateShowsEveryBlock)
{
    w.FinalDemand = true;
    w.RegisterClause = true;
    w.ProsecutionClause = true;
    w.AddInterest = true;
    QString text;
    FillWezwaniePola(w, text);
    EXPECT_TRUE(text.contains(QStringLiteral("rejestr"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(u"przestępstwa")));
    EXPECT_TRUE(text.contains(QStringLiteral("Wzywamy")));
    EXPECT_FALSE(text.contains(QStringLiteral("Uprzejmie")));
    // A bracket left in the result would mean a mark that was not replaced by its field.
    EXPECT_FALSE(text.contains(QStringLiteral("[")));
    // Looks for the marks in the template file itself. Without this, the bracket check above would
    // also pass for a template that had lost its marks. The file is stored in code page 1250, so
    // it is decoded before the Polish names are compared.
    for (const char16_t *key : {u"DATA", u"GÓRA", u"KWOTA-GŁÓWNA", u"KWOTA-ZAPŁACONO", u"KWOTA", u"ILEDNI", u"DOTYCZY",
                                u"TERMIN-PŁATNOŚCI", u"KIEDY", u"RODZAJ-ODSETEK", u"KWOTA-ODSETEK", u"SUMA",
                                u"SUMA-SŁOWNIE", u"DÓŁ", u"DODATKOWE", u"NAZWA"}) {
        const QString mark = QLatin1Char('[') + QString::fromUtf16(key) + QLatin1Char(']');
        EXPECT_TRUE(DecodeCp1250(TTempProgramFolder::ReadFile(tmp.Program() + QStringLiteral("wzorzec_wezwanie_do_zaplaty.vqx")))
                        .contains(mark))
            << mark.toStdString();
    }
    w.FinalDemand = false;
    w.RegisterClause = w.ProsecutionClause = false;
    // The same string is passed again, so the missing "rejestr" also shows that the earlier letter
    // is replaced, not appended to.
    FillWezwaniePola(w, text);
    EXPECT_TRUE(text.contains(QStringLiteral("Uprzejmie")));
    EXPECT_FALSE(text.contains(QStringLiteral("rejestr")));
}

TEST_F(WezwaniePrintTest, MailWithoutTheMailServiceStopsBeforeFillingAnything)
{
    // With the template gone and no handler registered, both steps would fail. Getting the mail
    // message proves that the service is checked before the template is needed.
    QFile::remove(tmp.Program() + QStringLiteral("wzorzec_wezwanie_do_zaplaty.vqx"));
    try {
        PrintWezwanieFromTemplate(w, true);
        FAIL();
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral(u"Ta część programu jest niedostępna: poczta elektroniczna.")))
            << e.Message().toStdString();
    }
}

TEST_F(WezwaniePrintTest, MailedReminderIsPlainText)
{
    RegisterMail();
    w.FinalDemand = true;
    w.AddInterest = true;
    EXPECT_TRUE(PrintWezwanieFromTemplate(w, true));
    EXPECT_EQ(mail.Subject, QStringLiteral(u"Wezwanie do zapłaty"));
    EXPECT_EQ(mail.Address, QStringLiteral("dluznik@example.com"));
    // No angle bracket may remain, so markup must not reach the body; lines end in CR LF and the
    // interest has a decimal comma.
    EXPECT_FALSE(mail.Body.contains(QLatin1Char('<'))) << mail.Body.toStdString();
    EXPECT_TRUE(mail.Body.contains(QStringLiteral("\r\n")));
    EXPECT_TRUE(mail.Body.contains(QStringLiteral("0,63")));
}

TEST_F(WezwaniePrintTest, PrintedReminderIsALetterToTheDebtor)
{
    TPrintSwitches switches(true, true);
    EXPECT_TRUE(PrintWezwanieFromTemplate(w, false));
    // The page text comes in pieces, so they are joined before searching.
    const QString page = Texts(0).join(QLatin1Char(' '));
    EXPECT_TRUE(page.contains(QStringLiteral("Monit"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral(u"Dłużnik")));
    EXPECT_EQ(CurrentPrinter().copyCount(), 1);
}

TEST_F(WezwaniePrintTest, QuickReminderPresetsTheKindAndTheClauses)
{
    RegisterMail();
    // The rows fix the rules only between their values: the firm letter starts somewhere after 30
    // and by 70 days overdue, and the register clause also needs more than 400 and at most 600. An
    // invoice without a due date is treated like a long overdue one.
    struct {
        const char *gross;
        int daysOverdue; // -1: no due date
        bool finalDemand, registerClause, prosecutionClause;
    } const cases[] = {
        {"400", 70, true, false, true},
        {"600", 70, true, true, true},
        {"600", 30, false, false, false},
        {"300", -1, true, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.gross) + " " + std::to_string(c.daysOverdue));
        std::unique_ptr<TFaktura> doc = Invoice(c.gross, c.daysOverdue);
        TScriptedDialogSeam seam;
        bool preset = false;
        qint64 outstanding = 0;
        seam.ExpectInputBox(
            [&](const TInputBoxRequest &request, TInputBoxResult &) {
                preset = request.Bool[2];
                outstanding = request.Amount[0];
                EXPECT_EQ(request.Text[0], QStringLiteral("Wezw/7/2007"));
                EXPECT_TRUE(request.Bool[0]);
                EXPECT_FALSE(request.Bool[1]);
            },
            QStringLiteral(u"Wezwanie do zapłaty"));
        EXPECT_TRUE(AskWezwanieDoZaplaty(doc.get(), true));
        EXPECT_EQ(preset, c.finalDemand);
        EXPECT_EQ(outstanding, ZlAmount(c.gross).Units());
        EXPECT_EQ(mail.Subject, c.finalDemand ? QStringLiteral(u"Wezwanie do zapłaty") : QStringLiteral("Monit"));
        EXPECT_EQ(mail.Body.contains(QStringLiteral(u"rejestr dłużników")), c.registerClause);
        EXPECT_EQ(mail.Body.contains(QStringLiteral(u"przestępstwa")), c.prosecutionClause);
    }
    // a cancelled box does nothing
    std::unique_ptr<TFaktura> doc = Invoice("100", 10);
    TScriptedDialogSeam seam;
    seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &result) { result.OK = false; });
    // The loop has already sent mails, so the count is compared with its present value, not with
    // zero.
    const int before = mail.Count;
    EXPECT_FALSE(AskWezwanieDoZaplaty(doc.get(), true));
    // No second box is scripted: a null document must return false without opening one.
    EXPECT_FALSE(AskWezwanieDoZaplaty(nullptr, true));
    EXPECT_EQ(mail.Count, before);
}

// A reminder for a claim not yet due is asked about once, before the box,
// with "Nie" as the default; "Nie" makes nothing. A due date already passed
// (or none) asks nothing.
TEST_F(WezwaniePrintTest, AReminderBeforeTheDueDateIsAskedAboutOnce)
{
    RegisterMail();
    const QString question = QStringLiteral(u"Termin płatności jeszcze nie minął. Czy mimo to wysłać wezwanie?");
    const struct {
        const char *what;
        int dueInDays;
        bool asked, answer, sent;
    } cases[] = {
        {"due in two weeks, No", 14, true, false, false},
        {"due today, No", 0, true, false, false},
        {"due in two weeks, Yes", 14, true, true, true},
        {"due yesterday", -1, false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TFaktura> doc = Invoice("100", 0);
        doc->SetDueDate(Today() + c.dueInDays);
        TScriptedDialogSeam seam;
        // Only the dialogs this row expects are scripted. After "Nie" no input box is queued, and
        // AllAnswered below checks that nothing scripted was left unused.
        if (c.asked)
            seam.ExpectMessage(c.answer, question);
        if (c.sent)
            seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &) {},
                                QStringLiteral(u"Wezwanie do zapłaty"));
        const int before = mail.Count;
        EXPECT_EQ(AskWezwanieDoZaplaty(doc.get(), true), c.sent);
        EXPECT_EQ(mail.Count - before, c.sent ? 1 : 0);
        EXPECT_TRUE(seam.AllAnswered());
        EXPECT_EQ(seam.DefaultNoMessages.size(), c.asked ? 1 : 0);
        for (const QString &text : seam.Messages())
            EXPECT_TRUE(text.startsWith(question)) << text.toStdString();
    }
}

// The printout, and the PDF file made of it, are named after the letter's
// kind and the document.
TEST_F(WezwaniePrintTest, ThePrintedReminderIsTitledWithItsKindAndTheDocument)
{
    TPrintSwitches switches(true, true);
    std::unique_ptr<TFaktura> doc = Invoice("100", 10);
    doc->SetNumber(QStringLiteral("Faktura/1/2026"));
    TScriptedDialogSeam seam;
    seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &) {}, QStringLiteral(u"Wezwanie do zapłaty"));
    EXPECT_TRUE(AskWezwanieDoZaplaty(doc.get(), false));
    EXPECT_EQ(PrintState().Title, QStringLiteral("Monit Faktura/1/2026"));
    // Slashes in the document number cannot stay in a file name, so "Faktura/1/2026" becomes
    // "Faktura-1-2026", while the print title keeps them.
    EXPECT_EQ(CleanPrintTitle(PrintState().Title) + QStringLiteral(".pdf"), QStringLiteral("Monit Faktura-1-2026.pdf"));
    // Without a document the kind alone.
    w.FinalDemand = true;
    // This call follows a titled printout, so it also shows that the previous document number does
    // not linger in the title.
    EXPECT_TRUE(PrintWezwanieFromTemplate(w, false));
    EXPECT_EQ(PrintState().Title, QStringLiteral(u"Wezwanie do zapłaty"));
}
