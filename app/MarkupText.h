#pragma once
// The inline text engine of printouts: lays out one block of print markup on
// a paint device and draws it. Measuring and drawing share the one layout.
//
// Understood: b, i, u, s, sub, sup and their closings (a closing switches the
// style off); "</>" (changes nothing); font with face, size ("8", "7pt") and
// color ("#RRGGBB" or a "cl…" name) and "</font>"; p align (a value holding
// "right", "center" or "left", any case) setting the alignment of the whole
// line it stands in, wherever it stands; ind x (an absolute x in device
// units of the page: the next text starts there); br (line break); hr (a rule
// across the width); img with "res://" sources of the glyph store (nothing
// else is ever loaded); the entities &lt; &gt; &amp; &quot; &nbsp;. Other
// tags are ignored; blanks are kept as they stand, and a tab is printed as
// the blanks that reach the next stop (one every eight blanks of the font in
// force, from the block's left edge). Lines wrap at the width
// (when positive) between words. An empty line takes one line of its font.
// GUI thread only.
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;

class TMarkupLayout {
public:
    struct TItem {
        enum TKind { Text, Image, Rule } Kind = Text;
        QString String;
        QFont Font;
        QColor Color;
        std::shared_ptr<const QPixmap> Picture; // Image
        qreal X = 0;
        qreal Width = 0;
        qreal Ascent = 0;
        qreal Descent = 0;
        qreal Shift = 0; // baseline shift (sub, sup)
    };
    struct TLine {
        std::vector<TItem> Items;
        int Align = 0; // 0 left, 1 centre, 2 right
        qreal Y = 0;
        qreal Ascent = 0;
        qreal Height = 0;
        qreal Width = 0; // the end of its last item
    };

    // Lays out markup in the font and colour on the device, wrapping at
    // width (no wrapping when width <= 0); originX is the device x of the
    // block's left edge (for the absolute ind positions).
    TMarkupLayout(const QString &markup, const QFont &font, const QColor &color, QPaintDevice *device, qreal width,
                  qreal originX = 0);

    // (widest line, total height)
    QSizeF Size() const { return m_size; }
    // Draws with the top-left corner at (x, y); lines are aligned within the
    // width given (or the widest line without one).
    void Draw(QPainter &painter, qreal x, qreal y) const;
    // The same with the lines aligned within alignWidth (above 0) in place of
    // the layout's own width.
    void Draw(QPainter &painter, qreal x, qreal y, qreal alignWidth) const;
    const std::vector<TLine> &Lines() const { return m_lines; }
    // Aligns the lines within another width (for a layout whose lines all fit it).
    void SetAlignWidth(qreal width) { m_width = width; }

private:
    std::vector<TLine> m_lines;
    QSizeF m_size;
    qreal m_width = 0;
};

// The widths of texts (per font) and the layouts of table cells are kept
// while a printout is laid out, so that its copies and repeated cells are
// measured once; a printout begins by forgetting those of the one before.
void ForgetMeasuredTexts();
// The same a part at a time while a long table is laid out in slices: the
// layouts given up so far (all: every layout and width kept too) freed
// until budgetNs is spent; true once they are all gone.
bool ForgetMeasuredTextsInStep(qint64 budgetNs, bool all);
// The layout of the markup with these settings, shared with the same cell
// laid out before in this printout.
std::shared_ptr<const TMarkupLayout> SharedMarkupLayout(const QString &markup, const QFont &font, const QColor &color,
                                                       QPaintDevice *device, qreal width, qreal originX = 0);

// Measures (the text's size) and draws markup with the painter's font and the colour.
QSizeF MeasureMarkup(QPainter &painter, const QString &markup, const QFont &font, qreal width, qreal originX = 0);
