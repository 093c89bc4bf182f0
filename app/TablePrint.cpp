/*
 * Lays out tables given as lines of text, their cells parted by |, and draws them on the open
 * print canvas, turning the page where a row no longer fits. The table functions fill in the
 * settings and hand the rows to TTablePrinter, which works either in one go or in slices between
 * which the window can answer. Its phases run in a fixed order, as each needs the one before:
 * column widths need every row measured, row heights need the final widths, page turns need the
 * heights. A y position is carried through and ends just below the last row. Canvas, text area and
 * page come from the shared print state, so these functions draw within a printout already begun,
 * or begin one themselves.
 */
#include "app/TablePrint.h"

#include "core/ErrorRoutines.h"
#include "core/Money.h"
#include "core/Options.h"
#include "core/TextMarkup.h"
#include "app/MarkupText.h"
#include "app/PrintMarkup.h"
#include "platform/MemoryPolicy.h"

#include "ui/StepWork.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace {

// The most cells a row may have. It is checked once, after all rows are read, and a wider table
// raises an error before any cell is measured.
constexpr int MaxColumns = 256;

// One cell: its expanded markup and the layout it is drawn with. Measuring sets a layout made at
// the full table width, which FitLayout later keeps or replaces.
struct TCell {
    QString Text;
    // shared with the same cell laid out before in this printout (a copy's
    // table, a repeated value): never changed, its alignment width kept here
    std::shared_ptr<const TMarkupLayout> Layout;
    // At 0 the layout was made for the cell's own inner width. A layout kept from measuring was
    // made for a wider space, so the cell's inner width is given here when it is drawn.
    qreal AlignWidth = 0; // above 0: the lines aligned within it
};

// One line of the source. Cells is emptied once a row other than the first is drawn, but the row
// itself stays in the vector, because the footer and the row before it are found by the vector's
// size.
struct TRow {
    std::vector<TCell> Cells;
    bool Single = false;
    bool HasBreak = false;
    int Height = 0;
};

// Lays the table out and draws it a part at a time (Step), so that a long
// listing's printout goes in slices while the window answers: the rows
// read, the columns measured over every row, their widths, the rows'
// heights, the texts above, the rows drawn page by page, the texts below.
// Each call does at least one unit of the part under way.
class TTablePrinter {
public:
    // Needs an open canvas: PrintCanvas() is dereferenced here, and the reference is held for the
    // printer's whole life. The caller's rectangle and settings are copied, as later phases change
    // the rectangle and steps may run long after the call.
    TTablePrinter(const TDeviceRect &rect, const QStringList &rows, const TTableSettings &settings, int y)
        : m_rect(rect)
        , m_settings(settings)
        , m_canvas(*PrintCanvas())
        , m_source(rows)
        , m_y(y)
    {
        // Fonts the settings leave out come from the options. The cell fonts are made from these
        // two members once, and Layout tells them apart by address, so neither font may be
        // replaced later.
        const TOpcje &o = Opcje();
        m_captionFont = settings.CaptionFont.value_or(o.OpisFont);
        m_bodyFont = settings.BodyFont.value_or(o.TextFont);
        m_captionCellFont = CellFontOf(m_captionFont);
        m_bodyCellFont = CellFontOf(m_bodyFont);
        m_rows.reserve(rows.size());
    }

    // The whole table at once; y ends just below the last row.
    int Print(int &y)
    {
        TStepProgress progress;
        // A loop is needed even with an unlimited budget: Step also returns early when
        // ForgetMeasuredTextsInStep has not finished its part.
        while (!Step(std::numeric_limits<qint64>::max(), progress)) {
        }
        y = m_y;
        return m_y;
    }

    // A part of the work, until budgetNs is spent; true once the table is
    // drawn whole (Y() then just below its last row).
    bool Step(qint64 budgetNs, TStepProgress &progress)
    {
        QElapsedTimer timer;
        timer.start();
        const auto more = [&] { return timer.nsecsElapsed() < budgetNs; };
        // Counted from the source and not from m_rows, which grows while reading and is emptied
        // again in the Forget phase.
        const size_t n = m_source.size();
        const auto report = [&] {
            const qint64 part = qint64(n) + 1;
            // Four phases go through the rows, each worth n + 1, so an empty table still has some
            // length. With 9 rows a part is 10: four rows into Heights, the third of the four,
            // gives 2 * 10 + 4 = 24 of 41. The total is one above the highest count, so the count
            // stays below it even at the end.
            const qint64 done =
                m_phase >= TPhase::Forget ? 4 * part : qint64(int(m_phase) - 1) * part + qint64(m_next);
            progress = {done, 4 * part + 1, m_phase == TPhase::Rows ? QStringLiteral(u"Układam strony wydruku")
                                                                     : QStringLiteral(u"Przygotowuję wydruk")};
            return m_phase == TPhase::Done;
        };
        // What is left of the budget, held at 0 when a unit has overrun it, so that no negative
        // time is passed on.
        const auto left = [&] { return std::max<qint64>(0, budgetNs - timer.nsecsElapsed()); };
        do {
            // Layouts a long table gave up meanwhile go a part at a time.
            if (!ForgetMeasuredTextsInStep(left(), false))
                break;
            // A phase moves on in the same pass that handles its last row. With no rows it moves
            // on at once, so an empty table still gets its title, texts and captions.
            switch (m_phase) {
            case TPhase::Head:
                Head();
                m_phase = TPhase::Read;
                break;
            case TPhase::Read:
                if (m_next < n)
                    ReadRow(m_source.at(qsizetype(m_next++)));
                if (m_next >= n) {
                    // Must come before the first MeasureRow, which writes into m_widths by column
                    // number: this is where that vector gets its size.
                    CheckColumnCount();
                    m_phase = TPhase::Measure;
                    m_next = 0;
                }
                break;
            case TPhase::Measure:
                if (m_next < n)
                    MeasureRow(m_next++);
                if (m_next >= n) {
                    // Only now is the widest cell of every column known. This may also move m_rect
                    // sideways for an aligned table, so nothing that depends on the table's left
                    // edge is drawn earlier.
                    SizeColumns();
                    m_phase = TPhase::Heights;
                    m_next = 0;
                }
                break;
            case TPhase::Heights:
                if (m_next < n)
                    RowHeight(m_next++);
                if (m_next >= n) {
                    // The first drawing of the table happens here, after the columns are sized, so
                    // the captions above it use the rectangle as aligned.
                    Top();
                    m_phase = TPhase::Rows;
                    m_next = 0;
                }
                break;
            case TPhase::Rows:
                if (m_next < n)
                    PlaceRow(m_next++);
                if (m_next >= n) {
                    Bottom();
                    m_phase = m_forgetAtEnd ? TPhase::Forget : TPhase::Done;
                }
                break;
            case TPhase::Forget:
                // A long listing's rows and layouts are not needed once it is
                // drawn: they go in slices, not all at once as the printout
                // ends (MemoryPolicy.h: the blocks filed in the slices too).
                if (!m_rows.empty()) {
                    NoteBlocksFreedInSlices();
                    // At least one row goes in each pass, even with the budget spent, so the phase
                    // always gets nearer to its end.
                    do
                        m_rows.pop_back();
                    while (!m_rows.empty() && more());
                    // pop_back leaves the vector's capacity in place; the swap with an empty one
                    // gives that memory back too.
                    if (m_rows.empty())
                        std::vector<TRow>().swap(m_rows);
                } else if (ForgetMeasuredTextsInStep(left(), true)) {
                    m_phase = TPhase::Done;
                }
                break;
            case TPhase::Done:
                break;
            }
        } while (m_phase != TPhase::Done && more());
        return report();
    }

    // The layouts measured forgotten in the last steps (a printout of the
    // table alone, laid out in slices).
    void ForgetAtEnd() { m_forgetAtEnd = true; }

private:
    enum class TPhase { Head, Read, Measure, Heights, Rows, Forget, Done };

    // Takes the line by value, as the tags are expanded in place. Splitting comes after the
    // expansion and keeps empty parts: "a||b" makes three cells and an empty line makes one. A row
    // therefore has at least one cell, which the code for single rows relies on when it reads
    // Cells[0].
    void ReadRow(QString line)
    {
        ReplaceFontPlaceholders(line, m_bodyFont, m_captionFont);
        ExpandPrintTagsJoined(line, true);
        TRow row;
        const QStringList cells = line.split(u'|');
        row.Single = cells.size() == 1;
        row.HasBreak = line.contains(u"<br>", Qt::CaseInsensitive);
        for (const QString &cell : cells)
            row.Cells.push_back(TCell{cell, nullptr, 0});
        m_columns = std::max(m_columns, row.Cells.size());
        m_rows.push_back(std::move(row));
    }

    // The canvas saved, the texts around the table made, the title measured.
    void Head()
    {
        // Saved before the first font change and put back in Bottom, so the caller gets the canvas
        // back as it was.
        SaveCanvasState(m_canvas, m_saved);
        const TPrintState &s = PrintState();
        // An empty text must stay empty, without the font tag in front: later phases test these
        // strings with isEmpty to decide whether to draw them and leave room for them.
        auto prepare = [](const QString &text) {
            if (text.isEmpty())
                return QString();
            QString prepared = QStringLiteral("<textfont>") + text;
            ExpandPrintTags(prepared, true, true);
            return prepared;
        };
        m_title = prepare(m_settings.Title);
        m_topText = prepare(m_settings.TopText);
        m_bottomText = prepare(m_settings.BottomText);
        m_topLeft = prepare(m_settings.TopLeftCaption);
        m_topRight = prepare(m_settings.TopRightCaption);
        m_bottomLeft = prepare(m_settings.BottomLeftCaption);
        m_bottomRight = prepare(m_settings.BottomRightCaption);
        // Where the title goes on the table's first page. It is kept because m_y moves past the
        // title here, while the title itself is drawn only in PageSetUp, after the columns are
        // sized.
        m_titleTop = m_y;
        int titleHeight = 0;
        if (!m_title.isEmpty()) {
            SetCanvasFont(m_bodyFont);
            titleHeight =
                qCeil(MeasureMarkup(m_canvas, m_title, m_canvas.font(), s.TextRect.Width(), m_rect.Left).height());
            m_y += titleHeight;
        }
        // Where rows begin on the table's later pages when it has a title: the title is drawn
        // again at the top of the text area, with a gap under it.
        m_laterRowsTop = s.TextRect.Top + (m_title.isEmpty() ? 0 : titleHeight + MmToDeviceY(20));
    }

    // The texts and captions above the table, its first page set up.
    void Top()
    {
        QSize size;
        if (!m_topText.isEmpty())
            DrawMarkupAt(&m_y, m_topText, m_rect, &m_bodyFont, -1, 0, size);
        if (!m_topText.isEmpty() && !(m_topLeft + m_topRight).isEmpty() && m_settings.RuleAboveCaptions)
            DrawHorizontalLine(m_y, m_rect.Left, 5, m_y + MmToDeviceY(5), 5, m_rect.Right);
        if (!(m_topLeft + m_topRight).isEmpty())
            DrawTwoColumnRow(m_y, m_topLeft, m_topRight, m_rect, m_bodyFont);
        m_y += MmToDeviceY(15);
        m_page = 0;
        PageSetUp();
        m_rowsOnPage = 0;
    }

    // Run for the table's first page and after each page turn, so it must find m_page already
    // counted up: from the second page on it adds the lower page number and draws the title at the
    // top of the text area, whatever TitleOnPage1 says.
    void PageSetUp()
    {
        const TPrintState &s = PrintState();
        SetCanvasFont(m_bodyFont);
        if (m_page > 0 && m_settings.PageMarks)
            DrawLowerPageNumber();
        if (!m_title.isEmpty() && (m_page > 0 || m_settings.TitleOnPage1)) {
            const int top = m_page > 0 ? s.TextRect.Top : m_titleTop;
            TMarkupLayout layout(m_title, m_canvas.font(), PrintState().FontColor, m_canvas.device(),
                                 s.TextRect.Width(), s.TextRect.Left);
            layout.Draw(m_canvas, s.TextRect.Left, top);
        }
    }

    // The row drawn, on a new page (the header repeated) when it does not fit.
    void PlaceRow(size_t i)
    {
        const TPrintState &s = PrintState();
        TRow &row = m_rows[i];
        // A row ending exactly at the bottom still fits: with the bottom at 1000, a row of 50 at
        // 950 stays and one of 60 moves on. The first row on a page is drawn there however tall it
        // is, as a turn would only leave a page without rows behind.
        if (m_y + row.Height > m_rect.Bottom && m_rowsOnPage > 0) {
            QSize size;
            // Drawn before the page is turned, as the mark belongs on the page being left. Only
            // the table's first page gets it.
            if (m_page == 0 && m_settings.PageMarks)
                DrawTextInRect(nullptr, s.TextRect.Right, s.TextRect.Bottom, s.TextRect.Right + MmToDeviceX(200),
                               s.TextRect.Bottom + MmToDeviceY(100), QStringLiteral(">>"), 0, nullptr, size);
            TLastDC dc;
            // The canvas state is carried over the page turn, so the new page goes on with the
            // settings the old one had.
            SaveCanvasState(m_canvas, dc);
            NewPrintPage();
            RestoreCanvasState(dc, m_canvas);
            ++m_page;
            m_rect.Top = s.TextRect.Top;
            // The caller's rectangle limits the height on the first page only; later pages use the
            // whole text area. Left and Right stay as they are, so the columns line up from page
            // to page.
            m_rect.Bottom = s.TextRect.Bottom;
            if (m_settings.PageMarks)
                DrawTextBox(nullptr, s.TextRect.Left, s.TextRect.Top - MmToDeviceY(50), s.TextRect.Right,
                            QStringLiteral("str. ") + QString::number(GetRelativePageNumber()), 0, &m_bodyFont, size);
            m_y = m_title.isEmpty() ? m_rect.Top : m_laterRowsTop;
            PageSetUp();
            m_rowsOnPage = 0;
            if (m_settings.Header && i > 0) {
                // The header is counted as a row on the page, and the row that caused the turn is
                // then drawn below it without another check of the room.
                DrawRow(0, m_y);
                m_y += m_rows[0].Height;
                ++m_rowsOnPage;
            }
        }
        DrawRow(i, m_y);
        m_y += row.Height;
        ++m_rowsOnPage;
        // A row drawn is not read again (the header is, on every page): its
        // layouts go now, not all at once after the last row.
        if (i > 0)
            std::vector<TCell>().swap(row.Cells);
    }

    // The texts and captions below the table, the canvas as it was.
    void Bottom()
    {
        QSize size;
        // A separate position is used from here on: m_y stays just below the last row, so the y
        // handed back to the caller does not include the captions and text under the table.
        int below = m_y + MmToDeviceY(5);
        if (!(m_bottomLeft + m_bottomRight).isEmpty())
            DrawTwoColumnRow(below, m_bottomLeft, m_bottomRight, m_rect, m_bodyFont);
        if (!m_bottomText.isEmpty() && !(m_bottomLeft + m_bottomRight).isEmpty() && m_settings.RuleBelowCaptions)
            DrawHorizontalLine(below, m_rect.Left, 5, below + MmToDeviceY(5), 5, m_rect.Right);
        if (!m_bottomText.isEmpty())
            DrawMarkupAt(&below, m_bottomText, m_rect, &m_captionFont, -1, 0, size);
        RestoreCanvasState(m_saved, m_canvas);
    }

private:
    // Tells the footer by its being the last of m_rows, so it may be asked only when every row has
    // been read and before the Forget phase takes rows away.
    bool IsCaptionRow(size_t i) const
    {
        return (m_settings.Header && i == 0) || (m_settings.Footer && i + 1 == m_rows.size());
    }

    // Must return a reference to the member itself: Layout picks the ready-made cell font by the
    // address of the font it is given.
    const TPrintFont &RowFont(size_t i) const { return IsCaptionRow(i) ? m_captionFont : m_bodyFont; }
    // The footer row (not a lone header, not a single cell) is laid out in
    // the caption font but drawn in the body font.
    bool IsDrawnInBodyFont(size_t i) const
    {
        return m_settings.Footer && i + 1 == m_rows.size() && !(m_settings.Header && i == 0) && !m_rows[i].Single;
    }

    // A table font as its cells are laid out in. The two fonts of a table are
    // made once: every cell then holds the same font, which compares with
    // another at once and costs its layout no font of its own.
    struct TCellFont {
        QFont Font;
        QColor Color;
    };

    static TCellFont CellFontOf(const TPrintFont &font)
    {
        // The colour number holds red in its lowest byte, then green, then blue: 0x0080FF gives
        // red 255, green 128, blue 0.
        const int c = font.Color;
        return {QFontFromPrintFont(font), QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF)};
    }

    std::shared_ptr<const TMarkupLayout> Layout(const QString &text, const TPrintFont &font, qreal width,
                                                qreal originX)
    {
        // The fonts are compared by address, not by value. A copy of one of the table's fonts
        // would look the same on paper but have its QFont made anew at every call.
        const TCellFont &cell = &font == &m_captionFont ? m_captionCellFont
                                : &font == &m_bodyFont  ? m_bodyCellFont
                                                        : (m_otherCellFont = CellFontOf(font));
        return SharedMarkupLayout(text, cell.Font, cell.Color, m_canvas.device(), width, originX);
    }

    void CheckColumnCount()
    {
        if (m_columns > size_t(MaxColumns))
            RaiseError(TableTooWideMessage);
        m_widths.assign(m_columns, 0);
    }

    // The row's cells laid out at the full width: its columns at least as wide.
    void MeasureRow(size_t i)
    {
        // Twice the padding RowHeight takes off again. With a unit of 5, a text 100 wide asks for
        // a column of 120 and gets 110 inside it, so if the columns are not shrunk it fits without
        // being laid out again.
        const int extraW = 4 * MmToDeviceX(5);
        const int available = m_rect.Width();
        TRow &row = m_rows[i];
        const TPrintFont &font = RowFont(i);
        for (size_t c = 0; c < row.Cells.size(); ++c) {
            TCell &cell = row.Cells[c];
            cell.Layout = Layout(cell.Text, font, available, m_rect.Left);
            int width = qCeil(cell.Layout->Size().width());
            // The footer is drawn in the body font: its column must hold it
            // in that font too, or the total would wrap out of its row.
            if (IsDrawnInBodyFont(i))
                width = std::max(width, qCeil(Layout(cell.Text, m_bodyFont, available, m_rect.Left)->Size().width()));
            // a row of one cell spans the table: it does not size a column
            if (!row.Single || m_columns == 1)
                m_widths[c] = std::max(m_widths[c], width + extraW);
        }
    }

    // The columns fitted into the text area (the autosized one takes the rest).
    void SizeColumns()
    {
        const size_t count = m_columns;
        const int available = m_rect.Width();
        // The column that takes up the spare width, counted from 0. -1 stands for none and -2 for
        // all columns equally wide; a number past the last column counts as none.
        int autosize = m_settings.AutosizeColumn;
        if (autosize >= int(count))
            autosize = -1;
        if (autosize == -2 && count > 0) {
            // Rounding may make the sum too large: 800 over three columns gives 267 each, 801 in
            // all. The shrinking below then brings each down to 266.
            const int each = int(RoundHalfUp((long double)available / count));
            std::fill(m_widths.begin(), m_widths.end(), each);
        }
        long long sum = 0, others = 0;
        for (size_t c = 0; c < count; ++c) {
            sum += m_widths[c];
            if (int(c) != autosize)
                others += m_widths[c];
        }
        // The chosen column takes whatever the others leave, even less than its text needs,
        // provided the others fill under nine tenths of the width. With 1000 available, others of
        // 300 and a text asking for 900, it gets 700 and wraps. If the others need 950 and the sum
        // is too large, all columns shrink in proportion instead.
        if (autosize >= 0 && (available >= sum || others < 0.9 * available)) {
            m_widths[autosize] = int(available - others);
        } else if (available < sum && sum > 0) {
            for (int &w : m_widths)
                w = int((long long)w * available / sum);
        }
        // Added up again, as the widths were changed above and shrinking rounds each one down,
        // which can leave a few units over.
        long long total = 0;
        for (int w : m_widths)
            total += w;
        const long long leftover = available - total;
        // Alignment moves the table's edges by the unused width, and only when no column takes up
        // the spare room. 800 available and 798 used, centred, brings each side in by 1.
        if (leftover >= 1 && autosize < 0) {
            if (m_settings.Align == 1)
                m_rect.Left += int(leftover);
            else if (m_settings.Align == 2)
                m_rect.Left += int(leftover / 2), m_rect.Right -= int(leftover / 2);
        }
        long long fixed = 0;
        for (size_t c = 0; c < count; ++c)
            if (int(c) != autosize)
                fixed += m_widths[c];
        if (m_rect.Width() < fixed)
            RaiseError(TableTooWideMessage);
        // The right edge of the columns, which the rules are drawn to. It can lie left of
        // m_rect.Right when the table is narrower than its area.
        m_tableRight = m_rect.Left + int(total);
    }

    // The row's height, its cells laid out again only where their column is
    // narrower than their text.
    void RowHeight(size_t i)
    {
        const int unitX = MmToDeviceX(5), unitY = MmToDeviceY(5);
        TRow &row = m_rows[i];
        const TPrintFont &font = RowFont(i);
        int height = 0;
        if (row.Single) {
            const int inner = m_tableRight - m_rect.Left - 2 * unitX;
            FitLayout(row.Cells[0], font, inner, m_rect.Left + unitX);
            // A row of one cell gets vertical padding in its height only when its text has a <br>;
            // rows of several cells get it in any case.
            height = qCeil(row.Cells[0].Layout->Size().height()) + (row.HasBreak ? 2 * unitY : 0);
        } else {
            int x = m_rect.Left;
            for (size_t c = 0; c < row.Cells.size(); ++c) {
                const int right = std::min(x + m_widths[c] - unitX, m_rect.Right);
                FitLayout(row.Cells[c], font, right - (x + unitX), x + unitX);
                height = std::max(height, qCeil(row.Cells[c].Layout->Size().height()) + 2 * unitY);
                x += m_widths[c];
            }
        }
        row.Height = height;
        // the footer is measured in the caption font but drawn in the body
        // font; its row is never lower than what it draws
        if (IsDrawnInBodyFont(i)) {
            int x = m_rect.Left;
            for (size_t c = 0; c < row.Cells.size(); ++c) {
                const int right = std::min(x + m_widths[c] - unitX, m_rect.Right);
                // Laid out anew without FitLayout, which could keep the layout made in the caption
                // font. The height found in that font stays as the least height of the row.
                row.Cells[c].Layout = Layout(row.Cells[c].Text, m_bodyFont, right - (x + unitX), x + unitX);
                row.Cells[c].AlignWidth = 0;
                row.Height = std::max(row.Height, qCeil(row.Cells[c].Layout->Size().height()) + 2 * unitY);
                x += m_widths[c];
            }
        }
    }

    void FitLayout(TCell &cell, const TPrintFont &font, int inner, int originX)
    {
        // The layout from measuring is kept when its text fits the column, which spares most short
        // cells a second layout. A text with an <ind tag is laid out again even if it fits, this
        // time from its cell's own left edge.
        if (cell.Layout->Size().width() <= inner && !cell.Text.contains(u"<ind", Qt::CaseInsensitive)) {
            cell.AlignWidth = inner;
        } else {
            // A column shrunk below its padding leaves no room or less: a width of 8 with a unit
            // of 5 gives -2, so at least 1 is asked for. The cell gets another layout and the old
            // one is left unchanged, as other cells may share it.
            cell.Layout = Layout(cell.Text, font, std::max(1, inner), originX);
            cell.AlignWidth = 0;
        }
    }

    void Line(int x1, int y1, int x2, int y2, int width)
    {
        // the rules take two widths: their pens are made once, not for every rule
        if (width != m_thinWidth && width != m_heavyWidth)
            m_otherPen = QPen(Qt::black, width, Qt::SolidLine, Qt::FlatCap);
        const QPen &pen = width == m_thinWidth ? m_thinPen : width == m_heavyWidth ? m_heavyPen : m_otherPen;
        const QPen saved = m_canvas.pen();
        m_canvas.setPen(pen);
        m_canvas.drawLine(x1, y1, x2, y2);
        m_canvas.setPen(saved);
    }

    void DrawRow(size_t i, int y)
    {
        const TRow &row = m_rows[i];
        const int unitX = MmToDeviceX(5), unitY = MmToDeviceY(5);
        const int thin = MmToDeviceX(1), heavy = MmToDeviceX(2);
        const bool last = i + 1 == m_rows.size();
        const bool headerRow = m_settings.Header && i == 0;
        // The row before the footer draws the heavy rule that parts the two, just as the header
        // draws the one beneath itself.
        const bool beforeFooter = m_settings.Footer && i + 2 == m_rows.size();
        const int bottom = y + row.Height;
        const bool belowHeader = m_settings.Header && i == 1;
        if (row.Single) {
            row.Cells[0].Layout->Draw(m_canvas, m_rect.Left + unitX, y + unitY, row.Cells[0].AlignWidth);
            if (m_settings.OuterVerticals) {
                Line(m_rect.Left, y, m_rect.Left, bottom, thin);
                Line(m_tableRight, y, m_tableRight, bottom, thin);
            }
            if (i == 0 || m_settings.HorizontalRules || (m_settings.Frame && belowHeader))
                Line(m_rect.Left, y, m_tableRight, y, thin);
            // The last row's lower edge belongs to the frame, so horizontal rules alone do not
            // close the table at the bottom.
            if (m_settings.HorizontalRules && !(last && !m_settings.Frame))
                Line(m_rect.Left, bottom, m_tableRight, bottom, thin);
            return;
        }
        // The frame draws a line under the header, above the footer and at the table's end;
        // horizontal rules add one under every other row.
        const bool bottomLine = (m_settings.Frame && (headerRow || last || beforeFooter)) ||
                                (m_settings.HorizontalRules && !last);
        const int bottomWidth = headerRow || beforeFooter ? heavy : thin;
        int x = m_rect.Left;
        for (size_t c = 0; c < row.Cells.size(); ++c) {
            const int w = m_widths[c];
            row.Cells[c].Layout->Draw(m_canvas, x + unitX, y + unitY, row.Cells[c].AlignWidth);
            if (c == 0 && m_settings.OuterVerticals)
                Line(x, y, x, bottom, thin);
            const bool lastCell = c + 1 == row.Cells.size();
            if (m_settings.VerticalRules || (lastCell && m_settings.OuterVerticals)) {
                // the last cell of a short row still closes the table's right edge
                const int edge = lastCell && m_settings.OuterVerticals ? m_tableRight : x + w;
                Line(edge, y, edge, bottom, thin);
                if (lastCell && m_settings.VerticalRules && edge != x + w)
                    Line(x + w, y, x + w, bottom, thin);
            }
            if (i == 0 && m_settings.Frame)
                Line(x, y, lastCell ? m_tableRight : x + w, y, thin);
            if (bottomLine)
                Line(x, bottom, lastCell ? m_tableRight : x + w, bottom, bottomWidth);
            x += w;
        }
    }

    TDeviceRect m_rect;
    TTableSettings m_settings;
    QPainter &m_canvas;
    // Copying the list is cheap, as Qt shares its data until one side changes. The caller may
    // alter or drop its own list between steps.
    const QStringList m_source;
    int m_y;
    TPhase m_phase = TPhase::Head;
    bool m_forgetAtEnd = false;
    // The row the phase under way takes next; it goes back to 0 whenever a phase over the rows
    // hands over to the next.
    size_t m_next = 0;
    size_t m_columns = 0;
    TLastDC m_saved;
    QString m_title, m_topText, m_bottomText, m_topLeft, m_topRight, m_bottomLeft, m_bottomRight;
    int m_titleTop = 0;
    int m_laterRowsTop = 0;
    int m_page = 0; // pages of this table
    int m_rowsOnPage = 0;
    TPrintFont m_captionFont;
    TPrintFont m_bodyFont;
    TCellFont m_captionCellFont;
    TCellFont m_bodyCellFont;
    TCellFont m_otherCellFont;
    std::vector<TRow> m_rows;
    std::vector<int> m_widths;
    int m_tableRight = 0;
    // The two widths must be declared before the pens below, as members are initialised in the
    // order of their declaration and the pens read them.
    int m_thinWidth = MmToDeviceX(1);
    int m_heavyWidth = MmToDeviceX(2);
    QPen m_thinPen{Qt::black, qreal(m_thinWidth), Qt::SolidLine, Qt::FlatCap};
    QPen m_heavyPen{Qt::black, qreal(m_heavyWidth), Qt::SolidLine, Qt::FlatCap};
    QPen m_otherPen;
};

// Only the value false turns a setting off; other values, such as 0 or no, leave it on.
bool OnOff(const QString &line, const char16_t *name)
{
    return HtmlAttributeValue(name, line) != u"false";
}

} // namespace

// Without an open canvas nothing is drawn and y comes back unchanged. Otherwise the new position
// is both returned and stored in y.
int PrintTableRows(int &y, TDeviceRect rect, const QStringList &rows, const TTableSettings &settings)
{
    if (!PrintCanvas())
        return y;
    TTablePrinter printer(rect, rows, settings, y);
    return printer.Print(y);
}

int PrintTableEx(int &y, const TDeviceRect &rect, const QStringList &rows, TTableSettings settings)
{
    settings.PageMarks = true;
    settings.Align = 0;
    return PrintTableRows(y, rect, rows, settings);
}

namespace {

bool PrintWholeTable(tVqxObject *item, TPrintKind kind, const QStringList &rows, const QString &documentTitle,
                     TTableSettings settings, bool inSteps)
{
    BeginPrintDocument(item, kind, HtmlToText(documentTitle));
    TOpenPrintout open;
    settings.Frame = settings.OuterVerticals = settings.HorizontalRules = settings.VerticalRules = true;
    // Fonts not set by the caller are filled in here from the table fonts of the options, before
    // the printer would fall back on the general ones.
    if (!settings.BodyFont)
        settings.BodyFont = Opcje().BTableFont;
    if (!settings.CaptionFont)
        settings.CaptionFont = Opcje().BTableHeaderFont;
    settings.PageMarks = true;
    settings.Align = 0;
    int y = PrintState().TextRect.Top;
    if (!inSteps) {
        PrintTableRows(y, PrintState().TextRect, rows, settings);
        EndPrintDocument();
    } else {
        const QPainter *canvas = PrintCanvas();
        TTablePrinter printer(PrintState().TextRect, rows, settings, y);
        printer.ForgetAtEnd();
        // The check has to come before each Step, because the printer holds a reference to the
        // canvas it began on and must not draw once that canvas has been given up or replaced.
        RunInStepsOrAbort([&](qint64 budgetNs, TStepProgress &progress) {
            // Another printout begun meanwhile gave this one up.
            if (!PrintState().Open || PrintCanvas() != canvas)
                RaiseError(QStringLiteral(u"Drukarka jest zajęta przygotowywaniem innego wydruku."));
            return printer.Step(budgetNs, progress);
        });
        EndPrintDocumentInSteps();
    }
    return PrintState().Printed || PrintState().NotPrinted;
}

} // namespace

bool PrintTable(tVqxObject *item, TPrintKind kind, const QStringList &rows, const QString &documentTitle,
                TTableSettings settings)
{
    return PrintWholeTable(item, kind, rows, documentTitle, std::move(settings), false);
}

bool PrintTableInSteps(tVqxObject *item, TPrintKind kind, const QStringList &rows, const QString &documentTitle,
                       TTableSettings settings)
{
    return PrintWholeTable(item, kind, rows, documentTitle, std::move(settings), true);
}

bool PrintTableWithCopy(tVqxObject *item, TPrintKind kind, const QStringList &rows, const QStringList &secondRows,
                        const QString &documentTitle, const TTableSettings &first, const TTableSettings &second,
                        bool cutLine, bool copy, bool copyOnNewPage)
{
    BeginPrintDocument(item, kind, documentTitle);
    TOpenPrintout open;
    const TPrintState &s = PrintState();
    int y = s.TextRect.Top;
    TTableSettings one = first;
    // Title and fonts are cleared in a copy of the settings, so both tables print without a title
    // and in the general fonts of the options.
    one.Title.clear();
    one.CaptionFont.reset();
    one.BodyFont.reset();
    PrintTableEx(y, s.TextRect, rows, one);
    if (copy) {
        TTableSettings two = second;
        two.Title.clear();
        two.CaptionFont.reset();
        two.BodyFont.reset();
        // The copy shares the page only if the first table ends at least half the top margin above
        // the middle. With a text area from 100 to 2900 the limit is 1400 + 50 = 1450, the cut
        // line lies at 1500 and the copy starts at 1550, the same distance below it.
        if (y > (s.TextRect.Bottom - s.TextRect.Top) / 2 + s.TextRect.Top / 2 || copyOnNewPage) {
            NewPrintPage();
            y = s.TextRect.Top;
        } else {
            y = (s.TextRect.Top + s.TextRect.Bottom) / 2;
            if (cutLine) {
                QPainter &c = *PrintCanvas();
                const QPen saved = c.pen();
                c.setPen(QPen(Qt::black, MmToDeviceX(1)));
                c.drawLine(s.PaperRectAbs.Left, y, s.PaperRectAbs.Right, y);
                c.setPen(saved);
            }
            y += s.TextRect.Top / 2;
        }
        PrintTableEx(y, s.TextRect, secondRows, two);
    }
    EndPrintDocument();
    return s.Printed || s.NotPrinted;
}

void DrawTableAt(int &y, const TDeviceRect &rect, const QStringList &rows, bool verticalRules, bool outerVerticals,
                 bool horizontalRules, bool frame, const TPrintFont *captionFont, const TPrintFont *bodyFont)
{
    TTableSettings settings;
    // With neither header nor footer every row is set in the body font, so captionFont matters
    // only where a cell uses the <fo> placeholder.
    settings.Header = settings.Footer = false;
    settings.VerticalRules = verticalRules;
    settings.OuterVerticals = outerVerticals;
    settings.HorizontalRules = horizontalRules;
    settings.Frame = frame;
    settings.AutosizeColumn = -2;
    if (captionFont)
        settings.CaptionFont = *captionFont;
    if (bodyFont)
        settings.BodyFont = *bodyFont;
    PrintTableEx(y, rect, rows, settings);
}

void DrawTwoColumnRow(int &y, const QString &left, const QString &right, const TDeviceRect &rect,
                      const TPrintFont &font)
{
    // Both texts start at the same height, the left one ending a little before the middle so that
    // they do not touch. y then moves down by the taller of the two.
    const int middle = (rect.Left + rect.Right) / 2;
    TDeviceRect l = rect, r = rect;
    l.Top = r.Top = y;
    l.Right = middle - MmToDeviceX(50);
    r.Left = middle;
    QSize a, b;
    DrawMarkupInRect(left, l, &font, -1, 0, a);
    DrawMarkupInRect(right, r, &font, -1, 0, b);
    y += std::max(a.height(), b.height());
}

void ReplaceFontPlaceholders(QString &text, const TPrintFont &a, const TPrintFont &b)
{
    // A quick way out for lines with no such tag. An ordinary <font ...> tag gets past this test
    // but is left alone below, as both placeholders need their closing bracket right after the
    // second letter.
    if (!text.contains(u"<f", Qt::CaseInsensitive))
        return;
    text.replace(QStringLiteral("<ft>"), FontToTags(a), Qt::CaseInsensitive);
    text.replace(QStringLiteral("<fo>"), FontToTags(b), Qt::CaseInsensitive);
}

void PrintMarkupTable(int &y, const TDeviceRect &rect, const QStringList &rows, const QString &tableLine)
{
    TTableSettings settings;
    settings.Header = OnOff(tableLine, u"header");
    settings.Footer = OnOff(tableLine, u"footer");
    settings.Frame = OnOff(tableLine, u"frame");
    settings.OuterVerticals = settings.Frame;
    // A frame brings all the rules with it: the attributes for vertical and horizontal rules count
    // only when the frame is off.
    settings.VerticalRules = settings.Frame || OnOff(tableLine, u"pionowe");
    settings.HorizontalRules = settings.Frame || OnOff(tableLine, u"poziome");
    const QString align = HtmlAttributeValue(u"align", tableLine);
    settings.Align = align == u"right" ? 1 : align == u"center" ? 2 : 0;
    bool ok = false;
    const int autosize = HtmlAttributeValue(u"autosizecol", tableLine).toInt(&ok);
    // A value that is no number reads as 0, which would widen the first column, so the ok flag
    // decides and turns it into -1, no such column.
    settings.AutosizeColumn = ok ? autosize : -1;
    settings.PageMarks = true;
    PrintTableRows(y, rect, rows, settings);
}
