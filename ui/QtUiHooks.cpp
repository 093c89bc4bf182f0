/*
 * Carries what the lower layers ask of the screen to whoever can answer at that moment. Questions
 * and both ways of ending the program go to the dialog seam, progress and status to the sink; each
 * call looks its target up anew, so one registered later takes effect at once. Calls for the sink
 * are dropped while there is none. Fonts, clipboard and command line go straight to Qt.
 */
#include "ui/QtUiHooks.h"

#include "ui/InputBoxes.h"
#include "ui/ListDialogs.h"
#include "ui/PeriodDialog.h"
#include "ui/PickDialog.h"

#include "core/Cp1250.h"
#include "core/SystemVersion.h"
#include "core/TextCase.h"
#include "ui/DialogSeam.h"
#include "ui/StatusSink.h"
#include "ui/VqxApplication.h"
#include "ui/VqxWarningDialog.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScopeGuard>

namespace {
// False without an application object and also under a plain QCoreApplication, where the cast
// gives null; Qt's font database and clipboard need a QGuiApplication, so their callers ask this
// first.
bool haveGui() { return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr; }

// The sound output of the widget layer: the standard beep through the
// application. Sound files stay with core's own output: PlaySoundFile is the
// only caller of an output, so handing the same request back to it with the
// default output in force gives exactly the default's behaviour.
class TQtSoundOutput final : public TSoundOutput {
public:
    void Beep() override
    {
        if (HaveWidgets())
            QApplication::beep();
    }
    void PlayFile(const QString &fileName, bool) override { WithDefaultOutput(fileName); }
    void Stop() override { WithDefaultOutput(QString()); }
    void OpenFile(const QString &fileName) override { WithDefaultOutput(fileName); }

private:
    void WithDefaultOutput(const QString &request)
    {
        // Null puts the default output in force, and the call returns the one it replaced. Without
        // the swap PlaySoundFile would come straight back here and recurse without end.
        TSoundOutput *mine = InstallSoundOutput(nullptr);
        // Puts the output back on every way out, an exception from PlaySoundFile included.
        const auto back = qScopeGuard([mine] { InstallSoundOutput(mine); });
        PlaySoundFile(request);
    }
};
} // namespace

bool TQtUiHooks::MessageDialog(const QString &text) { return DialogSeam().MessageDialog(text); }

void TQtUiHooks::ShowStatusText(const QString &text)
{
    if (TStatusSink *sink = StatusSink())
        sink->ShowStatusText(text);
}

void TQtUiHooks::SetApplicationHint(const QString &text)
{
    if (TStatusSink *sink = StatusSink())
        sink->SetApplicationHint(text);
}

void TQtUiHooks::ShowProgress(int position, int maximum, const QString &text)
{
    if (TStatusSink *sink = StatusSink())
        sink->ShowProgress(position, maximum, text);
}

void TQtUiHooks::SetProgressText(const QString &text)
{
    if (TStatusSink *sink = StatusSink())
        sink->SetProgressText(text);
}

void TQtUiHooks::ClearProgress()
{
    if (TStatusSink *sink = StatusSink())
        sink->ClearProgress();
}

void TQtUiHooks::SetBusyCursor() { SetWaitCursor(); }

void TQtUiHooks::RestoreCursor() { RestoreDefaultCursor(); }

TInputBoxResult TQtUiHooks::InputBox(const TInputBoxRequest &request) { return DialogSeam().InputBox(request); }

int TQtUiHooks::PickFromList(const QStringList &entries, const QString &caption, const QString &title, int startIndex)
{
    return DialogSeam().PickFromList(entries, caption, title, startIndex);
}

QString TQtUiHooks::AskOpenFileName(const QString &title, const QString &fileName, const QString &filter)
{
    return DialogSeam().AskOpenFileName(title, fileName, filter);
}

QString TQtUiHooks::AskSaveFileName(const QString &title, const QString &fileName, const QString &filter)
{
    return DialogSeam().AskSaveFileName(title, fileName, filter);
}

QString TQtUiHooks::AskFolder(const QString &folder, const QString &caption)
{
    return DialogSeam().AskFolder(folder, caption);
}

bool TQtUiHooks::AskPassword(const QString &description, const std::function<bool(const QString &)> &isCorrect)
{
    return DialogSeam().AskPassword(description, isCorrect);
}

bool TQtUiHooks::IsFontFamilyInstalled(const QString &family)
{
    if (!haveGui())
        return false;
    // Only Qt's names are folded to the program's character set before the comparison, so family
    // must already be in it.
    const QStringList families = QFontDatabase::families();
    for (const QString &f : families)
        if (SameTextIgnoringCase(FoldToCp1250(f), family))
            return true;
    return false;
}

QString TQtUiHooks::GetClipboardText()
{
    if (!haveGui())
        return {};
    // Text entering from outside keeps to the program's character set.
    return FoldToCp1250(QGuiApplication::clipboard()->text());
}

void TQtUiHooks::SetClipboardText(const QString &text)
{
    if (haveGui())
        QGuiApplication::clipboard()->setText(text);
}

bool TQtUiHooks::HasMainForm() { return TVqxApplication::MainForm() != nullptr; }

bool TQtUiHooks::HasCommandLineParameters()
{
    if (!QCoreApplication::instance())
        return false;
    const QStringList args = QCoreApplication::arguments();
    // Entry 0 is the program itself, so one parameter makes the size 2. Only the first parameter
    // is tested: an empty one counts as none, even when others follow it.
    return args.size() > 1 && !args.at(1).isEmpty();
}

void TQtUiHooks::Terminate() { DialogSeam().Terminate(); }

void TQtUiHooks::Halt() { DialogSeam().Halt(); }

void InstallQtUiHooks()
{
    // Static, because the installers are given bare addresses that stay in use for the rest of the
    // run.
    static TQtUiHooks hooks;
    static TRealDialogSeam seam;
    static TQtSoundOutput sound;
    RegisterMessageDialogForm();
    RegisterListDialogs();
    RegisterInputBoxForms();
    RegisterPickDialogForm();
    RegisterPeriodDialogForm();
    InstallSoundOutput(&sound);
    InstallDialogSeam(&seam);
    // Comes last, so that a question arriving through the hooks finds the seam and the forms
    // already registered.
    InstallUiHooks(&hooks);
}
