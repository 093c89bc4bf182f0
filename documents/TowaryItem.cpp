#include "documents/TowaryItem.h"

#include "core/Currencies.h"
#include "core/DateTimeFormat.h"
#include "core/ErrorLog.h"
#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "documents/BuyerNameOrder.h"
#include "documents/DocumentsParts.h"
#include "data/LogLinesWhenDurable.h"
#include "data/VqxStream.h"
#include "documents/DocumentIdentity.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/GoodsLookup.h"
#include "documents/Produkcja.h"

#include <QCoreApplication>
#include <QSet>
#include <QTimer>

#include <array>

VQX_DEFINE_CLASS(TTowaryItem, TvqxGenericItem)
VQX_DEFINE_CLASS(TTowaryList, tVqxList)
VQX_DEFINE_CLASS(TDocumentsList, tVqxList)

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// The bound of the factors of a line value: a quantity above it, or a price
// outside minus to plus it, gives the line no value.
constexpr qint64 kBound = 2147483647LL * 10000;

// f() for the line; an amount beyond the range of money raises the line's
// own message instead of the bare one of the arithmetic.
template <class F> Money LineAmount(const TTowaryItem &line, F f)
{
    return WithinMoneyRange(f, [&line] { return LineOutOfRangeMessage(line); });
}

// A line's discount in percent, kept in a floating field.
// Most lines have none: that needs no rounding of a long double.
Money DiscountPercent(double percent) { return percent == 0 ? Money() : Money::FromValue(percent); }

// The "%g" text of a quantity.
QString QuantityText(Money amount) { return Format(u"%g", {amount.Value()}); }

// The amount text of a line: in its document's currency, else in złoty.
QString AmountText(const TCustomFaktura *doc, Money amount)
{
    return doc ? MoneyToTextIn(doc->CurrencyIndex(), amount) : MoneyToText(amount);
}

// "%g%%" of a percentage.
QString PercentText(double percent) { return Format(u"%g%%", {percent}); }

// A price of the source brought into the target document's currency:
// through złoty at the source's rate when the source has another currency,
// at both rates as quoted, rounded once to 0,0001.
Money ConvertPrice(Money price, int sourceCurrency, const TExchangeRate &sourceRate, const TExchangeRate &targetRate)
{
    return ConvertAtRates(price, sourceCurrency != 0 ? sourceRate : TExchangeRate(), targetRate, kStepUnit);
}

} // namespace

TCustomFaktura *TTowaryItem::Document() const
{
    if (Faktura)
        return Faktura;
    return OwnerList ? dynamic_cast<TCustomFaktura *>(OwnerList->Owner) : nullptr;
}

TTowaryItem *TTowaryItem::GetPowiazanyTowar() const
{
    if (!m_powiazanyTowar)
        return nullptr;
    // Only the address is compared: a record freed meanwhile is in no list.
    for (int n = 1; n <= 5; ++n)
        if (tVqxList *list = WarehouseList(n))
            for (qsizetype i = 0, c = list->RawCount(); i < c; ++i)
                if (list->RawItem(i) == m_powiazanyTowar)
                    return m_powiazanyTowar;
    return nullptr;
}

void TTowaryItem::LoadFromStream(tVqxStream &stream)
{
    TvqxGenericItem::LoadFromStream(stream);
    if (OldDiscount() != 0) {
        SetDiscount(OldDiscount());
        SetOldDiscount(0);
    }
    if (OldDiscountBefore() != 0) {
        SetDiscountBefore(OldDiscountBefore());
        SetOldDiscountBefore(0);
    }
}

QString TTowaryItem::GetKrotkaNazwa() const { return Name(); }

QString TTowaryItem::OpisHtmlDoListy() const
{
    const TCustomFaktura *doc = Document();
    const QString name = EscapeMarkup(Name());
    const QString unit = EscapeMarkup(Unit());
    QString html;
    if ((doc && doc->WithoutVat()) || VatRate() == Money::FromInteger(kVatNotSubject))
        html = Format(u"<b>%s</b><br>cena: %s/%s, ", {name, MoneyToText(Price()), unit});
    else
        html = Format(u"<b>%s</b><br>cena: %s/%s, VAT <b>%s</b>, ",
                      {name, MoneyToText(Price()), unit, TowaryItemGetStawkaText(*this)});
    if (!Code().isEmpty())
        html.prepend(QLatin1Char('[') + EscapeMarkup(Code()) + QStringLiteral("] "));
    if (IsService())
        html += QStringLiteral(u"- usługa -");
    else if (Quantity() > Money())
        html += Format(u"ilość: <B>%s</B>", {TowaryItemGetIloscText(*this)});
    else
        html += Format(u"ilość: %s", {AmountCellHtml(TowaryItemGetIloscText(*this))});
    auto part = [&](const QString &head, const QString &text) {
        if (!text.isEmpty())
            html += head + EscapeMarkup(text);
    };
    if (!Pkwiu().isEmpty())
        html += QStringLiteral(", ") + EscapeMarkup(Opcje().NazwaPKWiU) + QStringLiteral(": ") + EscapeMarkup(Pkwiu());
    part(kCrLf, Description());
    part(kCrLf + QStringLiteral("grupa: "), Group());
    part(kCrLf + QStringLiteral("producent: "), Producer());
    part(kCrLf + QStringLiteral("opakowanie: "), Packaging());
    part(kCrLf + QStringLiteral("uwagi: "), Remarks());
    html.replace(kCrLf, QStringLiteral("<br>"));
    return html;
}

bool TTowaryItem::Edytuj()
{
    const bool ok = DocumentsServices().EditTowar(this);
    if (ok)
        Changed();
    return ok;
}

void TTowaryItem::GetStdPola(const QString &prefix, QStringList &strings) const
{
    strings.clear();
    const TCustomFaktura *doc = Document();
    auto add = [&](const char16_t *key, const QString &value) {
        strings << prefix + QString::fromUtf16(key) + value;
    };
    // Print fields go into print markup: the data texts are escaped.
    add(u"-NAZWA=", EscapeMarkup(Name()));
    add(u"-OPIS=", EscapeMarkup(Description()));
    add(u"-PKWiU=", EscapeMarkup(Pkwiu()));
    add(u"-JM=", EscapeMarkup(Unit()));
    add(u"-EAN=", EscapeMarkup(Code()));
    add(u"-GRUPA=", EscapeMarkup(Group()));
    add(u"-PRODUCENT=", EscapeMarkup(Producer()));
    add(u"-OPAKOWANIE=", EscapeMarkup(Packaging()));
    add(u"-CENA=", doc ? doc->FormatAmount(Price()) : MoneyToText(Price()));
    add(u"-ILOŚĆ=", TowaryItemGetIloscText(*this));
    add(u"-STAWKAVAT=", TowaryItemGetStawkaText(*this));
    add(u"-WARTOŚĆ=", AmountText(doc, GetWartosc()));
    add(u"-RABAT-PROCENT=", PercentText(Discount()));
    Money discount;
    try {
        discount = Quantity() * Price() - GetWartosc();
    } catch (const Exception &) {
    }
    add(u"-RABAT-KWOTA=", AmountText(doc, discount));
    add(u"-PRZEDKOREKTA-CENA=", AmountText(doc, PriceBefore()));
    add(u"-PRZEDKOREKTA-ILOŚĆ=", QuantityText(QuantityBefore()));
    add(u"-PRZEDKOREKTA-STAWKAVAT=", VatRateText(VatRateBefore()));
    add(u"-PRZEDKOREKTA-WARTOŚĆ=", AmountText(doc, GetValueBefore()));
    add(u"-PRZEDKOREKTA-RABAT-PROCENT=", PercentText(DiscountBefore()));
}

void TTowaryItem::CopyDataFrom(const tVqxObject *other)
{
    TvqxGenericItem::CopyDataFrom(other);
    const auto *source = dynamic_cast<const TTowaryItem *>(other);
    const TCustomFaktura *doc = Document();
    if (!source || !doc || doc->CurrencyIndex() == 0 || doc->ExchangeRate() == Money())
        return;
    const int target = doc->CurrencyIndex();
    const TCustomFaktura *sourceDoc = source->Document();
    const int sourceCurrency = sourceDoc ? sourceDoc->CurrencyIndex() : 0;
    // Prices already in the document's currency stay as they are.
    if (sourceCurrency == target)
        return;
    const TExchangeRate sourceRate = sourceDoc ? sourceDoc->GetExchangeRate() : TExchangeRate();
    const TExchangeRate targetRate = doc->GetExchangeRate();
    try {
        for (const auto &[get, set] : kCurrencyPrices)
            (this->*set)(ConvertPrice((source->*get)(), sourceCurrency, sourceRate, targetRate));
        SetEuroPrice(IsEuroCurrencyIndex(target) ? Price() : Money());
    } catch (const Exception &) {
    }
}

TVatLine TTowaryItem::VatLine() const
{
    TVatLine l = VatLineInPlace();
    l.Name = Name();
    l.NameAt = nullptr;
    return l;
}

TVatLine TTowaryItem::VatLineInPlace() const
{
    TVatLine l;
    l.NameAt = &Values().Str[0];
    l.Quantity = Quantity();
    l.Price = Price();
    l.Discount = DiscountPercent(Discount());
    l.Rate = VatRate();
    l.PurchasePrice = PurchasePrice();
    l.QuantityBefore = QuantityBefore();
    l.PriceBefore = PriceBefore();
    l.DiscountBefore = DiscountPercent(DiscountBefore());
    l.RateBefore = VatRateBefore();
    return l;
}

TVatModes TTowaryItem::VatModes() const
{
    const TCustomFaktura *doc = Document();
    return doc ? doc->VatModes() : TVatModes();
}

Money TTowaryItem::GetWartosc() const
{
    return LineAmount(*this, [this] {
        return TVatSummary::LineValue(Quantity(), Price(), DiscountPercent(Discount()));
    });
}

Money TTowaryItem::GetValueBefore() const
{
    return LineAmount(*this, [this] {
        return TVatSummary::LineValue(QuantityBefore(), PriceBefore(), DiscountPercent(DiscountBefore()));
    });
}

Money TTowaryItem::GetPurchaseValue() const
{
    return LineAmount(*this, [this] { return TVatSummary::LineValue(Quantity(), PurchasePrice(), Money()); });
}

Money TTowaryItem::GetPurchaseValueBefore() const
{
    return LineAmount(*this, [this] { return TVatSummary::LineValue(QuantityBefore(), PurchasePrice(), Money()); });
}

Money TTowaryItem::GetDiscountedPrice() const
{
    try {
        return MoneyAfterDiscount(Price(), DiscountPercent(Discount()), kStepUnit);
    } catch (const Exception &) {
        return Price();
    }
}

// Each figure is the VAT summary's rule for one line, under the modes of the
// line's document.
Money TTowaryItem::GetVat() const
{
    return LineAmount(*this, [this] { return TVatSummary(VatModes()).Vat(VatLine()); });
}

Money TTowaryItem::GetNet() const
{
    return LineAmount(*this, [this] { return TVatSummary(VatModes()).Net(VatLine()); });
}

Money TTowaryItem::GetGross() const
{
    return LineAmount(*this, [this] { return TVatSummary(VatModes()).Gross(VatLine()); });
}

Money TTowaryItem::GetVatBefore() const
{
    return LineAmount(*this, [this] { return TVatSummary(VatModes()).VatBefore(VatLine()); });
}

Money TTowaryItem::GetNetBefore() const
{
    return LineAmount(*this, [this] { return TVatSummary(VatModes()).NetBefore(VatLine()); });
}

Money TTowaryItem::GetGrossBefore() const
{
    return LineAmount(*this, [this] { return TVatSummary(VatModes()).GrossBefore(VatLine()); });
}

Money TTowaryItem::GetVatAfterDiscount(Money discountPercent) const
{
    return LineAmount(*this, [&] { return TVatSummary(VatModes()).VatAfterDiscount(VatLine(), discountPercent); });
}

Money TTowaryItem::GetVatBeforeAfterDiscount(Money discountPercent) const
{
    return LineAmount(*this,
                      [&] { return TVatSummary(VatModes()).VatBeforeAfterDiscount(VatLine(), discountPercent); });
}

void TTowaryItem::CheckAmounts() const
{
    // Outside these bounds the line would silently count for nothing.
    if (Quantity().Units() > kBound || QuantityBefore().Units() > kBound)
        throw EAmountOutOfRange(Format(u"Ilość w pozycji „%s” jest za duża (najwyżej 2.147.483.647).", {Name()}));
    for (const Money price : {Price(), PurchasePrice(), PriceBefore()})
        if (price.Units() > kBound || price.Units() < -kBound)
            throw EAmountOutOfRange(Format(u"Cena w pozycji „%s” jest poza zakresem (od -2.147.483.647 do 2.147.483.647).",
                                   {Name()}));
    GetNet();
    GetVat();
    GetGross();
    GetNetBefore();
    GetVatBefore();
    GetGrossBefore();
    GetPurchaseValue();
    GetPurchaseValueBefore();
}

QString LineOutOfRangeMessage(const TTowaryItem &line) { return LineOutOfRangeMessage(line.Name()); }

Money TTowaryItem::GetValuePln() const
{
    const TCustomFaktura *doc = Document();
    if (!doc)
        return Money();
    // The line counts as in its document's złoty totals: after the document
    // discount (the one before a correction for what was before) and at the
    // document's exchange rate as quoted.
    TVatLine line = VatLine();
    if (!doc->Correction())
        line.QuantityBefore = line.PriceBefore = line.DiscountBefore = line.RateBefore = Money();
    const TVatAmounts share = WithinMoneyRange([this, &line] { return TVatSummary(VatModes()).LineShare(line); },
                                               [this] { return LineOutOfRangeMessage(*this); });
    return doc->RegisterFigure(share);
}

void TTowaryItem::AddToSums(Money *net, Money *vat, Money *gross, Money *quantity, QString *names) const
{
    if (!Document())
        return;
    // The line counts as its document counts it: after the document
    // discount, in złoty, after less before a correction.
    if (net || vat || gross) {
        const TVatAmounts share = WithinMoneyRange([this] { return TVatSummary(VatModes()).LineShare(VatLine()); },
                                                   [this] { return LineOutOfRangeMessage(*this); });
        if (net)
            *net += share.Net;
        if (vat)
            *vat += share.Vat;
        if (gross)
            *gross += share.Gross;
    }
    if (quantity)
        *quantity += Quantity() - QuantityBefore();
    if (names && !TextContains(Name() + kCrLf, *names))
        *names += Name() + kCrLf;
}

QString TTowaryItem::GetPriceText(int priceKind) const
{
    const Money price = priceKind == 0 ? Price() : priceKind == 1 ? PurchasePrice() : RegisterPrice();
    QString text = Name() + QLatin1Char('|') + Code() + kCrLf + QStringLiteral("cena: ") + MoneyToText(price) +
                   Format(u"/%s, VAT %s", {Unit(), TowaryItemGetStawkaText(*this)});
    if (Quantity() != Money())
        text += QStringLiteral("|magazyn: ") + CurrToStrShort(Quantity());
    return text;
}

namespace {

// The plain decimal text of the stock log: "10", "-3", "12,5", "0".
QString LogNumber(Money amount) { return amount == Money() ? QStringLiteral("0") : CurrToStrShort(amount); }

// What a stock-log line names its source by: a document's number, or the
// name of a product taken off or into stock without a document.
QString StockSourceText(const TvqxGenericItem &source)
{
    if (const auto *document = dynamic_cast<const TCustomFaktura *>(&source))
        return document->Number();
    if (const auto *product = dynamic_cast<const TProdukt *>(&source))
        return product->Name();
    return QString();
}

} // namespace

void TTowaryItem::ZmienStan(const TvqxGenericItem *source, Money delta)
{
    const Money before = Quantity();
    const QChar tab(u'\t');
    QString line = FormatDateTime(u"dd-mm-yyyy hh:nn:ss", Now()) + tab;
    line += Code() + tab;
    line += LogNumber(before) + tab + LogNumber(delta) + tab + LogNumber(before + delta) + tab;
    line += LogNumber(Price()) + tab + LogNumber(RegisterPrice()) + tab + LogNumber(PurchasePrice()) + tab;
    if (source)
        line += source->ClassName() + QLatin1Char('#') + StockSourceText(*source);
    line += tab + QString::number(ExtraInt) + tab;
    // The log tells only changes that are on disk: the line waits for the
    // commit of the record's list and goes when the change is given up.
    AppendLogLineWhenDurable(OwnerList, StockLogFile(), line);
    SetQuantity(before + delta);
}

QString TowaryItemGetIloscText(const TTowaryItem &item) { return QuantityText(item.Quantity()); }

QString TowaryItemGetStawkaText(const TTowaryItem &item) { return VatRateText(item.VatRate()); }

QString StockLogFile()
{
    QString folder = CurrentIdentityFolder;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("ruch_towarow.log");
}

namespace {

// The upper-case codes of the goods records of a list.
QSet<QString> CodesOf(tVqxList &list)
{
    QSet<QString> codes;
    for (qsizetype i = 0, c = list.RawCount(); i < c; ++i)
        if (auto *t = dynamic_cast<TTowaryItem *>(list.RawItem(i)); t && !t->Code().isEmpty())
            codes.insert(UpperText(t->Code()));
    return codes;
}

// The codes of warehouse 1, gathered once while a list of documents is read.
struct TWarehouseCodes {
    bool Built = false;
    QSet<QString> Codes;
};
TWarehouseCodes *g_readCodes = nullptr;

// Codes made for the lines of a list read repeat from document to document
// (the same goods sold again): an equal code made lately is shared instead of
// each line keeping a copy of its own. A code found again is marked and keeps
// its place once against one that is not there (as DecodeRepeatedText keeps
// its texts), so the lines' sets of texts, shared by the places of their
// texts, stay alike.
QString SharedMadeCode(const QString &code)
{
    struct TSlot {
        QString Code;
        bool Found = false;
    };
    thread_local std::array<TSlot, 1024> recent;
    TSlot &slot = recent[qHash(code) % recent.size()];
    if (slot.Code == code) {
        slot.Found = true;
        return slot.Code;
    }
    if (slot.Found) {
        slot.Found = false;
        return code;
    }
    slot.Code = code;
    return code;
}

// The codes of warehouse 1 (read first when it is not); empty without it.
QSet<QString> FirstWarehouseCodes(tVqxList &first)
{
    try {
        first.Count();
    } catch (const Exception &) {
    }
    return CodesOf(first);
}

} // namespace

TGoodsCodesScope::TGoodsCodesScope()
{
    if (!g_readCodes) {
        g_readCodes = new TWarehouseCodes;
        m_owner = true;
    }
}

TGoodsCodesScope::~TGoodsCodesScope()
{
    if (m_owner) {
        delete g_readCodes;
        g_readCodes = nullptr;
    }
}

void RepairEmptyCodes(tVqxList &list)
{
    QList<TTowaryItem *> empty;
    for (qsizetype i = 0, c = list.RawCount(); i < c; ++i)
        if (auto *t = dynamic_cast<TTowaryItem *>(list.RawItem(i)); t && t->Code().isEmpty() &&
                                                                     !t->Name().isEmpty())
            empty << t;
    if (empty.isEmpty())
        return;
    QSet<QString> local = CodesOf(list);
    // Warehouse 1's codes, for the lines of another list (never while
    // warehouse 1 itself is being read: then it is the list).
    QSet<QString> own;
    const QSet<QString> *first = nullptr;
    tVqxList *warehouse = WarehouseList(1);
    if (warehouse && warehouse != &list) {
        if (g_readCodes) {
            if (!g_readCodes->Built) {
                g_readCodes->Codes = FirstWarehouseCodes(*warehouse);
                g_readCodes->Built = true;
            }
            first = &g_readCodes->Codes;
        } else {
            own = FirstWarehouseCodes(*warehouse);
            first = &own;
        }
    }
    auto used = [&](const QString &code) {
        const QString key = UpperText(code);
        return local.contains(key) || (first && first->contains(key));
    };
    for (TTowaryItem *t : empty) {
        const QString code = SharedMadeCode(MakeKodTowaru(t->Name(), used));
        local.insert(UpperText(code));
        t->SetCode(code);
    }
}

qsizetype TDocumentsList::Add(TVqxPersistent *object)
{
    GiveKeyToAddedDocument(*this, object);
    return tVqxList::Add(object);
}

void TDocumentsList::Insert(qsizetype index, TVqxPersistent *object)
{
    GiveKeyToAddedDocument(*this, object);
    tVqxList::Insert(index, object);
}

void TDocumentsList::LoadFromStream(tVqxStream &stream)
{
    WithReadingScope([&] { tVqxList::LoadFromStream(stream); });
}

void TDocumentsList::WithReadingScope(const std::function<void()> &read)
{
    TGoodsCodesScope scope;
    read();
}

void TDocumentsList::FileRead()
{
    if (Kind != 0 && !IsWorkList())
        CatchUpDocumentKeyMark(*this);
    if (this != InvoicesList() || !QCoreApplication::instance())
        return;
    // From the event loop: what the read is part of (the journal's documents
    // added after it) is done by then, and the read's own figures are its own.
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        tVqxList *invoices = InvoicesList();
        if (!invoices || invoices->NotLoaded() || invoices->SlicedLoadPending())
            return;
        std::vector<TSharedDane> buyers;
        const qsizetype count = invoices->RawCount();
        buyers.reserve(size_t(count));
        for (qsizetype i = 0; i < count; ++i) {
            const TCustomFaktura *d = AsFaktura(invoices->RawItem(i));
            if (!d)
                return; // not a list the invoices grid sorts by buyer
            buyers.push_back(d->DaneKontrahenta);
        }
        TBuyerNameOrder::Instance().CollateAhead(std::move(buyers));
    });
}

void TTowaryList::LoadFromStream(tVqxStream &stream)
{
    tVqxList::LoadFromStream(stream);
    RepairEmptyCodes(*this);
}

void TTowaryList::FileRead()
{
    // After a whole read LoadFromStream repaired them already: a walk that
    // finds none.
    RepairEmptyCodes(*this);
}
