/*
 * Shows a document's party and lets the user choose, add, edit, remove or browse contractors.
 * Refresh is the central path: it rewrites the header, binds the grid to the current contractor
 * and renews the arrows; the header step ends in PartyChanged, which shows the remarks, calls the
 * change handler and, where FRefill is set, passes the party's terms to the goods, payments and
 * dates panels. SetDane switches to a fixed party instead: the grid then holds editable data of
 * its own, and the header follows the grid rather than the current contractor.
 */
#include "documents/PanelKontrahent.h"

#include "app/WyborKontrahenta.h"
#include "core/Format.h"
#include "core/Options.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "documents/DocumentsParts.h"
#include "documents/PanelDaty.h"
#include "documents/PanelPlatnosci.h"
#include "documents/PanelTowary.h"
#include "documents/WizardPanels.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/GlyphStore.h"
#include "ui/UserDataGrid.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <QResizeEvent>

namespace {

TePanelKontrahent *Current() { return CurrentPanel(&TWizardPanels::Kontrahent); }


const QString kCrLf = QStringLiteral("\r\n");

// The width the party panel asks of its host at most.
constexpr int kPartyPanelWidth = 300;

// The fixed party's name kept apart from the "wstaw" link beside it.
constexpr int kFixedPartyIndent = 4;

} // namespace

TePanelKontrahent::TePanelKontrahent(QWidget *parent) : TVqxForm(parent)
{
    auto *pGora = new TvqxPanel(this, alTop);
    pGora->setObjectName(QStringLiteral("pGora"));
    pGora->setFixedHeight(40);
    lbKontrahent = new TvqxClickableLabel(pGora);
    lbKontrahent->setObjectName(QStringLiteral("lbKontrahent"));
    lbKontrahent->SetCaption(QStringLiteral("<b>Kontrahent</b>"));
    lbKontrahent->setFixedWidth(90);
    SetAlign(lbKontrahent, alLeft);
    bNext = new TvqxClickableLabel(pGora);
    bNext->setObjectName(QStringLiteral("bNext"));
    bNext->setFixedWidth(22);
    SetAlign(bNext, alRight);
    bPrev = new TvqxClickableLabel(pGora);
    bPrev->setObjectName(QStringLiteral("bPrev"));
    bPrev->setFixedWidth(22);
    SetAlign(bPrev, alRight);
    lbKlient = new TvqxClickableLabel(pGora);
    lbKlient->setObjectName(QStringLiteral("lbKlient"));
    SetAlign(lbKlient, alClient);

    pPrzyciski = new TvqxPanel(this, alBottom);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    pPrzyciski->setFixedHeight(22);
    // Creates one link of the bottom bar; four at 70 take 280, which fits into the 300 of
    // kPartyPanelWidth.
    auto button = [this](const char *name, const QString &caption, TVqxGlyphType glyph) {
        auto *b = new TvqxClickableLabel(pPrzyciski);
        b->setObjectName(QString::fromLatin1(name));
        b->SetCaption(caption);
        b->SetGlyph(glyph);
        // Four of them side by side within the narrowest party column.
        b->setFixedWidth(70);
        SetAlign(b, alLeft);
        return b;
    };
    bSzukaj = button("bSzukaj", QStringLiteral("wybierz"), b_Ludki);
    bDodaj = button("bDodaj", QStringLiteral("dodaj"), b_Dodaj);
    bEdytuj = button("bEdytuj", QStringLiteral("edytuj"), b_Write);
    bDossier = button("bDossier", QStringLiteral("dossier"), b_None);
    lbUwagi = new TvqxClickableLabel(this);
    lbUwagi->setObjectName(QStringLiteral("lbUwagi"));
    SetAlign(lbUwagi, alBottom);
    lbUwagi->setFixedHeight(18);
    // Stays hidden until PartyChanged finds remarks on the contractor.
    lbUwagi->hide();

    gridKlient = new TvqxUserData(this);
    gridKlient->setObjectName(QStringLiteral("gridKlient"));
    SetAlign(gridKlient, alClient);
    gridKlient->LinkedLabel = lbKlient;
    // This type marks the panel as following the current contractor: GetItem and showEvent both
    // decide by it, and SetDane changes it to typCustom.
    gridKlient->SettypDanych(typKlient);
    // A double click edits the current contractor, asking for one when there is none.
    gridKlient->SetOnDblClick([this] {
        RequireCurrentContractor()->Edytuj();
        Refresh();
    });

    lbKlient->SetOnItemChange([this] { PartyChanged(); });
    lbKlient->SetOnClick([this] { bSzukajClick(); });
    bPrev->SetOnClick([this] { bPrevClick(); });
    bNext->SetOnClick([this] { bNextClick(); });
    bSzukaj->SetOnClick([this] { bSzukajClick(); });
    bDodaj->SetOnClick([this] { bDodajClick(); });
    bEdytuj->SetOnClick([this] { bEdytujClick(); });
    bDossier->SetOnClick([this] { bDossierClick(); });
    lbUwagi->SetOnClick([this] { lbUwagiClick(); });

    pmKontrahenci = new QMenu(this);
    pmKontrahenci->setObjectName(QStringLiteral("pmKontrahenci"));
    // One row per menu command: the action's object name, its caption and what it runs. The
    // context menu handler looks up "Rozwitabel1" by that name, so the two must stay in step.
    const struct {
        const char *Name;
        QString Caption;
        std::function<void()> Click;
    } items[] = {
        {"Szukaj1", QStringLiteral("Wybierz kontrahenta"), [this] { bSzukajClick(); }},
        {"Edytuj1", QStringLiteral("Edytuj dane"), [this] { bEdytujClick(); }},
        {"Dodaj1", QStringLiteral("Dodaj nowego"), [this] { bDodajClick(); }},
        {"Usu1", QStringLiteral(u"Usuń"), [this] { Usu1Click(); }},
        {"Poprzedni1", QStringLiteral("Poprzedni"), [this] { bPrevClick(); }},
        {"Nastpny1", QStringLiteral(u"Następny"), [this] { bNextClick(); }},
        {"Dossier1", QStringLiteral("Dossier"), [this] { bDossierClick(); }},
        {"KopiujdanedoSchowka1", QStringLiteral("Kopiuj dane do schowka"), [this] { KopiujdanedoSchowka1Click(); }},
        {"Rozwitabel1", QStringLiteral(u"Rozwiń tabelę"), [this] { gridKlient->ClearModes(); }},
    };
    for (const auto &item : items) {
        QAction *action = pmKontrahenci->addAction(item.Caption);
        action->setObjectName(QString::fromLatin1(item.Name));
        // Copied because the items array ends with the constructor, while the action keeps the
        // handler for as long as the menu lives.
        const auto click = item.Click;
        ConnectGuarded(action, &QAction::triggered, this, [click] { click(); });
    }
    gridKlient->setContextMenuPolicy(Qt::CustomContextMenu);
    ConnectGuarded(gridKlient, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // Decided at each opening, since the grid's mode can change in between; expanding is
        // offered only while the grid is not in full mode.
        pmKontrahenci->findChild<QAction *>(QStringLiteral("Rozwitabel1"))->setVisible(!gridKlient->IsFullMode());
        pmKontrahenci->popup(gridKlient->viewport()->mapToGlobal(at));
    });
    // Comes last because it uses the labels, the grid and the callbacks set up above.
    Refresh();
}

QSize TePanelKontrahent::sizeHint() const
{
    // Only the width is capped: a hint of 420 becomes 300, one of 240 stays 240, so long party
    // data cannot make the host ask for a wider column.
    const QSize hint = TVqxForm::sizeHint();
    return QSize(qMin(hint.width(), kPartyPanelWidth), hint.height());
}

QSize TePanelKontrahent::minimumSizeHint() const
{
    const QSize hint = TVqxForm::minimumSizeHint();
    return QSize(qMin(hint.width(), kPartyPanelWidth), hint.height());
}

// Reads from the grid, so what the user has typed there for a fixed party is included.
void TePanelKontrahent::GetDane(TDane &dane) const { gridKlient->GetDane(dane); }

void TePanelKontrahent::SetDane(const TDane &dane)
{
    // The header link and the double-click edit belong to the current contractor, so both are
    // dropped before the fixed data is shown; from now on ShowFixedParty writes the header.
    gridKlient->LinkedLabel = nullptr;
    gridKlient->SetOnDblClick({});
    // With typCustom, GetItem returns nullptr and the first show no longer refills the other
    // panels.
    gridKlient->SettypDanych(typCustom);
    gridKlient->ShowDane(dane);
    gridKlient->SetEditing(true);
    // Goes together with clearing the menu below: clear deletes the menu's actions, and the
    // context menu handler uses the "Rozwitabel1" action without checking that it exists.
    gridKlient->setContextMenuPolicy(Qt::NoContextMenu);
    pmKontrahenci->clear();
    for (QWidget *w : {static_cast<QWidget *>(bPrev), static_cast<QWidget *>(bNext),
                       static_cast<QWidget *>(pPrzyciski)})
        w->hide();
    // The header names the fixed party as plain text: it no longer changes
    // the current contractor, and it follows what is typed into the grid.
    lbKlient->SetOnClick({});
    lbKlient->SetInnerBorder(kFixedPartyIndent); // apart from "wstaw"
    // SetDane may be called again with other data; the guard keeps a second connection from
    // running ShowFixedParty twice for each edited cell.
    if (!m_fixedParty) {
        m_fixedParty = true;
        lbKlient->installEventFilter(this);
        ConnectGuarded(gridKlient, &QTableWidget::itemChanged, this, [this] { ShowFixedParty(); });
    }
    ShowFixedParty();
    lbKontrahent->SetCaption(QStringLiteral("Kontrahent|wstaw"));
    lbKontrahent->SetGlyph(b_Wstaw);
    // With its glyph the caption is wider than the plain one: never cut it.
    lbKontrahent->setFixedWidth(qMax(90, lbKontrahent->sizeHint().width()));
    lbKontrahent->SetOnClick([this] { ChooseContractor(); });
    gridKlient->ClearModes();
}

// Copies a chosen contractor's data into the grid without setting it as the list's current one.
// PartyChanged would not do here, since it works from the current contractor; the change handler
// and the refill are therefore called directly, with the chosen party.
void TePanelKontrahent::ChooseContractor()
{
    const tVqxItem *chosen = SelectContractor();
    gridKlient->ShowDane(chosen->Dane);
    ShowFixedParty();
    if (FChangeHandler)
        FChangeHandler();
    RefillFrom(chosen);
}

void TePanelKontrahent::ShowFixedParty()
{
    // Read back from the grid and not passed in, so the same method serves SetDane,
    // ChooseContractor and every edit of a cell.
    TDane dane;
    gridKlient->GetDane(dane);
    m_fixedName = dane.Nazwa.trimmed();
    // A blank name falls back to the display name; only if that and the town are both empty does
    // the header disappear.
    if (m_fixedName.isEmpty())
        m_fixedName = DaneDisplayName(dane).trimmed();
    m_fixedTown = dane.Miasto.trimmed();
    FitFixedParty();
    lbKlient->setToolTip(m_fixedTown.isEmpty() ? m_fixedName : m_fixedName + kCrLf + m_fixedTown);
    lbKlient->setVisible(!m_fixedName.isEmpty() || !m_fixedTown.isEmpty());
}

void TePanelKontrahent::FitFixedParty()
{
    // The name and the town one line each, cut to the header's width (the
    // whole name in the hint), so that a long name never hides the town.
    const int room = lbKlient->width() - 2 * kFixedPartyIndent - 2;
    const QFontMetrics metrics(lbKlient->font());
    const auto line = [&](const QString &text) {
        // Cut before escaping, so that the width is measured on the text as shown and no escape
        // sequence is cut in half.
        const QString cut = room > 0 ? metrics.elidedText(text, Qt::ElideRight, room) : text;
        // Escaped for the markup, a '|' doubled so that it shows as itself
        // instead of opening the label's right column.
        return EscapeMarkup(cut).replace(QLatin1Char('|'), QStringLiteral("||"));
    };
    QString caption = line(m_fixedName);
    if (!m_fixedTown.isEmpty())
        caption += QStringLiteral("<br>") + line(m_fixedTown);
    lbKlient->SetCaption(caption);
}

bool TePanelKontrahent::eventFilter(QObject *watched, QEvent *event)
{
    // The fixed party's lines cut again whenever the header's room changes.
    if (watched == lbKlient && event->type() == QEvent::Resize && m_fixedParty &&
        static_cast<QResizeEvent *>(event)->size().width() != static_cast<QResizeEvent *>(event)->oldSize().width())
        IgnoringErrors([this] { FitFixedParty(); });
    return TVqxForm::eventFilter(watched, event);
}

tVqxItem *TePanelKontrahent::GetItem() const
{
    // A fixed party has no item behind it and falls to the default.
    switch (gridKlient->typDanych()) {
    case typUser: return GetCurrentUser();
    case typKlient: return GetCurrentContractor();
    default: return nullptr;
    }
}

void TePanelKontrahent::Refresh()
{
    // The header comes first because it may give the contractor a missing ID, which the grid then
    // shows. Each step has its own IgnoringErrors, so a failure in one does not keep the others
    // from running.
    IgnoringErrors([this] { UpdatePartyLabel(); });
    IgnoringErrors([this] {
        if (tVqxItem *contractor = GetCurrentContractor())
            gridKlient->BindDane(&contractor->Dane);
    });
    IgnoringErrors([this] { UpdatePrevNextLabels(); });
}

void TePanelKontrahent::UpdatePartyLabel()
{
    tVqxItem *contractor = GetCurrentContractor();
    QString caption = QStringLiteral("(brak)");
    QString hint;
    if (contractor) {
        TDane &d = contractor->Dane;
        // An ID is made from name and town only when it is missing and at least one of the two is
        // filled in; a blank record stays without one. The change is made on a copy and stored
        // through SetDane, while d still refers to the contractor's own data for the caption
        // below.
        if (d.ID.isEmpty() && (!d.Nazwa.isEmpty() || !d.Miasto.isEmpty())) {
            TDane changed = d;
            changed.ID = MakePartyId(d.Nazwa, d.Miasto);
            contractor->SetDane(changed);
        }
        caption = EscapeMarkup(d.Nazwa) + QStringLiteral("<br>") + EscapeMarkup(d.Miasto);
        hint = contractor->GetText();
    }
    // The bar opens the label's right column, where the link for changing the party stands.
    lbKlient->SetCaption(caption + QStringLiteral("|zmień<&6>"));
    lbKlient->setToolTip(hint + kCrLf + QStringLiteral(u"- naciśnij Alt+6 aby wybrać lub zmienić kontrahenta"));
    // The party's follow-up, not a command of its own: showing the panel
    // (a dialog opening) writes no data file, and a user's command that
    // changed the party commits as its own command ends.
    PartyChanged();
}

void TePanelKontrahent::UpdatePrevNextLabels()
{
    tVqxList *list = ContractorsList();
    tVqxItem *current = GetCurrentContractor();
    // Without a list or a current contractor this gives n = 0 and i = -1, so the hints begin with
    // "0/0" and both arrows show the stop glyph.
    const qsizetype n = list && current ? list->Count() : 0;
    const qsizetype i = list && current ? list->IndexOf(current) : -1;
    const QString position = Format(u"%d/%d", {int(i + 1), int(n)}) + kCrLf;
    // Uses the list without a check; it is called only for a neighbour that exists, which implies
    // a list.
    auto details = [list](qsizetype at) {
        auto *item = dynamic_cast<tVqxItem *>(list->GetItem(at));
        return item ? DaneDetailsText(item->Dane) : QString();
    };
    // The glyph tells how far there is to go: stop at the end, a single arrow when one step
    // remains, a double one for more. With 5 contractors and i = 1 the hint says "2/5", back shows
    // b_Play_Prev and forward b_Play_FF; at i = 3 forward shows b_Play_Next.
    bPrev->SetGlyph(i <= 0 ? b_Play_Stop : i == 1 ? b_Play_Prev : b_Play_Rewind);
    bNext->SetGlyph(i < 0 || i == n - 1 ? b_Play_Stop : i + 2 == n ? b_Play_Next : b_Play_FF);
    bPrev->setToolTip(i <= 0 ? position + QStringLiteral("(pierwszy)")
                             : position + QStringLiteral("poprzedni:") + kCrLf + details(i - 1));
    bNext->setToolTip(i < 0 || i >= n - 1 ? position + QStringLiteral("(ostatni)")
                                          : position + QStringLiteral(u"następny:") + kCrLf + details(i + 1));
}

void TePanelKontrahent::PartyChanged()
{
    tVqxItem *contractor = GetCurrentContractor();
    // Empty remarks and no contractor are treated alike: the line is hidden. Otherwise it shows a
    // shortened text, with the whole in the hint.
    const QString remarks = contractor ? contractor->Notes() : QString();
    if (!remarks.isEmpty()) {
        lbUwagi->SetCaption(EscapeMarkup(TruncateWithEllipsis(50, remarks)));
        lbUwagi->setToolTip(remarks);
        lbUwagi->show();
    } else {
        lbUwagi->hide();
    }
    // The handler runs before the refill, so whatever it changes in the other panels can still be
    // overwritten by the party's terms.
    if (FChangeHandler)
        FChangeHandler();
    RefillFrom(contractor);
}

void TePanelKontrahent::RefillFrom(const tVqxItem *contractor)
{
    if (!FRefill || !contractor)
        return;
    // The order counts at the end: the dates panel sets its price-level box with signals blocked,
    // so the goods panel learns of it only through the last call, which must come after the third.
    IgnoringErrors([contractor] { PanelTowarySetParty(contractor); });
    IgnoringErrors([contractor] { PanelPlatnosciSetFromParty(contractor); });
    IgnoringErrors([contractor] { PanelDatySetPriceLevelFromParty(contractor); });
    // The goods panel prices at the level the dates panel shows, where it shows one.
    IgnoringErrors([] { PanelDatyPassPriceLevel(); });
}

void TePanelKontrahent::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    if (m_shownOnce)
        return;
    // Set before the refill, so that later shows do not put the party's terms over what the user
    // has changed since.
    m_shownOnce = true;
    // Only the current contractor, which the panel showed before the
    // dialog's other panels were made; a fixed party (a document's buyer)
    // leaves the terms to the dialog.
    if (gridKlient->typDanych() == typKlient)
        RefillFrom(GetCurrentContractor());
}

void TePanelKontrahent::Browse(int step)
{
    tVqxList *list = ContractorsList();
    tVqxItem *current = GetCurrentContractor();
    if (!list || !current || list->Count() < 2)
        return;
    // A step past either end leaves the current contractor as it is: with 3 contractors, going on
    // from position 2 gives 3, which is out of range.
    const qsizetype to = list->IndexOf(current) + step;
    if (to >= 0 && to < list->Count())
        list->SetCurrent(list->GetItem(to));
    Refresh();
}

void TePanelKontrahent::bSzukajClick()
{
    tVqxItem *chosen = SelectContractor();
    // Must precede Refresh, which reads the current contractor from scratch. Validation comes
    // last, when the panel already shows the chosen party.
    if (ContractorsList())
        ContractorsList()->SetCurrent(chosen);
    Refresh();
    if (Opcje().WeryfikujKontrahenta)
        chosen->Validate(true, false);
}

void TePanelKontrahent::bDodajClick()
{
    if (ContractorsList())
        NewDaneItem(*ContractorsList());
    Refresh();
    // The contractor is fetched again after the dialog, as adding may have changed which one is
    // current, or left none.
    if (Opcje().WeryfikujKontrahenta)
        if (tVqxItem *contractor = GetCurrentContractor())
            contractor->Validate(true, false);
}

void TePanelKontrahent::bDossierClick()
{
    if (tVqxItem *contractor = GetCurrentContractor())
        DocumentsServices().ShowContractorDossier(contractor->Dane);
}

void TePanelKontrahent::bEdytujClick()
{
    if (tVqxItem *contractor = GetCurrentContractor())
        contractor->Edytuj();
    Refresh();
}

void TePanelKontrahent::Usu1Click()
{
    tVqxItem *contractor = GetCurrentContractor();
    tVqxList *list = ContractorsList();
    // Nothing is removed without a contractor, a list and the user's consent; the question names
    // the entry by its list line.
    if (!contractor || !list ||
        !UiHooks().MessageDialog(QStringLiteral(u"Czy chcesz usunąć ten element z bazy?\r\n") +
                                 DaneListLine(contractor->Dane)))
        return;
    // Remove hands over ownership, so the contractor object lives until the end of this method,
    // past the clearing of the selection and the redraw.
    std::unique_ptr<TVqxPersistent> removed = list->Remove(contractor);
    list->SetCurrent(nullptr);
    Refresh();
}

void TePanelKontrahent::KopiujdanedoSchowka1Click()
{
    if (tVqxItem *contractor = RequireCurrentContractor())
        CopyTextToClipboard(contractor->GetText());
}

void TePanelKontrahent::lbUwagiClick()
{
    if (tVqxItem *contractor = GetCurrentContractor())
        UiHooks().MessageDialog(contractor->Notes());
}

TePanelKontrahent *PanelKontrahentCreate(QWidget *host, int mode, bool refill)
{
    TePanelKontrahent *panel = CreatePanel(host, &TWizardPanels::Kontrahent);
    if (!panel)
        return nullptr;
    // The mode and FRefill are set only after the constructor has run its own Refresh; the party
    // shown at creation reaches the other panels through the first showEvent.
    panel->gridKlient->SetMode(mode);
    panel->FRefill = refill;
    return panel;
}

void PanelKontrahentGetDane(TDane &dane)
{
    // Without a panel the caller's dane stays unchanged.
    if (TePanelKontrahent *p = Current())
        p->GetDane(dane);
}

void PanelKontrahentSetDane(const TDane &dane)
{
    if (TePanelKontrahent *p = Current())
        p->SetDane(dane);
}

tVqxItem *PanelKontrahentRequireContractor()
{
    // Noted before the call, because RequireCurrentContractor may itself make a contractor
    // current. Only then is the panel out of date and refreshed; a fixed party is left out, as
    // Refresh would put the current contractor over its data.
    const bool had = GetCurrentContractor() != nullptr;
    tVqxItem *contractor = RequireCurrentContractor();
    if (!had)
        if (TePanelKontrahent *p = Current(); p && !p->IsFixedParty())
            p->Refresh();
    return contractor;
}

tVqxItem *PanelKontrahentGetItem()
{
    TePanelKontrahent *p = Current();
    // A nullptr can mean no panel as well as a fixed party or no current contractor, so callers
    // must check it.
    return p ? p->GetItem() : nullptr;
}
