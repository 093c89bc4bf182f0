/*
 * Implements storage, list descriptions, summaries, editing and printing for three small record
 * types, plus a filter over the general orders. The two types with a party write it straight after
 * the generic record, and both hand dialogs and printing on to functions outside the classes. The
 * fiscal report has no party; its amounts per rate lie in numbered slots of the generic record,
 * and its totals are added up from those slots on each call.
 */
#include "documents/SmallDocuments.h"

#include "core/DateTimeFormat.h"
#include "core/Format.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "data/PartyItem.h"
#include "data/PartyRecord.h"
#include "data/PartyTexts.h"
#include "data/Services.h"
#include "documents/DocumentsParts.h"
#include "documents/DocumentLists.h"
#include "documents/NowaNotaKorygujaca.h"
#include "documents/NoweZamowienieOgolne.h"

VQX_DEFINE_CLASS(TPartyGenericItem, TvqxGenericItem)
VQX_DEFINE_CLASS(TNotaKorygujaca, TPartyGenericItem)
VQX_DEFINE_CLASS(TZamowienieOgolne, TPartyGenericItem)
VQX_DEFINE_CLASS(TRaportFiskalny, TvqxGenericItem)

void TPartyGenericItem::LoadFromStream(tVqxStream &stream)
{
    TvqxGenericItem::LoadFromStream(stream);
    // The party follows the base record in the stream, so this order must match SaveToStream;
    // swapping either one makes stored lists unreadable.
    ReadDane(Dane, stream);
}

void TPartyGenericItem::SaveToStream(tVqxStream &stream) const
{
    TvqxGenericItem::SaveToStream(stream);
    WriteDane(Dane, stream);
}

QString TNotaKorygujaca::OpisHtmlDoListy() const
{
    // The texts typed by the user are escaped, because the result is markup; the party's part is
    // inserted as it comes.
    return Format(u"Nota korygujaca %s do faktury %s<br>%s => %s<br>%s",
                  {EscapeMarkup(Number()), EscapeMarkup(InvoiceNumber()), EscapeMarkup(WrongText()),
                   EscapeMarkup(CorrectText()), DaneShortHtml(Dane)});
}

void TNotaKorygujaca::GetStdDane(TvqxStdDane &dane) const
{
    // Starts from a fresh structure, so that nothing from an item described earlier stays in
    // fields not set below.
    dane = TvqxStdDane();
    dane.Dane = Dane;
    dane.Data = NoteDate();
    dane.Tytul = WrongText() + QStringLiteral(" => ") + CorrectText();
    dane.Numer = Number();
    dane.Dokument = QStringLiteral(u"Nota korygująca");
    dane.Znacznik = Done() ? 1 : 0;
}

bool TNotaKorygujaca::Edytuj() { return EdytujNoteKorygujaca(this); }

void TNotaKorygujaca::Drukuj() { DocumentsServices().PrintDocument(this); }

QString TZamowienieOgolne::OpisHtmlDoListy() const
{
    return Format(u"Zamówienie %s z dnia<br>%s<br>%s",
                  {EscapeMarkup(Number()), FormatDateShort(OrderDate()), DaneShortHtml(Dane)});
}

void TZamowienieOgolne::GetStdDane(TvqxStdDane &dane) const
{
    dane = TvqxStdDane();
    dane.Dane = Dane;
    dane.Data = OrderDate();
    dane.Tytul = Text();
    dane.Numer = Number();
    dane.Dokument = QStringLiteral(u"Zamówienie ogólne");
}

bool TZamowienieOgolne::Edytuj() { return EdytujZamowienieOgolne(this); }

QString TZamowienieOgolne::LetterText() const
{
    const TDane *user = CurrentUserDane();
    // An empty party stands in when there is no current user, so the letter still gets composed.
    // It is declared before the reference because firm may refer to it until the return.
    const TDane none;
    const TDane &firm = user ? *user : none;
    const QString br = QStringLiteral("\r\n");
    return QStringLiteral("<opisfont>Zamawiający:") + br + QStringLiteral("<textfont>") +
           DaneHtmlForDocument(firm, false) + br + br + QStringLiteral("<textfont>Data zamówienia: ") +
           FormatDateShort(OrderDate()) + br + br + QStringLiteral("<titlefont>Zamówienie nr ") +
           EscapeMarkup(Number()) + br + br + QStringLiteral("<opisfont>Treść zamówienia:") + br +
           QStringLiteral("<textfont>") + EscapeMarkup(Text()) + br + br + QStringLiteral("<opisfont>Uwagi:") + br +
           QStringLiteral("<textfont>") + EscapeMarkup(Remarks()) + br + br + QStringLiteral("<textfont>Wystawił: ") +
           EscapeMarkup(DanePersonName(firm));
}

void TZamowienieOgolne::Drukuj()
{
    Services().PrintLetter(Dane, QStringLiteral(u"Zamówienie ogólne ") + Number(), LetterText());
}

qsizetype SelectZamowieniaOgolne(TStringsWithObjects &target, const QString &partyText, const QString &text,
                                 TDateTime from, TDateTime to)
{
    // Cleared before the list is looked up, so without a list the caller gets an empty target and
    // 0, not old rows.
    target.clear();
    tVqxList *orders = GeneralOrdersList();
    if (!orders)
        return 0;
    // One date alone does not filter; both must be set.
    const bool byDate = from != 0 && to != 0;
    for (qsizetype i = 0; i < orders->Count(); ++i) {
        auto *order = dynamic_cast<TZamowienieOgolne *>(orders->GetItem(i));
        if (!order)
            continue;
        if (!partyText.isEmpty() && !TextContains(partyText, DaneToTabRow(order->Dane)))
            continue;
        if (!text.isEmpty() && !TextContains(text, order->Text()))
            continue;
        // The time of day is dropped on all sides, so with an end date of 31 March an order from
        // 14:30 that day is still taken.
        const TDateTime day = DateOnly(order->OrderDate());
        if (byDate && (day < DateOnly(from) || day > DateOnly(to)))
            continue;
        // The entry points at the order in the list itself, not at a copy, so it must not be used
        // after that order is deleted.
        target.append({order->GetKrotkaNazwa(), order});
    }
    return target.size();
}

Money TRaportFiskalny::GetSumaKwot1() const
{
    Money sum;
    for (int i = 0; i <= 5; ++i)
        sum += GetCurr(i);
    return sum;
}

// Only the first three rates have a VAT slot.
Money TRaportFiskalny::GetSumaKwot2() const { return GetVat(0) + GetVat(1) + GetVat(2); }

Money TRaportFiskalny::GetSumaLiczb() const
{
    // Adds amounts already converted to Money, so the total agrees with the single amounts shown
    // and gathers no floating-point error.
    Money sum;
    for (int rate = 0; rate < RateCount; ++rate)
        sum += GetGross(rate);
    return sum;
}

void TRaportFiskalny::SetVat(int rate, Money amount)
{
    // A rate without a VAT slot is ignored silently. Rate 2 goes to slot 8; without the check rate
    // 3 would write to slot 9, outside the VAT slots.
    if (rate >= 0 && rate < 3)
        SetCurr(6 + rate, amount);
}

Money TRaportFiskalny::GetGross(int rate) const
{
    if (rate < 0 || rate >= RateCount)
        return Money();
    // Gross amounts share the date slots with the report date in slot 0, hence the shift by one:
    // rate 0 is in slot 1, rate 5 in slot 6. SetGross must use the same shift.
    return Money::FromValue(GetDate(1 + rate));
}

void TRaportFiskalny::SetGross(int rate, Money amount)
{
    if (rate >= 0 && rate < RateCount)
        SetDate(1 + rate, double(amount.Value()));
}

bool TRaportFiskalny::Edytuj() { return DocumentsServices().EditRaportFiskalny(this); }
