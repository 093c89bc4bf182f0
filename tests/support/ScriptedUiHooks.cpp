/*
 * Plays the user of the program's dialogs from a script. The Expect calls append to one queue, and
 * each dialog method passes its kind and text to Take, which hands out the front entry or fails
 * the test; the method then turns that entry into the dialog's return value. Expectations must
 * therefore be queued before the code under test runs, in the order its dialogs appear. The
 * destructor reports what is left in the queue.
 */
#include "support/ScriptedUiHooks.h"

#include "core/TextCase.h"

#include <gtest/gtest.h>

namespace {
// Serves the failure texts alone; a new kind needs its case here, or it is reported as "?".
const char *kindName(TScriptedUiHooks::TKind kind)
{
    switch (kind) {
    case TScriptedUiHooks::TKind::Message:
        return "message";
    case TScriptedUiHooks::TKind::InputBox:
        return "input box";
    case TScriptedUiHooks::TKind::Pick:
        return "pick dialog";
    case TScriptedUiHooks::TKind::OpenFile:
        return "open-file dialog";
    case TScriptedUiHooks::TKind::SaveFile:
        return "save-file dialog";
    case TScriptedUiHooks::TKind::Folder:
        return "folder dialog";
    case TScriptedUiHooks::TKind::Password:
        return "password question";
    }
    return "?";
}
} // namespace

TScriptedUiHooks::TScriptedUiHooks() { m_previous = InstallUiHooks(this); }

// Puts back the hooks found at construction, so nested objects must end in the reverse order of
// their creation.
TScriptedUiHooks::~TScriptedUiHooks()
{
    InstallUiHooks(m_previous);
    for (const TExpected &e : m_queue)
        ADD_FAILURE() << "expected " << kindName(e.Kind) << " was not shown: " << e.TextPart.toStdString();
}

TScriptedUiHooks &TScriptedUiHooks::ExpectMessage(bool answer, const QString &textPart)
{
    TExpected e;
    e.Kind = TKind::Message;
    e.TextPart = textPart;
    e.Answer = answer;
    m_queue.push_back(e);
    return *this;
}

// The function runs after the presets have been copied into the result, so it needs to set just
// the fields the user changes, or OK to false to cancel.
TScriptedUiHooks &TScriptedUiHooks::ExpectInputBox(
    std::function<void(const TInputBoxRequest &, TInputBoxResult &)> fill, const QString &captionPart)
{
    TExpected e;
    e.Kind = TKind::InputBox;
    e.TextPart = captionPart;
    e.Fill = std::move(fill);
    m_queue.push_back(e);
    return *this;
}

TScriptedUiHooks &TScriptedUiHooks::ExpectInputBoxOK(const QString &captionPart)
{
    return ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &) {}, captionPart);
}

// The index counts from 0; a negative one is returned as it is, so -1 answers like a cancelled
// pick.
TScriptedUiHooks &TScriptedUiHooks::ExpectPick(int index, const QString &captionPart)
{
    TExpected e;
    e.Kind = TKind::Pick;
    e.TextPart = captionPart;
    e.Index = index;
    m_queue.push_back(e);
    return *this;
}

// An empty answer stands for a cancelled dialog, the same value an unexpected one gets.
TScriptedUiHooks &TScriptedUiHooks::ExpectOpenFile(const QString &answer, const QString &titlePart)
{
    TExpected e;
    e.Kind = TKind::OpenFile;
    e.TextPart = titlePart;
    e.Path = answer;
    m_queue.push_back(e);
    return *this;
}

TScriptedUiHooks &TScriptedUiHooks::ExpectSaveFile(const QString &answer, const QString &titlePart)
{
    TExpected e;
    e.Kind = TKind::SaveFile;
    e.TextPart = titlePart;
    e.Path = answer;
    m_queue.push_back(e);
    return *this;
}

TScriptedUiHooks &TScriptedUiHooks::ExpectFolder(const QString &answer, const QString &captionPart)
{
    TExpected e;
    e.Kind = TKind::Folder;
    e.TextPart = captionPart;
    e.Path = answer;
    m_queue.push_back(e);
    return *this;
}

TScriptedUiHooks &TScriptedUiHooks::ExpectPassword(const QStringList &entries, const QString &descriptionPart)
{
    TExpected e;
    e.Kind = TKind::Password;
    e.TextPart = descriptionPart;
    e.Entries = entries;
    m_queue.push_back(e);
    return *this;
}

QStringList TScriptedUiHooks::Messages() const
{
    QStringList texts;
    for (const TShown &s : m_shown)
        if (s.Kind == TKind::Message)
            texts.append(s.Text);
    return texts;
}

// Records the dialog before checking it, so Shown() also holds those that failed. A mismatch
// leaves the expectation at the front: the next dialog is compared with it again, and if it is
// never met the destructor reports it too.
const TScriptedUiHooks::TExpected *TScriptedUiHooks::Take(TKind kind, const QString &text)
{
    m_shown.append({kind, text});
    if (m_queue.empty()) {
        ADD_FAILURE() << "unexpected " << kindName(kind) << ": " << text.toStdString();
        return nullptr;
    }
    const TExpected &next = m_queue.front();
    // An empty text part accepts any text of the right kind; otherwise the comparison is
    // case-sensitive.
    if (next.Kind != kind || (!next.TextPart.isEmpty() && !text.contains(next.TextPart))) {
        ADD_FAILURE() << "expected " << kindName(next.Kind) << " with \"" << next.TextPart.toStdString()
                      << "\", shown " << kindName(kind) << ": " << text.toStdString();
        return nullptr;
    }
    // Copied first because pop_front destroys the queue's element. The returned pointer stays good
    // for this entry until the next match overwrites m_current.
    m_current = next;
    m_queue.pop_front();
    return &m_current;
}

bool TScriptedUiHooks::MessageDialog(const QString &text)
{
    // Noted before the match, so a question the script did not expect is listed as well.
    if (ParseMessageText(text).DefaultNo)
        DefaultNoMessages.append(text);
    const TExpected *e = Take(TKind::Message, text);
    return e && e->Answer;
}

TInputBoxResult TScriptedUiHooks::InputBox(const TInputBoxRequest &request)
{
    TInputBoxResult result;
    const TExpected *e = Take(TKind::InputBox, request.Caption);
    if (!e)
        return result;
    // Start from the preset values, as the box shows them.
    result.OK = true;
    result.Text = request.Text;
    result.Amount = request.Amount;
    result.Date = request.Date;
    result.Bool = request.Bool;
    result.ItemIndex = request.ListIndex;
    result.ListText = request.ListText;
    result.Int = request.Int;
    if (e->Fill)
        e->Fill(request, result);
    return result;
}

int TScriptedUiHooks::PickFromList(const QStringList &entries, const QString &caption, const QString &title, int)
{
    // Caption and title are joined, so the expected part may come from either.
    const TExpected *e = Take(TKind::Pick, caption + QLatin1Char('\n') + title);
    if (!e)
        return -1;
    // With 3 entries the indexes 0 to 2 pass and 3 fails the test; an empty list refuses even 0.
    if (e->Index >= entries.size()) {
        ADD_FAILURE() << "pick index " << e->Index << " beyond " << entries.size() << " entries";
        return -1;
    }
    return e->Index;
}

QString TScriptedUiHooks::AskOpenFileName(const QString &title, const QString &, const QString &)
{
    const TExpected *e = Take(TKind::OpenFile, title);
    return e ? e->Path : QString();
}

QString TScriptedUiHooks::AskSaveFileName(const QString &title, const QString &, const QString &)
{
    const TExpected *e = Take(TKind::SaveFile, title);
    return e ? e->Path : QString();
}

QString TScriptedUiHooks::AskFolder(const QString &, const QString &caption)
{
    const TExpected *e = Take(TKind::Folder, caption);
    return e ? e->Path : QString();
}

bool TScriptedUiHooks::AskPassword(const QString &description, const std::function<bool(const QString &)> &isCorrect)
{
    const TExpected *e = Take(TKind::Password, description);
    if (!e)
        return false;
    // Stops at the first accepted entry, leaving later ones untried; with no entries the check is
    // never called and the answer is false.
    for (const QString &entry : e->Entries)
        if (isCorrect(entry))
            return true;
    return false;
}

bool TScriptedUiHooks::IsFontFamilyInstalled(const QString &family)
{
    // Scans the set because its own lookup would tell "Arial" from "arial".
    for (const QString &f : InstalledFonts)
        if (SameTextIgnoringCase(f, family))
            return true;
    return false;
}
