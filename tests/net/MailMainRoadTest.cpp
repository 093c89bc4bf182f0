// The mail road as a user takes it, direct sending chosen in the options: an
// invoice mailed to the buyer reaches the SMTP server with the program's
// footer; its printout, saved as PDF from the preview, goes to the mail
// program.
#include "PocztaTestSupport.h"

#include "core/Money.h"
#include "data/DataLayerStartup.h"
#include "data/GenericItems.h"
#include "data/Services.h"
#include "data/SmallRows.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/TowaryItem.h"
#include "net/Poczta.h"
#include "app/PrintMarkup.h"
#include "app/PrintTemplates.h"
#include "printing/PrintingStartup.h"
#include "app/CommandRegistry.h"
#include "ui/VqxForm.h"

#include <QAction>

using morwek::test::SmtpLoopbackServer;

namespace {

// The constructor registers the document classes and the printing and mail parts the tests go
// through, then sets the fonts for printing. The destructor's body runs before that of MailTest,
// so what the base class set up still exists while the retired objects are freed.
class MailMainRoad : public MailTest {
protected:
    MailMainRoad()
    {
        RegisterListClasses();
        RegisterGenericClasses();
        RegisterSmallRowClasses();
        RegisterDocumentClasses();
        RegisterPrintingParts();
        RegisterNetMailParts();
        for (TPrintFont *font : {&Opcje().TitleFont, &Opcje().OpisFont, &Opcje().TextFont})
            font->Name = QStringLiteral("DejaVu Sans");
    }
    ~MailMainRoad() override
    {
        FreeRetiredObjects();
        ClearDataLayerSteps();
    }
};

TEST_F(MailMainRoad, AnInvoiceMailedToTheBuyerAndItsPrintoutMailedFromThePreview)
{
    SmtpLoopbackServer server;
    UseServer(server);
    TFaktura invoice;
    invoice.SetVatInvoice(true);
    invoice.SetNumber(QStringLiteral("1/06/2007"));
    invoice.SetIssueDate(EncodeDate(2007, 6, 14));
    invoice.DaneKontrahenta.Edit().Firma = QStringLiteral(u"Nabywca Łąka");
    invoice.DaneKontrahenta.Edit().Email = QStringLiteral("nabywca@laka.example");
    // Three equal lines are chosen so that rounding shows. The VAT on one line is 7,3326, or 7,33,
    // and three of those make 21,99; 22% of the net sum 99,99 is 21,9978, or 22,00. The expected
    // 22,00 means that VAT is counted from the sum.
    for (int i = 0; i < 3; ++i) {
        TPozycjaFields line;
        line.Name = QStringLiteral(u"Usługa %1").arg(i + 1);
        line.Unit = QStringLiteral("szt.");
        line.Quantity = Money::FromInteger(1);
        line.Price = StrToMoney(QStringLiteral("33,33"));
        line.VatRate = Money::FromInteger(22);
        invoice.AddPozycja(line);
    }
    ASSERT_EQ(MoneyToText(invoice.GetNetTotal()), QStringLiteral(u"99,99 zł"));
    ASSERT_EQ(MoneyToText(invoice.GetVatTotal()), QStringLiteral(u"22,00 zł"));
    ASSERT_EQ(MoneyToText(invoice.GetGrossTotal()), QStringLiteral(u"121,99 zł"));

    const QString subject = QStringLiteral("Faktura VAT ") + invoice.Number();
    const QString body = QStringLiteral(u"Do zapłaty: ") + MoneyToText(invoice.GetGrossTotal());
    // The messages are answered in the order they are queued: the consent, which names the
    // address, and then the report that the mail went.
    seam.ExpectMessage(true, QStringLiteral(u"Czy wysłać mail do klienta?\r\nnabywca@laka.example"));
    seam.ExpectMessage(true, QStringLiteral(u"Mail wysłano pomyślnie."));
    EXPECT_TRUE(invoice.SendEmailToBuyer(subject, body, QString()));
    ASSERT_EQ(server.Mails().size(), 1);
    const SmtpLoopbackServer::Mail mail = server.Mails().at(0);
    EXPECT_EQ(mail.Recipients, QStringList{QStringLiteral("TO:<nabywca@laka.example>")});
    EXPECT_TRUE(mail.Data.contains("Subject: Faktura VAT 1/06/2007\r\n"));
    // The letter ł travels as the single byte B3, written =B3 in quoted-printable. A body sent as
    // UTF-8 would show two escaped bytes for it.
    EXPECT_TRUE(mail.Data.contains("Do zap=B3aty: 121,99 z=B3"));
    // "wysłano z programu " in ISO-8859-2, quoted-printable.
    EXPECT_TRUE(mail.Data.contains("wys=B3ano z programu Morwek 2007 - "));

    // Printed, shown in the preview and mailed from there as PDF.
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bPodglad")); })
        .ExpectForm(QStringLiteral("TeDPrinter"),
                    [](TVqxForm &form) {
                        QAction *mail = form.findChild<QAction *>(QStringLiteral("Wylijemailem1"));
                        // ASSERT_TRUE leaves only this handler and not the test. If the action is
                        // missing, the handler ends without pressing the close button.
                        ASSERT_TRUE(mail);
                        mail->trigger();
                        PressButton(form, QStringLiteral("bZamknij"));
                    })
        .ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &result) {
            result.Text[0] = QStringLiteral("nabywca@laka.example");
            result.Bool[0] = true;
        })
        .ExpectMessage(true, QStringLiteral(u"Wysłałem plik "));
    // PrintMarkup ends with an exception when the preview is closed in this way, though the mail
    // has gone. Success is judged by the answered dialogs and the recorded call below.
    EXPECT_ANY_THROW(PrintMarkup(&invoice, subject, body));
    EXPECT_TRUE(seam.AllAnswered());
    ASSERT_EQ(XdgCalls().size(), 1);
    const QStringList args = XdgCalls().at(0);
    // The PDF is the argument after --attach. Were the switch missing, indexOf would give -1 and
    // this would read argument 0, which the check of the .pdf ending is there to catch.
    const QString pdf = args.value(args.indexOf(QStringLiteral("--attach")) + 1);
    EXPECT_TRUE(pdf.endsWith(QStringLiteral(".pdf"))) << args.join(u' ').toStdString();
    // The file must still exist after the call, because the mail program reads it by its path on
    // its own.
    EXPECT_TRUE(TTempProgramFolder::ReadFile(pdf).startsWith("%PDF"));
    EXPECT_EQ(args.last(), QStringLiteral("nabywca@laka.example"));
}

TEST_F(MailMainRoad, AnOrderConfirmationTravelsWithTheOrderAsAPdfPage)
{
    SmtpLoopbackServer server;
    UseServer(server);
    // Needed for the order's printed page, which is attached to the mail.
    InstallProgramTemplates();
    Opcje().IleKopii = 1;
    TFaktura order;
    order.SetVatInvoice(true);
    order.SetOrderConfirmed(true); // pending
    order.SetNumber(QStringLiteral("Zam/5/2007"));
    order.SetIssueDate(EncodeDate(2007, 6, 14));
    order.DaneKontrahenta.Edit().Firma = QStringLiteral(u"Nabywca Łąka");
    order.DaneKontrahenta.Edit().Email = QStringLiteral("nabywca@laka.example");
    TPozycjaFields line;
    line.Name = QStringLiteral(u"Usługa");
    line.Unit = QStringLiteral("szt.");
    line.Quantity = Money::FromInteger(2);
    line.Price = StrToMoney(QStringLiteral("50,00"));
    line.VatRate = Money::FromInteger(22);
    order.AddPozycja(line);

    seam.ExpectMessage(true, QStringLiteral(u"Czy wysłać mail do klienta?\r\nnabywca@laka.example"));
    seam.ExpectMessage(true, QStringLiteral(u"Mail wysłano pomyślnie."));
    // Despite its name the method attaches a PDF, as the checks below show. It sends through the
    // same consent and report messages as SendEmailToBuyer.
    EXPECT_TRUE(order.MailInvoiceAsEmf());
    EXPECT_TRUE(seam.AllAnswered());
    ASSERT_EQ(server.Mails().size(), 1);
    const QByteArray data = server.Mails().at(0).Data;
    EXPECT_TRUE(data.contains("Potwierdzenie wystawienia")) << data.left(600).toStdString();
    // The order itself, one page, as a PDF attachment ("%PDF" in base64).
    const qsizetype disposition = data.indexOf("Content-Disposition: attachment; filename=\"");
    ASSERT_GE(disposition, 0) << data.left(600).toStdString();
    // Cuts the header from its start to the end of its line, so that the ending tested is the file
    // name with its closing quote.
    const QByteArray name = data.mid(disposition, data.indexOf("\r\n", disposition) - disposition);
    EXPECT_TRUE(name.endsWith(".pdf\"")) << name.toStdString();
    // JVBE encodes %PD, and Ri holds F with the first half of the hyphen that follows. The search
    // starts at the attachment's header, so text in the body cannot match, and -1 for not found
    // fails the comparison too.
    EXPECT_TRUE(data.indexOf("JVBERi", disposition) > disposition);
}

} // namespace
