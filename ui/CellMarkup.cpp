/*
 * Turns a cell's short markup into a laid-out text document that can be measured, painted and
 * asked for links, and caches the results. The full route goes through the renderer's Layout,
 * which has TLayoutBuilder walk the markup and write text, styles and pictures through a cursor.
 * NaturalWidth first tries a cheaper route: TQuickReader gathers the same text and style ranges
 * without a document, and gives up on markup it can't mirror, which is then measured through
 * Layout. Both readers must treat a tag alike, or the quick width would differ from the drawn one.
 */
#include "ui/CellMarkup.h"

#include "ui/GlyphStore.h"
#include "ui/MarkupTags.h"
#include "ui/WinColors.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextLayout>
#include <QUrl>

#include <vector>

namespace {

// A document that hands out only the images put into it and loads nothing
// else: no file, no network, no stylesheet.
class TCellDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    // Called for a resource the document does not hold. Pictures are found because InsertImage
    // adds them beforehand.
    QVariant loadResource(int, const QUrl &) override { return QVariant(); }
};

const QColor LinkColour(0, 0, 255);

using TTag = TMarkupTag;

// Case does not matter, and a missing or unknown value gives left. AlignAbsolute keeps left and
// right as they are in right-to-left text.
Qt::Alignment ParagraphAlignment(const QString &value)
{
    const QString align = value.toLower();
    if (align == u"alright" || align == u"right")
        return Qt::AlignRight | Qt::AlignAbsolute;
    if (align == u"alcenter" || align == u"center" || align == u"middle")
        return Qt::AlignHCenter;
    return Qt::AlignLeft | Qt::AlignAbsolute;
}

// The style in force at a point of the markup; -1 leaves a switch to the font.
struct TRunStyle {
    // The switches have three states: 1 is on, 0 is off and -1 was never touched. So "</b>" in a
    // bold cell font gives 0 and turns the text normal, while -1 would leave it bold.
    int Bold = -1;
    int Italic = -1;
    int Underline = -1;
    int Strike = -1;
    // An invalid colour means the text colour given at drawing time; likewise a size of 0 or an
    // empty face means the cell's font.
    QColor Colour;
    qreal PointSize = 0;
    QString Face;
    QString Href;
    bool InLink = false;
};

// Builds the document of one markup text.
class TLayoutBuilder {
public:
    TLayoutBuilder(QTextDocument &document, const QList<QPixmap> &images)
        : m_document(document)
        , m_images(images)
        , m_cursor(&document)
    {
        // A new document already holds one empty block, so its format is set in place; inserting
        // one would leave a blank line above the text.
        QTextBlockFormat block;
        block.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        m_cursor.setBlockFormat(block);
    }

    // Accelerators and links are appended in the order they are met.
    void Build(QStringView markup, QString &accelerators, QStringList &links)
    {
        TVisitor visitor(*this, accelerators, links);
        WalkMarkup(markup, visitor);
    }

private:
    // Passes what the walk finds on to the builder. It holds references only and lives no longer
    // than the Build call.
    class TVisitor : public TMarkupVisitor {
    public:
        TVisitor(TLayoutBuilder &builder, QString &accelerators, QStringList &links)
            : m_builder(builder)
            , m_accelerators(accelerators)
            , m_links(links)
        {
        }
        void Text(QString &text) override { m_builder.Flush(text); }
        qsizetype Tag(QStringView markup, qsizetype, const TMarkupTag &tag) override
        {
            return m_builder.Apply(markup, tag, m_links);
        }
        void Accelerator(QChar key) override { m_accelerators += key; }

    private:
        TLayoutBuilder &m_builder;
        QString &m_accelerators;
        QStringList &m_links;
    };

    // Sets only what the markup has changed, so that everything else still comes from the
    // document's default font.
    QTextCharFormat CharFormat() const
    {
        QTextCharFormat format;
        if (m_style.Bold >= 0)
            format.setFontWeight(m_style.Bold ? QFont::Bold : QFont::Normal);
        if (m_style.Italic >= 0)
            format.setFontItalic(m_style.Italic != 0);
        if (m_style.Underline >= 0)
            format.setFontUnderline(m_style.Underline != 0);
        if (m_style.Strike >= 0)
            format.setFontStrikeOut(m_style.Strike != 0);
        if (m_style.Colour.isValid())
            format.setForeground(m_style.Colour);
        if (m_style.PointSize > 0)
            format.setFontPointSize(m_style.PointSize);
        if (!m_style.Face.isEmpty())
            format.setFontFamilies(QStringList{m_style.Face});
        // Comes after the underline switch, so a link is underlined even after "</u>". A colour
        // from a font tag wins over the link blue.
        if (m_style.InLink) {
            format.setAnchor(true);
            format.setAnchorHref(m_style.Href);
            format.setFontUnderline(true);
            if (!m_style.Colour.isValid())
                format.setForeground(LinkColour);
        }
        return format;
    }

    // After "</p>" the next content opens a new, left-aligned paragraph.
    void OpenBlockIfClosed()
    {
        // The new block waits for content, so "<p>a</p>" stays one paragraph while "<p>a</p>b"
        // makes two.
        if (!m_blockClosed)
            return;
        QTextBlockFormat block;
        block.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        m_cursor.insertBlock(block);
        m_blockClosed = false;
    }

    void Flush(QString &text)
    {
        if (text.isEmpty())
            return;
        // Must come before the insertion, or the text would join the paragraph just closed.
        OpenBlockIfClosed();
        m_cursor.insertText(text, CharFormat());
        m_blockHasContent = true;
        text.clear();
    }

    // Switches do not count nesting: in "<b>x<b>y</b>z" the z is no longer bold.
    static void SetSwitch(int &flag, const TTag &tag) { flag = tag.Closing ? 0 : 1; }

    // Applies a tag; returns the index where reading goes on.
    qsizetype Apply(QStringView markup, const TTag &tag, QStringList &links)
    {
        const QString &name = tag.Name;
        if (name == u"br") {
            // A line separator breaks the line but stays in the same paragraph and keeps its
            // alignment. It counts as content, so a "<p>" after it starts a new block.
            OpenBlockIfClosed();
            m_cursor.insertText(QString(QChar::LineSeparator), CharFormat());
            m_blockHasContent = true;
        } else if (name == u"b") {
            SetSwitch(m_style.Bold, tag);
        } else if (name == u"i") {
            SetSwitch(m_style.Italic, tag);
        } else if (name == u"u") {
            SetSwitch(m_style.Underline, tag);
        } else if (name == u"s") {
            SetSwitch(m_style.Strike, tag);
        } else if (name == u"p") {
            if (tag.Closing) {
                // Closing an empty paragraph leaves nothing pending, so stray "</p>" marks add no
                // blank lines.
                m_blockClosed = m_blockHasContent;
            } else {
                QTextBlockFormat block;
                block.setAlignment(ParagraphAlignment(tag.Attributes.value(QStringLiteral("align"))));
                // An empty block is reused and only takes the new alignment. In "<p>a</p><p>b</p>"
                // the second "<p>" inserts the block itself and clears the pending one, which
                // gives two paragraphs, not three.
                if (m_blockHasContent)
                    m_cursor.insertBlock(block);
                else
                    m_cursor.setBlockFormat(block);
                m_blockHasContent = false;
                m_blockClosed = false;
            }
        } else if (name == u"font") {
            if (tag.Closing) {
                // An unmatched "</font>" is ignored. Only colour, size and face go back: after
                // "<font color=red><b>x</font>y" the y loses the red but stays bold.
                if (!m_fontStack.empty()) {
                    const TRunStyle saved = m_fontStack.back();
                    m_fontStack.pop_back();
                    m_style.Colour = saved.Colour;
                    m_style.PointSize = saved.PointSize;
                    m_style.Face = saved.Face;
                }
            } else {
                // Pushed even if no attribute turns out usable, so that each closing tag pairs
                // with its own opening tag.
                m_fontStack.push_back(m_style);
                if (tag.Attributes.contains(QStringLiteral("color"))) {
                    const QColor colour = MarkupColour(tag.Attributes.value(QStringLiteral("color")));
                    // A colour that can't be read keeps the one in force.
                    if (colour.isValid())
                        m_style.Colour = colour;
                }
                bool ok = false;
                const double size = tag.Attributes.value(QStringLiteral("size")).toDouble(&ok);
                // Sizes are in points, 1 and 72 included; "80" or "abc" leaves the size as it was.
                if (ok && size >= 1 && size <= 72)
                    m_style.PointSize = size;
                const QString face = tag.Attributes.value(QStringLiteral("face"));
                if (!face.isEmpty())
                    m_style.Face = face;
            }
        } else if (name == u"a") {
            if (tag.Closing) {
                m_style.InLink = false;
                m_style.Href.clear();
            } else {
                // Links do not nest: a new "<a>" replaces the open one, and one without href ends
                // it.
                m_style.InLink = tag.Attributes.contains(QStringLiteral("href"));
                m_style.Href = tag.Attributes.value(QStringLiteral("href"));
                // Recorded on opening, so a link without text is listed too, and a repeated target
                // is listed twice.
                if (m_style.InLink)
                    links += m_style.Href;
            }
        } else if (name == u"img" && !tag.Closing) {
            InsertImage(tag);
        } else if (name == u"z" && !tag.Closing) {
            // hidden text: everything up to the closing mark (or the end)
            const qsizetype close = markup.indexOf(u"</z>", tag.End, Qt::CaseInsensitive);
            // The 4 is the length of "</z>". The hidden part is never walked, so links and
            // pictures inside it have no effect.
            return close < 0 ? markup.size() : close + 4;
        }
        // An unknown tag ends up here too: the tag is skipped and the text around it stays.
        return tag.End;
    }

    void InsertImage(const TTag &tag)
    {
        const QString source = tag.Attributes.value(QStringLiteral("src"));
        QPixmap picture;
        if (source.startsWith(u"res://", Qt::CaseInsensitive)) {
            picture = ResourceImage(QStringView(source).mid(6));
        } else if (source.startsWith(u"idx:", Qt::CaseInsensitive)) {
            bool ok = false;
            const int index = source.mid(4).trimmed().toInt(&ok);
            if (ok && index >= 0 && index < m_images.size())
                picture = m_images.at(index);
        }
        if (picture.isNull())
            return; // unknown, foreign or missing source: nothing is drawn
        // The counter gives each picture its own name within the document, "cellimg:0", then
        // "cellimg:1", so that one does not replace another.
        const QUrl name(QStringLiteral("cellimg:%1").arg(m_imageCount++));
        m_document.addResource(QTextDocument::ImageResource, name, picture);
        QTextImageFormat format;
        const QTextCharFormat style = CharFormat();
        // The picture takes over the style in force, so one inside a link is part of the anchor
        // and LinkAt finds it.
        format.merge(style);
        format.setName(name.toString());
        // Size in layout units: a picture of 32 by 32 pixels with a device pixel ratio of 2 takes
        // 16 by 16.
        const QSizeF size = picture.deviceIndependentSize();
        format.setWidth(size.width());
        format.setHeight(size.height());
        const QString align = tag.Attributes.value(QStringLiteral("align")).toLower();
        if (align == u"top")
            format.setVerticalAlignment(QTextCharFormat::AlignTop);
        else if (align == u"bottom" || align == u"baseline")
            format.setVerticalAlignment(QTextCharFormat::AlignBaseline);
        else
            format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        // Reached only with a real picture, so a missing one opens no paragraph.
        OpenBlockIfClosed();
        m_cursor.insertImage(format);
        m_blockHasContent = true;
    }

    // The document and the image list belong to the caller and must outlive the builder.
    QTextDocument &m_document;
    const QList<QPixmap> &m_images;
    QTextCursor m_cursor;
    TRunStyle m_style;
    // The style before each font tag still open, innermost last.
    std::vector<TRunStyle> m_fontStack;
    // Whether the current block holds text, a break or a picture. It decides if "<p>" reuses the
    // block and if "</p>" closes it.
    bool m_blockHasContent = false;
    bool m_blockClosed = false;
    int m_imageCount = 0;
};


// Reads markup whose layout is one paragraph of text in the document's own
// font with style switches only, collecting the text as the document would
// hold it (breaks as line separators) and the ranges of switched styles.
// Anything that changes more than the style of the text fails the reading.
class TQuickReader : public TMarkupVisitor {
public:
    // Offsets in Formats count characters of Line. Both are of use only while Failed is false;
    // once set, it stays set although the walk goes on to the end.
    QString Line;
    QList<QTextLayout::FormatRange> Formats;
    bool Failed = false;

    void Text(QString &text) override
    {
        if (text.isEmpty())
            return;
        if (m_blockClosed)
            Failed = true; // a new paragraph after "</p>"
        Append(text);
        text.clear();
    }
    qsizetype Tag(QStringView markup, qsizetype, const TMarkupTag &tag) override
    {
        const QString &name = tag.Name;
        if (name == u"br") {
            if (m_blockClosed)
                Failed = true;
            Append(QString(QChar::LineSeparator));
        } else if (name == u"b") {
            Switch(m_bold, tag);
        } else if (name == u"i") {
            Switch(m_italic, tag);
        } else if (name == u"u") {
            Switch(m_underline, tag);
        } else if (name == u"s") {
            Switch(m_strike, tag);
        } else if (name == u"p") {
            // Follows the paragraph rules of TLayoutBuilder: "<p>a</p>" can be read here,
            // "<p>a</p><p>b</p>" can't. The alignment is not read, as it shifts a line without
            // widening it.
            if (tag.Closing)
                m_blockClosed = m_hasContent;
            else if (m_hasContent)
                Failed = true; // a second paragraph
        } else if (name == u"font") {
            // a colour changes no width; a size or a face does
            if (!tag.Closing &&
                (tag.Attributes.contains(QStringLiteral("size")) || tag.Attributes.contains(QStringLiteral("face"))))
                Failed = true;
        } else if (name == u"a") {
            // Only the underline is kept of a link, since its colour does not affect the width.
            m_underlineLink = !tag.Closing && tag.Attributes.contains(QStringLiteral("href"));
        } else if (name == u"img") {
            // Even a picture that would not be found sends the markup to the document.
            if (!tag.Closing)
                Failed = true;
        } else if (name == u"z" && !tag.Closing) {
            // Must skip exactly what TLayoutBuilder skips, or hidden text would be measured.
            const qsizetype close = markup.indexOf(u"</z>", tag.End, Qt::CaseInsensitive);
            return close < 0 ? markup.size() : close + 4;
        }
        return tag.End;
    }

private:
    static void Switch(int &flag, const TMarkupTag &tag) { flag = tag.Closing ? 0 : 1; }

    void Append(const QString &text)
    {
        // Text without a switch gets no range and is measured in the base font.
        const bool styled = m_bold >= 0 || m_italic >= 0 || m_underline >= 0 || m_strike >= 0 || m_underlineLink;
        if (styled) {
            QTextCharFormat format;
            if (m_bold >= 0)
                format.setFontWeight(m_bold ? QFont::Bold : QFont::Normal);
            if (m_italic >= 0)
                format.setFontItalic(m_italic != 0);
            // An untouched underline (-1) comes here only inside a link, where the result has to
            // be true anyway.
            if (m_underline >= 0 || m_underlineLink)
                format.setFontUnderline(m_underline != 0 || m_underlineLink);
            if (m_strike >= 0)
                format.setFontStrikeOut(m_strike != 0);
            // Extends the last range if it ends where this text starts and has the same format:
            // for "<b>ab</b><b>cd</b>" the range 0 to 2 grows to 0 to 4. This relies on Line still
            // having its old length, so the text is added afterwards.
            if (!Formats.isEmpty() && Formats.back().start + Formats.back().length == Line.size() &&
                Formats.back().format == format)
                Formats.back().length += int(text.size());
            else
                Formats.append({int(Line.size()), int(text.size()), format});
        }
        Line += text;
        m_hasContent = true;
    }

    int m_bold = -1;
    int m_italic = -1;
    int m_underline = -1;
    int m_strike = -1;
    bool m_underlineLink = false;
    bool m_hasContent = false;
    bool m_blockClosed = false;
};

// The options the document lays its unwrapped paragraphs out with, read once
// from a document.
const QTextOption &DocumentLineOption()
{
    // Built on first use and then shared, so later measurements do not pay for a document.
    static const QTextOption option = [] {
        TCellDocument document;
        document.setDocumentMargin(0);
        QTextOption documentOption = document.defaultTextOption();
        documentOption.setWrapMode(QTextOption::NoWrap);
        document.setDefaultTextOption(documentOption);
        // The document needs some text to lay out, since the option is read from a laid-out block.
        QTextCursor(&document).insertText(QStringLiteral("x"));
        // -1 means no width. Asking for the size afterwards makes the document do its layout,
        // which must happen before the option is read.
        document.setTextWidth(-1);
        (void)document.size();
        QTextOption line = document.begin().layout()->textOption();
        // The same alignment TLayoutBuilder gives its first block.
        line.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        return line;
    }();
    return option;
}

// Whether the markup is plain text that the document would show as it stands.
bool IsPlainText(const QString &markup)
{
    // A tag or an "&" needs the walk, and so do raw line breaks.
    for (const QChar ch : markup)
        if (ch == u'<' || ch == u'&' || ch == u'\r' || ch == u'\n')
            return false;
    return true;
}

// Wider than any line: the layout keeps each line whole, as the document does
// when it has no width.
constexpr qreal kUnboundedLine = 1e9;

qreal LineWidth(const QString &text, const QFont &font, const QList<QTextLayout::FormatRange> &formats)
{
    QTextLayout layout(text, font);
    layout.setTextOption(DocumentLineOption());
    // Has to be set before the lines are made, because bold or italic text has other widths.
    if (!formats.isEmpty())
        layout.setFormats(formats);
    // Lines can be created only between beginLayout and endLayout. An invalid line means the text
    // is used up and ends the loop.
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(kUnboundedLine);
    layout.endLayout();
    return layout.maximumWidth();
}

} // namespace

// The renderer's Layout gives the new object its document; the other methods use it without a
// test.
TCellMarkupLayout::TCellMarkupLayout() = default;
TCellMarkupLayout::~TCellMarkupLayout() = default;

QSizeF TCellMarkupLayout::Size() const
{
    // The width is what the text really takes, not the width asked for, so a short text in a wide
    // column reports its own width.
    return QSizeF(m_document->idealWidth(), m_document->size().height());
}

// The given colour reaches only text without a colour of its own; links and coloured runs keep
// theirs.
void TCellMarkupLayout::Draw(QPainter &painter, const QPointF &topLeft, const QColor &textColor) const
{
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, textColor);
    painter.save();
    painter.translate(topLeft);
    // Taken after the translation, so that the clip is in the document's coordinates.
    if (painter.hasClipping())
        context.clip = painter.clipBoundingRect();
    m_document->documentLayout()->draw(&painter, context);
    painter.restore();
}

qreal TCellMarkupLayout::WholeLinesHeight(qreal available) const
{
    qreal whole = 0;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        if (!layout)
            continue;
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // A line's y counts from its block, so the block's own position is added. The half
            // unit below forgives rounding: a bottom of 32 still fits into 31.6.
            const qreal bottom = layout->position().y() + line.y() + line.height();
            if (bottom > available + 0.5)
                return whole;
            whole = bottom;
        }
    }
    return whole;
}

// The position counts from the document's top left corner; the result is empty where there is no
// link.
QString TCellMarkupLayout::LinkAt(const QPointF &pos) const
{
    return m_document->documentLayout()->anchorAt(pos);
}

QString TCellMarkupLayout::PlainText() const
{
    // The raw text keeps no-break spaces, which toPlainText would turn into ordinary ones.
    QString text = m_document->toRawText();
    for (QChar &ch : text)
        if (ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator)
            ch = u'\n';
    return text;
}

// Each layout costs 1, so a limit below 1 would let the cache hold nothing.
TCellMarkupRenderer::TCellMarkupRenderer(int cacheSize)
    : m_cache(qMax(1, cacheSize))
{
}

TCellMarkupRenderer::~TCellMarkupRenderer() = default;

void TCellMarkupRenderer::SetImageList(const QList<QPixmap> &images)
{
    m_images = images;
    // The cache keys do not mention the images, so without this a cell with "idx:0" would go on
    // showing the old picture.
    ClearCache();
}

// Returns the laid-out markup, built on the first request. The shared pointer keeps it alive for
// the caller even if the cache drops it meanwhile.
std::shared_ptr<const TCellMarkupLayout> TCellMarkupRenderer::Layout(const QString &markup, const QFont &font,
                                                                     qreal width, bool wordWrap)
{
    // The separator keeps the parts from running into each other. The text colour is not in the
    // key because it is given only when drawing, so one layout serves selected and normal cells.
    const QString key = markup + QChar(0x1F) + font.key() + QChar(0x1F) + QString::number(width) +
                        (wordWrap ? u'w' : u'n');
    if (auto *cached = m_cache.object(key))
        return *cached;

    std::shared_ptr<TCellMarkupLayout> layout(new TCellMarkupLayout);
    layout->m_document = std::make_unique<TCellDocument>();
    QTextDocument &document = *layout->m_document;
    // The document is written once and not edited, so an undo history would only cost memory.
    document.setUndoRedoEnabled(false);
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    QTextOption option = document.defaultTextOption();
    // Wrapping needs a positive width. A word longer than the line is broken inside.
    option.setWrapMode(wordWrap && width > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    document.setDefaultTextOption(option);
    // The builder is a temporary, so its references to the document and the images end with this
    // statement.
    TLayoutBuilder(document, m_images).Build(markup, layout->m_accelerators, layout->m_links);
    document.setTextWidth(width > 0 ? width : -1);

    // The cache owns this extra pointer and may drop other layouts to make room.
    m_cache.insert(key, new std::shared_ptr<const TCellMarkupLayout>(layout));
    return layout;
}

QSizeF TCellMarkupRenderer::Measure(const QString &markup, const QFont &font, qreal width, bool wordWrap)
{
    return Layout(markup, font, width, wordWrap)->Size();
}

// No value means that only the document can tell the width; 0 is a real answer.
std::optional<qreal> TCellMarkupRenderer::QuickWidth(const QString &markup, const QFont &font) const
{
    if (markup.isEmpty())
        return 0.0;
    if (IsPlainText(markup))
        return LineWidth(markup, font, {});
    TQuickReader reader;
    WalkMarkup(markup, reader);
    if (reader.Failed)
        return std::nullopt;
    // Markup of tags or hidden text alone, such as "<b></b>", leaves nothing to measure.
    if (reader.Line.isEmpty())
        return 0.0;
    return LineWidth(reader.Line, font, reader.Formats);
}

// The width without wrapping, remembered per font and markup. Fonts are searched one by one, then
// the markup by hash.
qreal TCellMarkupRenderer::NaturalWidth(const QString &markup, const QFont &font)
{
    QHash<QString, qreal> *widths = nullptr;
    for (auto &[known, kept] : m_widths)
        if (known == font) {
            widths = &kept;
            break;
        }
    if (widths) {
        const auto known = widths->constFind(markup);
        if (known != widths->cend())
            return *known;
    }
    const std::optional<qreal> quick = QuickWidth(markup, font);
    const qreal width = quick ? *quick : Measure(markup, font).width();
    // The limit counts the entries of all fonts together, and reaching it empties the whole store.
    // The pointer into the store is dropped with it, as it would point at a destroyed table.
    if (m_keptWidths >= kKeptWidths) {
        m_widths.clear();
        m_keptWidths = 0;
        widths = nullptr;
    }
    if (!widths)
        widths = &m_widths.emplace_back(font, QHash<QString, qreal>()).second;
    widths->insert(markup, width);
    // Reached only for markup not yet stored for this font, so the count matches the entries.
    ++m_keptWidths;
    return width;
}

void TCellMarkupRenderer::Draw(QPainter &painter, const QRectF &rect, const QString &markup, const QFont &font,
                               const QColor &textColor, bool wordWrap)
{
    const auto layout = Layout(markup, font, rect.width(), wordWrap);
    painter.save();
    // Intersecting keeps the clip the caller has set, so the cell can't paint outside either area.
    painter.setClipRect(rect, Qt::IntersectClip);
    layout->Draw(painter, rect.topLeft(), textColor);
    painter.restore();
}

// The rectangle's width, the font and the wrapping must be those used for Draw, or the lines would
// break elsewhere and the position would hit other text.
QString TCellMarkupRenderer::LinkAt(const QString &markup, const QFont &font, const QRectF &rect, bool wordWrap,
                                    const QPointF &pos)
{
    if (!rect.contains(pos))
        return QString();
    // Makes the position relative to the cell: (105, 30) in a cell at (100, 20) becomes (5, 10).
    return Layout(markup, font, rect.width(), wordWrap)->LinkAt(pos - rect.topLeft());
}

void TCellMarkupRenderer::EndPass(int upTo)
{
    // Room for a few texts drawn beside the pass (a strip of fixed rows).
    constexpr int kBeside = 64;
    // Room for twice the texts of the pass, at most upTo: 300 drawn give 664, and with upTo at 500
    // the result is 500. The limit is only raised here, so a small pass does not throw out the
    // layouts of a larger one.
    const qsizetype wanted = std::min<qsizetype>(upTo, 2 * qsizetype(m_drawnInPass) + kBeside);
    if (wanted > m_cache.maxCost())
        m_cache.setMaxCost(wanted);
}

// Layouts already handed out stay valid through their shared pointers. The count must go back to 0
// together with the widths, or the store would be emptied too early.
void TCellMarkupRenderer::ClearCache()
{
    m_cache.clear();
    m_widths.clear();
    m_keptWidths = 0;
}
