/*
 * Fills and drives the details panel under a document list and supplies the small commands those
 * lists share. A grid click goes through GridClick, which selects the document and, when the panel
 * is wanted, has Show write its data into the labels that Build made; Build therefore has to run
 * first. The moves and deletions convert their arguments and hand the work to the shared list
 * routines, and the address, envelope and letter commands pass the document's data to the
 * application's services.
 */
#include "documents/DocumentListParts.h"

#include "core/Currencies.h"
#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "core/Money.h"
#include "core/ShellOpen.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/DataCommit.h"
#include "app/AppServices.h"
#include "documents/DocumentsParts.h"
#include "documents/DocumentCommands.h"
#include "documents/DocumentLists.h"
#include "app/ListModuleMenu.h"
#include "documents/Faktura.h"
#include "app/GridService.h"
#include "documents/TowaryItem.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/HtmlListBox.h"
#include "ui/SlotGuard.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"
#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStringBuilder>
#include <unordered_set>
#include <vector>

// Currency 0 stands for złoty figures, so a document with a rate gets 0 whatever its own currency
// is; only one lacking a rate keeps its currency index.
TListAmounts::TListAmounts(const TCustomFaktura &document)
    : m_currency(document.LacksExchangeRate() ? document.CurrencyIndex() : 0)
{
}

QString TListAmounts::Cell(Money amount, QString (*zloty)(Money)) const
{
    // The callback's text is returned as it comes, so it must already be fit for a markup cell;
    // only the currency text is escaped here.
    return InZloty() ? zloty(amount) : EscapeMarkup(MoneyToTextIn(m_currency, amount));
}

void TFakturaDetails::Build(TvqxPanel *panel, bool withCurrency)
{
    m_panel = panel;
    auto *host = new QWidget(panel);
    SetAlign(host, alLeft);
    host->setMinimumWidth(640);
    auto *grid = new QGridLayout(host);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(1);
    int row = 0, column = 0;
    // Captures row and column by reference: the caption goes to column, the value to column + 1,
    // and row moves down by one. Setting row to 0 and column to 2 thus starts the next block, with
    // its first value in column 3.
    const auto add = [&](const char *name, const QString &caption) {
        auto *title = new QLabel(caption, host);
        title->setStyleSheet(QStringLiteral("color: #606060"));
        grid->addWidget(title, row, column);
        auto *value = new TvqxClickableLabel(host);
        value->setObjectName(QString::fromLatin1(name));
        value->setMinimumWidth(150);
        grid->addWidget(value, row, column + 1);
        ++row;
        return value;
    };
    lbRodzajDokumentu = add("lbRodzajDokumentu", QStringLiteral("Dokument:"));
    lbNumer = add("lbNumer", QStringLiteral("Numer:"));
    // Without a currency lbWaluta stays null, which Show tests before using it.
    if (withCurrency)
        lbWaluta = add("lbWaluta", QStringLiteral("Waluta:"));
    lbFormaPlatnosci = add("lbFormaPlatnosci", QStringLiteral(u"Forma płatności:"));
    lbTerminPlatnosci = add("lbTerminPlatnosci", QStringLiteral(u"Termin płatności:"));
    lbDataZaplaty = add("lbDataZaplaty", QStringLiteral(u"Data zapłaty:"));
    row = 0;
    column = 2;
    lbDataWystawienia = add("lbDataWystawienia", QStringLiteral("Data wystawienia:"));
    lbDataSprzedazy = add("lbDataSprzedazy", QStringLiteral(u"Data sprzedaży:"));
    lbDataDostawy = add("lbDataDostawy", QStringLiteral("Data dostawy:"));
    lbFirma = add("lbFirma", QStringLiteral("Firma:"));
    lbAdres = add("lbAdres", QStringLiteral("Adres:"));
    // Continues the address with the postal code and town, hence no caption.
    lbAdres2 = add("lbAdres2", QString());
    row = 0;
    column = 4;
    lbNIP = add("lbNIP", QStringLiteral("NIP:"));
    lbTelefon = add("lbTelefon", QStringLiteral("Telefon:"));
    lbKomorka = add("lbKomorka", QStringLiteral(u"Komórka:"));
    lbFaks = add("lbFaks", QStringLiteral("Faks:"));
    lbEmail = add("lbEmail", QStringLiteral("E-mail:"));
    // The handler keeps this object's pointer, so the object must outlive the label's clicks.
    lbEmail->SetOnClick([this] { GuardedCall([this] { lbEmailClick(); }); });
    // Column 5 holds the last block's values and takes the spare width; the fullest blocks use
    // rows 0 to 5, so row 6 takes the spare height and the labels stay together at the top.
    grid->setColumnStretch(5, 1);
    grid->setRowStretch(6, 1);

    lbTowary = new TvqxHTMListbox(panel);
    lbTowary->setObjectName(QStringLiteral("lbTowary"));
    SetAlign(lbTowary, alClient);
    // Measured only after every label is in the grid; a row added later than this would not be
    // counted in the fixed height.
    panel->setFixedHeight(grid->sizeHint().height() + 8);
}
void TFakturaDetails::Show(const TCustomFaktura &d)
{
    lbRodzajDokumentu->SetCaption(EscapeMarkup(d.GetKindName()));
    lbNumer->SetCaption(QStringLiteral("<b>") + EscapeMarkup(d.Number()) + QStringLiteral("</b>"));
    if (lbWaluta) {
        // The document's own currency, with its rate or saying it has none
        // (its amounts are then the currency's, not złoty).
        const int currency = d.CurrencyIndex();
        // Only indexes 1 to 36 are looked up in the currency table; 0 or, say, 37 gets the PLN
        // caption.
        if (currency > 0 && currency <= 36) {
            const QString code = CurrencyDefinition(currency).Kod;
            lbWaluta->SetCaption(EscapeMarkup(
                d.LacksExchangeRate() ? QStringLiteral("%1, bez kursu").arg(code)
                                      : QStringLiteral("%1, kurs %2").arg(code, CurrToStrShort(d.ExchangeRate()))));
        } else {
            lbWaluta->SetCaption(QStringLiteral(u"PLN: polski złoty"));
        }
        lbWaluta->setToolTip(d.RateTable());
    }
    lbDataWystawienia->SetCaption(FormatDateLong(d.IssueDate()));
    lbDataSprzedazy->SetCaption(d.SaleDateAsMonth() ? FormatDateTime(u"mmmm yyyy", d.SaleDate())
                                             : FormatDateLong(d.SaleDate()));
    lbDataDostawy->SetCaption(FormatDateLong(d.DispatchDate()));
    lbTerminPlatnosci->SetCaption(FormatDateLong(d.DueDate()));
    lbFormaPlatnosci->SetCaption(EscapeMarkup(d.PaymentForm()));
    lbDataZaplaty->SetCaption(FormatDateLong(d.PaymentDate()));
    const TDane &k = d.DaneKontrahenta;
    lbFirma->SetCaption(QStringLiteral("<b>") + EscapeMarkup(k.Nazwa) + QStringLiteral("</b>"));
    lbAdres->SetCaption(EscapeMarkup(k.Adres));
    lbAdres2->SetCaption(EscapeMarkup(k.Kod + QLatin1Char(' ') + k.Miasto));
    lbNIP->SetCaption(EscapeMarkup(k.NIP));
    lbTelefon->SetCaption(EscapeMarkup(k.Telefon));
    lbKomorka->SetCaption(EscapeMarkup(k.Komorka));
    lbFaks->SetCaption(EscapeMarkup(k.Faks));
    // The address is kept unescaped for the mailto link, since the caption's escaping would alter
    // a character such as &.
    m_email = k.Email;
    lbEmail->SetCaption(EscapeMarkup(k.Email));
    // Emptied first, or the previous document's lines would remain above the new ones.
    lbTowary->Clear();
    for (qsizetype i = 0; i < d.LineCount(); ++i)
        if (TTowaryItem *line = d.Line(i))
            lbTowary->Add(EscapeMarkup(line->GetKrotkaNazwa()), line);
}
void TFakturaDetails::GridClick(TVqxGrid *grid, tVqxList *list, bool on)
{
    ExpandCurrentGridRow(grid);
    auto *d = dynamic_cast<TCustomFaktura *>(GridSelectedObject(grid));
    // Done even when the panel is off, so the list's current item follows the grid either way.
    if (d && list)
        list->SetCurrent(d);
    m_panel->setVisible(on && d);
    if (d && on)
        Show(*d);
}
void TFakturaDetails::lbEmailClick()
{
    if (IsValidEmail(m_email))
        OpenUrl(QStringLiteral("mailto:") + m_email);
}
bool ShowDocumentAtAnchor(tVqxList *list, const QString &anchor)
{
    bool number = false;
    const qsizetype index = anchor.toLongLong(&number);
    if (!number)
        return false;
    // Still true, because the anchor was a number: with three documents "2" shows the last, "3"
    // and "-1" show nothing, and "abc" has already returned false.
    if (!list || index < 0 || index >= list->Count())
        return true;
    if (auto *d = dynamic_cast<TCustomFaktura *>(list->GetItem(index)))
        UiHooks().MessageDialog(d->GetTitle() + QStringLiteral("\r\n") + d->GetLinesText());
    return true;
}
QString NumberKindCell(const TCustomFaktura &d)
{
    const QString number = EscapeMarkup(d.Number());
    const QString kind = EscapeMarkup(d.GetKindName());
    if (d.AdvanceInvoice())
        return u"<p align=\"alRight\"></><i>" % number % u"<br>" % kind % u"</i>";
    return u"<p align=\"alRight\"></><b>" % number % u"</b><br>" % kind;
}
bool MoveFakturaSaved(TCustomFaktura *d, tVqxList *from, tVqxList *to)
{
    return MoveItemsAndHoldAgain({d}, from, to, from);
}
TFakturyTransfer TransferFaktury(const QList<TCustomFaktura *> &documents, tVqxList *from, tVqxList *to)
{
    // A QList of derived pointers does not convert to one of base pointers, so a new list is built
    // in the same order; the documents themselves are not copied.
    return TransferItems(QList<TVqxPersistent *>(documents.begin(), documents.end()), from, to);
}
bool MoveFakturySaved(const QList<TCustomFaktura *> &documents, tVqxList *from, tVqxList *to)
{
    return MoveItemsSaved(QList<TVqxPersistent *>(documents.begin(), documents.end()), from, to);
}
tVqxList &InvoicesListOrError()
{
    tVqxList *list = InvoicesList();
    if (!list)
        RaiseServiceUnavailable(u"lista faktur");
    // Relies on the raise above leaving the function, as a null list must not reach this line.
    return *list;
}
bool DeleteFakturaAsking(tVqxList *list, TCustomFaktura *d)
{
    // The title is read before the question is asked, so the document must not be null.
    return DeleteDocumentAsked(list, d, QStringLiteral(u"Czy usunąć tę fakturę?\r\n") + d->GetTitle());
}
std::function<void(TCustomFaktura &)> InvoiceLetterFor(int letter)
{
    // The letter number is captured by value, so the command can be stored and run later; the
    // services are fetched at each run.
    return [letter](TCustomFaktura &d) { DocumentsServices().InvoiceLetter(&d, letter); };
}
void PrintAddressPageOf(TCustomFaktura &document) { DocumentsServices().PrintAddressPage(&document, 1, QString(), QString()); }
bool ShowAddressPageFormFor(TCustomFaktura &document)
{
    // The result tells the menu command from InsertAddressCommands whether to refresh the list.
    return AppServices().ShowAddressPageForm(document.DaneKontrahenta);
}
void ShowEnvelopeFormFor(TCustomFaktura &document)
{
    // The form is given a pointer to this local copy, not to the document's own data; the copy
    // lasts only until this function returns.
    const TDane buyer = document.DaneKontrahenta;
    AppServices().ShowEnvelopeForm(&buyer);
}
void ShowNewEnvelopeForm() { AppServices().ShowEnvelopeForm(nullptr); }
