// The batch commands over the workshop's, the service's and the
// subscriptions' stored lists go a slice at a time: run in the smallest
// slices they give what the whole run gives; Esc at the command's own
// progress leaves nothing of it: no order changed, no entry moved, the
// files as they were.
#include "ScriptedDialogSeam.h"
#include "documents/DocumentTestSupport.h"

#include "core/Exceptions.h"
#include "data/DataLists.h"
#include "data/PartyItem.h"
#include "data/VqxList.h"
#include "modules/Abonament.h"
#include "modules/Warsztat.h"
#include "modules/ZlecenieSerwisowe.h"
#include "support/ListOrder.h"
#include "ui/StepWork.h"
#include "EscAtProgress.h"

#include <QWidget>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace BatchInStepsTestFile {

namespace {

// ModulesCaseName uses the values of both enums as indexes into its tables, so a new or moved
// enumerator needs the same change there.
enum class TModulesCommand { CarsSort, SubscriptionsSort, ServiceArchive, WorkshopArchive };
enum class TModulesRun { Whole, Slices, Esc };

struct TModulesCase {
    TModulesCommand Command;
    TModulesRun Run;
};

// Each case works on lists made fresh in the constructor, so a command that was stopped cannot
// colour the next case. The static helpers fill the lists and put their order into a text that can
// be compared.
class ModulesBatchInSteps : public DocumentTest, public ::testing::WithParamInterface<TModulesCase> {
protected:
    ModulesBatchInSteps()
    {
        RegisterPartyItemClass();
        StartDocumentLists();
        CreatePartyLists();
        StartServiceOrders();
        StartWorkshop();
        StartSubscriptions();
        // The window is shown because it is the one that receives the Esc in the runs that stop.
        window.show();
    }
    ~ModulesBatchInSteps() override
    {
        // The slice size is a setting of the whole process; left on, it would slow and change the
        // tests that follow. The lists are then freed in the reverse order of their start.
        UseSmallestStepWorkSlices(false);
        FreeSubscriptions();
        FreeWorkshop();
        FreeServiceOrders();
        FreePartyLists();
        FreeRetiredObjects();
    }

    // Gives the short name by which an entry is known in the expected orders: registration,
    // subscription name or order number. An object of none of these types appears as "?", which
    // makes a comparison fail visibly.
    static QString Name(tVqxObject *o)
    {
        if (auto *car = dynamic_cast<TSamochodWarsztatowy *>(o))
            return car->RegistrationNumber();
        if (auto *a = dynamic_cast<TAbonament *>(o))
            return a->Name();
        if (auto *order = dynamic_cast<TZlecenieWarsztatowe *>(o))
            return order->Number();
        if (auto *order = dynamic_cast<TZlecenieSerwisowe *>(o))
            return order->Number();
        return QStringLiteral("?");
    }
    static QString Order(tVqxList *list) { return ListOrder(list, Name); }
    static QByteArray FileSum(const tVqxList *list) { return TTempProgramFolder::FileSum(list->FileName); }

    static void Car(const char16_t *registration)
    {
        auto car = std::make_unique<TSamochodWarsztatowy>();
        car->SetRegistrationNumber(QString::fromUtf16(registration));
        // From here on the list owns the car; the same holds for the entries added by the helpers
        // below.
        WorkshopCarsList()->Add(car.release());
    }
    static void Subscription(const char *name, const char16_t *surname)
    {
        auto a = std::make_unique<TAbonament>();
        a->SetNewFormat(true);
        a->SetName(QString::fromLatin1(name));
        TDane party;
        party.Nazwisko = QString::fromUtf16(surname);
        a->Dane = party;
        SubscriptionsList()->Add(a.release());
    }
    static void ServiceOrder(const char *number, TDateTime date, bool finished)
    {
        auto o = std::make_unique<TZlecenieSerwisowe>();
        o->SetNumber(QString::fromLatin1(number));
        o->SetOrderDate(date);
        o->SetFinished(finished);
        ServiceOrdersList()->Add(o.release());
    }
    static void WorkshopOrder(const char *number, TDateTime date, bool finished)
    {
        auto o = std::make_unique<TZlecenieWarsztatowe>();
        o->SetNumber(QString::fromLatin1(number));
        o->SetOrderDate(date);
        // An open order is left as its constructor made it; SetFinished is called for closed ones
        // only.
        if (finished)
            o->SetFinished(true);
        WorkshopOrdersList()->Add(o.release());
    }

    TScriptedDialogSeam seam;
    QWidget window;
};

// The three runs share one setup and one expected result. The whole and the sliced run must end in
// the state called whole; the run stopped by Esc must end in the state taken before it.
TEST_P(ModulesBatchInSteps, ASlicedRunGivesTheWholeRunsResultAndEscLeavesNothingOfIt)
{
    const TModulesCase c = GetParam();
    // The list the command reorders or moves from, and the archive it moves to.
    tVqxList *list = nullptr, *archive = nullptr;
    std::function<void()> command;
    QString progress;
    QStringList whole; // the list's order, then the archive's
    const bool toEnd = c.Run != TModulesRun::Esc;
    const QString moveQuestion = QStringLiteral(u"Czy przenieść do archiwum wszystkie starsze, zamknięte zlecenia?");
    switch (c.Command) {
    case TModulesCommand::CarsSort:
        // Polish letters in their place, case ignored, equal ones in their order.
        list = WorkshopCarsList();
        // Ł has to sort between L and W, though its character code lies behind both. "wa 2" and
        // "WA 2" count as equal and keep the order in which they were added.
        for (const char16_t *registration : {u"ŁA 1", u"wa 2", u"LU 3", u"WA 2", u"KR 9"})
            Car(registration);
        command = [] { SortWorkshopCarsByRegistration(); };
        progress = QStringLiteral(u"Przygotowuję listę samochodów");
        whole = {QString::fromUtf16(u"KR 9,LU 3,ŁA 1,wa 2,WA 2")};
        break;
    case TModulesCommand::SubscriptionsSort:
        list = SubscriptionsList();
        // The names A to D mark the order of entry, the surnames decide the sort: Adamski, nowak,
        // Nowak, Żak gives C,B,D,A. B stays before D because the two differ in case only.
        Subscription("A", u"Żak");
        Subscription("B", u"nowak");
        Subscription("C", u"Adamski");
        Subscription("D", u"Nowak");
        command = [] { SortSubscriptions(TSubscriptionSort::Surname); };
        progress = QStringLiteral(u"Przygotowuję listę abonamentów");
        whole = {QStringLiteral("C,B,D,A")};
        break;
    case TModulesCommand::ServiceArchive:
        // Finished and 90 days old or more (today 14-06-2007).
        list = ServiceOrdersList();
        archive = ServiceArchiveList();
        // The limit from both sides: from 16-03 to 14-06 there are 15 + 30 + 31 + 14 = 90 days, so
        // order 1 moves, while order 2 is 89 days old and stays. Order 3 is old enough but still
        // open.
        ServiceOrder("1/2007", EncodeDate(2007, 3, 16), true);
        ServiceOrder("2/2007", EncodeDate(2007, 3, 17), true);
        ServiceOrder("3/2007", EncodeDate(2007, 1, 2), false);
        ServiceOrder("4/2007", EncodeDate(2007, 1, 2), true);
        command = [] { ArchiveOldServiceOrders(); };
        progress = QStringLiteral(u"Wybieram zlecenia");
        seam.ExpectMessage(true, moveQuestion);
        // The count is told only by a run that finishes. Queued for the Esc run too, it would stay
        // unanswered and fail the last check.
        if (toEnd)
            seam.ExpectMessage(true, QStringLiteral(u"Ilość przeniesionych zleceń: 2"));
        whole = {QStringLiteral("2/2007,3/2007"), QStringLiteral("1/2007,4/2007")};
        break;
    case TModulesCommand::WorkshopArchive:
        list = WorkshopOrdersList();
        archive = WorkshopArchiveList();
        // The same limits in another sequence: 1 and 3 move, 2 is one day too young, 4 is still
        // open. Both lists keep their entries in the order they had.
        WorkshopOrder("1/2007", EncodeDate(2007, 1, 2), true);
        WorkshopOrder("2/2007", EncodeDate(2007, 3, 17), true);
        WorkshopOrder("3/2007", EncodeDate(2007, 3, 16), true);
        WorkshopOrder("4/2007", EncodeDate(2007, 1, 2), false);
        command = [] { ArchiveOldWorkshopOrders(); };
        progress = QStringLiteral(u"Wybieram zlecenia");
        seam.ExpectMessage(true, moveQuestion);
        if (toEnd)
            seam.ExpectMessage(true, QStringLiteral(u"Ilość przeniesionych zleceń: 2"));
        whole = {QStringLiteral("2/2007,4/2007"), QStringLiteral("1/2007,3/2007")};
        break;
    }
    if (archive)
        archive->Count(); // made, so that its file is there to compare
    // Written first so that the files hold the starting state; the checksums taken below are then
    // comparable with those after an Esc.
    ASSERT_TRUE(SaveAllLists());
    // The list and then the archive, if there is one: the same shape as whole, so the two compare
    // directly.
    const auto state = [&] { return QStringList{Order(list)} + (archive ? QStringList{Order(archive)} : QStringList()); };
    const QStringList before = state();
    const QByteArray listFile = FileSum(list), archiveFile = archive ? FileSum(archive) : QByteArray();
    // The Esc run needs small slices as well, as the key can only be noticed between two of them.
    UseSmallestStepWorkSlices(c.Run != TModulesRun::Whole);
    // Esc posted once the command's own progress showed twice, a part of
    // its work done (only in the run that stops).
    TEscAtProgress esc(StepWorkText(progress), toEnd ? nullptr : &window, 2);
    if (!toEnd) {
        EXPECT_THROW(command(), EVqxIntBreak);
        // Without this a command that threw for another reason would pass as stopped by the key.
        EXPECT_TRUE(esc.Pressed()) << esc.Texts.join(u'|').toStdString();
        EXPECT_EQ(state(), before);
        EXPECT_EQ(FileSum(list), listFile);
        // The list must not stay marked as changed either, or the next save would write it.
        EXPECT_FALSE(list->NeedsSave());
        if (archive) {
            EXPECT_EQ(FileSum(archive), archiveFile);
            // The lock on the archive has to be given back on the way out through the exception
            // too.
            EXPECT_FALSE(archive->Locked);
        }
    } else {
        command();
        EXPECT_EQ(state(), whole);
        EXPECT_FALSE(list->NeedsSave()); // written at once
        // Proves that the sliced run really showed its progress. The whole run is not held to
        // that.
        if (c.Run == TModulesRun::Slices) {
            EXPECT_TRUE(esc.Texts.contains(StepWorkText(progress))) << esc.Texts.join(u'|').toStdString();
        }
    }
    EXPECT_TRUE(seam.AllAnswered()) << seam.Messages().join(u'|').toStdString();
}

// The name becomes part of the test's name, in which only letters, digits and underscores may
// stand; for example "ServiceArchiveEsc".
std::string ModulesCaseName(const ::testing::TestParamInfo<TModulesCase> &info)
{
    static const char *const commands[] = {"CarsSort", "SubscriptionsSort", "ServiceArchive", "WorkshopArchive"};
    static const char *const runs[] = {"Whole", "Slices", "Esc"};
    return std::string(commands[int(info.param.Command)]) + runs[int(info.param.Run)];
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ModulesBatchInSteps,
    ::testing::ValuesIn([] {
        // Every command with every run: 4 x 3 = 12 cases, built in nested loops so that no pair is
        // forgotten.
        std::vector<TModulesCase> cases;
        for (TModulesCommand command : {TModulesCommand::CarsSort, TModulesCommand::SubscriptionsSort,
                                        TModulesCommand::ServiceArchive, TModulesCommand::WorkshopArchive})
            for (TModulesRun run : {TModulesRun::Whole, TModulesRun::Slices, TModulesRun::Esc})
                cases.push_back({command, run});
        return cases;
    }()),
    ModulesCaseName);

} // namespace

} // namespace BatchInStepsTestFile
