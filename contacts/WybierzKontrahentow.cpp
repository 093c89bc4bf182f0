/*
 * Runs a modal dialog in which entries travel between two list boxes, each entry carrying its text
 * and the pointer to its party. The first show fills the group combo and then the left list; a
 * later change of the group rebuilds the left list without the parties already on the right. The
 * arrow buttons move entries and end in SetButtons, which brings the buttons and counters in line
 * with both lists. OK copies the right list into m_chosen, and SelectContractors hands that copy
 * to its caller before the form is destroyed.
 */
#include "contacts/WybierzKontrahentow.h"

#include "core/ErrorRoutines.h"
#include "core/TextCase.h"
#include "data/PartyItem.h"
#include "app/PartyListTexts.h"
#include "ui/ColorButton.h"
#include "ui/DialogSeam.h"
#include "ui/DockLayout.h"
#include "ui/GlyphStore.h"
#include "ui/HtmlComboBox.h"
#include "ui/HtmlListBox.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QLabel>

#include <algorithm>

namespace {

const char16_t kAll[] = u"- wszystkie";

// Moves the selected entries of one list to the end of the other, the last
// selected first; then selects the entry at the first moved one's place.
void MoveSelected(TvqxHTMListbox *from, TvqxHTMListbox *to)
{
    // Running backwards keeps the indexes still to be visited valid after each deletion and leaves
    // the lowest moved index in first. With entries 1 and 3 of five selected, the target gets 3
    // and then 1, first ends as 1, and of the three left the former entry 2 becomes selected.
    int first = -1;
    for (int i = from->Count() - 1; i >= 0; --i) {
        if (!from->Selected(i))
            continue;
        to->Add(from->ItemText(i), from->ItemObject(i));
        from->Delete(i);
        first = i;
    }
    if (from->Count() == 0)
        return;
    // The limit matters when the tail was moved: taking entry 4 of five leaves four, so entry 3 is
    // selected. If nothing was selected, first is still -1 and entry 0 is chosen.
    from->SetItemIndex(first < 0 ? 0 : std::min(first, from->Count() - 1));
}

void MoveAll(TvqxHTMListbox *from, TvqxHTMListbox *to)
{
    // The selection plays no part and the order is kept, unlike in MoveSelected. The source is
    // cleared only after its last entry has been copied.
    for (int i = 0; i < from->Count(); ++i)
        to->Add(from->ItemText(i), from->ItemObject(i));
    from->Clear();
}

// "n/count" with n counted from 1 for a selected entry, else the count.
QString Counter(const TvqxHTMListbox *list)
{
    // ItemIndex counts from 0 and is negative without a selection: index 2 of 12 entries gives
    // "3/12", no selection gives "12".
    const int index = list->ItemIndex();
    return index < 0 ? QString::number(list->Count())
                     : QStringLiteral("%1/%2").arg(index + 1).arg(list->Count());
}

} // namespace

TeWybierzKontrahentow::TeWybierzKontrahentow(QWidget *parent) : TVqxForm(parent)
{
    SetAsksBeforeDiscard(false); // a question or a pick: nothing typed here is kept
    setWindowTitle(QStringLiteral("Wybierz kontrahentów"));
    resize(760, 480);
    auto *pGora = new TvqxPanel(this, alTop);
    pGora->setFixedHeight(30);
    cbGRupy = new TvqxHTMLComboBox(pGora);
    cbGRupy->setObjectName(QStringLiteral("cbGRupy"));
    cbGRupy->setFixedWidth(220);
    SetAlign(cbGRupy, alLeft);
    cbUsersTEz = new QCheckBox(QStringLiteral(u"Także użytkownicy"), pGora);
    cbUsersTEz->setObjectName(QStringLiteral("cbUsersTEz"));
    SetAlign(cbUsersTEz, alLeft);

    auto *pDol = new TvqxPanel(this, alBottom);
    pDol->setFixedHeight(34);
    CancelBtn = new TvqxColorButton(bkCancel, pDol);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    SetAlign(CancelBtn, alRight);
    SetCancelButton(CancelBtn);
    OKBtn = new TvqxColorButton(bkOK, pDol);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    SetAlign(OKBtn, alRight);
    lbLewyCnt = new QLabel(pDol);
    lbLewyCnt->setObjectName(QStringLiteral("lbLewyCnt"));
    lbLewyCnt->setFixedWidth(80);
    SetAlign(lbLewyCnt, alLeft);
    lbPrawyCnt = new QLabel(pDol);
    lbPrawyCnt->setObjectName(QStringLiteral("lbPrawyCnt"));
    lbPrawyCnt->setFixedWidth(80);
    SetAlign(lbPrawyCnt, alLeft);

    SourceList = new TvqxHTMListbox(this);
    SourceList->setObjectName(QStringLiteral("SourceList"));
    SourceList->SetMultiSelect(true);
    SourceList->setFixedWidth(320);
    SetAlign(SourceList, alLeft);
    auto *pSrodek = new TvqxPanel(this, alLeft);
    pSrodek->setFixedWidth(90);
    auto button = [pSrodek](const char *name, const QString &caption) {
        auto *b = new TvqxColorButton(pSrodek);
        b->setObjectName(QString::fromLatin1(name));
        b->SetCaptionGlyph(caption, b_None);
        b->setFixedHeight(28);
        SetAlign(b, alTop);
        return b;
    };
    IncludeBtn = button("IncludeBtn", QStringLiteral(">"));
    IncAllBtn = button("IncAllBtn", QStringLiteral(">>"));
    ExcludeBtn = button("ExcludeBtn", QStringLiteral("<"));
    ExAllBtn = button("ExAllBtn", QStringLiteral("<<"));
    vqxColorButton1 = button("vqxColorButton1", QStringLiteral("Szukaj..."));
    DestList = new TvqxHTMListbox(this);
    DestList->setObjectName(QStringLiteral("DestList"));
    DestList->SetMultiSelect(true);
    SetAlign(DestList, alClient);

    ConnectGuarded(cbGRupy, &TvqxHTMLComboBox::Change, this, [this] { cbGRupyChange(); });
    // Switching the users refills the group choices only; the left list
    // follows at the next change of the group.
    ConnectGuarded(cbUsersTEz, &QCheckBox::toggled, this, [this] { FillGroupChoices(); });
    IncludeBtn->SetOnClick([this] { IncludeBtnClick(); });
    ExcludeBtn->SetOnClick([this] { ExcludeBtnClick(); });
    IncAllBtn->SetOnClick([this] { IncAllBtnClick(); });
    ExAllBtn->SetOnClick([this] { ExcAllBtnClick(); });
    vqxColorButton1->SetOnClick([this] {
        SourceList->Search();
        SetButtons();
    });
    OKBtn->SetOnClick([this] { OKBtnClick(); });
    CancelBtn->SetOnClick([this] { SetModalResult(mrCancel); });
    ConnectGuarded(SourceList, &TvqxCustomListBox::Click, this, [this] { SetButtons(); });
    ConnectGuarded(DestList, &TvqxCustomListBox::Click, this, [this] { SetButtons(); });
}

void TeWybierzKontrahentow::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    if (m_filled)
        return;
    // Set before the filling, so a form shown again keeps both lists as the user left them.
    m_filled = true;
    GuardedCall([this] { FillGroups(); });
}

void TeWybierzKontrahentow::FillGroupChoices()
{
    // Without the blocker, setting the items and the index could signal a change and rebuild the
    // left list; FillGroups makes that call itself where it is wanted.
    const QSignalBlocker blocker(cbGRupy);
    QStringList groups;
    CollectPartyGroups(ContractorsList(), groups, true);
    if (cbUsersTEz->isChecked())
        CollectPartyGroups(UsersList(), groups, false);
    std::sort(groups.begin(), groups.end(),
              [](const QString &a, const QString &b) { return ComparePolishIgnoringCase(a, b) < 0; });
    // Added after the sort so that it stays at index 0, the place by which cbGRupyChange
    // recognises it.
    groups.prepend(QString::fromUtf16(kAll));
    cbGRupy->SetItems(groups);
    cbGRupy->SetItemIndex(0);
}

void TeWybierzKontrahentow::FillGroups()
{
    FillGroupChoices();
    cbGRupyChange();
}

void TeWybierzKontrahentow::cbGRupyChange()
{
    SourceList->Clear();
    // Index 0 is the entry for all groups and a negative index means no choice; both switch the
    // group filter off.
    const bool all = cbGRupy->ItemIndex() <= 0;
    const QString group = all ? QString() : cbGRupy->currentText();
    TStringsWithObjects parties;
    PartiesToStrings(ContractorsList(), parties, true, false, false, false, group, !all);
    if (cbUsersTEz->isChecked())
        PartiesToStrings(UsersList(), parties, false, false, false, false, group, !all);
    // Parties are matched by their object and not by their text, so two with the same line stay
    // distinct. Entries without an object are left out.
    for (const TStringWithObject &party : std::as_const(parties))
        if (party.Object && DestList->IndexOfObject(party.Object) < 0)
            SourceList->Add(party.Text, party.Object);
    SetButtons();
}

void TeWybierzKontrahentow::IncludeBtnClick()
{
    MoveSelected(SourceList, DestList);
    SetButtons();
}

void TeWybierzKontrahentow::ExcludeBtnClick()
{
    MoveSelected(DestList, SourceList);
    SetButtons();
}

void TeWybierzKontrahentow::IncAllBtnClick()
{
    MoveAll(SourceList, DestList);
    SetButtons();
}

void TeWybierzKontrahentow::ExcAllBtnClick()
{
    MoveAll(DestList, SourceList);
    SetButtons();
}

// Has to follow each change of the lists or of the selection. The buttons depend on the lists
// having entries, not on a selection, so an arrow pressed with nothing selected moves nothing.
void TeWybierzKontrahentow::SetButtons()
{
    IncludeBtn->setEnabled(SourceList->Count() > 0);
    IncAllBtn->setEnabled(SourceList->Count() > 0);
    ExcludeBtn->setEnabled(DestList->Count() > 0);
    ExAllBtn->setEnabled(DestList->Count() > 0);
    lbLewyCnt->setText(Counter(SourceList));
    lbPrawyCnt->setText(Counter(DestList));
}

void TeWybierzKontrahentow::OKBtnClick()
{
    // Cleared first, so a refused OK leaves no earlier choice behind. The error leaves the method
    // before the modal result is set, and the form stays open.
    m_chosen.clear();
    if (DestList->Count() == 0)
        RaiseError(QStringLiteral(u"Nic nie wybrałeś!"));
    for (int i = 0; i < DestList->Count(); ++i)
        m_chosen.append({DestList->ItemText(i), DestList->ItemObject(i)});
    SetModalResult(mrOk);
}

bool SelectContractors(TStringsWithObjects *parties)
{
    if (!parties)
        return false;
    // Emptied before the dialog opens, which is what makes a cancelled choice return an empty
    // list.
    parties->clear();
    std::unique_ptr<TeWybierzKontrahentow> form(CreateForm<TeWybierzKontrahentow>());
    if (form->ShowModal() != mrOk)
        return false;
    *parties = form->Chosen();
    return true;
}
