/*
 * Prints a postal order and a collective transfer list through the shared print engine. Each
 * function sets the orientation, opens a job, draws, closes the job and returns the engine's
 * printed flag. Page rectangles and the painter come from the engine's state, so they are read
 * only once the job is open. The postal order puts its texts at fixed places measured from the
 * paper's corner, while the list flows down two columns, each with its own running height, and
 * starts a new page when either is nearly full.
 */
#include "payments/PlatnosciPrint.h"

#include "core/Dane.h"
#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/Format.h"
#include "core/Options.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "payments/Przelewy.h"
#include "app/PrintEngine.h"
#include "app/PrintMarkup.h"

#include <QPainter>

#include <algorithm>

namespace {

int tenthsX(int tenths) { return MmToDeviceX(tenths); }
int tenthsY(int tenths) { return MmToDeviceY(tenths); }

// The hourglass for the life of the object.
class TBusyCursor {
public:
    TBusyCursor() { UiHooks().SetBusyCursor(); }
    ~TBusyCursor() { UiHooks().RestoreCursor(); }
    // A copied object would restore the cursor a second time when it is destroyed.
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;
};

// One text of the postal order at (left, top)..right from the sheet's corner (0.1 mm).
void sheetText(int left, int top, int right, const QString &text, int format, const TPrintFont &font)
{
    // Positions are added to the paper's corner and not to the text margins, because the texts
    // must meet the places printed on the form.
    const TDeviceRect &sheet = PrintState().PaperRect;
    QSize size;
    DrawTextBox(nullptr, sheet.Left + tenthsX(left), sheet.Top + tenthsY(top), sheet.Left + tenthsX(right), text, format, &font,
                size);
}

QString recipientBlock(const TDane &d) { return d.Nazwa + u'\n' + d.Adres + u'\n' + d.Kod + u' ' + d.Miasto; }

// The text of the rows region of one part: number, name and amount columns.
struct TZbiorowkaColumns {
    // Both widths are in device units. This one stays 0 without numbering, so the names then start
    // at the part's left edge.
    int Number = 0;
    int Amount = 0;
};

} // namespace

bool PrintPostalOrder(TCustomPrzelew &p)
{
    CheckPrinterNotBusy();
    SetPrinterLandscape(false);
    TOpenPrintout open;
    TBusyCursor busy;
    // A job that does not open ends here with false, before anything is drawn; the busy cursor is
    // restored by the destructor.
    if (!BeginPrintDocument(&p, TPrintKind::Przekaz, QStringLiteral("Przekaz ") + p.Odbiorca.Nazwa))
        return false;
    if (QPainter *c = PrintCanvas())
        c->setBackgroundMode(Qt::OpaqueMode);
    const TOpcje &o = Opcje();
    SetCanvasFont(o.OkienkoFont);
    const TPrintFont &big = o.OkienkoFont;
    const TPrintFont &small = o.BTableFont;
    const TDane &payer = p.Zleceniodawca;
    const TDane &to = p.Odbiorca;
    const QString amount = QStringLiteral("= ") + MoneyToText(p.Amount());
    const QString town = payer.Kod + u' ' + payer.Miasto;
    const int wrap = tfWordBreak | tfNoPrefix;
    const int single = tfSingleLine | tfNoPrefix;
    sheetText(150, 200, 1000, payer.Nazwa, wrap, big);
    sheetText(400, 280, 1000, payer.Adres, wrap, big);
    sheetText(150, 360, 400, payer.Kod, single, big);
    sheetText(400, 360, 1000, payer.Miasto, wrap, big);
    sheetText(600, 440, 800, amount, single | tfRight, big);
    sheetText(200, 520, 800, AmountInWords(p.Amount()), wrap, big);
    sheetText(150, 620, 1000, recipientBlock(to), wrap, big);
    // The two coupons: the sender's and the post office's.
    for (const int x : {1100, 1600}) {
        const int right = x + 400;
        sheetText(x, 200, right, payer.Nazwa, wrap, small);
        sheetText(x, 280, right, payer.Adres, wrap, small);
        sheetText(x, 360, right, town, wrap, small);
        // The amount's right edge differs between the coupons: 1500 is the first one's own edge
        // (1100 + 400), while 1900 lies 10 mm inside the second one's edge of 2000.
        sheetText(x + 100, 480, x == 1100 ? 1500 : 1900, amount, single | tfRight, big);
        sheetText(x, 550, right, recipientBlock(to), wrap, small);
    }
    EndPrintDocument();
    return PrintState().Printed;
}

// Line ends are brought to a single form, the pair first; replacing the lone carriage return first
// would turn each pair into two line ends and add empty rows. "A\r\nB\r\n" gives A, B and an empty
// row, which is then dropped. Only blank rows at the end go: one in the middle stays and takes a
// number. An empty text gives no rows.
QStringList ZbiorowkaRows(const QString &rowsText)
{
    QString text = rowsText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList rows = text.split(u'\n');
    while (!rows.isEmpty() && rows.last().trimmed().isEmpty())
        rows.removeLast();
    return rows;
}

bool PrintZbiorowka(const TDane &payer, const QString &phrase, const QString &rowsText, bool numbering, Money sum,
                    TDateTime date)
{
    // Refused before the orientation is touched, so a printout that is still open keeps its
    // settings.
    if (PrintState().Open)
        RaiseError(QStringLiteral(u"Właśnie trwa drukowanie."));
    TBusyCursor busy;
    ReadPrinterMetrics();
    SetPrinterLandscape(false);
    TOpenPrintout open;
    if (!BeginPrintDocument(nullptr, TPrintKind::ZbiorowkaBankowa, QStringLiteral(u"Zbiorówka ") + FormatDateShort(date)))
        return false;
    QPainter *canvas = PrintCanvas();
    if (canvas)
        canvas->setBackgroundMode(Qt::TransparentMode);
    const TOpcje &o = Opcje();
    SetCanvasFont(o.TextFont);

    const TDeviceRect &text = PrintState().TextRect;
    const int middle = (text.Left + text.Right) / 2;
    // Each part stops 12.5 mm from the middle, which leaves a 25 mm gap for the cut.
    TDeviceRect parts[2] = {{text.Left, text.Top, middle - tenthsX(125), text.Bottom},
                            {middle + tenthsX(125), text.Top, text.Right, text.Bottom}};
    int y[2] = {text.Top, text.Top};

    QSize size;
    TZbiorowkaColumns cols;
    if (numbering) {
        // The column widths are measured from sample texts: tfCalcRect measures without drawing.
        // Longer amounts do not widen the column, so a change of the sample is a change of the
        // layout.
        DrawTextBox(nullptr, 0, 0, text.Width(), QStringLiteral("12134"), tfSingleLine | tfCalcRect, &o.TextFont,
                    size);
        cols.Number = size.width();
    }
    DrawTextBox(nullptr, 0, 0, text.Width(), QStringLiteral(u"324.124.123,55 zł"), tfSingleLine | tfCalcRect,
                &o.TextFont, size);
    cols.Amount = size.width();

    // Draws the same markup in both parts. The height goes in by pointer, so each call moves that
    // part's position down for whatever follows.
    auto bothParts = [&](const QString &markup) {
        for (int k = 0; k < 2; ++k)
            DrawMarkupAt(&y[k], markup, parts[k], nullptr, -1, 0, size);
    };

    // Name, phrase and account are escaped because they are put inside markup, where a "<" of
    // their own would be read as a tag.
    bothParts(Format(u"<p align=\"alCenter\"><titlefont>Zbiorcze polecenie przelewu<hr> <textfont><p "
                     u"align=\"alRight\">%s<br><p align=\"alLeft\">Wystawca: <b>%s</b><br><br>%s <b>%s</b>:<br>",
                     {FormatDateShort(date), EscapeMarkup(payer.Nazwa), EscapeMarkup(phrase),
                      EscapeMarkup(payer.Konto)}));

    const QStringList rows = ZbiorowkaRows(rowsText);
    const int count = int(rows.size());
    for (int i = 0; i < count; ++i) {
        const QString &line = rows.at(i);
        // The first bar splits the row: "Firma|12,00" puts Firma in the name column and 12,00 in
        // the amount column. Without a bar the whole line is the amount.
        const qsizetype bar = line.indexOf(u'|');
        for (int k = 0; k < 2; ++k) {
            const TDeviceRect &r = parts[k];
            int tallest = 0;
            if (numbering) {
                DrawTextBox(nullptr, r.Left, y[k], r.Left + cols.Number - tenthsX(25), QString::number(i + 1),
                            tfSingleLine | tfRight | tfNoPrefix, &o.OpisFont, size);
                tallest = std::max(tallest, size.height());
            }
            if (bar >= 0) {
                DrawTextBox(nullptr, r.Left + cols.Number, y[k], r.Right - cols.Amount, line.left(bar),
                            tfWordBreak | tfNoPrefix, &o.TextFont, size);
                tallest = std::max(tallest, size.height());
            }
            DrawTextBox(nullptr, r.Right - cols.Amount, y[k], r.Right, bar >= 0 ? line.mid(bar + 1) : line,
                        tfSingleLine | tfRight | tfNoPrefix, &o.TextFont, size);
            tallest = std::max(tallest, size.height());
            // The next row starts below the tallest cell of this one, so a name that wraps pushes
            // it down. The gap is 0.5 mm, and 2 mm after rows 10, 20 and so on, which sets the
            // rows in groups of ten.
            y[k] += tallest + tenthsY(i % 10 == 9 ? 20 : 5);
        }
        // The last 15 mm are kept for the continuation line. The test also runs after the last
        // row, so the sum moves to a new page when there is no room under it.
        if (y[0] >= parts[0].Bottom - tenthsY(150) || y[1] >= parts[1].Bottom - tenthsY(150)) {
            bothParts(Format(u"%d z %d... ciąg dalszy >>", {i + 1, count}));
            // The painter is fetched again after the page change and given the saved state, so the
            // new page goes on with the same settings.
            TLastDC dc;
            if (canvas)
                SaveCanvasState(*canvas, dc);
            NewPrintPage();
            canvas = PrintCanvas();
            if (canvas)
                RestoreCanvasState(dc, *canvas);
            y[0] = y[1] = PrintState().TextRect.Top;
        }
    }
    bothParts(QStringLiteral("<hr><p align=\"alRight\">SUMA: <titlefont>") + MoneyToText(sum) +
              QStringLiteral("</font><br><p align=\"alLeft\"><opisfont>pieczęć i podpisy<br><p "
                             "align=\"alRight\">datownik"));
    EndPrintDocument();
    const bool printed = PrintState().Printed;
    // The cutting instructions make sense only with a sheet in hand, so a job that did not print
    // shows none.
    if (printed)
        UiHooks().MessageDialog(QStringLiteral(u"%Zbiorówka wydrukowała się poprawnie.\r\nPrzetnij ją na dwie części, "
                                               u"podstempluj obie, podpisz odcinek A i złóż w banku razem z "
                                               u"przelewami."));
    return printed;
}
