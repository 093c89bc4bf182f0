#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/UiHooks.h"

#include <gtest/gtest.h>

namespace {
QString messageOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const Exception &e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}
} // namespace

TEST(ErrorRoutines, RaiseErrorPutsOnePercentInFront)
{
    EXPECT_EQ(messageOf([] { RaiseError(QStringLiteral("Wpisz rok!")); }), QStringLiteral("%Wpisz rok!"));
    EXPECT_EQ(messageOf([] { RaiseError(QStringLiteral("%Już jest")); }), QStringLiteral(u"%Już jest"));
    EXPECT_EQ(messageOf([] { RaiseError(QStringLiteral("@Nie wybrałeś towaru!")); }),
              QStringLiteral(u"%@Nie wybrałeś towaru!"));
    EXPECT_EQ(messageOf([] { RaiseError(QStringLiteral("x")); }), QStringLiteral("x"));
}

TEST(ErrorRoutines, UserAbortIsSilentOnceTheMainWindowExists)
{
    try {
        RaiseUserAbort();
        FAIL();
    } catch (const EVqxIntBreak &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("VQX"));
        EXPECT_TRUE(IsSilentAbort(e));
    }
    EXPECT_NO_THROW(RaiseIf(false, QStringLiteral("nie")));
    EXPECT_EQ(messageOf([] { RaiseIf(true, QStringLiteral(u"Wpisz rok!")); }), QStringLiteral("Wpisz rok!"));
    EXPECT_FALSE(RaiseWhen(false, QStringLiteral("nie")));
}
