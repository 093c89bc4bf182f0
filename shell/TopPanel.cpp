/*
 * Keeps the one title panel of the main window and lets the shell reach it through free functions.
 * RegisterTopPanel hands these functions to the shell; AddTopPanel then builds the strip,
 * remembers it in a guarded pointer and attaches the module list. From then on the module host's
 * calls write the kind and the two captions into that panel, and do without it when it is missing.
 * The buttons and the menu lead to the same settings methods, which prefer the main data module
 * and fall back on the shell's commands.
 */
#include "shell/TopPanel.h"

#include "core/Cp1250.h"
#include "core/Options.h"
#include "core/ShellOpen.h"
#include "core/UiHooks.h"
#include "app/CommandRegistry.h"
#include "app/ModuleHost.h"
#include "app/HeldListObjects.h"
#include "shell/HelpPanel.h"
#include "shell/VqxDm.h"
#include "ui/ClickableLabel.h"
#include "ui/SlotGuard.h"
#include "ui/ToolbarButton.h"
#include "ui/VqxPanel.h"

#include <QMenu>
#include <QPointer>
#include <QShowEvent>

namespace {

// The single shared record of the panel, returned by reference so that AddTopPanel can assign it.
// The widget tree owns the panel; when that destroys it the pointer turns null, the label
// functions do nothing, and AddTopPanel may build a new one.
QPointer<TeTopPanel> &topPanel()
{
    static QPointer<TeTopPanel> panel;
    return panel;
}

QString ProgramTitle() { return QStringLiteral("Morwek 2007"); }

// The question of every panel that the user hides.
QString HideForGoodQuestion(const QString &headline)
{
    return headline + QStringLiteral("\r\n") + QStringLiteral(u"Możesz przywrócić jego wyświetlanie w ustawieniach programu.");
}

// Docks to the right, so the order of the calls in the constructor sets the order on screen.
TVqxToolbarButton *NewButton(QWidget *parent, const QString &name, TVqxBigGlyphType glyph, const QString &hint)
{
    auto *button = new TVqxToolbarButton(parent);
    button->setObjectName(name);
    button->SetBigGlyph(glyph);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    SetAlign(button, alRight);
    return button;
}

// The hook may be unset, and calling an empty function object would throw.
void RunActiveFormChange()
{
    if (const auto &hook = ModuleHostHooks().ActiveFormChange)
        hook();
}

} // namespace

TeTopPanel::TeTopPanel(QWidget *parent) : TVqxForm(parent)
{
    setObjectName(QStringLiteral("TeTopPanel"));
    resize(600, 45);

    pTopPanel = new TvqxPanel(this, alClient);
    pTopPanel->setObjectName(QStringLiteral("pTopPanel"));

    Image1 = new TvqxClickableLabel(pTopPanel);
    Image1->setObjectName(QStringLiteral("Image1"));
    SetAlign(Image1, alLeft);
    Image1->SetGlyph(b_VQX_Big);
    Image1->setToolTip(QStringLiteral(u"Strona internetowa programu"));
    Image1->SetOnClick([this] { Image1Click(); });

    pmUstaw = new QMenu(this);
    pmUstaw->setObjectName(QStringLiteral("pmUstaw"));
    Ukryjpanel1 = pmUstaw->addAction(QStringLiteral("&Ukryj panel"));
    Ukryjpanel1->setObjectName(QStringLiteral("Ukryjpanel1"));
    Ustawienia1 = pmUstaw->addAction(QStringLiteral("U&stawienia programu..."));
    Ustawienia1->setObjectName(QStringLiteral("Ustawienia1"));
    N01 = pmUstaw->addSeparator();
    N01->setObjectName(QStringLiteral("N01"));
    Kontrahenci1 = pmUstaw->addAction(QStringLiteral("&Kontrahenci"));
    Kontrahenci1->setObjectName(QStringLiteral("Kontrahenci1"));
    Opcjefakturowania1 = pmUstaw->addAction(QStringLiteral("&Opcje fakturowania..."));
    Opcjefakturowania1->setObjectName(QStringLiteral("Opcjefakturowania1"));
    ConnectGuarded(Ukryjpanel1, &QAction::triggered, this, [this] { UkryjPanelClick(); });
    ConnectGuarded(Ustawienia1, &QAction::triggered, this, [this] { bUstawieniaClick(); });
    // Without the data module this item does nothing, unlike the two settings items, which have a
    // command to fall back on.
    ConnectGuarded(Kontrahenci1, &QAction::triggered, this, [] {
        if (TqVqx_dm *dm = TqVqx_dm::Instance())
            dm->ShowContractorsModule();
    });
    ConnectGuarded(Opcjefakturowania1, &QAction::triggered, this, [this] { bUstawFakturClick(); });

    // Docked right in creation order: the rightmost first.
    VqxToolbarButton7 = NewButton(pTopPanel, QStringLiteral("VqxToolbarButton7"), g_Klucz,
                                  QStringLiteral(u"Ustawienia panelu i programu"));
    // With InstantPopup a press opens the menu itself, so this button has no clicked handler.
    VqxToolbarButton7->setMenu(pmUstaw);
    VqxToolbarButton7->setPopupMode(QToolButton::InstantPopup);
    bUstawienia = NewButton(pTopPanel, QStringLiteral("bUstawienia"), g_Ustaw,
                            QStringLiteral(u"Ustawienia programu i wydruków"));
    bUstawFaktur = NewButton(pTopPanel, QStringLiteral("bUstawFaktur"), g_Ustaw_F,
                             QStringLiteral(u"Opcje fakturowania"));
    bModuly = NewButton(pTopPanel, QStringLiteral("bModuly"), g_Foldery, QStringLiteral(u"Lista modułów programu"));
    // The menu is still missing here; AddTopPanel attaches it, because the module list belongs to
    // the host window or the data module and not to this form.
    bModuly->setPopupMode(QToolButton::InstantPopup);
    ConnectGuarded(bUstawienia, &QToolButton::clicked, this, [this] { bUstawieniaClick(); });
    ConnectGuarded(bUstawFaktur, &QToolButton::clicked, this, [this] { bUstawFakturClick(); });

    // Takes the room left between the picture and the buttons; the two labels are stacked in it,
    // the module's name above the hint.
    vqxPanel2 = new TvqxPanel(pTopPanel, alClient);
    vqxPanel2->setObjectName(QStringLiteral("vqxPanel2"));
    lbModul = new TvqxClickableLabel(vqxPanel2);
    lbModul->setObjectName(QStringLiteral("lbModul"));
    SetAlign(lbModul, alTop);
    QFont big = lbModul->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 3);
    lbModul->setFont(big);
    lbModul->SetFontColor(0xFFFFFF);
    lbModul->SetDropArrowRight(true);
    lbHint = new TvqxClickableLabel(vqxPanel2);
    lbHint->setObjectName(QStringLiteral("lbHint"));
    SetAlign(lbHint, alTop);
    lbHint->SetFontColor(0xFFFFFF);
}

void TeTopPanel::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    // Window-system shows are left out; otherwise restoring a minimized window would overwrite the
    // current module's name with the greeting.
    if (!event->spontaneous())
        GuardedCall([this] { FormShow(); });
}

// Puts the greeting into both labels, replacing what stood there. A caption meant to last must
// therefore be set after the show.
void TeTopPanel::FormShow()
{
    lbModul->SetCaption(ProgramTitle());
    lbHint->SetCaption(QStringLiteral("Witamy w programie"));
}

// Hides the holder when there is one, as the holder is what takes up the 45 pixels. The panel
// object lives on, so later module changes still update its captions, and AddTopPanel makes no
// second one while it exists. After a No the option stays off.
void TeTopPanel::UkryjPanelClick()
{
    if (QWidget *host = parentWidget())
        host->hide();
    else
        hide();
    if (UiHooks().MessageDialog(HideForGoodQuestion(QStringLiteral(u"Czy ukryć ten panel na stałe?"))))
        Opcje().UkryjPanel = true;
}

// The data module shows the settings when it exists; otherwise the registered command's form is
// run modally, with kind 0.
void TeTopPanel::bUstawieniaClick()
{
    if (TqVqx_dm *dm = TqVqx_dm::Instance())
        dm->ShowGeneralSettings();
    else
        RunModalForKind(ShellCommands().GeneralSettings.Required(), 0);
}

void TeTopPanel::bUstawFakturClick()
{
    if (TqVqx_dm *dm = TqVqx_dm::Instance())
        dm->ShowInvoiceSettings();
    else
        RunModalForKind(ShellCommands().InvoiceSettings.Required(), 0);
}

void TeTopPanel::Image1Click() { OpenMakerPage(QStringLiteral("indeks")); }

TeTopPanel *TopPanel() { return topPanel(); }

void AddTopPanel(QWidget *hostPanel)
{
    // The test of topPanel() makes a repeated call harmless: the first panel stays and no second
    // strip is docked.
    if (Opcje().UkryjPanel || topPanel() || !hostPanel)
        return;
    // The holder goes into the window around the host panel, not into the panel itself, so the
    // strip does not take part in the exchange of module forms there.
    QWidget *form = hostPanel->window();
    auto *holder = new TvqxPanel(form, alTop);
    holder->setObjectName(QStringLiteral("pTopPanelHost"));
    holder->setFixedHeight(45);
    holder->SetColor(quint32(Paleta().Toolbar));
    TVqxForm *embedded = EmbedForm(FormClassOf<TeTopPanel>(), holder, 0);
    MarkHoldsNoListObjects(embedded);
    auto *panel = qobject_cast<TeTopPanel *>(embedded);
    // Leaves before the shared pointer is set, so TopPanel() stays null if the embedding gave no
    // title panel.
    if (!panel)
        return;
    topPanel() = panel;
    // Both inner panels are docked to fill their parents and cover the holder, so the holder's
    // colour alone would not show.
    panel->pTopPanel->SetColor(quint32(Paleta().Toolbar));
    panel->vqxPanel2->SetColor(quint32(Paleta().Toolbar));
    // The host window's own module menu comes first; the data module's list is the substitute. If
    // neither exists, the button and the label simply get no menu.
    QMenu *popup = ModuleHostWindow().ModulePopup;
    if (!popup)
        if (TqVqx_dm *dm = TqVqx_dm::Instance())
            popup = dm->PopupListaModulow;
    if (popup) {
        panel->bModuly->setMenu(popup);
        panel->lbModul->SetDropDownMenu(popup);
    }
    // Comes last because the hook may lead back into the label functions, which need topPanel() to
    // be set, and because its captions have to replace the greeting.
    RunActiveFormChange();
}

// An id of 0 stands for the start page: it gets the program's title and a fixed hint, and the name
// and hint passed in are ignored. Any other id shows them as given.
void ShowModuleInTopPanel(int kind, int id, const QString &name, const QString &hint)
{
    // No form in place: the module could not be opened and its panel tells
    // why; the help panel names it all the same.
    if (id != 0 && !PanelForm(ModuleHostWindow().HostPanel))
        ShowModuleWithoutFormInHelpPanel(name, hint);
    TeTopPanel *panel = topPanel();
    if (!panel)
        return;
    // The captions are mere display; an exception from them must not break off the module change
    // that called this.
    try {
        panel->Kind = kind;
        if (id != 0) {
            panel->lbModul->SetCaption(name);
            panel->lbHint->SetCaption(hint);
        } else {
            panel->lbModul->SetCaption(ProgramTitle());
            panel->lbHint->SetCaption(QStringLiteral(u"Główna strona programu"));
        }
    } catch (...) {
    }
}

// Leaves Kind as it is, so the panel can show other texts while still holding the kind of the last
// module.
void SetTopPanelLabels(const QString &module, const QString &hint)
{
    TeTopPanel *panel = topPanel();
    if (!panel)
        return;
    try {
        panel->lbModul->SetCaption(module);
        panel->lbHint->SetCaption(hint);
    } catch (...) {
    }
}

// Has to run before the shell uses the slot or the hooks. It creates no widget; that waits until
// the AddTopPanel command is run with a host panel.
void RegisterTopPanel()
{
    ShellCommands().AddTopPanel.Register([](QWidget *host) { AddTopPanel(host); });
    TModuleHostHooks &hooks = ModuleHostHooks();
    hooks.ShowModuleInTopPanel = ShowModuleInTopPanel;
    hooks.SetTopPanelLabels = SetTopPanelLabels;
}
