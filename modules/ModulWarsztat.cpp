/*
 * Fills the grid of workshop orders and carries out the commands on the selected one. A refresh
 * passes through three overrides: CollectItems turns the filter controls into a search, FormatRow
 * writes one order's cells, and AfterFill hides columns and completes the footer. They share
 * m_finished, which is reset, counted up and shown in that order. Commands take their order from
 * SelectedOrder, leave the work to the workshop functions or the order itself, and refresh the
 * list after a change. Links written into cells by FormatRow come back as addresses to
 * sgAnchorClick.
 */
#include "modules/ModulWarsztat.h"

#include "core/DateTimeFormat.h"
#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "core/FileHelpers.h"
#include "core/ShellOpen.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/DocumentNumbers.h"
#include "data/PartyTexts.h"
#include "app/AppServices.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "modules/ModulWarsztatSamochody.h"
#include "modules/NoweZlecenieWarsztatowe.h"
#include "modules/Warsztat.h"
#include "modules/WarsztatUi.h"
#include "net/Poczta.h"
#include "platform/ProgramFolder.h"
#include "app/GridExport.h"
#include "app/GridService.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/SlotGuard.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QStringBuilder>


namespace {

// The text goes in as markup, so plain text has to be escaped by the caller first.
QString Bold(const QString &text) { return u"<b>" % text % u"</b>"; }

} // namespace

TeModulWarsztat::TeModulWarsztat(QWidget *parent) : TeModulListy(parent)
{
    setObjectName(QStringLiteral("TeModulWarsztat"));
    setWindowTitle(QStringLiteral("Warsztat"));

    // Two forms of the same refresh: the guarded one is for the toggled signals connected directly
    // below, the bare one is handed to AddFilterEdit.
    const auto refresh = [this] { GuardedCall([this] { RefreshList(); }); };
    const auto refreshNow = [this] { RefreshList(); };
    auto *texts = new TvqxPanel(pFiltr, alTop);
    eKlient = AddFilterEdit(texts, "eKlient", QStringLiteral(u"klient…"), refreshNow);
    eNumer = AddFilterEdit(texts, "eNumer", QStringLiteral(u"nr rejestracyjny…"), refreshNow);
    eMarka = AddFilterEdit(texts, "eMarka", QStringLiteral(u"marka…"), refreshNow);
    eModel = AddFilterEdit(texts, "eModel", QStringLiteral(u"model…"), refreshNow);
    eMechanik = AddFilterEdit(texts, "eMechanik", QStringLiteral(u"mechanik…"), refreshNow);
    texts->setFixedHeight(eKlient->sizeHint().height() + 4);
    auto *boxes = new TvqxPanel(pFiltr, alTop);
    cbZleceniawToku = AddFilterBox(boxes, "cbZleceniawToku", QStringLiteral(u"tylko w toku"), false);
    cbNieZaplacone = AddFilterBox(boxes, "cbNieZaplacone", QStringLiteral(u"tylko nie zapłacone"), false);
    cbArchiwumTez = AddFilterBox(boxes, "cbArchiwumTez", QStringLiteral(u"archiwum też"), false);
    cbDaneKlienta = AddFilterBox(boxes, "cbDaneKlienta", QStringLiteral(u"dane klienta"), true);
    cbDaneFaktury = AddFilterBox(boxes, "cbDaneFaktury", QStringLiteral(u"dane faktury"), true);
    boxes->setFixedHeight(cbZleceniawToku->sizeHint().height() + 4);
    // Adds up the two strips, so both must have their fixed heights by now; setFixedHeight takes
    // effect on height() at once.
    pFiltr->setFixedHeight(28 + texts->height() + boxes->height() + 8);
    // Connected only after all five boxes exist with their starting states, so setting those
    // states does not refresh a half-built form.
    for (QCheckBox *b : {cbZleceniawToku, cbNieZaplacone, cbArchiwumTez, cbDaneKlienta, cbDaneFaktury})
        connect(b, &QCheckBox::toggled, this, refresh);

    pPrzyciski = warsztat_ui::CommandPanel(this);
    const auto button = [this](const char *name, const QString &caption, TVqxGlyphType glyph,
                               std::function<void()> click) {
        AddCommandLabel(pPrzyciski, name, caption, glyph, std::move(click));
    };
    button("bNoweZlecenie", QStringLiteral(u"Nowe zlecenie"), b_Dodaj, [this] { bNoweZlecenieClick(); });
    // The general new-document command runs the same method as the button, so both create an order
    // the same way.
    SetNewDocumentCommand([this] { bNoweZlecenieClick(); });
    button("bEdytuj", QStringLiteral(u"Edytuj"), b_Write, [this] { bEdytujClick(); });
    button("bSklonuj", QStringLiteral(u"Skopiuj"), b_Copy, [this] { bSklonujClick(); });
    button("bUsun", QStringLiteral(u"Usuń"), b_Usun, [this] { bUsunClick(); });
    button("bZakonczZlecenie", QStringLiteral(u"Zakończ zlecenie"), b_OKgreen, [this] { bZakonczZlecenieClick(); });
    button("bWystawFakture", QStringLiteral(u"Wystaw fakturę…"), b_Write, [this] { bWystawFaktureClick(); });
    button("bDrukuj", QStringLiteral(u"Drukuj zlecenie"), b_Drukuj, [this] { bDrukujClick(); });
    button("bDossier", QStringLiteral(u"Drukuj dossier"), b_Drukuj, [this] { bDossierClick(); });
    button("bDrukujWykaz", QStringLiteral(u"Drukuj wykaz"), b_Drukuj_Wykaz, [this] { bDrukujWykazClick(); });
    button("bZapiszDoPliku", QStringLiteral(u"Zapisz do pliku"), b_Write, [this] { bZapiszDoPlikuClick(); });
    button("bWyslijMailem", QStringLiteral(u"Wyślij mailem"), b_Koperta, [this] { bWyslijMailemClick(); });
    button("bSamochody", QStringLiteral(u"Baza samochodów"), b_Samochod, [this] { bSamochodyClick(); });
    sg->raise();

    pmArchiwum = new QMenu(this);
    pmArchiwum->setObjectName(QStringLiteral("pmArchiwum"));
    PokazArchiwum1 = AddCommandItem(pmArchiwum, "PokazArchiwum1", QStringLiteral(u"Pokaż zlecenia z archiwum"),
                                    [this] { PokazArchiwum1Click(); });
    // The tick only mirrors cbArchiwumTez; Archiwum2Click sets it again each time the menu opens.
    PokazArchiwum1->setCheckable(true);
    DoArchiwum1 = AddCommandItem(pmArchiwum, "DoArchiwum1", QStringLiteral(u"Przenieś zlecenie do archiwum"),
                                 [this] { DoArchiwum1Click(); });
    ZArchiwum1 = AddCommandItem(pmArchiwum, "ZArchiwum1", QStringLiteral(u"Przenieś zlecenie z powrotem do głównej listy"),
                                [this] { ZArchiwum1Click(); });
    pmArchiwum->addSeparator();
    StarszeDoArchiwum1 =
        AddCommandItem(pmArchiwum, "StarszeDoArchiwum1", QStringLiteral(u"Przenieś do archiwum starsze, zamknięte zlecenia"),
                       [this] { StarszeDoArchiwum1Click(); });
    // Runs at each opening, so the items fit the row that is current at that moment, whether the
    // menu comes from the grid or from the button below.
    connect(pmArchiwum, &QMenu::aboutToShow, this, [this] { GuardedCall([this] { Archiwum2Click(); }); });
    sg->SetPopupMenu(pmArchiwum);
    // popup() also emits aboutToShow, so the preparation runs twice here; it only sets the tick
    // and the visibility, and the second run gives the same state.
    button("bArchiwum", QStringLiteral(u"Archiwum…"), b_Ustaw, [this] {
        Archiwum2Click();
        pmArchiwum->popup(QCursor::pos());
    });

    // The positions are the column numbers used elsewhere: FormatRow writes 1 to 7, AfterFill
    // hides 5 and 7, StretchColumn names 4 and the gross sum is kept under 6. Moving a title means
    // changing all of these.
    SetTitles({QStringLiteral("Lp"), kCellRight % QStringLiteral("Numer"), QStringLiteral("Termin"),
               QStringLiteral(u"Samochód"), QStringLiteral("Usterka i prace"), QStringLiteral("Klient"),
               kCellRight % QStringLiteral(u"Wartość"), kCellRight % QStringLiteral("Faktura")});
    // Four text lines per row fit the value cell (gross, net, parts, services) and the client cell
    // when it ends with a NIP.
    SetGridRowLines(sg, 4);
    connect(sg, &TVqxGrid::AnchorClicked, this, [this](int row, int, const QString &address) {
        GuardedCall([this, row, address] { sgAnchorClick(row, address); });
    });
    connect(sg, &QAbstractItemView::doubleClicked, this, [this] { GuardedCall([this] { bEdytujClick(); }); });
}

tVqxList *TeModulWarsztat::List() const { return WorkshopOrdersList(); }

QString TeModulWarsztat::SelectionError() const
{
    return QStringLiteral(u"Wybierz jakieś zlecenie Warsztatowe albo utwórz nowe!");
}

// Each pair of flags in the filter admits two groups of orders. Unfinished and unpaid ones are let
// in whatever the boxes say; ticking "tylko w toku" or "tylko nie zapłacone" only shuts out the
// opposite group.
void TeModulWarsztat::CollectItems(TStringsWithObjects &strings)
{
    TWorkshopOrderFilter f;
    f.Unfinished = true;
    f.Finished = !cbZleceniawToku->isChecked();
    f.Waiting = f.NotWaiting = true;
    f.Unpaid = true;
    f.Paid = !cbNieZaplacone->isChecked();
    belka->GetDates(f.From, f.To);
    // Trimmed, so a field holding nothing but spaces counts as empty.
    f.Client = eKlient->text().trimmed();
    f.Make = eMarka->text().trimmed();
    f.Model = eModel->text().trimmed();
    f.Registration = eNumer->text().trimmed();
    f.Mechanic = eMechanik->text().trimmed();
    f.Archive = cbArchiwumTez->isChecked();
    // Must be cleared before the rows are formatted, or the count would grow with each refresh.
    m_finished = 0;
    SearchWorkshopOrders(&strings, f);
}

void TeModulWarsztat::AfterFill()
{
    ShowGridColumn(cbDaneKlienta->isChecked(), sg, 5);
    ShowGridColumn(cbDaneFaktury->isChecked(), sg, 7);
    // The footer is the last row: with 12 rows it is row 11. The test keeps the count of finished
    // orders out of row 0 when there is no other row.
    const int footer = sg->RowCount() - 1;
    if (footer >= 1)
        sg->SetCell(footer, 1, GridFooterCell(QString::number(m_finished)));
}

// Cells hold markup, so the order's plain texts are escaped before tags are put around them. An
// object that is no workshop order adds nothing to the cells, the sums or the count.
void TeModulWarsztat::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    auto *o = dynamic_cast<TZlecenieWarsztatowe *>(object);
    if (!o)
        return;
    QString number = Bold(EscapeMarkup(o->Number())) % u"<br>" % FormatDateShort(o->OrderDate());
    if (!o->Mechanic().isEmpty())
        number += u"<br>" % WorkshopLink(u'M', o->Mechanic());
    row.SetCell(1, kCellRight % number);
    // Being finished goes before the deadline: such an order shows OK even if its date has passed.
    // A deadline of 0 means none, and the cell is not written.
    if (o->Finished()) {
        row.SetCell(2, QStringLiteral("OK"));
        ++m_finished;
    } else if (o->Deadline() != 0) {
        row.SetCell(2, kCellRight % DueDateHtml(o->Deadline()));
    }

    QStringList car;
    const QString makeModel = QStringList{o->Make(), o->Model()}.join(QStringLiteral(", "));
    // Without this test an order with neither make nor model would show a lone comma in bold.
    if (!o->Make().isEmpty() || !o->Model().isEmpty())
        car << Bold(EscapeMarkup(makeModel));
    // Each letter is the link's kind, by which the click is later told apart: R for the
    // registration, S for the engine number, N for the body number. Empty values are left out, so
    // they leave no blank line.
    const struct {
        char16_t Kind;
        QString Text;
    } links[] = {{u'R', o->Registration()}, {u'S', o->EngineNumber()}, {u'N', o->BodyNumber()}};
    for (const auto &l : links)
        if (!l.Text.isEmpty())
            car << WorkshopLink(QChar(l.Kind), l.Text);
    row.SetCell(3, car.join(QStringLiteral("<br>")));

    QStringList work;
    if (!o->Fault().isEmpty())
        work << Bold(EscapeMarkup(o->Fault()));
    // Escaping comes first; done after the replacement, it would turn the inserted line breaks
    // into visible text.
    for (const QString &text : {o->InspectionKind(), o->WorkToDo(), o->Remarks()})
        if (!text.isEmpty())
            work << EscapeMarkup(text).replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    row.SetCell(4, work.join(QStringLiteral("<br>")));

    const TDane &k = o->Dane;
    QString client = MailtoLink(k.Email, true) % u" " % Bold(EscapeMarkup(DaneDisplayName(k))) % u"<br>" %
                     EscapeMarkup(DaneAddressLine(k)) % u"<br>" % EscapeMarkup(DanePhonesText(k));
    if (!k.NIP.isEmpty())
        client += u"<br>" % WorkshopLink(u'K', k.NIP);
    row.SetCell(5, client);

    const Money gross = o->GrossTotal();
    row.SetCell(6, kCellRight % Bold(MoneyPriceHtml(gross)) % u"<br>" % MoneyPriceHtml(o->NetTotal()) % u"<br>" %
                       MoneyPriceHtml(o->PartsNet()) % u"<br>" % MoneyPriceHtml(o->ServicesNet()));
    // Only the gross amount is summed, under the index of its column: orders of 100 and 250 give
    // 350. Net, parts and services are shown but not totalled here.
    sums[6] += gross;

    QString invoice;
    if (!o->InvoiceNumber().isEmpty())
        invoice = Bold(WorkshopLink(u'F', o->InvoiceNumber())) % u"<br>" %
                  FormatDateShort(o->InvoiceDate()) % u"<br>";
    // Independent of the invoice above, so an order without an invoice number can still show its
    // payment date; 0 means there is none.
    if (o->PaymentDue() != 0)
        invoice += FormatDueDate(o->Paid(), o->PaymentDue());
    row.SetCell(7, kCellRight % invoice);
}

TZlecenieWarsztatowe *TeModulWarsztat::SelectedOrder() { return SelectedAs<TZlecenieWarsztatowe>(); }

// Workshop links are tried first, with the clicked row's order, or null if the row holds none. Of
// the remaining addresses only mail links are opened; others do nothing.
void TeModulWarsztat::sgAnchorClick(int row, const QString &address)
{
    if (FollowWorkshopLink(address, dynamic_cast<TZlecenieWarsztatowe *>(GridRowObject(sg, row))))
        return;
    if (address.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive))
        OpenUrl(address);
}

void TeModulWarsztat::bNoweZlecenieClick()
{
    NewWorkshopOrder();
    RefreshList();
}

void TeModulWarsztat::bEdytujClick()
{
    EditWorkshopOrder(SelectedOrder());
    RefreshList();
}

void TeModulWarsztat::bSklonujClick()
{
    CloneWorkshopOrder(SelectedOrder());
    RefreshList();
}

// The grid's rows refer to the order objects, so the list has to be rebuilt right after a
// deletion; the same pattern follows the other changes.
void TeModulWarsztat::bUsunClick()
{
    DeleteWorkshopOrder(SelectedOrder());
    RefreshList();
}

// The result is used without a null test, here and in the dossier command: SelectedOrder has to
// raise the selection error rather than return null.
void TeModulWarsztat::bDrukujClick() { SelectedOrder()->PrintReceipt(); }

void TeModulWarsztat::bDossierClick() { SelectedOrder()->PrintDossier(); }

void TeModulWarsztat::bDrukujWykazClick() { PrintGrid(sg, QStringLiteral("Zlecenia warsztatowe"), QString(), true); }

void TeModulWarsztat::bSamochodyClick()
{
    ShowFormForKind(FormClassOf<TeModulWarsztatSamochody>(), nullptr, 48);
    RefreshList();
}

// The order is fetched before the right is asked, so a missing selection is reported first; the
// right is required before anything changes.
void TeModulWarsztat::bZakonczZlecenieClick()
{
    TZlecenieWarsztatowe *order = SelectedOrder();
    RequireRight(&WorkshopOrdersListOrError(), TRight::Edit);
    FinishWorkshopOrder(order);
    RefreshList();
}

// An invoice needs a finished order that has none yet. All conditions, the edit right included,
// are checked before CreateInvoice, so a refusal leaves the order unchanged.
void TeModulWarsztat::bWystawFaktureClick()
{
    TZlecenieWarsztatowe *order = SelectedOrder();
    RaiseIf(!order->Finished(), QStringLiteral(u"To zlecenie nie jest jeszcze zakończone!"));
    RaiseIf(order->Invoiced(), QStringLiteral(u"Już była faktura do tego zlecenia!"));
    RequireRight(&WorkshopOrdersListOrError(), TRight::Edit);
    order->CreateInvoice();
    RefreshList();
}

// Returns the chosen name so that the mail command can attach the very file just written.
QString TeModulWarsztat::SaveListFile()
{
    const QString fileName = AskSaveFileName(QStringLiteral(u"Gdzie zapisać plik?"),
                                             ProgramFolder() + QStringLiteral("Warsztat.txt"),
                                             QStringLiteral("Pliki tekstowe|*.txt"));
    // The rows a slice at a time, the file written whole after the last.
    SaveGridAsTxt(*sg, fileName);
    return fileName;
}

void TeModulWarsztat::bZapiszDoPlikuClick() { SaveListFile(); }

// The file is written before the address is asked for, and nothing here removes it afterwards.
void TeModulWarsztat::bWyslijMailemClick()
{
    const QString fileName = SaveListFile();
    QString address;
    AskEmailAddress(QStringLiteral("Podaj adres odbiorcy e-maila"), address);
    AppServices().SendMailMapi(QString(), QString(), QStringLiteral(u"Wykaz zleceń Warsztatowych"), {fileName},
                            address, QString());
}

// Reads the selection directly instead of through SelectedOrder, so opening the menu with no order
// selected is no error. In that case both move items are hidden; otherwise exactly one shows,
// depending on whether the order is archived.
void TeModulWarsztat::Archiwum2Click()
{
    PokazArchiwum1->setChecked(cbArchiwumTez->isChecked());
    auto *order = dynamic_cast<TZlecenieWarsztatowe *>(GridSelectedObject(sg));
    const bool archived = order && IsArchivedWorkshopOrder(order);
    DoArchiwum1->setVisible(order && !archived);
    ZArchiwum1->setVisible(archived);
}

// Changing the box emits toggled, which refreshes the list, so no call to RefreshList is needed
// here.
void TeModulWarsztat::PokazArchiwum1Click() { cbArchiwumTez->setChecked(!cbArchiwumTez->isChecked()); }

void TeModulWarsztat::DoArchiwum1Click()
{
    MoveWorkshopOrderToArchive(SelectedOrder());
    RefreshList();
}

void TeModulWarsztat::ZArchiwum1Click()
{
    MoveWorkshopOrderBack(SelectedOrder());
    RefreshList();
}

// Works on the archive as a whole, so unlike the two moves above it needs no selected order.
void TeModulWarsztat::StarszeDoArchiwum1Click()
{
    ArchiveOldWorkshopOrders();
    RefreshList();
}

// The order dialog is registered along with the form, so a program that sets up this module gets
// both with one call.
void RegisterWorkshopModule()
{
    RegisterModuleForm(241, FormClassOf<TeModulWarsztat>());
    RegisterWorkshopOrderDialog();
}
