/*
 * Builds the dialog that enters a supplier's invoice and turns its fields into a TFakturaZakupowa
 * in the purchases list. The constructor docks three columns in a scroll area and has the party,
 * goods, payment and dates panels created in host panels. Those panels are reached through free
 * functions that take no dialog, so a source document can be loaded into them only after the form
 * is constructed. showEvent sets the option defaults, and bOKClick checks, fills, adds and commits
 * in that order. The modal result tells the caller whether the invoice was kept.
 */
#include "documents/NowaFakturaZakupowa.h"

#include "core/ErrorRoutines.h"
#include "core/Options.h"
#include "core/UiHooks.h"
#include "data/DataCommit.h"
#include "data/DocumentNumbers.h"
#include "data/PartyItem.h"
#include "documents/DocumentsParts.h"
#include "documents/DocumentLists.h"
#include "documents/NowaFaktura.h"
#include "documents/Faktura.h"
#include "documents/PanelDaty.h"
#include "documents/PanelKontrahent.h"
#include "documents/PanelPlatnosci.h"
#include "documents/PanelTowary.h"
#include "documents/TowaryItem.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "ui/ColorButton.h"
#include "ui/DateEdit.h"
#include "ui/DockLayout.h"
#include "ui/LookupCombo.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"
#include "ui/WaitCursor.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>

#include <algorithm>
#include <memory>

namespace {

// Item data role for a choice's own index, which may differ from its row. It lies above
// Qt::UserRole, so it does not clash with the roles Qt uses for text, icons and the like.
constexpr int kIndexRole = Qt::UserRole + 31;

// The least room of the three columns: the party's, the booking's and between
// them the dates with the currency, the goods chooser and the three sums.
constexpr QSize kLeastBody(1000, 560);

TvqxPanel *PurchaseHost(QWidget *parent, const char *name, TAlign align)
{
    auto *panel = new TvqxPanel(parent, align);
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

// A caption over a control, both docked at the top of the column.
template <class T> T *Labelled(QWidget *column, const char *name, const QString &caption, T *control)
{
    auto *label = new QLabel(caption, column);
    SetAlign(label, alTop);
    control->setObjectName(QString::fromLatin1(name));
    SetAlign(control, alTop);
    // Handed back with its own type, so the constructor can make, place and store a control in one
    // expression.
    return control;
}

// Rows follow the order of the list, not the indexes, so each index is stored beside its text.
// Choices with indexes 3, 4 and 5 land in rows 0, 1 and 2, and row 1 carries 4.
void FillChoices(QComboBox *combo, const TChoiceList &choices)
{
    combo->clear();
    for (const TChoice &c : choices) {
        combo->addItem(c.Text);
        combo->setItemData(combo->count() - 1, c.Index, kIndexRole);
    }
}

// Looks the row up by the stored index. findData gives -1 when no row carries it, and row 0 is
// then taken: with rows carrying 3, 4 and 5, index 5 selects row 2 and index 9 falls back to row
// 0.
void SelectChoice(QComboBox *combo, int index)
{
    const int row = combo->findData(index, kIndexRole);
    combo->setCurrentIndex(row < 0 ? 0 : row);
}

// The counterpart of SelectChoice: gives the stored index and not the row, or 0 when the combo has
// no current row.
int ChosenIndex(const QComboBox *combo)
{
    return combo->currentIndex() < 0 ? 0 : combo->itemData(combo->currentIndex(), kIndexRole).toInt();
}

} // namespace

// Order matters in here: the hosts come before the panels created in them, the combos before their
// choices, and the signal of cbBrutto last, when the goods panel its handler reaches exists.
TeNowaFakturaZakupowa::TeNowaFakturaZakupowa(QWidget *parent) : TVqxForm(parent)
{
    setObjectName(QStringLiteral("TeNowaFakturaZakupowa"));
    setWindowTitle(QStringLiteral("Nowa faktura zakupowa"));
    // Between the party and the booking columns the lines need the room of a
    // 1024 x 768 screen: the goods chooser, the name column and the sums
    // whole (the window is fitted to a smaller screen when shown).
    resize(1010, 720);

    TvqxPanel *pDolny = AddNewDocumentButtons(this, bOK, bDrukuj, bAnuluj, [this](bool print) { bOKClick(print); });
    vqxColorButton1 = new TvqxColorButton(pDolny);
    vqxColorButton1->setObjectName(QStringLiteral("vqxColorButton1"));
    vqxColorButton1->SetCaptionGlyph(QStringLiteral("Towary"), b_Dodaj);
    SetAlign(vqxColorButton1, alLeft);
    pm = new QMenu(this);
    pm->setObjectName(QStringLiteral("pm"));
    // Both menu slots run inside GuardedCall, as a handler such as Nowytowar1Click can raise an
    // error and Qt does not support exceptions leaving a slot.
    Wstawtowarylubusugizbazydanych1 =
        pm->addAction(QStringLiteral(u"Wstaw towary lub usługi z bazy danych"), this,
                      [this] { GuardedCall([this] { bMagazynClick(); }); });
    Wstawtowarylubusugizbazydanych1->setObjectName(QStringLiteral("Wstawtowarylubusugizbazydanych1"));
    Nowytowar1 = pm->addAction(QStringLiteral("Nowy towar"), this, [this] { GuardedCall([this] { Nowytowar1Click(); }); });
    Nowytowar1->setObjectName(QStringLiteral("Nowytowar1"));
    // popup returns at once and does not wait for a choice, so the chosen action arrives later
    // through its own slot.
    vqxColorButton1->SetOnClick([this] { pm->popup(vqxColorButton1->mapToGlobal(QPoint(0, 0))); });

    // The three columns keep the width they need: on a smaller screen the
    // window shrinks to it and they scroll above the buttons, instead of
    // cutting the captions, the currency and the sums of the lines.
    sbTresc = new QScrollArea(this);
    sbTresc->setObjectName(QStringLiteral("sbTresc"));
    sbTresc->setFrameShape(QFrame::NoFrame);
    // The body grows with the window but not below its minimum size. In a view 800 wide a body of
    // at least 1000 keeps its width and gets a scroll bar.
    sbTresc->setWidgetResizable(true);
    SetAlign(sbTresc, alClient);
    // Made without a parent, because setWidget below passes it to the scroll area, which then owns
    // it.
    auto *pTresc = new QWidget;
    pTresc->setObjectName(QStringLiteral("pTresc"));
    // A floor that is raised below once the goods panel knows its least width: the larger of 1000
    // and 280 + that width + 250. A goods panel of 600 gives 1130, one of 400 leaves 1000.
    pTresc->setMinimumSize(kLeastBody);
    sbTresc->setWidget(pTresc);

    // The number, the booking and the stock at the right.
    pDane = PurchaseHost(pTresc, "pDane", alRight);
    // Fixed, so that width() already gives 250 when the least width of the body is summed below,
    // before any layout has run.
    pDane->setFixedWidth(250);
    pDane->setContentsMargins(6, 6, 6, 6);
    eNumer = Labelled(pDane, "eNumer", QStringLiteral(u"Numer faktury dostawcy:"), new TvqxLuEdit(pDane));
    cbBrutto = new QCheckBox(QStringLiteral("ceny brutto"), pDane);
    cbBrutto->setObjectName(QStringLiteral("cbBrutto"));
    SetAlign(cbBrutto, alTop);
    cbRodzajKsiazka = Labelled(pDane, "cbRodzajKsiazka", QStringLiteral(u"Kolumna książki:"), new TvqxLuCombo(pDane));
    cbRodzajVAT = Labelled(pDane, "cbRodzajVAT", QStringLiteral(u"Rozliczenie VAT:"), new TvqxLuCombo(pDane));
    eInnaDataKsiegowaniaDoKPiR = Labelled(pDane, "eInnaDataKsiegowaniaDoKPiR",
                                          QStringLiteral(u"Inna data księgowania do KPiR:"), new TvqxDateEdit(pDane));
    eInnaDataKsiegowaniaDoVAT = Labelled(pDane, "eInnaDataKsiegowaniaDoVAT",
                                         QStringLiteral(u"Inna data księgowania do VAT:"), new TvqxDateEdit(pDane));
    cbDodajDoMagazynu = new QCheckBox(QStringLiteral(u"dodaj towary do magazynu"), pDane);
    cbDodajDoMagazynu->setObjectName(QStringLiteral("cbDodajDoMagazynu"));
    SetAlign(cbDodajDoMagazynu, alTop);
    // Only listed choices may be taken, since ChosenIndex reads the index stored with a row and
    // typed text would have none.
    for (TvqxLuCombo *combo : {cbRodzajKsiazka, cbRodzajVAT})
        combo->setEditable(false);

    auto *pLewy = PurchaseHost(pTresc, "pDuzyLewy", alLeft);
    pLewy->setMinimumWidth(280);
    pKontrahent = PurchaseHost(pLewy, "pKontrahent", alClient);
    auto *pSrodek = PurchaseHost(pTresc, "pSrodek", alClient);
    pDaty = PurchaseHost(pSrodek, "pDaty", alTop);
    pPlatnosc = PurchaseHost(pSrodek, "pPlatnosc", alBottom);
    pTowary = PurchaseHost(pSrodek, "pTowary", alClient);

    PanelKontrahentCreate(pKontrahent, 6, true);
    // The body keeps the goods chooser's line whole between the two columns.
    if (const TePanelTowary *goods = PanelTowaryCreate(pTowary, 13, 1, 6, 0x073F, false))
        pTresc->setMinimumWidth(std::max(kLeastBody.width(), pLewy->minimumWidth() + goods->LeastWidth() +
                                                                 pDane->width()));
    PanelPlatnosciCreate(pPlatnosc);
    PanelDatyCreate(pDaty, true, false, true, true);
    TChoiceList choices;
    FillBookColumns(choices, {3, 4, 5, 6, 7, 8});
    // FillChoices copies texts and indexes into the combo, so the same list can be filled again
    // for the next one.
    FillChoices(cbRodzajKsiazka, choices);
    FillBookingModes(choices);
    FillChoices(cbRodzajVAT, choices);
    connect(cbBrutto, &QCheckBox::toggled, this, [this] { GuardedCall([this] { cbBruttoClick(); }); });
}

// Runs at each show, so a later show puts both combos back to the defaults from the options.
void TeNowaFakturaZakupowa::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    GuardedCall([this] {
        SelectChoice(cbRodzajKsiazka, Opcje().DomyslnaKsiazkaZakup);
        SelectChoice(cbRodzajVAT, Opcje().DomyslnyVAT);
        // Called directly because the box emits toggled only on a change; the goods panel thus
        // matches it even when it was never touched.
        cbBruttoClick();
    });
}

// Kind 13 is also what the constructor created the goods panel with. The invoice gets the same
// choice through SetGrossPrices in bOKClick, so the two must agree.
void TeNowaFakturaZakupowa::cbBruttoClick() { PanelTowarySetKind(cbBrutto->isChecked() ? 14 : 13); }

void TeNowaFakturaZakupowa::bMagazynClick() { DocumentsServices().ShowModulTowary(); }

// The good is edited before it belongs to any list, so a cancelled edit leaves nothing behind: the
// unique_ptr destroys it.
void TeNowaFakturaZakupowa::Nowytowar1Click()
{
    auto towar = std::make_unique<TTowaryItem>();
    if (!DocumentsServices().EditTowar(towar.get()))
        return;
    // Looked up while the unique_ptr still owns the good, so the error for a missing list does not
    // leak it.
    tVqxList *goods = WarehouseList(1);
    if (!goods)
        RaiseError(QStringLiteral(u"Baza towarów nie jest dostępna."));
    TTowaryItem *added = towar.release();
    goods->Add(added);
    PanelTowaryAddGoods(added);
}

// Every check and every panel read comes before Add. An error raised up to there destroys the
// half-filled document and leaves the purchases list as it was.
void TeNowaFakturaZakupowa::bOKClick(bool print)
{
    tVqxList *purchases = PurchasesList();
    if (!purchases)
        RaiseError(QStringLiteral(u"Lista faktur zakupowych nie została jeszcze utworzona."));
    tVqxItem *user = GetOrCreateCurrentUser();
    PanelKontrahentRequireContractor();
    PanelTowaryValidate();
    const QString number = eNumer->text().trimmed();
    if (number.isEmpty())
        RaiseError(QStringLiteral(u"Musisz podać unikalny numer faktury zakupowej!\r\n"
                                  u"Numer użyty zostanie do weryfikacji księgowania."));
    // No result yet: mrOk or mrCancel is set further down, once the commit has been tried.
    SetModalResult(mrNone);
    // The number is the supplier's own, so two suppliers may well share one; a duplicate is
    // therefore put to the user and not refused outright. Declining raises an error before a
    // document is made.
    if (auto *same = dynamic_cast<TCustomFaktura *>(FindDocumentByNumber(purchases, number, false)))
        if (!UiHooks().MessageDialog(
                QStringLiteral(u"Dokument o tym numerze już istnieje! Czy na pewno zapisać kolejny taki dokument?\r\n") +
                same->GetTitle()))
            RaiseError(QStringLiteral(u"Przerwałem wprowadzanie dokumentu."));

    auto document = std::make_unique<TFakturaZakupowa>();
    // The reference stays usable after release() below, when the list holds the object and the
    // unique_ptr is empty.
    TFakturaZakupowa &d = *document;
    d.DaneFirmy = user->Dane;
    PanelKontrahentGetDane(d.DaneKontrahenta.Edit());
    d.SetKpirBookingDate(eInnaDataKsiegowaniaDoKPiR->Date());
    d.SetVatBookingDate(eInnaDataKsiegowaniaDoVAT->Date());
    d.SetPurchaseVatKind(ChosenIndex(cbRodzajVAT));
    d.SetGrossPrices(cbBrutto->isChecked());
    d.SetNumber(number);
    PanelTowaryFillDocument(d);
    // One column is chosen for the whole invoice but kept on each line, so this must follow
    // PanelTowaryFillDocument, which supplies the lines.
    const int column = ChosenIndex(cbRodzajKsiazka);
    for (qsizetype i = 0; i < d.LineCount(); ++i)
        if (TTowaryItem *line = d.Line(i))
            line->SetBookColumn(column);
    PanelDatyApply(d);
    // Paid on the payment panel: paid by the whole invoice, so its lines,
    // dates and number come first.
    PanelPlatnosciApply(d);

    // Made before the invoice joins the list, so that Add and the stock change after it can be
    // undone if the commit fails.
    TStepTakeBack takeBack;
    purchases->Add(document.release());
    m_document = &d;
    // The invoice exists: the rest runs to the end and the dialog closes,
    // with OK once the invoice is on disk with its stock, else taken back.
    GuardedCall([this, &d] {
        // Stock grows only with the option on and the box ticked. A failure here ends this guarded
        // step alone, and the commit is still tried.
        if (Opcje().StanyMagazynowe && cbDodajDoMagazynu->isChecked())
            d.AddStock();
    });
    GuardedCall([purchases, &d] { purchases->SetCurrent(&d); });
    // On false the invoice has left the list again, so m_document is cleared and d is not used any
    // more.
    if (!takeBack.CommitIssuedOrTakeBack(d.Number(), purchases)) {
        m_document = nullptr;
        SetModalResult(mrCancel);
        return;
    }
    // Set ahead of printing, so a failed printout cannot turn a stored invoice into a cancelled
    // dialog.
    SetModalResult(mrOk);
    // Printed only once on disk.
    if (print)
        GuardedCall([&d] { d.Drukuj(); });
}

namespace {

// The right to add is checked before anything is built. prepare runs between construction and
// ShowModal, because the panels it fills are created by the form's constructor.
template <class Prepare> bool RunZakupowa(Prepare prepare)
{
    RequireAddRight(PurchasesList());
    SetWaitCursor();
    std::unique_ptr<TeNowaFakturaZakupowa> form(CreateForm<TeNowaFakturaZakupowa>());
    prepare();
    RestoreDefaultCursor();
    return form->ShowModal() == mrOk;
}

} // namespace

// The party, lines and dates come from the source, but not its number: the supplier's number has
// to be typed, and bOKClick refuses an empty one.
bool NowaFakturaZakupowa(TCustomFaktura *source)
{
    return RunZakupowa([source] {
        if (!source)
            return;
        PanelKontrahentSetDane(source->DaneKontrahenta);
        PanelTowaryLoadDocument(*source);
        PanelDatyLoadDocument(*source);
    });
}

bool NowaFakturaZakupowaDialog() { return NowaFakturaZakupowa(nullptr); }

void RegisterNowaFakturaZakupowa()
{
    // The registry holds a factory, not a form, so the right to add is checked anew each time the
    // entry is opened.
    RegisterNewDocumentForm(13, {&TeNowaFakturaZakupowa::staticMetaObject, [] {
                                     RequireAddRight(PurchasesList());
                                     return static_cast<TVqxForm *>(new TeNowaFakturaZakupowa);
                                 }});
    // A source that is no TCustomFaktura casts to null, which opens the dialog empty.
    DocumentsServices().NowaFakturaZakupowa.Register(
        [](tVqxObject *source) { return NowaFakturaZakupowa(dynamic_cast<TCustomFaktura *>(source)); });
}
