#include "modules/ZgloszeniePrint.h"

#include "app/PrintEngine.h"
#include "app/PrintMarkup.h"
#include "core/DateTimeFormat.h"
#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/Options.h"
#include "core/TextMarkup.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "modules/ZgloszenieReklamacyjne.h"

QString ZgloszenieReklamacyjneText(const TZgloszenieReklamacyjne &z)
{
    const auto opt = [&z](int index, const char16_t *after) {
        return z.GetStr(index).isEmpty() ? QString() : EscapeMarkup(z.GetStr(index)) + QString::fromUtf16(after);
    };
    QString t = Format(u"<titlefont><center>Zgłoszenie reklamacyjne nr %s<br><textfont>data sporządzenia: "
                       u"<b>%s</b><br>termin rozpatrzenia: <b>%s</b><br>",
                       {EscapeMarkup(z.GetStr(0)), FormatDateFull(z.GetDate(0)), FormatDateFull(z.GetDate(2))});
    t += opt(6, u"<br>");
    t += QStringLiteral(u"<left>przyjmujący zgłoszenie:<textfont><br>") +
         DaneShortHtml(GetOrCreateCurrentUser()->Dane) + QStringLiteral("<hr>");
    t += opt(1, u"<br><br>");
    t += QStringLiteral(u"<left>dane reklamującego:<textfont><br>") + DaneShortHtml(z.Dane) +
         QStringLiteral("<br><br>");
    t += Format(u"Przedmiot reklamacji: <b>%s</b><br>data zakupu: <b>%s</b>, ilość: <b>%s</b><br>cena zakupu: "
                u"<b>%s</b> (%s), dowód zakupu: %s<hr><br>",
                {EscapeMarkup(z.GetStr(7)), FormatDateFull(z.GetDate(1)), EscapeMarkup(z.GetStr(8)), MoneyToText(z.GetCurr(0)),
                 AmountInWords(z.GetCurr(0)), EscapeMarkup(z.GetStr(9))});
    if (z.GetBool(0))
        t += Format(u"towar przyjęto do depozytu dnia %s<br>", {FormatDateLong(z.GetDate(0))});
    t += opt(3, u"<br>");
    t += Format(u"<br>Opis wad towaru, treść reklamacji:<br><b>%s</b><br>żądanie klienta:<b>%s</b><br><br>",
                {EscapeMarkup(z.GetStr(2)), EscapeMarkup(z.GetStr(5))});
    t += QStringLiteral(u"podpis i pieczęć przyjmującego reklamację:<br><right>podpis klienta:<br><left><br><hr>");
    if (z.GetBool(1))
        t += QStringLiteral(u"<textFont>Opinia rzeczoznawcy:<textfont><br><br><br>"
                            u"<br>sugerowany sposób załatwienia reklamacji:<hr><br>");
    if (z.GetBool(2))
        t += QStringLiteral(u"<titleFont>Załatwienienie reklamacji<br><opisfont>"
                            u"(niepotrzebne skreślić, podpis klienta przy właściwej opcji)<textfont><br>"
                            u"[  ] Zwrot ceny towaru - w kwocie __________ zł, otrzymałem, ____________ (podpis)<br>"
                            u"[  ] Obniżenie ceny towaru o __________ zł, różnicę otrzymałem, ____________ "
                            u"(podpis)<br>"
                            u"Księgowość: [  ] zwrócono paragon fiskalny, [  ] wystawiono fakturę korygującą<br>"
                            u"[  ] Towar z depozytu otrzymałem, ____________ (podpis)<br>"
                            u"[  ] Towar naprawiony / wymieniony - otrzymałem, ____________ (podpis)<br><br>"
                            u"Dnia: ___________________________________<br>"
                            u"<right>Dodatkowe uwagi:<br><left>");
    return TextToCellLine(t);
}

bool PrintZgloszenieReklamacyjne(TZgloszenieReklamacyjne &z)
{
    const QString text = ZgloszenieReklamacyjneText(z);
    SetPrinterLandscape(false);
    bool first = false;
    try {
        first = PrintMarkupEx(&z, 35, QStringLiteral("Zgłoszenie rekl ") + z.GetStr(0), text, &Opcje().TextFont, -1,
                              2, 0);
    } catch (const std::exception &e) {
        // A cancelled first printout: no copy, and the complaint stays as it is.
        if (!IsSilentAbort(e))
            throw;
        return true;
    }
    if (first && PrintState().Printed)
        PrintMarkupEx(&z, 35, QStringLiteral(u"Kopia zgłoszenia rekl ") + z.GetStr(0), text, &Opcje().TextFont, -1,
                      2, 0);
    return true;
}
