// The document editor, the line editor and the payments dialog.
#include "ScriptedDialogSeam.h"
#include "TypeText.h"
#include "support/ErrorText.h"
#include "support/TypedNumbers.h"
#include "support/TypedVatRates.h"
#include "documents/DocumentTestSupport.h"

#include "core/Cp1250.h"
#include "core/Currencies.h"
#include "core/ExchangeRates.h"
#include "app/WyborKontrahenta.h"
#include "data/DataCommit.h"
#include "data/DataLists.h"
#include "data/PartyItem.h"
#include "data/PartyRecord.h"
#include "data/PartyTexts.h"
#include "data/SmallRows.h"
#include "data/TextLists.h"
#include "documents/EdycjaDanychTowaru.h"
#include "documents/EdycjaFaktury.h"
#include "documents/Pickers.h"
#include "app/GridService.h"
#include "documents/ZaplataZaFakture.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/VqxPanel.h"
#include "ui/VqxGrid.h"
#include "documents/DocumentsParts.h"
#include "data/ListJournal.h"
#include "platform/AtomicFile.h"
#include "ui/ClickableLabel.h"
#include "ui/ComboTextLists.h"
#include "ui/SlotGuard.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QMenu>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace {

// Fixture of the editor tests. Forms are driven in two ways: built as local objects whose click
// methods are called directly, or opened by the program's own command, which blocks in a modal
// form. For the second way the handler is queued on the seam first, because control returns to the
// test only after the form has closed. In both ways the edited document is checked after OK, since
// the form's fields are written back there.
class Editors : public DocumentTest {
protected:
    // The lists are started here and not in each test. Two tests also call StartDocumentLists
    // again after FreeDocumentLists, to read back from disk what was saved.
    Editors() { StartDocumentLists(); }
    ~Editors() override { FinishExchangeRates(); }

    // Adds an invoice with one line, quantity 1 of "Alfa" at 22 %, with price as the net unit
    // price: "10" gives 10,00 net, "81,97" gives 18,03 VAT and 100,00 gross. The list takes the
    // raw pointer, so callers use the result without deleting it. Each invoice gets the same
    // number, so a test with several tells them apart by pointer or position.
    TFaktura *Invoice(const char *price)
    {
        auto *d = new TFaktura;
        d->SetVatInvoice(true);
        d->SetNumber(QStringLiteral("Faktura/7/2007"));
        d->SetIssueDate(Today());
        AddLine(*d, "1", price, 22, QStringLiteral("Alfa"));
        InvoicesList()->Add(d);
        return d;
    }
    // Records a payment without going through the dialog, so the stored flag has to be set by hand
    // as well. release() hands the payment to the document's list. Of the three flags the first
    // gives the "G" mark and the third the "P" mark in the payments grid, as the grid test shows.
    static void AddPayment(TCustomFaktura &d, const char *amount)
    {
        d.Wplaty().AddRaw(NewWplata(QStringLiteral("zaliczka"), Zl(amount), Today(), true, false, false).release());
        d.SetPaymentsStored(true);
    }
    // Handlers and answers are queued here before the action that needs them. AllAnswered at the
    // end of a test proves that each queued form, message or pick really came up, which a handler
    // full of expectations could not prove by itself.
    TScriptedDialogSeam seam;
};

// Opens the same invoice twice. The first pass presses OK with nothing touched and proves that
// currency, rate and table survive the trip through the controls; the second unticks the currency
// box and expects the three to be cleared together, since a rate or table left behind would belong
// to no currency.
TEST_F(Editors, CurrencyIsKeptOrClearedOnOk)
{
    // An index into the currency list. It has nothing to do with the 22 % VAT rate of the line.
    const int eur = 22;
    TFaktura *d = Invoice("10");
    d->SetCurrencyIndex(eur);
    d->SetExchangeRate(Zl("3,9"));
    d->SetRateTable(QStringLiteral("7/A/NBP/2007"));
    seam.ExpectForm(QStringLiteral("TeEdycjaFaktury"), [](TVqxForm &form) { PressButton(form, QStringLiteral("bOK")); });
    EXPECT_TRUE(EdytujFakture(d));
    EXPECT_EQ(d->CurrencyIndex(), eur);
    EXPECT_EQ(d->ExchangeRate(), Zl("3,9"));
    EXPECT_EQ(d->RateTable(), QStringLiteral("7/A/NBP/2007"));

    seam.ExpectForm(QStringLiteral("TeEdycjaFaktury"), [](TVqxForm &form) {
        auto &e = static_cast<TeEdycjaFaktury &>(form);
        e.cbFakturaWalutowa->setChecked(false);
        PressButton(form, QStringLiteral("bOK"));
    });
    EXPECT_TRUE(EdytujFakture(d));
    // Index 0 is what a document in złoty has, so the cleared document reads like one that was
    // never in a currency.
    EXPECT_EQ(d->CurrencyIndex(), 0);
    EXPECT_EQ(d->ExchangeRate(), Money());
    EXPECT_EQ(d->RateTable(), QString());
}

// Covers fields that are easily lost when the editor writes back. Each editor lives in its own
// block and is gone before the next is built, so the second one shows what the document holds and
// not what an earlier form remembered.
TEST_F(Editors, PayerSalespersonAdvanceAndBookingAreWrittenBack)
{
    TFaktura *d = Invoice("10");
    TDane payer;
    payer.Firma = QStringLiteral(u"Płatnik sp. z o.o.");
    payer.NIP = QStringLiteral("1234567890");
    // The payer is kept in the document as one text row, so the test packs the record here and
    // unpacks it again after OK to compare field by field.
    d->SetPayerText(DaneToTextRow(payer));
    d->SetFreeText(QStringLiteral("Jan"));
    {
        TeEdycjaFaktury editor(d);
        EXPECT_TRUE(editor.cbInnyPlatnik->isChecked());
        // isHidden is asked and not isVisible, because this form is not shown: isVisible would be
        // false for each of its panels, while isHidden tells which ones the editor hid on purpose.
        EXPECT_TRUE(editor.pZakupowa->isHidden()) << "only for a purchase invoice";
        EXPECT_FALSE(editor.pKsiegowanie->isHidden());
        EXPECT_EQ(editor.eHandlowiec->currentText(), QStringLiteral("Jan"));
        editor.eHandlowiec->setCurrentText(QStringLiteral("Anna"));
        editor.cbFaZaliczkowa->setChecked(true);
        // Only the VAT booking date is set. The KPiR date is checked below to have stayed empty,
        // so the two dates must not be filled from one another.
        editor.eInnaDataKsiegowaniaDoVAT->SetDate(Today() + 5);
        editor.bOKClick();
    }
    TDane kept;
    DaneFromTextRow(d->PayerText(), kept);
    EXPECT_EQ(kept.Firma, payer.Firma) << "the payer kept";
    EXPECT_EQ(kept.NIP, payer.NIP);
    EXPECT_EQ(d->FreeText(), QStringLiteral("Anna"));
    EXPECT_TRUE(d->AdvanceInvoice());
    EXPECT_FALSE(d->AdvanceSettled());
    EXPECT_EQ(d->VatBookingDate(), Today() + 5);
    EXPECT_EQ(d->KpirBookingDate(), TDateTime());
    {
        TeEdycjaFaktury editor(d);
        editor.cbInnyPlatnik->setChecked(false);
        editor.bOKClick();
    }
    // Unticking the box has to leave an empty text, not a packed row of empty fields; an empty
    // text is what marks a document without another payer.
    EXPECT_EQ(d->PayerText(), QString()) << "no other payer";

    // A local document that is in no list: the editor works on the pointer it is given, so it
    // needs neither a list nor a saved file.
    TFakturaZakupowa purchase;
    AddLine(purchase, "1", "10", 22, QStringLiteral("Alfa"));
    // Kind 1 corresponds to the gross booking button and kind 3 to the net one. The numbers are
    // stored in the document, so a button must keep its number even if the buttons are rearranged.
    purchase.SetPurchaseVatKind(1);
    TeEdycjaFaktury editor(&purchase);
    EXPECT_FALSE(editor.pZakupowa->isHidden());
    EXPECT_TRUE(editor.rbKsiegujBrutto->isChecked());
    editor.rbKsiegujNetto->setChecked(true);
    editor.bOKClick();
    EXPECT_EQ(purchase.PurchaseVatKind(), 3);
}

// The old amount is display only: it appears in the label when the document has one and must come
// through OK unchanged. The payment form shows the other direction, from a menu entry through the
// field into the document.
TEST_F(Editors, TheOldPaidAmountIsShownAndAPaymentFormPickedFromTheMenuIsStored)
{
    TFaktura *d = Invoice("10");
    d->SetPaymentForm(QStringLiteral(u"gotówką"));
    {
        TeEdycjaFaktury editor(d);
        EXPECT_EQ(editor.lb_Pozostaje->text(), QString()) << "nothing for a document without it";
    }
    d->SetOldAmountToPay(Zl("45,5"));
    TeEdycjaFaktury editor(d);
    EXPECT_EQ(editor.lb_Pozostaje->text(), MoneyToText(Zl("45,5")));
    EXPECT_EQ(editor.eFormaPlatnosci->currentText(), QStringLiteral(u"gotówką"));
    // The menu entry is found by its object name, so renaming the action breaks this test even if
    // its caption stays. Triggering it only changes the field; the document gets the text at
    // bOKClick.
    QAction *form = editor.mFormaPlatnosci->findChild<QAction *>(QStringLiteral("przelewemzapobraniem1"));
    ASSERT_NE(form, nullptr);
    form->trigger();
    editor.bOKClick();
    EXPECT_EQ(d->PaymentForm(), QStringLiteral(u"przelewem za pobraniem"));
    EXPECT_EQ(d->OldAmountToPay(), Zl("45,5")) << "shown, never changed";
}

// Checks that adding a line first puts back the stock of the whole document and then takes all
// lines off again, and that a refused deletion leaves no trace in the stock log.
TEST_F(Editors, LineCommandsKeepTheStockInStep)
{
    TFaktura *d = Invoice("10");
    // The stock is taken off before the editor opens, because only a settled document has anything
    // to put back when its lines change.
    d->TakeStockOff();
    ASSERT_TRUE(d->StockSettled());
    // Returns the log split into lines. The commit has to come first, since log lines reach the
    // file only with it; reading without it would miss the changes just made.
    const auto logLines = [] {
        // The log as the end of the command or form leaves it: its commit writes
        // the lines of the changes it made durable.
        EXPECT_TRUE(CommitChangedData());
        return DecodeCp1250(TTempProgramFolder::ReadFile(StockLogFile())).split(QStringLiteral("\r\n"),
                                                                                 Qt::SkipEmptyParts);
    };
    // Counted after the first TakeStockOff has been written, so the difference below holds only
    // what the add command logged: three lines and not four.
    const qsizetype before = logLines().size();
    TeEdycjaFaktury editor(d);
    // Queued before bDodajClick, as that call opens the line editor modally and returns only after
    // the handler has pressed OK.
    seam.ExpectForm(QStringLiteral("TeEdycjaPozycjiFaktury"), [](TVqxForm &form) {
        auto &p = static_cast<TeEdycjaPozycjiFaktury &>(form);
        p.eTowarNazwa->setCurrentText(QStringLiteral("Beta"));
        p.eTowarEan->setCurrentText(QStringLiteral("BETA"));
        p.eTowarJm->setCurrentText(QStringLiteral("szt."));
        p.eCena->SetValue(Zl("5"));
        p.ceIlosc->SetValue(Zl("2"));
        p.eStawkaVAT->setCurrentText(QStringLiteral("22%"));
        PressButton(form, QStringLiteral("bOK"));
    });
    editor.bDodajClick();
    ASSERT_EQ(d->LineCount(), 2);
    const QStringList log = logLines();
    // Alfa back (+1), then Alfa (-1) and Beta (-2) off again.
    ASSERT_EQ(log.size() - before, 3) << log.join(QLatin1Char('\n')).toStdString();
    // The tabs on both sides of the numbers make these whole-field matches: "\t-1\t" does not
    // accept a change of -10 or -11. The order of the three lines matters too, because the goods
    // must be back before they are taken off again.
    EXPECT_TRUE(log[before].contains(QStringLiteral("\t1\t1\t")));
    EXPECT_TRUE(log[before + 1].contains(QStringLiteral("\t1\t-1\t0\t")));
    EXPECT_TRUE(log[before + 2].contains(QStringLiteral("BETA\t2\t-2\t0\t")));
    // The document must end up settled again; otherwise a later change would not put back the
    // stock that was taken for these lines.
    EXPECT_TRUE(d->StockSettled());

    seam.ExpectMessage(true, QStringLiteral(u"Czy na pewno usunąć tę pozycję faktury?"));
    // The delete command works on the selected row, so the row is chosen first. The queued answer
    // "yes" belongs to this deletion alone; the refusal further down comes as an error, without a
    // question.
    SelectGridObject(editor.sg, d->Line(1));
    editor.bUsunClick();
    EXPECT_EQ(d->LineCount(), 1);
    // The only line: refused at once, nothing asked first, the stock as it was.
    SelectGridObject(editor.sg, d->Line(0));
    // Taken after the successful deletion, which wrote its own log lines. Comparing with this
    // count shows that the refusal did not put the stock back and take it off again.
    const qsizetype logged = logLines().size();
    EXPECT_EQ(ErrorTextOf([&editor] { editor.bUsunClick(); }),
              QStringLiteral(u"Nie możesz usunąć jedynej pozycji faktury!"));
    EXPECT_EQ(d->LineCount(), 1);
    EXPECT_EQ(logLines().size(), logged);
    EXPECT_TRUE(seam.AllAnswered());
}

// The line editor must open with the clicked line's texts and write into that same line, so the
// test checks the name on opening and the quantity, 1 changed to 3, after OK.
TEST_F(Editors, ADoubleClickOnALineEditsThatLine)
{
    TFaktura *d = Invoice("10");
    TeEdycjaFaktury editor(d);
    // On a line: that line in the line editor.
    SelectGridObject(editor.sg, d->Line(0));
    seam.ExpectForm(QStringLiteral("TeEdycjaPozycjiFaktury"), [](TVqxForm &form) {
        auto &p = static_cast<TeEdycjaPozycjiFaktury &>(form);
        EXPECT_EQ(p.eTowarNazwa->currentText(), QStringLiteral("Alfa"));
        p.ceIlosc->SetValue(Zl("3"));
        PressButton(form, QStringLiteral("bOK"));
    });
    // The signal is emitted by hand, so no visible window or mouse position is needed. Its index
    // is the grid's current one, which the selection above has set.
    Q_EMIT editor.sg->doubleClicked(editor.sg->currentIndex());
    ASSERT_EQ(d->LineCount(), 1);
    EXPECT_EQ(d->Line(0)->Quantity(), Zl("3"));
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(Editors, TheLineEditorOffersTheGoodsTextsTypedBefore)
{
    // The remembered texts live in lists shared by the whole program. The guard frees them on each
    // way out, including the early return of a failed ASSERT.
    CreateDataTextLists();
    const auto freeLists = qScopeGuard([] { FreeDataTextLists(); });
    // Pairs each remembered list with the object name of the box that must offer it, so a list
    // wired to the wrong box shows up under that box's name.
    const struct {
        TDataTextList List;
        const char *Control;
        QString Text;
    } fields[] = {
        {TDataTextList::TowaryNazwy, "eTowarNazwa", QStringLiteral(u"Gwóźdź stalowy")},
        {TDataTextList::TowaryEANy, "eTowarEan", QStringLiteral("5901234123457")},
        {TDataTextList::TowaryOpisy, "eTowarOpis", QStringLiteral(u"ocynkowany, 100 mm")},
        {TDataTextList::TowaryPKWiU, "ePKWiU", QStringLiteral("25.93.14")},
        {TDataTextList::TowaryJM, "eTowarJm", QStringLiteral("opak.")},
    };
    for (const auto &field : fields)
        DataTextList(field.List)->Add(field.Text);
    TFaktura *d = Invoice("10");
    // Built after the lists have been filled, so the boxes can offer the new texts as soon as the
    // editor is open.
    TeEdycjaPozycjiFaktury editor(d->Line(0), d);
    for (const auto &field : fields) {
        auto *combo = editor.findChild<QComboBox *>(QString::fromLatin1(field.Control));
        ASSERT_NE(combo, nullptr) << field.Control;
        // findText gives -1 for a text that is not in the list, so any position from 0 up will do;
        // the order of the offered texts is not tested.
        EXPECT_GE(combo->findText(field.Text), 0) << field.Control;
        EXPECT_TRUE(combo->isEditable()) << field.Control;
    }
    // The line's own texts are shown, not the first remembered one.
    EXPECT_EQ(editor.eTowarNazwa->currentText(), QStringLiteral("Alfa"));
}

// Follows texts in both directions through the shared lists: from a goods record to a line editor,
// then from a line to the next line editor and a new goods record. Only an OK may add to the
// lists.
TEST_F(Editors, TextsConfirmedInAGoodsRecordOrAnInvoiceLineAreOfferedTheNextTime)
{
    CreateDataTextLists();
    const auto freeLists = qScopeGuard([] { FreeDataTextLists(); });
    // The five fields in both editors (the goods record names its PKWiU box
    // apart).
    const auto combo = [](const QWidget &editor, int field) {
        static const char *const names[] = {"eTowarNazwa", "eTowarOpis", "ePKWiU", "eTowarJm", "eTowarEan"};
        auto *box = editor.findChild<QComboBox *>(QString::fromLatin1(names[field]));
        return box ? box : editor.findChild<QComboBox *>(QStringLiteral("eTowarPKWiU"));
    };
    // Checks as many fields as texts are given, from the first on. Passing four texts therefore
    // leaves the EAN box out.
    const auto offered = [&](const QWidget &editor, const QStringList &texts) {
        for (int i = 0; i < texts.size(); ++i)
            EXPECT_GE(combo(editor, i)->findText(texts[i]), 0) << texts[i].toStdString();
    };
    const auto type = [&](const QWidget &editor, const QStringList &texts) {
        for (int i = 0; i < texts.size(); ++i)
            combo(editor, i)->setCurrentText(texts[i]);
    };

    // Typed in a goods record: the invoice line editor offers them.
    const QStringList record{QStringLiteral(u"Śruba M6"), QStringLiteral("ocynkowana"), QStringLiteral("25.94.11"),
                             QStringLiteral("kpl."), QStringLiteral("SRM6")};
    {
        std::unique_ptr<TeEdycjaDanychTowaru> goods(CreateForm<TeEdycjaDanychTowaru>(nullptr, nullptr));
        type(*goods, record);
        goods->eCena->SetValue(Zl("10"));
        goods->eCenaZakupu->SetValue(Zl("8"));
        goods->eCenaEwidencyjna->SetValue(Zl("8"));
        goods->ceVAT->setCurrentText(QStringLiteral("22%"));
        goods->bOKClick();
        ASSERT_EQ(goods->ModalResult(), mrOk);
        // The record made by OK does not belong to the form, so it is deleted here, while the form
        // that gives the pointer still exists.
        delete goods->Towar();
    }
    TFaktura *d = Invoice("10");
    {
        TeEdycjaPozycjiFaktury line(d->Line(0), d);
        offered(line, record);
    }

    // Typed in an invoice line: the next line editor and the goods record
    // editor offer them; a cancelled line leaves nothing.
    const QStringList typed{QStringLiteral(u"Usługa montażu"), QStringLiteral("na miejscu"),
                            QStringLiteral("43.32.10"), QStringLiteral("godz."), d->Line(0)->Code()};
    {
        TeEdycjaPozycjiFaktury line(d->Line(0), d);
        type(line, typed);
        line.bOKClick();
        ASSERT_EQ(line.ModalResult(), mrOk);
    }
    {
        // Going out of scope without bOKClick is the cancel: the form is destroyed with a changed
        // name that must reach neither the line nor the lists.
        TeEdycjaPozycjiFaktury cancelled(d->Line(0), d);
        cancelled.eTowarNazwa->setCurrentText(QStringLiteral("Porzucona"));
    }
    TeEdycjaPozycjiFaktury next(d->Line(0), d);
    offered(next, typed.mid(0, 4));
    EXPECT_LT(next.eTowarNazwa->findText(QStringLiteral("Porzucona")), 0);
    std::unique_ptr<TeEdycjaDanychTowaru> goods(CreateForm<TeEdycjaDanychTowaru>(nullptr, nullptr));
    offered(*goods, typed.mid(0, 4));
    EXPECT_TRUE(DataTextList(TDataTextList::TowaryNazwy)->Contains(QStringLiteral(u"Usługa montażu")));
}

// Each date has a checkbox that tells whether the document has it. The test follows one date that
// exists and one that is added, through the editor, the file on disk and a second editor.
TEST_F(Editors, OrderAndDeliveryDatesAreEditedAndStored)
{
    TFaktura *d = Invoice("10");
    d->SetOrderDate(Today() - 7);
    seam.ExpectForm(QStringLiteral("TeEdycjaFaktury"), [](TVqxForm &form) {
        auto &e = static_cast<TeEdycjaFaktury &>(form);
        EXPECT_TRUE(e.cbDataZamowienia->isChecked());
        EXPECT_EQ(e.deDataZamowienia->Date(), Today() - 7);
        EXPECT_FALSE(e.cbDataDostawy->isChecked()) << "no delivery date yet";
        EXPECT_FALSE(e.deDataDostawy->isEnabled());
        e.cbDataDostawy->setChecked(true);
        EXPECT_TRUE(e.deDataDostawy->isEnabled());
        e.deDataDostawy->SetDate(Today() + 3);

        // Enter moves through the fields of the dates page.
        form.findChild<QTabWidget *>(QStringLiteral("ts"))->setCurrentIndex(1);
        // QApplication::focusWidget is null unless one of the program's windows is active, so the
        // form is activated and waited for before the key presses.
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        // Two steps of the Enter order: from the invoice number to the issue date, and from the
        // delivery checkbox to the date it has just enabled. A disabled date box could not receive
        // the focus.
        for (auto [from, to] : {std::pair<QWidget *, QWidget *>{e.ceNumerFaktury, e.defDataWystawienia},
                                {e.cbDataDostawy, e.deDataDostawy}}) {
            from->setFocus();
            QTest::keyClick(from, Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), to) << from->objectName().toStdString();
        }
        PressButton(form, QStringLiteral("bOK"));
    });
    ASSERT_TRUE(EdytujFakture(d));

    // Read back from the file.
    ASSERT_TRUE(SaveAllLists());
    FreeDocumentLists();
    StartDocumentLists();
    ASSERT_EQ(InvoicesList()->Count(), 1);
    auto *again = dynamic_cast<TFaktura *>(InvoicesList()->GetItem(0));
    ASSERT_NE(again, nullptr);
    // What the editor calls the delivery date is kept in the document as the dispatch date.
    EXPECT_EQ(again->DispatchDate(), Today() + 3);
    EXPECT_EQ(again->OrderDate(), Today() - 7);

    TeEdycjaFaktury editor(again);
    // Only the order date is unticked; the other one is checked as well, since clearing one date
    // must not take the other with it.
    editor.cbDataZamowienia->setChecked(false);
    editor.bOKClick();
    EXPECT_EQ(again->OrderDate(), TDateTime()) << "an unchecked date is none";
    EXPECT_EQ(again->DispatchDate(), Today() + 3);
}

// The seller comes from the current user after a question, the buyer from the contractor picker.
// Both stay in the editor until OK, which is why the document is compared only after bOKClick.
TEST_F(Editors, TheSellerAndTheBuyerAreTakenAnew)
{
    // The item class is registered before the party lists are created, and the guard frees those
    // lists again, as the fixture does not handle them.
    RegisterPartyItemClass();
    CreatePartyLists();
    const auto freeParties = qScopeGuard([] { FreePartyLists(); });
    auto *user = new tVqxItem;
    user->Dane.Firma = QStringLiteral("Nowa Firma");
    UsersList()->Add(user);
    // Being in the list is not enough: the seller label offers the current user, so the new item
    // has to be made current.
    UsersList()->SetCurrent(user);
    auto *buyer = new tVqxItem;
    buyer->Dane.Firma = QStringLiteral("Nowy Nabywca");
    ContractorsList()->Add(buyer);
    TFaktura *d = Invoice("10");
    d->DaneFirmy.Edit().Firma = QStringLiteral("Stara Firma");
    d->DaneKontrahenta.Edit().Firma = QStringLiteral("Stary Nabywca");

    TeEdycjaFaktury editor(d);
    // Answered "no" first. The expected text ends with the user's line, so the question must name
    // whose data would be put in.
    seam.ExpectMessage(false, QStringLiteral(u"Czy wstawić dane bieżącego użytkownika?\r\n") +
                                  DaneListLine(user->Dane));
    editor.vqxClickableLabel9Click();
    editor.bOKClick();
    EXPECT_EQ(d->DaneFirmy->Firma, QStringLiteral("Stara Firma")) << "not confirmed";

    seam.ExpectMessage(true, QStringLiteral(u"Czy wstawić dane bieżącego użytkownika?"));
    editor.vqxClickableLabel9Click();
    seam.ExpectForm(QStringLiteral("TeWyborKontrahenta"), [buyer](TVqxForm &form) {
        auto &f = static_cast<TeWyborKontrahenta &>(form);
        // The row is selected and then sgClick is called by hand, because a selection made by code
        // is not a mouse click; after that the command takes the selected contractor.
        ASSERT_TRUE(SelectGridObject(f.sg, buyer));
        f.sgClick();
        f.Wybierzjakoaktywnego1Click();
    });
    // This click opens the contractor picker, and the choice ends up in the buyer's data, not in
    // the seller's.
    editor.lbPoprawSprzedawceClick();
    editor.bOKClick();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(d->DaneFirmy->Firma, QStringLiteral("Nowa Firma"));
    EXPECT_EQ(d->DaneKontrahenta->Firma, QStringLiteral("Nowy Nabywca"));
}

TEST_F(Editors, EarlierTextsFillTheTextsBeforeAndAfterTheLines)
{
    // The collected texts outlive a single test. They are cleared before it, so that entry 0 is
    // the text of the invoice made below, and after it, so that they do not reach the next test.
    ClearExtraTexts();
    const auto clearTexts = qScopeGuard([] { ClearExtraTexts(); });
    TFaktura *earlier = Invoice("10");
    earlier->SetTextBeforeLines(QStringLiteral(u"Zamówienie nr 5\r\nz 1 czerwca"));
    earlier->SetTextAfterLines(QStringLiteral(u"Dziękujemy"));
    TFaktura *d = Invoice("20");
    TeEdycjaFaktury editor(d);
    // Answers the coming list with its first entry. One pick is queued for each of the two labels,
    // the first filling the text before the lines and the second the text after them.
    seam.ExpectPick(0, QStringLiteral(u"Wybierz jeden z tekstów"));
    editor.vqxClickableLabel2Click();
    // QPlainTextEdit gives back line breaks as a single \n, so the \r\n of the stored text is
    // expected without its \r here.
    EXPECT_EQ(editor.eDodatkowyTekstPrzed->toPlainText(), QStringLiteral(u"Zamówienie nr 5\nz 1 czerwca"));
    seam.ExpectPick(0, QStringLiteral(u"Wybierz jeden z tekstów"));
    editor.Label2Click();
    editor.bOKClick();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(d->TextAfterLines(), QStringLiteral(u"Dziękujemy"));
    // Only the beginning is compared, because the line break between the two rows has passed
    // through the text box.
    EXPECT_TRUE(d->TextBeforeLines().startsWith(QStringLiteral(u"Zamówienie nr 5")));
}

// The same document is opened twice, first as a plain invoice and then as a correction. The
// columns are chosen when the editor is built, so a second editor is needed after SetCorrection.
TEST_F(Editors, ACorrectionShowsTheValuesBeforeItInTheLastColumns)
{
    TFaktura *d = Invoice("10");
    {
        TeEdycjaFaktury editor(d);
        for (int col = 9; col <= 11; ++col)
            EXPECT_TRUE(editor.sg->IsHiddenColumn(col)) << col;
    }
    d->SetCorrection(true);
    TTowaryItem *line = d->Line(0);
    line->SetQuantityBefore(Zl("3"));
    line->SetPriceBefore(Zl("12"));
    line->SetVatRateBefore(Money::FromInteger(7));
    TeEdycjaFaktury editor(d);
    ASSERT_EQ(editor.sg->ColCount(), 12);
    for (int col = 9; col <= 11; ++col)
        EXPECT_FALSE(editor.sg->IsHiddenColumn(col)) << col;
    // Row 0 holds the titles, so row 1 is the first line. The expected texts come from the
    // program's own formatting functions, which keeps the test independent of the number of
    // decimals shown.
    EXPECT_EQ(editor.sg->PlainCell(1, 9), CurrToStrShort(Zl("3")));
    EXPECT_EQ(editor.sg->PlainCell(1, 10), d->FormatPrice(Zl("12")));
    EXPECT_EQ(editor.sg->PlainCell(1, 11), VatRateText(Money::FromInteger(7)));
}

// Fills the less used fields of a line, checks that the editor shows them, changes some and
// presses OK. Afterwards the changed ones must be new and the untouched ones exactly as before.
TEST_F(Editors, TheLineEditorsFurtherFieldsRoundTrip)
{
    TFaktura *d = Invoice("10");
    TTowaryItem *line = d->Line(0);
    TChoiceList lumpSums, bookColumns;
    FillLumpSumCategories(lumpSums);
    FillBookColumns(bookColumns);
    // At least two categories are needed because the test changes the line from the second to the
    // first.
    ASSERT_GE(lumpSums.size(), 2);
    ASSERT_GE(bookColumns.size(), 2);
    line->SetGroup(QStringLiteral(u"Narzędzia"));
    line->SetProducer(QStringLiteral("Fabryka"));
    line->SetPackaging(QStringLiteral("karton"));
    line->SetPiecesPerPackage(4);
    line->SetParts(2);
    line->SetLumpSumCategory(lumpSums[1].Index);
    // A value outside the list must survive an OK that did not touch the field. An editor that
    // stored whatever its box happens to show would turn 77 into something else.
    line->SetBookColumn(77); // a column this list does not know
    line->SetPriceBefore(Zl("9,5"));
    line->SetQuantityBefore(Zl("2"));
    line->SetDiscountBefore(5.0);
    line->SetVatRateBefore(Money::FromInteger(7));
    {
        TeEdycjaPozycjiFaktury editor(line, d);
        EXPECT_EQ(editor.cbGrupa->currentText(), QStringLiteral(u"Narzędzia"));
        EXPECT_EQ(editor.cbProducent->currentText(), QStringLiteral("Fabryka"));
        EXPECT_EQ(editor.eOpakowanie->currentText(), QStringLiteral("karton"));
        EXPECT_EQ(editor.eIleSztuk->Value(), Zl("4"));
        EXPECT_EQ(editor.eIleCzesci->Value(), Zl("2"));
        EXPECT_EQ(editor.cbRodzajRyczalt->currentText(), lumpSums[1].Text);
        EXPECT_EQ(editor.eCenaPrzedKorekta->Value(), Zl("9,5"));
        EXPECT_EQ(editor.eIloscPrzedKorekta->Value(), Zl("2"));
        EXPECT_EQ(editor.eRabatPrzedKorekta->Value(), Zl("5"));
        EXPECT_EQ(editor.eStawkaVATprzedkorekta->currentText(), QStringLiteral("7%"));
        EXPECT_FALSE(editor.pKorekta->isHidden());
        EXPECT_EQ(editor.lbIloscJm->text(), QStringLiteral("szt."));
        // Typing another unit must reach the labels beside the quantities at once, before OK, as
        // the label of the quantity before the correction shows.
        editor.eTowarJm->setCurrentText(QStringLiteral("kg"));
        EXPECT_EQ(editor.lbIloscPrzedKorektaJm->text(), QStringLiteral("kg"));
        editor.ceIlosc->SetValue(Zl("1234,125"));
        EXPECT_EQ(editor.ceIlosc->Value(), Zl("1234,125")) << "the unit stays out of the number";
        editor.eCena->SetValue(Zl("12,3456"));

        editor.cbProducent->setCurrentText(QStringLiteral("Inna"));
        editor.eIleCzesci->SetInteger(3);
        // The box is searched by the category's stored index, since its position in the list need
        // not be the same number.
        editor.cbRodzajRyczalt->setCurrentIndex(editor.cbRodzajRyczalt->findData(lumpSums[0].Index));
        editor.eIloscPrzedKorekta->SetValue(Zl("1,25"));
        editor.eRabatPrzedKorekta->SetValue(Zl("2,5"));
        editor.bOKClick();
        EXPECT_EQ(editor.ModalResult(), mrOk);
    }
    EXPECT_EQ(line->Group(), QStringLiteral(u"Narzędzia"));
    EXPECT_EQ(line->Producer(), QStringLiteral("Inna"));
    EXPECT_EQ(line->Packaging(), QStringLiteral("karton"));
    EXPECT_EQ(line->Unit(), QStringLiteral("kg"));
    EXPECT_EQ(line->Quantity(), Zl("1234,125")) << "quantities and prices keep four decimals";
    EXPECT_EQ(line->Price(), Zl("12,3456"));
    EXPECT_EQ(line->PiecesPerPackage(), 4);
    EXPECT_EQ(line->Parts(), 3);
    EXPECT_EQ(line->LumpSumCategory(), lumpSums[0].Index);
    EXPECT_EQ(line->BookColumn(), 77) << "kept as it was";
    EXPECT_EQ(line->PriceBefore(), Zl("9,5"));
    EXPECT_EQ(line->QuantityBefore(), Zl("1,25"));
    // The discount is a floating-point number; 2.5 has an exact binary form, so comparing for
    // equality is sound here.
    EXPECT_EQ(line->DiscountBefore(), 2.5);
    EXPECT_EQ(line->VatRateBefore(), Money::FromInteger(7));
}

TEST_F(Editors, PaymentsGridTitlesEveryColumnAndSumsOnlyTheAmounts)
{
    TFaktura *d = Invoice("81,97");
    // One payment with the first flag set and one with the third, so that each fills a different
    // mark column: row 1 gets "G" in column 2, row 2 gets "P" in column 3.
    d->Wplaty().AddRaw(NewWplata(QStringLiteral("gotówką"), Zl("40"), Today(), true, false, false).release());
    d->Wplaty().AddRaw(NewWplata(QStringLiteral("przelewem"), Zl("20"), Today(), false, false, true).release());
    d->SetPaymentsStored(true);
    seam.ExpectForm(QStringLiteral("TeZaplataZaFakture"), [](TVqxForm &form) {
        const TVqxGrid &sg = *static_cast<TeZaplataZaFakture &>(form).sg;
        QStringList titles;
        for (int col = 0; col < sg.ColCount(); ++col)
            titles << sg.Cell(0, col);
        EXPECT_EQ(titles, (QStringList{u"Lp"_qs, u"Kwota"_qs, u"Gotówka"_qs, u"Przelew / karta"_qs, u"Data"_qs,
                                       u"Tytułem"_qs}));
        // Each mark stands under its title, and the row's title under "Tytułem".
        EXPECT_EQ(sg.Cell(1, 2), u"G"_qs);
        EXPECT_EQ(sg.Cell(2, 3), u"P"_qs);
        EXPECT_EQ(sg.Cell(2, 5), u"przelewem"_qs);
        // The footer is the last row: titles in row 0, two payments in rows 1 and 2, the sum in
        // row 3. A further row would move it, so its place is asserted before its cells are read.
        const int footer = sg.RowCount() - 1;
        ASSERT_EQ(footer, 3);
        // 40,00 + 20,00 = 60,00. Only column 1 may carry a sum; the loop below expects the marks,
        // the date and the title to stay empty in the footer.
        EXPECT_TRUE(sg.Cell(footer, 1).contains(MoneyToText(Zl("60")))) << sg.Cell(footer, 1).toStdString();
        for (int col = 2; col < sg.ColCount(); ++col)
            EXPECT_EQ(sg.Cell(footer, col), QString()) << col;
        PressButton(form, QStringLiteral("bOK"));
    });
    EXPECT_TRUE(ShowZaplataZaFakture(d));
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(Editors, EscClosesThePaymentsDialogKeepingWhatWasRecorded)
{
    TFaktura *d = Invoice("81,97"); // 100,00 gross
    seam.ExpectForm(QStringLiteral("TeZaplataZaFakture"), [this](TVqxForm &form) {
        // A handler that changes nothing accepts the box as proposed, which here is the whole
        // 100,00 still due. It is queued inside the form's handler because the box is opened from
        // within the form.
        seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &) {});
        static_cast<TeZaplataZaFakture &>(form).bDodajZaliczkiWplatyClick();
        // Esc ends this dialog with mrOk and not as a cancel: the payment has been recorded
        // already, and leaving without the closing step would keep the document unsettled.
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_EQ(form.ModalResult(), mrOk);
    });
    EXPECT_TRUE(ShowZaplataZaFakture(d));
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(d->GetPaymentsTotal(), Zl("100"));
    EXPECT_TRUE(d->Paid()) << "settled as OK settles it";
}

// Two invoices of 100,00 with 40,00 paid, so 60,00 is due. Paying 60 settles exactly; paying 60,01
// is 0,01 too much, is asked about and settles as well. The last part shows an advance invoice
// being refused.
TEST_F(Editors, PaymentsSettleWhatIsPaidAndOverpaid)
{
    for (const char *extra : {"60", "60,01"}) {
        TFaktura *d = Invoice("81,97"); // 100,00 gross at 22 %
        ASSERT_EQ(d->GetGrossTotal(), Zl("100"));
        AddPayment(*d, "40");
        seam.ExpectForm(QStringLiteral("TeZaplataZaFakture"), [this, extra](TVqxForm &form) {
            auto &z = static_cast<TeZaplataZaFakture &>(form);
            EXPECT_EQ(z.lbPozostajeDoZAplaty->text(), MoneyToText(Zl("60")));
            seam.ExpectInputBox([extra](const TInputBoxRequest &r, TInputBoxResult &res) {
                // The box carries amounts as integer units of Money, not as złoty, so both the
                // proposal and the typed amount are converted with Units().
                EXPECT_EQ(r.Amount[0], Zl("60").Units());
                res.Amount[0] = Zl(extra).Units();
            });
            // The question is queued only for 60,01. If it were queued for 60 as well, AllAnswered
            // would fail there.
            if (Zl(extra) > Zl("60"))
                seam.ExpectMessage(true, QStringLiteral(u"Nadpłata wyniesie 0,01 zł"));
            z.bDodajZaliczkiWplatyClick();
            PressButton(form, QStringLiteral("bOK"));
        });
        EXPECT_TRUE(ShowZaplataZaFakture(d));
        EXPECT_TRUE(seam.AllAnswered());
        EXPECT_TRUE(d->Paid()) << extra;
        EXPECT_TRUE(d->PaymentsStored());
    }
    TFaktura *advance = Invoice("10");
    advance->SetAdvanceInvoice(true);
    // No form is queued, because the refusal comes as an error in place of the dialog.
    EXPECT_EQ(ErrorTextOf([advance] { ShowZaplataZaFakture(advance); }),
              QStringLiteral(u"Faktura zaliczkowa może potwierdzać tylko pojedynczą płatność!"));
}

// More than is still due is recorded only when the user says so (the
// question defaults to "Nie"); a change of a payment counts what is due
// without that payment. What is not confirmed leaves the payments as they were.
TEST_F(Editors, APaymentBeyondWhatIsDueIsAskedFirst)
{
    // Each case starts from 100,00 gross with 40,00 paid. A new payment of 110 makes 150, which is
    // 50,00 over. Changing the 40 to 100 is not over, since without that payment the whole 100,00
    // is due; counting the 40 as still paid would wrongly leave only 60,00.
    const struct {
        const char *What;
        bool Change;        // the 40,00 paid changed, else a new payment added
        const char *Amount; // typed
        const char16_t *Asked; // a part of the question, nullptr: none
        bool Answer;
        const char *Paid, *Remaining; // afterwards
    } cases[] = {
        {"a new payment of what is due", false, "60", nullptr, false, "100", "0,00 zł"},
        {"a new payment of 50,00 more, kept", false, "110", u"Nadpłata wyniesie 50,00 zł", true, "150", "-50,00 zł"},
        {"a new payment of 50,00 more, refused", false, "110", u"Nadpłata wyniesie 50,00 zł", false, "40",
         "60,00 zł"},
        {"the 40,00 paid changed to the whole", true, "100", nullptr, false, "100", "0,00 zł"},
        {"the 40,00 paid changed to 150,00, refused", true, "150", u"Wpłata 150,00 zł to więcej, niż pozostało do "
                                                                  u"zapłaty (100,00 zł)",
         false, "40", "60,00 zł"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TFaktura *d = Invoice("81,97"); // 100,00 gross at 22 %
        AddPayment(*d, "40");
        seam.ExpectForm(QStringLiteral("TeZaplataZaFakture"), [this, &c](TVqxForm &form) {
            auto &z = static_cast<TeZaplataZaFakture &>(form);
            form.show();
            seam.ExpectInputBox([&c](const TInputBoxRequest &, TInputBoxResult &res) {
                res.Amount[0] = Zl(c.Amount).Units();
            });
            // Asked is the part of the question that must appear; with nullptr nothing is queued,
            // so the case expects the payment to be taken straight away.
            if (c.Asked)
                seam.ExpectMessage(c.Answer, QString::fromUtf16(c.Asked));
            if (c.Change) {
                // Changing works on the selected payment. Row 1 is the first one, as row 0 holds
                // the titles.
                z.sg->SelectRow(1);
                z.bZmienZaliczkiWplatyClick();
            } else {
                z.bDodajZaliczkiWplatyClick();
            }
            // Read before OK: the label must follow each recorded payment at once, and an
            // overpayment shows as a negative amount.
            EXPECT_EQ(z.lbPozostajeDoZAplaty->text(), QString::fromUtf8(c.Remaining));
            PressButton(form, QStringLiteral("bOK"));
        });
        EXPECT_TRUE(ShowZaplataZaFakture(d));
        EXPECT_TRUE(seam.AllAnswered());
        EXPECT_EQ(d->GetPaidAmount(), Zl(c.Paid));
        EXPECT_EQ(d->Paid(), Zl(c.Paid) >= Zl("100"));
        if (c.Asked) {
            EXPECT_FALSE(seam.DefaultNoMessages.isEmpty()) << "asked with \"Nie\" as the default";
        }
        // Emptied after each case; otherwise a question from an earlier case would satisfy the
        // check of a later one.
        seam.DefaultNoMessages.clear();
    }
}

TEST_F(Editors, PaymentsOfACurrencyInvoiceWithoutARateCountNoZloty)
{
    // 1 000 000 HUF net at 22 %, issued without a rate: its gross exists in
    // forints only, so nothing of it is shown or proposed as złoty.
    const int huf = 19;
    // 1 000 000 net at 22 % is 1 220 000 gross in forints. The 40,00 paid is in złoty, so the two
    // cannot be subtracted without a rate.
    TFaktura *d = Invoice("1000000");
    d->SetCurrencyIndex(huf);
    AddPayment(*d, "40");
    ASSERT_TRUE(d->LacksExchangeRate());
    seam.ExpectForm(QStringLiteral("TeZaplataZaFakture"), [this](TVqxForm &form) {
        auto &z = static_cast<TeZaplataZaFakture &>(form);
        form.show();
        EXPECT_EQ(z.lbSumaBrutto->text(), MoneyToTextIn(huf, Zl("1220000")));
        EXPECT_EQ(z.lbSumaWplat->text(), MoneyToText(Zl("40")));
        EXPECT_EQ(z.lbPozostajeDoZAplaty->text(), QStringLiteral(u"nie wiadomo – dokument w walucie HUF nie ma kursu"));
        EXPECT_FALSE(z.bWezwanieDoZaplaty->isVisible());
        // With nothing known to be due the box must propose 0. Proposing 1 220 000 would take
        // forints for złoty.
        seam.ExpectInputBox([](const TInputBoxRequest &r, TInputBoxResult &) { EXPECT_EQ(r.Amount[0], 0); });
        z.bDodajZaliczkiWplatyClick();
        PressButton(form, QStringLiteral("bOK"));
    });
    EXPECT_TRUE(ShowZaplataZaFakture(d));
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_FALSE(d->Paid()) << "forints are not settled by złoty";
}

// A payment recorded at the payments dialog: the dialog is one step, so the
// new payment's OK writes nothing, and the dialog's end makes the document
// durable once, as one new image of it in the journal beside the invoices
// file; the file itself is not written. Read again, the document holds the
// payment and is settled.
TEST_F(Editors, APaymentIsOneJournalledImagePerOkAndReadBack)
{
    // An extra invoice comes first, so the paid one is at position 1 and the journal has to bring
    // the payment back to the right document, not just to the first.
    Invoice("10");
    TFaktura *d = Invoice("81,97"); // 100,00 gross at 22 %
    // Writes the whole file, so that the starting point is on disk and the journal afterwards
    // holds only what the dialog changed.
    ASSERT_TRUE(InvoicesList()->Save());
    // Holding its lock, as the invoices module does.
    InvoicesList()->Relock();
    const QString file = InvoicesList()->FileName;
    const QString journal = JournalNameOf(file);
    // Compared after the payment and again after the reading: an equal stamp shows that the
    // invoices file was not rewritten.
    const TFileStamp written = FileStampOf(file);
    // The images in the journal: its records after the 56 bytes of its
    // header, by their lengths.
    const auto records = [&journal] {
        // A journal that cannot be opened counts as having no records, which is the expected state
        // before the first commit.
        QFile f(journal);
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray bytes = f.readAll();
        int n = 0;
        // Each record has a 20-byte head with the length of its data at offset 12, as a
        // little-endian 32-bit number. With 100 bytes of data the record at 56 ends at 176, where
        // the next one starts. The loop stops when fewer than 20 bytes are left, so it does not
        // read a length past the end.
        for (qsizetype at = 56; at + 20 <= bytes.size(); ++n)
            at += 20 + qFromLittleEndian<quint32>(bytes.constData() + at + 12);
        return n;
    };
    // Starts at -1, so that a handler that did not run cannot be taken for a journal with 0
    // records.
    int afterPayment = -1;
    seam.ExpectForm(QStringLiteral("TeZaplataZaFakture"), [&](TVqxForm &form) {
        auto &z = static_cast<TeZaplataZaFakture &>(form);
        form.show();
        seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &) {});
        QTest::mouseClick(z.bDodajZaliczkiWplaty, Qt::LeftButton, {}, z.bDodajZaliczkiWplaty->rect().center());
        // Counted while the dialog is still open, between recording the payment and the closing
        // OK. This is the only moment that shows whether the payment alone wrote something.
        afterPayment = records();
        PressButton(form, QStringLiteral("bOK"));
    });
    // As the invoices module gives the command.
    RunCommand([d] { EXPECT_TRUE(ShowZaplataZaFakture(d)); });
    EXPECT_EQ(afterPayment, 0);
    EXPECT_EQ(records(), 1);
    EXPECT_TRUE(FileStampOf(file) == written);

    FreeDocumentLists();
    StartDocumentLists();
    ASSERT_EQ(InvoicesList()->Count(), 2);
    // Position 1, the second invoice made. It is a new object built from the file and the journal,
    // so d must not be used from here on.
    auto *read = static_cast<TCustomFaktura *>(InvoicesList()->GetItem(1));
    ASSERT_EQ(read->Wplaty().Count(), 1);
    EXPECT_EQ(read->GetPaymentsTotal(), Zl("100"));
    EXPECT_TRUE(read->Paid());
    // The read takes the journal over as it lies: no whole file is written
    // for it.
    EXPECT_TRUE(QFileInfo::exists(journal));
    EXPECT_TRUE(FileStampOf(file) == written);
    // What reading the images repaired (the lines' codes, as the file's own
    // documents have them repaired) is no change: nothing waits to be saved,
    // so a run that only reads writes nothing at its end, and the next OK
    // appends to the journal taken over.
    EXPECT_TRUE(ListChangesDurable(*InvoicesList()));
    // A further change to the document that was read back. Its commit must append a second record
    // to the journal taken over, not start a new one or rewrite the file.
    read->Wplaty().Add(NewWplata(QStringLiteral(u"dopłata"), Zl("1"), Today(), true, false, false).release());
    ASSERT_TRUE(CommitChangedData());
    EXPECT_EQ(records(), 2);
    EXPECT_TRUE(FileStampOf(file) == written);
}

// Stands for the receipt the cash wizard records: its summary gives its
// number and date, as a cash entry's does.
class TStandInReceipt : public TvqxGenericItem {
public:
    void GetStdDane(TvqxStdDane &dane) const override
    {
        // The base fills the summary first; called after the two assignments it could overwrite
        // the number and the date.
        TvqxGenericItem::GetStdDane(dane);
        dane.Numer = QStringLiteral("KP/3/2007");
        dane.Data = EncodeDate(2007, 6, 13);
    }
};

TEST_F(Editors, AReceiptForAPaymentNamesTheCashDocumentItMade)
{
    TFaktura *d = Invoice("81,97");
    AddPayment(*d, "40");
    auto *payment = dynamic_cast<TWplata *>(d->Wplaty().RawItem(0));
    ASSERT_TRUE(payment);
    // Lives on the test's stack and is handed out by address, so it has to exist for as long as
    // the dialog can ask for the last receipt.
    TStandInReceipt kp;
    QList<Money> asked;
    // Drives both services together: while false the wizard reports a cancel and there is no last
    // receipt, and once true both report success. The handler switches it between the two clicks.
    bool recorded = false;
    DocumentsServices().ShowNewKPFor.Register([&](const TDane &, const QString &, Money amount) {
        asked << amount;
        return recorded;
    });
    DocumentsServices().LastKP.Register([&]() -> tVqxObject * { return recorded ? &kp : nullptr; });
    seam.ExpectForm(QStringLiteral("TeZaplataZaFakture"), [&](TVqxForm &form) {
        auto &z = static_cast<TeZaplataZaFakture &>(form);
        SelectGridObject(z.sg, payment);
        // Cancelled in the wizard: the payment stays as it was.
        z.bDrukujKPClick();
        EXPECT_FALSE(payment->CashDocumentMade());
        recorded = true;
        z.bDrukujKPClick();
        PressButton(form, QStringLiteral("bOK"));
    });
    EXPECT_TRUE(ShowZaplataZaFakture(d));
    // Both clicks, the cancelled one too, must have offered the payment's own amount, 40,00, and
    // not the invoice's 100,00.
    EXPECT_EQ(asked, (QList<Money>{Zl("40"), Zl("40")}));
    EXPECT_TRUE(payment->CashDocumentMade());
    // Number and date come from the summary of the last receipt, so the payment points to the cash
    // document that was really made.
    EXPECT_EQ(payment->CashDocumentNumber(), QStringLiteral("KP/3/2007"));
    EXPECT_EQ(payment->CashDocumentDate(), EncodeDate(2007, 6, 13));
}

// Lines typed in the line editor: the document's existing lines, then the
// typed line; the message expected, or none.
TEST_F(Editors, TheLineEditorRefusesAmountsBeyondTheRange)
{
    // The first case is about 1 000 000 000 000 000 net before VAT, the second two lines of 500
    // 000 000 000 000, the third 800 000 000 000 000 plus 22 %, or 976 000 000 000 000. The fifth
    // has a small value but a quantity of 2 147 483 648, one more than a signed 32-bit number
    // holds. The last, about 1 220 000 000 000 gross, must pass.
    const struct {
        const char *What;
        std::vector<std::pair<const char *, const char *>> Existing; // quantity, price at 0 %
        const char *Quantity, *Price;
        int Rate;
        const char *Error; // empty: accepted
    } cases[] = {
        {"999 999 999,99 x 1 000 000 at 22 %", {}, "1000000", "999999999,99", 22, "Wartość pozycji „Beta”"},
        {"a second line of 500 000 000 000 000 at 0 %", {{"1000000000", "500000"}}, "1000000000", "500000", 0,
         "Suma dokumentu przekracza zakres kwot programu"},
        {"800 000 000 000 000 at 22 %", {}, "1000000000", "800000", 22, "Wartość pozycji „Beta”"},
        {"2 147 483 647 x 2 147 483 647", {}, "2147483647", "2147483647", 22, "Wartość pozycji „Beta”"},
        {"a quantity beyond what a line can count", {}, "2147483648", "1", 22, "Ilość w pozycji „Beta”"},
        {"999 999 999,99 x 1000 at 22 %", {}, "1000", "999999999,99", 22, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TFaktura doc;
        for (const auto &[quantity, price] : c.Existing)
            AddLine(doc, quantity, price, 0, QStringLiteral("Alfa"));
        // The line is made for the document, but the test does not add it, like a line still being
        // typed. The total must therefore be worked out from the existing lines plus this one.
        TTowaryItem line(&doc);
        TeEdycjaPozycjiFaktury editor(&line, &doc);
        editor.eTowarNazwa->setCurrentText(QStringLiteral("Beta"));
        editor.eTowarEan->setCurrentText(QStringLiteral("BETA"));
        editor.eTowarJm->setCurrentText(QStringLiteral("szt."));
        editor.eCena->SetValue(Zl(c.Price));
        editor.ceIlosc->SetValue(Zl(c.Quantity));
        editor.eStawkaVAT->setCurrentText(VatRateText(Money::FromInteger(c.Rate)));
        const QString error = ErrorTextOf([&] { editor.bOKClick(); });
        // An empty Error stands for a line that must be accepted; the others are compared only by
        // the beginning of the message.
        if (*c.Error) {
            EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.Error))) << error.toStdString();
            EXPECT_EQ(line.Price(), Money()) << "nothing written";
            EXPECT_EQ(line.Name(), QString());
        } else {
            EXPECT_EQ(error, QString());
            EXPECT_EQ(line.Price(), Zl(c.Price));
        }
    }
}

// The line editor's quantity, discount and price typed as the table types
// them, OK pressed: each stores what its box shows once the focus left, or
// the OK names the field and the text (or the discount's range) and writes
// nothing; an unreadable price is never "not given".
TEST_F(Editors, TheLineEditorStoresWhatItsBoxShowsOrRefusesItByName)
{
    TFaktura *d = Invoice("10");
    TTowaryItem *line = d->Line(0);
    // Each box is tied to the getter that shows what was stored. The discount has nullptr, because
    // its getter returns a floating-point number and does not fit the type; the same nullptr marks
    // it below as the one field with an upper limit.
    const struct {
        const char *Field;
        TvqxCurrencyEdit *TeEdycjaPozycjiFaktury::*Box;
        Money (TTowaryItem::*Stored)() const;
    } boxes[] = {
        {"Ilość", &TeEdycjaPozycjiFaktury::ceIlosc, &TTowaryItem::Quantity},
        {"Cena", &TeEdycjaPozycjiFaktury::eCena, &TTowaryItem::Price},
        {"Rabat %", &TeEdycjaPozycjiFaktury::eRabat, nullptr},
    };
    for (const auto &b : boxes) {
        const QString field = QString::fromUtf8(b.Field);
        for (const TTypedNumber &row : TypedNumbers()) {
            const TTypedNumber n = row.On(TTypedRoad::Box);
            const QString text = QString::fromUtf16(n.Text);
            SCOPED_TRACE(field.toStdString() + " " + text.toStdString());
            // The line is shared by all rows and an accepted row writes into it, so the three
            // values are set back each time. Without this, "nothing written" would compare with
            // the previous row's result.
            line->SetQuantity(Zl("1"));
            line->SetPrice(Zl("10"));
            line->SetDiscount(0);
            TeEdycjaPozycjiFaktury editor(line, d);
            TvqxCurrencyEdit *box = editor.*b.Box;
            // The focus leaves the box before OK, so the text has already been read and
            // reformatted as it would be for a user who moves on to the next field.
            PasteTextAndLeave(box, text);
            // Only the discount is limited: 150 is refused in "Rabat %" but is a valid quantity or
            // price. Exactly 100 is still allowed.
            const bool beyond100 = n.Value && !b.Stored && TypedNumberValue(n) > Zl("100");
            if (!n.Value)
                seam.ExpectMessage(true, TypedNumberRefusalPart(n, field));
            else if (beyond100)
                seam.ExpectMessage(true, QStringLiteral("Rabat ") + CurrToStrShort(TypedNumberValue(n)) +
                                             QStringLiteral(u"% w polu „Rabat %” jest poza zakresem (najwyżej 100%)!"));
            // The button is pressed as a user would press it, so a refusal arrives as a message
            // answered by the seam and not as an error caught by the test.
            PressButton(editor, QStringLiteral("bOK"));
            ASSERT_TRUE(seam.AllAnswered());
            if (!n.Value || beyond100) {
                EXPECT_EQ(editor.ModalResult(), mrNone);
                EXPECT_EQ(line->Quantity(), Zl("1")) << "nothing written";
                EXPECT_EQ(line->Price(), Zl("10"));
                EXPECT_EQ(line->Discount(), 0.0);
                continue;
            }
            EXPECT_EQ(editor.ModalResult(), mrOk);
            // The stored number and the text in the box must agree, so the box is compared with
            // the same value put through its own display format.
            EXPECT_EQ(box->text(), TvqxNumberEdit::FormatValue(TypedNumberValue(n), box->DisplayFormat()));
            if (b.Stored)
                EXPECT_EQ((line->*b.Stored)(), TypedNumberValue(n));
            else
                EXPECT_EQ(Money::FromValue(line->Discount()), TypedNumberValue(n));
        }
    }
}

// The document's discount typed as the table types it, OK pressed.
TEST_F(Editors, TheDocumentsDiscountIsStoredAsShownOrRefusedByName)
{
    TFaktura *d = Invoice("10");
    for (const TTypedNumber &row : TypedNumbers()) {
        const TTypedNumber n = row.On(TTypedRoad::Box);
        const QString text = QString::fromUtf16(n.Text);
        SCOPED_TRACE(text.toStdString());
        // Set back to zero for each row, so that after a refusal zero can only mean that nothing
        // was written.
        d->SetDiscount(Money());
        TeEdycjaFaktury editor(d);
        PasteTextAndLeave(editor.eRabat, text);
        // The limit is on the upper side only: a negative discount is a surcharge, which the test
        // after this one uses.
        const bool beyond100 = n.Value && TypedNumberValue(n) > Zl("100");
        if (!n.Value)
            seam.ExpectMessage(true, TypedNumberRefusalPart(n, QStringLiteral("Rabat %")));
        else if (beyond100)
            seam.ExpectMessage(true, QStringLiteral(u"jest poza zakresem (najwyżej 100%)!"));
        PressButton(editor, QStringLiteral("bOK"));
        ASSERT_TRUE(seam.AllAnswered());
        EXPECT_EQ(d->Discount(), n.Value && !beyond100 ? TypedNumberValue(n) : Money());
        EXPECT_EQ(editor.ModalResult(), n.Value && !beyond100 ? mrOk : mrNone);
    }
}

TEST_F(Editors, TheDocumentEditorRefusesADiscountThatTakesTheTotalBeyondTheRange)
{
    TFaktura *d = Invoice("10");
    // 1 000 000 000 x 500 000 at 0 % makes 500 000 000 000 000. A surcharge of 90 % gives 950 000
    // 000 000 000 and is refused; 80 % gives 900 000 000 000 000 and fits.
    d->Line(0)->SetQuantity(Zl("1000000000"));
    d->Line(0)->SetPrice(Zl("500000"));
    d->Line(0)->SetVatRate(Money());
    TeEdycjaFaktury editor(d);
    editor.eRabat->SetValue(Zl("-90")); // a surcharge of 90 %
    // A second field is changed along with the discount, to show that the total is checked before
    // anything is written: the refused OK must leave the number alone too.
    editor.ceNumerFaktury->setText(QStringLiteral("Faktura/8/2007"));
    const QString error = ErrorTextOf([&] { editor.bOKClick(); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("Suma dokumentu przekracza zakres kwot programu"))) << error.toStdString();
    EXPECT_EQ(d->Discount(), Money()) << "nothing written";
    EXPECT_EQ(d->Number(), QStringLiteral("Faktura/7/2007"));
    // The same editor is used again after the refusal, so a refused OK has to leave the form ready
    // for a corrected value.
    editor.eRabat->SetValue(Zl("-80"));
    EXPECT_EQ(ErrorTextOf([&] { editor.bOKClick(); }), QString());
    EXPECT_EQ(d->GetGrossTotal(), Zl("900000000000000"));
}

// A margin invoice has no net prices to switch to: the editor shows it in
// gross prices, the box fixed, and one stored in net prices reads (and is
// saved) as what the buyer pays, its VAT within the margin.
TEST_F(Editors, AMarginInvoiceIsInGrossPricesWhateverItWasStoredWith)
{
    auto *d = new TFaVATmarza;
    d->SetNumber(QStringLiteral("FM/1/2007"));
    d->SetIssueDate(Today());
    // Set to net prices on purpose, a state the editor would not produce, to see that the document
    // is still read in gross prices.
    d->SetGrossPrices(false);
    // Sold for 1 220,00 and bought for 1 000,00, so the margin is 220,00. Its VAT is 220 x 22 /
    // 122 = 39,67, which leaves 180,33 net of the margin, or 1 180,33 with the purchase included.
    AddLine(*d, "1", "1220", 22, QStringLiteral("Rower"))->SetPurchasePrice(Zl("1000"));
    InvoicesList()->Add(d);
    for (const bool perLine : {false, true}) {
        SCOPED_TRACE(perLine ? "VAT per line" : "VAT per rate");
        d->SetVatPerLine(perLine);
        TeEdycjaFaktury editor(d);
        EXPECT_TRUE(editor.cbWgCenBrutto->isChecked());
        EXPECT_FALSE(editor.cbWgCenBrutto->isEnabled());
        // (The net of a row keeps the purchase, that of a line leaves it out.)
        EXPECT_EQ(editor.lbPodsumowanie->text(),
                  QStringLiteral(u"razem netto <b>%1 zł</b>, VAT 39,67 zł, brutto <b>1.220,00 zł</b>")
                      .arg(perLine ? QStringLiteral("180,33") : QStringLiteral("1.180,33")));
        // A disabled box can still be changed by code, so this checks that OK does not rely on the
        // box being locked.
        editor.cbWgCenBrutto->setChecked(false); // whatever a script might do
        EXPECT_EQ(ErrorTextOf([&] { editor.bOKClick(); }), QString());
        EXPECT_EQ(d->GetGrossTotal(), Zl("1220"));
        EXPECT_EQ(d->GetVatTotal(), Zl("39,67"));
    }
}

TEST_F(Editors, TheLineEditorShowsAndTakesRatesByName)
{
    // The special rates are stored as codes but shown and typed as names. The cases show that "zw"
    // is understood without its full stop, that a code typed as a number is taken, and that 7,5
    // may be followed by a space and a percent sign.
    const struct {
        int stored;
        const char16_t *shown, *typed;
        int written; // 1000: refused
    } cases[] = {
        {kVatExempt, u"zw.", u"nie podl.", kVatNotSubject},
        {kVatNotSubject, u"nie podl.", u"zw", kVatExempt},
        {kVatMargin, u"marża", u"7,5 %", 0},
        {22, u"22%", u"-2", kVatNotSubject},
        {22, u"22%", u"7 proc.", 1000},
    };
    for (const auto &c : cases) {
        TFaktura *d = Invoice("10");
        TTowaryItem *line = d->Line(0);
        line->SetVatRate(Money::FromInteger(c.stored));
        // The rate before the correction goes through the same naming as the rate itself, so both
        // boxes are expected to show the same text.
        line->SetVatRateBefore(Money::FromInteger(c.stored));
        line->SetCode(QStringLiteral("ALFA"));
        TeEdycjaPozycjiFaktury editor(line, d);
        EXPECT_EQ(editor.eStawkaVAT->currentText(), QString::fromUtf16(c.shown));
        EXPECT_EQ(editor.eStawkaVATprzedkorekta->currentText(), QString::fromUtf16(c.shown));
        editor.eStawkaVAT->setCurrentText(QString::fromUtf16(c.typed));
        const QString error = ErrorTextOf([&] { editor.bOKClick(); });
        if (c.written == 1000) {
            EXPECT_TRUE(error.contains(QStringLiteral(u"nie jest stawką VAT"))) << error.toStdString();
            EXPECT_EQ(line->VatRate(), Money::FromInteger(c.stored)) << "nothing written";
        } else {
            EXPECT_EQ(error, QString());
            // written is a whole number and cannot hold 7,5, so 0 stands for that case here.
            EXPECT_EQ(line->VatRate(), c.written ? Money::FromInteger(c.written) : Zl("7,5"));
        }
    }
}

// "marża" is a rate of a margin invoice's line alone: the line editor of any
// other invoice neither offers it nor takes it typed (its VAT would be 0 and
// the sale filed as exempt); every other text reads as on a margin invoice.
TEST_F(Editors, TheLineEditorTakesMarzaOnAMarginInvoiceOnly)
{
    const QString margin = VatRateBoxText(Money::FromInteger(kVatMargin));
    for (const bool marginInvoice : {false, true}) {
        SCOPED_TRACE(marginInvoice ? "margin invoice" : "plain invoice");
        // The same table of typed texts is judged under two uses, so that a text refused on one
        // kind of invoice can be accepted on the other.
        const TVatRateUse use = marginInvoice ? TVatRateUse::MarginLine : TVatRateUse::DocumentLine;
        TCustomFaktura *d = nullptr;
        if (marginInvoice) {
            auto *m = new TFaVATmarza;
            m->SetNumber(QStringLiteral("FM/1/2007"));
            m->SetIssueDate(Today());
            AddLine(*m, "1", "100", 22, QStringLiteral("Alfa"));
            InvoicesList()->Add(m);
            d = m;
        } else {
            d = Invoice("100");
        }
        TTowaryItem *line = d->Line(0);
        line->SetCode(QStringLiteral("ALFA"));
        for (const TTypedVatRate &c : TypedVatRates()) {
            const QString typed = QString::fromUtf16(c.Text);
            // Set anew for each row, since an accepted text changes the line. A refusal must then
            // leave exactly 3 %.
            line->SetVatRate(Money::FromInteger(3));
            TeEdycjaPozycjiFaktury editor(line, d);
            EXPECT_EQ(editor.eStawkaVAT->findText(margin) >= 0, marginInvoice) << "the list offers it";
            editor.eStawkaVAT->setCurrentText(typed);
            const QString error = ErrorTextOf([&] { editor.bOKClick(); });
            if (RefusedIn(c, use)) {
                EXPECT_TRUE(error.startsWith(VatRateRefusal(c))) << error.toStdString();
                // The refusal must also list the names allowed for this kind of line, so that the
                // user is not offered a rate that would be refused again.
                EXPECT_TRUE(error.contains(QStringLiteral(u"Wpisz procent (np. 22) albo ") + VatRateNamesText(use)))
                    << error.toStdString();
                EXPECT_EQ(line->VatRate(), Money::FromInteger(3)) << typed.toStdString() << ": nothing written";
                continue;
            }
            EXPECT_EQ(error, QString()) << typed.toStdString();
            EXPECT_EQ(line->VatRate(), Money::FromInteger(c.Code)) << typed.toStdString();
        }
    }
    // The refusal of a plain line names the rates it may use, not "marża".
    TFaktura *plain = Invoice("100");
    plain->Line(0)->SetCode(QStringLiteral("ALFA"));
    TeEdycjaPozycjiFaktury editor(plain->Line(0), plain);
    // Typed without the Polish letter it is still recognised as the margin rate and gets its own
    // explanation, unlike "abc" below, which is no rate at all.
    editor.eStawkaVAT->setCurrentText(QStringLiteral("marza"));
    EXPECT_EQ(ErrorTextOf([&] { editor.bOKClick(); }),
              QStringLiteral(u"„marza” nie jest tu stawką VAT! Stawkę marża ma tylko pozycja faktury VAT marża. "
                             u"Wpisz procent (np. 22) albo zw. lub nie podl."));
    editor.eStawkaVAT->setCurrentText(QStringLiteral("abc"));
    EXPECT_EQ(ErrorTextOf([&] { editor.bOKClick(); }),
              QStringLiteral(u"„abc” nie jest stawką VAT! Wpisz procent (np. 22) albo zw. lub nie podl."));
}

TEST_F(Editors, TheRateKeepsTheDecimalsTypedAndTheDocumentFollowsIt)
{
    // 1 000 000 HUF net at 23 %, quoted per 100 HUF: the document's złoty
    // figures follow the rate as typed, to its fourth decimal.
    const int huf = 19;
    // The expected sums rest on a quotation per 100 forints: 1 000 000 / 100 x 1,1836 = 11 836,00
    // net, 23 % of it 2 722,28, together 14 558,28. Another unit in the currency list should fail
    // here and not in each sum.
    ASSERT_EQ(CurrencyDefinition(huf).Jednostki, 100);
    const struct {
        const char16_t *typed, *shown;
        const char *net, *vat, *gross;
    } cases[] = {
        {u"1,1836", u"1,1836", "11836", "2722,28", "14558,28"},
        {u"1.1836", u"1,1836", "11836", "2722,28", "14558,28"},
        {u"1,18", u"1,1800", "11800", "2714", "14514"},
        {u"4,32155", u"4,3216", "43216", "9939,68", "53155,68"}, // a fifth decimal: the money's own rounding
    };
    for (const auto &c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        TFaktura *d = Invoice("1000000");
        d->Line(0)->SetVatRate(Money::FromInteger(23));
        d->SetCurrencyIndex(huf);
        // A starting rate that none of the cases expects, so a typed rate that was ignored cannot
        // pass unnoticed.
        d->SetExchangeRate(Zl("1,2"));
        d->SetRateTable(QStringLiteral("240/A/NBP/2007"));
        TeEdycjaFaktury editor(d);
        editor.eKurs->setText(typed);
        // The form is not shown, so there is no real focus to lose. Sending the event directly
        // makes the box read and reformat its text as it does when the user leaves it.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(editor.eKurs, &out);
        EXPECT_EQ(editor.eKurs->text(), QString::fromUtf16(c.shown)) << typed.toStdString();
        EXPECT_EQ(ErrorTextOf([&] { editor.bOKClick(); }), QString());
        // The expected rate is taken from the text shown and not the one typed: 4,32155 must be
        // stored as 4,3216, the same number the user sees.
        EXPECT_EQ(d->ExchangeRate(), Zl(QString::fromUtf16(c.shown).toLatin1().constData())) << typed.toStdString();
        EXPECT_EQ(d->GetNetTotal(), Zl(c.net)) << typed.toStdString();
        EXPECT_EQ(d->GetVatTotal(), Zl(c.vat)) << typed.toStdString();
        EXPECT_EQ(d->GetGrossTotal(), Zl(c.gross)) << typed.toStdString();
    }
}

TEST_F(Editors, ACurrencyDocumentIsNotLetGoWithoutARate)
{
    const int huf = 19;
    // The outcome depends on the rate in the box at OK, not on the one stored: a stored 0 passes
    // once 1,1836 is typed, and a stored 1,1836 is refused once it is overwritten with 0.
    const struct {
        const char *stored; // the rate the document has
        const char16_t *typed; // typed into the rate box, or nothing
        bool refused;
    } cases[] = {
        {"0", nullptr, true},          // issued without one: shown as HUF, the rate asked for
        {"0", u"0", true},
        {"0", u"1,1836", false},
        {"1,1836", u"0", true},
        {"1,1836", nullptr, false},
    };
    for (const auto &c : cases) {
        TFaktura *d = Invoice("1000000");
        d->SetCurrencyIndex(huf);
        d->SetExchangeRate(Zl(c.stored));
        d->SetRateTable(QStringLiteral("240/A/NBP/2007"));
        TeEdycjaFaktury editor(d);
        // Shown because a refusal has to put the cursor into the rate box, which is checked below.
        editor.show();
        EXPECT_TRUE(editor.cbFakturaWalutowa->isChecked()) << c.stored;
        if (c.typed)
            editor.eKurs->setText(QString::fromUtf16(c.typed));
        const QString error = ErrorTextOf([&] { editor.bOKClick(); });
        if (c.refused) {
            EXPECT_TRUE(error.startsWith(QStringLiteral(u"Podaj kurs waluty HUF (ile złotych za 100 HUF)")))
                << error.toStdString();
            // This asks the form for its own focus child, which does not depend on the window
            // being the active one.
            EXPECT_EQ(editor.focusWidget(), editor.eKurs);
            // A refused OK must keep the currency. Falling back to index 0 would turn 1 000 000
            // forints into as many złoty.
            EXPECT_EQ(d->CurrencyIndex(), huf) << "never made a złoty document";
            EXPECT_EQ(d->ExchangeRate(), Zl(c.stored)) << "nothing written";
        } else {
            EXPECT_EQ(error, QString());
            EXPECT_EQ(d->CurrencyIndex(), huf);
            // Both accepted cases end with the same rate, one because it was typed and the other
            // because it was stored and left alone.
            EXPECT_EQ(d->ExchangeRate(), Zl("1,1836"));
        }
    }
}

} // namespace
