// VAT-RR invoices: the dialog stores every line at the flat-rate 5 % with the
// farmer in the first party block and adds the goods to stock; the module
// writes the farmer's statement, asks before deleting (taking the stock back
// off), and pays an invoice by transfer without marking a paid one again.
#include "documents/ListModuleTestSupport.h"

#include "documents/FakturaRR.h"
#include "documents/PanelTowary.h"
#include "documents/TowaryItem.h"
#include "ui/LookupCombo.h"
#include "documents/DocumentsParts.h"

#include <QCheckBox>
#include <QTableWidget>

namespace {

// Runs the RR invoice dialog and list module against a scripted seam. A test first registers the
// form or questions it expects together with the answers, then triggers the action that raises
// them, and AllAnswered confirms that none was left over. Invoices come either from the dialog
// itself or ready made from RrInvoice, which puts them straight into the shared list. The tests
// then read the same list, warehouse and option objects that the dialog and module work on, so the
// order of the steps within a test matters.
class FakturaRR : public ListModuleTest {
protected:
    // An RR invoice of 10 kg of apples at 2,00 zł from the farmer.
    TFaktura *RrInvoice(const QString &number, const QString &farmer)
    {
        // The invoice is filled before it joins the list, and the pointer returned is the object
        // the list was given, so a test can go on reading it after the module has changed it.
        auto *d = new TFaktura;
        d->SetVatInvoice(true);
        d->SetRrInvoice(true);
        d->SetNumber(number);
        d->SetIssueDate(Today());
        d->DaneFirmy.Edit().Firma = farmer;
        d->DaneFirmy.Edit().Nazwa = farmer;
        d->DaneKontrahenta.Edit().Firma = QStringLiteral("Moja Firma");
        // 10 × 2,00 is 20,00 net, and 5 % VAT adds 1,00. The 21,00 that the module and transfer
        // tests expect comes from here.
        AddLine(*d, "10", "2", 5, QStringLiteral(u"Jabłka"));
        RrInvoicesList()->Add(d);
        return d;
    }
    static void TypeLine(TePanelTowary &t, const QString &name, const QString &quantity, const QString &price,
                         const QString &vat)
    {
        // The first goods line is row 1, so the grid needs at least two rows before its cells are
        // written.
        if (t.RowCount() <= 1)
            t.sg->setRowCount(2);
        t.SetCell(1, TePanelTowary::colNazwa, name);
        t.SetCell(1, TePanelTowary::colIlosc, quantity);
        t.SetCell(1, TePanelTowary::colJm, QStringLiteral("kg"));
        t.SetCell(1, TePanelTowary::colCena, price);
        t.SetCell(1, TePanelTowary::colVAT, vat);
        t.Recalculate();
    }
};

TEST_F(FakturaRR, TheDialogStoresTheFlatRateAndThePartiesTheOtherWayRound)
{
    auto *user = new tVqxItem;
    user->Dane.Firma = QStringLiteral("Moja Firma");
    UsersList()->Add(user);
    auto *farmer = new tVqxItem;
    farmer->Dane.Firma = QStringLiteral("Jan Rolnik");
    ContractorsList()->Add(farmer);
    // The farmer is made the current contractor because the script never picks a party in the
    // dialog.
    ContractorsList()->SetCurrent(farmer);

    // Kind 0 stores the ordinary RR invoice and kind 1 the pro forma, in that order, so they are
    // items 0 and 1 of the list below.
    for (const int kind : {0, 1}) {
        seam.ExpectForm(QStringLiteral("TeNowaFakturaRR"), [&](TVqxForm &form) {
            auto &dialog = static_cast<TeNowaFakturaRR &>(form);
            dialog.cbRodzaj->setCurrentIndex(kind);
            // The line is typed at 22 % on purpose. 100 × 1,50 gives 150,00 net, and the stored
            // VAT must be 7,50 at 5 %, not 33,00.
            TypeLine(*form.findChild<TePanelTowary *>(), QStringLiteral(u"Jabłka"), QStringLiteral("100"),
                     QStringLiteral("1,50"), QStringLiteral("22"));
            PressButton(form, QStringLiteral("bOK"));
        });
        ASSERT_TRUE(OpenNewDocument(12));
        ASSERT_TRUE(seam.AllAnswered());
    }
    ASSERT_EQ(RrInvoicesList()->Count(), 2);
    auto *d = dynamic_cast<TFaktura *>(RrInvoicesList()->GetItem(0));
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->LineCount(), 1);
    EXPECT_EQ(d->Line(0)->VatRate(), Money::FromInteger(5));
    EXPECT_EQ(d->GetNetTotal(), Zl("150"));
    EXPECT_EQ(d->GetVatTotal(), Zl("7,50"));
    EXPECT_EQ(d->DaneFirmy->Firma, QStringLiteral("Jan Rolnik"));
    EXPECT_EQ(d->DaneKontrahenta->Firma, QStringLiteral("Moja Firma"));
    EXPECT_TRUE(d->VatInvoice() && d->RrInvoice() && d->IsRR());
    EXPECT_FALSE(d->ProForma() || d->WithoutVat() || d->GrossPrices());
    EXPECT_EQ(d->Number(), QStringLiteral("FV-RR/1/2007"));
    auto *proForma = dynamic_cast<TFaktura *>(RrInvoicesList()->GetItem(1));
    ASSERT_NE(proForma, nullptr);
    EXPECT_TRUE(proForma->ProForma() && proForma->RrInvoice());
    // The first document got number 1 and the counter ends at 2, so the pro forma draws on the
    // same counter.
    EXPECT_EQ(Opcje().NumerFaRR.Numer, 2);
    // The farmer's produce is now in stock.
    TTowaryItem *goods = d->Line(0)->GetPowiazanyTowar();
    ASSERT_NE(goods, nullptr);
    EXPECT_EQ(WarehouseList(1)->IndexOf(goods), 0);
    // The pro forma has the same 100 kg line. Had it also been added to this item, the quantity
    // would be 200.
    EXPECT_EQ(goods->Quantity(), Zl("100"));
    EXPECT_TRUE(d->StockSettled());
}

TEST_F(FakturaRR, TheModuleWritesTheStatementAndListsOnlyUnpaidWhenAsked)
{
    // The name contains tag characters so that the grid can be checked for showing them as typed
    // instead of rendering them.
    TFaktura *plain = RrInvoice(QStringLiteral("RR/1"), QStringLiteral("<i>Jan</i> Rolnik"));
    TFaktura *own = RrInvoice(QStringLiteral("RR/2"), QStringLiteral("Anna Sad"));
    own->SetTextAfterLines(QStringLiteral(u"Własny tekst"));
    own->SetPaid(true);
    // The payment covers the whole 21,00, which is why column 6 of this invoice's row is expected
    // to be empty.
    own->Wplaty().AddRaw(NewWplata(QStringLiteral("w"), Zl("21"), Today(), true, false, false).release());
    // Saving clears DataChanged, so the flag found set further down can only come from opening the
    // module.
    RrInvoicesList()->Save();
    ASSERT_FALSE(RrInvoicesList()->DataChanged);

    auto *m = Open<TeModulFakturyRR>(230);
    ASSERT_NE(m, nullptr);
    // Two invoices give four rows and, once the paid one is filtered out, one invoice gives three:
    // two rows belong to no invoice.
    ASSERT_EQ(m->sg->RowCount(), 4);
    EXPECT_EQ(plain->TextAfterLines(), RrFarmerStatement());
    EXPECT_TRUE(plain->TextAfterLines().startsWith(QStringLiteral(u"Oświadczenie sprzedawcy: Oświadczam")));
    EXPECT_EQ(own->TextAfterLines(), QStringLiteral(u"Własny tekst"));
    EXPECT_TRUE(RrInvoicesList()->DataChanged);
    const int row = RowOf(*m->sg, plain);
    EXPECT_TRUE(Plain(m->sg->Cell(row, 3)).startsWith(QStringLiteral("<i>Jan</i> Rolnik")));
    EXPECT_EQ(Plain(m->sg->Cell(row, 5)), QStringLiteral(u"21,00 zł"));
    EXPECT_EQ(Plain(m->sg->Cell(RowOf(*m->sg, own), 6)), QString());

    m->cbTylkoNieZaplacone->setChecked(true);
    ASSERT_EQ(m->sg->RowCount(), 3);
    EXPECT_EQ(m->sg->RowObject(1), plain);
}

TEST_F(FakturaRR, DeletingAsksAndTakesTheAddedGoodsBackOff)
{
    TFaktura *d = RrInvoice(QStringLiteral("RR/1"), QStringLiteral("Jan Rolnik"));
    // RrInvoice only builds the document, so the stock has to be added here for the deletion to
    // have something to take back.
    d->AddStock();
    auto *goods = dynamic_cast<TTowaryItem *>(WarehouseList(1)->GetItem(0));
    ASSERT_NE(goods, nullptr);
    ASSERT_EQ(goods->Quantity(), Zl("10"));
    auto *m = Open<TeModulFakturyRR>(230);
    ASSERT_NE(m, nullptr);
    m->sg->SelectRow(1);
    // Three attempts follow. The first is refused at the first question, the second at the one
    // about stock, and the third is agreed to twice. Only the last may remove the invoice and
    // bring the quantity from 10 to zero.
    seam.ExpectMessage(false, QStringLiteral(u"Czy usunąć tę fakturę?\r\nFaktura VAT RR nr RR/1"));
    m->bUsunFaktureClick();
    seam.ExpectMessage(true, QStringLiteral(u"Czy usunąć tę fakturę?"));
    seam.ExpectMessage(false, QStringLiteral(u"Stany magazynowe zostaną zaktulizowane."));
    m->bUsunFaktureClick();
    EXPECT_EQ(RrInvoicesList()->Count(), 1);
    EXPECT_EQ(goods->Quantity(), Zl("10"));
    seam.ExpectMessage(true, QStringLiteral(u"Czy usunąć tę fakturę?"));
    seam.ExpectMessage(true, QStringLiteral(u"Czy na pewno usunąć ten dokument?"));
    m->bUsunFaktureClick();
    ASSERT_TRUE(seam.AllAnswered());
    EXPECT_EQ(RrInvoicesList()->Count(), 0);
    EXPECT_EQ(goods->Quantity(), Money());
}

TEST_F(FakturaRR, PayingByTransferAsksForAPaidInvoiceAndMarksOnlyAnUnpaidOne)
{
    TFaktura *d = RrInvoice(QStringLiteral("RR/1"), QStringLiteral("Jan Rolnik"));
    struct TCall {
        QString Payee, Title;
        Money Amount;
        TDateTime Date;
    };
    QList<TCall> calls;
    // This handler takes the place of the transfer form: it records what the module passed and
    // returns true, as if the transfer had been made.
    DocumentsServices().ShowNewPrzelewFor.Register([&](const TDane &dane, const QString &title, Money amount, TDateTime date) {
        calls.append({dane.Firma, title, amount, date});
        return true;
    });
    auto *m = Open<TeModulFakturyRR>(230);
    ASSERT_NE(m, nullptr);
    m->sg->SelectRow(1);
    seam.ExpectMessage(true, QStringLiteral(u"Czy oznaczyć tę fakturę jako opłaconą?"));
    m->bPrzelewZaFaktureClick();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].Payee, QStringLiteral("Jan Rolnik"));
    EXPECT_EQ(calls[0].Amount, Zl("21"));
    EXPECT_EQ(calls[0].Date, Today());
    EXPECT_TRUE(calls[0].Title.contains(QStringLiteral("RR/1")));
    EXPECT_TRUE(d->Paid());
    EXPECT_EQ(d->PaymentDate(), Today());

    // Paid already: one question first, and none about marking it.
    seam.ExpectMessage(false, QStringLiteral(u"Ta faktura jest już oznaczona jako rozliczona."));
    m->bPrzelewZaFaktureClick();
    // Refusing leaves the count at 1, so no transfer was requested. Agreeing on the next attempt
    // raises it to 2.
    EXPECT_EQ(calls.size(), 1);
    seam.ExpectMessage(true, QStringLiteral(u"Czy mimo wszystko chcesz wydrukować do niej polecenie przelewu?"));
    m->bPrzelewZaFaktureClick();
    ASSERT_TRUE(seam.AllAnswered());
    EXPECT_EQ(calls.size(), 2);
}

} // namespace
