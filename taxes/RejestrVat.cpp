#include "taxes/RejestrVat.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "core/VatRates.h"
#include "data/DataLayerStartup.h"
#include "data/PartyRecord.h"
#include "data/ReservedBytesStream.h"
#include "data/Services.h"
#include "data/VqxStream.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/SmallDocuments.h"
#include "documents/TowaryItem.h"
#include "taxes/MiesiacRejestru.h"

#include <unordered_map>

namespace {

std::unique_ptr<tVqxList> &registerList()
{
    static std::unique_ptr<tVqxList> list;
    return list;
}

void ReadAmounts(std::array<Money, KategorieVATCount> &amounts, tVqxStream &stream)
{
    std::array<qint64, KategorieVATCount> raw;
    stream.ReadBlock(raw.data(), KategorieVATCount);
    for (int k = 0; k < KategorieVATCount; ++k)
        amounts[k] = Money::FromUnits(raw[k]);
}

void WriteAmounts(const std::array<Money, KategorieVATCount> &amounts, tVqxStream &stream)
{
    std::array<qint64, KategorieVATCount> raw;
    for (int k = 0; k < KategorieVATCount; ++k)
        raw[k] = amounts[k].Units();
    stream.WriteBlock(raw.data(), KategorieVATCount);
}

// The entry behind a list slot: the plain cast for the three entry classes,
// the checked one for anything else.
TWpisVAT *AsEntry(TVqxPersistent *item)
{
    if (!item)
        return nullptr;
    const TVqxClass *type = &item->ClassType();
    if (type == &TVATodSprzedazy::Class || type == &TVATodZakupow::Class || type == &TVATodKasyFiskalnej::Class)
        return static_cast<TWpisVAT *>(item);
    return dynamic_cast<TWpisVAT *>(item);
}

// An imported entry that a new import of the same document row finds: same
// class, not struck out, same number and title (ignoring case), same rate and
// the same contractor.
bool IsSameImported(const TWpisVAT &present, const TWpisVAT &candidate)
{
    return &present.ClassType() == &candidate.ClassType() && present.Automatic() && !present.StruckOut() &&
           present.Rate() == candidate.Rate() &&
           present.Number().compare(candidate.Number(), Qt::CaseInsensitive) == 0 &&
           present.Title().compare(candidate.Title(), Qt::CaseInsensitive) == 0 &&
           DaneEqual(present.Dane, candidate.Dane);
}

// The month's imported, live entries by class, number, title and rate; the
// contractor is compared only within a bucket.
class TImportIndex {
public:
    explicit TImportIndex(const TMiesiacVAT &month)
    {
        const qsizetype count = month.EntryCount();
        m_entries.reserve(size_t(count));
        for (qsizetype i = 0; i < count; ++i)
            if (const TWpisVAT *entry = month.Entry(i))
                Add(*entry);
    }

    void Add(const TWpisVAT &entry)
    {
        if (entry.Automatic() && !entry.StruckOut())
            m_entries.emplace(Key(entry), &entry);
    }

    bool Contains(const TWpisVAT &candidate) const
    {
        const auto [first, last] = m_entries.equal_range(Key(candidate));
        for (auto it = first; it != last; ++it)
            if (IsSameImported(*it->second, candidate))
                return true;
        return false;
    }

private:
    static size_t Key(const TWpisVAT &entry)
    {
        size_t seed = qHash(quintptr(&entry.ClassType()));
        seed = qHashMulti(seed, entry.Number().toCaseFolded(), entry.Title().toCaseFolded(), entry.Rate().Units());
        return seed;
    }

    std::unordered_multimap<size_t, const TWpisVAT *> m_entries;
};

// Appends the entry unless the index holds the same one; true when added.
bool AddUnlessPresent(TMiesiacVAT &month, TImportIndex &index, std::unique_ptr<TWpisVAT> entry)
{
    if (index.Contains(*entry))
        return false;
    if (TWpisVAT *added = month.AddEntry(std::move(entry))) {
        index.Add(*added);
        return true;
    }
    return false;
}

// Strikes out the month's live imported entries of the document (same class,
// number and contractor) at a rate the document no longer has: an entry
// imported before its rows were figured otherwise (a margin sale once
// entered exempt at "marża", now at 22 %) would state the sale twice beside
// the entry of its present rate. Each struck entry is named in struck.
void StrikeOutStaleEntries(TMiesiacVAT &month, const TVqxClass &type, const TCustomFaktura &document,
                           const QList<Money> &rates, QStringList &struck)
{
    for (qsizetype i = 0; i < month.EntryCount(); ++i) {
        TWpisVAT *entry = month.Entry(i);
        if (!entry || &entry->ClassType() != &type || !entry->Automatic() || entry->StruckOut() ||
            rates.contains(entry->Rate()) ||
            entry->Number().compare(document.Number(), Qt::CaseInsensitive) != 0 ||
            !DaneEqual(entry->Dane, document.DaneKontrahenta))
            continue;
        entry->SetStruckOut(true);
        entry->Changed();
        struck << QStringLiteral(u"%1, stawka %2, netto %3, VAT %4")
                      .arg(entry->Number(), VatRateText(entry->Rate()), MoneyToText(entry->Net()),
                           MoneyToText(entry->Vat()));
    }
}

TCustomFaktura *AsDocument(TVqxPersistent *item)
{
    return item && item->InheritsFrom(TCustomFaktura::Class) ? static_cast<TCustomFaktura *>(item) : nullptr;
}

// The import of one document list: each document that take() accepts and
// whose VAT booking date lies in the month gives one entry per summary row.
template <class Entry, class Accept> int ImportDocuments(TMiesiacVAT *month, tVqxList *list, Accept accept)
{
    if (!month || !list)
        return 0;
    month->RequireOpen();
    const TMonthSpan span(month->MonthStart());
    TImportIndex index(*month);
    int added = 0;
    QStringList struck;
    WalkImportedList(list, [&](TVqxPersistent *item) {
        TCustomFaktura *document = AsDocument(item);
        if (!document || !span.Contains(document->GetVatBookingDate()) || !accept(*document))
            return true;
        try {
            RefuseImportWithoutRate(*document);
            // Checks every amount of the document and leaves its summary built.
            document->CheckAmounts();
        } catch (const EAmountOutOfRange &e) {
            RefuseImportedDocument(*document, e);
        }
        tVqxList &rows = document->Podsumowanie();
        QList<Money> rates;
        for (qsizetype r = 0; r < rows.RawCount(); ++r)
            if (auto *row = dynamic_cast<const TPodsumowanieStawek *>(rows.RawItem(r)))
                rates << row->Stawka;
        StrikeOutStaleEntries(*month, Entry::Class, *document, rates, struck);
        for (qsizetype r = 0; r < rows.RawCount(); ++r) {
            auto *row = dynamic_cast<const TPodsumowanieStawek *>(rows.RawItem(r));
            if (!row)
                continue;
            auto entry = std::make_unique<Entry>();
            entry->FillFromVatRow(*document, *row);
            // A correction's rate whose figures it leaves as they were has
            // nothing to register.
            if (document->Correction() && entry->Net() == Money() && entry->Vat() == Money() &&
                entry->Gross() == Money())
                continue;
            if (AddUnlessPresent(*month, index, std::move(entry)))
                ++added;
        }
        return true;
    });
    if (!struck.isEmpty())
        UiHooks().MessageDialog(QStringLiteral(u"Te wpisy zassane wcześniej mają stawkę, której ich dokument już nie "
                                               u"ma: zostały anulowane, a dokument wpisany według obecnych stawek.") +
                                kCrLfText + struck.join(kCrLfText));
    return added;
}

} // namespace

QString KategoriaVATName(int category)
{
    static const char16_t *const names[KategorieVATCount] = {
        u"zwolniony", u"eksport", u"tax free", u"0%", u"3%", u"7%", u"12%",
        u"nie podlega - wymiana wewnątrzwspólnotowa", u"inne", u"22%"};
    if (category < 0 || category >= KategorieVATCount)
        return QString();
    return QString::fromUtf16(names[category]);
}

// ---------------------------------------------------------------------------
// TWpisVAT and its kinds

VQX_DEFINE_CLASS(TWpisVAT, TvqxGenericItem)
VQX_DEFINE_CLASS(TVATodSprzedazy, TWpisVAT)
VQX_DEFINE_CLASS(TVATodKasyFiskalnej, TVATodSprzedazy)
VQX_DEFINE_CLASS(TVATodZakupow, TWpisVAT)

void TWpisVAT::LoadFromStream(tVqxStream &stream)
{
    TvqxGenericItem::LoadFromStream(stream);
    ReadDane(Dane, stream);
    ReadReserved(Rezerwa, stream);
}

void TWpisVAT::SaveToStream(tVqxStream &stream) const
{
    TvqxGenericItem::SaveToStream(stream);
    WriteDane(Dane, stream);
    WriteReserved(Rezerwa, stream);
}

void TWpisVAT::CopyDataFrom(const tVqxObject *other)
{
    TvqxGenericItem::CopyDataFrom(other);
    const auto *entry = dynamic_cast<const TWpisVAT *>(other);
    if (!entry || entry == this || DaneEqual(Dane, entry->Dane))
        return;
    Dane = entry->Dane;
    Changed();
}

bool TWpisVAT::IsSprzedaz() const { return dynamic_cast<const TVATodSprzedazy *>(this) != nullptr; }

bool TWpisVAT::IsZakup() const { return dynamic_cast<const TVATodZakupow *>(this) != nullptr; }

int TWpisVAT::GetCategory() const
{
    if (Export())
        return kvEksport;
    if (IntraCommunity())
        return kvWewnatrzwspolnotowa;
    // Whole percent, truncated toward zero (3,5 % is 3 %).
    const TVatRateRow *row = FindVatRate(Money::FromInteger(Rate().Units() / 10000));
    return row && row->RegisterCategory >= 0 ? row->RegisterCategory : kvInne;
}

void TWpisVAT::FillFromVatRow(const TCustomFaktura &document, const TPodsumowanieStawek &row)
{
    Dane = document.DaneKontrahenta;
    SetAutomatic(true);
    SetExport(dynamic_cast<const TFaEksport *>(&document) != nullptr);
    SetIntraCommunity(document.EuDocument());
    SetTitle(document.GetKindName());
    SetNumber(document.Number());
    SetRemarks(QString());
    SetDocDate(document.GetVatBookingDate());
    // A correction enters with its difference; a plain document has zero
    // before-correction amounts.
    Money net = row.NettoPln - row.PrzedKorektaNettoPln;
    Money gross = row.BruttoPln - row.PrzedKorektaBruttoPln;
    const Money vat = row.KwotaPln - row.PrzedKorektaKwotaPln;
    if (document.IsFaVATmarza()) {
        // A margin sale is taxed on its margin: the taxable amount is the
        // taxable margin less its VAT, not the price less the VAT. The
        // taxable margin is each line's own, never below nothing, so a line
        // sold at a loss neither enters a negative base nor lowers another
        // line's; a correction enters the change of it.
        gross = row.SumaMarzyPln - row.PrzedKorektaSumaMarzyPln;
        net = gross - vat;
    }
    SetNet(net);
    SetRate(row.Stawka);
    SetVat(vat);
    SetGross(gross);
}

// ---------------------------------------------------------------------------
// TMiesiacVAT

VQX_DEFINE_CLASS(TMiesiacVAT, TMiesiacRejestru)

TMiesiacVAT::TMiesiacVAT() = default;
TMiesiacVAT::~TMiesiacVAT() = default;

void TMiesiacVAT::LoadFromStream(tVqxStream &stream)
{
    TMiesiacRejestru::LoadFromStream(stream);
    if (stream.ReadByte() != 0) {
        ReadReserved(Rezerwa1, stream);
        ReadReserved(Rezerwa2, stream);
        ReadAmounts(NettoKategorii, stream);
        ReadAmounts(VatKategorii, stream);
    } else {
        // An older record: no blocks, no category amounts until recomputed.
        static const std::array<quint8, 64> zeros{};
        Rezerwa1.Assign(zeros.data());
        Rezerwa2.Assign(zeros.data());
        NettoKategorii.fill(Money());
        VatKategorii.fill(Money());
    }
    ReadReserved(Rezerwa3, stream);
    Lista2.LoadBody(stream);
    Wpisy.LoadBody(stream);
}

void TMiesiacVAT::SaveToStream(tVqxStream &stream) const
{
    TMiesiacRejestru::SaveToStream(stream);
    stream.WriteByte(1);
    WriteReserved(Rezerwa1, stream);
    WriteReserved(Rezerwa2, stream);
    WriteAmounts(NettoKategorii, stream);
    WriteAmounts(VatKategorii, stream);
    WriteReserved(Rezerwa3, stream);
    Lista2->SaveToStream(stream);
    Wpisy->SaveToStream(stream);
}

QString TMiesiacVAT::GetKrotkaNazwa() const
{
    return FormatSafe(u"%s %s", {FormatDateTime(u"mmmm yyyy", MonthStart()), Note()});
}

TRejestrVAT *TMiesiacVAT::Rejestr() const { return OwnerAs<TRejestrVAT>(); }

TWpisVAT *TMiesiacVAT::Entry(qsizetype index) const
{
    const tVqxList *list = Wpisy.IfMade();
    return list && index >= 0 && index < list->RawCount() ? AsEntry(list->RawItem(index)) : nullptr;
}

TWpisVAT *TMiesiacVAT::AddEntry(std::unique_ptr<TWpisVAT> entry) { return AppendEntry(std::move(entry)); }

TWpisVAT *TMiesiacVAT::InsertEntry(qsizetype index, std::unique_ptr<TWpisVAT> entry)
{
    TWpisVAT *added = entry.get();
    if (!added)
        return nullptr;
    tVqxList &list = *Wpisy;
    list.Insert(qBound(qsizetype(0), index, list.RawCount()), added);
    if (added->OwnerList != &list)
        return nullptr;
    entry.release();
    return added;
}

bool TMiesiacVAT::ContainsSame(const TWpisVAT &entry) const
{
    for (qsizetype i = 0; i < EntryCount(); ++i)
        if (const TWpisVAT *present = Entry(i); present && present != &entry && IsSameImported(*present, entry))
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// TRejestrVAT

VQX_DEFINE_CLASS(TRejestrVAT, tVqxBigItem)

TRejestrVAT::TRejestrVAT() : TMonthRegister(this) {}
TRejestrVAT::~TRejestrVAT() = default;

void TRejestrVAT::LoadFromStream(tVqxStream &stream)
{
    tVqxBigItem::LoadFromStream(stream);
    ReadReserved(Rezerwa, stream);
    Miesiace.LoadBody(stream);
    Lista2.LoadBody(stream);
}

void TRejestrVAT::SaveToStream(tVqxStream &stream) const
{
    tVqxBigItem::SaveToStream(stream);
    WriteReserved(Rezerwa, stream);
    Miesiace->SaveToStream(stream);
    Lista2->SaveToStream(stream);
}

void TRejestrVAT::GetQuarterMonths(bool raiseIfMissing, TDateTime date, TMiesiacVAT *&first, TMiesiacVAT *&second,
                                   TMiesiacVAT *&third) const
{
    const TDateTime start = FirstDayOfQuarter(date);
    first = FindMonth(raiseIfMissing, start);
    second = FindMonth(raiseIfMissing, AddMonths(1, start));
    third = FindMonth(raiseIfMissing, AddMonths(2, start));
}

// ---------------------------------------------------------------------------
// The imports

int ImportSalesInvoices(TMiesiacVAT *month)
{
    // Pro-forma invoices (b[1]) carry no VAT to book.
    return ImportDocuments<TVATodSprzedazy>(month, month ? InvoicesList() : nullptr,
                                            [](const TCustomFaktura &document) { return !document.ProForma(); });
}

int ImportPurchaseInvoices(TMiesiacVAT *month)
{
    // Only the booking modes that book the VAT: net and VAT, VAT only.
    return ImportDocuments<TVATodZakupow>(month, month ? PurchasesList() : nullptr,
                                          [](const TCustomFaktura &document) {
                                              const qint32 mode = document.PurchaseVatKind();
                                              return mode == kzNettoVat || mode == kzVat;
                                          });
}

int ImportFiscalReports(TMiesiacVAT *month)
{
    if (!month)
        return 0;
    month->RequireOpen();
    constexpr int slotCount = TRaportFiskalny::RateCount;
    std::array<TWpisVAT *, slotCount> slots{};
    for (qsizetype i = 0; i < month->EntryCount(); ++i) {
        TWpisVAT *entry = month->Entry(i);
        if (!entry || &entry->ClassType() != &TVATodKasyFiskalnej::Class)
            continue;
        for (int s = 0; s < slotCount; ++s)
            if (!slots[s] && entry->Rate() == VatRateOfFiscalSlot(s)) {
                slots[s] = entry;
                break;
            }
    }
    // The turnover is recomputed from the reports, never added twice.
    for (TWpisVAT *entry : slots)
        if (entry) {
            entry->SetNet(Money());
            entry->SetVat(Money());
            entry->SetGross(Money());
        }

    int created = 0;
    const TDateTime monthDate = month->MonthStart();
    const TDateTime lastDay = LastDayOfMonth(monthDate);
    tVqxList *reports = FiscalReportsList();
    const qsizetype count = reports ? reports->Count() : 0;
    const QString progress = QStringLiteral("Zasysam raporty dobowe z kasy fiskalnej");
    for (qsizetype i = 0; i < count; ++i) {
        auto *report = dynamic_cast<const TRaportFiskalny *>(reports->RawItem(i));
        if (!report || !IsSameMonth(report->ReportDate(), monthDate))
            continue;
        UiHooks().ShowProgress(int(i), int(count), progress);
        for (int s = 0; s < slotCount; ++s) {
            const Money net = report->GetNet(s), vat = report->GetVat(s), gross = report->GetGross(s);
            if (net == Money() && vat == Money() && gross == Money())
                continue;
            TWpisVAT *entry = slots[s];
            if (!entry) {
                entry = month->InsertEntry(0, std::make_unique<TVATodKasyFiskalnej>());
                if (!entry)
                    continue;
                slots[s] = entry;
                ++created;
            }
            entry->SetAutomatic(true);
            entry->SetStruckOut(false);
            entry->SetTitle(QStringLiteral(u"Obrót miesięczny na kasie fiskalnej"));
            entry->SetNumber(QString());
            entry->SetRemarks(QString());
            entry->SetDocDate(lastDay);
            entry->SetRate(VatRateOfFiscalSlot(s).value_or(Money()));
            entry->SetNet(entry->Net() + net);
            entry->SetVat(entry->Vat() + vat);
            entry->SetGross(entry->Gross() + gross);
        }
    }
    UiHooks().ClearProgress();
    return created;
}

int SelectMonthEntries(const TMiesiacVAT *month, tVqxList *target, bool salesOnly, bool fixedAssetsOnly,
                       bool otherPurchasesOnly, bool purchasesOnly)
{
    if (target)
        target->ClearQuiet();
    if (!month)
        return 0;
    const bool purchases = fixedAssetsOnly || otherPurchasesOnly || purchasesOnly;
    int count = 0;
    for (qsizetype i = 0; i < month->EntryCount(); ++i) {
        TWpisVAT *entry = month->Entry(i);
        if (!entry || (salesOnly && !entry->IsSprzedaz()) || (purchases && !entry->IsZakup()) ||
            (otherPurchasesOnly && entry->FixedAsset()) || (fixedAssetsOnly && !entry->FixedAsset()))
            continue;
        if (target)
            target->AddRaw(entry);
        ++count;
    }
    return count;
}

// ---------------------------------------------------------------------------
// The list

TRejestrVAT &GetRejestrVAT()
{
    return FirstRegisterItem<TRejestrVAT>(registerList().get(), u"rejestr VAT",
                                          QStringLiteral(u"Plik rejestrów VAT nie zawiera rejestru: "));
}

tVqxList *RejestrVatList() { return registerList().get(); }

void RegisterRejestrVatClasses()
{
    RegisterStreamClass(TWpisVAT::Class, 23180);
    RegisterStreamClass(TVATodSprzedazy::Class, 23181);
    RegisterStreamClass(TVATodZakupow::Class, 23183);
    RegisterStreamClass(TVATodKasyFiskalnej::Class, 23185);
    RegisterStreamClass(TRejestrVAT::Class, 23382);
    RegisterStreamClass(TMiesiacVAT::Class, 23383);
}

void StartRejestrVatList()
{
    RegisterRejestrVatClasses();
    if (!registerList())
        registerList() = tVqxList::CreateForKind(56);
}

void FreeRejestrVatList() { registerList().reset(); }

void RegisterRejestrVatParts()
{
    RegisterRejestrVatClasses();
    AddDataLayerStep(StartRejestrVatList, FreeRejestrVatList);
}
