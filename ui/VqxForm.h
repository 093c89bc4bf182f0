#pragma once
// The base of every form and dialog of the program.
//
// Modal results: a form shown modally ends as soon as its modal result is set
// to anything but mrNone; closing its window gives mrCancel. A form that is
// not shown modally (embedded in a host panel, or shown plainly) only stores
// the result: its own buttons close it.
//
// Names: a form's objectName is its class name (derived forms declare
// Q_OBJECT), set at the end of construction unless the form named itself; its
// controls carry the component names the design gives them ("bOK",
// "bAnuluj"), and code and tests find them by these names (Control<T>).
//
// End of construction: a form builds its controls in its constructor; then
// FinishConstruction (called by CreateForm, and at the latest when the form is
// first shown, run modally or embedded) gives every control that implements
// TLoadedControl its Loaded step, in creation order, and then the form its own
// Loaded. Until then IsLoading is true.
//
// Keyboard: Enter without Shift, Ctrl or Alt in a single-line edit (spin and
// date edits included; not in one whose property "KeepsEnter" is true nor in
// a grid's cell editor, where Enter finishes the cell), a
// combo box or a check box moves the focus to the next control and is swallowed (when only buttons, check boxes and
// radio buttons lie from that next control on to the default button, the
// Enter presses it: the last field of a form, or the only one); multi-line edits keep Enter; elsewhere Enter presses the
// default button, and only it: no other push button of a form takes Enter
// for itself when it has the focus (Qt's autoDefault is off for all of
// them). A grid or list passes Enter on to the form. Esc presses the first visible, enabled button
// marked as the Cancel button (SetCancelButton); a form inside another form
// without such a button leaves Esc to the form around it; otherwise without
// one Esc does nothing. Both work the same in an embedded form.
//
// Leaving without saving: a form shown modally notes what its data controls
// (edits, memos, check and radio boxes, combos, spin boxes and editable grids,
// those of the panels embedded in it included) hold once it is on the screen.
// Closing it without its result being OK — Esc, a Cancel button, the window's
// close box — after any of them changed asks "Porzucić zmiany?" with "Nie" as
// the default; "Nie" keeps the form open with its data. Esc inside a grid's
// cell editor only cancels that cell's edit. Forms without data of their own
// (questions, pickers, print dialogs) turn the question off.
//
// Modal runs go through the dialog seam (DialogSeam.h), so that tests answer
// them without a nested event loop.
//
// New document: a form may name the command that makes its new document,
// record or entry (SetNewDocumentCommand); Ctrl+N anywhere inside the form
// then runs that command, before the main window's Ctrl+N (which issues a
// VAT invoice from anywhere). The nearest form around the focus that has
// such a command takes the key; a form without one leaves it to the forms
// around it and in the end to the main window.
#include <QDialog>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>

#include <functional>
#include <utility>

class QAbstractButton;

// The modal results of the program's forms.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
};

// A control that needs a step once its form has built all its controls.
class TLoadedControl {
public:
    virtual ~TLoadedControl() = default;
    virtual void Loaded() = 0;
};

class TVqxForm : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int HelpContext READ HelpContext WRITE SetHelpContext)
public:
    explicit TVqxForm(QWidget *parent = nullptr);
    ~TVqxForm() override;

    // ---- Construction ----
    // Runs the end-of-construction pass once; later calls do nothing.
    void FinishConstruction();
    bool IsLoading() const { return !m_constructed; }

    // ---- Modal results ----
    int ModalResult() const { return result(); }
    // Stores the result; while the form is shown modally a result other than
    // mrNone ends the modal run.
    void SetModalResult(int modalResult);
    // Shows the form modally through the dialog seam and returns its result
    // (mrCancel when the window was closed). An embedded form cannot be shown
    // modally: that raises an error. On OK every changed data list is made
    // durable on disk (CommitChangedData) before the result is returned,
    // unless the form runs inside a step (StepFormRunning, WholeStepUnderWay
    // of data/DataCommit.h): that step commits it at its own end.
    int ShowModal();
    // Whether the form is being shown modally right now.
    bool IsShownModal() const { return m_modal; }
    // A form shown modally is one step of the user, committed once, at its
    // end: a form it opens (shown modally within it) commits nothing of it
    // when that form ends; what the inner form confirmed is committed when
    // the step ends with OK. A step whose form asks before discarding
    // (AsksBeforeDiscard) and ends otherwise (Anuluj, Esc, its window's
    // close) leaves the lists as they were when it began, what its inner
    // forms confirmed included (DiscardStep of data/StepDiscard.h); one
    // that does not ask (a pick, a question, a dialog whose records stay
    // whatever it ends with) commits what its inner forms confirmed
    // whatever its result. A module shown modally
    // is no step (SetIsStep(false)): what is done inside it commits as it is
    // done, as in a module shown in the main window.
    void SetIsStep(bool step) { m_isStep = step; }
    // Whether a form shown modally as a step is running now (this one too).
    static bool StepFormRunning();
    // A button whose click sets the form's modal result to the given value
    // before the button's own click handlers run (mrNone: the button sets
    // nothing). Kept in the button's property "ModalResult". Call it before
    // connecting the button's own handlers.
    void SetButtonModalResult(QAbstractButton *button, int modalResult);

    // ---- Leaving without saving ----
    // Whether closing without OK asks after a change (on unless turned off).
    bool AsksBeforeDiscard() const { return m_asksBeforeDiscard; }
    void SetAsksBeforeDiscard(bool on) { m_asksBeforeDiscard = on; }
    // Whether the data controls differ from what they held when the form was
    // shown, or a list changed since then holds changes not on disk (false
    // before it was shown modally).
    bool DataChanged() const;
    // Takes what the data controls hold now as the unchanged state.
    void MarkDataUnchanged();
    // A control that only chooses what a command takes (a goods chooser whose
    // pick a button adds as a line) holds none of the form's data: its changes
    // are no changes of the form. Kept in the control's property "Chooser".
    static void MarkChooser(QWidget *control);
    // Asks "Porzucić zmiany?" when the data changed (DataChanged; the
    // question adds that what a form opened from it saved on its own stays
    // saved, when one did): true when the form may close without saving
    // (nothing changed, the question is off, or the user answered "Tak").
    bool ConfirmDiscard();

    // ---- Embedding ----
    // Puts the form into the host as a child filling it (client-aligned in a
    // dock layout, added to any other layout) and shows it there.
    void EmbedInto(QWidget *host);
    bool IsEmbedded() const;
    QWidget *EmbeddedHost() const { return m_host; }

    // ---- Cancel buttons ----
    // Marks a button as the one Esc presses (its property "Cancel"; a control
    // with a Q_PROPERTY of that name is read the same way).
    static void SetCancelButton(QAbstractButton *button, bool cancel = true);
    static bool IsCancelButton(const QAbstractButton *button);

    // ---- Controls by name ----
    template <class T = QWidget> T *Control(const QString &name) const { return findChild<T *>(name); }

    // ---- New document ----
    // The command Ctrl+N runs inside the form (see the header comment); it
    // refreshes what the form shows when it made something. An empty
    // command gives the key back.
    void SetNewDocumentCommand(std::function<void()> command) { m_newDocument = std::move(command); }
    bool HasNewDocumentCommand() const { return bool(m_newDocument); }
    // Runs the command as a user's command (RunCommand): errors go to the
    // application's handler, what it changed is made durable.
    void IssueNewDocument();

    // The help context number (0: none).
    int HelpContext() const { return m_helpContext; }
    void SetHelpContext(int context) { m_helpContext = context; }

    // ---- For the dialog seams only ----
    // The real modal run: a nested event loop until the result is set.
    int ExecModal();
    // The scripted modal run: the form is shown and counts as modal, without a
    // loop; the test presses its buttons, then EndScriptedModal hides it and
    // returns the result (mrNone when nothing ended the run).
    void BeginScriptedModal();
    int EndScriptedModal();

    // Sets the tab order area by area: the controls inside the first area
    // (each area's own order kept), then those of the next, and so on; the
    // controls of no area follow. Returns the first visible, enabled control
    // of the new order (null when none).
    QWidget *ChainTabOrder(const QList<QWidget *> &areas);

    // Moves the focus to the next control of the window's tab order.
    void FocusNextControl();

public Q_SLOTS:
    void accept() override;
    void reject() override;

protected:
    // The form's own end-of-construction step, after its controls' steps.
    virtual void Loaded() {}

    void setVisible(bool visible) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void RefuseEmbedded() const;
    QList<QPair<QPointer<QWidget>, QString>> DataState() const;

    bool m_constructed = false;
    bool m_asksBeforeDiscard = true;
    bool m_asking = false;
    bool m_discardConfirmed = false;
    bool m_stateTaken = false;
    QList<QPair<QPointer<QWidget>, QString>> m_state;
    bool m_modal = false;
    bool m_ending = false;
    bool m_isStep = true;
    int m_helpContext = 0;
    QPointer<QWidget> m_host;
    std::function<void()> m_newDocument;
};

// Builds a form and runs its end-of-construction pass.
template <class T, class... A> T *CreateForm(A &&...args)
{
    T *form = new T(std::forward<A>(args)...);
    form->FinishConstruction();
    return form;
}

// The form a widget lies on (the nearest TVqxForm up its parent chain, the
// widget itself when it is one); null when none.
TVqxForm *ParentForm(const QWidget *widget);
