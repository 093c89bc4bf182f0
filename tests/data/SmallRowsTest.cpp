/*
 * Checks the small rows kept in lists (instalments, notes, components, goods lines, payments and
 * the like) from their stored bytes to their grid cells, sums and editors. Each test builds rows
 * in memory, lets them write into a cell collector and a running array of sums, and compares the
 * texts and amounts. Editors and questions run against scripted answers, which have to be queued
 * before the call that opens the box or message. Goods lines and notes also reach out through
 * service slots, so those tests first try the call with the slot empty and then register a routine
 * of their own.
 */
#include "DataTestSupport.h"

#include "core/Dates.h"
#include "data/Services.h"
#include "data/SmallRows.h"
#include "support/FixedClock.h"
#include "support/ScriptedUiHooks.h"
#include "support/TypedVatRates.h"

#include <QMap>

namespace {

// Reads an amount written with a decimal comma, as in "0,125". Latin-1 is enough because the
// amounts here hold only digits, a comma and a minus sign.
Money Zl(const char *text) { return StrToMoney(QString::fromLatin1(text)); }

// Collects the cells a row writes.
class TCells : public TRowWriter {
public:
    // Keeps the last text written to a column: a second row drawn into the same collector replaces
    // the cells it writes and leaves the others as they were. Reading a column nobody wrote gives
    // an empty text, so an expected empty cell does not by itself prove that the row wrote it.
    void SetCell(int column, const QString &text) override { Cells[column] = text; }
    QMap<int, QString> Cells;
};

// Googletest builds the fixture anew for each test, so cells, sums and scripted answers start out
// empty. Inside one test they carry over from row to row, and the expected sums below count on
// that.
class SmallRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterListClasses();
        RegisterGenericClasses();
        RegisterSmallRowClasses();
    }
    // The slots outlive a test, and a routine registered here may hold references to that test's
    // local variables. Emptying them keeps a later test from calling into variables that are gone,
    // and lets the tests that expect an empty slot start with one.
    void TearDown() override { ResetServices(); }
    // Today is 14 June 2007 for the code under test, which makes an unpaid instalment of 1 June
    // overdue whenever the tests run.
    ScopedFixedClock clock{2007, 6, 14};
    TScriptedUiHooks ui;
    TCells row;
    TGridSums sums{};
};

TEST_F(SmallRows, StreamIdsAndLayouts)
{
    const QList<QPair<tVqxMikroItem *, int>> rows{
        {new TRata, 721},   {new TDokument, 722}, {new TSkladnik, 723},     {new TObiekt, 724},
        {new TWplata, 725}, {new TTowarUsluga, 726}, {new TsavZdarzenie, 727}};
    const QByteArray emptyRow = SavedBytes(tVqxMikroItem());
    for (const auto &[item, id] : rows) {
        std::unique_ptr<tVqxMikroItem> owned(item);
        const QByteArray record = RecordBytes(item);
        // The id is the first two bytes, low byte first: 721 is stored as 209 and 2, and 209 + 2 *
        // 256 = 721. The shift binds tighter than the bitwise or, so no inner brackets are needed.
        EXPECT_EQ(quint8(record[0]) | quint8(record[1]) << 8, id) << item->ClassName().toStdString();
        // Every row stores the small row; the note stores its addressee after it.
        EXPECT_TRUE(record.mid(2).startsWith(emptyRow)) << id;
        // Apart from the note, a row adds no bytes of its own: its record is the two id bytes and
        // an empty small row. A field added to one of these layouts would show here as a longer
        // record.
        if (id != 722) {
            EXPECT_EQ(record.size(), 2 + emptyRow.size()) << id;
        }
    }
}

TEST_F(SmallRows, NoteKeepsItsAddressee)
{
    TDokument note;
    note.SetName(QStringLiteral("Wezwanie"));
    note.SetNumber(QStringLiteral("W/1/2007"));
    note.Dane.Nazwa = QStringLiteral(u"Łukasz Żak");
    note.Dane.Imie = QStringLiteral(u"Łukasz");
    note.Dane.Nazwisko = QStringLiteral(u"Żak");
    note.Dane.Miasto = QStringLiteral(u"Łódź");
    note.Dane.ID = QStringLiteral("ZAK");
    note.Dane.Zwrot = QStringLiteral("Pan");
    tVqxStream s;
    s.WriteObject(&note, nullptr);
    tVqxStream r(s.TakeBytes());
    const std::unique_ptr<TVqxPersistent> read = r.ReadObject(nullptr);
    const auto *back = dynamic_cast<TDokument *>(read.get());
    ASSERT_NE(back, nullptr);
    // Nothing may be left over: a reader that takes fewer bytes than the writer put down would
    // leave the next object in a stream starting at the wrong place.
    EXPECT_EQ(r.Remaining(), 0);
    EXPECT_EQ(back->Name(), QStringLiteral("Wezwanie"));
    EXPECT_EQ(back->Dane, note.Dane);
}

TEST_F(SmallRows, Values)
{
    auto line = NewTowarUsluga(QStringLiteral("Śruba"), QStringLiteral("S1"), QStringLiteral("szt."), QString(),
                               Zl("0,125"), Zl("3"), Zl("22"));
    EXPECT_EQ(line->Value(), Zl("0,38")); // 0,375 rounded half up
    line->SetPrice(Zl("0,0033"));
    line->SetQuantity(Zl("1,5"));
    // Rounding first to four places would give 0,0050 and then 0,01, so the expected zero tells
    // the two ways apart.
    EXPECT_EQ(line->Value(), Money()); // 0,00495 rounded once, not through 0,0050

    struct TCase {
        const char *fixed, *base, *rate, *markup, *value;
    };
    // The value is (fixed + base * rate / 100), raised or lowered by the markup percent. 10 + 200
    // * 5% = 20, which a markup of 10 makes 22 and one of -10 makes 18. Halves round away from
    // zero on both sides: 0,005 gives 0,01 and -0,005 gives -0,01. 0,33 * 1,5% = 0,00495 gives 0,
    // and 0,01 + 0,01 less half gives 0,01.
    for (const TCase &c : {TCase{"10", "200", "5", "10", "22"}, TCase{"10", "200", "5", "-10", "18"},
                           TCase{"0", "0,5", "1", "0", "0,01"}, TCase{"0", "-0,5", "1", "0", "-0,01"},
                           TCase{"0", "0,33", "1,5", "0", "0"}, TCase{"0,01", "1", "1", "-50", "0,01"}}) {
        TSkladnik part;
        part.SetFixedAmount(Zl(c.fixed));
        part.SetBaseAmount(Zl(c.base));
        part.SetRatePercent(Zl(c.rate));
        part.SetMarkupPercent(Zl(c.markup));
        EXPECT_EQ(part.Value(), Zl(c.value)) << c.markup;
    }
}

TEST_F(SmallRows, PaymentRowMarksAndSums)
{
    TWplataFields fields;
    fields.Title = QStringLiteral("Zaliczka");
    fields.Amount = Zl("100");
    fields.Date = EncodeDate(2007, 6, 1);
    fields.Card = true;
    fields.Transfer = true;
    auto both = NewWplata(fields);
    both->SetSgRow(row, sums);
    EXPECT_EQ(row.Cells[2], QString());
    EXPECT_EQ(row.Cells[3], QStringLiteral("P")); // the transfer mark wins
    EXPECT_EQ(row.Cells[4], QStringLiteral("1-06-2007"));
    EXPECT_EQ(row.Cells[5], QStringLiteral("Zaliczka"));
    EXPECT_EQ(sums[3], Money::FromInteger(2)); // counted as card and as transfer

    // The flags are cash, card and transfer in that order. The sums still hold the first row:
    // amounts 100 + 50 = 150, one cash payment, and 2 + 1 = 3 in the slot that counts cards and
    // transfers together.
    NewWplata(QString(), Zl("50"), 0, true, true, false)->SetSgRow(row, sums);
    EXPECT_EQ(row.Cells[2], QStringLiteral("G"));
    EXPECT_EQ(row.Cells[3], QStringLiteral("K"));
    EXPECT_EQ(sums[1], Zl("150"));
    EXPECT_EQ(sums[2], Money::FromInteger(1));
    EXPECT_EQ(sums[3], Money::FromInteger(3));
}

TEST_F(SmallRows, InstalmentRows)
{
    tVqxList parent;
    TRata paid;
    paid.SetNumber(2);
    paid.SetAmount(Zl("100"));
    paid.SetPaid(true);
    paid.SetRowDate(EncodeDate(2007, 6, 1));
    paid.SetSgRow(row, sums);
    EXPECT_EQ(row.Cells[2], QStringLiteral("OK"));
    EXPECT_EQ(row.Cells[4], QStringLiteral("1-06-2007")); // plain: paid
    EXPECT_EQ(sums[2], Money::FromInteger(1));
    EXPECT_EQ(sums[3], Zl("100"));

    // Same date as the paid row above, but unpaid, so only the paid flag decides between the plain
    // and the marked date. Its 30 joins the 100 already summed.
    TRata due;
    due.SetAmount(Zl("30"));
    due.SetRowDate(EncodeDate(2007, 6, 1));
    due.SetSgRow(row, sums);
    EXPECT_TRUE(row.Cells[4].contains(QStringLiteral("<b>1-06-2007</b>"))); // overdue: coloured
    EXPECT_EQ(sums[3], Zl("130"));

    TRata cancelled;
    cancelled.SetAmount(Zl("50"));
    cancelled.SetCancelled(true);
    cancelled.SetSgRow(row, sums);
    // Every one of the six columns has to be struck through, the ones with no value set included.
    for (int c = 1; c <= 6; ++c)
        EXPECT_TRUE(row.Cells[c].contains(QStringLiteral("<s>"))) << c;
    EXPECT_EQ(sums[3], Zl("130")); // adds nothing
}

TEST_F(SmallRows, GoodsAndComponentRows)
{
    tVqxList lines;
    TTowarUslugaFields fields;
    fields.Name = QStringLiteral(u"Montaż");
    fields.Unit = QStringLiteral("godz.");
    fields.Price = Zl("0,125");
    fields.Quantity = Zl("3");
    fields.VatRate = Money::FromInteger(kVatExempt);
    // The list takes the row over, so the smart pointer gives it up; the plain pointer stays
    // usable while the list holds the row.
    auto *line = NewTowarUsluga(fields).release();
    line->SetService(true);
    lines.Add(line);
    line->SetSgRow(row, sums);
    EXPECT_EQ(row.Cells[1], QStringLiteral("U"));
    EXPECT_TRUE(row.Cells[5].contains(QStringLiteral(u"<b>0,38 zł</b>")));
    EXPECT_EQ(row.Cells[6], QStringLiteral("zw."));
    EXPECT_EQ(row.Cells[7], QStringLiteral(u"Montaż"));
    // 0,125 * 3 = 0,375 goes into the sum already rounded to 0,38, so the grid's total agrees with
    // the cells shown and with SumTowarUsluga.
    EXPECT_EQ(sums[5], Zl("0,38"));
    EXPECT_EQ(SumTowarUsluga(&lines), Zl("0,38"));

    // Texts from data cannot open a tag in the cell.
    TObiekt named;
    named.SetName(QStringLiteral("<b>Kowalski & syn"));
    named.SetSgRow(row, sums);
    // Only the opening bracket and the ampersand are replaced. A closing bracket may stay, since
    // it cannot start a tag.
    EXPECT_EQ(row.Cells[2], QStringLiteral("&lt;b>Kowalski &amp; syn"));

    TSkladnik part;
    part.SetFixedAmount(Zl("10"));
    part.SetSgRow(row, sums);
    // This column held "U" from the goods row, so the empty text has to have been written over it
    // since; a row that skips an empty cell would leave old text behind.
    EXPECT_EQ(row.Cells[1], QString()); // a rate of 0 shows nothing
    EXPECT_TRUE(row.Cells[4].contains(QStringLiteral(u"10,00 zł")));
    EXPECT_EQ(sums[4], Zl("10"));
}

TEST_F(SmallRows, SumsOverLists)
{
    tVqxList rates;
    for (auto [amount, paid, cancelled] : {std::tuple{"100", true, false}, std::tuple{"50", false, true},
                                           std::tuple{"30", false, false}}) {
        auto *r = new TRata;
        r->SetAmount(Zl(amount));
        r->SetPaid(paid);
        r->SetCancelled(cancelled);
        rates.Add(r);
    }
    // With false, only cancelled rows are left out: 100 + 30. With true, the paid ones are left
    // out too, leaving 30. A null list sums to zero.
    EXPECT_EQ(SumRowsByFlag(&rates, false), Zl("130"));
    EXPECT_EQ(SumRowsByFlag(&rates, true), Zl("30"));
    EXPECT_EQ(SumRowsByFlag(nullptr, false), Money());

    tVqxList payments;
    payments.Add(NewWplata(QString(), Zl("10"), EncodeDate(2007, 6, 1), true, false, false).release());
    payments.Add(NewWplata(QString(), Zl("20,5"), EncodeDate(2007, 6, 2), true, true, false).release());
    payments.Add(NewWplata(QString(), Zl("40"), EncodeDate(2007, 6, 3), false, false, true).release());
    payments.Add(new TRata); // not a payment
    // A flag set to true narrows the sum and one set to false asks for nothing, so three times
    // false takes all payments: 10 + 20,5 + 40. Flags combine as "and": cash gives 10 + 20,5, cash
    // with card only the 20,5 that has both.
    EXPECT_EQ(SumWplaty(&payments, false, false, false), Zl("70,5"));
    EXPECT_EQ(SumWplaty(&payments, true, false, false), Zl("30,5"));
    EXPECT_EQ(SumWplaty(&payments, true, true, false), Zl("20,5"));
    EXPECT_EQ(WplatyText(&payments, true, false, false),
              QStringLiteral(u"1-06-2007: 10,00 zł\r\n2-06-2007: 20,50 zł"));
}

TEST_F(SmallRows, MoveItemUpDown)
{
    tVqxList list;
    auto *a = new TObiekt, *b = new TObiekt;
    list.Add(a);
    list.Add(b);
    // Cleared after the adding, so that the counter shows only what the moves do. Moves past
    // either end and of an object not in the list must leave it at 0; the one real move makes it
    // 1.
    list.Touched = 0;
    MoveItemUpDown(&list, a, true); // already first
    MoveItemUpDown(&list, b, false); // already last
    TObiekt stranger;
    MoveItemUpDown(&list, &stranger, false);
    EXPECT_EQ(list.Touched, 0);
    EXPECT_EQ(list.GetItem(0), a);
    MoveItemUpDown(&list, b, true);
    EXPECT_EQ(list.GetItem(0), b);
    EXPECT_EQ(list.Touched, 1);
}

TEST_F(SmallRows, ConfirmAndRemove)
{
    tVqxList list;
    list.FileName = QStringLiteral("/dane/firma/Faktury.dat");
    auto *note = new TDokument;
    note->SetName(QStringLiteral("Pismo"));
    list.Add(note);

    TDokument stranger;
    try {
        // No answer is scripted yet: an object missing from the list has to raise before the user
        // is asked anything. The error names the list's full path, while the question further down
        // shows only the file name.
        ConfirmAndRemove(list, &stranger);
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral(u"%Nie można usunąć: obiekt nie znajduje się na liście!")));
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral("/dane/firma/Faktury.dat")));
    }

    ui.ExpectMessage(false, QStringLiteral("z listy: Faktury.dat"));
    EXPECT_FALSE(ConfirmAndRemove(list, note));
    EXPECT_EQ(list.RawCount(), 1);

    ui.ExpectMessage(true, QStringLiteral(u"Czy na pewno usunąć ten element?"));
    // Receives the removed object, so the caller owns it and may still use it. Comparing addresses
    // shows that it is the very object and not a copy.
    std::unique_ptr<TVqxPersistent> removed;
    EXPECT_TRUE(ConfirmAndRemove(list, note, &removed));
    EXPECT_EQ(removed.get(), note);
    EXPECT_EQ(list.RawCount(), 0);
    EXPECT_TRUE(list.IsModified());
}

// A row whose editor answers as told and that counts its destruction.
class TScriptedRow : public TvqxGenericItem {
public:
    explicit TScriptedRow(bool ok, int *freed) : m_ok(ok), m_freed(freed) {}
    ~TScriptedRow() override { ++*m_freed; }
    bool Edytuj() override { return m_ok; }
    QString Name() const { return GetStr(0); }
    void SetName(const QString &name) { SetStr(0, name); }

private:
    bool m_ok;
    int *m_freed;
};

TEST_F(SmallRows, CopyEditAndAdd)
{
    tVqxList list;
    int freed = 0, sourceFreed = 0;
    TScriptedRow source(true, &sourceFreed);
    source.SetName(QStringLiteral("wzór"));

    // The new row gets the source's content, then its editor is run. Here the editor refuses, so
    // the row is destroyed inside the call and the list stays empty and unmodified.
    EXPECT_FALSE(CopyEditAndAdd(list, std::make_unique<TScriptedRow>(false, &freed), &source));
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(list.RawCount(), 0);
    EXPECT_FALSE(list.IsModified());

    EXPECT_TRUE(CopyEditAndAdd(list, std::make_unique<TScriptedRow>(true, &freed), &source));
    ASSERT_EQ(list.RawCount(), 1);
    EXPECT_EQ(static_cast<TScriptedRow *>(list.GetItem(0))->Name(), QStringLiteral("wzór"));
    EXPECT_TRUE(list.IsModified());
    // The list is declared before the counter and so outlives it. The row's destructor writes to
    // the counter, which is why the list is emptied here, while the counter still exists.
    list.FreeItems();
    EXPECT_EQ(freed, 2);
}

TEST_F(SmallRows, EditingInTheInputBox)
{
    TWplata payment;
    ui.ExpectInputBox(
        [](const TInputBoxRequest &r, TInputBoxResult &res) {
            // The ways of paying as the user reads them, Polish letters included.
            EXPECT_EQ(QStringList(r.BoolCaption.cbegin(), r.BoolCaption.cend()),
                      QStringList({QStringLiteral(u"Gotówka"), QStringLiteral(u"Karta płatnicza"),
                                   QStringLiteral("Przelew")}));
            res.Text[0] = QStringLiteral("Rata 1");
            res.Amount[0] = Zl("12,5").Units();
            res.Date = EncodeDate(2007, 6, 20);
            // The index follows the captions checked above: 2 is "Przelew", the transfer flag read
            // back below.
            res.Bool[2] = true;
        },
        QStringLiteral(u"Wpłata"));
    EXPECT_TRUE(payment.Edytuj());
    EXPECT_EQ(payment.Title(), QStringLiteral("Rata 1"));
    EXPECT_EQ(payment.Amount(), Zl("12,5"));
    EXPECT_TRUE(payment.Transfer());

    ui.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &res) { res.OK = false; });
    payment.SetTitle(QStringLiteral("bez zmian"));
    EXPECT_FALSE(payment.Edytuj());
    EXPECT_EQ(payment.Title(), QStringLiteral("bez zmian"));

    TRata cancelled;
    cancelled.SetCancelled(true);
    try {
        cancelled.Edytuj();
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("%Rata jest anulowana!"));
    }
}

TEST_F(SmallRows, GoodsEditorOffersTheUnitsOfMeasure)
{
    TTowarUsluga line;
    // The rate set beforehand is what the box has to offer as "22%" when it opens.
    line.SetVatRate(Money::FromInteger(22));
    // Without the text lists the editor cannot run.
    EXPECT_THROW(line.Edytuj(), Exception);

    Services().TextListEntries.Register([](const QString &fileName) {
        EXPECT_EQ(fileName, QStringLiteral("Towary-JM.dat"));
        return QStringList{QStringLiteral("kg"), QStringLiteral("szt.")};
    });
    ui.ExpectInputBox(
        [](const TInputBoxRequest &r, TInputBoxResult &res) {
            EXPECT_EQ(r.ListEntries[1], (QStringList{QStringLiteral("kg"), QStringLiteral("szt.")}));
            EXPECT_EQ(r.ListText[2], QStringLiteral("22%"));
            res.ListText[1] = QStringLiteral("m2"); // typed, not in the list
            // The text is emptied and an entry chosen by its index, so the rate has to come from
            // the list entry. The test after this one covers the other way, a typed text with
            // index -1.
            res.ListText[2].clear();
            res.ItemIndex[2] = int(r.ListEntries[2].indexOf(QStringLiteral("zw.")));
            res.Amount[0] = Zl("2").Units();
            res.Amount[1] = Zl("3,5").Units();
        },
        QStringLiteral(u"Towar lub usługa"));
    EXPECT_TRUE(line.Edytuj());
    EXPECT_EQ(line.Unit(), QStringLiteral("m2"));
    EXPECT_EQ(line.VatRate(), Money::FromInteger(kVatExempt));
    EXPECT_EQ(line.Value(), Zl("7"));
}

// A rate typed in the line's box is read by the rate rules; a text no rule
// reads is named and the box shown again with everything typed, never
// stored as the basic rate.
TEST_F(SmallRows, TheLineBoxReadsATypedRateOrAsksAgain)
{
    Services().TextListEntries.Register([](const QString &) { return QStringList{QStringLiteral("szt.")}; });
    for (const TTypedVatRate &c : TypedVatRates()) {
        const QString typed = QString::fromUtf16(c.Text);
        TTowarUsluga line;
        // A starting rate for the refused texts to fall back on: after a refusal and a cancelled
        // box the line must still hold 3.
        line.SetVatRate(Money::FromInteger(3));
        ui.ExpectInputBox(
            [&](const TInputBoxRequest &, TInputBoxResult &res) {
                res.Text[0] = QStringLiteral("Naprawa");
                res.ListText[1] = QStringLiteral("szt.");
                res.ListText[2] = typed;
                res.ItemIndex[2] = -1; // typed, no entry chosen
                res.Amount[0] = Zl("1").Units();
                res.Amount[1] = Zl("100").Units();
            },
            QStringLiteral(u"Towar lub usługa"));
        // Answers are queued in the order they are used: the first box is accepted, the message
        // names the text, and the second box is cancelled. Cancelling is what ends the asking, and
        // it makes Edytuj return false for a refused text.
        if (RefusedIn(c, TVatRateUse::DocumentLine)) {
            ui.ExpectMessage(true, VatRateRefusal(c));
            ui.ExpectInputBox(
                [&](const TInputBoxRequest &r, TInputBoxResult &res) {
                    EXPECT_EQ(r.Text[0], QStringLiteral("Naprawa"));
                    EXPECT_EQ(r.ListText[2], typed);
                    EXPECT_EQ(r.Amount[1], Zl("100").Units());
                    res.OK = false;
                },
                QStringLiteral(u"Towar lub usługa"));
        }
        EXPECT_EQ(line.Edytuj(), !RefusedIn(c, TVatRateUse::DocumentLine)) << typed.toStdString();
        // Shows that the message and the second box really appeared; without this check an editor
        // that gave up silently after the first box would pass.
        EXPECT_TRUE(ui.AllAnswered()) << typed.toStdString();
        EXPECT_EQ(line.VatRate(), Money::FromInteger(RefusedIn(c, TVatRateUse::DocumentLine) ? 3 : c.Code)) << typed.toStdString();
    }
}

TEST_F(SmallRows, NotePrintsAsALetter)
{
    TDokument note;
    note.SetName(QStringLiteral("Wezwanie"));
    note.SetContent(QStringLiteral(u"Treść pisma"));
    note.SetNumber(QStringLiteral("W/1/2007"));
    note.Dane.Nazwisko = QStringLiteral("Nowak");
    EXPECT_THROW(note.Drukuj(), Exception); // no print service yet

    QStringList printed;
    // Each call appends three texts: the addressee's surname, the note's number as heading, and
    // the body. The body starts with the note's name as a title line, followed by the content.
    Services().PrintLetter.Register([&](const TDane &dane, const QString &heading, const QString &text) {
        printed << dane.Nazwisko << heading << text;
    });
    note.Drukuj();
    EXPECT_EQ(printed, (QStringList{QStringLiteral("Nowak"), QStringLiteral("W/1/2007"),
                                    QStringLiteral(u"<titlefont>Wezwanie</font><hr>\r\nTreść pisma")}));
    // The routine only appends, so without clearing, index 2 would still be the text of the first
    // letter.
    printed.clear();
    // A note date adds a right-aligned line between title and content, with the month spelled out;
    // the list description checked last uses the numeric form of the same date.
    note.SetNoteDate(EncodeDate(2007, 6, 14));
    note.Drukuj();
    EXPECT_EQ(printed.value(2), QStringLiteral(u"<titlefont>Wezwanie</font><hr>\r\n<right>14 czerwca 2007<br><left>"
                                               u"\r\nTreść pisma"));
    EXPECT_EQ(note.OpisHtmlDoListy(), QStringLiteral(u"14-06-2007 W/1/2007: Wezwanie<br>Treść pisma"));
}

} // namespace
