/*
 * Shows one TDane record as a two-column grid, titles on the left and values on the right, and
 * reads it back from the cells. Eight flags select a mode, and the mode's table says which field
 * stands in which row; ShowDane and ReadDane both walk that table, so filling and reading stay in
 * step. The grid keeps its own copy of the record in m_shownDane, which also carries the fields
 * that the mode has no row for. A change of mode rebuilds the rows from that copy. The nested
 * delegate paints and edits through the grid's Cell, SetCell and CellStyle, and LinkAt repeats its
 * geometry to find mail links in the titles.
 */
#include "ui/UserDataGrid.h"

#include "core/Cp1250.h"
#include "core/EmailAddress.h"
#include "core/ShellOpen.h"
#include "core/Validators.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "data/Services.h"
#include "ui/CellMarkup.h"
#include "ui/ClickableLabel.h"
#include "ui/SlotGuard.h"
#include "ui/VqxForm.h"
#include "ui/WinColors.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

// ---- The rows of the modes ----------------------------------------------------------------

struct TRowDef {
    const char16_t *Title;
    // A pointer to member rather than a value, so one table serves to write a cell from any record
    // and to read the cell back into any record.
    QString TDane::*Field;
};

using TRows = std::vector<TRowDef>;

// The identifier rows of a mode that are checked (-1: none).
struct TChecks {
    int Nip = -1, Regon = -1, Pesel = -1, Konto = -1, Email = -1;
};

struct TModeDef {
    TRows Rows;
    // Bold and Checks hold positions in Rows, not fields, so inserting or moving a row means
    // renumbering both. In mode 1 the shared rows take 0 to 6, NIP is 7 and Konto 8, hence the
    // checks {7, -1, -1, 8, -1}.
    std::vector<int> Bold;
    TChecks Checks;
    bool IdFirst; // row 0 is the ID row
};

const TRowDef rID{u"ID", &TDane::ID};
const TRowDef rImie{u"Imię", &TDane::Imie};
const TRowDef rNazwisko{u"Nazwisko", &TDane::Nazwisko};
const TRowDef rFirma{u"Firma", &TDane::Firma};
const TRowDef rAdres{u"Adres", &TDane::Adres};
const TRowDef rKod{u"Kod", &TDane::Kod};
const TRowDef rMiasto{u"Miasto", &TDane::Miasto};
const TRowDef rNIP{u"NIP", &TDane::NIP};
const TRowDef rAdresW{u"Adres wysyłki", &TDane::AdresWysylki};
const TRowDef rKodW{u"Kod wysyłki", &TDane::KodWysylki};
const TRowDef rMiastoW{u"Miasto wysyłki", &TDane::MiastoWysylki};
const TRowDef rRegon{u"Regon", &TDane::Regon};
const TRowDef rPESEL{u"PESEL", &TDane::PESEL};
const TRowDef rPaszport{u"Paszport", &TDane::Paszport};
const TRowDef rDowod{u"Dowód", &TDane::Dowod};
const TRowDef rEmail{u"Email", &TDane::Email};
// Same field as rEmail under another title; rKomorka and rKomorkaPlain are paired in the same way.
const TRowDef rEmail2{u"E-mail", &TDane::Email};
const TRowDef rWWW{u"WWW", &TDane::WWW};
const TRowDef rTelefon{u"Telefon", &TDane::Telefon};
const TRowDef rFaks{u"Faks", &TDane::Faks};
const TRowDef rKomorka{u"Komórka", &TDane::Komorka};
const TRowDef rKomorkaPlain{u"Komorka", &TDane::Komorka};
const TRowDef rKonto{u"Konto", &TDane::Konto};
const TRowDef rSamochod{u"Samochód", &TDane::Samochod};
const TRowDef rZwrot{u"Zwrot", &TDane::Zwrot};
const TRowDef rEuNIP{u"NIP UE", &TDane::euNIP};
const TRowDef rKraj{u"Kraj", &TDane::Kraj};
const TRowDef rIBAN{u"IBAN", &TDane::IBAN};
const TRowDef rSWIFT{u"SWIFT", &TDane::SWIFT};

// The seven shared rows take positions 0 to 6, so the first row passed in more stands at 7. The
// bold and check numbers of the modes built this way count on that.
TRows Base7(std::initializer_list<TRowDef> more)
{
    TRows rows{rID, rImie, rNazwisko, rFirma, rAdres, rKod, rMiasto};
    rows.insert(rows.end(), more);
    return rows;
}

const std::array<TModeDef, 9> &Modes()
{
    static const std::array<TModeDef, 9> modes{{
        // 0 full
        {{rID, rImie, rNazwisko, rFirma, rAdres, rKod, rMiasto, rNIP, rAdresW, rKodW, rMiastoW, rRegon, rPESEL,
          rPaszport, rDowod, rEmail, rWWW, rTelefon, rFaks, rKomorka, rKonto, rSamochod},
         {0, 3, 6, 7},
         {7, 11, 12, 20, 15},
         true},
        // 1 transfer
        {Base7({rNIP, rKonto}), {1, 2, 6}, {7, -1, -1, 8, -1}, true},
        // 2 contract
        {Base7({rNIP, rRegon, rPESEL, rPaszport, rDowod, rEmail, rTelefon, rKomorka, rKonto}),
         {0, 3, 6, 7},
         {7, 8, 9, 15, 12},
         true},
        // 3 postal
        {{rZwrot, rImie, rNazwisko, rFirma, rAdres, rKod, rMiasto, rAdresW, rKodW, rMiastoW}, {1, 2, 6}, {}, false},
        // 4 cash
        {Base7({}), {0}, {}, true},
        // 5 contact
        {Base7({rTelefon, rEmail, rKomorkaPlain, rFaks}), {0, 2, 7, 9}, {-1, -1, -1, -1, 8}, true},
        // 6 invoice
        {Base7({rNIP, rTelefon, rKomorka, rEmail2, rSamochod, rKonto}), {0, 3, 6, 7}, {7, -1, -1, 12, 10}, true},
        // 7 order
        {{rImie, rNazwisko, rFirma, rAdres, rKod, rMiasto, rNIP, rAdresW, rKodW, rMiastoW, rRegon, rEmail, rTelefon,
          rFaks, rKomorka},
         {2, 5, 6},
         {6, 10, -1, -1, 11},
         false},
        // 8 EU
        {Base7({rTelefon, rEmail2, rEuNIP, rKraj, rIBAN, rSWIFT}), {0, 3, 6, 10}, {-1, -1, -1, -1, 8}, true},
    }};
    return modes;
}

// A number outside 1 to 8 gives the full mode, so the array is not indexed out of bounds: 9 and -1
// both yield entry 0.
const TModeDef &ModeDef(int mode) { return Modes()[mode >= 1 && mode <= 8 ? mode : 0]; }

constexpr int TitleWidth = 80;
constexpr int ScrollBarRoom = 16;
constexpr int DefaultRowHeight = 17;
constexpr quint32 SelectionColor = 0xABD8CF;
constexpr quint32 BandPrimary = 0xFFFFFF;
constexpr quint32 BandSecondary = 0xE3F2F0;
// The colours here carry blue in the high byte and red in the low one: 0x00FFFF is blue 0, green
// 255, red 255. Read as RGB it would be cyan.
constexpr quint32 InvalidColor = 0x00FFFF; // yellow

// Whether the value of the row fails its identifier check (an empty value never does).
bool IsInvalidValue(const TModeDef &def, int row, const QString &text)
{
    if (text.isEmpty())
        return false;
    const TChecks &c = def.Checks;
    // Row numbers start at 0, so a check set to -1 matches no row and the value passes.
    if (row == c.Nip)
        return !IsValidNip(text);
    if (row == c.Regon)
        return !IsValidRegon(text);
    if (row == c.Pesel)
        return !IsValidPesel(text);
    if (row == c.Konto)
        return !IsValidBankAccount(text);
    if (row == c.Email)
        return !IsValidEmail(text);
    return false;
}

// One line of the characters the program stores.
QString OneStoredLine(QString text)
{
    // The pair goes first so that it becomes one space; replacing the single characters first
    // would turn "a\r\nb" into "a", two spaces and "b".
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QChar(QChar::ParagraphSeparator), QLatin1Char(' '));
    text.replace(QChar(QChar::LineSeparator), QLatin1Char(' '));
    return FoldToCp1250(text);
}

// The in-place editor: a single line that is not a line edit, so that Enter
// reaches the grid (a form moves the focus on at Enter in a line edit).
class TCellEditor : public QPlainTextEdit {
public:
    explicit TCellEditor(QWidget *parent) : QPlainTextEdit(parent)
    {
        setFrameStyle(QFrame::NoFrame);
        setLineWrapMode(QPlainTextEdit::NoWrap);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Tab leaves the editor instead of putting a tab character into the value.
        setTabChangesFocus(true);
        document()->setDocumentMargin(1);
    }

protected:
    // Paste and drop both arrive here. Line breaks are turned into spaces before the insertion, so
    // pasted text cannot add a second line that the one-row editor would hide.
    void insertFromMimeData(const QMimeData *source) override
    {
        if (source && source->hasText())
            insertPlainText(OneStoredLine(source->text()));
    }
};

} // namespace

// ---- Drawing and editing the cells -------------------------------------------------------

class TvqxUserData::TDelegate : public QStyledItemDelegate {
public:
    explicit TDelegate(TvqxUserData *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const TUserDataCellStyle style = m_grid->CellStyle(index.row(), index.column(), selected);
        painter->save();
        painter->fillRect(option.rect, style.Background);
        // These margins, and the centring of box below, are repeated in LinkAt. Change them
        // together, or a click will no longer fall on the link as drawn.
        const QRect text = option.rect.adjusted(3, 0, -2, 0);
        const QString cell = m_grid->Cell(index.row(), index.column());
        if (index.column() == 0) {
            const QSizeF size = m_grid->MarkupRenderer().Measure(cell, style.Font, text.width(), false);
            // Centres the measured text in the row: 13 pixels of text in a row of 17 start 2
            // pixels below its top. Text taller than the row gets a negative offset, which is one
            // reason for the clipping that follows.
            const QRectF box(text.left(), text.top() + (text.height() - size.height()) / 2, text.width(),
                             size.height());
            painter->setClipRect(option.rect);
            m_grid->MarkupRenderer().Draw(*painter, box, cell, style.Font, style.TextColor, false);
        } else {
            painter->setFont(style.Font);
            painter->setPen(style.TextColor);
            // Values are plain text, not markup, and one too long for its column ends in an
            // ellipsis.
            const QString shown = QFontMetrics(style.Font).elidedText(cell, Qt::ElideRight, text.width());
            painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        }
        painter->restore();
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        if (index.column() != 1)
            return nullptr;
        auto *editor = new TCellEditor(parent);
        // Takes the font from CellStyle so that the text of a bold row stays bold while it is
        // edited.
        editor->setFont(m_grid->CellStyle(index.row(), 1, false).Font);
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *edit = static_cast<TCellEditor *>(editor);
        edit->setPlainText(m_grid->Cell(index.row(), index.column()));
        // setPlainText leaves the cursor at the start; moved to the end, typing continues the
        // value instead of going before it.
        edit->moveCursor(QTextCursor::End);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        // The text is flattened again because a line break can also be typed: eventFilter catches
        // Enter only without Shift, Ctrl or Alt. The result goes into the cell alone; m_shownDane
        // keeps the old value, and ReadDane later combines the two.
        m_grid->SetCell(index.row(), index.column(), OneStoredLine(static_cast<TCellEditor *>(editor)->toPlainText()));
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        editor->setGeometry(option.rect);
    }

protected:
    // Enter takes the value and goes down one row.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // The keypad modifier is not among those tested, so Enter on the keypad counts as
            // well.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
                auto *editor = qobject_cast<QWidget *>(object);
                // The order matters: the value is committed while the editor still exists, then
                // the editor is closed, and the current cell moves last. NoHint keeps the view
                // from making a move of its own, and returning true keeps the key from the editor,
                // which would insert a line break.
                Q_EMIT commitData(editor);
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
                m_grid->MoveToNextRow();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    TvqxUserData *m_grid;
};

// ---- The grid ----------------------------------------------------------------------------

int TvqxUserData::ModeRowCount(int mode) { return int(ModeDef(mode).Rows.size()); }

// Returns a reference to one shared function, so a caller can assign the hook through it. The
// constructor runs it, so a grid built before the assignment does not get the call.
std::function<void(TvqxUserData *)> &TvqxUserData::PartyGridMade()
{
    static std::function<void(TvqxUserData *)> made;
    return made;
}

TvqxUserData::TvqxUserData(QWidget *parent) : QTableWidget(parent), m_renderer(std::make_unique<TCellMarkupRenderer>())
{
    setFrameShape(QFrame::Box);
    setColumnCount(2);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // The header's default minimum depends on the style and could force rows higher than
    // DefaultRowHeight.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(DefaultRowHeight);
    horizontalHeader()->setMinimumSectionSize(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setGridStyle(Qt::SolidLine);
    // Without tracking, move events would come only while a button is held, and the cursor would
    // not change over a link.
    setMouseTracking(true);
    // The view does not take ownership of a delegate; this one is deleted with the grid because
    // its constructor makes the grid its parent.
    setItemDelegate(new TDelegate(this));
    setToolTip(QString());

    // No mode flag is set yet, so the full mode applies. The rows must exist before the loop,
    // since SetCell ignores a row outside the grid.
    setRowCount(ModeRowCount(0));
    const TModeDef &full = ModeDef(0);
    for (int row = 0; row < rowCount(); ++row) {
        SetCell(row, 0, QString::fromUtf16(full.Rows[size_t(row)].Title));
        SetCell(row, 1, QString());
    }
    FitColumns();
    m_onDblClick = [this] { EditCustomDane(); };
    // Runs last, so the hook finds a finished grid and may replace the double-click handler set
    // just above.
    if (PartyGridMade())
        PartyGridMade()(this);
}

TvqxUserData::~TvqxUserData() = default;

// ---- Binding ----

void TvqxUserData::SettypDanych(TTypDanych value)
{
    m_typDanych = value;
    // These two types bind their current record at once. With another type the record bound and
    // shown so far stays.
    if (value == typUser)
        BindDane(CurrentUserDane());
    else if (value == typKlient)
        BindDane(CurrentContractorDane());
}

void TvqxUserData::BindDane(TDane *dane)
{
    m_boundDane = dane;
    // A null record shows the empty one, which clears the values. ShowDane copies what it gets, so
    // a later change in dane appears only after another call.
    ShowDane(dane ? *dane : m_emptyDane);
    const TVqxForm *form = ParentForm(this);
    // While the form loads, the linked label is not told of the change. A grid without a parent
    // form counts as loaded.
    if (form && form->IsLoading())
        return;
    if (LinkedLabel && LinkedLabel->HasItemChange())
        LinkedLabel->ItemChange();
}

// ---- Modes ----

void TvqxUserData::SetFlag(bool &flag, bool on)
{
    if (on) {
        for (bool *other : {&m_tylkoPrzelew, &m_tylkoUmowa, &m_tylkoPoczta, &m_tylkoKasa, &m_tylkoKontakt,
                            &m_tylkoFaktura, &m_tylkoZam, &m_tylkoUE})
            *other = false;
    }
    // Set after the loop, because flag is itself one of the eight just cleared. Switching on thus
    // leaves exactly this flag set, while switching off touches no other flag.
    flag = on;
    BuildRows();
}

void TvqxUserData::SetTylkoPrzelew(bool on) { SetFlag(m_tylkoPrzelew, on); }
void TvqxUserData::SetTylkoUmowa(bool on) { SetFlag(m_tylkoUmowa, on); }
void TvqxUserData::SetTylkoPoczta(bool on) { SetFlag(m_tylkoPoczta, on); }
void TvqxUserData::SetTylkoKasa(bool on) { SetFlag(m_tylkoKasa, on); }
void TvqxUserData::SetTylkoFaktura(bool on) { SetFlag(m_tylkoFaktura, on); }
void TvqxUserData::SetTylkoKontakt(bool on) { SetFlag(m_tylkoKontakt, on); }
void TvqxUserData::SetTylkoZam(bool on) { SetFlag(m_tylkoZam, on); }
void TvqxUserData::SetTylkoUE(bool on) { SetFlag(m_tylkoUE, on); }

int TvqxUserData::GetMode() const
{
    if (m_tylkoZam)
        return 7;
    if (m_tylkoUE)
        return 8;
    if (m_tylkoPrzelew)
        return 1;
    if (m_tylkoUmowa)
        return 2;
    if (m_tylkoPoczta)
        return 3;
    if (m_tylkoKasa)
        return 4;
    if (m_tylkoFaktura)
        return 6;
    if (m_tylkoKontakt)
        return 5;
    // No flag set means the full mode. SetFlag leaves at most one flag on, so the order of the
    // tests above does not decide the result.
    return 0;
}

// One of the calls switches its flag on and clears the rest; the others only switch off their own
// flag and cannot undo it. SetMode(7) sets m_tylkoZam in the second call, and the six that follow
// leave it alone. Zero or an unknown number ends with no flag set, the full mode. The rows are
// rebuilt in each call.
void TvqxUserData::SetMode(int n)
{
    SetTylkoUE(n == 8);
    SetTylkoZam(n == 7);
    SetTylkoPrzelew(n == 1);
    SetTylkoUmowa(n == 2);
    SetTylkoPoczta(n == 3);
    SetTylkoKasa(n == 4);
    SetTylkoFaktura(n == 6);
    SetTylkoKontakt(n == 5);
}

bool TvqxUserData::IsFullMode() const { return GetMode() == 0; }

// Same end state as SetMode(0), but with a single rebuild of the rows.
void TvqxUserData::ClearModes()
{
    for (bool *flag : {&m_tylkoPrzelew, &m_tylkoUmowa, &m_tylkoPoczta, &m_tylkoKasa, &m_tylkoKontakt, &m_tylkoFaktura,
                       &m_tylkoZam, &m_tylkoUE})
        *flag = false;
    BuildRows();
}

void TvqxUserData::SetRowCountOfMode()
{
    const int rows = ModeRowCount(GetMode());
    if (rowCount() != rows)
        setRowCount(rows);
}

void TvqxUserData::BuildRows()
{
    // Blanks the values of the old mode before the row count changes, since a cell that survives
    // now belongs to another field: row 8 is Adres wysyłki in the full mode and Konto in mode 1.
    for (int row = 0; row < rowCount(); ++row)
        SetCell(row, 1, QString());
    SetRowCountOfMode();
    const TModeDef &def = ModeDef(GetMode());
    for (int row = 0; row < rowCount(); ++row)
        SetCell(row, 0, QString::fromUtf16(def.Rows[size_t(row)].Title));
    // The values come back from the stored record, not from the cells, so text typed since the
    // last ShowDane is not carried into the new mode.
    ShowDane(m_shownDane);
}

// ---- The record ----

void TvqxUserData::ShowDane(const TDane &dane)
{
    const TDane copy = dane; // dane may be ShownDane itself
    // Made from the whole record, so the tool tip is not limited to the fields the mode has rows
    // for.
    setToolTip(DaneDetailsText(copy));
    m_shownDane = copy;
    SetRowCountOfMode();
    const TModeDef &def = ModeDef(GetMode());
    for (int row = 0; row < rowCount(); ++row) {
        SetCell(row, 0, QString::fromUtf16(def.Rows[size_t(row)].Title));
        SetCell(row, 1, copy.*(def.Rows[size_t(row)].Field));
    }
    // Replaces the title just written. A valid email address turns it into a mailto link, which
    // LinkAt then finds; otherwise it reads "Id". Modes 3 and 7 begin with another field, so their
    // first title is left as the table gives it.
    if (def.IdFirst)
        SetCell(0, 0, IsValidEmail(copy.Email) ? MailtoLink(copy.Email, false) : QStringLiteral("Id"));
    // Comes after the titles are written, because the column width is measured from them.
    FitColumns();
    viewport()->update();
}

void TvqxUserData::ReadDane(TDane &dane) const
{
    // Starting from the stored record keeps the fields without a row. Mode 4 shows seven fields,
    // and a phone number shown earlier still comes back unchanged.
    dane = m_shownDane;
    const int mode = GetMode();
    const TModeDef &def = ModeDef(mode);
    for (int row = 0; row < int(def.Rows.size()) && row < rowCount(); ++row)
        dane.*(def.Rows[size_t(row)].Field) = Cell(row, 1);
    // Modes 3 and 8 leave Nazwa as stored. Elsewhere it is worked out again from the cells: the
    // company if there is one, else first name and surname. With only the first name filled in,
    // the joining blank is trimmed away.
    if (mode != 3 && mode != 8) {
        // Without a company the name is the person's; no name gives no blank either.
        dane.Nazwa = !dane.Firma.isEmpty() ? dane.Firma : (dane.Imie + QLatin1Char(' ') + dane.Nazwisko).trimmed();
    }
    // The birth date is taken from a valid PESEL only where none is stored, so an existing date is
    // not overwritten.
    if (!dane.PESEL.isEmpty() && IsValidPesel(dane.PESEL) && dane.DataUrodzenia == 0)
        dane.DataUrodzenia = PeselBirthDate(dane.PESEL);
}

void TvqxUserData::GetDane(TDane &dane) const { ReadDane(dane); }

void TvqxUserData::EditCustomDane()
{
    // Double-clicking does nothing for other types, or when no edit service is registered.
    if (m_typDanych != typCustom || !Services().EditDane.IsRegistered())
        return;
    // The service works on a local copy holding the current cell texts. If it returns false the
    // copy is dropped and the grid stays as it was.
    TDane dane;
    GetDane(dane);
    if (Services().EditDane(dane))
        ShowDane(dane);
}

// ---- Cells ----

QTableWidgetItem *TvqxUserData::EnsureItem(int row, int col)
{
    QTableWidgetItem *it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        // Titles are neither selected nor edited; keyboard moves pass over them.
        it->setFlags(col == 0 ? Qt::NoItemFlags : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        // From here on the table owns the item and deletes it.
        setItem(row, col, it);
    }
    return it;
}

QString TvqxUserData::Cell(int row, int col) const
{
    const QTableWidgetItem *it = item(row, col);
    return it ? it->text() : QString();
}

void TvqxUserData::SetCell(int row, int col, const QString &text)
{
    // A cell outside the grid is ignored, so callers have to set the row count before they fill
    // new rows.
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return;
    QTableWidgetItem *it = EnsureItem(row, col);
    // An equal text is not written again, so refilling the grid with the same record does not
    // touch the existing items.
    if (it->text() != text)
        it->setText(text);
}

void TvqxUserData::SetEditing(bool on)
{
    m_editing = on;
    // A double click is not among the triggers, because it runs its own handler. Titles stay
    // closed to editing in both states, since their items carry no flags.
    setEditTriggers(on ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::SelectedClicked
                       : QAbstractItemView::NoEditTriggers);
}

TUserDataCellStyle TvqxUserData::CellStyle(int row, int col, bool selected) const
{
    TUserDataCellStyle style;
    style.Font = font();
    if (col == 0) {
        style.Background = palette().color(QPalette::Window);
        style.TextColor = palette().color(QPalette::WindowText);
        style.Font.setFamily(QStringLiteral("Tahoma"));
    } else if (selected) {
        style.Background = ColorFromWin(SelectionColor);
        style.TextColor = Qt::black;
    } else {
        // Row 0 and the other even rows get the primary band, odd rows the secondary one.
        style.Background = ColorFromWin(row % 2 == 0 ? BandPrimary : BandSecondary);
        style.TextColor = ColorFromWin(clWindowText);
    }
    // The cell hook, after the grid's own colours.
    const TModeDef &def = ModeDef(GetMode());
    // Applies to both columns, so title and value of such a row are bold together. FitColumns
    // measures with this same font.
    if (std::find(def.Bold.begin(), def.Bold.end(), row) != def.Bold.end())
        style.Font.setBold(true);
    // Comes last, so the warning colour wins over both the bands and the selection. The text is
    // read from the cell at each call, so the colour follows an edit without any stored state.
    if (col == 1 && IsInvalidValue(def, row, Cell(row, 1)))
        style.Background = ColorFromWin(InvalidColor);
    return style;
}

QString TvqxUserData::LinkAt(const QPoint &pos) const
{
    // The position is in viewport coordinates, as mouse events of the view deliver it and as
    // indexAt and visualRect use it.
    const QModelIndex index = indexAt(pos);
    if (!index.isValid() || index.column() != 0)
        return QString();
    const QRect text = visualRect(index).adjusted(3, 0, -2, 0);
    const QString cell = Cell(index.row(), 0);
    const QFont font = CellStyle(index.row(), 0, false).Font;
    const QSizeF size = m_renderer->Measure(cell, font, text.width(), false);
    const QRectF box(text.left(), text.top() + (text.height() - size.height()) / 2, text.width(), size.height());
    return m_renderer->LinkAt(cell, font, box, false, pos);
}

void TvqxUserData::MoveToNextRow()
{
    const int row = currentRow();
    if (row + 1 >= rowCount())
        return;
    // With no current cell, row and column are both -1, so the move goes to row 0, column 1. A
    // current column of 0 also becomes 1, since titles cannot be selected. In the last row nothing
    // moves; there is no wrap to the top.
    setCurrentCell(row + 1, currentColumn() < 1 ? 1 : currentColumn());
}

void TvqxUserData::FitColumns()
{
    // The titles at least TitleWidth wide and never cut (the fixed-cell font
    // may be wider than the one the width was chosen for); the values take
    // the rest of the client area.
    int titles = TitleWidth;
    for (int row = 0; row < rowCount(); ++row) {
        const QString title = Cell(row, 0);
        const QFont font = CellStyle(row, 0, false).Font;
        // The 6 covers the margins of 3 and 2 pixels used in painting and leaves one to spare. A
        // title measured at 91.3 pixels gives 92 + 6 = 98, more than TitleWidth, so the column
        // becomes 98 wide.
        titles = std::max(titles, int(std::ceil(m_renderer->Measure(title, font).width())) + 6);
    }
    setColumnWidth(0, titles);
    // Before the grid is shown, its viewport may not have its final size, so the width is
    // estimated from the widget less room for a scroll bar. A grid 300 wide gives 284, which
    // leaves 186 for the values beside titles of 98.
    const int client = viewport()->width() > 0 && isVisible() ? viewport()->width() : width() - ScrollBarRoom;
    // The values keep at least TitleWidth, so in a very narrow grid the two columns together are
    // wider than the client area.
    setColumnWidth(1, std::max(TitleWidth, client - titles));
}

// ---- Events ----

void TvqxUserData::keyPressEvent(QKeyEvent *event)
{
    // Handles Enter when no editor is open; during editing the delegate's event filter does the
    // same after committing the value.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) &&
        state() != QAbstractItemView::EditingState) {
        MoveToNextRow();
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void TvqxUserData::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QString link = LinkAt(event->position().toPoint());
        if (!link.isEmpty()) {
            // Only a mail address is ever put here; OpenUrl refuses anything else.
            GuardedCall([&] { OpenUrl(link); });
            // The press ends here and does not reach the base class, so opening a link leaves the
            // selection alone.
            event->accept();
            return;
        }
    }
    QTableWidget::mousePressEvent(event);
}

void TvqxUserData::mouseMoveEvent(QMouseEvent *event)
{
    const bool overLink = !LinkAt(event->position().toPoint()).isEmpty();
    // Set on the viewport, the child widget the mouse is actually over.
    viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QTableWidget::mouseMoveEvent(event);
}

void TvqxUserData::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base class handles the event first, so the handler runs with the grid's own processing
    // done. It runs wherever the double click falls, titles included.
    QTableWidget::mouseDoubleClickEvent(event);
    if (m_onDblClick)
        RunCommand(m_onDblClick);
}

void TvqxUserData::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    // Follows the base call and shares out the new width; the title column is measured again as
    // well.
    FitColumns();
}
