#include "app/MarkupText.h"

#include "app/PrintPage.h"
#include "platform/MemoryPolicy.h"
#include "ui/GlyphStore.h"
#include "ui/MarkupTags.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>
#include <optional>

namespace {

// Font metrics and text widths by font and resolution: the blocks of one
// printout use a few fonts over and over. Fonts are found by comparison (a
// copy of the same font compares by its shared data at once), not by a key
// text built for every lookup. Entries stay where they are while the cache
// lives, so a builder may hold on to one; the cache is emptied only when a
// builder begins.
// Widths given up (a font's full table while a long table is measured, all
// of them once it is laid out), freed so too: tens of thousands at once
// stand the window still. A few are kept at most; more go at once.
std::vector<QHash<QString, qreal>> &GivenUpWidths()
{
    static std::vector<QHash<QString, qreal>> widths;
    return widths;
}

void GiveUpWidths(QHash<QString, qreal> &widths)
{
    auto &givenUp = GivenUpWidths();
    if (givenUp.size() >= 8)
        givenUp.erase(givenUp.begin());
    givenUp.push_back(std::exchange(widths, {}));
}

struct TFontMeasures {
    QFont Font;
    int Dpi = 96;
    QFontMetricsF Metrics;
    QHash<QString, qreal> Widths; // texts and words measured whole

    TFontMeasures(const QFont &font, int dpi, QPaintDevice *device)
        : Font(font)
        , Dpi(dpi)
        , Metrics(device ? QFontMetricsF(font, device) : QFontMetricsF(font))
    {
    }

    qreal Width(const QString &text)
    {
        auto known = Widths.constFind(text);
        if (known != Widths.constEnd())
            return *known;
        if (Widths.size() > 20000)
            GiveUpWidths(Widths);
        const qreal w = Metrics.horizontalAdvance(text);
        Widths.insert(text, w);
        return w;
    }
};

std::vector<std::unique_ptr<TFontMeasures>> &MeasuresCache()
{
    static std::vector<std::unique_ptr<TFontMeasures>> cache;
    return cache;
}

} // namespace

namespace {

struct TSharedLayout {
    QFont Font;
    QColor Color;
    int DpiX = 96;
    int DpiY = 96;
    qreal Width = 0;
    qreal OriginX = 0;
    std::shared_ptr<const TMarkupLayout> Layout;
};

struct TSharedLayouts {
    QHash<QString, std::vector<TSharedLayout>> ByMarkup;
    qsizetype Count = 0;
    // Layouts given up while a long table is laid out, freed a part at a
    // time (ForgetMeasuredTextsInStep) rather than a hundred thousand at once.
    std::vector<QHash<QString, std::vector<TSharedLayout>>> GivenUp;
};

TSharedLayouts &SharedLayouts()
{
    static TSharedLayouts layouts;
    return layouts;
}

} // namespace

void ForgetMeasuredTexts()
{
    for (auto &entry : MeasuresCache())
        entry->Widths.clear();
    GivenUpWidths().clear();
    SharedLayouts() = TSharedLayouts();
}

bool ForgetMeasuredTextsInStep(qint64 budgetNs, bool all)
{
    QElapsedTimer timer;
    timer.start();
    // What the slices before freed is filed first (MemoryPolicy.h), within
    // the budget; the freeing below still goes on by at least one entry, so
    // a slow filing (a slow or busy machine) never stops the work's progress.
    const bool filed = FileFreedBlocksInStep(budgetNs);
    TSharedLayouts &shared = SharedLayouts();
    if (!all && shared.GivenUp.empty() && GivenUpWidths().empty())
        return filed;
    const auto left = [&] { return std::max<qint64>(0, budgetNs - timer.nsecsElapsed()); };
    if (all && shared.Count > 0) {
        shared.GivenUp.push_back(std::exchange(shared.ByMarkup, {}));
        shared.Count = 0;
    }
    if (all)
        for (auto &entry : MeasuresCache())
            if (!entry->Widths.isEmpty())
                GivenUpWidths().push_back(std::exchange(entry->Widths, {}));
    while (!shared.GivenUp.empty()) {
        NoteBlocksFreedInSlices();
        auto &layouts = shared.GivenUp.back();
        for (auto it = layouts.begin(); it != layouts.end();) {
            it = layouts.erase(it);
            if (timer.nsecsElapsed() >= budgetNs)
                return false;
        }
        shared.GivenUp.pop_back();
    }
    auto &givenUpWidths = GivenUpWidths();
    while (!givenUpWidths.empty()) {
        NoteBlocksFreedInSlices();
        auto &widths = givenUpWidths.back();
        for (auto it = widths.begin(); it != widths.end();) {
            it = widths.erase(it);
            if (timer.nsecsElapsed() >= budgetNs)
                return false;
        }
        givenUpWidths.pop_back();
    }
    return FileFreedBlocksInStep(left());
}

std::shared_ptr<const TMarkupLayout> SharedMarkupLayout(const QString &markup, const QFont &font, const QColor &color,
                                                       QPaintDevice *device, qreal width, qreal originX)
{
    const int dpiX = device ? device->logicalDpiX() : 96;
    const int dpiY = device ? device->logicalDpiY() : 96;
    TSharedLayouts &shared = SharedLayouts();
    std::vector<TSharedLayout> &same = shared.ByMarkup[markup];
    for (const TSharedLayout &one : same)
        if (one.Width == width && one.OriginX == originX && one.DpiX == dpiX && one.DpiY == dpiY &&
            one.Color == color && one.Font == font)
            return one.Layout;
    if (shared.Count > 100000) { // a printout of very many cells: kept within bounds
        shared.GivenUp.push_back(std::exchange(shared.ByMarkup, {}));
        shared.Count = 0;
    } else if (shared.ByMarkup.size() >= 4096 && shared.ByMarkup.capacity() <= 100000) {
        // A long table: room for the bound made while few are kept, as
        // growing it later moves tens of thousands of them in one event.
        shared.ByMarkup.reserve(100001);
    }
    auto layout = std::make_shared<const TMarkupLayout>(markup, font, color, device, width, originX);
    shared.ByMarkup[markup].push_back({font, color, dpiX, dpiY, width, originX, layout});
    ++shared.Count;
    return layout;
}

namespace {

// Called as a builder begins: no entry is in use then.
void TrimMeasuresCache()
{
    auto &cache = MeasuresCache();
    if (cache.size() > 64)
        cache.clear();
}

TFontMeasures &Measures(const QFont &font, QPaintDevice *device)
{
    const int dpi = device ? device->logicalDpiY() : 96;
    auto &cache = MeasuresCache();
    // the font asked last is the likeliest
    for (auto it = cache.rbegin(); it != cache.rend(); ++it)
        if ((*it)->Dpi == dpi && (*it)->Font == font)
            return **it;
    cache.push_back(std::make_unique<TFontMeasures>(font, dpi, device));
    return *cache.back();
}

const QFontMetricsF &Metrics(const QFont &font, QPaintDevice *device) { return Measures(font, device).Metrics; }

struct TStyle {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strike = false;
    int Script = 0; // 1 sub, 2 sup
    QColor Color;
    qreal Size = 0;
    QString Face;
};

bool SameFontStyle(const TStyle &a, const TStyle &b)
{
    return a.Bold == b.Bold && a.Italic == b.Italic && a.Underline == b.Underline && a.Strike == b.Strike &&
           a.Script == b.Script && a.Size == b.Size && a.Face == b.Face;
}

// The font a block's style made last, with what it was made from.
struct TStyledFont {
    bool Made = false;
    QFont Base;
    TStyle Style;
    QFont Font;
};

TStyledFont &LastStyledFont()
{
    static TStyledFont last;
    return last;
}

qreal LeadingNumber(const QString &value, bool &ok)
{
    qsizetype n = 0;
    while (n < value.size() && (value[n].isDigit() || value[n] == u'.'))
        ++n;
    return value.left(n).toDouble(&ok);
}

// No tag, entity or line end: the markup is its own text.
bool IsPlainText(QStringView markup)
{
    for (const QChar ch : markup)
        if (ch == u'<' || ch == u'&' || ch == u'\r' || ch == u'\n')
            return false;
    return true;
}

class TBuilder {
public:
    TBuilder(const QFont &font, const QColor &color, QPaintDevice *device, qreal width, qreal originX)
        : m_base(font)
        , m_device(device)
        , m_width(width)
        , m_originX(originX)
    {
        m_style.Bold = font.bold();
        m_style.Italic = font.italic();
        m_style.Underline = font.underline();
        m_style.Strike = font.strikeOut();
        m_style.Color = color;
        m_style.Size = font.pointSizeF() > 0 ? font.pointSizeF() : 8;
        m_style.Face = font.family();
        TrimMeasuresCache();
        UpdateFont();
        m_lines.emplace_back();
    }

    void Build(const QString &markup)
    {
        // a plain text (most table cells) is one run: nothing to walk, and
        // its items share the markup's own text
        if (IsPlainText(markup)) {
            QString text = markup;
            AddText(text);
            EndLogicalLine();
            Finish();
            return;
        }
        // one leading tag before a plain text (a right-aligned number, a
        // bold caption): the walk below would apply the tag and add the rest
        // as one text, character by character
        TMarkupTag lead;
        if (markup.startsWith(u'<') && !(markup.size() > 3 && markup[1] == u'&' && markup[3] == u'>') &&
            ReadMarkupTag(markup, 0, lead) && IsPlainText(QStringView(markup).mid(lead.End))) {
            Apply(lead);
            QString text = markup.mid(lead.End);
            AddText(text);
            EndLogicalLine();
            Finish();
            return;
        }
        struct TVisitor : TMarkupVisitor {
            TBuilder &Builder;
            explicit TVisitor(TBuilder &builder) : Builder(builder) {}
            void Text(QString &text) override { Builder.AddText(text); }
            qsizetype Tag(QStringView, qsizetype, const TMarkupTag &tag) override
            {
                Builder.Apply(tag);
                return tag.End;
            }
            void LineEnd(QString &text) override
            {
                Builder.AddText(text);
                Builder.Break();
            }
        } visitor(*this);
        WalkMarkup(markup, visitor);
        EndLogicalLine();
        Finish();
    }

    std::vector<TMarkupLayout::TLine> m_lines;
    QSizeF m_size;

private:
    void UpdateFont()
    {
        // The cells of a table begin in one font and style: the font made
        // for the last block is taken again, so their items hold one font
        // (compared with each other at once), not a copy made per block.
        TStyledFont &last = LastStyledFont();
        if (!(last.Made && SameFontStyle(last.Style, m_style) && last.Base.resolveMask() == m_base.resolveMask() &&
              last.Base == m_base)) {
            QFont font = m_base;
            font.setFamily(m_style.Face);
            font.setBold(m_style.Bold);
            font.setItalic(m_style.Italic);
            font.setUnderline(m_style.Underline);
            font.setStrikeOut(m_style.Strike);
            font.setPointSizeF(m_style.Script ? m_style.Size * 0.7 : m_style.Size);
            last.Base = m_base;
            last.Style = m_style;
            last.Font = font;
            last.Made = true;
        }
        m_font = last.Font;
        m_measures = &Measures(m_font, m_device);
        m_metrics = &m_measures->Metrics;
        m_shift = 0;
        if (m_style.Script) {
            const QFontMetricsF &normal = Metrics(m_base, m_device);
            m_shift = m_style.Script == 2 ? -normal.ascent() * 0.4 : normal.descent();
        }
    }

    TMarkupLayout::TLine &Line() { return m_lines.back(); }

    bool LineHasContent() const
    {
        for (const auto &item : m_lines.back().Items)
            if (item.Kind != TMarkupLayout::TItem::Text || !item.String.trimmed().isEmpty())
                return true;
        return false;
    }

    void NewLine(bool wrapped)
    {
        TrimTrailingBlanks();
        m_lines.back().Ascent = std::max(m_lines.back().Ascent, m_lineAscent);
        m_lines.emplace_back();
        m_x = 0;
        m_wrapped = wrapped;
    }

    void TrimTrailingBlanks()
    {
        auto &items = Line().Items;
        while (!items.empty() && items.back().Kind == TMarkupLayout::TItem::Text) {
            auto &last = items.back();
            const qsizetype keep = [&] {
                qsizetype k = last.String.size();
                while (k > 0 && last.String[k - 1] == u' ')
                    --k;
                return k;
            }();
            if (keep == last.String.size())
                break;
            if (keep == 0) {
                items.pop_back();
                continue;
            }
            last.String.truncate(keep);
            last.Width = Measures(last.Font, m_device).Width(last.String);
            break;
        }
    }

    void AddItem(TMarkupLayout::TItem item)
    {
        auto &items = Line().Items;
        if (item.Kind == TMarkupLayout::TItem::Text && !items.empty()) {
            auto &last = items.back();
            if (last.Kind == TMarkupLayout::TItem::Text && last.Font == item.Font && last.Color == item.Color &&
                last.Shift == item.Shift && qFuzzyCompare(last.X + last.Width + 1, item.X + 1)) {
                last.String += item.String;
                last.Width += item.Width;
                return;
            }
        }
        items.push_back(std::move(item));
    }

    void AddWord(const QString &word, bool blanks)
    {
        if (blanks && m_wrapped && m_x == 0)
            return; // blanks where a line was wrapped are dropped
        const qreal w = m_measures->Width(word);
        if (!blanks && m_width > 0 && m_x + w > m_width && LineHasContent())
            NewLine(true);
        AddMeasured(word, w);
    }

    void AddMeasured(const QString &word, qreal w)
    {
        TMarkupLayout::TItem item;
        item.String = word;
        item.Font = m_font;
        item.Color = m_style.Color;
        item.X = m_x;
        item.Width = w;
        item.Ascent = m_metrics->ascent();
        item.Descent = m_metrics->descent();
        item.Shift = m_shift;
        AddItem(std::move(item));
        m_x += w;
    }

    void AddText(QString &text)
    {
        if (text.isEmpty())
            return;
        if (text.contains(u'\t')) {
            AddTextWithTabs(text);
            return;
        }
        // a text that fits whole is measured once, not word by word
        if (!(m_wrapped && m_x == 0 && text.startsWith(u' '))) {
            const qreal w = m_measures->Width(text);
            if (m_width <= 0 || m_x + w <= m_width) {
                AddMeasured(text, w);
                text.clear();
                return;
            }
        }
        qsizetype start = 0;
        const qsizetype n = text.size();
        while (start < n) {
            const bool blanks = text[start] == u' ';
            qsizetype end = start;
            while (end < n && (text[end] == u' ') == blanks)
                ++end;
            AddWord(text.mid(start, end - start), blanks);
            start = end;
        }
        text.clear();
    }

    // The markup has no tab stops of its own: a tab is printed as the blanks
    // that reach the next stop, one every eight blanks of the font in force
    // from the block's left edge (at least one blank). Left to the target, a
    // tab would be drawn where the target puts its own stops, apart from
    // where the text was measured, and a PDF loses what follows it.
    void AddTextWithTabs(QString &text)
    {
        qsizetype start = 0;
        while (start <= text.size()) {
            qsizetype tab = text.indexOf(u'\t', start);
            if (tab < 0)
                tab = text.size();
            QString piece = text.mid(start, tab - start);
            AddText(piece);
            if (tab < text.size()) {
                const qreal blank = m_measures->Width(QStringLiteral(" "));
                int count = 1;
                if (blank > 0) {
                    const qreal stop = 8 * blank;
                    const qreal next = (std::floor(m_x / stop + 1e-6) + 1) * stop;
                    count = std::max(1, int(std::ceil((next - m_x) / blank - 1e-6)));
                }
                QString blanks(count, u' ');
                AddText(blanks);
            }
            start = tab + 1;
        }
        text.clear();
    }

    void EndLogicalLine()
    {
        const int align = m_align < 0 ? 0 : m_align;
        for (size_t i = m_logicalStart; i < m_lines.size(); ++i)
            m_lines[i].Align = align;
        m_align = -1;
    }

    void Break()
    {
        EndLogicalLine();
        // an empty line still takes one line of the font in force
        if (Line().Items.empty())
            m_lines.back().Ascent = std::max(m_lines.back().Ascent, m_metrics->ascent()),
            m_emptyDescent[m_lines.size() - 1] = m_metrics->descent();
        NewLine(false);
        m_logicalStart = m_lines.size() - 1;
    }

    static void Switch(bool &flag, const TMarkupTag &tag) { flag = !tag.Closing; }

    void Apply(const TMarkupTag &tag)
    {
        const QString &name = tag.Name;
        if (name.isEmpty()) // "</>" changes nothing
            return;
        if (name == u"br") {
            // A line break stays within its paragraph: the lines after it
            // keep the paragraph's alignment, as the screen draws the same
            // cell (a right-aligned amount with its złoty figure under it).
            Break();
            m_align = m_paragraphAlign;
            return;
        }
        if (name == u"b")
            Switch(m_style.Bold, tag);
        else if (name == u"i")
            Switch(m_style.Italic, tag);
        else if (name == u"u")
            Switch(m_style.Underline, tag);
        else if (name == u"s")
            Switch(m_style.Strike, tag);
        else if (name == u"sub")
            m_style.Script = tag.Closing ? 0 : 1;
        else if (name == u"sup")
            m_style.Script = tag.Closing ? 0 : 2;
        else if (name == u"font")
            ApplyFont(tag);
        else if (name == u"p" && !tag.Closing) {
            const QString align = tag.Attributes.value(QStringLiteral("align")).toLower();
            if (align.contains(u"right"))
                m_align = 2;
            else if (align.contains(u"center"))
                m_align = 1;
            else if (align.contains(u"left"))
                m_align = 0;
            m_paragraphAlign = m_align;
            return;
        } else if (name == u"p") {
            m_paragraphAlign = -1; // what follows "</p>" begins a left-aligned paragraph
            return;
        } else if (name == u"ind" && !tag.Closing) {
            bool ok = false;
            const qreal x = tag.Attributes.value(QStringLiteral("x")).toDouble(&ok) - m_originX;
            if (ok && x > m_x)
                m_x = x;
            return;
        } else if (name == u"hr" && !tag.Closing) {
            AddRule();
            return;
        } else if (name == u"img" && !tag.Closing) {
            AddImage(tag);
            return;
        } else {
            return; // unknown tags are ignored
        }
        UpdateFont();
    }

    void ApplyFont(const TMarkupTag &tag)
    {
        if (tag.Closing) {
            if (!m_fontStack.empty()) {
                const TStyle saved = m_fontStack.back();
                m_fontStack.pop_back();
                m_style.Color = saved.Color;
                m_style.Size = saved.Size;
                m_style.Face = saved.Face;
            }
            return;
        }
        m_fontStack.push_back(m_style);
        const QString color = tag.Attributes.value(QStringLiteral("color"));
        if (!color.isEmpty()) {
            const QColor c = MarkupColour(color);
            if (c.isValid())
                m_style.Color = c;
        }
        bool ok = false;
        const qreal size = LeadingNumber(tag.Attributes.value(QStringLiteral("size")), ok);
        if (ok && size >= 1 && size <= 200)
            m_style.Size = size;
        const QString face = tag.Attributes.value(QStringLiteral("face"));
        if (!face.isEmpty())
            m_style.Face = face;
    }

    void AddRule()
    {
        if (LineHasContent())
            NewLine(false);
        TMarkupLayout::TItem item;
        item.Kind = TMarkupLayout::TItem::Rule;
        item.Color = m_style.Color;
        item.X = 0;
        item.Width = m_width > 0 ? m_width : 0;
        item.Ascent = m_metrics->ascent() / 2;
        item.Descent = m_metrics->descent() + m_metrics->ascent() / 2 - item.Ascent;
        Line().Items.push_back(item);
        m_hasRule = true;
        NewLine(false);
    }

    void AddImage(const TMarkupTag &tag)
    {
        const QString source = tag.Attributes.value(QStringLiteral("src"));
        if (!source.startsWith(u"res://", Qt::CaseInsensitive))
            return; // markup never loads a file
        const QPixmap picture = ResourceImage(QStringView(source).mid(6));
        if (picture.isNull())
            return;
        const qreal dpi = m_device ? m_device->logicalDpiX() : 96;
        const QSizeF size = picture.deviceIndependentSize() * (dpi / 96.0);
        if (m_width > 0 && m_x + size.width() > m_width && LineHasContent())
            NewLine(true);
        TMarkupLayout::TItem item;
        item.Kind = TMarkupLayout::TItem::Image;
        item.Picture = std::make_shared<const QPixmap>(picture);
        item.X = m_x;
        item.Width = size.width();
        item.Ascent = size.height();
        item.Descent = 0;
        Line().Items.push_back(item);
        m_x += size.width();
    }

    void Finish()
    {
        TrimTrailingBlanks();
        qreal y = 0;
        qreal widest = 0;
        for (size_t i = 0; i < m_lines.size(); ++i) {
            auto &line = m_lines[i];
            qreal ascent = line.Ascent, descent = 0;
            for (const auto &item : line.Items) {
                ascent = std::max(ascent, item.Ascent - item.Shift);
                descent = std::max(descent, item.Descent + item.Shift);
                line.Width = std::max(line.Width, item.X + item.Width);
            }
            if (line.Items.empty()) {
                // an empty line: one line of the font in force there
                const auto it = m_emptyDescent.constFind(int(i));
                if (ascent == 0)
                    ascent = m_metrics->ascent();
                descent = it != m_emptyDescent.constEnd() ? *it : m_metrics->descent();
            }
            line.Ascent = ascent;
            line.Height = ascent + descent;
            line.Y = y;
            y += line.Height;
            widest = std::max(widest, line.Width);
        }
        if (m_hasRule)
            for (auto &line : m_lines)
                for (auto &item : line.Items)
                    if (item.Kind == TMarkupLayout::TItem::Rule && item.Width == 0)
                        item.Width = widest, line.Width = widest;
        m_size = QSizeF(widest, y);
    }

    QFont m_base;
    QPaintDevice *m_device;
    qreal m_width;
    qreal m_originX;
    TStyle m_style;
    std::vector<TStyle> m_fontStack;
    QFont m_font;
    const QFontMetricsF *m_metrics = nullptr;
    TFontMeasures *m_measures = nullptr;
    qreal m_shift = 0;
    qreal m_x = 0;
    qreal m_lineAscent = 0;
    bool m_wrapped = false;
    bool m_hasRule = false;
    int m_align = -1;
    int m_paragraphAlign = -1; // the open paragraph's, carried over a <br>
    size_t m_logicalStart = 0;
    QHash<int, qreal> m_emptyDescent;
};

} // namespace

TMarkupLayout::TMarkupLayout(const QString &markup, const QFont &font, const QColor &color, QPaintDevice *device,
                             qreal width, qreal originX)
    : m_width(width)
{
    TBuilder builder(font, color, device, width, originX);
    builder.Build(markup);
    m_lines = std::move(builder.m_lines);
    m_size = builder.m_size;
}

void TMarkupLayout::Draw(QPainter &painter, qreal x, qreal y) const { Draw(painter, x, y, m_width); }

void TMarkupLayout::Draw(QPainter &painter, qreal x, qreal y, qreal alignWidth) const
{
    const qreal width = alignWidth > 0 ? alignWidth : m_width > 0 ? m_width : m_size.width();
    // On a printout's page the runs are recorded as they are, without shaping them twice.
    auto *recorder = dynamic_cast<TPrintPageDevice *>(painter.device());
    // Recorded texts leave the painter as it is: its pen and font are given
    // back only when something here changed them (a font set again is
    // resolved anew however alike it is).
    bool penChanged = false, fontChanged = false;
    const QPen savedPen = painter.pen();
    std::optional<QFont> savedFont;
    if (!recorder)
        savedFont = painter.font();
    for (const TLine &line : m_lines) {
        const qreal dx = line.Align == 2 ? width - line.Width : line.Align == 1 ? (width - line.Width) / 2 : 0;
        const qreal baseline = y + line.Y + line.Ascent;
        for (const TItem &item : line.Items) {
            const qreal left = x + dx + item.X;
            switch (item.Kind) {
            case TItem::Text:
                if (recorder) {
                    recorder->RecordText(painter, QPointF(left, baseline + item.Shift), item.String, item.Font,
                                         item.Color);
                    break;
                }
                painter.setFont(item.Font);
                painter.setPen(item.Color);
                fontChanged = penChanged = true;
                painter.drawText(QPointF(left, baseline + item.Shift), item.String);
                break;
            case TItem::Image:
                painter.drawPixmap(QRectF(left, baseline - item.Ascent, item.Width, item.Ascent), *item.Picture,
                                   QRectF(item.Picture->rect()));
                break;
            case TItem::Rule: {
                QPen pen(item.Color);
                pen.setWidthF(std::max<qreal>(1, painter.device() ? painter.device()->logicalDpiY() / 96.0 : 1));
                painter.setPen(pen);
                penChanged = true;
                painter.drawLine(QPointF(left, baseline), QPointF(left + item.Width, baseline));
                break;
            }
            }
        }
    }
    if (penChanged)
        painter.setPen(savedPen);
    if (fontChanged)
        painter.setFont(*savedFont);
}

QSizeF MeasureMarkup(QPainter &painter, const QString &markup, const QFont &font, qreal width, qreal originX)
{
    return TMarkupLayout(markup, font, Qt::black, painter.device(), width, originX).Size();
}
