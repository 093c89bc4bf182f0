/*
 * Turns the lines of a stocktaking document into text rows for the table printer and prints them
 * as one of two sheets. Both functions work alike: a caption row, one row per line, a total row,
 * then the settings with the texts above and below the table. A bar separates cells and <br>
 * starts a second line in a cell, so data texts pass through cell() first. The valued sheet may be
 * followed by the document's own form.
 */
#include "documents/RemanentPrint.h"

#include "core/DateTimeFormat.h"
#include "core/Format.h"
#include "core/Money.h"
#include "core/TextMarkup.h"
#include "documents/Faktura.h"
#include "documents/TowaryItem.h"
#include "documents/FakturaPrintout.h"
#include "app/TablePrint.h"

namespace {

// A data text inside a table cell: markup escaped, no cell separators.
QString cell(const QString &text) { return EscapeMarkup(text).replace(u'|', u'/'); }

// A quantity as a plain number; 0 is written.
QString quantity(Money value) { return value == Money() ? QStringLiteral("0") : CurrToStrShort(value); }

// A money × money value, rounded to the grosz once.
QString value(Money a, Money b) { return MoneyToText(MoneyProduct(a, b, kStepGrosz)); }

// Holds what both sheets share, so they differ only in title, autosized column and surrounding
// texts. The title goes in as markup, unescaped; the callers pass fixed words.
TTableSettings sheetSettings(const QString &title, int autosize)
{
    TTableSettings s;
    s.Header = true;
    s.Footer = false;
    s.TitleOnPage1 = true;
    s.Title = QStringLiteral("<titlefont>") + title;
    s.RuleAboveCaptions = s.RuleBelowCaptions = true;
    // Counted from 0, the index passed is that of the "nazwa" column in both sheets: 2 after lp
    // and kod, 1 where those two share a cell.
    s.AutosizeColumn = autosize;
    return s;
}

} // namespace

bool PrintSpisZNatury(TCustomFaktura *doc)
{
    if (!doc)
        return true;
    // The captions set the order of the cells; a column added here also needs its place in the
    // line rows and the total row.
    QStringList rows{QStringLiteral(u"<right>lp|kod|nazwa|pkwiu|stan ew.<br>jm|cena ew.<br>wartość|<right>ilość<br>"
                                    u"stwierdzona|<right>wycena<br>jedn.|<right>wartość zapasów<br>po wycenie")};
    const qsizetype count = doc->LineCount();
    for (qsizetype i = 0; i < count; ++i) {
        const TTowaryItem *l = doc->Line(i);
        if (!l)
            continue;
        // The last three cells are left to be filled in by hand: the counted quantity has only its
        // unit printed, the valuation and the value only "zł".
        rows << Format(u"<right>%d|%s|%s|%s|<b>%s</b><br>%s|<right>%s<br>%s|<i><br><right>%s|<i><br><right>"
                       u"             zł|<i><br><right>             zł",
                       {int(i) + 1, cell(l->Code()), cell(l->Name()), cell(l->Pkwiu()), quantity(l->Quantity()),
                        cell(l->Unit()), MoneyToText(l->RegisterPrice()), value(l->RegisterPrice(), l->Quantity()),
                        cell(l->Unit())});
    }
    // The empty cells put the sum in the sixth column, under the line values.
    rows << Format(u"||<right>RAZEM:|||<br><right><b>%s||<br>", {MoneyToText(doc->SumQuantityByPriceBefore())});
    TTableSettings s = sheetSettings(QStringLiteral("Spis z natury"), 2);
    s.TopText = QStringLiteral("Spis z natury, arkusz wydrukowano: <b>") + FormatDateByOption(Today()) +
                QStringLiteral(u"</b>.<br>Spis należy wycenić w ciągu 14 dni od jego sporządzenia.");
    s.BottomText = QStringLiteral(u"Spis zakończono na pozycji: ") + QString::number(count) +
                   QStringLiteral(u", wykreślono pozycji: 0<br>Spis wykonano dnia: _______________________, "
                                  u"zakończono o godzinie: _____<br>Imiona i nazwiska oraz podpisy osób obecnych przy "
                                  u"spisie:");
    PrintTable(doc, TPrintKind::Remanent, rows, QStringLiteral("Spis z natury"), s);
    SetPrinterLandscape(false);
    return true;
}

bool PrintRemanent(TCustomFaktura *doc)
{
    if (!doc)
        return true;
    QStringList rows{QStringLiteral(u"<right>lp<br>kod|nazwa<br>pkwiu, opis|stan ew.<br>jm|cena ew.<br>wartość|"
                                    u"<right>ilość<br>stwierdzona|<right>wycena<br>jedn.|<right>wartość zapasów<br>po "
                                    u"wycenie")};
    const qsizetype count = doc->LineCount();
    for (qsizetype i = 0; i < count; ++i) {
        const TTowaryItem *l = doc->Line(i);
        if (!l)
            continue;
        // Book figures come from the "before" fields and counted ones from the current fields. A
        // line with 10 before at 2,50 and now 8 at a register price of 2,40 shows 25,00 and 19,20.
        rows << Format(u"<right>%d<br>%s|%s<br><opisfont>%s · %s|<b>%s</b><br>%s|<right>%s<br>%s|<right>%s "
                       u"%s|<right>%s|<right>%s",
                       {int(i) + 1, cell(l->Code()), cell(l->Name()), cell(l->Pkwiu()), cell(l->Description()),
                        quantity(l->QuantityBefore()), cell(l->Unit()), MoneyToText(l->PriceBefore()),
                        value(l->PriceBefore(), l->QuantityBefore()), quantity(l->Quantity()), cell(l->Unit()),
                        MoneyToText(l->RegisterPrice()), value(l->RegisterPrice(), l->Quantity())});
    }
    // Two totals here: the book value under the fourth column and the register value under the
    // seventh.
    rows << Format(u"|<right><br>RAZEM:||<br><right><b>%s|||%s<br>",
                   {MoneyToText(doc->SumQuantityByPriceBefore()), MoneyToText(doc->GetRegisterValue())});
    TTableSettings s = sheetSettings(QStringLiteral("Remanent"), 1);
    // The document's sale date is printed as the day of the count, and its payment date, below the
    // table, as the day of the valuation.
    s.TopText = QStringLiteral("Remanent ze spisu z natury, arkusz wydrukowano: <b>") + FormatDateByOption(Today()) +
                QStringLiteral(u"</b>.<br>Arkusz po wycenie i korekcie w programie.Spis zakończono na pozycji: ") +
                QString::number(count) + QStringLiteral(u", wykreślono pozycji: 0<br>Spis wykonano dnia: ") +
                FormatDateByOption(doc->SaleDate());
    s.BottomText = QStringLiteral("Spis wyceniono dnia: ") + FormatDateByOption(doc->PaymentDate()) +
                   QStringLiteral(u". Imiona i nazwiska oraz podpisy osób obecnych przy spisie:");
    PrintTable(doc, TPrintKind::Remanent, rows, QStringLiteral("Remanent"), s);
    // Orientation is set back to portrait before the settlement form below is printed.
    SetPrinterLandscape(false);
    if (doc->GetNetTotal() != Money()) {
        doc->SetProForma(true);
        doc->SetCorrection(true);
        PrintFakturaForm(doc, false, 0);
    }
    return true;
}
