// The service order dialog and the service module: the service road from the
// new-document entry to the printed receipt, the finished and invoiced order
// and the files rewritten the same after a restart; how rate cells are read
// and stored; a row typed incompletely stopping the save; the summary.
#include "ScriptedDialogSeam.h"
#include "documents/DocumentTestSupport.h"
#include "support/SellerData.h"
#include "support/PrintTestSupport.h"
#include "support/TypedNumbers.h"

#include "contacts/ContactsParts.h"
#include "core/Dates.h"
#include "data/DataLayerStartup.h"
#include "data/PartyItem.h"
#include "data/VqxList.h"
#include "documents/DocumentsParts.h"
#include "documents/PanelNumer.h"
#include "documents/PanelTowary.h"
#include "documents/TowaryItem.h"
#include "documents/WybierzTowary.h"
#include "modules/ModulSerwis.h"
#include "modules/NoweZlecenieSerwisowe.h"
#include "modules/ZlecenieSerwisowe.h"
#include "app/PrintTemplates.h"
#include "app/ModuleHost.h"
#include "app/NewDocRegistry.h"
#include "support/DataFixture.h"
#include "ui/DateEdit.h"
#include "ui/EditGrid.h"
#include "ui/HtmlCheckListBox.h"
#include "ui/HtmlComboBox.h"
#include "ui/LookupCombo.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace SerwisDialogTestFile {

namespace {


// Gives each test a program with open document and service lists, print templates and one complete
// seller set as current user. A test queues its expected dialogs on the seam, opens the order
// dialog or the module, and then checks the lists the dialog wrote to. The queued handlers run
// while a modal dialog is open, so they must be queued before the call that opens it, and the
// locals they capture by reference must outlive that call.
class ServiceUi : public TPrintTest {
protected:
    // Members are built before this body runs, so the seam and the data fixture already exist when
    // the lists are started. The seller is filled in completely before it is added and made
    // current; the receipt later prints its name.
    ServiceUi()
    {
        StartDocumentLists();
        StartServiceOrders();
        InstallProgramTemplates();
        auto *user = new tVqxItem;
        user->Dane.Firma = user->Dane.Nazwa = QStringLiteral("Moja Firma");
        user->Dane.ID = QStringLiteral("FIRMA");
        CompleteSellerData(user->Dane);
        UsersList()->Add(user);
        UsersList()->SetCurrent(user);
    }
    // The forms and the module host go first, while the lists they may use still stand. Then the
    // lists are freed in the reverse of the order in which the constructor started them.
    ~ServiceUi() override
    {
        UnregisterNewDocumentForms();
        ResetModuleHost();
        FreeServiceOrders();
        FreeDocumentLists();
    }

    // Adds one contractor and makes it the current one. The tests never type a client into the
    // dialog, yet the saved order carries Jan Kowalski: the current contractor is what a new order
    // takes as its client.
    static void AddClient()
    {
        TDane d;
        d.ID = QStringLiteral("KOWAL");
        d.Nazwa = QStringLiteral("Jan Kowalski");
        d.Imie = QStringLiteral("Jan");
        d.Nazwisko = QStringLiteral("Kowalski");
        // as every party read from a file has it
        d.Zwrot = QStringLiteral("Pan");
        d.Adres = QStringLiteral("ul. Polna 7");
        d.Kod = QStringLiteral("90-002");
        d.Miasto = QStringLiteral(u"Łódź");
        ContractorsList()->SetCurrent(ContractorsList()->GetItem(AddContractor(d)));
    }

    // Gives null when the item is not a service order, so a caller that is unsure of the index or
    // the class checks the result before using it.
    static TZlecenieSerwisowe *Order(qsizetype i)
    {
        return dynamic_cast<TZlecenieSerwisowe *>(ServiceOrdersList()->GetItem(i));
    }

    // Sets a control found by its object name. A lookup combo takes the text as its current text;
    // whatever else is found is cast to a line edit unchecked, so the name must belong to one of
    // these two kinds. A name not found fails the test but returns only from this helper, not from
    // the test.
    static void Type(TVqxForm &form, const char *name, const QString &text)
    {
        QWidget *control = FindControl(form, QString::fromLatin1(name));
        ASSERT_TRUE(control) << name;
        if (auto *combo = qobject_cast<TvqxLuCombo *>(control))
            combo->setCurrentText(text);
        else
            static_cast<QLineEdit *>(control)->setText(text);
    }

    // The equipment of the road typed into the dialog.
    static void TypeEquipment(TVqxForm &form)
    {
        Type(form, "eNazwa", QStringLiteral("Pralka"));
        Type(form, "eTypSprzetu", QStringLiteral("AGD"));
        Type(form, "eMarka", QStringLiteral("Marka A"));
        Type(form, "eModel", QStringLiteral("M1"));
        Type(form, "eNumerFabryczny", QStringLiteral("SN123"));
        Type(form, "eAwaria", QStringLiteral("Nie wiruje"));
    }

    // A row typed cell by cell as the user does: name, quantity, unit, price
    // and rate (the parts grid's name is its column 1).
    static void TypeRow(TVqxEditGrid *grid, int row, const QString &name, const QString &quantity,
                        const QString &price, const QString &rate)
    {
        // The parts grid keeps its name in column 1 and the services grid in column 0, so the five
        // cells are addressed from that first column. For parts, quantity is column 2 and rate
        // column 5; for services they are columns 1 and 4.
        const bool parts = grid->objectName() == QStringLiteral("sgTowary");
        const int first = parts ? 1 : 0;
        EXPECT_TRUE(grid->TypeCell(row, first, name));
        EXPECT_TRUE(grid->TypeCell(row, first + 1, quantity));
        EXPECT_TRUE(grid->TypeCell(row, first + 2, parts ? QStringLiteral("szt.") : QStringLiteral("usł.")));
        EXPECT_TRUE(grid->TypeCell(row, first + 3, price));
        // A null rate leaves the cell untouched, and the row then counts at the rate the grid
        // gives by itself. The incomplete-row test relies on this: its part typed without a rate
        // still brings 22% VAT.
        if (!rate.isNull()) {
            EXPECT_TRUE(grid->TypeCell(row, first + 4, rate));
        }
    }

    // Queues the two answers a printout needs: the printer dialog, then the file name for saving.
    // Call it before pressing the button that prints, because both are asked for within that
    // press.
    void ExpectPdf(const QString &file)
    {
        seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                        [](TVqxForm &form) { PressButton(form, QStringLiteral("bWydrukuj")); });
        seam.ExpectSaveFile(file);
    }

    // Reads the raw bytes of a file in the current identity's folder, so that two saves can be
    // compared byte for byte and not merely by the values read back.
    static QByteArray DataFile(const char16_t *name)
    {
        return TTempProgramFolder::ReadFile(CurrentIdentityFolder + QString::fromUtf16(name));
    }

    // Declared before the data fixture and therefore destroyed after it. Both outlive the
    // destructor's body, so the lists are freed while seam and fixture still exist.
    TScriptedDialogSeam seam;
    TDataFixture m_data{tmp, {.Start = TDataSetup::TStart::PartyLists,
                              .Parts =
                                  [] {
                                      RegisterDocumentClasses();
                                      RegisterDocumentsParts();
                                      RegisterContactsParts();
                                      RegisterZlecenieSerwisowe();
                                      RegisterNoweZlecenieSerwisowe();
                                      RegisterServiceOrdersModule();
                                  },
                              .ResetOptions = false}};
};

// Follows one order through its whole life: typed and printed, finished in the module, invoiced,
// saved, read back and saved again. Each stage uses what the stage before left in the lists, so
// the order of the blocks matters.
TEST_F(ServiceUi, ServiceRoad)
{
    AddClient();
    const QString receipt = tmp.Root() + QStringLiteral("kwit.pdf");
    seam.ExpectForm(QStringLiteral("TeNoweZlecenieSerwisowe"), [&](TVqxForm &form) {
        auto &f = static_cast<TeNoweZlecenieSerwisowe &>(form);
        // The dialog already shows the number the order will get, but showing it takes nothing:
        // the counter moves only on a successful save, which is checked after the dialog closes.
        EXPECT_EQ(f.pNumer->findChild<TePanelNumer *>()->Number(), QStringLiteral("1/2007"));
        TypeEquipment(form);
        TypeRow(f.sgUslugi, 1, QStringLiteral("Robocizna"), QStringLiteral("1"), QStringLiteral("100,00"),
                QStringLiteral("22%"));
        TypeRow(f.sgTowary, 1, QStringLiteral("Pasek"), QStringLiteral("2"), QStringLiteral("15,00"),
                QStringLiteral("22%"));
        // Services bring 1 x 100,00 and parts 2 x 15,00, so net is 130,00. VAT at 22% is 28,60 and
        // gross is 158,60, the sum that the order and the invoice must repeat below.
        EXPECT_EQ(f.lbPodsumowanie->text(),
                  QStringLiteral(u"Wartość netto: <b>130,00 zł</b>, VAT 28,60 zł, brutto: <b>158,60 zł</b>"));
        // Must come before the press: this button saves and prints in one go, so the printer
        // dialog opens before the press returns.
        ExpectPdf(receipt);
        PressButton(form, QStringLiteral("bZapiszDrukuj"));
        EXPECT_EQ(form.ModalResult(), mrOk);
    });
    // The dialog runs inside this call, handler included. It returns true after a saved order and
    // false after Cancel, as the tests that leave the dialog show.
    ASSERT_TRUE(OpenNewDocument(57));
    ASSERT_TRUE(seam.AllAnswered());
    ASSERT_EQ(ServiceOrdersList()->Count(), 1);
    TZlecenieSerwisowe *order = Order(0);
    EXPECT_EQ(order->Number(), QStringLiteral("1/2007"));
    // The save has taken number 1. A refused or cancelled dialog leaves this counter at 0.
    EXPECT_EQ(Opcje().NumerSerwis.Numer, 1);
    EXPECT_EQ(order->Klient.Nazwa, QStringLiteral("Jan Kowalski"));
    EXPECT_EQ(order->Fault(), QStringLiteral("Nie wiruje"));
    // No date was typed, so this is the day the dialog offers by itself.
    EXPECT_EQ(order->OrderDate(), EncodeDate(2007, 6, 14));
    ASSERT_EQ(order->Uslugi().RawCount(), 1);
    ASSERT_EQ(order->Czesci().RawCount(), 1);
    EXPECT_EQ(order->GrossTotal(), Zl("158,60"));
    EXPECT_TRUE(QFile::exists(receipt));
    // The texts of all pages are joined before searching, so the checks do not depend on which
    // page a text falls on. Both the original and the copy must be found in the same printout.
    QString page;
    for (size_t i = 0; i < Pages().size(); ++i)
        page += Texts(i).join(u'\n');
    for (const char16_t *text : {u"1/2007", u"Pralka", u"Nie wiruje", u"Jan Kowalski", u"Moja Firma"})
        EXPECT_TRUE(page.contains(QString::fromUtf16(text))) << QString::fromUtf16(text).toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral(u"Oryginał")) && page.contains(QStringLiteral("Kopia")))
        << page.toStdString();
    const QString info = PdfInfo(receipt);
    // The title is checked only where information about the PDF could be had; an empty answer
    // skips the check and does not fail the test.
    if (!info.isEmpty()) {
        EXPECT_TRUE(info.contains(QStringLiteral("Title:           Kwit 1/2007"))) << info.toStdString();
    }

    // Finished in the module.
    auto module = std::make_unique<TeModulSerwis>();
    module->resize(1000, 600);
    module->show();
    module->Refresh();
    ASSERT_EQ(module->sg->RowCount(), 3) << "titles, the order, the footer";
    // Row 0 holds the titles, so the only order is row 1. The module's click methods work on the
    // current row, which is why a row is selected before each of them.
    module->sg->SetCurrentCell(1, 1);
    seam.ExpectMessage(true, QStringLiteral(u"Czy zakończyć to zlecenie?"));
    module->bZakonczZlecenieClick();
    ASSERT_TRUE(seam.AllAnswered());
    EXPECT_TRUE(order->Finished());
    EXPECT_EQ(order->CompletionDate(), EncodeDate(2007, 6, 14));
    EXPECT_TRUE(module->sg->Cell(1, 5).contains(QStringLiteral("OK")));

    // Invoiced: the parts first, the equipment above the lines.
    seam.ExpectMessage(true, QStringLiteral(u"Czy wystawić dokument sprzedaży do tego zlecenia?"));
    // The order's lines arrive in the invoice with parts before services: the belt in row 1 and
    // the labour in row 2, although the labour was typed first.
    seam.ExpectForm(QStringLiteral("TeNowaFakturaVAT"), [&](TVqxForm &form) {
        TePanelTowary &t = *form.findChild<TePanelTowary *>();
        EXPECT_EQ(t.Cell(1, TePanelTowary::colNazwa), QStringLiteral("Pasek"));
        EXPECT_EQ(t.Cell(2, TePanelTowary::colNazwa), QStringLiteral("Robocizna"));
        bool about = false;
        // The equipment line may sit in a single-line field or a text area, so each child widget
        // is asked for both properties. A widget without the property gives an empty text, which
        // never contains the line sought.
        for (const QWidget *w : form.findChildren<QWidget *>())
            for (const char *property : {"text", "plainText"})
                about = about || w->property(property).toString().contains(
                                     QStringLiteral("Dotyczy: Pralka (Marka A M1, AGD) SN123"));
        EXPECT_TRUE(about);
        // Stays in force until the end of the handler, so it covers the press of the button below.
        // Pressing outside its scope would use the ordinary print settings.
        TPrintSwitches quiet(true, true);
        PressButton(form, QStringLiteral("bOK"));
    });
    module->sg->SetCurrentCell(1, 1);
    module->bWystawFaktureClick();
    ASSERT_TRUE(seam.AllAnswered());
    EXPECT_TRUE(order->Invoiced());
    // The order keeps the number, gross sum and date of its invoice as its own data, so they can
    // be read back from the orders file after the restart.
    EXPECT_EQ(order->InvoiceNumber(), QStringLiteral("Faktura/1/2007"));
    EXPECT_EQ(order->InvoiceGross(), Zl("158,60"));
    EXPECT_EQ(order->InvoiceDate(), EncodeDate(2007, 6, 14));
    // The module shows orders from the lists freed below, so it is destroyed first. The pointer
    // held in order also dies with those lists; the later checks fetch the order anew through
    // Order(0).
    module.reset();

    // A restart: both files read back and rewritten byte for byte (the
    // invoice made went to the journal beside the invoices file: written
    // whole first, as the end of the program does).
    ASSERT_TRUE(ServiceOrdersList()->Save());
    ASSERT_TRUE(InvoicesList()->Save());
    const QByteArray orders = DataFile(u"Zlecenia serwisowe.dat");
    const QByteArray invoices = DataFile(u"Faktury.dat");
    // Two empty arrays would compare equal at the end, so the first contents must be shown to hold
    // something before the comparison can prove anything.
    ASSERT_FALSE(orders.isEmpty());
    ASSERT_FALSE(invoices.isEmpty());
    // The same order as in the fixture's destructor, service orders before document lists, and
    // then the objects already retired. Starting again goes the other way round, as in the
    // constructor.
    FreeServiceOrders();
    FreeDocumentLists();
    FreeRetiredObjects();
    StartDocumentLists();
    StartServiceOrders();
    ASSERT_EQ(ServiceOrdersList()->Count(), 1);
    EXPECT_EQ(Order(0)->InvoiceNumber(), QStringLiteral("Faktura/1/2007"));
    ASSERT_EQ(InvoicesList()->Count(), 1);
    auto *invoice = dynamic_cast<TCustomFaktura *>(InvoicesList()->GetItem(0));
    ASSERT_TRUE(invoice);
    EXPECT_EQ(invoice->Number(), QStringLiteral("Faktura/1/2007"));
    EXPECT_EQ(invoice->GetGrossTotal(), Zl("158,60"));
    EXPECT_EQ(invoice->IssueDate(), EncodeDate(2007, 6, 14));
    // The lists were only read, not changed. Marking them modified makes the following saves count
    // as saves of changed data, so the comparison is with newly written files and not with the
    // untouched old ones.
    ServiceOrdersList()->MarkModified();
    InvoicesList()->MarkModified();
    ASSERT_TRUE(ServiceOrdersList()->Save());
    ASSERT_TRUE(InvoicesList()->Save());
    EXPECT_EQ(DataFile(u"Zlecenia serwisowe.dat"), orders);
    EXPECT_EQ(DataFile(u"Faktury.dat"), invoices);
}

// How a rate cell is read into the summary and stored, with and without
// bills only.
TEST_F(ServiceUi, RateCellsAreReadAsShown)
{
    struct TCase {
        const char16_t *Rate;
        bool BillsOnly;
        const char *Stored;
        const char16_t *Summary;
    };
    // Each case has a net of 100,00: 1 x 50 and 2 x 25. Thus 7% gives 7,00 and 7,5% gives 7,50,
    // with the comma and the space before the sign accepted. An exempt rate is stored as -1 and
    // one not subject to tax as -2. With bills only, both a typed 22% and an empty cell end as -2
    // without VAT.
    const TCase cases[] = {
        {u"zw.", false, "-1", u"Wartość netto: <b>100,00 zł</b>, VAT 0,00 zł, brutto: <b>100,00 zł</b>"},
        {u"7%", false, "7", u"Wartość netto: <b>100,00 zł</b>, VAT 7,00 zł, brutto: <b>107,00 zł</b>"},
        {u"nie podl.", false, "-2",
         u"Wartość netto: <b>100,00 zł</b>, VAT 0,00 zł, brutto: <b>100,00 zł</b>"},
        {u"7,5 %", false, "7,5", u"Wartość netto: <b>100,00 zł</b>, VAT 7,50 zł, brutto: <b>107,50 zł</b>"},
        {u"22%", true, "-2", u"Wartość netto: <b>100,00 zł</b>, VAT 0,00 zł, brutto: <b>100,00 zł</b>"},
        {u"", true, "-2", u"Wartość netto: <b>100,00 zł</b>, VAT 0,00 zł, brutto: <b>100,00 zł</b>"},
    };
    AddClient();
    for (const TCase &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.Rate).toStdString());
        // Set before the dialog opens, since the dialog is expected to show or hide its rate
        // column by this option.
        Opcje().TylkoRachunki = c.BillsOnly;
        seam.ExpectForm(QStringLiteral("TeNoweZlecenieSerwisowe"), [&](TVqxForm &form) {
            auto &f = static_cast<TeNoweZlecenieSerwisowe &>(form);
            // The rate column is hidden, not removed, so the column numbers stay the same and the
            // rows can still be typed with the same helper.
            EXPECT_EQ(f.sgUslugi->isColumnHidden(TeNoweZlecenieSerwisowe::URate), c.BillsOnly);
            TypeEquipment(form);
            TypeRow(f.sgUslugi, 1, QStringLiteral("Robocizna"), QStringLiteral("1"), QStringLiteral("50"),
                    QStringLiteral("22%"));
            TypeRow(f.sgTowary, 1, QStringLiteral("Pasek"), QStringLiteral("2"), QStringLiteral("25"),
                    QString::fromUtf16(c.Rate));
            // both rows at the case's rate
            f.sgUslugi->TypeCell(1, TeNoweZlecenieSerwisowe::URate, QString::fromUtf16(c.Rate));
            EXPECT_EQ(f.lbPodsumowanie->text(), QString::fromUtf16(c.Summary));
            PressButton(form, QStringLiteral("bZapiszZlecenie"));
            EXPECT_EQ(form.ModalResult(), mrOk);
        });
        ASSERT_TRUE(OpenNewDocument(57));
        ASSERT_TRUE(seam.AllAnswered());
        // Orders of the earlier cases stay in the list, so the one just saved is the last.
        TZlecenieSerwisowe *order = Order(ServiceOrdersList()->Count() - 1);
        ASSERT_TRUE(order);
        for (tVqxList *lines : {&order->Uslugi(), &order->Czesci()}) {
            ASSERT_EQ(lines->RawCount(), 1);
            EXPECT_EQ(static_cast<TTowaryItem *>(lines->RawItem(0))->VatRate(), Zl(c.Stored));
        }
        // No one types whether a line is a service: it follows from the grid the row was typed in.
        EXPECT_TRUE(static_cast<TTowaryItem *>(order->Uslugi().RawItem(0))->IsService());
        EXPECT_FALSE(static_cast<TTowaryItem *>(order->Czesci().RawItem(0))->IsService());
    }
}

// A row typed but not readable stops the save: nothing added, nothing
// typed lost, the number not taken.
TEST_F(ServiceUi, AnIncompleteRowStopsTheSave)
{
    AddClient();
    seam.ExpectForm(QStringLiteral("TeNoweZlecenieSerwisowe"), [&](TVqxForm &form) {
        auto &f = static_cast<TeNoweZlecenieSerwisowe &>(form);
        TypeEquipment(form);
        TypeRow(f.sgUslugi, 1, QStringLiteral("Robocizna"), QStringLiteral("1"), QStringLiteral("100"),
                QStringLiteral("22%"));
        TypeRow(f.sgTowary, 1, QStringLiteral("Pasek"), QStringLiteral("2"), QStringLiteral("15"), QString());
        // The quantity is deliberately no number. The rate is left as the grid gives it, so the
        // quantity is the only thing that stops the save.
        TypeRow(f.sgTowary, 2, QStringLiteral("Filtr"), QStringLiteral("1,5/2"), QStringLiteral("30,00"), QString());
        // the unreadable row is left out of the summary
        EXPECT_EQ(f.lbPodsumowanie->text(),
                  QStringLiteral(u"Wartość netto: <b>130,00 zł</b>, VAT 28,60 zł, brutto: <b>158,60 zł</b>"));
        seam.ExpectMessage(true, QStringLiteral(u"Wiersz 2 w tabeli „Części”: „1,5/2” w polu „Ilość” nie jest liczbą!"));
        PressButton(form, QStringLiteral("bZapiszDrukuj"));
        // No modal result means the dialog stays open. The same form is corrected and tried again
        // below, so it must have kept everything typed.
        EXPECT_EQ(form.ModalResult(), mrNone);
        EXPECT_EQ(ServiceOrdersList()->Count(), 0) << "no order left behind";
        EXPECT_EQ(f.sgTowary->Text(2, TeNoweZlecenieSerwisowe::TQuantity), QStringLiteral("1,5/2"));
        // a name missing in a row that holds a price stops it too
        f.sgTowary->TypeCell(2, TeNoweZlecenieSerwisowe::TQuantity, QStringLiteral("1,5"));
        // Mends the parts row and starts a service row holding nothing but a price. The expected
        // message now names the other table, which shows that the mended row no longer stops the
        // save.
        f.sgUslugi->TypeCell(2, TeNoweZlecenieSerwisowe::UPrice, QStringLiteral("10"));
        seam.ExpectMessage(true, QStringLiteral(u"Wiersz 2 w tabeli „Usługi”"));
        PressButton(form, QStringLiteral("bZapiszZlecenie"));
        EXPECT_EQ(form.ModalResult(), mrNone);
        // a rate no rate reads stops it, never taken for 22 %
        f.sgUslugi->TypeCell(2, TeNoweZlecenieSerwisowe::UName, QStringLiteral("Dojazd"));
        f.sgUslugi->TypeCell(2, TeNoweZlecenieSerwisowe::UQuantity, QStringLiteral("1"));
        f.sgUslugi->TypeCell(2, TeNoweZlecenieSerwisowe::URate, QStringLiteral("7 proc."));
        // The mended filter adds 1,5 x 30,00 = 45,00 to the former 130,00, which gives 175,00 net
        // and 38,50 VAT. Had the travel row been taken at 22%, its 10,00 would make the net
        // 185,00.
        EXPECT_EQ(f.lbPodsumowanie->text(),
                  QStringLiteral(u"Wartość netto: <b>175,00 zł</b>, VAT 38,50 zł, brutto: <b>213,50 zł</b>"))
            << "the row of the unreadable rate is left out of the summary";
        seam.ExpectMessage(true, QStringLiteral(u"Wiersz 2 w tabeli „Usługi”: „7 proc.” nie jest stawką VAT!"));
        PressButton(form, QStringLiteral("bZapiszZlecenie"));
        EXPECT_EQ(form.ModalResult(), mrNone);
        // The question is queued only if the form will ask it; one queued in vain would fail the
        // AllAnswered check after the dialog.
        if (form.DataChanged()) // leaving what was typed asks first
            seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    EXPECT_FALSE(OpenNewDocument(57));
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(ServiceOrdersList()->Count(), 0);
    // Three refused saves and a Cancel have not used up a number, so the next order still gets the
    // first one.
    EXPECT_EQ(Opcje().NumerSerwis.Numer, 0);
}

// A part's quantity typed as the table types it: the summary, the check and
// the stored line read it alike ("4.012" is 4012 in all three, the cell
// showing it so), or "Zapisz" names the row, the field and the text and
// leaves no order behind; the corrected save then stores one order under the
// first number.
TEST_F(ServiceUi, APartsQuantityIsReadAlikeEverywhereAndARefusedSaveLeavesNoOrder)
{
    AddClient();
    // Counts the orders stored so far. It is raised only after the dialog has closed, so inside
    // the handler it still means the count before this case.
    int saved = 0;
    for (const TTypedNumber &row : TypedNumbers()) {
        const TTypedNumber n = row.On(TTypedRoad::NumberCell);
        const QString text = QString::fromUtf16(n.Text);
        SCOPED_TRACE(text.toStdString());
        seam.ExpectForm(QStringLiteral("TeNoweZlecenieSerwisowe"), [&](TVqxForm &form) {
            auto &f = static_cast<TeNoweZlecenieSerwisowe &>(form);
            // Remembered before the first attempt to save, so that the corrected order can be
            // shown to get this number and not the next one.
            const QString number = f.pNumer->findChild<TePanelNumer *>()->Number();
            TypeEquipment(form);
            TypeRow(f.sgTowary, 1, QStringLiteral("Pasek"), text, QStringLiteral("10"), QStringLiteral("22%"));
            // A value present means the cell must accept the text; a value absent means the save
            // must refuse it, naming the row and the field.
            if (n.Value) {
                const Money net = MoneyProduct(TypedNumberValue(n), Zl("10"), kStepGrosz);
                // A text with a dot is rewritten by the cell, as 4.012 becomes 4012, so it is
                // compared with the cell's own form of the value. Other texts are compared with
                // the form listed for them.
                EXPECT_EQ(f.sgTowary->Text(1, TeNoweZlecenieSerwisowe::TQuantity),
                          text.contains(QLatin1Char('.')) ? TypedNumberCellText(TypedNumberValue(n)) : TypedNumberShown(n));
                EXPECT_TRUE(f.lbPodsumowanie->text().startsWith(QStringLiteral(u"Wartość netto: <b>") + MoneyToText(net)))
                    << f.lbPodsumowanie->text().toStdString();
                PressButton(form, QStringLiteral("bZapiszZlecenie"));
                // Ends only the handler. The stored order and its quantity are checked after the
                // dialog, in the part shared by accepted and refused texts.
                return;
            }
            seam.ExpectMessage(true, QStringLiteral(u"Wiersz 1 w tabeli „Części”: ") +
                                         TypedNumberRefusalPart(n, QStringLiteral(u"Ilość")));
            PressButton(form, QStringLiteral("bZapiszZlecenie"));
            EXPECT_EQ(form.ModalResult(), mrNone);
            EXPECT_EQ(ServiceOrdersList()->Count(), saved) << "no order left behind";
            // Corrected and saved again: one order, under the number shown.
            f.sgTowary->TypeCell(1, TeNoweZlecenieSerwisowe::TQuantity, QStringLiteral("1,5"));
            PressButton(form, QStringLiteral("bZapiszZlecenie"));
            EXPECT_EQ(form.ModalResult(), mrOk);
            ASSERT_EQ(ServiceOrdersList()->Count(), saved + 1);
            EXPECT_EQ(Order(saved)->Number(), number);
        });
        ASSERT_TRUE(OpenNewDocument(57));
        ASSERT_TRUE(seam.AllAnswered());
        // The macro evaluates its argument once, so the counter rises by exactly one for each
        // case, whether the text was accepted at once or corrected first.
        ASSERT_EQ(ServiceOrdersList()->Count(), ++saved);
        TZlecenieSerwisowe *order = Order(saved - 1);
        ASSERT_EQ(order->Czesci().Count(), 1);
        const auto *line = dynamic_cast<const TTowaryItem *>(order->Czesci().GetItem(0));
        EXPECT_EQ(line->Quantity(), n.Value ? TypedNumberValue(n) : Zl("1,5"));
    }
}

// Editing an order from the module: the number stays, the lines come back
// as typed (a price of four decimals unrounded), Cancel changes nothing.
TEST_F(ServiceUi, EditingKeepsTheNumberAndTheLines)
{
    auto made = std::make_unique<TZlecenieSerwisowe>();
    made->SetNumber(QStringLiteral("7/2007"));
    made->SetEquipmentName(QStringLiteral("Pralka"));
    made->SetOrderDate(EncodeDate(2007, 6, 1));
    made->Klient.Nazwa = QStringLiteral("Jan Kowalski");
    auto *line = new TTowaryItem;
    line->SetName(QStringLiteral("Uszczelka"));
    line->SetQuantity(Zl("3"));
    // Four decimals on purpose: an edit that rounded prices to the grosz would bring back 1,23,
    // and the checks after saving would show the loss.
    line->SetPrice(Zl("1,2345"));
    line->SetVatRate(Money::FromInteger(kVatExempt));
    made->Czesci().Add(line);
    auto *margin = new TTowaryItem;
    margin->SetName(QStringLiteral("Naprawa"));
    margin->SetIsService(true);
    margin->SetQuantity(Zl("1"));
    margin->SetPrice(Zl("100"));
    margin->SetVatRate(Money::FromInteger(kVatMargin));
    made->Uslugi().Add(margin);
    // The list takes over the order, and this plain pointer is kept to watch it. The edit must
    // change this very object, since the checks after the dialog read it through the pointer.
    TZlecenieSerwisowe *order = made.get();
    ServiceOrdersList()->Add(made.release());

    auto module = std::make_unique<TeModulSerwis>();
    module->show();
    module->Refresh();
    // Cancel comes first, then the save. The second pass checks the same opening values again, so
    // it also shows that the cancelled pass left the order as it was.
    for (const bool ok : {false, true}) {
        seam.ExpectForm(QStringLiteral("TeNoweZlecenieSerwisowe"), [&](TVqxForm &form) {
            auto &f = static_cast<TeNoweZlecenieSerwisowe &>(form);
            // Asked relative to the form, so the answer tells whether the panel itself is hidden,
            // whatever the state of the window. An order being edited keeps its number, so none is
            // offered.
            EXPECT_FALSE(f.pNumer->isVisibleTo(&f));
            EXPECT_EQ(f.sgTowary->Text(1, TeNoweZlecenieSerwisowe::TName), QStringLiteral("Uszczelka"));
            EXPECT_EQ(f.sgTowary->Text(1, TeNoweZlecenieSerwisowe::TPrice), QStringLiteral("1,2345"));
            EXPECT_EQ(f.sgTowary->Text(1, TeNoweZlecenieSerwisowe::TRate), QStringLiteral("zw."));
            EXPECT_EQ(f.sgUslugi->Text(1, TeNoweZlecenieSerwisowe::URate), QStringLiteral(u"marża"));
            EXPECT_EQ(f.eData->Date(), EncodeDate(2007, 6, 1));
            Type(form, "eModel", QStringLiteral("M2"));
            if (ok) {
                // "marża" kept by an earlier version: a rate of a margin
                // invoice's line alone, refused on saving, naming the row.
                seam.ExpectMessage(true, QStringLiteral(u"Wiersz 1 w tabeli „Usługi”: „marża” nie jest tu stawką VAT! "
                                                        u"Stawkę marża ma tylko pozycja faktury VAT marża. Wpisz "
                                                        u"procent (np. 22) albo zw. lub nie podl."));
                PressButton(form, QStringLiteral("bZapiszZlecenie"));
                EXPECT_EQ(form.ModalResult(), mrNone);
                f.sgUslugi->TypeCell(1, TeNoweZlecenieSerwisowe::URate, QStringLiteral("22%"));
            }
            if (!ok && form.DataChanged()) // leaving what was typed asks first
                seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
            PressButton(form, ok ? QStringLiteral("bZapiszZlecenie") : QStringLiteral("bAnuluj"));
        });
        module->sg->SetCurrentCell(1, 1);
        module->bEdytujClick();
        ASSERT_TRUE(seam.AllAnswered());
        // The model was never set on the order, so after Cancel it must still be empty although M2
        // was typed; only the save brings it over.
        EXPECT_EQ(order->Model(), ok ? QStringLiteral("M2") : QString());
    }
    EXPECT_EQ(ServiceOrdersList()->Count(), 1);
    EXPECT_EQ(order->Number(), QStringLiteral("7/2007"));
    ASSERT_EQ(order->Czesci().RawCount(), 1);
    const auto *kept = static_cast<TTowaryItem *>(order->Czesci().RawItem(0));
    EXPECT_EQ(kept->Price(), Zl("1,2345"));
    EXPECT_EQ(kept->VatRate(), Money::FromInteger(kVatExempt));
    EXPECT_EQ(kept->Quantity(), Zl("3"));
    ASSERT_EQ(order->Uslugi().RawCount(), 1);
    EXPECT_EQ(static_cast<TTowaryItem *>(order->Uslugi().RawItem(0))->VatRate(), Zl("22"))
        << "the rate typed in place of the refused one";
}

// Goods kept at "marża" by an earlier version, picked for a service order:
// they come in at the basic rate, told once for both.
TEST_F(ServiceUi, GoodsKeptAtMarzaComeInAtTheBasicRateToldOnce)
{
    // One service and one part, both stored at the margin rate, so that a single pick has to
    // change the rate in both grids.
    for (const bool service : {true, false}) {
        auto *goods = new TTowaryItem;
        goods->SetName(service ? QStringLiteral("Naprawa") : QStringLiteral("Pasek"));
        goods->SetCode(service ? QStringLiteral("NAP") : QStringLiteral("PAS"));
        goods->SetUnit(QStringLiteral("szt."));
        goods->SetPrice(Zl("100"));
        goods->SetIsService(service);
        goods->SetVatRate(Money::FromInteger(kVatMargin));
        WarehouseList(1)->Add(goods);
    }
    AddClient();
    seam.ExpectForm(QStringLiteral("TeNoweZlecenieSerwisowe"), [this](TVqxForm &form) {
        auto &f = static_cast<TeNoweZlecenieSerwisowe &>(form);
        // Queued from within the outer handler, because the picker opens while the order dialog is
        // still running.
        seam.ExpectForm(QStringLiteral("TeVqxWybierzTowary"), [](TVqxForm &picker) {
            auto &p = static_cast<TeVqxWybierzTowary &>(picker);
            p.cbPokaz->setCurrentIndex(4);
            p.FillList();
            // The chosen view must list both goods. This is checked before the loop, which ticks
            // exactly two rows.
            ASSERT_EQ(p.lb->Count(), 2);
            for (int i = 0; i < 2; ++i)
                p.lb->SetChecked(i, true);
            PressButton(picker, QStringLiteral("bOK"));
        });
        // Queued once for two goods: a message for each of them would find no second answer
        // waiting. The text is only a part of the message, without the beginning.
        seam.ExpectMessage(true, QStringLiteral(u"ma w bazie stawkę „marża”, a tę stawkę ma tylko pozycja faktury "
                                                u"VAT marża: na tym dokumencie ma stawkę 22%."));
        // The button of the services grid is pressed, yet the part must land in the parts grid:
        // each picked item goes where its own kind belongs.
        f.bWstawUslugiClick();
        EXPECT_TRUE(seam.AllAnswered()) << "told once";
        EXPECT_EQ(f.sgUslugi->Text(1, TeNoweZlecenieSerwisowe::URate), QStringLiteral("22%"));
        EXPECT_EQ(f.sgTowary->Text(1, TeNoweZlecenieSerwisowe::TRate), QStringLiteral("22%"));
        if (form.DataChanged())
            seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    EXPECT_FALSE(OpenNewDocument(57));
    EXPECT_TRUE(seam.AllAnswered());
}

// The module's filters: the client text, the archive switch.
TEST_F(ServiceUi, TheModuleListsTheArchiveOnlyWhenAsked)
{
    // Builds a minimal order and hands it over to the given list, so the same helper fills both
    // the current orders and the archive.
    const auto add = [](tVqxList *list, const char *number, const char *client) {
        auto o = std::make_unique<TZlecenieSerwisowe>();
        o->SetNumber(QString::fromLatin1(number));
        o->SetEquipmentName(QStringLiteral("Pralka"));
        o->SetOrderDate(EncodeDate(2007, 6, 1));
        o->Klient.Nazwa = QString::fromUtf8(client);
        list->Add(o.release());
    };
    add(ServiceOrdersList(), "1/2007", "Jan Kowalski");
    add(ServiceOrdersList(), "2/2007", "Anna Nowak");
    add(ServiceArchiveList(), "3/2007", "Piotr Kowalski");
    TeModulSerwis module;
    module.show();
    struct TCase {
        const char *Client;
        bool Archive;
        int Rows;
    } const cases[] = {{"", false, 2}, {"", true, 3}, {"kowalski", false, 1}, {"kowalski", true, 2}};
    for (const TCase &c : cases) {
        module.eKlient->setText(QString::fromLatin1(c.Client));
        module.cbArchiwumTez->setChecked(c.Archive);
        module.Refresh();
        // The titles and the footer are rows too, so two are taken off to get the number of orders
        // listed.
        EXPECT_EQ(module.sg->RowCount() - 2, c.Rows) << c.Client << " " << c.Archive;
    }
    // The last row before the footer. The last case left the archive switched on, so the menu
    // entry must come out checked, and exactly one of the two moves, to the archive or back, may
    // be visible.
    module.sg->SetCurrentCell(module.sg->RowCount() - 2, 1);
    module.Archiwum1Click();
    EXPECT_TRUE(module.Pokazleceniaarchiwalne1->isChecked());
    EXPECT_NE(module.Przenietozleceniezpowrotemdogwnejlisty1->isVisible(),
              module.Przenietozlecenietoarchiwum1->isVisible());
}

// The same rows are summed twice, with the price taken as gross and then as net. As gross, 122,00
// / 1,22 gives 100 net and 22 VAT; as net, 122,00 x 1,22 gives 148,84. The row without a price
// adds nothing either way.
TEST(ServiceSummary, GrossPricesGiveTheNetBack)
{
    const QList<TServiceRowText> rows = {{{}, QStringLiteral("Robocizna"), QStringLiteral("1"), {},
                                          QStringLiteral("122,00"), QStringLiteral("22%"), {}},
                                         {{}, QStringLiteral("Bez ceny"), QStringLiteral("1"), {}, {}, {}, {}}};
    const TServiceSummary gross = SummarizeServiceRows(rows, true, false);
    EXPECT_EQ(gross.Net, StrToMoney(u"100"));
    EXPECT_EQ(gross.Vat, StrToMoney(u"22"));
    EXPECT_EQ(gross.Gross, StrToMoney(u"122"));
    const TServiceSummary net = SummarizeServiceRows(rows, false, false);
    EXPECT_EQ(net.Net, StrToMoney(u"122"));
    EXPECT_EQ(net.Gross, StrToMoney(u"148,84"));
}

// Ties the summary to the stored line: both must round in the same way, or the dialog would show
// another sum than the saved order. Rounding in steps, to 1,505 and then to 1,51, would add a
// grosz. VAT is taken from the rounded net: 22% of 1,50 is 0,33.
TEST(ServiceSummary, EachRowIsValuedAsTheOrdersLine)
{
    // 1,5 x 1,0033 = 1,50495: rounded once to the grosz, as the stored line.
    const QList<TServiceRowText> rows = {{{}, QStringLiteral("Część"), QStringLiteral("1,5"), {},
                                          QStringLiteral("1,0033"), QStringLiteral("22%"), {}}};
    const TServiceSummary s = SummarizeServiceRows(rows, false, false);
    EXPECT_EQ(s.Net, StrToMoney(u"1,50"));
    EXPECT_EQ(s.Vat, StrToMoney(u"0,33"));
    TTowaryItem line;
    line.SetQuantity(StrToMoney(u"1,5"));
    line.SetPrice(StrToMoney(u"1,0033"));
    EXPECT_EQ(line.GetWartosc(), s.Net);
}

} // namespace

} // namespace SerwisDialogTestFile
