// Consignment sale as a commission shop meets it: the amounts through price
// reductions, sales and returns; an item typed into its dialog and numbered
// from the consignment scheme; its contract printed to PDF with the price in
// words; the sale on a margin invoice with the invoices list held around
// the dialog; the refusals; the register's filters; "Komis.dat" written back
// byte for byte.
#include "ScriptedDialogSeam.h"
#include "documents/DocumentTestSupport.h"
#include "support/SellerData.h"
#include "support/ErrorText.h"
#include "support/TypedVatRates.h"

#include "contacts/ContactsParts.h"
#include "core/Cp1250.h"
#include "core/UiHooks.h"
#include "core/VatRates.h"
#include "data/PartyItem.h"
#include "data/VqxStream.h"
#include "documents/DocumentsParts.h"
#include "documents/Faktura.h"
#include "documents/PanelKontrahent.h"
#include "documents/PanelTowary.h"
#include "modules/Komis.h"
#include "modules/ModulKomis.h"
#include "modules/NowyKomis.h"
#include "platform/ProgramFolder.h"
#include "app/PrintEngine.h"
#include "app/PrintPage.h"
#include "app/PrintTemplates.h"
#include "printing/PrintingStartup.h"
#include "app/ModuleHost.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "ui/ColorButton.h"
#include "ui/ComboTextLists.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/VqxGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include <algorithm>
#include <QLineEdit>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace KomisTestFile {

using namespace komis;

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file. A caller comparing
// two reads must first check that one of them is not empty, or two failures would count as equal.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds the document, party and consignment lists with one current seller before a test and takes
// them down after it. Tests fill the register either straight through Add or through the real
// dialogs, whose answers are queued in the seam beforehand. The counts and contract numbers they
// expect rely on a register that starts empty.
class Komis : public DocumentTest {
protected:
    Komis()
    {
        RegisterPartyItemClass();
        RegisterDocumentsParts();
        RegisterContactsParts();
        // The classes are registered once per test. The last test frees and starts the register
        // again without repeating this.
        RegisterKomisClasses();
        StartDocumentLists();
        CreatePartyLists();
        StartKomis();
        // The print step after an invoice answers true and does nothing, so the sale tests script
        // just the question and the invoice dialog.
        DocumentsServices().PrintFakturaFormAuto.Register([](tVqxObject *, bool) { return true; });
        // Both options are fixed here so that the sales do not depend on their defaults. A prompt
        // beyond the scripted ones would be one the tests do not expect.
        Opcje().PoFakturzeKPjesliGotowka = false;
        Opcje().PytajoMagazyn = false;
        // The list is given the pointer and the fixture never deletes it. The user is added before
        // being made current; his name is what the contract test looks for as "Adam Komisowy".
        auto *user = new tVqxItem;
        user->Dane.Firma = user->Dane.Nazwa = QStringLiteral("Komis Sp. z o.o.");
        user->Dane.Imie = QStringLiteral("Adam");
        user->Dane.Nazwisko = QStringLiteral("Komisowy");
        CompleteSellerData(user->Dane);
        UsersList()->Add(user);
        UsersList()->SetCurrent(user);
        // The person behind the items that Add makes, and also the buyer in the sale tests. The
        // NIP reappears in the register's link and in the check of the file read back.
        consignor.ID = QStringLiteral("KOWALSKI");
        consignor.Zwrot = QStringLiteral("Pan");
        consignor.Nazwa = consignor.Firma = QStringLiteral("Jan Kowalski");
        consignor.Imie = QStringLiteral("Jan");
        consignor.Nazwisko = QStringLiteral("Kowalski");
        consignor.Adres = QStringLiteral("ul. Polna 1");
        consignor.Kod = QStringLiteral("00-950");
        consignor.Miasto = QStringLiteral("Warszawa");
        consignor.NIP = QStringLiteral("5260250274");
    }
    ~Komis() override
    {
        ResetModuleHost();
        UnregisterNewDocumentForms();
        ResetPermissionLogins();
        // The lists go in the reverse order of their start: the consignment register first, then
        // the parties, then the documents.
        FreeKomis();
        FreePartyLists();
        FreeDocumentLists();
        FreeRetiredObjects();
    }

    // An item in the register: price and amount for the consignor.
    TKomis &Add(const char *name, const char *price, const char *consignorAmount)
    {
        auto *k = new TKomis;
        k->Dane = consignor;
        k->SetName(QString::fromUtf8(name));
        // The number is the count before the item joins, plus one: the second item of an empty
        // register becomes KOMIS/2/2007, which the filter test searches for. After a deletion the
        // same number could come up twice.
        k->SetContractNumber(QStringLiteral("KOMIS/%1/2007").arg(KomisList()->Count() + 1));
        k->SetPrice(Zl(price));
        k->SetForConsignor(Zl(consignorAmount));
        k->SetVatRate(Money::FromInteger(22));
        k->SetMarginScheme(true);
        k->SetAcceptedDate(Today());
        // The list takes the pointer, so the returned reference is good just as long as the item
        // stays in the register. FreeKomis ends it too.
        KomisList()->Add(k);
        return *k;
    }
    // Sets both flags, because an agreed reduction does not change the price until it also
    // applies. With 900 and 750 over an item of 1000 and 800 the commission goes from 200 to 150.
    static void Reduce(TKomis &k, const char *price, const char *consignorAmount)
    {
        k.SetReductionAgreed(true);
        k.SetReducedPriceApplies(true);
        k.SetReducedPrice(Zl(price));
        k.SetForConsignorReduced(Zl(consignorAmount));
    }

    TScriptedDialogSeam seam;
    TDane consignor;
};

TEST_F(Komis, PriceAndCommissionFollowReductionSaleAndReturn)
{
    TKomis &k = Add("Rower", "1000", "800");
    // The item is captured by reference, so one lambda checks the state reached after the latest
    // change.
    const auto check = [&k](const char *price, const char *commission, const char *step) {
        EXPECT_EQ(k.CurrentPrice(), Zl(price)) << step;
        EXPECT_EQ(k.Commission(), Zl(commission)) << step;
    };
    check("1000", "200", "plain");
    EXPECT_EQ(k.CommissionAtPrice(), Zl("200"));
    Reduce(k, "900", "750");
    check("900", "150", "reduced");
    EXPECT_EQ(k.ConsignorAmount(), Zl("750"));
    EXPECT_EQ(k.CommissionAtReducedPrice(), Zl("150"));
    // Just the second flag is dropped. The reduced amounts stay stored, yet price and commission
    // go back to 1000 and 200.
    k.SetReducedPriceApplies(false);
    check("1000", "200", "reduction agreed but not applying");
    // Once sold, the sale's own figures replace both earlier pairs: 950 less 780 gives 170,
    // neither the 200 of the full price nor the 150 of the reduced one.
    k.SetSold(true);
    k.SetSalePrice(Zl("950"));
    k.SetForConsignorFromSale(Zl("780"));
    check("950", "170", "sold");
    EXPECT_EQ(k.CommissionFromSale(), Zl("170"));

    TKomis &r = Add("Szafa", "500", "400");
    // A returned item counts as nothing: price and commission are zero although 500 and 400 are
    // still stored in it.
    r.SetReturned(true);
    EXPECT_EQ(r.CurrentPrice(), Money());
    EXPECT_EQ(r.Commission(), Money());
    TvqxStdDane std;
    k.GetStdDane(std);
    // The amount an item reports in its standard data is the commission of 170, not the sale price
    // of 950.
    EXPECT_EQ(std.Kwota, Zl("170"));
    EXPECT_EQ(std.Dokument, QStringLiteral("komis"));
}

TEST_F(Komis, ANewItemIsTypedNumberedAndItsContractPrintsToPdfAsTyped)
{
    TeModulKomis module;
    module.resize(1000, 600);
    module.show();
    // Queued before the click that opens the dialog; the lambda runs when the form comes up.
    // AllAnswered afterwards proves that the dialog really appeared, as otherwise none of the
    // checks inside would have run.
    seam.ExpectForm(QStringLiteral("TeNowyKomis"), [this](TVqxForm &form) {
        auto &f = static_cast<TeNowyKomis &>(form);
        EXPECT_TRUE(f.cbVATmarza->isChecked()) << "a new item is on the margin scheme";
        // isVisibleTo asks whether the field would show if the form were shown, so the answer does
        // not depend on the form being on screen. The number field is hidden because a new item
        // gets its number from the scheme.
        EXPECT_FALSE(f.eNumerUmowy->isVisibleTo(&f));
        QStringList offered, items; // the rates of a commission item, from the rates' table
        for (Money rate : VatRateCodes(TVatRateUse::Commission))
            offered << VatRateBoxText(rate);
        for (int i = 0; i < f.eVAT->count(); ++i)
            items << f.eVAT->itemText(i);
        // Comparing whole lists checks the order and the number of the rates as well as their
        // texts.
        EXPECT_EQ(items, offered);
        ASSERT_NE(f.panel, nullptr);
        f.panel->SetDane(consignor);
        // The name looks like a template field and like markup at once. The register must escape
        // it and the contract must print it exactly as typed; both are checked below.
        f.eNazwa->setText(QStringLiteral("[NUMER] <b>"));
        f.eCena->setText(QStringLiteral("1000"));
        f.eDlaKomitenta->setText(QStringLiteral("800"));
        // The label is read before OK is pressed, so it must follow the typing: 1000 less 800.
        EXPECT_EQ(f.lbMarza->text(), QStringLiteral(u"Prowizja: 200,00 zł"));
        f.eTerminUmowy->SetDate(EncodeDate(2007, 9, 14));
        PressButton(form, QStringLiteral("nOK"));
    });
    module.bNowyClick();
    ASSERT_TRUE(seam.AllAnswered());
    ASSERT_EQ(KomisList()->Count(), 1);
    auto &k = *static_cast<TKomis *>(KomisList()->GetItem(0));
    EXPECT_EQ(k.ContractNumber(), QStringLiteral("KOMIS/1/2007"));
    // The scheme's counter moves together with the number given to the item.
    EXPECT_EQ(Opcje().NumerKomis.Numer, 1);
    EXPECT_EQ(k.Dane.Nazwa, QStringLiteral("Jan Kowalski"));
    EXPECT_EQ(k.Commission(), Zl("200"));
    // Row 0 holds the titles, so the first item is in row 1. The cell is compared with its markup,
    // alignment and bold included.
    EXPECT_EQ(module.sg->Cell(1, 4), QStringLiteral("<p align=\"alRight\"></><b></>1.000,00 zł"));
    EXPECT_TRUE(module.sg->Cell(1, 1).contains(QStringLiteral("[NUMER] &lt;b>"))) << module.sg->Cell(1, 1).toStdString();
    EXPECT_TRUE(module.sg->Cell(1, 7).contains(QStringLiteral("<A HREF=\"K:5260250274\">5260250274</A>")));

    // Edited, the dialog shows the number instead of the numbering panel.
    seam.ExpectForm(QStringLiteral("TeNowyKomis"), [this](TVqxForm &form) {
        auto &f = static_cast<TeNowyKomis &>(form);
        EXPECT_TRUE(f.eNumerUmowy->isVisibleTo(&f));
        EXPECT_EQ(f.eNumerUmowy->text(), QStringLiteral("KOMIS/1/2007"));
        // A valid new price is typed along with an unreadable date. The refusal must keep back
        // both, which is why the price is still 1000 after the dialog closes.
        f.eCena->setText(QStringLiteral("1200"));
        f.eDataZwrotu->setText(QStringLiteral("jutro"));
        // The message is queued inside the handler, just before the press that raises it, because
        // it belongs to this form's OK and not to its opening.
        seam.ExpectMessage(true, QStringLiteral(u"jutro nie jest poprawną datą!"));
        PressButton(form, QStringLiteral("nOK"));
        EXPECT_EQ(f.ModalResult(), mrNone) << "an unreadable date stores nothing";
        if (form.DataChanged()) // leaving what was typed asks first
            seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    module.sg->SetCurrentCell(1, 1);
    module.bEdytujClick();
    ASSERT_TRUE(seam.AllAnswered());
    EXPECT_EQ(k.Price(), Zl("1000"));

    // The contract: the delivered template, filled once, to "Plik PDF".
    RegisterPrintingParts();
    InstallProgramTemplate(QStringLiteral("wzorzec_umowa_komisu.vqx"), QStringLiteral("wzorzec_umowa_komisu.vqx"));
    // The PDF goes into the test's own home folder. The printer dialog comes first and the
    // question for the file name second, so they are scripted in that order.
    const QString pdf = m_home.Root() + QStringLiteral("umowa.pdf");
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"), [](TVqxForm &form) {
        PressButton(form, QStringLiteral("bWydrukuj"));
    });
    seam.ExpectSaveFile(pdf, QStringLiteral("PDF"));
    ASSERT_TRUE(k.PrintContract());
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    QString text;
    // The words are taken from the pages kept from the last printout; the PDF itself is checked
    // just for having content. Joining the pieces with spaces and simplifying them lets a phrase
    // match across line breaks.
    for (const auto &page : LastPrintoutPages())
        text += PageTexts(*page).join(u' ') + u' ';
    text = text.simplified();
    // The words for 1000 also show that the refused price of 1200 did not reach the contract. The
    // September date is the one typed into the dialog.
    for (const char *part : {"Umowa komisu nr KOMIS/1/2007", "14 czerwca 2007", "[NUMER] <b>",
                             "jeden tysiąc 00/100", "osiemset 00/100", "14 września 2007",
                             "Adam Komisowy", "Jan Kowalski"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
}

TEST_F(Komis, TheContractTemplateIsFilledInOnePassAndAMissingOneNamesItsPath)
{
    // The name contains a template field on purpose. A second pass over the filled text would turn
    // it into the price.
    TKomis &k = Add("Lampa [CENA]", "1000", "800");
    // The template was seeded when the register started.
    const QString path = ProgramFolder() + QStringLiteral("wzorzec_umowa_komisu.vqx");
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(ErrorTextOf([&k] { k.PrintContract(); }),
              QStringLiteral(u"Nie znalazłem pliku wzorca umowy!\r\n") + path);

    // Writes the template in code page 1250, and the file is closed when the lambda ends, before
    // the contract reads it. A failed assertion in here leaves the lambda, not the test.
    const auto write = [&path](const QString &text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(EncodeCp1250(text));
    };
    // An empty template has a message of its own, different from that of a missing file.
    write(QString());
    EXPECT_EQ(ErrorTextOf([&k] { k.PrintContract(); }), QStringLiteral("Wzorzec umowy jest pusty!"));
    write(QStringLiteral("Bez pól\r\nzwykły tekst"));
    // Text without fields passes through unchanged, except that the last line also gets a line
    // end.
    EXPECT_EQ(k.ContractText(), QStringLiteral("Bez pól\r\nzwykły tekst\r\n"));
    // Field names match in any letter case, as [nazwa] and [Cena] show. A field without a value,
    // here the reduction date of an item never reduced, leaves an empty bold pair instead of its
    // name.
    write(QStringLiteral("[nazwa] za [Cena] ([CENA-SLOWNIE]) [KLIENT-IMIENAZWISKO] [DATA-OBNIZENIA]."));
    EXPECT_EQ(k.ContractText().simplified(), QStringLiteral(u"<b>Lampa [CENA]</b> za <b>1.000,00 zł</b> (<b>jeden tysiąc 00/100</b>)"
                                               u" <b>Jan Kowalski</b> <b></b>."));
}

TEST_F(Komis, TheSaleMakesAMarginInvoiceAndKeepsTheConsignorsAmount)
{
    TKomis &k = Add("Rower", "1000", "800");
    // The reduction makes the two price pairs differ, so the 900 and 750 found on the invoice can
    // come just from the reduced pair.
    Reduce(k, "900", "750");
    // AddContractor gives the position in the list, which is turned into the item to be made
    // current.
    ContractorsList()->SetCurrent(ContractorsList()->GetItem(AddContractor(consignor)));
    // Cancelled: nothing sold, the invoices list free again.
    seam.ExpectMessage(true, QStringLiteral(u"Czy sprzedać towar na fakturę?\r\nTowar: Rower\r\nCena: 900,00 zł (VAT 22%)"));
    seam.ExpectForm(QStringLiteral("TeNowaFakturaVATmarza"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bAnuluj")); });
    EXPECT_FALSE(k.SellOnInvoice());
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_FALSE(k.Sold());
    // The hold on the list must end on the cancelled path too, not just after a successful sale.
    EXPECT_FALSE(InvoicesList()->Locked);

    seam.ExpectMessage(true, QStringLiteral(u"Czy sprzedać towar na fakturę?"));
    seam.ExpectForm(QStringLiteral("TeNowaFakturaVATmarza"), [this](TVqxForm &form) {
        EXPECT_TRUE(InvoicesList()->Locked) << "the list is held while the dialog is open";
        TePanelTowary &goods = *form.findChild<TePanelTowary *>();
        EXPECT_EQ(goods.Cell(1, TePanelTowary::colNazwa), QStringLiteral("Rower"));
        form.findChild<TePanelKontrahent *>()->SetDane(consignor);
        PressButton(form, QStringLiteral("bOK"));
    });
    ASSERT_TRUE(k.SellOnInvoice());
    EXPECT_TRUE(seam.AllAnswered());
    // The new invoice is the last in the list. The cast gives null for another kind of document,
    // so the next assertion also checks that a margin invoice was made.
    auto *invoice = dynamic_cast<TFaVATmarza *>(InvoicesList()->GetItem(InvoicesList()->Count() - 1));
    ASSERT_NE(invoice, nullptr);
    ASSERT_EQ(invoice->LineCount(), 1);
    EXPECT_EQ(invoice->Line(0)->PurchasePrice(), Zl("750")) << "the purchase price is the consignor's amount";
    EXPECT_TRUE(k.Sold());
    EXPECT_EQ(k.SaleDate(), Today());
    EXPECT_EQ(k.InvoiceNumber(), invoice->Number());
    // The sale copies its figures into the item: 900 less the consignor's 750 leaves the
    // commission of 150.
    EXPECT_EQ(k.SalePrice(), Zl("900"));
    EXPECT_EQ(k.ConsignorAmount(), Zl("750"));
    EXPECT_EQ(k.Commission(), Zl("150"));
    EXPECT_FALSE(InvoicesList()->Locked);
    EXPECT_TRUE(QFileInfo::exists(InvoicesList()->FileName)) << "saved after the editor";
}

// Goods on commission are sold on a margin invoice, which taxes the margin
// at the item's rate: 1 000,00 over 800,00 for the consignor bears 36,07 of
// VAT (22/122 of the 200,00), never none: the card takes only the rates its
// list offers, not "nie podl.".
TEST_F(Komis, TheMarginSaleCarriesTheVatOnTheMargin)
{
    TKomis &k = Add("Rower", "1000", "800");
    ContractorsList()->SetCurrent(ContractorsList()->GetItem(AddContractor(consignor)));
    // One opening of the card covers both attempts: the first OK is refused and leaves the result
    // at mrNone, the second, with a rate from the list, closes it.
    seam.ExpectForm(QStringLiteral("TeNowyKomis"), [&](TVqxForm &form) {
        auto &f = static_cast<TeNowyKomis &>(form);
        f.eVAT->setEditText(QStringLiteral("nie podlega"));
        seam.ExpectMessage(true, QStringLiteral(u"„nie podlega” nie jest tu stawką VAT! Wpisz procent (np. 22) albo zw."));
        PressButton(form, QStringLiteral("nOK"));
        EXPECT_EQ(form.ModalResult(), mrNone) << "the card stays open";
        f.eVAT->setEditText(QStringLiteral("22%"));
        PressButton(form, QStringLiteral("nOK"));
    });
    ASSERT_TRUE(EditKomis(&k));
    ASSERT_TRUE(seam.AllAnswered());
    EXPECT_EQ(k.VatRate(), Zl("22"));
    seam.ExpectMessage(true, QStringLiteral(u"Czy sprzedać towar na fakturę?"));
    seam.ExpectForm(QStringLiteral("TeNowaFakturaVATmarza"), [this](TVqxForm &form) {
        form.findChild<TePanelKontrahent *>()->SetDane(consignor);
        PressButton(form, QStringLiteral("bOK"));
    });
    ASSERT_TRUE(k.SellOnInvoice());
    ASSERT_TRUE(seam.AllAnswered());
    auto *invoice = dynamic_cast<TFaVATmarza *>(InvoicesList()->GetItem(InvoicesList()->Count() - 1));
    ASSERT_NE(invoice, nullptr);
    Money net, vat, gross;
    invoice->GetTotals(net, vat, gross);
    // The net total holds the consignor's 800,00 and the margin without its tax, 163,93. Together
    // with the 36,07 of VAT that makes the 1 000,00 paid.
    EXPECT_EQ(net, Zl("963,93"));
    EXPECT_EQ(vat, Zl("36,07"));
    EXPECT_EQ(gross, Zl("1000"));
}

// The item's rate box reads a typed rate by the rate rules; a text no rule
// reads is refused by name and the item keeps its rate.
TEST_F(Komis, TheRateBoxReadsATypedRateOrRefusesIt)
{
    TKomis &k = Add("Rower", "1000", "800");
    for (const TTypedVatRate &c : TypedVatRates()) {
        const QString typed = QString::fromUtf16(c.Text);
        // Each round starts again from 3, so a refused text must leave 3 behind and a rate stored
        // by the round before cannot pass for the result.
        k.SetVatRate(Money::FromInteger(3));
        seam.ExpectForm(QStringLiteral("TeNowyKomis"), [&](TVqxForm &form) {
            auto &f = static_cast<TeNowyKomis &>(form);
            f.eVAT->setEditText(typed);
            if (RefusedIn(c, TVatRateUse::Commission))
                seam.ExpectMessage(true, VatRateRefusal(c));
            PressButton(form, QStringLiteral("nOK"));
            if (RefusedIn(c, TVatRateUse::Commission)) {
                EXPECT_EQ(form.ModalResult(), mrNone) << "the card stays open";
                // A refused card is still open, so the handler ends it by setting the result
                // itself. That makes EditKomis answer false without pressing bAnuluj, which could
                // ask about dropping the changes.
                form.SetModalResult(mrCancel);
            }
        });
        EXPECT_EQ(EditKomis(&k), !RefusedIn(c, TVatRateUse::Commission)) << typed.toStdString();
        EXPECT_TRUE(seam.AllAnswered()) << typed.toStdString();
        EXPECT_EQ(k.VatRate(), Money::FromInteger(RefusedIn(c, TVatRateUse::Commission) ? 3 : c.Code)) << typed.toStdString();
    }
}

TEST_F(Komis, RefusalsComeBeforeAnythingChanges)
{
    TeModulKomis module;
    module.resize(1000, 600);
    module.show();
    TKomis &free = Add("Bez ceny", "0", "0");
    TKomis &sold = Add("Sprzedany", "100", "80");
    sold.SetSold(true);
    TKomis &back = Add("Zwrócony", "100", "80");
    back.SetReturned(true);
    // The items went straight into the list after the register was opened, so the grid must be
    // filled again before rows can be looked up by object.
    module.RefreshList();
    const auto select = [&module](TKomis &k) { module.sg->SetCurrentCell(module.sg->RowOfObject(&k), 1); };

    EXPECT_EQ(ErrorTextOf([&free] { free.SellOnInvoice(); }), QStringLiteral(u"Nie ma ceny sprzedaży!"));
    // The commands are kept as member pointers and act on the selected row, so the loop selects
    // the item first. No question is scripted here: the refusal must come before anything is
    // asked.
    const struct {
        TKomis *item;
        void (TeModulKomis::*command)();
        const char16_t *message;
    } cases[] = {
        {&sold, &TeModulKomis::bSprzedajClick, u"Towar był już sprzedany!"},
        {&back, &TeModulKomis::bSprzedajClick, u"Towar był zwrócony!"},
        {&sold, &TeModulKomis::bZwrotClick, u"Towar był sprzedany!"},
        {&back, &TeModulKomis::bZwrotClick, u"Towar był już zwrócony!"},
        {&sold, &TeModulKomis::bUsunClick, u"Nie można usunąć sprzedanego towaru!"},
    };
    for (const auto &c : cases) {
        select(*c.item);
        EXPECT_EQ(ErrorTextOf([&] { (module.*c.command)(); }), QString::fromUtf16(c.message));
    }
    EXPECT_EQ(KomisList()->Count(), 3);
    EXPECT_FALSE(back.Sold());

    // The return is asked and dated; the delete question defaults to "Nie".
    seam.ExpectMessage(false, QStringLiteral(u"Czy odnotować zwrot nie sprzedanego towaru komitentowi?"));
    select(free);
    module.bZwrotClick();
    EXPECT_FALSE(free.Returned());
    seam.ExpectMessage(true, QStringLiteral(u"Czy odnotować zwrot"));
    module.bZwrotClick();
    EXPECT_TRUE(free.Returned());
    EXPECT_EQ(free.ReturnDate(), Today());
    seam.ExpectMessage(false, QStringLiteral(u"Czy na pewno usunąć ten element?"));
    select(free);
    module.bUsunClick();
    EXPECT_EQ(KomisList()->Count(), 3);
    EXPECT_TRUE(ParseMessageText(seam.Messages().constLast()).DefaultNo);
    seam.ExpectMessage(true, QStringLiteral(u"Czy na pewno usunąć ten element?"));
    module.bUsunClick();
    // A returned item may be deleted, unlike the sold one refused above. The reference to it must
    // not be used from here on.
    EXPECT_EQ(KomisList()->Count(), 2);
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(Komis, TheRegisterFiltersAndOnlyCurrentHidesSoldAndReturned)
{
    Add("Rower górski", "1000", "800");
    Add("Szafa", "500", "400").SetSold(true);
    Add("Rower miejski", "300", "200").SetReturned(true);
    TDane other = consignor;
    other.Nazwa = other.Firma = QStringLiteral("Anna Nowak");
    // Replaces the whole party data of an item already in the register, so the filter must read
    // the items as they are now.
    Add("Lampa", "50", "40").Dane = other;

    const auto names = [](const char *numer, const char *klient, const char *towar, bool current) {
        // The braces fill the filter by position: number, client, goods, then the flag for current
        // items.
        const TKomisFilter filter{QString::fromUtf8(numer), QString::fromUtf8(klient), QString::fromUtf8(towar),
                                  current};
        TStringsWithObjects rows;
        FilterKomis(rows, filter);
        QStringList found;
        for (const auto &row : rows)
            found << static_cast<TKomis *>(row.Object)->Name();
        return found.join(u',');
    };
    EXPECT_EQ(names("", "", "", false), QStringLiteral(u"Rower górski,Szafa,Rower miejski,Lampa"));
    EXPECT_EQ(names("", "", "", true), QStringLiteral(u"Rower górski,Lampa"));
    EXPECT_EQ(names("", "", "ROWER", false), QStringLiteral(u"Rower górski,Rower miejski"));
    EXPECT_EQ(names("", "nowak", "", false), QStringLiteral("Lampa"));
    // The slashes matter: a bare "2" would match all four items, since their numbers end in 2007.
    EXPECT_EQ(names("komis/2/", "", "", false), QStringLiteral("Szafa"));

    TeModulKomis module;
    module.resize(1000, 600);
    module.show();
    module.cbTylkoNieSprzedane->setChecked(true);
    EXPECT_EQ(module.sg->RowCount(), 4) << "titles, two items, footer";
    module.cbTylkoNieSprzedane->setChecked(false);
    // With the box cleared the sold item is back, and the last row is the footer that counts it.
    EXPECT_EQ(module.sg->Cell(module.sg->RowCount() - 1, 11).contains(u'1'), true) << "one sold item counted";
}

TEST_F(Komis, TheRegisterFileIsWrittenBackByteForByte)
{
    TKomis &k = Add("Rower", "1000", "800");
    Reduce(k, "900", "750");
    // Fills the array with changing bytes so that a lost or shifted one shows up. Values wrap at
    // 256: index 200 gives 1401, stored as 121.
    for (size_t i = 0; i < k.Rezerwa.size(); ++i)
        k.Rezerwa[i] = quint8(i * 7 + 1);
    Add("Szafa", "500", "400");
    KomisList()->Save();
    const QString file = KomisList()->FileName;
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("Komis.dat"));
    const QByteArray first = FileBytes(file);
    ASSERT_FALSE(first.isEmpty());

    // The register is dropped and started again so that the items come from the file and not from
    // memory. The reference k is dead after this.
    FreeKomis();
    StartKomis();
    ASSERT_EQ(KomisList()->Count(), 2);
    auto &read = *static_cast<TKomis *>(KomisList()->GetItem(0));
    EXPECT_EQ(read.Rezerwa[200], quint8(200 * 7 + 1));
    EXPECT_EQ(read.Commission(), Zl("150"));
    EXPECT_EQ(read.Dane.NIP, consignor.NIP);
    // Nothing has changed since the file was read, so the list is marked as modified before it is
    // saved again.
    KomisList()->MarkModified();
    KomisList()->Save();
    const QByteArray second = FileBytes(file);
    // Both ends are passed, so files of different lengths are compared without running past the
    // shorter one. The position serves just the failure message.
    const auto at = std::mismatch(first.begin(), first.end(), second.begin(), second.end());
    EXPECT_EQ(second, first) << "first difference at " << (at.first - first.begin());
}

} // namespace

} // namespace KomisTestFile
