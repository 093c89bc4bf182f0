/*
 * Keeps the program's single set of shell commands and raises an error when a required form has no
 * class.
 */
#include "shell/CommandRegistry.h"

TFormClass TShellForm::Required() const
{
    if (m_class.IsNull())
        RaiseServiceUnavailable(m_description);
    return m_class;
}

TShellCommands &ShellCommands()
{
    static TShellCommands commands;
    return commands;
}

void ResetShellCommands() { ShellCommands() = TShellCommands{}; }
