/*
 * Prints a voucher on one portrait page, drawing its blocks from top to bottom: title, issuer,
 * place and date, booking position, statement with signature, remarks. The height y ties the
 * blocks together: each drawing call gets its address and leaves it where the next block starts,
 * so the order of the calls is the layout. Text typed by the user passes through EscapeMarkup
 * wherever it goes into a markup string.
 */
#include "printing/DowodyWewnetrzne.h"

#include "core/DateTimeFormat.h"
#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/Options.h"
#include "core/TextMarkup.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "app/PrintEngine.h"
#include "app/PrintMarkup.h"

#include <QPainter>

namespace {

} // namespace

bool PrintDowodWewnetrzny(const TDane &party, const TDowodWewnetrznyDane &d)
{
    SetPrinterLandscape(false);
    TOpenPrintout open;
    if (!BeginPrintDocument(nullptr, TPrintKind::DowodWewnetrzny, QStringLiteral(u"Dowód wewnętrzny")))
        return false;
    const TOpcje &o = Opcje();
    SetCanvasFont(o.TextFont);
    if (QPainter *c = PrintCanvas())
        c->setPen(QPen(Qt::black, 0, Qt::SolidLine));
    const TDeviceRect text = PrintState().TextRect;
    int y = text.Top;
    QSize size;
    DrawTextBox(&y, text.Left, y, text.Right, QStringLiteral(u"Dowód wewnętrzny nr ") + d.Numer,
                tfCenter | tfWordBreak, &o.TitleFont, size);
    DrawHorizontalLine(y, text.Left, 5, y, 0, text.Right);
    y += MmToDeviceY(50);
    DrawTextBox(&y, text.Left, y, text.Right, QStringLiteral("Wystawca:"), tfWordBreak, &o.OpisFont, size);
    // The issuer's block ends at two thirds of Left + Right, divided first in whole units: 100 and
    // 2000 give 1400.
    TDeviceRect partyRect = text;
    partyRect.Right = (text.Left + text.Right) / 3 * 2;
    DrawDaneText(&y, partyRect, party, false, false, size);
    DrawMarkupAt(&y,
                 Format(u"<right>%s, dnia <b>%s<br>",
                        {EscapeMarkup(party.MiastoWysylki), FormatDateLong(d.DataWystawienia)}),
                 text, &o.TextFont, -1, 0, size);
    // One filled field is enough to print both lines; the other is then left blank.
    if (!d.Kolumna.isEmpty() || !d.Pozycja.isEmpty())
        DrawMarkupAt(&y,
                     Format(u"<br><right>zaksięgować w kolumnie:<br>%s<br>pod pozycją: %s",
                            {EscapeMarkup(d.Kolumna), EscapeMarkup(d.Pozycja)}),
                     text, &o.OpisFont, 8, 0, size);
    const QString document =
        d.ObcyDokument.isEmpty()
            ? QString()
            : Format(u", udokumentowane obcym dowodem księgowym: <b>%s</b>", {EscapeMarkup(d.ObcyDokument)});
    // Both wordings take the same seven values in the same order, so one Format call serves
    // either. The document clause may be empty and already carries markup, so it goes in
    // unescaped.
    const QString format =
        d.Koszty ? QStringLiteral(u"<br><b>Oświadczenie</b><br><br>W dniu <b>%s</b> poniosłem koszty z tytułu:<br>"
                                  u"<b>%s</b>%s, <br>w kwocie <b>%s</b> (słownie: %s).<br><br><br><right>%s %s")
                 : QStringLiteral(u"<br><b>Zestawienie sprzedaży nieudokumentowanej</b><br><br>Przychody w dniu "
                                  u"<b>%s</b><br>z tytułu:<br><b>%s</b>%s<br><br>w kwocie <b>%s</b> (słownie: "
                                  u"%s).<br><br><br><right>%s %s");
    QString statement = Format(format, {FormatDateLong(d.DataZdarzenia), EscapeMarkup(d.Tytul), document,
                                        MoneyToText(d.Kwota), AmountInWords(d.Kwota), EscapeMarkup(party.Imie),
                                        EscapeMarkup(party.Nazwisko)});
    // Added after Format has run, so a percent sign in the remarks is not read as a placeholder.
    if (!d.Uwagi.isEmpty())
        statement += QStringLiteral("<br><hr><left>Uwagi:<br>") + EscapeMarkup(d.Uwagi);
    DrawMarkupAt(&y, statement, text, &o.TextFont, -1, 0, size);
    EndPrintDocument();
    return true;
}
