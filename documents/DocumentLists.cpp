/*
 * Owns the program's document and goods lists and builds the filtered goods lists that choosers
 * show. Start-up registers the stream classes, creates the lists, ties number patterns to list
 * kinds and last moves two retired lists into their successors, an order in which each step relies
 * on the earlier ones. The accessors then hand out pointers into one shared structure, which keeps
 * the ownership. The chooser functions share work list 0: the goods that pass a mode are gathered
 * there and the text lines are made from it, so each call replaces what the previous one left.
 */
#include "documents/DocumentLists.h"

#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/Options.h"
#include "core/TextCase.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "data/DataSets.h"
#include "data/DocumentNumbers.h"
#include "data/GenericItems.h"
#include "data/SmallRows.h"
#include "data/VqxStream.h"
#include "documents/DocumentIdentity.h"
#include "documents/Faktura.h"
#include "documents/SmallDocuments.h"
#include "documents/TowaryItem.h"

#include <QCollatorSortKey>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <numeric>

namespace {

// Sole owner of the lists; an empty pointer means not made yet or already freed. The warehouses
// stand apart from the rest because they are indexed by number and freed last.
struct TDocumentLists {
    std::unique_ptr<tVqxList> Warehouses[5];
    std::unique_ptr<tVqxList> Invoices, Archive, Purchases, WarehouseNotes, RrInvoices, CustomerOrders,
        SupplierOrders, CorrectionNotes, GeneralOrders, FiscalReports, ExportInvoices, FarmProduce;
};

// The structure is built on the first call, so an accessor used before StartDocumentLists finds
// empty pointers and gives nullptr.
TDocumentLists &lists()
{
    static TDocumentLists value;
    return value;
}

// Skipping an existing list keeps pointers handed out earlier valid when start-up runs again. L
// chooses the list class: documents by default, TTowaryList for the goods kinds.
template <class L = TDocumentsList> void Make(std::unique_ptr<tVqxList> &list, int kind)
{
    if (!list)
        list = tVqxList::CreateForKind<L>(kind);
}

// A copy of a stored object through its stored form, in no list.
std::unique_ptr<TVqxPersistent> StoredCopy(const TVqxPersistent *object)
{
    tVqxStream out;
    out.WriteObject(object, nullptr);
    tVqxStream in(out.TakeBytes());
    return in.ReadObject(nullptr);
}

// Moves what a retired data file holds into its successor once: only a file
// larger than an empty list is read; the retired list is emptied and saved
// only after the receiving list was saved, so a failed save loses nothing.
void MigrateRetired(tVqxList *retired, tVqxList *target, const QString &message)
{
    // QFileInfo gives size 0 for a file that does not exist, so a missing file ends here as well,
    // before Count() touches the list. A file of 6 bytes is skipped, one of 7 is read.
    if (!retired || !target || retired->FileName.isEmpty() || QFileInfo(retired->FileName).size() <= 6)
        return;
    try {
        // One count serves the whole loop, as copies go into the target and the retired list keeps
        // its entries until the end.
        const qsizetype count = retired->Count();
        QList<TVqxPersistent *> copies;
        for (qsizetype i = 0; i < count; ++i)
            if (std::unique_ptr<TVqxPersistent> copy = StoredCopy(retired->RawItem(i)))
                copies << copy.get(), target->Add(copy.release());
        if (!copies.isEmpty()) {
            UiHooks().MessageDialog(message);
            target->MarkModified();
            if (!target->Save()) {
                // Takes back exactly the copies added above. Remove hands each one over to gone,
                // which frees it at the end of its turn; left in the target, they would be there
                // twice after a later successful move.
                for (TVqxPersistent *copy : copies)
                    std::unique_ptr<TVqxPersistent> gone = target->Remove(copy);
                // Returning before Clear() leaves the retired file as it was, so the next start
                // tries the move again.
                return;
            }
        }
        retired->Clear();
        retired->Save();
    } catch (const Exception &e) {
        // The error is shown and goes no further, so start-up continues with the next step.
        UiHooks().MessageDialog(e.Message());
    }
}

} // namespace

// Runs twice in a normal start, from RegisterDocumentsParts and again from StartDocumentLists, so
// it depends on repeated registration being harmless.
void RegisterDocumentClasses()
{
    // Each number stands for its class in stored data, so a pair must stay together once files
    // were written with it.
    RegisterStreamClass(TTowaryItem::Class, 4039);
    RegisterStreamClass(TCustomFaktura::Class, 4046);
    RegisterStreamClass(TFaktura::Class, 4047);
    RegisterStreamClass(TParagon::Class, 4048);
    RegisterStreamClass(TDowodDostawy::Class, 4049);
    RegisterStreamClass(TZamowienieDlaDostawcy::Class, 40249);
    RegisterStreamClass(TFakturaZakupowa::Class, 40248);
    RegisterStreamClass(TWZtka::Class, 4168);
    RegisterStreamClass(TPZtka::Class, 4169);
    RegisterStreamClass(TMMka::Class, 4167);
    RegisterStreamClass(TRemanent::Class, 41691);
    RegisterStreamClass(TFaEksport::Class, 14047);
    RegisterStreamClass(TFaVATKomis::Class, 14048);
    RegisterStreamClass(TExFaktura::Class, 14059);
    RegisterStreamClass(TFaVATmarza::Class, 14061);
    RegisterStreamClass(TNotaKorygujaca::Class, 11770);
    RegisterStreamClass(TZamowienieOgolne::Class, 11771);
    RegisterStreamClass(TRaportFiskalny::Class, 11773);
}

void StartDocumentLists()
{
    // Classes come before lists, because the moves at the end already read stored objects and copy
    // them through a stream.
    RegisterListClasses();
    RegisterGenericClasses();
    RegisterSmallRowClasses();
    RegisterDocumentClasses();
    // A data set made from this one's data holds its keys: the mark goes
    // with it.
    CarryIntoNewDataSets(QStringLiteral(u"znacznik kluczy dokumentów"), CarryDocumentKeyMarkTo);
    TDocumentLists &l = lists();
    // Index n is warehouse n + 1 and kind 9 + n: for n = 2 the list has kind 11 and is the one
    // WarehouseList(3) returns.
    for (int n = 0; n < 5; ++n)
        Make<TTowaryList>(l.Warehouses[n], 9 + n);
    Make(l.Invoices, 7);
    Make(l.Archive, 8);
    Make(l.Purchases, 33);
    Make(l.WarehouseNotes, 25);
    Make(l.RrInvoices, 19);
    Make(l.CustomerOrders, kCustomerOrdersKind);
    Make(l.SupplierOrders, 52);
    Make(l.CorrectionNotes, 75);
    Make(l.GeneralOrders, 77);
    Make(l.FiscalReports, 78);
    Make(l.ExportInvoices, 34);
    // The counters of the documents each list holds, never behind them.
    const auto invoiceNumber = [](TVqxPersistent *entry, QString &number) {
        // Gives false and leaves number untouched for an entry that is not a TCustomFaktura.
        const auto *document = dynamic_cast<const TCustomFaktura *>(entry);
        if (document)
            number = document->Number();
        return document != nullptr;
    };
    // Documents numbered by eight different patterns share the invoice list, so each pattern is
    // registered for kind 7 with the same reader.
    for (TNumerFaktury TOpcje::*pattern : {&TOpcje::NumerFa, &TOpcje::NumerFaWew, &TOpcje::NumerFaMarza,
                                           &TOpcje::NumerProForma, &TOpcje::NumerParagon, &TOpcje::NumerFaKor,
                                           &TOpcje::NumerRku, &TOpcje::NumerDD})
        RegisterKindNumbering(7, pattern, invoiceNumber);
    RegisterKindNumbering(19, &TOpcje::NumerFaRR, invoiceNumber);
    for (TNumerFaktury TOpcje::*pattern : {&TOpcje::NumerWZ, &TOpcje::NumerPZ, &TOpcje::NumerMM})
        RegisterKindNumbering(25, pattern, invoiceNumber);
    // The literal 17 is the value of kCustomerOrdersKind, used above to make the list; the two
    // must stay equal.
    RegisterKindNumbering(17, &TOpcje::NumerZam, invoiceNumber);
    RegisterKindNumbering(52, &TOpcje::NumerZamDostawca, invoiceNumber);
    RegisterKindNumbering(75, &TOpcje::NumerNota);
    RegisterKindNumbering(77, &TOpcje::NumerZamOgolne);
    Make<TTowaryList>(l.FarmProduce, 18);
    // The moves come last since both the retired list and its receiver must exist by then; with
    // either one missing, MigrateRetired does nothing.
    MigrateRetired(l.ExportInvoices.get(), l.Archive.get(),
                   QStringLiteral(u"W tej wersji programu moduł Eksport nie jest już dostępny!\r\n"
                                  u"Wszystkie faktury z działu Eksport został przeniesione do Archiwum Faktur.\r\n"
                                  u"Faktury walutowe można teraz wystawić w standardowym oknie Nowa Faktura.\r\n"
                                  u"Życzymy miłej pracy z programem."));
    MigrateRetired(l.FarmProduce.get(), l.Warehouses[0].get(),
                   QStringLiteral(u"W tej wersji programu baza płodów rolnych jest zawarta w standardowym "
                                  u"magazynie!\r\nWszystkie płody rolne z modułu RR zostały przeniesione do "
                                  u"standardowego modułu Towary.\r\nŻyczymy miłej pracy z programem."));
}

void FreeDocumentLists()
{
    // After reset() the accessors give nullptr again and StartDocumentLists can make new lists.
    // FarmProduce holds goods too, which is why it ends the first loop, after the documents.
    TDocumentLists &l = lists();
    // Documents first: their lines may link goods records.
    for (auto *list : {&l.Invoices, &l.Archive, &l.Purchases, &l.WarehouseNotes, &l.RrInvoices, &l.CustomerOrders,
                       &l.SupplierOrders, &l.CorrectionNotes, &l.GeneralOrders, &l.FiscalReports, &l.ExportInvoices,
                       &l.FarmProduce})
        list->reset();
    for (auto &list : l.Warehouses)
        list.reset();
}

tVqxList *WarehouseList(int number)
{
    // The range is tested before the index is formed, so 0 and 6 give nullptr and never reach the
    // array.
    return number >= 1 && number <= 5 ? lists().Warehouses[number - 1].get() : nullptr;
}
// This and the accessors below lend the pointer: the caller must not delete it or keep it past
// FreeDocumentLists.
tVqxList *InvoicesList() { return lists().Invoices.get(); }
tVqxList *InvoiceArchiveList() { return lists().Archive.get(); }
tVqxList *PurchasesList() { return lists().Purchases.get(); }
tVqxList *WarehouseNotesList() { return lists().WarehouseNotes.get(); }
tVqxList *RrInvoicesList() { return lists().RrInvoices.get(); }
tVqxList *CustomerOrdersList() { return lists().CustomerOrders.get(); }
tVqxList *SupplierOrdersList() { return lists().SupplierOrders.get(); }
tVqxList *CorrectionNotesList() { return lists().CorrectionNotes.get(); }
tVqxList *GeneralOrdersList() { return lists().GeneralOrders.get(); }
tVqxList *FiscalReportsList() { return lists().FiscalReports.get(); }
tVqxList *ExportInvoicesList() { return lists().ExportInvoices.get(); }
tVqxList *FarmProduceList() { return lists().FarmProduce.get(); }

bool IsWarehouseList(const tVqxList *list)
{
    // Compares identity, not kind. Without the test of list, nullptr would count as a warehouse
    // while the lists do not exist, because WarehouseList(n) is nullptr then too.
    for (int n = 1; n <= 5; ++n)
        if (list && WarehouseList(n) == list)
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// Goods lists for choosers

bool TowarPassesMode(const TTowaryItem &towar, int mode)
{
    const bool service = towar.IsService();
    switch (mode) {
    case 1:
        return !service;
    case 2:
        return service;
    case 3:
        // Modes 3 and 4 divide the goods that are not services: a stock of exactly 0 belongs to
        // mode 4, and a service to neither.
        return !service && towar.Quantity() > Money();
    case 4:
        return !service && towar.Quantity() <= Money();
    case 5:
        // Modes 5 and 6 look only at their own flag, so services can pass them.
        return !towar.OnlyBought();
    case 6:
        return !towar.OnlySold();
    default:
        return true;
    }
}

qsizetype CopyTowaryFiltered(tVqxList *source, tVqxList *target, int mode)
{
    if (!target)
        return 0;
    // The target is emptied even when there is no source, so no old entries remain. Source and
    // target must be different lists, or the records would be gone before they are read.
    target->ClearQuiet();
    if (!source)
        return 0;
    // Count() loads the list and checks its file once (before the entries are
    // counted); the entries are then read without a file check each.
    source->Count();
    for (qsizetype i = 0, c = source->RawCount(); i < c; ++i) {
        auto *towar = dynamic_cast<TTowaryItem *>(source->RawItem(i));
        // A record that raises an Exception while it is tested or added is left out, and the loop
        // goes on with the next.
        try {
            if (towar && TowarPassesMode(*towar, mode))
                target->AddRaw(towar);
        } catch (const Exception &) {
        }
    }
    return target->RawCount();
}

qsizetype ListTowary(tVqxList *goods, TStringsWithObjects &target, int mode, bool namesOnly)
{
    tVqxList &work = VqxWorkList(0);
    CopyTowaryFiltered(goods, &work, mode);
    target.clear();
    for (qsizetype i = 0, c = work.RawCount(); i < c; ++i)
        if (auto *towar = dynamic_cast<TTowaryItem *>(work.RawItem(i)))
            target.append({namesOnly ? towar->Name() : towar->OpisHtmlDoListy(), towar});
    return target.size();
}

// Filters by mode, builds one line per good, keeps the lines that match the text and sorts them.
// In layout 0, a good "Nail" with code G1, unit kg, no stock, group Metal and no producer reads
// "Nail: G1  | price/kg | 0 kg | Metal".
qsizetype ListTowaryEx(tVqxList *goods, TStringsWithObjects &target, int priceKind, int mode, int priceVariant,
                       const QString &filter, int layout)
{
    tVqxList &work = VqxWorkList(0);
    CopyTowaryFiltered(goods, &work, mode);
    target.clear();
    for (qsizetype i = 0, c = work.RawCount(); i < c; ++i) {
        auto *t = dynamic_cast<TTowaryItem *>(work.RawItem(i));
        if (!t || !TowarPassesMode(*t, mode))
            continue;
        const QString unit = t->Unit();
        // A good with nothing in stock shows 0, not an empty number.
        const QString stock = CurrToStrShort(t->Quantity());
        const QString quantity = t->IsService()
                                     ? QStringLiteral(u" (usługa)")
                                     : Format(u"%s %s", {stock.isEmpty() ? QStringLiteral("0") : stock, unit});
        Money price;
        // The price variant counts only for sale prices; kinds 1 and above ignore it.
        if (priceKind == 1)
            price = t->PurchasePrice();
        else if (priceKind >= 2)
            price = t->RegisterPrice();
        else
            price = priceVariant == 1 ? t->SecondPrice() : priceVariant == 2 ? t->ThirdPrice() : t->Price();
        QString tail = QStringLiteral(" | ") + MoneyToText(price) + QLatin1Char('/') + unit + QStringLiteral(" | ") +
                       quantity;
        // Layout 2 already starts with the group and layout 3 with the producer, so the tail omits
        // that part. Empty values are omitted to avoid a bare separator.
        if (layout != 2 && !t->Group().isEmpty())
            tail += QStringLiteral(" | ") + t->Group();
        if (layout != 3 && !t->Producer().isEmpty())
            tail += QStringLiteral(" | ") + t->Producer();
        QString line;
        switch (layout) {
        case 1:
            line = Format(u"%s: %s %s", {t->Code(), t->Name(), tail});
            break;
        case 2:
            line = Format(u"%s: [%s] %s %s", {t->Group(), t->Code(), t->Name(), tail});
            break;
        case 3:
            line = Format(u"%s: [%s] %s %s", {t->Producer(), t->Code(), t->Name(), tail});
            break;
        default:
            line = Format(u"%s: %s %s", {t->Name(), t->Code(), tail});
            break;
        }
        // The filter sees the finished line, so it also finds text in the price, unit, stock,
        // group or producer as far as the layout shows them.
        if (MatchesFilter(filter, line, true))
            target.append({line, t});
    }
    if (layout != 4) {
        // One collation key per line, then the keys are compared.
        std::vector<QCollatorSortKey> keys;
        keys.reserve(size_t(target.size()));
        for (const TStringWithObject &entry : std::as_const(target))
            keys.push_back(PolishSortKey(UpperText(entry.Text)));
        // Positions are sorted instead of lines, because keys[i] belongs to target[i] only while
        // target stays unmoved. If the third of three lines sorts first, order becomes 2, 0, 1.
        std::vector<qsizetype> order(size_t(target.size()));
        std::iota(order.begin(), order.end(), 0);
        // Stable sorting keeps lines with equal keys in the order of the goods list.
        std::stable_sort(order.begin(), order.end(),
                         [&keys](qsizetype a, qsizetype b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
        TStringsWithObjects sorted;
        sorted.reserve(target.size());
        for (qsizetype i : order)
            sorted.append(target[i]);
        target = std::move(sorted);
    }
    return target.size();
}

// Zero-based, unlike WarehouseList: 4 stays 4, while 5 and -1 both become 0 and not the nearest
// end.
int ClampWarehouseIndex(int index) { return index >= 0 && index <= 4 ? index : 0; }
