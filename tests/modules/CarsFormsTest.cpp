// The mileage log as a new user meets it: a car with its statutory rate,
// trips and costs typed into their dialogs, the year settled and a month
// closed in the log (kept after a restart and taken by the book's import),
// the duplicator, the refusals of the lists, and the printed lists.
#include "ScriptedDialogSeam.h"
#include "taxes/KsiazkaTestSupport.h"

#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "modules/ModulSamochody.h"
#include "modules/Samochod.h"
#include "modules/SamochodDialogi.h"
#include "app/PrintEngine.h"
#include "app/PrintPage.h"
#include "printing/PrintingStartup.h"
#include "app/ModuleHost.h"
#include "taxes/KsiazkaImport.h"
#include "ui/ClickableLabel.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace CarsFormsTestFile {

namespace {

TDateTime Day(int year, int month, int day) { return EncodeDate(year, month, day); }

// Each dialog runs inside the call that opens it, so a test first queues an answer on the seam and
// then makes the call. The queued function receives the open form, fills it and has to close it,
// since the opening call returns only after that. The car lists are started per test on top of the
// book fixture, which lets one test carry mileage costs through to a book month.
class CarsForms : public KsiazkaTest {
protected:
    CarsForms() : m_june(2007, 6, 14, 9, 0, 0)
    {
        StartCarLists();
        TOpcje &o = Opcje();
        for (TPrintFont *font : {&o.TitleFont, &o.OpisFont, &o.TextFont, &o.BTableFont, &o.BTableHeaderFont})
            font->Name = QStringLiteral("DejaVu Sans");
        OpcjeProgramu().opAutoZapisywaniePoWydruku = false;
        ResetPrinters();
        RegisterPrintingParts();
    }
    // This body runs before the members are destroyed, so the clock is still fixed and the seam
    // still exists while the module host, the printers and the car lists are taken down.
    ~CarsForms() override
    {
        ResetModuleHost();
        ResetPrinters();
        FreeCarLists();
    }

    // Dereferences the current car without a test, so a car must have been added or chosen first.
    // After the current car is deleted the pointer is null and this must not be called.
    static TSamochod &Car() { return *CurrentCar(); }

    // The car dialog filled with a registration number and a capacity.
    void ExpectCarDialog(const char *registration, const std::function<void(TeNowySamochod &)> &more)
    {
        // Sets the name, the registration number and the make; the capacity or the rate is left to
        // the caller's function, which must also press the button that ends the dialog.
        seam.ExpectForm(QStringLiteral("TeNowySamochod"), [=](TVqxForm &form) {
            auto &f = static_cast<TeNowySamochod &>(form);
            f.eNazwa->setText(QStringLiteral("Osobowy"));
            f.eNumerRej->setText(QString::fromUtf8(registration));
            f.eMarkaModel->setText(QStringLiteral("Skoda Octavia"));
            more(f);
        });
    }

    // Queues the answer, then opens the dialog through NewTripEntry, which files the trip under
    // the current car. The helper suits cars with the rate 0,7846 only, because it checks that
    // rate. The expected cost is distance times rate rounded to the grosz: 37 km gives 29,0302, so
    // 29,03.
    void AddTrip(TDateTime date, const char *km, const char *cost)
    {
        seam.ExpectForm(QStringLiteral("TeEdycjaWpisuPrzejazdu"), [=](TVqxForm &form) {
            auto &f = static_cast<TeEdycjaWpisuPrzejazdu &>(form);
            EXPECT_TRUE(f.bsklonuj->isVisibleTo(&f));
            EXPECT_EQ(f.eStawkaKilometrowki->Value(), Zl("0,7846")) << "the car's rate";
            f.eNazwa->setText(QStringLiteral("Wizyta u klienta"));
            f.eNazwaExit();
            f.cbSkad->setEditText(QStringLiteral("Warszawa"));
            f.cbDokad->setEditText(QStringLiteral("Radom"));
            f.eData->SetDate(date);
            f.eOdlegosc->setText(QString::fromUtf8(km));
            // The change handler is called by hand so that the cost is worked out from the new
            // distance before it is compared.
            f.eOdlegoscChange();
            EXPECT_EQ(f.eKoszt->Value(), Zl(cost));
            PressButton(form, QStringLiteral("bOK"));
        });
        ASSERT_TRUE(NewTripEntry());
    }

    void AddCost(TDateTime date, const char *amount)
    {
        seam.ExpectForm(QStringLiteral("TeEdycjaKosztuSamochodu"), [=](TVqxForm &form) {
            auto &f = static_cast<TeEdycjaKosztuSamochodu &>(form);
            f.eNazwa->setText(QStringLiteral("Paliwo"));
            // The tax description differs from the name, so the later check can tell that the two
            // are stored separately.
            f.eOpisPodatkowy->setText(QStringLiteral("Zakup paliwa"));
            f.eData->SetDate(date);
            f.eKwota->setText(QString::fromUtf8(amount));
            PressButton(form, QStringLiteral("bOK"));
        });
        ASSERT_TRUE(NewCostEntry());
    }

    // The mileage log of 2007, driven by the function, then closed.
    void InMileageLog(const std::function<void(TeModulKilometrowka &)> &drive)
    {
        // The year is not chosen here: the log opens on 2007 because the fixed clock stands in
        // June of that year. The drive function is copied into the queued answer and may itself
        // queue further dialogs, which are answered while the log is open.
        seam.ExpectForm(QStringLiteral("TeModulKilometrowka"), [=](TVqxForm &form) {
            auto &log = static_cast<TeModulKilometrowka &>(form);
            EXPECT_EQ(log.cbRok->currentText(), QStringLiteral("2007"));
            drive(log);
            form.SetModalResult(mrCancel);
        });
        ShowMileageLog();
        // Fails when an expected dialog or message never appeared. Being an ASSERT in a helper, it
        // ends the helper and not the calling test.
        ASSERT_TRUE(seam.AllAnswered());
    }

    // The trips list on the month of the date, driven by the function.
    void InTripsList(int monthsBack, const std::function<void(TeModulPrzejazdySamochodu &)> &drive)
    {
        seam.ExpectForm(QStringLiteral("TeModulPrzejazdySamochodu"), [=](TVqxForm &form) {
            auto &list = static_cast<TeModulPrzejazdySamochodu &>(form);
            // The period starts at the clock's month, June 2007, and each step goes back one
            // month, so monthsBack of 1 shows May.
            list.belka->SelectMonth();
            for (int i = 0; i < monthsBack; ++i)
                list.belka->GoPrevious();
            drive(list);
            form.SetModalResult(mrCancel);
        });
        ShowTripsList();
        ASSERT_TRUE(seam.AllAnswered());
    }

    // Declared before the seam, so it is destroyed after it. Every default date in these tests
    // follows from this day, such as the year of the log and the month of the trips list.
    ScopedFixedClock m_june;
    TScriptedDialogSeam seam;
};

} // namespace

TEST_F(CarsForms, ACarItsTripsAndCostsAreSettledClosedAndBookedAfterARestart)
{
    // The rate button looks the rate up from the capacity typed at that moment: 900 gives 0,4894
    // and 1598 gives 0,7846. The second click also shows that a rate already filled in is
    // replaced.
    ExpectCarDialog("WA 12345", [](TeNowySamochod &f) {
        f.ePojemnosc->setText(QStringLiteral("900"));
        f.bStawkaKilometrowkiClick();
        EXPECT_EQ(f.eStawkaKilometrowki->text(), QStringLiteral("0,4894"));
        f.ePojemnosc->setText(QStringLiteral("1598"));
        f.bStawkaKilometrowkiClick();
        EXPECT_EQ(f.eStawkaKilometrowki->text(), QStringLiteral("0,7846"));
        PressButton(f, QStringLiteral("bZapisz"));
    });
    ASSERT_TRUE(NewCar());
    ASSERT_EQ(CarsList()->Count(), 1);
    EXPECT_EQ(Car().RegistrationNumber(), QStringLiteral("WA 12345"));
    EXPECT_EQ(Car().MileageRate(), Zl("0,7846"));
    EXPECT_EQ(Car().Capacity(), 1598);

    // The same number in lower case is refused, so the comparison of registration numbers ignores
    // case.
    ExpectCarDialog("wa 12345", [this](TeNowySamochod &f) {
        EXPECT_EQ(ErrorTextOf([&] { f.bZapiszClick(); }),
                  QStringLiteral(u"Samochód o takim numerze jest już w bazie!"));
        // The question is queued only when the form reports a change, as an expectation that is
        // never met would stay open on the seam.
        if (f.DataChanged()) // leaving what was typed asks first
            seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
        PressButton(f, QStringLiteral("bAnuluj"));
    });
    EXPECT_FALSE(NewCar());
    EXPECT_EQ(CarsList()->Count(), 1);

    AddTrip(Day(2007, 1, 15), "37", "29,03");
    AddTrip(Day(2007, 1, 22), "200", "156,92");
    AddCost(Day(2007, 1, 20), "100");
    AddCost(Day(2007, 2, 10), "150");
    ASSERT_EQ(CarMonth(Car(), 2007, 1).Trips().Count(), 2);
    EXPECT_EQ(CarMonth(Car(), 2007, 1).Costs().GetItem(0)->InheritsFrom(TKosztSamochodu::Class), true);
    EXPECT_EQ(static_cast<TKosztSamochodu *>(CarMonth(Car(), 2007, 1).Costs().GetItem(0))->TaxDescription(),
              QStringLiteral("Zakup paliwa"))
        << "the cost dialog keeps the tax description";

    // settled, then January closed, in the log shown for the cars' kind
    CarsList()->Save();
    InMileageLog([](TeModulKilometrowka &log) {
        log.bPrzeliczWpisyClick();
        // Rows are the months and column 2 holds the kilometres: 37 + 200 = 237. Column 4 is the
        // limit from the trips, 29,03 + 156,92 = 185,95.
        EXPECT_EQ(log.sgMiesiace->PlainCell(1, 2), QStringLiteral("237"));
        EXPECT_TRUE(log.sgMiesiace->PlainCell(1, 4).startsWith(QStringLiteral("185,95")));
        EXPECT_TRUE(log.sgMiesiace->PlainCell(1, 8).startsWith(QStringLiteral("100,00")));
        // The unused limit passes to the next month. January books its whole cost of 100 out of
        // 185,95, which leaves 85,95; February has no trips and costs of 150, so it books just
        // those 85,95.
        EXPECT_TRUE(log.sgMiesiace->PlainCell(2, 8).startsWith(QStringLiteral("85,95")));
        log.sgMiesiace->SetCurrentCell(1, 1);
        log.bZamknijMiesiacClick();
        EXPECT_EQ(log.sgMiesiace->PlainCell(1, 9), QStringLiteral("TAK"));
        EXPECT_EQ(log.sgMiesiace->PlainCell(2, 9), QString());
    });

    // the restart: the list read again from its file
    FreeCarLists();
    StartCarLists();
    ASSERT_EQ(CarsList()->Count(), 1);
    // Reading the file made new car objects, so the current car has to be pointed at the new one
    // before the log is opened.
    CurrentCar() = static_cast<TSamochod *>(CarsList()->GetItem(0));
    InMileageLog([](TeModulKilometrowka &log) {
        EXPECT_EQ(log.sgMiesiace->PlainCell(1, 9), QStringLiteral("TAK"));
        EXPECT_TRUE(log.sgMiesiace->PlainCell(1, 8).startsWith(QStringLiteral("100,00")));
        EXPECT_EQ(log.sgMiesiace->PlainCell(1, 2), QStringLiteral("237"));
    });

    TMiesiacKsiazka &january = Month(2007, 1);
    // January is closed with 100 to book, so the import adds one entry. Its amount is the cost of
    // 100 and not the higher limit of 185,95.
    EXPECT_EQ(ImportMileageCosts(true, &january), 1);
    ASSERT_EQ(january.EntryCount(), 1);
    EXPECT_EQ(january.Entry(0)->Amount(TKolumnaKsiazki(7)), Zl("100"));
}

TEST_F(CarsForms, ClosingAMonthSettlesTheYearFirst)
{
    TSamochod &car = *new TSamochod;
    car.SetRegistrationNumber(QStringLiteral("WX 1"));
    CarsList()->Add(&car);
    CurrentCar() = &car;
    // The entries are built without dialogs, and AddCarEntry files each one in the month of its
    // date. The trip's amount is set directly to 50, so the limit does not depend on a rate, which
    // this car was never given.
    auto trip = std::make_unique<TWpisPrzebiegu>();
    trip->SetEntryDate(Day(2007, 3, 3));
    trip->SetDistance(10);
    trip->SetAmount(Zl("50"));
    AddCarEntry(car, std::move(trip));
    auto cost = std::make_unique<TKosztSamochodu>();
    cost->SetEntryDate(Day(2007, 3, 4));
    cost->SetAmount(Zl("80"));
    AddCarEntry(car, std::move(cost));
    InMileageLog([](TeModulKilometrowka &log) {
        // Row 3 is March. The settling button is deliberately not pressed, so the amount to book
        // can come only from the closing itself.
        log.sgMiesiace->SetCurrentCell(3, 1);
        log.bZamknijMiesiacClick();
    });
    EXPECT_TRUE(CarMonth(car, 2007, 3).Record.Closed());
    // The cost of 80 exceeds the limit of 50, so 50 is booked.
    EXPECT_EQ(CarMonth(car, 2007, 3).Record.ToBook, Zl("50")) << "never settled before: settled on closing";
    InMileageLog([](TeModulKilometrowka &log) {
        log.sgMiesiace->SetCurrentCell(3, 1);
        EXPECT_EQ(log.sgMiesiace->PlainCell(3, 9), QStringLiteral("TAK"));
    });
    InMileageLog([this](TeModulKilometrowka &log) {
        log.sgMiesiace->SetCurrentCell(3, 1);
        // The same button reopens a closed month, but only after this question, which must be
        // queued before the click because it is asked during it.
        seam.ExpectMessage(true, QStringLiteral(u"Miesiąc jest już zamknięty! Czy otworzyć?"));
        log.bZamknijMiesiacClick();
        EXPECT_EQ(log.sgMiesiace->PlainCell(3, 9), QString());
    });
}

TEST_F(CarsForms, TheTripsListDuplicatesRefusesAndCancelsAndTheListsPrintToPdf)
{
    ExpectCarDialog("WA 12345", [](TeNowySamochod &f) {
        f.eStawkaKilometrowki->setText(QStringLiteral("0,7846"));
        PressButton(f, QStringLiteral("bZapisz"));
    });
    ASSERT_TRUE(NewCar());
    AddTrip(Day(2007, 5, 7), "37", "29,03");

    // a date the log keeps no slot for
    seam.ExpectForm(QStringLiteral("TeEdycjaWpisuPrzejazdu"), [this](TVqxForm &form) {
        auto &f = static_cast<TeEdycjaWpisuPrzejazdu &>(form);
        f.eNazwa->setText(QStringLiteral("Daleko"));
        f.cbSkad->setEditText(QStringLiteral("A"));
        f.cbDokad->setEditText(QStringLiteral("B"));
        f.eOdlegosc->setText(QStringLiteral("5"));
        // The other fields are filled in properly, so the date alone causes the refusal. The
        // dialog then stays open with no modal result and has to be cancelled.
        f.eData->SetDate(Day(2012, 3, 1));
        EXPECT_EQ(ErrorTextOf([&] { f.bOKClick(); }),
                  QStringLiteral(u"Ewidencja przebiegu pojazdów obejmuje lata 2002-2010. Rok 2012 jest poza nią."));
        EXPECT_EQ(f.ModalResult(), mrNone);
        if (form.DataChanged()) // leaving what was typed asks first
            seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    EXPECT_FALSE(NewTripEntry());

    InTripsList(1, [this](TeModulPrzejazdySamochodu &list) {
        ASSERT_EQ(list.sg->RowCount(), 3) << "the trip, the titles and the footer";
        list.sg->SetCurrentCell(1, 1);
        seam.ExpectInputBox([](const TInputBoxRequest &request, TInputBoxResult &result) {
            EXPECT_EQ(request.DateCaption, QStringLiteral(u"Kopiuj aż do:"));
            // The proposed end date is the clock's day plus 30 days, 14 July 2007. The answer
            // shortens it to 31 May, which keeps the copies within the month shown.
            EXPECT_EQ(request.Date, Day(2007, 6, 14) + 30);
            result.Date = Day(2007, 5, 31);
            result.Bool = {false, true, false};
        });
        // With the second option ticked the trip of 7 May is repeated weekly: 14, 21 and 28 May.
        // The next would be 4 June, past the end date, so there are three copies and the grid
        // grows from 3 rows to 6.
        seam.ExpectMessage(true, QStringLiteral(u"Dodałem 3 nowych przejazdów. Sprawdź ręcznie"));
        list.bDuplikatorClick();
        ASSERT_EQ(list.sg->RowCount(), 6);
        for (int row = 2; row <= 4; ++row)
            EXPECT_EQ(list.sg->PlainCell(row, 2), FormatDateShort(Day(2007, 5, 7 + 7 * (row - 1))));

        // Row 1 is the original trip. The first click asks and cancels it; the second, on the same
        // row, is refused with an error and no question, so none is queued for it.
        list.sg->SetCurrentCell(1, 1);
        seam.ExpectMessage(true, QStringLiteral(u"Czy anulować ten wpis?"));
        list.bWykreslClick();
        EXPECT_EQ(ErrorTextOf([&] { list.bWykreslClick(); }), QStringLiteral(u"Wpis jest już anulowany!"));

        // a period of more than one month: the empty grid
        list.belka->SelectYear();
        list.belka->Change();
        EXPECT_EQ(list.sg->RowCount(), 3);
        EXPECT_EQ(list.sg->PlainCell(1, 1), QString());
    });

    // printed landscape to the PDF printer
    struct TPrint {
        const char *Title;
        // runs the printing command, the expectations of the printer queued just before
        std::function<void(const std::function<void()> &)> Run;
    } prints[] = {
        {"Wykaz pojazdów",
         [](const std::function<void()> &expect) {
             TeModulSamochody module;
             module.resize(900, 500);
             module.show();
             expect();
             module.bDrukujWykazClick();
         }},
        {"Kilometrówka - rok 2007",
         [this](const std::function<void()> &expect) {
             InMileageLog([&](TeModulKilometrowka &log) {
                 expect();
                 log.bDrukujWykazClick();
             });
         }},
    };
    for (const TPrint &p : prints) {
        const QString title = QString::fromUtf8(p.Title);
        SCOPED_TRACE(p.Title);
        const QString pdf = m_home.Root() + QStringLiteral("wykaz.pdf");
        // Both rounds print to the same path, so the old file is removed first; otherwise the
        // second round could pass on the first one's output.
        QFile::remove(pdf);
        p.Run([&] {
            seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"), [](TVqxForm &form) {
                EXPECT_TRUE(FindControl<QRadioButton>(form, QStringLiteral("rbPoziomo"))->isChecked());
                PressButton(form, QStringLiteral("bWydrukuj"));
            });
            seam.ExpectSaveFile(pdf, QStringLiteral("PDF"));
        });
        EXPECT_TRUE(seam.AllAnswered());
        EXPECT_TRUE(QFileInfo(pdf).size() > 0);
        ASSERT_FALSE(LastPrintoutPages().empty());
        EXPECT_TRUE(PageTexts(*LastPrintoutPages().at(0)).join(u' ').contains(title));
    }
}

TEST_F(CarsForms, AMovedDateMovesTheEntryAfterTheClosedTestAndDeletingTheCurrentCarForgetsIt)
{
    TSamochod &car = *new TSamochod;
    car.SetRegistrationNumber(QStringLiteral("WX 1"));
    CarsList()->Add(&car);
    CurrentCar() = &car;
    auto made = std::make_unique<TWpisPrzebiegu>();
    made->SetName(QStringLiteral("Trasa"));
    made->SetDeparture(QStringLiteral("A"));
    made->SetDestination(QStringLiteral("B"));
    made->SetDistance(10);
    made->SetEntryDate(Day(2007, 4, 3));
    // The entry now belongs to the car, and the returned pointer is kept to follow it through the
    // edits.
    auto *trip = static_cast<TWpisPrzebiegu *>(AddCarEntry(car, std::move(made)));
    // The mark is set straight on the month record, which closes May without settling the year.
    CarMonth(car, 2007, 5).Record.SetClosed(true);

    // Edits the one trip to the given date. An empty error text means the change is accepted with
    // OK; otherwise that text must be raised and the dialog is cancelled, which makes
    // EditTripEntry return false.
    const auto editTo = [&](TDateTime date, const QString &error) {
        seam.ExpectForm(QStringLiteral("TeEdycjaWpisuPrzejazdu"), [=, this](TVqxForm &form) {
            auto &f = static_cast<TeEdycjaWpisuPrzejazdu &>(form);
            EXPECT_FALSE(f.bsklonuj->isVisibleTo(&f));
            f.eData->SetDate(date);
            if (error.isEmpty()) {
                PressButton(form, QStringLiteral("bOK"));
                return;
            }
            EXPECT_EQ(ErrorTextOf([&] { f.bOKClick(); }), error);
            if (form.DataChanged()) // leaving what was typed asks first
                seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
            PressButton(form, QStringLiteral("bAnuluj"));
        });
        return EditTripEntry(trip);
    };
    EXPECT_FALSE(editTo(Day(2007, 5, 9), QStringLiteral(u"Nie można edytować zamkniętego miesiąca!")));
    // A refused move must leave the trip as it was, both in April's list and with its old date.
    EXPECT_EQ(CarMonth(car, 2007, 4).Trips().Count(), 1);
    EXPECT_EQ(trip->EntryDate(), Day(2007, 4, 3));
    EXPECT_TRUE(editTo(Day(2007, 6, 9), QString()));
    EXPECT_EQ(CarMonth(car, 2007, 4).Trips().Count(), 0);
    ASSERT_EQ(CarMonth(car, 2007, 6).Trips().Count(), 1);
    // The move hands over the same object and makes no copy, so pointers to the entry stay valid.
    EXPECT_EQ(CarMonth(car, 2007, 6).Trips().GetItem(0), trip);

    TeModulSamochody module;
    module.resize(900, 500);
    module.show();
    module.sg->SetCurrentCell(1, 2);
    module.sgClick();
    EXPECT_EQ(CurrentCar(), &car);
    seam.ExpectMessage(true, QStringLiteral(u"Czy usunąć ten samochód?\r\n"));
    // Deletes the car through the list, so neither the car reference nor the trip pointer may be
    // used after this click.
    module.bUsunClick();
    EXPECT_EQ(CarsList()->Count(), 0);
    EXPECT_EQ(CurrentCar(), nullptr);
    EXPECT_EQ(ErrorTextOf([] { NewTripEntry(); }), QStringLiteral(u"Nie ma żadnego samochodu na liście!"));
}

} // namespace CarsFormsTestFile
