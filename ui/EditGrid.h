#pragma once
// A grid typed into cell by cell, as the small document dialogs need it: only
// the cells the form allows are edited; a column may be right-aligned or
// centred (the cell keeps its text behind the alignment mark, so PlainCell
// gives what was typed); a typed text goes through the form's check, which
// may rewrite it or refuse it (the cell then keeps what it held); and the
// form hears of every accepted entry.
#include "ui/VqxGrid.h"

#include <QSet>

#include <functional>

class TVqxEditGrid : public TVqxGrid {
    Q_OBJECT
public:
    explicit TVqxEditGrid(QWidget *parent = nullptr);

    // Whether the body cell may be typed into (none when unset).
    std::function<bool(int row, int col)> CanEditCell;
    // The check of a typed text: false refuses it; it may rewrite the text.
    std::function<bool(int row, int col, QString &text)> ValidateCell;
    // After an accepted entry.
    std::function<void(int row, int col)> CellEdited;
    QSet<int> RightColumns;
    QSet<int> CenterColumns;

    // The text typed into the cell (plain; empty for an empty cell).
    QString Text(int row, int col) const;
    // Writes the text with the column's alignment mark (no check).
    void SetText(int row, int col, const QString &text);
    // An entry of the user: folded as a cell keeps it (FoldCellText), the
    // check, the cell written, CellEdited. True when accepted.
    bool TypeCell(int row, int col, const QString &text);
    Qt::Alignment ColumnAlignment(int col) const;
    // The mark that aligns a cell of the column ("<p align=...></>"; empty
    // for a left-aligned column), for cells written in markup.
    QString AlignmentMark(int col) const;

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
};
