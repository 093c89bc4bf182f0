/*
 * Shows the workshop's cars in a grid narrowed by four filter fields and passes the window's
 * commands on to the car base. A change in a filter text calls RefreshList; CollectItems then
 * supplies the cars that pass, gathered in m_shown, and FormatRow turns a car into the cells of
 * its row. A click on a row makes its car the current one of the base. The commands that add,
 * edit, delete, copy or sort cars act on the base and then call RefreshList, so the grid is
 * rebuilt from the new state.
 */
#include "modules/ModulWarsztatSamochody.h"

#include "core/DateTimeFormat.h"
#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "core/TextMarkup.h"
#include "data/PartyTexts.h"
#include "modules/NowySamochodWarsztatowy.h"
#include "modules/Warsztat.h"
#include "modules/WarsztatUi.h"
#include "app/GridService.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/LookupCombo.h"
#include "ui/SlotGuard.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QLineEdit>
#include <QMenu>
#include <QStringBuilder>


namespace {

// Adds the tags around text that the caller has already escaped: escaping the result instead would
// turn the tags themselves into visible text.
QString CarsBold(const QString &text) { return u"<b>" % text % u"</b>"; }

} // namespace

TeModulWarsztatSamochody::TeModulWarsztatSamochody(QWidget *parent)
    : TeModulListy(parent), m_shown(tVqxList::CreateWorkList())
{
    setObjectName(QStringLiteral("TeModulWarsztatSamochody"));
    setWindowTitle(QStringLiteral(u"Baza samochodów"));
    resize(900, 600); // shown as a window of its own
    belka->hide();
    // One handler serves the three combos and the owner edit, so a filter applies as soon as its
    // text changes, without a search button.
    const auto refresh = [this] { GuardedCall([this] { RefreshList(); }); };
    auto *filters = new TvqxPanel(pFiltr, alTop);
    eNumer = warsztat_ui::DictionaryCombo(filters, "eNumer", TWorkshopDictionary::NumeryRej);
    eMarka = warsztat_ui::DictionaryCombo(filters, "eMarka", TWorkshopDictionary::Marki);
    eModel = warsztat_ui::DictionaryCombo(filters, "eModel", TWorkshopDictionary::Modele);
    for (TvqxLuCombo *combo : {eNumer, eMarka, eModel}) {
        combo->setFixedWidth(150);
        SetAlign(combo, alLeft);
        connect(combo, &QComboBox::currentTextChanged, this, refresh);
    }
    eNumer->lineEdit()->setPlaceholderText(QStringLiteral("numer…"));
    eMarka->lineEdit()->setPlaceholderText(QStringLiteral("marka…"));
    eModel->lineEdit()->setPlaceholderText(QStringLiteral("model…"));
    eWlasciciel = AddFilterEdit(filters, "eWlasciciel", QStringLiteral(u"właściciel…"), [this] { RefreshList(); });
    connect(eWlasciciel, &QLineEdit::textChanged, this, refresh);
    // The heights follow the combo's own size hint, so they fit the style and font in use: a hint
    // of 24 gives a row of 30 and a filter panel of 34.
    filters->setFixedHeight(eNumer->sizeHint().height() + 6);
    pFiltr->setFixedHeight(filters->height() + 4);

    pPrzyciski = warsztat_ui::CommandPanel(this);
    pPrzyciski->setFixedWidth(215); // room for its longest command
    const auto button = [this](const char *name, const QString &caption, TVqxGlyphType glyph,
                               std::function<void()> click) {
        AddCommandLabel(pPrzyciski, name, caption, glyph, std::move(click));
    };
    button("bNowy", QStringLiteral(u"Nowy samochód"), b_Dodaj, [this] { bNowyClick(); });
    button("bEdytuj", QStringLiteral(u"Edytuj"), b_Write, [this] { bEdytujClick(); });
    button("bUsun", QStringLiteral(u"Usuń"), b_Usun, [this] { bUsunClick(); });
    button("bHistoria", QStringLiteral(u"Historia napraw"), b_Samochod, [this] { bHistoriaClick(); });
    button("bNoweZlecenie", QStringLiteral(u"Nowe zlecenie"), b_Dodaj, [this] { bNoweZlecenieClick(); });
    button("bDrukujWykaz", QStringLiteral(u"Drukuj wykaz"), b_Drukuj_Wykaz, [this] { bDrukujWykazClick(); });
    button("SkopiujdaneosamochodachzmoduuWarsztat1", QStringLiteral(u"Skopiuj samochody ze zleceń"), b_Copy,
           [this] { SkopiujdaneosamochodachzmoduuWarsztat1Click(); });
    button("wgnumerurejestracyjnego1", QStringLiteral(u"Sortuj wg numeru rej."), b_Sortuj,
           [this] { wgnumerurejestracyjnego1Click(); });
    button("bOdswiez", QStringLiteral(u"Odśwież"), b_Powtorz, [this] { RefreshList(); });
    sg->raise();

    // Seven titles make columns 0 to 6. FormatRow writes columns 1 to 6 by number and
    // StretchColumn names 5, the owner, so a title that is moved or added here needs both changed
    // as well.
    SetTitles({QStringLiteral("Lp"), QStringLiteral("Nr rej."), QStringLiteral(u"Marka, model"),
               QStringLiteral("Silnik"), QStringLiteral("Nadwozie"), QStringLiteral(u"Właściciel"),
               kCellRight % QStringLiteral(u"Przegląd")});
    SetGridRowLines(sg, 3);
    sg->SetOnClick([this] { GuardedCall([this] { sgClick(); }); });
    // A double click takes the same path as the edit button, including the refresh after it.
    connect(sg, &QAbstractItemView::doubleClicked, this, [this] { GuardedCall([this] { bEdytujClick(); }); });
}

TeModulWarsztatSamochody::~TeModulWarsztatSamochody() = default;

// The whole base, not the filtered m_shown.
tVqxList *TeModulWarsztatSamochody::List() const { return WorkshopCarsList(); }

QString TeModulWarsztatSamochody::SelectionError() const { return QStringLiteral(u"Nie zaznaczono żadnego samochodu!"); }

void TeModulWarsztatSamochody::CollectItems(TStringsWithObjects &strings)
{
    strings.clear();
    // The arguments go number, make, owner, model, which is not the order of the fields on screen.
    // Since all four are plain strings, the compiler would not notice a swap.
    FilterWorkshopCars(*m_shown, eNumer->currentText().trimmed(), eMarka->currentText().trimmed(),
                       eWlasciciel->text().trimmed(), eModel->currentText().trimmed());
    // Each entry pairs an empty string with the car, because the visible text is made later by
    // FormatRow from the object. An item that is not a tVqxObject is left out.
    for (qsizetype i = 0; i < m_shown->RawCount(); ++i)
        if (auto *car = dynamic_cast<tVqxObject *>(m_shown->RawItem(i)))
            strings.append({QString(), car});
}

// Cells are rich text of stacked lines split by <br>, so the texts taken from the car are escaped
// before they are joined with tags. An object of another type leaves the row unwritten, and
// nothing is added to the sums.
void TeModulWarsztatSamochody::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &)
{
    auto *car = dynamic_cast<TSamochodWarsztatowy *>(object);
    if (!car)
        return;
    row.SetCell(1, CarsBold(EscapeMarkup(car->RegistrationNumber())) % u"<br>" % FormatDateShort(car->FirstRegistration()));
    const QString makeModel =
        QStringList{EscapeMarkup(car->Make()), EscapeMarkup(car->Model())}.join(QStringLiteral(", "));
    row.SetCell(2, CarsBold(makeModel) % u"<br>" % IntToStrOrEmpty(car->ProductionYear()));
    // A capacity of 0 counts as not given: 1598 shows "1598 ccm", 0 shows an empty first line. The
    // line break is kept in both cases, so the engine number stays on the second line.
    const int capacity = car->Capacity();
    row.SetCell(3, (capacity ? QString::number(capacity) % QStringLiteral(" ccm") : QString()) % u"<br>" %
                       EscapeMarkup(car->EngineNumber()));
    row.SetCell(4, EscapeMarkup(car->BodyNumber()) % (car->Lorry() ? QStringLiteral(u"<br>ciężarowy") : QString()));
    const TDane &d = car->Dane;
    row.SetCell(5, MailtoLink(d.Email, true) % u" " % CarsBold(EscapeMarkup(DaneDisplayName(d))) % u"<br>" %
                       EscapeMarkup(DaneAddressLine(d)) % u"<br>" % EscapeMarkup(DanePhonesText(d)));
    // A next service date of 0 means none is set. Its line is then left blank and the last service
    // date still stands on the second line.
    const TDateTime due = car->NextService();
    row.SetCell(6, kCellRight % (due != 0 ? DueDateHtml(due) : QString()) % u"<br>" %
                       FormatDateShort(car->LastService()));
}

TSamochodWarsztatowy *TeModulWarsztatSamochody::SelectedCar() { return SelectedAs<TSamochodWarsztatowy>(); }

// A click on the title rows resizes nothing. The object is fetched with GridSelectedObject and not
// with SelectedCar, so a click where there is no car passes quietly instead of reporting a missing
// selection.
void TeModulWarsztatSamochody::sgClick()
{
    if (sg->Row() >= sg->FixedRows())
        sg->AutoSizeRow(sg->Row(), 4);
    if (auto *car = dynamic_cast<TSamochodWarsztatowy *>(GridSelectedObject(sg)))
        WorkshopCarsListOrError().SetCurrent(car);
}

void TeModulWarsztatSamochody::bNowyClick()
{
    NewWorkshopCar();
    RefreshList();
}

// The argument is worked out first: with no car selected the selection error ends the command
// before the editor is opened.
void TeModulWarsztatSamochody::bEdytujClick()
{
    EditWorkshopCar(SelectedCar());
    RefreshList();
}

void TeModulWarsztatSamochody::bUsunClick()
{
    DeleteWorkshopCar(SelectedCar());
    RefreshList();
}

void TeModulWarsztatSamochody::bHistoriaClick() { ShowRepairHistory(SelectedCar()); }

void TeModulWarsztatSamochody::bNoweZlecenieClick() { NewOrderForCar(SelectedCar()); }

// Prints the grid itself, so the printout follows the filters in force.
void TeModulWarsztatSamochody::bDrukujWykazClick() { PrintGrid(sg, QStringLiteral(u"Wykaz samochodów"), QString(), true); }

void TeModulWarsztatSamochody::SkopiujdaneosamochodachzmoduuWarsztat1Click()
{
    CopyWorkshopCarsFromOrders(true);
    RefreshList();
}

// The sort changes the order of the base and not just of this view, hence the edit right is
// required before anything is moved.
void TeModulWarsztatSamochody::wgnumerurejestracyjnego1Click()
{
    RequireRight(&WorkshopCarsListOrError(), TRight::Edit);
    SortWorkshopCarsByRegistration();
    RefreshList();
}
