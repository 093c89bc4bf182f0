// The fiscal-register daily reports: their dialog, the module and its listing.
#include "support/PrintTestSupport.h"
#include "support/ErrorText.h"
#include "support/TypedNumbers.h"

#include "core/Settings.h"
#include "data/GenericSlotAccess.h"
#include "data/GenericItems.h"
#include "data/SmallRows.h"
#include "data/VqxList.h"
#include "documents/DocumentLists.h"
#include "documents/SmallDocuments.h"
#include "payments/ModulKasaFiskalna.h"
#include "payments/NowyRaportFiskalny.h"
#include "app/GridService.h"
#include "app/ModuleRegistry.h"
#include "support/DataFixture.h"
#include "ui/DateEdit.h"
#include "ui/EditGrid.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "documents/DocumentsParts.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <memory>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace FiscalReportsTestFile {

namespace {

// Keeps the amounts in the tests short. They are written the Polish way, with a decimal comma, as
// in "1234,56".
Money Zl(const char *text) { return StrToMoney(QString::fromLatin1(text)); }

class FiscalReports : public TPrintTest {
protected:
    FiscalReports()
    {
        // Members are built before this body runs, so m_data has already set up the data folder
        // and registered the document classes when the lists start.
        StartDocumentLists();
        RegisterKasaFiskalnaParts();
    }
    ~FiscalReports() override
    {
        // This body runs before the members are destroyed, so the lists are freed while the data
        // folder still exists.
        FreeDocumentLists();
        UnregisterModuleForms();
    }

    // A report of the day with the rate's net, VAT and gross amounts.
    static TRaportFiskalny *Add(TDateTime day, const char *number, int rate, const char *net, const char *vat,
                                const char *gross)
    {
        // The rate is a slot counted from 0, so 0 is 22 % and 1 is 7 %. The report goes straight
        // into the list, and the pointer returned lets a test find its grid row later.
        auto *report = new TRaportFiskalny;
        report->SetReportDate(day);
        report->SetNumber(QString::fromLatin1(number));
        report->SetNet(rate, Zl(net));
        report->SetVat(rate, Zl(vat));
        report->SetGross(rate, Zl(gross));
        FiscalReportsList()->Add(report);
        return report;
    }

    TScriptedDialogSeam seam;
    TDataFixture m_data{tmp, {.Parts = RegisterDocumentClasses,
                              .Folder = QStringLiteral("program/dane/Firma/"),
                              .ResetOptions = false}};
};

TEST_F(FiscalReports, TheDialogTakesTheAmountsPerRate)
{
    auto report = std::make_unique<TRaportFiskalny>();
    report->SetNet(0, Zl("100"));
    // The function is only queued here. It runs when EditRaportFiskalny opens the dialog further
    // down, so the checks inside it come before the ones that follow that call.
    seam.ExpectForm(QStringLiteral("TeNowyRaportFiskalny"), [](TVqxForm &form) {
        auto &f = static_cast<TeNowyRaportFiskalny &>(form);
        TVqxEditGrid &sg = *f.sg;
        // Row 0 holds the headings, so the slot of a rate lies one below its row: net slot 0 shows
        // in row 1. Columns 1, 2 and 3 are net, VAT and gross, and row 7 holds the totals.
        EXPECT_EQ(sg.Text(1, 1), QStringLiteral("100,00 zł"));
        EXPECT_EQ(sg.Text(2, 3), QStringLiteral("0,00 zł"));
        EXPECT_EQ(sg.Text(0, 0), QStringLiteral("Stawka"));
        EXPECT_EQ(sg.Text(7, 0), QStringLiteral("Razem"));
        const char16_t *const rates[] = {u"22%", u"7%", u"3%", u"0%", u"ZW", u"NP"}; // the report's slots
        for (int r = 1; r <= TRaportFiskalny::RateCount; ++r)
            EXPECT_EQ(sg.Text(r, 0), QString::fromUtf16(rates[r - 1])) << r;
        EXPECT_EQ(sg.CellAlignment(1, 1), Qt::AlignRight);
        // The VAT of 0 %, exempt and not subject has no field: read-only.
        for (int row = 1; row <= 6; ++row)
            EXPECT_EQ(sg.CanEditCell(row, 2), row <= 3) << row;
        EXPECT_FALSE(sg.CanEditCell(7, 1)) << "the totals";
        EXPECT_FALSE(sg.CanEditCell(1, 0)) << "the rates";
        f.eData->SetDate(EncodeDate(2007, 6, 13));
        f.eNumer->setText(QStringLiteral("R/13"));
        f.eUwagi->setText(QStringLiteral("zmiana 1"));
        // The dot parts the thousands and the comma the grosze, so this is 1000 złoty. Gross is
        // not worked out from net and VAT: 1000 and 70 would make 1070, yet the 1234,56 typed
        // below is kept.
        sg.TypeCell(2, 1, QStringLiteral("1.000,00"));
        sg.TypeCell(2, 2, QStringLiteral("70,00"));
        sg.TypeCell(2, 3, QStringLiteral("1.234,56"));
        EXPECT_EQ(ErrorTextOf([&] { sg.TypeCell(5, 3, QStringLiteral("abc")); }),
                  QStringLiteral(u"„abc” w polu „Brutto ZW” nie jest liczbą!"))
            << "no amount: refused, the cell keeps its 0";
        sg.TypeCell(6, 1, QStringLiteral("12,5"));
        // The totals follow each typed cell. The net is 100 from the report, 1000 for 7 % and
        // 12,50 for the last rate, 1112,50 together.
        EXPECT_EQ(sg.Text(7, 1), QStringLiteral("1.112,50 zł"));
        EXPECT_EQ(sg.Text(7, 2), QStringLiteral("70,00 zł"));
        EXPECT_EQ(sg.Text(7, 3), QStringLiteral("1.234,56 zł"));
        PressButton(form, QStringLiteral("bOK"));
    });
    // Opens the dialog, runs the function queued above and returns true because OK was pressed.
    // Only then does the report hold the typed values.
    EXPECT_TRUE(DocumentsServices().EditRaportFiskalny(report.get()));
    EXPECT_EQ(report->ReportDate(), EncodeDate(2007, 6, 13));
    EXPECT_EQ(report->Number(), QStringLiteral("R/13"));
    EXPECT_EQ(report->Remarks(), QStringLiteral("zmiana 1"));
    EXPECT_EQ(report->GetNet(1), Zl("1000"));
    EXPECT_EQ(report->GetVat(1), Zl("70"));
    EXPECT_EQ(report->GetGross(1), Zl("1234,56"));
    EXPECT_EQ(report->GetNet(5), Zl("12,5"));
    EXPECT_EQ(report->GetGross(4), Money());
    EXPECT_EQ(report->GetNetTotal(), Zl("1112,5"));
    EXPECT_EQ(report->GetVatTotal(), Zl("70"));
    EXPECT_EQ(report->GetGrossTotal(), Zl("1234,56"));

    seam.ExpectForm(QStringLiteral("TeNowyRaportFiskalny"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bAnuluj")); });
    // Cancelling answers false, which is how a caller knows that nothing was confirmed.
    EXPECT_FALSE(report->Edytuj());
}

// The net of 22 % typed as the table types it: the cell shows the value taken
// ("4.012" as 4.012,00 zł) and OK stores it, or the entry is refused naming
// the column, the rate and the text, the cell keeping what it held; a text
// the rule refuses that stands in a cell all the same stops the OK.
TEST_F(FiscalReports, ATypedAmountIsStoredAsShownOrRefusedByName)
{
    // Runs through a shared table of typed texts, taking for each the result that applies to a
    // number cell. An entry with a value must be accepted, one without must be refused.
    for (const TTypedNumber &row : TypedNumbers()) {
        const TTypedNumber n = row.On(TTypedRoad::NumberCell);
        const QString text = QString::fromUtf16(n.Text);
        SCOPED_TRACE(text.toStdString());
        auto report = std::make_unique<TRaportFiskalny>();
        // A known amount is set first, so that a refused entry can be told apart from one that was
        // stored as zero.
        report->SetNet(0, Zl("100"));
        seam.ExpectForm(QStringLiteral("TeNowyRaportFiskalny"), [&](TVqxForm &form) {
            TVqxEditGrid &sg = *static_cast<TeNowyRaportFiskalny &>(form).sg;
            const QString error = ErrorTextOf([&] { sg.TypeCell(1, 1, text); });
            if (n.Value) {
                EXPECT_EQ(error, QString());
                EXPECT_EQ(sg.Text(1, 1), text.contains(QLatin1Char('.')) ? MoneyToText(TypedNumberValue(n)) : TypedNumberShown(n))
                    << "a dotted number shows the value taken";
            } else {
                EXPECT_EQ(error, TypedNumberRefusalPart(n, QStringLiteral("Netto 22%")));
                EXPECT_EQ(sg.Text(1, 1), QStringLiteral("100,00 zł"));
                // Set in the cell as it stands (the grid folds only what is
                // typed), it is named so ("5½", not "5?").
                sg.SetText(1, 1, text);
                // The expected error for text placed directly in the cell. Clearing Shown in a
                // copy makes the refusal name the text as it stands, while n itself still
                // describes the typed road.
                TTypedNumber standing = n;
                standing.Shown = nullptr;
                seam.ExpectMessage(true, TypedNumberRefusalPart(standing, QStringLiteral("Netto 22%")));
                PressButton(form, QStringLiteral("bOK"));
                // OK with a bad cell shows the message and leaves the dialog open, since a modal
                // result of mrNone does not close it. The report must still hold its 100.
                EXPECT_EQ(form.ModalResult(), mrNone);
                EXPECT_EQ(report->GetNet(0), Zl("100")) << "nothing stored";
                // Puts a valid amount back. Without it the OK below would be refused as well and
                // the dialog would never close.
                sg.SetText(1, 1, QStringLiteral("100,00 zł"));
            }
            PressButton(form, QStringLiteral("bOK"));
        });
        EXPECT_TRUE(DocumentsServices().EditRaportFiskalny(report.get()));
        // Stops at the first row that leaves an answer unused, because the next row would
        // otherwise take it and fail for a reason of its own.
        ASSERT_TRUE(seam.AllAnswered());
        EXPECT_EQ(report->GetNet(0), n.Value ? TypedNumberValue(n) : Zl("100"));
    }
}

TEST_F(FiscalReports, EnterFinishesTheCellThenConfirmsTheDialog)
{
    auto report = std::make_unique<TRaportFiskalny>();
    seam.ExpectForm(QStringLiteral("TeNowyRaportFiskalny"), [](TVqxForm &form) {
        auto &f = static_cast<TeNowyRaportFiskalny &>(form);
        TVqxEditGrid &sg = *f.sg;
        form.activateWindow();
        // Key presses and the focus check need an active window, and a window becomes active only
        // some time after it is asked to. Hence the wait before the cell is opened.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        const QModelIndex cell = sg.model()->index(1, 1);
        sg.setCurrentIndex(cell);
        // Called through the base class, where edit with a single index is public. It opens the
        // editor as a child of the viewport, which is where the next line looks for it.
        static_cast<QAbstractItemView &>(sg).edit(cell);
        auto *editor = sg.viewport()->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        editor->setText(QStringLiteral("100"));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents(); // the cell is committed after the key
        // The focus stays in the grid (it went on to "Anuluj" before, where
        // the next Enter threw the typed report away).
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), &sg);
        EXPECT_EQ(sg.Text(7, 1), QStringLiteral("100,00 zł"));
        // No cell is being edited any more, so this Enter confirms the dialog. The first one only
        // finished the cell.
        QTest::keyClick(&sg, Qt::Key_Return);
    });
    EXPECT_TRUE(DocumentsServices().EditRaportFiskalny(report.get())) << "Enter in the grid is OK";
    EXPECT_EQ(report->GetNet(0), Zl("100"));
}

TEST_F(FiscalReports, GrossAmountsSurviveAReloadToTheGrosz)
{
    // Values a floating-point number of złoty cannot hold exactly, and what
    // older files may hold just beside them.
    const struct {
        // The stored number and the amount it must be read as. 0.1 + 0.2 is slightly more than 0.3
        // in binary and must still give 0,30; 1234.5599999 goes up to 1234,56 and 1234.56004 comes
        // down to the same amount.
        double stored;
        const char *gross;
    } read[] = {{1234.56, "1234,56"}, {1234.5599999, "1234,56"}, {0.1 + 0.2, "0,30"}, {99999999.99, "99999999,99"},
                {-12.34, "-12,34"}, {1234.56004, "1234,5600"}};
    // The date slot the gross amount of rate 0 is kept in, written raw.
    constexpr int kGrossOfRate0 = 1;
    for (const auto &c : read) {
        TRaportFiskalny report;
        // Writes the number into the slot directly and so bypasses SetGross, which is how a value
        // from an older file can be imitated.
        NumberedSlots(report).SetDate(kGrossOfRate0, c.stored);
        EXPECT_EQ(report.GetGross(0), Zl(c.gross)) << c.gross;
    }
    TRaportFiskalny *report = Add(EncodeDate(2007, 6, 1), "1", 0, "1003,71", "220,82", "1234,56");
    report->SetGross(5, Zl("0,07"));
    ASSERT_TRUE(FiscalReportsList()->Save());
    // Frees the list and starts it again, so the report comes back from the saved file. The old
    // pointer is not used after this; the report is fetched afresh as again.
    FreeDocumentLists();
    StartDocumentLists();
    auto *again = dynamic_cast<TRaportFiskalny *>(FiscalReportsList()->GetItem(0));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetGross(0), Zl("1234,56"));
    // 1234,56 in slot 0 and 0,07 in slot 5 give 1234,63, so both amounts have come through the
    // file to the grosz.
    EXPECT_EQ(again->GetGrossTotal(), Zl("1234,63"));
    seam.ExpectForm(QStringLiteral("TeNowyRaportFiskalny"), [](TVqxForm &form) {
        auto &f = static_cast<TeNowyRaportFiskalny &>(form);
        EXPECT_EQ(f.sg->Text(1, 3), QStringLiteral("1.234,56 zł"));
        PressButton(form, QStringLiteral("bOK"));
    });
    EXPECT_TRUE(EditRaportFiskalny(again));
    EXPECT_EQ(again->GetGross(0), Zl("1234,56")) << "an unchanged dialog keeps the amount";
}

TEST_F(FiscalReports, TheModuleListsTheRatesWithSales)
{
    TRaportFiskalny *seven = Add(EncodeDate(2007, 6, 2), "R<1>", 1, "100", "7", "107");
    // A gross amount without net: no line of its own, yet in the totals.
    TRaportFiskalny *grossOnly = Add(EncodeDate(2007, 6, 3), "R2", 0, "200", "44", "244");
    grossOnly->SetGross(4, Zl("50"));
    // A report of the last day of May. It must stay out of the rows and out of the footer once the
    // month is selected.
    Add(EncodeDate(2007, 5, 31), "maj", 1, "1", "0,07", "1,07");

    std::unique_ptr<TeModulKasaFiskalna> f(CreateForm<TeModulKasaFiskalna>());
    f->belka->SelectMonth();
    f->show();
    ASSERT_EQ(f->sg->RowCount(), 4) << "the title, two June reports and the footer";
    // The row is looked up by its object, so the test does not depend on the order in which the
    // module lists the reports.
    const int row = f->sg->RowOfObject(seven);
    ASSERT_GT(row, 0);
    EXPECT_EQ(f->sg->PlainCell(row, 1), QStringLiteral("2-06-2007"));
    EXPECT_EQ(f->sg->PlainCell(row, 2), QStringLiteral("R<1>"));
    EXPECT_TRUE(f->sg->Cell(row, 2).startsWith(QStringLiteral("R&lt;1"))) << "data escaped";
    // A cell holds several lines: the first for the whole report, then "- w tym:" and one line for
    // each rate with net sales. The wording of the first line is left open here.
    const QStringList labels = f->sg->PlainCell(row, 3).split(QStringLiteral("\r\n"));
    EXPECT_EQ(labels.size(), 3);
    EXPECT_EQ(labels.mid(1), (QStringList{QStringLiteral("- w tym:"), QStringLiteral("7%")}));
    EXPECT_TRUE(f->sg->PlainCell(row, 4).startsWith(QStringLiteral("100,00 zł")));
    EXPECT_TRUE(f->sg->Cell(row, 5).contains(QStringLiteral("<b>7,00 zł</b>")));
    EXPECT_TRUE(f->sg->PlainCell(row, 6).endsWith(QStringLiteral("107,00 zł")));

    const int other = f->sg->RowOfObject(grossOnly);
    EXPECT_EQ(f->sg->PlainCell(other, 3).split(QStringLiteral("\r\n")).size(), 3) << "only 22 % has net sales";
    // 244 for 22 % and 50 for the rate that has gross only make 294, although that second rate has
    // no line of its own.
    EXPECT_TRUE(f->sg->PlainCell(other, 6).startsWith(QStringLiteral("294,00 zł")));
    // The footer adds up the two June reports: gross 107 and 294 make 401, net 100 and 200 make
    // 300. Had the May report been counted, the sums would be 402,07 and 301.
    const int footer = f->sg->RowCount() - 1;
    EXPECT_TRUE(f->sg->PlainCell(footer, 6).contains(QStringLiteral("401,00")));
    EXPECT_TRUE(f->sg->PlainCell(footer, 4).contains(QStringLiteral("300,00")));
}

TEST_F(FiscalReports, ThePeriodBoundsAreWholeDays)
{
    // The fraction is the time of day. Reports late on the last day or at noon on the first test
    // whether a bound takes in its whole day.
    Add(EncodeDate(2007, 5, 31) + 0.9, "a", 0, "1", "0", "0");
    Add(EncodeDate(2007, 6, 1) + 0.5, "b", 0, "1", "0", "0");
    Add(EncodeDate(2007, 6, 30) + 0.99, "c", 0, "1", "0", "0");
    Add(EncodeDate(2007, 7, 1), "d", 0, "1", "0", "0");
    const struct {
        TDateTime from, to;
        const char *numbers;
    } cases[] = {{EncodeDate(2007, 6, 1), EncodeDate(2007, 6, 30), "bc"},
                 {0, 0, "abcd"},
                 {EncodeDate(2007, 6, 30), 0, "cd"},
                 {0, EncodeDate(2007, 6, 1), "ab"}};
    for (const auto &c : cases) {
        TStringsWithObjects found;
        CollectRaportyFiskalne(FiscalReportsList(), c.from, c.to, found);
        QString numbers;
        for (const auto &entry : found)
            numbers += static_cast<TRaportFiskalny *>(entry.Object)->Number();
        EXPECT_EQ(numbers, QString::fromLatin1(c.numbers));
    }
}

TEST_F(FiscalReports, NewEditDeleteAndTheLandscapeListing)
{
    std::unique_ptr<TeModulKasaFiskalna> f(CreateForm<TeModulKasaFiskalna>());
    f->belka->SelectMonth();
    f->show();
    seam.ExpectForm(QStringLiteral("TeNowyRaportFiskalny"), [](TVqxForm &form) {
        auto &d = static_cast<TeNowyRaportFiskalny &>(form);
        d.eData->SetDate(EncodeDate(2007, 6, 14));
        d.eNumer->setText(QStringLiteral("R/14"));
        d.sg->TypeCell(1, 1, QStringLiteral("10"));
        PressButton(form, QStringLiteral("bOK"));
    });
    f->bNowyClick();
    ASSERT_EQ(FiscalReportsList()->Count(), 1);
    auto *report = dynamic_cast<TRaportFiskalny *>(FiscalReportsList()->GetItem(0));
    ASSERT_TRUE(report);
    // The new report is in the grid straight after OK: its date lies in the selected month, and it
    // takes row 1 below the title.
    EXPECT_EQ(f->sg->RowOfObject(report), 1);
    seam.ExpectForm(QStringLiteral("TeNowyRaportFiskalny"), [](TVqxForm &form) {
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    f->bNowyClick();
    EXPECT_EQ(FiscalReportsList()->Count(), 1) << "a cancelled new report is not kept";

    // Editing works on the selected row, so the report has to be selected first.
    ASSERT_TRUE(SelectGridObject(f->sg, report));
    seam.ExpectForm(QStringLiteral("TeNowyRaportFiskalny"), [](TVqxForm &form) {
        static_cast<TeNowyRaportFiskalny &>(form).sg->TypeCell(1, 3, QStringLiteral("12,20"));
        PressButton(form, QStringLiteral("bOK"));
    });
    f->bEdytujClick();
    EXPECT_TRUE(f->sg->PlainCell(1, 6).startsWith(QStringLiteral("12,20 zł")));

    const QString pdf = tmp.Root() + QStringLiteral("wykaz.pdf");
    // Printing opens two dialogs one after the other, first the printer dialog and then the choice
    // of a file name for the PDF, so their answers are queued in that order.
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bWydrukuj")); });
    seam.ExpectSaveFile(pdf, QStringLiteral("PDF"));
    f->bDrukujWykazClick();
    // Stops the test if nothing was printed, since front() of an empty list must not be called.
    ASSERT_FALSE(Pages().empty());
    EXPECT_GT(Pages().front()->Size.width(), Pages().front()->Size.height()) << "landscape";
    const QString page = Texts(0).join(u'\n');
    EXPECT_TRUE(page.contains(QStringLiteral(u"Wykaz raportów fiskalnych"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("R/14")));
    EXPECT_TRUE(QFile::exists(pdf));
    const QString text = PdfText(pdf);
    // The text of the PDF is checked only if some could be read from it. The checks on the
    // recorded page above apply in any case.
    if (!text.isEmpty()) {
        // (pdftotext may give "fi" as its ligature)
        EXPECT_TRUE(text.contains(QStringLiteral(u"Wykaz raportów"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("R/14")));
    }

    // The same question is answered twice: no must leave the report in the list, and yes must
    // remove it.
    seam.ExpectMessage(false, QStringLiteral(u"Czy na pewno usunąć ten element?"));
    f->bUsunClick();
    EXPECT_EQ(FiscalReportsList()->Count(), 1);
    seam.ExpectMessage(true, QStringLiteral(u"Czy na pewno usunąć ten element?"));
    f->bUsunClick();
    EXPECT_EQ(FiscalReportsList()->Count(), 0);
    // The list is empty now and no report can be selected, so editing raises an error asking the
    // user to pick one and opens no dialog.
    EXPECT_EQ(ErrorTextOf([&] { f->bEdytujClick(); }), QStringLiteral(u"Zaznacz na liście raport kasy fiskalnej!"));
}

} // namespace

} // namespace FiscalReportsTestFile
