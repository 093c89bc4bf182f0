#include "documents/PanelTowary.h"

#include "core/Cp1250.h"
#include "core/Currencies.h"
#include "core/ErrorRoutines.h"
#include "core/ExchangeRates.h"
#include "core/Format.h"
#include "core/Options.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "core/VatRates.h"
#include "data/PartyItem.h"
#include "documents/DocumentsParts.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/GoodsLookup.h"
#include "documents/Pickers.h"
#include "documents/TowaryItem.h"
#include "documents/VatSummary.h"
#include "documents/WizardPanels.h"
#include "documents/WybierzTowary.h"
#include "ui/Cp1250Input.h"
#include "ui/ClickableLabel.h"
#include "ui/CurrencyEdit.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/VqxComboBox.h"
#include "ui/VqxPanel.h"

#include <QAbstractItemView>
#include <QAction>
#include <QHash>
#include <QComboBox>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QKeyEvent>
#include <QMenu>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <utility>

namespace {

// The goods chooser. An entry names the goods with its code, price, stock,
// group and producer, more than the panel's width shows: the open list is
// as wide as its widest entry (within the screen), measured only when it
// opens, never on each refill; closed, the entry shown ends in "…" where the
// box ends (its whole text is the box's hint), never cut through a letter.
class TGoodsCombo final : public QComboBox {
public:
    using QComboBox::QComboBox;
    void showPopup() override
    {
        QAbstractItemView *list = view();
        const QFontMetrics metrics(list->font());
        int widest = 0;
        for (int i = 0, n = count(); i < n; ++i)
            widest = qMax(widest, metrics.horizontalAdvance(itemText(i)));
        int wanted = widest + 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width() +
                     2 * metrics.averageCharWidth() + 8;
        if (const QScreen *where = screen())
            wanted = qMin(wanted, where->availableGeometry().width());
        list->setMinimumWidth(qMax(wanted, width()));
        QComboBox::showPopup();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        painter.setPen(palette().color(QPalette::Text));
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        // The style draws the text a pixel in from each side of the field.
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, field.width() - 4);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
};

// A goods name of ordinary length: the goods chooser keeps room for it.
constexpr char16_t kOrdinaryGoodsName[] = u"Papier ksero A4 80 g/m2 (ryza)";

// The width a combo box needs to show the text whole, with its frame and arrow.
int ComboWidthFor(const QComboBox *combo, const QString &text)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    const QSize content(combo->fontMetrics().horizontalAdvance(text), combo->fontMetrics().height());
    return combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, combo).width();
}

// The goods chooser's line: the chooser, and right of it the links and the
// sort box on a panel of their own ("pTowaryLinki"). Where the chooser would
// keep less than the room of a goods name of ordinary length beside them (a
// dialog of three columns on a screen of 1024 x 768), the links and the sort
// box go to a second line under it and the chooser takes the whole width.
class TGoodsChooserLine final : public TvqxPanel {
public:
    explicit TGoodsChooserLine(QWidget *parent) : TvqxPanel(parent, alTop)
    {
        setObjectName(QStringLiteral("pTowaryKody"));
        Links = new TvqxPanel(this, alRight);
        Links->setObjectName(QStringLiteral("pTowaryLinki"));
    }
    // Called once the chooser and everything on the links' panel are made.
    void SetChooser(QComboBox *chooser)
    {
        m_chooser = chooser;
        m_lineHeight = chooser->sizeHint().height() + 4;
        m_linksWidth = 0;
        for (const QObject *child : Links->children())
            if (const auto *w = qobject_cast<const QWidget *>(child))
                m_linksWidth += w->width();
        m_twoLines = true; // so that Fit lays out one line at first
        Fit(false);
    }
    TvqxPanel *Links = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        TvqxPanel::resizeEvent(event);
        if (m_chooser)
            Fit(width() - m_linksWidth < ComboWidthFor(m_chooser, QString::fromUtf16(kOrdinaryGoodsName)));
    }

private:
    void Fit(bool twoLines)
    {
        if (twoLines == m_twoLines)
            return;
        m_twoLines = twoLines;
        if (twoLines) {
            Links->setMinimumWidth(0);
            Links->setMaximumWidth(QWIDGETSIZE_MAX);
            Links->setFixedHeight(m_lineHeight);
            ::SetAlign(Links, alBottom);
            setFixedHeight(2 * m_lineHeight);
        } else {
            Links->setMinimumHeight(0);
            Links->setMaximumHeight(QWIDGETSIZE_MAX);
            Links->setFixedWidth(m_linksWidth);
            ::SetAlign(Links, alRight);
            setFixedHeight(m_lineHeight);
        }
    }

    QComboBox *m_chooser = nullptr;
    int m_lineHeight = 0;
    int m_linksWidth = 0;
    bool m_twoLines = false;
};

const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kOrange(0xFF, 0x80, 0x00);

bool InSet(int kind, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), kind) != set.end(); }
bool StockWarningKind(int kind) { return InSet(kind, {0, 1, 2, 8, 9, 10, 12, 16, 17, 19, 20, 21, 22, 23}); }

bool IsNumber(const QString &text)
{
    bool ok = true;
    try {
        TypedNumber(text);
    } catch (...) {
        ok = false;
    }
    return ok;
}

// V x (1 + percent / 100) to the grosz, rounded once (a margin on a price).
Money PlusPercent(Money value, Money percent) { return MoneyAfterDiscount(value, -percent, kStepGrosz); }

QString NumberText(Money value) { return CurrToStrShort(value).isEmpty() ? QStringLiteral("0") : CurrToStrShort(value); }

TePanelTowary *CurrentTowary() { return CurrentPanel(&TWizardPanels::Towary); }

// The sums' labels are as wide as their texts, never narrower than this: a
// narrow document dialog keeps the three side by side, and a long amount
// widens its own label instead of running into the next caption.
constexpr int kFooterLabelWidth = 120;

// The gap each side of a link beside the goods chooser, and the least width
// the chooser keeps (its arrow and the start of a name).
constexpr int kChooserLinkGap = 6;
constexpr int kLeastChooserWidth = 150;

// The numbers of a line (position, quantity, prices, rate, discount) stand
// right in their cells, whether filled in or typed.
void AlignNumberCell(QTableWidgetItem *item, int col)
{
    using P = TePanelTowary;
    if (col == P::colLp || col == P::colIlosc || col == P::colCena || col == P::colVAT || col == P::colRabat ||
        col == P::colCenaZakupu)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// A currency at a rate as quoted: the złoty at 1 zł; a rate of 0 where none
// is known (also for an index outside the table).
TExchangeRate QuotedRate(int currency, Money rate)
{
    if (currency == 0)
        return TExchangeRate();
    if (!IsCurrencyIndex(currency))
        return {Money(), 1};
    return {rate, CurrencyDefinition(currency).Jednostki};
}

} // namespace

TePanelTowary::TePanelTowary(QWidget *parent) : TVqxForm(parent)
{
    auto *pGora = new TGoodsChooserLine(this);
    TvqxPanel *pLinki = pGora->Links;
    cbJakSortowac = new QComboBox(pLinki);
    cbJakSortowac->setObjectName(QStringLiteral("cbJakSortowac"));
    cbJakSortowac->addItems({QStringLiteral("nazwa"), QStringLiteral("kod"), QStringLiteral("grupa"),
                             QStringLiteral("producent"), QStringLiteral("kolejność bazy")});
    cbJakSortowac->setFixedWidth(110);
    SetAlign(cbJakSortowac, alRight);
    // The three links right of the goods chooser, each as wide as its text
    // with a gap either side, centred on the chooser's line: a click meant
    // for one never lands on its neighbour, nor on the chooser.
    const auto link = [pLinki](const char *name, const QString &caption) {
        auto *label = new TvqxClickableLabel(pLinki);
        label->setObjectName(QString::fromLatin1(name));
        label->SetCaption(caption);
        label->SetAlignment(Qt::AlignCenter);
        label->setFixedWidth(label->ContentWidth() + 2 * kChooserLinkGap);
        SetAlign(label, alRight);
        return label;
    };
    bWiecej = link("bWiecej", QStringLiteral(u"<u>więcej…</u>"));
    bDodaj = link("bDodaj", QStringLiteral("<u>dodaj</u>"));
    bSklonujTowary = link("bSklonujTowary", QStringLiteral(u"<u>z faktury…</u>"));
    cbTowary = new TGoodsCombo(pGora);
    cbTowary->setObjectName(QStringLiteral("cbTowary"));
    // A pick is added as a line by a button; the chooser itself (which fills
    // its whole list only at its first focus) holds nothing of the document.
    MarkChooser(cbTowary);
    SetAlign(cbTowary, alClient);
    // The chooser fills the panel's width: its size is never measured over
    // every goods name (thousands of them in a warehouse).
    cbTowary->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    pGora->SetChooser(cbTowary);

    pSuma = new TvqxPanel(this, alBottom);
    pSuma->setObjectName(QStringLiteral("pSuma"));
    pSuma->setFixedHeight(22);
    auto footer = [this](const char *name) {
        // A gap on the right, so an amount's "zł" never meets the next caption
        // nor the panel's edge.
        auto *gap = new QWidget(pSuma);
        gap->setFixedWidth(12);
        SetAlign(gap, alRight);
        auto *label = new TvqxClickableLabel(pSuma);
        label->setObjectName(QString::fromLatin1(name));
        label->setFixedWidth(kFooterLabelWidth);
        SetAlign(label, alRight);
        return label;
    };
    lbBrutto = footer("lbBrutto");
    lbVAT = footer("lbVAT");
    lbNetto = footer("lbNetto");

    pMarzaRabat = new TvqxPanel(this, alBottom);
    pMarzaRabat->setObjectName(QStringLiteral("pMarzaRabat"));
    pMarzaRabat->setFixedHeight(24);
    eRabatProc = new TvqxRxCalcEdit(pMarzaRabat);
    eRabatProc->setObjectName(QStringLiteral("eRabatProc"));
    eRabatProc->setFixedWidth(70);
    eRabatProc->setToolTip(QStringLiteral("rabat % od dokumentu"));
    SetAlign(eRabatProc, alRight);
    // Every box says what it holds (right-docked: each caption just left of its box).
    const auto caption = [this](const char *name, const QString &text) {
        auto *label = new QLabel(text, pMarzaRabat);
        label->setObjectName(QString::fromLatin1(name));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFixedWidth(label->sizeHint().width() + 12);
        SetAlign(label, alRight);
        return label;
    };
    caption("lbRabatProc", QStringLiteral(u"rabat % od dokumentu:"))->setBuddy(eRabatProc);
    eMarzaProc = new TvqxCurrencyEdit(pMarzaRabat);
    eMarzaProc->setObjectName(QStringLiteral("eMarzaProc"));
    eMarzaProc->setFixedWidth(70);
    eMarzaProc->setToolTip(QStringLiteral(u"marża %"));
    SetAlign(eMarzaProc, alRight);
    caption("lbMarzaProc", QStringLiteral(u"marża %:"))->setBuddy(eMarzaProc);

    pPanelTowar = new TvqxPanel(this, alBottom);
    pPanelTowar->setObjectName(QStringLiteral("pPanelTowar"));
    pPanelTowar->setFixedHeight(36);
    lbTowarInfo = new TvqxClickableLabel(pPanelTowar);
    lbTowarInfo->setObjectName(QStringLiteral("lbTowarInfo"));
    SetAlign(lbTowarInfo, alClient);

    sg = new QTableWidget(3, colCount, this);
    sg->setObjectName(QStringLiteral("sg"));
    SetAlign(sg, alClient);
    sg->setHorizontalHeaderLabels({QStringLiteral("Lp."), QStringLiteral("nazwa"), QStringLiteral("kod"),
                                   Opcje().NazwaPKWiU, QStringLiteral(u"ilość"), QStringLiteral("jm"),
                                   QStringLiteral("cena"), QStringLiteral("VAT"), QStringLiteral("rabat %"),
                                   QStringLiteral("cena zakupu"), QStringLiteral("opis")});
    sg->verticalHeader()->hide();
    // Row 0 stands for the titles, which the header shows.
    sg->setRowHidden(0, true);
    // The name takes the free width (a long name is elided in its cell), the
    // other columns fit their content and their title.
    sg->horizontalHeader()->setStretchLastSection(false);
    sg->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    sg->horizontalHeader()->setSectionResizeMode(colNazwa, QHeaderView::Stretch);
    sg->horizontalHeader()->setMinimumSectionSize(36);
    sg->setTextElideMode(Qt::ElideRight);
    sg->setWordWrap(false);

    ConnectGuarded(sg, &QTableWidget::cellChanged, this, [this](int row, int col) {
        // What is typed into a cell is kept to the characters the data files
        // store, and a number typed stands right like the numbers filled in.
        if (QTableWidgetItem *item = sg->item(row, col)) {
            const QSignalBlocker block(sg);
            if (const QString kept = FoldCellText(item->text()); kept != item->text())
                item->setText(kept);
            // A number typed with a '.' ("4.012", "10.50") is written again
            // as the value read, so the user sees which reading was taken.
            if ((col == colIlosc || col == colCena || col == colCenaZakupu || col == colRabat) &&
                TypedNumberHasDot(item->text()))
                item->setText(NumberText(TypedNumber(item->text())));
            AlignNumberCell(item, col);
        }
        // Lines typed by hand: the grid keeps an empty row below the last one
        // filled, so there is always room for the next line.
        if (row == RowCount() - 1 && !IsRowEmpty(row)) {
            const QSignalBlocker block(sg);
            sg->insertRow(RowCount());
        }
        Recalculate();
    });
    ConnectGuarded(sg, &QTableWidget::currentCellChanged, this, [this] { Recalculate(); });
    ConnectGuarded(cbJakSortowac, &QComboBox::currentIndexChanged, this, [this] { RefreshGoodsCombo(); });
    ConnectGuarded(eRabatProc, &QLineEdit::textChanged, this, [this] { Recalculate(); });
    ConnectGuarded(eMarzaProc, &QLineEdit::textChanged, this, [this] { Recalculate(); });
    ConnectGuarded(sg, &QTableWidget::cellDoubleClicked, this, [this] { bWiecejClick(); });
    bDodaj->SetOnClick([this] { bDodajClick(); });
    bWiecej->SetOnClick([this] { bWiecejClick(); });
    bSklonujTowary->SetOnClick([this] { bSklonujTowaryClick(); });
    ConnectGuarded(cbTowary, &QComboBox::currentIndexChanged, this, [this] { cbTowaryChange(); });
    cbTowary->installEventFilter(this);

    pm = new QMenu(this);
    pm->setObjectName(QStringLiteral("pm"));
    AddMenuItem("Wstawtowarylubusugizbazydanych1", QStringLiteral(u"Wstaw towary lub usługi z bazy danych"),
                [this] { bWiecejClick(); });
    AddMenuItem("Dodajwybranytowardofaktury1", QStringLiteral(u"Dodaj wybrany towar do dokumentu"),
                [this] { bDodajClick(); });
    pm->addSeparator()->setObjectName(QStringLiteral("N1"));
    AddMenuItem("Przesutpozycjwgrfaktury1", QStringLiteral(u"Przesuń pozycję w górę"), [this] { MoveRow(true); });
    AddMenuItem("Przesutpozycjwdfaktury1", QStringLiteral(u"Przesuń pozycję w dół"), [this] { MoveRow(false); });
    AddMenuItem("Edytujtpozycjfaktury1", QStringLiteral(u"Edytuj tę pozycję"), [this] {
        if (QTableWidgetItem *item = sg->currentItem())
            sg->editItem(item);
    });
    AddMenuItem("Usutpozycj1", QStringLiteral(u"Usuń tę pozycję"), [this] { Usutpozycj1Click(); });
    pm->addSeparator()->setObjectName(QStringLiteral("N3"));
    AddMenuItem("Edytujdanetegotowaruuwbazietowarw1", QStringLiteral(u"Edytuj dane tego towaru w bazie towarów"),
                [this] {
                    if (auto *item = dynamic_cast<TTowaryItem *>(ComboItemObject(cbTowary, cbTowary->currentIndex())))
                        item->Edytuj();
                    RefreshGoodsCombo();
                });
    AddMenuItem("Edytujbaztowarwiusug1", QStringLiteral(u"Edytuj bazę towarów i usług"), [this] {
        DocumentsServices().ShowModulTowary();
        RefreshGoodsCombo();
    });
    AddMenuItem("KopiujopisdoSchowka1", QStringLiteral("Kopiuj opis do Schowka"), [this] {
        if (auto *item = dynamic_cast<TTowaryItem *>(ComboItemObject(cbTowary, cbTowary->currentIndex())))
            CopyTextToClipboard(HtmlToText(item->OpisHtmlDoListy()));
    });
    pm->addSeparator()->setObjectName(QStringLiteral("N4"));
    auto column = [this](const char *name, const QString &caption) {
        QAction *action = AddMenuItem(name, caption, [this] { ApplyColumns(); });
        action->setCheckable(true);
        action->setChecked(true);
        return action;
    };
    miPokazKolumneKOD = column("miPokazKolumneKOD", QStringLiteral(u"Pokaż kolumnę KOD"));
    miPokazKolumnePKWiU = column("miPokazKolumnePKWiU", QStringLiteral(u"Pokaż kolumnę PKWiU"));
    miPokazKolumneRABAT = column("miPokazKolumneRABAT", QStringLiteral(u"Pokaż kolumnę RABAT"));
    miPokazKolumneOPIS = column("miPokazKolumneOPIS", QStringLiteral(u"Pokaż kolumnę OPIS"));
    pm->addSeparator()->setObjectName(QStringLiteral("N5"));
    miPokazPanelOpisTowaru = AddMenuItem("miPokazPanelOpisTowaru", QStringLiteral(u"Pokaż panel z opisem towaru"),
                                         [this] { cbTowaryChange(); });
    miPokazPanelOpisTowaru->setCheckable(true);
    miPokazPanelOpisTowaru->setChecked(true);
    sg->setContextMenuPolicy(Qt::CustomContextMenu);
    ConnectGuarded(sg, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // The column items only where the document kind offers the column.
        miPokazKolumneOPIS->setEnabled(m_columns & 0x0400);
        miPokazKolumnePKWiU->setEnabled(m_columns & 0x0008);
        miPokazKolumneRABAT->setEnabled(m_columns & 0x0080);
        miPokazKolumneKOD->setEnabled(m_columns & 0x0002);
        pm->popup(sg->viewport()->mapToGlobal(at));
    });
    ApplyColumns();
    Recalculate();
    // Tab goes from the goods chooser into the lines, and only then to the
    // discount and margin of the whole document below them.
    ChainTabOrder({pGora, sg, pMarzaRabat});
}

TePanelTowary::~TePanelTowary() = default;

// ---- settings ----

void TePanelTowary::SetKind(int kind)
{
    m_kind = kind;
    m_grossPrices = GoodsKindOf(kind).GrossPrices;
    ApplyColumns();
    Recalculate();
}

void TePanelTowary::SetPriceMode(int mode)
{
    m_priceMode = mode;
    RefreshGoodsCombo();
}

void TePanelTowary::SetGrossPrices(bool gross)
{
    m_grossPrices = gross;
    Recalculate();
}

void TePanelTowary::SetPriceLevel(int level)
{
    // The goods list names its prices at the level: an unchanged level
    // leaves it as it is (the dialog sets its level when first shown).
    const bool changed = level != m_priceLevel || cbTowary->count() == 0;
    m_priceLevel = level;
    if (changed)
        RefreshGoodsCombo();
    Recalculate();
}

int TePanelTowary::LeastWidth() const
{
    int width = kLeastChooserWidth;
    for (const QWidget *w : std::initializer_list<const QWidget *>{cbJakSortowac, bWiecej, bDodaj, bSklonujTowary})
        width += w->width();
    return width;
}

void TePanelTowary::FitFooterLabels()
{
    for (TvqxClickableLabel *label : {lbNetto, lbVAT, lbBrutto})
        label->setFixedWidth(std::max(kFooterLabelWidth, label->ContentWidth() + 4));
}

void TePanelTowary::SetGoodsFilter(int filter)
{
    m_goodsFilter = filter;
    RefreshGoodsCombo();
}

void TePanelTowary::SetColumns(quint16 columns)
{
    m_columns = columns;
    ApplyColumns();
}

void TePanelTowary::SetShowMarginDiscount(bool show)
{
    m_showMarginDiscount = show;
    pMarzaRabat->setVisible(show);
    Recalculate();
}

void TePanelTowary::SetVatPerLine(bool on)
{
    m_vatPerLine = on;
    Recalculate();
}

void TePanelTowary::SetCurrency(int index)
{
    if (index == m_currency)
        return;
    // From the rate the document had (the rate box's) to the one the box
    // proposes for the new currency. Without a rate on either side a price
    // cannot be converted and stays as typed: it never silently becomes 0.
    const Money rate = index > 0 && IsCurrencyIndex(index) ? CurrentRates[index] : Money();
    const TExchangeRate from = QuotedRate(m_currency, m_rate), to = QuotedRate(index, rate);
    const QSignalBlocker block(sg);
    for (int row = 1; row < RowCount() && from.Rate > Money() && to.Rate > Money(); ++row)
        for (int col : {int(colCena), int(colCenaZakupu)}) {
            const QString text = Cell(row, col);
            if (text.trimmed().isEmpty())
                continue;
            try {
                SetCell(row, col, NumberText(ConvertAtRates(TypedNumber(text), from, to, kStepUnit)));
            } catch (...) {
            }
        }
    m_currency = index;
    m_rate = rate;
    RefreshGoodsCombo();
    Recalculate();
}

void TePanelTowary::SetExchangeRate(Money rate)
{
    if (rate == m_rate)
        return;
    m_rate = rate;
    Recalculate();
}

void TePanelTowary::SetGoodsList(tVqxList *goods)
{
    if (goods == m_goodsList)
        return;
    m_goodsList = goods;
    RefreshGoodsCombo();
    Recalculate();
}

tVqxList *TePanelTowary::GoodsList() const { return m_goodsList ? m_goodsList : WarehouseList(1); }

QAction *TePanelTowary::AddMenuItem(const char *name, const QString &caption, std::function<void()> click)
{
    QAction *action = pm->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    ConnectGuarded(action, &QAction::triggered, this, [click] { click(); });
    return action;
}

bool TePanelTowary::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cbTowary) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::FocusIn:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            GuardedCall([this] { EnsureGoodsCombo(); });
            break;
        default:
            break;
        }
    }
    // Insert in the goods combo adds the chosen goods.
    if (watched == cbTowary && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Insert) {
        GuardedCall([this] { bDodajClick(); });
        return true;
    }
    return TVqxForm::eventFilter(watched, event);
}

void TePanelTowary::cbTowaryChange()
{
    pPanelTowar->setVisible(miPokazPanelOpisTowaru->isChecked());
    auto *item = dynamic_cast<TTowaryItem *>(ComboItemObject(cbTowary, cbTowary->currentIndex()));
    // The chosen entry whole, where the closed chooser cuts it.
    cbTowary->setToolTip(cbTowary->currentText());
    if (tVqxList *goods = GoodsList(); goods && item)
        goods->SetCurrent(item);
    if (!item) {
        lbTowarInfo->SetCaption(QStringLiteral(u"Wybierz towar z listy i dodaj go do dokumentu|Ins<br>"
                                               u"użyj prawego klawisza myszy, aby zobaczyć dodatkowe opcje"));
        lbTowarInfo->setToolTip(QString());
        return;
    }
    QString info = EscapeMarkup(item->GetPriceText(m_priceMode));
    info.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    lbTowarInfo->SetCaption(info);
    lbTowarInfo->setToolTip(QStringLiteral(u"kliknij dwukrotnie, aby edytować dane towaru w bazie\r\n"
                                           u"użyj prawego klawisza myszy, aby zobaczyć dodatkowe opcje\r\n\r\n") +
                            HtmlToText(item->OpisHtmlDoListy()));
}

void TePanelTowary::bSklonujTowaryClick()
{
    TCustomFaktura *source = ChooseFaktura(QStringLiteral(u"Którą fakturę chcesz sklonować?"), 0, 0);
    // From the last line to the first, each below the one added before.
    for (qsizetype i = source->LineCount() - 1; i >= 0; --i)
        AddItem(source->Line(i), true);
}

void TePanelTowary::ApplyColumns()
{
    const auto show = [this](int col, bool on) { sg->setColumnHidden(col, !on); };
    show(colLp, m_columns & 0x0001);
    show(colKod, (m_columns & 0x0002) && miPokazKolumneKOD->isChecked());
    show(colPKWiU, (m_columns & 0x0008) && miPokazKolumnePKWiU->isChecked());
    show(colJm, m_columns & 0x0010);
    show(colRabat, (m_columns & 0x0080) && miPokazKolumneRABAT->isChecked());
    show(colVAT, m_columns & 0x0100);
    show(colOpis, (m_columns & 0x0400) && miPokazKolumneOPIS->isChecked());
    show(colCenaZakupu, GoodsKindOf(m_kind).Margin);
    for (int col : {int(colNazwa), int(colIlosc), int(colCena)})
        show(col, true);
}

bool TePanelTowary::CanFocus(const QWidget *widget) const { return widget->isVisibleTo(this) && widget->isEnabled(); }

void TePanelTowary::EnsureGoodsCombo()
{
    if (m_goodsComboFull)
        return;
    m_goodsComboFull = true;
    RefreshGoodsCombo();
}

void TePanelTowary::RefreshGoodsCombo()
{
    TStringsWithObjects entries;
    int order = cbJakSortowac->currentIndex();
    if (order < 0 || order > 4)
        order = 0;
    tVqxList *goods = GoodsList();
    if (m_goodsComboFull) {
        ListTowaryForPicker(goods, entries, m_priceMode, order, QString(), m_priceLevel, m_goodsFilter);
    } else if (goods) {
        // The current goods alone, as the whole list would name it (the list
        // read first, as listing it would).
        goods->Count();
        const std::unique_ptr<tVqxList> current = tVqxList::CreateWorkList();
        if (tVqxObject *object = goods->GetCurrent())
            current->AddRaw(object);
        ListTowaryForPicker(current.get(), entries, m_priceMode, order, QString(), m_priceLevel, m_goodsFilter);
    }
    const QSignalBlocker block(cbTowary);
    cbTowary->clear();
    for (const TStringWithObject &e : entries) {
        cbTowary->addItem(HtmlToText(e.Text));
        SetComboItemObject(cbTowary, cbTowary->count() - 1, e.Object);
    }
    if (tVqxList *goods = GoodsList())
        cbTowary->setCurrentIndex(ComboIndexOfObject(cbTowary, goods->GetCurrent()));
}

// ---- rows ----

int TePanelTowary::RowCount() const { return sg->rowCount(); }

QString TePanelTowary::Cell(int row, int col) const
{
    const QTableWidgetItem *item = sg->item(row, col);
    return item ? item->text() : QString();
}

void TePanelTowary::SetCell(int row, int col, const QString &text)
{
    QTableWidgetItem *item = sg->item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        AlignNumberCell(item, col);
        sg->setItem(row, col, item);
    }
    item->setText(text);
}

TTowaryItem *TePanelTowary::RowLine(int row) const
{
    const QTableWidgetItem *item = sg->item(row, colLp);
    if (!item)
        return nullptr;
    auto it = m_lines.find(item->data(Qt::UserRole).value<void *>());
    return it == m_lines.end() ? nullptr : it->second.get();
}

bool TePanelTowary::IsRowComplete(int row) const
{
    for (int col : {int(colNazwa), int(colIlosc), int(colJm), int(colCena)})
        if (Cell(row, col).trimmed().isEmpty())
            return false;
    return IsNumber(Cell(row, colCena)) && IsNumber(Cell(row, colIlosc));
}

bool TePanelTowary::IsRowEmpty(int row) const
{
    for (int col : {int(colKod), int(colNazwa), int(colPKWiU), int(colIlosc), int(colJm), int(colCena),
                    int(colOpis), int(colVAT), int(colRabat)})
        if (!Cell(row, col).trimmed().isEmpty())
            return false;
    return true;
}

Money TePanelTowary::RowRate(int row) const
{
    return CheckedVatRateText(Cell(row, colVAT), RateUse());
}

TVatRateUse TePanelTowary::RateUse() const
{
    return GoodsKindOf(m_kind).Margin ? TVatRateUse::MarginLine : TVatRateUse::DocumentLine;
}

bool TePanelTowary::IsBadRate(const QString &text) const { return !ReadVatRateCell(text, RateUse()); }

void TePanelTowary::RowPrices(int row, bool marginOnlyWithBox, Money &price, Money &purchase) const
{
    price = TypedNumber(Cell(row, colCena));
    const QString purchaseText = Cell(row, colCenaZakupu).trimmed();
    purchase = purchaseText.isEmpty() ? Money() : TypedNumber(purchaseText);
    if ((!marginOnlyWithBox || m_showMarginDiscount) && CanFocus(eMarzaProc)) {
        const Money margin = eMarzaProc->Value();
        if (margin != Money())
            price = PlusPercent(price, margin);
    }
}

void TePanelTowary::Recalculate()
{
    if (m_recalculating)
        return;
    m_recalculating = true;
    const QSignalBlocker block(sg);
    m_rangeError.clear();
    // The footer shows what the document made of these rows will show: its
    // VAT summary under the modes the document takes from what it is given.
    const TGoodsKind kind = GoodsKindOf(m_kind);
    TVatModes modes = TCustomFaktura::VatModesOf(kind.NoVat, m_grossPrices, kind.Margin, m_vatPerLine);
    if (m_showMarginDiscount && CanFocus(eRabatProc))
        modes.Discount = eRabatProc->Value();
    // Without a rate a currency's amounts stay in the currency: never shown
    // as złoty.
    const int hintCurrency = m_currency < 0 ? 0 : m_currency;
    const bool noRate = hintCurrency != 0 && m_rate <= Money();
    if (hintCurrency != 0 && !noRate)
        modes.ExchangeRate = TVatSummary::ExchangeRateOf(m_rate, CurrencyDefinition(m_currency).Jednostki);
    TVatSummary summary(modes);
    int n = 0;
    for (int row = 1; row < RowCount(); ++row) {
        bool counted = !Cell(row, colNazwa).trimmed().isEmpty() && !Cell(row, colIlosc).trimmed().isEmpty() &&
                       !Cell(row, colCena).trimmed().isEmpty();
        bool anyOther = false;
        for (int col : {int(colKod), int(colPKWiU), int(colJm), int(colVAT), int(colRabat)})
            anyOther = anyOther || !Cell(row, col).trimmed().isEmpty();
        if (!counted || !anyOther) {
            if (sg->item(row, colLp))
                SetCell(row, colLp, QString());
            continue;
        }
        ++n;
        const TTowaryItem *line = RowLine(row);
        SetCell(row, colLp, QString::number(n));
        if (Opcje().StanyMagazynowe && line && !line->IsService())
            sg->item(row, colLp)->setToolTip(QStringLiteral("towar z bazy"));
        try {
            TVatLine line;
            RowPrices(row, false, line.Price, line.PurchasePrice);
            line.Name = Cell(row, colNazwa).trimmed();
            line.Rate = RowRate(row);
            line.Quantity = TypedNumber(Cell(row, colIlosc));
            const QString discount = Cell(row, colRabat).trimmed();
            line.Discount = discount.isEmpty() ? Money() : TypedNumber(discount);
            summary.Add(line);
        } catch (const EConvertError &) {
            // A cell that is no number: the row is yellow and counts for nothing.
        } catch (const EVqxIntBreak &) {
            throw;
        } catch (const Exception &) {
            if (m_rangeError.isEmpty())
                m_rangeError = Format(u"Wartość pozycji „%s” lub suma dokumentu przekracza zakres kwot programu "
                                      u"(najwyżej %s).",
                                      {Cell(row, colNazwa).trimmed(),
                                       MoneyToText(Money::FromUnits(std::numeric_limits<qint64>::max()))});
        }
    }
    TVatAmounts inCurrency, inZloty;
    try {
        if (m_rangeError.isEmpty()) {
            inCurrency = summary.Total();
            inZloty = summary.TotalPln();
        }
    } catch (const Exception &) {
        if (m_rangeError.isEmpty())
            m_rangeError = DocumentOutOfRangeMessage();
    }
    if (!m_rangeError.isEmpty()) {
        // No sum is shown that is not the document's.
        m_sumNetto = m_sumBrutto = Money();
        const QString beyond = QStringLiteral("poza zakresem");
        lbNetto->SetCaption(QStringLiteral("netto:|") + beyond);
        lbVAT->SetCaption(QStringLiteral("VAT:|") + beyond);
        lbBrutto->SetCaption(QStringLiteral("brutto:|") + beyond);
        for (TvqxClickableLabel *label : {lbNetto, lbVAT, lbBrutto})
            label->setToolTip(m_rangeError);
        FitFooterLabels();
        PaintCells();
        m_recalculating = false;
        return;
    }
    m_sumNetto = inZloty.Net;
    m_sumBrutto = inZloty.Gross;
    if (noRate) {
        lbNetto->SetCaption(QStringLiteral("netto:|") + MoneyToTextIn(hintCurrency, inCurrency.Net));
        lbVAT->SetCaption(QStringLiteral("VAT:|") + MoneyToTextIn(hintCurrency, inCurrency.Vat));
        lbBrutto->SetCaption(QStringLiteral("brutto:|") + MoneyToTextIn(hintCurrency, inCurrency.Gross));
        const QString hint = QStringLiteral(u"Brak kursu waluty %1: podaj kurs, by zobaczyć kwoty w złotych.")
                                 .arg(CurrencyDefinition(hintCurrency).Kod);
        for (TvqxClickableLabel *label : {lbNetto, lbVAT, lbBrutto})
            label->setToolTip(hint);
    } else {
        lbNetto->SetCaption(QStringLiteral("netto:|") + MoneyToText(inZloty.Net));
        lbVAT->SetCaption(QStringLiteral("VAT:|") + MoneyToText(inZloty.Vat));
        lbBrutto->SetCaption(QStringLiteral("brutto:|") + MoneyToText(inZloty.Gross));
        lbNetto->setToolTip(MoneyToTextIn(hintCurrency, inCurrency.Net));
        lbVAT->setToolTip(MoneyToTextIn(hintCurrency, inCurrency.Vat));
        lbBrutto->setToolTip(MoneyToTextIn(hintCurrency, inCurrency.Gross));
    }
    FitFooterLabels();
    PaintCells();
    m_recalculating = false;
}

QColor TePanelTowary::CellColor(int row, int col) const
{
    if (row < 1 || IsRowEmpty(row))
        return {};
    const QString text = Cell(row, col).trimmed();
    const QString vat = Cell(row, colVAT).trimmed();
    try {
        switch (col) {
        case colNazwa:
        case colJm:
            if (text.isEmpty())
                return kYellow;
            break;
        case colPKWiU:
            if (text.isEmpty() && !vat.isEmpty()) {
                const std::optional<Money> rate = ReadVatRateText(vat);
                if (!rate || (*rate != VatBasicRate() && *rate != Money::FromInteger(kVatExempt)))
                    return kYellow;
            }
            break;
        case colIlosc:
            if (text.isEmpty() || !IsNumber(text))
                return kYellow;
            break;
        case colCena:
            if (text.isEmpty() || !IsNumber(text))
                return kYellow;
            break;
        case colRabat:
            if (!text.isEmpty() && !IsNumber(text))
                return kYellow;
            break;
        case colVAT:
            if (IsBadRate(text))
                return kYellow;
            break;
        default:
            break;
        }
        if (col == colIlosc && Opcje().StanyMagazynowe && StockWarningKind(m_kind)) {
            const TTowaryItem *line = RowLine(row);
            if (line && !line->IsService() && !text.isEmpty() && TypedNumber(text) > line->Quantity())
                return kOrange;
        }
    } catch (...) {
    }
    return {};
}

void TePanelTowary::ConfirmStock()
{
    // The kinds that warn of stock and take goods off it (orders warn only).
    if (!Opcje().StanyMagazynowe || !StockWarningKind(m_kind) || m_kind == 16 || m_kind == 17)
        return;
    // The quantities of each goods record over all its rows.
    QList<TTowaryItem *> order;
    QHash<TTowaryItem *, Money> wanted;
    for (int row = 1; row < RowCount(); ++row) {
        if (!IsRowComplete(row))
            continue;
        const TTowaryItem *line = RowLine(row);
        TTowaryItem *record = line ? line->GetPowiazanyTowar() : nullptr;
        if (!record && !Cell(row, colKod).trimmed().isEmpty())
            record = FindTowarByCode(GoodsList(), Cell(row, colKod).trimmed(), false);
        if (!record || record->IsService())
            continue;
        if (!wanted.contains(record))
            order.append(record);
        wanted[record] += TypedNumber(Cell(row, colIlosc));
    }
    QStringList short_;
    for (TTowaryItem *record : std::as_const(order)) {
        const Money quantity = wanted.value(record);
        if (quantity <= Money() || quantity <= record->Quantity())
            continue;
        const QString stock = CurrToStrShort(record->Quantity());
        short_ << Format(u"%s: w magazynie %s %s, na dokumencie %s %s",
                         {record->Name(), stock.isEmpty() ? QStringLiteral("0") : stock, record->Unit(),
                          CurrToStrShort(quantity), record->Unit()});
    }
    if (short_.isEmpty())
        return;
    if (!AskDefaultNo(QStringLiteral(u"Za mało towaru w magazynie. Wystawić dokument mimo to?\r\n") +
                      short_.join(QStringLiteral("\r\n")) +
                      QStringLiteral(u"\r\nStan magazynowy spadnie poniżej zera.")))
        RaiseUserAbort();
}

void TePanelTowary::PaintCells()
{
    for (int row = 1; row < RowCount(); ++row)
        for (int col = colNazwa; col < colCount; ++col) {
            const QColor color = CellColor(row, col);
            QTableWidgetItem *item = sg->item(row, col);
            if (!item && !color.isValid())
                continue;
            if (!item) {
                SetCell(row, col, QString());
                item = sg->item(row, col);
            }
            item->setBackground(color.isValid() ? QBrush(color) : QBrush());
        }
}

void TePanelTowary::Validate()
{
    for (int row = 1; row < RowCount(); ++row) {
        if (IsRowEmpty(row) || IsRowComplete(row))
            continue;
        QStringList cells;
        for (int col = colNazwa; col < colCount; ++col)
            cells << Cell(row, col);
        // The yellow cells alone do not tell which typed row is refused and
        // why; the row is never dropped quietly, so its number and its gaps
        // are named.
        QStringList missing, wrong;
        const std::pair<int, const char16_t *> needed[] = {
            {colNazwa, u"nazwa"}, {colIlosc, u"ilość"}, {colJm, u"jm"}, {colCena, u"cena"}};
        for (const auto &[col, caption] : needed)
            if (Cell(row, col).trimmed().isEmpty())
                missing << QString::fromUtf16(caption);
        // A number the rule refuses is named with its text and column.
        for (const int col : {int(colIlosc), int(colCena)})
            if (const QString refusal = TypedNumberRefusal(Cell(row, col), sg->horizontalHeaderItem(col)->text());
                !refusal.isEmpty())
                wrong << refusal;
        if (!missing.isEmpty())
            wrong.prepend(QStringLiteral(u"brakuje: ") + missing.join(QStringLiteral(", ")));
        QString why = wrong.join(QStringLiteral("; "));
        if (!why.endsWith(QLatin1Char('!')))
            why += QLatin1Char('.');
        RaiseError(QStringLiteral(u"Wypełnij poprawnie tabelę! Sprawdź wszystkie żółte pola!\r\n") +
                   cells.join(QLatin1Char(' ')).simplified() + QStringLiteral(u"\r\nWiersz ") +
                   QString::number(row) + QStringLiteral(u": ") + why);
    }
    // A row whose quantity or price the document could not count, or whose
    // value leaves the range of money, is refused by name; so is a rate that
    // names no rate (never taken for 22 %).
    for (int row = 1; row < RowCount(); ++row) {
        if (!IsRowComplete(row))
            continue;
        if (!GoodsKindOf(m_kind).NoVat && IsBadRate(Cell(row, colVAT))) {
            try {
                RowRate(row);
            } catch (const EConvertError &e) {
                RaiseError(QStringLiteral(u"Wiersz %1: ").arg(row) + e.Message());
            }
        }
        // Every number of the row by the typed-number rule, named with its
        // column: a discount or purchase price that is no number is never
        // taken for none.
        try {
            for (const int col : {int(colIlosc), int(colCena), int(colRabat), int(colCenaZakupu)})
                CheckedTypedNumber(Cell(row, col), sg->horizontalHeaderItem(col)->text());
            RefuseDiscountOutOfRange(TypedNumberDef(Cell(row, colRabat), Money()),
                                     sg->horizontalHeaderItem(colRabat)->text());
        } catch (const EConvertError &e) {
            RaiseError(QStringLiteral(u"Wiersz %1: ").arg(row) + e.Message());
        }
        TTowaryItem probe;
        probe.SetName(Cell(row, colNazwa).trimmed());
        try {
            Money price, purchase;
            RowPrices(row, true, price, purchase);
            probe.SetPrice(price);
            probe.SetPurchasePrice(purchase);
            probe.SetQuantity(TypedNumber(Cell(row, colIlosc)));
            probe.SetVatRate(RowRate(row));
            probe.SetDiscount(double(TypedNumberDef(Cell(row, colRabat), Money()).Value()));
            probe.CheckAmounts();
        } catch (const EAmountOutOfRange &e) {
            RaiseError(e.Message());
        } catch (const EConvertError &) {
        } catch (const EVqxIntBreak &) {
            throw;
        } catch (const Exception &) {
            RaiseError(LineOutOfRangeMessage(probe));
        }
    }
    if (!m_rangeError.isEmpty())
        RaiseError(m_rangeError);
    if (m_sumNetto == Money() || m_sumBrutto == Money())
        RaiseError(QStringLiteral(u"Dokument musi mieć jakąś wartość!\r\nWpisz przynajmniej jedną pozycję."));
}

void TePanelTowary::FillList(tVqxList &lines, TCustomFaktura *owner)
{
    Validate();
    lines.Clear();
    for (int row = 1; row < RowCount(); ++row) {
        if (!IsRowComplete(row))
            continue;
        Money price, purchase;
        RowPrices(row, true, price, purchase);
        const Money rate = GoodsKindOf(m_kind).NoVat ? Money() : RowRate(row);
        QString description = Cell(row, colOpis);
        description.replace(QLatin1Char('|'), QStringLiteral("\r\n"));
        const TTowaryItem *source = RowLine(row);
        auto *line = new TTowaryItem(owner);
        if (source) {
            // The row's copy is in the grid's currency already: the plain copy.
            line->TvqxGenericItem::CopyDataFrom(source);
            // The goods record the row came from, never the row's own copy.
            line->SetPowiazanyTowar(source->GetPowiazanyTowar());
        }
        // The default categories go into the new line only.
        if (line->BookColumn() <= 0)
            line->SetBookColumn(Opcje().DomyslnaKsiazkaSprzedaz);
        if (line->LumpSumCategory() <= 0)
            line->SetLumpSumCategory(Opcje().DomyslnyRyczalt);
        line->SetName(Cell(row, colNazwa));
        line->SetPkwiu(Cell(row, colPKWiU));
        line->SetQuantity(TypedNumber(Cell(row, colIlosc)));
        line->SetUnit(Cell(row, colJm));
        line->SetVatRate(rate);
        line->SetPrice(price);
        line->SetPurchasePrice(m_priceMode == 0 ? purchase : price);
        line->SetRegisterPrice(m_priceMode == 0 ? purchase : price);
        line->SetCode(Cell(row, colKod));
        line->SetDescription(description);
        line->SetDiscount(double(TypedNumberDef(Cell(row, colRabat), Money()).Value()));
        lines.Add(line);
    }
}

void TePanelTowary::FillDocument(TCustomFaktura &document)
{
    if (m_showMarginDiscount && CanFocus(eRabatProc))
        RefuseDiscountOutOfRange(eRabatProc->CheckedValue(), eRabatProc->FieldName());
    FillList(document.Pozycje(), &document);
    document.SetDiscount(m_showMarginDiscount && CanFocus(eRabatProc) ? eRabatProc->CheckedValue() : Money());
    document.SetGrossPrices(GoodsKindOf(m_kind).GrossPrices);
    document.SetVatPerLine(m_vatPerLine);
    // The document is checked as a whole: its sums may leave the range of
    // money where no single row does.
    RefuseAmountsOutOfRange(document);
}

void TePanelTowary::LoadList(tVqxList &lines)
{
    {
        const QSignalBlocker block(sg);
        sg->clearContents();
        sg->setRowCount(3);
        m_lines.clear();
    }
    for (qsizetype i = 0; i < lines.Count(); ++i)
        AddItem(dynamic_cast<TTowaryItem *>(lines.GetItem(i)), true);
    Recalculate();
}

void TePanelTowary::LoadDocument(TCustomFaktura &document) { LoadList(document.Pozycje()); }

void TePanelTowary::InsertRowBelowCurrent()
{
    bool empty = true;
    for (int row = 1; row < RowCount() && empty; ++row)
        empty = IsRowEmpty(row);
    const QSignalBlocker block(sg);
    if (empty) {
        sg->clearContents();
        m_lines.clear();
        sg->setRowCount(5);
        sg->setCurrentCell(1, colNazwa);
        return;
    }
    const int at = qMax(1, sg->currentRow() + 1);
    sg->insertRow(at);
    sg->setCurrentCell(at, colNazwa);
}

void TePanelTowary::AddItem(const TTowaryItem *item, bool withQuantity)
{
    if (!item)
        return;
    InsertRowBelowCurrent();
    auto copy = std::make_unique<TTowaryItem>();
    copy->CopyDataFrom(item);
    // The goods record: the item itself, or the record a document line is linked to.
    copy->SetPowiazanyTowar(item->Document() ? item->GetPowiazanyTowar() : const_cast<TTowaryItem *>(item));
    if (!item->Document()) {
        m_goodsRate.SetMarginInvoice(GoodsKindOf(m_kind).Margin);
        copy->SetVatRate(m_goodsRate.Of(*item));
    }
    if (m_currency != 0) {
        for (const auto &[get, set] : kCurrencyPrices)
            ((*copy).*set)(ConvertCurrency(0, m_currency, (item->*get)()));
        if (IsEuroCurrencyIndex(m_currency))
            copy->SetPrice(item->EuroPrice());
        else
            copy->SetEuroPrice(ConvertCurrency(0, 22, item->Price()));
    }
    TTowaryItem *line = copy.get();
    m_lines[line] = std::move(copy);
    SetRow(sg->currentRow(), line, withQuantity);
}

void TePanelTowary::AddMikroItem(const TTowarUsluga &row)
{
    TTowaryItem item;
    SetFromMikroItem(item, row);
    AddItem(&item, true);
}

void TePanelTowary::SetRow(int row, TTowaryItem *line, bool withQuantity)
{
    {
        const QSignalBlocker block(sg);
        SetCell(row, colLp, QString());
        sg->item(row, colLp)->setData(Qt::UserRole, QVariant::fromValue(static_cast<void *>(line)));
        SetCell(row, colKod, line->Code());
        SetCell(row, colNazwa, line->Name());
        SetCell(row, colPKWiU, line->Pkwiu());
        SetCell(row, colIlosc, withQuantity ? Format(u"%g", {double(line->Quantity().Value())}) : QStringLiteral("1"));
        SetCell(row, colJm, line->Unit());
        Money price;
        auto first = [&](std::initializer_list<Money> prices) {
            for (const Money candidate : prices) {
                price = candidate;
                if (price != Money())
                    return;
            }
        };
        // A purchase is priced at what the goods cost, never at what they
        // sell for: without a purchase or register price the cell stays
        // empty for the user to fill (the row is incomplete until then).
        bool noPrice = false;
        if (m_priceMode == 1) {
            first({line->PurchasePrice(), line->RegisterPrice()});
            noPrice = price == Money();
        } else if (m_priceMode == 2)
            first({line->RegisterPrice(), line->PurchasePrice(), line->Price()});
        else if (m_priceLevel == 1)
            first({line->SecondPrice(), line->Price()});
        else if (m_priceLevel == 2)
            first({line->ThirdPrice(), line->Price()});
        else if (m_priceLevel == 3 && line->EuroPrice() != Money())
            price = IsEuroCurrencyIndex(m_currency) ? line->EuroPrice()
                                                    : ConvertCurrency(22, 0, line->EuroPrice(), kStepGrosz);
        else
            price = line->Price();
        SetCell(row, colCena, noPrice ? QString() : NumberText(price));
        SetCell(row, colVAT, VatRateCellText(line->VatRate()));
        SetCell(row, colCenaZakupu, NumberText(line->PurchasePrice()));
        SetCell(row, colRabat, line->Discount() != 0 ? NumberText(Money::FromValue(line->Discount())) : QString());
        QString description = line->Description();
        description.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
        if (m_priceLevel == 3 && !IsEuroCurrencyIndex(m_currency))
            description = Format(u"%g", {double(line->EuroPrice().Value())}) + QStringLiteral(" EUR wg tabeli ") +
                          CurrentRatesTableName;
        SetCell(row, colOpis, description);
    }
    Recalculate();
}

void TePanelTowary::bDodajClick()
{
    auto *item = dynamic_cast<TTowaryItem *>(ComboItemObject(cbTowary, cbTowary->currentIndex()));
    if (!item)
        RaiseError(QStringLiteral(u"Zaznacz na liście jakiś element!"));
    AddItem(item, false);
}

void TePanelTowary::bWiecejClick()
{
    auto chosen = tVqxList::CreateWorkList();
    if (!ChooseTowary(chosen.get(), m_goodsFilter))
        return;
    for (qsizetype i = 0; i < chosen->RawCount(); ++i)
        AddItem(dynamic_cast<TTowaryItem *>(chosen->RawItem(i)), false);
}

void TePanelTowary::MoveRow(bool up)
{
    const int row = sg->currentRow();
    const int to = up ? row - 1 : row + 1;
    if (row < 1 || to < 1 || to >= RowCount())
        return;
    const QSignalBlocker block(sg);
    for (int col = 0; col < colCount; ++col) {
        QTableWidgetItem *a = sg->takeItem(row, col);
        QTableWidgetItem *b = sg->takeItem(to, col);
        sg->setItem(row, col, b);
        sg->setItem(to, col, a);
    }
    sg->setCurrentCell(to, sg->currentColumn());
    Recalculate();
}

void TePanelTowary::Usutpozycj1Click()
{
    const int row = sg->currentRow();
    if (row < 1)
        return;
    const QSignalBlocker block(sg);
    if (RowCount() > 2)
        sg->removeRow(row);
    else
        for (int col = 0; col < colCount; ++col)
            delete sg->takeItem(row, col);
    Recalculate();
}

// ---- routines on the current panel ----

TePanelTowary *PanelTowaryCreate(QWidget *host, int kind, int priceMode, int goodsFilter, quint16 columns,
                                 bool showMarginDiscount)
{
    TePanelTowary *panel = CreatePanel(host, &TWizardPanels::Towary);
    if (!panel)
        return nullptr;
    panel->SetKind(kind);
    panel->SetPriceMode(priceMode);
    panel->SetGoodsFilter(goodsFilter);
    panel->SetColumns(columns);
    panel->SetShowMarginDiscount(showMarginDiscount);
    panel->SetKind(kind);
    return panel;
}

void PanelTowaryAddItem(const TTowaryItem *item, bool withQuantity)
{
    if (TePanelTowary *p = CurrentTowary())
        p->AddItem(item, withQuantity);
}

void PanelTowaryAddMikroItem(const TTowarUsluga &row)
{
    if (TePanelTowary *p = CurrentTowary())
        p->AddMikroItem(row);
}

void PanelTowaryValidate()
{
    if (TePanelTowary *p = CurrentTowary())
        p->Validate();
}

void PanelTowaryConfirmStock()
{
    if (TePanelTowary *p = CurrentTowary())
        p->ConfirmStock();
}

void PanelTowaryFillDocument(TCustomFaktura &document)
{
    if (TePanelTowary *p = CurrentTowary())
        p->FillDocument(document);
}

void PanelTowaryToList(tVqxList &lines, TCustomFaktura *owner)
{
    if (TePanelTowary *p = CurrentTowary())
        p->FillList(lines, owner);
}

void PanelTowaryLoadDocument(TCustomFaktura &document)
{
    if (TePanelTowary *p = CurrentTowary())
        p->LoadDocument(document);
}

void PanelTowaryLoadList(tVqxList &lines)
{
    if (TePanelTowary *p = CurrentTowary())
        p->LoadList(lines);
}

void PanelTowarySetKind(int kind)
{
    if (TePanelTowary *p = CurrentTowary())
        p->SetKind(kind);
}

void PanelTowarySetPriceLevel(int level)
{
    if (TePanelTowary *p = CurrentTowary())
        p->SetPriceLevel(level);
}

void PanelTowarySetVatPerLine(bool on)
{
    if (TePanelTowary *p = CurrentTowary())
        p->SetVatPerLine(on);
}

void PanelTowarySetCurrency(int index)
{
    if (TePanelTowary *p = CurrentTowary())
        p->SetCurrency(index);
}

void PanelTowarySetExchangeRate(Money rate)
{
    if (TePanelTowary *p = CurrentTowary())
        p->SetExchangeRate(rate);
}

void PanelTowarySetGoodsList(tVqxList *goods)
{
    if (TePanelTowary *p = CurrentTowary())
        p->SetGoodsList(goods);
}

void PanelTowarySetParty(const tVqxItem *contractor)
{
    TePanelTowary *p = CurrentTowary();
    if (!p || !contractor)
        return;
    p->eRabatProc->SetInteger(contractor->StalyRabat);
    p->eMarzaProc->SetInteger(contractor->StalaMarza);
    if (p->PriceMode() == 0)
        p->SetPriceLevel(contractor->PriceLevel3() ? 2 : contractor->PriceLevel2() ? 1 : 0);
}

void PanelTowarySetOptions(int priceMode, int priceLevel, bool grossPrices, bool vatPerLine, bool showMarginDiscount)
{
    TePanelTowary *p = CurrentTowary();
    if (!p)
        return;
    p->SetPriceMode(priceMode);
    p->Recalculate();
    p->SetPriceLevel(priceLevel);
    p->SetGrossPrices(grossPrices);
    p->SetVatPerLine(vatPerLine);
    p->SetShowMarginDiscount(showMarginDiscount);
}
