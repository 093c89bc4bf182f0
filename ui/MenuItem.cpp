#include "ui/MenuItem.h"

#include "ui/SlotGuard.h"

#include <QMenu>

TVqxMenuItem::TVqxMenuItem(const QString &caption, QObject *parent) : QAction(caption, parent) {}

void TVqxMenuItem::SetCommand(std::function<void()> command)
{
    disconnect(this, &QAction::triggered, nullptr, nullptr);
    if (command)
        ConnectGuarded(this, &QAction::triggered, this, std::move(command));
}

TVqxMenuItem *AddMenuItem(QMenu *menu, const QString &caption, const QString &hint, const QKeySequence &shortcut,
                          std::function<void()> command, int tag)
{
    auto *item = new TVqxMenuItem(caption, menu);
    item->SetTag(tag);
    if (caption == QStringLiteral("-")) {
        item->setText(QString());
        item->setSeparator(true);
    } else {
        item->setStatusTip(hint);
        item->setShortcut(shortcut);
        item->SetCommand(std::move(command));
    }
    if (menu)
        menu->addAction(item);
    return item;
}

void RemoveMenuItemsWithTag(QMenu *menu, int tag)
{
    if (!menu)
        return;
    const QList<QAction *> actions = menu->actions();
    for (auto it = actions.crbegin(); it != actions.crend(); ++it) {
        auto *item = qobject_cast<TVqxMenuItem *>(*it);
        if (item && item->Tag() == tag) {
            menu->removeAction(item);
            delete item;
        }
    }
}
