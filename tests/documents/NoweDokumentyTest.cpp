// The new-document dialogs of the invoice variants, the purchase invoice,
// the earlier-texts picker, and the advance and final invoices.
#include "ScriptedDialogSeam.h"
#include "documents/DocumentTestSupport.h"
#include "support/SellerData.h"
#include "support/ErrorText.h"

#include "contacts/ContactsParts.h"
#include "core/Cp1250.h"
#include "core/ExchangeRates.h"
#include "core/TextMarkup.h"
#include "data/DataCommit.h"
#include "platform/Clock.h"
#include "data/DataLists.h"
#include "data/PartyItem.h"
#include "documents/DocumentsParts.h"
#include "documents/EdycjaFaktury.h"
#include "documents/PanelDaty.h"
#include "ui/CurrencyEdit.h"
#include "documents/NowaFakturaDoZaliczek.h"
#include "documents/NowaFakturaKorygujaca.h"
#include "documents/NowaFakturaWarianty.h"
#include "documents/NowaFakturaZakupowa.h"
#include "documents/PanelKontrahent.h"
#include "documents/PanelNumer.h"
#include "documents/PanelPlatnosci.h"
#include "core/ErrorRoutines.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "documents/PanelTowary.h"
#include "documents/Pickers.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "ui/HtmlCheckListBox.h"
#include "ui/HtmlListBox.h"
#include "ui/LookupCombo.h"
#include "ui/ScreenArea.h"
#include "ui/VqxPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableWidget>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace NoweDokumentyTestFile {

namespace {

// Fixture for the dialogs under test. A test queues on the seam what the dialog will meet, opens
// the dialog, drives it inside the queued handler down to a pressed button, and then reads the
// outcome from the document lists. The expectation has to be queued before the opening call,
// because that call returns only after the handler has closed the form.
class NoweDokumenty : public DocumentTest {
protected:
    NoweDokumenty()
    {
        RegisterPartyItemClass();
        RegisterDocumentsParts();
        RegisterContactsParts();
        Start();
        // Stands in for the printer: it counts the requests and reports success, so a test can
        // tell whether a dialog asked for a printout. A test that needs a failing printer
        // registers its own handler over this one.
        DocumentsServices().PrintFakturaFormAuto.Register([this](tVqxObject *, bool) {
            ++printed;
            return true;
        });
        // Both off at the start, so that the follow-up steps they control come up only in a test
        // that turns them on and scripts the answers.
        Opcje().PoFakturzeKPjesliGotowka = false;
        Opcje().PytajoMagazyn = false;
        user = new tVqxItem;
        user->Dane.Firma = QStringLiteral("Moja Firma");
        user->Dane.NIP = QStringLiteral("111-111-11-11");
        CompleteSellerData(user->Dane);
        // The list holds this very object, not a copy: a test may still change user->Dane after
        // this line and the next dialog works with the changed seller, as the EU invoice test does
        // with euNIP.
        UsersList()->Add(user);
        buyer.Firma = QStringLiteral("Odbiorca");
        buyer.NIP = QStringLiteral("222-222-22-22");
    }
    // Undoes the registrations first and frees the lists last, so nothing registered during a test
    // is left pointing into lists that are gone.
    ~NoweDokumenty() override
    {
        UnregisterNewDocumentForms();
        ResetPermissionLogins();
        Finish();
    }
    // Shared by the constructor and Restart, so a reload goes through the same steps as the first
    // start.
    void Start()
    {
        StartDocumentLists();
        CreatePartyLists();
    }
    // The counterpart of Start. The retired objects go last, after both groups of lists have been
    // released.
    void Finish()
    {
        FreeDocumentLists();
        FreePartyLists();
        FreeRetiredObjects();
    }
    // Imitates closing the program and opening it again: what is compared afterwards was read back
    // from the files. Pointers to documents, goods or the seller taken before this call must not
    // be used after it; fetch them from the lists again.
    void Restart()
    {
        SaveAllLists();
        Finish();
        Start();
    }
    // Only for forms that hold a goods panel: the result of findChild is dereferenced without a
    // check. With several such panels it would give the first one found.
    static TePanelTowary &Goods(TVqxForm &form) { return *form.findChild<TePanelTowary *>(); }
    // Fills one row as a user would. The tests use row 1 for the first goods line. A VAT rate or
    // code left out is written as an empty text, so whatever the cell held before is cleared. The
    // closing Recalculate brings totals and captions up to date, which lets a test read them right
    // after this call.
    static void TypeLine(TVqxForm &form, int row, const QString &name, const QString &quantity, const QString &price,
                         const QString &vat = QString(), const QString &code = QString())
    {
        TePanelTowary &t = Goods(form);
        // The table grows only when the row is not there yet: for row 1 in a table of one row it
        // is set to two rows, while a longer table keeps its length and its other rows.
        if (t.RowCount() <= row)
            t.sg->setRowCount(row + 1);
        t.SetCell(row, TePanelTowary::colNazwa, name);
        t.SetCell(row, TePanelTowary::colKod, code);
        t.SetCell(row, TePanelTowary::colIlosc, quantity);
        t.SetCell(row, TePanelTowary::colJm, QStringLiteral("szt."));
        t.SetCell(row, TePanelTowary::colCena, price);
        t.SetCell(row, TePanelTowary::colVAT, vat);
        t.Recalculate();
    }
    // A contractor made current in the contractors list.
    void MakeCurrentContractor(const TDane &dane)
    {
        const qsizetype at = AddContractor(dane);
        // Dialogs whose handler never sets the party panel get their contractor from here. The
        // internal, margin and purchase invoice tests rely on it.
        ContractorsList()->SetCurrent(ContractorsList()->GetItem(at));
    }
    // Gives the document added last, so right after a dialog it is the one just issued. The list
    // must not be empty, since the index asked for is Count() - 1. The result is null if the last
    // entry is not a TCustomFaktura.
    TCustomFaktura *LastOf(tVqxList *list) { return dynamic_cast<TCustomFaktura *>(list->GetItem(list->Count() - 1)); }
    // A stored advance invoice: one line at a gross or net price.
    TFaktura *Advance(const QString &number, const char *price, bool gross, const QString &nip, int rate = 22)
    {
        // Built by hand and put straight into the list, so neither the numbering nor the stock
        // takes part. The list keeps the object; the returned pointer is there for further
        // changes, such as a currency or more lines.
        auto *d = new TFaktura;
        d->SetNumber(number);
        d->SetVatInvoice(true);
        d->SetGrossPrices(gross);
        d->SetAdvanceInvoice(true);
        d->SetIssueDate(Today());
        d->DaneKontrahenta.Edit().Firma = QStringLiteral("Odbiorca");
        d->DaneKontrahenta.Edit().NIP = nip;
        d->DaneFirmy = user->Dane;
        // Quantity 1, so the price is the whole line. "100" net at 22 % makes 122 gross, while
        // "122" with gross prices is already the gross amount.
        AddLine(*d, "1", price, rate, QStringLiteral("Dom"));
        InvoicesList()->Add(d);
        return d;
    }

    // As a member it exists before the constructor's body runs and until after the destructor's
    // body has ended, so the start and the end of a test are covered by it too.
    TScriptedDialogSeam seam;
    // Owned by the users list, not by the fixture. Advance copies its data into new invoices, so
    // it must not be called after a Restart.
    tVqxItem *user = nullptr;
    TDane buyer;
    // Runs through a whole test without being reset: a test that issues two printed documents
    // expects 1 after the first and 2 after the second.
    int printed = 0;
};

TEST_F(NoweDokumenty, ProFormaIsNumberedAsSuchAndTakesNoStock)
{
    // Stock keeping is switched on so that the empty warehouse checked at the end says something
    // about the pro-forma and not about the option.
    Opcje().StanyMagazynowe = true;
    // The form is recognised by its object name. The cast inside is unchecked, so the expected
    // name is what makes it valid. The pro-forma, internal, EU, receipt, bill and advance dialogs
    // are all handled through TeNowaFakturaVAT.
    seam.ExpectForm(QStringLiteral("TeNowaFakturaProForma"), [this](TVqxForm &form) {
        auto &dialog = static_cast<TeNowaFakturaVAT &>(form);
        EXPECT_TRUE(dialog.bDrukuj->isVisibleTo(&dialog));
        EXPECT_EQ(dialog.cbRodzaj->count(), 2);
        // A container panel without children would mean that its part of the dialog was never put
        // in; the name is printed to show which one.
        for (const char *panel : {"pLewy", "pTowary", "pPlatnosc", "pDaty", "pNumer"})
            EXPECT_FALSE(form.findChild<TvqxPanel *>(QString::fromLatin1(panel))->children().isEmpty()) << panel;
        // The kind of the goods panel follows the combo box: index 1 gives 7, index 0 gives 6. It
        // goes back to 0 before the line is typed, so the document is issued as the first kind.
        dialog.cbRodzaj->setCurrentIndex(1);
        EXPECT_EQ(Goods(form).Kind(), 7);
        dialog.cbRodzaj->setCurrentIndex(0);
        EXPECT_EQ(Goods(form).Kind(), 6);
        // It takes no form: it works on the party panel of the dialog that is open, so it belongs
        // inside the handler and not before the opening call.
        PanelKontrahentSetDane(buyer);
        TypeLine(form, 1, QStringLiteral("Projekt"), QStringLiteral("2"), QStringLiteral("100"));
        PressButton(form, QStringLiteral("bOK"));
    });
    ASSERT_TRUE(NowaFakturaProForma(nullptr, nullptr));
    ASSERT_TRUE(seam.AllAnswered());
    ASSERT_EQ(InvoicesList()->Count(), 1);
    TCustomFaktura *d = LastOf(InvoicesList());
    EXPECT_EQ(d->Number(), QStringLiteral("FP/1/2007"));
    EXPECT_TRUE(d->ProForma());
    EXPECT_TRUE(d->VatInvoice());
    EXPECT_EQ(d->DaneKontrahenta->Firma, QStringLiteral("Odbiorca"));
    // The pro-forma counter has moved to 1 while the invoice counter still stands at 0, so issuing
    // a pro-forma leaves no gap in the invoice numbers.
    EXPECT_EQ(Opcje().NumerProForma.Numer, 1);
    EXPECT_EQ(Opcje().NumerFa.Numer, 0);
    EXPECT_EQ(WarehouseList(1)->Count(), 0) << "a pro-forma moves no goods";
    // The handler leaves bDrukuj as it found it, and no printout was asked for.
    EXPECT_EQ(printed, 0);
}

TEST_F(NoweDokumenty, InternalInvoiceParties)
{
    MakeCurrentContractor(buyer);
    // Both variants run against the same list, so the second document gets the next number. The
    // plain variant goes first, which makes the last document the EU one.
    for (const bool unijna : {false, true}) {
        seam.ExpectForm(QStringLiteral("TeNowaFakturaWewnetrzna"), [&](TVqxForm &form) {
            auto &dialog = static_cast<TeNowaFakturaVAT &>(form);
            EXPECT_FALSE(dialog.pLewy->isVisibleTo(&dialog));
            EXPECT_EQ(Goods(form).Kind(), 4);
            dialog.cbUnijna->setChecked(unijna);
            // Ticking the box brings the party panel into view and moves the goods panel from kind
            // 4 to 5. Without the tick there is no other party to enter.
            EXPECT_EQ(dialog.pLewy->isVisibleTo(&dialog), unijna);
            EXPECT_EQ(Goods(form).Kind(), unijna ? 5 : 4);
            TypeLine(form, 1, QStringLiteral("Materiał"), QStringLiteral("1"), QStringLiteral("50"));
            PressButton(form, QStringLiteral("bOK"));
        });
        ASSERT_TRUE(NowaFakturaWewnetrzna());
        TCustomFaktura *d = LastOf(InvoicesList());
        EXPECT_TRUE(d->InternalInvoice());
        EXPECT_EQ(d->EuDocument(), unijna);
        // In the EU variant the contractor takes the seller's place and the own firm is the buyer.
        // In the plain variant the own firm stands on both sides.
        EXPECT_EQ(d->DaneFirmy->Firma, unijna ? QStringLiteral("Odbiorca") : QStringLiteral("Moja Firma"));
        EXPECT_EQ(d->DaneKontrahenta->Firma, QStringLiteral("Moja Firma"));
    }
    // One shared counter for both variants: FVW/1 went to the plain document, FVW/2 to the EU one.
    EXPECT_EQ(LastOf(InvoicesList())->Number(), QStringLiteral("FVW/2/2007"));
}

TEST_F(NoweDokumenty, EuInvoiceShowsTheEuNipAndTakesStock)
{
    Opcje().StanyMagazynowe = true;
    // Set next to the ordinary NIP of the fixture, 111-111-11-11, so the test can tell which of
    // the two reached the document.
    user->Dane.euNIP = QStringLiteral("PL1111111111");
    seam.ExpectForm(QStringLiteral("TeNowaFakturaUE"), [this](TVqxForm &form) {
        // The second entry of the combo box is what EuSecondKind reports on the stored document.
        static_cast<TeNowaFakturaVAT &>(form).cbRodzaj->setCurrentIndex(1);
        PanelKontrahentSetDane(buyer);
        // The code matters here: the line has to be goods the stock can keep an entry for.
        TypeLine(form, 1, QStringLiteral("Maszyna"), QStringLiteral("1"), QStringLiteral("1000"), QStringLiteral("0"),
                 QStringLiteral("MAS1"));
        PressButton(form, QStringLiteral("bOK"));
    });
    ASSERT_TRUE(NowaFakturaUE(nullptr, nullptr));
    TCustomFaktura *d = LastOf(InvoicesList());
    EXPECT_EQ(d->DaneFirmy->NIP, QStringLiteral("PL1111111111"));
    EXPECT_TRUE(d->EuDocument());
    EXPECT_TRUE(d->EuSecondKind());
    EXPECT_EQ(d->Number(), QStringLiteral("Faktura/1/2007"));
    // The warehouse was empty, so taking off goods it did not know has made an entry for them: the
    // count goes from 0 to 1.
    EXPECT_EQ(WarehouseList(1)->Count(), 1) << "the goods were taken off stock";
}

TEST_F(NoweDokumenty, AnonymousReceiptHasNoPartyAndGrossPrices)
{
    seam.ExpectForm(QStringLiteral("TeNowyParagon"), [this](TVqxForm &form) {
        auto &dialog = static_cast<TeNowaFakturaVAT &>(form);
        // The buyer is entered first and the anonymous kind chosen after it. The empty name and
        // NIP checked below therefore show that data already typed is left out of the document,
        // not merely that nobody typed any.
        PanelKontrahentSetDane(buyer);
        dialog.cbRodzaj->setCurrentIndex(2);
        EXPECT_FALSE(dialog.pLewy->isVisibleTo(&dialog));
        TypeLine(form, 1, QStringLiteral("Chleb"), QStringLiteral("2"), QStringLiteral("3,05"));
        PressButton(form, QStringLiteral("bOK"));
    });
    ASSERT_TRUE(NowyParagon(nullptr, nullptr));
    auto *d = dynamic_cast<TParagon *>(LastOf(InvoicesList()));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->DaneKontrahenta->Firma.isEmpty());
    EXPECT_TRUE(d->DaneKontrahenta->NIP.isEmpty());
    EXPECT_TRUE(d->GrossPrices());
    // 2 x 3,05 = 6,10. The typed price counts as gross, so no VAT is added on top.
    EXPECT_EQ(d->GetGrossTotal(), Zl("6,10"));
    EXPECT_EQ(d->Number(), QStringLiteral("PAR/1/2007"));
    EXPECT_EQ(printed, 1) << "a receipt is always printed";
}

TEST_F(NoweDokumenty, DeliveryNoteGoesToTheWarehouseNotesAndIsNumberedThere)
{
    // Both follow-ups to a cash payment are switched on, although neither may appear: a delivery
    // note records its payment by itself.
    Opcje().PoFakturzeKPjesliGotowka = true;
    Opcje().PoFakturzeRozliczenieZaplaty = true;
    Opcje().NumerDD.Numer = 0;
    // Queues one dialog per call. The same handler serves both notes, so the only difference
    // between them is what the list already holds when the dialog is confirmed.
    const auto makeNote = [this] {
        seam.ExpectForm(QStringLiteral("TeNowyDowodDostawy"), [this](TVqxForm &form) {
            PanelKontrahentSetDane(buyer);
            TypeLine(form, 1, QStringLiteral("Paleta"), QStringLiteral("1"), QStringLiteral("40"));
            PanelPlatnosciSetTerms(0, 0, false, QStringLiteral(u"gotówką"), true);
            // Typed again as the first number.
            Opcje().NumerDD.Numer = 0;
            // Setting the scheme makes the panel show the number after the counter: with the
            // counter at 0 that is DD/1/2007. In the second dialog this number is already in the
            // list, and that is the collision the test needs.
            PanelNumerSetScheme(&Opcje().NumerDD, WarehouseNotesList());
            QString number;
            PanelNumerGetNumer(number);
            EXPECT_EQ(number, QStringLiteral("DD/1/2007"));
            PressButton(form, QStringLiteral("bOK"));
        });
    };
    makeNote();
    // The first note is opened through its entry in the new-document registry, the second by a
    // direct call, so both ways in are covered.
    ASSERT_TRUE(OpenNewDocument(3));
    EXPECT_EQ(InvoicesList()->Count(), 0);
    ASSERT_EQ(WarehouseNotesList()->Count(), 1);
    // The dialog itself has written the notes to their own file; the test has not saved anything
    // up to here.
    EXPECT_TRUE(QFile::exists(CurrentIdentityFolder + QStringLiteral("WuZetki.dat")));
    makeNote();
    // Comes up when bOK finds DD/1/2007 taken. The dialog then goes on with the next free number,
    // so the second note is stored as DD/2/2007 without a second press.
    seam.ExpectMessage(true, QStringLiteral(u"Najbliższy wolny kolejny numer dokumentu to: 2."));
    ASSERT_TRUE(NowyDowodDostawy(nullptr, nullptr));
    ASSERT_EQ(WarehouseNotesList()->Count(), 2);
    EXPECT_EQ(LastOf(WarehouseNotesList())->Number(), QStringLiteral("DD/2/2007"));
    // Both notes are checked, the one with the untouched number and the one renumbered on the way.
    // One payment and nothing remaining means that the sum paid covers the note exactly.
    for (qsizetype i = 0; i < 2; ++i) {
        auto *d = dynamic_cast<TDowodDostawy *>(WarehouseNotesList()->GetItem(i));
        ASSERT_NE(d, nullptr);
        // Paid on the panel: its payment is recorded with it (no cash
        // receipt, no payments dialog).
        EXPECT_EQ(d->Wplaty().Count(), 1);
        EXPECT_EQ(d->GetRemaining(), Money());
    }
    EXPECT_EQ(printed, 2);
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(NoweDokumenty, BillIsWithoutVatAndPaidWithoutACashReceipt)
{
    // Switched on to show that a bill paid in cash still brings up no cash receipt; the script
    // holds only the form itself.
    Opcje().PoFakturzeKPjesliGotowka = true;
    seam.ExpectForm(QStringLiteral("TeNowyRachunek"), [this](TVqxForm &form) {
        EXPECT_FALSE(static_cast<TeNowaFakturaVAT &>(form).cbRodzaj->isVisibleTo(&form));
        PanelKontrahentSetDane(buyer);
        TypeLine(form, 1, QStringLiteral("Porada"), QStringLiteral("1"), QStringLiteral("200"));
        PanelPlatnosciSetTerms(0, 0, false, QStringLiteral(u"gotówką"), true);
        PressButton(form, QStringLiteral("bOK"));
    });
    ASSERT_TRUE(DocumentsServices().NowyRachunek(nullptr));
    EXPECT_TRUE(seam.AllAnswered()) << "no cash receipt asked for";
    TCustomFaktura *d = LastOf(InvoicesList());
    EXPECT_TRUE(d->WithoutVat());
    EXPECT_FALSE(d->VatInvoice());
    EXPECT_EQ(d->Number(), QStringLiteral("RK/1/2007"));
    ASSERT_EQ(d->LineCount(), 1);
    // The rate was left empty in the typed line, and the bill gives it the rate of a sale outside
    // VAT. That is why the gross total equals the typed 200 and the VAT total is zero.
    EXPECT_EQ(VatRateText(d->Line(0)->VatRate()), QStringLiteral("nie podl."));
    EXPECT_EQ(d->GetGrossTotal(), Zl("200"));
    EXPECT_EQ(d->GetVatTotal(), Money());
    EXPECT_EQ(d->Wplaty().Count(), 1) << "paid on the panel: its payment";
    EXPECT_EQ(d->GetRemaining(), Money());
    EXPECT_EQ(printed, 1);

    // Cloned by its own dialog; only a bill can be its source.
    auto *vat = new TFaktura;
    // An ordinary VAT invoice is neither a bill nor a margin invoice, so this one object serves as
    // the wrong source for both checks. The refusal comes before a form opens: no form is scripted
    // for it.
    vat->SetVatInvoice(true);
    InvoicesList()->Add(vat);
    EXPECT_EQ(ErrorTextOf([vat] { NowyRachunekFrom(vat); }),
              QStringLiteral(u"Dokument źródłowy nie jest rachunkiem bez VAT!"));
    EXPECT_EQ(ErrorTextOf([vat] { NowaFakturaVATmarzaFrom(vat); }),
              QStringLiteral(u"Dokument źródłowy nie jest fakturą VAT marża!"));
    // Asked before the dialog opens. With the answer no the goods lines are still copied, as the
    // handler finds the line of the first bill in row 1.
    seam.ExpectMessage(false, QStringLiteral(u"Czy skopiować także dane Nabywcy?"));
    seam.ExpectForm(QStringLiteral("TeNowyRachunek"), [](TVqxForm &form) {
        EXPECT_EQ(Goods(form).Cell(1, TePanelTowary::colNazwa), QStringLiteral("Porada"));
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    // The copied content does not count as a change: cancelling straight away needs no answer
    // about dropping changes and gives false.
    EXPECT_FALSE(DocumentsServices().NowyRachunek(d));
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(NoweDokumenty, MarginInvoiceNeedsAContractor)
{
    // The handler below types only a goods line, so the party of the invoice has to come from the
    // current contractor.
    MakeCurrentContractor(buyer);
    seam.ExpectForm(QStringLiteral("TeNowaFakturaVATmarza"), [](TVqxForm &form) {
        EXPECT_EQ(Goods(form).Kind(), 2);
        TypeLine(form, 1, QStringLiteral("Samochód"), QStringLiteral("1"), QStringLiteral("12200"));
        PressButton(form, QStringLiteral("bOK"));
    });
    // Opened through registry entry 7 and not by a direct call, so the entry's link to the margin
    // dialog is tested along with it.
    ASSERT_TRUE(OpenNewDocument(7));
    auto *d = dynamic_cast<TFaVATmarza *>(LastOf(InvoicesList()));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Number(), QStringLiteral("FVM/1/2007"));
    EXPECT_TRUE(d->GrossPrices());
}

// A seam whose answer to the stock question fails, as a stock operation
// that breaks half-way would.
class TFailingStockSeam : public TScriptedDialogSeam {
public:
    // Raises an error in place of an answer to the two stock questions and passes other messages
    // to the script. Those questions come after the document has been added to its list, so the
    // failure lands between the adding and the closing of the dialog, where a careless retry would
    // add the document twice.
    bool MessageDialog(const QString &text) override
    {
        // Only the start of the text is compared, so whatever follows the question does not
        // matter.
        if (text.startsWith(QStringLiteral(u"Czy zdjąć stany magazynowe?")) ||
            text.startsWith(QStringLiteral(u"Czy dodać stany magazynowe?")))
            RaiseError(QStringLiteral(u"Baza towarów nie jest dostępna."));
        return TScriptedDialogSeam::MessageDialog(text);
    }
};

TEST_F(NoweDokumenty, AFailureAfterTheAddClosesTheDialogWithOneDocument)
{
    // Both options are needed: without stock keeping, or without the question, the failing answer
    // would never be reached.
    Opcje().StanyMagazynowe = true;
    Opcje().PytajoMagazyn = true;
    // Each case names the form to expect, the call that opens it and the list that receives the
    // document. The list is given as a function, so it is looked up at the moment of use.
    const struct {
        const char *form;
        std::function<bool()> open;
        tVqxList *(*list)();
    } cases[] = {
        {"TeNowyDowodDostawy", [] { return NowyDowodDostawy(nullptr, nullptr); }, WarehouseNotesList},
        {"TeNowaFakturaUE", [] { return NowaFakturaUE(nullptr, nullptr); }, InvoicesList},
        {"TeNowyRachunek", [] { return NowyRachunekDialog(); }, InvoicesList},
    };
    for (const auto &c : cases) {
        // A new seam for each case. While it exists the dialogs turn to it and not to the
        // fixture's, so its script has to hold all that the dialog meets.
        TFailingStockSeam failing;
        bool closedByOk = false;
        failing.ExpectForm(QString::fromLatin1(c.form), [&](TVqxForm &form) {
            PanelKontrahentSetDane(buyer);
            TypeLine(form, 1, QStringLiteral("Paleta"), QStringLiteral("1"), QStringLiteral("40"));
            // Queued inside the handler, just before the press that causes it: the error is shown
            // while bOK is still being worked on.
            failing.ExpectMessage(true, QStringLiteral(u"Baza towarów nie jest dostępna."));
            PressButton(form, QStringLiteral("bOK"));
            // Read after the press has returned. The result must be mrOk in spite of the error: a
            // dialog left open would invite a second press and with it a second document.
            closedByOk = form.ModalResult() == mrOk;
        });
        // Taken afresh for each case, since the last two share the invoices list: the EU invoice
        // starts from 0, the bill from 1.
        const qsizetype before = c.list()->Count();
        EXPECT_TRUE(c.open()) << c.form;
        EXPECT_TRUE(failing.AllAnswered()) << c.form;
        EXPECT_TRUE(closedByOk) << c.form;
        EXPECT_EQ(c.list()->Count(), before + 1) << c.form;
    }
}

TEST_F(NoweDokumenty, AFailureAfterAddingAPurchaseOrAFinalInvoiceKeepsOneDocument)
{
    Opcje().StanyMagazynowe = true;
    Opcje().PytajoMagazyn = true;
    MakeCurrentContractor(buyer);
    {
        // The braces end the life of this seam before the one for the final invoice is made, so
        // the two scripts never overlap.
        TFailingStockSeam failing;
        failing.ExpectForm(QStringLiteral("TeNowaFakturaZakupowa"), [&](TVqxForm &form) {
            auto &dialog = static_cast<TeNowaFakturaZakupowa &>(form);
            // A purchase invoice carries the supplier's number, so it is typed here. Left empty,
            // it would stop the save before the stock is reached.
            dialog.eNumer->setText(QStringLiteral("77/2007"));
            // Without this tick a purchase does not touch the stock, and the failing question
            // would not be asked.
            dialog.cbDodajDoMagazynu->setChecked(true);
            TypeLine(form, 1, QStringLiteral("Papier"), QStringLiteral("1"), QStringLiteral("10"));
            failing.ExpectMessage(true, QStringLiteral(u"Baza towarów nie jest dostępna."));
            PressButton(form, QStringLiteral("bOK"));
        });
        EXPECT_TRUE(NowaFakturaZakupowaDialog());
        EXPECT_TRUE(failing.AllAnswered());
        EXPECT_EQ(PurchasesList()->Count(), 1);
    }

    TFaktura *advance = Advance(QStringLiteral("Faktura/1/2007"), "100", false, QStringLiteral("2222222222"));
    // Now the printing fails as well. Two separate failures after the adding show that the first
    // one does not keep the later step from being tried.
    DocumentsServices().PrintFakturaFormAuto.Register(
        [](tVqxObject *, bool) -> bool { RaiseError(QStringLiteral(u"Drukarka nie odpowiada.")); });
    TFailingStockSeam failing;
    failing.ExpectForm(QStringLiteral("TeNowaFakturaDoZaliczek"), [&failing](TVqxForm &form) {
        auto &w = static_cast<TeNowaFakturaDoZaliczek &>(form);
        PressButton(form, QStringLiteral("bDalej1"));
        // The invoice starts with the advance's own price, 100, which the deduction cancels out.
        // At 300 something is left to pay and the wizard lets the user go on.
        w.Faktura()->Line(0)->SetPrice(Zl("300"));
        PressButton(form, QStringLiteral("bDalej1"));
        // The last press sets off three things in this order: the editor opens, then the stock
        // step fails, then the printing fails. The script follows the same order.
        failing.ExpectForm(QStringLiteral("TeEdycjaFaktury"),
                           [](TVqxForm &editor) { PressButton(editor, QStringLiteral("bOK")); });
        failing.ExpectMessage(true, QStringLiteral(u"Baza towarów nie jest dostępna."));
        failing.ExpectMessage(true, QStringLiteral(u"Drukarka nie odpowiada."));
        PressButton(form, QStringLiteral("bDalej1"));
        EXPECT_EQ(form.ModalResult(), mrOk);
    });
    TFaktura *final = NowaFakturaDoZaliczek(advance, true);
    ASSERT_NE(final, nullptr);
    EXPECT_TRUE(failing.AllAnswered());
    // The advance and one final invoice: neither of the two failures led to a second copy.
    EXPECT_EQ(InvoicesList()->Count(), 2);
    // The link from the advance to its final invoice was written in spite of the failures, so the
    // advance counts as followed up.
    EXPECT_EQ(advance->FollowUpDocument(), final->Number());
    // 300 net at 22 % is 366 gross; less the advance of 122 that leaves 244.
    EXPECT_EQ(final->GetGrossTotal(), Zl("244"));
}

// The goods chooser fills its whole list at its first focus, which moves its
// index to the current goods: that is no change of the document, so a dialog
// left untouched closes on "Anuluj" without asking.
TEST_F(NoweDokumenty, AnUntouchedPurchaseDialogClosesWithoutAsking)
{
    MakeCurrentContractor(buyer);
    for (const char *name : {"alfa", "beta", "gamma"}) {
        auto *t = new TTowaryItem;
        t->SetName(QString::fromLatin1(name));
        t->SetCode(QString::fromLatin1(name).toUpper());
        t->SetUnit(QStringLiteral("szt."));
        t->SetPrice(Money::FromInteger(10));
        WarehouseList(1)->Add(t);
    }
    // The third item is made current, so that filling the chooser has a reason to move its index
    // away from where it stood.
    WarehouseList(1)->SetCurrent(WarehouseList(1)->GetItem(2));
    seam.ExpectForm(QStringLiteral("TeNowaFakturaZakupowa"), [](TVqxForm &form) {
        TePanelTowary &t = Goods(form);
        const int before = t.cbTowary->currentIndex();
        // Called directly in place of giving the chooser its first focus, which keeps the test
        // independent of window focus.
        t.EnsureGoodsCombo();
        ASSERT_NE(t.cbTowary->currentIndex(), before) << "the chooser's index stayed: the case shows nothing";
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    // False means cancelled. The script holds no question about dropping changes, so the dialog
    // has to close without one.
    EXPECT_FALSE(NowaFakturaZakupowaDialog());
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(PurchasesList()->Count(), 0);
}

TEST_F(NoweDokumenty, PurchaseInvoiceWithATakenNumberNeedsYes)
{
    Opcje().StanyMagazynowe = true;
    MakeCurrentContractor(buyer);
    // Holds the number that both dialogs will try to use again.
    auto *earlier = new TFakturaZakupowa;
    earlier->SetNumber(QStringLiteral("123/2007"));
    earlier->SetIssueDate(Today());
    PurchasesList()->Add(earlier);
    // A copy of the options as they are now, kept to compare the numbering counters after the
    // purchase has been saved.
    const TOpcje before = Opcje();
    // Builds the handler for one of the two answers. The answer is captured by value, because the
    // returned handler runs later, when this call is long over.
    const auto drive = [this](bool answer) {
        return [this, answer](TVqxForm &form) {
            auto &dialog = static_cast<TeNowaFakturaZakupowa &>(form);
            EXPECT_EQ(Goods(form).Kind(), 13);
            // Gross prices turn the goods panel from kind 13 into 14. The price of 12,20 typed
            // below is therefore a gross one.
            dialog.cbBrutto->setChecked(true);
            EXPECT_EQ(Goods(form).Kind(), 14);
            // The first press comes with the number field empty: the dialog refuses, stays open
            // and keeps the typed line, so the handler can fill in the rest and press again.
            seam.ExpectMessage(true, QStringLiteral(u"Musisz podać unikalny numer faktury zakupowej!"));
            TypeLine(form, 1, QStringLiteral("Papier"), QStringLiteral("10"), QStringLiteral("12,20"),
                     QStringLiteral("22"), QStringLiteral("PAP"));
            PressButton(form, QStringLiteral("bOK"));
            dialog.eNumer->setText(QStringLiteral("123/2007"));
            dialog.cbRodzajKsiazka->setCurrentIndex(2);
            dialog.cbDodajDoMagazynu->setChecked(true);
            // The same number is allowed twice, but only after a yes: two suppliers may well have
            // numbered their invoices alike.
            seam.ExpectMessage(answer, QStringLiteral(u"Dokument o tym numerze już istnieje! Czy na pewno zapisać "
                                                      u"kolejny taki dokument?"));
            // After a no the save is given up but the dialog stays open with its content. The list
            // still holds one invoice, and leaving by bAnuluj then asks whether to drop the
            // changes.
            if (!answer) {
                seam.ExpectMessage(true, QStringLiteral(u"Przerwałem wprowadzanie dokumentu."));
                PressButton(form, QStringLiteral("bOK"));
                EXPECT_EQ(PurchasesList()->Count(), 1);
                seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
                PressButton(form, QStringLiteral("bAnuluj"));
                return;
            }
            PressButton(form, QStringLiteral("bOK"));
        };
    };
    seam.ExpectForm(QStringLiteral("TeNowaFakturaZakupowa"), drive(false));
    EXPECT_FALSE(NowaFakturaZakupowaDialog());
    seam.ExpectForm(QStringLiteral("TeNowaFakturaZakupowa"), drive(true));
    ASSERT_TRUE(OpenNewDocument(13));
    ASSERT_TRUE(seam.AllAnswered());
    // The earlier invoice and the accepted one. The refused dialog has added nothing.
    ASSERT_EQ(PurchasesList()->Count(), 2);
    auto *d = dynamic_cast<TFakturaZakupowa *>(LastOf(PurchasesList()));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Number(), QStringLiteral("123/2007"));
    EXPECT_TRUE(d->GrossPrices());
    ASSERT_EQ(d->LineCount(), 1);
    // Item 2 of the columns "-", 3, 4 … is column 4.
    EXPECT_EQ(d->Line(0)->BookColumn(), 4);
    // The number of a purchase is typed by hand, so no counter of the own documents may move. The
    // loop goes over pointers to members, which lets one comparison read the same counter before
    // and after.
    for (const auto &[numer, name] : {std::pair{&TOpcje::NumerFa, "NumerFa"}, {&TOpcje::NumerKorIn, "NumerKorIn"}})
        EXPECT_EQ((Opcje().*numer).Numer, (before.*numer).Numer) << name;
    ASSERT_EQ(WarehouseList(1)->Count(), 1);
    EXPECT_EQ(dynamic_cast<TTowaryItem *>(WarehouseList(1)->GetItem(0))->Quantity(), Zl("10"));
    const QString log = DecodeCp1250(TTempProgramFolder::ReadFile(StockLogFile()));
    // The log is kept in code page 1250 and has to be decoded before the comparison. The fields
    // after the code are the quantity before, the change and the quantity after: 0, 10, 10.
    EXPECT_TRUE(log.contains(QStringLiteral("\tPAP\t0\t10\t10\t"))) << log.toStdString();
}

// What of a dialog does not show whole at its size: a label whose one-line
// text is wider than the label, a combo box too narrow for a word, and
// sibling controls that overlap.
QStringList CutOrOverlapping(const QWidget &form)
{
    // One text for each finding, so an empty list means that the whole form shows properly. The
    // caller compares it with an empty list, and a failure then prints what is cut and by how
    // much.
    QStringList out;
    // Visible in relation to the form, so controls on hidden panels and pages do not count. A
    // width of zero is passed over as well, since there is nothing to see of such a control.
    auto shown = [&form](const QWidget *w) { return w->isVisibleTo(&form) && w->width() > 0; };
    // Labels that wrap their text or size themselves to it are left out, because the width alone
    // says nothing about them. For the others the measured text is compared: a text 120 wide in a
    // label of 100 is reported as 120 > 100.
    for (const TvqxClickableLabel *l : form.findChildren<TvqxClickableLabel *>())
        if (shown(l) && !l->WordWrap() && !l->AutoSize() && l->ContentWidth() > l->width())
            out << QStringLiteral("label ") + l->objectName() + QLatin1Char(' ') + QString::number(l->ContentWidth()) +
                       QStringLiteral(" > ") + QString::number(l->width());
    for (const QLabel *l : form.findChildren<QLabel *>())
        if (shown(l) && !l->wordWrap() && !l->text().isEmpty() && l->sizeHint().width() > l->width())
            out << QStringLiteral("label ") + l->text();
    // Of the buttons only check boxes and radio buttons are measured. Their size hint covers the
    // mark, the gap and the text, so a narrower control cuts its text.
    for (const QAbstractButton *b : form.findChildren<QAbstractButton *>())
        if (shown(b) && (qobject_cast<const QCheckBox *>(b) || qobject_cast<const QRadioButton *>(b)) &&
            !b->text().isEmpty() && b->sizeHint().width() > b->width())
            out << QStringLiteral("option ") + b->text();
    // A combo box the user types into, or one still empty (a chooser of
    // names yet to be filled), wants room for a word; one that only offers
    // its items, for the item it shows.
    const auto needs = [](const QComboBox *c) {
        // What may be typed or filled in later is not known yet, so a sample text stands for a
        // usable width.
        if (c->isEditable() || c->currentText().isEmpty())
            return c->fontMetrics().horizontalAdvance(QStringLiteral("Szkolenie BHP"));
        // Asks the style for the width of a combo box around the shown text. The frame and the
        // arrow take room too, and how much depends on the style, so comparing the bare text width
        // would let cut items through.
        QStyleOptionComboBox option;
        option.initFrom(c);
        option.currentText = c->currentText();
        const QSize text(c->fontMetrics().horizontalAdvance(c->currentText()), c->fontMetrics().height());
        return c->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, c).width();
    };
    for (const QComboBox *c : form.findChildren<QComboBox *>())
        if (shown(c) && c->width() < needs(c))
            out << QStringLiteral("combo ") + c->objectName() + QLatin1Char(' ') + QString::number(c->width());
    // A control that runs past the edge of what holds it (a scroll area's
    // view excepted: it scrolls) is cut by it.
    for (const QWidget *w : form.findChildren<QWidget *>())
        if (shown(w) && w->parentWidget() && !qobject_cast<const QScrollArea *>(w->parentWidget()->parentWidget()) &&
            (qobject_cast<const QLabel *>(w) || qobject_cast<const TvqxClickableLabel *>(w) ||
             qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractButton *>(w) ||
             qobject_cast<const QLineEdit *>(w)) &&
            !w->parentWidget()->rect().contains(w->geometry()))
            out << QStringLiteral("cut ") + w->objectName();
    // Geometry is given in the parent's coordinates, so only children of the same parent can be
    // compared with each other. Separate windows are left out, since their position refers to the
    // screen.
    for (const QWidget *parent : form.findChildren<QWidget *>()) {
        QList<const QWidget *> kids;
        for (const QObject *o : parent->children())
            if (const auto *w = qobject_cast<const QWidget *>(o); w && !w->isWindow() && shown(w) &&
                                                                   (qobject_cast<const TvqxClickableLabel *>(w) ||
                                                                    qobject_cast<const QLabel *>(w) ||
                                                                    qobject_cast<const QComboBox *>(w)))
                kids << w;
        // The inner index starts after the outer one, so a pair is tested once and nothing is
        // compared with itself: three controls give 0/1, 0/2 and 1/2. Controls that only touch do
        // not intersect: one covering 0 to 9 and one from 10 on are fine.
        for (int i = 0; i < kids.size(); ++i)
            for (int j = i + 1; j < kids.size(); ++j)
                if (kids[i]->geometry().intersects(kids[j]->geometry()))
                    out << QStringLiteral("overlap ") + kids[i]->objectName() + QLatin1Char('/') + kids[j]->objectName();
    }
    return out;
}

// The controls of a shown form that lie, wholly or in part, outside the form
// and outside any scroll area that would bring them into view.
QStringList OutOfReach(const QWidget &form)
{
    QStringList out;
    for (const QWidget *w : form.findChildren<QWidget *>()) {
        // Limited to what a user reads or operates. Controls without an object name are left out,
        // because the result consists of names and could not point to them.
        if (!w->isVisibleTo(&form) || w->isWindow() || w->objectName().isEmpty() ||
            !(qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLabel *>(w) ||
              qobject_cast<const TvqxClickableLabel *>(w) || qobject_cast<const QComboBox *>(w) ||
              qobject_cast<const QLineEdit *>(w)))
            continue;
        bool scrolled = false;
        // Walks from the control up to the form. One scroll area anywhere on the way is enough,
        // since it can bring the control into view even if it now lies outside.
        for (const QWidget *p = w->parentWidget(); p && p != &form; p = p->parentWidget())
            scrolled = scrolled || qobject_cast<const QScrollArea *>(p);
        // The position is translated into the form's coordinates, and the whole rectangle must lie
        // inside. In a form 900 wide a control of width 100 at 850 reaches to 949, past the last
        // column 899, and is reported.
        if (!scrolled && !form.rect().contains(QRect(w->mapTo(&form, QPoint(0, 0)), w->size())))
            out << w->objectName();
    }
    return out;
}

// Measured on a screen of 1024 x 768, the smallest the program is made for:
// the test command runs it once more on such a screen (the test binary's own
// offscreen screen is smaller, and it skips there). On the free area of a
// 900 x 640 screen the dialogs shrink to it and stay whole, what no longer
// fits within reach of a scroll bar.
TEST_F(NoweDokumenty, TheInvoiceDialogsFitA1024x768ScreenWithNothingCut)
{
    const QRect screen(0, 0, 1024, 768);
    // Decided by the size of the real screen before anything is opened. On another screen the
    // measurements would mean nothing, so the test is skipped and does not fail.
    if (QGuiApplication::primaryScreen()->size() != screen.size())
        GTEST_SKIP() << "needs a screen of 1024 x 768 (the test DialogsOnA1024x768Screen)";
    MakeCurrentContractor(buyer);
    // First the whole screen, then a smaller free area. The demand that nothing scrolls applies
    // only to the first; the demand that nothing is cut or out of reach applies to both.
    for (const QRect area : {screen, QRect(0, 0, 900, 640)}) {
        // The sales invoice and the purchase invoice, with a currency shown.
        for (const int entry : {5, 13}) {
            SCOPED_TRACE(testing::Message() << entry << " on " << area.width() << " x " << area.height());
            seam.ExpectForm(QString(), [&](TVqxForm &form) {
                // Fitted as it opens on a screen of that size.
                form.hide();
                // The form is hidden while it is resized and then shown again, and the pending
                // events are processed before measuring. Otherwise the layouts could still have
                // the sizes of the first opening.
                FitWindowIntoArea(form, area);
                form.move(area.topLeft());
                form.show();
                QApplication::processEvents();
                // The frame is measured, not just the inside of the form: the title bar and
                // borders have to fit into the area too.
                EXPECT_LE(form.frameGeometry().width(), area.width()) << form.objectName().toStdString();
                EXPECT_LE(form.frameGeometry().height(), area.height()) << form.objectName().toStdString();
                if (area == screen) {
                    // The larger of the layout's minimum and the one set on the form, in each
                    // direction. A current size that fits is not enough if the form could not be
                    // made that small on its own terms.
                    const QSize least = form.minimumSizeHint().expandedTo(form.minimumSize());
                    EXPECT_LE(least.width(), screen.width());
                    EXPECT_LE(least.height(), screen.height());
                    // With room enough nothing scrolls.
                    for (const QScrollArea *scroll : form.findChildren<QScrollArea *>())
                        if (scroll->isVisibleTo(&form)) {
                            EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible() ||
                                         scroll->verticalScrollBar()->isVisible())
                                << scroll->objectName().toStdString();
                        }
                }
                EXPECT_EQ(CutOrOverlapping(form), QStringList()) << form.objectName().toStdString();
                EXPECT_EQ(OutOfReach(form), QStringList()) << form.objectName().toStdString();
                // Nothing was typed, so the dialog closes without a question and no document is
                // left behind for the next pass.
                PressButton(form, QStringLiteral("bAnuluj"));
            });
            OpenNewDocument(entry);
            EXPECT_TRUE(seam.AllAnswered());
        }
    }
}

TEST_F(NoweDokumenty, EarlierTextsAreTheNewestElevenDistinctSorted)
{
    for (int i = 1; i <= 15; ++i) {
        auto *d = new TFaktura;
        // Texts "t01" … "t15", each of the newest given twice, one in two lines.
        d->SetTextBeforeLines(i == 15 ? QStringLiteral("t15\r\ndruga") : QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0')));
        InvoicesList()->Add(d);
        // Texts 13, 14 and 15 occur on two invoices each. With the invoices that have no text this
        // makes 15 + 3 + 15 = 33 in the list, so taking simply the last eleven invoices would give
        // a wrong result.
        if (i >= 13) {
            auto *twin = new TFaktura;
            twin->SetTextBeforeLines(d->TextBeforeLines());
            InvoicesList()->Add(twin);
        }
        InvoicesList()->Add(new TFaktura); // no text
    }
    // Eleven different texts are kept, counted from the newest: 15 down to 5. The doubles count
    // once and the invoices without text not at all. Texts 1 to 4 drop out.
    const QStringList texts = EarlierTexts(true);
    QStringList expected;
    for (int i = 5; i <= 14; ++i)
        expected << TextToCellLine(QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0')));
    expected << TextToCellLine(QStringLiteral("t15\r\ndruga"));
    EXPECT_TRUE(expected.last().startsWith(QStringLiteral("t15<br>druga")));
    EXPECT_EQ(texts, expected);
    // The invoices above got only a text before the lines, so there is nothing to offer for the
    // other place.
    EXPECT_TRUE(EarlierTexts(false).isEmpty());

    // The bill's own picker puts the chosen text back into plain lines.
    seam.ExpectForm(QStringLiteral("TeNowyRachunek"), [this](TVqxForm &form) {
        auto &dialog = static_cast<TeNowaFakturaVAT &>(form);
        // Position 10 is the eleventh and last entry. The list is sorted by text, so that is the
        // one with two lines, the case where the line break has to be restored.
        seam.ExpectPick(10, QStringLiteral(u"Wybierz jeden z tekstów"));
        dialog.bPoprzedniTekstPrzedClick();
        EXPECT_EQ(dialog.mDodatkowyTekstPrzed->toPlainText(), QStringLiteral("t15\ndruga"));
        // Nothing picked: the text chosen before stays as it is and is not emptied.
        seam.ExpectPick(-1);
        dialog.bPoprzedniTekstPrzedClick();
        EXPECT_EQ(dialog.mDodatkowyTekstPrzed->toPlainText(), QStringLiteral("t15\ndruga"));
        // The picked text counts as a change of the document, so cancelling now asks first.
        seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    EXPECT_FALSE(NowyRachunekDialog());

    // The internal invoice offers the remembered texts, back in lines too.
    ClearExtraTexts();
    seam.ExpectForm(QStringLiteral("TeNowaFakturaWewnetrzna"), [this](TVqxForm &form) {
        auto &dialog = static_cast<TeNowaFakturaVAT &>(form);
        // Here the two-line text is at position 0, while in the sorted picker above it came last:
        // the internal invoice works with a list of another order.
        seam.ExpectPick(0, QStringLiteral(u"Wybierz jeden z tekstów"));
        dialog.bPoprzedniTekstPrzedClick();
        EXPECT_EQ(dialog.mDodatkowyTekstPrzed->toPlainText(), QStringLiteral("t15\ndruga"));
        seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    EXPECT_FALSE(NowaFakturaWewnetrzna());
    // The remembered texts live outside the document lists, so they are cleared by hand to keep
    // them out of other tests.
    ClearExtraTexts();
    EXPECT_TRUE(seam.AllAnswered());
}

// ---- Advance and final invoices ----

TEST_F(NoweDokumenty, AdvanceRoadToTheFinalInvoice)
{
    MakeCurrentContractor(buyer);
    seam.ExpectForm(QStringLiteral("TeNowaFakturaZaliczkowa"), [](TVqxForm &form) {
        auto &dialog = static_cast<TeNowaFakturaVAT &>(form);
        // An advance invoice leaves the user no choice here: the print box, the kind and the
        // payment panel are all hidden, though the dialog shares its class with the ordinary
        // invoice.
        EXPECT_FALSE(dialog.bDrukuj->isVisibleTo(&form));
        EXPECT_FALSE(dialog.cbRodzaj->isVisibleTo(&form));
        EXPECT_FALSE(dialog.pPlatnosc->isVisibleTo(&form));
        TePanelTowary &t = Goods(form);
        EXPECT_EQ(t.Kind(), 3);
        // The price is gross: 1220 at 22 % holds 1220 / 1,22 = 1000 net and 220 VAT, which the
        // captions show before anything is saved.
        TypeLine(form, 1, QStringLiteral("Dom"), QStringLiteral("1"), QStringLiteral("1220"), QStringLiteral("22"));
        EXPECT_EQ(t.lbNetto->Caption(), QStringLiteral(u"netto:|1.000,00 zł"));
        EXPECT_EQ(t.lbVAT->Caption(), QStringLiteral(u"VAT:|220,00 zł"));
        PressButton(form, QStringLiteral("bOK"));
    });
    ASSERT_TRUE(NowaFakturaZaliczkowa(nullptr, &buyer));
    ASSERT_TRUE(seam.AllAnswered());
    TCustomFaktura *advance = LastOf(InvoicesList());
    EXPECT_EQ(advance->Number(), QStringLiteral("Faktura/1/2007"));
    EXPECT_TRUE(advance->AdvanceInvoice());
    EXPECT_TRUE(advance->GrossPrices());
    EXPECT_EQ(advance->GetNetTotal(), Zl("1000"));
    EXPECT_EQ(advance->GetVatTotal(), Zl("220"));
    EXPECT_EQ(printed, 1) << "an advance invoice is always printed";
    // A paid advance: the final invoice must not inherit that.
    advance->SetPaid(true);
    advance->SetMarkedPaid(true);

    seam.ExpectForm(QStringLiteral("TeNowaFakturaDoZaliczek"), [this](TVqxForm &form) {
        auto &w = static_cast<TeNowaFakturaDoZaliczek &>(form);
        // The only advance of this buyer is offered and already ticked, since the wizard was
        // opened from it.
        ASSERT_EQ(w.lbZaliczki->Count(), 1);
        EXPECT_TRUE(w.lbZaliczki->Checked(0));
        EXPECT_TRUE(w.lbNIP->Caption().contains(QStringLiteral("222-222-22-22")));
        EXPECT_FALSE(w.bUwaga->isVisibleTo(&form));
        // This press builds the final invoice: the advance's own line as the sale, followed by a
        // line that takes the advance off at minus 1220.
        PressButton(form, QStringLiteral("bDalej1"));
        TFaktura &f = *w.Faktura();
        ASSERT_EQ(f.LineCount(), 2);
        EXPECT_EQ(f.Line(1)->Name(), QStringLiteral("zaliczka z faktury Faktura/1/2007"));
        EXPECT_EQ(f.Line(1)->Price(), Zl("-1220"));
        // The page shows the two lines apart: the sale in one list, the deduction in the other.
        EXPECT_EQ(w.lbPozycje->Count(), 1);
        EXPECT_EQ(w.lbPoprzednieZaliczki->Count(), 1);
        // At this point 1220 - 1220 leaves nothing to pay, so the wizard refuses and stays on its
        // page. The next press succeeds only because the price is raised in between.
        seam.ExpectMessage(true, QStringLiteral(u"Faktura zamykająca ma sens tylko wtedy, gdy pozostała należność "
                                                u"do zapłaty!"));
        PressButton(form, QStringLiteral("bDalej1"));
        // 3660 - 1220 = 2440 gross to pay, which at 22 % is 2000 net and 440 VAT: the totals
        // checked further down.
        f.Line(0)->SetPrice(Zl("3660"));
        PressButton(form, QStringLiteral("bDalej1"));
        seam.ExpectForm(QStringLiteral("TeEdycjaFaktury"),
                        [](TVqxForm &editor) { PressButton(editor, QStringLiteral("bOK")); });
        PressButton(form, QStringLiteral("bDalej1"));
    });
    ASSERT_TRUE(DocumentsServices().NowaFakturaDoZaliczek(advance));
    ASSERT_TRUE(seam.AllAnswered());
    EXPECT_EQ(printed, 2);

    // Run twice, on the objects in memory and on those read back after Restart, so a field that is
    // set but not stored would show up in the second run.
    const auto check = [](TCustomFaktura &advance, TCustomFaktura &final) {
        EXPECT_EQ(final.Number(), QStringLiteral("Faktura/2/2007"));
        EXPECT_EQ(final.GetGrossTotal(), Zl("2440"));
        EXPECT_EQ(final.GetVatTotal(), Zl("440"));
        EXPECT_EQ(final.GetNetTotal(), Zl("2000"));
        EXPECT_FALSE(final.Paid());
        EXPECT_FALSE(final.MarkedPaid());
        EXPECT_FALSE(final.AdvanceInvoice());
        EXPECT_TRUE(final.AdvanceSettled());
        EXPECT_TRUE(advance.AdvanceSettled());
        EXPECT_EQ(advance.FollowUpDocument(), QStringLiteral("Faktura/2/2007"));
    };
    ASSERT_EQ(InvoicesList()->Count(), 2);
    check(*dynamic_cast<TCustomFaktura *>(InvoicesList()->GetItem(0)), *LastOf(InvoicesList()));
    Restart();
    ASSERT_EQ(InvoicesList()->Count(), 2);
    // The objects are fetched anew: those checked before the restart belonged to lists that have
    // been freed.
    check(*dynamic_cast<TCustomFaktura *>(InvoicesList()->GetItem(0)), *LastOf(InvoicesList()));

    // Settled now: not offered again.
    TCustomFaktura *settled = dynamic_cast<TCustomFaktura *>(InvoicesList()->GetItem(0));
    // The refusal carries the description of the advance after a line break, so the whole message
    // can be compared here.
    EXPECT_EQ(ErrorTextOf([settled] { NowaFakturaDoZaliczek(settled, true); }),
              QStringLiteral(u"Do tej faktury zaliczkowej już wystawiono fakturę końcową!\r\n") +
                  settled->OpisHtmlDoListy());
    // A final invoice is itself no advance, so it cannot be the start of another final invoice.
    TCustomFaktura *final = LastOf(InvoicesList());
    EXPECT_TRUE(ErrorTextOf([final] { NowaFakturaDoZaliczek(final, true); })
                    .startsWith(QStringLiteral(u"Możesz wystawić fakturę końcową tylko do faktury zaliczkowej!")));
}

// The advance moves no goods; its final invoice takes the whole delivery off
// the stock as a sales invoice does (logged, and on disk with the invoice
// when the wizard closes), its deductions no goods at all, and it falls due
// by the advance's payment term counted from its own issue.
TEST_F(NoweDokumenty, TheFinalInvoiceTakesTheDeliveryOffTheStockAndFallsDueAfterItsIssue)
{
    Opcje().StanyMagazynowe = true;
    // The date of the advance's issue. The payment term is a difference of dates, so the clock
    // must not depend on the day of the test run.
    SetFixedClock(QDateTime(QDate(2007, 3, 5), QTime(9, 0)));
    MakeCurrentContractor(buyer);
    auto *pz = new TPZtka;
    pz->SetNumber(QStringLiteral("PZ/1/2007"));
    AddLine(*pz, "4", "800", 22, QStringLiteral("Drukarka"))->SetCode(QStringLiteral("DRU"));
    WarehouseNotesList()->Add(pz);
    // Putting the note into the list and booking its goods are two separate steps when a document
    // is made by hand. Only this one brings the four printers into the warehouse.
    pz->AddStock();
    ASSERT_EQ(WarehouseList(1)->Count(), 1);
    auto *printers = dynamic_cast<TTowaryItem *>(WarehouseList(1)->GetItem(0));
    ASSERT_NE(printers, nullptr);
    EXPECT_EQ(printers->Quantity(), Zl("4"));
    const auto logLines = [] {
        // The log as the end of the command or form leaves it: its commit writes
        // the lines of the changes it made durable.
        EXPECT_TRUE(CommitChangedData());
        // The lines of the log end in a line break, so the split leaves an empty last part. It is
        // skipped, and the size of the result is the number of movements.
        return DecodeCp1250(TTempProgramFolder::ReadFile(StockLogFile())).split(QStringLiteral("\r\n"),
                                                                                 Qt::SkipEmptyParts);
    };
    ASSERT_EQ(logLines().size(), 1);

    seam.ExpectForm(QStringLiteral("TeNowaFakturaZaliczkowa"), [](TVqxForm &form) {
        // Two printers at 1220 gross: an advance of 2440.
        TypeLine(form, 1, QStringLiteral("Drukarka"), QStringLiteral("2"), QStringLiteral("1220"),
                 QStringLiteral("22"), QStringLiteral("DRU"));
        PressButton(form, QStringLiteral("bOK"));
    });
    ASSERT_TRUE(NowaFakturaZaliczkowa(nullptr, &buyer));
    ASSERT_TRUE(seam.AllAnswered());
    TCustomFaktura *advance = LastOf(InvoicesList());
    // 12 March is 7 days after the issue on 5 March. The final invoice has to take over these 7
    // days and not the date.
    advance->SetDueDate(EncodeDate(2007, 3, 12));
    EXPECT_EQ(printers->Quantity(), Zl("4")) << "an advance moves nothing";
    EXPECT_EQ(logLines().size(), 1);

    // The clock moves on before the wizard opens. With the same day as the advance a copied due
    // date could not be told from a counted one.
    SetFixedClock(QDateTime(QDate(2007, 4, 10), QTime(9, 0)));
    seam.ExpectForm(QStringLiteral("TeNowaFakturaDoZaliczek"), [this](TVqxForm &form) {
        auto &w = static_cast<TeNowaFakturaDoZaliczek &>(form);
        PressButton(form, QStringLiteral("bDalej1"));
        // The delivery is four printers: 4 x 1220 = 4880, less the advance of 2440, leaves 2440 to
        // pay.
        w.Faktura()->Line(0)->SetQuantity(Zl("4"));
        PressButton(form, QStringLiteral("bDalej1"));
        seam.ExpectForm(QStringLiteral("TeEdycjaFaktury"),
                        [](TVqxForm &editor) { PressButton(editor, QStringLiteral("bOK")); });
        PressButton(form, QStringLiteral("bDalej1"));
    });
    ASSERT_TRUE(DocumentsServices().NowaFakturaDoZaliczek(advance));
    ASSERT_TRUE(seam.AllAnswered());
    TCustomFaktura *final = LastOf(InvoicesList());
    ASSERT_NE(final, advance);
    EXPECT_EQ(final->GetGrossTotal(), Zl("2440"));
    EXPECT_EQ(final->IssueDate(), EncodeDate(2007, 4, 10));
    // 10 April plus 7 days. Copying the advance's date would have given 12 March, before the
    // invoice was even issued.
    EXPECT_EQ(final->DueDate(), EncodeDate(2007, 4, 17)) << "the advance's 7 days, from the final invoice's issue";
    EXPECT_EQ(printers->Quantity(), Zl("0"));
    // Still the one entry for the printers. Had the deduction line been booked as goods, it would
    // have added an entry of its own.
    EXPECT_EQ(WarehouseList(1)->Count(), 1) << "a deduction is no goods";
    const QStringList log = logLines();
    ASSERT_EQ(log.size(), 2);
    // Four in stock, four taken, none left. The full delivery is booked here, because the advance
    // has moved nothing before.
    EXPECT_TRUE(log.last().contains(QStringLiteral("\tDRU\t4\t-4\t0\t"))) << log.last().toStdString();
    EXPECT_TRUE(log.last().contains(QStringLiteral("#") + final->Number())) << log.last().toStdString();
    EXPECT_FALSE(AnyListLeftUnsaved()) << "the stock is on disk with the invoice";
}

// A final invoice's deductions of its advances are money on the correction's
// stock road as on the invoice's own: a correction returning one printer of
// a final invoice in euro puts that printer back on the stock and makes no
// goods of the deductions, then and after a new reading of the files.
TEST_F(NoweDokumenty, ACorrectionOfAFinalInvoiceMakesNoGoodsOfItsDeductions)
{
    Opcje().StanyMagazynowe = true;
    auto *pz = new TPZtka;
    pz->SetNumber(QStringLiteral("PZ/1/2007"));
    AddLine(*pz, "6", "2000", 22, QStringLiteral("Drukarka"))->SetCode(QStringLiteral("DRU"));
    WarehouseNotesList()->Add(pz);
    pz->AddStock();
    // Two advances in euro, each for two printers at 500,00 EUR net.
    for (const char *number : {"ZAL/1/2007", "ZAL/2/2007"}) {
        // Made with a price of 0 only to get the header data; its line is removed right after and
        // replaced with one that has a quantity of two and a goods code.
        TFaktura *a = Advance(QString::fromLatin1(number), "0", false, QStringLiteral("2222222222"));
        a->Pozycje().Clear();
        AddLine(*a, "2", "500", 22, QStringLiteral("Drukarka"))->SetCode(QStringLiteral("DRU"));
        a->SetCurrencyIndex(22); // EUR
        a->SetExchangeRate(Zl("4"));
    }
    // Names with quantities, not just a count. A deduction booked as goods would show up as one
    // more text, a wrong movement as another quantity.
    const auto goodsBase = [] {
        QStringList names;
        for (qsizetype i = 0; i < WarehouseList(1)->Count(); ++i)
            if (auto *t = dynamic_cast<TTowaryItem *>(WarehouseList(1)->GetItem(i)))
                names << t->Name() + QStringLiteral(": ") + MoneyToNumberText(t->Quantity());
        return names;
    };
    ASSERT_EQ(goodsBase(), QStringList{QStringLiteral(u"Drukarka: 6,00")});

    seam.ExpectForm(QStringLiteral("TeNowaFakturaDoZaliczek"), [this](TVqxForm &form) {
        auto &w = static_cast<TeNowaFakturaDoZaliczek &>(form);
        w.lbZaliczki->SetChecked(1, true);
        // Ticking from code does not run what a user's click would, so the handler is called by
        // hand to let the wizard take the second advance into account.
        w.lbZaliczkiClickCheck();
        PressButton(form, QStringLiteral("bDalej1"));
        TFaktura &f = *w.Faktura();
        // Two sale lines and two deductions, one pair for each advance.
        ASSERT_EQ(f.LineCount(), 4);
        // The sale's whole price: four printers at 750,00 EUR.
        for (qsizetype i = 0; i < f.LineCount(); ++i)
            if (f.Line(i)->Price() > Money())
                f.Line(i)->SetPrice(Zl("750"));
        PressButton(form, QStringLiteral("bDalej1"));
        seam.ExpectForm(QStringLiteral("TeEdycjaFaktury"),
                        [](TVqxForm &editor) { PressButton(editor, QStringLiteral("bOK")); });
        PressButton(form, QStringLiteral("bDalej1"));
    });
    ASSERT_NE(NowaFakturaDoZaliczek(dynamic_cast<TCustomFaktura *>(InvoicesList()->GetItem(0)), true), nullptr);
    ASSERT_TRUE(seam.AllAnswered());
    TCustomFaktura *final = LastOf(InvoicesList());
    ASSERT_TRUE(final->IsFinalInvoice());
    // In euro: 4 x 750 = 3000, less two advances of 2 x 500 = 1000 each, leaves 1000. At the rate
    // of 4 that is 4000.
    EXPECT_EQ(final->GetNetTotal(), Zl("4000")) << "3 000,00 EUR less 2 000,00 EUR at 4 zł";
    // Six printers received, four delivered. There is no second entry, so the deductions were not
    // taken for goods.
    EXPECT_EQ(goodsBase(), QStringList{QStringLiteral(u"Drukarka: 2,00")});

    seam.ExpectForm(QStringLiteral("TeNowaFakturaKorygujaca"), [](TVqxForm &form) {
        auto &w = static_cast<TeNowaFakturaKorygujaca &>(form);
        PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
        // The deductions are listed in the correction too, below or between the goods; the row to
        // change is therefore confirmed by its name first.
        ASSERT_EQ(w.sg->rowCount(), 4);
        ASSERT_EQ(w.sg->item(0, TeNowaFakturaKorygujaca::colNazwa)->text(), QStringLiteral("Drukarka"));
        // The line held two printers, so writing 1 means that one comes back.
        w.sg->item(0, TeNowaFakturaKorygujaca::colIlosc)->setText(QStringLiteral("1"));
        PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
        PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
    });
    NowaKorekta(final);
    ASSERT_TRUE(seam.AllAnswered());
    TCustomFaktura *correction = LastOf(InvoicesList());
    ASSERT_NE(correction, final);
    ASSERT_TRUE(correction->Correction());
    // One printer fewer: 1 x 750 EUR x 4 = 3000 off the net total, and 22 % of that, 660, off the
    // VAT. The deductions are unchanged and add nothing to the difference.
    EXPECT_EQ(correction->GetNetTotal(), Zl("-3000")) << "one printer at 750,00 EUR";
    EXPECT_EQ(correction->GetVatTotal(), Zl("-660"));
    EXPECT_EQ(goodsBase(), QStringList{QStringLiteral(u"Drukarka: 3,00")}) << "one printer back, no deduction";

    Restart();
    // Reading the files again must not book the movements once more: the quantity is still 2 + 1 =
    // 3.
    EXPECT_EQ(goodsBase(), QStringList{QStringLiteral(u"Drukarka: 3,00")}) << "read again";
    correction = LastOf(InvoicesList());
    ASSERT_TRUE(correction->Correction());
    EXPECT_TRUE(correction->IsFinalInvoice()) << "it settles the same advances";
}

TEST_F(NoweDokumenty, FinalInvoiceRefusesMixedAdvances)
{
    const QString sameBuyer = QStringLiteral(u"Wszystkie faktury zaliczkowe muszą być dla tego samego odbiorcy");
    // Each case makes two advances that may not be settled together and names the message
    // expected. Apart from the point in question the two are alike.
    const struct {
        const char *name;
        std::function<void()> make;
        QString error;
    } cases[] = {
        {"net and gross",
         [this] {
             Advance(QStringLiteral("Z/1"), "100", false, QStringLiteral("2222222222"));
             Advance(QStringLiteral("Z/2"), "122", true, QStringLiteral("222-222-22-22"));
         },
         QStringLiteral(u"Wszystkie faktury zaliczkowe muszą być ALBO w cenie netto, ALBO w cenie brutto.")},
        {"other buyer",
         [this] {
             Advance(QStringLiteral("Z/1"), "100", false, QStringLiteral("2222222222"));
             Advance(QStringLiteral("Z/2"), "100", false, QStringLiteral("3333333333"));
         },
         sameBuyer},
        {"no NIP",
         [this] {
             // Without a NIP there is nothing to show that both advances belong to the same buyer,
             // so two empty ones do not count as equal.
             Advance(QStringLiteral("Z/1"), "100", false, QString());
             Advance(QStringLiteral("Z/2"), "100", false, QString());
         },
         sameBuyer},
        {"currencies",
         [this] {
             Advance(QStringLiteral("Z/1"), "100", false, QStringLiteral("2222222222"))->SetCurrencyIndex(1);
             Advance(QStringLiteral("Z/2"), "100", false, QStringLiteral("2222222222"))->SetCurrencyIndex(2);
         },
         QStringLiteral(u"Wszystkie wybrane faktury zaliczkowe muszą być w tej samej walucie!")},
        {"rates",
         [this] {
             Advance(QStringLiteral("Z/1"), "100", false, QStringLiteral("2222222222"))->SetCurrencyIndex(1);
             Advance(QStringLiteral("Z/2"), "100", false, QStringLiteral("2222222222"))->SetCurrencyIndex(1);
             // The currency is the same in both, so the check of the currencies passes and the
             // differing rates, 4 and 4,1, are what is left to refuse.
             static_cast<TFaktura *>(InvoicesList()->GetItem(0))->SetExchangeRate(Zl("4"));
             static_cast<TFaktura *>(InvoicesList()->GetItem(1))->SetExchangeRate(Zl("4,1"));
         },
         QStringLiteral(u"Wszystkie wybrane faktury zaliczkowe w walucie muszą mieć ten sam kurs!")},
    };
    for (const auto &c : cases) {
        // The list is emptied before the advances are made, so the wizard offers just the two of
        // this case.
        InvoicesList()->Clear();
        c.make();
        seam.ExpectForm(QStringLiteral("TeNowaFakturaDoZaliczek"), [&](TVqxForm &form) {
            auto &w = static_cast<TeNowaFakturaDoZaliczek &>(form);
            ASSERT_EQ(w.lbZaliczki->Count(), 2);
            // The first advance is ticked from the start; this adds the second, and the handler
            // called after it lets the wizard notice.
            w.lbZaliczki->SetChecked(1, true);
            w.lbZaliczkiClickCheck();
            // The step is called directly and not through its button, so the raised error reaches
            // ErrorTextOf and is not shown as a message. Only the start is compared, as the
            // message may go on with details.
            EXPECT_EQ(ErrorTextOf([&w] {
                          bool allow = true;
                          w.bDalej1Dalej(0, allow);
                      }).startsWith(c.error),
                      true)
                << c.name;
            // The refusal leaves the wizard on its first page, and going back from there closes it
            // without a document.
            PressButton(form, QStringLiteral("bCofnij"));
        });
        EXPECT_EQ(NowaFakturaDoZaliczek(dynamic_cast<TCustomFaktura *>(InvoicesList()->GetItem(0)), true), nullptr);
        EXPECT_TRUE(seam.AllAnswered()) << c.name;
        EXPECT_EQ(InvoicesList()->Count(), 2) << c.name;
    }
}

TEST_F(NoweDokumenty, TwoEuroAdvancesGiveAEuroFinalInvoiceAtTheirPrices)
{
    for (const char *number : {"Z/1", "Z/2"}) {
        // One line at 100 net and 7 %. With the 2 x 50 at 22 % added below, an advance comes to
        // 200 EUR net spread over two rates.
        TFaktura *a = Advance(QString::fromLatin1(number), "100", false, QStringLiteral("2222222222"), 7);
        a->SetCurrencyIndex(1);
        a->SetExchangeRate(Zl("4,0125"));
        a->SetRateTable(QStringLiteral("7/A/NBP/2007"));
        AddLine(*a, "2", "50", 22, QStringLiteral("Okno"));
    }
    // The latest table quotes another rate: the advances' own one holds.
    const TCurrencyRates rates = CurrentRates;
    const QString table = CurrentRatesTableName;
    CurrentRates.SetRate(1, Zl("4,5"));
    CurrentRatesTableName = QStringLiteral("90/A/NBP/2007");
    // The rates are global. The guard puts them back on any way out of the test, also when an
    // ASSERT ends it early.
    const auto restore = qScopeGuard([&] {
        CurrentRates = rates;
        CurrentRatesTableName = table;
    });
    // Made directly and shown without waiting for a result, so no scripted handler is needed and
    // the steps can be called from the test itself. No advance is given, hence both are ticked by
    // hand.
    TeNowaFakturaDoZaliczek w(nullptr, true);
    w.show();
    ASSERT_EQ(w.lbZaliczki->Count(), 2);
    w.lbZaliczki->SetChecked(0, true);
    w.lbZaliczki->SetChecked(1, true);
    bool allow = true;
    w.bDalej1Dalej(0, allow);
    TFaktura &f = *w.Faktura();
    // Two lines and two deductions (22 % and 7 %) per advance.
    ASSERT_EQ(f.LineCount(), 8);
    EXPECT_EQ(f.CurrencyIndex(), 1);
    EXPECT_EQ(f.Line(0)->Price(), Zl("100"));
    Money deductions;
    for (qsizetype i = 0; i < f.LineCount(); ++i)
        if (f.Line(i)->Price() < Money())
            deductions += f.Line(i)->Price();
    // (100 + 2 x 50) for each of two advances: 400 EUR. The sale lines keep their prices and add
    // up to the same sum, so the total in the currency is zero.
    EXPECT_EQ(deductions, Zl("-400"));
    EXPECT_EQ(f.GetGrossTotalInCurrency(), Money());
    // The rate and the table name come from the advances. The current table quotes 4,5, and with
    // that rate the złoty amounts of sale and deductions would no longer cancel out.
    EXPECT_EQ(f.ExchangeRate(), Zl("4,0125"));
    EXPECT_EQ(f.RateTable(), QStringLiteral("7/A/NBP/2007"));
    // Each deduction is taken off in złoty as its advance was invoiced.
    EXPECT_EQ(f.GetNetTotal(), Money());
}

// The editor asks for the currency data the new-invoice dialog asks for (the
// currency and its rate; the table is a note the dialog takes from the
// current table when there is one): what the dialog issued is saved
// unchanged, and a missing field is named, its tab shown and focused.
TEST_F(NoweDokumenty, TheEditorSavesTheCurrencyInvoiceTheDialogIssued)
{
    // The position of the forint in the currency table. Its rate is quoted for 100 units, which
    // the amounts below depend on.
    const int huf = 19;
    const TCurrencyRates rates = CurrentRates;
    const QString table = CurrentRatesTableName;
    const auto restore = qScopeGuard([&] {
        CurrentRates = rates;
        CurrentRatesTableName = table;
    });
    CurrentRates.SetRate(huf, Money()); // no table downloaded: the rate typed
    CurrentRatesTableName.clear();
    seam.ExpectForm(QStringLiteral("TeNowaFakturaVAT"), [this](TVqxForm &form) {
        PanelKontrahentSetDane(buyer);
        PanelDatySelectCurrency(huf);
        // No rate is known for the currency, so it is typed by hand, as a user without a
        // downloaded table would do. The table name stays empty, and that must not stop the save.
        form.findChild<TePanelDaty *>()->eKurs->setText(QStringLiteral("1,1836"));
        TypeLine(form, 1, QStringLiteral("Projekt"), QStringLiteral("1"), QStringLiteral("1000000"), QStringLiteral("23"));
        PressButton(form, QStringLiteral("bOK"));
    });
    ASSERT_TRUE(NowaFakturaVATDialog());
    ASSERT_TRUE(seam.AllAnswered());
    TCustomFaktura *d = LastOf(InvoicesList());
    ASSERT_EQ(d->CurrencyIndex(), huf);
    ASSERT_EQ(d->ExchangeRate(), Zl("1,1836"));
    EXPECT_EQ(d->RateTable(), QString());

    seam.ExpectForm(QStringLiteral("TeEdycjaFaktury"), [](TVqxForm &form) { PressButton(form, QStringLiteral("bOK")); });
    // Saving without a change has to succeed. If it does not, the messages the editor gave are
    // printed with the failure.
    EXPECT_TRUE(EdytujFakture(d)) << seam.Messages().join(u'|').toStdString();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(d->CurrencyIndex(), huf);
    EXPECT_EQ(d->ExchangeRate(), Zl("1,1836"));
    // 1 000 000 net at 23 % is 1 230 000 HUF gross; 12 300 hundreds at 1,1836 make 14 558,28 zł.
    EXPECT_EQ(d->GetGrossTotal(), Zl("14558,28"));

    const struct {
        const char *field;
        const char16_t *message;
    } cases[] = {
        {"cbWaluta", u"Musisz podać wszystkie dane do faktury walutowej!\r\nWybierz walutę faktury (pole „Waluta” na "
                     u"zakładce Waluta)."},
        {"eKurs", u"Podaj kurs waluty HUF (ile złotych za 100 HUF).\r\nBez kursu kwot dokumentu w walucie nie da się "
                  u"przeliczyć na złote.\r\nKurs wpisz w polu „Kurs” na zakładce Waluta."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        // A new editor on the same invoice for each case, so only the one field spoiled below is
        // wrong and the message can be tied to it.
        TeEdycjaFaktury editor(d);
        editor.show();
        auto *tabs = editor.findChild<QTabWidget *>(QStringLiteral("ts"));
        ASSERT_NE(tabs, nullptr);
        // Starts on the first tab, so that the change to the currency tab checked below must come
        // from the failed save.
        tabs->setCurrentIndex(0);
        // The entry is looked up by its stored value 0, not by its position in the list, and the
        // editor takes it as no currency chosen. In the other case the currency stays and only the
        // rate is made useless.
        if (QLatin1String(c.field) == QLatin1String("cbWaluta"))
            editor.cbWaluta->setCurrentIndex(editor.cbWaluta->findData(0));
        else
            editor.eKurs->setText(QStringLiteral("0"));
        // Called directly, so that the raised error can be read here and compared as a whole, with
        // its line breaks.
        EXPECT_EQ(ErrorTextOf([&] { editor.bOKClick(); }), QString::fromUtf16(c.message));
        EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QStringLiteral("Waluta"));
        // The cursor has to stand in the very field the message is about, so the user can correct
        // it at once.
        EXPECT_EQ(editor.focusWidget(), editor.findChild<QWidget *>(QString::fromLatin1(c.field)));
        // The check comes before anything is written back: the invoice keeps its currency and
        // rate, so the next case starts from the same document.
        EXPECT_EQ(d->CurrencyIndex(), huf) << "nothing written";
        EXPECT_EQ(d->ExchangeRate(), Zl("1,1836"));
    }
}

} // namespace

} // namespace NoweDokumentyTestFile
