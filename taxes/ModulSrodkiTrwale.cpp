/*
 * Holds the common behaviour of two property registers and the fixed assets register built on it.
 * A derived module passes its texts, a function returning its list and a function creating a new
 * item to TeModulEwidencji, then adds its own commands and column titles. Edit and delete take the
 * item from SelectedItem, check the right on the list, act and refresh the grid. The registration
 * at the end also brings in the equipment module.
 */
#include "taxes/ModulSrodkiTrwale.h"

#include "core/ErrorRoutines.h"
#include "core/UiHooks.h"
#include "data/DataLayerStartup.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "documents/DocumentsParts.h"
#include "data/VqxList.h"
#include "app/ListModuleParts.h"
#include "documents/DocumentListParts.h"
#include "app/GridService.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "app/Permissions.h"
#include "taxes/HarmonogramAmortyzacji.h"
#include "taxes/ModulWyposazenie.h"
#include "taxes/NoweWyposazenie.h"
#include "taxes/SrodkiTrwale.h"
#include "ui/ClickableLabel.h"
#include "ui/SlotGuard.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QRadioButton>
#include <QStringBuilder>

#include <memory>

// The list comes as a function and is asked for at each use, so the form keeps no pointer to a
// list that the data layer starts and frees. The function parameters are moved from here; the body
// must use the members instead.
TeModulEwidencji::TeModulEwidencji(const TTeksty &texts, std::function<tVqxList &()> list,
                                   std::function<bool()> newItem, QWidget *parent)
    : TeModulListy(parent), m_texts(texts), m_list(std::move(list)), m_newItem(std::move(newItem))
{
    setObjectName(texts.Formularz);
    setWindowTitle(texts.Tytul);
    sg->setObjectName(texts.Siatka);
    // every item is listed whatever its date: no period to choose
    pFiltr->hide();
    // the commands in two short rows above the grid, which keeps the whole
    // width of a narrow module window
    const auto commandRow = [this](const QString &name) {
        auto *panel = new TvqxPanel(this, alTop);
        panel->setObjectName(name);
        panel->setFixedHeight(26);
        return panel;
    };
    pPrzyciski = commandRow(QStringLiteral("pPrzyciski"));
    pPrzyciski2 = commandRow(QStringLiteral("pPrzyciski2"));
    // The second row stays hidden until AddCommand puts a label in it, so a module with one row of
    // commands loses no height.
    pPrzyciski2->hide();
    rbWszystkie = new QRadioButton(QStringLiteral("Wszystkie"), pPrzyciski);
    rbWszystkie->setObjectName(texts.Przycisk);
    SetAlign(rbWszystkie, alRight);
    rbWszystkie->setChecked(true);
    // Qt emits clicked for the user's click but not for setChecked, so checking the button above
    // does not start a refresh.
    ConnectGuarded(rbWszystkie, &QRadioButton::clicked, this, [this] { RefreshList(); });
    SetGridRowLines(sg, 1);
    // The handlers behind a double click can raise errors, such as a missing right, hence the
    // guarded call.
    connect(sg, &QAbstractItemView::doubleClicked, this, [this] { GuardedCall([this] { GridDblClick(); }); });
}

// Row 1 means the first panel, and any other number the second. The width is fixed from the
// caption at creation: a size hint of 84 gives 100 pixels. A caption changed later would not widen
// the label.
void TeModulEwidencji::AddCommand(int row, const char *name, const QString &caption, TVqxGlyphType glyph,
                                  std::function<void()> click)
{
    QWidget *panel = row == 1 ? pPrzyciski : pPrzyciski2;
    panel->show();
    TvqxClickableLabel *label = AddCommandLabel(panel, name, caption, glyph, alLeft, std::move(click));
    label->setFixedWidth(label->sizeHint().width() + 16);
}

tVqxList *TeModulEwidencji::List() const { return &m_list(); }

// Only objects that are TWyposazenie or derived from it are listed, fixed assets included; others
// are skipped without an error.
void TeModulEwidencji::CollectItems(TStringsWithObjects &strings)
{
    tVqxList &list = m_list();
    strings.clear();
    for (qsizetype i = 0, n = list.Count(); i < n; ++i)
        if (auto *item = dynamic_cast<TWyposazenie *>(list.GetItem(i)))
            strings.append({QString(), item});
}

// The item writes its own cells and sums, so the columns used in SetSgRow must agree with the
// titles the derived module sets.
void TeModulEwidencji::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    if (auto *item = dynamic_cast<TWyposazenie *>(object))
        item->SetSgRow(row, sums);
}

// Besides returning the item, this makes it the current one of the list. Without a suitable row
// the error is raised first and the list's current item stays as it was.
TWyposazenie *TeModulEwidencji::SelectedItem()
{
    auto *item = dynamic_cast<TWyposazenie *>(GridSelectedObject(sg));
    if (!item)
        RaiseError(m_texts.Wybierz);
    m_list().SetCurrent(item);
    return item;
}

void TeModulEwidencji::NewClick()
{
    // The returned bool is not used: the grid is refreshed whether or not an item was added.
    m_newItem();
    RefreshList();
}

void TeModulEwidencji::EditClick()
{
    // The selection is checked before the right, so with no row chosen the user is told to choose
    // one first. DeleteClick keeps the same order.
    TWyposazenie *item = SelectedItem();
    RequireRight(&m_list(), TRight::Edit);
    EditEquipmentItem(item);
    RefreshList();
}

void TeModulEwidencji::GridDblClick()
{
    if (dynamic_cast<TWyposazenie *>(GridSelectedObject(sg)))
        EditClick();
    else
        NewClick();
}

void TeModulEwidencji::DeleteClick()
{
    TWyposazenie *item = SelectedItem();
    RequireRight(&m_list(), TRight::Delete);
    // The question is the module's text, a line break and the item's description. A refusal skips
    // the removal but still refreshes the grid.
    if (UiHooks().MessageDialog(m_texts.Usun % QStringLiteral("\r\n") % item->OpisHtmlDoListy())) {
        // Ownership passes from the list to the unique_ptr, and the item is destroyed before
        // RefreshList; item is not valid after that.
        std::unique_ptr<TVqxPersistent> removed = m_list().Remove(item);
        removed.reset();
    }
    RefreshList();
}

void TeModulEwidencji::PrintListClick()
{
    // Without a current user the list is printed with an empty text in place of the user's
    // details.
    tVqxItem *user = GetOrCreateCurrentUser();
    PrintGrid(sg, m_texts.Wykaz, user ? DaneShortHtml(user->Dane) : QString(), true);
}

// ---- Fixed assets --------------------------------------------------------------------

TeModulSrodkiTrwale::TeModulSrodkiTrwale(QWidget *parent)
    : TeModulEwidencji({QStringLiteral("TeModulSrodkiTrwale"), QStringLiteral(u"Środki trwałe"),
                        QStringLiteral("sgSrodkiTrwale"), QStringLiteral("rbSrodkiTrwaleUzywane"),
                        QStringLiteral(u"Wybierz jakiś środek trwały!"),
                        QStringLiteral(u"Czy na pewno usunąć? Powinieneś raczej sprzedać środek trwały."),
                        QStringLiteral(u"Wykaz środków trwałych")},
                       SrodkiTrwaleList, NewFixedAsset, parent)
{
    // Second names for the widgets made by the base class, not new widgets.
    sgSrodkiTrwale = sg;
    rbSrodkiTrwaleUzywane = rbWszystkie;
    AddCommand(1, "bNowySrodekTrwaly", QStringLiteral(u"Nowy środek trwały"), b_Dodaj,
               [this] { bNowySrodekTrwalyClick(); });
    SetNewDocumentCommand([this] { bNowySrodekTrwalyClick(); });
    AddCommand(1, "bEdycjaSrodkaTrwalego", QStringLiteral("Edytuj"), b_Write, [this] { bEdycjaSrodkaTrwalegoClick(); });
    AddCommand(2, "vqxClickableLabel1", QStringLiteral(u"Wykaz środków trwałych"), b_Drukuj_Wykaz,
               [this] { vqxClickableLabel1Click(); });
    AddCommand(2, "Kalkulatoramortyzacji1", QStringLiteral("Kalkulator amortyzacji"), b_Kalendarz,
               [this] { Kalkulatoramortyzacji1Click(); });
    AddCommand(2, "Opcjedrukowania1", QStringLiteral("Opcje drukowania"), b_Ustaw, [this] { Opcjedrukowania1Click(); });
    AddCommand(1, "bUsun", QStringLiteral(u"Usuń"), b_Usun, [this] { bUsunClick(); });
    sg->raise();
    const QString right = QStringLiteral("<p align=\"alRight\"></>");
    // Twelve titles, columns 0 to 11. "Nazwa" is column 3, the one StretchColumn returns.
    SetTitles({QStringLiteral("Lp"), QStringLiteral("Nabyty"), QStringLiteral(u"Przyjęty"), QStringLiteral("Nazwa"),
               QStringLiteral(u"KŚT"), QStringLiteral("Nr inw."), right % QStringLiteral("Brutto"),
               right % QStringLiteral(u"Wart. pocz."), right % QStringLiteral("Umorzenie"),
               right % QStringLiteral(u"Wart. księgowa"), QStringLiteral(u"Sprzedaż"),
               QStringLiteral("Likwidacja")});
}

void TeModulSrodkiTrwale::Opcjedrukowania1Click() { DocumentsServices().ShowPrintSettings(); }

void TeModulSrodkiTrwale::Kalkulatoramortyzacji1Click() { ShowAmortizationCalculator(); }

void RegisterSrodkiTrwaleParts()
{
    RegisterSrodkiTrwaleClasses();
    AddDataLayerStep(StartSrodkiTrwaleLists, FreeSrodkiTrwaleLists);
    RegisterModuleForm(234, FormClassOf<TeModulSrodkiTrwale>());
    // Module 242 is registered from here because its list belongs to the same start-up step and
    // its items need the classes registered above.
    RegisterEquipmentModule();
}
