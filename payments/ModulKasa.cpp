/*
 * Builds and drives the cash desk screen: a combo of desks, a combo of the chosen desk's reports,
 * text and period filters, and a grid of the report's entries. A refresh runs downwards:
 * RefreshKasy fills the desks, cbKasyChange leads to the reports, cbRaportyKasoweChange to the
 * grid, whose rows CollectItems gathers and FormatRow renders before AfterFill updates the report
 * texts and the summary. The combos hold pointers into the desk list, and m_desksStamp tells which
 * reading of that list they came from; FindChoosersAgain replaces them when the list was read
 * anew. Commands on an existing desk, report or entry fetch it through SelectedKasa,
 * SelectedRaport or SelectedWpis, which make that check first, and those that change data then
 * restart the chain at the level they touched.
 */
#include "payments/ModulKasa.h"

#include "core/DateTimeFormat.h"
#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "core/Money.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/DataCommit.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "data/SmallRows.h"
#include "data/Services.h"
#include "payments/Kasa.h"
#include "payments/KasaDialogs.h"
#include "payments/KasaDigest.h"
#include "app/GridService.h"
#include "app/ModuleRegistry.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/HtmlComboBox.h"
#include "ui/InputBoxes.h"
#include "ui/SlotGuard.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStringBuilder>

#include <memory>

namespace {

// A question or a refusal followed by the object's description.
QString withDescription(const QString &text, const QString &description) { return text + kCrLfText + description; }

// The callers get no answer back and go straight on to the change, so a refusal has to end the
// whole command through RaiseUserAbort.
void ask(const QString &question)
{
    if (!UiHooks().MessageDialog(question))
        RaiseUserAbort();
}

// A text of data for the summary label: escaped for the markup, and a '|'
// kept as text instead of starting the label's right column.
QString labelText(const QString &text)
{
    // Only data goes through here: "A|B" comes out as "A||B". Markup meant to work, like the line
    // break AfterFill puts between title and sums, has to be joined on afterwards, or it would be
    // escaped into visible text.
    QString escaped = EscapeMarkup(text);
    return escaped.replace(QLatin1Char('|'), QStringLiteral("||"));
}

TvqxPanel *panel(QWidget *parent, const char *name, TAlign align)
{
    auto *p = new TvqxPanel(parent, align);
    p->setObjectName(QString::fromLatin1(name));
    return p;
}

QLabel *caption(QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setContentsMargins(4, 0, 4, 0);
    SetAlign(l, alLeft);
    return l;
}

// Moves a docked child of the base form into another panel.
void redock(QWidget *widget, QWidget *parent, TAlign align)
{
    // Qt hides a widget when its parent changes, so without the show() below the moved panel or
    // grid would stay invisible.
    widget->setParent(parent);
    SetAlign(widget, align);
    widget->show();
}

// Adds up the size hints on top of a margin of 4: six labels of 20 give 124, to which the caller
// for pWpisy adds 8 more, making 132.
int heightOf(const QList<QWidget *> &widgets)
{
    int height = 4;
    for (QWidget *w : widgets)
        height += w->sizeHint().height();
    return height;
}

} // namespace

TeModulKasa::TeModulKasa(QWidget *parent) : TeModulListy(parent)
{
    setObjectName(QStringLiteral("TeModulKasa"));
    setWindowTitle(QStringLiteral("Kasa"));

    // The desk row.
    pKasa = panel(this, "pKasa", alTop);
    caption(pKasa, QStringLiteral("Kasa:"));
    // The label is handed back through the reference to the member, so each member is set before
    // its size hint is read for the panel heights further down.
    const auto command = [](QWidget *where, TvqxClickableLabel *&label, const char *name, const QString &text,
                            TVqxGlyphType glyph, TAlign align, std::function<void()> click) {
        label = AddCommandLabel(where, name, text, glyph, align, std::move(click));
        label->SetInnerBorder(4);
    };
    command(pKasa, bUstawJakoBiezaca, "bUstawJakoBiezaca", QStringLiteral(u"Ustaw jako bieżącą"), b_OK, alRight,
            [this] { bUstawJakoBiezacaClick(); });
    command(pKasa, bZamknijKase, "bZamknijKase", QStringLiteral(u"Zamknij kasę"), b_Usun, alRight,
            [this] { bZamknijKaseClick(); });
    command(pKasa, bZmienKase, "bZmienKase", QStringLiteral(u"Zmień"), b_Write, alRight,
            [this] { bZmienKaseClick(); });
    command(pKasa, bDodajKase, "bDodajKase", QStringLiteral(u"Dodaj kasę"), b_Nowy, alRight,
            [this] { bDodajKaseClick(); });
    cbKasy = new TvqxHTMLComboBox(pKasa);
    cbKasy->setObjectName(QStringLiteral("cbKasy"));
    SetAlign(cbKasy, alClient);
    // Qt sends activated only when the user picks an item, not when code sets the index. That is
    // why RefreshKasy and RefreshRaporty call the change handlers themselves after SetItemIndex.
    connect(cbKasy, &QComboBox::activated, this, [this] { GuardedCall([this] { cbKasyChange(); }); });
    // The taller of the combo and a command label decides the height, with 6 to spare; the report
    // row below copies the result so that both rows match. Both widgets must exist by this line.
    pKasa->setFixedHeight(std::max(cbKasy->sizeHint().height(), bDodajKase->sizeHint().height()) + 6);

    // Reports and entries.
    pSrodek = panel(this, "pSrodek", alClient);
    pRaporty = panel(pSrodek, "pRaporty", alTop);
    caption(pRaporty, QStringLiteral("Raport:"));
    command(pRaporty, bDrukujRaport, "bDrukujRaport", QStringLiteral("Drukuj raport"), b_Drukuj_Wykaz, alRight,
            [this] { bDrukujRaportClick(); });
    command(pRaporty, bZamknijRaport, "bZamknijRaport", QStringLiteral("Zamknij raport"), b_Usun, alRight,
            [this] { bZamknijRaportClick(); });
    command(pRaporty, bZmienRaport, "bZmienRaport", QStringLiteral(u"Zmień"), b_Write, alRight,
            [this] { bZmienRaportClick(); });
    cbRaportyKasowe = new TvqxHTMLComboBox(pRaporty);
    cbRaportyKasowe->setObjectName(QStringLiteral("cbRaportyKasowe"));
    SetAlign(cbRaportyKasowe, alClient);
    connect(cbRaportyKasowe, &QComboBox::activated, this,
            [this] { GuardedCall([this] { cbRaportyKasoweChange(); }); });
    pRaporty->setFixedHeight(pKasa->height());

    // The period bar and the text filters under it.
    redock(pFiltr, pSrodek, alTop);
    pFiltrTeksty = panel(pFiltr, "pFiltrTeksty", alTop);
    // The three text filters and the check box share this one reaction: the grid is collected
    // again, while the desk and report selections stay.
    const auto refresh = [this] { RefreshList(); };
    eNumer = AddFilterEdit(pFiltrTeksty, "eNumer", QStringLiteral("numer"), refresh);
    eKlient = AddFilterEdit(pFiltrTeksty, "eKlient", QStringLiteral("klient"), refresh);
    eTytulem = AddFilterEdit(pFiltrTeksty, "eTytulem", QStringLiteral(u"tytułem"), refresh);
    cbUkryjAnulowane = AddFilterBox(pFiltrTeksty, "cbUkryjAnulowane", QStringLiteral("ukryj anulowane"), false);
    connect(cbUkryjAnulowane, &QCheckBox::toggled, this, [this] { GuardedCall([this] { RefreshList(); }); });
    pFiltrTeksty->setFixedHeight(eNumer->sizeHint().height() + 4);
    // The panel now holds two rows, the period bar and the text filters, so its fixed height is
    // the sum of both and has to be set after the filter row has its own.
    pFiltr->setFixedHeight(belka->height() + pFiltrTeksty->height());

    lbRaport = new TvqxClickableLabel(pSrodek);
    lbRaport->setObjectName(QStringLiteral("lbRaport"));
    lbRaport->SetHtmlAware(true);
    lbRaport->SetInnerBorder(4);
    SetAlign(lbRaport, alTop);
    // The report's title above its sums: side by side they do not fit the
    // module's width and the title was cut.
    lbRaport->setFixedHeight(2 * lbRaport->fontMetrics().lineSpacing() + 10);

    // The commands beside the grid: those that change entries, then printing.
    pLewy = panel(pSrodek, "pLewy", alLeft);
    pLewy->setFixedWidth(170);
    pWpisy = panel(pLewy, "pWpisy", alTop);
    command(pWpisy, bNoweKP, "bNoweKP", QStringLiteral(u"Nowa wpłata KP"), b_Dodaj, alTop, [this] { bNoweKPClick(); });
    // The form's new-document command takes the same path as the label, so through ChangeEntries
    // it does nothing while the entry commands are hidden and needs the Add right otherwise.
    SetNewDocumentCommand([this] { bNoweKPClick(); });
    command(pWpisy, bNoweKW, "bNoweKW", QStringLiteral(u"Nowa wypłata KW"), b_Usun, alTop, [this] { bNoweKWClick(); });
    command(pWpisy, bWplataBlankietowa, "bWplataBlankietowa", QStringLiteral(u"Wpłata (inny dowód)"), b_Dodaj,
            alTop, [this] { bWplataBlankietowaClick(); });
    command(pWpisy, bWyplataBlankietowa, "bWyplataBlankietowa", QStringLiteral(u"Wypłata (inny dowód)"), b_Usun,
            alTop, [this] { bWyplataBlankietowaClick(); });
    command(pWpisy, bZmienWpis, "bZmienWpis", QStringLiteral("Edytuj wpis"), b_Write, alTop,
            [this] { bZmienWpisClick(); });
    command(pWpisy, bAnuluj, "bAnuluj", QStringLiteral("Anuluj wpis"), b_Usun, alTop, [this] { bAnulujClick(); });
    // A command added to pWpisy has to be added to this list as well, or the fixed height leaves
    // no room for it.
    pWpisy->setFixedHeight(
        heightOf({bNoweKP, bNoweKW, bWplataBlankietowa, bWyplataBlankietowa, bZmienWpis, bAnuluj}) + 8);
    pWydruki = panel(pLewy, "pWydruki", alTop);
    command(pWydruki, bWydrukuj, "bWydrukuj", QStringLiteral(u"Wydrukuj ponownie"), b_Drukuj, alTop,
            [this] { bWydrukujClick(); });
    pWydruki->setFixedHeight(heightOf({bWydrukuj}));

    redock(sg, pSrodek, alClient);
    // Three lines match the tallest cell FormatRow makes, the client's name, address and title in
    // the last column.
    SetGridRowLines(sg, 3);
    sg->SetOnClick([this] { GuardedCall([this] { ExpandCurrentGridRow(sg); }); });

    pmKasa = new QMenu(this);
    pmKasa->setObjectName(QStringLiteral("pmKasa"));
    // Items added through this helper are remembered in m_entryActions, and ShowReportState hides
    // them together when an older report is shown. Items added with AddCommandItem directly, such
    // as printing and exports, stay available for every report.
    const auto entryItem = [this](const char *name, const QString &text, std::function<void()> click) {
        m_entryActions << AddCommandItem(pmKasa, name, text, std::move(click));
    };
    entryItem("NoweKP1", QStringLiteral(u"Nowa wpłata KP"), [this] { bNoweKPClick(); });
    entryItem("NoweKW1", QStringLiteral(u"Nowa wypłata KW"), [this] { bNoweKWClick(); });
    entryItem("WplataBlankietowa1", QStringLiteral(u"Wpłata na podstawie innego dowodu"),
              [this] { bWplataBlankietowaClick(); });
    entryItem("WyplataBlankietowa1", QStringLiteral(u"Wypłata na podstawie innego dowodu"),
              [this] { bWyplataBlankietowaClick(); });
    entryItem("ZmienWpis1", QStringLiteral("Edytuj wpis"), [this] { bZmienWpisClick(); });
    entryItem("ZmienKlienta1", QStringLiteral(u"Zmień dane klienta"), [this] { ZmienKlientaClick(); });
    entryItem("Anuluj1", QStringLiteral("Anuluj wpis"), [this] { bAnulujClick(); });
    entryItem("UsunWpis1", QStringLiteral(u"Usuń anulowany wpis"), [this] { UsunWpisClick(); });
    pmKasa->addSeparator();
    AddCommandItem(pmKasa, "Wydrukuj1", QStringLiteral(u"Wydrukuj ponownie"), [this] { bWydrukujClick(); });
    AddCommandItem(pmKasa, "DrukujRaport1", QStringLiteral("Drukuj raport kasowy"), [this] { bDrukujRaportClick(); });
    AddCommandItem(pmKasa, "ZmienNumerRaportu1", QStringLiteral(u"Zmień numer raportu…"),
                   [this] { ZmienNumerRaportuClick(); });
    AddCommandItem(pmKasa, "PokazZamkniete1", QStringLiteral(u"Pokaż zamknięte kasy"),
                   [this] { PokazZamknieteClick(); });
    pmKasa->addSeparator();
    AddCommandItem(pmKasa, "Zapiszdoplikutekstowego1", QStringLiteral("Zapisz do pliku tekstowego"),
                   [this] { ZapiszTxtClick(); });
    AddCommandItem(pmKasa, "ZapiszdoplikuHTM1", QStringLiteral("Zapisz do pliku HTM"), [this] { ZapiszHtmlClick(); });
    // Without this policy Qt does not send customContextMenuRequested and the menu would not open.
    sg->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sg, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pmKasa->popup(sg->mapToGlobal(p)); });

    // Eight titles against the seven cells of FormatRow: the first title, Lp, is column 0, which
    // FormatRow does not write, so its cells go to columns 1 to 7. A column added or moved here
    // needs the same change there, and in the indexes of the sums.
    SetTitles({QStringLiteral("Lp"), QStringLiteral("Poz./raport"), QStringLiteral("Numer"), QStringLiteral("Data"),
               QStringLiteral(u"Wpłaty"), QStringLiteral(u"Wypłaty"), QStringLiteral("Saldo"),
               QStringLiteral(u"Klient, tytułem")});
}

TeModulKasa::~TeModulKasa() = default;

tVqxList *TeModulKasa::List() const { return KasaList(); }

QString TeModulKasa::SelectionError() const { return QStringLiteral(u"Wybierz jakiś wpis!"); }

// ---- The refresh chain ------------------------------------------------------------------

void TeModulKasa::RefreshKasy(bool withClosed)
{
    // The cash desk made when there is none is kept at once, as a
    // confirmed change is.
    TKasa *current = nullptr;
    if (tVqxList *list = KasaList())
        CommitOwnStep(*list, [&current] { current = DefaultKasa(); });
    else
        current = DefaultKasa();
    // The combo is filled after DefaultKasa has run, so a desk it has just made is among the items
    // searched on the next line.
    FillKasy(withClosed);
    // The selection goes to the desk DefaultKasa gave, so a different desk picked by the user
    // before the refresh is not kept.
    cbKasy->SetItemIndex(cbKasy->IndexOfObject(current));
    cbKasyChange();
}

void TeModulKasa::FillKasy(bool withClosed)
{
    // Remembered so that FindChoosersAgain refills the combo with the same choice of closed desks.
    m_withClosed = withClosed;
    // Taken together with the filling, as it vouches for the pointers put in the combo. Zero
    // stands for nothing to compare and switches FindChoosersAgain off.
    m_desksStamp = KasaList() ? KasaList()->EntriesStamp() : 0;
    TStringsWithObjects desks;
    FillKasyStrings(desks, withClosed);
    cbKasy->SetItems(desks);
}

namespace {

// What the desks' file keeps of a desk and of a report that tells it from
// the others of its list.
struct TDeskKey {
    // Stays false when no desk was selected; the search then looks for the current desk instead of
    // a name.
    bool Chosen = false;
    QString Name;
    TDateTime Opened = 0;
    // While true, the two report fields below are not used: the desk's current report is selected
    // whatever its number is by then.
    bool CurrentReport = true;
    qint32 Report = 0;
    TDateTime ReportOpened = 0;
};

} // namespace

// Pass true when a command is about to act on what the grid holds, so that the grid is listed
// again too. Pass false from within the refresh chain, where the grid is being filled or is about
// to be, and a second listing would be wasted or would nest.
void TeModulKasa::FindChoosersAgain(bool relist)
{
    tVqxList *list = KasaList();
    // Nothing to do without a list, while the combos are empty after hideEvent (stamp 0), or when
    // the list is still the one they were filled from.
    if (!list || m_desksStamp == 0 || list->EntriesStamp() == m_desksStamp)
        return;
    // The desks' file was read again (a step taken back, another program's
    // change): the desks the choosers hold, with their reports and entries,
    // are not the list's any more, and a command must not change them
    // unseen. The choosers let them go and find the same desk and report
    // again in the list as it is now (the current ones when gone).
    TDeskKey key;
    // The key has to be read before the combos are cleared and refilled, since the old desk and
    // report are reached only through them. It copies values rather than pointers because the
    // pointers will not match objects of the new list.
    if (const auto *kasa = dynamic_cast<const TKasa *>(cbKasy->GetSelectedItem())) {
        key = {true, kasa->Name(), kasa->OpeningDate(), true, 0, 0};
        // Only a report other than the current one is remembered by number and date. With report
        // 12 picked while 14 is current, 12 is looked for again; with 14 picked, the desk's
        // current report is taken, even if that has become 15 in the meantime.
        if (const auto *raport = dynamic_cast<const TRaportKasowy *>(cbRaportyKasowe->GetSelectedItem());
            raport && raport != &kasa->RaportBiezacy())
            key = {true, kasa->Name(), kasa->OpeningDate(), false, raport->Number(), raport->OpeningDate()};
    }
    // The reports belong to the desks, so they leave their combo before FillKasy replaces the
    // desks. FillKasy also renews the stamp, which makes later calls return at once until the list
    // changes again.
    cbRaportyKasowe->Clear();
    FillKasy(m_withClosed);
    int desk = -1;
    // Name and opening date must both agree, so a desk of the same name opened on another day is
    // not mistaken for the one selected.
    for (int i = 0; i < cbKasy->Count() && desk < 0; ++i)
        if (const auto *k = dynamic_cast<const TKasa *>(cbKasy->ItemObject(i));
            k && (key.Chosen ? k->Name() == key.Name && k->OpeningDate() == key.Opened : k->Current()))
            desk = i;
    // Runs only if the first search found nothing, for instance because the desk is gone or no
    // longer listed. If this fails too, the index stays -1, no desk is selected and ShowDeskState
    // hides the middle panel.
    for (int i = 0; i < cbKasy->Count() && desk < 0; ++i)
        if (const auto *k = dynamic_cast<const TKasa *>(cbKasy->ItemObject(i)); k && k->Current())
            desk = i;
    cbKasy->SetItemIndex(desk);
    auto *kasa = dynamic_cast<TKasa *>(cbKasy->GetSelectedItem());
    TStringsWithObjects reports;
    if (kasa)
        FillRaportyStrings(kasa, reports);
    cbRaportyKasowe->SetItems(reports);
    // Starts from the current report, and the loop below replaces it only on a match, so an older
    // report that has vanished falls back to the current one.
    int report = kasa ? cbRaportyKasowe->IndexOfObject(&kasa->RaportBiezacy()) : -1;
    if (kasa && !key.CurrentReport)
        for (int i = 0; i < cbRaportyKasowe->Count(); ++i)
            if (const auto *r = dynamic_cast<const TRaportKasowy *>(cbRaportyKasowe->ItemObject(i));
                r && r != &kasa->RaportBiezacy() && r->Number() == key.Report && r->OpeningDate() == key.ReportOpened)
                report = i;
    cbRaportyKasowe->SetItemIndex(report);
    // These two only set what is enabled and visible. Calling cbKasyChange instead would go
    // through RefreshRaporty, which selects the current report and would undo the search above.
    ShowDeskState();
    ShowReportState();
    if (!relist)
        return;
    // The grid lists the entries of the desk let go: it lists the desk
    // found, with the entry picked before picked again (RowKey), so that
    // the command acts on that entry.
    RelistFindingRows();
}

QString TeModulKasa::RowKey(const tVqxObject &object) const
{
    // An entry's position and report never repeat in a desk.
    const auto *entry = dynamic_cast<const TWpisKasowy *>(&object);
    // The entry at position 7 of report 12 gives "7/12"; an object that is not an entry gives an
    // empty key.
    return entry ? QString(QString::number(entry->Position()) % u'/' % QString::number(entry->ReportNumber())) : QString();
}

bool TeModulKasa::FindHeldObjectsAgain()
{
    // The combos go first because the grid's rows are entries of the desk and report they hold.
    FindChoosersAgain(true);
    return TeModulListy::FindHeldObjectsAgain();
}

// With no desk selected all three commands are disabled and the middle panel is hidden, which in
// turn makes CollectItems return no rows and EntriesEditable answer false. A closed desk can be
// neither changed, closed nor made current.
void TeModulKasa::ShowDeskState()
{
    auto *kasa = dynamic_cast<TKasa *>(cbKasy->GetSelectedItem());
    bUstawJakoBiezaca->setEnabled(kasa && !kasa->Current() && !kasa->Closed());
    bZmienKase->setEnabled(kasa && !kasa->Closed());
    bZamknijKase->setEnabled(kasa && !kasa->Closed());
    pSrodek->setVisible(kasa != nullptr);
}

void TeModulKasa::cbKasyChange()
{
    if (pKasa->isHidden())
        return;
    FindChoosersAgain(false);
    ShowDeskState();
    // With no desk the chain stops here, as ShowDeskState has just hidden the panel that holds the
    // reports and the grid.
    if (cbKasy->GetSelectedItem())
        RefreshRaporty();
}

void TeModulKasa::RefreshRaporty()
{
    auto *kasa = dynamic_cast<TKasa *>(cbKasy->GetSelectedItem());
    TStringsWithObjects reports;
    if (kasa)
        FillRaportyStrings(kasa, reports);
    cbRaportyKasowe->SetItems(reports);
    // A refresh from this level goes back to the current report even if an older one was selected.
    // AfterFill, by contrast, keeps the selected one when it refills the same combo.
    cbRaportyKasowe->SetItemIndex(kasa ? cbRaportyKasowe->IndexOfObject(&kasa->RaportBiezacy()) : -1);
    cbRaportyKasoweChange();
}

void TeModulKasa::ShowReportState()
{
    auto *kasa = dynamic_cast<TKasa *>(cbKasy->GetSelectedItem());
    auto *raport = dynamic_cast<TRaportKasowy *>(cbRaportyKasowe->GetSelectedItem());
    // Compares identity, not numbers, so the combo and the desk must come from the same reading of
    // the list; FindChoosersAgain sees to that. Hiding pWpisy does more than tidy the screen:
    // EntriesEditable reads it, which keeps entries of older reports from being changed.
    const bool current = kasa && raport && raport == &kasa->RaportBiezacy();
    pWpisy->setVisible(current);
    for (QAction *action : m_entryActions)
        action->setVisible(current);
}

void TeModulKasa::cbRaportyKasoweChange()
{
    FindChoosersAgain(false);
    ShowReportState();
    RefreshList();
}

void TeModulKasa::CollectItems(TStringsWithObjects &strings)
{
    FindChoosersAgain(false);
    auto *kasa = dynamic_cast<TKasa *>(cbKasy->GetSelectedItem());
    auto *raport = dynamic_cast<TRaportKasowy *>(cbRaportyKasowe->GetSelectedItem());
    // Leaves the strings as they were given, so the grid gets no rows from here when there is no
    // desk or no report.
    if (pSrodek->isHidden() || !kasa || !raport)
        return;
    const TOkres period = belka->GetRange();
    tVqxList &work = VqxWorkList(0);
    // The last argument asks whether cancelled entries are wanted, hence the negation of a box
    // that hides them. The texts are trimmed, so " 12 " filters like "12".
    CollectWpisyKasowe(work, kasa, raport, period.Start, period.End, eNumer->text().trimmed(),
                       eKlient->text().trimmed(), eTytulem->text().trimmed(), !cbUkryjAnulowane->isChecked());
    strings.reserve(work.RawCount());
    // The texts stay empty because FormatRow makes the cells from the object. The shared work list
    // is emptied after the copy so that it does not go on holding these entries.
    for (qsizetype i = 0; i < work.RawCount(); ++i)
        if (auto *object = dynamic_cast<tVqxObject *>(work.RawItem(i)))
            strings.append({QString(), object});
    work.Clear();
}

void TeModulKasa::AfterFill()
{
    // Read before the combo is refilled below, as SetItems replaces the items and the selected
    // report has to be found again among the new ones.
    auto *raport = dynamic_cast<TRaportKasowy *>(cbRaportyKasowe->GetSelectedItem());
    // The reports' entries name their balances: an entry added, changed or
    // cancelled since they were listed changes the closing one.
    if (auto *kasa = dynamic_cast<TKasa *>(cbKasy->GetSelectedItem())) {
        TStringsWithObjects reports;
        FillRaportyStrings(kasa, reports);
        QStringList texts;
        for (const TStringWithObject &report : reports)
            texts.append(report.Text);
        // The combo is refilled only when a text really differs, so an ordinary filter change
        // leaves it alone.
        if (texts != cbRaportyKasowe->Items()) {
            cbRaportyKasowe->SetItems(reports);
            cbRaportyKasowe->SetItemIndex(cbRaportyKasowe->IndexOfObject(raport));
        }
    }
    lbRaport->SetCaption(raport ? labelText(raport->GetTitleText()) + QStringLiteral("<br>") +
                                      labelText(raport->GetSummaryText())
                                : QString());
    // The grid has a current row as soon as it has an entry: the entry
    // commands take the first one until the user picks another.
    const int first = sg->Model().FirstBodyRow();
    // A row already selected is kept, and an empty grid has no object in its first row, so nothing
    // is selected there.
    if (!GridSelectedObject(sg) && GridRowObject(sg, first))
        sg->SelectRow(first);
}

void TeModulKasa::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    auto *w = dynamic_cast<TWpisKasowy *>(object);
    if (!w)
        return;
    const QString kind = EscapeMarkup(w->GetRodzajText());
    const TDane &k = w->Klient;
    const QString mail = k.Email.isEmpty() ? QString() : MailtoLink(k.Email, false);
    QStringList cells;
    // The order of the cells is the order of the titles after Lp. An external entry shows its kind
    // alone, any other its number above the kind.
    cells << CellTwoLines(0, QString(QString::number(w->Position()) % u'/' % QString::number(w->ReportNumber())),
                          EscapeMarkup(w->CashPlanCode()), true)
          << (w->External() ? kind : CellTwoLines(0, EscapeMarkup(w->Number()), kind, true))
          << kCellRight % FormatDateShort(w->DocDate())
          << kCellRight % QStringLiteral("<b></>") % MoneyPriceHtml(w->Wplaty())
          << kCellRight % QStringLiteral("<b></>") % MoneyPriceHtml(w->Wyplaty())
          << kCellRight % MoneyHtmlCell(w->RunningBalance())
          << CellThreeLines(0, QString(mail % EscapeMarkup(DaneDisplayName(k))), EscapeMarkup(DaneAddressLine(k)),
                            EscapeMarkup(w->GetTitleText()), true);
    const bool cancelled = w->Cancelled();
    // Must come before the cells are written to the row, since it changes the texts in this list.
    if (cancelled)
        StrikeOutLines(cells);
    for (int i = 0; i < cells.size(); ++i)
        row.SetCell(i + 1, cells.at(i));
    // A cancelled entry stays visible but adds nothing to the totals.
    if (cancelled)
        return;
    // The indexes are grid columns, one more than the cell's place in the list: 4 receipts, 5
    // payments. Receipts of 100 and 50, a payment of 30 and a cancelled receipt of 20 give 150 and
    // 30. The balance column is left out because it already is a running total.
    sums[4] += w->Wplaty();
    sums[5] += w->Wyplaty();
}

// ---- Selections ----------------------------------------------------------------------------

TKasa *TeModulKasa::SelectedKasa()
{
    // Brings the combos and the grid up to date before any pointer is handed out, so a command
    // does not change a desk that has left the list. Fetch the object through here at the start of
    // a command instead of keeping it from an earlier one.
    FindChoosersAgain(true);
    auto *kasa = dynamic_cast<TKasa *>(cbKasy->GetSelectedItem());
    if (!kasa)
        RaiseError(QStringLiteral(u"Wybierz jakąś kasę! Albo dodaj nową!"));
    return kasa;
}

TRaportKasowy *TeModulKasa::SelectedRaport()
{
    // Called for its effects, with the result unused: it refreshes the combos and reports a
    // missing desk before a missing report. SelectedWpis builds on this method in the same way.
    SelectedKasa();
    auto *raport = dynamic_cast<TRaportKasowy *>(cbRaportyKasowe->GetSelectedItem());
    if (!raport)
        RaiseError(QStringLiteral(u"Wybierz jakiś raport kasowy!"));
    return raport;
}

TWpisKasowy *TeModulKasa::SelectedWpis()
{
    SelectedRaport();
    auto *w = dynamic_cast<TWpisKasowy *>(GridSelectedObject(sg));
    if (!w)
        RaiseError(SelectionError());
    return w;
}

// isHidden follows what ShowReportState and ShowDeskState set on the panels themselves, while
// isVisible would also depend on whether the form around them is on screen.
bool TeModulKasa::EntriesEditable() const { return !pWpisy->isHidden() && !pSrodek->isHidden(); }

void TeModulKasa::ChangeEntries(int right, const std::function<void()> &command)
{
    // Ends quietly, without a message, since the commands are hidden in this state; the
    // new-document command can still arrive here. The right is checked only after that and before
    // any dialog of the command opens.
    if (!EntriesEditable())
        return;
    RequireRight(KasaList(), TRight(right));
    command();
}

// Reports and entries are changed through their desk: whoever edits one of them directly marks the
// desk that holds it.
void TeModulKasa::MarkKasaChanged(TKasa *kasa) { kasa->Changed(); }

// ---- Desks ----------------------------------------------------------------------------------

void TeModulKasa::bDodajKaseClick()
{
    RequireRight(KasaList(), TRight::Add);
    GetOrCreateCurrentUser();
    // The new desk is not made current: the desk marked before keeps the
    // mark until the user moves it.
    EditAndAdd(*KasaList(), NewKasa());
    RefreshKasy();
}

void TeModulKasa::bZmienKaseClick()
{
    RequireRight(KasaList(), TRight::Edit);
    TKasa *kasa = SelectedKasa();
    kasa->Edytuj();
    RefreshKasy();
}

void TeModulKasa::bZamknijKaseClick()
{
    RequireRight(KasaList(), TRight::Edit);
    TKasa *kasa = SelectedKasa();
    const QString description = kasa->OpisHtmlDoListy();
    kasa->CheckCanClose();
    // A desk with an open report asks one question more. Refusing either one leaves through ask
    // before Zamknij is reached, so the desk stays as it was.
    if (!kasa->RaportBiezacy().Closed())
        ask(QStringLiteral(u"Ta kasa ma nie zamknięty raport kasowy! Czy zamknąć tę kasę mimo wszystko?"));
    ask(withDescription(QStringLiteral(u"Czy na pewno zamknąć tę kasę?"), description));
    kasa->Zamknij();
    RefreshKasy();
}

void TeModulKasa::bUstawJakoBiezacaClick()
{
    RequireRight(KasaList(), TRight::Edit);
    TKasa *kasa = SelectedKasa();
    const QString description = kasa->OpisHtmlDoListy();
    // The button is disabled in both of these cases, but SelectedKasa may have found the desk
    // again just now with another state, so they are tested here too.
    if (kasa->Closed())
        RaiseError(withDescription(QStringLiteral(u"Ta kasa jest zamknięta!"), description));
    if (kasa->Current())
        RaiseError(withDescription(QStringLiteral(u"Ta kasa jest już bieżąca!"), description));
    ask(withDescription(QStringLiteral(u"*Czy na pewno ustawić tę kasę jako bieżącą?"), description));
    UstawJakoBiezaca(*kasa);
    RefreshKasy();
}

void TeModulKasa::PokazZamknieteClick()
{
    RefreshKasy(true);
    // The refresh selects the default desk, so the list is opened at once for the user to pick a
    // closed one.
    cbKasy->showPopup();
}

// ---- Reports -------------------------------------------------------------------------------

void TeModulKasa::bZmienRaportClick()
{
    RequireRight(KasaList(), TRight::Edit);
    TRaportKasowy *raport = SelectedRaport();
    if (raport->Edytuj())
        RefreshKasy();
}

void TeModulKasa::bZamknijRaportClick()
{
    RequireRight(KasaList(), TRight::Edit);
    TKasa *kasa = SelectedKasa();
    TRaportKasowy *raport = SelectedRaport();
    // The menu and labels of the report row are there for older reports too, so this test is what
    // keeps them from being closed a second time.
    if (raport != &kasa->RaportBiezacy())
        RaiseError(QStringLiteral(u"Możesz zamknąć tylko bieżący raport kasowy!"));
    ask(QStringLiteral(u"Czy na pewno zamknąć ten raport kasowy?") + kCrLfText +
        QStringLiteral(u"Zostanie przeniesiony do archiwum i nie będzie go już można edytować. ") +
        QStringLiteral(u"Zostanie utworzony nowy bieżący raport kasowy, ze stanem początkowym ") +
        QStringLiteral(u"równym bilansowi zamknięcia tego raportu. Czy kontynuować?") + kCrLfText +
        raport->OpisHtmlDoListy());
    // The new report is listed before its dialog shows, whatever the dialog
    // answers.
    TRaportKasowy &next = kasa->ZamknijRaport(false);
    RefreshRaporty();
    // The first refresh has listed the new report; the second is needed only if the dialog changed
    // something its text shows.
    if (next.Edytuj())
        RefreshRaporty();
}

void TeModulKasa::ZmienNumerRaportuClick()
{
    RequireRight(KasaList(), TRight::Edit);
    TRaportKasowy *raport = SelectedRaport();
    // Slot 0 of each array comes back in the field numbered 1: Kwota[0] as Kwota1, Bool[0] as
    // Bool1, Int[0] as Int1. A cancelled box returns before any setter runs, so the report keeps
    // its four values.
    TInputBoxExRequest request;
    request.Caption = QStringLiteral("Raport kasowy");
    request.DateCaption = QStringLiteral("Data otwarcia");
    request.Date = raport->OpeningDate();
    request.KwotaCaption[0] = QStringLiteral("Saldo otwarcia");
    request.Kwota[0] = raport->OpeningBalance();
    request.BoolCaption[0] = QStringLiteral(u"Zamknięty");
    request.Bool[0] = raport->Closed();
    request.IntCaption[0] = QStringLiteral("Numer");
    request.Int[0] = raport->Number();
    TvqxInputBoxResult result;
    if (!InputBoxEx(request, result).OK)
        return;
    raport->SetOpeningDate(result.Data);
    raport->SetOpeningBalance(result.Kwota1);
    raport->SetClosed(result.Bool1);
    raport->SetNumber(result.Int1);
    // The setters above act on the report, so the desk is marked once after all four.
    MarkKasaChanged(SelectedKasa());
    RefreshRaporty();
}

void TeModulKasa::bDrukujRaportClick()
{
    TKasa *kasa = SelectedKasa();
    TRaportKasowy *raport = SelectedRaport();
    PrintGridEx(sg, QStringLiteral("Raport kasowy"),
                raport->OpisHtmlDoListy() + QStringLiteral("<br>") + kasa->OpisHtmlDoListy(), false, 7);
}

// ---- Entries ---------------------------------------------------------------------------------

void TeModulKasa::AfterNewEntry(bool recorded)
{
    // Refreshing the list is enough even though a new entry moves the closing balance, because
    // AfterFill compares the report texts and renews them.
    if (recorded)
        RefreshList();
}

void TeModulKasa::bNoweKPClick()
{
    ChangeEntries(int(TRight::Add), [this] { AfterNewEntry(ShowNewKP()); });
}

void TeModulKasa::bNoweKWClick()
{
    ChangeEntries(int(TRight::Add), [this] { AfterNewEntry(ShowNewKW()); });
}

void TeModulKasa::bWplataBlankietowaClick()
{
    ChangeEntries(int(TRight::Add), [this] { AfterNewEntry(ShowNewWplataBlankietowa()); });
}

void TeModulKasa::bWyplataBlankietowaClick()
{
    ChangeEntries(int(TRight::Add), [this] { AfterNewEntry(ShowNewWyplataBlankietowa()); });
}

void TeModulKasa::bZmienWpisClick()
{
    ChangeEntries(int(TRight::Edit), [this] {
        SelectedWpis()->Edytuj();
        RefreshKasy();
    });
}

void TeModulKasa::ZmienKlientaClick()
{
    ChangeEntries(int(TRight::Edit), [this] {
        TWpisKasowy *w = SelectedWpis();
        // The dialog works on a copy, so cancelling it leaves the entry's client untouched.
        TDane client = w->Klient;
        if (!Services().EditDane(client))
            return;
        w->Klient = client;
        MarkKasaChanged(SelectedKasa());
        RefreshList();
    });
}

void TeModulKasa::bWydrukujClick()
{
    // Does not go through ChangeEntries, so entries of older reports can be printed again and no
    // change right is asked for.
    TWpisKasowy *w = SelectedWpis();
    if (w->Cancelled())
        RaiseError(withDescription(QStringLiteral(u"Ten wpis został anulowany!"), w->OpisHtmlDoListy()));
    // Only a receipt or payment of ours has a document to print again.
    if (!(dynamic_cast<TKP *>(w) || dynamic_cast<TKW *>(w)) || w->External())
        RaiseError(withDescription(ZewnetrznyDowodMessage(), w->OpisHtmlDoListy()));
    w->Wydrukuj();
}

void TeModulKasa::bAnulujClick()
{
    ChangeEntries(int(TRight::Edit), [this] {
        TWpisKasowy *w = SelectedWpis();
        if (w->Cancelled())
            RaiseError(withDescription(QStringLiteral(u"Ten wpis jest już anulowany!"), w->OpisHtmlDoListy()));
        ask(withDescription(QStringLiteral(u"Czy na pewno anulować ten wpis? Pozostanie w raporcie, ale nie będzie "
                                           u"ujęty w podsumowaniu."),
                            w->OpisHtmlDoListy()));
        AnulujWpis(*w);
        // Starts at the reports rather than the grid; entries can be changed only in the current
        // report, so the one selected again is the one the user was in.
        RefreshRaporty();
    });
}

void TeModulKasa::UsunWpisClick()
{
    ChangeEntries(int(TRight::Delete), [this] {
        TWpisKasowy *w = SelectedWpis();
        // Removal takes two steps: an entry has to be cancelled before it can be deleted, so one
        // that still counts in the totals is not dropped directly.
        if (!w->Cancelled())
            RaiseError(withDescription(QStringLiteral(u"Ten wpis nie został jeszcze anulowany!"),
                                       w->OpisHtmlDoListy()));
        ask(withDescription(QStringLiteral(u"Czy na pewno usunąć ten wpis?"), w->OpisHtmlDoListy()));
        UsunWpis(*w);
        // From here on only the desk is used; the entry has been removed and w must not be
        // touched.
        MarkKasaChanged(SelectedKasa());
        RefreshRaporty();
    });
}

// ---- Exports ----------------------------------------------------------------------------------

void TeModulKasa::ZapiszTxtClick() { ExportGridToTxt(sg); }

void TeModulKasa::ZapiszHtmlClick()
{
    TKasa *kasa = SelectedKasa();
    TRaportKasowy *raport = SelectedRaport();
    ExportGridToHtml(sg, raport->OpisHtmlDoListy(), kasa->OpisHtmlDoListy());
}

// ---- Showing ------------------------------------------------------------------------------------

void TeModulKasa::showEvent(QShowEvent *event)
{
    TeModulListy::showEvent(event);
    // Fills the combos on each showing, as hideEvent has emptied them; the base class handles the
    // event first.
    GuardedCall([this] { RefreshKasy(); });
}

void TeModulKasa::hideEvent(QHideEvent *event)
{
    // Lets go of the reports before the desks they belong to. The zero stamp keeps
    // FindChoosersAgain from refilling a hidden form; the next showing fills the combos and takes
    // a new stamp.
    cbRaportyKasowe->Clear();
    cbKasy->Clear();
    m_desksStamp = 0;
    TeModulListy::hideEvent(event);
}

void RegisterCashDeskModule()
{
    RegisterModuleForm(214, FormClassOf<TeModulKasa>());
    RegisterKasaDigest();
}
