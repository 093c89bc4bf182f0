// The car workshop's data: the car base and its duplicate check, orders made
// for a car and copied, totals, the receipt, the invoice or bill made from an
// order, the repair history, copying cars from the orders, archive moves and
// the stored files.
#include "ScriptedDialogSeam.h"
#include "support/ErrorText.h"
#include "taxes/KsiazkaTestSupport.h"

#include "core/ErrorLog.h"
#include "core/Exceptions.h"
#include "data/DataLists.h"
#include "data/PartyItem.h"
#include "data/VqxList.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/TowaryItem.h"
#include "modules/Warsztat.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "app/PrintEngine.h"
#include "app/PrintPage.h"
#include "app/PrintTemplates.h"
#include "app/PrinterDialog.h"
#include "printing/PrintingStartup.h"
#include "documents/DocumentsParts.h"
#include "modules/ModulesParts.h"

#include <QFile>
#include <QFileInfo>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace WarsztatTestFile {


namespace {

// Returns empty bytes both for a file that can't be opened and for an empty file, so a caller
// comparing two files must first check that one of them isn't empty.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }

// An empty text means the call raised no error, which is how the tests below check for acceptance.
QString ErrorOf(const std::function<void()> &call) { return ErrorTextOf(call); }

// The fixture starts the document and workshop lists and answers the dialogs that invoicing would
// open. Its helpers add to the global lists, so a test's expected counts and order numbers depend
// on what it has added so far.
class Warsztat : public KsiazkaTest {
protected:
    Warsztat()
    {
        // The fixed day feeds the expected values below: order numbers ending in /2007, the
        // completion and invoice date of 14 June 2007, and the ninety-day archive limit. Changing
        // it means recalculating all of these.
        SetFixedClock(QDateTime(QDate(2007, 6, 14), QTime(9, 0)));
        StartDocumentLists();
        StartWorkshop();
        // The callback captures the fixture and reads EditorAnswer at the time of the call, so a
        // test can first cancel the editor and then accept it without registering again.
        DocumentsServices().EditDocument.Register([this](tVqxObject *) { return EditorAnswer; });
        // Reports a successful printout without printing, so making an invoice needs no scripted
        // printer dialog.
        DocumentsServices().PrintFakturaFormAuto.Register([](tVqxObject *, bool) { return true; });
    }
    ~Warsztat() override
    {
        // The lists are freed in the reverse order of their start, the workshop before the
        // documents.
        FreeWorkshop();
        FreeDocumentLists();
    }

    // Make, model and owner are the same for each car made here, so only the three numbers tell
    // cars apart. A number left out stays empty, which the duplicate check treats as not entered.
    static TSamochodWarsztatowy &AddCar(const char *registration, const char *body = "", const char *engine = "")
    {
        auto car = std::make_unique<TSamochodWarsztatowy>();
        car->SetRegistrationNumber(QString::fromUtf8(registration));
        car->SetMake(QStringLiteral("Marka B"));
        car->SetModel(QStringLiteral("Kombi"));
        car->SetBodyNumber(QString::fromUtf8(body));
        car->SetEngineNumber(QString::fromUtf8(engine));
        car->Dane = Party("Jan Kowalski");
        // The pointer is taken before release(), because the unique_ptr is null afterwards. The
        // list then holds the object and the returned reference points to that same car.
        TSamochodWarsztatowy *made = car.get();
        WorkshopCarsList()->Add(car.release());
        return *made;
    }

    // Quantity and price are texts read by Zl, and the rate is a whole percentage, 22 unless
    // given. The labour flag both marks the line as a service and picks the list it goes into, so
    // the two can't disagree.
    static void AddLine(TZlecenieWarsztatowe &order, bool labour, const char *name, const char *quantity,
                        const char *price, int rate = 22)
    {
        auto line = std::make_unique<TTowaryItem>();
        line->SetIsService(labour);
        line->SetName(QString::fromUtf8(name));
        line->SetQuantity(Zl(quantity));
        line->SetPrice(Zl(price));
        line->SetVatRate(Money::FromInteger(rate));
        (labour ? order.Uslugi() : order.Czesci()).Add(line.release());
    }

    // The road's order: car WA 12345, oil change and oil, in the orders list.
    static TZlecenieWarsztatowe &AddOrder(const char *number, const char *registration = "WA 12345",
                                          TDateTime date = 0)
    {
        auto order = std::make_unique<TZlecenieWarsztatowe>();
        order->SetNumber(QString::fromUtf8(number));
        order->SetRegistration(QString::fromUtf8(registration));
        order->SetMake(QStringLiteral("Marka B"));
        order->SetModel(QStringLiteral("Kombi"));
        // The engine and body numbers are the same for each order, whatever the registration. A
        // test that needs an order unconnected with a car has to clear them, as the repair history
        // test does.
        order->SetEngineNumber(QStringLiteral("SIL01"));
        order->SetBodyNumber(QStringLiteral("VIN0001"));
        // A zero date means that none was given, so the order gets the fixed clock's day.
        order->SetOrderDate(date ? date : Today());
        order->Dane = Party("Jan Kowalski");
        // The two lines are the basis of the totals expected below: labour 1 x 50 = 50, parts 4 x
        // 25 = 100, so 150 net and, with 22% VAT, 183 gross.
        AddLine(*order, true, "Wymiana oleju", "1", "50");
        AddLine(*order, false, "Olej", "4", "25");
        TZlecenieWarsztatowe *made = order.get();
        WorkshopOrdersList()->Add(order.release());
        return *made;
    }

    // The texts of the pages of a printout sent to "Plik PDF".
    QString PrintedToPdf(const std::function<bool()> &print)
    {
        RegisterPrintingParts();
        const QString pdf = m_home.Root() + QStringLiteral("wydruk.pdf");
        TScriptedDialogSeam seam;
        // The answers are scripted before print() runs: first the printer form, where the print
        // button is pressed, then the file name for the PDF.
        seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                                        [](TVqxForm &form) { PressButton(form, QStringLiteral("bWydrukuj")); });
        seam.ExpectSaveFile(pdf, QStringLiteral("PDF"));
        EXPECT_TRUE(print());
        // Fails when printing stopped early and left one of the scripted dialogs unused.
        EXPECT_TRUE(seam.AllAnswered());
        EXPECT_GT(QFileInfo(pdf).size(), 0);
        // The texts are read from the pages of the last printout, not from the PDF, of which only
        // the size is checked. They are joined by spaces so that a test can search the whole
        // printout at once.
        QStringList texts;
        for (const auto &page : LastPrintoutPages())
            texts << PageTexts(*page);
        return texts.join(u' ');
    }

    // The cast isn't checked at run time, so the index must be that of an existing invoice.
    static TFaktura &Invoice(qsizetype index) { return *static_cast<TFaktura *>(InvoicesList()->GetItem(index)); }

    // True stands for an accepted document editor, false for a cancelled one.
    bool EditorAnswer = true;
};

TEST_F(Warsztat, ANewCarWithNumbersOfAStoredOneIsRefusedIgnoringCase)
{
    // The stored car has all three numbers, so each refused case below can match exactly one of
    // them and leave the others different or empty.
    AddCar("WA 12345", "VIN0001", "SIL01");
    struct TCase {
        const char *Registration, *Body, *Engine;
        bool Refused;
    } cases[] = {
        {"KR 99", "vin0001", "", true},  // the body number alone
        {"KR 99", "", "sil01", true},    // the engine number alone
        {"wa 12345", "", "", true},      // the registration alone
        {"KR 99", "VIN0002", "SIL02", false},
        {"", "", "", false},             // nothing entered compares with nothing
    };
    for (const TCase &c : cases) {
        const QString error = ErrorOf([&c] {
            RequireNewWorkshopCar(QString::fromUtf8(c.Registration), QString::fromUtf8(c.Body),
                                  QString::fromUtf8(c.Engine));
        });
        if (c.Refused) {
            EXPECT_TRUE(error.startsWith(QStringLiteral(u"Samochód o takich danych już istnieje w bazie!\r\n")))
                << c.Registration << " " << error.toStdString();
            // The message names the car already stored, with its registration as stored, even when
            // the match was on the body or engine number.
            EXPECT_TRUE(error.contains(QStringLiteral("<b>WA 12345</b> - Marka B Kombi"))) << error.toStdString();
        } else {
            EXPECT_TRUE(error.isEmpty()) << c.Registration << " " << error.toStdString();
        }
    }
    TSamochodWarsztatowy &car = *FindWorkshopCarByRegistration(QStringLiteral("WA 12345"));
    // The fourth argument leaves the edited car out of the comparison. Without it the car would
    // match itself on all three numbers.
    EXPECT_TRUE(ErrorOf([&car] { RequireNewWorkshopCar(car.RegistrationNumber(), car.BodyNumber(), car.EngineNumber(), &car); })
                    .isEmpty())
        << "the car edited is not its own duplicate";
}

TEST_F(Warsztat, ANewOrderForACarTakesTheFirstFreeNumberAndCrossesTheNumbers)
{
    TSamochodWarsztatowy &car = AddCar("WA 12345", "VIN0001", "SIL01");
    car.SetEurotaxValue(Zl("20000"));
    // The counter's value is remembered instead of assumed, because the test only needs it to stay
    // the same.
    const int counter = Opcje().NumerSerwis.Numer;
    bool answer = false;
    TZlecenieWarsztatowe *edited = nullptr;
    // The editor callback keeps the order it was shown and returns the current answer. It captures
    // locals by reference, so it may only be called while this test runs.
    ModulesServices().EditWorkshopOrder.Register([&](tVqxObject *order) {
        edited = dynamic_cast<TZlecenieWarsztatowe *>(order);
        return answer;
    });
    EXPECT_FALSE(NewOrderForCar(&car));
    EXPECT_EQ(WorkshopOrdersList()->Count(), 0) << "a cancelled order is discarded";

    answer = true;
    ASSERT_TRUE(NewOrderForCar(&car));
    ASSERT_EQ(WorkshopOrdersList()->Count(), 1);
    auto &order = *static_cast<TZlecenieWarsztatowe *>(WorkshopOrdersList()->GetItem(0));
    // The order put in the list is the very object the editor was given, not a copy of it.
    EXPECT_EQ(&order, edited);
    // The order cancelled before has not used up the number: the list is still empty, so 1/2007 is
    // free.
    EXPECT_EQ(order.Number(), QStringLiteral("1/2007"));
    EXPECT_EQ(order.EngineNumber(), QStringLiteral("SIL01"));
    EXPECT_EQ(order.BodyNumber(), QStringLiteral("VIN0001"));
    EXPECT_EQ(order.Registration(), QStringLiteral("WA 12345"));
    EXPECT_EQ(order.EurotaxValue(), Zl("20000"));
    EXPECT_EQ(order.OrderDate(), D(2007, 6, 14));
    EXPECT_EQ(order.Dane.Nazwa, QStringLiteral("Jan Kowalski"));
    EXPECT_EQ(Opcje().NumerSerwis.Numer, counter) << "the counter is not moved";
    EXPECT_EQ(WorkshopOrdersList()->GetCurrent(), &order);
}

TEST_F(Warsztat, TotalsOfPartsAndLabourInBothPriceModes)
{
    TZlecenieWarsztatowe &order = AddOrder("1/2007");
    EXPECT_EQ(order.ServicesNet(), Zl("50"));
    EXPECT_EQ(order.PartsNet(), Zl("100"));
    EXPECT_EQ(order.NetTotal(), Zl("150"));
    // The difference is the VAT: 22% of 150 is 33.
    EXPECT_EQ(order.GrossTotal() - order.NetTotal(), Zl("33"));
    EXPECT_EQ(order.GrossTotal(), Zl("183"));

    // The same lines are now read as gross prices. The gross total is then the plain sum of 150,
    // and the net is worked out backwards: 50 / 1.22 = 40.98 and 100 / 1.22 = 81.97, together
    // 122.95.
    order.SetGrossPrices(true);
    EXPECT_EQ(order.GrossTotal(), Zl("150"));
    EXPECT_EQ(order.NetTotal(), Zl("122.95")) << "40,98 + 81,97 net of 50,00 and 100,00 gross";

    // An order without lines must give zero totals, and its list of parts must be usable though
    // nothing was added.
    TZlecenieWarsztatowe empty;
    EXPECT_EQ(empty.GrossTotal(), Money());
    EXPECT_EQ(empty.Czesci().RawCount(), 0);
}

TEST_F(Warsztat, TheReceiptPrintsToPdfWithTheCarAndTheKindOfRepair)
{
    TZlecenieWarsztatowe &order = AddOrder("1/2007");
    // The text carries markup and a vertical bar. The markup must appear on paper as ordinary
    // characters, while the bar comes out as a slash.
    order.SetFault(QStringLiteral("Stuki <b>|x"));
    const QString text = PrintedToPdf([&order] { return order.PrintReceipt(); });
    EXPECT_EQ(PrintState().Title, QStringLiteral("Kwit 1/2007"));
    EXPECT_EQ(PrintState().Kind, TPrintKind::Kwit);
    EXPECT_TRUE(text.contains(QStringLiteral("WA 12345"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(u"odpłatna"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(u"Stuki <b>/x"))) << "data printed as typed: " << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(u"Kopia. Zlecenie dla zakładu"))) << text.toStdString();
}

TEST_F(Warsztat, TheDossierTemplateIsSeededAndFilledWithEscapedDataAndTheLines)
{
    // Nothing has been printed yet at this point, so the template must already be there once the
    // fixture is set up.
    EXPECT_TRUE(QFile::exists(ProgramFolder() + QStringLiteral("warsztat_wzorzec_dossier_zlecenia.vqx")));
    TZlecenieWarsztatowe &order = AddOrder("1/2007");
    // The remark holds a field name in brackets, a tag and a line break, to show that typed data
    // is neither filled in as a field nor taken as formatting.
    order.SetRemarks(QStringLiteral("[NUMER] <b>\r\ndruga"));
    QStringList fields;
    order.FillStdPola(fields);
    EXPECT_TRUE(fields.contains(QStringLiteral(u"ODPŁATNA=TAK")));
    // The opening < is escaped, the line break becomes <br>, and </> closes the value. The
    // bracketed field name passes through unchanged.
    EXPECT_TRUE(fields.contains(QStringLiteral(u"UWAGI=[NUMER] &lt;b><br>druga</>"))) << fields.join(u'\n').toStdString();
    // An order not yet completed still supplies the field, with an empty value.
    EXPECT_TRUE(fields.contains(QStringLiteral(u"DATA-WYKONANIA=")));
    // The cost of this order with net prices is its net total of 150, not the gross 183.
    EXPECT_TRUE(fields.contains(QStringLiteral(u"KOSZT=150,00 zł"))) << fields.join(u'\n').toStdString();
    EXPECT_TRUE(fields.contains(QStringLiteral(u"CZĘŚCI=TAK")));

    const QString text = PrintedToPdf([&order] { return order.PrintDossier(); });
    EXPECT_EQ(PrintState().Title, order.GetKrotkaNazwa());
    const qsizetype labour = text.indexOf(QStringLiteral("Wymiana oleju"));
    // The search is case-sensitive, so the "oleju" inside the labour name isn't taken for the part
    // "Olej". Starting behind the labour's position makes sure that a part printed earlier isn't
    // counted.
    const qsizetype part = text.indexOf(QStringLiteral("Olej"), labour + 5);
    EXPECT_GE(labour, 0) << text.toStdString();
    EXPECT_GT(part, labour) << "labour first, then parts: " << text.toStdString();
    // No placeholder of a part line may be left unfilled in the printout.
    EXPECT_FALSE(text.contains(QStringLiteral(u"[CZĘŚĆ-"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("[NUMER] <b>"))) << "printed as typed: " << text.toStdString();
}

TEST_F(Warsztat, AFinishedOrderIsInvoicedOnceWithTheVehicleText)
{
    TZlecenieWarsztatowe &order = AddOrder("1/2007");
    order.SetPaymentDue(D(2007, 6, 21));
    // No question is scripted here, so the refusal must come before the user is asked about the
    // invoice.
    EXPECT_EQ(ErrorOf([&order] { order.CreateInvoice(); }), QStringLiteral(u"Zlecenie nie zostało jeszcze zakończone!"));

    // Finishing also sets the completion date, taken from the fixed clock. A second attempt raises
    // an error.
    FinishWorkshopOrder(&order);
    EXPECT_EQ(order.CompletionDate(), D(2007, 6, 14));
    EXPECT_EQ(ErrorOf([&order] { FinishWorkshopOrder(&order); }), QStringLiteral(u"To zlecenie jest już zakończone!"));

    // A cancelled editor changes nothing and leaves the list unlocked.
    EditorAnswer = false;
    // The user's yes to the question only opens the editor. The editor's false answer then has to
    // leave the order uninvoiced and the invoice list empty.
    m_ui.ExpectMessage(true, QStringLiteral(u"Czy wystawić fakturę do tego zlecenia?"));
    EXPECT_FALSE(order.CreateInvoice());
    EXPECT_EQ(InvoicesList()->Count(), 0);
    EXPECT_FALSE(order.Invoiced());
    EXPECT_FALSE(InvoicesList()->Locked);

    EditorAnswer = true;
    m_ui.ExpectMessage(true, QStringLiteral(u"Czy wystawić fakturę do tego zlecenia?"));
    ASSERT_TRUE(order.CreateInvoice());
    ASSERT_EQ(InvoicesList()->Count(), 1);
    TFaktura &f = Invoice(0);
    // The cancelled attempt used no number, so the accepted one still gets number 1 and moves the
    // counter to 1.
    EXPECT_EQ(f.Number(), QStringLiteral("Faktura/1/2007"));
    EXPECT_EQ(f.GetGrossTotal(), Zl("183"));
    EXPECT_EQ(f.TextBeforeLines(),
              QStringLiteral(u"Dotyczy pojazdu: Marka B Kombi, numer rej.: <b>WA 12345</b>, nr silnika: "
                             u"SIL01, nr nadwozia: VIN0001"));
    EXPECT_EQ(f.PaymentForm(), QStringLiteral(u"gotówką"));
    // AddOrder adds the labour before the part, so this order of lines comes from making the
    // invoice and not from the order of adding.
    EXPECT_EQ(f.Line(0)->Name(), QStringLiteral("Olej")) << "parts first";
    EXPECT_EQ(f.DaneKontrahenta->Nazwa, QStringLiteral("Jan Kowalski"));
    EXPECT_EQ(Opcje().NumerFa.Numer, 1);
    EXPECT_TRUE(order.Invoiced());
    EXPECT_EQ(order.InvoiceNumber(), QStringLiteral("Faktura/1/2007"));
    EXPECT_EQ(order.InvoiceDate(), D(2007, 6, 14));
    // The payment date set on the order before invoicing must survive it.
    EXPECT_EQ(order.PaymentDue(), D(2007, 6, 21));
    EXPECT_FALSE(InvoicesList()->Locked) << "saved and unlocked";
    // Making the invoice also writes the invoice list to disk, with no separate Save() in the
    // test.
    EXPECT_TRUE(QFile::exists(DataFilePath(7)));
    // The second attempt is refused by naming the invoice already made, again before any question.
    EXPECT_EQ(ErrorOf([&order] { order.CreateInvoice(); }),
              QStringLiteral(u"Do tego zlecenia wystawiono już fakturę Faktura/1/2007"));

    TZlecenieWarsztatowe &lineless = AddOrder("2/2007");
    lineless.Czesci().Clear();
    lineless.Uslugi().Clear();
    // The order must be finished, or the check for unfinished orders would raise its own error
    // before the check for lines is reached.
    lineless.SetFinished(true);
    EXPECT_EQ(ErrorOf([&lineless] { lineless.CreateInvoice(); }),
              QStringLiteral(u"Zlecenie nie ma żadnych części ani usług. Uzupełnij rozliczenie zlecenia!"));
    EXPECT_TRUE(m_ui.AllAnswered());
}

TEST_F(Warsztat, WithBillsOnlyTheOrderMakesABillAndMovesOnlyItsCounter)
{
    // With this option the same call makes a bill without VAT, numbered RK/ from a counter of its
    // own, and the invoice counter stays at 0.
    Opcje().TylkoRachunki = true;
    TZlecenieWarsztatowe &order = AddOrder("1/2007");
    order.SetFinished(true);
    m_ui.ExpectMessage(true);
    ASSERT_TRUE(order.CreateInvoice());
    TFaktura &f = Invoice(0);
    EXPECT_EQ(f.Number(), QStringLiteral("RK/1/2007"));
    EXPECT_TRUE(f.WithoutVat());
    EXPECT_FALSE(f.VatInvoice());
    EXPECT_EQ(Opcje().NumerRku.Numer, 1);
    EXPECT_EQ(Opcje().NumerFa.Numer, 0);
}

TEST_F(Warsztat, AMailFailureAfterTheAddLeavesTheOrderInvoicedOnce)
{
    TZlecenieWarsztatowe &order = AddOrder("1/2007");
    order.Dane.Email = QStringLiteral("klient@example.pl");
    order.SetFinished(true);
    // The two options ask for a mail to the client with the invoice attached. When that fails the
    // invoice is already in the list, so the call still returns true and the order stays marked as
    // invoiced. Undoing the mark would allow a second invoice for the same order.
    Opcje().PotwierdzMailemWystawienieFaktury = true;
    Opcje().DodajFaktureWzalaczniku = true;
    m_ui.ExpectMessage(true);
    ASSERT_TRUE(order.CreateInvoice());
    EXPECT_EQ(InvoicesList()->Count(), 1);
    EXPECT_EQ(order.InvoiceNumber(), QStringLiteral("Faktura/1/2007"));
    EXPECT_TRUE(order.Invoiced());
    EXPECT_FALSE(InvoicesList()->Locked);
    // The failure ends up in the error log with the invoice number, which lets the user see which
    // mail didn't go out.
    EXPECT_TRUE(FileBytes(ErrorLogFileName()).contains("Faktura/1/2007"));
}

TEST_F(Warsztat, TheRepairHistoryOfACarFoundByItsLinks)
{
    AddCar("WA 12345", "VIN0001", "SIL01");
    TZlecenieWarsztatowe &order = AddOrder("1/2007");
    TZlecenieWarsztatowe &other = AddOrder("2/2007", "KR 1");
    // AddOrder gives both orders the same body and engine numbers. They are cleared here so that
    // nothing connects 2/2007 with the car.
    other.SetBodyNumber(QString());
    other.SetEngineNumber(QString());
    TScriptedDialogSeam seam;
    // One list is expected for each of the three links that name a car. The fourth link names a
    // mechanic and shows a plain message.
    for (int i = 0; i < 3; ++i)
        seam.ExpectMessageList(true, QStringLiteral("WA 12345 - Marka B Kombi - Historia napraw"));
    seam.ExpectMessage(true, QStringLiteral("Mechanik: Jan: senior"));
    // The letter before the first colon picks what the value is: R registration, N body number, s
    // engine number, m mechanic. Only that colon separates, so "Jan: senior" stays whole, and the
    // registration is found regardless of case.
    for (const char *link : {"R:wa 12345", "N:VIN0001", "s:SIL01", "m:Jan: senior"})
        EXPECT_TRUE(FollowWorkshopLink(QString::fromUtf8(link), &order)) << link;
    // A link with another prefix returns false, and no dialog is scripted for it.
    EXPECT_FALSE(FollowWorkshopLink(QStringLiteral("mailto:a@b.pl"), &order));
    EXPECT_TRUE(seam.AllAnswered());
    for (const auto &shown : seam.Shown()) {
        if (shown.Kind == TScriptedDialogSeam::TKind::MessageList) {
            EXPECT_TRUE(shown.Text.startsWith(QStringLiteral("WA 12345 - Marka B Kombi - Historia napraw\n")))
                << shown.Text.toStdString();
        }
    }
    EXPECT_EQ(RepairHistory(*FindWorkshopCarByRegistration(QStringLiteral("WA 12345"))),
              QList<TZlecenieWarsztatowe *>{&order});
    // The address escapes both the quote and the <, because a bare quote would end the attribute.
    // In the visible text only the < needs escaping.
    EXPECT_EQ(WorkshopLink(u'R', QStringLiteral("A\"<1")),
              QStringLiteral("<A HREF=\"R:A&quot;&lt;1\">A\"&lt;1</A>"));
    EXPECT_TRUE(WorkshopLink(u'R', QString()).isEmpty());
    // A body number isn't accepted as an engine number, and a number not found raises an error. An
    // empty registration, below, gives a null pointer without an error.
    EXPECT_EQ(ErrorOf([] { FindWorkshopCarByEngineNumber(QStringLiteral("VIN0001")); }),
              QStringLiteral(u"Nie znalazłem samochodu o takim numerze silnika.\r\nVIN0001"));
    EXPECT_EQ(FindWorkshopCarByRegistration(QString()), nullptr);

    // A car known only by its body number matches orders by their bs5, not bs4.
    TSamochodWarsztatowy &bodyOnly = AddCar("", "BODY7");
    EXPECT_TRUE(RepairHistory(bodyOnly).isEmpty());
    // The car's body number put into the order's engine field must not count as a match. Once it
    // stands in the body field it does, and case is ignored.
    order.SetEngineNumber(QStringLiteral("BODY7"));
    EXPECT_TRUE(RepairHistory(bodyOnly).isEmpty());
    order.SetBodyNumber(QStringLiteral("body7"));
    EXPECT_EQ(RepairHistory(bodyOnly), QList<TZlecenieWarsztatowe *>{&order});
    // A car without repairs raises an error instead of showing an empty list.
    const QString error = ErrorOf([] { ShowRepairHistory(&AddCar("XX 1", "NONE")); });
    EXPECT_TRUE(error.startsWith(QStringLiteral(u"Ten samochód nie ma żadnej historii napraw!"))) << error.toStdString();
}

TEST_F(Warsztat, CopyingCarsAddsOneCarPerNewRegistration)
{
    AddCar("WA 12345");
    // Three orders carry the stored car's registration in small letters, so none of them may add a
    // car. Only KR 1 is new, which gives 1 added and 2 on the list.
    for (const char *number : {"1/2007", "2/2007", "3/2007"})
        AddOrder(number, "wa 12345");
    AddOrder("4/2007", "KR 1").SetCompletionDate(D(2007, 6, 1));
    m_ui.ExpectMessage(true, QStringLiteral(u"Czy skopiować dane o samochodach?"));
    m_ui.ExpectMessage(true, QStringLiteral(u"Ilość dopisanych samochodów: 1\r\nIlość samochodów na liście: 2"));
    EXPECT_EQ(CopyWorkshopCarsFromOrders(true), 1);
    EXPECT_TRUE(m_ui.AllAnswered());
    TSamochodWarsztatowy *car = FindWorkshopCarByRegistration(QStringLiteral("KR 1"));
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->BodyNumber(), QStringLiteral("VIN0001")) << "the order's bs5";
    EXPECT_EQ(car->EngineNumber(), QStringLiteral("SIL01")) << "the order's bs4";
    // The completion date of the copied order becomes the car's last service.
    EXPECT_EQ(car->LastService(), D(2007, 6, 1));
    EXPECT_EQ(car->Dane.Nazwa, QStringLiteral("Jan Kowalski"));
}

TEST_F(Warsztat, ACopyIsANewUnfinishedUninvoicedOrderWithoutLines)
{
    TZlecenieWarsztatowe &source = AddOrder("1/2007");
    // The source is finished, paid and invoiced, so the false and empty values checked on the copy
    // show that these were reset and not just never set.
    source.SetFinished(true);
    source.SetPaid(true);
    source.SetInvoiced(true);
    source.SetInvoiceNumber(QStringLiteral("Faktura/1/2007"));
    source.SetInvoiceDate(D(2007, 6, 14));
    source.SetFault(QStringLiteral("Stuki"));
    ModulesServices().EditWorkshopOrder.Register([](tVqxObject *) { return true; });
    ASSERT_TRUE(CloneWorkshopOrder(&source));
    auto &copy = *static_cast<TZlecenieWarsztatowe *>(WorkshopOrdersList()->GetItem(1));
    // 1/2007 is taken by the source, so the copy gets the next free number.
    EXPECT_EQ(copy.Number(), QStringLiteral("2/2007"));
    EXPECT_FALSE(copy.Finished());
    EXPECT_FALSE(copy.Paid());
    EXPECT_FALSE(copy.Invoiced());
    EXPECT_TRUE(copy.InvoiceNumber().isEmpty());
    // Zero means that no date is set.
    EXPECT_EQ(copy.InvoiceDate(), 0);
    EXPECT_EQ(copy.CompletionDate(), 0);
    EXPECT_EQ(copy.Fault(), QStringLiteral("Stuki"));
    EXPECT_EQ(copy.Dane.Nazwa, QStringLiteral("Jan Kowalski"));
    // The source has one part and one labour line, and neither is carried over, though the fault
    // and the client are.
    EXPECT_EQ(copy.Czesci().RawCount() + copy.Uslugi().RawCount(), 0);
}

TEST_F(Warsztat, TheBulkArchiveMovesFinishedOrdersOfNinetyDaysAndDeletingAnArchivedOneIsRefused)
{
    // From 16 March to 14 June is 15 + 30 + 31 + 14 = 90 days, just enough to be moved. The order
    // of 17 March is 89 days old and stays, and the one of 2 January is old enough but not
    // finished.
    AddOrder("1/2007", "A 1", D(2007, 3, 16)).SetBBool(warsztat::zZakonczone, true);
    AddOrder("2/2007", "A 2", D(2007, 3, 17)).SetBBool(warsztat::zZakonczone, true);
    AddOrder("3/2007", "A 3", D(2007, 1, 2));
    m_ui.ExpectMessage(true, QStringLiteral(u"Czy przenieść do archiwum wszystkie starsze, zamknięte zlecenia?"));
    m_ui.ExpectMessage(true, QStringLiteral(u"%Zakończyłem przenoszenie.\r\nIlość przeniesionych zleceń: 1\r\n"
                                            u"Ilość zleceń w głównej bazie: 2\r\nIlość zleceń w archiwum: 1"));
    EXPECT_EQ(ArchiveOldWorkshopOrders(), 1);
    EXPECT_TRUE(m_ui.AllAnswered());
    auto *archived = static_cast<TZlecenieWarsztatowe *>(WorkshopArchiveList()->GetItem(0));
    EXPECT_EQ(archived->Number(), QStringLiteral("1/2007"));
    // Both files must exist after the move, since it changes the archive and the main list alike.
    EXPECT_TRUE(QFile::exists(DataFilePath(47)));
    EXPECT_TRUE(QFile::exists(DataFilePath(46)));
    EXPECT_FALSE(WorkshopArchiveList()->Locked);

    // The refusal comes without the question about deleting, and the order stays in the archive.
    EXPECT_EQ(ErrorOf([archived] { DeleteWorkshopOrder(archived); }),
              QStringLiteral(u"Zlecenie jest w archiwum. Aby je usunąć, przenieś je najpierw do głównej listy."));
    EXPECT_EQ(WorkshopArchiveList()->Count(), 1);

    m_ui.ExpectMessage(true, QStringLiteral(u"Czy przenieść to zlecenie z powrotem do głównej listy?"));
    // The order moves between the lists as the same object, so the pointer taken from the archive
    // is still used for the deletion below.
    ASSERT_TRUE(MoveWorkshopOrderBack(archived));
    EXPECT_EQ(WorkshopArchiveList()->Count(), 0);
    EXPECT_EQ(WorkshopOrdersList()->Count(), 3);
    // Answering no keeps the order and returns false. Only the yes that follows brings the main
    // list from 3 down to 2.
    m_ui.ExpectMessage(false, QStringLiteral(u"Czy usunąć to zlecenie?"));
    EXPECT_FALSE(DeleteWorkshopOrder(archived));
    m_ui.ExpectMessage(true, QStringLiteral(u"Czy usunąć to zlecenie?"));
    EXPECT_TRUE(DeleteWorkshopOrder(archived));
    EXPECT_EQ(WorkshopOrdersList()->Count(), 2);
}

TEST_F(Warsztat, TheFilesRewriteByteIdentical)
{
    TSamochodWarsztatowy &car = AddCar("WA 12345", "VIN0001", "SIL01");
    car.SetNextService(D(2008, 1, 1));
    car.SetProductionYear(2001);
    TZlecenieWarsztatowe &order = AddOrder("1/2007");
    // Polish letters would show a wrong text encoding on the way to the file or back.
    order.SetRemarks(QStringLiteral(u"Zażółć"));
    // An order with labour but an emptied list of parts covers the storing of an empty list.
    AddOrder("2/2007").Czesci().Clear();
    for (int kind : {46, 48}) {
        tVqxList *list = kind == 46 ? WorkshopOrdersList() : WorkshopCarsList();
        ASSERT_TRUE(list->Save());
        const QByteArray first = FileBytes(DataFilePath(kind));
        // FileBytes gives empty bytes for a missing file, and without this check two failed reads
        // would compare as equal.
        ASSERT_FALSE(first.isEmpty());
        auto reread = tVqxList::CreateForKind(kind);
        list->Unlock();
        ASSERT_EQ(reread->Count(), list->Count());
        // The reread list goes to a separate file, and the comparison is with the bytes read
        // before. A field lost, added or written differently on the way shows up as a difference,
        // even if no getter reveals it.
        const QString copy = m_home.Root() + QStringLiteral("kopia.dat");
        ASSERT_TRUE(reread->SaveToFile(copy, false));
        EXPECT_EQ(FileBytes(copy), first) << kind;
        reread->Unlock();
    }
}

TEST_F(Warsztat, TheSearchFiltersAndTheCarFilter)
{
    AddOrder("1/2007").SetBBool(warsztat::zZakonczone, true);
    // The two orders differ in state, date and mechanic, so each of those filters picks out one.
    // The client is the same on both.
    AddOrder("2/2007", "KR 1", D(2007, 5, 1)).SetMechanic(QStringLiteral("Adam"));
    AddCar("WA 12345", "VIN0001", "SIL01");
    AddCar("KR 1");
    struct TCase {
        std::function<void(TWorkshopOrderFilter &)> Set;
        qsizetype Count;
    } cases[] = {
        {[](TWorkshopOrderFilter &) {}, 2},
        {[](TWorkshopOrderFilter &f) { f.Finished = false; }, 1},
        {[](TWorkshopOrderFilter &f) { f.From = D(2007, 6, 1); }, 1},
        {[](TWorkshopOrderFilter &f) { f.To = D(2007, 5, 1); }, 1},
        {[](TWorkshopOrderFilter &f) { f.Mechanic = QStringLiteral("ada"); }, 1},
        {[](TWorkshopOrderFilter &f) { f.Client = QStringLiteral("kowalski"); }, 2},
    };
    for (const TCase &c : cases) {
        // A new filter for each case makes sure that only the condition set by that case is
        // active. With none set, both orders are found.
        TWorkshopOrderFilter filter;
        c.Set(filter);
        TStringsWithObjects found;
        // The returned count and the size of the filled list are checked separately. The case with
        // To = 1 May finds the order of that very day, so the end date is included, and "ada"
        // finds Adam, so part of a name is enough in any case.
        EXPECT_EQ(SearchWorkshopOrders(&found, filter), c.Count);
        EXPECT_EQ(found.size(), c.Count);
    }
    tVqxList &target = VqxWorkList(0);
    // The filled-in texts must all match and empty ones are ignored. "vin" fits only the first
    // car's body number, while "marka" and "jan" fit both cars.
    EXPECT_EQ(FilterWorkshopCars(target, QStringLiteral("vin"), QString(), QString(), QString()), 1);
    EXPECT_EQ(FilterWorkshopCars(target, QString(), QStringLiteral("marka"), QStringLiteral("jan"), QString()), 2);
    target.ClearQuiet();

    SortWorkshopCarsByRegistration();
    // KR 1 was added second, so its place at the front comes from the sort.
    EXPECT_EQ(static_cast<TSamochodWarsztatowy *>(WorkshopCarsList()->GetItem(0))->RegistrationNumber(), QStringLiteral("KR 1"));
    EXPECT_FALSE(WorkshopCarsList()->Locked);
    m_ui.ExpectMessage(true, QStringLiteral(u"Czy usunąć ten samochód?"));
    EXPECT_TRUE(DeleteWorkshopCar(FindWorkshopCarByRegistration(QStringLiteral("KR 1"))));
    EXPECT_EQ(WorkshopCarsList()->Count(), 1);
    // Deleting with no car selected gives a message to the user and asks no question.
    EXPECT_EQ(ErrorOf([] { DeleteWorkshopCar(nullptr); }), QStringLiteral(u"Nie zaznaczono żadnego samochodu!"));
}

} // namespace

} // namespace WarsztatTestFile
