#include "documents/WybierzTowary.h"

#include "core/ErrorRoutines.h"
#include "documents/DocumentLists.h"
#include "documents/TowaryItem.h"
#include "ui/ColorButton.h"
#include "ui/Cp1250Input.h"
#include "ui/DialogButtons.h"
#include "ui/DockLayout.h"
#include "ui/HtmlCheckListBox.h"
#include "ui/HtmlComboBox.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QEvent>
#include <QLineEdit>

namespace {

// The goods filter of the listing for an entry of the kind combo: goods
// only, stock above 0, stock 0 or below, services only, everything.
const int kGoodsFilterOfEntry[] = {1, 3, 4, 2};
const int kEntryOfEverything = 4;

int GoodsFilterOf(int entry)
{
    return entry >= 0 && entry < kEntryOfEverything ? kGoodsFilterOfEntry[entry] : 0;
}

// The kind combo's entry of a goods filter; "wszystko" for a filter it has
// no entry of (the sales and purchase lines' ones among them).
int EntryOfGoodsFilter(int filter)
{
    for (int entry = 0; entry < kEntryOfEverything; ++entry)
        if (kGoodsFilterOfEntry[entry] == filter)
            return entry;
    return kEntryOfEverything;
}

TvqxHTMLComboBox *Combo(QWidget *parent, const char *name, std::initializer_list<const char16_t *> entries)
{
    auto *combo = new TvqxHTMLComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    for (const char16_t *e : entries)
        combo->AddItem(QString::fromUtf16(e));
    combo->setCurrentIndex(0);
    SetAlign(combo, alLeft);
    combo->setFixedWidth(190);
    return combo;
}

} // namespace

TeVqxWybierzTowary::TeVqxWybierzTowary(tVqxList &target, int lineFilter, QWidget *parent)
    : TVqxForm(parent), m_target(target), m_lineFilter(lineFilter)
{
    SetAsksBeforeDiscard(false); // a question or a pick: nothing typed here is kept
    setWindowTitle(QStringLiteral("Wybierz towary"));
    resize(560, 480);
    auto *pGorny = new TvqxPanel(this, alTop);
    pGorny->setObjectName(QStringLiteral("pGorny"));
    cbPokaz = Combo(pGorny, "cbPokaz",
                    {u"tylko towary", u"towary na stanie", u"towary, których nie ma na stanie", u"tylko usługi",
                     u"wszystko"});
    cbPokaz->setCurrentIndex(EntryOfGoodsFilter(lineFilter));
    cbJakSortowac = Combo(pGorny, "cbJakSortowac",
                          {u"według nazwy", u"według kodu", u"według grupy", u"według producenta",
                           u"w kolejności bazy"});
    eSearch = new QLineEdit(pGorny);
    eSearch->setObjectName(QStringLiteral("eSearch"));
    eSearch->setValidator(new TCp1250Validator(eSearch));
    eSearch->setPlaceholderText(QStringLiteral("szukaj"));
    SetAlign(eSearch, alClient);
    eSearch->installEventFilter(this);
    pGorny->setFixedHeight(eSearch->sizeHint().height() + 6);

    const TDialogButtons buttons = AddDialogButtons(this, "bOK", [this] { bOKClick(); });
    bOK = buttons.OK;
    bCancel = buttons.Cancel;
    bCancel->setObjectName(QStringLiteral("bCancel"));

    lb = new TVqxRxCheckListBox(this);
    lb->setObjectName(QStringLiteral("lb"));
    lb->SetMultiSelect(true);
    SetAlign(lb, alClient);
    ConnectGuarded(lb, &TvqxCustomListBox::Click, this, [this] {
        if (tVqxList *goods = WarehouseList(1))
            if (tVqxObject *item = lb->ItemObject(lb->ItemIndex()))
                goods->SetCurrent(item);
    });
    ConnectGuarded(cbJakSortowac, &TvqxHTMLComboBox::Change, this, [this] { FillList(); });
    ConnectGuarded(cbPokaz, &TvqxHTMLComboBox::Change, this, [this] { FillList(); });
}

void TeVqxWybierzTowary::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    GuardedCall([this] { FillList(); });
}

bool TeVqxWybierzTowary::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the search box searches; it does not close the dialog.
    if (watched == eSearch && event->type() == QEvent::FocusIn)
        bOK->setDefault(false);
    if (watched == eSearch && event->type() == QEvent::FocusOut) {
        GuardedCall([this] { FillList(); });
        bOK->setDefault(true);
    }
    return TVqxForm::eventFilter(watched, event);
}

void TeVqxWybierzTowary::FillList()
{
    tVqxList *goods = WarehouseList(1);
    TStringsWithObjects entries;
    int order = cbJakSortowac->currentIndex();
    if (order < 0 || order > 4)
        order = 0;
    ListTowaryForPicker(goods, entries, 0, order, eSearch->text(), 0, GoodsFilterOf(cbPokaz->currentIndex()));
    // The kind combo decides what is listed: the line's filter only chose the
    // entry it opens on. Goods marked as only bought or only sold stay off the
    // documents that never take them, whatever the combo shows.
    if (m_lineFilter == 5 || m_lineFilter == 6)
        entries.removeIf([this](const TStringWithObject &e) {
            const auto *towar = dynamic_cast<const TTowaryItem *>(e.Object);
            return !towar || !TowarPassesMode(*towar, m_lineFilter);
        });
    lb->SetItems(entries);
    if (goods)
        lb->SelectItem(goods->GetCurrent());
}

void TeVqxWybierzTowary::bOKClick()
{
    m_target.ClearQuiet();
    const bool anyChecked = lb->CheckedCount() > 0;
    for (int i = 0; i < lb->Count(); ++i)
        if (anyChecked ? lb->Checked(i) : lb->Selected(i))
            if (tVqxObject *item = lb->ItemObject(i))
                m_target.AddRaw(item);
    if (m_target.RawCount() == 0)
        RaiseError(QStringLiteral(u"Wybierz lub zaznacz przynajmniej jeden element z listy!"));
    SetModalResult(mrOk);
}

bool ChooseTowary(tVqxList *target, int lineFilter)
{
    if (!target)
        return false;
    tVqxList *goods = WarehouseList(1);
    if (!goods || goods->Count() == 0)
        RaiseError(QStringLiteral(u"Nie ma czego wybierać, lista jest pusta!"));
    std::unique_ptr<TeVqxWybierzTowary> form(CreateForm<TeVqxWybierzTowary>(*target, lineFilter));
    return form->ShowModal() == mrOk;
}
