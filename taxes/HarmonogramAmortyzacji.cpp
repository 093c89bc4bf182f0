/*
 * Lets the user enter the terms of a depreciation, has the monthly instalments computed, and shows
 * them in a grid where rows can be marked as booked. The constructor builds the controls and the
 * first showing fills them from m_schedule. After that bPokazClick moves the inputs into
 * m_schedule, has it computed and calls FillGrid, which draws the grid from that record. OK takes
 * the record as last computed and doesn't read the inputs again. The two functions at the end run
 * the form modally, and only the editing one copies the record back to its caller.
 */
#include "taxes/HarmonogramAmortyzacji.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/UiHooks.h"
#include "core/Dates.h"
#include "app/GridService.h"
#include "ui/ColorButton.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/DialogButtons.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QStringBuilder>

#include <memory>

namespace {

// The values are the positions of the items in cbFormula, so their order must match the addItems
// call in the constructor.
enum { kLiniowa = 0, kDegresywna = 1, kJednorazowa = 2 };

// Markup put in front of a cell's text to align it right; FillGrid uses it for the numeric columns
// and their titles.
const QString kRight = QStringLiteral("<p align=\"alRight\"></>");

} // namespace

// The record is only copied here. Its values reach the controls in FormShow, after the defaults
// set at the end of this constructor, so a default stands wherever FormShow sets nothing.
TeHarmonogramAmortyzacji::TeHarmonogramAmortyzacji(const THarmonogramAmortyzacji &schedule, QWidget *parent)
    : TVqxForm(parent), m_schedule(schedule)
{
    setWindowTitle(QStringLiteral("Harmonogram amortyzacji"));
    resize(760, 560);

    const TDialogButtons buttons = AddDialogButtons(this, "bOK", [this] { bOKClick(); });
    bOK = buttons.OK;
    bAnuluj = buttons.Cancel;
    const auto button = [&](const char *name, const QString &caption, TVqxGlyphType glyph,
                            std::function<void()> click) {
        auto *b = new TvqxColorButton(buttons.Panel);
        b->setObjectName(QString::fromLatin1(name));
        b->SetCaptionGlyph(caption, glyph);
        SetAlign(b, alLeft);
        b->SetOnClick(std::move(click));
        return b;
    };
    bDrukuj = button("bDrukuj", QStringLiteral("Drukuj"), b_Drukuj, [this] { bDrukujClick(); });
    bWyczysc = button("bWyczysc", QStringLiteral(u"Usuń harmonogram"), b_Usun, [this] { bWyczyscClick(); });

    auto *pGora = new QWidget(this);
    pGora->setObjectName(QStringLiteral("pGora"));
    SetAlign(pGora, alTop);
    auto *grid = new QGridLayout(pGora);
    // Puts the label in col and its control in col + 1: with col 0 or 2 the controls land in grid
    // columns 1 and 3, the two that stretch.
    const auto add = [&](int row, int col, const QString &caption, QWidget *control) {
        auto *label = new QLabel(caption, pGora);
        label->setBuddy(control);
        grid->addWidget(label, row, col);
        grid->addWidget(control, row, col + 1);
    };
    const auto money = [&](const char *name) {
        auto *e = new TvqxCurrencyEdit(pGora);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaximumWidth(150);
        return e;
    };
    ewEwidencjiOd = new TvqxDateEdit(pGora);
    ewEwidencjiOd->setObjectName(QStringLiteral("ewEwidencjiOd"));
    ewEwidencjiOd->setMaximumWidth(150);
    eWartoscPoczatkowa = money("eWartoscPoczatkowa");
    eWczesniejUmorzono = money("eWczesniejUmorzono");
    eStawka = money("eStawka");
    eWspolczynnik = money("eWspolczynnik");
    eIleMcy = new TvqxNumberEdit(pGora);
    eIleMcy->setObjectName(QStringLiteral("eIleMcy"));
    eIleMcy->SetDisplayFormat(QStringLiteral("0"));
    eIleMcy->setMaximumWidth(80);
    cbFormula = new QComboBox(pGora);
    cbFormula->setObjectName(QStringLiteral("cbFormula"));
    cbFormula->addItems({QStringLiteral("liniowa"), QStringLiteral("degresywna"), QStringLiteral("jednorazowa")});
    // Connected after the items are added, because adding the first one already changes the
    // current index. FormShow calls the handler itself once the values are in.
    ConnectGuarded(cbFormula, &QComboBox::currentIndexChanged, this, [this] { cbFormulaChange(); });

    add(0, 0, QStringLiteral("Wprowadzono do ewidencji:"), ewEwidencjiOd);
    add(1, 0, QStringLiteral(u"Wartość początkowa:"), eWartoscPoczatkowa);
    add(2, 0, QStringLiteral(u"Wcześniej umorzono:"), eWczesniejUmorzono);
    add(0, 2, QStringLiteral("Metoda amortyzacji:"), cbFormula);
    add(1, 2, QStringLiteral("Stawka roczna (%):"), eStawka);
    add(2, 2, QStringLiteral(u"Współczynnik:"), eWspolczynnik);
    add(3, 2, QStringLiteral(u"Liczba miesięcy:"), eIleMcy);
    bPokaz = new TvqxColorButton(pGora);
    bPokaz->setObjectName(QStringLiteral("bPokaz"));
    bPokaz->SetCaptionGlyph(QStringLiteral("Przelicz raty"), b_Kalendarz);
    bPokaz->SetOnClick([this] { bPokazClick(); });
    grid->addWidget(bPokaz, 3, 1, Qt::AlignLeft);
    lbInfoMaxHarm = new QLabel(QStringLiteral(u"Przy tej stawce amortyzacja trwa dłużej niż 245 miesięcy: "
                                              u"tabela kończy się na 245. miesiącu."),
                               pGora);
    lbInfoMaxHarm->setObjectName(QStringLiteral("lbInfoMaxHarm"));
    lbInfoMaxHarm->setStyleSheet(QStringLiteral("color: #c00000;"));
    lbInfoMaxHarm->setWordWrap(true);
    // the warning's row is kept, so nothing moves when it shows
    QSizePolicy policy = lbInfoMaxHarm->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    lbInfoMaxHarm->setSizePolicy(policy);
    lbInfoMaxHarm->hide();
    grid->addWidget(lbInfoMaxHarm, 4, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The height is fixed from the finished layout, so any further row has to be added above this
    // line to be counted.
    pGora->setFixedHeight(pGora->sizeHint().height());

    sgRaty = new TVqxGrid(this);
    sgRaty->setObjectName(QStringLiteral("sgRaty"));
    SetAlign(sgRaty, alClient);
    sgRaty->SetColCount(6);
    // One title row and one body row, the smallest size FillGrid keeps too.
    sgRaty->SetRowCount(2);
    sgRaty->SetFixedRows(1);
    sgRaty->SetRowSelect(true);
    // A hidden grid also means that there is no table to accept: bOKClick tests for it.
    sgRaty->hide();
    // The signal's own index is ignored; the handler gets the grid's current cell, in whose
    // numbering row 0 holds the titles.
    connect(sgRaty, &QAbstractItemView::doubleClicked, this,
            [this] { GuardedCall([this] { sgRatyDblClickCell(sgRaty->Col(), sgRaty->Row()); }); });

    // a new record starts today over five years, the method's coefficient 1
    ewEwidencjiOd->SetDate(Today());
    eIleMcy->SetInteger(60);
    eWspolczynnik->SetInteger(1);
    bWyczysc->hide();
}

// Qt sends a show event each time the window is shown again. The flag lets FormShow run only the
// first time, since a second run would overwrite what the user has typed.
void TeHarmonogramAmortyzacji::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        GuardedCall([this] { FormShow(); });
    }
}

// While the grid is hidden there is nothing to fit; FillGrid fits the columns itself whenever it
// fills them.
void TeHarmonogramAmortyzacji::resizeEvent(QResizeEvent *event)
{
    TVqxForm::resizeEvent(event);
    if (sgRaty->isVisible())
        FitGridColumns(sgRaty, 1, true, false);
}

// A valid record restores all inputs and shows its stored rows without computing them again, which
// keeps their booked marks. Otherwise only a given value or date replaces the defaults.
void TeHarmonogramAmortyzacji::FormShow()
{
    const THarmonogramAmortyzacji &h = m_schedule;
    if (h.Wazny) {
        eWartoscPoczatkowa->SetValue(h.WartoscPoczatkowa);
        eWczesniejUmorzono->SetValue(h.WczesniejUmorzono);
        eIleMcy->SetInteger(h.IleMiesiecy);
        ewEwidencjiOd->SetDate(h.EwidencjaOd);
        eStawka->SetValue(h.Stawka);
        eWspolczynnik->SetValue(h.Wspolczynnik);
        // The one-off flag is tested first and wins if both are set; with neither set the method
        // is linear.
        cbFormula->setCurrentIndex(h.Jednorazowa ? kJednorazowa : h.Degresywna ? kDegresywna : kLiniowa);
        bWyczysc->show();
        FillGrid();
    } else if (h.WartoscPoczatkowa != Money() || h.EwidencjaOd != 0) {
        // the item's value and date handed in for a new schedule
        eWartoscPoczatkowa->SetValue(h.WartoscPoczatkowa);
        if (h.EwidencjaOd != 0)
            ewEwidencjiOd->SetDate(h.EwidencjaOd);
    }
    // Called directly because setting the index the box already has, such as 0 for linear, sends
    // no change signal.
    cbFormulaChange();
}

void TeHarmonogramAmortyzacji::cbFormulaChange()
{
    // the coefficient counts only for the degressive method
    QPalette palette = eWspolczynnik->palette();
    // The local variable hides the form's palette() method, hence this->. The window colour makes
    // the field look inactive, yet it stays editable and bPokazClick stores its value under every
    // method.
    palette.setColor(QPalette::Base, cbFormula->currentIndex() == kDegresywna
                                         ? QColor(Qt::white)
                                         : this->palette().color(QPalette::Window));
    eWspolczynnik->setPalette(palette);
}

void TeHarmonogramAmortyzacji::bPokazClick()
{
    // A reference to the member, so the inputs go straight into the form's record; the caller's
    // record is untouched until OK.
    THarmonogramAmortyzacji &h = m_schedule;
    h.IleMiesiecy = eIleMcy->CheckedInteger();
    h.EwidencjaOd = ewEwidencjiOd->CheckedDate();
    // without a date the rows would start in 1900
    if (h.EwidencjaOd == 0)
        RaiseError(QStringLiteral(u"Podaj datę wprowadzenia do ewidencji!"));
    h.WartoscPoczatkowa = eWartoscPoczatkowa->CheckedValue();
    h.WczesniejUmorzono = eWczesniejUmorzono->CheckedValue();
    h.Stawka = eStawka->CheckedValue();
    h.Wspolczynnik = eWspolczynnik->CheckedValue();
    // The reverse of the choice in FormShow: index 1 sets only the first flag, index 2 only the
    // second, and index 0 neither.
    h.Degresywna = cbFormula->currentIndex() == kDegresywna;
    h.Jednorazowa = cbFormula->currentIndex() == kJednorazowa;
    const TWynikHarmonogramu result = ComputeAmortizationSchedule(h);
    lbInfoMaxHarm->setVisible(result.Obciety);
    FillGrid();
}

void TeHarmonogramAmortyzacji::FillGrid()
{
    const THarmonogramAmortyzacji &h = m_schedule;
    // Keeps the loop within the rows of Raty: a count of -3 gives 0, and one above the limit gives
    // the limit. The result goes back into the input field but not into the record.
    const int months = qBound(0, int(h.IleMiesiecy), kHarmonogramMaxMonths);
    eIleMcy->SetInteger(months);
    sgRaty->setVisible(h.Wazny);
    sgRaty->BeginUpdate();
    // 60 months need 61 rows. With 0 months a single body row remains, and clearing it removes
    // what an earlier table left there.
    sgRaty->SetRowCount(qMax(2, months + 1));
    sgRaty->ClearRow(1);
    const QStringList titles = {QStringLiteral("Lp"), QStringLiteral(u"Miesiąc"), kRight % QStringLiteral("Rata"),
                                QStringLiteral(u"Zaksięgowano"), kRight % QStringLiteral("Umorzenie"),
                                kRight % QStringLiteral(u"Pozostało")};
    for (int c = 0; c < titles.size(); ++c)
        sgRaty->SetCell(0, c, titles.at(c));
    for (int i = 1; i <= months; ++i) {
        const TRataAmortyzacji &r = h.Raty[i - 1];
        sgRaty->SetCell(i, 0, kRight % QString::number(i));
        sgRaty->SetCell(i, 1, FormatDateTime(u"mmmm yyyy", r.Miesiac));
        sgRaty->SetCell(i, 2, kRight % MoneyHtmlCell(r.Rata));
        sgRaty->SetCell(i, 3, r.Zaksiegowana ? QStringLiteral("TAK") : QString());
        sgRaty->SetCell(i, 4, kRight % MoneyHtmlCell(r.Umorzenie));
        sgRaty->SetCell(i, 5, kRight % MoneyHtmlCell(r.Pozostalo));
    }
    sgRaty->EndUpdate();
    FitGridColumns(sgRaty, 1, true, false);
}

void TeHarmonogramAmortyzacji::sgRatyDblClickCell(int col, int row)
{
    // The record may hold a count above the limit, so the limit is applied here again. With 0
    // months the blank row 1 is refused, as 1 > 0.
    if (col != 3 || row < 1 || row > qMin(int(m_schedule.IleMiesiecy), kHarmonogramMaxMonths) || !m_schedule.Wazny)
        return;
    TRataAmortyzacji &r = m_schedule.Raty[row - 1];
    r.Zaksiegowana = !r.Zaksiegowana;
    FillGrid();
    // Returns the cursor to the toggled cell after the whole grid was redrawn.
    sgRaty->SetCurrentCell(row, col);
}

void TeHarmonogramAmortyzacji::bOKClick()
{
    // isVisibleTo asks whether the grid itself is hidden within the form, whatever the state of
    // the window.
    if (!sgRaty->isVisibleTo(this))
        RaiseError(QStringLiteral("Najpierw przelicz raty!"));
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy wprowadzić wyświetloną tabelę amortyzacji?")))
        return;
    m_schedule.Wazny = true;
    SetModalResult(mrOk);
}

void TeHarmonogramAmortyzacji::bWyczyscClick()
{
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy na pewno usunąć wszystkie wprowadzone dane o amortyzacji?")))
        return;
    // Removal also closes with mrOk, so that EditAmortizationSchedule writes the emptied record
    // over the caller's and returns true.
    m_schedule = THarmonogramAmortyzacji();
    SetModalResult(mrOk);
}

void TeHarmonogramAmortyzacji::bDrukujClick()
{
    // Prints the grid as last filled, not inputs changed since.
    PrintGrid(sgRaty, QStringLiteral("Harmonogram amortyzacji"), QString(), false);
}

bool EditAmortizationSchedule(THarmonogramAmortyzacji &schedule)
{
    std::unique_ptr<TeHarmonogramAmortyzacji> form(CreateForm<TeHarmonogramAmortyzacji>(schedule));
    if (form->ShowModal() != mrOk)
        return false;
    // Schedule() refers to a member of the form, so the copy is made while the form still exists.
    schedule = form->Schedule();
    return true;
}

bool ShowAmortizationCalculator()
{
    // Starts from an empty record, and whatever is computed disappears with the form.
    std::unique_ptr<TeHarmonogramAmortyzacji> form(CreateForm<TeHarmonogramAmortyzacji>(THarmonogramAmortyzacji()));
    form->setWindowTitle(QStringLiteral("Kalkulator amortyzacji"));
    form->bOK->hide();
    return form->ShowModal() == mrOk;
}
