// The texts of a document's lines: plain, as links for the lists, and as the
// rows of the '|'-separated lines grid of the printout; the document's list
// text and export row.
//
// Texts taken from the lines go into markup escaped, and a '|' in them
// becomes '/' in the grid rows, where it would shift the columns.
#include "documents/Faktura.h"
#include "documents/TowaryItem.h"

#include "core/Currencies.h"
#include "core/Format.h"
#include "core/Options.h"
#include "core/TextCase.h"
#include "core/TextSearch.h"
#include "core/TextMarkup.h"
#include "data/PartyRecord.h"
#include "data/PartyTexts.h"

namespace {

// Joins the lines of plain texts; markup needs it turned into a break tag first, as
// OpisHtmlDoListy does.
const QString kLineBreak = QStringLiteral("\r\n");
const QString kRight = QStringLiteral("<right>");

// A text of the data for a cell of the grid.
QString CellText(const QString &text)
{
    QString t = EscapeMarkup(text);
    t.replace(QLatin1Char('|'), QLatin1Char('/'));
    return t;
}

// The %g and (%g) formats of the quantities need a double, while the lines keep the quantity as
// Money.
double QuantityOf(const TTowaryItem &line) { return double(line.Quantity().Value()); }

bool IsDashUnit(const QString &unit)
{
    // Hyphen, en dash and em dash count alike. The comparison is exact, so a dash with a space
    // around it is an ordinary unit.
    return unit == QStringLiteral("-") || unit == QStringLiteral(u"–") || unit == QStringLiteral(u"—");
}

// A line of quantity 1 and a dash unit (a service priced as a whole).
bool IsWholeLine(const TTowaryItem &line)
{
    return line.Quantity() == Money::FromInteger(1) && IsDashUnit(line.Unit());
}

template <class F> bool AnyLine(const TCustomFaktura &doc, F f)
{
    // Empty places among the lines are skipped and the search ends at the first match. A document
    // without lines gives false, so a column that depends on this stays closed.
    for (qsizetype i = 0; i < doc.LineCount(); ++i)
        if (const TTowaryItem *line = doc.Line(i); line && f(*line))
            return true;
    return false;
}

// The columns with one value per line and a rate: not for documents without
// VAT, margin documents and EU documents of the second kind.
bool HasRateColumn(const TCustomFaktura &doc)
{
    return !doc.WithoutVat() && !doc.IsFaVATmarza() && !doc.EuSecondKind();
}

// The currency suffix of the money column titles.
QString CurrencySuffix(const TCustomFaktura &doc)
{
    if (!Opcje().WalutawNaglowkuFaktury)
        return {};
    // Index 0 is the złoty, whose sign follows on the same line; another currency gets a line of
    // its own with its code cut to seven characters.
    if (doc.CurrencyIndex() != 0)
        return QStringLiteral("<br>") + CurrencyDefinition(doc.CurrencyIndex()).Kod.left(7);
    return Opcje().UzywajSkrotuPLN ? QStringLiteral(" PLN") : QStringLiteral(u" zł");
}

// The shared unit of the lines by the comparison; differing units give
// "X" (anyCase) or an empty text.
QString SharedUnit(const TCustomFaktura &doc, bool anyCase)
{
    QString unit;
    // The flag, not an empty text, marks the first line, because an empty unit is a value to
    // compare as well. A document without lines gives an empty text in both modes.
    bool first = true;
    for (qsizetype i = 0; i < doc.LineCount(); ++i) {
        const TTowaryItem *line = doc.Line(i);
        if (!line)
            continue;
        if (first) {
            unit = line->Unit();
            first = false;
        } else if (anyCase ? !TextEquals(unit, line->Unit()) : unit != line->Unit()) {
            // With the units "szt" and "kg" the anyCase call returns "X" and the exact one an
            // empty text; later lines are not looked at.
            return anyCase ? QStringLiteral("X") : QString();
        }
    }
    return unit;
}

// The name cell of a line (without its description).
QString NameCell(const TTowaryItem &line, const TCustomFaktura &doc, bool pkwiuColumn)
{
    const QString name = CellText(line.Name()), pkwiu = CellText(line.Pkwiu()), code = CellText(line.Code());
    // Without prices the code and the PKWiU get cells of their own, in the order of the header lp,
    // kod, PKWiU, nazwa. The returned text may therefore hold one, two or three cells.
    if (doc.PrintsWithoutPrices())
        return pkwiuColumn ? code + QLatin1Char('|') + pkwiu + QLatin1Char('|') + name : name;
    if (Opcje().DrukujPKWiUwJednejLinii && pkwiuColumn)
        return pkwiu + QLatin1Char('|') + name;
    QString cell = name;
    const bool showCode = Opcje().DrukujKodyTowarow && !code.isEmpty();
    // Here the code and the PKWiU share a second line under the name. With code A1, PKWiU 16.10
    // and the caption "PKWiU" the cell reads "name<br>[A1] PKWiU: 16.10".
    if (!pkwiu.isEmpty() || showCode) {
        cell += QStringLiteral("<br>");
        if (showCode)
            cell += QLatin1Char('[') + code + QLatin1Char(']');
        if (!pkwiu.isEmpty())
            cell += QLatin1Char(' ') + CellText(Opcje().NazwaPKWiU) + QStringLiteral(": ") + pkwiu;
    }
    return cell;
}

// The discount cells of a line: the percentage and the price after it.
QString DiscountCells(const TTowaryItem &line, const TCustomFaktura &doc)
{
    // A '|' opens a cell, so two of them make two empty cells and the columns after them stay in
    // place on lines without a discount.
    if (line.Discount() == 0)
        return QStringLiteral("||");
    return QLatin1Char('|') + kRight + CurrToStrShort(Money::FromValue(line.Discount())) + QLatin1Char('%') +
           QLatin1Char('|') + kRight + doc.FormatPrice(line.GetDiscountedPrice());
}

QString Parenthesised(const QString &text) { return QLatin1Char('(') + text + QLatin1Char(')'); }

} // namespace

// ---- the document's texts ----

QString TCustomFaktura::GetLinesHtml() const
{
    QStringList lines;
    const bool codes = Opcje().KodyTowarowNaListach;
    for (qsizetype i = 0; i < LineCount(); ++i) {
        const TTowaryItem *line = Line(i);
        if (!line)
            continue;
        // The list stops at six entries, and the mark is added to the sixth only once a seventh
        // line is met. A document of exactly six lines has no mark.
        if (lines.size() == 6) {
            lines.last() += QStringLiteral(" ...i inne");
            break;
        }
        const QString name = EscapeMarkup(line->Name()), unit = EscapeMarkup(line->Unit());
        // The link carries the line's index in the document, not its place in this list, so it
        // still points to the right line when empty places were skipped.
        if (codes && !line->Code().isEmpty())
            lines << Format(u"<A HREF=\"T:%d\">[%s]</A> %s (%g %s)",
                            {int(i), EscapeMarkup(line->Code()), name, QuantityOf(*line), unit});
        else
            lines << Format(u"<A HREF=\"T:%d\">%s</A> (%g %s)", {int(i), name, QuantityOf(*line), unit});
    }
    return TextToCellLine(lines.join(kLineBreak));
}

QString TCustomFaktura::GetLineNamesText() const
{
    // This is plain text, so the names are not escaped; a long one is shortened to the limit of
    // 50.
    QStringList names;
    for (qsizetype i = 0; i < LineCount(); ++i)
        if (const TTowaryItem *line = Line(i))
            names << TruncateWithEllipsis(50, line->Name());
    return names.join(kLineBreak);
}

QString TCustomFaktura::GetTotalQuantityText() const
{
    const Money total = GetTotalQuantity();
    // A total of zero reads as a dash rather than as 0.
    return total == Money() ? QStringLiteral("-") : Format(u"%n", {total});
}

QString TCustomFaktura::GetCommonUnit() const { return SharedUnit(*this, true); }

QString TCustomFaktura::GetSingleUnit() const
{
    const QString unit = SharedUnit(*this, false);
    // Differing units and the unit "-" both come out as an empty text, so a caller can't tell them
    // apart by the result.
    return unit == QStringLiteral("-") ? QString() : unit;
}

bool TCustomFaktura::ShowsQuantities() const
{
    // An RR invoice shows the columns whatever its lines hold. Elsewhere a single line that is not
    // priced as a whole opens them for the entire document.
    if (RrInvoice())
        return true;
    return AnyLine(*this, [](const TTowaryItem &line) { return !IsWholeLine(line); });
}

bool TCustomFaktura::HasLineDiscount() const
{
    // One discounted line opens both discount columns; the other lines fill them with empty cells
    // through DiscountCells.
    return AnyLine(*this, [](const TTowaryItem &line) { return line.Discount() != 0; });
}

bool TCustomFaktura::NeedsPkwiuColumn() const
{
    if (RrInvoice())
        return true;
    // A code counts only when the options print codes, since it then shares the cell with the
    // PKWiU.
    const bool codes = Opcje().DrukujKodyTowarow;
    return AnyLine(*this, [codes](const TTowaryItem &line) {
        return !line.Pkwiu().isEmpty() || (codes && !line.Code().isEmpty());
    });
}

// Builds the titles in the order in which GetGridRow and GetKorektaGridRow write their cells. The
// same tests (NeedsPkwiuColumn, ShowsQuantities, HasLineDiscount, HasRateColumn, VatPerLine)
// decide in both places, so a change to a column has to be made here and in the rows together.
QString TCustomFaktura::GetLinesGridHeader() const
{
    const QString pkwiuCaption = CellText(Opcje().NazwaPKWiU);
    const bool quantities = ShowsQuantities();
    if (PrintsWithoutPrices()) {
        QString header = NeedsPkwiuColumn() ? QStringLiteral("lp|kod|") + pkwiuCaption + QStringLiteral("|nazwa")
                                            : QStringLiteral("lp|nazwa");
        if (quantities)
            header += QStringLiteral(u"|<right>ilość|jm");
        return header;
    }
    QString title = QStringLiteral("nazwa");
    // The one-line option yields two titles in one string, split by the '|', to match the two
    // cells NameCell returns in that mode.
    if (NeedsPkwiuColumn())
        title = Opcje().DrukujPKWiUwJednejLinii ? QStringLiteral("PKWiU|nazwa<br>[kod] opis")
                                                : QStringLiteral("nazwa<br>[kod] ") + pkwiuCaption +
                                                      QStringLiteral(", opis");
    const QString c = CurrencySuffix(*this);
    QStringList cells{QStringLiteral("lp"), title};
    // Each line of a two-line caption stands right: a line break ends the
    // alignment of the line before it.
    auto right = [&cells](QString text) {
        // "cena<br>netto" becomes "<right>cena<br><right>netto". The text is taken by value, so
        // the replacement leaves the caller's string alone.
        cells << kRight + text.replace(QStringLiteral("<br>"), QStringLiteral("<br>") + kRight);
    };
    const bool gross = PricesIncludeVat();
    // Without a rate column there is no net or gross to tell apart, so the captions say plain
    // "cena" and "wartość". The price title comes along with the quantity titles.
    if (!HasRateColumn(*this)) {
        if (quantities) {
            right(QStringLiteral(u"ilość"));
            cells << QStringLiteral("jm");
            right(QStringLiteral("cena"));
        }
        if (HasLineDiscount()) {
            right(QStringLiteral("rabat<br>%"));
            right(QStringLiteral("cena<br>z rabatem") + c);
        }
        right(QStringLiteral(u"wartość") + c);
        return cells.join(QLatin1Char('|'));
    }
    if (quantities) {
        right(QStringLiteral(u"ilość"));
        cells << QStringLiteral("jm");
    }
    // With a rate column the price has its title even when the quantities are hidden.
    right((gross ? QStringLiteral("cena<br>brutto") : QStringLiteral("cena<br>netto")) + c);
    right(QStringLiteral("stawka<br>VAT"));
    if (HasLineDiscount()) {
        right(QStringLiteral("rabat<br>%"));
        right(QStringLiteral("cena<br>z rabatem") + c);
    }
    // The value follows the basis of the prices, and the other basis comes after the VAT. A
    // document with net prices ends in net value, VAT, gross value; one with gross prices ends in
    // gross value, VAT, net value.
    right((gross ? QStringLiteral(u"wartość<br>brutto") : QStringLiteral(u"wartość<br>netto")) + c);
    if (VatPerLine()) {
        right(QStringLiteral("kwota<br>VAT") + c);
        right((gross ? QStringLiteral(u"wartość<br>netto") : QStringLiteral(u"wartość<br>brutto")) + c);
    }
    return cells.join(QLatin1Char('|'));
}

QString TCustomFaktura::OpisHtmlDoListy() const
{
    QString text = QStringLiteral("<b>") + EscapeMarkup(GetTitle()) + QStringLiteral("</b>") + kLineBreak +
                   DaneShortHtml(DaneKontrahenta) + kLineBreak +
                   Format(u"<b>%s</b> (%s)", {AmountTextOf(*this, GetGrossTotal()), AmountTextOf(*this, GetNetTotal())});
    // Both marks go to the front, the later one outermost: a correction without VAT starts with
    // "BEZ VAT • " and then "KOREKTA".
    if (Correction())
        text.prepend(QStringLiteral("<u>KOREKTA</u> "));
    if (WithoutVat())
        text.prepend(QStringLiteral(u"BEZ VAT • "));
    // Replacing at the end also catches line breaks that came in with the inserted texts.
    text.replace(kLineBreak, QStringLiteral("<br>"));
    return text;
}

QString TCustomFaktura::ExportRow(QChar separator) const
{
    // The fields run in the order of ExportHeader: the general ones, the firm, the contractor, the
    // lines, then net, gross and VAT. The separator follows each amount too, so the row ends with
    // one. Reordering here means reordering the header.
    const QString sep(separator);
    QString row = TvqxGenericItem::ExportRow(separator) + DaneExportRow(DaneFirmy, sep) + sep +
                  DaneExportRow(DaneKontrahenta, sep) + sep + SeparatedField(GetLinesText(), separator) + sep;
    for (Money m : {GetNetTotal(), GetGrossTotal(), GetVatTotal()})
        row += AmountTextOf(*this, m) + sep;
    return row;
}

QString TCustomFaktura::ExportHeader(QChar separator) const
{
    const QString sep(separator);
    // The party titles stand twice, first for the firm and then for the contractor.
    QString header = TvqxGenericItem::ExportHeader(separator) + DaneExportHeader(sep) + sep + DaneExportHeader(sep) + sep;
    for (const char16_t *name : {u"lista towarów", u"netto", u"brutto", u"VAT"})
        header += QString::fromUtf16(name) + sep;
    return header;
}

// ---- a line's rows ----

TTowaryItem::TGridColumns TTowaryItem::GridColumnsOf(const TCustomFaktura &doc)
{
    // These answers look through the document's lines, so a caller printing many rows should ask
    // once and pass the result to the rows. It must be asked again after the lines change.
    TGridColumns columns;
    columns.Pkwiu = doc.NeedsPkwiuColumn();
    columns.Quantities = doc.ShowsQuantities();
    columns.Discount = doc.HasLineDiscount();
    return columns;
}

QString TTowaryItem::GetGridRow(const TCustomFaktura &doc, int rowNumber) const
{
    // Convenient for a single row; it examines the whole document on every call.
    return GetGridRow(doc, rowNumber, GridColumnsOf(doc));
}

QString TTowaryItem::GetKorektaGridRow(const TCustomFaktura &doc, int rowNumber) const
{
    return GetKorektaGridRow(doc, rowNumber, GridColumnsOf(doc));
}

// Writes one row as cells opened by '|', the first one being the row number. With quantities and a
// rate column the order is number, name, quantity, unit, price, rate, discount cells, value, and
// the VAT pair at the end.
QString TTowaryItem::GetGridRow(const TCustomFaktura &doc, int rowNumber, const TGridColumns &columns) const
{
    QString name = NameCell(*this, doc, columns.Pkwiu);
    if (!Description().isEmpty())
        name += QStringLiteral("<br><i>") + CellText(Description());
    QString row = kRight + QString::number(rowNumber) + QLatin1Char('|') + name;
    // A line priced as a whole leaves its quantity and unit cells empty instead of showing "1" and
    // a dash.
    if (columns.Quantities)
        row += IsWholeLine(*this) ? QStringLiteral("||")
                                  : QLatin1Char('|') + kRight + Format(u"%g", {QuantityOf(*this)}) +
                                        QLatin1Char('|') + CellText(Unit());
    // The header without prices ends at the unit, so the row has to end there as well.
    if (doc.PrintsWithoutPrices())
        return row;
    if (HasRateColumn(doc))
        row += QLatin1Char('|') + kRight + doc.FormatPrice(Price()) + QLatin1Char('|') + kRight +
               VatRateText(VatRate());
    else if (!IsWholeLine(*this))
        row += QLatin1Char('|') + kRight + doc.FormatPrice(Price());
    if (columns.Discount)
        row += DiscountCells(*this, doc);
    row += QLatin1Char('|') + kRight + doc.FormatAmount(GetWartosc());
    // The value before this is in the basis of the prices, so the last cell shows the other one:
    // net when prices include VAT, gross otherwise.
    if (doc.VatPerLine())
        row += QLatin1Char('|') + kRight + doc.FormatAmount(GetVat()) + QLatin1Char('|') + kRight +
               doc.FormatAmount(doc.PricesIncludeVat() ? GetNet() : GetGross());
    return row;
}

// The row of a correction that shows the state before it: quantity, price, rate and amounts come
// from the "Before" values and stand in parentheses, so that 5 pieces read "(5)". The unit is
// printed plain, and the description is left out.
QString TTowaryItem::GetKorektaGridRow(const TCustomFaktura &doc, int rowNumber, const TGridColumns &columns) const
{
    QString row = kRight + QString::number(rowNumber) + QLatin1Char('|') + NameCell(*this, doc, columns.Pkwiu);
    if (columns.Quantities)
        row += QLatin1Char('|') + kRight + Format(u"(%g)", {double(QuantityBefore().Value())}) + QLatin1Char('|') +
               CellText(Unit());
    // Same end as in GetGridRow, so both kinds of row fit the header without prices.
    if (doc.PrintsWithoutPrices())
        return row;
    row += QLatin1Char('|') + kRight + Parenthesised(doc.FormatPrice(PriceBefore()));
    if (HasRateColumn(doc))
        row += QLatin1Char('|') + kRight + Parenthesised(VatRateText(VatRateBefore()));
    if (columns.Discount)
        row += DiscountCells(*this, doc);
    row += QLatin1Char('|') + kRight + Parenthesised(doc.FormatAmount(PriceBefore() * QuantityBefore()));
    // The parenthesised pair keeps the order of the ordinary row: VAT first, then the value in the
    // basis the prices do not use.
    if (doc.VatPerLine())
        row += QLatin1Char('|') + kRight + Parenthesised(doc.FormatAmount(GetVatBefore())) + QLatin1Char('|') + kRight +
               Parenthesised(doc.FormatAmount(doc.PricesIncludeVat() ? GetNetBefore() : GetGrossBefore()));
    return row;
}
