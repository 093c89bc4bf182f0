#pragma once
// What the lower layers need of the user interface.
//
// core and data never include a widget header: when they must ask or tell the
// user something they call the hooks installed here. The widget layer installs
// the real implementation at start-up, tests install a scripted one
// (tests/support/ScriptedUiHooks.h), and the headless default shows nothing,
// answers every question "no" or "cancel" and logs what it was asked under the
// logging category "morwek.headless" (off unless enabled).
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// ---- The message text ---------------------------------------------------------
//
// A message is one text: its first line (up to the first CR) is the headline,
// the rest (after the CR LF) the body. Markers in the headline choose the glyph
// and the buttons: '?' a question with "&Tak|Enter" / "&Nie|Esc", '!' a
// warning, a leading '*' information, a leading '%' no Cancel button; the
// leading '!', '*', '%' and '@' are removed before display.

enum class TMessageGlyph { Default, Question, Warning, Information };

struct TMessageLayout {
    QString Headline; // leading markers removed
    QString Body;     // each backslash + "n" turned into CR LF, unless the body holds ":\"
    TMessageGlyph Glyph = TMessageGlyph::Default;
    bool ShowCancel = false;   // without it the OK button also answers Esc
    bool YesNoButtons = false; // "&Tak|Enter" and "&Nie|Esc" instead of the usual captions
    // A question that deletes or overwrites: "Nie" is the default button, so
    // Enter never confirms it ("&Tak" and "&Nie|Enter").
    bool DefaultNo = false;
};

// Whether a question's headline asks to delete or overwrite something (its
// words "usuń", "usunąć", "skasować", "zastąpić", "nadpisać", "zniszczyć",
// "utracić" in any form, "zastąpić" also written without its ogonek), or to
// throw away what was typed ("porzucić").
bool IsDestructiveQuestion(const QString &headline);

// Asks a question whose "Tak" would keep something wrong or lose what the user
// typed (save a document with a negative value, a party with a wrong NIP):
// "Nie" is its default button, so Enter never confirms it. True on "Tak".
bool AskDefaultNo(const QString &text);
// Whether the question being laid out now was asked through AskDefaultNo.
bool DefaultNoAsked();

// The text without the markers it begins with (any run of '!', '*', '%',
// '@'): what a log records of a message.
QString WithoutMessageMarkers(const QString &text);
// Splits a message text into its headline and body, both trimmed.
void SplitMessageText(const QString &text, QString &headline, QString &body);
// How the message dialog shows a headline and body under a caption.
TMessageLayout LayoutMessage(const QString &caption, const QString &headline, const QString &body);
// Both steps, with the program's name as the caption.
TMessageLayout ParseMessageText(const QString &text);

// ---- Requests of the generic dialogs ------------------------------------------

// The generic input box: only the groups whose caption is not empty are shown.
// A text prompt beginning with '#' hides the input (a password); an amount
// caption beginning with '#' shows four decimals, with '%' a percentage; the
// caption of list 2 or 3 beginning with '#' makes it editable.
struct TInputBoxRequest {
    QString Caption;
    std::array<QString, 3> Prompt;
    std::array<QString, 3> Text;
    QString DateCaption;
    double Date = 0; // days since 30.12.1899; 0 is no date
    std::array<QString, 3> AmountCaption;
    std::array<qint64, 3> Amount{}; // money as its count of 0.0001
    std::array<QString, 3> BoolCaption;
    std::array<bool, 3> Bool{};
    std::array<QString, 3> IntCaption;
    std::array<int, 3> Int{};
    std::array<QString, 3> ListCaption;
    std::array<QStringList, 3> ListEntries;
    std::array<int, 3> ListIndex{-1, -1, -1}; // the entry chosen at the start
    std::array<QString, 3> ListText;          // preset text of an editable list
};

struct TInputBoxResult {
    bool OK = false; // on Cancel nothing else is filled
    std::array<QString, 3> Text;
    std::array<qint64, 3> Amount{};
    double Date = 0;
    std::array<bool, 3> Bool{};
    std::array<int, 3> ItemIndex{-1, -1, -1};
    std::array<QString, 3> ListText; // what the user typed in an editable list
    std::array<int, 3> Int{};
};

// ---- The hooks ------------------------------------------------------------------

class TUiHooks {
public:
    virtual ~TUiHooks() = default;

    // The one message and confirmation dialog: true when the user confirmed.
    virtual bool MessageDialog(const QString &text) = 0;

    // The status line's text (an operation says what it does).
    virtual void ShowStatusText(const QString &text) = 0;
    // The application hint (shown in the status line while idle).
    virtual void SetApplicationHint(const QString &text) = 0;
    // The progress strip: position of maximum with a text; a busy text without
    // progress; clearing it.
    virtual void ShowProgress(int position, int maximum, const QString &text) = 0;
    virtual void SetProgressText(const QString &text) = 0;
    virtual void ClearProgress() = 0;
    // The hourglass cursor, and the default cursor back.
    virtual void SetBusyCursor() = 0;
    virtual void RestoreCursor() = 0;

    // The generic input box.
    virtual TInputBoxResult InputBox(const TInputBoxRequest &request) = 0;
    // The pick dialog: the chosen entry's position in the list, -1 on cancel.
    virtual int PickFromList(const QStringList &entries, const QString &caption, const QString &title,
                             int startIndex) = 0;
    // File and folder dialogs: the chosen path, empty on cancel. The filter is
    // "Description|*.ext;*.ext2|…"; the start name sets the folder and, when
    // it has one, the name.
    virtual QString AskOpenFileName(const QString &title, const QString &fileName, const QString &filter) = 0;
    virtual QString AskSaveFileName(const QString &title, const QString &fileName, const QString &filter) = 0;
    virtual QString AskFolder(const QString &folder, const QString &caption) = 0;
    // The password question with the description: isCorrect judges each entry;
    // a wrong one is refused and the user may try again. True once an entry
    // is accepted, false when the user gives up.
    virtual bool AskPassword(const QString &description, const std::function<bool(const QString &)> &isCorrect) = 0;

    // Whether a font family of that name is installed (ignoring case).
    virtual bool IsFontFamilyInstalled(const QString &family) = 0;
    // The clipboard's text, and putting a text on it.
    virtual QString GetClipboardText() = 0;
    virtual void SetClipboardText(const QString &text) = 0;

    // Whether the main window exists yet.
    virtual bool HasMainForm() = 0;
    // Whether the program was started with command-line parameters.
    virtual bool HasCommandLineParameters() = 0;
    // Asks the application to end once its event loop runs next.
    virtual void Terminate() = 0;
    // Ends the program at once.
    virtual void Halt() = 0;
};

// The hooks in force (never null: the headless default until one is installed).
TUiHooks &UiHooks();
// Installs hooks; nullptr puts back the headless default. Returns the previous ones.
TUiHooks *InstallUiHooks(TUiHooks *hooks);

// The clipboard's text.
QString ClipboardText();
// Puts a text on the clipboard; always true.
bool CopyTextToClipboard(const QString &text);

// The headless default.
class THeadlessUiHooks : public TUiHooks {
public:
    bool MessageDialog(const QString &text) override;
    void ShowStatusText(const QString &) override {}
    void SetApplicationHint(const QString &) override {}
    void ShowProgress(int, int, const QString &) override {}
    void SetProgressText(const QString &) override {}
    void ClearProgress() override {}
    void SetBusyCursor() override {}
    void RestoreCursor() override {}
    TInputBoxResult InputBox(const TInputBoxRequest &request) override;
    int PickFromList(const QStringList &entries, const QString &caption, const QString &title, int startIndex) override;
    QString AskOpenFileName(const QString &title, const QString &fileName, const QString &filter) override;
    QString AskSaveFileName(const QString &title, const QString &fileName, const QString &filter) override;
    QString AskFolder(const QString &folder, const QString &caption) override;
    bool AskPassword(const QString &description, const std::function<bool(const QString &)> &isCorrect) override;
    bool IsFontFamilyInstalled(const QString &) override { return false; }
    // A clipboard of the process's own, so that copy and paste still meet.
    QString GetClipboardText() override { return m_clipboard; }
    void SetClipboardText(const QString &text) override { m_clipboard = text; }
    bool HasMainForm() override { return true; }
    bool HasCommandLineParameters() override { return true; }
    void Terminate() override;
    void Halt() override;

private:
    QString m_clipboard;
};
