/*
 * Builds menu entries that run a command and can later be taken out again by their tag.
 * CreateMenuItem finds the menu behind its parent and goes through AddMenuItem with the run-time
 * tag, which RemoveMenuItemsWithTag can then use to clear those items before a rebuild. Commands
 * are connected in SetCommand alone.
 */
#include "ui/MenuItem.h"

#include "ui/SlotGuard.h"

#include <QFont>
#include <QMenu>

TVqxMenuItem::TVqxMenuItem(const QString &caption, QObject *parent) : QAction(caption, parent) {}

void TVqxMenuItem::SetCommand(std::function<void()> command)
{
    // Drops all connections of the triggered signal, including any made elsewhere, so a new
    // command replaces the old one. An empty command leaves the item doing nothing.
    disconnect(this, &QAction::triggered, nullptr, nullptr);
    if (command)
        ConnectGuarded(this, &QAction::triggered, this, std::move(command));
}

TVqxMenuItem *AddMenuItem(QMenu *menu, const QString &caption, const QString &hint, const QKeySequence &shortcut,
                          std::function<void()> command, int tag)
{
    auto *item = new TVqxMenuItem(caption, menu);
    // Set before the separator case, so separators carry the tag and are removed along with the
    // other items.
    item->SetTag(tag);
    if (caption == QStringLiteral("-")) {
        item->setText(QString());
        item->setSeparator(true);
    } else {
        item->setStatusTip(hint);
        item->setShortcut(shortcut);
        item->SetCommand(std::move(command));
    }
    // Without a menu the item has no parent, and the caller must delete it.
    if (menu)
        menu->addAction(item);
    return item;
}

void RemoveMenuItemsWithTag(QMenu *menu, int tag)
{
    if (!menu)
        return;
    // A copy of the list, so removing actions does not disturb the loop. Submenus are not
    // searched, and plain QAction entries are passed over.
    const QList<QAction *> actions = menu->actions();
    for (auto it = actions.crbegin(); it != actions.crend(); ++it) {
        auto *item = qobject_cast<TVqxMenuItem *>(*it);
        if (item && item->Tag() == tag) {
            menu->removeAction(item);
            delete item;
        }
    }
}

TVqxMenuItem *CreateMenuItem(QObject *parent, const QString &caption, const QString &hint, bool checked,
                             bool isDefault, bool enabled, bool visible, std::function<void()> onClick,
                             const QKeySequence &shortcut)
{
    QMenu *menu = qobject_cast<QMenu *>(parent);
    if (!menu)
        if (auto *action = qobject_cast<QAction *>(parent))
            menu = action->menu();
    if (!menu)
        return nullptr;
    TVqxMenuItem *item = AddMenuItem(menu, caption, hint, shortcut, std::move(onClick), RunTimeMenuTag);
    // Only an item created checked is checkable; the others show no check mark when chosen.
    item->setCheckable(checked);
    item->setChecked(checked);
    item->setEnabled(enabled);
    item->setVisible(visible);
    if (isDefault) {
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
    }
    return item;
}

TVqxMenuItem *AddMenuItemHint(QObject *parent, const QString &caption, const QString &hint, bool enabled,
                              std::function<void()> onClick, const QKeySequence &shortcut)
{
    return CreateMenuItem(parent, caption, hint, false, false, enabled, enabled, std::move(onClick), shortcut);
}
