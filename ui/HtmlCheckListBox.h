#pragma once
// Check list boxes: list boxes (ui/HtmlListBox.h) whose entries carry a check
// mark beside their text and an optional object.
//
// TVqxRxCheckListBox shows plain texts, all of one height. A left press on an
// entry's check box (the 20 pixels at the left) or the space bar on the
// current entry toggles its mark and emits ClickCheck; a press on the text
// only selects.
//
// TvqxHtmlCheckListBox shows its entries in cell markup, each as high as its
// text needs: the text area is white, or $CEE8E3 for the selected entry, and
// links are drawn in UrlColor. A left press on a link hands an http, https or
// mailto address to the desktop and any other address to the owner
// (AnchorClick); it neither toggles nor selects.
#include "ui/HtmlListBox.h"

class TVqxRxCheckListBox : public TvqxCustomListBox {
    Q_OBJECT
public:
    explicit TVqxRxCheckListBox(QWidget *parent = nullptr);
    ~TVqxRxCheckListBox() override;

    // The check mark of an entry; false outside the entries.
    bool Checked(int index) const { return EntryChecked(index); }
    void SetChecked(int index, bool checked);
    // The number of checked entries (selection does not count).
    int CheckedCount() const;
    // The selected entry's object; nullptr when none.
    tVqxObject *GetSelectedItem() const;
    // Selects the entry holding the object (none when no entry holds it, or
    // for nullptr).
    void SelectItem(const tVqxObject *object);

Q_SIGNALS:
    // The user toggled a check mark.
    void ClickCheck();

protected:
    // Width of the check box column at the left of every entry.
    static constexpr int CheckAreaWidth = 20;

    int EntryHeight(int index) override;
    void DrawEntry(QPainter &painter, const QRect &rect, int index, bool selected, bool focused) override;
    void EntryPressed(int index, const QPoint &pos) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    // Draws the check box of an entry at the left of its rectangle.
    void DrawCheckBox(QPainter &painter, const QRect &rect, int index);

private:
    void Toggle(int index);
};

class TvqxHtmlCheckListBox : public TVqxRxCheckListBox {
    Q_OBJECT
public:
    explicit TvqxHtmlCheckListBox(QWidget *parent = nullptr);
    ~TvqxHtmlCheckListBox() override;

    // Colour of links (default black).
    quint32 UrlColor() const { return m_urlColor; }
    void SetUrlColor(quint32 color);

    // The entry at a point of the client area and the link under it (empty
    // when none); index -1 outside the entries.
    virtual void AnchorAt(int x, int y, QString &link, int &index);

protected:
    // The height of the text laid out from x = 20 to the right edge, + 4.
    int EntryHeight(int index) override;
    void DrawEntry(QPainter &painter, const QRect &rect, int index, bool selected, bool focused) override;
    QString LinkAt(int index, const QPoint &pos) override;

private:
    QRectF TextRect(const QRect &entryRect) const;

    quint32 m_urlColor;
};
