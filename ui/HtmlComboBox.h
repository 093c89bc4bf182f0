#pragma once
// The drop-down list of markup entries: each entry is a small cell-markup text
// (bold, colours, links, pictures of the glyph store or of its own Images)
// with an optional object (a business object the combo box refers to and
// never frees). Positions are 0-based; -1 means none.
//
// Looks: a flat frame (a grey outer line, an inner line in the control's
// colour) with a 19-pixel drop-down button at the right, raised, sunken while
// the list is open. The chosen entry is drawn in the edit part, in the
// selection colours while the combo box has the focus. All entries of the
// list are EditHeight high; the open list is at most DropHeight high and at
// least DropWidth wide.
//
// Links: a left press on a link of the chosen entry emits AnchorClick (index,
// address) and does not open the list; the combo box never follows a link
// itself. The pointer over such a link becomes the hand and AnchorEnter
// reports it.
//
// Change is emitted when the user chooses an entry and when SelectItem changes
// the choice; setting ItemIndex in code emits nothing. DropDown is emitted
// just before the list opens. All signals are emitted inside the slot guard.
//
// Colours are Windows colour values ($00BBGGRR, ui/WinColors.h). An editable
// combo box (setEditable) draws the frame and the button and leaves the text
// to its line edit.
#include <QComboBox>
#include <QList>
#include <QPixmap>

#include <memory>

class TCellMarkupRenderer;
class tVqxObject;
struct TStringWithObject;

class TvqxHTMLComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TvqxHTMLComboBox(QWidget *parent = nullptr);
    ~TvqxHTMLComboBox() override;

    // ---- Entries ----
    // The entries are kept in markup (ItemText, Items); the combo box's own
    // itemText and currentText give the text as shown, without tags.
    int Count() const { return count(); }
    int AddItem(const QString &text, tVqxObject *object = nullptr);
    void InsertItem(int index, const QString &text, tVqxObject *object = nullptr);
    // The entry's text and object; empty and nullptr outside the entries.
    QString ItemText(int index) const;
    tVqxObject *ItemObject(int index) const;
    void SetItemObject(int index, tVqxObject *object);
    // The first entry holding the object; -1 when none.
    int IndexOfObject(const tVqxObject *object) const;
    QStringList Items() const;
    // Replaces all entries (nothing is chosen afterwards).
    void SetItems(const QStringList &texts);
    void SetItems(const QList<TStringWithObject> &entries);
    void Clear() { clear(); }

    // ---- Choice ----
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index);
    // The chosen entry's object; nullptr when none is chosen.
    tVqxObject *GetSelectedItem() const;
    // nullptr changes nothing; otherwise chooses the entry holding the object
    // (none when no entry holds it) and emits Change when the choice changed.
    // Returns the chosen position.
    int SelectItem(const tVqxObject *object);

    // ---- Looks ----
    const QList<QPixmap> &Images() const { return m_images; }
    void SetImages(const QList<QPixmap> &images);
    // Colour of links (default black).
    quint32 URLColor() const { return m_urlColor; }
    void SetURLColor(quint32 color);
    // The chosen entry's background and text (default black and white).
    quint32 SelectionColor() const { return m_selectionColor; }
    void SetSelectionColor(quint32 color);
    quint32 SelectionFontColor() const { return m_selectionFontColor; }
    void SetSelectionFontColor(quint32 color);
    // The chosen entry gets a frame only, never the selection colours.
    bool SelectionInvisible() const { return m_selectionInvisible; }
    void SetSelectionInvisible(bool on);
    // The background colour (default clWindow).
    quint32 Color() const { return m_color; }
    void SetColor(quint32 color);
    // Height of the open list (default 200) and its least width (0: the
    // combo box's width).
    int DropHeight() const { return m_dropHeight; }
    void SetDropHeight(int pixels);
    int DropWidth() const { return m_dropWidth; }
    void SetDropWidth(int pixels);
    // Height of the edit part and of every entry of the list; by default one
    // line of the font + 4.
    int EditHeight() const;
    void SetEditHeight(int pixels);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void showPopup() override;
    void hidePopup() override;

Q_SIGNALS:
    void Change();
    void DropDown();
    void AnchorClick(int index, const QString &anchor);
    void AnchorEnter(int index, const QString &anchor);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    friend class TComboItemDelegate;

    // The edit part inside the frame, left of the button.
    QRect EditRect() const;
    QRect ButtonRect() const;
    // Draws an entry into rect the way the edit part and the list do.
    void DrawItem(QPainter &painter, const QRect &rect, int index, bool selected, bool focused);
    // The markup as drawn (link colours) and where its text starts in rect.
    QString ShownMarkup(int index, bool selected) const;
    QRectF TextRect(const QRect &rect, const QString &markup);
    // The link of the chosen entry under a point of the edit part.
    QString LinkAtEdit(const QPoint &pos);
    bool ShowsSelection() const;
    // The text of markup as shown (the display role of an entry).
    QString ShownText(const QString &markup);
    // The line edit of an editable combo box fills the edit part.
    void PlaceLineEdit();

    std::unique_ptr<TCellMarkupRenderer> m_renderer;
    QList<QPixmap> m_images;
    quint32 m_urlColor;
    quint32 m_selectionColor;
    quint32 m_selectionFontColor;
    quint32 m_color;
    bool m_selectionInvisible = false;
    int m_dropHeight = 200;
    int m_dropWidth = 0;
    int m_editHeight = 0; // 0: from the font
    bool m_dropped = false;
    QString m_hoverLink;
};
