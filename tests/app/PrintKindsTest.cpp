#include "app/PrintEngine.h"
#include "app/PrintKinds.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

// A routine that prints takes a kind by its name; a bare number is refused
// by the compiler.
static_assert(!std::is_convertible_v<int, TPrintKind>);
static_assert(!std::is_invocable_v<decltype(&BeginPrintDocument), tVqxObject *, int, const QString &>);
static_assert(std::is_invocable_v<decltype(&BeginPrintDocument), tVqxObject *, TPrintKind, const QString &>);

// The printout journal keeps the kind's name before each title, so the names
// stay as the journal has always written them, each on its own number.
TEST(PrintKinds, TheJournalNamesAndPunchHolesOfTheKinds)
{
    const struct {
        TPrintKind Kind;
        int Number;
        const char16_t *Journal;
        bool NoPunchMarks;
    } cases[] = {
        {TPrintKind::Faktura, 10, u"Faktura", false},
        {TPrintKind::PotwierdzenieSalda, 17, u"WEzwanieDoPotwierdzeniaSalda", false},
        {TPrintKind::Koperta, 18, u"Koperta", true},
        {TPrintKind::Kwit, 20, u"tdKwit", false},
        {TPrintKind::PrzelewO2, 26, u"Przelew", true},
        {TPrintKind::ArkuszPrzewodni, 44, u"-", false},
        {TPrintKind::NalepkiAdresowe, 53, u"tdNalepkiAdresowe ", true},
        {TPrintKind::Tabela, 62, u"Tabela", false},
        {TPrintKind::Wydruk, 63, u"NIC", false},
        {TPrintKind(7), 7, u"", false}, // a number no kind has
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PrintKindNumber(c.Kind), c.Number);
        EXPECT_EQ(PrintKindName(c.Kind), QString::fromUtf16(c.Journal)) << c.Number;
        EXPECT_EQ(KindHasNoPunchMarks(c.Kind), c.NoPunchMarks) << c.Number;
    }
}

} // namespace
