// Supplier orders: the new order dialog (its dates, one order per OK) and
// the module listing them with the general orders of the period.
#include "documents/ListModuleTestSupport.h"
#include "support/ErrorText.h"

#include "core/Options.h"
#include "data/SmallRows.h"
#include "documents/ModulDostawcyZamowienia.h"
#include "documents/NoweZamowienieDlaDostawcy.h"
#include "documents/PanelDaty.h"
#include "documents/PanelTowary.h"
#include "documents/SmallDocuments.h"
#include "ui/DateEdit.h"

#include "ui/LookupCombo.h"

#include <QCheckBox>
#include <QTableWidget>

namespace {

// Takes a supplier order through the real dialog and the module that lists it: one test fills in
// the new order dialog and reads the stored order back, the other puts ready-made orders in the
// lists and checks the module's rows, footer, filter and commands. The fixture first adds the
// user's own company. Order and General put what they make on the global lists, and the pointers
// they return serve later to find rows. An answer to a dialog or question is queued on the seam
// before the action that brings it up, and AllAnswered then tells whether the queue was used up.
class ZamowieniaDostawcy : public ListModuleTest {
protected:
    ZamowieniaDostawcy()
    {
        auto *user = new tVqxItem;
        user->Dane.Firma = QStringLiteral("Moja Firma");
        UsersList()->Add(user);
    }
    // The two flags are separate on purpose: settled sets the paid mark, paid adds a payment of
    // 12,20, the gross of the one line (10 net plus 22%). Settled without paid gives an order
    // marked as paid on which money is still owed.
    TZamowienieDlaDostawcy *Order(const QString &supplier, bool settled, bool paid)
    {
        auto *d = new TZamowienieDlaDostawcy;
        d->SetNumber(supplier);
        d->SetIssueDate(Today());
        d->SetOrderDate(Today());
        d->SetPaid(settled);
        d->DaneKontrahenta.Edit().Firma = supplier;
        AddLine(*d, "1", "10", 22, QStringLiteral("Papier"));
        if (paid)
            d->Wplaty().AddRaw(NewWplata(QStringLiteral("w"), Zl("12,20"), Today(), false, false, false).release());
        SupplierOrdersList()->Add(d);
        return d;
    }
    TZamowienieOgolne *General(const QString &text, bool done)
    {
        auto *o = new TZamowienieOgolne;
        o->SetText(text);
        o->SetOrderDate(Today());
        o->SetDone(done);
        o->Dane.Firma = QStringLiteral("Hurtownia");
        GeneralOrdersList()->Add(o);
        return o;
    }
};

TEST_F(ZamowieniaDostawcy, TheNewOrderCarriesTheDatesOfItsPanelAndIsListed)
{
    TDane supplier;
    supplier.Firma = QStringLiteral("Dostawca");
    // The script never types a party; the dialog takes the supplier from the current contractor,
    // so this has to come before it opens.
    ContractorsList()->SetCurrent(ContractorsList()->GetItem(AddContractor(supplier)));
    // Three different days, none of them today, so dates swapped or left at a default would be
    // noticed.
    const TDateTime issued = Today() - 2, ordered = Today() - 3, delivery = Today() + 7;
    seam.ExpectForm(QStringLiteral("TeNoweZamowienieDlaDostawcy"), [&](TVqxForm &form) {
        auto &f = static_cast<TeNoweZamowienieDlaDostawcy &>(form);
        EXPECT_FALSE(f.cbBrutto->isVisibleTo(&f));
        auto &dates = *f.findChild<TePanelDaty *>();
        dates.eDataWystawienia->SetDate(issued);
        dates.eDataZamowienia->SetDate(ordered);
        dates.eDataDostawy->SetDate(delivery);
        TePanelTowary &t = *f.findChild<TePanelTowary *>();
        if (t.RowCount() < 2)
            t.sg->setRowCount(2);
        t.SetCell(1, TePanelTowary::colNazwa, QStringLiteral("Papier"));
        t.SetCell(1, TePanelTowary::colIlosc, QStringLiteral("2"));
        t.SetCell(1, TePanelTowary::colJm, QStringLiteral("szt."));
        t.SetCell(1, TePanelTowary::colCena, QStringLiteral("10"));
        t.SetCell(1, TePanelTowary::colVAT, QStringLiteral("22"));
        t.Recalculate();
        f.eUwagi->setCurrentText(QStringLiteral("pilne"));
        PressButton(form, QStringLiteral("bOK"));
        EXPECT_EQ(form.ModalResult(), mrOk);
    });
    ASSERT_TRUE(OpenNewDocument(53));
    EXPECT_TRUE(seam.AllAnswered());
    ASSERT_EQ(SupplierOrdersList()->Count(), 1);
    auto *d = dynamic_cast<TZamowienieDlaDostawcy *>(SupplierOrdersList()->GetItem(0));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->IssueDate(), issued);
    EXPECT_EQ(d->OrderDate(), ordered);
    // The panel's delivery date is kept as the document's dispatch date.
    EXPECT_EQ(d->DispatchDate(), delivery);
    EXPECT_EQ(d->TextAfterLines(), QStringLiteral("pilne"));
    EXPECT_EQ(d->DaneKontrahenta->Firma, QStringLiteral("Dostawca"));
    EXPECT_FALSE(d->Number().isEmpty());
    // 2 at 10 net is 20, and 22% VAT adds 4,40.
    EXPECT_EQ(d->GetGrossTotal(), Zl("24,40"));

    auto *m = Open<TeModulDostawcyZamowienia>(210);
    ASSERT_NE(m, nullptr);
    EXPECT_GE(RowOf(*m->sgZamowienia, d), 1);
}

TEST_F(ZamowieniaDostawcy, TheSettledFilterKeepsGeneralOrdersAndTheFooterCountsBoth)
{
    // 64 characters long; cutting at 50 falls inside "Biurowe", so the last word must be gone from
    // the cell.
    const QString longName = QStringLiteral("Przedsiębiorstwo Handlowo-Usługowe Zaopatrzenie Biurowe Kowalski");
    TZamowienieDlaDostawcy *open = Order(longName, false, false);
    TZamowienieDlaDostawcy *done = Order(QStringLiteral("Rozliczony"), true, true);
    TZamowienieDlaDostawcy *owing = Order(QStringLiteral("Dłużny"), true, false);
    TZamowienieOgolne *generalDone = General(QStringLiteral("papier"), true);
    TZamowienieOgolne *generalOpen = General(QStringLiteral("toner <i>"), false);

    auto *m = Open<TeModulDostawcyZamowienia>(210);
    ASSERT_NE(m, nullptr);
    TVqxGrid &sg = *m->sgZamowienia;
    for (const tVqxObject *o : std::initializer_list<const tVqxObject *>{open, done, owing, generalDone, generalOpen})
        EXPECT_GE(RowOf(sg, o), 1);
    // The general orders follow the supplier orders.
    EXPECT_GT(RowOf(sg, generalDone), RowOf(sg, open));
    const int footer = sg.RowCount() - 1;
    EXPECT_TRUE(Plain(sg.Cell(footer, 2)).startsWith(QStringLiteral("3"))) << sg.Cell(footer, 2).toStdString();
    const QString party = Plain(sg.Cell(RowOf(sg, open), 3));
    EXPECT_TRUE(party.startsWith(TruncateWithEllipsis(50, longName))) << party.toStdString();
    EXPECT_TRUE(party.contains(QStringLiteral(u"…")));
    EXPECT_FALSE(party.contains(QStringLiteral("Kowalski")));
    // The ordered text is data: shown as it is, never read as markup.
    EXPECT_EQ(Plain(sg.Cell(RowOf(sg, generalOpen), 8)), QStringLiteral("toner <i>"));

    // Checking the box refills the grid by itself. Only the order both marked and paid in full
    // goes; the one marked without a payment stays, and so does the general order that is done.
    // Row numbers shift, so each row is looked up anew.
    m->cbTylkoNieRozliczone->setChecked(true);
    EXPECT_EQ(RowOf(sg, done), -1);
    for (const tVqxObject *o : std::initializer_list<const tVqxObject *>{open, owing, generalDone, generalOpen})
        EXPECT_GE(RowOf(sg, o), 1);

    // No transfer for a general order; deleting asks and removes it from its list.
    sg.SelectRow(RowOf(sg, generalOpen));
    EXPECT_EQ(ErrorTextOf([m] { m->Przelewdofaktury1Click(); }),
              QStringLiteral(u"Opcja zapłaty nie jest dostępna do zamówienia ogólnego."));
    // Deletion acts on the row selected before the refused transfer, so just the general list gets
    // shorter, from 2 to 1.
    seam.ExpectMessage(true, QStringLiteral(u"Czy na pewno usunąć ten element?"));
    m->bUsunZamowienieClick();
    EXPECT_EQ(GeneralOrdersList()->Count(), 1);
    EXPECT_EQ(SupplierOrdersList()->Count(), 3);
    EXPECT_TRUE(seam.AllAnswered());
}

} // namespace
