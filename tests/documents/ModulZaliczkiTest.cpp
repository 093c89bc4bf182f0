// The advance invoices module: which documents the two boxes list, a settled
// advance struck through with its final invoice's number as a link that
// prints that invoice, and the final-invoice commands only on an advance.
#include "documents/ListModuleTestSupport.h"
#include "support/ErrorText.h"

#include "documents/DocumentsParts.h"
#include "documents/ModulZaliczki.h"
#include "ui/ClickableLabel.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>

namespace {

// Checks the advance invoices form against small sets of documents that differ only in two flags,
// advance and settled. Doc builds them: advance without settled is an open advance, both flags
// make a settled one, and settled alone marks a final invoice. The documents must be in the list
// before Open, after which the tests switch the boxes or call the click and popup handlers
// directly. Numbers sorts what it reads, so these tests say nothing about row order.
class ModulZaliczki : public ListModuleTest {
protected:
    TFaktura *Doc(const QString &number, bool advance, bool settled)
    {
        TFaktura *d = Invoice(InvoicesList(), number, QStringLiteral("Odbiorca"));
        d->SetAdvanceInvoice(advance);
        d->SetAdvanceSettled(settled);
        return d;
    }
    static QList<QString> Numbers(const TVqxGrid &sg)
    {
        QList<QString> numbers;
        for (int row = 0; row < sg.RowCount(); ++row)
            if (auto *d = dynamic_cast<TCustomFaktura *>(sg.RowObject(row)))
                numbers.append(d->Number());
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }
};

TEST_F(ModulZaliczki, TheBoxesChooseAdvancesAndFinalInvoices)
{
    Doc(QStringLiteral("Z/1"), true, false);
    TFaktura *settled = Doc(QStringLiteral("Z/2"), true, true);
    TFaktura *final = Doc(QStringLiteral("F/3"), false, true);
    settled->SetFollowUpDocument(final->Number());
    // Neither an advance nor a final invoice, so it must stay out of the list under every setting
    // of the boxes.
    Doc(QStringLiteral("F/4"), false, false);

    auto *m = Open<TeModulZaliczki>(247);
    ASSERT_NE(m, nullptr);
    const QList<QString> all{"F/3", "Z/1", "Z/2"};
    EXPECT_EQ(Numbers(*m->sg), all);
    m->cbZaliczkowe->setChecked(false);
    // The settled Z/2 stays beside the final invoice F/3; only the open advance Z/1 goes.
    EXPECT_EQ(Numbers(*m->sg), (QList<QString>{"F/3", "Z/2"}));
    m->cbZamykajaceZaliczki->setChecked(false);
    // With both boxes off the list is not empty but the same as with both on.
    EXPECT_EQ(Numbers(*m->sg), all);
    m->cbZaliczkowe->setChecked(true);
    EXPECT_EQ(Numbers(*m->sg), (QList<QString>{"Z/1", "Z/2"}));
}

TEST_F(ModulZaliczki, ASettledAdvanceLinksItsFinalInvoice)
{
    TFaktura *open = Doc(QStringLiteral("Z/1"), true, false);
    TFaktura *settled = Doc(QStringLiteral("Z/2"), true, true);
    TFaktura *final = Doc(QStringLiteral("F/3"), false, true);
    settled->SetFollowUpDocument(QStringLiteral("F/3"));
    QList<tVqxObject *> printed;
    // Takes the place of the real printout and records which document was asked for; true reports
    // it as printed.
    DocumentsServices().PrintFakturaFormAuto.Register([&printed](tVqxObject *d, bool) {
        printed.append(d);
        return true;
    });

    auto *m = Open<TeModulZaliczki>(247);
    ASSERT_NE(m, nullptr);
    TVqxGrid &sg = *m->sg;
    const int row = RowOf(sg, settled);
    EXPECT_TRUE(sg.Cell(row, 1).contains(QStringLiteral("<s>"))) << sg.Cell(row, 1).toStdString();
    // The link's address is the document number itself, the same text that sgAnchorClick is given
    // below and looks the invoice up by.
    EXPECT_TRUE(sg.Cell(row, 6).contains(QStringLiteral("<a href=\"F/3\">F/3</a>"))) << sg.Cell(row, 6).toStdString();
    EXPECT_FALSE(sg.Cell(RowOf(sg, open), 1).contains(QStringLiteral("<s>")));
    EXPECT_FALSE(sg.Cell(RowOf(sg, final), 1).contains(QStringLiteral("<s>")));
    m->sgAnchorClick(QStringLiteral("F/3"));
    EXPECT_EQ(printed, QList<tVqxObject *>{final});
    EXPECT_EQ(ErrorTextOf([m] { m->sgAnchorClick(QStringLiteral("F/9")); }),
              QStringLiteral(u"Nie znalazłem dokumentu o numerze F/9."));

    // The final-invoice commands only on an advance's row.
    auto *item = m->pmFaktury->findChild<QAction *>(QStringLiteral("Wystawfakturkocowdotejzaliczki1"));
    ASSERT_NE(item, nullptr);
    // F/3 is flagged settled but is no advance, so the flag alone must not offer the commands.
    // Both handlers are run after each selection, before the button's and the menu item's states
    // are read: the item is hidden, the button only disabled.
    sg.SelectRow(RowOf(sg, final));
    m->sgClick();
    m->pmFakturyPopup();
    EXPECT_FALSE(item->isVisible());
    EXPECT_FALSE(m->bFakturaKoncowa->isEnabled());
    sg.SelectRow(RowOf(sg, open));
    m->sgClick();
    m->pmFakturyPopup();
    EXPECT_TRUE(item->isVisible());
    EXPECT_TRUE(m->bFakturaKoncowa->isEnabled());
}

} // namespace
