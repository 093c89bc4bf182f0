/*
 * Turns the invoice, warehouse-note and goods lists into pick lists and hands back the object
 * behind the chosen entry. The object pickers go through PickOrStop, which raises an error instead
 * of returning null. The text pickers work on two static string lists, filled from the invoices
 * when found empty and kept until ClearExtraTexts. The warehouse combo stores the warehouse number
 * as item data, which SelectedWarehouse reads back. FindOrCreateTowar and SetFromMikroItem write
 * imported data into goods records.
 */
#include "documents/Pickers.h"

#include "core/ErrorRoutines.h"
#include "core/Options.h"
#include "data/GenericItems.h"
#include "data/SmallRows.h"
#include "documents/DocumentFilters.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/GoodsLookup.h"
#include "documents/TowaryItem.h"
#include "ui/PickDialog.h"
#include "ui/WaitCursor.h"

#include <QComboBox>

namespace {

// The entry's position cannot stand for the warehouse number, because disabled warehouses are
// skipped: with only warehouse 3 enabled beside the first, the second entry carries 3.
constexpr int kWarehouseRole = Qt::UserRole + 17;

// The gathered texts before and after the lines; filled on first use.
QStringList &ExtraTexts(int kind)
{
    // A kind other than 1 means the second list. Callers get a reference, so they fill and clear
    // the stored list itself.
    static QStringList before, after;
    return kind == 1 ? before : after;
}

// Appends without clearing and without removing duplicates, so it has to start from an empty list,
// as ChooseExtraText makes sure.
void CollectTexts(int kind)
{
    QStringList &texts = ExtraTexts(kind);
    tVqxList *invoices = InvoicesList();
    if (!invoices)
        return;
    SetWaitCursor();
    // The destructor gives the cursor back on leaving the function, also when reading an invoice
    // throws.
    struct TRestore {
        ~TRestore() { RestoreDefaultCursor(); }
    } restore;
    for (qsizetype i = invoices->Count() - 1; i >= 0; --i) {
        auto *doc = dynamic_cast<TCustomFaktura *>(invoices->GetItem(i));
        if (!doc)
            continue;
        QString text = kind == 1 ? doc->TextBeforeLines() : doc->TextAfterLines();
        if (text.isEmpty())
            continue;
        texts << text.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    }
}

// The object of the pick, or a stop with the message on cancel.
template <class T> T *PickOrStop(const TStringsWithObjects &entries, const QString &caption, const QString &title,
                                 const QString &cancelMessage)
{
    // An empty list counts as a cancelled pick and opens no dialog. An entry whose object is null
    // or not a T ends in the same message.
    const int index = entries.isEmpty() ? -1 : PickIndex(entries, caption, title, 0);
    T *chosen = index < 0 ? nullptr : dynamic_cast<T *>(entries.at(index).Object);
    if (!chosen)
        RaiseError(cancelMessage);
    return chosen;
}

TCustomFaktura *ChooseDocument(tVqxList *list, const QString &prompt, int paymentFlags, int kindFlags,
                               const QString &caption)
{
    TStringsWithObjects entries;
    SelectDokumenty(list, entries, paymentFlags, true, true, TDocumentTexts{}, kindFlags);
    return PickOrStop<TCustomFaktura>(entries, caption, prompt, QStringLiteral(u"@Nie wybrałeś faktury!"));
}

} // namespace

void ChooseExtraText(int kind, QString &text)
{
    // Emptiness is the sign that nothing was gathered yet. Texts of invoices added after the
    // gathering do not appear until ClearExtraTexts, while a search that found nothing is repeated
    // on the next call.
    if (ExtraTexts(kind).isEmpty())
        CollectTexts(kind);
    // Cleared before the pick, because a text still empty afterwards is what counts as cancelled
    // below.
    text.clear();
    // Nothing to choose from: the same as cancelling the empty list.
    if (ExtraTexts(kind).isEmpty())
        RaiseUserAbort();
    PickString(ExtraTexts(kind), QStringLiteral(u"Wybierz jeden z tekstów"), QStringLiteral("Dodatkowy tekst"),
               QString(), text);
    if (text.isEmpty())
        RaiseUserAbort();
}

QString ChooseTextBeforeLines()
{
    QString text;
    ChooseExtraText(1, text);
    return text;
}

QString ChooseTextAfterLines()
{
    QString text;
    ChooseExtraText(0, text);
    return text;
}

void ClearExtraTexts()
{
    ExtraTexts(0).clear();
    ExtraTexts(1).clear();
}

TCustomFaktura *ChooseFaktura(const QString &prompt, int paymentFlags, int kindFlags)
{
    return ChooseDocument(InvoicesList(), prompt, paymentFlags, kindFlags, QStringLiteral(u"Wybierz fakturę"));
}

TCustomFaktura *ChooseFakturaZakupowa(const QString &prompt, int paymentFlags, int kindFlags)
{
    return ChooseDocument(PurchasesList(), prompt, paymentFlags, kindFlags,
                          QStringLiteral(u"Wybierz fakturę zakupową"));
}

TCustomFaktura *ChooseWZtka(const QString &prompt, bool openOnly)
{
    TStringsWithObjects entries;
    if (tVqxList *notes = WarehouseNotesList())
        for (qsizetype i = notes->Count() - 1; i >= 0; --i) {
            auto *wz = dynamic_cast<TWZtka *>(notes->GetItem(i));
            // With openOnly, a note that already has a follow-up document is left out; otherwise
            // each WZ note is offered.
            if (wz && !(openOnly && !wz->FollowUpDocument().isEmpty()))
                entries.append({wz->OpisHtmlDoListy() + QStringLiteral("<hr>"), wz});
        }
    return PickOrStop<TCustomFaktura>(entries, QStringLiteral(u"Wybierz WZtkę"), prompt,
                                      QStringLiteral(u"@Nie wybrałeś WZtki!"));
}

TTowaryItem *ChooseTowar(int warehouse)
{
    TStringsWithObjects entries;
    ListTowary(WarehouseList(warehouse), entries, 0, false);
    return PickOrStop<TTowaryItem>(entries, QStringLiteral("Wybierz towar"), QStringLiteral("Wybierz towar z bazy"),
                                   QStringLiteral(u"@Nie wybrałeś towaru!"));
}

void FillWarehouseCombo(QComboBox *combo)
{
    if (!combo)
        return;
    combo->clear();
    const TOpcje &o = Opcje();
    const std::pair<bool, QString> warehouses[] = {{true, o.NazwaMagazynu1},
                                                   {o.JestMagazyn2, o.NazwaMagazynu2},
                                                   {o.JestMagazyn3, o.NazwaMagazynu3},
                                                   {o.JestMagazyn4, o.NazwaMagazynu4},
                                                   {o.JestMagazyn5, o.NazwaMagazynu5}};
    // The number stored is n + 1. Warehouse 1 has a constant true, so the combo has at least one
    // entry when the first is selected.
    for (int n = 0; n < 5; ++n)
        if (warehouses[n].first) {
            combo->addItem(warehouses[n].second);
            combo->setItemData(combo->count() - 1, n + 1, kWarehouseRole);
        }
    combo->setCurrentIndex(0);
}

int SelectedWarehouse(const QComboBox *combo)
{
    if (!combo || combo->currentIndex() < 0)
        return 0;
    // An entry without this data gives an invalid QVariant, which toInt turns into 0, the same
    // answer as no selection.
    return combo->itemData(combo->currentIndex(), kWarehouseRole).toInt();
}

tVqxList *GetWarehouseList(const QComboBox *combo) { return WarehouseList(SelectedWarehouse(combo)); }

int WarehouseFromKindIndex(int index)
{
    static const int warehouses[] = {1, 3, 4, 2};
    return index >= 0 && index < 4 ? warehouses[index] : 0;
}

TTowaryItem *FindOrCreateTowar(const QString &name, const QString &pkwiu, const QString &unit,
                               const QString &description, const QString &code, Money price, Money rate,
                               Money quantity, Money purchasePrice, const QString &producer,
                               TGoodsCodeIndex *index)
{
    tVqxList *goods = WarehouseList(1);
    TTowaryItem *towar = nullptr;
    // An empty code skips the lookup, so two calls without a code make two records even for the
    // same name.
    if (!code.isEmpty())
        towar = index ? index->Find(code) : FindTowar(goods, code, false);
    if (!towar) {
        towar = new TTowaryItem;
        if (!code.isEmpty())
            towar->SetCode(code);
        else if (index)
            towar->SetCode(MakeKodTowaru(name, [index](const QString &made) { return index->IsUsed(made); }));
        else
            towar->SetCode(MakeKodTowaru(name, true));
        goods->Add(towar);
        // Entered once its code is set, so that a later row with the same code finds this record
        // instead of making a second one.
        if (index)
            index->Add(towar);
    }
    // A found record is overwritten just like a new one. The quantity replaces the stock and is
    // not added to it: a record holding 5, given 3, ends with 3.
    towar->SetName(name);
    towar->SetPkwiu(pkwiu);
    towar->SetUnit(unit);
    towar->SetQuantity(quantity);
    towar->SetVatRate(rate);
    towar->SetPurchasePrice(purchasePrice);
    towar->SetPrice(price);
    towar->SetDescription(description);
    towar->SetProducer(producer);
    goods->MarkModified();
    return towar;
}

// Overwrites the code too, unlike FindOrCreateTowar on a found record. Description, producer and
// purchase price keep their values.
void SetFromMikroItem(TTowaryItem &towar, const TTowarUsluga &row)
{
    towar.SetIsService(row.Service());
    towar.SetName(row.Name());
    towar.SetPkwiu(row.Pkwiu());
    towar.SetUnit(row.Unit());
    towar.SetCode(row.Code());
    towar.SetPrice(row.Price());
    towar.SetQuantity(row.Quantity());
    towar.SetVatRate(row.VatRate());
}
