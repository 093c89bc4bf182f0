#include "ui/CellEditorStart.h"

#include "support/ScriptedUiHooks.h"
#include "support/TempFolder.h"
#include "ui/EditGrid.h"
#include "ui/VqxForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A form holding one grid of each kind that takes numbers in the program: a
// plain table (the lines of a document, of a correction), the edit grid of
// the small dialogs (fiscal report, booking order, service and workshop
// orders) and the program's grid with in-place editing (bulk transfers,
// stocktaking). Each has the cell (1, 1) holding "7".
struct CellEditorStartTest : ::testing::Test {
    TTempProgramFolder folder;
    TScriptedUiHooks ui;
    TVqxForm form;
    QTableWidget *table = nullptr;
    TVqxEditGrid *editGrid = nullptr;
    TVqxGrid *grid = nullptr;

    CellEditorStartTest()
    {
        auto *layout = new QVBoxLayout(&form);
        table = new QTableWidget(3, 3, &form);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                table->setItem(r, c, new QTableWidgetItem(QStringLiteral("7")));
        editGrid = new TVqxEditGrid(&form);
        grid = new TVqxGrid(&form);
        for (TVqxGrid *g : {static_cast<TVqxGrid *>(editGrid), grid}) {
            g->SetRowCount(3);
            g->SetColCount(3);
            g->SetFixedRows(1);
            for (int r = 1; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    g->SetCell(r, c, QStringLiteral("7"));
        }
        editGrid->CanEditCell = [](int, int) { return true; };
        grid->SetEditing(true);
        grid->SetRowSelect(false);
        layout->addWidget(table);
        layout->addWidget(editGrid);
        layout->addWidget(grid);
        form.resize(400, 600);
        form.show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    static void Type(const QString &text)
    {
        for (const QChar c : text) {
            QWidget *target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr);
            QTest::keyClick(target, c.toLatin1());
        }
    }

    // The cell's editor, once it is open (events are handled until it is).
    static QLineEdit *OpenEditor()
    {
        QLineEdit *editor = nullptr;
        for (int i = 0; i < 500 && !editor; ++i) {
            editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            if (editor && !IsGridCellEditor(editor))
                editor = nullptr;
            if (!editor)
                QTest::qWait(10);
        }
        return editor;
    }
};

struct TGridKind {
    const char *Name;
    std::function<QAbstractItemView *(CellEditorStartTest &)> View;
    std::function<QString(CellEditorStartTest &)> Cell;
};

const TGridKind kGrids[] = {
    {"plain table", [](CellEditorStartTest &t) -> QAbstractItemView * { return t.table; },
     [](CellEditorStartTest &t) { return t.table->item(1, 1)->text(); }},
    {"edit grid", [](CellEditorStartTest &t) -> QAbstractItemView * { return t.editGrid; },
     [](CellEditorStartTest &t) { return t.editGrid->Text(1, 1); }},
    {"grid", [](CellEditorStartTest &t) -> QAbstractItemView * { return t.grid; },
     [](CellEditorStartTest &t) { return t.grid->PlainCell(1, 1); }},
};

// The roads by which a cell's editing starts, each followed by "10" typed:
// the cell holds 10, never the 7 it held with 10 after it.
TEST_F(CellEditorStartTest, TypedNumberReplacesTheCellWhicheverWayEditingStarts)
{
    struct TRoad {
        const char *Name;
        std::function<void(CellEditorStartTest &, QAbstractItemView *)> Start;
    };
    const auto click = [](QAbstractItemView *view, const QModelIndex &index) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    };
    const TRoad roads[] = {
        // typing on the picked cell
        {"key on the picked cell", [](CellEditorStartTest &, QAbstractItemView *view) {
             view->setCurrentIndex(view->model()->index(1, 1));
         }},
        // a click on another cell, then typing
        {"click then type", [&](CellEditorStartTest &, QAbstractItemView *view) {
             view->setCurrentIndex(view->model()->index(2, 2));
             click(view, view->model()->index(1, 1));
         }},
        // a click on the picked cell, then typing at once
        {"click on the picked cell", [&](CellEditorStartTest &, QAbstractItemView *view) {
             view->setCurrentIndex(view->model()->index(1, 1));
             click(view, view->model()->index(1, 1));
         }},
        // the editor opened (F2, or a double click that also opened a
        // chooser), then a click on the cell, which lands in the editor
        {"click into an untouched editor", [&](CellEditorStartTest &, QAbstractItemView *view) {
             view->setCurrentIndex(view->model()->index(1, 1));
             QTest::keyClick(view, Qt::Key_F2);
             QLineEdit *editor = OpenEditor();
             ASSERT_NE(editor, nullptr);
             QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(editor->width() - 3, editor->height() / 2));
         }},
    };
    for (const TGridKind &kind : kGrids)
        for (const TRoad &road : roads) {
            SCOPED_TRACE(std::string(kind.Name) + ": " + road.Name);
            QAbstractItemView *view = kind.View(*this);
            view->setFocus();
            road.Start(*this, view);
            Type(QStringLiteral("10"));
            QLineEdit *editor = OpenEditor();
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->text(), QStringLiteral("10"));
            QTest::keyClick(editor, Qt::Key_Return);
            // the cell takes the text once the editor has closed
            for (int i = 0; i < 500 && QApplication::focusWidget() == editor; ++i)
                QTest::qWait(10);
            EXPECT_EQ(kind.Cell(*this), QStringLiteral("10"));
            // the next road starts from the cell's old text
            if (kind.View(*this) == table)
                table->item(1, 1)->setText(QStringLiteral("7"));
            else
                static_cast<TVqxGrid *>(view)->SetCell(1, 1, QStringLiteral("7"));
        }
}

// Once the user has typed into the editor, a click places the cursor as in
// any box: the text he typed is kept and what follows goes where he clicked.
TEST_F(CellEditorStartTest, ClickInEditorTypedIntoPlacesTheCursor)
{
    table->setFocus();
    table->setCurrentCell(1, 1);
    Type(QStringLiteral("12"));
    QLineEdit *editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(editor->width() - 2, editor->height() / 2));
    Type(QStringLiteral("5"));
    EXPECT_EQ(editor->text(), QStringLiteral("125"));
}

} // namespace
