#pragma once
// Finding goods by code and making goods codes. Codes compare ignoring case;
// the goods list may be any goods base.
#include <QHash>
#include <QString>

#include <functional>

class tVqxList;
class TTowaryItem;

// The first record whose code s[4] equals code; nullptr for an empty code or
// a missing list. With stop, a code found nowhere stops the operation with
// "Nie znalazłem towaru o kodzie" + code + ". Być może został usunięty z bazy
// danych.".
TTowaryItem *FindTowarByCode(tVqxList *list, const QString &code, bool stop);
inline TTowaryItem *FindGoodsByCode(tVqxList *list, const QString &code, bool stop)
{
    return FindTowarByCode(list, code, stop);
}
// The last such record.
TTowaryItem *FindTowarByCodeFromEnd(tVqxList *list, const QString &code, bool stop);
// The record found from the start; with warn, when the search from the end
// finds another record, shows "Uwaga: są dwa towary o tym samym kodzie!" and
// both records' list texts (and a missing code stops as above).
TTowaryItem *FindTowar(tVqxList *list, const QString &code, bool warn);
// Whether a record other than item has the code.
bool IsKodTowaruUsed(tVqxList *list, const TTowaryItem *item, const QString &code);

// The goods code of a name: the first and the second blank-separated word,
// each kept to letters, digits, '-', '.', '_' and cut to 3 characters,
// joined, Polish letters made plain, upper case ("Śruba stalowa M8" gives
// "SRUSTA"). With unique, while warehouse 1's goods list has the code, the
// numbers 1, 2, 3 ... are appended to it in turn ("MLO1").
QString MakeKodTowaru(const QString &name, bool unique);
// The same with the test of a used code given (an index).
QString MakeKodTowaru(const QString &name, const std::function<bool(const QString &code)> &used);

// The codes of a goods list gathered once, ignoring case, each with the
// first record bearing it: a run over many codes (an import) looks them up
// here instead of walking the list for each.
class TGoodsCodeIndex {
public:
    explicit TGoodsCodeIndex(tVqxList *list);
    // The first record of the code; nullptr for an empty or unknown code.
    TTowaryItem *Find(const QString &code) const;
    bool IsUsed(const QString &code) const { return Find(code) != nullptr; }
    // A record joining the list: its code is known from now on (the first
    // record of a code stays the one found).
    void Add(TTowaryItem *towar);

private:
    QHash<QString, TTowaryItem *> m_codes;
};
