/*
 * Answers the program's dialogs from a script, so that tests run without a user. A test queues
 * expectations in the order the dialogs must appear; each dialog function then passes its kind and
 * text to Take, which logs them and hands over the front expectation if it fits. The function
 * turns that expectation into the dialog's result, or returns a refusal when nothing fits. The
 * seam is installed for the lifetime of the object, and expectations left over at its end fail the
 * test.
 */
#include "ScriptedDialogSeam.h"

#include "ui/VqxForm.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

namespace {
// Used only in failure texts; a value without a case gives the question mark.
const char *kindName(TScriptedDialogSeam::TKind kind)
{
    using K = TScriptedDialogSeam::TKind;
    switch (kind) {
    case K::Message:
        return "message";
    case K::InputBox:
        return "input box";
    case K::MegaInputBox:
        return "multi-field input box";
    case K::Pick:
        return "pick dialog";
    case K::CheckBox:
        return "check-box dialog";
    case K::MultiSelect:
        return "multiple-choice dialog";
    case K::MessageList:
        return "message list";
    case K::EditTextList:
        return "text-list editor";
    case K::ShowTextList:
        return "text list";
    case K::Period:
        return "period dialog";
    case K::Password:
        return "password question";
    case K::OpenFile:
        return "open-file dialog";
    case K::SaveFile:
        return "save-file dialog";
    case K::Folder:
        return "folder dialog";
    case K::Form:
        return "modal form";
    }
    return "?";
}
} // namespace

// The real hooks, with the program's state answered by the test.
class TScriptedDialogSeam::THooks : public TQtUiHooks {
public:
    explicit THooks(TScriptedDialogSeam &seam) : m_seam(seam) {}
    // Read from the seam at each call, so a test can change the answer while the seam is
    // installed.
    bool HasMainForm() override { return m_seam.MainForm; }
    bool HasCommandLineParameters() override { return m_seam.CommandLineParameters; }

private:
    TScriptedDialogSeam &m_seam;
};

// The hooks only store the reference here, so passing the seam before its constructor has finished
// does no harm.
TScriptedDialogSeam::TScriptedDialogSeam() : m_hooks(std::make_unique<THooks>(*this))
{
    // The previous seam and hooks are kept for the destructor, so a seam can be nested in another
    // if the inner one is destroyed first.
    m_previousSeam = InstallDialogSeam(this);
    m_previousHooks = InstallUiHooks(m_hooks.get());
}

TScriptedDialogSeam::~TScriptedDialogSeam()
{
    // Both must be put back before the members are destroyed, or the program would keep pointers
    // to a dead seam and its hooks.
    InstallUiHooks(m_previousHooks);
    InstallDialogSeam(m_previousSeam);
    // Each dialog that was expected but never came is a failure of its own.
    for (const TExpected &e : m_queue)
        ADD_FAILURE() << "expected " << kindName(e.Kind) << " was not shown: " << e.TextPart.toStdString();
}

// Appends to the end and returns the seam, so calls can be chained; their order is the order in
// which the dialogs must appear.
TScriptedDialogSeam &TScriptedDialogSeam::Expect(TExpected e)
{
    m_queue.push_back(std::move(e));
    return *this;
}

// The text part may be any piece of the message; an empty one accepts every message. The answer
// becomes the return value of MessageDialog.
TScriptedDialogSeam &TScriptedDialogSeam::ExpectMessage(bool answer, const QString &textPart)
{
    TExpected e;
    e.Kind = TKind::Message;
    e.TextPart = textPart;
    e.Answer = answer;
    return Expect(std::move(e));
}

// The callback gets a result already filled with the request's defaults and changes only what the
// user would. It can clear OK to cancel; with no callback the defaults are accepted.
TScriptedDialogSeam &TScriptedDialogSeam::ExpectInputBox(
    std::function<void(const TInputBoxRequest &, TInputBoxResult &)> fill, const QString &captionPart)
{
    TExpected e;
    e.Kind = TKind::InputBox;
    e.TextPart = captionPart;
    e.FillInput = std::move(fill);
    return Expect(std::move(e));
}

TScriptedDialogSeam &TScriptedDialogSeam::ExpectMegaInputBox(
    std::function<void(const TMegaInputBoxRequest &, TMegaInputBoxResult &)> fill, const QString &captionPart)
{
    TExpected e;
    e.Kind = TKind::MegaInputBox;
    e.TextPart = captionPart;
    e.FillMega = std::move(fill);
    return Expect(std::move(e));
}

// The index is checked against the entries only when the dialog is shown, since they are not known
// before. The caption part may also match the title.
TScriptedDialogSeam &TScriptedDialogSeam::ExpectPick(int index, const QString &captionPart)
{
    TExpected e;
    e.Kind = TKind::Pick;
    e.TextPart = captionPart;
    e.Index = index;
    return Expect(std::move(e));
}

TScriptedDialogSeam &TScriptedDialogSeam::ExpectCheckBox(
    std::function<void(const TCheckBoxRequest &, TCheckBoxResult &)> fill, const QString &captionPart)
{
    TExpected e;
    e.Kind = TKind::CheckBox;
    e.TextPart = captionPart;
    e.FillCheckBox = std::move(fill);
    return Expect(std::move(e));
}

// With ok false the dialog counts as cancelled and the checked entries are not used.
TScriptedDialogSeam &TScriptedDialogSeam::ExpectMultiSelect(bool ok, const QList<int> &checked,
                                                            const QString &captionPart)
{
    TExpected e;
    e.Kind = TKind::MultiSelect;
    e.TextPart = captionPart;
    e.Answer = ok;
    e.Checked = checked;
    return Expect(std::move(e));
}

TScriptedDialogSeam &TScriptedDialogSeam::ExpectMessageList(bool answer, const QString &captionPart)
{
    TExpected e;
    e.Kind = TKind::MessageList;
    e.TextPart = captionPart;
    e.Answer = answer;
    return Expect(std::move(e));
}

// The callback edits a copy of the lines, and its return value decides whether they are kept. With
// no callback the lines are accepted unchanged.
TScriptedDialogSeam &TScriptedDialogSeam::ExpectEditTextList(std::function<bool(QStringList &)> edit,
                                                             const QString &headerPart)
{
    TExpected e;
    e.Kind = TKind::EditTextList;
    e.TextPart = headerPart;
    e.EditLines = std::move(edit);
    return Expect(std::move(e));
}

TScriptedDialogSeam &TScriptedDialogSeam::ExpectShowTextList(bool answer, const QString &captionPart)
{
    TExpected e;
    e.Kind = TKind::ShowTextList;
    e.TextPart = captionPart;
    e.Answer = answer;
    return Expect(std::move(e));
}

// The dialog passes no text, so this expectation has no text part and matches by kind alone.
TScriptedDialogSeam &TScriptedDialogSeam::ExpectPeriod(bool ok, double start, double end)
{
    TExpected e;
    e.Kind = TKind::Period;
    e.Answer = ok;
    e.Start = start;
    e.End = end;
    return Expect(std::move(e));
}

// The entries are tried in turn until one is accepted; an empty list refuses without trying any.
TScriptedDialogSeam &TScriptedDialogSeam::ExpectPassword(const QStringList &entries, const QString &descriptionPart)
{
    TExpected e;
    e.Kind = TKind::Password;
    e.TextPart = descriptionPart;
    e.Entries = entries;
    return Expect(std::move(e));
}

// The answer is returned as it stands; the seam does not look for the file on disk.
TScriptedDialogSeam &TScriptedDialogSeam::ExpectOpenFile(const QString &answer, const QString &titlePart)
{
    TExpected e;
    e.Kind = TKind::OpenFile;
    e.TextPart = titlePart;
    e.Path = answer;
    return Expect(std::move(e));
}

TScriptedDialogSeam &TScriptedDialogSeam::ExpectSaveFile(const QString &answer, const QString &titlePart)
{
    TExpected e;
    e.Kind = TKind::SaveFile;
    e.TextPart = titlePart;
    e.Path = answer;
    return Expect(std::move(e));
}

TScriptedDialogSeam &TScriptedDialogSeam::ExpectFolder(const QString &answer, const QString &captionPart)
{
    TExpected e;
    e.Kind = TKind::Folder;
    e.TextPart = captionPart;
    e.Path = answer;
    return Expect(std::move(e));
}

// The name must equal the form's object name in full. The callback works the form and has to leave
// it with a modal result, otherwise RunModal reports it as left open.
TScriptedDialogSeam &TScriptedDialogSeam::ExpectForm(const QString &formName, std::function<void(TVqxForm &)> drive)
{
    TExpected e;
    e.Kind = TKind::Form;
    e.TextPart = formName;
    e.Drive = std::move(drive);
    return Expect(std::move(e));
}

// Includes messages that were not expected, because Take logs before it compares.
QStringList TScriptedDialogSeam::Messages() const
{
    QStringList texts;
    for (const TShown &s : m_shown)
        if (s.Kind == TKind::Message)
            texts.append(s.Text);
    return texts;
}

// The one place where a shown dialog meets the queue. Failures are non-fatal, so the program under
// test goes on with a refusal. A mismatch leaves the expectation at the front: if a pick dialog is
// expected and a message comes, the message fails and the next dialog is still compared with the
// pick dialog.
std::optional<TScriptedDialogSeam::TExpected> TScriptedDialogSeam::Take(TKind kind, const QString &text)
{
    m_shown.append({kind, text});
    if (m_queue.empty()) {
        ADD_FAILURE() << "unexpected " << kindName(kind) << ": " << text.toStdString();
        return std::nullopt;
    }
    const TExpected &next = m_queue.front();
    // A form is named exactly; other dialogs by a part of their text.
    const bool matches = next.Kind == kind && (next.TextPart.isEmpty() || (kind == TKind::Form
                                                                                ? text == next.TextPart
                                                                                : text.contains(next.TextPart)));
    if (!matches) {
        ADD_FAILURE() << "expected " << kindName(next.Kind) << " \"" << next.TextPart.toStdString() << "\", shown "
                      << kindName(kind) << ": " << text.toStdString();
        return std::nullopt;
    }
    // Moved out first, because pop_front destroys the element that next refers to.
    TExpected e = std::move(m_queue.front());
    m_queue.pop_front();
    return e;
}

bool TScriptedDialogSeam::MessageDialog(const QString &text)
{
    // Noted before the queue is consulted, so it is recorded even for an unexpected message.
    if (ParseMessageText(text).DefaultNo)
        DefaultNoMessages.append(text);
    const auto e = Take(TKind::Message, text);
    return e && e->Answer;
}

TInputBoxResult TScriptedDialogSeam::InputBox(const TInputBoxRequest &request)
{
    TInputBoxResult result;
    const auto e = Take(TKind::InputBox, request.Caption);
    if (!e)
        return result;
    // Starts as if the user had pressed OK without touching anything; the callback then overrides
    // single fields.
    result.OK = true;
    result.Text = request.Text;
    result.Amount = request.Amount;
    result.Date = request.Date;
    result.Bool = request.Bool;
    result.ItemIndex = request.ListIndex;
    result.ListText = request.ListText;
    result.Int = request.Int;
    if (e->FillInput)
        e->FillInput(request, result);
    return result;
}

TMegaInputBoxResult TScriptedDialogSeam::MegaInputBox(const TMegaInputBoxRequest &request)
{
    TMegaInputBoxResult result;
    const auto e = Take(TKind::MegaInputBox, request.Caption);
    if (!e)
        return result;
    result.OK = true;
    result.Text = request.Text;
    result.Bool = request.Bool;
    result.Date = request.Date;
    result.Amount = request.Amount;
    if (e->FillMega)
        e->FillMega(request, result);
    return result;
}

int TScriptedDialogSeam::PickFromList(const QStringList &entries, const QString &caption, const QString &title, int)
{
    // Caption and title are joined by a line break so that the expected part can come from either.
    const auto e = Take(TKind::Pick, caption + QLatin1Char('\n') + title);
    if (!e)
        return -1;
    // With 3 entries, index 3 is reported and answered with -1. A negative index passes through
    // unchanged, so a test can give -1 for no choice.
    if (e->Index >= entries.size()) {
        ADD_FAILURE() << "pick index " << e->Index << " beyond " << entries.size() << " entries";
        return -1;
    }
    return e->Index;
}

TCheckBoxResult TScriptedDialogSeam::CheckBoxDialog(const TCheckBoxRequest &request)
{
    TCheckBoxResult result;
    const auto e = Take(TKind::CheckBox, request.Caption);
    if (!e)
        return result;
    result.OK = true;
    result.State = request.State;
    if (e->FillCheckBox)
        e->FillCheckBox(request, result);
    // A cancelled dialog must not carry a state, so whatever the callback set is dropped.
    if (!result.OK)
        result = TCheckBoxResult();
    return result;
}

TMultiSelectResult TScriptedDialogSeam::MultiSelectDialog(const TMultiSelectRequest &request)
{
    TMultiSelectResult result;
    const auto e = Take(TKind::MultiSelect, request.Caption);
    if (!e || !e->Answer)
        return result;
    // Valid numbers run from 0 to the entry count less one; each one outside is reported
    // separately.
    for (int i : e->Checked)
        if (i < 0 || i >= request.Entries.size())
            ADD_FAILURE() << "checked entry " << i << " beyond " << request.Entries.size() << " entries";
    result.OK = true;
    result.Checked = e->Checked;
    return result;
}

bool TScriptedDialogSeam::ShowMessageList(const QString &caption, const QString &title, const QString &)
{
    const auto e = Take(TKind::MessageList, caption + QLatin1Char('\n') + title);
    return e && e->Answer;
}

bool TScriptedDialogSeam::EditTextList(QStringList &lines, const QString &header)
{
    const auto e = Take(TKind::EditTextList, header);
    if (!e)
        return false;
    // Working on a copy leaves the caller's lines untouched when the edit is refused.
    QStringList edited = lines;
    const bool ok = e->EditLines ? e->EditLines(edited) : true;
    if (ok)
        lines = edited;
    return ok;
}

bool TScriptedDialogSeam::ShowTextList(QStringList &, const QString &caption, const QString &header)
{
    const auto e = Take(TKind::ShowTextList, caption + QLatin1Char('\n') + header);
    return e && e->Answer;
}

bool TScriptedDialogSeam::AskPeriod(double &start, double &end)
{
    const auto e = Take(TKind::Period, QString());
    // On refusal start and end keep the caller's values.
    if (!e || !e->Answer)
        return false;
    start = e->Start;
    end = e->End;
    return true;
}

bool TScriptedDialogSeam::AskPassword(const QString &description, const std::function<bool(const QString &)> &isCorrect)
{
    const auto e = Take(TKind::Password, description);
    if (!e)
        return false;
    // The caller's own check judges each entry, so wrong passwords before a right one exercise its
    // rejection path too.
    for (const QString &entry : e->Entries)
        if (isCorrect(entry))
            return true;
    return false;
}

QString TScriptedDialogSeam::AskOpenFileName(const QString &title, const QString &, const QString &)
{
    const auto e = Take(TKind::OpenFile, title);
    return e ? e->Path : QString();
}

QString TScriptedDialogSeam::AskSaveFileName(const QString &title, const QString &, const QString &)
{
    const auto e = Take(TKind::SaveFile, title);
    return e ? e->Path : QString();
}

QString TScriptedDialogSeam::AskFolder(const QString &, const QString &caption)
{
    const auto e = Take(TKind::Folder, caption);
    return e ? e->Path : QString();
}

// Stands in for the modal loop: the form is put in its scripted modal state, the callback drives
// it on the same call stack, and the result is collected at the end.
int TScriptedDialogSeam::RunModal(TVqxForm &form)
{
    const auto e = Take(TKind::Form, form.objectName());
    if (!e)
        return mrCancel;
    form.BeginScriptedModal();
    if (e->Drive)
        e->Drive(form);
    const int result = form.EndScriptedModal();
    // No result means that nothing closed the form; cancel is returned so that the caller can go
    // on after the failure.
    if (result == mrNone) {
        ADD_FAILURE() << "modal form " << form.objectName().toStdString() << " was left open";
        return mrCancel;
    }
    return result;
}

// Only records the failure and returns, so the caller still has to cope with the absent control.
void ReportMissingControl(const QWidget &root, const QString &name)
{
    ADD_FAILURE() << "no control \"" << name.toStdString() << "\" in " << root.objectName().toStdString();
}

void PressButton(QWidget &root, const QString &name)
{
    auto *button = FindControl<QAbstractButton>(root, name);
    if (!button)
        return;
    // Visibility is asked relative to the window, so the window itself need not be on screen. The
    // check is needed because click does nothing on a disabled button but would work on a hidden
    // one, which a user could not press.
    if (!button->isVisibleTo(root.window()) || !button->isEnabled()) {
        ADD_FAILURE() << "button \"" << name.toStdString() << "\" cannot be pressed (hidden or disabled)";
        return;
    }
    button->click();
}
