// The month-register base under each of the three registers: a month is
// found by any day of it and made once, months and entries outside their
// lists are nullptr, a month knows its register, and a closed month refuses
// changes with one message.
#include "KsiazkaTestSupport.h"

#include "core/Dates.h"
#include "taxes/RejestrVat.h"
#include "taxes/Ryczalt.h"

#include <functional>
#include <memory>

namespace {

using MonthRegisterBase = KsiazkaTest;

// The checks every register's months and entries pass. open: the register's
// way of opening a month (found, else made).
template <class R, class M, class E>
void CheckRegister(R &reg, const std::function<M *(TDateTime)> &open, R *(M::*owner)() const)
{
    SCOPED_TRACE(M::Class.Name);
    M *june = open(EncodeDate(2007, 6, 14));
    ASSERT_NE(june, nullptr);
    EXPECT_EQ(june->MonthStart(), EncodeDate(2007, 6, 1));
    EXPECT_EQ(open(EncodeDate(2007, 6, 30)), june);
    EXPECT_EQ(reg.FindMonth(false, EncodeDate(2007, 6, 1)), june);
    EXPECT_EQ(reg.FindMonth(false, EncodeDate(2007, 7, 1)), nullptr);
    ASSERT_EQ(reg.MonthCount(), 1);
    EXPECT_EQ(reg.MonthAt(0), june);
    EXPECT_EQ(reg.MonthAt(1), nullptr);
    EXPECT_EQ(reg.MonthAt(-1), nullptr);
    EXPECT_EQ((june->*owner)(), &reg);

    EXPECT_EQ(june->Entry(0), nullptr);
    auto *entry = june->AddEntry(std::make_unique<E>());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(june->EntryCount(), 1);
    EXPECT_EQ(june->Entry(0), entry);
    EXPECT_EQ(june->Entry(1), nullptr);
    EXPECT_EQ(june->Entry(-1), nullptr);

    june->RequireOpen();
    june->SetClosed(true);
    EXPECT_EQ(ErrorTextOf([june] { june->RequireOpen(); }), QStringLiteral(u"Miesiąc jest już zamknięty!"));
}

} // namespace

TEST_F(MonthRegisterBase, EachRegisterKeepsItsMonthsAndEntriesAlike)
{
    TRejestrVAT &vat = GetRejestrVAT();
    CheckRegister<TRejestrVAT, TMiesiacVAT, TVATodSprzedazy>(
        vat, [&vat](TDateTime date) { return vat.FindOrAddMonth(date); }, &TMiesiacVAT::Rejestr);
    TRyczalt &ryczalt = GetRyczalt();
    CheckRegister<TRyczalt, TMiesiacRyczalt, TWpisRyczalt>(
        ryczalt, [&ryczalt](TDateTime date) { return ryczalt.FindOrAddMonth(date); }, &TMiesiacRyczalt::Rejestr);
    TKsiazka &book = GetKsiazka();
    CheckRegister<TKsiazka, TMiesiacKsiazka, TWpisKsiazki>(
        book, [&book](TDateTime date) { return book.GetMonth(date, false, true); }, &TMiesiacKsiazka::Ksiazka);
}
