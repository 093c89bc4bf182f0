#pragma once
// Typing a goods line into an open invoice dialog, as the roads from an
// invoice to its receipt or its book entry do.
#include "documents/PanelTowary.h"
#include "ui/VqxForm.h"

#include <QTableWidget>

// The line in the row of the dialog's goods panel (the grid grown when
// shorter), then the totals recalculated.
inline void TypeGoodsLine(TVqxForm &form, int row, const QString &name, const QString &quantity,
                          const QString &unit, const QString &price)
{
    TePanelTowary &t = *form.findChild<TePanelTowary *>();
    if (t.RowCount() <= row)
        t.sg->setRowCount(row + 1);
    t.SetCell(row, TePanelTowary::colNazwa, name);
    t.SetCell(row, TePanelTowary::colIlosc, quantity);
    t.SetCell(row, TePanelTowary::colJm, unit);
    t.SetCell(row, TePanelTowary::colCena, price);
    t.Recalculate();
}
