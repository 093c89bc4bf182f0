// The two-copy printouts (balance confirmation, correction note, service
// order, booking order) with the address page after a confirmation, and the
// internal evidence and complaint printouts with the complaint record.
#include "support/PrintTestSupport.h"

#include "core/Dates.h"
#include "core/Settings.h"
#include "core/Exceptions.h"
#include "data/ClassRegistry.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/SmallRows.h"
#include "data/VqxList.h"
#include "data/VqxStream.h"
#include "documents/DocumentLists.h"
#include "documents/SmallDocuments.h"
#include "modules/ZgloszenieReklamacyjne.h"
#include "printing/DokumentyDwaOdcinki.h"
#include "documents/LetterPrint.h"
#include "printing/DowodyWewnetrzne.h"
#include "support/DataFixture.h"
#include "modules/ZgloszeniePrint.h"
#include "support/ErrorText.h"
#include "ui/VqxForm.h"
#include "documents/DocumentsParts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace DokumentyDwaOdcinkiTestFile {

namespace {

// Amounts are typed as the program prints them, with a decimal comma: "12,50" is twelve and a
// half.
Money Zl(const char *text) { return StrToMoney(QString::fromLatin1(text)); }

// Gives each test an own firm, entered in the list of users, and a client to print for. The two
// share no name, town or street, so a text found on a page tells whose data were printed.
class DwaOdcinki : public TPrintTest {
protected:
    // The members are built before this body runs, so m_data has already set up the data when the
    // user is added to the list.
    DwaOdcinki()
    {
        auto *user = new tVqxItem;
        user->Dane = Firm();
        UsersList()->Add(user);
        // The ampersand shows whether a printout escapes party data or prints them as typed. The
        // client gets no MiastoWysylki, which the internal evidence test relies on.
        client.Firma = client.Nazwa = QStringLiteral("Klient & Syn");
        client.Imie = QStringLiteral("Anna");
        client.Nazwisko = QStringLiteral("Kowalska");
        client.Miasto = QStringLiteral("Nysa");
        client.Adres = QStringLiteral("ul. Długa 5");
    }
    // Builds a new record at each call, so a test may pass it on without affecting another
    // printout. Miasto and MiastoWysylki differ on purpose: Radom on a page can come only from the
    // correspondence address.
    static TDane Firm()
    {
        TDane d;
        d.Firma = d.Nazwa = QStringLiteral("Pracownia Stron");
        d.Imie = QStringLiteral("Jan");
        d.Nazwisko = QStringLiteral("Nowak");
        d.Adres = QStringLiteral("ul. Polna 1");
        d.Kod = QStringLiteral("00-950");
        d.Miasto = QStringLiteral("Warszawa");
        d.MiastoWysylki = QStringLiteral("Radom");
        d.Telefon = QStringLiteral("22 555 01 01");
        return d;
    }
    // Every page's text runs joined by line ends.
    static QString AllPages()
    {
        // A line end also follows the last text of a page, so texts from two pages never run
        // together into a false match.
        QString all;
        for (size_t p = 0; p < Pages().size(); ++p)
            all += Texts(p).join(u'\n') + u'\n';
        return all;
    }
    // Runs a printout with both print switches on and passes its result through. The switches
    // object is named so that it lives until print() has returned; a temporary would be gone
    // before the printing began.
    template <class F> static auto Quietly(F print)
    {
        TPrintSwitches switches(true, true);
        return print();
    }

    TDane client;
    // Uses tmp from the base class, which is built before the members here. Declared last, it is
    // also the first member to be destroyed.
    TDataFixture m_data{tmp, {.Start = TDataSetup::TStart::PartyLists, .ResetOptions = false}};
};

TEST_F(DwaOdcinki, BalanceShowsTheSameBalanceFromBothSidesAndDemandsPaymentOnlyWhenOwed)
{
    // A row of input amounts with the balance row expected on each copy. For 100,00 due and 30,00
    // received the balance is 70,00: it stands in the last column of the first copy and in the
    // middle one of the second. With the amounts swapped it is still printed as 70,00, without a
    // sign, and the columns change places.
    struct Case {
        const char *due, *received;
        QString first, second;
        bool demand;
    } cases[] = {
        {"100,00", "30,00", u"<right>SALDO: |-|<b>70,00 zł"_qs, u"<right>SALDO: |<right><b>70,00 zł|-"_qs, true},
        {"30,00", "100,00", u"<right>SALDO: |<b>70,00 zł|-"_qs, u"<right>SALDO: |-|<right><b>70,00 zł"_qs, false},
        {"50,00", "50,00", u"<right>SALDO|<center>=|<center>="_qs, u"<right>SALDO: |<center>=|<center>="_qs, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.due);
        EXPECT_TRUE(Quietly([&] {
            return PrintPotwierdzenieSalda(Firm(), client, QStringLiteral("Faktury 2007"), EncodeDate(2007, 6, 14),
                                           Zl(c.due), Zl(c.received), QString(), QString(), false);
        }));
        // Asserted, since the balance is read from index 2, the last of the three rows.
        ASSERT_EQ(TwoCopyRows().size(), 3) << "no account row without accounts";
        EXPECT_EQ(TwoCopyRows()[2], c.first);
        ASSERT_EQ(TwoCopySecondRows().size(), 3);
        EXPECT_EQ(TwoCopySecondRows()[2], c.second);
        const QString all = AllPages();
        // Compared with the flag, so the demand must be there for 100,00 against 30,00 and must be
        // missing for the other two cases, an even balance included.
        EXPECT_EQ(all.contains(u"Prosimy o niezwłoczne uregulowanie naszych należności."_qs), c.demand);
        EXPECT_TRUE(all.contains(u"Zwrotne potwierdzenie salda"_qs));
        EXPECT_TRUE(all.contains(u"czwartek, 14 czerwca 2007"_qs));
        EXPECT_TRUE(all.contains(u"Klient & Syn"_qs)) << "party data print as typed";
        EXPECT_EQ(Pages().size(), 1u) << "both copies on one sheet";
    }
    // The account row on the first copy only.
    Quietly([&] {
        // Here an account, 201, is given. It becomes the last row of the first copy, while the
        // second keeps the three rows it has without accounts.
        return PrintPotwierdzenieSalda(Firm(), client, u"x"_qs, 0, Zl("1"), Zl("0"), u"201"_qs, QString(), false);
    });
    EXPECT_EQ(TwoCopyRows().last(), u"<right><opisfont>Konto:|<center><opisfont>201|<center><opisfont>"_qs);
    EXPECT_EQ(TwoCopySecondRows().size(), 3);
}

TEST_F(DwaOdcinki, TheAddressPageFollowsOnlyAPrintedConfirmationLaidOutForThePickedEnvelope)
{
    // The last argument asks for the address page; the balance test above passes false and gets
    // none.
    const auto confirm = [&] {
        return PrintPotwierdzenieSalda(Firm(), client, u"saldo"_qs, 0, Zl("10"), Zl("0"), QString(), QString(), true);
    };
    // The last printout is the address page when one followed.
    const auto lastIsAddressPage = [&] {
        // A confirmation names the client as well, so the name alone proves nothing. The sender's
        // label together with the absence of the balance marks the address page.
        const QString text = Texts(0).join(u' ');
        return text.contains(u"Klient & Syn"_qs) && text.contains(u"nadawca:"_qs) &&
               !text.contains(u"SALDO"_qs);
    };
    TScriptedDialogSeam seam;
    seam.ExpectPick(3, u"Okienko"_qs);
    EXPECT_TRUE(Quietly(confirm));
    EXPECT_TRUE(lastIsAddressPage()) << Texts(0).join(u' ').toStdString();

    // Picking -1 stands for Cancel. The confirmation is already printed by then, so the call still
    // returns true and the confirmation stays the last printout.
    seam.ExpectPick(-1);
    EXPECT_TRUE(Quietly(confirm)) << "Cancel in the envelope choice ends there";
    EXPECT_FALSE(lastIsAddressPage());

    // The printer dialog cancelled: no envelope choice, no letter.
    seam.ExpectForm(u"TeVqxPrinterDialog"_qs, [](TVqxForm &form) { PressButton(form, u"bAnuluj"_qs); });
    // Called without Quietly so that the printer dialog opens. Its Cancel comes out as an
    // exception, and no envelope pick is queued because none may be asked for.
    EXPECT_THROW(confirm(), EVqxIntBreak);
    EXPECT_TRUE(seam.AllAnswered());

    // The envelope picked drives the letter's layout.
    const std::pair<int, int> expected[] = {{4, 2}, {4, 5}, {3, 0}, {3, 1}, {3, 2},
                                            {3, 3}, {3, 4}, {3, 5}, {0, 0}, {0, 3}};
    // The kind is the index into the table of paper and position pairs: kind 0 gives paper 4 at
    // position 2, kind 8 gives paper 0 at position 0.
    for (int kind = 0; kind < 10; ++kind) {
        const TLetterLayout l = LetterLayoutOfEnvelopeKind(kind);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((std::pair{l.Paper, l.Position}), expected[kind]) << kind;
    }
}

TEST_F(DwaOdcinki, ACorrectionNoteNamesItsSidesAndAReturnNoteSwapsThem)
{
    RegisterDocumentClasses();
    TNotaKorygujaca note;
    note.Dane = client;
    note.SetNumber(u"Nota/1/2007"_qs);
    // The corrected text is one digit longer, so a search for "ul. Polna 11" cannot be met by the
    // wrong text or by the firm's own address, both "ul. Polna 1".
    note.SetWrongText(u"ul. Polna 1"_qs);
    note.SetCorrectText(u"ul. Polna 11"_qs);
    note.SetInvoiceNumber(u"FV/7/2007"_qs);
    note.SetInvoiceKind(u"Faktura VAT"_qs);
    // Three different days, so a date put in the wrong column shows: the table must hold the 10th
    // and the 9th, the invoice's dates, and not the 14th of the note.
    note.SetNoteDate(EncodeDate(2007, 6, 14));
    note.SetInvoiceIssueDate(EncodeDate(2007, 6, 10));
    note.SetInvoiceSaleDate(EncodeDate(2007, 6, 9));
    EXPECT_TRUE(Quietly([&] { return DocumentsServices().PrintDocument(&note); }));
    EXPECT_EQ(TwoCopyRows(),
              (QStringList{u"Nazwa dokumentu|Numer|Data wystawienia|Data sprzedaży"_qs,
                           u"Faktura VAT|FV/7/2007|10 czerwca 2007|9 czerwca 2007"_qs}));
    QString all = AllPages();
    EXPECT_TRUE(all.contains(u"Nota korygująca Nota/1/2007"_qs));
    EXPECT_TRUE(all.contains(u"Potwierdzenie noty korygującej Nota/1/2007"_qs));
    EXPECT_TRUE(all.contains(u"ul. Polna 11"_qs));
    EXPECT_TRUE(all.contains(u"Jan Nowak"_qs)) << "our note is signed by the own firm's person";
    EXPECT_FALSE(all.contains(u"Anna Kowalska"_qs));
    // The first place of each name on the pages gives the order of the parties, as copy 1 comes
    // first.
    const qsizetype ownFirst = all.indexOf(u"Pracownia Stron"_qs);
    const qsizetype clientFirst = all.indexOf(u"Klient & Syn"_qs);
    EXPECT_LT(ownFirst, clientFirst) << "issuer before the recipient on copy 1";

    // The same note is printed again with just this flag changed, so the swapped order and the
    // other signature come from it.
    note.SetReturned(true);
    Quietly([&] { return DocumentsServices().PrintDocument(&note); });
    all = AllPages();
    EXPECT_TRUE(all.contains(u"Anna Kowalska"_qs)) << "a return note is signed by the contractor";
    EXPECT_LT(all.indexOf(u"Klient & Syn"_qs), all.indexOf(u"Pracownia Stron"_qs));

    // A document kind without a printout of its own.
    TRaportFiskalny report;
    // The refusal arrives as an exception whose message is compared word for word.
    EXPECT_EQ(ErrorTextOf([&] { DocumentsServices().PrintDocument(&report); }),
              u"Ta część programu jest niedostępna: wydruk tego rodzaju dokumentu."_qs);
}

TEST_F(DwaOdcinki, AWarrantyServiceOrderHasNoCostRowAndItsCopyFollowsTheOption)
{
    TZlecenieSerwisoweDane o;
    o.Nazwa = u"Drukarka"_qs;
    o.NrZlecenia = u"S/1"_qs;
    o.WartoscSprzetu = Zl("450");
    o.Gwarant = u"Serwis Centralny"_qs;
    o.Gwarancyjna = true;
    o.DataPrzyjecia = EncodeDate(2007, 6, 14);
    o.TerminNaprawy = EncodeDate(2007, 6, 28);
    // Sets the layout of the first printout: the copy goes to a second sheet. It is turned off
    // again for the second one.
    Opcje().ZlecenieNaDwochKartkach = true;
    EXPECT_TRUE(Quietly([&] { return PrintZlecenieSerwisowe(Firm(), client, o); }));
    ASSERT_EQ(TwoCopyRows().size(), 5);
    EXPECT_TRUE(TwoCopyRows()[1].endsWith(u"Wartość sprzętu:<br>450,00 zł"_qs));
    // Row 2 holds the kind of repair. Under warranty it names the guarantor and has no cost; for a
    // paid repair the same row carries the estimated cost, as checked further down.
    EXPECT_EQ(TwoCopyRows()[2], u"Rodzaj naprawy:<br><b>gwarancyjna</b>|Gwarant:<br>Serwis Centralny|"_qs);
    EXPECT_FALSE(TwoCopyRows().join(u'\n').contains(u"koszt naprawy"_qs));
    // Asserted, since the next check reads the second page.
    ASSERT_EQ(Pages().size(), 2u) << "the copy on a sheet of its own";
    EXPECT_TRUE(Texts(1).join(u'\n').contains(u"Kopia. Zlecenie dla zakładu"_qs));
    EXPECT_TRUE(AllPages().contains(u"gwarancyjna"_qs));

    // Both settings change before the second print: the option brings the copy back to the first
    // sheet, and the missing warranty brings the cost into row 2.
    Opcje().ZlecenieNaDwochKartkach = false;
    o.Gwarancyjna = false;
    Quietly([&] { return PrintZlecenieSerwisowe(Firm(), client, o); });
    EXPECT_EQ(Pages().size(), 1u) << "a short order's copy under the cut line";
    EXPECT_TRUE(TwoCopyRows()[2].contains(u"Szacunkowy koszt naprawy"_qs));
    const QString all = AllPages();
    EXPECT_TRUE(all.contains(u"Oryginał. Pokwitowanie dla klienta."_qs));
    EXPECT_TRUE(all.contains(u"Kopia. Zlecenie dla zakładu"_qs));
}

TEST_F(DwaOdcinki, ABookingOrderPrintsItsSecondCopyOnlyWithTheSwitch)
{
    // The caller supplies the finished table, heading and total included, and it must reach the
    // printout unchanged with the switch on or off.
    const QStringList rows{u"Lp.|Opis|Kwota"_qs, u"1|Zakup|100,00"_qs, u"|RAZEM|100,00"_qs};
    for (bool two : {false, true}) {
        Quietly([&] {
            return PrintPolecenieKsiegowania(Firm(), u"12"_qs, u"uwagi"_qs, EncodeDate(2007, 6, 1),
                                             EncodeDate(2007, 6, 30), rows, two);
        });
        EXPECT_EQ(TwoCopyRows(), rows);
        // The title is printed once on each copy, so counting it counts the copies.
        EXPECT_EQ(AllPages().count(u"PK: Polecenie księgowania nr"_qs), two ? 2 : 1);
        EXPECT_TRUE(AllPages().contains(u"30 czerwca 2007"_qs));
    }
}

TEST_F(DwaOdcinki, InternalEvidencePrintsItsBookingLineOnlyWithAColumnOrPosition)
{
    // Neither a column nor a position is set at first, so the booking line has to be missing from
    // the first printout.
    TDowodWewnetrznyDane d;
    d.Tytul = u"przejazd"_qs;
    d.Numer = u"3/2007"_qs;
    d.Kwota = Zl("12,50");
    d.DataZdarzenia = EncodeDate(2007, 6, 12);
    d.DataWystawienia = EncodeDate(2007, 6, 14);
    EXPECT_TRUE(Quietly([&] { return PrintDowodWewnetrzny(Firm(), d); }));
    QString all = AllPages();
    EXPECT_TRUE(all.contains(u"Dowód wewnętrzny nr 3/2007"_qs));
    EXPECT_FALSE(all.contains(u"zaksięgować"_qs));
    EXPECT_TRUE(all.contains(u"Radom, dnia"_qs)) << "the town of the correspondence address";
    EXPECT_TRUE(all.contains(u"Oświadczenie"_qs));
    EXPECT_TRUE(all.contains(u"12,50 zł"_qs));

    // The column alone is enough: both labels of the booking line appear though no position is
    // set.
    d.Kolumna = u"13"_qs;
    // With Koszty off the page names the list of undocumented sales.
    d.Koszty = false;
    d.Uwagi = u"bez paragonu"_qs;
    Quietly([&] { return PrintDowodWewnetrzny(Firm(), d); });
    all = AllPages();
    EXPECT_TRUE(all.contains(u"zaksięgować w kolumnie:"_qs));
    EXPECT_TRUE(all.contains(u"pod pozycją:"_qs));
    EXPECT_TRUE(all.contains(u"Zestawienie sprzedaży nieudokumentowanej"_qs));
    EXPECT_TRUE(all.contains(u"bez paragonu"_qs));

    // No correspondence address: the town stays empty.
    Quietly([&] { return PrintDowodWewnetrzny(client, d); });
    // Texts gives a list, so this matches a whole text run and not a part of one: the run must
    // begin with the comma, with no town before it. The client's Miasto, Nysa, is not used in its
    // place.
    EXPECT_TRUE(Texts(0).contains(u", dnia "_qs));
}

// Adds the complaints list to the firm and client of the base fixture.
class Zgloszenia : public DwaOdcinki {
protected:
    Zgloszenia()
    {
        RegisterDocumentClasses();
        StartComplaintsList();
    }
    // This body runs before the members of the base are destroyed, so the list is freed while the
    // data set up by m_data still exist.
    ~Zgloszenia() override { FreeComplaintsList(); }

    // Fills a complaint, puts it in the complaints list and returns the same object. The tests use
    // the pointer and do not delete it.
    TZgloszenieReklamacyjne *Complaint()
    {
        auto *z = new TZgloszenieReklamacyjne;
        z->Dane = client;
        z->SetNumber(u"R/1"_qs);
        z->SetReason(u"pęknięta obudowa"_qs);
        z->SetDemand(u"wymiana"_qs);
        // The angle brackets show where the text is escaped and where it is printed as typed.
        z->SetGoods(u"Czajnik <Lux>"_qs);
        z->SetQuantity(u"1 szt."_qs);
        z->SetGoodsValue(Zl("89,99"));
        z->SetAcceptedDate(EncodeDate(2007, 6, 14));
        z->SetPurchaseDate(EncodeDate(2007, 6, 1));
        z->SetDeadline(EncodeDate(2007, 6, 28));
        ComplaintsList()->Add(z);
        return z;
    }
};

TEST_F(Zgloszenia, TheComplaintIsStoredInItsListAndPrintedWithItsCopy)
{
    ASSERT_NE(ComplaintsList(), nullptr);
    EXPECT_TRUE(ComplaintsList()->FileName.endsWith(u"ZgloszeniaReklamacyjne.dat"_qs));
    TZgloszenieReklamacyjne *z = Complaint();
    z->SetAddReceipt(true);
    z->SetSettled(true);

    // Stored with its party under its own class.
    tVqxStream out;
    // Written to one stream and read back from its bytes by another, so the values checked on the
    // copy have really been stored. The result is owned by back; copy is just a typed view of it
    // and must not outlive it.
    out.WriteObject(z, nullptr);
    tVqxStream in(out.TakeBytes());
    std::unique_ptr<TVqxPersistent> back = in.ReadObject(nullptr);
    auto *copy = dynamic_cast<TZgloszenieReklamacyjne *>(back.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Dane.Firma, client.Firma);
    EXPECT_EQ(copy->Dane.Nazwisko, client.Nazwisko);
    EXPECT_EQ(copy->Goods(), u"Czajnik <Lux>"_qs);
    TvqxStdDane std;
    copy->GetStdDane(std);
    EXPECT_EQ(std.Kwota, Zl("89,99"));
    EXPECT_EQ(std.Znacznik, 1u);
    EXPECT_EQ(std.Dokument, u"Zgłoszenie reklamacyjne"_qs);
    // The date is the day of acceptance, not of purchase or the deadline. In the goods name the
    // opening bracket alone is escaped.
    EXPECT_TRUE(z->OpisHtmlDoListy().startsWith(u"Zgłoszenie reklamacyjne R/1 z 14-06-2007<br>Czajnik &lt;Lux>"_qs));

    const QString text = ZgloszenieReklamacyjneText(*z);
    EXPECT_TRUE(text.endsWith(u"<right>Dodatkowe uwagi:<br><left></>"_qs));
    // Neither a deposit nor an expert's opinion is set above, so their texts must be missing.
    EXPECT_FALSE(text.contains(u"przyjęto do depozytu"_qs));
    EXPECT_FALSE(text.contains(u"Opinia rzeczoznawcy"_qs));
    qsizetype at = 0;
    for (const char16_t *box : {u"[  ] Zwrot ceny", u"[  ] Obniżenie ceny", u"Księgowość: [  ]",
                                u"[  ] Towar z depozytu", u"[  ] Towar naprawiony"}) {
        // Each search starts where the last box was found, so the boxes must come in this order. A
        // box that is missing gives -1 and fails the comparison.
        const qsizetype next = text.indexOf(QString::fromUtf16(box), at);
        EXPECT_GT(next, at) << QString::fromUtf16(box).toStdString();
        at = next;
    }

    Quietly([&] { z->Drukuj(); return true; });
    // The print state keeps the file of the last printout, which is the copy. The original is then
    // looked for in the same folder.
    const QFileInfo copyFile(PrintState().EmfFileName);
    // The number R/1 becomes R-1, since a slash cannot stand in a file name.
    EXPECT_EQ(copyFile.fileName(), u"Kopia zgłoszenia rekl R-1.pdf"_qs) << "the copy printed last";
    EXPECT_TRUE(copyFile.exists());
    EXPECT_TRUE(QFile::exists(copyFile.dir().filePath(u"Zgłoszenie rekl R-1.pdf"_qs)));
    // On the page the goods name keeps its plain brackets, unlike in the text for the list above.
    EXPECT_TRUE(AllPages().contains(u"Czajnik <Lux>"_qs));
}

TEST_F(Zgloszenia, ACancelledFirstComplaintPrintoutHasNoCopy)
{
    TZgloszenieReklamacyjne *z = Complaint();
    TScriptedDialogSeam seam;
    seam.ExpectForm(u"TeVqxPrinterDialog"_qs, [](TVqxForm &form) { PressButton(form, u"bAnuluj"_qs); });
    // Cancel is not an error here: the call returns true, where a cancelled balance confirmation
    // throws.
    EXPECT_TRUE(PrintZgloszenieReklamacyjne(*z));
    EXPECT_TRUE(seam.AllAnswered()) << "no second printer dialog";
    // One dialog in all: after the cancelled original the copy is not even offered.
    EXPECT_EQ(seam.Shown().size(), 1);
}

} // namespace

} // namespace DokumentyDwaOdcinkiTestFile
