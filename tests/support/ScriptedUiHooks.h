#pragma once
// Scripted UI hooks for tests: a queue of the dialogs a test expects, each
// with its answer, taken in order. A dialog that is not expected (or not the
// one expected next) fails the test and is answered "cancel"; expectations
// left unanswered fail the test when the object ends. Everything shown is
// recorded. The object installs itself for its life.
#include "core/UiHooks.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

class TScriptedUiHooks : public TUiHooks {
public:
    enum class TKind { Message, InputBox, Pick, OpenFile, SaveFile, Folder, Password };

    // One dialog that was shown: its kind and its text (the message, the
    // caption of an input box or pick, the title of a file dialog ...).
    struct TShown {
        TKind Kind;
        QString Text;
    };

    TScriptedUiHooks();
    ~TScriptedUiHooks() override;
    TScriptedUiHooks(const TScriptedUiHooks &) = delete;
    TScriptedUiHooks &operator=(const TScriptedUiHooks &) = delete;

    // Expectations. textPart, when given, must occur in the dialog's text.
    TScriptedUiHooks &ExpectMessage(bool answer, const QString &textPart = QString());
    TScriptedUiHooks &ExpectInputBox(std::function<void(const TInputBoxRequest &, TInputBoxResult &)> fill,
                                     const QString &captionPart = QString());
    // Confirms the input box with its preset values.
    TScriptedUiHooks &ExpectInputBoxOK(const QString &captionPart = QString());
    TScriptedUiHooks &ExpectPick(int index, const QString &captionPart = QString());
    TScriptedUiHooks &ExpectOpenFile(const QString &answer, const QString &titlePart = QString());
    TScriptedUiHooks &ExpectSaveFile(const QString &answer, const QString &titlePart = QString());
    TScriptedUiHooks &ExpectFolder(const QString &answer, const QString &captionPart = QString());
    // The entries are typed one after another until one is accepted; after
    // the last refused one the user gives up.
    TScriptedUiHooks &ExpectPassword(const QStringList &entries, const QString &descriptionPart = QString());

    bool AllAnswered() const { return m_queue.empty(); }
    const QList<TShown> &Shown() const { return m_shown; }
    // The texts of the messages shown, in order.
    QStringList Messages() const;
    // The texts of the questions shown whose default button was "Nie".
    QStringList DefaultNoMessages;

    // What else the lower layers did.
    QStringList StatusTexts;
    QStringList Hints;
    QStringList ProgressTexts; // "text" of ShowProgress / SetProgressText
    QList<QPair<int, int>> ProgressShown; // position and maximum of each ShowProgress
    int ClearProgressCount = 0;
    int BusyCursorCount = 0;
    int RestoreCursorCount = 0;
    int TerminateCount = 0;
    int HaltCount = 0;
    QString Clipboard;
    QSet<QString> InstalledFonts; // compared ignoring case
    bool MainForm = true;
    bool CommandLineParameters = true;

    bool MessageDialog(const QString &text) override;
    void ShowStatusText(const QString &text) override { StatusTexts.append(text); }
    void SetApplicationHint(const QString &text) override { Hints.append(text); }
    void ShowProgress(int position, int maximum, const QString &text) override
    {
        ProgressShown.append({position, maximum});
        ProgressTexts.append(text);
    }
    void SetProgressText(const QString &text) override { ProgressTexts.append(text); }
    void ClearProgress() override { ++ClearProgressCount; }
    void SetBusyCursor() override { ++BusyCursorCount; }
    void RestoreCursor() override { ++RestoreCursorCount; }
    TInputBoxResult InputBox(const TInputBoxRequest &request) override;
    int PickFromList(const QStringList &entries, const QString &caption, const QString &title, int startIndex) override;
    QString AskOpenFileName(const QString &title, const QString &fileName, const QString &filter) override;
    QString AskSaveFileName(const QString &title, const QString &fileName, const QString &filter) override;
    QString AskFolder(const QString &folder, const QString &caption) override;
    bool AskPassword(const QString &description, const std::function<bool(const QString &)> &isCorrect) override;
    bool IsFontFamilyInstalled(const QString &family) override;
    QString GetClipboardText() override { return Clipboard; }
    void SetClipboardText(const QString &text) override { Clipboard = text; }
    bool HasMainForm() override { return MainForm; }
    bool HasCommandLineParameters() override { return CommandLineParameters; }
    void Terminate() override { ++TerminateCount; }
    void Halt() override { ++HaltCount; }

private:
    struct TExpected {
        TKind Kind = TKind::Message;
        QString TextPart;
        bool Answer = false;
        int Index = -1;
        QString Path;
        QStringList Entries;
        std::function<void(const TInputBoxRequest &, TInputBoxResult &)> Fill;
    };
    // The next expectation when it is of this kind and matches the text; null
    // (and a test failure) otherwise.
    const TExpected *Take(TKind kind, const QString &text);

    std::deque<TExpected> m_queue;
    TExpected m_current;
    QList<TShown> m_shown;
    TUiHooks *m_previous = nullptr;
};
