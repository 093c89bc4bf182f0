// Business trips: the settlement worked out from a plain record (span,
// per diems, nights, mileage, lump sums, totals), the stored record, the
// copy, the money documents, both printouts and the trips module.
#include "ContractPrintSupport.h"
#include "UmowyTestSupport.h"

#include "core/DateTimeFormat.h"
#include "core/Exceptions.h"
#include "data/DataLists.h"
#include "printing/PrintingStartup.h"
#include "app/GridService.h"
#include "app/ModuleHost.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "staff/Delegacja.h"
#include "staff/ModulDelegacje.h"
#include "ui/ClickableLabel.h"
#include "ui/VqxGrid.h"
#include "documents/DocumentsParts.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace DelegacjeTestFile {

namespace {

using F = TripField;

// A TDateTime counts days, so the time is added as a fraction of 1440 minutes: 08:00 is 480 /
// 1440, a third of a day. Such fractions are not exact in binary, which is why the settlement has
// to count in whole minutes.
TDateTime At(int year, int month, int day, int hour = 0, int minute = 0)
{
    return EncodeDate(year, month, day) + (hour * 60 + minute) / 1440.0;
}

// Builds one leg of the settlement input without a trip record. The engine size keeps its default,
// so a private car made here is priced at the default rate unless the caller sets Above900.
TTripLeg Leg(bool used, TDateTime departure, TDateTime arrival, const QString &means = QString(),
             Money cost = Money(), qint32 km = 0, bool privateCar = false)
{
    TTripLeg leg;
    leg.Used = used;
    leg.Departure = departure;
    leg.Arrival = arrival;
    leg.Means = means;
    leg.Cost = cost;
    leg.Km = km;
    leg.PrivateCar = privateCar;
    return leg;
}

// A file that cannot be opened reads as an empty array.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The new-trip dialog as the new-document registry opens it.
class TFakeNewTrip : public TVqxForm {
public:
    // Bears the object name of the real dialog, because the seam's expectations name the form they
    // answer.
    TFakeNewTrip() { setObjectName(QStringLiteral("TeNowaDelegacja")); }
};

class Delegacje : public UmowyTest {
protected:
    Delegacje()
    {
        TOpcje &o = Opcje();
        for (TPrintFont *font : {&o.TitleFont, &o.OpisFont, &o.TextFont, &o.BTableFont, &o.BTableHeaderFont})
            font->Name = QStringLiteral("DejaVu Sans");
        OpcjeProgramu().opAutoZapisywaniePoWydruku = false;
        ResetPrinters();
        RegisterPrintingParts();
        // The callback holds this fixture's address, so the destructor has to clear the slot
        // before the next test can open an editor.
        TripSlots().EditTrip.Register([this](TDelegacja &trip) {
            edited = &trip;
            return editorOK;
        });
    }
    ~Delegacje() override
    {
        // Puts back an empty set of slots, which drops the callback that refers to this object.
        TripSlots() = TTripSlots{};
        UnregisterNewDocumentForms();
        ResetModuleHost();
        ResetPrinters();
    }

    // The trip of the examples: "D/1/2007" of 14-06-2007 to Kraków, 15 to
    // 16 June, 500,00 requested and granted.
    static std::unique_ptr<TDelegacja> RoadTrip()
    {
        auto trip = std::make_unique<TDelegacja>();
        TDelegacja &t = *trip;
        t.SetBStr(F::Numer, QStringLiteral("D/1/2007"));
        t.SetBStr(F::MiejsceWystawienia, QStringLiteral(u"Łódź"));
        t.SetBStr(F::MiejsceDelegowania, QStringLiteral(u"Kraków"));
        t.SetBStr(F::Cel, QStringLiteral("Szkolenie"));
        // The angle brackets are there on purpose: the order is laid out from marked-up text, and
        // the printout test checks that they arrive on the page as plain characters.
        t.SetBStr(F::SrodekTransportu, QStringLiteral(u"samochód <prywatny>"));
        t.SetBDate(F::DataWystawienia, EncodeDate(2007, 6, 14));
        t.SetBDate(F::TerminOd, EncodeDate(2007, 6, 15));
        t.SetBDate(F::TerminDo, EncodeDate(2007, 6, 16));
        t.SetBCurr(F::ZaliczkaWnioskowana, Zl("500"));
        t.SetBCurr(F::ZaliczkaUdzielona, Zl("500"));
        t.Delegujacy.Firma = QStringLiteral("Pracownia Stron");
        t.Delegujacy.Nazwa = QStringLiteral("Pracownia Stron");
        t.Delegujacy.Imie = QStringLiteral("Jan");
        t.Delegujacy.Nazwisko = QStringLiteral("Nowak");
        t.Delegowany = Person("Zleceniobiorca A");
        return trip;
    }

    // The road's settlement: legs there and back by a private car above
    // 900 ccm, 220 km each, per diems and the lodging lump sum, 418,72
    // approved.
    static void SettleAsOnTheRoad(TDelegacja &t)
    {
        // Fills the record first, then reads it back as calculation input, computes and stores the
        // result. The per diem rate is not set here, so the 21,00 that a new trip starts with
        // applies.
        t.SetBBool(F::Rozliczona, true);
        t.SetBDate(F::DataRozliczenia, EncodeDate(2007, 6, 18));
        const char *places[2][2] = {{"Łódź", "Kraków"}, {"Kraków", "Łódź"}};
        const TDateTime times[2][2] = {{At(2007, 6, 15, 8), At(2007, 6, 15, 12)},
                                       {At(2007, 6, 16, 14), At(2007, 6, 16, 18)}};
        for (int leg = 0; leg < 2; ++leg) {
            t.SetBBool(F::LegUsed(leg), true);
            t.SetBStr(F::LegFrom(leg), QString::fromUtf8(places[leg][0]));
            t.SetBStr(F::LegTo(leg), QString::fromUtf8(places[leg][1]));
            t.SetBDate(F::LegDeparture(leg), times[leg][0]);
            t.SetBDate(F::LegArrival(leg), times[leg][1]);
            t.SetBInt(F::LegKm(leg), 220);
        }
        t.SetBBool(F::DietyPrzyznane, true);
        t.SetBBool(F::RyczaltNoclegi, true);
        // The approved amount must be in the record before SettlementInput is taken, since the sum
        // to return comes from it: 500 − 418,72 = 81,28.
        t.SetApproved(Zl("418,72"));
        TTripSettlementInput in = t.SettlementInput();
        // The two car marks are set on the input by hand after it is taken from the record.
        // Without them the 220 km would not be priced and both leg costs would stay zero.
        for (int leg = 0; leg < 2; ++leg)
            in.Legs[size_t(leg)].PrivateCar = in.Legs[size_t(leg)].Above900 = true;
        t.StoreSettlement(ComputeTripSettlement(in));
    }

    // The list takes the trip over; the returned reference points to the list's own item and is
    // good only while that item exists.
    TDelegacja &AddTrip(std::unique_ptr<TDelegacja> trip)
    {
        TDelegacja *added = trip.release();
        TripsList()->Add(added);
        return *added;
    }

    // The settlement's table rows as printed (to a PDF file).
    QStringList PrintedTexts(const std::function<void()> &print)
    {
        // ProposedCopies expects a callback that reports success, while PrintTripOrder is passed
        // here as a plain action, hence the wrapper returning true. Only the first page of the
        // last printout is returned.
        ProposedCopies(m_home.Root() + QStringLiteral("wydruk.pdf"), [&] {
            print();
            return true;
        });
        return PageTexts(*LastPrintoutPages().at(0));
    }

    // Stays null until the editor slot is called, so a null here proves that the editor was not
    // opened.
    TDelegacja *edited = nullptr;
    bool editorOK = true;
    TScriptedDialogSeam seam;
};

// Checks the counting rules on a single leg, then the way the span is put together from several
// legs or taken as typed. A per diem is counted in halves, so the expected figures are whole
// numbers.
TEST_F(Delegacje, PerDiemsAndNightsFollowTheSpanInWholeMinutes)
{
    // 5 March 2007 is a Monday.
    const struct {
        TDateTime from, to;
        int days, hours, halfPerDiems, nights;
    } cases[] = {
        {At(2007, 3, 5, 8), At(2007, 3, 5, 20), 0, 12, 1, 0},
        {At(2007, 3, 5, 8), At(2007, 3, 5, 21), 0, 13, 2, 0},
        {At(2007, 3, 5, 8), At(2007, 3, 5, 15), 0, 7, 0, 0},
        {At(2007, 3, 5, 8), At(2007, 3, 5, 16), 0, 8, 1, 0},
        {At(2007, 3, 5, 0), At(2007, 3, 5, 12), 0, 12, 1, 0}, // a day fraction × 24 is 11,999…
        {At(2007, 3, 5, 8), At(2007, 3, 7, 10), 2, 2, 5, 2},
        {At(2007, 3, 5, 8), At(2007, 3, 7, 4), 1, 20, 4, 1},
        {At(2007, 3, 5, 23, 30), At(2007, 3, 7, 4), 1, 5, 3, 1}, // one night off only
        {At(2007, 6, 15, 8), At(2007, 6, 16, 18), 1, 10, 4, 1},
        {At(2007, 3, 7, 8), At(2007, 3, 5, 8), 0, 0, 0, 0}, // reversed
        {0, At(2007, 3, 5, 8), 0, 0, 0, 0},                 // no departure
    };
    // The limits within a single day show in the table: 7 hours give nothing, 8 and 12 give half,
    // 13 give a full per diem. After a whole day even 5 hours add a half, and 10 add a full one.
    // In these cases the nights equal the whole days, not the midnights passed: 5 March 08:00 to 7
    // March 04:00 is 44 hours and one night.
    for (const auto &c : cases) {
        SCOPED_TRACE(FormatDateTimeFull(c.from).toStdString() + " - " + FormatDateTimeFull(c.to).toStdString());
        TTripSettlementInput in;
        in.Legs[0].Used = true;
        in.Legs[0].Departure = c.from;
        in.Legs[0].Arrival = c.to;
        in.Stawka = Zl("21");
        // The three allowances are switched on together so that one computation checks the amounts
        // as well as the counts. Without its switch an amount stays zero whatever the count.
        in.Diety = in.RyczaltNoclegi = in.RyczaltDojazdy = true;
        const TTripSettlement s = ComputeTripSettlement(in);
        EXPECT_EQ(s.Days, c.days);
        EXPECT_EQ(s.Hours, c.hours);
        EXPECT_EQ(s.HalfPerDiems, c.halfPerDiems);
        EXPECT_EQ(s.Nights, c.nights);
        // Each amount rounded once from the rate: 21,00 × D, × N × 1,5, × D × 0,2.
        EXPECT_EQ(s.Diety, Money::FromUnits(210000LL * c.halfPerDiems / 2));
        // Money units are ten-thousandths: 21,00 is 210000 and a night at 1,5 of it is 315000. For
        // 5 halves and 2 nights the per diems are 52,50, the lodging 63,00 and the local travel 5
        // × 2,10 = 10,50.
        EXPECT_EQ(s.NoclegiRyczalt, Money::FromUnits(315000LL * c.nights));
        EXPECT_EQ(s.DojazdyRyczalt, Money::FromUnits(21000LL * c.halfPerDiems));
    }

    // The span of several legs: the earliest departure and the latest
    // arrival of the used ones; or as typed.
    TTripSettlementInput in;
    in.Legs[0] = Leg(true, At(2007, 3, 5, 8), At(2007, 3, 5, 12));
    in.Legs[1] = Leg(true, At(2007, 3, 6, 14), At(2007, 3, 6, 18));
    // The unused leg reaches from 1 to 9 March, further than the others on both sides, so it would
    // stretch the span at once if it were counted.
    in.Legs[2] = Leg(false, At(2007, 3, 1, 8), At(2007, 3, 9, 18));
    TTripSettlement s = ComputeTripSettlement(in);
    EXPECT_EQ(s.Start, in.Legs[0].Departure);
    EXPECT_EQ(s.End, in.Legs[1].Arrival);
    // 5 March 08:00 to 6 March 18:00 is 34 hours: one whole day and 10 hours, so 2 per diems.
    EXPECT_EQ(s.PerDiemCount(), Zl("2"));
    // With SpanTyped set, Start and End replace the span of the legs, which are left as they were.
    // 50 hours give 2,5 per diems and 2 nights.
    in.SpanTyped = true;
    in.Start = At(2007, 3, 5, 8);
    in.End = At(2007, 3, 7, 10);
    s = ComputeTripSettlement(in);
    EXPECT_EQ(s.PerDiemCount(), Zl("2,5"));
    EXPECT_EQ(s.Nights, 2);
}

// Checks the money side in steps: the rates alone, a whole settlement stored in a record, the
// approved amount against the advance, and legs priced in different ways.
TEST_F(Delegacje, MileageLumpSumsAndTotals)
{
    EXPECT_EQ(MileageCost(150, true), Zl("117,69"));
    // The flag chooses between the two rates for the same distance. The smaller one agrees with
    // the 48,94 for 100 km further down: 1,5 × 48,94 = 73,41.
    EXPECT_EQ(MileageCost(150, false), Zl("73,41"));

    // The road: 220 km there and back above 900 ccm.
    auto road = RoadTrip();
    SettleAsOnTheRoad(*road);
    const TDelegacja &t = *road;
    EXPECT_EQ(t.GetBCurr(F::LegCost(0)), Zl("172,61"));
    EXPECT_EQ(t.GetBCurr(F::LegCost(1)), Zl("172,61"));
    EXPECT_EQ(t.GetBStr(F::LegMeans(0)), QStringLiteral(u"samochód prywatny"));
    EXPECT_EQ(t.GetBCurr(F::Diety), Zl("42"));
    EXPECT_EQ(t.GetBCurr(F::NoclegiRyczalt), Zl("31,50"));
    // The local travel lump sum was not granted by SettleAsOnTheRoad, so it is zero although there
    // are 2 per diems to count it from.
    EXPECT_EQ(t.GetBCurr(F::DojazdyRyczalt), Money());
    EXPECT_EQ(t.GetBCurr(F::Przejazdy), Zl("345,22"));
    // 345,22 for travel, 42,00 for per diems and 31,50 for lodging.
    EXPECT_EQ(t.GetBCurr(F::Razem), Zl("418,72"));
    EXPECT_EQ(t.GetBCurr(F::DoZwrotu), Zl("81,28"));
    EXPECT_EQ(t.GetBCurr(F::DoWyplaty), Money());
    EXPECT_EQ(t.Approved(), Zl("418,72"));

    // 500,00 granted, 420,00 approved: 80,00 back; 600,00 approved: 100,00 out.
    TTripSettlementInput in;
    in.Zaliczka = Zl("500");
    in.Zatwierdzono = Zl("420");
    // No legs, no costs: the two results depend only on the advance and the approved amount, and
    // at most one of them is above zero.
    TTripSettlement s = ComputeTripSettlement(in);
    EXPECT_EQ(s.DoZwrotu, Zl("80"));
    EXPECT_EQ(s.DoWyplaty, Money());
    in.Zatwierdzono = Zl("600");
    s = ComputeTripSettlement(in);
    EXPECT_EQ(s.DoWyplaty, Zl("100"));
    EXPECT_EQ(s.DoZwrotu, Money());

    // Leg 3 by its own private car is priced though leg 1 has none; leg 2,
    // taken out of the trip, keeps its typed cost but adds nothing.
    in = TTripSettlementInput();
    in.Legs[0] = Leg(true, 0, 0, QStringLiteral("PKP"), Zl("40"));
    in.Legs[1] = Leg(false, 0, 0, QString(), Zl("100"));
    // The cost of 5 is only a marker. A private car is priced from its distance, so it must be
    // replaced by 48,94 for the 100 km.
    in.Legs[2] = Leg(true, 0, 0, QString(), Zl("5"), 100, true);
    in.InneWydatki = Zl("10");
    in.Noclegi = Zl("120");
    s = ComputeTripSettlement(in);
    // LegCosts keeps what the leg is worth, LegCounted what enters the sum; for a leg outside the
    // trip only the second is zero.
    EXPECT_EQ(s.LegCosts[1], Zl("100"));
    EXPECT_EQ(s.LegCounted[1], Money());
    EXPECT_EQ(s.LegCosts[2], Zl("48,94"));
    EXPECT_EQ(s.LegMeans[0], QStringLiteral("PKP"));
    EXPECT_EQ(s.LegMeans[2], QStringLiteral(u"samochód prywatny"));
    // Travel is 40 + 48,94 = 88,94. With 10 of other expenses and 120 for lodging the total is
    // 218,94; the legs have no times, so no per diems come in.
    EXPECT_EQ(s.Przejazdy, Zl("88,94"));
    EXPECT_EQ(s.Razem, Zl("218,94"));
    auto trip = RoadTrip();
    trip->SetBCurr(F::LegCost(1), Zl("100"));
    // Storing writes the kept cost of the unused leg and not the counted zero, so the 100 is still
    // in the record afterwards.
    trip->StoreSettlement(s);
    EXPECT_EQ(trip->GetBCurr(F::LegCost(1)), Zl("100"));
}

// Writes two trips to a file, reads them back and writes them again. The first reading may
// complete the data, so the byte comparison is made only between the first and the second
// rewritten file.
TEST_F(Delegacje, TheRecordIsStoredExactlyAndAMissingRateReadsAsTheStandardOne)
{
    auto trip = RoadTrip();
    SettleAsOnTheRoad(*trip);
    trip->DaneSkarbowe.Nazwisko = QStringLiteral("Zleceniobiorca");
    trip->DaneSkarbowe.UrzadSkarbowy = QStringLiteral(u"Urząd Skarbowy Łódź-Bałuty");
    // The reserved bytes get a running pattern, cut to 8 bits, so that a shifted or dropped byte
    // shows. Byte 200 is 1401 modulo 256, that is 121.
    for (size_t i = 0; i < TDelegacja::ReservedSize; ++i)
        trip->Rezerwa[i] = quint8(i * 7 + 1);
    AddTrip(std::move(trip));
    auto noRate = RoadTrip();
    noRate->SetBStr(F::Numer, QStringLiteral("D/2/2007"));
    // A zero rate stands for a record without one; it must be read back as the standard 21,00,
    // while the zero itself is what goes into the first file.
    noRate->SetBCurr(F::StawkaDiety, Money());
    AddTrip(std::move(noRate));

    // The file read back (the lists started again) and written again.
    const auto rewrite = [](const QByteArray &bytes) {
        // The lists are freed before the file is overwritten, so the restarted list gets its trips
        // from the given bytes only. The inner block closes the file, and so flushes it, before
        // StartTripLists reads it.
        FreeTripLists();
        {
            QFile file(DataFilePath(29));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        }
        StartTripLists();
        EXPECT_EQ(TripsList()->Count(), 2);
        const QString copy = CurrentIdentityFolder + QStringLiteral("kopia.dat");
        EXPECT_TRUE(TripsList()->SaveToFile(copy, false));
        return FileBytes(copy);
    };
    const QString copy = CurrentIdentityFolder + QStringLiteral("kopia.dat");
    ASSERT_TRUE(TripsList()->SaveToFile(copy, false));
    EXPECT_TRUE(DataFilePath(29).endsWith(QStringLiteral("Delegacje.dat")));
    // The first reading completes the parties (identifiers) and the rate;
    // from then on the file is written back byte for byte.
    const QByteArray once = rewrite(FileBytes(copy));
    // Compared as a plain truth value, so a difference does not pour two binary files into the
    // test output.
    EXPECT_TRUE(rewrite(once) == once);
    ASSERT_EQ(TripsList()->Count(), 2);
    const auto &read = dynamic_cast<TDelegacja &>(*TripsList()->GetItem(0));
    EXPECT_EQ(read.Number(), QStringLiteral("D/1/2007"));
    EXPECT_EQ(read.Approved(), Zl("418,72"));
    EXPECT_EQ(read.GetBCurr(F::DoZwrotu), Zl("81,28"));
    EXPECT_EQ(read.Delegowany.Nazwa, QStringLiteral("Zleceniobiorca A"));
    EXPECT_EQ(read.DaneSkarbowe.UrzadSkarbowy, QStringLiteral(u"Urząd Skarbowy Łódź-Bałuty"));
    EXPECT_EQ(read.Rezerwa[200], quint8(200 * 7 + 1));
    EXPECT_EQ(dynamic_cast<TDelegacja &>(*TripsList()->GetItem(1)).GetBCurr(F::StawkaDiety), Zl("21"));
    EXPECT_EQ(TDelegacja().GetBCurr(F::StawkaDiety), Zl("21"));

    // The export: the trip's own columns, then both parties and the tax data.
    const QString header = read.ExportHeader(QLatin1Char(';'));
    EXPECT_TRUE(header.endsWith(SkarboweDaneExportHeader(QStringLiteral(";")) + QLatin1Char(';')));
    // Header and row must hold the same number of separators, or the exported columns would slide
    // away from their titles. A field added to one has to be added to the other.
    EXPECT_EQ(header.count(QLatin1Char(';')), read.ExportRow(QLatin1Char(';')).count(QLatin1Char(';')));
}

// A leg other than the three is refused, not read from or written to
// another field (leg -4's cost would be the amount to return).
TEST_F(Delegacje, ALegOtherThanTheThreeIsRefusedAndChangesNothing)
{
    auto trip = RoadTrip();
    SettleAsOnTheRoad(*trip);
    // The export row serves as a picture of the record: comparing it afterwards shows whether a
    // refused call still changed an exported field.
    const QString before = trip->ExportRow(QLatin1Char(';'));
    // The valid legs are 0 to 2, so −1 and 3 are the nearest wrong values on either side.
    for (int leg : {-4, -1, 3}) {
        EXPECT_THROW(trip->SetLegCost(leg, Zl("5")), Exception) << leg;
        EXPECT_THROW(trip->SetLegUsed(leg, true), Exception) << leg;
        EXPECT_THROW(trip->SetLegFrom(leg, QStringLiteral("X")), Exception) << leg;
        EXPECT_THROW(trip->SetLegDeparture(leg, 1), Exception) << leg;
        EXPECT_THROW(trip->SetLegKm(leg, 5), Exception) << leg;
        EXPECT_THROW((void)trip->LegTo(leg), Exception) << leg;
    }
    EXPECT_EQ(trip->ExportRow(QLatin1Char(';')), before);
    // The last valid leg still works and reads the same field as its slot.
    EXPECT_EQ(trip->LegCost(2), trip->GetBCurr(F::LegCost(2)));
}

// A copy takes over the order (destination, person, granted advance) but none of the settlement,
// and joins the list only when the editor is confirmed.
TEST_F(Delegacje, ACopyGetsTheNextNumberAndStartsUnsettled)
{
    auto road = RoadTrip();
    SettleAsOnTheRoad(*road);
    AddTrip(std::move(road));

    // The answer to the choice of a trip is queued before CopyTrip, which asks for it; 0 is the
    // first trip, −1 further down means that nothing was chosen.
    seam.ExpectPick(0);
    TDelegacja *copy = CopyTrip();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(seam.AllAnswered());
    // The editor was given the very object that is later found in the list, not a temporary one.
    EXPECT_EQ(edited, copy);
    EXPECT_EQ(copy->Number(), QStringLiteral("D/2/2007"));
    EXPECT_FALSE(copy->Settled());
    // A date of 0 means no date. The settlement's amounts and the approved sum are cleared too, as
    // they belong to the trip that was copied.
    EXPECT_EQ(copy->GetBDate(F::DataRozliczenia), 0);
    EXPECT_EQ(copy->GetBCurr(F::DoZwrotu), Money());
    EXPECT_EQ(copy->Approved(), Money());
    EXPECT_EQ(copy->GetBStr(F::MiejsceDelegowania), QStringLiteral(u"Kraków"));
    EXPECT_EQ(copy->GetBCurr(F::ZaliczkaUdzielona), Zl("500"));
    EXPECT_EQ(copy->Delegowany.Nazwa, QStringLiteral("Zleceniobiorca A"));
    EXPECT_EQ(TripsList()->Count(), 2);
    EXPECT_EQ(CurrentTrip(), copy);

    // Cancel in the editor adds nothing.
    editorOK = false;
    seam.ExpectPick(0);
    EXPECT_EQ(CopyTrip(), nullptr);
    EXPECT_EQ(TripsList()->Count(), 2);
    seam.ExpectPick(-1);
    // Choosing nothing is an error with its own message, unlike a cancelled editor, which quietly
    // returns null.
    EXPECT_EQ(ErrorTextOf([] { CopyTrip(); }), QStringLiteral(u"Nie wybrałeś Delegacji!"));
}

// Three ways through SettleTrip: a no changes nothing and opens no editor, a yes marks the trip
// first and then opens it, and a trip already settled is refused before any question.
TEST_F(Delegacje, SettlingAsksMarksAndOpensTheEditor)
{
    TDelegacja &trip = AddTrip(RoadTrip());
    seam.ExpectMessage(false, QStringLiteral(u"Czy rozliczyć delegację?\r\nDelegacja nr D/1/2007 z dn. 14-06-2007"));
    EXPECT_FALSE(SettleTrip(trip));
    EXPECT_FALSE(trip.Settled());
    EXPECT_EQ(edited, nullptr);
    // Cancel in the editor keeps the mark and today's date.
    editorOK = false;
    seam.ExpectMessage(true);
    // The result says that the trip was marked, not that the editor was confirmed, so it is true
    // even though the editor was cancelled.
    EXPECT_TRUE(SettleTrip(trip));
    EXPECT_TRUE(trip.Settled());
    EXPECT_EQ(trip.GetBDate(F::DataRozliczenia), EncodeDate(2007, 1, 10));
    EXPECT_EQ(edited, &trip);
    EXPECT_EQ(ErrorTextOf([&] { SettleTrip(trip); }), QStringLiteral(u"Delegacja jest oznaczona jako rozliczona!"));
    EXPECT_TRUE(seam.AllAnswered());
}

// The five money documents of a trip are made through replaced services that only note the title
// and the amount, so no dialog opens.
TEST_F(Delegacje, MoneyDocumentsHavePlainTitlesAndRefuseZeroAmounts)
{
    auto trip = RoadTrip();
    // The ampersand in the number shows that titles are passed on as plain text, with no escaping
    // for markup or for control captions.
    trip->SetBStr(F::Numer, QStringLiteral("D/1&2/2007"));
    QString title;
    Money amount;
    DocumentsServices().ShowNewPrzelewFor.Register([&](const TDane &, const QString &t, Money a, TDateTime) {
        title = t;
        amount = a;
        return true;
    });
    DocumentsServices().ShowNewKPFor.Register([&](const TDane &, const QString &t, Money a) {
        title = t;
        amount = a;
        return true;
    });
    DocumentsServices().ShowNewKWFor.Register([&](const TDane &, const QString &t, Money a) {
        title = t;
        amount = a;
        return true;
    });
    // Each row pairs a command with the record field its amount comes from. Two fields serve two
    // commands each, so the field is set to zero at the start of every turn instead of relying on
    // what the previous one left.
    const struct {
        bool (TDelegacja::*make)();
        TvqxSlot<TripField> field;
        const char16_t *title, *refusal;
    } cases[] = {
        {&TDelegacja::NewAdvanceTransfer, F::ZaliczkaUdzielona, u"Delegacja nr D/1&2/2007 z dn. 14-06-2007",
         u"Nie ma zaliczki do wypłaty w tej delegacji!"},
        {&TDelegacja::NewCostReturnTransfer, F::DoWyplaty, u"zwrot kosztów Delegacja nr D/1&2/2007 z dn. 14-06-2007",
         u"Nie ma zwrotu kosztów w tej delegacji!"},
        {&TDelegacja::NewAdvanceReturnReceipt, F::DoZwrotu, u"zwrot zaliczki Delegacja nr D/1&2/2007 z dn. 14-06-2007",
         u"Nie ma zaliczki do zwrotu w tej delegacji!"},
        {&TDelegacja::NewAdvancePayout, F::ZaliczkaUdzielona,
         u"wypłata zaliczki Delegacja nr D/1&2/2007 z dn. 14-06-2007", u"Nie ma zaliczki do wypłaty w tej delegacji!"},
        {&TDelegacja::NewCostReturnPayout, F::DoWyplaty,
         u"wypłata zwrotu kosztów Delegacja nr D/1&2/2007 z dn. 14-06-2007",
         u"Nie ma zwrotu kosztów do wypłaty w tej delegacji!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.refusal).toStdString());
        trip->SetBCurr(c.field, Money());
        // Emptied first, so a title still empty after the refusal proves that the service was not
        // called.
        title.clear();
        EXPECT_EQ(ErrorTextOf([&] { ((*trip).*c.make)(); }), QString::fromUtf16(c.refusal));
        EXPECT_TRUE(title.isEmpty());
        trip->SetBCurr(c.field, Zl("81,28"));
        EXPECT_TRUE(((*trip).*c.make)());
        EXPECT_EQ(title, QString::fromUtf16(c.title));
        EXPECT_EQ(amount, Zl("81,28"));
    }
}

TEST_F(Delegacje, TheTripOrderPrintout)
{
    auto trip = RoadTrip();
    // The printer is turned to landscape beforehand, so the check after the printout proves that
    // the order sets portrait itself and does not just find it.
    SetPrinterLandscape(true);
    const QString text = PrintedTexts([&] { trip->PrintTripOrder(); }).join(QLatin1Char(' '));
    EXPECT_FALSE(PrinterLandscape());
    for (const char16_t *shown :
         {u"Polecenie wyjazdu służbowego nr D/1/2007", u"Delegujący:", u"(2 dni łącznie)", u"500,00 zł",
          u"pięćset", u"Kraków", u"Szkolenie", u"samochód <prywatny>", u"Potwierdzenie pobytu:",
          u"Potwierdzam odbiór zaliczki w kwocie 500,00 zł"})
        EXPECT_TRUE(text.contains(QString::fromUtf16(shown))) << QString::fromUtf16(shown).toStdString() << "\n"
                                                              << text.toStdString();
    EXPECT_EQ(PrintState().Kind, TPrintKind::Delegacja);

    // 3 to 5 March is 3 days; a one-day trip says so in the singular.
    trip->SetBDate(F::TerminOd, EncodeDate(2007, 3, 3));
    trip->SetBDate(F::TerminDo, EncodeDate(2007, 3, 5));
    // Both end days count: 5 − 3 + 1 = 3.
    EXPECT_EQ(trip->TripDays(), 3);
    EXPECT_TRUE(PrintedTexts([&] { trip->PrintTripOrder(); }).join(QLatin1Char(' ')).contains(u"(3 dni łącznie)"));
    trip->SetBDate(F::TerminDo, EncodeDate(2007, 3, 3));
    EXPECT_TRUE(PrintedTexts([&] { trip->PrintTripOrder(); }).join(QLatin1Char(' ')).contains(u"(1 dzień łącznie)"));

    // A cancelled printout leaves the printer in portrait too.
    SetPrinterLandscape(true);
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"), [](TVqxForm &form) { PressButton(form, QStringLiteral("bAnuluj")); });
    // A cancelled printer dialog leaves PrintTripOrder by an exception, so the orientation has to
    // be right on that way out as well.
    EXPECT_ANY_THROW(trip->PrintTripOrder());
    EXPECT_FALSE(PrinterLandscape());
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(Delegacje, TheSettlementPrintout)
{
    auto trip = RoadTrip();
    SettleAsOnTheRoad(*trip);
    // Leg 2 taken out after it was priced: its cost is neither printed nor summed.
    trip->SetBBool(F::LegUsed(1), false);
    SetPrinterLandscape(true);
    QString text;
    // PrintTripSettlement itself reports whether it printed, so its result goes straight to
    // ProposedCopies without the wrapper of PrintedTexts.
    ProposedCopies(m_home.Root() + QStringLiteral("rozliczenie.pdf"), [&] { return trip->PrintTripSettlement(); });
    EXPECT_FALSE(PrinterLandscape());
    text = PageTexts(*LastPrintoutPages().at(0)).join(QLatin1Char(' '));
    for (const char16_t *shown :
         {u"Rozliczenie wyjazdu służbowego nr D/1/2007", u"Delegujący:", u"Rachunek kosztów podróży", u"Łódź",
          u"Razem przejazdy, dojazdy:", u"172,61 zł", u"Ogółem:", u"418,72 zł", u"Do zwrotu:", u"81,28 zł",
          u"Pobrano zaliczkę:", u"500,00 zł", u"data rozliczenia", u"18 czerwca 2007"})
        EXPECT_TRUE(text.contains(QString::fromUtf16(shown))) << QString::fromUtf16(shown).toStdString() << "\n"
                                                              << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("RDelegujący")));
    // 345,22 is the travel sum stored with both legs. Its absence shows that the printed travel
    // sum is added up from the legs still in use.
    EXPECT_FALSE(text.contains(QStringLiteral("345,22")));
    EXPECT_EQ(text.count(QStringLiteral("172,61 zł")), 2) << text.toStdString(); // the leg and the travel

    // Leg 1 unused: an empty first row.
    const QStringList rows = trip->TripSettlementRows();
    EXPECT_TRUE(rows.at(1).startsWith(QStringLiteral(u"Łódź<br>"))); // leg 1 there
    trip->SetBBool(F::LegUsed(0), false);
    trip->SetBBool(F::LegUsed(1), true);
    const QStringList second = trip->TripSettlementRows();
    // Row 0 comes before the legs, so leg 1 is row 1. An unused leg before a used one keeps its
    // place as a row of four empty cells.
    EXPECT_EQ(second.at(1), QStringLiteral("|||"));
    EXPECT_TRUE(second.at(2).startsWith(QStringLiteral(u"Kraków<br>")));
    // Before the change leg 2 was unused and came last, so it had no row. Now the empty leg 1 and
    // the used leg 2 both take one, which makes one row more.
    EXPECT_EQ(second.size(), rows.size() + 1);
}

// Walks the module through its grid: empty, filled, filtered, settled, with hidden columns, and
// last with a deletion. The row counts include the title row and the footer.
TEST_F(Delegacje, TheModuleListsFiltersSettlesAndOpensANewTripFromAnEmptyGrid)
{
    TeModulDelegacje module;
    module.resize(1000, 600);
    module.show();
    // An empty grid: a double click opens the new-trip dialog.
    RegisterNewDocumentForm(2, FormClassOf<TFakeNewTrip>());
    bool opened = false;
    seam.ExpectForm(QStringLiteral("TeNowaDelegacja"), [&](TVqxForm &form) {
        opened = true;
        form.SetModalResult(mrCancel);
    });
    QTest::mouseDClick(module.sg->viewport(), Qt::LeftButton, {}, QPoint(20, 40));
    EXPECT_TRUE(opened);
    EXPECT_TRUE(seam.AllAnswered());

    TDelegacja &first = AddTrip(RoadTrip());
    auto second = RoadTrip();
    second->SetBStr(F::Numer, QStringLiteral("D/2/2007"));
    second->SetBStr(F::MiejsceDelegowania, QStringLiteral(u"Gdańsk"));
    second->SetBDate(F::TerminOd, EncodeDate(2007, 3, 3));
    second->SetBDate(F::TerminDo, EncodeDate(2007, 3, 5));
    SettleAsOnTheRoad(*second);
    AddTrip(std::move(second));
    module.RefreshList();
    ASSERT_EQ(module.sg->RowCount(), 4); // titles, two trips, footer
    EXPECT_EQ(module.sg->Cell(2, 1), QStringLiteral("D/2/2007"));
    EXPECT_EQ(module.sg->Cell(2, 2), QStringLiteral("OK"));
    // The days column of the second trip: 3 to 5 March is 3 days. The footer adds the 2 days of
    // the first trip and shows 5.
    EXPECT_TRUE(module.sg->Cell(2, 6).endsWith(QStringLiteral(">3")));
    EXPECT_TRUE(module.sg->Cell(3, 6).contains(QStringLiteral(">5<")) || module.sg->Cell(3, 6).endsWith(QStringLiteral("5")))
        << module.sg->Cell(3, 6).toStdString();

    // A part of the name in small letters is enough to find Gdańsk. That leaves one trip between
    // the titles and the footer.
    module.eMiejscowosc->setText(QStringLiteral(u"gdań"));
    module.RefreshList();
    EXPECT_EQ(module.sg->RowCount(), 3);
    module.eMiejscowosc->clear();

    // Only unsettled: settling the listed trip drops its row.
    module.cbTylkoNieRozliczone->setChecked(true);
    // Ticking the box refreshes the list by itself; the emptied destination field takes effect in
    // the same refresh. Only the unsettled first trip is left.
    ASSERT_EQ(module.sg->RowCount(), 3);
    module.sg->SetCurrentCell(1, 1);
    module.sgClick();
    EXPECT_TRUE(module.bRozlicz->isEnabled());
    EXPECT_EQ(ErrorTextOf([&] { module.bdrukujrozliczenieClick(); }),
              QStringLiteral(u"Delegacja nie jest jeszcze rozliczona!"));
    seam.ExpectMessage(true, QStringLiteral(u"Czy rozliczyć delegację?"));
    module.bRozliczClick();
    EXPECT_TRUE(first.Settled());
    EXPECT_EQ(edited, &first);
    // The settled trip no longer fits the filter and its row is gone, so nothing may stay
    // selected. Otherwise the next command would act on a trip the user no longer sees.
    EXPECT_EQ(GridSelectedObject(module.sg), nullptr);
    EXPECT_EQ(ErrorTextOf([&] { module.bEdycjaClick(); }), QStringLiteral(u"Nie zaznaczono żadnej Delegacji!"));

    // The column boxes hide their columns.
    module.cbTylkoNieRozliczone->setChecked(false);
    module.cbRozliczenie->setChecked(false);
    EXPECT_TRUE(module.sg->isColumnHidden(14));
    EXPECT_TRUE(module.sg->isColumnHidden(15));
    EXPECT_FALSE(module.sg->isColumnHidden(13));

    // Delete asks, "Nie" keeps it.
    module.sg->SetCurrentCell(1, 1);
    // The expected text names the trip, so the question is also checked for asking about the
    // chosen row.
    seam.ExpectMessage(false, QStringLiteral(u"Czy usunąć tę Delegację?\r\nDelegacja nr D/1/2007"));
    module.bUsunClick();
    EXPECT_EQ(TripsList()->Count(), 2);
    seam.ExpectMessage(true, QStringLiteral(u"Czy usunąć tę Delegację?"));
    module.bUsunClick();
    EXPECT_EQ(TripsList()->Count(), 1);
    EXPECT_TRUE(seam.AllAnswered());
}

// Each case changes one condition of a fresh filter, so a failure points to that condition alone.
// Text conditions match a part of the field in any case of letters.
TEST_F(Delegacje, TheFilterTestsNumberPersonDestinationDaysAndTheSettledMark)
{
    auto trip = RoadTrip();
    // The afternoon time matters for the upper limit: 14-06 15:00 is later than 14-06 00:00, yet a
    // filter up to 14-06 has to let the trip through. The dates are compared as whole days.
    trip->SetBDate(F::DataWystawienia, At(2007, 6, 14, 15)); // issued in the afternoon
    const struct {
        const char *what;
        void (*set)(TTripFilter &);
        bool passes;
    } cases[] = {
        {"nothing asked", [](TTripFilter &) {}, true},
        {"number part, any case", [](TTripFilter &f) { f.Numer = QStringLiteral("d/1/"); }, true},
        {"another number", [](TTripFilter &f) { f.Numer = QStringLiteral("D/2/"); }, false},
        {"person", [](TTripFilter &f) { f.Pracownik = QStringLiteral("zleceniobiorca a"); }, true},
        {"another person", [](TTripFilter &f) { f.Pracownik = QStringLiteral("Kowalski"); }, false},
        {"destination", [](TTripFilter &f) { f.Miejscowosc = QStringLiteral(u"KRAK"); }, true},
        {"another destination", [](TTripFilter &f) { f.Miejscowosc = QStringLiteral(u"Gdańsk"); }, false},
        {"from the day of issue", [](TTripFilter &f) { f.Od = EncodeDate(2007, 6, 14); }, true},
        {"to the day of issue", [](TTripFilter &f) { f.Do = EncodeDate(2007, 6, 14); }, true},
        {"from the next day", [](TTripFilter &f) { f.Od = EncodeDate(2007, 6, 15); }, false},
        {"to the day before", [](TTripFilter &f) { f.Do = EncodeDate(2007, 6, 13); }, false},
        {"only unsettled", [](TTripFilter &f) { f.TylkoNieRozliczone = true; }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TTripFilter f;
        c.set(f);
        EXPECT_EQ(TripMatchesFilter(*trip, f), c.passes);
    }
    // The same trip passed "only unsettled" in the table; the mark alone turns the result round.
    trip->SetBBool(F::Rozliczona, true);
    TTripFilter unsettled;
    unsettled.TylkoNieRozliczone = true;
    EXPECT_FALSE(TripMatchesFilter(*trip, unsettled));

    // Newest first puts the later trips on top, each with its list text.
    AddTrip(RoadTrip());
    auto second = RoadTrip();
    second->SetBStr(F::Numer, QStringLiteral("D/2/2007"));
    AddTrip(std::move(second));
    TStringsWithObjects out;
    TTripFilter newest;
    newest.Wstecz = true;
    // Wstecz reverses the order of the list: D/2/2007 was added last and comes out first.
    FilterTrips(*TripsList(), out, newest);
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(out[0].Text, QStringLiteral("Delegacja nr D/2/2007 z dn. 14-06-2007 dla Adam Zleceniobiorca"));
}

// Once the list has a permission entry, each of the five commands must ask for a login before it
// does anything. The login is cancelled here, so the trip has to stay as it was.
TEST_F(Delegacje, EveryChangeFromTheModuleAsksTheRightOfTheTripsList)
{
    AddTrip(RoadTrip());
    TeModulDelegacje module;
    module.show();
    // A row is chosen first, so the commands that need a trip are stopped by the login and not by
    // a missing selection.
    module.sg->SetCurrentCell(1, 1);
    tVqxList *list = TripsList();
    list->Permissions = std::make_unique<tVqxList>(list);
    auto *entry = new TVqxUprawnienie();
    entry->Login = QStringLiteral("gosc");
    entry->Haslo = QStringLiteral("tajne");
    entry->SetLevel(1);
    list->Permissions->Add(entry);
    const std::pair<const char *, void (TeModulDelegacje::*)()> commands[] = {
        {"new", &TeModulDelegacje::bNowaClick},     {"copy", &TeModulDelegacje::bNowaNaToSamoClick},
        {"edit", &TeModulDelegacje::bEdycjaClick},  {"settle", &TeModulDelegacje::bRozliczClick},
        {"delete", &TeModulDelegacje::bUsunClick},
    };
    // The login window is expected anew in each turn, since a cancelled login leaves nobody logged
    // in.
    for (const auto &[name, command] : commands) {
        SCOPED_TRACE(name);
        seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &result) { result.OK = false; },
                            QStringLiteral("Logowanie"));
        // A cancelled login ends the command by EVqxIntBreak, thrown before any change. The checks
        // after the loop confirm it: one trip, still unsettled, and the editor never called.
        EXPECT_THROW((module.*command)(), EVqxIntBreak);
        EXPECT_TRUE(seam.AllAnswered());
    }
    EXPECT_EQ(list->Count(), 1);
    EXPECT_FALSE(dynamic_cast<TDelegacja &>(*list->GetItem(0)).Settled());
    EXPECT_EQ(edited, nullptr);
    // Logins are kept outside the list, so they are cleared here for the tests that follow.
    ResetPermissionLogins();
}

} // namespace

} // namespace DelegacjeTestFile
