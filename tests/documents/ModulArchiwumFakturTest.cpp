// The invoice archive module: moving a document back (both files saved at
// once), deleting without any stock question, the net totals in the footer.
#include "documents/ListModuleTestSupport.h"
#include "support/ErrorText.h"

#include "documents/DocumentCommands.h"
#include "documents/ModulArchiwumFaktur.h"
#include "documents/TowaryItem.h"

#include <QDir>
#include <QFile>

namespace {

using ModulArchiwumFaktur = ListModuleTest;

// Runs the archive module's commands on real document lists and checks the lists, the grid, the
// saved files and the error texts. Invoices go into the lists before the module opens, so that its
// grid shows them; a row is then selected and the command's handler called directly. A command
// that asks takes its answer from the seam, so the expected question must be set before the call.
// Where the command refuses outright, no question is set and the error text is compared.
TEST_F(ModulArchiwumFaktur, MovingBackSavesBothListsAndLeavesTheArchive)
{
    Invoice(InvoicesList(), QStringLiteral("F/9"), QStringLiteral("Gamma"));
    Invoice(InvoiceArchiveList(), QStringLiteral("F/1"), QStringLiteral("Alfa"));
    TFaktura *back = Invoice(InvoiceArchiveList(), QStringLiteral("F/2"), QStringLiteral("Beta"));
    auto *m = Open<TeModulArchiwumFaktur>(202);
    ASSERT_NE(m, nullptr);
    // A header, two invoices and the footer make four rows.
    ASSERT_EQ(m->sg->RowCount(), 4);
    m->sg->SelectRow(RowOf(*m->sg, back));
    // Answering no must leave the document in the archive; the second call, answered yes, moves
    // it.
    seam.ExpectMessage(false, QStringLiteral(u"Czy przenieść tę fakturę z powrotem do wykazu faktur?"));
    m->Przeniefakturzpowrotemdowykazufaktur1Click();
    EXPECT_EQ(InvoiceArchiveList()->Count(), 2);
    seam.ExpectMessage(true, QStringLiteral(u"Czy przenieść tę fakturę z powrotem do wykazu faktur?"));
    m->Przeniefakturzpowrotemdowykazufaktur1Click();
    ASSERT_TRUE(seam.AllAnswered());
    // The command refreshes the grid itself: one invoice is left between header and footer.
    EXPECT_EQ(m->sg->RowCount(), 3);

    // What is on disk, read again from the files.
    ResetModuleHost();
    // The lists are dropped and started again so that their contents come from the files. The
    // reloaded documents are new objects, hence the comparison by number below.
    FreeDocumentLists();
    FreeRetiredObjects();
    StartDocumentLists();
    ASSERT_EQ(InvoicesList()->Count(), 2);
    // The returned invoice stands after the one already listed.
    EXPECT_EQ(dynamic_cast<TFaktura *>(InvoicesList()->GetItem(1))->Number(), QStringLiteral("F/2"));
    ASSERT_EQ(InvoiceArchiveList()->Count(), 1);
    EXPECT_EQ(dynamic_cast<TFaktura *>(InvoiceArchiveList()->GetItem(0))->Number(), QStringLiteral("F/1"));
}

TEST_F(ModulArchiwumFaktur, ADocumentLeavesTheArchiveOnlyOnceTheInvoicesListIsSaved)
{
    TFaktura *d = Invoice(InvoiceArchiveList(), QStringLiteral("F/1"), QStringLiteral("Alfa"));
    // The invoices list is used once while its folder still exists, before the folder is removed
    // below.
    InvoicesList()->Count();
    auto *m = Open<TeModulArchiwumFaktur>(202);
    ASSERT_NE(m, nullptr);
    // Row 0 is the header, so row 1 is the only invoice.
    m->sg->SelectRow(1);
    // The data folder is gone: the commit of both files cannot be made, and
    // neither file is written alone.
    ASSERT_TRUE(QDir(CurrentIdentityFolder).removeRecursively());
    seam.ExpectMessage(true, QStringLiteral(u"Czy przenieść tę fakturę z powrotem do wykazu faktur?"));
    EXPECT_EQ(ErrorTextOf([m] { m->Przeniefakturzpowrotemdowykazufaktur1Click(); }),
              QStringLiteral(u"Nie udało się zapisać wykazu faktur; faktura została w archiwum."));
    EXPECT_TRUE(seam.AllAnswered()) << seam.Messages().join(QStringLiteral(" | ")).toStdString();
    // The failed save is undone in both lists: nothing stays among the invoices, and the archive
    // holds the very same object, not a copy.
    EXPECT_EQ(InvoicesList()->Count(), 0);
    ASSERT_EQ(InvoiceArchiveList()->Count(), 1);
    EXPECT_EQ(InvoiceArchiveList()->GetItem(0), d);
    // The failed commit must not create the folder again by itself; the test makes it anew before
    // the fixture is torn down.
    EXPECT_FALSE(QDir(CurrentIdentityFolder).exists());
    QDir().mkpath(CurrentIdentityFolder);
}

TEST_F(ModulArchiwumFaktur, DeletingNeverTouchesStockAndTheFooterSumsNetTotals)
{
    Opcje().StanyMagazynowe = true;
    TFaktura *sold = Invoice(InvoiceArchiveList(), QStringLiteral("F/1"), QStringLiteral("Alfa"));
    // The invoice takes its goods off stock first. Without that, deleting it would have no stock
    // effect to give back and the check at the end would prove nothing.
    sold->TakeStockOff();
    ASSERT_TRUE(sold->StockSettled());
    auto *goods = dynamic_cast<TTowaryItem *>(WarehouseList(1)->GetItem(0));
    ASSERT_NE(goods, nullptr);
    // The level is noted after the taking off, and deleting must leave it there.
    const Money stock = goods->Quantity();
    TFaktura *other = Invoice(InvoiceArchiveList(), QStringLiteral("F/2"), QStringLiteral("<b>Beta</b>"));
    // The second invoice becomes 10 + 2 × 50 = 110 net.
    AddLine(*other, "2", "50", 7);

    auto *m = Open<TeModulArchiwumFaktur>(202);
    ASSERT_NE(m, nullptr);
    TVqxGrid &sg = *m->sg;
    ASSERT_EQ(sg.RowCount(), 4);
    const int footer = sg.RowCount() - 1;
    // Gross first in each cell, the net totals summed: 10,00 + 110,00.
    EXPECT_TRUE(Plain(sg.Cell(1, 4)).startsWith(QStringLiteral(u"12,20 zł"))) << sg.Cell(1, 4).toStdString();
    EXPECT_TRUE(Plain(sg.Cell(footer, 4)).contains(QStringLiteral("120,00"))) << sg.Cell(footer, 4).toStdString();
    EXPECT_TRUE(Plain(sg.Cell(2, 2)).startsWith(QStringLiteral("<b>Beta</b>"))) << "names are escaped";

    sg.SelectRow(RowOf(sg, sold));
    seam.ExpectMessage(true, QStringLiteral(u"Czy usunąć tę fakturę?"));
    m->Usutfaktur1Click();
    ASSERT_TRUE(seam.AllAnswered());
    EXPECT_EQ(InvoiceArchiveList()->Count(), 1);
    EXPECT_EQ(goods->Quantity(), stock);
    // Header, one invoice and footer remain.
    EXPECT_EQ(sg.RowCount(), 3);
}

// An archived invoice with corrections, archived or still listed, is not
// deleted before them: the refusal names them.
TEST_F(ModulArchiwumFaktur, AnInvoiceIsDeletedOnlyAfterItsCorrections)
{
    TFaktura *sold = Invoice(InvoiceArchiveList(), QStringLiteral("F/1"), QStringLiteral("Alfa"));
    // The correction carries the sold invoice's number, issue date and register key, which tie it
    // to that invoice. It goes into the list given, so that one can be archived and the other
    // still listed.
    const auto correction = [sold](tVqxList *list, const QString &number) {
        auto *k = new TFaktura;
        k->SetCorrection(true);
        k->SetVatInvoice(true);
        k->SetNumber(number);
        k->SetIssueDate(Today());
        k->SetFollowUpDocument(sold->Number());
        k->SetCorrectedIssueDate(sold->IssueDate());
        k->SetCorrectedKey(sold->RegisterKey());
        list->Add(k);
        return k;
    };
    TFaktura *archived = correction(InvoiceArchiveList(), QStringLiteral("K/1"));
    TFaktura *listed = correction(InvoicesList(), QStringLiteral("K/2"));
    auto *m = Open<TeModulArchiwumFaktur>(202);
    ASSERT_NE(m, nullptr);
    // The row is looked up anew on each call, because deletions in between move the rows. The
    // result is the refusal's text, or empty when the command went through.
    const auto deleteSold = [&] {
        m->sg->SelectRow(RowOf(*m->sg, sold));
        return ErrorTextOf([m] { m->Usutfaktur1Click(); });
    };
    const QString refused = QStringLiteral(u"Nie możesz usunąć faktury z korektami!\r\nUsuń najpierw korekty: ");
    // Both lists are searched, and the archived correction is named before the listed one.
    EXPECT_EQ(deleteSold(), refused + QStringLiteral("K/1, K/2."));
    EXPECT_TRUE(seam.AllAnswered()) << "nothing asked";

    m->sg->SelectRow(RowOf(*m->sg, archived));
    seam.ExpectMessage(true, QStringLiteral(u"Czy usunąć tę fakturę?"));
    // A correction itself may go while its invoice stays, and the next refusal names only the one
    // left.
    m->Usutfaktur1Click();
    EXPECT_EQ(deleteSold(), refused + QStringLiteral("K/2."));
    seam.ExpectMessage(true, QStringLiteral(u"Czy usunąć tę fakturę?"));
    // This correction is in the invoices list and not in the archive's grid, so it is deleted
    // through the command and not the module.
    ASSERT_TRUE(DeleteInvoiceCommand(listed));
    seam.ExpectMessage(true, QStringLiteral(u"Czy usunąć tę fakturę?"));
    // With no corrections left, the same call asks its question and deletes.
    EXPECT_EQ(deleteSold(), QString());
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(InvoiceArchiveList()->Count(), 0);
    EXPECT_EQ(InvoicesList()->Count(), 0);
}

} // namespace
