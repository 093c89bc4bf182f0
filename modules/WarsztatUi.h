#pragma once
// Small control makers the workshop's dialogs and modules share.
#include "modules/Warsztat.h"

#include <QString>

#include <functional>

class QGridLayout;
class QWidget;
class TvqxClickableLabel;
class TvqxPanel;
class TvqxDateEdit;
class TvqxLuCombo;
class TvqxNumberEdit;

namespace warsztat_ui {

// A lookup combo of that name showing (and remembering into) the dictionary.
TvqxLuCombo *DictionaryCombo(QWidget *parent, const char *name, TWorkshopDictionary which);
// The combo's text into its dictionary (nothing for an empty text).
void Remember(TvqxLuCombo *combo, TWorkshopDictionary which);
// A right-aligned number edit of that name: amounts with two decimals, or
// whole numbers.
TvqxNumberEdit *AmountEdit(QWidget *parent, const char *name);
TvqxNumberEdit *IntegerEdit(QWidget *parent, const char *name);
TvqxDateEdit *DateEdit(QWidget *parent, const char *name);
// The caption in the column, the control beside it.
void AddRow(QGridLayout *grid, int row, int column, const QString &caption, QWidget *control, int span = 1);

// A clickable label of that name whose click runs guarded.
TvqxClickableLabel *Link(QWidget *parent, const char *name, const QString &caption, std::function<void()> click);
// The commands' panel "pPrzyciski" at the form's left.
TvqxPanel *CommandPanel(QWidget *form);

} // namespace warsztat_ui
