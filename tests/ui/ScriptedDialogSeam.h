#pragma once
// The scripted dialog seam of the widget tests: a queue of the dialogs a test
// expects, each with its answer, taken in order. A dialog that is not expected
// (or not the one expected next) fails the test and is cancelled;
// expectations left unanswered fail the test when the object ends. Everything
// shown is recorded, and so are requests to end the program.
//
// A modal form is shown without a nested event loop: the test's drive
// function fills it and presses its buttons by name (PressButton), and the
// form's modal result is taken when the function returns. A form left without
// a result fails the test.
//
// For its life the object is the seam in force, and the real UI hooks are
// installed over it, so that the lower layers' messages take the program's own
// path; the hooks' two questions about the program (is there a main window,
// were there command-line parameters) are answered from MainForm and
// CommandLineParameters.
#include "ui/DialogSeam.h"
#include "ui/QtUiHooks.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class TScriptedDialogSeam : public TDialogSeam {
public:
    enum class TKind {
        Message,
        InputBox,
        MegaInputBox,
        Pick,
        CheckBox,
        MultiSelect,
        MessageList,
        EditTextList,
        ShowTextList,
        Period,
        Password,
        OpenFile,
        SaveFile,
        Folder,
        Form,
    };

    // One dialog that was shown: its kind and its text (the message, a
    // caption or title, the form's name).
    struct TShown {
        TKind Kind;
        QString Text;
    };

    TScriptedDialogSeam();
    ~TScriptedDialogSeam() override;
    TScriptedDialogSeam(const TScriptedDialogSeam &) = delete;
    TScriptedDialogSeam &operator=(const TScriptedDialogSeam &) = delete;

    // Expectations. textPart, when given, must occur in the dialog's text.
    TScriptedDialogSeam &ExpectMessage(bool answer, const QString &textPart = QString());
    // A fill function starts from the request's preset values with OK set;
    // clearing OK cancels the dialog.
    TScriptedDialogSeam &ExpectInputBox(std::function<void(const TInputBoxRequest &, TInputBoxResult &)> fill,
                                        const QString &captionPart = QString());
    TScriptedDialogSeam &ExpectMegaInputBox(
        std::function<void(const TMegaInputBoxRequest &, TMegaInputBoxResult &)> fill,
        const QString &captionPart = QString());
    TScriptedDialogSeam &ExpectPick(int index, const QString &captionPart = QString());
    TScriptedDialogSeam &ExpectCheckBox(std::function<void(const TCheckBoxRequest &, TCheckBoxResult &)> fill,
                                        const QString &captionPart = QString());
    TScriptedDialogSeam &ExpectMultiSelect(bool ok, const QList<int> &checked, const QString &captionPart = QString());
    TScriptedDialogSeam &ExpectMessageList(bool answer, const QString &captionPart = QString());
    // The edit function changes the lines and returns the answer (OK).
    TScriptedDialogSeam &ExpectEditTextList(std::function<bool(QStringList &)> edit,
                                            const QString &headerPart = QString());
    TScriptedDialogSeam &ExpectShowTextList(bool answer, const QString &captionPart = QString());
    TScriptedDialogSeam &ExpectPeriod(bool ok, double start = 0, double end = 0);
    // The entries are typed one after another until one is accepted.
    TScriptedDialogSeam &ExpectPassword(const QStringList &entries, const QString &descriptionPart = QString());
    TScriptedDialogSeam &ExpectOpenFile(const QString &answer, const QString &titlePart = QString());
    TScriptedDialogSeam &ExpectSaveFile(const QString &answer, const QString &titlePart = QString());
    TScriptedDialogSeam &ExpectFolder(const QString &answer, const QString &captionPart = QString());
    // A modal form of that name (its class name), driven by the function.
    TScriptedDialogSeam &ExpectForm(const QString &formName, std::function<void(TVqxForm &)> drive);

    bool AllAnswered() const { return m_queue.empty(); }
    const QList<TShown> &Shown() const { return m_shown; }
    // The texts of the messages shown, in order.
    QStringList Messages() const;
    // The texts of the questions shown whose default button was "Nie".
    QStringList DefaultNoMessages;

    int TerminateCount = 0;
    int HaltCount = 0;
    bool MainForm = true;
    bool CommandLineParameters = true;

    bool MessageDialog(const QString &text) override;
    TInputBoxResult InputBox(const TInputBoxRequest &request) override;
    TMegaInputBoxResult MegaInputBox(const TMegaInputBoxRequest &request) override;
    int PickFromList(const QStringList &entries, const QString &caption, const QString &title,
                     int startIndex) override;
    TCheckBoxResult CheckBoxDialog(const TCheckBoxRequest &request) override;
    TMultiSelectResult MultiSelectDialog(const TMultiSelectRequest &request) override;
    bool ShowMessageList(const QString &caption, const QString &title, const QString &lines) override;
    bool EditTextList(QStringList &lines, const QString &header) override;
    bool ShowTextList(QStringList &lines, const QString &caption, const QString &header) override;
    bool AskPeriod(double &start, double &end) override;
    bool AskPassword(const QString &description, const std::function<bool(const QString &)> &isCorrect) override;
    QString AskOpenFileName(const QString &title, const QString &fileName, const QString &filter) override;
    QString AskSaveFileName(const QString &title, const QString &fileName, const QString &filter) override;
    QString AskFolder(const QString &folder, const QString &caption) override;
    int RunModal(TVqxForm &form) override;
    void Terminate() override { ++TerminateCount; }
    void Halt() override { ++HaltCount; }

private:
    struct TExpected {
        TKind Kind = TKind::Message;
        QString TextPart;
        bool Answer = false;
        int Index = -1;
        double Start = 0;
        double End = 0;
        QString Path;
        QStringList Entries;
        QList<int> Checked;
        std::function<void(const TInputBoxRequest &, TInputBoxResult &)> FillInput;
        std::function<void(const TMegaInputBoxRequest &, TMegaInputBoxResult &)> FillMega;
        std::function<void(const TCheckBoxRequest &, TCheckBoxResult &)> FillCheckBox;
        std::function<bool(QStringList &)> EditLines;
        std::function<void(TVqxForm &)> Drive;
    };
    TScriptedDialogSeam &Expect(TExpected e);
    // The next expectation when it is of this kind and matches the text;
    // nothing (and a test failure) otherwise. A copy: answering may show
    // further dialogs.
    std::optional<TExpected> Take(TKind kind, const QString &text);

    class THooks;
    std::deque<TExpected> m_queue;
    QList<TShown> m_shown;
    std::unique_ptr<THooks> m_hooks;
    TDialogSeam *m_previousSeam = nullptr;
    TUiHooks *m_previousHooks = nullptr;
};

// Presses the button of that name inside root (a test failure when there is
// none, or it is hidden or disabled).
void PressButton(QWidget &root, const QString &name);

// The control of that name inside root (a test failure when there is none).
void ReportMissingControl(const QWidget &root, const QString &name);
template <class T = QWidget> T *FindControl(QWidget &root, const QString &name)
{
    T *control = root.findChild<T *>(name);
    if (!control)
        ReportMissingControl(root, name);
    return control;
}
