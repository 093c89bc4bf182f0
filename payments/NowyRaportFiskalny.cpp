/*
 * Runs a modal dialog over one report and moves its amounts both ways between the report and a
 * grid of texts. The constructor lays out the controls and hangs the editing rules on the grid;
 * the first show fills the cells from the report, and from then on the grid's texts are the
 * working copy. The totals row is computed from those texts and is never read back. OK reads every
 * amount strictly before the first setter runs, so a refused amount leaves the report as it was.
 */
#include "payments/NowyRaportFiskalny.h"

#include "core/VatRates.h"
#include "documents/SmallDocuments.h"
#include "ui/ColorButton.h"
#include "ui/Cp1250Input.h"
#include "ui/DateEdit.h"
#include "ui/DialogButtons.h"
#include "ui/DockLayout.h"
#include "ui/EditGrid.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QFormLayout>
#include <QLineEdit>

#include <memory>

// The report is borrowed: the pointer is kept but never deleted here, so the report must outlive
// the dialog. FormShow and bOKClick use it without a null test; EditRaportFiskalny makes that test
// beforehand.
TeNowyRaportFiskalny::TeNowyRaportFiskalny(TRaportFiskalny *report, QWidget *parent)
    : TVqxForm(parent), m_report(report)
{
    setWindowTitle(QStringLiteral("Raport kasy fiskalnej"));
    resize(520, 420);

    const TDialogButtons buttons = AddDialogButtons(this, "bOK", [this] { bOKClick(); });
    bOK = buttons.OK;
    bAnuluj = buttons.Cancel;

    auto *pGora = new QWidget(this);
    pGora->setObjectName(QStringLiteral("pGora"));
    SetAlign(pGora, alTop);
    auto *form = new QFormLayout(pGora);
    eData = new TvqxDateEdit(pGora);
    eData->setObjectName(QStringLiteral("eData"));
    eData->setMaximumWidth(140);
    form->addRow(QStringLiteral("Data raportu:"), eData);
    eNumer = new QLineEdit(pGora);
    eNumer->setObjectName(QStringLiteral("eNumer"));
    form->addRow(QStringLiteral("Numer raportu:"), eNumer);
    eUwagi = new QLineEdit(pGora);
    eUwagi->setObjectName(QStringLiteral("eUwagi"));
    form->addRow(QStringLiteral("Uwagi:"), eUwagi);
    pGora->setFixedHeight(pGora->sizeHint().height());

    sg = new TVqxEditGrid(this);
    sg->setObjectName(QStringLiteral("sg"));
    SetAlign(sg, alClient);
    sg->SetColCount(4);
    sg->SetRowCount(TotalsRow + 1);
    sg->SetFixedRows(1);
    sg->SetFixedFooters(1);
    sg->SetFixedCols(1);
    sg->RightColumns = {ColNetto, ColVat, ColBrutto};
    // No field keeps the VAT of 0 %, exempt and not subject sales.
    sg->CanEditCell = [](int row, int col) {
        // Row 3 is rate index 2, so this limit and the rate < 3 in FormShow are the same rule and
        // must change together.
        return row >= 1 && row <= TRaportFiskalny::RateCount && col >= ColNetto && col <= ColBrutto &&
               (col != ColVat || row <= 3);
    };
    // An amount is read by the typed-number rule: a text it refuses is
    // named and the cell keeps what it held; one typed with a '.' is written
    // again as the value taken, so the user sees which reading was taken.
    sg->ValidateCell = [this](int row, int col, QString &text) {
        const Money amount = CheckedCellAmount(row, col, text);
        if (TypedNumberHasDot(text))
            text = amount.HasAtMostTwoDecimals() ? MoneyToText(amount) : TypedNumberCellText(amount);
        return true;
    };
    sg->CellEdited = [this](int, int) { ComputeTotals(); };
    sg->SetOnClick([this] { ComputeTotals(); });
    const QStringList titles = {QStringLiteral("Stawka"), QStringLiteral("Netto"), QStringLiteral("VAT"),
                                QStringLiteral("Brutto")};
    for (int c = 0; c < titles.size(); ++c)
        sg->SetCell(0, c, sg->AlignmentMark(c) + titles.at(c));
    for (int r = 1; r <= TRaportFiskalny::RateCount; ++r)
        sg->SetCell(r, 0, FiscalSlotCaption(r - 1));
    sg->SetCell(TotalsRow, 0, QStringLiteral("<b>Razem</b>"));
    sg->SetColWidth(0, 70);
    for (int c = ColNetto; c <= ColBrutto; ++c)
        sg->SetColWidth(c, 130);

    for (QLineEdit *edit : {eNumer, eUwagi})
        edit->setValidator(new TCp1250Validator(edit));
}

// A window gets a show event each time it is shown again. The flag lets only the first one fill
// the grid, or typed entries would be overwritten by the report's. It is set before the call, so a
// FormShow that fails is not run a second time.
void TeNowyRaportFiskalny::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        GuardedCall([this] { FormShow(); });
    }
}

void TeNowyRaportFiskalny::FormShow()
{
    // Every amount cell is emptied first because the loop below gives no VAT to rate indexes 3 to
    // 5; their cells stay blank and count as 0 in the totals.
    for (int r = 1; r <= TotalsRow; ++r)
        for (int c = ColNetto; c <= ColBrutto; ++c)
            sg->SetText(r, c, QString());
    eData->SetDate(m_report->ReportDate());
    eNumer->setText(m_report->Number());
    eUwagi->setText(m_report->Remarks());
    for (int rate = 0; rate < TRaportFiskalny::RateCount; ++rate) {
        sg->SetText(rate + 1, ColNetto, MoneyToText(m_report->GetNet(rate)));
        if (rate < 3)
            sg->SetText(rate + 1, ColVat, MoneyToText(m_report->GetVat(rate)));
        sg->SetText(rate + 1, ColBrutto, MoneyToText(m_report->GetGross(rate)));
    }
    ComputeTotals();
}

// The lenient reader: a refused text falls back to 0, which lets the totals be computed at any
// moment. It raises nothing, so it must not be the only check before storing.
Money TeNowyRaportFiskalny::CellAmount(int row, int col) const { return TypedNumberDef(sg->Text(row, col).trimmed(), Money()); }

void TeNowyRaportFiskalny::ComputeTotals()
{
    for (int c = ColNetto; c <= ColBrutto; ++c) {
        Money sum;
        for (int r = 1; r <= TRaportFiskalny::RateCount; ++r)
            sum += CellAmount(r, c);
        sg->SetCell(TotalsRow, c, sg->AlignmentMark(c) + QStringLiteral("<b>") + MoneyToText(sum) + QStringLiteral("</b>"));
    }
}

Money TeNowyRaportFiskalny::CheckedCellAmount(int row, int col, const QString &text) const
{
    // The row must be 1 to 6, since row 1 is caption slot 0. The field name joins the column's
    // title and the rate's caption, so an error points at one cell.
    const QString field = sg->Text(0, col).trimmed() + QLatin1Char(' ') + FiscalSlotCaption(row - 1);
    return CheckedTypedNumber(text.trimmed(), field);
}

void TeNowyRaportFiskalny::bOKClick()
{
    // Every amount as it will be stored, or the report stays open naming
    // the cell that is no amount: nothing is written before all are read.
    for (int rate = 0; rate < TRaportFiskalny::RateCount; ++rate)
        for (int col = ColNetto; col <= ColBrutto; ++col)
            CheckedCellAmount(rate + 1, col, sg->Text(rate + 1, col));
    const TDateTime date = eData->CheckedDate();
    m_report->SetReportDate(date);
    m_report->SetNumber(eNumer->text());
    m_report->SetRemarks(eUwagi->text());
    for (int rate = 0; rate < TRaportFiskalny::RateCount; ++rate) {
        // The strict pass above has accepted these same texts. For rate indexes 3 to 5 the VAT
        // cell cannot be edited and is blank, so SetVat gets 0.
        m_report->SetNet(rate, CellAmount(rate + 1, ColNetto));
        m_report->SetVat(rate, CellAmount(rate + 1, ColVat));
        m_report->SetGross(rate, CellAmount(rate + 1, ColBrutto));
    }
    SetModalResult(mrOk);
}

bool EditRaportFiskalny(TRaportFiskalny *report)
{
    // Without a report no dialog appears and the answer is the same as for a cancelled one.
    if (!report)
        return false;
    std::unique_ptr<TeNowyRaportFiskalny> form(CreateForm<TeNowyRaportFiskalny>(report));
    return form->ShowModal() == mrOk;
}
