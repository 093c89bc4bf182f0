/*
 * Shows the sales register: the documents of a period, filtered by kind and payment through check
 * boxes, with net, VAT, gross and remaining amounts. A change of a box refills the grid:
 * CollectItems sets the titles and turns the boxes into two bit masks for the selection, FormatRow
 * writes each document in the short or the full layout, and AfterFill adds the VAT rate summary
 * and shows or hides the last column. The menu presets set several boxes and then refill once.
 * Printing and saving work from the filled grid, so they give what the filters left in it.
 */
#include "documents/RejestrSprzedazy.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/FileHelpers.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "data/DataLists.h"
#include "data/PartyTexts.h"
#include "documents/DocumentCommands.h"
#include "documents/DocumentFilters.h"
#include "documents/DocumentListParts.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/RejestryKontrolki.h"
#include "app/GridExport.h"
#include "app/GridService.h"
#include "app/ModuleRegistry.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QMenu>
#include <QStringBuilder>

namespace {

// Separates the lines within one cell. The net, rate, VAT and gross cells must use it equally
// often, or the rates would no longer stand beside their amounts.
const QString Br = QStringLiteral("<br>");

// Two cell lines from data, the first bold.
QString TwoLines(const QString &first, const QString &second)
{
    return CellTwoLines(0, EscapeMarkup(first), EscapeMarkup(second), true);
}

// The summary rows of a document (rebuilt by the totals before).
template <class F> void ForEachVatRow(const TCustomFaktura &d, F &&f)
{
    // The rows are read as they stand, with nothing recalculated here, so GetTotals has to be
    // called on the document first, as FormatRow does.
    tVqxList &rows = d.Podsumowanie();
    // The count is taken once before the loop, so f must not add or remove rows. Items of another
    // class are passed over.
    for (qsizetype i = 0, c = rows.RawCount(); i < c; ++i)
        if (auto *r = dynamic_cast<const TPodsumowanieStawek *>(rows.RawItem(i)))
            f(*r);
}

// One grid row as TAB-separated cells (the columns given, hidden ones left
// out). Cleaned: the tab text of every grid's export (GridTabTextRow), one
// field per column whatever a cell holds (a cell holds a line per VAT rate);
// else the cells' markup as it is, each cell a field as a reader of such
// files takes it (SeparatedField).
QString TabRow(const TVqxGrid &grid, int row, const std::vector<int> &columns, bool clean)
{
    if (clean)
        return GridTabTextRow(grid, row, columns);
    // A field is made for each column given, even for an empty cell, so the columns stay aligned
    // from row to row.
    QStringList fields;
    fields.reserve(qsizetype(columns.size()));
    for (int col : columns)
        fields << SeparatedField(grid.Cell(row, col), u'\t');
    return fields.join(u'\t');
}

} // namespace

TeModulRejestrSprzedazy::TeModulRejestrSprzedazy(QWidget *parent) : TeModulListy(parent)
{
    setObjectName(QStringLiteral("TeModulRejestrSprzedazy"));
    setWindowTitle(QStringLiteral(u"Rejestr sprzedaży"));
    // Shared by all the filter boxes. While a preset is changing several boxes, m_presetting holds
    // the refill back, since each change would otherwise fill the grid again with a half-set
    // filter.
    const auto refresh = [this] {
        if (!m_presetting)
            RefreshList();
    };

    auto *boxes = new QWidget(pFiltr);
    SetAlign(boxes, alTop);
    auto *boxesLayout = new QGridLayout(boxes);
    boxesLayout->setContentsMargins(4, 0, 0, 0);
    boxesLayout->setVerticalSpacing(0);
    pFiltr1 = new TvqxPanel(boxes);
    pFiltr1->setObjectName(QStringLiteral("pFiltr1"));
    pFiltr2 = new TvqxPanel(boxes);
    pFiltr2->setObjectName(QStringLiteral("pFiltr2"));
    auto *options = new QWidget(boxes);
    boxesLayout->addWidget(pFiltr1, 0, 0);
    boxesLayout->addWidget(pFiltr2, 1, 0);
    boxesLayout->addWidget(options, 2, 0);
    // Gives a panel an inner widget with a grid layout, filling the panel. Both are returned, as
    // the boxes need the widget for their parent and the layout for their place.
    const auto hostLayout = [](TvqxPanel *panel) {
        auto *host = new QWidget(panel);
        SetAlign(host, alClient);
        auto *layout = new QGridLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setVerticalSpacing(0);
        return std::make_pair(host, layout);
    };
    auto [kindsHost, kinds] = hostLayout(pFiltr1);
    int at = 0;
    // The names from the structured binding are captured again by value because C++17 does not
    // allow a lambda to capture them directly. The counter at is captured by reference, so each
    // call puts its box one column further right.
    const auto kind = [&, kindsHost = kindsHost, kinds = kinds](const char *name, const QString &caption) {
        QCheckBox *b = AddRegisterCheckBox(kindsHost, kinds, name, caption, 0, at++, refresh);
        return b;
    };
    cbFaktury = kind("cbFaktury", QStringLiteral("faktury VAT"));
    cbRachunki = kind("cbRachunki", QStringLiteral("rachunki"));
    cbProFormy = kind("cbProFormy", QStringLiteral("pro-formy"));
    cbParagony = kind("cbParagony", QStringLiteral("paragony"));
    cbKorekty = kind("cbKorekty", QStringLiteral("korekty"));
    cbFaWewnetrzne = kind("cbFaWewnetrzne", QStringLiteral(u"wewnętrzne"));
    cbFaVATmarza = kind("cbFaVATmarza", QStringLiteral(u"VAT marża"));
    cbFaUnijne = kind("cbFaUnijne", QStringLiteral("unijne"));
    // The height is taken after the boxes of this row are in place; measured earlier, the hint
    // would not include them.
    pFiltr1->setFixedHeight(kindsHost->sizeHint().height() + 2);
    auto [payHost, pay] = hostLayout(pFiltr2);
    // The payment boxes form a row of their own, so their columns start again from 0.
    at = 0;
    const auto payment = [&, payHost = payHost, pay = pay](const char *name, const QString &caption) {
        return AddRegisterCheckBox(payHost, pay, name, caption, 0, at++, refresh);
    };
    cbNieRozliczone = payment("cbNieRozliczone", QStringLiteral("nierozliczone"));
    cbRozliczone = payment("cbRozliczone", QStringLiteral("rozliczone"));
    cbGotowkowe = payment("cbGotowkowe", QStringLiteral(u"gotówkowe"));
    cbPrzelewem = payment("cbPrzelewem", QStringLiteral("przelewem"));
    pFiltr2->setFixedHeight(payHost->sizeHint().height() + 2);
    auto *optionsLayout = new QGridLayout(options);
    optionsLayout->setContentsMargins(0, 0, 0, 0);
    cbPelneDane = AddRegisterCheckBox(options, optionsLayout, "cbPelneDane", QStringLiteral(u"pełne dane"), 0, 0,
                                      refresh);
    cbPodsumujStawkiVAT = AddRegisterCheckBox(options, optionsLayout, "cbPodsumujStawkiVAT",
                                              QStringLiteral(u"podsumuj stawki VAT"), 0, 1, refresh);
    cbUkryjNieFiskalne = AddRegisterCheckBox(options, optionsLayout, "cbUkryjNieFiskalne",
                                             QStringLiteral(u"ukryj kwoty do zapłaty"), 0, 2, refresh);
    // Comes after all three rows are filled, because the hint of the outer widget builds on the
    // fixed heights of the two panels and on the options row.
    pFiltr->setFixedHeight(28 + boxes->sizeHint().height() + 4);

    pPrzyciski = new TvqxPanel(this, alLeft);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    pPrzyciski->setFixedWidth(150);
    bDrukujRejestr = AddRegisterButton(pPrzyciski, "bDrukujRejestr", QStringLiteral("Drukuj rejestr"),
                                       b_Drukuj_Wykaz, [this] { bDrukujRejestrSprzedazyClick(); });
    bZapiszDoPliku = AddRegisterButton(pPrzyciski, "bZapiszDoPliku", QStringLiteral("Zapisz do pliku"), b_Tekst,
                                       [this] { bZapiszRejestrSprzedazyDoPlikuClick(); });
    bSzczegoly = AddRegisterButton(pPrzyciski, "bSzczegoly", QStringLiteral(u"Szczegóły faktury"), b_INfo,
                                   [this] { Pokaszczegyfaktury1Click(); });
    bUsun = AddRegisterButton(pPrzyciski, "bUsun", QStringLiteral(u"Usuń fakturę"), b_Usun,
                              [this] { Usutfakturzlisty1Click(); });
    sg->raise();

    pmRejestSprzedazy = new QMenu(this);
    pmRejestSprzedazy->setObjectName(QStringLiteral("pmRejestSprzedazy"));
    AddRegisterMenuItem(pmRejestSprzedazy, "Pokaszczegyfaktury1", QStringLiteral(u"Pokaż szczegóły faktury"),
                        [this] { Pokaszczegyfaktury1Click(); });
    AddRegisterMenuItem(pmRejestSprzedazy, "Drukujfakturjeszczeraz1", QStringLiteral(u"Drukuj fakturę jeszcze raz"),
                        [this] { Drukujfakturjeszczeraz1Click(); });
    AddRegisterMenuItem(pmRejestSprzedazy, "Drukujduplikatfaktury1", QStringLiteral("Drukuj duplikat faktury"),
                        [this] { Drukujduplikatfaktury1Click(); });
    AddRegisterMenuItem(pmRejestSprzedazy, "Usutfakturzlisty1", QStringLiteral(u"Usuń fakturę z listy"),
                        [this] { Usutfakturzlisty1Click(); });
    pmRejestSprzedazy->addSeparator();
    AddRegisterMenuItem(pmRejestSprzedazy, "Fakturyzapacone1", QStringLiteral(u"Faktury zapłacone"),
                        [this] { Fakturyzapacone1Click(); });
    AddRegisterMenuItem(pmRejestSprzedazy, "Fakturyniezapacone1", QStringLiteral(u"Faktury niezapłacone"),
                        [this] { Fakturyniezapacone1Click(); });
    AddRegisterMenuItem(pmRejestSprzedazy, "Fakturyztegomiesica1", QStringLiteral(u"Faktury"),
                        [this] { Fakturyztegomiesica1Click(); });
    AddRegisterMenuItem(pmRejestSprzedazy, "Korekty1", QStringLiteral("Korekty"), [this] { Korekty1Click(); });
    pmRejestSprzedazy->addSeparator();
    AddRegisterMenuItem(pmRejestSprzedazy, "bDrukujRejestrSprzedazy", QStringLiteral(u"Drukuj rejestr sprzedaży"),
                        [this] { bDrukujRejestrSprzedazyClick(); });
    AddRegisterMenuItem(pmRejestSprzedazy, "bZapiszRejestrSprzedazyDoPliku", QStringLiteral("Zapisz do pliku"),
                        [this] { bZapiszRejestrSprzedazyDoPlikuClick(); });
    sg->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sg, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pmRejestSprzedazy->popup(sg->mapToGlobal(p)); });
    // Has to stay behind the creation of cbPelneDane, whose state chooses the titles.
    SetLayoutTitles();
}

tVqxList *TeModulRejestrSprzedazy::List() const { return InvoicesList(); }

QString TeModulRejestrSprzedazy::SelectionError() const { return QStringLiteral(u"Wybierz jakąś fakturę."); }

// Both layouts have ten columns with the same figures in the same places: net 5, rate 6, VAT 7,
// gross 8 and the amount to pay 9. The sums, the rate summary and the hiding of column 9 can
// therefore use fixed numbers whichever layout is on.
void TeModulRejestrSprzedazy::SetLayoutTitles()
{
    if (cbPelneDane->isChecked())
        SetTitles({QStringLiteral("Lp"), QStringLiteral("Numer / rodzaj"), QStringLiteral("Kontrahent / adres"),
                   QStringLiteral("NIP / REGON"), QStringLiteral(u"Data wyst. / sprzedaży"), QStringLiteral("Netto"),
                   QStringLiteral("Stawka"), QStringLiteral("VAT"), QStringLiteral("Brutto"),
                   QStringLiteral(u"Do zapłaty / forma")});
    else
        SetTitles({QStringLiteral("Lp"), QStringLiteral("Numer"), QStringLiteral("Kontrahent"),
                   QStringLiteral("NIP"), QStringLiteral("Data"), QStringLiteral("Netto"), QStringLiteral("Stawka"),
                   QStringLiteral("VAT"), QStringLiteral("Brutto"), QStringLiteral(u"Do zapłaty")});
}

// Formats each distinct date once and then answers from m_dateTexts. The result refers to an entry
// of that cache, so copy it if it must outlast another call, which may insert, or the clearing at
// the next fill.
const QString &TeModulRejestrSprzedazy::DateText(double date)
{
    auto it = m_dateTexts.constFind(date);
    if (it == m_dateTexts.constEnd())
        it = m_dateTexts.insert(date, FormatDateShort(date));
    return it.value();
}

void TeModulRejestrSprzedazy::CollectItems(TStringsWithObjects &strings)
{
    // The full-data box only asks for a refill, so the titles are set again here, before FormatRow
    // reads the same box for the cells.
    SetLayoutTitles();
    // The cache starts empty for each fill and so holds no dates left from an earlier period.
    m_dateTexts.clear();
    // Both masks start at 0 and stay 0 when no box of their group is ticked. Unsettled and cash
    // ticked together give payment 1 + 4 = 5.
    int payment = 0, kinds = 0;
    if (cbNieRozliczone->isChecked())
        payment |= 1;
    if (cbRozliczone->isChecked())
        payment |= 2;
    if (cbGotowkowe->isChecked())
        payment |= 4;
    if (cbPrzelewem->isChecked())
        payment |= 8;
    // The bit of a kind follows from its place in the list below: invoices 1, bills 2, pro-formas
    // 4, receipts 8, corrections 16, up to EU invoices 128. Invoices with corrections give 1 + 16
    // = 17. Changing the order changes what the selection is asked for.
    int bit = 1;
    for (QCheckBox *b : {cbFaktury, cbRachunki, cbProFormy, cbParagony, cbKorekty, cbFaWewnetrzne, cbFaVATmarza,
                         cbFaUnijne}) {
        if (b->isChecked())
            kinds |= bit;
        bit <<= 1;
    }
    TDocumentTexts texts;
    const TOkres period = belka->GetRange();
    texts.From = period.Start;
    texts.To = period.End;
    SelectDokumentyToStrings(InvoicesList(), strings, payment, false, false, texts, kinds);
}

void TeModulRejestrSprzedazy::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    auto *d = dynamic_cast<TCustomFaktura *>(object);
    if (!d)
        return;
    Money net, vat, gross;
    // The gross is rounded before the payments are taken off: 123.00 with 100.00 paid leaves
    // 23.00, and an overpaid document comes out negative.
    d->GetTotals(net, vat, gross);
    // The summary is current after the totals: the remainder from it.
    const Money remaining = RoundMoney(gross) - d->GetPaidAmount();
    const TListAmounts a(*d);
    const TDane &k = d->DaneKontrahenta;
    if (!cbPelneDane->isChecked()) {
        row.SetCell(1, u"<b></>" % EscapeMarkup(d->Number()));
        row.SetCell(2, EscapeMarkup(DaneDisplayName(k)));
        row.SetCell(3, EscapeMarkup(k.NIP));
        row.SetCell(4, kCellRight % DateText(d->IssueDate()));
        row.SetCell(5, kCellRightBold % a.Cell(net, MoneyHtmlCell));
        // The short layout has room for one rate only. The first rate is remembered while the rows
        // are counted, and it is shown only if the count ends at 1; with two rates, or none, the
        // cell stays empty.
        QString rate;
        int rates = 0;
        ForEachVatRow(*d, [&](const TPodsumowanieStawek &r) {
            if (++rates == 1)
                rate = VatRateText(r.Stawka);
        });
        row.SetCell(6, rates == 1 ? rate : QString());
        row.SetCell(7, kCellRightBold % a.Cell(vat, MoneyPriceHtml));
        row.SetCell(8, kCellRightBold % a.Cell(gross, MoneyHtmlCell));
        row.SetCell(9, kCellRight % a.Remaining(remaining, MoneyTextOrEmpty));
    } else {
        row.SetCell(1, TwoLines(d->Number(), d->GetKindName()));
        row.SetCell(2, TwoLines(DaneDisplayName(k), DaneAddressLine(k)));
        row.SetCell(3, TwoLines(k.NIP, k.Regon));
        // Held as a copy, not a reference, because the DateText call for the issue date below may
        // add to the cache. A document dated by month shows the month and year instead of a day.
        const QString sale = d->SaleDateAsMonth() ? FormatDateTime(u"mmmm yyyy", d->SaleDate())
                                           : DateText(d->SaleDate());
        row.SetCell(4, kCellRight % CellTwoLines(0, DateText(d->IssueDate()), sale, true));
        // The first line of each cell is the document's total, with a dash in the rate column;
        // each VAT row then adds one line to all four cells, so a document with two rates has
        // three lines in each.
        QString nets = kCellRightBold % a.Cell(net, MoneyHtmlCell), rates = kCellRightBold % u"-",
                vats = kCellRightBold % a.Cell(vat, MoneyHtmlCell), grosses = kCellRightBold % a.Cell(gross, MoneyHtmlCell);
        // Without a rate the rows' złoty columns hold the currency's amounts
        // (counted at 1): named so.
        ForEachVatRow(*d, [&](const TPodsumowanieStawek &r) {
            // Shows the change a correction makes: 80.00 now against 100.00 before gives -20.00.
            // Where the amount before is zero, the row shows its full amount. VAT and gross are
            // worked out in the same way.
            nets += Br % a.Cell(r.NettoPln - r.PrzedKorektaNettoPln, MoneyHtmlCell);
            rates += Br % VatRateText(r.Stawka);
            vats += Br % a.Cell(r.KwotaPln - r.PrzedKorektaKwotaPln, MoneyPriceHtml);
            grosses += Br % a.Cell(r.BruttoPln - r.PrzedKorektaBruttoPln, MoneyHtmlCell);
        });
        row.SetCell(5, nets);
        row.SetCell(6, rates);
        row.SetCell(7, vats);
        row.SetCell(8, grosses);
        row.SetCell(9, kCellRight % CellTwoLines(0, a.Remaining(remaining, MoneyTextOrEmpty), EscapeMarkup(d->PaymentForm()), true));
    }
    // Adds the plain amounts under their column numbers, alike for both layouts. The rate in
    // column 6 has no sum, and the remainder is added even when column 9 is hidden.
    a.AddTo(sums[5], net);
    a.AddTo(sums[7], vat);
    a.AddTo(sums[8], gross);
    a.AddTo(sums[9], remaining);
}

void TeModulRejestrSprzedazy::AfterFill()
{
    if (cbPodsumujStawkiVAT->isChecked()) {
        // The register stays usable when the summary cannot be made.
        try {
            AddVatSummaryRow();
        } catch (...) {
        }
    }
    // Called with both states of the box, so clearing it brings the column back. Only the display
    // changes: column 9 is filled and summed either way.
    ShowGridColumn(!cbUkryjNieFiskalne->isChecked(), sg, 9);
}

// Puts a row with the amounts per VAT rate just above the totals row. It needs a filled grid whose
// last row is the totals, and m_items holding the documents of that fill.
void TeModulRejestrSprzedazy::AddVatSummaryRow()
{
    const int footer = sg->RowCount() - 1;
    // Adds one row at the end and swaps it with the totals. With 12 rows, footer is 11; the grid
    // grows to 13, the new row comes to 11 and the totals go to 12, so they remain the last row.
    sg->SetRowCount(footer + 2);
    sg->MoveRow(footer + 1, footer);
    sg->ClearRow(footer);
    // A work list that only gathers the documents listed for the call below. They belong to the
    // invoices list, so nothing here frees them.
    const std::unique_ptr<tVqxList> documents = tVqxList::CreateWorkList();
    for (const auto &entry : m_items)
        if (auto *d = dynamic_cast<TFaktura *>(entry.Object))
            documents->AddRaw(d);
    const std::unique_ptr<tVqxList> rows = tVqxList::CreateWorkList();
    SumVatSummaries(*documents, *rows);
    // Each value is put after a line break, so all four cells begin with an empty line, level with
    // the caption in column 2, and the rates follow below it.
    QString nets, rates, vats, grosses;
    for (qsizetype i = 0; i < rows->RawCount(); ++i) {
        const auto *r = dynamic_cast<const TPodsumowanieStawek *>(rows->RawItem(i));
        if (!r)
            continue;
        nets += Br % MoneyHtmlCell(r->NettoPln - r->PrzedKorektaNettoPln);
        rates += Br % VatRateText(r->Stawka);
        vats += Br % MoneyHtmlCell(r->KwotaPln - r->PrzedKorektaKwotaPln);
        grosses += Br % MoneyHtmlCell(r->BruttoPln - r->PrzedKorektaBruttoPln);
    }
    // The summary rows were made for this call alone and are released once their figures are in
    // the strings; r must not be used after this point.
    rows->FreeItems();
    sg->SetCell(footer, 2, kCellRight % u"Podsumowanie stawek VAT:");
    sg->SetCell(footer, 5, kCellRightBold % nets);
    sg->SetCell(footer, 6, kCellRightBold % rates);
    sg->SetCell(footer, 7, kCellRightBold % vats);
    sg->SetCell(footer, 8, kCellRightBold % grosses);
}

// Raises the module's selection message instead of returning null, so the callers use the result
// without a test. It also makes the invoice the current one of the invoices list.
TFaktura *TeModulRejestrSprzedazy::SelectedFaktura()
{
    auto *d = dynamic_cast<TFaktura *>(GridSelectedObject(sg));
    if (!d)
        RaiseError(SelectionError());
    InvoicesList()->SetCurrent(d);
    return d;
}

void TeModulRejestrSprzedazy::bDrukujRejestrSprzedazyClick()
{
    QString subtitle = CurrentUserShortHtml();
    const TOkres period = belka->GetRange();
    // The dates come from the filter bar at the time of printing, under the short details of the
    // user.
    subtitle += u"<br>za okres: " % DateRangeLongText(period.Start, period.End);
    PrintGridEx(sg, QStringLiteral(u"Rejestr sprzedaży"), subtitle, true, 2);
}

void TeModulRejestrSprzedazy::bZapiszRejestrSprzedazyDoPlikuClick()
{
    const QString fileName = UiHooks().AskSaveFileName(
        QStringLiteral("Zapisz"), WithTrailingBackslash(DefaultDataBaseFolder()) + QStringLiteral("Rejestr sprzedazy.txt"),
        QStringLiteral(u"Pliki tekstowe|*.txt|Strony HTML|*.htm;*.html|Arkusze|*.xls|Dokumenty|*.doc|"
                       u"Pliki CSV|*.csv|Inne pliki|*.*"));
    // An empty name means no file was chosen; nothing is written and no message appears.
    if (fileName.isEmpty())
        return;
    SaveRegisterToFile(fileName);
}

// The file name alone decides the format: HTML page, cleaned tab text or raw tab fields. Names are
// compared in lower case, so "REJESTR.HTM" and "rejestr.htm" give the same. A failed write raises
// an error with the file name.
void TeModulRejestrSprzedazy::SaveRegisterToFile(const QString &fileName)
{
    const QString lower = fileName.toLower();
    QStringList lines;
    lines.reserve(sg->RowCount());
    // The rows a slice at a time; the file is written whole after the last.
    const QString progress = QStringLiteral(u"Zapisuję plik ") + QFileInfo(fileName).fileName();
    // The spreadsheet and word-processor programs open the same HTML page.
    if (lower.contains(u".htm") || lower.contains(u".xls") || (!lower.contains(u".csv") && lower.contains(u".doc"))) {
        GridHtmlPageHead(lines, windowTitle(), belka->GetPeriodText());
        const std::vector<int> columns = GridDisplayColumns(*sg);
        // The row function appends to lines and reads columns by reference, so it has to have run
        // for all rows before the page end is added and the lines are joined.
        ForGridRowsInSteps(*sg, progress,
                           [&](const TVqxGrid &grid, int row) { lines << GridHtmlRow(grid, row, columns); });
        lines << GridHtmlPageEnd();
    } else {
        // "rejestr.txt" gives cleaned text and "rejestr.csv" keeps the cell markup; both are
        // separated by TAB. A name with no known ending is treated like the text file.
        const bool clean = !lower.contains(u".csv");
        // Hidden columns are left out, so with the amounts to pay hidden the file lacks column 9
        // as well.
        std::vector<int> columns;
        for (int col = 0; col < sg->ColCount(); ++col)
            if (!sg->IsHiddenColumn(col))
                columns.push_back(col);
        ForGridRowsInSteps(*sg, progress,
                           [&](const TVqxGrid &grid, int row) { lines << TabRow(grid, row, columns, clean); });
    }
    if (!SaveTextFile(fileName, lines.join(QStringLiteral("\r\n"))))
        RaiseError(QStringLiteral(u"Nie udało się zapisać pliku ") + fileName);
}

void TeModulRejestrSprzedazy::Pokaszczegyfaktury1Click()
{
    TFaktura *d = SelectedFaktura();
    // The description made for the list is HTML, so it is turned into plain text before the
    // invoice lines are put under it.
    UiHooks().MessageDialog(HtmlToText(d->OpisHtmlDoListy()) + QStringLiteral("\r\n") + d->GetLinesText());
}

void TeModulRejestrSprzedazy::Drukujduplikatfaktury1Click() { SelectedFaktura()->PrintDuplicate(); }

void TeModulRejestrSprzedazy::Drukujfakturjeszczeraz1Click() { SelectedFaktura()->Drukuj(); }

void TeModulRejestrSprzedazy::Usutfakturzlisty1Click()
{
    // The question is built from the invoice before the deletion starts. After a true result d may
    // no longer exist, so nothing below touches it; the refill also takes its row out of the grid.
    TFaktura *d = SelectedFaktura();
    if (DeleteDocumentAsked(InvoicesList(), d,
                            QStringLiteral(u"Czy usunąć fakturę z listy, na zawsze i definitywnie?\r\n") +
                                d->OpisHtmlDoListy()))
        RefreshList();
}

// Sets the settled and unsettled boxes and all eight kinds, then fills the grid once. The cash and
// transfer boxes and the period are not touched, so they go on narrowing the result of a preset.
void TeModulRejestrSprzedazy::ApplyPreset(bool paid, bool unpaid, std::initializer_list<QCheckBox *> kindsOn)
{
    m_presetting = true;
    cbRozliczone->setChecked(paid);
    cbNieRozliczone->setChecked(unpaid);
    // Kinds not named in kindsOn are cleared, so nothing of an earlier choice of kinds remains.
    for (QCheckBox *b : {cbFaktury, cbRachunki, cbProFormy, cbParagony, cbKorekty, cbFaWewnetrzne, cbFaVATmarza,
                         cbFaUnijne})
        b->setChecked(std::find(kindsOn.begin(), kindsOn.end(), b) != kindsOn.end());
    // Lowered before RefreshList, so that later clicks on the boxes refill the grid again.
    m_presetting = false;
    RefreshList();
}

void TeModulRejestrSprzedazy::Fakturyzapacone1Click() { ApplyPreset(true, false, {cbFaVATmarza, cbFaUnijne}); }

void TeModulRejestrSprzedazy::Fakturyniezapacone1Click() { ApplyPreset(false, true, {cbFaVATmarza, cbFaUnijne}); }

// With both settled and unsettled off, the first two payment bits are 0. Only the boxes change
// here; the period stays as the filter bar has it.
void TeModulRejestrSprzedazy::Fakturyztegomiesica1Click()
{
    ApplyPreset(false, false, {cbFaktury, cbFaWewnetrzne, cbFaVATmarza, cbFaUnijne});
}

void TeModulRejestrSprzedazy::Korekty1Click()
{
    ApplyPreset(false, false, {cbKorekty, cbFaktury, cbFaVATmarza, cbFaUnijne});
}

void RegisterSalesRegisterModule() { RegisterModuleForm(233, FormClassOf<TeModulRejestrSprzedazy>()); }
