#pragma once
// The document unit's start: its stream classes, the lists of the data kinds
// that hold documents and goods, the move of two retired data files into
// their successors, and the goods lists for choosers.
//
// The lists are start-up objects: StartDocumentLists makes them (bound to
// their data files, not read yet) and FreeDocumentLists frees them (the end
// of the program, between tests). Each accessor gives nullptr while its list
// does not exist.
#include "data/VqxList.h"

class TTowaryItem;

// Registers the 18 stream classes (4039 TTowaryItem ... 41691 TRemanent).
// Repeating it changes nothing.
void RegisterDocumentClasses();

// Registers the data layer's own classes and the document classes, creates
// the lists in their order (an existing one is kept), then moves the retired
// files' contents: "Faktury Eksportowe.dat" (kind 34) into the invoice
// archive, "PlodyRolne.dat" (kind 18) into warehouse 1; each only when its
// file is larger than 6 bytes, the retired list emptied and saved only after
// the receiving list was saved.
void StartDocumentLists();
void FreeDocumentLists();

// Warehouses 1..5 (kinds 9..13; "Towary.dat", "Towary2.dat" ...); nullptr for
// another number.
tVqxList *WarehouseList(int number);
tVqxList *InvoicesList();        // 7 "Faktury.dat"
tVqxList *InvoiceArchiveList();  // 8 "Archiwum Faktur.dat"
tVqxList *PurchasesList();       // 33 "Rejestr zakupow.dat"
tVqxList *WarehouseNotesList();  // 25 "WuZetki.dat"
tVqxList *RrInvoicesList();      // 19 "FakturyRR.dat"
tVqxList *CustomerOrdersList();  // 17 "zamowienia.dat"
inline constexpr int kCustomerOrdersKind = 17;
tVqxList *SupplierOrdersList();  // 52 "Dostawcy zamówienia.dat"
tVqxList *CorrectionNotesList(); // 75 "NotyKorygujace.dat"
tVqxList *GeneralOrdersList();   // 77 "ZamowieniaOgolne.dat"
tVqxList *FiscalReportsList();   // 78 "KasaFiskalna.dat"
tVqxList *ExportInvoicesList();  // 34, retired
tVqxList *FarmProduceList();     // 18, retired

// Whether the list is one of the five goods lists.
bool IsWarehouseList(const tVqxList *list);

// Goods filter modes: 0 everything, 1 no services, 2 services only, 3 goods
// with stock above 0, 4 goods with stock 0 or below, 5 not only bought,
// 6 not only sold; above 6 everything.
bool TowarPassesMode(const TTowaryItem &towar, int mode);
// Empties target and appends every goods record of source that the mode
// keeps, in source order; target's count (0 without a target).
qsizetype CopyTowaryFiltered(tVqxList *source, tVqxList *target, int mode);
// The goods through the first work list: each record's name (namesOnly) or
// list description, the record attached; no sorting.
qsizetype ListTowary(tVqxList *goods, TStringsWithObjects &target, int mode, bool namesOnly);
// Chooser lines: price kind 0 sale (by price variant: 1 c[8], 2 c[9], else
// c[0]), 1 purchase, 2 and above register price; layout 0 "name: code tail",
// 1 "code: name tail", 2 "group: [code] name tail", 3 "producer: [code] name
// tail", 4 as 0 in the base's order; the others are sorted in the Polish
// order. Only lines containing the filter text (ignoring case) are kept.
qsizetype ListTowaryEx(tVqxList *goods, TStringsWithObjects &target, int priceKind, int mode, int priceVariant,
                       const QString &filter, int layout);
// The index when it lies in 0..4, else 0.
int ClampWarehouseIndex(int index);
// The same in the argument order of the goods pickers: price mode = price
// kind, sort order = layout, price level = price variant, goods filter = mode.
inline qsizetype ListTowaryForPicker(tVqxList *goods, TStringsWithObjects &target, int priceMode, int sortOrder,
                                     const QString &search, int priceLevel, int goodsFilter)
{
    return ListTowaryEx(goods, target, priceMode, goodsFilter, priceLevel, search, sortOrder);
}

// Calls f(object) for every object of the list in order, the list's file
// checked once (GetItem checks it for every entry). f must not change the
// list.
template <class F> void ForEachListObject(tVqxList *list, F &&f)
{
    if (!list)
        return;
    for (qsizetype i = 0, count = list->Count(); i < count; ++i)
        if (tVqxObject *object = list->RawItem(i)->AsObject())
            f(object);
}
