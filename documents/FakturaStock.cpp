// Stock operations of a document: take off, add, restore and move. Every
// change goes through the goods record's ZmienStan (the stock log).
#include "documents/Faktura.h"

#include "core/ErrorRoutines.h"
#include "core/Currencies.h"
#include "core/Format.h"
#include "core/Money.h"
#include "core/Options.h"
#include "core/UiHooks.h"
#include "documents/DocumentLists.h"
#include "documents/GoodsLookup.h"
#include "documents/TowaryItem.h"
#include "core/TextCase.h"

#include <QHash>

#include <map>

namespace {

bool Ask(const QString &question) { return UiHooks().MessageDialog(question); }

tVqxList &FirstWarehouse()
{
    tVqxList *list = WarehouseList(1);
    if (!list)
        RaiseError(QStringLiteral(u"Baza towarów nie jest dostępna."));
    return *list;
}

// A line without a code would match any record without one: it gets a code
// of its own first.
void EnsureLineCode(TTowaryItem &line)
{
    if (line.Code().isEmpty())
        line.SetCode(MakeKodTowaru(line.Name(), true));
}

// While a document with many lines changes stock, the goods records of the
// lists it works on are found by code in an index built once per list, not
// by a walk of the list per line. Like FindTowar it keeps the first record of
// a code (codes compared ignoring case); records made meanwhile join it.
class TCodeIndexScope {
public:
    explicit TCodeIndexScope(bool wanted) : m_active(wanted && !s_current)
    {
        if (m_active)
            s_current = this;
    }
    ~TCodeIndexScope()
    {
        if (m_active)
            s_current = nullptr;
    }
    TCodeIndexScope(const TCodeIndexScope &) = delete;
    TCodeIndexScope &operator=(const TCodeIndexScope &) = delete;

    static TCodeIndexScope *Current() { return s_current; }

    TTowaryItem *Find(tVqxList &list, const QString &code)
    {
        if (code.isEmpty())
            return nullptr;
        return Index(list).value(UpperText(code), nullptr);
    }
    void Added(tVqxList &list, TTowaryItem *record)
    {
        auto it = m_indexes.find(&list);
        if (it == m_indexes.end() || record->Code().isEmpty())
            return;
        const QString key = UpperText(record->Code());
        if (!it->second.contains(key))
            it->second.insert(key, record);
    }

private:
    QHash<QString, TTowaryItem *> &Index(tVqxList &list)
    {
        auto it = m_indexes.find(&list);
        if (it != m_indexes.end())
            return it->second;
        QHash<QString, TTowaryItem *> &index = m_indexes[&list];
        const qsizetype count = list.Count();
        index.reserve(count);
        for (qsizetype i = 0; i < count; ++i)
            if (auto *t = dynamic_cast<TTowaryItem *>(list.RawItem(i)); t && !t->Code().isEmpty()) {
                const QString key = UpperText(t->Code());
                if (!index.contains(key))
                    index.insert(key, t);
            }
        return index;
    }

    static inline TCodeIndexScope *s_current = nullptr;
    bool m_active;
    std::map<const tVqxList *, QHash<QString, TTowaryItem *>> m_indexes;
};

// Below this many lines a walk of the list per line costs less than an index.
constexpr qsizetype kIndexFromLines = 16;

TTowaryItem *FindByCode(tVqxList &list, const QString &code)
{
    if (TCodeIndexScope *scope = TCodeIndexScope::Current())
        return scope->Find(list, code);
    return FindTowar(&list, code, false);
}

// A new goods record copied from the document's line (no owner document, its
// prices in złoty), added to list.
TTowaryItem *NewGoodsRecord(const TCustomFaktura &document, tVqxList &list, const TTowaryItem &line, Money stock,
                            bool serviceByLine)
{
    TTowaryItem *record = document.NewGoodsRecordOf(line).release();
    if (serviceByLine)
        record->SetIsService(line.Quantity() == Money::FromInteger(1) && line.Unit() == QStringLiteral("-"));
    record->SetQuantity(stock);
    list.Add(record);
    if (TCodeIndexScope *scope = TCodeIndexScope::Current())
        scope->Added(list, record);
    return record;
}

void Report(const char16_t *format, int changed, int added)
{
    if (Opcje().PytajoMagazyn)
        UiHooks().MessageDialog(Format(format, {changed, added}));
}

} // namespace

std::unique_ptr<TTowaryItem> TCustomFaktura::NewGoodsRecordOf(const TTowaryItem &line) const
{
    if (LacksExchangeRate())
        RaiseError(Format(u"Nie mogę dodać do bazy towarów pozycji „%s” z dokumentu %s: dokument jest w walucie %s "
                          u"bez kursu, a ceny w bazie towarów są w złotych.\r\nWpisz kurs waluty w dokumencie.",
                          {line.Name(), Number(), CurrencyDefinition(CurrencyIndex()).Kod}));
    auto record = std::make_unique<TTowaryItem>();
    record->CopyDataFrom(&line);
    const TExchangeRate rate = GetExchangeRate();
    if (!rate.IsOne()) {
        for (const auto &[get, set] : kCurrencyPrices)
            ((*record).*set)(rate.ToZloty((line.*get)(), kStepGrosz));
        record->SetPriceBefore(rate.ToZloty(line.PriceBefore(), kStepGrosz));
    }
    // The price typed in a euro document is the goods' euro price.
    if (CurrencyIndex() != 0 && IsEuroCurrencyIndex(CurrencyIndex()))
        record->SetEuroPrice(line.Price());
    return record;
}

TTowaryItem *TCustomFaktura::FoundGoodsRecordOf(TTowaryItem &line, bool dropForeignLink)
{
    tVqxList &warehouse = FirstWarehouse();
    TTowaryItem *record = line.GetPowiazanyTowar();
    if (record && dropForeignLink && warehouse.IndexOf(record) < 0)
        record = nullptr;
    if (!record) {
        EnsureLineCode(line);
        record = FindByCode(warehouse, line.Code());
    }
    return record;
}

TTowaryItem *TCustomFaktura::GoodsRecordOf(TTowaryItem &line, bool dropForeignLink, bool &isNew, Money newStock)
{
    TTowaryItem *record = FoundGoodsRecordOf(line, dropForeignLink);
    isNew = !record;
    if (!record)
        record = NewGoodsRecord(*this, FirstWarehouse(), line, newStock, true);
    line.SetPowiazanyTowar(record);
    return record;
}

void TCustomFaktura::RefuseNewRecordsWithoutRate(const std::function<bool(TTowaryItem &)> &found)
{
    if (!LacksExchangeRate())
        return;
    for (qsizetype i = 0; i < LineCount(); ++i)
        if (TTowaryItem *line = Line(i); line && !found(*line))
            (void)NewGoodsRecordOf(*line);
}

Money TCustomFaktura::StockQuantity(const TTowaryItem &line) const
{
    return Correction() ? line.Quantity() - line.QuantityBefore() : line.Quantity();
}

void TCustomFaktura::ChangeLinesStock(const TStockChange &how, int &changed, int &added)
{
    changed = added = 0;
    TCodeIndexScope index(LineCount() >= kIndexFromLines);
    // A final invoice's deductions of its advances are money, not goods.
    RefuseNewRecordsWithoutRate([this, &how](TTowaryItem &line) {
        return IsAdvanceDeduction(line) || FoundGoodsRecordOf(line, how.DropForeignLink) != nullptr;
    });
    for (qsizetype i = 0; i < LineCount(); ++i) {
        TTowaryItem *line = Line(i);
        if (!line || IsAdvanceDeduction(*line))
            continue;
        const Money quantity = StockQuantity(*line);
        // A line the correction left as it was moves nothing.
        if (Correction() && quantity == Money())
            continue;
        bool isNew = false;
        TTowaryItem *record =
            GoodsRecordOf(*line, how.DropForeignLink, isNew, how.NewKeepsQuantity ? quantity : Money());
        added += isNew;
        if (record->IsService())
            continue;
        record->ZmienStan(this, how.Sign < 0 ? -quantity : quantity);
        record->SetLastStockDocument(Number());
        SetStockSettled(how.Settled);
        ++changed;
        if (how.TakePurchasePrice) {
            // In złoty at the rate as quoted, a unit price to 0,0001.
            record->SetPurchasePrice(GetExchangeRate().ToZloty(line->PurchasePrice(), kStepUnit));
        }
        // The record's own change marks its own list (a linked record of
        // another list included): the new images go to the journal, in the
        // same commit as the document.
        record->Changed();
    }
}

void TCustomFaktura::TakeStockOff()
{
    const TOpcje &o = Opcje();
    if (!o.StanyMagazynowe)
        return;
    if (o.PytajoMagazyn &&
        !Ask(QStringLiteral(u"Czy zdjąć stany magazynowe?\r\nTowary, których nie było w magazynie, zostaną dodane.")))
        return;
    if (StockSettled() &&
        !Ask(QStringLiteral(u"Uwaga: stany magazynowe z tego dokumentu były już rozliczane. Rozliczyć mimo wszystko?")))
        return;
    int changed = 0, added = 0;
    ChangeLinesStock({true, true, -1, true, false}, changed, added);
    Report(u"Zmniejszyłem stany magazynowe %d towarów.\r\nDodałem do bazy %d nowych towarów.", changed, added);
}

void TCustomFaktura::AddStock()
{
    const TOpcje &o = Opcje();
    if (!o.StanyMagazynowe)
        return;
    if (o.PytajoMagazyn && !Ask(QStringLiteral(u"Czy dodać stany magazynowe?")))
        return;
    int changed = 0, added = 0;
    ChangeLinesStock({true, false, 1, true, IsFakturaZakupowa()}, changed, added);
    Report(u"Zwiększyłem stany magazynowe %d towarów.\r\nDodałem do bazy %d nowych towarów.", changed, added);
}

void TCustomFaktura::RestoreStock()
{
    const TOpcje &o = Opcje();
    if (!o.StanyMagazynowe)
        return;
    // Their stock moved between warehouses or was corrected: undoing it as
    // a sale would change warehouse 1 wrongly.
    if (IsMMka() || IsRemanent())
        RaiseError(QStringLiteral(u"Przywracanie stanów magazynowych nie dotyczy dokumentów MM ani remanentów."));
    if (o.PytajoMagazyn) {
        if (!Ask(QStringLiteral(u"Czy przywrócić stany magazynowe?")))
            return;
        if (!StockSettled() && !Ask(QStringLiteral(u"Uwaga: stany magazynowe z tego dokumentu NIE BYŁY zdaje się "
                                               u"rozliczane. Rozliczyć wstecznie mimo wszystko?")))
            return;
    }
    int changed = 0, added = 0;
    ChangeLinesStock({false, false, AddsStock() ? -1 : 1, false, false}, changed, added);
    Report(u"Przywróciłem stany magazynowe %d towarów.\r\nDodałem do bazy %d nowych towarów.", changed, added);
}

void TCustomFaktura::MoveStock(tVqxList *source, tVqxList *target)
{
    const TOpcje &o = Opcje();
    if (!o.StanyMagazynowe || !source || !target)
        return;
    if (o.PytajoMagazyn && !Ask(QStringLiteral(u"Czy przenieść stany magazynowe?")))
        return;
    int changed = 0, added = 0;
    TCodeIndexScope index(LineCount() >= kIndexFromLines);
    RefuseNewRecordsWithoutRate([source, target](TTowaryItem &line) {
        EnsureLineCode(line);
        return FindByCode(*source, line.Code()) && FindByCode(*target, line.Code());
    });
    for (qsizetype i = 0; i < LineCount(); ++i) {
        TTowaryItem *line = Line(i);
        if (!line)
            continue;
        EnsureLineCode(*line);
        const QString code = line->Code();
        TTowaryItem *from = FindByCode(*source, code);
        if (!from) {
            from = NewGoodsRecord(*this, *source, *line, Money(), false);
            ++added;
        }
        TTowaryItem *to = FindByCode(*target, code);
        if (!to) {
            // The same goods in another warehouse: the source record's
            // prices, rate, unit and every other datum, only no stock yet
            // (the move's line carries the price the note prints, which
            // for a warehouse note is the purchase price).
            auto copy = std::make_unique<TTowaryItem>();
            copy->CopyDataFrom(from);
            copy->SetQuantity(Money());
            to = copy.get();
            target->Add(copy.release());
            if (TCodeIndexScope *scope = TCodeIndexScope::Current())
                scope->Added(*target, to);
            ++added;
        }
        from->ZmienStan(this, -line->Quantity());
        to->ZmienStan(this, line->Quantity());
        from->SetLastStockDocument(Number());
        to->SetLastStockDocument(Number());
        from->Changed();
        to->Changed();
        SetStockSettled(true);
        ++changed;
    }
    if (o.PytajoMagazyn)
        UiHooks().MessageDialog(
            Format(u"Przeniosłem stany magazynowe %d towarów. Dodałem %d nowych pozycji.", {changed, added}));
}
