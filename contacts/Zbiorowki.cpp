/*
 * Keeps the post book as one list for the whole program, shows its dispatch lists and items as
 * grid rows, and prints a list or the label of one item. The list exists only between
 * StartPostBookList and FreePostBookList, which RegisterPostBook hands to the data layer as a
 * step; outside that span RequirePostBookList raises. A recipient sent to AddToPostBook passes the
 * right check, the last list in the book and the item editor. Totals are not stored but summed
 * from the items on request, so grid and printout follow the items as they are.
 */
#include "contacts/Zbiorowki.h"

#include "contacts/ModulPoczta.h"
#include "contacts/NowaPozycjaZbiorowki.h"
#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/Options.h"
#include "core/TextMarkup.h"
#include "data/ClassRegistry.h"
#include "data/DataLayerStartup.h"
#include "data/PartyItem.h"
#include "data/PartyRecord.h"
#include "data/PartyTexts.h"
#include "data/Services.h"
#include "contacts/ContactsParts.h"
#include "data/SmallRows.h"
#include "app/PrintMarkup.h"
#include "app/TablePrint.h"
#include "app/Permissions.h"
#include "ui/InputBoxes.h"
#include "ui/WaitCursor.h"

#include <memory>

VQX_DEFINE_CLASS(TPozycjaZbiorowki, TvqxGenericItem)
VQX_DEFINE_CLASS(TZbiorowka, TvqxGenericItem)

namespace {

// Returns the owning pointer itself by reference, because the start and free steps have to replace
// it and not just use the list.
std::unique_ptr<tVqxList> &postBook()
{
    static std::unique_ptr<tVqxList> list;
    return list;
}

int &lastWeight()
{
    static int grams = 0;
    return grams;
}

// Data put into a table row of the print markup: escaped, and no cell
// separator of its own.
QString PrintCell(const QString &text) { return EscapeMarkup(text).replace(u'|', u'/'); }

// Gives a reference, not a copy: to the caller's own record, the current user's record or a static
// empty one. The result must therefore not outlive the record passed in. With no current user the
// sender simply prints with empty fields.
const TDane &SenderOf(const TDane &own)
{
    static const TDane none;
    if (!DaneIsEmpty(own))
        return own;
    const TDane *firm = CurrentUserDane();
    return firm ? *firm : none;
}

} // namespace

// ---- TPozycjaZbiorowki ---------------------------------------------------------------

void TPozycjaZbiorowki::LoadFromStream(tVqxStream &stream)
{
    // The generic part comes first and the party record after it, as SaveToStream writes them. A
    // change of order or content on one side needs the same change on the other, or stored items
    // are misread.
    TvqxGenericItem::LoadFromStream(stream);
    ReadDane(Dane, stream);
}

void TPozycjaZbiorowki::SaveToStream(tVqxStream &stream) const
{
    TvqxGenericItem::SaveToStream(stream);
    WriteDane(Dane, stream);
}

QString TPozycjaZbiorowki::KindText() const
{
    // Cash on delivery wins over parcel: an item flagged as both shows POBRANIE. Priority and
    // return receipt add their own lines whatever the kind, so a cash-on-delivery item with both
    // gives three lines. The result is markup, so callers put it into cells without escaping it.
    QString text = CashOnDelivery() ? QStringLiteral("<b>POBRANIE</b>")
                   : Parcel()       ? QStringLiteral("<b>PACZKA</b>")
                                    : QStringLiteral("<b>list R</b>");
    if (Priority())
        text += QStringLiteral("<br>Priorytet ");
    if (ReturnReceipt())
        text += QStringLiteral("<br>ZPO");
    return text;
}

Money TPozycjaZbiorowki::FeeTotal() const { return Fee() + CodFee(); }

QString TPozycjaZbiorowki::GetKrotkaNazwa() const
{
    return FormatSafe(u"%s %s: %s, %s", {KindText(), PostalNumber(), DaneDisplayName(Dane), Dane.Miasto});
}

void TPozycjaZbiorowki::SetSgRow(TRowWriter &row, TGridSums &sums) const
{
    // Only the data is escaped; the tags around it have to stay markup for the grid.
    row.SetCell(1, QStringLiteral("<b>") + EscapeMarkup(DaneDisplayName(Dane)) + QStringLiteral("</b><br>") +
                       EscapeMarkup(DaneShippingAddressLine(Dane)));
    row.SetCell(2, QString());
    // A weight of zero leaves the weight cell unset instead of showing a 0.
    if (Weight() != Money())
        row.SetCell(3, kCellRight + WeightText(Weight()));
    row.SetCell(4, QStringLiteral("<b>") + EscapeMarkup(PostalNumber()) + QStringLiteral("</b>"));
    row.SetCell(5, KindText());
    row.SetCell(6, kCellRight + QStringLiteral("<b>") + MoneyToNumberText(Fee()) + QStringLiteral("</b>"));
    row.SetCell(7, kCellRight + MoneyToNumberText(CodAmount()));
    row.SetCell(8, kCellRight + MoneyToNumberText(CodFee()));
    // The sum indexes are the column numbers of the cells above, so a moved column has to move in
    // both places.
    sums[3] += Weight();
    sums[6] += Fee();
    sums[7] += CodAmount();
    sums[8] += CodFee();
}

bool TPozycjaZbiorowki::Edytuj() { return EditPozycjaZbiorowki(this); }

// ---- TZbiorowka ----------------------------------------------------------------------

TZbiorowka::TZbiorowka() : Pozycje(this), Inne(this) {}

TZbiorowka::~TZbiorowka() = default;

void TZbiorowka::LoadFromStream(tVqxStream &stream)
{
    TvqxGenericItem::LoadFromStream(stream);
    // The order has to match SaveToStream: swapped, the items of one list would be loaded into the
    // other.
    Pozycje.LoadBody(stream);
    Inne.LoadBody(stream);
}

void TZbiorowka::SaveToStream(tVqxStream &stream) const
{
    TvqxGenericItem::SaveToStream(stream);
    // Both bodies are written on each save, even with no items, since LoadFromStream reads both
    // without asking.
    Pozycje->SaveToStream(stream);
    Inne->SaveToStream(stream);
}

QString TZbiorowka::GetKrotkaNazwa() const
{
    return FormatSafe(u"Zbiorówka %s z dnia %s", {Number(), FormatDateShort(ListDate())});
}

int TZbiorowka::ItemCount() const
{
    // IfMade gives null while the sub-list has not been made; that counts as no items, so reading
    // the count does not need to make one.
    const tVqxList *list = Pozycje.IfMade();
    return list ? int(list->RawCount()) : 0;
}

TPozycjaZbiorowki *TZbiorowka::Pozycja(qsizetype index) const
{
    // Null also comes back for an entry of another class, so a caller has to test the result even
    // for an index below ItemCount.
    const tVqxList *list = Pozycje.IfMade();
    return list ? dynamic_cast<TPozycjaZbiorowki *>(list->RawItem(index)) : nullptr;
}

namespace {

// Adds value(item) over the list, skipping entries that Pozycja gives as null. A list without
// items yields zero.
template <class F> Money SumOf(const TZbiorowka &z, F value)
{
    Money sum;
    for (int i = 0; i < z.ItemCount(); ++i)
        if (const TPozycjaZbiorowki *p = z.Pozycja(i))
            sum += value(*p);
    return sum;
}

} // namespace

// The item's FeeTotal already holds its cash-on-delivery fee, so this equals Oplaty plus
// OplatyZaPobranie. Two items with 5.00 + 2.00 and 3.00 + 0.00 give 10.00, of which Oplaty is
// 8.00.
Money TZbiorowka::FeeTotal() const { return SumOf(*this, [](auto &p) { return p.FeeTotal(); }); }
Money TZbiorowka::Oplaty() const { return SumOf(*this, [](auto &p) { return p.Fee(); }); }
Money TZbiorowka::Pobrania() const { return SumOf(*this, [](auto &p) { return p.CodAmount(); }); }
Money TZbiorowka::OplatyZaPobranie() const { return SumOf(*this, [](auto &p) { return p.CodFee(); }); }
Money TZbiorowka::Waga() const { return SumOf(*this, [](auto &p) { return p.Weight(); }); }

void TZbiorowka::SetSgRow(TRowWriter &row, TGridSums &sums) const
{
    row.SetCell(1, FormatDateShort(ListDate()));
    row.SetCell(2, EscapeMarkup(Number()));
    row.SetCell(3, kCellRight + QString::number(ItemCount()));
    row.SetCell(4, Sent() ? QStringLiteral("OK") : QString());
    // Kept in a variable because FeeTotal walks through the items, and both the cell and the
    // column sum need it.
    const Money total = FeeTotal();
    row.SetCell(5, kCellRight + MoneyToText(total));
    sums[3] += Money::FromInteger(ItemCount());
    // Adds 1 for a sent list, so the column's sum is the number of sent lists: two sent out of
    // three give 2.
    sums[4] += Money::FromInteger(Sent() ? 1 : 0);
    sums[5] += total;
}

bool TZbiorowka::Edytuj()
{
    TvqxInputBoxResult r;
    // The arguments go by position; empty captions and values fill the slots this record has no
    // use for. The box answers in r, and the record is touched only after OK, so cancelling leaves
    // it as it was.
    InputBoxMulti(QStringLiteral(u"Zbiorówka"), QStringLiteral("Numer"), Number(), QStringLiteral("Dopisek"),
                  Note(), QString(), QString(), QStringLiteral("Data"), ListDate(), QString(), Money(),
                  QStringLiteral(u"Wysłana"), Sent(), QString(), false, QString(), false, r);
    if (!r.OK)
        return false;
    SetNumber(r.Text1);
    SetNote(r.Text2);
    SetListDate(r.Data);
    SetSent(r.Bool1);
    return true;
}

QString TZbiorowka::SenderBlock() const
{
    const TDane &d = SenderOf(Nadawca);
    return FormatSafe(u"<left><opisfont>nadawca:<br><textfont>%s<br>%s, %s %s",
                      {EscapeMarkup(DaneDisplayName(d)), EscapeMarkup(d.Adres), EscapeMarkup(d.Kod),
                       EscapeMarkup(d.Miasto)});
}

QStringList TZbiorowka::PrintRows() const
{
    QStringList rows;
    // The heading fixes nine columns. Each item row and the totals row must have nine cells as
    // well, or the amounts slip under the wrong heading.
    rows << QStringLiteral(u"lp|ADRESAT<br>Imię i nazwisko lub nazwa<br>Miejsce i adres doręczenia</b>|"
                           u"<right>wartość<br>zł|<right>waga<br>g|Numer<br>nadawczy</b>|uwagi|"
                           u"<right>opłata<br>zł|<right>kwota<br>pobrania<br>zł</b>|"
                           u"<right>opłata<br>za pobranie<br>zł</b>");
    const int count = ItemCount();
    for (int i = 0; i < count; ++i) {
        const TPozycjaZbiorowki *p = Pozycja(i);
        if (!p)
            continue;
        // Data goes through PrintCell because a bar in it would open a new cell after the join:
        // "A|B" prints as "A/B". KindText is markup already and goes in as it is. The first cell
        // numbers the item by its place in the list, counted from 1.
        const QStringList cells{
            QString::number(i + 1) + QStringLiteral("<br>") + PrintCell(p->TransactionNumber()),
            PrintCell(DaneDisplayName(p->Dane)) + QStringLiteral("<br>") +
                PrintCell(DaneShippingAddressLine(p->Dane)),
            QString(),
            QStringLiteral("<right>") + WeightText(p->Weight()),
            QStringLiteral("<right><b>") + PadWithChar(QChar(0xA0), true, 16, PrintCell(p->PostalNumber())),
            p->KindText(),
            QStringLiteral("<right><b>") + MoneyToNumberText(p->Fee()),
            QStringLiteral("<right><b>") + MoneyToNumberText(p->CodAmount()),
            QStringLiteral("<right><b>") + MoneyToNumberText(p->CodFee()),
        };
        rows << cells.join(u'|');
    }
    // The empty cells keep the totals under their columns: the count in the first, the weight in
    // the fourth, and fees, amounts to collect and collection fees in the last three.
    rows << FormatSafe(u"<right><7pt>%d|||<right><7pt>%s|||<right><7pt><b>%s|<right><7pt>%s|<right><7pt><b>%s",
                       {count, WeightText(Waga()), MoneyToNumberText(Oplaty()), MoneyToNumberText(Pobrania()),
                        MoneyToNumberText(OplatyZaPobranie())});
    return rows;
}

void TZbiorowka::Drukuj()
{
    // Checked before anything is set up, so a list without items never prints as a bare heading
    // and totals.
    if (ItemCount() == 0)
        RaiseError(QStringLiteral(u"Brak wpisów na zbiorówce!\r\nZbiorówka musi mieć przynajmniej jedną pozycję."));
    TTableSettings s;
    s.Header = true;
    s.Footer = true;
    s.TitleOnPage1 = true;
    s.Title = QStringLiteral(u"<titlefont>Zbiorczy dowód nadania<br><textfont>pocztowa książka nadawcza<br>"
                             u"<right><textfont>") +
              FormatDateFull(ListDate());
    s.TopText = SenderBlock();
    s.BottomText = QStringLiteral(u"<right><textfont><br>datownik i podpis przyjmującego:");
    s.TopLeftCaption = QStringLiteral("<opisfont>") + EscapeMarkup(Note());
    s.BottomLeftCaption = FormatSafe(u"Razem pozycji: <b>%d</b>", {ItemCount()});
    s.RuleAboveCaptions = true;
    s.RuleBelowCaptions = false;
    s.AutosizeColumn = 1;
    PrintTable(this, TPrintKind::ZbiorowkaPocztowa, PrintRows(), GetKrotkaNazwa(), s);
}

// ---- The list and the service ----------------------------------------------------------

tVqxList *PostBookList() { return postBook().get(); }

tVqxList &RequirePostBookList()
{
    // The dereference below relies on this call not returning.
    if (!postBook())
        RaiseServiceUnavailable(u"książka nadawcza");
    return *postBook();
}

int LastPostBookWeight() { return lastWeight(); }
void SetLastPostBookWeight(int grams) { lastWeight() = grams; }

std::unique_ptr<TPozycjaZbiorowki> NewPozycjaZbiorowki()
{
    auto item = std::make_unique<TPozycjaZbiorowki>();
    // The item holds its weight as Money, while the remembered one is a whole number of grams,
    // hence the conversion.
    item->SetWeight(Money::FromInteger(LastPostBookWeight()));
    return item;
}

bool AddToPostBook(const TDane &recipient)
{
    // Both checks come before anything is created, so a refusal leaves the book unchanged.
    tVqxList &book = RequirePostBookList();
    RequireAddRight(&book);
    // Cancelling the first list ends the whole action before an item is offered. Once accepted,
    // that list stays in the book even if the item editor is then cancelled.
    if (book.Count() == 0) {
        auto first = std::make_unique<TZbiorowka>();
        first->SetListDate(Today());
        if (!EditAndAdd(book, std::move(first)))
            return false;
    }
    // The last list by position takes the item, whatever its date or sent mark.
    auto *last = dynamic_cast<TZbiorowka *>(book.GetItem(book.Count() - 1));
    if (!last)
        RaiseError(QStringLiteral(u"Ostatni element książki nadawczej nie jest zbiorówką!"));
    std::unique_ptr<TPozycjaZbiorowki> item = NewPozycjaZbiorowki();
    item->Dane = recipient;
    item->SetRegistered(true);
    return EditAndAdd(*last->Pozycje, std::move(item));
}

bool PrintNalepkaPobraniowa(const TPozycjaZbiorowki &item)
{
    // The destructor restores the cursor on each way out, including an exception from the printing
    // calls.
    struct TWait {
        TWait() { SetWaitCursor(); }
        ~TWait() { RestoreDefaultCursor(); }
    } wait;
    // The orientation has to be set before the metrics are read, or they would describe the page
    // as it lay before.
    SetPrinterLandscape(false);
    ReadPrinterMetrics();
    TOpenPrintout open;
    BeginPrintDocument(const_cast<TPozycjaZbiorowki *>(&item), TPrintKind::NalepkiAdresowe, QStringLiteral("Nalepka 2/4"));
    // May be null; the firm's block is then built from an empty record, and the account below
    // needs its own test.
    const TDane *user = CurrentUserDane();
    const TDane firm = DaneWithShippingAddress(user ? *user : TDane());
    QString left = FormatSafe(u"<opisfont>nadawca:<hr><textfont>%s<br>%s<br>%s %s<br>",
                              {EscapeMarkup(DaneDisplayName(firm)), EscapeMarkup(firm.Adres), EscapeMarkup(firm.Kod),
                               EscapeMarkup(firm.Miasto)});
    if (item.CashOnDelivery()) {
        const QString account = user ? user->Konto : QString();
        left += FormatSafe(u"<titlefont><br><br><br><br>POBRANIE<br></b>kwota: <b>%s</b><br><opisfont>słownie: %s<br>"
                           u"numer konta sprzedawcy:<br>",
                           {MoneyToText(item.CodAmount()), AmountInWords(item.CodAmount())}) +
                EscapeMarkup(Services().BankBranchName(account)) + QStringLiteral("<br>") + EscapeMarkup(account);
    }
    const TDane to = DaneWithShippingAddress(item.Dane);
    // The ten places take the ten values strictly by position. Empty parts still leave their
    // spaces and line breaks, so the lines below do not move up.
    const QString right = FormatSafe(
        u"<opisfont>%s %s<textfont><font size=\"14\"><hr>%s %s %s<br>%s %s<br>%s<br><titlefont><font size=\"14\">%s %s",
        {EscapeMarkup(item.TransactionNumber()), EscapeMarkup(item.Description()), EscapeMarkup(to.Zwrot),
         EscapeMarkup(to.Imie), EscapeMarkup(to.Nazwisko), EscapeMarkup(to.Firma), EscapeMarkup(to.Dzial),
         EscapeMarkup(to.Adres), EscapeMarkup(to.Kod), EscapeMarkup(to.Miasto)});
    const TDeviceRect area = PrintState().TextRect;
    const int midX = (area.Left + area.Right) / 2;
    const int midY = (area.Top + area.Bottom) / 2;
    // Keeps the blocks apart on both sides of the middle. With a text area 4000 wide and 6000 high
    // and a gap of 400, the left block ends at 1600 across and 2600 down, while the right one
    // starts at 2400 and reaches down to 3400.
    const int gap = MmToDeviceX(50);
    QSize size;
    DrawMarkupInRect(left, {area.Left, area.Top, midX - gap, midY - gap}, &Opcje().KopertaFont, -1, 0, size);
    DrawMarkupInRect(right, {midX + gap, area.Top, area.Right, midY + gap}, &Opcje().KopertaFont, -1, 0, size);
    return EndPrintDocument();
}

void RegisterPostBookClasses()
{
    // These numbers stand for the classes in stored data, so they have to stay as they are for
    // saved lists to load.
    RegisterStreamClass(TZbiorowka::Class, 21011);
    RegisterStreamClass(TPozycjaZbiorowki::Class, 21012);
}

void StartPostBookList()
{
    // Comes before the list is created, so its item classes are known by then. RegisterPostBook
    // makes the same call, so registering a class again under its number has to be harmless.
    RegisterPostBookClasses();
    // A repeated start keeps the existing list, and with it the references already handed out.
    if (!postBook())
        postBook() = tVqxList::CreateForKind(6);
}

// References obtained from RequirePostBookList are dangling after this; PostBookList gives nullptr
// again.
void FreePostBookList() { postBook().reset(); }

void RegisterPostBook()
{
    RegisterPostBookClasses();
    // Only hands over the two functions; the list itself is made when the data layer runs its
    // steps.
    AddDataLayerStep(StartPostBookList, FreePostBookList);
    RegisterPostBookModule();
    ContactsServices().AddToPostBook.Register([](const TDane &recipient) { return AddToPostBook(recipient); });
}
