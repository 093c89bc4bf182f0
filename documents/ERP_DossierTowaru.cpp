/*
 * Lists the document lines of one goods item within a period and keeps running balances of
 * quantity and value over them. SetTowar stores the item with its code and asks for a refresh;
 * CollectItems clears the totals and gathers the lines, FormatRow turns a line into cells while
 * adding it to the totals, and AfterFill writes the summary. As the balances are members carried
 * from row to row, a refresh has to format the rows once each, from the top. Commands on a row
 * first let changed lists be read again, and RowKey with RowMatch finds the picked line
 * afterwards.
 */
#include "documents/ERP_DossierTowaru.h"

#include "core/DateTimeFormat.h"
#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "core/Format.h"
#include "core/TextMarkup.h"
#include "data/PartyTexts.h"
#include "documents/DocumentsParts.h"
#include "documents/DocumentIdentity.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/GoodsLookup.h"
#include "data/RetiredObjects.h"
#include "documents/Pickers.h"
#include "documents/TowaryItem.h"
#include "app/GridService.h"
#include "app/StartPageServices.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QStringBuilder>

#include <memory>

namespace {

// A zero quantity gives the alignment prefix alone, so the cell looks empty instead of showing 0.
// The colour goes into the markup as it stands and must be written as markup wants it, such as
// #008000.
QString QuantityCell(Money quantity, const char16_t *color)
{
    if (quantity == Money())
        return kCellRight;
    return kCellRight % u"<b><font color=\"" % QStringView(color) % u"\">" % CurrToStrShort(quantity) %
           u"</font></b>";
}

void CollectFrom(tVqxList *documents, const QString &code, double from, double to, TStringsWithObjects &into)
{
    ForEachListObject(documents, [&](tVqxObject *object) {
        auto *d = dynamic_cast<TCustomFaktura *>(object);
        // Objects of other types in the list are passed over, and so are stocktakings, which would
        // otherwise count the stock a second time.
        if (!d || d->IsRemanent())
            return;
        const double date = d->IssueDate();
        // Both bounds belong to the period: a date equal to from or to is kept. With from 0 and to
        // 45000 everything dated up to and including 45000 passes.
        if ((from != 0 && date < from) || (to != 0 && date > to))
            return;
        for (qsizetype n = 0, lines = d->LineCount(); n < lines; ++n) {
            TTowaryItem *line = d->Line(n);
            // The entry points at the document's own line, so it is good only while that document
            // lives. A document carrying the code on three lines gives three entries.
            if (line && line->Code() == code)
                into.append({QString(), line});
        }
    });
}

} // namespace

void CollectDossierLines(const QString &code, double from, double to, TStringsWithObjects &into)
{
    // Without this an empty code would equal that of every line entered without a code, and all of
    // those would be listed.
    if (code.isEmpty())
        return;
    // ReadListsAsStored walks the same five lists; a list added here has to be added there too, or
    // its lines could be acted on after its file changed.
    for (tVqxList *list : {WarehouseNotesList(), PurchasesList(), InvoicesList(), InvoiceArchiveList(),
                           RrInvoicesList()})
        CollectFrom(list, code, from, to, into);
}

int DossierDirection(const TTowaryItem &line)
{
    const TCustomFaktura *d = line.Document();
    // A line outside any document counts as outgoing here, but FormatRow leaves such a line before
    // it asks for the direction.
    if (!d)
        return -1;
    // Asked before the incoming kinds, so a warehouse move stays neutral whatever the later tests
    // would answer.
    if (d->IsMMka())
        return 0;
    if (d->IsPZtka() || d->IsFakturaZakupowa() || d->IsRR())
        return 1;
    return -1;
}

TeERP_DossierTowaru::TeERP_DossierTowaru(QWidget *parent) : TeModulListy(parent)
{
    setObjectName(QStringLiteral("TeERP_DossierTowaru"));
    setWindowTitle(QStringLiteral("Dossier towaru"));
    resize(900, 560);

    auto *top = new TvqxPanel(pFiltr, alTop);
    top->setObjectName(QStringLiteral("pTowar"));
    top->setFixedHeight(40);
    lbTowar = new TvqxClickableLabel(top);
    lbTowar->setObjectName(QStringLiteral("lbTowar"));
    lbTowar->SetHtmlAware(true);
    SetAlign(lbTowar, alLeft);
    lbTowar->setFixedWidth(220);
    lbTowar->SetOnClick([this] { lbTowarClick(); });
    auto *gap = new QWidget(top);
    SetAlign(gap, alLeft);
    gap->setFixedWidth(12);
    lbTowar_Dane = new TvqxClickableLabel(top);
    lbTowar_Dane->setObjectName(QStringLiteral("lbTowar_Dane"));
    lbTowar_Dane->SetHtmlAware(true);
    SetAlign(lbTowar_Dane, alClient);
    // The item above the period bar.
    belka->raise();
    // The 40 is the height given to the pTowar panel above; change the two together, or the period
    // bar gains or loses room.
    pFiltr->setFixedHeight(28 + 40 + 2);

    auto *buttons = new TvqxPanel(this, alBottom);
    buttons->setObjectName(QStringLiteral("pPrzyciski"));
    buttons->setFixedHeight(30);
    const auto button = [this, buttons](const char *name, const QString &caption, TVqxGlyphType glyph,
                                        std::function<void()> click) {
        TvqxClickableLabel *label = AddCommandLabel(buttons, name, caption, glyph, alLeft, std::move(click));
        label->setFixedWidth(150);
        return label;
    };
    bZmien = button("bZmien", QStringLiteral(u"Edytuj dokument"), b_Write, [this] { bZmienClick(); });
    bDrukuj = button("bDrukuj", QStringLiteral(u"Drukuj dokument"), b_Drukuj, [this] { bDrukujClick(); });
    bInfo = button("bInfo", QStringLiteral(u"Szczegóły"), b_INfo, [this] { bInfoClick(); });
    bDrukujWykaz = button("bDrukujWykaz", QStringLiteral(u"Drukuj wykaz"), b_Drukuj_Wykaz,
                          [this] { bDrukujWykazClick(); });
    lbInfo = new TvqxClickableLabel(this);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    SetAlign(lbInfo, alBottom);
    lbInfo->setFixedHeight(40);
    sg->raise();

    // A title's place is the column number FormatRow writes to: Dokument is 1, Przychód 5, Rozchód
    // 6, Stan 7, Saldo 9. Moving a title means renumbering the SetCell calls.
    SetTitles({QStringLiteral("Lp"), QStringLiteral("Dokument"), QStringLiteral("M"), QStringLiteral("Data"),
               QStringLiteral("Cena"), QStringLiteral(u"Przychód"), QStringLiteral(u"Rozchód"),
               QStringLiteral("Stan"), QStringLiteral(u"Wartość"), QStringLiteral("Saldo")});
    // The document cell's four lines fit every row.
    sg->SetDefaultRowHeight(4 * sg->fontMetrics().lineSpacing() + 6);
    sg->SetOnClick([this] { GuardedCall([this] { ExpandCurrentGridRow(sg); }); });
    connect(sg, &TVqxGrid::AnchorClicked, this, [this](int row, int, const QString &address) {
        GuardedCall([this, row, address] { sgAnchorClick(row, address); });
    });
}

void TeERP_DossierTowaru::SetTowar(TTowaryItem *towar)
{
    // The code is kept beside the pointer because it is what HeldTowar searches by once the object
    // has been given up. A null item clears both, and the refresh then shows the prompt to choose
    // one.
    m_towar = towar;
    m_code = towar ? towar->Code() : QString();
    RefreshList();
}

TTowaryItem *TeERP_DossierTowaru::HeldTowar()
{
    // Warehouses 1 to 5 are searched in order and the first hit wins, so the item found may come
    // from another warehouse than the one given up. When none has the code the pointer stays null,
    // and later calls return null without searching until SetTowar is called again.
    if (m_towar && ObjectGivenUp(m_towar)) {
        m_towar = nullptr;
        for (int n = 1; n <= 5 && !m_towar; ++n)
            if (tVqxList *list = WarehouseList(n))
                m_towar = FindTowarByCode(list, m_code, false);
    }
    return m_towar;
}

namespace {

// A dossier row's key: the line's place among its document's lines, its
// code (by its length, as it may hold any character), then its document's
// identity (TDocumentIdentity's text).
struct TDossierLineKey {
    // -1 with an empty code and a default identity is what Read returns for a key it cannot take
    // apart.
    qsizetype Place = -1;
    QString Code;
    TDocumentIdentity Document;

    static TDossierLineKey Read(const QString &key)
    {
        // With | standing for the separator, place 2 and code AB12 give 2|4|AB12 and then the
        // identity. Here a is 1 and b is 3, the code is the 4 characters from position 4, and the
        // identity starts at 8.
        TDossierLineKey read;
        const qsizetype a = key.indexOf(u'\x1f');
        const qsizetype b = a < 0 ? -1 : key.indexOf(u'\x1f', a + 1);
        bool placeRead = false, lengthRead = false;
        const qsizetype place = b < 0 ? -1 : key.left(a).toLongLong(&placeRead);
        const qsizetype length = b < 0 ? -1 : key.mid(a + 1, b - a - 1).toLongLong(&lengthRead);
        // A length reaching past the end of the key is refused here, so the cuts below always find
        // the whole code.
        if (!placeRead || !lengthRead || length < 0 || b + 1 + length > key.size())
            return read;
        read.Place = place;
        read.Code = key.mid(b + 1, length);
        read.Document = TDocumentIdentity::FromText(key.mid(b + 1 + length));
        return read;
    }
};

} // namespace

QString TeERP_DossierTowaru::RowKey(const tVqxObject &object) const
{
    const auto *line = dynamic_cast<const TTowaryItem *>(&object);
    TCustomFaktura *d = line ? line->Document() : nullptr;
    // A line without a document has no identity to be found by, so its key is empty.
    if (!d)
        return {};
    // The order and separators must stay those TDossierLineKey::Read expects; the two are one
    // format.
    const QString code = line->Code();
    return QString::number(d->Pozycje().IndexOf(line)) % u'\x1f' % QString::number(code.size()) % u'\x1f' % code %
           TDocumentIdentity::Of(*d).Text();
}

int TeERP_DossierTowaru::RowMatch(const QString &key, const tVqxObject &object) const
{
    const auto *line = dynamic_cast<const TTowaryItem *>(&object);
    TCustomFaktura *d = line ? line->Document() : nullptr;
    if (!d)
        return 0;
    const TDossierLineKey wanted = TDossierLineKey::Read(key);
    if (line->Code() != wanted.Code)
        return 0;
    // The document first: a line of another document answers not at all,
    // whatever its number, date and place; then the line's place (a
    // document may carry the item on several lines).
    const int document = wanted.Document.Match(*d);
    if (document == 0)
        return 0;
    // Doubling the document's score lets it outrank the place: a document match of 3 gives 6 or 7,
    // one of 2 gives at most 5, so the same place in a weaker document never wins.
    return 2 * document + (d->Pozycje().IndexOf(line) == wanted.Place ? 1 : 0);
}

int TeERP_DossierTowaru::BestRowMatch(const QString &key) const
{
    // The highest score RowMatch's formula can reach, a best document match plus the point for the
    // place. Change both together.
    return 2 * TDossierLineKey::Read(key).Document.BestMatch() + 1;
}

QString TeERP_DossierTowaru::SelectionError() const { return QStringLiteral(u"Zaznacz na liście jakiś dokument!"); }

void TeERP_DossierTowaru::CollectItems(TStringsWithObjects &strings)
{
    // FormatRow only adds to these, so without the reset a second refresh would go on from the
    // last balance.
    m_in = m_out = m_value = Money();
    // HeldTowar must come first: it may replace or clear m_towar, which is dereferenced below.
    // With no item nothing is appended and the grid stays empty.
    if (!HeldTowar()) {
        lbTowar->SetCaption(QStringLiteral("|wybierz towar"));
        lbTowar_Dane->SetCaption(QString());
        return;
    }
    const TTowaryItem &t = *m_towar;
    // The labels read markup, so the item's texts are escaped; an ampersand or a less-than sign in
    // a name would otherwise be taken as markup.
    lbTowar->SetCaption(Format(u"%s|wybierz inny towar", {EscapeMarkup(t.Code())}));
    lbTowar_Dane->SetCaption(Format(u"<b>%s</b>|%s, %s, %s",
                                    {EscapeMarkup(t.Name()), EscapeMarkup(t.Unit()),
                                     EscapeMarkup(t.Producer()), EscapeMarkup(t.Group())}));
    const TOkres period = belka->GetRange();
    CollectDossierLines(t.Code(), period.Start, period.End, strings);
}

void TeERP_DossierTowaru::AfterFill()
{
    // The warning also serves when no item is chosen, so m_towar is tested before its name is
    // read.
    if (!m_items.isEmpty() && m_towar)
        lbInfo->ShowInfo(QStringLiteral(u"Ilość znalezionych dokumentów: ") + QString::number(m_items.size()) +
                         QStringLiteral("\r\n") + m_towar->Code() + QStringLiteral(" ") + m_towar->Name() +
                         QStringLiteral("|") + belka->GetPeriodText());
    else
        lbInfo->ShowWarning(QStringLiteral(u"Dla tego towaru nie znalazłem żadnych informacji w wybranym okresie.\r\n"
                                           u"Wybierz inny okres lub inny towar"));
}

void TeERP_DossierTowaru::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &)
{
    auto *line = dynamic_cast<TTowaryItem *>(object);
    const TCustomFaktura *d = line ? line->Document() : nullptr;
    // Left before the totals are touched, so such a row shifts no balance.
    if (!d)
        return;
    const TDane &k = d->DaneKontrahenta;
    QString document = MailtoLink(k.Email, false) % EscapeMarkup(DaneDisplayName(k));
    if (!k.NIP.isEmpty()) {
        const QString nip = EscapeMarkup(k.NIP);
        // The prefixes are read back by sgAnchorClick: N: leads to the contractor's dossier, while
        // F: falls to its other branch, which shows the document's details.
        document += u"<br><A HREF=\"N:" % nip % u"\">NIP: " % nip % u"</A>";
    }
    const QString number = EscapeMarkup(d->Number());
    document += u"<br>" % EscapeMarkup(d->GetKindName()) % u"<br><A HREF=\"F:" % number % u"\">" % number %
                u"</A>";
    row.SetCell(1, document);
    row.SetCell(2, d->StockSettled() ? QStringLiteral("M") : QString());
    row.SetCell(3, kCellRight % FormatDateShort(d->IssueDate()));
    const Money price = line->Price();
    row.SetCell(4, price == Money() ? kCellRight : QString(kCellRight % EscapeMarkup(d->FormatPrice(price))));
    const Money quantity = line->Quantity();
    Money value;
    // The sign of value follows the direction. A receipt of 10 worth 100, a move of 3 and a sale
    // of 4 worth 60 give stock 10, 10, 6 and balance 100, 100, 40.
    switch (DossierDirection(*line)) {
    case 1:
        row.SetCell(5, QuantityCell(quantity, u"#008000"));
        value = line->GetWartosc();
        m_in += quantity;
        break;
    case -1:
        row.SetCell(6, QuantityCell(quantity, u"#800000"));
        value = -line->GetWartosc();
        m_out += quantity;
        break;
    default:
        // A move between the firm's own warehouses: shown, counted nowhere.
        row.SetCell(5, QuantityCell(quantity, u"#808080"));
        break;
    }
    row.SetCell(7, kCellRight % CurrToStrShort(m_in - m_out));
    m_value += value;
    row.SetCell(8, kCellRight % u"<b>" % EscapeMarkup(d->FormatAmount(value)) % u"</b>");
    row.SetCell(9, kCellRight % EscapeMarkup(d->FormatAmount(m_value)));
}

void TeERP_DossierTowaru::ReadListsAsStored()
{
    for (tVqxList *list : {WarehouseNotesList(), PurchasesList(), InvoicesList(), InvoiceArchiveList(),
                           RrInvoicesList()})
        if (list && !list->NotLoaded())
            list->Count();
}

TTowaryItem *TeERP_DossierTowaru::SelectedLine()
{
    // Another copy's change of a file is read first: its lines are then
    // listed anew (SelectedObject) before a command acts on one.
    ReadListsAsStored();
    auto *line = dynamic_cast<TTowaryItem *>(SelectedObject());
    // RaiseError leaves the method, so callers get a line that has a document and may chain
    // through Document() without a test.
    if (!line || !line->Document())
        RaiseError(SelectionError());
    return line;
}

void TeERP_DossierTowaru::lbTowarClick()
{
    // A null choice keeps the present item and its list as they are.
    if (TTowaryItem *t = ChooseTowar(1))
        SetTowar(t);
}

void TeERP_DossierTowaru::bZmienClick()
{
    if (SelectedLine()->Document()->Edytuj())
        RefreshList();
}

void TeERP_DossierTowaru::bDrukujClick() { SelectedLine()->Document()->Drukuj(); }

void TeERP_DossierTowaru::bInfoClick() { SelectedLine()->Document()->PokazSzczegoly(); }

void TeERP_DossierTowaru::bDrukujWykazClick()
{
    // The list can be printed with no item chosen; the heading then holds the period alone.
    const QString item = m_towar ? m_towar->OpisHtmlDoListy() : QString();
    PrintGrid(sg, QStringLiteral("Dossier towaru"), belka->GetPeriodText() + QStringLiteral("<br>") + item, false);
}

void TeERP_DossierTowaru::sgAnchorClick(int row, const QString &link)
{
    // Must come before the row's object is fetched and tested: the reread is what can cause the
    // line to be given up. The row is that of the link, which need not be the selected one.
    ReadListsAsStored();
    auto *line = dynamic_cast<TTowaryItem *>(GridRowObject(sg, row));
    // A row listed before its list was read again: listed anew, the link
    // followed again by the user on the row as it is now.
    if (line && ObjectGivenUp(line)) {
        RelistChangedList();
        return;
    }
    TCustomFaktura *d = line ? line->Document() : nullptr;
    if (!d)
        return;
    if (link.startsWith(QStringLiteral("N:"), Qt::CaseInsensitive))
        DocumentsServices().ShowContractorDossier(d->DaneKontrahenta);
    else
        d->PokazSzczegoly();
}

void ShowDossierTowaru(TTowaryItem *towar)
{
    // The form lives for this call only and is freed when the modal loop ends. It does not take
    // over the item, and a null item opens it with the prompt to choose.
    std::unique_ptr<TeERP_DossierTowaru> form(CreateForm<TeERP_DossierTowaru>());
    form->SetTowar(towar);
    form->ShowModal();
}

void RegisterDossierTowaru()
{
    // An object that is no goods item becomes null in the cast, which opens the dossier without an
    // item.
    DocumentsServices().ShowDossierTowaru.Register(
        [](tVqxObject *towar) { ShowDossierTowaru(dynamic_cast<TTowaryItem *>(towar)); });
    DigestSources().GoodsDossier.Register([](tVqxObject *object, int line) {
        const auto *d = dynamic_cast<TCustomFaktura *>(object);
        // The line number comes from outside, so it is held to 0 up to LineCount() - 1 before Line
        // is asked; anything else opens the dossier with no item.
        ShowDossierTowaru(d && line >= 0 && line < d->LineCount() ? d->Line(line) : nullptr);
    });
}
