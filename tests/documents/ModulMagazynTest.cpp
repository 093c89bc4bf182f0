// The warehouse module: its kind filter, deleting documents with their stock
// effect, the stock commands on moves and stocktakings, and the sorting of
// the stored list.
#include "ScriptedDialogSeam.h"
#include "data/DataCommit.h"
#include "support/ErrorText.h"
#include "documents/DocumentTestSupport.h"

#include "core/Cp1250.h"
#include "data/PartyItem.h"
#include "documents/GoodsLookup.h"
#include "documents/ModulMagazyn.h"
#include "app/GridService.h"
#include "ui/VqxGrid.h"

#include <QCheckBox>

#include <memory>

namespace {

// Runs the warehouse module's filters, deletion, stock commands and sorting on a form created
// directly, without the module host. Note and Goods fill the lists the form reads, and Show must
// follow them, because it refreshes the grid. Commands act on the row chosen with Select, and a
// question they ask has to be scripted in the seam beforehand. Results are read from the goods'
// quantities, the stored list, the grid and the stock log.
class ModulMagazyn : public DocumentTest {
protected:
    ModulMagazyn()
    {
        StartDocumentLists();
        // The options are set before the form is created; the sorting test likewise makes a new
        // form after changing one.
        Opcje().StanyMagazynowe = true;
        Opcje().PytajoMagazyn = false;
        module.reset(CreateForm<TeModulMagazyn>());
        module->resize(1000, 600);
    }
    ~ModulMagazyn() override { module.reset(); }

    // The name and code are built as Note builds them for its lines, so a note with the same code
    // finds this item. The list takes the object, and the pointer is returned only for checking
    // its quantity.
    static TTowaryItem *Goods(int warehouse, const QString &code, const char *stock)
    {
        auto *t = new TTowaryItem;
        t->SetName(QStringLiteral("Towar ") + code);
        t->SetCode(code);
        t->SetQuantity(Zl(stock));
        WarehouseList(warehouse)->Add(t);
        return t;
    }
    // Adds a document of one line, dated in June 2007, at the end of the list. The code set on the
    // line is what ties it to an item of goods. The typed pointer lets a test set what only that
    // kind has, such as the warehouses of a move.
    template <class T> T *Note(const QString &number, const char *quantity, const QString &code, int day = 14)
    {
        auto *d = new T;
        d->SetNumber(number);
        d->SetIssueDate(EncodeDate(2007, 6, day));
        AddLine(*d, quantity, "5", 22, QStringLiteral("Towar ") + code)->SetCode(code);
        WarehouseNotesList()->Add(d);
        return d;
    }
    QStringList ListedNumbers()
    {
        QStringList numbers;
        // Row 0 is the header, and a body row without a document is passed over by the cast.
        for (int row = 1; row <= module->sg->Model().LastBodyRow(); ++row)
            if (auto *d = dynamic_cast<TCustomFaktura *>(module->sg->RowObject(row)))
                numbers << d->Number();
        return numbers;
    }
    void Show()
    {
        // With this box clear, the grid follows the order of adding, which the expected lists rely
        // on.
        module->cbWstecz->setChecked(false);
        module->show();
        module->RefreshList();
    }
    // ASSERT_TRUE needs a function returning void. A failure here ends only this helper, not the
    // test that called it.
    void Select(tVqxObject *object) { ASSERT_TRUE(SelectGridObject(module->sg, object)); }
    static QStringList LogLines()
    {
        // The log as the end of the command or form leaves it: its commit writes
        // the lines of the changes it made durable.
        EXPECT_TRUE(CommitChangedData());
        QFile f(StockLogFile());
        // A log that cannot be opened, such as one not yet written, counts as no lines.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // Empty parts are skipped, so the line break at the end of the file is not counted as a
        // line.
        return DecodeCp1250(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    TScriptedDialogSeam seam;
    std::unique_ptr<TeModulMagazyn> module;
};

TEST_F(ModulMagazyn, KindAndCoverageBoxesFilter)
{
    // The follow-up document makes this the one note covered by an invoice.
    Note<TWZtka>(QStringLiteral("WZ/1/2007"), "1", QStringLiteral("A"))->SetFollowUpDocument(QStringLiteral("FV/1/2007"));
    Note<TPZtka>(QStringLiteral("PZ/1/2007"), "1", QStringLiteral("A"));
    Note<TMMka>(QStringLiteral("MM/1/2007"), "1", QStringLiteral("A"));
    Note<TRemanent>(QStringLiteral("RM/1/2007"), "1", QStringLiteral("A"));
    Show();
    EXPECT_EQ(ListedNumbers().size(), 4);
    module->cbPZ->setChecked(true);
    // The box for receipts also lets through the move between warehouses; with no box ticked, all
    // four were listed.
    EXPECT_EQ(ListedNumbers(), QStringList({QStringLiteral("PZ/1/2007"), QStringLiteral("MM/1/2007")}));
    module->cbPZ->setChecked(false);
    module->cbPokryteFaktura->setChecked(true);
    EXPECT_EQ(ListedNumbers(), QStringList({QStringLiteral("WZ/1/2007")}));
    module->cbNiePokryteFaktura->setChecked(true);
    // Both coverage boxes together cancel out: the stocktaking, the receipt and the move return as
    // well.
    EXPECT_EQ(ListedNumbers().size(), 4);
    module->cbWstecz->setChecked(true);
    // Reversed, the list starts with the document added last.
    EXPECT_EQ(ListedNumbers().first(), QStringLiteral("RM/1/2007"));
    // The kind, marks and the escaped contractor in the row.
    auto *wz = dynamic_cast<TCustomFaktura *>(WarehouseNotesList()->GetItem(0));
    wz->DaneKontrahenta.Edit().Firma = QStringLiteral("<b>Zły</b>");
    wz->SetStockSettled(true);
    // The fields were changed on the document itself, so the grid shows them only after a refresh.
    module->RefreshList();
    const int row = module->sg->RowOfObject(wz);
    EXPECT_TRUE(module->sg->Cell(row, 1).contains(QStringLiteral("WZ: Wydanie na zewnątrz")));
    EXPECT_TRUE(module->sg->Cell(row, 1).contains(QStringLiteral("MAG")));
    EXPECT_TRUE(module->sg->Cell(row, 3).contains(QStringLiteral(u"&lt;b>Zły&lt;/b>")));
}

TEST_F(ModulMagazyn, DeletingUndoesEachKindOfStockEffect)
{
    TTowaryItem *a = Goods(1, QStringLiteral("A"), "10");
    auto *wz = Note<TWZtka>(QStringLiteral("WZ/1/2007"), "3", QStringLiteral("A"));
    wz->TakeStockOff();
    auto *mm = Note<TMMka>(QStringLiteral("MM/1/2007"), "2", QStringLiteral("A"));
    mm->SetSourceWarehouse(1);
    mm->SetTargetWarehouse(2);
    mm->MoveStock(WarehouseList(1), WarehouseList(2));
    // The move put the item into the second warehouse, where the test had added none. In the
    // first, 10 less 3 for the issue and 2 for the move leaves 5.
    TTowaryItem *a2 = FindTowarByCode(WarehouseList(2), QStringLiteral("A"), false);
    ASSERT_TRUE(a2);
    EXPECT_EQ(a->Quantity(), Zl("5"));
    // A corrected stocktaking: the counted stock stays when it goes.
    auto *rm = Note<TRemanent>(QStringLiteral(""), "5", QStringLiteral("A"));
    rm->SetStockSettled(true);
    rm->SetPaid(true);
    Show();
    // The steps above may have logged changes already, so later counts are relative to this one.
    const int logged = int(LogLines().size());

    Select(mm);
    seam.ExpectMessage(true, QStringLiteral(u"Czy usunąć ten dokument?"));
    module->bUsunDokumentClick();
    // Deleting the move undoes both sides: 5 + 2 = 7 here and 2 - 2 = 0 in the target, with two
    // log lines. The emptied item stays in its warehouse.
    EXPECT_EQ(a->Quantity(), Zl("7"));
    EXPECT_EQ(a2->Quantity(), Zl("0"));
    EXPECT_EQ(LogLines().size(), logged + 2);

    Select(rm);
    seam.ExpectMessage(true, QStringLiteral(u"Czy usunąć ten dokument?"));
    module->bUsunDokumentClick();
    EXPECT_EQ(a->Quantity(), Zl("7"));

    Select(wz);
    seam.ExpectMessage(false, QStringLiteral(u"Czy usunąć ten dokument?"));
    module->bUsunDokumentClick();
    // The answer no leaves both the document and the stock alone.
    EXPECT_EQ(a->Quantity(), Zl("7"));
    seam.ExpectMessage(true, QStringLiteral(u"Czy usunąć ten dokument?"));
    module->bUsunDokumentClick();
    EXPECT_EQ(a->Quantity(), Zl("10"));
    EXPECT_EQ(WarehouseNotesList()->Count(), 0);
    // Two lines for the move and one for the issue; the stocktaking and the refused deletion add
    // none.
    EXPECT_EQ(LogLines().size(), logged + 3);
}

TEST_F(ModulMagazyn, StockCommandsOnMovesAndStocktakings)
{
    TTowaryItem *a = Goods(1, QStringLiteral("A"), "10");
    auto *mm = Note<TMMka>(QStringLiteral("MM/1/2007"), "4", QStringLiteral("A"));
    mm->SetSourceWarehouse(1);
    mm->SetTargetWarehouse(2);
    auto *rm = Note<TRemanent>(QStringLiteral(""), "5", QStringLiteral("A"));
    Show();
    Select(mm);
    // The move has not touched the stock yet. The command takes 4 from 10 and marks the document,
    // and the opposite command restores both the level and the mark.
    module->zdejmij1Click();
    EXPECT_EQ(a->Quantity(), Zl("6"));
    EXPECT_TRUE(mm->StockSettled());
    module->przywr1Click();
    EXPECT_EQ(a->Quantity(), Zl("10"));
    EXPECT_FALSE(mm->StockSettled());

    Select(rm);
    // Both stock commands refuse a stocktaking with an error, and the quantity stays as it was.
    EXPECT_EQ(ErrorTextOf([this] { module->zdejmij1Click(); }),
              QStringLiteral(u"Zdejmowanie stanów magazynowych nie dotyczy remanentów."));
    EXPECT_TRUE(ErrorTextOf([this] { module->przywr1Click(); }).contains(QStringLiteral("remanent")));
    EXPECT_EQ(a->Quantity(), Zl("10"));

    Select(mm);
    // The other way round, settling is only for stocktakings, so a selected move is refused.
    EXPECT_EQ(ErrorTextOf([this] { module->bRozliczRemanentClick(); }),
              QStringLiteral(u"Wybierz remanent, który chcesz rozliczyć!"));
}

TEST_F(ModulMagazyn, SortingByNumberAndDateKeepsEqualKeysInOrder)
{
    Note<TWZtka>(QStringLiteral("WZ/10/2007"), "1", QStringLiteral("A"), 20);
    Note<TWZtka>(QStringLiteral("WZ/2/2007"), "1", QStringLiteral("A"), 21);
    // The helper dates everything in June, so the May date is set afterwards.
    Note<TWZtka>(QStringLiteral("WZ/7/2007"), "1", QStringLiteral("A"), 1)->SetIssueDate(EncodeDate(2007, 5, 30));
    Note<TPZtka>(QStringLiteral("PZ/1/2007"), "1", QStringLiteral("A"), 21);
    Note<TRemanent>(QStringLiteral("B"), "1", QStringLiteral("A"))->SetIssueDate(0);
    Show();
    module->Posortujwgnumerw1Click();
    // Reads the list itself and not the grid, as the command sorts the stored documents.
    const auto stored = [] {
        QStringList numbers;
        for (qsizetype i = 0; i < WarehouseNotesList()->Count(); ++i)
            numbers << dynamic_cast<TCustomFaktura *>(WarehouseNotesList()->GetItem(i))->Number();
        return numbers;
    };
    // The undated one comes first, then May before June, and within June the numbers as numbers:
    // 1, 2, 10, where text order would put 10 before 2. The number outweighs the day: WZ/2 of the
    // 21st stands before WZ/10 of the 20th.
    EXPECT_EQ(stored(), QStringList({QStringLiteral("B"), QStringLiteral("WZ/7/2007"), QStringLiteral("PZ/1/2007"),
                                     QStringLiteral("WZ/2/2007"), QStringLiteral("WZ/10/2007")}));
    // The sorting command has already saved the new order.
    EXPECT_FALSE(WarehouseNotesList()->NeedsSave());
    module->Posortujwgdat1Click();
    // PZ/1 and WZ/2 share 21 June and keep the order the sort by number left them in, though WZ/2
    // was added first.
    EXPECT_EQ(stored(), QStringList({QStringLiteral("B"), QStringLiteral("WZ/7/2007"), QStringLiteral("WZ/10/2007"),
                                     QStringLiteral("PZ/1/2007"), QStringLiteral("WZ/2/2007")}));
    // The period shown (this year) leaves out the undated one.
    EXPECT_EQ(ListedNumbers(), stored().mid(1));
    // The whole period filters no date: the undated one is listed too.
    Opcje().WybierajWszystko = true;
    // The new form is created before the old one is destroyed, so for a moment both exist.
    module.reset(CreateForm<TeModulMagazyn>());
    Show();
    EXPECT_EQ(ListedNumbers(), stored());
}

} // namespace
