/*
 * Checks how business objects describe themselves and how those descriptions are printed,
 * searched, shown and journaled. An object fills a summary and a list of KEY=value print fields;
 * templates put the fields into text, and the list functions filter objects by their summaries.
 * The details dialog runs against scripted answers, and the error log and journal are read back
 * from a temporary folder. Options, services and the bold switch outlive a single test, so a test
 * or fixture that changes them has to put them back.
 */
#include "DataTestSupport.h"

#include "core/Cp1250.h"
#include "core/Dates.h"
#include "core/ErrorLog.h"
#include "core/ErrorRoutines.h"
#include "core/Options.h"
#include "data/CommonObject.h"
#include "data/PrintFields.h"
#include "data/Services.h"
#include "support/FixedClock.h"
#include "support/ScriptedUiHooks.h"
#include "support/TempFolder.h"

#include <functional>

namespace {

// A business object with a summary set by the test.
class TDoc : public TVqxCommonObject {
public:
    TDoc() = default;
    TDoc(const QString &nazwa, const QString &nip, const QString &kod, Money kwota, TDateTime data,
         const QString &title = QString())
    {
        Std.Dane.Nazwa = nazwa;
        Std.Dane.NIP = nip;
        Std.Dane.Kod = kod;
        Std.Kwota = kwota;
        Std.Data = data;
        Std.Tytul = title;
    }
    TvqxStdDane Std;
    QString Opis;
    std::unique_ptr<tVqxList> Lines; // sub-list owned by the document

    void GetStdDane(TvqxStdDane &dane) const override { dane = Std; }
    QString OpisHtmlDoListy() const override { return Opis; }
    void GetStdPola(const QString &prefix, QStringList &strings) const override
    {
        // The first line with a key counts in a lookup, so a row's name left over in a reused list
        // would win over the new one. With the prefix POZYCJA the line added is
        // "POZYCJA-NAZWA=Śruba".
        strings.clear();
        AddPrintField(strings, prefix, QStringLiteral("NAZWA"), Std.Tytul);
    }
};

// An object that fills nothing of its summary itself.
class TPlain : public TVqxCommonObject {
public:
    // The summary title is derived from this text by dropping the tags, the bare closing one
    // included, which leaves "Faktura 12/2007".
    QString OpisHtmlDoListy() const override { return QStringLiteral("<b>Faktura</b> 12/2007</>"); }
};

Money Zl(int zloty) { return Money::FromInteger(zloty); }

} // namespace

// ---- Print fields and templates ---------------------------------------------------

TEST(PrintFields, KeysAndValues)
{
    QStringList fields;
    AddPrintField(fields, QString(), QStringLiteral("NIP"), QStringLiteral("1"));
    AddPrintField(fields, QStringLiteral("NABYWCA"), QStringLiteral("NIP"), QStringLiteral("a=b"));
    AddPrintField(fields, QStringLiteral("NABYWCA"), QStringLiteral("NIP"), QStringLiteral("drugi"));
    EXPECT_EQ(fields.at(1), QStringLiteral("NABYWCA-NIP=a=b"));
    // The key ends at the first '=', so the value may hold more of them. Lookup ignores case, and
    // a missing key gives an empty string, just as an empty value would.
    EXPECT_EQ(PrintFieldLineKey(fields.at(1)), QStringLiteral("NABYWCA-NIP"));
    EXPECT_EQ(PrintFieldValue(fields, QStringLiteral("nabywca-nip")), QStringLiteral("a=b")); // the first counts
    EXPECT_EQ(PrintFieldValue(fields, QStringLiteral("BRAK")), QString());
}

TEST(PrintFields, FillTemplate)
{
    // ZŁY has a placeholder as its value: inserted text of a single line is not searched again, so
    // it comes out as [NAZWA] in bold.
    const QStringList fields{QStringLiteral("NAZWA=Żuraw"), QStringLiteral("PUSTE="),
                             QStringLiteral("ZŁY=[NAZWA]"), QStringLiteral("KOD=00-950")};
    const QString text = QStringLiteral(u"Firma: [nazwa] [KOD]\r\n"
                                        u"[IF:PUSTE]nie ma\r\n"
                                        u"[IF:KOD]Kod: [KOD]\r\n"
                                        u"[§] [#] [§] [NIEZNANY] [[NAZWA]] [ZŁY] [PUSTE].\r\n");
    // The line with [IF:PUSTE] goes with its line break, as the value is empty, while [IF:KOD]
    // only loses the mark. Both [§] of the last line give "§ 1." because the count rises per line,
    // not per mark. An unknown name keeps its brackets, and an empty value still leaves a pair of
    // bold tags.
    EXPECT_EQ(FillPrintTemplate(text, fields),
              QStringLiteral(u"Firma: <b>Żuraw</b> <b>00-950</b>\r\n"
                             u"Kod: <b>00-950</b>\r\n"
                             u"§ 1. 1 § 1. [NIEZNANY] [<b>Żuraw</b>] <b>[NAZWA]</b> <b></b>.\r\n"));
    // Paragraphs counted per line, again from 1 after a new page; a value
    // with its own bold as it is; "[IF:" looks at the value up to its '='.
    const QStringList more{QStringLiteral("GRUBO=<B>x</B>"), QStringLiteral("NIP==1"), QStringLiteral("R=a=b")};
    // NIP has the value "=1", nothing before its '=', so its line is dropped although the value is
    // not empty; R has "a" there and is printed whole as "a=b". The line holding just [] vanishes,
    // and the last line gains a line break the template did not have.
    EXPECT_EQ(FillPrintTemplate(QStringLiteral(u"[§]\r\n[§]\r\n[§]\r\n<newpage>\r\n[§]\r\n[§] [GRUBO]\r\n[]\r\n"
                                               u"[IF:NIP]n\r\n[IF:R][R]"),
                                more),
              QStringLiteral(u"§ 1.\r\n§ 2.\r\n§ 3.\r\n<newpage>\r\n§ 1.\r\n§ 2. <B>x</B>\r\n<b>a=b</b>\r\n"));

    // The paragraphs of a multi-line value follow the template's.
    EXPECT_EQ(FillPrintTemplate(QStringLiteral(u"[§] a\r\n[DOD]\r\n[§] b"),
                                {QStringLiteral(u"DOD=</b>[§] x\r\n</b>[§] y [NAZWA]")}),
              QStringLiteral(u"§ 1. a\r\n<b></b>§ 2. x\r\n</b>§ 3. y [NAZWA]</b>\r\n§ 4. b\r\n"));

    // The switch holds for the whole process, so it must be set back below or later tests would
    // get text without bold. EXPECT_EQ, unlike ASSERT_EQ, lets the test run on to that reset after
    // a mismatch.
    SetPrintTemplateWithoutBold(true);
    EXPECT_EQ(FillPrintTemplate(QStringLiteral("[NAZWA]"), fields), QStringLiteral(u"Żuraw"));
    SetPrintTemplateWithoutBold(false);
}

// ---- The common object ------------------------------------------------------------

TEST(CommonObject, SummaryOfAnObjectThatFillsNothing)
{
    TPlain plain;
    TvqxStdDane d;
    // An old value is put in first to show that GetStdDane clears what it does not fill.
    d.Numer = QStringLiteral("stary");
    plain.GetStdDane(d);
    EXPECT_EQ(d.Dane, TDane());
    EXPECT_EQ(d.Kwota, Money());
    EXPECT_EQ(d.Data, 0);
    EXPECT_EQ(d.Numer, QString());
    EXPECT_EQ(d.Tytul, QStringLiteral("Faktura 12/2007"));
    EXPECT_EQ(plain.GetKrotkaNazwa(), plain.OpisHtmlDoListy());
}

TEST(CommonObject, PartyMatches)
{
    const auto party = [](const char *nazwa, const char *nip, const char *kod) {
        TDane d;
        d.Nazwa = QString::fromUtf8(nazwa);
        d.NIP = QString::fromUtf8(nip);
        d.Kod = QString::fromUtf8(kod);
        return d;
    };
    struct TCase {
        TDane a, b;
        bool match;
    };
    // With a NIP on both sides the number decides, without its dashes, and the name is ignored: A
    // and B match. The postal code must still agree, as the second row shows. If either side lacks
    // a NIP, the names are compared without regard to case, Polish letters included.
    const QList<TCase> cases{
        {party("A", "526-000-12-46", "00-950"), party("B", "5260001246", "00-950"), true},
        {party("A", "526-000-12-46", "00-950"), party("A", "5260001246", "00-951"), false},
        {party("A", "5260001246", "00-950"), party("A", "5260001247", "00-950"), false},
        {party("Łąka", "", "00-950"), party("ŁĄKA", "", "00-950"), true},
        {party("Łąka", "5260001246", "00-950"), party("ŁĄKA", "", "00-950"), true}, // one NIP: names
        {party("Łąka", "", "00-950"), party("Las", "", "00-950"), false},
    };
    for (qsizetype i = 0; i < cases.size(); ++i)
        EXPECT_EQ(PartyMatches(cases[i].a, cases[i].b), cases[i].match) << i;
}

TEST(CommonObject, Pasuje)
{
    const TDoc doc(QStringLiteral("Firma"), QString(), QStringLiteral("00-950"), Zl(1), EncodeDate(2007, 6, 14));
    TDane firma;
    firma.Nazwa = QStringLiteral("FIRMA");
    firma.Kod = QStringLiteral("00-950");
    EXPECT_TRUE(doc.Pasuje(firma, 0, 0));
    // Both limits are inclusive and 0 leaves that end open. Each limit also works alone, unlike in
    // CopyMatchingItems, where a single date sets no filter.
    EXPECT_TRUE(doc.Pasuje(firma, EncodeDate(2007, 6, 14), EncodeDate(2007, 6, 14)));
    EXPECT_FALSE(doc.Pasuje(firma, EncodeDate(2007, 6, 15), 0));
    EXPECT_FALSE(doc.Pasuje(firma, 0, EncodeDate(2007, 6, 13)));
    firma.Nazwa = QStringLiteral("Inna");
    EXPECT_FALSE(doc.Pasuje(firma, 0, 0));
}

TEST(CommonObject, GetParent)
{
    TDoc doc;
    // The parent of an item is the owner given to its list here. A list made without an owner, or
    // no list at all, gives nullptr.
    doc.Lines = std::make_unique<tVqxList>(&doc);
    auto *line = new TDoc;
    doc.Lines->Add(line);
    EXPECT_EQ(line->GetParent(), &doc);

    tVqxList kindList;
    auto *top = new TDoc;
    kindList.Add(top);
    EXPECT_EQ(top->GetParent(), nullptr);
    EXPECT_EQ(TDoc().GetParent(), nullptr);
}

// ---- Selecting ------------------------------------------------------------------------

class CommonObjectLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto add = [this](const char *nazwa, const char *kod, int kwota, int day, const char *title,
                          const char *numer) {
            // The NIP stays empty, so a party is matched by name and code. Day 0 gives the date 0,
            // an undated document, which the date filters treat differently at their two ends.
            auto *d = new TDoc(QString::fromUtf8(nazwa), QString(), QString::fromUtf8(kod), Zl(kwota),
                               day ? EncodeDate(2007, 6, day) : 0, QString::fromUtf8(title));
            d->Std.Numer = QString::fromUtf8(numer);
            d->Opis = QStringLiteral("opis ") + d->Std.Numer;
            source.Add(d);
        };
        add("Żuraw Sp. z o.o.", "00-950", 100, 1, "Faktura VAT", "FV/1/2007");
        add("Kowalski", "31-000", 250, 10, "Rachunek", "R/1/2007");
        add("Nowak", "80-000", 99, 20, "Faktura VAT", "FV/2/2007");
        add("Bez daty", "00-001", 0, 0, "Nota", "N/1/2007");
    }
    tVqxList source;
    // The target refers to the objects that source holds, without copying them. It is declared
    // after source and so destroyed first, while those objects still exist.
    std::unique_ptr<tVqxList> target = tVqxList::CreateWorkList();

    QStringList Numbers(tVqxList &list)
    {
        QStringList out;
        for (qsizetype i = 0; i < list.Count(); ++i)
            out << static_cast<TDoc *>(list.GetItem(i))->Std.Numer;
        return out;
    }
};

TEST_F(CommonObjectLists, Select)
{
    struct TCase {
        std::function<void(TvqxSelectCriteria &)> set;
        QStringList numbers;
        int total;
    };
    // Declared ahead of the criteria because they hold only its address.
    TDane kowalski;
    kowalski.Nazwa = QStringLiteral("KOWALSKI");
    kowalski.Kod = QStringLiteral("31-000");
    // Amount and date limits are inclusive: a minimum of 100 keeps 100 and 250, together 350. An
    // undated document has the date 0, so DateFrom leaves it out but DateTo keeps it. Texts are
    // found anywhere in the field and without regard to case, as "r/" in R/1/2007.
    const QList<TCase> cases{
        {[](TvqxSelectCriteria &) {}, {"FV/1/2007", "R/1/2007", "FV/2/2007", "N/1/2007"}, 449},
        {[](TvqxSelectCriteria &c) { c.MinAmount = Zl(100); }, {"FV/1/2007", "R/1/2007"}, 350},
        {[](TvqxSelectCriteria &c) { c.MinAmount = Zl(99), c.MaxAmount = Zl(100); }, {"FV/1/2007", "FV/2/2007"}, 199},
        {[](TvqxSelectCriteria &c) { c.TitleText = QStringLiteral("faktura"); }, {"FV/1/2007", "FV/2/2007"}, 199},
        {[](TvqxSelectCriteria &c) { c.NumberText = QStringLiteral("r/"); }, {"R/1/2007"}, 250},
        {[](TvqxSelectCriteria &c) { c.Text = QStringLiteral(u"żuraw"); }, {"FV/1/2007"}, 100},
        {[](TvqxSelectCriteria &c) { c.DateFrom = EncodeDate(2007, 6, 10); }, {"R/1/2007", "FV/2/2007"}, 349},
        {[](TvqxSelectCriteria &c) { c.DateTo = EncodeDate(2007, 6, 10); }, {"FV/1/2007", "R/1/2007", "N/1/2007"}, 350},
        {[&](TvqxSelectCriteria &c) { c.Party = &kowalski; }, {"R/1/2007"}, 250},
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        TvqxSelectCriteria criteria;
        cases[i].set(criteria);
        // Starts at 5 to show that Select sets the total instead of adding to it.
        Money total = Zl(5);
        EXPECT_EQ(Select(source, *target, true, criteria, &total), cases[i].numbers.size()) << i;
        EXPECT_EQ(Numbers(*target), cases[i].numbers) << i;
        EXPECT_EQ(total, Zl(cases[i].total)) << i;
    }
    // Without clearing, the target keeps what it held.
    TvqxSelectCriteria notes;
    notes.NumberText = QStringLiteral("N/");
    // The result is the size of the target, not the number added: R/1/2007 is left from the last
    // case and one note joins it.
    EXPECT_EQ(Select(source, *target, false, notes), 2);
}

TEST_F(CommonObjectLists, CopyMatchingItems)
{
    // Only one date limit set: no date filter.
    EXPECT_EQ(CopyMatchingItems(&source, *target, QString(), EncodeDate(2007, 6, 10), 0, QString()), 4);
    ClearListOrStrings(*target);
    // With both dates set the filter works: the documents of the 1st and the 10th are kept, and
    // the undated one is left out.
    EXPECT_EQ(CopyMatchingItems(&source, *target, QString(), EncodeDate(2007, 6, 1), EncodeDate(2007, 6, 10),
                                QString()),
              2);
    ClearListOrStrings(*target);
    EXPECT_EQ(CopyMatchingItems(&source, *target, QStringLiteral("31-000"), 0, 0, QString()), 1);
    EXPECT_EQ(Numbers(*target), QStringList{QStringLiteral("R/1/2007")});

    // The source's current item stays current in the target.
    ClearListOrStrings(*target);
    // The filter "vat" lets this item through, so it can be current in the target as well.
    source.SetCurrent(source.GetItem(0));
    CopyMatchingItems(&source, *target, QString(), 0, 0, QStringLiteral("vat"));
    EXPECT_EQ(target->GetCurrent(), source.GetItem(0));

    // Strings get the list descriptions with the objects.
    TStringsWithObjects strings;
    EXPECT_EQ(CopyMatchingItems(&source, strings, QString(), 0, 0, QStringLiteral("Nota")), 1);
    EXPECT_EQ(strings.at(0).Text, QStringLiteral("opis N/1/2007"));
    EXPECT_EQ(strings.at(0).Object, source.GetItem(3));
    EXPECT_EQ(ListOrStringsCount(strings), 1);
    // A null source adds nothing; the 1 is the entry already in strings. A target that is neither
    // a list nor strings, as in the next lines, gives index -1 and count 0.
    EXPECT_EQ(CopyMatchingItems(nullptr, strings, QString(), 0, 0, QString()), 1);
    EXPECT_EQ(AddToListOrStrings(TListOrStrings(), source.GetItem(0)), -1);
    EXPECT_EQ(ListOrStringsCount(TListOrStrings()), 0);
}

TEST_F(CommonObjectLists, ExpandListSection)
{
    const QString unchanged = QStringLiteral("[FIRMA]\r\n[INNY-NAZWA]\r\n");
    QString text = unchanged;
    // No placeholder here has the prefix POZYCJA, so nothing is repeated although source has four
    // items.
    ExpandListSection(QStringLiteral("POZYCJA"), text, &source);
    EXPECT_EQ(text, unchanged);

    tVqxList three;
    for (const char *title : {"Śruba", "Nakrętka", "Podkładka"}) {
        auto *line = new TDoc;
        line->Std.Tytul = QString::fromUtf8(title);
        three.Add(line);
    }
    text = QStringLiteral("Nagłówek\r\n[pozycja-LP]. [POZYCJA-NAZWA]\r\nStopka");
    // The line holding the section's placeholders is repeated for each item, and the lines around
    // it stay single. The prefix is found in either case. LP is the running number, supplied by
    // the expansion, since TDoc adds only NAZWA. An empty list, as below, removes the line with
    // its break.
    ExpandListSection(QStringLiteral("POZYCJA"), text, &three);
    EXPECT_EQ(text, QStringLiteral(u"Nagłówek\r\n<b>1</b>. <b>Śruba</b>\r\n<b>2</b>. <b>Nakrętka</b>\r\n"
                                   u"<b>3</b>. <b>Podkładka</b>\r\nStopka"));

    tVqxList none;
    text = QStringLiteral("A\r\n[POZYCJA-NAZWA]\r\nB");
    ExpandListSection(QStringLiteral("POZYCJA"), text, &none);
    EXPECT_EQ(text, QStringLiteral("A\r\nB"));
}

// ---- Details, journal -------------------------------------------------------------------

class CommonObjectDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetOpcjeToDefaults();
        ResetJournalRunCounter();
        doc.Std.Numer = QStringLiteral("FV/7/2007");
        doc.Std.Dokument = QStringLiteral("Faktura VAT");
        // An amount has 10000 units to the zloty, so this is 1.234,50 zł in the details.
        doc.Std.Kwota = Money::FromUnits(12345000);
        doc.Std.Data = EncodeDate(2007, 6, 5);
        doc.Std.Tytul = QStringLiteral("Sprzedaż");
        doc.Opis = QStringLiteral("<b>FV/7/2007</b>");
    }
    void TearDown() override
    {
        // Drops the print handler a test may have registered. That handler refers to a local
        // variable of the test and must not be called once the test has ended.
        ResetServices();
        ResetOpcjeToDefaults();
        SetLastChangedKind(0);
    }
    QString Journal() const { return DecodeCp1250(tmp.ReadFile(JournalFileName())); }

    TTempProgramFolder tmp;
    ScopedFixedClock clock{2007, 6, 14};
    TScriptedUiHooks ui;
    TDoc doc;
};

TEST_F(CommonObjectDialogs, DetailsText)
{
    const QString details = doc.GetSzczegoly();
    EXPECT_TRUE(details.startsWith(QStringLiteral(u"Dokument: <b>Faktura VAT</b>\r\n"
                                                  u"Numer: <b>FV/7/2007</b>\r\n"
                                                  u"Data: <b>5 czerwca 2007</b>\r\n"
                                                  u"Kwota: <b>1.234,50 zł</b>\r\n"
                                                  u"Tytułem: <b>Sprzedaż</b>\r\n"
                                                  u"Kontrahent: \r\n")))
        << details.toStdString();
}

TEST_F(CommonObjectDialogs, DetailsOfAnObjectWithoutEditorOrPrintout)
{
    // Yes to editing an object that cannot be edited: the internal error with
    // its place, then a silent end.
    ui.ExpectMessage(true, QStringLiteral(u"Czy chcesz przejść do edycji tego elementu?"));
    ui.ExpectMessage(true, QStringLiteral(u"Nieoczekiwany błąd wewnętrzny: Edycja tego elementu nie była możliwa."));
    try {
        doc.PokazSzczegoly();
        ADD_FAILURE() << "no silent abort";
    } catch (const std::exception &e) {
        EXPECT_TRUE(IsSilentAbort(e));
    }
    EXPECT_TRUE(ui.Messages().last().endsWith(QStringLiteral("TVqxCommonObject.Edytuj")));
    EXPECT_TRUE(DecodeCp1250(tmp.ReadFile(ErrorLogFileName())).contains(QStringLiteral("INT ERR: TVqxCommonObject.Edytuj\t")));

    // No to editing, yes to printing: the details go to the print markup
    // under the short name; without a print service that fails visibly.
    ui.ExpectMessage(false).ExpectMessage(true, QStringLiteral(u"Czy chcesz wydrukować ten element?"));
    // Unlike the failed edit above, a missing print service ends in a message and PokazSzczegoly
    // returns normally.
    ui.ExpectMessage(true, QStringLiteral(u"%Wydrukowanie tego elementu nie powiodło się.\r\nTa część programu"));
    doc.PokazSzczegoly();

    QStringList printed;
    // Returning true tells the caller that printing succeeded, so no failure message is queued for
    // the next run. The title it receives is the short name, which for this object is the
    // description with its tags.
    Services().PrintMarkup.Register([&](tVqxObject *item, const QString &title, const QString &markup) {
        EXPECT_EQ(item, &doc);
        printed << title << markup;
        return true;
    });
    ui.ExpectMessage(false).ExpectMessage(true);
    doc.PokazSzczegoly();
    EXPECT_EQ(printed, (QStringList{QStringLiteral("<b>FV/7/2007</b>"), doc.GetSzczegoly()}));
    EXPECT_TRUE(ui.AllAnswered());
}

TEST_F(CommonObjectDialogs, DetailsOfAnObjectThatEdits)
{
    class TEditable : public TDoc {
    public:
        bool Edytuj() override
        {
            ++Edits;
            if (Fail)
                RaiseError(QStringLiteral("Brak danych!"));
            return true;
        }
        int Edits = 0;
        bool Fail = false;
    } editable;
    // One answer is enough: after a successful edit there is no question about printing.
    ui.ExpectMessage(true);
    editable.PokazSzczegoly();
    EXPECT_EQ(editable.Edits, 1);

    editable.Fail = true;
    // An ordinary error from Edytuj does not leave PokazSzczegoly: its text is put under the
    // general message and the call returns.
    ui.ExpectMessage(true).ExpectMessage(true, QStringLiteral(u"%Edycja tego elementu nie powiodła się.\r\nBrak danych!"));
    editable.PokazSzczegoly();

    // A plain summary object only shows its details.
    class TCustom : public TVqxCustomCommonObject {
    } custom;
    ui.ExpectMessage(true, QStringLiteral(u"%Szczegóły dokumentu:\r\nDokument: <b></b>"));
    custom.PokazSzczegoly();
}

TEST_F(CommonObjectDialogs, JournalEntries)
{
    doc.ZapiszDoDziennika(QStringLiteral("wydruk"));
    EXPECT_TRUE(Journal().contains(QStringLiteral(u"Co=wydruk\r\nTyp=Faktura VAT\r\nTytuł=Sprzedaż\r\nNumer=FV/7/2007\r\n")))
        << Journal().toStdString();

    // Kind lists journal additions and removals as the switches say.
    tVqxList kindList;
    kindList.Kind = 7;
    // SetUp has reset the options, and by default additions are not journaled, so this one leaves
    // no trace.
    auto *quiet = new TDoc;
    quiet->Std.Numer = QStringLiteral("cichy");
    kindList.Add(quiet);
    EXPECT_FALSE(Journal().contains(QStringLiteral("cichy")));

    OpcjeProgramu().DziennikZapisujDodanie = true;
    OpcjeProgramu().DziennikZapisujUsuniecie = true;
    auto *added = new TDoc;
    // The number has to be set before Add, which writes the journal entry at once.
    added->Std.Numer = QStringLiteral("nowy");
    kindList.Add(added);
    // This object has no document type or title, and their lines are left out instead of written
    // empty.
    EXPECT_TRUE(Journal().contains(QStringLiteral("Co=dodanie\r\nNumer=nowy\r\n")));
    // Remove hands the object's ownership back; held here, it is deleted when the test ends.
    std::unique_ptr<TVqxPersistent> removed = kindList.Remove(added);
    EXPECT_TRUE(Journal().contains(QStringLiteral(u"Co=usunięcie\r\nNumer=nowy\r\n")));
}
