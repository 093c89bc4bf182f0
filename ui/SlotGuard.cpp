#include "ui/SlotGuard.h"

#include "core/Cp1250.h"
#include "core/ErrorLog.h"
#include "core/Exceptions.h"
#include "core/OptionsSaveGate.h"
#include "core/UiHooks.h"
#include "data/CommonObject.h"
#include "data/DataCommit.h"
#include "ui/StatusSink.h"
#include "ui/StepWork.h"
#include "ui/FormSteps.h"
#include "ui/VqxForm.h"

#include <QCoreApplication>

namespace {

// Logs the message; shows it unless told not to or the program closes down.
void report(const QString &message, bool show)
{
    // The log keeps the message, not the dialog's markers.
    LogError(QStringLiteral("ERR: ") + WithoutMessageMarkers(message));
    try {
        if (TStatusSink *sink = StatusSink())
            sink->RefreshStatusLine();
    } catch (...) {
    }
    if (!show || QCoreApplication::closingDown())
        return;
    try {
        // Work that ran inside a command's wait (between its slices) tells
        // once the wait is over, not in the middle of the command.
        if (TellAfterStepWork(message))
            return;
        UiHooks().MessageDialog(message);
    } catch (...) {
    }
}

} // namespace

void HandleException(const std::exception_ptr &error) noexcept
{
    if (!error)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const EVqxIntBreak &) {
        // The user cancelled: nothing to log or show.
    } catch (const EAbstractError &e) {
        report(e.Message(), false);
    } catch (const Exception &e) {
        report(e.Message(), true);
    } catch (const std::exception &e) {
        report(FoldToCp1250(QString::fromUtf8(e.what())), true);
    } catch (...) {
        report(QStringLiteral(u"Nieznany błąd"), true);
    }
}

void HandleCurrentException() noexcept { HandleException(std::current_exception()); }

void GuardedCall(const std::function<void()> &call) noexcept
{
    try {
        if (call)
            call();
    } catch (...) {
        HandleCurrentException();
    }
}

void CommitCommandChanges() noexcept
{
    // A command given inside a whole step (a line command of the document
    // editor) is part of it: the step commits it, whole, at its end.
    if (WholeStepUnderWay())
        return;
    // So is one given in a form shown modally as a step (a button that
    // opens another form and keeps what that form confirmed, its OK
    // button's command among them), and in a form shown inside such a form:
    // the outermost step commits it, once, as that form ends.
    if (TVqxForm::StepFormRunning()) {
        if (AnyListLeftUnsaved() || OptionsSaveHeldBack())
            NoteCommitWaitsForTheStep();
        return;
    }
    GuardedCall([] { CommitChangedData(); });
}

void RunCommand(const std::function<void()> &command) noexcept
{
    {
        TCommitStepScope step;
        GuardedCall(command);
    }
    CommitCommandChanges();
}

void PostGuardedOnce(QObject *context, bool &posted, std::function<void()> call)
{
    if (posted)
        return;
    posted = true;
    QMetaObject::invokeMethod(
        context,
        [&posted, call = std::move(call)] {
            posted = false;
            GuardedCall(call);
        },
        Qt::QueuedConnection);
}
