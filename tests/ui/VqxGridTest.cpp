#include "ui/VqxGrid.h"

#include "core/Cp1250.h"
#include "core/ErrorLog.h"
#include "core/GridTextCompare.h"
#include "core/TextMarkup.h"
#include "data/VqxList.h"
#include "support/ScriptedUiHooks.h"
#include "support/TempFolder.h"
#include "ui/CellMarkup.h"
#include "ui/ReleaseLater.h"
#include "ui/VqxForm.h"
#include "ui/WinColors.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

QColor At(const QImage &image, QPoint p)
{
    return image.pixelColor(p);
}

// A grid the way the list modules fill it: a title row, body rows with their
// objects, and a footer row with the sums.
struct GridTest : ::testing::Test {
    TTempProgramFolder folder;
    TScriptedUiHooks ui;
    TVqxGrid grid;
    std::vector<std::unique_ptr<tVqxObject>> objects;

    GridTest() { grid.resize(420, 260); }

    // Rows of texts (one list per body row, column 0 first); the footer's
    // column 0 holds the count.
    void Fill(const QStringList &titles, const std::vector<QStringList> &rows, bool footer = true)
    {
        grid.BeginUpdate();
        grid.SetColCount(int(titles.size()));
        grid.SetFixedRows(1);
        grid.SetFixedFooters(footer ? 1 : 0);
        grid.SetRowCount(int(rows.size()) + 1 + (footer ? 1 : 0));
        for (int c = 0; c < titles.size(); ++c)
            grid.SetCell(0, c, titles[c]);
        for (size_t i = 0; i < rows.size(); ++i) {
            const int row = int(i) + 1;
            objects.push_back(std::make_unique<tVqxObject>());
            grid.SetRowObject(row, objects.back().get());
            for (int c = 0; c < rows[i].size(); ++c)
                grid.SetCell(row, c, rows[i][c]);
        }
        if (footer)
            grid.SetCell(grid.RowCount() - 1, 0, QString::number(rows.size()));
        grid.EndUpdate();
    }

    void Show()
    {
        grid.show();
        QCoreApplication::processEvents();
    }

    // The point of a body cell's centre, in the viewport.
    QPoint BodyCentre(int row, int col) { return grid.visualRect(grid.Model().index(row, col)).center(); }

    void ClickTitle(int col)
    {
        QHeaderView *header = grid.horizontalHeader();
        const QPoint p(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, p);
    }
};

} // namespace

TEST(GridModel, KeepsCellsObjectsAndMarkersInsideTheGrid)
{
    TVqxGridModel model;
    model.SetColCount(3);
    model.SetRowCount(4);
    model.SetFixedRows(1);
    model.SetFixedFooters(1);
    EXPECT_EQ(model.FirstBodyRow(), 1);
    EXPECT_EQ(model.LastBodyRow(), 2);
    EXPECT_TRUE(model.IsFooterRow(3));
    EXPECT_FALSE(model.IsBodyRow(0));

    model.SetCell(1, 2, u"c"_qs);
    model.SetCell(1, 3, u"poza"_qs);  // beyond the columns: dropped
    model.SetCell(9, 0, u"poza"_qs);  // beyond the rows
    EXPECT_EQ(model.Cell(1, 2), u"c"_qs);
    EXPECT_EQ(model.Cell(1, 3), QString());
    EXPECT_EQ(model.Cell(-1, 0), QString());

    tVqxObject object;
    model.SetRowObject(2, &object);
    EXPECT_EQ(model.RowObject(2), &object);
    EXPECT_EQ(model.RowOfObject(&object), 2);
    model.SetRowMarker(2, 11); // a marker replaces the object
    EXPECT_EQ(model.RowObject(2), nullptr);
    EXPECT_EQ(model.RowMarker(2), 11);
    EXPECT_EQ(model.RowOfObject(&object), -1);
    model.SetRowObject(2, &object);
    EXPECT_EQ(model.RowMarker(2), 0);

    // A business object writes its cells through the row writer.
    TGridRowWriter writer(model, 2);
    writer.SetCell(1, u"<b>x</b>"_qs);
    writer.SetCell(50, u"poza"_qs);
    EXPECT_EQ(model.Cell(2, 1), u"<b>x</b>"_qs);

    model.SetColCount(2);
    EXPECT_EQ(model.Cell(1, 2), QString());
    model.SetColCount(3);
    EXPECT_EQ(model.Cell(1, 2), QString()); // dropped, not hidden

    model.ClearRow(2);
    EXPECT_EQ(model.Cell(2, 1), QString());
    EXPECT_EQ(model.RowObject(2), nullptr);

    // Edits come in folded to the Windows-1250 set.
    model.SetEditable(true);
    EXPECT_TRUE(model.flags(model.index(1, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    model.setData(model.index(1, 1), u"Łódź ✓"_qs);
    EXPECT_EQ(model.Cell(1, 1), u"Łódź ?"_qs);
}

// Rows let go of (a closed form's grid) are freed once the event loop has
// turned and the releasing thread is through, many rows or few, whether
// handed off from a shown grid or with the model itself; the grid shows none
// of them meanwhile, and the rows' objects stay with their owners.
TEST(GridModel, RowsLetGoOfAreAllFreedAndShownNoMore)
{
    struct TCase {
        int Rows;
        bool DeleteModel;
    };
    for (const TCase c : {TCase{3000, false}, TCase{3000, true}, TCase{5, false}}) {
        SCOPED_TRACE(testing::Message() << c.Rows << " rows, model deleted: " << c.DeleteModel);
        auto grid = std::make_unique<TVqxGrid>();
        grid->resize(300, 200);
        std::vector<std::unique_ptr<tVqxObject>> objects;
        std::vector<QString> kept; // one cell text of every row, shared with the row
        grid->BeginUpdate();
        grid->SetColCount(2);
        grid->SetFixedRows(1);
        grid->SetRowCount(c.Rows + 1);
        for (int row = 1; row <= c.Rows; ++row) {
            objects.push_back(std::make_unique<tVqxObject>());
            grid->SetRowObject(row, objects.back().get());
            kept.push_back(QString::number(row) + u" zł"_qs);
            grid->SetCell(row, 1, kept.back());
        }
        grid->EndUpdate();
        grid->show();
        QCoreApplication::processEvents();
        ASSERT_FALSE(kept.front().isDetached());
        if (c.DeleteModel) {
            grid.reset();
        } else {
            grid->Model().HandOffRows();
            EXPECT_EQ(grid->RowCount(), 0);
            EXPECT_EQ(grid->model()->rowCount(), 0);
            EXPECT_EQ(grid->verticalHeader()->count(), 0);
            EXPECT_EQ(grid->Cell(1, 1), QString());
            EXPECT_EQ(grid->RowObject(1), nullptr);
        }
        QCoreApplication::processEvents();
        WaitForReleases();
        EXPECT_EQ(PendingReleases(), 0u);
        int stillHeld = 0;
        for (const QString &text : kept)
            stillHeld += text.isDetached() ? 0 : 1;
        EXPECT_EQ(stillHeld, 0);
    }
}

// Texts that compare equal (the same first line) keep their order, whichever
// the direction; equal texts too.
TEST(GridModel, SortIsStableInBothDirections)
{
    TVqxGridModel model;
    model.SetColCount(2);
    model.SetRowCount(7);
    model.SetFixedRows(1);
    model.SetFixedFooters(1);
    const QStringList texts = {u"Kraków<br>ul. Długa"_qs, u"Łódź"_qs, u"Kraków<br>Aleje"_qs, u"Gdańsk"_qs,
                               u"Kraków<br>ul. Długa"_qs};
    for (int i = 0; i < 5; ++i) {
        model.SetCell(i + 1, 0, texts[i]);
        model.SetCell(i + 1, 1, QString::number(i));
    }
    const auto compare = [](const QString &a, const QString &b) { return CompareGridTexts(a, b, 0); };
    model.SortBody(0, true, compare);
    QStringList order;
    for (int row = 1; row <= 5; ++row)
        order << model.Cell(row, 1);
    EXPECT_EQ(order, (QStringList{u"3"_qs, u"0"_qs, u"2"_qs, u"4"_qs, u"1"_qs}));
    model.SortBody(0, false, compare);
    order.clear();
    for (int row = 1; row <= 5; ++row)
        order << model.Cell(row, 1);
    EXPECT_EQ(order, (QStringList{u"1"_qs, u"0"_qs, u"2"_qs, u"4"_qs, u"3"_qs}));
}

TEST(GridModel, AComparisonThatRaisesLeavesTheOrder)
{
    TVqxGridModel model;
    model.SetColCount(1);
    model.SetRowCount(4);
    for (int row = 0; row < 4; ++row)
        model.SetCell(row, 0, QString::number(4 - row));
    EXPECT_THROW(model.SortBody(0, true, [](const QString &, const QString &) -> int { throw std::runtime_error("x"); }),
                 std::runtime_error);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(model.Cell(row, 0), QString::number(4 - row));
}

// A title click sorts the body by the system's comparison: amounts as
// amounts, document numbers by year and then number; each row keeps its
// object, the title and the footer stay, a second click turns the order.
// A grid with no row picked, entered by the keyboard (Tab), picks none: a
// command then says nothing is picked; an arrow key picks the first row.
TEST_F(GridTest, TabIntoAGridWithNoRowPickedPicksNone)
{
    Fill({u"Lp"_qs, u"Numer"_qs}, {{u"1"_qs, u"FV/1"_qs}, {u"2"_qs, u"FV/2"_qs}, {u"3"_qs, u"FV/3"_qs}});
    Show();
    // As a listing made anew leaves it: a new model state, no current row.
    grid.setCurrentIndex({});
    grid.reset();
    ASSERT_FALSE(grid.currentIndex().isValid());
    QFocusEvent tab(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&grid, &tab);
    EXPECT_FALSE(grid.currentIndex().isValid());
    // A further Tab in the grid (which moves between cells once one is
    // current) picks none either.
    QKeyEvent next(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(&grid, &next);
    EXPECT_FALSE(grid.currentIndex().isValid());
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&grid, &down);
    EXPECT_EQ(grid.currentIndex().row(), grid.Model().FirstBodyRow());
}

TEST_F(GridTest, TitleClickSortsByMoneyAndDocumentNumberAndRowsKeepTheirObjects)
{
    const std::vector<QStringList> rows = {
        {u"1"_qs, u"<p align=\"alRight\"></>1.234,56</b>"_qs, u"12/2006</>"_qs},
        {u"2"_qs, u"<p align=\"alRight\"></><font color=\"#A61A32\">-5,00</font></b>"_qs, u"1/2007</>"_qs},
        {u"3"_qs, u"<p align=\"alRight\"></>12,30</b>"_qs, u"<b>FV/2/2006</b>"_qs},
        {u"4"_qs, u"<p align=\"alRight\"></>100,00</b>"_qs, u"10/2006</>"_qs},
        {u"5"_qs, u"<p align=\"alRight\"></>9,99</b>"_qs, u"3/2007</>"_qs},
    };
    Fill({u"Lp"_qs, u"Kwota"_qs, u"Numer"_qs}, rows);
    grid.SetCell(6, 1, u"<p align=\"alRight\"></><font size=\"7pt\">1.351,85</font>"_qs);
    std::map<tVqxObject *, QStringList> texts;
    for (int row = 1; row <= 5; ++row)
        texts[grid.RowObject(row)] = rows[size_t(row - 1)];
    std::vector<int> sorted;
    grid.SetOnClickSort([&](int col) { sorted.push_back(col); });
    Show();
    grid.SelectRow(3);
    tVqxObject *current = grid.RowObject(3);

    struct Case {
        int col;
        QStringList ascending; // the texts' plain values top to bottom
    } cases[] = {
        {1, {u"-5,00"_qs, u"9,99"_qs, u"12,30"_qs, u"100,00"_qs, u"1.234,56"_qs}},
        {2, {u"FV/2/2006"_qs, u"10/2006"_qs, u"12/2006"_qs, u"1/2007"_qs, u"3/2007"_qs}},
    };
    for (const Case &c : cases) {
        for (const bool ascending : {true, false}) {
            ClickTitle(c.col);
            EXPECT_EQ(grid.SortColumn(), c.col);
            EXPECT_EQ(grid.SortAscending(), ascending);
            ASSERT_FALSE(sorted.empty());
            EXPECT_EQ(sorted.back(), c.col);
            for (int i = 0; i < 5; ++i) {
                const int row = ascending ? 1 + i : 5 - i;
                EXPECT_EQ(grid.PlainCell(row, c.col), c.ascending[i]) << "column " << c.col << " row " << row;
                // every row still carries the object its texts came from
                const QStringList &own = texts.at(grid.RowObject(row));
                for (int col = 0; col < 3; ++col)
                    EXPECT_EQ(grid.Cell(row, col), own[col]);
            }
            for (int row = 1; row < 5; ++row) {
                const int order = CompareGridTexts(grid.Cell(row, c.col), grid.Cell(row + 1, c.col), 0);
                EXPECT_TRUE(ascending ? order <= 0 : order >= 0);
            }
            EXPECT_EQ(grid.Cell(0, c.col), c.col == 1 ? u"Kwota"_qs : u"Numer"_qs);
            EXPECT_EQ(grid.PlainCell(6, 1), u"1.351,85"_qs);
            EXPECT_EQ(grid.Row(), grid.RowOfObject(current)); // the current row went with its row
        }
    }
    EXPECT_EQ(sorted.size(), 4u);
    grid.ResetSortOrder();
    EXPECT_EQ(grid.SortColumn(), -1);

    // The custom comparison, when set, decides instead.
    grid.SetCustomCompare([](const QString &a, const QString &b) { return QString::compare(a, b); });
    grid.SortByColumn(2, true);
    EXPECT_EQ(grid.PlainCell(1, 2), u"1/2007"_qs); // as texts: "1/2007</>" < "10/2006</>"
    EXPECT_EQ(sorted.size(), 4u);                  // sorting by code does not run the click-sort handler
}

TEST_F(GridTest, TheFirstClickOnEachTitleOfAFormsGridGoesToTheLogWithItsTime)
{
    const auto sorts = [] {
        QStringList lines;
        const QString log = DecodeCp1250(TTempProgramFolder::ReadFile(ErrorLogFileName()));
        for (const QString &line : log.split(QStringLiteral("\r\n")))
            if (line.contains(QStringLiteral("OK Posortowano: ")))
                lines << line.section(QStringLiteral(" - "), 2);
        return lines;
    };
    TVqxForm form;
    form.setWindowTitle(QStringLiteral("Lista testowa"));
    grid.setParent(&form);
    Fill({u"Lp"_qs, u"<b>Kwota</b>"_qs, u"Numer"_qs}, {{u"1"_qs, u"2,00"_qs, u"1/2007"_qs}, {u"2"_qs, u"1,00"_qs, u"2/2007"_qs}});
    form.show();
    QCoreApplication::processEvents();
    ClickTitle(1);
    ClickTitle(1); // the other way: not logged again
    ClickTitle(2);
    const QStringList lines = sorts();
    ASSERT_EQ(lines.size(), 2) << lines.join(u'|').toStdString();
    const QRegularExpression line(QStringLiteral(u"^OK Posortowano: Lista testowa, (Kwota|Numer), \\d+,\\d{3} s$"));
    for (const QString &l : lines)
        EXPECT_TRUE(line.match(l).hasMatch()) << l.toStdString();
    EXPECT_TRUE(lines[0].contains(u"Kwota"_qs));
    EXPECT_TRUE(lines[1].contains(u"Numer"_qs));
    // A grid on no form (a dialog's own) is not logged.
    grid.setParent(nullptr);
    Show();
    ClickTitle(0);
    EXPECT_EQ(sorts().size(), 2);
}

// The footer cells are drawn under their columns whatever the widths and the
// horizontal scroll; the last body row can be scrolled clear of the footer.
TEST_F(GridTest, FooterStaysUnderItsColumnsAfterResizingAndScrolling)
{
    std::vector<QStringList> rows;
    for (int i = 1; i <= 40; ++i)
        rows.push_back({QString::number(i), u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs});
    Fill({u"Lp"_qs, u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs, u"E"_qs}, rows);
    for (int col = 0; col < 6; ++col)
        grid.SetColWidth(col, 90);
    const int footer = grid.RowCount() - 1;
    grid.SetCell(footer, 3, u"<p align=\"alRight\"></><font size=\"7pt\">12,50</font>"_qs);
    // the sums' column in red, in every row, so that the picture shows where each part draws it
    grid.SetCellColorHook([](int, int col, bool, TGridCellStyle &style) {
        if (col == 3)
            style.Background = QColor(255, 0, 0);
    });
    Show();

    auto check = [&](const char *when) {
        const QImage image = grid.grab().toImage();
        const QRect footerCell = grid.CellRect(footer, 3);
        ASSERT_FALSE(footerCell.isEmpty()) << when;
        const QRect body = grid.CellRect(grid.rowAt(0), 3);
        ASSERT_FALSE(body.isEmpty()) << when;
        EXPECT_EQ(footerCell.left(), body.left()) << when;
        EXPECT_EQ(footerCell.width(), body.width()) << when;
        EXPECT_GT(footerCell.top(), body.bottom()) << when;
        // what is drawn: red inside the footer cell, not in its neighbours
        const int y = footerCell.center().y();
        for (const int x : {footerCell.left() + 2, footerCell.center().x(), footerCell.right() - 1}) {
            if (x >= 0 && x < image.width()) {
                EXPECT_EQ(At(image, QPoint(x, y)), QColor(255, 0, 0)) << when << " x " << x;
            }
        }
        for (const int x : {footerCell.left() - 4, footerCell.right() + 4}) {
            if (x >= 0 && x < image.width() - grid.verticalScrollBar()->width()) {
                EXPECT_NE(At(image, QPoint(x, y)), QColor(255, 0, 0)) << when << " x " << x;
            }
        }
        // and the title cell of the same column is above it
        const QRect title = grid.CellRect(0, 3);
        EXPECT_EQ(title.left(), footerCell.left()) << when;
    };
    check("at first");
    grid.SetColWidth(1, 170);
    grid.SetColWidth(2, 30);
    QCoreApplication::processEvents();
    check("after resizing");
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum() / 2 + 7);
    QCoreApplication::processEvents();
    check("after scrolling");
    grid.HideColumn(2);
    QCoreApplication::processEvents();
    check("with a hidden column");
    EXPECT_TRUE(grid.CellRect(footer, 2).isEmpty());

    // The last body row scrolled into view stands above the footer strip.
    const int last = grid.Model().LastBodyRow();
    grid.SelectRow(last);
    QCoreApplication::processEvents();
    const QRect lastCell = grid.CellRect(last, 1);
    ASSERT_FALSE(lastCell.isEmpty());
    EXPECT_LE(lastCell.bottom(), grid.CellRect(footer, 1).top());
    // The keyboard stays in the body.
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.Row(), last);
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(grid.Row(), 1);
}

// A list module grows the picked row to show its further lines, after the
// keyboard scrolled to it: the last row, grown, still ends above the footer.
TEST_F(GridTest, TheLastRowGrownWhenPickedIsScrolledWholeAboveTheFooter)
{
    std::vector<QStringList> rows;
    for (int i = 1; i <= 40; ++i)
        rows.push_back({QString::number(i), u"a"_qs});
    Fill({u"Lp"_qs, u"A"_qs}, rows);
    const int footer = grid.RowCount() - 1;
    grid.SetOnClick([this] {
        grid.SetRowHeight(grid.Row(), 3 * grid.DefaultRowHeight());
        grid.ScrollInView();
    });
    Show();
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    const int last = grid.Model().LastBodyRow();
    ASSERT_EQ(grid.Row(), last);
    ASSERT_EQ(grid.RowHeight(last), 3 * grid.DefaultRowHeight());
    const QRect lastCell = grid.CellRect(last, 1);
    ASSERT_FALSE(lastCell.isEmpty());
    EXPECT_LE(lastCell.bottom(), grid.CellRect(footer, 1).top());
}

TEST_F(GridTest, MovingTheFooterToTheTopMakesItASecondTitleRow)
{
    Fill({u"Lp"_qs, u"Kwota"_qs}, {{u"1"_qs, u"5,00"_qs}, {u"2"_qs, u"7,00"_qs}});
    grid.SetCell(3, 1, u"12,00"_qs);
    Show();
    const int titleHeight = grid.horizontalHeader()->height();
    grid.MoveRow(3, 1);
    grid.SetFixedFooters(0);
    grid.SetFixedRows(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.Cell(1, 1), u"12,00"_qs);
    EXPECT_EQ(grid.horizontalHeader()->height(), titleHeight + grid.RowHeight(1));
    EXPECT_TRUE(grid.findChild<QWidget *>(u"sgFooter"_qs)->isHidden());
    EXPECT_EQ(grid.CellRect(1, 1).top(), grid.CellRect(0, 1).bottom() + 2); // under the title, past its grid line
    EXPECT_EQ(grid.Model().FirstBodyRow(), 2);
    EXPECT_EQ(grid.PlainCell(2, 1), u"5,00"_qs);
}

TEST_F(GridTest, ALinkClickReportsRowColumnAndAddress)
{
    std::vector<QStringList> rows;
    for (int i = 1; i <= 5; ++i)
        rows.push_back({QString::number(i), u"<a href=\"F:%1\">Faktura %1/2007</a> dla Nowaka</>"_qs.arg(i * 10)});
    Fill({u"Lp"_qs, u"Dokument"_qs}, rows);
    grid.SetColWidth(1, 300);
    int clicks = 0;
    grid.SetOnClick([&] { ++clicks; });
    Show();
    QSignalSpy spy(&grid, &TVqxGrid::AnchorClicked);

    const QRect cell = grid.visualRect(grid.Model().index(3, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 12, cell.center().y()));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 3);
    EXPECT_EQ(spy.at(0).at(1).toInt(), 1);
    EXPECT_EQ(spy.at(0).at(2).toString(), u"F:30"_qs);
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(clicks, 1);

    // Beside the link: a plain click.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 4, cell.center().y()));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(clicks, 2);
    // Making a row current by code runs no handler; Click runs it.
    grid.SelectRow(5);
    EXPECT_EQ(clicks, 2);
    grid.Click();
    EXPECT_EQ(clicks, 3);
    // The keyboard does.
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(grid.Row(), 4);
    EXPECT_EQ(clicks, 4);
}

// A right press on a body row picks it as a left click does, and before the
// module's menu opens, so the menu's commands act on the row pointed at: the
// hook sees the row current, the row grown when picked (as the list modules
// grow it) follows. A right press on the title row, the footer or the blank
// below the rows picks nothing. The press goes through the window, as the
// platform's press does, so the menu comes as it does for the user.
TEST_F(GridTest, ARightPressOnARowPicksItBeforeTheMenuOpens)
{
    std::vector<QStringList> rows;
    for (int i = 1; i <= 5; ++i)
        rows.push_back({QString::number(i), u"a"_qs});
    Fill({u"Lp"_qs, u"A"_qs}, rows);
    const int tall = 2 * grid.DefaultRowHeight();
    std::vector<int> picked;
    grid.SetOnClick([&] {
        for (int row = grid.Model().FirstBodyRow(); row <= grid.Model().LastBodyRow(); ++row)
            grid.SetRowHeight(row, row == grid.Row() ? tall : grid.DefaultRowHeight());
        picked.push_back(grid.Row());
    });
    // What the menu found picked when it was asked for.
    std::vector<std::pair<int, size_t>> menus;
    grid.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&grid, &QWidget::customContextMenuRequested,
                     [&] { menus.push_back({grid.Row(), picked.size()}); });
    Show();
    grid.SelectRow(2);
    grid.Click();
    ASSERT_EQ(picked, (std::vector<int>{2}));

    const auto rightClick = [this](QWidget *on, QPoint at) {
        const QPoint inWindow = on->mapTo(&grid, at);
        QTest::mousePress(grid.windowHandle(), Qt::RightButton, {}, inWindow);
        QTest::mouseRelease(grid.windowHandle(), Qt::RightButton, {}, inWindow);
        QCoreApplication::processEvents();
    };
    rightClick(grid.viewport(), BodyCentre(4, 1));
    EXPECT_EQ(grid.Row(), 4);
    EXPECT_EQ(picked, (std::vector<int>{2, 4}));
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0], (std::pair<int, size_t>{4, 2}));
    EXPECT_EQ(grid.RowHeight(4), tall);
    EXPECT_EQ(grid.RowHeight(2), grid.DefaultRowHeight());

    // Again on the picked row: picked again, as a left click would.
    rightClick(grid.viewport(), BodyCentre(4, 0));
    EXPECT_EQ(picked, (std::vector<int>{2, 4, 4}));

    QWidget *footer = grid.findChild<QWidget *>(u"sgFooter"_qs);
    ASSERT_TRUE(footer && footer->isVisible());
    const QRect last = grid.visualRect(grid.Model().index(grid.Model().LastBodyRow(), 1));
    const QPoint below(last.center().x(), last.bottom() + 4);
    ASSERT_LT(below.y(), footer->geometry().top() - grid.viewport()->y());
    QHeaderView *header = grid.horizontalHeader();
    const struct {
        const char *place;
        QWidget *on;
        QPoint at;
    } elsewhere[] = {{"title row", header->viewport(), header->viewport()->rect().center()},
                     {"footer", footer, footer->rect().center()},
                     {"blank below the rows", grid.viewport(), below}};
    for (const auto &c : elsewhere) {
        SCOPED_TRACE(c.place);
        rightClick(c.on, c.at);
        EXPECT_EQ(grid.Row(), 4);
        EXPECT_EQ(picked.size(), 3u);
        EXPECT_EQ(grid.RowHeight(4), tall);
    }
}

TEST_F(GridTest, BandsSelectionAndTheColourHookColourTheBody)
{
    std::vector<QStringList> rows(6, QStringList{u"x"_qs, QString()});
    Fill({u"Lp"_qs, u"A"_qs}, rows, false);
    grid.SetBanding(true);
    grid.SetBandColor1(clWhite);
    grid.SetBandColor2(0x80FFFF); // $BBGGRR: light yellow
    grid.SetSelectionColor(clNavy);
    grid.SetFixedColor(clSilver);
    grid.SetCellColorHook([](int row, int col, bool, TGridCellStyle &style) {
        if (row == 5 && col == 1)
            style.Background = ColorFromWin(clYellow);
    });
    Show();
    grid.SelectRow(4);
    QCoreApplication::processEvents();
    const QImage image = grid.grab().toImage();
    auto background = [&](int row, int col) {
        const QRect r = grid.CellRect(row, col);
        return At(image, QPoint(r.right() - 2, r.top() + 2));
    };
    EXPECT_EQ(background(0, 1), ColorFromWin(clSilver));
    EXPECT_EQ(background(1, 1), ColorFromWin(clWhite));
    EXPECT_EQ(background(2, 1), ColorFromWin(0x80FFFF));
    EXPECT_EQ(background(3, 1), ColorFromWin(clWhite));
    EXPECT_EQ(background(4, 1), ColorFromWin(clNavy));
    EXPECT_EQ(background(5, 1), ColorFromWin(clYellow));
    EXPECT_EQ(grid.CellStyle(4, 1).Background, ColorFromWin(clNavy));

    // A fixed column keeps the fixed colour, selected or not.
    grid.SetFixedCols(1);
    QCoreApplication::processEvents();
    const QImage fixed = grid.grab().toImage();
    const QRect r = grid.CellRect(4, 0);
    EXPECT_EQ(At(fixed, QPoint(r.right() - 2, r.top() + 2)), ColorFromWin(clSilver));
}

// Only what is shown is laid out: filling many rows lays out nothing,
// painting lays out the visible cells, and rows sized to their content are
// measured as they come into view.
TEST_F(GridTest, OnlyVisibleRowsAreLaidOutAndSized)
{
    const QString threeLines = u"<b>Kowalski Jan</b><br>ul. Długa 5<br>00-950 Warszawa</>"_qs;
    std::vector<QStringList> rows(20000, QStringList{u"<p align=\"alRight\"></>1"_qs, threeLines, threeLines});
    Fill({u"Lp"_qs, u"Nabywca"_qs, u"Odbiorca"_qs}, rows);
    for (int col = 0; col < 3; ++col)
        grid.SetColWidth(col, 120);
    EXPECT_EQ(grid.MarkupRenderer().CachedLayouts(), 0);

    grid.AutoSizeRows(4);
    EXPECT_EQ(grid.MarkupRenderer().CachedLayouts(), 4); // the title and the footer row
    Show();
    grid.grab();
    const int laidOut = grid.MarkupRenderer().CachedLayouts();
    EXPECT_GT(laidOut, 0);
    EXPECT_LT(laidOut, 3 * 20 + 8); // a few rows of three columns, not 20,000

    const int single = grid.RowHeight(grid.Model().LastBodyRow());
    EXPECT_EQ(single, grid.DefaultRowHeight()); // not shown: not measured
    EXPECT_GT(grid.RowHeight(1), single);        // three lines
    EXPECT_GT(grid.RowHeight(2), grid.DefaultRowHeight());

    grid.SelectRow(grid.Model().LastBodyRow());
    grid.grab();
    EXPECT_EQ(grid.RowHeight(grid.Model().LastBodyRow()), grid.RowHeight(1));
    EXPECT_EQ(grid.RowHeight(10000), grid.DefaultRowHeight());

    grid.SetDefaultRowHeight(30); // ends the sizing
    EXPECT_FALSE(grid.AutoSizingRows());
    EXPECT_EQ(grid.RowHeight(1), 30);
}

// A grid keeps the layouts of about two screens of what it draws, not a
// fixed thousands (each costs kilobytes): paged through 5,000 rows of
// distinct texts it keeps no more, and the screen of a page ago is still
// laid out when the user pages back to it.
TEST_F(GridTest, KeepsTheLayoutsOfAboutTwoScreens)
{
    std::vector<QStringList> rows;
    for (int i = 0; i < 5000; ++i)
        rows.push_back({QString::number(i + 1), u"<b>Nabywca %1</b>"_qs.arg(i), u"%1,00"_qs.arg(i)});
    Fill({u"Lp"_qs, u"Nabywca"_qs, u"Kwota"_qs}, rows);
    grid.resize(420, 1400); // two screens of more cells than a small grid keeps anyway
    Show();
    grid.grab();
    TCellMarkupRenderer &renderer = grid.MarkupRenderer();
    const int screen = renderer.CachedLayouts();
    ASSERT_GT(2 * screen, 256);
    QScrollBar *bar = grid.verticalScrollBar();
    const auto layoutOf = [&](int row, int col) {
        return renderer.Layout(grid.Cell(row, col), grid.CellStyle(row, col).Font,
                               grid.visualRect(grid.Model().index(row, col)).width() - 4, false);
    };
    for (int page = 1; page <= 40; ++page) {
        bar->setValue(bar->value() + bar->pageStep());
        grid.grab();
    }
    EXPECT_LE(renderer.CachedLayouts(), 2 * screen + 64 + 8);
    EXPECT_LE(renderer.CacheLimit(), 2 * screen + 64 + 8);

    // Every text of the screen (held here, so that one laid out again
    // cannot take the same address).
    std::vector<std::pair<int, std::shared_ptr<const TCellMarkupLayout>>> before;
    for (int row = grid.rowAt(2); row >= 0 && grid.rowViewportPosition(row) < grid.viewport()->height(); ++row)
        for (int col = 0; col < 3; ++col)
            before.emplace_back(row * 3 + col, layoutOf(row, col));
    bar->setValue(bar->value() + bar->pageStep());
    grid.grab();
    bar->setValue(bar->value() - bar->pageStep());
    grid.grab();
    int again = 0;
    for (const auto &[cell, layout] : before)
        again += layoutOf(cell / 3, cell % 3).get() != layout.get() ? 1 : 0;
    EXPECT_EQ(again, 0) << "of " << before.size() << " texts laid out again";
}

// A row lower than its text shows the lines that fit whole and no part of
// the next one: one line high, one line; two high, two; as high as the text,
// all of them.
TEST_F(GridTest, ARowShowsOnlyTheLinesOfItsTextThatFitWhole)
{
    const QString threeLines = u"Ag<br>Ag<br>Ag"_qs;
    std::vector<QStringList> rows(5, QStringList{threeLines});
    Fill({u"Tekst"_qs}, rows, false);
    grid.SetColWidth(0, 120);
    grid.resize(300, 400);
    const int line = grid.fontMetrics().lineSpacing();
    const struct {
        int Height;
        int Lines;
    } cases[] = {{line + 6, 1}, {line + line / 2 + 6, 1}, {2 * line + 6, 2}, {2 * line + line * 2 / 3 + 6, 2},
                 {3 * line + 6, 3}};
    for (int i = 0; i < 5; ++i)
        grid.SetRowHeight(i + 1, cases[i].Height);
    Show();
    const QImage image = grid.grab().toImage();
    for (int i = 0; i < 5; ++i) {
        const int row = i + 1;
        const QRect r = grid.CellRect(row, 0).adjusted(0, 0, -1, -1); // without the grid line
        ASSERT_EQ(grid.RowHeight(row), cases[i].Height);
        const QColor background = At(image, QPoint(r.right() - 2, r.top() + 1));
        // The bands of pixel rows holding ink, top to bottom, and their heights.
        QList<int> bands;
        bool inInk = false;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            bool ink = false;
            for (int x = r.left(); x <= r.right() && !ink; ++x)
                ink = At(image, QPoint(x, y)) != background;
            if (ink && !inInk)
                bands.append(0);
            if (ink)
                ++bands.last();
            inInk = ink;
        }
        EXPECT_EQ(bands.size(), cases[i].Lines) << "row " << row << ", " << cases[i].Height << " px";
        for (int b = 1; b < bands.size(); ++b)
            EXPECT_EQ(bands[b], bands[0]) << "row " << row << ": line " << b + 1 << " shown whole";
    }
}

TEST_F(GridTest, RowsSizedToTheirContentTakeTheirHeightsAlongWhenSorted)
{
    std::vector<QStringList> rows;
    for (int i = 0; i < 8; ++i)
        rows.push_back({QString::number(i), i % 2 ? u"b<br>b<br>b"_qs : u"a"_qs});
    Fill({u"Lp"_qs, u"Tekst"_qs}, rows);
    grid.AutoSizeRows(4);
    grid.resize(300, 600);
    Show();
    grid.grab();
    const int tall = grid.RowHeight(2);
    const int low = grid.RowHeight(1);
    ASSERT_GT(tall, low);
    grid.SortByColumn(1, false); // the three-line cells first
    grid.grab();
    for (int row = 1; row <= 8; ++row)
        EXPECT_EQ(grid.RowHeight(row), row <= 4 ? tall : low) << row;
}

TEST_F(GridTest, ColumnsAreSizedToTheirWidestCellAlsoInLargeGrids)
{
    const QString wide = u"<b>Przedsiębiorstwo Handlowo-Usługowe „Kowalski”</b>"_qs;
    std::vector<QStringList> rows(3000, QStringList{u"1"_qs, u"Nowak</>"_qs, u"ab"_qs});
    rows[2500][1] = wide; // deep inside a grid too large to measure every cell
    Fill({u"Lp"_qs, u"Nazwa"_qs, u"X"_qs}, rows);
    grid.HideColumn(2);
    grid.SetColWidth(2, 77);
    grid.AutoSizeColumns(true, 4);
    const int width = grid.ColWidth(1);
    EXPECT_EQ(grid.ColWidth(2), 0); // hidden: left alone

    TVqxGrid small;
    small.SetColCount(2);
    small.SetRowCount(2);
    small.SetCell(1, 1, wide);
    small.AutoSizeColumns(true, 4);
    EXPECT_EQ(width, small.ColWidth(1));
    EXPECT_GT(width, small.MarkupRenderer().Measure(u"Przedsiębiorstwo Handlowo-Usługowe"_qs, small.font()).width());
    // as wide as the laid-out cell, plus the margin and the grid line
    EXPECT_EQ(width, int(std::ceil(small.MarkupRenderer().Measure(wide, small.font()).width())) + 4 + 1);

    // The same text in a row the colour hook makes bold is measured in bold.
    TVqxGrid hooked;
    hooked.SetColCount(1);
    hooked.SetRowCount(3);
    hooked.SetCell(1, 0, u"Nowak"_qs);
    hooked.SetCell(2, 0, u"Nowak"_qs);
    hooked.AutoSizeColumns(true, 0);
    const int plain = hooked.ColWidth(0);
    hooked.SetCellColorHook([](int row, int, bool, TGridCellStyle &style) { style.Font.setBold(row == 2); });
    hooked.AutoSizeColumns(true, 0);
    QFont bold = hooked.font();
    bold.setBold(true);
    EXPECT_EQ(hooked.ColWidth(0), int(std::ceil(hooked.MarkupRenderer().Measure(u"Nowak"_qs, bold).width())) + 1);
    EXPECT_GT(hooked.ColWidth(0), plain);
    grid.UnhideColumn(2);
    EXPECT_EQ(grid.ColWidth(2), 77);
}

// Rows written by their source when first read: the cells, the sort and the
// column widths are those of the rows written at once, and only the rows
// read (shown, measured, exported) are written.
TEST_F(GridTest, PendingRowsAreWrittenWhenReadAndSortAndSizeAsWritten)
{
    // 3,000 rows (past the rows column sizing measures one by one); the
    // object's number is its item; names repeat, one is long and deep.
    const int count = 3000;
    const auto name = [](int item) {
        return item == 2500 ? u"Przedsiębiorstwo Handlowo-Usługowe „Kowalski”"_qs
                            : u"Nowak & syn "_qs + QString::number(item % 7);
    };
    const auto number = [](int item) { return QString::number(item % 10) + u"/"_qs + QString::number(2000 + item % 3); };
    const auto cells = [&](int item) {
        return QStringList{u"<b>"_qs + EscapeMarkup(number(item)) + u"</b><br>FV"_qs,
                           u"<b>"_qs + EscapeMarkup(name(item)) + u"</b><br>ul. Krótka 1"_qs};
    };
    std::vector<QStringList> rows(size_t(count), QStringList{u"1"_qs, QString(), QString()});
    for (int i = 0; i < count; ++i)
        rows[size_t(i)] = QStringList{QString::number(i + 1)} + cells(i);
    Fill({u"Lp"_qs, u"Numer"_qs, u"Nazwa"_qs}, rows); // the reference: every row written
    TVqxGrid lazy;
    lazy.resize(420, 260);
    lazy.BeginUpdate();
    lazy.SetColCount(3);
    lazy.SetFixedRows(1);
    lazy.SetFixedFooters(1);
    lazy.SetRowCount(count + 2);
    int written = 0, sortTexts = 0;
    TGridRowSource source;
    source.Write = [&](tVqxObject *, int item, TRowWriter &row) {
        ++written;
        const QStringList texts = cells(item);
        row.SetCell(1, texts[0]);
        row.SetCell(2, texts[1]);
    };
    source.SortText = [&](tVqxObject *, int item, int col, QString &text) {
        ++sortTexts;
        text = EscapeMarkup(col == 1 ? number(item) : name(item));
        return true;
    };
    source.LineLength = [&](tVqxObject *, int item, int col) {
        return int(col == 1 ? std::max(number(item).size(), qsizetype(2)) : std::max(name(item).size(), qsizetype(12)));
    };
    lazy.Model().SetRowSource(source);
    for (int i = 0; i < count; ++i) {
        lazy.SetRowObject(i + 1, objects[size_t(i)].get());
        lazy.SetCell(i + 1, 0, QString::number(i + 1));
        lazy.Model().SetRowPending(i + 1, i);
    }
    lazy.EndUpdate();
    EXPECT_EQ(written, 0);

    // Sizing writes only the rows it measures; the widths are the same.
    grid.AutoSizeColumns(true, 4);
    lazy.AutoSizeColumns(true, 4);
    for (int col = 0; col < 3; ++col)
        EXPECT_EQ(lazy.ColWidth(col), grid.ColWidth(col)) << col;
    EXPECT_LT(written, 100);

    // Sorting reads the source's texts; the order is that of the cells, and
    // a second sort of the column asks the source nothing.
    for (const auto &[col, ascending] : std::vector<std::pair<int, bool>>{{1, true}, {2, false}, {1, false}, {2, true}}) {
        const int asked = sortTexts;
        grid.SortByColumn(col, ascending);
        lazy.SortByColumn(col, ascending);
        for (int row = 1; row <= count; ++row)
            ASSERT_EQ(lazy.RowObject(row), grid.RowObject(row)) << col << " " << row;
        if (sortTexts - asked == 0) {
            EXPECT_TRUE(col == 1 ? !ascending : ascending) << "only a second sort takes the kept ranks";
        }
    }
    EXPECT_EQ(sortTexts, 2 * count);
    EXPECT_LT(written, 100);

    // A write to a row not written yet comes after the row's own cells;
    // column 0 is the filler's and writes nothing.
    const int row = 2000;
    ASSERT_TRUE(lazy.Model().RowPending(row));
    lazy.SetCell(row, 0, u"7"_qs);
    EXPECT_TRUE(lazy.Model().RowPending(row));
    lazy.SetCell(row, 2, u"zmieniona"_qs);
    EXPECT_FALSE(lazy.Model().RowPending(row));
    EXPECT_EQ(lazy.Cell(row, 1), grid.Cell(row, 1));
    EXPECT_EQ(lazy.Cell(row, 2), u"zmieniona"_qs);

    // Every cell read is the one written at once.
    for (int r = 1; r <= count; ++r) {
        if (r == row)
            continue;
        for (int col = 1; col < 3; ++col)
            ASSERT_EQ(lazy.Cell(r, col), grid.Cell(r, col)) << r << " " << col;
    }

    // A new fill leaves nothing pending and no source.
    lazy.Model().SetRowPending(5, 4);
    lazy.Clear();
    EXPECT_FALSE(lazy.Model().HasRowSource());
    EXPECT_FALSE(lazy.Model().RowPending(5));
    EXPECT_EQ(lazy.Cell(5, 1), QString());
}

// Rows set in one call: each gets its object and item, waits for its source,
// and its cell 0 is written only when read; the grid reads, sizes and sorts
// them as rows written at once, and a row moved keeps its own cell 0.
TEST_F(GridTest, RowsSetAtOnceWriteTheirFirstCellWhenRead)
{
    const int count = 2500; // past the rows column sizing measures one by one
    const auto numberCell = [](int item) { return u"<p align=\"alRight\"></>"_qs + QString::number(item + 1); };
    const auto name = [](int item) { return u"Nowak "_qs + QString::number((item * 7919) % count); };
    std::vector<QStringList> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({numberCell(i), name(i)});
    Fill({u"Lp"_qs, u"Nazwa"_qs}, rows); // the reference: every row written
    grid.SetRowObject(7, nullptr); // a row without an object has no cells but its number
    grid.SetCell(7, 1, QString());
    // Room made ahead of a fill changes nothing the views see (the rows are
    // compared below).
    QSignalSpy resets(&grid.Model(), &QAbstractItemModel::modelReset);
    grid.Model().ReserveRows(4 * count);
    EXPECT_EQ(grid.RowCount(), count + 2);
    EXPECT_EQ(resets.count(), 0);

    TVqxGrid lazy;
    lazy.resize(420, 260);
    lazy.BeginUpdate();
    lazy.SetColCount(2);
    lazy.SetFixedRows(1);
    lazy.SetFixedFooters(1);
    lazy.SetRowCount(count + 2);
    lazy.SetCell(count + 1, 0, QString::number(count));
    TGridRowSource source;
    source.Write = [&](tVqxObject *, int item, TRowWriter &row) { row.SetCell(1, name(item)); };
    lazy.Model().SetRowSource(source);
    int firstCells = 0;
    lazy.Model().SetRowsPending(
        1, count, [&](int item) { return item == 6 ? nullptr : objects[size_t(item)].get(); },
        [&](int item) {
            ++firstCells;
            return numberCell(item);
        },
        [](int item) { return int(QString::number(item + 1).size()); }, true);
    lazy.EndUpdate();
    EXPECT_EQ(firstCells, 0);
    EXPECT_TRUE(lazy.Model().RowPending(1));
    EXPECT_FALSE(lazy.Model().RowPending(7)) << "no object, nothing to write";

    lazy.AutoSizeColumns(true, 4);
    grid.AutoSizeColumns(true, 4);
    EXPECT_EQ(lazy.ColWidth(0), grid.ColWidth(0));
    EXPECT_LT(firstCells, 100) << "sizing writes only the cells it measures";

    // A cell 0 written (or cleared) before it is read stays as written.
    lazy.SetCell(10, 0, u"x"_qs);
    lazy.ClearRow(11);
    grid.SetCell(10, 0, u"x"_qs);
    grid.ClearRow(11);
    lazy.SetRowObject(11, objects[10].get());
    grid.SetRowObject(11, objects[10].get());

    for (const auto &[col, ascending] : std::vector<std::pair<int, bool>>{{1, true}, {0, false}, {1, false}}) {
        grid.SortByColumn(col, ascending);
        lazy.SortByColumn(col, ascending);
        for (int row = 1; row <= count; ++row) {
            ASSERT_EQ(lazy.RowObject(row), grid.RowObject(row)) << col << " " << row;
            ASSERT_EQ(lazy.Cell(row, 0), grid.Cell(row, 0)) << col << " " << row;
            ASSERT_EQ(lazy.Cell(row, 1), grid.Cell(row, 1)) << col << " " << row;
        }
    }
    EXPECT_EQ(lazy.Cell(count + 1, 0), QString::number(count)) << "the footer is no body row";

    // A new fill leaves no cell waiting.
    lazy.Model().SetRowsPending(1, 3, {}, numberCell, {});
    lazy.Clear();
    EXPECT_EQ(lazy.Cell(2, 0), QString());
}

// Numbers that count up with their items are ranked by the items, no text
// made: the order is the one their texts give (1, 9, 10, 99, 100, ..., not as
// characters), both ways, from any order the rows were left in, whether a
// row's number was written when read or still waits; a row whose cell 0 was
// written over or cleared is ranked by what it holds.
TEST_F(GridTest, NumbersCountingUpSortAsTheirTexts)
{
    const int count = 1200; // past 9, 99 and 999
    const auto numberCell = [](int item) { return u"<p align=\"alRight\"></>"_qs + QString::number(item + 1); };
    const auto scrambled = [](int item) { return QString::number((item * 7919) % count); };
    std::vector<QStringList> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({numberCell(i), scrambled(i)});
    Fill({u"Lp"_qs, u"Klucz"_qs}, rows); // the reference: ranked by its texts
    TVqxGrid lazy;
    lazy.BeginUpdate();
    lazy.SetColCount(2);
    lazy.SetFixedRows(1);
    lazy.SetFixedFooters(1);
    lazy.SetRowCount(count + 2);
    TGridRowSource source;
    source.Write = [&](tVqxObject *, int item, TRowWriter &row) { row.SetCell(1, scrambled(item)); };
    lazy.Model().SetRowSource(source);
    int made = 0;
    lazy.Model().SetRowsPending(
        1, count, [&](int item) { return objects[size_t(item)].get(); },
        [&](int item) {
            ++made;
            return numberCell(item);
        },
        [](int item) { return int(QString::number(item + 1).size()); }, true);
    lazy.EndUpdate();
    for (int row = 1; row <= count; row += 97)
        (void)lazy.Cell(row, 0); // written, the others still waiting
    const auto sortBoth = [&](int col, bool ascending) {
        grid.SortByColumn(col, ascending);
        lazy.SortByColumn(col, ascending);
        for (int row = 1; row <= count; ++row) {
            ASSERT_EQ(lazy.RowObject(row), grid.RowObject(row)) << col << " " << ascending << " " << row;
            ASSERT_EQ(lazy.Cell(row, 0), grid.Cell(row, 0)) << col << " " << ascending << " " << row;
        }
    };

    const int before = made;
    lazy.SortByColumn(0, false);
    EXPECT_EQ(made, before) << "no number made for the sort";
    grid.SortByColumn(0, false);
    for (const auto &[col, ascending] :
         std::vector<std::pair<int, bool>>{{0, false}, {1, true}, {0, true}, {1, false}, {0, false}})
        sortBoth(col, ascending);

    // A number written over: its row goes where its new number ranks.
    const int over = lazy.RowOfObject(objects[3].get());
    lazy.SetCell(over, 0, numberCell(5000));
    grid.SetCell(grid.RowOfObject(objects[3].get()), 0, numberCell(5000));
    sortBoth(0, true);
    // Numbered again by place, then a row cleared: it holds no number.
    ASSERT_TRUE(lazy.Model().SetFirstCellsByPlace(1, count));
    for (int row = 1; row <= count; ++row)
        grid.SetCell(row, 0, numberCell(row - 1));
    lazy.ClearRow(500);
    grid.ClearRow(500);
    sortBoth(0, false);
}

// A sort by the numbers' column reads only the numbers: cell 0 is never the
// source's, so no pending row is written for it (a listing of 100,000 rows
// sorted by "Lp" would write every row in the click).
TEST_F(GridTest, ASortByTheNumbersWritesNoPendingRow)
{
    const int count = 300;
    for (int i = 0; i < count; ++i)
        objects.push_back(std::make_unique<tVqxObject>());
    TVqxGrid lazy;
    lazy.BeginUpdate();
    lazy.SetColCount(2);
    lazy.SetFixedRows(1);
    lazy.SetRowCount(count + 1);
    int writes = 0;
    TGridRowSource source;
    source.Write = [&](tVqxObject *, int item, TRowWriter &row) {
        ++writes;
        row.SetCell(1, QString::number(item));
    };
    lazy.Model().SetRowSource(source);
    lazy.Model().SetRowsPending(
        1, count, [&](int item) { return objects[size_t(item)].get(); },
        [](int item) { return u"<p align=\"alRight\"></>"_qs + QString::number(item + 1); },
        [](int item) { return int(QString::number(item + 1).size()); });
    lazy.EndUpdate();
    lazy.SortByColumn(0, false);
    EXPECT_EQ(writes, 0);
    for (int row = 1; row <= count; ++row) {
        ASSERT_TRUE(lazy.Model().RowPending(row)) << row;
        ASSERT_EQ(lazy.RowObject(row), objects[size_t(count - row)].get()) << row;
    }
    EXPECT_EQ(lazy.Cell(1, 1), QString::number(count - 1)) << "written when read, as its own row";
    EXPECT_TRUE(lazy.Cell(1, 0).endsWith(u"></>"_qs + QString::number(count))) << lazy.Cell(1, 0).toStdString();
}

TEST(GridCells, PlainTextAndAlignmentForExports)
{
    TVqxGrid grid;
    grid.SetColCount(1);
    grid.SetRowCount(1);
    struct Case {
        const char16_t *markup, *plain;
        Qt::Alignment align;
    } cases[] = {
        {u"<p align=\"alRight\"></>1.234,56</b>", u"1.234,56", Qt::AlignRight},
        {u"<P ALIGN=center>Razem</P>", u"Razem", Qt::AlignHCenter},
        {u"<img src=\"res://GRID_MAIL\" align=\"right\"> a&lt;b", u" a<b", Qt::AlignLeft},
        {u"<b>Nowak</b><br>Kraków</>", u"Nowak\r\nKraków", Qt::AlignLeft},
        {u"", u"", Qt::AlignLeft},
    };
    for (const Case &c : cases) {
        grid.SetCell(0, 0, QString::fromUtf16(c.markup));
        EXPECT_EQ(grid.PlainCell(0, 0), QString::fromUtf16(c.plain)) << QString::fromUtf16(c.markup).toStdString();
        EXPECT_EQ(grid.CellAlignment(0, 0), c.align) << QString::fromUtf16(c.markup).toStdString();
    }
}

// Once the source says its objects may be gone (their list lost an entry),
// the grid reads none of them again: no row gives its object, no pending row
// is written, sorting and sizing ask the source nothing; what was written
// stays shown until the grid is filled anew.
TEST_F(GridTest, RowsWhoseObjectsAreGoneGiveNoObjectAndAreNotWritten)
{
    const int count = 2500; // past the rows column sizing measures one by one
    std::vector<QStringList> rows(size_t(count), QStringList{u"1"_qs, QString()});
    Fill({u"Lp"_qs, u"Nazwa"_qs}, rows);
    bool alive = true;
    int asked = 0;
    TGridRowSource source;
    source.Write = [&](tVqxObject *, int item, TRowWriter &row) {
        ++asked;
        row.SetCell(1, u"Pozycja "_qs + QString::number(item));
    };
    source.SortText = [&](tVqxObject *, int item, int, QString &text) {
        ++asked;
        text = QString::number(item);
        return true;
    };
    source.LineLength = [&](tVqxObject *, int, int) {
        ++asked;
        return 10;
    };
    source.Alive = [&] { return alive; };
    grid.Model().SetRowSource(source);
    for (int i = 0; i < count; ++i)
        grid.Model().SetRowPending(i + 1, i);
    EXPECT_EQ(grid.Cell(3, 1), u"Pozycja 2"_qs);
    EXPECT_EQ(grid.RowObject(3), objects[2].get());

    alive = false;
    asked = 0;
    for (int row : {1, 3, count})
        EXPECT_EQ(grid.RowObject(row), nullptr) << row;
    EXPECT_EQ(grid.RowOfObject(objects[5].get()), -1);
    EXPECT_EQ(grid.Cell(5, 1), QString());
    EXPECT_EQ(grid.Cell(3, 1), u"Pozycja 2"_qs) << "what was written stays";
    EXPECT_FALSE(grid.Model().RowPending(count));
    grid.SortByColumn(1, false);
    grid.AutoSizeColumns(true, 4);
    Show();
    grid.Model().SetRowPending(7, 6); // marking anew needs a new source
    EXPECT_FALSE(grid.Model().RowPending(7));
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(grid.Model().HasRowSource());
}
