#pragma once
// The controls the register modules share: a check box placed in a grid
// layout, a command label in a button panel and a popup menu item, each
// named for the code and tests and each running its command guarded.
#include "ui/GlyphStore.h"

#include <QString>

#include <functional>

class QCheckBox;
class QGridLayout;
class QMenu;
class QWidget;
class TvqxClickableLabel;
class TvqxPanel;

// A check box of that name and caption at row, column of the layout; every
// toggle runs onToggle guarded (nothing when it is empty).
QCheckBox *AddRegisterCheckBox(QWidget *parent, QGridLayout *layout, const char *name, const QString &caption,
                               int row, int column, std::function<void()> onToggle);
// A clickable label docked at the top of the panel.
TvqxClickableLabel *AddRegisterButton(TvqxPanel *panel, const char *name, const QString &caption,
                                      TVqxGlyphType glyph, std::function<void()> click);
// A popup item of that object name.
void AddRegisterMenuItem(QMenu *menu, const char *name, const QString &caption, std::function<void()> click);
