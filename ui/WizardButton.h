#pragma once
// The Next/Back button of the page wizards. It works on the wizard's page
// control: its TabSetFlat, else the last flat tab set of its form, else its
// TabSet, else the last tab set of its form.
//
// Captions: Next reads "&Start >" on the first page, "&Zakończ" on the last
// and "&Dalej >" between; Back reads "Anuluj" on the first page, else
// "<< &Wstecz!" ("<< &Wróć!" with CalaWstecz, which goes back to the first
// page). Once the form is built, Back reads "Anuluj" and Next "&Start >".
//
// A click, after the click of the button's kind:
//  - Back, not on the first page: OnGetNextTab(page, target, …) may change
//    the target (page - 1, or 0 with CalaWstecz) or veto; then the page turns.
//    On the first page with AllowFastEnd the wizard is cancelled.
//  - Next, not on the last page: OnDalej(page, …) may veto or raise (the form
//    checks the page there); when allowed OnGetNextTab(page, target = page +
//    1, …) may change the target or veto, and the page turns; then in every
//    case OnAfterDalej(target, …) — given the page itself when OnDalej vetoed.
//    On the last page with AllowFastEnd: a number box of the form holding a
//    text the typed-number rule refuses stops it, named
//    (RefuseUnreadableNumbers); else OnAfterFastEnd, then the wizard is
//    finished.
//  - Finishing (result mrOk) or cancelling (mrCancel): an embedded form
//    closes, the main window ends the program, any other form gets the result.
//  - Every Next/Back button of the form captions itself again.
// The handlers run inside the slot guard: an error raised by any of them is
// shown by the application-wide handler and stops the click, so the wizard
// stays on its page with its captions.
//
// Keyboard of a page wizard (a form holding one of these buttons): Tab and
// Shift+Tab are swallowed, except in a grid's cell editor, which they finish
// and leave for the next cell; Ctrl+Tab turns to the next page and
// Ctrl+Shift+Tab to the previous one (wrapping around), and the buttons
// caption themselves. Next is the form's default button: Enter presses it.
#include "ui/ColorButton.h"
#include "ui/VqxForm.h"

#include <QPointer>

#include <functional>

class TvqxTabSet;
class TvqxTabSetFlat;

enum TvqxDAlejWstecz { dwDalej, dwWstecz };

// Where a wizard stands: the page (-1 without a page control), the number of
// pages, and whether it is at the first page (also without pages) or at the last.
struct TvqxWizardState {
    int Page = -1;
    int Count = 0;
    bool AtFirst = false;
    bool AtLast = false;
};

class TvqxDalejWsteczButton : public TvqxColorButton, public TLoadedControl {
    Q_OBJECT
public:
    using TvqxOnDalej = std::function<void(int tabIndex, TvqxDAlejWstecz rodzaj, bool &allow)>;
    using TvqxOnGetNextTab = std::function<void(int curTab, int &nextTab, TvqxDAlejWstecz rodzaj, bool &allow)>;

    explicit TvqxDalejWsteczButton(QWidget *parent = nullptr, TvqxDAlejWstecz rodzaj = dwDalej);

    TvqxDAlejWstecz Rodzaj() const { return m_rodzaj; }
    // Stores the kind and captions the button from the wizard's state.
    virtual void SetRodzaj(TvqxDAlejWstecz rodzaj);
    bool CalaWstecz() const { return m_calaWstecz; }
    void SetCalaWstecz(bool on) { m_calaWstecz = on; }
    bool AllowFastEnd() const { return m_allowFastEnd; }
    void SetAllowFastEnd(bool on) { m_allowFastEnd = on; }

    TvqxTabSet *TabSet() const;
    virtual void SetTabSet(TvqxTabSet *tabSet);
    TvqxTabSetFlat *TabSetFlat() const;
    virtual void SetTabSetFlat(TvqxTabSetFlat *tabSet);

    void SetOnDalej(TvqxOnDalej handler) { m_onDalej = std::move(handler); }
    void SetOnAfterDalej(TvqxOnDalej handler) { m_onAfterDalej = std::move(handler); }
    void SetOnGetNextTab(TvqxOnGetNextTab handler) { m_onGetNextTab = std::move(handler); }
    void SetOnAfterFastEnd(std::function<void()> handler) { m_onAfterFastEnd = std::move(handler); }

    virtual TvqxWizardState GetWizardState() const;
    // Sets the page control's tab index.
    virtual void GoToPage(int page);
    // The page control (a TvqxTabSetFlat or a TvqxTabSet), null when none.
    QWidget *WizardControl() const;
    // The page shown (of the page control's notebook), else the whole form.
    QWidget *CurrentPage() const;

    void Loaded() override;

    // Turns the wizard of form one page on or back through its page control
    // (the keyboard's Ctrl+Tab and Ctrl+Shift+Tab) and captions its buttons.
    // False when the form holds no Next/Back button.
    static bool TurnPage(TVqxForm *form, bool forward);
    // Captions every Next/Back button of the form from the wizard's state.
    static void CaptionButtons(TVqxForm *form);
    // The page control turned to another page (a click on its tab too):
    // the buttons it drives caption themselves from the page now shown.
    static void FollowPage(QWidget *pageControl);

protected:
    void Click() override;

private:
    void Step();
    void Finish(int modalResult);
    QWidget *Owner() const;

    TvqxDAlejWstecz m_rodzaj = dwDalej;
    bool m_calaWstecz = false;
    bool m_allowFastEnd = true;
    QPointer<TvqxTabSet> m_tabSet;
    QPointer<TvqxTabSetFlat> m_tabSetFlat;
    TvqxOnDalej m_onDalej;
    TvqxOnDalej m_onAfterDalej;
    TvqxOnGetNextTab m_onGetNextTab;
    std::function<void()> m_onAfterFastEnd;
};

class TvqxPanel;

// The bottom strip of a page wizard: a panel docked at the bottom of the form
// with the Next button at its right edge and the Back button left of it.
struct TWizardButtonStrip {
    TvqxPanel *Panel = nullptr;
    TvqxDalejWsteczButton *Next = nullptr;
    TvqxDalejWsteczButton *Back = nullptr;
};
TWizardButtonStrip AddWizardButtonStrip(QWidget *form, const QString &nextName, const QString &backName);

// Ends the last step of a wizard (its OnAfterFastEnd) as cancelled, its
// work not done (a document whose commit was not made, taken back): the form
// closes with Cancel, and the wizard's own finish, which would close it with
// OK, never runs (a silent abort, which nothing shows).
[[noreturn]] void CloseWizardAsCancelled(TVqxForm &form);
