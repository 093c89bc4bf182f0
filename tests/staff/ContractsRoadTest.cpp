// The contracts' road in one program folder: a monthly mandate made in the
// new-contract wizard with its three bills, listed in the contracts module,
// its first bill paid, paid out in cash and printed, then the contractors'
// income of January with the PIT-4 data and of the year with the PIT-11/8B
// data, and the same after a save and a restart.
#include "StaffWizardSupport.h"

#include "core/Cp1250.h"
#include "core/TextMarkup.h"
#include "data/DataLists.h"
#include "data/TaxData.h"
#include "documents/PanelKontrahent.h"
#include "payments/Kasa.h"
#include "payments/NoweKasoweWplata.h"
#include "payments/PaymentsParts.h"
#include "platform/ProgramFolder.h"
#include "app/PrintEngine.h"
#include "app/PrintTemplates.h"
#include "printing/PrintingStartup.h"
#include "app/GridService.h"
#include "staff/ModulUmowy.h"
#include "staff/ModulUmowyPrzychody.h"
#include "staff/NowaUmowa.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/LookupCombo.h"
#include "ui/Notebook.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxComboBox.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace ContractsRoadTestFile {

namespace {

// Reads amounts through the program's own parser, so they can be written with the comma that the
// program shows, as in "682,80".
Money Zl(const char *text) { return StrToMoney(QString::fromUtf8(text)); }
// Grid cells hold markup. Taking it out and folding the spaces lets the checks compare what a
// person reads.
QString Plain(const QString &cell) { return HtmlToText(cell).simplified(); }

class ContractsRoad : public StaffWizardTest {
protected:
    // The parts are registered and the cash lists started before a window opens, because the road
    // goes through payments and printing. The firm's tax data is filled in full for the
    // declarations, while the contractor's is left incomplete, which the wizard warns about.
    ContractsRoad()
    {
        ResetPrinters();
        RegisterPaymentsParts();
        RegisterPrintingParts();
        StartKasaLists();
        InstallProgramTemplates();
        // The firm with complete tax data.
        auto *firm = static_cast<tVqxItem *>(UsersList()->GetItem(0));
        // A reference into the firm's own item, so the fields below change the list's data and not
        // a copy.
        TSkarboweDane &t = firm->Skarbowe.Get();
        t.Nazwapelna = QStringLiteral("Moja Firma Jan Kowalski");
        t.Imie = QStringLiteral("Jan");
        t.Nazwisko = QStringLiteral("Kowalski");
        t.Kraj = QStringLiteral("Polska");
        t.Wojewodztwo = QStringLiteral(u"łódzkie");
        t.Powiat = t.Gmina = t.Miejscowosc = t.Poczta = t.MiescowoscUrzedu = QStringLiteral(u"Łódź");
        t.Ulica = QStringLiteral("Piotrkowska");
        t.NrDomu = QStringLiteral("1");
        t.KodPocztowy = QStringLiteral("90-001");
        t.NIP = QStringLiteral("526-025-02-74");
        t.REGON = QStringLiteral("012345678");
        t.UrzadSkarbowy = QStringLiteral(u"Urząd Skarbowy Łódź-Śródmieście");
        // The contractor is known by the name "Zleceniobiorca A".
        auto *contractor = static_cast<tVqxItem *>(ContractorsList()->GetItem(0));
        contractor->Dane.Firma = contractor->Dane.Nazwa;
    }
    ~ContractsRoad() override
    {
        // The windows close before the cash lists are freed, so they do not outlive data they may
        // still show.
        contracts.reset();
        income.reset();
        FreeKasaLists();
        ResetPrinters();
    }

    void OpenContracts()
    {
        contracts = std::make_unique<TeModulUmowy>();
        contracts->resize(1100, 680);
        contracts->show();
        // Selecting the contract in code is followed by a call of the click handler, which stands
        // in for the mouse; the bills grid is checked right after this.
        SelectGridObject(contracts->sg, ContractsList()->GetItem(0));
        contracts->sgUmowyClick();
    }
    // The module's contract row and bills as the road expects them.
    void ExpectContractRows(bool firstPaid)
    {
        const TVqxGrid *sg = contracts->sg;
        // Row 0 is the heading, row 1 the contract and row 2 the total. A failed fatal check
        // leaves this helper only, and the test itself goes on.
        ASSERT_EQ(sg->RowCount(), 3);
        EXPECT_EQ(Plain(sg->Cell(1, 1)), QStringLiteral("UM/1/2007 zlecenie"));
        EXPECT_TRUE(Plain(sg->Cell(1, 2)).startsWith(QStringLiteral("Zleceniobiorca A")));
        // Three bills of the mandate add up: 3 x 1000 gross, 3 x 462,80 = 1.388,40 for ZUS, 3 x 61
        // = 183,00 tax and 3 x 682,80 = 2.048,40 net. With one contract the total row repeats
        // them, with the currency added.
        const char *totals[] = {"3.000,00", "1.388,40", "183,00", "2.048,40"};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Plain(sg->Cell(1, 7 + i)), QString::fromLatin1(totals[i]));
            EXPECT_EQ(Plain(sg->Cell(2, 7 + i)), QString::fromLatin1(totals[i]) + QStringLiteral(u" zł"));
        }
        const TVqxGrid *bills = contracts->sgRachunki;
        ASSERT_EQ(bills->RowCount(), 5);
        const char *dates[] = {"31-01-2007", "28-02-2007", "31-03-2007"};
        for (int row = 1; row <= 3; ++row)
            EXPECT_EQ(Plain(bills->Cell(row, 2)), QString::fromLatin1(dates[row - 1]));
        EXPECT_EQ(Plain(bills->Cell(1, 3)), firstPaid ? QStringLiteral("OK") : QString());
        // The last row counts the paid bills, so it shows 1 after the first payment and nothing
        // before it.
        EXPECT_EQ(Plain(bills->Cell(4, 3)), firstPaid ? QStringLiteral("1") : QString());
    }
    void OpenIncome()
    {
        income = std::make_unique<TeModulUmowyPrzychody>();
        income->resize(1100, 680);
        income->show();
    }
    static QString ProgramFile(const char *name)
    {
        return DecodeCp1250(TTempProgramFolder::ReadFile(ProgramFolder() + QString::fromLatin1(name)));
    }
    // The page of the form offered: printed to "Plik PDF".
    void ExpectOffered(const char *pdf)
    {
        seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                        [](TVqxForm &form) { PressButton(form, QStringLiteral("bWydrukuj")); })
            .ExpectSaveFile(m_home.Root() + QString::fromLatin1(pdf), QStringLiteral("PDF"));
    }
    // January of all persons: one heading and the paid bill; the PIT-4 data.
    void IncomeOfJanuary()
    {
        OpenIncome();
        income->cbKto->setCurrentIndex(income->cbKto->count() - 1);
        income->belka->SelectMonth();
        income->bPokazClick();
        // Just the paid bill is listed under the person; the other two are unpaid and stay out of
        // the income.
        ASSERT_EQ(income->sg->RowCount(), 4);
        EXPECT_EQ(Plain(income->sg->Cell(1, 1)), QStringLiteral("Zleceniobiorca A"));
        EXPECT_EQ(Plain(income->sg->Cell(2, 1)), QStringLiteral("UM/1/2007/1"));
        ExpectOffered("pit_4.pdf");
        income->bPIT4Click();
        EXPECT_TRUE(seam.AllAnswered());
        const QString data = ProgramFile("dane_pit_4.vqx");
        // The line is searched with its breaks on both sides. Without them "4=1" would also be
        // found inside "54=1", and a wrong field could pass.
        for (const char16_t *line : {u"4=1", u"5=2007", u"50=61,00 zł", u"51=61,00 zł", u"53=61,00 zł"})
            EXPECT_TRUE(data.contains(QStringLiteral("\r\n") + QString::fromUtf16(line) + QStringLiteral("\r\n")))
                << QString::fromUtf16(line).toStdString();
        EXPECT_TRUE(QFile::exists(ProgramFolder() + QStringLiteral("pit_4.htm")));
    }
    // The person over 2007: the PIT-11/8B data as the golden file.
    void IncomeOfTheYear()
    {
        income->cbKto->setCurrentIndex(0);
        income->belka->SelectYear();
        income->bPokazClick();
        ExpectOffered("pit_11.pdf");
        income->bWygenerujPIT11_8BClick();
        EXPECT_TRUE(seam.AllAnswered());
        const QString data = ProgramFile("dane_pit_11-8B.vqx");
        // The whole file must equal the stored one. The single lines after it name the figures
        // that matter, such as 1.000,00 - 162,58 = 837,42, so a difference is easier to place.
        EXPECT_EQ(data, DecodeCp1250(TTempProgramFile(MORWEK_TESTS_DIR "/staff/data" "/dane_pit_11-8B.vqx")));
        for (const char16_t *line : {u"52=1.000,00 zł", u"53=162,58 zł", u"54=837,42 zł", u"55=61,00 zł", u"68=-",
                                     u"75=187,10 zł", u"76=63,00 zł", u"79A=X"})
            EXPECT_TRUE(data.contains(QStringLiteral("\r\n") + QString::fromUtf16(line) + QStringLiteral("\r\n")))
                << QString::fromUtf16(line).toStdString();
        EXPECT_TRUE(QFile::exists(ProgramFolder() + QStringLiteral("pit_11-8B.htm")));
    }
    static QByteArray TTempProgramFile(const char *path) { return TTempProgramFolder::ReadFile(QString::fromUtf8(path)); }

    std::unique_ptr<TeModulUmowy> contracts;
    std::unique_ptr<TeModulUmowyPrzychody> income;
};

TEST_F(ContractsRoad, AMandateFromItsWizardToItsDeclarations)
{
    // Entry 43: the monthly mandate, its presets, the bills and the editor's OK.
    seam.ExpectForm(QStringLiteral("TeNowaUmowaZlecenie"), [this](TVqxForm &form) {
        auto &w = dynamic_cast<TeNowaUmowa &>(form);
        seam.ExpectMessage(true, QStringLiteral(u"Ostrzeżenie: Nie podano pełnych danych skarbowych kontrahenta!"));
        PressButton(form, QStringLiteral("bDalej"));
        EXPECT_EQ(w.nb->PageIndex(), 1);
        w.eTerminOd->SetDate(EncodeDate(2007, 1, 10));
        w.eTerminDo->SetDate(EncodeDate(2007, 3, 31));
        w.mPrzedmiot->setPlainText(QStringLiteral("Projekt strony internetowej"));
        w.rbStalaKwotaCoMiesiac->setChecked(true);
        w.eKwotaCoMiesiac->SetValue(Zl("1000"));
        w.ePierwszaWyplata->SetDate(EncodeDate(2007, 1, 31));
        w.eStalaKwotaPrzezIleMiesiecy->setValue(3);
        // One press has already led to page 1, so three more reach page 4, where the contributions
        // are chosen.
        for (int page = 1; page < 4; ++page)
            PressButton(form, QStringLiteral("bDalej"));
        // The menu's preset ticks its usual contributions first; accident insurance and the
        // guaranteed fund are then added by hand, which brings the amounts to those of the
        // expected totals.
        form.findChild<QAction *>(QStringLiteral("Standardowaumowazlecenie1"))->trigger();
        w.cbWypadkowe->setChecked(true);
        w.cbFGSP->setChecked(true);
        seam.ExpectMessage(true, QStringLiteral(u"Czy wystawić automatycznie rachunki"))
            .ExpectForm(QStringLiteral("TeEdycjaRozliczeniaUmowy"),
                        [](TVqxForm &editor) { PressButton(editor, QStringLiteral("bOK")); });
        PressButton(form, QStringLiteral("bDrukujUmowe"));
    });
    // Opening entry 43 runs the whole callback above before it returns, so the contract and its
    // bills exist from here on.
    ASSERT_TRUE(OpenNewDocument(43));
    ASSERT_TRUE(seam.AllAnswered());
    ASSERT_EQ(ContractsList()->Count(), 1);
    auto *contract = dynamic_cast<TUmowa *>(ContractsList()->GetItem(0));
    ASSERT_TRUE(contract);
    EXPECT_EQ(contract->Number(), QStringLiteral("UM/1/2007"));
    ASSERT_EQ(contract->BillCount(), 3);

    // Module 238: the contract, its totals and bills.
    OpenContracts();
    ExpectContractRows(false);

    // Bill 1 paid on its date.
    TRachunekUmowy *first = contract->Bill(0);
    SelectGridObject(contracts->sgRachunki, first);
    seam.ExpectInputBox(
        [](const TInputBoxRequest &request, TInputBoxResult &answer) {
            // The term shown is 14 days after the bill date of 31 January.
            EXPECT_EQ(request.DateCaption, QStringLiteral(u"Data zapłaty (termin 14-02-2007)"));
            answer.Date = EncodeDate(2007, 1, 31);
        },
        QStringLiteral(u"Czy oznaczyć ten rachunek jako zapłacony?"));
    contracts->bOznaczZaplaconoClick();
    ASSERT_TRUE(seam.AllAnswered());
    ExpectContractRows(true);

    // The cash payout: the cash wizard with the contractor and the net.
    SelectGridObject(contracts->sgRachunki, first);
    seam.ExpectForm(QStringLiteral("TeNoweKasoweWyplata"), [](TVqxForm &form) {
        // The payout form is handled through the class of the payment form, whose amount and title
        // fields it shares. The net of 682,80 must be filled in already, not typed.
        auto &w = static_cast<TeNoweKasoweWplata &>(form);
        EXPECT_EQ(w.eKwota[0]->Value(), Zl("682,80"));
        EXPECT_TRUE(w.eTytulem[0]->currentText().startsWith(QStringLiteral("Rachunek z dnia 31-01-2007")));
        TDane shown;
        PanelKontrahentGetDane(shown);
        EXPECT_EQ(shown.Nazwa, QStringLiteral("Zleceniobiorca A"));
        PressButton(form, QStringLiteral("bZapisz"));
    });
    contracts->bKWClick();
    ASSERT_TRUE(seam.AllAnswered());
    // Saving the form has to leave one entry in the current cash report.
    EXPECT_EQ(DefaultKasa()->RaportBiezacy().Wpisy().RawCount(), 1);

    // The bill printed to "Plik PDF".
    SelectGridObject(contracts->sgRachunki, first);
    ExpectOffered("rachunek.pdf");
    contracts->bDrukujRachunekClick();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(CurrentPrinterName(), QStringLiteral("Plik PDF"));
    EXPECT_TRUE(QFile::exists(m_home.Root() + QStringLiteral("rachunek.pdf")));

    // Module 249: January's PIT-4 and the year's PIT-11/8B.
    IncomeOfJanuary();
    IncomeOfTheYear();

    // Ctrl+S and a restart: the same rows and data.
    contracts.reset();
    income.reset();
    // Saved before the data layer is finished, and fatal, since a restart without the save would
    // read back a folder without the contract.
    ASSERT_TRUE(SaveAllLists());
    FinishDataLayer();
    FreeRetiredObjects();
    StartDataLayer();
    ASSERT_EQ(ContractsList()->Count(), 1);
    OpenContracts();
    ExpectContractRows(true);
    // With the old data files gone, the second round can pass only if the declarations are written
    // again from the loaded data.
    QFile::remove(ProgramFolder() + QStringLiteral("dane_pit_4.vqx"));
    QFile::remove(ProgramFolder() + QStringLiteral("dane_pit_11-8B.vqx"));
    IncomeOfJanuary();
    IncomeOfTheYear();
}

} // namespace

} // namespace ContractsRoadTestFile
