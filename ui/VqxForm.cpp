#include "ui/VqxForm.h"
#include "ui/FormSteps.h"
#include "ui/ModalRunEnd.h"
#include "ui/ScreenArea.h"

#include "core/Exceptions.h"
#include "core/UiHooks.h"
#include "core/OptionsSaveGate.h"
#include "data/DataCommit.h"
#include "data/StepDiscard.h"
#include "data/VqxList.h"
#include "ui/CellEditorStart.h"
#include "ui/DialogSeam.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QTimer>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <optional>
#include <vector>
#include <utility>

namespace {

const char *const cancelProperty = "Cancel";
const char *const modalResultProperty = "ModalResult";
const char *const chooserProperty = "Chooser";
// The count of data changes (DataChangesCount) as the unchanged state was taken.
const char *const changesAtMarkProperty = "ChangesAtMark";
// ListWritesBegunCount (data/StepDiscard.h) then.
const char *const writesAtMarkProperty = "WritesAtMark";

// Controls in which Enter moves on to the next control; an edit marked
// "KeepsEnter" (a filter that Enter runs) gets its Enter itself, and so does
// a grid's cell editor, for which Enter finishes the cell and leaves the focus
// in the grid (moved on, it reached the dialog's buttons, where the next Enter
// could cancel what was typed).
bool movesFocusOnEnter(const QWidget *w)
{
    if (w->property("KeepsEnter").toBool())
        return false;
    if (const QWidget *viewport = w->parentWidget();
        viewport && qobject_cast<const QAbstractItemView *>(viewport->parentWidget()))
        return false;
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QCheckBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w);
}

// Qt lets a focused push button of a dialog take Enter for itself
// (autoDefault); on the program's forms only the declared default button
// does, so a click on "Usuń" and a later Enter never delete.
void dropAutoDefault(QObject *watched)
{
    auto *button = qobject_cast<QPushButton *>(watched);
    if (button && button->autoDefault() && ParentForm(button))
        button->setAutoDefault(false);
}

// The form's default button when only buttons lie from the button from on
// to it in the tab order (the buttons' row after the last field, whatever
// order its buttons were made in; check boxes and radio buttons too, which
// nothing is typed in: the choices of a print or backup dialog); null when a
// field comes first.
QPushButton *defaultButtonFrom(QAbstractButton *from, const TVqxForm *form)
{
    QWidget *w = from;
    do {
        const bool takesFocus = (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() &&
                                w->window() == form->window();
        if (takesFocus) {
            auto *button = qobject_cast<QPushButton *>(w);
            if (button && button->isDefault() && ParentForm(button) == form)
                return button;
            if (!button && !qobject_cast<const QAbstractButton *>(w))
                return nullptr;
        }
        w = w->nextInFocusChain();
    } while (w && w != from);
    return nullptr;
}

// Watches every key press of the application for Enter in the controls above
// before the control sees it: the control never gets that Enter. When it
// moves on to the form's buttons (the field was the last, or only choices
// follow it), that Enter presses the default button, even when Anuluj comes
// first in the tab order.
class TEnterKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish || event->type() == QEvent::ParentChange) {
            dropAutoDefault(watched);
            return false;
        }
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (!movesFocusOnEnter(w))
            return false;
        TVqxForm *form = ParentForm(w);
        if (!form || w->window() != form->window())
            return false;
        form->FocusNextControl();
        auto *next = qobject_cast<QAbstractButton *>(w->window()->focusWidget());
        if (QPushButton *confirm = next ? defaultButtonFrom(next, form) : nullptr) {
            confirm->setFocus();
            confirm->click();
        }
        return true;
    }
};

void installEnterKeyFilter()
{
    static QPointer<TEnterKeyFilter> filter;
    QCoreApplication *app = QCoreApplication::instance();
    if (filter || !app)
        return;
    filter = new TEnterKeyFilter(app);
    app->installEventFilter(filter);
}


// Beyond this many cells a grid's state is its row count: a grid that big
// is a list to pick from, not data typed into the form.
constexpr qint64 maxGridCells = 20000;

// The text of what a data control holds; false for a control that holds no
// data of the form (labels, push buttons, a line edit inside a combo or spin
// box, which its owner reports, a cell editor not committed yet, a chooser).
bool dataStateOf(const QWidget *w, QString &state)
{
    if (w->property(chooserProperty).toBool())
        return false;
    if (auto *edit = qobject_cast<const QLineEdit *>(w)) {
        const QWidget *owner = w->parentWidget();
        if (IsGridCellEditor(w) || qobject_cast<const QComboBox *>(owner) || qobject_cast<const QAbstractSpinBox *>(owner))
            return false;
        state = edit->text();
        return true;
    }
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(w)) {
        if (memo->isReadOnly() || IsGridCellEditor(w))
            return false;
        state = memo->toPlainText();
        return true;
    }
    if (auto *text = qobject_cast<const QTextEdit *>(w)) {
        if (text->isReadOnly() || IsGridCellEditor(w))
            return false;
        state = text->toPlainText();
        return true;
    }
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w)) {
        auto *box = static_cast<const QAbstractButton *>(w);
        state = box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        if (auto *check = qobject_cast<const QCheckBox *>(w); check && check->isTristate())
            state = QString::number(check->checkState());
        return true;
    }
    if (auto *combo = qobject_cast<const QComboBox *>(w)) {
        // What an editable box holds is its text: opening its list and
        // leaving it with Esc picks the item of the same text, a change of
        // index that changes nothing the form reads.
        state = combo->isEditable() ? combo->currentText()
                                    : QString::number(combo->currentIndex()) + QLatin1Char('\n') + combo->currentText();
        return true;
    }
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(w)) {
        state = spin->text();
        return true;
    }
    if (auto *view = qobject_cast<const QAbstractItemView *>(w)) {
        const QAbstractItemModel *model = view->model();
        if (!model || view->editTriggers() == QAbstractItemView::NoEditTriggers)
            return false;
        const int rows = model->rowCount();
        const int columns = model->columnCount();
        state = QString::number(rows);
        if (qint64(rows) * columns > maxGridCells)
            return true;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                state += QLatin1Char('\t');
                state += model->index(r, c).data(Qt::EditRole).toString();
            }
        return true;
    }
    return false;
}

} // namespace

TVqxForm::TVqxForm(QWidget *parent) : QDialog(parent)
{
    installEnterKeyFilter();
    // The grids of a form (plain tables too) start their cells' editing alike.
    InstallCellEditorStart();
}

TVqxForm::~TVqxForm() = default;

void TVqxForm::FinishConstruction()
{
    if (m_constructed)
        return;
    if (objectName().isEmpty())
        setObjectName(QString::fromLatin1(metaObject()->className()));
    // Only this form's controls: a form embedded in one of them runs its own pass.
    const QList<QWidget *> children = findChildren<QWidget *>();
    for (QWidget *child : children) {
        dropAutoDefault(child);
        if (ParentForm(child->parentWidget()) != this)
            continue;
        if (auto *loaded = dynamic_cast<TLoadedControl *>(child))
            loaded->Loaded();
    }
    m_constructed = true;
    Loaded();
}

void TVqxForm::SetModalResult(int modalResult)
{
    setResult(modalResult);
    if (m_modal && modalResult != mrNone && !m_ending) {
        // done() may close the window: that close is this result's, not Cancel.
        m_ending = true;
        QDialog::done(modalResult);
        m_ending = false;
    }
}

bool TVqxForm::StepFormRunning() { return StepFormsRunning() > 0; }

int TVqxForm::ShowModal()
{
    // Told after the commit below, on every way out.
    struct TTellEnd {
        ~TTellEnd() { TellModalRunEnded(); }
    } tellEnd;
    FinishConstruction();
    RefuseEmbedded();
    int result = mrNone;
    // Inside a step (a form around this one, or a step committed whole at
    // its end) this form's end is not the step's: it commits nothing of it.
    const bool inner = StepFormsRunning() > 0 || WholeStepUnderWay();
    const bool outerStep = m_isStep && StepFormsRunning() == 0;
    if (outerStep)
        TakeCommitWaitsForTheStep();
    // A form that asks before its changes are discarded can be left without
    // them: what the lists hold as it opens is noted, so that leaving it
    // without OK (Anuluj, Esc, its window's close) puts back what changed in
    // it, its inner forms' OK included. One that does not ask (a pick, a
    // question, a list to work in, a dialog whose records stay whatever it
    // ends with) keeps what its inner forms confirmed.
    std::optional<TStepTakeBack> takeBack;
    const quint64 writesBegun = ListWritesBegunCount();
    if (outerStep && !inner && m_asksBeforeDiscard)
        takeBack.emplace();
    {
        // The counters a dialog takes wait for its end (TCommitStepScope).
        TCommitStepScope step;
        TStepFormRun running(m_isStep);
        result = DialogSeam().RunModal(*this);
    }
    // What the dialog added, changed or deleted is on disk when it closes
    // with OK, with the counters that numbered it; a counter taken by a
    // dialog closed otherwise is written as it was before, with the data.
    const bool toCommit = result == mrOk || OptionsSaveHeldBack();
    if (inner) {
        // Committed with the step around it, at that step's end.
        if (toCommit)
            NoteCommitWaitsForTheStep();
        return result;
    }
    // The step's end: also what a form inside it confirmed.
    const bool waited = TakeCommitWaitsForTheStep();
    if (result != mrOk && takeBack) {
        // Left without OK: nothing of the step stays, in memory or on disk.
        DiscardStep(*takeBack, writesBegun);
        if (OptionsSaveHeldBack())
            CommitChangedData();
        return result;
    }
    if (toCommit || waited)
        CommitChangedData();
    return result;
}

void TVqxForm::RefuseEmbedded() const
{
    if (IsEmbedded())
        throw Exception(QStringLiteral(u"Nie można pokazać modalnie okna osadzonego w panelu: ") + objectName());
}

void TVqxForm::SetButtonModalResult(QAbstractButton *button, int modalResult)
{
    if (!button)
        return;
    const bool connected = button->property(modalResultProperty).isValid();
    button->setProperty(modalResultProperty, modalResult);
    if (connected)
        return;
    // Connected before the caller's handlers, so the result is set first and a
    // handler may still change it.
    connect(button, &QAbstractButton::clicked, this, [this, button] {
        const int r = button->property(modalResultProperty).toInt();
        if (r == mrCancel && !ConfirmDiscard())
            return;
        if (r != mrNone)
            SetModalResult(r);
    });
}

QList<QPair<QPointer<QWidget>, QString>> TVqxForm::DataState() const
{
    QList<QPair<QPointer<QWidget>, QString>> state;
    const QList<QWidget *> children = findChildren<QWidget *>();
    for (QWidget *child : children) {
        // A window of its own (a pop-up, a dialog parented here) is not this form's data.
        if (child->window() != window())
            continue;
        QString value;
        if (dataStateOf(child, value))
            state.append({QPointer<QWidget>(child), value});
    }
    return state;
}

bool TVqxForm::DataChanged() const
{
    if (!m_stateTaken)
        return false;
    // A list changed since the form was shown (a form opened from it
    // confirmed a change in place) and not on disk: leaving a step drops it
    // too (a module shown modally, no step, keeps what is done in it).
    if (m_isStep && DataChangesCount() != property(changesAtMarkProperty).toULongLong() && AnyListLeftUnsaved())
        return true;
    for (const auto &[widget, value] : m_state) {
        QString now;
        if (widget && dataStateOf(widget, now) && now != value)
            return true;
    }
    return false;
}

void TVqxForm::MarkDataUnchanged()
{
    m_state = DataState();
    setProperty(changesAtMarkProperty, QVariant::fromValue<qulonglong>(DataChangesCount()));
    setProperty(writesAtMarkProperty, QVariant::fromValue<qulonglong>(ListWritesBegunCount()));
    m_stateTaken = true;
    m_discardConfirmed = false;
}

void TVqxForm::MarkChooser(QWidget *control)
{
    if (control)
        control->setProperty(chooserProperty, true);
}

bool TVqxForm::ConfirmDiscard()
{
    if (!m_asksBeforeDiscard || m_discardConfirmed || !m_modal)
        return true;
    if (m_asking)
        return false;
    if (!DataChanged())
        return true;
    m_asking = true;
    bool discard = false;
    try {
        // What a form opened from this one saved on its own (a new party
        // typed in its editor) stays saved: the question says so.
        const bool savedWithin = ListWritesBegunCount() != property(writesAtMarkProperty).toULongLong();
        discard = AskDefaultNo(
            savedWithin ? QStringLiteral(u"Porzucić zmiany?\r\nDane zmienione w tym oknie nie zostaną zapisane. To, "
                                         u"co zapisano w oknach otwartych z niego, zostaje zapisane.")
                        : QStringLiteral(u"Porzucić zmiany?\r\nDane zmienione w tym oknie nie zostaną zapisane."));
    } catch (...) {
        m_asking = false;
        throw;
    }
    m_asking = false;
    m_discardConfirmed = discard;
    return discard;
}

void TVqxForm::EmbedInto(QWidget *host)
{
    if (!host)
        return;
    FinishConstruction();
    m_host = host;
    setParent(host, Qt::Widget);
    QLayout *layout = host->layout();
    if (layout && !qobject_cast<TDockLayout *>(layout))
        layout->addWidget(this);
    else
        SetAlign(this, alClient);
    show();
}

bool TVqxForm::IsEmbedded() const { return m_host && parentWidget() == m_host; }

void TVqxForm::SetCancelButton(QAbstractButton *button, bool cancel)
{
    if (button)
        button->setProperty(cancelProperty, cancel);
}

bool TVqxForm::IsCancelButton(const QAbstractButton *button)
{
    return button && button->property(cancelProperty).toBool();
}

int TVqxForm::ExecModal()
{
    FinishConstruction();
    RefuseEmbedded();
    // A dialog never opens larger than the screen's free area: what lay beyond
    // it would be out of reach, its buttons often among it.
    FitWindowIntoArea(*this, AvailableScreenArea(this));
    setResult(mrNone);
    m_modal = true;
    m_stateTaken = false;
    // Noted once the form is on the screen, after what its showing filled in.
    QTimer::singleShot(0, this, [this] {
        if (m_modal)
            MarkDataUnchanged();
    });
    const int r = exec();
    m_modal = false;
    m_stateTaken = false;
    // Hidden by other means than a result: as if the window was closed.
    const int modalResult = r == mrNone ? static_cast<int>(mrCancel) : r;
    setResult(modalResult);
    return modalResult;
}

void TVqxForm::BeginScriptedModal()
{
    FinishConstruction();
    RefuseEmbedded();
    FitWindowIntoArea(*this, AvailableScreenArea(this));
    setResult(mrNone);
    m_modal = true;
    show();
    MarkDataUnchanged();
}

int TVqxForm::EndScriptedModal()
{
    m_modal = false;
    m_stateTaken = false;
    hide();
    return result();
}

QWidget *TVqxForm::ChainTabOrder(const QList<QWidget *> &areas)
{
    // The form's present focus chain, as Qt keeps it.
    QList<QWidget *> chain;
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && isAncestorOf(w))
            chain.append(w);
    QList<QWidget *> ordered;
    for (QWidget *area : areas) {
        if (!area)
            continue;
        for (QWidget *w : std::as_const(chain))
            if (!ordered.contains(w) && (w == area || area->isAncestorOf(w)))
                ordered.append(w);
    }
    for (QWidget *w : std::as_const(chain))
        if (!ordered.contains(w))
            ordered.append(w);
    for (qsizetype i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(ordered[i - 1], ordered[i]);
    for (QWidget *w : std::as_const(ordered))
        if (w->isVisibleTo(this) && w->isEnabled())
            return w;
    return nullptr;
}

void TVqxForm::FocusNextControl()
{
    focusNextPrevChild(true);
    // A control that lies in a scrolled part of the form is scrolled into
    // view, as Tab does: the user sees where typing goes.
    QWidget *focused = focusWidget();
    for (QWidget *w = focused ? focused->parentWidget() : nullptr; w && w != this; w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w))
            area->ensureWidgetVisible(focused);
}

void TVqxForm::accept()
{
    if (m_modal)
        SetModalResult(mrOk);
    else
        QDialog::accept();
}

void TVqxForm::reject()
{
    if (m_modal && !ConfirmDiscard())
        return;
    if (m_modal)
        SetModalResult(mrCancel);
    else
        close();
}

void TVqxForm::setVisible(bool visible)
{
    if (visible)
        FinishConstruction();
    QDialog::setVisible(visible);
}

namespace {
bool isNewDocumentKey(const QKeyEvent *key)
{
    return key->key() == Qt::Key_N && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}
} // namespace

bool TVqxForm::event(QEvent *event)
{
    // Ctrl+N is the main window's shortcut too: a form with its own new
    // document takes it first (the key then reaches keyPressEvent).
    if (event->type() == QEvent::ShortcutOverride && m_newDocument &&
        isNewDocumentKey(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QDialog::event(event);
}

void TVqxForm::IssueNewDocument()
{
    if (m_newDocument)
        RunCommand(m_newDocument);
}

void TVqxForm::keyPressEvent(QKeyEvent *event)
{
    if (m_newDocument && isNewDocumentKey(event)) {
        event->accept();
        IssueNewDocument();
        return;
    }
    if (event->key() != Qt::Key_Escape) {
        QDialog::keyPressEvent(event);
        return;
    }
    const QList<QAbstractButton *> buttons = findChildren<QAbstractButton *>();
    for (QAbstractButton *b : buttons) {
        if (IsCancelButton(b) && ParentForm(b) == this && b->isVisibleTo(this) && b->isEnabled()) {
            event->accept();
            b->click();
            return;
        }
    }
    // A form inside another (a dialog's panel) without a Cancel button of its
    // own leaves Esc to the form around it, so Esc anywhere in a dialog
    // cancels the dialog.
    if (ParentForm(parentWidget())) {
        event->ignore();
        return;
    }
    event->accept();
    // A dialog with no Cancel button at the moment (a wizard past its first
    // page, whose Back turns pages) is closed as its window's close button
    // closes it: Cancel, with the question first when something typed in it
    // would be lost. No other button is pressed.
    if (m_modal)
        reject();
}

void TVqxForm::closeEvent(QCloseEvent *event)
{
    // A modal form closed by its window ends with Cancel; any other form only
    // hides and keeps the result its buttons set.
    if (m_modal && !m_ending) {
        if (!ConfirmDiscard()) {
            event->ignore();
            return;
        }
        SetModalResult(mrCancel);
    }
    event->accept();
}

TVqxForm *ParentForm(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (auto *form = qobject_cast<const TVqxForm *>(w))
            return const_cast<TVqxForm *>(form);
    return nullptr;
}
