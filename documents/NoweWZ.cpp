/*
 * Makes the warehouse notes: goods issued (WZ), received (PZ) and moved between two warehouses
 * (MM). One dialog class serves WZ and PZ, with a flag that picks the numbering, the goods
 * offered, the document class and the direction of the stock; MM has its own class with two
 * warehouse combos. Both bZakoncz methods check, fill a document from the shared panels, add it to
 * the list and leave the rest to AfterAdded. The dialog ends with OK, and prints if asked, only
 * when the note reached the disk. Opening through RunDialog or the registry requires stock
 * handling to be on and the right to add.
 */
#include "documents/NoweWZ.h"

#include "core/ErrorRoutines.h"
#include "core/Options.h"
#include "data/DataCommit.h"
#include "data/PartyItem.h"
#include "documents/DocumentsParts.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/NowaFaktura.h"
#include "documents/PanelDaty.h"
#include "documents/PanelKontrahent.h"
#include "documents/PanelNumer.h"
#include "documents/PanelPlatnosci.h"
#include "documents/PanelTowary.h"
#include "documents/Pickers.h"
#include "documents/TowaryItem.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/DockLayout.h"
#include "ui/HtmlComboBox.h"
#include "ui/LookupCombo.h"
#include "ui/PickDialog.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"
#include "ui/WaitCursor.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSet>

#include <algorithm>
#include <memory>

namespace {

// The goods panel of the warehouse notes: kinds 10 (WZ), 11 (PZ), 12 (MM),
// register prices, the warehouse columns. A note that issues or moves goods
// offers the goods in stock; a receipt offers every good whatever its stock
// (goods are received precisely when there are none, the opening stock of a
// new base among them), but no services, which are never in stock.
constexpr int kPriceModeRegister = 2;
constexpr int kGoodsInStock = 3;
constexpr int kGoodsOnly = 1;
constexpr quint16 kWarehouseColumns = 0x003F;
// Counts distinct, non-empty texts, as blanks and repeats are dropped before they reach the list.
constexpr int kMaxEarlierTexts = 51;
// The least height of a WZ or PZ note's dialog: the number, the dates, a few
// lines of goods with their sums, and the rows and buttons below.
constexpr int kLeastNoteHeight = 480;

TvqxPanel *WzHost(QWidget *parent, const char *name, TAlign align)
{
    auto *panel = new TvqxPanel(parent, align);
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

// The steps after the note is in its list: each runs, each failure shown on
// its own, then the note goes to disk with the stock it moved. True when it
// did; a commit not made took the note back with its stock and its number
// (takeBack, made before the note joined its list) and told the user, and
// the dialog closes as cancelled.
bool AfterAdded(TStepTakeBack &takeBack, tVqxList *notes, TCustomFaktura &note, const std::function<void()> &stock)
{
    // Reached only after the note has joined its list, so an attempt refused by an earlier check
    // never commits the number.
    GuardedCall([] { PanelNumerCommit(); });
    GuardedCall([&stock] {
        // With stock handling off the note is still stored, just without moving anything. stock is
        // the caller's own step: taking off, adding or moving.
        if (Opcje().StanyMagazynowe)
            stock();
    });
    // Guarded by itself, so that a failure to select the note does not keep the commit below from
    // running.
    GuardedCall([notes, &note] { notes->SetCurrent(&note); });
    // The one result that counts: the callers turn it into mrOk or mrCancel, while failures of the
    // steps above do not change it.
    return takeBack.CommitIssuedOrTakeBack(note.Number(), notes);
}

// The dates panel of the notes: the issue date alone.
void WarehouseDates(QWidget *host)
{
    // The flags do not remove the delivery part, so it is hidden here once the panel exists. When
    // no panel comes back there is nothing to hide.
    if (TePanelDaty *dates = PanelDatyCreate(host, false, false, false, false))
        dates->pDostawa->hide();
}

// Gives a reference, so the callers need no null check: a missing list raises the error before it
// could be dereferenced.
tVqxList &NotesListOrError()
{
    tVqxList *notes = WarehouseNotesList();
    if (!notes)
        RaiseError(QStringLiteral(u"Lista dokumentów magazynowych nie została jeszcze utworzona."));
    return *notes;
}

// The phrase passed in becomes the subject of the second sentence, so it has to be a noun phrase:
// "Drukowanie WZ" gives "Drukowanie WZ nie jest możliwe."
QString StockOffMessage(const QString &what)
{
    return QStringLiteral(u"Obsługa stanów magazynowych jest wyłączona. ") + what +
           QStringLiteral(u" nie jest możliwe.\r\nPrzejdź do ustawień fakturowania i włącz obsługę magazynu.");
}

// Stock handling must be on for the warehouse notes.
void RequireStock(const QString &what)
{
    if (!Opcje().StanyMagazynowe)
        RaiseError(StockOffMessage(what));
}

// This and the two below keep the text in a static local: it is built at first use, and the direct
// call and the registry entry show the same wording.
const QString &WzWhat()
{
    static const QString text = QStringLiteral("Drukowanie WZ");
    return text;
}
const QString &PzWhat()
{
    static const QString text = QStringLiteral("Drukowanie PZ");
    return text;
}
const QString &MmWhat()
{
    static const QString text = QStringLiteral(u"Wykonanie przesunięcia MM");
    return text;
}

// Both checks stand before the wait cursor and the form, so a refusal builds no dialog and leaves
// the cursor as it was.
template <class T> bool RunDialog(const QString &what)
{
    RequireStock(what);
    RequireAddRight(WarehouseNotesList());
    SetWaitCursor();
    std::unique_ptr<T> form(CreateForm<T>());
    RestoreDefaultCursor();
    return form->ShowModal() == mrOk;
}

} // namespace

// ---------------------------------------------------------------------------
// WZ and PZ

TeNowyDokumentMagazynowy::TeNowyDokumentMagazynowy(bool wz, QWidget *parent) : TVqxForm(parent), m_wz(wz)
{
    // One class under two object names, so code that looks at the name can still tell a WZ dialog
    // from a PZ one.
    setObjectName(wz ? QStringLiteral("TeNoweWZ") : QStringLiteral("TeNowePZ"));
    setWindowTitle(wz ? QStringLiteral("Wydanie magazynowe - WZ") : QStringLiteral(u"Przyjęcie magazynowe - PZ"));
    resize(1000, 660);

    AddNewDocumentButtons(this, bOK, bDrukuj, bAnuluj, [this](bool print) { bZakoncz(print); });

    auto *pOpcje = WzHost(this, "pOpcje", alBottom);
    auto *lbRodzaj = new QLabel(QStringLiteral("Rodzaj:"), pOpcje);
    SetAlign(lbRodzaj, alLeft);
    cbRodzaj = new TvqxHTMLComboBox(pOpcje);
    cbRodzaj->setObjectName(QStringLiteral("cbRodzaj"));
    if (wz)
        cbRodzaj->SetItems({QStringLiteral(u"WZ: Wydanie na zewnątrz"), QStringLiteral(u"W: Magazyn wyda"),
                            QStringLiteral(u"RW: Rozchód wewnętrzny")});
    else
        cbRodzaj->SetItems({QStringLiteral(u"PZ: Przyjęcie z zewnątrz"), QStringLiteral(u"P: Magazyn przyjmie"),
                            QStringLiteral(u"PW: Przyjęcie z produkcji")});
    // The position has a meaning: bZakoncz turns index 1 and index 2 into flags of the document,
    // so the WZ and the PZ entries above must keep a matching order.
    cbRodzaj->SetItemIndex(0);
    cbRodzaj->setMinimumWidth(240);
    SetAlign(cbRodzaj, alLeft);
    cbDodatkoweTeksty = new QCheckBox(QStringLiteral("dodatkowe teksty"), pOpcje);
    cbDodatkoweTeksty->setObjectName(QStringLiteral("cbDodatkoweTeksty"));
    SetAlign(cbDodatkoweTeksty, alLeft);
    // Taken from the size hint, so the row follows the font and style; 6 pixels are left over as a
    // margin.
    pOpcje->setFixedHeight(cbRodzaj->sizeHint().height() + 6);

    pDoFaktury = WzHost(this, "pDoFaktury", alBottom);
    auto *lbDoFaktury = new QLabel(QStringLiteral("Do faktury nr:"), pDoFaktury);
    SetAlign(lbDoFaktury, alLeft);
    eDoFaktury = new TvqxLuEdit(pDoFaktury);
    eDoFaktury->setObjectName(QStringLiteral("eDoFaktury"));
    eDoFaktury->setMinimumWidth(200);
    SetAlign(eDoFaktury, alLeft);
    bZnajdzFakture = new TvqxClickableLabel(pDoFaktury);
    bZnajdzFakture->setObjectName(QStringLiteral("bZnajdzFakture"));
    bZnajdzFakture->SetCaption(wz ? QStringLiteral(u"<u>Znajdź fakturę</u> (pozycje z faktury)")
                                  : QStringLiteral(u"<u>Znajdź fakturę zakupową</u> (pozycje z faktury)"));
    SetAlign(bZnajdzFakture, alLeft);
    bZnajdzFakture->SetOnClick([this] { bZnajdzFaktureClick(); });
    pDoFaktury->setFixedHeight(eDoFaktury->sizeHint().height() + 6);

    pDodatkoweTeksty = WzHost(this, "pDodatkoweTeksty", alBottom);
    // Fills the memo and button members passed to it, so the click handlers can be attached only
    // after this call.
    AddExtraTextMemos(pDodatkoweTeksty, "mDodatkowyTekstPrzed", mDodatkowyTekstPrzed, bPoprzedniTekstPrzed,
                      "mDodatkowyTekstPo", mDodatkowyTekstPo, bPoprzedniTekstPo);
    bPoprzedniTekstPrzed->SetOnClick([this] { bPoprzedniTekstPrzedClick(); });
    bPoprzedniTekstPo->SetOnClick([this] { bPoprzedniTekstPoClick(); });

    auto *pDuzyLewy = WzHost(this, "pDuzyLewy", alLeft);
    // This width also enters the least width of the window below: 280 plus that of the goods
    // panel, so a goods panel of 500 gives 780.
    pDuzyLewy->setMinimumWidth(280);
    pLewy = WzHost(pDuzyLewy, "pLewy", alClient);
    auto *pSrodek = WzHost(this, "pSrodek", alClient);
    pNumer = WzHost(pSrodek, "pNumer", alTop);
    pDaty = WzHost(pSrodek, "pDaty", alTop);
    pTowary = WzHost(pSrodek, "pTowary", alClient);

    // These notes have no payment panel, so the shared payment state is cleared instead of a panel
    // being created.
    PanelPlatnosciClear();
    PanelKontrahentCreate(pLewy, 6, true);
    // The address of the scheme in the options is passed, so WZ and PZ each count in their own
    // numbering while both check against the one list of warehouse notes.
    PanelNumerCreate(pNumer, wz ? &Opcje().NumerWZ : &Opcje().NumerPZ, WarehouseNotesList());
    WarehouseDates(pDaty);
    const TePanelTowary *goods = PanelTowaryCreate(pTowary, wz ? 10 : 11, kPriceModeRegister,
                                                   wz ? kGoodsInStock : kGoodsOnly, kWarehouseColumns, false);
    // Never narrower than the party column beside the goods chooser's line
    // whole, nor lower than a few lines of goods with the rows below them.
    if (goods)
        setMinimumSize(pDuzyLewy->minimumWidth() + goods->LeastWidth(), kLeastNoteHeight);

    connect(cbDodatkoweTeksty, &QCheckBox::toggled, this,
            [this] { GuardedCall([this] { cbDodatkoweTekstyClick(); }); });
}

void TeNowyDokumentMagazynowy::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    // A new check box is unticked and emits nothing until it changes, so the panel of extra texts
    // gets its first state, hidden, from this call.
    GuardedCall([this] { cbDodatkoweTekstyClick(); });
}

void TeNowyDokumentMagazynowy::cbDodatkoweTekstyClick()
{
    pDodatkoweTeksty->setVisible(cbDodatkoweTeksty->isChecked());
}

namespace {

// The pick of an earlier text; a chosen one replaces the memo's text.
void PickEarlierText(QPlainTextEdit *memo, bool before)
{
    // An empty list is refused by the pick dialog with its own message.
    const QStringList texts = EarlierWarehouseTexts(before);
    // Stays empty when nothing is picked, and the memo then keeps what was typed into it.
    QString chosen;
    PickString(texts, QStringLiteral(u"Wybierz jeden z tekstów"), QStringLiteral("Dodatkowy tekst"), QString(),
               chosen);
    if (!chosen.isEmpty())
        memo->setPlainText(chosen);
}

} // namespace

void TeNowyDokumentMagazynowy::bPoprzedniTekstPrzedClick() { PickEarlierText(mDodatkowyTekstPrzed, true); }

void TeNowyDokumentMagazynowy::bPoprzedniTekstPoClick() { PickEarlierText(mDodatkowyTekstPo, false); }

// The two kinds read the lines in opposite directions: of three lines a WZ adds 0, 1, 2 from a
// sales invoice, a PZ 2, 1, 0 from a purchase invoice. Null lines are skipped. The panel is not
// cleared here first, so the lines are added to the goods already entered. The number put into
// eDoFaktury is what bZakoncz later stores as the follow-up document.
void TeNowyDokumentMagazynowy::bZnajdzFaktureClick()
{
    if (m_wz) {
        TCustomFaktura *invoice = ChooseFaktura(QStringLiteral(u"Do której faktury wystawić WZtkę?"), 0, 0);
        for (qsizetype i = 0; i < invoice->LineCount(); ++i)
            if (TTowaryItem *line = invoice->Line(i))
                PanelTowaryAddItem(line, true);
        eDoFaktury->setText(invoice->Number());
        return;
    }
    TCustomFaktura *invoice =
        ChooseFakturaZakupowa(QStringLiteral(u"Do której faktury wystawić PZtkę?"), 0, 0);
    // A purchase invoice's lines are taken from the last to the first, each
    // below the one added before.
    for (qsizetype i = invoice->LineCount() - 1; i >= 0; --i)
        if (TTowaryItem *line = invoice->Line(i))
            PanelTowaryAddItem(line, true);
    eDoFaktury->setText(invoice->Number());
}

// Whatever can refuse the note comes before it joins the list: the list, user and contractor, then
// the number, the lines and the stock. An error up to there leaves the list and the stock
// untouched.
void TeNowyDokumentMagazynowy::bZakoncz(bool print)
{
    tVqxList &notes = NotesListOrError();
    tVqxItem *user = GetOrCreateCurrentUser();
    PanelKontrahentRequireContractor();
    SetModalResult(mrNone);
    PanelNumerSprawdz();
    PanelTowaryValidate();
    // Only an issue can ask for more than there is, so a receipt skips this question.
    if (m_wz)
        PanelTowaryConfirmStock();

    std::unique_ptr<TCustomFaktura> document;
    if (m_wz)
        document = std::make_unique<TWZtka>();
    else
        document = std::make_unique<TPZtka>();
    // The list holds the object after release() below, and this reference goes on being used for
    // the stock and the printing.
    TCustomFaktura &d = *document;
    d.DaneFirmy = user->Dane;
    PanelKontrahentGetDane(d.DaneKontrahenta.Edit());
    PanelTowaryFillDocument(d);
    PanelDatyApply(d);
    QString number;
    PanelNumerGetNumer(number);
    d.SetNumber(number);
    // The two flags record the kind of note chosen in cbRodzaj. Index 0 (WZ or PZ) leaves both
    // false, 1 (W or P) sets the first and 2 (RW or PW) the second, so they are never both true.
    d.SetRrInvoice(cbRodzaj->ItemIndex() == 1);
    d.SetVatInvoice(cbRodzaj->ItemIndex() == 2);
    // isVisibleTo asks whether the row itself was hidden within the dialog, whatever the state of
    // the window; the number in a hidden row is not stored.
    if (pDoFaktury->isVisibleTo(this))
        d.SetFollowUpDocument(eDoFaktury->text());
    if (m_wz)
        d.SetPaid(true);
    // Both memos are read whether or not their panel is showing, so unticking the box hides a text
    // but does not drop it from the note.
    d.SetTextBeforeLines(mDodatkowyTekstPrzed->toPlainText());
    d.SetTextAfterLines(mDodatkowyTekstPo->toPlainText());

    // Must be made before Add: it covers the change to the list and the stock, which AfterAdded
    // undoes through it when the commit fails.
    TStepTakeBack takeBack;
    notes.Add(document.release());
    m_document = &d;
    // The direction of the stock is settled here and run inside AfterAdded, which skips it when
    // stock handling is off.
    const bool issued = AfterAdded(takeBack, &notes, d, [this, &d] {
        if (m_wz)
            d.TakeStockOff();
        else
            d.AddStock();
    });
    // A note taken back is no longer in the list, so the member must not go on pointing at it.
    if (!issued)
        m_document = nullptr;
    SetModalResult(issued ? mrOk : mrCancel);
    // Printed as issued only once on disk.
    if (issued && print)
        GuardedCall([&d] { d.Drukuj(); });
}

// ---------------------------------------------------------------------------
// MM

TeNoweMM::TeNoweMM(QWidget *parent) : TVqxForm(parent)
{
    setObjectName(QStringLiteral("TeNoweMM"));
    setWindowTitle(QStringLiteral(u"Przesunięcie magazynowe - MM"));
    resize(860, 600);

    AddNewDocumentButtons(this, bOK, bDrukuj, bAnuluj, [this](bool print) { bZakoncz(print); });

    auto *pMagazyny = WzHost(this, "pMagazyny", alTop);
    // Both combos are built by the same steps and filled with the same warehouses, so a position
    // means the same warehouse in each.
    const auto combo = [pMagazyny](const char *name, const QString &caption) {
        auto *label = new QLabel(caption, pMagazyny);
        SetAlign(label, alLeft);
        auto *box = new TvqxLuCombo(pMagazyny);
        box->setObjectName(QString::fromLatin1(name));
        box->setEditable(false);
        box->setMinimumWidth(220);
        SetAlign(box, alLeft);
        FillWarehouseCombo(box);
        return box;
    };
    cbMMskad = combo("cbMMskad", QStringLiteral("Z magazynu:"));
    cbMMdokad = combo("cbMMdokad", QStringLiteral("Do magazynu:"));
    // With two or more warehouses the target starts on the second, so that it need not be changed
    // from the first. With one or none there is no other to choose.
    if (cbMMdokad->count() > 1)
        cbMMdokad->setCurrentIndex(1);
    pMagazyny->setFixedHeight(cbMMskad->sizeHint().height() + 8);

    auto *pSrodek = WzHost(this, "pSrodek", alClient);
    pNumer = WzHost(pSrodek, "pNumer", alTop);
    pDaty = WzHost(pSrodek, "pDaty", alTop);
    pTowary = WzHost(pSrodek, "pTowary", alClient);
    PanelPlatnosciClear();
    PanelNumerCreate(pNumer, &Opcje().NumerMM, WarehouseNotesList());
    WarehouseDates(pDaty);
    PanelTowaryCreate(pTowary, 12, kPriceModeRegister, kGoodsInStock, kWarehouseColumns, false);

    // Connected last, so that filling the combos and moving the target to row 1 do not call
    // cbMMchange before the goods panel exists. showEvent makes the first call.
    for (QComboBox *box : {static_cast<QComboBox *>(cbMMskad), static_cast<QComboBox *>(cbMMdokad)})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { GuardedCall([this] { cbMMchange(); }); });
}

void TeNoweMM::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    GuardedCall([this] { cbMMchange(); });
}

// Compares the warehouse lists behind the combos and not their rows. Both combos turn yellow when
// either has no list or both lead to the same one, and white otherwise; choosing warehouse 1 twice
// turns them yellow.
void TeNoweMM::cbMMchange()
{
    tVqxList *source = GetWarehouseList(cbMMskad);
    tVqxList *target = GetWarehouseList(cbMMdokad);
    const bool warn = !source || !target || source == target;
    const QColor colour = warn ? QColor(0xFF, 0xFF, 0x00) : QColor(0xFF, 0xFF, 0xFF);
    for (QComboBox *box : {static_cast<QComboBox *>(cbMMskad), static_cast<QComboBox *>(cbMMdokad)}) {
        QPalette palette = box->palette();
        // Which of the two roles fills the box depends on the style and on whether the combo is
        // editable, so both get the colour.
        palette.setColor(QPalette::Base, colour);
        palette.setColor(QPalette::Button, colour);
        box->setPalette(palette);
    }
    // The goods on offer follow the source warehouse, as only what lies there can be moved. This
    // runs for a yellow pair too, with null when the source has no list.
    PanelTowarySetGoodsList(source);
}

// Follows the same order as the WZ and PZ version: checks, document, take-back, Add, AfterAdded.
// It differs in having no party panel and no kind to choose.
void TeNoweMM::bZakoncz(bool print)
{
    tVqxList &notes = NotesListOrError();
    tVqxItem *user = GetOrCreateCurrentUser();
    RequireCurrentContractor();
    PanelNumerSprawdz();
    PanelTowaryValidate();
    SetModalResult(mrNone);
    PanelTowaryConfirmStock();

    // Read once, so the numbers written into the note and the lists its stock moves between are
    // bound to agree.
    const int from = SelectedWarehouse(cbMMskad);
    const int to = SelectedWarehouse(cbMMdokad);
    auto document = std::make_unique<TMMka>();
    TMMka &d = *document;
    d.DaneFirmy = user->Dane;
    // A move stays within the firm, so the firm's own data also stand as the other party.
    d.DaneKontrahenta = user->Dane;
    PanelTowaryFillDocument(d);
    PanelDatyApply(d);
    QString number;
    PanelNumerGetNumer(number);
    d.SetNumber(number);
    // The same pair of flags as for RW and PW in the other dialog: the first off, the second on.
    d.SetRrInvoice(false);
    d.SetVatInvoice(true);
    // The direction is kept twice: here as readable text with the names shown at the time, and
    // below as the warehouse numbers. A warehouse renamed later therefore keeps its old name in
    // this text.
    d.SetTextBeforeLines(QStringLiteral(u"Przesunięcie magazynowe:\r\nz magazynu: ") + cbMMskad->currentText() +
                    QStringLiteral("\r\ndo magazynu: ") + cbMMdokad->currentText());
    d.SetTextAfterLines(QString());
    d.SetSourceWarehouse(from);
    d.SetTargetWarehouse(to);

    // Stands before Add for the same reason as in the WZ and PZ dialog: a failed commit must be
    // able to return the goods to the source.
    TStepTakeBack takeBack;
    notes.Add(document.release());
    m_document = &d;
    const bool issued =
        AfterAdded(takeBack, &notes, d, [&d, from, to] { d.MoveStock(WarehouseList(from), WarehouseList(to)); });
    if (!issued)
        m_document = nullptr;
    SetModalResult(issued ? mrOk : mrCancel);
    // Printed as issued only once on disk.
    if (issued && print)
        GuardedCall([&d] { d.Drukuj(); });
}

// ---------------------------------------------------------------------------

QStringList EarlierWarehouseTexts(bool before)
{
    QStringList texts;
    tVqxList *notes = WarehouseNotesList();
    if (!notes)
        return texts;
    QSet<QString> seen;
    const qsizetype count = notes->Count();
    // Walks the list from its start and stops at 51 texts found, so with more than that the ones
    // further on are left out. The sort comes after this cut and does not influence which texts
    // are kept.
    for (qsizetype i = 0; i < count && texts.size() < kMaxEarlierTexts; ++i) {
        const auto *note = dynamic_cast<const TCustomFaktura *>(notes->GetItem(i));
        if (!note)
            continue;
        const QString text = before ? note->TextBeforeLines() : note->TextAfterLines();
        // Notes holding "A", an empty text, "B" and "A" again give just "A" and "B".
        if (text.isEmpty() || seen.contains(text))
            continue;
        seen.insert(text);
        texts << text;
    }
    // QString compares by character code and not by the Polish alphabet, so a text starting with
    // "Ł" comes after one starting with "Z".
    std::sort(texts.begin(), texts.end());
    return texts;
}

bool ShowNoweWZ() { return RunDialog<TeNoweWZ>(WzWhat()); }
bool ShowNowePZ() { return RunDialog<TeNowePZ>(PzWhat()); }
bool ShowNoweMM() { return RunDialog<TeNoweMM>(MmWhat()); }

void RegisterNoweDokumentyMagazynowe()
{
    // The factory runs long after this function has returned, so the lambda captures what and make
    // by value; holding the reference would leave it dangling.
    const auto entry = [](int index, const QMetaObject *meta, const QString &what,
                          std::function<TVqxForm *()> make) {
        RegisterNewDocumentForm(index, {meta, [what, make] {
                                            // Checked at each opening, so switching stock handling
                                            // off in the options takes effect without registering
                                            // again.
                                            RequireStock(what);
                                            RequireAddRight(WarehouseNotesList());
                                            return make();
                                        }});
    };
    entry(38, &TeNowePZ::staticMetaObject, PzWhat(), [] { return static_cast<TVqxForm *>(new TeNowePZ); });
    entry(39, &TeNoweWZ::staticMetaObject, WzWhat(), [] { return static_cast<TVqxForm *>(new TeNoweWZ); });
    entry(40, &TeNoweMM::staticMetaObject, MmWhat(), [] { return static_cast<TVqxForm *>(new TeNoweMM); });
    // These services run the dialog to its end and return whether a note was made, while the
    // registry entries above only build a form and leave showing it to the caller.
    DocumentsServices().ShowNoweWZ.Register([] { return ShowNoweWZ(); });
    DocumentsServices().ShowNowePZ.Register([] { return ShowNowePZ(); });
    DocumentsServices().ShowNoweMM.Register([] { return ShowNoweMM(); });
}
