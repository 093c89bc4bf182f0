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
    TvqxGenericItem::LoadFromStream(stream);
    ReadDane(Dane, stream);
}

void TPozycjaZbiorowki::SaveToStream(tVqxStream &stream) const
{
    TvqxGenericItem::SaveToStream(stream);
    WriteDane(Dane, stream);
}

QString TPozycjaZbiorowki::RodzajText() const
{
    QString text = GetBool(1)   ? QStringLiteral("<b>POBRANIE</b>")
                   : GetBool(3) ? QStringLiteral("<b>PACZKA</b>")
                                : QStringLiteral("<b>list R</b>");
    if (GetBool(2))
        text += QStringLiteral("<br>Priorytet ");
    if (GetBool(4))
        text += QStringLiteral("<br>ZPO");
    return text;
}

Money TPozycjaZbiorowki::OplataRazem() const { return GetCurr(2) + GetCurr(3); }

QString TPozycjaZbiorowki::GetKrotkaNazwa() const
{
    return FormatSafe(u"%s %s: %s, %s", {RodzajText(), GetStr(0), DaneDisplayName(Dane), Dane.Miasto});
}

void TPozycjaZbiorowki::SetSgRow(TRowWriter &row, TGridSums &sums) const
{
    row.SetCell(1, QStringLiteral("<b>") + EscapeMarkup(DaneDisplayName(Dane)) + QStringLiteral("</b><br>") +
                       EscapeMarkup(DaneShippingAddressLine(Dane)));
    row.SetCell(2, QString());
    if (GetCurr(4) != Money())
        row.SetCell(3, kCellRight + WeightText(GetCurr(4)));
    row.SetCell(4, QStringLiteral("<b>") + EscapeMarkup(GetStr(0)) + QStringLiteral("</b>"));
    row.SetCell(5, RodzajText());
    row.SetCell(6, kCellRight + QStringLiteral("<b>") + MoneyToNumberText(GetCurr(2)) + QStringLiteral("</b>"));
    row.SetCell(7, kCellRight + MoneyToNumberText(GetCurr(1)));
    row.SetCell(8, kCellRight + MoneyToNumberText(GetCurr(3)));
    sums[3] += GetCurr(4);
    sums[6] += GetCurr(2);
    sums[7] += GetCurr(1);
    sums[8] += GetCurr(3);
}

bool TPozycjaZbiorowki::Edytuj() { return EditPozycjaZbiorowki(this); }

// ---- TZbiorowka ----------------------------------------------------------------------

TZbiorowka::TZbiorowka() : Pozycje(this), Inne(this) {}

TZbiorowka::~TZbiorowka() = default;

void TZbiorowka::LoadFromStream(tVqxStream &stream)
{
    TvqxGenericItem::LoadFromStream(stream);
    Pozycje.LoadBody(stream);
    Inne.LoadBody(stream);
}

void TZbiorowka::SaveToStream(tVqxStream &stream) const
{
    TvqxGenericItem::SaveToStream(stream);
    Pozycje->SaveToStream(stream);
    Inne->SaveToStream(stream);
}

QString TZbiorowka::GetKrotkaNazwa() const
{
    return FormatSafe(u"Zbiorówka %s z dnia %s", {GetStr(0), FormatDateShort(GetDate(0))});
}

int TZbiorowka::PozycjeCount() const
{
    const tVqxList *list = Pozycje.IfMade();
    return list ? int(list->RawCount()) : 0;
}

TPozycjaZbiorowki *TZbiorowka::Pozycja(qsizetype index) const
{
    const tVqxList *list = Pozycje.IfMade();
    return list ? dynamic_cast<TPozycjaZbiorowki *>(list->RawItem(index)) : nullptr;
}

namespace {

template <class F> Money SumOf(const TZbiorowka &z, F value)
{
    Money sum;
    for (int i = 0; i < z.PozycjeCount(); ++i)
        if (const TPozycjaZbiorowki *p = z.Pozycja(i))
            sum += value(*p);
    return sum;
}

} // namespace

Money TZbiorowka::OplataRazem() const { return SumOf(*this, [](auto &p) { return p.OplataRazem(); }); }
Money TZbiorowka::Oplaty() const { return SumOf(*this, [](auto &p) { return p.GetCurr(2); }); }
Money TZbiorowka::Pobrania() const { return SumOf(*this, [](auto &p) { return p.GetCurr(1); }); }
Money TZbiorowka::OplatyZaPobranie() const { return SumOf(*this, [](auto &p) { return p.GetCurr(3); }); }
Money TZbiorowka::Waga() const { return SumOf(*this, [](auto &p) { return p.GetCurr(4); }); }

void TZbiorowka::SetSgRow(TRowWriter &row, TGridSums &sums) const
{
    row.SetCell(1, FormatDateShort(GetDate(0)));
    row.SetCell(2, EscapeMarkup(GetStr(0)));
    row.SetCell(3, kCellRight + QString::number(PozycjeCount()));
    row.SetCell(4, GetBool(0) ? QStringLiteral("OK") : QString());
    const Money total = OplataRazem();
    row.SetCell(5, kCellRight + MoneyToText(total));
    sums[3] += Money::FromInteger(PozycjeCount());
    sums[4] += Money::FromInteger(GetBool(0) ? 1 : 0);
    sums[5] += total;
}

bool TZbiorowka::Edytuj()
{
    TvqxInputBoxResult r;
    InputBoxMulti(QStringLiteral(u"Zbiorówka"), QStringLiteral("Numer"), GetStr(0), QStringLiteral("Dopisek"),
                  GetStr(1), QString(), QString(), QStringLiteral("Data"), GetDate(0), QString(), Money(),
                  QStringLiteral(u"Wysłana"), GetBool(0), QString(), false, QString(), false, r);
    if (!r.OK)
        return false;
    SetStr(0, r.Text1);
    SetStr(1, r.Text2);
    SetDate(0, r.Data);
    SetBool(0, r.Bool1);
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
    rows << QStringLiteral(u"lp|ADRESAT<br>Imię i nazwisko lub nazwa<br>Miejsce i adres doręczenia</b>|"
                           u"<right>wartość<br>zł|<right>waga<br>g|Numer<br>nadawczy</b>|uwagi|"
                           u"<right>opłata<br>zł|<right>kwota<br>pobrania<br>zł</b>|"
                           u"<right>opłata<br>za pobranie<br>zł</b>");
    const int count = PozycjeCount();
    for (int i = 0; i < count; ++i) {
        const TPozycjaZbiorowki *p = Pozycja(i);
        if (!p)
            continue;
        const QStringList cells{
            QString::number(i + 1) + QStringLiteral("<br>") + PrintCell(p->GetStr(1)),
            PrintCell(DaneDisplayName(p->Dane)) + QStringLiteral("<br>") +
                PrintCell(DaneShippingAddressLine(p->Dane)),
            QString(),
            QStringLiteral("<right>") + WeightText(p->GetCurr(4)),
            QStringLiteral("<right><b>") + PadWithChar(QChar(0xA0), true, 16, PrintCell(p->GetStr(0))),
            p->RodzajText(),
            QStringLiteral("<right><b>") + MoneyToNumberText(p->GetCurr(2)),
            QStringLiteral("<right><b>") + MoneyToNumberText(p->GetCurr(1)),
            QStringLiteral("<right><b>") + MoneyToNumberText(p->GetCurr(3)),
        };
        rows << cells.join(u'|');
    }
    rows << FormatSafe(u"<right><7pt>%d|||<right><7pt>%s|||<right><7pt><b>%s|<right><7pt>%s|<right><7pt><b>%s",
                       {count, WeightText(Waga()), MoneyToNumberText(Oplaty()), MoneyToNumberText(Pobrania()),
                        MoneyToNumberText(OplatyZaPobranie())});
    return rows;
}

void TZbiorowka::Drukuj()
{
    if (PozycjeCount() == 0)
        RaiseError(QStringLiteral(u"Brak wpisów na zbiorówce!\r\nZbiorówka musi mieć przynajmniej jedną pozycję."));
    TTableSettings s;
    s.Header = true;
    s.Footer = true;
    s.TitleOnPage1 = true;
    s.Title = QStringLiteral(u"<titlefont>Zbiorczy dowód nadania<br><textfont>pocztowa książka nadawcza<br>"
                             u"<right><textfont>") +
              FormatDateFull(GetDate(0));
    s.TopText = SenderBlock();
    s.BottomText = QStringLiteral(u"<right><textfont><br>datownik i podpis przyjmującego:");
    s.TopLeftCaption = QStringLiteral("<opisfont>") + EscapeMarkup(GetStr(1));
    s.BottomLeftCaption = FormatSafe(u"Razem pozycji: <b>%d</b>", {PozycjeCount()});
    s.RuleAboveCaptions = true;
    s.RuleBelowCaptions = false;
    s.AutosizeColumn = 1;
    PrintTable(this, 38, PrintRows(), GetKrotkaNazwa(), s);
}

// ---- The list and the service ----------------------------------------------------------

tVqxList *PostBookList() { return postBook().get(); }

tVqxList &RequirePostBookList()
{
    if (!postBook())
        RaiseServiceUnavailable(u"książka nadawcza");
    return *postBook();
}

int LastPostBookWeight() { return lastWeight(); }
void SetLastPostBookWeight(int grams) { lastWeight() = grams; }

std::unique_ptr<TPozycjaZbiorowki> NewPozycjaZbiorowki()
{
    auto item = std::make_unique<TPozycjaZbiorowki>();
    item->SetCurr(4, Money::FromInteger(LastPostBookWeight()));
    return item;
}

bool AddToPostBook(const TDane &recipient)
{
    tVqxList &book = RequirePostBookList();
    RequireAddRight(&book);
    if (book.Count() == 0) {
        auto first = std::make_unique<TZbiorowka>();
        first->SetDate(0, Today());
        if (!EditAndAdd(book, std::move(first)))
            return false;
    }
    auto *last = dynamic_cast<TZbiorowka *>(book.GetItem(book.Count() - 1));
    if (!last)
        RaiseError(QStringLiteral(u"Ostatni element książki nadawczej nie jest zbiorówką!"));
    std::unique_ptr<TPozycjaZbiorowki> item = NewPozycjaZbiorowki();
    item->Dane = recipient;
    item->SetBool(0, true);
    return EditAndAdd(*last->Pozycje, std::move(item));
}

bool PrintNalepkaPobraniowa(const TPozycjaZbiorowki &item)
{
    struct TWait {
        TWait() { SetWaitCursor(); }
        ~TWait() { RestoreDefaultCursor(); }
    } wait;
    SetPrinterLandscape(false);
    ReadPrinterMetrics();
    TOpenPrintout open;
    BeginPrintDocument(const_cast<TPozycjaZbiorowki *>(&item), 53, QStringLiteral("Nalepka 2/4"));
    const TDane *user = CurrentUserDane();
    const TDane firm = DaneWithShippingAddress(user ? *user : TDane());
    QString left = FormatSafe(u"<opisfont>nadawca:<hr><textfont>%s<br>%s<br>%s %s<br>",
                              {EscapeMarkup(DaneDisplayName(firm)), EscapeMarkup(firm.Adres), EscapeMarkup(firm.Kod),
                               EscapeMarkup(firm.Miasto)});
    if (item.GetBool(1)) {
        const QString account = user ? user->Konto : QString();
        left += FormatSafe(u"<titlefont><br><br><br><br>POBRANIE<br></b>kwota: <b>%s</b><br><opisfont>słownie: %s<br>"
                           u"numer konta sprzedawcy:<br>",
                           {MoneyToText(item.GetCurr(1)), AmountInWords(item.GetCurr(1))}) +
                EscapeMarkup(Services().BankBranchName(account)) + QStringLiteral("<br>") + EscapeMarkup(account);
    }
    const TDane to = DaneWithShippingAddress(item.Dane);
    const QString right = FormatSafe(
        u"<opisfont>%s %s<textfont><font size=\"14\"><hr>%s %s %s<br>%s %s<br>%s<br><titlefont><font size=\"14\">%s %s",
        {EscapeMarkup(item.GetStr(1)), EscapeMarkup(item.GetStr(2)), EscapeMarkup(to.Zwrot), EscapeMarkup(to.Imie),
         EscapeMarkup(to.Nazwisko), EscapeMarkup(to.Firma), EscapeMarkup(to.Dzial), EscapeMarkup(to.Adres),
         EscapeMarkup(to.Kod), EscapeMarkup(to.Miasto)});
    const TDeviceRect area = PrintState().TextRect;
    const int midX = (area.Left + area.Right) / 2;
    const int midY = (area.Top + area.Bottom) / 2;
    const int gap = MmToDeviceX(50);
    QSize size;
    DrawMarkupInRect(left, {area.Left, area.Top, midX - gap, midY - gap}, &Opcje().KopertaFont, -1, 0, size);
    DrawMarkupInRect(right, {midX + gap, area.Top, area.Right, midY + gap}, &Opcje().KopertaFont, -1, 0, size);
    return EndPrintDocument();
}

void RegisterPostBookClasses()
{
    RegisterStreamClass(TZbiorowka::Class, 21011);
    RegisterStreamClass(TPozycjaZbiorowki::Class, 21012);
}

void StartPostBookList()
{
    RegisterPostBookClasses();
    if (!postBook())
        postBook() = tVqxList::CreateForKind(6);
}

void FreePostBookList() { postBook().reset(); }

void RegisterPostBook()
{
    RegisterPostBookClasses();
    AddDataLayerStep(StartPostBookList, FreePostBookList);
    RegisterPostBookModule();
    ContactsServices().AddToPostBook.Register([](const TDane &recipient) { return AddToPostBook(recipient); });
}
