/*
 * Shows the VAT margin invoices of the chosen period in a grid and runs the commands on them. For
 * a fill, CollectItems takes the period's documents from the shared invoices list and keeps those
 * of the margin class; FormatRow then turns each one into cells and adds its figures to the column
 * totals. The buttons and the context menu work on the row selected at the moment of the click,
 * and the commands that edit, delete or settle an invoice refill the grid when they return true. A
 * click on a row also makes its invoice the current one of the invoices list and feeds the details
 * panel.
 */
#include "documents/RejestrMarzy.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/EmailAddress.h"
#include "core/ShellOpen.h"
#include "core/TextMarkup.h"
#include "data/PartyTexts.h"
#include "app/AppServices.h"
#include "documents/DocumentsParts.h"
#include "documents/CrmExport.h"
#include "documents/DocumentCommands.h"
#include "documents/UstawieniaOpcjiFaktur.h"
#include "documents/DocumentFilters.h"
#include "documents/DocumentLists.h"
#include "documents/DocumentListParts.h"
#include "documents/Faktura.h"
#include "documents/RejestryKontrolki.h"
#include "app/GridService.h"
#include "app/ModuleRegistry.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QMenu>
#include <QStringBuilder>

namespace {

// The new-document entry of the VAT margin invoice.
constexpr int NewMarginInvoiceEntry = 7;

} // namespace

TeModulRejestrMarzy::TeModulRejestrMarzy(QWidget *parent) : TeModulListy(parent)
{
    setObjectName(QStringLiteral("TeModulRejestrMarzy"));
    setWindowTitle(QStringLiteral(u"Rejestr marży"));

    auto *boxes = new QWidget(pFiltr);
    SetAlign(boxes, alTop);
    auto *layout = new QGridLayout(boxes);
    layout->setContentsMargins(4, 0, 0, 0);
    // Toggling the box runs the same handler as a click on a row, so the panel opens or closes at
    // once for the row already selected.
    cbPanelSzczegoly = AddRegisterCheckBox(boxes, layout, "cbPanelSzczegoly", QStringLiteral(u"szczegóły"), 0, 0,
                                           [this] { sgClick(); });
    // Set once the check box is in the layout, because sizeHint measures what the layout holds by
    // then: a hint of 20 gives 28 + 20 + 4 = 52 pixels. Boxes added below this line would not be
    // counted.
    pFiltr->setFixedHeight(28 + boxes->sizeHint().height() + 4);

    pPrzyciski = new TvqxPanel(this, alLeft);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    pPrzyciski->setFixedWidth(170);
    bFakturaVARmarza = AddRegisterButton(pPrzyciski, "bFakturaVARmarza", QStringLiteral(u"Nowa faktura VAT marża"),
                                         b_Nowy, [this] { bFakturaVARmarzaClick(); });
    // The module's general new-document command runs the same handler as the button, so both ways
    // open the same kind of invoice.
    SetNewDocumentCommand([this] { bFakturaVARmarzaClick(); });
    bEdytuj = AddRegisterButton(pPrzyciski, "bEdytuj", QStringLiteral("Edytuj"), b_Write,
                                [this] { Edycjafaktury1Click(); });
    bUsunFakture = AddRegisterButton(pPrzyciski, "bUsunFakture", QStringLiteral(u"Usuń"), b_Usun,
                                     [this] { bUsunFaktureClick(); });
    bDrukuj = AddRegisterButton(pPrzyciski, "bDrukuj", QStringLiteral("Drukuj"), b_Drukuj,
                                [this] { SelectedFaktura()->Drukuj(); });
    bDrukujWykaz = AddRegisterButton(pPrzyciski, "bDrukujWykaz", QStringLiteral(u"Wykaz faktur"), b_Drukuj_Wykaz,
                                     [this] { PrintListing(QStringLiteral(u"Rejestr marży")); });
    pSzczegoly = new TvqxPanel(this, alBottom);
    pSzczegoly->setObjectName(QStringLiteral("pSzczegoly"));
    lbSzczegoly = new TvqxClickableLabel(pSzczegoly);
    lbSzczegoly->setObjectName(QStringLiteral("lbSzczegoly"));
    SetAlign(lbSzczegoly, alClient);
    pSzczegoly->setFixedHeight(110);
    pSzczegoly->hide();
    sg->raise();
    // Qt does not support exceptions that leave an event handler or a slot, hence the GuardedCall
    // around the handler.
    sg->SetOnClick([this] { GuardedCall([this] { sgClick(); }); });
    connect(sg, &TVqxGrid::AnchorClicked, this, [](int, int, const QString &address) {
        // Only the safe desktop route (http, https, mailto).
        GuardedCall([address] { OpenUrl(address); });
    });

    pmFaktury = new QMenu(this);
    pmFaktury->setObjectName(QStringLiteral("pmFaktury"));
    const auto item = [this](const char *name, const QString &caption, std::function<void()> click) {
        AddRegisterMenuItem(pmFaktury, name, caption, std::move(click));
    };
    // Makes the click handler for one kind of letter. The returned closure holds this and kind by
    // value, so it outlives the constructor, and it asks for the selected invoice when clicked,
    // not when the menu is built.
    const auto letter = [this](TInvoiceLetter kind) {
        return [this, kind] { DocumentsServices().InvoiceLetter(SelectedFaktura(), kind); };
    };
    item("Nowafakturazaliczkowa1", QStringLiteral(u"Nowa faktura VAT marża"), [this] { bFakturaVARmarzaClick(); });
    item("Edycjafaktury1", QStringLiteral("Edycja faktury"), [this] { Edycjafaktury1Click(); });
    item("Usufaktur2", QStringLiteral(u"Usuń fakturę"), [this] { bUsunFaktureClick(); });
    item("Zapacono1", QStringLiteral(u"Zapłacono…"), [this] { Zapacono1Click(); });
    // The result of NowaKorekta is not looked at, so the list is refilled in every case where the
    // call returns normally.
    item("Nowafakturakorygujca1", QStringLiteral(u"Nowa faktura korygująca"), [this] {
        NowaKorekta(SelectedFaktura());
        RefreshList();
    });
    pmFaktury->addSeparator();
    item("Drukujzamwienie1", QStringLiteral("Drukuj"), [this] { SelectedFaktura()->Drukuj(); });
    item("Drukujsamoryginafaktury1", QStringLiteral(u"Drukuj sam oryginał faktury"),
         [this] { SelectedFaktura()->PrintOriginalOnly(); });
    item("Drukujsamkopifaktury1", QStringLiteral(u"Drukuj samą kopię faktury"),
         [this] { PrintCopyOnlyCommand(*SelectedFaktura()); });
    item("stronadresowdofaktury1", QStringLiteral(u"Strona adresowa do faktury"),
         [this] { DocumentsServices().PrintAddressPage(SelectedFaktura(), 1, QString(), QString()); });
    // A true result refills the list, since the buyer's data handed to the form is also what the
    // Nabywca column shows.
    item("Stronaadresowadowezwaniadozapaty1", QStringLiteral(u"Strona adresowa do wezwania do zapłaty"), [this] {
        if (AppServices().ShowAddressPageForm(SelectedFaktura()->DaneKontrahenta))
            RefreshList();
    });
    item("kopertdowysaniafaktury1", QStringLiteral(u"Koperta do wysłania faktury"),
         [this] {
             // The form gets a pointer to a local copy of the buyer, const and good only until the
             // call returns; the invoice's own data is not handed over.
             const TDane buyer = SelectedFaktura()->DaneKontrahenta;
             AppServices().ShowEnvelopeForm(&buyer);
         });
    item("Nowakoperta1", QStringLiteral("Nowa koperta"), [] { AppServices().ShowEnvelopeForm(nullptr); });
    item("Potwierdzapatmaile1", QStringLiteral(u"Potwierdź zapłatę mailem"),
         [this] { ConfirmPaymentByMail(SelectedFaktura()); });
    item("Potwierdzamwieniemailem1", QStringLiteral(u"Potwierdź zamówienie mailem"), letter(OrderConfirmationMail));
    item("Potwierdwystawieniefakturymailem1", QStringLiteral(u"Potwierdź wystawienie faktury mailem"),
         letter(IssueConfirmationMail));
    item("WylijmailemfakturwformacieEMF1", QStringLiteral(u"Wyślij mailem fakturę jako stronę"),
         letter(InvoiceAsEmfMail));
    item("Opcjewydrukw1", QStringLiteral(u"Opcje wydruków"), [] { UstawieniaWydrukuFaktur(); });
    pmFaktury->addSeparator();
    item("wykazfaktur1", QStringLiteral("Wykaz faktur"), [this] { PrintListing(QStringLiteral(u"Rejestr marży")); });
    item("Zapiszdoplikutekstowego1", QStringLiteral("Zapisz do pliku tekstowego"), [this] { ExportToTxt(); });
    item("ZapiszdoplikuHTM1", QStringLiteral("Zapisz do pliku HTM"), [this] { ExportToHtml(); });
    item("ZapiszfiltrowanefakturydoCRM1", QStringLiteral("Zapisz filtrowane faktury do CRM"),
         [this] { ZapiszfiltrowanefakturydoCRM1Click(); });
    sg->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sg, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pmFaktury->popup(sg->mapToGlobal(p)); });

    // The titles fix the column numbers: Lp is 0, Numer 1, up to Netto at 10. FormatRow's cells
    // and sums and the stretched column (3, Nabywca) count on this order, so a column added or
    // moved here has to be changed there too.
    SetTitles({QStringLiteral("Lp"), QStringLiteral("Numer"), QStringLiteral("Data"), QStringLiteral("Nabywca"),
               QStringLiteral("Brutto"), QStringLiteral("Koszt zakupu"), QStringLiteral(u"Marża brutto"),
               QStringLiteral("Stawka"), QStringLiteral("VAT"), QStringLiteral(u"Marża netto"),
               QStringLiteral("Netto")});
}

tVqxList *TeModulRejestrMarzy::List() const { return InvoicesList(); }

QString TeModulRejestrMarzy::SelectionError() const { return QStringLiteral(u"Nie zaznaczono żadnej faktury!"); }

// Asks the selection for the whole period with payment mask 0 and kinds mask 0, then picks the
// margin invoices itself by class. The order in which the selection gave them is kept.
void TeModulRejestrMarzy::CollectItems(TStringsWithObjects &strings)
{
    TDocumentTexts texts;
    const TOkres period = belka->GetRange();
    texts.From = period.Start;
    texts.To = period.End;
    // The selection goes to a list of its own first, because strings may take only the entries
    // that pass the class test below.
    TStringsWithObjects all;
    SelectDokumentyToStrings(InvoicesList(), all, 0, true, false, texts, 0);
    // InheritsFrom also lets classes derived from TFaVATmarza through; entries that are no invoice
    // at all fail the cast and are dropped.
    for (const TStringWithObject &entry : all)
        if (auto *d = dynamic_cast<TCustomFaktura *>(entry.Object); d && d->InheritsFrom(TFaVATmarza::Class))
            strings.append(entry);
}

void TeModulRejestrMarzy::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    // An object of another class leaves its row empty and adds nothing to the sums.
    auto *d = dynamic_cast<TFaVATmarza *>(object);
    if (!d)
        return;
    // Every figure as the invoice's mode leaves it alone (with VAT per line
    // the invoice's net total already leaves the purchase out).
    const Money gross = d->GetGrossTotal(), vat = d->GetVatTotal(), cost = d->GetKosztZakupu();
    const Money marginGross = d->GetWartoscMarzyBrutto(), marginNet = d->GetWartoscMarzyNetto();
    const Money net = d->GetWartoscSprzedazyNetto();
    // Decides two things: the number of an advance invoice is written without the bold first line,
    // and only an advance invoice can be struck out as settled.
    const bool advance = d->AdvanceInvoice();
    const TDane &k = d->DaneKontrahenta;
    const TListAmounts a(*d);
    QStringList cells;
    cells << (advance ? QString(kCellRight % u"<i></>" % CellTwoLines(0, EscapeMarkup(d->Number()), EscapeMarkup(d->GetKindName()), false))
                      : QString(kCellRight % CellTwoLines(0, EscapeMarkup(d->Number()), EscapeMarkup(d->GetKindName()), true)))
          << kCellRight % CellTwoLines(0, FormatDateShort(d->IssueDate()), FormatDateShort(d->SaleDate()), true)
          << CellThreeLines(0, EscapeMarkup(DaneDisplayName(k)), EscapeMarkup(DaneAddressLine(k)), EscapeMarkup(k.NIP), true)
          << kCellRight % a.Cell(gross, MoneyHtmlCell) << kCellRight % a.Cell(cost, MoneyHtmlCell)
          << kCellRightBold % a.Cell(marginGross, MoneyHtmlCell) << kCellRight % VatRateText(d->GetCommonVatRate())
          << kCellRightBold % a.Cell(vat, MoneyHtmlCell) << kCellRightBold % a.Cell(marginNet, MoneyHtmlCell)
          << kCellRight % a.Cell(net, MoneyHtmlCell);
    // A settled advance invoice: its final invoice took it over.
    if (advance && d->AdvanceSettled())
        StrikeOutLines(cells);
    // Column 0 is not filled here, so cell i goes to column i + 1: cells[0], the number, to column
    // 1 and cells[9], the net amount, to column 10.
    for (int i = 0; i < cells.size(); ++i)
        row.SetCell(i + 1, cells.at(i));
    // Each index into sums is the column number from SetTitles. Column 7, the rate, has no sum.
    // The plain amounts are added, not the cell texts, so an invoice struck out above still counts
    // in full.
    a.AddTo(sums[4], gross);
    a.AddTo(sums[5], cost);
    a.AddTo(sums[6], marginGross);
    a.AddTo(sums[8], vat);
    a.AddTo(sums[9], marginNet);
    a.AddTo(sums[10], net);
}

// Callers use the result at once without a null test, so they depend on SelectedAs raising an
// error when no invoice is selected. Code for which an empty selection is normal, such as sgClick,
// reads the grid directly instead.
TCustomFaktura *TeModulRejestrMarzy::SelectedFaktura() { return SelectedAs<TCustomFaktura>(); }

// Like the edit, delete and payment handlers below, this refills the list only on a true result;
// after a false one the grid stays as it was.
void TeModulRejestrMarzy::bFakturaVARmarzaClick()
{
    if (OpenNewDocument(NewMarginInvoiceEntry))
        RefreshList();
}

void TeModulRejestrMarzy::Edycjafaktury1Click()
{
    if (EditInvoiceCommand(SelectedFaktura()))
        RefreshList();
}

void TeModulRejestrMarzy::bUsunFaktureClick()
{
    if (DeleteInvoiceCommand(SelectedFaktura()))
        RefreshList();
}

void TeModulRejestrMarzy::Zapacono1Click()
{
    if (InvoicePaymentsCommand(SelectedFaktura()))
        RefreshList();
}

// The grid is passed, not the invoices list, so the export works from the rows shown here.
void TeModulRejestrMarzy::ZapiszfiltrowanefakturydoCRM1Click() { ZapiszFakturyDoCRM(sg); }

// Runs on a click in the grid and on a change of the details box. With no invoice selected it
// raises no error: the current invoice stays as it was and the panel is hidden.
void TeModulRejestrMarzy::sgClick()
{
    ExpandCurrentGridRow(sg);
    auto *d = dynamic_cast<TCustomFaktura *>(GridSelectedObject(sg));
    if (d)
        InvoicesList()->SetCurrent(d);
    pSzczegoly->setVisible(cbPanelSzczegoly->isChecked() && d);
    // isVisible is true only when the parents are visible too, so the details text is not built
    // while the module itself is hidden.
    if (pSzczegoly->isVisible() && d)
        lbSzczegoly->SetCaption(DocumentDetailsHtml(*d));
}

void RegisterMarginRegisterModule() { RegisterModuleForm(221, FormClassOf<TeModulRejestrMarzy>()); }
