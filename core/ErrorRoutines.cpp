/*
 * Stops operations by throwing, with the user interface hooks used for the cursor, the progress
 * and the message box. RaiseInternalError logs and shows its error and then leaves through
 * RaiseUserAbort, so once the main window exists callers meet the silent abort and do not report
 * the same error again. FatalHalt differs from the rest: it returns, and its caller has to wind
 * down by itself.
 */
#include "core/ErrorRoutines.h"

#include "core/ErrorLog.h"
#include "core/Exceptions.h"
#include "core/UiHooks.h"

void RaiseError(const QString &message)
{
    TUiHooks &ui = UiHooks();
    ui.RestoreCursor();
    try {
        // A failure while clearing the progress is swallowed, so the caller's message is still the
        // one that gets raised.
        ui.ClearProgress();
    } catch (...) {
    }
    QString text = message;
    // "Brak pliku" becomes "%Brak pliku"; a single character stays as it is.
    if (text.size() >= 2 && !text.startsWith(QLatin1Char('%')))
        text.prepend(QLatin1Char('%'));
    if (!ui.HasMainForm() && !ui.HasCommandLineParameters()) {
        // Before the main window the program cannot go on: it says so, and
        // the log keeps why it ended, as for every other stop of the start.
        LogError(QStringLiteral("HALT ERR: ") + text.mid(1));
        ui.MessageDialog(QStringLiteral(u"%Teraz nastąpi zamknięcie programu!\r\n") + text.mid(1));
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

void RaiseInternalError(const QString &code, const QString &detail)
{
    UiHooks().RestoreCursor();
    const QString message = QStringLiteral(u"Nieoczekiwany błąd wewnętrzny: ") + detail + QStringLiteral("\r\n") +
                            QStringLiteral(u"Jeśli masz starszą wersję programu, pobierz aktualizację.") +
                            QStringLiteral("\r\n") +
                            QStringLiteral(u"Jeśli niedawno aktualizowałeś program, zgłoś ten błąd do Studio VQX.");
    // Logged before the box is shown, so the record exists even when showing it fails.
    LogError(QStringLiteral("INT ERR: ") + code + QLatin1Char('\t') + message);
    UiHooks().MessageDialog(message + QStringLiteral("\r\n") + code);
    RaiseUserAbort();
}

void FatalHalt(const QString &message)
{
    try {
        LogError(QStringLiteral("HALT ERR: ") + message);
        // The leading '%' keeps the box to its OK button whatever the message holds.
        UiHooks().MessageDialog(QStringLiteral(u"%Teraz nastąpi zamknięcie programu!\r\n") + message);
        UiHooks().Terminate();
    } catch (...) {
    }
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
