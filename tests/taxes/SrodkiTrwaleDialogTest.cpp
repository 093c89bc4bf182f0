// The item dialog (VAT from the typed rate, a required name, editing in
// place, the supplier and schedule written only on OK), the schedule form
// (refusals, the warning of a cut schedule, booking rows by a double click,
// the calculator) and modules 234 and 242 (every item listed, a double click
// on an empty grid, deleting after the question, the printed list).
#include "KsiazkaTestSupport.h"
#include "ScriptedDialogSeam.h"

#include "app/PrintEngine.h"
#include "app/PrintPage.h"
#include "printing/PrintingStartup.h"
#include "taxes/HarmonogramAmortyzacji.h"
#include "taxes/ModulSrodkiTrwale.h"
#include "taxes/ModulWyposazenie.h"
#include "taxes/NoweWyposazenie.h"
#include "taxes/SrodkiTrwale.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <memory>

namespace {

// Runs the item dialog, the depreciation schedule form and the two list modules with scripted
// answers and checks the items, grids and printed pages that result. Answers are queued on the
// seam before the call that opens a window, and a form opened from another form is queued inside
// the outer one's script. The item dialog holds the chosen supplier and schedule until OK, and
// only then do they reach the item in its list. SrodkiTrwaleForms provides the supplier editor and
// sample assets; SrodkiTrwaleModule adds the window and printing setup.
class SrodkiTrwaleForms : public KsiazkaTest {
protected:
    SrodkiTrwaleForms()
    {
        // Replaces the supplier editor: it counts its calls, puts "Nowy Dostawca" in place of the
        // party handed in and reports the change as accepted.
        Services().EditDane.Register([this](TDane &dane) {
            ++SupplierEdits;
            dane = Party("Nowy Dostawca");
            return true;
        });
    }

    // Gross equals net, so the asset starts without VAT. The list receives the raw pointer; the
    // one returned is good for as long as the asset stays in the list.
    TSrodekTrwaly *AddAsset(const char *name, const char *net)
    {
        auto *asset = new TSrodekTrwaly;
        asset->SetName(QString::fromUtf8(name));
        asset->SetNetValue(Zl(net));
        asset->SetGrossValue(Zl(net));
        asset->Dostawca = Party("Stary Dostawca");
        SrodkiTrwaleList().Add(asset);
        return asset;
    }

    // Types a value into the focused edit, as the user does.
    static void Type(TvqxCurrencyEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->setText(text);
    }

    int SupplierEdits = 0;
    TScriptedDialogSeam seam;
};

} // namespace

TEST_F(SrodkiTrwaleForms, ANewFixedAssetTakesItsVatFromTheTypedRateAndNeedsAName)
{
    seam.ExpectForm(QStringLiteral("TeNoweWyposazenie"), [](TVqxForm &form) {
        auto &f = static_cast<TeNoweWyposazenie &>(form);
        EXPECT_EQ(f.windowTitle(), QStringLiteral(u"Środek trwały"));
        // isVisibleTo asks whether the panel would show together with its form, so the answer does
        // not depend on the form being on screen.
        EXPECT_TRUE(f.pAmortyzacja->isVisibleTo(&f));
        EXPECT_TRUE(f.cbWartoscNiematerialna->isVisibleTo(&f));
        Type(f.eWartoscBrutto, QStringLiteral("1220"));
        f.cbVATodliczony->click();
        // VAT is taken out of the gross price: 1220 x 22 / 122 = 220, which leaves 1000 net.
        Type(f.eStawkaVAT, QStringLiteral("22"));
        EXPECT_EQ(f.eKwotaVAT->Value(), Zl("220"));
        EXPECT_EQ(f.eWartoscNetto->Value(), Zl("1000"));
        f.cbVATodliczony->click();
        EXPECT_EQ(f.eWartoscNetto->Value(), Zl("1220")) << "VAT not deducted: the gross price";
        // Ticked again so that the item saved below has its VAT deducted, with 220 and 1000
        // instead of the full 1220.
        f.cbVATodliczony->click();
        EXPECT_EQ(ErrorTextOf([&] { f.bOKClick(); }), QStringLiteral(u"Musisz podać nazwę!"));
        // mrNone means the refused OK left the dialog open, so the same form can be given its name
        // and accepted.
        EXPECT_EQ(f.ModalResult(), mrNone);
        f.eNazwa->setText(QStringLiteral("Koparka"));
        f.cbWartoscNiematerialna->setChecked(true);
        PressButton(form, QStringLiteral("bOK"));
    });
    ASSERT_TRUE(NewFixedAsset());
    ASSERT_EQ(SrodkiTrwaleList().Count(), 1);
    // Both kinds of item use the same dialog, so the counts check that the asset went to its own
    // list and not among the equipment.
    EXPECT_EQ(WyposazenieList().Count(), 0);
    auto *asset = dynamic_cast<TSrodekTrwaly *>(SrodkiTrwaleList().GetItem(0));
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->Name(), QStringLiteral("Koparka"));
    EXPECT_EQ(asset->VatAmount(), Zl("220"));
    EXPECT_EQ(asset->NetValue(), Zl("1000"));
    EXPECT_TRUE(asset->VatDeducted());
    EXPECT_TRUE(asset->Intangible());
    EXPECT_TRUE(SrodkiTrwaleList().IsModified());

    // equipment: no schedule panel, its own list; Cancel makes nothing
    seam.ExpectForm(QStringLiteral("TeNoweWyposazenie"), [](TVqxForm &form) {
        auto &f = static_cast<TeNoweWyposazenie &>(form);
        EXPECT_EQ(f.windowTitle(), QStringLiteral(u"Wyposażenie"));
        EXPECT_FALSE(f.pAmortyzacja->isVisibleTo(&f));
        EXPECT_FALSE(f.cbWartoscNiematerialna->isVisibleTo(&f));
        f.eNazwa->setText(QStringLiteral("Biurko"));
        PressButton(form, QStringLiteral("bOK"));
    });
    ASSERT_TRUE(NewEquipmentItem());
    seam.ExpectForm(QStringLiteral("TeNoweWyposazenie"), [this](TVqxForm &form) {
        static_cast<TeNoweWyposazenie &>(form).eNazwa->setText(QStringLiteral("Szafa"));
        // The question is queued only if the form counts itself as changed; otherwise Cancel
        // closes without asking and the answer would stay unused.
        if (form.DataChanged()) // leaving what was typed asks first
            seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    EXPECT_FALSE(NewEquipmentItem());
    ASSERT_EQ(WyposazenieList().Count(), 1);
    // Sharing the dialog must not make equipment a fixed asset, so the class of the stored item is
    // checked as well as its list.
    EXPECT_FALSE(WyposazenieList().GetItem(0)->InheritsFrom(TSrodekTrwaly::Class));
    EXPECT_EQ(SrodkiTrwaleList().Count(), 1);
}

TEST_F(SrodkiTrwaleForms, EditingWritesIntoTheItemAndCancelKeepsSupplierAndSchedule)
{
    TSrodekTrwaly *asset = AddAsset("Koparka", "1000");
    // Queues one complete editing session and differs between runs just in the last button. The
    // edit itself starts with the call after it, so the script runs when this lambda has already
    // returned; that is why finalButton is captured by value.
    const auto editWithSupplierAndSchedule = [&](const char *finalButton) {
        seam.ExpectForm(QStringLiteral("TeNoweWyposazenie"), [&, finalButton](TVqxForm &form) {
            auto &f = static_cast<TeNoweWyposazenie &>(form);
            // The second run checks the old name and supplier again, which also proves that the
            // cancelled first run wrote nothing into the item.
            EXPECT_EQ(f.eNazwa->text(), QStringLiteral("Koparka"));
            EXPECT_TRUE(f.lbDostawca->Caption().contains(QStringLiteral("Stary Dostawca")));
            PressButton(form, QStringLiteral("bZmienDostawce"));
            EXPECT_TRUE(f.lbDostawca->Caption().contains(QStringLiteral("Nowy Dostawca")));
            f.eDataPrzyjecia->SetDate(EncodeDate(2007, 1, 15));
            // The inner form is queued before bAmortyzacja is pressed, as the button opens it and
            // returns when it has closed.
            seam.ExpectForm(QStringLiteral("TeHarmonogramAmortyzacji"), [&](TVqxForm &inner) {
                auto &h = static_cast<TeHarmonogramAmortyzacji &>(inner);
                EXPECT_EQ(h.eWartoscPoczatkowa->Value(), Zl("1000")) << "the net value handed in";
                EXPECT_EQ(h.ewEwidencjiOd->Date(), EncodeDate(2007, 1, 15));
                h.eStawka->setText(QStringLiteral("20"));
                PressButton(inner, QStringLiteral("bPokaz"));
                // The handler takes the column first and the grid's Cell takes the row first.
                // These two calls book rows 1 and 2 in column 3; the third hits column 2 of row 3,
                // so Cell(3, 3) stays empty.
                h.sgRatyDblClickCell(3, 1);
                h.sgRatyDblClickCell(3, 2);
                h.sgRatyDblClickCell(2, 3); // another column books nothing
                EXPECT_EQ(h.sgRaty->Cell(1, 3), QStringLiteral("TAK"));
                EXPECT_EQ(h.sgRaty->Cell(3, 3), QString());
                seam.ExpectMessage(true, QStringLiteral(u"Czy wprowadzić wyświetloną tabelę amortyzacji?"));
                PressButton(inner, QStringLiteral("bOK"));
            });
            PressButton(form, QStringLiteral("bAmortyzacja"));
            // 20 % of 1000 is 200 a year, 16,67 a month after rounding. Two booked rows make 33,34
            // and leave a book value of 966,66.
            EXPECT_EQ(f.eUmorzenie->Value(), Zl("33,34"));
            EXPECT_EQ(f.lbWartoscKsiegowa->text(), QStringLiteral(u"966,66 zł"));
            f.eNazwa->setText(QStringLiteral("Koparka duża"));
            // After OK no question about dropped changes comes, so it is queued just for the run
            // that ends with Cancel.
            if (QString::fromLatin1(finalButton) == QStringLiteral("bAnuluj")) // leaving what was typed asks first
                seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
            PressButton(form, QString::fromLatin1(finalButton));
        });
    };
    editWithSupplierAndSchedule("bAnuluj");
    EXPECT_FALSE(EditEquipmentItem(asset));
    EXPECT_EQ(asset->Name(), QStringLiteral("Koparka"));
    EXPECT_EQ(asset->Dostawca.Nazwa, QStringLiteral("Stary Dostawca"));
    // The supplier and the schedule are checked apart from the name, because the dialog had
    // already shown both as changed before Cancel.
    EXPECT_FALSE(asset->Harmonogram.IsMade());
    EXPECT_EQ(asset->GetNetBookValue(), Zl("1000"));

    editWithSupplierAndSchedule("bOK");
    // The second run goes through the item's own Edytuj() instead of EditEquipmentItem(), so both
    // ways into the dialog are covered.
    EXPECT_TRUE(asset->Edytuj());
    EXPECT_EQ(SrodkiTrwaleList().Count(), 1) << "editing adds no record";
    EXPECT_EQ(WyposazenieList().Count(), 0);
    EXPECT_EQ(asset->Name(), QStringLiteral(u"Koparka duża"));
    EXPECT_EQ(asset->Dostawca.Nazwa, QStringLiteral("Nowy Dostawca"));
    EXPECT_EQ(asset->GetBookedDepreciation(), Zl("33,34"));
    EXPECT_EQ(asset->GetNetBookValue(), Zl("966,66"));
    // The supplier editor ran once in each session, the cancelled one included.
    EXPECT_EQ(SupplierEdits, 2);
}

TEST_F(SrodkiTrwaleForms, TheScheduleFormRefusesWarnsAndClears)
{
    // Passed to the form by reference and kept across the two edits below: the first fills it, the
    // second starts from that result and clears it.
    THarmonogramAmortyzacji schedule;
    seam.ExpectForm(QStringLiteral("TeHarmonogramAmortyzacji"), [&](TVqxForm &form) {
        auto &h = static_cast<TeHarmonogramAmortyzacji &>(form);
        EXPECT_EQ(h.ewEwidencjiOd->Date(), EncodeDate(2007, 7, 2)) << "today";
        EXPECT_EQ(h.eIleMcy->Value(), Zl("60"));
        EXPECT_FALSE(h.bWyczysc->isVisibleTo(&h));
        // OK needs computed rows, so it is refused until bPokaz has produced a table.
        EXPECT_EQ(ErrorTextOf([&] { h.bOKClick(); }), QStringLiteral("Najpierw przelicz raty!"));
        h.ewEwidencjiOd->clear();
        EXPECT_EQ(ErrorTextOf([&] { h.bPokazClick(); }), QStringLiteral(u"Podaj datę wprowadzenia do ewidencji!"));
        h.ewEwidencjiOd->SetDate(EncodeDate(2007, 7, 2));
        h.eWartoscPoczatkowa->setText(QStringLiteral("12000"));
        h.eStawka->setText(QStringLiteral("20"));
        h.cbFormula->setCurrentIndex(1);
        // The coefficient is tried with formula 1. A value below 1 shows no table and no message;
        // the form simply stays without rows.
        h.eWspolczynnik->setText(QStringLiteral("0,5"));
        PressButton(form, QStringLiteral("bPokaz"));
        EXPECT_FALSE(h.sgRaty->isVisibleTo(&h)) << "a coefficient below 1";
        h.eWspolczynnik->setText(QStringLiteral("1"));
        h.eStawka->setText(QStringLiteral("0"));
        PressButton(form, QStringLiteral("bPokaz"));
        EXPECT_FALSE(h.sgRaty->isVisibleTo(&h)) << "rate 0";
        // The failed calculation must leave nothing that OK could accept, so the refusal from the
        // beginning applies again.
        EXPECT_EQ(ErrorTextOf([&] { h.bOKClick(); }), QStringLiteral("Najpierw przelicz raty!"));
        h.eStawka->setText(QStringLiteral("2,5"));
        h.cbFormula->setCurrentIndex(0);
        PressButton(form, QStringLiteral("bPokaz"));
        EXPECT_TRUE(h.sgRaty->isVisibleTo(&h));
        EXPECT_TRUE(h.lbInfoMaxHarm->isVisibleTo(&h));
        // 2,5 % of 12000 is 300 a year or 25 a month, which would need 480 months. The table stops
        // after 245, from August 2007 to December 2027, with 12000 - 245 x 25 = 5875 left over,
        // and the warning label appears. RowCount is one higher because of the title row.
        EXPECT_EQ(h.eIleMcy->Value(), Zl("245"));
        EXPECT_EQ(h.sgRaty->RowCount(), 246);
        EXPECT_EQ(h.sgRaty->PlainCell(245, 1), QStringLiteral(u"grudzień 2027"));
        EXPECT_EQ(h.sgRaty->PlainCell(245, 5), QStringLiteral(u"5.875,00 zł"));
        h.eStawka->setText(QStringLiteral("20"));
        PressButton(form, QStringLiteral("bPokaz"));
        // At 20 % the value is written off in 60 months, so the table is complete and the warning
        // from the previous calculation has to go.
        EXPECT_FALSE(h.lbInfoMaxHarm->isVisibleTo(&h));
        EXPECT_EQ(h.sgRaty->RowCount(), 61);
        // Answering no returns to the open form with its rows intact, so OK can be pressed again
        // without a new calculation.
        seam.ExpectMessage(false, QStringLiteral(u"Czy wprowadzić"));
        PressButton(form, QStringLiteral("bOK"));
        EXPECT_EQ(h.ModalResult(), mrNone);
        seam.ExpectMessage(true, QStringLiteral(u"Czy wprowadzić"));
        PressButton(form, QStringLiteral("bOK"));
    });
    ASSERT_TRUE(EditAmortizationSchedule(schedule));
    EXPECT_TRUE(schedule.Wazny);
    EXPECT_EQ(schedule.IleMiesiecy, 60);

    seam.ExpectForm(QStringLiteral("TeHarmonogramAmortyzacji"), [&](TVqxForm &form) {
        auto &h = static_cast<TeHarmonogramAmortyzacji &>(form);
        // The clear button was hidden for the empty schedule; it appears, together with the rows,
        // because a schedule is now stored.
        EXPECT_TRUE(h.bWyczysc->isVisibleTo(&h));
        EXPECT_TRUE(h.sgRaty->isVisibleTo(&h));
        EXPECT_EQ(h.eStawka->Value(), Zl("20"));
        seam.ExpectMessage(true, QStringLiteral(u"Czy na pewno usunąć wszystkie wprowadzone dane o amortyzacji?"));
        PressButton(form, QStringLiteral("bWyczysc"));
    });
    // Clearing counts as an accepted change, so the call returns true and the schedule equals a
    // newly made one.
    ASSERT_TRUE(EditAmortizationSchedule(schedule));
    EXPECT_EQ(schedule, THarmonogramAmortyzacji());

    seam.ExpectForm(QStringLiteral("TeHarmonogramAmortyzacji"), [this](TVqxForm &form) {
        auto &h = static_cast<TeHarmonogramAmortyzacji &>(form);
        EXPECT_FALSE(h.bOK->isVisibleTo(&h)) << "the calculator";
        h.eWartoscPoczatkowa->setText(QStringLiteral("600"));
        h.eStawka->setText(QStringLiteral("50"));
        PressButton(form, QStringLiteral("bPokaz"));
        // 50 % of 600 is 300 a year, 25 a month, so 24 rows and the title.
        EXPECT_EQ(h.sgRaty->RowCount(), 25);
        EXPECT_EQ(h.sgRaty->PlainCell(1, 2), QStringLiteral(u"25,00 zł"));
        if (form.DataChanged()) // leaving what was typed asks first
            seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    // The calculator has no OK button and nothing to store, so its result is false.
    EXPECT_FALSE(ShowAmortizationCalculator());
}

namespace {

class SrodkiTrwaleModule : public SrodkiTrwaleForms {
protected:
    SrodkiTrwaleModule()
    {
        TOpcje &o = Opcje();
        // Sets one named font for the five print styles, so the printed pages do not depend on the
        // fonts in the default options.
        for (TPrintFont *font : {&o.TitleFont, &o.OpisFont, &o.TextFont, &o.BTableFont, &o.BTableHeaderFont})
            font->Name = QStringLiteral("DejaVu Sans");
        OpcjeProgramu().opAutoZapisywaniePoWydruku = false;
        // Printers are reset here and again in the destructor, so that no printer state passes
        // from one test to another.
        ResetPrinters();
        RegisterPrintingParts();
    }
    ~SrodkiTrwaleModule() override
    {
        // The window goes first, before the printers are reset and before the base fixture is
        // destroyed; as a plain member it would outlive the reset.
        module.reset();
        ResetPrinters();
    }

    // Keeps one module at a time: a second call destroys the previous window, so a reference from
    // an earlier Show() must not be used after it. The window is given a size before it is shown.
    template <class T> T &Show()
    {
        auto *form = new T;
        module.reset(form);
        form->resize(1000, 500);
        form->show();
        return *form;
    }

    std::unique_ptr<QWidget> module;
};

} // namespace

TEST_F(SrodkiTrwaleModule, EveryAssetIsListedAndADoubleClickOnAnEmptyGridOpensANewOne)
{
    auto &m = Show<TeModulSrodkiTrwale>();
    EXPECT_EQ(m.rbSrodkiTrwaleUzywane->text(), QStringLiteral("Wszystkie"));
    EXPECT_EQ(m.sgSrodkiTrwale->objectName(), QStringLiteral("sgSrodkiTrwale"));
    // Edit needs a selected row and refuses on the empty grid, while the double click below treats
    // the same situation as a request for a new asset.
    EXPECT_EQ(ErrorTextOf([&] { m.bEdycjaSrodkaTrwalegoClick(); }), QStringLiteral(u"Wybierz jakiś środek trwały!"));
    seam.ExpectForm(QStringLiteral("TeNoweWyposazenie"), [](TVqxForm &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral(u"Środek trwały"));
        static_cast<TeNoweWyposazenie &>(form).eNazwa->setText(QStringLiteral("Koparka"));
        PressButton(form, QStringLiteral("bOK"));
    });
    m.sgSrodkiTrwaleDblClick();
    ASSERT_EQ(SrodkiTrwaleList().Count(), 1);
    // The grid shows the new asset without a refresh from the test, so the module reloads it after
    // the dialog's OK.
    EXPECT_EQ(m.sgSrodkiTrwale->PlainCell(1, 3), QStringLiteral("Koparka"));

    TSrodekTrwaly *sold = AddAsset("Sprzedany", "200");
    sold->SetSold(true);
    TSrodekTrwaly *liquidated = AddAsset("Zlikwidowany", "300");
    liquidated->SetLiquidated(true);
    // AddAsset changed the list behind the module's back, so this click makes the grid read it
    // again; the selection also keeps sold and liquidated assets.
    m.rbSrodkiTrwaleUzywane->click();
    ASSERT_EQ(m.sgSrodkiTrwale->RowCount(), 5) << "three rows, the titles and the footer";
    EXPECT_EQ(m.sgSrodkiTrwale->PlainCell(2, 3), QStringLiteral("Sprzedany"));
    EXPECT_EQ(m.sgSrodkiTrwale->PlainCell(3, 9), QString::fromUtf16(u"(300,00 zł)"));
    // The footer sums 200 and 300. The excavator was created with a name alone and adds nothing.
    EXPECT_EQ(m.sgSrodkiTrwale->PlainCell(4, 7), QStringLiteral(u"500,00 zł"));

    // a double click on an asset edits it
    m.sgSrodkiTrwale->SetCurrentCell(2, 3);
    seam.ExpectForm(QStringLiteral("TeNoweWyposazenie"), [](TVqxForm &form) {
        EXPECT_EQ(static_cast<TeNoweWyposazenie &>(form).eNazwa->text(), QStringLiteral("Sprzedany"));
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    m.sgSrodkiTrwaleDblClick();
    EXPECT_EQ(SrodkiTrwaleList().Count(), 3);
}

TEST_F(SrodkiTrwaleModule, DeletingAsksWithTheDescriptionAndAdvisesSelling)
{
    TSrodekTrwaly *asset = AddAsset("Koparka", "1000");
    auto &m = Show<TeModulSrodkiTrwale>();
    m.sgSrodkiTrwale->SetCurrentCell(1, 3);
    // The text is built while the asset still exists; after the confirmed deletion its description
    // could no longer be asked for.
    const QString question = QStringLiteral(u"Czy na pewno usunąć? Powinieneś raczej sprzedać środek trwały.\r\n") +
                             asset->OpisHtmlDoListy();
    // The first answer is no and must keep the asset; the same question is then answered yes.
    seam.ExpectMessage(false, question);
    m.bUsunClick();
    EXPECT_EQ(SrodkiTrwaleList().Count(), 1);
    seam.ExpectMessage(true, question);
    m.bUsunClick();
    EXPECT_EQ(SrodkiTrwaleList().Count(), 0);

    auto *item = new TWyposazenie;
    item->SetName(QStringLiteral("Biurko"));
    WyposazenieList().Add(item);
    // This destroys the fixed assets module, so m is not used from here on.
    auto &w = Show<TeModulWyposazenie>();
    EXPECT_EQ(w.rbUzytkowane->text(), QStringLiteral("Wszystkie"));
    w.sgWyposazenie->SetCurrentCell(1, 4);
    seam.ExpectMessage(true, QStringLiteral(u"Czy na pewno usunąć? Powinieneś raczej sprzedać wyposażenie.\r\nBiurko"));
    w.bUsunClick();
    EXPECT_EQ(WyposazenieList().Count(), 0);
    // The list is empty now, so there is no row to delete and the module asks for a selection
    // instead of a confirmation.
    EXPECT_EQ(ErrorTextOf([&] { w.bUsunClick(); }), QStringLiteral(u"Wybierz jakiś element wyposażenia!"));
}

TEST_F(SrodkiTrwaleModule, TheListPrintsLandscapeToThePdfPrinterWithItsFooters)
{
    TSrodekTrwaly *asset = AddAsset("Koparka", "12000");
    asset->SetGrossValue(Zl("14640"));
    *asset->Harmonogram = THarmonogramAmortyzacji();
    asset->Harmonogram->WartoscPoczatkowa = Zl("12000");
    asset->Harmonogram->Stawka = Zl("20");
    asset->Harmonogram->Wspolczynnik = Zl("1");
    // The value, rate and coefficient must be in place before this call, which makes the rows;
    // only then is there a Raty[0] to mark as booked.
    ComputeAmortizationSchedule(*asset->Harmonogram);
    asset->Harmonogram->Raty[0].Zaksiegowana = true;
    AddAsset("Wiertarka", "1000");
    auto &m = Show<TeModulSrodkiTrwale>();
    const QString pdf = m_home.Root() + QStringLiteral("wykaz.pdf");
    // The print dialog and the file name are both queued before the click, which runs through them
    // in one go. The checked rbPoziomo shows that the module itself asked for landscape.
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"), [](TVqxForm &form) {
        EXPECT_TRUE(FindControl<QRadioButton>(form, QStringLiteral("rbPoziomo"))->isChecked());
        PressButton(form, QStringLiteral("bWydrukuj"));
    });
    seam.ExpectSaveFile(pdf, QStringLiteral("PDF"));
    m.vqxClickableLabel1Click();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    // An assertion rather than an expectation, as the next line reads page 0.
    ASSERT_FALSE(LastPrintoutPages().empty());
    const QStringList texts = PageTexts(*LastPrintoutPages().at(0));
    EXPECT_TRUE(texts.contains(QStringLiteral(u"Wykaz środków trwałych")));
    // The pieces are joined because the company name may stand inside a longer text, whereas the
    // title and the footers must be whole texts.
    EXPECT_TRUE(texts.join(u' ').contains(QStringLiteral("Moja Firma")));
    // The sums of the two assets: gross 14640 + 1000, net 12000 + 1000, booked depreciation 200
    // from one month of 20 % on 12000, and book value 13000 - 200 = 12800.
    for (const char16_t *footer : {u"15.640,00 zł", u"13.000,00 zł", u"200,00 zł", u"12.800,00 zł"})
        EXPECT_TRUE(texts.contains(QString::fromUtf16(footer))) << QString::fromUtf16(footer).toStdString();
}
