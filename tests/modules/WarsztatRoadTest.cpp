// The car workshop as a new user meets it, by the controls of its dialogs
// and modules: a car in the base (a duplicate refused), an order made for
// it with labour and parts typed into the grids, its receipt printed to PDF,
// finished and invoiced from the module, its links to the car's repair
// history; the order dialog's rates and its refusal of unreadable rows; the
// car base module.
#include "ScriptedDialogSeam.h"
#include "support/TypedNumbers.h"
#include "taxes/KsiazkaTestSupport.h"

#include "contacts/EdycjaDanych.h"
#include "core/Dates.h"
#include "data/TextLists.h"
#include "data/VqxList.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/TowaryItem.h"
#include "documents/WybierzTowary.h"
#include "modules/ModulWarsztat.h"
#include "modules/ModulWarsztatSamochody.h"
#include "modules/NoweZlecenieWarsztatowe.h"
#include "modules/NowySamochodWarsztatowy.h"
#include "modules/Warsztat.h"
#include "platform/Clock.h"
#include "app/PrintEngine.h"
#include "app/PrintPage.h"
#include "printing/PrintingStartup.h"
#include "app/ModuleRegistry.h"
#include "app/NewDocRegistry.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/EditGrid.h"
#include "ui/HtmlCheckListBox.h"
#include "ui/HtmlComboBox.h"
#include "ui/LookupCombo.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"
#include "documents/DocumentsParts.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

#include <vector>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace WarsztatRoadTestFile {


namespace {

TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }

class WarsztatRoad : public KsiazkaTest {
protected:
    // The clock is set first, so that numbers and dates fall in June 2007. The lists start before
    // the workshop, and the module is registered last.
    WarsztatRoad()
    {
        SetFixedClock(QDateTime(QDate(2007, 6, 14), QTime(9, 0)));
        StartDocumentLists();
        StartWorkshop();
        RegisterWorkshopModule();
        // Stands in for the document editor and answers as if it had been accepted, so an invoice
        // made from the module is kept without a dialog to script. The printing below is replaced
        // in the same way.
        DocumentsServices().EditDocument.Register([](tVqxObject *) { return true; });
        DocumentsServices().PrintFakturaFormAuto.Register([](tVqxObject *, bool) { return true; });
        AddContractor(Party("Jan Kowalski"));
        // The current contractor is the one a new order takes. One test clears it to see the order
        // refused.
        ContractorsList()->SetCurrent(ContractorsList()->GetItem(0));
    }
    ~WarsztatRoad() override
    {
        // Taken down in the opposite order to the constructor: the forms, then the workshop, then
        // the document lists.
        UnregisterModuleForms();
        UnregisterNewDocumentForms();
        FreeWorkshop();
        FreeDocumentLists();
    }

    // Make and model are the same for each car, so two cars made here differ only by the
    // registration, body and engine numbers given.
    static void SetCar(TeNowySamochodWarsztatowy &f, const char *registration, const char *body, const char *engine)
    {
        f.eNumerRej->setCurrentText(QString::fromUtf8(registration));
        f.eMarka->setCurrentText(QStringLiteral("Marka B"));
        f.eModel->setCurrentText(QStringLiteral("Kombi"));
        f.eNumerNadwozia->setCurrentText(QString::fromUtf8(body));
        f.eNumerSilnika->setCurrentText(QString::fromUtf8(engine));
    }

    // Types the cells of a grid row (the dialog hears each entry).
    static void TypeRow(TVqxEditGrid *grid, int row, const std::vector<const char *> &cells)
    {
        int col = 0;
        for (const char *text : cells) {
            // An empty text skips the cell and does not clear it. A second call for the same row
            // can thus fill in the rest, but a row to be used again has to be emptied first with
            // SetText.
            if (*text) {
                // A failed ASSERT leaves this helper only; the calling test carries on.
                ASSERT_TRUE(grid->TypeCell(row, col, QString::fromUtf8(text)));
            }
            ++col;
        }
    }

    static TZlecenieWarsztatowe &Order(qsizetype i)
    {
        // The index is not checked and the cast is unconditional, so a test first makes sure that
        // the order is there.
        return *static_cast<TZlecenieWarsztatowe *>(WorkshopOrdersList()->GetItem(i));
    }

    // The module's row of the order selected.
    static int SelectOrder(TeModulWarsztat &m, const TZlecenieWarsztatowe &order)
    {
        // The row is looked up on each call, as an order may stand elsewhere once the module has
        // filled its list again. RowOfObject gives -1 for an order the filter hides, so select
        // only one that is listed.
        const int row = m.sg->RowOfObject(&order);
        m.sg->SetCurrentCell(row, 1);
        return row;
    }

    TScriptedDialogSeam seam;
};

TEST_F(WarsztatRoad, ACarAnOrderForItItsReceiptInvoiceAndRepairHistory)
{
    // The car, its owner entered before the car exists.
    seam.ExpectForm(QStringLiteral("TeNowySamochodWarsztatowy"), [this](TVqxForm &form) {
        auto &f = static_cast<TeNowySamochodWarsztatowy &>(form);
        SetCar(f, "WA 12345", "VIN0001", "SIL01");
        f.eRokProdukcji->setText(QStringLiteral("2003"));
        // The owner's editor opens from inside the car dialog, so it is scripted here, before the
        // click that brings it up.
        seam.ExpectForm(QStringLiteral("TeEdycjaDanych"), [](TVqxForm &editor) {
            editor.Control<QLineEdit>(QStringLiteral("eFirma"))->setText(QStringLiteral("Jan Kowalski"));
            PressButton(editor, QStringLiteral("bZastosuj"));
        });
        f.bWlascicielClick();
        PressButton(form, QStringLiteral("bZapisz"));
    });
    ASSERT_TRUE(NewWorkshopCar());
    ASSERT_TRUE(seam.AllAnswered());
    ASSERT_EQ(WorkshopCarsList()->Count(), 1);
    auto &car = *static_cast<TSamochodWarsztatowy *>(WorkshopCarsList()->GetItem(0));
    EXPECT_EQ(car.RegistrationNumber(), QStringLiteral("WA 12345"));
    EXPECT_EQ(car.BodyNumber(), QStringLiteral("VIN0001"));
    EXPECT_EQ(car.EngineNumber(), QStringLiteral("SIL01"));
    EXPECT_EQ(car.ProductionYear(), 2003);
    EXPECT_EQ(car.Dane.Firma, QStringLiteral("Jan Kowalski"));
    // Saving the car also puts its registration number into the dictionary of those numbers.
    EXPECT_TRUE(WorkshopDictionary(TWorkshopDictionary::NumeryRej).Contains(u"WA 12345"));

    // A second car with the body number in small letters is refused; the dialog stays.
    seam.ExpectForm(QStringLiteral("TeNowySamochodWarsztatowy"), [this](TVqxForm &form) {
        auto &f = static_cast<TeNowySamochodWarsztatowy &>(form);
        // Another registration and no engine number: the body number alone makes this a duplicate,
        // and "vin0001" must match "VIN0001" whatever the case.
        SetCar(f, "KR 1", "vin0001", "");
        // The handler is called directly, so its exception reaches ErrorTextOf. Pressing the
        // button would turn the refusal into a message box, as the test of quantities expects.
        const QString error = ErrorTextOf([&f] { f.bZapiszClick(); });
        EXPECT_TRUE(error.startsWith(QStringLiteral(u"Samochód o takich danych już istnieje w bazie!\r\n")))
            << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("WA 12345"))) << error.toStdString();
        EXPECT_EQ(f.eNumerRej->currentText(), QStringLiteral("KR 1"));
        if (form.DataChanged()) // leaving what was typed asks first
            seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    EXPECT_FALSE(NewWorkshopCar());
    EXPECT_EQ(WorkshopCarsList()->Count(), 1);

    // An order for the car: labour and parts typed, saved and its receipt printed.
    const QString pdf = m_home.Root() + QStringLiteral("kwit.pdf");
    // Brings in the printing that the receipt needs. It has to come before the invoice printout is
    // replaced again below, or the replacement made in the constructor might not last.
    RegisterPrintingParts();
    // the invoices' printout is not what this road looks at
    DocumentsServices().PrintFakturaFormAuto.Register([](tVqxObject *, bool) { return true; });
    seam.ExpectForm(QStringLiteral("TeNoweZlecenieWarsztatowe"), [this, &pdf](TVqxForm &form) {
        auto &f = static_cast<TeNoweZlecenieWarsztatowe &>(form);
        EXPECT_FALSE(f.pNumer->isVisibleTo(&f)) << "the number comes with the order";
        EXPECT_EQ(f.eNrSilnika->currentText(), QStringLiteral("SIL01"));
        EXPECT_EQ(f.eNrNadwozia->currentText(), QStringLiteral("VIN0001"));
        EXPECT_EQ(f.eData->Date(), D(2007, 6, 14));
        // The labour columns are name, quantity, unit, price and rate; the parts table has a code
        // in front, so its rate stands in column 5 and not 4. Here 1 × 50 and 4 × 25 give 150 net,
        // 22% of it is 33, and the gross is 183.
        TypeRow(f.sgUslugi, 1, {"Wymiana oleju", "1", "", "50,00", "22%"});
        TypeRow(f.sgTowary, 1, {"", "Olej", "4", "l", "25,00", "22%"});
        EXPECT_EQ(f.sgUslugi->RowCount(), 3) << "an empty row to type the next line into";
        EXPECT_EQ(f.lbPodsumowanie->text(),
                  QStringLiteral(u"Wartość netto: <b>150,00 zł</b>, VAT 33,00 zł, brutto: <b>183,00 zł</b>"));
        // Both answers are set before the button is pressed: the printer dialog, then the name of
        // the PDF file. The save and the printing run inside that one press.
        seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                        [](TVqxForm &printer) { PressButton(printer, QStringLiteral("bWydrukuj")); });
        seam.ExpectSaveFile(pdf, QStringLiteral("PDF"));
        PressButton(form, QStringLiteral("bZapiszDrukuj"));
    });
    ASSERT_TRUE(NewOrderForCar(&car));
    ASSERT_TRUE(seam.AllAnswered());
    ASSERT_EQ(WorkshopOrdersList()->Count(), 1);
    TZlecenieWarsztatowe &order = Order(0);
    EXPECT_EQ(order.Number(), QStringLiteral("1/2007"));
    EXPECT_EQ(Opcje().NumerSerwis.Numer, 0) << "the counter is not moved";
    EXPECT_EQ(order.EngineNumber(), QStringLiteral("SIL01"));
    EXPECT_EQ(order.BodyNumber(), QStringLiteral("VIN0001"));
    ASSERT_EQ(order.Uslugi().RawCount(), 1);
    ASSERT_EQ(order.Czesci().RawCount(), 1);
    EXPECT_EQ(order.NetTotal(), Zl("150"));
    EXPECT_EQ(order.GrossTotal(), Zl("183"));
    EXPECT_EQ(PrintState().Title, QStringLiteral("Kwit 1/2007"));
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    ASSERT_FALSE(LastPrintoutPages().empty());
    // A page gives its texts in pieces, joined with spaces so that a phrase can be looked for
    // across the whole page.
    const QString page = PageTexts(*LastPrintoutPages().at(0)).join(u' ');
    EXPECT_TRUE(page.contains(QStringLiteral("WA 12345"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral(u"odpłatna"))) << page.toStdString();

    // The module: finished, invoiced, its links.
    TeModulWarsztat m;
    m.show();
    SelectOrder(m, order);
    // Finishing writes the date of the fixed clock as the completion date. The invoice is asked
    // for separately, below.
    m.bZakonczZlecenieClick();
    EXPECT_TRUE(order.Finished());
    EXPECT_EQ(order.CompletionDate(), D(2007, 6, 14));
    seam.ExpectMessage(true, QStringLiteral(u"Czy wystawić fakturę do tego zlecenia?"));
    // Selected again, since finishing the order may have refilled the table, and the invoice is
    // made for the row that is current.
    SelectOrder(m, order);
    m.bWystawFaktureClick();
    ASSERT_EQ(InvoicesList()->Count(), 1);
    auto &invoice = *static_cast<TFaktura *>(InvoicesList()->GetItem(0));
    EXPECT_EQ(invoice.Number(), QStringLiteral("Faktura/1/2007"));
    EXPECT_EQ(invoice.GetGrossTotal(), Zl("183"));
    EXPECT_EQ(invoice.TextBeforeLines(), QStringLiteral(u"Dotyczy pojazdu: Marka B Kombi, numer rej.: <b>WA 12345</b>, "
                                                u"nr silnika: SIL01, nr nadwozia: VIN0001"));
    // The order keeps the number of its invoice. It shows as a link in the module's table, and a
    // second invoice for the same order is refused further down.
    EXPECT_EQ(order.InvoiceNumber(), QStringLiteral("Faktura/1/2007"));

    const int row = SelectOrder(m, order);
    EXPECT_TRUE(m.sg->Cell(row, 3).contains(QStringLiteral("<A HREF=\"R:WA 12345\">WA 12345</A>")))
        << m.sg->Cell(row, 3).toStdString();
    EXPECT_TRUE(m.sg->Cell(row, 7).contains(QStringLiteral("F:Faktura/1/2007")));
    EXPECT_EQ(m.sg->Cell(row, 2), QStringLiteral("OK"));
    // The letter before the colon tells what the number is: R the registration, S the engine, N
    // the body. All of these lead to the history of the same car, and neither the letter nor the
    // number minds its case.
    for (const char *link : {"R:WA 12345", "S:SIL01", "N:VIN0001", "r:wa 12345"}) {
        seam.ExpectMessageList(true, QStringLiteral("WA 12345 - Marka B Kombi - Historia napraw"));
        m.sgAnchorClick(row, QString::fromUtf8(link));
        EXPECT_TRUE(seam.AllAnswered()) << link;
    }
    // A mechanic's link only shows the name in a message; no car is looked up.
    seam.ExpectMessage(true, QStringLiteral("Mechanik: Adam"));
    m.sgAnchorClick(row, QStringLiteral("M:Adam"));
    // A body number that belongs to no car ends in an error which says what kind of number was
    // sought.
    EXPECT_TRUE(ErrorTextOf([&] { m.sgAnchorClick(row, QStringLiteral("N:VIN9")); })
                    .startsWith(QStringLiteral(u"Nie znalazłem samochodu o takim numerze nadwozia.")));
    // The order is still the selected row. No question is scripted this time: the refusal must
    // come before it.
    EXPECT_EQ(ErrorTextOf([&] { m.bWystawFaktureClick(); }), QStringLiteral(u"Już była faktura do tego zlecenia!"));

    // With bills only: a second order from the module gets "2/2007" and its bill "RK/1/2007".
    Opcje().TylkoRachunki = true;
    seam.ExpectForm(QStringLiteral("TeNoweZlecenieWarsztatowe"), [this](TVqxForm &form) {
        auto &f = static_cast<TeNoweZlecenieWarsztatowe &>(form);
        // Started from the module, the dialog shows the number panel, unlike the order made for a
        // car above, where the panel is hidden.
        EXPECT_TRUE(f.pNumer->isVisibleTo(&f));
        f.eNumerRej->setCurrentText(QStringLiteral("WA 12345"));
        // The rate is left empty: with bills only, the line is entered without one.
        TypeRow(f.sgUslugi, 1, {"Diagnostyka", "1", "", "80,00", ""});
        f.cbZakonczone->setChecked(true);
        // "1/2007" is the first order's: the next free number is offered
        seam.ExpectMessage(true, QStringLiteral(u"Najbliższy wolny kolejny numer dokumentu to: 2"));
        PressButton(form, QStringLiteral("bZapiszZlecenie"));
    });
    m.bNoweZlecenieClick();
    // Checked inside the road as well as at its end, so that a dialog or question left unanswered
    // is reported where it belongs.
    ASSERT_TRUE(seam.AllAnswered());
    ASSERT_EQ(WorkshopOrdersList()->Count(), 2);
    TZlecenieWarsztatowe &second = Order(1);
    EXPECT_EQ(second.Number(), QStringLiteral("2/2007"));
    EXPECT_EQ(Opcje().NumerSerwis.Numer, 2) << "the number panel stores its number";
    EXPECT_EQ(second.Dane.Nazwa, QStringLiteral("Jan Kowalski"));
    EXPECT_EQ(second.CompletionDate(), D(2007, 6, 14)) << "ticked finished in the dialog";
    seam.ExpectMessage(true, QStringLiteral(u"Czy wystawić fakturę do tego zlecenia?"));
    SelectOrder(m, second);
    m.bWystawFaktureClick();
    ASSERT_EQ(InvoicesList()->Count(), 2);
    EXPECT_EQ(static_cast<TFaktura *>(InvoicesList()->GetItem(1))->Number(), QStringLiteral("RK/1/2007"));
    EXPECT_EQ(Opcje().NumerRku.Numer, 1);
    EXPECT_EQ(Opcje().NumerFa.Numer, 1) << "only the bills' counter moves";
    EXPECT_TRUE(seam.AllAnswered());
    m.hide();
}

TEST_F(WarsztatRoad, TheOrderDialogReadsRatesAsShownAndStopsOnAnUnreadableRow)
{
    seam.ExpectForm(QStringLiteral("TeNoweZlecenieWarsztatowe"), [](TVqxForm &form) {
        auto &f = static_cast<TeNoweZlecenieWarsztatowe &>(form);
        // Two lines of 100 and a part of 2 × 10 make 220 net. Only the 7% line bears tax, 7,00,
        // since neither "zw." nor "nie podl." adds any.
        TypeRow(f.sgUslugi, 1, {"Przegląd", "1", "", "100,00", "zw."});
        TypeRow(f.sgUslugi, 2, {"Mycie", "1", "", "100,00", "7%"});
        TypeRow(f.sgTowary, 1, {"", "Uszczelka", "2", "szt", "10,00", "nie podl."});
        EXPECT_EQ(f.lbPodsumowanie->text(),
                  QStringLiteral(u"Wartość netto: <b>220,00 zł</b>, VAT 7,00 zł, brutto: <b>227,00 zł</b>"));
        f.cbCenyBrutto->setChecked(true);
        // setChecked does not raise a click, so the recalculation is called by hand. The same 220
        // is now read as gross: the 7% line splits into 93,46 and 6,54, which makes the net
        // 213,46.
        f.sgClick();
        EXPECT_EQ(f.lbPodsumowanie->text(),
                  QStringLiteral(u"Wartość netto: <b>213,46 zł</b>, VAT 6,54 zł, brutto: <b>220,00 zł</b>"));
        f.cbCenyBrutto->setChecked(false);

        // Rows that cannot be read stop the save and keep what was typed.
        const struct {
            // The cells of the second parts row and the error expected for it: a quantity that is
            // not a number is named with its field and text, while a missing price or a missing
            // name share one general error.
            std::vector<const char *> Cells;
            const char *Error;
        } bad[] = {
            {{"", "Filtr", "1,5/2", "", "30,00"}, "Wiersz 2 w tabeli „Części”: „1,5/2” w polu „Ilość” nie jest liczbą!"},
            {{"", "Filtr", "1", "", ""}, "Wiersz 2 w tabeli „Części” nie ma poprawnej nazwy, ilości lub ceny."},
            {{"F1", "", "1", "", "30,00"}, "Wiersz 2 w tabeli „Części” nie ma poprawnej nazwy, ilości lub ceny."},
        };
        for (const auto &b : bad) {
            // Emptied before each case, because TypeRow skips empty texts and would leave the
            // cells of the previous case in place.
            for (int col = 0; col < 5; ++col)
                f.sgTowary->SetText(2, col, QString());
            TypeRow(f.sgTowary, 2, b.Cells);
            EXPECT_EQ(ErrorTextOf([&f] { f.bZapiszZlecenieClick(); }), QString::fromUtf8(b.Error));
            EXPECT_EQ(WorkshopOrdersList()->Count(), 0) << "nothing added";
        }
        // The last case had a code and no name, and the cells still read so after the refusal: a
        // stopped save does not touch the table.
        EXPECT_EQ(f.sgTowary->Text(2, 1), QString());
        EXPECT_EQ(f.sgTowary->Text(2, 0), QStringLiteral("F1")) << "the dialog keeps the row";
        EXPECT_EQ(f.lbPodsumowanie->text(),
                  QStringLiteral(u"Wartość netto: <b>220,00 zł</b>, VAT 7,00 zł, brutto: <b>227,00 zł</b>"))
            << "the summary skips the unreadable row";
        // Once emptied, the row no longer stops the save, and no line is stored for it: one part
        // is counted below.
        for (int col = 0; col < 5; ++col)
            f.sgTowary->SetText(2, col, QString());
        PressButton(form, QStringLiteral("bZapiszZlecenie"));
    });
    ASSERT_TRUE(NewWorkshopOrder());
    ASSERT_TRUE(seam.AllAnswered());
    ASSERT_EQ(WorkshopOrdersList()->Count(), 1);
    TZlecenieWarsztatowe &order = Order(0);
    EXPECT_EQ(order.Number(), QStringLiteral("1/2007"));
    ASSERT_EQ(order.Uslugi().RawCount(), 2);
    const auto line = [](tVqxList &lines, int i) { return static_cast<TTowaryItem *>(lines.RawItem(i)); };
    // "zw." and "nie podl." are stored as values of their own, kVatExempt and kVatNotSubject, and
    // not as a rate of zero, so each comes back in its own words when the order is opened again.
    EXPECT_EQ(line(order.Uslugi(), 0)->VatRate(), Money::FromInteger(kVatExempt));
    EXPECT_EQ(line(order.Uslugi(), 1)->VatRate(), Money::FromInteger(7));
    // The table a line was typed into decides whether it is a service: labour is, a part is not.
    EXPECT_TRUE(line(order.Uslugi(), 0)->IsService());
    ASSERT_EQ(order.Czesci().RawCount(), 1);
    EXPECT_EQ(line(order.Czesci(), 0)->VatRate(), Money::FromInteger(kVatNotSubject));
    EXPECT_FALSE(line(order.Czesci(), 0)->IsService());
    EXPECT_EQ(line(order.Czesci(), 0)->Unit(), QStringLiteral("szt"));
    EXPECT_EQ(order.GrossTotal(), Zl("227"));
    EXPECT_EQ(order.CompletionDate(), 0.0) << "not finished";

    // Edited again: the rates come back as shown, a newly ticked finish sets the completion date.
    seam.ExpectForm(QStringLiteral("TeNoweZlecenieWarsztatowe"), [](TVqxForm &form) {
        auto &f = static_cast<TeNoweZlecenieWarsztatowe &>(form);
        EXPECT_EQ(f.sgUslugi->Text(1, 4), QStringLiteral("zw."));
        EXPECT_EQ(f.sgUslugi->Text(2, 4), QStringLiteral("7%"));
        EXPECT_EQ(f.sgTowary->Text(1, 5), QStringLiteral("nie podl."));
        // The order was saved unfinished, with a completion date of 0. Ticking it now must write
        // the date of the fixed clock.
        f.cbZakonczone->setChecked(true);
        PressButton(form, QStringLiteral("bZapiszZlecenie"));
    });
    ASSERT_TRUE(EditWorkshopOrder(&order));
    EXPECT_EQ(order.CompletionDate(), D(2007, 6, 14));
    EXPECT_EQ(line(order.Uslugi(), 0)->VatRate(), Money::FromInteger(kVatExempt));
    EXPECT_EQ(order.GrossTotal(), Zl("227"));
    // Saving an edited order replaces its lines; if they were added to the old ones, there would
    // be four here.
    EXPECT_EQ(order.Uslugi().RawCount(), 2);

    // A new order needs a contractor.
    ContractorsList()->SetCurrent(nullptr);
    seam.ExpectForm(QStringLiteral("TeNoweZlecenieWarsztatowe"), [](TVqxForm &form) {
        auto &f = static_cast<TeNoweZlecenieWarsztatowe &>(form);
        // The refusal leaves the dialog open, so it still has to be closed with the cancel button,
        // and no order is added.
        EXPECT_EQ(ErrorTextOf([&f] { f.bZapiszZlecenieClick(); }),
                  QStringLiteral(u"Wybierz lub utwórz nowego kontrahenta."));
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    EXPECT_FALSE(NewWorkshopOrder());
    EXPECT_EQ(WorkshopOrdersList()->Count(), 1);
}

// A part's quantity typed as the table types it: the summary and the saved
// line read it alike ("4.012" is 4012, as on every other road, the cell
// showing it so), or the save names the row, the field and the text and adds
// no order; corrected, the next save stores one.
TEST_F(WarsztatRoad, APartsQuantityIsReadAlikeEverywhereOrRefusedByName)
{
    // Counts the orders stored so far. Every row of the table ends with one more order, either at
    // once or after the correction, so the newest is at saved - 1.
    qsizetype saved = 0;
    for (const TTypedNumber &row : TypedNumbers()) {
        // The row as it applies to a number cell. A row with a value must be accepted; one without
        // must be refused.
        const TTypedNumber n = row.On(TTypedRoad::NumberCell);
        const QString text = QString::fromUtf16(n.Text);
        SCOPED_TRACE(text.toStdString());
        seam.ExpectForm(QStringLiteral("TeNoweZlecenieWarsztatowe"), [&](TVqxForm &form) {
            auto &f = static_cast<TeNoweZlecenieWarsztatowe &>(form);
            TypeRow(f.sgTowary, 1, {"", "Uszczelka"});
            // The quantity is typed on its own, between the name and the remaining cells. The next
            // call passes empty texts for the first three columns and so leaves it alone.
            ASSERT_TRUE(f.sgTowary->TypeCell(1, 2, text));
            TypeRow(f.sgTowary, 1, {"", "", "", "szt", "10,00", "22%"});
            if (n.Value) {
                // The expected net is the quantity times 10, rounded to a grosz: "4.012", read as
                // 4012, gives 40120,00.
                const Money net = MoneyProduct(TypedNumberValue(n), Zl("10"), kStepGrosz);
                // A text with a dot is shown again as the number it was read as, so the user sees
                // how the dot was taken. The other texts are compared with what the table of
                // numbers says is shown.
                EXPECT_EQ(f.sgTowary->Text(1, 2),
                          text.contains(QLatin1Char('.')) ? TypedNumberCellText(TypedNumberValue(n)) : TypedNumberShown(n));
                EXPECT_TRUE(f.lbPodsumowanie->text().startsWith(QStringLiteral(u"Wartość netto: <b>") + MoneyToText(net)))
                    << f.lbPodsumowanie->text().toStdString();
                PressButton(form, QStringLiteral("bZapiszZlecenie"));
                // Ends the script for an accepted number; what follows is for the refused ones.
                return;
            }
            seam.ExpectMessage(true, QStringLiteral(u"Wiersz 1 w tabeli „Części”: ") +
                                         TypedNumberRefusalPart(n, QStringLiteral(u"Ilość")));
            PressButton(form, QStringLiteral("bZapiszZlecenie"));
            // The dialog must stay open after the refusal, with no result set and no order added.
            // Corrected to 1,5, the same dialog then saves, which shows that the refusal left
            // nothing behind.
            EXPECT_EQ(form.ModalResult(), mrNone);
            EXPECT_EQ(WorkshopOrdersList()->Count(), saved) << "nothing added";
            ASSERT_TRUE(f.sgTowary->TypeCell(1, 2, QStringLiteral("1,5")));
            PressButton(form, QStringLiteral("bZapiszZlecenie"));
            EXPECT_EQ(form.ModalResult(), mrOk);
        });
        ASSERT_TRUE(NewWorkshopOrder());
        ASSERT_TRUE(seam.AllAnswered());
        // Raises the count as it checks, so exactly one order may be added for each number, also
        // when the first save was refused.
        ASSERT_EQ(WorkshopOrdersList()->Count(), ++saved);
        ASSERT_EQ(Order(saved - 1).Czesci().RawCount(), 1);
        EXPECT_EQ(static_cast<TTowaryItem *>(Order(saved - 1).Czesci().RawItem(0))->Quantity(),
                  n.Value ? TypedNumberValue(n) : Zl("1,5"));
    }
}

// A rate is read as the program shows it: a line typed "zw." is saved
// exempt (no VAT added to its net), comes back as "zw." and stays so
// through an OK that touches nothing; a price of four decimals comes back
// unrounded; a text no rate reads stops the save, never taken for 22 %, and
// so does "marża", a rate of a margin invoice's line alone (the order's
// invoice would leave the line untaxed).
TEST_F(WarsztatRoad, AnExemptLineTypedAsShownStaysExemptThroughAnotherOk)
{
    seam.ExpectForm(QStringLiteral("TeNoweZlecenieWarsztatowe"), [](TVqxForm &form) {
        auto &f = static_cast<TeNoweZlecenieWarsztatowe &>(form);
        // A rate that cannot be read leaves the line out of the summary, hence the zeros, and the
        // save is stopped by an error that quotes the text.
        TypeRow(f.sgUslugi, 1, {"Naprawa", "1", "", "100,00", "7 proc."});
        EXPECT_EQ(f.lbPodsumowanie->text(),
                  QStringLiteral(u"Wartość netto: <b>0,00 zł</b>, VAT 0,00 zł, brutto: <b>0,00 zł</b>"))
            << "the summary skips a rate it cannot read";
        EXPECT_EQ(ErrorTextOf([&f] { f.bZapiszZlecenieClick(); }),
                  QStringLiteral(u"Wiersz 1 w tabeli „Usługi”: „7 proc.” nie jest stawką VAT! Wpisz procent "
                                 u"(np. 22) albo zw. lub nie podl."));
        EXPECT_EQ(WorkshopOrdersList()->Count(), 0);
        // Three ways of typing the margin rate. Each is recognised as that rate and refused for
        // this reason, with the typed text quoted, and not reported as an unknown one.
        for (const char16_t *margin : {u"marża", u"marza", u"-"}) {
            ASSERT_TRUE(f.sgUslugi->TypeCell(1, 4, QString::fromUtf16(margin)));
            EXPECT_EQ(ErrorTextOf([&f] { f.bZapiszZlecenieClick(); }),
                      QStringLiteral(u"Wiersz 1 w tabeli „Usługi”: „%1” nie jest tu stawką VAT! Stawkę marża ma tylko "
                                     u"pozycja faktury VAT marża. Wpisz procent (np. 22) albo zw. lub nie podl.")
                          .arg(QString::fromUtf16(margin)));
            EXPECT_EQ(WorkshopOrdersList()->Count(), 0);
        }
        ASSERT_TRUE(f.sgUslugi->TypeCell(1, 4, QStringLiteral(u"zw.")));
        // 10 × 0,1234 is 1,234, rounded to 1,23 net, and 22% of that is 0,27. With the exempt 100
        // this gives 101,23 net and 101,50 gross. Rounding the price first to 0,12 would give
        // 1,20.
        TypeRow(f.sgTowary, 1, {"", "Podkładka", "10", "szt", "0,1234", "22%"});
        EXPECT_EQ(f.lbPodsumowanie->text(),
                  QStringLiteral(u"Wartość netto: <b>101,23 zł</b>, VAT 0,27 zł, brutto: <b>101,50 zł</b>"));
        PressButton(form, QStringLiteral("bZapiszZlecenie"));
    });
    ASSERT_TRUE(NewWorkshopOrder());
    ASSERT_TRUE(seam.AllAnswered());
    TZlecenieWarsztatowe &order = Order(0);
    const auto line = [](tVqxList &lines) { return static_cast<TTowaryItem *>(lines.RawItem(0)); };
    // The first round checks the order as first saved, the second as it stands after an OK that
    // changed nothing.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(order.Uslugi().RawCount(), 1);
        ASSERT_EQ(order.Czesci().RawCount(), 1);
        EXPECT_EQ(line(order.Uslugi())->VatRate(), Money::FromInteger(kVatExempt));
        EXPECT_EQ(line(order.Czesci())->Price(), Zl("0,1234"));
        EXPECT_EQ(order.NetTotal(), Zl("101,23"));
        EXPECT_EQ(order.GrossTotal(), Zl("101,50")) << "the exempt line's net 100 stays gross 100";
        // Opened again and closed with OK, nothing touched.
        seam.ExpectForm(QStringLiteral("TeNoweZlecenieWarsztatowe"), [](TVqxForm &form) {
            auto &f = static_cast<TeNoweZlecenieWarsztatowe &>(form);
            EXPECT_EQ(f.sgUslugi->Text(1, 4), QStringLiteral(u"zw."));
            EXPECT_EQ(f.sgTowary->Text(1, 4), QStringLiteral(u"0,1234 zł"));
            PressButton(form, QStringLiteral("bZapiszZlecenie"));
        });
        ASSERT_TRUE(EditWorkshopOrder(&order));
        ASSERT_TRUE(seam.AllAnswered());
    }
}

// Goods kept at "marża" by an earlier version, picked for an order: the
// order's invoice is no margin invoice, so they come in at the basic rate,
// told once for both, their records left as they are.
TEST_F(WarsztatRoad, GoodsKeptAtMarzaComeInAtTheBasicRateToldOnce)
{
    QList<TTowaryItem *> kept;
    // One service and one part, both kept at the margin rate, so that the change of rate is seen
    // in both tables.
    for (const bool service : {true, false}) {
        auto *goods = new TTowaryItem;
        goods->SetName(service ? QStringLiteral("Naprawa") : QStringLiteral(u"Łańcuch"));
        goods->SetCode(service ? QStringLiteral("NAP") : QStringLiteral("LAN"));
        goods->SetUnit(QStringLiteral("szt."));
        goods->SetPrice(Zl("100"));
        goods->SetIsService(service);
        goods->SetVatRate(Money::FromInteger(kVatMargin));
        WarehouseList(1)->Add(goods);
        kept << goods;
    }
    seam.ExpectForm(QStringLiteral("TeNoweZlecenieWarsztatowe"), [this](TVqxForm &form) {
        auto &f = static_cast<TeNoweZlecenieWarsztatowe &>(form);
        seam.ExpectForm(QStringLiteral("TeVqxWybierzTowary"), [](TVqxForm &picker) {
            // Picks both goods in one go: the list must offer the service and the part together,
            // and one OK hands them over.
            auto &p = static_cast<TeVqxWybierzTowary &>(picker);
            p.cbPokaz->setCurrentIndex(4);
            p.FillList();
            ASSERT_EQ(p.lb->Count(), 2);
            for (int i = 0; i < 2; ++i)
                p.lb->SetChecked(i, true);
            PressButton(picker, QStringLiteral("bOK"));
        });
        // One message is scripted for two goods, so it has to be told for both at once. It is set
        // after the picker because it comes up once the picker has closed.
        seam.ExpectMessage(true, QStringLiteral(u"ma w bazie stawkę „marża”, a tę stawkę ma tylko pozycja faktury "
                                                u"VAT marża: na tym dokumencie ma stawkę 22%."));
        f.bWstawUslugiClick();
        EXPECT_TRUE(seam.AllAnswered()) << "told once";
        // A single pick from the labour side fills both tables: the service goes to the labour,
        // the part to the parts. The rate is in column 4 of the first and column 5 of the second.
        EXPECT_EQ(f.sgUslugi->Text(1, 4), QStringLiteral("22%"));
        EXPECT_EQ(f.sgTowary->Text(1, 5), QStringLiteral("22%"));
        PressButton(form, QStringLiteral("bZapiszZlecenie"));
    });
    ASSERT_TRUE(NewWorkshopOrder());
    ASSERT_TRUE(seam.AllAnswered());
    TZlecenieWarsztatowe &order = Order(0);
    ASSERT_EQ(order.Uslugi().RawCount(), 1);
    EXPECT_EQ(static_cast<TTowaryItem *>(order.Uslugi().RawItem(0))->VatRate(), Zl("22"));
    EXPECT_EQ(static_cast<TTowaryItem *>(order.Czesci().RawItem(0))->VatRate(), Zl("22"));
    // The lines of the order are separate from the goods in the warehouse: the new rate is theirs
    // alone.
    for (TTowaryItem *goods : kept)
        EXPECT_EQ(goods->VatRate(), Money::FromInteger(kVatMargin)) << "the record stays as it is";
}

TEST_F(WarsztatRoad, TheModuleDeletesAfterAskingAndTheCarBaseFiltersAndCopies)
{
    auto addOrder = [](const char *number, const char *registration) {
        auto order = std::make_unique<TZlecenieWarsztatowe>();
        order->SetNumber(QString::fromUtf8(number));
        order->SetRegistration(QString::fromUtf8(registration));
        order->SetMake(QStringLiteral("Marka B"));
        order->SetOrderDate(Today());
        order->Dane = Party("Jan Kowalski");
        // The plain pointer is taken before release() hands the order to the list. It is good
        // while the list keeps the order, so the first one is not used again after its removal.
        TZlecenieWarsztatowe *made = order.get();
        WorkshopOrdersList()->Add(order.release());
        return made;
    };
    TZlecenieWarsztatowe *first = addOrder("1/2007", "WA 12345");
    addOrder("2/2007", "KR 1");
    {
        TeModulWarsztat m;
        m.show();
        EXPECT_EQ(m.sg->RowOfObject(first), 1);
        // "kr" in small letters matches "KR 1" and hides the other order. Here the list is
        // refilled by an explicit call, while the car module below filters as soon as its field
        // changes.
        m.eNumer->setText(QStringLiteral("kr"));
        m.RefreshList();
        EXPECT_EQ(m.sg->RowOfObject(first), -1) << "filtered by registration";
        m.eNumer->clear();
        m.RefreshList();
        SelectOrder(m, *first);
        // Answering no keeps both orders. The row is then selected again before the second try,
        // since the removal works on the current row.
        seam.ExpectMessage(false, QStringLiteral(u"Czy usunąć to zlecenie?"));
        m.bUsunClick();
        EXPECT_EQ(WorkshopOrdersList()->Count(), 2) << "answered no";
        SelectOrder(m, *first);
        seam.ExpectMessage(true, QStringLiteral(u"Czy usunąć to zlecenie?"));
        m.bUsunClick();
        EXPECT_EQ(WorkshopOrdersList()->Count(), 1);
        EXPECT_TRUE(seam.AllAnswered());
        m.hide();
    }

    TeModulWarsztatSamochody cars;
    cars.show();
    // The question comes first and the count after the copying. One order is left by now, that for
    // "KR 1", so one car is added.
    seam.ExpectMessage(true, QStringLiteral(u"Czy skopiować dane o samochodach?"));
    seam.ExpectMessage(true, QStringLiteral(u"Ilość dopisanych samochodów: 1"));
    cars.SkopiujdaneosamochodachzmoduuWarsztat1Click();
    ASSERT_EQ(WorkshopCarsList()->Count(), 1);
    auto *car = static_cast<TSamochodWarsztatowy *>(WorkshopCarsList()->GetItem(0));
    EXPECT_EQ(cars.sg->RowOfObject(car), 1);
    // The owner came over with the order: "Nowak" hides the car of Jan Kowalski, and "kowal", a
    // part of the surname in small letters, brings it back.
    cars.eWlasciciel->setText(QStringLiteral("Nowak"));
    EXPECT_EQ(cars.sg->RowOfObject(car), -1) << "filtered by owner";
    cars.eWlasciciel->setText(QStringLiteral("kowal"));
    EXPECT_EQ(cars.sg->RowOfObject(car), 1);
    cars.sg->SetCurrentCell(1, 1);
    seam.ExpectMessage(true, QStringLiteral(u"Czy usunąć ten samochód?"));
    cars.bUsunClick();
    EXPECT_EQ(WorkshopCarsList()->Count(), 0);
    // With the table empty nothing is selected, so editing must end in this error and open no
    // dialog.
    EXPECT_EQ(ErrorTextOf([&] { cars.bEdytujClick(); }), QStringLiteral(u"Nie zaznaczono żadnego samochodu!"));
    EXPECT_TRUE(seam.AllAnswered());
    cars.hide();
}

} // namespace

} // namespace WarsztatRoadTestFile
