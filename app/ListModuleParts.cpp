#include "app/ListModuleParts.h"

#include "core/Currencies.h"
#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "core/Money.h"
#include "core/ShellOpen.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/CommitGroup.h"
#include "data/ListJournal.h"
#include "data/Services.h"
#include "app/ListModuleMenu.h"
#include "app/GridService.h"
#include "app/ModuleHost.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/HtmlListBox.h"
#include "ui/SlotGuard.h"
#include "ui/StepWork.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStringBuilder>

#include <unordered_set>
#include <vector>

TvqxClickableLabel *AddCommandLabel(QWidget *panel, const char *name, const QString &caption, TVqxGlyphType glyph,
                                    TAlign align, std::function<void()> click)
{
    auto *label = new TvqxClickableLabel(panel);
    label->setObjectName(QString::fromLatin1(name));
    label->SetTextAndGlyph(caption, glyph);
    SetAlign(label, align);
    label->SetOnClick(std::move(click));
    return label;
}

QAction *AddCommandItem(QMenu *menu, const char *name, const QString &caption, std::function<void()> click)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    ConnectGuarded(a, &QAction::triggered, menu, std::move(click));
    return a;
}

QCheckBox *AddFilterBox(QWidget *panel, const char *name, const QString &caption, bool checked)
{
    auto *box = new QCheckBox(caption, panel);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    SetAlign(box, alLeft);
    return box;
}

QLineEdit *AddFilterEdit(QWidget *panel, const char *name, const QString &placeholder, std::function<void()> refresh)
{
    auto *edit = new QLineEdit(panel);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setPlaceholderText(placeholder);
    edit->setFixedWidth(130);
    // Enter runs the filter instead of moving on to the next control.
    edit->setProperty("KeepsEnter", true);
    SetAlign(edit, alLeft);
    QObject::connect(edit, &QLineEdit::returnPressed, edit, [refresh = std::move(refresh)] { GuardedCall(refresh); });
    return edit;
}

void SetGridRowLines(TVqxGrid *grid, int lines)
{
    grid->SetDefaultRowHeight(grid->fontMetrics().lineSpacing() * lines + 6);
}

// ---- dates of a listing ----------------------------------------------------------

void TListingDates::Start()
{
    m_texts.clear();
    m_today = Today();
}

QString TListingDates::Short(double date)
{
    auto it = m_texts.constFind(date);
    if (it == m_texts.constEnd())
        it = m_texts.insert(date, FormatDateShort(date));
    return it.value();
}

QString TListingDates::Due(double date) const { return DueDateHtml(date, m_today); }

QString TListingDates::PastRed(double date)
{
    const QString text = Short(date);
    if (date > 0 && DateOnly(date) < m_today)
        return QStringLiteral("<font color=\"#A61A32\">") + text + QStringLiteral("</font>");
    return text;
}

// ---- details ----------------------------------------------------------------------

namespace {

// Rebuilt whole: taking many entries out one by one costs a search each.
void RefillList(tVqxList *list, const std::vector<TVqxPersistent *> &items)
{
    list->ClearQuiet();
    for (TVqxPersistent *item : items)
        list->AddRaw(item);
}

} // namespace

TFakturyTransfer TransferItems(const QList<TVqxPersistent *> &items, tVqxList *from, tVqxList *to)
{
    const std::unordered_set<const TVqxPersistent *> moving(items.begin(), items.end());
    TFakturyTransfer transfer;
    transfer.ToBefore = to->RawCount();
    const qsizetype count = from->RawCount();
    transfer.FromBefore.reserve(size_t(count));
    std::vector<TVqxPersistent *> kept, moved;
    kept.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        TVqxPersistent *item = from->RawItem(i);
        transfer.FromBefore.push_back(item);
        (moving.count(item) ? moved : kept).push_back(item);
    }
    RefillList(from, kept);
    for (TVqxPersistent *item : moved)
        to->AddRaw(item);
    from->MarkModified();
    to->MarkModified();
    return transfer;
}

bool TransferMadeOrUndone(const TFakturyTransfer &transfer, tVqxList *from, tVqxList *to)
{
    if (ListChangesDurable(*to) || ListChangesDurable(*from))
        return true;
    UndoTransferFaktury(transfer, from, to);
    return false;
}

void UndoTransferFaktury(const TFakturyTransfer &transfer, tVqxList *from, tVqxList *to)
{
    std::vector<TVqxPersistent *> archive;
    archive.reserve(size_t(transfer.ToBefore));
    for (qsizetype i = 0; i < transfer.ToBefore; ++i)
        archive.push_back(to->RawItem(i));
    RefillList(to, archive);
    RefillList(from, transfer.FromBefore);
}

TListHeld::TListHeld(tVqxList *list) : m_list(list)
{
    if (m_list)
        m_list->Relock();
}

TListHeld::~TListHeld()
{
    if (!m_list)
        return;
    GuardedCall([this] { m_list->SaveAndUnlock(); });
    // The module shown holds its list while it is shown.
    if (PanelList(ModuleHostWindow().HostPanel) == m_list)
        GuardedCall([this] { m_list->Relock(); });
}

void SaveListSorted(tVqxList &list, const std::function<void()> &sort)
{
    const TListHeld held(&list);
    sort();
    list.MarkModified();
}

void ForListEntriesInSteps(tVqxList &list, const QString &text, const std::function<void(qsizetype)> &each)
{
    const qsizetype count = list.Count();
    const quint64 stamp = list.EntriesStamp();
    ForEachInSteps(count, text, each, [&] { return list.EntriesStamp() == stamp && list.RawCount() == count; });
}

bool MoveItemsSaved(const QList<TVqxPersistent *> &items, tVqxList *from, tVqxList *to)
{
    to->Relock();
    from->Relock();
    // Both read, whatever their files hold (a list whose file is not made
    // yet reads empty and is written new by the commit).
    to->Count();
    from->Count();
    const TFakturyTransfer transfer = TransferItems(items, from, to);
    // Once any part of the commit is durable the commit was made (a part not
    // written yet is finished from what waits beside its file at the next
    // read): the entries stay where the commit put them. Before that nothing
    // was written, and both lists take back what they held.
    const auto undoUnlessMade = [&] { return TransferMadeOrUndone(transfer, from, to); };
    const auto unlockBoth = [&] {
        to->Unlock();
        from->Unlock();
    };
    // One commit of both lists, never a save of the one and then of the
    // other: a kill at any moment leaves the entries in the one list or in
    // the other, never in both (the giving list's file, written whole, waits
    // beside it until the commit is made).
    bool moved = false;
    try {
        moved = SaveListsChangesTogether({to, from}) || undoUnlessMade();
    } catch (...) {
        undoUnlessMade();
        unlockBoth();
        throw;
    }
    unlockBoth();
    return moved;
}

bool MoveItemsAndHoldAgain(const QList<TVqxPersistent *> &items, tVqxList *from, tVqxList *to, tVqxList *shown)
{
    struct THoldAgain {
        tVqxList *List;
        ~THoldAgain()
        {
            if (List)
                GuardedCall([this] { List->Relock(); });
        }
    } holdAgain{shown};
    return MoveItemsSaved(items, from, to);
}

// ---- The command tables of the list modules ----------------------------------------

void RaiseUnknownModuleCommand(const QString &itemName)
{
    RaiseInternalError(QStringLiteral("3048"), QStringLiteral(u"Nieznane polecenie: ") + itemName);
}

