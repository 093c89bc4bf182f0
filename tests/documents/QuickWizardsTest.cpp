// The quick invoice and bill wizards and the simple price list: the road to a
// stored document, the copy of an earlier buyer, the field marks and the
// goods of warehouse 1.
#include "documents/WizardTestSupport.h"

#include "support/ErrorText.h"
#include "support/SellerData.h"
#include "support/TypedNumbers.h"
#include "support/TypedVatRates.h"

#include "core/TextMarkup.h"
#include "core/VatRates.h"
#include "documents/MojaNowaFaktura.h"
#include "shell/ToolbarPanel.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/ComboTextLists.h"
#include "ui/CurrencyEdit.h"
#include "ui/HtmlListBox.h"
#include "ui/SlotGuard.h"
#include "ui/VqxComboBox.h"
#include "documents/DocumentsParts.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <functional>

namespace {

// Runs each wizard by script: a test queues a callback with seam.ExpectForm, then calls the
// function that opens the form, and the callback fills the fields and presses the buttons while
// the form is open. Expected messages and picks have to be queued before the step that raises
// them, and seam.AllAnswered afterwards shows whether the queued ones were used up. The helpers
// carry a script from page to page, type a buyer and add a line, so that the tests can then check
// the stored documents, the counters and the goods of warehouse 1.
class QuickWizards : public WizardTest {
protected:
    // The same button turns a page and, on the last one, finishes the document. Going from the
    // first page through buyer, lines and payment to a stored document takes four presses, so a
    // missing or extra call shifts the rest of a script to the wrong page.
    static void Next(TVqxForm &form) { PressButton(form, QStringLiteral("bDalej1")); }
    // Fills the buyer's page and also any seller field left empty, so a wizard can be finished
    // even with no user on the list. Seller fields that already hold text are kept, so tests of
    // the seller's data can still compare them afterwards.
    static void TypeBuyer(TeMojaNowaFaktura &w)
    {
        w.eNazwa->setText(QStringLiteral(u"Pracownia Łąka"));
        w.eAdres->setText(QStringLiteral("ul. Polna 1"));
        w.eKod->setText(QStringLiteral("45-001"));
        w.eMiasto->setText(QStringLiteral("Opole"));
        w.eNIP->setText(QStringLiteral("5260250274"));
        // The seller's own data where no user gave them.
        for (const auto &[edit, text] : {std::pair{w.eJaNazwa, "Moja Firma"}, std::pair{w.eJaAdres, "ul. Polna 1"},
                                         std::pair{w.eJaKod, "45-001"}, std::pair{w.eJaMiasto, "Opole"},
                                         std::pair{w.eJaNIP, "526-000-12-46"}})
            if (edit->text().isEmpty())
                edit->setText(QString::fromUtf8(text));
    }
    // Types one line and runs the handler that adds it. The texts go in as typed text, not as a
    // pick from the goods list, and the numbers use the Polish comma, as in "33,33". As a member
    // it hides the support function of the same name, which has to be called as ::AddLine inside
    // this fixture.
    static void AddLine(TeMojaNowaFaktura &w, const QString &name, const char *price, const char *quantity)
    {
        w.goods.eTowar->setEditText(name);
        w.goods.cbJM->setEditText(QStringLiteral("szt."));
        w.goods.eCena->SetValue(Zl(price));
        w.eIlosc->SetValue(Zl(quantity));
        // The bill has no rate box and its pointer is null, so the rate is set for invoices only.
        if (w.goods.cbVAT)
            w.goods.cbVAT->setEditText(QStringLiteral("22%"));
        w.vqxClickableLabel6Click();
    }
    // Strips the caption's markup and folds runs of spaces and line breaks into single spaces, so
    // the expected texts do not depend on the label's layout.
    static QString Text(const TvqxClickableLabel *label) { return HtmlToText(label->Caption()).simplified(); }

};

// Walks the whole road of an invoice, with one refusal on the lines page for each rule, and then
// checks the stored document field by field, together with what must stay untouched: payments and
// stock.
TEST_F(QuickWizards, ThreeLinesMakeAPrintedStoredInvoiceAndNothingElse)
{
    auto *user = new tVqxItem;
    user->Dane.Firma = QStringLiteral(u"Moja Firma Żółć");
    // The name differs from the firm on purpose: the seller's field checked below must show the
    // firm, and a wizard reading the other field would fail there.
    user->Dane.Nazwa = QStringLiteral("Inna nazwa");
    user->Dane.Miasto = QStringLiteral(u"Łódź");
    CompleteSellerData(user->Dane);
    UsersList()->Add(user);
    // The option is on, yet the script queues no form and no message for a mail.
    Opcje().PotwierdzMailemWystawienieFaktury = true;

    // The callback runs only when a form of this name is shown, which is what makes the
    // static_cast to the wizard's class valid.
    seam.ExpectForm(QStringLiteral("TeMojaNowaFaktura"), [&](TVqxForm &form) {
        auto &w = static_cast<TeMojaNowaFaktura &>(form);
        EXPECT_FALSE(w.rbKopiujKontrahenta->isEnabled()) << "no contractors";
        EXPECT_TRUE(w.rbKopiujKontrahenta->isHidden());
        EXPECT_EQ(w.eJaNazwa->text(), QStringLiteral(u"Moja Firma Żółć"));
        EXPECT_EQ(w.eJaMiasto->text(), QStringLiteral(u"Łódź"));
        Next(form);
        TypeBuyer(w);
        Next(form);
        // The lines page refuses to be left empty.
        EXPECT_EQ(Text(w.lbIlePozycji), QStringLiteral("- pusta faktura"));
        // The first argument is the answer to give: true agrees, false declines. The message is
        // queued before the press because it is raised within it, and the wizard then stays on the
        // lines page, where the next steps go on.
        seam.ExpectMessage(true, QStringLiteral(u"Faktura musi mieć przynajmniej jedna pozycję!"));
        Next(form);
        seam.ExpectMessage(true, QStringLiteral(u"Podaj przynajmniej ilość, nazwę, jednostkę miary i cenę towaru!"));
        // Name, unit and price are all given here, so the quantity of 0 alone makes the line
        // incomplete. The handler is called directly, not through a button, so GuardedCall stands
        // around it for the refusal to arrive as the message queued above.
        GuardedCall([&] { AddLine(w, QStringLiteral("Projekt strony"), "33,33", "0"); });
        for (int i = 0; i < 3; ++i)
            AddLine(w, QStringLiteral("Projekt strony"), "33,33", "1");
        // Three lines also show that the refused one above was not counted.
        EXPECT_EQ(Text(w.lbIlePozycji), QStringLiteral("3 pozycje"));
        EXPECT_EQ(Text(w.lbNetto), QStringLiteral(u"netto: 99,99 zł"));
        // VAT is taken from the sum: 22% of 99,99 is 21,9978, rounded to 22,00. Rounding line by
        // line would give 3 times 7,33, that is 21,99, so this figure tells the two ways apart.
        EXPECT_EQ(Text(w.lbVAT), QStringLiteral(u"VAT: 22,00 zł"));
        EXPECT_EQ(Text(w.lbBrutto), QStringLiteral(u"brutto: 121,99 zł"));
        // The amount on the payment side is the gross one: 99,99 + 22,00 = 121,99.
        EXPECT_EQ(w.eRazem->Value(), Zl("121,99"));
        // Removing the selected line asks first.
        w.lbTowary->SetItemIndex(2);
        // The question is answered with false, so the line must survive and the count below stays
        // at 3.
        seam.ExpectMessage(false, QStringLiteral(u"Czy usunąć tę pozycję z faktury?"));
        w.vqxClickableLabel7Click();
        EXPECT_EQ(w.lbTowary->Count(), 3);
        Next(form);
        w.rbGotowka->setChecked(true);
        Next(form);
    });
    // The script above runs inside this call, so the checks after it see the finished result.
    OpenNewDocument(14);
    // Stops the test here when the script was not played to its end, since the checks below would
    // only repeat that failure in other words.
    ASSERT_TRUE(seam.AllAnswered());
    EXPECT_EQ(printed, 1);
    ASSERT_EQ(InvoicesList()->Count(), 1);
    auto *d = dynamic_cast<TFaktura *>(InvoicesList()->GetItem(0));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Number(), QStringLiteral("Faktura/1/2007"));
    EXPECT_EQ(d->GetKindName(), QStringLiteral("Faktura VAT"));
    EXPECT_EQ(d->LineCount(), 3);
    // Each stored line points back to its document; a pointer left at the wizard's own working
    // document would show here.
    EXPECT_EQ(d->Line(0)->Faktura, d);
    EXPECT_EQ(d->GetNetTotal(), Zl("99,99"));
    EXPECT_EQ(d->GetVatTotal(), Zl("22"));
    EXPECT_EQ(d->GetGrossTotal(), Zl("121,99"));
    EXPECT_EQ(d->DaneKontrahenta->Firma, QStringLiteral(u"Pracownia Łąka"));
    // The wizard has one field for the buyer's name, and it goes into both the firm and the name
    // of the record.
    EXPECT_EQ(d->DaneKontrahenta->Nazwa, QStringLiteral(u"Pracownia Łąka"));
    EXPECT_EQ(d->DaneFirmy->Firma, QStringLiteral(u"Moja Firma Żółć"));
    EXPECT_EQ(d->IssueDate(), Today());
    // Payment in cash makes the document due on the day of issue.
    EXPECT_EQ(d->DueDate(), Today());
    EXPECT_EQ(d->PaymentForm(), QStringLiteral(u"gotówką"));
    // Choosing cash names the form of payment but does not settle the invoice. Only the paid box,
    // left unticked here and ticked in the bill's test, adds a payment.
    EXPECT_EQ(d->Wplaty().Count(), 0) << "no payment";
    EXPECT_FALSE(d->Paid());
    // The goods were typed by name only, and storing the invoice must not create a record for them
    // in the warehouse.
    EXPECT_EQ(WarehouseList(1)->Count(), 0) << "no stock change";
    // One stored document takes one number, and the refused steps on the way took none.
    EXPECT_EQ(Opcje().NumerFa.Numer, 1);
}

// The bill shares the invoice wizard's class, so the same helpers drive it. The differences lie in
// the rate box, the gross prices and the number counter, and the ticked paid box must leave a real
// payment behind, not just a mark.
TEST_F(QuickWizards, ABillIsGrossWithoutVatAndPaidWhenTicked)
{
    seam.ExpectForm(QStringLiteral("TeMojNowyRachunek"), [&](TVqxForm &form) {
        auto &w = static_cast<TeMojaNowaFaktura &>(form);
        EXPECT_TRUE(w.IsBill());
        EXPECT_EQ(w.goods.cbVAT, nullptr);
        Next(form);
        TypeBuyer(w);
        Next(form);
        AddLine(w, QStringLiteral("Naprawa"), "50", "2");
        // 2 times 50 is 100, and nothing is added to it, as the price is already the amount to
        // pay.
        EXPECT_EQ(w.eRazem->Value(), Zl("100"));
        Next(form);
        w.cbZaplacono->setChecked(true);
        w.cbTylkoMiesiac->setChecked(true);
        Next(form);
    });
    MojNowyRachunek();
    ASSERT_TRUE(seam.AllAnswered());
    ASSERT_EQ(InvoicesList()->Count(), 1);
    auto *d = dynamic_cast<TFaktura *>(InvoicesList()->GetItem(0));
    EXPECT_EQ(d->Number(), QStringLiteral("RK/1/2007"));
    EXPECT_FALSE(d->VatInvoice());
    EXPECT_TRUE(d->GrossPrices());
    EXPECT_TRUE(d->WithoutVat());
    EXPECT_TRUE(d->SaleDateAsMonth());
    EXPECT_TRUE(d->Paid());
    EXPECT_TRUE(d->MarkedPaid());
    // With no rate to choose, the line gets the "not subject" code. It is a code and not a
    // percentage, so it is shown as text and adds no tax to the 100.
    EXPECT_EQ(d->Line(0)->VatRate(), Money::FromInteger(kVatNotSubject));
    EXPECT_EQ(VatRateText(d->Line(0)->VatRate()), QStringLiteral("nie podl."));
    EXPECT_EQ(d->GetGrossTotal(), Zl("100"));
    EXPECT_EQ(d->Wplaty().Count(), 1) << "paid by its payment";
    // The payment covers the whole sum, 100 - 100, so nothing is left to pay.
    EXPECT_EQ(d->GetRemaining(), Money());
    // Bills and invoices are numbered by separate counters: the bill moves its own to 1 and leaves
    // the invoices' at 0.
    EXPECT_EQ(Opcje().NumerRku.Numer, 1);
    EXPECT_EQ(Opcje().NumerFa.Numer, 0);
}

// Stores one bill and one invoice with different buyers and looks for both in the invoice wizard:
// the bill's buyer must not be found, though his document is on the same list.
TEST_F(QuickWizards, EarlierBuyersComeOnlyFromTheWizardsOwnKind)
{
    // Builds a finished document straight on the list, past the wizards. The bill flag sets the
    // kind, the VAT and the number prefix together, so the two documents differ in the way the
    // wizard tells them apart.
    const auto stored = [](bool bill, const QString &buyer, const QString &nip) {
        auto *d = new TFaktura;
        d->SetVatInvoice(!bill);
        d->SetWithoutVat(bill);
        d->SetNumber(bill ? QStringLiteral("RK/9/2007") : QStringLiteral("Faktura/9/2007"));
        // The party's data are changed through Edit() and read through the arrow elsewhere. The
        // name and the firm are set alike, so the check below holds whichever of them the wizard
        // copies.
        d->DaneKontrahenta.Edit().Nazwa = d->DaneKontrahenta.Edit().Firma = buyer;
        d->DaneKontrahenta.Edit().NIP = nip;
        d->DaneKontrahenta.Edit().Miasto = QStringLiteral("Nysa");
        ::AddLine(*d, "1", "10", 22);
        InvoicesList()->Add(d);
    };
    stored(true, QStringLiteral("Rachunkowy"), QStringLiteral("1111111111"));
    stored(false, QStringLiteral("Fakturowy"), QStringLiteral("2222222222"));

    seam.ExpectForm(QStringLiteral("TeMojaNowaFaktura"), [&](TVqxForm &form) {
        auto &w = static_cast<TeMojaNowaFaktura &>(form);
        w.rbKopiujNabywce->setChecked(true);
        // The full number of the bill's buyer: the document exists, but it is of the other kind,
        // so the search ends with the message and the page does not change.
        w.eSzukajNIP->setText(QStringLiteral("1111111111"));
        seam.ExpectMessage(true, QStringLiteral(u"Nie było żadnych faktur dla tego nabywcy!"));
        Next(form);
        // A part of the number is enough: "2222" finds 2222222222. The choice is still put to the
        // user, so a pick of the first item is queued.
        w.eSzukajNIP->setText(QStringLiteral("2222"));
        seam.ExpectPick(0, QStringLiteral(u"Wybierz fakturę"));
        Next(form);
        EXPECT_EQ(w.eNazwa->text(), QStringLiteral("Fakturowy"));
        EXPECT_EQ(w.eMiasto->text(), QStringLiteral("Nysa"));
        // The first press goes back from the buyer's page to the first one, the second leaves the
        // wizard. Nothing is stored, so the list still holds just the two documents made above.
        PressButton(form, QStringLiteral("bCofnij"));
        PressButton(form, QStringLiteral("bCofnij"));
    });
    MojaNowaFaktura();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(InvoicesList()->Count(), 2);
}

// Works on a form that is created but not run as a dialog, so no script is needed: the fields are
// set directly and the marks read back at once.
TEST_F(QuickWizards, FieldMarksColourAndNeverBlock)
{
    std::unique_ptr<TeMojaNowaFaktura> w(CreateForm<TeMojaNowaFaktura>());
    const QColor yellow(0xFF, 0xD9, 0x3D);
    const auto colour = [](const QLineEdit *e) { return e->palette().color(QPalette::Base); };
    // Marks are worked out when a field changes, so a fresh form needs this call before the empty
    // name turns yellow.
    w->eChange(nullptr);
    EXPECT_EQ(colour(w->eNazwa), yellow);
    w->eNazwa->setText(QStringLiteral("Firma"));
    EXPECT_NE(colour(w->eNazwa), yellow);
    // Ten digits, but the check digit is wrong: the weighted sum of the first nine is 230, which
    // leaves 10 when divided by 11, and no single digit can match that.
    w->eNIP->setText(QStringLiteral("1234567890"));
    EXPECT_EQ(colour(w->eNIP), yellow);
    EXPECT_FALSE(w->iZlyNIP->isHidden());
    // Here the weighted sum is 169, which leaves 4 when divided by 11, equal to the last digit, so
    // the mark goes away.
    w->eNIP->setText(QStringLiteral("5260250274"));
    EXPECT_TRUE(w->iZlyNIP->isHidden());
    w->eJaKonto->setText(QStringLiteral("12 3456"));
    EXPECT_FALSE(w->iZlyJaKonto->isHidden());
    // Without the bank tables nothing is looked up and no error is raised.
    EXPECT_EQ(w->lbJaBank->Caption(), QString());
    Services().BankBranchName.Register([](const QString &) { return QStringLiteral(u"Oddział w Łodzi"); });
    // One digit differs from the text set before. QLineEdit reports only a real change, so the
    // same text again would not run the lookup that was just registered.
    w->eJaKonto->setText(QStringLiteral("12 3457"));
    EXPECT_EQ(w->lbJaKonto->Caption(), QStringLiteral(u"Oddział w Łodzi"));
    EXPECT_EQ(w->lbJaBank->Caption(), QString());
    // A six-character code fills an empty town only.
    Services().MiastaForKodPocztowy.Register([](const QString &) { return QStringLiteral("Opole"); });
    w->eKod->setText(QStringLiteral("45-001"));
    EXPECT_EQ(w->eMiasto->text(), QStringLiteral("Opole"));
    // The town is typed before the code, so the lookup answers "Opole" but must leave "Nysa"
    // alone. With the two steps swapped the field would be empty and the case would not be tested.
    w->eJaMiasto->setText(QStringLiteral("Nysa"));
    w->eJaKod->setText(QStringLiteral("45-001"));
    EXPECT_EQ(w->eJaMiasto->text(), QStringLiteral("Nysa"));
    seam.ExpectMessage(true, QStringLiteral(u"Podany numer NIP jest nieprawidłowy!"));
    w->iZlyNIPClick();
}

// A price the rule refuses, typed with a name and a unit, is named as
// unreadable by "Dodaj" of the quick invoice and of the price list (never
// called missing), and no goods are added.
TEST_F(QuickWizards, AnUnreadablePriceIsNamedAtDodajNotCalledMissing)
{
    std::unique_ptr<TeMojaNowaFaktura> w(CreateForm<TeMojaNowaFaktura>());
    // Serves both forms, since the invoice and the price list use the same set of goods fields.
    // The price goes in by setText and not by SetValue, because the text itself is what has to be
    // refused.
    const auto fill = [](TQuickGoodsEdits &goods, const QString &price) {
        goods.eTowar->setEditText(QStringLiteral(u"Śruba stalowa"));
        goods.cbJM->setEditText(QStringLiteral("szt."));
        goods.eCena->setText(price);
    };
    for (const TTypedNumber &row : TypedNumbers()) {
        const TTypedNumber n = row.On(TTypedRoad::Box);
        // Rows that the number box can read are left out; only refused texts matter here.
        if (n.Value)
            continue;
        const QString text = QString::fromUtf16(n.Text);
        SCOPED_TRACE(text.toStdString());
        fill(w->goods, text);
        // The handler is called directly and its error text compared whole. Name and unit are
        // filled in, so a message about missing data would mean that the unreadable price was
        // taken for an empty one.
        EXPECT_EQ(ErrorTextOf([&] { w->bDodaj1Click(); }), TypedNumberRefusalPart(n, QStringLiteral("Cena")));
        seam.ExpectForm(QStringLiteral("TeMojCennik"), [&](TVqxForm &form) {
            fill(static_cast<TeMojCennik &>(form).edits, text);
            seam.ExpectMessage(true, TypedNumberRefusalPart(n, QStringLiteral("Cena")));
            PressButton(form, QStringLiteral("bDodaj"));
            PressButton(form, QStringLiteral("bZamknij"));
        });
        MojCennik();
        // Stops at the first row whose messages do not match, as the leftovers in the queue would
        // confuse every row after it.
        ASSERT_TRUE(seam.AllAnswered());
        EXPECT_EQ(WarehouseList(1)->Count(), 0);
    }
}

// Takes one record through its whole life in a single run of the form: refused while empty, added,
// changed in place, removed, and a last removal with nothing selected.
TEST_F(QuickWizards, ThePriceListAddsChangesAndRemovesGoods)
{
    seam.ExpectForm(QStringLiteral("TeMojCennik"), [&](TVqxForm &form) {
        auto &c = static_cast<TeMojCennik &>(form);
        QStringList offered, items; // the rates of goods, from the rates' table
        for (Money rate : VatRateCodes(TVatRateUse::Goods))
            offered << VatRateBoxText(rate);
        for (int i = 0; i < c.cbVAT->count(); ++i)
            items << c.cbVAT->itemText(i);
        // Compares order as well as content, so the box must list the rates just as the table of
        // rates for goods gives them.
        EXPECT_EQ(items, offered);
        seam.ExpectMessage(true, QStringLiteral(u"Podaj przynajmniej nazwę, jednostkę miary i cenę towaru!"));
        PressButton(form, QStringLiteral("bDodaj"));
        c.eTowar->setEditText(QStringLiteral(u"Śruba stalowa"));
        c.cbJM->setEditText(QStringLiteral("szt."));
        c.eCena->SetValue(Zl("1,50"));
        c.cbVAT->setEditText(QStringLiteral("7%"));
        c.ePKWiU->setText(QStringLiteral("25.94"));
        // Adding asks first and confirms afterwards; both answers are queued in that order before
        // the one press that raises them.
        seam.ExpectMessage(true, QStringLiteral(u"Czy dodać nowy towar do bazy?"));
        seam.ExpectMessage(true, QStringLiteral(u"%Dane towaru zostały ustawione."));
        PressButton(form, QStringLiteral("bDodaj"));
        ASSERT_EQ(WarehouseList(1)->Count(), 1);
        auto *record = dynamic_cast<TTowaryItem *>(WarehouseList(1)->GetItem(0));
        EXPECT_EQ(record->VatRate(), Money::FromInteger(7));
        EXPECT_EQ(c.lbTowary->Count(), 1);
        // Asks whether the button would show within the form, so the answer does not depend on the
        // form itself being on the screen.
        EXPECT_TRUE(c.bEdytuj->isVisibleTo(&c));
        c.eCena->SetValue(Zl("2"));
        seam.ExpectMessage(true, QStringLiteral(u"Czy zmodyfikować dane tego towaru?"));
        seam.ExpectMessage(true, QStringLiteral(u"%Dane towaru zostały ustawione."));
        PressButton(form, QStringLiteral("bEdytuj"));
        // The count stays at 1 and the pointer taken earlier shows the new price, so the record
        // was changed in place and not replaced by a second one.
        EXPECT_EQ(WarehouseList(1)->Count(), 1);
        EXPECT_EQ(record->Price(), Zl("2"));
        // Removing works on the selected row, so the row is selected first. Once it is gone
        // nothing is selected, and the second press below gets the message instead of a question.
        c.lbTowary->SetItemIndex(0);
        seam.ExpectMessage(true, QStringLiteral(u"Czy usunąć ten towar z cennika?"));
        PressButton(form, QStringLiteral("bUsun"));
        EXPECT_EQ(WarehouseList(1)->Count(), 0);
        EXPECT_EQ(c.lbTowary->Count(), 0);
        seam.ExpectMessage(true, QStringLiteral(u"Zaznacz towar do usunięcia!"));
        PressButton(form, QStringLiteral("bUsun"));
        PressButton(form, QStringLiteral("bZamknij"));
    });
    MojCennik();
    EXPECT_TRUE(seam.AllAnswered());
}

// A rate typed in the quick invoice's line, and in the price list's goods,
// is read by the rate rules: "zwolniony" is exempt; a text no rule reads is
// refused by name and makes no line and no goods, never one at 22 %.
TEST_F(QuickWizards, ATypedRateIsReadByItsRulesOrRefusedByName)
{
    // Goods kept at "marża" by an earlier version: the quick invoice is no
    // margin invoice, so they are offered at the basic rate, told once.
    auto *kept = new TTowaryItem;
    kept->SetName(QStringLiteral("Stary rower"));
    kept->SetUnit(QStringLiteral("szt."));
    kept->SetPrice(Zl("100"));
    // A margin rate cannot be offered on an ordinary invoice line, which makes this record the odd
    // case for the loop below.
    kept->SetVatRate(Money::FromInteger(kVatMargin));
    WarehouseList(1)->Add(kept);
    Money net, vat;
    seam.ExpectForm(QStringLiteral("TeMojaNowaFaktura"), [&](TVqxForm &form) {
        auto &w = static_cast<TeMojaNowaFaktura &>(form);
        Next(form);
        TypeBuyer(w);
        Next(form);
        seam.ExpectMessage(true, QStringLiteral(u"Towar „Stary rower” ma w bazie stawkę „marża”"));
        // Picks the same goods twice with only one message queued: the second pick must show 22%
        // again but say nothing.
        for (int twice = 0; twice < 2; ++twice) {
            w.goods.eTowar->setCurrentIndex(w.goods.eTowar->IndexOfObject(kept));
            w.eTowarChange();
            EXPECT_EQ(w.goods.cbVAT->currentText(), QStringLiteral("22%"));
        }
        EXPECT_TRUE(seam.AllAnswered()) << "told once";
        EXPECT_EQ(kept->VatRate(), Money::FromInteger(kVatMargin)) << "the record stays as it is";
        for (const TTypedVatRate &c : TypedVatRates()) {
            const QString typed = QString::fromUtf16(c.Text);
            // Taken before every row, since the number of lines grows only with accepted rates. It
            // is also the index at which a newly accepted line will stand.
            const qsizetype before = w.Lines().LineCount();
            w.goods.eTowar->setEditText(QStringLiteral("Naprawa"));
            w.goods.cbJM->setEditText(QStringLiteral("szt."));
            w.goods.eCena->SetValue(Zl("100"));
            w.eIlosc->SetValue(Zl("1"));
            w.goods.cbVAT->setEditText(typed);
            // Whether a text is refused depends on where it is used, so lines ask with
            // DocumentLine here and the price list asks with Goods further down.
            if (RefusedIn(c, TVatRateUse::DocumentLine))
                seam.ExpectMessage(true, VatRateRefusal(c));
            GuardedCall([&] { w.vqxClickableLabel6Click(); });
            ASSERT_EQ(w.Lines().LineCount(), before + (RefusedIn(c, TVatRateUse::DocumentLine) ? 0 : 1)) << typed.toStdString();
            if (RefusedIn(c, TVatRateUse::DocumentLine))
                continue;
            EXPECT_EQ(w.Lines().Line(before)->VatRate(), Money::FromInteger(c.Code)) << typed.toStdString();
            // The expected totals grow along with the accepted lines. With 100 zł on each, a rate
            // in whole percent gives whole złoty, for example 22 from 22%, so rounding by line or
            // by sum comes to the same.
            net += Zl("100");
            vat += VatFromNetRounded(Zl("100"), Money::FromInteger(c.Code));
        }
        Next(form);
        w.rbGotowka->setChecked(true);
        Next(form);
    });
    MojaNowaFaktura();
    ASSERT_TRUE(seam.AllAnswered());
    ASSERT_EQ(InvoicesList()->Count(), 1);
    auto *d = dynamic_cast<TFaktura *>(InvoicesList()->GetItem(0));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetNetTotal(), net);
    EXPECT_EQ(d->GetVatTotal(), vat);
    EXPECT_EQ(d->GetGrossTotal(), net + vat);
    // The goods picked at the start were never added, as the loop typed another name over them.
    // The first line is thus the first accepted text of the table.
    ASSERT_EQ(d->Line(0)->VatRate(), Money::FromInteger(kVatExempt)) << "zwolniony";

    seam.ExpectForm(QStringLiteral("TeMojCennik"), [&](TVqxForm &form) {
        auto &c = static_cast<TeMojCennik &>(form);
        int n = 0;
        for (const TTypedVatRate &rate : TypedVatRates()) {
            const QString typed = QString::fromUtf16(rate.Text);
            const int before = WarehouseList(1)->Count();
            // Every row gets a new name, "Towar 1", "Towar 2" and so on. A repeated name could
            // meet goods already added instead of making new ones.
            c.eTowar->setEditText(QStringLiteral("Towar %1").arg(++n));
            c.cbJM->setEditText(QStringLiteral("szt."));
            c.eCena->SetValue(Zl("10"));
            c.cbVAT->setEditText(typed);
            if (RefusedIn(rate, TVatRateUse::Goods)) {
                seam.ExpectMessage(true, VatRateRefusal(rate));
            } else {
                seam.ExpectMessage(true, QStringLiteral(u"Czy dodać nowy towar do bazy?"));
                seam.ExpectMessage(true, QStringLiteral(u"%Dane towaru zostały ustawione."));
            }
            PressButton(form, QStringLiteral("bDodaj"));
            ASSERT_EQ(WarehouseList(1)->Count(), before + (RefusedIn(rate, TVatRateUse::Goods) ? 0 : 1)) << typed.toStdString();
            if (!RefusedIn(rate, TVatRateUse::Goods)) {
                // New goods go to the end of the list, so the count taken before the press is the
                // index of the new record.
                EXPECT_EQ(dynamic_cast<TTowaryItem *>(WarehouseList(1)->GetItem(before))->VatRate(),
                          Money::FromInteger(rate.Code))
                    << typed.toStdString();
            }
        }
        PressButton(form, QStringLiteral("bZamknij"));
    });
    MojCennik();
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(QuickWizards, TheToolbarOpensTheQuickInvoice)
{
    seam.ExpectForm(QStringLiteral("TeMojaNowaFaktura"), [](TVqxForm &form) {
        // One press is enough here: the wizard is still on its first page, where going back closes
        // it.
        PressButton(form, QStringLiteral("bCofnij"));
    });
    ToolbarServices().QuickInvoice();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(InvoicesList()->Count(), 0);
}

} // namespace

namespace {

TEST_F(QuickWizards, AnUnprintedDocumentIsNotStoredAndKeepsItsLines)
{
    // The printing handler captures this flag by reference, so the script can switch from a failed
    // printout to a good one while the form is still open.
    bool print = false;
    DocumentsServices().PrintFakturaFormAuto.Register([&](tVqxObject *, bool) {
        ++printed;
        return print;
    });
    bool closedByOk = false;
    seam.ExpectForm(QStringLiteral("TeMojaNowaFaktura"), [&](TVqxForm &form) {
        auto &w = static_cast<TeMojaNowaFaktura &>(form);
        Next(form);
        TypeBuyer(w);
        Next(form);
        AddLine(w, QStringLiteral("Projekt strony"), "33,33", "3");
        Next(form);
        // A printout that did not happen stores nothing and keeps the lines.
        Next(form);
        // No result means the form stays open, so the user can try again without typing anything
        // anew.
        EXPECT_EQ(form.ModalResult(), mrNone);
        EXPECT_EQ(InvoicesList()->Count(), 0);
        EXPECT_EQ(w.Lines().LineCount(), 1);
        EXPECT_EQ(w.lbTowary->Count(), 1);
        print = true;
        Next(form);
        // Read inside the callback, while the form is still at hand, and checked after the wizard
        // has returned.
        closedByOk = form.ModalResult() == mrOk;
    });
    MojaNowaFaktura();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_TRUE(closedByOk);
    // Two attempts were made but only one document stored: the failed one left no trace on the
    // list.
    EXPECT_EQ(printed, 2);
    ASSERT_EQ(InvoicesList()->Count(), 1);
    EXPECT_EQ(dynamic_cast<TFaktura *>(InvoicesList()->GetItem(0))->LineCount(), 1);
}

} // namespace

namespace {

// The contractor chooser of each wizard names the document it makes.
TEST_F(QuickWizards, TheContractorChooserNamesTheDocumentMade)
{
    auto *contractor = new tVqxItem;
    contractor->Dane.Nazwa = contractor->Dane.Firma = QStringLiteral("Odbiorca");
    ContractorsList()->Add(contractor);
    // Pairs each form with its own prompt; the two prompts differ only in the last word, which
    // names the invoice or the bill.
    for (const auto &[form, prompt] :
         {std::pair{"TeMojaNowaFaktura", u"Wybierz kontrahenta, dla którego wystawić fakturę!"},
          std::pair{"TeMojNowyRachunek", u"Wybierz kontrahenta, dla którego wystawić rachunek!"}}) {
        seam.ExpectForm(QLatin1String(form), [&, prompt](TVqxForm &shown) {
            static_cast<TeMojaNowaFaktura &>(shown).rbKopiujKontrahenta->setChecked(true);
            // A pick of -1 cancels the chooser. The wizard then stays on its first page, so the
            // single press of the back button below is enough to close it.
            seam.ExpectPick(-1, QStringLiteral("\n") + QString::fromUtf16(prompt));
            Next(shown);
            PressButton(shown, QStringLiteral("bCofnij"));
        });
        // Wrapped in QByteArray so that the characters are compared; two plain char pointers would
        // be compared by address.
        if (QByteArray(form) == "TeMojaNowaFaktura")
            MojaNowaFaktura();
        else
            MojNowyRachunek();
        EXPECT_TRUE(seam.AllAnswered()) << form;
    }
    EXPECT_EQ(InvoicesList()->Count(), 0);
}

// The seller typed in the quick invoice is the user's own firm: the quick
// bill offers it next, whether the identity had no user, an empty one, or
// one holding part of its data (what that record held stays as it was).
TEST_F(QuickWizards, TheSellerTypedInTheInvoiceIsOfferedInTheBill)
{
    // The order must match the fields returned by the edits lambda below: name, address, code,
    // town, account, NIP, REGON. The texts are put in and read back by index.
    const QStringList typed = {QStringLiteral("Moja Firma"),
                               QStringLiteral("ul. Długa 1"),
                               QStringLiteral("45-001"),
                               QStringLiteral("Opole"),
                               QStringLiteral("34 1240 1053 0000 1234 5678 9012"),
                               QStringLiteral("5260250274"),
                               QStringLiteral("123456785")};
    // What a partly filled user record should offer: its own name and town stay, and the five
    // fields it lacked are taken from what was typed.
    QStringList partlyKept = typed;
    partlyKept[0] = QStringLiteral("Stara Firma");
    partlyKept[3] = QStringLiteral(u"Łódź");
    const struct {
        const char *name;
        // Kept as a function and not as ready data, because the users have to be made after the
        // list is emptied for each case.
        std::function<void()> users;
        QStringList offered;
    } cases[] = {
        {"no user", [] {}, typed},
        {"an empty user", [] { UsersList()->Add(new tVqxItem); }, typed},
        {"a user with a name and a town",
         [] {
             auto *user = new tVqxItem;
             user->Dane.Firma = QStringLiteral("Stara Firma");
             user->Dane.Miasto = QStringLiteral(u"Łódź");
             UsersList()->Add(user);
         },
         partlyKept},
    };
    const auto edits = [](TeMojaNowaFaktura &w) {
        return QList<QLineEdit *>{w.eJaNazwa, w.eJaAdres, w.eJaKod, w.eJaMiasto, w.eJaKonto, w.eJaNIP, w.eJaRegon};
    };
    for (const auto &c : cases) {
        // The case before leaves its user on the list, so it is emptied first; otherwise "no user"
        // would start with the last seller.
        while (UsersList()->Count() > 0) {
            const auto gone = UsersList()->Delete(0);
        }
        c.users();
        seam.ExpectForm(QStringLiteral("TeMojaNowaFaktura"), [&](TVqxForm &form) {
            auto &w = static_cast<TeMojaNowaFaktura &>(form);
            const QList<QLineEdit *> seller = edits(w);
            // All seven fields are overwritten, even those the user record had filled. The bill
            // must still offer "Stara Firma" in the last case, although "Moja Firma" was typed
            // here.
            for (qsizetype i = 0; i < seller.size(); ++i)
                seller[i]->setText(typed[i]);
            Next(form);
            TypeBuyer(w);
            Next(form);
            AddLine(w, QStringLiteral("Projekt strony"), "100", "1");
            Next(form);
            Next(form);
        });
        MojaNowaFaktura();
        QStringList offered;
        seam.ExpectForm(QStringLiteral("TeMojNowyRachunek"), [&](TVqxForm &form) {
            for (QLineEdit *edit : edits(static_cast<TeMojaNowaFaktura &>(form)))
                offered << edit->text();
            // Leaves the bill right after its fields are read, so that only the invoice has had a
            // chance to change the user.
            PressButton(form, QStringLiteral("bCofnij"));
        });
        MojNowyRachunek();
        EXPECT_TRUE(seam.AllAnswered()) << c.name;
        EXPECT_EQ(offered, c.offered) << c.name;
        // Exactly one user in every case: made when there was none, and filled in rather than
        // doubled when there was one.
        ASSERT_EQ(UsersList()->Count(), 1) << c.name;
    }
}

} // namespace
