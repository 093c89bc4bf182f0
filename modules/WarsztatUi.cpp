/*
 * Builds the controls that the workshop's forms are assembled from. The makers create a widget
 * under the given parent, name it, set its look and return it, leaving ownership with the parent.
 * DictionaryCombo and Remember belong together: the first binds a combo to a list, the second
 * later stores the combo's text, so both need the same dictionary.
 */
#include "modules/WarsztatUi.h"

#include "data/TextLists.h"
#include "ui/ComboTextLists.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/LookupCombo.h"
#include "ui/NamedWidget.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QGridLayout>
#include <QLabel>

namespace warsztat_ui {

namespace {

TvqxNumberEdit *numberEdit(QWidget *parent, const char *name, const char *format)
{
    auto *edit = named(new TvqxRxCalcEdit(parent), name);
    edit->SetDisplayFormat(QString::fromLatin1(format));
    edit->setAlignment(Qt::AlignRight);
    edit->setMaximumWidth(130);
    return edit;
}

} // namespace

TvqxLuCombo *DictionaryCombo(QWidget *parent, const char *name, TWorkshopDictionary which)
{
    auto *combo = named(new TvqxLuCombo(parent), name);
    combo->setEditable(true);
    combo->setMinimumWidth(120);
    // Fetching the dictionary raises before the data layer has started, so a form with such a
    // combo can't be built earlier.
    AttachToCombo(WorkshopDictionary(which), combo);
    // Cleared after the binding, because a combo box may select an entry by itself when its list
    // is filled.
    combo->setCurrentText(QString());
    return combo;
}

void Remember(TvqxLuCombo *combo, TWorkshopDictionary which)
{
    RememberComboText(WorkshopDictionary(which), combo);
}

TvqxNumberEdit *AmountEdit(QWidget *parent, const char *name) { return numberEdit(parent, name, ",0.00"); }

TvqxNumberEdit *IntegerEdit(QWidget *parent, const char *name) { return numberEdit(parent, name, "0"); }

TvqxDateEdit *DateEdit(QWidget *parent, const char *name)
{
    auto *edit = named(new TvqxDateEdit(parent), name);
    edit->setMinimumWidth(115);
    edit->setMaximumWidth(130);
    return edit;
}

void AddRow(QGridLayout *grid, int row, int column, const QString &caption, QWidget *control, int span)
{
    grid->addWidget(new QLabel(caption, grid->parentWidget()), row, column);
    // span counts the control's columns only: with column 2 and span 3 the caption sits in column
    // 2 and the control covers 3 to 5.
    grid->addWidget(control, row, column + 1, 1, span);
}

TvqxClickableLabel *Link(QWidget *parent, const char *name, const QString &caption, std::function<void()> click)
{
    auto *label = named(new TvqxClickableLabel(parent), name);
    label->SetCaption(caption);
    // The guard keeps an exception from the handler out of Qt's event loop.
    label->SetOnClick([click = std::move(click)] { GuardedCall(click); });
    return label;
}

TvqxPanel *CommandPanel(QWidget *form)
{
    auto *panel = named(new TvqxPanel(form, alLeft), "pPrzyciski");
    panel->setFixedWidth(190);
    return panel;
}

} // namespace warsztat_ui
