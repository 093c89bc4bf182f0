/*
 * Shows one month of a lump-sum revenue register as a grid of entries with a panel of settlement
 * figures beside it, and wires the commands that work on that month. The constructor builds the
 * controls and ties each command to a handler. Most handlers that change data check the right and
 * the closed state first, call the register or an entry dialog, then call RefreshList. ShowMonth
 * recomputes an open month before it reads any figure, so edits show up in the totals, while a
 * closed month is shown with the amounts it already holds. Transfers and printouts take their
 * amounts from the same month object.
 */
#include "taxes/ModulRyczalt.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/Money.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "payments/PaymentsParts.h"
#include "app/ListModuleMenu.h"
#include "documents/DocumentListParts.h"
#include "app/GridService.h"
#include "app/ModuleRegistry.h"
#include "app/Permissions.h"
#include "taxes/NowyWpisRyczalt.h"
#include "taxes/Ryczalt.h"
#include "taxes/SkladkiZUS.h"
#include "ui/ClickableLabel.h"
#include "ui/SlotGuard.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QMenu>
#include <QStringBuilder>

#include <variant>

namespace {

using LumpSum = TLumpSumMonthAmount;

// Used where the month as a whole is worked on: both imports, the recomputation and the third text
// in Texts(). The message below serves adding and editing entries.
const QString kRyczaltMonthClosed = QStringLiteral(u"Miesiąc jest już zamknięty!");
const QString ClosedEntries = QStringLiteral(u"Ten miesiąc jest już zamknięty!");

// The grid's columns.
enum {
    // Starts at 1 because column 0 holds the ordinal number. The order must match the titles set
    // in the constructor and the cells built in FormatRow, which are placed by position and not by
    // these names.
    colDataWpisu = 1,
    colDataSprzedazy,
    colNumer,
    col20,
    col17,
    col85,
    col55,
    col3,
    colRazem,
    col10,
    colUwagi,
    colKontrahent,
    colTresc
};

// The categories in the order of the figures: revenue and tax labels, the
// month's field of each and the caption.
struct TCategoryFigure {
    // Names of the two labels, given to AddFigure when the panel is built and to SetFigure when a
    // month is shown, so both places must read them from this table.
    const char *Obrot;
    const char *Podatek;
    // A number from 1 to 6, the same numbering that FormatRow passes to Revenue().
    TLumpSumCategory Field; // the category (TLumpSumMonthAmount::CategoryRevenue, CategoryTax)
    const char16_t *Caption;
};
// Runs from the lowest rate to the highest, with 10% last under category 6, because the grid also
// keeps that rate outside its total column.
const TCategoryFigure kCategories[] = {
    {"lbObrot30", "lbPodatek30", 1, u"3%"},  {"lbObrot55", "lbPodatek55", 2, u"5,5%"},
    {"lbObrot85", "lbPodatek85", 3, u"8,5%"}, {"lbObrot17", "lbPodatek17", 4, u"17%"},
    {"lbObrot20", "lbPodatek20", 5, u"20%"}, {"lbObrot10", "lbPodatek10", 6, u"10%"},
};

// A figure's amount: the register's own or one taken from the ZUS record.
using TLumpSumFigureField = std::variant<TLumpSumMonthAmount::Slot, TZusMonthField::Slot>;

// The single figures under the categories.
const TMonthFigure<TLumpSumFigureField> kRyczaltFigures[] = {
    {"lbPrzychodMc", u"Przychód razem:", LumpSum::Revenue},
    {"lbDochodZUSOdlMc", u"Odliczenie ZUS:", LumpSum::ZusDeduction},
    {"lbDochodOdlMc", u"Inne odliczenia od przychodu:", LumpSum::RevenueDeductions},
    {"lbDochodMcNetto", u"Przychód netto:", LumpSum::NetRevenue},
    {"lbPodatek", u"Podatek:", LumpSum::Tax},
    {"lbZdrowotnaOdlMc", u"Zdrowotne do odliczenia:", TZusMonthField::zmZdrowotnaOdl},
    {"lbOdliczeniaPodMc", u"Inne odliczenia od podatku:", LumpSum::TaxDeductions},
    {"lbPodatekDoZaplaty", u"Podatek do zapłaty:", LumpSum::TaxDue},
    {"lbZUS51", u"ZUS - konto 51:", TZusMonthField::zmKonto51},
    {"lbZUS52", u"ZUS - konto 52:", TZusMonthField::zmKonto52},
    {"lbZUS53", u"ZUS - konto 53:", TZusMonthField::zmKonto53},
};

const std::vector<TModuleCommandGroup<TeModulRyczalt>> &ryczaltPopupCommands()
{
    using M = TeModulRyczalt;
    // Built once, on the first call, and shared by later instances. That works because the lambdas
    // capture nothing and receive the module as an argument.
    static const std::vector<TModuleCommandGroup<M>> groups{
        {u"Miesiąc",
         {{"Przeliczmiesic1", u"Przelicz miesiąc", [](M &m) { m.Przeliczmiesic1Click(); }},
          {"Posortujwgdat1", u"Posortuj wg daty wpisu", [](M &m) { m.Posortujwgdat1Click(); }},
          {"Posortujwgdatyzdarzenia1", u"Posortuj wg daty sprzedaży",
           [](M &m) { m.Posortujwgdatyzdarzenia1Click(); }},
          {"Otwrzmiesiczpowrotem1", u"Otwórz miesiąc z powrotem", [](M &m) { m.Otwrzmiesiczpowrotem1Click(); }}}},
        {u"Zapisz",
         {{"Zapiszjakopliktekstowy1", u"Zapisz jako plik tekstowy", [](M &m) { m.ExportTxtClick(); }},
          {"ZapiszjakostronHTML1", u"Zapisz jako stronę HTML", [](M &m) { m.ExportHtmlClick(); }}}},
    };
    return groups;
}

QString moneyCell(Money amount) { return kCellRight % MoneyPriceHtml(amount); }

} // namespace

TeModulRyczalt::TeModulRyczalt(QWidget *parent)
    : TeModulRejestrMiesieczny(ShownRegister(RyczaltList, GetRyczalt), parent)
{
    setObjectName(QStringLiteral("TeModulRyczalt"));
    setWindowTitle(QStringLiteral(u"Ryczałt"));
    // Embedded, the host sizes the module; alone it needs room for the grid.
    resize(1000, 680);

    // The view options under the month bar.
    pOpcje = new TvqxPanel(this, alTop);
    pOpcje->setObjectName(QStringLiteral("pOpcje"));
    cbDane = AddFilterBox(pOpcje, "cbDane", QStringLiteral("kontrahent"), true);
    cbOpis = AddFilterBox(pOpcje, "cbOpis", QStringLiteral(u"treść"), true);
    cbUkryjNietypowe = AddFilterBox(pOpcje, "cbUkryjNietypowe", QStringLiteral("ukryj nietypowe"), false);
    for (QCheckBox *box : {cbDane, cbOpis, cbUkryjNietypowe})
        ConnectGuarded(box, &QCheckBox::clicked, this, [this] { RefreshList(); });
    // The height follows the check box's own size hint plus 6 pixels, so the strip adapts to the
    // font in use.
    pOpcje->setFixedHeight(cbDane->sizeHint().height() + 6);

    // The commands.
    AddCommand("bZassij", QStringLiteral(u"Zassij faktury"), b_Dodaj, [this] { bZassijClick(); });
    AddCommand("bZassijZUS", QStringLiteral(u"Zassij składki ZUS"), b_Dodaj, [this] { bZassijZUSClick(); });
    AddCommand("bNowyWpis", QStringLiteral("Nowy wpis"), b_Nowy, [this] { bNowyWpisClick(); });
    // The general new-document command runs the same handler as the button above, so both go
    // through the same check for a closed month.
    SetNewDocumentCommand([this] { bNowyWpisClick(); });
    AddCommand("bEdycja", QStringLiteral("Edytuj wpis"), b_Write, [this] { bEdycjaClick(); });
    AddCommand("bWykresl", QStringLiteral(u"Wykreśl wpisy"), b_Usun, [this] { bWykreslClick(); });
    AddCommand("bUsun", QStringLiteral(u"Usuń wpisy"), b_Usun, [this] { bUsunClick(); });
    AddCommand("bWgore", QStringLiteral(u"Przesuń w górę"), b_None, [this] { bWgoreClick(); });
    AddCommand("bWdol", QStringLiteral(u"Przesuń w dół"), b_None, [this] { bWdolClick(); });
    AddCommand("bDrukuj", QStringLiteral(u"Drukuj ewidencję"), b_Drukuj, [this] { bDrukujClick(); });
    AddCommand("bDrukujRozliczenie", QStringLiteral("Drukuj rozliczenie"), b_Drukuj,
               [this] { bDrukujRozliczenieClick(); });
    AddCommand("vqxClickableLabel1", QStringLiteral(u"Przelew podatku"), b_None, [this] { vqxClickableLabel1Click(); });
    AddCommand("bPrzelewZUS", QStringLiteral("Przelew ZUS"), b_None, [this] { bPrzelewZUSClick(); });
    // These two buttons are kept in members, unlike the other commands, because ShowMonth shows or
    // hides them with the month.
    bDrukujPIT28 = AddCommand("bDrukujPIT28", QStringLiteral("PIT-28"), b_Drukuj, [this] { bDrukujPIT28Click(); });
    bDrukujPIT28A = AddCommand("bDrukujPIT28A", QStringLiteral("PIT-28A"), b_Drukuj, [this] { bDrukujPIT28AClick(); });

    // The figures at the right.
    QGridLayout *grid = AddFiguresPanel(320);
    // Running row number of the panel. The headings take row 0 and the six categories rows 1 to 6,
    // each advancing it on its last cell, so the single figures start at row 7.
    int row = 0;
    AddFigureCaption(grid, QStringLiteral(u"<b>Stawka</b>"), row, 0);
    AddFigureCaption(grid, QStringLiteral(u"<b>Przychód</b>"), row, 1);
    AddFigureCaption(grid, QStringLiteral(u"<b>Ryczałt</b>"), row++, 2);
    for (const TCategoryFigure &c : kCategories) {
        AddFigureCaption(grid, QString::fromUtf16(c.Caption), row, 0);
        AddFigure(grid, c.Obrot, row, 1);
        AddFigure(grid, c.Podatek, row++, 2);
    }
    AddFigures(grid, kRyczaltFigures, row, 2);
    grid->setRowStretch(row, 1);

    pmPopup = AddGridCommands(ryczaltPopupCommands());
    // Three lines, to fit the contractor cell, which FormatRow builds from the name, the NIP and
    // the postal code with the town.
    SetGridRowLines(sg, 3);

    // Fourteen titles for columns 0 to 13. Inserting or moving one means changing the column enum,
    // the cell order in FormatRow and the column arithmetic of its sums together.
    SetTitles({QStringLiteral("Lp"), QStringLiteral("Data wpisu"), QStringLiteral(u"Data sprzedaży"),
               QStringLiteral("Numer dokumentu"), QStringLiteral("20%"), QStringLiteral("17%"),
               QStringLiteral("8,5%"), QStringLiteral("5,5%"), QStringLiteral("3%"), QStringLiteral("Razem"),
               QStringLiteral("10%"), QStringLiteral("Uwagi"), QStringLiteral("Kontrahent"),
               QStringLiteral(u"Treść")});
}

TeModulRyczalt::~TeModulRyczalt() = default;

// ---- The register ------------------------------------------------------------------------

TMiesiacRyczalt &TeModulRyczalt::MiesiacRyczalt() { return MonthAs<TMiesiacRyczalt>(); }

void TeModulRyczalt::CollectEntries(tVqxMegaItem &month, TStringsWithObjects &strings)
{
    // Column visibility is set here, ahead of gathering the entries, because clicking an option
    // box only asks for a refresh.
    ShowGridColumn(cbDane->isChecked(), sg, colKontrahent);
    ShowGridColumn(cbOpis->isChecked(), sg, colTresc);
    TeModulRejestrMiesieczny::CollectEntries(month, strings);
}

QString TeModulRyczalt::ListingTitle() const
{
    return QStringLiteral(u"Ryczałt ") + FormatDateTime(u"mmmm yyyy", CurrentDate());
}

QString TeModulRyczalt::ExportSubtitle() const
{
    // Without a current user the subtitle is empty. The party's data comes as markup and is turned
    // into plain text.
    const tVqxItem *user = GetOrCreateCurrentUser();
    return user ? HtmlToText(DaneShortHtml(user->Dane)) : QString();
}

QString TeModulRyczalt::EntryTitle(const TvqxGenericItem &entry) const
{
    // The cast is to a reference, so an entry of another type throws std::bad_cast instead of
    // giving an empty title.
    return dynamic_cast<const TWpisRyczalt &>(entry).Content();
}

void TeModulRyczalt::StrikeOut(TvqxGenericItem &entry) { dynamic_cast<TWpisRyczalt &>(entry).SetStruckOut(true); }

const TMonthRegisterTexts &TeModulRyczalt::Texts() const
{
    // The first two texts concern entries and the third the month, in line with the messages the
    // handlers below raise.
    static const TMonthRegisterTexts texts{ClosedEntries, ClosedEntries, kRyczaltMonthClosed,
                                           QStringLiteral(u"Czy wydrukować rejestr?")};
    return texts;
}

// ---- Rows and figures --------------------------------------------------------------------

void TeModulRyczalt::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    // An object that is not a lump-sum entry leaves the row and the sums untouched.
    auto *w = dynamic_cast<TWpisRyczalt *>(object);
    if (!w)
        return;
    const TDane &k = w->Dane;
    // Column 9 totals the five categories of columns 4-8; the 10 % revenue
    // of column 10 stands apart.
    const Money razem = w->RevenueTotal() - w->Revenue(6);
    QStringList cells;
    cells << kCellRight % FormatDateShort(w->EntryDate()) << kCellRight % FormatDateShort(w->SaleDate())
          << EscapeMarkup(w->Number());
    // Columns 4-8: 20 %, 17 %, 8,5 %, 5,5 %, 3 % (categories 5 down to 1).
    for (int category = 5; category >= 1; --category)
        cells << moneyCell(w->Revenue(category));
    // Continues with columns 9 to 13. Contractor and content are filled even when their columns
    // are hidden, so positions never shift. In the content, line breaks become <br> only after
    // escaping; the other way round the tags themselves would be escaped and shown as text.
    cells << moneyCell(razem) << moneyCell(w->Revenue(6)) << EscapeMarkup(w->Remarks())
          << CellThreeLines(80, EscapeMarkup(DaneDisplayName(k)), EscapeMarkup(k.NIP),
                            EscapeMarkup(k.Kod + QStringLiteral(" ") + k.Miasto), true)
          << EscapeMarkup(w->Content()).replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    // A struck-out entry stays visible with its cells lined through, but the return further down
    // keeps its amounts out of the column sums.
    const bool struck = w->StruckOut();
    if (struck)
        StrikeOutLines(cells);
    // Cell 0 goes to column 1, as column 0 belongs to the ordinal number. The 13 cells fill
    // columns 1 to 13.
    for (int i = 0; i < cells.size(); ++i)
        row.SetCell(i + 1, cells.at(i));
    if (struck)
        return;
    // Maps a category to its column: category 5 gives 4 + 5 - 5 = 4, the 20% column, and category
    // 1 gives 4 + 5 - 1 = 8, the 3% column. It holds only while these five columns stay adjacent
    // and in falling order of rate.
    for (int category = 5; category >= 1; --category)
        sums[col20 + 5 - category] += w->Revenue(category);
    // An entry with 100 at 20%, 50 at 3% and 30 at 10% adds 150 here and 30 to the 10% column.
    sums[colRazem] += razem;
    sums[col10] += w->Revenue(6);
}

void TeModulRyczalt::ShowMonth(tVqxMegaItem &month)
{
    auto &m = static_cast<TMiesiacRyczalt &>(month);
    // An open month is recomputed on every refresh.
    if (!m.Closed())
        GetRyczalt().RecalcMonth(&m);
    // The yearly PIT-28 and PIT-28A commands are offered only while December is shown; they take
    // the year from the shown month.
    const bool december = MonthOf(m.MonthStart()) == 12;
    bDrukujPIT28->setVisible(december);
    bDrukujPIT28A->setVisible(december);
    // The figures are read after the recomputation above. Reading them earlier would show an open
    // month's amounts from before the last change.
    for (const TCategoryFigure &c : kCategories) {
        SetFigure(c.Obrot, m.Mc(LumpSum::CategoryRevenue(c.Field)));
        SetFigure(c.Podatek, m.Mc(LumpSum::CategoryTax(c.Field)));
    }
    ShowFigures([&m](const TLumpSumFigureField &field) {
        // The variant's type picks the matching Mc overload, so register amounts and ZUS amounts
        // go through one table and one loop.
        return std::visit([&m](auto amount) { return m.Mc(amount); }, field);
    }, kRyczaltFigures);
}

// ---- Commands ------------------------------------------------------------------------------

TWpisRyczalt *TeModulRyczalt::SelectedRyczaltEntry() { return SelectedEntryAs<TWpisRyczalt>(); }

void TeModulRyczalt::bNowyWpisClick()
{
    // Checked before the dialog opens, so the user does not fill in an entry that could not be
    // stored.
    RequireChange(TRight::Add, ClosedEntries);
    NewRyczaltEntry(&MiesiacRyczalt());
    RefreshList();
}

void TeModulRyczalt::bEdycjaClick()
{
    RequireChange(TRight::Edit, ClosedEntries);
    EditRyczaltEntry(&MiesiacRyczalt(), SelectedRyczaltEntry());
    RefreshList();
}

// Both sort commands share SortByDay and differ only in the date accessor handed over: the entry
// date here, the sale date in the next one.
void TeModulRyczalt::Posortujwgdat1Click() { SortByDay(&TWpisRyczalt::EntryDate); }

void TeModulRyczalt::Posortujwgdatyzdarzenia1Click() { SortByDay(&TWpisRyczalt::SaleDate); }

void TeModulRyczalt::bZassijClick()
{
    RequireChange(TRight::Add, kRyczaltMonthClosed);
    ImportRyczaltInvoices(&MiesiacRyczalt());
    RefreshList();
}

void TeModulRyczalt::bZassijZUSClick()
{
    // This checks only the right. The closed state is tested separately below, on the month looked
    // up for the current date.
    RequireRight(List(), TRight::Edit);
    TMiesiacRyczalt *month = GetRyczalt().FindMonth(true, CurrentDate());
    if (month->Closed())
        RaiseError(kRyczaltMonthClosed);
    // The previous month's contributions are the ones usually paid in this
    // one: their record is offered first. A record made now was just offered
    // to the user: Anuluj on its message or its dialog ends the command as a
    // cancelled dialog does, and a confirmed one is not asked again.
    bool made = false;
    // Has meaning only when the record was made by this call. Made and confirmed goes on without a
    // second dialog, made but not confirmed stops, and an existing record is opened for editing,
    // where cancelling stops too.
    bool confirmed = false;
    // With April on screen, the March record is offered.
    TSkladkiZUS *previous = FindOrCreateSkladkiZUS(AddMonths(-1, CurrentDate()), &made, &confirmed);
    if (!(made ? confirmed : EditSkladkiZUS(previous)))
        return;
    // What is deducted is what was paid in the month, whatever month it is
    // for: a late payment lands in the month (and the year) it was made.
    if (SkladkiZUSPaidInMonth(month->MonthStart()).empty() && !month->HoldsZusContributions()) {
        // Reached when nothing was paid in this month and it holds no contributions yet. An unpaid
        // record is an error; one paid in another month only brings up an explanation, and no
        // deduction is made. A month that already holds contributions skips this block and is
        // worked out again even if no payment falls in it.
        if (!SkladkiZUSPaid(*previous))
            RaiseError(QStringLiteral(u"Nie można odliczyć nie zapłaconych składek ZUS"));
        UiHooks().MessageDialog(SkladkiZUSPaidElsewhereText(month->MonthStart(), *previous));
        return;
    }
    TRyczalt::TZusRestated others;
    // Besides this month, the call reports other months whose deduction was affected: those
    // recomputed and those left alone because they are closed. Both lists feed the message below.
    const std::vector<const TSkladkiZUS *> paid = GetRyczalt().DeductZusPaidInMonth(*month, &others);
    RefreshList();
    // The text is put together after the refresh, so the grid and figures already show the new
    // deduction when the message appears.
    QString text = SkladkiZUSDeductedText(month->MonthStart(), paid);
    for (const TMiesiacRyczalt *other : std::as_const(others.Restated))
        text += kCrLfText + kCrLfText +
                QStringLiteral(u"Przeliczyłem też miesiąc %1: odlicza teraz składki ZUS w nim zapłacone, "
                               u"odliczenie ZUS %2, podatek do zapłaty %3.")
                    .arg(SkladkiZUSMonthName(other->MonthStart()),
                         MoneyToText(other->Mc(LumpSum::ZusDeduction)),
                         MoneyToText(other->Mc(LumpSum::TaxDue)));
    // Closed months are only named, with the advice to reopen them and import there.
    for (const TMiesiacRyczalt *other : std::as_const(others.ClosedLeft))
        text += kCrLfText + kCrLfText +
                QStringLiteral(u"Miesiąc %1 jest zamknięty i odlicza inne składki ZUS niż w nim zapłacone. Aby go "
                               u"poprawić, otwórz go z powrotem i zassij w nim składki ZUS.")
                    .arg(SkladkiZUSMonthName(other->MonthStart()));
    UiHooks().MessageDialog(text);
}

void TeModulRyczalt::Przeliczmiesic1Click()
{
    RequireChange(TRight::Edit, kRyczaltMonthClosed);
    GetRyczalt().RecalcMonth(&MiesiacRyczalt());
    RefreshList();
}

void TeModulRyczalt::vqxClickableLabel1Click()
{
    TMiesiacRyczalt &month = MiesiacRyczalt();
    // The tax of an open month is recomputed on every refresh and may still change, so a transfer
    // is prepared only from a closed one.
    if (!month.Closed())
        RaiseError(QStringLiteral(u"Miesiąc nie jest jeszcze zamknięty!"));
    const Money due = month.Mc(LumpSum::TaxDue);
    if (due == Money())
        UiHooks().MessageDialog(QStringLiteral(u"Nie ma nic do zapłaty!"));
    else
        PaymentsServices().ShowNewPrzelewPodatkiFor(180, due);
}

void TeModulRyczalt::bPrzelewZUSClick()
{
    // Declining the question ends the command before any transfer is opened.
    if (!UiHooks().MessageDialog(
                QStringLiteral(u"Czy na pewno? ZUS powinien być odliczony w miesiącu rzeczywistego poniesienia "
                               u"wydatku - czyli najpierw przelew, dopiero potem księgowanie.Standardowo np. ZUS za "
                               u"marzec płaci się w kwietniu i odlicza w rozliczeniu za kwiecień, czyli w maju.")))
        return;
    TMiesiacRyczalt &month = MiesiacRyczalt();
    // The transfer is labelled with the preceding month while the three account amounts come from
    // the shown one: with April on screen it is the ZUS for March, as the question above
    // describes.
    PaymentsServices().ShowNewPrzelewZUSFor(AddMonths(-1, month.MonthStart()), month.Mc(TZusMonthField::zmKonto51),
                                            month.Mc(TZusMonthField::zmKonto52), month.Mc(TZusMonthField::zmKonto53));
}

void TeModulRyczalt::bDrukujRozliczenieClick() { MiesiacRyczalt().PrintSettlement(); }

// The program folder's data file written for the month's year and shown
// (only a file just written: after a refusal the old one belongs elsewhere).
void TeModulRyczalt::bDrukujPIT28Click() { GetRyczalt().WriteAndShowPIT28(MiesiacRyczalt().MonthStart()); }

void TeModulRyczalt::bDrukujPIT28AClick() { GetRyczalt().WriteAndShowPIT28A(MiesiacRyczalt().MonthStart()); }

void RegisterFlatRateModule() { RegisterModuleForm(231, FormClassOf<TeModulRyczalt>()); }
