// Cars and their mileage log: the year settlement, the window of years the
// log keeps, the route picker, the lookups and the rows.
#include "CarsTestSupport.h"
#include "ScriptedDialogSeam.h"

#include "core/Dates.h"

// The helpers of this file stay its own when the tests are compiled in batches.
namespace CarsTestFile {

namespace {

TDateTime Day(int year, int month, int day) { return EncodeDate(year, month, day); }

// The reference leads into the car's own month, so one taken before a recalculation shows the
// settled figures afterwards.
const CarMonthRecord &Record(TSamochod &car, int year, int month) { return CarMonth(car, year, month).Record; }

// Keeps the last text set for each column. A second row written into the same object replaces just
// the columns it sets; the others still hold the first row's text.
class RowCells : public TRowWriter {
public:
    void SetCell(int column, const QString &text) override { Cells[column] = text; }
    QMap<int, QString> Cells;
};

} // namespace

// ---- The year settlement -------------------------------------------------------------------

TEST_F(CarsTest, TheSettlementBooksTheLesserOfTheRunningCostsAndAllowanceLessWhatWasBooked)
{
    struct TEntry {
        int Month;
        bool IsTrip;
        const char *Amount;
    };
    // Worked through for "costs first": January has costs 500 and allowance 300, so 300 is booked.
    // By February the running sums are 500 and 700, the lesser is 500, and 500 less 300 leaves
    // 200. March adds nothing and books 0. In the negative case February's costs fall to 50, and
    // 50 less the 100 already booked would be -50, so 0 is booked.
    struct TCase {
        const char *Name;
        std::vector<TEntry> Entries;
        std::vector<const char *> ToBook; // January onwards
    } cases[] = {
        {"costs first", {{1, false, "500"}, {1, true, "300"}, {2, true, "400"}}, {"300", "200", "0"}},
        {"allowance first", {{1, true, "300"}, {1, false, "100"}, {2, false, "150"}}, {"100", "150", "0"}},
        // a stored negative cost takes the running lesser value below what January booked
        {"negative lesser books 0", {{1, true, "100"}, {1, false, "100"}, {2, false, "-50"}}, {"100", "0", "0"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // A car of its own for each case keeps the running sums of one case out of the next. The
        // case name doubles as the registration number.
        TSamochod &car = NewCar(c.Name);
        for (const TEntry &e : c.Entries) {
            if (e.IsTrip)
                Trip(car, Day(2007, e.Month, 5), 10, e.Amount);
            else
                Cost(car, Day(2007, e.Month, 6), e.Amount);
        }
        RecalculateCarYear(car, 2007);
        // Only the months listed in ToBook are checked; the index starts at 0, so month m + 1 is
        // read.
        for (size_t m = 0; m < c.ToBook.size(); ++m)
            EXPECT_EQ(Record(car, 2007, int(m) + 1).ToBook, Zl(c.ToBook[m])) << "month " << m + 1;
    }
}

TEST_F(CarsTest, EveryEntryCountsAndAClosedMonthKeepsItsRecordWhileItsAmountCountsAsBooked)
{
    TSamochod &car = NewCar("WX 1");
    Cost(car, Day(2007, 1, 3), "1000");
    Trip(car, Day(2007, 1, 4), 100, "80");
    Trip(car, Day(2007, 1, 5), 25, "20", true); // cancelled: still counts
    Trip(car, Day(2007, 3, 4), 100, "100");
    Trip(car, Day(2007, 4, 4), 50, "50");
    // figures a settlement of an earlier day left in March, which is closed
    CarMonthRecord &march = CarMonth(car, 2007, 3).Record;
    // The record says 7 zł and 1 km while March's trip says 100 zł and 100 km. The difference
    // shows which source later months use: April would book 250 - 100 - 7 = 143 if it read the
    // stored 7, and books 50 because it counts the trip's 100.
    march.ToBook = Zl("7");
    march.Km = 1;
    march.SetClosed(true);
    // December holds stale figures of its own: an empty open month settles to zeros
    CarMonth(car, 2007, 12).Record.ToBook = Zl("9");
    // Saving leaves DataChanged false, so the flag found set at the end of the test comes from the
    // recalculation.
    ASSERT_TRUE(CarsList()->Save());

    RecalculateCarYear(car, 2007);
    const CarMonthRecord &january = Record(car, 2007, 1);
    EXPECT_EQ(january.Costs, Zl("1000"));
    EXPECT_EQ(january.Allowance, Zl("100"));
    EXPECT_EQ(january.Km, 125);
    EXPECT_EQ(january.ToBook, Zl("100"));
    // February has no entries: it books nothing, yet still carries the year's running kilometres
    // and costs forward from January.
    EXPECT_EQ(Record(car, 2007, 2).ToBook, Money());
    EXPECT_EQ(Record(car, 2007, 2).KmYear, 125);
    EXPECT_EQ(Record(car, 2007, 2).CostsYear, Zl("1000"));
    EXPECT_EQ(march.ToBook, Zl("7"));
    EXPECT_EQ(march.Km, 1);
    // The closed month is left alone entirely; not even its running totals are filled in.
    EXPECT_EQ(march.KmYear, 0);
    const CarMonthRecord &april = Record(car, 2007, 4);
    EXPECT_EQ(april.ToBook, Zl("50")); // 250 running less 100 + 100 booked
    // 125 km of January, 100 of March's trip and 50 of April. The 1 km stored in the closed record
    // does not enter.
    EXPECT_EQ(april.KmYear, 275);
    EXPECT_EQ(april.AllowanceYear, Zl("250"));
    EXPECT_EQ(april.CostsYear, Zl("1000"));
    EXPECT_EQ(Record(car, 2007, 12).ToBook, Money());
    EXPECT_EQ(Record(car, 2007, 12).KmYear, 275);
    EXPECT_TRUE(CarsList()->DataChanged);
}

TEST_F(CarsTest, YearsOutsideTheLogAreRefusedAndChangeNothing)
{
    TSamochod &car = NewCar("WX 2");
    // The last day the log accepts. Its 1 km is also what the recalculation of 2010 finds at the
    // end of this test.
    Trip(car, Day(2010, 12, 31), 1, "1");
    EXPECT_EQ(ErrorTextOf([&] { Trip(car, Day(2012, 5, 15), 10, "10"); }),
              QStringLiteral(u"Ewidencja przebiegu pojazdów obejmuje lata 2002-2010. Rok 2012 jest poza nią."));
    // The refused trip of May 2012 must not have been filed under May of the last year of the
    // window either. TripsIfMade returns null for a month that has no trips.
    EXPECT_EQ(CarMonth(car, 2010, 5).TripsIfMade(), nullptr);
    EXPECT_EQ(ErrorTextOf([&] { Cost(car, Day(2001, 12, 31), "10"); }),
              QStringLiteral(u"Ewidencja przebiegu pojazdów obejmuje lata 2002-2010. Rok 2001 jest poza nią."));
    // Clears DataChanged after the accepted trip, so that the flag tells about the refused
    // recalculation alone.
    ASSERT_TRUE(CarsList()->Save());
    EXPECT_EQ(ErrorTextOf([&] { RecalculateCarYear(car, 2011); }),
              QStringLiteral(u"Ewidencja przebiegu pojazdów obejmuje lata 2002-2010. Rok 2011 jest poza nią."));
    EXPECT_FALSE(CarsList()->DataChanged);
    EXPECT_FALSE(ErrorTextOf([&] { CarMonth(car, 2007, 13); }).isEmpty());

    // The form of RecalculateCarYear without a car works on the current car, which therefore has
    // to be set first.
    CurrentCar() = &car;
    RecalculateCarYear(2010);
    EXPECT_EQ(Record(car, 2010, 12).Km, 1);
}

// ---- Route picker and lookups ----------------------------------------------------------------

TEST_F(CarsTest, TheRoutePickerOffersTheLast201RoutesNewestFirst)
{
    // The distance equals the route's number, so a distance read back identifies the route.
    for (int i = 1; i <= 205; ++i) {
        auto route = std::make_unique<TStalaTrasa>();
        route->SetName(QStringLiteral("Trasa %1").arg(i));
        route->SetDeparture(QStringLiteral("Warszawa"));
        route->SetDestination(QStringLiteral(u"Łódź"));
        route->SetDistance(i);
        FixedRoutesList()->Add(route.release());
    }
    const TStringsWithObjects choices = FixedRouteChoices();
    ASSERT_EQ(choices.size(), 201);
    EXPECT_EQ(choices.first().Text, QStringLiteral(u"<b>Trasa 205</b> Warszawa-Łódź, 205 km<hr>"));
    // Routes 205 down to 5 make 201 choices; the four oldest are left out.
    EXPECT_EQ(static_cast<TStalaTrasa *>(choices.last().Object)->Distance(), 5);

    CurrentCar() = &NewCar("WX 3", "Dostawczy");
    TScriptedDialogSeam seam;
    // The pick counts from 0 in the newest-first order: 205, 204, then 203 at index 2. The text
    // expected with it is the name of the current car.
    seam.ExpectPick(2, QStringLiteral("Dostawczy"));
    TStalaTrasa *picked = PickFixedRoute();
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->Distance(), 203);
    EXPECT_EQ(LastFixedRoute(), picked);

    // A pick of -1 is a choice not made. It ends in an error and also clears the last route, which
    // still held route 203.
    seam.ExpectPick(-1);
    EXPECT_EQ(ErrorTextOf([] { PickFixedRoute(); }), QStringLiteral(u"Nie wybrałeś trasy!"));
    EXPECT_EQ(LastFixedRoute(), nullptr);
}

TEST_F(CarsTest, LookupsTextsAndRows)
{
    NewCar("WA 1");
    TSamochod &car = NewCar("wx 12345", "Służbowy <A>");
    car.Dane.Nazwa = QStringLiteral("Jan & Syn");
    car.SetCapacity(1600);
    car.SetLoad(500);
    car.SetMileageRate(Zl("0,8358"));
    // The number was entered as "wx 12345", so the lookup ignores case, but it needs the whole
    // number: the shorter "WX 1234" finds nothing.
    EXPECT_EQ(FindCarByRegistration(QStringLiteral("WX 12345")), &car);
    EXPECT_EQ(FindCarByRegistration(QStringLiteral("WX 1234")), nullptr);
    car.Dane.Adres = QStringLiteral("Polna 1");
    car.Dane.Kod = QStringLiteral("00-950");
    car.Dane.Miasto = QStringLiteral("Warszawa");
    car.Dane.NIP = QStringLiteral("5260250274");
    EXPECT_EQ(car.OpisHtmlDoListy(), QStringLiteral(u"<b>Służbowy &lt;A></b> wx 12345 - <br>właściciel: Jan &amp; "
                                                    u"Syn, Polna 1, 00-950 Warszawa, NIP 5260250274<br>poj. 1600 ccm, "
                                                    u"ładowność 500 kg"));

    RowCells row;
    // Starts at zero and is passed to both rows. The later sums of exactly 120 and 100,30 show
    // that the car's row adds nothing to columns 5 and 7.
    TGridSums sums{};
    car.SetSgRow(row, sums);
    EXPECT_EQ(row.Cells.value(4), QStringLiteral("1600"));
    EXPECT_EQ(row.Cells.value(5), QString());
    EXPECT_EQ(row.Cells.value(13), QStringLiteral(u"0,8358 zł/km"));

    // a trip's row fills an empty tax description with the name and marks the car's list
    TWpisPrzebiegu &trip = Trip(car, Day(2007, 1, 8), 120, "100,30");
    // Saved here so that the flag checked below can be set only by the trip's row, which writes to
    // the trip while it is being shown.
    ASSERT_TRUE(CarsList()->Save());
    trip.SetSgRow(row, sums);
    EXPECT_EQ(trip.TaxDescription(), QStringLiteral("Przejazd"));
    EXPECT_EQ(row.Cells.value(1), QStringLiteral("Przejazd"));
    EXPECT_EQ(row.Cells.value(7), QStringLiteral(u"100,30 zł"));
    EXPECT_EQ(sums[5], Money::FromInteger(120));
    EXPECT_EQ(sums[7], Zl("100,30"));
    EXPECT_TRUE(CarsList()->DataChanged);
    EXPECT_EQ(trip.OpisHtmlDoListy(), QStringLiteral(u"<b>Przejazd</b> Przejazd, 100,30 zł"));

    // a copy takes the fields and the owner, never the entries nor the month records
    CarMonth(car, 2007, 1).Record.SetClosed(true);
    TSamochod copy;
    EXPECT_FALSE(copy.IsSame(&car));
    copy.CopyDataFrom(&car);
    EXPECT_EQ(copy.Dane, car.Dane);
    EXPECT_TRUE(copy.IsSame(&car));
    EXPECT_EQ(CarMonth(copy, 2007, 1).TripsIfMade(), nullptr);
    EXPECT_FALSE(CarMonth(copy, 2007, 1).Record.Closed());
    // Emptying the tax number alone is enough to make the copy differ from the car it was taken
    // from.
    copy.Dane.NIP.clear();
    EXPECT_FALSE(copy.IsSame(&car));
}

} // namespace CarsTestFile
