/*
 * Lays out invoices and related documents on the printer. The entry points narrow down to
 * PrintFakturaFormEx, which refuses unusable documents, opens the job and calls printPage for the
 * original and for the copies. printPage gathers the state of one copy in a TFakturaPage and
 * passes it through logo, header and body, where the drawing steps move the shared Y down the
 * sheet. The suppress switches and PrintState are global to the job. RegisterFakturaPrint has to
 * run before other modules can print through DocumentsServices; document kinds of other classes go
 * to a separate registry.
 */
#include "documents/FakturaPrintout.h"

#include <map>

#include "core/Currencies.h"
#include "core/DateTimeFormat.h"
#include "core/Format.h"
#include "core/Options.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "data/PartyRecord.h"
#include "data/PartyTexts.h"
#include "data/Services.h"
#include "documents/DocumentsParts.h"
#include "documents/Faktura.h"
#include "documents/TowaryItem.h"
#include "app/PrintEngine.h"
#include "app/PrintMarkup.h"
#include "documents/RemanentPrint.h"
#include "app/TablePrint.h"
#include "ui/Pictures.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <algorithm>

// Set both switches right before a print call: PrintFakturaFormEx reads them once and clears them
// whichever way it returns, so they cannot affect the next job. A pro forma does not look at them.
bool SuppressOriginal = false;
bool SuppressCopies = false;

namespace {

// The state of one copy.
struct TFakturaPage {
    // printPage fills these fields by position, so a field added or moved here must be added or
    // moved in that initialiser too.
    const TCustomFaktura &Doc;
    TDeviceRect Rect;
    QString Title;
    // Layout 0 is the classic page. Layouts 1, 3 and 5 set the parties side by side, 2 and 4 leave
    // room for an envelope window, 1 and 2 add the transfer form to the original, and 5 puts two
    // copies on one sheet when they fit.
    int Variant;
    bool Original;
    bool Duplicate;
    // Refers to the job's own position, not to a copy of it: the next copy reads where this one
    // ended to decide whether it still fits on the sheet.
    int &Y;
    // Counts the current copy too, so 1 means the first one of the job.
    int CopiesBegun;
    TPrintFont BoldText;
    // The width left for payment and parties. printParties keeps its sides but takes the top from
    // Y, which has moved on by then.
    TDeviceRect Work;
};

const TPrintFont &titleFont() { return Opcje().FakturaTitleFont; }
const TPrintFont &opisFont() { return Opcje().FakturaOpisFont; }
const TPrintFont &textFont() { return Opcje().FakturaTextFont; }

// Takes tenths of a millimetre: mmY(25) is 2.5 mm and mmY(2970) is 297 mm, the height of an A4
// sheet.
int mmY(int tenths) { return MmToDeviceY(tenths); }

// A block at y across the page (a new page first when it would not fit); y advances.
void textBlock(TFakturaPage &p, const QString &text, int format, const TPrintFont &font)
{
    QSize size;
    DrawTextBoxPaged(&p.Y, p.Rect.Left, p.Y, p.Rect.Right, text, format, &font, size);
}

// The same drawn in place: y stays.
void textInPlace(TFakturaPage &p, const QString &text, int format, const TPrintFont &font)
{
    QSize size;
    DrawTextBox(nullptr, p.Rect.Left, p.Y, p.Rect.Right, text, format, &font, size);
}

// The text is read as markup, unlike in textBlock, so a plain value containing a less-than sign or
// an ampersand has to be escaped before it gets here.
void markupBlock(TFakturaPage &p, const QString &markup, const TPrintFont &font, int align = 0)
{
    QSize size;
    DrawMarkupAt(&p.Y, markup, p.Rect, &font, -1, align, size);
}

void rule(TFakturaPage &p, int gapBefore, int gapAfter)
{
    DrawHorizontalLine(p.Y, p.Rect.Left, gapBefore, p.Y + mmY(gapBefore), gapAfter, p.Rect.Right);
}

void labelValues(TFakturaPage &p, const QStringList &texts, const TPrintFont &values)
{
    // texts is a flat list in which labels and values alternate. Y is not handed to the drawing
    // call, so it is moved here by the height that was drawn.
    QSize size;
    TDeviceRect r = p.Rect;
    r.Top = p.Y;
    DrawLabelValueColumns(r, texts, opisFont(), values, 50, size);
    p.Y += size.height();
}

bool withoutVat(const TCustomFaktura &doc)
{
    // In any of these three cases printBody leaves out the VAT table, both before and after a
    // correction.
    return doc.WithoutVat() || doc.IsFaVATmarza() || doc.EuSecondKind();
}

bool regulationMode(const TCustomFaktura &doc, bool before)
{
    // Applies to a currency document when the option is on and its VAT in the currency is not
    // zero. The VAT table then sets złoty figures under the currency ones and amountsToPay states
    // the złoty sum first. For the table before a correction the VAT before the correction
    // decides.
    return doc.CurrencyIndex() != 0 && Opcje().FakturaWalutowaWgRozporzadzenia &&
           (before ? doc.GetVatTotalBeforeInCurrency() : doc.GetVatTotalInCurrency()) != Money();
}

QString currencyCode(int index) { return index == 0 ? QStringLiteral(u"zł") : CurrencyDefinition(index).Kod; }

// ---- Logo --------------------------------------------------------------------

void drawLogo(TFakturaPage &p)
{
    // The options are taken by reference and written to below, so this cannot be made const as
    // elsewhere.
    TOpcje &o = Opcje();
    if (!o.DrukujLogoFirmy || !o.LogoNaFakturach || o.LogoFirmy.isEmpty() || !QFileInfo::exists(o.LogoFirmy))
        return;
    // A scale outside 10 to 1000 percent is replaced in the options themselves, not just for this
    // page, so later printouts see 100 as well.
    if (o.SkalujLogo < 10 || o.SkalujLogo > 1000)
        o.SkalujLogo = 100;
    try {
        const QImage picture = LoadPictureFile(o.LogoFirmy);
        const TPrintState &s = PrintState();
        // Pixels are taken as 96 to the inch and converted to the printer's resolution. A picture
        // 192 pixels wide at 600 dpi and a scale of 50 gives 192 * 600 / 96 * 50 / 100 = 600
        // device dots. Width and height use their own resolution, since a printer's two may
        // differ.
        const int width = int(RoundTiesUp((long double)picture.width() * s.DpiX / 96 * o.SkalujLogo / 100));
        const int height = int(RoundTiesUp((long double)picture.height() * s.DpiY / 96 * o.SkalujLogo / 100));
        int left = p.Rect.Left;
        // Centring wins when both options are set; with neither the logo stays at the left margin.
        if (o.LogoDoSrodka)
            left = p.Rect.Left + (p.Rect.Width() - width) / 2;
        else if (o.LogoDoPrawej)
            left = p.Rect.Right - width;
        if (QPainter *c = PrintCanvas())
            c->drawImage(QRect(left, p.Y, width, height), picture);
        // Y moves on even when there is no canvas, so the layout below does not depend on whether
        // the picture was drawn.
        p.Y += height;
    } catch (...) {
        // A logo that cannot be read or drawn is left out; the page goes on.
    }
}

// ---- Header, parties, payment ----------------------------------------------------

void printPayment(TFakturaPage &p)
{
    const TCustomFaktura &doc = p.Doc;
    // Without a payment form and a due date there is nothing to state, and the section takes no
    // room.
    if (doc.PaymentForm().isEmpty() && doc.DueDate() == 0)
        return;
    p.Work = p.Rect;
    p.Work.Top = p.Y;
    QString form = EscapeMarkup(doc.PaymentForm());
    // The payment form is free text, so a transfer is recognised by parts of words: "przelew" or
    // "kont" anywhere in it adds the seller's account, and the bank's branch when it is known.
    if (TextContains(u"przelew", doc.PaymentForm()) || TextContains(u"kont", doc.PaymentForm())) {
        QString branch;
        try {
            branch = Services().BankBranchName(doc.DaneFirmy->Konto);
        } catch (const Exception &) {
            branch.clear(); // without the branch list the account alone is printed
        }
        // An unknown bank ("-") is no line of its own under the account.
        if (branch.trimmed() == QStringLiteral("-"))
            branch.clear();
        form += QStringLiteral("<br>") + EscapeMarkup(doc.DaneFirmy->Konto);
        if (!branch.isEmpty())
            form += QStringLiteral("<br>") + EscapeMarkup(branch);
    }
    // A document marked as paid gets one centred sentence and nothing else: the account, the sums,
    // the due date and the closing rule are all skipped by the early return.
    if (doc.MarkedPaid()) {
        const QString paid = doc.IsCashPayment()       ? QStringLiteral(u"Zapłacono gotówką.")
                             : doc.IsTransferPayment() ? QStringLiteral(u"Zapłacono przelewem.")
                                                       : QStringLiteral(u"Zapłacono.");
        textBlock(p, paid, tfCenter | tfSingleLine | tfNoPrefix, textFont());
        return;
    }
    QStringList texts{QStringLiteral("suma brutto:"), MoneyToText(doc.GetGrossTotal())};
    const Money remaining = doc.GetRemaining();
    // The remaining amount is of interest only after a part payment. With gross 123, a remainder
    // of 23 is printed, while 123 would repeat the sum above and 0 leaves nothing to pay.
    if (remaining > Money() && remaining != doc.GetGrossTotal())
        texts << QStringLiteral(u"pozostaje do zapłaty:") << MoneyToText(remaining);
    texts << QStringLiteral(u"termin płatności:") << FormatDateByOption(doc.DueDate());
    texts << QStringLiteral(u"forma płatności:") << form;
    labelValues(p, texts, textFont());
    p.Work.Top = p.Y;
    p.Y += mmY(25);
    rule(p, 40, 5);
}

void printParties(TFakturaPage &p)
{
    const TCustomFaktura &doc = p.Doc;
    const QString firma = doc.GetFirmaBlock();
    const QString kontrahent = doc.GetKontrahentBlock();
    if (p.Variant == 1 || p.Variant == 3 || p.Variant == 5) {
        // The bar separates table cells, so one inside an address would open a third column; it is
        // turned into a slash. The replacement works on temporary copies because replace changes
        // its string in place.
        const QStringList rows{EscapeMarkup(doc.GetFirmaCaption()) + u'|' + EscapeMarkup(doc.GetKontrahentCaption()),
                               QString(firma).replace(u'|', u'/') + u'|' + QString(kontrahent).replace(u'|', u'/')};
        DrawTableAt(p.Y, p.Rect, rows, false, false, false, false, &opisFont(), &textFont());
        return;
    }
    TDeviceRect work = p.Work;
    work.Top = p.Y;
    // The right half is given up to the envelope window, so the parties wrap within the left half,
    // one under the other.
    if (p.Variant == 2 || p.Variant == 4)
        work.Right = (work.Left + work.Right) / 2;
    QSize size;
    DrawMarkupAt(&p.Y, EscapeMarkup(doc.GetFirmaCaption()), work, &opisFont(), -1, 0, size);
    DrawMarkupAt(&p.Y, firma, work, &textFont(), -1, 0, size);
    p.Y += mmY(25);
    DrawMarkupAt(&p.Y, EscapeMarkup(doc.GetKontrahentCaption()), work, &opisFont(), -1, 0, size);
    DrawMarkupAt(&p.Y, kontrahent, work, &textFont(), -1, 0, size);
    if (p.Variant == 2 || p.Variant == 4) {
        // The envelope window, measured on the sheet whatever the margins.
        const TDeviceRect sheet = PrintState().PaperRect;
        // The box is 85 by 50 mm, starting 115 mm from the left edge and 50 mm from the top.
        // printHeader afterwards moves Y to at least 105 mm, which keeps the following text clear
        // of it; change the two together.
        const TDeviceRect window{sheet.Left + MmToDeviceX(1150), sheet.Top + mmY(500), sheet.Left + MmToDeviceX(2000),
                                 sheet.Top + mmY(1000)};
        if (QPainter *c = PrintCanvas()) {
            // The canvas is shared with the rest of the page, so the dotted pen must not outlive
            // this frame.
            const QPen saved = c->pen();
            c->setPen(QPen(Qt::black, 0, Qt::DotLine));
            c->setBrush(Qt::NoBrush);
            c->drawRoundedRect(QRect(window.Left, window.Top, window.Width(), window.Height()), MmToDeviceX(10),
                               mmY(10));
            c->setPen(saved);
        }
        const TDeviceRect inner{window.Left + MmToDeviceX(50), window.Top + mmY(50), window.Right - MmToDeviceX(50),
                                window.Bottom - mmY(50)};
        DrawMarkupInRect(EscapeMarkup(doc.GetTitle()) + QStringLiteral("<br><okienkofont>") +
                             DaneAddressBlockHtml(doc.DaneKontrahenta),
                         inner, &opisFont(), -1, 1, size);
    }
}

// Draws everything above the lines table, from the original or copy marking down to the weights.
// Payment terms appear here, before the parties, unless PlatnoscNaDole is set; then printBody
// prints them below the totals instead.
void printHeader(TFakturaPage &p)
{
    const TCustomFaktura &doc = p.Doc;
    const TOpcje &o = Opcje();
    const QString number = doc.Number();
    if (p.Variant == 0 && !number.isEmpty() && !o.NumerZNazwaDokumentu)
        textBlock(p, QStringLiteral("numer"), tfCenter | tfNoPrefix, opisFont());
    if (!doc.ProForma()) {
        QString marking;
        // With no copies configured a single sheet serves as both, so it carries the combined
        // marking or, by option, none. With copies each sheet says which one it is. A pro forma is
        // not marked at all.
        if (o.IleKopii == 0)
            marking = o.BezNapisuOryginalKopia ? QString() : QStringLiteral(u"oryginał/kopia");
        else
            marking = p.Original ? QStringLiteral(u"oryginał") : QStringLiteral("kopia");
        // Drawn without moving Y, so that the title or number printed next lands on the same line.
        if (!marking.isEmpty())
            textInPlace(p, marking, tfRight | tfNoPrefix, titleFont());
    }
    // When the number belongs to the title, both form one text. Otherwise the number is centred
    // and the title set at the left on the same line; the number has to come first, because the
    // title's textBlock is what moves Y.
    if (o.NumerZNazwaDokumentu || p.Variant != 0)
        textBlock(p, p.Title + u' ' + number, tfNoPrefix, titleFont());
    else {
        textInPlace(p, number, tfCenter | tfNoPrefix, titleFont());
        textBlock(p, p.Title, tfNoPrefix, titleFont());
    }
    rule(p, 0, 0);
    if (p.Duplicate)
        textBlock(p, QStringLiteral("duplikat - wykonany ") + FormatDateByOption(Today()),
                  tfRight | tfSingleLine | tfNoPrefix, textFont());
    if (doc.EuDocument()) {
        // The first two notes are tested independently and may both be printed; the third is for
        // EU documents to which neither applies.
        if (doc.EuSecondKind())
            textBlock(p,
                      QStringLiteral(u"Dostawa wewnątrzwspólnotowa. Do zapłaty podatku VAT od transakcji "
                                     u"dokumentowanej tą fakturą zobowiązany jest nabywca. Podstawa prawna: ustawa z "
                                     u"dnia 11 marca 2004 o podatku od towarów i usług, art. 27-28."),
                      tfWordBreak | tfNoPrefix, textFont());
        if (doc.InternalInvoice())
            textBlock(p,
                      QStringLiteral(u"Faktura wewnętrzna z tytułu nabycia wewnątrzwspólnotowego, z tytułu którego "
                                     u"do zapłaty podatku VAT zobowiązany jest nabywca."),
                      tfWordBreak | tfNoPrefix, opisFont());
        if (!doc.EuSecondKind() && !doc.InternalInvoice())
            textBlock(p, QStringLiteral(u"Dostawa wewnątrzwspólnotowa, opodatkowana w Polsce."),
                      tfWordBreak | tfNoPrefix, opisFont());
    }
    p.Y += mmY(35);

    const TDateTime sale = doc.SaleDate();
    // An unset date prints as a dash. A sale dated by month shows the month's name and the year
    // without a day.
    QString saleText = sale == 0          ? QStringLiteral("-")
                       : doc.SaleDateAsMonth() ? FormatDateTime(QStringLiteral("mmmm yyyy"), sale)
                                        : FormatDateByOption(sale);
    const QString saleLabel = doc.IsRemanent()     ? QStringLiteral("data rozliczenia:")
                              : doc.AdvanceInvoice() ? QStringLiteral("data zaliczki:")
                                                  : QStringLiteral(u"data sprzedaży:");
    QStringList dates{QStringLiteral("data wystawienia:"), FormatDateByOption(doc.IssueDate()), saleLabel, saleText};
    if (doc.OrderDate() != 0)
        dates << QStringLiteral(u"data zamówienia") << FormatDateByOption(doc.OrderDate());
    if (!doc.DeliveryForm().isEmpty())
        dates << QStringLiteral("forma dostawy") << EscapeMarkup(doc.DeliveryForm());
    labelValues(p, dates, textFont());
    const int gap = (p.Variant == 1 || p.Variant == 2 || p.Variant == 4) ? 10 : 25;
    rule(p, gap, gap);
    p.Work = p.Rect;
    p.Work.Top = p.Y;
    if (!o.PlatnoscNaDole)
        printPayment(p);
    printParties(p);
    // Leaves the gap after the parties. The window layouts do not add a fixed distance but go down
    // to 105 mm, below the window's lower edge at 100 mm, and stay where they are when the
    // addresses already reach further.
    if (p.Variant == 0)
        p.Y += mmY(25);
    else if (p.Variant == 2 || p.Variant == 4)
        p.Y = std::max(p.Y, PrintState().PaperRect.Top + mmY(1050));
    else
        p.Y += mmY(10);

    TDane payer;
    // The payer is stored as one text row and unpacked into a party record for drawing. An RR
    // invoice has no separate payer even if the text is filled.
    const bool hasPayer = !doc.PayerText().isEmpty() && !doc.RrInvoice();
    if (hasPayer)
        DaneFromTextRow(doc.PayerText(), payer);
    QSize size;
    // In this mode recipient and payer share one heading, so a block is printed in any case: the
    // payer if there is one, otherwise the buyer. In the normal mode a document without a payer
    // gets no block.
    if (o.DrukujFaktureJakDlaNFZ) {
        textBlock(p, QStringLiteral(u"Odbiorca i płatnik:"), tfNoPrefix, opisFont());
        if (hasPayer)
            DrawDaneText(&p.Y, p.Rect, payer, false, true, size);
        else
            DrawDaneText(&p.Y, p.Rect, doc.DaneKontrahenta, o.DrukujIDkontrahenta, true, size);
        p.Y += mmY(25);
    } else if (hasPayer) {
        p.Y += mmY(25);
        textBlock(p, QStringLiteral(u"Płatnik faktury:"), tfNoPrefix, opisFont());
        DrawDaneText(&p.Y, p.Rect, payer, false, true, size);
    }
    if (doc.NetWeight() > Money())
        textBlock(p, QStringLiteral("Waga netto kg: ") + CurrToStrShort(doc.NetWeight()), tfNoPrefix, textFont());
    if (doc.GrossWeight() > Money())
        textBlock(p, QStringLiteral("Waga brutto kg: ") + CurrToStrShort(doc.GrossWeight()), tfNoPrefix, textFont());
}

// ---- Lines, VAT table, totals -------------------------------------------------------

TTableSettings tableSettings(const TCustomFaktura &doc, bool footer, int autosize)
{
    const TOpcje &o = Opcje();
    TTableSettings s;
    s.Header = true;
    s.Footer = footer;
    // The title holds the document number, which is the user's text: drawn as
    // markup on every continuation page, so it is escaped.
    s.Title = EscapeMarkup(doc.GetTitle());
    // printHeader has already put the title on the first page, so the table repeats it on
    // continuation pages alone.
    s.TitleOnPage1 = false;
    s.RuleAboveCaptions = false;
    s.RuleBelowCaptions = true;
    s.VerticalRules = o.FakturaDrukujLiniePionowe;
    s.OuterVerticals = o.FakturaDrukujLiniePionoweZewn;
    s.HorizontalRules = o.FakturaDrukujLiniePoziome;
    s.Frame = o.FakturaDrukujLiniePoziomeZewn;
    s.PageMarks = true;
    s.AutosizeColumn = autosize;
    s.CaptionFont = opisFont();
    s.BodyFont = textFont();
    return s;
}

// The column positions of the lines table, found by their captions.
struct TColumns {
    // A position of -1 means that the header has no such column; the totals code tests for it
    // before it writes into a cell.
    int Count = 0, Name = -1, Quantity = -1, Unit = -1, Discount = -1, Value = -1;
};

// Depends on the wording of GetLinesGridHeader. The header "lp|nazwa|ilość|jm|wartość
// netto|wartość brutto" gives Count 6, Name 1, Quantity 2, Unit 3 and Value 4: for name and value
// the first match is kept, so the second "wartość" is passed over. Discount stays at -1. A caption
// reworded there without a change here loses its totals cell.
TColumns columnsOf(const QString &header)
{
    TColumns c;
    const QStringList cells = header.split(u'|');
    c.Count = int(cells.size());
    for (int i = 0; i < c.Count; ++i) {
        const QString &cell = cells[i];
        if (c.Name < 0 && cell.contains(QStringLiteral("nazwa")))
            c.Name = i;
        else if (cell.contains(QStringLiteral(u"ilość")))
            c.Quantity = i;
        else if (cell == QStringLiteral("jm"))
            c.Unit = i;
        else if (cell.contains(QStringLiteral("rabat<br>")))
            c.Discount = i;
        else if (c.Value < 0 && cell.contains(QStringLiteral(u"wartość")))
            c.Value = i;
    }
    return c;
}

QString bold(const QString &text) { return QStringLiteral("<right><b>") + text; }

// The totals rows below the lines (after correction, or before it).
void totalsRows(const TCustomFaktura &doc, const TColumns &c, bool before, QStringList &rows)
{
    // One empty cell for each column, so the joined row has as many separators as the header,
    // whichever cells get filled.
    QStringList cells(c.Count);
    // A document that moves stock is totalled by quantity and carries no sums of money. In its
    // table before a correction an empty row takes the place of the total.
    if (doc.MovesStock()) {
        if (before) {
            rows << cells.join(u'|');
            return;
        }
        if (c.Name >= 0)
            cells[c.Name] = bold(QStringLiteral("RAZEM:"));
        if (c.Quantity >= 0)
            cells[c.Quantity] = bold(CurrToStrShort(doc.SumQuantities()));
        if (c.Unit >= 0)
            cells[c.Unit] = bold(EscapeMarkup(doc.GetSingleUnit()));
        rows << cells.join(u'|');
        return;
    }
    // The discount on the whole sale gets a row of its own above the total. If the table has a
    // discount column in use, the percentage goes there, otherwise into the caption. The amount is
    // negated, so a discount of 20 is shown as minus 20.
    if (!before && doc.Discount() != Money() && c.Name >= 0 && c.Value >= 0) {
        QStringList discount(c.Count);
        const QString percent = CurrToStrShort(doc.Discount());
        if (doc.HasLineDiscount() && c.Discount >= 0) {
            discount[c.Name] = QStringLiteral(u"<right>RABAT OD CAŁOŚCI SPRZEDAŻY: ");
            discount[c.Discount] = QStringLiteral("<right>") + percent + u'%';
        } else
            discount[c.Name] = QStringLiteral(u"<right>RABAT OD CAŁOŚCI SPRZEDAŻY ") + percent + QStringLiteral("%:");
        discount[c.Value] = QStringLiteral("<right>") + doc.FormatAmount(-doc.GetDiscountAmount(false));
        rows << discount.join(u'|');
    }
    const bool correction = doc.Correction();
    // The totals of a correction are differences, so the state after it is the difference plus the
    // amount before. With 100 before and a difference of -20, the first table shows 100 in
    // brackets and the second 80. Other documents have no state before, and their total is shown
    // as it is.
    auto amount = [&](Money diff, Money beforeAmount) {
        const Money shown = before ? beforeAmount : (correction ? diff + beforeAmount : diff);
        const QString text = doc.FormatAmount(shown);
        return before ? u'(' + text + u')' : text;
    };
    const QString gross = amount(doc.GetGrossTotalInCurrency(), doc.GetGrossTotalBeforeInCurrency());
    const QString netText = amount(doc.GetNetTotalInCurrency(), doc.GetNetTotalBeforeInCurrency());
    const QString vat = amount(doc.GetVatTotalInCurrency(), doc.GetVatTotalBeforeInCurrency());
    if (c.Name >= 0)
        cells[c.Name] = bold((before ? QStringLiteral(u"RAZEM PRZED KOREKTĄ ") : QStringLiteral("RAZEM ")) +
                             CurrencySymbolOf(doc.CurrencyIndex()) + u':');
    // The value column holds line values in the document's price basis, and the total must follow
    // the same basis to agree with them.
    if (c.Value >= 0)
        cells[c.Value] = bold(doc.PricesIncludeVat() ? gross : netText);
    // With VAT worked out line by line, the last two columns are the VAT and the amount on the
    // other price basis. They are addressed from the end, so they have to stay last in the header.
    if (doc.VatPerLine() && c.Count >= 2) {
        cells[c.Count - 2] = bold(vat);
        cells[c.Count - 1] = bold(doc.PricesIncludeVat() ? netText : gross);
    }
    rows << cells.join(u'|');
}

// Prints the lines and their totals, with before choosing the state that a correction replaces.
// Totals are appended after the lines because they are ordinary rows of the same table and must
// match its columns.
void linesTable(TFakturaPage &p, bool before)
{
    const TCustomFaktura &doc = p.Doc;
    const QString header = doc.GetLinesGridHeader();
    QStringList rows{header};
    rows.reserve(doc.LineCount() + 4);
    // The columns the whole document decides, once for all its lines.
    const TTowaryItem::TGridColumns gridColumns = TTowaryItem::GridColumnsOf(doc);
    // The printed number is the position in the list plus one, so an empty place among the lines
    // is skipped but leaves a gap in the numbering.
    for (qsizetype i = 0; i < doc.LineCount(); ++i)
        if (const TTowaryItem *line = doc.Line(i))
            rows << (before ? line->GetKorektaGridRow(doc, int(i) + 1, gridColumns)
                            : line->GetGridRow(doc, int(i) + 1, gridColumns));
    const TColumns columns = columnsOf(header);
    totalsRows(doc, columns, before, rows);
    // The name column takes the width the others leave.
    PrintTableEx(p.Y, p.Rect, rows, tableSettings(doc, !before, columns.Name));
}

void vatTable(TFakturaPage &p, bool before)
{
    const TCustomFaktura &doc = p.Doc;
    // The loop below reads rows stored in the document, so they must be built before it starts.
    doc.RebuildPodsumowanie();
    TDeviceRect rect = p.Rect;
    // A currency document's amounts carry their code and, under them, the
    // złoty figure: its table takes more of the width so that neither wraps.
    rect.Left = int(RoundTiesUp((long double)(p.Rect.Left + p.Rect.Right) * (doc.CurrencyIndex() != 0 ? 0.2L : 0.4L)));
    QStringList rows{QStringLiteral(u"<right>wg stawek VAT|<right>wartość netto|<right>kwota VAT|<right>wartość brutto")};
    const bool regulation = regulationMode(doc, before);
    tVqxList &summary = doc.Podsumowanie();
    for (qsizetype i = 0; i < summary.RawCount(); ++i) {
        // The raw walk may meet entries of another type or none at all; the cast gives null for
        // both and they are passed over.
        const auto *r = dynamic_cast<const TPodsumowanieStawek *>(summary.RawItem(i));
        if (!r)
            continue;
        QStringList cells{QStringLiteral("<right>") + VatRateText(r->Stawka)};
        // Net stays a single figure; VAT and gross become two-line cells with the currency amount
        // on top and złoty beneath.
        if (regulation) {
            const Money net = before ? r->PrzedKorektaNetto : r->Netto;
            const Money vat = before ? r->PrzedKorektaKwota : r->Kwota;
            const Money gross = before ? r->PrzedKorektaBrutto : r->Brutto;
            const Money vatPln = before ? r->PrzedKorektaKwotaPln : r->KwotaPln;
            const Money grossPln = before ? r->PrzedKorektaBruttoPln : r->BruttoPln;
            cells << doc.FormatAmount(net) << CellTwoLines(40, doc.FormatAmount(vat), MoneyTextOrEmpty(vatPln), false)
                  << CellTwoLines(40, doc.FormatAmount(gross), MoneyTextOrEmpty(grossPln), false);
        } else if (!before)
            cells << doc.FormatAmount(r->Netto) << doc.FormatAmount(r->Kwota) << doc.FormatAmount(r->Brutto);
        else
            cells << MoneyToText(r->PrzedKorektaNettoPln) << MoneyTextOrEmpty(r->PrzedKorektaKwotaPln)
                  << MoneyToText(r->PrzedKorektaBruttoPln);
        // Alignment is added in one place for all branches. Counting starts at 1 because the rate
        // in cell 0 already carries its own tag.
        for (int k = 1; k < cells.size(); ++k)
            cells[k] = QStringLiteral("<right>") + cells[k];
        rows << cells.join(u'|');
    }
    // Only the final table ends with a total row. Its sums come from the document and are not
    // added up from the rows above.
    if (!before) {
        const bool correction = doc.Correction();
        // Turns a correction's difference into the amount after it, by the same rule as in
        // totalsRows.
        auto after = [&](Money diff, Money beforeAmount) { return correction ? diff + beforeAmount : diff; };
        const Money net = after(doc.GetNetTotalInCurrency(), doc.GetNetTotalBeforeInCurrency());
        const Money vat = after(doc.GetVatTotalInCurrency(), doc.GetVatTotalBeforeInCurrency());
        const Money gross = after(doc.GetGrossTotalInCurrency(), doc.GetGrossTotalBeforeInCurrency());
        const Money vatPln = after(doc.GetVatTotal(), doc.GetVatTotalBefore());
        const Money grossPln = after(doc.GetGrossTotal(), doc.GetGrossTotalBefore());
        QStringList cells{QStringLiteral("<right><b>RAZEM:")};
        // A currency document has złoty under its VAT and gross totals even when regulationMode
        // left the rows above in the currency alone.
        if (doc.CurrencyIndex() != 0)
            cells << QStringLiteral("<right>") + doc.FormatAmount(net)
                  << QStringLiteral("<right>") + CellTwoLines(40, doc.FormatAmount(vat), MoneyTextOrEmpty(vatPln), true)
                  << QStringLiteral("<right>") + CellTwoLines(40, doc.FormatAmount(gross), MoneyToText(grossPln), true);
        else
            cells << QStringLiteral("<right>") + MoneyToText(net) << QStringLiteral("<right>") + MoneyTextOrEmpty(vat)
                  << QStringLiteral("<right><b>") + MoneyToText(gross);
        rows << cells.join(u'|');
    }
    PrintTableEx(p.Y, rect, rows, tableSettings(doc, !before, -2));
}

// States the sum to pay in figures and in words. For a correction it is the amount after it: 123
// before and a difference of -23 give 100.
void amountsToPay(TFakturaPage &p)
{
    const TCustomFaktura &doc = p.Doc;
    const TPrintFont &large = Opcje().TitleFont;
    const QString label = doc.Correction()        ? QStringLiteral("Suma brutto po korekcie:")
                          : doc.IsFaVATmarza() ? QStringLiteral(u"Do zapłaty:")
                                               : QStringLiteral("Suma brutto:");
    textBlock(p, label, tfNoPrefix, opisFont());
    const bool correction = doc.Correction();
    const Money grossPln = correction ? doc.GetGrossTotal() + doc.GetGrossTotalBefore() : doc.GetGrossTotal();
    const Money gross =
        correction ? doc.GetGrossTotalInCurrency() + doc.GetGrossTotalBeforeInCurrency() : doc.GetGrossTotalInCurrency();
    // Złoty go first when the regulation applies, each sum followed by its words. The sum in the
    // document's own currency follows in every case.
    if (regulationMode(doc, false)) {
        textBlock(p, MoneyToText(grossPln), tfWordBreak | tfNoPrefix, large);
        textBlock(p, QStringLiteral(u"słownie: ") + AmountInWords(grossPln), tfWordBreak | tfNoPrefix, opisFont());
    }
    textBlock(p, doc.FormatAmount(gross), tfWordBreak | tfNoPrefix, large);
    textBlock(p, QStringLiteral(u"słownie ") + currencyCode(doc.CurrencyIndex()) + QStringLiteral(": ") + AmountInWords(gross),
              tfWordBreak | tfNoPrefix, opisFont());
    p.Y += mmY(15);
}

void signatures(TFakturaPage &p)
{
    const TCustomFaktura &doc = p.Doc;
    const TOpcje &o = Opcje();
    QStringList rows;
    // An RR invoice is issued by the buyer, so the buyer's name stands on the left under the
    // issuer and the farmer's, held as DaneFirmy, on the right; elsewhere the sides are the other
    // way round. Each side of an ordinary document has its own option, and a side switched off
    // stays as an empty cell so the other keeps its place.
    if (doc.RrInvoice())
        rows << QStringLiteral(u"Dokument wystawił:|Imię i nazwisko odbiorcy - rolnika ryczałtowego:")
             << EscapeMarkup(DanePersonName(doc.DaneKontrahenta)) + u'|' + EscapeMarkup(DanePersonName(doc.DaneFirmy));
    else if (o.DrukujImieNazwiskoWystawcy || o.DrukujPokwitowanieOdbiorcy)
        rows << (o.DrukujImieNazwiskoWystawcy ? QStringLiteral(u"Dokument wystawił:") : QString()) + u'|' +
                    (o.DrukujPokwitowanieOdbiorcy ? EscapeMarkup(doc.GetStatusCaption()) : QString())
             << (o.DrukujImieNazwiskoWystawcy ? EscapeMarkup(DanePersonName(doc.DaneFirmy)) : QString()) + u'|' +
                    (o.DrukujPokwitowanieOdbiorcy ? EscapeMarkup(DanePersonName(doc.DaneKontrahenta)) : QString());
    // With both options off no row was built and nothing is drawn.
    if (!rows.isEmpty())
        DrawTableAt(p.Y, p.Rect, rows, false, false, false, false, &textFont(), &textFont());
}

// The F2 form at the foot of the original: the invoice's transfer, filled
// for the drawing only and never stored.
void transferForm(TFakturaPage &p)
{
    const TCustomFaktura &doc = p.Doc;
    const TPrintState &s = PrintState();
    // The form takes the sheet from 180 mm down to the bottom edge. If the text already reaches
    // below that, the form moves to a new page so as not to cover it.
    if (p.Y > s.PaperRect.Top + mmY(1800))
        NewPrintPage();
    p.Y = s.PaperRect.Top + mmY(1800);
    InvoiceTransferForm()(doc);
    // Y is set to the lower end of an A4 sheet, so that whatever follows finds no room left beside
    // or over the form.
    p.Y = s.PaperRect.Top + mmY(2970);
}

// Prints the lines, sums and closing texts. A correction is shown three times over: the state
// before, the state after, and at the end the difference between them, so the same totals are read
// in different ways along the method.
void printBody(TFakturaPage &p)
{
    const TCustomFaktura &doc = p.Doc;
    const TOpcje &o = Opcje();
    const bool correction = doc.Correction();
    const int words = tfWordBreak | tfNoPrefix;
    // FollowUpDocument has two uses: on a correction it names the corrected document, on other
    // documents it lists the warehouse documents they refer to.
    if (correction && !doc.IsRemanent()) {
        textBlock(p, QStringLiteral(u"tytuł korekty - podstawa zmniejszenia/zwiększenia podatku:"), words, opisFont());
        textBlock(p, doc.CorrectionTitle(), words, textFont());
        textBlock(p, QStringLiteral(u"dane dokumentu, którego dotyczy korekta:"), words, opisFont());
        QString corrected = doc.GetKindName() + u' ' + doc.FollowUpDocument() +
                            QStringLiteral("\r\nData wystawienia: ") + FormatDateShort(doc.CorrectedIssueDate());
        // The kind name belongs to the correction itself; cutting out the word "korekta" leaves
        // the name of the document being corrected.
        corrected.remove(QStringLiteral("korekta"), Qt::CaseInsensitive);
        textBlock(p, corrected, words, textFont());
        p.Y += mmY(15);
    } else if (!correction && !doc.FollowUpDocument().isEmpty()) {
        textBlock(p, QStringLiteral(u"Dokument dotyczy następujących dokumentów magazynowych:"), words, opisFont());
        textBlock(p, doc.FollowUpDocument(), words, textFont());
    }
    if (!doc.TextBeforeLines().isEmpty())
        markupBlock(p, doc.TextBeforeLines(), textFont());
    const int currency = doc.CurrencyIndex();
    if (currency != 0 && doc.ExchangeRate() != Money()) {
        const TDefinicjaWaluty &w = CurrencyDefinition(currency);
        markupBlock(p,
                    Format(u"Waluta faktury: <b>%s</b> (%s), kurs: <b>%s</b> zł/%d %s<br>%s<br>",
                           {w.Kod, EscapeMarkup(w.Nazwa), PriceToNumberText(doc.ExchangeRate()), w.Jednostki, w.Kod,
                            EscapeMarkup(doc.RateTable())}),
                    textFont());
    }
    const bool vat = !withoutVat(doc);
    // The state before the correction comes first, with its own VAT table, so that the reader can
    // compare it with the tables that follow.
    if (correction) {
        textBlock(p, QStringLiteral(u"Przed korektą:"), tfNoPrefix, textFont());
        linesTable(p, true);
        if (vat) {
            vatTable(p, true);
            textBlock(p, QStringLiteral("\r\nPo korekcie:"), tfNoPrefix, textFont());
        }
    }
    linesTable(p, false);
    // Mentions the earlier discount only when the correction changed it; the current one already
    // has its row in the table above.
    if (correction && doc.Discount() != doc.DiscountBefore())
        textBlock(p,
                  Format(u" Rabat przed korektą: %s%%",
                         {doc.DiscountBefore() == Money() ? QStringLiteral("0") : CurrToStrShort(doc.DiscountBefore())}),
                  tfRight | words, textFont());
    p.Y += mmY(10);
    // A document that moves stock carries quantities alone, so it gets neither a VAT table nor a
    // sum to pay.
    if (!doc.MovesStock()) {
        if (vat)
            vatTable(p, false);
        amountsToPay(p);
    }
    // The delivery address needs the option on ordinary documents, but is printed regardless of it
    // on delivery notes, where it matters to the carrier.
    if (DaneHasShippingAddress(doc.DaneKontrahenta) &&
        (o.AdresDostawyNaFakturze || doc.IsDowodDostawy() || doc.IsWZtka()))
        textBlock(p, QStringLiteral("Dostawa na adres: ") + DaneShippingAddressLine(doc.DaneKontrahenta), words,
                  textFont());
    if (o.PlatnoscNaDole)
        printPayment(p);
    // Here the totals are used without the amounts before the correction, because the difference
    // itself is wanted: 100 lowered to 80 prints -20.
    if (correction) {
        textBlock(p, QStringLiteral(u"Podsumowanie korekty: (różnica między korektą a dokumentem korygowanym)"),
                  tfNoPrefix, textFont());
        labelValues(p,
                    {QStringLiteral(u"Wartość netto:"), MoneyToText(doc.GetNetTotal()), QStringLiteral("Kwota VAT:"),
                     MoneyToText(doc.GetVatTotal()), QStringLiteral(u"Wartość brutto:"),
                     MoneyToText(doc.GetGrossTotal())},
                    p.BoldText);
        p.Y += mmY(15);
    }
    if (doc.IsSprzedaz() && !doc.TextAfterLines().isEmpty())
        markupBlock(p, doc.TextAfterLines(), textFont());
    signatures(p);
    p.Y += mmY(30);

    QString footer = o.TekstNaDole;
    // The document's own closing text is added to the general one unless the two are equal, so the
    // same sentence does not appear twice.
    if (doc.TextAtBottom() != footer && !doc.TextAtBottom().isEmpty())
        footer += u' ' + doc.TextAtBottom();
    if (o.FakturaInfoOCenach) {
        if (doc.PricesIncludeVat())
            footer += QStringLiteral(" Dokument wystawiono wg cen brutto.");
        if (doc.VatPerLine())
            footer += QStringLiteral(u" Kwotę podatku VAT wyliczono dla każdej pozycji dokumentu.");
    }
    footer = footer.trimmed();
    // The transfer form takes the foot of the sheet, so the closing text is set above it. Copies
    // do not come this way, since they run under layout 3 or 4 in place of 1 or 2.
    if (p.Original && p.CopiesBegun == 1 && (p.Variant == 1 || p.Variant == 2)) {
        if (!footer.isEmpty())
            markupBlock(p, footer, opisFont());
        transferForm(p);
    } else if (!footer.isEmpty())
        markupBlock(p, footer, opisFont(), 2);
}

// Prints one copy from start to end. y and copiesBegun belong to the job and are passed by
// reference, so each copy knows how many came before and where the last one stopped.
void printPage(const TCustomFaktura &doc, const TDeviceRect &rect, const QString &title, int variant, bool original,
               bool duplicate, int &y, int &copiesBegun)
{
    doc.RebuildPodsumowanie();
    ++copiesBegun;
    // The first copy uses the page opened with the job. In layout 5 a later copy moves to the
    // middle of the sheet if the previous one ended above it: for an area from 100 to 2100 the
    // middle is 1100, so an end at 900 continues at 1100, while an end at 1300 takes a new page.
    if (copiesBegun > 1) {
        const int middle = (rect.Top + rect.Bottom) / 2;
        if (variant == 5 && middle >= y)
            y = middle;
        else {
            NewPrintPage();
            y = rect.Top;
        }
    }
    // Page numbers restart with each copy: a copy that begins on the job's third page gets an
    // offset of 2 and so counts from 1.
    PrintState().PageNumberOffset = GetPrintPageNumber() - 1;
    TFakturaPage p{doc, rect, title, variant, original, duplicate, y, copiesBegun, textFont(), rect};
    p.BoldText.Bold = true;
    drawLogo(p);
    if (variant != 1 && variant != 2)
        SetVerdanaFont();
    printHeader(p);
    printBody(p);
}

// Clears both switches however the job ends.
struct TClearSwitches {
    ~TClearSwitches() { SuppressOriginal = SuppressCopies = false; }
};

} // namespace

// Translates the layout options into a variant number. They are separate flags, so several may be
// on at once; the order of the tests decides which one wins, and with none set the classic layout
// is used.
int GetCopiesMarkingOption()
{
    const TOpcje &o = Opcje();
    if (o.wariant_ClassicVQX)
        return 0;
    if (o.Wariant_vqxF2wysylkowy)
        return 2;
    if (o.wariant_vqxF2)
        return 1;
    if (o.wariant_vqxKrotka)
        return 3;
    if (o.wariant_vqxStronaAdresowa)
        return 4;
    if (o.wariant_vqxDwiePolowki)
        return 5;
    return 0;
}

bool PrintFakturaFormAuto(TCustomFaktura *document, bool duplicate)
{
    if (!document)
        return false;
    // A stock-taking settlement has one form: the classic layout, whatever the options say, and
    // not as a duplicate even if one was asked for.
    if (document->IsRemanent())
        return PrintFakturaForm(document, false, 0);
    return PrintFakturaFormWithCopies(document, duplicate);
}

bool PrintFakturaFormWithCopies(TCustomFaktura *document, bool duplicate)
{
    // For these three warehouse documents one option chooses between a page for each copy, layout
    // 3, and two halves of one sheet, layout 5. A null document falls through to
    // PrintFakturaFormEx, which answers false.
    if (document && (document->IsPZtka() || document->IsWZtka() || document->IsMMka()))
        return PrintFakturaForm(document, duplicate, Opcje().WZPZnaDwochKartkach ? 3 : 5);
    return PrintFakturaForm(document, duplicate, GetCopiesMarkingOption());
}

bool PrintFakturaForm(TCustomFaktura *document, bool duplicate, int variant)
{
    return PrintFakturaFormEx(document, duplicate, variant, QString());
}

// Carries out the job for all the entry points above. An empty title is replaced by the document's
// kind name. The checks come before BeginPrintDocument, so a refused document leaves no started
// job behind.
bool PrintFakturaFormEx(TCustomFaktura *document, bool duplicate, int variant, QString title)
{
    // Declared ahead of every check, so the switches are also cleared when the document is null,
    // when the rate is missing and raises, or when there is nothing to print.
    TClearSwitches clear;
    if (!document)
        return false;
    // Every copy states złoty (the VAT table's złoty lines, the sum to pay,
    // the transfer form at the foot): a currency document without a rate has
    // none, and is refused naming it before a sheet is begun.
    RequireExchangeRate(*document);
    SetPrinterLandscape(false);
    document->RebuildPodsumowanie();
    if (title.isEmpty())
        title = document->GetKindName();
    // The copy alone with no copies configured prints nothing: no job is
    // begun, so no sheet goes out and nothing is recorded as printed.
    const bool proForma = document->ProForma();
    if (!proForma && SuppressOriginal && (SuppressCopies || Opcje().IleKopii <= 0))
        return false;
    TOpenPrintout open;
    if (!BeginPrintDocument(document, TPrintKind::Faktura, title + u' ' + document->Number()))
        return false;
    if (QPainter *c = PrintCanvas()) {
        c->setBackgroundMode(Qt::TransparentMode);
        c->setPen(QPen(Qt::black, 0, Qt::SolidLine));
    }
    TPrintState &s = PrintState();
    TDeviceRect rect = s.TextRect;
    // The option gives the top margin in millimetres and the conversion wants tenths, so 15
    // becomes 150. The printer's unprintable edge is the lower limit; a smaller setting would lose
    // the top of the page.
    rect.Top = std::max(MmToDeviceY(10 * Opcje().GornyMarginesFaktury), s.PhysMargin.Top);
    int y = rect.Top;
    int copiesBegun = 0;
    // Copies use the matching layout without the transfer form, 3 for 1 and 4 for 2, so that only
    // the original can be used to pay. Other layouts are the same for both.
    const int copyVariant = variant == 1 ? 3 : variant == 2 ? 4 : variant;
    // The layout only reads the document: its totals come from one build of
    // the rate rows, not one for each figure of each copy.
    {
        const TKeptPodsumowanie kept(*document);
        // A pro forma is printed once, whatever the number of copies and the switches, and passes
        // as an original for the layout.
        if (proForma)
            printPage(*document, rect, title, variant, true, duplicate, y, copiesBegun);
        else {
            if (!SuppressOriginal)
                printPage(*document, rect, title, variant, true, duplicate, y, copiesBegun);
            if (!SuppressCopies)
                for (int i = 0; i < Opcje().IleKopii; ++i)
                    printPage(*document, rect, title, copyVariant, false, duplicate, y, copiesBegun);
        }
    }
    EndPrintDocument();
    // Reaching this point does not mean that paper came out; the shared flag, looked at after the
    // job has ended, decides.
    return PrintState().Printed;
}

// Connects the printouts to the service slots through which the document classes call them, so
// those classes need not know this module. It has to run before the first print call.
void RegisterFakturaPrint()
{
    TDocumentsServices &s = DocumentsServices();
    // The services accept any object. One that is not a TCustomFaktura becomes null here, and the
    // PrintFakturaForm functions answer null with false.
    auto doc = [](tVqxObject *o) { return dynamic_cast<TCustomFaktura *>(o); };
    s.PrintFakturaFormAuto.Register([doc](tVqxObject *o, bool duplicate) { return PrintFakturaFormAuto(doc(o), duplicate); });
    s.PrintFakturaForm.Register(
        [doc](tVqxObject *o, bool duplicate, int variant) { return PrintFakturaForm(doc(o), duplicate, variant); });
    s.PrintFakturaFormEx.Register([doc](tVqxObject *o, bool duplicate, int variant, const QString &title) {
        return PrintFakturaFormEx(doc(o), duplicate, variant, title);
    });
    s.GetCopiesMarkingOption.Register([] { return GetCopiesMarkingOption(); });
    s.PrintSpisZNatury.Register([doc](tVqxObject *o) { return PrintSpisZNatury(doc(o)); });
    s.PrintRemanent.Register([doc](tVqxObject *o) { return PrintRemanent(doc(o)); });
    s.PrintDocument.Register([doc](tVqxObject *o) {
        // Correction notes and complaints have printouts of their own.
        if (!doc(o))
            return PrintOtherDocument(o);
        PrintState().Printed = false;
        return PrintFakturaFormAuto(doc(o), false) || PrintState().Printed;
    });
}

TService<void(const TCustomFaktura &)> &InvoiceTransferForm()
{
    // Created on first use, so another module can register the form during start-up regardless of
    // the order in which static objects are built.
    static TService<void(const TCustomFaktura &)> form{u"blankiet przelewu na fakturze"};
    return form;
}

namespace {

std::map<QString, TOtherPrintout> &otherPrintouts()
{
    // Kept inside the function for the same reason: registrations may come in before this module's
    // own statics would exist.
    static std::map<QString, TOtherPrintout> printouts;
    return printouts;
}

} // namespace

// Registering a kind a second time replaces the earlier printout.
void RegisterOtherPrintout(const QString &kind, TOtherPrintout printout)
{
    otherPrintouts()[kind] = std::move(printout);
}

// Asks the registered printouts one after another, in the sorted order of their kinds and not in
// the order of registration. A printout returns whether it takes the document and reports through
// printed whether anything came out; the first taker ends the search, even if it printed nothing.
bool PrintOtherDocument(tVqxObject *document)
{
    bool printed = false;
    for (const auto &[kind, printout] : otherPrintouts())
        if (printout && printout(document, printed))
            return printed;
    // A document nobody takes is reported as an unavailable service, so it is not confused with a
    // printout the user cancelled, which is a plain false.
    RaiseServiceUnavailable(u"wydruk tego rodzaju dokumentu");
}
