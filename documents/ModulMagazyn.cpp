/*
 * Builds the warehouse window: filters on top, a column of commands on the left, a context menu,
 * and a grid with one row per stock document. A changed filter calls RefreshList; the overrides
 * then supply the list, pick the entries that pass the filters and write the row texts and sums.
 * Commands act on the selected document or open a dialog through DocumentsServices, and those that
 * may change data refresh the grid afterwards. Deleting a document and moving its stock share one
 * order: open a TStepTakeBack, change the stock, then hand both to a commit function. The two sort
 * commands reorder the stored list itself, not just the view.
 */
#include "documents/ModulMagazyn.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/ShellOpen.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/DataCommit.h"
#include "data/PartyTexts.h"
#include "documents/DocumentCommands.h"
#include "documents/DocumentsParts.h"
#include "documents/DocumentFilters.h"
#include "documents/DocumentLists.h"
#include "documents/DocumentListParts.h"
#include "documents/Faktura.h"
#include "documents/GoodsLookup.h"
#include "documents/MagazynEdycjaRemanentu.h"
#include "documents/Pickers.h"
#include "documents/TowaryItem.h"
#include "documents/WarehouseStock.h"
#include "app/GridService.h"
#include "app/ListModuleParts.h"
#include "app/ModuleRegistry.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QStringBuilder>

namespace {

// The order must match the titles given to SetTitles in the constructor. StretchColumn in the
// header returns a bare 3, which is magKontrahent here, so a column inserted before it means
// changing that number too.
enum TMagazynColumn { magLp, magRodzaj, magNumer, magKontrahent, magData, magWartosc, magTresc, magCount };

} // namespace

// pFiltr, sg and belka belong to the base class and are already used here, so the base constructor
// has to have made them. The widgets made here get a Qt parent, which deletes them.
TeModulMagazyn::TeModulMagazyn(QWidget *parent) : TeModulListy(parent)
{
    setObjectName(QStringLiteral("TeModulMagazyn"));
    setWindowTitle(QStringLiteral("Magazyn"));

    auto *boxes = new QWidget(pFiltr);
    SetAlign(boxes, alTop);
    auto *grid = new QGridLayout(boxes);
    grid->setContentsMargins(4, 0, 4, 2);
    grid->setVerticalSpacing(0);
    // Next free column of the layout, shared by both helper lambdas: a check box takes one column
    // of row 0, a text field two columns of row 1.
    int at = 0;
    const auto box = [&](const char *name, const QString &caption, bool on) {
        auto *b = new QCheckBox(caption, boxes);
        b->setObjectName(QString::fromLatin1(name));
        b->setChecked(on);
        grid->addWidget(b, 0, at++);
        // Connected after setChecked, so the starting state does not fire a refresh. CollectItems
        // reads all the filter fields, and most of them are still unset while the first boxes are
        // being made.
        connect(b, &QCheckBox::toggled, this, [this] { GuardedCall([this] { RefreshList(); }); });
        return b;
    };
    cbWZ = box("cbWZ", QStringLiteral("WZ"), false);
    cbPZ = box("cbPZ", QStringLiteral("PZ i MM"), false);
    cbRemanent = box("cbRemanent", QStringLiteral("remanenty"), false);
    cbPokryteFaktura = box("cbPokryteFaktura", QStringLiteral(u"z fakturą"), false);
    cbNiePokryteFaktura = box("cbNiePokryteFaktura", QStringLiteral(u"bez faktury"), false);
    cbWstecz = box("cbWstecz", QStringLiteral(u"najnowsze u góry"), true);
    cbTresc = box("cbTresc", QStringLiteral(u"treść"), false);
    // Seven boxes leave the counter at 7, so column 7 takes the spare width and the boxes stay
    // together on the left. The fourth text field spans columns 6 and 7 and therefore grows with
    // the window.
    grid->setColumnStretch(at, 1);
    at = 0;
    const auto edit = [&](const char *name, const QString &placeholder) {
        auto *e = new QLineEdit(boxes);
        e->setObjectName(QString::fromLatin1(name));
        e->setPlaceholderText(placeholder);
        grid->addWidget(e, 1, at, 1, 2);
        at += 2;
        // Texts are applied on Enter, not at each keystroke. A toggled box also picks up texts
        // typed but not yet confirmed, because CollectItems reads all the filters at once.
        connect(e, &QLineEdit::returnPressed, this, [this] { GuardedCall([this] { RefreshList(); }); });
        return e;
    };
    eNumer = edit("eNumer", QStringLiteral("numer"));
    eTowar = edit("eTowar", QStringLiteral("towar"));
    eNabywca = edit("eNabywca", QStringLiteral("kontrahent"));
    eSprzedawca = edit("eSprzedawca", QStringLiteral("firma"));
    // Measured only now, because the size hint depends on both rows being filled.
    pFiltr->setFixedHeight(28 + boxes->sizeHint().height() + 4);

    pPrzyciski = new TvqxPanel(this, alLeft);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    pPrzyciski->setFixedWidth(200);
    const auto button = [this](const char *name, const QString &caption, TVqxGlyphType glyph,
                               std::function<void()> click) {
        return AddCommandLabel(pPrzyciski, name, caption, glyph, std::move(click));
    };
    bNoweWZ = button("bNoweWZ", QStringLiteral("Nowe WZ"), b_Write, [this] { bNoweWZClick(); });
    // The general new-document command makes a WZ, through the same handler as the button.
    SetNewDocumentCommand([this] { bNoweWZClick(); });
    bNowePZ = button("bNowePZ", QStringLiteral("Nowe PZ"), b_Write, [this] { bNowePZClick(); });
    bMM = button("bMM", QStringLiteral(u"Przesunięcie MM"), b_Write, [this] { bMMClick(); });
    bFakturadoWZtki =
        button("bFakturadoWZtki", QStringLiteral(u"Faktura do WZ"), b_Dodaj, [this] { bFakturadoWZtkiClick(); });
    bSprzedazNaFaktureiWz = button("bSprzedazNaFaktureiWz", QStringLiteral(u"Sprzedaż na WZ i fakturę"), b_Dodaj,
                                   [this] { bSprzedazNaFaktureiWzClick(); });
    bRozpocznijRemanent = button("bRozpocznijRemanent", QStringLiteral("Nowy remanent"), b_Write,
                                 [this] { bRozpocznijRemanentClick(); });
    bRozliczRemanent =
        button("bRozliczRemanent", QStringLiteral("Rozlicz remanent"), b_Write, [this] { bRozliczRemanentClick(); });
    bEdycjaDokumentu = button("bEdycjaDokumentu", QStringLiteral("Edytuj"), b_Write, [this] { bEdycjaDokumentuClick(); });
    bUsunDokument = button("bUsunDokument", QStringLiteral(u"Usuń"), b_Usun, [this] { bUsunDokumentClick(); });
    bDrukujDokument = button("bDrukujDokument", QStringLiteral("Drukuj"), b_Drukuj, [this] { bDrukujDokumentClick(); });
    bPrzelew = button("bPrzelew", QStringLiteral(u"Zapłata"), b_Dodaj, [this] { bPrzelewClick(); });
    bDrukujWykaz = button("bDrukujWykaz", QStringLiteral("Wykaz dokumentów"), b_Drukuj_Wykaz,
                          [this] { bDrukujWykazClick(); });
    // The grid last: it takes what the panels leave.
    sg->raise();

    SetTitles({QStringLiteral("Lp"), QStringLiteral("Rodzaj"), QStringLiteral("Numer"), QStringLiteral("Kontrahent"),
               QStringLiteral("Data"), QStringLiteral(u"Wartość"), QStringLiteral(u"Treść")});
    sg->SetOnClick([this] { GuardedCall([this] { sgClick(); }); });
    // The row comes from the clicked link, not from the selection, so a link acts on its own
    // document even when another row is selected. The column is not needed.
    connect(sg, &TVqxGrid::AnchorClicked, this, [this](int row, int, const QString &address) {
        GuardedCall([this, row, address] { sgAnchorClick(row, address); });
    });

    // Most entries repeat a panel button through the same handler. Others exist only here, such as
    // the collective invoice, the purchase invoice for a PZ, taking stock off and putting it back,
    // and the sorting.
    pm = new QMenu(this);
    pm->setObjectName(QStringLiteral("pm"));
    const auto item = [this](const char *name, const QString &caption, std::function<void()> click) {
        AddCommandItem(pm, name, caption, std::move(click));
    };
    item("NoweWZ1", QStringLiteral("Nowe WZ"), [this] { bNoweWZClick(); });
    item("NowePZ1", QStringLiteral("Nowe PZ"), [this] { bNowePZClick(); });
    item("NoweMM1", QStringLiteral(u"Nowe przesunięcie MM"), [this] { bMMClick(); });
    item("Dowddostawy1", QStringLiteral(u"Dowód dostawy"), [this] { Dowddostawy1Click(); });
    pm->addSeparator();
    item("FakturadoWZtki1", QStringLiteral(u"Faktura do WZtki"), [this] { bFakturadoWZtkiClick(); });
    item("ZbiorczafakturadokilkuWZtek1", QStringLiteral(u"Zbiorcza faktura do kilku WZtek"),
         [this] { ZbiorczafakturadokilkuWZtek1Click(); });
    item("ZrbfakturzakupowztejPZtki1", QStringLiteral(u"Zrób fakturę zakupową z tej PZtki"),
         [this] { ZrbfakturzakupowztejPZtki1Click(); });
    pm->addSeparator();
    item("Rozpocznijremanent1", QStringLiteral(u"Rozpocznij nowy remanent"), [this] { bRozpocznijRemanentClick(); });
    item("Rozliczremanent1", QStringLiteral("Rozlicz remanent"), [this] { bRozliczRemanentClick(); });
    pm->addSeparator();
    item("Edycja1", QStringLiteral("Edytuj dokument"), [this] { bEdycjaDokumentuClick(); });
    item("Usun1", QStringLiteral(u"Usuń dokument"), [this] { bUsunDokumentClick(); });
    item("Drukuj1", QStringLiteral("Drukuj dokument"), [this] { bDrukujDokumentClick(); });
    item("zdejmij1", QStringLiteral(u"Zdejmij stany magazynowe"), [this] { zdejmij1Click(); });
    item("przywr1", QStringLiteral(u"Przywróć stany magazynowe"), [this] { przywr1Click(); });
    pm->addSeparator();
    item("Posortujwgnumerw1", QStringLiteral(u"Posortuj wg numerów"), [this] { Posortujwgnumerw1Click(); });
    item("Posortujwgdat1", QStringLiteral(u"Posortuj wg dat"), [this] { Posortujwgdat1Click(); });
    item("Towary1", QStringLiteral(u"Towary i usługi"), [this] { bTowaryClick(); });
    item("Zapiszdoplikutekstowego1", QStringLiteral("Zapisz do pliku tekstowego"), [this] { ExportToTxt(); });
    item("ZapiszdoplikuHTM1", QStringLiteral("Zapisz do pliku HTM"), [this] { ExportToHtml(); });
    sg->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request gives a point relative to the grid, while popup expects screen coordinates.
    connect(sg, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &point) { pm->popup(sg->mapToGlobal(point)); });
}

tVqxList *TeModulMagazyn::List() const { return WarehouseNotesList(); }

void TeModulMagazyn::CollectItems(TStringsWithObjects &strings)
{
    // Emptied for each new selection, so the cache does not keep the dates of earlier fills.
    m_dateTexts.clear();
    TDateTime from = 0, to = 0;
    belka->GetDates(from, to);
    // Without both ends (or with the start after the end) the period does
    // not filter: the selection is told so by a start after the end.
    if (from == 0 || to == 0 || from > to) {
        // With only a start chosen, say 45000 and 0, the pair becomes 1 and 0. The start alone
        // then does not filter either.
        from = 1;
        to = 0;
    }
    // The arguments are positional and of like types, so a swapped pair would still compile. Note
    // that "bez faktury" goes before "z fakturą", the reverse of the order on screen, and that the
    // firm's text goes before the contractor's.
    FilterWarehouseDocs(WarehouseNotesList(), strings, cbWZ->isChecked(), cbPZ->isChecked(), cbRemanent->isChecked(),
                        cbNiePokryteFaktura->isChecked(), cbPokryteFaktura->isChecked(), eSprzedawca->text(),
                        eNabywca->text(), eTowar->text(), eNumer->text(), from, to, cbWstecz->isChecked(), false);
}

void TeModulMagazyn::AfterFill()
{
    // Follows the same box that FormatRow tests before making the line texts. The box refreshes
    // the list when toggled, so the column is not shown with the empty cells of an earlier fill.
    ShowGridColumn(cbTresc->isChecked(), sg, magTresc);
}

// Formats a date once and then serves it from the cache, since many rows share the same days. The
// key is the exact double, so two times on one day make two entries with their own texts.
QString TeModulMagazyn::DateText(double date)
{
    auto it = m_dateTexts.constFind(date);
    if (it == m_dateTexts.constEnd())
        it = m_dateTexts.insert(date, FormatDateShort(date));
    return it.value();
}

// Writes the cells of one document and adds it to the totals; the Lp column is not written here.
// An object that is not a TCustomFaktura leaves its row unwritten and adds nothing. Cells are
// markup, so plain texts such as names, numbers and addresses go through EscapeMarkup first.
void TeModulMagazyn::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    auto *d = dynamic_cast<TCustomFaktura *>(object);
    if (!d)
        return;
    // A document that is both paid and settled in stock shows "OK MAG " under its kind; one that
    // is neither shows an empty second line.
    QString marks;
    if (d->Paid())
        marks += QStringLiteral("OK ");
    if (d->StockSettled())
        marks += QStringLiteral("MAG ");
    row.SetCell(magRodzaj, u"<b>" % EscapeMarkup(d->GetKindName()) % u"</b><br>" % marks);
    row.SetCell(magNumer, u"<b>" % EscapeMarkup(d->Number()) % u"</b><br>" % EscapeMarkup(d->FollowUpDocument()));
    const TDane &k = d->DaneKontrahenta;
    QString party = EscapeMarkup(DaneDisplayName(k)) % u"<br>" % EscapeMarkup(DaneAddressLine(k)) % u"<br>";
    if (!k.NIP.isEmpty()) {
        const QString nip = EscapeMarkup(k.NIP);
        // The letter N before the colon is what sgAnchorClick recognises. It opens the contractor
        // from the row's document, so the number in the link is not read back.
        party += u"NIP: <a href=\"N:" % nip % u"\">" % nip % u"</a>";
    }
    row.SetCell(magKontrahent, party);
    row.SetCell(magData, kCellRight % u"<b>" % DateText(d->IssueDate()) % u"</b><br>" % DateText(d->SaleDate()));
    Money net, vat, gross;
    // The call fills three amounts, but the tax is not shown: the cell has net in bold above
    // gross.
    d->GetTotals(net, vat, gross);
    const TListAmounts a(*d);
    row.SetCell(magWartosc, kCellRight % u"<b>" % a.Cell(net, MoneyToText) % u"</b><br>" % a.Cell(gross, MoneyToText));
    // The lines column is shown only when asked for: not made otherwise.
    row.SetCell(magTresc, cbTresc->isChecked() ? d->GetLinesHtml() : QString());
    // The total under this column sums the net amounts only, although the cells show gross as
    // well.
    a.AddTo(sums[magWartosc], net);
}

// Several handlers, such as printing and paying, dereference the result without a test, so a
// change here must not let a null through to them.
TCustomFaktura *TeModulMagazyn::SelectedFaktura() { return SelectedAs<TCustomFaktura>(); }

void TeModulMagazyn::bNoweWZClick()
{
    DocumentsServices().ShowNoweWZ();
    RefreshList();
}

void TeModulMagazyn::bNowePZClick()
{
    DocumentsServices().ShowNowePZ();
    RefreshList();
}

void TeModulMagazyn::bMMClick()
{
    DocumentsServices().ShowNoweMM();
    RefreshList();
}

void TeModulMagazyn::Dowddostawy1Click()
{
    // Passes no document, so the command does not depend on what is selected.
    DocumentsServices().NowyDowodDostawy(nullptr);
    RefreshList();
}

void TeModulMagazyn::bFakturadoWZtkiClick()
{
    DocumentsServices().NowaFakturaDoWztki(SelectedFaktura(), false);
    RefreshList();
}

void TeModulMagazyn::ZbiorczafakturadokilkuWZtek1Click()
{
    // Differs from the single invoice only in this flag; the selected document is passed in both
    // cases.
    DocumentsServices().NowaFakturaDoWztki(SelectedFaktura(), true);
    RefreshList();
}

// Makes a WZ and then invoices one. The refresh comes before the test, so the grid is brought up
// to date even when no WZ was made and the command ends there.
void TeModulMagazyn::bSprzedazNaFaktureiWzClick()
{
    const bool made = DocumentsServices().ShowNoweWZ();
    RefreshList();
    if (!made)
        return;
    // The user picks the WZ from a list; the one just made is not assumed to be the one to
    // invoice.
    TCustomFaktura *wz = ChooseWZtka(QStringLiteral(u"Wybierz WZtkę, do której chcesz wystawić fakturę"), true);
    DocumentsServices().NowaFakturaDoWztki(wz, false);
    RefreshList();
}

void TeModulMagazyn::ZrbfakturzakupowztejPZtki1Click()
{
    DocumentsServices().NowaFakturaZakupowa(SelectedFaktura());
    RefreshList();
}

void TeModulMagazyn::bRozpocznijRemanentClick()
{
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy rozpocząć nowy remanent?")))
        return;
    PrzygotujRemanent();
    RefreshList();
}

void TeModulMagazyn::bRozliczRemanentClick()
{
    // Reads the grid directly instead of through SelectedFaktura, so that no selection and a
    // document of the wrong kind give the same message. The lines below use d unchecked and so
    // rely on RaiseError not returning.
    auto *d = dynamic_cast<TCustomFaktura *>(GridSelectedObject(sg));
    if (!d || !d->IsRemanent())
        RaiseError(QStringLiteral(u"Wybierz remanent, który chcesz rozliczyć!"));
    WarehouseNotesList()->SetCurrent(d);
    RozliczRemanent(d);
    RefreshList();
}

void TeModulMagazyn::bEdycjaDokumentuClick()
{
    TCustomFaktura *d = SelectedFaktura();
    // The right is checked before the editor opens. No result is tested, so the check has to stop
    // the command by itself when the right is missing.
    RequireRight(WarehouseNotesList(), TRight::Edit);
    // The document's editor; for a stocktaking the stocktaking editor. An
    // edit whose commit was not made was taken back (the list read again,
    // told): nothing is left to mark.
    if (DocumentsServices().EditDocument(d))
        WarehouseNotesList()->MarkModified();
    RefreshList();
}

// Deletes the selected document after checking the right and asking. The stock is undone while the
// document still exists, since UndoDocumentStock works from it; only then does the document leave
// the list.
void TeModulMagazyn::bUsunDokumentClick()
{
    TCustomFaktura *d = SelectedFaktura();
    tVqxList *list = WarehouseNotesList();
    RequireRight(list, TRight::Delete);
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy usunąć ten dokument?\r\nW przypadku dokumentów PZ lub WZ stany "
                                                u"magazynowe zostaną zaktualizowane.\r\n") +
                                 d->OpisHtmlDoListy()))
        return;
    // Opened before the first change, so that it covers both the stock and the removal if the
    // commit does not go through.
    TStepTakeBack takeBack;
    // Copied now because the document is retired before the commit step, which still needs its
    // number.
    const QString number = d->Number();
    // An MM is moved back, a stocktaking keeps the counted stock, the other
    // documents take back what they did.
    UndoDocumentStock(*d);
    // Remove gives the object up and RetireObject takes it over. Do not use d below this line.
    RetireObject(list->Remove(d));
    CommitDeletionOrTakeBack(takeBack, number, list);
    RefreshList();
}

void TeModulMagazyn::bDrukujDokumentClick() { SelectedFaktura()->Drukuj(); }

void TeModulMagazyn::bPrzelewClick()
{
    // The refresh lets the row gain its "OK" mark if the document now counts as paid.
    SelectedFaktura()->SettleRemaining();
    RefreshList();
}

// Applies the document's stock effect again, the counterpart of przywr1Click. A stocktaking is
// refused before anything is touched.
void TeModulMagazyn::zdejmij1Click()
{
    TCustomFaktura *d = SelectedFaktura();
    if (d->IsRemanent())
        RaiseError(QStringLiteral(u"Zdejmowanie stanów magazynowych nie dotyczy remanentów."));
    TStepTakeBack takeBack;
    const QString number = d->Number();
    // A transfer has its own pair of functions, RedoMMStock here and UndoMMStock in przywr1Click;
    // keep the two branches matched.
    if (d->IsMMka())
        RedoMMStock(*d);
    else
        d->TakeStockOff();
    WarehouseNotesList()->MarkModified();
    // The flag gives the direction: true after taking stock off, false in przywr1Click after
    // putting it back.
    CommitStockChangeOrTakeBack(takeBack, number, true, WarehouseNotesList());
    RefreshList();
}

void TeModulMagazyn::przywr1Click()
{
    TCustomFaktura *d = SelectedFaktura();
    TStepTakeBack takeBack;
    const QString number = d->Number();
    // A stocktaking is refused by RestoreStock itself.
    if (d->IsMMka())
        UndoMMStock(*d);
    else
        d->RestoreStock();
    // The change is marked before the commit call below, in the same order as in zdejmij1Click.
    WarehouseNotesList()->MarkModified();
    CommitStockChangeOrTakeBack(takeBack, number, false, WarehouseNotesList());
    RefreshList();
}

void TeModulMagazyn::bDrukujWykazClick()
{
    // Prints from the grid, so the filters in force decide which documents are listed.
    PrintGrid(sg, QStringLiteral("Magazyn"), QStringLiteral("Wykaz Wz/Pz na ") + FormatDateFull(Today()), true);
}

void TeModulMagazyn::bTowaryClick() { DocumentsServices().ShowModulTowary(); }

void TeModulMagazyn::SortStoredList(const std::function<QString(const TCustomFaktura &)> &key)
{
    tVqxList *list = WarehouseNotesList();
    if (!list)
        return;
    // The lambda holds the key function by reference, which is sound only while SaveListSorted
    // runs it before returning.
    SaveListSorted(*list, [list, &key] {
        // The keys a slice at a time; the order changes only after the last.
        QHash<const tVqxObject *, QString> keys;
        keys.reserve(list->Count());
        ForListEntriesInSteps(*list, QStringLiteral(u"Przygotowuję listę dokumentów"), [&](qsizetype i) {
            // The key is built once per document, and the comparison then only looks it up. An
            // entry of another type gets no key, reads back as an empty text and sorts ahead of
            // the documents.
            if (auto *d = dynamic_cast<TCustomFaktura *>(list->GetItem(i)))
                keys.insert(d, UpperText(key(*d)));
        });
        // Keys are compared as plain text, character by character, which is why the callers pad
        // their numbers with zeros to a fixed width.
        list->Sort([&keys](tVqxObject *a, tVqxObject *b) { return QString::compare(keys.value(a), keys.value(b)); });
    });
    RefreshList();
}

// Sorts by year and month, then by document number. The day is left out, so numbers run in order
// within a month: 15 March 2024 gives 2024 * 10000 + 3 * 100, that is "20240300", followed by the
// number's own sort key.
void TeModulMagazyn::Posortujwgnumerw1Click()
{
    SortStoredList([](const TCustomFaktura &d) {
        int year = 0, month = 0, day = 0;
        DecodeDate(d.IssueDate(), year, month, day);
        // A document without an issue date gets "00000000" and comes before the dated ones,
        // instead of under whatever month a zero date decodes to.
        if (d.IssueDate() == 0)
            year = month = 0;
        return QString::number(year * 10000 + month * 100).rightJustified(8, QLatin1Char('0')) +
               QLatin1Char(' ') + DocNumberSortKey(d.Number());
    });
}

void TeModulMagazyn::Posortujwgdat1Click()
{
    SortStoredList([](const TCustomFaktura &d) {
        // The time of day is dropped and the day number padded: 45366 becomes "0000045366".
        // Without the zeros, 9999 would sort after 10000. Documents of one day have equal keys and
        // keep their order.
        return QString::number(qint64(DateOnly(d.IssueDate()))).rightJustified(10, QLatin1Char('0'));
    });
}

void TeModulMagazyn::sgClick()
{
    // Every row shows its two or three lines whole, the current one too: the
    // rows are sized to their content, each when it first comes into view.
    // (Fitting the columns sets the rows back to the default height and
    // then clicks, so this runs after every fill and resize.)
    if (!sg->AutoSizingRows())
        sg->AutoSizeRows(4);
    // Keeps the list's current entry in step with the grid. A row without an object leaves the
    // former entry current.
    if (auto *d = GridSelectedObject(sg))
        WarehouseNotesList()->SetCurrent(d);
}

void TeModulMagazyn::sgAnchorClick(int row, const QString &link)
{
    const QString kind = UpperText(link.section(QLatin1Char(':'), 0, 0)).left(1);
    auto *d = dynamic_cast<TCustomFaktura *>(sg->RowObject(row));
    if (kind == u"F" || kind == u"K" || kind == u"P") {
        // The row is selected first because ShowSelectedDetails is given just the grid and works
        // from its selection.
        sg->SelectRow(row);
        ShowSelectedDetails(sg);
        return;
    }
    if (kind == u"N") {
        if (d)
            DocumentsServices().ShowContractorDossier(d->DaneKontrahenta);
        return;
    }
    if (kind == u"T") {
        bool ok = false;
        // "T:3" gives 3, the index passed to Line. A text that is not a number clears ok, and the
        // link then does nothing.
        const int index = link.section(QLatin1Char(':'), 1).toInt(&ok);
        TTowaryItem *line = d && ok ? d->Line(index) : nullptr;
        if (!line)
            return;
        // The stock record with the same code is preferred; when none is found, the document's own
        // line is shown instead.
        TTowaryItem *record = FindTowarByCode(WarehouseList(1), line->Code(), false);
        DocumentsServices().ShowDossierTowaru(record ? record : line);
        return;
    }
    // Other links only through the safe desktop route (http, https, mailto).
    OpenUrl(link);
}

void RegisterWarehouseModule() { RegisterModuleForm(220, FormClassOf<TeModulMagazyn>()); }
