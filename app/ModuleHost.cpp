#include "app/ModuleHost.h"
#include "app/HeldListObjects.h"

#include "core/ErrorLog.h"

#include "data/DataLists.h"
#include "data/ListJournal.h"
#include "data/ListReread.h"
#include "data/VqxList.h"
#include "core/Exceptions.h"
#include "ui/DockLayout.h"
#include "ui/NamedWidget.h"
#include "ui/SlotGuard.h"
#include "ui/StepWork.h"
#include "ui/VqxForm.h"
#include "ui/VqxPanel.h"
#include "ui/WaitCursor.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMetaClassInfo>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace {

const char *const GroupIndexProperty = "GroupIndex";
// Marks a main-bar item that stands there for an embedded form.
const char *const MergedProperty = "ModuleHostMerged";
// Marks a form made for embedding (no border, client-aligned).
const char *const EmbeddableProperty = "ModuleHostEmbeddable";
// Marks a form taken out of its panel and waiting to be deleted.
const char *const ReleasedProperty = "ModuleHostReleased";

struct THostState {
    TModuleHostWindow Window;
    TModuleHostHooks Hooks;
    QPointer<TVqxForm> Embedded;
    QList<QPointer<TVqxForm>> KeptForms;
    // The form classes whose first embedding in this run went to the log.
    QSet<const QMetaObject *> OpeningsLogged;
    // The last placing read the form's list again (another copy had
    // changed it): that opening goes to the log as a first one does.
    bool PlacingReadAgain = false;
};

THostState &host()
{
    static THostState state;
    return state;
}

int GroupIndex(const QAction *action) { return action->property(GroupIndexProperty).toInt(); }
void SetGroupIndex(QAction *action, int index) { action->setProperty(GroupIndexProperty, index); }

// What merging a form's menu changed in the main bar.
struct TMenuMerge {
    QPointer<QMenuBar> MainBar;
    QPointer<QMenuBar> FormBar;
    bool FormBarShown = false;
    QList<QPointer<QAction>> Inserted;
    QList<QPointer<QAction>> Hidden;

    void Merge(QMenuBar *mainBar, QMenuBar *formBar)
    {
        MainBar = mainBar;
        FormBar = formBar;
        QList<QAction *> own;
        for (QAction *a : mainBar->actions())
            if (!a->property(MergedProperty).toBool())
                own.append(a);
        const qsizetype n = own.size();
        if (n > 3) {
            for (qsizetype i = 0; i < n; ++i) {
                if (i < 2 && GroupIndex(own.at(i)) == 0)
                    SetGroupIndex(own.at(i), 150);
                else if (i >= 2)
                    SetGroupIndex(own.at(i), 250);
            }
        } else if (n >= 2) {
            SetGroupIndex(own.last(), 250);
        }

        const QList<QAction *> items = formBar->actions();
        QList<int> groups;
        for (QAction *a : items) {
            if (GroupIndex(a) == 0)
                SetGroupIndex(a, 195);
            groups.append(GroupIndex(a));
        }
        for (QAction *a : own) {
            if (a->isVisible() && groups.contains(GroupIndex(a))) {
                a->setVisible(false);
                Hidden.append(a);
            }
        }
        for (QAction *item : items) {
            QAction *before = nullptr;
            for (QAction *a : mainBar->actions()) {
                if (a != item && GroupIndex(a) > GroupIndex(item)) {
                    before = a;
                    break;
                }
            }
            item->setProperty(MergedProperty, true);
            mainBar->insertAction(before, item);
            Inserted.append(item);
        }
        FormBarShown = !formBar->isHidden();
        formBar->hide();
    }

    void Unmerge()
    {
        for (const QPointer<QAction> &a : std::as_const(Inserted)) {
            if (!a)
                continue;
            if (MainBar)
                MainBar->removeAction(a);
            a->setProperty(MergedProperty, QVariant());
        }
        for (const QPointer<QAction> &a : std::as_const(Hidden))
            if (a)
                a->setVisible(true);
        if (FormBar && FormBarShown)
            FormBar->show();
        *this = TMenuMerge();
    }
};

// The registers are asked first: a list already freed is in neither, and
// its fields must not be read.
bool IsLiveKindList(const tVqxList *list)
{
    return list &&
           (DataListRegister().contains(const_cast<tVqxList *>(list)) ||
            DictionaryListRegister().contains(const_cast<tVqxList *>(list))) &&
           list->BoundToKind;
}

// Leaving a module saves its list and gives up its lock. Changes already
// durable (each OK made them so, most of them in the journal beside the
// file) are not folded into the file here (SaveAndUnlock): the journal stays
// beside the file and is folded in where nobody waits.
void SaveAndUnlockQuietly(tVqxList *list)
{
    if (!IsLiveKindList(list))
        return;
    try {
        list->SaveAndUnlock();
    } catch (...) {
    }
}

// The host state of one panel: a child object of the panel, so that it goes
// with it.
class TPanelState : public QObject {
public:
    explicit TPanelState(QWidget *panel) : QObject(panel) { setObjectName(QStringLiteral("ModuleHostPanelState")); }

    // The panel is being destroyed (its children, the form among them, go
    // with it): the menu comes out of the main bar and the list is saved and
    // unlocked.
    ~TPanelState() override
    {
        try {
            Merge.Unmerge();
        } catch (...) {
        }
        SaveAndUnlockQuietly(List);
    }

    QPointer<TVqxForm> Form;
    tVqxList *List = nullptr;
    // What the form was placed as: its class and kind, to open it anew.
    TFormClass Class;
    int Kind = 0;
    TMenuMerge Merge;
    // The body shown instead of a form that could not be opened.
    QPointer<QWidget> Failure;
};

TPanelState *StateOf(const QWidget *panel)
{
    if (!panel)
        return nullptr;
    return panel->findChild<TPanelState *>(QStringLiteral("ModuleHostPanelState"), Qt::FindDirectChildrenOnly);
}

TPanelState *EnsureState(QWidget *panel)
{
    TPanelState *state = StateOf(panel);
    return state ? state : new TPanelState(panel);
}

// Takes the failure body out of the panel. Later, as a form: the body's
// own button may be what asked for it.
void RemoveFailureBody(TPanelState *state)
{
    if (!state || !state->Failure)
        return;
    QWidget *body = state->Failure;
    state->Failure = nullptr;
    body->hide();
    body->deleteLater();
}

// A module that could not be opened (its file held by another copy of the
// program, or any other reason) leaves the reason in its place, with a
// button that tries again, instead of an empty panel under its tab.
void ShowFailureBody(QWidget *panel, const QString &reason, std::function<void()> retry)
{
    TPanelState *state = EnsureState(panel);
    RemoveFailureBody(state);
    auto *body = named(new QWidget(panel), "pNieOtwarto");
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    QString text = reason;
    // The leading '%' of a raised error is the message box's mark, not text.
    if (text.startsWith(QLatin1Char('%')))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    auto *label = named(new QLabel(QStringLiteral(u"Nie udało się otworzyć modułu.\n\n") + text, body), "lbPowod");
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
    auto *button = named(new QPushButton(QStringLiteral(u"Spróbuj ponownie"), body), "bSprobujPonownie");
    button->setAutoDefault(false);
    ConnectGuarded(button, &QPushButton::clicked, body, std::move(retry));
    layout->addWidget(button, 0, Qt::AlignLeft);
    layout->addStretch(1);
    QLayout *host = panel->layout();
    if (host && !qobject_cast<TDockLayout *>(host))
        host->addWidget(body);
    else
        SetAlign(body, alClient);
    body->show();
    state->Failure = body;
}

void CallFillHelpPanel(TVqxForm *form, int kind)
{
    if (const auto &hook = host().Hooks.FillHelpPanel)
        hook(form, kind);
}

// The hourglass for the life of the object.
class TWaitCursorScope {
public:
    TWaitCursorScope() { SetWaitCursor(); }
    ~TWaitCursorScope() { RestoreDefaultCursor(); }
    TWaitCursorScope(const TWaitCursorScope &) = delete;
    TWaitCursorScope &operator=(const TWaitCursorScope &) = delete;
};

// The kind's list around a modal run: unlocked and loaded before, saved
// (what the journal holds stays there, as on leaving a module), unlocked
// and relocked when it was locked afterwards.
class TListAroundModal {
public:
    explicit TListAroundModal(int kind) : m_list(kind > 0 ? FindListByKind(kind) : nullptr)
    {
        if (!m_list)
            return;
        m_wasLocked = m_list->Locked;
        if (m_wasLocked)
            m_list->Unlock();
        if (m_list->NotLoaded())
            m_list->Load();
    }

    void After()
    {
        if (!IsLiveKindList(m_list))
            return;
        m_list->SaveAndUnlock();
        if (!m_wasLocked)
            return;
        try {
            m_list->Relock();
        } catch (const Exception &e) {
            // Not to be had now (a step taken back left the list to be read
            // at its next use, and its folder is read-only or held): the list
            // works unlocked, and its next use tells why. The form's own
            // message said it once already.
            LogError(QStringLiteral(u"Nie zablokowałem listy po oknie: ") + e.Message());
        }
    }

    void AfterQuietly()
    {
        try {
            After();
        } catch (...) {
        }
    }

private:
    tVqxList *m_list;
    bool m_wasLocked = false;
};

TVqxForm *NewForm(const TFormClass &formClass)
{
    TWaitCursorScope wait;
    return formClass.Create();
}

// A list another copy changed, read again in slices (StartRereadInSlices),
// a large list read the first time (ReadsFirstInSlices), or one read before
// whose entries are still to be made (ManyEntriesPutOff), for a form that
// does not show a read under way: the opening waits for the
// read's end a slice at a time while the window answers, the strip showing
// how far it got, and the form then opens on the list read whole, as it
// would after a whole read. The entries whose making the read put off
// (RegisterDeferredReading) are made in that wait too: the form's listing
// walks every one, which would make them all within the click. Nothing
// stops the wait (the panel is empty meanwhile, and the read is short): Esc
// and a window's close are ignored. A failure of the read passes on as the
// whole read's does, the list left unread; an entry that cannot be made is
// left to the form, which meets it as it would have.
void WaitForReadAgain(tVqxList &list)
{
    const QString text = QStringLiteral(u"Odczytuję ") + list.FileName;
    qsizetype made = 0;
    bool makes = true;
    RunInSteps([&](qint64 budgetNs, TStepProgress &progress) {
        if (list.SlicedLoadPending()) {
            qint64 read = 0, count = 0;
            list.SlicedReadProgress(read, count);
            progress = {read, 2 * count, text, false};
            // Read to its end, the entries are made from the next slice on.
            list.ContinueSlicedLoad(budgetNs);
            return false;
        }
        // Dropped or failed meanwhile: the list is read whole where it is
        // used next.
        if (list.NotLoaded() || !makes)
            return true;
        QElapsedTimer making;
        making.start();
        const qsizetype count = list.RawCount();
        try {
            // At least one in every slice.
            while (made < count) {
                list.RawItem(made++);
                if (making.nsecsElapsed() >= budgetNs)
                    break;
            }
        } catch (...) {
            makes = false;
        }
        progress = {count + made, 2 * count, text, false};
        return made >= count || !makes;
    });
}

// Whether a list not read yet is read in slices when a form that does not
// show a read under way opens on it: its file large enough that a whole
// read would outlast a slice several times.
bool ReadsFirstInSlices(const tVqxList &list)
{
    constexpr qint64 kSlicedFrom = 512 * 1024;
    return list.NotLoaded() && !list.Locked && !list.SlicedLoadPending() && !list.FileName.isEmpty() &&
           QFileInfo(list.FileName).size() >= kSlicedFrom;
}

// Whether a list read before the form opens (the start reads the
// contractors to find the default one) still puts off the making of so many
// entries that the form's first listing, which walks every one, would make
// them all within the click (20,000 contractors: 0.15 s with the window
// still); a few are made in less time than one slice.
bool ManyEntriesPutOff(const tVqxList &list)
{
    constexpr qsizetype kPutOffFrom = 2048;
    if (list.NotLoaded() || list.SlicedLoadPending())
        return false;
    const TVqxClass *cls = nullptr;
    quint8 firstByte = 0;
    qsizetype waiting = 0;
    for (qsizetype i = 0, n = list.RawCount(); i < n; ++i)
        if (list.WaitingEntry(i, cls, firstByte) && ++waiting >= kPutOffFrom)
            return true;
    return false;
}

} // namespace

QString TFormClass::Name() const { return Meta ? QString::fromLatin1(Meta->className()) : QString(); }

bool TFormClass::ShowsListWhileRead() const
{
    const int at = Meta ? Meta->indexOfClassInfo("ShowsListWhileRead") : -1;
    return at >= 0 && qstrcmp(Meta->classInfo(at).value(), "1") == 0;
}

TModuleHostWindow &ModuleHostWindow() { return host().Window; }

TModuleHostHooks &ModuleHostHooks() { return host().Hooks; }

void ResetModuleHost()
{
    THostState &state = host();
    if (state.Window.HostPanel)
        CloseEmbeddedForm(state.Window.HostPanel);
    for (const QPointer<TVqxForm> &form : std::as_const(state.KeptForms))
        delete form.data();
    state = THostState();
}

TVqxForm *EmbeddedForm() { return host().Embedded; }

TVqxForm *PanelForm(const QWidget *panel)
{
    const TPanelState *state = StateOf(panel);
    return state ? state->Form.data() : nullptr;
}

tVqxList *PanelList(const QWidget *panel)
{
    const TPanelState *state = StateOf(panel);
    return state ? state->List : nullptr;
}

QMenuBar *FindMainMenu(const QObject *component)
{
    if (!component)
        return nullptr;
    const QList<QMenuBar *> bars = component->findChildren<QMenuBar *>(Qt::FindDirectChildrenOnly);
    return bars.isEmpty() ? nullptr : bars.last();
}

TVqxForm *FindEmbeddableForm(const TFormClass &formClass)
{
    if (formClass.IsNull() || !qApp)
        return nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *form = qobject_cast<TVqxForm *>(w);
        if (form && form->metaObject() == formClass.Meta && form->isHidden() && !form->parentWidget() &&
            form->property(EmbeddableProperty).toBool() && !form->property(ReleasedProperty).toBool())
            return form;
    }
    return nullptr;
}

void CloseEmbeddedForm(QWidget *panel)
{
    host().Embedded = nullptr;
    TPanelState *state = StateOf(panel);
    RemoveFailureBody(state);
    if (!state || (!state->Form && !state->List))
        return;
    TVqxForm *form = state->Form;
    tVqxList *list = state->List;
    try {
        state->Merge.Unmerge();
    } catch (...) {
    }
    if (form) {
        try {
            form->hide();
        } catch (...) {
        }
        form->setParent(nullptr);
        form->setProperty(ReleasedProperty, true);
        // Later, so that a form may close itself from its own handler.
        form->deleteLater();
    }
    state->Form = nullptr;
    state->List = nullptr;
    SaveAndUnlockQuietly(list);
}

TVqxForm *PlaceFormInPanel(const TFormClass &formClass, QWidget *panel, int kind)
{
    if (!panel)
        return nullptr;
    CloseEmbeddedForm(panel);
    if (formClass.IsNull())
        return nullptr;

    tVqxList *list = kind > 0 ? FindListByKind(kind) : nullptr;
    host().PlacingReadAgain = list && StoredStateChangedByOthers(*list);
    // A list another copy changed is read again as the start reads it, for
    // a form that shows a read under way: the click shows what is read so
    // far at once, and the form goes on with the read.
    if (host().PlacingReadAgain && formClass.ShowsListWhileRead())
        StartRereadInSlices(*list);
    // Any other form waits for that read while the window answers, unless
    // another command's wait is under way (it may hold the files: the list
    // is read whole, as before it).
    else if (host().PlacingReadAgain && !StepWorkRunning() && StartRereadInSlices(*list))
        WaitForReadAgain(*list);
    // Such a form opened on a list not read yet waits for its first read the
    // same way (20,000 contractors read whole within the click stood the
    // window still for most of a second); a small file is read whole, in
    // less time than one slice.
    else if (list && !formClass.ShowsListWhileRead() && ReadsFirstInSlices(*list) && !StepWorkRunning() &&
             list->StartSlicedLoad())
        WaitForReadAgain(*list);
    // A list read before with its entries' making put off has them made so
    // too.
    else if (list && !formClass.ShowsListWhileRead() && !StepWorkRunning() && ManyEntriesPutOff(*list))
        WaitForReadAgain(*list);
    // Such a form opened on a list not read yet reads it so too.
    if (list && formClass.ShowsListWhileRead() && list->NotLoaded() && !list->SlicedLoadPending())
        list->StartSlicedLoad();
    if (list && list->SlicedLoadPending() && list->NotLoaded() && formClass.ShowsListWhileRead())
        list->Lock();
    else if (list)
        list->Relock();

    TPanelState *state = EnsureState(panel);
    TVqxForm *form = nullptr;
    try {
        form = FindEmbeddableForm(formClass);
        if (!form) {
            form = NewForm(formClass);
            form->setProperty(EmbeddableProperty, true);
            NoteFormMade(form);
        }
        form->SetHelpContext(kind + 9000);
        state->Form = form;
        state->List = list;
        state->Class = formClass;
        state->Kind = kind;

        QMenuBar *formBar = FindMainMenu(form);
        QMenuBar *mainBar = host().Window.MainMenu;
        if (formBar && mainBar) {
            try {
                state->Merge.Merge(mainBar, formBar);
            } catch (...) {
            }
        }

        // A panel in a scroll box takes the form's size.
        auto *area = panel->parentWidget() ? qobject_cast<QAbstractScrollArea *>(panel->parentWidget()->parentWidget())
                                           : nullptr;
        if (AlignOf(panel) != alClient && area && area->viewport() == panel->parentWidget()) {
            const auto *frame = qobject_cast<const QFrame *>(panel);
            const int border = frame ? frame->frameWidth() : 0;
            panel->resize(form->size() + QSize(2 * border, 2 * border));
            if (auto *vqxPanel = qobject_cast<TvqxPanel *>(panel))
                vqxPanel->SetParentColor(true);
        }

        host().Embedded = form;
        form->EmbedInto(panel);
    } catch (...) {
        // Nothing half-placed stays behind: the panel is empty and the list
        // is saved and unlocked.
        try {
            state->Merge.Unmerge();
        } catch (...) {
        }
        state->Form = nullptr;
        state->List = nullptr;
        host().Embedded = nullptr;
        if (form) {
            form->hide();
            form->setParent(nullptr);
            form->setProperty(ReleasedProperty, true);
            form->deleteLater();
        }
        SaveAndUnlockQuietly(list);
        throw;
    }
    return form;
}

namespace {

// The first opening in a run of each module of a data kind goes to the log
// (the opening that reads its data file, when nothing read it before), and
// so does every opening that read its list again because another copy had
// changed it: how long it took, to the first turn of the event loop after
// the form was shown, and the time since the program started.
void LogFirstOpening(const TFormClass &formClass, TVqxForm *form, int kind, const QElapsedTimer &opening)
{
    const bool readAgain = std::exchange(host().PlacingReadAgain, false);
    if (!form || kind == 0 || !formClass.Meta || (host().OpeningsLogged.contains(formClass.Meta) && !readAgain))
        return;
    host().OpeningsLogged.insert(formClass.Meta);
    const QPointer<TVqxForm> shown = form;
    QTimer::singleShot(0, form, [shown, opening] {
        if (!shown)
            return;
        const QString name = shown->windowTitle().isEmpty() ? shown->metaObject()->className() : shown->windowTitle();
        LogError(QStringLiteral(u"OK OtwartoModuł: ") + name + QStringLiteral(", ") +
                 LogSecondsText(double(opening.nsecsElapsed()) / 1e9) + QStringLiteral(u" (") +
                 LogSecondsText(SecondsSinceProcessStart()) + QStringLiteral(u" od uruchomienia programu)"));
    });
}

} // namespace

TVqxForm *EmbedForm(const TFormClass &formClass, QWidget *panel, int kind)
{
    QElapsedTimer opening;
    opening.start();
    TWaitCursorScope wait;
    try {
        CloseEmbeddedForm(panel);
    } catch (...) {
    }
    TVqxForm *form = nullptr;
    try {
        form = formClass.IsNull() ? nullptr : PlaceFormInPanel(formClass, panel, kind);
    } catch (const std::exception &e) {
        if (panel && !IsSilentAbort(e)) {
            const auto *error = dynamic_cast<const Exception *>(&e);
            ShowFailureBody(panel, error ? error->Message() : QString::fromUtf8(e.what()),
                            [formClass, target = QPointer<QWidget>(panel), kind] {
                                if (target)
                                    EmbedForm(formClass, target, kind);
                            });
        }
        throw;
    }
    CallFillHelpPanel(form, kind);
    if (const auto &hook = host().Hooks.ActiveFormChange)
        hook();
    if (const auto &hook = host().Hooks.FormShown)
        hook(form);
    LogFirstOpening(formClass, form, kind, opening);
    return form;
}

bool OpenPanelFormAgain(QWidget *panel)
{
    const TPanelState *state = StateOf(panel);
    if (!state || !state->Form || state->Class.IsNull())
        return false;
    const TFormClass formClass = state->Class;
    const int kind = state->Kind;
    return EmbedForm(formClass, panel, kind) != nullptr;
}

void ShowFormForKind(const TFormClass &formClass, QWidget *panel, int kind)
{
    if (panel)
        EmbedForm(formClass, panel, kind);
    else
        RunFormForKind(formClass, kind);
}

void ShowModuleForm(const TFormClass &formClass) { ShowFormForKind(formClass, host().Window.HostPanel, 0); }

void RefillHelpPanel()
{
    if (const auto &hook = host().Hooks.HelpPanelSubject) {
        const THelpPanelSubject subject = hook();
        if (subject.Form)
            CallFillHelpPanel(subject.Form, subject.Kind);
    }
}

THelpPanelSubjectKeeper::THelpPanelSubjectKeeper()
{
    if (const auto &hook = host().Hooks.HelpPanelSubject)
        m_before = hook();
}

THelpPanelSubjectKeeper::~THelpPanelSubjectKeeper()
{
    try {
        if (m_before.Form)
            CallFillHelpPanel(m_before.Form, m_before.Kind);
    } catch (...) {
    }
}

bool RunModalForKind(const TFormClass &formClass, int kind)
{
    if (formClass.IsNull())
        return false;
    TListAroundModal list(kind);
    THelpPanelSubject before;
    if (const auto &hook = host().Hooks.HelpPanelSubject)
        before = hook();
    int result = mrNone;
    try {
        std::unique_ptr<TVqxForm> form(NewForm(formClass));
        CallFillHelpPanel(form.get(), kind);
        form->SetHelpContext(kind + 3000);
        // A module: each change made in it is on disk as it is made.
        form->SetIsStep(false);
        result = form->ShowModal();
    } catch (...) {
        list.AfterQuietly();
        try {
            CallFillHelpPanel(before.Form, before.Kind);
        } catch (...) {
        }
        throw;
    }
    list.After();
    CallFillHelpPanel(before.Form, before.Kind);
    return result == mrOk;
}

void RunFormForKind(const TFormClass &formClass, int kind)
{
    if (formClass.IsNull())
        return;
    TListAroundModal list(kind);
    try {
        TVqxForm *form = NewForm(formClass);
        host().KeptForms.append(form);
        form->SetHelpContext(kind + 9000);
        form->SetIsStep(false);
        form->ShowModal();
        CallFillHelpPanel(form, kind);
    } catch (...) {
        list.AfterQuietly();
        throw;
    }
    list.After();
}
