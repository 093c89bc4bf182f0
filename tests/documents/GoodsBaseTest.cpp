// The goods base module: filter, grid cells and colours, price change,
// compaction, sorting, deleting and the price lists saved as files.
#include "ScriptedDialogSeam.h"
#include "support/ErrorText.h"
#include "support/EventWait.h"
#include "documents/DocumentTestSupport.h"

#include "core/ExchangeRates.h"
#include "core/FileHelpers.h"
#include "data/TextLists.h"
#include "documents/EdycjaBazyTowarow.h"
#include "app/CommandRegistry.h"
#include "ui/HtmlListBox.h"
#include "ui/VqxGrid.h"
#include "ui/WinColors.h"
#include "documents/DocumentsParts.h"
#include "core/Exceptions.h"
#include "ui/StepWork.h"
#include "EscAtProgress.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QScopeGuard>
#include <QRadioButton>

#include <map>
#include <memory>

namespace {

// Gives each goods test an empty stage with counted backups and scripted dialogs. A test adds
// records to a warehouse list, opens the module with Module(), queues the dialog answers in seam
// and calls the click handlers directly, then reads the list, the grid or the record pointers it
// kept.
class GoodsBase : public DocumentTest {
protected:
    GoodsBase()
    {
        StartDocumentLists();
        // Stands in for the real backup command, so a test can tell whether a backup was asked for
        // and how many times.
        ShellCommands().MakeBackup.Register([this](bool, bool, bool, bool, bool) { ++backups; });
    }
    // The backup handler captures this fixture, so the shell commands are reset before the object
    // is gone. The exchange rates are finished here too, because CurrentRates is shared and one
    // test writes a rate into it.
    ~GoodsBase() override
    {
        ResetShellCommands();
        FinishExchangeRates();
    }

    // Makes a record and puts it in the warehouse list; the returned pointer lets the test change
    // or check that same record. The code is derived from the name, so "Mąka" gets "MĄK" and two
    // records of one name start with equal codes, which the compaction tests rely on.
    static TTowaryItem *Goods(const QString &name, const char *price, const char *stock, int warehouse = 1)
    {
        auto *t = new TTowaryItem;
        t->SetName(name);
        t->SetUnit(QStringLiteral("szt."));
        t->SetCode(name.left(3).toUpper());
        t->SetPrice(Zl(price));
        t->SetVatRate(Money::FromInteger(22));
        t->SetQuantity(Zl(stock));
        WarehouseList(warehouse)->Add(t);
        return t;
    }
    // Shows the module and hands it over as a local of the test, so the form is destroyed before
    // the fixture's destructor resets the commands behind it.
    std::unique_ptr<TeModulTowary> Module()
    {
        std::unique_ptr<TeModulTowary> f(CreateForm<TeModulTowary>());
        f->show();
        return f;
    }
    // Runs the filter on warehouse 1 and keeps just the objects, in the order found. The tests
    // compare whole lists, so they check the order of the records as well as which ones pass.
    static QList<tVqxObject *> Listed(const TGoodsFilter &filter)
    {
        TStringsWithObjects found;
        FilterTowary(WarehouseList(1), filter, found);
        QList<tVqxObject *> objects;
        for (const auto &e : found)
            objects << e.Object;
        return objects;
    }

    // Answers are queued here before the click that opens the dialog, since the click handler runs
    // through its dialogs before it returns to the test.
    TScriptedDialogSeam seam;
    int backups = 0;
};

// Kind, stock and text conditions narrow the list together. With neither Services nor Goods set,
// both kinds pass.
TEST_F(GoodsBase, FilterByKindStockAndTexts)
{
    TTowaryItem *nails = Goods(QStringLiteral("Gwoździe"), "1", "5");
    nails->SetGroup(QStringLiteral("Metale"));
    TTowaryItem *empty = Goods(QStringLiteral("Śruby"), "2", "0");
    TTowaryItem *service = Goods(QStringLiteral("Montaż"), "50", "0");
    service->SetIsService(true);

    TGoodsFilter f;
    EXPECT_EQ(Listed(f), (QList<tVqxObject *>{nails, empty, service}));
    f.Services = true;
    EXPECT_EQ(Listed(f), (QList<tVqxObject *>{service}));
    f.Services = false;
    f.Goods = true;
    // Of the two records that are not services, "Śruby" has a stock of 0 and drops out, which
    // leaves the nails.
    f.OnlyInStock = true;
    EXPECT_EQ(Listed(f), (QList<tVqxObject *>{nails}));
    TGoodsFilter texts;
    // Text is matched without regard to case, Polish letters included: "ŚRU" finds "Śruby".
    texts.Name = QStringLiteral("ŚRU");
    EXPECT_EQ(Listed(texts), (QList<tVqxObject *>{empty}));
    texts.Name.clear();
    texts.Group = QStringLiteral("met");
    EXPECT_EQ(Listed(texts), (QList<tVqxObject *>{nails}));
    // A group is matched from its beginning: "met" found "Metale" above, while "tal" from the
    // middle of the word finds nothing.
    texts.Group = QStringLiteral("tal");
    EXPECT_TRUE(Listed(texts).isEmpty());
}

// The boxes of the name, code, group and producer filters offer every text
// of their lists from the moment they first take the focus (before that,
// as the module is made, they hold none: 20,000 names and codes made into
// entries at each opening were a quarter of the click); their size is never
// worked out from those texts (a list of 20,000 names measured whole at
// each opening of the module), so one long name widens none of them, and
// each still offers it.
TEST_F(GoodsBase, TheFilterBoxesAreNotSizedByTheTextsTheyOffer)
{
    const QString longName = QStringLiteral(u"Wkręt stalowy ocynkowany z łbem stożkowym ").repeated(6);
    CreateDataTextLists();
    // Declared before the module, so it runs after the module is destroyed: the boxes never
    // outlive the lists they draw on. It also frees the lists when an ASSERT leaves the test
    // early.
    const auto freeLists = qScopeGuard([] { FreeDataTextLists(); });
    for (const char16_t *name : {u"Towary-Nazwy.dat", u"Towary-EANy.dat", u"Towary-Grupy.dat", u"Towary-Producenci.dat"}) {
        TVqxStringList *list = FindRegisteredStringList(QStringView(name));
        ASSERT_NE(list, nullptr);
        list->AddStrings({longName});
    }
    std::unique_ptr<TeModulTowary> m = Module();
    // The limit is measured in the module's own font, so the width checks below hold whatever font
    // or scaling the machine uses.
    const int longWidth = m->fontMetrics().horizontalAdvance(longName);
    for (const char *name : {"eNazwa", "eKod", "cbGrupa", "cbProducent"}) {
        auto *box = m->findChild<QComboBox *>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr) << name;
        EXPECT_EQ(box->count(), 0) << name;
        // The focus event is sent straight to the box, so the test does not depend on the window
        // really being active.
        QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box, &focus);
        EXPECT_GE(box->findText(longName), 0) << name;
        const int offered = box->count();
        // A second focus must not append the texts again; the count taken after the first one has
        // to stay as it was.
        QCoreApplication::sendEvent(box, &focus);
        EXPECT_EQ(box->count(), offered) << name << ": given once";
        EXPECT_LT(box->sizeHint().width(), longWidth / 2) << name;
        EXPECT_LT(box->minimumSizeHint().width(), longWidth / 2) << name;
    }
}

// The first showing fills the boxes' empty dictionaries from warehouse 1
// after the click, never within it (20,000 names ordered there stood the
// window still): each text once ignoring case, in the Polish order, beside
// a text the user gave the box meanwhile.
TEST_F(GoodsBase, TheFirstShowingFillsTheDictionariesAfterTheClick)
{
    // "Żabki" and "ŻABKI" differ only in case, as do their groups, so each pair must end as one
    // entry, in the spelling of the record that comes first.
    TTowaryItem *nails = Goods(QStringLiteral("Żabki"), "1", "5");
    nails->SetGroup(QStringLiteral("Metale"));
    Goods(QStringLiteral("ŻABKI"), "1", "5")->SetGroup(QStringLiteral("metale"));
    Goods(QStringLiteral("Łączniki"), "2", "1")->SetGroup(QStringLiteral("Drewno"));
    Goods(QStringLiteral("Akumulator"), "3", "1")->SetProducer(QStringLiteral("Zakład"));
    CreateDataTextLists();
    const auto freeLists = qScopeGuard([] { FreeDataTextLists(); });
    TVqxStringList *names = DataTextList(TDataTextList::TowaryNazwy);
    TVqxStringList *groups = DataTextList(TDataTextList::TowaryGrupy);
    ASSERT_TRUE(names && groups);
    // The fill is for empty dictionaries, so the test makes sure it starts with one.
    ASSERT_EQ(names->Count(), 0);

    std::unique_ptr<TeModulTowary> m = Module();
    EXPECT_EQ(names->Count(), 0) << "nothing filled within the showing";
    groups->Add(QStringLiteral("Chemia")); // typed meanwhile
    // The names come once ordered on a pool thread and taken by a timer's turn.
    ASSERT_TRUE(WaitInEventLoop([names] { return names->Count() > 0; }));
    // The wait above watches the names alone, yet the groups and producers are read right after
    // it, so the fill has to bring them no later than the names.
    EXPECT_EQ(names->Strings(), (QStringList{QStringLiteral("Akumulator"), QStringLiteral(u"Łączniki"),
                                             QStringLiteral(u"Żabki")}));
    // "Chemia", added while the fill was pending, is kept and sorted in among the others.
    // "Akumulator" has no group, and no blank entry comes of it.
    EXPECT_EQ(groups->Strings(),
              (QStringList{QStringLiteral("Chemia"), QStringLiteral("Drewno"), QStringLiteral("Metale")}));
    EXPECT_EQ(DataTextList(TDataTextList::TowaryProducenci)->Strings(), QStringList{QStringLiteral(u"Zakład")});
    // The filled dictionary is also written to its file.
    EXPECT_TRUE(QFile::exists(names->FileName));
}

// The warning image and the row colour follow different rules. The image needs a stock other than
// 0 that is negative or under the minimum; the colour needs a minimum above 0 with the stock under
// it. So -1 with minimum 0 has just the image, and 0 with minimum 5 just the colour.
TEST_F(GoodsBase, BelowMinimumRowsShowTheWarningAndTheColour)
{
    const struct {
        const char *stock;
        double minimum;
        bool image, colour;
        bool emptyCell;
    } cases[] = {{"3", 5, true, true, false}, {"-1", 0, true, false, false}, {"0", 5, false, true, true},
                 {"8", 5, false, false, false}};
    QList<TTowaryItem *> goods;
    for (const auto &c : cases) {
        TTowaryItem *t = Goods(QStringLiteral("Towar %1").arg(goods.size()), "2", c.stock);
        t->SetMinimumStock(c.minimum);
        goods << t;
    }
    TTowaryItem *service = Goods(QStringLiteral("Usługa"), "100", "2");
    service->SetIsService(true);
    auto f = Module();
    const QColor below = ColorFromWin(0x3DD9FF);
    for (int i = 0; i < goods.size(); ++i) {
        SCOPED_TRACE(i);
        const int row = f->sg->RowOfObject(goods[i]);
        // Stops here if the record has no row of its own, before its cells are read.
        ASSERT_GT(row, 0);
        const QString cell = f->sg->Cell(row, 9);
        EXPECT_EQ(cell.contains(QStringLiteral("res://GRID_UWAGA")), cases[i].image);
        EXPECT_EQ(cell.isEmpty(), cases[i].emptyCell);
        // The colour is checked on column 2, the name, while the image sits in the quantity column
        // 9.
        EXPECT_EQ(f->sg->CellStyle(row, 2).Background == below, cases[i].colour);
    }
    // A service shows no quantity or value, yet both enter the footer.
    const int serviceRow = f->sg->RowOfObject(service);
    EXPECT_TRUE(f->sg->Cell(serviceRow, 9).isEmpty());
    EXPECT_TRUE(f->sg->Cell(serviceRow, 10).isEmpty());
    // The footer is the last row. Its quantity is 3 - 1 + 0 + 8 + 2 = 12. Its value is 6 - 2 + 0 +
    // 16 for the goods at 2 zł, plus 2 x 100 for the service, together 220.
    const int footer = f->sg->RowCount() - 1;
    EXPECT_TRUE(f->sg->PlainCell(footer, 10).contains(QStringLiteral("220,00")));
    EXPECT_EQ(f->sg->PlainCell(footer, 9).trimmed(), QStringLiteral("12"));
}

// Cells are HTML, so a name or group holding markup must show as typed. It is enough to escape "&"
// and "<"; the expected texts keep ">" as it is.
TEST_F(GoodsBase, CellsEscapeTheGoodsTexts)
{
    TTowaryItem *t = Goods(QStringLiteral("<b>Młotek & co"), "10", "1");
    t->SetGroup(QStringLiteral("<i>grupa"));
    auto f = Module();
    const int row = f->sg->RowOfObject(t);
    EXPECT_TRUE(f->sg->Cell(row, 2).contains(QStringLiteral("&lt;b>Młotek &amp; co")));
    EXPECT_EQ(f->sg->Cell(row, 3), QStringLiteral("&lt;i>grupa"));
}

// Without rounding 10 + 15 % gives 11,5. Rounding to 9,9 lifts that to the next price ending in
// 9,9, which is 19,9. A negative margin lowers the price: 10 - 10 % is 9.
TEST_F(GoodsBase, PriceChangeByMarginAndRounding)
{
    const struct {
        const char *margin;
        bool round;
        const char *expected;
    } cases[] = {{"15", false, "11,5"}, {"15", true, "19,9"}, {"-10", false, "9"}, {"0", false, "10"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.margin);
        // Each case starts from a single record, otherwise the count of 1 below would grow with
        // every turn of the loop.
        WarehouseList(1)->Clear();
        TTowaryItem *t = Goods(QStringLiteral("Towar"), "10", "1");
        TGoodsPriceChange change;
        change.Field = TTowaryItem::PriceSlot;
        change.FromPurchase = false;
        change.Margin = Zl(c.margin);
        change.Round = c.round;
        change.RoundTo = Zl("9,9");
        // The result counts the records gone through, not the prices that came out different: the
        // margin of 0 leaves 10 as it was and still returns 1.
        EXPECT_EQ(ApplyPriceChange(WarehouseList(1), change), 1);
        EXPECT_EQ(t->Price(), Zl(c.expected));
    }
}

TEST_F(GoodsBase, PriceChangeThroughTheFormOffersTheBackupAndCounts)
{
    TTowaryItem *a = Goods(QStringLiteral("Aaa"), "10", "1");
    a->SetPurchasePrice(Zl("8"));
    TTowaryItem *b = Goods(QStringLiteral("Bbb"), "10", "0");
    b->SetRegisterPrice(Zl("4"));
    TTowaryItem *s = Goods(QStringLiteral("Ccc"), "10", "5");
    s->SetIsService(true);
    auto f = Module();
    // Bool[0] turned off leaves the results unrounded, so 8 + 15 % stays 9,2 below.
    seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &r) { r.Bool[0] = false; },
                        QStringLiteral("Zmiana ceny: cena podstawowa"));
    seam.ExpectMessage(true, QStringLiteral(u"Zmieniłem ceny 3 towarów"));
    f->bPrzecenaClick();
    EXPECT_EQ(backups, 1);
    // From the purchase price (the register price when there is none) + 15 %.
    EXPECT_EQ(a->Price(), Zl("9,2"));
    EXPECT_EQ(b->Price(), Zl("4,6"));

    // Only goods in stock: the service and the empty record stay.
    seam.ExpectInputBox(
        [](const TInputBoxRequest &, TInputBoxResult &r) {
            r.Bool[0] = false;
            // Of the three records just "Aaa" is both in stock and not a service, hence the count
            // of 1 in the message.
            r.Bool[2] = true;
        },
        QStringLiteral("Zmiana ceny"));
    seam.ExpectMessage(true, QStringLiteral(u"Zmieniłem ceny 1 towarów"));
    f->bPrzecenaClick();
    EXPECT_EQ(b->Price(), Zl("4,6"));

    // A purchase or register price column is not a sales price.
    f->rbCenaZakupu->setChecked(true);
    EXPECT_TRUE(ErrorTextOf([&] { f->bPrzecenaClick(); }).startsWith(QStringLiteral("Wybierz na ekranie")));
    // Cancel changes nothing and offers nothing.
    f->rbCena->setChecked(true);
    seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &r) { r.OK = false; });
    f->bPrzecenaClick();
    // The two completed changes asked for one backup each; the refused column and the cancelled
    // dialog added none.
    EXPECT_EQ(backups, 2);
}

// The missing rate is found after the dialog is accepted but before anything is touched: no backup
// is asked for and the old euro price of 3 stays.
TEST_F(GoodsBase, EuroPriceWithoutARateStopsBeforeTheBackup)
{
    TTowaryItem *t = Goods(QStringLiteral("Towar"), "10", "1");
    t->SetPurchasePrice(Zl("8"));
    t->SetEuroPrice(Zl("3"));
    auto f = Module();
    f->rbCenaEUR->setChecked(true);
    seam.ExpectInputBox(nullptr, QStringLiteral("cena EUR po kursie"));
    EXPECT_EQ(ErrorTextOf([&] { f->bPrzecenaClick(); }),
              QStringLiteral(u"Brak kursu euro w bieżącej tabeli kursów. Pobierz lub wpisz kursy walut."));
    EXPECT_EQ(backups, 0);
    EXPECT_EQ(t->EuroPrice(), Zl("3"));

    // With a rate of 4 zł the purchase price 8 + 15 % is 2,30 EUR, rounded up to 9,90.
    CurrentRates.SetRate(22, Zl("4"));
    TGoodsPriceChange change;
    change.Field = TTowaryItem::EuroPriceSlot;
    change.Margin = Zl("15");
    change.Round = false;
    EXPECT_EQ(ApplyPriceChange(WarehouseList(1), change), 1);
    EXPECT_EQ(t->EuroPrice(), Zl("2,3"));
}

// Records are duplicates when name, price and code all agree. Here first, second and last do,
// while other differs in price and lower in code, so five records become three.
TEST_F(GoodsBase, CompactionJoinsDuplicatesIntoTheLast)
{
    TTowaryItem *first = Goods(QStringLiteral("Mąka"), "3", "1");
    TTowaryItem *other = Goods(QStringLiteral("Mąka"), "3,5", "7"); // another price
    TTowaryItem *second = Goods(QStringLiteral("Mąka"), "3", "2");
    TTowaryItem *lower = Goods(QStringLiteral("Mąka"), "3", "9");
    lower->SetCode(QStringLiteral("mąk")); // the code compares with its case
    TTowaryItem *last = Goods(QStringLiteral("Mąka"), "3", "3");
    // A document line linked to a record that goes keeps no dangling link.
    TFaktura doc;
    TTowaryItem *line = AddLine(doc, "1", "3", 22, QStringLiteral("Mąka"));
    // The link points at second, one of the records that get joined away. It is expected to be
    // cleared, not moved to last.
    line->SetPowiazanyTowar(second);

    auto f = Module();
    seam.ExpectMessage(true, QStringLiteral(u"Czy kompaktować bazę towarów?"));
    seam.ExpectMessage(true, QStringLiteral(u"Było pozycji w bazie: 5\r\nPozostało pozycji: 3"));
    f->Kompaktujbaztowarw1Click();
    tVqxList &list = *WarehouseList(1);
    ASSERT_EQ(list.Count(), 3);
    // The survivors keep their relative order, and the joined record stands where the last
    // duplicate stood.
    EXPECT_EQ(list.GetItem(0), other);
    EXPECT_EQ(list.GetItem(1), lower);
    EXPECT_EQ(list.GetItem(2), last);
    // The stocks of the three duplicates add up: 1 + 2 + 3 = 6.
    EXPECT_EQ(last->Quantity(), Zl("6"));
    EXPECT_EQ(line->GetPowiazanyTowar(), nullptr);
    // The list must be marked as changed, or the joined state would not be known to need saving.
    EXPECT_TRUE(list.NeedsSave());
    (void)first;
}

// The price change and the compaction read the base in slices: in the
// smallest ones they do what the whole run does; Esc after the first slice
// changes no price and joins no record.
TEST_F(GoodsBase, PriceChangeAndCompactionInSlicesAndStoppedByEsc)
{
    TTowaryItem *a = Goods(QStringLiteral("Mąka"), "10", "1");
    TTowaryItem *b = Goods(QStringLiteral("Cukier"), "4", "2");
    TTowaryItem *c = Goods(QStringLiteral("Mąka"), "10", "3");
    auto f = Module();
    UseSmallestStepWorkSlices(true);
    // The slice size is a global switch. The destructor puts it back even when an ASSERT or an
    // exception leaves the test early, so later tests run with normal slices.
    struct TSlicesBack {
        ~TSlicesBack() { UseSmallestStepWorkSlices(false); }
    } slicesBack;
    TGoodsPriceChange change;
    change.FromPurchase = false;
    change.Margin = Zl("15");
    change.Round = false;
    // Reads the prices afresh at each call, so one helper serves both the check after Esc and the
    // one after the full run.
    const auto prices = [&] { return QList<Money>{a->Price(), b->Price(), c->Price()}; };
    {
        TEscAtProgress esc(StepWorkText(QStringLiteral(u"Przygotowuję nowe ceny")), f.get());
        // Esc leaves by an exception. All three prices must still be the old ones, so new prices
        // may not be written while the records are still being gone through.
        EXPECT_THROW(ApplyPriceChange(WarehouseList(1), change), EVqxIntBreak);
        EXPECT_TRUE(esc.Pressed());
        EXPECT_EQ(prices(), (QList<Money>{Zl("10"), Zl("4"), Zl("10")}));
    }
    EXPECT_EQ(ApplyPriceChange(WarehouseList(1), change), 3);
    // Both "Mąka" records move from 10 to 11,5 and so stay duplicates of each other, which the
    // compaction below needs.
    EXPECT_EQ(prices(), (QList<Money>{Zl("11,5"), Zl("4,6"), Zl("11,5")}));

    tVqxList &list = *WarehouseList(1);
    {
        TEscAtProgress esc(StepWorkText(QStringLiteral(u"Porządkuję bazę towarów")), f.get());
        // The question is answered yes first and the Esc comes during the work, so no summary
        // message is queued for this run.
        seam.ExpectMessage(true, QStringLiteral(u"Czy kompaktować bazę towarów?"));
        EXPECT_THROW(f->Kompaktujbaztowarw1Click(), EVqxIntBreak);
        EXPECT_TRUE(esc.Pressed());
        EXPECT_EQ(list.Count(), 3);
        EXPECT_EQ(c->Quantity(), Zl("3"));
    }
    seam.ExpectMessage(true, QStringLiteral(u"Czy kompaktować bazę towarów?"));
    seam.ExpectMessage(true, QStringLiteral(u"Było pozycji w bazie: 3\r\nPozostało pozycji: 2"));
    f->Kompaktujbaztowarw1Click();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetItem(0), b);
    EXPECT_EQ(list.GetItem(1), c);
    // The earlier "Mąka" joins the later one: 1 + 3 = 4.
    EXPECT_EQ(c->Quantity(), Zl("4"));
    // Every queued dialog was really shown, the question before the interrupted run included.
    EXPECT_TRUE(seam.AllAnswered());
}

// "beton" and "Beton" count as equal, so they must stay in the order they were added, through both
// sorts.
TEST_F(GoodsBase, SortingIsStableAndIgnoresCase)
{
    TTowaryItem *b1 = Goods(QStringLiteral("beton"), "1", "1");
    TTowaryItem *a = Goods(QStringLiteral("Żwir"), "1", "1");
    TTowaryItem *b2 = Goods(QStringLiteral("Beton"), "1", "1");
    TTowaryItem *c = Goods(QStringLiteral("cegła"), "1", "1");
    a->SetGroup(QStringLiteral("A"));
    c->SetGroup(QStringLiteral("B"));
    // The sort numbers are not grid columns: 0 sorts by name and 2 by group, while the grid shows
    // these in columns 2 and 3. In the Polish order "cegła" comes before "Żwir".
    SortTowary(WarehouseList(1), 0);
    tVqxList &list = *WarehouseList(1);
    EXPECT_EQ((QList<tVqxObject *>{list.GetItem(0), list.GetItem(1), list.GetItem(2), list.GetItem(3)}),
              (QList<tVqxObject *>{b1, b2, c, a}));
    // The two records without a group come first, then "A" and "B". This turns round the order the
    // name sort left for the last two, so the second sort has to do real work.
    SortTowary(WarehouseList(1), 2);
    EXPECT_EQ((QList<tVqxObject *>{list.GetItem(0), list.GetItem(1), list.GetItem(2), list.GetItem(3)}),
              (QList<tVqxObject *>{b1, b2, a, c}));
}

TEST_F(GoodsBase, DeletingAsksAndRetires)
{
    TTowaryItem *t = Goods(QStringLiteral("Cement"), "20", "1");
    auto f = Module();
    // The command acts on the current row, so the record is selected first.
    f->sg->SetCurrentCell(f->sg->RowOfObject(t), 2);
    seam.ExpectMessage(false, QStringLiteral(u"Czy usunąć ten towar z listy?"));
    f->bUsunTowarClick();
    EXPECT_EQ(WarehouseList(1)->Count(), 1);
    seam.ExpectMessage(true, QStringLiteral(u"Czy usunąć ten towar z listy?"));
    f->bUsunTowarClick();
    EXPECT_EQ(WarehouseList(1)->Count(), 0);
    // The deleted record leaves the list but is counted among the retired objects.
    EXPECT_EQ(RetiredObjectCount(), 1);
    // With the only record gone nothing is selected, and asking for the selected goods raises the
    // message meant for the user.
    EXPECT_EQ(ErrorTextOf([&] { f->SelectedTowar(); }), QStringLiteral(u"Zaznacz na liście jakiś towar!"));
}

TEST_F(GoodsBase, PriceListsSaveAsTextAndHtml)
{
    Goods(QStringLiteral("Cement"), "20", "1");
    auto f = Module();
    const QString txt = m_home.Root() + QStringLiteral("cennik.txt");
    seam.ExpectSaveFile(txt, QStringLiteral(u"Gdzie zapisać cennik?"));
    f->Zapiszcennikdoplikutekstowego1Click();
    EXPECT_TRUE(ReadTextFile(txt).contains(QStringLiteral("Cement")));
    const QString htm = m_home.Root() + QStringLiteral("cennik.htm");
    seam.ExpectSaveFile(htm);
    // The question that follows the saved page is answered no; its text is not checked.
    seam.ExpectMessage(false);
    f->ZapiszcennikjakostronWWW1Click();
    QFile page(htm);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    // The page is read as raw bytes. The name is plain ASCII, so the check does not depend on the
    // encoding of the page.
    EXPECT_TRUE(page.readAll().contains("Cement"));
}

// The module meets the other parts through registered services: it offers its own window there and
// calls theirs. Small handlers take the place of the other windows and note what reached them.
TEST_F(GoodsBase, ServicesReachTheOtherParts)
{
    RegisterGoodsModule();
    EXPECT_TRUE(DocumentsServices().ShowModulTowary.IsRegistered());
    TTowaryItem *t = Goods(QStringLiteral("Cement"), "20", "1");
    auto f = Module();
    f->sg->SetCurrentCell(f->sg->RowOfObject(t), 2);
    tVqxObject *shown = nullptr;
    DocumentsServices().ShowDossierTowaru.Register([&](tVqxObject *towar) { shown = towar; });
    // A click on a link in the row passes on the record of that row, so the handler must receive
    // the very object that was added.
    f->sgAnchorClick(f->sg->RowOfObject(t), QStringLiteral("zzz"));
    EXPECT_EQ(shown, t);
    int notes = 0;
    // Counts the call and returns true.
    DocumentsServices().ShowNowePZ.Register([&] { return ++notes > 0; });
    f->bPZClick();
    EXPECT_EQ(notes, 1);
    // No handler is registered for this document, so the button must end in a readable error.
    EXPECT_TRUE(ErrorTextOf([&] { f->bWZClick(); }).contains(QStringLiteral(u"niedostępna")));
}

// Lines are the same goods when the name, ignoring case, and the price agree. The six lines of two
// invoices thus come down to two: "Cegła" at 10, which takes in "CEGŁA", and "Cegła" at 12.
TEST_F(GoodsBase, GoodsFromIssuedInvoicesKeepEachDistinctTextOnce)
{
    for (const char *number : {"FV/1", "FV/2"}) {
        auto *d = new TFaktura;
        d->SetNumber(QString::fromLatin1(number));
        AddLine(*d, "2", "10", 22, QStringLiteral("Cegła"));
        AddLine(*d, "1", "10", 22, QStringLiteral("CEGŁA"));
        AddLine(*d, "1", "12", 22, QStringLiteral("Cegła"));
        InvoicesList()->Add(d);
    }
    auto f = Module();
    // The invoices are gone through in the smallest slices; Esc after the
    // first ends the command with nothing asked and nothing added.
    UseSmallestStepWorkSlices(true);
    struct TSlicesBack {
        ~TSlicesBack() { UseSmallestStepWorkSlices(false); }
    } slicesBack;
    {
        TEscAtProgress esc(StepWorkText(QStringLiteral(u"Przeglądam wystawione faktury")), f.get());
        EXPECT_THROW(f->zjuwystawionychfaktur1Click(), EVqxIntBreak);
        EXPECT_TRUE(esc.Pressed());
        EXPECT_EQ(WarehouseList(1)->Count(), 0);
    }
    seam.ExpectForm(QStringLiteral("TvqxSelectForm"), [](TVqxForm &form) {
        auto *rows = form.findChild<TvqxHTMListbox *>(QStringLiteral("sg"));
        // An ASSERT in here leaves just this handler, before any row is selected or the OK button
        // pressed.
        ASSERT_EQ(rows->Count(), 2);
        rows->SetItemIndex(0);
        rows->SetSelected(0, true);
        rows->SetSelected(1, true);
        PressButton(form, QStringLiteral("bOK"));
    });
    f->zjuwystawionychfaktur1Click();
    tVqxList &goods = *WarehouseList(1);
    ASSERT_EQ(goods.Count(), 2);
    EXPECT_EQ(static_cast<TTowaryItem *>(goods.GetItem(0))->Price(), Zl("10"));
    EXPECT_EQ(static_cast<TTowaryItem *>(goods.GetItem(1))->Price(), Zl("12"));
    EXPECT_EQ(static_cast<TTowaryItem *>(goods.GetItem(0))->Name(), QStringLiteral("Cegła"));

    // With no invoices left there is nothing to choose from, and the command ends with an error
    // instead of an empty selection window.
    InvoicesList()->Clear();
    EXPECT_EQ(ErrorTextOf([&] { f->zjuwystawionychfaktur1Click(); }),
              QStringLiteral(u"Nie znalazłem żadnych towarów! :-("));
}

// Prices enter the goods base in złoty. A line in another currency is converted at the rate of its
// own invoice, and one that has no rate is refused with a message while the rest are still added.
TEST_F(GoodsBase, GoodsFromCurrencyInvoicesTakeZlotyPrices)
{
    const struct {
        const char *Number, *Name, *Price;
        int Currency;
        const char *Rate;
    } invoices[] = {
        {"FV/1", "Zestaw", "10000", 19, "1,1836"}, // 100 HUF = 1,1836 zł
        {"FV/2", "Kabel", "250", 16, "0"},          // USD without a rate
        {"FV/3", "Cegła", "12,5", 0, "0"},
    };
    for (const auto &i : invoices) {
        auto *d = new TFaktura;
        d->SetNumber(QString::fromLatin1(i.Number));
        d->SetCurrencyIndex(i.Currency);
        d->SetExchangeRate(Zl(i.Rate));
        AddLine(*d, "1", i.Price, 22, QString::fromUtf8(i.Name));
        InvoicesList()->Add(d);
    }
    auto f = Module();
    seam.ExpectForm(QStringLiteral("TvqxSelectForm"), [](TVqxForm &form) {
        auto *rows = form.findChild<TvqxHTMListbox *>(QStringLiteral("sg"));
        // The line without a rate is offered as well; it is turned down only once it has been
        // chosen.
        ASSERT_EQ(rows->Count(), 3);
        rows->SetItemIndex(0);
        for (int n = 0; n < 3; ++n)
            rows->SetSelected(n, true);
        PressButton(form, QStringLiteral("bOK"));
    });
    TScriptedUiHooks ui;
    ui.ExpectMessage(true, QStringLiteral(u"pozycji „Kabel” z dokumentu FV/2: dokument jest w walucie USD bez kursu"));
    f->zjuwystawionychfaktur1Click();
    tVqxList &goods = *WarehouseList(1);
    // Three lines were chosen and two arrive, "Kabel" being the one left out.
    ASSERT_EQ(goods.Count(), 2);
    // Keyed by name, so the check does not depend on the order in which the goods were added.
    std::map<QString, Money> prices;
    for (qsizetype n = 0; n < goods.Count(); ++n) {
        auto *t = static_cast<TTowaryItem *>(goods.GetItem(n));
        prices[t->Name()] = t->Price();
    }
    // The rate is for 100 HUF, so 10000 x 1,1836 / 100 = 118,36. The invoice with currency index 0
    // keeps its price of 12,5.
    EXPECT_EQ(prices, (std::map<QString, Money>{{QStringLiteral("Zestaw"), Zl("118,36")},
                                                 {QStringLiteral(u"Cegła"), Zl("12,5")}}));
}

} // namespace
