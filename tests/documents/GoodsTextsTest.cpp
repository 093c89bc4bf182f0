// Goods codes, lookups, and the texts of lines and goods records.
#include "DocumentTestSupport.h"

#include "data/DataLists.h"
#include "documents/DocumentsParts.h"
#include "documents/GoodsLookup.h"

namespace {

using GoodsTextsTest = DocumentTest;

// Covers making codes from names and looking goods up by code, where letter case does not count.
// With true as its second argument MakeKodTowaru avoids codes in use: once "mlo" is in the
// warehouse, the same name gives MLO1 instead of MLO.
TEST_F(GoodsTextsTest, GoodsCodesFromNames)
{
    StartDocumentLists();
    EXPECT_EQ(MakeKodTowaru(QStringLiteral(u"Śruba stalowa M8"), false), QStringLiteral("SRUSTA"));
    EXPECT_EQ(MakeKodTowaru(QStringLiteral(u"Młotek"), true), QStringLiteral("MLO"));
    auto *t = new TTowaryItem;
    t->SetCode(QStringLiteral("mlo"));
    WarehouseList(1)->Add(t);
    EXPECT_EQ(MakeKodTowaru(QStringLiteral(u"Młotek"), true), QStringLiteral("MLO1"));
    EXPECT_EQ(FindTowarByCode(WarehouseList(1), QStringLiteral("MLO"), false), t);
    EXPECT_TRUE(IsKodTowaruUsed(WarehouseList(1), nullptr, QStringLiteral("MLO")));
    // The record passed in is left out of the search, so goods being edited do not clash with
    // their own code.
    EXPECT_FALSE(IsKodTowaruUsed(WarehouseList(1), t, QStringLiteral("MLO")));
    // The last argument makes a missing code an exception.
    EXPECT_THROW(FindTowarByCode(WarehouseList(1), QStringLiteral("XYZ"), true), Exception);
    auto *twin = new TTowaryItem;
    twin->SetCode(QStringLiteral("MLO"));
    WarehouseList(1)->Add(twin);
    TScriptedUiHooks ui;
    // Two goods now share a code. FindTowar warns about it and still returns the one added first.
    ui.ExpectMessage(true, QStringLiteral(u"Uwaga: są dwa towary o tym samym kodzie!"));
    EXPECT_EQ(FindTowar(WarehouseList(1), QStringLiteral("MLO"), true), t);
}

TEST_F(GoodsTextsTest, DataTextsAreEscapedInMarkup)
{
    TTowaryItem t;
    t.SetName(QStringLiteral("<b>Kabel</b> & wtyk"));
    t.SetUnit(QStringLiteral("m"));
    t.SetCode(QStringLiteral("KAB"));
    t.SetGroup(QStringLiteral("Elektryka"));
    t.SetPrice(Zl("2,5"));
    t.SetVatRate(Zl("22"));
    t.SetQuantity(Zl("-2"));
    const QString html = t.OpisHtmlDoListy();
    // The ampersand and the opening angle bracket are escaped, which is enough to keep the name
    // from acting as markup; the closing bracket stays as it is. Only the start is compared, up to
    // the quantity.
    EXPECT_TRUE(html.startsWith(QStringLiteral("[KAB] <b>&lt;b>Kabel&lt;/b> &amp; wtyk</b><br>cena: 2,50 zł/m, "
                                               "VAT <b>22%</b>, ilość: ")))
        << html.toStdString();
    EXPECT_TRUE(html.endsWith(QStringLiteral("<br>grupa: Elektryka")));
    t.SetIsService(true);
    EXPECT_TRUE(t.OpisHtmlDoListy().contains(QStringLiteral(u"- usługa -")));
    QStringList fields;
    t.GetStdPola(QStringLiteral("TOWAR"), fields);
    // Each field is the given prefix, a name and the value, and the value is escaped as well. The
    // positions checked below are part of what is expected.
    EXPECT_EQ(fields.value(0), QStringLiteral("TOWAR-NAZWA=&lt;b>Kabel&lt;/b> &amp; wtyk"));
    EXPECT_EQ(fields.size(), 19);
    EXPECT_EQ(fields.value(9), QStringLiteral(u"TOWAR-ILOŚĆ=-2"));
    EXPECT_EQ(fields.value(12), QStringLiteral("TOWAR-RABAT-PROCENT=0%"));
}

TEST_F(GoodsTextsTest, LinesText)
{
    TFaktura doc;
    AddLine(doc, "1,5", "10", 22, QStringLiteral("Kabel"))->SetCode(QStringLiteral("KAB"));
    // This line has no code, so it gets no brackets even while codes are switched on.
    AddLine(doc, "2", "10", 22, QStringLiteral("Wtyk"));
    EXPECT_EQ(doc.GetLinesText(), QStringLiteral("[KAB] Kabel (1,5 szt.)\r\nWtyk (2 szt.)"));
    Opcje().KodyTowarowNaListach = false;
    EXPECT_EQ(doc.GetLinesText(), QStringLiteral("Kabel (1,5 szt.)\r\nWtyk (2 szt.)"));
}

TEST_F(GoodsTextsTest, DataLayerStartMakesTheListsAndItsEndFreesThem)
{
    // The parts are registered first, since starting the data layer is what makes their lists.
    RegisterDocumentsParts();
    StartDataLayer();
    ASSERT_NE(InvoicesList(), nullptr);
    EXPECT_EQ(ListOfKind(7), InvoicesList());
    EXPECT_EQ(ListOfKind(9), WarehouseList(1));
    FinishDataLayer();
    // The accessors return null after the end instead of pointing at freed lists.
    EXPECT_EQ(InvoicesList(), nullptr);
    EXPECT_EQ(ListOfKind(7), nullptr);
    ClearDataLayerSteps();
}

} // namespace

#include "documents/Pickers.h"

namespace {

TEST_F(GoodsTextsTest, FindOrCreateTowarUpdatesAKnownCode)
{
    StartDocumentLists();
    // The code argument is empty, so one is made from the name. The second call passes "mlo",
    // which finds this record despite the case and overwrites its name and prices.
    TTowaryItem *made = FindOrCreateTowar(QStringLiteral(u"Młotek"), QString(), QStringLiteral("szt."), QString(),
                                          QString(), Zl("10"), Zl("22"), Zl("5"), Zl("7"), QString());
    EXPECT_EQ(made->Code(), QStringLiteral("MLO"));
    TTowaryItem *again = FindOrCreateTowar(QStringLiteral(u"Młotek duży"), QString(), QStringLiteral("szt."),
                                           QString(), QStringLiteral("mlo"), Zl("12"), Zl("22"), Zl("6"), Zl("8"),
                                           QString());
    EXPECT_EQ(again, made);
    EXPECT_EQ(WarehouseList(1)->Count(), 1);
    EXPECT_EQ(made->Price(), Zl("12"));
    EXPECT_EQ(made->Name(), QStringLiteral(u"Młotek duży"));
    EXPECT_EQ(WarehouseFromKindIndex(1), 3);
    // An index that stands for no warehouse gives 0.
    EXPECT_EQ(WarehouseFromKindIndex(4), 0);
}

} // namespace
