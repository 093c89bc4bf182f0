/*
 * Builds and runs a docked bar that picks a period: a box of period kinds, buttons for the
 * previous, current and next period, and a label with the period in words. The state behind it is
 * a reference day plus the chosen kind, from which GetRange() derives the dates anew; a custom
 * range comes from a dialog and is kept apart. The allow switches are meant to be set before
 * Loaded(), which makes the controls and lets the bar react. From then on clicks end in Change(),
 * which refreshes the captions and then calls the owner's handler, which can read the new range
 * from the bar.
 */
#include "ui/VqxBelkaFiltrujaca.h"

#include "core/DateTimeFormat.h"
#include "core/Options.h"
#include "ui/ClickableLabel.h"
#include "ui/HtmlComboBox.h"
#include "ui/PeriodDialog.h"
#include "ui/SlotGuard.h"
#include "ui/WaitCursor.h"
#include "ui/WinColors.h"

#include <QFontMetrics>
#include <QLayout>
#include <QResizeEvent>
#include <QPainter>

#include <algorithm>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 stepButtonColor = 0xE4EFEF;
// Where each entry of the kind box keeps its kind.
constexpr int kindRole = Qt::UserRole + 10;
constexpr quint32 kindSelectionColor = 0xD8E9D4;

const QString &crlf()
{
    static const QString text = QStringLiteral("\r\n");
    return text;
}

QString quarterText(TDateTime date)
{
    // A day in November 2007 gives "IV kw. 2007".
    return RomanNumeral(QuarterOf(date)) + u" kw. "_s + QString::number(YearOf(date));
}

// The room a framed button with a glyph takes besides its text: inner border,
// glyph and its gap, the text's inset in the frame.
constexpr int buttonOverhead = 2 * 2 + 16 + 4 + 2 * 4 + 2;

// The width of a button: the given one, or more when the font needs more room
// for the widest caption the button can show.
int fittedWidth(int width, const QFont &font, std::initializer_list<const char16_t *> widest)
{
    // The overhead adds up to 4 + 16 + 4 + 8 + 2 = 34 pixels, so a design width of 115 holds while
    // the widest text needs 81 or less; a text of 90 gives 124.
    const QFontMetrics metrics(font);
    for (const char16_t *text : widest)
        width = std::max(width, buttonOverhead + metrics.horizontalAdvance(QString::fromUtf16(text)));
    return width;
}

TvqxClickableLabel *makeStepButton(QWidget *parent, const QString &name, int width)
{
    auto *button = new TvqxClickableLabel(parent);
    button->setObjectName(name);
    button->SetAutoSize(false);
    button->SetBorder(true);
    button->SetInnerBorder(2);
    button->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    button->resize(width, 21);
    SetAlign(button, alLeft);
    return button;
}

} // namespace

// No controls are made here: the switches are still at their defaults, and Loaded() builds the box
// from them.
TVqxBelkaFiltrujaca::TVqxBelkaFiltrujaca(QWidget *parent) : TDockPanel(parent), m_reference(Today())
{
    // The border width of the bar: its children keep 2 pixels from the edges.
    DockLayout()->setContentsMargins(2, 2, 2, 2);
    // 25 is the 21 pixels of the controls plus the 2 pixel margins above and below.
    resize(width(), 25);
    SetAlign(alTop);
}

// The controls go while the bar is still whole, not later with the QWidget children.
TVqxBelkaFiltrujaca::~TVqxBelkaFiltrujaca() { FreeControls(); }

// ---- Switches -------------------------------------------------------------------

void TVqxBelkaFiltrujaca::AllowChanged() { UpdateCaptions(); }

// Like the other allow setters, this just stores its flag until Loaded() has run, because
// UpdateCaptions() returns early before that. The entries of the box are taken from the flags when
// CreateControls() runs.
void TVqxBelkaFiltrujaca::SetAllowWszystko(bool on)
{
    m_allowWszystko = on;
    AllowChanged();
}

void TVqxBelkaFiltrujaca::SetAllowMiesiac(bool on)
{
    m_allowMiesiac = on;
    AllowChanged();
}

void TVqxBelkaFiltrujaca::SetAllowRok(bool on)
{
    m_allowRok = on;
    AllowChanged();
}

void TVqxBelkaFiltrujaca::SetAllowKwartal(bool on)
{
    m_allowKwartal = on;
    AllowChanged();
}

void TVqxBelkaFiltrujaca::SetAllowDzien(bool on)
{
    m_allowDzien = on;
    AllowChanged();
}

void TVqxBelkaFiltrujaca::SetAllowTyDzien(bool on)
{
    m_allowTyDzien = on;
    AllowChanged();
}

void TVqxBelkaFiltrujaca::SetAllowInnaData(bool on)
{
    m_allowInnaData = on;
    // Allowing a custom range also shows the information label, even when SetInfoZprawej() is off.
    ApplyInfoVisibility();
    AllowChanged();
}

void TVqxBelkaFiltrujaca::SetInfoZprawej(bool on)
{
    m_infoZprawej = on;
    ApplyInfoVisibility();
    UpdateCaptions();
}

void TVqxBelkaFiltrujaca::SetDownLine(bool on)
{
    m_downLine = on;
    update();
}

void TVqxBelkaFiltrujaca::ApplyInfoVisibility()
{
    // The label does not exist before CreateControls(), which calls this again at its end so that
    // flags set earlier take effect.
    if (m_lbInfo)
        m_lbInfo->setVisible(m_infoZprawej || m_allowInnaData);
}

// ---- Life ------------------------------------------------------------------------

void TVqxBelkaFiltrujaca::Loaded()
{
    // At least one kind that can be stepped through must be on offer; "wszystko" and "inna data"
    // do not count. The year steps in, so the box is never empty after loading.
    if (!m_allowMiesiac && !m_allowRok && !m_allowKwartal && !m_allowDzien && !m_allowTyDzien)
        m_allowRok = true;
    CreateControls();
    // This has to run before m_loaded is set: while the flag is off, EnsureKind() replaces the
    // first entry preselected by CreateControls() with the kind from the options. KindClick() also
    // ignores selection changes until then, so loading does not call the owner's handler.
    EnsureKind();
    m_loaded = true;
    UpdateCaptions();
}

void TVqxBelkaFiltrujaca::FreeControls()
{
    // The pointers clear themselves when their object is deleted, so calling this twice, or before
    // any control exists, does nothing.
    delete m_cbKind;
    delete m_bPrevious;
    delete m_bCurrent;
    delete m_bNext;
    delete m_lbInfo;
}

void TVqxBelkaFiltrujaca::CreateControls()
{
    // UpdateCaptions() may call this with some of the controls still alive; removing them first
    // avoids doubles.
    FreeControls();

    m_cbKind = new TvqxHTMLComboBox(this);
    m_cbKind->setObjectName(QStringLiteral("cbKind"));
    m_cbKind->resize(104, 21);
    ::SetAlign(m_cbKind.data(), alLeft);
    m_cbKind->SetSelectionColor(kindSelectionColor);
    m_cbKind->SetSelectionFontColor(clBlack);
    const struct {
        bool allowed;
        const char16_t *text;
        int kind;
    } entries[] = {
        {m_allowWszystko, u"- wszystko", pkWszystko}, {m_allowMiesiac, u"miesiąc", pkMiesiac},
        {m_allowRok, u"rok", pkRok},                   {m_allowKwartal, u"kwartał", pkKwartal},
        {m_allowDzien, u"dzień", pkDzien},             {m_allowTyDzien, u"tydzień", pkTydzien},
        {m_allowInnaData, u"- inna data...", pkInnaData},
    };
    // The kind travels with the entry because its index depends on the switches: with just month
    // and year allowed, the year is entry 1, with "wszystko" as well it is entry 2.
    for (const auto &entry : entries)
        if (entry.allowed)
            m_cbKind->setItemData(m_cbKind->AddItem(QString::fromUtf16(entry.text)), entry.kind, kindRole);
    // Selected before the connection below is made, so this choice does not reach KindClick().
    m_cbKind->setCurrentIndex(m_cbKind->count() > 0 ? 0 : -1);
    // Change comes inside the slot guard.
    connect(m_cbKind.data(), &TvqxHTMLComboBox::Change, this, [this] { KindClick(); });

    const int stepWidth = fittedWidth(115, font(), {u" « październik 2007", u"październik 2007 » "});
    // Kept as the upper limit for FitButtonWidths(), as is m_currentWidth for the middle button.
    m_stepWidth = stepWidth;
    m_bPrevious = makeStepButton(this, QStringLiteral("bPrevious"), stepWidth);
    m_bPrevious->SetColor(stepButtonColor);
    m_bPrevious->SetGlyph(b_Wstecz);
    m_bPrevious->SetOnClick([this] { GoPrevious(); });

    QFont bold = font();
    bold.setFamily(QStringLiteral("Tahoma"));
    bold.setBold(true);
    // Measured with the bold font the button gets below; the plain font of the bar would give too
    // small a width.
    const int currentWidth =
        fittedWidth(135, bold, {u"30 października 2007", u"30-12-2007..30-12-2007", u"październik 2007"});
    m_currentWidth = currentWidth;
    m_bCurrent = makeStepButton(this, QStringLiteral("bCurrent"), currentWidth);
    m_bCurrent->SetColor(clWhite);
    m_bCurrent->SetAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_bCurrent->setFont(bold);
    m_bCurrent->SetGlyph(b_Kalendarz);
    m_bCurrent->SetOnClick([this] { GoToday(); });

    m_bNext = makeStepButton(this, QStringLiteral("bNext"), stepWidth);
    m_bNext->SetColor(stepButtonColor);
    m_bNext->SetGlyph(b_Dalej);
    m_bNext->SetOnClick([this] { GoNext(); });

    m_lbInfo = new TvqxClickableLabel(this);
    m_lbInfo->setObjectName(QStringLiteral("lbPeriodInfo"));
    m_lbInfo->SetAutoSize(false);
    m_lbInfo->SetInnerBorder(2);
    m_lbInfo->SetGlyph(b_Kalendarz);
    m_lbInfo->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_lbInfo->SetWordWrap(false);
    // One line: where the bar is narrow the period's words are cut with an
    // ellipsis rather than wrapped onto lines the bar has no height for.
    m_lbInfo->SetElided(true);
    m_lbInfo->SetHtmlAware(false);
    ::SetAlign(m_lbInfo.data(), alClient);
    ApplyInfoVisibility();
}

int TVqxBelkaFiltrujaca::Kind() const
{
    // 0 means that nothing is chosen, or that the box does not exist.
    if (!m_cbKind || m_cbKind->currentIndex() < 0)
        return 0;
    return m_cbKind->currentData(kindRole).toInt();
}

void TVqxBelkaFiltrujaca::SelectKind(int kind)
{
    // A kind that is not on offer is not found, and index -1 clears the selection. The
    // UpdateCaptions() that follows in SelectDay() and its siblings then falls back through
    // EnsureKind() to the options or the first entry.
    if (m_cbKind)
        m_cbKind->setCurrentIndex(m_cbKind->findData(kind, kindRole));
}

void TVqxBelkaFiltrujaca::EnsureKind()
{
    // Once the bar is loaded an existing choice is left alone; before that the options override
    // it.
    if (!m_cbKind || (m_cbKind->currentIndex() >= 0 && m_loaded))
        return;
    int kind = 0;
    // The options are tried in this order, so "wszystko" wins over the year and the year over the
    // month.
    if (Opcje().WybierajWszystko)
        kind = pkWszystko;
    else if (Opcje().WybierajRok)
        kind = pkRok;
    else if (Opcje().WybierajMiesiac)
        kind = pkMiesiac;
    const int index = kind ? m_cbKind->findData(kind, kindRole) : -1;
    // If the options ask for the year but the box does not offer it, findData gives -1 and the
    // first entry is taken.
    m_cbKind->setCurrentIndex(index >= 0 ? index : (m_cbKind->count() > 0 ? 0 : -1));
}

// ---- The period ---------------------------------------------------------------------

TOkres TVqxBelkaFiltrujaca::GetRange()
{
    // Reading the range may thus select a kind when none is chosen. The result is also stored in
    // m_range, which KindClick() offers as the starting point of a custom range.
    EnsureKind();
    const TDateTime r = m_reference;
    switch (Kind()) {
    case pkMiesiac:
        m_range = {FirstDayOfMonth(r), LastDayOfMonth(r)};
        break;
    case pkRok:
        m_range = {FirstDayOfYear(r), LastDayOfYear(r)};
        break;
    case pkKwartal:
        m_range = {FirstDayOfQuarter(r), LastDayOfQuarter(r)};
        break;
    case pkDzien:
        m_range = {DateOnly(r), DateOnly(r)};
        break;
    case pkTydzien:
        m_range = {FirstDayOfWeek(r), LastDayOfWeek(r)};
        break;
    case pkInnaData:
        m_range = m_inna;
        break;
    default:
        // For "wszystko" the range is empty; the queries below treat a zero start or end as no
        // period.
        m_range = {};
        break;
    }
    return m_range;
}

void TVqxBelkaFiltrujaca::GetDates(TDateTime &start, TDateTime &end)
{
    const TOkres range = GetRange();
    start = range.Start;
    end = range.End;
}

QString TVqxBelkaFiltrujaca::GetPeriodText()
{
    const TOkres range = GetRange();
    return PeriodText(range.Start, range.End);
}

int TVqxBelkaFiltrujaca::GetMonth()
{
    const TOkres range = GetRange();
    // A month is reported only when both ends lie in it: 1 to 31 October 2007 gives 10, the fourth
    // quarter of 2007 gives 0.
    if (range.Start == 0 || range.End == 0 || !IsSameMonth(range.Start, range.End))
        return 0;
    return MonthOf(range.Start);
}

int TVqxBelkaFiltrujaca::GetYear()
{
    const TOkres range = GetRange();
    // The fourth quarter of 2007 gives 2007; a range from 30 December 2007 to 2 January 2008 gives
    // 0.
    if (range.Start == 0 || range.End == 0 || !IsSameYear(range.Start, range.End))
        return 0;
    return YearOf(range.Start);
}

bool TVqxBelkaFiltrujaca::IsPeriod(TDateTime (*first)(TDateTime), TDateTime (*last)(TDateTime))
{
    // Each end is checked against the other, so the range must cover exactly one whole period. For
    // months, 1 to 31 October 2007 passes; 1 October to 30 November fails, since the month of the
    // end starts on 1 November.
    const TOkres range = GetRange();
    const TDateTime start = DateOnly(range.Start);
    const TDateTime end = DateOnly(range.End);
    return start != 0 && end != 0 && start == first(end) && end == last(start);
}

bool TVqxBelkaFiltrujaca::IsDay()
{
    if (Kind() == pkDzien)
        return true;
    const TOkres range = GetRange();
    return range.Start != 0 && range.End != 0 && DateOnly(range.Start) == DateOnly(range.End);
}

// In these tests a custom range that happens to match one whole period counts the same as the kind
// chosen in the box.
bool TVqxBelkaFiltrujaca::IsWeek() { return Kind() == pkTydzien || IsPeriod(FirstDayOfWeek, LastDayOfWeek); }
bool TVqxBelkaFiltrujaca::IsMonth() { return Kind() == pkMiesiac || IsPeriod(FirstDayOfMonth, LastDayOfMonth); }
bool TVqxBelkaFiltrujaca::IsQuarter()
{
    return Kind() == pkKwartal || IsPeriod(FirstDayOfQuarter, LastDayOfQuarter);
}
bool TVqxBelkaFiltrujaca::IsYear() { return Kind() == pkRok || IsPeriod(FirstDayOfYear, LastDayOfYear); }

void TVqxBelkaFiltrujaca::SelectDay()
{
    // The Select methods refresh the captions but do not call Change() themselves.
    SelectKind(pkDzien);
    UpdateCaptions();
}

void TVqxBelkaFiltrujaca::SelectWeek()
{
    SelectKind(pkTydzien);
    UpdateCaptions();
}

void TVqxBelkaFiltrujaca::SelectMonth()
{
    SelectKind(pkMiesiac);
    UpdateCaptions();
}

void TVqxBelkaFiltrujaca::SelectQuarter()
{
    SelectKind(pkKwartal);
    UpdateCaptions();
}

void TVqxBelkaFiltrujaca::SelectYear()
{
    SelectKind(pkRok);
    UpdateCaptions();
}

// ---- Steps ----------------------------------------------------------------------------

void TVqxBelkaFiltrujaca::GoToday()
{
    if (!m_loaded)
        return;
    EnsureKind();
    // The kind stays as it is; the bar goes to the period of that kind that contains today.
    m_reference = Today();
    Change();
}

void TVqxBelkaFiltrujaca::GoPrevious()
{
    EnsureKind();
    if (!m_loaded)
        return;
    // Only the reference day moves, by one length of the chosen kind; GetRange() works out the new
    // bounds from it. For the other kinds the day stays put, yet Change() still runs.
    switch (Kind()) {
    case pkMiesiac:
        m_reference = AddMonths(-1, m_reference);
        break;
    case pkRok:
        m_reference = AddMonths(-12, m_reference);
        break;
    case pkKwartal:
        m_reference = AddMonths(-3, m_reference);
        break;
    case pkDzien:
        m_reference -= 1;
        break;
    case pkTydzien:
        m_reference -= 7;
        break;
    default:
        break;
    }
    Change();
}

void TVqxBelkaFiltrujaca::GoNext()
{
    EnsureKind();
    if (!m_loaded)
        return;
    // The mirror image of GoPrevious(), with the same lengths forward.
    switch (Kind()) {
    case pkMiesiac:
        m_reference = AddMonths(1, m_reference);
        break;
    case pkRok:
        m_reference = AddMonths(12, m_reference);
        break;
    case pkKwartal:
        m_reference = AddMonths(3, m_reference);
        break;
    case pkDzien:
        m_reference += 1;
        break;
    case pkTydzien:
        m_reference += 7;
        break;
    default:
        break;
    }
    Change();
}

void TVqxBelkaFiltrujaca::KindClick()
{
    if (!m_loaded)
        return;
    if (Kind() == pkInnaData) {
        // m_range still holds the range of the kind chosen before, as nothing has computed a new
        // one since. Coming from October 2007, the dialog opens with 1 to 31 October.
        TDateTime start = m_range.Start;
        TDateTime end = m_range.End;
        // A cancelled dialog, a missing date or an end before the start leaves the earlier custom
        // range in force; a single day is accepted. Change() runs in either case, because the kind
        // has changed.
        if (AskPeriod(start, end) && start != 0 && end != 0 && end >= start)
            m_inna = {start, end};
    }
    Change();
}

void TVqxBelkaFiltrujaca::Change()
{
    SetWaitCursor();
    // The cursor and the information text come back even when the module's
    // refill fails; its error then goes on to the caller.
    struct TRestore {
        TVqxBelkaFiltrujaca *bar;
        ~TRestore()
        {
            RestoreDefaultCursor();
            if (bar->m_lbInfo)
                bar->m_lbInfo->SetTextAndGlyph(bar->GetPeriodText(), b_Kalendarz);
        }
    } restore{this};
    // Comes before the handler so that the buttons already show the new period while the data is
    // fetched, and so that lost controls are made again first.
    UpdateCaptions();
    if (m_lbInfo) {
        m_lbInfo->SetTextAndGlyph(QStringLiteral("...przygotowuję dane..."), b_Wait3);
        // Painted at once: the handler runs before control returns to the event loop, so a queued
        // repaint would come too late for the waiting text.
        repaint();
    }
    if (m_onChange)
        m_onChange(this);
}

// ---- Captions ---------------------------------------------------------------------------

void TVqxBelkaFiltrujaca::resizeEvent(QResizeEvent *e)
{
    TDockPanel::resizeEvent(e);
    FitButtonWidths();
}

void TVqxBelkaFiltrujaca::FitButtonWidths()
{
    // Resize events also arrive before the controls are made and while they are being made or
    // deleted.
    if (!m_cbKind || !m_bPrevious || !m_bCurrent || !m_bNext)
        return;
    const auto need = [](const TvqxClickableLabel *label) {
        return buttonOverhead + QFontMetrics(label->font()).horizontalAdvance(label->Caption());
    };
    // The 4 is the left and right margin of 2 pixels set in the constructor.
    const int room = width() - 4 - m_cbKind->width();
    // Both step buttons share the width of the wider caption, limited to the design width. Say the
    // step texts need 90 and the current one 110, with limits 115 and 135. A room of 392 leaves
    // 102: the middle takes 25 and each step button 25, so all reach their limits. A room of 312
    // leaves 22, which all goes to the middle, making it 132.
    int step = std::min(m_stepWidth, std::max(need(m_bPrevious), need(m_bNext)));
    int current = std::min(m_currentWidth, need(m_bCurrent));
    // What is left goes back towards the design widths, the current button first.
    int extra = room - 2 * step - current;
    if (extra > 0) {
        const int more = std::min(extra, m_currentWidth - current);
        current += more;
        extra -= more;
        step += std::min(extra / 2, m_stepWidth - step);
    }
    // Unchanged widths end here, so the layout is not invalidated for nothing.
    if (m_bPrevious->width() == step && m_bNext->width() == step && m_bCurrent->width() == current)
        return;
    m_bPrevious->resize(step, m_bPrevious->height());
    m_bNext->resize(step, m_bNext->height());
    m_bCurrent->resize(current, m_bCurrent->height());
    if (layout())
        layout()->invalidate();
}

void TVqxBelkaFiltrujaca::UpdateCaptions()
{
    if (!m_loaded)
        return;
    if (!m_cbKind || !m_bPrevious || !m_bCurrent || !m_bNext || !m_lbInfo) {
        // Read before the rebuild, because CreateControls() selects the first entry again. If the
        // box itself was lost this is 0 and the first entry stays.
        const int kind = Kind();
        CreateControls();
        if (kind)
            SelectKind(kind);
    }
    // With nothing chosen the period text below would choose by the options;
    // choosing first keeps the captions in step with that period.
    EnsureKind();
    const TDateTime r = m_reference;
    const int kind = Kind();
    QString current, previous, next;
    switch (kind) {
    case pkMiesiac:
        current = FormatDateTime(u"mmmm yyyy", r);
        previous = FormatDateTime(u" « mmmm yyyy", AddMonths(-1, r));
        next = FormatDateTime(u"mmmm yyyy » ", AddMonths(1, r));
        break;
    case pkRok:
        current = FormatDateTime(u"yyyy", r);
        previous = FormatDateTime(u" « yyyy", AddMonths(-12, r));
        next = FormatDateTime(u"yyyy » ", AddMonths(12, r));
        break;
    case pkKwartal:
        current = quarterText(r);
        previous = u" « "_s + quarterText(AddMonths(-3, r));
        next = quarterText(AddMonths(3, r)) + u" » "_s;
        break;
    case pkDzien:
        current = FormatDateLong(r);
        // Just the day number: on 1 November the buttons show 31 and 2.
        previous = u" « "_s + QString::number(DayOf(r - 1));
        next = QString::number(DayOf(r + 1)) + u" » "_s;
        break;
    case pkTydzien:
        current = QString::number(WeekNumberMonday(r)) + u". tydz. "_s + QString::number(YearOf(r));
        previous = u" « "_s + QString::number(WeekNumberMonday(r - 7)) + u'.';
        next = QString::number(WeekNumberMonday(r + 7)) + u". » "_s;
        break;
    case pkInnaData:
        // The captions of the step buttons stay empty here and for "wszystko".
        current = DateRangeShortText(m_inna.Start, m_inna.End);
        break;
    default:
        current = QStringLiteral("- wszystko -");
        break;
    }
    m_bCurrent->SetCaption(current);
    m_bPrevious->SetCaption(previous);
    m_bNext->SetCaption(next);
    // These two kinds do not depend on the reference day, so neither stepping nor going to today
    // would change their range.
    const bool steps = kind != pkWszystko && kind != pkInnaData;
    m_bPrevious->setEnabled(steps);
    m_bCurrent->setEnabled(steps);
    m_bNext->setEnabled(steps);

    // Must follow the SetCaption calls, as the widths are measured from the captions now set.
    FitButtonWidths();
    // This also brings m_range up to date with the kind and the reference day.
    const QString period = GetPeriodText();
    m_lbInfo->SetCaption(period);
    m_lbInfo->setToolTip(period);
    m_bPrevious->setToolTip(previous);
    m_bNext->setToolTip(next);
    m_bCurrent->setToolTip(period + crlf() + u"- kliknij aby ustawić dziesiejszą datę"_s);
}

void TVqxBelkaFiltrujaca::paintEvent(QPaintEvent *e)
{
    // The base class paints first so that the line is drawn on top.
    TDockPanel::paintEvent(e);
    if (!m_downLine)
        return;
    QPainter p(this);
    p.setPen(ColorFromWin(clBlack));
    // The last pixel row inside the bar: y = 24 at the height of 25.
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
}
