// The grid service: filling a grid from lists and strings (numbers, objects,
// footer sums, a failing row), renumbering after a sort, the sums moved to the
// top, moving entries, selection errors, the text and HTML exports with their
// open question, and the mail and print commands through the service registry.
#include "ScriptedDialogSeam.h"

#include "core/Cp1250.h"
#include "core/Exceptions.h"
#include "core/FileHelpers.h"
#include "core/Money.h"
#include "core/ShellOpen.h"
#include "core/TextMarkup.h"
#include "data/CommonObject.h"
#include "data/Services.h"
#include "app/AppServices.h"
#include "app/GridExport.h"
#include "app/GridService.h"
#include "support/SeparatedText.h"
#include "support/TempFolder.h"
#include "ui/StepWork.h"
#include "ui/VqxGrid.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTimer>
#include <QMenu>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace GridServiceTestFile {

namespace {

// A business object writing its name and amount; Fails makes SetSgRow raise
// after writing the name.
class TEntry : public TVqxCommonObject {
public:
    TEntry(const QString &name, Money amount, bool fails = false) : Name(name), Amount(amount), Fails(fails) {}
    QString Name;
    Money Amount;
    bool Fails;
    void SetSgRow(TRowWriter &row, TGridSums &sums) const override
    {
        row.SetCell(1, EscapeMarkup(Name));
        if (Fails)
            throw Exception(QStringLiteral(u"zepsuty wiersz"));
        row.SetCell(2, MoneyToText(Amount));
        sums[2] = sums[2] + Amount;
    }
    QString GetKrotkaNazwa() const override { return Name; }
    QString OpisHtmlDoListy() const override { return QStringLiteral("<b>") + Name + QStringLiteral("</b>"); }
};

// An object outside the common business interface.
class TBare : public tVqxObject {};

// count bare objects and the entries of a lazy fill that show them.
struct TBareEntries {
    explicit TBareEntries(int count)
    {
        for (int i = 0; i < count; ++i) {
            Objects.push_back(std::make_unique<TBare>());
            Strings.append({QString(), Objects.back().get()});
        }
    }
    std::vector<std::unique_ptr<TBare>> Objects;
    TStringsWithObjects Strings;
};

// Records what the desktop was asked to open.
class TRecordingLauncher : public TDesktopLauncher {
public:
    TRecordingLauncher() { m_previous = InstallDesktopLauncher(this); }
    ~TRecordingLauncher() override { InstallDesktopLauncher(m_previous); }
    QStringList Opened;
    bool OpenUrl(const QString &url) override
    {
        Opened << url;
        return true;
    }
    bool PrintFile(const QString &) override { return false; }
    bool StartProgram(const QString &, const QStringList &) override { return false; }

private:
    TDesktopLauncher *m_previous = nullptr;
};

Money Zl(int zloty) { return Money::FromInteger(zloty); }

class GridService : public ::testing::Test {
protected:
    GridService()
    {
        grid.SetColCount(4);
        list.AddRaw(new TEntry(QStringLiteral(u"Żuraw"), Zl(10)));
        list.AddRaw(new TEntry(QStringLiteral(u"Bocian"), Zl(5), true));
        list.AddRaw(new TEntry(QStringLiteral(u"Czapla"), Zl(7)));
    }
    ~GridService() override { ResetServices(); }

    tVqxObject *Item(int i) { return list.GetItem(i); }
    QString Plain(int row, int col) { return grid.PlainCell(row, col).trimmed(); }

    TTempProgramFolder tmp;
    TVqxGrid grid;
    tVqxList list;
};

} // namespace

TEST_F(GridService, FillsNumberedRowsWithObjectsAndSumsAndSwallowsAFailingRow)
{
    int clicks = 0;
    grid.SetOnClick([&] { ++clicks; });
    FillGridFromList(&grid, &list, true, Item(2));

    ASSERT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.FixedFooters(), 1);
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(grid.Cell(row, 0), GridNumberCell(row));
        EXPECT_EQ(grid.RowObject(row), Item(row - 1));
    }
    EXPECT_EQ(grid.Cell(1, 0), QStringLiteral("<p align=\"alRight\"></>1"));
    EXPECT_EQ(Plain(1, 1), QStringLiteral(u"Żuraw"));
    // The failing row keeps its number, object and what it wrote; the next row follows.
    EXPECT_EQ(Plain(2, 1), QStringLiteral("Bocian"));
    EXPECT_EQ(Plain(2, 2), QString());
    EXPECT_EQ(Plain(3, 1), QStringLiteral("Czapla"));
    // Footer: the count, the sum of column 2 (the failing row added nothing),
    // and nothing for the zero totals.
    EXPECT_EQ(grid.Cell(4, 0), QStringLiteral("<p align=\"alRight\"></><font size=\"7pt\">3</font>"));
    EXPECT_EQ(grid.Cell(4, 2), GridFooterCell(MoneyToText(Zl(17))));
    EXPECT_EQ(grid.Cell(4, 1), QString());
    EXPECT_EQ(grid.Cell(4, 3), QString());
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(grid.HasOnClickSort());
}

TEST_F(GridService, AutoSizingCapsALongTextAndLeavesShortColumnsAlone)
{
    const int cap = 40 * grid.fontMetrics().averageCharWidth();
    // Short texts: the columns are exactly as wide as the grid sizes them.
    FillGridFromList(&grid, &list, true, nullptr);
    std::vector<int> fitted;
    for (int col = 0; col < grid.ColCount(); ++col)
        fitted.push_back(grid.ColWidth(col));
    grid.AutoSizeColumns(true, 4);
    for (int col = 0; col < grid.ColCount(); ++col)
        EXPECT_EQ(grid.ColWidth(col), fitted[size_t(col)]) << "column " << col;
    EXPECT_LT(fitted[1], cap);

    // A 200-character name stops at the cap, on filling and on fitting.
    list.AddRaw(new TEntry(QString(200, QLatin1Char('W')), Zl(1)));
    FillGridFromList(&grid, &list, true, nullptr);
    EXPECT_EQ(grid.ColWidth(1), cap);
    EXPECT_EQ(grid.ColWidth(2), fitted[2]);
    FitGridColumns(&grid, -1, false, false);
    EXPECT_EQ(grid.ColWidth(1), cap);
    grid.AutoSizeColumns(true, 4);
    EXPECT_GT(grid.ColWidth(1), cap); // the grid itself still measures the whole text
}

// The columns fitted to their rows a run at a time: the stretch column takes
// the width the others leave in the view; a view too narrow for that sizes
// it to its cells as the others (it kept its default width, its names cut).
TEST_F(GridService, TheStretchColumnTakesTheRestOrItsCellsWidth)
{
    list.AddRaw(new TEntry(QStringLiteral(u"Spółdzielnia Pracy „Żuraw”"), Zl(1)));
    FillGridFromList(&grid, &list, false, nullptr);
    const int names = grid.WidestCellOf(1, grid.Model().FirstBodyRow(), grid.Model().LastBodyRow());
    grid.show();
    for (const int viewWidth : {2000, 120}) {
        SCOPED_TRACE(viewWidth);
        grid.resize(viewWidth, 300);
        QCoreApplication::sendPostedEvents();
        ASSERT_LE(grid.viewport()->width(), viewWidth);
        grid.SetColWidth(1, 64);
        TGridLongestLines longest;
        WidenGridColumnsFor(&grid, grid.Model().FirstBodyRow(), grid.Model().LastBodyRow(), 1, longest);
        if (viewWidth > 1000)
            EXPECT_GT(grid.ColWidth(1), names) << "the rest of the view";
        else
            EXPECT_GE(grid.ColWidth(1), names) << "as wide as its widest cell";
    }
}

TEST_F(GridService, AnEmptyListGivesOneEmptyBodyRowAndAZeroCount)
{
    FillGridFromList(&grid, &list, false, nullptr);
    tVqxList empty;
    FillGridFromList(&grid, &empty, false, nullptr);
    ASSERT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.FixedFooters(), 1);
    EXPECT_EQ(grid.RowObject(1), nullptr);
    for (int col = 0; col < 4; ++col)
        EXPECT_EQ(grid.Cell(1, col), QString());
    EXPECT_EQ(Plain(2, 0), QStringLiteral("0"));
    for (int col = 1; col < 4; ++col)
        EXPECT_EQ(grid.Cell(2, col), QString());
}

TEST_F(GridService, StringsFormattersAndOtherSources)
{
    TBare bare;
    TStringsWithObjects strings{{QStringLiteral("a\r\nb"), nullptr}, {QStringLiteral("c"), &bare}};
    FillGridFromStrings(&grid, &strings, false, &bare);
    EXPECT_EQ(grid.Cell(1, 1), QStringLiteral("a"));
    EXPECT_EQ(grid.Cell(1, 2), QStringLiteral("b"));
    EXPECT_EQ(grid.RowObject(2), &bare);
    EXPECT_EQ(grid.Cell(2, 1), QStringLiteral("c"));
    EXPECT_EQ(grid.Row(), 2);

    // A list entry with no row of its own.
    tVqxList bareList;
    bareList.AddRaw(new TBare);
    FillGridFromList(&grid, &bareList, false, nullptr);
    EXPECT_EQ(grid.Cell(1, 1), QStringLiteral("X"));
    EXPECT_EQ(grid.Cell(1, 2), QStringLiteral("?"));

    // A formatter wins over the object's own row.
    FillGridFromListEx(&grid, &list, false, nullptr, [](tVqxObject *object, TRowWriter &row, TGridSums &sums) {
        row.SetCell(3, static_cast<TEntry *>(object)->Name.toUpper());
        sums[3] = sums[3] + Zl(1);
    });
    EXPECT_EQ(grid.Cell(2, 3), QStringLiteral("BOCIAN"));
    EXPECT_EQ(grid.Cell(2, 1), QString());
    EXPECT_EQ(Plain(4, 3), MoneyToText(Zl(3)));

    // Neither a list nor strings: the grid stays as it is.
    FillGrid(&grid, TListOrStrings(), true, nullptr, {});
    EXPECT_EQ(grid.Cell(2, 3), QStringLiteral("BOCIAN"));
}

TEST_F(GridService, ASortKeepsObjectsWithTheirRowsAndRenumbers)
{
    FillGridFromList(&grid, &list, false, Item(0));
    grid.SortByColumn(1, true); // Bocian, Czapla, Żuraw
    stdClickSort(&grid);
    EXPECT_EQ(grid.RowObject(1), Item(1));
    EXPECT_EQ(grid.RowObject(3), Item(0));
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(grid.Cell(row, 0), GridNumberCell(row));
    EXPECT_EQ(Plain(4, 0), QStringLiteral("3")); // the footer is no body row
    // The selection stays on its entry: a command after the sort acts on it.
    EXPECT_EQ(GridSelectedObject(&grid), Item(0));

    // One column: no numbering.
    TVqxGrid narrow;
    narrow.SetColCount(1);
    narrow.SetRowCount(3);
    narrow.SetFixedRows(1);
    narrow.SetCell(1, 0, QStringLiteral("b"));
    stdClickSort(&narrow);
    EXPECT_EQ(narrow.Cell(1, 0), QStringLiteral("b"));
}

// Rows given by position and set at once: the same numbers, objects, cells,
// footer, selection and column widths as the strings filled lazily, at any
// count; the numbers' line lengths are counted without writing them.
TEST_F(GridService, RowsSetAtOnceFillAsStringsFilledLazily)
{
    for (const int count : {0, 3, 2100}) {
        SCOPED_TRACE(count);
        TBareEntries entries(count);
        auto &bare = entries.Objects;
        TStringsWithObjects &strings = entries.Strings;
        TGridLazyRows rows;
        rows.Sum = [](tVqxObject *, int item, TGridSums &sums) { sums[2] += Zl(item % 5); };
        rows.Source.Write = [](tVqxObject *, int item, TRowWriter &row) {
            row.SetCell(1, QStringLiteral("Pozycja nr ") + QString::number((item * 37) % 101));
        };
        const tVqxObject *select = count > 2 ? bare[2].get() : nullptr;
        TVqxGrid reference;
        reference.SetColCount(3);
        FillGridFromStringsLazily(&reference, &strings, true, select, rows);
        grid.SetColCount(3);
        FillGridLazily(&grid, count, [&](int item) { return bare[size_t(item)].get(); }, true, select, rows);

        ASSERT_EQ(grid.RowCount(), reference.RowCount());
        for (const int row : {1, 9, 10, 99, 100, 999, 1000, 2100}) {
            int length = 0;
            if (row <= count && grid.Model().SourceLineLength(row, 0, length)) {
                EXPECT_EQ(length, GridLongestLineLength(GridNumberCell(row))) << row;
            }
        }
        for (int row = 0; row < grid.RowCount(); ++row) {
            ASSERT_EQ(grid.RowObject(row), reference.RowObject(row)) << row;
            for (int col = 0; col < 3; ++col)
                ASSERT_EQ(grid.Cell(row, col), reference.Cell(row, col)) << row << " " << col;
        }
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(grid.ColWidth(col), reference.ColWidth(col)) << col;
        EXPECT_EQ(grid.Row(), reference.Row());
    }
}

// A lazily filled grid sorted and renumbered: each row's number is its new
// place, also of a row read before the sort, and the numbers of the rows
// not read wait to be written (their lengths told without writing them).
TEST_F(GridService, ALazilyFilledGridRenumbersAfterASortWithoutWritingItsRows)
{
    const int count = 40;
    TBareEntries entries(count);
    TGridLazyRows rows;
    const auto text = [](int item) { return QStringLiteral("Pozycja %1").arg((item * 7) % count, 2, 10, QLatin1Char('0')); };
    rows.Source.Write = [&](tVqxObject *, int item, TRowWriter &row) { row.SetCell(1, text(item)); };
    grid.SetColCount(2);
    FillGridFromStringsLazily(&grid, &entries.Strings, false, nullptr, rows);
    EXPECT_EQ(grid.Cell(5, 0), GridNumberCell(5)); // read before the sort
    grid.SortByColumn(1, false);
    stdClickSort(&grid);
    int length = 0;
    EXPECT_TRUE(grid.Model().SourceLineLength(30, 0, length)) << "the number waits to be written";
    EXPECT_EQ(length, GridLongestLineLength(GridNumberCell(30)));
    for (int row = 1; row <= count; ++row) {
        EXPECT_EQ(grid.Cell(row, 0), GridNumberCell(row)) << row;
        EXPECT_EQ(grid.Cell(row, 1), text(0).left(8) + QString::number(count - row).rightJustified(2, u'0')) << row;
    }
    EXPECT_EQ(Plain(count + 1, 0), QString::number(count)); // the footer is no body row
    // The sums moved to the top: the entries are numbered from 1 still.
    MoveGridTotalsToTop(&grid);
    grid.SortByColumn(1, true);
    stdClickSort(&grid);
    EXPECT_EQ(grid.Cell(2, 0), GridNumberCell(1));
    EXPECT_EQ(grid.Cell(count + 1, 0), GridNumberCell(count));
    EXPECT_EQ(grid.Cell(count + 1, 1), text(0).left(8) + QString::number(count - 1));
}

TEST_F(GridService, TheSumsMoveToTheTopOnlyFromAFooter)
{
    FillGridFromList(&grid, &list, false, Item(1));
    ASSERT_EQ(grid.Row(), 2);
    MoveGridTotalsToTop(&grid);
    EXPECT_EQ(grid.FixedRows(), 2);
    EXPECT_EQ(grid.FixedFooters(), 0);
    EXPECT_EQ(Plain(1, 0), QStringLiteral("3"));
    EXPECT_EQ(grid.RowObject(2), Item(0));
    EXPECT_EQ(grid.RowObject(4), Item(2));
    EXPECT_EQ(grid.RowObject(grid.Row()), Item(1));
    // Again: nothing more to move; the last entry stays an entry.
    MoveGridTotalsToTop(&grid);
    EXPECT_EQ(grid.FixedRows(), 2);
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(grid.RowObject(4), Item(2));
}

TEST_F(GridService, MovingAnEntryMovesItsRowAndTheSelection)
{
    tVqxObject *second = Item(1);
    FillGridFromList(&grid, &list, false, second);
    MoveGridItem(&grid, &list, second, true);
    EXPECT_EQ(list.IndexOf(second), 0);
    EXPECT_EQ(grid.RowObject(1), second);
    EXPECT_EQ(grid.RowObject(2), Item(1));
    EXPECT_EQ(grid.Cell(1, 0), GridNumberCell(1));
    EXPECT_EQ(grid.Cell(2, 0), GridNumberCell(2));
    EXPECT_EQ(grid.Row(), 1);
    // Already first: nothing moves, the selection stays on it.
    MoveGridItem(&grid, &list, second, true);
    EXPECT_EQ(list.IndexOf(second), 0);
    EXPECT_EQ(grid.Row(), 1);
    // Down to the end, never into the footer.
    MoveGridItem(&grid, &list, second, false);
    MoveGridItem(&grid, &list, second, false);
    MoveGridItem(&grid, &list, second, false);
    EXPECT_EQ(list.IndexOf(second), 2);
    EXPECT_EQ(grid.RowObject(3), second);
    EXPECT_EQ(grid.Row(), 3);
}

TEST_F(GridService, SelectionLookups)
{
    TScriptedDialogSeam seam;
    FillGridFromList(&grid, &list, false, nullptr);
    EXPECT_TRUE(SelectGridObject(&grid, Item(2)));
    EXPECT_EQ(GridSelectedObject(&grid), Item(2));
    TBare stranger;
    EXPECT_FALSE(SelectGridObject(&grid, &stranger));
    EXPECT_FALSE(SelectGridObject(nullptr, Item(0)));
    EXPECT_EQ(GridRowObject(nullptr, 1), nullptr);

    tVqxList empty;
    FillGridFromList(&grid, &empty, false, nullptr);
    try {
        GridSelectedObjectOrError(&grid);
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral(u"Zaznacz na liście jakiś element!")));
    }
}

TEST_F(GridService, TextExportSavesTabbedLinesAndOpensOnlyTextOrHtmlFiles)
{
    FillGridFromList(&grid, &list, false, nullptr);
    grid.SetCell(0, 1, QStringLiteral("<b>Nazwa</b>"));
    grid.SetCell(1, 3, QStringLiteral(u"a|b<br>c"));
    TRecordingLauncher launcher;
    const QString txt = tmp.Root() + QStringLiteral(u"wykaz ą.txt");
    const QString csv = tmp.Root() + QStringLiteral("wykaz.csv");
    {
        TScriptedDialogSeam seam;
        seam.ExpectSaveFile(txt, QStringLiteral("Zapisz")).ExpectMessage(true, QStringLiteral(u"otworzyć ten plik?"));
        ExportGridToTxt(&grid);
        EXPECT_TRUE(seam.AllAnswered());
    }
    const QByteArray bytes = TTempProgramFolder::ReadFile(txt);
    const QList<QStringList> rows = ReadSeparatedRecords(DecodeCp1250(bytes), u'\t');
    ASSERT_GE(rows.size(), 5);
    EXPECT_EQ(rows.at(0), (QStringList{QString(), QStringLiteral("Nazwa"), QString(), QString()}));
    // The lines of a cell stay in its field; a bar is the cell's own text.
    EXPECT_EQ(rows.at(1), (QStringList{QStringLiteral("1"), QStringLiteral(u"Żuraw"), MoneyToText(Zl(10)),
                                       QStringLiteral("a|b\r\nc")}));
    EXPECT_EQ(rows.at(4).first(), QStringLiteral("3"));
    ASSERT_EQ(launcher.Opened.size(), 1);
    EXPECT_TRUE(launcher.Opened.at(0).contains(QStringLiteral("wykaz")));
    {
        // Another kind of file is written but never offered for opening.
        TScriptedDialogSeam seam;
        seam.ExpectSaveFile(csv);
        ExportGridToTxt(&grid);
    }
    EXPECT_TRUE(QFile::exists(csv));
    EXPECT_EQ(launcher.Opened.size(), 1);
    {
        TScriptedDialogSeam seam;
        seam.ExpectSaveFile(QString());
        EXPECT_THROW(ExportGridToTxt(&grid), EVqxIntBreak);
    }
}

// The exports go through the rows a slice at a time (the window answers
// meanwhile): the file is byte for byte the text saved whole; the user's
// Esc, or a listing made anew meanwhile (two listings would be mixed), ends
// it with the file under the name as it was and nothing else left beside it.
TEST_F(GridService, AnExportInStepsIsTheTextSavedWholeAndAStopLeavesTheFileAsItWas)
{
    list.AddRaw(new TEntry(QStringLiteral(u"Wiersz\rz końcem\nlinii"), Zl(3)));
    FillGridFromList(&grid, &list, false, nullptr);
    grid.SetCell(1, 3, QStringLiteral(u"a|b<br>c"));
    // A cell longer than the part the export gathers at a time: the file's
    // bytes come in several parts, joined as one text.
    grid.SetCell(2, 3, QStringLiteral(u"żółw ").repeated(120000));
    const QString folder = tmp.Root() + QStringLiteral("eksport/");
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto bytes = [](const QString &file) { return TTempProgramFolder::ReadFile(file); };
    {
        QStringList lines;
        ControlToTabText(grid, &lines);
        SaveTextFile(folder + QStringLiteral("whole.txt"), lines.join(QStringLiteral("\r\n")));
        GridToHtmlPage(grid, lines, QStringLiteral("Lista"), QStringLiteral("Okres"));
        SaveTextFile(folder + QStringLiteral("whole.htm"), lines.join(QStringLiteral("\r\n")));
    }
    UseSmallestStepWorkSlices(true);
    struct TSlicesBack {
        ~TSlicesBack() { UseSmallestStepWorkSlices(false); }
    } back;
    SaveGridAsTxt(grid, folder + QStringLiteral("steps.txt"));
    SaveGridAsHtml(grid, folder + QStringLiteral("steps.htm"), QStringLiteral("Lista"), QStringLiteral("Okres"));
    EXPECT_EQ(bytes(folder + QStringLiteral("steps.txt")), bytes(folder + QStringLiteral("whole.txt")));
    EXPECT_EQ(bytes(folder + QStringLiteral("steps.htm")), bytes(folder + QStringLiteral("whole.htm")));

    const QString mine = folder + QStringLiteral("lista.txt");
    ASSERT_TRUE(SaveTextFile(mine, QStringLiteral("moja lista")));
    const QByteArray before = bytes(mine);
    const auto filesThere = [&folder] { return QDir(folder).entryList(QDir::Files | QDir::Hidden).size(); };
    const qsizetype files = filesThere();
    // Esc: the silent abort.
    QApplication::postEvent(&grid, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_THROW(SaveGridAsTxt(grid, mine), EVqxIntBreak);
    EXPECT_EQ(bytes(mine), before);
    EXPECT_EQ(filesThere(), files);
    // The listing made anew between two slices.
    QTimer::singleShot(0, &grid, [this] { FillGridFromList(&grid, &list, false, nullptr); });
    try {
        SaveGridAsHtml(grid, mine, QString(), QString());
        ADD_FAILURE() << "a listing made anew during the export was written";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral(u"Lista zmieniła się w trakcie pracy; przerwano.")));
    }
    EXPECT_EQ(bytes(mine), before);
    EXPECT_EQ(filesThere(), files);
}

// Every row of the tab text has the title's fields, whatever its cells hold:
// the list modules' cells of two, three and four lines (an empty line left
// out of the cell), a tab, a quote, a bar or a line break of the data; the
// lines of a cell stay inside its one field. Read back as a spreadsheet reads
// a tab-separated file, the file and the clipboard's text alike. A name a
// spreadsheet would run is read back as text; an amount as it is.
TEST_F(GridService, ATextExportWritesOneFieldPerColumnInEveryRow)
{
    grid.SetColCount(6);
    grid.SetRowCount(5);
    grid.SetFixedRows(1);
    grid.SetFixedFooters(1);
    const QString right = QStringLiteral("<p align=\"alRight\"></><b></>");
    const QString rows[5][6] = {
        {QStringLiteral("Lp"), QStringLiteral("Nabywca"), QStringLiteral("NIP / REGON"), QStringLiteral("Adres"),
         QStringLiteral("Netto"), QStringLiteral("Brutto")},
        // every optional line empty
        {QStringLiteral("1"), CellTwoLines(0, u"Jan Kowalski", u"", true), CellTwoLines(0, u"", u"", false),
         CellFourLines(0, u"", u"", u"", u"", false), right + QStringLiteral("-12,50 zł"),
         right + QStringLiteral("-15,38 zł")},
        // every line there
        {QStringLiteral("2"), CellTwoLines(0, u"Sklep \"Pod Lipą\"; oddział 2", u"00-950 Warszawa, ul. Długa 1", true),
         CellTwoLines(0, u"123-456-32-18", u"012345678", false),
         CellFourLines(0, u"ul. Długa 1", u"00-950 Warszawa", u"tel. 22 111", u"a|b\tc", false),
         right + QStringLiteral("100,00 zł<br>50,00 zł<br>50,00 zł"),
         right + QStringLiteral("114,50 zł<br>61,00 zł<br>53,50 zł")},
        // names a spreadsheet would run, a line break of the data
        {QStringLiteral("3"), CellThreeLines(0, u"=HYPERLINK(\"http://x\")", u"@SUM(A1)", u"=1+1", true),
         CellTwoLines(0, u"-1+cmd", u"", false), QStringLiteral(u"wiersz\ndrugi"), QStringLiteral("=1+1"),
         QString()},
        {QString(), QStringLiteral("Razem:"), QString(), QString(), right + QStringLiteral("87,50 zł"),
         right + QStringLiteral("99,12 zł")},
    };
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 6; ++c)
            grid.SetCell(r, c, rows[r][c]);
    const QString file = tmp.Root() + QStringLiteral("lista.txt");
    SaveGridAsTxt(grid, file);
    QStringList clipboard;
    ControlToTabText(grid, &clipboard);
    const QList<QStringList> fromFile = ReadSeparatedRecords(DecodeCp1250(TTempProgramFolder::ReadFile(file)), u'\t');
    const QList<QStringList> fromClipboard = ReadSeparatedRecords(clipboard.join(QStringLiteral("\r\n")), u'\t');
    for (const QList<QStringList> &read : {fromFile, fromClipboard}) {
        ASSERT_EQ(read.size(), 5);
        for (qsizetype r = 0; r < read.size(); ++r)
            EXPECT_EQ(read[r].size(), 6) << r << ": " << read[r].join(u'|').toStdString();
        const auto field = [&read](int r, int c) { return QString(read[r][c]).replace(QStringLiteral("\r\n"), u"\n"_qs); };
        EXPECT_EQ(read[0], (QStringList{QStringLiteral("Lp"), QStringLiteral("Nabywca"), QStringLiteral("NIP / REGON"),
                                        QStringLiteral("Adres"), QStringLiteral("Netto"), QStringLiteral("Brutto")}));
        EXPECT_EQ(read[1], (QStringList{QStringLiteral("1"), QStringLiteral("Jan Kowalski"), QString(), QString(),
                                        QStringLiteral(u"-12,50 zł"), QStringLiteral(u"-15,38 zł")}));
        EXPECT_EQ(field(2, 1), QStringLiteral(u"Sklep \"Pod Lipą\"; oddział 2\n00-950 Warszawa, ul. Długa 1"));
        EXPECT_EQ(field(2, 2), QStringLiteral(u"123-456-32-18\n012345678"));
        EXPECT_EQ(field(2, 3), QStringLiteral(u"ul. Długa 1\n00-950 Warszawa\ntel. 22 111\na|b c"));
        EXPECT_EQ(field(2, 4), QStringLiteral(u"100,00 zł\n50,00 zł\n50,00 zł"));
        EXPECT_EQ(field(2, 5), QStringLiteral(u"114,50 zł\n61,00 zł\n53,50 zł"));
        EXPECT_EQ(field(3, 1), QStringLiteral(u"'=HYPERLINK(\"http://x\")\n@SUM(A1)\n=1+1"));
        EXPECT_EQ(field(3, 2), QStringLiteral(u"'-1+cmd"));
        EXPECT_EQ(field(3, 3), QStringLiteral(u"wiersz\ndrugi"));
        EXPECT_EQ(field(3, 4), QStringLiteral(u"'=1+1"));
        EXPECT_EQ(read[4][4], QStringLiteral(u"87,50 zł"));
    }
}

// A spreadsheet opens the HTML pages too (a register saved as ".xls"): a
// cell it would run is written with the apostrophe the text exports write,
// a negative amount as it is.
TEST_F(GridService, AnHtmlExportWritesATextASpreadsheetWouldRunAsText)
{
    const struct {
        QString Cell;
        QString Html;
    } cells[] = {
        {QStringLiteral("=1+1"), QStringLiteral("'=1+1")},
        {QStringLiteral("+48 22 111"), QStringLiteral("'+48 22 111")},
        {QStringLiteral("@SUM(A1)"), QStringLiteral("'@SUM(A1)")},
        {QStringLiteral("-1+cmd"), QStringLiteral("'-1+cmd")},
        {QStringLiteral("<b>=HYPERLINK(\"http://x\")</b>"), QStringLiteral("'<b>=HYPERLINK(&quot;http://x&quot;)</b>")},
        {CellTwoLines(0, u"@A", u"b", true), QString()},
        {QStringLiteral(u"-12,50 zł"), QStringLiteral(u"-12,50 zł")},
        {QStringLiteral(u"Żuraw = dźwig"), QStringLiteral(u"Żuraw = dźwig")},
    };
    grid.SetColCount(1);
    grid.SetRowCount(int(std::size(cells)));
    for (int r = 0; r < grid.RowCount(); ++r)
        grid.SetCell(r, 0, cells[r].Cell);
    for (int r = 0; r < grid.RowCount(); ++r) {
        const QString row = GridHtmlRow(grid, r, {0});
        if (cells[r].Html.isEmpty())
            EXPECT_TRUE(row.startsWith(QStringLiteral("<tr><td valign=top>'"))) << row.toStdString();
        else
            EXPECT_EQ(row, QStringLiteral("<tr><td valign=top>") + cells[r].Html + QStringLiteral("</td></tr>"));
    }
}

TEST_F(GridService, HtmlExportEscapesTheDataAndCutsTheDefaultName)
{
    EXPECT_EQ(DefaultHtmlExportName(QStringLiteral("/d"), QStringLiteral("lista_"),
                                    QStringLiteral(u"Wykaz: faktur/VAT za marzec 2007")),
              QStringLiteral("/d/lista_WykazfakturVATzamarz.htm"));
    EXPECT_EQ(DefaultHtmlExportName(QStringLiteral("/d/"), QStringLiteral("mail_"), QString()),
              QStringLiteral("/d/mail_.htm"));

    // The cell shows the text as typed; the page must not run it.
    list.AddRaw(new TEntry(QStringLiteral("<script>alert(1)</script> & \"x\""), Zl(1)));
    FillGridFromList(&grid, &list, false, nullptr);
    QStringList lines;
    GridToHtmlPage(grid, lines, QStringLiteral("Lista <i>"), QStringLiteral("Okres"));
    const QString page = lines.join(QStringLiteral("\r\n"));
    EXPECT_FALSE(page.contains(QStringLiteral("<script")));
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;x&quot;")));
    EXPECT_TRUE(page.contains(QStringLiteral("<font class=title>Lista <i></font><br>")));
    EXPECT_TRUE(page.contains(QStringLiteral("charset=windows-1250")));
    EXPECT_TRUE(page.contains(QStringLiteral(u"<td valign=top>Żuraw</td>")));

    TRecordingLauncher launcher;
    const QString html = tmp.Root() + QStringLiteral("lista.html");
    {
        TScriptedDialogSeam seam;
        seam.ExpectSaveFile(html).ExpectMessage(false, QStringLiteral(u"otworzyć"));
        ExportGridToHtml(&grid, QStringLiteral("Lista"), QString());
    }
    EXPECT_TRUE(DecodeCp1250(TTempProgramFolder::ReadFile(html)).contains(QStringLiteral(u"Żuraw")));
    EXPECT_TRUE(launcher.Opened.isEmpty());
}

TEST_F(GridService, MailAndPrintGoThroughTheServiceRegistry)
{
    FillGridFromList(&grid, &list, false, nullptr);
    {
        TScriptedDialogSeam seam;
        try {
            MailGridAsHtml(&grid, QStringLiteral("Lista"), QString());
            FAIL() << "no error";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral(u"niedostępna")));
        }
        EXPECT_THROW(PrintGrid(&grid, QStringLiteral("Lista"), QString(), false), Exception);
    }

    QStringList mailed;
    AppServices().SendMailMapi.Register([&](const QString &header, const QString &body, const QString &subject,
                                         const QStringList &files, const QString &address, const QString &name) {
        mailed << header << body << subject << files << address << name;
    });
    const QString file = tmp.Root() + QStringLiteral("mail_Lista.htm");
    {
        TScriptedDialogSeam seam;
        seam.ExpectSaveFile(file).ExpectInputBox(
            [](const TInputBoxRequest &request, TInputBoxResult &result) {
                EXPECT_EQ(request.Prompt[0], QStringLiteral(u"Imię i nazwisko"));
                EXPECT_EQ(request.Prompt[1], QStringLiteral(u"Adres e-mail"));
                result.Text[0] = QStringLiteral("Jan Nowak");
                result.Text[1] = QStringLiteral("jan@example.pl");
            },
            QStringLiteral(u"Do kogo wysłać e-mail?"));
        MailGridAsHtml(&grid, QStringLiteral("Lista"), QStringLiteral("Okres"));
        EXPECT_TRUE(seam.AllAnswered());
    }
    EXPECT_EQ(mailed, (QStringList{QStringLiteral("Lista"), QStringLiteral("Okres"), QStringLiteral("Lista"), file,
                                   QStringLiteral("jan@example.pl"), QStringLiteral("Jan Nowak")}));
    EXPECT_TRUE(QFile::exists(file));

    // The popup's print command: title and subtitle from the hint, the Tag as option.
    QStringList printed;
    AppServices().PrintGridTable.Register(
        [&](TVqxGrid &g, const QString &title, const QString &subtitle, bool landscape, int option) {
            EXPECT_EQ(&g, &grid);
            printed << title << subtitle << QString::number(landscape) << QString::number(option);
            return true;
        });
    TGridService service;
    FillGridFromList(&grid, &list, false, nullptr);
    ASSERT_EQ(grid.PopupMenu(), service.stdSgPopupMenu());
    grid.setToolTip(QStringLiteral(u"Wykaz\r\nmarzec 2007"));
    grid.Tag = 6;
    service.stdSgPopupMenu()->setProperty("PopupComponent", QVariant::fromValue(static_cast<QObject *>(&grid)));
    service.goDrukujWykazClick();
    grid.Tag = 0;
    grid.setToolTip(QStringLiteral("Sam tytuł"));
    service.goDrukujWykazClick();
    EXPECT_EQ(printed, (QStringList{QStringLiteral("Wykaz"), QStringLiteral(u"marzec 2007"), QStringLiteral("0"),
                                    QStringLiteral("6"), QStringLiteral(u"Sam tytuł"), QString(), QStringLiteral("0"),
                                    QStringLiteral("-1")}));

    // An object that cannot print itself prints its description instead.
    QString markupTitle;
    Services().PrintMarkup.Register([&](tVqxObject *, const QString &title, const QString &) {
        markupTitle = title;
        return true;
    });
    SelectGridObject(&grid, Item(2));
    service.goDrukujSzczegolyClick();
    EXPECT_EQ(markupTitle, QStringLiteral("Wydruk Czapla"));
}

} // namespace GridServiceTestFile
