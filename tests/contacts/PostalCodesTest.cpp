// The postal-code databases on a small base written through the classes.
#include "ScriptedDialogSeam.h"
#include "support/ErrorText.h"
#include "documents/DocumentTestSupport.h"

#include "contacts/ContactsParts.h"
#include "contacts/KodyPocztowe.h"
#include "contacts/UrzedySkarbowe.h"
#include "contacts/WyszukajKodPocztowy.h"
#include "app/CommandRegistry.h"
#include "ui/ClickableLabel.h"
#include "ui/LookupCombo.h"
#include "core/Scrambler.h"
#include "data/PartyItem.h"
#include "data/Services.h"
#include "data/VqxList.h"
#include "support/DataFixture.h"
#include "support/RecordingLauncher.h"
#include "core/Settings.h"
#include "ui/ColorButton.h"

#include <QCheckBox>
#include <QFile>
#include <QTest>

#include <memory>

namespace {

// Runs each test on reference lists of its own. The helpers build records in memory; Fixture saves
// them and drops the lists, so that the tests then work on data read back from the files.
class PostalCodes : public DocumentTest {
protected:
    PostalCodes() : DocumentTest({.Start = TDataSetup::TStart::PartyLists, .Parts = RegisterContactsParts})
    {
        // Scrambled texts get a random shift; fixed here so bytes compare.
        SetScrambleRandomSource([](int n) { return 5 % n; });
    }
    ~PostalCodes() override
    {
        // The source is set globally, so the fixed one is taken back here and does not reach tests
        // that run later in the same process.
        SetScrambleRandomSource({});
        FreeContactsLists();
    }

    // Adds a street with up to two ranges of house numbers, od1 to do1 and od2 to do2. The second
    // range is left at 0 and 0 when the street has just one.
    static TUlica2005 *Street(TKod2005 *kod, const QString &name, quint16 od1, quint16 do1, quint16 od2 = 0,
                              quint16 do2 = 0)
    {
        // The list of streets is made with the first street, and its code is passed as the owner.
        // MaUlice is set along with it, so that flag and list agree when the record is written.
        if (!kod->Ulice)
            kod->Ulice = std::make_unique<tVqxList>(kod);
        kod->MaUlice = 1;
        auto *u = new TUlica2005;
        u->Nazwa = name;
        u->Od1 = od1;
        u->Do1 = do1;
        u->Od2 = od2;
        u->Do2 = do2;
        kod->Ulice->Add(u);
        return u;
    }
    // Adds the record to the list in memory only; it reaches the file when the list is saved. The
    // returned pointer is good until the lists are freed.
    static TKod2005 *Code(const QString &kod, const QString &miasto, quint16 powiat, quint16 woj)
    {
        auto *k = new TKod2005;
        k->Kod = kod;
        k->Miasto = miasto;
        k->Powiat = powiat;
        k->Wojewodztwo = woj;
        Kody2005List()->Add(k);
        return k;
    }
    // Fills the second, separate list of plain code and town pairs, which the lookup of towns by
    // code is tested against.
    static void Pair(const QString &kod, const QString &miasto)
    {
        auto *m = new TMiasto;
        m->Kod = kod;
        m->Miasto = miasto;
        MiastaList()->Add(m);
    }
    // A small base: Opole (streets, main post office) and Brzeg (one code, villages).
    static void Fixture()
    {
        TKod2005 *opole = Code(QStringLiteral("45-001"), QStringLiteral("Opole"), 175, 8);
        Street(opole, QStringLiteral("Krakowska"), 1, 15, 2, 30);
        TKod2005 *opole2 = Code(QStringLiteral("45-020"), QStringLiteral("Opole"), 175, 8);
        Street(opole2, QStringLiteral("Krakowska"), 17, 30001);
        Street(opole2, QStringLiteral("Ozimska"), 1, 99);
        TKod2005 *office = Code(QStringLiteral("45-900"), QStringLiteral("Opole"), 175, 8);
        office->MaUrzedy = 1;
        office->Urzedy = std::make_unique<tVqxList>(office);
        auto *u = new TUrzad2005;
        u->Nazwa = QStringLiteral("Opole 1");
        u->Adres = QStringLiteral("ul. Krakowska 46");
        office->Urzedy->Add(u);
        TKod2005 *brzeg = Code(QStringLiteral("49-300"), QStringLiteral("Brzeg"), 176, 8);
        brzeg->MaWsie = 1;
        brzeg->Wsie = {QStringLiteral("Pawłów"), QStringLiteral("Skarbimierz")};
        Pair(QStringLiteral("45-001"), QStringLiteral("Opole"));
        Pair(QStringLiteral("49-300"), QStringLiteral("Brzeg"));
        Pair(QStringLiteral("49-300"), QStringLiteral("Brzeg Dolny"));
        Pair(QStringLiteral("49-300"), QStringLiteral("Skarbimierz"));
        // A failed ASSERT leaves just this function, not the test that called it, so the test
        // would go on with incomplete data after reporting the failure.
        ASSERT_TRUE(SaveReferenceList(*Kody2005List()));
        ASSERT_TRUE(SaveReferenceList(*MiastaList()));
        // From here on, the next use of a list reads it from its file. The record pointers above
        // are no longer valid after this.
        FreeContactsLists();
    }

    TScriptedDialogSeam seam;
};

TEST_F(PostalCodes, TablesRangesAndTowns)
{
    EXPECT_EQ(CountyName(228), QStringLiteral(u"m. Gdańsk"));
    EXPECT_EQ(CountyName(380), QStringLiteral("-"));
    EXPECT_EQ(VoivodeshipName(8), QStringLiteral("opolskie"));
    // The lower-case spelling must be recognised too, including its Polish letters.
    EXPECT_TRUE(IsCityWithStreets(QStringLiteral(u"łódź")));
    EXPECT_FALSE(IsCityWithStreets(QStringLiteral("Brzeg")));

    TUlica2005 both;
    both.Od1 = 1, both.Do1 = 15, both.Od2 = 2, both.Do2 = 30;
    TUlica2005 first;
    first.Od1 = 1, first.Do1 = 15;
    // A range covers only numbers of its own parity. 17 lies between 2 and 30 but is odd, so it
    // fails, and 8 fails when 1 to 15 is the sole range. The number 0 stands for no house number
    // and passes.
    const struct {
        const TUlica2005 &street;
        int number;
        bool passes;
    } cases[] = {{both, 7, true}, {both, 17, false}, {both, 8, true}, {first, 8, false}, {first, 0, true}};
    for (const auto &c : cases)
        EXPECT_EQ(c.street.HasNumber(c.number), c.passes) << c.number;
    TUlica2005 open;
    // An upper end of 30001 marks a range without an end, and the text says "do końca" in place of
    // the number.
    open.Od1 = 17, open.Do1 = 30001;
    EXPECT_EQ(open.RangesText(), QStringLiteral(u"17 do końca"));
    EXPECT_EQ(both.RangesText(), QStringLiteral("1 do 15, 2 do 30"));

    // Must run before Fixture: with no data, the lookup returns an empty text and does not throw.
    EXPECT_EQ(MiastaForKodPocztowy(QStringLiteral("45-001")), QString()) << "an empty base";
    Fixture();
    EXPECT_EQ(MiastaForKodPocztowy(QStringLiteral("45-001")), QStringLiteral("Opole"));
    // Three pairs share this code, but "Brzeg Dolny" is left out beside "Brzeg".
    EXPECT_EQ(MiastaForKodPocztowy(QStringLiteral("49-300")), QStringLiteral("Brzeg, Skarbimierz"));
    EXPECT_EQ(MiastaForKodPocztowy(QStringLiteral("46-100")), QStringLiteral("Opole")) << "the nearest lower code";
    // A code without its dash is not accepted, and no nearest code is offered for it either.
    EXPECT_EQ(MiastaForKodPocztowy(QStringLiteral("45001")), QString());
    // The same lookup through the service table, which shows that registering the contacts parts
    // has connected it.
    EXPECT_EQ(Services().MiastaForKodPocztowy(QStringLiteral("49-300")), QStringLiteral("Brzeg, Skarbimierz"));
}

TEST_F(PostalCodes, CodesOfAddresses)
{
    Fixture();
    EXPECT_EQ(FindKodPocztowyForAdres(QStringLiteral("Opole"), QStringLiteral("Krakowska"), 7, false, true, false,
                                      false, false, 0, 0),
              QStringLiteral("45-001"));
    EXPECT_EQ(FindKodPocztowyForAdres(QStringLiteral("Opole"), QStringLiteral("Krakowska"), 17, false, true, false,
                                      false, false, 0, 0),
              QStringLiteral("45-020"));
    // A street city without a street: the main post office's code.
    EXPECT_EQ(FindKodPocztowyForAdres(QStringLiteral("Opole"), QString(), 0, false, true, false, false, false, 0, 0),
              QStringLiteral("45-900"));
    // "Paw" is just the beginning of Pawłów, one of the villages stored with 49-300. Unlike the
    // calls before it, this one sets the last flag to true.
    EXPECT_EQ(FindKodPocztowyForAdres(QStringLiteral("Paw"), QString(), 0, false, true, false, false, true, 0, 0),
              QStringLiteral("49-300"))
        << "a village finds its postal code";
    EXPECT_EQ(ErrorTextOf([] {
                  FindKodPocztowyForAdres(QStringLiteral("Nysa"), QStringLiteral("Rynek"), 3, false, true, false, false,
                                          false, 0, 0);
              }),
              QStringLiteral(u"Nie znaleziono żadnych kodów pocztowych dla tego adresu.\r\nNysa\r\nRynek 3"));
    // Without a house number both Krakowska codes fit, and with the second flag false the user is
    // asked to choose. The picks count from 0, so 1 takes 45-020, the second code.
    seam.ExpectPick(1, QStringLiteral(u"Jest więcej kodów pocztowych"));
    EXPECT_EQ(FindKodPocztowyForAdres(QStringLiteral("Opole"), QStringLiteral("Krakowska"), 0, false, false, false,
                                      false, false, 0, 0),
              QStringLiteral("45-020"));

    std::unique_ptr<tVqxList> hits = tVqxList::CreateWorkList();
    EXPECT_EQ(FindKodyByPrefix(*hits, QStringLiteral("45-02")), 1);
    // An empty prefix finds nothing, although as a plain text comparison it would match all four
    // codes.
    EXPECT_EQ(FindKodyByPrefix(*hits, QString()), 0);
    // The base holds only codes of voivodeship 8, so asking for 7 leaves none. The zeros passed in
    // the earlier searches did not filter.
    EXPECT_EQ(SearchPostalCodes(*hits, QStringLiteral("Opole"), QStringLiteral("Krakowska"), 0, false, false, false,
                                false, 0, 7),
              0)
        << "another voivodeship";
}

// Compares the file before and after a save of the loaded list. This depends on the fixed shift
// set in the constructor, as a random one could change the bytes of the same text.
TEST_F(PostalCodes, TheBaseWritesBackByteForByte)
{
    Fixture();
    const QString file = Kody2005List()->FileName;
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    // Closed before the list is saved to the same path, then opened again, so that the second read
    // sees the newly written file.
    f.close();
    ASSERT_EQ(Kody2005List()->Count(), 4);
    Kody2005List()->MarkModified();
    ASSERT_TRUE(SaveReferenceList(*Kody2005List()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // The post office sits in a list nested in the code's record. Finding its name shows that the
    // nested list came back from the file as well.
    EXPECT_TRUE(FindKodPocztowy(QStringLiteral("45-900"))->OpisHtmlDoListy().contains(QStringLiteral("Opole 1")));
}

TEST_F(PostalCodes, SearchForms)
{
    {
        // These forms are destroyed at the end of the block, before Fixture fills the base, so the
        // later searches start with new forms.
        std::unique_ptr<TeWyszukajKodPocztowy> quick(CreateForm<TeWyszukajKodPocztowy>());
        EXPECT_EQ(ErrorTextOf([&] { quick->bSzukajClick(); }), QStringLiteral(u"Wpisz przynajmniej nazwę miasta!"));
        quick->eMiasto->setEditText(QStringLiteral("Opole"));
        quick->bSzukajClick();
        EXPECT_EQ(quick->lbWarning->Caption(), QStringLiteral(u"Baza kodów pocztowych jest pusta!"));
        // The form has not been shown, so isVisible would be false for any label in it. isHidden
        // tells whether the label itself was hidden.
        EXPECT_TRUE(quick->lbInfo->isHidden());
        std::unique_ptr<TeModulPelnaBazaKodow> full(CreateForm<TeModulPelnaBazaKodow>());
        full->show();
        EXPECT_EQ(full->lbWarning->Caption(), QStringLiteral(u"Baza kodów pocztowych jest pusta!"));
    }
    Fixture();
    // Five codes, 48-300 to 48-304, are added to the loaded list in memory and not saved. They
    // serve as a town with several codes but no streets.
    for (int i = 0; i < 5; ++i)
        Code(QStringLiteral("48-30%1").arg(i), QStringLiteral("Nysa"), 182, 8);
    std::unique_ptr<TeWyszukajKodPocztowy> quick(CreateForm<TeWyszukajKodPocztowy>());
    quick->eMiasto->setEditText(QStringLiteral("Opole"));
    quick->bSzukajClick();
    EXPECT_TRUE(quick->lbWarning->Caption().startsWith(
        QStringLiteral(u"Aby znaleźć właściwy kod pocztowy, podaj dokładniejszy adres, w tym nazwę ulicy.")));
    EXPECT_EQ(int(quick->lbInfo->Glyph()), 88);
    // Three codes belong to Opole, but without a street the search gives just the main post
    // office's 45-900 and asks for a fuller address.
    ASSERT_EQ(quick->Hits().RawCount(), 1);
    EXPECT_TRUE(quick->lbInfo->Caption().contains(QStringLiteral("45-900")));
    quick->eMiasto->setEditText(QStringLiteral("Nysa"));
    quick->bSzukajClick();
    EXPECT_EQ(quick->lbInfo->Caption(), QStringLiteral(u"Znalazłem 5 kodów pocztowych."));
    EXPECT_TRUE(quick->lbWarning->isHidden());

    std::unique_ptr<TeModulPelnaBazaKodow> full(CreateForm<TeModulPelnaBazaKodow>());
    full->eMiasto->setEditText(QStringLiteral("Nysa"));
    full->cbTylkoNajlepszy->setChecked(false);
    full->bSzukajClick();
    EXPECT_TRUE(full->lbInfo->Caption().contains(QStringLiteral("TYLKO NAJLEPSZY")));
    // The codes of Nysa were created with county 182, the one this entry stands for, so all five
    // remain. With the Brzeg county chosen, the same town gives no hits.
    full->cbPowiat->setCurrentIndex(full->cbPowiat->findText(QStringLiteral("opolskie - nyski")));
    full->bSzukajClick();
    EXPECT_EQ(full->Hits().RawCount(), 5);
    full->cbPowiat->setCurrentIndex(full->cbPowiat->findText(QStringLiteral("opolskie - brzeski")));
    full->bSzukajClick();
    EXPECT_EQ(full->Hits().RawCount(), 0) << "the county filters";

    seam.ExpectForm(QStringLiteral("TeWyszukajKodPocztowy"), [](TVqxForm &form) { form.SetModalResult(mrCancel); });
    ShellCommands().FindPostalCode();
}

// "Strona programu" and the mark beside it open the separate postal-code
// program's site, its address a setting ([Serwery] of the program's settings
// file); only an http or https address goes to the desktop.
TEST_F(PostalCodes, TheQuickSearchOpensThePostalProgramsSiteAsSetAndNothingElse)
{
    // Takes the place of the desktop for the length of the test and notes each address passed to
    // it, so no browser opens.
    TRecordingLauncher launcher;
    std::unique_ptr<TeWyszukajKodPocztowy> quick(CreateForm<TeWyszukajKodPocztowy>());
    quick->show();
    ASSERT_TRUE(quick->bStronaProgramu->isVisible());
    EXPECT_EQ(quick->bStronaProgramu->parentWidget(), quick->bPokazPilotPL->parentWidget()); // beside the map buttons
    quick->bStronaProgramuClick();
    EXPECT_EQ(launcher.Opened, QStringList{QStringLiteral("https://kody.morwek.example")});

    // Writes the address while the form is open. The next click must already use it, so the form
    // has to read the setting at each click and not once at its creation.
    const auto setSite = [](const QString &address) {
        WriteExeIniString(QStringLiteral("Serwery"), QStringLiteral("StronaKodowPocztowych"), address);
    };
    setSite(QStringLiteral("http://kody.example.org/program"));
    QTest::mouseClick(quick->iStronaProgramu, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    // value(1) gives an empty text when there is no second entry, so a missing launch shows as a
    // failed comparison and not as an access outside the list.
    EXPECT_EQ(launcher.Opened.value(1), QStringLiteral("http://kody.example.org/program"));

    // The last entry has no scheme at all and is refused like the others; http is not added to it.
    for (const char *refused : {"file:///etc/passwd", "mailto:biuro@example.org", "javascript:alert(1)",
                                "smb://serwer/kody", "kody.example.org"}) {
        setSite(QString::fromLatin1(refused));
        EXPECT_TRUE(ErrorTextOf([&] { quick->bStronaProgramuClick(); })
                        .contains(QStringLiteral(u"nie jest adresem strony http ani https")))
            << refused;
    }
    // Still the two launches from before the loop: a refused address must raise the error without
    // reaching the launcher.
    EXPECT_EQ(launcher.Opened.size(), 2);
}

TEST_F(PostalCodes, TheFullBaseShowsItsLogoUntilADoubleClickHidesIt)
{
    std::unique_ptr<TeModulPelnaBazaKodow> full(CreateForm<TeModulPelnaBazaKodow>());
    // The form has to be shown first, because isVisible is false for children of a form that is
    // not on screen, and the last check would then pass without the double click.
    full->show();
    auto *logo = full->findChild<TvqxClickableLabel *>(QStringLiteral("iLogo"));
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->isVisible());
    EXPECT_FALSE(logo->Glyph() == b_None);
    QTest::mouseDClick(logo, Qt::LeftButton);
    EXPECT_FALSE(logo->isVisible());
}

} // namespace
