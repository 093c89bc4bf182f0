/*
 * Shows the post book in two grids: the mailing lists above and the items of the picked list
 * below, with commands for both at the side. Refresh is the centre: it refills the upper grid,
 * works out its footer and then runs sgZbiorowkiClick, which shows or hides the lower panel and
 * has FillPozycje fill it. The pick outlives a refill because the current element of each list is
 * handed to the fill. The commands that edit the book first resolve the selection, then require
 * the right, then act; most of them end with Refresh.
 */
#include "contacts/ModulPoczta.h"

#include "contacts/Zbiorowki.h"
#include "core/ErrorRoutines.h"
#include "core/TextMarkup.h"
#include "data/Services.h"
#include "data/SmallRows.h"
#include "app/ListModuleParts.h"
#include "documents/DocumentListParts.h"
#include "contacts/DrukowanieKopert.h"
#include "documents/LetterPrint.h"
#include "contacts/LetterForms.h"
#include "contacts/NalepkiAdresowe.h"
#include "app/GridService.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/FormPlacement.h"
#include "ui/SlotGuard.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QLabel>
#include <QMenu>

#include <memory>

namespace {

// The new-document entry of the postal calculator.
constexpr int PostalCalculatorEntry = 20;

// The number of titles sets the number of columns in NewGrid, and their order gives the column
// numbers used below: the upper footer writes to 3 and 4, the lower one to 3. A change of order
// has to be carried over there.
const QStringList ListTitles{QStringLiteral("Lp."), QStringLiteral("Data"), QStringLiteral("Numer"),
                             QStringLiteral("Pozycji"), QStringLiteral(u"Wysłana"), QStringLiteral(u"Opłaty")};
const QStringList ItemTitles{QStringLiteral("Lp."),        QStringLiteral("Adresat"), QString(),
                             QStringLiteral("Waga"),       QStringLiteral("Numer R"), QStringLiteral("Rodzaj"),
                             QStringLiteral(u"Opłata"),    QStringLiteral("Pobranie"),
                             QStringLiteral(u"Opłata za pobranie")};

// Makes a grid with a fixed title row and one more row, owned by the parent. The titles lend just
// their count here, 6 or 9 columns; their texts are written by WriteTitles after a fill.
TVqxGrid *NewGrid(QWidget *parent, const char *name, const QStringList &titles)
{
    auto *grid = new TVqxGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->SetColCount(int(titles.size()));
    grid->SetRowCount(2);
    grid->SetFixedRows(1);
    return grid;
}

void WriteTitles(TVqxGrid *grid, const QStringList &titles)
{
    for (int i = 0; i < titles.size(); ++i)
        grid->SetCell(0, i, titles.at(i));
}

// The footer row of a filled grid, or -1.
int FooterRow(const TVqxGrid *grid) { return grid->FixedFooters() > 0 ? grid->RowCount() - 1 : -1; }

// Rights are asked of the post book as a whole. The handlers for items use this check too, so
// there are no separate rights for a list's own Pozycje.
void RequirePostBookRight(TRight right) { RequireRight(&RequirePostBookList(), right); }

} // namespace

// Builds the controls without reading the post book; the grids get their rows on the first show.
TeModulPoczta::TeModulPoczta(QWidget *parent) : TVqxForm(parent)
{
    setWindowTitle(QStringLiteral("Poczta"));
    resize(1000, 600);

    pPrzyciski = new TvqxPanel(this, alLeft);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    pPrzyciski->setFixedWidth(210);
    const auto heading = [this](const QString &text) {
        auto *label = new QLabel(QStringLiteral("<b>") + text + QStringLiteral("</b>"), pPrzyciski);
        label->setFixedHeight(24);
        SetAlign(label, alTop);
    };
    // The lambda made inside copies the member pointer, as the parameter is gone by the time the
    // label is clicked. The panel pPrzyciski must exist before heading or command is called.
    const auto command = [this](const char *name, const QString &caption, TVqxGlyphType glyph,
                                void (TeModulPoczta::*handler)()) {
        AddCommandLabel(pPrzyciski, name, caption, glyph, [this, handler] { (this->*handler)(); })
            ->setFixedHeight(22);
    };
    heading(QStringLiteral(u"Zbiorówki"));
    command("bNowy", QStringLiteral(u"Nowa zbiorówka"), b_Nowy, &TeModulPoczta::bNowyClick);
    SetNewDocumentCommand([this] { bNowyClick(); });
    command("bEdycja", QStringLiteral(u"Edytuj zbiorówkę"), b_Write, &TeModulPoczta::bEdycjaClick);
    command("bUsun", QStringLiteral(u"Usuń zbiorówkę"), b_Usun, &TeModulPoczta::bUsunClick);
    command("bDrukujZbiorowke", QStringLiteral(u"Drukuj zbiorówkę"), b_Drukuj,
            &TeModulPoczta::bDrukujZbiorowkeClick);
    heading(QStringLiteral("Pozycje"));
    command("bNowaPozycja", QStringLiteral("Nowa pozycja"), b_Dodaj, &TeModulPoczta::bNowaPozycjaClick);
    command("bEdytujPozycje", QStringLiteral(u"Edytuj pozycję"), b_Write, &TeModulPoczta::bEdytujPozycjeClick);
    command("bUsunPozycje", QStringLiteral(u"Usuń pozycję"), b_Usun, &TeModulPoczta::bUsunPozycjeClick);
    command("bWgore", QStringLiteral(u"W górę"), b_W_Gore, &TeModulPoczta::bWgoreClick);
    command("bWdol", QStringLiteral(u"W dół"), b_W_Dol, &TeModulPoczta::bWdolClick);
    command("bDrukujTabele", QStringLiteral(u"Drukuj tabelę"), b_Drukuj_Wykaz, &TeModulPoczta::bDrukujTabeleClick);
    command("bNalepkaPobraniowa", QStringLiteral(u"Nalepka na pobranie"), b_Drukuj,
            &TeModulPoczta::Drukujdunalepk14naprzesykpobraniow1Click);
    heading(QStringLiteral(u"Wydruki"));
    command("bNowaKoperta", QStringLiteral("Koperta"), b_Koperta, &TeModulPoczta::bNowaKopertaClick);
    command("bNowaStronaADresowa", QStringLiteral("Strona adresowa"), b_Strona,
            &TeModulPoczta::bNowaStronaADresowaClick);
    command("bDrukujList", QStringLiteral("List"), b_Napisz, &TeModulPoczta::bDrukujListClick);
    command("bDrukujNalepkiAdresowe", QStringLiteral("Nalepki adresowe"), b_Drukuj,
            &TeModulPoczta::bDrukujNalepkiAdresoweClick);
    command("bKalkulator", QStringLiteral("Kalkulator pocztowy"), b_Calc, &TeModulPoczta::bKalkulatorClick);

    // The lists above, the items of the selected list below them.
    auto *pGridy = new TvqxPanel(this, alClient);
    pGridy->setObjectName(QStringLiteral("pGridy"));
    sgZbiorowki = NewGrid(pGridy, "sgZbiorowki", ListTitles);
    SetAlign(sgZbiorowki, alTop);
    sgZbiorowki->setFixedHeight(220);
    sgZbiorowki->SetOnClick([this] { sgZbiorowkiClick(); });
    pPrawy = new TvqxPanel(pGridy, alClient);
    pPrawy->setObjectName(QStringLiteral("pPrawy"));
    sg = NewGrid(pPrawy, "sg", ItemTitles);
    SetAlign(sg, alClient);
    sg->SetOnClick([this] { sgClick(); });
    // Hidden until a list is picked; from then on sgZbiorowkiClick decides whether it is seen.
    pPrawy->hide();

    pmZbiorowka = new QMenu(this);
    pmZbiorowka->setObjectName(QStringLiteral("pmZbiorowka"));
    AddCommandItem(pmZbiorowka, "MenuItem1", QStringLiteral(u"Nowa zbiorówka"), [this] { bNowyClick(); });
    AddCommandItem(pmZbiorowka, "MenuItem2", QStringLiteral(u"Edytuj zbiorówkę"), [this] { bEdycjaClick(); });
    AddCommandItem(pmZbiorowka, "MenuItem3", QStringLiteral(u"Usuń zbiorówkę"), [this] { bUsunClick(); });
    pmZbiorowka->addSeparator();
    AddCommandItem(pmZbiorowka, "Drukujzbiorwk1", QStringLiteral(u"Drukuj zbiorówkę"),
                   [this] { bDrukujZbiorowkeClick(); });
    AddCommandItem(pmZbiorowka, "MenuItem7", QStringLiteral(u"Drukuj listę zbiorówek"), [this] { MenuItem7Click(); });
    pmZbiorowka->addSeparator();
    AddCommandItem(pmZbiorowka, "Zamknijokienko1", QStringLiteral(u"Zamknij okienko"),
                   [this] { Zamknijokienko1Click(); });
    sgZbiorowki->SetPopupMenu(pmZbiorowka);

    pmPozycje = new QMenu(this);
    pmPozycje->setObjectName(QStringLiteral("pmPozycje"));
    AddCommandItem(pmPozycje, "Nowapozycja1", QStringLiteral("Nowa pozycja"), [this] { bNowaPozycjaClick(); });
    AddCommandItem(pmPozycje, "Edytuj1", QStringLiteral(u"Edytuj pozycję"), [this] { bEdytujPozycjeClick(); });
    AddCommandItem(pmPozycje, "Usu1", QStringLiteral(u"Usuń pozycję"), [this] { bUsunPozycjeClick(); });
    AddCommandItem(pmPozycje, "MenuItem4", QStringLiteral(u"W górę"), [this] { bWgoreClick(); });
    AddCommandItem(pmPozycje, "MenuItem5", QStringLiteral(u"W dół"), [this] { bWdolClick(); });
    pmPozycje->addSeparator();
    AddCommandItem(pmPozycje, "Drukujzbiorwk2", QStringLiteral(u"Drukuj zbiorówkę"),
                   [this] { bDrukujZbiorowkeClick(); });
    AddCommandItem(pmPozycje, "Drukujtabel1", QStringLiteral(u"Drukuj tabelę"), [this] { bDrukujTabeleClick(); });
    AddCommandItem(pmPozycje, "MenuItem6", QStringLiteral(u"Duża nalepka na przesyłkę pobraniową"),
                   [this] { Drukujdunalepk14naprzesykpobraniow1Click(); });
    pmPozycje->addSeparator();
    AddCommandItem(pmPozycje, "Stronaadresowa1", QStringLiteral("Strona adresowa..."),
                   [this] { bNowaStronaADresowaClick(); });
    AddCommandItem(pmPozycje, "Nalepkiadresowe1", QStringLiteral("Nalepki adresowe..."),
                   [this] { bDrukujNalepkiAdresoweClick(); });
    AddCommandItem(pmPozycje, "Kalkulatorpocztowy1", QStringLiteral("Kalkulator pocztowy..."),
                   [this] { bKalkulatorClick(); });
    sg->SetPopupMenu(pmPozycje);

    fs = new TFormPlacement(this);
    fs->setObjectName(QStringLiteral("fs"));
}

void TeModulPoczta::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    // exchange sets the flag and gives back its former value: the first show gets false and goes
    // on to fill the grids, a later one gets true and leaves. Showing the form again therefore
    // does not refill it.
    if (std::exchange(m_shown, true))
        return;
    GuardedCall([this] { Refresh(); });
}

void TeModulPoczta::resizeEvent(QResizeEvent *event)
{
    TVqxForm::resizeEvent(event);
    // Before the first show the grids have no rows to fit to. The flag is set before Refresh
    // starts, so a resize during the filling is already handled.
    if (m_shown)
        FitGrids();
}

// The column numbers are those of the list's number (2) and the addressee (1); Refresh and
// FillPozycje pass the same ones, so all these calls must be changed together.
void TeModulPoczta::FitGrids()
{
    FitGridColumns(sgZbiorowki, 2, true, false);
    FitGridColumns(sg, 1, true, false);
}

// Reads the whole post book again and brings both grids in line with it. Handing over the book's
// current element keeps the pick on the same list after an edit.
void TeModulPoczta::Refresh()
{
    tVqxList &book = RequirePostBookList();
    FillGridFromList(sgZbiorowki, &book, false, book.GetCurrent());
    WriteTitles(sgZbiorowki, ListTitles);
    // FooterRow gives -1 for a grid without a footer, and row 0 holds the titles, so a usable
    // footer is above 0. With 5 rows and a footer it is row 4.
    if (const int footer = FooterRow(sgZbiorowki); footer > 0) {
        int items = 0, sent = 0;
        // The totals are counted from the book and not read from the cells. Lists of 3 and 5
        // items, one of them sent, put 8 in column 3 and 1 in column 4.
        for (qsizetype i = 0; i < book.Count(); ++i)
            if (const auto *z = dynamic_cast<const TZbiorowka *>(book.GetItem(i))) {
                items += z->ItemCount();
                sent += z->Sent() ? 1 : 0;
            }
        sgZbiorowki->SetCell(footer, 3, GridFooterCell(QString::number(items)));
        sgZbiorowki->SetCell(footer, 4, GridFooterCell(QString::number(sent)));
    }
    FitGridColumns(sgZbiorowki, 2, true, false);
    // Called directly, as a click would, so that the lower grid follows the refilled upper one.
    sgZbiorowkiClick();
}

// Takes over the selection of the upper grid. When the selected row has no list behind it, the
// lower panel is hidden and the book's current element stays as it was.
void TeModulPoczta::sgZbiorowkiClick()
{
    ExpandCurrentGridRow(sgZbiorowki);
    auto *z = dynamic_cast<TZbiorowka *>(GridSelectedObject(sgZbiorowki));
    if (z)
        RequirePostBookList().SetCurrent(z);
    pPrawy->setVisible(z != nullptr);
    if (z)
        FillPozycje();
}

// Needs a selected list, otherwise SelectedZbiorowka raises its error; sgZbiorowkiClick calls it
// after making sure there is one.
void TeModulPoczta::FillPozycje()
{
    TZbiorowka *z = SelectedZbiorowka();
    tVqxList &items = *z->Pozycje;
    FillGridFromList(sg, &items, false, items.GetCurrent());
    WriteTitles(sg, ItemTitles);
    // Two lines a row: the addressee over the address, the transaction
    // number under the row's number.
    SetGridRowLines(sg, 2);
    // Starts below the title row; a row without an item fails the cast and is passed over. The
    // number is appended to the text the fill has just written, so \"3\" with the number 77
    // becomes 3<br>77. Running the loop again without a new fill would append it twice.
    for (int row = 1; row < sg->RowCount(); ++row) {
        const auto *p = dynamic_cast<const TPozycjaZbiorowki *>(GridRowObject(sg, row));
        if (p && !p->TransactionNumber().isEmpty())
            sg->SetCell(row, 0, sg->Cell(row, 0) + QStringLiteral("<br>") + EscapeMarkup(p->TransactionNumber()));
    }
    // The weight is the list's own total, asked of the list and not added up from the rows.
    if (const int footer = FooterRow(sg); footer > 0)
        sg->SetCell(footer, 3, GridFooterCell(WeightText(z->Waga())));
    FitGridColumns(sg, 1, true, false);
}

// Callers use the result without a null check and rely on the error ending the command when the
// selected row holds no list.
TZbiorowka *TeModulPoczta::SelectedZbiorowka() const
{
    auto *z = dynamic_cast<TZbiorowka *>(GridSelectedObjectOrError(sgZbiorowki));
    if (!z)
        RaiseError(QStringLiteral(u"Zaznacz na liście jakiś element!"));
    return z;
}

TPozycjaZbiorowki *TeModulPoczta::SelectedPozycja() const
{
    // Called for its check alone. The lower panel is hidden without emptying its grid, so a pick
    // could remain there from a list that is no longer selected.
    SelectedZbiorowka();
    auto *p = dynamic_cast<TPozycjaZbiorowki *>(GridSelectedObject(sg));
    if (!p)
        RaiseError(QStringLiteral(u"Zaznacz na liście jakiś element!"));
    return p;
}

void TeModulPoczta::sgClick() { ExpandCurrentGridRow(sg); }

// The right is required before anything is created. The new list starts with today's date and its
// ownership passes to EditAndAdd, so z must not be used after the move.
void TeModulPoczta::bNowyClick()
{
    tVqxList &book = RequirePostBookList();
    RequireAddRight(&book);
    auto z = std::make_unique<TZbiorowka>();
    z->SetListDate(Today());
    EditAndAdd(book, std::move(z));
    Refresh();
}

void TeModulPoczta::bEdycjaClick()
{
    TZbiorowka *z = SelectedZbiorowka();
    RequirePostBookRight(TRight::Edit);
    z->Edytuj();
    Refresh();
}

// The pointer z may be dangling once ConfirmAndRemove returns; Refresh reads the book anew instead
// of using it.
void TeModulPoczta::bUsunClick()
{
    TZbiorowka *z = SelectedZbiorowka();
    RequirePostBookRight(TRight::Delete);
    ConfirmAndRemove(RequirePostBookList(), z);
    Refresh();
}

// The item goes into the selected list, while the right is that of the book. A full Refresh is
// needed because the item count in the upper footer depends on it as well.
void TeModulPoczta::bNowaPozycjaClick()
{
    TZbiorowka *z = SelectedZbiorowka();
    RequirePostBookRight(TRight::Add);
    EditAndAdd(*z->Pozycje, NewPozycjaZbiorowki());
    Refresh();
}

void TeModulPoczta::bEdytujPozycjeClick()
{
    TPozycjaZbiorowki *p = SelectedPozycja();
    RequirePostBookRight(TRight::Edit);
    p->Edytuj();
    Refresh();
}

// Both picks are resolved before the right is required, so a missing selection is reported first.
void TeModulPoczta::bUsunPozycjeClick()
{
    TZbiorowka *z = SelectedZbiorowka();
    TPozycjaZbiorowki *p = SelectedPozycja();
    RequirePostBookRight(TRight::Delete);
    ConfirmAndRemove(*z->Pozycje, p);
    Refresh();
}

// Changing the order counts as editing. The grid and the list are handed over together so that
// both can be moved in step. The order affects neither the item counts nor the weight, so the
// footers need no Refresh. The &* turns the member into a plain pointer.
void TeModulPoczta::MovePozycja(bool up)
{
    TZbiorowka *z = SelectedZbiorowka();
    TPozycjaZbiorowki *p = SelectedPozycja();
    RequirePostBookRight(TRight::Edit);
    MoveGridItem(sg, &*z->Pozycje, p, up);
}

void TeModulPoczta::bDrukujZbiorowkeClick() { SelectedZbiorowka()->Drukuj(); }

// Prints the lower grid as it stands. The list's name and note are plain text and are escaped
// because the print takes markup.
void TeModulPoczta::bDrukujTabeleClick()
{
    TZbiorowka *z = SelectedZbiorowka();
    PrintGrid(sg, EscapeMarkup(z->GetKrotkaNazwa()), EscapeMarkup(z->Note()), false);
}

void TeModulPoczta::MenuItem7Click() { PrintGrid(sgZbiorowki, QStringLiteral(u"Zbiorówki"), QString(), false); }

// Dereferenced at once, which relies on SelectedPozycja raising an error when no item is picked.
void TeModulPoczta::Drukujdunalepk14naprzesykpobraniow1Click() { PrintNalepkaPobraniowa(*SelectedPozycja()); }

// The grids are read again when the form returns, so a change made to the post book in the
// meantime is shown.
void TeModulPoczta::bNowaKopertaClick()
{
    ShowEnvelopeForm();
    Refresh();
}

void TeModulPoczta::bNowaStronaADresowaClick() { ShowAddressPageForm(); }

void TeModulPoczta::bDrukujListClick()
{
    ShowLetterForm();
    Refresh();
}

void TeModulPoczta::bDrukujNalepkiAdresoweClick()
{
    RunModalForKind(FormClassOf<TeDrukowanieNalepekAdresowycH>(), 0);
}

void TeModulPoczta::bKalkulatorClick()
{
    // Asked first, so that without a registered calculator the user gets a message naming it and
    // OpenNewDocument is not reached.
    if (!IsNewDocumentFormRegistered(PostalCalculatorEntry))
        RaiseServiceUnavailable(u"kalkulator pocztowy");
    OpenNewDocument(PostalCalculatorEntry);
}

void TeModulPoczta::Zamknijokienko1Click() { LeaveModule(*this); }

void RegisterPostBookModule() { RegisterModuleForm(223, FormClassOf<TeModulPoczta>()); }
