// The month-register module base over the book's months: the month bar,
// closing with the earlier-months rule and the question for a month that
// has not ended, reopening, striking out, deleting, moving and sorting
// entries, the closed month's refusals, and escaped cells.
#include "KsiazkaTestSupport.h"

#include "core/DateTimeFormat.h"
#include "core/TextMarkup.h"
#include "app/GridService.h"
#include "taxes/ModulRejestrMiesieczny.h"
#include "ui/ClickableLabel.h"
#include "ui/VqxGrid.h"
#include "app/AppServices.h"
#include "core/Exceptions.h"
#include "ui/StepWork.h"
#include "EscAtProgress.h"
#include "ScriptedDialogSeam.h"

#include <QItemSelectionModel>

#include <functional>
#include <memory>

namespace {

// A register module over the book, as small as the base allows.
class TeRejestrProbny : public TeModulRejestrMiesieczny {
public:
    // The base gets the list it works on and two ways to reach a month: the first makes a month
    // that does not exist yet, the second only looks and may return nullptr. Swapping them would
    // make months as a side effect of a mere check.
    TeRejestrProbny()
        : TeModulRejestrMiesieczny(
              {KsiazkaList, [](TDateTime date) -> tVqxMegaItem * { return GetKsiazka().GetMonth(date, false, true); },
               [](TDateTime date) -> tVqxMegaItem * { return GetKsiazka().GetMonth(date, false, false); }})
    {
        SetTitles({QStringLiteral("Lp"), QStringLiteral("Data"), QStringLiteral("Opis")});
    }

    // Fills columns 1 and 2 under the titles Data and Opis. Column 0, the ordinal number, is not
    // set here.
    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &) override
    {
        auto *entry = static_cast<TWpisKsiazki *>(object);
        QStringList cells{FormatDateShort(entry->EntryDate()), EscapeMarkup(entry->Description())};
        // Striking out comes after the escaping. The other way round, the added <s> tags would be
        // escaped too and shown as text.
        if (entry->Cancelled())
            StrikeOutLines(cells);
        for (int i = 0; i < cells.size(); ++i)
            row.SetCell(i + 1, cells.at(i));
    }
    int FiguresShown = 0;
    int ClosingHooks = 0;

protected:
    tVqxList &Entries(tVqxMegaItem &month) override { return *static_cast<TMiesiacKsiazka &>(month).Wpisy; }
    QString EntryTitle(const TvqxGenericItem &entry) const override
    {
        // The cast is made on a reference, so an entry of another class throws std::bad_cast
        // instead of giving a null pointer.
        return dynamic_cast<const TWpisKsiazki &>(entry).Description();
    }
    void StrikeOut(TvqxGenericItem &entry) override { dynamic_cast<TWpisKsiazki &>(entry).SetCancelled(true); }
    QString ListingTitle() const override { return QStringLiteral("Rejestr za ") + lbMiesiac->Caption(); }
    const TMonthRegisterTexts &Texts() const override
    {
        // The texts are static because a reference to them is returned. By position they are the
        // refusal to delete, the refusal to strike out, the refusal shared by moving, sorting and
        // closing again, and the question about printing.
        static const TMonthRegisterTexts texts{QStringLiteral(u"Miesiąc już został zamknięty!"),
                                               QStringLiteral(u"Ten miesiąc jest już zamknięty!"),
                                               QStringLiteral(u"Miesiąc jest już zamknięty!"),
                                               QStringLiteral(u"Czy wydrukować rejestr?")};
        return texts;
    }
    // Counts the calls, so a test can tell a closing that went ahead from one refused before this
    // hook.
    void BeforeClosing(tVqxMegaItem &) override { ++ClosingHooks; }
    void ShowMonth(tVqxMegaItem &) override { ++FiguresShown; }
};

class MonthRegisterModule : public KsiazkaTest {
protected:
    MonthRegisterModule()
    {
        // Keeps the title of each printed grid instead of printing it, so the tests can count the
        // printouts and compare their titles.
        AppServices().PrintGridTable.Register([this](TVqxGrid &, const QString &title, const QString &, bool, int) {
            PrintedGrids << title;
            return true;
        });
        module = std::make_unique<TeRejestrProbny>();
        module->resize(900, 500);
        module->show();
    }
    ~MonthRegisterModule() override { module.reset(); }

    // Appends an entry with the given text and day. The amount of 10 plays no part in these tests.
    TWpisKsiazki &Named(TMiesiacKsiazka &month, const QString &text, int day)
    {
        TWpisKsiazki &entry = Entry(month, "10");
        entry.SetDescription(text);
        entry.SetEntryDate(EncodeDate(month.Year(), month.Month(), day));
        return entry;
    }
    // The texts in the order of the month's own list, not of the grid, so a move or a sort is
    // checked on the data.
    QStringList Descriptions(TMiesiacKsiazka &month)
    {
        QStringList texts;
        for (qsizetype i = 0; i < month.EntryCount(); ++i)
            texts << month.Entry(i)->Description();
        return texts;
    }
    // The first row current, the others added to the selection.
    void SelectRows(std::initializer_list<int> rows)
    {
        TVqxGrid *sg = module->sg;
        // At least one row is needed, since the first one is read without a check. The loop
        // selects that row again, which changes nothing because Select only adds to the selection.
        sg->SelectRow(*rows.begin());
        for (int row : rows)
            sg->selectionModel()->select(sg->model()->index(row, 1),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    QStringList PrintedGrids;
    std::unique_ptr<TeRejestrProbny> module;
};

TEST_F(MonthRegisterModule, ShowsTodaysMonthAndMovesByMonths)
{
    EXPECT_EQ(module->lbMiesiac->Caption(), QStringLiteral("<b></>lipiec 2007"));
    EXPECT_EQ(module->bPoprzedni->Caption(), QStringLiteral(u" « czerwiec 2007"));
    EXPECT_EQ(module->bNastepny->Caption(), QStringLiteral(u"sierpień 2007 » "));
    ASSERT_NE(module->CurrentMonth(), nullptr);
    EXPECT_EQ(static_cast<TMiesiacRejestru *>(module->CurrentMonth())->MonthStart(), EncodeDate(2007, 7, 1));
    module->bPoprzedniClick();
    module->bPoprzedniClick();
    EXPECT_EQ(static_cast<TMiesiacRejestru *>(module->CurrentMonth())->MonthStart(), EncodeDate(2007, 5, 1));
    EXPECT_EQ(module->lbCaption->Caption(), QStringLiteral("Rejestr za <b></>maj 2007"));
    // A click on the month's name goes back to today's month.
    module->lbMiesiacClick();
    EXPECT_EQ(static_cast<TMiesiacRejestru *>(module->CurrentMonth())->MonthStart(), EncodeDate(2007, 7, 1));
    // Opening a month made it; May and June were opened on the way.
    EXPECT_EQ(GetKsiazka().MonthCount(), 3);
    EXPECT_GT(module->FiguresShown, 0);
}

TEST_F(MonthRegisterModule, ClosingNeedsEveryExistingEarlierMonthOfTheYearClosed)
{
    Month(2006, 12); // an earlier year never blocks
    // Opening February makes it, and it is open, so it stands in the way of closing March. January
    // is never made and does not block.
    TMiesiacKsiazka &february = Month(2007, 2);
    module->SetCurrentDate(EncodeDate(2007, 3, 15));
    m_ui.ExpectMessage(true, QStringLiteral(u"Czy zamknąć ten miesiąc?\r\nmarzec 2007"));
    EXPECT_EQ(ErrorTextOf([&] { module->bZamknijMiesiacClick(); }),
              QStringLiteral(u"Nie mogę zamknąć miesiąca: marzec 2007\r\nponieważ jest nie zamknięty miesiac luty 2007"));
    EXPECT_FALSE(module->MonthClosed());
    // The refusal comes before the hook, so whatever a register does on closing is not done for a
    // refused month.
    EXPECT_EQ(module->ClosingHooks, 0);

    // With February closed (January never opened) March closes, without the
    // question for a month that has not ended, and prints on Yes.
    february.SetClosed(true);
    m_ui.ExpectMessage(true, QStringLiteral(u"Czy zamknąć ten miesiąc?")).ExpectMessage(true, QStringLiteral(u"Czy wydrukować rejestr?"));
    module->bZamknijMiesiacClick();
    EXPECT_TRUE(m_ui.AllAnswered());
    EXPECT_TRUE(module->MonthClosed());
    // isVisibleTo asks about the button relative to the module, so the result does not depend on
    // the window really being on screen.
    EXPECT_FALSE(module->bZamknijMiesiac->isVisibleTo(module.get()));
    EXPECT_EQ(module->ClosingHooks, 1);
    EXPECT_EQ(PrintedGrids, QStringList{QStringLiteral("Rejestr za <b></>marzec 2007")});
    EXPECT_TRUE(KsiazkaList()->IsModified());
    // No answer is queued here: a month already closed is refused before any question is asked.
    EXPECT_EQ(ErrorTextOf([&] { module->bZamknijMiesiacClick(); }), QStringLiteral(u"Miesiąc jest już zamknięty!"));
}

TEST_F(MonthRegisterModule, TheCurrentMonthAsksWhetherToCloseAMonthThatGoesOn)
{
    // No to the first question stops; nothing else is asked.
    m_ui.ExpectMessage(false, QStringLiteral(u"Ten miesiąc jeszcze trwa.\r\nCzy jesteś pewien, że chcesz go zamknąć?"));
    module->bZamknijMiesiacClick();
    EXPECT_TRUE(m_ui.AllAnswered());
    EXPECT_FALSE(module->MonthClosed());
    // The three answers are used in order: yes to closing a month still running, yes to closing
    // July, no to the printout.
    m_ui.ExpectMessage(true, QStringLiteral(u"Ten miesiąc jeszcze trwa."))
        .ExpectMessage(true, QStringLiteral(u"lipiec 2007"))
        .ExpectMessage(false, QStringLiteral(u"Czy wydrukować rejestr?"));
    module->bZamknijMiesiacClick();
    EXPECT_TRUE(module->MonthClosed());
    EXPECT_TRUE(PrintedGrids.isEmpty());

    // Only the beginning of the question is given, which is enough for the match.
    m_ui.ExpectMessage(true, QStringLiteral(u"Czy odemknąć ten miesiąc?\r\nUżyj ten funkcji"));
    module->Otwrzmiesiczpowrotem1Click();
    EXPECT_FALSE(module->MonthClosed());
    // The month is open again by now, so a second reopening is refused without a question.
    EXPECT_EQ(ErrorTextOf([&] { module->Otwrzmiesiczpowrotem1Click(); }),
              QStringLiteral(u"Ten miesiąc nie jest jescze zamknięty!"));
}

TEST_F(MonthRegisterModule, StrikesOutDeletesMovesAndSortsSelectedEntries)
{
    TMiesiacKsiazka &july = Month(2007, 7);
    Named(july, QStringLiteral("C"), 20);
    Named(july, QStringLiteral("A <b>"), 5);
    Named(july, QStringLiteral("B"), 20);
    Named(july, QStringLiteral("D"), 5);
    module->RefreshList();
    // Cells escape the data.
    EXPECT_EQ(module->sg->Cell(2, 2), QStringLiteral("A &lt;b>"));

    // Sorting by the entry date keeps the order of one day's entries.
    july.Entry(0)->SetEntryDate(EncodeDate(2007, 7, 20) + 0.75); // the time of day does not count
    module->SortByDay(&TWpisKsiazki::EntryDate);
    EXPECT_EQ(Descriptions(july), (QStringList{QStringLiteral("A <b>"), QStringLiteral("D"), QStringLiteral("C"),
                                               QStringLiteral("B")}));

    // Row 2 is D, the second of the two entries dated the 5th.
    module->sg->SelectRow(2);
    module->bWgoreClick();
    EXPECT_EQ(Descriptions(july).first(), QStringLiteral("D"));
    // The selection follows the moved entry, so pressing the button again goes on moving the same
    // one.
    EXPECT_EQ(GridSelectedObject(module->sg), july.Entry(0));
    module->bWgoreClick(); // not past the top
    EXPECT_EQ(Descriptions(july).first(), QStringLiteral("D"));
    module->bWdolClick();
    EXPECT_EQ(Descriptions(july).mid(0, 2), (QStringList{QStringLiteral("A <b>"), QStringLiteral("D")}));

    // Two rows struck out, kept in the month.
    SelectRows({1, 3});
    m_ui.ExpectMessage(true, QStringLiteral(u"Czy na pewno anulować zaznaczone wpisy?"));
    module->bWykreslClick();
    EXPECT_TRUE(july.Entry(0)->Cancelled());
    EXPECT_FALSE(july.Entry(1)->Cancelled());
    EXPECT_TRUE(july.Entry(2)->Cancelled());
    EXPECT_TRUE(module->sg->Cell(1, 2).contains(QStringLiteral("<s>")));

    // Deleting asks with the selected entry's text and removes every selected row.
    SelectRows({2, 4});
    m_ui.ExpectMessage(false, QStringLiteral(u"Czy na pewno usunąć zaznaczone wpisy?\r\n"));
    module->bUsunClick();
    EXPECT_EQ(july.EntryCount(), 4);
    m_ui.ExpectMessage(true, QStringLiteral(u"usunąć"));
    module->bUsunClick();
    EXPECT_EQ(Descriptions(july), (QStringList{QStringLiteral("A <b>"), QStringLiteral("C")}));
    // The grid was filled again after the deletion, so its first row points to an entry that still
    // exists.
    EXPECT_EQ(module->sg->RowObject(1), july.Entry(0));
}

// Deleting and striking out the selected entries gather them a slice at a
// time, sorting by the day gathers the days so: in the smallest slices the
// command does what the whole run does; Esc at its own progress leaves
// every entry as it was.
enum class TSelectedCommand { Delete, StrikeOut, SortByDay };
// Whole keeps the usual slices, Slices takes the smallest ones and runs to the end, Esc takes the
// smallest ones and is broken off on the way.
enum class TSelectedRun { Whole, Slices, Esc };

struct TSelectedCase {
    TSelectedCommand Command;
    TSelectedRun Run;
};

class SelectedEntriesInSteps : public MonthRegisterModule, public ::testing::WithParamInterface<TSelectedCase> {
protected:
    // The slice size is set by a free function and not kept in the fixture, so it is put back here
    // even when a test fails halfway. Otherwise later tests would run in the smallest slices too.
    ~SelectedEntriesInSteps() override { UseSmallestStepWorkSlices(false); }
};

TEST_P(SelectedEntriesInSteps, ASlicedRunGivesTheWholeRunsResultAndEscLeavesEveryEntry)
{
    const TSelectedCase c = GetParam();
    TMiesiacKsiazka &july = Month(2007, 7);
    // The days are A 20, B 5, C 20, D 5 and E 1: two pairs share a day, which shows whether the
    // sort keeps their order.
    for (const auto &[text, day] : {std::pair{"A", 20}, {"B", 5}, {"C", 20}, {"D", 5}, {"E", 1}})
        Named(july, QString::fromLatin1(text), day);
    july.Entry(2)->SetEntryDate(EncodeDate(2007, 7, 20) + 0.75); // the time of day does not count
    module->RefreshList();
    // The rows are given out of order and row 4 becomes the current one, while B in row 2 is left
    // out. The result must not depend on the order of selecting.
    SelectRows({4, 1, 3, 5});
    // The module's progress comes through the program's own hooks, whose
    // strip the Esc watches.
    TScriptedDialogSeam seam;
    // One string for each entry in list order, with a minus after a cancelled one, so a single
    // comparison covers deletion, striking out and order.
    const auto state = [&] {
        QStringList texts = Descriptions(july);
        for (qsizetype i = 0; i < july.EntryCount(); ++i)
            if (july.Entry(i)->Cancelled())
                texts[i] += u'-';
        return texts;
    };
    const QStringList before = state();
    // The question comes once the entries are gathered.
    const bool toEnd = c.Run != TSelectedRun::Esc;
    std::function<void()> command;
    QStringList whole;
    QString progress = StepWorkText(QStringLiteral(u"Wybieram wpisy"));
    if (c.Command == TSelectedCommand::Delete) {
        if (toEnd)
            seam.ExpectMessage(true, QStringLiteral(u"Czy na pewno usunąć zaznaczone wpisy?"));
        command = [this] { module->bUsunClick(); };
        // Everything but the unselected B goes.
        whole = {QStringLiteral("B")};
    } else if (c.Command == TSelectedCommand::SortByDay) {
        command = [this] { module->SortByDay(&TWpisKsiazki::EntryDate); };
        progress = StepWorkText(QStringLiteral(u"Przygotowuję listę wpisów"));
        // Sorting takes the whole month and ignores the selection: E on the 1st, B and D on the
        // 5th, A and C on the 20th, each pair in its former order.
        whole = {QStringLiteral("E"), QStringLiteral("B"), QStringLiteral("D"), QStringLiteral("A"),
                 QStringLiteral("C")};
    } else {
        if (toEnd)
            seam.ExpectMessage(true, QStringLiteral(u"Czy na pewno anulować zaznaczone wpisy?"));
        command = [this] { module->bWykreslClick(); };
        whole = {QStringLiteral("A-"), QStringLiteral("B"), QStringLiteral("C-"), QStringLiteral("D-"),
                 QStringLiteral("E-")};
    }
    // The Esc run needs the smallest slices as well, so that there is progress to break off at.
    UseSmallestStepWorkSlices(c.Run != TSelectedRun::Whole);
    // With nullptr no key is pressed and the object only collects the progress texts, which the
    // sliced run checks below.
    TEscAtProgress esc(progress, c.Run == TSelectedRun::Esc ? module.get() : nullptr, 2);
    if (c.Run == TSelectedRun::Esc) {
        // The break leaves the command as an exception. The comparison with the state taken before
        // shows that no entry was changed until the gathering was complete.
        EXPECT_THROW(command(), EVqxIntBreak);
        EXPECT_TRUE(esc.Pressed()) << esc.Texts.join(u'|').toStdString();
        EXPECT_EQ(state(), before);
    } else {
        command();
        EXPECT_EQ(state(), whole);
        // Progress is required only of the sliced run. The whole run makes no claim about it.
        if (c.Run == TSelectedRun::Slices) {
            EXPECT_TRUE(esc.Texts.contains(progress)) << esc.Texts.join(u'|').toStdString();
        }
    }
    EXPECT_TRUE(seam.AllAnswered());
}

// Both arrays are indexed by the enum values, so they must keep the enumerators' order. StrikeOut
// with Esc, for example, becomes StrikeOutEsc. The test framework accepts only unique names
// without spaces.
std::string SelectedCaseName(const ::testing::TestParamInfo<TSelectedCase> &info)
{
    static const char *const commands[] = {"Delete", "StrikeOut", "SortByDay"};
    static const char *const runs[] = {"Whole", "Slices", "Esc"};
    return std::string(commands[int(info.param.Command)]) + runs[int(info.param.Run)];
}

INSTANTIATE_TEST_SUITE_P(
    Commands, SelectedEntriesInSteps,
    ::testing::ValuesIn([] {
        // Each of the three commands is paired with each of the three runs, which gives nine
        // cases.
        std::vector<TSelectedCase> cases;
        for (TSelectedCommand command :
             {TSelectedCommand::Delete, TSelectedCommand::StrikeOut, TSelectedCommand::SortByDay})
            for (TSelectedRun run : {TSelectedRun::Whole, TSelectedRun::Slices, TSelectedRun::Esc})
                cases.push_back({command, run});
        return cases;
    }()),
    SelectedCaseName);

TEST_F(MonthRegisterModule, AClosedMonthRefusesEveryChangeWithTheModulesMessages)
{
    TMiesiacKsiazka &july = Month(2007, 7);
    Named(july, QStringLiteral("A"), 1);
    july.SetClosed(true);
    module->RefreshList();
    module->sg->SelectRow(1);
    // Each command is paired with its refusal. No answers are queued, so the refusal has to come
    // before any question to the user.
    const struct {
        std::function<void()> Command;
        QString Message;
    } cases[] = {
        {[&] { module->bUsunClick(); }, QStringLiteral(u"Miesiąc już został zamknięty!")},
        {[&] { module->bWykreslClick(); }, QStringLiteral(u"Ten miesiąc jest już zamknięty!")},
        {[&] { module->bWgoreClick(); }, QStringLiteral(u"Miesiąc jest już zamknięty!")},
        {[&] { module->bWdolClick(); }, QStringLiteral(u"Miesiąc jest już zamknięty!")},
        {[&] { module->SortByDay(&TWpisKsiazki::EntryDate); }, QStringLiteral(u"Miesiąc jest już zamknięty!")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ErrorTextOf(c.Command), c.Message);
    EXPECT_EQ(july.EntryCount(), 1);
    EXPECT_FALSE(july.Entry(0)->Cancelled());
    // Printing works on a closed month.
    module->bDrukujClick();
    // Closing blocks changes to the entries, not reading them, so the listing is still printed
    // once.
    EXPECT_EQ(PrintedGrids.size(), 1);
}

} // namespace
