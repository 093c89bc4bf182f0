// The intra-EU invoices module: only EU documents, both row layouts, and the
// invoices module's commands acting on this module's selection.
#include "documents/ListModuleTestSupport.h"

#include "documents/ModulUE.h"
#include "ui/ClickableLabel.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>

namespace {

class ModulUE : public ListModuleTest {};

TEST_F(ModulUE, ListsOnlyEuInvoicesAndShowsPaidInBothLayouts)
{
    TFaktura *eu = Invoice(InvoicesList(), QStringLiteral("UE/1"), QStringLiteral("Kunde GmbH"));
    eu->SetEuDocument(true);
    eu->SetPaid(true);
    eu->DaneKontrahenta.Edit().euNIP = QStringLiteral("DE123456789");
    TFaktura *vat = Invoice(InvoicesList(), QStringLiteral("F/2"), QStringLiteral("Krajowy"));
    TFaktura *proForma = Invoice(InvoicesList(), QStringLiteral("PF/3"), QStringLiteral("Krajowy"));
    proForma->SetProForma(true);

    auto *m = Open<TeModulUE>(237);
    ASSERT_NE(m, nullptr);
    TVqxGrid &sg = *m->sg;
    const int row = RowOf(sg, eu);
    ASSERT_GE(row, 1);
    EXPECT_EQ(RowOf(sg, vat), -1);
    EXPECT_EQ(RowOf(sg, proForma), -1);
    EXPECT_EQ(sg.Cell(row, 2), QStringLiteral("OK"));
    EXPECT_EQ(Plain(sg.Cell(row, 1)), QStringLiteral("UE/1"));
    m->cbWszystkieSzczegoly->setChecked(true);
    const int full = RowOf(sg, eu);
    EXPECT_EQ(sg.Cell(full, 2), QStringLiteral("OK"));
    EXPECT_TRUE(Plain(sg.Cell(full, 1)).contains(eu->GetKindName()));
    EXPECT_EQ(RowOf(sg, vat), -1);

    // The details add the EU VAT number.
    m->cbPanelSzczegoly->setChecked(true);
    sg.SelectRow(full);
    m->sgClickUE();
    EXPECT_TRUE(m->lbNIP_UE->Caption().contains(QStringLiteral("DE123456789")));

    // The batch and archive commands are not offered; deleting is the
    // invoices module's, on this module's selection.
    EXPECT_EQ(m->pmFaktury->findChild<QAction *>(QStringLiteral("Dlawszystkichfaktur2")), nullptr);
    EXPECT_EQ(m->pmFaktury->findChild<QAction *>(QStringLiteral("Przeniezaznaczonfakturdoarchiwum1")), nullptr);
    EXPECT_NE(m->pmFaktury->findChild<QAction *>(QStringLiteral("ZapiszfiltrowanefakturydoCRM1")), nullptr);
    seam.ExpectMessage(true, QStringLiteral(u"Czy usunąć tę fakturę?"));
    sg.SelectRow(RowOf(sg, eu));
    m->bUsunFaktureClick();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(InvoicesList()->Count(), 2);
    EXPECT_EQ(InvoicesList()->IndexOf(eu), -1);
}

} // namespace
