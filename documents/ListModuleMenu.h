#pragma once
// The command table of a list module's popup: named items in groups, each
// running a function on the module. The popup is built from the table (every
// item guarded) and a command is found by its item name, so buttons, menu
// items and tests run the same command.
#include "documents/ListModuleParts.h"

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

// A command on the module's selected document (SelectedFaktura); with
// refresh the list is refreshed after it.
template <class TModule>
std::function<void(TModule &)> OnSelectedDocument(std::function<void(TCustomFaktura &)> run, bool refresh = false)
{
    return [run = std::move(run), refresh](TModule &m) {
        run(*m.SelectedFaktura());
        if (refresh)
            m.RefreshList();
    };
}

// The invoice letter of that kind (TInvoiceLetter) for the document.
std::function<void(TCustomFaktura &)> InvoiceLetterFor(int letter);

// What the address-page and envelope items do with the document.
void PrintAddressPageOf(TCustomFaktura &document);
bool ShowAddressPageFormFor(TCustomFaktura &document);
void ShowEnvelopeFormFor(TCustomFaktura &document);
void ShowNewEnvelopeForm();

// The address-page and envelope items the document modules share, put in
// the group's commands after the item of that name (at the end when none).
template <class TModule> void InsertAddressCommands(std::vector<TModuleCommand<TModule>> &commands, const char *after)
{
    auto at = commands.begin();
    while (at != commands.end() && QLatin1String(at->Name) != QLatin1String(after))
        ++at;
    if (at != commands.end())
        ++at;
    const auto envelope = OnSelectedDocument<TModule>(ShowEnvelopeFormFor);
    commands.insert(at, {
        {"stronadresowdofaktury1", u"Stronę adresową do faktury", OnSelectedDocument<TModule>(PrintAddressPageOf)},
        {"Stronaadresowadowezwaniadozapaty1", u"Strona adresowa do wezwania do zapłaty",
         [](TModule &m) {
             if (ShowAddressPageFormFor(*m.SelectedFaktura()))
                 m.RefreshList();
         }},
        {"kopertdowysaniafaktury1", u"Kopertę do wysłania faktury", envelope},
        {"Kopertadowezwania1", u"Kopertę do wezwania", envelope},
        {"Nowakoperta1", u"Nowa koperta", [](TModule &) { ShowNewEnvelopeForm(); }},
    });
}
