#include "core/ErrorRoutines.h"

#include "core/Exceptions.h"
#include "core/UiHooks.h"

void RaiseError(const QString &message)
{
    TUiHooks &ui = UiHooks();
    ui.RestoreCursor();
    try {
        ui.ClearProgress();
    } catch (...) {
    }
    QString text = message;
    if (text.size() >= 2 && !text.startsWith(QLatin1Char('%')))
        text.prepend(QLatin1Char('%'));
    if (!ui.HasMainForm() && !ui.HasCommandLineParameters()) {
        ui.MessageDialog(text);
        ui.Halt();
    }
    throw Exception(text);
}

void RaiseUserAbort()
{
    TUiHooks &ui = UiHooks();
    ui.RestoreCursor();
    if (ui.HasMainForm())
        throw EVqxIntBreak();
    throw Exception(QStringLiteral("Przerwano!"));
}

void RaiseIf(bool condition, const QString &message)
{
    if (condition)
        throw Exception(message);
}

bool RaiseWhen(bool condition, const QString &message)
{
    RaiseIf(condition, message);
    return condition;
}
