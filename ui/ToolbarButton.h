#pragma once
// The toolbar button: a tool button that draws one of the big glyphs in its
// icon's place, 24 pixels square for the toolbar values (gt_…) and 32 for the
// others (g_…), with the button's own icon, when it has one, drawn over it.
#include "ui/GlyphStore.h"

#include <QToolButton>

class TVqxToolbarButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(TVqxBigGlyphType BigGlyph READ BigGlyph WRITE SetBigGlyph)

public:
    explicit TVqxToolbarButton(QWidget *parent = nullptr);

    TVqxBigGlyphType BigGlyph() const { return m_bigGlyph; }
    // Stores the value; a change resizes and repaints the button.
    virtual void SetBigGlyph(TVqxBigGlyphType glyph);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void initStyleOption(QStyleOptionToolButton *option) const override;

private:
    TVqxBigGlyphType m_bigGlyph = g_None;
};
