/*
 * Shows the purchase invoices in a grid and runs the actions on them, and also works out which
 * suppliers are to be paid and sorts the stored list by date. A refresh gathers the documents in
 * CollectItems and writes each as a row in FormatRow, where AfterFill shows or hides the contents
 * column. Actions on one invoice get it through SelectedFaktura, which raises an error when no
 * purchase invoice is selected, so they don't test for null. An action that changes data refreshes
 * the grid afterwards. Moving and sorting change the stored purchases list itself, not just the
 * view.
 */
#include "documents/RejestrZakupow.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/ShellOpen.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/DataLists.h"
#include "data/PartyTexts.h"
#include "documents/DocumentsParts.h"
#include "documents/DocumentCommands.h"
#include "documents/DocumentFilters.h"
#include "documents/DocumentLists.h"
#include "documents/DocumentListParts.h"
#include "documents/Faktura.h"
#include "documents/RejestryKontrolki.h"
#include "documents/TowaryItem.h"
#include "app/GridService.h"
#include "app/ListModuleParts.h"
#include "app/ModuleRegistry.h"
#include "app/Permissions.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QStringBuilder>

#include <cmath>
#include <unordered_map>

namespace {

// Gives the grid text for a document's VAT kind. A value outside the four known kinds shows as a
// dash, so such a document still gets a readable cell.
QString VatKindText(int kind)
{
    switch (kind) {
    case kzBrutto:
        return QStringLiteral("brutto");
    case kzNettoVat:
        return QStringLiteral("netto+VAT");
    case kzNetto:
        return QStringLiteral("netto");
    case kzVat:
        return QStringLiteral("vat");
    default:
        return QStringLiteral("-");
    }
}

} // namespace

// Goes once through the unpaid purchase invoices and adds each to its supplier's entry. The
// entries hold plain pointers to invoices owned elsewhere, so the result must be used while those
// invoices still exist. A null list gives an empty result.
QList<TDostawcaDoZaplaty> DostawcyDoZaplaty(tVqxList *purchases)
{
    QList<TDostawcaDoZaplaty> result;
    if (!purchases)
        return result;
    TStringsWithObjects found;
    // The 1 asks for unpaid documents only, the same value CollectItems passes when its box is
    // ticked. The empty texts mean that the filters typed in the window do not narrow the
    // suppliers to pay.
    SelectDokumentyToStrings(purchases, found, 1, true, false, TDocumentTexts(), 0);
    const TDateTime bound = Today() + 7;
    // Maps a supplier's key to its position in the result. A position stays valid when the result
    // grows, while a pointer to an entry could be left dangling by an append.
    QHash<QString, qsizetype> bySupplier;
    for (const TStringWithObject &entry : found) {
        auto *d = dynamic_cast<TFakturaZakupowa *>(entry.Object);
        if (!d)
            continue;
        // A due date of 0 means none is set, and such an invoice is kept. The time of day is cut
        // off before comparing: with today as day 100 the bound is 107, so an invoice due at 107.6
        // is kept and one due at 108 is skipped.
        const TDateTime due = d->DueDate();
        if (due != 0 && DateOnly(due) > bound)
            continue;
        // A currency document without a rate has no złoty to pay: the
        // supplier's sum would take its currency amount for złoty.
        if (d->LacksExchangeRate())
            continue;
        // Zero and negative amounts are left out, so an overpaid invoice does not lower what is
        // owed on the supplier's other invoices.
        const Money amount = d->GetRemaining();
        if (amount <= Money())
            continue;
        const TDane &s = d->DaneKontrahenta;
        // The account is part of the key because one entry becomes one transfer, made with the
        // data of its first invoice. Invoices of one supplier with two different accounts
        // therefore give two entries. The bars keep neighbouring fields from running together into
        // the same key.
        const QString key = UpperText(QString(s.Nazwa % u'|' % s.NIP % u'|' % s.Adres % u' ' % s.Kod % u' ' % s.Miasto %
                                      u'|' % s.Konto));
        auto it = bySupplier.constFind(key);
        if (it == bySupplier.constEnd()) {
            bySupplier.insert(key, result.size());
            result.append({d, amount, QStringLiteral("Faktura ") + d->Number()});
        } else {
            // Later invoices only add to the amount and title, and Invoice stays the first one
            // found. For example, invoices A for 100 and B for 50 give 150 and the title "Faktura
            // A, B".
            TDostawcaDoZaplaty &e = result[it.value()];
            e.Amount += amount;
            e.Title += QStringLiteral(", ") + d->Number();
        }
    }
    return result;
}

// Works in two passes: it first reads the chosen date of each document into a map, then sorts by
// the map alone. The date is passed as a pointer to a member function, so one routine serves all
// three sort commands.
void SortDocumentsByDate(tVqxList &list, TDocumentDate date)
{
    // Each entry's day is read once, a slice at a time; the list is put in
    // order only after the last, and the sort compares the numbers.
    std::unordered_map<const tVqxObject *, qint64> days;
    days.reserve(size_t(list.Count()));
    ForListEntriesInSteps(list, QStringLiteral(u"Przygotowuję listę faktur"), [&](qsizetype i) {
        // Empty entries and objects that are not documents get no day here, and the lookup below
        // then treats them as day 0. The floor drops the time, so 45000.25 and 45000.75 count as
        // the same day.
        if (tVqxObject *o = list.GetItem(i))
            if (auto *d = dynamic_cast<TCustomFaktura *>(o))
                days.emplace(o, qint64(std::floor((d->*date)())));
    });
    const auto day = [&days](const tVqxObject *o) -> qint64 {
        const auto it = days.find(o);
        return it == days.end() ? 0 : it->second;
    };
    // The days are compared, not subtracted, so a 64-bit difference never has to be squeezed into
    // the int result.
    list.Sort([&day](tVqxObject *a, tVqxObject *b) {
        const qint64 x = day(a), y = day(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    });
    // Marks the list as changed even when the sort left the order as it was.
    list.MarkModified();
}

TeModulRejestrZakupow::TeModulRejestrZakupow(QWidget *parent) : TeModulListy(parent)
{
    setObjectName(QStringLiteral("TeModulRejestrZakupow"));
    setWindowTitle(QStringLiteral(u"Rejestr zakupów"));
    const auto refresh = [this] { RefreshList(); };

    auto *boxes = new QWidget(pFiltr);
    SetAlign(boxes, alTop);
    auto *layout = new QGridLayout(boxes);
    layout->setContentsMargins(4, 0, 0, 0);
    // A text filter is applied on Enter, not at each keystroke, so the list is not gathered again
    // while the user is still typing. The check boxes are given the refresh action directly.
    const auto edit = [&](const char *name, const QString &placeholder, int column) {
        auto *e = new QLineEdit(boxes);
        e->setObjectName(QString::fromLatin1(name));
        e->setPlaceholderText(placeholder);
        layout->addWidget(e, 0, column);
        connect(e, &QLineEdit::returnPressed, this, [this] { GuardedCall([this] { RefreshList(); }); });
        return e;
    };
    eDostawca = edit("eDostawca", QStringLiteral("dostawca"), 0);
    eTowar = edit("eTowar", QStringLiteral("towar"), 1);
    eNumer = edit("eNumer", QStringLiteral("numer"), 2);
    cbTylkoNieZaplacone = AddRegisterCheckBox(boxes, layout, "cbTylkoNieZaplacone",
                                              QStringLiteral(u"tylko niezapłacone"), 0, 3, refresh);
    cbTresc = AddRegisterCheckBox(boxes, layout, "cbTresc", QStringLiteral(u"treść faktur"), 0, 4, refresh);
    pFiltr->setFixedHeight(28 + boxes->sizeHint().height() + 4);

    pPrzyciski = new TvqxPanel(this, alLeft);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    pPrzyciski->setFixedWidth(170);
    bNowa = AddRegisterButton(pPrzyciski, "bNowa", QStringLiteral("Nowa faktura"), b_Nowy, [this] { bNowaClick(); });
    // The new-document command runs the same method as the button, so both refresh the list in the
    // same way.
    SetNewDocumentCommand([this] { bNowaClick(); });
    bZmien = AddRegisterButton(pPrzyciski, "bZmien", QStringLiteral(u"Zmień"), b_Write, [this] { bZmienClick(); });
    bUsun = AddRegisterButton(pPrzyciski, "bUsun", QStringLiteral(u"Usuń"), b_Usun, [this] { bUsunClick(); });
    bZaplacDostawcy = AddRegisterButton(pPrzyciski, "bZaplacDostawcy", QStringLiteral(u"Zapłać dostawcom"),
                                        b_Przelew, [this] { bZaplacDostawcyClick(); });
    bPrzelewDlaDostawcy = AddRegisterButton(pPrzyciski, "bPrzelewDlaDostawcy", QStringLiteral("Przelew do faktury"),
                                            b_Przelew, [this] { Przelewdofaktury1Click(); });
    bDrukujWykaz = AddRegisterButton(pPrzyciski, "bDrukujWykaz", QStringLiteral("Drukuj wykaz"), b_Drukuj_Wykaz,
                                     [this] { bDrukujWykazClick(); });
    bWgore = AddRegisterButton(pPrzyciski, "bWgore", QStringLiteral(u"W górę"), b_Strzalka_Gora,
                               [this] { bWgoreClick(); });
    bWdol = AddRegisterButton(pPrzyciski, "bWdol", QStringLiteral(u"W dół"), b_Strzalka_Dol, [this] { bWdolClick(); });
    sg->raise();

    pmZakupy = new QMenu(this);
    pmZakupy->setObjectName(QStringLiteral("pmZakupy"));
    const auto item = [this](const char *name, const QString &caption, std::function<void()> click) {
        AddRegisterMenuItem(pmZakupy, name, caption, std::move(click));
    };
    item("Drukuj1", QStringLiteral("Drukuj"), [this] { SelectedFaktura()->Drukuj(); });
    item("duplikatfaktury1", QStringLiteral("Duplikat faktury"), [this] { SelectedFaktura()->PrintDuplicate(); });
    item("Przelewdofaktury1", QStringLiteral("Przelew do faktury"), [this] { Przelewdofaktury1Click(); });
    item("Rozliczzapatzafaktur1", QStringLiteral(u"Rozlicz zapłatę za fakturę"),
         [this] { Rozliczzapatzafaktur1Click(); });
    item("Wydrukujnotkorygujc1", QStringLiteral(u"Wydrukuj notę korygującą"), [this] {
        if (DocumentsServices().NowaNotaKorygujacaDla(SelectedFaktura()))
            RefreshList();
    });
    pmZakupy->addSeparator();
    item("Ustawposortowankolejnonastae1", QStringLiteral(u"Posortuj według daty wystawienia"),
         [this] { Ustawposortowankolejnonastae1Click(); });
    item("Posortujfakturywgdaty1", QStringLiteral(u"Posortuj według terminu płatności"),
         [this] { Posortujfakturywgdaty1Click(); });
    item("Posort1", QStringLiteral(u"Posortuj według daty zapłaty"), [this] { Posort1Click(); });
    pmZakupy->addSeparator();
    item("Wylijmailem1", QStringLiteral(u"Wyślij mailem"), [this] {
        MailGridAsHtml(sg, QStringLiteral("Wykaz faktur zakupowych"), FormatDateLong(Today()));
    });
    item("Zapiszjakopliktekstowy1", QStringLiteral("Zapisz jako plik tekstowy"), [this] { ExportToTxt(); });
    item("ZapiszjakoplikHTML1", QStringLiteral("Zapisz jako plik HTML"),
         [this] { ExportGridToHtml(sg, QStringLiteral(u"Rejestr zakupów"), belka->GetPeriodText()); });
    item("Towaryiusugi1", QStringLiteral(u"Towary i usługi"), [] { DocumentsServices().ShowModulTowary(); });
    item("vqxClickableLabel6", QStringLiteral(u"Opcje wydruków"), [] { DocumentsServices().ShowPrintSettings(); });
    sg->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sg, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pmZakupy->popup(sg->mapToGlobal(p)); });
    sg->SetOnClick([this] { GuardedCall([this] { ExpandCurrentGridRow(sg); }); });
    connect(sg, &TVqxGrid::AnchorClicked, this, [this](int row, int, const QString &address) {
        GuardedCall([this, row, address] { sgAnchorClick(row, address); });
    });

    // The order of the titles fixes the column numbers used elsewhere: FormatRow writes cells 1 to
    // 9 and adds to sums 4, 5 and 7, AfterFill hides column 9, and StretchColumn returns 2. Moving
    // a column means changing all of these together.
    SetTitles({QStringLiteral("Lp"), QStringLiteral("Data"), QStringLiteral("Dostawca"), QStringLiteral("Numer"),
               QStringLiteral("Netto"), QStringLiteral("Brutto / VAT"), QStringLiteral(u"Termin / forma"),
               QStringLiteral(u"Do zapłaty"), QStringLiteral("Rodzaj VAT"), QStringLiteral(u"Treść")});
}

tVqxList *TeModulRejestrZakupow::List() const { return PurchasesList(); }

QString TeModulRejestrZakupow::SelectionError() const { return QStringLiteral(u"Nie zaznaczono żadnej faktury!"); }

// Turns the filter fields and the period bar into one selection. The controls are read afresh at
// each call, so a refresh is enough to apply a changed filter.
void TeModulRejestrZakupow::CollectItems(TStringsWithObjects &strings)
{
    TDocumentTexts texts;
    texts.Number = eNumer->text();
    texts.Lines = eTowar->text();
    texts.Contractor = eDostawca->text();
    const TOkres period = belka->GetRange();
    texts.From = period.Start;
    texts.To = period.End;
    SelectDokumentyToStrings(PurchasesList(), strings, cbTylkoNieZaplacone->isChecked() ? 1 : 0, true, false, texts,
                             0);
}

// Column 9 is hidden here and its cells are left empty in FormatRow by the same check box. Ticking
// the box must therefore refresh the whole list, as merely showing the column would reveal empty
// cells.
void TeModulRejestrZakupow::AfterFill() { ShowGridColumn(cbTresc->isChecked(), sg, 9); }

// Writes one document into its row and adds its amounts to the footer sums. An object that is not
// a document leaves both the row and the sums untouched.
void TeModulRejestrZakupow::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    auto *d = dynamic_cast<TCustomFaktura *>(object);
    if (!d)
        return;
    Money net, vat, gross;
    d->GetTotals(net, vat, gross);
    const bool paid = d->Paid();
    // The gross amount is rounded before the payments are taken off: a gross of 123.00 with 23.00
    // paid leaves 100.00.
    const Money remaining = RoundMoney(gross) - d->GetPaidAmount();
    const TListAmounts a(*d);
    const TDane &k = d->DaneKontrahenta;
    row.SetCell(1, FormatDateShort(d->IssueDate()));
    // The link carries the N scheme, which sgAnchorClick answers by opening the supplier's
    // dossier. A supplier without a NIP gets no link.
    const QString nip = k.NIP.isEmpty() ? QString() : QString(u"NIP: " % HtmlSchemeLink(u"N", EscapeMarkup(k.NIP)));
    row.SetCell(2, CellThreeLines(0, EscapeMarkup(DaneDisplayName(k)), EscapeMarkup(DaneAddressLine(k)), nip, true));
    row.SetCell(3, EscapeMarkup(d->Number()));
    row.SetCell(4, kCellRight % a.Cell(net, MoneyToText));
    row.SetCell(5, kCellRight % CellTwoLines(0, a.Cell(gross, MoneyToText), a.Cell(vat, MoneyToText), true));
    row.SetCell(6, paid ? QString() : CellTwoLines(0, DueDateHtml(d->DueDate()), EscapeMarkup(d->PaymentForm()), true));
    row.SetCell(7, u"<b></><p align=\"alRight\"></>" % a.Remaining(remaining, MoneyPriceHtml));
    row.SetCell(8, VatKindText(d->PurchaseVatKind()));
    // The lines are made only while their column is shown.
    row.SetCell(9, cbTresc->isChecked() ? d->GetLinesHtml() : QString());
    a.AddTo(sums[4], net);
    a.AddTo(sums[5], gross);
    // A document marked as paid adds nothing to the footer of column 7, even if its payments do
    // not cover the gross amount.
    if (!paid)
        a.AddTo(sums[7], remaining);
}

// Besides returning the invoice of the selected row, this makes it the current one of the
// purchases list. The lines after the check rely on RaiseError not returning, since they use the
// pointer untested.
TFakturaZakupowa *TeModulRejestrZakupow::SelectedFaktura()
{
    auto *d = dynamic_cast<TFakturaZakupowa *>(GridSelectedObject(sg));
    if (!d)
        RaiseError(SelectionError());
    PurchasesList()->SetCurrent(d);
    return d;
}

void TeModulRejestrZakupow::bNowaClick()
{
    if (DocumentsServices().NowaFakturaZakupowa(nullptr))
        RefreshList();
}

void TeModulRejestrZakupow::bZmienClick()
{
    if (EditDocumentChecked(PurchasesList(), SelectedFaktura()))
        RefreshList();
}

void TeModulRejestrZakupow::bUsunClick()
{
    TFakturaZakupowa *d = SelectedFaktura();
    if (DeleteDocumentAsked(PurchasesList(), d, QStringLiteral(u"Czy usunąć to zamówienie?\r\n") + d->GetTitle()))
        RefreshList();
}

// Lets the user pick one supplier entry and opens a new transfer filled with its recipient, title,
// total amount and today's date. The grid is refreshed only if that call reports success.
void TeModulRejestrZakupow::bZaplacDostawcyClick()
{
    const QList<TDostawcaDoZaplaty> entries = DostawcyDoZaplaty(PurchasesList());
    if (entries.isEmpty())
        RaiseError(QStringLiteral(u"Nie mam nic do zapłacenia w ciągu 7 dni."));
    // The texts are built in the order of the entries, so the index picked in the dialog is also
    // the index of the entry. An index out of range, such as a negative one, ends the command
    // without a transfer.
    QStringList texts;
    texts.reserve(entries.size());
    for (const TDostawcaDoZaplaty &e : entries) {
        const TDane &s = e.Invoice->DaneKontrahenta;
        texts << DaneDisplayName(s) % u" | " % MoneyToText(e.Amount) % u" | " % e.Title;
    }
    const int chosen = UiHooks().PickFromList(texts, QStringLiteral(u"Dostawcy do opłacenia"),
                                              QStringLiteral(u"Wybierz zobowiązanie, które chcesz opłacić"), 0);
    if (chosen < 0 || chosen >= entries.size())
        return;
    const TDostawcaDoZaplaty &e = entries.at(chosen);
    if (DocumentsServices().ShowNewPrzelewFor(e.Invoice->DaneKontrahenta, e.Title, e.Amount, Today()))
        RefreshList();
}

void TeModulRejestrZakupow::Przelewdofaktury1Click()
{
    if (SelectedFaktura()->NewPrzelewDialog())
        RefreshList();
}

// The result of the payments window is not known here, so the list is refreshed every time, unlike
// in the commands that report whether something was done.
void TeModulRejestrZakupow::Rozliczzapatzafaktur1Click()
{
    SelectedFaktura()->ShowPayments();
    RefreshList();
}

void TeModulRejestrZakupow::bDrukujWykazClick()
{
    QString subtitle = CurrentUserShortHtml();
    subtitle += u"<br>Rejestr zakupów na " % FormatDateFull(Today());
    PrintGrid(sg, QStringLiteral(u"Rejestr zakupów"), subtitle, true);
}

// The move is made in the stored purchases list and the grid is then filled again from it. A later
// sort by date replaces an order arranged by hand.
void TeModulRejestrZakupow::MoveSelected(bool up)
{
    TFakturaZakupowa *d = SelectedFaktura();
    MoveGridItem(sg, PurchasesList(), d, up);
    RefreshList();
}

void TeModulRejestrZakupow::bWgoreClick() { MoveSelected(true); }

void TeModulRejestrZakupow::bWdolClick() { MoveSelected(false); }

void TeModulRejestrZakupow::SortStoredList(TDocumentDate date)
{
    tVqxList *list = PurchasesList();
    // The sort is handed over as a callable, so SaveListSorted decides when it runs. The list and
    // the date getter are captured by value and do not depend on this method's variables.
    SaveListSorted(*list, [list, date] { SortDocumentsByDate(*list, date); });
    RefreshList();
}

void TeModulRejestrZakupow::Ustawposortowankolejnonastae1Click() { SortStoredList(&TCustomFaktura::IssueDate); }

void TeModulRejestrZakupow::Posortujfakturywgdaty1Click() { SortStoredList(&TCustomFaktura::DueDate); }

void TeModulRejestrZakupow::Posort1Click() { SortStoredList(&TCustomFaktura::PaymentDate); }

// Chooses the action by the first letter before the colon, ignoring letter case. F, K and P show
// the document's description, N the supplier's dossier and T the dossier of one line's goods.
// These letters are used up even when the row has no document: the click then does nothing and
// never reaches OpenUrl.
void TeModulRejestrZakupow::sgAnchorClick(int row, const QString &link)
{
    const QString kind = UpperText(link.section(QLatin1Char(':'), 0, 0).left(1));
    auto *d = dynamic_cast<TCustomFaktura *>(sg->RowObject(row));
    if (kind == u"F" || kind == u"K" || kind == u"P") {
        if (d)
            UiHooks().MessageDialog(d->OpisHtmlDoListy());
        return;
    }
    if (kind == u"N") {
        if (d)
            DocumentsServices().ShowContractorDossier(d->DaneKontrahenta);
        return;
    }
    if (kind == u"T") {
        bool ok = false;
        // The part after the colon is a line index counted from 0, so "T:3" needs at least four
        // lines. Text that is not a number, or an index outside the document, for instance after
        // its lines have changed, is ignored.
        const int index = link.section(QLatin1Char(':'), 1).toInt(&ok);
        if (d && ok && index >= 0 && index < d->LineCount())
            if (TTowaryItem *line = d->Line(index))
                DocumentsServices().ShowDossierTowaru(line);
        return;
    }
    // Other links only through the safe desktop route (http, https, mailto).
    OpenUrl(link);
}

void RegisterPurchaseRegisterModule() { RegisterModuleForm(243, FormClassOf<TeModulRejestrZakupow>()); }
