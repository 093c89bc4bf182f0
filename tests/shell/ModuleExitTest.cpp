// A module's own command that leaves it, in the whole program with its tabs:
// the module gives its place back to the start page as the start tab does,
// its file is free for another copy of the program, and its tab opens it
// anew on the file as that copy left it.
#include "RecordingSeam.h"
#include "SweepFixture.h"

#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "data/VqxList.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/ModulZamowienia.h"
#include "shell/MainMorwek.h"
#include "shell/TeStart.h"
#include "ui/SlotGuard.h"
#include "ui/VqxGrid.h"

#include <QAction>
#include <QApplication>
#include <QPointer>

#include <memory>

namespace {

class ModuleExit : public TSweepFixture {
protected:
    void SetUp() override
    {
        StartMainWindow([] { KeepPartiesAndDocuments({-3, 7}); });
        if (HasFatalFailure())
            return;
        recording = std::make_unique<TRecordingSeam>();
    }
    void TearDown() override { recording.reset(); }

    static void SettleExit()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The tab of the module; -1 when it has none.
    static int TabOf(int id)
    {
        TvqxTabSetFlat *tabs = ModuleRegistry()->TabSet();
        for (int tab = 0; tabs && tab < tabs->Items().size(); ++tab)
            if (ModuleRegistry()->TabModuleId(tab) == id)
                return tab;
        return -1;
    }

    std::unique_ptr<TRecordingSeam> recording;
};

} // namespace

// The customer orders module, opened by its tab, left by "Plik" → "Wyjście":
// the start page is shown with the start tab chosen, the module's form is
// gone and the orders' file unlocked, so that another copy stores an order
// in it; the module's tab then opens the module anew, its file locked
// again, listing that copy's order.
TEST_F(ModuleExit, TheOrdersModulesExitLeavesItForTheStartPageAndItsTabOpensItAgain)
{
    GuardedCall([] { OpenModule(244); });
    SettleExit();
    QPointer<TeModulZamowienia> orders = qobject_cast<TeModulZamowienia *>(EmbeddedForm());
    ASSERT_NE(orders, nullptr);
    tVqxList *list = CustomerOrdersList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->Locked) << "the module holds its file";
    const int tab = TabOf(244);
    ASSERT_GT(tab, 0);
    ASSERT_EQ(ModuleRegistry()->TabSet()->TabIndex(), tab);

    QAction *exit = orders->findChild<QAction *>(QStringLiteral("Wyjcie1"));
    ASSERT_NE(exit, nullptr);
    ASSERT_EQ(exit->text(), QStringLiteral(u"Wyjście"));
    GuardedCall([exit] { exit->trigger(); });
    SettleExit();
    EXPECT_NE(qobject_cast<TeStart *>(EmbeddedForm()), nullptr) << "the start page shown";
    EXPECT_EQ(ModuleRegistry()->TabSet()->TabIndex(), 0) << "the start tab chosen";
    EXPECT_TRUE(orders.isNull()) << "the module's form went";
    EXPECT_FALSE(list->Locked) << "the orders' file unlocked";

    // Another copy of the program stores an order in the file.
    {
        tVqxList other;
        other.FileName = list->FileName;
        other.Kind = list->Kind;
        other.Unloaded = 1;
        QString refused;
        try {
            other.Relock();
        } catch (const std::exception &e) {
            refused = QString::fromUtf8(e.what());
        }
        ASSERT_TRUE(refused.isEmpty()) << "the other copy could not take the file: " << refused.toStdString();
        auto *order = Document<TFaktura>(nullptr, QStringLiteral("ZAM/2"), {0, 7});
        order->SetOrderConfirmed(true);
        order->SetOrderDate(Today());
        other.Add(order);
        ASSERT_TRUE(other.Save());
        other.Unlock();
        other.FileName.clear();
    }

    TvqxTabSetFlat *tabs = ModuleRegistry()->TabSet();
    GuardedCall([tabs, tab] { tabs->SetTabIndex(tab); });
    SettleExit();
    auto *again = qobject_cast<TeModulZamowienia *>(EmbeddedForm());
    ASSERT_NE(again, nullptr) << "the tab opened the module";
    EXPECT_TRUE(again->isVisible());
    EXPECT_TRUE(list->Locked) << "the module holds its file again";
    bool listed = false;
    for (int row = again->sg->FixedRows(); row < again->sg->RowCount() - again->sg->FixedFooters(); ++row)
        if (const auto *d = dynamic_cast<const TCustomFaktura *>(again->sg->RowObject(row)))
            listed = listed || d->Number() == QStringLiteral("ZAM/2");
    EXPECT_TRUE(listed) << "the other copy's order listed";
}

// The same for the other modules whose own command leaves them (the
// contracts, the business trips, the press clippings, the scheduler): the
// start page takes their place, their form goes, and they open again.
TEST_F(ModuleExit, EveryModulesOwnExitLeavesItForTheStartPage)
{
    const struct {
        int Id;
        const char *Action;
    } modules[] = {{238, "Wyjcie1"}, {209, "Wyjcie1"}, {224, "Zamknij1"}, {235, "Zamknij1"}};
    for (const auto &m : modules) {
        SCOPED_TRACE(m.Id);
        GuardedCall([&] { OpenModule(m.Id); });
        SettleExit();
        QPointer<TVqxForm> module = EmbeddedForm();
        ASSERT_NE(module, nullptr);
        ASSERT_EQ(qobject_cast<TeStart *>(module.data()), nullptr) << "the module shown";
        QAction *exit = module->findChild<QAction *>(QString::fromLatin1(m.Action));
        ASSERT_NE(exit, nullptr) << m.Action;
        GuardedCall([exit] { exit->trigger(); });
        SettleExit();
        EXPECT_NE(qobject_cast<TeStart *>(EmbeddedForm()), nullptr) << "the start page shown";
        EXPECT_TRUE(module.isNull()) << "the module's form went";
        GuardedCall([&] { OpenModule(m.Id); });
        SettleExit();
        EXPECT_NE(EmbeddedForm(), nullptr);
        EXPECT_EQ(qobject_cast<TeStart *>(EmbeddedForm()), nullptr) << "the module opened again";
        GuardedCall([] { ShowStartPage(); });
        SettleExit();
    }
}
