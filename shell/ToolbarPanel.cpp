/*
 * Builds a row of clickable action labels and passes their clicks on to the toolbar services, the
 * main data module, a module form or SaveAllLists. AddToolbar is the way in: it docks a holder in
 * the given panel and embeds the form there, unless UkryjToolbar is on. The constructor puts the
 * action labels into a strip, which decides again at every show and resize how many of them fit.
 * Hiding the toolbar hides the holder at once, and a Yes to the question sets the option that
 * AddToolbar reads.
 */
#include "shell/ToolbarPanel.h"

#include <QPointer>
#include <QResizeEvent>

#include "core/Cp1250.h"
#include "core/Exceptions.h"
#include "core/Options.h"
#include "core/UiHooks.h"
#include "data/DataLists.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "app/HeldListObjects.h"
#include "shell/VqxDm.h"
#include "ui/ClickableLabel.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QMenu>
#include <QShowEvent>

namespace {

// Throws when the data module does not exist, so the click methods can use the result without a
// check of their own. The title panel differs: it tests Instance() itself and has its own way out
// for null.
TqVqx_dm &MainDataModule()
{
    TqVqx_dm *dm = TqVqx_dm::Instance();
    if (!dm)
        throw Exception(QStringLiteral(u"Moduł danych programu nie działa."));
    return *dm;
}

// Turns a module id into its form class first; the four module buttons differ in nothing but the
// id they pass.
void ShowModuleOf(int id) { ShowModuleForm(ModuleFormClass(id)); }

} // namespace

namespace {

// The strip of action labels: a label that does not fit whole is hidden,
// and so is every label after it, so the strip never shows half a caption.
class TActionStrip : public TvqxPanel {
public:
    using TvqxPanel::TvqxPanel;
    // Guarded pointers, because the labels belong to the widget tree and not to this list; a
    // destroyed one turns null and Fit skips it. The order must be that of the docking from the
    // left, as Fit adds up widths in list order.
    QList<QPointer<QWidget>> Items; // in their order on the strip

    // Walks the labels from the left, adding up their wanted widths. With a width of 200 and
    // labels of 80, 70, 60 and 40, the sum goes 80, 150, then 210 is too much: the third label is
    // hidden, and the fourth too, although 150 + 40 would fit.
    void Fit()
    {
        int x = 0;
        bool room = true;
        for (const QPointer<QWidget> &item : Items) {
            if (!item)
                continue;
            // The size hint and not the current width, since a label hidden by an earlier pass may
            // not have been laid out for the present strip.
            const int w = item->sizeHint().width();
            // Once false, room stays false for the rest of the loop; this keeps a short later
            // label from showing after a gap.
            room = room && x + w <= width();
            item->setVisible(room);
            if (room)
                x += w;
        }
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        TvqxPanel::resizeEvent(event);
        Fit();
    }
};

} // namespace


// Builds the labels in docking order, so moving a call to the label helper moves the button on the
// strip and its place in the order of hiding.
TeVqxToolbar::TeVqxToolbar(QWidget *parent) : TVqxForm(parent)
{
    setObjectName(QStringLiteral("TeVqxToolbar"));
    pToolbar = new TvqxPanel(this, alClient);
    pToolbar->setObjectName(QStringLiteral("pToolbar"));
    pToolbar->SetDownLine(true);
    pToolbar->setFixedHeight(30);
    resize(640, 30);
    // The action labels sit in a strip of their own left of the options
    // label: when the page is too narrow for all of them, the strip cuts off
    // the last ones instead of drawing them under the options label.
    auto *strip = new TActionStrip(pToolbar, alClient);
    strip->setObjectName(QStringLiteral("pAkcje"));
    // Kept as a plain QWidget because TActionStrip is local to this source; FormShow casts it
    // back. Nothing but a TActionStrip may be stored here.
    m_actionStrip = strip;

    QWidget *row = strip;
    // Takes row by reference, so the parent of a new label is whatever row points to at the time
    // of the call. The later change of row to pToolbar is what puts the last label outside the
    // strip.
    auto label = [this, &row](const QString &name, const QString &caption, TVqxGlyphType glyph,
                              const QString &hint, std::function<void()> click) {
        auto *l = new TvqxClickableLabel(row);
        l->setObjectName(name);
        SetAlign(l, alLeft);
        l->SetCaption(caption);
        l->SetGlyph(glyph);
        l->setToolTip(hint);
        l->SetHover(true);
        l->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        l->setContentsMargins(4, 0, 8, 0);
        l->SetOnClick(std::move(click));
        // pToolbar is a TvqxPanel as well, so the cast alone does not tell the two parents apart.
        // The comparison with pToolbar is what makes the static_cast below valid: the one other
        // value of row is the strip.
        if (auto *actions = qobject_cast<TvqxPanel *>(row); actions && row != pToolbar)
            static_cast<TActionStrip *>(actions)->Items.append(l);
        return l;
    };
    bFaktura = label(QStringLiteral("bFaktura"), QStringLiteral("Faktura"), b_Strona,
                     QStringLiteral(u"Szybkie wystawienie faktury"), [this] { bFakturaClick(); });
    bPrzelew = label(QStringLiteral("bPrzelew"), QStringLiteral("Przelew"), b_Przelew,
                     QStringLiteral(u"Szybkie wypełnienie przelewu"), [this] { bPrzelewClick(); });
    bRejestrSprzedazy = label(QStringLiteral("bRejestrSprzedazy"), QStringLiteral(u"Sprzedaż"), b_Raport,
                              QStringLiteral(u"Rejestr sprzedaży"), [this] { bRejestrSprzedazyClick(); });
    bRaporty = label(QStringLiteral("bRaporty"), QStringLiteral("Raporty"), b_Wykres,
                     QStringLiteral(u"Raporty i wykresy"), [this] { bRaportyClick(); });
    bTerminarz = label(QStringLiteral("bTerminarz"), QStringLiteral("Terminarz"), b_Kalendarz,
                       QStringLiteral(u"Terminarz, kalendarz, planowanie"), [this] { bTerminarzClick(); });
    bCRM = label(QStringLiteral("bCRM"), QStringLiteral("CRM"), b_Ludki, QStringLiteral(u"Relacje z klientami"),
                 [this] { bCRMClick(); });
    bZapiszDane = label(QStringLiteral("bZapiszDane"), QStringLiteral("Zapisz"), b_Zapisz,
                        QStringLiteral(u"Zapisuje wszystkie dane"), [this] { bZapiszDaneClick(); });
    bUstawienia = label(QStringLiteral("bUstawienia"), QStringLiteral("Ustawienia"), b_Ustaw,
                        QStringLiteral(u"Ustawienia programu i wydruków"), [this] { bUstawieniaClick(); });
    bNapisz = label(QStringLiteral("bNapisz"), QStringLiteral("Napisz do nas"), b_Napisz,
                    QStringLiteral(u"Napisz do autorów programu"), [this] { bNapiszClick(); });
    // From here on new labels go straight into pToolbar and are not entered in Items, so Fit never
    // hides the options label.
    row = pToolbar;
    vqxClickableLabel1 = label(QStringLiteral("vqxClickableLabel1"), QStringLiteral("Opcje faktur"), b_None,
                               QStringLiteral("Opcje fakturowania"), [this] { vqxClickableLabel1Click(); });
    // Replaces the left docking that the helper has just set.
    SetAlign(vqxClickableLabel1, alRight);

    pmToolbar = new QMenu(this);
    pmToolbar->setObjectName(QStringLiteral("pmToolbar"));
    Ukryjpaseknarzdzi1 = pmToolbar->addAction(QStringLiteral(u"&Ukryj pasek narzędzi"));
    Ukryjpaseknarzdzi1->setObjectName(QStringLiteral("Ukryjpaseknarzdzi1"));
    ConnectGuarded(Ukryjpaseknarzdzi1, &QAction::triggered, this, [this] { Ukryjpaseknarzdzi1Click(); });
    pToolbar->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position comes in pToolbar's coordinates, while popup() expects screen coordinates.
    connect(pToolbar, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmToolbar->popup(pToolbar->mapToGlobal(pos)); });
}

void TeVqxToolbar::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored; the labels need no new pass then.
    if (!event->spontaneous())
        GuardedCall([this] { FormShow(); });
}

void TeVqxToolbar::FormShow()
{
    // Makes the labels visible first and lets the strip take back those that do not fit. In the
    // reverse order the result of Fit would be lost.
    for (TvqxClickableLabel *b : {bNapisz, bFaktura, bPrzelew, bRejestrSprzedazy, bRaporty, bZapiszDane, bUstawienia,
                                  bCRM, bTerminarz})
        b->show();
    if (m_actionStrip)
        static_cast<TActionStrip *>(m_actionStrip.data())->Fit();
}

void TeVqxToolbar::bFakturaClick() { ToolbarServices().QuickInvoice(); }
void TeVqxToolbar::bPrzelewClick() { ToolbarServices().QuickTransfer(); }
void TeVqxToolbar::bRaportyClick() { ShowModuleOf(228); }
void TeVqxToolbar::bRejestrSprzedazyClick() { ShowModuleOf(233); }
void TeVqxToolbar::bTerminarzClick() { ShowModuleOf(235); }
void TeVqxToolbar::bCRMClick() { ShowModuleOf(208); }
void TeVqxToolbar::bNapiszClick() { MainDataModule().WriteToMaker(); }
void TeVqxToolbar::bKopiaZapasowaClick() { MainDataModule().BackupDialog(false); }
void TeVqxToolbar::bZapiszDaneClick() { SaveAllLists(); }
void TeVqxToolbar::bUstawieniaClick() { MainDataModule().ShowGeneralSettings(); }
void TeVqxToolbar::vqxClickableLabel1Click() { MainDataModule().ShowInvoiceSettings(); }

// The toolbar is hidden before the question, so a No still leaves it hidden; the option stays off,
// and the next AddToolbar call makes a toolbar again. When embedded, the parent is the holder of
// fixed height, which would stay behind as an empty strip if the form alone were hidden.
void TeVqxToolbar::Ukryjpaseknarzdzi1Click()
{
    if (QWidget *host = parentWidget())
        host->hide();
    else
        hide();
    if (UiHooks().MessageDialog(QStringLiteral(u"Czy ukryć ten panel na stałe?") + QStringLiteral("\r\n") +
                                QStringLiteral(u"Możesz przywrócić jego wyświetlanie w ustawieniach programu.")))
        Opcje().UkryjToolbar = true;
}

TeVqxToolbar *AddToolbar(QWidget *startPage, QWidget *panel)
{
    if (Opcje().UkryjToolbar || !startPage || !panel)
        return nullptr;
    auto *holder = new TvqxPanel(panel, alTop);
    holder->setObjectName(QStringLiteral("pToolbarHost"));
    auto *toolbar = qobject_cast<TeVqxToolbar *>(EmbedForm(FormClassOf<TeVqxToolbar>(), holder, 0));
    MarkHoldsNoListObjects(toolbar);
    // The constructor fixes pToolbar at 30 pixels, so the holder gets 30 as well; a change of that
    // height there carries over to here.
    if (toolbar)
        holder->setFixedHeight(toolbar->pToolbar->height());
    return toolbar;
}
