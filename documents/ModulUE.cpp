/*
 * Builds the list of intra-EU invoices by trimming and rewiring the controls and menu that the
 * inherited constructor has already made. For a listing, CollectItems picks the documents,
 * FormatRow writes each one as a short or a two-line row, and AfterFill shows or hides the
 * optional columns. SetTitles, FormatRow and AfterFill share one column numbering, so a column
 * added or moved must change in all three. CollectItems also starts m_dates, which FormatRow uses
 * for its date texts. A click on the grid runs the inherited handling first and then fills two
 * labels with the contractor's EU data.
 */
#include "documents/ModulUE.h"

#include "core/DateTimeFormat.h"
#include "core/EmailAddress.h"
#include "core/TextMarkup.h"
#include "data/PartyTexts.h"
#include "documents/DocumentFilters.h"
#include "documents/DocumentLists.h"
#include "documents/DocumentListParts.h"
#include "documents/Faktura.h"
#include "documents/NowaFakturaWarianty.h"
#include "app/GridService.h"
#include "app/ModuleRegistry.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/LookupCombo.h"
#include "ui/SlotGuard.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QAction>
#include <algorithm>
#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QStringBuilder>

namespace {

// The invoices module's items this module does not offer: other new
// documents, correction notes, pro-forma and advance commands, the batch
// commands but the CRM copy, module links and the archive move.
const char *const NotOffered[] = {
    "Nowafaktura1", "Mojanowafaktura1", "Mjnowyrachunek1", "Nowafakturaproforma1", "Nowafakturawewntrzna1",
    "Nowafakturaunijna1", "NowafakturaVATmara1", "Nowydowddostawy1", "Nowyparagon1", "Nowafakturazaliczkowa1",
    "Nowyrachunek1", "Wydrukujnotkorygujc1", "WystawfakturVATdotejproformy2", "Wystawfakturkocowdotejzaliczki1",
    "Nalepkiadresowe1", "Przeniedoarchiwum1", "Przeniedoarchiwumfakturystarszeni1", "Posortujfakturywgnumeru1",
    "Posortujfakturywgdatywystawienia1", "Dlawszystkichfaktur2", "Dlawybranychfaktur1", "Drukujfaktury1",
    "Pokaarchiwumfaktur1", "Zaliczkidofaktur1", "Rozliczenia1", "UE1", "Rejestrmary1", "Rejestrsprzeday1",
    "Bazatowarwiusug1", "Towaryiusugi1", "Przeniezaznaczonfakturdoarchiwum1", "wykazfaktur1"};

// Puts the alignment mark in front of the text, so markup that belongs to the cell must already be
// in the argument.
QString RightAligned(const QString &text) { return kCellRight % text; }

} // namespace

// The base constructor has run by now, so the boxes, buttons and menu it made exist and can be
// hidden, moved or deleted. The steps below depend on that.
TeModulUE::TeModulUE(QWidget *parent) : TeModulFaktury(parent)
{
    setObjectName(QStringLiteral("TeModulUE"));
    setWindowTitle(QStringLiteral(u"Faktury wewnątrzwspólnotowe"));

    // No kind, payment or salesperson filter, no sums at the top, no clone.
    pFiltrJakie->hide();
    // These controls are hidden rather than deleted: they are members of the base class, and
    // inherited code can still reach them through its pointers.
    eHandlowiec->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{cbNetto, cbVAT, cbDataZamowienia, cbDataDostawy,
                                                       cbSumyuGoryTabeli, bSklonuj})
        w->hide();
    // Hiding a box does not change its state, so the filter boxes are cleared as well; otherwise a
    // hidden tick would still read as set.
    for (QCheckBox *b : {cbFAktury, cbRachunki, cbProFormy, cbParagony, cbKorekty, cbFaWewnetrzne, cbFaVATmarza,
                         cbFaUnijne, cbNieRozliczone, cbRozliczone, cbGotowkowe, cbPrzelewem, cbSumyuGoryTabeli})
        b->setChecked(false);
    // The column boxes laid out again without the hidden ones.
    QWidget *columnsHost = cbNazwaNabywcy->parentWidget();
    // The host's layout has to be a QGridLayout: the cast yields null for any other kind, and the
    // calls below use the pointer directly.
    auto *columns = qobject_cast<QGridLayout *>(columnsHost->layout());
    // The state is set before any signal is connected, so giving a box its initial tick starts no
    // refresh.
    const auto box = [columnsHost](const char *name, const QString &caption, bool on) {
        auto *b = new QCheckBox(caption, columnsHost);
        b->setObjectName(QString::fromLatin1(name));
        b->setChecked(on);
        return b;
    };
    cbNIPnabywcy = box("cbNIPnabywcy", QStringLiteral("NIP nabywcy"), true);
    cbNettoVAT = box("cbNettoVAT", QStringLiteral("netto i VAT"), true);
    cbDaneWysylki = box("cbDaneWysylki", QStringLiteral(u"wysyłka"), false);
    cbWszystkieSzczegoly = box("cbWszystkieSzczegoly", QStringLiteral(u"wszystkie szczegóły"), false);
    for (QCheckBox *b : {cbNetto, cbVAT, cbDataZamowienia, cbDataDostawy, cbSumyuGoryTabeli})
        columns->removeWidget(b);
    int at = 0;
    // Five boxes go to a row: index 4 lands in row 0, column 4, and index 5 in row 1, column 0.
    // The nine boxes therefore take two rows. Each box is taken out of the layout first, because
    // the inherited ones still hold their old cells.
    for (QCheckBox *b : {cbIDnabywcy, cbNazwaNabywcy, cbNIPnabywcy, cbNettoVAT, cbDanePlatnosci, cbDaneWysylki,
                         cbListaTowarow, cbWszystkieSzczegoly, cbPanelSzczegoly}) {
        columns->removeWidget(b);
        columns->addWidget(b, at / 5, at % 5);
        ++at;
    }
    // These three boxes only switch columns, so they share the inherited handler for the column
    // choice.
    for (QCheckBox *b : {cbNIPnabywcy, cbNettoVAT, cbDaneWysylki})
        connect(b, &QCheckBox::toggled, this, [this] { GuardedCall([this] { cbNazwaNabywcyClick(); }); });
    // The full layout changes the text of the cells and the wrapping of the rows, not just which
    // columns show, so this box needs the list built again.
    connect(cbWszystkieSzczegoly, &QCheckBox::toggled, this, [this] { GuardedCall([this] { RefreshList(); }); });
    QWidget *boxes = pFiltrJakie->parentWidget();
    columns->invalidate();
    boxes->layout()->invalidate();
    // The factor 2 stands for the two rows of boxes laid out above; an eleventh box would need a
    // third row and a larger height. With size hints of 22 for the edit and 18 for a box the
    // result is 28 + 22 + 40 + 6 = 96.
    pFiltr->setFixedHeight(28 + eNumer->sizeHint().height() + 2 * (cbNIPnabywcy->sizeHint().height() + 2) + 6);

    // The inherited button is kept but given a new caption and action, so it issues an EU invoice
    // here.
    bNowaFaktura->SetCaption(QStringLiteral("Nowa faktura UE"));
    bNowaFaktura->SetOnClick([this] { GuardedCall([this] { NowaFakturaUEClick(); }); });
    // Ctrl+N issues what the "new" button here issues: an EU invoice.
    SetNewDocumentCommand([this] { NowaFakturaUEClick(); });
    bDrukujWykaz->SetOnClick([this] { GuardedCall([this] { wykazfaktur1Click(); }); });

    // Both labels are children of the details panel, which deletes them with itself; sgClickUE
    // sets their text.
    lbNIP_UE = new TvqxClickableLabel(pSzczegoly);
    lbNIP_UE->setObjectName(QStringLiteral("lbNIP_UE"));
    SetAlign(lbNIP_UE, alBottom);
    lbSWIFT = new TvqxClickableLabel(pSzczegoly);
    lbSWIFT->setObjectName(QStringLiteral("lbSWIFT"));
    SetAlign(lbSWIFT, alBottom);
    // sgClickUE calls the inherited sgClick itself, so the base handling of a click is kept.
    sg->SetOnClick([this] { GuardedCall([this] { sgClickUE(); }); });

    // The search also goes into the submenus, and a deleted action leaves its menu by itself.
    // Deleting null does nothing, so a name absent from the menu is simply passed over.
    for (const char *name : NotOffered)
        delete pmFaktury->findChild<QAction *>(QString::fromLatin1(name));
    // Read only after the deletions, so it cannot point to a removed action. In an empty menu it
    // is null, and insertAction then appends.
    QAction *first = pmFaktury->actions().value(0);
    auto *nowa = new QAction(QStringLiteral("Nowa faktura UE"), pmFaktury);
    // Reuses the name of the inherited item, which the loop above has removed. Adding this one
    // before the loop would leave two actions of one name for the search to choose from.
    nowa->setObjectName(QStringLiteral("Nowafaktura1"));
    connect(nowa, &QAction::triggered, this, [this] { GuardedCall([this] { NowaFakturaUEClick(); }); });
    pmFaktury->insertAction(first, nowa);
    AddCommandItem(pmFaktury, "wykazfaktur1", QStringLiteral("Wykaz faktur"), [this] { wykazfaktur1Click(); });
    // Submenus left empty by the removals go as well.
    for (QAction *a : pmFaktury->actions())
        if (a->menu() && a->menu()->actions().isEmpty())
            a->setVisible(false);

    // Thirteen titles, numbered 0 to 12; FormatRow, its sums and AfterFill refer to the columns by
    // these positions.
    SetTitles({QStringLiteral("Lp"), QStringLiteral("Numer"), QStringLiteral(u"Zapł."), QStringLiteral("ID"),
               QStringLiteral("Nabywca"), QStringLiteral("NIP"), QStringLiteral("Data"), QStringLiteral("Netto"),
               QStringLiteral("Brutto"), QStringLiteral(u"Pozostało"), QStringLiteral("Termin"),
               QStringLiteral(u"Zamówienie"), QStringLiteral("Towary")});
}

// The texts and the period narrow the list first, and the EU test is applied to what is left.
void TeModulUE::CollectItems(TStringsWithObjects &strings)
{
    TDocumentTexts texts;
    texts.OwnFirm = eSprzedawca->text();
    texts.Contractor = eNabywca->text();
    texts.Lines = eTowar->text();
    texts.Number = eNumer->text();
    const TOkres period = belka->GetRange();
    texts.From = period.Start;
    texts.To = period.End;
    // Must come before the rows are written, since FormatRow takes its date texts from m_dates.
    m_dates.Start();
    SelectDokumentyToStrings(InvoicesList(), strings, 0, true, false, texts, 0x80);
    // The kind filter lets documents of other kinds pass (only the listed
    // kinds are tested): the module keeps the EU documents alone.
    strings.erase(std::remove_if(strings.begin(), strings.end(),
                                 [](const TStringWithObject &item) {
                                     // An entry that is null or not a TCustomFaktura gives null
                                     // here and is dropped too. The remaining entries keep their
                                     // order.
                                     const auto *d = dynamic_cast<const TCustomFaktura *>(item.Object);
                                     return !d || !d->EuDocument();
                                 }),
                  strings.end());
}

// The full layout puts two lines into most of its cells, so its rows have to wrap.
bool TeModulUE::WrapRows() const { return cbWszystkieSzczegoly->isChecked(); }

// Applies the column boxes to the grid. Columns 0, 1, 2, 6 and 8 have no box and are left alone.
void TeModulUE::AfterFill()
{
    ShowGridColumn(cbIDnabywcy->isChecked(), sg, 3);
    ShowGridColumn(cbNazwaNabywcy->isChecked(), sg, 4);
    ShowGridColumn(cbNIPnabywcy->isChecked(), sg, 5);
    ShowGridColumn(cbNettoVAT->isChecked(), sg, 7);
    // The amount left to pay and its date belong together, so one box switches both columns.
    ShowGridColumns(cbDanePlatnosci->isChecked(), sg, 9, 10);
    ShowGridColumn(cbDaneWysylki->isChecked(), sg, 11);
    ShowGridColumn(cbListaTowarow->isChecked(), sg, 12);
}

// Writes one document in the layout chosen by the box and adds its amounts to the sums. Contractor
// and goods texts are escaped before markup is joined to them, so their own special characters
// show as text. An object of another type leaves the row untouched.
void TeModulUE::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    auto *d = dynamic_cast<TCustomFaktura *>(object);
    if (!d)
        return;
    const bool full = cbWszystkieSzczegoly->isChecked();
    const TDane &k = d->DaneKontrahenta;
    Money net, vat, gross;
    d->GetTotals(net, vat, gross);
    const Money paid = d->GetPaidAmount();
    // Gross is rounded before the payments are taken off. A gross of 100 with 40 paid leaves 60;
    // an overpaid document gives a negative amount, which the tests below treat as nothing left to
    // pay.
    const Money remaining = RoundMoney(gross) - paid;
    const TListAmounts a(*d);
    const QString number = EscapeMarkup(d->Number());
    const QString lines = TextToCellLine(EscapeMarkup(d->GetLinesText()));
    row.SetCell(2, d->Paid() ? QStringLiteral("OK") : QString());
    row.SetCell(5, EscapeMarkup(k.NIP));
    row.SetCell(8, RightAligned(a.Cell(gross, MoneyHtmlCell)));
    if (full) {
        row.SetCell(1, NumberKindCell(*d));
        row.SetCell(3, u"<b>" % EscapeMarkup(k.ID) % u"</b><br>" % MailtoLink(k.Email, false));
        row.SetCell(4, u"<b>" % EscapeMarkup(DaneDisplayName(k)) % u"</b><br>" % EscapeMarkup(DaneAddressLine(k)));
        row.SetCell(6, RightAligned(u"<b>" % m_dates.Short(d->IssueDate()) % u"</b><br>" % m_dates.Short(d->SaleDate())));
        row.SetCell(7, RightAligned(u"<b>" % a.Cell(net, MoneyHtmlCell) % u"<br>" % a.Cell(vat, MoneyHtmlCell)));
        // The upper line, what remains, stays empty for a settled document or one not in zloty;
        // the lower line, what was paid, stays empty when nothing was. QString around the joined
        // text gives both branches of the condition the same type.
        row.SetCell(9, RightAligned((remaining == Money() || !a.InZloty() ? QString() : QString(u"<b>" % MoneyHtmlCell(remaining))) %
                             u"<br>" % (paid == Money() ? QString() : MoneyHtmlCell(paid))));
        const QString form = EscapeMarkup(d->PaymentForm());
        // With 60 still to pay the cell shows the due date; with 0 or less it shows the payment
        // date.
        row.SetCell(10, RightAligned(remaining > Money()
                                  ? QString(u"<b>" % m_dates.PastRed(d->DueDate()) % u"</b><br>" % form)
                                  : QString(u"<b>" % m_dates.Short(d->PaymentDate()) % u"</b><br>" % form)));
        row.SetCell(11, RightAligned(m_dates.Short(d->OrderDate()) % u"<br>" % m_dates.Short(d->DispatchDate())));
        row.SetCell(12, lines);
    } else {
        // An advance invoice is told apart by italics in the short layout.
        const QString cell = d->AdvanceInvoice() ? QString(u"<i>" % number) : number;
        row.SetCell(1, RightAligned(cell));
        row.SetCell(3, EscapeMarkup(k.ID));
        row.SetCell(4, EscapeMarkup(DaneDisplayName(k)));
        row.SetCell(6, RightAligned(m_dates.Short(d->IssueDate())));
        row.SetCell(7, RightAligned(a.Cell(net, MoneyHtmlCell)));
        row.SetCell(9, RightAligned(u"<b>" % a.Remaining(remaining, MoneyHtmlCell)));
        row.SetCell(10, RightAligned(u"<b>" % (remaining > Money() ? m_dates.PastRed(d->DueDate())
                                                            : m_dates.Short(d->PaymentDate()))));
        row.SetCell(11, RightAligned(m_dates.Short(d->OrderDate())));
        // Line breaks become spaces first, to keep the row on one line. The text is shortened
        // before it is escaped; the other way round, the cut could split an escape sequence and
        // the limit of 40 would count its characters.
        QString text = d->GetLinesText();
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        row.SetCell(12, EscapeMarkup(TruncateWithEllipsis(40, text)));
    }
    // The indexes are the column numbers of net, gross and remaining, so they move with the
    // titles.
    a.AddTo(sums[7], net);
    a.AddTo(sums[8], gross);
    a.AddTo(sums[9], remaining);
}

// Without a selected document both captions are cleared, so the data of the one clicked before
// does not stay on the panel.
void TeModulUE::sgClickUE()
{
    sgClick();
    auto *d = dynamic_cast<TCustomFaktura *>(GridSelectedObject(sg));
    lbNIP_UE->SetCaption(d ? QString(u"NIP UE: " % EscapeMarkup(d->DaneKontrahenta->euNIP)) : QString());
    lbSWIFT->SetCaption(d ? QString(u"SWIFT: " % EscapeMarkup(d->DaneKontrahenta->SWIFT)) : QString());
}

// Starts an invoice with no source objects and then rebuilds the list, whatever the outcome of the
// call, as no result is checked.
void TeModulUE::NowaFakturaUEClick()
{
    NowaFakturaUE(nullptr, nullptr);
    RefreshList();
}

void TeModulUE::wykazfaktur1Click() { PrintListing(QStringLiteral(u"Wykaz faktur wewnątrzwspólnotowych")); }

// Ties this form to module number 237.
void RegisterEuInvoicesModule() { RegisterModuleForm(237, FormClassOf<TeModulUE>()); }
