// The annual PIT wizard: the computation through its edits, the PIT-37 and
// PIT-O data and pages, the party and postal-code fills.
#include "VatTestSupport.h"

#include "core/Cp1250.h"
#include "core/FileHelpers.h"
#include "platform/ProgramFolder.h"
#include "app/NewDocRegistry.h"
#include "taxes/DaneDeklaracji.h"
#include "taxes/NowyPITroczny.h"
#include "ui/ClickableLabel.h"
#include "ui/CurrencyEdit.h"
#include "ui/Notebook.h"
#include "ui/DateEdit.h"
#include "ui/VqxPanel.h"
#include "ui/FlatTabSet.h"
#include "ui/VqxForm.h"
#include "app/AppServices.h"
#include "contacts/ContactsParts.h"

#include <QCheckBox>
#include <QRegularExpression>

#include <memory>

namespace {

// Fixture for the wizard tests. Amounts go in by edit name as a user would type them, and results
// are read back from the edits or from the files written in the temporary program folder. Dialogs
// are answered by expectations queued on m_seam before the action that opens them.
class PITrocznyTest : public VatTest {
protected:
    // gtest builds a new fixture for each test, so this runs after each one and new-document
    // registrations do not carry over into the next.
    ~PITrocznyTest() override { UnregisterNewDocumentForms(); }

    // The test owns the wizard, which goes away with the pointer. Entry 30 is the exception: there
    // OpenNewDocument() makes the form and the test only borrows it.
    std::unique_ptr<TeNowyPITroczny> NewWizard() { return std::unique_ptr<TeNowyPITroczny>(CreateForm<TeNowyPITroczny>()); }

    // Sets an amount through the edit's text, so the wizard's own change handling recomputes the
    // return. Amounts use Polish notation, a dot for thousands and a comma for decimals. The
    // ASSERT leaves only this helper: on an unknown name the failure is recorded, nothing is typed
    // and the calling test goes on.
    static void Type(TeNowyPITroczny &f, const char *name, const char *amount)
    {
        TvqxCurrencyEdit *edit = f.AmountEdit(QString::fromLatin1(name));
        ASSERT_NE(edit, nullptr) << name;
        edit->setText(QString::fromUtf8(amount));
    }

    // Formats the stored value and not the edit's text, so expectations carry separators and
    // currency, such as "10.340,00 zł".
    static QString Shown(const TvqxCurrencyEdit *edit) { return MoneyToText(edit->Value()); }

    // The name is appended as it is, so the folder path has to end with a separator.
    static QString Program(const char *name) { return ProgramFolder() + QString::fromLatin1(name); }

    // Decodes the bytes from Windows-1250, so that Polish letters and "zł" compare equal to the
    // Unicode literals of the tests.
    static QString Read(const QString &file) { return DecodeCp1250(TTempProgramFolder::ReadFile(file)); }

    // The wizard on its last page, the taxpayer typed.
    static void FillTaxpayer(TeNowyPITroczny &f)
    {
        // These values feed the stored dane_pit_37.vqx that the entry 30 test compares in full, so
        // a change here needs that file changed as well.
        f.eNIP->setText(QStringLiteral("526-025-02-74"));
        f.eNazwisko->setText(QStringLiteral("Kowalski"));
        f.eImie->setText(QStringLiteral("Jan"));
        f.eDataUr->SetDate(EncodeDate(1970, 3, 5));
        f.eWoj->setText(QStringLiteral("mazowieckie"));
        f.ePowiat->setText(QStringLiteral("Warszawa"));
        f.eGmina->setText(QStringLiteral("Warszawa"));
        f.eUlica->setText(QStringLiteral("Polna"));
        f.eNrDomu->setText(QStringLiteral("1"));
        f.eKod->setText(QStringLiteral("00-950"));
        f.eMiejscowosc->setText(QStringLiteral("Warszawa"));
        f.ePoczta->setText(QStringLiteral("Warszawa"));
        f.eNazwaUrzedu->setText(QStringLiteral(u"Urząd Skarbowy Warszawa-Mokotów"));
        // Traced: 24.000 less costs of 1.227 gives 22.773, and less 3.290,40 of social
        // contributions 19.482,60. The tax on that is about 3.171,6, and 1.600 of health
        // contributions leaves about 1.571,6, which rounds to the 1.572,00 zł looked for on the
        // page. The contract's costs exceed its revenue by 200, and that loss does not lower the
        // other income.
        Type(f, "ePraca1_Przychod", "24.000,00");
        Type(f, "ePraca1_Koszty", "1.227,00");
        Type(f, "ePraca1_Zaliczka", "2.300,00");
        Type(f, "ePraca1_Spoleczne", "3.290,40");
        Type(f, "ePraca1_Zdrowotne", "1.600,00");
        Type(f, "eUmowy1_Przychod", "1.000,00");
        Type(f, "eUmowy1_Koszty", "1.200,00");
    }

    // The printer dialog of a rendered page answered with "Plik PDF".
    void ExpectPrinted(const QString &pdf)
    {
        // Queues two answers in the order the windows appear, first the dialog and then the file
        // name. Call it before the action that prints, once for each page to be printed.
        m_seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                          [](TVqxForm &form) { PressButton(form, QStringLiteral("bWydrukuj")); });
        m_seam.ExpectSaveFile(pdf, QStringLiteral("Zapisz wydruk jako PDF"));
    }
};

} // namespace

// The expected taxes follow one scale: 19 % less 530,08 up to 37.024, then 6.504,48 plus 30 % of
// the excess. For a couple the base is half the joint income and the tax is doubled: 60.000 gives
// a base of 30.000, a tax of 5.169,92 each and 10.339,84 together, due as 10.340.
TEST_F(PITrocznyTest, TheReturnIsComputedAsTheAmountsAreTyped)
{
    // Typed and Expected pair an edit's name with an amount. Warnings names the labels that must
    // show; those left out must stay hidden.
    struct TCase {
        const char *Title;
        bool Joint, OnePercent;
        std::vector<std::pair<const char *, const char *>> Typed;
        std::vector<std::pair<const char *, const char *>> Expected;
        std::vector<const char *> Warnings;
    };
    // The last case traced: work gives 12.000 - 3.000 = 9.000, the contract's loss of 200 counts
    // as 0, and the pension adds 1.000, so income is 10.000. Less 50 of contributions the base is
    // 9.950 and the tax 1.360,42, rounded to 1.360. Advances of 3.000 + 100 exceed it by 1.740,
    // the refund. In the health case the tax of 39,92 is below the 500 to deduct, so it stops at 0
    // and does not go negative.
    const TCase cases[] = {
        {"joint 60.000 and 0", true, false, {{"ePraca1_Przychod", "60.000,00"}},
         {{"ePodstawaPodatku", "30.000,00 zł"}, {"ePodatekWgUstawy", "10.339,84 zł"},
          {"Podatek_Nalezny", "10.340,00 zł"}, {"Wynik_DoZaplaty", "10.340,00 zł"}},
         {}},
        {"health above the tax", false, false, {{"ePraca1_Przychod", "3.000,00"}, {"ePraca1_Zdrowotne", "500,00"}},
         {{"ePodatekWgUstawy", "39,92 zł"}, {"Podatek_PoOdliczeniach", "0,00 zł"}, {"Podatek_Nalezny", "0,00 zł"}},
         {"iZdrowotne_ZaDuzo"}},
        {"1 % of 1.234", false, true, {{"ePraca1_Przychod", "9.285,00"}},
         {{"Podatek_Nalezny", "1.234,00 zł"}, {"Odliczenie_1proc", "12,30 zł"},
          {"Podatek_Nalezny_Po1proc", "1.221,70 zł"}},
         {}},
        {"spouse's rehabilitation 3.000", true, false,
         {{"StosunekPracy_Malz_Przychod", "20.000,00"}, {"Odliczenie_Malz_Rehabilitacyjne", "3.000,00"}},
         {{"Razem_Malz_PITO", "3.000,00 zł"}, {"Razem_PITO", "0,00 zł"}, {"eDochod", "17.000,00 zł"}},
         {"iRehabilitacyjne_ZaDuzo"}},
        {"rows summed, a loss, advances refunded", false, false,
         {{"ePraca1_Przychod", "10.000,00"}, {"ePraca2_Przychod", "2.000,00"}, {"ePraca1_Koszty", "2.000,00"},
          {"ePraca2_Koszty", "1.000,00"}, {"ePraca1_Zaliczka", "3.000,00"}, {"eUmowy2_Przychod", "100,00"},
          {"eUmowy2_Koszty", "300,00"}, {"eUmowy2_Spoleczne", "50,00"}, {"Emerytury_Przychod", "1.000,00"},
          {"Emerytury_Zaliczka", "100,00"}},
         {{"StosunekPracy_Dochod", "9.000,00 zł"}, {"Umowy_Strata", "200,00 zł"}, {"Umowy_Dochod", "0,00 zł"},
          {"Razem_Dochod", "10.000,00 zł"}, {"Razem_Zaliczka", "3.100,00 zł"}, {"Skladki_Spoleczne", "50,00 zł"},
          {"ePodstawaPodatku", "9.950,00 zł"}, {"ePodatekWgUstawy", "1.360,42 zł"},
          {"Wynik_Nadplata", "1.740,00 zł"}},
         {"iPraca_Koszty_ZaDuzo"}},
    };
    // The full set checked in each case, so a warning that appears without being listed fails too.
    // Add a new warning label here, or the cases will not notice it.
    const QStringList warnings = {QStringLiteral("iZdrowotne_ZaDuzo"),     QStringLiteral("iRehabilitacyjne_ZaDuzo"),
                                  QStringLiteral("iPraca_Koszty_ZaDuzo"),  QStringLiteral("iSpoleczne_ZaDuzo"),
                                  QStringLiteral("iSpoleczne_Malz_ZaDuzo"), QStringLiteral("iPITO_ZaDuzo"),
                                  QStringLiteral("iInternet_ZaDuzo")};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Title);
        // A new wizard for each case, so amounts typed for one do not add to the next.
        auto f = NewWizard();
        // The boxes are set before the amounts, and there is no explicit call to compute: the
        // results checked below come from the wizard's reaction to the edits.
        f->cbMalzonek->setChecked(c.Joint);
        f->cbOdliczenie1proc->setChecked(c.OnePercent);
        for (const auto &[name, amount] : c.Typed)
            Type(*f, name, amount);
        for (const auto &[name, amount] : c.Expected)
            EXPECT_EQ(Shown(f->AmountEdit(QString::fromLatin1(name))), QString::fromUtf8(amount)) << name;
        for (const QString &warning : warnings) {
            const bool expected = std::find_if(c.Warnings.begin(), c.Warnings.end(), [&](const char *w) {
                                      return warning == QLatin1String(w);
                                  }) != c.Warnings.end();
            // isHidden() reads the widget's own flag. isVisible() would also depend on the parents
            // being shown, and the form is not shown here.
            EXPECT_EQ(!FindControl<TvqxClickableLabel>(*f, warning)->isHidden(), expected) << warning.toStdString();
        }
        // the result edits show only what is not 0
        EXPECT_EQ(f->Wynik_DoZaplaty->isHidden(), f->Wynik_DoZaplaty->Value() == Money());
        EXPECT_EQ(f->Wynik_Nadplata->isHidden(), f->Wynik_Nadplata->Value() == Money());
    }
}

// Unticking the spouse must drop the amounts from the computation although they stay typed.
// Jointly, 80.000 halves to 40.000, taxed 7.397,28 twice, 14.794,56. Alone, 60.000 gives 6.504,48
// + 30 % of 22.976 = 13.397,28.
TEST_F(PITrocznyTest, WithoutASpouseItsAmountsCountForNothing)
{
    auto f = NewWizard();
    f->cbMalzonek->setChecked(true);
    Type(*f, "ePraca1_Przychod", "60.000,00");
    Type(*f, "StosunekPracy_Malz_Przychod", "20.000,00");
    EXPECT_EQ(Shown(f->ePodstawaPodatku), QStringLiteral(u"40.000,00 zł"));
    EXPECT_EQ(Shown(f->ePodatekWgUstawy), QStringLiteral(u"14.794,56 zł"));
    EXPECT_FALSE(f->pMalzonek1->isHidden());
    f->cbMalzonek->setChecked(false);
    EXPECT_TRUE(f->pMalzonek1->isHidden());
    EXPECT_TRUE(f->cbMalzonekZmarl->isHidden());
    EXPECT_EQ(Shown(f->ePodstawaPodatku), QStringLiteral(u"60.000,00 zł"));
    EXPECT_EQ(Shown(f->ePodatekWgUstawy), QStringLiteral(u"13.397,28 zł"));
}

// Exactly one of the keys 6, 6A and 6B gets the X. The spouse's number and surname are typed in
// each case, also in the first, which shows that keys 2 and 21 stay empty without joint taxation.
TEST_F(PITrocznyTest, TheWayOfTaxationIsMarkedBySpouse)
{
    struct {
        bool joint, deceased;
        const char *keys;
    } const cases[] = {{false, false, "6=X|6A=|6B=|2=|21="},
                       {true, false, "6=|6A=X|6B=|2=7740001454|21=Kowalska"},
                       {true, true, "6=|6A=|6B=X|2=7740001454|21=Kowalska"}};
    for (const auto &c : cases) {
        auto f = NewWizard();
        f->cbMalzonek->setChecked(c.joint);
        f->cbMalzonekZmarl->setChecked(c.deceased);
        f->eNIPmalzonka->setText(QStringLiteral("7740001454"));
        f->eNazwiskoMalzonka->setText(QStringLiteral("Kowalska"));
        const TPITrocznyDane dane = f->Dane();
        const TDaneDeklaracji data = PIT37Data(dane, ComputePITroczny(dane), f->Identity());
        // Joined into one string, so a failure shows the five keys side by side.
        QStringList keys;
        for (const char *key : {"6", "6A", "6B", "2", "21"})
            keys << QString::fromLatin1(key) + u'=' + data.Value(QString::fromLatin1(key));
        EXPECT_EQ(keys.join(u'|'), QString::fromLatin1(c.keys));
    }
}

TEST_F(PITrocznyTest, EntryThirtyWritesOnlyThePit37WithoutReliefs)
{
    const QString pdf = m_home.Root() + QStringLiteral("pit_37.pdf");
    // The handler runs while OpenNewDocument() below has the form open, so the printer answers are
    // queued inside it, just before the button that needs them.
    m_seam.ExpectForm(QStringLiteral("TeNowyPITroczny"), [&](TVqxForm &form) {
        auto &f = static_cast<TeNowyPITroczny &>(form);
        FillTaxpayer(f);
        f.cbOdliczenie1proc->setChecked(true);
        // On the last page bDalej finishes the wizard; on an earlier one it would only move
        // forward.
        f.Frame.Tabs->SetTabIndex(f.Frame.Pages->count() - 1);
        ExpectPrinted(pdf);
        PressButton(form, QStringLiteral("bDalej"));
        EXPECT_EQ(f.ModalResult(), mrOk);
    });
    EXPECT_TRUE(OpenNewDocument(30));
    EXPECT_TRUE(m_seam.AllAnswered());
    EXPECT_EQ(Read(Program("dane_pit_37.vqx")), Read(QStringLiteral(MORWEK_TESTS_DIR "/taxes/data" "/dane_pit_37.vqx")));
    EXPECT_FALSE(QFile::exists(Program("dane_pit_O.vqx")));
    EXPECT_FALSE(QFile::exists(Program("pit_O.htm")));
    const QString page = Read(Program("pit_37.htm"));
    EXPECT_TRUE(page.contains(QStringLiteral(u"<b>1.572,00 zł</b>"))) << page.toStdString();
    // No placeholder such as [21] or [6A] may be left in the page: each has to be replaced, if
    // only by an empty text.
    EXPECT_FALSE(page.contains(QRegularExpression(QStringLiteral("\\[[0-9]+[A-C]?\\]"))));
    EXPECT_TRUE(QFile::exists(pdf));
}

// The first printer dialog, for the PIT-37, is cancelled and the second, for the PIT-O, is
// printed. The cancelled one is reported as an error, yet both data files and the PIT-O page must
// exist afterwards.
TEST_F(PITrocznyTest, ReliefsAddThePitOEvenWhenThePit37IsNotPrinted)
{
    auto f = NewWizard();
    FillTaxpayer(*f);
    f->cbMalzonek->setChecked(true);
    f->eNazwiskoMalzonka->setText(QStringLiteral("Kowalska"));
    Type(*f, "Odliczenie_Internet", "500,00");
    Type(*f, "Odliczenie_Malz_Rehabilitacyjne", "300,00");
    m_seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                      [](TVqxForm &form) { PressButton(form, QStringLiteral("bAnuluj")); });
    ExpectPrinted(m_home.Root() + QStringLiteral("pit_O.pdf"));
    EXPECT_TRUE(ErrorTextOf([&] { f->bDalejAfterFastEnd(); }).startsWith(QStringLiteral(u"Plik nie został wydrukowany")));
    EXPECT_TRUE(m_seam.AllAnswered());
    const QString pit37 = Read(Program("dane_pit_37.vqx"));
    // The line breaks on both sides make each match a whole line: without them "91=" would also be
    // found inside "191=".
    for (const char16_t *line : {u"\r\n91=500,00 zł\r\n", u"\r\n92=300,00 zł\r\n", u"\r\n116=1\r\n", u"\r\n6A=X\r\n"})
        EXPECT_TRUE(pit37.contains(QString::fromUtf16(line))) << QString::fromUtf16(line).toStdString();
    const QString pitO = Read(Program("dane_pit_O.vqx"));
    // Neighbouring keys are matched as one run, which checks their order as well. The relief is
    // the spouse's alone, so 15 holds a dash and 16 the amount.
    for (const char16_t *line : {u"[Dane]\r\n1=526-025-02-74\r\n", u"\r\n3=2006\r\n4=1\r\n5=Kowalski\r\n",
                                 u"\r\n8=Kowalska\r\n", u"\r\n15=-\r\n16=300,00 zł\r\n", u"\r\n19=500,00 zł\r\n",
                                 u"\r\n21=500,00 zł\r\n22=300,00 zł\r\n", u"\r\n67="})
        EXPECT_TRUE(pitO.contains(QString::fromUtf16(line))) << QString::fromUtf16(line).toStdString();
    EXPECT_TRUE(Read(Program("pit_O.htm")).contains(QStringLiteral(u"<b>300,00 zł</b>")));
}

// Ties the templates to the data: a key added to PIT37Data or PITOData needs its placeholder in
// the template, and the reverse.
TEST_F(PITrocznyTest, TheTemplatesNameEveryKeyAndAreSeededOnlyWhereMissing)
{
    auto f = NewWizard();
    const TPITrocznyDane dane = f->Dane();
    const TPITrocznyWynik wynik = ComputePITroczny(dane);
    const struct {
        const char *Name;
        TDaneDeklaracji Data;
    } forms[] = {{"pit_37.vqx", PIT37Data(dane, wynik, f->Identity())},
                 {"pit_O.vqx", PITOData(dane, wynik, f->Identity())}};
    for (const auto &form : forms) {
        const QString text = ReadTextFile(Program(form.Name));
        for (const QString &key : form.Data.Keys())
            EXPECT_TRUE(text.contains(u'[' + key + u']')) << form.Name << " " << key.toStdString();
        // With each key found above, an equal count means that no placeholder is repeated and none
        // lacks a key.
        EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("\\[[0-9]+[A-C]?\\]"))), form.Data.Keys().size())
            << form.Name;
    }
    // A template already in the folder, perhaps edited by the user, must survive the installation
    // unchanged.
    m_home.WriteFile(QStringLiteral("program/pit_37.vqx"), "title=moje");
    InstallPITrocznyTemplates();
    EXPECT_EQ(TTempProgramFolder::ReadFile(Program("pit_37.vqx")), QByteArray("title=moje"));
}

TEST_F(PITrocznyTest, PartyNipAndPostalCodeFillTheTaxpayer)
{
    User->Skarbowe.Get().Osoba = 1;
    User->Skarbowe.Get().DataUrodzenia = EncodeDate(1970, 3, 5);
    int edited = 0;
    // Stands in for the party's tax data window; returning true accepts it. The counter shows that
    // it opens once for one click.
    ContactsServices().EditPartyTaxData.Register([&](tVqxItem *item) {
        ++edited;
        return item == User;
    });
    Services().MiastaForKodPocztowy.Register([](const QString &kod) {
        return kod == QStringLiteral("45-001") ? QStringLiteral("Opole") : QString();
    });
    AppServices().UrzedySkarboweForNip.Register([](const QString &) { return QStringLiteral("US Mokotów"); });
    auto f = NewWizard();
    f->show();
    EXPECT_FALSE(f->bWstawUzytkownika->isHidden());
    f->bWstawUzytkownikaClick();
    EXPECT_EQ(edited, 1);
    EXPECT_EQ(f->eNIP->text(), QStringLiteral("526-025-02-74"));
    EXPECT_EQ(f->eNazwisko->text(), QStringLiteral("Kowalski"));
    EXPECT_EQ(f->eUlica->text(), QStringLiteral("Polna"));
    EXPECT_EQ(f->eDataUr->Date(), EncodeDate(1970, 3, 5));
    EXPECT_EQ(f->lbUrzad->Caption(), QStringLiteral(u"US Mokotów"));
    EXPECT_TRUE(f->iZlyNIP->isHidden());

    // The last digit of a NIP is a checksum: the first nine digits weighted 6, 5, 7, 2, 3, 4, 5,
    // 6, 7 sum to 169, and 169 mod 11 is 4. So 74 passes and 75 fails, and the error text replaces
    // the office name.
    f->eNIP->setText(QStringLiteral("526-025-02-75"));
    EXPECT_EQ(f->lbUrzad->Caption(), QStringLiteral(u"BŁĘDNY NIP"));
    EXPECT_FALSE(f->iZlyNIP->isHidden());

    // a code fills only an empty town and post office
    f->eMiejscowosc->clear();
    f->eKod->setText(QStringLiteral("45-001"));
    EXPECT_EQ(f->eMiejscowosc->text(), QStringLiteral("Opole"));
    EXPECT_EQ(f->ePoczta->text(), QStringLiteral("Warszawa"));
    // Looking up a code by town needs a town, so with the field empty the button must end in this
    // message.
    f->eMiejscowosc->clear();
    EXPECT_EQ(ErrorTextOf([&] { f->eKodButtonClick(); }), QStringLiteral(u"Musisz podać przynajmniej nazwę miasta."));
    f->hide();
}
