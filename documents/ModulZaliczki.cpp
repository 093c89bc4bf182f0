/*
 * Lists advance invoices and the documents that settle them, with each one's follow-up document
 * shown as a link. One table of commands serves both the context menu and the side buttons: a
 * button passes an item name to Command, which looks it up in the table the menu was built from.
 * CollectItems filters the invoices list by period and by two boxes, and FormatRow writes the
 * rows, using the m_dates that CollectItems has started. The selection decides whether a final
 * invoice can be issued, which sgClick applies to the button and pmFakturyPopup to the menu item.
 */
#include "documents/ModulZaliczki.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/ShellOpen.h"
#include "core/TextMarkup.h"
#include "data/DocumentNumbers.h"
#include "data/PartyTexts.h"
#include "documents/DocumentsParts.h"
#include "documents/CrmExport.h"
#include "documents/DocumentCommands.h"
#include "documents/UstawieniaOpcjiFaktur.h"
#include "documents/DocumentFilters.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "app/ListModuleMenu.h"
#include "documents/DocumentListParts.h"
#include "documents/NowaFakturaDoZaliczek.h"
#include "documents/NowaFakturaWarianty.h"
#include "app/GridService.h"
#include "app/ModuleRegistry.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/HtmlListBox.h"
#include "ui/SlotGuard.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QStringBuilder>

#include <functional>
#include <vector>

namespace {

using TCommandRun = std::function<void(TeModulZaliczki &)>;
using TGroup = TModuleCommandGroup<TeModulZaliczki>;

// Turns an action on a document into a command on the module, so the table below can hold both
// kinds in one type. The document is the one selected when the command runs, not when the table is
// built.
TCommandRun AdvanceOnDocument(std::function<void(TCustomFaktura &)> run)
{
    return OnSelectedDocument<TeModulZaliczki>(std::move(run));
}

// The same wrapping with the extra flag set, used for payments and corrections, which can change
// what the list shows.
TCommandRun AdvanceOnDocumentRefresh(std::function<void(TCustomFaktura &)> run)
{
    return OnSelectedDocument<TeModulZaliczki>(std::move(run), true);
}

TCommandRun AdvanceLetter(TInvoiceLetter letter) { return AdvanceOnDocument(InvoiceLetterFor(letter)); }

// Builds the command table at the first call and returns the same one from then on. The names are
// keys: the side buttons, pmFakturyPopup and InsertAddressCommands find items by them, so a
// renamed item must be renamed there too.
const std::vector<TGroup> &AdvanceMenuGroups()
{
    static const std::vector<TGroup> groups = [] {
        // Kept modifiable until the address items are inserted. That step picks the printing group
        // by its position, 1, so the order of the groups matters.
        std::vector<TGroup> made = {
            {u"Faktura",
             {
                 {"Nowafakturazaliczkowa1", u"Nowa faktura zaliczkowa",
                  [](TeModulZaliczki &m) { m.Nowafakturazaliczkowa1Click(); }},
                 {"Wystawfakturkocowdotejzaliczki1", u"Wystaw fakturę końcową do tej zaliczki",
                  [](TeModulZaliczki &m) { m.Wystawfakturkocowdotejzaliczki1Click(); }},
                 {"Edycjafaktury1", u"Edycja faktury", [](TeModulZaliczki &m) { m.Edycjafaktury1Click(); }},
                 {"Zapacono1", u"Zapłacono…", AdvanceOnDocumentRefresh([](TCustomFaktura &d) { d.ShowPayments(); })},
                 {"Nowafakturakorygujca1", u"Nowa faktura korygująca",
                  AdvanceOnDocumentRefresh([](TCustomFaktura &d) { NowaKorekta(&d); })},
                 {"Usufaktur2", u"Usuń fakturę", [](TeModulZaliczki &m) { m.bUsunFaktureClick(); }},
             }},
            {u"Drukuj",
             {
                 {"Drukujzamwienie1", u"Drukuj fakturę", AdvanceOnDocument([](TCustomFaktura &d) { d.Drukuj(); })},
                 {"Drukujsamoryginafaktury1", u"Drukuj sam oryginał faktury",
                  AdvanceOnDocument([](TCustomFaktura &d) { d.PrintOriginalOnly(); })},
                 {"Drukujsamkopifaktury1", u"Drukuj samą kopię faktury",
                  AdvanceOnDocument([](TCustomFaktura &d) { PrintCopyOnlyCommand(d); })},
                 {"wykazfaktur1", u"Wykaz faktur",
                  [](TeModulZaliczki &m) { m.PrintListing(QStringLiteral("Faktury zaliczkowe")); }},
                 {"Opcjewydrukw1", u"Opcje wydruków", [](TeModulZaliczki &) { UstawieniaWydrukuFaktur(); }},
             }},
            {u"Poczta",
             {
                 {"WylijmailemfakturwformacieEMF1", u"Wyślij mailem fakturę w formacie EMF", AdvanceLetter(InvoiceAsEmfMail)},
                 {"Potwierdzapatmaile1", u"Potwierdź zapłatę mailem",
                  AdvanceOnDocument([](TCustomFaktura &d) { ConfirmPaymentByMail(&d); })},
                 {"Potwierdzamwieniemailem1", u"Potwierdź zamówienie mailem", AdvanceLetter(OrderConfirmationMail)},
                 {"Potwierdwystawieniefakturymailem1", u"Potwierdź wystawienie faktury mailem",
                  AdvanceLetter(IssueConfirmationMail)},
             }},
            {u"Zapisz",
             {
                 {"Zapiszdoplikutekstowego1", u"Zapisz do pliku tekstowego", [](TeModulZaliczki &m) { m.ExportToTxt(); }},
                 {"ZapiszdoplikuHTM1", u"Zapisz do pliku HTM", [](TeModulZaliczki &m) { m.ExportToHtml(); }},
                 {"ZapiszfiltrowanefakturydoCRM1", u"Zapisz filtrowane faktury do CRM",
                  [](TeModulZaliczki &m) { ZapiszFakturyDoCRM(m.sg); }},
             }},
        };
        // The address-page and envelope items under "Drukuj".
        InsertAddressCommands(made[1].Commands, "Drukujsamkopifaktury1");
        return made;
    }();
    return groups;
}

// Gives false for null and for an object that is not a TFaktura, so callers can pass the grid's
// selection without testing it first.
bool IsAdvance(const tVqxObject *object)
{
    const auto *f = dynamic_cast<const TFaktura *>(object);
    return f && f->AdvanceInvoice();
}

} // namespace

// Builds the filter boxes, side buttons, details panel, grid and menu. Signals are connected after
// the controls get their starting state, so setting up the boxes triggers no listing.
TeModulZaliczki::TeModulZaliczki(QWidget *parent) : TeModulListy(parent)
{
    setObjectName(QStringLiteral("TeModulZaliczki"));
    setWindowTitle(QStringLiteral(u"Faktury zaliczkowe i końcowe"));
    SetNewDocumentCommand([this] { Nowafakturazaliczkowa1Click(); });

    auto *boxes = new TvqxPanel(pFiltr, alTop);
    cbZaliczkowe = AddFilterBox(boxes, "cbZaliczkowe", QStringLiteral("zaliczkowe"), true);
    cbZamykajaceZaliczki = AddFilterBox(boxes, "cbZamykajaceZaliczki", QStringLiteral(u"końcowe i rozliczone"), true);
    cbNIPnabywcy = AddFilterBox(boxes, "cbNIPnabywcy", QStringLiteral("NIP nabywcy"), false);
    cbPanelSzczegoly = AddFilterBox(boxes, "cbPanelSzczegoly", QStringLiteral(u"szczegóły"), true);
    boxes->setFixedHeight(cbZaliczkowe->sizeHint().height() + 4);
    // The filter panel grows with the row of boxes. With a box hint of 18 the row is 22 high and
    // the panel 28 + 22 + 4 = 54.
    pFiltr->setFixedHeight(28 + boxes->height() + 4);
    // These two boxes decide which documents are listed, so a change collects the list again. The
    // next two affect only a column and the details panel, and get by with lighter handlers.
    for (QCheckBox *b : {cbZaliczkowe, cbZamykajaceZaliczki})
        connect(b, &QCheckBox::toggled, this, [this] { GuardedCall([this] { RefreshList(); }); });
    connect(cbNIPnabywcy, &QCheckBox::toggled, this, [this] { GuardedCall([this] { cbNazwaNabywcyClick(); }); });
    connect(cbPanelSzczegoly, &QCheckBox::toggled, this, [this] { GuardedCall([this] { sgClick(); }); });

    pPrzyciski = new TvqxPanel(this, alLeft);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    pPrzyciski->setFixedWidth(170);
    // Each button is bound to an item name instead of a function of its own, so it does the same
    // as the menu item. The name is copied into a QString that the click handler keeps.
    const auto button = [this](const char *name, const QString &caption, TVqxGlyphType glyph, const char *command) {
        const QString item = QString::fromLatin1(command);
        return AddCommandLabel(pPrzyciski, name, caption, glyph, [this, item] { Command(item); });
    };
    bFakturaZaliczkowa = button("bFakturaZaliczkowa", QStringLiteral("Faktura zaliczkowa"), b_Write,
                                "Nowafakturazaliczkowa1");
    bFakturaKoncowa = button("bFakturaKoncowa", QStringLiteral(u"Faktura końcowa"), b_Write,
                             "Wystawfakturkocowdotejzaliczki1");
    bEdytuj = button("bEdytuj", QStringLiteral("Edytuj"), b_Write, "Edycjafaktury1");
    bUsunFakture = button("bUsunFakture", QStringLiteral(u"Usuń"), b_Usun, "Usufaktur2");
    bDrukuj = button("bDrukuj", QStringLiteral("Drukuj"), b_Drukuj, "Drukujzamwienie1");
    bDrukujWykaz = button("bDrukujWykaz", QStringLiteral("Wykaz faktur"), b_Drukuj_Wykaz, "wykazfaktur1");

    pSzczegoly = new TvqxPanel(this, alBottom);
    pSzczegoly->setObjectName(QStringLiteral("pSzczegoly"));
    Szczegoly.Build(pSzczegoly, true);
    // Hidden at the start, as no document has been clicked yet; sgClick passes the selection and
    // the state of the details box on to Szczegoly.
    pSzczegoly->hide();
    sg->raise();

    // Seven columns, 0 to 6. FormatRow fills 1 to 6 in this order, and AfterFill and the gross sum
    // use the positions as well.
    SetTitles({QStringLiteral("Lp"), QStringLiteral("Numer"), QStringLiteral("Nabywca"), QStringLiteral("NIP"),
               QStringLiteral("Data"), QStringLiteral("Brutto"), QStringLiteral(u"Faktura końcowa")});
    // The contractor and date cells hold two lines, so rows are given room for two.
    SetGridRowLines(sg, 2);
    sg->SetOnClick([this] { GuardedCall([this] { sgClick(); }); });
    // A link in the grid carries a document number, which sgAnchorClick looks up.
    connect(sg, &TVqxGrid::AnchorClicked, this, [this](int, int, const QString &address) {
        GuardedCall([this, address] { sgAnchorClick(address); });
    });
    // A link in the goods list may name a document or an address: it is tried as a document of the
    // invoices list first, and only if that fails is it opened as an address.
    connect(Szczegoly.lbTowary, &TvqxCustomListBox::AnchorClick, this, [this](int, const QString &anchor) {
        GuardedCall([this, anchor] {
            if (!ShowDocumentAtAnchor(InvoicesList(), anchor))
                OpenUrl(anchor);
        });
    });

    pmFaktury = new QMenu(this);
    pmFaktury->setObjectName(QStringLiteral("pmFaktury"));
    AddModuleCommands(pmFaktury, AdvanceMenuGroups(), this);
    // Runs before each opening of the menu, so the items fit the document selected at that moment.
    connect(pmFaktury, &QMenu::aboutToShow, this, [this] { pmFakturyPopup(); });
    // Qt sends customContextMenuRequested only under this policy. The position arrives in the
    // grid's coordinates, while popup expects screen coordinates, hence the conversion.
    sg->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sg, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmFaktury->popup(sg->mapToGlobal(at)); });
}

tVqxList *TeModulZaliczki::List() const { return InvoicesList(); }

QString TeModulZaliczki::SelectionError() const { return QStringLiteral(u"Nie zaznaczono żadnej faktury!"); }

// Takes the documents of the period into a temporary list, then keeps advances and settled
// documents according to the boxes. Other documents are left out whatever the boxes say.
void TeModulZaliczki::CollectItems(TStringsWithObjects &strings)
{
    const TOkres period = belka->GetRange();
    TDocumentTexts texts;
    texts.From = period.Start;
    texts.To = period.End;
    // FormatRow reads its dates through m_dates, so this has to happen before rows are written.
    m_dates.Start();
    // The temporary list is destroyed when this method ends, while the collected rows go on
    // pointing to the documents. It must therefore only refer to them and not own them.
    const std::unique_ptr<tVqxList> found = tVqxList::CreateWorkList();
    FilterDokumenty(InvoicesList(), *found, 0, true, nullptr, texts, 0);
    const bool advances = cbZaliczkowe->isChecked(), finals = cbZamykajaceZaliczki->isChecked();
    // Neither box ticked lists what both do.
    const bool all = advances == finals;
    const qsizetype n = found->RawCount();
    for (qsizetype i = 0; i < n; ++i) {
        auto *d = dynamic_cast<TCustomFaktura *>(found->RawItem(i));
        if (!d)
            continue;
        // The two states can overlap: an advance that has been settled is both, and so is listed
        // under either box. An advance not yet settled disappears when only the second box is
        // ticked.
        const bool advance = d->AdvanceInvoice(), settled = d->AdvanceSettled();
        if (!advance && !settled)
            continue;
        if (all || (advances && advance) || (finals && settled))
            strings.append({d->Number(), d});
    }
}

// Column 3 is the NIP; it is the only column the user can switch here.
void TeModulZaliczki::AfterFill() { ShowGridColumn(cbNIPnabywcy->isChecked(), sg, 3); }

// Handles the NIP box. The rows already contain the NIP, so it is enough to switch the column and
// fit the widths again without collecting the list. Nothing is done while the module is not shown.
void TeModulZaliczki::cbNazwaNabywcyClick()
{
    if (!IsShown())
        return;
    AfterFill();
    FitGridColumns(sg, StretchColumn(), true, false);
}

// Gathers the cells in column order and writes them in one pass at the end, so that all of them
// can be struck out together for a settled advance.
void TeModulZaliczki::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    auto *d = dynamic_cast<TCustomFaktura *>(object);
    if (!d)
        return;
    const TDane &k = d->DaneKontrahenta;
    const Money gross = RoundMoney(d->GetGrossTotal());
    const TListAmounts a(*d);
    QStringList cells;
    cells << NumberKindCell(*d)
          << u"<b>" % EscapeMarkup(DaneDisplayName(k)) % u"</b><br>" % EscapeMarkup(DaneAddressLine(k))
          << EscapeMarkup(k.NIP)
          << kCellRight % u"<b>" % m_dates.Short(d->IssueDate()) % u"</b><br>" % m_dates.Short(d->SaleDate())
          << kCellRight % a.Cell(gross, MoneyHtmlCell);
    // The escaped number serves as both the link's target and its text. Without a follow-up
    // document the cell stays empty.
    const QString number = EscapeMarkup(d->FollowUpDocument());
    QString link = number.isEmpty() ? QString() : QString(u"<a href=\"" % number % u"\">" % number % u"</a>");
    // A settled advance: its final invoice took it over. The link stays a
    // link (the strike-out keeps only text).
    if (d->AdvanceInvoice() && d->AdvanceSettled()) {
        // Done before the link joins the cells, because striking out would reduce it to plain
        // text; the link gets its own strike-out instead.
        StrikeOutLines(cells);
        if (!link.isEmpty())
            link = u"<s>" % link % u"</s>";
    }
    cells << link;
    // Column 0 is not written here, so the cells are shifted by one: the first goes to column 1
    // and the link, sixth in the list, to column 6.
    for (int i = 0; i < cells.size(); ++i)
        row.SetCell(i + 1, cells.at(i));
    // A struck-out advance is added to the gross sum like any other row.
    a.AddTo(sums[5], gross);
}

TCustomFaktura *TeModulZaliczki::SelectedFaktura() { return SelectedAs<TCustomFaktura>(); }

// Updates the details panel and the final invoice button for the clicked row. With no selection,
// or a document that is not an advance, the button is disabled.
void TeModulZaliczki::sgClick()
{
    Szczegoly.GridClick(sg, InvoicesList(), cbPanelSzczegoly->isChecked());
    const bool advance = IsAdvance(GridSelectedObject(sg));
    bFakturaZaliczkowa->show();
    bFakturaKoncowa->setEnabled(advance);
}

// Hides the final invoice item unless an advance is selected, by the same test that sgClick uses
// for the button. The search reaches into the submenus, where the item sits.
void TeModulZaliczki::pmFakturyPopup()
{
    const bool advance = IsAdvance(GridSelectedObject(sg));
    if (auto *a = pmFaktury->findChild<QAction *>(QStringLiteral("Wystawfakturkocowdotejzaliczki1")))
        a->setVisible(advance);
}

// Prints the document whose number the link holds. If the number is not found, or the object is
// not a TCustomFaktura, the click has no effect.
void TeModulZaliczki::sgAnchorClick(const QString &link)
{
    auto *d = dynamic_cast<TCustomFaktura *>(FindDocumentByNumber(InvoicesList(), link, true));
    if (d)
        d->Drukuj();
}

// Starts an advance invoice without source objects and rebuilds the list afterwards, whether or
// not one was issued.
void TeModulZaliczki::Nowafakturazaliczkowa1Click()
{
    NowaFakturaZaliczkowa(nullptr, nullptr);
    RefreshList();
}

// The list is rebuilt because a final invoice can add a row and also change the advance it was
// made from, which is then struck out and linked.
void TeModulZaliczki::Wystawfakturkocowdotejzaliczki1Click()
{
    NowaFakturaDoZaliczek(SelectedFaktura(), true);
    RefreshList();
}

// The list is rebuilt only when the edit reports success, so otherwise it stays as it was.
void TeModulZaliczki::Edycjafaktury1Click()
{
    if (EditDocumentChecked(InvoicesList(), SelectedFaktura()))
        RefreshList();
}

// As with editing, only a reported deletion rebuilds the list; the rows hold pointers to
// documents, so they must not outlast a deleted one.
void TeModulZaliczki::bUsunFaktureClick()
{
    if (DeleteFakturaAsking(InvoicesList(), SelectedFaktura()))
        RefreshList();
}

// Searches the table the menu was made from, so a command run by name and its menu item cannot
// drift apart.
void TeModulZaliczki::Command(const QString &itemName) { RunModuleCommand(AdvanceMenuGroups(), *this, itemName); }

// Ties this form to module number 247.
void RegisterAdvanceInvoicesModule() { RegisterModuleForm(247, FormClassOf<TeModulZaliczki>()); }
