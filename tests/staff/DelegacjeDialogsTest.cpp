// The trip dialogs: a trip made from the new-document entry with its order
// printed, settled in the editor (legs by private car, per diems, lodging
// lump sum, the approved amount), its advance returned in cash and its
// settlement printed, the same after a restart; the editor's pricing,
// unused legs, typed span and payout; the new dialog's date rules and
// refusals.
#include "support/PrintTestSupport.h"

#include "core/Dates.h"
#include "core/Settings.h"
#include "data/DataLayerStartup.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/TextLists.h"
#include "data/VqxList.h"
#include "documents/PanelNumer.h"
#include "payments/Kasa.h"
#include "payments/NoweKasoweWplata.h"
#include "payments/PaymentsParts.h"
#include "app/PrintTemplates.h"
#include "app/ModuleHost.h"
#include "app/NewDocRegistry.h"
#include "staff/Delegacja.h"
#include "staff/DelegacjaPola.h"
#include "staff/EdycjaDelegacji.h"
#include "staff/ModulDelegacje.h"
#include "staff/NowaDelegacja.h"
#include "staff/StaffParts.h"
#include "staff/StaffSlots.h"
#include "support/DataFixture.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/LookupCombo.h"
#include "ui/UserDataGrid.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace DelegacjeDialogsTestFile {

namespace {

using F = TripField;

// Expected amounts are written as decimal text with a comma and parsed by StrToMoney, so they
// never pass through a floating-point literal. "31,5" and "31,50" give the same Money, and
// comparisons are exact.
Money Zl(const char *text) { return StrToMoney(QString::fromUtf8(text)); }

// Fixture for the tests that drive the trip dialogs through their controls. The seam holds the
// answers to the modal windows, so an answer has to be queued before the call that opens its
// window. The data layer, the cash lists and the current user are set up before a test body
// starts.
class TripDialogs : public TPrintTest {
protected:
    TripDialogs()
    {
        // The members below are built before this body runs, so the data layer of m_data and the
        // registered payment and staff parts already stand when the cash lists start and the user
        // is added.
        StartKasaLists();
        InstallProgramTemplates();
        auto *user = new tVqxItem;
        user->Dane.Firma = user->Dane.Nazwa = QStringLiteral("Moja Firma");
        user->Dane.Imie = QStringLiteral("Jan");
        user->Dane.Nazwisko = QStringLiteral("Nowak");
        user->Dane.Miasto = QStringLiteral(u"Łódź");
        UsersList()->Add(user);
        // The current user is the source of the ordering side of a trip: TripsRoad expects this
        // firm in Delegujacy of a new trip, and the clickable label in the editor copies it on
        // request.
        UsersList()->SetCurrent(user);
    }
    // This body runs before m_data and the base class are torn down, so the forms, the module host
    // and the cash lists are let go while the data layer still exists.
    ~TripDialogs() override
    {
        UnregisterNewDocumentForms();
        ResetModuleHost();
        FreeKasaLists();
        ResetStaffSlots();
    }

    // Adds one contractor and makes it the current one, since the dialogs take the current
    // contractor as the person sent. A test that leaves this call out has no contractor at all,
    // which is how the refusal of the new dialog is reached.
    static void AddPerson()
    {
        TDane d;
        d.Nazwa = QStringLiteral("Zleceniobiorca A");
        d.Imie = QStringLiteral("Zleceniobiorca");
        d.Nazwisko = QStringLiteral("A");
        d.Adres = QStringLiteral("ul. Polna 7");
        d.Kod = QStringLiteral("90-002");
        d.Miasto = QStringLiteral(u"Łódź");
        ContractorsList()->SetCurrent(ContractorsList()->GetItem(AddContractor(d)));
    }

    // Gives a pointer into the list, not a copy, so it must be fetched again after the trip lists
    // are freed and restarted. An item of another type gives null.
    static TDelegacja *Trip(qsizetype i) { return dynamic_cast<TDelegacja *>(TripsList()->GetItem(i)); }

    // A settled trip in the list: 500,00 granted, from 15-06 to 16-06-2007.
    static TDelegacja &SettledTrip()
    {
        auto trip = std::make_unique<TDelegacja>();
        trip->SetBStr(F::Numer, QStringLiteral("D/1/2007"));
        trip->SetBDate(F::DataWystawienia, EncodeDate(2007, 6, 14));
        trip->SetBDate(F::TerminOd, EncodeDate(2007, 6, 15));
        trip->SetBDate(F::TerminDo, EncodeDate(2007, 6, 16));
        trip->SetBCurr(F::ZaliczkaWnioskowana, Zl("500"));
        trip->SetBCurr(F::ZaliczkaUdzielona, Zl("500"));
        trip->SetBBool(F::Rozliczona, true);
        // The plain pointer is taken before release() empties the unique_ptr; the list holds the
        // object from then on, and the returned reference lives only as long as the list's item.
        TDelegacja *made = trip.get();
        TripsList()->Add(trip.release());
        return *made;
    }

    // The printer dialog answered with the PDF file.
    void ExpectPdf(const QString &file)
    {
        // Two answers are queued here, one for the printer dialog and one for the file name asked
        // after it. Both must be waiting before the print button is pressed, because the press
        // returns only when the printing is over.
        seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                        [](TVqxForm &form) { PressButton(form, QStringLiteral("bWydrukuj")); });
        seam.ExpectSaveFile(file);
    }
    // The text pieces are joined by line breaks, so a phrase looked for in the result must lie
    // within one piece; one split over two pieces would not be found.
    static QString PageText() { return Texts(0).join(u'\n'); }

    // Sets the text as a user's typing would leave it, so the form's own change handlers do the
    // recalculation that the tests then read. The name must belong to a TvqxLuCombo or to a
    // control derived from QLineEdit, as the date, number and hour fields are; the cast in the
    // last branch checks nothing.
    static void Type(TVqxForm &form, const QString &name, const QString &text)
    {
        QWidget *control = FindControl(form, name);
        // ASSERT_TRUE returns from this helper only, which is also why the helper has to be void.
        // The calling test goes on after the failure is recorded.
        ASSERT_TRUE(control) << name.toStdString();
        if (auto *combo = qobject_cast<TvqxLuCombo *>(control))
            combo->setCurrentText(text);
        else
            static_cast<QLineEdit *>(control)->setText(text);
    }
    // setChecked signals a toggle only when the state really changes and never emits clicked, so
    // ticking a box that is already ticked starts no recalculation.
    static void Tick(TVqxForm &form, const QString &name, bool on = true)
    {
        auto *box = FindControl<QCheckBox>(form, name);
        ASSERT_TRUE(box) << name.toStdString();
        box->setChecked(on);
    }
    // Reads the parsed value instead of the shown text, so a check does not depend on how many
    // decimals the control displays. The name must be that of a TvqxNumberEdit.
    static Money Amount(TVqxForm &form, const QString &name)
    {
        return FindControl<TvqxNumberEdit>(form, name)->Value();
    }
    // A leg typed by control names: places, dates and hhmm times.
    static void TypeLeg(TVqxForm &form, int leg, const char *from, const char *to, const char *day,
                        const char *departure, const char *arrival)
    {
        // Legs are counted from 1 in the control names but from 0 in the record's slots: what is
        // typed here as leg 3 is read back as F::LegCost(2). One day serves both the departure and
        // the arrival, so a leg over midnight cannot be typed with this helper.
        const QString n = QString::number(leg);
        Tick(form, QStringLiteral("cbWyjazd") + n);
        Type(form, QStringLiteral("eWyjazd") + n, QString::fromUtf8(from));
        Type(form, QStringLiteral("ePrzyjazd") + n, QString::fromUtf8(to));
        Type(form, QStringLiteral("eWyjazd") + n + QStringLiteral("data"), QString::fromLatin1(day));
        Type(form, QStringLiteral("eWyjazd") + n + QStringLiteral("godzina"), QString::fromLatin1(departure));
        Type(form, QStringLiteral("ePrzyjazd") + n + QStringLiteral("data"), QString::fromLatin1(day));
        Type(form, QStringLiteral("ePrzyjazd") + n + QStringLiteral("godzina"), QString::fromLatin1(arrival));
    }

    TScriptedDialogSeam seam;
    // The parts are registered by a callback that the fixture runs as part of its own start, since
    // the trips and cash documents come from these two modules.
    TDataFixture m_data{tmp, {.Start = TDataSetup::TStart::DataLayer,
                              .Parts =
                                  [] {
                                      RegisterPaymentsParts();
                                      RegisterStaffParts();
                                  },
                              .ResetOptions = false}};
};

// Follows one trip through its whole life: made and printed, settled, its advance returned, its
// settlement printed, saved and read back. Each stage uses the record left by the one before, so
// the order of the blocks matters and a failure early on can bring further ones down the road.
TEST_F(TripDialogs, TripsRoad)
{
    AddPerson();
    const QString orderPdf = tmp.Root() + QStringLiteral("polecenie.pdf");
    seam.ExpectForm(QStringLiteral("TeNowaDelegacja"), [&](TVqxForm &form) {
        auto &f = static_cast<TeNowaDelegacja &>(form);
        // These are the defaults of an untouched dialog. With the issue date at 14-06, the trip
        // runs from the next day to the day after, the settlement is due 7 days after the end (16
        // + 7 = 23), and the advance is paid on the day of issue.
        EXPECT_EQ(f.pNumer->findChild<TePanelNumer *>()->Number(), QStringLiteral("D/1/2007"));
        EXPECT_EQ(f.Pola->eDataWystawienia->Date(), EncodeDate(2007, 6, 14));
        EXPECT_EQ(f.Pola->eTerminOd->Date(), EncodeDate(2007, 6, 15));
        EXPECT_EQ(f.Pola->eTerminDo->Date(), EncodeDate(2007, 6, 16));
        EXPECT_EQ(f.Pola->eTerminRozliczenia->Date(), EncodeDate(2007, 6, 23));
        EXPECT_EQ(f.Pola->eDataWyplatyZaliczki->Date(), EncodeDate(2007, 6, 14));
        Type(form, QStringLiteral("eMiejsceWystawienia"), QStringLiteral(u"Łódź"));
        Type(form, QStringLiteral("eMiejsceDelegowania"), QStringLiteral(u"Kraków"));
        Type(form, QStringLiteral("eCelDelegowania"), QStringLiteral("Szkolenie"));
        Type(form, QStringLiteral("eZaliczkaWnioskowana"), QStringLiteral("500"));
        // Only the requested advance was typed; the new-trip dialog copies it into the granted
        // one. The editor does not do this, as the test of the unsettled trip shows.
        EXPECT_EQ(Amount(form, QStringLiteral("eZaliczkaUdzielona")), Zl("500"));
        ExpectPdf(orderPdf);
        PressButton(form, QStringLiteral("bDrukuj"));
        EXPECT_EQ(form.ModalResult(), mrOk);
    });
    // Kind 2 in the new-document registry is the trip. The call blocks until the handler above has
    // closed the dialog, so what follows sees the finished record.
    ASSERT_TRUE(OpenNewDocument(2));
    ASSERT_TRUE(seam.AllAnswered());
    ASSERT_EQ(TripsList()->Count(), 1);
    TDelegacja *trip = Trip(0);
    EXPECT_EQ(CurrentTrip(), trip);
    EXPECT_EQ(trip->Number(), QStringLiteral("D/1/2007"));
    EXPECT_EQ(trip->Delegowany.Nazwa, QStringLiteral("Zleceniobiorca A"));
    EXPECT_EQ(trip->Delegujacy.Firma, QStringLiteral("Moja Firma"));
    EXPECT_EQ(trip->GetBStr(F::MiejsceDelegowania), QStringLiteral(u"Kraków"));
    EXPECT_EQ(trip->GetBCurr(F::ZaliczkaUdzielona), Zl("500"));
    // The number counter moves on once the trip is made; the refused dialog in the last test
    // leaves it at 0.
    EXPECT_EQ(Opcje().NumerDEL.Numer, 1);
    EXPECT_TRUE(QFile::exists(orderPdf));
    // Both end days count, so 15 to 16 June is printed as 2 days.
    for (const char16_t *text : {u"Polecenie wyjazdu służbowego nr D/1/2007", u"(2 dni łącznie)", u"500,00 zł"})
        EXPECT_TRUE(PageText().contains(QString::fromUtf16(text))) << QString::fromUtf16(text).toStdString();
    // The destination typed in the dialog is kept in the text list of places, from which it can be
    // offered again.
    EXPECT_TRUE(TripTextList(ttlMiejsca)->Contains(u"Kraków"));

    // Settled from the trips module in the editor: two legs by a private
    // car above 900 ccm.
    auto owned = std::make_unique<TeModulDelegacje>();
    // The module is held by a unique_ptr so that it can be destroyed in the middle of the test,
    // before the trip lists it shows are freed.
    TeModulDelegacje &module = *owned;
    module.resize(1000, 600);
    module.show();
    module.RefreshList();
    // Row 0 holds the titles, so the first trip is in row 1. Moving the cell from code is followed
    // by sgClick to give the module the selection a mouse click would give.
    module.sg->SetCurrentCell(1, 1);
    module.sgClick();
    // The question and the editor are queued in the order they come: settling asks first, and
    // opens the editor only after a yes.
    seam.ExpectMessage(true, QStringLiteral(u"Czy rozliczyć delegację?"));
    seam.ExpectForm(QStringLiteral("TeEdycjaDelegacji"), [&](TVqxForm &form) {
        auto &f = static_cast<TeEdycjaDelegacji &>(form);
        EXPECT_TRUE(f.pcDelegacja->tabBar()->isVisibleTo(&f));
        EXPECT_EQ(f.eDataRozliczenia->Date(), EncodeDate(2007, 6, 14));
        EXPECT_EQ(Amount(form, QStringLiteral("eStawkaDiety")), Zl("21"));
        TypeLeg(form, 1, "Łódź", "Kraków", "15-06-2007", "0800", "1200");
        TypeLeg(form, 2, "Kraków", "Łódź", "16-06-2007", "1400", "1800");
        // Both boxes and the distance have to be set before the cost is right. 220 km above 900
        // ccm gives 172,61 for each leg, and the means of transport is filled in by the
        // private-car box, not typed.
        for (const char *leg : {"1", "2"}) {
            Tick(form, QStringLiteral("cbSamochodPrywatny") + QLatin1String(leg));
            Tick(form, QStringLiteral("cb900ccm") + QLatin1String(leg));
            Type(form, QStringLiteral("ePrzejazdKm") + QLatin1String(leg), QStringLiteral("220"));
            EXPECT_EQ(Amount(form, QStringLiteral("eKoszt") + QLatin1String(leg)), Zl("172,61"));
            EXPECT_EQ(FindControl<TvqxLuCombo>(form, QStringLiteral("eSrodek") + QLatin1String(leg))->currentText(),
                      QStringLiteral(u"samochód prywatny"));
        }
        // The span fields were not typed: they follow the legs, from the first departure to the
        // last arrival. 15-06 08:00 to 16-06 18:00 is 34 hours, shown as 1 day and 10 hours, which
        // counts as 2 per diems and 1 night.
        EXPECT_EQ(f.eOdData->Date(), EncodeDate(2007, 6, 15));
        EXPECT_EQ(f.eDoGodz->text(), QStringLiteral("1800"));
        EXPECT_EQ(f.ceIleDni->text(), QStringLiteral("1"));
        EXPECT_EQ(f.ceIleGodz->text(), QStringLiteral("10"));
        EXPECT_EQ(f.ceDietyIle->Value(), Zl("2"));
        EXPECT_EQ(f.ceNoclegiIle->text(), QStringLiteral("1"));
        // The count of per diems is shown at once, but the amount stays zero until the per diems
        // are granted by their box.
        EXPECT_EQ(f.eDiety->Value(), Money());
        Tick(form, QStringLiteral("cbDiety"));
        Tick(form, QStringLiteral("cbRyczaltNaNoclegi"));
        // Per diems 2 × 21 = 42, lodging 1 × 1,5 × 21 = 31,50, travel 2 × 172,61 = 345,22,
        // together 418,72. Nothing is approved yet, so the whole advance of 500 is still to be
        // returned.
        const std::pair<const char *, const char *> shown[] = {{"eDiety", "42"},        {"eNoclegiRyczalt", "31,5"},
                                                               {"ePrzejazdy", "345,22"}, {"eRazem", "418,72"},
                                                               {"eDoZwrotu", "500"},     {"eDoWyplaty", "0"}};
        for (const auto &[name, amount] : shown)
            EXPECT_EQ(Amount(form, QString::fromLatin1(name)), Zl(amount)) << name;
        // The return is worked out from the approved amount, not from the total of costs: 500 −
        // 418,72 = 81,28.
        Type(form, QStringLiteral("eZatwierdzono"), QStringLiteral("418,72"));
        EXPECT_EQ(f.eDoZwrotu->Value(), Zl("81,28"));
        EXPECT_EQ(f.eDoWyplaty->Value(), Money());
        PressButton(form, QStringLiteral("bkOK"));
        EXPECT_EQ(form.ModalResult(), mrOk);
    });
    module.bRozliczClick();
    ASSERT_TRUE(seam.AllAnswered());

    // The same checks run on the record in memory and on the one read back after the restart, so a
    // field that is computed but not stored shows up in the second run. The slots count legs from
    // 0, and leg index 2 was never used.
    const auto checkSettled = [](const TDelegacja &t) {
        EXPECT_TRUE(t.Settled());
        EXPECT_EQ(t.GetBDate(F::DataRozliczenia), EncodeDate(2007, 6, 14));
        EXPECT_EQ(t.GetBDate(F::LegDeparture(0)), EncodeDate(2007, 6, 15) + TimeFromHhmmInt(800));
        EXPECT_EQ(t.GetBDate(F::LegArrival(1)), EncodeDate(2007, 6, 16) + TimeFromHhmmInt(1800));
        EXPECT_EQ(t.GetBStr(F::LegTo(0)), QStringLiteral(u"Kraków"));
        EXPECT_EQ(t.GetBInt(F::LegKm(1)), 220);
        EXPECT_EQ(t.GetBStr(F::LegMeans(1)), QStringLiteral(u"samochód prywatny"));
        EXPECT_TRUE(t.GetBBool(F::DietyPrzyznane));
        EXPECT_TRUE(t.GetBBool(F::RyczaltNoclegi));
        EXPECT_FALSE(t.GetBBool(F::LegUsed(2)));
        const std::pair<TvqxSlot<TripField>, const char *> money[] = {
            {F::LegCost(0), "172,61"}, {F::LegCost(1), "172,61"}, {F::Przejazdy, "345,22"}, {F::Diety, "42"},
            {F::NoclegiRyczalt, "31,5"}, {F::Razem, "418,72"}, {F::DoZwrotu, "81,28"}, {F::DoWyplaty, "0"}};
        for (size_t i = 0; i < std::size(money); ++i)
            EXPECT_EQ(t.GetBCurr(money[i].first), Zl(money[i].second)) << "amount " << i;
        EXPECT_EQ(t.Approved(), Zl("418,72"));
    };
    checkSettled(*trip);

    // The advance returned in cash.
    seam.ExpectForm(QStringLiteral("TeNoweKasoweWplata"), [](TVqxForm &form) {
        auto &w = static_cast<TeNoweKasoweWplata &>(form);
        // The title and the amount come ready from the trip; the handler types nothing and only
        // confirms. The amount is the stored sum to return.
        EXPECT_EQ(w.eTytulem[0]->currentText(), QStringLiteral("zwrot zaliczki Delegacja nr D/1/2007 z dn. 14-06-2007"));
        EXPECT_EQ(w.eKwota[0]->Value(), Zl("81,28"));
        TPrintSwitches quiet(true, true);
        PressButton(form, QStringLiteral("bOK"));
    });
    module.sg->SetCurrentCell(1, 1);
    module.bKPnazwrotzaliczkiClick();
    ASSERT_TRUE(seam.AllAnswered());
    // The receipt must land as the first entry of the current cash report; the cast also checks
    // that it is a receipt and not another kind of cash document.
    auto *kp = dynamic_cast<TKP *>(DefaultKasa()->RaportBiezacy().Wpis(0));
    ASSERT_TRUE(kp);
    EXPECT_EQ(kp->Wplaty(), Zl("81,28"));

    // The settlement printed to PDF, and again after a restart.
    const auto printSettlement = [this](TeModulDelegacje &m, const QString &file) {
        // The list is filled and the row chosen anew here, because the second module has just been
        // made and has no selection of its own.
        m.RefreshList();
        m.sg->SetCurrentCell(1, 1);
        ExpectPdf(file);
        m.bdrukujrozliczenieClick();
        EXPECT_TRUE(seam.AllAnswered());
        EXPECT_TRUE(QFile::exists(file));
        const QString page = PageText();
        for (const char16_t *text : {u"Razem przejazdy, dojazdy:", u"345,22 zł", u"Ogółem:", u"418,72 zł",
                                     u"Do zwrotu:", u"81,28 zł", u"Kraków", u"samochód prywatny"})
            EXPECT_TRUE(page.contains(QString::fromUtf16(text))) << QString::fromUtf16(text).toStdString();
        EXPECT_EQ(page.count(QStringLiteral(u"samochód prywatny")), 2) << "two leg rows";
        return page;
    };
    const QString before = printSettlement(module, tmp.Root() + QStringLiteral("rozliczenie.pdf"));

    // The module goes first because its grid refers to trips of the list about to be freed. The
    // save must come before the freeing, as the restarted list knows only what the file holds. The
    // pointer trip must not be used from here on.
    owned.reset();
    ASSERT_TRUE(TripsList()->Save());
    FreeTripLists();
    FreeRetiredObjects();
    StartTripLists();
    ASSERT_EQ(TripsList()->Count(), 1);
    checkSettled(*Trip(0));
    TeModulDelegacje again;
    again.show();
    // Comparing the whole page text catches any printed value lost in the file, including those
    // that checkSettled does not look at.
    EXPECT_EQ(printSettlement(again, tmp.Root() + QStringLiteral("rozliczenie2.pdf")), before);
}

TEST_F(TripDialogs, EditorPricesLegsByTheirOwnBoxesCountsUsedLegsAndSettlesTheAdvance)
{
    TDelegacja &trip = SettledTrip();
    // Leg 2 gets a cost but is marked as unused, so the test can tell a cost that is kept from a
    // cost that is counted.
    trip.SetBBool(F::LegUsed(1), false);
    trip.SetBCurr(F::LegCost(1), Zl("50"));
    seam.ExpectForm(QStringLiteral("TeEdycjaDelegacji"), [&](TVqxForm &form) {
        auto &f = static_cast<TeEdycjaDelegacji &>(form);
        EXPECT_FALSE(f.Legs[2].cbSamochodPrywatny->isChecked()) << "the boxes start clear";
        // Leg 1 by train at a typed price, leg 3 by a private car.
        TypeLeg(form, 1, "Łódź", "Kraków", "15-06-2007", "800", "1200");
        // Without the private-car box the typed price stands. Later recalculations, such as those
        // started by ticking the boxes of leg 3, must not overwrite it.
        Type(form, QStringLiteral("eKoszt1"), QStringLiteral("20"));
        TypeLeg(form, 3, "Kraków", "Łódź", "16-06-2007", "1400", "1800");
        Tick(form, QStringLiteral("cbSamochodPrywatny3"));
        Type(form, QStringLiteral("ePrzejazdKm3"), QStringLiteral("150"));
        EXPECT_EQ(Amount(form, QStringLiteral("eKoszt3")), Zl("73,41"));
        // The engine box changes only the rate: the same 150 km go from 73,41 to 117,69.
        Tick(form, QStringLiteral("cb900ccm3"));
        EXPECT_EQ(Amount(form, QStringLiteral("eKoszt3")), Zl("117,69"));
        EXPECT_EQ(Amount(form, QStringLiteral("eKoszt1")), Zl("20")) << "a leg without the box keeps its cost";
        // Leg 2 is not part of the trip: shown as 0, its cost left as it was.
        EXPECT_EQ(Amount(form, QStringLiteral("eKoszt2")), Zl("50"));
        EXPECT_EQ(Amount(form, QStringLiteral("ePrzejazd2")), Money());
        EXPECT_EQ(FindControl<QLabel>(form, QStringLiteral("lbCzas2"))->text(), QStringLiteral("-"));
        // 20 for leg 1 plus 117,69 for leg 3; the 50 of the unused leg 2 stays out.
        EXPECT_EQ(Amount(form, QStringLiteral("ePrzejazdy")), Zl("137,69"));

        // The approved amount against the 500,00 granted.
        const std::tuple<const char *, const char *, const char *> cases[] = {
            {"420", "80", "0"}, {"500", "0", "0"}, {"600", "0", "100"}};
        // At most one of the two results is above zero: 500 − 420 = 80 to return, 600 − 500 = 100
        // to pay out, and neither when the amounts agree. The last case stays in the field, so 600
        // is what the record holds after OK.
        for (const auto &[approved, back, out] : cases) {
            Type(form, QStringLiteral("eZatwierdzono"), QString::fromLatin1(approved));
            EXPECT_EQ(f.eDoZwrotu->Value(), Zl(back)) << approved;
            EXPECT_EQ(f.eDoWyplaty->Value(), Zl(out)) << approved;
        }

        // A span typed from Monday 08:00 to Wednesday 10:00 counts until a leg changes.
        Tick(form, QStringLiteral("cbDiety"));
        Type(form, QStringLiteral("eOdData"), QStringLiteral("11-06-2007"));
        Type(form, QStringLiteral("eOdGodz"), QStringLiteral("800"));
        Type(form, QStringLiteral("eDoData"), QStringLiteral("13-06-2007"));
        Type(form, QStringLiteral("eDoGodz"), QStringLiteral("1000"));
        // 11-06 08:00 to 13-06 10:00 is 50 hours: 2 days and 2 hours. The short remainder adds
        // half a per diem, so 2,5 × 21 = 52,50.
        EXPECT_EQ(f.ceIleDni->text(), QStringLiteral("2"));
        EXPECT_EQ(f.ceIleGodz->text(), QStringLiteral("2"));
        EXPECT_EQ(f.ceDietyIle->text(), QStringLiteral("2,5"));
        EXPECT_EQ(f.ceNoclegiIle->text(), QStringLiteral("2"));
        EXPECT_EQ(f.eDiety->Value(), Zl("52,5"));
        // A change in a leg ends the typed span, and the span is taken from the legs again: 15-06
        // 09:00 to 16-06 18:00 is 33 hours, 1 day and 9 hours, or 2 per diems.
        Type(form, QStringLiteral("eWyjazd1godzina"), QStringLiteral("900"));
        EXPECT_EQ(f.eOdData->Date(), EncodeDate(2007, 6, 15));
        EXPECT_EQ(f.ceIleGodz->text(), QStringLiteral("9"));
        EXPECT_EQ(f.ceDietyIle->text(), QStringLiteral("2"));
        PressButton(form, QStringLiteral("bkOK"));
    });
    ASSERT_TRUE(trip.Edytuj());
    ASSERT_TRUE(seam.AllAnswered());
    EXPECT_EQ(trip.GetBCurr(F::LegCost(0)), Zl("20"));
    // The cost of the unused leg is written back unchanged, so the leg can be put back into the
    // trip without typing its price again.
    EXPECT_EQ(trip.GetBCurr(F::LegCost(1)), Zl("50"));
    EXPECT_EQ(trip.GetBCurr(F::LegCost(2)), Zl("117,69"));
    EXPECT_EQ(trip.GetBInt(F::LegKm(2)), 150);
    EXPECT_EQ(trip.GetBCurr(F::Przejazdy), Zl("137,69"));
    EXPECT_EQ(trip.GetBCurr(F::DoWyplaty), Zl("100"));
    EXPECT_EQ(trip.Approved(), Zl("600"));

    // Shown again: the stored costs stand, the boxes are clear.
    seam.ExpectForm(QStringLiteral("TeEdycjaDelegacji"), [](TVqxForm &form) {
        EXPECT_EQ(Amount(form, QStringLiteral("eKoszt3")), Zl("117,69"));
        // The private-car box comes up clear although the leg was priced by it. The stored cost
        // must therefore be shown as it is, not worked out afresh when the editor opens.
        EXPECT_FALSE(FindControl<QCheckBox>(form, QStringLiteral("cbSamochodPrywatny3"))->isChecked());
        EXPECT_EQ(Amount(form, QStringLiteral("ePrzejazdy")), Zl("137,69"));
        EXPECT_EQ(Amount(form, QStringLiteral("eDoWyplaty")), Zl("100"));
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    EXPECT_FALSE(trip.Edytuj());
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(TripDialogs, AnUnsettledTripShowsTheOrderOnlyAndTakesTheFirmAndPersonOnRequest)
{
    AddPerson();
    TDelegacja &trip = SettledTrip();
    trip.SetBBool(F::Rozliczona, false);
    // A known cost is put into the record beforehand so that the end of the test can tell whether
    // the hidden settlement page wrote anything over it.
    trip.SetBCurr(F::LegCost(0), Zl("12"));
    seam.ExpectForm(QStringLiteral("TeEdycjaDelegacji"), [this](TVqxForm &form) {
        auto &f = static_cast<TeEdycjaDelegacji &>(form);
        // For an unsettled trip the tabs are hidden and the first page is fixed, so the settlement
        // page cannot be reached by the user, though its controls still exist and can be found by
        // name.
        EXPECT_FALSE(f.pcDelegacja->tabBar()->isVisibleTo(&f));
        EXPECT_EQ(f.pcDelegacja->currentIndex(), 0);
        EXPECT_EQ(f.eNumer->text(), QStringLiteral("D/1/2007"));
        // The end date moves the deadline and the settlement's payout date.
        Type(form, QStringLiteral("eTerminDo"), QStringLiteral("20-06-2007"));
        // The deadline stays 7 days after the end: 20 + 7 = 27.
        EXPECT_EQ(f.Pola->eTerminRozliczenia->Date(), EncodeDate(2007, 6, 27));
        EXPECT_EQ(f.eDataWyplaty->Date(), EncodeDate(2007, 6, 14));
        EXPECT_EQ(f.Pola->eDataWyplatyZaliczki->Date(), 0);
        // Only the new-trip dialog grants what is requested.
        Type(form, QStringLiteral("eZaliczkaWnioskowana"), QStringLiteral("700"));
        EXPECT_EQ(Amount(form, QStringLiteral("eZaliczkaUdzielona")), Zl("500"));
        // The question has to be queued before the label's handler is called, as that handler asks
        // it. Only after a yes does the current user replace the ordering party.
        seam.ExpectMessage(true, QStringLiteral(u"Czy wstawić dane bieżącego użytkownika?"));
        f.vqxClickableLabel9Click();
        // The person from the contractors' chooser (its party record only).
        seam.ExpectForm(QStringLiteral("TeWyborKontrahenta"), [](TVqxForm &chooser) { chooser.SetModalResult(mrOk); });
        PressButton(form, QStringLiteral("bWstawKontrahenta"));
        // Typed into a control of the hidden page, to show that OK does not store the settlement
        // fields of an unsettled trip.
        Type(form, QStringLiteral("eKoszt1"), QStringLiteral("99"));
        PressButton(form, QStringLiteral("bkOK"));
    });
    ASSERT_TRUE(trip.Edytuj());
    ASSERT_TRUE(seam.AllAnswered());
    EXPECT_EQ(trip.Delegujacy.Firma, QStringLiteral("Moja Firma"));
    EXPECT_EQ(trip.Delegowany.Nazwa, QStringLiteral("Zleceniobiorca A"));
    EXPECT_EQ(trip.Delegowany.Adres, QStringLiteral("ul. Polna 7"));
    EXPECT_EQ(trip.GetBDate(F::TerminDo), EncodeDate(2007, 6, 20));
    EXPECT_EQ(trip.GetBDate(F::TerminRozliczenia), EncodeDate(2007, 6, 27));
    EXPECT_EQ(trip.GetBCurr(F::ZaliczkaWnioskowana), Zl("700"));
    EXPECT_EQ(trip.GetBCurr(F::ZaliczkaUdzielona), Zl("500"));
    EXPECT_EQ(trip.GetBCurr(F::LegCost(0)), Zl("12")) << "an unsettled trip stores no settlement";
    EXPECT_FALSE(trip.Settled());
}

// No contractor is added here, so the dialog can be filled in but not finished. The date rules are
// checked first on the same open dialog.
TEST_F(TripDialogs, TheNewTripDialogFollowsItsDatesAndStopsWithoutAContractor)
{
    seam.ExpectForm(QStringLiteral("TeNowaDelegacja"), [this](TVqxForm &form) {
        auto &f = static_cast<TeNowaDelegacja &>(form);
        Type(form, QStringLiteral("eTerminOd"), QStringLiteral("20-06-2007"));
        // The end was 16-06 by default; a start moved past it pulls the end along to 20-06, and
        // the deadline follows to 27-06.
        EXPECT_EQ(f.Pola->eTerminDo->Date(), EncodeDate(2007, 6, 20));
        EXPECT_EQ(f.Pola->eTerminRozliczenia->Date(), EncodeDate(2007, 6, 27));
        Type(form, QStringLiteral("eDataWystawienia"), QStringLiteral("13-06-2007"));
        Type(form, QStringLiteral("eTerminDo"), QStringLiteral("22-06-2007"));
        // A later end leaves the start alone and moves only the deadline, 22 + 7 = 29. The
        // advance's payout date follows the day of issue instead.
        EXPECT_EQ(f.Pola->eTerminOd->Date(), EncodeDate(2007, 6, 20));
        EXPECT_EQ(f.Pola->eTerminRozliczenia->Date(), EncodeDate(2007, 6, 29));
        EXPECT_EQ(f.Pola->eDataWyplatyZaliczki->Date(), EncodeDate(2007, 6, 13));
        Type(form, QStringLiteral("eZaliczkaWnioskowana"), QStringLiteral("300"));
        // The granted sum is typed after the requested one, because typing the requested sum
        // copies it into this field.
        Type(form, QStringLiteral("eZaliczkaUdzielona"), QStringLiteral("250"));
        // The first message offers to enter a contractor and is answered no; the second says the
        // trip cannot go on without one. Both belong to a single press of the print button.
        seam.ExpectMessage(false, QStringLiteral(u"Nie podałeś jeszcze danych żadnego kontrahenta!"));
        seam.ExpectMessage(true, QStringLiteral(u"Nie możesz kontynuować bez podania danych kontrahenta!"));
        PressButton(form, QStringLiteral("bDrukuj"));
        EXPECT_EQ(form.ModalResult(), mrNone) << "the dialog stays open";
        if (form.DataChanged()) // leaving what was typed asks first
            seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    // A cancelled dialog must leave no trace: no trip in the list and no number taken from the
    // counter.
    EXPECT_FALSE(NewTrip());
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(TripsList()->Count(), 0);
    EXPECT_EQ(Opcje().NumerDEL.Numer, 0);
}

} // namespace

} // namespace DelegacjeDialogsTestFile
