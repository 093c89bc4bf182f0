/*
 * Turns a grid into one that is typed into cell by cell, while the grid's former delegate goes on
 * drawing and measuring. The delegate here opens a line editor filled from Text and passes the
 * entry to TypeCell, which folds it, checks it, writes it through SetText and then reports it. A
 * written cell holds markup, the column's alignment mark followed by the escaped text, so the
 * plain text has to be read back through Text.
 */
#include "ui/EditGrid.h"

#include "core/TextMarkup.h"
#include "ui/Cp1250Input.h"
#include "ui/SlotGuard.h"

#include <QLineEdit>
#include <QStyledItemDelegate>

namespace {

// Edits the plain text of a cell and hands the entry to the grid; the
// grid's own delegate still draws and measures the cells.
class TEditGridDelegate : public QStyledItemDelegate {
public:
    TEditGridDelegate(TVqxEditGrid *grid, QAbstractItemDelegate *drawing)
        : QStyledItemDelegate(grid), m_grid(grid), m_drawing(drawing)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        m_drawing->paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return m_drawing->sizeHint(option, index);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *editor = new QLineEdit(parent);
        // ColumnAlignment gives only the horizontal part, so the vertical centring is added here.
        editor->setAlignment(m_grid->ColumnAlignment(index.column()) | Qt::AlignVCenter);
        editor->setFrame(false);
        return editor;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QLineEdit *>(editor)->setText(m_grid->Text(index.row(), index.column()));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        const QString text = static_cast<QLineEdit *>(editor)->text();
        // A refusal needs no handling here: TypeCell returns before it writes, so the cell keeps
        // its old content.
        GuardedCall([&] { m_grid->TypeCell(index.row(), index.column(), text); });
    }

private:
    TVqxEditGrid *m_grid;
    QAbstractItemDelegate *m_drawing;
};

} // namespace

TVqxEditGrid::TVqxEditGrid(QWidget *parent) : TVqxGrid(parent)
{
    // The argument is evaluated before the new delegate is installed, so itemDelegate() still
    // returns the former one. Qt does not delete a replaced delegate, which keeps the pointer
    // usable for drawing.
    setItemDelegate(new TEditGridDelegate(this, itemDelegate()));
    SetEditing(true);
    SetRowSelect(false);
    SetSortOnClick(false);
}

QString TVqxEditGrid::Text(int row, int col) const { return PlainCell(row, col); }

Qt::Alignment TVqxEditGrid::ColumnAlignment(int col) const
{
    // A column listed in both sets counts as right-aligned. AlignmentMark tests in the same order,
    // so the editor and the drawn cell agree.
    if (RightColumns.contains(col))
        return Qt::AlignRight;
    if (CenterColumns.contains(col))
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

QString TVqxEditGrid::AlignmentMark(int col) const
{
    if (RightColumns.contains(col))
        return QStringLiteral("<p align=\"alRight\"></>");
    if (CenterColumns.contains(col))
        return QStringLiteral("<p align=\"alCenter\"></>");
    return QString();
}

void TVqxEditGrid::SetText(int row, int col, const QString &text)
{
    // An empty text leaves the cell truly empty, without an alignment mark.
    if (text.isEmpty()) {
        SetCell(row, col, QString());
        return;
    }
    SetCell(row, col, AlignmentMark(col) + EscapeMarkup(text));
}

bool TVqxEditGrid::TypeCell(int row, int col, const QString &text)
{
    // The cell keeps what the data files store, a pasted minus sign as a
    // minus, and the check reads the text as the cell will show it.
    QString entry = FoldCellText(text);
    if (ValidateCell && !ValidateCell(row, col, entry))
        return false;
    SetText(row, col, entry);
    // The cell is written first, so the handler can read the new text through Text.
    if (CellEdited)
        CellEdited(row, col);
    return true;
}

bool TVqxEditGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (!CanEditCell || !CanEditCell(index.row(), index.column()))
        return false;
    return TVqxGrid::edit(index, trigger, event);
}
