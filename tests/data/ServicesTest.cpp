// The service slots: a slot nobody registered raises the one message, and
// ResetServices() empties the data layer's slots and those of later folders
// that handed it their reset.
#include "core/Exceptions.h"
#include "data/Services.h"

#include <QList>

#include <gtest/gtest.h>

namespace ServicesTestFile {
namespace {

// A later folder's slots, as a folder's public header declares them.
struct TLaterSlots {
    TService<int(int)> Twice{u"podwajanie liczb"};
};

TLaterSlots &LaterSlots()
{
    static TLaterSlots slots;
    static const bool resettable = (AddServicesReset([] { LaterSlots() = TLaterSlots{}; }), true);
    (void)resettable;
    return slots;
}

TEST(Services, AnUnregisteredSlotRaisesThatItsPartIsNotThere)
{
    ResetServices();
    try {
        LaterSlots().Twice(2);
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral(u"%Ta część programu jest niedostępna: podwajanie liczb."));
    }
}

TEST(Services, ResetEmptiesTheDataLayersSlotsAndThoseOfLaterFolders)
{
    LaterSlots().Twice.Register([](int n) { return 2 * n; });
    Services().TextListEntries.Register([](const QString &) { return QStringList{QStringLiteral("szt.")}; });
    EXPECT_EQ(LaterSlots().Twice(21), 42);
    ResetServices();
    EXPECT_FALSE(LaterSlots().Twice.IsRegistered());
    EXPECT_FALSE(Services().TextListEntries.IsRegistered());
    // Registered again after a reset, the slot works as before (the reset is
    // handed over once, not once per access).
    LaterSlots().Twice.Register([](int n) { return n + n; });
    EXPECT_EQ(LaterSlots().Twice(4), 8);
    ResetServices();
    EXPECT_FALSE(LaterSlots().Twice.IsRegistered());
}

TEST(Services, AWatcherHearsOfEachCallOfAFilledSlotBeforeItsRoutineRuns)
{
    ResetServices();
    QList<const void *> heard;
    int seenByRoutine = -1;
    LaterSlots().Twice.Register([&heard, &seenByRoutine](int n) {
        seenByRoutine = int(heard.size());
        return 2 * n;
    });
    EXPECT_EQ(WatchSlotCalls([&heard](const void *slot) { heard << slot; }), nullptr);
    EXPECT_EQ(LaterSlots().Twice(1), 2);
    EXPECT_EQ(seenByRoutine, 1);
    // An empty slot raises and is not heard of.
    EXPECT_THROW(Services().TextListEntries(QStringLiteral("x")), Exception);
    EXPECT_EQ(heard, QList<const void *>{&LaterSlots().Twice});
    // Switched off, calls go unheard again.
    EXPECT_NE(WatchSlotCalls(nullptr), nullptr);
    LaterSlots().Twice(2);
    EXPECT_EQ(heard.size(), 1);
    ResetServices();
}

} // namespace
} // namespace ServicesTestFile
