/*
 * Lets an administrator edit the logins and rights stored with one database list. EditPermissions
 * loads and checks the list, demands the administrator right and runs the dialog modally. The
 * dialog works directly on the list's Permissions: adding, editing and deleting change it at once,
 * mark the list as modified and rebuild the grid. Closing is therefore tied to the state of the
 * entries: while there are any, the way out is to accept them, and that takes at least one
 * administrator.
 */
#include "shell/UprawnieniaBazyDanych.h"

#include "core/ErrorRoutines.h"
#include "core/UiHooks.h"
#include "data/VqxList.h"
#include "app/GridService.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace {

// Columns 3 to 6 hold the four rights. FillGrid's flag array and its titles follow this numbering,
// so a new right means changing all three together.
constexpr int kFirstFlagColumn = 3;
constexpr int kLastFlagColumn = 6;

// A right that is not granted gives an empty cell instead of a "no", so the granted ones stand
// out.
QString tak(quint8 flag) { return flag ? QStringLiteral("TAK") : QString(); }

TvqxColorButton *button(QWidget *parent, const char *name, const QString &caption, TVqxGlyphType glyph)
{
    auto *b = new TvqxColorButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->SetCaptionGlyph(caption, glyph);
    b->setFixedWidth(100);
    SetAlign(b, alLeft);
    return b;
}

} // namespace

TeUprawnieniaBazyDanych::TeUprawnieniaBazyDanych(QWidget *parent) : TVqxForm(parent)
{
    setWindowTitle(QStringLiteral(u"Uprawnienia do bazy danych"));
    setContentsMargins(8, 8, 8, 8);
    resize(560, 360);

    lbBazaDanych = new TvqxClickableLabel(this);
    lbBazaDanych->setObjectName(QStringLiteral("lbBazaDanych"));
    lbBazaDanych->SetGlyph(b_Klodka);
    lbBazaDanych->setFixedHeight(40);
    SetAlign(lbBazaDanych, alTop);

    auto *pPrzyciski = new TvqxPanel(this, alBottom);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    bDodaj = button(pPrzyciski, "bDodaj", QStringLiteral("Dodaj"), b_Dodaj);
    bEdytuj = button(pPrzyciski, "bEdytuj", QStringLiteral("Edytuj"), b_Write);
    bUsun = button(pPrzyciski, "bUsun", QStringLiteral(u"Usuń"), b_Usun);
    bAnuluj = button(pPrzyciski, "bAnuluj", QStringLiteral("Anuluj"), b_Delete);
    // Overrides the left docking from the helper; the same is done for bAkceptuj below.
    SetAlign(bAnuluj, alRight);
    bAkceptuj = button(pPrzyciski, "bAkceptuj", QStringLiteral("Akceptuj"), b_OK);
    SetAlign(bAkceptuj, alRight);
    pPrzyciski->setFixedHeight(bDodaj->sizeHint().height() + 6);
    SetCancelButton(bAnuluj);

    sg = new TVqxGrid(this);
    sg->setObjectName(QStringLiteral("sg"));
    SetAlign(sg, alClient);

    bDodaj->SetOnClick([this] { bDodajClick(); });
    bEdytuj->SetOnClick([this] { bEdytujClick(); });
    bUsun->SetOnClick([this] { bUsunClick(); });
    bAkceptuj->SetOnClick([this] { bAkceptujClick(); });
    bAnuluj->SetOnClick([this] { bAnulujClick(); });
}

// A missing Permissions list and an empty one count the same. The second case arises when the last
// entry is deleted, since bUsunClick leaves the list object in place.
bool TeUprawnieniaBazyDanych::HasEntries() const
{
    return m_list && m_list->Permissions && m_list->Permissions->RawCount() > 0;
}

void TeUprawnieniaBazyDanych::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    GuardedCall([this] { FormShow(); });
}

// FormResize needs sg, which the constructor creates after its own resize() call. That works
// because Qt holds back the resize event of a widget not yet shown until it is about to be shown.
void TeUprawnieniaBazyDanych::resizeEvent(QResizeEvent *event)
{
    TVqxForm::resizeEvent(event);
    GuardedCall([this] { FormResize(); });
}

void TeUprawnieniaBazyDanych::FormShow()
{
    // The list arrives through SetList after construction; without it there is neither a file name
    // nor anything to fill in.
    if (!m_list)
        return;
    // Puts the file name on the first line and its folder on the second: C:/Dane/baza.dat gives
    // "baza.dat" above "C:\Dane" on Windows.
    const QFileInfo info(m_list->FileName);
    lbBazaDanych->SetCaption(info.fileName() + QStringLiteral("\r\n") + QDir::toNativeSeparators(info.path()));
    FillGrid();
}

void TeUprawnieniaBazyDanych::FormResize() { FitGridColumns(sg, 1, true, false); }

// Rebuilds the whole grid from the entries; the click methods call it after each change instead of
// patching single rows.
void TeUprawnieniaBazyDanych::FillGrid()
{
    // Read before the refill, which replaces the rows, so that the same entry can be selected
    // again.
    tVqxObject *selected = GridSelectedObject(sg);
    std::unique_ptr<tVqxList> none;
    tVqxList *entries = m_list ? m_list->Permissions.get() : nullptr;
    // A list without permissions still needs titles and a footer, so a temporary list stands in;
    // none keeps it alive until the method ends.
    if (!entries) {
        none = tVqxList::CreateWorkList();
        entries = none.get();
    }
    // Indexed by grid column, so places 0 to 2 stay unused. If two entries may edit and one may
    // delete, counts[4] is 2 and counts[5] is 1.
    std::array<int, kLastFlagColumn + 1> counts{};
    sg->SetColCount(kLastFlagColumn + 1);
    FillGridFromListEx(sg, entries, true, selected, [&counts](tVqxObject *object, TRowWriter &row, TGridSums &) {
        auto *entry = dynamic_cast<TVqxUprawnienie *>(object);
        if (!entry)
            return;
        // The password is never shown; it stays in the file only.
        row.SetCell(1, entry->Login);
        // The order must match the titles from column 3 on: flag 0 goes to column 3 "Dodawanie",
        // flag 3 to column 6 "Administrator".
        const quint8 flags[] = {entry->AllowAdd, entry->AllowEdit, entry->AllowDelete, entry->AllowAdmin};
        for (int i = 0; i < 4; ++i) {
            row.SetCell(kFirstFlagColumn + i, tak(flags[i]));
            if (flags[i])
                ++counts[kFirstFlagColumn + i];
        }
    });
    const QStringList titles = {QStringLiteral("Lp."),     QStringLiteral("Login"),
                                QStringLiteral(u"Hasło"),  QStringLiteral("Dodawanie"),
                                QStringLiteral("Edycja"),  QStringLiteral(u"Usuwanie"),
                                QStringLiteral("Administrator")};
    for (int col = 0; col < titles.size(); ++col)
        sg->SetCell(0, col, titles.at(col));
    if (sg->FixedFooters() > 0) {
        // The footer is the last row, and the counts are complete by now because the fill has
        // already run through the entries.
        const int footer = sg->RowCount() - 1;
        for (int col = kFirstFlagColumn; col <= kLastFlagColumn; ++col)
            sg->SetCell(footer, col, GridFooterCell(QString::number(counts[col])));
    }
    FormResize();
}

void TeUprawnieniaBazyDanych::bDodajClick()
{
    // The new entry belongs to this method until the user confirms it; on cancel it is destroyed
    // and the list stays untouched.
    auto entry = std::make_unique<TVqxUprawnienie>();
    if (!entry->Edit())
        return;
    // The permissions list is made with the first confirmed entry, so merely opening the dialog
    // does not create one.
    if (!m_list->Permissions)
        m_list->Permissions = std::make_unique<tVqxList>(m_list);
    TVqxUprawnienie *added = entry.release();
    m_list->Permissions->Add(added);
    m_list->MarkModified();
    FillGrid();
    // FillGrid restores the earlier selection, so the new entry has to be selected after it.
    SelectGridObject(sg, added);
}

void TeUprawnieniaBazyDanych::bEdytujClick()
{
    // The cast is checked as well, so a selected object of another type ends in the message and
    // not in a null access.
    auto *entry = dynamic_cast<TVqxUprawnienie *>(GridSelectedObjectOrError(sg));
    if (!entry)
        RaiseError(QStringLiteral(u"Zaznacz na liście jakiś element!"));
    if (!entry->Edit())
        return;
    // Reached only after a confirmed edit; a cancelled one does not mark the list as modified.
    m_list->MarkModified();
    FillGrid();
}

void TeUprawnieniaBazyDanych::bUsunClick()
{
    if (!m_list->Permissions)
        RaiseError(QStringLiteral(u"Nie ma uprawnień!"));
    auto *entry = dynamic_cast<TVqxUprawnienie *>(GridSelectedObjectOrError(sg));
    if (!entry)
        RaiseError(QStringLiteral(u"Zaznacz na liście jakiś element!"));
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy usunąć to uprawnienie?\r\n") + entry->Login))
        return;
    // Remove hands the entry back, and holding it in a variable matters: FillGrid below first asks
    // the grid for its selected object, which may still be this entry. It is destroyed at the end
    // of the method, after the grid has been rebuilt without it.
    std::unique_ptr<TVqxPersistent> removed = m_list->Permissions->Remove(entry);
    m_list->MarkModified();
    FillGrid();
}

void TeUprawnieniaBazyDanych::bAkceptujClick()
{
    // An empty list is accepted as it is. With entries, one administrator is enough: two logins
    // without AllowAdmin raise the error and leave the dialog open, and granting it to either lets
    // the dialog close.
    if (HasEntries()) {
        bool admin = false;
        for (qsizetype i = 0; i < m_list->Permissions->RawCount(); ++i) {
            auto *entry = dynamic_cast<TVqxUprawnienie *>(m_list->Permissions->RawItem(i));
            if (entry && entry->AllowAdmin)
                admin = true;
        }
        if (!admin)
            RaiseError(QStringLiteral(u"Uprawnienia nie mają sensu.\r\nMusisz nadać przynajmniej jedno uprawnienie "
                                      u"administratora, aby móc później zmienić dane!"));
    }
    SetModalResult(mrOk);
}

void TeUprawnieniaBazyDanych::bAnulujClick()
{
    // The changes are already in the list and nothing here takes them back, so cancelling is
    // refused while entries exist; they have to pass the administrator check of bAkceptujClick.
    if (HasEntries())
        RaiseError(QStringLiteral(u"Musisz zaakceptować uprawnienia!"));
    SetModalResult(mrCancel);
}

void EditPermissions(tVqxList *list)
{
    const QString code = QStringLiteral("UPRAWNIENIA");
    if (!list)
        RaiseInternalError(code, QStringLiteral(u"Nie podano listy!"));
    // The result of Count() is dropped; the call is made for its effect on a list not loaded yet,
    // and it comes before the checks and the dialog read the list.
    if (list->NotLoaded())
        list->Count();
    if (list->FileName.isEmpty())
        RaiseInternalError(code, QStringLiteral(u"Nie podano pliku bazy danych!"));
    if (list->Kind == 0)
        RaiseInternalError(code, QStringLiteral(u"Lista bez typu danych!"));
    // Checked before the form is created, so a user without the administrator right never gets to
    // see the logins.
    RequireRight(list, TRight::Admin);
    std::unique_ptr<TeUprawnieniaBazyDanych> form(CreateForm<TeUprawnieniaBazyDanych>());
    // Must come before ShowModal, because showing the form fills the caption and the grid from
    // this list. The modal result is not needed afterwards, as the dialog has marked the list
    // itself.
    form->SetList(list);
    form->ShowModal();
}
