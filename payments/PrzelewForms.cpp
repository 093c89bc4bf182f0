/*
 * Prints bank, ZUS and tax transfers as paper forms. Three dispatchers choose a job by the
 * transfer's form kind; a job opens the document through beginForm, works out the origins of two
 * identical parts, lets a field-drawing function fill both and closes through endForm. Jobs with a
 * template draw the form's picture first, while the others print the fields alone and move each
 * part by a shift from the options. DrawF2Form stands apart: it draws on a page that is already
 * open. Field offsets are tenths of a millimetre from the part's origin.
 */
#include "payments/PrzelewForms.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/Money.h"
#include "core/Options.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "data/PartyTexts.h"
#include "payments/DefBanki.h"
#include "payments/Przelewy.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

#include <memory>

namespace {

// Borrowed pointers to the transfers last given to PrintZusForm and PrintTaxForm or set from
// outside. They own nothing, so ForgetPrzelew has to clear them when a transfer goes away.
TPrzelewZUS *g_currentZus = nullptr;
TPrzelewPodatki *g_currentTax = nullptr;

constexpr const char16_t *kMissingTemplate = u"Nie znalazłem pliku wzorca przelewu!";
// The names InstallPrzelewTemplates copies to the program folder. Each name passed to loadTemplate
// belongs here too, or its file would not be put in place.
const char *const kTemplates[] = {"przelew_o2.vqx", "przelew_zus.vqx", "przelew_p2.vqx", "przelew_f2.vqx"};

int mx(int tenths) { return MmToDeviceX(tenths); }
int my(int tenths) { return MmToDeviceY(tenths); }

// The drawing of a form: missing -> the internal error with the form's code.
std::unique_ptr<QSvgRenderer> loadTemplate(const char *fileName, const char *code)
{
    const QString file = ProgramFolder() + QString::fromLatin1(fileName);
    if (!QFileInfo::exists(file))
        RaiseInternalError(QString::fromLatin1(code), QString::fromUtf16(kMissingTemplate));
    auto renderer = std::make_unique<QSvgRenderer>(file);
    // The renderer's constructor reports no failure, so a file that exists but cannot be read as a
    // drawing is caught here.
    if (!renderer->isValid())
        RaiseInternalError(QString::fromLatin1(code),
                           QStringLiteral("Plik wzorca przelewu jest uszkodzony: ") + QString::fromLatin1(fileName));
    return renderer;
}

void drawTemplate(QSvgRenderer &renderer, const TDeviceRect &rect)
{
    // The drawing is scaled to fill the rectangle, so the rectangle's proportions decide whether
    // the printed boxes fit the field offsets.
    if (QPainter *c = PrintCanvas())
        renderer.render(c, QRectF(rect.Left, rect.Top, rect.Width(), rect.Height()));
}

// The template rectangle of the whole-sheet forms: 20 mm in from the corner, 155.8 x 219.6 mm.
TDeviceRect templateRect()
{
    const TDeviceRect &sheet = PrintState().PaperRect;
    // Corner and size are added before the conversion, so each edge is converted once: the right
    // edge lies 175.8 mm and the bottom 239.6 mm from the sheet's corner.
    return {sheet.Left + mx(200), sheet.Top + my(200), sheet.Left + mx(200 + 1558), sheet.Top + my(200 + 2196)};
}

// A part origin: from the base point plus (x, y), moved by a shift point.
TDeviceRect partAt(int baseX, int baseY, int x, int y, QPoint shift = {})
{
    // The base is in device units, the offsets and the shift in tenths of a millimetre: x 610 with
    // a shift of 10 lands 62 mm right of the base. The field functions for these parts use only
    // Left and Top; the other two edges are simply the sheet's.
    const TDeviceRect &sheet = PrintState().PaperRect;
    const int left = baseX + mx(x + shift.x()), top = baseY + my(y + shift.y());
    return {left, top, sheet.Right, sheet.Bottom};
}

// Opens the job of a form, with the canvas ready for the fields.
bool beginForm(TCustomPrzelew &przelew, TPrintKind kind, const QString &title, bool landscape)
{
    // The busy check comes first, so that a printout in progress does not have its orientation
    // changed. On false no job is open, and the caller must return without calling endForm.
    CheckPrinterNotBusy();
    SetPrinterLandscape(landscape);
    UiHooks().SetBusyCursor();
    if (!BeginPrintDocument(&przelew, kind, title))
        return false;
    if (QPainter *c = PrintCanvas())
        c->setBackgroundMode(Qt::TransparentMode);
    SetCanvasFont(Opcje().CzerwoneDruki);
    return true;
}

bool endForm()
{
    EndPrintDocument();
    return PrintState().Printed;
}

QString choiceMark(const TCustomPrzelew &p)
{
    // The two characters fill two boxes: the first is marked for a transfer from an account, the
    // second for a cash deposit. With the option off both are blank, so callers may print the
    // result without testing the option.
    if (!Opcje().DrukujX)
        return QStringLiteral("  ");
    return p.CashDeposit() ? QStringLiteral(" X") : QStringLiteral("X ");
}

QString addressLine(const TDane &d) { return DaneAddressLine(d); }

// Text in the form font, word-wrapped in a rectangle.
void formText(const TDeviceRect &rect, const QString &text, const TPrintFont &font)
{
    QSize size;
    DrawTextInRect(nullptr, rect.Left, rect.Top, rect.Right, rect.Bottom, text, tfWordBreak | tfNoPrefix, &font, size);
}

// Two order parts of one form.
template <class F> bool twoParts(const TDeviceRect &first, const TDeviceRect &second, F draw)
{
    // Both parts go on the same page. The job is closed here, so this has to be the last step of a
    // job and nothing may be drawn after it.
    draw(first);
    draw(second);
    return endForm();
}

} // namespace

TPrzelewZUS *CurrentPrzelewZUS() { return g_currentZus; }
TPrzelewPodatki *CurrentPrzelewPodatki() { return g_currentTax; }
void SetCurrentPrzelewZUS(TPrzelewZUS *przelew) { g_currentZus = przelew; }
void SetCurrentPrzelewPodatki(TPrzelewPodatki *przelew) { g_currentTax = przelew; }

// Must be called for a transfer before it is destroyed, or the current pointers would go on
// pointing at it. A null argument changes nothing, and a transfer that is not current leaves both
// pointers as they are.
void ForgetPrzelew(const TCustomPrzelew *przelew)
{
    if (przelew && static_cast<const TCustomPrzelew *>(g_currentZus) == przelew)
        g_currentZus = nullptr;
    if (przelew && static_cast<const TCustomPrzelew *>(g_currentTax) == przelew)
        g_currentTax = nullptr;
}

// Writes a text in capitals into a row 5.5 mm high, in one of two ways. As a single line it runs
// from left to right and count is ignored; otherwise each character is centred in its own box, and
// characters beyond count are left out.
void DrawCharBoxesRow(int left, int top, int right, const QString &text, int count, bool singleLine)
{
    const QString upper = UpperText(text);
    const int bottom = top + my(55);
    QSize size;
    if (singleLine) {
        DrawTextInRect(nullptr, left, top, right, bottom, upper, tfVCenter | tfSingleLine | tfNoClip | tfNoPrefix,
                       nullptr, size);
        return;
    }
    // Keeps the division below valid when count is 0 or negative.
    count = std::max(count, 1);
    const long double width = (long double)(right - left) / count;
    for (int i = 0; i < count && i < upper.size(); ++i) {
        // Each edge is worked out from the whole width and not by adding up a rounded box, so
        // rounding errors do not pile up and neighbours share an edge. A width of 100 in 3 boxes
        // gives the edges 0, 33, 67 and 100.
        const int a = left + int(RoundTiesUp(width * i)), b = left + int(RoundTiesUp(width * (i + 1)));
        DrawTextInRect(nullptr, a, top, b, bottom, upper.mid(i, 1),
                       tfCenter | tfVCenter | tfSingleLine | tfNoClip | tfNoPrefix, nullptr, size);
    }
}

void DrawTransferOrderFields(const TDeviceRect &part, const TCustomPrzelew &p)
{
    const int x0 = part.Left, y0 = part.Top, x1 = x0 + mx(70), x2 = x0 + mx(1430);
    // The rows lie 8.5 mm apart, from 40 down to 720, and all use this helper's left and right
    // edges except the one at 295, which holds the mark and the amount side by side.
    auto line = [&](int dy, const QString &text) { DrawCharBoxesRow(x1, y0 + my(dy), x2, text, 0, true); };
    line(40, p.Odbiorca.Nazwa);
    line(125, addressLine(p.Odbiorca));
    line(210, FormatAccountNumber(p.Odbiorca.Konto));
    if (p.PrintAmount())
        DrawCharBoxesRow(x1 + mx(750), y0 + my(295), x2, AmountWithStars(p.Amount()), 0, true);
    DrawCharBoxesRow(x1 + mx(400), y0 + my(295), x1 + mx(500), choiceMark(p), 2, false);
    // One row serves two purposes: the amount in words for a cash deposit, the payer's account for
    // a transfer. A deposit whose amount is not to be printed leaves it blank.
    if (p.CashDeposit())
        line(380, p.PrintAmount() ? AmountInDigitWords(p.Amount()) : QString());
    else
        line(380, FormatAccountNumber(p.Zleceniodawca.Konto));
    line(465, p.Zleceniodawca.Nazwa);
    line(550, addressLine(p.Zleceniodawca));
    line(635, FirstLineOf50(p.Title()));
    line(720, SecondLineOf50(p.Title()));
    if (p.PrintDate()) {
        QSize size;
        DrawTextBox(nullptr, x0 + mx(112), y0 + my(840), x2, FormatDateShort(p.DocDate()), tfSingleLine | tfNoPrefix,
                    nullptr, size);
    }
}

// Unlike the order part, the coupon needs a real right edge, since its texts run or wrap up to
// c.Right. The recipient's account is split over two rows because the coupon is too narrow for it
// in one.
void DrawTransferCouponFields(const TDeviceRect &c, const TCustomPrzelew &p)
{
    TBankSkladnikiNumeruKonta parts;
    SplitAccountNumber(p.Odbiorca.Konto, parts);
    DrawCharBoxesRow(c.Left, c.Top + my(40), c.Right, parts.CheckDigits + u' ' + parts.SortCode, 0, true);
    DrawCharBoxesRow(c.Left, c.Top + my(125), c.Right, parts.AccountPart, 0, true);
    // A copy of the option's font, so that the smaller size does not change the option itself.
    TPrintFont small = Opcje().CzerwoneDruki;
    small.Size = 8;
    auto area = [&](int from, int to) { return TDeviceRect{c.Left, c.Top + my(from), c.Right, c.Top + my(to)}; };
    formText(area(210, 380), p.Odbiorca.Nazwa + u' ' + addressLine(p.Odbiorca), small);
    if (p.PrintAmount())
        formText(area(380, 465), AmountWithStars(p.Amount()), Opcje().CzerwoneDruki);
    formText(area(456, 550),
             p.CashDeposit() ? (p.PrintAmount() ? AmountInDigitWords(p.Amount()) : QString())
                             : FormatAccountNumber(p.Zleceniodawca.Konto),
             small);
    formText(area(550, 720),
             p.Zleceniodawca.Nazwa + u' ' + addressLine(p.Zleceniodawca) + QStringLiteral(u"\r\n– ") + p.Title(),
             small);
}

// Draws a single contribution. The amount is an argument because one transfer can hold three of
// them, and kind picks two fixed texts: 51 gives 83 and 1, 52 gives 78 and 2, and any other value
// is treated as 53.
void DrawZusFormFields(const TDeviceRect &part, const TPrzelewZUS &p, int kind, Money amount)
{
    const int x0 = part.Left, y0 = part.Top, x1 = x0 + mx(80), x2 = x0 + mx(1430);
    const char *check = kind == 51 ? "83" : kind == 52 ? "78" : "73";
    const char *digit = kind == 51 ? "1" : kind == 52 ? "2" : "3";
    // A count of 0 asks for one running line, any other count for that many separate boxes.
    auto row = [&](int dy, int from, int to, const QString &text, int count) {
        DrawCharBoxesRow(from, y0 + my(dy), to, text, count, count == 0);
    };
    row(200, x1, x1 + mx(100), QString::fromLatin1(check), 2);
    row(200, x1 + mx(1000), x1 + mx(1050), QString::fromLatin1(digit), 1);
    row(290, x1 + mx(750), x2, AmountWithStars(amount), 0);
    if (Opcje().DrukujX)
        row(290, x1 + mx(400), x1 + mx(500), choiceMark(p), 2);
    row(370, x1, x2, p.CashDeposit() ? AmountInDigitWords(amount) + u' ' : FormatAccountNumber(p.Zleceniodawca.Konto),
        0);
    // The payer's name takes two rows of 50 characters: a name of 70 gives 50 and 20, a short one
    // leaves the second row empty, and anything past 100 is not printed.
    row(460, x1, x2, p.Zleceniodawca.Nazwa.left(50), 0);
    row(540, x1, x2, p.Zleceniodawca.Nazwa.mid(50, 50), 0);
    // Separators are taken out, so that a number written with hyphens still fits its ten boxes,
    // one digit in each.
    row(630, x1, x1 + mx(500), DigitsOnly(p.Zleceniodawca.NIP), 10);
    row(630, x1 + mx(550), x1 + mx(600), p.zusTypIDuzup(), 0);
    row(630, x1 + mx(650), x2, p.zusIDuzup(), 14);
    row(710, x1, x1 + mx(50), p.zusTypWplaty(), 1);
    row(710, x1 + mx(100), x1 + mx(200), p.zusNrDekl(), 2);
    row(710, x1 + mx(250), x1 + mx(550), p.zusDeklaracja(), 6);
    row(710, x1 + mx(600), x2, p.zusNrDecyzji(), 15);
    // The text begins with the date or with an empty line. For a deposit the payer's name and
    // address follow on the next lines, so they keep their place whether or not the date is
    // printed.
    QString text = p.PrintDate() ? FormatDateShort(p.DocDate()) : QString();
    if (p.CashDeposit())
        text += QStringLiteral("\r\n") + DaneDisplayName(p.Zleceniodawca) + QStringLiteral("\r\n") +
                addressLine(p.Zleceniodawca);
    formText({x0 + mx(100), y0 + my(800), x0 + mx(750), y0 + my(1000)}, text, Opcje().CzerwoneDruki);
}

void DrawTaxFormFields(const TDeviceRect &part, const TPrzelewPodatki &p)
{
    const int x0 = part.Left, y0 = part.Top, x1 = x0 + mx(70), x2 = x0 + mx(1420);
    auto row = [&](int dy, int from, int to, const QString &text, int count) {
        DrawCharBoxesRow(from, y0 + my(dy), to, text, count, count == 0);
    };
    // The recipient's name is cut at 54 characters, and the next 54 go to the second row; here too
    // the rest is not printed.
    row(40, x1, x2, p.Odbiorca.Nazwa.left(54), 0);
    row(125, x1, x2, p.Odbiorca.Nazwa.mid(54, 54), 0);
    row(210, x1, x2, FormatAccountNumber(p.Odbiorca.Konto), 0);
    if (p.PrintAmount())
        row(295, x1 + mx(750), x2, AmountWithStars(p.Amount()), 0);
    if (Opcje().DrukujX)
        row(295, x1 + mx(400), x1 + mx(500), choiceMark(p), 2);
    if (p.CashDeposit())
        row(380, x1, x2, p.PrintAmount() ? AmountInDigitWords(p.Amount()) : QString(), 0);
    else
        row(380, x1, x2, FormatAccountNumber(p.Zleceniodawca.Konto), 0);
    row(465, x1, x2, p.Zleceniodawca.Nazwa, 0);
    row(550, x1, x2, addressLine(p.Zleceniodawca), 0);
    row(635, x1, x1 + mx(700), DigitsOnly(p.podID()), 0);
    row(635, x1 + mx(750), x1 + mx(800), p.podTypID(), 1);
    row(635, x1 + mx(950), x1 + mx(1300), p.podOkres(), 7);
    row(720, x1, x1 + mx(350), p.podFormularz(), 0);
    row(720, x1 + mx(350), x2, p.podZobowiazanie(), 0);
    if (p.PrintDate()) {
        // Normally the date lies 85 mm below the part's top (40 + 810 tenths). When PhysOffset
        // reaches lower than 4 mm under the part's top, the 81 mm are counted from it instead,
        // which matters for a part that starts at the sheet's upper edge.
        const int top = std::max(y0 + my(40), PrintState().PhysOffset.y()) + my(810);
        QSize size;
        DrawTextBox(nullptr, x1, top, x2, FormatDateShort(p.DocDate()), tfSingleLine | tfNoPrefix, nullptr, size);
    }
}

// ---- The jobs ---------------------------------------------------------------------

bool PrintTransferO2Template(TCustomPrzelew &p)
{
    // The drawing is loaded before the printout opens, so a missing or damaged file raises its
    // error with no job started. The other template jobs keep the same order.
    std::unique_ptr<QSvgRenderer> drawing = loadTemplate("przelew_o2.vqx", "PRZELEW-O2");
    TOpenPrintout open;
    if (!beginForm(p, TPrintKind::PrzelewO2, QStringLiteral("Przelew O2 ") + p.Title(), false))
        return false;
    const TDeviceRect t = templateRect();
    drawTemplate(*drawing, t);
    // Both origins count from the template's corner and lie 106.5 mm apart, the distance between
    // the two halves of the drawing.
    return twoParts(partAt(t.Left, t.Top, 50, 55), partAt(t.Left, t.Top, 50, 1120),
                    [&](const TDeviceRect &r) { DrawTransferOrderFields(r, p); });
}

bool PrintTransferO2Drawn(TCustomPrzelew &p)
{
    TOpenPrintout open;
    if (!beginForm(p, TPrintKind::PrzelewO2, QStringLiteral("Przelew O2 ") + p.Title(), false))
        return false;
    const TDeviceRect &s = PrintState().PaperRect;
    // Only the fields are printed here, from the sheet's corner. P1 moves the first part and P2
    // the second, so each can be lined up with the paper on its own.
    const TPrzesuniecie &shift = Opcje().PrzesuniecieO2;
    return twoParts(partAt(s.Left, s.Top, 610, 860, shift.P1), partAt(s.Left, s.Top, 610, 1920, shift.P2),
                    [&](const TDeviceRect &r) { DrawTransferOrderFields(r, p); });
}

bool PrintTransferO4(TCustomPrzelew &p)
{
    TOpenPrintout open;
    if (!beginForm(p, TPrintKind::PrzelewO4, QStringLiteral("Przelew O4 ") + p.Title(), true))
        return false;
    const TDeviceRect &s = PrintState().PaperRect;
    const TPrzesuniecie &shift = Opcje().PrzesuniecieO4;
    // The sheet is landscape and takes the form on one half: the option starts both parts 151.5 mm
    // from the left edge instead of 3 mm.
    const int x = Opcje().O4prawaPolowa ? 1515 : 30;
    return twoParts(partAt(s.Left, s.Top, x, 0, shift.P1), partAt(s.Left, s.Top, x, 1040, shift.P2),
                    [&](const TDeviceRect &r) { DrawTransferOrderFields(r, p); });
}

namespace {

// One sheet per contribution with an amount, 51, 52, 53 in this order.
bool zusSheets(TPrzelewZUS &p, QSvgRenderer *drawing, int x, int y1, int y2, QPoint s1, QPoint s2)
{
    // The position in this array is also the contribution's number, as 51 + k is passed on, so the
    // order must stay.
    const Money amounts[] = {p.zusKwota51(), p.zusKwota52(), p.zusKwota53()};
    bool first = true;
    for (int k = 0; k < 3; ++k) {
        if (amounts[k] == Money())
            continue;
        // The page turn comes before each sheet but the first one drawn, not before each index.
        // With amounts of 0, 100 and 20 the job has two pages: 52 on the page already open, 53 on
        // a new one.
        if (!first)
            NewPrintPage();
        first = false;
        // The base is taken afresh for each page: the sheet's corner, or the template's corner
        // when a drawing lies under the fields. The offsets passed in x, y1 and y2 must suit the
        // chosen base.
        int baseX = PrintState().PaperRect.Left, baseY = PrintState().PaperRect.Top;
        if (drawing) {
            const TDeviceRect t = templateRect();
            drawTemplate(*drawing, t);
            baseX = t.Left;
            baseY = t.Top;
        }
        DrawZusFormFields(partAt(baseX, baseY, x, y1, s1), p, 51 + k, amounts[k]);
        DrawZusFormFields(partAt(baseX, baseY, x, y2, s2), p, 51 + k, amounts[k]);
    }
    return endForm();
}

} // namespace

bool PrintZusFormTemplate(TPrzelewZUS &p)
{
    std::unique_ptr<QSvgRenderer> drawing = loadTemplate("przelew_zus.vqx", "PRZELEW-ZUS");
    TOpenPrintout open;
    if (!beginForm(p, TPrintKind::PrzelewZus, QStringLiteral("Przelew ZUS ") + p.Zleceniodawca.ID, false))
        return false;
    // The template brings its own boxes, so the fields need no shift from the options.
    return zusSheets(p, drawing.get(), 35, 70, 1130, {}, {});
}

bool PrintZusFormDrawn(TPrzelewZUS &p)
{
    TOpenPrintout open;
    if (!beginForm(p, TPrintKind::PrzelewZus, QStringLiteral("Formularz ZUS ") + p.Zleceniodawca.ID, false))
        return false;
    const TPrzesuniecie &shift = Opcje().PrzesuniecieZUS;
    // Without a drawing the origins count from the sheet's corner, and the shifts of the options
    // apply.
    return zusSheets(p, nullptr, 610, 850, 1900, shift.P1, shift.P2);
}

namespace {

QString taxTitle(const TPrzelewPodatki &p, const char *form)
{
    return QStringLiteral("Przelew ") + QString::fromLatin1(form) + u' ' + p.podFormularz() + u' ' + p.podID();
}

} // namespace

bool PrintTaxFormP2Template(TPrzelewPodatki &p)
{
    std::unique_ptr<QSvgRenderer> drawing = loadTemplate("przelew_p2.vqx", "PRZELEW-P2");
    TOpenPrintout open;
    if (!beginForm(p, TPrintKind::PrzelewP2, taxTitle(p, "P2"), false))
        return false;
    const TDeviceRect t = templateRect();
    drawTemplate(*drawing, t);
    return twoParts(partAt(t.Left, t.Top, 40, 55), partAt(t.Left, t.Top, 40, 1120),
                    [&](const TDeviceRect &r) { DrawTaxFormFields(r, p); });
}

bool PrintTaxFormP2Drawn(TPrzelewPodatki &p)
{
    TOpenPrintout open;
    if (!beginForm(p, TPrintKind::PrzelewP2, taxTitle(p, "P2"), false))
        return false;
    const TDeviceRect &s = PrintState().PaperRect;
    const TPrzesuniecie &shift = Opcje().PrzesuniecieP2;
    return twoParts(partAt(s.Left, s.Top, 610, 850, shift.P1), partAt(s.Left, s.Top, 610, 1900, shift.P2),
                    [&](const TDeviceRect &r) { DrawTaxFormFields(r, p); });
}

bool PrintTaxFormP4(TPrzelewPodatki &p)
{
    TOpenPrintout open;
    if (!beginForm(p, TPrintKind::PrzelewP4, taxTitle(p, "P4"), true))
        return false;
    const TDeviceRect &s = PrintState().PaperRect;
    const TPrzesuniecie &shift = Opcje().PrzesuniecieP4;
    // The same distance between the parts as in PrintTransferO4, but the left origin is fixed at 3
    // mm, with no option for the other half.
    return twoParts(partAt(s.Left, s.Top, 30, 0, shift.P1), partAt(s.Left, s.Top, 30, 1040, shift.P2),
                    [&](const TDeviceRect &r) { DrawTaxFormFields(r, p); });
}

// Gives false both for a null transfer and for a form kind not listed, without opening a job. The
// same false comes back when a job was opened but not printed, so the caller cannot tell these
// cases apart.
bool PrintPrzelewStandardForm(TCustomPrzelew *p)
{
    if (!p)
        return false;
    switch (p->FormKind()) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 22:
    case 29:
        return PrintTransferO2Template(*p);
    case 26:
        return PrintTransferO2Drawn(*p);
    case 27:
        return PrintTransferO4(*p);
    default:
        return false;
    }
}

bool PrintZusForm(TCustomPrzelew *przelew)
{
    auto *zus = dynamic_cast<TPrzelewZUS *>(przelew);
    if (!zus)
        return false;
    // The transfer becomes the current one before its form kind is tested, so the pointer changes
    // even when an unlisted kind then gives false. Null or another class of transfer leaves the
    // pointer alone.
    SetCurrentPrzelewZUS(zus);
    if (zus->FormKind() == 3)
        return PrintZusFormTemplate(*zus);
    if (zus->FormKind() == 25)
        return PrintZusFormDrawn(*zus);
    return false;
}

bool PrintTaxForm(TCustomPrzelew *przelew)
{
    auto *tax = dynamic_cast<TPrzelewPodatki *>(przelew);
    if (!tax)
        return false;
    SetCurrentPrzelewPodatki(tax);
    if (tax->FormKind() == 36)
        return PrintTaxFormP2Template(*tax);
    if (tax->FormKind() == 40)
        return PrintTaxFormP2Drawn(*tax);
    // Every kind other than 36 and 40 is printed as P4; unlike PrintZusForm, no kind is turned
    // away here.
    return PrintTaxFormP4(*tax);
}

// Opens and closes no job and returns nothing: the caller must already have a page open, and the
// background mode and the form font set here stay in force afterwards. The sheet's lower strip
// gets a coupon on the left and an order on the right.
void DrawF2Form(const TCustomPrzelew &p)
{
    const TDeviceRect &sheet = PrintState().PaperRect;
    QPainter *canvas = PrintCanvas();
    if (canvas)
        canvas->setBackgroundMode(Qt::TransparentMode);
    SetCanvasFont(Opcje().CzerwoneDruki);
    TDeviceRect rect;
    QPoint couponShift, orderShift;
    if (Opcje().FakturyTloF2) {
        std::unique_ptr<QSvgRenderer> drawing = loadTemplate("przelew_f2.vqx", "PRZELEW-F2");
        // The drawing at its own size in millimetres (its view box), from the
        // sheet's left edge, 192.5 mm down.
        const QRectF box = drawing->viewBoxF();
        // The view box is taken as millimetres and multiplied by 10 to give tenths: a box 210 wide
        // becomes 2100, which is 210 mm on paper.
        rect = {sheet.Left, sheet.Top + my(1925), sheet.Left + mx(int(RoundTiesUp(box.width() * 10))),
                sheet.Top + my(1925) + my(int(RoundTiesUp(box.height() * 10)))};
        drawTemplate(*drawing, rect);
        // With the drawing under them both parts move by the same fixed amount, 5 mm right and 1
        // mm up; the shifts of the options are for paper without it.
        couponShift = orderShift = QPoint(50, -10);
    } else {
        // The strip runs from 185 to 297 mm down and is 210 mm wide, and each part has its own
        // shift.
        rect = {sheet.Left, sheet.Top + my(1850), sheet.Left + mx(2100), sheet.Top + my(2970)};
        couponShift = Opcje().PrzesuniecieF2.P1;
        orderShift = Opcje().PrzesuniecieF2.P2;
    }
    // The coupon is 45 mm wide, from 50 to 500, and the order begins another 5 mm to the right, at
    // 550.
    const TDeviceRect coupon{rect.Left + mx(50 + couponShift.x()), rect.Top + my(couponShift.y()),
                             rect.Left + mx(500 + couponShift.x()), rect.Bottom + my(couponShift.y())};
    const TDeviceRect order{rect.Left + mx(550 + orderShift.x()), rect.Top + my(orderShift.y()),
                            rect.Right + mx(orderShift.x()), rect.Bottom + my(orderShift.y())};
    DrawTransferCouponFields(coupon, p);
    DrawTransferOrderFields(order, p);
}

// Copies each drawing from the program's resources to the program folder unless a file of that
// name is there already, so an existing file is kept as it is. A drawing that cannot be opened or
// created is passed over without a message; loadTemplate raises the error once a form needs it.
void InstallPrzelewTemplates()
{
    for (const char *name : kTemplates) {
        const QString target = ProgramFolder() + QString::fromLatin1(name);
        if (QFileInfo::exists(target))
            continue;
        QFile source(QStringLiteral(":/forms/") + QString::fromLatin1(name));
        if (!source.open(QIODevice::ReadOnly))
            continue;
        QFile out(target);
        // NewOnly makes the opening fail if the file has appeared since the test above, so it is
        // not overwritten even then.
        if (out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            out.write(source.readAll());
    }
}
