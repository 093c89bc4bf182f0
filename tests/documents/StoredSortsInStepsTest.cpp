// The reordering of the stored lists of the purchases register, the
// warehouse notes and the goods base goes a slice at a time: run in the
// smallest slices it gives the order the whole run gives; Esc at its own
// progress leaves the list in its order and its file as it was.
#include "documents/ListModuleTestSupport.h"

#include "core/Exceptions.h"
#include "data/DataLists.h"
#include "documents/DocumentLists.h"
#include "documents/EdycjaBazyTowarow.h"
#include "documents/ModulMagazyn.h"
#include "documents/RejestrZakupow.h"
#include "documents/TowaryItem.h"
#include "support/ListOrder.h"
#include "ui/StepWork.h"
#include "EscAtProgress.h"


namespace {

enum class TSortCommand { Purchases, WarehouseNotes, Goods };
enum class TSortRun { Whole, Slices, Esc };

struct TSortCase {
    TSortCommand Command;
    TSortRun Run;
};

class StoredSortsInSteps : public ListModuleTest, public ::testing::WithParamInterface<TSortCase> {
protected:
    ~StoredSortsInSteps() override { UseSmallestStepWorkSlices(false); }

    static QString Name(tVqxObject *o)
    {
        if (auto *d = dynamic_cast<TCustomFaktura *>(o))
            return d->Number();
        if (auto *t = dynamic_cast<TTowaryItem *>(o))
            return t->Name();
        return QStringLiteral("?");
    }
    static QString Order(tVqxList *list) { return ListOrder(list, Name); }
    static QByteArray FileSum(const tVqxList *list) { return TTempProgramFolder::FileSum(list->FileName); }
    template <class T> static void Dated(tVqxList *list, const char *number, TDateTime issued, TDateTime due = 0)
    {
        auto *d = new T;
        d->SetNumber(QString::fromLatin1(number));
        d->SetIssueDate(issued);
        d->SetDueDate(due);
        AddLine(*d, "1", "10", 22);
        list->Add(d);
    }
    static void Goods(const QString &name)
    {
        auto *t = new TTowaryItem;
        t->SetName(name);
        WarehouseList(1)->Add(t);
    }
};

TEST_P(StoredSortsInSteps, ASlicedRunGivesTheWholeRunsOrderAndEscLeavesTheList)
{
    const TSortCase c = GetParam();
    tVqxList *list = nullptr;
    std::function<void()> command;
    QString progress, sorted;
    switch (c.Command) {
    case TSortCommand::Purchases: {
        // By the due date; the one without it first, equal days in their order.
        list = PurchasesList();
        Dated<TFakturaZakupowa>(list, "Z/1", EncodeDate(2007, 6, 1), EncodeDate(2007, 6, 20));
        Dated<TFakturaZakupowa>(list, "Z/2", EncodeDate(2007, 6, 2), EncodeDate(2007, 6, 10) + 0.7);
        Dated<TFakturaZakupowa>(list, "Z/3", EncodeDate(2007, 6, 3));
        Dated<TFakturaZakupowa>(list, "Z/4", EncodeDate(2007, 6, 4), EncodeDate(2007, 6, 10));
        Dated<TFakturaZakupowa>(list, "Z/5", EncodeDate(2007, 6, 5), EncodeDate(2007, 6, 1));
        auto *m = Open<TeModulRejestrZakupow>(243);
        ASSERT_NE(m, nullptr);
        command = [m] { m->Posortujfakturywgdaty1Click(); };
        progress = QStringLiteral(u"Przygotowuję listę faktur");
        sorted = QStringLiteral("Z/3,Z/5,Z/2,Z/4,Z/1");
        break;
    }
    case TSortCommand::WarehouseNotes: {
        // By month, then the number's fields as numbers.
        list = WarehouseNotesList();
        Dated<TWZtka>(list, "WZ/10/2007", EncodeDate(2007, 6, 20));
        Dated<TPZtka>(list, "PZ/2/2007", EncodeDate(2007, 6, 21));
        Dated<TWZtka>(list, "WZ/7/2007", EncodeDate(2007, 5, 30));
        Dated<TWZtka>(list, "WZ/2/2007", EncodeDate(2007, 6, 1));
        auto *m = Open<TeModulMagazyn>(220);
        ASSERT_NE(m, nullptr);
        command = [m] { m->Posortujwgnumerw1Click(); };
        progress = QStringLiteral(u"Przygotowuję listę dokumentów");
        sorted = QStringLiteral("WZ/7/2007,PZ/2/2007,WZ/2/2007,WZ/10/2007");
        break;
    }
    case TSortCommand::Goods: {
        // By the name, Polish letters in their place, case ignored, equal ones in their order.
        list = WarehouseList(1);
        for (const char16_t *name : {u"Żwir", u"beton", u"cegła", u"Beton", u"ćwiek"})
            Goods(QString::fromUtf16(name));
        auto *m = Open<TeModulTowary>(236);
        ASSERT_NE(m, nullptr);
        command = [m] { m->Sortuj(0); };
        progress = QStringLiteral(u"Przygotowuję listę towarów");
        sorted = QString::fromUtf16(u"beton,Beton,cegła,ćwiek,Żwir");
        break;
    }
    }
    ASSERT_TRUE(SaveAllLists());
    const QString before = Order(list);
    const QByteArray file = FileSum(list);
    UseSmallestStepWorkSlices(c.Run != TSortRun::Whole);
    // Esc posted once the command's own progress showed twice, a part of
    // the keys made (only in the run that stops).
    TEscAtProgress esc(StepWorkText(progress), c.Run == TSortRun::Esc ? host.get() : nullptr, 2);
    if (c.Run == TSortRun::Esc) {
        EXPECT_THROW(command(), EVqxIntBreak);
        EXPECT_TRUE(esc.Pressed()) << esc.Texts.join(u'|').toStdString();
        EXPECT_EQ(Order(list), before);
        EXPECT_EQ(FileSum(list), file);
        EXPECT_FALSE(list->NeedsSave());
    } else {
        command();
        EXPECT_EQ(Order(list), sorted);
        EXPECT_FALSE(list->NeedsSave()); // written at once
        if (c.Run == TSortRun::Slices) {
            EXPECT_TRUE(esc.Texts.contains(StepWorkText(progress))) << esc.Texts.join(u'|').toStdString();
        }
    }
    EXPECT_TRUE(seam.AllAnswered());
}

std::string SortCaseName(const ::testing::TestParamInfo<TSortCase> &info)
{
    static const char *const commands[] = {"Purchases", "WarehouseNotes", "Goods"};
    static const char *const runs[] = {"Whole", "Slices", "Esc"};
    return std::string(commands[int(info.param.Command)]) + runs[int(info.param.Run)];
}

INSTANTIATE_TEST_SUITE_P(
    Commands, StoredSortsInSteps,
    ::testing::ValuesIn([] {
        std::vector<TSortCase> cases;
        for (TSortCommand command : {TSortCommand::Purchases, TSortCommand::WarehouseNotes, TSortCommand::Goods})
            for (TSortRun run : {TSortRun::Whole, TSortRun::Slices, TSortRun::Esc})
                cases.push_back({command, run});
        return cases;
    }()),
    SortCaseName);

} // namespace
