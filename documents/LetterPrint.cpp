/*
 * Prints letters and address pages whose address block lands in the window of an envelope. The
 * public entry points choose a layout (paper and position code), turn party data and plain text
 * into markup, and end in DrawTitledLetterPage, which opens the printout, draws and closes it.
 * Lengths stay in tenths of a millimetre until they are converted to device dots and clipped to
 * the band and the printable area. The drawing works on the shared print state, the current
 * printer and the options, so a printout must be open before the canvas is used.
 * RegisterLetterPrint hands two of the entry points to the service tables.
 */
#include "documents/LetterPrint.h"

#include "core/Dane.h"
#include "core/ErrorRoutines.h"
#include "core/Options.h"
#include "core/TextMarkup.h"
#include "data/PartyTexts.h"
#include "data/Services.h"
#include "documents/DocumentsParts.h"
#include "documents/Faktura.h"
#include "app/PrintEngine.h"
#include "app/PrintMarkup.h"
#include "app/PrintTemplates.h"
#include "app/ModuleHost.h"
#include "app/NewDocRegistry.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace {

// An A4 sheet is 210 mm wide, hence 2100 tenths; the window keeps 10 mm from the edges of its
// band.
constexpr int kPageWidth = 2100;
constexpr int kWindowWidth = 900;
constexpr int kWindowHeight = 460;
constexpr int kWindowMargin = 100;
// The dashed frame lies this far outside the window; its corners are
// ellipses of twice the radius.
constexpr int kFrameGap = 30;
constexpr int kFrameCorner = 20;
// The body begins this far below the side region (20 below the window).
constexpr int kBodyGap = 50;

// Device coordinates start at the printable area, not at the paper's edge, so the unprintable
// strip is subtracted. A point inside that strip comes out negative and is cut off later by
// Intersect.
int PaperYToDevice(int tenths) { return MmToDeviceY(tenths) - PrintState().PhysOffset.y(); }

TDeviceRect Intersect(const TDeviceRect &a, const TDeviceRect &b)
{
    TDeviceRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                  std::min(a.Bottom, b.Bottom)};
    // Rectangles that do not meet would give a negative size. With Left 500 and Right 300 the
    // right edge becomes 500, an empty region instead of an inverted one.
    r.Right = std::max(r.Right, r.Left);
    r.Bottom = std::max(r.Bottom, r.Top);
    return r;
}

// The printer's copies set for the printouts of its life; one copy again
// whatever happens.
class TPrinterCopies {
public:
    // A count of zero or less prints one copy.
    explicit TPrinterCopies(int copies) { CurrentPrinter().setCopyCount(std::max(1, copies)); }
    ~TPrinterCopies() { CurrentPrinter().setCopyCount(1); }
    TPrinterCopies(const TPrinterCopies &) = delete;
    TPrinterCopies &operator=(const TPrinterCopies &) = delete;
};

// The firm's logo at the corner of the side region, when the options ask for
// it and the picture can be read; the region then starts below it.
void DrawLogo(TDeviceRect &side)
{
    TOpcje &o = Opcje();
    if (!o.DrukujLogoFirmy || !o.LogoNaStronachAdresowych || o.LogoFirmy.isEmpty() ||
        !QFileInfo(o.LogoFirmy).isFile())
        return;
    const QImage logo(o.LogoFirmy);
    if (logo.isNull())
        return;
    // A scale outside 10 to 1000 percent is replaced by 100 in the shared options themselves, not
    // just for this drawing.
    if (o.SkalujLogo < 10 || o.SkalujLogo > 1000)
        o.SkalujLogo = 100;
    const TPrintState &s = PrintState();
    // The picture's pixels count as 1/96 inch. A logo 192 pixels wide at 600 dpi and 50 percent
    // takes 192 * 600 / 96 * 50 / 100 = 600 dots. The long double keeps the divisions from
    // truncating before the rounding.
    const int width = int(RoundHalfUp((long double)logo.width() * s.DpiX / 96 * o.SkalujLogo / 100));
    const int height = int(RoundHalfUp((long double)logo.height() * s.DpiY / 96 * o.SkalujLogo / 100));
    PrintCanvas()->drawImage(QRect(side.Left, side.Top, width, height), logo);
    // A logo taller than the region leaves it with no height; the top does not pass the bottom.
    side.Top = std::min(side.Bottom, side.Top + height);
}

} // namespace

// The half page is 1480 and the third 990 of the 2970 tenths of an A4 sheet. Codes 0 and 2, like
// any unknown code, take the whole page.
int LetterBandHeight(int paper)
{
    switch (paper) {
    case 1:
    case 3:
        return 1480;
    case 4:
        return 990;
    default:
        return 2970;
    }
}

// The remainder of the position by 3 gives top, middle or bottom, and 3 to 5 select the right
// side. Paper 4 with position 5 gives x = 2100 - 900 - 100 = 1100 and y = 990 - 460 - 100 = 430.
QRect LetterWindowRect(int paper, int position)
{
    const int h = LetterBandHeight(paper);
    const bool right = position >= 3 && position <= 5;
    const int x = right ? kPageWidth - kWindowWidth - kWindowMargin : kWindowMargin;
    int y = kWindowMargin;
    switch (position % 3) {
    case 1:
        // The middle place lies 5 mm above the true centre of the band, because the margin is
        // taken off before halving: for a band of 1480 it is 460, not 510.
        y = (h - kWindowMargin - kWindowHeight) / 2;
        break;
    case 2:
        y = h - kWindowHeight - kWindowMargin;
        break;
    default:
        break;
    }
    return QRect(x, y, kWindowWidth, kWindowHeight);
}

TLetterLayout LetterLayoutFromOptions()
{
    const TOpcje &o = Opcje();
    TLetterLayout layout;
    // DL wins over B5 when both are set. Codes 1 and 3 differ in name alone here, as both give the
    // same band.
    layout.Paper = o.KopertaDL ? 4 : o.kopertaB5 ? 1 : 3;
    // DL considers the side and ignores OkienkoDolne; the other envelopes choose between middle
    // and bottom. The top positions come from an explicit envelope kind, not from the options.
    if (o.KopertaDL)
        layout.Position = o.OkienkoLewe ? 2 : 5;
    else if (o.OkienkoLewe)
        layout.Position = o.OkienkoDolne ? 2 : 1;
    else
        layout.Position = o.OkienkoDolne ? 5 : 4;
    return layout;
}

TLetterLayout LetterLayoutOfEnvelopeKind(int index)
{
    // DL left and right; C5/B5 left top, middle, bottom, right top, middle,
    // bottom; C4/B4 left and right top.
    static const TLetterLayout layouts[] = {{4, 2}, {4, 5}, {3, 0}, {3, 1}, {3, 2},
                                            {3, 3}, {3, 4}, {3, 5}, {0, 0}, {0, 3}};
    // The order of the table has to match the rows of FillEnvelopeKinds, since the row's index is
    // used as the kind. A new kind must go into both at the same place.
    if (index < 0 || index >= int(std::size(layouts)))
        return LetterLayoutFromOptions();
    return layouts[index];
}

void FillEnvelopeKinds(QStringList &kinds)
{
    kinds.clear();
    kinds << QStringLiteral("koperta <b>DL</b>, okienko <b>lewe") << QStringLiteral("koperta <b>DL</b>, okienko <b>prawe")
          << QStringLiteral(u"koperta <b>C5/B5</b>, okienko <b>lewe górne")
          << QStringLiteral(u"koperta <b>C5/B5</b>, okienko <b>lewe środek")
          << QStringLiteral("koperta <b>C5/B5</b>, okienko <b>lewe dolne")
          << QStringLiteral(u"koperta <b>C5/B5</b>, okienko <b>prawe górne")
          << QStringLiteral(u"koperta <b>C5/B5</b>, okienko <b>prawe środek")
          << QStringLiteral("koperta <b>C5/B5</b>, okienko <b>prawe dolne")
          << QStringLiteral(u"koperta <b>C4/B4</b>, okienko <b>lewe górne")
          << QStringLiteral(u"koperta <b>C4/B4</b>, okienko <b>prawe górne");
}

namespace {

// The page under its printout title (the job's and a PDF file's name).
bool DrawTitledLetterPage(const QString &printTitle, TLetterLayout layout, const QString &address,
                          const QString &body, const QString &sideText, const QString &lineAbove)
{
    const int paper = layout.Paper, position = layout.Position;
    // The bands and the window are measured on an upright sheet, so the orientation is set before
    // the printout begins.
    SetPrinterLandscape(false);
    BeginPrintDocument(nullptr, TPrintKind::StronaAdresowa, printTitle);
    TOpenPrintout open;
    TPrintState &s = PrintState();
    QPainter &canvas = *PrintCanvas();
    const TOpcje &o = Opcje();

    const TDeviceRect printable{0, 0, s.PrintableRectAbs.Width(), s.PrintableRectAbs.Height()};
    const TDeviceRect band = Intersect(
        {PaperXToDevice(0), PaperYToDevice(0), PaperXToDevice(kPageWidth), PaperYToDevice(LetterBandHeight(paper))},
        printable);
    // The user's shift is applied before the clipping, so a window pushed past its band is cut at
    // the band's edge.
    const QRect w = LetterWindowRect(paper, position).translated(o.PrzesuniecieStronaAdresowa);
    // The far edges are computed from left plus width, because QRect::right() and bottom() lie one
    // unit short of them.
    const TDeviceRect window = Intersect({PaperXToDevice(w.left()), PaperYToDevice(w.top()),
                                          PaperXToDevice(w.left() + w.width()), PaperYToDevice(w.top() + w.height())},
                                         band);

    if (o.DrukujObramowanie) {
        // The pen is kept and put back, so the dashes do not carry over into later drawing.
        const QPen pen = canvas.pen();
        canvas.setPen(QPen(Qt::black, 0, Qt::DashLine));
        canvas.setBrush(Qt::NoBrush);
        const int gapX = MmToDeviceX(kFrameGap), gapY = MmToDeviceY(kFrameGap);
        // Qt expects radii here, so the corner size is halved.
        canvas.drawRoundedRect(QRect(window.Left - gapX, window.Top - gapY, window.Width() + 2 * gapX,
                                     window.Height() + 2 * gapY),
                               MmToDeviceX(kFrameCorner) / 2.0, MmToDeviceY(kFrameCorner) / 2.0);
        canvas.setPen(pen);
    }

    QSize size;
    // The line above and the address are joined as markup without escaping; callers must pass text
    // that is already markup.
    const QString windowText = lineAbove.isEmpty()
                                   ? address
                                   : QStringLiteral("<opisfont>") + lineAbove + QStringLiteral("</font><br>") + address;
    DrawMarkupInRect(windowText, window, &o.OkienkoFont, -1, 0, size);

    // The side region takes the free width beside the window: from its right edge to the end of
    // the text area, or from the start of the text area to its left edge. Its bottom is 30 tenths
    // above the window's bottom.
    const bool leftWindow = position <= 2;
    TDeviceRect side{leftWindow ? window.Right : s.TextRect.Left, s.TextRect.Top,
                     leftWindow ? s.TextRect.Right : window.Left, window.Bottom - MmToDeviceY(kFrameGap)};
    side = Intersect(side, band);
    // The logo comes before the side text because it moves the top of the region down.
    DrawLogo(side);
    if (!sideText.isEmpty())
        DrawMarkupInRect(sideText, side, &o.TextFont, -1, 0, size);

    // The region ends 30 above the window's bottom and the gap is 50, so the body starts 20
    // tenths, or 2 mm, below the window. The start is kept at 1 or more.
    if (!body.isEmpty())
        PrintMarkupEx(nullptr, TPrintKind::StronaAdresowa, QStringLiteral("Strona cd."), body, &o.TextFont, -1, 2,
                      std::max(1, side.Bottom + MmToDeviceY(kBodyGap)));
    EndPrintDocument();
    // The state is held by reference, so the flag is read as it stands after the printout has
    // ended.
    return s.Printed;
}

} // namespace

bool DrawLetterPage(int paper, int position, const QString &heading, const QString &address, const QString &body,
                    const QString &sideText, const QString &lineAbove)
{
    // The heading may hold markup, which has no place in a job or file name, so it is reduced to
    // plain text.
    return DrawTitledLetterPage(QStringLiteral("Strona ") + HtmlToText(heading), {paper, position}, address, body,
                                sideText, lineAbove);
}

bool PrintLetterLayout(const QString &heading, const QString &address, const QString &body, const QString &sideText,
                       const QString &lineAbove)
{
    const TLetterLayout layout = LetterLayoutFromOptions();
    return DrawLetterPage(layout.Paper, layout.Position, heading, address, body, sideText, lineAbove);
}

bool PrintLetterExIn(int envelopeKind, const TDane &dane, const QString &heading, const QString &body,
                     const QString &sideText, const QString &lineAbove)
{
    SetPrinterLandscape(false);
    const TLetterLayout layout =
        envelopeKind < 0 ? LetterLayoutFromOptions() : LetterLayoutOfEnvelopeKind(envelopeKind);
    // The body arrives as plain text and is converted here, whereas DrawLetterPage expects markup.
    return DrawLetterPage(layout.Paper, layout.Position, heading, DaneAddressBlockHtml(dane), TextToCellLine(body),
                          sideText, lineAbove);
}

bool PrintLetterEx(const TDane &dane, const QString &heading, const QString &body, const QString &sideText,
                   const QString &lineAbove)
{
    return PrintLetterExIn(-1, dane, heading, body, sideText, lineAbove);
}

bool PrintLetter(const TDane &dane, const QString &heading, const QString &body)
{
    return PrintLetterEx(dane, heading, body, QString(), QString());
}

bool PrintTemplateLetter(const TDane &dane, const QString &title, const QString &mask, int copies,
                         const QStringList &fields)
{
    // The guard must outlive the drawing: its destructor runs after the return value is computed,
    // and also when the printout is aborted by an exception.
    TPrinterCopies back(copies);
    return DrawTitledLetterPage(title, LetterLayoutFromOptions(), DaneAddressBlockHtml(dane),
                                TextToCellLine(LoadPrintTemplate(mask, fields)), QString(), QString());
}

bool PrintDocumentAddressPage(tVqxObject *document, int copies, const QString &text, const QString &extra)
{
    auto *faktura = dynamic_cast<TCustomFaktura *>(document);
    // Null and objects other than invoices leave here before the printer's copy count is touched.
    if (!faktura)
        return false;
    TPrinterCopies back(copies);
    return PrintLetterEx(faktura->DaneKontrahenta, faktura->GetTitle(), text, QString(), extra);
}

void RegisterLetterPrint()
{
    // The service has no result to give, so the printed flag is dropped.
    Services().PrintLetter.Register(
        [](const TDane &dane, const QString &heading, const QString &text) { PrintLetter(dane, heading, text); });
    DocumentsServices().PrintAddressPage.Register(&PrintDocumentAddressPage);
}
