/*
 * Looks goods records up by their code in a warehouse list and makes new codes from goods names.
 * Codes are compared ignoring case, and where several records share one, the direction of the walk
 * decides which is found. Single lookups walk the list; the index class reads it once and then
 * answers from a map keyed by the upper-case code. A new code is tried against warehouse 1 through
 * the same lookup until it is free.
 */
#include "documents/GoodsLookup.h"

#include "core/CodePages.h"
#include "core/ErrorRoutines.h"
#include "core/TextCase.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "documents/DocumentLists.h"
#include "documents/TowaryItem.h"

namespace {

TTowaryItem *FindByCode(tVqxList *list, const QString &code, bool stop, bool fromEnd)
{
    // An empty code finds nothing, and raises no error even with stop set, so callers still have
    // to check for null.
    if (!list || code.isEmpty())
        return nullptr;
    // Count loads (or reloads) the list once; each GetItem would ask the
    // file system again whether the file changed.
    const qsizetype count = list->Count();
    for (qsizetype n = 0; n < count; ++n) {
        const qsizetype i = fromEnd ? count - 1 - n : n;
        if (auto *t = dynamic_cast<TTowaryItem *>(list->RawItem(i)); t && SameTextIgnoringCase(t->Code(), code))
            return t;
    }
    if (stop)
        RaiseError(QStringLiteral(u"Nie znalazłem towaru o kodzie") + code +
                   QStringLiteral(u". Być może został usunięty z bazy danych."));
    return nullptr;
}

// The first three characters of a word kept to letters, digits, '-', '.', '_'.
QString CodePart(const QString &word)
{
    QString part = word;
    FileNameSafeInPlace(part);
    return part.left(3);
}

} // namespace

TTowaryItem *FindTowarByCode(tVqxList *list, const QString &code, bool stop)
{
    return FindByCode(list, code, stop, false);
}

TTowaryItem *FindTowarByCodeFromEnd(tVqxList *list, const QString &code, bool stop)
{
    return FindByCode(list, code, stop, true);
}

TTowaryItem *FindTowar(tVqxList *list, const QString &code, bool warn)
{
    TTowaryItem *first = FindByCode(list, code, warn, false);
    if (warn && first) {
        // A second walk from the end reveals a duplicate: with a single match both walks stop at
        // the same record. Records between the two are not reported.
        TTowaryItem *last = FindByCode(list, code, false, true);
        if (last && last != first)
            UiHooks().MessageDialog(QStringLiteral(u"Uwaga: są dwa towary o tym samym kodzie!\r\n") +
                                    first->OpisHtmlDoListy() + QStringLiteral("\r\n") + last->OpisHtmlDoListy());
    }
    return first;
}

bool IsKodTowaruUsed(tVqxList *list, const TTowaryItem *item, const QString &code)
{
    if (!list)
        return false;
    // The item itself is skipped, so a record keeping its own code does not count as a clash.
    for (qsizetype i = 0, c = list->Count(); i < c; ++i)
        if (auto *t = dynamic_cast<TTowaryItem *>(list->RawItem(i));
            t && t != item && SameTextIgnoringCase(t->Code(), code))
            return true;
    return false;
}

QString MakeKodTowaru(const QString &name, const std::function<bool(const QString &code)> &used)
{
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // value() gives an empty string for a missing word, so a one-word name yields at most three
    // characters.
    QString base = CodePart(words.value(0)) + CodePart(words.value(1));
    base = UpperText(PlainLettersText(base));
    if (!used)
        return base;
    QString code = base;
    // The number is appended to the base, not to the last attempt: "Mleko swieze" gives MLESWI,
    // then MLESWI1, then MLESWI2.
    for (int n = 1; used(code); ++n)
        code = base + QString::number(n);
    return code;
}

QString MakeKodTowaru(const QString &name, bool unique)
{
    if (!unique)
        return MakeKodTowaru(name, std::function<bool(const QString &)>());
    tVqxList *first = WarehouseList(1);
    return MakeKodTowaru(name, [first](const QString &code) { return FindTowarByCode(first, code, false) != nullptr; });
}

TGoodsCodeIndex::TGoodsCodeIndex(tVqxList *list)
{
    if (!list)
        return;
    m_codes.reserve(list->Count());
    ForEachListObject(list, [this](tVqxObject *object) { Add(dynamic_cast<TTowaryItem *>(object)); });
}

TTowaryItem *TGoodsCodeIndex::Find(const QString &code) const
{
    return code.isEmpty() ? nullptr : m_codes.value(UpperText(code));
}

void TGoodsCodeIndex::Add(TTowaryItem *towar)
{
    if (!towar || towar->Code().isEmpty())
        return;
    const QString key = UpperText(towar->Code());
    // The first record of a code stays, so the index agrees with a walk from the start of the
    // list.
    if (!m_codes.contains(key))
        m_codes.insert(key, towar);
}
