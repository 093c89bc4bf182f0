/*
 * Lists the employees in a main grid and, beside it, the contracts of the selected one, with
 * commands that add, edit, delete and print. On a refill CollectItems hands over the objects,
 * FormatRow writes their cells, and AfterFill runs sgClick, which shows or hides the side panel
 * and fills it. Commands that change data check the selection and the right before they do the
 * work, and end with RefreshList so that both grids follow the data. Contracts are kept inside
 * their employee, so a change to one marks the employees' list as modified.
 */
#include "staff/ModulKadry.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/RelativeDates.h"
#include "core/TextMarkup.h"
#include "data/PartyTexts.h"
#include "data/SmallRows.h"
#include "app/GridService.h"
#include "app/Permissions.h"
#include "staff/NowaUmowa.h"
#include "staff/NowyPracownik.h"
#include "staff/Pracownik.h"
#include "staff/Umowa.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QStringBuilder>

#include <functional>

namespace {

// Characters a line of a two-line cell keeps.
constexpr int kNameWidth = 50;
constexpr int kNumberWidth = 20;

// The constructor sizes sgUmowy from this list, and the formatter in FillUmowy writes cells 1 and
// 2 by number, so a new title needs a matching cell there.
const QStringList &ContractTitles()
{
    static const QStringList titles = {QStringLiteral("Lp"), QStringLiteral("Okres"), QStringLiteral("Rodzaj")};
    return titles;
}

void KadryWriteTitles(TVqxGrid *grid, const QStringList &titles)
{
    for (int c = 0; c < titles.size(); ++c)
        grid->SetCell(0, c, titles.at(c));
}

// Zero stands for a date that is not set and gives an empty text instead of a formatted day zero.
QString DateOrEmpty(TDateTime date) { return date != 0 ? FormatDateShort(date) : QString(); }

} // namespace

TeModulKadry::TeModulKadry(QWidget *parent) : TeModulListy(parent)
{
    setObjectName(QStringLiteral("TeModulKadry"));
    setWindowTitle(QStringLiteral("Kadry"));
    pFiltr->hide();
    resize(1000, 600);

    pPrzyciski = new TvqxPanel(this, alLeft);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    pPrzyciski->setFixedWidth(180);
    vqxClickableLabel6 = AddCommandLabel(pPrzyciski, "vqxClickableLabel6", QStringLiteral("Nowy pracownik"), b_Dodaj,
                                         [this] { vqxClickableLabel6Click(); });
    SetNewDocumentCommand([this] { vqxClickableLabel6Click(); });
    bEdycja = AddCommandLabel(pPrzyciski, "bEdycja", QStringLiteral("Edytuj"), b_Write, [this] { bEdycjaClick(); });
    bUsun = AddCommandLabel(pPrzyciski, "bUsun", QStringLiteral(u"Usuń"), b_Usun, [this] { bUsunClick(); });
    bDrukuj = AddCommandLabel(pPrzyciski, "bDrukuj", QStringLiteral("Drukuj dane"), b_Drukuj,
                              [this] { bDrukujClick(); });
    bDrukujWykaz = AddCommandLabel(pPrzyciski, "bDrukujWykaz", QStringLiteral(u"Wykaz pracowników"), b_Drukuj_Wykaz,
                                   [this] { bDrukujWykazClick(); });
    cbPokazSzczegoly = new QCheckBox(QStringLiteral(u"szczegóły"), pPrzyciski);
    cbPokazSzczegoly->setObjectName(QStringLiteral("cbPokazSzczegoly"));
    // Ticked before the toggled signal is connected further down, so no refill starts while the
    // grids are still being built.
    cbPokazSzczegoly->setChecked(true);
    SetAlign(cbPokazSzczegoly, alTop);
    cbPokazPanel = new QCheckBox(QStringLiteral("umowy"), pPrzyciski);
    cbPokazPanel->setObjectName(QStringLiteral("cbPokazPanel"));
    cbPokazPanel->setChecked(true);
    SetAlign(cbPokazPanel, alTop);

    pPRawy = new TvqxPanel(this, alRight);
    pPRawy->setObjectName(QStringLiteral("pPRawy"));
    pPRawy->setFixedWidth(250);
    pUmowyPrzyciski = new TvqxPanel(pPRawy, alTop);
    pUmowyPrzyciski->setObjectName(QStringLiteral("pUmowyPrzyciski"));
    const auto command = [this](const char *name, const QString &caption, TVqxGlyphType glyph,
                                std::function<void()> click) {
        auto *label = AddCommandLabel(pUmowyPrzyciski, name, caption, glyph, alLeft, std::move(click));
        label->setFixedWidth(label->sizeHint().width() + 8);
        return label;
    };
    bDodajRozliczenie = command("bDodajRozliczenie", QStringLiteral("Nowa umowa"), b_Dodaj,
                                [this] { bDodajRozliczenieClick(); });
    bZmienRozliczenie = command("bZmienRozliczenie", QStringLiteral(u"Zmień"), b_Write,
                                [this] { bZmienRozliczenieClick(); });
    bUsunRozliczenie = command("bUsunRozliczenie", QStringLiteral(u"Usuń"), b_Usun,
                               [this] { bUsunRozliczenieClick(); });
    pUmowyPrzyciski->setFixedHeight(bDodajRozliczenie->sizeHint().height() + 4);
    sgUmowy = new TVqxGrid(pPRawy);
    sgUmowy->setObjectName(QStringLiteral("sgUmowy"));
    SetAlign(sgUmowy, alClient);
    sgUmowy->SetRowCount(2);
    sgUmowy->SetFixedRows(1);
    sgUmowy->SetColCount(ContractTitles().size());
    KadryWriteTitles(sgUmowy, ContractTitles());
    connect(sgUmowy, &QAbstractItemView::doubleClicked, this,
            [this] { GuardedCall([this] { bZmienRozliczenieClick(); }); });

    // The order fixes the column numbers used in FormatRow: Pracownik is 1, PESEL 2, NIP 3,
    // Stanowisko 4 and Zatrudniony 5.
    SetTitles({QStringLiteral("Lp"), QStringLiteral("Pracownik"), kCellRight % QStringLiteral("PESEL"),
               kCellRight % QStringLiteral("NIP"), QStringLiteral("Stanowisko"), kCellRight % QStringLiteral("Zatrudniony")});
    sg->raise();
    sg->SetOnClick([this] { GuardedCall([this] { sgClick(); }); });
    connect(sg, &QAbstractItemView::doubleClicked, this, [this] { GuardedCall([this] { bEdycjaClick(); }); });
    connect(cbPokazPanel, &QCheckBox::toggled, this, [this] { GuardedCall([this] { sgClick(); }); });
    // The height changes first; the refill then makes FormatRow read the box again and write one
    // or two lines to match.
    connect(cbPokazSzczegoly, &QCheckBox::toggled, this, [this] {
        GuardedCall([this] {
            SetRowHeights();
            RefreshList();
        });
    });
    // Called once by hand, because the box was ticked before its signal was connected.
    SetRowHeights();
}

void TeModulKadry::SetRowHeights()
{
    // Two lines a row with the details, one without.
    const int lines = cbPokazSzczegoly->isChecked() ? 2 : 1;
    // With a font 16 pixels high this gives 2 * 16 + 6 = 38 with the details and 1 * 16 + 6 = 22
    // without.
    sg->SetDefaultRowHeight(lines * fontMetrics().height() + 6);
}

tVqxList *TeModulKadry::List() const { return KadryList(); }

// With no employees' list the result is empty, not an error. The strings stay blank because
// FormatRow makes the texts from the object, and entries of another type are left out.
void TeModulKadry::CollectItems(TStringsWithObjects &strings)
{
    strings.clear();
    tVqxList *list = KadryList();
    const qsizetype count = list ? list->Count() : 0;
    strings.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        if (auto *e = dynamic_cast<TPracownik *>(list->RawItem(i)))
            strings.append({QString(), e});
}

QString TeModulKadry::SelectionError() const { return QStringLiteral(u"Nie zaznaczono żadnego pracownika!"); }

void TeModulKadry::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &)
{
    // A null object or one of another type fails the cast, and its row is left unwritten.
    const auto *e = dynamic_cast<const TPracownik *>(object);
    if (!e)
        return;
    const TDane &d = e->Dane;
    const QString name = d.Nazwisko + QLatin1Char(' ') + d.Imie;
    if (cbPokazSzczegoly->isChecked()) {
        row.SetCell(1, CellTwoLines(kNameWidth, EscapeMarkup(name), EscapeMarkup(DaneAddressLine(d)), true));
        row.SetCell(2, kCellRight % CellTwoLines(kNumberWidth, EscapeMarkup(d.PESEL), DateOrEmpty(d.DataUrodzenia), false));
        row.SetCell(3, kCellRight % CellTwoLines(kNumberWidth, EscapeMarkup(d.NIP),
                                             EscapeMarkup(e->DaneSkarbowe.UrzadSkarbowy), false));
        row.SetCell(4, EscapeMarkup(e->JobTitle()));
        // A hire date of zero leaves both lines empty, so no relative text is worked out from a
        // date that is not set.
        row.SetCell(5, CellTwoLines(kNumberWidth, DateOrEmpty(e->HireDate()),
                                    e->HireDate() != 0 ? RelativeDateText(e->HireDate()) : QString(),
                                    true));
    } else {
        // Without the details the address, birth date, tax office and relative hire date are
        // dropped, and each cell has one line to fit the lower rows.
        row.SetCell(1, QStringLiteral("<b></>") % EscapeMarkup(name));
        row.SetCell(2, kCellRight % EscapeMarkup(d.PESEL));
        row.SetCell(3, kCellRight % EscapeMarkup(d.NIP));
        row.SetCell(4, EscapeMarkup(e->JobTitle()));
        row.SetCell(5, kCellRight % DateOrEmpty(e->HireDate()));
    }
}

TPracownik *TeModulKadry::SelectedPracownik() { return SelectedAs<TPracownik>(); }

TUmowa *TeModulKadry::SelectedUmowa()
{
    // The cast gives null both for an empty selection and for an object of another type, so one
    // check covers the two cases and callers get a usable pointer.
    auto *c = dynamic_cast<TUmowa *>(GridSelectedObject(sgUmowy));
    if (!c)
        RaiseError(QStringLiteral(u"Zaznacz na liście jakiś element!"));
    return c;
}

// Needs a real employee, since the pointer is used unchecked; sgClick calls it only after testing
// for one.
void TeModulKadry::FillUmowy(TPracownik *employee)
{
    // Read before the fill replaces the rows, so that the same contract can be selected again
    // afterwards.
    const tVqxObject *selected = GridSelectedObject(sgUmowy);
    TStringsWithObjects rows;
    for (int i = 0; i < employee->ContractCount(); ++i)
        if (TUmowa *c = employee->Contract(i))
            rows.append({QString(), c});
    const auto formatter = [](tVqxObject *object, TRowWriter &row, TGridSums &) {
        // A static cast is enough here, as the loop above puts nothing but TUmowa objects into the
        // rows.
        const auto *c = static_cast<const TUmowa *>(object);
        row.SetCell(1, DateRangeShortText(c->TermFrom(), c->TermTo()));
        row.SetCell(2, EscapeMarkup(c->ContractKindText()));
    };
    FillGridFromStringsEx(sgUmowy, &rows, false, selected, formatter);
    // The fill is not given the titles, so they are written again after it.
    KadryWriteTitles(sgUmowy, ContractTitles());
    FitGridColumns(sgUmowy, 1, true, false);
}

// Hides the panel when the box is off or no employee is selected, and fills it only when it is
// shown.
void TeModulKadry::sgClick()
{
    // Reads the grid directly instead of calling SelectedPracownik, because having no selection is
    // a normal state here and must not raise an error.
    auto *e = dynamic_cast<TPracownik *>(GridSelectedObject(sg));
    const bool show = cbPokazPanel->isChecked() && e;
    pPRawy->setVisible(show);
    if (show)
        FillUmowy(e);
}

void TeModulKadry::resizeEvent(QResizeEvent *event)
{
    TeModulListy::resizeEvent(event);
    // The columns are fitted again for the new size; a hidden panel is skipped, since sgClick fits
    // them when it fills the grid.
    if (pPRawy->isVisible())
        FitGridColumns(sgUmowy, 1, true, false);
}

void TeModulKadry::vqxClickableLabel6Click()
{
    tVqxList &list = KadryListOrError();
    RequireRight(&list, TRight::Add);
    // Added only when the editor is confirmed: Cancel leaves no empty employee.
    EditAndAdd(list, std::make_unique<TPracownik>());
    RefreshList();
}

void TeModulKadry::bEdycjaClick()
{
    TPracownik *e = SelectedPracownik();
    RequireRight(&KadryListOrError(), TRight::Edit);
    // The list is marked only when the editor reports a change by returning true; the refill runs
    // either way.
    if (e->Edytuj())
        KadryListOrError().MarkModified();
    RefreshList();
}

void TeModulKadry::bUsunClick()
{
    // The selection is checked before the right, so with nothing selected the user gets that
    // message first.
    TPracownik *e = SelectedPracownik();
    tVqxList &list = KadryListOrError();
    RequireRight(&list, TRight::Delete);
    ConfirmAndRemove(list, e);
    RefreshList();
}

void TeModulKadry::bDrukujClick() { SelectedPracownik()->Drukuj(); }

void TeModulKadry::bDrukujWykazClick() { PrintGrid(sg, QStringLiteral(u"Wykaz pracowników"), QString(), false); }

void TeModulKadry::bDodajRozliczenieClick()
{
    TPracownik *e = SelectedPracownik();
    RequireRight(&KadryListOrError(), TRight::Add);
    // The new contract goes to the employee, but the right asked and the modified mark are those
    // of the employees' list.
    if (NewEmploymentContract(e))
        KadryListOrError().MarkModified();
    RefreshList();
}

void TeModulKadry::bZmienRozliczenieClick()
{
    // Called only for its check: it raises the error when no employee is selected, before the
    // contract is looked for.
    SelectedPracownik();
    TUmowa *c = SelectedUmowa();
    RequireRight(&KadryListOrError(), TRight::Edit);
    if (c->Edytuj())
        KadryListOrError().MarkModified();
    RefreshList();
}

void TeModulKadry::bUsunRozliczenieClick()
{
    TPracownik *e = SelectedPracownik();
    TUmowa *c = SelectedUmowa();
    tVqxList &list = KadryListOrError();
    RequireRight(&list, TRight::Delete);
    // The contract is removed from the employee's own Umowy list, so the employees' list has to be
    // marked separately, and only if the removal took place.
    if (ConfirmAndRemove(e->Umowy(), c))
        list.MarkModified();
    RefreshList();
}
