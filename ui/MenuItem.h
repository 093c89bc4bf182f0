#pragma once
// Menu items of the program: an action with the group index by which menus
// are merged and a tag. Items built at run time carry the tag 666, so that a
// menu can be rebuilt by removing them. Their command runs inside the slot
// guard.
#include <QAction>
#include <QKeySequence>

#include <functional>

class QMenu;

// The tag of menu items built at run time.
inline constexpr int RunTimeMenuTag = 666;

class TVqxMenuItem : public QAction {
    Q_OBJECT
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
public:
    explicit TVqxMenuItem(const QString &caption, QObject *parent = nullptr);

    int GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int index) { m_groupIndex = index; }
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    // The command run when the item is chosen, inside the slot guard.
    void SetCommand(std::function<void()> command);

private:
    int m_groupIndex = 0;
    int m_tag = 0;
};

// Appends an item to the menu: a caption of "-" makes a separator. The hint
// shows in the status line.
TVqxMenuItem *AddMenuItem(QMenu *menu, const QString &caption, const QString &hint, const QKeySequence &shortcut,
                          std::function<void()> command, int tag = 0);
// Removes (and deletes) every item of the menu with the tag, from the last to the first.
void RemoveMenuItemsWithTag(QMenu *menu, int tag);

// Run-time items of the shell's menus (tag 666). The parent must be a menu
// (a pop-up menu, or the menu of a menu item); any other parent gets nothing
// and the result is null.
TVqxMenuItem *CreateMenuItem(QObject *parent, const QString &caption, const QString &hint, bool checked,
                             bool isDefault, bool enabled, bool visible, std::function<void()> onClick,
                             const QKeySequence &shortcut);
// CreateMenuItem not checked, not default, visible as it is enabled.
TVqxMenuItem *AddMenuItemHint(QObject *parent, const QString &caption, const QString &hint, bool enabled,
                              std::function<void()> onClick, const QKeySequence &shortcut);
