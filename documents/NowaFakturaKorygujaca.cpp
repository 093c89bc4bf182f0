#include "documents/NowaFakturaKorygujaca.h"

#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "core/Format.h"
#include "core/Money.h"
#include "core/Options.h"
#include "core/VatRates.h"
#include "documents/DocumentsParts.h"
#include "data/DataCommit.h"
#include "data/SmallRows.h"
#include "documents/DocumentIdentity.h"
#include "documents/DocumentLists.h"
#include "documents/EdycjaFaktury.h"
#include "documents/Faktura.h"
#include "documents/PanelNumer.h"
#include "documents/Pickers.h"
#include "documents/TowaryItem.h"
#include "app/WizardForms.h"
#include "app/Permissions.h"
#include "ui/Cp1250Input.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/DockLayout.h"
#include "ui/FlatTabSet.h"
#include "ui/LookupCombo.h"
#include "ui/MonthCal.h"
#include "ui/Notebook.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"
#include "ui/WaitCursor.h"
#include "ui/WizardButton.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// The row's line is kept in the name cell.
constexpr int kLineRole = Qt::UserRole + 1;
// A number cell keeps the text it was filled with and the exact value that
// text stands for: while the cell shows that text the line keeps the value
// as the invoice holds it, never read back from the text (a discount kept
// as the line's own floating value, a price to its four decimals).
constexpr int kShownRole = Qt::UserRole + 2;
constexpr int kKeptRole = Qt::UserRole + 3;

// The reasons offered; any other may be typed.
const char16_t *const kReasons[] = {
    u"zwrot towaru", u"udzielenie rabatu", u"obniżka ceny", u"błędna cena", u"błędna ilość",
    u"błędna stawka VAT", u"pomyłka w fakturze",
};

TTowaryItem *LineOfRow(const QTableWidget &sg, int row)
{
    const QTableWidgetItem *cell = sg.item(row, TeNowaFakturaKorygujaca::colNazwa);
    return cell ? reinterpret_cast<TTowaryItem *>(cell->data(kLineRole).value<quintptr>()) : nullptr;
}

QString CellText(const QTableWidget &sg, int row, int col)
{
    const QTableWidgetItem *cell = sg.item(row, col);
    return cell ? cell->text() : QString();
}

// Whether the cell still shows the text it was filled with: its kept value
// stands, not the text's reading.
bool CellUntouched(const QTableWidget &sg, int row, int col)
{
    const QTableWidgetItem *cell = sg.item(row, col);
    return cell && cell->data(kKeptRole).isValid() && cell->text() == cell->data(kShownRole).toString();
}

// The amount of a number cell: its kept value while untouched, else the
// number typed (raises for a text that is no number).
Money CellAmount(const QTableWidget &sg, int row, int col)
{
    if (CellUntouched(sg, row, col))
        return Money::FromUnits(sg.item(row, col)->data(kKeptRole).toLongLong());
    return TypedNumber(CellText(sg, row, col));
}

// The same goods on two lines: a line of the invoice and its copy on a
// correction. The stock roads give a line without a code one of its own, so
// an empty code matches any.
bool SameGoods(const TTowaryItem &a, const TTowaryItem &b)
{
    return a.Name() == b.Name() && (a.Code() == b.Code() || a.Code().isEmpty() || b.Code().isEmpty());
}

} // namespace

bool CorrectsDocument(const TCustomFaktura &correction, const TCustomFaktura &invoice)
{
    if (&correction == &invoice || !correction.Correction())
        return false;
    // Tied by the key of the invoice it was made from: the same invoice
    // renumbered or redated keeps it, another one of the same number and
    // date never holds it.
    if (const qint32 key = correction.CorrectedKey(); key != 0)
        return key == invoice.RegisterKey();
    // Stored without the key: the number, the issue date and the kind tell;
    // files older than the corrected issue date carry none: the number alone.
    const TDateTime corrected = correction.CorrectedIssueDate();
    return !invoice.Number().isEmpty() && correction.FollowUpDocument() == invoice.Number() &&
           (corrected == 0 || DateOf(corrected) == DateOf(invoice.IssueDate())) &&
           correction.IsFaVATmarza() == invoice.IsFaVATmarza();
}

std::vector<TCustomFaktura *> EarlierCorrections(const TCustomFaktura &invoice)
{
    std::vector<TCustomFaktura *> found;
    // The archive holds the older documents: its corrections come first
    // among those of one day.
    for (tVqxList *list : {InvoiceArchiveList(), InvoicesList()}) {
        if (!list)
            continue;
        (void)list->Count(); // read when not read yet
        ForEachListObject(list, [&](tVqxObject *object) {
            if (auto *d = dynamic_cast<TCustomFaktura *>(object); d && CorrectsDocument(*d, invoice))
                found.push_back(d);
        });
    }
    std::stable_sort(found.begin(), found.end(), [](const TCustomFaktura *a, const TCustomFaktura *b) {
        return a->IssueDate() < b->IssueDate();
    });
    return found;
}

QStringList StartFromCorrected(const TCustomFaktura &invoice, const std::vector<TCustomFaktura *> &corrections,
                               TFaktura &k)
{
    // The running figures are kept in the lines' values before; the values
    // after are set to them at the end.
    for (qsizetype i = 0; i < invoice.LineCount(); ++i) {
        const TTowaryItem *from = invoice.Line(i);
        if (!from)
            continue;
        auto *line = new TTowaryItem(&k);
        line->CopyDataFrom(from);
        line->SetQuantityBefore(from->Quantity());
        line->SetPriceBefore(from->Price());
        line->SetVatRateBefore(from->VatRate());
        line->SetDiscountBefore(from->Discount());
        k.Pozycje().Add(line);
    }
    Money discount = invoice.Discount();
    QStringList numbers;
    for (const TCustomFaktura *c : corrections) {
        numbers << c->Number();
        discount += c->Discount() - c->DiscountBefore();
        std::vector<bool> taken(size_t(k.LineCount()), false);
        for (qsizetype j = 0; j < c->LineCount(); ++j) {
            const TTowaryItem *changed = c->Line(j);
            if (!changed)
                continue;
            // Its own line in the same place (the wizard copies them in
            // order), else the first one of the same goods not taken yet.
            qsizetype at = -1;
            if (j < k.LineCount() && !taken[size_t(j)] && k.Line(j) && SameGoods(*k.Line(j), *changed))
                at = j;
            for (qsizetype i = 0; at < 0 && i < k.LineCount(); ++i)
                if (!taken[size_t(i)] && k.Line(i) && SameGoods(*k.Line(i), *changed))
                    at = i;
            if (at < 0) {
                // A line the correction added: what it added, at its price;
                // one it left as it was (added by a correction since
                // deleted) adds nothing.
                if (changed->Quantity() == changed->QuantityBefore() && changed->Price() == changed->PriceBefore())
                    continue;
                auto *line = new TTowaryItem(&k);
                line->CopyDataFrom(changed);
                line->SetQuantityBefore(changed->Quantity() - changed->QuantityBefore());
                line->SetPriceBefore(changed->Price());
                line->SetVatRateBefore(changed->VatRate());
                line->SetDiscountBefore(changed->Discount());
                k.Pozycje().Add(line);
                taken.push_back(true);
                continue;
            }
            taken[size_t(at)] = true;
            TTowaryItem &line = *k.Line(at);
            // The changes add up as the documents' totals do in the books,
            // also when a correction between was deleted; a rate is named.
            line.SetQuantityBefore(line.QuantityBefore() + changed->Quantity() - changed->QuantityBefore());
            line.SetPriceBefore(line.PriceBefore() + changed->Price() - changed->PriceBefore());
            line.SetDiscountBefore(line.DiscountBefore() + changed->Discount() - changed->DiscountBefore());
            if (changed->VatRate() != changed->VatRateBefore())
                line.SetVatRateBefore(changed->VatRate());
        }
    }
    for (qsizetype i = 0; i < k.LineCount(); ++i)
        if (TTowaryItem *line = k.Line(i)) {
            line->SetQuantity(line->QuantityBefore());
            line->SetPrice(line->PriceBefore());
            line->SetVatRate(line->VatRateBefore());
            line->SetDiscount(line->DiscountBefore());
        }
    k.SetDiscountBefore(discount);
    k.SetDiscount(discount);
    return numbers;
}

TeNowaFakturaKorygujaca::TeNowaFakturaKorygujaca(TCustomFaktura *source, QWidget *parent)
    : TeDocumentWizard(parent), m_source(source)
{
    setObjectName(QStringLiteral("TeNowaFakturaKorygujaca"));
    setWindowTitle(QStringLiteral(u"Nowa faktura korygująca"));
    resize(820, 560);

    TWizardFrame frame = AddWizardFrame(this);
    ts = frame.Tabs;
    nb = frame.Pages;
    vqxDalejWsteczButton2 = frame.Buttons.Next;
    vqxDalejWsteczButton1 = frame.Buttons.Back;

    // Page 0: the invoice corrected.
    QWidget *page = nb->AddPage(QStringLiteral(u"Faktura|Faktura, którą korygujesz"));
    auto *column = new QVBoxLayout(page);
    lbFaktura = WizardLabel(page, "lbFaktura", column);
    lbSprzedawcaOpis = WizardLabel(page, "lbSprzedawcaOpis", column);
    lbNabywcaOpis = WizardLabel(page, "lbNabywcaOpis", column);
    lbKorekty = WizardLabel(page, "lbKorekty", column);
    column->addStretch(1);
    WizardLabel(page, "", column)
        ->SetCaption(QStringLiteral(u"Naciśnij <b>Start</b>, aby skopiować pozycje faktury do korekty."));

    // Page 1: the lines after the correction.
    page = nb->AddPage(QStringLiteral(u"Pozycje|Pozycje po korekcie"));
    column = new QVBoxLayout(page);
    WizardLabel(page, "", column)
        ->SetCaption(QStringLiteral(u"Wpisz ilość, cenę, stawkę VAT lub rabat <b>po korekcie</b>:"));
    sg = new QTableWidget(0, colCount, page);
    sg->setObjectName(QStringLiteral("sg"));
    sg->setHorizontalHeaderLabels({QStringLiteral("Nazwa"), Opcje().NazwaPKWiU, QStringLiteral(u"Ilość"),
                                   QStringLiteral("J.m."), QStringLiteral("Cena"), QStringLiteral("VAT"),
                                   QStringLiteral("Rabat %")});
    sg->horizontalHeader()->setSectionResizeMode(colNazwa, QHeaderView::Stretch);
    const int widths[colCount] = {0, 80, 70, 60, 100, 60, 70};
    for (int col = colPKWiU; col < colCount; ++col)
        sg->setColumnWidth(col, widths[col]);
    sg->verticalHeader()->hide();
    column->addWidget(sg, 1);
    auto *under = new QHBoxLayout;
    bDodaj = new TvqxColorButton(page);
    bDodaj->setObjectName(QStringLiteral("bDodaj"));
    bDodaj->SetCaptionGlyph(QStringLiteral(u"Dodaj pozycję"), b_Dodaj);
    bDodaj->setMinimumWidth(bDodaj->sizeHint().width() + 24);
    bDodaj->SetOnClick([this] { bDodajClick(); });
    under->addWidget(bDodaj);
    under->addStretch(1);
    under->addWidget(new QLabel(QStringLiteral("Rabat od dokumentu %:"), page));
    ceRabatProcent = new TvqxRxCalcEdit(page);
    ceRabatProcent->setObjectName(QStringLiteral("ceRabatProcent"));
    ceRabatProcent->setFixedWidth(80);
    ceRabatProcent->SetFieldName(QStringLiteral("Rabat od dokumentu %"));
    // The invoice's discount to its four decimals, as its editor keeps it:
    // two would round it on the way into the correction.
    ceRabatProcent->SetDisplayFormat(QStringLiteral("0.00##"));
    under->addWidget(ceRabatProcent);
    column->addLayout(under);
    auto *sums = new QHBoxLayout;
    sums->addWidget(new QLabel(QStringLiteral("Korekta razem:"), page));
    sums->addStretch(1);
    const auto sum = [&](const char *name, const QString &caption) {
        sums->addSpacing(12);
        sums->addWidget(new QLabel(caption, page));
        auto *edit = new TvqxCurrencyEdit(page);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setReadOnly(true);
        edit->setFixedWidth(110);
        sums->addWidget(edit);
        return edit;
    };
    ceSumaNetto = sum("ceSumaNetto", QStringLiteral("netto:"));
    ceSumaVAT = sum("ceSumaVAT", QStringLiteral("VAT:"));
    ceSumaBrutto = sum("ceSumaBrutto", QStringLiteral("brutto:"));
    column->addLayout(sums);

    // Page 2: date, payment, reason and number.
    page = nb->AddPage(QStringLiteral(u"Płatność|Data, płatność i przyczyna korekty"));
    auto *columns = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Data wystawienia korekty:"), page));
    deDataWystawienia = new TMonthCalendar(page);
    deDataWystawienia->setObjectName(QStringLiteral("deDataWystawienia"));
    left->addWidget(deDataWystawienia);
    pNumerFa = new TvqxPanel(page, alNone);
    pNumerFa->setObjectName(QStringLiteral("pNumerFa"));
    pNumerFa->setMinimumHeight(60);
    left->addWidget(pNumerFa);
    left->addStretch(1);
    columns->addLayout(left);
    auto *form = new QFormLayout;
    const auto combo = [&](const char *name, const QString &caption) {
        auto *c = new TvqxLuCombo(page);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(true);
        form->addRow(caption, c);
        return c;
    };
    cbTytulKorekty = combo("cbTytulKorekty", QStringLiteral("Przyczyna korekty:"));
    for (const char16_t *reason : kReasons)
        cbTytulKorekty->AddItem(QString::fromUtf16(reason));
    cbTytulKorekty->setCurrentIndex(0);
    pTerminPlatnosci = new QWidget(page);
    pTerminPlatnosci->setObjectName(QStringLiteral("pTerminPlatnosci"));
    auto *payment = new QFormLayout(pTerminPlatnosci);
    rbZaplacono = new QRadioButton(QStringLiteral(u"rozliczona przy wystawieniu (gotówką)"), pTerminPlatnosci);
    rbZaplacono->setObjectName(QStringLiteral("rbZaplacono"));
    rbFakturaDrukujTErminPlatnosci = new QRadioButton(QStringLiteral(u"z terminem płatności"), pTerminPlatnosci);
    rbFakturaDrukujTErminPlatnosci->setObjectName(QStringLiteral("rbFakturaDrukujTErminPlatnosci"));
    rbFakturaDrukujTErminPlatnosci->setChecked(true);
    payment->addRow(rbZaplacono);
    payment->addRow(rbFakturaDrukujTErminPlatnosci);
    eTerminPlatnosci = new TvqxDateEdit(pTerminPlatnosci);
    eTerminPlatnosci->setObjectName(QStringLiteral("eTerminPlatnosci"));
    payment->addRow(QStringLiteral(u"Termin płatności:"), eTerminPlatnosci);
    eFormaPlatnosci = new TvqxLuCombo(pTerminPlatnosci);
    eFormaPlatnosci->setObjectName(QStringLiteral("eFormaPlatnosci"));
    eFormaPlatnosci->setEditable(true);
    eFormaPlatnosci->AddItem(QStringLiteral("przelewem"));
    eFormaPlatnosci->AddItem(QStringLiteral(u"gotówką"));
    payment->addRow(QStringLiteral(u"Forma płatności:"), eFormaPlatnosci);
    form->addRow(pTerminPlatnosci);
    eFormaDostawy = combo("eFormaDostawy", QStringLiteral("Forma dostawy:"));
    columns->addLayout(form, 1);

    LinkWizardFrame(frame);
    vqxDalejWsteczButton2->SetOnDalej(
        [this](int pageIndex, TvqxDAlejWstecz, bool &) { vqxDalejWsteczButton2Dalej(pageIndex); });
    vqxDalejWsteczButton2->SetOnAfterFastEnd([this] { bDrukujKorekte(); });

    ConnectGuarded(sg, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_filling || !item)
            return;
        // What is typed into a cell is kept to the characters the data files
        // store, a pasted minus sign as a minus.
        if (const QString kept = FoldCellText(item->text()); kept != item->text()) {
            const QSignalBlocker block(sg);
            item->setText(kept);
        }
        // A number typed with a '.' ("4.012", "10.50") is written again as
        // the value read, as the lines of a new document are, so the user
        // sees which reading was taken.
        if ((item->column() == colIlosc || item->column() == colCena || item->column() == colRabat) &&
            TypedNumberHasDot(item->text())) {
            const QSignalBlocker block(sg);
            item->setText(TypedNumberCellText(TypedNumber(item->text())));
        }
        Recalculate();
    });
    ConnectGuarded(ceRabatProcent, &QLineEdit::textChanged, this, [this] { Recalculate(); });
    // The payment term of the corrected invoice runs from the correction's
    // own issue date, whichever day is picked.
    deDataWystawienia->SetOnSelChange([this](TMonthCalendar *, TDateTime start, TDateTime) {
        if (m_source)
            eTerminPlatnosci->SetDate(m_source->DueDateFollowing(start));
    });

    // FormCreate: the number panel, today as the issue date, the first page.
    PanelNumerCreate(pNumerFa, &Opcje().NumerFaKor, InvoicesList());
    deDataWystawienia->SetDate(Today());
}

TeNowaFakturaKorygujaca::~TeNowaFakturaKorygujaca() { DropKorekta(); }

void TeNowaFakturaKorygujaca::DropKorekta()
{
    // Once in the invoices list the correction is the list's.
    if (!m_added)
        delete m_korekta;
    m_korekta = nullptr;
}

void TeNowaFakturaKorygujaca::FormShow()
{
    if (!m_source)
        return;
    lbFaktura->SetCaption(m_source->OpisHtmlDoListy());
    const auto block = [](const QString &caption, const QString &markup) {
        QString heading = caption.trimmed();
        if (!heading.endsWith(QLatin1Char(':')))
            heading += QLatin1Char(':');
        return QStringLiteral("<b>") + heading + QStringLiteral("</b><br>") + markup;
    };
    lbSprzedawcaOpis->SetCaption(block(m_source->GetFirmaCaption(), m_source->GetFirmaBlock()));
    lbNabywcaOpis->SetCaption(block(m_source->GetKontrahentCaption(), m_source->GetKontrahentBlock()));
    // The corrections already issued are named: the lines start from them.
    Money discount = m_source->Discount();
    QString earlier;
    try {
        TFaktura corrected;
        const QStringList numbers = StartFromCorrected(*m_source, EarlierCorrections(*m_source), corrected);
        discount = corrected.Discount();
        if (!numbers.isEmpty())
            earlier = QStringLiteral(u"Faktura ma już korekty: <b>") + numbers.join(QStringLiteral("</b>, <b>")) +
                      QStringLiteral(u"</b>.<br>Pozycje zostaną skopiowane w stanie po tych korektach.");
    } catch (const std::exception &) {
        // Told when the lines are copied (Start), where it stops the wizard.
    }
    lbKorekty->SetCaption(earlier);
    lbKorekty->setVisible(!earlier.isEmpty());
    ceRabatProcent->SetValue(discount);
    eTerminPlatnosci->SetDate(m_source->DueDateFollowing(deDataWystawienia->Date()));
    eFormaPlatnosci->setEditText(m_source->PaymentForm());
    eFormaDostawy->setEditText(m_source->DeliveryForm());
    Recalculate();
}

void TeNowaFakturaKorygujaca::vqxDalejWsteczButton2Dalej(int page)
{
    if (page == 0) {
        BuildKorekta();
        return;
    }
    RefuseUnreadableRows();
    Recalculate();
    RefuseBelowNothing();
}

void TeNowaFakturaKorygujaca::BuildKorekta()
{
    if (!m_source)
        RaiseError(QStringLiteral(u"Nie wybrano faktury do korekty!"));
    DropKorekta();
    // A margin invoice is corrected in the margin scheme: the correction
    // taxes the change of its lines' margins, not of their prices.
    m_korekta = m_source->IsFaVATmarza() ? new TFaVATmarza : new TFaktura;
    TFaktura &k = *m_korekta;
    // A correction from the start: its totals are after minus before.
    k.SetCorrection(true);
    // A final invoice's correction settles the same advances: its copies of
    // their deductions stay money, not goods, on its stock road as on the
    // invoice's own (IsAdvanceDeduction).
    k.SetAdvanceSettled(m_source->IsFinalInvoice());
    // The values before are the invoice as its earlier corrections left it:
    // a second correction credits only what the first did not.
    const std::vector<TCustomFaktura *> earlier = EarlierCorrections(*m_source);
    StartFromCorrected(*m_source, earlier, k);
    m_stockBooked = m_source->StockSettled() || std::any_of(earlier.begin(), earlier.end(), [](const auto *c) {
                        return c->StockSettled();
                    });
    ceRabatProcent->SetValue(k.DiscountBefore());
    // The rows show their prices in the invoice's currency.
    TakeSourceModes();
    m_filling = true;
    sg->setRowCount(0);
    for (qsizetype i = 0; i < k.LineCount(); ++i)
        if (TTowaryItem *line = k.Line(i))
            AppendRow(*line);
    m_filling = false;
    Recalculate();
}

void TeNowaFakturaKorygujaca::AppendRow(TTowaryItem &line)
{
    const bool filling = m_filling;
    m_filling = true;
    const int row = sg->rowCount();
    sg->setRowCount(row + 1);
    // A price and a discount to all their decimals (the invoice's editor
    // keeps four), the price in the invoice's currency.
    const QString texts[colCount] = {
        line.Name(),
        line.Pkwiu(),
        TowaryItemGetIloscText(line),
        line.Unit(),
        m_korekta->FormatPrice(line.Price()),
        VatRateCellText(line.VatRate()),
        CurrToStrShort(Money::FromValue(line.Discount())),
    };
    for (int col = 0; col < colCount; ++col) {
        auto *cell = new QTableWidgetItem(texts[col]);
        if (col != colIlosc && col != colCena && col != colVAT && col != colRabat)
            cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
        sg->setItem(row, col, cell);
    }
    const auto keep = [&](int col, const QVariant &value) {
        sg->item(row, col)->setData(kShownRole, texts[col]);
        sg->item(row, col)->setData(kKeptRole, value);
    };
    keep(colIlosc, QVariant::fromValue(line.Quantity().Units()));
    keep(colCena, QVariant::fromValue(line.Price().Units()));
    keep(colRabat, QVariant::fromValue(line.Discount()));
    sg->item(row, colNazwa)->setData(kLineRole, QVariant::fromValue(reinterpret_cast<quintptr>(&line)));
    m_filling = filling;
}

void TeNowaFakturaKorygujaca::TakeSourceModes()
{
    TFaktura &k = *m_korekta;
    k.SetGrossPrices(m_source->GrossPrices());
    k.SetProForma(m_source->ProForma());
    k.SetWithoutVat(m_source->WithoutVat());
    k.SetVatInvoice(m_source->VatInvoice());
    // A currency invoice is corrected in its currency at its rate: without
    // these the złoty totals came out at rate 1.
    k.SetCurrencyIndex(m_source->CurrencyIndex());
    k.SetExchangeRate(m_source->ExchangeRate());
    k.SetRateTable(m_source->RateTable());
    k.SetVatPerLine(m_source->VatPerLine());
}

void TeNowaFakturaKorygujaca::Recalculate()
{
    if (!m_source || !m_korekta)
        return;
    TFaktura &k = *m_korekta;
    TakeSourceModes();
    k.SetDiscount(ceRabatProcent->Value());
    const bool withoutVat = k.WithoutVat();
    const TVatRateUse rates = LineRates();
    for (int row = 0; row < sg->rowCount(); ++row) {
        TTowaryItem *line = LineOfRow(*sg, row);
        if (!line)
            continue;
        // A row whose cells do not convert keeps its previous values.
        try {
            // A cell the user left as shown keeps the line's value exactly.
            const Money quantity = CellAmount(*sg, row, colIlosc);
            const Money price = CellAmount(*sg, row, colCena);
            const Money rate = withoutVat ? Money() : CheckedVatRateText(CellText(*sg, row, colVAT), rates);
            const double discount =
                CellUntouched(*sg, row, colRabat)
                    ? sg->item(row, colRabat)->data(kKeptRole).toDouble()
                    : double(TypedNumberDef(CellText(*sg, row, colRabat), Money()).Value());
            line->SetQuantity(quantity);
            line->SetUnit(CellText(*sg, row, colJm));
            line->SetPrice(price);
            line->SetDiscount(discount);
            line->SetVatRate(rate);
        } catch (const std::exception &) {
        }
    }
    Money net, vat, gross;
    try {
        k.GetTotals(net, vat, gross);
    } catch (const EAmountOutOfRange &) {
        // No stale sums beside the message of what is beyond the range.
        for (TvqxCurrencyEdit *sum : {ceSumaNetto, ceSumaVAT, ceSumaBrutto})
            sum->SetValue(Money());
        throw;
    }
    ceSumaNetto->SetValue(net);
    ceSumaVAT->SetValue(vat);
    ceSumaBrutto->SetValue(gross);
}

void TeNowaFakturaKorygujaca::bDodajClick()
{
    if (!m_korekta)
        RaiseError(QStringLiteral(u"Najpierw wybierz fakturę i przejdź do pozycji korekty."));
    if (TTowaryItem *line = NowaPozycja(m_korekta))
        AppendRow(*line);
    Recalculate();
}

TVatRateUse TeNowaFakturaKorygujaca::LineRates() const
{
    // "marża" is a rate of a margin invoice's line only.
    return m_source && m_source->IsFaVATmarza() ? TVatRateUse::MarginLine : TVatRateUse::DocumentLine;
}

void TeNowaFakturaKorygujaca::RefuseUnreadableRows() const
{
    RefuseUnreadableNumbers(const_cast<TeNowaFakturaKorygujaca *>(this));
    RefuseDiscountOutOfRange(ceRabatProcent->CheckedValue(), ceRabatProcent->FieldName());
    // A cell the rule refuses is named with its row before anything is
    // taken from the rows: the total never stands on what a row held before.
    const bool withoutVat = m_source && m_source->WithoutVat();
    const TVatRateUse rates = LineRates();
    for (int row = 0; row < sg->rowCount(); ++row) {
        if (!LineOfRow(*sg, row))
            continue;
        const QString where = QStringLiteral(u"Wiersz %1 („%2”): ").arg(row + 1).arg(CellText(*sg, row, colNazwa));
        try {
            for (const int col : {colIlosc, colCena, colRabat})
                CheckedTypedNumber(CellText(*sg, row, col), sg->horizontalHeaderItem(col)->text());
            RefuseDiscountOutOfRange(TypedNumberDef(CellText(*sg, row, colRabat), Money()),
                                     sg->horizontalHeaderItem(colRabat)->text());
            if (!withoutVat)
                CheckedVatRateText(CellText(*sg, row, colVAT), rates);
        } catch (const EConvertError &e) {
            RaiseError(where + e.Message());
        }
    }
}

void TeNowaFakturaKorygujaca::RefuseBelowNothing() const
{
    if (!m_korekta)
        return;
    const TFaktura &k = *m_korekta;
    for (int row = 0; row < sg->rowCount(); ++row) {
        const TTowaryItem *line = LineOfRow(*sg, row);
        if (!line)
            continue;
        const QString where = QStringLiteral(u"Wiersz %1 („%2”): ").arg(row + 1).arg(CellText(*sg, row, colNazwa));
        // The quantity after is what stays sold: a correction gives back at
        // most all of it. A line invoiced below nothing may stay as it was.
        if (line->Quantity() < Money() && line->Quantity() != line->QuantityBefore())
            RaiseError(where + Format(u"ilość po korekcie nie może być mniejsza od zera (wpisano %s).\r\n"
                                      u"Wpisz ilość, która zostaje po korekcie: zwrot całości to 0.",
                                      {CellText(*sg, row, colIlosc).trimmed()}));
        // Nor may a price be typed below nothing; a final invoice's
        // deduction of an advance is priced so by nature.
        if (line->Price() < Money() && line->Price() != line->PriceBefore() && !k.IsAdvanceDeduction(*line))
            RaiseError(where + Format(u"cena po korekcie nie może być mniejsza od zera (wpisano %s).",
                                      {CellText(*sg, row, colCena).trimmed()}));
    }
    // The invoice with its corrections never stands below nothing because
    // of this one: the correction's change added to what it starts from.
    const Money net = k.GetNetTotalInCurrency(), gross = k.GetGrossTotalInCurrency();
    const Money netAfter = k.GetNetTotalBeforeInCurrency() + net;
    const Money grossAfter = k.GetGrossTotalBeforeInCurrency() + gross;
    if ((grossAfter < Money() && gross < Money()) || (netAfter < Money() && net < Money()))
        RaiseError(Format(u"Faktura z korektami miałaby wartość ujemną (netto %s, brutto %s).\r\n"
                          u"Korekta zmniejsza wartość faktury najwyżej do zera.",
                          {k.FormatAmount(netAfter), k.FormatAmount(grossAfter)}));
}

void TeNowaFakturaKorygujaca::bDrukujKorekte()
{
    SetModalResult(mrNone);
    RefuseUnreadableRows();
    // The last page's check: the lines recalculated, and there must be some.
    Recalculate();
    if (!m_korekta)
        RaiseInternalError(QStringLiteral("3034"), QStringLiteral("NFA2334"));
    if (m_korekta->LineCount() == 0)
        RaiseError(QStringLiteral(u"Dokument sprzedaży musi zawierać przynajmniej jedną pozycję!"));
    RefuseBelowNothing();
    tVqxList *invoices = InvoicesList();
    if (!invoices)
        RaiseError(QStringLiteral(u"Lista faktur nie została jeszcze utworzona."));
    PanelNumerSprawdz();

    TFaktura &k = *m_korekta;
    const TCustomFaktura &s = *m_source;
    k.DaneFirmy = s.DaneFirmy;
    k.DaneKontrahenta = s.DaneKontrahenta;
    k.SetPayerText(s.PayerText());
    QString number;
    PanelNumerGetNumer(number);
    k.SetNumber(number);
    k.SetIssueDate(deDataWystawienia->Date());
    k.SetSaleDate(s.SaleDate());
    k.SetCorrection(true);
    k.SetFollowUpDocument(s.Number());
    k.SetCorrectedIssueDate(s.IssueDate());
    k.SetSaleDateAsMonth(s.SaleDateAsMonth());
    // A correction takes the rate of the document it corrects: one without a
    // rate has to get it first (in its own editor), else the correction's
    // złoty would be its currency's.
    RequireExchangeRate(s);
    // The correction as it will be stored: a line or a difference beyond the
    // range of money is refused before anything is printed or added.
    RefuseAmountsOutOfRange(k);
    k.Wplaty().Clear();
    k.SetPaymentsStored(false);
    if (rbZaplacono->isChecked()) {
        k.SetDueDate(k.IssueDate());
        k.SetPaid(true);
        std::unique_ptr<TWplata> payment =
            NewWplata(QStringLiteral("rozliczenie korekty"), k.GetGrossTotal(), k.IssueDate(), true, false, false);
        // Made by the settled mark: taking the mark off takes it back.
        payment->SetRecordedByMark(true);
        k.Wplaty().AddRaw(payment.release());
        k.SetPaymentsStored(true);
        k.SetPaymentForm(QStringLiteral(u"gotówką"));
    } else {
        const TDateTime due = eTerminPlatnosci->CheckedDate();
        if (due != 0 && due < k.IssueDate())
            RaiseError(QStringLiteral(u"Termin płatności korekty nie może być wcześniejszy niż data jej wystawienia (") +
                       FormatDateLong(k.IssueDate()) + QStringLiteral(")."));
        k.SetDueDate(due);
        k.SetPaid(false);
        const QString form = eFormaPlatnosci->currentText().trimmed();
        k.SetPaymentForm(form.isEmpty() ? QStringLiteral("przelewem") : form);
    }
    k.SetDeliveryForm(eFormaDostawy->currentText());
    k.SetCorrectionTitle(cbTytulKorekty->currentText());
    k.SetTextBeforeLines(QStringLiteral("Korekta dokumentu: ") +
                    Format(u"%s nr <b>%s</b> z dnia %s",
                           {s.GetKindName(), s.Number(), FormatDateLong(s.IssueDate())}));
    k.SetTextAfterLines(QString());
    // A cancelled printout stops here: nothing is stored.
    if (!k.PrintDocument(0))
        RaiseUserAbort();

    TStepTakeBack takeBack;
    // Tied to the invoice by its key, which its list gives it when it has
    // none of its own (stored before keys, or a copy's), so that the next
    // correction finds this one after a renumbering or a redating, and an
    // invoice of the same number never does.
    if (m_source->OwnerList) {
        TDocumentKeys keys(*m_source->OwnerList);
        k.SetCorrectedKey(keys.KeyOf(*m_source));
    }
    invoices->Add(&k);
    m_added = true;
    // From here on the correction exists: every step runs, each failure shown.
    GuardedCall([] { PanelNumerCommit(); });
    // The stock moves by the change from the lines before: the invoice's own
    // stock stays booked. It was booked when the invoice took it off, or an
    // earlier correction moved it (one that put the invoice's back).
    const bool stockBooked = m_stockBooked;
    GuardedCall([stockBooked, &k] {
        if (stockBooked)
            k.TakeStockOff();
    });
    GuardedCall([invoices, &k] { invoices->SetCurrent(&k); });
    // On disk with the stock it moved, or taken back with it and its number
    // (the correction and the source read again went to the retire bin with
    // the list's other entries): the wizard closes as cancelled.
    if (!takeBack.CommitIssuedOrTakeBack(k.Number(), invoices)) {
        m_korekta = nullptr;
        m_source = nullptr;
        CloseWizardAsCancelled(*this);
    }
    SetModalResult(mrOk);
}

bool ShowNowaFakturaKorygujaca(TCustomFaktura *source)
{
    RequireAddRight(InvoicesList());
    if (!source)
        source = ChooseFaktura(QStringLiteral(u"Wybierz fakturę"), 0, 0x01);
    SetWaitCursor();
    std::unique_ptr<TeNowaFakturaKorygujaca> form(CreateForm<TeNowaFakturaKorygujaca>(source));
    RestoreDefaultCursor();
    return form->ShowModal() == mrOk;
}

void RegisterNowaFakturaKorygujaca()
{
    DocumentsServices().NowaKorekta.Register(
        [](tVqxObject *document) { ShowNowaFakturaKorygujaca(dynamic_cast<TCustomFaktura *>(document)); });
}
