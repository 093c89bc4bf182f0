/*
 * Answers questions about a print kind from one table built at compile time out of the header's
 * row macro, so a new row there needs no change here. Both public functions look the kind up
 * through findRow and cope with a number that no row holds.
 */
#include "app/PrintKinds.h"

#include <array>

namespace {

struct TPrintKindRow {
    TPrintKind Kind;
    const char16_t *JournalName;
    bool PunchMarks;
};

constexpr std::array kPrintKinds{
#define MORWEK_PRINT_KIND_ROW(name, number, journal, punch) TPrintKindRow{TPrintKind::name, journal, punch},
    MORWEK_PRINT_KINDS(MORWEK_PRINT_KIND_ROW)
#undef MORWEK_PRINT_KIND_ROW
};

// Two rows with one number would make one of them print as the other.
static_assert([] {
    for (size_t i = 0; i < kPrintKinds.size(); ++i)
        for (size_t j = i + 1; j < kPrintKinds.size(); ++j)
            if (kPrintKinds[i].Kind == kPrintKinds[j].Kind)
                return false;
    return true;
}(), "every print kind needs a number of its own");

const TPrintKindRow *findRow(TPrintKind kind)
{
    for (const TPrintKindRow &row : kPrintKinds)
        if (row.Kind == kind)
            return &row;
    return nullptr;
}

} // namespace

QString PrintKindName(TPrintKind kind)
{
    const TPrintKindRow *row = findRow(kind);
    return row ? QString::fromUtf16(row->JournalName) : QString();
}

bool KindHasNoPunchMarks(TPrintKind kind)
{
    const TPrintKindRow *row = findRow(kind);
    // An unknown kind gives false, the same as a row with room for holes.
    return row && !row->PunchMarks;
}
