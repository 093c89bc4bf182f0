// The settlements module: the contractor and payment filters, the due date
// in red, the totals at the top, the details panel, deleting with the stock
// questions, and the copy of the listed documents into the CRM journal.
#include "documents/ListModuleTestSupport.h"
#include "support/ErrorText.h"

#include "core/Cp1250.h"
#include "core/DateTimeFormat.h"
#include "core/Currencies.h"
#include "data/SmallRows.h"
#include "documents/ModulRozliczenia.h"
#include "documents/TowaryItem.h"
#include "app/GridService.h"
#include "ui/ClickableLabel.h"
#include "ui/LookupCombo.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

// Drives the settlements form through its widgets and slots, then reads the outcome from grid
// cells, labels and recorded service calls. Tests that need documents put them into the shared
// lists before Open, so the grid is built from data already there. Rows are found by their
// document object or by position, and Numbers turns the grid into document numbers in the order
// shown. Answers to dialogs are queued on seam before the action that asks, because the questions
// come up while the command runs.
class ModulRozliczenia : public ListModuleTest {
protected:
    tVqxItem *Contractor(const QString &name, const QString &nip)
    {
        auto *item = new tVqxItem;
        item->Dane.Firma = name;
        item->Dane.Nazwa = name;
        item->Dane.NIP = nip;
        ContractorsList()->Add(item);
        return item;
    }
    // Keeps the grid's own order. Header and totals rows hold no document, so the cast gives null
    // there and they drop out of the result.
    static QList<QString> Numbers(const TVqxGrid &sg)
    {
        QList<QString> numbers;
        for (int row = 0; row < sg.RowCount(); ++row)
            if (auto *d = dynamic_cast<TCustomFaktura *>(sg.RowObject(row)))
                numbers.append(d->Number());
        return numbers;
    }
    // The assertion needs a void function and leaves only this helper: when the entry is missing
    // the test fails but runs on with the old filter.
    static void Choose(TeModulRozliczenia &m, const QString &entry)
    {
        const int index = m.cbKontrahent->findText(entry);
        ASSERT_GE(index, 0) << entry.toStdString();
        m.cbKontrahent->setCurrentIndex(index);
        m.RefreshList();
    }
};

TEST_F(ModulRozliczenia, FiltersByContractorAndShowsWhatIsStillToPay)
{
    Contractor(QStringLiteral("Alfa Sp."), QStringLiteral("1234567890"));
    Contractor(QStringLiteral("Beta"), QString());
    TFaktura *alfa = Invoice(InvoicesList(), QStringLiteral("F/1"), QStringLiteral("Alfa Sp."), Today() - 3);
    alfa->DaneKontrahenta.Edit().NIP = QStringLiteral("1234567890");
    // Nazwa now differs from the contractor's while the NIP still agrees, so a match on Nazwa
    // alone would miss F/1.
    alfa->DaneKontrahenta.Edit().Nazwa = QStringLiteral("Alfa po zmianie nazwy");
    TFaktura *beta = Invoice(InvoicesList(), QStringLiteral("F/2"), QStringLiteral("Beta"), Today() + 20);
    beta->SetPaid(true);
    // The payment equals the invoice's whole 12,20, which leaves nothing to pay. release() gives
    // up the pointer, so the document's payment list has to take ownership.
    beta->Wplaty().AddRaw(NewWplata(QStringLiteral("w"), Zl("12,20"), Today(), true, false, false).release());
    beta->SetPaymentsStored(true);
    Invoice(InvoicesList(), QStringLiteral("F/3"), QStringLiteral("Gamma Trans"));

    auto *m = Open<TeModulRozliczenia>(229);
    ASSERT_NE(m, nullptr);
    TVqxGrid &sg = *m->sg;
    EXPECT_EQ(m->cbKontrahent->itemText(0), QStringLiteral("- wszyscy"));
    EXPECT_EQ(Numbers(sg), (QList<QString>{"F/3", "F/2", "F/1"}));
    // Overdue: the due date in red; paid with nothing left: cells 7 and 8 empty.
    const int overdue = RowOf(sg, alfa);
    EXPECT_TRUE(sg.Cell(overdue, 8).contains(FormatDatePastRed(Today() - 3))) << sg.Cell(overdue, 8).toStdString();
    // Proves that the helper really colours a past date; without this the check above would also
    // pass on a plain one.
    EXPECT_TRUE(FormatDatePastRed(Today() - 3).contains(QStringLiteral("<font color")));
    EXPECT_EQ(Plain(sg.Cell(overdue, 7)), QStringLiteral(u"12,20 zł"));
    const int paid = RowOf(sg, beta);
    EXPECT_TRUE(Plain(sg.Cell(paid, 6)).startsWith(QStringLiteral(u"12,20 zł"))) << sg.Cell(paid, 6).toStdString();
    EXPECT_EQ(Plain(sg.Cell(paid, 7)), QString());
    // Compared without Plain, so not even empty markup may stand in the due date cell of a settled
    // invoice.
    EXPECT_EQ(sg.Cell(paid, 8), QString());
    const int footer = sg.RowCount() - 1;
    // Three invoices of 12,20 make 36,60; taking off the 12,20 paid on F/2 leaves the 24,40
    // expected in column 7.
    EXPECT_TRUE(Plain(sg.Cell(footer, 5)).contains(QStringLiteral("36,60")));
    EXPECT_TRUE(Plain(sg.Cell(footer, 7)).contains(QStringLiteral("24,40")));

    // A contractor with a NIP is found by it, one without by its name.
    Choose(*m, QStringLiteral("Alfa Sp."));
    EXPECT_EQ(Numbers(sg), QList<QString>{"F/1"});
    Choose(*m, QStringLiteral("Beta"));
    EXPECT_EQ(Numbers(sg), QList<QString>{"F/2"});
    // Typed text that is no entry of the box matches part of the buyer's name whatever its case:
    // "trans" finds "Gamma Trans", who is not among the contractors.
    m->cbKontrahent->setEditText(QStringLiteral("trans"));
    m->RefreshList();
    EXPECT_EQ(Numbers(sg), QList<QString>{"F/3"});
    Choose(*m, QStringLiteral("- wszyscy"));
    EXPECT_EQ(Numbers(sg).size(), 3);
    // No RefreshList follows, so the box itself must rebuild the list. F/2 goes because it is
    // settled.
    m->cbRozliczone->setChecked(false);
    EXPECT_EQ(Numbers(sg), (QList<QString>{"F/3", "F/1"}));

    // The totals at the top: the second fixed row, no footer.
    m->cbSumyuGoryTabeli->setChecked(true);
    EXPECT_EQ(sg.FixedRows(), 2);
    EXPECT_TRUE(Plain(sg.Cell(1, 7)).contains(QStringLiteral("24,40"))) << sg.Cell(1, 7).toStdString();
    // The last row now belongs to a document, which shows that the totals moved to the top and
    // were not merely repeated there.
    EXPECT_NE(sg.RowObject(sg.RowCount() - 1), nullptr);
}

// F/1 is in złoty and F/2 in forints with no rate, so F/2's 12,20 cannot be converted. Its own row
// shows the amount in its currency, while the sums of columns 5 and 7 hold F/1 alone.
TEST_F(ModulRozliczenia, ACurrencyInvoiceWithoutARateIsNamedInItsCurrencyAndLeftOutOfTheSums)
{
    const int huf = 19;
    Invoice(InvoicesList(), QStringLiteral("F/1"), QStringLiteral("Alfa"));
    TFaktura *forints = Invoice(InvoicesList(), QStringLiteral("F/2"), QStringLiteral("Beta"));
    forints->SetCurrencyIndex(huf);
    forints->Wplaty().AddRaw(NewWplata(QStringLiteral("w"), Zl("5"), Today(), true, false, false).release());
    forints->SetPaymentsStored(true);
    // Guards the premise: with a rate present the expectations below would mean something else.
    ASSERT_TRUE(forints->LacksExchangeRate());
    auto *m = Open<TeModulRozliczenia>(229);
    ASSERT_NE(m, nullptr);
    TVqxGrid &sg = *m->sg;
    const int row = RowOf(sg, forints);
    EXPECT_EQ(Plain(sg.Cell(row, 5)), MoneyToTextIn(huf, Zl("12,20")));
    EXPECT_EQ(Plain(sg.Cell(row, 7)), QString()) << "nothing in złoty is known to be left";
    EXPECT_EQ(sg.Cell(row, 8), QString());
    const int footer = sg.RowCount() - 1;
    // Column 6 still counts the 5 paid on F/2, the only payment here. Spaces are removed so that
    // the check does not depend on how the amount is spaced.
    for (const auto &[col, sum] : {std::pair{5, "12,20"}, {6, "5,00"}, {7, "12,20"}})
        EXPECT_EQ(Plain(sg.Cell(footer, col)).remove(QLatin1Char(' ')), QString::fromLatin1(sum) + QStringLiteral(u"zł"))
            << col << " " << sg.Cell(footer, col).toStdString();
}

TEST_F(ModulRozliczenia, TheDetailsPanelShowsTheSelectedDocument)
{
    // The angle brackets check that a number looking like markup reaches the label as text: Plain
    // must give back exactly F/<1>.
    TFaktura *d = Invoice(InvoicesList(), QStringLiteral("F/<1>"), QStringLiteral("Alfa"));
    d->DaneKontrahenta.Edit().Telefon = QStringLiteral("77 123 45 67");
    auto *m = Open<TeModulRozliczenia>(229);
    ASSERT_NE(m, nullptr);
    m->cbPanelSzczegoly->setChecked(true);
    // Row 1 is the first document, just under the single header row. The click handler is called
    // by hand, as no mouse event takes place.
    m->sg->SelectRow(1);
    m->sgClick();
    EXPECT_TRUE(m->pSzczegoly->isVisible());
    EXPECT_EQ(Plain(m->Szczegoly.lbNumer->Caption()), QStringLiteral("F/<1>"));
    EXPECT_EQ(m->Szczegoly.lbWaluta->Caption(), QStringLiteral(u"PLN: polski złoty"));
    EXPECT_EQ(m->Szczegoly.lbTelefon->Caption(), QStringLiteral("77 123 45 67"));
    EXPECT_EQ(m->Szczegoly.lbDataWystawienia->Caption(), QStringLiteral("14 czerwca 2007"));

    // The document's own currency, with its rate or saying there is none.
    const int huf = 19;
    ASSERT_EQ(CurrencyDefinition(huf).Kod, QStringLiteral("HUF"));
    d->SetCurrencyIndex(huf);
    for (const auto &[rate, shown] : {std::pair{"0", u"HUF, bez kursu"}, {"1,25", u"HUF, kurs 1,25"}}) {
        // A changed rate does not have to reach the open panel by itself, so the click is repeated
        // to fill it again. A rate of 0 counts as none.
        d->SetExchangeRate(Zl(rate));
        m->sgClick();
        EXPECT_EQ(m->Szczegoly.lbWaluta->Caption(), QString::fromUtf16(shown));
    }
    m->cbPanelSzczegoly->setChecked(false);
    EXPECT_FALSE(m->pSzczegoly->isVisible());
}

TEST_F(ModulRozliczenia, DeletingPutsTheGoodsBackOnlyWhenConfirmedAndLogsIt)
{
    TFaktura *d = Invoice(InvoicesList(), QStringLiteral("F/1"), QStringLiteral("Alfa"));
    d->TakeStockOff();
    auto *goods = dynamic_cast<TTowaryItem *>(WarehouseList(1)->GetItem(0));
    ASSERT_NE(goods, nullptr);
    // Read after TakeStockOff, so it is already lower by the invoice's one piece; a confirmed
    // deletion must end at this value plus 1.
    const Money stock = goods->Quantity();
    auto *m = Open<TeModulRozliczenia>(229);
    ASSERT_NE(m, nullptr);
    m->sg->SelectRow(1);
    seam.ExpectMessage(true, QStringLiteral(u"Czy usunąć tę fakturę?\r\nFaktura VAT nr F/1"));
    seam.ExpectMessage(false, QStringLiteral(u"Czy na pewno usunąć ten dokument?"));
    m->Command(QStringLiteral("Usufaktur2"));
    EXPECT_EQ(InvoicesList()->Count(), 1);
    EXPECT_EQ(goods->Quantity(), stock);
    // The refused deletion must leave the row selected, since it is not selected again here. The
    // first road was the menu command, this one is the button, and both ask the same two
    // questions.
    seam.ExpectMessage(true, QStringLiteral(u"Czy usunąć tę fakturę?"));
    seam.ExpectMessage(true, QStringLiteral(u"Czy na pewno usunąć ten dokument?"));
    m->bUsunFaktureClick();
    ASSERT_TRUE(seam.AllAnswered());
    EXPECT_EQ(InvoicesList()->Count(), 0);
    EXPECT_EQ(goods->Quantity(), stock + Zl("1"));
    // The log is stored in code page 1250 and is decoded before the search, which looks for the
    // returned quantity 1 as a field between tabs.
    const QString log = DecodeCp1250(TTempProgramFolder::ReadFile(StockLogFile()));
    EXPECT_TRUE(log.contains(QStringLiteral("\t1\t"))) << log.toStdString();
    // The list is empty by now, so there is nothing to select and the command must end in an error
    // without asking anything.
    EXPECT_EQ(ErrorTextOf([m] { m->bUsunFaktureClick(); }), QStringLiteral(u"Nie zaznaczono żadnej faktury!"));
}

TEST_F(ModulRozliczenia, TheCrmCopyTakesTheListedDocumentsOnly)
{
    Invoice(InvoicesList(), QStringLiteral("F/1"), QStringLiteral("Alfa"));
    TFaktura *part = Invoice(InvoicesList(), QStringLiteral("F/2"), QStringLiteral("Beta"));
    part->Wplaty().AddRaw(NewWplata(QStringLiteral("w"), Zl("2,20"), Today(), true, false, false).release());
    part->SetPaymentsStored(true);
    auto *m = Open<TeModulRozliczenia>(229);
    ASSERT_NE(m, nullptr);

    // Without the CRM list nothing is asked or added.
    EXPECT_EQ(ErrorTextOf([m] { m->ZapiszfiltrowanefakturydoCRM1Click(); }),
              QStringLiteral(u"Ta część programu jest niedostępna: dziennik CRM."));

    struct TEntry {
        QString Case, Salesperson, Description, Remarks, Number, Party;
        bool Important;
        TDateTime Date;
        Money Amount;
    };
    QList<TEntry> entries;
    // Stands in for the CRM journal and records each call. Of the party only Firma is kept, which
    // is enough to tell the buyers apart.
    DocumentsServices().AddCrmEntry.Register([&](const QString &caseName, const QString &salesperson,
                                        const QString &description, const QString &remarks, const QString &number,
                                        const TDane &dane, bool important, TDateTime date, Money amount) {
        entries.append({caseName, salesperson, description, remarks, number, dane.Firma, important, date, amount});
    });
    // Puts a totals row without a document among the fixed rows; the count of 2 below shows that
    // it is not copied as an entry.
    m->cbSumyuGoryTabeli->setChecked(true);
    seam.ExpectInputBox(
        [](const TInputBoxRequest &request, TInputBoxResult &result) {
            EXPECT_EQ(request.Prompt[0], QStringLiteral("Nazwa sprawy"));
            EXPECT_EQ(request.Date, Today());
            EXPECT_FALSE(request.Bool[0] || request.Bool[1]);
            // The texts come back by position: 0 is the case, 1 the remarks and 2 the salesperson.
            // OK is left as it was given, which counts as accepted.
            result.Text[0] = QStringLiteral("Windykacja");
            result.Text[1] = QStringLiteral("uwagi");
            result.Text[2] = QStringLiteral("Jan");
            result.Bool[0] = true;
            result.Bool[1] = true;
        },
        QStringLiteral("Zapisz faktury do CRM"));
    seam.ExpectMessage(true, QStringLiteral(u"Ilość wpisów dodanych do CRM: 2"));
    m->ZapiszfiltrowanefakturydoCRM1Click();
    ASSERT_TRUE(seam.AllAnswered());
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].Number, QStringLiteral("F/2"));
    // Entries follow the grid, so F/2 comes first, and the amount is what is left to pay: 12,20
    // less 2,20 gives 10.
    EXPECT_EQ(entries[0].Amount, Zl("10"));
    EXPECT_EQ(entries[1].Amount, Zl("12,20"));
    EXPECT_EQ(entries[0].Case, QStringLiteral("Windykacja"));
    EXPECT_EQ(entries[0].Salesperson, QStringLiteral("Jan"));
    EXPECT_EQ(entries[0].Remarks, QStringLiteral("uwagi"));
    EXPECT_EQ(entries[0].Party, QStringLiteral("Beta"));
    EXPECT_TRUE(entries[0].Important);
    // Grid cells carry HTML, and none of it may get into the journal's description.
    EXPECT_FALSE(entries[0].Description.contains(QLatin1Char('<')));

    // Cancelled: nothing added, the count told all the same.
    seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &result) { result.OK = false; });
    seam.ExpectMessage(true, QStringLiteral(u"Ilość wpisów dodanych do CRM: 0"));
    m->ZapiszfiltrowanefakturydoCRM1Click();
    EXPECT_EQ(entries.size(), 2);
}

} // namespace

#include "documents/FakturaRR.h"
#include "documents/ModulArchiwumFaktur.h"
#include "documents/ModulFaktury.h"
#include "documents/DocumentsParts.h"

namespace {

TEST_F(ModulRozliczenia, TheInvoicesModuleLinksAndTheRegistryReachTheModules)
{
    auto *invoices = Open<TeModulFaktury>(212);
    ASSERT_NE(invoices, nullptr);
    invoices->Command(QStringLiteral("Rozliczenia1"));
    EXPECT_NE(qobject_cast<TeModulRozliczenia *>(EmbeddedForm()), nullptr);
    // The command above put another form in the host, so the earlier pointer must not be used
    // again and the module is opened anew.
    invoices = Open<TeModulFaktury>(212);
    ASSERT_NE(invoices, nullptr);
    invoices->Command(QStringLiteral("Pokaarchiwumfaktur1"));
    EXPECT_NE(qobject_cast<TeModulArchiwumFaktur *>(EmbeddedForm()), nullptr);
    EXPECT_NE(Open<TeModulFakturyRR>(230), nullptr);
    EXPECT_TRUE(IsNewDocumentFormRegistered(12));
}

} // namespace

// The command must hand the selected document itself to the registered service. asked starts as
// null, so a call that never comes fails the comparison.
TEST_F(ModulRozliczenia, TheReminderWithOptionsGoesThroughItsService)
{
    TFaktura *d = Invoice(InvoicesList(), QStringLiteral("F/1"), QStringLiteral("Alfa"), Today() - 30);
    auto *m = Open<TeModulRozliczenia>(229);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(SelectGridObject(m->sg, d));
    tVqxObject *asked = nullptr;
    DocumentsServices().NoweWezwanieDoZaplaty.Register([&asked](tVqxObject *document) { asked = document; });
    m->Command(QStringLiteral("Wezwaniedozapatyzopcjami1"));
    EXPECT_EQ(asked, d);
}
