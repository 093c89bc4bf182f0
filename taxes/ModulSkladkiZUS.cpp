/*
 * Lists the monthly ZUS contribution records of the period chosen in the filter bar and runs the
 * commands on them. On a refresh CollectItems picks the records and FormatRow turns each into a
 * row and adds its amounts to the footer sums. The commands work on the shared SkladkiZUSList, and
 * those that add, edit or delete a record end with RefreshList so that the grid follows. Filling
 * the grid can itself add a record, the one for last month.
 */
#include "taxes/ModulSkladkiZUS.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/DataCommit.h"
#include "data/DataLayerStartup.h"
#include "payments/PaymentsParts.h"
#include "data/VqxList.h"
#include "app/ListModuleParts.h"
#include "documents/DocumentListParts.h"
#include "app/GridService.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "taxes/SkladkiZUS.h"
#include "ui/ClickableLabel.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QStringBuilder>

namespace {

// These prefixes go in front of the text they format, in the titles as well as in the cells, so a
// caption and the amounts below it are both set to the right.
const QString kRight = QStringLiteral("<p align=\"alRight\"></>");
const QString kRightBold = QStringLiteral("<p align=\"alRight\"></><b></>");

} // namespace

TeModulSkladkiZUS::TeModulSkladkiZUS(QWidget *parent) : TeModulListy(parent)
{
    setObjectName(QStringLiteral("TeModulSkladkiZUS"));
    setWindowTitle(QStringLiteral("ZUS"));

    pPrzyciski = new TvqxPanel(this, alLeft);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    pPrzyciski->setFixedWidth(210);
    AddCommandLabel(pPrzyciski, "bNowyMiesiac", QStringLiteral(u"Nowy miesiąc"), b_Dodaj,
                    [this] { bNowyMiesiacClick(); });
    SetNewDocumentCommand([this] { bNowyMiesiacClick(); });
    AddCommandLabel(pPrzyciski, "bEdytujMiesiac", QStringLiteral(u"Edytuj"), b_Write,
                    [this] { bEdytujMiesiacClick(); });
    AddCommandLabel(pPrzyciski, "bDrukuj", QStringLiteral(u"Zapłać przelewem"), b_Przelew_ZUS,
                    [this] { bDrukujClick(); });
    AddCommandLabel(pPrzyciski, "vqxClickableLabel2", QStringLiteral(u"Składki za wybrany miesiąc"), b_Kalendarz,
                    [this] { vqxClickableLabel2Click(); });
    AddCommandLabel(pPrzyciski, "vqxClickableLabel1", QStringLiteral(u"Wykaz składek"), b_Drukuj_Wykaz,
                    [this] { vqxClickableLabel1Click(); });
    AddCommandLabel(pPrzyciski, "bWgore", QStringLiteral(u"W górę"), b_W_Gore, [this] { bWgoreClick(); });
    AddCommandLabel(pPrzyciski, "bWdol", QStringLiteral(u"W dół"), b_W_Dol, [this] { bWdolClick(); });
    AddCommandLabel(pPrzyciski, "bUsun", QStringLiteral(u"Usuń"), b_Usun, [this] { bUsunClick(); });
    sg->raise();

    // The position in this list is the column number used by FormatRow: "Lp" is 0, "Emerytalna" 2,
    // "Uwagi" 12, which is also the StretchColumn. Moving a title means changing those numbers
    // too.
    SetTitles({QStringLiteral("Lp"), QStringLiteral(u"Miesiąc"), kRight % QStringLiteral("Emerytalna"),
               kRight % QStringLiteral("Rentowa"), kRight % QStringLiteral("Chorobowa"),
               kRight % QStringLiteral("Wypadkowa"), kRight % QStringLiteral(u"Społeczne (51)"),
               kRight % QStringLiteral("Zdrowotna (52)"), kRight % QStringLiteral("Zdrowotna odl."),
               kRight % QStringLiteral("FP (53)"), QStringLiteral(u"Termin"), QStringLiteral(u"Zapłacono"),
               QStringLiteral("Uwagi")});
}

tVqxList *TeModulSkladkiZUS::List() const { return &SkladkiZUSList(); }

QString TeModulSkladkiZUS::SelectionError() const
{
    return QStringLiteral(u"Zaznacz na liście jakieś składki miesiąc!");
}

// The missing record is made before the filter runs, so it can appear in this same pass if the
// period covers last month.
void TeModulSkladkiZUS::CollectItems(TStringsWithObjects &strings)
{
    // The record of last month the program enters by itself (and says so)
    // is kept at once, whatever the user answers about its amounts.
    CommitOwnStep(SkladkiZUSList(), [] { FindOrCreateSkladkiZUS(AddMonths(-1, Today())); });
    const TOkres period = belka->GetRange();
    QList<TSkladkiZUS *> records;
    // The end of the period is passed before its start.
    FilterSkladkiZUS(records, period.End, period.Start);
    strings.clear();
    // The text of each pair stays empty because FormatRow writes the whole row from the object.
    for (TSkladkiZUS *r : records)
        strings.append({QString(), r});
}

// An object of another class leaves its row unwritten and adds nothing to the sums.
void TeModulSkladkiZUS::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    auto *r = dynamic_cast<TSkladkiZUS *>(object);
    if (!r)
        return;
    row.SetCell(1, QStringLiteral("<b></>") % FormatDateTime(u"mmmm yyyy", r->MonthStart()));
    // One table feeds both the cell and the footer sum of a column, so the two cannot drift apart.
    // Bold marks the totals, columns 6, 7 and 9. Two records with 100.00 and 250.00 in column 6
    // raise sums[6] by 350.00.
    const struct {
        int Column;
        Money Amount;
        bool Bold;
    } amounts[] = {{2, r->Amount(szEmerytalna), false},   {3, r->Amount(szRentowa), false},
                   {4, r->Amount(szChorobowa), false},    {5, r->Amount(szWypadkowa), false},
                   {6, r->SocialTotal(), true},          {7, r->HealthTotal(), true},
                   {8, r->Amount(szZdrowotnaOdl), false}, {9, r->LabourFundTotal(), true}};
    for (const auto &a : amounts) {
        row.SetCell(a.Column, (a.Bold ? kRightBold : kRight) % MoneyToText(a.Amount));
        sums[a.Column] += a.Amount;
    }
    // A paid record shows its due date plainly; an unpaid one gets the markup of DueDateHtml, and
    // its payment date in the next column stays empty.
    row.SetCell(10, r->Paid() ? FormatDateShort(r->PaymentDue()) : DueDateHtml(r->PaymentDue()));
    row.SetCell(11, r->Paid() ? FormatDateShort(r->PaymentDate()) : QString());
    // Remarks are plain text, so they are escaped; otherwise a character such as "<" would be read
    // as cell markup.
    row.SetCell(12, EscapeMarkup(r->Remarks()));
}

TSkladkiZUS *TeModulSkladkiZUS::SelectedRecord() { return SelectedAs<TSkladkiZUS>(); }

void TeModulSkladkiZUS::bNowyMiesiacClick()
{
    NewSkladkiZUS();
    RefreshList();
}

void TeModulSkladkiZUS::bEdytujMiesiacClick()
{
    SelectedRecord()->Edytuj();
    RefreshList();
}

void TeModulSkladkiZUS::bUsunClick()
{
    TSkladkiZUS *r = SelectedRecord();
    if (UiHooks().MessageDialog(QStringLiteral(u"Czy na pewno usunąć ten wpis?\r\n") + r->GetKrotkaNazwa())) {
        // Remove hands the record over to the unique_ptr and reset destroys it before the grid is
        // filled again. From here on r must not be used.
        std::unique_ptr<TVqxPersistent> removed = SkladkiZUSList().Remove(r);
        removed.reset();
    }
    RefreshList();
}

// Both moves pass the list as well as the grid, and the last argument chooses the direction: true
// is up, false is down.
void TeModulSkladkiZUS::bWgoreClick() { MoveGridItem(sg, &SkladkiZUSList(), SelectedRecord(), true); }

void TeModulSkladkiZUS::bWdolClick() { MoveGridItem(sg, &SkladkiZUSList(), SelectedRecord(), false); }

void TeModulSkladkiZUS::bDrukujClick()
{
    TSkladkiZUS *r = SelectedRecord();
    // The transfer gets the same three totals that the grid shows in bold, for the month of the
    // record.
    PaymentsServices().ShowNewPrzelewZUSFor(r->MonthStart(), r->SocialTotal(), r->HealthTotal(), r->LabourFundTotal());
    RefreshList();
}

void TeModulSkladkiZUS::vqxClickableLabel1Click() { PrintListing(QStringLiteral(u"Wykaz składek ZUS")); }

// Makes a record for the month of the period's start, provided the period has a start and holds no
// record yet. With a period from March to May and no records in it, only March gets one; a second
// click then ends in the error.
void TeModulSkladkiZUS::vqxClickableLabel2Click()
{
    const TOkres period = belka->GetRange();
    if (period.Start == 0)
        RaiseError(QStringLiteral(u"Wybierz miesiąc, za który wprowadzić składkę!"));
    QList<TSkladkiZUS *> records;
    FilterSkladkiZUS(records, period.End, period.Start);
    if (!records.isEmpty())
        RaiseError(QStringLiteral(u"W danym miesiącu można wprowadzić automatycznie tylko jedną płatność ZUS."));
    FindOrCreateSkladkiZUS(period.Start);
    RefreshList();
}

void RegisterZusContributionsModule() { RegisterModuleForm(245, FormClassOf<TeModulSkladkiZUS>()); }

void RegisterSkladkiZUSParts()
{
    // The start and free functions of the list are only handed over here as a pair, not called.
    RegisterSkladkiZUSClasses();
    AddDataLayerStep(StartSkladkiZUSList, FreeSkladkiZUSList);
    RegisterZusContributionsModule();
}
