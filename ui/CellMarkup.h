#pragma once
// The cell markup renderer: draws, measures and hit-tests the small HTML-like
// markup of grid cells, labels and list boxes.
//
// Understood: "<br>" and line ends (line break); "</>" (end of a cell text,
// also found inside texts built of several cells: it changes nothing);
// "<b> <i> <u> <s>" and their closings, which switch the style on and off
// whatever the font (so "</b>" makes text plain under a bold font);
// "<p align=…>" with alRight/right, alCenter/center, alLeft/left, and "</p>";
// "<font color= size= face=>" and "</font>" (colours "#RRGGBB" or colour names
// such as "clNavy", size in points); "<a href=…>" … "</a>"; "<img src=…>" with
// "res://Q" + a glyph's resource name, "res://GRID_…" or "idx:N" (the owner's
// image list) and align top, middle or bottom; "<z>…</z>" hidden; accelerator
// marks such as "<&5>", which show nothing and are reported; the entities
// &lt; &gt; &amp; &nbsp; &quot;. Other tags are dropped, blanks are kept as
// they stand, and a '<' that opens no tag is text.
//
// The renderer never follows a link and never loads anything: images come only
// from the glyph store and the owner's image list, any other source is
// dropped. A click is turned into its link's address by LinkAt, and the owning
// control decides what to do with it.
#include <QCache>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QPainter;
class QPointF;
class QRectF;
class QTextDocument;

// One markup text laid out for one font and width.
class TCellMarkupLayout {
public:
    ~TCellMarkupLayout();
    TCellMarkupLayout(const TCellMarkupLayout &) = delete;
    TCellMarkupLayout &operator=(const TCellMarkupLayout &) = delete;

    // The width the text takes (without the room alignment leaves) and the height.
    QSizeF Size() const;
    // Draws with its top-left corner at topLeft; text without a colour of its
    // own takes textColor, links are blue and underlined.
    void Draw(QPainter &painter, const QPointF &topLeft, const QColor &textColor) const;
    // The height from the top down to the end of the last line that ends
    // within available; 0 when not even the first line fits.
    qreal WholeLinesHeight(qreal available) const;
    // The address of the link under pos (relative to the top-left corner),
    // empty when there is none.
    QString LinkAt(const QPointF &pos) const;
    // The accelerator characters of the "<&x>" marks, in order.
    const QString &Accelerators() const { return m_accelerators; }
    // The addresses of the links, in order.
    const QStringList &Links() const { return m_links; }
    // The text as shown: line breaks as '\n', each image as U+FFFC.
    QString PlainText() const;

private:
    friend class TCellMarkupRenderer;
    TCellMarkupLayout();

    std::unique_ptr<QTextDocument> m_document;
    QString m_accelerators;
    QStringList m_links;
};

// Lays out markup texts and keeps the most recent layouts (keyed by text,
// font, width and wrapping) so that repainting a grid does not lay out its
// cells again. Each control that shows markup owns one. GUI thread only.
class TCellMarkupRenderer {
public:
    explicit TCellMarkupRenderer(int cacheSize = 256);
    ~TCellMarkupRenderer();

    // The pictures of the "idx:N" images (N counts from 0); drops the layouts
    // kept so far.
    void SetImageList(const QList<QPixmap> &images);

    // The layout of markup in font: wrapped at width when wordWrap is on and
    // width is positive; a positive width also serves the alignment of
    // unwrapped lines; otherwise lines are as long as their text.
    std::shared_ptr<const TCellMarkupLayout> Layout(const QString &markup, const QFont &font, qreal width,
                                                    bool wordWrap);
    // Size of the layout (see TCellMarkupLayout::Size).
    QSizeF Measure(const QString &markup, const QFont &font, qreal width = 0, bool wordWrap = false);
    // The width Measure(markup, font) gives: lines as long as their text.
    // Text with line breaks, entities, "<b> <i> <u> <s>", links, colours,
    // "<z>" and a leading paragraph tag is laid out line by line the way the
    // document would lay it out, without building one; anything else
    // (images, font sizes and faces, several paragraphs) is measured through
    // its layout. Keeps no layout, so sizing columns leaves the drawn ones
    // cached; keeps the widths (up to kKeptWidths, then starts again), so
    // sizing the columns of a list shown again measures only its new texts.
    qreal NaturalWidth(const QString &markup, const QFont &font);
    // The same width found without a document; none when the markup needs one.
    std::optional<qreal> QuickWidth(const QString &markup, const QFont &font) const;
    // Draws markup laid out for rect's width at rect's top-left corner, clipped to rect.
    void Draw(QPainter &painter, const QRectF &rect, const QString &markup, const QFont &font,
              const QColor &textColor, bool wordWrap);
    // The link address at pos (in the coordinates of rect) of markup drawn into
    // rect by Draw; empty when there is none.
    QString LinkAt(const QString &markup, const QFont &font, const QRectF &rect, bool wordWrap, const QPointF &pos);

    void ClearCache();
    int CachedLayouts() const { return m_cache.count(); }
    int CacheLimit() const { return int(m_cache.maxCost()); }

    // A control that draws many texts at a time (a grid) keeps layouts for
    // what it draws, not a fixed number: a laid-out text costs several
    // kilobytes, and a grid of 100,000 rows sorted again and again would
    // otherwise hold thousands of them nobody sees. Between BeginPass and
    // EndPass the control counts the texts it draws (NoteDrawn), and the
    // cache grows (never past upTo) to keep twice that many: what was on
    // the screen stays laid out while it scrolls by a page or comes back
    // after a sort the other way.
    void BeginPass() { m_drawnInPass = 0; }
    void NoteDrawn() { ++m_drawnInPass; }
    void EndPass(int upTo);

private:
    static constexpr qsizetype kKeptWidths = 65536;
    QList<QPixmap> m_images;
    QCache<QString, std::shared_ptr<const TCellMarkupLayout>> m_cache;
    // The natural widths measured, by font (a grid shows few fonts).
    std::vector<std::pair<QFont, QHash<QString, qreal>>> m_widths;
    qsizetype m_keptWidths = 0;
    int m_drawnInPass = 0;
};
