#pragma once
// The list of a wizard's steps at its side: the steps one under another,
// finished steps and the current one marked with glyphs (at the left, or at
// the right with GlyphRight), the current step in bold, the steps still to
// come in FontDisabledColor. With GlyphCurrent b_None the current step reads
// "» " + its name. ItemIndex -1 shows every step as still to come.
//
// The steps can be taken from the long parts of the page names of the
// notebook behind a tab set or a flat tab set (at least three: "(1)", "(2)"
// and "(3)" are added when there are fewer); a flat tab set then moves the
// current step as its tabs change.
#include "ui/GlyphStore.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class TvqxTabSet;

class TVqxWizardTree : public QWidget {
    Q_OBJECT
public:
    explicit TVqxWizardTree(QWidget *parent = nullptr);

    const QStringList &Items() const { return m_items; }
    void SetItems(const QStringList &items);
    // The current step. Values below -1 and not below the number of steps
    // change nothing.
    int ItemIndex() const { return m_itemIndex; }
    virtual void SetItemIndex(int index);

    TvqxTabSet *TabSet() const;
    void SetTabSet(TvqxTabSet *tabSet);
    // A flat tab set (TvqxTabSetFlat); any other control is only linked.
    QWidget *TabSetFlat() const { return m_tabSetFlat; }
    void SetTabSetFlat(QWidget *tabSet);

    // Kept for the form descriptions; the drawing does not use it.
    bool LongItems = false;

    TVqxGlyphType GlyphOK() const { return m_glyphOK; }
    void SetGlyphOK(TVqxGlyphType glyph);
    TVqxGlyphType GlyphCurrent() const { return m_glyphCurrent; }
    void SetGlyphCurrent(TVqxGlyphType glyph);
    bool GlyphRight() const { return m_glyphRight; }
    void SetGlyphRight(bool on);
    // Colour of the steps still to come (a Windows colour value).
    quint32 FontDisabledColor() const { return m_fontDisabledColor; }
    void SetFontDisabledColor(quint32 color);
    // Background (a Windows colour value); with ParentColor the parent's.
    quint32 Color() const;
    void SetColor(quint32 color);
    bool ParentColor() const { return m_parentColor; }
    void SetParentColor(bool on);

    // What a step shows: the item, or "» " + the item for the current step
    // when GlyphCurrent is b_None.
    QString StepText(int index) const;
    // The glyph of a step: GlyphCurrent for the current one, GlyphOK for a
    // finished one, b_None for one still to come.
    TVqxGlyphType StepGlyph(int index) const;

    QSize sizeHint() const override { return QSize(64, 64); }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void TakeItemsFromPages(const QStringList &pageNames);

    QStringList m_items;
    int m_itemIndex = 0;
    QPointer<TvqxTabSet> m_tabSet;
    QPointer<QWidget> m_tabSetFlat;
    TVqxGlyphType m_glyphOK = b_None;
    TVqxGlyphType m_glyphCurrent = b_Gwiazdka;
    bool m_glyphRight = false;
    quint32 m_fontDisabledColor = 0x808080;
    quint32 m_color = 0;
    bool m_parentColor = true;
};
