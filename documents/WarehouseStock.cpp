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
    source = mm.GetInt(5);
    target = mm.GetInt(6);
    if (IsWarehouseNumber(source) && IsWarehouseNumber(target))
        return true;
    source = WarehouseNamedAfter(mm.GetStr(7), QStringLiteral("z magazynu:"));
    target = WarehouseNamedAfter(mm.GetStr(7), QStringLiteral("do magazynu:"));
    return IsWarehouseNumber(source) && IsWarehouseNumber(target) && WarehouseList(source) && WarehouseList(target);
}

bool UndoMMStock(TCustomFaktura &mm)
{
    if (!Opcje().StanyMagazynowe)
        return false;
    int source = 0, target = 0;
    if (!GetMMWarehouses(mm, source, target)) {
        UiHooks().MessageDialog(QStringLiteral(u"%Nie mogę cofnąć przesunięcia MM!\r\nNie rozpoznaję magazynów tego "
                                               u"dokumentu, więc stany magazynowe pozostały bez zmian.\r\n") +
                                mm.GetStr(7));
        return false;
    }
    // MoveStock sets b[3] only when it moved something: it tells whether the
    // user agreed and the lines went back.
    const bool before = mm.GetBool(3);
    mm.SetBool(3, false);
    mm.MoveStock(WarehouseList(target), WarehouseList(source));
    const bool moved = mm.GetBool(3);
    mm.SetBool(3, moved ? false : before);
    return moved;
}

bool RedoMMStock(TCustomFaktura &mm)
{
    if (!Opcje().StanyMagazynowe)
        return false;
    int source = 0, target = 0;
    if (!GetMMWarehouses(mm, source, target)) {
        UiHooks().MessageDialog(QStringLiteral(u"%Nie mogę wykonać przesunięcia MM!\r\nNie rozpoznaję magazynów tego "
                                               u"dokumentu.\r\n") +
                                mm.GetStr(7));
        return false;
    }
    if (mm.GetBool(3) &&
        !UiHooks().MessageDialog(
            QStringLiteral(u"Uwaga: stany magazynowe z tego dokumentu były już rozliczane. Rozliczyć mimo wszystko?")))
        return false;
    const bool before = mm.GetBool(3);
    mm.SetBool(3, false);
    mm.MoveStock(WarehouseList(source), WarehouseList(target));
    const bool moved = mm.GetBool(3);
    if (!moved)
        mm.SetBool(3, before);
    return moved;
}

void UndoDocumentStock(TCustomFaktura &document)
{
    if (!document.GetBool(3) || document.IsRemanent())
        return;
    if (document.IsMMka())
        UndoMMStock(document);
    else
        document.RestoreStock();
}
