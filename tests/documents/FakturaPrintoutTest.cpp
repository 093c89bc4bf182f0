// The invoice printout: the job with its copies, the page texts of the main
// road, the VAT and totals, the F2 form; the stocktaking sheets.
#include "support/InvoicePrintFixture.h"
#include "support/ErrorText.h"

#include "app/CommandRegistry.h"
#include "app/PrinterDialog.h"
#include "app/PrintTemplates.h"
#include "core/Cp1250.h"
#include "core/ErrorLog.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "documents/DocumentsParts.h"
#include "documents/RemanentPrint.h"
#include "documents/TowaryItem.h"
#include "payments/Przelewy.h"
#include "ui/VqxForm.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSpinBox>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace FakturaPrintoutTestFile {

namespace {

using FakturaPrint = TInvoicePrintTest;

// Runs the whole printing road, from the printer dialog to the saved PDF, and checks the result
// twice: in the page texts held in memory and in the file on disk.
TEST_F(FakturaPrint, TheInvoicePrintsItsOriginalAndCopyToThePdfPrinter)
{
    const QString pdf = tmp.Root() + QStringLiteral("faktura.pdf");
    TScriptedDialogSeam seam;
    // The dialogs come up inside PrintDocument, so their answers are queued before that call:
    // first the printer dialog, where a button is pressed, then the question for the file name.
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"), [](TVqxForm &form) {
        PressButton(form, QStringLiteral("bWydrukuj"));
    });
    seam.ExpectSaveFile(pdf, QStringLiteral("Zapisz wydruk jako PDF"));
    EXPECT_TRUE(DocumentsServices().PrintDocument(&m_doc));
    // An ASSERT, not an EXPECT: All(0) and All(1) below index into these pages, so the test must
    // stop here when one is absent.
    ASSERT_EQ(Pages().size(), 2u);
    const QString page1 = All(0);
    for (const char16_t *text :
         {u"numer", u"Faktura/1/2007", u"Faktura VAT", u"oryginał", u"data wystawienia:", u"data sprzedaży:",
          u"Zapłacono gotówką.", u"Sprzedawca", u"Pracownia Stron Sp. z o.o.", u"526-025-02-74", u"Nabywca",
          u"Klient Handlowy", u"725-18-01-126", u"Projekt strony", u"RAZEM zł:", u"99,99", u"wg stawek VAT", u"22%",
          u"22,00", u"121,99", u"Suma brutto:", u"121,99 zł", u"słownie zł: sto dwadzieścia jeden 99/100"})
        EXPECT_TRUE(page1.contains(QString::fromUtf16(text))) << QString::fromUtf16(text).toStdString() << "\n"
                                                              << page1.toStdString();
    EXPECT_FALSE(page1.contains(QStringLiteral("kopia")));
    EXPECT_TRUE(All(1).contains(QStringLiteral("kopia")));
    EXPECT_TRUE(All(1).contains(QStringLiteral("Projekt strony")));
    EXPECT_EQ(PdfPageCount(pdf), 2);
    const QString text = PdfText(pdf);
    // PdfText comes back empty where the text of a PDF cannot be extracted. The texts in the file
    // are then left unchecked, while the page count above is still tested.
    if (!text.isEmpty()) {
        for (const char16_t *t : {u"Faktura/1/2007", u"oryginał", u"kopia", u"Projekt strony", u"121,99 zł",
                                  u"sto dwadzieścia jeden 99/100"})
            EXPECT_TRUE(text.contains(QString::fromUtf16(t))) << QString::fromUtf16(t).toStdString();
    }
}

// Sends the same confirmation twice, once with the page file written and once with its path
// blocked. Both calls must succeed; only the attachment differs.
TEST_F(FakturaPrint, TheIssueConfirmationCarriesTheOriginalOrGoesWithoutIt)
{
    struct TMail {
        QString Subject, Attachment;
        int Count = 0;
    } mail;
    // The handler stands in for the mail program and keeps a reference to the local variable mail,
    // so it must be unregistered before that variable goes out of scope; the last line of the test
    // does this.
    ShellCommands().SendMail.Register([&mail](const QString &, const QString &, const QString &subject,
                                              const QString &, const QString &attachment) {
        // The braces build a whole new record before it is assigned, so mail.Count is still the
        // old count when 1 is added. The subject and attachment of an earlier mail are
        // overwritten.
        mail = {subject, attachment, mail.Count + 1};
        return true;
    });
    m_doc.DaneKontrahenta.Edit().Email = QStringLiteral("klient@example.pl");
    InstallProgramTemplates();
    TScriptedDialogSeam seam;
    seam.ExpectMessage(true, QStringLiteral(u"Czy wysłać mail do klienta?"));
    EXPECT_TRUE(m_doc.EmailDocumentWithConfirmation());
    EXPECT_EQ(mail.Count, 1);
    EXPECT_TRUE(mail.Subject.endsWith(QStringLiteral("Faktura/1/2007 - Potwierdzenie wystawienia")));
    ASSERT_TRUE(QFileInfo(mail.Attachment).isFile());
    EXPECT_EQ(PdfPageCount(mail.Attachment), 1); // the original only

    // A page file that cannot be written: the confirmation still goes, alone.
    const QString pdf = mail.Attachment;
    // A directory under the file's own name makes the path impossible to open for writing. The
    // file has to go first, because mkdir fails on a name already taken. The trick relies on the
    // second confirmation using the same path as the first.
    ASSERT_TRUE(QFile::remove(pdf));
    ASSERT_TRUE(QDir().mkdir(pdf));
    // Two messages this time: the failed save is reported first, then comes the usual question
    // about sending the mail.
    seam.ExpectMessage(true, QStringLiteral(u"Nie udało się zapisać pliku"));
    seam.ExpectMessage(true, QStringLiteral(u"Czy wysłać mail do klienta?"));
    EXPECT_TRUE(m_doc.EmailDocumentWithConfirmation());
    // The count of 2 proves that the empty attachment below belongs to a second mail and that the
    // record is not left over from the first.
    EXPECT_EQ(mail.Count, 2);
    EXPECT_TRUE(mail.Attachment.isEmpty());
    EXPECT_TRUE(seam.AllAnswered());
    ShellCommands().SendMail.Register(nullptr);
}

TEST_F(FakturaPrint, TheLinesTotalFitsItsColumnInTheBodyFont)
{
    // The footer is measured in the small description font but drawn in the
    // larger text font: its column must still hold the bold total whole.
    Opcje().FakturaTextFont.Size = 14;
    m_doc.Pozycje().Clear();
    AddLine(m_doc, "1", "60", 22, QStringLiteral("Usługa"));
    AddLine(m_doc, "1", "50", 22, QStringLiteral("Usługa"));
    ASSERT_TRUE(PrintQuietly([&] { return PrintFakturaForm(&m_doc, false, 0); }));
    // Texts(0) is a list, so contains looks for one element equal to the whole amount, 60 + 50 =
    // 110. An amount wrapped or cut into two pieces fails here, though a search for a part of it
    // might still pass.
    EXPECT_TRUE(Texts(0).contains(QStringLiteral(u"110,00 zł"))) << All(0).toStdString();
}

// Prints the same three lines under both ways of rounding VAT. By rate the net is summed first: 3
// × 33,33 = 99,99, and 22% of it is 21,9978, rounded to 22,00, gross 121,99. By line each VAT is
// 7,3326, rounded to 7,33, so the sum is 21,99 and the gross 121,98.
TEST_F(FakturaPrint, VatByRateOrByLine)
{
    m_doc.Pozycje().Clear();
    for (int i = 0; i < 3; ++i)
        AddLine(m_doc, "1", "33,33", 22, QStringLiteral("Usługa"));
    ASSERT_TRUE(PrintQuietly([&] { return PrintFakturaForm(&m_doc, false, 0); }));
    EXPECT_TRUE(All(0).contains(QStringLiteral("22,00")));
    EXPECT_TRUE(All(0).contains(QStringLiteral("121,99")));
    m_doc.SetVatPerLine(true);
    ASSERT_TRUE(PrintQuietly([&] { return PrintFakturaForm(&m_doc, false, 0); }));
    EXPECT_TRUE(All(0).contains(QStringLiteral("21,99")));
    EXPECT_TRUE(All(0).contains(QStringLiteral("121,98")));
}

// Steps through the settings that decide how many pages are printed and how they are marked. The
// steps share one document and one set of options, so each starts from what the previous one left,
// and their order matters.
TEST_F(FakturaPrint, CopiesMarkingsAndSwitches)
{
    TOpcje &o = Opcje();
    // With no copies configured a single page serves as both original and copy, and carries the
    // joint marking unless BezNapisuOryginalKopia is set.
    o.IleKopii = 0;
    o.BezNapisuOryginalKopia = false;
    PrintQuietly([&] { return PrintFakturaFormAuto(&m_doc, false); });
    ASSERT_EQ(Pages().size(), 1u);
    EXPECT_TRUE(All(0).contains(QStringLiteral(u"oryginał/kopia")));
    o.BezNapisuOryginalKopia = true;
    PrintQuietly([&] { return PrintFakturaFormAuto(&m_doc, false); });
    EXPECT_FALSE(All(0).contains(QStringLiteral(u"oryginał")));

    // Two copies make three pages, the original and then both copies. BezNapisuOryginalKopia is
    // still on from the step above, yet the pages are marked: the switch takes the marking off the
    // single page only.
    o.IleKopii = 2;
    PrintQuietly([&] { return PrintFakturaFormAuto(&m_doc, true); });
    ASSERT_EQ(Pages().size(), 3u);
    EXPECT_TRUE(All(0).contains(QStringLiteral(u"oryginał")));
    EXPECT_TRUE(All(0).contains(QStringLiteral("duplikat - wykonany")));
    EXPECT_TRUE(All(1).contains(QStringLiteral("kopia")) && All(2).contains(QStringLiteral("kopia")));

    m_doc.SetProForma(true); // pro-forma: one unmarked page whatever is set
    // Left to itself this flag would drop the original. A pro-forma prints its page all the same,
    // and the job must clear both flags at its end so that they do not leak into the next
    // printout.
    SuppressOriginal = true;
    PrintQuietly([&] { return PrintFakturaFormAuto(&m_doc, false); });
    ASSERT_EQ(Pages().size(), 1u);
    EXPECT_FALSE(All(0).contains(QStringLiteral(u"oryginał")));
    EXPECT_FALSE(SuppressOriginal || SuppressCopies);

    m_doc.SetProForma(false);
    o.IleKopii = 0;
    // Set again because the pro-forma job above has cleared it.
    SuppressOriginal = true; // copies only, and no copies: no job at all
    // PrintState is shared by all the jobs of this test, and earlier ones have printed. Without
    // this reset the check of Printed below would see their result.
    PrintState().Printed = false;
    EXPECT_FALSE(PrintQuietly([&] { return PrintFakturaFormAuto(&m_doc, false); }));
    EXPECT_FALSE(PrintState().Printed);
    EXPECT_FALSE(SuppressOriginal || SuppressCopies);
}

TEST_F(FakturaPrint, TheCopyAloneWithNoCopiesPrintsNothingAndRecordsNothing)
{
    // Through the real printer road: no printer dialog, no sheet, no file,
    // no journal entry of a printout, and the document is not "printed".
    Opcje().IleKopii = 0;
    // The journal records printouts only while this option is on. It is switched on before the
    // refused printout, so that a missing entry means that nothing was printed, and off again at
    // the end.
    OpcjeProgramu().DziennikZapisujDrukowanie = true;
    TScriptedDialogSeam seam; // any dialog would fail the test
    EXPECT_FALSE(m_doc.PrintCopyOnly());
    EXPECT_FALSE(PrintState().Printed);
    // Both folders are searched, the temporary root and the program folder, as a stray PDF could
    // land in either. entryList does not descend into subfolders.
    EXPECT_TRUE(QDir(tmp.Root()).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(tmp.Program()).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());
    // Reads the file anew on each call, so the same lambda serves before and after the real
    // printout. The journal is kept in Windows-1250 and must be decoded before it is compared.
    const auto journal = [] { return DecodeCp1250(TTempProgramFolder::ReadFile(JournalFileName())); };
    EXPECT_FALSE(journal().contains(QStringLiteral("Co=wydruk"))) << journal().toStdString();
    EXPECT_FALSE(SuppressOriginal || SuppressCopies);
    // With one copy configured the copy prints, marked as such, and the
    // journal records the printout.
    Opcje().IleKopii = 1;
    EXPECT_TRUE(PrintQuietly([&] { return m_doc.PrintCopyOnly(); }));
    ASSERT_EQ(Pages().size(), 1u);
    EXPECT_TRUE(All(0).contains(QStringLiteral("kopia")));
    EXPECT_TRUE(journal().contains(QStringLiteral("Co=wydruk"))) << journal().toStdString();
    OpcjeProgramu().DziennikZapisujDrukowanie = false;
}

// Variant 5 prints the original and the copy on the halves of one sheet as long as both fit. With
// forty more lines they no longer do, and the copy moves to the next sheet, leaving its mark off
// the first.
TEST_F(FakturaPrint, TwoHalvesPutAShortCopyOnTheSameSheet)
{
    PrintQuietly([&] { return PrintFakturaForm(&m_doc, false, 5); });
    EXPECT_EQ(Pages().size(), 1u);
    EXPECT_TRUE(All(0).contains(QStringLiteral("kopia")));
    for (int i = 0; i < 40; ++i)
        AddLine(m_doc, "1", "1", 22, QStringLiteral("Pozycja %1").arg(i));
    PrintQuietly([&] { return PrintFakturaForm(&m_doc, false, 5); });
    ASSERT_GE(Pages().size(), 2u);
    EXPECT_FALSE(All(0).contains(QStringLiteral("kopia")));
    EXPECT_TRUE(All(1).contains(QStringLiteral("kopia"))) << All(1).toStdString();
}

// The number is the user's text: in the header of a continuation page it is
// drawn as written, not as markup (no bold, no 72-point font, no break, no rule).
TEST_F(FakturaPrint, MarkupInTheNumberPrintsAsTextOnContinuationPages)
{
    const QString number = QStringLiteral("<b>1</b><font size=72>2<br>3<hr>4");
    m_doc.SetNumber(number);
    // Eighty lines are enough to run over onto a second page, which the ASSERT below confirms.
    for (int i = 0; i < 80; ++i)
        AddLine(m_doc, "1", "1", 22, QStringLiteral("Pozycja %1").arg(i));
    // Without copies every page belongs to the one printout, so the second page is sure to be a
    // continuation and not the first page of a copy.
    Opcje().IleKopii = 0;
    PrintQuietly([&] { return PrintFakturaFormAuto(&m_doc, false); });
    ASSERT_GE(Pages().size(), 2u);
    // A number this long may be wrapped anywhere when drawn, so all whitespace is taken out of
    // both the page text and the expected number before they are compared. The number has a space
    // of its own, inside the font tag.
    const auto squeezed = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); };
    for (size_t page = 0; page < Pages().size(); ++page) {
        const QString all = squeezed(All(page));
        EXPECT_TRUE(all.contains(squeezed(number))) << page << ": " << All(page).toStdString();
    }
    // On the continuation page the number must directly follow "nr", which ties the match to the
    // page header and not to some other place where the number is printed.
    EXPECT_TRUE(squeezed(All(1)).contains(QStringLiteral("nr") + number.simplified().remove(u' ')))
        << All(1).toStdString();
}

// An unpaid invoice with a payment form and a due date shows the term, but no line for a remaining
// amount. With an empty form and a zero date the label of the payment form must disappear as well,
// not stand there without a value.
TEST_F(FakturaPrint, PaymentBlockShowsWhatIsOpen)
{
    m_doc.SetMarkedPaid(false);
    m_doc.SetPaymentForm(QStringLiteral("przelew"));
    m_doc.SetDueDate(EncodeDate(2007, 6, 28));
    PrintQuietly([&] { return PrintFakturaForm(&m_doc, false, 0); });
    EXPECT_TRUE(All(0).contains(QStringLiteral(u"termin płatności:")));
    EXPECT_FALSE(All(0).contains(QStringLiteral(u"pozostaje do zapłaty:")));
    m_doc.SetPaymentForm(QString());
    m_doc.SetDueDate(0);
    PrintQuietly([&] { return PrintFakturaForm(&m_doc, false, 0); });
    EXPECT_FALSE(All(0).contains(QStringLiteral(u"forma płatności:")));
}

TEST_F(FakturaPrint, TheAccountLineNamesTheBankOnlyWhenItIsKnown)
{
    m_doc.SetMarkedPaid(false);
    m_doc.SetPaymentForm(QStringLiteral("przelewem"));
    m_doc.SetDueDate(EncodeDate(2007, 6, 28));
    // What the payment block prints under the own firm's account.
    const auto underTheAccount = [this] {
        PrintQuietly([&] { return PrintFakturaForm(&m_doc, false, 0); });
        const QStringList texts = Texts(0);
        const qsizetype at = texts.indexOf(m_doc.DaneFirmy->Konto);
        EXPECT_GE(at, 0) << All(0).toStdString();
        return at >= 0 && at + 1 < texts.size() ? texts.at(at + 1).trimmed() : QString();
    };
    // The bank base knows no bank here: its answer "-" is not printed.
    ASSERT_EQ(Services().BankBranchName(m_doc.DaneFirmy->Konto), QStringLiteral("-"));
    EXPECT_NE(underTheAccount(), QStringLiteral("-"));
    // A copy of the registered service, put back at the end because Services() is shared and the
    // test bank would otherwise stay in it.
    const auto realBase = Services().BankBranchName;
    Services().BankBranchName.Register([](const QString &) { return QStringLiteral("Bank Testowy O/Opole"); });
    EXPECT_EQ(underTheAccount(), QStringLiteral("Bank Testowy O/Opole"));
    Services().BankBranchName = realBase;
}

// Variant 1 is the form with a transfer coupon at the foot. The amount with its leading asterisks
// is printed on the coupon only, so it tells the original, which has one, from the copy, which has
// none.
TEST_F(FakturaPrint, TheF2OriginalCarriesTheTransferCoupon)
{
    Opcje().FakturyTloF2 = true;
    m_doc.SetDueDate(EncodeDate(2007, 6, 28));
    PrintQuietly([&] { return PrintFakturaForm(&m_doc, false, 1); });
    ASSERT_EQ(Pages().size(), 2u);
    const QString page1 = All(0);
    EXPECT_TRUE(page1.contains(QStringLiteral("61 10901014"))) << page1.toStdString() << All(1).toStdString();
    EXPECT_TRUE(page1.contains(QStringLiteral("**121,99")));
    // The expected title goes through the same two helpers, first cut to its first line and then
    // put in capitals, so the check does not depend on how long the document's caption is.
    EXPECT_TRUE(page1.contains(UpperText(FirstLineOf50(m_doc.GetCaptionWithDue()))))
        << m_doc.GetCaptionWithDue().toStdString() << page1.toStdString();
    EXPECT_FALSE(All(1).contains(QStringLiteral("**121,99")));
    EXPECT_EQ(PrzelewyList(), nullptr); // the form's transfer was never stored
}

TEST_F(FakturaPrint, EuroInvoiceByTheRegulation)
{
    m_doc.SetCurrencyIndex(1);
    m_doc.SetExchangeRate(Zl("4"));
    Opcje().FakturaWalutowaWgRozporzadzenia = true;
    PrintQuietly([&] { return PrintFakturaForm(&m_doc, false, 0); });
    const QString page = All(0);
    EXPECT_TRUE(page.contains(QStringLiteral("Waluta faktury:"))) << page.toStdString();
    // The colon right after the word keeps this search from stopping at the euro line, where the
    // currency stands in between. The amount in words must come in złoty first and in euro after
    // it.
    const qsizetype plnWords = page.indexOf(QStringLiteral(u"słownie: "));
    const qsizetype euroWords = page.indexOf(QStringLiteral(u"słownie EUR: "));
    EXPECT_GE(plnWords, 0);
    EXPECT_GT(euroWords, plnWords);
    EXPECT_TRUE(page.contains(QStringLiteral(u"487,96 zł"))) << page.toStdString(); // 121,99 € at 4 zł
}

// A currency quoted per 100 units: the rate is printed as given and every
// złoty figure follows from it (1 000 000 HUF at 1,1836 zł / 100 HUF).
TEST_F(FakturaPrint, ForintInvoicePrintsTheRateItWasGivenAndFollowsIt)
{
    m_doc.Pozycje().Clear();
    // The figures expected below: VAT is 23% of 1 000 000, that is 230 000 HUF. In złoty it is 230
    // 000 × 1,1836 / 100 = 2 722,28, and the gross is 1 230 000 × 1,1836 / 100 = 14 558,28.
    // Leaving out the division by 100 would make the złoty amounts a hundred times too large.
    AddLine(m_doc, "1", "1000000", 23, QStringLiteral(u"Usługa projektowa"));
    m_doc.SetCurrencyIndex(19);
    m_doc.SetExchangeRate(Zl("1,1836"));
    m_doc.SetRateTable(QStringLiteral("Tabela nr 240/A/NBP/2007"));
    Opcje().FakturaWalutowaWgRozporzadzenia = true;
    PrintQuietly([&] { return PrintFakturaForm(&m_doc, false, 0); });
    ASSERT_FALSE(Pages().empty());
    const QString pdf = tmp.Root() + QStringLiteral("forinty.pdf");
    // Only the first page is written, lent by raw pointer while Pages() goes on owning it. Reading
    // the text back from the PDF shows that the amounts survive in the file, not just in memory.
    ASSERT_TRUE(WritePagesAsPdf({Pages().front().get()}, pdf, QStringLiteral("Faktura")));
    QString text = PdfText(pdf);
    if (text.isEmpty()) // without poppler-utils: the page's own texts
        text = All(0);
    for (const char16_t *t : {u"1,1836", u"zł/100 HUF", u"1.000.000,00 HUF", u"230.000,00 HUF", u"2.722,28 zł",
                              u"1.230.000,00 HUF", u"14.558,28 zł", u"czternaście tysięcy pięćset pięćdziesiąt osiem 28/100"})
        EXPECT_TRUE(text.contains(QString::fromUtf16(t))) << QString::fromUtf16(t).toStdString() << "\n"
                                                          << text.toStdString();
    // The VAT table's gross, its total and the sum to pay, each on one line
    // (the table's amounts wrapped their code under them).
    EXPECT_EQ(All(0).count(QStringLiteral(u"1.230.000,00 HUF")), 3) << All(0).toStdString();
}

// A forint invoice without a rate has no złoty figure: no road prints it (the
// VAT table's złoty, the sum to pay, the transfer form at the foot) nor fills
// a template with it taking forints for złoty; each refuses it naming it, and
// no sheet is begun.
TEST_F(FakturaPrint, AForintInvoiceWithoutARateIsRefusedByEveryPrintRoad)
{
    m_doc.Pozycje().Clear();
    AddLine(m_doc, "1", "1000000", 23, QStringLiteral(u"Usługa projektowa"));
    m_doc.SetCurrencyIndex(19);
    m_doc.SetMarkedPaid(false);
    m_doc.SetPaid(false);
    m_doc.SetPaymentForm(QStringLiteral("przelew"));
    Opcje().wariant_vqxF2 = true; // the transfer form at the original's foot
    // Some of the roads below fill a template instead of drawing the invoice, so the templates are
    // put in place before the loop.
    InstallProgramTemplates();
    ASSERT_TRUE(m_doc.LacksExchangeRate());
    // Each case pairs a name, used only in the trace of a failure, with one way to start a
    // printout. A new print road that shows złoty amounts belongs in this table.
    const struct {
        const char *road;
        std::function<void()> print;
    } cases[] = {
        {"Drukuj sam oryginał faktury", [this] { m_doc.PrintFirstCopyOnly(); }},
        {"Drukuj", [this] { DocumentsServices().PrintDocument(&m_doc); }},
        {"duplikat", [this] { m_doc.PrintDuplicate(); }},
        {"sama kopia", [this] { m_doc.PrintCopyOnly(); }},
        {"F2", [this] { PrintFakturaForm(&m_doc, false, 1); }},
        {"oferta", [this] { PrintFakturaFormEx(&m_doc, false, 0, QStringLiteral("Oferta")); }},
        {"potwierdzenie wystawienia", [this] { m_doc.FillIssueConfirmation(); }},
        {"karta gwarancyjna", [this] { m_doc.PrintWarrantyCard(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.road);
        // Cleared for each case, so that the check after the call speaks of this road alone.
        PrintState().Printed = false;
        const QString error = ErrorTextOf(c.print);
        // Only the beginning is compared, which leaves a road free to add its own words after the
        // common message. The message must name the document, its date and the currency.
        EXPECT_TRUE(error.startsWith(QStringLiteral(u"Dokument Faktura VAT Faktura/1/2007 z dnia 14 czerwca 2007 jest w "
                                                    u"walucie HUF bez kursu, więc jego kwot nie da się przeliczyć na "
                                                    u"złote.")))
            << error.toStdString();
        EXPECT_FALSE(PrintState().Printed);
        EXPECT_TRUE(Pages().empty());
    }
    // With its rate it prints, the rate and the złoty figures on it.
    m_doc.SetExchangeRate(Zl("1,1836"));
    EXPECT_TRUE(PrintQuietly([&] { return PrintFakturaForm(&m_doc, false, 1); }));
    ASSERT_FALSE(Pages().empty());
    EXPECT_TRUE(All(0).contains(QStringLiteral(u"14.558,28 zł"))) << All(0).toStdString();
}

// Corrects a quantity from 5 to 3 at a price of 10. The net goes from 50 to 30, a difference of
// -20,00; the VAT at 22% from 11,00 to 6,60, so -4,40; the gross difference is -24,40. The amount
// before the correction stands in parentheses.
TEST_F(FakturaPrint, CorrectionPrintsBeforeAfterAndTheDifference)
{
    m_doc.Pozycje().Clear();
    m_doc.SetCorrection(true);
    m_doc.SetMarkedPaid(false);
    TTowaryItem *line = nullptr;
    {
        TPozycjaFields f;
        f.Name = QStringLiteral("Towar");
        f.Unit = QStringLiteral("szt.");
        f.Quantity = Zl("3");
        f.Price = Zl("10");
        f.VatRate = Money::FromInteger(22);
        line = m_doc.AddPozycja(f);
    }
    // The state before the correction is kept on the same line beside the current values, so it is
    // set after the line has been added, through the pointer AddPozycja returns.
    line->SetQuantityBefore(Zl("5"));
    line->SetPriceBefore(Zl("10"));
    line->SetVatRateBefore(Money::FromInteger(22));
    PrintQuietly([&] { return PrintFakturaForm(&m_doc, false, 0); });
    const QString page = All(0);
    for (const char16_t *t : {u"Przed korektą:", u"(50,00 zł)", u"Po korekcie:", u"Podsumowanie korekty",
                              u"-20,00 zł", u"-4,40 zł", u"-24,40 zł", u"Suma brutto po korekcie:"})
        EXPECT_TRUE(page.contains(QString::fromUtf16(t))) << QString::fromUtf16(t).toStdString() << "\n"
                                                          << page.toStdString();
}

// A correction with VAT per line prints what it is due as one with VAT per
// rate: a discount granted, a rate changed.
TEST_F(FakturaPrint, ACorrectionWithVatPerLinePrintsItsDueByTheRatesBefore)
{
    // In the first case the net falls from 100 to 90 and the VAT from 23,00 to 20,70, hence
    // -10,00, -2,30 and -12,30. In the second the net stays at 100 and only the VAT of 8,00 is
    // given back, which comes out right only if the old VAT is reckoned at the rate before.
    const struct {
        const char *What;
        int Rate, RateBefore;
        const char *Discount;
        std::vector<const char16_t *> Texts;
    } cases[] = {
        {"a 10 % discount granted", 23, 23, "10",
         {u"-10,00 zł", u"-2,30 zł", u"-12,30 zł", u"Rabat przed korektą: 0%"}},
        {"8 % -> 0 %", 0, 8, "0", {u"0,00 zł", u"-8,00 zł"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        // The document is reused by both cases, so the lines are cleared and both discounts set
        // each time. Otherwise the 10% of the first case would carry over into the second.
        m_doc.Pozycje().Clear();
        m_doc.SetCorrection(true);
        m_doc.SetVatPerLine(true);
        m_doc.SetDiscount(Zl(c.Discount));
        m_doc.SetDiscountBefore(Money());
        m_doc.SetMarkedPaid(false);
        TPozycjaFields f;
        f.Name = QStringLiteral("Towar");
        f.Unit = QStringLiteral("szt.");
        f.Quantity = Zl("1");
        f.Price = Zl("100");
        f.VatRate = Money::FromInteger(c.Rate);
        TTowaryItem *line = m_doc.AddPozycja(f);
        line->SetQuantityBefore(Zl("1"));
        line->SetPriceBefore(Zl("100"));
        line->SetVatRateBefore(Money::FromInteger(c.RateBefore));
        PrintQuietly([&] { return PrintFakturaForm(&m_doc, false, 0); });
        const QString page = All(0);
        for (const char16_t *t : c.Texts)
            EXPECT_TRUE(page.contains(QString::fromUtf16(t))) << QString::fromUtf16(t).toStdString() << "\n"
                                                              << page.toStdString();
    }
}

TEST_F(FakturaPrint, DocumentKindsChangeTheBody)
{
    // A delivery note has a total row, but neither the VAT table nor the amount in words.
    TWZtka note;
    note.SetNumber(QStringLiteral("WZ/1/2007"));
    AddLine(note, "2", "5", 22, QStringLiteral("Śruba"));
    AddLine(note, "3", "5", 22, QStringLiteral("Nakrętka"));
    PrintQuietly([&] { return PrintFakturaForm(&note, false, 0); });
    EXPECT_TRUE(All(0).contains(QStringLiteral("RAZEM:")));
    EXPECT_TRUE(All(0).contains(QStringLiteral("\n5\n")) || All(0).contains(QStringLiteral("5\n")));
    EXPECT_FALSE(All(0).contains(QStringLiteral("wg stawek VAT")));
    EXPECT_FALSE(All(0).contains(QStringLiteral(u"słownie")));

    // A margin invoice asks for the sum to pay and, like the note, must not show the VAT table by
    // rates.
    TFaVATmarza margin;
    AddLine(margin, "1", "100", 22, QStringLiteral("Używany"));
    PrintQuietly([&] { return PrintFakturaForm(&margin, false, 0); });
    EXPECT_TRUE(All(0).contains(QStringLiteral(u"Do zapłaty:")));
    EXPECT_FALSE(All(0).contains(QStringLiteral("wg stawek VAT")));

    // RR: the parties come from the document's blocks, the farmer with the
    // identity card, the issuing buyer with its account, in both layouts.
    m_doc.SetRrInvoice(true);
    // On an RR invoice the farmer stands in DaneFirmy and the issuing buyer in DaneKontrahenta.
    // The identity card and the account are therefore set on different blocks, and both must reach
    // the page.
    m_doc.DaneFirmy.Edit().Dowod = QStringLiteral("ABC123456");
    m_doc.DaneKontrahenta.Edit().Konto = QStringLiteral("62109010140000071219812874");
    for (int variant : {0, 1}) {
        PrintQuietly([&] { return PrintFakturaForm(&m_doc, false, variant); });
        const QString page = All(0);
        EXPECT_TRUE(page.contains(QStringLiteral(u"Dokument wystawił:")));
        EXPECT_TRUE(page.contains(QStringLiteral(u"Rolnik ryczałtowy"))) << variant;
        EXPECT_TRUE(page.contains(QStringLiteral("ABC123456"))) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("62109010140000071219812874"))) << page.toStdString();
    }
}

TEST_F(FakturaPrint, MailingVariantsDrawTheEnvelopeWindowOnTheSheet)
{
    for (int variant : {2, 4}) {
        PrintQuietly([&] { return PrintFakturaForm(&m_doc, false, variant); });
        // Read after the printout, since it describes the sheet of the job just run. The window is
        // measured from the corner of the paper itself, so the sheet's Left and Top are added to
        // its position.
        const TDeviceRect sheet = PrintState().PaperRect;
        const QRect expected(sheet.Left + MmToDeviceX(1150), sheet.Top + MmToDeviceY(500), MmToDeviceX(850),
                             MmToDeviceY(500));
        bool found = false;
        for (const TPrintOp &op : Pages().at(0)->Ops)
            if (op.Kind == TPrintOp::Path) {
                // A path is stored in its own coordinates, so it must be mapped through the
                // operation's transform before it is compared with the sheet. Rounding out to
                // whole units can move an edge a little, which is why a difference of 2 is
                // allowed.
                const QRect r = op.Transform.map(op.PathValue).boundingRect().toAlignedRect();
                found = found || (std::abs(r.left() - expected.left()) <= 2 && std::abs(r.top() - expected.top()) <= 2 &&
                                  std::abs(r.right() - expected.right()) <= 2);
            }
        EXPECT_TRUE(found) << variant;
    }
}

TEST_F(FakturaPrint, AnUnreasonableLogoScaleBecomesAHundred)
{
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    const QString file = tmp.Root() + QStringLiteral("logo.png");
    ASSERT_TRUE(logo.save(file));
    Opcje().LogoFirmy = file;
    // Printing replaces this scale and writes the 100 back into the options. At 5% the 40 pixel
    // logo would be 2 wide, so a drawn width of 40 proves that the corrected value was used for
    // this very printout.
    Opcje().SkalujLogo = 5;
    PrintQuietly([&] { return PrintFakturaForm(&m_doc, false, 0); });
    EXPECT_EQ(Opcje().SkalujLogo, 100);
    bool drawn = false;
    for (const TPrintOp &op : Pages().at(0)->Ops)
        drawn = drawn || (op.Kind == TPrintOp::Image && qRound(op.RectValue.width()) == 40);
    EXPECT_TRUE(drawn);
}

// Prints three stocktaking lines first as a count sheet, then as a valued sheet, and at last with
// a settlement page. Which pages come out depends on the net total of the document, which the test
// changes on the way.
TEST_F(FakturaPrint, StocktakingSheets)
{
    TRemanent stock;
    stock.SetSaleDate(EncodeDate(2007, 6, 14));
    for (const char *name : {"A", "B", "C"})
        AddLine(stock, "2", "0", 22, QString::fromLatin1(name));
    // The register price is what values the sheet: 2 × 1,50 = 3,00 for the first line. The third
    // has a price but a quantity of zero, and it still counts among the 3 positions without being
    // reported as crossed out.
    stock.Line(0)->SetRegisterPrice(Zl("1,5"));
    stock.Line(2)->SetQuantity(Money()); // counted nothing
    stock.Line(2)->SetRegisterPrice(Zl("4"));
    PrintQuietly([&] { return PrintSpisZNatury(&stock); });
    EXPECT_EQ(PrintState().Kind, TPrintKind::Remanent);
    EXPECT_TRUE(All(Pages().size() - 1).contains(QStringLiteral(u"Spis zakończono na pozycji: 3, wykreślono pozycji: 0")));
    EXPECT_TRUE(All(0).contains(QStringLiteral(u"3,00 zł"))); // 2 × 1,50

    // The lines were added at a price of 0, and register prices do not enter the net total. With a
    // total of zero PrintRemanent makes no settlement page, so the last kind printed remains
    // Remanent.
    ASSERT_EQ(stock.GetNetTotal(), Money());
    PrintQuietly([&] { return PrintRemanent(&stock); });
    EXPECT_EQ(PrintState().Kind, TPrintKind::Remanent); // only the valued sheet
    EXPECT_TRUE(All(0).contains(QStringLiteral(u"0,00 zł")));

    // A line with a real price makes the net total differ from zero, and that brings out the
    // settlement page.
    AddLine(stock, "1", "10", 22, QStringLiteral("D"));
    // Starts as a kind that neither sheet sets, so the check below cannot pass unless the lambda
    // has run.
    TPrintKind printouts = TPrintKind::Wydruk;
    PrintQuietly([&] {
        PrintRemanent(&stock);
        // PrintState keeps the kind of the latest job, so reading it straight after PrintRemanent
        // tells which page was printed last.
        printouts = PrintState().Kind;
        return true;
    });
    EXPECT_EQ(printouts, TPrintKind::Faktura); // then the one settlement page
    EXPECT_TRUE(stock.ProForma() && stock.Correction());
}

} // namespace

} // namespace FakturaPrintoutTestFile
