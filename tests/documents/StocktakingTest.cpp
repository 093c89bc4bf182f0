// Stocktaking (prepared, counted, settled, its stock corrected through the
// stock log) and the undo of an inter-warehouse move.
#include "ScriptedDialogSeam.h"
#include "data/DataCommit.h"
#include "support/ErrorText.h"
#include "support/TypedNumbers.h"
#include "documents/DocumentTestSupport.h"

#include "core/Cp1250.h"
#include "core/ErrorLog.h"
#include "core/Options.h"
#include "data/PartyItem.h"
#include "documents/DocumentsParts.h"
#include "documents/GoodsLookup.h"
#include "documents/MagazynEdycjaRemanentu.h"
#include "documents/WarehouseStock.h"
#include "app/ModuleRegistry.h"
#include "ui/ClickableLabel.h"
#include "ui/VqxGrid.h"
#include "platform/ProgramFolder.h"
#include "app/PrintEngine.h"
#include "app/PrintPage.h"
#include "printing/PrintingStartup.h"
#include "app/NewDocRegistry.h"
#include "support/DataFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyleOptionViewItem>

#include <memory>

namespace {

// Takes a stocktaking from preparation through counting to settlement, and moves goods between
// warehouses and back, checking stock, document flags, log and printouts. Preparing adds a
// document to the warehouse notes list with a line for each item to count; settling opens the same
// dialog on that document, and its button can carry the counted differences into the goods.
// Dialogs and questions appear inside the tested calls, so a test queues its answers first, in the
// order they will come. Paid marks a stocktaking as settled, while StockSettled tells separately
// whether the stock was corrected.
class Stocktaking : public DocumentTest {
protected:
    // The users list is saved with the documents a dialog commits.
    Stocktaking() : DocumentTest({.Start = TDataSetup::TStart::PartyLists})
    {
        StartDocumentLists();
        // Its company name is the one a prepared stocktaking carries in DaneFirmy.
        auto *user = new tVqxItem;
        user->Dane.Firma = QStringLiteral("Moja Firma");
        UsersList()->Add(user);
        Opcje().StanyMagazynowe = true;
        Opcje().PytajoMagazyn = false;
    }
    // This body runs before the seam member and the base fixture are destroyed, so the lists are
    // freed while both still exist.
    ~Stocktaking() override
    {
        FreeDocumentLists();
    }
    // Only the register price is set, since a stocktaking values its lines by it. An empty name
    // becomes "Towar " and the code. The list holds the record; the pointer is for later checks.
    static TTowaryItem *Goods(int warehouse, const QString &code, const char *stock, const char *price = "5",
                              const QString &name = QString())
    {
        auto *t = new TTowaryItem;
        t->SetName(name.isEmpty() ? QStringLiteral("Towar ") + code : name);
        t->SetUnit(QStringLiteral("szt."));
        t->SetCode(code);
        t->SetQuantity(Zl(stock));
        t->SetRegisterPrice(Zl(price));
        WarehouseList(warehouse)->Add(t);
        return t;
    }
    // Commits before reading, and reads the whole log each time, so indexes count from the first
    // line the test wrote.
    static QStringList LogLines()
    {
        // The log as the end of the command or form leaves it: its commit writes
        // the lines of the changes it made durable.
        EXPECT_TRUE(CommitChangedData());
        QFile f(StockLogFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return DecodeCp1250(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // A stocktaking prepared through its dialog (its print question answered No).
    TCustomFaktura *Prepare()
    {
        // Queued before the call because the dialog opens and closes inside PrzygotujRemanent().
        seam.ExpectForm(QStringLiteral("TeMagazynEdycjaRemanentu"), [](TVqxForm &form) {
            PressButton(form, QStringLiteral("bPrzygotuj"));
        });
        seam.ExpectMessage(false, QStringLiteral(u"Czy wydrukować arkusz spisu?"));
        EXPECT_TRUE(PrzygotujRemanent());
        // The new document is the last one in the list. The cast gives null if it is of another
        // type, which is why callers assert the result.
        return dynamic_cast<TCustomFaktura *>(WarehouseNotesList()->GetItem(WarehouseNotesList()->Count() - 1));
    }
    // sendEvent delivers the key at once, so the form has handled it when this returns.
    static void PressKey(QWidget &form, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&form, &press);
    }

    // Holds the queued forms and messages; for a message the first argument is the answer given,
    // true for Yes or OK.
    TScriptedDialogSeam seam;
};

TEST_F(Stocktaking, NothingToCountIsRefused)
{
    // Services are left out even with a stock of 5, and goods with a stock of 0 are left out too,
    // so nothing remains to count.
    Goods(1, QStringLiteral("USL"), "5")->SetIsService(true);
    Goods(1, QStringLiteral("ZERO"), "0");
    const QString error = ErrorTextOf([] { PrzygotujRemanent(); });
    EXPECT_TRUE(error.contains(QStringLiteral(u"Nie znalazłem w bazie żadnych towarów o niezerowym stanie")));
    // The refusal comes before a document is added to the list.
    EXPECT_EQ(WarehouseNotesList()->Count(), 0);
}

TEST_F(Stocktaking, SharedCodesAskAndNoPreparesAnyway)
{
    Goods(1, QStringLiteral("KOD"), "2");
    // Differs from the first code only in case and therefore counts as the same code.
    Goods(1, QStringLiteral("kod"), "3");
    Goods(1, QStringLiteral("INNY"), "1");
    // These two come before the dialog that Prepare() queues. Answering No to both goes on with
    // all three goods, the shared code included.
    seam.ExpectMessage(false, QStringLiteral(u"Nie mogę przygotować remanentu. Jeden z towarów nie ma kodu"));
    seam.ExpectMessage(false, QStringLiteral(u"Czy chcesz teraz poprawić ten towar?"));
    TCustomFaktura *r = Prepare();
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->IsRemanent());
    EXPECT_EQ(r->LineCount(), 3);
    EXPECT_EQ(r->StockDate(), Today());
    EXPECT_EQ(r->DaneFirmy->Firma, QStringLiteral("Moja Firma"));
    EXPECT_FALSE(r->Paid());
    EXPECT_EQ(r->Line(1)->QuantityBefore(), Zl("3"));
    EXPECT_EQ(r->Line(1)->PriceBefore(), Zl("5"));

    // Cancel in the goods editor ends the preparation without a stocktaking.
    seam.ExpectMessage(true, QStringLiteral(u"Czy chcesz teraz poprawić ten towar?"));
    seam.ExpectForm(QStringLiteral("TeEdycjaDanychTowaru"), [](TVqxForm &form) { form.SetModalResult(mrCancel); });
    EXPECT_FALSE(PrzygotujRemanent());
    // Still the one stocktaking from the first half of the test.
    EXPECT_EQ(WarehouseNotesList()->Count(), 1);
}

TEST_F(Stocktaking, CountingCorrectsTheStockThroughTheLog)
{
    TTowaryItem *goods = Goods(1, QStringLiteral("MAKA"), "10", "5");
    TCustomFaktura *r = Prepare();
    ASSERT_TRUE(r);
    seam.ExpectForm(QStringLiteral("TeMagazynEdycjaRemanentu"), [](TVqxForm &form) {
        auto &f = static_cast<TeMagazynEdycjaRemanentu &>(form);
        EXPECT_FALSE(f.sg->IsHiddenColumn(8));
        // Only the counted columns take typing; the editor shows the number.
        QAbstractItemDelegate *delegate = f.sg->itemDelegate();
        const QStyleOptionViewItem option;
        // No editor at all means the cell is read-only: column 2 holds the name and column 10 the
        // value worked out from count and price.
        EXPECT_EQ(delegate->createEditor(f.sg->viewport(), option, f.sg->Model().index(1, 2)), nullptr);
        EXPECT_EQ(delegate->createEditor(f.sg->viewport(), option, f.sg->Model().index(1, 10)), nullptr);
        const QModelIndex counted = f.sg->Model().index(1, 8);
        // createEditor hands the widget to its caller, so it is kept in a unique_ptr and freed
        // with the lambda.
        std::unique_ptr<QWidget> editor(delegate->createEditor(f.sg->viewport(), option, counted));
        auto *edit = qobject_cast<QLineEdit *>(editor.get());
        ASSERT_TRUE(edit);
        delegate->setEditorData(edit, counted);
        EXPECT_EQ(edit->text(), QStringLiteral("10"));
        edit->setText(QStringLiteral("8"));
        // Writing the cell through the delegate is what the table does after typing; the summary
        // label and column 10 have to follow at once.
        delegate->setModelData(edit, &f.sg->Model(), counted);
        const QString line = f.lbSuma->Caption();
        // Book value 10 x 5 = 50, counted value 8 x 5 = 40, difference -10.
        EXPECT_TRUE(line.contains(QStringLiteral("50,00"))) << line.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral("<b>40,00"))) << line.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral("-10,00"))) << line.toStdString();
        EXPECT_TRUE(f.sg->PlainCell(1, 10).contains(QStringLiteral("40,00")));
        // A price that is no number keeps the one before.
        f.sg->SetCell(1, 9, QStringLiteral("pięć"));
        EXPECT_EQ(f.sg->PlainCell(1, 9), QStringLiteral("5"));
        PressButton(form, QStringLiteral("bWprowadzArkuszRoznic"));
    });
    // Both appear after the button is pressed: first the question, then the notice that the stock
    // was corrected.
    seam.ExpectMessage(true, QStringLiteral(u"Poprawić stany magazynowe?"));
    seam.ExpectMessage(true, QStringLiteral(u"Poprawiłem i rozliczyłem stany magazynowe."));
    EXPECT_TRUE(RozliczRemanent(r));
    EXPECT_EQ(goods->Quantity(), Zl("8"));
    EXPECT_TRUE(r->Paid());
    EXPECT_TRUE(r->StockSettled());
    EXPECT_EQ(r->GetKindName(), QStringLiteral("RM: Remanent rozliczony"));
    // Worked out from the document's lines, and must agree with what the dialog's label showed.
    const TRemanentValues v = RemanentValues(*r);
    EXPECT_EQ(v.Book, Zl("50"));
    EXPECT_EQ(v.Counted, Zl("40"));
    EXPECT_EQ(v.Difference, Zl("-10"));
    ASSERT_EQ(LogLines().size(), 1);
    // The log holds the difference and not the count: 10, then -2, giving 8.
    EXPECT_TRUE(LogLines()[0].contains(QStringLiteral("\tMAKA\t10\t-2\t8\t")));
    EXPECT_TRUE(LogLines()[0].contains(QStringLiteral("\tTRemanent#")));

    // Settled once: refused for settling, and its editor no longer asks.
    EXPECT_EQ(ErrorTextOf([r] { RozliczRemanent(r); }), QStringLiteral(u"Ten remanent jest już rozliczony!"));
    seam.ExpectForm(QStringLiteral("TeMagazynEdycjaRemanentu"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bZmien")); });
    // No message is queued, so the editor must save without offering the correction again; stock
    // and log stay as they were.
    EXPECT_TRUE(EdytujRemanent(r));
    EXPECT_EQ(goods->Quantity(), Zl("8"));
    EXPECT_EQ(LogLines().size(), 1);
}

// A count typed into a counted cell as the table types it: the cell shows the
// value taken and the line counts it, or the entry is refused naming the
// goods, the column and the text, and the cell keeps the count before it.
TEST_F(Stocktaking, ACountTypedIsTakenAsShownOrRefusedByName)
{
    TTowaryItem *goods = Goods(1, QStringLiteral("MAKA"), "10", "5", QStringLiteral(u"Mąka"));
    TCustomFaktura *r = Prepare();
    ASSERT_TRUE(r);
    seam.ExpectForm(QStringLiteral("TeMagazynEdycjaRemanentu"), [&](TVqxForm &form) {
        auto &f = static_cast<TeMagazynEdycjaRemanentu &>(form);
        QAbstractItemDelegate *delegate = f.sg->itemDelegate();
        const QModelIndex counted = f.sg->Model().index(1, 8);
        // Makes a new editor for each entry, as the table does. The assertion inside ends only
        // this lambda, not the test.
        const auto type = [&](const QString &text) {
            std::unique_ptr<QWidget> editor(delegate->createEditor(f.sg->viewport(), QStyleOptionViewItem(), counted));
            auto *edit = qobject_cast<QLineEdit *>(editor.get());
            ASSERT_TRUE(edit);
            edit->setText(text);
            delegate->setModelData(edit, &f.sg->Model(), counted);
        };
        for (const TTypedNumber &row : TypedNumbers()) {
            // Takes the row's expectations for typing into a cell. A null Value means that the
            // text must be refused.
            const TTypedNumber n = row.On(TTypedRoad::Cell);
            const QString text = QString::fromUtf16(n.Text);
            SCOPED_TRACE(text.toStdString());
            // Puts a known count in place first, so a refused entry is seen to leave 9 and not the
            // result of the row before.
            type(QStringLiteral("9"));
            // Refused as it is typed, before the cell keeps it: named so
            // ("5½", not the "5?" the cell would keep).
            TTypedNumber typed = n;
            typed.Shown = nullptr;
            if (!n.Value)
                seam.ExpectMessage(true, QStringLiteral(u"Towar „Mąka”: ") +
                                             TypedNumberRefusalPart(typed, QStringLiteral("Stan faktyczny")));
            type(text);
            // Stops here if an expected refusal did not appear, since it would otherwise be left
            // in the queue for the next row.
            ASSERT_TRUE(seam.AllAnswered());
            EXPECT_EQ(f.sg->PlainCell(1, 8), n.Value ? TypedNumberCellText(TypedNumberValue(n)) : QStringLiteral("9"));
            // The document's line changes while the dialog is still open, not only when it is
            // accepted.
            EXPECT_EQ(r->Line(0)->Quantity(), n.Value ? TypedNumberValue(n) : Zl("9"));
        }
        type(QStringLiteral("3"));
        // Queued only now, after the loop, because the refusals have to be answered before these.
        seam.ExpectMessage(true, QStringLiteral(u"Poprawić stany magazynowe?"));
        seam.ExpectMessage(true, QStringLiteral(u"Poprawiłem i rozliczyłem stany magazynowe."));
        PressButton(form, QStringLiteral("bWprowadzArkuszRoznic"));
    });
    EXPECT_TRUE(RozliczRemanent(r));
    ASSERT_TRUE(seam.AllAnswered());
    // The count typed last wins: 3 replaces the stock of 10.
    EXPECT_EQ(goods->Quantity(), Zl("3"));
}

TEST_F(Stocktaking, ClosingTheSettlingDialogLeavesItUnsettled)
{
    Goods(1, QStringLiteral("MAKA"), "10", "5");
    TCustomFaktura *r = Prepare();
    ASSERT_TRUE(r);
    // Esc, and the window closed: both leave the stocktaking as it was.
    seam.ExpectForm(QStringLiteral("TeMagazynEdycjaRemanentu"), [this](TVqxForm &form) {
        auto &f = static_cast<TeMagazynEdycjaRemanentu &>(form);
        // This change is what makes Esc ask; the close further down, with nothing changed, asks
        // nothing.
        f.sg->SetCell(1, 8, QStringLiteral("3"));
        seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
        PressKey(form, Qt::Key_Escape);
    });
    EXPECT_FALSE(RozliczRemanent(r));
    EXPECT_FALSE(r->Paid());
    // The settlement date must not remain behind after a cancelled settlement.
    EXPECT_EQ(r->PaymentDate(), 0);
    // The 3 typed in the dialog is undone and the line is back at the prepared 10.
    EXPECT_EQ(r->Line(0)->Quantity(), Zl("10"));
    seam.ExpectForm(QStringLiteral("TeMagazynEdycjaRemanentu"), [](TVqxForm &form) { form.close(); });
    EXPECT_FALSE(RozliczRemanent(r));
    EXPECT_FALSE(r->Paid());
    // Still open for settling.
    seam.ExpectForm(QStringLiteral("TeMagazynEdycjaRemanentu"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bWprowadzArkuszRoznic")); });
    // No to the correction still settles the stocktaking: Paid becomes true while StockSettled
    // stays false.
    seam.ExpectMessage(false, QStringLiteral(u"Poprawić stany magazynowe?"));
    EXPECT_TRUE(RozliczRemanent(r));
    EXPECT_TRUE(r->Paid());
    EXPECT_FALSE(r->StockSettled());
}

TEST_F(Stocktaking, RenamedOrMissingGoodsAskForANewRecord)
{
    TTowaryItem *renamed = Goods(1, QStringLiteral("AAA"), "4", "2");
    TTowaryItem *gone = Goods(1, QStringLiteral("BBB"), "1", "3");
    TCustomFaktura *r = Prepare();
    ASSERT_TRUE(r);
    // Both changes come after the preparation, so the document still carries the old name and the
    // missing code.
    renamed->SetName(QStringLiteral("Nowa nazwa"));
    // Remove gives up ownership of the record, and RetireObject takes it over.
    RetireObject(WarehouseList(1)->Remove(gone));
    seam.ExpectForm(QStringLiteral("TeMagazynEdycjaRemanentu"), [](TVqxForm &form) {
        auto &f = static_cast<TeMagazynEdycjaRemanentu &>(form);
        // The renamed record's name cell and the missing one's code cell are yellow.
        EXPECT_EQ(f.sg->CellStyle(1, 2).Background, QColor(255, 255, 0));
        // Column 1 holds the code. The renamed record is still found by it, so only its name is
        // marked.
        EXPECT_NE(f.sg->CellStyle(1, 1).Background, QColor(255, 255, 0));
        EXPECT_EQ(f.sg->CellStyle(2, 1).Background, QColor(255, 255, 0));
        f.sg->SetCell(2, 8, QStringLiteral("2"));
        PressButton(form, QStringLiteral("bWprowadzArkuszRoznic"));
    });
    seam.ExpectMessage(true, QStringLiteral(u"Poprawić stany magazynowe?"));
    // The answers follow the order of the lines. No for the renamed goods keeps their record at 4,
    // which is also the count; Yes for the missing ones makes a new record.
    seam.ExpectMessage(false, QStringLiteral(u"o innej nazwie niż podczas rozpoczynania remanentu"));
    seam.ExpectMessage(true, QStringLiteral(u"nie udało się znaleźć odpowiednika"));
    seam.ExpectMessage(true, QStringLiteral(u"Poprawiłem"));
    EXPECT_TRUE(RozliczRemanent(r));
    EXPECT_EQ(renamed->Quantity(), Zl("4"));
    TTowaryItem *made = FindTowarByCode(WarehouseList(1), QStringLiteral("BBB"), false);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Quantity(), Zl("2"));
    // The name comes from the document's line, as the old record is gone.
    EXPECT_EQ(made->Name(), QStringLiteral("Towar BBB"));
    // A record made while settling starts at 0 and gets the whole count as its change: 0 + 2 = 2.
    EXPECT_TRUE(LogLines().last().contains(QStringLiteral("\tBBB\t0\t2\t2\t")));
}

TEST_F(Stocktaking, ReachedThroughTheRegistries)
{
    // Fills the registries that the calls below go through; nothing here calls the stocktaking
    // functions directly until the settlement.
    RegisterDocumentsParts();
    EXPECT_TRUE(IsModuleFormRegistered(220));
    EXPECT_EQ(ModuleFormClass(220).Name(), QStringLiteral("TeModulMagazyn"));
    TTowaryItem *goods = Goods(1, QStringLiteral("MAKA"), "10", "5");
    seam.ExpectForm(QStringLiteral("TeMagazynEdycjaRemanentu"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bPrzygotuj")); });
    seam.ExpectMessage(false, QStringLiteral(u"Czy wydrukować arkusz spisu?"));
    EXPECT_TRUE(DocumentsServices().PrzygotujRemanent());
    // The list was empty before, so the prepared document is item 0.
    auto *r = dynamic_cast<TCustomFaktura *>(WarehouseNotesList()->GetItem(0));
    ASSERT_TRUE(r);
    seam.ExpectForm(QStringLiteral("TeMagazynEdycjaRemanentu"), [](TVqxForm &form) {
        static_cast<TeMagazynEdycjaRemanentu &>(form).sg->SetCell(1, 8, QStringLiteral("9"));
        PressButton(form, QStringLiteral("bWprowadzArkuszRoznic"));
    });
    seam.ExpectMessage(true, QStringLiteral(u"Poprawić stany magazynowe?"));
    seam.ExpectMessage(true, QStringLiteral(u"Poprawiłem"));
    EXPECT_TRUE(RozliczRemanent(r));
    EXPECT_EQ(goods->Quantity(), Zl("9"));
    // The document editor gives a stocktaking its own dialog.
    seam.ExpectForm(QStringLiteral("TeMagazynEdycjaRemanentu"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bZmien")); });
    // The general entry for editing documents has to open the stocktaking dialog, and the queued
    // form fails the test if another one appears.
    EXPECT_TRUE(DocumentsServices().EditDocument(r));
    // The registry outlives the fixture, so it is emptied for the tests that follow.
    UnregisterModuleForms();
}

TEST_F(Stocktaking, APreparedOnePrintsItsCountSheetASettledOneItsSettlement)
{
    RegisterDocumentsParts();
    // Drukuj() needs the printing parts registered besides the documents' own.
    RegisterPrintingParts();
    ResetPrinters();
    Goods(1, QStringLiteral("MAKA"), "10", "5");
    TCustomFaktura *r = Prepare();
    ASSERT_TRUE(r);
    // Each print job leaves one PDF in the program folder, so the number of files tells how many
    // jobs ran.
    const auto pdfs = [] { return QDir(ProgramFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files); };
    // Joins the texts of all pages of the last job, so a check does not depend on the page a text
    // landed on.
    const auto lastJob = [] {
        QStringList texts;
        for (const auto &page : LastPrintoutPages())
            texts << PageTexts(*page);
        return texts.join(u'\n');
    };
    {
        // The switches live only as long as this block, which therefore holds just the one print.
        TPrintSwitches quiet(true, true);
        r->Drukuj();
    }
    QString job = lastJob();
    EXPECT_TRUE(job.contains(QStringLiteral("arkusz wydrukowano"))) << job.toStdString();
    EXPECT_TRUE(job.contains(QStringLiteral("Towar MAKA")));
    EXPECT_FALSE(job.contains(QStringLiteral("data rozliczenia:"))) << "not the document form";
    EXPECT_EQ(pdfs().size(), 1) << pdfs().join(u',').toStdString();

    // Settled: the valued sheet. The journal names every printout: this
    // print adds the valued sheet and no count sheet; the job is that sheet,
    // not the document's own form.
    r->SetPaid(true);
    r->SetPaymentDate(Today());
    const auto journal = [] { return DecodeCp1250(TTempProgramFolder::ReadFile(JournalFileName())); };
    // Remembers the length so that only what the second print adds is examined.
    const qsizetype journalBefore = journal().size();
    // Switched on after the first print, so that the journal records the second one.
    OpcjeProgramu().DziennikZapisujDrukowanie = true;
    {
        TPrintSwitches quiet(true, true);
        r->Drukuj();
    }
    const QString added = journal().mid(journalBefore);
    EXPECT_TRUE(added.contains(QStringLiteral(u"Tytuł=") + PrintKindName(TPrintKind::Remanent) + QStringLiteral(" Remanent\r\n")))
        << added.toStdString();
    EXPECT_FALSE(added.contains(QStringLiteral(" Spis z natury"))) << added.toStdString();
    // Exactly one more file, so the settled document did not print a second sheet beside the
    // valued one.
    EXPECT_EQ(pdfs().size(), 2) << pdfs().join(u',').toStdString();
    job = lastJob();
    EXPECT_TRUE(job.contains(QStringLiteral("Remanent ze spisu z natury")) && job.contains(QStringLiteral("Spis wyceniono dnia:")))
        << job.toStdString();
    EXPECT_FALSE(job.contains(QStringLiteral("data rozliczenia:"))) << "not the document form";
    EXPECT_FALSE(job.contains(QStringLiteral("Spis należy wycenić")));
    ResetPrinters();
    UnregisterNewDocumentForms();
    UnregisterModuleForms();
}

// The warehouse road's move: 2 of MAKA from warehouse 1 (7) to warehouse 2,
// stored, read back after a restart and undone.
TEST_F(Stocktaking, MoveIsUndoneByTheReverseMove)
{
    TTowaryItem *maka = Goods(1, QStringLiteral("MAKA"), "7");
    // Allocated with new because the list takes it over; it has to be a list member to be saved
    // and read back.
    auto *mm = new TMMka;
    mm->SetNumber(QStringLiteral("MM/1/2007"));
    mm->SetTextBeforeLines(QStringLiteral(u"Przesunięcie magazynowe:\r\nz magazynu: Magazyn podstawowy\r\ndo magazynu: "
                                 u"Magazyn dodatkowy nr 2"));
    // The numbers are stored with the document, so its undo does not depend on the names in the
    // text.
    mm->SetSourceWarehouse(1);
    mm->SetTargetWarehouse(2);
    TTowaryItem *line = AddLine(*mm, "2", "5", 22, QStringLiteral("Mąka"));
    line->SetCode(QStringLiteral("MAKA"));
    WarehouseNotesList()->Add(mm);
    mm->MoveStock(WarehouseList(1), WarehouseList(2));
    EXPECT_EQ(maka->Quantity(), Zl("5"));
    // All three lists have to be written, as the reload below starts from the files alone.
    for (int kind : {1, 2})
        ASSERT_TRUE(WarehouseList(kind)->Save());
    ASSERT_TRUE(WarehouseNotesList()->Save());
    // Stands for a program restart. The pointers maka, mm and line are dead from here on, so
    // everything is looked up again below.
    FreeDocumentLists();
    StartDocumentLists();

    auto *stored = dynamic_cast<TCustomFaktura *>(WarehouseNotesList()->GetItem(0));
    ASSERT_TRUE(stored && stored->IsMMka());
    // The flag must survive saving, since it tells that there is a move to undo.
    EXPECT_TRUE(stored->StockSettled());
    EXPECT_TRUE(UndoMMStock(*stored));
    EXPECT_FALSE(stored->StockSettled());
    EXPECT_EQ(FindTowarByCode(WarehouseList(1), QStringLiteral("MAKA"), false)->Quantity(), Zl("7"));
    // The record made by the move stays in warehouse 2 with a stock of 0; it is not removed.
    EXPECT_EQ(FindTowarByCode(WarehouseList(2), QStringLiteral("MAKA"), false)->Quantity(), Zl("0"));
    const QStringList log = LogLines();
    // Two lines for the move and two for its undo. The undo takes the goods off the target first,
    // 2 - 2 = 0, and then returns them to the source, 5 + 2 = 7.
    ASSERT_EQ(log.size(), 4);
    EXPECT_TRUE(log[2].contains(QStringLiteral("\tMAKA\t2\t-2\t0\t")));
    EXPECT_TRUE(log[3].contains(QStringLiteral("\tMAKA\t5\t2\t7\t")));
    EXPECT_TRUE(log[3].contains(QStringLiteral("TMMka#MM/1/2007")));
}

TEST_F(Stocktaking, OlderMovesAreMatchedByTheirWarehouseNames)
{
    // Warehouse 3 takes part only while this option is on.
    Opcje().JestMagazyn3 = true;
    TTowaryItem *from = Goods(3, QStringLiteral("X"), "1");
    TTowaryItem *to = Goods(1, QStringLiteral("X"), "4");
    TMMka mm;
    // No warehouse numbers are set, so the names in this text have to decide. The upper case shows
    // that case is ignored.
    mm.SetTextBeforeLines(QStringLiteral(u"Przesunięcie magazynowe:\r\nz magazynu: MAGAZYN DODATKOWY NR 3\r\ndo magazynu: "
                                u"Magazyn podstawowy"));
    // The move itself is never run here; the flag and the stocks of 1 and 4 describe the state
    // after it.
    mm.SetStockSettled(true);
    AddLine(mm, "3", "5", 22, QStringLiteral("Towar X"))->SetCode(QStringLiteral("X"));
    int source = 0, target = 0;
    ASSERT_TRUE(GetMMWarehouses(mm, source, target));
    EXPECT_EQ(source, 3);
    EXPECT_EQ(target, 1);
    // The general undo recognises the move and carries 3 back: 1 + 3 = 4 in warehouse 3 and 4 - 3
    // = 1 in warehouse 1.
    UndoDocumentStock(mm);
    EXPECT_EQ(from->Quantity(), Zl("4"));
    EXPECT_EQ(to->Quantity(), Zl("1"));

    // Names no warehouse bears: the stock stays and the user is told.
    mm.SetTextBeforeLines(QStringLiteral(u"Przesunięcie magazynowe:\r\nz magazynu: Piwnica\r\ndo magazynu: Strych"));
    // Set again so that the document once more has a move to undo.
    mm.SetStockSettled(true);
    seam.ExpectMessage(true, QStringLiteral(u"Nie mogę cofnąć przesunięcia MM!"));
    EXPECT_FALSE(UndoMMStock(mm));
    // A failed undo keeps the flag, so the document still counts as moved and the undo can be
    // tried again.
    EXPECT_TRUE(mm.StockSettled());
    EXPECT_EQ(from->Quantity(), Zl("4"));
    EXPECT_EQ(to->Quantity(), Zl("1"));
}

} // namespace
