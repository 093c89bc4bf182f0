/*
 * Shows a scrolling list whose entries carry a text, an object pointer and a check flag, and lets
 * two derived boxes draw those texts as markup with clickable links. Changes go through the inner
 * model, whose signals reach EntriesChanged, where the derived boxes fit their height to the rows.
 * The delegate passes painting and measuring back to the box, which keeps row heights by text for
 * one width. Mouse events ask LinkAt first, so measuring, drawing and hit testing must agree on
 * markup, font and rectangle. Whatever alters a row's height must clear the stored heights before
 * the box is fitted again.
 */
#include "ui/HtmlListBox.h"

#include "core/ErrorRoutines.h"
#include "core/ShellOpen.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "data/VqxList.h"
#include "ui/CellMarkup.h"
#include "ui/DialogSeam.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/WinColors.h"

#include <QAbstractItemDelegate>
#include <QAbstractListModel>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QToolTip>

#include <algorithm>
#include <cmath>

// ---- Markup helpers -----------------------------------------------------------

QString MarkupInColours(const QString &markup, const QColor &linkColor, bool dropColours)
{
    // Text without a tag has nothing to recolour and is returned as it came, without running the
    // expressions.
    if (!markup.contains(u'<'))
        return markup;
    // Group 1 is the slash of a closing tag, group 2 the tag name, group 3 the attributes. The
    // word boundary keeps tags that merely begin with the same letter, such as <abbr>, from
    // matching.
    static const QRegularExpression tag(QStringLiteral(R"(<\s*(/?)\s*(a|font)\b([^>]*)>)"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression colour(QStringLiteral(R"(\bcolor\s*=\s*("[^"]*"|'[^']*'|[^\s>]*))"),
                                           QRegularExpression::CaseInsensitiveOption);
    // An invalid link colour leaves this empty, and links are then passed through without a font
    // tag of their own.
    const QString linkFont =
        linkColor.isValid() ? QStringLiteral("<font color=\"%1\">").arg(linkColor.name()) : QString();
    QString out;
    out.reserve(markup.size() + 32);
    qsizetype from = 0;
    auto it = tag.globalMatch(markup);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Copies what lies between the previous tag and this one. After the loop the same is done
        // for the tail, so text outside the matched tags stays unchanged.
        out += QStringView(markup).mid(from, m.capturedStart() - from);
        const bool closing = !m.capturedView(1).isEmpty();
        const bool link = m.capturedView(2).compare(u"a", Qt::CaseInsensitive) == 0;
        // The added font tag sits inside the link, so it is closed before </a> and opened after <a
        // ...>. With blue, <a href="x">y</a> becomes <a href="x"><font
        // color="#0000ff">y</font></a>.
        if (link && closing && !linkFont.isEmpty())
            out += QStringLiteral("</font>");
        // The font tag stays and loses just its colour, so its closing tag still has a partner and
        // other attributes, such as size, keep their effect.
        if (!link && !closing && dropColours) {
            QString attributes = m.captured(3);
            attributes.remove(colour);
            out += QStringLiteral("<font") + attributes + u'>';
        } else {
            out += m.capturedView(0);
        }
        if (link && !closing && !linkFont.isEmpty())
            out += linkFont;
        from = m.capturedEnd();
    }
    out += QStringView(markup).mid(from);
    return out;
}

bool IsDesktopLink(const QString &address)
{
    const QString link = address.trimmed();
    return link.startsWith(u"http://", Qt::CaseInsensitive) || link.startsWith(u"https://", Qt::CaseInsensitive) ||
           link.startsWith(u"mailto:", Qt::CaseInsensitive);
}

// ---- The model ------------------------------------------------------------------

class TvqxCustomListBox::TModel final : public QAbstractListModel {
public:
    struct TEntry {
        QString Text;
        // Held as a plain pointer: removing the entry or resetting the list drops the pointer and
        // does not delete the object.
        tVqxObject *Object = nullptr;
        bool Checked = false;
    };

    using QAbstractListModel::QAbstractListModel;

    // The box writes to this list directly in places. A changed text or check flag must be
    // followed by EntryChanged, and rows may be added or removed only between the begin and end
    // calls below.
    QList<TEntry> Entries;
    // Affects what data() reports, not what is drawn, since the drawing code reads the entry text
    // itself.
    bool Plain = false;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // A valid parent would be a row of the list, and rows have no children.
        return parent.isValid() ? 0 : int(Entries.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= Entries.size() || role != Qt::DisplayRole)
            return QVariant();
        const QString &text = Entries.at(index.row()).Text;
        // The view's type-ahead search reads this role, so for markup entries it has to match the
        // visible words and not the tags.
        return Plain ? text : HtmlToText(text);
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    void InsertEntry(int row, TEntry entry)
    {
        // The row must lie in 0..size. The entry is in place before endInsertRows sends
        // rowsInserted, so whoever handles that signal already sees the new count.
        beginInsertRows(QModelIndex(), row, row);
        Entries.insert(row, std::move(entry));
        endInsertRows();
    }

    void RemoveEntry(int row)
    {
        beginRemoveRows(QModelIndex(), row, row);
        Entries.removeAt(row);
        endRemoveRows();
    }

    void ResetEntries(QList<TEntry> entries)
    {
        // A reset makes the view forget its selection and current row, and announces the whole new
        // list with one signal instead of one for each row.
        beginResetModel();
        Entries = std::move(entries);
        endResetModel();
    }

    // Sends dataChanged, which is not tied to EntriesChanged. A caller whose change can affect the
    // row height has to ask for the layout itself.
    void EntryChanged(int row) { Q_EMIT dataChanged(index(row), index(row)); }
};

// The delegate hands drawing and measuring to the list box.
class TListBoxDelegate final : public QAbstractItemDelegate {
public:
    explicit TListBoxDelegate(TvqxCustomListBox *box)
        : QAbstractItemDelegate(box)
        , m_box(box)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const bool focused = option.state.testFlag(QStyle::State_HasFocus);
        // DrawEntry changes pen and font freely; saving and restoring here keeps those changes
        // from leaking into the next row.
        painter->save();
        m_box->DrawEntry(*painter, option.rect, index.row(), selected, focused);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // The width of 1 is a token value: the list view widens rows to the viewport, and only the
        // height matters for the layout.
        return QSize(1, m_box->CachedHeight(index.row()));
    }

private:
    TvqxCustomListBox *m_box;
};

// ---- TvqxCustomListBox ----------------------------------------------------------

TvqxCustomListBox::TvqxCustomListBox(QWidget *parent)
    : QListView(parent)
    , m_renderer(std::make_unique<TCellMarkupRenderer>(512))
    , m_model(new TModel(this))
    , m_color(clWindow)
{
    setModel(m_model);
    setItemDelegate(new TListBoxDelegate(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows wrap to different heights, so scrolling by whole rows would jump unevenly.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Without tracking, move events would arrive only while a button is held, and HoverLink could
    // not follow the pointer.
    setMouseTracking(true);
    setUniformItemSizes(false);
    ApplySelectionMode();
    // Connected after setModel, so the view has dealt with the change by the time EntriesChanged
    // runs.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { EntriesChanged(); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { EntriesChanged(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { EntriesChanged(); });
}

TvqxCustomListBox::~TvqxCustomListBox() = default;

int TvqxCustomListBox::Count() const
{
    return int(m_model->Entries.size());
}

// Returns the row the entry landed on, which in a sorted box need not be the last one.
int TvqxCustomListBox::Add(const QString &text, tVqxObject *object)
{
    int row = Count();
    if (m_sorted) {
        const auto &entries = m_model->Entries;
        // Finds the first entry that sorts after the text, so an equal text goes behind those
        // already there: adding "b" to a, b, c gives row 2. The search relies on the entries being
        // in order already.
        const auto at = std::upper_bound(entries.begin(), entries.end(), text, [](const QString &t, const auto &e) {
            return ComparePolishIgnoringCase(t, e.Text) < 0;
        });
        row = int(at - entries.begin());
    }
    m_model->InsertEntry(row, TModel::TEntry{text, object, false});
    return row;
}

void TvqxCustomListBox::Insert(int index, const QString &text, tVqxObject *object)
{
    // The index is clamped, so with three entries -5 inserts at 0 and 99 appends at 3. The
    // requested place is used whatever m_sorted says.
    m_model->InsertEntry(std::clamp(index, 0, Count()), TModel::TEntry{text, object, false});
}

void TvqxCustomListBox::Delete(int index)
{
    if (index >= 0 && index < Count())
        m_model->RemoveEntry(index);
}

void TvqxCustomListBox::Clear()
{
    m_model->ResetEntries({});
}

QString TvqxCustomListBox::ItemText(int index) const
{
    return index >= 0 && index < Count() ? m_model->Entries.at(index).Text : QString();
}

// The new text may wrap differently, so besides the repaint the rows are laid out again and
// EntriesChanged is called by hand. The stored heights can stay, because they are looked up by
// text.
void TvqxCustomListBox::SetItemText(int index, const QString &text)
{
    if (index < 0 || index >= Count())
        return;
    m_model->Entries[index].Text = text;
    m_model->EntryChanged(index);
    scheduleDelayedItemsLayout();
    EntriesChanged();
}

tVqxObject *TvqxCustomListBox::ItemObject(int index) const
{
    return index >= 0 && index < Count() ? m_model->Entries.at(index).Object : nullptr;
}

// The object is not part of what is drawn, so no signal is sent.
void TvqxCustomListBox::SetItemObject(int index, tVqxObject *object)
{
    if (index >= 0 && index < Count())
        m_model->Entries[index].Object = object;
}

// Returns the first match or -1. A null argument matches the first entry without an object, which
// is why SelectItem tests for null before calling.
int TvqxCustomListBox::IndexOfObject(const tVqxObject *object) const
{
    const auto &entries = m_model->Entries;
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).Object == object)
            return i;
    return -1;
}

// Compares the stored texts, markup included, and returns the first match or -1.
int TvqxCustomListBox::IndexOf(const QString &text) const
{
    const auto &entries = m_model->Entries;
    for (int i = 0; i < entries.size(); ++i)
        if (TextEquals(entries.at(i).Text, text))
            return i;
    return -1;
}

QStringList TvqxCustomListBox::Items() const
{
    QStringList texts;
    texts.reserve(Count());
    for (const auto &entry : m_model->Entries)
        texts += entry.Text;
    return texts;
}

// Builds and sorts the whole list before one reset, so the box is fitted once and not after each
// text. The old objects, check marks and selection are gone afterwards.
void TvqxCustomListBox::SetItems(const QStringList &texts)
{
    QList<TModel::TEntry> entries;
    entries.reserve(texts.size());
    for (const QString &text : texts)
        entries += TModel::TEntry{text, nullptr, false};
    // The stable sort keeps equal texts in the order given, as Add does by inserting behind its
    // equals.
    if (m_sorted)
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto &a, const auto &b) { return ComparePolishIgnoringCase(a.Text, b.Text) < 0; });
    m_model->ResetEntries(std::move(entries));
}

void TvqxCustomListBox::SetItems(const QList<TStringWithObject> &items)
{
    QList<TModel::TEntry> entries;
    entries.reserve(items.size());
    for (const auto &item : items)
        entries += TModel::TEntry{item.Text, item.Object, false};
    if (m_sorted)
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto &a, const auto &b) { return ComparePolishIgnoringCase(a.Text, b.Text) < 0; });
    m_model->ResetEntries(std::move(entries));
}

void TvqxCustomListBox::SetSorted(bool sorted)
{
    if (m_sorted == sorted)
        return;
    // Switching sorting off leaves the present order as it is. Switching it on sorts whole
    // entries, so objects and check marks move with their texts, while the reset drops the
    // selection.
    m_sorted = sorted;
    if (sorted) {
        auto entries = m_model->Entries;
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto &a, const auto &b) { return ComparePolishIgnoringCase(a.Text, b.Text) < 0; });
        m_model->ResetEntries(std::move(entries));
    }
}

int TvqxCustomListBox::ItemIndex() const
{
    // With multiple selection the answer is the current row, which need not be selected. With
    // single selection it is the selected row, or -1 when there is none.
    if (m_multiSelect) {
        const QModelIndex current = currentIndex();
        return current.isValid() ? current.row() : -1;
    }
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TvqxCustomListBox::SetItemIndex(int index)
{
    if (index < 0 || index >= Count()) {
        // An index out of range, such as -1, is the way to select nothing; clear() drops the
        // current row as well as the selection.
        selectionModel()->clear();
        return;
    }
    const QModelIndex target = m_model->index(index);
    // Replaces the selection in multiple mode too, so exactly this row is selected afterwards.
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    scrollTo(target);
}

void TvqxCustomListBox::SetMultiSelect(bool on)
{
    m_multiSelect = on;
    ApplySelectionMode();
}

void TvqxCustomListBox::SetExtendedSelect(bool on)
{
    m_extendedSelect = on;
    ApplySelectionMode();
}

void TvqxCustomListBox::ApplySelectionMode()
{
    // m_extendedSelect counts only together with m_multiSelect; it is remembered while single
    // selection is on and takes effect once multiple selection is set.
    setSelectionMode(!m_multiSelect     ? QAbstractItemView::SingleSelection
                     : m_extendedSelect ? QAbstractItemView::ExtendedSelection
                                        : QAbstractItemView::MultiSelection);
}

bool TvqxCustomListBox::Selected(int index) const
{
    return index >= 0 && index < Count() && selectionModel()->isSelected(m_model->index(index));
}

void TvqxCustomListBox::SetSelected(int index, bool selected)
{
    if (index < 0 || index >= Count())
        return;
    // In single mode selecting goes through SetItemIndex, which also scrolls to the row, and
    // deselecting a row that is not the selected one leaves the selection alone. In multiple mode
    // the current row, and so ItemIndex, does not move.
    if (!m_multiSelect) {
        if (selected)
            SetItemIndex(index);
        else if (Selected(index))
            selectionModel()->clear();
        return;
    }
    selectionModel()->select(m_model->index(index), selected ? QItemSelectionModel::Select
                                                             : QItemSelectionModel::Deselect);
}

int TvqxCustomListBox::SelCount() const
{
    return int(selectionModel()->selectedIndexes().size());
}

int TvqxCustomListBox::TopIndex() const
{
    // Probes just inside the viewport's corner, so a row scrolled partly out at the top still
    // counts. An empty list also gives 0.
    const QModelIndex top = indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

void TvqxCustomListBox::SetTopIndex(int index)
{
    if (index >= 0 && index < Count())
        scrollTo(m_model->index(index), QAbstractItemView::PositionAtTop);
}

QRect TvqxCustomListBox::ItemRect(int index) const
{
    return index >= 0 && index < Count() ? visualRect(m_model->index(index)) : QRect();
}

int TvqxCustomListBox::ItemAtPos(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    return index.isValid() ? index.row() : -1;
}

int TvqxCustomListBox::ItemHeight(int index) const
{
    return index >= 0 && index < Count() ? CachedHeight(index) : 0;
}

// The part of the widget's height that is not rows; FitHeightToEntries adds the rows to it. The
// horizontal bar counts only when it is always shown, which the constructor turns off.
int TvqxCustomListBox::NonClientHeight() const
{
    const QMargins margins = viewportMargins();
    int height = 2 * frameWidth() + margins.top() + margins.bottom();
    if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        height += horizontalScrollBar()->sizeHint().height();
    return height;
}

void TvqxCustomListBox::SetColor(quint32 color)
{
    // Must be set first, as BackgroundColor reads it. The palette gets the same colour so that the
    // area below the last row matches the rows.
    m_color = color;
    QPalette pal = palette();
    pal.setColor(QPalette::Base, BackgroundColor());
    setPalette(pal);
    viewport()->update();
}

void TvqxCustomListBox::SetImages(const QList<QPixmap> &images)
{
    m_images = images;
    m_renderer->SetImageList(images);
    // Heights are stored by text alone, so new pictures would go unnoticed without this. It has to
    // come before EntriesChanged, where the box may be fitted from those heights.
    InvalidateHeights();
    EntriesChanged();
}

// The plain box gives each row one text line plus 2 pixels; the markup boxes measure their texts
// instead.
int TvqxCustomListBox::EntryHeight(int)
{
    return QFontMetrics(font()).height() + 2;
}

void TvqxCustomListBox::DrawEntry(QPainter &painter, const QRect &rect, int index, bool selected, bool focused)
{
    painter.fillRect(rect, selected ? palette().color(QPalette::Highlight) : BackgroundColor());
    painter.setPen(selected ? palette().color(QPalette::HighlightedText) : TextColor());
    painter.setFont(font());
    painter.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     ItemText(index));
    if (focused)
        DrawFocusFrame(painter, rect);
}

// The plain box has no links, so a press always selects and hovering never changes the cursor.
QString TvqxCustomListBox::LinkAt(int, const QPoint &)
{
    return QString();
}

void TvqxCustomListBox::EntryPressed(int, const QPoint &) {}

int TvqxCustomListBox::MeasureWidth() const
{
    const QMargins margins = viewportMargins();
    int width = contentsRect().width() - margins.left() - margins.right();
    // Room for the vertical bar is taken off even while the bar is hidden, so its coming and going
    // cannot change the wrapping. A content width of 200 with a bar of 17 and no margins gives
    // 183.
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        width -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    return std::max(width, 1);
}

void TvqxCustomListBox::InvalidateHeights()
{
    m_heights.clear();
    scheduleDelayedItemsLayout();
    viewport()->update();
}

// Returns the height of a row, measuring it once for each text and width. Equal texts share one
// height, so EntryHeight must depend on nothing but the text, the width and settings whose setters
// call InvalidateHeights. The row must exist.
int TvqxCustomListBox::CachedHeight(int row) const
{
    const int width = MeasureWidth();
    // Stored heights belong to one width; a new width makes them all worthless.
    if (width != m_heightsWidth) {
        m_heights.clear();
        m_heightsWidth = width;
    }
    const QString &text = m_model->Entries.at(row).Text;
    const auto found = m_heights.constFind(text);
    if (found != m_heights.constEnd())
        return *found;
    const int height = std::max(1, const_cast<TvqxCustomListBox *>(this)->EntryHeight(row));
    // a list refilled with ever new texts does not keep the old ones for ever
    if (m_heights.size() > 2 * Count() + 4096)
        m_heights.clear();
    // With 10 entries the store is emptied once it holds more than 4116 heights. The clearing
    // comes before this insert, so the height just measured is kept.
    m_heights.insert(text, height);
    return height;
}

// Gives the size of a markup text within a width. Text without tags, entities or line breaks that
// fits on one line is measured by font metrics alone; the rest goes to the renderer.
QSizeF TvqxCustomListBox::MeasureMarkup(const QString &markup, const QFont &font, int width)
{
    QStringView text(markup);
    // A closing "</>" at the very end does not by itself rule out the short way.
    if (text.endsWith(u"</>"))
        text.chop(3);
    const bool plain = std::none_of(text.begin(), text.end(), [](QChar ch) {
        return ch == u'<' || ch == u'&' || ch == u'\r' || ch == u'\n';
    });
    if (plain) {
        // The line height is kept for the last font used, and measured through the renderer so
        // that both ways agree on it. changeEvent sets it to 0 to force a new measurement.
        if (m_lineHeight <= 0 || font != m_lineFont) {
            m_lineFont = font;
            m_lineHeight = m_renderer->Measure(QStringLiteral("Ag"), font).height();
        }
        const qreal advance = QFontMetricsF(font).horizontalAdvance(text.toString());
        // Two pixels are held in reserve: at a width of 100 an advance of 98 takes the short way,
        // while 98.5 goes to the renderer, which may wrap it.
        if (advance + 2 <= width)
            return QSizeF(advance, m_lineHeight);
    }
    return m_renderer->Measure(markup, font, width, true);
}

QColor TvqxCustomListBox::BackgroundColor() const
{
    const QColor colour = ColorFromWin(m_color);
    // A colour that does not convert to a valid one falls back to the palette's base colour.
    return colour.isValid() ? colour : palette().color(QPalette::Base);
}

QColor TvqxCustomListBox::TextColor() const
{
    return palette().color(QPalette::Text);
}

void TvqxCustomListBox::DrawFocusFrame(QPainter &painter, const QRect &rect)
{
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect;
    option.backgroundColor = BackgroundColor();
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void TvqxCustomListBox::FitHeightToEntries(int extra)
{
    const TAlign align = AlignOf(this);
    // The height is fitted only for boxes aligned to the top or bottom; under other alignments it
    // is left alone.
    if (align != alTop && align != alBottom)
        return;
    int height = NonClientHeight() + extra;
    for (int i = 0; i < Count(); ++i)
        height += CachedHeight(i);
    // resize() brings the derived boxes back here through resizeEvent. The second pass finds the
    // same sum and stops, so this test is what ends the round.
    if (height != this->height())
        resize(width(), height);
}

void TvqxCustomListBox::SetPlainEntries(bool plain)
{
    m_model->Plain = plain;
}

bool TvqxCustomListBox::EntryChecked(int index) const
{
    return index >= 0 && index < Count() && m_model->Entries.at(index).Checked;
}

void TvqxCustomListBox::SetEntryChecked(int index, bool checked)
{
    // An unchanged flag returns without a signal. A real change needs a repaint but no new layout,
    // as the height does not depend on the flag.
    if (index < 0 || index >= Count() || m_model->Entries.at(index).Checked == checked)
        return;
    m_model->Entries[index].Checked = checked;
    m_model->EntryChanged(index);
}

void TvqxCustomListBox::EmitGuarded(void (TvqxCustomListBox::*signal)())
{
    GuardedCall([&] { (this->*signal)(); });
}

void TvqxCustomListBox::FollowLink(int index, const QString &link)
{
    // Web and mail addresses open on the desktop. Any other link text goes to AnchorClick
    // untrimmed, for the program to interpret.
    if (IsDesktopLink(link))
        OpenUrl(link.trimmed());
    else
        Q_EMIT AnchorClick(index, link);
}

// Turns pointer positions into paired enter and exit signals; an empty link means the pointer is
// over none. Moving from link "a" in row 2 to "b" in row 3 sends AnchorExit(2, "a") and then
// AnchorEnter(3, "b"), with the hand cursor kept throughout.
void TvqxCustomListBox::HoverLink(int index, const QString &link)
{
    if (!link.isEmpty()) {
        // The row is compared too, so the same address in a neighbouring row counts as a new link.
        if (link == m_hoverLink && index == m_hoverIndex)
            return;
        QToolTip::hideText();
        if (!m_hoverLink.isEmpty())
            Q_EMIT AnchorExit(m_hoverIndex, m_hoverLink);
        if (!m_handCursor) {
            viewport()->setCursor(Qt::PointingHandCursor);
            m_handCursor = true;
        }
        m_hoverLink = link;
        m_hoverIndex = index;
        Q_EMIT AnchorEnter(index, link);
        return;
    }
    if (!m_handCursor && m_hoverLink.isEmpty())
        return;
    QToolTip::hideText();
    if (m_handCursor) {
        viewport()->unsetCursor();
        m_handCursor = false;
    }
    // The state is copied and cleared before the signal goes out, so a handler that leads back
    // here finds no link and the exit is not sent twice.
    const QString last = m_hoverLink;
    const int lastIndex = m_hoverIndex;
    m_hoverLink.clear();
    m_hoverIndex = -1;
    if (!last.isEmpty())
        Q_EMIT AnchorExit(lastIndex, last);
}

void TvqxCustomListBox::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int index = ItemAtPos(pos);
    const bool left = event->button() == Qt::LeftButton;
    if (left && index >= 0) {
        // A press on a link stops here: the list view never sees it, so the selection stays and
        // Click is not sent.
        const QString link = LinkAt(index, pos);
        if (!link.isEmpty()) {
            event->accept();
            RunCommand([&] { FollowLink(index, link); });
            return;
        }
    }
    // The list view moves the selection first, so handlers of EntryPressed and Click already find
    // the new row in ItemIndex.
    QListView::mousePressEvent(event);
    if (left && index >= 0)
        GuardedCall([&] {
            EntryPressed(index, pos);
            Q_EMIT Click();
        });
}

void TvqxCustomListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int index = ItemAtPos(pos);
    if (event->button() == Qt::LeftButton && index >= 0 && !LinkAt(index, pos).isEmpty()) {
        event->accept(); // the press already followed the link
        return;
    }
    QListView::mouseDoubleClickEvent(event);
    RunCommand([this] { Q_EMIT DblClick(); });
}

void TvqxCustomListBox::mouseMoveEvent(QMouseEvent *event)
{
    QListView::mouseMoveEvent(event);
    const QPoint pos = event->position().toPoint();
    const int index = ItemAtPos(pos);
    // Off the rows the link is empty, which ends any hover still open.
    const QString link = index >= 0 ? LinkAt(index, pos) : QString();
    GuardedCall([&] { HoverLink(index, link); });
}

void TvqxCustomListBox::leaveEvent(QEvent *event)
{
    QListView::leaveEvent(event);
    // No move event follows once the pointer has left, so the hover is ended here.
    GuardedCall([&] { HoverLink(-1, QString()); });
}

void TvqxCustomListBox::keyPressEvent(QKeyEvent *event)
{
    const int before = ItemIndex();
    const QModelIndex current = currentIndex();
    QListView::keyPressEvent(event);
    // A key counts as a click only when it moved the selected or the current row. The state is
    // taken before the list view handles the key, as it cannot be recovered afterwards.
    if (ItemIndex() != before || currentIndex() != current)
        EmitGuarded(&TvqxCustomListBox::Click);
}

void TvqxCustomListBox::paintEvent(QPaintEvent *event)
{
    // entries changed since the last event loop pass are laid out before
    // they are drawn, so that a picture taken at once shows them
    executeDelayedItemsLayout();
    QListView::paintEvent(event);
}

void TvqxCustomListBox::resizeEvent(QResizeEvent *event)
{
    // The view may already have measured rows for the new width while it
    // handled the resize, with earlier rows placed by their old heights: when
    // the width changed, every row is measured and placed again.
    const int measuredFor = m_heightsWidth;
    QListView::resizeEvent(event);
    // When only the height changed the widths agree and the stored heights remain in use.
    if (MeasureWidth() != measuredFor)
        InvalidateHeights();
}

void TvqxCustomListBox::changeEvent(QEvent *event)
{
    QListView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // The order matters: line height and row heights are discarded before EntriesChanged, or
        // the box would be fitted with the old font's values.
        m_lineHeight = 0;
        InvalidateHeights();
        EntriesChanged();
    }
}

// ---- TvqxHTMListbox ---------------------------------------------------------------

namespace {

// The text last searched for in a markup list box, kept for the program's run.
QString &LastListSearchText()
{
    // One text shared by all markup boxes; callers change it by assigning to the returned
    // reference.
    static QString text;
    return text;
}

const QString SearchCaption = QStringLiteral("Wyszukaj");

} // namespace

TvqxHTMListbox::TvqxHTMListbox(QWidget *parent)
    : TvqxCustomListBox(parent)
    , m_urlColor(clBlack)
    , m_selectionColor(clBlack)
    , m_selectionFontColor(clWhite)
{
}

TvqxHTMListbox::~TvqxHTMListbox() = default;

void TvqxHTMListbox::SetSelectionInvisible(bool on)
{
    // Hides the selection in drawing only; ItemIndex and Selected still report it.
    m_selectionInvisible = on;
    viewport()->update();
}

void TvqxHTMListbox::SetURLColor(quint32 color)
{
    m_urlColor = color;
    viewport()->update();
}

void TvqxHTMListbox::SetSelectionColor(quint32 color)
{
    m_selectionColor = color;
    viewport()->update();
}

void TvqxHTMListbox::SetSelectionFontColor(quint32 color)
{
    m_selectionFontColor = color;
    viewport()->update();
}

QString TvqxHTMListbox::GetSelectedText() const
{
    return ItemText(ItemIndex());
}

tVqxObject *TvqxHTMListbox::GetSelectedItem() const
{
    return ItemObject(ItemIndex());
}

void TvqxHTMListbox::SelectItem(const tVqxObject *object)
{
    // Null clears the selection; passed on, it would select the first entry that has no object.
    SetItemIndex(object ? IndexOfObject(object) : -1);
}

void TvqxHTMListbox::FitHeight()
{
    FitHeightToEntries(0);
}

// Asks for a text, gathers the matching rows, lets the user pick when there are several, then
// selects the row. Returns true only when a row was selected; cancelling either dialog or entering
// nothing gives false, and no match is reported as an error.
bool TvqxHTMListbox::Search()
{
    TInputBoxRequest request;
    request.Caption = SearchCaption;
    request.Prompt[0] = QStringLiteral("Podaj szukany ciąg znaków");
    request.Text[0] = LastListSearchText();
    const TInputBoxResult answer = DialogSeam().InputBox(request);
    if (!answer.OK)
        return false;
    const QString text = answer.Text[0];
    // Remembered as soon as the dialog is confirmed, even when empty or without a match, so the
    // next search starts from it.
    LastListSearchText() = text;
    if (text.isEmpty())
        return false;

    QList<int> found;
    for (int i = 0; i < Count(); ++i)
        if (TextContains(text, ItemText(i)))
            found += i;
    // The code below takes the first match, so it relies on not being reached with an empty list.
    if (found.isEmpty())
        RaiseError(QStringLiteral("Nic nie znalazłem!"));

    int chosen = found.first();
    if (found.size() > 1) {
        QStringList entries;
        entries.reserve(found.size());
        for (int i : found)
            entries += ItemText(i);
        const int pick = DialogSeam().PickFromList(entries, SearchCaption, QStringLiteral("Znalezione elementy"), 0);
        if (pick < 0 || pick >= found.size())
            return false;
        // The pick is a position in the list of matches, not a row: with matches in rows 2, 5 and
        // 9, pick 1 means row 5.
        chosen = found.at(pick);
    }

    if (qobject_cast<TVqxForm *>(parentWidget()))
        setFocus(Qt::OtherFocusReason);
    SetItemIndex(chosen);
    // SetItemIndex scrolls just far enough to show the row; this moves it to the top where the
    // list is long enough.
    SetTopIndex(chosen);
    // Selecting from code sends no Click, so it is sent here for the program to react as it does
    // to the mouse.
    Q_EMIT Click();
    return true;
}

QRect TvqxHTMListbox::TextRect(const QRect &entryRect) const
{
    // These margins must match EntryHeight, which measures 4 pixels narrower and adds 2 to the
    // height.
    return entryRect.adjusted(2, 1, -2, -1);
}

int TvqxHTMListbox::EntryHeight(int index)
{
    // Rounded up so the last line is not cut: a measured 15.2 gives 16, and 18 with the margins.
    return int(std::ceil(MeasureMarkup(ItemText(index), font(), MeasureWidth() - 4).height())) + 2;
}

void TvqxHTMListbox::DrawEntry(QPainter &painter, const QRect &rect, int index, bool selected, bool focused)
{
    if (m_selectionInvisible)
        selected = false;
    const QColor back = selected ? ColorFromWin(m_selectionColor) : BackgroundColor();
    const QColor fore = selected ? ColorFromWin(m_selectionFontColor) : TextColor();
    painter.fillRect(rect, back);
    const QString markup =
        MarkupInColours(ItemText(index), selected ? fore : ColorFromWin(m_urlColor), selected);
    Renderer().Draw(painter, QRectF(TextRect(rect)), markup, font(), fore, true);
    if (focused)
        DrawFocusFrame(painter, rect);
}

QString TvqxHTMListbox::LinkAt(int index, const QPoint &pos)
{
    const bool selected = Selected(index) && !m_selectionInvisible;
    const QColor fore = selected ? ColorFromWin(m_selectionFontColor) : TextColor();
    const QString markup =
        MarkupInColours(ItemText(index), selected ? fore : ColorFromWin(m_urlColor), selected);
    // Rebuilds the same markup and rectangle DrawEntry uses, selection included, so the place
    // tested is the place drawn.
    return Renderer().LinkAt(markup, font(), QRectF(TextRect(ItemRect(index))), true, pos);
}

void TvqxHTMListbox::EntriesChanged()
{
    FitHeight();
}

void TvqxHTMListbox::resizeEvent(QResizeEvent *event)
{
    // The base class goes first, because it discards heights measured for the old width, and the
    // sum must be made from new ones.
    TvqxCustomListBox::resizeEvent(event);
    FitHeight();
}

// ---- TvqxHTMSimplelistbox ---------------------------------------------------------

namespace {

// The two columns of an entry: the text before and after the first '|'; no
// second column when there is no '|' or both parts are the same.
bool SplitColumns(const QString &text, QString &left, QString &right)
{
    // Only the first bar splits: "Total|12|3" gives "Total" and "12|3". Both outputs may be filled
    // even when the result is false, so callers must test the result before using them.
    const qsizetype bar = text.indexOf(u'|');
    if (bar < 0)
        return false;
    left = text.left(bar);
    right = text.mid(bar + 1);
    return left != right;
}

// Room at the right of the second column, for the overhang of its last letter.
const int RightMargin = 2;

QString RightAligned(const QString &markup)
{
    return QStringLiteral("<p align=\"alRight\">") + markup;
}

} // namespace

TvqxHTMSimplelistbox::TvqxHTMSimplelistbox(QWidget *parent)
    : TvqxCustomListBox(parent)
    , m_urlColor(clBlack)
    , m_selectionColor(clBlack)
    , m_selectionFontColor(clWhite)
    , m_sectionColor(0xE3F2F0)
    , m_minusRedColor(0x0000CC)
{
}

TvqxHTMSimplelistbox::~TvqxHTMSimplelistbox() = default;

void TvqxHTMSimplelistbox::SetURLColor(quint32 color)
{
    m_urlColor = color;
    viewport()->update();
}

void TvqxHTMSimplelistbox::SetSelectionColor(quint32 color)
{
    m_selectionColor = color;
    viewport()->update();
}

void TvqxHTMSimplelistbox::SetSelectionFontColor(quint32 color)
{
    m_selectionFontColor = color;
    viewport()->update();
}

void TvqxHTMSimplelistbox::SetSelectionInvisible(bool on)
{
    m_selectionInvisible = on;
    viewport()->update();
}

void TvqxHTMSimplelistbox::SetSectionColor(quint32 color)
{
    m_sectionColor = color;
    viewport()->update();
}

void TvqxHTMSimplelistbox::SetSections(bool on)
{
    m_sections = on;
    viewport()->update();
}

void TvqxHTMSimplelistbox::SetSectionTitle(bool on)
{
    m_sectionTitle = on;
    viewport()->update();
}

void TvqxHTMSimplelistbox::SetDotLeft(bool on)
{
    if (m_dotLeft == on)
        return;
    m_dotLeft = on;
    // The 16 pixels kept for the mark narrow the text and may wrap it differently, so the rows are
    // measured again before the box is fitted.
    InvalidateHeights();
    FitHeight();
}

void TvqxHTMSimplelistbox::SetDotNumber(bool on)
{
    // A number takes the same 16 pixels as the dot, so a repaint is enough.
    m_dotNumber = on;
    viewport()->update();
}

void TvqxHTMSimplelistbox::SetMinusRed(bool on)
{
    m_minusRed = on;
    viewport()->update();
}

void TvqxHTMSimplelistbox::SetMinusRedColor(quint32 color)
{
    m_minusRedColor = color;
    viewport()->update();
}

void TvqxHTMSimplelistbox::SetDolnyOdstep(int pixels)
{
    if (m_dolnyOdstep == pixels)
        return;
    // The spacing is part of each stored row height, hence the new measurement.
    m_dolnyOdstep = pixels;
    InvalidateHeights();
    FitHeight();
}

int TvqxHTMSimplelistbox::EntryHeight(int index)
{
    const QString text = ItemText(index);
    const int clientWidth = MeasureWidth();
    // With a client width of 300 and the mark shown this gives 300 - 2 - 16 = 282. Parts works out
    // the same width from the row's rectangle, and the two must stay in step.
    const int width = clientWidth - RightMargin - (m_dotLeft ? 16 : 0);
    qreal height = 0;
    QString left, right;
    if (SplitColumns(text, left, right)) {
        const QSizeF second = MeasureMarkup(right, font(), width);
        // The left column gets what the right one leaves, less a gap of 4, but at least a third of
        // the client width. At 282 of 300, a right column of 60.4 leaves 282 - 61 - 4 = 217, while
        // one of 250 leaves 28, which is raised to 100.
        const int leftWidth = std::max(width - int(std::ceil(second.width())) - 4, clientWidth / 3);
        const QSizeF first = MeasureMarkup(left, font(), leftWidth);
        // The columns stand side by side, so the taller one sets the row height.
        height = std::max({second.height(), first.height(), qreal(0)});
    } else {
        height = MeasureMarkup(text, font(), width).height();
    }
    const int extra = text.contains(u"<IMG", Qt::CaseInsensitive) ? 4 : 2;
    return int(std::ceil(height)) + extra + m_dolnyOdstep;
}

void TvqxHTMSimplelistbox::FitHeight()
{
    // The spacing is added once more below the last row: three rows of 23, with 5 of spacing in
    // each, give 69 + 5 = 74 plus the frame.
    FitHeightToEntries(m_dolnyOdstep);
}

void TvqxHTMSimplelistbox::Loaded()
{
    FitHeight();
}

QFont TvqxHTMSimplelistbox::EntryFont(int index) const
{
    QFont entryFont = font();
    // The title row is drawn one size smaller. A font set in pixels reports a negative point size,
    // so it is reduced through its pixel size instead; the tests for more than 1 keep the size
    // above zero. EntryHeight still measures with the full font, so a height depends on the text
    // and not on the row.
    if (m_sectionTitle && index == 0) {
        if (entryFont.pointSizeF() > 1)
            entryFont.setPointSizeF(entryFont.pointSizeF() - 1);
        else if (entryFont.pixelSize() > 1)
            entryFont.setPixelSize(entryFont.pixelSize() - 1);
    }
    return entryFont;
}

// Splits a row into the pieces to draw, each with its markup and rectangle. DrawEntry and LinkAt
// both work from this, which keeps links clickable where they appear.
QList<TvqxHTMSimplelistbox::TPart> TvqxHTMSimplelistbox::Parts(int index, const QRect &rect, const QFont &font)
{
    const int x0 = rect.left() + (m_dotLeft ? 16 : 0);
    // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the edge.
    const int width = rect.right() + 1 - RightMargin - x0;
    const int top = rect.top() + 1;
    const int height = rect.height() - 1;
    const QString text = ItemText(index);
    QString left, right;
    if (!SplitColumns(text, left, right))
        return {TPart{text, QRect(x0, top, width, height)}};
    const QSizeF second = MeasureMarkup(right, font, width);
    const int leftWidth = std::max(width - int(std::ceil(second.width())) - 4, rect.width() / 3);
    QString secondMarkup = right;
    // Looks at the very first character, so a tag or blank before the minus prevents the colour.
    // The tag is added after measuring and does not affect the column widths; on a selected row
    // MarkupInColours strips it again.
    if (m_minusRed && right.startsWith(u'-')) {
        const QColor red = ColorFromWin(m_minusRedColor);
        secondMarkup =
            QString::asprintf("<font color=\"#%02X%02X%02X\">", red.red(), red.green(), red.blue()) + right;
    }
    // The right column's rectangle spans the whole text width and relies on right alignment, so it
    // overlaps the left one.
    return {TPart{left, QRect(x0, top, leftWidth, height)}, TPart{RightAligned(secondMarkup), QRect(x0, top, width, height)}};
}

void TvqxHTMSimplelistbox::DrawEntry(QPainter &painter, const QRect &rect, int index, bool selected, bool focused)
{
    if (m_selectionInvisible)
        selected = false;
    // Selection comes before the stripes, which fall on rows 0, 2, 4 and so on.
    QColor back = selected                       ? ColorFromWin(m_selectionColor)
                  : m_sections && index % 2 == 0 ? ColorFromWin(m_sectionColor)
                                                 : BackgroundColor();
    const QColor fore = selected ? ColorFromWin(m_selectionFontColor) : TextColor();
    const QFont entryFont = EntryFont(index);
    // The title row takes the parent's background in place of a stripe, so it looks like part of
    // the surrounding form.
    if (m_sectionTitle && index == 0 && parentWidget())
        back = parentWidget()->palette().color(parentWidget()->backgroundRole());
    painter.fillRect(rect, back);
    const QColor links = selected ? fore : ColorFromWin(m_urlColor);
    for (const TPart &part : Parts(index, rect, entryFont))
        Renderer().Draw(painter, QRectF(part.Rect), MarkupInColours(part.Markup, links, selected), entryFont, fore,
                        true);
    // Row 0 gets no mark, so the numbers start at 1 in the second row and equal the row index.
    if (m_dotLeft && index > 0) {
        painter.setPen(fore);
        if (m_dotNumber) {
            QFont small = font();
            if (small.pointSizeF() > 1)
                small.setPointSizeF(small.pointSizeF() - 1);
            else if (small.pixelSize() > 1)
                small.setPixelSize(small.pixelSize() - 1);
            painter.setFont(small);
            // Right-aligned in 14 of the 16 pixels, which leaves 2 between the number and the
            // text.
            painter.drawText(QRect(rect.left(), rect.top() + 2, 14, rect.height() - 2), Qt::AlignRight | Qt::AlignTop,
                             QString::number(index));
        } else {
            painter.setFont(font());
            painter.drawText(QRect(rect.left() + 6, rect.top() + 1, 10, rect.height() - 1), Qt::AlignLeft | Qt::AlignTop,
                             QString(QChar(0x00B7)));
        }
    }
    if (focused)
        DrawFocusFrame(painter, rect);
}

QString TvqxHTMSimplelistbox::LinkAt(int index, const QPoint &pos)
{
    const QRect rect = ItemRect(index);
    const bool selected = Selected(index) && !m_selectionInvisible;
    const QColor links = selected ? ColorFromWin(m_selectionFontColor) : ColorFromWin(m_urlColor);
    const QFont entryFont = EntryFont(index);
    // The left column is tried first, so it wins where the two rectangles overlap and both report
    // a link.
    for (const TPart &part : Parts(index, rect, entryFont)) {
        const QString link = Renderer().LinkAt(MarkupInColours(part.Markup, links, selected), entryFont,
                                               QRectF(part.Rect), true, pos);
        if (!link.isEmpty())
            return link;
    }
    return QString();
}

void TvqxHTMSimplelistbox::EntriesChanged()
{
    FitHeight();
}

void TvqxHTMSimplelistbox::resizeEvent(QResizeEvent *event)
{
    TvqxCustomListBox::resizeEvent(event);
    // Fitted after the base class has dropped heights that belong to the old width.
    FitHeight();
}
