/*
 * Rewrites shortcut tags into plain markup, lays the result out and draws it on the print canvas.
 * ExpandPrintTags does the rewriting and TMarkupLayout measures and draws. PrintMarkupEx takes a
 * text line by line and breaks pages between lines, while the rectangle routines join the lines
 * into one block and never change the page. They share the current canvas and PrintState, and a
 * font set for one piece is not put back afterwards.
 */
#include "app/PrintMarkup.h"

#include "core/Money.h"
#include "core/Options.h"
#include "core/TextMarkup.h"
#include "app/MarkupText.h"
#include "app/PrintPage.h"
#include "app/TablePrint.h"
#include "app/PartyListTexts.h"

#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

void ReplaceCi(QString &text, const QString &from, const QString &to)
{
    if (text.contains(from, Qt::CaseInsensitive))
        text.replace(from, to, Qt::CaseInsensitive);
}

// The canvas font with the caller's font and size.
QFont BlockFont(const TPrintFont *font, int fontSize, QColor &color)
{
    // Changes the canvas as well as giving a result. The size is set after the font so that it
    // wins; 0 or less keeps the font's own. FontColor is read last, so a colour changed by setting
    // the font is the one returned.
    QPainter *c = PrintCanvas();
    if (font)
        SetCanvasFont(*font);
    QFont f = c ? c->font() : QFont();
    if (fontSize > 0) {
        f.setPointSizeF(fontSize);
        if (c)
            c->setFont(f);
    }
    color = PrintState().FontColor;
    return f;
}

// The shortcut tags a text holds, by a single pass over its '<' marks, so that
// texts without them (most table cells) skip the rewriting.
enum TShortcut : unsigned {
    scBr = 1u << 0,
    scHr = 1u << 1,
    scCenter = 1u << 2,
    scRight = 1u << 3,
    sc7pt = 1u << 4,
    scLeft = 1u << 5,
    scHalf = 1u << 6,
    scFont = 1u << 7,
    scIndent = 1u << 8,
};

unsigned ShortcutsIn(const QString &text)
{
    // A name is the run of letters and digits right after the mark, so a closing tag gives an
    // empty name and is skipped. A shortcut whose step in ExpandPrintTags tests a bit must be
    // recognised here too, or that step never runs.
    unsigned found = 0;
    for (qsizetype at = text.indexOf(u'<'); at >= 0; at = text.indexOf(u'<', at + 1)) {
        qsizetype end = at + 1;
        while (end < text.size() && text[end].isLetterOrNumber())
            ++end;
        // compared in place: a table of a thousand rows holds thousands of tags
        const QStringView name = QStringView(text).mid(at + 1, end - at - 1);
        if (name.isEmpty())
            continue;
        auto is = [&name](QStringView other) { return name.compare(other, Qt::CaseInsensitive) == 0; };
        if (is(u"br"))
            found |= scBr;
        else if (is(u"hr"))
            found |= scHr;
        else if (is(u"center"))
            found |= scCenter;
        else if (is(u"right"))
            found |= scRight;
        else if (is(u"7pt"))
            found |= sc7pt;
        else if (is(u"left"))
            found |= scLeft;
        else if (is(u"lefthalf") || is(u"righthalf"))
            found |= scHalf;
        else if (name.endsWith(u"font", Qt::CaseInsensitive) && !is(u"font"))
            found |= scFont;
        else if (is(u"ind") || name.startsWith(u"proc", Qt::CaseInsensitive))
            found |= scIndent;
    }
    return found;
}

bool IsPageTag(const QString &line)
{
    return line.compare(u"<newpage>", Qt::CaseInsensitive) == 0 ||
           line.compare(u"<halfpage>", Qt::CaseInsensitive) == 0;
}

} // namespace

QString FontToTags(const TPrintFont &font)
{
    // Styles the font lacks are written as closing tags, so that bold, italics or underline opened
    // earlier in the text do not run on into it.
    return QStringLiteral("<font face=\"%1\" size=\"%2\">").arg(font.Name).arg(font.Size) +
           (font.Italic ? QStringLiteral("<i>") : QStringLiteral("</i>")) +
           (font.Bold ? QStringLiteral("<b>") : QStringLiteral("</b>")) +
           (font.Underline ? QStringLiteral("<u>") : QStringLiteral("</u>"));
}

void ConvertIndentTags(int dpi, QString &text)
{
    // Turns positions into device dots; a second run would scale them again. At 600 dpi an x of 48
    // becomes 48 * 600 / 96 = 300, and 50% of a text area starting at 100 and 4000 wide becomes
    // 100 + 2000 = 2100.
    qsizetype from = 0;
    while (true) {
        const qsizetype ind = text.indexOf(u"<ind ", from, Qt::CaseInsensitive);
        const qsizetype proc = text.indexOf(u"<proc", from, Qt::CaseInsensitive);
        const qsizetype start = ind < 0 ? proc : proc < 0 ? ind : std::min(ind, proc);
        if (start < 0)
            return;
        const qsizetype end = text.indexOf(u'>', start);
        if (end < 0)
            return;
        // Steps past this tag before the checks, so each continue below leaves an unreadable tag
        // as it stands and the search still moves on.
        from = start + 1;
        const QString tag = text.mid(start, end - start + 1);
        const qsizetype x = tag.indexOf(u"x=", 0, Qt::CaseInsensitive);
        if (x < 0 || x + 2 >= tag.size() || tag[x + 2] != u'"')
            continue;
        const qsizetype close = tag.indexOf(u'"', x + 3);
        if (close < 0)
            continue;
        QString value = tag.mid(x + 3, close - x - 3).trimmed();
        const bool percent = value.endsWith(u'%');
        if (percent)
            value.chop(1);
        bool ok = false;
        double n = value.toDouble(&ok);
        if (!ok || n == 0 || !std::isfinite(n))
            continue;
        // A position far off any page (a slip in a template) is held there
        // instead of failing the whole printout with a number out of range.
        const double most = percent ? 1000.0 : 100000.0;
        n = std::clamp(n, -most, most);
        const TPrintState &s = PrintState();
        const qint64 d = percent ? s.TextRect.Left + RoundHalfUp((long double)n * s.TextWidth * 0.01L)
                                 : RoundHalfUp((long double)n * dpi / 96.0L);
        // The whole tag is replaced: a proc tag comes out as ind too, and other attributes are
        // dropped.
        const QString replacement = QStringLiteral("<ind x=\"%1\">").arg(d);
        text.replace(start, end - start + 1, replacement);
        from = start + replacement.size();
    }
}

// The order of the steps matters: lines are joined near the end because the earlier steps still
// look for CR LF.
bool ExpandPrintTags(QString &text, bool joinLines, bool barsToBreaks, bool)
{
    if (text.contains(u'\n') && !text.contains(kCrLfText)) // lone line feeds count as line ends
        text.replace(u'\n', kCrLfText);
    unsigned tags = ShortcutsIn(text);
    if (tags & scBr)
        ReplaceCi(text, QStringLiteral("<br>"), kCrLfText);
    if (joinLines && (tags & scHr))
        ReplaceCi(text, QStringLiteral("<hr>") + kCrLfText, QStringLiteral("<hr>"));
    if (barsToBreaks && text.contains(u'|')) {
        text.replace(u'|', QStringLiteral("<br>"));
        // The mask was taken before these breaks existed; without the bit, the indent step below
        // could miss them.
        tags |= scBr;
    }
    const bool lines = text.contains(kCrLfText);
    // This test only decides whether to split. A line is dropped when it begins with the slashes,
    // leading spaces aside; without joinLines it stays as an empty line.
    if (text.contains(u"//")) {
        QStringList parts = text.split(kCrLfText);
        for (QString &line : parts)
            if (line.trimmed().startsWith(u"//"))
                line.clear();
        if (joinLines)
            parts.removeAll(QString());
        text = parts.join(kCrLfText);
    } else if (joinLines && lines && (text.contains(kCrLfText + kCrLfText) || text.startsWith(kCrLfText) || text.endsWith(kCrLfText))) {
        QStringList parts = text.split(kCrLfText);
        parts.removeAll(QString());
        text = parts.join(kCrLfText);
    }
    if (tags & (scBr | scHr)) {
        ReplaceCi(text, QStringLiteral("<br>_"), QStringLiteral("<br>   "));
        ReplaceCi(text, QStringLiteral("<hr>_"), QStringLiteral("<hr>   "));
        ReplaceCi(text, QStringLiteral("<br>."), QStringLiteral("<br>   "));
        ReplaceCi(text, QStringLiteral("<hr>."), QStringLiteral("<hr>   "));
    }
    // The line end becomes a br here even without joinLines; PrintMarkupEx later turns it back
    // into a line end, keeping the three spaces.
    if (lines)
        text.replace(kCrLfText + QLatin1Char('.'), QStringLiteral("<br>   "));
    if (tags & scCenter)
        ReplaceCi(text, QStringLiteral("<center>"), QStringLiteral("<p align=\"alCenter\">"));
    if (tags & scRight)
        ReplaceCi(text, QStringLiteral("<right>"), QStringLiteral("<p align=\"alRight\">"));
    if (tags & sc7pt)
        ReplaceCi(text, QStringLiteral("<7pt>"), QStringLiteral("<font size=\"7pt\">"));
    if (tags & scLeft)
        ReplaceCi(text, QStringLiteral("<left>"), QStringLiteral("<p align=\"alLeft\">"));
    if (tags & scHalf) {
        // Has to follow the step that turns bars into breaks, or the bar written for righthalf
        // would become a break itself.
        ReplaceCi(text, QStringLiteral("<lefthalf>"), QStringLiteral("<half>"));
        ReplaceCi(text, QStringLiteral("<righthalf>"), QStringLiteral("|"));
    }
    if (tags & scFont) {
        // Renamed before the table below is applied, so that in invoice mode the general names
        // pick up the invoice fonts.
        if (PrintState().InvoiceMode) {
            ReplaceCi(text, QStringLiteral("<opisfont>"), QStringLiteral("<fakturaopisfont>"));
            ReplaceCi(text, QStringLiteral("<textfont>"), QStringLiteral("<fakturatextfont>"));
            ReplaceCi(text, QStringLiteral("<titlefont>"), QStringLiteral("<fakturatitlefont>"));
        }
        const TOpcje &o = Opcje();
        const std::pair<const char16_t *, const TPrintFont *> fonts[] = {
            {u"<opisfont>", &o.OpisFont},
            {u"<textfont>", &o.TextFont},
            {u"<titlefont>", &o.TitleFont},
            {u"<kopertafont>", &o.KopertaFont},
            {u"<okienkofont>", &o.OkienkoFont},
            {u"<fakturaopisfont>", &o.FakturaOpisFont},
            {u"<fakturafont>", &o.FakturaTextFont},
            {u"<fakturatextfont>", &o.FakturaTextFont},
            {u"<fakturatitlefont>", &o.FakturaTitleFont},
        };
        for (const auto &[tag, font] : fonts)
            ReplaceCi(text, QString::fromUtf16(tag), FontToTags(*font));
    }
    if (joinLines && text.contains(kCrLfText))
        text.replace(kCrLfText, QStringLiteral("<br>"));
    // Percent positions use the text area PrintState holds at this moment, so it must already be
    // that of the page drawn on.
    if (tags & scIndent)
        ConvertIndentTags(PrintState().DpiX, text);
    return true;
}

void ExpandPrintTagsJoined(QString &text, bool joinLines) { ExpandPrintTags(text, joinLines, false, false); }

void DrawLowerPageNumber()
{
    // PrintMarkupEx calls this after each block, and Numbered keeps the number from being drawn
    // twice on a page. Lengths are in tenths of a millimetre, so the box is 20 mm wide and 10 mm
    // high.
    TPrintState &s = PrintState();
    if (!s.CurrentPage || s.CurrentPage->Numbered || s.InvoiceMode || GetRelativePageNumber() <= 1)
        return;
    s.CurrentPage->Numbered = true;
    QSize size;
    DrawTextInRect(nullptr, s.TextRect.Right, s.TextRect.Bottom, s.TextRect.Right + MmToDeviceX(200),
                   s.TextRect.Bottom + MmToDeviceY(100), QString::number(GetRelativePageNumber()), 0, nullptr, size);
}

bool PrintMarkup(tVqxObject *item, const QString &title, const QString &text)
{
    return PrintMarkupEx(item, TPrintKind::Wydruk, title, text, nullptr, -1, 2, 0);
}

bool PrintMarkupEx(tVqxObject *item, TPrintKind kind, const QString &title, const QString &text, const TPrintFont *font,
                   int fontSize, int lineGap, int startY)
{
    // Only startY 0 owns the printout. The guard is set once BeginPrintDocument has succeeded and
    // is destroyed on every way out, an exception included.
    const bool own = startY == 0;
    std::optional<TOpenPrintout> open;
    if (own) {
        if (!BeginPrintDocument(item, kind, title))
            return false;
        open.emplace();
    }
    QPainter *canvas = PrintCanvas();
    if (!canvas)
        return false;
    TPrintState &s = PrintState();
    QColor color;
    QFont blockFont = BlockFont(font, fontSize, color);
    TDeviceRect rect = s.TextRect;
    if (startY > 0)
        rect.Top = startY;
    int y = rect.Top;
    QString expanded = text;
    // Lines stay apart so that each becomes a block, and bars stay for the table rows. The br tags
    // must turn into line ends before the paragraph sign becomes br, or a break meant to stay
    // inside a block would split it.
    ExpandPrintTags(expanded, false, false);
    ReplaceCi(expanded, QStringLiteral("<br>"), kCrLfText);
    expanded.replace(QChar(0xB6), QStringLiteral("<br>"));
    bool inTable = false;
    QStringList rows;
    QString tableLine;
    bool right = false, centre = false;
    for (QString line : expanded.split(kCrLfText)) {
        if (line.startsWith(u"//"))
            continue;
        if (line.startsWith(u"<table", Qt::CaseInsensitive)) {
            inTable = true;
            // Rows are only gathered until the closing tag, which is what draws them.
            tableLine = line;
            rows.clear();
            continue;
        }
        if (line.startsWith(u"</table>", Qt::CaseInsensitive)) {
            if (inTable) {
                inTable = false;
                PrintMarkupTable(y, rect, rows, tableLine);
                // Text after a table goes on in the options' font, so the caller's font and
                // fontSize hold only up to the first table.
                SetCanvasFont(s.InvoiceMode ? Opcje().FakturaTextFont : Opcje().TextFont);
                blockFont = canvas->font();
                color = s.FontColor;
            }
            continue;
        }
        if (inTable) {
            rows << line;
            continue;
        }
        // alignment carries over to the following lines
        if (line.contains(u"<p", Qt::CaseInsensitive)) {
            if (line.contains(u"\"alRight\"", Qt::CaseInsensitive))
                right = true;
            if (line.contains(u"\"alCenter\"", Qt::CaseInsensitive))
                centre = true;
            if (line.contains(u"\"alLeft\"", Qt::CaseInsensitive))
                right = centre = false;
        }
        if (right && !line.contains(u"\"alRight\"", Qt::CaseInsensitive))
            line += QStringLiteral("<p align=\"alRight\">");
        if (centre && !line.contains(u"\"alCenter\"", Qt::CaseInsensitive))
            line += QStringLiteral("<p align=\"alCenter\">");
        const bool pageTag = IsPageTag(line);
        std::optional<TMarkupLayout> layout;
        int height = 0;
        if (!pageTag) {
            layout.emplace(line, blockFont, color, canvas->device(), rect.Width(), rect.Left);
            height = qCeil(layout->Size().height());
        }
        const bool newPage = line.compare(u"<newpage>", Qt::CaseInsensitive) == 0;
        // A block moves to the next page whole: with a text area from 100 to 1000, y 950 and
        // height 80 reach 1030, so it is drawn at the new page's top. The test against Top keeps a
        // block taller than the page from leaving an empty page before it.
        if (newPage || (y + height > s.TextRect.Bottom && y > s.TextRect.Top)) {
            TLastDC dc;
            SaveCanvasState(*canvas, dc);
            NewPrintPage();
            RestoreCanvasState(dc, *canvas);
            rect = s.TextRect;
            y = rect.Top;
        } else if (line.compare(u"<halfpage>", Qt::CaseInsensitive) == 0) {
            // In tenths of a millimetre like lineGap, so 1 mm below the middle of the text area.
            y = (s.TextRect.Top + s.TextRect.Bottom) / 2 + MmToDeviceY(10);
        }
        if (layout) {
            layout->Draw(*canvas, rect.Left, y);
            y += height + MmToDeviceY(lineGap);
        }
        DrawLowerPageNumber();
    }
    if (!own)
        return true;
    EndPrintDocument();
    return s.Printed || s.NotPrinted;
}

void DrawMarkupInRect(const QString &text, const TDeviceRect &rect, const TPrintFont *font, int fontSize, int align,
                      QSize &size)
{
    QPainter *canvas = PrintCanvas();
    if (!canvas) {
        size = QSize();
        return;
    }
    QColor color;
    const QFont f = BlockFont(font, fontSize, color);
    QString expanded = text;
    // The joined text is one layout, and rect.Bottom is not looked at: a long text runs on below
    // the rectangle.
    ExpandPrintTagsJoined(expanded, true);
    TMarkupLayout layout(expanded, f, color, canvas->device(), rect.Width(), rect.Left);
    const int width = qCeil(layout.Size().width());
    int left = rect.Left;
    if (align == 1)
        left = (rect.Left + rect.Right) / 2 - width / 2;
    else if (align == 2)
        left = rect.Right - width;
    // The layout was made for the rectangle's full width. Once the block is shifted, lines aligned
    // inside it must keep to its own width, or they could land past the right edge.
    if (left != rect.Left)
        layout.SetAlignWidth(width);
    layout.Draw(*canvas, left, rect.Top);
    size = QSize(width, qCeil(layout.Size().height()));
}

void DrawMarkupAt(int *y, const QString &text, TDeviceRect rect, const TPrintFont *font, int fontSize, int align,
                  QSize &size)
{
    if (y)
        rect.Top = *y;
    DrawMarkupInRect(text, rect, font, fontSize, align, size);
    if (y)
        *y += size.height();
}

void DrawStackedTexts(const TDeviceRect &rect, const QStringList &texts, const TPrintFont &evenFont,
                      const TPrintFont &oddFont, QSize &size)
{
    // DrawMarkupAt moves y on by each height: texts of 40 and 60 from Top 200 leave it at 300, a
    // height of 100.
    int y = rect.Top;
    int widest = 0;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        QSize one;
        DrawMarkupAt(&y, texts[i], rect, i % 2 == 0 ? &evenFont : &oddFont, -1, 0, one);
        widest = std::max(widest, one.width());
    }
    size = QSize(widest, y - rect.Top);
}

void DrawLabelValueColumns(const TDeviceRect &rect, const QStringList &texts, const TPrintFont &labelFont,
                           const TPrintFont &valueFont, int gap, QSize &size)
{
    int used = 0, tallest = 0;
    for (qsizetype i = 0; i < texts.size(); i += 2) {
        // With an odd count the last label gets an empty value instead of reading past the list.
        const QStringList pair{texts[i], i + 1 < texts.size() ? texts[i + 1] : QString()};
        TDeviceRect column = rect;
        column.Left = rect.Left + used;
        QSize one;
        DrawStackedTexts(column, pair, labelFont, valueFont, one);
        // The next column starts after the wider text of this pair and keeps the right edge, so
        // its room shrinks. The gap follows the last column too: widths 300 and 200 with a gap of
        // 20 dots give 540.
        used += one.width() + MmToDeviceX(gap);
        tallest = std::max(tallest, one.height());
    }
    size = QSize(used, tallest);
}

void DrawDaneText(int *y, const TDeviceRect &rect, const TDane &dane, bool showId, bool invoiceFont, QSize &size)
{
    DrawMarkupAt(y, DrawDaneTextMarkup(dane, showId, invoiceFont), rect, nullptr, -1, 0, size);
}
