/*
 * Shows the service orders as a filtered grid and runs commands on the order of the current row.
 * The constructor builds the filter strip, the buttons and two menus, all of which end in the same
 * click methods. For a fill, CollectItems turns the filter controls into a list of matching
 * orders, FormatRow writes one order into its cells and sums, and AfterFill settles the columns.
 * Commands on one order take it from SelectedOrder, which raises an error when there is none, and
 * those that may change the lists end with Refresh, so the grid does not go on showing the old
 * state.
 */
#include "modules/ModulSerwis.h"

#include "core/DateTimeFormat.h"
#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "core/FileHelpers.h"
#include "core/Money.h"
#include "core/Options.h"
#include "core/TextMarkup.h"
#include "data/PartyTexts.h"
#include "data/VqxList.h"
#include "modules/ZlecenieSerwisowe.h"
#include "platform/ProgramFolder.h"
#include "app/GridExport.h"
#include "app/GridService.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/ProgressStrip.h"
#include "ui/SlotGuard.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStringBuilder>

namespace {


// Characters of a cell line before it is cut.
constexpr int kCellWidth = 60;
// The client's cell, shown only with "dane klienta".
constexpr int kClientColumn = 8;

// The grid cells hold markup, so free text from an order passes through here first; a fault text
// with a "<" in it would otherwise be read as the start of a tag.
QString E(const QString &text) { return EscapeMarkup(text); }

// The space goes in only when something already stands before the part, so "Laptop", "" and "X1"
// give "Laptop X1" with a single space, and all-empty parts give an empty string.
QString JoinNonEmpty(std::initializer_list<QString> parts)
{
    QString text;
    for (const QString &part : parts)
        if (!part.isEmpty())
            text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + part;
    return text;
}

} // namespace

TeModulSerwis::TeModulSerwis(QWidget *parent) : TeModulListy(parent)
{
    setObjectName(QStringLiteral("TeModulSerwis"));
    setWindowTitle(QStringLiteral("Serwis"));
    resize(1000, 600);
    // One handler for the three edits and the filter boxes, so a change in either rebuilds the
    // list by the same guarded way.
    const auto refresh = [this] { GuardedCall([this] { Refresh(); }); };

    auto *texts = new TvqxPanel(pFiltr, alTop);
    eKlient = AddFilterEdit(texts, "eKlient", QStringLiteral("klient"), refresh);
    eSprzet = AddFilterEdit(texts, "eSprzet", QStringLiteral(u"sprzęt"), refresh);
    eNumerZlecenia = AddFilterEdit(texts, "eNumerZlecenia", QStringLiteral("numer zlecenia"), refresh);
    texts->setFixedHeight(eKlient->sizeHint().height() + 4);
    auto *boxes = new TvqxPanel(pFiltr, alTop);
    cbTylkowToku = AddFilterBox(boxes, "cbTylkowToku", QStringLiteral("tylko w toku"), false);
    cbTylkoNieZaplacone = AddFilterBox(boxes, "cbTylkoNieZaplacone", QStringLiteral(u"tylko niezapłacone"), false);
    cbTylkoGwarancja = AddFilterBox(boxes, "cbTylkoGwarancja", QStringLiteral(u"tylko z gwarancją"), false);
    cbArchiwumTez = AddFilterBox(boxes, "cbArchiwumTez", QStringLiteral(u"także archiwum"), false);
    cbDaneKlienta = AddFilterBox(boxes, "cbDaneKlienta", QStringLiteral("dane klienta"), true);
    cbDaneWykonania = AddFilterBox(boxes, "cbDaneWykonania", QStringLiteral("dane wykonania"), false);
    // Nothing reads it: kept for the layout users know, hidden.
    cbDaneWykonania->hide();
    boxes->setFixedHeight(cbTylkowToku->sizeHint().height() + 4);
    // Connected after the boxes have their starting states, so building the form sets off no
    // refresh through these connections.
    for (QCheckBox *b : {cbTylkowToku, cbTylkoNieZaplacone, cbTylkoGwarancja, cbArchiwumTez, cbDaneKlienta})
        connect(b, &QCheckBox::toggled, this, refresh);
    // Both row heights must be fixed before this sum, as setFixedHeight resizes a widget at once
    // and height() then gives the final value. With rows of 26 pixels each the strip gets 28 + 26
    // + 26 + 6 = 86.
    pFiltr->setFixedHeight(28 + texts->height() + boxes->height() + 6);

    pPrzyciski = new TvqxPanel(this, alLeft);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    pPrzyciski->setFixedWidth(190);
    AddCommandLabel(pPrzyciski, "bNowe", QStringLiteral("Nowe zlecenie"), b_Dodaj, [this] { bNoweClick(); });
    SetNewDocumentCommand([this] { bNoweClick(); });
    AddCommandLabel(pPrzyciski, "bEdytuj", QStringLiteral("Edytuj"), b_Write, [this] { bEdytujClick(); });
    AddCommandLabel(pPrzyciski, "bKopiuj", QStringLiteral("Kopiuj"), b_Copy, [this] { bKopiujClick(); });
    AddCommandLabel(pPrzyciski, "bZakonczZlecenie", QStringLiteral(u"Zakończ zlecenie"), b_OK,
                    [this] { bZakonczZlecenieClick(); });
    // The label is kept in a member because showEvent may change its caption.
    bWystawFakture = AddCommandLabel(pPrzyciski, "bWystawFakture", QStringLiteral(u"Wystaw fakturę..."), b_Dodaj,
                                     [this] { bWystawFaktureClick(); });
    AddCommandLabel(pPrzyciski, "bDrukujKwit", QStringLiteral("Drukuj kwit"), b_Drukuj,
                    [this] { bDrukujKwitClick(); });
    AddCommandLabel(pPrzyciski, "bDrukujListe", QStringLiteral("Drukuj listę"), b_Drukuj_Wykaz,
                    [this] { bDrukujListeClick(); });
    AddCommandLabel(pPrzyciski, "bUsun", QStringLiteral(u"Usuń"), b_Usun, [this] { bUsunClick(); });

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->hide();
    QMenu *zlecenia = MainMenu1->addMenu(QStringLiteral("&Zlecenia"));
    AddCommands(zlecenia, false);
    Archiwum1 = MainMenu1->addMenu(QStringLiteral("&Archiwum"));
    Archiwum1->setObjectName(QStringLiteral("Archiwum1"));
    AddArchiveItems(Archiwum1, false);
    // Only the menu bar has this bulk move; the popup has no counterpart, so the name carries its
    // "1" directly instead of going through TItemNames.
    AddCommandItem(Archiwum1, "Przeniestarszezlecenia1",
                   QStringLiteral(u"Przenieś do archiwum starsze, zakończone zlecenia..."),
                   [this] { Przeniestarszezlecenia1Click(); });

    pmSerwis = new QMenu(this);
    pmSerwis->setObjectName(QStringLiteral("pmSerwis"));
    AddCommands(pmSerwis, true);
    pmSerwis->addSeparator();
    AddArchiveItems(pmSerwis, true);
    // Qt emits customContextMenuRequested only under this policy; without it the popup would never
    // open.
    sg->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sg, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmSerwis->popup(sg->mapToGlobal(at)); });
    sg->SetOnClick([this] { GuardedCall([this] { sgClick(); }); });
    connect(sg, &QAbstractItemView::doubleClicked, this, [this] { GuardedCall([this] { bEdytujClick(); }); });
    sg->raise();

    // Nine titles for columns 0 to 8. Their order has to match the cell numbers in FormatRow, and
    // the client title has to stay at kClientColumn; columns 6 and 7 are right-aligned here as
    // they are in the rows.
    SetTitles({QStringLiteral("Lp"), QStringLiteral("Zlecenie"), QStringLiteral(u"Sprzęt"),
               QStringLiteral("Data"), QStringLiteral("Awaria / do wykonania"), QStringLiteral("Termin"),
               kCellRight % QStringLiteral(u"Wartość"), kCellRight % QStringLiteral(u"Zapłata"),
               QStringLiteral("Klient")});
    // Four lines fit the tallest cells FormatRow writes: equipment, value and client.
    SetGridRowLines(sg, 4);
}

namespace {

// The name of a menu item: the menu bar's end in "1", the popup's in "2".
struct TItemNames {
    bool Popup;
    QByteArray Buffer;
    // Gives "Edytuj1" for the menu bar and "Edytuj2" for the popup. The pointer leads into Buffer,
    // so it is good only until the next call on the same object or the end of that object; use or
    // copy a name before asking for another.
    const char *operator()(const char *base)
    {
        Buffer = QByteArray(base) + (Popup ? "2" : "1");
        return Buffer.constData();
    }
};

} // namespace

// Runs once for the menu bar and once for the popup, and stores each action in the member of its
// menu. UpdateArchiveItems goes through both sets, so both calls must have been made before either
// menu opens.
void TeModulSerwis::AddArchiveItems(QMenu *menu, bool popup)
{
    TItemNames name{popup, {}};
    QAction *show = AddCommandItem(menu, name("Pokazleceniaarchiwalne"), QStringLiteral("Pokaż zlecenia archiwalne"),
                                   [this] { Pokazleceniaarchiwalne1Click(); });
    show->setCheckable(true);
    QAction *toArchive = AddCommandItem(menu, name("Przenietozlecenietoarchiwum"),
                                        QStringLiteral(u"Przenieś to zlecenie do archiwum"),
                                        [this] { Przenietozlecenietoarchiwum1Click(); });
    QAction *toMain = AddCommandItem(menu, name("Przenietozleceniezpowrotemdogwnejlisty"),
                                     QStringLiteral(u"Przenieś to zlecenie z powrotem do głównej listy"),
                                     [this] { Przenietozleceniezpowrotemdogwnejlisty1Click(); });
    (popup ? Pokazleceniaarchiwalne2 : Pokazleceniaarchiwalne1) = show;
    (popup ? Przenietozlecenietoarchiwum2 : Przenietozlecenietoarchiwum1) = toArchive;
    (popup ? Przenietozleceniezpowrotemdogwnejlisty2 : Przenietozleceniezpowrotemdogwnejlisty1) = toMain;
    // Fires just before the menu appears, so the check mark and the visible move command fit the
    // row that is current at that moment.
    ConnectGuarded(menu, &QMenu::aboutToShow, this, [this] { Archiwum1Click(); });
}

void TeModulSerwis::AddCommands(QMenu *menu, bool popup)
{
    TItemNames name{popup, {}};
    AddCommandItem(menu, name("Nowezlecenie"), QStringLiteral(u"Nowe zlecenie..."), [this] { bNoweClick(); });
    AddCommandItem(menu, name("Edytuj"), QStringLiteral(u"Edytuj..."), [this] { bEdytujClick(); });
    AddCommandItem(menu, name("Kopiuj"), QStringLiteral(u"Kopiuj zlecenie..."), [this] { bKopiujClick(); });
    AddCommandItem(menu, name("Usun"), QStringLiteral(u"Usuń"), [this] { bUsunClick(); });
    menu->addSeparator();
    AddCommandItem(menu, name("Zakoncz"), QStringLiteral(u"Zakończ zlecenie"), [this] { bZakonczZlecenieClick(); });
    // Of the actions made here only this one is kept, since its caption depends on an option read
    // in showEvent.
    QAction *invoice = AddCommandItem(menu, name("Wystawfakture"), QStringLiteral(u"Wystaw fakturę..."),
                                      [this] { bWystawFaktureClick(); });
    (popup ? Wystawfakture2 : Wystawfakture1) = invoice;
    menu->addSeparator();
    AddCommandItem(menu, name("Drukujkwit"), QStringLiteral("Drukuj kwit przyjęcia"), [this] { bDrukujKwitClick(); });
    AddCommandItem(menu, name("Drukujdossier"), QStringLiteral("Drukuj dossier zlecenia"),
                   [this] { bDrukujDossierClick(); });
    AddCommandItem(menu, name("Drukujgwarancje"), QStringLiteral("Drukuj kartę gwarancyjną"),
                   [this] { bDrukujGwarancjeClick(); });
    AddCommandItem(menu, name("Drukujprzypomnienie"), QStringLiteral("Drukuj zaproszenie na przegląd"),
                   [this] { bDrukujPrzypomnienieClick(); });
    AddCommandItem(menu, name("Drukujliste"), QStringLiteral("Drukuj listę"), [this] { bDrukujListeClick(); });
    AddCommandItem(menu, name("Eksport"), QStringLiteral("Zapisz do pliku tekstowego..."),
                   [this] { bEksportClick(); });
}

void TeModulSerwis::showEvent(QShowEvent *event)
{
    // Read at each show rather than in the constructor, so an option switched on later still
    // changes the button and both menu items the next time the form appears.
    if (Opcje().TylkoRachunki) {
        const QString caption = QStringLiteral("Wystaw rachunek...");
        bWystawFakture->SetCaption(caption);
        Wystawfakture1->setText(caption);
        Wystawfakture2->setText(caption);
    }
    TeModulListy::showEvent(event);
    // The fill steps here stop at 3 of 4 and do not clear the strip themselves, so whoever starts
    // a fill has to clear it afterwards, as Refresh does too.
    ClearProgress();
}

tVqxList *TeModulSerwis::List() const { return ServiceOrdersList(); }

QString TeModulSerwis::SelectionError() const
{
    return QStringLiteral(u"Wybierz jakieś zlecenie serwisowe albo utwórz nowe!");
}

void TeModulSerwis::CollectItems(TStringsWithObjects &strings)
{
    strings.clear();
    ShowGridColumn(cbDaneKlienta->isChecked(), sg, kClientColumn);
    ShowProgress(1, 4, QStringLiteral(u"Filtruję zlecenia"));
    TServiceOrderFilter filter;
    filter.OnlyInProgress = cbTylkowToku->isChecked();
    filter.OnlyUnpaid = cbTylkoNieZaplacone->isChecked();
    filter.IncludeArchive = cbArchiwumTez->isChecked();
    filter.OnlyWithWarranty = cbTylkoGwarancja->isChecked();
    // Trimmed, so an edit holding nothing but spaces counts as an empty one.
    filter.Number = eNumerZlecenia->text().trimmed();
    filter.Equipment = eSprzet->text().trimmed();
    filter.Client = eKlient->text().trimmed();
    const TOkres period = belka->GetRange();
    filter.From = period.Start;
    filter.To = period.End;
    // The work list only carries the result from the filter to the strings below.
    tVqxList &work = VqxWorkList(0);
    FilterServiceOrders(work, filter);
    const qsizetype count = work.RawCount();
    strings.reserve(count);
    // An entry that is null or no tVqxObject is skipped, so the count reserved above is an upper
    // limit. The text stays empty because FormatRow makes the cells from the object.
    for (qsizetype i = 0; i < count; ++i)
        if (auto *order = dynamic_cast<tVqxObject *>(work.RawItem(i)))
            strings.append(TStringWithObject{QString(), order});
    // The strings still point to the same orders, so this must empty the list without destroying
    // them.
    work.ClearQuiet();
    ShowProgress(2, 4, QStringLiteral(u"Wypełniam tabelkę"));
}

void TeModulSerwis::AfterFill()
{
    ShowProgress(3, 4, QStringLiteral(u"Dopasowuję rozmiar tabeli do danych"));
    // Repeats the choice made in CollectItems, so that it also holds once the rows are in the
    // grid.
    ShowGridColumn(cbDaneKlienta->isChecked(), sg, kClientColumn);
}

void TeModulSerwis::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    // An object of another type leaves its row without cells and adds nothing to the sums.
    const auto *o = dynamic_cast<const TZlecenieSerwisowe *>(object);
    if (!o)
        return;
    const QString orderDate = FormatDateShort(o->OrderDate());
    row.SetCell(1, CellTwoLines(kCellWidth, E(o->Number()), orderDate, true));
    row.SetCell(2, CellFourLines(kCellWidth, E(o->EquipmentName()),
                                 E(JoinNonEmpty({o->EquipmentType(), o->Make(), o->Model()})),
                                 E(o->SerialNumber()), MoneyTextOrEmpty(o->EquipmentValue()),
                                 true));
    row.SetCell(3, orderDate);
    row.SetCell(4, CellTwoLines(kCellWidth, E(o->Fault()), E(o->WorkToDo()), true));
    // A finished order shows "OK" in place of the deadline, with the completion date below; the
    // payment cell follows the same pattern with the paid flag and the payment date.
    row.SetCell(5, CellTwoLines(kCellWidth,
                                o->Finished() ? QStringLiteral("OK") : DueDateHtml(o->Deadline()),
                                FormatDateShort(o->CompletionDate()), true));
    const Money gross = o->GrossTotal();
    row.SetCell(6, kCellRight % CellFourLines(kCellWidth, MoneyToText(gross), MoneyToText(o->NetTotal()),
                                          MoneyToText(o->PartsNet()), MoneyToText(o->LabourNet()), true));
    row.SetCell(7, kCellRight % CellTwoLines(kCellWidth,
                                         o->Paid() ? QStringLiteral("OK") : DueDateHtml(o->PaymentDue()),
                                         FormatDateShort(o->PaymentDate()), true));
    // The column is hidden when the box is off, so its text is not built then. Name and address
    // are escaped, while the phones and the mail link arrive as markup and must not be escaped
    // again.
    if (cbDaneKlienta->isChecked()) {
        const TDane &k = o->Klient;
        row.SetCell(kClientColumn, QStringLiteral("<b>") % E(DaneDisplayName(k)) % QStringLiteral("</b><br>") %
                                       E(DaneAddressLine(k)) % QStringLiteral("<br>") % DanePhonesHtml(k) %
                                       QStringLiteral("<br>") % MailtoLink(k.Email, false));
    }
    // The index is the column the sum belongs to. Only the gross value is added: rows of 100.00
    // and 23.00 give 123.00, whatever their net, parts and labour lines say.
    sums[6] += gross;
}

// Callers use the result without a null check, so RaiseError has to leave by an exception; the
// command then stops before its own work and before Refresh.
TZlecenieSerwisowe *TeModulSerwis::SelectedOrder()
{
    auto *order = dynamic_cast<TZlecenieSerwisowe *>(GridSelectedObject(sg));
    if (!order)
        RaiseError(SelectionError());
    // The order may sit in the main list or in the archive, so it is made current in the list that
    // owns it.
    if (order->OwnerList)
        order->OwnerList->SetCurrent(order);
    return order;
}

void TeModulSerwis::Refresh()
{
    RefreshList();
    ClearProgress();
}

void TeModulSerwis::sgClick() { ExpandCurrentGridRow(sg); }

// Needs no selected row, unlike the commands below that start with SelectedOrder.
void TeModulSerwis::bNoweClick()
{
    NewServiceOrder();
    Refresh();
}

void TeModulSerwis::bEdytujClick()
{
    EditServiceOrder(SelectedOrder());
    Refresh();
}

void TeModulSerwis::bKopiujClick()
{
    CloneServiceOrder(SelectedOrder());
    Refresh();
}

void TeModulSerwis::bUsunClick()
{
    DeleteServiceOrder(SelectedOrder());
    // The grid rows keep the object pointers from the last fill, so the refill must follow at
    // once, before anything asks for the selected object again.
    Refresh();
}

void TeModulSerwis::bZakonczZlecenieClick()
{
    FinishServiceOrder(SelectedOrder());
    Refresh();
}

void TeModulSerwis::bWystawFaktureClick()
{
    InvoiceServiceOrder(SelectedOrder());
    Refresh();
}

// The four print commands on an order do not refill the grid, so the current row and the scroll
// position stay put.
void TeModulSerwis::bDrukujKwitClick() { SelectedOrder()->PrintReceipt(); }

void TeModulSerwis::bDrukujDossierClick() { SelectedOrder()->PrintDossier(); }

void TeModulSerwis::bDrukujGwarancjeClick() { SelectedOrder()->PrintWarrantyCard(); }

void TeModulSerwis::bDrukujPrzypomnienieClick() { SelectedOrder()->PrintInspectionReminder(); }

// Prints the grid as it stands, with the filters in force, and needs no selected order.
void TeModulSerwis::bDrukujListeClick() { PrintGrid(sg, QStringLiteral("Zlecenia serwisowe"), QString(), true); }

void TeModulSerwis::bEksportClick()
{
    // The file name is joined straight to the folder, so ProgramFolder has to end with a
    // separator.
    const QString fileName = AskSaveFileName(QStringLiteral(u"Gdzie zapisać plik?"),
                                             ProgramFolder() + QStringLiteral("serwis.txt"),
                                             QStringLiteral("Pliki tekstowe|*.txt"));
    // The rows a slice at a time, the file written whole after the last.
    SaveGridAsTxt(*sg, fileName);
}

void TeModulSerwis::UpdateArchiveItems()
{
    // Asks the grid directly and not through SelectedOrder, because opening a menu with no row
    // selected must not raise an error. With no order both flags are false and both move commands
    // are hidden; otherwise exactly one of them shows.
    auto *order = dynamic_cast<TZlecenieSerwisowe *>(GridSelectedObject(sg));
    const bool archived = order && IsArchivedServiceOrder(order);
    const bool inMain = order && !archived;
    for (QAction *a : {Pokazleceniaarchiwalne1, Pokazleceniaarchiwalne2})
        a->setChecked(cbArchiwumTez->isChecked());
    for (QAction *a : {Przenietozlecenietoarchiwum1, Przenietozlecenietoarchiwum2})
        a->setVisible(inMain);
    for (QAction *a : {Przenietozleceniezpowrotemdogwnejlisty1, Przenietozleceniezpowrotemdogwnejlisty2})
        a->setVisible(archived);
}

void TeModulSerwis::Archiwum1Click() { UpdateArchiveItems(); }

// Flipping the box is enough: its toggled signal runs the refresh, and the check marks in both
// menus are taken from the box when a menu next opens. The box is thus the one place that holds
// this state.
void TeModulSerwis::Pokazleceniaarchiwalne1Click() { cbArchiwumTez->setChecked(!cbArchiwumTez->isChecked()); }

void TeModulSerwis::Przenietozlecenietoarchiwum1Click()
{
    MoveServiceOrderToArchive(SelectedOrder());
    Refresh();
}

void TeModulSerwis::Przenietozleceniezpowrotemdogwnejlisty1Click()
{
    MoveServiceOrderToMain(SelectedOrder());
    Refresh();
}

// Works on the lists as a whole, so it asks for no selected order.
void TeModulSerwis::Przeniestarszezlecenia1Click()
{
    ArchiveOldServiceOrders();
    Refresh();
}

// Ties the form class to module number 232; no form is created by this function itself.
void RegisterServiceOrdersModule() { RegisterModuleForm(232, FormClassOf<TeModulSerwis>()); }
