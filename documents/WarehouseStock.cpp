#include "documents/WarehouseStock.h"

#include "core/Options.h"
#include "core/TextCase.h"
#include "core/UiHooks.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"

namespace {

QString WarehouseName(int number)
{
    const TOpcje &o = Opcje();
    switch (number) {
    case 1:
        return o.NazwaMagazynu1;
    case 2:
        return o.NazwaMagazynu2;
    case 3:
        return o.NazwaMagazynu3;
    case 4:
        return o.NazwaMagazynu4;
    case 5:
        return o.NazwaMagazynu5;
    default:
        return QString();
    }
}

// The warehouse named on the line of s[7] that starts with the prefix; 0
// when there is no such line or no warehouse of that name.
int WarehouseNamedAfter(const QString &text, const QString &prefix)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (!line.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QString name = line.mid(prefix.size()).trimmed();
        for (int n = 1; n <= 5; ++n)
            if (!name.isEmpty() && SameTextIgnoringCase(name, WarehouseName(n).trimmed()))
                return n;
        return 0;
    }
    return 0;
}

bool IsWarehouseNumber(int n) { return n >= 1 && n <= 5; }

} // namespace

bool GetMMWarehouses(const TCustomFaktura &mm, int &source, int &target)
{
    source = mm.SourceWarehouse();
    target = mm.TargetWarehouse();
    if (IsWarehouseNumber(source) && IsWarehouseNumber(target))
        return true;
    source = WarehouseNamedAfter(mm.TextBeforeLines(), QStringLiteral("z magazynu:"));
    target = WarehouseNamedAfter(mm.TextBeforeLines(), QStringLiteral("do magazynu:"));
    return IsWarehouseNumber(source) && IsWarehouseNumber(target) && WarehouseList(source) && WarehouseList(target);
}

namespace {

// Moves an MM's lines between its warehouses, back (target to source) or
// again (source to target). b[3] tells afterwards whether the stock stands
// moved; a move the user declined leaves it as it was. True when moved.
bool MoveMMStock(TCustomFaktura &mm, bool back)
{
    if (!Opcje().StanyMagazynowe)
        return false;
    int source = 0, target = 0;
    if (!GetMMWarehouses(mm, source, target)) {
        UiHooks().MessageDialog((back ? QStringLiteral(u"%Nie mogę cofnąć przesunięcia MM!\r\nNie rozpoznaję "
                                                       u"magazynów tego dokumentu, więc stany magazynowe pozostały "
                                                       u"bez zmian.\r\n")
                                      : QStringLiteral(u"%Nie mogę wykonać przesunięcia MM!\r\nNie rozpoznaję "
                                                       u"magazynów tego dokumentu.\r\n")) +
                                mm.TextBeforeLines());
        return false;
    }
    if (!back && mm.StockSettled() &&
        !UiHooks().MessageDialog(
            QStringLiteral(u"Uwaga: stany magazynowe z tego dokumentu były już rozliczane. Rozliczyć mimo wszystko?")))
        return false;
    // MoveStock sets b[3] only when it moved something: it tells whether the
    // user agreed and the lines went.
    const bool before = mm.StockSettled();
    mm.SetStockSettled(false);
    if (back)
        mm.MoveStock(WarehouseList(target), WarehouseList(source));
    else
        mm.MoveStock(WarehouseList(source), WarehouseList(target));
    const bool moved = mm.StockSettled();
    mm.SetStockSettled(moved ? !back : before);
    return moved;
}

} // namespace

bool UndoMMStock(TCustomFaktura &mm) { return MoveMMStock(mm, true); }

bool RedoMMStock(TCustomFaktura &mm) { return MoveMMStock(mm, false); }

void UndoDocumentStock(TCustomFaktura &document)
{
    if (!document.StockSettled() || document.IsRemanent())
        return;
    if (document.IsMMka())
        UndoMMStock(document);
    else
        document.RestoreStock();
}
