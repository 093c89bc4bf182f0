/*
 * Prints a complaint form on paper, with a second printout as the copy. One function joins the
 * complaint's fields into a single markup text in the order they appear on the page, with some
 * sections left out by flags or empty fields. The other sends that text to the print engine in
 * portrait and decides from the result and the shared print state whether the copy follows.
 */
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
    // An empty text also drops the break passed in after, so a missing field leaves no blank line.
    // Only the text is escaped; after is markup and must stay raw.
    const auto opt = [](const QString &text, const char16_t *after) {
        return text.isEmpty() ? QString() : EscapeMarkup(text) + QString::fromUtf16(after);
    };
    // The values fill the %s places in order, so text and list must change together. Free texts
    // are escaped, or a '<' in them could be read as a tag.
    QString t = Format(u"<titlefont><center>Zgłoszenie reklamacyjne nr %s<br><textfont>data sporządzenia: "
                       u"<b>%s</b><br>termin rozpatrzenia: <b>%s</b><br>",
                       {EscapeMarkup(z.Number()), FormatDateFull(z.AcceptedDate()), FormatDateFull(z.Deadline())});
    t += opt(z.DeadlineInfo(), u"<br>");
    // The receiver shown is the current user at the time of printing, not a person stored with the
    // complaint.
    t += QStringLiteral(u"<left>przyjmujący zgłoszenie:<textfont><br>") +
         DaneShortHtml(GetOrCreateCurrentUser()->Dane) + QStringLiteral("<hr>");
    t += opt(z.Heading(), u"<br><br>");
    t += QStringLiteral(u"<left>dane reklamującego:<textfont><br>") + DaneShortHtml(z.Dane) +
         QStringLiteral("<br><br>");
    t += Format(u"Przedmiot reklamacji: <b>%s</b><br>data zakupu: <b>%s</b>, ilość: <b>%s</b><br>cena zakupu: "
                u"<b>%s</b> (%s), dowód zakupu: %s<hr><br>",
                {EscapeMarkup(z.Goods()), FormatDateFull(z.PurchaseDate()), EscapeMarkup(z.Quantity()),
                 MoneyToText(z.GoodsValue()), AmountInWords(z.GoodsValue()), EscapeMarkup(z.ProofOfPurchase())});
    if (z.InDeposit())
        t += Format(u"towar przyjęto do depozytu dnia %s<br>", {FormatDateLong(z.AcceptedDate())});
    // Tested apart from the deposit flag, so a storage place is printed even when InDeposit is
    // false.
    t += opt(z.StoragePlace(), u"<br>");
    t += Format(u"<br>Opis wad towaru, treść reklamacji:<br><b>%s</b><br>żądanie klienta:<b>%s</b><br><br>",
                {EscapeMarkup(z.Reason()), EscapeMarkup(z.Demand())});
    t += QStringLiteral(u"podpis i pieczęć przyjmującego reklamację:<br><right>podpis klienta:<br><left><br><hr>");
    if (z.AddOpinion())
        t += QStringLiteral(u"<textFont>Opinia rzeczoznawcy:<textfont><br><br><br>"
                            u"<br>sugerowany sposób załatwienia reklamacji:<hr><br>");
    if (z.AddReceipt())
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
    // Composed once, before any printing, so the original and the copy carry the same text.
    const QString text = ZgloszenieReklamacyjneText(z);
    SetPrinterLandscape(false);
    bool first = false;
    try {
        first = PrintMarkupEx(&z, TPrintKind::ZgloszenieReklamacyjne, QStringLiteral("Zgłoszenie rekl ") + z.Number(), text, &Opcje().TextFont, -1,
                              2, 0);
    } catch (const std::exception &e) {
        // A cancelled first printout: no copy, and the complaint stays as it is.
        if (!IsSilentAbort(e))
            throw;
        // A cancel returns true like a finished printout; other errors leave as exceptions.
        return true;
    }
    // The copy needs both a true result and the Printed state. It runs outside the try, so an
    // abort during the copy reaches the caller as an exception.
    if (first && PrintState().Printed)
        PrintMarkupEx(&z, TPrintKind::ZgloszenieReklamacyjne, QStringLiteral(u"Kopia zgłoszenia rekl ") + z.Number(), text, &Opcje().TextFont, -1,
                      2, 0);
    return true;
}
