#pragma once
// The command table of a list module's popup: named items in groups, each
// running a function on the module. The popup is built from the table (every
// item guarded) and a command is found by its item name, so buttons, menu
// items and tests run the same command.
#include "app/ListModuleParts.h"

#include <QMenu>
#include <QString>

#include <functional>
#include <vector>

template <class TModule> struct TModuleCommand {
    const char *Name;
    const char16_t *Caption;
    std::function<void(TModule &)> Run;
};

template <class TModule> struct TModuleCommandGroup {
    const char16_t *Caption;
    std::vector<TModuleCommand<TModule>> Commands;
};

// The internal error "3048" of an item name no table holds.
[[noreturn]] void RaiseUnknownModuleCommand(const QString &itemName);

// Runs the command of that item name on the module.
template <class TModule>
void RunModuleCommand(const std::vector<TModuleCommandGroup<TModule>> &groups, TModule &module, const QString &itemName)
{
    for (const TModuleCommandGroup<TModule> &group : groups)
        for (const TModuleCommand<TModule> &command : group.Commands)
            if (QLatin1String(command.Name) == itemName)
                return command.Run(module);
    RaiseUnknownModuleCommand(itemName);
}

// One submenu per group, each item running module.Command(its name).
template <class TModule>
void AddModuleCommands(QMenu *menu, const std::vector<TModuleCommandGroup<TModule>> &groups, TModule *module)
{
    for (const TModuleCommandGroup<TModule> &group : groups) {
        QMenu *sub = menu->addMenu(QString::fromUtf16(group.Caption));
        for (const TModuleCommand<TModule> &command : group.Commands) {
            const QString name = QString::fromLatin1(command.Name);
            AddCommandItem(sub, command.Name, QString::fromUtf16(command.Caption),
                           [module, name] { module->Command(name); });
        }
    }
}

