// Transfer documents: the makers, the filter, the summary, the quick
// correction and the stored form; account numbers.
#include "PrzelewyTestSupport.h"

#include "core/Dates.h"
#include "ScriptedDialogSeam.h"
#include "data/PartyRecord.h"
#include "documents/DocumentsParts.h"

#include <memory>

namespace {

TEST_F(PrzelewyTest, MakersStoreTheirFieldsAndAddToTheTransfersList)
{
    tVqxList *list = PrzelewyList();
    ASSERT_TRUE(list);
    const TDane firm = Party("Firma", "61109010140000071219812874"), client = Party("Klient");
    // The four closing flags are, in order, cash deposit, print amount, print date and planned.
    // Only the third is false here, which is what the combined check below expects.
    TPrzelew *p = NewPrzelew(26, firm, client, QStringLiteral("Faktura 1"), EncodeDate(2007, 6, 20), Zl("150"), true,
                             true, false, true);
    EXPECT_EQ(p->FormKind(), 26);
    EXPECT_EQ(p->Zleceniodawca, firm);
    EXPECT_EQ(p->Odbiorca, client);
    EXPECT_EQ(p->Title(), QStringLiteral("Faktura 1"));
    EXPECT_EQ(p->Amount(), Zl("150"));
    EXPECT_TRUE(p->CashDeposit() && p->PrintAmount() && !p->PrintDate() && p->Planned());
    // The maker itself adds the transfer and marks the list as modified; the test never calls Add.
    EXPECT_EQ(list->Count(), 1);
    EXPECT_TRUE(list->IsModified());

    // The three amounts are kept apart for the title but summed for Amount(): 100 + 0 + 2,45 =
    // 102,45.
    TPrzelewZUS *zus = NewPrzelewZUS(3, firm, EncodeDate(2007, 6, 15), QStringLiteral("P"),
                                     QStringLiteral("ABC1234567"), QStringLiteral("1"), QStringLiteral("01"),
                                     QStringLiteral("052007"), QString(), Zl("100"), Money(), Zl("2,45"), false,
                                     true, true, false);
    EXPECT_EQ(zus->Amount(), Zl("102,45"));
    // No recipient is passed in; the maker fills in ZUS by itself.
    EXPECT_EQ(zus->Odbiorca.Firma, QStringLiteral("ZUS"));
    // The title has two lines parted by CRLF: the identifying fields, with the NIP taken from the
    // payer, and then the three amounts. Two spaces stand between the 1 and the NIP, so code that
    // splits this line on single spaces gets an empty field there.
    EXPECT_EQ(zus->Title().split(QStringLiteral("\r\n")),
              (QStringList{QStringLiteral("052007 01 1  5260250274 P ABC1234567"),
                           QStringLiteral("51: **100,00, 52: **0,00, 53: **2,45")}));
    EXPECT_EQ(zus->GetRodzajText(), QStringLiteral("ZUS"));

    TPrzelewPodatki *tax = NewPrzelewPodatki(36, firm, Party("Urząd"), QStringLiteral("N"),
                                             QStringLiteral("5260250274"), QStringLiteral("VAT7"), QString(),
                                             QStringLiteral("07M05"), EncodeDate(2007, 6, 25), Zl("99"), false, true,
                                             true, false);
    // The title is form, period and identifier. The empty argument passed between form and period
    // leaves no gap in it.
    EXPECT_EQ(tax->Title(), QStringLiteral("VAT7 07M05 5260250274"));
    EXPECT_EQ(tax->podFormularz(), QStringLiteral("VAT7"));

    // Takes neither a form kind nor flags: the maker sets kind 5, cash deposit and both print
    // flags on, and planned off.
    TPrzekazPocztowy *order = NewPrzekazPocztowy(firm, client, QStringLiteral("Zwrot"), EncodeDate(2007, 6, 1),
                                                 Zl("10"));
    EXPECT_EQ(order->FormKind(), 5);
    EXPECT_TRUE(order->CashDeposit() && order->PrintAmount() && order->PrintDate() && !order->Planned());
    // A postal order answers this request with an exception, so callers that walk over mixed
    // transfers must be ready for it.
    EXPECT_THROW(order->VideoTelString(), Exception);
    // One for each of the four makers called above, since they all add to the same list.
    EXPECT_EQ(list->Count(), 4);
}

TEST_F(PrzelewyTest, MakersAreReachableThroughTheServiceSlots)
{
    // The slot takes its arguments in another order than the direct maker: the flags come before
    // the amount, date and title. It returns the general object type, hence the cast below to
    // prove that an ordinary transfer was made.
    tVqxObject *made = DocumentsServices().NewPrzelew(0, Party("A"), Party("B"), false, true, true, false, Zl("5"),
                                             EncodeDate(2007, 6, 1), QStringLiteral("t"));
    ASSERT_TRUE(dynamic_cast<TPrzelew *>(made));
    EXPECT_EQ(PrzelewyList()->Count(), 1);
    // A document's transfer is the one made last.
    EXPECT_EQ(LastPrzelew(), made);
}

TEST_F(PrzelewyTest, SummaryReportsTheRecipientAndMoneyGoingOut)
{
    TPrzelew *p = NewPrzelew(0, Party("Firma"), Party("Klient"), QStringLiteral("Za towar"), EncodeDate(2007, 6, 1),
                             Zl("150"), false, true, true, false);
    TvqxStdDane d;
    p->GetStdDane(d);
    // The transfer stores 150 as a positive amount; the summary turns the sign because the money
    // leaves the firm.
    EXPECT_EQ(d.Kwota, Zl("-150"));
    // The party reported is the recipient, not the payer.
    EXPECT_EQ(d.Dane.Nazwa, QStringLiteral("Klient"));
    EXPECT_EQ(d.Data, EncodeDate(2007, 6, 1));
    EXPECT_EQ(d.Dokument, QStringLiteral("przelew"));
    EXPECT_TRUE(d.Numer.isEmpty());
    // The parties appear by their ID, which Party() cuts to five characters: "Klient" becomes
    // "Klien" while "Firma" fits whole. The day has no leading zero, but the month has.
    EXPECT_EQ(p->GetKrotkaNazwa(), QStringLiteral(u"przelew - 1-06-2007 - <b>150,00 zł</b> - Firma -> Klien - Za towar"));
    EXPECT_TRUE(p->OpisHtmlDoListy().startsWith(QStringLiteral("<IMG src=\"res://QB_PRZELEW\" align=\"bottom\"> ")));
}

TEST_F(PrzelewyTest, FilterKeepsOrderReversesAndCombinesConditions)
{
    tVqxList *list = PrzelewyList();
    // The three transfers differ in just what the filters look at: a is the only planned one, b
    // has its own title and recipient, c is the only ZUS one, and the dates are a month apart.
    TPrzelew *a = NewPrzelew(0, Party("Alfa"), Party("Beta"), QStringLiteral("pierwszy"), EncodeDate(2007, 1, 1),
                             Zl("1"), false, true, true, true);
    TPrzelew *b = NewPrzelew(0, Party("Alfa"), Party("Gamma"), QStringLiteral("drugi"), EncodeDate(2007, 2, 1),
                             Zl("2"), false, true, true, false);
    TPrzelewZUS *c = NewPrzelewZUS(3, Party("Alfa"), EncodeDate(2007, 3, 1), {}, {}, {}, {}, {}, {}, Zl("3"), {}, {},
                                   false, true, true, false);
    // A work list only refers to the transfers; they stay with the main list, as the last check of
    // the test confirms.
    std::unique_ptr<tVqxList> target = tVqxList::CreateWorkList();
    // Reads the target afresh at each call, so one lambda serves to check every filtering below.
    auto items = [&] {
        QList<tVqxObject *> out;
        for (qsizetype i = 0; i < target->Count(); ++i)
            out << target->GetItem(i);
        return out;
    };
    TPrzelewyFilter f;
    // A default filter lets everything through in list order, and the return value is the number
    // of matches.
    EXPECT_EQ(FilterPrzelewy(list, target.get(), f), 3);
    EXPECT_EQ(items(), (QList<tVqxObject *>{a, b, c}));
    f.Backwards = true;
    // The target still holds three items from the call before. It must be emptied at the start of
    // filtering, or it would now hold six.
    EXPECT_EQ(FilterPrzelewy(list, target.get(), f), 3);
    EXPECT_EQ(items(), (QList<tVqxObject *>{c, b, a}));

    // The name of the case is printed on failure, since the loop would otherwise not tell which
    // filter went wrong.
    struct Case {
        const char *what;
        TPrzelewyFilter filter;
        QList<tVqxObject *> expected;
    };
    TPrzelewyFilter planned, printedPlanned, from, zus, ordinary, title, recipient;
    planned.PlannedOnly = true;
    // Conditions are joined with "and": a is planned but was never printed, so nothing is left.
    printedPlanned.PlannedOnly = printedPlanned.PrintedOnly = true;
    // The lower bound is inclusive. It equals the date of b, 1 February, so b and c stay and a
    // falls out.
    from.DateFrom = EncodeDate(2007, 2, 1);
    zus.ZusOnly = true;
    ordinary.OrdinaryOnly = true;
    // Text conditions match a part of the text regardless of case: "DRUG" finds "drugi", and
    // "gamma" below finds "Gamma".
    title.TitleText = QStringLiteral("DRUG");
    recipient.RecipientText = QStringLiteral("gamma");
    for (const Case &k : {Case{"planned", planned, {a}}, Case{"printed and planned", printedPlanned, {}},
                          Case{"from", from, {b, c}}, Case{"zus", zus, {c}}, Case{"ordinary", ordinary, {a, b}},
                          Case{"title", title, {b}}, Case{"recipient", recipient, {b}}}) {
        FilterPrzelewy(list, target.get(), k.filter);
        EXPECT_EQ(items(), k.expected) << k.what;
    }
    // A missing source list is allowed and counts as no matches.
    EXPECT_EQ(FilterPrzelewy(nullptr, target.get(), f), 0);
    EXPECT_EQ(list->Count(), 3); // the work list never took them over
}

TEST_F(PrzelewyTest, EveryKindIsWrittenAndReadBackFieldForField)
{
    tVqxList *list = PrzelewyList();
    // The title holds a CRLF so that the stored form is shown to keep a line break inside one
    // field instead of ending the record there.
    NewPrzelew(26, Party("Firma", "61109010140000071219812874"), Party("Klient"), QStringLiteral("a\r\nb"),
               EncodeDate(2007, 6, 1), Zl("1,23"), true, false, true, false);
    NewPrzelewZUS(3, Party("Firma"), EncodeDate(2007, 6, 2), QStringLiteral("P"), QStringLiteral("X1"),
                  QStringLiteral("1"), QStringLiteral("01"), QStringLiteral("052007"), QStringLiteral("D"), Zl("1"),
                  Zl("2"), Zl("3"), false, true, true, true);
    NewPrzelewPodatki(40, Party("Firma"), Party("US"), QStringLiteral("N"), QStringLiteral("1"),
                      QStringLiteral("PIT4R"), QStringLiteral("z"), QStringLiteral("07M03"), EncodeDate(2007, 6, 3),
                      Zl("4"), false, true, false, false);
    NewPrzekazPocztowy(Party("Firma"), Party("Adresat"), QStringLiteral("p"), EncodeDate(2007, 6, 4), Zl("5"));
    // This kind is built by hand and added explicitly, unlike the four above, whose makers do the
    // adding.
    auto *tenant = new TPrzelewLokator;
    tenant->SetlokNumerEw(QStringLiteral("L12"));
    tenant->SetlokRR(2007);
    tenant->SetlokFunduszRem(Zl("7"));
    list->Add(tenant);
    ASSERT_TRUE(list->Save());

    // A second list is read from what Save() has just written, so the save has to come first. The
    // original list stays in memory for the comparison.
    std::unique_ptr<tVqxList> back = tVqxList::CreateForKind(1);
    ASSERT_EQ(back->Count(), 5);
    for (qsizetype i = 0; i < 5; ++i) {
        // Both lists are walked by the same index, so the order of the transfers has to survive
        // the storing as well as their fields.
        auto *was = dynamic_cast<TCustomPrzelew *>(list->GetItem(i));
        auto *now = dynamic_cast<TCustomPrzelew *>(back->GetItem(i));
        ASSERT_TRUE(was && now);
        // The stored form must carry the kind of each transfer; otherwise the reading could not
        // create the right class.
        EXPECT_EQ(now->ClassName(), was->ClassName());
        EXPECT_TRUE(now->IsSame(was)) << i;
        // The parties are compared as whole rows, so a difference in any field that goes into the
        // row is caught.
        EXPECT_EQ(DaneToTabRow(now->Zleceniodawca), DaneToTabRow(was->Zleceniodawca));
        if (i == 1) // the ZUS recipient: the data layer names a party that has only a company name
            EXPECT_EQ(now->Odbiorca.Firma, QStringLiteral("ZUS"));
        else
            EXPECT_EQ(DaneToTabRow(now->Odbiorca), DaneToTabRow(was->Odbiorca));
    }
}

TEST_F(PrzelewyTest, QuickCorrectionWritesBackWhatChanged)
{
    TPrzelew *p = NewPrzelew(0, Party("A"), Party("B"), QStringLiteral("tytuł"), EncodeDate(2007, 6, 1), Zl("10"),
                             false, true, false, true);
    TScriptedDialogSeam ui;
    TInputBoxRequest asked;
    // The script runs inside Edytuj(), so the request is copied out and checked afterwards. It
    // changes only the amount and the third flag; title, date and the print flag must come through
    // the dialog untouched.
    ui.ExpectInputBox(
        [&](const TInputBoxRequest &r, TInputBoxResult &res) {
            asked = r;
            // The dialog result carries amounts in the units of the money type, not as a money
            // value.
            res.Amount[0] = Zl("12,50").Units();
            // The third flag of the box is the planned one; the first, as its caption shows below,
            // is printing the amount.
            res.Bool[2] = false;
        },
        QStringLiteral("Popraw przelew"));
    EXPECT_TRUE(p->Edytuj());
    EXPECT_EQ(asked.Prompt[0], QStringLiteral("Tytulem:"));
    EXPECT_EQ(asked.BoolCaption[0], QStringLiteral(u"Drukuj kwotę:"));
    EXPECT_EQ(p->Amount(), Zl("12,50"));
    EXPECT_EQ(p->Title(), QStringLiteral("tytuł"));
    EXPECT_EQ(p->DocDate(), EncodeDate(2007, 6, 1));
    EXPECT_TRUE(p->PrintAmount());
    EXPECT_FALSE(p->Planned());

    // Cancelling makes Edytuj() return false and leaves the values of the first correction in
    // place.
    ui.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &res) { res.OK = false; });
    EXPECT_FALSE(p->Edytuj());
    EXPECT_EQ(p->Amount(), Zl("12,50"));
}

TEST_F(PrzelewyTest, PrintReferencesBecomeEmptyWhenTheTransferIsFreed)
{
    // Owned by the test and in no list, so its freeing can be timed exactly.
    auto zus = std::make_unique<TPrzelewZUS>();
    SetCurrentPrzelewZUS(zus.get());
    EXPECT_EQ(CurrentPrzelewZUS(), zus.get());
    // The current transfer is a reference that does not own its target. It must clear itself when
    // the transfer dies, or a later print would read freed memory.
    zus.reset();
    EXPECT_EQ(CurrentPrzelewZUS(), nullptr);
}

TEST_F(PrzelewyTest, AccountNumbersSplitAndFormat)
{
    TBankSkladnikiNumeruKonta parts;
    // The 26 digits left without the spaces split as 2 + 8 + 16: check digits 61, sort code
    // 10901014 and the account itself.
    SplitAccountNumber(QStringLiteral("61 1090 1014 0000 0712 1981 2874"), parts);
    EXPECT_EQ(parts.CheckDigits, QStringLiteral("61"));
    EXPECT_EQ(parts.SortCode, QStringLiteral("10901014"));
    EXPECT_EQ(parts.AccountPart, QStringLiteral("0000071219812874"));
    EXPECT_TRUE(parts.IsNrb);
    EXPECT_TRUE(parts.IsKnownBank);

    // The same structure is used again on purpose: IsNrb was true after the first split and has to
    // be reset. The old form has no check digits, just an eight-digit sort code, a dash and the
    // account.
    SplitAccountNumber(QStringLiteral("10901014-0000071219812874"), parts);
    EXPECT_EQ(parts.SortCode, QStringLiteral("10901014"));
    EXPECT_EQ(parts.AccountPart, QStringLiteral("0000071219812874"));
    EXPECT_TRUE(parts.IsOldFormat);
    EXPECT_FALSE(parts.IsNrb);

    // Text that fits neither form is not lost; it lands whole in the account part.
    SplitAccountNumber(QStringLiteral("abc"), parts);
    EXPECT_EQ(parts.AccountPart, QStringLiteral("abc"));

    // The country prefix stays joined to the check digits, and the groups of four start after
    // them.
    EXPECT_EQ(FormatAccountNumber(QStringLiteral("PL61109010140000071219812874")),
              QStringLiteral("PL61 1090 1014 0000 0712 1981 2874"));
    EXPECT_EQ(FormatAccountNumber(QStringLiteral("61109010140000071219812874")),
              QStringLiteral("61 1090 1014 0000 0712 1981 2874"));
    // Only the check digits differ from the number above, 62 for 61. They no longer agree with the
    // rest, so the text comes back unchanged rather than grouped as if it were valid.
    EXPECT_EQ(FormatAccountNumber(QStringLiteral("62109010140000071219812874")),
              QStringLiteral("62109010140000071219812874"));
}

TEST_F(PrzelewyTest, BranchNameFromTheBranchList)
{
    EXPECT_EQ(BankBranchName(QString()), QString());
    // With no branches added yet, a proper number gives a dash while an empty one gives an empty
    // text. The service slot below has to answer the same as the direct call.
    EXPECT_EQ(BankBranchName(QStringLiteral("61109010140000071219812874")), QStringLiteral("-"));
    EXPECT_EQ(Services().BankBranchName(QStringLiteral("61109010140000071219812874")), QStringLiteral("-"));
    auto *branch = new TMalyBAnk;
    branch->Numer = QStringLiteral("10901014");
    branch->Nazwa = QStringLiteral("Oddział 1");
    auto *other = new TMalyBAnk;
    other->Numer = QStringLiteral("10200003");
    other->Nazwa = QStringLiteral("Inny");
    // The branch that does not match goes in first, so returning simply the first entry would fail
    // the test.
    BankBranchList()->Add(other);
    BankBranchList()->Add(branch);
    // The branch is found by its sort code, the eight digits after the check digits: 61 | 10901014
    // | 0000071219812874. Spaces in the number do not matter.
    EXPECT_EQ(BankBranchName(QStringLiteral("61 1090 1014 0000 0712 1981 2874")), QStringLiteral(u"Oddział 1"));
    // The leading eight digits match neither branch; the answer is an empty text, not the dash
    // seen above.
    EXPECT_EQ(BankBranchName(QStringLiteral("12345678-1")), QString());
}

} // namespace
