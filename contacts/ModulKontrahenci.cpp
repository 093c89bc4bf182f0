/*
 * Adds to the shared contractors form the row texts, the sort and move commands and the memory of
 * the user's place. Commands that reorder the list check the edit right, change the list, mark it
 * modified and then call Refresh. The place is held as text keys from ContractorRowKey, since
 * objects do not survive the file being read again. NoteHeldRowKeys records the keys,
 * FindHeldObjectsAgain uses them after a new reading, and hideEvent and showEvent carry the pick
 * from one opening of the module to the next.
 */
#include "contacts/ModulKontrahenci.h"

#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/Settings.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "data/RowWriter.h"
#include "contacts/ContactsParts.h"
#include "documents/DocumentsParts.h"
#include "data/VqxList.h"
#include "app/GridService.h"
#include "app/ListModuleParts.h"
#include "app/ModuleRegistry.h"
#include "app/ModulListy.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/DockLayout.h"
#include "ui/GlyphStore.h"
#include "ui/SlotGuard.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QHash>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStringBuilder>
#include <QMenu>

#include <algorithm>
#include <vector>

namespace {

// The limit in characters for each line of a two-line cell and, separately, for the phones.
constexpr int kCellWidth = 60;
const char16_t kSettingsSection[] = u"TeModulKontrahenci";

tVqxItem *SelectedOrError(const TVqxGrid *grid) { return SelectedContractorOrError(grid); }
tVqxList &Contractors() { return RequireContractorsList(); }

} // namespace

// The position of a caption is the sort key itself: bSortujClick passes the picked index to
// SortBy, so "ID" is 0 and "NIP" is 9. The order must match the numbering ComparePartyItems uses;
// inserting a caption in the middle would shift all keys after it.
QStringList ContractorSortKeyCaptions()
{
    return {QStringLiteral("ID"),        QStringLiteral("Nazwa"),         QStringLiteral("Nazwisko"),
            QStringLiteral("Firma"),     QStringLiteral("Adres"),         QStringLiteral("Kod pocztowy"),
            QStringLiteral("Miasto"),    QStringLiteral("SWIFT"),         QStringLiteral("Konto"),
            QStringLiteral("NIP"),       QStringLiteral("REGON"),         QStringLiteral("PESEL"),
            QStringLiteral("Paszport"),  QStringLiteral(u"Dowód osobisty"), QStringLiteral("E-mail"),
            QStringLiteral("Telefon"),   QStringLiteral("Faks"),          QStringLiteral(u"Komórka"),
            QStringLiteral("Grupa"),     QStringLiteral("Dodatkowe dane")};
}

TeModulKontrahenci::TeModulKontrahenci(QWidget *parent) : TContractorsFormBase(parent)
{
    setWindowTitle(QStringLiteral("Kontrahenci"));
    SetNewDocumentCommand([this] { lbDodajNowegoClick(); });
    // The module neither chooses nor closes from a bottom bar.
    pDolny->hide();
    auto button = [this](const char *name, const QString &caption, TVqxGlyphType glyph) {
        return AddCommandButton(name, caption, glyph);
    };
    bEdytujDaneSkarbowe = button("bEdytujDaneSkarbowe", QStringLiteral("Dane skarbowe"), b_Write);
    bSprawdzFirme = button("bSprawdzFirme", QStringLiteral(u"Sprawdź dane"), b_OK);
    bDossier = button("bDossier", QStringLiteral("Dossier klienta"), b_Ludki);
    bPrzenieswGore = button("bPrzenieswGore", QStringLiteral(u"W górę"), b_W_Gore);
    bPrzenieswDol = button("bPrzenieswDol", QStringLiteral(u"W dół"), b_W_Dol);
    lbSortuj = new TvqxClickableLabel(pKomendy);
    lbSortuj->setObjectName(QStringLiteral("lbSortuj"));
    lbSortuj->SetCaption(QStringLiteral("Sortuj..."));
    lbSortuj->setFixedHeight(22);
    SetAlign(lbSortuj, alTop);
    cbPanel = new QCheckBox(QStringLiteral(u"Pokaż szczegóły"), pKomendy);
    cbPanel->setObjectName(QStringLiteral("cbPanel"));
    // The saved state is set before the toggled signal is connected, so restoring it does not
    // write it straight back to the settings.
    cbPanel->setChecked(ReadExeIniBool(QString::fromUtf16(kSettingsSection), QStringLiteral("cbPanel"), true));
    SetAlign(cbPanel, alTop);

    bEdytujDaneSkarbowe->SetOnClick([this] { bEdytujDaneSkarboweClick(); });
    bSprawdzFirme->SetOnClick([this] { bSprawdzFirmeClick(); });
    bDossier->SetOnClick([this] { bDossierClick(); });
    bPrzenieswGore->SetOnClick([this] { bPrzenieswGoreClick(); });
    bPrzenieswDol->SetOnClick([this] { bPrzenieswDolClick(); });
    lbSortuj->SetOnClick([this] { bSortujClick(); });
    ConnectGuarded(cbPanel, &QCheckBox::toggled, this, [this] {
        WriteExeIniBool(QString::fromUtf16(kSettingsSection), QStringLiteral("cbPanel"), cbPanel->isChecked());
        cbPanelClick();
    });
    AddMenuItem("Sortuj1", QStringLiteral("Sortuj..."), [this] { bSortujClick(); });
    AddMenuItem("Sprawdzdane1", QStringLiteral(u"Sprawdź dane kontrahenta"), [this] { bSprawdzFirmeClick(); });
    AddMenuItem("Daneskarbowe1", QStringLiteral("Dane skarbowe..."), [this] { bEdytujDaneSkarboweClick(); });
    AddMenuItem("Dossier1", QStringLiteral("Dossier klienta..."), [this] { bDossierClick(); });

    // Columns 1 and 2 bold: the name is bold, "</b>" ends it for the lines below.
    sg->SetCellColorHook([](int row, int col, bool, TGridCellStyle &style) {
        if (row > 0 && (col == 1 || col == 2))
            style.Font.setBold(true);
    });
    // Sets the first visibility of the details panel; m_shown keeps it from running sgClick before
    // there are rows.
    cbPanelClick();
    // The place changes both by picking and by scrolling, so both signals record it. The
    // connection belongs to the present selection model: setting another model on the grid would
    // need it made again.
    connect(sg->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { NoteHeldRowKeys(); });
    connect(sg->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { NoteHeldRowKeys(); });
}

// Fills columns 1 to 3 of one contractor's row; column 0 is left alone, and so is the whole row if
// the object is not a contractor.
void TeModulKontrahenci::FormatRow(tVqxObject *object, TRowWriter &row) const
{
    auto *item = dynamic_cast<tVqxItem *>(object);
    if (!item)
        return;
    const TDane &d = item->Dane;
    row.SetCell(1, EscapeMarkup(d.ID));
    // The mail link is markup of its own: it joins the cell after the two
    // cut lines, whole, followed by the phones.
    QString cell = CellTwoLines(kCellWidth, EscapeMarkup(DaneDisplayName(d)),
                                QStringLiteral("</b>") + EscapeMarkup(DaneAddressLine(d)), false);
    const QString phones = JoinTwo(d.Telefon, d.Komorka, QLatin1Char(','));
    // The phones are cut first and escaped afterwards, so the cut cannot fall inside an escaped
    // character.
    const QString contact = MailtoLink(d.Email, false) + EscapeMarkup(TruncateWithEllipsis(kCellWidth, phones));
    if (!contact.isEmpty()) {
        // The contact line must stand inside the cell's closing "</>", so that mark is taken off
        // and put back at the end: "...address</>" becomes "...address<br>contact</>".
        if (cell.endsWith(QStringLiteral("</>")))
            cell.chop(3);
        cell += QStringLiteral("<br>") + contact + QStringLiteral("</>");
    }
    row.SetCell(2, cell);
    row.SetCell(3, CellTwoLines(kCellWidth, EscapeMarkup(d.NIP), EscapeMarkup(d.Regon), false));
}

// Makes the text by which a contractor is found again when its object is gone. Two records that
// agree in all these fields have the same key, and changing any of the fields changes the key.
QString ContractorRowKey(const tVqxItem &contractor)
{
    // As the file gives the record back: a record added in this run may
    // lack what its reading fills in (the display name from the firm or the
    // person, the identifier from the name and town, the NIP from the EU one).
    const TDane &d = contractor.Dane;
    // The name is settled first because the identifier may be made from it. With Nazwa and Firma
    // empty, Imie "Jan" and Nazwisko "Nowak" give "Jan Nowak".
    QString name = d.Nazwa;
    if (name.isEmpty())
        name = d.Firma;
    if (name.isEmpty() && !(d.Imie.isEmpty() && d.Nazwisko.isEmpty()))
        name = d.Imie + QLatin1Char(' ') + d.Nazwisko;
    const QString id = d.ID.isEmpty() && !(name.isEmpty() && d.Miasto.isEmpty()) ? MakePartyId(name, d.Miasto) : d.ID;
    // A control character that is not expected in the data keeps the fields apart, so "ab" and "c"
    // do not give the same key as "a" and "bc".
    const QChar sep(u'\x1f');
    return id % sep % name % sep % (d.NIP.isEmpty() ? d.euNIP : d.NIP) % sep % d.Adres % sep % d.Kod % sep % d.Miasto;
}

// Records the keys of the picked row and of the row at the top edge. When the rows no longer match
// the list it leaves the keys alone, so the last good ones remain for FindHeldObjectsAgain and
// hideEvent.
void TeModulKontrahenci::NoteHeldRowKeys()
{
    if (!m_shown || !ListedFromTheListAsItIs())
        return;
    const tVqxItem *picked = SelectedParty();
    const int top = sg->rowAt(0);
    const auto *topItem =
        sg->Model().IsBodyRow(top) ? dynamic_cast<const tVqxItem *>(sg->RowObject(top)) : nullptr;
    // An empty key means that nothing was picked, or that no contractor row was at the top; both
    // searches take it as nothing to look for.
    m_pickedKey = picked ? ContractorRowKey(*picked) : QString();
    m_topKey = topItem ? ContractorRowKey(*topItem) : QString();
}

void TeModulKontrahenci::showEvent(QShowEvent *event)
{
    TLeftPickAgain again = TLeftPickAgain::AsListed;
    // Runs on the first show only and before the base class handles the event, since the earlier
    // pick has to be dealt with before the rows are listed. If it fails, the value stays AsListed
    // and the selection is left as the base class made it.
    if (!m_shown)
        GuardedCall([this, &again] {
            const TLeftPick left = TakeLeftPick(metaObject()->className());
            again = FindLeftPickAgain(left, ContractorsList(), [&left](const tVqxObject &object) {
                const auto *item = dynamic_cast<const tVqxItem *>(&object);
                return item && ContractorRowKey(*item) == left.Key;
            });
        });
    TContractorsFormBase::showEvent(event);
    if (again == TLeftPickAgain::Gone) {
        // No row stands for the contractor gone, not the one the reading
        // made current: a command says that nothing is picked.
        sg->setCurrentIndex({});
        GuardedCall([this] { sgClick(); });
    }
}

void TeModulKontrahenci::hideEvent(QHideEvent *event)
{
    TContractorsFormBase::hideEvent(event);
    if (!m_shown)
        return;
    GuardedCall([this] {
        // The selected party is passed only while the rows match the list; otherwise null goes in
        // its place and the key noted earlier tells which contractor it was.
        NoteLeftPick(metaObject()->className(),
                     LeftPickOn(ContractorsList(), ListedFromTheListAsItIs() ? SelectedParty() : nullptr, m_pickedKey));
    });
}

// Called when the objects behind the rows have to be found anew. It notes the place, refreshes,
// then restores the picked row and the scroll position by key. A form not yet shown has no place
// to keep and only drops its filtered entries.
bool TeModulKontrahenci::FindHeldObjectsAgain()
{
    NoteHeldRowKeys();
    if (!m_shown) {
        m_filtered->Clear();
        return true;
    }
    // Noted while the rows were the list's: the rows give no contractor
    // once it changed.
    const QString pickedKey = m_pickedKey, topKey = m_topKey;
    // The raw scroll value and the old row numbers are taken before Refresh. The numbers tell
    // where to start searching, and the scroll value is the fallback if the top contractor is
    // gone.
    QScrollBar *bar = sg->verticalScrollBar();
    const int scrolled = bar->value();
    const int pickedWas = sg->currentIndex().isValid() ? sg->currentIndex().row() : sg->rowAt(0);
    const int topWas = sg->rowAt(0);
    Refresh();
    // Looked for from the rows where they were outward (a file read again
    // mostly holds them where it held them): a key made for every row
    // before a record deep in the list holds the window.
    const TVqxGridModel &model = sg->Model();
    const auto rowOf = [&](const QString &key, int near) {
        if (key.isEmpty())
            return -1;
        return RowNearestOutward(near, model.FirstBodyRow(), model.LastBodyRow(), [&](int row) {
            const auto *item = dynamic_cast<const tVqxItem *>(sg->RowObject(row));
            return item && ContractorRowKey(*item) == key;
        });
    };
    const int pickedAt = rowOf(pickedKey, pickedWas), topAt = rowOf(topKey, topWas);
    if (pickedAt >= 0) {
        sg->SelectRow(pickedAt);
    } else if (!pickedKey.isEmpty()) {
        // The contractor picked is gone: a command must not act on another.
        sg->setCurrentIndex({});
    }
    sgClick();
    // Lays the new rows out now, so that the scrolling below works with their actual positions.
    sg->doItemsLayout();
    if (topAt >= 0)
        static_cast<QAbstractItemView *>(sg)->scrollTo(sg->model()->index(topAt, 0), QAbstractItemView::PositionAtTop);
    else
        bar->setValue(scrolled);
    // Records the result, so a further reading starts from the rows now shown and no longer looks
    // for a contractor that is gone.
    NoteHeldRowKeys();
    return true;
}

// The titles must follow the column numbers used in FormatRow.
QStringList TeModulKontrahenci::ColumnTitles() const
{
    return {QStringLiteral("Lp."), QStringLiteral("ID"), QStringLiteral(u"Nazwa, adres, kontakt"),
            QStringLiteral("NIP / REGON")};
}

bool TeModulKontrahenci::DetailsWanted() const { return cbPanel->isChecked(); }

void TeModulKontrahenci::keyPressEvent(QKeyEvent *event)
{
    // Run as a dialog (the start page's "Baza kontrahentów...") the module
    // has no button to close it: Esc closes it as its window's close box does.
    if (IsShownModal() && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        reject();
        return;
    }
    TContractorsFormBase::keyPressEvent(event);
}

void TeModulKontrahenci::cbPanelClick()
{
    // The panel needs both the tick and a selected contractor, so it stays hidden when there is
    // nothing to describe.
    pSzczegoly->setVisible(cbPanel->isChecked() && SelectedContractor());
    if (m_shown)
        sgClick();
}

// Sorts in two steps: the order is worked out in a separate vector, then the list is sorted by the
// positions found there. An error while comparing contractors therefore leaves the list untouched.
void TeModulKontrahenci::SortBy(int key)
{
    tVqxList &list = Contractors();
    const qsizetype count = list.Count();
    // The new order is built apart; the list changes only once it is complete.
    std::vector<tVqxObject *> order;
    order.reserve(size_t(count));
    // Read once (Count); the entries themselves without asking the file again.
    for (qsizetype i = 0; i < count; ++i)
        if (TVqxPersistent *entry = list.RawItem(i))
            order.push_back(entry->AsObject());
    // ComparePartyItems takes its key from this shared variable, so it is changed only for the
    // sort and put back on both ways out.
    const int previousKey = PartySortField;
    PartySortField = key;
    try {
        // The sort is stable, so contractors with equal keys keep their present order: sorting by
        // name and then by town leaves the names in order within each town.
        std::stable_sort(order.begin(), order.end(),
                         [](tVqxObject *a, tVqxObject *b) { return ComparePartyItems(a, b) < 0; });
    } catch (...) {
        PartySortField = previousKey;
        throw;
    }
    PartySortField = previousKey;
    // Maps each entry to its new position: for the order C, A, B the ranks are 0, 1 and 2. As the
    // ranks differ, the list's own sort need not be stable. An entry without a rank gets -1 and
    // goes to the front.
    QHash<const tVqxObject *, qsizetype> rank;
    rank.reserve(qsizetype(order.size()));
    for (size_t i = 0; i < order.size(); ++i)
        rank.insert(order[i], qsizetype(i));
    list.Sort([&rank](tVqxObject *a, tVqxObject *b) {
        const qsizetype x = rank.value(a, -1), y = rank.value(b, -1);
        return x < y ? -1 : (x > y ? 1 : 0);
    });
    list.MarkModified();
}

void TeModulKontrahenci::bSortujClick()
{
    // The right is checked before the question, so a user without it is not asked to choose a key
    // in vain.
    RequireRight(ContractorsList(), TRight::Edit);
    const int key = UiHooks().PickFromList(ContractorSortKeyCaptions(), QStringLiteral("Sortowanie kontrahentów"),
                                           QStringLiteral(u"Wybierz, według czego posortować listę"), -1);
    // A negative index means that no key was chosen; the list is then neither sorted nor marked
    // modified.
    if (key < 0)
        return;
    SortBy(key);
    Refresh();
}

// Moves the contractor by one place in the whole list, not among the rows shown.
void TeModulKontrahenci::MoveSelected(bool up)
{
    tVqxItem *contractor = SelectedOrError(sg);
    RequireRight(ContractorsList(), TRight::Edit);
    tVqxList &list = Contractors();
    const qsizetype at = list.IndexOf(contractor);
    const qsizetype to = up ? at - 1 : at + 1;
    // Covers an entry not in the list and both ends: with three entries, moving the last one down
    // gives 3, which equals the count, so nothing happens and the list is not marked modified.
    if (at < 0 || to < 0 || to >= list.Count())
        return;
    list.Move(at, to);
    list.MarkModified();
    // The moved contractor is made the list's current entry before Refresh rebuilds the rows.
    list.SetCurrent(contractor);
    Refresh();
}

void TeModulKontrahenci::bPrzenieswGoreClick() { MoveSelected(true); }

void TeModulKontrahenci::bPrzenieswDolClick() { MoveSelected(false); }

void TeModulKontrahenci::bSprawdzFirmeClick() { SelectedOrError(sg)->Validate(true, false); }

void TeModulKontrahenci::bEdytujDaneSkarboweClick()
{
    tVqxItem *item = SelectedOrError(sg);
    RequireRight(ContractorsList(), TRight::Edit);
    ContactsServices().EditPartyTaxData(item);
}

void TeModulKontrahenci::bDossierClick() { DocumentsServices().ShowContractorDossier(SelectedOrError(sg)->Dane); }

bool RunContractorsModule()
{
    // Declared before the form so that it outlives it: locals are destroyed in reverse order, so
    // the list stays held until the form is gone.
    const TListHeld held(&Contractors());
    std::unique_ptr<TeModulKontrahenci> form(CreateForm<TeModulKontrahenci>());
    // A module: each change made in it is on disk as it is made.
    form->SetIsStep(false);
    return form->ShowModal() == mrOk;
}

void RegisterContractorsModule() { RegisterModuleForm(217, FormClassOf<TeModulKontrahenci>()); }
