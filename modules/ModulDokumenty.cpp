/*
 * Shows correction notes and complaint reports together in one grid, although they live in two
 * separate lists, narrowed by the period bar and two check boxes. The inherited list code sees one
 * list at a time through List(), so the flag m_complaintsCurrent says which of the two that is.
 * Clicks and commands find the owning list from the row object's runtime type and set the flag to
 * match before they use the inherited selection. Adding and editing end with a refill of the grid,
 * deleting does so only after a removal, and hiding the window commits both lists.
 */
#include "modules/ModulDokumenty.h"

#include "core/DateTimeFormat.h"
#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "core/Money.h"
#include "core/TextMarkup.h"
#include "data/CommonObject.h"
#include "data/DataCommit.h"
#include "data/PartyTexts.h"
#include "data/SmallRows.h"
#include "data/VqxList.h"
#include "documents/DocumentLists.h"
#include "documents/NowaNotaKorygujaca.h"
#include "documents/SmallDocuments.h"
#include "modules/NoweZgloszenieReklamacyjne.h"
#include "modules/ZgloszenieReklamacyjne.h"
#include "app/GridService.h"
#include "app/ModuleRegistry.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QMenu>
#include <QStringBuilder>

namespace {

} // namespace

TeModulDokumenty::TeModulDokumenty(QWidget *parent) : TeModulListy(parent)
{
    setObjectName(QStringLiteral("TeModulDokumenty"));
    setWindowTitle(QStringLiteral("Dokumenty"));
    resize(900, 600);
    const auto refresh = [this] { GuardedCall([this] { RefreshList(); }); };

    auto *boxes = new TvqxPanel(pFiltr, alTop);
    cbNoty = AddFilterBox(boxes, "cbNoty", QStringLiteral(u"noty korygujące"), true);
    cbZgloszenia = AddFilterBox(boxes, "cbZgloszenia", QStringLiteral(u"zgłoszenia reklamacyjne"), true);
    boxes->setFixedHeight(cbNoty->sizeHint().height() + 4);
    // Connected only once both boxes exist, because a refill goes through CollectItems, which
    // reads both of them.
    for (QCheckBox *b : {cbNoty, cbZgloszenia})
        connect(b, &QCheckBox::toggled, this, refresh);
    // Must follow the fixed height given to the boxes panel, as it reads that height back: a size
    // hint of 20 gives a panel of 24 and a filter area of 28 + 24 + 6 = 58.
    pFiltr->setFixedHeight(28 + boxes->height() + 6);

    pPrzyciski = new TvqxPanel(this, alLeft);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    pPrzyciski->setFixedWidth(190);
    AddCommandLabel(pPrzyciski, "bDodaj", QStringLiteral(u"Nota korygująca"), b_Dodaj, [this] { bDodajClick(); });
    SetNewDocumentCommand([this] { bDodajClick(); });
    AddCommandLabel(pPrzyciski, "vqxClickableLabel1", QStringLiteral(u"Zgłoszenie reklamacyjne"), b_Dodaj,
                    [this] { vqxClickableLabel1Click(); });
    AddCommandLabel(pPrzyciski, "bZmien", QStringLiteral("Edytuj"), b_Write, [this] { bZmienClick(); });
    AddCommandLabel(pPrzyciski, "Drukujwpis1", QStringLiteral("Drukuj"), b_Drukuj, [this] { Drukujwpis1Click(); });
    AddCommandLabel(pPrzyciski, "bDrukujWykaz", QStringLiteral("Wykaz"), b_Drukuj_Wykaz,
                    [this] { bDrukujWykazClick(); });
    AddCommandLabel(pPrzyciski, "Usurat1", QStringLiteral(u"Usuń"), b_Usun, [this] { Usurat1Click(); });

    pmDokumenty = new QMenu(this);
    pmDokumenty->setObjectName(QStringLiteral("pmDokumenty"));
    AddCommandItem(pmDokumenty, "Nowanota1", QStringLiteral(u"Nowa nota korygująca…"), [this] { bDodajClick(); });
    AddCommandItem(pmDokumenty, "Nowezgloszenie1", QStringLiteral(u"Nowe zgłoszenie reklamacyjne…"),
                   [this] { vqxClickableLabel1Click(); });
    AddCommandItem(pmDokumenty, "Edytuj1", QStringLiteral("Edytuj…"), [this] { bZmienClick(); });
    AddCommandItem(pmDokumenty, "Drukujwpis2", QStringLiteral("Drukuj"), [this] { Drukujwpis1Click(); });
    AddCommandItem(pmDokumenty, "Usun1", QStringLiteral(u"Usuń"), [this] { Usurat1Click(); });
    pmDokumenty->addSeparator();
    AddCommandItem(pmDokumenty, "Zapiszdoplikutekstowego1", QStringLiteral("Zapisz do pliku tekstowego"),
                   [this] { ExportToTxt(); });
    AddCommandItem(pmDokumenty, "ZapiszdoplikuHTM1", QStringLiteral("Zapisz do pliku HTM"),
                   [this] { ExportToHtml(); });
    // Qt emits customContextMenuRequested only under this policy, so the menu connected below
    // depends on it.
    sg->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sg, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmDokumenty->popup(sg->mapToGlobal(at)); });
    sg->SetOnClick([this] { GuardedCall([this] { sgClick(); }); });
    sg->raise();

    // The order here fixes the column numbers FormatRow writes to: 1 date, 2 party, 3 amount, 4
    // document. The amount's total uses index 3 as well.
    SetTitles({QStringLiteral("Lp"), QStringLiteral("Data"), QStringLiteral("Kontrahent"), QStringLiteral("Kwota"),
               QStringLiteral("Dokument")});
    // The list text runs to four lines (kind and number, description, party).
    SetGridRowLines(sg, 4);
}

// The answer changes with the flag, so code that relies on the inherited current list has to set
// the flag first.
tVqxList *TeModulDokumenty::List() const { return m_complaintsCurrent ? ComplaintsList() : CorrectionNotesList(); }

// Decides by runtime type, not by the flag, so it is right for a row of either kind. A null object
// fails both casts and gives null, as does an object of another type.
tVqxList *TeModulDokumenty::ListOf(const tVqxObject *object)
{
    if (dynamic_cast<const TNotaKorygujaca *>(object))
        return CorrectionNotesList();
    if (dynamic_cast<const TZgloszenieReklamacyjne *>(object))
        return ComplaintsList();
    return nullptr;
}

QString TeModulDokumenty::SelectionError() const { return QStringLiteral(u"Zaznacz na liście jakiś dokument!"); }

void TeModulDokumenty::CollectItems(TStringsWithObjects &strings)
{
    // The same period limits both kinds. With both boxes cleared nothing is added.
    const TOkres period = belka->GetRange();
    if (cbNoty->isChecked())
        CopyMatchingItems(CorrectionNotesList(), strings, QString(), period.Start, period.End, QString());
    if (cbZgloszenia->isChecked())
        CopyMatchingItems(ComplaintsList(), strings, QString(), period.Start, period.End, QString());
}

void TeModulDokumenty::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    // An object of another type leaves its row unfilled and adds nothing to the sums.
    auto *item = dynamic_cast<TVqxCustomCommonObject *>(object);
    if (!item)
        return;
    TvqxStdDane d;
    item->GetStdDane(d);
    row.SetCell(1, kCellRight % FormatDateShort(d.Data));
    // The cell is markup, so the party's texts are escaped: a name such as "A & B" or one holding
    // "<" then shows as typed instead of being read as a tag.
    row.SetCell(2, MailtoLink(d.Dane.Email, false) % u"<b>" % EscapeMarkup(DaneDisplayName(d.Dane)) % u"</b><br>" %
                       EscapeMarkup(DaneAddressLine(d.Dane)) % u"<br>" % EscapeMarkup(DanePhonesText(d.Dane)));
    row.SetCell(3, kCellRight % MoneyPriceHtml(d.Kwota));
    row.SetCell(4, item->OpisHtmlDoListy());
    // Notes and reports add to the same total.
    sums[3] += d.Kwota;
}

// Gives the selected document or raises the selection error, so callers use the result without a
// null test. The flag is set from the grid's object before SelectedObject() is asked, since that
// inherited lookup may go through List() and would otherwise consult the other kind's list. With
// no recognised row the flag keeps its value.
TVqxCommonObject *TeModulDokumenty::SelectedItem()
{
    tVqxObject *object = GridSelectedObject(sg);
    if (tVqxList *list = ListOf(object))
        m_complaintsCurrent = list == ComplaintsList();
    auto *item = dynamic_cast<TVqxCommonObject *>(SelectedObject());
    if (!item)
        RaiseError(SelectionError());
    return item;
}

void TeModulDokumenty::bDodajClick()
{
    // The flag moves to the notes only if the dialog reports success, and before the refill, so
    // that the refill already works with the right list. A cancelled dialog still refills the
    // grid.
    if (NowaNotaKorygujaca())
        m_complaintsCurrent = false;
    RefreshList();
}

void TeModulDokumenty::vqxClickableLabel1Click()
{
    if (NewComplaint())
        m_complaintsCurrent = true;
    RefreshList();
}

void TeModulDokumenty::bZmienClick()
{
    TVqxCommonObject *item = SelectedItem();
    // The right is checked against the list owning this document, before its editor opens.
    if (tVqxList *list = ListOf(item))
        RequireRight(list, TRight::Edit);
    item->Edytuj();
    RefreshList();
}

void TeModulDokumenty::Drukujwpis1Click() { SelectedItem()->Drukuj(); }

void TeModulDokumenty::Usurat1Click()
{
    TVqxCommonObject *item = SelectedItem();
    tVqxList *list = ListOf(item);
    if (!list)
        return;
    RequireRight(list, TRight::Delete);
    // Once this returns true the item may no longer exist, so only the list pointer is used
    // afterwards. If nothing was removed, the grid stays as it is.
    if (ConfirmAndRemove(*list, item)) {
        m_complaintsCurrent = list == ComplaintsList();
        RefreshList();
    }
}

void TeModulDokumenty::bDrukujWykazClick() { PrintListing(QStringLiteral("Dokumenty")); }

void TeModulDokumenty::sgClick()
{
    ExpandCurrentGridRow(sg);
    tVqxObject *object = GridSelectedObject(sg);
    // The flag and the list's current object change together, so List() leads to the clicked
    // document. A click that yields no document changes neither.
    if (tVqxList *list = ListOf(object)) {
        m_complaintsCurrent = list == ComplaintsList();
        list->SetCurrent(object);
    }
}

void TeModulDokumenty::hideEvent(QHideEvent *event)
{
    // The inherited handling runs first. Each list below then has its own guard, so an error while
    // committing the notes does not keep the reports from being committed.
    TeModulListy::hideEvent(event);
    // The module's own kind (15) is not one of its lists: the host saves
    // that one; the notes and the reports are saved here when changed (each
    // issued one is on disk since its dialog's OK), through the one commit
    // of a list let go: never alone when a commit of several lists not made
    // left it marked with others.
    for (tVqxList *list : {CorrectionNotesList(), ComplaintsList()})
        if (list)
            GuardedCall([list] { CommitHeldListChanges(*list); });
}

void RegisterDocumentsModule() { RegisterModuleForm(250, FormClassOf<TeModulDokumenty>()); }
