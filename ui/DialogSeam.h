#pragma once
// The dialog seam: every interaction that blocks on the user goes through the
// one seam in force — the message dialog, the input boxes, the pick dialog,
// the check-box and list dialogs, the period and password questions, the file
// and folder dialogs, and running any modal form (TVqxForm::ShowModal).
//
// The real seam (InstallQtUiHooks) builds the form and runs it. The forms of
// the generic dialogs are made by their own units, which register their
// routines in DialogForms() at start-up; a dialog whose routine is not
// registered yet raises a clear error instead of pretending an answer. Until
// the message form is registered, messages show in a plain message box laid
// out by the same marker rules. Tests install a scripted seam that answers
// from a queue of expectations. Without any seam installed every dialog is
// cancelled (and logged under "morwek.headless"), so nothing blocks.
//
// The seam also ends the program (Terminate, Halt): a test's seam records
// that instead of ending the test process.
#include "core/UiHooks.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class TVqxForm;

// ---- Requests of the dialogs that core does not ask for ----------------------

// The multi-field input box: a first line field, a memo (always shown) and a
// second line field; check boxes, the date and the amount shown only with a
// caption. A prompt of the second line field beginning with '@' asks for an
// e-mail address.
struct TMegaInputBoxRequest {
    QString Caption;
    std::array<QString, 3> Prompt; // first line field, memo, second line field
    std::array<QString, 3> Text;
    std::array<QString, 3> BoolCaption;
    std::array<bool, 3> Bool{};
    QString DateCaption;
    double Date = 0;
    QString AmountCaption;
    qint64 Amount = 0; // money as its count of 0.0001
};

struct TMegaInputBoxResult {
    bool OK = false;
    std::array<QString, 3> Text;
    std::array<bool, 3> Bool{};
    double Date = 0;
    qint64 Amount = 0;
};

// The check-box dialog: each of the seven boxes is shown when its caption is
// not empty.
struct TCheckBoxRequest {
    QString Caption;
    std::array<QString, 7> BoxCaption;
    std::array<bool, 7> State{};
};

// All false on Cancel.
struct TCheckBoxResult {
    bool OK = false;
    std::array<bool, 7> State{};
};

// The multiple-choice list with check marks.
struct TMultiSelectRequest {
    QStringList Entries;
    QString Caption;
    QString Prompt;
    bool AllChecked = false; // every entry starts checked
};

struct TMultiSelectResult {
    bool OK = false;
    QList<int> Checked; // positions of the checked entries, in list order
};

// ---- The seam -------------------------------------------------------------------

class TDialogSeam {
public:
    virtual ~TDialogSeam() = default;

    // The one message and confirmation dialog (the message text with its
    // markers, see UiHooks.h): true when the user confirmed.
    virtual bool MessageDialog(const QString &text) = 0;
    virtual TInputBoxResult InputBox(const TInputBoxRequest &request) = 0;
    virtual TMegaInputBoxResult MegaInputBox(const TMegaInputBoxRequest &request) = 0;
    // The chosen entry's position, -1 on cancel.
    virtual int PickFromList(const QStringList &entries, const QString &caption, const QString &title,
                             int startIndex) = 0;
    virtual TCheckBoxResult CheckBoxDialog(const TCheckBoxRequest &request) = 0;
    virtual TMultiSelectResult MultiSelectDialog(const TMultiSelectRequest &request) = 0;
    // A message with a list of lines (one text, line breaks between the
    // lines) the user can copy: true when closed with OK.
    virtual bool ShowMessageList(const QString &caption, const QString &title, const QString &lines) = 0;
    // The text-list editor: on OK (true) the lines hold the edited entries.
    virtual bool EditTextList(QStringList &lines, const QString &header) = 0;
    // The same editor read-only: true when closed with OK.
    virtual bool ShowTextList(QStringList &lines, const QString &caption, const QString &header) = 0;
    // The period question, starting from the given dates (days since
    // 30.12.1899, 0 none): true and the chosen dates on OK.
    virtual bool AskPeriod(double &start, double &end) = 0;
    // The password question (see TUiHooks::AskPassword).
    virtual bool AskPassword(const QString &description, const std::function<bool(const QString &)> &isCorrect) = 0;
    // File and folder dialogs (see TUiHooks): the chosen path, empty on cancel.
    virtual QString AskOpenFileName(const QString &title, const QString &fileName, const QString &filter) = 0;
    virtual QString AskSaveFileName(const QString &title, const QString &fileName, const QString &filter) = 0;
    virtual QString AskFolder(const QString &folder, const QString &caption) = 0;

    // Runs a form modally and returns its modal result.
    virtual int RunModal(TVqxForm &form) = 0;

    // Asks the program to end once its main loop runs (queued when it does
    // not run yet).
    virtual void Terminate() = 0;
    // Ends the program at once.
    virtual void Halt() = 0;
};

// The seam in force (never null: the cancelling default until one is installed).
TDialogSeam &DialogSeam();
// Installs a seam; nullptr puts back the default. Returns the previous one.
TDialogSeam *InstallDialogSeam(TDialogSeam *seam);

// ---- The routines of the real seam --------------------------------------------------

// The routines that build and run the generic dialogs' forms, filled by their
// units at start-up. The message form gets the caption, the headline and the
// body and returns the modal result.
struct TDialogForms {
    std::function<int(const QString &caption, const QString &headline, const QString &body)> MessageForm;
    std::function<TInputBoxResult(const TInputBoxRequest &)> InputBox;
    std::function<TMegaInputBoxResult(const TMegaInputBoxRequest &)> MegaInputBox;
    std::function<int(const QStringList &, const QString &caption, const QString &title, int startIndex)> Pick;
    std::function<TCheckBoxResult(const TCheckBoxRequest &)> CheckBox;
    std::function<TMultiSelectResult(const TMultiSelectRequest &)> MultiSelect;
    std::function<bool(const QString &caption, const QString &title, const QString &lines)> MessageList;
    std::function<bool(QStringList &lines, const QString &header)> EditTextList;
    std::function<bool(QStringList &lines, const QString &caption, const QString &header)> ShowTextList;
    std::function<bool(double &start, double &end)> Period;
    std::function<bool(const QString &, const std::function<bool(const QString &)> &)> Password;
};
TDialogForms &DialogForms();

// The real seam.
class TRealDialogSeam : public TDialogSeam {
public:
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
    void Terminate() override;
    void Halt() override;
};

// The plain message box that stands in for the message form: the layout of
// the marker rules (glyph as the box's icon, OK and, when shown, Cancel; "Tak"
// and "Nie" for a question; Esc answers Cancel, or OK when there is no
// Cancel), the headline and body as plain text. Its buttons are named "bOK"
// and "bAnuluj". True when OK was pressed.
bool PlainMessageBox(const QString &caption, const TMessageLayout &layout);

// The file dialogs' filter "Description|*.a;*.b|…" in Qt's form
// "Description (*.a *.b);;…".
QString QtFileFilter(const QString &filter);
