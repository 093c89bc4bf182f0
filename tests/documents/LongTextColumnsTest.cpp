// Long texts in the lists: a column fitted to a very long buyer name must not
// push the other columns out of a normal-sized window.
#include "documents/ListModuleTestSupport.h"

#include "documents/ModulFaktury.h"

#include <QApplication>
#include <QScrollBar>

namespace {

using LongTextColumns = ListModuleTest;

TEST_F(LongTextColumns, ALongBuyerKeepsEveryInvoiceColumnInView)
{
    host->resize(900, 640);
    const QString longName = QString(QStringLiteral("Przedsiębiorstwo Handlowo-Usługowe ")).repeated(6).left(200);
    TFaktura *shortOne = Invoice(InvoicesList(), QStringLiteral("F/1"), QStringLiteral("Alfa"));
    TFaktura *longOne = Invoice(InvoicesList(), QStringLiteral("F/2"), longName);
    auto *m = Open<TeModulFaktury>(212);
    ASSERT_NE(m, nullptr);
    m->resize(900, 640);
    QApplication::processEvents();
    TVqxGrid &sg = *m->sg;
    ASSERT_GE(RowOf(sg, shortOne), 0);
    ASSERT_GE(RowOf(sg, longOne), 0);

    const int viewWidth = sg.viewport()->width();
    ASSERT_GT(viewWidth, 700);
    int right = 0;
    for (int col = 0; col < sg.ColCount(); ++col) {
        if (sg.IsHiddenColumn(col))
            continue;
        EXPECT_GT(sg.ColWidth(col), 0) << "column " << col;
        right += sg.ColWidth(col);
    }
    EXPECT_LE(right, viewWidth);
    EXPECT_EQ(sg.horizontalScrollBar()->maximum(), 0);
    // The name is there, cut in its cell.
    int buyer = -1;
    for (int col = 0; col < sg.ColCount(); ++col)
        if (sg.Cell(RowOf(sg, longOne), col).contains(QStringLiteral("Przedsiębiorstwo")))
            buyer = col;
    EXPECT_GE(buyer, 0);
}

} // namespace
