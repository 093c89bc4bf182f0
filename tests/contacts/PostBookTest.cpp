// The post book: postal fees, the dispatch lists and their items, the item
// editor, the dispatch-list printout, the large label, the module and the
// post-book entry of the letters.
#include "support/PrintTestSupport.h"

#include "contacts/ModulPoczta.h"
#include "contacts/NowaPozycjaZbiorowki.h"
#include "contacts/Zbiorowki.h"
#include "core/Settings.h"
#include "core/TextMarkup.h"
#include "data/PartyItem.h"
#include "data/SmallRows.h"
#include "data/VqxList.h"
#include "core/PostalFee.h"
#include "documents/LetterPrint.h"
#include "app/GridService.h"
#include "app/ModuleRegistry.h"
#include "app/NewDocRegistry.h"
#include "support/DataFixture.h"
#include "contacts/LetterForms.h"
#include "ui/CurrencyEdit.h"
#include "ui/SlotGuard.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"
#include "contacts/ContactsParts.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <memory>

namespace {

// Reads amounts written with a decimal comma, so "3,55" becomes 3 zlotys 55 groszy and can be
// compared with the Money values the code under test returns.
Money Zl(const char *text) { return StrToMoney(QString::fromLatin1(text)); }

// The rows sit on the edges of the tariff: 50 g costs 1,35 and 51 g costs 1,55, and 0 g is priced
// like the lightest letter. A letter of 2001 g and a parcel of 30001 g give 0, so a zero fee
// stands for a weight beyond the limit. At 700 g, cash on delivery costs 10,00 with toAccount set
// and 13,00 without it.
TEST(PostalFee, TariffEdgeCases)
{
    // The fields do not map one to one to the arguments of PostalFee: the call below puts the
    // amount between registered and toAccount. Count the flags by these names when adding a row.
    struct Case {
        int grams;
        bool parcel, registered, toAccount, cod, zpo, priority;
        const char *fee;
    } cases[] = {
        {50, false, false, true, false, false, false, "1,35"},
        {51, false, false, true, false, false, false, "1,55"},
        {51, false, true, true, false, true, true, "6,40"},
        {2001, false, true, true, false, true, false, "0"},
        {30000, true, false, true, false, false, true, "33,00"},
        {500, true, true, true, false, false, false, "6,50"}, // a parcel takes no registered surcharge
        {700, false, false, true, true, false, false, "10,00"},
        {700, false, false, false, true, false, false, "13,00"},
        {700, true, false, true, true, false, false, "10,00"}, // cash on delivery before parcel
        {0, false, false, true, false, false, false, "1,35"},
        {350, false, true, true, false, false, false, "3,90"},
        {30001, true, false, true, false, true, false, "0"},
    };
    // The amount of 150 is passed for every row, also where cod is false, so those rows also show
    // that it does not leak into an ordinary fee.
    for (const Case &c : cases)
        EXPECT_EQ(PostalFee(c.grams, c.parcel, c.registered, Zl("150"), c.toAccount, c.cod, c.zpo, c.priority),
                  Zl(c.fee))
            << c.grams << " g, fee " << c.fee;
}

// Gives each test an empty post book and one user who serves as the sender. The members seam and
// m_data are built before the constructor body runs, so the data folder is set up by the time the
// lists are used; the destructor body runs before they go, so the book is freed while the folder
// setup still exists.
class PostBook : public TPrintTest {
protected:
    PostBook()
    {
        auto *user = new tVqxItem;
        user->Dane.Firma = QStringLiteral("Moja Firma");
        user->Dane.Adres = QStringLiteral("Rynek 1");
        user->Dane.Kod = QStringLiteral("45-001");
        user->Dane.Miasto = QStringLiteral("Opole");
        user->Dane.Konto = QStringLiteral("12 3456 7890 1234 5678 9012 3456");
        UsersList()->Add(user);
        RegisterPostBook();
        StartPostBookList();
        // The last weight lives outside the book and is taken over by new items. Without this
        // reset, a weight entered in one test would show up as the starting weight in the next.
        SetLastPostBookWeight(0);
        // The account number is ignored and a fixed branch name is returned, which the large label
        // is later searched for.
        Services().BankBranchName.Register([](const QString &) { return QStringLiteral("Bank Testowy O/Opole"); });
    }
    ~PostBook() override
    {
        FreePostBookList();
        UnregisterModuleForms();
        UnregisterNewDocumentForms();
    }

    // The date comes from Today(), while the tests compare with texts such as 14-06-2007, so they
    // hold only as long as the test clock stays on that day.
    static TZbiorowka *AddList(const QString &number)
    {
        auto *z = new TZbiorowka;
        z->SetNumber(number);
        z->SetListDate(Today());
        PostBookList()->Add(z);
        return z;
    }
    // An item is either registered or cash on delivery, never both, because both setters take
    // their value from cod. The fee is stored as given and not computed from the weight. The item
    // is returned so that callers can set further fields after it has joined the list.
    static TPozycjaZbiorowki *AddItem(TZbiorowka *z, const QString &firma, int grams, const char *fee,
                                      bool cod = false, const char *amount = "0")
    {
        auto *p = new TPozycjaZbiorowki;
        // The number is taken before the item is added, so the first item of a list gets ADR-1 and
        // the second ADR-2.
        p->Dane.ID = QStringLiteral("ADR-") + QString::number(z->ItemCount() + 1);
        p->Dane.Firma = firma;
        p->Dane.Nazwa = firma;
        p->Dane.Adres = QStringLiteral("Polna 1");
        p->Dane.Kod = QStringLiteral("48-300");
        p->Dane.Miasto = QStringLiteral("Nysa");
        p->SetRegistered(!cod);
        p->SetCashOnDelivery(cod);
        p->SetWeight(Money::FromInteger(grams));
        p->SetFee(Zl(fee));
        p->SetCodAmount(Zl(amount));
        z->Pozycje->Add(p);
        return p;
    }
    // The list of the dispatch-list example: a registered 20 g letter and a
    // cash-on-delivery item of 700 g.
    static TZbiorowka *ExampleList()
    {
        // Several tests rely on the sums of this list: 20 + 700 = 720 g, 3,55 + 10,00 = 13,55 in
        // fees and 150,00 to collect. The angle brackets in the note and the ampersand in the
        // second name are there to show whether markup characters are escaped.
        TZbiorowka *z = AddList(QStringLiteral("1/2007"));
        z->SetNote(QStringLiteral("Wysyłka <czerwiec>"));
        AddItem(z, QStringLiteral("Adresat Jeden"), 20, "3,55")->SetPostalNumber(QStringLiteral("R123"));
        AddItem(z, QStringLiteral("Adresat & Dwa"), 700, "10,00", true, "150,00");
        return z;
    }
    static QString AllText(size_t page) { return Texts(page).join(QLatin1Char('\n')); }

    // Drives the item editor: the weight, the fee, OK.
    static void FillEditor(TVqxForm &form, const QString &weight, const QString &fee)
    {
        FindControl<QLineEdit>(form, QStringLiteral("eWaga"))->setText(weight);
        FindControl<QLineEdit>(form, QStringLiteral("eOplata"))->setText(fee);
        PressButton(form, QStringLiteral("bOK"));
    }

    TScriptedDialogSeam seam;
    TDataFixture m_data{tmp, {.Start = TDataSetup::TStart::PartyLists,
                              .Folder = QStringLiteral("program/dane/Firma/"),
                              .ResetOptions = false}};
};

TEST_F(PostBook, ListAndItemTextsAndSums)
{
    TZbiorowka *z = ExampleList();
    TPozycjaZbiorowki *cod = z->Pozycja(1);
    cod->SetPriority(true);
    cod->SetReturnReceipt(true);
    // The cash-on-delivery fee is kept apart from the postal fee: Oplaty stays at 13,55,
    // OplatyZaPobranie gives 2,00, and FeeTotal adds both to 15,55.
    cod->SetCodFee(Zl("2,00"));
    EXPECT_EQ(cod->KindText(), QStringLiteral("<b>POBRANIE</b><br>Priorytet <br>ZPO"));
    EXPECT_EQ(z->Pozycja(0)->KindText(), QStringLiteral("<b>list R</b>"));
    EXPECT_EQ(z->GetKrotkaNazwa(), QStringLiteral(u"Zbiorówka 1/2007 z dnia 14-06-2007"));
    EXPECT_EQ(z->Pozycja(0)->GetKrotkaNazwa(), QStringLiteral("<b>list R</b> R123: Adresat Jeden, Nysa"));
    EXPECT_EQ(z->FeeTotal(), Zl("15,55"));
    EXPECT_EQ(z->Oplaty(), Zl("13,55"));
    EXPECT_EQ(z->Pobrania(), Zl("150"));
    EXPECT_EQ(z->OplatyZaPobranie(), Zl("2"));
    EXPECT_EQ(z->Waga(), Money::FromInteger(720));
    // Changed only after the sums are checked, since the total weight would otherwise be 1520 g.
    // The texts switch from grams to kilograms between 999 and 1500 and drop needless decimals, so
    // 2000 g reads "2 kg".
    cod->SetWeight(Money::FromInteger(1500));
    EXPECT_EQ(WeightText(cod->Weight()), QStringLiteral("1,5 kg"));
    EXPECT_EQ(WeightText(Money::FromInteger(2000)), QStringLiteral("2 kg"));
    EXPECT_EQ(WeightText(Money::FromInteger(999)), QStringLiteral("999 g"));
}

// Saves the book, loads it into new objects and saves again. Equal bytes mean that reading lost or
// altered nothing that writing puts out. The Polish letters in the description and the second list
// without items widen what the comparison covers.
TEST_F(PostBook, TheDataFileWritesBackByteIdentical)
{
    TZbiorowka *z = ExampleList();
    z->SetSent(true);
    z->Pozycja(1)->SetDescription(QStringLiteral("opis ąę"));
    AddList(QStringLiteral("2/2007"));
    tVqxList *book = PostBookList();
    ASSERT_TRUE(book->Save());
    EXPECT_TRUE(book->FileName.endsWith(QStringLiteral("/Zbiorowki.dat")));
    const QByteArray first = TTempProgramFolder::ReadFile(book->FileName);

    // Dropping the book forces the next one to be read from the file. The pointers z and book
    // refer to freed objects from here on, which is why book is fetched again.
    FreePostBookList();
    StartPostBookList();
    book = PostBookList();
    ASSERT_EQ(book->Count(), 2);
    auto *read = dynamic_cast<TZbiorowka *>(book->GetItem(0));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->ItemCount(), 2);
    EXPECT_EQ(read->Pozycja(0)->PostalNumber(), QStringLiteral("R123"));
    EXPECT_EQ(read->Pozycja(1)->Dane.Firma, QStringLiteral("Adresat & Dwa"));
    EXPECT_EQ(read->Pozycja(1)->CodAmount(), Zl("150"));
    EXPECT_TRUE(DaneIsEmpty(read->Nadawca));
    // Nothing was changed after loading, so the list is marked by hand. If Save skipped an
    // unmodified list, the comparison below would only read the first file twice.
    book->MarkModified();
    ASSERT_TRUE(book->Save());
    EXPECT_EQ(TTempProgramFolder::ReadFile(book->FileName), first);
}

// Follows one item through the editor: added with a computed fee, edited with an entered fee, then
// a second item cancelled. Each form is announced to the seam before the call that opens it,
// because the call does not return until the form has been answered.
TEST_F(PostBook, TheItemEditorComputesAMissingFeeAndKeepsAnEnteredOne)
{
    TZbiorowka *z = AddList(QStringLiteral("1"));
    std::unique_ptr<TPozycjaZbiorowki> first = NewPozycjaZbiorowki();
    EXPECT_EQ(first->Weight(), Money()); // a new run starts at 0 g
    seam.ExpectForm(QStringLiteral("TeNowaPozycjaZbiorowki"),
                    [](TVqxForm &form) { FillEditor(form, QStringLiteral("350"), QStringLiteral("0")); });
    // Ownership of the new item moves into the call. On OK the item ends up in the list, from
    // where it is fetched again; on Cancel the call returns false and the list is unchanged.
    ASSERT_TRUE(EditAndAdd(*z->Pozycje, std::move(first)));
    TPozycjaZbiorowki *p = z->Pozycja(0);
    // The fee matches the tariff for a registered letter of 350 g, the same 3,90 as in the tariff
    // table above.
    EXPECT_EQ(p->Fee(), Zl("3,90"));
    EXPECT_TRUE(p->Registered());
    EXPECT_EQ(LastPostBookWeight(), 350);

    // The stored fee for the cash on delivery is folded into the fee.
    p->SetCodFee(Zl("1,00"));
    seam.ExpectForm(QStringLiteral("TeNowaPozycjaZbiorowki"), [](TVqxForm &form) {
        EXPECT_EQ(FindControl<TvqxRxCalcEdit>(form, QStringLiteral("eOplata"))->Value(), Zl("4,90"));
        FillEditor(form, QStringLiteral("20"), QStringLiteral("7,25"));
    });
    ASSERT_TRUE(p->Edytuj());
    EXPECT_EQ(p->Fee(), Zl("7,25"));
    EXPECT_EQ(p->CodFee(), Money());
    // Editing an existing item also updates the last weight, so the next new item starts at 20 g
    // and no longer at 350 g.
    EXPECT_EQ(NewPozycjaZbiorowki()->Weight(), Money::FromInteger(20));

    // Cancel leaves the new item out.
    seam.ExpectForm(QStringLiteral("TeNowaPozycjaZbiorowki"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bAnuluj")); });
    EXPECT_FALSE(EditAndAdd(*z->Pozycje, NewPozycjaZbiorowki()));
    EXPECT_EQ(z->ItemCount(), 1);
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(PostBook, TheDispatchListPrintsToPdf)
{
    TZbiorowka *z = ExampleList();
    const QStringList rows = z->PrintRows();
    // Four rows: one ahead of the items, the two items and the totals. They hold markup, so the
    // ampersand is escaped here, while the printed page further down shows it as a plain
    // character.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_TRUE(rows.at(1).contains(QString(12, QChar(0xA0)) + QStringLiteral("R123"))) << rows.at(1).toStdString();
    EXPECT_TRUE(rows.at(2).contains(QStringLiteral("Adresat &amp; Dwa")));
    EXPECT_EQ(rows.at(3), QStringLiteral("<right><7pt>2|||<right><7pt>720 g|||<right><7pt><b>13,55|"
                                         "<right><7pt>150,00|<right><7pt><b>"));

    const QString pdf = tmp.Root() + QStringLiteral("zbiorowka.pdf");
    // Printing to a file asks twice, first with the printer dialog and then for the file name, so
    // both answers must be queued before Drukuj is called.
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bWydrukuj")); });
    seam.ExpectSaveFile(pdf, QStringLiteral("PDF"));
    z->Drukuj();
    ASSERT_FALSE(Pages().empty());
    const QString page = AllText(0);
    for (const char16_t *text : {u"Zbiorczy dowód nadania", u"pocztowa książka nadawcza", u"czwartek, 14 czerwca 2007",
                                 u"nadawca:", u"Moja Firma", u"Rynek 1, 45-001 Opole", u"R123", u"720 g", u"13,55",
                                 u"150,00", u"Razem pozycji:", u"Wysyłka <czerwiec>", u"Adresat & Dwa"})
        EXPECT_TRUE(page.contains(QString::fromUtf16(text))) << QString::fromUtf16(text).toStdString() << "\n"
                                                             << page.toStdString();
    EXPECT_TRUE(QFile::exists(pdf));
    const QString text = PdfText(pdf);
    // An empty result is tolerated and skips the check of the text inside the PDF; that the file
    // exists is checked either way.
    if (!text.isEmpty()) {
        EXPECT_TRUE(text.contains(QStringLiteral("Zbiorczy dowód nadania")));
    }

    // A list without items must not print: Drukuj throws an Exception with a message for the user.
    // The ADD_FAILURE line is reached only when nothing was thrown.
    TZbiorowka *empty = AddList(QStringLiteral("2"));
    try {
        empty->Drukuj();
        ADD_FAILURE() << "an empty list printed";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral(u"Brak wpisów na zbiorówce!\r\nZbiorówka musi mieć")))
            << e.Message().toStdString();
    }
}

TEST_F(PostBook, TheLargeLabelOfACashOnDeliveryItem)
{
    TZbiorowka *z = ExampleList();
    {
        TPrintSwitches switches(true, true);
        PrintNalepkaPobraniowa(*z->Pozycja(1));
    }
    EXPECT_EQ(PrintState().Kind, TPrintKind::NalepkiAdresowe);
    const QString page = AllText(0);
    // The amount is expected twice, in figures and in Polish words, as 150,00 and "sto
    // pięćdziesiąt".
    for (const char16_t *text : {u"nadawca:", u"Moja Firma", u"POBRANIE", u"kwota:", u"150,00 zł", u"Bank Testowy",
                                 u"sto pięćdziesiąt", u"Adresat & Dwa", u"48-300"})
        EXPECT_TRUE(page.contains(QString::fromUtf16(text))) << QString::fromUtf16(text).toStdString() << "\n"
                                                             << page.toStdString();
    {
        TPrintSwitches switches(true, true);
        PrintNalepkaPobraniowa(*z->Pozycja(0));
    }
    // Page 0 is read again after the second print, so this also depends on a new print replacing
    // the pages of the one before. The registered item must not carry the cash-on-delivery
    // heading.
    EXPECT_FALSE(AllText(0).contains(QStringLiteral("POBRANIE")));
}

// The print button of the letter form leads on to the item editor, so both forms are scripted up
// front. With two lists in the book the item must land in the second. The fee entered as 0 is
// computed as 3,55 for a registered letter of 20 g.
TEST_F(PostBook, ALetterWithThePostBookChoiceAddsAnItemToTheLastList)
{
    AddList(QStringLiteral("1"));
    TZbiorowka *last = AddList(QStringLiteral("2"));
    TDane recipient;
    recipient.Firma = QStringLiteral("Odbiorca");
    recipient.Miasto = QStringLiteral("Nysa");
    seam.ExpectForm(QStringLiteral("TeDrukowanieListow"), [](TVqxForm &form) {
        FindControl<QPlainTextEdit>(form, QStringLiteral("mList"))->setPlainText(QStringLiteral("Dzień dobry"));
        FindControl<QCheckBox>(form, QStringLiteral("cbDodajDoZbiorowki"))->setChecked(true);
        TPrintSwitches switches(true, true);
        PressButton(form, QStringLiteral("bDrukuj"));
    });
    seam.ExpectForm(QStringLiteral("TeNowaPozycjaZbiorowki"), [](TVqxForm &form) {
        EXPECT_TRUE(FindControl<QRadioButton>(form, QStringLiteral("rbPolecony"))->isChecked());
        FillEditor(form, QStringLiteral("20"), QStringLiteral("0"));
    });
    EXPECT_TRUE(ShowLetterFormFor(recipient));
    ASSERT_EQ(last->ItemCount(), 1);
    EXPECT_EQ(last->Pozycja(0)->Dane.Firma, QStringLiteral("Odbiorca"));
    EXPECT_EQ(last->Pozycja(0)->Fee(), Zl("3,55"));
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(PostBook, AnEmptyBookOffersAFirstListBeforeTheItem)
{
    TDane recipient;
    recipient.Firma = QStringLiteral("Odbiorca");
    // With no list to add to, the number of a new one is asked for first and goes into Text[0].
    // The list then gets today's date and takes the item, for which a weight and a fee of 0 are
    // accepted.
    seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &r) { r.Text[0] = QStringLiteral("7/2007"); },
                        QStringLiteral(u"Zbiorówka"));
    seam.ExpectForm(QStringLiteral("TeNowaPozycjaZbiorowki"),
                    [](TVqxForm &form) { FillEditor(form, QStringLiteral("0"), QStringLiteral("0")); });
    EXPECT_TRUE(ContactsServices().AddToPostBook(recipient));
    ASSERT_EQ(PostBookList()->Count(), 1);
    auto *z = dynamic_cast<TZbiorowka *>(PostBookList()->GetItem(0));
    ASSERT_TRUE(z);
    EXPECT_EQ(z->Number(), QStringLiteral("7/2007"));
    EXPECT_EQ(z->ListDate(), Today());
    EXPECT_EQ(z->ItemCount(), 1);
}

TEST_F(PostBook, TheModuleListsTheListsAndTheItemsOfTheSelectedOne)
{
    TZbiorowka *z = ExampleList();
    z->SetSent(true);
    z->Pozycja(0)->SetTransactionNumber(QStringLiteral("T-9"));
    AddList(QStringLiteral("2/2007"));
    // The current list is chosen before the form is created, so the form opens with the items of
    // this list in its right-hand grid.
    PostBookList()->SetCurrent(z);
    EXPECT_TRUE(IsModuleFormRegistered(223));
    std::unique_ptr<TeModulPoczta> form(CreateForm<TeModulPoczta>());
    form->show();
    TVqxGrid *lists = form->sgZbiorowki;
    ASSERT_EQ(lists->RowCount(), 4); // titles, two lists, footer
    // Cells are addressed by row and then column. Row 0 holds the titles, rows 1 and 2 the lists
    // and row 3 the footer. The sent list shows OK in column 4, and the footer of that column
    // shows 1 because one of the two lists is sent.
    EXPECT_EQ(lists->Cell(1, 2), QStringLiteral("1/2007"));
    EXPECT_TRUE(lists->Cell(1, 3).endsWith(QStringLiteral("2")));
    EXPECT_EQ(lists->Cell(1, 4), QStringLiteral("OK"));
    EXPECT_TRUE(lists->Cell(3, 3).contains(QStringLiteral(">2<")));
    EXPECT_TRUE(lists->Cell(3, 4).contains(QStringLiteral(">1<")));
    EXPECT_TRUE(form->pPrawy->isVisible());
    TVqxGrid *items = form->sg;
    ASSERT_EQ(items->RowCount(), 4);
    EXPECT_TRUE(items->Cell(1, 0).contains(QStringLiteral("T-9")));
    EXPECT_TRUE(items->Cell(2, 1).contains(QStringLiteral("Adresat &amp; Dwa")));
    EXPECT_TRUE(items->Cell(1, 4).contains(QStringLiteral("R123")));
    EXPECT_TRUE(items->Cell(3, 3).contains(QStringLiteral("720 g")));
    EXPECT_FALSE(items->Editing());

    // Moving an item down keeps it selected.
    SelectGridObject(items, z->Pozycja(0));
    // The pointer is kept because the index changes with the move: the item at 0 must be found at
    // 1 afterwards.
    TPozycjaZbiorowki *moved = z->Pozycja(0);
    form->bWdolClick();
    EXPECT_EQ(z->Pozycja(1), moved);

    seam.ExpectMessage(true, QStringLiteral(u"Ta część programu jest niedostępna: kalkulator pocztowy."));
    GuardedCall([&] { form->bKalkulatorClick(); });

    // Deleting the list asks first.
    SelectGridObject(lists, z);
    // The question is answered with yes, which leaves one of the two lists. The list and its items
    // are gone after the click, so z and moved must not be used any more.
    seam.ExpectMessage(true, QStringLiteral(u"Czy na pewno usunąć ten element?"));
    form->bUsunClick();
    EXPECT_EQ(PostBookList()->Count(), 1);
    EXPECT_TRUE(seam.AllAnswered());
}

} // namespace
