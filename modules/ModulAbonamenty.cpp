/*
 * Shows the subscriptions in a filtered grid and carries out the commands on them: editing,
 * invoicing, sorting, printing and export. The filter controls are read in CollectItems, which
 * fills the work list m_selection and passes its items to the grid; FormatRow then writes each row
 * and AfterFill shows or hides the invoice columns. Commands take the selected subscription, call
 * the subscription functions and mostly end in RefreshList, so the grid follows the data. A click
 * on a row makes that subscription current in the register and fills the details panel. Event
 * handlers connected directly here run through GuardedCall.
 */
#include "modules/ModulAbonamenty.h"

#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "core/FileHelpers.h"
#include "core/Money.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/DocumentNumbers.h"
#include "data/PartyItem.h"
#include "data/PartyRecord.h"
#include "data/PartyTexts.h"
#include "modules/ModulesParts.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/TowaryItem.h"
#include "app/ListModuleParts.h"
#include "documents/DocumentListParts.h"
#include "documents/UstawieniaOpcjiFaktur.h"
#include "modules/Abonament.h"
#include "modules/NowyAbonament.h"
#include "platform/SystemInfo.h"
#include "app/GridService.h"
#include "app/ModuleRegistry.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/HtmlListBox.h"
#include "ui/SlotGuard.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QStringBuilder>

#include <memory>
#include <vector>

namespace {

// The payment and invoice columns that cbFaktura shows.
constexpr int kFirstInvoiceColumn = 6;
// The range is inclusive. Counted from 0 in the SetTitles list, 6, 7 and 8 are payment, last
// invoice and next invoice, so moving a title means changing these limits and the cell numbers in
// FormatRow.
constexpr int kLastInvoiceColumn = 8;

QString Title() { return QStringLiteral("Abonamenty"); }

// The file an export of the subscribers goes to; empty when cancelled.
QString AskExportFile(const QString &defaultName, const QString &filter)
{
    return UiHooks().AskSaveFileName(QStringLiteral("Gdzie zapisać?"), DesktopFolder() + defaultName, filter);
}

// Every subscription's contractor as a party item, with the subscription's
// own account as the item's string 7.
std::vector<std::unique_ptr<tVqxItem>> Subscribers()
{
    // The parties are copies, so giving them the subscription's account leaves the subscription
    // unchanged. The register's order is kept, and a contractor with two subscriptions appears
    // twice.
    tVqxList &list = SubscriptionsListOrError();
    std::vector<std::unique_ptr<tVqxItem>> parties;
    const qsizetype count = list.Count();
    for (qsizetype i = 0; i < count; ++i) {
        auto *a = dynamic_cast<TAbonament *>(list.RawItem(i));
        if (!a)
            continue;
        UiHooks().ShowProgress(int(i), int(count), a->Dane.Nazwa);
        auto party = std::make_unique<tVqxItem>();
        party->Dane = a->Dane;
        party->SetOtherAccount(a->OwnAccount());
        parties.push_back(std::move(party));
    }
    UiHooks().ClearProgress();
    return parties;
}
QString Subtitle() { return QStringLiteral("Abonamenty na ") % FormatDateFull(Today()); }

} // namespace

// Builds the form from the outside in: filters at the top, commands at the left, details at the
// bottom, then the grid's setup and the menu. m_selection is created before the body runs because
// the refresh handlers fill it.
TeModulAbonamenty::TeModulAbonamenty(QWidget *parent)
    : TeModulListy(parent), m_selection(tVqxList::CreateWorkList())
{
    setObjectName(QStringLiteral("TeModulAbonamenty"));
    setWindowTitle(QStringLiteral("Abonament"));
    resize(1000, 600);
    // No period: the filters are the kind of subscription and two texts.
    belka->hide();

    auto *filters = new QWidget(pFiltr);
    SetAlign(filters, alTop);
    auto *grid = new QGridLayout(filters);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setVerticalSpacing(2);
    // The group makes the six buttons exclusive, so CollectItems finds at most one of them
    // checked.
    auto *kinds = new QButtonGroup(this);
    int at = 0;
    const auto radio = [&](const char *name, const QString &caption) {
        auto *rb = new QRadioButton(caption, filters);
        rb->setObjectName(QString::fromLatin1(name));
        kinds->addButton(rb);
        grid->addWidget(rb, 0, at++);
        // Changing the choice makes two buttons toggle, one off and one on. Acting on the one
        // turned on refills the list once instead of twice.
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                GuardedCall([this] { RefreshList(); });
        });
        return rb;
    };
    rbWszystkie = radio("rbWszystkie", QStringLiteral("wszystkie"));
    rbDoFakturowania = radio("rbDoFakturowania", QStringLiteral("do fakturowania"));
    rbPrzyszle = radio("rbPrzyszle", QStringLiteral(u"przyszłe"));
    rbKonczace = radio("rbKonczace", QStringLiteral(u"kończące się"));
    rbAktywne = radio("rbAktywne", QStringLiteral("aktywne"));
    rbNieAktywne = radio("rbNieAktywne", QStringLiteral("nieaktywne"));
    rbWszystkie->setChecked(true);
    const auto edit = [&](const char *name, const QString &placeholder, int column) {
        auto *e = new QLineEdit(filters);
        e->setObjectName(QString::fromLatin1(name));
        e->setPlaceholderText(placeholder);
        e->setClearButtonEnabled(true);
        // A text field spans two columns: the buyer takes 0 and 1, the service 2 and 3. The check
        // boxes follow in 4, 5 and 6, and column 7 takes the spare width.
        grid->addWidget(e, 1, column, 1, 2);
        // The texts take effect on Enter, not while typing, so the list isn't refilled at every
        // key.
        connect(e, &QLineEdit::returnPressed, this, [this] { GuardedCall([this] { RefreshList(); }); });
        return e;
    };
    eNabywca = edit("eNabywca", QStringLiteral("nabywca"), 0);
    eUsluga = edit("eUsluga", QStringLiteral(u"usługa"), 2);
    const auto box = [&](const char *name, const QString &caption, bool on, int column) {
        auto *b = new QCheckBox(caption, filters);
        b->setObjectName(QString::fromLatin1(name));
        // The start state is set before the toggled signals of the boxes are connected, so it
        // triggers no handler.
        b->setChecked(on);
        grid->addWidget(b, 1, column);
        return b;
    };
    cbDrukuj = box("cbDrukuj", QStringLiteral("drukuj faktury"), false, 4);
    cbFaktura = box("cbFaktura", QStringLiteral(u"płatność i faktury"), true, 5);
    cbPanelSzczegoly = box("cbPanelSzczegoly", QStringLiteral(u"szczegóły"), true, 6);
    grid->setColumnStretch(7, 1);
    connect(cbFaktura, &QCheckBox::toggled, this, [this] { GuardedCall([this] { cbFakturaClick(); }); });
    // sgClick decides whether the panel is visible, so switching the box simply runs it again for
    // the present selection.
    connect(cbPanelSzczegoly, &QCheckBox::toggled, this, [this] { GuardedCall([this] { sgClick(); }); });
    pFiltr->setFixedHeight(filters->sizeHint().height() + 4);

    pPrzyciski = new TvqxPanel(this, alLeft);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    pPrzyciski->setFixedWidth(170);
    const auto button = [this](const char *name, const QString &caption, TVqxGlyphType glyph,
                               std::function<void()> click) {
        return AddCommandLabel(pPrzyciski, name, caption, glyph, std::move(click));
    };
    bNowy = button("bNowy", QStringLiteral("Nowy abonament"), b_Dodaj, [this] { bNowyClick(); });
    // The shell's command for a new document does the same as the button.
    SetNewDocumentCommand([this] { bNowyClick(); });
    bNowyWgWzorca = button("bNowyWgWzorca", QStringLiteral(u"Nowy według wzorca"), b_Copy,
                           [this] { bNowyWgWzorcaClick(); });
    bEdycja = button("bEdycja", QStringLiteral("Edytuj"), b_Write, [this] { bEdycjaClick(); });
    bUsun = button("bUsun", QStringLiteral(u"Usuń"), b_Usun, [this] { bUsunClick(); });
    bWystawFakture = button("bWystawFakture", QStringLiteral(u"Wystaw fakturę"), b_Write,
                            [this] { bWystawFaktureClick(); });
    bFakturujWszystko = button("bFakturujWszystko", QStringLiteral("Fakturuj wszystkie"), b_Write,
                               [this] { bFakturujWszystkoClick(); });
    bDrukujUmowe = button("bDrukujUmowe", QStringLiteral(u"Drukuj umowę"), b_Drukuj, [this] { bDrukujUmoweClick(); });
    bDrukuj = button("bDrukuj", QStringLiteral("Drukuj wykaz"), b_Drukuj_Wykaz, [this] { bDrukujClick(); });
    bWgore = button("bWgore", QStringLiteral(u"W górę"), b_W_Gore, [this] { bWgoreClick(); });
    bWdol = button("bWdol", QStringLiteral(u"W dół"), b_W_Dol, [this] { bWdolClick(); });
    // The menu is made further down; the click reads pmAbonamenty when it happens, by which time
    // it exists.
    bWiecej = button("bWiecej", QStringLiteral(u"Więcej…"), b_Dodaj,
                     [this] { pmAbonamenty->popup(bWiecej->mapToGlobal(QPoint(0, bWiecej->height()))); });
    lb = button("lb", QStringLiteral("Opcje faktur"), b_Write, [this] { lbClick(); });

    pSzczegoly = new TvqxPanel(this, alBottom);
    pSzczegoly->setObjectName(QStringLiteral("pSzczegoly"));
    auto *details = new QWidget(pSzczegoly);
    SetAlign(details, alLeft);
    details->setMinimumWidth(640);
    auto *dGrid = new QGridLayout(details);
    dGrid->setContentsMargins(6, 4, 6, 4);
    dGrid->setHorizontalSpacing(8);
    dGrid->setVerticalSpacing(1);
    int row = 0, column = 0;
    // Adds a caption and its value field side by side and moves one row down. It uses row and
    // column by reference, so setting row to 0 and column to 2 or 4 starts the next block of the
    // panel.
    const auto label = [&](const char *name, const QString &caption) {
        auto *title = new QLabel(caption, details);
        title->setStyleSheet(QStringLiteral("color: #606060"));
        dGrid->addWidget(title, row, column);
        auto *value = new TvqxClickableLabel(details);
        value->setObjectName(QString::fromLatin1(name));
        value->setMinimumWidth(150);
        dGrid->addWidget(value, row, column + 1);
        ++row;
        return value;
    };
    lbNumer = label("lbNumer", QStringLiteral("Umowa nr:"));
    lbDataUmowy = label("lbDataUmowy", QStringLiteral("Data umowy:"));
    lbRozpoczecie = label("lbRozpoczecie", QStringLiteral(u"Rozpoczęcie:"));
    lbZakonczenie = label("lbZakonczenie", QStringLiteral(u"Zakończenie:"));
    lbFormaPlatnosci = label("lbFormaPlatnosci", QStringLiteral(u"Forma płatności:"));
    lbTerminPlatnosci = label("lbTerminPlatnosci", QStringLiteral(u"Termin płatności:"));
    row = 0;
    column = 2;
    lbOstatniaFaktura = label("lbOstatniaFaktura", QStringLiteral("Ostatnia faktura:"));
    lbOstatniaFaktura->SetOnClick([this] { GuardedCall([this] { lbOstatniaFakturaClick(); }); });
    lbNastepnaFaktura = label("lbNastepnaFaktura", QStringLiteral(u"Następna faktura:"));
    lbNastepnaFaktura->SetWordWrap(true);
    // An empty cell in row 2 separates the invoice fields from the contractor's, which then take
    // rows 3 to 5 and end level with the first block.
    dGrid->addWidget(new QLabel(details), row++, column);
    lbFirma = label("lbFirma", QStringLiteral("Kontrahent:"));
    lbAdres = label("lbAdres", QStringLiteral("Adres:"));
    lbAdres2 = label("lbAdres2", QString());
    row = 0;
    column = 4;
    lbNIP = label("lbNIP", QStringLiteral("NIP:"));
    lbTelefon = label("lbTelefon", QStringLiteral("Telefon:"));
    lbKomorka = label("lbKomorka", QStringLiteral(u"Komórka:"));
    lbFaks = label("lbFaks", QStringLiteral("Faks:"));
    lbEmail = label("lbEmail", QStringLiteral("E-mail:"));
    dGrid->setColumnStretch(5, 1);
    // Rows 0 to 5 are in use; the stretch in row 6 takes spare height and keeps the fields
    // together at the top.
    dGrid->setRowStretch(6, 1);
    lbTowary = new TvqxHTMListbox(pSzczegoly);
    lbTowary->setObjectName(QStringLiteral("lbTowary"));
    SetAlign(lbTowary, alClient);
    // The height is measured after the fields are in the layout, since the hint depends on them.
    // The panel then stays hidden until sgClick finds a subscription.
    pSzczegoly->setFixedHeight(dGrid->sizeHint().height() + 8);
    pSzczegoly->hide();
    // The grid last: it takes what the panels leave.
    sg->raise();

    // The order here fixes the column numbers used by FormatRow and by the two invoice column
    // limits.
    SetTitles({QStringLiteral("Lp"), QStringLiteral("Umowa"), QStringLiteral("Kontrahent"),
               kCellRight % QStringLiteral("Okres umowy"), kCellRight % QStringLiteral("Netto / brutto"),
               kCellRight % QStringLiteral("Dzień / mcy"), QStringLiteral(u"Płatność"),
               QStringLiteral("Ostatnia faktura"), QStringLiteral(u"Następna faktura")});
    // Three lines match the cells that FormatRow builds with CellThreeLines.
    SetGridRowLines(sg, 3);
    // An inactive subscription's row is struck out.
    sg->SetCellColorHook([this](int r, int, bool, TGridCellStyle &style) {
        // A row without a subscription keeps its font unchanged.
        if (auto *a = dynamic_cast<TAbonament *>(GridRowObject(sg, r)))
            style.Font.setStrikeOut(!a->IsActive());
    });
    sg->SetOnClick([this] { GuardedCall([this] { sgClick(); }); });
    connect(sg, &QAbstractItemView::doubleClicked, this, [this] { GuardedCall([this] { sgDblClick(); }); });
    // The address of a link is the invoice number that FormatRow put into the last invoice cell.
    // It is captured by value for the guarded call.
    connect(sg, &TVqxGrid::AnchorClicked, this, [this](int, int, const QString &address) {
        GuardedCall([this, address] { sgAnchorClick(address); });
    });

    pmAbonamenty = new QMenu(this);
    pmAbonamenty->setObjectName(QStringLiteral("pmAbonamenty"));
    const auto item = [this](const char *name, const QString &caption, std::function<void()> click) {
        AddCommandItem(pmAbonamenty, name, caption, std::move(click));
    };
    item("Fakturujwszystkonaprzyszo1raz1", QStringLiteral(u"Fakturuj wszystko na przyszłość (1 raz)"),
         [this] { Fakturujwszystkonaprzyszo1raz1Click(); });
    item("Wprowadidentycznyabonamentdlawybranychkontrahentw1",
         QStringLiteral(u"Wprowadź identyczny abonament dla wybranych kontrahentów"),
         [this] { Wprowadidentycznyabonamentdlawybranychkontrahentw1Click(); });
    item("Drukujseriprzelewwnacayabonament1", QStringLiteral(u"Drukuj serię przelewów na cały abonament"),
         [this] { Drukujseriprzelewwnacayabonament1Click(); });
    pmAbonamenty->addSeparator();
    item("Posortujabonamentywg1", QStringLiteral(u"Posortuj według daty następnej faktury"),
         [this] { Posortujabonamentywg1Click(); });
    item("Posortuj1", QStringLiteral(u"Posortuj według numeru umowy"), [this] { Posortuj1Click(); });
    item("Posortujwgnazwiskaklienta1", QStringLiteral(u"Posortuj według nazwiska klienta"),
         [this] { Posortujwgnazwiskaklienta1Click(); });
    item("Posortujwgadresuklienta1", QStringLiteral(u"Posortuj według adresu klienta"),
         [this] { Posortujwgadresuklienta1Click(); });
    item("PosortujwgIDklienta1", QStringLiteral(u"Posortuj według ID klienta"),
         [this] { PosortujwgIDklienta1Click(); });
    pmAbonamenty->addSeparator();
    item("Eksportuj1", QStringLiteral("Eksportuj abonentów do pliku danych"), [this] { Eksportuj1Click(); });
    item("doplikutekstowego1", QStringLiteral("Eksportuj abonentów do pliku tekstowego"),
         [this] { doplikutekstowego1Click(); });
    item("bZapiszTXT", QStringLiteral("Zapisz wykaz do pliku tekstowego"), [this] { bZapiszTXTClick(); });
    item("bZapiszHTM", QStringLiteral("Zapisz wykaz do pliku HTM"), [this] { bZapiszHTMClick(); });
    sg->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click on the grid opens the same menu as the button for more commands. The position
    // comes relative to the widget, while popup expects screen coordinates.
    connect(sg, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &where) { pmAbonamenty->popup(sg->mapToGlobal(where)); });
}

TeModulAbonamenty::~TeModulAbonamenty() = default;

tVqxList *TeModulAbonamenty::List() const { return SubscriptionsList(); }

QString TeModulAbonamenty::SelectionError() const { return QStringLiteral(u"Wybierz jakiś wpis!"); }

// Turns the filter controls into a TSubscriptionFilter and lets SelectSubscriptions refill
// m_selection. With "wszystkie" chosen none of the flags is set, so just the two texts can narrow
// the list.
void TeModulAbonamenty::CollectItems(TStringsWithObjects &strings)
{
    strings.clear();
    // Without a register the grid is left empty and no error is raised.
    if (!SubscriptionsList())
        return;
    TSubscriptionFilter filter;
    filter.ActiveOnly = rbAktywne->isChecked();
    filter.InactiveOnly = rbNieAktywne->isChecked();
    // Texts are trimmed, so a field holding nothing but spaces acts like an empty one.
    filter.Service = eUsluga->text().trimmed();
    filter.Buyer = eNabywca->text().trimmed();
    filter.Ending = rbKonczace->isChecked();
    filter.Future = rbPrzyszle->isChecked();
    filter.ToInvoice = rbDoFakturowania->isChecked();
    const qsizetype count = SelectSubscriptions(*m_selection, filter);
    strings.reserve(count);
    // The text stays empty because FormatRow supplies the cells; the row needs the object. The
    // pointers refer to the subscriptions themselves, not to copies.
    for (qsizetype i = 0; i < count; ++i)
        strings.append({QString(), static_cast<tVqxObject *>(m_selection->RawItem(i))});
}

void TeModulAbonamenty::AfterFill()
{
    // Columns are shown explicitly as well as hidden, because an earlier pass may have hidden
    // them.
    for (int col = kFirstInvoiceColumn; col <= kLastInvoiceColumn; ++col)
        if (cbFaktura->isChecked())
            sg->UnhideColumn(col);
        else
            sg->HideColumn(col);
}

// Writes the cells from 1 on, in the order of the titles. Texts typed by users are escaped, since
// cells are markup and a name with '<' would otherwise break the row.
void TeModulAbonamenty::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    const auto *a = dynamic_cast<const TAbonament *>(object);
    if (!a)
        return;
    const TDane &k = a->Dane;
    row.SetCell(1, CellThreeLines(0, EscapeMarkup(a->ContractNumber()), EscapeMarkup(a->Name()),
                                  EscapeMarkup(a->Location()), true));
    row.SetCell(2, CellThreeLines(0,
                                  QString(MailtoLink(k.Email, false) % QStringLiteral("<b>") %
                                          EscapeMarkup(DaneDisplayName(k)) % QStringLiteral("</b>")),
                                  EscapeMarkup(DaneAddressLine(k)),
                                  EscapeMarkup(JoinThree(k.ID, k.NIP, k.Telefon, QLatin1Char('|'))), false));
    row.SetCell(3, kCellRight % CellThreeLines(0, DueDateHtml(a->End()),
                                           FormatDateShort(a->Start()),
                                           FormatDateShort(a->ContractDate()), true));
    const Money net = a->GetNetTotal();
    // The total under column 4 adds up the net amounts; the gross amount in the same cell isn't
    // summed.
    sums[4] += net;
    row.SetCell(4, kCellRight % CellTwoLines(0, MoneyToText(net), MoneyToText(a->GetGrossTotal()), true));
    // An invoicing day of 10 and a period of 3 months show as "10." above "3¤".
    row.SetCell(5, kCellRight % CellTwoLines(0, QString(QString::number(a->InvoicingDay()) % QLatin1Char('.')),
                                         QString(QString::number(a->PeriodMonths()) % QChar(u'¤')), true));
    row.SetCell(6, CellTwoLines(0, EscapeMarkup(a->PaymentForm()),
                                QString(QString::number(a->PaymentTerm()) % QStringLiteral(" dni")), false));
    // The number serves both as the link's address and as its text. Without an earlier invoice the
    // cell stays empty, so there is nothing to click.
    const QString number = a->LastInvoiceNumber();
    if (!number.isEmpty())
        row.SetCell(7, CellThreeLines(0,
                                      QString(QStringLiteral("<a href=\"") % EscapeMarkup(number) % QStringLiteral("\">") %
                                              EscapeMarkup(number) % QStringLiteral("</a>")),
                                      FormatDateShort(a->LastIssued()),
                                      QString(QStringLiteral("za ") % FormatDateShort(a->LastFor())),
                                      false));
    // 0 means that no further invoice is due; the cell then stays empty.
    const double next = a->NextInvoice();
    if (next != 0)
        row.SetCell(8, CellThreeLines(0, DueDateHtml(next),
                                      QString(QStringLiteral("od ") % FormatDateShort(a->NextFrom())),
                                      QString(QStringLiteral("do ") % FormatDateShort(a->NextTo())),
                                      true));
}

// Callers use the result without testing it, so they rely on SelectedAs not coming back with
// nullptr when no row is chosen.
TAbonament *TeModulAbonamenty::SelectedAbonament() { return SelectedAs<TAbonament>(); }

void TeModulAbonamenty::bNowyClick()
{
    // The list is refilled even if the dialog was cancelled, unlike after an edit, where the
    // result decides.
    NewSubscription();
    RefreshList();
}

void TeModulAbonamenty::bEdycjaClick()
{
    if (EditSubscription(SelectedAbonament()))
        RefreshList();
}

void TeModulAbonamenty::sgDblClick()
{
    // With no subscription under the selection a double click starts a new one. This test must
    // come first, because bEdycjaClick requires a selected item.
    if (!GridSelectedObject(sg)) {
        bNowyClick();
        return;
    }
    bEdycjaClick();
}

void TeModulAbonamenty::bNowyWgWzorcaClick()
{
    const TAbonament *wzor = SelectedAbonament();
    NewSubscriptionFrom(*wzor);
    RefreshList();
}

void TeModulAbonamenty::bUsunClick()
{
    DeleteSubscription(SelectedAbonament());
    RefreshList();
}

// Moves the entry in the register itself, not just on screen, hence the right to edit. The list is
// marked as modified after the move, so a refusal or an error on the way leaves it unmarked.
void TeModulAbonamenty::Move(bool up)
{
    TAbonament *a = SelectedAbonament();
    tVqxList &list = SubscriptionsListOrError();
    RequireRight(&list, TRight::Edit);
    MoveGridItem(sg, &list, a, up);
    list.MarkModified();
}

void TeModulAbonamenty::bWgoreClick() { Move(true); }

void TeModulAbonamenty::bWdolClick() { Move(false); }

void TeModulAbonamenty::bWystawFaktureClick()
{
    TAbonament *a = SelectedAbonament();
    // The right to add invoices is checked before invoicing starts, so a refusal leaves the
    // subscription as it was.
    RequireAddRight(InvoicesList());
    a->Invoice(true, true, cbDrukuj->isChecked());
    RefreshList();
}

void TeModulAbonamenty::bFakturujWszystkoClick()
{
    RequireAddRight(InvoicesList());
    // The grid shows what was selected, whatever the run gives.
    rbDoFakturowania->setChecked(true);
    try {
        // The texts are trimmed as in CollectItems, so the run works with the same conditions as
        // the grid.
        InvoiceAllDue(*m_selection, eUsluga->text().trimmed(), eNabywca->text().trimmed(), cbDrukuj->isChecked());
    } catch (...) {
        // Invoices made before the error remain to be shown, so the grid is refilled before the
        // error goes on to the caller.
        RefreshList();
        throw;
    }
    RefreshList();
}

// Unlike the run for due invoices, this one leaves the chosen kind of subscription alone, so the
// grid afterwards shows the same filter as before. An error refills the grid and is passed on, as
// there.
void TeModulAbonamenty::Fakturujwszystkonaprzyszo1raz1Click()
{
    RequireAddRight(InvoicesList());
    try {
        InvoiceAllFuture(*m_selection, eUsluga->text().trimmed(), eNabywca->text().trimmed(),
                         cbDrukuj->isChecked());
    } catch (...) {
        RefreshList();
        throw;
    }
    RefreshList();
}

void TeModulAbonamenty::Wprowadidentycznyabonamentdlawybranychkontrahentw1Click()
{
    NewSubscriptionsForGroup(*SelectedAbonament());
    RefreshList();
}

void TeModulAbonamenty::Drukujseriprzelewwnacayabonament1Click() { PrintPaymentFormsAsked(*SelectedAbonament()); }

void TeModulAbonamenty::bDrukujUmoweClick() { SelectedAbonament()->PrintContract(); }

void TeModulAbonamenty::bDrukujClick() { PrintGrid(sg, Title(), Subtitle(), true); }

void TeModulAbonamenty::bZapiszTXTClick() { ExportGridToTxt(sg); }

void TeModulAbonamenty::bZapiszHTMClick() { ExportGridToHtml(sg, Title(), Subtitle()); }

void TeModulAbonamenty::Sort(int by)
{
    // Sorting changes the stored order of the register, not just the view, so it needs the right
    // to edit. It covers the whole register, including entries that the filter hides.
    RequireRight(&SubscriptionsListOrError(), TRight::Edit);
    SortSubscriptions(TSubscriptionSort(by));
    RefreshList();
}

void TeModulAbonamenty::Posortujabonamentywg1Click() { Sort(int(TSubscriptionSort::NextDate)); }

void TeModulAbonamenty::Posortuj1Click() { Sort(int(TSubscriptionSort::ContractNumber)); }

void TeModulAbonamenty::Posortujwgnazwiskaklienta1Click() { Sort(int(TSubscriptionSort::Surname)); }

void TeModulAbonamenty::Posortujwgadresuklienta1Click() { Sort(int(TSubscriptionSort::Address)); }

void TeModulAbonamenty::PosortujwgIDklienta1Click() { Sort(int(TSubscriptionSort::ContractorId)); }

void TeModulAbonamenty::Eksportuj1Click()
{
    const QString fileName =
        AskExportFile(QStringLiteral("kontrahenci.dat"), QStringLiteral("Pliki danych DAT|*.dat|Inne pliki|*.*"));
    if (fileName.isEmpty())
        return;
    // The work list only refers to the party items; they live here until
    // the file is written.
    const std::vector<std::unique_ptr<tVqxItem>> parties = Subscribers();
    // Declared after parties, the work list is destroyed before the items it refers to. It is also
    // emptied once the file is written.
    std::unique_ptr<tVqxList> work = tVqxList::CreateWorkList();
    for (const auto &party : parties)
        work->AddRaw(party.get());
    work->SaveToFile(fileName, false);
    work->ClearQuiet();
}

void TeModulAbonamenty::doplikutekstowego1Click()
{
    const QString fileName =
        AskExportFile(QStringLiteral("abonenci.txt"), QStringLiteral("Pliki tekstowe TXT|*.txt|Inne pliki|*.*"));
    if (fileName.isEmpty())
        return;
    QStringList rows;
    // The returned vector lives until the loop ends, so the parties stay valid throughout. A
    // cancelled file dialog has already left the method, before anything is collected.
    for (const auto &party : Subscribers())
        rows.append(DaneToTextRow(party->Dane, true));
    SaveTextFile(fileName, rows.join(kCrLfText));
}

// Fills the panel from one subscription. The captions are treated as markup, so stored texts are
// escaped before they are put between tags.
void TeModulAbonamenty::ShowDetails(const TAbonament &a)
{
    lbNumer->SetCaption(QStringLiteral("<b>") % EscapeMarkup(a.ContractNumber()) % QStringLiteral("</b>"));
    lbDataUmowy->SetCaption(FormatDateLong(a.ContractDate()));
    lbRozpoczecie->SetCaption(FormatDateLong(a.Start()));
    lbZakonczenie->SetCaption(FormatDateLong(a.End()));
    lbOstatniaFaktura->SetCaption(QStringLiteral("<u>") % EscapeMarkup(a.LastInvoiceNumber()) %
                                  QStringLiteral("</u>"));
    const double next = a.NextInvoice();
    // Without a next invoice the field is cleared, so nothing is left from the subscription shown
    // before. Otherwise the invoice date stands above the period it covers.
    lbNastepnaFaktura->SetCaption(
        next == 0 ? QString()
                  : FormatDateLong(next) % QStringLiteral("<br>") %
                        DateRangeShortText(a.NextFrom(), a.NextTo()));
    lbFormaPlatnosci->SetCaption(EscapeMarkup(a.PaymentForm()));
    lbTerminPlatnosci->SetCaption(QString::number(a.PaymentTerm()) % QStringLiteral(" dni"));
    const TDane &k = a.Dane;
    lbFirma->SetCaption(QStringLiteral("<b>") % EscapeMarkup(k.Nazwa) % QStringLiteral("</b>"));
    lbAdres->SetCaption(EscapeMarkup(k.Adres));
    lbAdres2->SetCaption(EscapeMarkup(QString(k.Kod % QLatin1Char(' ') % k.Miasto)));
    lbNIP->SetCaption(EscapeMarkup(k.NIP));
    lbTelefon->SetCaption(EscapeMarkup(k.Telefon));
    lbKomorka->SetCaption(EscapeMarkup(k.Komorka));
    lbFaks->SetCaption(EscapeMarkup(k.Faks));
    lbEmail->SetCaption(EscapeMarkup(k.Email));
    // The list is emptied first, or the lines of subscriptions viewed earlier would pile up. Lines
    // of another class are skipped.
    lbTowary->Clear();
    const tVqxList &lines = a.Pozycje();
    for (qsizetype i = 0; i < lines.RawCount(); ++i)
        if (auto *line = dynamic_cast<TTowaryItem *>(lines.RawItem(i)))
            lbTowary->Add(EscapeMarkup(line->Name()), line);
}

// Brings the register's current item and the details panel in line with the grid's selection. It
// also serves the check box for the panel, so it must cope with no selection: the register's
// current item is then left alone and the panel is hidden.
void TeModulAbonamenty::sgClick()
{
    ExpandCurrentGridRow(sg);
    auto *a = dynamic_cast<TAbonament *>(GridSelectedObject(sg));
    if (a && SubscriptionsList())
        SubscriptionsList()->SetCurrent(a);
    const bool show = cbPanelSzczegoly->isChecked() && a;
    pSzczegoly->setVisible(show);
    if (show)
        ShowDetails(*a);
}

void TeModulAbonamenty::cbFakturaClick()
{
    // The data hasn't changed, so the rows aren't refilled; the columns are switched and the
    // widths fitted to those that remain.
    AfterFill();
    FitGridColumns(sg, StretchColumn(), true, WrapRows());
}

TCustomFaktura &TeModulAbonamenty::InvoiceNumbered(const QString &number)
{
    // The returned reference relies on RaiseError leaving the method when the number isn't found.
    // The subscription stores just the number, so the invoice has to be looked up at each use.
    auto *d = dynamic_cast<TCustomFaktura *>(FindDocumentByNumber(InvoicesList(), number, true));
    if (!d)
        RaiseError(QStringLiteral(u"Nie znalazłem faktury nr ") % number);
    return *d;
}

void TeModulAbonamenty::lbOstatniaFakturaClick()
{
    const QString number = SelectedAbonament()->LastInvoiceNumber();
    if (number.isEmpty()) {
        UiHooks().MessageDialog(QStringLiteral(u"Nie było jeszcze fakturowania!"));
        return;
    }
    // A click in the details panel prints the invoice itself, while the link in the grid prints a
    // duplicate.
    InvoiceNumbered(number).PrintDocument(0);
}

void TeModulAbonamenty::sgAnchorClick(const QString &number)
{
    // A link with an empty address is ignored, so no search for an invoice without a number is
    // made.
    if (!number.isEmpty())
        InvoiceNumbered(number).PrintDuplicate();
}

void TeModulAbonamenty::lbClick() { UstawieniaOpcjiFaktur(); }

void RegisterSubscriptionsModule()
{
    RegisterModuleForm(201, FormClassOf<TeModulAbonamenty>());
    // Lets other modules open the editor without knowing this form. The object arrives as a
    // general type; one that is not a subscription reaches the editor as nullptr.
    ModulesServices().EditSubscription.Register(
        [](tVqxObject *subscription) { return ShowSubscriptionEditor(dynamic_cast<TAbonament *>(subscription)); });
}
