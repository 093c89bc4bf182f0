// The party, payment, dates and number panels in a small dialog that follows
// the wizard protocol.
#include "ScriptedDialogSeam.h"
#include "support/ErrorText.h"
#include "support/TypedNumbers.h"
#include "documents/DocumentTestSupport.h"

#include "core/Currencies.h"
#include "core/Exceptions.h"
#include "core/ExchangeRates.h"
#include "data/DataCommit.h"
#include "data/PartyItem.h"
#include "documents/PanelDaty.h"
#include "documents/PanelKontrahent.h"
#include "documents/PanelNumer.h"
#include "documents/PanelPlatnosci.h"
#include "documents/PanelTowary.h"
#include "documents/WizardPanels.h"
#include "support/DataFixture.h"
#include "ui/ClickableLabel.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/GlyphStore.h"
#include "ui/UserDataGrid.h"
#include "ui/VqxPanel.h"
#include "documents/DocumentsParts.h"

#include <QAction>
#include <QMenu>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>

namespace {

// Builds the party, goods, payment, dates and number panels together and checks what they show,
// what they pass to one another and what they write to a document. The dialog makes five host
// panels and creates one wizard panel in each. Tests then either work the widgets directly or call
// free functions such as PanelDatyApply, which name no dialog and act on the panel created last.
// Options, exchange rates and the contractor and invoice lists are global, so tests set them
// before the dialog is built. Expected message boxes are likewise queued before the call that
// raises them.
class TWizardDialog : public TVqxForm {
public:
    explicit TWizardDialog(bool priceLevelBox = true, bool currencyBox = true)
    {
        // The loop runs over the addresses of the pointer members, so it fills the members
        // themselves. It has to come first, because the create calls below take the hosts as
        // arguments.
        for (TvqxPanel **host : {&pLewy, &pTowary, &pPlatnosc, &pDaty, &pNumer})
            *host = new TvqxPanel(this, alTop);
        kontrahent = PanelKontrahentCreate(pLewy, 6, true);
        towary = PanelTowaryCreate(pTowary, 0, 0, 5, 0x05FF, true);
        platnosci = PanelPlatnosciCreate(pPlatnosc);
        // The two flags are passed in the opposite order to the constructor's parameters. Both are
        // bool, so a swap would compile and show up merely as failing tests.
        daty = PanelDatyCreate(pDaty, currencyBox, priceLevelBox, true, true);
        // The panel gets the address of the scheme in the options, not a copy, which is why a
        // commit can be read back from Opcje().NumerFa.
        numer = PanelNumerCreate(pNumer, &Opcje().NumerFa, InvoicesList());
    }
    // Nothing here deletes these: the hosts are created with the dialog as their parent. They hold
    // no value until the constructor body has run.
    TvqxPanel *pLewy, *pTowary, *pPlatnosc, *pDaty, *pNumer;
    TePanelKontrahent *kontrahent;
    TePanelTowary *towary;
    TePanelPlatnosci *platnosci;
    TePanelDaty *daty;
    TePanelNumer *numer;
};


// Starts with the party lists set up and opens the document lists at once, so that ContractorsList
// and InvoicesList can be used from a test's first line.
class Panels : public DocumentTest {
protected:
    Panels() : DocumentTest({.Start = TDataSetup::TStart::PartyLists}) { StartDocumentLists(); }
    // The rates are global and several tests change them, so they are finished here, after the
    // test's own dialogs are gone.
    ~Panels() override { FinishExchangeRates(); }
    // Adds a contractor and returns it for further changes; the pointer stays usable after the
    // list has taken it. The ID is left empty on purpose: two tests watch the panel make one.
    static tVqxItem *Contractor(const QString &name, const QString &town)
    {
        auto *item = new tVqxItem;
        item->Dane.Nazwa = name;
        item->Dane.Firma = name;
        item->Dane.Miasto = town;
        ContractorsList()->Add(item);
        return item;
    }
    // One line of goods typed in the dialog: 1 szt. at the price.
    static void TypeLine(TWizardDialog &d, const char *price)
    {
        // The row has to exist before its cells are set. Goods go into row 1, so the grid needs
        // two rows.
        d.towary->sg->setRowCount(2);
        d.towary->SetCell(1, TePanelTowary::colNazwa, QStringLiteral("Towar"));
        d.towary->SetCell(1, TePanelTowary::colIlosc, QStringLiteral("1"));
        d.towary->SetCell(1, TePanelTowary::colJm, QStringLiteral("szt."));
        d.towary->SetCell(1, TePanelTowary::colCena, QString::fromLatin1(price));
    }
    // Answers message boxes from a script; an expectation must be queued before the step that
    // opens the box.
    TScriptedDialogSeam seam;
};

// Opening a dialog with the party panel is no command: the identifier the
// panel makes for the current contractor shows at once and reaches the file
// with the next command, and no data file is written while the dialog opens.
TEST_F(Panels, OpeningThePartyPanelWritesNoDataFile)
{
    tVqxItem *contractor = Contractor(QStringLiteral("Gamma"), QStringLiteral("Brzeg"));
    // Saves the new contractor first, so that the file exists and the missing ID is the one change
    // still to come.
    ASSERT_TRUE(CommitChangedData());
    const QString file = ContractorsList()->FileName;
    ASSERT_FALSE(file.isEmpty());
    // Gives an empty array when the file cannot be opened. The check that the first reading is not
    // empty keeps two failed readings from passing as equal.
    auto bytes = [&file] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    ASSERT_FALSE(before.isEmpty());
    ASSERT_TRUE(contractor->Dane.ID.isEmpty());
    {
        // The block destroys the dialog before the file is read again, so closing it is covered as
        // well as opening it.
        TWizardDialog dialog;
        EXPECT_FALSE(contractor->Dane.ID.isEmpty());
    }
    EXPECT_EQ(bytes(), before);
    ASSERT_TRUE(CommitChangedData());
    // Proves that the new ID was waiting to be saved. Without this check, a panel that changed the
    // contractor but never marked the change would pass the comparison above.
    EXPECT_NE(bytes(), before);
}

// Three contractors give the middle one a neighbour on both sides. The first part browses, the
// second fixes a party from outside, and the last looks at how the header writes and cuts names.
TEST_F(Panels, PartyPanelBrowsesAndRefills)
{
    tVqxItem *first = Contractor(QStringLiteral("Alfa"), QStringLiteral("Opole"));
    tVqxItem *second = Contractor(QStringLiteral("Beta"), QStringLiteral("Nysa"));
    Contractor(QStringLiteral("Gamma"), QStringLiteral("Brzeg"));
    // 120 characters are well over the 50 allowed in the label, so the caption must be cut and end
    // in an ellipsis while the hint keeps all 120.
    second->SetNotes(QString(120, QLatin1Char('x')));
    second->StalyRabat = 7;
    second->StalaMarza = 3;
    second->SetPayByTransfer(true);
    second->StalyTerminPlatnosci = 21;
    // Browsing starts from the current contractor, so the first is chosen before the dialog is
    // built; the expected position is then 1/3.
    ContractorsList()->SetCurrent(first);
    TWizardDialog d;
    TePanelKontrahent &k = *d.kontrahent;
    k.Refresh();
    // Both glyphs differ between the first and the second position, so a move has to refresh both
    // buttons, not just the one pressed.
    EXPECT_EQ(k.bPrev->Glyph(), b_Play_Stop);
    EXPECT_EQ(k.bPrev->toolTip(), QStringLiteral("1/3\r\n(pierwszy)"));
    EXPECT_EQ(k.bNext->Glyph(), b_Play_FF);
    EXPECT_TRUE(k.bNext->toolTip().contains(QStringLiteral(u"następny:\r\n")));
    EXPECT_TRUE(k.bNext->toolTip().contains(QStringLiteral("Beta")));
    EXPECT_FALSE(first->Dane.ID.isEmpty()) << "an empty ID is made and stored";

    // The click moves the current contractor of the list itself, and the change spreads further:
    // the discount and margin reach the goods panel, and the terms reach the payment panel.
    k.bNextClick();
    EXPECT_EQ(GetCurrentContractor(), second);
    EXPECT_EQ(k.bPrev->Glyph(), b_Play_Prev);
    EXPECT_EQ(k.bNext->Glyph(), b_Play_Next);
    EXPECT_LE(k.lbUwagi->Caption().size(), 50);
    EXPECT_TRUE(k.lbUwagi->Caption().endsWith(QStringLiteral(u"…")));
    EXPECT_EQ(k.lbUwagi->toolTip().size(), 120);
    EXPECT_EQ(d.towary->eRabatProc->Value(), Money::FromInteger(7));
    EXPECT_EQ(d.towary->eMarzaProc->Value(), Money::FromInteger(3));
    // The contractor's 21 days and transfer flag arrive as payment kind 1, the kind that
    // PaymentTerms below uses with a number of days.
    const TPlatnosc terms = d.platnosci->GetPlatnosc();
    EXPECT_EQ(terms.Rodzaj, 1);
    EXPECT_EQ(terms.IleDni, 21);
    EXPECT_TRUE(terms.Przelew);

    TDane fixed;
    fixed.Firma = QStringLiteral("Stały");
    fixed.Nazwa = QStringLiteral("Stały");
    fixed.Miasto = QStringLiteral("Opole");
    // Fixing a party from outside switches browsing off: the back button and the button bar are
    // hidden.
    PanelKontrahentSetDane(fixed);
    EXPECT_TRUE(k.bPrev->isHidden());
    EXPECT_TRUE(k.pPrzyciski->isHidden());
    // The header names the fixed party (as the cash voucher after an invoice
    // shows its buyer), as text that changes no current contractor.
    EXPECT_FALSE(k.lbKlient->isHidden());
    // The header cuts names to its width, so the test sets the width itself instead of depending
    // on the layout.
    k.lbKlient->resize(200, k.lbKlient->height());
    EXPECT_EQ(k.lbKlient->Caption(), QStringLiteral(u"Stały<br>Opole"));
    EXPECT_EQ(k.lbKontrahent->Caption(), QStringLiteral("Kontrahent|wstaw"));
    // What is typed into the grid shows in the header.
    const QList<QTableWidgetItem *> firm = k.gridKlient->findItems(QStringLiteral(u"Stały"), Qt::MatchExactly);
    ASSERT_FALSE(firm.isEmpty());
    firm.first()->setText(QStringLiteral("Nowy"));
    EXPECT_EQ(k.lbKlient->Caption(), QStringLiteral(u"Nowy<br>Opole"));
    // The text is put back because the reading below takes the party from the panel and expects
    // the first name again.
    firm.first()->setText(QStringLiteral(u"Stały"));
    TDane read;
    PanelKontrahentGetDane(read);
    EXPECT_EQ(read.Firma, QStringLiteral("Stały"));

    // A name's markup and column bar show as typed.
    TDane odd;
    odd.Firma = odd.Nazwa = QStringLiteral("A|B <C>");
    PanelKontrahentSetDane(odd);
    // A bar separates a label's columns, so a typed one is doubled, and "<" is escaped so that it
    // is not read as markup. With no town given there is no line break either.
    EXPECT_EQ(k.lbKlient->Caption(), QStringLiteral("A||B &lt;C>"));
    // A long name is cut to its line, the town kept below it, the whole name
    // in the hint; a wider header shows more of it.
    TDane longName;
    longName.Firma = longName.Nazwa = QStringLiteral(u"Przedsiębiorstwo Handlowo-Usługowe Kowalski i Wspólnicy Spółka Jawna");
    longName.Miasto = QStringLiteral(u"Kraków");
    PanelKontrahentSetDane(longName);
    const QString cut = k.lbKlient->Caption();
    EXPECT_TRUE(cut.endsWith(QStringLiteral(u"…<br>Kraków"))) << cut.toStdString();
    EXPECT_TRUE(k.lbKlient->toolTip().startsWith(longName.Nazwa));
    k.lbKlient->resize(400, k.lbKlient->height());
    // The same party is set again after the resize, so the cut is worked out afresh for 400
    // instead of 200; the test asks nothing of the resize alone.
    PanelKontrahentSetDane(longName);
    EXPECT_GT(k.lbKlient->Caption().size(), cut.size());
}

// Follows the due date from the issue date and the number of days, then checks what the panel
// writes to a document for cash and for a transfer.
TEST_F(Panels, PaymentTerms)
{
    TWizardDialog d;
    TePanelPlatnosci &p = *d.platnosci;
    PanelPlatnosciSetIssueDate(EncodeDate(2007, 3, 10));
    PanelPlatnosciSetTerms(1, 14, false, QStringLiteral(u"gotówką"), true);
    // 10 March plus 14 days is 24 March.
    EXPECT_EQ(p.GetPlatnosc().TerminPlatnosci, EncodeDate(2007, 3, 24));
    // The date is changed in the dates panel, not the payment panel. The due date must follow it:
    // 12 March plus 14 days is 26 March.
    d.daty->eDataWystawienia->SetDate(EncodeDate(2007, 3, 12));
    EXPECT_EQ(p.GetPlatnosc().TerminPlatnosci, EncodeDate(2007, 3, 26));

    // Kind 0 with 0 days is paid on the spot: the due date and the payment date both equal the
    // issue date of 12 March, and the document counts as paid.
    PanelPlatnosciSetTerms(0, 0, false, QStringLiteral(u"gotówką"), true);
    TFaktura doc;
    AddLine(doc, "1", "100", 22);
    PanelPlatnosciApply(doc);
    EXPECT_EQ(doc.DueDate(), EncodeDate(2007, 3, 12));
    EXPECT_EQ(doc.PaymentDate(), EncodeDate(2007, 3, 12));
    EXPECT_TRUE(doc.Paid());
    // With this option off, the paid amount after PanelPlatnosciAfterAdd is the whole gross: 100
    // net plus 22 % VAT is 122.
    Opcje().PoFakturzeKPjesliGotowka = false;
    PanelPlatnosciAfterAdd(doc);
    EXPECT_EQ(doc.GetPaidAmount(), Zl("122"));

    // The transfer flag outweighs the form's text: "karta" is passed in, yet the document says
    // "przelewem".
    PanelPlatnosciSetTerms(1, 7, true, QStringLiteral("karta"), false);
    PanelPlatnosciApply(doc);
    EXPECT_EQ(doc.PaymentForm(), QStringLiteral("przelewem"));
}

TEST_F(Panels, PartyPanelDossierOpensForTheCurrentContractor)
{
    // Declared before the dialog, so the list that the callback writes to outlives the buttons
    // that call it.
    QStringList opened;
    DocumentsServices().ShowContractorDossier.Register([&opened](const TDane &dane) { opened << dane.Firma; });
    TWizardDialog d;
    TePanelKontrahent &k = *d.kontrahent;
    k.bDossierClick();
    EXPECT_TRUE(opened.isEmpty()) << "no contractor, no dossier";
    ContractorsList()->SetCurrent(Contractor(QStringLiteral("Alfa"), QStringLiteral("Opole")));
    // The contractor was chosen after the dialog was built, so the panel is refreshed before the
    // button is tried again.
    k.Refresh();
    k.bDossierClick();
    // The menu entry is found by its object name and must lead to the same service as the button,
    // hence two equal entries in the list.
    k.pmKontrahenci->findChild<QAction *>(QStringLiteral("Dossier1"))->trigger();
    EXPECT_EQ(opened, (QStringList{QStringLiteral("Alfa"), QStringLiteral("Alfa")}));
}

// Choosing a currency converts prices already typed and sets the label, and applying the panel
// writes the currency, rate and table name to the document.
TEST_F(Panels, DatesAndCurrency)
{
    // The euro of the main currencies.
    const int eur = 22;
    // The tests address currencies by index. Checking the code first makes a changed order of
    // currencies fail here and not as a puzzling price.
    ASSERT_EQ(CurrencyDefinition(eur).Kod, QStringLiteral("EUR"));
    CurrentRates.SetRate(eur, Zl("4"));
    CurrentRatesTableName = QStringLiteral("12/A/NBP/2007");
    TWizardDialog d;
    // The price is typed while the dialog is still in złoty, so choosing the euro has something to
    // convert: 40 / 4 = 10.
    TypeLine(d, "40");
    d.daty->SelectCurrency(eur);
    EXPECT_EQ(d.daty->lbWaluta->text(), QStringLiteral(u"1 EUR = 4 zł"));
    EXPECT_EQ(d.towary->Cell(1, TePanelTowary::colCena), QStringLiteral("10"));
    TFaktura doc;
    PanelDatyApply(doc);
    EXPECT_EQ(doc.CurrencyIndex(), eur);
    EXPECT_EQ(doc.ExchangeRate(), Zl("4"));
    EXPECT_EQ(doc.RateTable(), QStringLiteral("12/A/NBP/2007"));

    // The second dialog has no currency box and is built while the first still has the euro
    // chosen. The document gets currency 0, the złoty, so the free function used the newer panel.
    // The table name is written all the same.
    TWizardDialog hidden(true, false);
    TFaktura plain;
    PanelDatyApply(plain);
    EXPECT_EQ(plain.CurrencyIndex(), 0);
    EXPECT_EQ(plain.RateTable(), QStringLiteral("12/A/NBP/2007"));
}

TEST_F(Panels, TheDocumentsRateIsProposedTypedWithItsDecimalsAndNeeded)
{
    // 1 000 000 HUF net at 23 %: the footer converts at the rate the document
    // will get, and a currency document is not made without one.
    const int huf = 19;
    ASSERT_EQ(CurrencyDefinition(huf).Kod, QStringLiteral("HUF"));
    // The rate is for 100 HUF: 1 000 000 / 100 * 1,2 = 12 000,00 net, 23 % of it is 2 760,00,
    // together 14 760,00. In the last two rows there is no usable rate, so the footer stays in
    // HUF. The last row also shows that a typed 0 replaces the table's rate instead of falling
    // back to it.
    const struct {
        const char *table;     // the current table's rate for 100 HUF
        const char16_t *typed; // typed into the rate box, or nothing
        const char *stored;    // nullptr: refused
        const char16_t *net, *vat, *gross;
    } cases[] = {
        {"1,2", nullptr, "1,2", u"12.000,00 zł", u"2.760,00 zł", u"14.760,00 zł"},
        {"1,2", u"1,1836", "1,1836", u"11.836,00 zł", u"2.722,28 zł", u"14.558,28 zł"},
        {"0", u"1,1836", "1,1836", u"11.836,00 zł", u"2.722,28 zł", u"14.558,28 zł"},
        {"0", nullptr, nullptr, u"1.000.000,00 HUF", u"230.000,00 HUF", u"1.230.000,00 HUF"},
        {"1,2", u"0", nullptr, u"1.000.000,00 HUF", u"230.000,00 HUF", u"1.230.000,00 HUF"},
    };
    for (const auto &c : cases) {
        CurrentRates.SetRate(huf, Zl(c.table));
        CurrentRatesTableName = QStringLiteral("240/A/NBP/2007");
        TWizardDialog d;
        d.show();
        d.daty->SelectCurrency(huf);
        EXPECT_TRUE(d.daty->eKurs->isVisibleTo(&d));
        // Has to be checked before anything is typed, because typing replaces the proposed rate.
        EXPECT_EQ(d.daty->eKurs->Value(), Zl(c.table)) << "the table's rate proposed";
        if (c.typed)
            d.daty->eKurs->setText(QString::fromUtf16(c.typed));
        // The line is typed after the currency and the rate, so the price is already in HUF and is
        // not converted. TypeLine is not used because it sets no VAT rate.
        d.towary->sg->setRowCount(2);
        d.towary->SetCell(1, TePanelTowary::colNazwa, QStringLiteral("Towar"));
        d.towary->SetCell(1, TePanelTowary::colIlosc, QStringLiteral("1"));
        d.towary->SetCell(1, TePanelTowary::colJm, QStringLiteral("szt."));
        d.towary->SetCell(1, TePanelTowary::colVAT, QStringLiteral("23"));
        d.towary->SetCell(1, TePanelTowary::colCena, QStringLiteral("1000000"));
        EXPECT_EQ(d.towary->lbNetto->Caption(), QStringLiteral("netto:|") + QString::fromUtf16(c.net)) << c.table;
        EXPECT_EQ(d.towary->lbVAT->Caption(), QStringLiteral("VAT:|") + QString::fromUtf16(c.vat)) << c.table;
        EXPECT_EQ(d.towary->lbBrutto->Caption(), QStringLiteral("brutto:|") + QString::fromUtf16(c.gross)) << c.table;
        TFaktura doc;
        // ErrorTextOf gives the text of the error raised, or an empty string when there was none,
        // so the refused and accepted rows share this call.
        const QString error = ErrorTextOf([&] { PanelDatyApply(doc); });
        if (!c.stored) {
            EXPECT_TRUE(error.startsWith(QStringLiteral(u"Podaj kurs waluty HUF (ile złotych za 100 HUF)")))
                << error.toStdString();
            // A refusal also takes the user to the box that needs the rate.
            EXPECT_EQ(d.focusWidget(), d.daty->eKurs);
            EXPECT_EQ(doc.CurrencyIndex(), 0) << "nothing written";
            continue;
        }
        EXPECT_EQ(error, QString());
        EXPECT_EQ(doc.CurrencyIndex(), huf);
        EXPECT_EQ(doc.ExchangeRate(), Zl(c.stored));
        // The document the footer showed.
        PanelTowaryFillDocument(doc);
        // Compares the document's totals with the captions, not with the table above, so a
        // difference in rounding between the footer and the document would show here.
        EXPECT_EQ(QStringLiteral("netto:|") + MoneyToText(doc.GetNetTotal()), d.towary->lbNetto->Caption());
        EXPECT_EQ(QStringLiteral("brutto:|") + MoneyToText(doc.GetGrossTotal()), d.towary->lbBrutto->Caption());
    }
}

// A price typed in złoty follows the currency when both rates are known and
// stays as typed when one is not: it never becomes 0. The label shows the
// rate the document will be issued at, typed or proposed.
TEST_F(Panels, PricesConvertOnlyAtAKnownRate)
{
    const int eur = 22, huf = 19;
    ASSERT_EQ(CurrencyDefinition(eur).Kod, QStringLiteral("EUR"));
    ASSERT_EQ(CurrencyDefinition(huf).Kod, QStringLiteral("HUF"));
    // The road lists the currencies chosen one after another, with 0 for the złoty. With both
    // rates known, 40 zł becomes 40 / 1,25 * 100 = 3200 HUF. On the road euro, forint, euro, the
    // 40 becomes 10 at the first step and then stays 10, because neither later step knows both
    // rates.
    const struct {
        const char *eurRate, *hufRate; // the current table's, "0" for none
        std::initializer_list<int> road;
        const char16_t *price, *label;
    } cases[] = {
        {"4", "0", {eur}, u"10", u"1 EUR = 4 zł"},
        {"4", "0", {eur, 0}, u"40", u"PLN: polski złoty"},
        {"0", "0", {huf}, u"40", u"100 HUF = 0 zł"},
        {"0", "0", {huf, 0}, u"40", u"PLN: polski złoty"},
        {"0", "0", {eur, huf, 0}, u"40", u"PLN: polski złoty"},
        {"4", "1,25", {huf}, u"3200", u"100 HUF = 1,25 zł"},
        {"4", "0", {eur, huf}, u"10", u"100 HUF = 0 zł"},
        {"4", "0", {eur, huf, eur}, u"10", u"1 EUR = 4 zł"},
    };
    for (const auto &c : cases) {
        // The rates are global; clearing them keeps one row's rates out of the next.
        CurrentRates.Clear();
        CurrentRates.SetRate(eur, Zl(c.eurRate));
        CurrentRates.SetRate(huf, Zl(c.hufRate));
        TWizardDialog d;
        TypeLine(d, "40");
        // Each step starts from the price the step before left, so a price lost on the way could
        // not come back.
        for (int currency : c.road)
            d.daty->SelectCurrency(currency);
        EXPECT_EQ(d.towary->Cell(1, TePanelTowary::colCena), QString::fromUtf16(c.price))
            << c.eurRate << " " << c.hufRate << " " << c.road.size();
        EXPECT_EQ(d.daty->lbWaluta->text(), QString::fromUtf16(c.label));
    }

    // The rate typed into the box is the one shown and the one converted from.
    CurrentRates.Clear();
    // The forint gets no rate here, so the first choice below leaves the price at 100.
    CurrentRates.SetRate(eur, Zl("4"));
    TWizardDialog d;
    d.towary->sg->setRowCount(2);
    d.towary->SetCell(1, TePanelTowary::colCena, QStringLiteral("100"));
    d.daty->SelectCurrency(huf);
    EXPECT_EQ(d.towary->Cell(1, TePanelTowary::colCena), QStringLiteral("100"));
    // Typing the rate changes the label; the price is converted at the next choice of currency:
    // 100 HUF at 1,25 per 100 is 1,25 zł, and 1,25 / 4 = 0,3125 euro.
    d.daty->eKurs->setText(QStringLiteral("1,25"));
    EXPECT_EQ(d.daty->lbWaluta->text(), QStringLiteral(u"100 HUF = 1,25 zł"));
    d.daty->SelectCurrency(eur);
    EXPECT_EQ(d.towary->Cell(1, TePanelTowary::colCena), QStringLiteral("0,3125"));
}

// Every routine of the panel that takes its number refuses one the scheme
// cannot count, naming the field and the range; the counter keeps its number.
TEST_F(Panels, ANumberBeyondTheSchemesRangeIsTakenByNoRoutine)
{
    // A known counter value set before the dialog, so that the check in the loop can tell whether
    // a refused commit touched it.
    Opcje().NumerFa.Numer = 41;
    TWizardDialog d;
    for (const char16_t *typed : SchemeNumbersBeyondRange()) {
        SCOPED_TRACE(QString::fromUtf16(typed).toStdString());
        d.numer->eNumer->setText(QString::fromUtf16(typed));
        const QString refusal = SchemeNumberRefusal(typed, QStringLiteral("Numer dokumentu"));
        // A marker that is no possible number: if it is still there after the refusal, the routine
        // wrote nothing to its argument.
        QString number = QStringLiteral("?");
        EXPECT_EQ(ErrorTextOf([] { PanelNumerSprawdz(); }), refusal);
        EXPECT_EQ(ErrorTextOf([&] { PanelNumerGetNumer(number); }), refusal);
        EXPECT_EQ(number, QStringLiteral("?"));
        EXPECT_EQ(ErrorTextOf([] { PanelNumerCommit(); }), refusal);
        EXPECT_EQ(Opcje().NumerFa.Numer, 41);
        EXPECT_EQ(d.numer->lbNumer->Caption(), QString()) << "no number composed";
    }
}

// A number already in the list is refused or replaced by the next free one, depending on the
// answer given.
TEST_F(Panels, NumberIsCheckedAgainstTheList)
{
    Opcje().NumerFa.Numer = 41;
    TWizardDialog d;
    QString number;
    PanelNumerGetNumer(number);
    // The scheme holds the last number used, so 41 proposes 42.
    EXPECT_TRUE(number.startsWith(QStringLiteral("Faktura/42"))) << number.toStdString();
    auto *existing = new TFaktura;
    existing->SetNumber(number);
    InvoicesList()->Add(existing);
    // "No" leaves the taken number in place, and the check ends in an error. "Yes" to the same
    // question below sets 43, and the check passes without one.
    seam.ExpectMessage(false, QStringLiteral(u"Najbliższy wolny kolejny numer dokumentu to: 43. Czy ustawić taki numer?"));
    EXPECT_TRUE(ErrorTextOf([] { PanelNumerSprawdz(); }).contains(QStringLiteral(u"Dokument o tym numerze już istnieje!")));
    seam.ExpectMessage(true, QStringLiteral(u"Najbliższy wolny kolejny numer dokumentu to: 43."));
    PanelNumerSprawdz();
    PanelNumerGetNumer(number);
    EXPECT_TRUE(number.startsWith(QStringLiteral("Faktura/43")));
    PanelNumerCommit();
    // The commit stores the number just used, 43, and not the next one; adding one is left to the
    // next proposal.
    EXPECT_EQ(Opcje().NumerFa.Numer, 43);

    // A counter of -1 must lead to number 1, not to 0 as adding one would give.
    Opcje().NumerFa.Numer = -1;
    // A copy, so the options are not touched by what follows. It is declared before the dialog
    // because the panel is given its address.
    TNumerFaktury free = Opcje().NumerFa;
    TWizardDialog fresh;
    PanelNumerSetScheme(&free, nullptr);
    PanelNumerGetNumer(number);
    EXPECT_TRUE(number.startsWith(QStringLiteral("Faktura/1"))) << number.toStdString();
    // The scheme was set without a list, so there is nothing to compare the number with; no
    // message is queued and no error is expected.
    PanelNumerSprawdz();
}

} // namespace
