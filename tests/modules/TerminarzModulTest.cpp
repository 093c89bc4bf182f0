// The scheduler module as its user meets it on Sunday 11 March 2007: the week
// from Monday to that Sunday, a weekly plan on its weekday on the week,
// month and tasks pages, a busy day coloured on the year page, the finance
// boxes and deletion, the automatic entries removed, the contacts with their
// letters and escaped texts, the day page printed to "Plik PDF", and the
// three files read back and written again byte for byte after a restart.
#include "support/PrintTestSupport.h"

#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/Exceptions.h"
#include "core/Settings.h"
#include "core/UiHooks.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/SmallRows.h"
#include "data/VqxList.h"
#include "modules/ModulTerminarz.h"
#include "modules/Terminarz.h"
#include "platform/Clock.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "shell/ToolbarPanel.h"
#include "app/GridService.h"
#include "support/DataFixture.h"
#include "support/ErrorText.h"
#include "ui/TabSet.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"
#include "ui/ClickableLabel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <functional>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace TerminarzModulTestFile {

namespace {

// An unopenable file gives the same empty array as an empty one, so a comparison of two results
// means something only once one of them is known not to be empty.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The data fixture member is built before the constructor body runs and destroyed after the
// destructor body, so the scheduler's lists start and end while the fixture stands. The tests
// queue their dialog answers in the seam before the call that opens the dialog, then ask
// AllAnswered whether they were used up.
class TerminarzModul : public TPrintTest {
protected:
    TerminarzModul()
    {
        // The expected dates, current rows and past-day colours below hang on this instant, so the
        // clock is fixed before the lists start. A Sunday is the edge case for a week that begins
        // on Monday: it must close the week of the 5th, not open the next one.
        SetFixedClock(QDateTime(QDate(2007, 3, 11), QTime(12, 0)));
        StartSchedulerLists();
    }
    ~TerminarzModul() override
    {
        // The embedded form goes before the lists whose entries it shows; the tests that restart
        // the lists keep the same order.
        ResetModuleHost();
        FreeSchedulerLists();
    }

    // An entry as the editor leaves it: not made by another module.
    static TTerminarzItem *Add(int kind, const QString &what, TDateTime when, Money amount = Money())
    {
        // The third argument is false here; the test of the automatic entries passes true to get
        // an entry that the removal takes. The pointer is returned so that a test can set further
        // flags, since after the sort the entry need not be the last in the list.
        TTerminarzItem *e = AddSchedulerEntry(kind, false, false, nullptr, what, false, amount, when, 0);
        SortSchedulerList();
        return e;
    }

    // The module at 900 x 640, shown on the day page.
    void Show(TeModulTerminarz &m)
    {
        // The ASSERT macros need a function returning void, and a failed one leaves this helper,
        // not the test that called it.
        m.resize(900, 640);
        m.show();
        ASSERT_TRUE(m.IsReady());
        ASSERT_EQ(m.CurrentDay(), EncodeDate(2007, 3, 11));
    }

    // The rows of a grid (without titles and footer) whose plain cell holds text.
    static QList<int> RowsWith(const TVqxGrid *grid, int col, const QString &text)
    {
        // The numbers returned are grid rows counted with the title rows, so they can go straight
        // into Cell or PlainCell. The match is by part of the text, and the order is from top to
        // bottom.
        QList<int> rows;
        for (int r = grid->FixedRows(); r < grid->RowCount() - grid->FixedFooters(); ++r)
            if (grid->PlainCell(r, col).contains(text))
                rows.append(r);
        return rows;
    }

    TScriptedDialogSeam seam;
    TDataFixture m_data{tmp, {.Parts = RegisterSchedulerClasses, .ResetOptions = false}};
};

TEST_F(TerminarzModul, AWeeklyPlanShowsOnItsWeekdayOnTheWeekMonthAndTasksPages)
{
    // A TDateTime counts in days, so adding 0.5 gives noon; the tasks page shows it below as
    // 12:00. The 7th is a Wednesday, the weekday on which the plan must come back. The angle
    // brackets in the text test the escaping.
    TTerminarzItem *plan = Add(SchedulerPlan, QStringLiteral("Zebranie <zarząd>"), EncodeDate(2007, 3, 7) + 0.5);
    plan->SetRepeats(true);
    plan->SetRepeatMode(6); // every week
    plan->SetWho(QStringLiteral("<i>X</i>"));
    TeModulTerminarz m;
    Show(m);

    // The week of Sunday 11-03-2007 runs from Monday 5-03, today's row current.
    m.ShowPage(tpTydzien);
    ASSERT_EQ(m.PageIndex(), tpTydzien);
    EXPECT_EQ(m.belka->Kind(), pkTydzien);
    // One title row and seven days.
    ASSERT_EQ(m.sgTYdzien->RowCount(), 8);
    // Row 1 is Monday, 4 + 1 = 5 March, and row 7 is Sunday, 4 + 7 = 11 March; the plan's
    // Wednesday, the 7th, is therefore row 3.
    for (int r = 1; r <= 7; ++r) {
        EXPECT_EQ(m.CellDate(m.sgTYdzien, r, 0), EncodeDate(2007, 3, 4 + r));
        EXPECT_EQ(m.sgTYdzien->PlainCell(r, 0), QString::number(4 + r));
    }
    EXPECT_EQ(m.sgTYdzien->Row(), 7);
    EXPECT_EQ(RowsWith(m.sgTYdzien, 2, QStringLiteral("Zebranie <zarząd>")), QList<int>{3});
    // PlainCell gives the text as typed, while Cell gives the stored markup, where the opening
    // bracket must be escaped or the word would be taken for a tag. The closing bracket stays as
    // it is.
    EXPECT_TRUE(m.sgTYdzien->Cell(3, 2).contains(QStringLiteral("&lt;zarząd>")));
    // The page opened with row 7 current. Moving to row 1 leaves neither the Saturday nor the
    // Sunday row current while their styles are read.
    m.sgTYdzien->SetCurrentCell(1, 1);
    EXPECT_EQ(m.sgTYdzien->CellStyle(7, 1).TextColor, QColor(0x80, 0, 0)) << "Sunday in maroon";
    EXPECT_EQ(m.sgTYdzien->CellStyle(6, 1).Background, QColor(0xD7, 0xE9, 0xE7)) << "Saturday's background";

    // The month page starts on Monday 26-02 and shows the plan on every Wednesday.
    m.ShowPage(tpMiesiac);
    EXPECT_EQ(m.belka->Kind(), pkMiesiac);
    EXPECT_EQ(m.CellDate(m.sgMiesiac, 1, 0), EncodeDate(2007, 2, 26));
    for (int r = 1; r <= 6; ++r)
        for (int c = 0; c < 7; ++c) {
            // Six rows of seven days run from 26 February to 8 April. Column 2 is Wednesday, so
            // the plan is due in rows 2 to 6, that is on the 7th, 14th, 21st and 28th of March and
            // on 4 April, but not on 28 February in row 1, before its start.
            const TDateTime day = m.CellDate(m.sgMiesiac, r, c);
            const bool shown = m.sgMiesiac->PlainCell(r, c).contains(QStringLiteral("Zebranie <zarząd>"));
            EXPECT_EQ(shown, c == 2 && day >= EncodeDate(2007, 3, 7)) << FormatDateShort(day).toStdString();
        }
    // Today is the last day of the second week shown, 5 to 11 March, hence row 2 and column 6
    // counted from 0.
    EXPECT_EQ(m.sgMiesiac->Row(), 2);
    EXPECT_EQ(m.sgMiesiac->Col(), 6);

    // The tasks of March: once for every Wednesday from the 7th, each with its day.
    m.ShowPage(tpZadania);
    EXPECT_EQ(m.belka->Kind(), pkMiesiac) << "the tasks keep the bar's period";
    const QList<int> rows = RowsWith(m.sgZadania, 4, QStringLiteral("Zebranie <zarząd>"));
    // The 4 April repeat, seen on the month page's grid, must not be counted here: the tasks stop
    // at the end of the month itself.
    ASSERT_EQ(rows.size(), 4);
    QStringList days;
    for (int r : rows)
        days << m.sgZadania->PlainCell(r, 1);
    EXPECT_EQ(days, (QStringList{QStringLiteral("7-03-2007"), QStringLiteral("14-03-2007"),
                                 QStringLiteral("21-03-2007"), QStringLiteral("28-03-2007")}));
    EXPECT_TRUE(m.sgZadania->PlainCell(rows.first(), 3).contains(QStringLiteral("<i>X</i>"))) << "who as typed";
    EXPECT_EQ(m.sgZadania->PlainCell(rows.first(), 2), QStringLiteral("12:00"));

    // A double click on a week row makes its day current on the day page.
    m.ShowPage(tpTydzien);
    // Row 3 is Wednesday the 7th. The handler takes its day from the current cell, so the cell is
    // set before the call.
    m.sgTYdzien->SetCurrentCell(3, 1);
    m.sgTYdzienDblClick();
    EXPECT_EQ(m.PageIndex(), tpDzien);
    EXPECT_EQ(m.CurrentDay(), EncodeDate(2007, 3, 7));
    EXPECT_EQ(RowsWith(m.sgDzis, 3, QStringLiteral("Zebranie <zarząd>")).size(), 1);
}

TEST_F(TerminarzModul, ThreeNotDoneEntriesColourTheirDayOnTheYearPage)
{
    // The days are filled to give different counts of open entries: three on the 20th, one on the
    // 21st, none on the 22nd, where the single plan is done, and two on the 23rd. A note, a plan
    // and a financial entry count alike.
    const TDateTime busy = EncodeDate(2007, 3, 20);
    Add(SchedulerNote, QStringLiteral("Notatka"), busy);
    TTerminarzItem *hot = Add(SchedulerPlan, QStringLiteral("Pilne i ważne"), busy + 0.375);
    // Both flags are set on this one entry, so of the three on the 20th it alone may be named in
    // the year's cell.
    hot->SetImportant(true);
    hot->SetUrgent(true);
    Add(SchedulerFinance, QStringLiteral("Czynsz"), busy, Money::FromInteger(-500));
    Add(SchedulerPlan, QStringLiteral("Jeden"), EncodeDate(2007, 3, 21));
    TTerminarzItem *done = Add(SchedulerPlan, QStringLiteral("Zrobione"), EncodeDate(2007, 3, 22));
    done->SetDone(true);
    Add(SchedulerPlan, QStringLiteral("Dwa"), EncodeDate(2007, 3, 23));
    Add(SchedulerNote, QStringLiteral("Trzy"), EncodeDate(2007, 3, 23));
    TeModulTerminarz m;
    Show(m);
    m.ShowPage(tpRok);
    EXPECT_EQ(m.belka->Kind(), pkRok);

    // 1 March 2007 is a Thursday: the 20th sits in row 4 + 20 - 1.
    const auto rowOf = [](int day) { return 4 + day - 1; };
    // Column 3 is March, and the rows stand for weekdays repeated down the page: the 1st, a
    // Thursday, is in row 4, so the 20th is in row 4 + 19 = 23.
    EXPECT_EQ(m.CellDate(m.sgRok, rowOf(20), 3), busy);
    EXPECT_EQ(m.sgRok->CellStyle(rowOf(20), 3).Background, QColor(0xC4, 0x1E, 0x3A));
    EXPECT_EQ(m.sgRok->CellStyle(rowOf(21), 3).Background, QColor(0xFF, 0xD9, 0x3D));
    EXPECT_EQ(m.sgRok->CellStyle(rowOf(23), 3).Background, QColor(0xEF, 0xBA, 0x18));
    // The 27th is a weekday with no entries, so its background serves as the measure for an empty
    // day without fixing a colour here.
    EXPECT_EQ(m.sgRok->CellStyle(rowOf(22), 3).Background, m.sgRok->CellStyle(rowOf(27), 3).Background)
        << "a done entry counts not";
    EXPECT_EQ(m.sgRok->CellStyle(rowOf(24), 3).Background, QColor(0xD7, 0xE9, 0xE7)) << "a free Saturday";
    // only the important and urgent plan is named, with the number of such entries
    const QString cell = m.sgRok->PlainCell(rowOf(20), 3);
    // The cell holds the day's number first and the count last. The count is 1 although the day
    // has three entries, because the note and the rent are not both important and urgent.
    EXPECT_TRUE(cell.startsWith(QStringLiteral("20 "))) << cell.toStdString();
    EXPECT_TRUE(cell.contains(QStringLiteral("Pilne i ważne")));
    EXPECT_FALSE(cell.contains(QStringLiteral("Czynsz")));
    EXPECT_TRUE(cell.endsWith(QStringLiteral(" 1")));
    EXPECT_EQ(m.sgRok->PlainCell(rowOf(23), 3).trimmed(), QStringLiteral("23")) << "colour, no text";
    // past days grey, today's cell current
    EXPECT_EQ(m.sgRok->CellStyle(rowOf(5), 3).TextColor, QColor(0x80, 0x80, 0x80));
    // The 11th is in row 4 + 10 = 14.
    EXPECT_EQ(m.sgRok->Row(), rowOf(11));
    EXPECT_EQ(m.sgRok->Col(), 3);
}

TEST_F(TerminarzModul, FinanceBoxesPickTheirEntriesAndDeletionAsksFirst)
{
    Add(SchedulerFinance, QStringLiteral("Honorarium"), EncodeDate(2007, 3, 5), Money::FromInteger(1000));
    TTerminarzItem *paid =
        Add(SchedulerFinance, QStringLiteral("Prąd"), EncodeDate(2007, 3, 6), Money::FromInteger(-120));
    paid->SetDone(true);
    Add(SchedulerFinance, QStringLiteral("Czynsz"), EncodeDate(2007, 3, 7), Money::FromInteger(-800));
    Add(SchedulerFinance, QStringLiteral("Zero"), EncodeDate(2007, 3, 8), Money());
    TeModulTerminarz m;
    Show(m);
    // The month page is opened before the finance page, so the bar has been set to March, which
    // holds the entries of the 5th to the 8th.
    m.ShowPage(tpMiesiac);
    m.ShowPage(tpFinanse);
    ASSERT_EQ(m.PageIndex(), tpFinanse);

    // Collects the descriptions from column 5 in row order, without the title row and footers, and
    // drops blank cells so that a filler row does not add a comma.
    const auto what = [&] {
        QStringList texts;
        for (int r = 1; r < m.sgFinanse->RowCount() - m.sgFinanse->FixedFooters(); ++r)
            texts << m.sgFinanse->PlainCell(r, 5);
        texts.removeAll(QString());
        return texts.join(u',');
    };
    // The entry with a zero amount is missing even with the three boxes ticked: it is neither
    // income nor expense.
    EXPECT_EQ(what(), QStringLiteral(u"Honorarium,Prąd,Czynsz"));
    // The boxes' names do not match their captions: cbWplywy rules the paid expenses and cbWydatki
    // the income. The steps below follow the captions, so clearing cbWplywy removes the entry of
    // -120 that is done.
    EXPECT_EQ(m.cbWplywy->text(), QStringLiteral(u"zapłacone wydatki"));
    EXPECT_EQ(m.cbWydatki->text(), QStringLiteral(u"wpływy"));
    EXPECT_EQ(m.cbRachunki->text(), QStringLiteral(u"niezapłacone rachunki"));
    m.cbWplywy->setChecked(false);
    EXPECT_EQ(what(), QStringLiteral(u"Honorarium,Czynsz"));
    m.cbWydatki->setChecked(false);
    EXPECT_EQ(what(), QStringLiteral(u"Czynsz"));
    // With the unpaid bills off and income on again, the income entry is left alone, which shows
    // that the boxes work independently of one another.
    m.cbRachunki->setChecked(false);
    m.cbWydatki->setChecked(true);
    EXPECT_EQ(what(), QStringLiteral(u"Honorarium"));
    m.cbWplywy->setChecked(true);
    m.cbRachunki->setChecked(true);
    // With the boxes ticked again, row 2 is the paid expense: its done flag shows as OK, and its
    // -120 stands in the expense column without the sign.
    EXPECT_EQ(m.sgFinanse->PlainCell(2, 2), QStringLiteral("OK"));
    EXPECT_EQ(m.sgFinanse->PlainCell(2, 4), QStringLiteral(u"120,00 zł"));
    EXPECT_FALSE(m.sgFinanse->PlainCell(1, 3).isEmpty()) << "an income in its column";
    EXPECT_TRUE(m.sgFinanse->PlainCell(1, 4).isEmpty());

    // Deleting asks first, "Nie" the default.
    m.sgFinanse->SetCurrentCell(3, 5);
    // The first argument is the answer given to the question, here a refusal. The count stays at
    // 4, with the zero entry included although the grid does not show it.
    seam.ExpectMessage(false, QStringLiteral(u"Czy na pewno usunąć ten wpis?"));
    m.bUsunFinanseClick();
    EXPECT_EQ(SchedulerList()->Count(), 4);
    EXPECT_TRUE(ParseMessageText(seam.Messages().last()).DefaultNo);
    EXPECT_TRUE(seam.Messages().last().contains(QStringLiteral("Czynsz")));
    // Taken after the refused attempt, so the difference of one belongs to the confirmed deletion
    // alone.
    const qsizetype retired = RetiredObjectCount();
    m.sgFinanse->SetCurrentCell(3, 5);
    seam.ExpectMessage(true, QStringLiteral(u"Czy na pewno usunąć ten wpis?"));
    m.bUsunFinanseClick();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(SchedulerList()->Count(), 3);
    EXPECT_EQ(RetiredObjectCount(), retired + 1) << "the entry goes to the retire bin";
    EXPECT_EQ(what(), QStringLiteral(u"Honorarium,Prąd"));
}

TEST_F(TerminarzModul, TheFinanceDeletionWithoutARowNamesWhatToDo)
{
    // The scheduler list is empty, so the finance grid has no entry to select and both commands
    // must end in an error text instead of a question.
    TeModulTerminarz m;
    Show(m);
    m.ShowPage(tpFinanse);
    EXPECT_EQ(ErrorTextOf([&] { m.bUsunFinanseClick(); }),
              QStringLiteral(u"Wybierz i zaznacz jakiś wpis Terminarza!"));
    EXPECT_EQ(ErrorTextOf([&] { m.bZmienFinanseClick(); }), QStringLiteral(u"Wybierz i zaznacz jakiś wpis finansowy!"));
}

TEST_F(TerminarzModul, RemovingTheAutomaticEntriesKeepsTheEditorsOnes)
{
    Add(SchedulerNote, QStringLiteral("Pierwsza"), EncodeDate(2007, 3, 11));
    Add(SchedulerPlan, QStringLiteral("Druga"), EncodeDate(2007, 3, 11) + 0.4);
    TDane party;
    party.Imie = QStringLiteral("Jan");
    party.Nazwisko = QStringLiteral("Kowalski");
    // The third argument, true here and false in Add, is what makes this entry automatic; the
    // message below must therefore count one removed and two left.
    AddSchedulerEntry(SchedulerPlan, false, true, &party, QStringLiteral("CRM: telefon"), false, Money(),
                      EncodeDate(2007, 3, 11) + 0.6, 0);
    TeModulTerminarz m;
    Show(m);
    EXPECT_EQ(m.sgDzis->RowCount(), 5) << "titles, three entries, footer";
    // Both messages are queued before the click because the handler shows them one after the other
    // within the same call: first the question, then the result.
    seam.ExpectMessage(true, QStringLiteral(u"Czy usunąć wszystkie wpisy dokonane automatycznie"));
    seam.ExpectMessage(true, QStringLiteral(u"Usunąłem 1 wpisów, pozostało 2 wpisów w Terminarzu."));
    m.Usuwszystkiewpisyautomatyczne1Click();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(SchedulerList()->Count(), 2);
    // The page is not shown again in between, so the handler itself must have refreshed the grid:
    // titles, two entries and footer.
    EXPECT_EQ(m.sgDzis->RowCount(), 4);
}

TEST_F(TerminarzModul, TheDayPagePrintsToPdf)
{
    Add(SchedulerPlan, QStringLiteral("Spotkanie"), EncodeDate(2007, 3, 11) + 0.5);
    TeModulTerminarz m;
    Show(m);
    const QString pdf = tmp.Root() + QStringLiteral("dzien.pdf");
    // The callback runs while the print dialog is open and presses its print button; the next
    // expectation then supplies the file name that printing to PDF asks for.
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bWydrukuj")); });
    seam.ExpectSaveFile(pdf);
    m.bDrukujDzisClick();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_GE(PdfPageCount(pdf), 1);
    const QString text = PdfText(pdf);
    // PdfText may give nothing, in which case the wording is not checked and the test rests on the
    // file and its page count.
    if (!text.isEmpty()) {
        EXPECT_TRUE(text.contains(QStringLiteral("Spotkanie")));
    }
}

TEST_F(TerminarzModul, ContactsByLetterEscapedAndTheFilesReadBackAfterARestart)
{
    // Builds a contact directly in the list, without the editor. The address carries a bcc part
    // and the first contact's GG number a space, both of which the links on the contacts page must
    // deal with. The unique_ptr gives up the item to the list.
    const auto contact = [](const char *first, const char *last, const char *gg) {
        auto item = std::make_unique<tVqxItem>();
        item->Dane.Imie = QString::fromUtf8(first);
        item->Dane.Nazwisko = QString::fromUtf8(last);
        item->Dane.Nazwa = item->Dane.Imie + QLatin1Char(' ') + item->Dane.Nazwisko;
        item->Dane.Miasto = QStringLiteral("Kraków");
        item->Dane.Email = QStringLiteral("a@b.pl?bcc=c@d.pl");
        item->Dane.GG = QString::fromUtf8(gg);
        ContactsList()->Add(item.release());
    };
    contact("Anna", "<b>Nowak</b>", "123 456");
    contact("Łucja", "Łęcka", "");
    contact("Piotr", "Lis", "");
    auto document = std::make_unique<TDokument>();
    document->SetName(QStringLiteral("Wniosek <urlop>"));
    document->SetContent(QStringLiteral("Treść"));
    DocumentsList()->Add(document.release());
    Add(SchedulerPlan, QStringLiteral("Spotkanie"), EncodeDate(2007, 3, 11) + 0.5);

    TeModulTerminarz m;
    Show(m);
    m.ShowPage(tpKontakty);
    EXPECT_EQ(m.tsKontakty->Tabs().first(), QStringLiteral("Wszystkie"));
    // The first tab for all contacts and 26 more.
    EXPECT_EQ(m.tsKontakty->Tabs().size(), 27);
    // Titles, three contacts and footer; under a letter the count shrinks to the matching
    // contacts, and Ł is sorted under L.
    EXPECT_EQ(m.sgKontakty->RowCount(), 5);
    m.tsKontakty->SetTabIndex(m.tsKontakty->Tabs().indexOf(QStringLiteral("L")));
    ASSERT_EQ(m.sgKontakty->RowCount(), 4) << "Łęcka and Lis under L";
    m.tsKontakty->SetTabIndex(m.tsKontakty->Tabs().indexOf(QStringLiteral("N")));
    // The count does not fall to 2 when nothing matches: a blank row stays between titles and
    // footer, and it has no object behind it. The surname begins with a bracket, so it is not
    // under N.
    ASSERT_EQ(m.sgKontakty->RowCount(), 3) << "nothing under N: the name's markup counts as text";
    EXPECT_EQ(GridRowObject(m.sgKontakty, 1), nullptr);
    m.tsKontakty->SetTabIndex(0);
    const QList<int> anna = RowsWith(m.sgKontakty, 1, QStringLiteral("<b>Nowak</b>"));
    ASSERT_EQ(anna.size(), 1);
    const QString links = m.sgKontakty->Cell(anna.first(), 4);
    // The space in the number is dropped, so 123 456 becomes one link target, 123456.
    EXPECT_TRUE(links.contains(QStringLiteral("href=\"GG:123456\""))) << links.toStdString();
    EXPECT_FALSE(links.contains(QStringLiteral("href=\"mailto:a@b.pl?bcc"))) << "the mail link adds no recipient";
    EXPECT_FALSE(m.sgKontakty->Cell(anna.first(), 1).contains(QStringLiteral("<b>Nowak")));
    m.sgKontakty->SetCurrentCell(anna.first(), 1);
    m.sgKontaktyClick();
    EXPECT_TRUE(m.pPanel->isVisible());

    m.ShowPage(tpDokumenty);
    ASSERT_EQ(m.sgDokumenty->RowCount(), 3);
    m.sgDokumenty->SetCurrentCell(1, 1);
    m.sgDokumentyClick();
    EXPECT_TRUE(m.lbDokument->text().contains(QStringLiteral("Wniosek &lt;urlop&gt;")));

    // The restart: each file read again holds the same and, read once more,
    // writes back unchanged (the contacts made here lacked what a party
    // record fills in when read, so the first save is not the measure).
    m.hide();
    // The module object lives until the test ends, so it is hidden and the host reset before the
    // lists it displays are freed below.
    ResetModuleHost();
    // The kinds, the names and the lists in restart are matched by position: scheduler, contacts,
    // documents. Changing the order of one means changing all three.
    const QList<int> kinds{14, 16, 15};
    const QStringList names{QStringLiteral("Dane Terminarza.dat"), QStringLiteral("Kontakty.dat"),
                            QStringLiteral("Dokumenty.dat")};
    // Saves the lists, notes the bytes written, then frees the lists and reads the files anew. The
    // bytes returned are thus those from before this reading, not after it.
    const auto restart = [&] {
        QList<QByteArray> saved;
        const QList<tVqxList *> lists{SchedulerList(), ContactsList(), DocumentsList()};
        for (int i = 0; i < lists.size(); ++i) {
            // A list that was just read holds no change of its own, so it is marked before Save is
            // asked to write it.
            lists[i]->MarkModified();
            EXPECT_TRUE(lists[i]->Save());
            EXPECT_EQ(QFileInfo(DataFilePath(kinds[i])).fileName(), names[i]);
            saved << FileBytes(DataFilePath(kinds[i]));
        }
        FreeSchedulerLists();
        FreeRetiredObjects();
        StartSchedulerLists();
        EXPECT_EQ(SchedulerList()->Count(), 1);
        EXPECT_EQ(ContactsList()->Count(), 3);
        EXPECT_EQ(DocumentsList()->Count(), 1);
        return saved;
    };
    // The result of the first call is dropped, as it holds the contacts as made in this test. The
    // second call saves lists that were read once, the third lists that were read twice, and these
    // two must agree.
    restart();
    const QList<QByteArray> first = restart();
    const QList<QByteArray> second = restart();
    for (int i = 0; i < kinds.size(); ++i) {
        // Without this check two unreadable files would compare as equal, since FileBytes gives an
        // empty array for both.
        EXPECT_FALSE(first[i].isEmpty()) << names[i].toStdString();
        EXPECT_EQ(second[i], first[i]) << names[i].toStdString();
    }
    EXPECT_EQ(static_cast<tVqxItem *>(ContactsList()->GetItem(0))->Dane.Nazwisko.isEmpty(), false);
    TeModulTerminarz after;
    Show(after);
    EXPECT_EQ(RowsWith(after.sgDzis, 3, QStringLiteral("Spotkanie")).size(), 1);
    EXPECT_TRUE(after.sgDzis->PlainCell(1, 3).contains(QStringLiteral("Spotkanie")));
}

// A plan made on the day page with a reminder ticked, as its user makes it:
// once the scheduler's file is read again, the entry still reminds (the
// day's row shows the reminder's mark, today's reminders list it) and keeps
// what else was typed and ticked.
TEST_F(TerminarzModul, AReminderTickedInTheEntrysFormRemindsAfterTheFileIsReadAgain)
{
    TeModulTerminarz m;
    Show(m);
    // The form is filled in while the click further down is being handled: this callback sets the
    // fields and presses OK, so the form has closed by the time the click returns. The urgent box
    // is left alone to check that it stays unset.
    seam.ExpectForm(QStringLiteral("TeNotatka"), [](TVqxForm &form) {
        FindControl<QLineEdit>(form, QStringLiteral("cbCo"))->setText(QStringLiteral("Telefon do banku"));
        FindControl<QLineEdit>(form, QStringLiteral("cbGdzie"))->setText(QStringLiteral("Biuro"));
        FindControl<QCheckBox>(form, QStringLiteral("cbPrzypomnij"))->setChecked(true);
        FindControl<QCheckBox>(form, QStringLiteral("cbWazne"))->setChecked(true);
        PressButton(form, QStringLiteral("bOK"));
    });
    // A real mouse click on the label, unlike the direct handler calls in the other tests, so the
    // link from the label to its handler is tested too.
    QTest::mouseClick(FindControl<TvqxClickableLabel>(m, QStringLiteral("bNowyDzis")), Qt::LeftButton,
                      Qt::NoModifier, QPoint(2, 2));
    ASSERT_TRUE(seam.AllAnswered());
    ASSERT_EQ(SchedulerList()->Count(), 1);

    m.hide();
    ResetModuleHost();
    // The list is not marked as modified here, unlike in the restart above; finding the entry
    // after the reading shows that making it through the form was enough for Save to write it.
    ASSERT_TRUE(SchedulerList()->Save());
    FreeSchedulerLists();
    FreeRetiredObjects();
    StartSchedulerLists();
    ASSERT_EQ(SchedulerList()->Count(), 1);
    const auto *entry = dynamic_cast<TTerminarzItem *>(SchedulerList()->GetItem(0));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->What(), QStringLiteral("Telefon do banku"));
    EXPECT_EQ(entry->Place(), QStringLiteral("Biuro"));
    EXPECT_TRUE(entry->Important());
    EXPECT_FALSE(entry->Urgent()) << "left unticked";

    TeModulTerminarz after;
    Show(after);
    const QList<int> rows = RowsWith(after.sgDzis, 3, QStringLiteral("Telefon do banku"));
    ASSERT_EQ(rows.size(), 1);
    // The reminder's mark stands with who, before what.
    EXPECT_TRUE(after.sgDzis->Cell(rows.first(), 2).contains(QStringLiteral("idx:4")))
        << after.sgDzis->Cell(rows.first(), 2).toStdString();
    // The list is filled with today's reminders and the call returns 1 for the single one;
    // ShowTodaysReminders then offers them as a choice, which the seam answers with the first
    // item, index 0.
    TStringsWithObjects reminders;
    EXPECT_EQ(TodaysReminders(reminders), 1);
    seam.ExpectPick(0, QString::fromUtf16(u"Przypomnienia na dziś:"));
    EXPECT_TRUE(ShowTodaysReminders());
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(TerminarzModul, TheToolbarButtonAndTheModuleTableOpenIt)
{
    RegisterSchedulerModule();
    QWidget host;
    host.resize(900, 640);
    host.show();
    // The host panel is a local widget, so the module host is reset before the test ends and the
    // widget is destroyed.
    ModuleHostWindow().HostPanel = &host;
    TeVqxToolbar toolbar;
    toolbar.bTerminarzClick();
    EXPECT_NE(qobject_cast<TeModulTerminarz *>(EmbeddedForm()), nullptr);
    // Without this reset the form opened by the toolbar would still be embedded, and the check
    // after OpenModule could pass on it. The panel is then set again for the second opening.
    ResetModuleHost();
    ModuleHostWindow().HostPanel = &host;
    OpenModule(235);
    auto *m = qobject_cast<TeModulTerminarz *>(EmbeddedForm());
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->IsReady());
    ResetModuleHost();
    FreeModuleRegistry();
}

TEST_F(TerminarzModul, AddingChangingAndRemovingAskTheListsRightsFirst)
{
    Add(SchedulerFinance, QStringLiteral("Czynsz"), EncodeDate(2007, 3, 11), Money::FromInteger(-800));
    Add(SchedulerPlan, QStringLiteral("Plan"), EncodeDate(2007, 3, 11) + 0.5);
    auto *contact = new tVqxItem;
    contact->Dane.Nazwisko = QStringLiteral("Lis");
    ContactsList()->Add(contact);
    auto *document = new TDokument;
    document->SetName(QStringLiteral("Wniosek"));
    DocumentsList()->Add(document);
    // The three lists get a list of rights with one user each. They are added after the contents,
    // so that the entries, the contact and the document are already there for the commands to act
    // on.
    for (tVqxList *list : {SchedulerList(), ContactsList(), DocumentsList()}) {
        list->Permissions = std::make_unique<tVqxList>(list);
        auto *entry = new TVqxUprawnienie();
        entry->Login = QStringLiteral("gosc");
        entry->Haslo = QStringLiteral("tajne");
        entry->SetLevel(1);
        list->Permissions->Add(entry);
    }
    TeModulTerminarz m;
    Show(m);
    // Each command stops at the login, before its dialog or question.
    const std::pair<const char *, std::function<void()>> commands[] = {
        {"new plan", [&] { m.DodajPlanClick(); }},
        {"change on the day", [&] {
             // A row is selected first here and in the other change and delete commands, so that a
             // missing selection cannot be what stops them.
             m.sgDzis->SetCurrentCell(1, 3);
             m.bZmienDzisClick();
         }},
        {"delete on the day", [&] {
             m.sgDzis->SetCurrentCell(1, 3);
             m.bUsunDzisClick();
         }},
        {"delete a financial entry", [&] {
             m.ShowPage(tpFinanse);
             m.sgFinanse->SetCurrentCell(1, 5);
             m.bUsunFinanseClick();
         }},
        {"new contact", [&] { m.bDodajKontaktClick(); }},
        {"change a contact", [&] {
             m.ShowPage(tpKontakty);
             m.sgKontakty->SetCurrentCell(1, 1);
             m.bZmienKontaktClick();
         }},
        {"delete a contact", [&] {
             m.ShowPage(tpKontakty);
             m.sgKontakty->SetCurrentCell(1, 1);
             m.bUsunKontaktClick();
         }},
        {"new document", [&] { m.bDokumentyNowyClick(); }},
        {"delete a document", [&] {
             m.ShowPage(tpDokumenty);
             m.sgDokumenty->SetCurrentCell(1, 1);
             m.bDokumentyUsunClick();
         }},
    };
    for (const auto &[name, command] : commands) {
        SCOPED_TRACE(name);
        // Going back to the day page gives each command the same start; those that work on another
        // page's grid open that page themselves.
        m.ShowPage(tpDzien);
        // Cancelling the login must end the command with EVqxIntBreak. The expectation is queued
        // anew for each command, so AllAnswered shows that this very command asked for the login.
        seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &result) { result.OK = false; },
                            QStringLiteral("Logowanie"));
        EXPECT_THROW(command(), EVqxIntBreak);
        EXPECT_TRUE(seam.AllAnswered());
    }
    // None of the refused commands may have added or removed anything.
    EXPECT_EQ(SchedulerList()->Count(), 2);
    EXPECT_EQ(ContactsList()->Count(), 1);
    EXPECT_EQ(DocumentsList()->Count(), 1);
}

} // namespace

} // namespace TerminarzModulTestFile
