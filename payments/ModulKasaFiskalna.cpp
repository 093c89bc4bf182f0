/*
 * Fills a grid with fiscal reports and runs the commands on them. CollectItems hands the filter
 * bar's period to CollectRaportyFiskalne, which picks the matching reports, and FormatRow turns
 * each into cells and adds it to the footer sums. The commands that add, edit or delete check the
 * user's right, work on the shared list from FiscalReportsList and end with RefreshList, so the
 * grid is built again from the list's new state. RegisterKasaFiskalnaParts ties the module to its
 * number and must run before it can be opened that way.
 */
#include "payments/ModulKasaFiskalna.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/TextMarkup.h"
#include "core/VatRates.h"
#include "documents/DocumentsParts.h"
#include "data/SmallRows.h"
#include "documents/DocumentLists.h"
#include "app/ListModuleParts.h"
#include "documents/DocumentListParts.h"
#include "documents/SmallDocuments.h"
#include "payments/NowyRaportFiskalny.h"
#include "app/GridService.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "app/Permissions.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QStringBuilder>

#include <memory>

namespace {

const QString kBr = QStringLiteral("<br>");

} // namespace

void CollectRaportyFiskalne(tVqxList *list, TDateTime from, TDateTime to, TStringsWithObjects &strings)
{
    // Cleared before the null test, so a missing list gives an empty result and not the rows of an
    // earlier call.
    strings.clear();
    if (!list)
        return;
    const qsizetype count = list->Count();
    // Both bounds and the report's date lose their time of day before they are compared. With a
    // period of 3 to 5 March, a report of 5 March 14:30 counts as 5 March and is kept.
    const TDateTime first = DateOnly(from), last = DateOnly(to);
    for (qsizetype i = 0; i < count; ++i) {
        auto *report = dynamic_cast<TRaportFiskalny *>(list->GetItem(i));
        if (!report)
            continue;
        const TDateTime day = DateOnly(report->ReportDate());
        if ((from != 0 && day < first) || (to != 0 && day > last))
            continue;
        // The text stays empty because FormatRow builds the cells from the object; the pointer
        // still belongs to the list.
        strings.append({QString(), report});
    }
}

TeModulKasaFiskalna::TeModulKasaFiskalna(QWidget *parent) : TeModulListy(parent)
{
    setObjectName(QStringLiteral("TeModulKasaFiskalna"));
    setWindowTitle(QStringLiteral("Kasa Fiskalna"));

    pPrzyciski = new TvqxPanel(this, alLeft);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    pPrzyciski->setFixedWidth(150);
    AddCommandLabel(pPrzyciski, "bNowy", QStringLiteral("Nowy raport"), b_Dodaj, [this] { bNowyClick(); });
    SetNewDocumentCommand([this] { bNowyClick(); });
    AddCommandLabel(pPrzyciski, "bEdytuj", QStringLiteral("Edytuj"), b_Write, [this] { bEdytujClick(); });
    AddCommandLabel(pPrzyciski, "bDrukujWykaz", QStringLiteral("Wykaz"), b_Drukuj_Wykaz,
                    [this] { bDrukujWykazClick(); });
    AddCommandLabel(pPrzyciski, "bZapiszTXT", QStringLiteral("Zapisz jako tekst"), b_Tekst, [this] { ExportToTxt(); });
    AddCommandLabel(pPrzyciski, "bZapiszHTML", QStringLiteral("Zapisz jako HTML"), b_Tekst, [this] { ExportToHtml(); });
    AddCommandLabel(pPrzyciski, "bUsun", QStringLiteral(u"Usuń"), b_Usun, [this] { bUsunClick(); });
    // The button panel was created after the grid and so stands above it among the siblings; this
    // puts the grid back on top.
    sg->raise();

    // The order of the titles fixes the column numbers used in FormatRow, in the sums and in
    // StretchColumn. The untitled column 3 holds the captions of the breakdown.
    SetTitles({QStringLiteral("Lp"), QStringLiteral("Data"), QStringLiteral("Numer"), QString(),
               kCellRight % QStringLiteral("Netto"), kCellRight % QStringLiteral("VAT"), kCellRight % QStringLiteral("Brutto")});
}

tVqxList *TeModulKasaFiskalna::List() const { return FiscalReportsList(); }

QString TeModulKasaFiskalna::SelectionError() const
{
    return QStringLiteral(u"Zaznacz na liście raport kasy fiskalnej!");
}

void TeModulKasaFiskalna::CollectItems(TStringsWithObjects &strings)
{
    const TOkres period = belka->GetRange();
    CollectRaportyFiskalne(FiscalReportsList(), period.Start, period.End, strings);
}

void TeModulKasaFiskalna::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    auto *report = dynamic_cast<TRaportFiskalny *>(object);
    if (!report)
        return;
    const Money net = report->GetNetTotal(), vat = report->GetVatTotal(), gross = report->GetGrossTotal();
    row.SetCell(1, kCellRight % QStringLiteral("<b>") % FormatDateShort(report->ReportDate()) % QStringLiteral("</b>"));
    row.SetCell(2, EscapeMarkup(report->Number()));
    // The four cells are built line by line in step: line one has the totals, line two the
    // breakdown's heading beside blanks, then one line for each rate used. Every string must get
    // the same number of breaks, or the amounts slip away from their captions.
    QString label = QStringLiteral("&nbsp;") % kBr % QStringLiteral("- w tym:");
    QString nets = MoneyToText(net) % kBr % QStringLiteral("&nbsp;");
    QString vats = QStringLiteral("<b>") % MoneyToText(vat) % QStringLiteral("</b>") % kBr % QStringLiteral("&nbsp;");
    QString grosses = MoneyToText(gross) % kBr % QStringLiteral("&nbsp;");
    for (int rate = 0; rate < TRaportFiskalny::RateCount; ++rate) {
        // A rate with no net amount is left out of all four columns. With amounts only in rates 0
        // and 2, the row has four lines.
        if (report->GetNet(rate) == Money())
            continue;
        label += kBr % FiscalSlotCaption(rate);
        nets += kBr % MoneyToText(report->GetNet(rate));
        // Only the first three slots show a VAT amount; later ones get a blank that still takes up
        // the line.
        vats += kBr % (rate < 3 ? QStringLiteral("<b>") % MoneyToText(report->GetVat(rate)) % QStringLiteral("</b>")
                                : QStringLiteral("&nbsp;"));
        grosses += kBr % MoneyToText(report->GetGross(rate));
    }
    row.SetCell(3, kCellRight % label);
    row.SetCell(4, kCellRight % nets);
    row.SetCell(5, kCellRight % vats);
    row.SetCell(6, kCellRight % grosses);
    sums[4] += net;
    sums[5] += vat;
    sums[6] += gross;
}

TRaportFiskalny *TeModulKasaFiskalna::SelectedReport() { return SelectedAs<TRaportFiskalny>(); }

void TeModulKasaFiskalna::bNowyClick()
{
    RequireRight(FiscalReportsList(), TRight::Add);
    // The blank report is owned by the pointer handed over, so nothing here has to free it.
    EditAndAdd(*FiscalReportsList(), std::make_unique<TRaportFiskalny>());
    RefreshList();
}

void TeModulKasaFiskalna::bEdytujClick()
{
    // The result is used without a null test, so this relies on SelectedAs not returning when no
    // report is chosen.
    TRaportFiskalny *report = SelectedReport();
    RequireRight(FiscalReportsList(), TRight::Edit);
    report->Edytuj();
    RefreshList();
}

void TeModulKasaFiskalna::bUsunClick()
{
    TRaportFiskalny *report = SelectedReport();
    RequireRight(FiscalReportsList(), TRight::Delete);
    ConfirmAndRemove(*FiscalReportsList(), report);
    RefreshList();
}

void TeModulKasaFiskalna::bDrukujWykazClick() { PrintListing(QStringLiteral(u"Wykaz raportów fiskalnych")); }

void RegisterKasaFiskalnaParts()
{
    DocumentsServices().EditRaportFiskalny.Register([](tVqxObject *object) {
        return EditRaportFiskalny(dynamic_cast<TRaportFiskalny *>(object));
    });
    RegisterModuleForm(251, FormClassOf<TeModulKasaFiskalna>());
}
