#include "documents/SmallDocuments.h"

#include "core/DateTimeFormat.h"
#include "core/Format.h"
#include "core/TextMarkup.h"
#include "data/PartyRecord.h"
#include "data/PartyTexts.h"

VQX_DEFINE_CLASS(TPartyGenericItem, TvqxGenericItem)
VQX_DEFINE_CLASS(TNotaKorygujaca, TPartyGenericItem)
VQX_DEFINE_CLASS(TZamowienieOgolne, TPartyGenericItem)
VQX_DEFINE_CLASS(TRaportFiskalny, TvqxGenericItem)

void TPartyGenericItem::LoadFromStream(tVqxStream &stream)
{
    TvqxGenericItem::LoadFromStream(stream);
    ReadDane(Dane, stream);
}

void TPartyGenericItem::SaveToStream(tVqxStream &stream) const
{
    TvqxGenericItem::SaveToStream(stream);
    WriteDane(Dane, stream);
}

QString TNotaKorygujaca::OpisHtmlDoListy() const
{
    return Format(u"Nota korygujaca %s do faktury %s<br>%s => %s<br>%s",
                  {EscapeMarkup(GetStr(0)), EscapeMarkup(GetStr(3)), EscapeMarkup(GetStr(1)),
                   EscapeMarkup(GetStr(2)), DaneShortHtml(Dane)});
}

void TNotaKorygujaca::GetStdDane(TvqxStdDane &dane) const
{
    dane = TvqxStdDane();
    dane.Dane = Dane;
    dane.Data = GetDate(0);
    dane.Tytul = GetStr(1) + QStringLiteral(" => ") + GetStr(2);
    dane.Numer = GetStr(0);
    dane.Dokument = QStringLiteral(u"Nota korygująca");
    dane.Znacznik = GetBool(3) ? 1 : 0;
}

QString TZamowienieOgolne::OpisHtmlDoListy() const
{
    return Format(u"Zamówienie %s z dnia<br>%s<br>%s",
                  {EscapeMarkup(GetStr(0)), FormatDateShort(GetDate(0)), DaneShortHtml(Dane)});
}

void TZamowienieOgolne::GetStdDane(TvqxStdDane &dane) const
{
    dane = TvqxStdDane();
    dane.Dane = Dane;
    dane.Data = GetDate(0);
    dane.Tytul = GetStr(1);
    dane.Numer = GetStr(0);
    dane.Dokument = QStringLiteral(u"Zamówienie ogólne");
}

Money TRaportFiskalny::GetSumaKwot1() const
{
    Money sum;
    for (int i = 0; i <= 5; ++i)
        sum += GetCurr(i);
    return sum;
}

Money TRaportFiskalny::GetSumaKwot2() const { return GetCurr(6) + GetCurr(7) + GetCurr(8); }

Money TRaportFiskalny::GetSumaLiczb() const
{
    long double sum = 0;
    for (int i = 1; i <= 6; ++i)
        sum += GetDate(i);
    return Money::FromValue(sum);
}
