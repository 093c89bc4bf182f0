// Subscriptions: totals equal to the invoice's, billing periods and the
// invoices they make, due and future runs, the old record format, payment
// forms, the contract, sorting and a group of contractors.
#include "ScriptedDialogSeam.h"
#include "taxes/KsiazkaTestSupport.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorLog.h"
#include "core/Exceptions.h"
#include "data/DataLists.h"
#include "data/PartyItem.h"
#include "data/VqxList.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/TowaryItem.h"
#include "contacts/WybierzKontrahentow.h"
#include "modules/Abonament.h"
#include "app/PrintTemplates.h"
#include "payments/Przelewy.h"
#include "platform/Clock.h"
#include "app/PrintEngine.h"
#include "app/PrintPage.h"
#include "app/PrinterDialog.h"
#include "printing/PrintingStartup.h"
#include "ui/ColorButton.h"
#include "ui/HtmlListBox.h"
#include "documents/DocumentsParts.h"
#include "modules/ModulesParts.h"

#include <QFile>
#include <QFileInfo>
#include <QSpinBox>
#include <QPrinter>

#include <limits>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace AbonamentTestFile {

using namespace abon;

namespace {

// A file that cannot be opened reads as an empty array, the same as an empty file. Two failed
// reads therefore compare equal, so a test comparing contents has to check first that the
// reference is not empty.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }

// The clock stands still at the given moment until it is set again, so invoice dates and dueness
// in a test depend on the last call and not on the day of the run.
void SetClock(int y, int m, int d, int hh = 9, int mm = 0, int ss = 0)
{
    SetFixedClock(QDateTime(QDate(y, m, d), QTime(hh, mm, ss)));
}

// Quantity and price are texts with a decimal comma, parsed by Zl; the rate is a whole percentage,
// so {"2", "50"} means 2 × 50 at 22%.
struct TLine {
    const char *Quantity;
    const char *Price;
    int Rate = 22;
};

// Scripted hooks whose clock moves on by a second when the progress strip
// shows the last position of a run.
class TClockMovingHooks : public TScriptedUiHooks {
public:
    void ShowProgress(int position, int maximum, const QString &text) override
    {
        TScriptedUiHooks::ShowProgress(position, maximum, text);
        // With the clock otherwise fixed, a run would measure no time at all. The one second added
        // here gives the average an exact value: one second over three invoices is 0,33.
        if (position == maximum)
            SetFixedClock(ClockNow().addSecs(1));
    }
};

// Fixture with both list modules started and the clock at 31 January 2007, the last day of a
// month. A monthly subscription from 1 January with invoicing day 31 is thus due at once, and a
// test needing another day calls SetClock itself before it plans or invoices.
class Abonamenty : public KsiazkaTest {
protected:
    Abonamenty()
    {
        StartDocumentLists();
        StartSubscriptions();
        SetClock(2007, 1, 31);
    }
    ~Abonamenty() override
    {
        // Taken down in the reverse order of the constructor: a subscription keeps a pointer to
        // its last invoice, which lives in the invoices list, so the subscriptions go first.
        FreeSubscriptions();
        FreeDocumentLists();
    }

    // A subscription in the list, its stored next period as the editor
    // leaves it.
    static TAbonament &Add(const char *name, std::initializer_list<TLine> lines, TBillingMode mode, int day,
                           int months, TDateTime start, TDateTime end = 0)
    {
        // The name also becomes the contractor's name and, after "Usługa ", the name of each line;
        // the buyer and service filters are tested against these. An end of 0 means no end date.
        // The list owns the finished subscription, so the returned reference is good only while
        // the entry stays there.
        auto a = std::make_unique<TAbonament>();
        // Marks the lines as held in Pozycje(). Records without this mark are the ones the
        // conversion test expects to be converted on loading.
        a->SetNewFormat(true);
        a->SetName(QString::fromUtf8(name));
        a->SetLocation(QStringLiteral("Warszawa"));
        a->Dane = Party(name);
        for (const TLine &l : lines) {
            auto line = std::make_unique<TTowaryItem>();
            line->SetName(QStringLiteral("Usługa ") + QString::fromUtf8(name));
            line->SetQuantity(Zl(l.Quantity));
            line->SetPrice(Zl(l.Price));
            line->SetVatRate(Money::FromInteger(l.Rate));
            a->Pozycje().Add(line.release());
        }
        a->SetTryb(mode);
        a->SetInvoicingDay(day);
        a->SetMonthsPerPeriod(months);
        a->SetStart(start);
        a->SetEnd(end);
        Plan(*a);
        // The address is taken before release() empties the pointer; the object itself stays where
        // it is, so the reference remains good after the list takes over.
        TAbonament *made = a.get();
        SubscriptionsList()->Add(a.release());
        return *made;
    }

    // The stored next period computed from the settings (the editor's OK).
    static void Plan(TAbonament &a)
    {
        // The period follows from the settings and from what was last invoiced, so a test that
        // changes either of them after Add has to call Plan again if it wants the stored dates to
        // agree. The "Przyszly" subscription does this after SetLastFor.
        const TAbonamentOkres p = a.GetNextPeriod();
        a.SetNextInvoice(p.Next);
        a.SetNextFor(p.For);
        a.SetNextFrom(p.From);
        a.SetNextTo(p.To);
        a.SetPeriodComputed(true);
    }

    // Asks through the same filter as the selection of subscriptions to invoice, which computes
    // the period afresh. The stored NextInvoice has no say in the answer.
    static bool Due(const TAbonament &a)
    {
        TSubscriptionFilter f;
        f.ToInvoice = true;
        return SubscriptionMatches(a, f);
    }

    static qsizetype InvoiceCount() { return InvoicesList()->Count(); }
    // The cast is unchecked and the index is not compared with the count, so tests assert
    // InvoiceCount() or a successful Invoice() before they come here.
    static TFaktura &Invoice(qsizetype index) { return *static_cast<TFaktura *>(InvoicesList()->GetItem(index)); }
};

// Pins down the rounding: where VAT is rounded decides the last grosz, and a subscription has to
// show the same total as the invoice later made of it.
TEST_F(Abonamenty, TotalsAreThoseOfTheInvoiceWithItsFlags)
{
    struct TCase {
        std::vector<TLine> Lines;
        bool Gross, VatPerLine;
        const char *Net, *GrossTotal;
    };
    // Net prices: 2 × 50 = 100, plus 22 is 122. Gross prices: 100 / 1,22 = 81,97 net. Three lines
    // of 33,33 make 99,99; VAT on the sum is 21,9978, rounded to 22,00, giving 121,99. Rounded per
    // line it is 3 × 7,33 = 21,99, giving 121,98. No lines give zero, not an error.
    const TCase cases[] = {
        {{{"2", "50"}}, false, false, "100", "122"},
        {{{"1", "100"}}, true, false, "81,97", "100"},
        {{{"1", "33,33"}, {"1", "33,33"}, {"1", "33,33"}}, false, false, "99,99", "121,99"},
        {{{"1", "33,33"}, {"1", "33,33"}, {"1", "33,33"}}, false, true, "99,99", "121,98"},
        {{}, false, false, "0", "0"},
    };
    for (const TCase &c : cases) {
        TAbonament a;
        for (const TLine &l : c.Lines) {
            auto line = std::make_unique<TTowaryItem>();
            line->SetQuantity(Zl(l.Quantity));
            line->SetPrice(Zl(l.Price));
            line->SetVatRate(Money::FromInteger(l.Rate));
            a.Pozycje().Add(line.release());
        }
        a.SetGrossPrices(c.Gross);
        a.SetVatPerLine(c.VatPerLine);
        EXPECT_EQ(MoneyToText(a.GetNetTotal()), MoneyToText(Zl(c.Net))) << c.Net;
        EXPECT_EQ(MoneyToText(a.GetGrossTotal()), MoneyToText(Zl(c.GrossTotal))) << c.GrossTotal;
    }
    // Bills only: no VAT at all.
    Opcje().TylkoRachunki = true;
    // The same 2 × 50 at 22% as in the first case, now 100 instead of 122: the option overrides
    // the rate stored on the line. It is set after the loop because it would change the totals of
    // the cases above.
    TAbonament a;
    auto line = std::make_unique<TTowaryItem>();
    line->SetQuantity(Zl("2"));
    line->SetPrice(Zl("50"));
    line->SetVatRate(Money::FromInteger(22));
    a.Pozycje().Add(line.release());
    EXPECT_EQ(a.GetGrossTotal(), Zl("100"));
}

// The basic path: settings give a period, Invoice() makes and stores the invoice, writes its data
// back into the subscription and plans the following period. The second half checks that
// write-back, without which the same month would be due again.
TEST_F(Abonamenty, AMonthlyFullCurrentMonthSubscriptionIsInvoicedAndMovesOn)
{
    TAbonament &a = Add("Abonament internetowy", {{"2", "50"}}, TBillingMode::FullCurrentMonths, 31, 1, D(2007, 1, 1));
    EXPECT_EQ(a.NextInvoice(), D(2007, 1, 31));
    EXPECT_EQ(a.NextFrom(), D(2007, 1, 1));
    EXPECT_EQ(a.NextTo(), D(2007, 1, 31));
    EXPECT_TRUE(Due(a));

    ASSERT_TRUE(a.Invoice(false, true, false));
    ASSERT_EQ(InvoiceCount(), 1);
    TFaktura &f = Invoice(0);
    EXPECT_EQ(a.OstatniaFaktura, &f);
    EXPECT_EQ(f.Number(), QStringLiteral("Faktura/1/2007"));
    EXPECT_EQ(f.TextBeforeLines(), QStringLiteral(u"Abonament internetowy Warszawa za styczeń 2007"));
    EXPECT_EQ(f.IssueDate(), D(2007, 1, 31));
    EXPECT_EQ(f.SaleDate(), D(2007, 1, 31));
    // Fourteen days after the issue date: 31 January + 14 = 14 February.
    EXPECT_EQ(f.DueDate(), D(2007, 2, 14));
    EXPECT_EQ(f.GetNetTotal(), Zl("100"));
    EXPECT_EQ(f.GetVatTotal(), Zl("22"));
    EXPECT_EQ(f.GetGrossTotal(), Zl("122"));
    EXPECT_EQ(f.DaneFirmy->Nazwa, QStringLiteral("Moja Firma"));
    // The counter holds the last number used, not the next free one.
    EXPECT_EQ(Opcje().NumerFa.Numer, 1) << "the counter is stored as the number panel stores it";

    EXPECT_EQ(a.LastInvoiceNumber(), QStringLiteral("Faktura/1/2007"));
    EXPECT_EQ(a.LastInvoiceGross(), Zl("122"));
    EXPECT_EQ(a.LastFor(), D(2007, 1, 31));
    // Invoicing day 31 is cut to the length of the month, so February 2007 is invoiced on the
    // 28th. The day in the settings stays 31, as the step from 28 February to 31 March in the next
    // test shows.
    EXPECT_EQ(a.NextInvoice(), D(2007, 2, 28));
    EXPECT_EQ(a.NextFrom(), D(2007, 2, 1));
    EXPECT_EQ(a.NextTo(), D(2007, 2, 28));
    EXPECT_FALSE(Due(a));
    EXPECT_FALSE(InvoicesList()->Locked) << "saved and unlocked";
    EXPECT_TRUE(QFile::exists(DataFilePath(7)));
}

// A period is invoiced in the month after it, and a start in mid-month makes the first one
// partial. The clock is moved by hand to each invoicing date, since nothing is due before it.
TEST_F(Abonamenty, AFullPreviousMonthIsBilledOnceInProportionThenWhole)
{
    SetClock(2007, 1, 20);
    TAbonament &a = Add("Hosting", {{"1", "30"}}, TBillingMode::FullPreviousMonths, 31, 1, D(2007, 1, 15));
    EXPECT_EQ(a.NextFrom(), D(2007, 1, 15));
    EXPECT_EQ(a.NextTo(), D(2007, 1, 31));
    EXPECT_EQ(a.NextInvoice(), D(2007, 2, 28)) << "January is invoiced once it is over";
    EXPECT_FALSE(Due(a));

    SetClock(2007, 2, 28);
    ASSERT_TRUE(a.Invoice(false, true, false));
    TFaktura &first = Invoice(0);
    // The multiplier 0,5333 is 16/30 to four places, not the 17/31 = 0,5484 that counting both end
    // days of a 31-day January would give. It is shown at the end of the text and also applied to
    // the line: 1 × 0,5333.
    EXPECT_TRUE(first.TextBeforeLines().endsWith(QStringLiteral(u", mnożnik: 0,5333")))
        << first.TextBeforeLines().toStdString();
    EXPECT_EQ(first.SaleDate(), D(2007, 2, 28));
    EXPECT_EQ(first.Line(0)->Quantity(), Zl("0,5333"));
    EXPECT_EQ(a.NextInvoice(), D(2007, 3, 31));
    EXPECT_EQ(a.NextFrom(), D(2007, 2, 1));
    EXPECT_EQ(a.NextTo(), D(2007, 2, 28));

    SetClock(2007, 3, 31);
    ASSERT_TRUE(a.Invoice(false, true, false));
    TFaktura &second = Invoice(1);
    // The whole text is compared here, not its ending, so a multiplier left over from the partial
    // month would fail the test. The quantity is back to 1 because the first invoice scaled its
    // own lines and not those of the subscription.
    EXPECT_EQ(second.TextBeforeLines(), QStringLiteral("Hosting Warszawa za luty 2007"));
    EXPECT_EQ(second.Line(0)->Quantity(), Zl("1"));
    EXPECT_EQ(second.Number(), QStringLiteral("Faktura/2/2007"));
}

TEST_F(Abonamenty, TheEndDateEndsInvoicingAndDuenessFollowsTheSettings)
{
    TAbonament &a = Add("Serwis", {{"1", "10"}}, TBillingMode::FullCurrentMonths, 31, 1, D(2007, 1, 1),
                        D(2007, 1, 31));
    ASSERT_TRUE(a.Invoice(false, true, false));
    // January was the only period before the end date, so no next one exists, and that is stored
    // as date 0. A further Invoice() raises an error, adds nothing and leaves the list unlocked.
    EXPECT_EQ(a.NextInvoice(), 0);
    EXPECT_FALSE(Due(a));
    EXPECT_EQ(ErrorTextOf([&] { a.Invoice(false, true, false); }),
              QStringLiteral(u"Ten abonament nie powinien być fakturowany!"));
    EXPECT_EQ(InvoiceCount(), 1);
    EXPECT_FALSE(InvoicesList()->Locked);

    // The stored next date is the user's; dueness is computed afresh.
    a.SetNextInvoice(D(2007, 1, 1));
    // The stored date lies before the clock's 31 January, yet the subscription is not due because
    // its end date has passed.
    EXPECT_FALSE(Due(a));
    TAbonament &b = Add("Serwis 2", {{"1", "10"}}, TBillingMode::FullCurrentMonths, 31, 1, D(2007, 1, 1));
    b.SetNextInvoice(D(2007, 12, 31));
    // The opposite case: the stored date is eleven months ahead, but January has not been
    // invoiced, so the subscription is due.
    EXPECT_TRUE(Due(b));

    // No amount: nothing changes.
    TAbonament &c = Add("Pusty", {}, TBillingMode::FullCurrentMonths, 31, 1, D(2007, 1, 1));
    // The amount is checked before the invoice enters the list and before anything is written
    // back, so the subscription can be corrected and invoiced later.
    EXPECT_EQ(ErrorTextOf([&] { c.Invoice(false, true, false); }), QStringLiteral("Nie podano kwoty tego abonamentu!"));
    EXPECT_EQ(InvoiceCount(), 1);
    EXPECT_TRUE(c.LastInvoiceNumber().isEmpty());
}

// One failing subscription must not stop the run: its message is shown and the loop goes on with
// the next. C stands between B and D so that both sides of the failure are covered.
TEST_F(Abonamenty, InvoicingAllDueOnesReportsEachFailureAndTheAverageTime)
{
    auto target = tVqxList::CreateWorkList();
    // With nothing due the run raises an error instead of returning 0, so a caller has to be ready
    // for an exception here.
    EXPECT_EQ(ErrorTextOf([&] { InvoiceAllDue(*target, QString(), QString(), false); }),
              QStringLiteral(u"Nie było nic do fakturowania!"));

    Add("A", {{"1", "10"}}, TBillingMode::FullCurrentMonths, 31, 1, D(2007, 1, 1));
    Add("B", {{"1", "20"}}, TBillingMode::FullCurrentMonths, 31, 1, D(2007, 1, 1));
    TAbonament &empty = Add("C", {}, TBillingMode::FullCurrentMonths, 31, 1, D(2007, 1, 1));
    Add("D", {{"1", "40"}}, TBillingMode::FullCurrentMonths, 31, 1, D(2007, 1, 1));
    TAbonament &later = Add("Przyszly", {{"1", "40"}}, TBillingMode::FullCurrentMonths, 31, 1, D(2007, 1, 1));
    // January counts as already invoiced, and the new plan then points to February. This one is
    // therefore missing from the four due now and appears in the future run below.
    later.SetLastFor(D(2007, 1, 31));
    Plan(later);

    TClockMovingHooks ui;
    // The messages are scripted in the order they must come: the number found, the error of C with
    // its description, the summary, and the note that the invoices are stored. Four are found but
    // three invoices are made.
    ui.ExpectMessage(true, QStringLiteral(u"Znalazłem 4 abonamenty do fakturowania na teraz."));
    ui.ExpectMessage(true, QStringLiteral("Nie podano kwoty tego abonamentu!\r\n") + empty.OpisHtmlDoListy());
    ui.ExpectMessage(true, QStringLiteral(u"Ilość faktur: 3"));
    ui.ExpectMessage(true, QStringLiteral(u"%Faktury zostały zapisane w module Faktury."));
    EXPECT_EQ(InvoiceAllDue(*target, QString(), QString(), false), 3);
    EXPECT_TRUE(ui.AllAnswered());
    ASSERT_GE(ui.Messages().size(), 3);
    // The average is taken over invoices made, not subscriptions tried: 1 s / 3 = 0,33, while
    // dividing by the four found would give 0,25.
    EXPECT_TRUE(ui.Messages().at(2).contains(QStringLiteral("0,33 sek/abonament"))) << ui.Messages().at(2).toStdString();
    EXPECT_EQ(InvoiceCount(), 3);
    EXPECT_FALSE(InvoicesList()->Locked);
    // D gets number 3, so the failed C used up no number and the numbering has no gap.
    EXPECT_EQ(Invoice(2).Number(), QStringLiteral("Faktura/3/2007"));

    // Every future one once: the three just invoiced and the one ahead.
    ui.ExpectMessage(true, QStringLiteral(u"Znalazłem 4 abonamenty do fakturowania w przyszłości."));
    ui.ExpectMessage(true, QStringLiteral(u"Zakończyłem fakturowanie."));
    // A, B and D now wait for February and "Przyszly" did so from the start, which makes four; C
    // is still due for January and does not count as future. Each subscription moves on by one
    // period only, although its next one also lies ahead, so the run ends with 3 + 4 = 7 invoices.
    EXPECT_EQ(InvoiceAllFuture(*target, QString(), QString(), false), 4);
    EXPECT_EQ(InvoiceCount(), 7);
    EXPECT_EQ(Invoice(6).TextBeforeLines(), QStringLiteral(u"Przyszly Warszawa za luty 2007"));
    EXPECT_EQ(later.NextInvoice(), D(2007, 3, 31));
    EXPECT_FALSE(InvoicesList()->Locked);
}

// The options ask for a confirmation mail with the invoice attached, a step that comes after the
// invoice is in the list. Its failure goes to the error log with the invoice number, and Invoice()
// still returns true. Were the subscription left due, the next run would bill January a second
// time.
TEST_F(Abonamenty, AFailureAfterTheAddLeavesTheSubscriptionRecordedAndNotDue)
{
    TAbonament &a = Add("Poczta", {{"1", "10"}}, TBillingMode::FullCurrentMonths, 31, 1, D(2007, 1, 1));
    a.Dane.Email = QStringLiteral("klient@example.pl");
    Opcje().PotwierdzMailemWystawienieFaktury = true;
    Opcje().DodajFaktureWzalaczniku = true;
    ASSERT_TRUE(a.Invoice(false, true, false));
    EXPECT_EQ(InvoiceCount(), 1);
    EXPECT_EQ(a.LastInvoiceNumber(), QStringLiteral("Faktura/1/2007"));
    EXPECT_FALSE(Due(a));
    EXPECT_FALSE(InvoicesList()->Locked);
    EXPECT_TRUE(FileBytes(ErrorLogFileName()).contains("Faktura/1/2007"));
}

// A file may hold any 32-bit months per period (the editor offers up to
// 120): the counts made of it never wrap.
TEST_F(Abonamenty, AHugePeriodFromTheFileNeitherWrapsTheEndingFilterNorThePaymentFormsDates)
{
    TAbonament &a = Add("Wieczny", {{"1", "100"}}, TBillingMode::FullCurrentMonths, 31, 1, D(2007, 1, 1),
                        D(2007, 2, 28));
    // Set after Add, so the stored next period is still the one planned with a single month; from
    // here on the period is 2147483647 months.
    a.SetMonthsPerPeriod(std::numeric_limits<qint32>::max());
    // Ends well within one such period.
    TSubscriptionFilter ending;
    ending.Ending = true;
    auto target = tVqxList::CreateWorkList();
    EXPECT_EQ(SelectSubscriptions(*target, ending), 1);

    // The third form would lie 2 × (2^31 − 1) months on: refused before any
    // form is printed.
    int printed = 0;
    // Stands in for the printer and reports success. It refers to the local counter, so it may be
    // called only while this test runs.
    DocumentsServices().PrintStandardForm.Register([&printed](tVqxObject *) {
        ++printed;
        return true;
    });
    TPaymentFormsSeries series;
    series.Count = 3;
    series.FirstDate = D(2007, 1, 31);
    // Cut to 32 bits, 2 × 2147483647 would become −2, and the third form would get a plausible
    // date in November 2006. The count has to be made in a wider type for the year check to see
    // it.
    EXPECT_EQ(ErrorTextOf([&] { PrintPaymentForms(a, series); }),
              QStringLiteral(u"Daty kolejnych wpłat wykraczają poza rok 9999: zmniejsz liczbę wpłat."));
    EXPECT_EQ(printed, 0);
    // Undated forms have no dates to leave the calendar.
    series.FirstDate = 0;
    m_ui.ExpectMessage(true, QStringLiteral(u"Wydrukowałem przelewów: 3"));
    EXPECT_EQ(PrintPaymentForms(a, series), 3);
    EXPECT_EQ(printed, 3);
}

// Three loads of the same file: conversion refused, conversion accepted, and the converted file
// read again. Each starts with FreeSubscriptions and StartSubscriptions, which drop the list from
// memory so that the next Count() reads from disk.
TEST_F(Abonamenty, TheOldFormatIsCopiedConvertedOnceAndReported)
{
    // Two records of the old format: their lines inline in the big fields.
    for (int i = 0; i < 2; ++i) {
        auto a = std::make_unique<TAbonament>();
        a->SetName(QStringLiteral("Stary %1").arg(i));
        a->SetOldPkwiu(QStringLiteral("72.40"));
        // The rate and PKWiU belong to the whole record. The line in slot 0 has no rate of its own
        // and takes 22 from here, while slot 2 overrides it with 7. Slot 1 stays absent, so the
        // conversion has to pass over a gap.
        a->SetOldRate(Money::FromInteger(22));
        a->SetOldLinePresent(0, true);
        a->SetOldLineName(0, QStringLiteral("Dostęp"));
        a->SetOldLinePrice(0, Zl("50"));
        a->SetOldLineQuantity(0, Zl("2"));
        a->SetOldLinePresent(2, true);
        a->SetOldLineName(2, QStringLiteral("Serwis"));
        a->SetOldLineUnit(2, QStringLiteral("godz."));
        a->SetOldLinePrice(2, Zl("10"));
        a->SetOldLineQuantity(2, Zl("1"));
        a->SetOldLineRate(2, Money::FromInteger(7));
        a->SetStart(D(2007, 1, 1));
        a->SetPeriodComputed(true);
        SubscriptionsList()->AddRaw(a.release());
    }
    ASSERT_TRUE(SubscriptionsList()->Save());
    const QString file = DataFilePath(62);
    const QByteArray old = FileBytes(file);
    // An unreadable file would give an empty array, and the later comparisons with it could then
    // pass without proving anything.
    ASSERT_FALSE(old.isEmpty());
    const QString backup = CurrentIdentityFolder + QStringLiteral(u"Abonamenty_przedKonwersją.dat");

    // Refused: the program ends and the file stays as it was.
    FreeSubscriptions();
    StartSubscriptions();
    m_ui.ExpectMessage(false, QStringLiteral(u"Wykonam teraz konwersję bazy danych Abonamentu"));
    m_ui.ExpectMessage(true, QStringLiteral("Bez konwersji nie jest możliwa dalsza praca."));
    // Count() is what loads the list, so the question is asked and the refusal thrown from here,
    // not from StartSubscriptions.
    EXPECT_ANY_THROW(SubscriptionsList()->Count());
    EXPECT_TRUE(m_ui.AllAnswered());
    // The list stays marked as not loaded, and neither way of saving may write it then. Otherwise
    // a list without its records would replace the old file.
    EXPECT_TRUE(SubscriptionsList()->Unloaded);
    SaveAllLists();
    SubscriptionsList()->Save();
    EXPECT_EQ(FileBytes(file), old);
    // The copy exists even after a refusal, so making it does not depend on the answer.
    EXPECT_EQ(FileBytes(backup), old);

    // Accepted: asked once, all converted, reported once.
    FreeSubscriptions();
    // Removed so that the comparison after the accepted conversion proves that a new copy was
    // made, not that the earlier one is still there.
    QFile::remove(backup);
    StartSubscriptions();
    m_ui.ExpectMessage(true, QStringLiteral(u"Wykonam teraz konwersję bazy danych Abonamentu"));
    ASSERT_EQ(SubscriptionsList()->Count(), 2);
    EXPECT_EQ(FileBytes(backup), old);
    auto &a = *static_cast<TAbonament *>(SubscriptionsList()->GetItem(0));
    EXPECT_TRUE(a.NewFormat());
    // Two lines from slots 0 and 2: the empty slot 1 leaves no blank line behind.
    ASSERT_EQ(a.Pozycje().RawCount(), 2);
    auto *first = static_cast<TTowaryItem *>(a.Pozycje().GetItem(0));
    auto *second = static_cast<TTowaryItem *>(a.Pozycje().GetItem(1));
    EXPECT_EQ(first->Name(), QStringLiteral(u"Dostęp"));
    EXPECT_EQ(first->Pkwiu(), QStringLiteral("72.40"));
    // The old line in slot 0 had no unit, so the conversion puts a dash; it also fills in a code,
    // which the old record was not given.
    EXPECT_EQ(first->Unit(), QStringLiteral("-"));
    EXPECT_EQ(first->VatRate(), Money::FromInteger(22));
    EXPECT_EQ(first->Quantity(), Zl("2"));
    EXPECT_FALSE(first->Code().isEmpty());
    EXPECT_EQ(second->Unit(), QStringLiteral("godz."));
    EXPECT_EQ(second->VatRate(), Money::FromInteger(7));
    EXPECT_FALSE(a.OldLinePresent(0));
    // 2 × 50 + 22% = 122,00 and 1 × 10 + 7% = 10,70, together 132,70.
    EXPECT_EQ(a.GetGrossTotal(), Zl("132,70"));

    auto target = tVqxList::CreateWorkList();
    m_ui.ExpectMessage(true, QStringLiteral(u"Ilość pozycji skonwertowanych: 2\r\nIlość pozycji po konwersji: 2"));
    // The report waits for the first selection after the load. No message is scripted for the
    // second call, which must stay silent.
    EXPECT_EQ(SelectSubscriptions(*target, {}), 2);
    EXPECT_EQ(SelectSubscriptions(*target, {}), 2) << "reported once";
    EXPECT_TRUE(m_ui.AllAnswered());

    // The converted file reads back and writes byte for byte.
    ASSERT_TRUE(SubscriptionsList()->Save());
    const QByteArray converted = FileBytes(file);
    FreeSubscriptions();
    StartSubscriptions();
    // No question is scripted, so the converted records must be recognised as new and not
    // converted again. Equal bytes after loading and saving show that no field is lost or changed
    // on the way.
    ASSERT_EQ(SubscriptionsList()->Count(), 2);
    const QString copy = CurrentIdentityFolder + QStringLiteral("kopia.dat");
    ASSERT_TRUE(SubscriptionsList()->SaveToFile(copy, false));
    EXPECT_EQ(FileBytes(copy), converted);
}

// Payment forms are made in memory, handed to the printing service one by one and dropped; the
// list of transfers must have the same length before and after.
TEST_F(Abonamenty, TwelvePaymentFormsAreDatedByThePeriodAndNeverStored)
{
    TAbonament &a = Add("Kwartalny", {{"1", "100"}}, TBillingMode::FullPreviousMonths, 31, 3, D(2006, 10, 1));
    struct TForm {
        TDateTime Date;
        QString Title, Payer, Recipient;
        Money Amount;
        int Kind;
        bool PrintsAmount;
    };
    QList<TForm> printed;
    DocumentsServices().PrintStandardForm.Register([&printed](tVqxObject *o) {
        auto *p = dynamic_cast<TPrzelew *>(o);
        if (!p)
            return false;
        // The values are copied out because the form is not kept after printing; a stored pointer
        // could not be read once PrintPaymentForms has returned.
        printed.append({p->DocDate(), p->Title(), p->Zleceniodawca.Nazwa, p->Odbiorca.Nazwa, p->Amount(), p->FormKind(),
                        p->PrintAmount()});
        return true;
    });
    const qsizetype transfers = PrzelewyList() ? PrzelewyList()->Count() : 0;
    TPaymentFormsSeries series;
    series.Title = a.GetKrotkaNazwa();
    series.Amount = a.GetGrossTotal();
    series.FirstDate = D(2007, 1, 31);
    m_ui.ExpectMessage(true, QStringLiteral(u"Wydrukowałem przelewów: 12"));
    EXPECT_EQ(PrintPaymentForms(a, series), 12);
    ASSERT_EQ(printed.size(), 12);
    // Each date is counted from the first one and not from the form before it. From 31 January,
    // three months give 30 April and six give 31 July; stepping on from 30 April would lose the
    // 31st for good.
    const TDateTime dates[] = {D(2007, 1, 31), D(2007, 4, 30), D(2007, 7, 31), D(2007, 10, 31), D(2008, 1, 31)};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(printed.at(i).Date, dates[i]) << i;
    EXPECT_TRUE(printed.at(4).Title.endsWith(QStringLiteral("[5/12] 31-01-2008"))) << printed.at(4).Title.toStdString();
    EXPECT_EQ(printed.at(0).Amount, Zl("122"));
    EXPECT_EQ(printed.at(0).Kind, 26);
    EXPECT_TRUE(printed.at(0).PrintsAmount);
    EXPECT_EQ(printed.at(0).Payer, QStringLiteral("Kwartalny"));
    EXPECT_EQ(printed.at(0).Recipient, QStringLiteral("Moja Firma"));
    EXPECT_EQ(PrzelewyList() ? PrzelewyList()->Count() : 0, transfers);

    // The contract: two copies of the subscription's template, to "Plik PDF".
    RegisterPrintingParts();
    // The contract is printed from a template, so the printing parts and the templates have to be
    // in place before PrintContract() is called.
    InstallProgramTemplates();
    const QString pdf = m_home.Root() + QStringLiteral("umowa.pdf");
    TScriptedDialogSeam seam;
    // The answers follow the order of the dialogs: first the printer form, already set to two
    // copies, then the file name, asked because the printout goes to a PDF.
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"), [](TVqxForm &form) {
        EXPECT_EQ(static_cast<TeVqxPrinterDialog &>(form).ceKopie->value(), 2);
        PressButton(form, QStringLiteral("bWydrukuj"));
    });
    seam.ExpectSaveFile(pdf, QStringLiteral("PDF"));
    ASSERT_TRUE(a.PrintContract());
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    ASSERT_FALSE(LastPrintoutPages().empty());
    const QString text = PageTexts(*LastPrintoutPages().at(0)).join(u' ');
    EXPECT_TRUE(text.contains(QStringLiteral(u"3 miesiące"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Kwartalny"))) << text.toStdString();
    QStringList fields;
    // These NAME=value pairs carry the subscription's data to a template. Numbers and modes arrive
    // as finished Polish text, with the right plural ("3 miesiące") and the amount with its
    // currency.
    a.FillStdPola(fields);
    EXPECT_TRUE(fields.contains(QStringLiteral(u"FAKTURA-COILEMCY=3 miesiące")));
    EXPECT_TRUE(fields.contains(QStringLiteral(u"FAKTURA-ZACO=pełny poprzedni miesiąc")));
    EXPECT_TRUE(fields.contains(QStringLiteral(u"BRUTTO=122,00 zł"))) << fields.join(u'\n').toStdString();
}

// "Pierwszy" and "Drugi" share 31 January, so their order depends on the sort being stable.
// "Wczesny" is invoiced on the 10th and goes before them, and a date of 0 sorts as the smallest
// value.
TEST_F(Abonamenty, SortingKeepsEqualKeysInOrderAndPutsNoDateFirst)
{
    Add("Pierwszy", {{"1", "10"}}, TBillingMode::FullCurrentMonths, 31, 1, D(2007, 1, 1));
    TAbonament &none = Add("Bez daty", {{"1", "10"}}, TBillingMode::FullCurrentMonths, 31, 1, D(2007, 1, 1));
    none.SetNextInvoice(0);
    Add("Drugi", {{"1", "10"}}, TBillingMode::FullCurrentMonths, 31, 1, D(2007, 1, 1));
    Add("Wczesny", {{"1", "10"}}, TBillingMode::FullCurrentMonths, 10, 1, D(2007, 1, 1));
    SortSubscriptions(TSubscriptionSort::NextDate);
    QStringList names;
    for (qsizetype i = 0; i < SubscriptionsList()->Count(); ++i)
        names << static_cast<TAbonament *>(SubscriptionsList()->GetItem(i))->Name();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Bez daty"), QStringLiteral("Wczesny"), QStringLiteral("Pierwszy"),
                                  QStringLiteral("Drugi")}));
    EXPECT_FALSE(SubscriptionsList()->Locked);
}

TEST_F(Abonamenty, CopiesKeepTheLinesAndDropTheLastInvoice)
{
    TAbonament &a = Add("Wzorzec", {{"1", "10"}, {"2", "5"}}, TBillingMode::FullCurrentMonths, 31, 1, D(2007, 1, 1));
    // Invoiced first so that there is a last invoice to drop; on a fresh subscription the checks
    // for empty fields would pass by themselves.
    ASSERT_TRUE(a.Invoice(false, true, false));
    TAbonament copy;
    copy.CopyDataFrom(&a);
    EXPECT_EQ(copy.Pozycje().RawCount(), 2);
    EXPECT_EQ(copy.Name(), QStringLiteral("Wzorzec"));
    EXPECT_TRUE(copy.LastInvoiceNumber().isEmpty());
    EXPECT_EQ(copy.LastFor(), 0);
    EXPECT_EQ(copy.LastIssued(), 0);
    EXPECT_EQ(copy.LastInvoiceGross(), Money());
    // The copy gets lines of its own and the source keeps both of its two.
    EXPECT_EQ(a.Pozycje().RawCount(), 2);
}

TEST_F(Abonamenty, TheSameSubscriptionForAGroupOfContractors)
{
    TAbonament &wzor = Add("Wzorzec", {{"1", "10"}}, TBillingMode::FullCurrentMonths, 31, 1, D(2007, 1, 1));
    ASSERT_TRUE(wzor.Invoice(false, true, false));
    for (const char *name : {"Alfa", "Beta"}) {
        auto *item = new tVqxItem;
        item->Dane = Party(name);
        // The account entered with the contractor has to come out as OwnAccount of the
        // subscription made for it, which the loop at the end checks.
        item->SetOtherAccount(QStringLiteral("PL61109010140000071219812874"));
        ContractorsList()->Add(item);
    }
    TScriptedDialogSeam seam;
    // One question opens the run, the selection form follows, then there is one question per
    // chosen contractor and a summary with the count. Two contractors therefore need two identical
    // questions.
    seam.ExpectMessage(true, QStringLiteral(u"Czy wprowadzić taki abonament dla grupy kontrahentów?"));
    seam.ExpectForm(QStringLiteral("TeWybierzKontrahentow"), [](TVqxForm &form) {
        auto &f = static_cast<TeWybierzKontrahentow &>(form);
        for (int i = 0; i < f.SourceList->Count(); ++i)
            f.SourceList->SetSelected(i, true);
        f.IncludeBtnClick();
        PressButton(form, QStringLiteral("OKBtn"));
    });
    seam.ExpectMessage(true, QStringLiteral(u"Czy wprowadzić taki abonament dla tego kontrahenta?"));
    seam.ExpectMessage(true, QStringLiteral(u"Czy wprowadzić taki abonament dla tego kontrahenta?"));
    seam.ExpectMessage(true, QStringLiteral(u"Wprowadziłem 2 nowych abonamentów."));
    EXPECT_EQ(NewSubscriptionsForGroup(wzor), 2);
    EXPECT_TRUE(seam.AllAnswered());
    // The pattern stays at index 0 and the two new subscriptions follow it. Their names are sorted
    // before the comparison, so the test does not depend on the order in which contractors were
    // chosen.
    ASSERT_EQ(SubscriptionsList()->Count(), 3);
    QStringList buyers;
    for (int i = 1; i < 3; ++i) {
        auto &a = *static_cast<TAbonament *>(SubscriptionsList()->GetItem(i));
        buyers << a.Dane.Nazwa;
        EXPECT_EQ(a.Pozycje().RawCount(), 1);
        EXPECT_TRUE(a.LastInvoiceNumber().isEmpty());
        EXPECT_EQ(a.LastFor(), 0);
        EXPECT_EQ(a.OwnAccount(), QStringLiteral("PL61109010140000071219812874"));
    }
    buyers.sort();
    EXPECT_EQ(buyers, (QStringList{QStringLiteral("Alfa"), QStringLiteral("Beta")}));
}

// A new subscription enters the list before its editor opens, so each way out other than OK has to
// remove it again: a missing editor, which raises an error, and a cancelled one.
TEST_F(Abonamenty, ANewSubscriptionStaysOnlyWhenItsEditorClosesWithOk)
{
    // Without the editor the new subscription does not stay either.
    EXPECT_TRUE(ErrorTextOf([] { NewSubscription(); }).contains(QStringLiteral(u"niedostępna")));
    EXPECT_EQ(SubscriptionsList()->Count(), 0);

    bool ok = false;
    // The handler reads ok by reference, so one registration plays the cancelled editor first and
    // the accepted one after ok is changed.
    ModulesServices().EditSubscription.Register([&ok](tVqxObject *o) {
        auto *a = dynamic_cast<TAbonament *>(o);
        EXPECT_NE(a, nullptr);
        EXPECT_EQ(SubscriptionsList()->IndexOf(a), 0) << "edited inside the list";
        a->SetName(QStringLiteral("Nowy"));
        return ok;
    });
    EXPECT_FALSE(NewSubscription());
    EXPECT_EQ(SubscriptionsList()->Count(), 0);
    ok = true;
    ASSERT_TRUE(NewSubscription());
    ASSERT_EQ(SubscriptionsList()->Count(), 1);
    auto &a = *static_cast<TAbonament *>(SubscriptionsList()->GetItem(0));
    EXPECT_TRUE(a.NewFormat());
    EXPECT_TRUE(a.IsActive());
    EXPECT_EQ(a.PaymentTerm(), 14);
    EXPECT_EQ(a.InvoicingDay(), 31);

    m_ui.ExpectMessage(false, QStringLiteral(u"Czy na pewno usunąć ten wpis?"));
    // A refusal keeps the entry and returns false, so the same reference can be used for the
    // second attempt; after the accepted deletion it is not touched again.
    EXPECT_FALSE(DeleteSubscription(&a));
    m_ui.ExpectMessage(true, QStringLiteral(u"Czy na pewno usunąć ten wpis?"));
    EXPECT_TRUE(DeleteSubscription(&a));
    EXPECT_EQ(SubscriptionsList()->Count(), 0);
}

TEST_F(Abonamenty, TheFiltersOfTheSelection)
{
    Add("Internet", {{"1", "10"}}, TBillingMode::FullCurrentMonths, 31, 1, D(2007, 1, 1), D(2007, 2, 28));
    TAbonament &inactive = Add("Telefon", {{"1", "10"}}, TBillingMode::FullCurrentMonths, 31, 1, D(2007, 1, 1));
    inactive.SetIsActive(false);
    TAbonament &later = Add("Serwis", {{"1", "10"}}, TBillingMode::FullCurrentMonths, 31, 3, D(2007, 1, 1),
                            D(2007, 12, 31));
    // Plan is not called again, so the stored next date still points to January. That "Serwis" is
    // found as future and not as due shows that the filters go by LastFor.
    later.SetLastFor(D(2007, 1, 31));
    struct TCase {
        const char *What;
        TSubscriptionFilter Filter;
        QStringList Names;
    };
    const auto filter = [](auto set) {
        TSubscriptionFilter f;
        set(f);
        return f;
    };
    // "Internet" ends on 28 February, within one month of 31 January, while "Serwis" ends in
    // December, far beyond its three. "Telefon" is inactive and so neither due nor future. Buyer
    // and service match a part of the text without regard to case, and the service is looked for
    // in the line names.
    const TCase cases[] = {
        {"all", {}, {QStringLiteral("Internet"), QStringLiteral("Telefon"), QStringLiteral("Serwis")}},
        {"active", filter([](auto &f) { f.ActiveOnly = true; }), {QStringLiteral("Internet"), QStringLiteral("Serwis")}},
        {"inactive", filter([](auto &f) { f.InactiveOnly = true; }), {QStringLiteral("Telefon")}},
        {"due", filter([](auto &f) { f.ToInvoice = true; }), {QStringLiteral("Internet")}},
        {"future", filter([](auto &f) { f.Future = true; }), {QStringLiteral("Serwis")}},
        {"ending within a period", filter([](auto &f) { f.Ending = true; }), {QStringLiteral("Internet")}},
        {"buyer", filter([](auto &f) { f.Buyer = QStringLiteral("TELEF"); }), {QStringLiteral("Telefon")}},
        {"service", filter([](auto &f) { f.Service = QStringLiteral("usługa serwis"); }), {QStringLiteral("Serwis")}},
    };
    auto target = tVqxList::CreateWorkList();
    for (const TCase &c : cases) {
        // The same work list serves all cases, so each selection has to replace what the previous
        // one left in it.
        SelectSubscriptions(*target, c.Filter);
        QStringList names;
        for (qsizetype i = 0; i < target->Count(); ++i)
            names << static_cast<TAbonament *>(target->GetItem(i))->Name();
        EXPECT_EQ(names, c.Names) << c.What;
    }
    EXPECT_EQ(SubscriptionsList()->Count(), 3) << "the selection takes nothing out of the list";
}

} // namespace

} // namespace AbonamentTestFile
