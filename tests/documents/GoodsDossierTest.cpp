// The goods dossier: which lines it lists, in which order, and the balances.
#include "ScriptedDialogSeam.h"
#include "support/ErrorText.h"
#include "documents/DocumentTestSupport.h"

#include "core/Dates.h"
#include "documents/ERP_DossierTowaru.h"
#include "ui/ClickableLabel.h"
#include "ui/VqxGrid.h"
#include "documents/DocumentsParts.h"
#include "app/StartPageServices.h"

#include <memory>

namespace {

// The tests put documents with one line each into the shared lists, open the dossier for a goods
// record and compare the columns of its grid. A line belongs to the dossier when its code equals
// the code of the record, so the two are tied by that text alone. The constructor starts the lists
// that the helpers add to.
class GoodsDossier : public DocumentTest {
protected:
    GoodsDossier() { StartDocumentLists(); }

    // A document of the class with one line of the code, added to the list.
    template <class T>
    T *Document(tVqxList *list, const char *number, const QString &code, const char *quantity, int day = 10)
    {
        auto *d = new T;
        d->SetNumber(QString::fromLatin1(number));
        // Documents share one day by default, so their order in the grid comes from the lists they
        // are in; only the period test passes other days.
        d->SetIssueDate(EncodeDate(2007, 6, day));
        TTowaryItem *line = AddLine(*d, quantity, "5", 22, QStringLiteral("Mąka"));
        // The code is set after AddLine, which takes only the name, and it is what the dossier
        // looks for.
        line->SetCode(code);
        list->Add(d);
        return d;
    }
    std::unique_ptr<TeERP_DossierTowaru> Dossier(TTowaryItem *item)
    {
        std::unique_ptr<TeERP_DossierTowaru> f(CreateForm<TeERP_DossierTowaru>());
        f->show();
        f->SetTowar(item);
        return f;
    }
    static QStringList Column(const TeERP_DossierTowaru &f, int col)
    {
        QStringList texts;
        // Skips the heading row and the last row, and passes over rows that carry no object, so a
        // dossier that found nothing gives an empty list.
        for (int row = 1; row < f.sg->RowCount() - 1; ++row)
            if (f.sg->RowObject(row))
                texts << f.sg->PlainCell(row, col).trimmed();
        return texts;
    }
    TTowaryItem *Item(const QString &code)
    {
        auto *t = new TTowaryItem;
        t->SetName(QStringLiteral("Mąka"));
        t->SetCode(code);
        WarehouseList(1)->Add(t);
        return t;
    }

    TScriptedDialogSeam seam;
};

TEST_F(GoodsDossier, NotesComeFirstAndBalancesRun)
{
    Document<TFaktura>(InvoicesList(), "FV/1/2007", QStringLiteral("MAKA"), "3");
    Document<TFaktura>(InvoicesList(), "FV/2/2007", QStringLiteral("MAKA"), "2");
    Document<TPZtka>(WarehouseNotesList(), "PZ/1/2007", QStringLiteral("MAKA"), "10");
    Document<TFaktura>(InvoicesList(), "FV/3/2007", QStringLiteral("maka"), "1"); // another case: not this item
    // The stocktaking is for the same code but adds no row and does not touch the balance: three
    // documents are counted below.
    Document<TRemanent>(WarehouseNotesList(), "REM/1/2007", QStringLiteral("MAKA"), "8");
    auto f = Dossier(Item(QStringLiteral("MAKA")));
    // The PZ note was added last yet comes first, so the balance never starts below zero: 10, then
    // 10 - 3 = 7, then 7 - 2 = 5. Columns 5 and 6 hold the incoming and outgoing amounts.
    EXPECT_EQ(Column(*f, 7), (QStringList{QStringLiteral("10"), QStringLiteral("7"), QStringLiteral("5")}));
    EXPECT_EQ(Column(*f, 5), (QStringList{QStringLiteral("10"), QString(), QString()}));
    EXPECT_EQ(Column(*f, 6), (QStringList{QString(), QStringLiteral("3"), QStringLiteral("2")}));
    const QStringList sums = Column(*f, 9);
    ASSERT_EQ(sums.size(), 3);
    // The 5 left at a price of 5 make 25,00; only the start of the cell is compared because more
    // text may follow.
    EXPECT_TRUE(sums[2].startsWith(QStringLiteral("25,00")));
    EXPECT_TRUE(f->lbInfo->Caption().contains(QStringLiteral(u"Ilość znalezionych dokumentów: 3")));
}

TEST_F(GoodsDossier, IncomingKindsAndMovesBetweenWarehouses)
{
    Document<TFakturaZakupowa>(PurchasesList(), "FZ/1", QStringLiteral("K"), "4");
    auto *pw = Document<TPZtka>(WarehouseNotesList(), "PW/1", QStringLiteral("K"), "2");
    pw->SetVatInvoice(true);
    Document<TMMka>(WarehouseNotesList(), "MM/1", QStringLiteral("K"), "3");
    Document<TWZtka>(WarehouseNotesList(), "WZ/1", QStringLiteral("K"), "1");
    auto *rr = Document<TFaktura>(RrInvoicesList(), "RR/1", QStringLiteral("K"), "5");
    // An RR invoice has the same class as a sales invoice, but its 5 come in and raise the
    // balance.
    rr->SetRrInvoice(true);
    // The balance runs 2 after PW, still 2 after MM, 1 after WZ, 5 after the purchase of 4 and 10
    // after RR. A move between warehouses is listed but changes nothing.
    auto f = Dossier(Item(QStringLiteral("K")));
    // Notes first (PW, MM, WZ), then the purchase register, then the RR invoices.
    EXPECT_EQ(Column(*f, 7), (QStringList{QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("1"),
                                          QStringLiteral("5"), QStringLiteral("10")}));
    EXPECT_EQ(Column(*f, 6), (QStringList{QString(), QString(), QStringLiteral("1"), QString(), QString()}));
}

TEST_F(GoodsDossier, PeriodBoundsAndNothingFound)
{
    Document<TFaktura>(InvoicesList(), "FV/1", QStringLiteral("X"), "1", 5);
    Document<TFaktura>(InvoicesList(), "FV/2", QStringLiteral("X"), "1", 20);
    TStringsWithObjects lines;
    // A bound of 0 leaves that side open. From 10 June only the document of the 20th is found, up
    // to 10 June only that of the 5th, and with both sides open both are.
    CollectDossierLines(QStringLiteral("X"), EncodeDate(2007, 6, 10), 0, lines);
    EXPECT_EQ(lines.size(), 1);
    // Emptied between calls so that each count belongs to one call.
    lines.clear();
    CollectDossierLines(QStringLiteral("X"), 0, EncodeDate(2007, 6, 10), lines);
    EXPECT_EQ(lines.size(), 1);
    lines.clear();
    CollectDossierLines(QStringLiteral("X"), 0, 0, lines);
    EXPECT_EQ(lines.size(), 2);

    auto f = Dossier(Item(QStringLiteral("Y")));
    EXPECT_TRUE(Column(*f, 7).isEmpty());
    EXPECT_TRUE(f->lbInfo->Caption().contains(
        QStringLiteral(u"Dla tego towaru nie znalazłem żadnych informacji w wybranym okresie.")));
}

TEST_F(GoodsDossier, RegisteredAsTheGoodsDossierService)
{
    RegisterDossierTowaru();
    TTowaryItem *t = Item(QStringLiteral("Z"));
    seam.ExpectForm(QStringLiteral("TeERP_DossierTowaru"), [t](TVqxForm &form) {
        auto &d = static_cast<TeERP_DossierTowaru &>(form);
        EXPECT_EQ(d.Towar(), t);
        // Setting a result closes the modal form, and the service call can return.
        d.SetModalResult(mrCancel);
    });
    DocumentsServices().ShowDossierTowaru(t);
    EXPECT_TRUE(seam.AllAnswered());

    // The start page's digest: a line of the row's document by its number;
    // a number that names no line opens the dossier with no goods chosen.
    auto *d = Document<TFaktura>(InvoicesList(), "F/1", QStringLiteral("Z"), "2");
    // The inner callback copies the pointer, because it runs after this helper has returned.
    const auto expectDossierOf = [this](TTowaryItem *goods) {
        seam.ExpectForm(QStringLiteral("TeERP_DossierTowaru"), [goods](TVqxForm &form) {
            auto &f = static_cast<TeERP_DossierTowaru &>(form);
            EXPECT_EQ(f.Towar(), goods);
            f.SetModalResult(mrCancel);
        });
    };
    expectDossierOf(d->Line(0));
    DigestSources().GoodsDossier(d, 0);
    expectDossierOf(nullptr);
    // The invoice has one line, number 0, so 1 names none.
    DigestSources().GoodsDossier(d, 1);
    EXPECT_TRUE(seam.AllAnswered());
    // The digest sources are shared between tests, so they are put back at the end.
    ResetDigestSources();
}

} // namespace
