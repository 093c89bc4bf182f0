// The sales, purchase and margin registers: the figures of their rows,
// footers and the VAT-rate summary, the filters, the exports, deleting with
// the stock undone, the suppliers to pay and the sorted purchases list.
#include "ScriptedDialogSeam.h"
#include "support/ErrorText.h"
#include "documents/DocumentTestSupport.h"
#include "documents/ListModuleTestSupport.h"

#include "contacts/ContactsParts.h"
#include "core/Cp1250.h"
#include "core/ShellOpen.h"
#include "core/DateTimeFormat.h"
#include "core/TextMarkup.h"
#include "data/PartyItem.h"
#include "documents/DocumentsParts.h"
#include "documents/ModulFaktury.h"
#include "documents/RejestrMarzy.h"
#include "documents/RejestrSprzedazy.h"
#include "documents/RejestrZakupow.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "ui/VqxGrid.h"
#include "app/AppServices.h"
#include "core/Exceptions.h"
#include "ui/StepWork.h"
#include "EscAtProgress.h"
#include "support/SeparatedText.h"

#include <QAction>
#include <algorithm>
#include <QCheckBox>
#include <QMenu>

namespace {

// Builds documents straight on the program's lists, opens a register on them and compares the
// grid's cells, either as plain text or with their markup. Messages, picks and file names are
// queued on the seam before the command that asks for them, while printing, transfers and CRM
// entries are caught by handlers registered in the services. Documents are made before the
// register is opened, and amounts are worked out from small invoices whose figures can be checked
// by hand.
class Rejestry : public ListModuleTest {
protected:
    Rejestry() { host->resize(1200, 700); }

    // Makes a document of type T dated today and puts it on the list before it has any lines. The
    // returned pointer is for the caller to go on filling: lines, payments, a different party.
    // Name and firm are alike, so a test that needs them to differ has to change one of them
    // afterwards.
    template <class T = TFaktura>
    T *Document(tVqxList *list, const QString &number, const QString &contractor, bool grossPrices = false)
    {
        auto *d = new T;
        d->SetVatInvoice(true);
        d->SetGrossPrices(grossPrices);
        d->SetNumber(number);
        d->SetPaymentForm(QStringLiteral("przelew"));
        d->SetIssueDate(Today());
        d->SetSaleDate(Today());
        d->DaneKontrahenta.Edit().Firma = contractor;
        d->DaneKontrahenta.Edit().Nazwa = contractor;
        list->Add(d);
        return d;
    }
    // Decodes the file from code page 1250, so that Polish letters can be compared with ordinary
    // strings.
    static QString Read(const QString &file) { return DecodeCp1250(TTempProgramFolder::ReadFile(file)); }

    // A, B and C of the register's figures.
    void AddThreeInvoices()
    {
        // Net prices: 3 times 33,33 is 99,99, VAT 22,00 and gross 121,99.
        AddLine(*Document(InvoicesList(), QStringLiteral("A/1"), QStringLiteral("Alfa")), "3", "33,33", 22);
        // Gross prices: the 100 already holds the tax, which is 100 * 22 / 122 = 18,03, so net is
        // 81,97.
        AddLine(*Document(InvoicesList(), QStringLiteral("B/1"), QStringLiteral("Beta"), true), "1", "100", 22);
        // Two rates on one invoice: 50 at 7% gives 3,50 of VAT and 10 at 22% gives 2,20, so net is
        // 60, VAT 5,70 and gross 65,70. It is also the one paid in cash, which the cash filter
        // relies on.
        TFaktura *c = Document(InvoicesList(), QStringLiteral("C/1"), QStringLiteral("Gamma"));
        AddLine(*c, "1", "50", 7);
        AddLine(*c, "1", "10", 22);
        c->SetPaymentForm(QStringLiteral(u"gotówka"));
    }
};

// The markup that opens a right-aligned cell of several lines, with an empty bold part. Cells
// compared whole, with their markup, start with it.
const QString RightBold = QStringLiteral("<p align=\"alRight\"></><b></>");

// Checks the same three invoices in the short layout, with the summary of rates and in the full
// layout. Ticking a box redraws the open grid, so the row numbers have to be read anew after each
// change.
TEST_F(Rejestry, SalesRegisterSumsTheDocumentsAndTheirRates)
{
    AddThreeInvoices();
    auto *m = Open<TeModulRejestrSprzedazy>(233);
    ASSERT_NE(m, nullptr);
    TVqxGrid &sg = *m->sg;
    ASSERT_EQ(sg.RowCount(), 5); // titles, A, B, C, footer
    EXPECT_EQ(Plain(sg.Cell(1, 1)), QStringLiteral("A/1"));
    EXPECT_EQ(Plain(sg.Cell(1, 5)), QStringLiteral(u"99,99 zł"));
    EXPECT_EQ(sg.Cell(1, 6), QStringLiteral("22%"));
    EXPECT_EQ(Plain(sg.Cell(2, 8)), QStringLiteral(u"100,00 zł"));
    EXPECT_EQ(Plain(sg.Cell(2, 7)), QStringLiteral(u"18,03 zł"));
    EXPECT_EQ(Plain(sg.Cell(3, 8)), QStringLiteral(u"65,70 zł"));
    EXPECT_EQ(sg.Cell(3, 6), QString()) << "two rates: no single rate in the short layout";
    // The footer adds up the rows: net 99,99 + 81,97 + 60 = 241,96, VAT 22,00 + 18,03 + 5,70 =
    // 45,73, and gross 121,99 + 100 + 65,70 = 287,69.
    EXPECT_TRUE(Plain(sg.Cell(4, 5)).contains(QStringLiteral("241,96")));
    EXPECT_TRUE(Plain(sg.Cell(4, 7)).contains(QStringLiteral("45,73")));
    EXPECT_TRUE(Plain(sg.Cell(4, 8)).contains(QStringLiteral("287,69")));

    m->cbPodsumujStawkiVAT->setChecked(true);
    // The summary takes one row between the last document and the footer, with all the rates
    // inside its cells.
    ASSERT_EQ(sg.RowCount(), 6);
    EXPECT_EQ(Plain(sg.Cell(4, 2)), QStringLiteral("Podsumowanie stawek VAT:"));
    // Net by rate: 99,99 + 81,97 + 10 = 191,96 at 22%, and 50 at 7%. Invoice C is split between
    // the two, so sums taken by whole documents would not fit.
    EXPECT_EQ(sg.Cell(4, 5), RightBold + QStringLiteral("<br>") + MoneyHtmlCell(Zl("191,96")) +
                                 QStringLiteral("<br>") + MoneyHtmlCell(Zl("50")));
    EXPECT_EQ(sg.Cell(4, 6), RightBold + QStringLiteral("<br>22%<br>7%"));
    // VAT by rate: 22,00 + 18,03 + 2,20 = 42,23 and 3,50, together the 45,73 of the footer.
    EXPECT_EQ(sg.Cell(4, 7), RightBold + QStringLiteral("<br>") + MoneyHtmlCell(Zl("42,23")) +
                                 QStringLiteral("<br>") + MoneyHtmlCell(Zl("3,50")));
    // Gross by rate: 234,19 + 53,50 = 287,69, the same as the footer, so the summary neither loses
    // nor doubles anything.
    EXPECT_EQ(sg.Cell(4, 8), RightBold + QStringLiteral("<br>") + MoneyHtmlCell(Zl("234,19")) +
                                 QStringLiteral("<br>") + MoneyHtmlCell(Zl("53,50")));
    // The row carries no object, so a command run on it finds no document to work on.
    EXPECT_EQ(sg.RowObject(4), nullptr);
    EXPECT_TRUE(Plain(sg.Cell(5, 8)).contains(QStringLiteral("287,69"))) << "the footer stays last";

    // The full layout: C's rates one per line, the sale date as a month.
    m->cbPelneDane->setChecked(true);
    // The dash stands beside the invoice's total, and the rates follow in the order of its lines,
    // 7% before 22%. The summary above lists them the other way round.
    EXPECT_EQ(sg.Cell(3, 6), RightBold + QStringLiteral("-<br>7%<br>22%"));
    EXPECT_EQ(Plain(sg.Cell(1, 1)), QStringLiteral("A/1 Faktura VAT"));
    EXPECT_TRUE(Plain(sg.Cell(3, 9)).contains(QStringLiteral(u"gotówka")));
}

// Adds a bill and a correction to the three invoices, then switches the filters one by one. Each
// change builds on the boxes left ticked before it, so the order of the steps matters.
TEST_F(Rejestry, SalesRegisterFilters)
{
    AddThreeInvoices();
    auto *bill = Document(InvoicesList(), QStringLiteral("R/1"), QStringLiteral("Delta"));
    bill->SetVatInvoice(false);
    bill->SetWithoutVat(true);
    // A firm name that looks like a link: the cell must show it as text and not turn it into
    // markup.
    bill->DaneKontrahenta.Edit().Firma = QStringLiteral("<a href=\"file:///etc\">Delta</a>");
    AddLine(*bill, "1", "10", 22);
    TFaktura *correction = Document(InvoicesList(), QStringLiteral("K/1"), QStringLiteral("Alfa"));
    correction->SetCorrection(true);
    TTowaryItem *line = AddLine(*correction, "3", "10", 22);
    // The line went from 5 pieces to 3 at the same price and rate, so the correction is worth the
    // difference: net 30 - 50 = -20, VAT -4,40, gross -24,40.
    line->SetQuantityBefore(Zl("5"));
    line->SetPriceBefore(Zl("10"));
    line->SetVatRateBefore(Zl("22"));
    auto *m = Open<TeModulRejestrSprzedazy>(233);
    ASSERT_NE(m, nullptr);
    TVqxGrid &sg = *m->sg;
    // Titles, five documents and the footer. Sales are listed in the order they were added, so the
    // bill stands in row 4 and the correction in row 5.
    EXPECT_EQ(sg.RowCount(), 7) << "no kind box: every kind";
    EXPECT_EQ(sg.Cell(4, 2), QStringLiteral("&lt;a href=\"file:///etc\">Delta&lt;/a>")) << "data escaped";
    EXPECT_EQ(Plain(sg.Cell(5, 8)), QStringLiteral(u"-24,40 zł")) << "a correction shows its difference";
    m->cbPelneDane->setChecked(true);
    // The full layout gives the amount twice: the document's total first, then the line of its
    // only rate.
    EXPECT_EQ(sg.Cell(5, 5), RightBold + MoneyHtmlCell(Zl("-20")) + QStringLiteral("<br>") + MoneyHtmlCell(Zl("-20")));
    m->cbUkryjNieFiskalne->setChecked(true);
    // Column 9 is where the full layout shows the form of payment.
    EXPECT_TRUE(sg.IsHiddenColumn(9));
    m->cbGotowkowe->setChecked(true);
    // Only C is paid in cash, so one document is left between the titles and the footer.
    ASSERT_EQ(sg.RowCount(), 3);
    EXPECT_TRUE(Plain(sg.Cell(1, 1)).startsWith(QStringLiteral("C/1")));
    m->cbGotowkowe->setChecked(false);
    // The menu command works through the same boxes as the user does: it ticks corrections and
    // leaves bills unticked, which takes the bill out of the list.
    m->Korekty1Click();
    EXPECT_TRUE(m->cbKorekty->isChecked());
    EXPECT_FALSE(m->cbRachunki->isChecked());
    // Runs over the document rows only; row 0 holds the titles and the last one the footer.
    for (int row = 1; row < sg.RowCount() - 1; ++row)
        EXPECT_FALSE(Plain(sg.Cell(row, 1)).startsWith(QStringLiteral("R/1")));
    // The summary row holds no document.
    m->cbPodsumujStawkiVAT->setChecked(true);
    // With the footer last, the row before it is the summary. Selecting it and asking for the
    // invoice must end in the message, as there is no document behind it.
    EXPECT_EQ(ErrorTextOf([m] {
                  m->sg->SetCurrentCell(m->sg->RowCount() - 2, 1);
                  m->Pokaszczegyfaktury1Click();
              }),
              QStringLiteral(u"Wybierz jakąś fakturę."));
}

// The plain text file: every row (titles, documents, the summary of rates,
// the footer) read back with the title's fields, whatever the documents hold:
// a REGON and an address or none, one rate or two (a line per rate in a
// cell), a name with a tab or a line break, a name a spreadsheet would run.
TEST_F(Rejestry, SalesRegisterExportsByTheFileName)
{
    AddThreeInvoices();
    TDane &a = static_cast<TFaktura *>(InvoicesList()->GetItem(0))->DaneKontrahenta.Edit();
    // The tab is also the separator of the exported file, so inside a name it has to become a
    // space or the row would gain a field. The bar has no such role and must stay.
    a.Firma = QStringLiteral("A|B\tC");
    a.Regon = QStringLiteral("012345678");
    a.Adres = QStringLiteral(u"ul. Długa 1");
    a.Kod = QStringLiteral("00-950");
    a.Miasto = QStringLiteral("Warszawa");
    a.NIP = QStringLiteral("123-456-32-18");
    // A spreadsheet would take this name for a formula; the file must give it with an apostrophe
    // in front.
    static_cast<TFaktura *>(InvoicesList()->GetItem(1))->DaneKontrahenta.Edit().Firma = QStringLiteral("=1+1");
    // A line break inside a name must stay within its field and not start a new record.
    static_cast<TFaktura *>(InvoicesList()->GetItem(2))->DaneKontrahenta.Edit().Firma =
        QStringLiteral("Gamma\r\noddział 2");
    auto *m = Open<TeModulRejestrSprzedazy>(233);
    ASSERT_NE(m, nullptr);
    m->cbPelneDane->setChecked(true);
    m->cbPodsumujStawkiVAT->setChecked(true);
    const QString folder = m_home.Root();
    // The file name is queued before the command, which asks for it in the save dialog.
    seam.ExpectSaveFile(folder + QStringLiteral("rejestr.txt"));
    m->bZapiszRejestrSprzedazyDoPlikuClick();
    const QString text = Read(folder + QStringLiteral("rejestr.txt"));
    // No markup may be left in the text file, although the grid's cells are full of it.
    EXPECT_FALSE(text.contains(u'<'));
    const QList<QStringList> rows = ReadSeparatedRecords(text, u'\t');
    // Counts records, not lines of text, since a field can hold several lines. Titles, summary and
    // footer are among them.
    ASSERT_EQ(rows.size(), m->sg->RowCount());
    // Hidden columns are not written, so the width of the file is the number of columns shown, not
    // the number the grid has.
    int shown = 0;
    for (int col = 0; col < m->sg->ColCount(); ++col)
        shown += m->sg->IsHiddenColumn(col) ? 0 : 1;
    ASSERT_EQ(rows[0].size(), shown);
    for (const QStringList &row : rows)
        EXPECT_EQ(row.size(), rows[0].size()) << row.join(u'|').toStdString();
    // Takes the row and the column as they are in the file and turns CRLF inside a field into a
    // single line feed, so one expected text fits both kinds of break.
    const auto field = [&rows](int r, int c) { return QString(rows[r][c]).replace(QStringLiteral("\r\n"), u"\n"_qs); };
    // The number and the kind in one field, the party's lines in theirs.
    EXPECT_EQ(field(1, 1), QStringLiteral("A/1\nFaktura VAT"));
    EXPECT_EQ(field(1, 2), QStringLiteral(u"A|B C\n00-950 Warszawa, ul. Długa 1"));
    EXPECT_EQ(field(1, 3), QStringLiteral("123-456-32-18\n012345678"));
    EXPECT_TRUE(field(2, 2).startsWith(QStringLiteral("'=1+1"))) << "read as text";
    // B has neither a NIP nor a REGON, and its field must then be empty rather than hold bare line
    // breaks.
    EXPECT_EQ(field(2, 3), QString());
    // C: the amounts of its two rates under their own titles.
    EXPECT_TRUE(field(3, 2).startsWith(QStringLiteral("Gamma"))) << field(3, 2).toStdString();
    EXPECT_EQ(field(3, 6), QStringLiteral("-\n7%\n22%"));
    // The total comes first, then 50 + 3,50 = 53,50 at 7% and 10 + 2,20 = 12,20 at 22%, in the
    // same order as the rates in the field before.
    EXPECT_EQ(field(3, 8), QStringLiteral(u"65,70 zł\n53,50 zł\n12,20 zł"));
    EXPECT_EQ(field(4, 2), QStringLiteral("Podsumowanie stawek VAT:"));
    // Each field is the plain text of its cell, its lines one under another.
    for (int row = 0; row < m->sg->RowCount(); ++row) {
        // Works out from the grid what the file should hold, so every cell is checked and not just
        // the few picked out above. Hidden columns are skipped, which keeps the two lists in step.
        QStringList fields;
        for (int col = 0; col < m->sg->ColCount(); ++col)
            if (!m->sg->IsHiddenColumn(col)) {
                // Splits the cell at its line breaks before the markup is taken off, since each
                // part becomes one line of the field.
                QStringList lines;
                for (const QString &part : m->sg->Cell(row, col).split(QStringLiteral("<br>"), Qt::KeepEmptyParts,
                                                                       Qt::CaseInsensitive))
                    lines << HtmlToText(part).replace(QStringLiteral("\r\n"), u"\n"_qs);
                // Empty lines at either end are dropped, as the file leaves them out; those in the
                // middle stay, because they keep amounts and rates beside each other.
                while (!lines.isEmpty() && lines.last().isEmpty())
                    lines.removeLast();
                while (!lines.isEmpty() && lines.first().isEmpty())
                    lines.removeFirst();
                fields << lines.join(u'\n');
            }
        QStringList read;
        for (int col = 0; col < rows[row].size(); ++col) {
            // An apostrophe that the export put in front is taken off before comparing, but one
            // that belongs to the cell itself is kept.
            QString f = field(row, col);
            if (f.startsWith(u'\'') && !fields.value(col).startsWith(u'\''))
                f.remove(0, 1);
            read << f;
        }
        EXPECT_EQ(read, fields) << row;
    }

    // The format goes by the extension, whatever its case: .HTM gives a whole page.
    m->SaveRegisterToFile(folder + QStringLiteral("rejestr.HTM"));
    EXPECT_TRUE(Read(folder + QStringLiteral("rejestr.HTM")).contains(QStringLiteral("<html"), Qt::CaseInsensitive));
    // The .xls file is an HTML table under a spreadsheet's extension, so it can be checked as
    // text.
    m->SaveRegisterToFile(folder + QStringLiteral("rejestr.xls"));
    EXPECT_TRUE(Read(folder + QStringLiteral("rejestr.xls")).contains(QStringLiteral("<table"), Qt::CaseInsensitive));
    // Only the last extension counts: the name also contains .txt, but the cells are written with
    // their markup, unlike in the plain text file.
    m->SaveRegisterToFile(folder + QStringLiteral("rejestr.txt.csv"));
    // The cells as they are, each read back whole (its quotes doubled inside
    // the quotes a spreadsheet takes it in).
    const QList<QStringList> csv = ReadSeparatedRecords(Read(folder + QStringLiteral("rejestr.txt.csv")), u'\t');
    EXPECT_EQ(csv.size(), m->sg->RowCount());
    EXPECT_TRUE(std::any_of(csv.begin(), csv.end(), [](const QStringList &fields) {
        return fields.join(u'\t').contains(QStringLiteral("<p align=\"alRight\"></>"));
    }));

    // The rows read in the smallest slices give the same files; Esc at the
    // progress leaves the file there before as it was.
    UseSmallestStepWorkSlices(true);
    // Puts the slices back when the test ends in any way, an early return from a failed ASSERT
    // included. The setting is global, so without this it would carry over to the tests that
    // follow.
    struct TSlicesBack {
        ~TSlicesBack() { UseSmallestStepWorkSlices(false); }
    } slicesBack;
    for (const QString &name : {QStringLiteral("rejestr.txt"), QStringLiteral("rejestr.HTM")}) {
        // The file written earlier at the normal slice size is the pattern; the next save must
        // give the same bytes.
        const QByteArray whole = TTempProgramFolder::ReadFile(folder + name);
        m->SaveRegisterToFile(folder + name);
        EXPECT_EQ(TTempProgramFolder::ReadFile(folder + name), whole) << name.toStdString();
        // Made only after the undisturbed save above, so that Esc strikes just the save below. It
        // lives to the end of this pass of the loop.
        TEscAtProgress esc(StepWorkText(QStringLiteral(u"Zapisuję plik ") + name), host.get(), 2);
        // Puts known old content in the file, so that a half-written or emptied file would be
        // noticed after the break.
        m_home.WriteFile(name, "poprzedni plik");
        EXPECT_THROW(m->SaveRegisterToFile(folder + name), EVqxIntBreak);
        EXPECT_TRUE(esc.Pressed()) << esc.Texts.join(u'|').toStdString();
        EXPECT_EQ(TTempProgramFolder::ReadFile(folder + name), QByteArray("poprzedni plik"));
    }
    // No file name comes back from the dialog this time, so the command has to end without
    // queueing up any further question.
    seam.ExpectSaveFile(QString());
    m->bZapiszRejestrSprzedazyDoPlikuClick();
    EXPECT_TRUE(seam.AllAnswered());
}

// Runs the same command twice, first declined at the second question and then confirmed, and
// compares the list, the quantity and the stock log after each run.
TEST_F(Rejestry, DeletingASalesDocumentUndoesItsStockOnlyWhenConfirmed)
{
    TFaktura *d = Document(InvoicesList(), QStringLiteral("F/1"), QStringLiteral("Alfa"));
    AddLine(*d, "2", "10", 22, QStringLiteral("Cegła"));
    // Takes the goods off the stock as a sale does. Without this step there would be nothing to
    // undo when the document is deleted.
    d->TakeStockOff();
    ASSERT_TRUE(d->StockSettled());
    auto *goods = dynamic_cast<TTowaryItem *>(WarehouseList(1)->GetItem(0));
    ASSERT_NE(goods, nullptr);
    // Read after the sale was taken off, so it is the level to which the 2 pieces must come back.
    const Money stock = goods->Quantity();
    const QString logBefore = Read(StockLogFile());
    auto *m = Open<TeModulRejestrSprzedazy>(233);
    ASSERT_NE(m, nullptr);
    // Two questions guard the deletion. Here the first is agreed to and the second declined, which
    // must leave the document, the quantity and the log as they were.
    seam.ExpectMessage(true, QStringLiteral(u"Czy usunąć fakturę z listy, na zawsze i definitywnie?"));
    seam.ExpectMessage(false, QStringLiteral(u"Stany magazynowe zostaną zaktulizowane."));
    m->Usutfakturzlisty1Click();
    EXPECT_EQ(InvoicesList()->Count(), 1);
    EXPECT_EQ(goods->Quantity(), stock);
    EXPECT_EQ(Read(StockLogFile()), logBefore);
    // A shorter piece of the same question is enough, as the seam looks for the expected text
    // within the message.
    seam.ExpectMessage(true, QStringLiteral(u"Czy usunąć fakturę z listy"));
    seam.ExpectMessage(true, QStringLiteral(u"Czy na pewno usunąć ten dokument?"));
    m->Usutfakturzlisty1Click();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(InvoicesList()->Count(), 0);
    EXPECT_EQ(goods->Quantity(), stock + Zl("2"));
    // The log is only checked for having grown, not for its wording.
    EXPECT_GT(Read(StockLogFile()).size(), logBefore.size()) << "the restore is logged";
}

// Compares a paid and an unpaid purchase side by side, then deletes the unpaid one. A purchase
// adds goods to the stock, so deleting it has to take them off, the reverse of a sale.
TEST_F(Rejestry, PurchaseRegisterRowsAndDeleteTakesTheStockBackOff)
{
    auto *paid = Document<TFakturaZakupowa>(PurchasesList(), QStringLiteral("Z/1"), QStringLiteral("Dostawca"));
    AddLine(*paid, "1", "100", 22);
    paid->SetPaid(true);
    // The payment equals the gross amount, 100 + 22 = 122, so the invoice is settled in fact and
    // not just marked. release() gives up the pointer, and the list of payments takes it over.
    paid->Wplaty().AddRaw(NewWplata(QStringLiteral("w"), Zl("122"), Today(), false, false, false).release());
    paid->SetDueDate(Today() - 5);
    paid->SetPurchaseVatKind(2);
    auto *open = Document<TFakturaZakupowa>(PurchasesList(), QStringLiteral("Z/2"), QStringLiteral("<i>Hurt</i>"));
    // 3 times 10 net with 22% gives 36,60 gross, the only amount still to pay in this test.
    AddLine(*open, "3", "10", 22, QStringLiteral("Cegła"));
    open->DaneKontrahenta.Edit().NIP = QStringLiteral("123-456-32-18");
    open->SetDueDate(Today() - 1);
    // Brings the 3 pieces into the warehouse, which makes the record that the next lines look up.
    open->AddStock();
    ASSERT_TRUE(open->StockSettled());
    auto *goods = dynamic_cast<TTowaryItem *>(WarehouseList(1)->GetItem(0));
    ASSERT_NE(goods, nullptr);
    EXPECT_EQ(goods->Quantity(), Zl("3"));

    auto *m = Open<TeModulRejestrZakupow>(243);
    ASSERT_NE(m, nullptr);
    TVqxGrid &sg = *m->sg;
    ASSERT_EQ(sg.RowCount(), 4);
    // Purchases are listed with the newest first, so Z/2 stands in row 1 and Z/1 in row 2, the
    // reverse of the order they were made in.
    EXPECT_TRUE(Plain(sg.Cell(1, 2)).startsWith(QStringLiteral("<i>Hurt</i>"))) << "newest first, escaped";
    // The NIP is shown as a link that starts with "N:", the form the register's anchor handler
    // takes to open the contractor's dossier.
    EXPECT_TRUE(sg.Cell(1, 2).contains(QStringLiteral("HREF=\"N:123-456-32-18\"")));
    EXPECT_EQ(sg.Cell(1, 6), CellTwoLines(0, DueDateHtml(Today() - 1), QStringLiteral("przelew"), true));
    EXPECT_EQ(sg.Cell(2, 6), QString()) << "a paid invoice shows no due date";
    // The kind set on Z/1 appears as text, while Z/2, where none was set, shows a dash.
    EXPECT_EQ(sg.Cell(2, 8), QStringLiteral("netto+VAT"));
    EXPECT_EQ(sg.Cell(1, 8), QStringLiteral("-"));
    EXPECT_TRUE(Plain(sg.Cell(3, 7)).contains(QStringLiteral("36,60"))) << "only the unpaid one's remainder";
    // The gross column counts both invoices, 122 + 36,60 = 158,60, while the column of what is
    // left to pay counts the unpaid one alone.
    EXPECT_TRUE(Plain(sg.Cell(3, 5)).contains(QStringLiteral("158,60")));
    m->cbTylkoNieZaplacone->setChecked(true);
    EXPECT_EQ(sg.RowCount(), 3);

    // The delete command works on the current row, so Z/2 is selected first. The declined first
    // attempt leaves the selection in place for the second.
    sg.SetCurrentCell(1, 1);
    seam.ExpectMessage(true, QStringLiteral(u"Czy usunąć to zamówienie?"));
    seam.ExpectMessage(false, QStringLiteral(u"Czy na pewno usunąć ten dokument?"));
    m->bUsunClick();
    EXPECT_EQ(PurchasesList()->Count(), 2);
    EXPECT_EQ(goods->Quantity(), Zl("3"));
    seam.ExpectMessage(true, QStringLiteral(u"Czy usunąć to zamówienie?"));
    seam.ExpectMessage(true, QStringLiteral(u"Czy na pewno usunąć ten dokument?"));
    m->bUsunClick();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(PurchasesList()->Count(), 1);
    // The 3 pieces that came in are taken off again, and the record of the goods itself is still
    // there with nothing in stock.
    EXPECT_EQ(goods->Quantity(), Money()) << "the quantities it added went back off";
}

// Sets up one invoice for each rule: two for one account, one overdue, one paid in part, one due
// too late, one paid and one without a rate of exchange. All share the supplier's name, so only
// the account tells the groups apart.
TEST_F(Rejestry, SuppliersToPayAreSummedPerSupplierAndPaidByTransfer)
{
    // Prices are gross, so the amount given is the amount to pay. dueIn counts days from today,
    // and a negative number makes the invoice overdue.
    const auto invoice = [this](const char *number, const char *gross, const char *account, int dueIn) {
        auto *d = Document<TFakturaZakupowa>(PurchasesList(), QString::fromLatin1(number), QStringLiteral("Hurtownia"),
                                             true);
        AddLine(*d, "1", gross, 22);
        d->DaneKontrahenta.Edit().Konto = QString::fromLatin1(account);
        d->SetDueDate(Today() + dueIn);
        return d;
    };
    invoice("Z/1", "123", "11", 3);
    invoice("Z/2", "246", "11", 0);
    // Ten days late: overdue invoices belong to the list too, there is no lower limit on the date.
    invoice("Z/3", "50", "22", -10);
    // Due in exactly seven days, so it sits on the edge and must still be taken in. With 40 of 100
    // paid, 60 is left.
    TFakturaZakupowa *part = invoice("Z/4", "100", "33", 7);
    part->Wplaty().AddRaw(NewWplata(QStringLiteral("w"), Zl("40"), Today(), false, false, false).release());
    invoice("Z/5", "999", "44", 30); // due later: not in the seven days
    TFakturaZakupowa *paid = invoice("Z/6", "10", "55", 0);
    paid->SetPaid(true);
    paid->Wplaty().AddRaw(NewWplata(QStringLiteral("w"), Zl("10"), Today(), false, false, false).release());
    // In forints without a rate: no złoty of it to pay, so in no sum.
    invoice("Z/7", "100000", "11", 0)->SetCurrencyIndex(19);

    const QList<TDostawcaDoZaplaty> list = DostawcyDoZaplaty(PurchasesList());
    ASSERT_EQ(list.size(), 3);
    // The newest first: the part-paid one, then the other account, then the pair.
    EXPECT_EQ(list.at(0).Amount, Zl("60"));
    EXPECT_EQ(list.at(1).Amount, Zl("50"));
    // Z/1 and Z/2 share account 11, so they make one transfer of 123 + 246 = 369, with the newer
    // number first in the title. The forint invoice has the same account and must not change this
    // sum.
    EXPECT_EQ(list.at(2).Amount, Zl("369"));
    EXPECT_EQ(list.at(2).Title, QStringLiteral("Faktura Z/2, Z/1"));

    // Holds what the register passes to the new transfer, so it can be checked after the command
    // returns.
    struct {
        QString account, title;
        Money amount;
        TDateTime date = 0;
    } made;
    DocumentsServices().ShowNewPrzelewFor.Register([&made](const TDane &dane, const QString &title, Money amount,
                                                  TDateTime date) {
        made = {dane.Konto, title, amount, date};
        return true;
    });
    auto *m = Open<TeModulRejestrZakupow>(243);
    ASSERT_NE(m, nullptr);
    // Item 2 is the third on the list, the joined pair worth 369.
    seam.ExpectPick(2, QStringLiteral("Dostawcy do opłacenia"));
    m->bZaplacDostawcyClick();
    EXPECT_EQ(made.account, QStringLiteral("11"));
    EXPECT_EQ(made.title, QStringLiteral("Faktura Z/2, Z/1"));
    EXPECT_EQ(made.amount, Zl("369"));
    // The transfer is dated today, though the two invoices are due on different days.
    EXPECT_EQ(made.date, Today());
    // Cancels the chooser; the command has to end there without a message.
    seam.ExpectPick(-1);
    m->bZaplacDostawcyClick();
    EXPECT_TRUE(seam.AllAnswered());

    // With no purchases at all the command says so instead of showing an empty chooser.
    PurchasesList()->Clear();
    EXPECT_EQ(ErrorTextOf([m] { m->bZaplacDostawcyClick(); }), QStringLiteral(u"Nie mam nic do zapłacenia w ciągu 7 dni."));
}

// Mixes unpaid invoices with paid ones, two of them on the same day, to show the order between the
// groups and also within equal dates.
TEST_F(Rejestry, SortingByPaymentDatePutsTheUnpaidFirstAndSaves)
{
    const struct {
        const char *number;
        int paidDaysAgo; // 0: no payment date
    } rows[] = {{"Z/1", 3}, {"Z/2", 0}, {"Z/3", 10}, {"Z/4", 3}, {"Z/5", 0}};
    for (const auto &r : rows) {
        auto *d = Document<TFakturaZakupowa>(PurchasesList(), QString::fromLatin1(r.number), QStringLiteral("D"));
        AddLine(*d, "1", "10", 22);
        // Half a day is added so that the payment dates carry a time. Zero stands for no payment
        // date and must stay exactly zero.
        d->SetPaymentDate(r.paidDaysAgo ? Today() - r.paidDaysAgo + 0.5 : 0);
    }
    auto *m = Open<TeModulRejestrZakupow>(243);
    ASSERT_NE(m, nullptr);
    m->Posort1Click();
    QStringList order;
    for (qsizetype i = 0; i < PurchasesList()->Count(); ++i)
        order << static_cast<TCustomFaktura *>(PurchasesList()->GetItem(i))->Number();
    // The unpaid Z/2 and Z/5 come first, then the oldest payment, Z/3. Z/1 and Z/4 were paid at
    // the same time and keep the order they had before.
    EXPECT_EQ(order, (QStringList{"Z/2", "Z/5", "Z/3", "Z/1", "Z/4"}));
    EXPECT_TRUE(QFile::exists(CurrentIdentityFolder + QStringLiteral("Rejestr zakupow.dat")));
    // The sorted list was written by the command itself, so no change is left waiting to be saved.
    EXPECT_FALSE(PurchasesList()->IsModified());
    EXPECT_EQ(Plain(m->sg->Cell(1, 3)), QStringLiteral("Z/4")) << "the register lists the newest first";
}

// Three margin invoices and an ordinary one: a single rate, two rates, and a settled advance. The
// purchase price on each line is what the margin is counted from.
TEST_F(Rejestry, MarginRegisterShowsTheMarginAndStrikesSettledAdvances)
{
    auto *plain = Document(InvoicesList(), QStringLiteral("F/1"), QStringLiteral("Inny"));
    AddLine(*plain, "1", "10", 22);
    auto *margin = Document<TFaVATmarza>(InvoicesList(), QStringLiteral("M/1"), QStringLiteral("Alfa"), true);
    AddLine(*margin, "1", "150", 22)->SetPurchasePrice(Zl("100"));
    auto *mixed = Document<TFaVATmarza>(InvoicesList(), QStringLiteral("M/2"), QStringLiteral("Beta"), true);
    AddLine(*mixed, "1", "50", 22)->SetPurchasePrice(Zl("40"));
    AddLine(*mixed, "1", "50", 7)->SetPurchasePrice(Zl("40"));
    auto *advance = Document<TFaVATmarza>(InvoicesList(), QStringLiteral("M/3"), QStringLiteral("Gamma"), true);
    AddLine(*advance, "1", "20", 22)->SetPurchasePrice(Zl("10"));
    // Both marks are needed for the row to be struck through: it is an advance, and it has been
    // settled by a later invoice.
    advance->SetAdvanceInvoice(true);
    advance->SetAdvanceSettled(true);

    auto *m = Open<TeModulRejestrMarzy>(221);
    ASSERT_NE(m, nullptr);
    TVqxGrid &sg = *m->sg;
    // Titles, three margin invoices and the footer; F/1 is left out. The newest stands first, so
    // M/1, made before the others, is in row 3.
    ASSERT_EQ(sg.RowCount(), 5) << "only the margin invoices";
    EXPECT_TRUE(Plain(sg.Cell(3, 1)).startsWith(QStringLiteral("M/1")));
    EXPECT_EQ(Plain(sg.Cell(3, 4)), QStringLiteral(u"150,00 zł"));
    EXPECT_EQ(Plain(sg.Cell(3, 5)), QStringLiteral(u"100,00 zł"));
    EXPECT_EQ(Plain(sg.Cell(3, 6)), QStringLiteral(u"50,00 zł"));
    EXPECT_EQ(Plain(sg.Cell(3, 7)), QStringLiteral("22%"));
    // The margin is 150 - 100 = 50 and already holds the tax: 50 * 22 / 122 = 9,02, which leaves
    // 40,98 net. Tax on the whole 150 would be 27,05.
    EXPECT_EQ(Plain(sg.Cell(3, 8)), QStringLiteral(u"9,02 zł"));
    EXPECT_EQ(Plain(sg.Cell(3, 9)), QStringLiteral(u"40,98 zł"));
    // The purchase and the net margin together: 100 + 40,98 = 140,98.
    EXPECT_EQ(Plain(sg.Cell(3, 10)), QStringLiteral(u"140,98 zł"));
    // M/2 has lines at 22% and 7%, so no single rate can be shown.
    EXPECT_EQ(Plain(sg.Cell(2, 7)), QStringLiteral("-"));
    EXPECT_TRUE(sg.Cell(1, 4).contains(QStringLiteral("<s>"), Qt::CaseInsensitive)) << sg.Cell(1, 4).toStdString();
    // 150 + 100 + 20 = 270, with the settled advance included.
    EXPECT_TRUE(Plain(sg.Cell(4, 4)).contains(QStringLiteral("270,00"))) << "the struck-through one still counts";
    // Purchases add up in the same way: 100 + 80 + 10 = 190.
    EXPECT_TRUE(Plain(sg.Cell(4, 5)).contains(QStringLiteral("190,00")));
}

// "Zapisz filtrowane faktury do CRM": the margin invoices the register lists
// go into the CRM journal as from the invoices module, nothing else.
TEST_F(Rejestry, MarginRegisterCopiesTheListedMarginInvoicesToTheCrm)
{
    // An ordinary invoice on the same list, which the register does not show and must not copy.
    AddLine(*Document(InvoicesList(), QStringLiteral("F/1"), QStringLiteral("Inny")), "1", "10", 22);
    auto *margin = Document<TFaVATmarza>(InvoicesList(), QStringLiteral("M/1"), QStringLiteral("Alfa"), true);
    AddLine(*margin, "1", "150", 22)->SetPurchasePrice(Zl("100"));
    QStringList numbers;
    // Keeps just the document number of each entry, which is enough to tell what was copied and
    // how many times.
    DocumentsServices().AddCrmEntry.Register([&](const QString &, const QString &, const QString &, const QString &,
                                                 const QString &number, const TDane &, bool, TDateTime, Money) {
        numbers << number;
    });
    auto *m = Open<TeModulRejestrMarzy>(221);
    ASSERT_NE(m, nullptr);
    // Looks the command up by its object name and triggers it, so the menu's own connection is
    // tested and not only the handler behind it.
    QAction *command = m->pmFaktury->findChild<QAction *>(QStringLiteral("ZapiszfiltrowanefakturydoCRM1"));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text(), QStringLiteral("Zapisz filtrowane faktury do CRM"));
    // Fills the first field of the input box, which opens before anything is copied.
    seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &result) { result.Text[0] = QStringLiteral("Marża"); },
                        QStringLiteral("Zapisz faktury do CRM"));
    seam.ExpectMessage(true, QStringLiteral(u"Ilość wpisów dodanych do CRM: 1"));
    command->trigger();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(numbers, QStringList{QStringLiteral("M/1")});
}

// The same sale of 1 220,00 over a purchase of 1 000,00 kept in net prices
// (as older invoices are), in gross prices and with VAT per line: each row
// and the totals show the same margin, VAT and net, the purchase taken off
// once.
TEST_F(Rejestry, MarginRegisterIsTheSameInEveryPriceMode)
{
    const struct {
        const char *Number;
        bool Gross, PerLine;
    } modes[] = {{"M/net", false, false}, {"M/gross", true, false}, {"M/line", true, true}};
    for (const auto &mode : modes) {
        // All three documents hold the same line of 1220 bought for 1000; only the price mode and
        // the way of counting VAT differ.
        auto *d = Document<TFaVATmarza>(InvoicesList(), QString::fromLatin1(mode.Number), QStringLiteral("Alfa"),
                                        mode.Gross);
        d->SetVatPerLine(mode.PerLine);
        AddLine(*d, "1", "1220", 22)->SetPurchasePrice(Zl("1000"));
    }
    auto *m = Open<TeModulRejestrMarzy>(221);
    ASSERT_NE(m, nullptr);
    TVqxGrid &sg = *m->sg;
    ASSERT_EQ(sg.RowCount(), 5);
    // The margin is 1220 - 1000 = 220, its tax 220 * 22 / 122 = 39,67 and its net part 180,33; the
    // last column is 1000 + 180,33. Taking the purchase off twice would already show in the third
    // figure.
    const char16_t *row[] = {u"1.220,00 zł", u"1.000,00 zł", u"220,00 zł", u"22%",
                             u"39,67 zł",    u"180,33 zł",   u"1.180,33 zł"};
    // Three times each figure of a row, as in 3 * 39,67 = 119,01. The null marks the rate column,
    // which has no total.
    const char16_t *totals[] = {u"3.660,00", u"3.000,00", u"660,00", nullptr, u"119,01", u"540,99", u"3.540,99"};
    // Index c stands for grid column 4 + c. All three rows must read alike, so the order in which
    // the register lists them does not matter.
    for (int r = 1; r <= 3; ++r)
        for (int c = 0; c < 7; ++c)
            EXPECT_EQ(Plain(sg.Cell(r, 4 + c)), QString::fromUtf16(row[c]))
                << Plain(sg.Cell(r, 1)).toStdString() << ", column " << 4 + c;
    for (int c = 0; c < 7; ++c) {
        if (!totals[c])
            continue;
        EXPECT_TRUE(Plain(sg.Cell(4, 4 + c)).contains(QString::fromUtf16(totals[c])))
            << "total of column " << 4 + c << ": " << Plain(sg.Cell(4, 4 + c)).toStdString();
    }
}

TEST_F(Rejestry, RegistersPrintWithTheirTitles)
{
    AddThreeInvoices();
    auto *user = new tVqxItem;
    user->Dane.Nazwa = QStringLiteral("Moja Firma");
    UsersList()->Add(user);
    QStringList printed;
    // Stands in for the printer: it joins title, subtitle and orientation into one text and
    // reports success, so each printout leaves one entry to check.
    AppServices().PrintGridTable.Register([&printed](TVqxGrid &, const QString &title, const QString &subtitle,
                                                  bool landscape, int) {
        printed << title + QStringLiteral(" | ") + subtitle + (landscape ? QStringLiteral(" | poziomo") : QString());
        return true;
    });
    auto *sales = Open<TeModulRejestrSprzedazy>(233);
    ASSERT_NE(sales, nullptr);
    sales->bDrukujRejestrSprzedazyClick();
    auto *purchases = Open<TeModulRejestrZakupow>(243);
    ASSERT_NE(purchases, nullptr);
    purchases->bDrukujWykazClick();
    // One printout for each register, the sales first; the checks by index below depend on it.
    ASSERT_EQ(printed.size(), 2);
    EXPECT_TRUE(printed.at(0).startsWith(QStringLiteral(u"Rejestr sprzedaży | "))) << printed.at(0).toStdString();
    EXPECT_TRUE(printed.at(0).contains(QStringLiteral("Moja Firma")));
    EXPECT_TRUE(printed.at(0).contains(QStringLiteral("<br>za okres: ")));
    // The sales register is printed sideways, which the handler marks at the end of its text.
    EXPECT_TRUE(printed.at(0).endsWith(QStringLiteral(" | poziomo")));
    EXPECT_TRUE(printed.at(1).contains(QStringLiteral(u"<br>Rejestr zakupów na ") + FormatDateFull(Today())));
}

TEST_F(Rejestry, TheInvoicesModuleOpensTheRegisters)
{
    auto *invoices = Open<TeModulFaktury>(212);
    ASSERT_NE(invoices, nullptr);
    // The command is run by its menu name, and the register then takes the place of the invoices
    // as the embedded form.
    invoices->Command(QStringLiteral("Rejestrsprzeday1"));
    EXPECT_NE(qobject_cast<TeModulRejestrSprzedazy *>(EmbeddedForm()), nullptr);
    // The register now stands where the invoices module was, so the module is opened again and the
    // first pointer is not used any more.
    auto *again = Open<TeModulFaktury>(212);
    ASSERT_NE(again, nullptr);
    again->Command(QStringLiteral("Rejestrmary1"));
    EXPECT_NE(qobject_cast<TeModulRejestrMarzy *>(EmbeddedForm()), nullptr);
}

// Takes the place of the program's launcher while it lives and writes down the addresses instead
// of opening them. The constructor puts it in and the destructor brings the earlier one back, so
// such objects have to be nested and not outlive each other out of order.
class TRecordingLauncher : public TDesktopLauncher {
public:
    // Installing returns the launcher that was there before; it has to be kept, or the destructor
    // would have nothing to put back.
    TRecordingLauncher() { m_previous = InstallDesktopLauncher(this); }
    ~TRecordingLauncher() override { InstallDesktopLauncher(m_previous); }
    bool OpenUrl(const QString &url) override
    {
        Opened += url;
        return true;
    }
    // Files and programs are refused, so a test can start nothing outside by way of a link.
    bool PrintFile(const QString &) override { return false; }
    bool StartProgram(const QString &, const QStringList &) override { return false; }
    QStringList Opened;

private:
    TDesktopLauncher *m_previous = nullptr;
};

// Feeds the anchor handler one link of each kind: a contractor, goods, an invoice and two outside
// addresses. The part before the colon decides where each one goes.
TEST_F(Rejestry, PurchaseRegisterLinksOpenTheirPartsOrOnlySafeAddresses)
{
    auto *d = Document<TFakturaZakupowa>(PurchasesList(), QStringLiteral("Z/1"), QStringLiteral("Hurt"));
    AddLine(*d, "1", "10", 22, QStringLiteral("Cegła"));
    d->DaneKontrahenta.Edit().NIP = QStringLiteral("123");
    QString dossier;
    tVqxObject *goods = nullptr;
    DocumentsServices().ShowContractorDossier.Register([&dossier](const TDane &dane) { dossier = dane.Firma; });
    DocumentsServices().ShowDossierTowaru.Register([&goods](tVqxObject *towar) { goods = towar; });
    // Installed before the first click and removed at the end of the test, so no address reaches
    // the real desktop.
    TRecordingLauncher launcher;
    auto *m = Open<TeModulRejestrZakupow>(243);
    ASSERT_NE(m, nullptr);
    m->sgAnchorClick(1, QStringLiteral("N:123"));
    EXPECT_EQ(dossier, QStringLiteral("Hurt"));
    m->sgAnchorClick(1, QStringLiteral("T:0"));
    // The number after "T:" is the index of the line, counted from 0, and the dossier gets the
    // document's own line.
    EXPECT_EQ(goods, d->Line(0));
    seam.ExpectMessage(true, QStringLiteral("Z/1"));
    m->sgAnchorClick(1, QStringLiteral("F:1"));
    m->sgAnchorClick(1, QStringLiteral("smb://host/share/program.exe"));
    m->sgAnchorClick(1, QStringLiteral("https://example.com/"));
    // The smb address was clicked as well but is not on the list: it was dropped without a
    // message, and only the https one went to the launcher.
    EXPECT_EQ(launcher.Opened, QStringList{QStringLiteral("https://example.com/")});
    EXPECT_TRUE(seam.AllAnswered());
}

} // namespace
