/*
 * Builds three kinds of control, each in one call: create it, name it, hang the command on it. The
 * check box and the menu item run theirs through GuardedCall inside a Qt connection, while the
 * label is handed its own.
 */
#include "documents/RejestryKontrolki.h"

#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QMenu>

QCheckBox *AddRegisterCheckBox(QWidget *parent, QGridLayout *layout, const char *name, const QString &caption,
                               int row, int column, std::function<void()> onToggle)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    layout->addWidget(box, row, column);
    // With an empty function no connection is made, so toggling only changes the box. The lambda
    // drops the new state, so onToggle must read it from the box.
    if (onToggle)
        QObject::connect(box, &QCheckBox::toggled, parent, [onToggle] { GuardedCall(onToggle); });
    return box;
}

TvqxClickableLabel *AddRegisterButton(TvqxPanel *panel, const char *name, const QString &caption,
                                      TVqxGlyphType glyph, std::function<void()> click)
{
    auto *label = new TvqxClickableLabel(panel);
    label->setObjectName(QString::fromLatin1(name));
    label->SetTextAndGlyph(caption, glyph);
    SetAlign(label, alTop);
    label->SetOnClick(std::move(click));
    return label;
}

void AddRegisterMenuItem(QMenu *menu, const char *name, const QString &caption, std::function<void()> click)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    QObject::connect(a, &QAction::triggered, menu, [click] { GuardedCall(click); });
}
