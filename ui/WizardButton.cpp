#include "ui/WizardButton.h"

#include "core/ErrorRoutines.h"

#include "ui/CurrencyEdit.h"
#include "ui/VqxPanel.h"

#include "ui/DialogSeam.h"
#include "ui/FlatTabSet.h"
#include "ui/SlotGuard.h"
#include "ui/TabSet.h"
#include "ui/VqxApplication.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>

namespace {

// The Next/Back buttons of a form (not those of forms embedded in it).
QList<TvqxDalejWsteczButton *> ButtonsOf(TVqxForm *form)
{
    QList<TvqxDalejWsteczButton *> buttons;
    if (!form)
        return buttons;
    const QList<TvqxDalejWsteczButton *> all = form->findChildren<TvqxDalejWsteczButton *>();
    for (TvqxDalejWsteczButton *b : all)
        if (ParentForm(b) == form)
            buttons.append(b);
    return buttons;
}

// The keyboard of the page wizards, ahead of the control with the focus
// (which would move the focus on Tab before its form saw the key).
class TWizardKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
            return false;
        const Qt::KeyboardModifiers mods = key->modifiers();
        if (mods & (Qt::AltModifier | Qt::MetaModifier))
            return false;
        auto *w = static_cast<QWidget *>(watched);
        TVqxForm *form = ParentForm(w);
        if (ButtonsOf(form).isEmpty())
            return false;
        // A grid's cell editor takes its Tab: the cell is finished (its
        // value taken, the sums under it counted) and the next cell of the
        // grid edited, as in a grid anywhere; the focus stays in the grid.
        const QWidget *viewport = w->parentWidget();
        if (!(mods & Qt::ControlModifier) && viewport &&
            qobject_cast<const QAbstractItemView *>(viewport->parentWidget()))
            return false;
        if (mods & Qt::ControlModifier) {
            const bool back = key->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
            GuardedCall([&] { TvqxDalejWsteczButton::TurnPage(form, !back); });
        }
        return true;
    }
};

void InstallWizardKeyFilter()
{
    static QPointer<TWizardKeyFilter> filter;
    QCoreApplication *app = QCoreApplication::instance();
    if (filter || !app)
        return;
    filter = new TWizardKeyFilter(app);
    app->installEventFilter(filter);
}

} // namespace

TvqxDalejWsteczButton::TvqxDalejWsteczButton(QWidget *parent, TvqxDAlejWstecz rodzaj) : TvqxColorButton(parent)
{
    InstallWizardKeyFilter();
    // The number boxes are checked when the wizard finishes, not at each page.
    SetChecksNumbers(false);
    SetRodzaj(rodzaj);
}

TvqxTabSet *TvqxDalejWsteczButton::TabSet() const { return m_tabSet; }

TvqxTabSetFlat *TvqxDalejWsteczButton::TabSetFlat() const { return m_tabSetFlat; }

void TvqxDalejWsteczButton::SetTabSet(TvqxTabSet *tabSet) { m_tabSet = tabSet; }

void TvqxDalejWsteczButton::SetTabSetFlat(TvqxTabSetFlat *tabSet) { m_tabSetFlat = tabSet; }

QWidget *TvqxDalejWsteczButton::Owner() const
{
    QWidget *form = ParentForm(this);
    return form ? form : window();
}

QWidget *TvqxDalejWsteczButton::WizardControl() const
{
    if (m_tabSetFlat)
        return m_tabSetFlat;
    QWidget *owner = Owner();
    const QList<TvqxTabSetFlat *> flats = owner->findChildren<TvqxTabSetFlat *>();
    if (!flats.isEmpty())
        return flats.last();
    if (m_tabSet)
        return m_tabSet;
    const QList<TvqxTabSet *> tabSets = owner->findChildren<TvqxTabSet *>();
    return tabSets.isEmpty() ? nullptr : tabSets.last();
}

QWidget *TvqxDalejWsteczButton::CurrentPage() const
{
    QWidget *control = WizardControl();
    TNotebook *notebook = nullptr;
    if (auto *flat = qobject_cast<TvqxTabSetFlat *>(control))
        notebook = flat->Notebook();
    else if (auto *tabSet = qobject_cast<TvqxTabSet *>(control))
        notebook = tabSet->Notebook();
    if (notebook && notebook->currentWidget())
        return notebook->currentWidget();
    return ParentForm(const_cast<TvqxDalejWsteczButton *>(this));
}

TvqxWizardState TvqxDalejWsteczButton::GetWizardState() const
{
    TvqxWizardState state;
    QWidget *control = WizardControl();
    if (auto *flat = qobject_cast<TvqxTabSetFlat *>(control)) {
        state.Page = flat->TabIndex();
        state.Count = int(flat->Items().size());
    } else if (auto *tabSet = qobject_cast<TvqxTabSet *>(control)) {
        state.Page = tabSet->TabIndex();
        state.Count = int(tabSet->Tabs().size());
    } else {
        return state;
    }
    state.AtFirst = state.Count == 0 || state.Page == 0;
    state.AtLast = state.Count > 0 && state.Page == state.Count - 1;
    return state;
}

void TvqxDalejWsteczButton::GoToPage(int page)
{
    QWidget *control = WizardControl();
    if (auto *flat = qobject_cast<TvqxTabSetFlat *>(control))
        flat->SetTabIndex(page);
    else if (auto *tabSet = qobject_cast<TvqxTabSet *>(control))
        tabSet->SetTabIndex(page);
}

void TvqxDalejWsteczButton::SetRodzaj(TvqxDAlejWstecz rodzaj)
{
    m_rodzaj = rodzaj;
    const TvqxWizardState state = GetWizardState();
    // Next is the wizard's default button: Enter on a page presses it.
    setDefault(rodzaj == dwDalej);
    if (rodzaj == dwDalej) {
        if (state.AtFirst)
            SetCaptionGlyph(QStringLiteral("&Start >"), b_Dalej);
        else if (state.AtLast)
            SetCaptionGlyph(QStringLiteral(u"&Zakończ"), b_OK);
        else
            SetCaptionGlyph(QStringLiteral("&Dalej >"), b_Dalej);
    } else {
        if (state.AtFirst)
            SetCaptionGlyph(QStringLiteral("Anuluj"), b_Anuluj);
        else
            SetCaptionGlyph(m_calaWstecz ? QStringLiteral(u"<< &Wróć!") : QStringLiteral("<< &Wstecz!"), b_Wstecz);
        // While it reads "Anuluj" it is the wizard's way out, so Esc presses
        // it; on a later page Esc must not turn the page back.
        SetCancel(state.AtFirst);
    }
    update();
}

void TvqxDalejWsteczButton::Loaded()
{
    SetRodzaj(m_rodzaj);
    if (m_rodzaj == dwWstecz) {
        SetCaptionGlyph(QStringLiteral("Anuluj"), b_Anuluj);
        SetCancel(true);
    } else {
        SetCaptionGlyph(QStringLiteral("&Start >"), b_Dalej);
    }
}

void TvqxDalejWsteczButton::CaptionButtons(TVqxForm *form)
{
    const QList<TvqxDalejWsteczButton *> buttons = ButtonsOf(form);
    for (TvqxDalejWsteczButton *b : buttons)
        b->SetRodzaj(b->Rodzaj());
}

void TvqxDalejWsteczButton::FollowPage(QWidget *pageControl)
{
    if (!pageControl)
        return;
    const QList<TvqxDalejWsteczButton *> buttons = ButtonsOf(ParentForm(pageControl));
    for (TvqxDalejWsteczButton *b : buttons)
        if (b->WizardControl() == pageControl)
            b->SetRodzaj(b->Rodzaj());
}

bool TvqxDalejWsteczButton::TurnPage(TVqxForm *form, bool forward)
{
    const QList<TvqxDalejWsteczButton *> buttons = ButtonsOf(form);
    if (buttons.isEmpty())
        return false;
    QWidget *control = buttons.first()->WizardControl();
    if (auto *flat = qobject_cast<TvqxTabSetFlat *>(control))
        forward ? flat->NextTab() : flat->PreviousTab();
    else if (auto *tabSet = qobject_cast<TvqxTabSet *>(control))
        forward ? tabSet->NextTab() : tabSet->PreviousTab();
    CaptionButtons(form);
    return true;
}

void TvqxDalejWsteczButton::Click()
{
    TvqxColorButton::Click();
    try {
        Step();
    } catch (...) {
        HandleCurrentException();
    }
}

void TvqxDalejWsteczButton::Step()
{
    // Finishing may close or end the form; the button is looked at again only while it lives.
    const QPointer<TvqxDalejWsteczButton> self(this);
    const TvqxWizardState state = GetWizardState();
    bool allow = true;
    if (m_rodzaj == dwWstecz) {
        if (!state.AtFirst) {
            int target = m_calaWstecz ? 0 : state.Page - 1;
            if (m_onGetNextTab)
                m_onGetNextTab(state.Page, target, m_rodzaj, allow);
            if (allow)
                GoToPage(target);
        } else if (m_allowFastEnd) {
            Finish(mrCancel);
        }
    } else {
        if (!state.AtLast) {
            int target = state.Page;
            // A page's numbers are acted on as the wizard leaves it (a margin
            // computed into prices, a calculator's figures): a text the rule
            // refuses is named before that, and the page stays.
            RefuseUnreadableNumbers(CurrentPage());
            if (m_onDalej)
                m_onDalej(state.Page, m_rodzaj, allow);
            if (allow) {
                target = state.Page + 1;
                if (m_onGetNextTab)
                    m_onGetNextTab(state.Page, target, m_rodzaj, allow);
                if (allow)
                    GoToPage(target);
            }
            if (m_onAfterDalej)
                m_onAfterDalej(target, m_rodzaj, allow);
        } else if (m_allowFastEnd) {
            // Finishing takes no number the rule refuses: the box is named
            // before the wizard's last step stores anything.
            RefuseUnreadableNumbers(ParentForm(this));
            if (m_onAfterFastEnd)
                m_onAfterFastEnd();
            Finish(mrOk);
        }
    }
    if (!self)
        return;
    if (TVqxForm *form = ParentForm(self))
        CaptionButtons(form);
    else
        SetRodzaj(m_rodzaj);
}

void TvqxDalejWsteczButton::Finish(int modalResult)
{
    TVqxForm *form = ParentForm(this);
    if (form && form->IsEmbedded())
        form->close();
    else if (Owner() == TVqxApplication::MainForm())
        DialogSeam().Terminate();
    else if (form)
        form->SetModalResult(modalResult);
}

TWizardButtonStrip AddWizardButtonStrip(QWidget *form, const QString &nextName, const QString &backName)
{
    TWizardButtonStrip strip;
    strip.Panel = new TvqxPanel(form, alBottom);
    strip.Panel->setObjectName(QStringLiteral("pPrzyciski"));
    strip.Next = new TvqxDalejWsteczButton(strip.Panel, dwDalej);
    strip.Next->setObjectName(nextName);
    strip.Next->setFixedWidth(110);
    SetAlign(strip.Next, alRight);
    strip.Back = new TvqxDalejWsteczButton(strip.Panel, dwWstecz);
    strip.Back->setObjectName(backName);
    strip.Back->setFixedWidth(110);
    SetAlign(strip.Back, alRight);
    strip.Panel->setFixedHeight(strip.Next->sizeHint().height() + 8);
    return strip;
}

void CloseWizardAsCancelled(TVqxForm &form)
{
    form.SetModalResult(mrCancel);
    RaiseUserAbort();
}
