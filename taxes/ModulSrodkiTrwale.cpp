#include "taxes/ModulSrodkiTrwale.h"

#include "core/ErrorRoutines.h"
#include "core/UiHooks.h"
#include "data/DataLayerStartup.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "data/Services.h"
#include "data/VqxList.h"
#include "documents/ListModuleParts.h"
#include "shell/GridService.h"
#include "shell/ModuleHost.h"
#include "shell/ModuleRegistry.h"
#include "shell/Permissions.h"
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

TeModulEwidencji::TeModulEwidencji(const TTeksty &texts, std::function<tVqxList &()> list,
                                   std::function<bool()> newItem, QWidget *parent)
    : TeModulListy(parent), m_texts(texts), m_list(std::move(list)), m_newItem(std::move(newItem))
{
    // every item is listed whatever its date: no period to choose
    belka->hide();
    rbWszystkie = new QRadioButton(QStringLiteral("Wszystkie"), pFiltr);
    SetAlign(rbWszystkie, alLeft);
    rbWszystkie->setChecked(true);
    ConnectGuarded(rbWszystkie, &QRadioButton::clicked, this, [this] { RefreshList(); });
    pFiltr->setFixedHeight(rbWszystkie->sizeHint().height() + 8);

    auto *panel = new TvqxPanel(this, alLeft);
    panel->setObjectName(QStringLiteral("pPrzyciski"));
    panel->setFixedWidth(210);
    pPrzyciski = panel;
    SetGridRowLines(sg, 1);
    connect(sg, &QAbstractItemView::doubleClicked, this, [this] { GuardedCall([this] { GridDblClick(); }); });
}

tVqxList *TeModulEwidencji::List() const { return &m_list(); }

void TeModulEwidencji::CollectItems(TStringsWithObjects &strings)
{
    tVqxList &list = m_list();
    strings.clear();
    for (qsizetype i = 0, n = list.Count(); i < n; ++i)
        if (auto *item = dynamic_cast<TWyposazenie *>(list.GetItem(i)))
            strings.append({QString(), item});
}

void TeModulEwidencji::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    if (auto *item = dynamic_cast<TWyposazenie *>(object))
        item->SetSgRow(row, sums);
}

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
    m_newItem();
    RefreshList();
}

void TeModulEwidencji::EditClick()
{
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
    if (UiHooks().MessageDialog(m_texts.Usun % QStringLiteral("\r\n") % item->OpisHtmlDoListy())) {
        std::unique_ptr<TVqxPersistent> removed = m_list().Remove(item);
        removed.reset();
    }
    RefreshList();
}

void TeModulEwidencji::PrintListClick()
{
    tVqxItem *user = GetOrCreateCurrentUser();
    PrintGrid(sg, m_texts.Wykaz, user ? DaneShortHtml(user->Dane) : QString(), true);
}

// ---- Fixed assets --------------------------------------------------------------------

TeModulSrodkiTrwale::TeModulSrodkiTrwale(QWidget *parent)
    : TeModulEwidencji({QStringLiteral(u"Wybierz jakiś środek trwały!"),
                        QStringLiteral(u"Czy na pewno usunąć? Powinieneś raczej sprzedać środek trwały."),
                        QStringLiteral(u"Wykaz środków trwałych")},
                       SrodkiTrwaleList, NewFixedAsset, parent)
{
    setObjectName(QStringLiteral("TeModulSrodkiTrwale"));
    setWindowTitle(QStringLiteral(u"Środki trwałe"));
    sg->setObjectName(QStringLiteral("sgSrodkiTrwale"));
    sgSrodkiTrwale = sg;
    rbSrodkiTrwaleUzywane = rbWszystkie;
    rbSrodkiTrwaleUzywane->setObjectName(QStringLiteral("rbSrodkiTrwaleUzywane"));
    AddCommandLabel(pPrzyciski, "bNowySrodekTrwaly", QStringLiteral(u"Nowy środek trwały"), b_Dodaj,
                    [this] { bNowySrodekTrwalyClick(); });
    AddCommandLabel(pPrzyciski, "bEdycjaSrodkaTrwalego", QStringLiteral("Edytuj"), b_Write,
                    [this] { bEdycjaSrodkaTrwalegoClick(); });
    AddCommandLabel(pPrzyciski, "vqxClickableLabel1", QStringLiteral(u"Wykaz środków trwałych"), b_Drukuj_Wykaz,
                    [this] { vqxClickableLabel1Click(); });
    AddCommandLabel(pPrzyciski, "Kalkulatoramortyzacji1", QStringLiteral("Kalkulator amortyzacji"), b_Kalendarz,
                    [this] { Kalkulatoramortyzacji1Click(); });
    AddCommandLabel(pPrzyciski, "Opcjedrukowania1", QStringLiteral("Opcje drukowania"), b_Ustaw,
                    [this] { Opcjedrukowania1Click(); });
    AddCommandLabel(pPrzyciski, "bUsun", QStringLiteral(u"Usuń"), b_Usun, [this] { bUsunClick(); });
    sg->raise();
    const QString right = QStringLiteral("<p align=\"alRight\"></>");
    SetTitles({QStringLiteral("Lp"), QStringLiteral("Nabyty"), QStringLiteral(u"Przyjęty"), QStringLiteral("Nazwa"),
               QStringLiteral(u"KŚT"), QStringLiteral("Nr inw."), right % QStringLiteral("Cena brutto"),
               right % QStringLiteral(u"Wartość początkowa"), right % QStringLiteral("Umorzenie"),
               right % QStringLiteral(u"Wartość księgowa"), QStringLiteral("Sprzedany"),
               QStringLiteral("Zlikwidowany")});
}

void TeModulSrodkiTrwale::Opcjedrukowania1Click() { Services().ShowPrintSettings(); }

void TeModulSrodkiTrwale::Kalkulatoramortyzacji1Click() { ShowAmortizationCalculator(); }

void RegisterSrodkiTrwaleParts()
{
    RegisterSrodkiTrwaleClasses();
    AddDataLayerStep(StartSrodkiTrwaleLists, FreeSrodkiTrwaleLists);
    RegisterModuleForm(234, FormClassOf<TeModulSrodkiTrwale>());
    RegisterModulWyposazenie();
}
