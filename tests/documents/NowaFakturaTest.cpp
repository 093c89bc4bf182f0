// The new VAT invoice dialog and the invoices module: the main road from the
// module to a stored invoice and back after a restart, and the dialog's
// refusals.
#include "ScriptedDialogSeam.h"
#include "support/SellerData.h"
#include "support/ErrorText.h"
#include "support/TypedNumbers.h"
#include "documents/DocumentTestSupport.h"

#include "contacts/ContactsParts.h"
#include "data/SmallRows.h"
#include "contacts/EdycjaDanych.h"
#include "core/Cp1250.h"
#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/TextMarkup.h"
#include "data/DataCommit.h"
#include "data/DataLists.h"
#include "data/ListJournal.h"
#include "data/PartyItem.h"
#include "documents/DocumentsParts.h"
#include "documents/ModulFaktury.h"
#include "documents/NowaFaktura.h"
#include "documents/PanelKontrahent.h"
#include "documents/PanelNumer.h"
#include "documents/PanelPlatnosci.h"
#include "documents/PanelTowary.h"
#include "documents/UstawieniaOpcjiFaktur.h"
#include "ui/Notebook.h"
#include "app/GridService.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "shell/RaporcikDokumenty.h"
#include "ui/ClickableLabel.h"
#include "ui/CurrencyEdit.h"
#include "ui/HtmlComboBox.h"
#include "ui/LookupCombo.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"
#include "app/PrintEngine.h"
#include "app/PrintPage.h"
#include "app/PrintTemplates.h"
#include "printing/PrintingStartup.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace NowaFakturaTestFile {

namespace {

// Fixture that plays a run of the program inside a test: Start makes the lists, Finish frees them,
// and a test may call the pair again to imitate leaving and starting on the same folder. Dialogs
// run inside the call that opens them, such as a button's click, so a test first queues its
// answers on seam; the queued callback then works in the dialog while that call is still waiting.
// What a callback checks is therefore checked before the statement after the click.
class NowaFaktura : public DocumentTest {
protected:
    NowaFaktura()
    {
        // The item class and the parts are registered before Start, because Start brings the
        // stored lists back, and the module and its dialogs are opened by number or name only
        // later. The host panel comes last; a module can be opened only after it is set.
        RegisterPartyItemClass();
        RegisterDocumentsParts();
        RegisterContactsParts();
        Start();
        host = std::make_unique<QWidget>();
        host->resize(1000, 700);
        host->show();
        ModuleHostWindow().HostPanel = host.get();
    }
    ~NowaFaktura() override
    {
        // Teardown runs from the outside in: the modules close first, while the lists they show
        // still exist, then the registries go, then the panel, and the lists last. Freeing the
        // lists earlier would leave an open module with pointers to freed invoices.
        ResetModuleHost();
        // The modules closed go now, not in the next test's event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FreeModuleRegistry();
        UnregisterModuleForms();
        UnregisterNewDocumentForms();
        ResetPermissionLogins();
        host.reset();
        Finish();
    }
    void Start()
    {
        StartDocumentLists();
        CreatePartyLists();
    }
    void Finish()
    {
        FreeDocumentLists();
        FreePartyLists();
        FreeRetiredObjects();
    }

    TeModulFaktury *OpenInvoices()
    {
        // The module is embedded in the host panel rather than shown as a window, so it is fetched
        // back through EmbeddedForm. A wrong form gives null from the cast. A function returning a
        // value cannot use ASSERT, so the failure is only recorded here and callers assert the
        // pointer again before using it.
        OpenModule(212);
        auto *module = qobject_cast<TeModulFaktury *>(EmbeddedForm());
        EXPECT_NE(module, nullptr);
        return module;
    }
    // The party editor filled with a firm's data and confirmed.
    void ExpectParty(const QString &firm, const QString &town)
    {
        // The texts are captured by value because the callback runs after this helper has
        // returned. The cast to the editor is unchecked and relies on the form name given to
        // ExpectForm.
        seam.ExpectForm(QStringLiteral("TeEdycjaDanych"), [firm, town](TVqxForm &form) {
            auto &f = static_cast<TeEdycjaDanych &>(form);
            f.eFirma->setText(firm);
            Q_UNUSED(town);
            f.bZastosujClick();
        });
    }
    // The issuing firm typed with what an invoice names of its seller.
    void ExpectFirm(const QString &firm, const QString &town)
    {
        // Used where the program itself asks for the seller during OK. Address, town and tax
        // number are filled as well as the name, unlike in ExpectParty, because the invoice has to
        // name them.
        seam.ExpectForm(QStringLiteral("TeEdycjaDanych"), [firm, town](TVqxForm &form) {
            auto &f = static_cast<TeEdycjaDanych &>(form);
            f.eFirma->setText(firm);
            f.eAdres->setText(QStringLiteral("Polna 1"));
            f.eMiasto->setText(town);
            f.eNIP->setText(QStringLiteral("526-000-12-46"));
            f.bZastosujClick();
        });
    }
    static void TypeLine(TePanelTowary &t, int row, const QString &name, const QString &quantity,
                         const QString &unit, const QString &price, const QString &vat)
    {
        // The grid is only ever grown: row 1 needs at least two rows, since row 0 is not used for
        // goods here. An empty vat text leaves the rate to the panel; the first test shows such a
        // line counted at 22%. Callers run Recalculate afterwards to bring the totals up to date.
        if (t.RowCount() <= row)
            t.sg->setRowCount(row + 1);
        t.SetCell(row, TePanelTowary::colNazwa, name);
        t.SetCell(row, TePanelTowary::colIlosc, quantity);
        t.SetCell(row, TePanelTowary::colJm, unit);
        t.SetCell(row, TePanelTowary::colCena, price);
        t.SetCell(row, TePanelTowary::colVAT, vat);
    }
    // Finds the goods panel by its type. The result is dereferenced unchecked, so the form passed
    // in must contain such a panel, as the VAT invoice dialog does.
    static TePanelTowary &Goods(TVqxForm &form) { return *form.findChild<TePanelTowary *>(); }
    // A VAT invoice names its buyer: the current contractor.
    static void AddBuyer()
    {
        auto *buyer = new tVqxItem;
        buyer->Dane.Firma = QStringLiteral("Odbiorca");
        buyer->Dane.Nazwa = QStringLiteral("Odbiorca");
        buyer->Dane.Miasto = QStringLiteral("Nysa");
        ContractorsList()->Add(buyer);
    }
    // Grid cells hold markup. The tags are dropped and runs of white space, line breaks included,
    // become one space, so a cell with the number above the kind of document compares as
    // "Faktura/1/2007 Faktura VAT".
    static QString Plain(const QString &cell) { return HtmlToText(cell).simplified(); }

    // Parent of the embedded module forms. The destructor resets it by hand between closing the
    // modules and freeing the lists; seam, a plain member, outlives the whole destructor body and
    // so is still there for anything the teardown asks.
    std::unique_ptr<QWidget> host;
    TScriptedDialogSeam seam;
};

TEST_F(NowaFaktura, MainRoadFromTheModuleToAStoredInvoice)
{
    // This test starts with neither a buyer nor a seller, so both must be entered on the way. That
    // is the difference from the later tests, which put them into the lists beforehand to keep
    // their message queues short.
    TeModulFaktury *module = OpenInvoices();
    ASSERT_NE(module, nullptr);
    seam.ExpectForm(QStringLiteral("TeNowaFakturaVAT"), [this](TVqxForm &form) {
        auto &dialog = static_cast<TeNowaFakturaVAT &>(form);
        // The answers are queued before the click, because bDodajClick opens the party editor and
        // returns only after it has closed. The message is the one the editor raises while its
        // data is being confirmed.
        ExpectParty(QStringLiteral("Odbiorca"), QStringLiteral("Nysa"));
        seam.ExpectMessage(true, QStringLiteral("Weryfikacja"));
        dialog.findChild<TePanelKontrahent *>()->bDodajClick();
        TePanelTowary &t = Goods(form);
        // The worked sum of this test: 3 times 33,33 is 99,99 net; 22% of it is 21,9978, rounded
        // to 22,00; the gross is 99,99 + 22,00 = 121,99. The rate is left empty on purpose, so the
        // default rate is tested as well.
        TypeLine(t, 1, QStringLiteral("Projekt strony"), QStringLiteral("3"), QStringLiteral("szt."),
                 QStringLiteral("33,33"), QString());
        t.Recalculate();
        EXPECT_EQ(t.lbNetto->Caption(), QStringLiteral(u"netto:|99,99 zł"));
        EXPECT_EQ(t.lbVAT->Caption(), QStringLiteral(u"VAT:|22,00 zł"));
        EXPECT_EQ(t.lbBrutto->Caption(), QStringLiteral(u"brutto:|121,99 zł"));
        QString number;
        PanelNumerGetNumer(number);
        EXPECT_EQ(number, QStringLiteral("Faktura/1/2007"));
        // What OK runs into, in this order: no seller is known yet, the seller's editor opens, and
        // after the issue the cash receipt is refused because that part is absent. Other tests
        // switch PoFakturzeKPjesliGotowka off and so do not meet the last message.
        seam.ExpectMessage(true, QStringLiteral(u"Nie ma jeszcze danych użytkownika"));
        ExpectFirm(QStringLiteral("Moja Firma"), QStringLiteral("Opole"));
        seam.ExpectMessage(true, QStringLiteral(u"Ta część programu jest niedostępna: kasa."));
        PressButton(form, QStringLiteral("bOK"));
    });
    module->bNowaFakturaClick();
    ASSERT_TRUE(seam.AllAnswered());

    // Used on the module as it stands after the sale and again on one opened after the restart, so
    // both must show the same texts. An ASSERT that fails in here leaves only the lambda, not the
    // test.
    const auto checkRow = [this](TeModulFaktury &m) {
        TVqxGrid &sg = *m.sg;
        ASSERT_EQ(sg.RowCount(), 3); // titles, the invoice, the footer
        EXPECT_EQ(sg.Cell(0, 1), QStringLiteral("Numer"));
        EXPECT_EQ(Plain(sg.Cell(1, 1)), QStringLiteral("Faktura/1/2007 Faktura VAT"));
        EXPECT_EQ(Plain(sg.Cell(1, 2)), QStringLiteral("OK"));
        EXPECT_EQ(Plain(sg.Cell(1, 6)), QStringLiteral(u"99,99 zł"));
        EXPECT_EQ(Plain(sg.Cell(1, 7)), QStringLiteral(u"22,00 zł"));
        EXPECT_EQ(Plain(sg.Cell(1, 8)), QStringLiteral(u"121,99 zł"));
        EXPECT_EQ(Plain(sg.Cell(1, 9)), QString());
        // The footer sums net and gross but leaves the VAT column blank. With a single invoice the
        // sums equal its own amounts.
        EXPECT_TRUE(Plain(sg.Cell(2, 6)).contains(QStringLiteral("99,99")));
        EXPECT_TRUE(Plain(sg.Cell(2, 8)).contains(QStringLiteral("121,99")));
        EXPECT_EQ(Plain(sg.Cell(2, 7)), QString());
    };
    checkRow(*module);
    EXPECT_EQ(Opcje().NumerFa.Numer, 1);
    auto *made = dynamic_cast<TFaktura *>(InvoicesList()->GetItem(0));
    ASSERT_NE(made, nullptr);

    // The end of the run: the module's list saved on closing, then a new start.
    ResetModuleHost();
    // The module is closed before the lists are saved and freed, in the order the program would
    // end. Saving is explicit here; the tests built on SaleInTheModule leave it out and rely on
    // what the sale itself wrote.
    SaveAllLists();
    TFaktura before;
    // A copy is needed for the comparison after the restart: made belongs to the list that Finish
    // frees, so the pointer must not be followed beyond that point.
    before.CopyDataFrom(made);
    const QString folder = CurrentIdentityFolder;
    Finish();
    const QByteArray stored = TTempProgramFolder::ReadFile(folder + QStringLiteral("Faktury.dat"));
    EXPECT_FALSE(stored.isEmpty());
    const QString log = DecodeCp1250(TTempProgramFolder::ReadFile(StockLogFile()));
    // The stock movement is looked for as neighbouring columns 3, -3 and 0: three pieces, three
    // taken off, none left. This agrees with the zero quantity of the goods item read back further
    // down.
    EXPECT_TRUE(log.contains(QStringLiteral("\t3\t-3\t0\t"))) << log.toStdString();
    Start();
    ModuleHostWindow().HostPanel = host.get();
    ASSERT_EQ(InvoicesList()->Count(), 1);
    auto *again = dynamic_cast<TFaktura *>(InvoicesList()->GetItem(0));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->LineCount(), 1);
    // The whole gross amount counts as paid, although the test recorded no payment itself. The
    // payments must also have come back from the file, not just the total.
    EXPECT_EQ(again->GetPaidAmount(), Zl("121,99"));
    EXPECT_TRUE(again->PaymentsStored());
    // The party was given its identifier when it was stored, and reads back with it.
    EXPECT_FALSE(before.DaneFirmy->ID.isEmpty());
    EXPECT_EQ(before.DaneFirmy->ID, again->DaneFirmy->ID);
    EXPECT_TRUE(again->IsSame(&before));
    EXPECT_EQ(again->Number(), QStringLiteral("Faktura/1/2007"));
    // No goods were entered before the sale, so the one item in the warehouse was made from the
    // typed line. It stays in the list with zero quantity after the sale took its pieces off.
    ASSERT_EQ(WarehouseList(1)->Count(), 1);
    auto *goods = dynamic_cast<TTowaryItem *>(WarehouseList(1)->GetItem(0));
    ASSERT_NE(goods, nullptr);
    EXPECT_EQ(goods->Quantity(), Money());
    TeModulFaktury *reopened = OpenInvoices();
    ASSERT_NE(reopened, nullptr);
    checkRow(*reopened);
}

TEST_F(NowaFaktura, TabReachesTheLinesBeforeTheDocumentDiscountAndTypedNumbersStandRight)
{
    TeModulFaktury *module = OpenInvoices();
    ASSERT_NE(module, nullptr);
    seam.ExpectForm(QStringLiteral("TeNowaFakturaVAT"), [this](TVqxForm &form) {
        TePanelTowary &t = Goods(form);
        auto *payment = form.findChild<TePanelPlatnosci *>();
        // An ASSERT in a callback returns from the callback only. The dialog call then goes on, so
        // the checks after bNowaFakturaClick still run.
        ASSERT_NE(payment, nullptr);
        // The controls Tab stops at, in order, from the goods chooser on.
        QList<QWidget *> stops;
        // Qt's focus chain is a ring, so the walk starts at the goods chooser and ends when it
        // meets it again; do-while is needed because the start equals the end. Hidden, disabled
        // and non-Tab widgets are passed over, as the Tab key would do.
        QWidget *w = t.cbTowary;
        do {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&form) && w->isEnabled())
                stops << w;
            w = w->nextInFocusChain();
        } while (w != t.cbTowary);
        // Gives the position among the stops, or -1 for a control Tab does not reach. A missing
        // control therefore fails the comparisons below instead of passing unnoticed.
        const auto at = [&stops](QWidget *control) { return stops.indexOf(control); };
        EXPECT_EQ(at(t.cbTowary), 0);
        EXPECT_EQ(at(t.sg), 1) << "the lines right after the goods chooser";
        EXPECT_GT(at(t.eRabatProc), at(t.sg));
        EXPECT_GT(at(t.eMarzaProc), at(t.eRabatProc));
        EXPECT_GT(at(payment->rbPrzelew), at(t.eMarzaProc)) << "then the payment";

        // A rate typed into the grid stands right like the one filled in.
        t.SetCell(1, TePanelTowary::colVAT, QStringLiteral("23"));
        // The text goes through the model, the road an editor in the grid takes, and not through
        // SetCell. The fresh row has no items, so setData must create one, and its alignment is
        // compared with the cell SetCell filled in row 1. Both a number and the exempt rate "zw"
        // are tried.
        for (const QString &typed : {QStringLiteral("8"), QStringLiteral("zw")}) {
            t.sg->insertRow(2);
            t.sg->model()->setData(t.sg->model()->index(2, TePanelTowary::colVAT), typed);
            ASSERT_NE(t.sg->item(2, TePanelTowary::colVAT), nullptr);
            EXPECT_EQ(t.sg->item(2, TePanelTowary::colVAT)->textAlignment(),
                      t.sg->item(1, TePanelTowary::colVAT)->textAlignment())
                << typed.toStdString();
        }
        // The dialog has been changed, so leaving it asks for confirmation; answering yes lets
        // reject close it.
        seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
        form.reject();
    });
    module->bNowaFakturaClick();
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(NowaFaktura, RefusalsLeaveNothingMade)
{
    auto *user = new tVqxItem;
    user->Dane.Firma = QStringLiteral("Moja Firma");
    CompleteSellerData(user->Dane);
    UsersList()->Add(user);
    AddBuyer();
    auto *existing = new TFaktura;
    // This number is put into the list while the counter is set to 0, so the dialog proposes 1,
    // which is already taken. That clash is what the later message about the nearest free number,
    // 2, comes from.
    existing->SetNumber(QStringLiteral("Faktura/1/2007"));
    existing->SetVatInvoice(true);
    existing->SetIssueDate(EncodeDate(2007, 6, 1));
    AddLine(*existing, "1", "10", 22);
    InvoicesList()->Add(existing);
    Opcje().NumerFa.Numer = 0;

    seam.ExpectForm(QStringLiteral("TeNowaFakturaVAT"), [this](TVqxForm &form) {
        auto &dialog = static_cast<TeNowaFakturaVAT &>(form);
        // No value: no number used.
        seam.ExpectMessage(true, QStringLiteral(u"Dokument musi mieć jakąś wartość!"));
        PressButton(form, QStringLiteral("bOK"));
        // Count 1 is the invoice placed beforehand. The refusal must come before a number is used,
        // and the dialog stays open so that the same form can be filled in and confirmed below.
        EXPECT_EQ(InvoicesList()->Count(), 1);
        EXPECT_EQ(Opcje().NumerFa.Numer, 0);
        // "Drukuj": the invoice is printed as issued only once it is on
        // disk; a printout that cannot be made then is told, the invoice
        // stays issued.
        TePanelTowary &t = Goods(form);
        // The second kind makes the typed price a gross one. For 100 gross at 22% the VAT is 100 *
        // 22 / 122 = 18,03 and the gross stays 100, as checked after the dialog has closed.
        dialog.cbRodzaj->setCurrentIndex(1);
        TypeLine(t, 1, QStringLiteral("Usługa"), QStringLiteral("1"), QStringLiteral("szt."),
                 QStringLiteral("100"), QStringLiteral("22"));
        t.Recalculate();
        Opcje().PoFakturzeKPjesliGotowka = false;
        // The two messages come in this order: first the number is moved on to the free one, then,
        // with the invoice stored, printing is refused. The second one must not undo the issue,
        // hence two invoices and no unsaved list.
        seam.ExpectMessage(true, QStringLiteral(u"Najbliższy wolny kolejny numer dokumentu to: 2."));
        seam.ExpectMessage(true, QStringLiteral(u"Ta część programu jest niedostępna: wydruk faktury."));
        PressButton(form, QStringLiteral("bDrukuj"));
        EXPECT_EQ(InvoicesList()->Count(), 2);
        EXPECT_FALSE(AnyListLeftUnsaved());
    });
    ASSERT_TRUE(NowaFakturaVATDialog());
    ASSERT_TRUE(seam.AllAnswered());
    auto *made = dynamic_cast<TFaktura *>(InvoicesList()->GetCurrent());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Number(), QStringLiteral("Faktura/2/2007"));
    EXPECT_TRUE(made->GrossPrices());
    EXPECT_EQ(made->GetVatTotal(), Zl("18,03"));
    EXPECT_EQ(made->GetGrossTotal(), Zl("100"));
    EXPECT_EQ(Opcje().NumerFa.Numer, 2);

    auto *bill = new TFaktura;
    // Not marked as a VAT invoice, so it is refused as a source. The error is caught by
    // ErrorTextOf and compared as text; no dialog is expected to open.
    InvoicesList()->Add(bill);
    EXPECT_EQ(ErrorTextOf([bill] { NowaFakturaVATFromSource(bill); }),
              QStringLiteral(u"Dokument źródłowy nie jest fakturą VAT!"));
}

// The number of the new invoice typed beyond what the scheme counts (the
// number after it must still be one): the panel composes no number (never
// one wrapped into another) and OK names the field and the range before
// anything is issued or the counter moved; a number within it is taken.
TEST_F(NowaFaktura, ANumberBeyondTheSchemesRangeIsRefusedWithTheRange)
{
    auto *user = new tVqxItem;
    user->Dane.Firma = QStringLiteral("Moja Firma");
    CompleteSellerData(user->Dane);
    UsersList()->Add(user);
    AddBuyer();
    // With the counter at 41 any use of a number would show as a change. It must still be 41 after
    // each refusal.
    Opcje().NumerFa.Numer = 41;
    Opcje().PoFakturzeKPjesliGotowka = false;
    seam.ExpectForm(QStringLiteral("TeNowaFakturaVAT"), [this](TVqxForm &form) {
        TePanelTowary &t = Goods(form);
        TypeLine(t, 1, QStringLiteral("Usługa"), QStringLiteral("1"), QStringLiteral("szt."), QStringLiteral("100"),
                 QStringLiteral("22"));
        t.Recalculate();
        TePanelNumer &numer = *form.findChild<TePanelNumer *>();
        // One open dialog serves all the refused texts: each OK must leave the modal result at
        // mrNone, or the next round would work on a closed form. Each text has its own expected
        // message, queued just before the button is pressed.
        for (const char16_t *typed : SchemeNumbersBeyondRange()) {
            const QString text = QString::fromUtf16(typed);
            SCOPED_TRACE(text.toStdString());
            numer.eNumer->setText(text);
            EXPECT_EQ(numer.Number(), QString()) << "no number composed";
            seam.ExpectMessage(true, SchemeNumberRefusal(typed, QStringLiteral("Numer dokumentu")));
            PressButton(form, QStringLiteral("bOK"));
            ASSERT_TRUE(seam.AllAnswered());
            EXPECT_EQ(form.ModalResult(), mrNone);
            EXPECT_EQ(InvoicesList()->Count(), 0) << "nothing issued";
            EXPECT_EQ(Opcje().NumerFa.Numer, 41) << "the counter kept";
        }
        // The greatest number accepted: 2147483646 + 1 = 2147483647 still fits a signed 32-bit
        // integer, so a number can follow it. The counter takes the typed value itself after the
        // issue.
        numer.eNumer->setText(QStringLiteral("2147483646"));
        EXPECT_TRUE(numer.Number().startsWith(QStringLiteral("Faktura/2147483646/"))) << numer.Number().toStdString();
        PressButton(form, QStringLiteral("bOK"));
    });
    ASSERT_TRUE(NowaFakturaVATDialog());
    ASSERT_TRUE(seam.AllAnswered());
    ASSERT_EQ(InvoicesList()->Count(), 1);
    auto *made = dynamic_cast<TFaktura *>(InvoicesList()->GetItem(0));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->Number().startsWith(QStringLiteral("Faktura/2147483646/"))) << made->Number().toStdString();
    EXPECT_EQ(Opcje().NumerFa.Numer, 2147483646);
}

// A seam whose answer to the stock question fails, as a stock operation that
// breaks half-way would.
class TFailingStockSeam : public TScriptedDialogSeam {
public:
    // Only the stock question fails; other messages go on to the scripted answers. The raised
    // error comes back here as a message of its own, which is why the test can expect its text on
    // the same seam.
    bool MessageDialog(const QString &text) override
    {
        if (text.startsWith(QStringLiteral(u"Czy zdjąć stany magazynowe?")))
            RaiseError(QStringLiteral(u"Baza towarów nie jest dostępna."));
        return TScriptedDialogSeam::MessageDialog(text);
    }
};

TEST_F(NowaFaktura, AFailureAfterAddingClosesTheDialogWithOneInvoice)
{
    auto *user = new tVqxItem;
    user->Dane.Firma = QStringLiteral("Moja Firma");
    CompleteSellerData(user->Dane);
    UsersList()->Add(user);
    AddBuyer();
    Opcje().StanyMagazynowe = true;
    // Both options are needed: stock keeping on, and asking before stock is taken off. Without the
    // question the failing seam would have nothing to break.
    Opcje().PytajoMagazyn = true;
    Opcje().PoFakturzeKPjesliGotowka = false;

    // This test queues its answers on a seam of its own and leaves the fixture's seam without
    // expectations.
    TFailingStockSeam failing;
    bool closedByOk = false;
    failing.ExpectForm(QStringLiteral("TeNowaFakturaVAT"), [&](TVqxForm &form) {
        TypeLine(Goods(form), 1, QStringLiteral("Projekt strony"), QStringLiteral("3"), QStringLiteral("szt."),
                 QStringLiteral("33,33"), QString());
        Goods(form).Recalculate();
        // The question comes up after the invoice has been added, so the error finds a half-done
        // issue. The invoice and its number must stay, and the dialog must close as confirmed;
        // were it left open, a second OK could issue the same sale twice.
        failing.ExpectMessage(true, QStringLiteral(u"Baza towarów nie jest dostępna."));
        PressButton(form, QStringLiteral("bOK"));
        closedByOk = form.ModalResult() == mrOk;
    });
    EXPECT_TRUE(NowaFakturaVATDialog());
    EXPECT_TRUE(failing.AllAnswered());
    EXPECT_TRUE(closedByOk) << "OK stays armed after the invoice was added";
    ASSERT_EQ(InvoicesList()->Count(), 1);
    auto *made = dynamic_cast<TFaktura *>(InvoicesList()->GetCurrent());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Number(), QStringLiteral("Faktura/1/2007"));
    EXPECT_EQ(Opcje().NumerFa.Numer, 1);
    // In the main road test the same typed line leaves a goods item in the warehouse. Here the
    // list stays empty, which shows that the stock step was not carried out.
    EXPECT_EQ(WarehouseList(1)->Count(), 0) << "no stock taken off";
}

// A sale of the two goods of the base in the invoices module (the stock
// taken off), as a user makes it.
class SaleInTheModule : public NowaFaktura {
protected:
    SaleInTheModule()
    {
        // Stock is taken off without a question and no cash receipt follows, so a sale that goes
        // well shows no message. The tests can then queue only the messages of the fault they
        // provoke.
        Opcje().StanyMagazynowe = true;
        Opcje().PytajoMagazyn = false;
        Opcje().PoFakturzeKPjesliGotowka = false;
        auto *user = new tVqxItem;
        user->Dane.Firma = QStringLiteral("Moja Firma");
        CompleteSellerData(user->Dane);
        UsersList()->Add(user);
        AddBuyer();
        for (const char *code : {"A", "B"}) {
            auto *t = new TTowaryItem;
            t->SetName(QStringLiteral("Towar ") + QLatin1String(code));
            t->SetCode(QLatin1String(code));
            t->SetQuantity(Zl("10"));
            t->SetPrice(Zl("12,5"));
            t->SetUnit(QStringLiteral("szt."));
            t->SetVatRate(Money::FromInteger(22));
            WarehouseList(1)->Add(t);
        }
        // The seller, buyer and goods are written out before the sale. A restart can then find
        // them, and a later comparison of the files shows the effect of the sale alone.
        EXPECT_TRUE(CommitChangedData());
    }
    // The dialog filled with one of each good and confirmed; beforeOk runs
    // just before its OK. Whether the dialog closed with OK.
    bool Sell(TeModulFaktury &m, const std::function<void()> &beforeOk = {})
    {
        bool closedByOk = false;
        seam.ExpectForm(QStringLiteral("TeNowaFakturaVAT"), [&](TVqxForm &form) {
            TePanelTowary &t = Goods(form);
            // The goods chooser must be ready before items are picked by index. Index k chooses
            // good k; after bDodajClick the current row is the line just added, and its quantity
            // is set to 1.
            t.EnsureGoodsCombo();
            for (int k = 0; k < 2; ++k) {
                t.cbTowary->setCurrentIndex(k);
                t.bDodajClick();
                t.SetCell(t.sg->currentRow(), TePanelTowary::colIlosc, QStringLiteral("1"));
            }
            t.Recalculate();
            // Runs with the dialog filled and open, the last moment before the commit. A test can
            // disturb the files here in a way that would otherwise be met already on opening.
            if (beforeOk)
                beforeOk();
            PressButton(form, QStringLiteral("bOK"));
            closedByOk = form.ModalResult() == mrOk;
        });
        // Returns once the dialog has closed, so closedByOk has its final value and the locals
        // captured by reference were alive throughout. AllAnswered also proves that the dialog
        // really opened; without it a false result could mean that nothing ran.
        m.bNowaFakturaClick();
        EXPECT_TRUE(seam.AllAnswered());
        return closedByOk;
    }
    static QStringList Numbers()
    {
        QStringList numbers;
        for (qsizetype i = 0; i < InvoicesList()->Count(); ++i)
            numbers << dynamic_cast<TCustomFaktura *>(InvoicesList()->GetItem(i))->Number();
        return numbers;
    }
    static QList<Money> Stock()
    {
        QList<Money> stock;
        for (qsizetype i = 0; i < WarehouseList(1)->Count(); ++i)
            stock << dynamic_cast<TTowaryItem *>(WarehouseList(1)->GetItem(i))->Quantity();
        return stock;
    }
    // The end of the run and a new start on the same folder.
    void Restart()
    {
        // Nothing is saved explicitly, unlike in the main road test. Module pointers and list
        // items obtained earlier are dead after this call, so the tests open the module again and
        // read the lists afresh.
        ResetModuleHost();
        Finish();
        Start();
        ModuleHostWindow().HostPanel = host.get();
    }
    // The invoice rows the module's grid shows (titles and footer left out).
    static int ShownRows(TeModulFaktury &m)
    {
        int rows = 0;
        // Skips the titles in row 0 and the footer in the last row. An empty list still shows one
        // blank body row, so rows without a number are not counted: a grid of three rows gives 0
        // or 1 depending on whether row 1 has text.
        for (int r = 1; r + 1 < m.sg->RowCount(); ++r)
            rows += !Plain(m.sg->Cell(r, 1)).isEmpty();
        return rows;
    }
};

// The invoices file moved away by hand, its journal left beside where it
// was: the next start says so (the journal kept aside), and a sale made
// then is stored with its stock, before and after a new start.
TEST_F(SaleInTheModule, AnInvoicesFileGoneBesideItsJournalIsToldAndTheNextSaleIsStored)
{
    TeModulFaktury *m = OpenInvoices();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(Sell(*m));
    const QString file = CurrentIdentityFolder + QStringLiteral("Faktury.dat");
    ASSERT_TRUE(QFileInfo::exists(JournalNameOf(file)));
    // A plain restart first, to show that an ordinary end of a run leaves the journal beside the
    // file. Only then is the data file taken away, so the journal is left alone.
    Restart();
    ASSERT_TRUE(QFileInfo::exists(JournalNameOf(file))) << "the end of the run leaves the journal";
    // The target folder has to exist, since a rename does not create it. It lies outside the data
    // folder, so the next start cannot come across the file there.
    QDir().mkpath(m_home.Root() + QStringLiteral("gdzie indziej"));
    ASSERT_TRUE(QFile::rename(file, m_home.Root() + QStringLiteral("gdzie indziej/Faktury.dat")));

    // Queued before Restart because the message is raised while the lists are being read, not when
    // the module is opened.
    seam.ExpectMessage(true, QStringLiteral(u"Nie ma pliku danych ") + file);
    Restart();
    EXPECT_TRUE(seam.AllAnswered());
    // Exactly one copy of the journal is kept under its new name, and its contents are not
    // applied: the invoice list begins empty.
    EXPECT_EQ(QDir(CurrentIdentityFolder).entryList({QStringLiteral(u"Faktury.dat.dopisane.oryginał-*")}).size(), 1);
    EXPECT_EQ(Numbers(), QStringList());
    m = OpenInvoices();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(Sell(*m));
    EXPECT_EQ(ShownRows(*m), 1);
    EXPECT_FALSE(AnyListLeftUnsaved());
    const QStringList issued = Numbers();
    ASSERT_EQ(issued.size(), 1);
    // Both sales count in the stock although the first invoice is gone with its file: 10 - 1 - 1 =
    // 8 of each good. The goods have their own file, which was not moved.
    EXPECT_EQ(Stock(), (QList<Money>{Zl("8"), Zl("8")}));

    Restart();
    EXPECT_EQ(Numbers(), issued);
    EXPECT_EQ(Stock(), (QList<Money>{Zl("8"), Zl("8")}));
    EXPECT_TRUE(QFileInfo::exists(file));
}

// A sale whose commit of the invoice with its stock cannot be made (another
// program put a journal beside the goods file while the dialog was open):
// neither file is written, the user is told, and the sale is taken back,
// its invoice, stock and number, so that nothing shows it as issued; before
// and after a new start. Issued again once the cause is gone, it takes the
// same number.
TEST_F(SaleInTheModule, ASaleWhoseCommitCannotBeMadeIsTakenBackAndTold)
{
    TeModulFaktury *m = OpenInvoices();
    ASSERT_NE(m, nullptr);
    const QString goodsFile = WarehouseList(1)->FileName;
    const QString invoicesFile = CurrentIdentityFolder + QStringLiteral("Faktury.dat");
    // The bytes of both files are kept from before the sale. Comparing them afterwards is stricter
    // than comparing the lists, because a rewritten file would be noticed as well.
    const QByteArray goodsBefore = TTempProgramFolder::ReadFile(goodsFile);
    const QByteArray invoicesBefore = TTempProgramFolder::ReadFile(invoicesFile);
    const bool closedByOk = Sell(*m, [&] {
        // The file object closes when this callback returns, so the text is on disk before OK is
        // pressed. Its contents are no journal of the program's, and that is what stops the
        // commit.
        QFile foreign(JournalNameOf(goodsFile));
        ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
        foreign.write("obcy dziennik");
        // Taken back, the goods are read again with that journal, which is
        // kept aside: told in the one message of the sale not issued.
        seam.ExpectMessage(true, QStringLiteral(u"nie został wystawiony, bo nie udało się go zapisać"));
    });
    EXPECT_FALSE(closedByOk);
    // The last message must carry the whole story: the foreign journal not joined in full, the
    // changes not saved, and the name of the goods file. It is one message, so a second one for
    // the journal would find no answer queued.
    const QString told = seam.Messages().last();
    EXPECT_TRUE(told.contains(QStringLiteral(u"nie został dołączony do pliku danych w całości"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral(u"Nie zapisałem zmian w plikach: "))) << told.toStdString();
    EXPECT_TRUE(told.contains(QFileInfo(goodsFile).fileName())) << told.toStdString();
    EXPECT_EQ(Numbers(), QStringList());
    EXPECT_EQ(ShownRows(*m), 0);
    // The sale is undone in memory as well as on disk: both goods are back at 10 and the counter
    // at 0. No list may be left waiting to be saved, or a later save would write the withdrawn
    // sale.
    EXPECT_EQ(Stock(), (QList<Money>{Zl("10"), Zl("10")}));
    EXPECT_EQ(Opcje().NumerFa.Numer, 0);
    EXPECT_FALSE(AnyListLeftUnsaved());
    EXPECT_EQ(TTempProgramFolder::ReadFile(goodsFile), goodsBefore);
    EXPECT_EQ(TTempProgramFolder::ReadFile(invoicesFile), invoicesBefore);
    EXPECT_FALSE(QFileInfo::exists(JournalNameOf(invoicesFile)));

    Restart();
    EXPECT_EQ(Numbers(), QStringList());
    EXPECT_EQ(Stock(), (QList<Money>{Zl("10"), Zl("10")}));
    EXPECT_EQ(Opcje().NumerFa.Numer, 0);

    m = OpenInvoices();
    ASSERT_NE(m, nullptr);
    // The first start after the failure has set the foreign journal aside, so the same sale now
    // goes through. It takes number 1, as the counter was put back, and leaves 10 - 1 = 9 of each
    // good.
    ASSERT_TRUE(Sell(*m));
    EXPECT_EQ(Numbers(), QStringList{QStringLiteral("Faktura/1/2007")});
    Restart();
    EXPECT_EQ(Numbers(), QStringList{QStringLiteral("Faktura/1/2007")});
    EXPECT_EQ(Stock(), (QList<Money>{Zl("9"), Zl("9")}));
}

} // namespace

namespace {

class ModulFaktury : public NowaFaktura {
protected:
    // Makes an invoice with one line of 1 piece at 10 and 22%: 10,00 net, 2,20 VAT, 12,20 gross.
    // It is handed to the invoice list, which frees it; the returned pointer is for further
    // changes. Call this before OpenInvoices, so that the module shows the invoice without a
    // refresh.
    TFaktura *Invoice(const QString &number, const QString &contractor, TDateTime due = 0)
    {
        auto *d = new TFaktura;
        d->SetVatInvoice(true);
        d->SetNumber(number);
        d->SetIssueDate(Today());
        d->SetDueDate(due);
        d->DaneKontrahenta.Edit().Firma = contractor;
        AddLine(*d, "1", "10", 22, QStringLiteral("Alfa"));
        InvoicesList()->Add(d);
        return d;
    }
};

TEST_F(ModulFaktury, ListsEscapesAndColoursTheInvoices)
{
    Invoice(QStringLiteral("F/1"), QStringLiteral("<b>X</b>"), Today() - 3);
    auto *paid = Invoice(QStringLiteral("F/2"), QStringLiteral("Beta"));
    paid->SetPaid(true);
    // The payment of 12,20 covers the gross amount exactly. release() gives up the smart pointer's
    // hold, and the invoice's payments take the object over.
    paid->Wplaty().AddRaw(NewWplata(QStringLiteral("w"), Zl("12,20"), Today(), true, false, false).release());
    TeModulFaktury *m = OpenInvoices();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->sg->RowCount(), 4);
    // The newest first.
    EXPECT_TRUE(Plain(m->sg->Cell(1, 1)).startsWith(QStringLiteral("F/2")));
    // The contractor's name is itself markup. Unescaped, its tags would be dropped by Plain and
    // only X would remain, so finding the literal text shows that the grid escaped it.
    EXPECT_TRUE(Plain(m->sg->Cell(2, 4)).startsWith(QStringLiteral("<b>X</b>")));
    EXPECT_TRUE(m->sg->Cell(2, 10).startsWith(QStringLiteral("<font color="))) << m->sg->Cell(2, 10).toStdString();
    EXPECT_EQ(m->sg->Cell(2, 10), FormatDatePastRed(Today() - 3));
    EXPECT_EQ(m->sg->Cell(1, 10), QString());

    // Only the unpaid ones; with the filter panel hidden, all of them.
    m->cbRozliczone->setChecked(false);
    EXPECT_EQ(m->sg->RowCount(), 3);
    m->pFiltrJakie->hide();
    m->RefreshList();
    EXPECT_EQ(m->sg->RowCount(), 4);

}

TEST_F(ModulFaktury, TheListMadeAnewKeepsItsSortAndThePickedInvoice)
{
    // As after a payment is recorded: the list is made anew.
    for (const char *buyer : {"Beta", "Alfa", "Gamma", "Delta"})
        Invoice(QStringLiteral("F/") + QString::fromLatin1(buyer), QString::fromLatin1(buyer));
    TeModulFaktury *m = OpenInvoices();
    ASSERT_NE(m, nullptr);
    const int buyerColumn = 4;
    auto buyers = [m] {
        QStringList out;
        for (int row = m->sg->Model().FirstBodyRow(); row <= m->sg->Model().LastBodyRow(); ++row)
            out << Plain(m->sg->Cell(row, buyerColumn));
        return out;
    };
    m->sg->SortByColumn(buyerColumn, false); // as a second click on the title
    const QStringList sorted = buyers();
    ASSERT_TRUE(sorted.first().startsWith(QStringLiteral("Gamma"))) << sorted.join(u',').toStdString();
    // The third body row is Beta when sorted, but Alfa in the unsorted order. After the refresh
    // both the object and the row number must be the same, so neither may be kept at the other's
    // expense.
    const int picked = m->sg->Model().FirstBodyRow() + 2;
    m->sg->SelectRow(picked);
    m->sg->Click();
    tVqxObject *invoice = GridSelectedObject(m->sg);
    ASSERT_NE(invoice, nullptr);

    m->RefreshList();
    EXPECT_EQ(m->sg->SortColumn(), buyerColumn);
    EXPECT_FALSE(m->sg->SortAscending());
    EXPECT_EQ(buyers(), sorted);
    EXPECT_EQ(GridSelectedObject(m->sg), invoice);
    EXPECT_EQ(m->sg->Row(), picked);
}

TEST_F(ModulFaktury, CtrlNInsideTheModuleOpensTheNewInvoice)
{
    TeModulFaktury *m = OpenInvoices();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->HasNewDocumentCommand());
    // Wherever the focus is inside the module: the list, a filter.
    for (QWidget *target : {static_cast<QWidget *>(m->sg), static_cast<QWidget *>(m)}) {
        seam.ExpectForm(QStringLiteral("TeNowaFakturaVAT"),
                        [](TVqxForm &form) { PressButton(form, QStringLiteral("bAnuluj")); });
        target->setFocus();
        QTest::keyClick(target, Qt::Key_N, Qt::ControlModifier);
        EXPECT_TRUE(seam.AllAnswered()) << qPrintable(target->objectName());
    }
    // Plain N is no command.
    QTest::keyClick(m->sg, Qt::Key_N);
    // Two dialogs were shown, one for each focus target. A third would mean that the plain letter
    // had triggered the command.
    EXPECT_TRUE(seam.Shown().size() == 2);
}

TEST_F(ModulFaktury, DeletingPutsTheGoodsBackOnlyWhenConfirmed)
{
    TFaktura *d = Invoice(QStringLiteral("F/1"), QStringLiteral("Alfa"));
    d->TakeStockOff();
    auto *goods = dynamic_cast<TTowaryItem *>(WarehouseList(1)->GetItem(0));
    ASSERT_NE(goods, nullptr);
    // The stock is read after the sale took its piece off, so the test does not depend on the
    // starting quantity: a refused deletion keeps this value and a confirmed one gives it plus 1.
    const Money stock = goods->Quantity();
    TeModulFaktury *m = OpenInvoices();
    ASSERT_NE(m, nullptr);
    seam.ExpectMessage(true, QStringLiteral(u"Czy usunąć tę fakturę?"));
    // Two questions guard the deletion; yes to the first and no to the second must leave the
    // invoice and the stock alone.
    seam.ExpectMessage(false, QStringLiteral(u"Czy na pewno usunąć ten dokument?"));
    m->bUsunFaktureClick();
    EXPECT_EQ(InvoicesList()->Count(), 1);
    EXPECT_EQ(goods->Quantity(), stock);
    seam.ExpectMessage(true, QStringLiteral(u"Czy usunąć tę fakturę?"));
    seam.ExpectMessage(true, QStringLiteral(u"Czy na pewno usunąć ten dokument?"));
    m->bUsunFaktureClick();
    EXPECT_EQ(InvoicesList()->Count(), 0);
    EXPECT_EQ(goods->Quantity(), stock + Zl("1"));
    EXPECT_EQ(m->sg->RowCount(), 3) << "an empty row and the footer";
    EXPECT_EQ(ErrorTextOf([m] { m->bUsunFaktureClick(); }), QStringLiteral(u"Nie zaznaczono żadnej faktury!"));
}

TEST_F(ModulFaktury, ArchiveMoveSavesTheArchiveFirst)
{
    Invoice(QStringLiteral("F/1"), QStringLiteral("Alfa"));
    Invoice(QStringLiteral("F/2"), QStringLiteral("Beta"));
    TeModulFaktury *m = OpenInvoices();
    ASSERT_NE(m, nullptr);
    // No row is picked by the test, so the command works on the first one. The newest invoice
    // stands there, hence F/2 is archived and F/1 remains.
    seam.ExpectMessage(true, QStringLiteral(u"Czy przenieść tę fakturę do archium?"));
    m->Przeniezaznaczonfakturdoarchiwum1Click();
    EXPECT_EQ(InvoicesList()->Count(), 1);
    ASSERT_EQ(InvoiceArchiveList()->Count(), 1);
    EXPECT_EQ(dynamic_cast<TFaktura *>(InvoiceArchiveList()->GetItem(0))->Number(), QStringLiteral("F/2"));
    // The archive must be on disk straight after the command. The test makes no save of its own,
    // so the file can only come from the move.
    EXPECT_TRUE(QFile::exists(CurrentIdentityFolder + QStringLiteral("Archiwum Faktur.dat")));
    EXPECT_EQ(m->sg->RowCount(), 3);
}

TEST_F(ModulFaktury, CommandsNotBuiltYetSayWhatIsMissing)
{
    TFaktura *invoice = Invoice(QStringLiteral("F/1"), QStringLiteral("Alfa"));
    TeModulFaktury *m = OpenInvoices();
    ASSERT_NE(m, nullptr);
    const struct {
        const char *item;
        QString error;
    } cases[] = {
        {"Potwierdzapatmaile1", QStringLiteral(u"Faktura nie jest oznaczona jako opłacona!")},
        {"WystawfakturVATdotejproformy2", QStringLiteral(u"Opcja dostępna tylko dla faktury pro-forma!")},
    };
    // Each item is run by its name through Command and must end in the stated error. The menu must
    // also contain an action of the same name, or the command could not be reached by a user.
    for (const auto &c : cases) {
        EXPECT_EQ(ErrorTextOf([&] { m->Command(QString::fromLatin1(c.item)); }), c.error) << c.item;
        EXPECT_NE(m->pmFaktury->findChild<QAction *>(QString::fromLatin1(c.item)), nullptr) << c.item;
    }
    // "Opcje wydruków" of the print menu opens the invoice options on the
    // page of the invoice printout, where the copies are set.
    seam.ExpectForm(QStringLiteral("TeUstawieniaOpcjiFaktur"), [](TVqxForm &form) {
        const auto &f = static_cast<TeUstawieniaOpcjiFaktur &>(form);
        // The page is checked by what it contains, not by its index, so pages may be reordered as
        // long as the opened one holds the copies field.
        const QWidget *copies = f.findChild<QWidget *>(QStringLiteral("ceFakturaIleKopii"));
        ASSERT_NE(copies, nullptr);
        EXPECT_TRUE(f.nb->Page(f.nb->PageIndex())->isAncestorOf(copies)) << f.nb->PageIndex();
        form.reject();
    });
    m->Command(QStringLiteral("Opcjewydrukw1"));
    // The copy alone with no copies set says why nothing was printed.
    Opcje().IleKopii = 0;
    seam.ExpectMessage(true, QStringLiteral(u"Nie wydrukowano niczego: w opcjach faktur liczba kopii wynosi 0!"));
    m->Command(QStringLiteral("Drukujsamkopifaktury1"));
    EXPECT_TRUE(seam.AllAnswered());
    // The envelope and address-label items reach their forms (the contacts
    // folder registers them).
    seam.ExpectForm(QStringLiteral("TeDrukowanieKopert"), [](TVqxForm &form) { form.reject(); });
    m->Command(QStringLiteral("kopertdowysaniafaktury1"));
    seam.ExpectForm(QStringLiteral("TeDrukowanieNalepekAdresowycH"), [](TVqxForm &form) { form.reject(); });
    m->Command(QStringLiteral("Nalepkiadresowe1"));
    EXPECT_TRUE(seam.AllAnswered());
    // The pro-forma and advance items show only for such a document.
    m->pmFakturyPopup();
    EXPECT_FALSE(m->pmFaktury->findChild<QAction *>(QStringLiteral("WystawfakturVATdotejproformy2"))->isVisible());
    EXPECT_FALSE(m->pmFaktury->findChild<QAction *>(QStringLiteral("Wystawfakturkocowdotejzaliczki1"))->isVisible());
    EXPECT_EQ(InvoicesList()->Count(), 1);

    // A contractor's NIP link asks the contractor's dossier; a bill is cloned
    // by the bills' own dialog.
    const int row = m->sg->RowCount() > 1 ? 1 : 0;
    // The dash stands for "not called". An empty name would not do, because a dossier without a
    // name could not be told from a missing call.
    QString dossierOf = QStringLiteral("-");
    DocumentsServices().ShowContractorDossier.Register([&](const TDane &dane) { dossierOf = dane.Firma; });
    m->sgAnchorClick(row, QStringLiteral("N:1234567890"));
    EXPECT_NE(dossierOf, QStringLiteral("-"));
    // A line's link opens the goods dossier on that line.
    tVqxObject *dossier = nullptr;
    DocumentsServices().ShowDossierTowaru.Register([&](tVqxObject *towar) { dossier = towar; });
    m->sgAnchorClick(row, QStringLiteral("T:0"));
    EXPECT_EQ(dossier, invoice->Line(0));
    // Turned into a bill in place, the same selected document now takes the other branch of
    // cloning and opens TeNowyRachunek. That dialog is cancelled, so the list still holds one
    // document.
    invoice->SetVatInvoice(false);
    invoice->SetWithoutVat(true);
    seam.ExpectMessage(false, QStringLiteral(u"Czy skopiować także dane Nabywcy?"));
    seam.ExpectForm(QStringLiteral("TeNowyRachunek"), [](TVqxForm &form) { PressButton(form, QStringLiteral("bAnuluj")); });
    m->bSklonujClick();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(InvoicesList()->Count(), 1);
}

TEST_F(ModulFaktury, BillsOnlyOffersTheBillButtonAndAnInvoicePrintsAsADeliveryNote)
{
    // Set before the module is opened, so that the buttons are arranged accordingly. isVisibleTo
    // asks about the button within the module, whether or not the window itself is on screen.
    Opcje().TylkoRachunki = true;
    Invoice(QStringLiteral("F/9"), QStringLiteral("Alfa"));
    TeModulFaktury *m = OpenInvoices();
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->bNowaFaktura->isVisibleTo(m));
    EXPECT_TRUE(m->bNowyRachunek->isVisibleTo(m));
    seam.ExpectForm(QStringLiteral("TeNowyRachunek"), [](TVqxForm &form) { PressButton(form, QStringLiteral("bAnuluj")); });
    m->bNowyRachunekClick();
    EXPECT_TRUE(seam.AllAnswered());

    // The delivery note of the invoice is printed, never stored.
    RegisterPrintingParts();
    ResetPrinters();
    {
        // The switches live only for this block, so printing goes without questions just for this
        // command. The pages are read after it, and before the last ResetPrinters.
        TPrintSwitches quiet(true, true);
        m->Command(QStringLiteral("Drukujdowddostawydotejfaktury1"));
    }
    ASSERT_FALSE(LastPrintoutPages().empty());
    const QString note = PageTexts(*LastPrintoutPages().at(0)).join(u'\n');
    EXPECT_TRUE(note.contains(QStringLiteral(u"Dowód dostawy"))) << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("F/9")));
    EXPECT_EQ(InvoicesList()->Count(), 1);
    ResetPrinters();
}

TEST_F(ModulFaktury, APaymentReminderPrintsToThePdfPrinterWithTheDebtorAndTheAmount)
{
    // The program's own letter road: the reminder box, the printer dialog
    // with "Plik PDF", the file name, and a letter to the debtor.
    RegisterPrintingParts();
    InstallProgramTemplates();
    ResetPrinters();
    TFaktura *invoice = Invoice(QStringLiteral("F/7"), QStringLiteral("Kupiec Nowak"), Today() - 30);
    invoice->DaneKontrahenta.Edit().Nazwa = QStringLiteral("Kupiec Nowak");
    invoice->DaneKontrahenta.Edit().Adres = QStringLiteral("ul. Długa 5");
    invoice->DaneKontrahenta.Edit().Kod = QStringLiteral("45-001");
    invoice->DaneKontrahenta.Edit().Miasto = QStringLiteral("Opole");
    TeModulFaktury *m = OpenInvoices();
    ASSERT_NE(m, nullptr);
    const QString pdf = m_home.Root() + QStringLiteral("wezwanie.pdf");
    // The reminder box is accepted with its own defaults, since the handler changes nothing. The
    // box, the printer dialog and the file name are queued in the order the command asks for them.
    seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &) {}, QStringLiteral(u"Wezwanie do zapłaty"));
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bWydrukuj")); });
    seam.ExpectSaveFile(pdf, QStringLiteral("Zapisz wydruk jako PDF"));
    m->Command(QStringLiteral("Wydrukujwezwaniedozapaty1"));
    EXPECT_TRUE(seam.AllAnswered());
    ASSERT_TRUE(QFile::exists(pdf));
    // The PDF's existence is checked on every machine; its text only where the tool is installed.
    // Otherwise the test is marked as skipped, not failed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(-1));
    const QString letter = QString::fromUtf8(text.readAllStandardOutput());
    // 12,20 is the gross of the helper's single line, 10 + 2,20, still wholly unpaid. The text is
    // read with the final "-" argument, which sends it to standard output.
    for (const char16_t *part : {u"Kupiec Nowak", u"Opole", u"12,20", u"F/7"})
        EXPECT_TRUE(letter.contains(QString::fromUtf16(part))) << QString::fromUtf16(part).toStdString() << "\n"
                                                               << letter.toStdString();
    ResetPrinters();
}

} // namespace

namespace {

TEST_F(ModulFaktury, TheDigestListsTheInvoicesAndNamesWhatIsMissing)
{
    Invoice(QStringLiteral("F/1"), QStringLiteral("Alfa"));
    TeRaporcik_Dokumenty digest;
    digest.show();
    digest.cbCo->setCurrentIndex(3);
    digest.Refresh();
    ASSERT_GE(digest.sg->RowCount(), 2);
    // The two cells are joined before the search, so the check does not depend on which of them
    // holds the number.
    EXPECT_TRUE(HtmlToText(digest.sg->Cell(1, 1) + digest.sg->Cell(1, 2)).contains(QStringLiteral("F/1")))
        << digest.sg->Cell(1, 1).toStdString() << digest.sg->Cell(1, 2).toStdString();
    digest.cbCo->setCurrentIndex(0);
    digest.Refresh();
    // With the first choice the digest needs the cash part, which is absent here. The refusal must
    // be shown in the label instead of being raised out of Refresh.
    EXPECT_TRUE(digest.lbIle->Caption().contains(QStringLiteral(u"Ta część programu jest niedostępna: kasa.")))
        << digest.lbIle->Caption().toStdString();
    ResetDigestSources();
}

} // namespace

} // namespace NowaFakturaTestFile
