// The objects a module holds (its grids' rows, the entries of its choice and
// list boxes, its members: the desk and report of the cash desk, the month of
// a register, the invoices read so far) while its lists are read again: by the
// take-back of a step whose commit was not made, and as after another
// program's change of the file. The old objects wait in the retire bin until
// the idle tick's rest point has the shown module find its objects again or
// opens it anew, and then are freed; the module's commands then work on what
// it holds. What a dialog, a work list or a kept current record holds waits
// while they hold it. Run under AddressSanitizer by scripts/check-asan.sh,
// where a read of a freed object stops the run.
#include "RecordingSeam.h"
#include "SweepFixture.h"

#include "app/ModuleRegistry.h"
#include "app/ModulListy.h"
#include "app/WyborKontrahenta.h"
#include "data/DataCommit.h"
#include "data/DataLists.h"
#include "data/PartyItem.h"
#include "data/RetiredObjects.h"
#include "documents/CRM_DossierKlienta.h"
#include "documents/DocumentLists.h"
#include "documents/DocumentsParts.h"
#include "documents/ERP_DossierTowaru.h"
#include "documents/Faktura.h"
#include "documents/GoodsLookup.h"
#include "documents/MojCennik.h"
#include "documents/ModulFaktury.h"
#include "documents/TowaryItem.h"
#include "payments/Kasa.h"
#include "payments/ModulKasa.h"
#include "shell/VqxDm.h"
#include "staff/Umowa.h"
#include "support/StoredCopy.h"
#include "ui/ClickableLabel.h"
#include "ui/HtmlListBox.h"
#include "ui/SlotGuard.h"
#include "ui/StepWork.h"
#include "ui/VqxComboBox.h"
#include "ui/VqxForm.h"
#include "ui/VqxGrid.h"
#include "app/GridService.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <functional>
#include <iostream>
#include <memory>
#include <set>

namespace {

// The commands that work on what a module holds: a new entry into the chosen
// desk or document, an edit, a change, a cancel, a look at the details.
const QRegularExpression kHolderCommands(
    QStringLiteral(u"^(Now[aey]|Edytuj|Zmień|Popraw|Anuluj|Pokaż|Szczegół|Podgląd|Otwórz|Wybierz)"),
    QRegularExpression::CaseInsensitiveOption);

// 300 contractors ("Kontrahent 1000"…) and 300 goods ("Towar 1000"…, code
// "T1000"…), stored.
void AddContractorsAndGoods()
{
    for (int i = 0; i < 300; ++i) {
        TDane dane;
        dane.Nazwa = QStringLiteral("Kontrahent %1").arg(1000 + i);
        dane.Miasto = QStringLiteral("Opole");
        AddContractor(dane);
        auto *item = new TTowaryItem;
        item->SetName(QStringLiteral("Towar %1").arg(1000 + i));
        item->SetCode(QStringLiteral("T%1").arg(1000 + i));
        item->SetUnit(QStringLiteral("szt."));
        WarehouseList(1)->Add(item);
    }
    GuardedCall([] { SaveAllData(); });
}

// A contractor's or a goods item's name; empty for anything else.
QString RecordNameOf(const tVqxObject *object)
{
    if (const auto *item = dynamic_cast<const tVqxItem *>(object))
        return item->Dane.Nazwa;
    if (const auto *t = dynamic_cast<const TTowaryItem *>(object))
        return t->Name();
    return QString();
}

// The contractors' and the goods module (by their numbers) with their
// lists, each with the picked record kept and gone.
struct TPickCase {
    int module;
    tVqxList *(*list)();
    bool pickedGone;
};
tVqxList *GoodsList() { return WarehouseList(1); }
const TPickCase kPickCases[] = {{217, &ContractorsList, false},
                                {217, &ContractorsList, true},
                                {236, &GoodsList, false},
                                {236, &GoodsList, true}};
// What a failure inside a case's rounds names the case by.
std::string CaseName(const TPickCase &c)
{
    return QStringLiteral("%1%2").arg(c.module).arg(c.pickedGone ? ", the picked record gone" : "").toStdString();
}

// How the module's lists are read again.
enum class TRoad {
    TakeBack,      // a step whose commit was not made is taken back
    AnotherProgram // the file changed by another program is read again
};

// Where the module is while its lists are read again.
enum class TWhere {
    Shown, // on the screen: what it holds stays with it
    Hidden // another tab shown, then the module shown again
};

class HeldObjects : public TSweepFixture {
protected:
    void SetUp() override
    {
        StartMainWindow([] { AddDataSet(); });
        if (HasFatalFailure())
            return;
        dm = TqVqx_dm::Instance();
        ASSERT_NE(dm, nullptr);
        recording = std::make_unique<TRecordingSeam>();
        // What a command runs in a loop of its own outside the seam is closed.
        strays.setInterval(20);
        QObject::connect(&strays, &QTimer::timeout, [] { TRecordingSeam::CloseStrays(); });
        strays.start();
    }
    void TearDown() override
    {
        strays.stop();
        recording.reset();
        CloseStrays();
    }

    // The firm, a contractor, every kind of document, the orders, a receipt
    // KP/1/2007 in the desk, a contract with its bill, goods in warehouse 1.
    static void AddDataSet()
    {
        KeepPartiesAndDocuments({-3, 7});
        if (TKasa *kasa = DefaultKasa()) {
            auto entry = std::make_unique<TKP>();
            entry->SetNumber(QStringLiteral("KP/1/2007"));
            entry->SetDocDate(Today());
            entry->SetLineAmount(1, Money::FromInteger(10));
            entry->Klient = Party(QStringLiteral("Klient"), QStringLiteral("Nysa"));
            DodajWpis(*kasa, std::move(entry));
        }
        if (tVqxList *contracts = ContractsList()) {
            auto *c = new TUmowa;
            c->SetNumber(QStringLiteral("UM/1/2007"));
            c->SetSubject(QStringLiteral("Prace porządkowe"));
            c->SetDrawnUpDate(Today() - 30);
            c->SetMonthlyPayMode(true);
            c->SetMonthlyPay(Money::FromInteger(1000));
            c->SetFirstPaymentDate(Today());
            c->SetMonthlyPayments(3);
            c->Zleceniobiorca = Party(QStringLiteral("Jan Kowalski"), QStringLiteral("Opole"));
            c->Zleceniodawca = Party(QStringLiteral("Moja Firma"), QStringLiteral("Opole"));
            contracts->Add(c);
            auto bill = std::make_unique<TRachunekUmowy>(c);
            bill->SetBillDate(Today());
            c->AddBill(std::move(bill));
        }
        if (tVqxList *goods = WarehouseList(1))
            for (const char16_t *name : {u"Mąka", u"Cukier"}) {
                auto *item = new TTowaryItem;
                item->SetName(QString::fromUtf16(name));
                item->SetCode(MakeKodTowaru(item->Name(), true));
                item->SetUnit(QStringLiteral("kg"));
                item->SetPrice(Money::FromInteger(3));
                item->SetVatRate(Money::FromInteger(22));
                goods->Add(item);
            }
    }

    // Every list of the data layer that is read and has a file, read again
    // the road's way; the files hold the data set first (the commits made).
    // How many objects went to the retire bin.
    qsizetype ReadAgain(TRoad road)
    {
        GuardedCall([] { SaveAllData(); });
        const qsizetype before = RetiredObjectCount();
        QList<tVqxList *> lists;
        for (tVqxList *list : DataListRegister())
            if (list->Kind != 0 && !list->FileName.isEmpty() && !list->NotLoaded() && list->RawCount() > 0)
                lists << list;
        if (road == TRoad::TakeBack) {
            // The step changed the lists; its commit was not made.
            TStepTakeBack step;
            for (tVqxList *list : lists)
                list->MarkModified();
            GuardedCall([&step] { step.TakeBack(); });
        } else {
            // What Relock does once it finds the file changed on disk.
            for (tVqxList *list : lists) {
                const bool locked = list->Locked;
                GuardedCall([list, locked] {
                    list->Unlock();
                    list->Load();
                    if (locked && !list->Locked)
                        list->Lock();
                });
            }
        }
        return RetiredObjectCount() - before;
    }

    // The idle program's tick, twice (the first may only notice the idle).
    void IdleTick()
    {
        QApplication::processEvents();
        dm->Timer1Timer();
        dm->Timer1Timer();
    }

    // Idle ticks, each followed by the event loop's turn (a form opened anew
    // lets the old one go there), until the bin holds no more than left or
    // a round frees nothing more. What the bin holds then.
    qsizetype TicksUntilFreed(qsizetype left = 0)
    {
        qsizetype before = -1;
        for (int round = 0; round < 6 && RetiredObjectCount() > left && RetiredObjectCount() != before; ++round) {
            before = RetiredObjectCount();
            IdleTick();
            Settle();
            IdleTick();
            Settle();
        }
        return RetiredObjectCount();
    }

    // The objects of the bin the three work lists still refer to (they wait
    // while referred to).
    static qsizetype RetiredInWorkLists()
    {
        qsizetype n = 0;
        for (int i = 0; i < 3; ++i)
            for (qsizetype at = 0; at < VqxWorkList(i).RawCount(); ++at)
                n += ObjectRetired(VqxWorkList(i).RawItem(at)) ? 1 : 0;
        return n;
    }

    // The forms alive beside the main window and the shown module (what keeps
    // the bin waiting), for a failure's message.
    QString FormsAlive() const
    {
        QStringList names;
        for (QWidget *w : QApplication::allWidgets())
            if (auto *f = qobject_cast<TVqxForm *>(w); f && f != form.get() && f != EmbeddedForm())
                names << QString::fromLatin1(f->metaObject()->className()) + (f->isVisible() ? "+" : "-");
        return names.join(u' ');
    }

    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // What a user picks: each row of each grid (its click), each entry of
    // each list box and choice box (the desk, the report, the month).
    static void Pick(QWidget &form)
    {
        const auto each = [&form]<class T>(T *) {
            QList<QPointer<T>> found;
            for (T *w : form.findChildren<T *>())
                found << QPointer<T>(w);
            return found;
        };
        for (const QPointer<TVqxGrid> &grid : each(static_cast<TVqxGrid *>(nullptr))) {
            for (int row = grid ? grid->FixedRows() : 0;
                 grid && grid->isVisibleTo(&form) && row < grid->RowCount() - grid->FixedFooters(); ++row) {
                grid->SelectRow(row);
                GuardedCall([grid] {
                    if (grid)
                        grid->Click();
                });
            }
        }
        for (const QPointer<TvqxCustomListBox> &box : each(static_cast<TvqxCustomListBox *>(nullptr)))
            for (int i = 0; box && i < box->Count(); ++i) {
                box->SetItemIndex(i);
                GuardedCall([box] {
                    if (box)
                        Q_EMIT box->Click();
                });
            }
        for (const QPointer<QComboBox> &box : each(static_cast<QComboBox *>(nullptr)))
            for (int i = box && box->isVisibleTo(&form) ? box->count() - 1 : -1; box && i >= 0; --i) {
                box->setCurrentIndex(i);
                GuardedCall([box, i] {
                    if (box)
                        Q_EMIT box->activated(i);
                });
            }
    }

    // The module's commands on what it holds, each after a row picked: its
    // menu items and clickable labels of kHolderCommands, and the double
    // click on its grids (dialogs cancelled, questions answered "Nie"). A
    // command that leaves the module (another one opened) ends the round.
    void UseCommands(QWidget *module)
    {
        const QPointer<QWidget> form(module);
        const auto pickFirst = [&form] {
            for (TVqxGrid *grid : form->findChildren<TVqxGrid *>())
                if (grid->isVisibleTo(form) && grid->RowCount() - grid->FixedFooters() > grid->FixedRows())
                    grid->SelectRow(grid->FixedRows());
        };
        QStringList actions, labels, grids;
        for (QAction *a : form->findChildren<QAction *>())
            if (!a->isSeparator() && !a->menu() && kHolderCommands.match(a->text()).hasMatch() &&
                !a->objectName().isEmpty())
                actions << a->objectName();
        for (TvqxClickableLabel *l : form->findChildren<TvqxClickableLabel *>())
            if (l->HasOnClick() && l->isVisibleTo(form) && kHolderCommands.match(l->Caption()).hasMatch() &&
                !l->objectName().isEmpty())
                labels << l->objectName();
        for (TVqxGrid *grid : form->findChildren<TVqxGrid *>())
            if (!grid->objectName().isEmpty())
                grids << grid->objectName();
        for (const QString &name : std::as_const(actions)) {
            if (!form || form != EmbeddedForm())
                return;
            pickFirst();
            if (QAction *a = form->findChild<QAction *>(name); a && a->isEnabled())
                GuardedCall([a] { a->trigger(); });
            AfterCommand();
        }
        for (const QString &name : std::as_const(labels)) {
            if (!form || form != EmbeddedForm())
                return;
            pickFirst();
            if (auto *l = form->findChild<TvqxClickableLabel *>(name))
                QTest::mouseClick(l, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
            AfterCommand();
        }
        for (const QString &name : std::as_const(grids)) {
            if (!form || form != EmbeddedForm())
                return;
            pickFirst();
            if (auto *grid = form->findChild<TVqxGrid *>(name);
                grid && grid->isVisibleTo(form) && grid->currentIndex().isValid())
                GuardedCall([grid] { Q_EMIT grid->doubleClicked(grid->currentIndex()); });
            AfterCommand();
        }
    }

    // What a command left open beside the main window closed.
    void AfterCommand()
    {
        Settle();
        CloseStrays();
    }

    // The module shown (its tab), settled.
    static QWidget *Show(int id)
    {
        GuardedCall([id] { OpenModule(id); });
        Settle();
        return EmbeddedForm();
    }
    // The module shown and its grid; false, with the failure told, when
    // either is missing.
    static bool ShowWithGrid(int id, QWidget *&module, TVqxGrid *&grid)
    {
        module = Show(id);
        grid = module ? module->findChild<TVqxGrid *>(QStringLiteral("sg")) : nullptr;
        EXPECT_NE(module, nullptr) << "module " << id;
        EXPECT_NE(grid, nullptr) << "the grid of module " << id;
        return module && grid;
    }
    // The module shown and a record deep in its list picked (the 180th row,
    // clicked): its row; -1, with the failure told, when there is none.
    static int ShowAndPickDeep(int id, QWidget *&module, TVqxGrid *&grid)
    {
        if (!ShowWithGrid(id, module, grid))
            return -1;
        const int pickedRow = grid->FixedRows() + 180;
        const bool listed = grid->RowCount() - grid->FixedFooters() > pickedRow;
        EXPECT_TRUE(listed) << "row " << pickedRow << " of " << grid->RowCount();
        if (!listed)
            return -1;
        grid->SelectRow(pickedRow);
        grid->Click();
        Settle();
        const bool named = !RecordNameOf(grid->RowObject(pickedRow)).isEmpty();
        EXPECT_TRUE(named) << "the picked row's record";
        return named ? pickedRow : -1;
    }

    TqVqx_dm *dm = nullptr;
    std::unique_ptr<TRecordingSeam> recording;
    QTimer strays;
};

// Each module of the program that lists a data file's objects.
QList<int> ListModules()
{
    QList<int> ids;
    for (int id = FirstModuleId; id <= LastModuleId; ++id)
        if (IsModuleFormRegistered(id) && GetModul(id).Kind != 0)
            ids << id;
    return ids;
}

} // namespace

// Every module that lists a data file's objects, shown (or shown, hidden and
// shown again), its lists read again by a take-back and as after another
// program's change, the idle tick, then its choices and commands used: the
// tick frees nothing it may hold, and (under the sanitizer) nothing it uses
// was freed.
TEST_F(HeldObjects, EveryModuleWorksOnWhatItHoldsAfterItsListsWereReadAgainAndTheIdleTick)
{
    const QList<int> ids = ListModules();
    ASSERT_GE(ids.size(), 30) << "the modules of the program are registered";
    for (const int id : {212, 214, 219, 220, 231, 236, 238, 239, 244, 249})
        EXPECT_TRUE(ids.contains(id)) << id;
    struct TCase {
        const char *name;
        TRoad road;
        TWhere where;
    };
    const TCase cases[] = {
        {"shown, a take-back", TRoad::TakeBack, TWhere::Shown},
        {"shown, another program's change", TRoad::AnotherProgram, TWhere::Shown},
        {"hidden, a take-back", TRoad::TakeBack, TWhere::Hidden},
        {"hidden, another program's change", TRoad::AnotherProgram, TWhere::Hidden},
    };
    for (const int id : ids) {
        for (const TCase &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2: %3").arg(id).arg(GetModul(id).Name, QString::fromLatin1(c.name)).toStdString());
            QWidget *form = Show(id);
            ASSERT_NE(form, nullptr);
            Pick(*form);
            Settle();
            if (c.where == TWhere::Hidden) {
                GuardedCall([] { ShowStartPage(); });
                Settle();
            }
            const qsizetype given = ReadAgain(c.road);
            EXPECT_GT(given, 0) << "the lists gave their objects up";
            const qsizetype left = TicksUntilFreed();
            EXPECT_EQ(left, RetiredInWorkLists())
                << "what the lists gave up is freed during the run, but what a work list refers to; alive: "
                << FormsAlive().toStdString();
            if (c.where == TWhere::Hidden)
                form = Show(id);
            else
                form = EmbeddedForm();
            ASSERT_NE(form, nullptr);
            UseCommands(form);
            if (QWidget *shown = EmbeddedForm())
                Pick(*shown);
            Settle();
            GuardedCall([] { ShowStartPage(); });
            Settle();
        }
    }
}

// The road a user took: the cash desk shown with KP/1/2007, a receipt whose
// commit was not made (taken back: the desks' file read again), the idle
// tick, KP/1/2007 picked and "Edytuj wpis". The module lets the desk it held
// go and works on the desk as the file holds it: the receipt not recorded is
// not listed, the entry edited is the list's; the desk it held before is
// freed at the idle tick, the module staying as it was.
TEST_F(HeldObjects, TheCashDeskAfterAReceiptTakenBackWorksOnTheDeskAsTheFileHoldsIt)
{
    auto *kasa = qobject_cast<TeModulKasa *>(Show(214));
    ASSERT_NE(kasa, nullptr);
    const auto entryRow = [kasa](const char16_t *number) {
        TVqxGrid *grid = kasa->sg;
        for (int row = grid->FixedRows(); row < grid->RowCount() - grid->FixedFooters(); ++row)
            if (auto *entry = dynamic_cast<TWpisKasowy *>(grid->RowObject(row)); entry && entry->Number() == number)
                return row;
        return -1;
    };
    ASSERT_GE(entryRow(u"KP/1/2007"), 0);
    GuardedCall([] { SaveAllData(); });
    TKasa *before = kasa->SelectedKasa();
    {
        TStepTakeBack step;
        auto entry = std::make_unique<TKP>();
        entry->SetNumber(QStringLiteral("KP/2/2007"));
        entry->SetDocDate(Today());
        entry->SetLineAmount(1, Money::FromInteger(20));
        DodajWpis(*before, std::move(entry));
        SetCommitRefusalHook([] { return QStringLiteral(u"dysk odmówił zapisu (próba)"); });
        EXPECT_FALSE(step.CommitOrTakeBack(QStringLiteral(u"Wpis KP/2/2007 nie został zapisany."),
                                           QStringLiteral(u"Kasa jest taka jak przed nim.")));
        SetCommitRefusalHook({});
    }
    ASSERT_TRUE(ObjectRetired(before));
    EXPECT_EQ(TicksUntilFreed(), 0) << FormsAlive().toStdString();
    EXPECT_FALSE(ObjectRetired(before)) << "freed once the module found its desk again";
    ASSERT_EQ(EmbeddedForm(), kasa) << "the module found its desk again, it was not opened anew";
    EXPECT_LT(entryRow(u"KP/2/2007"), 0) << "the receipt not recorded is not listed";
    TKasa *now = kasa->SelectedKasa();
    EXPECT_NE(now, before);
    EXPECT_GE(KasaList()->IndexOf(now), 0) << "the module's desk is the list's";
    const int row = entryRow(u"KP/1/2007");
    ASSERT_GE(row, 0);
    kasa->sg->SelectRow(row);
    TWpisKasowy *picked = kasa->SelectedWpis();
    ASSERT_NE(picked, nullptr);
    EXPECT_GE(now->RaportBiezacy().Wpisy().IndexOf(picked), 0) << "the entry picked is the found desk's";
    const QStringList shown = recording->ShownBy(
        [kasa] { QTest::mouseClick(kasa->bZmienWpis, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2)); });
    EXPECT_FALSE(shown.isEmpty()) << "the entry's editor opened";
}

// A dialog that holds a list's objects in its boxes: the own price list's
// goods, read again while it is open beside the window, the idle tick: the
// price list finds its goods again by code and name, so nothing waits for
// it, and its boxes hold the list's records; then its choices.
TEST_F(HeldObjects, TheOwnPriceListFindsItsGoodsAgainAndHoldsNothingGivenUp)
{
    for (const TRoad road : {TRoad::TakeBack, TRoad::AnotherProgram}) {
        SCOPED_TRACE(road == TRoad::TakeBack ? "a take-back" : "another program's change");
        TeMojCennik prices;
        prices.show();
        GuardedCall([&prices] { prices.FormShow(); });
        Settle();
        ASSERT_GT(prices.lbTowary->Count(), 0);
        prices.lbTowary->SetItemIndex(0);
        GuardedCall([&prices] { prices.lbTowaryClick(); });
        const QString chosen = prices.eTowar->currentText();
        ASSERT_FALSE(chosen.isEmpty());
        ASSERT_GT(ReadAgain(road), 0);
        EXPECT_EQ(TicksUntilFreed(), RetiredInWorkLists()) << "alive: " << FormsAlive().toStdString();
        tVqxList *goods = WarehouseList(1);
        for (int i = 0; i < prices.lbTowary->Count(); ++i)
            EXPECT_GE(goods->IndexOf(prices.lbTowary->ItemObject(i)), 0) << "the list box's record " << i;
        for (int i = 0; i < prices.eTowar->count(); ++i)
            EXPECT_GE(goods->IndexOf(prices.eTowar->ItemObject(i)), 0) << "the name box's record " << i;
        EXPECT_EQ(prices.eTowar->currentText(), chosen) << "the goods chosen stay chosen";
        GuardedCall([&prices] { prices.lbTowaryClick(); });
        GuardedCall([&prices] { prices.eTowarChange(); });
        TTowaryItem *record = prices.edits.Chosen();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->Name(), chosen);
        EXPECT_EQ(record->OwnerList, goods) << "the record a change goes to is the list's";
        Pick(prices);
        prices.hide();
    }
}

// The invoices module, 300 invoices listed in small steps, a row deep in
// the list picked and the view scrolled to it, unsorted and sorted by the
// number's title: another program changes the file (read again), the idle
// tick. The module is not opened anew: it lists the invoices as the file
// holds them, the same invoice picked (found by its number, kind and date
// of issue) and the same one at the top of the view, its sort kept; what
// the list gave up is freed at the tick.
TEST_F(HeldObjects, TheInvoicesModuleKeepsItsPickAndViewAfterAnotherProgramsChange)
{
    for (int i = 1; i <= 300; ++i)
        Document<TFaktura>(InvoicesList(), QStringLiteral("FV/%1/2026").arg(1000 + i), {0, 14});
    GuardedCall([] { SaveAllData(); });
    TeModulFaktury::LimitListingStep(40);
    struct TLimit {
        ~TLimit() { TeModulFaktury::LimitListingStep(0); }
    } limit;
    struct TCase {
        const char *name;
        int sortColumn; // -1: as listed
    };
    for (const TCase c : {TCase{"as listed", -1}, TCase{"sorted by number", 1}}) {
        SCOPED_TRACE(c.name);
        auto *module = qobject_cast<TeModulFaktury *>(Show(212));
        ASSERT_NE(module, nullptr);
        TVqxGrid *grid = module->sg;
        const auto settle = [module] {
            for (int i = 0; i < 400 && module->ListingInSteps(); ++i)
                QApplication::processEvents();
            Settle();
        };
        settle();
        if (c.sortColumn >= 0) {
            grid->SortByColumn(c.sortColumn, false);
            stdClickSort(grid);
            settle();
        }
        const TVqxGridModel &model = grid->Model();
        ASSERT_GT(model.LastBodyRow() - model.FirstBodyRow(), 250);
        const auto numberAt = [grid](int row) {
            const auto *d = dynamic_cast<const TCustomFaktura *>(grid->RowObject(row));
            return d ? d->Number() : QString();
        };
        const int pickedRow = model.FirstBodyRow() + 180, topRow = model.FirstBodyRow() + 170;
        grid->SelectRow(pickedRow);
        grid->Click();
        grid->doItemsLayout();
        static_cast<QAbstractItemView *>(grid)->scrollTo(model.index(topRow, 0), QAbstractItemView::PositionAtTop);
        const QString picked = numberAt(pickedRow), top = numberAt(grid->rowAt(0));
        ASSERT_FALSE(picked.isEmpty());
        ASSERT_FALSE(top.isEmpty());
        const int sortColumn = grid->SortColumn();
        const bool ascending = grid->SortAscending();

        ASSERT_GT(ReadAgain(TRoad::AnotherProgram), 0);
        // The ticks, each with the turns of the event loop the listing's
        // steps take, until the bin is empty (or plainly never will be).
        for (int round = 0; round < 50 && RetiredObjectCount() > RetiredInWorkLists(); ++round) {
            IdleTick();
            settle();
        }
        EXPECT_EQ(RetiredObjectCount(), RetiredInWorkLists()) << "alive: " << FormsAlive().toStdString();
        ASSERT_EQ(EmbeddedForm(), module) << "the module listed the invoices anew in place, it was not opened anew";
        EXPECT_FALSE(module->ListingInSteps());
        EXPECT_EQ(grid->SortColumn(), sortColumn);
        EXPECT_EQ(grid->SortAscending(), ascending);
        auto *now = dynamic_cast<TCustomFaktura *>(GridSelectedObject(grid));
        ASSERT_NE(now, nullptr) << "a row is picked";
        EXPECT_EQ(now->Number(), picked) << "the invoice picked before";
        EXPECT_GE(InvoicesList()->IndexOf(now), 0) << "the picked invoice is the list's";
        EXPECT_EQ(numberAt(grid->rowAt(0)), top) << "the view where it was";
        for (int row = model.FirstBodyRow(); row <= model.LastBodyRow(); ++row)
            if (tVqxObject *object = grid->RowObject(row)) {
                ASSERT_GE(InvoicesList()->IndexOf(object), 0) << "row " << row << " is the list's";
            }
        GuardedCall([] { ShowStartPage(); });
        Settle();
    }
}

// The contractors' and the goods' modules, 300 records each beside the data
// set, a row deep in the list picked and the view scrolled near it: another
// program changes the file (read again), the idle tick. Neither module is
// opened anew: each lists its records as the file holds them, the same
// record picked (found by its key) and the same one at the top of the view;
// a record picked that the file no longer holds leaves no row picked, so
// that no command acts on another one.
TEST_F(HeldObjects, TheContractorsAndGoodsModulesKeepTheirPickAndViewAfterAnotherProgramsChange)
{
    AddContractorsAndGoods();
    for (const TPickCase &c : kPickCases) {
        SCOPED_TRACE(CaseName(c));
        QWidget *module = nullptr;
        TVqxGrid *grid = nullptr;
        ASSERT_TRUE(ShowWithGrid(c.module, module, grid));
        const int first = grid->FixedRows();
        ASSERT_GT(grid->RowCount() - grid->FixedFooters() - first, 250);
        const int pickedRow = first + 180, topRow = first + 170;
        grid->SelectRow(pickedRow);
        grid->Click();
        grid->doItemsLayout();
        static_cast<QAbstractItemView *>(grid)->scrollTo(grid->model()->index(topRow, 0), QAbstractItemView::PositionAtTop);
        Settle();
        const auto textAt = [grid](int row) {
            const tVqxObject *object = grid->RowObject(row);
            if (const auto *item = dynamic_cast<const tVqxItem *>(object))
                return item->Dane.Nazwa;
            if (const auto *t = dynamic_cast<const TTowaryItem *>(object))
                return t->Name();
            return QString();
        };
        const QString picked = textAt(pickedRow), top = textAt(grid->rowAt(0));
        ASSERT_FALSE(picked.isEmpty());
        ASSERT_FALSE(top.isEmpty());
        ASSERT_NE(picked, top);
        if (c.pickedGone) {
            // Another program deleted it: the file read again lacks it.
            tVqxObject *gone = grid->RowObject(pickedRow);
            RetireObject(c.list()->Remove(gone));
        }

        ASSERT_GT(ReadAgain(TRoad::AnotherProgram), 0);
        EXPECT_EQ(TicksUntilFreed(), RetiredInWorkLists()) << "alive: " << FormsAlive().toStdString();
        ASSERT_EQ(EmbeddedForm(), module) << "listed anew in place, not opened anew";
        const tVqxObject *now = GridSelectedObject(grid);
        if (c.pickedGone) {
            EXPECT_EQ(now, nullptr) << "no row picked";
        } else {
            ASSERT_NE(now, nullptr) << "a row is picked";
            EXPECT_EQ(textAt(grid->currentIndex().row()), picked) << "the record picked before";
            EXPECT_GE(c.list()->IndexOf(now), 0) << "the picked record is the list's";
            EXPECT_EQ(textAt(grid->rowAt(0)), top) << "the view where it was";
        }
        for (int row = first; row < grid->RowCount() - grid->FixedFooters(); ++row)
            if (tVqxObject *object = grid->RowObject(row)) {
                ASSERT_GE(c.list()->IndexOf(object), 0) << "row " << row << " is the list's";
            }
        UseCommands(module);
        GuardedCall([] { ShowStartPage(); });
        Settle();
    }
}

// The contractors' and the goods' modules closed (the start page shown) with
// a record deep in the list picked, another program changes the file (read
// again before the module opens), the module opened again: the record picked
// is picked again, found by its key, not the one the reading made current; a
// record the file no longer holds leaves no row picked (also once the grid
// gets the focus), and the module's command refuses instead of acting on
// another record.
TEST_F(HeldObjects, TheContractorsAndGoodsModulesOpenedAgainPickTheRecordLeftOrNone)
{
    AddContractorsAndGoods();
    int tried = 0, actedOnAnother = 0, wrongPicks = 0;
    for (const TPickCase &c : kPickCases) {
        SCOPED_TRACE(CaseName(c));
        QWidget *module = nullptr;
        TVqxGrid *grid = nullptr;
        const int pickedRow = ShowAndPickDeep(c.module, module, grid);
        ASSERT_GE(pickedRow, 0);
        tVqxObject *pickedObject = grid->RowObject(pickedRow);
        const QString picked = RecordNameOf(pickedObject);
        GuardedCall([] { ShowStartPage(); });
        Settle();
        ASSERT_NE(EmbeddedForm(), module);
        if (c.pickedGone)
            // Another program deleted it: the file read again lacks it.
            RetireObject(c.list()->Remove(pickedObject));
        ASSERT_GT(ReadAgain(TRoad::AnotherProgram), 0);

        ASSERT_TRUE(ShowWithGrid(c.module, module, grid));
        tVqxList *list = c.list();
        const tVqxObject *now = GridSelectedObject(grid);
        if (c.pickedGone) {
            wrongPicks += now ? 1 : 0;
            EXPECT_EQ(now, nullptr) << "no row picked: " << RecordNameOf(now).toStdString();
            // The focus given to the grid (Tab) picks no row either.
            grid->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            wrongPicks += GridSelectedObject(grid) ? 1 : 0;
            EXPECT_EQ(GridSelectedObject(grid), nullptr) << "picked by the focus";
            // The module's command on the pick: the contractor marked the
            // default one, the goods record taken as selected.
            ++tried;
            tVqxObject *acted = nullptr;
            GuardedCall([&] {
                if (auto *contractors = dynamic_cast<TContractorsFormBase *>(module)) {
                    for (qsizetype i = 0; i < list->RawCount(); ++i)
                        if (auto *item = dynamic_cast<tVqxItem *>(list->RawItem(i)))
                            item->Domyslny = 0;
                    contractors->bDomyslnyClick(false);
                    for (qsizetype i = 0; i < list->RawCount(); ++i)
                        if (auto *item = dynamic_cast<tVqxItem *>(list->RawItem(i)); item && item->Domyslny)
                            acted = item;
                } else if (auto *goodsModule = dynamic_cast<TeModulListy *>(module)) {
                    acted = goodsModule->SelectedObject();
                }
            });
            actedOnAnother += acted ? 1 : 0;
            EXPECT_EQ(acted, nullptr) << "acted on " << RecordNameOf(acted).toStdString();
        } else {
            wrongPicks += RecordNameOf(now) == picked ? 0 : 1;
            ASSERT_NE(now, nullptr) << "a row is picked";
            EXPECT_EQ(RecordNameOf(now), picked) << "the record picked before";
            EXPECT_GE(list->IndexOf(now), 0) << "the picked record is the list's";
        }
        GuardedCall([] { ShowStartPage(); });
        Settle();
    }
    std::cout << "refused " << tried - actedOnAnother << " of " << tried << ", wrong picks " << wrongPicks << std::endl;
    EXPECT_EQ(actedOnAnother, 0);
    EXPECT_EQ(wrongPicks, 0);
}

// Another copy stored the contractors' or the goods' file (a record renamed
// there, the goods record without its code): the module opened again has
// its list read again in slices while the window answers, the events
// running between the slices (a timer's ticks see the read under way, part
// of the file read, the user's input held off; then the contractors the
// read kept as records made), and opens on the list read whole: it lists
// the other copy's change (the goods record given a code, as a whole read
// gives it) and keeps the record left picked, found again by its key.
TEST_F(HeldObjects, TheContractorsAndGoodsModulesReadAnotherCopysChangeInSlicesAsTheyOpenAndKeepThePick)
{
    AddContractorsAndGoods();
    // Every slice reads the least a slice reads: the 300 records take many
    // slices on a machine of any speed.
    UseSmallestStepWorkSlices(true);
    const auto asTheProgram = qScopeGuard([] { UseSmallestStepWorkSlices(false); });
    const QString renamed = QStringLiteral(u"Zmieniony przez drugą kopię");
    for (const TPickCase &c : kPickCases) {
        if (c.pickedGone)
            continue;
        SCOPED_TRACE(CaseName(c));
        QWidget *module = nullptr;
        TVqxGrid *grid = nullptr;
        const int pickedRow = ShowAndPickDeep(c.module, module, grid);
        ASSERT_GE(pickedRow, 0);
        const QString picked = RecordNameOf(grid->RowObject(pickedRow));
        GuardedCall([] { ShowStartPage(); });
        Settle();
        ASSERT_NE(EmbeddedForm(), module);
        tVqxList *list = c.list();
        // The other copy renames the first record added (not the one picked).
        const QString first = c.module == 217 ? QStringLiteral("Kontrahent 1000") : QStringLiteral("Towar 1000");
        ASSERT_NE(picked, first);
        ASSERT_NO_FATAL_FAILURE(AnotherCopyStores(list, [&](tVqxList &copy) {
            for (qsizetype i = 0; i < copy.RawCount(); ++i) {
                if (auto *item = dynamic_cast<tVqxItem *>(copy.RawItem(i)); item && item->Dane.Nazwa == first)
                    item->Dane.Nazwa = renamed;
                // Stored without a code, as an older copy could store it:
                // the read gives it one.
                if (auto *t = dynamic_cast<TTowaryItem *>(copy.RawItem(i)); t && t->Name() == first) {
                    t->SetName(renamed);
                    t->SetCode(QString());
                }
            }
        }));

        int ticksDuringRead = 0;
        // How many entries were made, as each tick after the read's end saw it.
        std::set<qsizetype> madeAtTicks;
        QTimer tick;
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            qint64 read = 0, count = 0;
            list->SlicedReadProgress(read, count);
            const TVqxClass *cls = nullptr;
            quint8 firstByte = 0;
            if (list->NotLoaded() && StepWorkRunning() && read > 0 && read < count)
                ++ticksDuringRead;
            else if (!list->NotLoaded() && StepWorkRunning()) {
                qsizetype made = 0;
                for (qsizetype i = 0; i < list->RawCount(); ++i)
                    made += list->WaitingEntry(i, cls, firstByte) ? 0 : 1;
                madeAtTicks.insert(made);
            }
        });
        tick.start();
        ASSERT_TRUE(ShowWithGrid(c.module, module, grid));
        tick.stop();
        EXPECT_GT(ticksDuringRead, 1) << "the events ran between the slices of the read";
        // The contractors are kept as their records by the read and made on
        // first use: made in the wait as well, between its events.
        if (c.module == 217) {
            EXPECT_GT(madeAtTicks.size(), 1u) << "the contractors made between the events";
        }
        ASSERT_FALSE(list->NotLoaded());
        EXPECT_FALSE(StoredStateChangedByOthers(*list));
        const tVqxObject *listed = nullptr;
        for (int row = grid->FixedRows(); row < grid->RowCount() - grid->FixedFooters() && !listed; ++row)
            if (RecordNameOf(grid->RowObject(row)) == renamed)
                listed = grid->RowObject(row);
        EXPECT_NE(listed, nullptr) << "the other copy's change listed";
        if (const auto *t = dynamic_cast<const TTowaryItem *>(listed)) {
            EXPECT_FALSE(t->Code().isEmpty()) << "the code given by the read";
        }
        const tVqxObject *now = GridSelectedObject(grid);
        ASSERT_NE(now, nullptr) << "a row is picked";
        EXPECT_EQ(RecordNameOf(now), picked) << "the record picked before";
        EXPECT_GE(list->IndexOf(now), 0) << "the picked record is the list's";
        GuardedCall([] { ShowStartPage(); });
        Settle();
    }
}

// The contractors' and the goods module opened the first time on a large
// file (not read yet since the start): the opening reads it in slices while
// the window answers, as it reads another copy's change, never whole within
// the click; then it lists every record. A list the start read whole with
// its entries' making put off (the contractors) has them made so too.
TEST_F(HeldObjects, TheContractorsAndGoodsModulesReadALargeFileInSlicesTheFirstTimeTheyOpen)
{
    // Enough records for a file a whole read would take several slices for.
    for (int i = 0; i < 6000; ++i) {
        TDane dane;
        dane.Nazwa = QStringLiteral("Kontrahent %1").arg(10000 + i);
        dane.Miasto = QStringLiteral("Opole");
        dane.Adres = QStringLiteral("ul. Długa %1, lokal %2").arg(i).arg(i % 40);
        AddContractor(dane);
        auto *item = new TTowaryItem;
        item->SetName(QStringLiteral("Towar o długiej nazwie numer %1").arg(10000 + i));
        item->SetCode(QStringLiteral("T%1").arg(10000 + i));
        item->SetUnit(QStringLiteral("szt."));
        WarehouseList(1)->Add(item);
    }
    GuardedCall([] { SaveAllData(); });
    UseSmallestStepWorkSlices(true);
    const auto asTheProgram = qScopeGuard([] { UseSmallestStepWorkSlices(false); });
    // Not read yet; and (the contractors) read whole as the start reads them
    // to find the default one, every party's making put off.
    for (const auto &[id, list, readBefore] : {std::tuple{217, &ContractorsList, false},
                                               std::tuple{236, &GoodsList, false},
                                               std::tuple{217, &ContractorsList, true}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(id).arg(readBefore ? "read before" : "not read").toStdString());
        GuardedCall([] { ShowStartPage(); });
        Settle();
        tVqxList *read = list();
        const qsizetype count = read->Count();
        read->Unload(); // as after the start: not read yet
        ASSERT_TRUE(read->NotLoaded());
        const auto waiting = [read] {
            const TVqxClass *cls = nullptr;
            quint8 firstByte = 0;
            qsizetype n = 0;
            for (qsizetype i = 0; i < read->RawCount(); ++i)
                n += read->WaitingEntry(i, cls, firstByte) ? 1 : 0;
            return n;
        };
        qsizetype putOff = 0;
        if (readBefore) {
            ASSERT_EQ(read->Count(), count);
            putOff = waiting();
            ASSERT_GT(putOff, count / 2) << "the parties' making is put off";
        }
        // A tick between the slices, the read (or the making of the entries)
        // begun and not over.
        int ticksDuringRead = 0;
        QTimer tick;
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            qint64 done = 0, total = 0;
            read->SlicedReadProgress(done, total);
            if (!StepWorkRunning())
                return;
            if (readBefore ? !read->NotLoaded() && waiting() > 0 && waiting() < putOff
                           : read->NotLoaded() && done > 0 && done < total)
                ++ticksDuringRead;
        });
        tick.start();
        QWidget *module = nullptr;
        TVqxGrid *grid = nullptr;
        ASSERT_TRUE(ShowWithGrid(id, module, grid));
        tick.stop();
        EXPECT_GT(ticksDuringRead, 1) << "the events ran between the slices of the first read";
        ASSERT_FALSE(read->NotLoaded());
        EXPECT_EQ(read->Count(), count);
        EXPECT_EQ(grid->RowCount() - grid->FixedRows() - grid->FixedFooters(), count) << "every record listed";
    }
    GuardedCall([] { ShowStartPage(); });
    Settle();
}

// The contractors and goods modules list anew in place after another
// program's change and fit their columns to the rows in the slices that
// follow: a command given before those slices ran (no turn of the event
// loop between) acts on the record picked, as the list now holds it, and
// on no other; one given before the module listed anew at all acts on no
// record the list gave up.
TEST_F(HeldObjects, ACommandWhileTheContractorsOrGoodsAreListedAnewActsOnThePickedRecordOnly)
{
    AddContractorsAndGoods();
    for (const int id : {217, 236}) {
        SCOPED_TRACE(id);
        QWidget *module = nullptr;
        TVqxGrid *grid = nullptr;
        const int pickedRow = ShowAndPickDeep(id, module, grid);
        ASSERT_GE(pickedRow, 0);
        const QString picked = RecordNameOf(grid->RowObject(pickedRow));
        tVqxList *list = id == 217 ? ContractorsList() : WarehouseList(1);
        // The command of each module that acts on its pick: the contractor
        // marked the default one, the goods record taken as selected; what
        // it acted on, or nothing when it refused.
        const auto command = [&]() -> tVqxObject * {
            tVqxObject *acted = nullptr;
            GuardedCall([&] {
                if (auto *contractors = dynamic_cast<TContractorsFormBase *>(module)) {
                    contractors->bDomyslnyClick(false);
                    for (qsizetype i = 0; i < list->RawCount(); ++i)
                        if (auto *item = dynamic_cast<tVqxItem *>(list->RawItem(i)); item && item->Domyslny)
                            acted = item;
                } else if (auto *goods = dynamic_cast<TeModulListy *>(module)) {
                    acted = goods->SelectedObject();
                }
            });
            return acted;
        };

        ASSERT_GT(ReadAgain(TRoad::AnotherProgram), 0);
        // Before the module listed anew: the record picked as the list now
        // holds it, or none (the command refused), never one given up.
        if (tVqxObject *acted = command()) {
            EXPECT_GE(list->IndexOf(acted), 0) << "the record acted on is the list's";
            EXPECT_EQ(RecordNameOf(acted), picked);
        }
        if (id == 217)
            for (qsizetype i = 0; i < list->RawCount(); ++i)
                if (auto *item = dynamic_cast<tVqxItem *>(list->RawItem(i)))
                    item->Domyslny = 0;
        // Listed anew as at the rest point, its columns not fitted yet.
        auto *holder = dynamic_cast<THoldsListObjects *>(module);
        ASSERT_NE(holder, nullptr);
        ASSERT_TRUE(holder->FindHeldObjectsAgain());
        tVqxObject *acted = command();
        ASSERT_NE(acted, nullptr) << "the command acted on the record picked";
        EXPECT_GE(list->IndexOf(acted), 0) << "the record acted on is the list's";
        EXPECT_EQ(RecordNameOf(acted), picked) << "the record picked before, no other";
        EXPECT_EQ(GridSelectedObject(grid), acted);
        EXPECT_EQ(TicksUntilFreed(), RetiredInWorkLists()) << "alive: " << FormsAlive().toStdString();
        GuardedCall([] { ShowStartPage(); });
        Settle();
    }
}

// What keeps the objects a list gave up waiting, and what lets them go, with
// the invoices module shown: a dialog alive beside the window keeps all of
// them, a work list the one it refers to, and the current contract kept for
// printouts is found again by its number; once those let go the bin is
// empty.
TEST_F(HeldObjects, WhatAListGaveUpIsFreedOnceNothingHoldsIt)
{
    ASSERT_NE(Show(212), nullptr);
    GuardedCall([] { SaveAllData(); });
    ASSERT_EQ(TicksUntilFreed(), 0) << FormsAlive().toStdString();
    tVqxList *contracts = ContractsList();
    ASSERT_NE(contracts, nullptr);
    auto *contract = dynamic_cast<TUmowa *>(contracts->GetItem(0));
    ASSERT_NE(contract, nullptr);
    CurrentContract() = contract;
    tVqxObject *invoice = InvoicesList()->GetItem(0);
    ASSERT_NE(invoice, nullptr);
    tVqxList &work = VqxWorkList(0);
    work.ClearQuiet();
    work.AddRaw(invoice);

    auto dialog = std::make_unique<TVqxForm>();
    dialog->show();
    ASSERT_GT(ReadAgain(TRoad::AnotherProgram), 0);
    ASSERT_TRUE(ObjectRetired(contract));
    ASSERT_TRUE(ObjectRetired(invoice));
    const qsizetype retired = RetiredObjectCount();
    EXPECT_EQ(TicksUntilFreed(), retired) << "a dialog alive keeps everything waiting";
    dialog.reset();
    EXPECT_EQ(TicksUntilFreed(1), 1) << "the work list's invoice alone waits; alive: " << FormsAlive().toStdString();
    EXPECT_TRUE(ObjectRetired(invoice));
    ASSERT_NE(CurrentContract(), nullptr);
    EXPECT_GE(contracts->IndexOf(CurrentContract()), 0) << "the current contract is the list's";
    EXPECT_EQ(CurrentContract()->Number(), QStringLiteral("UM/1/2007"));
    EXPECT_EQ(work.RawItem(0), invoice);
    EXPECT_FALSE(static_cast<TFaktura *>(work.RawItem(0))->Number().isEmpty()) << "what a list refers to is alive";
    work.ClearQuiet();
    EXPECT_EQ(TicksUntilFreed(), 0);
}


namespace {

// The dossiers that list documents, and what another copy does to the
// purchases' file between the user's pick and the command.
enum class TDossier { Goods, Client };
enum class TOtherCopy {
    EntersAtTop,    // a purchase of the goods entered before the others
    DeletesAnother, // the purchase listed first deleted
    ChangesPicked,  // the picked purchase's quantity changed
    DeletesPicked,  // the picked purchase deleted
};
struct TDossierPickCase {
    const char *name;
    TDossier dossier;
    TOtherCopy other;
};
const TDossierPickCase kDossierPickCases[] = {
    {"the goods dossier, a purchase entered at the top", TDossier::Goods, TOtherCopy::EntersAtTop},
    {"the goods dossier, the first purchase deleted", TDossier::Goods, TOtherCopy::DeletesAnother},
    {"the goods dossier, the picked purchase changed", TDossier::Goods, TOtherCopy::ChangesPicked},
    {"the goods dossier, the picked purchase deleted", TDossier::Goods, TOtherCopy::DeletesPicked},
    {"the client dossier, a purchase entered at the top", TDossier::Client, TOtherCopy::EntersAtTop},
    {"the client dossier, the first purchase deleted", TDossier::Client, TOtherCopy::DeletesAnother},
    {"the client dossier, the picked purchase changed", TDossier::Client, TOtherCopy::ChangesPicked},
    {"the client dossier, the picked purchase deleted", TDossier::Client, TOtherCopy::DeletesPicked},
};

// A supplier of the dossier cases: A and B two branches of one firm (one
// NIP, each numbering its own documents), C another firm.
TDane DossierSupplier(const QString &name)
{
    TDane d;
    d.Nazwa = d.Firma = name;
    d.Kod = QStringLiteral("45-001");
    d.Miasto = QStringLiteral("Opole");
    d.NIP = name == QStringLiteral("Dostawca C") ? QStringLiteral("754-00-11-222") : QStringLiteral("526-10-40-828");
    return d;
}

// The data set's flour in the first warehouse; nullptr when it is not there.
TTowaryItem *Flour()
{
    tVqxList *goods = WarehouseList(1);
    for (qsizetype i = 0; goods && i < goods->Count(); ++i)
        if (auto *t = dynamic_cast<TTowaryItem *>(goods->GetItem(i)); t && t->Name() == QString::fromUtf16(u"Mąka"))
            return t;
    return nullptr;
}

// A purchase of flour (kg at 3,00) from the supplier, issued today.
TFakturaZakupowa *FlourPurchase(const QString &number, const QString &supplier, int kg)
{
    auto *d = new TFakturaZakupowa;
    d->SetVatInvoice(true);
    d->SetNumber(number);
    d->SetIssueDate(Today());
    d->SetSaleDate(Today());
    d->DaneKontrahenta = DossierSupplier(supplier);
    TPozycjaFields f;
    f.Name = QString::fromUtf16(u"Mąka");
    f.Code = Flour()->Code();
    f.Unit = QStringLiteral("kg");
    f.Quantity = Money::FromInteger(kg);
    f.Price = Money::FromInteger(3);
    f.VatRate = Money::FromInteger(22);
    d->AddPozycja(f);
    return d;
}

// The supplier's name of a purchase; empty for anything else.
QString SupplierOf(const tVqxObject *object)
{
    const auto *d = dynamic_cast<const TFakturaZakupowa *>(object);
    return d ? static_cast<const TDane &>(d->DaneKontrahenta).Nazwa : QString();
}

// The document of a dossier row: the line's document (the goods dossier),
// the row's object (the client dossier).
const tVqxObject *RowDocument(const tVqxObject *row)
{
    if (const auto *line = dynamic_cast<const TTowaryItem *>(row))
        return line->Document() ? line->Document()->AsObject() : nullptr;
    return row;
}

} // namespace

// The goods dossier of flour and the dossier of supplier B list C/5/2007 of
// supplier C and two purchases 1/07/2007 of the same date, one of branch A
// and one of branch B (two suppliers numbering alike); the user picks B's.
// Another copy then stores the purchases' file: a purchase entered at the
// top, the first one deleted, B's changed, B's deleted. "Edytuj dokument"
// edits B's purchase as the file now holds it (found by its key, not by its
// number and date, which A's shares), or, B's gone, edits nothing and says
// that nothing is picked, no row picked after.
TEST_F(HeldObjects, TheDossiersActOnThePickedDocumentAfterAnotherCopysChangeOrNone)
{
    tVqxList *purchases = PurchasesList();
    ASSERT_NE(purchases, nullptr);
    TTowaryItem *flour = Flour();
    ASSERT_NE(flour, nullptr);
    {
        // A sale of flour after the purchases.
        TFaktura *sale = Document<TFaktura>(InvoicesList(), QStringLiteral("FV/1/2007"), {0, 14});
        TPozycjaFields f;
        f.Name = flour->Name();
        f.Code = flour->Code();
        f.Unit = QStringLiteral("kg");
        f.Quantity = Money::FromInteger(2);
        f.Price = Money::FromInteger(5);
        f.VatRate = Money::FromInteger(22);
        sale->AddPozycja(f);
    }
    const QString number = QStringLiteral("1/07/2007");
    TFakturaZakupowa *edited = nullptr;
    const auto editing = DocumentsServices().EditDocument.Register([&edited](tVqxObject *document) {
        edited = dynamic_cast<TFakturaZakupowa *>(document);
        return false;
    });
    const auto restore = qScopeGuard([editing] { DocumentsServices().EditDocument.Register(editing); });
    for (const TDossierPickCase &c : kDossierPickCases) {
        SCOPED_TRACE(c.name);
        // The purchases of the case: C's, A's and B's, in that order.
        for (qsizetype i = purchases->Count() - 1; i >= 0; --i)
            if (SupplierOf(purchases->GetItem(i)).startsWith(QStringLiteral("Dostawca")))
                RetireObject(purchases->Remove(purchases->GetItem(i)));
        purchases->Add(FlourPurchase(QStringLiteral("C/5/2007"), QStringLiteral("Dostawca C"), 1));
        purchases->Add(FlourPurchase(number, QStringLiteral("Dostawca A"), 4));
        auto *picked = FlourPurchase(number, QStringLiteral("Dostawca B"), 6);
        purchases->Add(picked);
        GuardedCall([] { SaveAllData(); });
        const qint32 pickedKey = picked->RegisterKey();
        ASSERT_NE(pickedKey, 0);

        std::unique_ptr<TVqxForm> dossier;
        TVqxGrid *grid = nullptr;
        std::function<void()> edit;
        QString noPick;
        if (c.dossier == TDossier::Goods) {
            auto *goods = CreateForm<TeERP_DossierTowaru>();
            dossier.reset(goods);
            goods->show();
            goods->SetTowar(flour);
            grid = goods->sg;
            edit = [goods] { goods->bZmienClick(); };
            noPick = QStringLiteral(u"%Zaznacz na liście jakiś dokument!");
        } else {
            auto *client = CreateForm<TeCRM_DossierKlienta>(DossierSupplier(QStringLiteral("Dostawca B")));
            dossier.reset(client);
            client->show();
            grid = client->sg;
            edit = [client] { client->bZmienClick(); };
            noPick = QStringLiteral(u"%Zaznacz na liście jakiś element!");
        }
        Settle();
        const TVqxGridModel &model = grid->Model();
        int pickedRow = -1;
        QStringList listed;
        for (int row = model.FirstBodyRow(); row >= 0 && row <= model.LastBodyRow(); ++row) {
            const tVqxObject *document = RowDocument(grid->RowObject(row));
            listed << SupplierOf(document);
            if (document == picked)
                pickedRow = row;
        }
        ASSERT_GE(pickedRow, 0) << listed.join(u',').toStdString();
        ASSERT_EQ(listed.count(QStringLiteral("Dostawca A")), 1) << listed.join(u',').toStdString();
        grid->SelectRow(pickedRow);
        grid->Click();
        Settle();

        ASSERT_NO_FATAL_FAILURE(AnotherCopyStores(purchases, [&](tVqxList &copy) {
            const auto find = [&copy](const char16_t *supplier) -> tVqxObject * {
                for (qsizetype i = 0; i < copy.RawCount(); ++i)
                    if (SupplierOf(copy.RawItem(i)->AsObject()) == QString::fromUtf16(supplier))
                        return copy.RawItem(i)->AsObject();
                return nullptr;
            };
            switch (c.other) {
            case TOtherCopy::EntersAtTop:
                copy.Insert(0, FlourPurchase(QStringLiteral("D/1/2007"), QStringLiteral("Dostawca C"), 2));
                break;
            case TOtherCopy::DeletesAnother:
                copy.Remove(find(u"Dostawca C")).reset();
                break;
            case TOtherCopy::ChangesPicked:
                static_cast<TFakturaZakupowa *>(find(u"Dostawca B"))->Line(0)->SetQuantity(Money::FromInteger(7));
                break;
            case TOtherCopy::DeletesPicked:
                copy.Remove(find(u"Dostawca B")).reset();
                break;
            }
        }));

        edited = nullptr;
        const QStringList shown = recording->ShownBy([&] { GuardedCall(edit); });
        if (c.other == TOtherCopy::DeletesPicked) {
            EXPECT_EQ(edited, nullptr) << "edited the purchase of " << SupplierOf(edited).toStdString();
            EXPECT_TRUE(shown.contains(noPick)) << shown.join(u'|').toStdString();
            EXPECT_EQ(GridSelectedObject(grid), nullptr) << "no row picked";
        } else {
            ASSERT_NE(edited, nullptr) << shown.join(u'|').toStdString();
            EXPECT_EQ(SupplierOf(edited), QStringLiteral("Dostawca B")) << "the purchase picked, no other";
            EXPECT_EQ(edited->RegisterKey(), pickedKey);
            EXPECT_GE(purchases->IndexOf(edited), 0) << "the purchase as the file holds it now";
            EXPECT_EQ(edited->Line(0)->Quantity(),
                      Money::FromInteger(c.other == TOtherCopy::ChangesPicked ? 7 : 6));
            EXPECT_EQ(RowDocument(GridSelectedObject(grid)), edited) << "its row picked";
        }
        dossier->hide();
        dossier.reset();
        Settle();
    }
}
