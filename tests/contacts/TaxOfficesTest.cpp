// The tax-office database and its module.
#include "ScriptedDialogSeam.h"
#include "support/ErrorText.h"
#include "documents/DocumentTestSupport.h"

#include "contacts/ContactsParts.h"
#include "contacts/ModulBazaUrzedow.h"
#include "contacts/UrzedySkarbowe.h"
#include "core/Settings.h"
#include "data/PartyItem.h"
#include "documents/PanelKontrahent.h"
#include "data/Services.h"
#include "data/VqxList.h"
#include "data/VqxStream.h"
#include "app/GridService.h"
#include "support/DataFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QFileInfo>
#include <QLineEdit>

#include <memory>

namespace {

// The account split of the payments folder, as far as these tests need it.
TAccountParts Split(const QString &konto)
{
    QString digits = konto;
    digits.remove(QLatin1Char(' '));
    TAccountParts p;
    // Spaces are already gone here, so a written NRB counts as 26 digits and is cut 2 + 8 + 16:
    // 90101010780001232223000000 gives 90, 10101078 and 0001232223000000.
    if (!digits.contains(QLatin1Char('-')) && digits.size() == 26) {
        p.CheckDigits = digits.left(2);
        p.SortCode = digits.mid(2, 8);
        p.AccountPart = digits.mid(10);
        p.Nrb = true;
    } else {
        // The short office form is cut at its first hyphen, and later hyphens stay in the account
        // part: 10101078-123 gives 10101078 and 123. Text with no hyphen and not 26 digits long
        // lands whole in the sort code, with an empty account part.
        p.SortCode = digits.section(QLatin1Char('-'), 0, 0);
        p.AccountPart = digits.section(QLatin1Char('-'), 1);
    }
    return p;
}

// Runs each test on started party lists with the contacts parts registered. The office list and
// the NIP exceptions cache are global, so the constructor and destructor leave nothing in them for
// the next test; dialogs a test provokes are answered by the seam, in which the test queues its
// answers beforehand.
class TaxOffices : public DocumentTest {
protected:
    TaxOffices() : DocumentTest({.Start = TDataSetup::TStart::PartyLists, .Parts = RegisterContactsParts})
    {
        // The tax account numbers are built through this service, so it has to be in place before
        // a test asks for one.
        ContactsServices().SplitAccountNumber.Register(Split);
        // NIP bindings are read through this cache; entries left by an earlier test would answer
        // for offices that no longer exist.
        NipExceptionsFileCache.clear();
    }
    ~TaxOffices() override
    {
        FreeContactsLists();
        NipExceptionsFileCache.clear();
    }

    // Puts an office into the global list, which then owns it. The returned pointer is for looking
    // at the office and must not be deleted by the test; it is good until the office is removed or
    // the list is freed.
    static TUrzadSkarbowy *AddOffice(const QString &nazwa, const QString &miasto, const QString &konto,
                                     const QString &nip1)
    {
        auto *office = new TUrzadSkarbowy;
        office->Nazwa = nazwa;
        office->Miasto = miasto;
        office->Konto = konto;
        office->NIP1 = nip1;
        UrzedySkarboweList()->Add(office);
        return office;
    }

    TScriptedDialogSeam seam;
};

TEST_F(TaxOffices, AccountsPerTax)
{
    // One office, three taxes. The 16-digit part is the office number padded to six digits, the
    // tax symbol without hyphens and six zeros: 000123, 2223, 000000. The two leading check digits
    // are computed over the whole number, so they differ for each symbol.
    const QString base = QStringLiteral("10101078-123");
    EXPECT_EQ(TaxAccountNumber(base, QStringLiteral("-222-3")), QStringLiteral("90101010780001232223000000"));
    EXPECT_EQ(TaxAccountNumber(base, QStringLiteral("-222-2")), QStringLiteral("43101010780001232222000000"));
    EXPECT_EQ(TaxAccountNumber(base, QStringLiteral("-222-1")), QStringLiteral("93101010780001232221000000"));
    // An office's NRB gives its office number again; another NRB no account.
    EXPECT_EQ(TaxAccountNumber(QStringLiteral("90101010780001232223000000"), QStringLiteral("-222-2")),
              QStringLiteral("43101010780001232222000000"));
    EXPECT_EQ(TaxAccountNumber(QStringLiteral("61109010140000071219812874"), QStringLiteral("-222-2")), QString());

    TUrzadSkarbowy *office = AddOffice(QStringLiteral("US Opole"), QStringLiteral("Opole"),
                                       QStringLiteral("10101296-123"), QStringLiteral("123"));
    // The sort code 10101296 is replaced by 10101528 in the stored account, while the office
    // number 123 stays; the result ends in a hyphen.
    ChangeSortCodes2003();
    EXPECT_EQ(office->Konto, QStringLiteral("10101528-123-"));
    EXPECT_EQ(office->ShortName(), QStringLiteral("US Opole"));
    // The town is appended when the name lacks it. US Opole already ends in its town and stayed as
    // it was above.
    office->Nazwa = QStringLiteral("Pierwszy US");
    EXPECT_EQ(office->ShortName(), QStringLiteral("Pierwszy US Opole"));
}

TEST_F(TaxOffices, FindingTheOfficeOfANip)
{
    const QString nip = QStringLiteral("123-456-32-18");
    // Has to run before the first AddOffice, since the refusal depends on the list being empty.
    EXPECT_EQ(ErrorTextOf([] { ChooseUrzadSkarbowy(QString()); }), QStringLiteral(u"Baza urzędów jest pusta!"));
    TUrzadSkarbowy *opole = AddOffice(QStringLiteral("US Opole"), QStringLiteral("Opole"),
                                      QStringLiteral("10101078-123"), QStringLiteral("123"));
    // This office has no NIP prefix, so it can be found for the NIP only through a binding made
    // later in the test.
    TUrzadSkarbowy *other = AddOffice(QStringLiteral("US Kraków"), QStringLiteral("Kraków"),
                                      QStringLiteral("10101212-200"), QString());
    // The prefix 123 of the office matches the first three digits of the NIP once its hyphens are
    // ignored.
    EXPECT_EQ(FindUrzadSkarbowy(nip, QString()), opole);
    EXPECT_EQ(FindUrzadSkarbowy(QStringLiteral("12"), QString()), nullptr) << "two digits find nothing";
    EXPECT_EQ(FindUrzadSkarbowy(QStringLiteral("1234567890"), QString()), opole) << "an invalid NIP still by prefix";
    EXPECT_EQ(UrzedySkarboweForNip(nip, QString()), QStringLiteral("US Opole"));
    // The weighted sum of the first nine digits is 230, and 230 mod 11 is 10, which no check digit
    // can equal. The text for display reports that, although the search above still finds an
    // office.
    EXPECT_EQ(UrzedySkarboweForNip(QStringLiteral("1234567890"), QString()), QStringLiteral(u"BŁĘDNY NIP"));

    // A binding for VAT only; then one for every tax.
    seam.ExpectInputBox([&](const TInputBoxRequest &request, TInputBoxResult &result) {
        EXPECT_EQ(request.ListEntries[0].size(), 6);
        result.OK = true;
        result.Text[0] = nip;
        result.ItemIndex[0] = 1; // "-222-2"
    });
    seam.ExpectMessage(true, QStringLiteral(u"na stałe"));
    EXPECT_TRUE(AssignNipToUrzadSkarbowy(QString(), other, QString()));
    EXPECT_EQ(FindUrzadSkarbowy(nip, QStringLiteral("-222-2")), other);
    // The binding holds for the chosen tax symbol; for another symbol the prefix still decides.
    EXPECT_EQ(FindUrzadSkarbowy(nip, QStringLiteral("-222-3")), opole);
    // A binding is kept as the account of the office, under the tax symbol as section and the NIP
    // as bare digits. The key has no hyphens although the NIP was typed with them.
    EXPECT_EQ(ReadIniString(NipExceptionsFileName(), QStringLiteral("-222-2"), QStringLiteral("1234563218"), {}),
              other->Konto);

    // Both offices now fit this NIP, one by prefix and one by binding, so a pick is offered; index
    // 1 is the bound office.
    seam.ExpectPick(1, QStringLiteral(u"Znalazłem"));
    EXPECT_EQ(ChooseUrzadSkarbowy(nip), other);
    EXPECT_EQ(ErrorTextOf([] { AssignNipToUrzadSkarbowy(QString(), nullptr, QString()); }),
              QStringLiteral(u"Wybierz urząd skarbowy!\r\nPrzypisanie NIPu nie było możliwe."));

    // The data layer's look-up answers with the office and its tax account.
    const auto info = Services().FindUrzadSkarbowy(nip, QStringLiteral("-222-3"));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->Nazwa, QStringLiteral("US Opole"));
    EXPECT_EQ(info->Konto(QStringLiteral("-222-3")), QStringLiteral("90101010780001232223000000"));
}

TEST_F(TaxOffices, StoredFormKeepsEveryByteAndBindsTheNipList)
{
    TUrzadSkarbowy office;
    office.Nazwa = QStringLiteral("US Kraków");
    office.Miasto = QStringLiteral("Kraków");
    office.Konto = QStringLiteral("10101270-1");
    office.StaraWlasciwosc = QStringLiteral("gmina Kraków");
    office.ListaNIP = QStringLiteral("1230000010 1230000027");
    office.UrzadCelny = 1;
    // Non-zero values in the reserve bytes show whether they survive the round trip instead of
    // being written as zeros.
    office.Rezerwa[0] = 7;
    office.Rezerwa[232] = 9;
    tVqxStream out;
    office.SaveToStream(out);
    const QByteArray bytes = out.Bytes();
    // Saving has a side effect beyond the stream: a NIP from ListaNIP is entered in the exceptions
    // file with the account of the office.
    EXPECT_EQ(ReadIniString(NipExceptionsFileName(), QStringLiteral(u"Wyjątki"), QStringLiteral("1230000027"), {}),
              office.Konto);

    // An old record: competence moved, identifier from the town.
    TUrzadSkarbowy read;
    tVqxStream in(bytes);
    read.LoadFromStream(in);
    // Nothing may be left over, as a record read too short would shift whatever follows it in a
    // stream.
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_EQ(read.WlasciwoscPIT, QStringLiteral("gmina Kraków"));
    EXPECT_EQ(read.StaraWlasciwosc, QString());
    EXPECT_EQ(read.ID, QStringLiteral("KR"));
    EXPECT_EQ(read.Rezerwa[232], 9);

    // A current record writes back byte for byte.
    tVqxStream again;
    read.SaveToStream(again);
    TUrzadSkarbowy third;
    tVqxStream in2(again.Bytes());
    third.LoadFromStream(in2);
    tVqxStream last;
    third.SaveToStream(last);
    EXPECT_EQ(last.Bytes(), again.Bytes());
}

TEST_F(TaxOffices, ModuleImportsNewAndApplies)
{
    AddOffice(QStringLiteral("US Opole"), QStringLiteral("Opole"), QStringLiteral("10101078-123"),
              QStringLiteral("123"))
        ->ListaNIP = QStringLiteral("1230000010");
    std::unique_ptr<TeModulBazaUrzedowSkarbowych> f(CreateForm<TeModulBazaUrzedowSkarbowych>());
    f->show();
    EXPECT_EQ(f->eNazwa->text(), QStringLiteral("US Opole"));
    EXPECT_TRUE(f->lbKonta->text().startsWith(QStringLiteral("PIT: 90101010780001232223000000")));
    // The new office takes over the NIP prefix of the one selected but not its NIP list, since a
    // NIP listed at two offices would be bound twice.
    f->bNowyClick();
    ASSERT_EQ(UrzedySkarboweList()->Count(), 2);
    EXPECT_EQ(f->SelectedOffice()->NIP1, QStringLiteral("123"));
    EXPECT_EQ(f->SelectedOffice()->ListaNIP, QString()) << "a new office binds no NIPs";
    f->bZastosujClick();
    EXPECT_TRUE(QFileInfo::exists(UrzedySkarboweList()->FileName)) << "the first apply writes skarbowe.dat";

    // Columns are split by tabs, with name and address in the second and the account in the
    // fourth. The address block may be quoted with real line breaks or use vertical bars. The
    // third row has no account.
    f->ImportText(QStringLiteral("1\t\"US Brzeg\r\n49-300 Brzeg\r\nul. Robotnicza 12\"\t\t10101401-220\r\n"
                                 "2\tUS Nysa|48-300 Nysa|ul. Krasickiego 2\tx\t10101401-221\r\n"
                                 "3\tbez konta\tx\t\r\n"));
    EXPECT_EQ(f->eNazwa->text(), QStringLiteral("US Brzeg"));
    EXPECT_EQ(f->eKod->text(), QStringLiteral("49-300"));
    EXPECT_EQ(f->eMiasto->text(), QStringLiteral("Brzeg"));
    EXPECT_EQ(f->eAdres->text(), QStringLiteral("ul. Robotnicza 12"));
    EXPECT_EQ(f->eKonto->text(), QStringLiteral("10101401-220"));
    // Of three rows one is on screen and the one without an account is dropped, which leaves Nysa
    // waiting.
    EXPECT_EQ(f->PendingImportLines(), 1);
    // Applying the imported office brings up the next waiting one.
    f->bZastosujClick();
    EXPECT_EQ(f->eNazwa->text(), QStringLiteral("US Nysa"));
    EXPECT_EQ(f->PendingImportLines(), 0);
    seam.ExpectMessage(true, QStringLiteral(u"Czy usunąć ten urząd?"));
    f->bUsunClick();
    // Opole, the office added by hand, Brzeg and Nysa made four, so one deletion leaves three.
    EXPECT_EQ(UrzedySkarboweList()->Count(), 3);
}

// The envelope and the letter of the office's popup menu go to the selected
// office, as the party of the PIT form (its PIT account, no NIP).
TEST_F(TaxOffices, EnvelopeAndLetterGoToTheSelectedOffice)
{
    AddOffice(QStringLiteral("US Opole"), QStringLiteral("Opole"), QStringLiteral("10101078-123"),
              QStringLiteral("123"));
    TUrzadSkarbowy *nysa = AddOffice(QStringLiteral("US Nysa"), QStringLiteral("Nysa"),
                                     QStringLiteral("10101401-221"), QStringLiteral("124"));
    std::unique_ptr<TeModulBazaUrzedowSkarbowych> f(CreateForm<TeModulBazaUrzedowSkarbowych>());
    f->show();
    // Nysa is second in the list, so a form that simply took the first office would fail the
    // checks below.
    f->Refill(nysa);
    ASSERT_EQ(f->SelectedOffice(), nysa);
    const TDane expected = UrzadSkarbowyToDanePit(*nysa);
    // Runs inside the opened form and reads the recipient from its party panel. Cancelling at the
    // end closes the form without printing.
    const auto recipientIsTheOffice = [&expected](TVqxForm &form) {
        TDane recipient;
        PanelKontrahentGetDane(recipient);
        EXPECT_EQ(recipient.Nazwa, expected.Nazwa);
        EXPECT_EQ(recipient.Miasto, QStringLiteral("Nysa"));
        EXPECT_EQ(recipient.Konto, expected.Konto);
        EXPECT_TRUE(recipient.NIP.isEmpty());
        form.SetModalResult(mrCancel);
    };
    seam.ExpectForm(QStringLiteral("TeDrukowanieKopert"), recipientIsTheOffice);
    // The menu entries are reached by object name, so renaming these actions breaks the test at
    // run time, not at compile time.
    f->findChild<QAction *>(QStringLiteral("Drukujkopert1"))->trigger();
    seam.ExpectForm(QStringLiteral("TeDrukowanieListow"), recipientIsTheOffice);
    f->findChild<QAction *>(QStringLiteral("Drukujpismodourzdu1"))->trigger();
    EXPECT_TRUE(seam.AllAnswered());
}

} // namespace
