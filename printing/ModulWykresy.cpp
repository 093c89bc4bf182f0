/*
 * Sums a period's documents from the ticked sources into groups and shows them as a chart and a
 * grid under one title. A change of period, source or grouping key goes through goRefresh to
 * RefillWykres, which rebuilds the groups, total, grid, chart and title in that order; the chart
 * kind and the details tick go straight to cbSzczegolyClick, as they need no new sums. Two flags
 * hold refills back: m_shown until the first show and m_loadingChoices while saved choices enter
 * the controls. Choices are read at the end of the constructor and written when the form is
 * hidden.
 */
#include "printing/ModulWykresy.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorLog.h"
#include "core/Exceptions.h"
#include "core/Settings.h"
#include "core/TextMarkup.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "printing/SChart.h"
#include "app/GridService.h"
#include "app/ModuleRegistry.h"
#include "ui/ClickableLabel.h"
#include "ui/FormPlacement.h"
#include "ui/LookupCombo.h"
#include "ui/SlotGuard.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"
#include "ui/WaitCursor.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSplitter>

#include <algorithm>

namespace {

const QString Section = QStringLiteral("TeModulWykresy");

// The colours of the groups, in turn.
constexpr quint32 ModulePalette[20] = {0x3A1EC4, 0x3DD9FF, 0x5B864C, 0x3F85B3, 0x9D6037, 0xEFF7F7, 0x3A3A89,
                                       0x804000, 0xC2F0FF, 0x575AA2, 0xF9FEFF, 0xE8EBEF, 0x7FE9FF, 0x4A9F93,
                                       0xE3F2F0, 0x737C2E, 0xD3E6EA, 0x18BAEF, 0xE7E9D7, 0xD8E9D4};

// One source checkbox. Name becomes the box's object name and thereby also its key in the
// settings, so changing it loses the user's saved tick.
struct TSource {
    const char *Name;
    const char16_t *Caption;
    const char16_t *Title; // in the title's sources line
};
// The row number is the source number used by SourceBoxes, SourceList and the loop in
// RefillWykres; all of them must keep this order.
const TSource Sources[TeModulWykresy::SourceCount] = {
    {"cbBiezaceFaktury", u"bieżące faktury", u"bieżące faktury"},
    {"cbArchiwumFaktur", u"archiwum faktur", u"archiwum faktur"},
    {"cbZakupy", u"zakupy", u"zakupy"},
    {"cbZamowienia", u"zamówienia od klientów", u"zamówienia od klientów"},
    {"cbDostawcy", u"zamówienia dla dostawców", u"zamówienia dla dostawców"},
    {"cbMagazyn", u"magazyn", u"magazyn"},
};

// The position of a caption is the key kind handed to the summing routine and to GroupPointLabel,
// and it is also what the settings store. Inserting or moving an entry would change the meaning of
// saved choices and of the cases below.
const char16_t *const GroupingCaptions[20] = {
    u"dokument",          u"oznaczenie dokumentu", u"NIP kontrahenta",    u"NIP własnej firmy",
    u"nazwa kontrahenta", u"nazwa własnej firmy",  u"miasto kontrahenta", u"miasto własnej firmy",
    u"data sprzedaży",    u"tydzień",              u"miesiąc",            u"kwartał",
    u"data wystawienia",  u"data zapłaty",         u"data wysyłki",       u"data zamówienia",
    u"termin płatności",  u"forma płatności",      u"nazwa towaru",       u"kod towaru",
};

// The positions match the cases in cbSzczegolyClick and are stored in the settings too.
const char16_t *const ChartKindCaptions[4] = {u"słupkowy", u"liniowy", u"warstwowy", u"kołowy"};

} // namespace

// The slot is a function static, built at the first call, so a unit may register its routine here
// without depending on the order in which global objects are initialised.
TGroupSummer &ChartGroupSummer()
{
    static TGroupSummer summer{u"raport grupowania pozycji dokumentów"};
    return summer;
}

QString GroupPointLabel(const QString &key, int keyKind)
{
    // Date keys arrive as day numbers in text form. A key that is not a whole number gives date 0,
    // which matters just for the date kinds, as the default branch uses the text itself.
    bool ok = false;
    const qint64 k = key.toLongLong(&ok);
    const TDateTime date = ok ? TDateTime(k) : 0;
    switch (keyKind) {
    case 8:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
        return FormatDateShort(date);
    case 9:
        return FormatDateShort(FirstDayOfWeek(date));
    // A quarter shares the month's path: the label names the month in which the key's day lies, so
    // a quarter keyed by its first day shows its first month.
    case 10:
    case 11:
        return FormatDateTime(u"mmm yy", FirstDayOfMonth(date));
    default:
        return TruncateWithEllipsis(20, key);
    }
}

std::array<QCheckBox *, TeModulWykresy::SourceCount> TeModulWykresy::SourceBoxes() const
{
    return {cbBiezaceFaktury, cbArchiwumFaktur, cbZakupy, cbZamowienia, cbDostawcy, cbMagazyn};
}

tVqxList *TeModulWykresy::SourceList(int source)
{
    switch (source) {
    case 0:
        return InvoicesList();
    case 1:
        return InvoiceArchiveList();
    case 2:
        return PurchasesList();
    case 3:
        return CustomerOrdersList();
    case 4:
        return SupplierOrdersList();
    case 5:
        return WarehouseNotesList();
    default:
        return nullptr;
    }
}

TeModulWykresy::TeModulWykresy(QWidget *parent) : TVqxForm(parent)
{
    setObjectName(QStringLiteral("TeModulWykresy"));
    setWindowTitle(QStringLiteral("Raporty"));

    vqxPanel1 = new TvqxPanel(this, alTop);
    vqxPanel1->setObjectName(QStringLiteral("vqxPanel1"));
    belka = new TVqxBelkaFiltrujaca(vqxPanel1);
    belka->setObjectName(QStringLiteral("belka"));
    SetAlign(belka, alClient);
    belka->SetAllowDzien(true);
    belka->SetAllowTyDzien(true);
    belka->SetAllowKwartal(true);
    belka->SetAllowWszystko(true);
    belka->SetAllowInnaData(true);
    // Signals raised while the constructor is still building the form do no harm: RefillWykres
    // returns at once until m_shown is set.
    belka->SetOnChange([this](TVqxBelkaFiltrujaca *) { goRefresh(); });
    vqxPanel1->setFixedHeight(30);

    vqxPanel2 = new TvqxPanel(this, alTop);
    vqxPanel2->setObjectName(QStringLiteral("vqxPanel2"));
    auto *label6 = new QLabel(QStringLiteral(u"Dokumenty:"), vqxPanel2);
    label6->setObjectName(QStringLiteral("Label6"));
    SetAlign(label6, alLeft);
    // The six sources in two rows of three, so that they fit a narrow window.
    auto *sources = new QWidget(vqxPanel2);
    sources->setObjectName(QStringLiteral("pZrodla"));
    SetAlign(sources, alClient);
    auto *grid = new QGridLayout(sources);
    grid->setContentsMargins(4, 0, 0, 0);
    grid->setVerticalSpacing(0);
    // Addresses of the member pointers in source order, so the loop can create each box and store
    // it in its own member.
    QCheckBox **boxes[SourceCount] = {&cbBiezaceFaktury, &cbArchiwumFaktur, &cbZakupy,
                                      &cbZamowienia,     &cbDostawcy,       &cbMagazyn};
    for (int i = 0; i < SourceCount; ++i) {
        auto *box = new QCheckBox(QString::fromUtf16(Sources[i].Caption), sources);
        box->setObjectName(QString::fromLatin1(Sources[i].Name));
        // Three boxes to a row: source 4 lands in row 1, column 1.
        grid->addWidget(box, i / 3, i % 3);
        connect(box, &QCheckBox::toggled, this, [this] { GuardedCall([this] { goRefresh(); }); });
        *boxes[i] = box;
    }
    // The empty fourth column takes the spare width and keeps the boxes together on the left.
    grid->setColumnStretch(3, 1);
    // This tick is also the default for a first run, because LoadChoices falls back to the current
    // state of each box.
    cbBiezaceFaktury->setChecked(true);
    vqxPanel2->setFixedHeight(sources->sizeHint().height() + 2);

    vqxPanel5 = new TvqxPanel(this, alTop);
    vqxPanel5->setObjectName(QStringLiteral("vqxPanel5"));
    auto *label8 = new QLabel(QStringLiteral(u"Grupuj według:"), vqxPanel5);
    label8->setObjectName(QStringLiteral("Label8"));
    SetAlign(label8, alLeft);
    // Builds a fixed-choice combo and selects its entry before any signal is connected, so the
    // preset index starts no handler. The presets 10 (month) and 0 (bar) equal the fallbacks in
    // LoadChoices.
    const auto combo = [this](const char *name, const auto &captions, int index) {
        auto *box = new TvqxLuCombo(vqxPanel5);
        box->setObjectName(QString::fromLatin1(name));
        box->setEditable(false);
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        SetAlign(box, alLeft);
        for (const char16_t *caption : captions)
            box->AddItem(QString::fromUtf16(caption));
        box->setCurrentIndex(index);
        return box;
    };
    cbGrupowanie = combo("cbGrupowanie", GroupingCaptions, 10);
    cbJakiWykres = combo("cbJakiWykres", ChartKindCaptions, 0);
    cbSzczegoly = new QCheckBox(QStringLiteral(u"tabela szczegółów"), vqxPanel5);
    cbSzczegoly->setObjectName(QStringLiteral("cbSzczegoly"));
    SetAlign(cbSzczegoly, alLeft);
    connect(cbGrupowanie, &QComboBox::currentIndexChanged, this, [this] { GuardedCall([this] { goRefresh(); }); });
    connect(cbJakiWykres, &QComboBox::currentIndexChanged, this,
            [this] { GuardedCall([this] { cbSzczegolyClick(); }); });
    connect(cbSzczegoly, &QCheckBox::toggled, this, [this] { GuardedCall([this] { cbSzczegolyClick(); }); });
    vqxPanel5->setFixedHeight(28);

    lbTitle = new TvqxClickableLabel(this);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    SetAlign(lbTitle, alTop);
    lbTitle->SetInnerBorder(4);

    pSrodek = new TvqxPanel(this, alClient);
    pSrodek->setObjectName(QStringLiteral("pSrodek"));
    RxSplitter1 = new QSplitter(Qt::Vertical, pSrodek);
    RxSplitter1->setObjectName(QStringLiteral("RxSplitter1"));
    SetAlign(RxSplitter1, alClient);
    ch = new TSChart(RxSplitter1);
    ch->setObjectName(QStringLiteral("ch"));
    ch->SetChart3D(true);
    ch->Legend().SetAlignment(laRight);
    ch->SetHintOptions(hoSeries | hoPoint | hoValue | hoPercent | hoFocus);
    ch->SetShowHint(true);
    ch->setMinimumHeight(120);
    pSzczegoly = new TvqxPanel(RxSplitter1);
    pSzczegoly->setObjectName(QStringLiteral("pSzczegoly"));
    sg = new TVqxGrid(pSzczegoly);
    sg->setObjectName(QStringLiteral("sg"));
    SetAlign(sg, alClient);
    // The eight columns are the titles below, and FormatGroupRow fills them by number; a new or
    // moved column has to be changed in both places.
    sg->SetColCount(8);
    sg->SetRowCount(2);
    sg->SetFixedRows(1);
    const QStringList titles{QStringLiteral("Lp"),     QStringLiteral("Grupa"),  QStringLiteral("Pozycji"),
                             QStringLiteral("Udział"), QStringLiteral("Netto"),  QStringLiteral("VAT"),
                             QStringLiteral("Brutto"), QStringLiteral("Ilość")};
    for (int i = 0; i < titles.size(); ++i)
        sg->SetCell(0, i, titles[i]);
    RxSplitter1->setStretchFactor(0, 3);
    RxSplitter1->setStretchFactor(1, 2);
    // Hidden until the details box is ticked; a saved tick shows it through the toggled signal
    // during LoadChoices.
    pSzczegoly->hide();

    fs = new TFormPlacement(this);
    fs->setObjectName(QStringLiteral("fs"));
    // Has to come last: setting the combo and the details box runs cbSzczegolyClick, which uses ch
    // and pSzczegoly.
    LoadChoices();
}

TeModulWykresy::~TeModulWykresy()
{
    ClearGroups();
}

// The entries hold plain pointers owned by this form, so each accumulator is deleted before the
// list forgets it.
void TeModulWykresy::ClearGroups()
{
    for (const TStringWithObject &entry : std::as_const(m_groups))
        delete entry.Object;
    m_groups.clear();
}

void TeModulWykresy::LoadChoices()
{
    // Without the flag every restored control would ask for a refill of its own. The flag stops
    // goRefresh, while cbSzczegolyClick still runs and applies the restored chart kind and panel.
    m_loadingChoices = true;
    const auto boxes = SourceBoxes();
    for (QCheckBox *box : boxes)
        box->setChecked(ReadExeIniBool(Section, box->objectName(), box->isChecked()));
    // Clamping keeps a damaged or outdated setting inside the lists: 25 becomes 19 and -1 becomes
    // 0.
    cbGrupowanie->setCurrentIndex(std::clamp(ReadExeIniInt(Section, QStringLiteral("Grupowanie"), 10), 0, 19));
    cbJakiWykres->setCurrentIndex(std::clamp(ReadExeIniInt(Section, QStringLiteral("Wykres"), 0), 0, 3));
    cbSzczegoly->setChecked(ReadExeIniBool(Section, QStringLiteral("Szczegoly"), false));
    m_loadingChoices = false;
}

// Section and key names must stay the same as in LoadChoices, which reads these values back.
void TeModulWykresy::StoreChoices()
{
    const auto boxes = SourceBoxes();
    for (QCheckBox *box : boxes)
        WriteExeIniBool(Section, box->objectName(), box->isChecked());
    WriteExeIniInt(Section, QStringLiteral("Grupowanie"), cbGrupowanie->currentIndex());
    WriteExeIniInt(Section, QStringLiteral("Wykres"), cbJakiWykres->currentIndex());
    WriteExeIniBool(Section, QStringLiteral("Szczegoly"), cbSzczegoly->isChecked());
}

void TeModulWykresy::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    RestoreDefaultCursor();
    // Set before the refill, which would otherwise return without doing anything. Each later show
    // recomputes the report as well, so it picks up documents changed in the meantime.
    m_shown = true;
    RefillWykres();
}

void TeModulWykresy::hideEvent(QHideEvent *event)
{
    GuardedCall([this] { StoreChoices(); });
    TVqxForm::hideEvent(event);
}

QString TeModulWykresy::TitleText() const
{
    return lbTitle->Caption();
}

TVqxGlyphType TeModulWykresy::TitleGlyph() const
{
    return lbTitle->Glyph();
}

void TeModulWykresy::goRefresh()
{
    if (!m_loadingChoices)
        RefillWykres();
}

// Reads the controls, empties the old result, sums the sources and then fills grid, chart and
// title from the one list m_groups.
void TeModulWykresy::RefillWykres()
{
    if (!m_shown)
        return;
    const auto boxes = SourceBoxes();
    const QString periodText = belka->GetPeriodText();
    const QString chartText = cbJakiWykres->currentText();
    const QString groupingText = cbGrupowanie->currentText();

    VqxWorkList(0).Clear();
    SetWaitCursor();
    // Restores the cursor on every way out, including the exception rethrown when the user
    // cancels.
    struct TCursorBack {
        ~TCursorBack() { RestoreDefaultCursor(); }
    } cursorBack;
    // A combo without a selection reports -1, which is taken as kind 0. The kind is kept so that
    // the point labels are made for the same key the groups were summed by.
    m_keyKind = std::max(cbGrupowanie->currentIndex(), 0);
    ch->Clear(0);
    const TOkres period = belka->GetRange();
    // All sources add to this one list, so equal keys from different sources end up in one group;
    // it must therefore be emptied once before the loop and not between sources.
    ClearGroups();

    // Every ticked source in the title's order; one that fails is left out,
    // logged and marked in the title.
    QString sourcesLine;
    for (int i = 0; i < SourceCount; ++i) {
        if (!boxes[i]->isChecked())
            continue;
        QString mark;
        try {
            ChartGroupSummer()(SourceList(i), m_groups, period.Start, period.End, m_keyKind);
        } catch (const EVqxIntBreak &) {
            throw; // the user cancelled: no report at all
        } catch (const std::exception &e) {
            // The message without the leading '%' that only steers the message box.
            QString message = QString::fromUtf8(e.what());
            if (message.startsWith(QLatin1Char('%')))
                message.remove(0, 1);
            LogError(QStringLiteral(u"Raporty, ") + QString::fromUtf16(Sources[i].Title) + QStringLiteral(": ") +
                     message);
            mark = QStringLiteral(u" (błąd)");
        }
        // Each name brings its own separator, so two sources read "zakupy, magazyn, " with the
        // comma at the end.
        sourcesLine += QString::fromUtf16(Sources[i].Title) + mark + QStringLiteral(", ");
    }
    QString title = QStringLiteral(u"Wykres za ") + periodText + kCrLfText + sourcesLine + kCrLfText + chartText;
    if (!groupingText.isEmpty())
        title += QStringLiteral(u" pogrupowany według: ") + groupingText;

    // Grid and chart both walk the list by position, so sorting once here gives them the same
    // order. Keys compare as text: day numbers with the same count of digits come out in date
    // order, but "10" would precede "9".
    std::stable_sort(m_groups.begin(), m_groups.end(),
                     [](const TStringWithObject &a, const TStringWithObject &b) { return a.Text < b.Text; });
    // The total must be complete before the grid is filled, because FormatGroupRow divides by it
    // to get each group's share.
    m_totalGross = Money();
    for (const TStringWithObject &entry : std::as_const(m_groups))
        if (auto *row = dynamic_cast<TPodsumowanieStawek *>(entry.Object))
            m_totalGross += row->BruttoPln;

    FillGridFromStringsEx(sg, &m_groups, false, nullptr,
                          [this](tVqxObject *object, TRowWriter &row, TGridSums &sums) {
                              FormatGroupRow(object, row, sums);
                          });
    FitGridColumns(sg, 1, true, true);
    sg->setToolTip(title);

    // A chart needs at least two groups. With none or one it is hidden and the title warns of too
    // little data, while the grid still shows what was found.
    const int n = int(m_groups.size());
    ch->SetNSeries(1);
    ch->SetNPoint(n);
    ch->SetSeriesName(1, QStringLiteral("Faktury"));
    ch->setVisible(n >= 2);
    if (n >= 2) {
        // Chart points count from 1 and groups from 0. Colours repeat after twenty, so the group
        // at index 20 gets the first one again. An entry without an accumulator keeps its point
        // with value 0, so points and groups stay in step.
        for (int i = 0; i < n; ++i) {
            const auto *row = dynamic_cast<TPodsumowanieStawek *>(m_groups[i].Object);
            const Money gross = row ? RoundMoney(row->BruttoPln) : Money();
            ch->SetValue(1, i + 1, double(gross.Value()));
            ch->SetDataColor(i + 1, ModulePalette[i % 20]);
            ch->SetPointLabel(i + 1, GroupPointLabel(m_groups[i].Text, m_keyKind));
        }
    }

    if (n >= 2) {
        lbTitle->SetTextAndGlyph(title, b_Wykres);
    } else {
        lbTitle->SetTextAndGlyph(QStringLiteral(u"Zbyt mało danych aby wygenerować wykres") + kCrLfText + title,
                                 b_Uwaga);
    }
    // Brings the chart kind and the details panel in line with the controls after the chart was
    // cleared and refilled.
    cbSzczegolyClick();
}

// Serves both the chart kind combo and the details box, and ends every refill. It changes just the
// display, so no documents are read again.
void TeModulWykresy::cbSzczegolyClick()
{
    switch (cbJakiWykres->currentIndex()) {
    case 1:
        ch->SetKind(ckLine);
        break;
    case 2:
        ch->SetKind(ckArea);
        break;
    case 3:
        ch->SetKind(ckPie);
        break;
    // Covers index 0 and also a combo with no selection.
    default:
        ch->SetKind(ckBar);
    }
    pSzczegoly->setVisible(cbSzczegoly->isChecked());
}

void TeModulWykresy::FormatGroupRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    // Any other object leaves the row unfilled and adds nothing to the footer, matching the total,
    // which skips such entries too.
    auto *g = dynamic_cast<TPodsumowanieStawek *>(object);
    if (!g)
        return;
    // Whole percent of the total gross; a zero total gives 0 instead of a division by zero. The
    // product is taken in long double, so large amounts times 100 cannot overflow an integer. 25
    // of 200 is 12.5 and shows as 13%; three equal groups show 33% each, so the column need not
    // add up to 100 and has no footer sum.
    qint64 share = 0;
    if (m_totalGross.Units() != 0)
        share = RoundHalfUp(static_cast<long double>(g->BruttoPln.Units()) * 100 / m_totalGross.Units());
    row.SetCell(1, QStringLiteral("<b></>") + g->KluczTekst);
    row.SetCell(2, kCellRight + QString::number(g->LiczbaPozycji));
    // The footer sums are indexed by column and hold Money, so the plain count is converted before
    // it is added.
    sums[2] += Money::FromInteger(g->LiczbaPozycji);
    row.SetCell(3, QStringLiteral("<b></>") + kCellRight + QString::number(share) + QLatin1Char('%'));
    row.SetCell(4, kCellRight + MoneyHtmlCell(g->NettoPln));
    sums[4] += g->NettoPln;
    row.SetCell(5, kCellRight + MoneyHtmlCell(g->KwotaPln));
    sums[5] += g->KwotaPln;
    row.SetCell(6, QStringLiteral("<b></>") + kCellRight + MoneyHtmlCell(g->BruttoPln));
    sums[6] += g->BruttoPln;
    row.SetCell(7, kCellRight + CurrToStrShort(g->Ilosc));
    sums[7] += g->Ilosc;
}

void RegisterChartsModule()
{
    RegisterModuleForm(228, FormClassOf<TeModulWykresy>());
}
