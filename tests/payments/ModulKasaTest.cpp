// The cash-desk module: the desk, report and entry grid with balances and
// summary, the refusals of its commands, cancelling and removing entries,
// archived reports, closing desks; the cash entries and transfers in the
// start page's digest and in a party's dossier.
#include "documents/ListModuleTestSupport.h"

#include "core/TextMarkup.h"
#include "data/ListJournal.h"
#include "documents/Crm.h"
#include "payments/Kasa.h"
#include "payments/KasaDigest.h"
#include "payments/ModulKasa.h"
#include "payments/PaymentsParts.h"
#include "payments/Przelewy.h"
#include "app/PrintEngine.h"
#include "app/PrintPage.h"
#include "app/PrintTemplates.h"
#include "printing/PrintingStartup.h"
#include "app/GridService.h"
#include "shell/RaporcikDokumenty.h"
#include "support/ErrorText.h"
#include "ui/ClickableLabel.h"
#include "ui/HtmlComboBox.h"
#include "ui/VqxPanel.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "app/AppServices.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace {

// Drives the cash-desk module through its command handlers: entries are recorded in the current
// desk, the module is opened on it, and the tests read the grid, the boxes and the summary.
// Questions and dialogs are answered by expectations queued on the seam before the command runs.
// Grid printing is caught by a registered handler that notes the titles in printed. The module
// shows objects kept in the desks list, so after Restart the old module pointer must not be used
// and the module is opened again.
class KasaModule : public ListModuleTest {
protected:
    KasaModule()
    {
        RegisterPaymentsParts();
        RegisterPrintingParts();
        StartPrzelewyLists();
        StartKasaLists();
        InstallProgramTemplates();
        AppServices().PrintGridTable.Register(
            [this](TVqxGrid &, const QString &title, const QString &subtitle, bool, int) {
                // Keeps the title and subtitle joined by a bar, which is the form the tests
                // compare.
                printed << title + QStringLiteral(" | ") + subtitle;
                return true;
            });
    }
    ~KasaModule() override
    {
        // The module goes first, while the reports and entries its grid refers to still exist.
        ResetModuleHost();
        FreeKasaLists();
        FreePrzelewyLists();
        ResetDigestSources();
    }

    static TDane Client(const QString &name = QStringLiteral("Odbiorca"))
    {
        TDane d;
        d.Firma = d.Nazwa = name;
        d.Adres = QStringLiteral("ul. Polna 1");
        d.Kod = QStringLiteral("00-950");
        d.Miasto = QStringLiteral("Warszawa");
        d.NIP = QStringLiteral("526-000-12-46");
        return d;
    }

    // An entry of the class recorded into the current report of the current
    // desk as the wizards record it.
    template <class T> T *Entry(const char *amount, const QString &number, bool cancelled = false, bool outside = false)
    {
        // Makes the desk on first use, so AddFirm has to come before this for the cashier to have
        // a name.
        TKasa *kasa = DefaultKasa();
        auto w = std::make_unique<T>();
        w->SetNumber(number);
        w->SetTitleLine(1, QStringLiteral("Faktura VAT nr ") + number);
        w->SetDocDate(Today());
        w->SetLineAmount(1, Zl(amount));
        w->SetCancelled(cancelled);
        w->SetExternal(outside);
        w->Kasjer = kasa->Kasjer;
        w->Klient = Client();
        // The report keeps the entry; the pointer is good until the entry is removed or the desks
        // are freed.
        return static_cast<T *>(DodajWpis(*kasa, std::move(w)));
    }

    TeModulKasa *OpenKasa() { return Open<TeModulKasa>(214); }
    static void AddFirm()
    {
        auto *user = new tVqxItem;
        user->Dane.Firma = user->Dane.Nazwa = QStringLiteral("Moja Firma");
        UsersList()->Add(user);
    }
    // The module closed and the desks read again: saved first, or else
    // started afresh without a file.
    void Restart(bool save)
    {
        // The reset comes before the desks are freed, as an open module refers to them; the host
        // is then given the fixture's panel again for the next opening.
        ResetModuleHost();
        ModuleHostWindow().HostPanel = host.get();
        // Read now, because the list that knows the name is freed below.
        const QString file = KasaList()->FileName;
        if (save) {
            // A failed assertion leaves this function only; the calling test goes on.
            ASSERT_TRUE(KasaList()->Save());
        }
        FreeKasaLists();
        FreeRetiredObjects();
        // Afresh: the file goes with its journal (a journal beside no file
        // is kept aside and told).
        if (!save) {
            QFile::remove(file);
            QFile::remove(JournalNameOf(file));
        }
        StartKasaLists();
    }
    // Gives the text as the user sees it: Plain drops the markup that a cell may hold.
    static QString Cell(TeModulKasa *m, int row, int col) { return Plain(m->sg->Cell(row, col)); }
    // The totals stand in the last row, below the entries, and row 0 is the heading.
    static int Footer(TeModulKasa *m) { return m->sg->RowCount() - 1; }

    QStringList printed;
};

TEST_F(KasaModule, MainRoadListsTheReceiptWithItsBalanceAndSummary)
{
    // The firm is the cashier: the desk made on first use carries its name.
    AddFirm();
    TKP *kp = Entry<TKP>("121,99", QStringLiteral("KP/1/2007"));
    // The title is changed after recording but before the module opens, so the grid shows the new
    // one.
    kp->SetTitleLine(1, QStringLiteral("Faktura VAT nr Faktura/1/2007 z dnia 14 czerwca 2007"));
    TeModulKasa *m = OpenKasa();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->cbKasy->currentText(), QStringLiteral("(bez nazwy): Moja Firma"));
    EXPECT_TRUE(m->pWpisy->isVisible());
    // Heading, one entry and the footer with the totals.
    ASSERT_EQ(m->sg->RowCount(), 3);
    EXPECT_EQ(Cell(m, 1, 1), QStringLiteral("1/1"));
    EXPECT_EQ(Cell(m, 1, 2), QStringLiteral("KP/1/2007 KP"));
    EXPECT_EQ(Cell(m, 1, 3), QStringLiteral("14-06-2007"));
    EXPECT_EQ(Cell(m, 1, 4), QStringLiteral(u"121,99 zł"));
    // Column 4 holds receipts, column 5 payments and column 6 the running balance; a receipt
    // leaves column 5 empty.
    EXPECT_TRUE(Cell(m, 1, 5).isEmpty());
    EXPECT_EQ(Cell(m, 1, 6), QStringLiteral(u"121,99 zł"));
    EXPECT_TRUE(Cell(m, 1, 7).startsWith(QStringLiteral("Odbiorca 00-950 Warszawa, ul. Polna 1 Faktura VAT nr Faktura/1/2007"))) << Cell(m, 1, 7).toStdString();
    EXPECT_EQ(Cell(m, Footer(m), 4), QStringLiteral(u"121,99 zł"));
    EXPECT_TRUE(m->lbRaport->Caption().endsWith(
        QStringLiteral(u"Saldo początkowe: 0,00 zł · Wpłaty: 121,99 zł · Wypłaty: 0,00 zł · Saldo końcowe: 121,99 zł")))
        << m->lbRaport->Caption().toStdString();

    // The receipt printed again.
    m->sg->SelectRow(1);
    {
        TPrintSwitches quiet(true, true);
        m->bWydrukujClick();
    }
    ASSERT_FALSE(LastPrintoutPages().empty());
    EXPECT_TRUE(PageTexts(*LastPrintoutPages().front()).join(u'\n').contains(QStringLiteral("KP/1/2007")));

    // Printing the report goes through the registered grid handler, while the receipt above was
    // read from the last printout's pages.
    m->bDrukujRaportClick();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed.first().startsWith(QStringLiteral("Raport kasowy | Raport")));
    EXPECT_TRUE(printed.first().contains(QStringLiteral("(bez nazwy): Moja Firma")));

    // Saved and read again: the same row.
    Restart(true);
    m = OpenKasa();
    ASSERT_EQ(m->sg->RowCount(), 3);
    EXPECT_EQ(Cell(m, 1, 2), QStringLiteral("KP/1/2007 KP"));
    EXPECT_EQ(Cell(m, 1, 6), QStringLiteral(u"121,99 zł"));
}

TEST_F(KasaModule, DigestListsTheInvoiceThenTheReceiptAndTheDossierTheReceipt)
{
    auto *invoice = new TFaktura;
    invoice->SetVatInvoice(true);
    invoice->SetNumber(QStringLiteral("Faktura/1/2007"));
    invoice->SetIssueDate(Today());
    invoice->DaneKontrahenta = Client();
    // 99,99 + 22% (21,9978, rounded to 22,00) = 121,99.
    AddLine(*invoice, "1", "99,99", 22);
    InvoicesList()->Add(invoice);
    ASSERT_EQ(invoice->GetGrossTotal(), Zl("121,99"));
    Entry<TKP>("121,99", QStringLiteral("KP/1/2007"));
    Entry<TKW>("5", QStringLiteral("KW/1/2007"), true); // cancelled: nowhere
    TDane firm = Client(QStringLiteral("Firma")), supplier = Client(QStringLiteral("Dostawca"));
    // Both parties are made by Client() and would share its NIP; it is cleared so that the
    // transfer stays out of the dossier of Client(), checked below.
    firm.NIP = supplier.NIP = QString();
    NewPrzelew(0, firm, supplier, QStringLiteral("Za towar"), Today() - 1, Zl("20"), false, true, true, false);

    TeRaporcik_Dokumenty digest;
    digest.resize(900, 500);
    digest.show();
    digest.Refresh();
    // Heading, invoice, receipt, transfer and total; the cancelled KW is left out.
    ASSERT_EQ(digest.sg->RowCount(), 5);
    EXPECT_EQ(Plain(digest.sg->Cell(1, 1)), QStringLiteral("Faktura/1/2007 Faktura VAT"));
    EXPECT_EQ(Plain(digest.sg->Cell(2, 1)), QStringLiteral(u"KP wpłata KP/1/2007"));
    EXPECT_EQ(Plain(digest.sg->Cell(3, 1)), QStringLiteral("przelew"));
    EXPECT_EQ(Plain(digest.sg->Cell(3, 3)), QStringLiteral(u"-20,00 zł"));
    EXPECT_TRUE(Plain(digest.sg->Cell(3, 4)).contains(QStringLiteral("Dostawca")));
    // 121,99 + 121,99 − 20,00 = 223,98: the digest adds the invoice and its receipt alike and
    // takes off the outgoing transfer.
    EXPECT_EQ(Plain(digest.sg->Cell(4, 3)), QStringLiteral(u"223,98 zł"));

    TStringsWithObjects found;
    ASSERT_EQ(CollectPartyDocuments(found, Client(), 0, 0), 2);
    // The dossier returns the entry itself, not a copy: the object is the one held by the desk's
    // report.
    EXPECT_EQ(found.at(1).Object, KasaList() ? static_cast<tVqxObject *>(DefaultKasa()->RaportBiezacy().Wpisy().GetItem(0))
                                             : nullptr);
}

// Each command refuses with its message and changes nothing.
TEST_F(KasaModule, CommandsRefuseWithTheirMessages)
{
    // Setup brings the opened module into the state that is refused and may be empty; Command then
    // has to raise an error beginning with Message.
    struct TCase {
        const char *Name;
        std::function<void(TeModulKasa *)> Setup;
        std::function<void(TeModulKasa *)> Command;
        const char16_t *Message;
    };
    const auto selectRow = [](TeModulKasa *m, int row) { m->sg->SelectRow(row); };
    const TCase cases[] = {
        {"no desk", [](TeModulKasa *m) { m->cbKasy->Clear(); }, [](TeModulKasa *m) { m->bZmienKaseClick(); },
         u"Wybierz jakąś kasę! Albo dodaj nową!"},
        {"no report", [](TeModulKasa *m) { m->cbRaportyKasowe->Clear(); },
         [](TeModulKasa *m) { m->bZmienRaportClick(); }, u"Wybierz jakiś raport kasowy!"},
        {"no entry", nullptr, [](TeModulKasa *m) { m->bWydrukujClick(); }, u"Wybierz jakiś wpis!"},
        {"current desk closed", nullptr, [](TeModulKasa *m) { m->bZamknijKaseClick(); },
         u"Nie możesz zamknąć bieżącej kasy! Utwórz nową kasę, uczyń ją bieżącą"},
        {"current desk made current", nullptr, [](TeModulKasa *m) { m->bUstawJakoBiezacaClick(); },
         u"Ta kasa jest już bieżąca!"},
        {"reprint cancelled",
         [&](TeModulKasa *m) {
             Entry<TKP>("10", QStringLiteral("KP/1"), true);
             // The entry was recorded past the module, so the grid must be refreshed before its
             // row can be chosen.
             m->RefreshList();
             selectRow(m, 1);
         },
         [](TeModulKasa *m) { m->bWydrukujClick(); }, u"Ten wpis został anulowany!"},
        {"reprint outside operation",
         [&](TeModulKasa *m) {
             Entry<TKP>("10", QString(), false, true);
             m->RefreshList();
             selectRow(m, 1);
         },
         [](TeModulKasa *m) { m->bWydrukujClick(); },
         u"Operacja kasowa została wykonana na podstawie innego, zewnętrznego dowodu księgowego."},
        {"cancel cancelled",
         [&](TeModulKasa *m) {
             Entry<TKW>("10", QStringLiteral("KW/1"), true);
             m->RefreshList();
             selectRow(m, 1);
         },
         [](TeModulKasa *m) { m->bAnulujClick(); }, u"Ten wpis jest już anulowany!"},
        {"remove active",
         [&](TeModulKasa *m) {
             Entry<TKW>("10", QStringLiteral("KW/1"));
             m->RefreshList();
             selectRow(m, 1);
         },
         [](TeModulKasa *m) { m->UsunWpisClick(); }, u"Ten wpis nie został jeszcze anulowany!"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TeModulKasa *m = OpenKasa();
        ASSERT_NE(m, nullptr);
        if (c.Setup)
            c.Setup(m);
        // Only the beginning of the message is compared. The failure text runs the command a
        // second time, but it is evaluated only when the check has failed.
        EXPECT_TRUE(ErrorTextOf([&] { c.Command(m); }).startsWith(QString::fromUtf16(c.Message)))
            << ErrorTextOf([&] { c.Command(m); }).toStdString();
        // Drops the desk and its file, so that row 1 in the next case is that case's own entry.
        Restart(false);
    }
}

// The module opens with its first entry current: the entry commands take it
// without a click first.
TEST_F(KasaModule, OpensWithTheFirstEntryCurrent)
{
    // Being cancelled, the first entry can be told from the second by the refusal below: KW/2 is
    // still active and would not give that message.
    TKW *entry = Entry<TKW>("10", QStringLiteral("KW/1"), true);
    Entry<TKW>("20", QStringLiteral("KW/2"));
    TeModulKasa *m = OpenKasa();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(GridSelectedObject(m->sg), entry);
    EXPECT_TRUE(ErrorTextOf([&] { m->bAnulujClick(); }).startsWith(QStringLiteral(u"Ten wpis jest już anulowany!")));
}

TEST_F(KasaModule, ArchivedReportHidesTheChangingCommandsAndStillPrints)
{
    Entry<TKP>("100", QStringLiteral("KP/1"));
    TeModulKasa *m = OpenKasa();
    // Closing asks first and then opens the form for the next report; both answers must be queued
    // before the click.
    seam.ExpectMessage(true, QStringLiteral(u"Czy na pewno zamknąć ten raport kasowy?"));
    seam.ExpectForm(QStringLiteral("TeNowyRaportKasowy"), [](TVqxForm &form) { PressButton(form, QStringLiteral("bOK")); });
    m->bZamknijRaportClick();
    ASSERT_EQ(m->cbRaportyKasowe->Count(), 2);
    EXPECT_EQ(DefaultKasa()->RaportBiezacy().OpeningBalance(), Zl("100"));
    EXPECT_EQ(GridRowObject(m->sg, 1), nullptr); // the new report is empty
    // The current report renumbered by hand; a cancelled box changes nothing.
    seam.ExpectInputBox([](const TInputBoxRequest &request, TInputBoxResult &result) {
        EXPECT_EQ(request.Caption, QStringLiteral("Raport kasowy"));
        EXPECT_EQ(request.IntCaption[0], QStringLiteral("Numer"));
        // The box proposes the present number, 2, the one after the closed report's 1.
        EXPECT_EQ(request.Int[0], 2);
        result.Int[0] = 7;
    });
    m->ZmienNumerRaportuClick();
    EXPECT_EQ(DefaultKasa()->RaportBiezacy().Number(), 7);
    EXPECT_EQ(DefaultKasa()->RaportBiezacy().OpeningBalance(), Zl("100"));
    seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &result) {
        // With OK unset the 9 is ignored and the number stays 7.
        result.OK = false;
        result.Int[0] = 9;
    });
    m->ZmienNumerRaportuClick();
    EXPECT_EQ(DefaultKasa()->RaportBiezacy().Number(), 7);

    m->cbRaportyKasowe->SetItemIndex(1);
    // The change handler is called directly after the choice by index; it loads the archived
    // report and hides the panel.
    m->cbRaportyKasoweChange();
    EXPECT_FALSE(m->pWpisy->isVisible());
    ASSERT_EQ(m->sg->RowCount(), 3);
    // Changing commands do nothing here (no dialog is expected).
    m->bNoweKPClick();
    m->sg->SelectRow(1);
    m->bAnulujClick();
    // The entry is still active, so the cancel command stopped before its question.
    EXPECT_FALSE(static_cast<TWpisKasowy *>(GridRowObject(m->sg, 1))->Cancelled());
    m->bDrukujRaportClick();
    EXPECT_EQ(printed.size(), 1);
    const QString file = m_home.Root() + QStringLiteral("raport.htm");
    // Two answers are queued: the file name, then a no to opening the saved file.
    seam.ExpectSaveFile(file).ExpectMessage(false, QStringLiteral(u"otworzyć"));
    m->ZapiszHtmlClick();
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(KasaModule, CancellingUpdatesBalancesSummaryAndFooterAtOnce)
{
    DefaultKasa()->RaportBiezacy().SetOpeningBalance(Zl("100"));
    Entry<TKP>("50", QStringLiteral("KP/1"));
    Entry<TKW>("30", QStringLiteral("KW/1"));
    Entry<TKW>("20", QStringLiteral("KW/2"));
    TeModulKasa *m = OpenKasa();
    ASSERT_EQ(m->sg->RowCount(), 5);
    // 100 + 50 − 30 − 20 = 100 before the cancellation.
    EXPECT_EQ(Cell(m, 3, 6), QStringLiteral(u"100,00 zł"));
    m->sg->SelectRow(2);
    seam.ExpectMessage(true, QStringLiteral(u"Czy na pewno anulować ten wpis?"));
    m->bAnulujClick();
    ASSERT_EQ(m->sg->RowCount(), 5);
    // The raw cell is read here, since Plain would drop the strike-through that marks a cancelled
    // entry.
    EXPECT_TRUE(m->sg->Cell(2, 2).contains(QStringLiteral("<s>"), Qt::CaseInsensitive)) << m->sg->Cell(2, 2).toStdString();
    EXPECT_EQ(Cell(m, 2, 6), QStringLiteral(u"150,00 zł"));
    // Without the 30 the balances run 150, 150, 130, and the footer's payments fall from 50 to 20.
    EXPECT_EQ(Cell(m, 3, 6), QStringLiteral(u"130,00 zł"));
    EXPECT_EQ(Cell(m, Footer(m), 5), QStringLiteral(u"20,00 zł"));
    EXPECT_TRUE(m->lbRaport->Caption().endsWith(QStringLiteral(u"Wypłaty: 20,00 zł · Saldo końcowe: 130,00 zł")));
    // Hidden, then removed for good.
    m->cbUkryjAnulowane->setChecked(true);
    // Ticking the box refreshes the grid at once: heading, KP/1, KW/2 and footer.
    EXPECT_EQ(m->sg->RowCount(), 4);
    m->cbUkryjAnulowane->setChecked(false);
    m->sg->SelectRow(2);
    seam.ExpectMessage(true, QStringLiteral(u"Czy na pewno usunąć ten wpis?"));
    m->UsunWpisClick();
    EXPECT_EQ(m->sg->RowCount(), 4);
    // The count in the report shows that the entry was removed and not just hidden.
    EXPECT_EQ(DefaultKasa()->RaportBiezacy().Wpisy().Count(), 2);
    // Enter in a text filter refreshes.
    m->eNumer->setText(QStringLiteral("kw/"));
    QTest::keyClick(m->eNumer, Qt::Key_Return);
    // Lower-case "kw/" finds KW/2, leaving the heading, one entry and the footer.
    EXPECT_EQ(m->sg->RowCount(), 3);
}

// The report's entry in the box names its balances: each entry recorded or
// cancelled while the module is open changes the closing one there as in the
// summary below it.
TEST_F(KasaModule, ReportBoxShowsTheBalancesAfterEachEntry)
{
    DefaultKasa();
    TeModulKasa *m = OpenKasa();
    ASSERT_NE(m, nullptr);
    // The steps build on each other in one report opened at 0: + 100 gives 100, − 40 gives 60, and
    // cancelling the KW brings back 100.
    const struct {
        const char *step;
        std::function<void(TeModulKasa *)> act;
        const char16_t *closing;
    } steps[] = {
        {"KP 100,00", [this](TeModulKasa *mod) { Entry<TKP>("100", QStringLiteral("KP/1")); mod->RefreshList(); },
         u"100,00 zł"},
        {"KW 40,00", [this](TeModulKasa *mod) { Entry<TKW>("40", QStringLiteral("KW/1")); mod->RefreshList(); },
         u"60,00 zł"},
        {"KW cancelled",
         [this](TeModulKasa *mod) {
             mod->sg->SelectRow(2);
             seam.ExpectMessage(true, QStringLiteral(u"Czy na pewno anulować ten wpis?"));
             mod->bAnulujClick();
         },
         u"100,00 zł"},
    };
    for (const auto &step : steps) {
        // Recording goes past the module, so the first two steps refresh it themselves; the cancel
        // command does so on its own.
        step.act(m);
        const QString box = Plain(m->cbRaportyKasowe->ItemText(m->cbRaportyKasowe->ItemIndex()));
        const QString closing = QString::fromUtf16(step.closing);
        // The opening balance stands in brackets before "do", and the closing one in brackets ends
        // the text.
        EXPECT_TRUE(box.contains(QStringLiteral(u"(0,00 zł) do ")) && box.endsWith(u'(' + closing + u')'))
            << step.step << ": " << box.toStdString();
        EXPECT_TRUE(m->lbRaport->Caption().endsWith(QStringLiteral(u"Saldo końcowe: ") + closing)) << step.step;
        // The text has changed, yet the current report must still be the selected item.
        EXPECT_EQ(m->cbRaportyKasowe->GetSelectedItem(), &DefaultKasa()->RaportBiezacy()) << step.step;
    }
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(KasaModule, ClosingADeskWithAnOpenReportHidesItUntilClosedDesksAreShown)
{
    AddFirm();
    TKasa *first = DefaultKasa();
    TeModulKasa *m = OpenKasa();
    seam.ExpectForm(QStringLiteral("TeNowaKasa"), [](TVqxForm &form) {
        form.findChild<QLineEdit *>(QStringLiteral("eNazwa"))->setText(QStringLiteral("Sklep"));
        PressButton(form, QStringLiteral("bOK"));
    });
    m->bDodajKaseClick();
    ASSERT_EQ(m->cbKasy->Count(), 2);
    auto *second = dynamic_cast<TKasa *>(KasaList()->GetItem(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Name(), QStringLiteral("Sklep"));
    // The desk added later did not become current.
    EXPECT_EQ(DefaultKasa(), first);
    EXPECT_EQ(m->cbKasy->GetSelectedItem(), first);
    m->cbKasy->SetItemIndex(m->cbKasy->IndexOfObject(second));
    m->cbKasyChange();
    EXPECT_TRUE(m->bUstawJakoBiezaca->isEnabled());
    // The warning about the open report comes before the question about the desk; agreeing to both
    // closes the report along with the desk.
    seam.ExpectMessage(true, QStringLiteral(u"Ta kasa ma nie zamknięty raport kasowy!"))
        .ExpectMessage(true, QStringLiteral(u"Czy na pewno zamknąć tę kasę?"));
    m->bZamknijKaseClick();
    EXPECT_TRUE(second->Closed());
    EXPECT_TRUE(second->RaportBiezacy().Closed());
    // Closed desks are left out of the box, so one remains until the command below shows them.
    EXPECT_EQ(m->cbKasy->Count(), 1);
    m->PokazZamknieteClick();
    EXPECT_EQ(m->cbKasy->Count(), 2);
    m->cbKasy->hidePopup();
    // The box has been filled again, so the desk's index is looked up afresh.
    m->cbKasy->SetItemIndex(m->cbKasy->IndexOfObject(second));
    m->cbKasyChange();
    EXPECT_FALSE(m->bUstawJakoBiezaca->isEnabled());
    // The handler is called although its button is disabled: the command checks the desk itself
    // too. The message is compared up to its first carriage return.
    EXPECT_EQ(ErrorTextOf([&] { m->bUstawJakoBiezacaClick(); }).section(QLatin1Char('\r'), 0, 0),
              QStringLiteral(u"Ta kasa jest zamknięta!"));
}

TEST_F(KasaModule, DataFromUsersIsShownAsTyped)
{
    TKasa *kasa = DefaultKasa();
    // Names may hold characters that mean markup; the box, the grid and the saved page must show
    // them as typed.
    kasa->SetName(QStringLiteral("<b>X</b> & Co"));
    TKP *kp = Entry<TKP>("1", QStringLiteral("<i>1</i>"));
    kp->Klient.Firma = kp->Klient.Nazwa = QStringLiteral("<b>X</b> & Co");
    TeModulKasa *m = OpenKasa();
    EXPECT_TRUE(m->cbKasy->currentText().startsWith(QStringLiteral("<b>X</b> & Co")));
    // Plain gives back the typed text only if the cell holds it escaped; raw tags would be
    // dropped.
    EXPECT_TRUE(Cell(m, 1, 2).startsWith(QStringLiteral("<i>1</i>")));
    EXPECT_TRUE(Cell(m, 1, 7).startsWith(QStringLiteral("<b>X</b> & Co")));
    const QString file = m_home.Root() + QStringLiteral("raport.htm");
    seam.ExpectSaveFile(file).ExpectMessage(false, QStringLiteral(u"otworzyć"));
    m->ZapiszHtmlClick();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray html = f.readAll();
    EXPECT_FALSE(html.contains("<b>X</b>"));
    // Either form of escaping will do: the closing angle bracket may be written as an entity or
    // left as it is.
    EXPECT_TRUE(html.contains("&lt;b&gt;X&lt;/b&gt; &amp; Co") || html.contains("&lt;b>X&lt;/b> &amp; Co"));
}

} // namespace
