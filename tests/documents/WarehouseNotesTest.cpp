// The warehouse notes (WZ, PZ, MM), the invoice for WZ notes and production:
// the warehouse road from a PZ to an MM and back after a restart, the notes'
// kinds and texts, one invoice for several notes, producing and selling.
#include "ScriptedDialogSeam.h"
#include "data/DataCommit.h"
#include "support/SellerData.h"
#include "support/ErrorText.h"
#include "support/TypedVatRates.h"
#include "documents/DocumentTestSupport.h"

#include "core/Cp1250.h"
#include "data/DataLists.h"
#include "data/PartyItem.h"
#include "data/Services.h"
#include "documents/DocumentFilters.h"
#include "documents/DocumentsParts.h"
#include "documents/GoodsLookup.h"
#include "documents/ModulFaktury.h"
#include "documents/NowaFaktura.h"
#include "documents/NowaFakturaDoWztki.h"
#include "documents/NoweWZ.h"
#include "documents/PanelKontrahent.h"
#include "documents/PanelNumer.h"
#include "documents/PanelTowary.h"
#include "documents/Produkcja.h"
#include "documents/WybierzTowary.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/CurrencyEdit.h"
#include "ui/HtmlCheckListBox.h"
#include "ui/HtmlComboBox.h"
#include "ui/LookupCombo.h"
#include "ui/VqxGrid.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace {

// Common ground for the tests below. Start creates the lists and Finish frees them, so a test can
// call Finish and then Start to act out a restart in one process. Dialogs are answered through
// seam: a handler registered with ExpectForm runs while the Show call is open, so it has to be
// registered before that call.
class WarehouseNotes : public DocumentTest {
protected:
    // Registration of the classes and parts comes first, then the lists, then the data put into
    // them: one seller with complete data and one contractor named Odbiorca. A test that needs an
    // empty contractor list has to clear it itself.
    WarehouseNotes()
    {
        RegisterPartyItemClass();
        RegisterDocumentsParts();
        Start();
        // Stock handling must be on here. With it off, the three note dialogs refuse with an error
        // before any form opens, as the first test shows.
        Opcje().StanyMagazynowe = true;
        Opcje().PytajoMagazyn = false;
        Opcje().PoFakturzeKPjesliGotowka = false;
        auto *user = new tVqxItem;
        user->Dane.Firma = QStringLiteral("Moja Firma");
        CompleteSellerData(user->Dane);
        UsersList()->Add(user);
        TDane buyer;
        buyer.Firma = QStringLiteral("Odbiorca");
        buyer.NIP = QStringLiteral("123-456-32-18");
        AddContractor(buyer);
        // Printing is replaced by a counter that reports success, so an invoice can go through its
        // print step without a printer and a test can check how often it was asked to print.
        DocumentsServices().PrintFakturaFormAuto.Register([this](tVqxObject *, bool) {
            ++printed;
            return true;
        });
        // Modules opened with OpenModule are embedded in a host panel. This shown, fixed-size
        // widget plays that part and has to stay alive until the module host has been reset.
        host = std::make_unique<QWidget>();
        host->resize(1000, 700);
        host->show();
        ModuleHostWindow().HostPanel = host.get();
    }
    // The order matters: the module host is reset and its deferred deletions are carried out while
    // the host widget and the lists still exist. Then the registries and logins are cleared, the
    // widget goes, and the lists come last, because modules and forms work on their records.
    ~WarehouseNotes() override
    {
        ResetModuleHost();
        // The modules closed go now, not in the next test's event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FreeModuleRegistry();
        UnregisterModuleForms();
        UnregisterNewDocumentForms();
        ResetPermissionLogins();
        host.reset();
        Finish();
    }
    // Pairs with Finish. The restart tests call it a second time to read the saved files back into
    // newly made lists.
    void Start()
    {
        StartDocumentLists();
        StartProducts();
        CreatePartyLists();
    }
    // Every record pointer taken before this call is invalid afterwards. After a restart a test
    // must look its records up again with Record or GetItem. The destructor calls this too, so a
    // test that called Finish must have called Start again.
    void Finish()
    {
        FreeProducts();
        FreeDocumentLists();
        FreePartyLists();
        FreeRetiredObjects();
    }

    // The result of findChild is dereferenced unchecked, so the form passed in must contain a
    // goods panel.
    static TePanelTowary &Goods(TVqxForm &form) { return *form.findChild<TePanelTowary *>(); }
    // A row of the goods panel: name, code, quantity, unit, price.
    static void TypeLine(TePanelTowary &t, int row, const QString &name, const QString &code, const QString &quantity,
                         const QString &price)
    {
        // Goods lines begin at row 1, so the grid needs row + 1 rows: writing row 1 into a grid of
        // one row grows it to two. Rows that already exist are left alone.
        if (t.RowCount() <= row)
            t.sg->setRowCount(row + 1);
        t.SetCell(row, TePanelTowary::colNazwa, name);
        t.SetCell(row, TePanelTowary::colKod, code);
        t.SetCell(row, TePanelTowary::colIlosc, quantity);
        t.SetCell(row, TePanelTowary::colJm, QStringLiteral("kg"));
        t.SetCell(row, TePanelTowary::colCena, price);
        t.SetCell(row, TePanelTowary::colVAT, QStringLiteral("22"));
        // Cells set from code are followed by an explicit Recalculate, so the panel's figures
        // match the typed quantity and price before OK is pressed.
        t.Recalculate();
    }
    // Gives null when the warehouse has no record with this code. Tests rely on that to show that
    // a record was or was not made, and assert on it before using the pointer.
    static TTowaryItem *Record(int warehouse, const QString &code)
    {
        return FindTowarByCode(WarehouseList(warehouse), code, false);
    }
    // This is more than a read: each call commits the changed data first, so calling it in the
    // middle of a test has an effect. The commit is checked with EXPECT because gtest's ASSERT
    // macros need a function that returns void.
    static QString Log()
    {
        // The log as the end of the command or form leaves it: its commit writes
        // the lines of the changes it made durable.
        EXPECT_TRUE(CommitChangedData());
        return DecodeCp1250(TTempProgramFolder::ReadFile(StockLogFile()));
    }
    // Puts the goods into warehouse 1 with unit kg, price 2 and VAT 22. The list holds the record,
    // and the returned pointer serves for checking its stock until Finish frees the lists.
    static TTowaryItem *AddGoods(const QString &code, const QString &name, const char *stock)
    {
        auto *t = new TTowaryItem;
        t->SetName(name);
        t->SetCode(code);
        t->SetUnit(QStringLiteral("kg"));
        t->SetPrice(Zl("2"));
        t->SetVatRate(Money::FromInteger(22));
        t->SetQuantity(Zl(stock));
        WarehouseList(1)->Add(t);
        return t;
    }

    std::unique_ptr<QWidget> host;
    TScriptedDialogSeam seam;
    // Counts the calls to the print service registered in the constructor.
    int printed = 0;
};

// The refusal has to be the same whichever way the user arrives: the direct call, the service or
// the new document number.
TEST_F(WarehouseNotes, StockHandlingOffRefusesEveryNoteAndOpensNothing)
{
    Opcje().StanyMagazynowe = false;
    const QString tail = QStringLiteral(u" nie jest możliwe.\r\nPrzejdź do ustawień fakturowania i włącz obsługę "
                                        u"magazynu.");
    const QString wz = QStringLiteral(u"Obsługa stanów magazynowych jest wyłączona. Drukowanie WZ") + tail;
    const QString pz = QStringLiteral(u"Obsługa stanów magazynowych jest wyłączona. Drukowanie PZ") + tail;
    const QString mm =
        QStringLiteral(u"Obsługa stanów magazynowych jest wyłączona. Wykonanie przesunięcia MM") + tail;
    EXPECT_EQ(ErrorTextOf([] { ShowNoweWZ(); }), wz);
    EXPECT_EQ(ErrorTextOf([] { ShowNowePZ(); }), pz);
    EXPECT_EQ(ErrorTextOf([] { ShowNoweMM(); }), mm);
    EXPECT_EQ(ErrorTextOf([] { DocumentsServices().ShowNoweWZ(); }), wz);
    // The expected texts show which number opens which note: 38 the PZ, 39 the WZ and 40 the MM.
    EXPECT_EQ(ErrorTextOf([] { OpenNewDocument(38); }), pz);
    EXPECT_EQ(ErrorTextOf([] { OpenNewDocument(39); }), wz);
    EXPECT_EQ(ErrorTextOf([] { OpenNewDocument(40); }), mm);
    // The refusal comes before any dialog is shown, and no half-made note is left in the list.
    EXPECT_TRUE(seam.Shown().isEmpty());
    EXPECT_EQ(WarehouseNotesList()->Count(), 0);
}

// The stock of MAKA in warehouse 1 goes 0, 10 after the PZ, 7 after the WZ of 3, and 5 after the
// MM of 2, which leaves 2 in warehouse 2. The same 5 and 2 must come back after the restart.
TEST_F(WarehouseNotes, RoadFromPzThroughWzToMmAndBackAfterARestart)
{
    seam.ExpectForm(QStringLiteral("TeNowePZ"), [](TVqxForm &form) {
        TypeLine(Goods(form), 1, QStringLiteral("Mąka"), QStringLiteral("MAKA"), QStringLiteral("10"),
                 QStringLiteral("2"));
        PressButton(form, QStringLiteral("bOK"));
        // A second OK would make a second note: the dialog has closed.
        EXPECT_EQ(form.ModalResult(), mrOk);
    });
    ASSERT_TRUE(ShowNowePZ());
    // No such goods existed before, so the receipt itself made this record. The pointer is used
    // for the WZ and the MM below and must not be used after Finish.
    TTowaryItem *maka = Record(1, QStringLiteral("MAKA"));
    ASSERT_NE(maka, nullptr);
    EXPECT_EQ(maka->Quantity(), Zl("10"));
    // The fields after the code are the stock before, the change and the stock after: 0, 10, 10. A
    // second line part ties the change to the note by class name and number.
    EXPECT_TRUE(Log().contains(QStringLiteral("\tMAKA\t0\t10\t10\t"))) << Log().toStdString();
    EXPECT_TRUE(Log().contains(QStringLiteral("\tTPZtka#PZ/1/2007\t")));
    EXPECT_EQ(Opcje().NumerPZ.Numer, 1);

    seam.ExpectForm(QStringLiteral("TeNoweWZ"), [maka](TVqxForm &form) {
        TePanelTowary &t = Goods(form);
        // With row 0 current, the added goods land in row 1, which is where the next statement
        // writes the quantity.
        t.sg->setCurrentCell(0, 1);
        t.AddItem(maka, false);
        t.SetCell(1, TePanelTowary::colIlosc, QStringLiteral("3"));
        t.Recalculate();
        PressButton(form, QStringLiteral("bOK"));
    });
    ASSERT_TRUE(ShowNoweWZ());
    EXPECT_EQ(maka->Quantity(), Zl("7"));
    // The note just issued is the list's current one. The cast gives null if a note of another
    // class was stored.
    auto *wz = dynamic_cast<TWZtka *>(WarehouseNotesList()->GetCurrent());
    ASSERT_NE(wz, nullptr);
    EXPECT_EQ(wz->GetKindName(), QStringLiteral(u"WZ: Wydanie na zewnątrz"));
    EXPECT_TRUE(wz->StockSettled());
    EXPECT_TRUE(wz->Paid());

    seam.ExpectForm(QStringLiteral("TeNoweMM"), [maka](TVqxForm &form) {
        auto &mm = static_cast<TeNoweMM &>(form);
        EXPECT_EQ(mm.cbMMskad->currentText(), QStringLiteral("Magazyn podstawowy"));
        EXPECT_EQ(mm.cbMMdokad->currentText(), QStringLiteral("Magazyn dodatkowy nr 2"));
        EXPECT_EQ(mm.cbMMskad->palette().color(QPalette::Base), QColor(Qt::white));
        // Index 0 makes the target the same warehouse as the source, and the dialog marks this by
        // turning the source's combo yellow. Index 1 goes back to warehouse 2 before OK, which the
        // later checks of the target and the stock depend on.
        mm.cbMMdokad->setCurrentIndex(0);
        EXPECT_EQ(mm.cbMMskad->palette().color(QPalette::Base), QColor(Qt::yellow));
        mm.cbMMdokad->setCurrentIndex(1);
        TePanelTowary &t = Goods(form);
        t.sg->setCurrentCell(0, 1);
        t.AddItem(maka, false);
        t.SetCell(1, TePanelTowary::colIlosc, QStringLiteral("2"));
        t.Recalculate();
        PressButton(form, QStringLiteral("bOK"));
    });
    ASSERT_TRUE(ShowNoweMM());
    auto *mm = dynamic_cast<TMMka *>(WarehouseNotesList()->GetCurrent());
    ASSERT_NE(mm, nullptr);
    EXPECT_EQ(mm->TextBeforeLines(), QStringLiteral(u"Przesunięcie magazynowe:\r\nz magazynu: Magazyn podstawowy\r\n"
                                            u"do magazynu: Magazyn dodatkowy nr 2"));
    EXPECT_EQ(mm->SourceWarehouse(), 1);
    EXPECT_EQ(mm->TargetWarehouse(), 2);
    EXPECT_EQ(maka->Quantity(), Zl("5"));
    ASSERT_NE(Record(2, QStringLiteral("MAKA")), nullptr);
    EXPECT_EQ(Record(2, QStringLiteral("MAKA"))->Quantity(), Zl("2"));
    // The second warehouse had no record, so its log line starts at 0: 0, then a change of 2, then
    // 2.
    EXPECT_TRUE(Log().contains(QStringLiteral("\tMAKA\t0\t2\t2\t"))) << Log().toStdString();

    // A restart reads the notes and both warehouses back.
    ASSERT_TRUE(SaveAllLists());
    // The path is copied before Finish, so the checks on the files do not depend on the lists or
    // the identity after they are torn down.
    const QString folder = CurrentIdentityFolder;
    Finish();
    for (const char *file : {"WuZetki.dat", "Towary.dat", "Towary2.dat"})
        EXPECT_TRUE(QFile::exists(folder + QString::fromLatin1(file))) << file;
    Start();
    // The PZ, WZ and MM come back in the order they were issued, so index 2 below is the MM.
    ASSERT_EQ(WarehouseNotesList()->Count(), 3);
    EXPECT_EQ(Record(1, QStringLiteral("MAKA"))->Quantity(), Zl("5"));
    EXPECT_EQ(Record(2, QStringLiteral("MAKA"))->Quantity(), Zl("2"));
    auto *again = dynamic_cast<TMMka *>(WarehouseNotesList()->GetItem(2));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->SourceWarehouse(), 1);
    EXPECT_EQ(again->TargetWarehouse(), 2);
    // The settled mark has to survive the restart together with the stock, since the stock read
    // back already includes this move.
    EXPECT_TRUE(again->StockSettled());
}

// A new base as a user makes it: four goods without stock and a service.
class FreshWarehouse : public WarehouseNotes {
protected:
    // Gives five records in warehouse 1, all with stock 0: four goods, and Transport, which
    // becomes a service only through the flag set after it is added.
    FreshWarehouse()
    {
        // The first entry spells out std::pair, which fixes the element type that the bare braces
        // after it convert to.
        for (const auto &[code, name] : {std::pair{"PAP", u"Papier A4"}, {"TON", u"Toner"}, {"KOP", u"Koperty C5"},
                                         {"SEG", u"Segregator"}})
            AddGoods(QString::fromLatin1(code), QString::fromUtf16(name), "0");
        TTowaryItem *service = AddGoods(QStringLiteral("TRA"), QStringLiteral("Transport"), "0");
        service->SetIsService(true);
    }
    // The names the goods chooser offers, as the user opens it.
    static QStringList Offered(TePanelTowary &t)
    {
        // The combo is filled by this call, so it has to come before the items are read.
        t.EnsureGoodsCombo();
        QStringList names;
        // An entry's text carries more than the name. The part before the first colon is kept, so
        // a name containing a colon would be cut short.
        for (int i = 0; i < t.cbTowary->count(); ++i)
            names << t.cbTowary->itemText(i).section(QLatin1Char(':'), 0, 0);
        return names;
    }
    // The goods chosen in the chooser and added ("Dodaj"), with a quantity.
    static void AddOffered(TePanelTowary &t, const QString &name, const QString &quantity)
    {
        // indexOf gives -1 for goods that are not offered. The ASSERT then ends this helper only,
        // not the calling test, which goes on without the line.
        const int index = int(Offered(t).indexOf(name));
        ASSERT_GE(index, 0) << name.toStdString();
        t.cbTowary->setCurrentIndex(index);
        t.bDodajClick();
        // The quantity goes into the grid's current row, so this relies on the "Dodaj" click
        // leaving the new line current.
        t.SetCell(t.sg->currentRow(), TePanelTowary::colIlosc, quantity);
        t.Recalculate();
    }
    // Chooses one kind in the picker and refills the list by hand, then collects the names. Text
    // already in the search field still applies, so the same entry can give a shorter list. Rows
    // that hold no goods record are skipped.
    static QStringList Listed(TeVqxWybierzTowary &picker, int entry)
    {
        picker.cbPokaz->SetItemIndex(entry);
        picker.FillList();
        QStringList names;
        for (int i = 0; i < picker.lb->Count(); ++i)
            if (auto *t = dynamic_cast<TTowaryItem *>(picker.lb->ItemObject(i)))
                names << t->Name();
        return names;
    }
    // An absent record gives -999999, so it cannot be mistaken for a real stock of 0 or for the
    // negative stock a sale beyond the stock leaves. A check for Money() therefore also proves
    // that the record exists.
    static Money Stock(int warehouse, const char *code)
    {
        TTowaryItem *t = Record(warehouse, QString::fromLatin1(code));
        return t ? t->Quantity() : Money::FromInteger(-999999);
    }
    // Takes no form, since the contractor panel is filled through a free function. The tests call
    // it from inside the invoice dialog's handler, while that panel is open.
    static void Buyer()
    {
        TDane buyer;
        buyer.Firma = QStringLiteral("Odbiorca");
        buyer.Adres = QStringLiteral(u"ul. Długa 2");
        buyer.Kod = QStringLiteral("48-300");
        buyer.Miasto = QStringLiteral("Nysa");
        buyer.NIP = QStringLiteral("123-456-32-18");
        PanelKontrahentSetDane(buyer);
    }
};

// Papier A4 goes 0, 20, 8, 5 in warehouse 1 and ends with 3 in warehouse 2. Toner goes 0, 5 and
// stays there through the sale and the move, then drops to 3 with the RW.
TEST_F(FreshWarehouse, OpeningStockByPzThenASaleAndAMoveWithTheStockAfterEach)
{
    // The names are in the order the chooser gives them, sorted by name, not in the order the
    // records were added.
    const QStringList goods{QStringLiteral("Koperty C5"), QStringLiteral("Papier A4"), QStringLiteral("Segregator"),
                            QStringLiteral("Toner")};
    // The receipt offers every good, none of them in stock, and no service;
    // its picker lists what each of its kinds names.
    seam.ExpectForm(QStringLiteral("TeNowePZ"), [&](TVqxForm &form) {
        TePanelTowary &t = Goods(form);
        EXPECT_EQ(Offered(t), goods);
        // The picker opens on top of the receipt, from bWiecejClick, so its handler is registered
        // from within the receipt's own handler.
        seam.ExpectForm(QStringLiteral("TeVqxWybierzTowary"), [&](TVqxForm &f) {
            auto &picker = static_cast<TeVqxWybierzTowary &>(f);
            EXPECT_EQ(picker.cbPokaz->ItemIndex(), 0) << "opens on \"tylko towary\"";
            EXPECT_EQ(Listed(picker, 0), goods);
            EXPECT_EQ(Listed(picker, 1), QStringList()) << "towary na stanie";
            // The five are the four goods and the service.
            EXPECT_EQ(Listed(picker, 4).size(), 5) << "wszystko";
            picker.eSearch->setText(QStringLiteral("Ton"));
            EXPECT_EQ(Listed(picker, 0), QStringList{QStringLiteral("Toner")});
            // The search for "Ton" left one row, so row 0 is Toner. Ticking it and pressing OK
            // puts it into row 1 of the receipt.
            picker.lb->SetChecked(0, true);
            PressButton(f, QStringLiteral("bOK"));
        });
        t.bWiecejClick();
        ASSERT_EQ(t.Cell(1, TePanelTowary::colNazwa), QStringLiteral("Toner"));
        t.SetCell(1, TePanelTowary::colIlosc, QStringLiteral("5"));
        AddOffered(t, QStringLiteral("Papier A4"), QStringLiteral("20"));
        PressButton(form, QStringLiteral("bOK"));
        EXPECT_EQ(form.ModalResult(), mrOk);
    });
    ASSERT_TRUE(ShowNowePZ());
    EXPECT_EQ(Stock(1, "PAP"), Zl("20"));
    EXPECT_EQ(Stock(1, "TON"), Zl("5"));
    EXPECT_EQ(Stock(1, "KOP"), Money());
    EXPECT_EQ(WarehouseList(1)->Count(), 5) << "received into the goods offered, none made anew";

    // A sale of what is in stock takes it off without a question.
    seam.ExpectForm(QStringLiteral("TeNowaFakturaVAT"), [&](TVqxForm &form) {
        Buyer();
        TePanelTowary &t = Goods(form);
        // Unlike the receipt, the sale lists the service, and unlike the move, it also lists goods
        // with no stock.
        EXPECT_EQ(Offered(t).size(), 5) << "a sale offers the service too";
        AddOffered(t, QStringLiteral("Papier A4"), QStringLiteral("12"));
        PressButton(form, QStringLiteral("bOK"));
        EXPECT_EQ(form.ModalResult(), mrOk);
    });
    ASSERT_TRUE(NowaFakturaVATDialog());
    EXPECT_EQ(Stock(1, "PAP"), Zl("8"));
    EXPECT_EQ(Stock(1, "TON"), Zl("5"));

    // The move offers the goods in stock of the source warehouse.
    seam.ExpectForm(QStringLiteral("TeNoweMM"), [&](TVqxForm &form) {
        TePanelTowary &t = Goods(form);
        EXPECT_EQ(Offered(t), QStringList({QStringLiteral("Papier A4"), QStringLiteral("Toner")}));
        AddOffered(t, QStringLiteral("Papier A4"), QStringLiteral("3"));
        PressButton(form, QStringLiteral("bOK"));
        EXPECT_EQ(form.ModalResult(), mrOk);
    });
    ASSERT_TRUE(ShowNoweMM());
    EXPECT_EQ(Stock(1, "PAP"), Zl("5"));
    EXPECT_EQ(Stock(2, "PAP"), Zl("3"));
    EXPECT_EQ(Stock(1, "TON"), Zl("5"));

    // An issue note (RW) offers what is left in stock and takes it off.
    seam.ExpectForm(QStringLiteral("TeNoweWZ"), [&](TVqxForm &form) {
        TePanelTowary &t = Goods(form);
        EXPECT_EQ(Offered(t), QStringList({QStringLiteral("Papier A4"), QStringLiteral("Toner")}));
        // Index 2 in the kinds of this dialog is the RW. It is set before the goods are added, and
        // the note still takes its 2 off the 5 in stock.
        static_cast<TeNowyDokumentMagazynowy &>(form).cbRodzaj->SetItemIndex(2);
        AddOffered(t, QStringLiteral("Toner"), QStringLiteral("2"));
        PressButton(form, QStringLiteral("bOK"));
    });
    ASSERT_TRUE(ShowNoweWZ());
    EXPECT_EQ(Stock(1, "TON"), Zl("3"));
    EXPECT_TRUE(seam.AllAnswered());
}

// A move into a warehouse that has no record of the goods makes one there
// that is the source's in all but the stock: the note's line carries the
// purchase price a warehouse note prints, and a sale from the new record
// still takes the goods' sales price.
TEST_F(FreshWarehouse, AMoveIntoAWarehouseWithoutTheGoodsKeepsTheirPrices)
{
    // The four prices are all different (12, 8, 9 and 11), so copying one into the place of
    // another would show in the checks below.
    TTowaryItem *source = Record(1, QStringLiteral("PAP"));
    source->SetPrice(Zl("12"));
    source->SetPurchasePrice(Zl("8"));
    source->SetRegisterPrice(Zl("9"));
    source->SetSecondPrice(Zl("11"));
    source->SetPkwiu(QStringLiteral("17.23.14"));
    source->SetGroup(QStringLiteral("Biuro"));
    source->SetMinimumStock(2);
    source->SetQuantity(Zl("20"));
    // The test only means something while warehouse 2 has no such record. With one there, the move
    // would add to it and the copying of the fields would not be tried.
    ASSERT_EQ(Record(2, QStringLiteral("PAP")), nullptr);
    seam.ExpectForm(QStringLiteral("TeNoweMM"), [&](TVqxForm &form) {
        AddOffered(Goods(form), QStringLiteral("Papier A4"), QStringLiteral("4"));
        PressButton(form, QStringLiteral("bOK"));
    });
    ASSERT_TRUE(ShowNoweMM());
    TTowaryItem *moved = Record(2, QStringLiteral("PAP"));
    ASSERT_NE(moved, nullptr);
    // Stock is the one thing not copied: the source had 20 and keeps 16, and the new record starts
    // with the 4 that were moved.
    EXPECT_EQ(moved->Quantity(), Zl("4"));
    EXPECT_EQ(source->Quantity(), Zl("16"));
    EXPECT_EQ(moved->Price(), Zl("12")) << "\"Cena sprzedaży\"";
    EXPECT_EQ(moved->PurchasePrice(), Zl("8"));
    EXPECT_EQ(moved->RegisterPrice(), Zl("9"));
    EXPECT_EQ(moved->SecondPrice(), Zl("11"));
    EXPECT_EQ(moved->VatRate(), Money::FromInteger(22));
    EXPECT_EQ(moved->Unit(), QStringLiteral("kg"));
    EXPECT_EQ(moved->Name(), QStringLiteral("Papier A4"));
    EXPECT_EQ(moved->Pkwiu(), QStringLiteral("17.23.14"));
    EXPECT_EQ(moved->Group(), QStringLiteral("Biuro"));
    EXPECT_EQ(moved->MinimumStock(), 2);

    seam.ExpectForm(QStringLiteral("TeNowaFakturaVAT"), [&](TVqxForm &form) {
        Buyer();
        TePanelTowary &t = Goods(form);
        t.sg->setCurrentCell(0, 1);
        // No quantity is typed, so the line keeps the one AddItem gives it. The net total of 12 at
        // a price of 12 shows that this is 1.
        t.AddItem(moved, false);
        PressButton(form, QStringLiteral("bOK"));
        EXPECT_EQ(form.ModalResult(), mrOk);
    });
    ASSERT_TRUE(NowaFakturaVATDialog());
    auto *sale = dynamic_cast<TCustomFaktura *>(InvoicesList()->GetCurrent());
    ASSERT_NE(sale, nullptr);
    ASSERT_EQ(sale->LineCount(), 1);
    EXPECT_EQ(sale->Line(0)->Price(), Zl("12"));
    EXPECT_EQ(sale->GetNetTotal(), Zl("12"));
    EXPECT_TRUE(seam.AllAnswered());
}

// The stock is 4 and the document asks for 6 + 4 = 10. After Nie the dialog stays open and nothing
// is stored. After Tak the sale goes through and leaves 4 - 10 = -6.
TEST_F(FreshWarehouse, ASaleBeyondTheStockAsksFirstAndNieIssuesNothing)
{
    Record(1, QStringLiteral("PAP"))->SetQuantity(Zl("4"));
    const QString question = QStringLiteral(u"Za mało towaru w magazynie. Wystawić dokument mimo to?\r\n"
                                            u"Papier A4: w magazynie 4 kg, na dokumencie 10 kg\r\n");
    seam.ExpectForm(QStringLiteral("TeNowaFakturaVAT"), [&](TVqxForm &form) {
        Buyer();
        TePanelTowary &t = Goods(form);
        // Two rows of one good count together; the service is never short.
        AddOffered(t, QStringLiteral("Papier A4"), QStringLiteral("6"));
        AddOffered(t, QStringLiteral("Papier A4"), QStringLiteral("4"));
        AddOffered(t, QStringLiteral("Transport"), QStringLiteral("1"));
        // The expectation is set right before the press that raises the question. With Nie the
        // form has no modal result, no invoice is in the list and the number counter is still 0,
        // so the same form can be confirmed again below.
        seam.ExpectMessage(false, question);
        PressButton(form, QStringLiteral("bOK"));
        EXPECT_EQ(form.ModalResult(), mrNone);
        EXPECT_EQ(InvoicesList()->Count(), 0);
        EXPECT_EQ(Opcje().NumerFa.Numer, 0);
        seam.ExpectMessage(true, question);
        PressButton(form, QStringLiteral("bOK"));
        EXPECT_EQ(form.ModalResult(), mrOk);
    });
    ASSERT_TRUE(NowaFakturaVATDialog());
    EXPECT_EQ(seam.Messages().size(), 2);
    // The seam records apart the questions whose default button is No. Equal lists mean that both
    // questions had it.
    EXPECT_EQ(seam.DefaultNoMessages, seam.Messages()) << "Nie is the default";
    EXPECT_EQ(Stock(1, "PAP"), Zl("-6")) << "issued on Tak, as the user chose";

    // The same holds for an issue note and a move beyond the stock.
    for (const char *name : {"TeNoweWZ", "TeNoweMM"}) {
        seam.ExpectForm(QString::fromLatin1(name), [&](TVqxForm &form) {
            TePanelTowary &t = Goods(form);
            t.sg->setCurrentCell(0, 1);
            t.AddItem(Record(1, QStringLiteral("TON")), false);
            // AddItem gives a quantity of 1 against a stock of 0, enough to bring up the question.
            // Only the part about the goods is named here, not the heading above it.
            seam.ExpectMessage(false, QStringLiteral(u"Toner: w magazynie 0 kg, na dokumencie 1 kg"));
            PressButton(form, QStringLiteral("bOK"));
            EXPECT_EQ(form.ModalResult(), mrNone);
            seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
            PressButton(form, QStringLiteral("bAnuluj"));
        });
        EXPECT_FALSE(QString::fromLatin1(name) == QLatin1String("TeNoweWZ") ? ShowNoweWZ() : ShowNoweMM());
    }
    EXPECT_EQ(Stock(1, "TON"), Money());
    // A receipt is never short.
    seam.ExpectForm(QStringLiteral("TeNowePZ"), [&](TVqxForm &form) {
        AddOffered(Goods(form), QStringLiteral("Toner"), QStringLiteral("7"));
        PressButton(form, QStringLiteral("bOK"));
    });
    ASSERT_TRUE(ShowNowePZ());
    EXPECT_EQ(Stock(1, "TON"), Zl("7"));
    EXPECT_TRUE(seam.AllAnswered());
}

// A receipt made before any contractor exists asks for the first one, and
// is stored with the party typed then.
TEST_F(WarehouseNotes, AReceiptTakesTheFirstContractorTypedAtItsOk)
{
    // The constructor already added Odbiorca. Without this the receipt would have a contractor and
    // would not ask for the first one.
    ContractorsList()->Clear();
    TDane typed;
    typed.Firma = typed.Nazwa = QStringLiteral("Hurtownia Nowa");
    typed.Miasto = QStringLiteral("Opole");
    typed.NIP = QStringLiteral("526-025-02-74");
    // Stands in for the contractor's data dialog: it fills in the data and returns true, as a
    // user's OK would. The data is captured by value, because the registration can outlive this
    // local variable.
    Services().EditDane.Register([typed](TDane &dane) {
        dane = typed;
        return true;
    });
    seam.ExpectForm(QStringLiteral("TeNowePZ"), [](TVqxForm &form) {
        TypeLine(Goods(form), 1, QStringLiteral("Mąka"), QStringLiteral("MAKA"), QStringLiteral("10"),
                 QStringLiteral("2"));
        PressButton(form, QStringLiteral("bOK"));
    });
    seam.ExpectMessage(true, QStringLiteral(u"Nie podałeś jeszcze danych żadnego kontrahenta!"));
    ASSERT_TRUE(ShowNowePZ());
    EXPECT_TRUE(seam.AllAnswered());
    // The typed party has to end up in two places: as the single contractor in the list and as the
    // party on the stored note.
    ASSERT_EQ(ContractorsList()->Count(), 1);
    auto *pz = dynamic_cast<TPZtka *>(WarehouseNotesList()->GetCurrent());
    ASSERT_NE(pz, nullptr);
    EXPECT_EQ(pz->DaneKontrahenta->Firma, QStringLiteral("Hurtownia Nowa"));
    EXPECT_EQ(pz->DaneKontrahenta->NIP, QStringLiteral("526-025-02-74"));
    EXPECT_EQ(pz->DaneKontrahenta->Miasto, QStringLiteral("Opole"));
}

TEST_F(WarehouseNotes, KindsTheInvoiceFinderAndEarlierTexts)
{
    auto *invoice = new TFaktura;
    invoice->SetVatInvoice(true);
    invoice->SetNumber(QStringLiteral("Faktura/5/2007"));
    invoice->SetIssueDate(Today());
    AddLine(*invoice, "4", "10", 22, QStringLiteral("Cukier"))->SetCode(QStringLiteral("CUK"));
    AddLine(*invoice, "1", "3", 22, QStringLiteral("Sól"))->SetCode(QStringLiteral("SOL"));
    InvoicesList()->Add(invoice);
    // The texts count down while the notes count up: note 0 has "Tekst 59" and note 50 has "Tekst
    // 09". The first 51 notes thus hold 09 to 59, and 09 comes first once sorted. The two-digit
    // padding makes the order of the texts that of the numbers.
    for (int i = 0; i < 60; ++i) {
        auto *old = new TWZtka;
        old->SetNumber(QStringLiteral("WZ/%1/2006").arg(i + 100));
        old->SetTextBeforeLines(QStringLiteral("Tekst %1").arg(59 - i, 2, 10, QLatin1Char('0')));
        old->SetTextAfterLines(i % 2 ? QStringLiteral("Po A") : QStringLiteral("Po B"));
        WarehouseNotesList()->Add(old);
    }
    const QStringList before = EarlierWarehouseTexts(true);
    ASSERT_EQ(before.size(), 51);
    EXPECT_EQ(before.first(), QStringLiteral("Tekst 09")) << "the first 51 notes, sorted";
    // Repeated texts are offered once: sixty notes with two different closing texts give a list of
    // two.
    EXPECT_EQ(EarlierWarehouseTexts(false), QStringList({QStringLiteral("Po A"), QStringLiteral("Po B")}));

    seam.ExpectForm(QStringLiteral("TeNoweWZ"), [this](TVqxForm &form) {
        auto &dialog = static_cast<TeNowyDokumentMagazynowy &>(form);
        seam.ExpectPick(0, QStringLiteral(u"Wybierz fakturę"));
        // Picking the invoice does two things: it fills in the number of the document and copies
        // the invoice's lines into the panel, starting at row 1.
        dialog.bZnajdzFaktureClick();
        EXPECT_EQ(dialog.eDoFaktury->text(), QStringLiteral("Faktura/5/2007"));
        TePanelTowary &t = Goods(form);
        EXPECT_EQ(t.Cell(1, TePanelTowary::colNazwa), QStringLiteral("Cukier"));
        EXPECT_EQ(t.Cell(2, TePanelTowary::colNazwa), QStringLiteral(u"Sól"));
        // The choices are the sorted closing texts "Po A" and "Po B", so pick 1 is "Po B".
        seam.ExpectPick(1, QStringLiteral(u"Wybierz jeden z tekstów"));
        dialog.bPoprzedniTekstPoClick();
        EXPECT_EQ(dialog.mDodatkowyTekstPo->toPlainText(), QStringLiteral("Po B"));
        dialog.cbRodzaj->SetItemIndex(2);
        PressButton(form, QStringLiteral("bOK"));
    });
    ASSERT_TRUE(ShowNoweWZ());
    auto *rw = dynamic_cast<TWZtka *>(WarehouseNotesList()->GetCurrent());
    ASSERT_NE(rw, nullptr);
    EXPECT_EQ(rw->GetKindName(), QStringLiteral(u"RW: Rozchód wewnętrzny"));
    EXPECT_EQ(rw->FollowUpDocument(), QStringLiteral("Faktura/5/2007"));
    EXPECT_EQ(rw->TextAfterLines(), QStringLiteral("Po B"));
    ASSERT_EQ(rw->LineCount(), 2);
    EXPECT_EQ(rw->Line(0)->Quantity(), Zl("4"));
    EXPECT_EQ(rw->Line(1)->Code(), QStringLiteral("SOL"));
    // Goods missing from the base are added as they are issued.
    ASSERT_NE(Record(1, QStringLiteral("CUK")), nullptr);
    // The record made for CUK starts with the line's own quantity, and then the issue is taken
    // off: 4 - 4 = 0, not -4.
    EXPECT_EQ(Record(1, QStringLiteral("CUK"))->Quantity(), Money());
}

// Codes match without regard to case, and among equal codes the record added first wins. The
// twenty lines alternate between a known code and a new one, ten of each, with quantity 1.
TEST_F(WarehouseNotes, ALongNoteFindsTheFirstRecordOfACodeAndMakesAMissingOneOnce)
{
    TTowaryItem *first = AddGoods(QStringLiteral("abc"), QStringLiteral("Pierwszy"), "100");
    TTowaryItem *second = AddGoods(QStringLiteral("ABC"), QStringLiteral("Drugi"), "100");
    // The note is a local object that is never put in the list, since TakeStockOff is called on it
    // directly, without a dialog.
    TWZtka wz;
    wz.SetNumber(QStringLiteral("WZ/9/2007"));
    for (int i = 0; i < 20; ++i)
        AddLine(wz, "1", "10", 22)->SetCode(i % 2 ? QStringLiteral("Abc") : QStringLiteral("NOWY"));
    wz.TakeStockOff();
    // Ten lines of "Abc" take 10 from the record "abc": 100 - 10 = 90. The later record "ABC"
    // matches just as well but is not touched.
    EXPECT_EQ(first->Quantity(), Zl("90"));
    EXPECT_EQ(second->Quantity(), Zl("100"));
    ASSERT_EQ(WarehouseList(1)->Count(), 3) << "one record made for the ten lines of a new code";
    // Made with the first line's quantity, then each line taken off.
    EXPECT_EQ(Record(1, QStringLiteral("NOWY"))->Quantity(), Zl("-9"));
}

// Adds ready-made WZ notes to the list without going through the note dialog, for the dialog that
// makes invoices from them.
class WzInvoice : public WarehouseNotes {
protected:
    // Makes a note with one line at price 10 and hands it to the list. The quantity decides its
    // value, so "0" gives a note worth nothing. It is dated three days back, within the 60 days
    // the filter below covers.
    TWZtka *Note(const QString &number, const QString &nip, const char *quantity, const QString &code)
    {
        auto *wz = new TWZtka;
        wz->SetNumber(number);
        wz->SetIssueDate(Today() - 3);
        wz->DaneKontrahenta.Edit().Firma = QStringLiteral("Odbiorca");
        wz->DaneKontrahenta.Edit().NIP = nip;
        // The firm issued the note, as a note made in the program names it.
        wz->DaneFirmy = static_cast<tVqxItem *>(UsersList()->GetItem(0))->Dane;
        AddLine(*wz, quantity, "10", 22, QStringLiteral("Towar ") + code)->SetCode(code);
        // Only the mark is set and no stock is moved. The goods records keep the quantity the test
        // gave them, so any later change in stock comes from the invoice.
        wz->SetStockSettled(true);
        WarehouseNotesList()->Add(wz);
        return wz;
    }
    static void Next(TVqxForm &form) { PressButton(form, QStringLiteral("bDalej1")); }
};

// The first two notes give the same NIP, once with dashes and once without, and have to count as
// one buyer. The third has another NIP and must stay without an invoice.
TEST_F(WzInvoice, TwoNotesOfOneBuyerGiveOneInvoiceWithTheFirstFreeNumber)
{
    AddGoods(QStringLiteral("A"), QStringLiteral("Towar A"), "5");
    // Number 1 is in use although the counter has not moved, so the first free number is 2.
    auto *taken = new TFaktura;
    taken->SetVatInvoice(true);
    taken->SetNumber(QStringLiteral("Faktura/1/2007"));
    InvoicesList()->Add(taken);
    TWZtka *first = Note(QStringLiteral("WZ/1/2007"), QStringLiteral("123-456-32-18"), "2", QStringLiteral("A"));
    TWZtka *second = Note(QStringLiteral("WZ/2/2007"), QStringLiteral("1234563218"), "3", QStringLiteral("B"));
    TWZtka *other = Note(QStringLiteral("WZ/3/2007"), QStringLiteral("999-999-99-99"), "1", QStringLiteral("C"));

    seam.ExpectForm(QStringLiteral("TeNowaFakturaDoWztki"), [&](TVqxForm &form) {
        auto &w = static_cast<TeNowaFakturaDoWztki &>(form);
        ASSERT_EQ(w.lbWZtki->Count(), 3);
        // The note the dialog was started from is already ticked when it opens, while the others
        // are only listed.
        EXPECT_TRUE(w.lbWZtki->Checked(w.lbWZtki->IndexOfObject(first)));
        // A buyer of another NIP is refused.
        w.lbWZtki->SetChecked(w.lbWZtki->IndexOfObject(other), true);
        // Ticking from code is followed by the click handler, called by hand, because that is what
        // updates the bUwaga warning.
        w.lbWZtkiClickCheck();
        EXPECT_TRUE(w.bUwaga->isVisibleTo(&w));
        seam.ExpectMessage(true, QStringLiteral(u"Wszystkie WZtki muszą być dla tego samego odbiorcy"));
        Next(form);
        // Page 0 after the press shows that the step was refused. Once the foreign note is
        // unticked, the same button leads on to page 1.
        EXPECT_EQ(w.nb->PageIndex(), 0);
        w.lbWZtki->SetChecked(w.lbWZtki->IndexOfObject(other), false);
        w.lbWZtki->SetChecked(w.lbWZtki->IndexOfObject(second), true);
        w.lbWZtkiClickCheck();
        EXPECT_FALSE(w.bUwaga->isVisibleTo(&w));
        Next(form);
        ASSERT_EQ(w.nb->PageIndex(), 1);
        // Each of the two notes has one line, and both lines arrive in the single invoice.
        EXPECT_EQ(w.Invoice()->LineCount(), 2);
        Next(form);
        ASSERT_EQ(w.nb->PageIndex(), 2);
        // Whatever the panel says, the invoice takes the first free number.
        form.findChild<TePanelNumer *>()->eNumer->setText(QStringLiteral("7"));
        Next(form);
    });
    TFaktura *invoice = NowaFakturaDoWztki(first, true);
    ASSERT_TRUE(seam.AllAnswered());
    ASSERT_NE(invoice, nullptr);
    EXPECT_EQ(InvoicesList()->Count(), 2);
    EXPECT_EQ(invoice->Number(), QStringLiteral("Faktura/2/2007"));
    EXPECT_EQ(Opcje().NumerFa.Numer, 2);
    // The notes already took the goods off the stock, so the invoice must not count as having done
    // so. Deleting it further down relies on this.
    EXPECT_FALSE(invoice->StockSettled());
    EXPECT_TRUE(invoice->VatInvoice());
    EXPECT_EQ(invoice->LineCount(), 2);
    EXPECT_EQ(printed, 1);
    // Each invoiced note gets the invoice's number as its follow-up document. That keeps it out of
    // the filter's result below, where only the third note is left.
    EXPECT_EQ(first->FollowUpDocument(), invoice->Number());
    EXPECT_EQ(second->FollowUpDocument(), invoice->Number());
    EXPECT_TRUE(other->FollowUpDocument().isEmpty());
    TStringsWithObjects open;
    FilterWarehouseDocs(nullptr, open, true, false, false, true, false, QString(), QString(), QString(), QString(),
                        Today() - 60, Today(), false);
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open.first().Object, other);

    // Deleting the invoice puts no stock back: only the first question.
    OpenModule(212);
    auto *module = qobject_cast<TeModulFaktury *>(EmbeddedForm());
    ASSERT_NE(module, nullptr);
    // Row 0 is the header, so the search starts at 1. The row is found by its object, not by its
    // position, because the list holds two invoices and the delete button works on the current
    // row.
    for (int row = 1; row < module->sg->RowCount(); ++row)
        if (module->sg->RowObject(row) == invoice)
            module->sg->setCurrentIndex(module->sg->model()->index(row, 1));
    // One question is all that is expected. A further question about the stock would have no
    // answer prepared.
    seam.ExpectMessage(true, QStringLiteral(u"Czy usunąć tę fakturę?"));
    module->bUsunFaktureClick();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(InvoicesList()->Count(), 1);
    // The stock is still the 5 it began with: neither making nor deleting the invoice moved it.
    EXPECT_EQ(Record(1, QStringLiteral("A"))->Quantity(), Zl("5"));
}

// Both refusals keep the dialog on its first page. The first note has quantity 0, so its value is
// 0 x 10 = 0. The second is there to show that it is not listed when the dialog is opened for one
// note alone.
TEST_F(WzInvoice, StepZeroRefusesNothingTickedAndNoValue)
{
    TWZtka *empty = Note(QStringLiteral("WZ/1/2007"), QStringLiteral("1234563218"), "0", QStringLiteral("A"));
    Note(QStringLiteral("WZ/2/2007"), QStringLiteral("1234563218"), "1", QStringLiteral("B"));
    seam.ExpectForm(QStringLiteral("TeNowaFakturaDoWztki"), [&](TVqxForm &form) {
        auto &w = static_cast<TeNowaFakturaDoWztki &>(form);
        ASSERT_EQ(w.lbWZtki->Count(), 1) << "single mode: the start note alone";
        w.lbWZtki->SetChecked(0, false);
        w.lbWZtkiClickCheck();
        seam.ExpectMessage(true, QStringLiteral(u"Musisz wybrać przynajmniej 1 WZtkę!"));
        Next(form);
        w.lbWZtki->SetChecked(0, true);
        w.lbWZtkiClickCheck();
        seam.ExpectMessage(true, QStringLiteral(u"Faktura musi mieć jakąś wartość!"));
        Next(form);
        EXPECT_EQ(w.nb->PageIndex(), 0);
        PressButton(form, QStringLiteral("bCofnij"));
    });
    // Leaving with bCofnij gives no invoice, so the result is null and the note has no follow-up
    // document.
    EXPECT_EQ(NowaFakturaDoWztki(empty, false), nullptr);
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(InvoicesList()->Count(), 0);
    EXPECT_TRUE(empty->FollowUpDocument().isEmpty());
}

class Production : public WarehouseNotes {
protected:
    // Chleb sells at 150 and is made of 2 kg of flour at 50 and one piece of work at 0, which
    // makes its cost 100. The product goes into the products list, and the pointer is returned for
    // checking.
    TProdukt *Bread()
    {
        auto *p = new TProdukt;
        p->SetName(QStringLiteral("Chleb"));
        p->SetUnit(QStringLiteral("szt."));
        p->SetCode(QStringLiteral("CHLEB"));
        p->SetPrice(Zl("150"));
        p->SetVatRate(Money::FromInteger(22));
        TTowarUslugaFields flour;
        flour.Name = QStringLiteral("Mąka");
        flour.Code = QStringLiteral("MAKA");
        flour.Unit = QStringLiteral("kg");
        flour.Price = Zl("50");
        flour.Quantity = Zl("2");
        // release hands the component over to the product's list. After that, this function must
        // no longer own it.
        p->Skladniki().Add(NewTowarUsluga(flour).release());
        TTowarUslugaFields work;
        work.Name = QStringLiteral("Praca");
        work.Code = QStringLiteral("PRACA");
        work.Price = Zl("0");
        work.Quantity = Zl("1");
        std::unique_ptr<TTowarUsluga> service = NewTowarUsluga(work);
        // The service mark keeps the work out of the stock: producing makes no goods record for
        // it.
        service->SetService(true);
        p->Skladniki().Add(service.release());
        ProductsList()->Add(p);
        return p;
    }
    // Makes the first product the current row, since the module's buttons work on it. The result
    // can be null, because a function with a return value can only use EXPECT, so callers have to
    // assert on it.
    TeModulProdukcja *OpenProduction()
    {
        OpenModule(226);
        auto *module = qobject_cast<TeModulProdukcja *>(EmbeddedForm());
        EXPECT_NE(module, nullptr);
        if (module)
            module->sg->setCurrentIndex(module->sg->model()->index(1, 2));
        return module;
    }
};

// One piece takes 2 kg of flour. Producing 3 brings the flour from 10 to 4, and producing 1 more
// brings it to 2. The bread goes from 0 to 3 and then to 4.
TEST_F(Production, ProducingTakesComponentsOffWithThePwReceiptInTheLog)
{
    TTowaryItem *flour = AddGoods(QStringLiteral("MAKA"), QStringLiteral("Mąka"), "10");
    TProdukt *bread = Bread();
    EXPECT_EQ(bread->GetComponentsCost(), Zl("100"));
    // The markup is worked out on the cost: (150 - 100) / 100 = 50%. With a cost of 0 there is
    // nothing to divide by, and the text is empty.
    EXPECT_EQ(ProductMarkupText(Zl("150"), Zl("100")), QStringLiteral("50%"));
    EXPECT_EQ(ProductMarkupText(Zl("150"), Zl("0")), QString());
    TeModulProdukcja *module = OpenProduction();
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(module->sg->Cell(1, 6).contains(QStringLiteral("50%")));
    EXPECT_TRUE(module->sg->Cell(1, 5).contains(QStringLiteral("100,00")));

    seam.ExpectInputBox(
        [](const TInputBoxRequest &request, TInputBoxResult &result) {
            EXPECT_TRUE(request.Bool[0]) << "no matching goods record yet";
            EXPECT_FALSE(request.Bool[1]);
            // Ticking the second box asks for the PW receipt. The second run leaves it unticked,
            // and its log lines then name the product and not a note.
            result.Bool[1] = true;
            result.Amount[0] = Zl("3").Units();
        },
        QStringLiteral("Wyprodukuj na magazyn"));
    seam.ExpectMessage(true, QStringLiteral(u"%Dodałem produkcję do magazynu."));
    module->bWyprodukujNaMagazynClick();
    ASSERT_TRUE(seam.AllAnswered());
    EXPECT_EQ(flour->Quantity(), Zl("4"));
    EXPECT_EQ(Record(1, QStringLiteral("PRACA")), nullptr) << "a service changes no stock";
    TTowaryItem *record = Record(1, QStringLiteral("CHLEB"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Quantity(), Zl("3"));
    // The record made by producing takes the component cost as its purchase price, not the sales
    // price of 150.
    EXPECT_EQ(record->PurchasePrice(), Zl("100"));
    EXPECT_EQ(record->LumpSumCategory(), 2);
    auto *pw = dynamic_cast<TPZtka *>(WarehouseNotesList()->GetCurrent());
    ASSERT_NE(pw, nullptr);
    EXPECT_EQ(pw->GetKindName(), QStringLiteral(u"PW: Przyjęcie z produkcji"));
    ASSERT_EQ(pw->LineCount(), 1);
    EXPECT_EQ(pw->Line(0)->Quantity(), Zl("3"));
    EXPECT_TRUE(pw->StockSettled());
    EXPECT_TRUE(pw->MarkedPaid());
    EXPECT_EQ(pw->DeliveryForm(), QStringLiteral("produkcja"));
    const QString log = Log();
    EXPECT_TRUE(log.contains(QStringLiteral("\tMAKA\t10\t-6\t4\t"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("\tCHLEB\t0\t3\t3\t"))) << log.toStdString();
    // One production writes two log lines, one for the flour taken off and one for the bread
    // received, and both name the same receipt.
    EXPECT_EQ(log.count(QStringLiteral("TPZtka#") + pw->Number()), 2);

    // Producing again into the matching record adds to it.
    seam.ExpectInputBox(
        [](const TInputBoxRequest &request, TInputBoxResult &result) {
            // The first box is now off, because the earlier run made a goods record with the
            // product's code.
            EXPECT_FALSE(request.Bool[0]);
            result.Amount[0] = Zl("1").Units();
        },
        QStringLiteral("Wyprodukuj na magazyn"));
    seam.ExpectMessage(true, QStringLiteral(u"%Dodałem produkcję do magazynu."));
    module->bWyprodukujNaMagazynClick();
    EXPECT_EQ(record->Quantity(), Zl("4"));
    EXPECT_EQ(flour->Quantity(), Zl("2"));
    // Still the flour and the bread only: the second production went into the existing record.
    EXPECT_EQ(WarehouseList(1)->Count(), 2);
    // Without a receipt the log lines name the product itself.
    EXPECT_EQ(Log().count(QStringLiteral("\tTProdukt#Chleb\t")), 2) << Log().toStdString();
}

// No goods record exists for the bread, so selling 2 pieces takes the components instead: 2 x 2 =
// 4 kg of flour, leaving 6 of the 10.
TEST_F(Production, SellingAProductWithoutStockTakesItsComponentsOff)
{
    TTowaryItem *flour = AddGoods(QStringLiteral("MAKA"), QStringLiteral("Mąka"), "10");
    Bread();
    TeModulProdukcja *module = OpenProduction();
    ASSERT_NE(module, nullptr);
    seam.ExpectForm(QStringLiteral("TeNowaFakturaVAT"), [](TVqxForm &form) {
        TePanelTowary &t = Goods(form);
        // The module opens the invoice with the product already in row 1, so only the quantity is
        // changed here.
        EXPECT_EQ(t.Cell(1, TePanelTowary::colNazwa), QStringLiteral("Chleb"));
        t.SetCell(1, TePanelTowary::colIlosc, QStringLiteral("2"));
        t.Recalculate();
        PressButton(form, QStringLiteral("bOK"));
    });
    module->bSprzedajNaFaktureClick();
    ASSERT_TRUE(seam.AllAnswered());
    ASSERT_EQ(InvoicesList()->Count(), 1);
    EXPECT_EQ(flour->Quantity(), Zl("6"));
    auto *invoice = dynamic_cast<TCustomFaktura *>(InvoicesList()->GetItem(0));
    ASSERT_NE(invoice, nullptr);
    const QString log = Log();
    EXPECT_TRUE(log.contains(QStringLiteral("\tMAKA\t10\t-4\t6\t"))) << log.toStdString();
    // The flour's log line is tied to the invoice that caused it, since no warehouse note is made
    // for this sale.
    EXPECT_TRUE(log.contains(QStringLiteral("TFaktura#") + invoice->Number())) << log.toStdString();
}

TEST_F(Production, ProductsAndTheirComponentsReadBackAfterARestart)
{
    Bread();
    // The product was put into the list by the test and not through the card, so the list is
    // explicitly marked as changed before the save.
    ProductsList()->MarkModified();
    ASSERT_TRUE(SaveAllLists());
    const QString folder = CurrentIdentityFolder;
    Finish();
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("Produkcja.dat")));
    Start();
    ASSERT_EQ(ProductsList()->Count(), 1);
    auto *bread = dynamic_cast<TProdukt *>(ProductsList()->GetItem(0));
    ASSERT_NE(bread, nullptr);
    EXPECT_EQ(bread->Code(), QStringLiteral("CHLEB"));
    ASSERT_EQ(bread->Skladniki().Count(), 2);
    // The cost is worked out from the components, so 100 again shows that their prices and
    // quantities came back too.
    EXPECT_EQ(bread->GetComponentsCost(), Zl("100"));
}

// The product card reads a typed rate by the rate rules; a text no rule
// reads is refused by name and the product keeps its rate.
TEST_F(Production, TheCardReadsATypedRateOrRefusesIt)
{
    for (const TTypedVatRate &c : TypedVatRates()) {
        const QString typed = QString::fromUtf16(c.Text);
        TProdukt product;
        // Rate 3 is the starting value that a refusal has to leave in place. The product is made
        // anew for each case, so one case cannot affect the next.
        product.SetVatRate(Money::FromInteger(3));
        seam.ExpectForm(QStringLiteral("TeNowyProdukt"), [&](TVqxForm &form) {
            auto &card = static_cast<TeNowyProdukt &>(form);
            card.eNazwa->setEditText(QStringLiteral("Chleb"));
            card.eEAN->setEditText(QStringLiteral("5900000000001"));
            card.eStawkaVAT->setEditText(typed);
            // The message is expected only in the cases the rules refuse. In the others the card
            // has to close without one.
            if (RefusedIn(c, TVatRateUse::Goods))
                seam.ExpectMessage(true, VatRateRefusal(c));
            PressButton(form, QStringLiteral("bOK"));
            if (RefusedIn(c, TVatRateUse::Goods)) {
                EXPECT_EQ(form.ModalResult(), mrNone) << "the card stays open";
                // A refused card stays open and nothing else would end the dialog, so the handler
                // closes it as a cancel.
                form.SetModalResult(mrCancel);
            }
        });
        EXPECT_EQ(EditProdukt(&product), !RefusedIn(c, TVatRateUse::Goods)) << typed.toStdString();
        EXPECT_TRUE(seam.AllAnswered()) << typed.toStdString();
        EXPECT_EQ(product.VatRate(), Money::FromInteger(RefusedIn(c, TVatRateUse::Goods) ? 3 : c.Code)) << typed.toStdString();
        // A refusal changes nothing at all: the name typed alongside the rate does not reach the
        // product either, and it stays empty.
        EXPECT_EQ(product.Name(), RefusedIn(c, TVatRateUse::Goods) ? QString() : QStringLiteral("Chleb")) << typed.toStdString();
    }
}

// The card checks the name first and then the code, one message at a time. Each refusal leaves it
// open, so one handler can go through both and then succeed.
TEST_F(Production, TheCardRequiresNameAndCode)
{
    TProdukt product;
    seam.ExpectForm(QStringLiteral("TeNowyProdukt"), [this](TVqxForm &form) {
        auto &card = static_cast<TeNowyProdukt &>(form);
        // Typing starts at the name, not at the buttons made before it.
        QWidget *focus = form.focusWidget();
        EXPECT_TRUE(focus == card.eNazwa || card.eNazwa->isAncestorOf(focus))
            << (focus ? focus->objectName().toStdString() : "none");
        seam.ExpectMessage(true, QStringLiteral(u"Musisz podać nazwę gotowego produktu!"));
        PressButton(form, QStringLiteral("bOK"));
        card.eNazwa->setEditText(QStringLiteral("Chleb"));
        seam.ExpectMessage(true, QStringLiteral(u"Musisz podać unikalny kod gotowego produktu!\r\nNajlepiej kod "
                                                u"kreskowy EAN-13."));
        PressButton(form, QStringLiteral("bOK"));
        card.eEAN->setEditText(QStringLiteral("5900000000001"));
        // The price is typed with a decimal comma and has to be read as twelve and a half.
        card.eCena->setText(QStringLiteral("12,5"));
        PressButton(form, QStringLiteral("bOK"));
    });
    EXPECT_TRUE(EditProdukt(&product));
    EXPECT_EQ(product.Name(), QStringLiteral("Chleb"));
    EXPECT_EQ(product.Code(), QStringLiteral("5900000000001"));
    EXPECT_EQ(product.Price(), Zl("12,5"));
}

} // namespace
