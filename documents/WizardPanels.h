#pragma once
// The panels the new-document dialogs are made of: the party, goods lines,
// payment, dates and number panels. A dialog makes each panel in a host
// panel of its own; the panels of one dialog are its context, owned by the
// dialog and gone with it.
//
// The panel routines (PanelTowaryValidate, PanelDatyApply …) act on the
// panels of the innermost open dialog that made any, and do nothing (or
// give nothing) without one. A dialog opened inside another therefore works
// on its own panels, and once it is closed the outer dialog's panels are
// current again.
#include <QPointer>

class QWidget;
class TePanelKontrahent;
class TePanelTowary;
class TePanelPlatnosci;
class TePanelDaty;
class TePanelNumer;
class TVqxForm;

struct TWizardPanels {
    QPointer<TePanelKontrahent> Kontrahent;
    QPointer<TePanelTowary> Towary;
    QPointer<TePanelPlatnosci> Platnosci;
    QPointer<TePanelDaty> Daty;
    QPointer<TePanelNumer> Numer;
};

// The panels of the innermost open dialog that has a panel context; nullptr
// when there is none.
TWizardPanels *CurrentWizardPanels();
// The context of the dialog a host panel lies on, made on first use and
// freed with the dialog; nullptr when the host lies on no form.
TWizardPanels *WizardPanelsOf(QWidget *host);
// Puts the panel form into the host (a form shown there before is freed);
// the panel is no module of the main window.
void EmbedPanel(TVqxForm *panel, QWidget *host);

// The current panel of a kind (nullptr without one).
template <class T> T *CurrentPanel(QPointer<T> TWizardPanels::*kind)
{
    TWizardPanels *panels = CurrentWizardPanels();
    return panels ? (panels->*kind).data() : nullptr;
}
// A new panel of a kind in the host, the current one of its dialog; nullptr
// when the host lies on no form.
template <class T> T *CreatePanel(QWidget *host, QPointer<T> TWizardPanels::*kind)
{
    TWizardPanels *panels = WizardPanelsOf(host);
    if (!panels)
        return nullptr;
    auto *panel = new T;
    EmbedPanel(panel, host);
    panels->*kind = panel;
    return panel;
}
// Runs a step whose failure must not stop the steps after it.
template <class F> void IgnoringErrors(F step)
{
    try {
        step();
    } catch (...) {
    }
}
