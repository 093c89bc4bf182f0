#pragma once
// The list boxes of markup entries.
//
// TvqxCustomListBox is the list box the program's lists build on: one entry
// per text, each with an optional object (a business object the list refers
// to and never frees), on a QListView over the list's own model. Positions are
// 0-based; -1 means none. Entries may differ in height: a class measures an
// entry (EntryHeight, which must depend on the entry's text only) and the list
// keeps the heights by text for the current width and font, so that refilling
// a list with the same texts measures nothing again and thousands of entries
// stay quick. Entries are measured as if the vertical scroll bar were shown,
// so that a scroll bar coming and going never changes the heights.
//
// Signals: Click when the user moves to an entry (a press on an entry, a key
// that changes the current entry) and when Search finds one; DblClick on a
// double click. The markup lists report links as well: a left press on a link
// hands an http, https or mailto address to the desktop (OpenUrl of
// core/ShellOpen.h) and any other address to the owner through AnchorClick
// (index, address), and neither selects nor toggles anything; the pointer over
// a link becomes the hand, AnchorEnter and AnchorExit report entering and
// leaving a link. All signals are emitted inside the slot guard.
//
// Colours are Windows colour values ($00BBGGRR, ui/WinColors.h). Keyboard
// search (typing in the list) compares the start of the entries' text as
// shown, ignoring case.
//
// TvqxHTMListbox: entries in cell markup, selection by object, the search
// dialog, an invisible selection and height fitting.
//
// TvqxHTMSimplelistbox: entries in cell markup with an optional right-aligned
// second column (the text after the first '|'), alternating section colours, a
// title row, bullets or numbers at the left, negative amounts of the second
// column in red, and a space under every entry.
#include "ui/VqxForm.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QListView>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <memory>

class QPainter;
class TCellMarkupRenderer;
class tVqxObject;
struct TStringWithObject;

// The markup as drawn in given colours: the text of every link in linkColor
// (an invalid colour leaves links as they are) and, with dropColours, every
// colour of a "<font>" tag removed, so that all text takes the drawing colour.
QString MarkupInColours(const QString &markup, const QColor &linkColor, bool dropColours);

// Whether a link address may be handed to the desktop: an http, https or
// mailto address (ignoring case). Everything else belongs to the owner.
bool IsDesktopLink(const QString &address);

class TvqxCustomListBox : public QListView {
    Q_OBJECT
public:
    explicit TvqxCustomListBox(QWidget *parent = nullptr);
    ~TvqxCustomListBox() override;

    // ---- Entries ----
    int Count() const;
    // Adds an entry at the end, or at its place in the order when Sorted;
    // returns its position.
    int Add(const QString &text, tVqxObject *object = nullptr);
    // Inserts an entry before index (at the end when index is Count or beyond).
    void Insert(int index, const QString &text, tVqxObject *object = nullptr);
    // Nothing happens for a position outside the entries.
    void Delete(int index);
    void Clear();
    // The entry's text and object; empty and nullptr outside the entries.
    QString ItemText(int index) const;
    void SetItemText(int index, const QString &text);
    tVqxObject *ItemObject(int index) const;
    void SetItemObject(int index, tVqxObject *object);
    // The first entry holding the object / with the text (ignoring case); -1 when none.
    int IndexOfObject(const tVqxObject *object) const;
    int IndexOf(const QString &text) const;
    // All texts; replacing all entries at once (the selection is cleared).
    QStringList Items() const;
    void SetItems(const QStringList &texts);
    void SetItems(const QList<TStringWithObject> &entries);
    // Sorted lists keep their entries in Polish order ignoring case; turning
    // it on sorts the entries.
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool sorted);

    // ---- Selection ----
    // The selected entry (in a multi-selection list: the current one); -1 when none.
    int ItemIndex() const;
    // Selects the entry; -1 or a position outside the entries selects none.
    void SetItemIndex(int index);
    // MultiSelect with ExtendedSelect (the default): Shift and Ctrl extend
    // the selection; without ExtendedSelect every click toggles an entry.
    bool MultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool on);
    bool ExtendedSelect() const { return m_extendedSelect; }
    void SetExtendedSelect(bool on);
    bool Selected(int index) const;
    void SetSelected(int index, bool selected);
    int SelCount() const;
    // The first entry shown at the top; setting it scrolls that entry to the top.
    int TopIndex() const;
    void SetTopIndex(int index);

    // ---- Geometry ----
    // The entry's rectangle in the coordinates of the viewport (the client area).
    QRect ItemRect(int index) const;
    // The entry at a point of the viewport; -1 when none.
    int ItemAtPos(const QPoint &pos) const;
    // The height of an entry as the list keeps it.
    int ItemHeight(int index) const;
    // The height of the frame and everything else around the client area.
    int NonClientHeight() const;

    // ---- Looks ----
    // The background colour (default clWindow).
    quint32 Color() const { return m_color; }
    void SetColor(quint32 color);
    // The pictures of the markup's "idx:N" images.
    const QList<QPixmap> &Images() const { return m_images; }
    void SetImages(const QList<QPixmap> &images);

Q_SIGNALS:
    void Click();
    void DblClick();
    void AnchorClick(int index, const QString &anchor);
    void AnchorEnter(int index, const QString &anchor);
    void AnchorExit(int index, const QString &anchor);

protected:
    // The height of an entry (from its text only), measured for MeasureWidth.
    virtual int EntryHeight(int index);
    // Draws an entry into its rectangle; the base draws plain text.
    virtual void DrawEntry(QPainter &painter, const QRect &rect, int index, bool selected, bool focused);
    // The link at a point of the viewport inside the entry; empty here.
    virtual QString LinkAt(int index, const QPoint &pos);
    // After a press on an entry that was not a link (the entry is selected by then).
    virtual void EntryPressed(int index, const QPoint &pos);
    // After entries were added, inserted, deleted, changed or cleared.
    virtual void EntriesChanged() {}

    // The width entries are measured for: the client area less a scroll bar.
    int MeasureWidth() const;
    // Drops the kept heights (after a change that alters them) and lays the
    // entries out again.
    void InvalidateHeights();
    // The size of markup in a font laid out in width (wrapped); plain one-line
    // texts are measured without a layout.
    QSizeF MeasureMarkup(const QString &markup, const QFont &font, int width);
    TCellMarkupRenderer &Renderer() const { return *m_renderer; }
    // The background of the entries (Color) and the text colour.
    QColor BackgroundColor() const;
    QColor TextColor() const;
    // Draws the focus frame of an entry.
    void DrawFocusFrame(QPainter &painter, const QRect &rect);
    // Fits the height to the entries when the list is docked at the top or
    // the bottom: non-client height + extra + the sum of all entry heights.
    void FitHeightToEntries(int extra);
    // Whether the model shows the entries' text as it stands (plain lists)
    // or as the plain text of their markup.
    void SetPlainEntries(bool plain);

    bool EntryChecked(int index) const;
    void SetEntryChecked(int index, bool checked);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class TListBoxDelegate;
    class TModel;

    int CachedHeight(int row) const;
    void ApplySelectionMode();
    void EmitGuarded(void (TvqxCustomListBox::*signal)());
    void FollowLink(int index, const QString &link);
    void HoverLink(int index, const QString &link);

    std::unique_ptr<TCellMarkupRenderer> m_renderer;
    TModel *m_model = nullptr;
    QList<QPixmap> m_images;
    quint32 m_color;
    bool m_sorted = false;
    bool m_multiSelect = false;
    bool m_extendedSelect = true;
    mutable QHash<QString, int> m_heights;
    mutable int m_heightsWidth = -1;
    QFont m_lineFont;
    qreal m_lineHeight = 0;
    QString m_hoverLink;
    int m_hoverIndex = -1;
    bool m_handCursor = false;
};

// The list box of markup entries with selection by object and the search dialog.
class TvqxHTMListbox : public TvqxCustomListBox {
    Q_OBJECT
public:
    explicit TvqxHTMListbox(QWidget *parent = nullptr);
    ~TvqxHTMListbox() override;

    // Entries never look selected.
    bool SelectionInvisible() const { return m_selectionInvisible; }
    void SetSelectionInvisible(bool on);
    // Colour of links (default black).
    quint32 URLColor() const { return m_urlColor; }
    void SetURLColor(quint32 color);
    // Background and text of the selected entry (default black and white).
    quint32 SelectionColor() const { return m_selectionColor; }
    void SetSelectionColor(quint32 color);
    quint32 SelectionFontColor() const { return m_selectionFontColor; }
    void SetSelectionFontColor(quint32 color);

    // The selected entry's text / object; empty and nullptr when none.
    QString GetSelectedText() const;
    tVqxObject *GetSelectedItem() const;
    // Selects the entry holding the object (none when no entry holds it, or
    // for nullptr).
    void SelectItem(const tVqxObject *object);

    // Docked at the top or the bottom: the height becomes the non-client
    // height + the sum of the entries' heights. Runs after every change of the
    // entries and on resizing.
    virtual void FitHeight();

    // Asks for a text ("Wyszukaj", "Podaj szukany ciąg znaków", preset with
    // the last text searched for in any such list during the run) and finds
    // the entries containing it (ignoring case): one is taken at once; of
    // several the user picks one in the pick dialog ("Wyszukaj", "Znalezione
    // elementy"), which shows the entries found; none raises "Nic nie
    // znalazłem!". The found entry is selected and scrolled to the top (the
    // list takes the focus when it lies directly on a form) and Click is
    // emitted: true. Cancelling either dialog, or an empty text: false.
    bool Search();

protected:
    int EntryHeight(int index) override;
    void DrawEntry(QPainter &painter, const QRect &rect, int index, bool selected, bool focused) override;
    QString LinkAt(int index, const QPoint &pos) override;
    void EntriesChanged() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect TextRect(const QRect &entryRect) const;

    bool m_selectionInvisible = false;
    quint32 m_urlColor;
    quint32 m_selectionColor;
    quint32 m_selectionFontColor;
};

// The owner-drawn list box with a second, right-aligned column.
class TvqxHTMSimplelistbox : public TvqxCustomListBox, public TLoadedControl {
    Q_OBJECT
public:
    explicit TvqxHTMSimplelistbox(QWidget *parent = nullptr);
    ~TvqxHTMSimplelistbox() override;

    quint32 URLColor() const { return m_urlColor; }
    void SetURLColor(quint32 color);
    quint32 SelectionColor() const { return m_selectionColor; }
    void SetSelectionColor(quint32 color);
    quint32 SelectionFontColor() const { return m_selectionFontColor; }
    void SetSelectionFontColor(quint32 color);
    bool SelectionInvisible() const { return m_selectionInvisible; }
    void SetSelectionInvisible(bool on);
    // With Sections the even entries (0, 2, …) lie on SectionColor
    // (default $E3F2F0), the odd ones on Color.
    quint32 SectionColor() const { return m_sectionColor; }
    void SetSectionColor(quint32 color);
    bool Sections() const { return m_sections; }
    void SetSections(bool on);
    // Entry 0 is a title: a font one point smaller on the parent's colour.
    bool SectionTitle() const { return m_sectionTitle; }
    void SetSectionTitle(bool on);
    // A 16-pixel margin at the left with a bullet "·", or with DotNumber the
    // entry's position, for the entries from 1 on.
    bool DotLeft() const { return m_dotLeft; }
    void SetDotLeft(bool on);
    bool DotNumber() const { return m_dotNumber; }
    void SetDotNumber(bool on);
    // A second column beginning with '-' is written in MinusRedColor
    // (default on, $0000CC).
    bool MinusRed() const { return m_minusRed; }
    void SetMinusRed(bool on);
    quint32 MinusRedColor() const { return m_minusRedColor; }
    void SetMinusRedColor(quint32 color);
    // Extra pixels under each entry (default 4).
    int DolnyOdstep() const { return m_dolnyOdstep; }
    void SetDolnyOdstep(int pixels);

    // The height of an entry: with a second column the taller of the two
    // columns (the second measured first, the first in the width it leaves,
    // at least a third of the client width), else the whole text; + 4 when
    // the text holds a picture ("<IMG", ignoring case), else + 2; +
    // DolnyOdstep.
    int EntryHeight(int index) override;
    // Docked at the top or the bottom: the height becomes the non-client
    // height + DolnyOdstep + the sum of the entries' heights. Runs on
    // resizing, at the end of construction, when DolnyOdstep changes and
    // after every change of the entries.
    virtual void FitHeight();

    void Loaded() override;

protected:
    void DrawEntry(QPainter &painter, const QRect &rect, int index, bool selected, bool focused) override;
    QString LinkAt(int index, const QPoint &pos) override;
    void EntriesChanged() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct TPart {
        QString Markup;
        QRect Rect;
    };
    // The pieces of an entry drawn into rect: the whole text, or the first
    // column and the right-aligned second one.
    QList<TPart> Parts(int index, const QRect &rect, const QFont &font);
    QFont EntryFont(int index) const;

    quint32 m_urlColor;
    quint32 m_selectionColor;
    quint32 m_selectionFontColor;
    bool m_selectionInvisible = false;
    quint32 m_sectionColor;
    bool m_sections = false;
    bool m_sectionTitle = false;
    bool m_dotLeft = false;
    bool m_dotNumber = false;
    bool m_minusRed = true;
    quint32 m_minusRedColor;
    int m_dolnyOdstep = 4;
};
