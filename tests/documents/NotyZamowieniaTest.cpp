// The correcting note and general order dialogs and their documents: storing
// once however often printed, printing refused while its part is missing,
// editing that keeps the number, the general-order selection, the fiscal
// report's sums and the list texts.
#include "ScriptedDialogSeam.h"
#include "support/ErrorText.h"
#include "documents/DocumentTestSupport.h"

#include "contacts/ContactsParts.h"
#include "core/Dates.h"
#include "data/GenericSlotAccess.h"
#include "data/PartyItem.h"
#include "documents/DocumentsParts.h"
#include "documents/NowaNotaKorygujaca.h"
#include "documents/NoweZamowienieOgolne.h"
#include "documents/PanelNumer.h"
#include "documents/SmallDocuments.h"
#include "documents/WybierzTowary.h"
#include "documents/FakturaPrintout.h"
#include "app/PrintEngine.h"
#include "app/PrintPage.h"
#include "printing/PrintingStartup.h"
#include "app/ModuleHost.h"
#include "app/NewDocRegistry.h"
#include "ui/ColorButton.h"
#include "ui/DateEdit.h"
#include "ui/LookupCombo.h"
#include "ui/HtmlCheckListBox.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Drives the correcting note and general order dialogs through scripted answers and checks what
// reaches the document lists, the number counters, the printout and the notes file. The fixture
// builds fresh lists with one user and one contractor for each test. A test first queues what
// should happen in a form on the seam, then opens the dialog, and the queued function presses
// buttons while the form is open. AllAnswered afterwards proves that the queued forms and messages
// really came up. Printing is replaced by a counter or a recorder where only the storing matters,
// and the real printing parts are registered where the page itself is checked.
class NotyZamowienia : public DocumentTest {
protected:
    NotyZamowienia()
    {
        RegisterPartyItemClass();
        RegisterDocumentsParts();
        RegisterContactsParts();
        StartDocumentLists();
        CreatePartyLists();
        // The printed note and the closing line of the order letter are expected to carry this
        // user's name, "Jan Nowak". The contractor added below is the only one, and dialogs opened
        // from the menu are expected to end up with it without any test picking it.
        auto *user = new tVqxItem;
        user->Dane.Firma = QStringLiteral("Moja Firma");
        user->Dane.Imie = QStringLiteral("Jan");
        user->Dane.Nazwisko = QStringLiteral("Nowak");
        UsersList()->Add(user);
        TDane buyer;
        buyer.Firma = QStringLiteral("Odbiorca");
        buyer.Miasto = QStringLiteral("Nysa");
        AddContractor(buyer);
    }
    // Each test gets its own fixture object, so freeing the lists here keeps the notes, orders and
    // numbers taken in one test from colliding with those of the next.
    ~NotyZamowienia() override
    {
        UnregisterNewDocumentForms();
        FreeDocumentLists();
        FreePartyLists();
        FreeRetiredObjects();
    }

    // A sales invoice in the invoices list.
    TFaktura *Invoice(const QString &number)
    {
        // The invoice is handed to the invoices list and the same pointer is returned for the test
        // to use, so a test must not delete it. The two dates differ by a day so that a dialog
        // which swapped issue and sale date would be noticed.
        auto *d = new TFaktura;
        d->SetVatInvoice(true);
        d->SetNumber(number);
        d->SetIssueDate(EncodeDate(2007, 6, 10));
        d->SetSaleDate(EncodeDate(2007, 6, 9));
        d->DaneKontrahenta.Edit().Firma = QStringLiteral("Odbiorca");
        AddLine(*d, "1", "10", 22);
        InvoicesList()->Add(d);
        return d;
    }
    // A print service that counts and prints nothing.
    int FakeNotePrintout()
    {
        // Returning true reports a successful print, after which the dialog stores the note. The
        // function captures the fixture, so it may only be called while the fixture lives.
        DocumentsServices().PrintDocument.Register([this](tVqxObject *o) {
            EXPECT_NE(dynamic_cast<TNotaKorygujaca *>(o), nullptr);
            ++printed;
            return true;
        });
        return 0;
    }

    // Holds the queued answers; an expectation must be added before the action that opens its form
    // or message.
    TScriptedDialogSeam seam;
    // Number of calls to the faked print service, counted separately from the notes stored.
    int printed = 0;
};

TEST_F(NotyZamowienia, NoteForASalesInvoicePrintedTwiceIsStoredOnce)
{
    TFaktura *invoice = Invoice(QStringLiteral("Faktura/1/2007"));
    FakeNotePrintout();
    seam.ExpectForm(QStringLiteral("TeNowaNotaKorygujaca"), [this](TVqxForm &form) {
        auto &f = static_cast<TeNowaNotaKorygujaca &>(form);
        // The returned mark follows the kind of invoice: set here for a sales invoice, and
        // expected clear for a purchase invoice in the next test.
        EXPECT_TRUE(f.cbZwrotna->isChecked());
        EXPECT_EQ(f.cbRodzajDokumentu->currentText(), QStringLiteral("Faktura VAT"));
        EXPECT_EQ(f.eNumerDokumentu->text(), QStringLiteral("Faktura/1/2007"));
        EXPECT_EQ(f.eDataWystawienia->Date(), EncodeDate(2007, 6, 10));
        EXPECT_EQ(f.eDataSprzedazy->Date(), EncodeDate(2007, 6, 9));
        EXPECT_EQ(f.windowTitle(), QStringLiteral(u"Faktura VAT Faktura/1/2007 - Nota korygująca"));
        f.mTrescDoSprostowania->setCurrentText(QStringLiteral("ul. Polna 1"));
        f.mTrescPrawidlowa->setCurrentText(QStringLiteral("ul. Polna 11"));
        // The first press prints and stores the note, the second only prints again. That gives two
        // printouts against one list entry, which the checks after the dialog confirm.
        PressButton(form, QStringLiteral("bDrukujNoteKorygujaca"));
        PressButton(form, QStringLiteral("bDrukujNoteKorygujaca"));
        EXPECT_EQ(f.ModalResult(), mrNone) << "printing leaves the dialog open";
        EXPECT_EQ(CorrectionNotesList()->Count(), 1);
        // This button closes the dialog. The call still returns true because a note was stored
        // meanwhile; the same button without a stored note gives false in the next test.
        PressButton(form, QStringLiteral("vqxColorButton1"));
    });
    EXPECT_TRUE(DocumentsServices().NowaNotaKorygujacaDla(invoice));
    ASSERT_TRUE(seam.AllAnswered());
    EXPECT_EQ(printed, 2);
    ASSERT_EQ(CorrectionNotesList()->Count(), 1);
    auto *note = dynamic_cast<TNotaKorygujaca *>(CorrectionNotesList()->GetItem(0));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->Number(), QStringLiteral("Nota/1/2007"));
    EXPECT_EQ(note->InvoiceNumber(), QStringLiteral("Faktura/1/2007"));
    EXPECT_EQ(note->InvoiceKind(), QStringLiteral("Faktura VAT"));
    EXPECT_TRUE(note->Returned());
    // Nothing in the script sets the note date, so 14 June 2007 is what the dialog filled in by
    // itself.
    EXPECT_EQ(note->NoteDate(), EncodeDate(2007, 6, 14));
    EXPECT_EQ(note->InvoiceIssueDate(), EncodeDate(2007, 6, 10));
    EXPECT_EQ(note->Dane.Firma, QStringLiteral("Odbiorca"));
    // The counter holds the last number used: 1 after Nota/1/2007, and still 1 after the edit
    // below.
    EXPECT_EQ(Opcje().NumerNota.Numer, 1);
    // The list text names the corrected invoice after "do faktury" (escaped).
    EXPECT_TRUE(note->OpisHtmlDoListy().startsWith(
        QStringLiteral("Nota korygujaca Nota/1/2007 do faktury Faktura/1/2007<br>ul. Polna 1 => ul. Polna 11<br>")));

    // Editing keeps the number and every field not shown; the number panel is hidden.
    // An integer slot no field of a note names.
    constexpr int kUnnamedInt = 2;
    // Writes a value the dialog cannot show. If editing rebuilt the note from the visible fields
    // alone, the 77 would be lost and the check after the edit would fail.
    NumberedSlots(*note).SetInt(kUnnamedInt, 77);
    seam.ExpectForm(QStringLiteral("TeNowaNotaKorygujaca"), [](TVqxForm &form) {
        auto &f = static_cast<TeNowaNotaKorygujaca &>(form);
        EXPECT_FALSE(f.pNumer->isVisibleTo(&f));
        EXPECT_EQ(f.mTrescPrawidlowa->currentText(), QStringLiteral("ul. Polna 11"));
        f.cbZalatwione->setChecked(true);
        // Printing during an edit must update the existing note and not add a second one.
        PressButton(form, QStringLiteral("bDrukujNoteKorygujaca"));
        PressButton(form, QStringLiteral("vqxColorButton1"));
    });
    EXPECT_TRUE(note->Edytuj());
    EXPECT_EQ(CorrectionNotesList()->Count(), 1);
    EXPECT_EQ(note->Number(), QStringLiteral("Nota/1/2007"));
    EXPECT_EQ(NumberedSlots(*note).GetInt(kUnnamedInt), 77);
    EXPECT_TRUE(note->Done());
    EXPECT_EQ(Opcje().NumerNota.Numer, 1);
}

TEST_F(NotyZamowienia, NoteWithoutItsPrintoutOrWithATakenNumberIsNotStored)
{
    // A note for a purchase invoice is not a returned one; closed unstored: Cancel.
    auto *purchase = new TFakturaZakupowa;
    purchase->SetNumber(QStringLiteral("ZAK/5"));
    PurchasesList()->Add(purchase);
    // Closing at once, without printing, must leave the notes list empty and make the call return
    // false.
    seam.ExpectForm(QStringLiteral("TeNowaNotaKorygujaca"), [](TVqxForm &form) {
        auto &f = static_cast<TeNowaNotaKorygujaca &>(form);
        EXPECT_FALSE(f.cbZwrotna->isChecked());
        EXPECT_EQ(f.eNumerDokumentu->text(), QStringLiteral("ZAK/5"));
        PressButton(form, QStringLiteral("vqxColorButton1"));
    });
    EXPECT_FALSE(NowaNotaKorygujacaDo(purchase));
    EXPECT_EQ(CorrectionNotesList()->Count(), 0);

    // A note numbered as one in the list is refused unless renumbered.
    auto *taken = new TNotaKorygujaca;
    // The counter is still 0, so the dialog proposes number 1 and collides with this note.
    taken->SetNumber(QStringLiteral("Nota/1/2007"));
    CorrectionNotesList()->Add(taken);
    seam.ExpectForm(QStringLiteral("TeNowaNotaKorygujaca"), [this](TVqxForm &form) {
        // Answering false turns down the offered number 2, so the dialog goes on to report the
        // duplicate and stores nothing. Both messages are queued before the press because they
        // appear during it.
        seam.ExpectMessage(false, QStringLiteral(u"Najbliższy wolny kolejny numer dokumentu to: 2."));
        seam.ExpectMessage(true, QStringLiteral(u"Dokument o tym numerze już istnieje!"));
        PressButton(form, QStringLiteral("bDrukujNoteKorygujaca"));
        EXPECT_EQ(CorrectionNotesList()->Count(), 1);
        // Renumbered, but the printout of notes is not there yet: nothing stored.
        seam.ExpectMessage(true, QStringLiteral(u"Najbliższy wolny kolejny numer dokumentu to: 2."));
        // This message depends on the printing parts not being registered yet, so the registration
        // further down has to stay after this press.
        seam.ExpectMessage(true, QStringLiteral(u"Ta część programu jest niedostępna: drukowanie dokumentów."));
        PressButton(form, QStringLiteral("bDrukujNoteKorygujaca"));
        EXPECT_EQ(CorrectionNotesList()->Count(), 1);
        // With the printout there, a cancelled printer dialog stores nothing either.
        RegisterPrintingParts();
        // No number message is queued for this third press: the number 2 accepted earlier has
        // stayed in the dialog. Cancelling the printer then counts as not printed, so the list
        // keeps its single note.
        seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                        [](TVqxForm &printer) { PressButton(printer, QStringLiteral("bAnuluj")); });
        PressButton(form, QStringLiteral("bDrukujNoteKorygujaca"));
        EXPECT_EQ(CorrectionNotesList()->Count(), 1);
        PressButton(form, QStringLiteral("vqxColorButton1"));
    });
    EXPECT_FALSE(OpenNewDocument(28));
    ASSERT_TRUE(seam.AllAnswered());
    // Numbers are used up only by stored notes, so after three failed attempts the counter has not
    // moved.
    EXPECT_EQ(Opcje().NumerNota.Numer, 0);
}

TEST_F(NotyZamowienia, ANoteFromTheNewDocumentMenuIsSavedToItsFileAtOnce)
{
    FakeNotePrintout();
    seam.ExpectForm(QStringLiteral("TeNowaNotaKorygujaca"), [](TVqxForm &form) {
        PressButton(form, QStringLiteral("bDrukujNoteKorygujaca"));
        PressButton(form, QStringLiteral("vqxColorButton1"));
    });
    const QString file = CurrentIdentityFolder + QStringLiteral("NotyKorygujace.dat");
    // A file left by an earlier run would let the last check pass by itself. The check also has to
    // come before the fixture is torn down, to prove that closing the dialog did the saving.
    QFile::remove(file);
    EXPECT_TRUE(OpenNewDocument(28));
    ASSERT_TRUE(seam.AllAnswered());
    EXPECT_EQ(printed, 1);
    EXPECT_TRUE(QFile::exists(file)) << "the notes list is saved when the dialog closes, not at program end";
}

TEST_F(NotyZamowienia, ANoteMadeInItsDialogPrintsBothCopiesAndIsStored)
{
    RegisterPrintingParts();
    seam.ExpectForm(QStringLiteral("TeNowaNotaKorygujaca"), [](TVqxForm &form) {
        auto &f = static_cast<TeNowaNotaKorygujaca &>(form);
        f.eNumerDokumentu->setText(QStringLiteral("FV/3/2007"));
        f.mTrescDoSprostowania->setCurrentText(QStringLiteral("ul. Polna 1"));
        f.mTrescPrawidlowa->setCurrentText(QStringLiteral("ul. Polna 11"));
        // Must stay alive while the print button is pressed. No printer dialog is queued here,
        // unlike in the cancelled print above.
        TPrintSwitches quiet(true, true);
        PressButton(form, QStringLiteral("bDrukujNoteKorygujaca"));
        PressButton(form, QStringLiteral("vqxColorButton1"));
    });
    EXPECT_TRUE(OpenNewDocument(28));
    ASSERT_TRUE(seam.AllAnswered());
    ASSERT_EQ(CorrectionNotesList()->Count(), 1);
    EXPECT_EQ(dynamic_cast<TNotaKorygujaca *>(CorrectionNotesList()->GetItem(0))->InvoiceNumber(), QStringLiteral("FV/3/2007"));
    // Both copies share one page, so the note's title and its confirmation's title are looked for
    // in the same text.
    ASSERT_EQ(LastPrintoutPages().size(), 1u);
    const QString page = PageTexts(*LastPrintoutPages().front()).join(u'\n');
    for (const char16_t *text : {u"Nota korygująca Nota/1/2007", u"Potwierdzenie noty korygującej Nota/1/2007",
                                 u"FV/3/2007", u"ul. Polna 11", u"Odbiorca", u"Jan Nowak"})
        EXPECT_TRUE(page.contains(QString::fromUtf16(text))) << QString::fromUtf16(text).toStdString();
    EXPECT_TRUE(QFile::exists(PrintState().EmfFileName));
}

TEST_F(NotyZamowienia, GeneralOrderSavesWithoutPrintingAndPrintsAsALetter)
{
    // Records each letter as firm|heading|text. It is captured by reference and serves both
    // dialogs below, so it has to outlive them.
    QStringList letters;
    Services().PrintLetter.Register([&letters](const TDane &dane, const QString &heading, const QString &text) {
        letters << dane.Firma + u'|' + heading + u'|' + text;
    });
    auto *a = new TTowaryItem;
    a->SetName(QStringLiteral("Alfa"));
    a->SetCode(QStringLiteral("A1"));
    WarehouseList(1)->Add(a);
    auto *b = new TTowaryItem;
    // The markup in this name shows where escaping happens: the text field keeps it as typed, the
    // letter must not.
    b->SetName(QStringLiteral("Beta <b>"));
    b->SetCode(QStringLiteral("B2"));
    WarehouseList(1)->Add(b);

    seam.ExpectForm(QStringLiteral("TeNoweZamowienieOgolne"), [this, &letters](TVqxForm &form) {
        auto &f = static_cast<TeNoweZamowienieOgolne &>(form);
        // The picker is queued from inside the order form because it opens on top of it, when the
        // goods button is clicked.
        seam.ExpectForm(QStringLiteral("TeVqxWybierzTowary"), [](TVqxForm &picker) {
            auto &p = static_cast<TeVqxWybierzTowary &>(picker);
            for (int i = 0; i < p.lb->Count(); ++i)
                p.lb->SetChecked(i, true);
            PressButton(picker, QStringLiteral("bOK"));
        });
        f.mTresc->setPlainText(QStringLiteral("Prosimy o:"));
        f.bWstawTowaryClick();
        // Each ticked item is appended on its own line as [code] name, after the text already
        // there.
        EXPECT_EQ(f.mTresc->toPlainText(), QStringLiteral("Prosimy o:\n[A1] Alfa\n[B2] Beta <b>"));
        PressButton(form, QStringLiteral("bZapisz"));
        EXPECT_TRUE(letters.isEmpty()) << "Zapisz does not print";
        // Saving closes the dialog with mrOk, whereas printing below leaves it open with mrNone.
        EXPECT_EQ(f.ModalResult(), mrOk);
    });
    EXPECT_TRUE(OpenNewDocument(52));
    ASSERT_TRUE(seam.AllAnswered());
    ASSERT_EQ(GeneralOrdersList()->Count(), 1);
    auto *order = dynamic_cast<TZamowienieOgolne *>(GeneralOrdersList()->GetItem(0));
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->Number(), QStringLiteral("ZamO/1/2007"));
    EXPECT_EQ(order->Dane.Firma, QStringLiteral("Odbiorca"));
    EXPECT_EQ(Opcje().NumerZamOgolne.Numer, 1);

    // Drukuj prints, stores the edit once and stays open; the number stays.
    seam.ExpectForm(QStringLiteral("TeNoweZamowienieOgolne"), [&letters](TVqxForm &form) {
        auto &f = static_cast<TeNoweZamowienieOgolne &>(form);
        EXPECT_FALSE(f.pNumer->isVisibleTo(&f));
        // Emptying the remarks fixes the end of the letter: the heading stays, followed by an
        // empty paragraph and the issuer.
        f.eUwagi->setCurrentText(QString());
        PressButton(form, QStringLiteral("bDrukuj"));
        PressButton(form, QStringLiteral("bDrukuj"));
        EXPECT_EQ(letters.size(), 2);
        EXPECT_EQ(f.ModalResult(), mrNone);
        PressButton(form, QStringLiteral("vqxColorButton1"));
    });
    EXPECT_TRUE(order->Edytuj());
    EXPECT_EQ(GeneralOrdersList()->Count(), 1);
    EXPECT_EQ(order->Number(), QStringLiteral("ZamO/1/2007"));
    ASSERT_EQ(letters.size(), 2);
    const QString &letter = letters[0];
    EXPECT_TRUE(letter.startsWith(QStringLiteral(u"Odbiorca|Zamówienie ogólne ZamO/1/2007|<opisfont>Zamawiający:\r\n")));
    EXPECT_TRUE(letter.contains(QStringLiteral(u"<textfont>Data zamówienia: 14-06-2007\r\n\r\n<titlefont>Zamówienie nr "
                                               u"ZamO/1/2007\r\n\r\n<opisfont>Treść zamówienia:\r\n<textfont>Prosimy o:")));
    // Only the opening bracket is replaced, which is enough to keep the name from being read as a
    // tag; the closing one stays as it is.
    EXPECT_TRUE(letter.contains(QStringLiteral("[B2] Beta &lt;b>"))) << "data escaped";
    EXPECT_TRUE(letter.endsWith(
        QStringLiteral("<opisfont>Uwagi:\r\n<textfont>\r\n\r\n<textfont>Wystawił: Jan Nowak")));
}

TEST_F(NotyZamowienia, GeneralOrderSelectionAndFiscalSums)
{
    const auto order = [](const char *firm, const char *text, TDateTime date) {
        auto *o = new TZamowienieOgolne;
        o->Dane.Firma = QString::fromUtf8(firm);
        o->SetText(QString::fromUtf8(text));
        o->SetOrderDate(date);
        GeneralOrdersList()->Add(o);
        return o;
    };
    // The added 0.75 makes it 18:00 on 31 May, so a start date of 31 May must still find an order
    // made later that day.
    TZamowienieOgolne *early = order("Hurtownia Alfa", "Papier A4", EncodeDate(2007, 5, 31) + 0.75);
    TZamowienieOgolne *june = order("Hurtownia Beta", "Toner", EncodeDate(2007, 6, 1));
    TZamowienieOgolne *late = order("Sklep", "Papier A3", EncodeDate(2007, 7, 2));

    // One result list serves all the selections; the exact comparisons below hold only if each
    // call replaces the earlier contents.
    TStringsWithObjects found;
    const auto objects = [&found] {
        QList<tVqxObject *> list;
        for (const TStringWithObject &e : found)
            list << e.Object;
        return list;
    };
    EXPECT_EQ(SelectZamowieniaOgolne(found, QString(), QString(), EncodeDate(2007, 5, 31), 0), 3)
        << "an end of 0 does not filter by date";
    // The July order falls after the end date, which leaves early and june.
    EXPECT_EQ(SelectZamowieniaOgolne(found, QString(), QString(), EncodeDate(2007, 5, 31), EncodeDate(2007, 6, 30)),
              2);
    EXPECT_EQ(objects(), (QList<tVqxObject *>{early, june}));
    // Both filters must match and letter case is ignored: "hurtownia" fits early and june,
    // "papier" fits early and late, so only early remains.
    EXPECT_EQ(SelectGeneralOrders(found, QStringLiteral("hurtownia"), QStringLiteral("papier"), 0, 0), 1);
    EXPECT_EQ(objects(), (QList<tVqxObject *>{early}));
    EXPECT_EQ(found[0].Text, early->GetKrotkaNazwa());
    SelectZamowieniaOgolne(found, QString(), QStringLiteral("PAPIER"), 0, 0);
    EXPECT_EQ(objects(), (QList<tVqxObject *>{early, late}));

    TRaportFiskalny report;
    // Slot i gets i + 1, so slots 0 to 5 hold 1 to 6, which add up to 21, and slots 6 to 8 hold 7,
    // 8 and 9, which add up to 24. The date slots 1 to 6 hold their own index, again 21 in total.
    for (int i = 0; i <= 8; ++i)
        NumberedSlots(report).SetCurr(i, Money::FromInteger(i + 1));
    for (int i = 1; i <= 6; ++i)
        NumberedSlots(report).SetDate(i, i);
    EXPECT_EQ(report.GetSumaKwot1(), Zl("21"));
    EXPECT_EQ(report.GetSumaKwot2(), Zl("24"));
    EXPECT_EQ(report.GetSumaLiczb(), Zl("21"));
    // Editing a fiscal report ends in an error text naming the part that is not available, and
    // opens no form.
    EXPECT_EQ(ErrorTextOf([&report] { report.Edytuj(); }),
              QStringLiteral(u"Ta część programu jest niedostępna: raporty kasy fiskalnej."));
}

} // namespace
