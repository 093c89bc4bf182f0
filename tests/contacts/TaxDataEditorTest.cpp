// The tax-data editor of users and contractors.
#include "ScriptedDialogSeam.h"
#include "support/ErrorText.h"
#include "documents/DocumentTestSupport.h"

#include "contacts/ContactsParts.h"
#include "contacts/EdycjaDanych.h"
#include "contacts/EdycjaDanychSkarbowych.h"
#include "contacts/UrzedySkarbowe.h"
#include "data/PartyItem.h"
#include "data/VqxList.h"
#include "payments/DefBanki.h"
#include "support/DataFixture.h"
#include "ui/ColorButton.h"
#include "ui/DateEdit.h"
#include "ui/LookupCombo.h"

#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <memory>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace TaxDataEditorTestFile {

namespace {

// Exercises the tax-data dialog both on its own and through the party editor that opens it. The
// fixture puts one tax office in the shared list, from which the dialog works out the PIT account
// belonging to a NIP. Fields report a missing or wrong entry through their "Invalid" property,
// which the tests read as yellow. Modal forms, picks and questions are queued in the scripted seam
// before the click or call that raises them, and their callbacks run inside that call. Accepted
// data then travel from the dialog to the item, directly or by way of the editor's own OK.
bool Yellow(const QWidget *edit) { return edit->property("Invalid").toBool(); }

// A NIP with a correct check digit: the weights 6, 5, 7, 2, 3, 4, 5, 6, 7 give a sum of 118, and
// 118 modulo 11 is 8, the last digit. The variant ending in 19, used further down, is therefore
// wrong.
const QString kNip = QStringLiteral("123-456-32-18");
// The account expected from the fixture's office: check digits 90, then the sort code 10101078,
// then an account part that contains the 123 of office->Konto. Changing that Konto means changing
// this value too.
const QString kPit = QStringLiteral("90101010780001232223000000");

// Starts each test with the party lists, a working account splitter and a single tax office, and
// clears the shared state again afterwards.
class TaxDataEditor : public DocumentTest {
protected:
    TaxDataEditor() : DocumentTest({.Start = TDataSetup::TStart::PartyLists, .Parts = RegisterContactsParts})
    {
        // The contacts code reaches the account splitter through a service, so the test connects
        // the one from payments. The braces fill TAccountParts by position, so the order of the
        // four values matters.
        ContactsServices().SplitAccountNumber.Register([](const QString &konto) {
            TBankSkladnikiNumeruKonta parts;
            SplitAccountNumber(konto, parts);
            return TAccountParts{parts.CheckDigits, parts.SortCode, parts.AccountPart, parts.IsNrb};
        });
        // The cache outlives a single test, so it is emptied both here and in the destructor;
        // entries read by one test must not decide the NIP checks of another.
        NipExceptionsFileCache.clear();
        office = new TUrzadSkarbowy;
        office->Nazwa = QStringLiteral("US Opole");
        office->Miasto = QStringLiteral("Opole");
        office->Adres = QStringLiteral("ul. Ozimska 19");
        office->Kod = QStringLiteral("45-057");
        // Only a sort code and a short number; the full 26-digit PIT account is built from them.
        office->Konto = QStringLiteral("10101078-123");
        // Ties the office to kNip, which begins with the same three digits. The tests that expect
        // kPit without picking an office depend on this match.
        office->NIP1 = QStringLiteral("123");
        // The list takes the raw pointer, and the fixture does not delete it itself; the
        // destructor calls FreeContactsLists instead.
        UrzedySkarboweList()->Add(office);
    }
    ~TaxDataEditor() override
    {
        FreeContactsLists();
        NipExceptionsFileCache.clear();
    }

    // Adds a user and makes it the current one, which is what the "copy from user" button reads.
    // The list holds the item, so callers must not delete the returned pointer.
    static tVqxItem *AddUser(const QString &firma)
    {
        auto *item = new tVqxItem;
        item->Dane.Firma = firma;
        item->Dane.Nazwa = firma;
        UsersList()->Add(item);
        UsersList()->SetCurrent(item);
        return item;
    }

    TUrzadSkarbowy *office = nullptr;
    // Shared by the test body and the form callbacks, so a callback can queue the question that
    // its own button press is about to raise.
    TScriptedDialogSeam seam;
};

// The yellow marks depend on the kind of taxpayer as well as on the content, and switching the
// radio button has to refresh them without any typing.
TEST_F(TaxDataEditor, MissingEntriesAreYellowByKindOfTaxpayer)
{
    TSkarboweDane record;
    record.Nazwapelna = QStringLiteral("Alfa Sp. z o.o.");
    std::unique_ptr<TeEdycjaDanychSkarbowych> f(CreateForm<TeEdycjaDanychSkarbowych>(record, TDane()));
    f->show();
    // A new record counts as a firm.
    EXPECT_TRUE(f->rbNieOsobaFizyczna->isChecked());
    EXPECT_TRUE(Yellow(f->eRegon)) << "a firm without REGON";
    EXPECT_TRUE(Yellow(f->eNIP));
    EXPECT_FALSE(Yellow(f->eNazwaPelna));
    EXPECT_TRUE(Yellow(f->eMiejsceProwadzenia));
    EXPECT_TRUE(Yellow(f->eRodzajDzialalnosci));
    EXPECT_FALSE(Yellow(f->eImie)) << "names are not asked of a firm";
    EXPECT_TRUE(Yellow(f->eNazwaUrzedu));
    EXPECT_TRUE(Yellow(f->eKraj));
    EXPECT_FALSE(Yellow(f->eNrLokalu)) << "a flat number may be missing";

    // Only the kind changes here: REGON and the kind of business stop being required, while the
    // first name and the date of birth start to be.
    f->rbOsobaFizyczna->setChecked(true);
    EXPECT_FALSE(Yellow(f->eRegon)) << "a person needs no REGON";
    EXPECT_FALSE(Yellow(f->eRodzajDzialalnosci));
    EXPECT_TRUE(Yellow(f->eImie));
    EXPECT_TRUE(Yellow(f->eDataUr));
    f->eDataUr->SetDate(EncodeDate(1970, 1, 2));
    f->eImie->setText(QStringLiteral("Jan"));
    f->eNIP->setText(kNip);
    f->eKraj->setText(QStringLiteral("Polska"));
    EXPECT_FALSE(Yellow(f->eDataUr));
    EXPECT_FALSE(Yellow(f->eImie));
    EXPECT_FALSE(Yellow(f->eNIP));
    EXPECT_FALSE(Yellow(f->eKraj));
    f->rbNieOsobaFizyczna->setChecked(true);
    // A REGON with a correct check digit: the weights 8, 9, 2, 3, 4, 5, 6, 7 give 133, and 133
    // modulo 11 is 1, the last digit.
    f->eRegon->setText(QStringLiteral("531412421"));
    EXPECT_FALSE(Yellow(f->eRegon));
}

// Follows the office data through the dialog, into the record, onto disk and back. The item's
// other entries must come through the edit untouched.
TEST_F(TaxDataEditor, TheOfficeFillsItsAddressAndPitAccountOnly)
{
    tVqxItem *user = AddUser(QStringLiteral("Alfa"));
    user->Skarbowe->NIP = kNip;
    // This value and the next three belong to entries that the edit must leave alone; they are
    // compared after the dialog closes.
    user->Skarbowe->KontoUrzeduVAT = QStringLiteral("VAT-1");
    user->Skarbowe->KontoUrzeduCIT = QStringLiteral("CIT-1");
    user->Skarbowe->Stanowisko = QStringLiteral("prezes");
    user->Skarbowe->ResString(5) = QStringLiteral("dalszy tekst");
    // Nothing in this callback runs until EditPartyTaxData opens the form further down.
    seam.ExpectForm(QStringLiteral("TeEdycjaDanychSkarbowych"), [&](TVqxForm &form) {
        auto &f = static_cast<TeEdycjaDanychSkarbowych &>(form);
        EXPECT_EQ(f.eNazwaUrzedu->count(), 1) << "every office is offered";
        EXPECT_EQ(f.eUrzadKontoPIT->text(), kPit) << "no PIT account yet: that of the NIP's office";
        // The account takes typing; what is no account is yellow.
        f.eUrzadKontoPIT->clear();
        // Real key events pass through whatever filters the field's input, which setText would
        // bypass; the blank has to survive.
        QTest::keyClicks(f.eUrzadKontoPIT, QStringLiteral("12 3456"));
        EXPECT_EQ(f.eUrzadKontoPIT->text(), QStringLiteral("12 3456"));
        EXPECT_TRUE(Yellow(f.eUrzadKontoPIT));
        f.eUrzadKontoPIT->setText(kPit);
        EXPECT_FALSE(Yellow(f.eUrzadKontoPIT));
        // Emptied on purpose, so that kPit found after the pick must have come from the chosen
        // office and not from the earlier text.
        f.eUrzadKontoPIT->clear();
        // Index 0 is the fixture's only office. The answer has to be queued before the click,
        // which waits for it.
        seam.ExpectPick(0, QStringLiteral(u"Znalazłem"));
        f.bWybierzUSClick();
        EXPECT_EQ(f.eNazwaUrzedu->currentText(), QStringLiteral("US Opole"));
        EXPECT_EQ(f.eAdresUrzedu->text(), QStringLiteral("ul. Ozimska 19"));
        EXPECT_EQ(f.eKodUrzedu->text(), QStringLiteral("45-057"));
        EXPECT_EQ(f.eMiastoUrzedu->text(), QStringLiteral("Opole"));
        EXPECT_EQ(f.eUrzadKontoPIT->text(), kPit);
        EXPECT_FALSE(Yellow(f.eNazwaUrzedu));
        // A full name is one of the entries that spare the user the question about missing
        // important data, so no message needs scripting for the button.
        f.eNazwaPelna->setText(QStringLiteral("Alfa Sp. z o.o."));
        PressButton(form, QStringLiteral("bZastosuj"));
    });
    EXPECT_TRUE(ContactsServices().EditPartyTaxData(user));
    const TSkarboweDane &r = user->Skarbowe.Value();
    EXPECT_EQ(r.UrzadSkarbowy, QStringLiteral("US Opole"));
    EXPECT_EQ(r.MiescowoscUrzedu, QStringLiteral("Opole"));
    // KontoUrzedu3 is where the record keeps the PIT account.
    EXPECT_EQ(r.KontoUrzedu3, kPit);
    EXPECT_EQ(r.Nazwapelna, QStringLiteral("Alfa Sp. z o.o."));
    EXPECT_EQ(r.KontoUrzeduVAT, QStringLiteral("VAT-1"));
    EXPECT_EQ(r.KontoUrzeduCIT, QStringLiteral("CIT-1"));
    EXPECT_EQ(r.Stanowisko, QStringLiteral("prezes"));
    EXPECT_EQ(r.ResString(5), QStringLiteral("dalszy tekst"));

    // After a restart the PIT account (never stored) comes back from the
    // office serving the NIP.
    ASSERT_TRUE(UsersList()->Save());
    // Rebuilding the lists stands in for a restart. The item has to be fetched again from here on;
    // user and r belong to the old list.
    FreePartyLists();
    CreatePartyLists();
    auto *again = dynamic_cast<tVqxItem *>(UsersList()->GetItem(0));
    ASSERT_TRUE(again);
    // Empty although the office name came back, so the account shown by the dialog below can only
    // have been worked out anew.
    EXPECT_EQ(again->Skarbowe->KontoUrzedu3, QString());
    EXPECT_EQ(again->Skarbowe->UrzadSkarbowy, QStringLiteral("US Opole"));
    seam.ExpectForm(QStringLiteral("TeEdycjaDanychSkarbowych"), [&](TVqxForm &form) {
        auto &f = static_cast<TeEdycjaDanychSkarbowych &>(form);
        EXPECT_EQ(f.eUrzadKontoPIT->text(), kPit);
        EXPECT_EQ(f.eNazwaUrzedu->currentText(), QStringLiteral("US Opole"));
        // No question is scripted for this cancel, unlike in the next test, where a field was
        // edited first: the account filled in by the dialog does not count as a change.
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    EXPECT_FALSE(EditPartyTaxData(again));
}

TEST_F(TaxDataEditor, CancelKeepsTheRecordAndLeavesTheItemUnchanged)
{
    tVqxItem *user = AddUser(QStringLiteral("Alfa"));
    user->Skarbowe->Nazwisko = QStringLiteral("Nowak");
    // A copy and not a reference, so that it keeps the old values whatever the dialog does to the
    // item.
    const TSkarboweDane before = user->Skarbowe.Value();
    // Saving clears the mark left by adding the user. Without it NeedsSave() would be true anyway,
    // and the check after the cancel would prove nothing.
    ASSERT_TRUE(UsersList()->Save());
    ASSERT_FALSE(UsersList()->NeedsSave());
    seam.ExpectForm(QStringLiteral("TeEdycjaDanychSkarbowych"), [this](TVqxForm &form) {
        auto &f = static_cast<TeEdycjaDanychSkarbowych &>(form);
        f.eNazwisko->setText(QStringLiteral("Kowalski"));
        // The answer true agrees to drop the edit; the callback queues it just before the button
        // that asks.
        seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    EXPECT_FALSE(EditPartyTaxData(user));
    EXPECT_EQ(user->Skarbowe.Value(), before);
    EXPECT_FALSE(UsersList()->NeedsSave());
    // No item means no dialog: the call returns false, and no form is scripted for it.
    EXPECT_FALSE(EditPartyTaxData(nullptr));
}

TEST_F(TaxDataEditor, OnlyANipTypedIsConfirmedFirst)
{
    TSkarboweDane record;
    std::unique_ptr<TeEdycjaDanychSkarbowych> f(CreateForm<TeEdycjaDanychSkarbowych>(record, TDane()));
    f->show();
    f->eNIP->setText(kNip);
    // Refusing leaves the modal result at mrNone, so the dialog stays open and the same form can
    // be tried again.
    seam.ExpectMessage(false, QStringLiteral(u"Nie wprowadziłeś żadnych z ważnych danych. Czy na pewno chcesz "
                                             u"kontynuować?"));
    f->bZastosujClick();
    EXPECT_EQ(f->ModalResult(), mrNone);
    // Part of the text is enough for the seam to recognise the message.
    seam.ExpectMessage(true, QStringLiteral(u"Nie wprowadziłeś żadnych z ważnych danych."));
    f->bZastosujClick();
    EXPECT_EQ(f->ModalResult(), mrOk);
    EXPECT_EQ(f->Record().NIP, kNip);
    // Both questions were asked with No as the default answer.
    EXPECT_EQ(seam.DefaultNoMessages.size(), 2);

    // Any one of full name, surname and town is enough.
    for (const char *edit : {"eNazwaPelna", "eNazwisko", "eMiejscowosc"}) {
        // A new form for each field, so that only the one entry under test is filled. No message
        // is scripted, because none of the three should lead to the question.
        std::unique_ptr<TeEdycjaDanychSkarbowych> g(CreateForm<TeEdycjaDanychSkarbowych>(record, TDane()));
        g->show();
        g->Control<QLineEdit>(QString::fromLatin1(edit))->setText(QStringLiteral("x"));
        g->bZastosujClick();
        EXPECT_EQ(g->ModalResult(), mrOk) << edit;
    }
}

// Two ways of filling the dialog from elsewhere: from the current user's tax record, and from the
// standard party data given when the form is created. Neither may replace the kind of business.
TEST_F(TaxDataEditor, CopyingLeavesTheOfficeAndTheKindOfBusiness)
{
    tVqxItem *user = AddUser(QStringLiteral("Alfa"));
    // Get() gives a writable reference into the item's record, so the assignments below change the
    // user itself.
    TSkarboweDane &u = user->Skarbowe.Get();
    u.Osoba = 1;
    u.Nazwisko = QStringLiteral("Nowak");
    u.Imie = QStringLiteral("Jan");
    u.DataUrodzenia = EncodeDate(1960, 3, 4);
    u.NIP = kNip;
    u.Ulica = QStringLiteral("Długa");
    u.NrLokalu = QStringLiteral("4");
    u.Miejscowosc = QStringLiteral("Opole");
    // ResString(1) is shown as the place of business and ResString(2) as its kind. Only the first
    // is copied.
    u.ResString(1) = QStringLiteral("Opole, rynek");
    u.ResString(2) = QStringLiteral("handel");
    u.UrzadSkarbowy = QStringLiteral("US Kraków");

    TSkarboweDane record;
    // The target has its own office and kind of business, both different from the user's, so a
    // copy that went too far would show up in the checks.
    record.UrzadSkarbowy = QStringLiteral("US Opole");
    record.ResString(2) = QStringLiteral("usługi");
    std::unique_ptr<TeEdycjaDanychSkarbowych> f(CreateForm<TeEdycjaDanychSkarbowych>(record, TDane()));
    f->show();
    // Reads the user that AddUser made current.
    f->bSkopiujUzytkownikaClick();
    EXPECT_TRUE(f->rbOsobaFizyczna->isChecked());
    EXPECT_EQ(f->eNazwisko->text(), QStringLiteral("Nowak"));
    EXPECT_EQ(f->eDataUr->Date(), EncodeDate(1960, 3, 4));
    EXPECT_EQ(f->eNrLokalu->text(), QStringLiteral("4"));
    EXPECT_EQ(f->eMiejsceProwadzenia->text(), QStringLiteral("Opole, rynek"));
    EXPECT_EQ(f->eNazwaUrzedu->currentText(), QStringLiteral("US Opole"));
    EXPECT_EQ(f->eRodzajDzialalnosci->text(), QStringLiteral(u"usługi"));

    // Without a contractor the copy stops.
    seam.ExpectMessage(false);
    EXPECT_FALSE(ErrorTextOf([&] { f->bSkopiujKontrahentaClick(); }).isEmpty());

    // The standard data after the question: the party's fields.
    TDane dane;
    dane.Firma = QStringLiteral("Beta");
    dane.Miasto = QStringLiteral("Kalisz");
    std::unique_ptr<TeEdycjaDanychSkarbowych> g(CreateForm<TeEdycjaDanychSkarbowych>(record, dane));
    g->show();
    // Answering no must leave the fields as they were, so the full name is still empty afterwards.
    seam.ExpectMessage(false, QStringLiteral(u"Czy wstawić ze standardowych danych?"));
    g->vqxClickableLabel1Click();
    EXPECT_EQ(g->eNazwaPelna->text(), QString());
    seam.ExpectMessage(true, QStringLiteral(u"Czy wstawić ze standardowych danych?"));
    g->vqxClickableLabel1Click();
    EXPECT_EQ(g->eNazwaPelna->text(), QStringLiteral("Beta"));
    EXPECT_EQ(g->ePoczta->text(), QStringLiteral("Kalisz"));
    // The party given here names no country, and the dialog fills in Polska.
    EXPECT_EQ(g->eKraj->text(), QStringLiteral("Polska"));
    EXPECT_EQ(g->eRodzajDzialalnosci->text(), QStringLiteral(u"usługi"));
}

// Accepting takes two steps: the tax dialog hands its record to the party editor, and only the
// editor's OK writes it to the item, so that cancelling the editor can still drop it.
TEST_F(TaxDataEditor, ThePartyEditorOpensTheItemsTaxData)
{
    tVqxItem *user = AddUser(QStringLiteral("Alfa"));
    std::unique_ptr<TeEdycjaDanych> f(CreateForm<TeEdycjaDanych>(user->Dane, user));
    f->show();
    seam.ExpectForm(QStringLiteral("TeEdycjaDanychSkarbowych"), [](TVqxForm &form) {
        auto &t = static_cast<TeEdycjaDanychSkarbowych &>(form);
        t.eNazwisko->setText(QStringLiteral("Nowak"));
        PressButton(form, QStringLiteral("bZastosuj"));
    });
    f->bDaneSkarboweClick();
    // Held by the editor: the item takes it with the editor's OK.
    EXPECT_EQ(user->Skarbowe->Nazwisko, QString());
    f->bZastosujClick();
    EXPECT_EQ(user->Skarbowe->Nazwisko, QStringLiteral("Nowak"));
}

TEST_F(TaxDataEditor, TheStandardDataAreWhatThePartyEditorShowsNow)
{
    tVqxItem *user = AddUser(QStringLiteral("Alfa"));
    // Differs from kNip only in the check digit. If the dialog read the stored party instead of
    // the editor's fields, this number would appear in it.
    user->Dane.NIP = QStringLiteral("123-456-32-19"); // stored wrong
    std::unique_ptr<TeEdycjaDanych> f(CreateForm<TeEdycjaDanych>(user->Dane, user));
    f->show();
    f->eNIP->setText(kNip);
    f->eFirma->setText(QStringLiteral("Alfa Sp. z o.o."));
    seam.ExpectForm(QStringLiteral("TeEdycjaDanychSkarbowych"), [this](TVqxForm &form) {
        auto &t = static_cast<TeEdycjaDanychSkarbowych &>(form);
        // Queued inside the callback because the label asks its question while the tax dialog is
        // already open.
        seam.ExpectMessage(true, QStringLiteral(u"Czy wstawić ze standardowych danych?"));
        t.vqxClickableLabel1Click();
        EXPECT_EQ(t.eNIP->text(), kNip);
        EXPECT_EQ(t.eNazwaPelna->text(), QStringLiteral("Alfa Sp. z o.o."));
        PressButton(form, QStringLiteral("bZastosuj"));
    });
    f->bDaneSkarboweClick();
    EXPECT_EQ(user->Skarbowe->NIP, QString()) << "held by the editor until its OK";
    f->bZastosujClick();
    EXPECT_EQ(user->Skarbowe->NIP, kNip);
    // The party itself is taken by the caller of the editor's OK.
    EXPECT_EQ(user->Dane.NIP, QStringLiteral("123-456-32-19"));
}

// A wrong NIP is a warning and not a bar: no keeps the editor open with the typed number, yes
// accepts the number unchanged.
TEST_F(TaxDataEditor, AWrongNipAndAnEmptyPartyAskOnceWithNieAsTheDefault)
{
    tVqxItem *user = AddUser(QStringLiteral("Alfa"));
    std::unique_ptr<TeEdycjaDanych> f(CreateForm<TeEdycjaDanych>(user->Dane, user));
    f->show();
    f->eNIP->setText(QStringLiteral("123-456-32-19"));
    seam.ExpectMessage(false, QStringLiteral(u"BŁĘDNY NIP: 123-456-32-19. Czy mimo to zapisać dane?"));
    f->bZastosujClick();
    EXPECT_EQ(f->ModalResult(), mrNone);
    EXPECT_EQ(f->eNIP->text(), QStringLiteral("123-456-32-19"));
    seam.ExpectMessage(true, QStringLiteral(u"BŁĘDNY NIP"));
    f->bZastosujClick();
    EXPECT_EQ(f->ModalResult(), mrOk);
    EXPECT_EQ(f->Dane().NIP, QStringLiteral("123-456-32-19"));

    // An editor can also work without an item. A telephone number alone does not count as
    // important data, so the question comes up and the refusal keeps what was typed.
    std::unique_ptr<TeEdycjaDanych> empty(CreateForm<TeEdycjaDanych>(TDane(), nullptr));
    empty->show();
    empty->eTelefon->setText(QStringLiteral("77 123 45 67"));
    seam.ExpectMessage(false, QStringLiteral(u"Nie wprowadziłeś żadnych z ważnych danych."));
    empty->bZastosujClick();
    EXPECT_EQ(empty->ModalResult(), mrNone);
    EXPECT_EQ(empty->eTelefon->text(), QStringLiteral("77 123 45 67"));
    // Each scripted answer was used, so no question was skipped.
    EXPECT_TRUE(seam.AllAnswered());
    // Equal lists mean that each message shown in this test had No as its default, so a hasty
    // Enter does not save doubtful data.
    EXPECT_EQ(seam.DefaultNoMessages, seam.Messages());
}

} // namespace

} // namespace TaxDataEditorTestFile
