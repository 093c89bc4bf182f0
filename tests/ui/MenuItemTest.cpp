/*
 * Checks that run-time items are made only for menus, take over the given states, hint and
 * shortcut, and can be removed again by their tag.
 */
#include "ui/MenuItem.h"

#include <QMenu>
#include <QWidget>
#include <gtest/gtest.h>

TEST(MenuItem, RunTimeItemsGoOnlyIntoMenusWithTheirTagAndStates)
{
    QWidget form;
    // A plain widget is no menu, so nothing is created and the caller gets null.
    EXPECT_EQ(CreateMenuItem(&form, QStringLiteral("X"), {}, false, false, true, true, {}, {}), nullptr);

    QMenu menu;
    bool clicked = false;
    TVqxMenuItem *item = AddMenuItemHint(&menu, QStringLiteral(u"&Zapisz zmiany"), QStringLiteral("Zapisz zmiany"),
                                         true, [&clicked] { clicked = true; }, QKeySequence(Qt::CTRL | Qt::Key_S));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Tag(), RunTimeMenuTag);
    EXPECT_EQ(item->statusTip(), QStringLiteral("Zapisz zmiany"));
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    item->trigger();
    EXPECT_TRUE(clicked);

    // Disabled items of AddMenuItemHint are hidden too; a menu item's submenu takes items.
    QMenu sub;
    QAction *parentItem = menu.addMenu(&sub);
    // The parent given is the action that opens the submenu, yet the item lands in the submenu
    // itself, as its count of 1 shows.
    TVqxMenuItem *hidden = AddMenuItemHint(parentItem, QStringLiteral("Y"), QStringLiteral("h"), false, {}, {});
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->isEnabled());
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(sub.actions().size(), 1);

    TVqxMenuItem *checked = CreateMenuItem(&menu, QStringLiteral("Z"), {}, true, true, true, true, {}, {});
    EXPECT_TRUE(checked->isChecked());
    EXPECT_TRUE(checked->font().bold());
    RemoveMenuItemsWithTag(&menu, RunTimeMenuTag);
    // The entry made by QMenu::addMenu does not carry the tag, so the removal passes over it.
    EXPECT_EQ(menu.actions().size(), 1); // the submenu's own entry stays
}
