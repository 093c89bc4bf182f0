/*
 * Stores and serves the VAT register as a tree: the list holds the register, the register its
 * months, each month its entries. Loading and saving walk that tree through the stream methods,
 * which read and write the same fields in the same order. Imports fill an entry from a document's
 * VAT summary row and recognise it later by its key and check value, while the view and the
 * settlement categories read entries through TMiesiacVAT::Entry. The list exists only between
 * StartRejestrVatList and FreeRejestrVatList, and the classes must be registered before it is
 * created.
 */
#include "taxes/RejestrVat.h"

#include "core/Crc32c.h"
#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/TextMarkup.h"
#include "core/VatRates.h"
#include "data/DataLayerStartup.h"
#include "data/PartyRecord.h"
#include "data/PartyTexts.h"
#include "data/ReservedBytesStream.h"
#include "data/Services.h"
#include "data/VqxStream.h"
#include "documents/DocumentIdentity.h"
#include "documents/Faktura.h"
#include "documents/SmallDocuments.h"
#include "taxes/MiesiacRejestru.h"
#include "taxes/RejestrVatImport.h"

#include <QDataStream>
#include <QIODevice>

namespace {

std::unique_ptr<tVqxList> &registerList()
{
    // Made on the first call, so no other static's construction order matters. It holds null until
    // the start step fills it and again after the free step.
    static std::unique_ptr<tVqxList> list;
    return list;
}

void ReadAmounts(std::array<Money, KategorieVATCount> &amounts, tVqxStream &stream)
{
    // Amounts travel as plain 64-bit units in category order, so the record does not depend on how
    // Money is laid out. Changing KategorieVATCount or the category order would misread saved
    // months.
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
    // Comparing the exact class spares the common entries a dynamic_cast in loops over whole
    // months. A further subclass still passes through the checked cast, and a foreign object comes
    // out as nullptr.
    const TVqxClass *type = &item->ClassType();
    if (type == &TVATodSprzedazy::Class || type == &TVATodZakupow::Class || type == &TVATodKasyFiskalnej::Class)
        return static_cast<TWpisVAT *>(item);
    return dynamic_cast<TWpisVAT *>(item);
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
    // The generic fields are already copied here, even from an object that is no TWpisVAT. Changed
    // is called only when the contractor really differs, so copying an equal one adds no change
    // mark.
    if (!entry || entry == this || DaneEqual(Dane, entry->Dane))
        return;
    Dane = entry->Dane;
    Changed();
}

quint32 TWpisVAT::ImportPrint() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The print is stored with the entry and compared by later imports, so the stream version and
    // byte order are pinned. Another encoding, field order or field type would make unchanged
    // documents look changed.
    out.setVersion(QDataStream::Qt_6_0);
    out.setByteOrder(QDataStream::LittleEndian);
    // Remarks, StruckOut, FixedAsset and Automatic stay out: editing them does not alter the
    // print.
    out << Title() << Number() << DocDate() << Net().Units() << Rate().Units() << Vat().Units() << Gross().Units()
        << Export() << IntraCommunity() << DaneToTabRow(Dane);
    return Crc32c(bytes.constData(), bytes.size());
}

// Decided by class, not by a flag: fiscal turnover derives from TVATodSprzedazy and counts as a
// sale, while a plain TWpisVAT is neither a sale nor a purchase.
bool TWpisVAT::IsSprzedaz() const { return dynamic_cast<const TVATodSprzedazy *>(this) != nullptr; }

bool TWpisVAT::IsZakup() const { return dynamic_cast<const TVATodZakupow *>(this) != nullptr; }

int TWpisVAT::GetCategory() const
{
    // The flags outrank the rate: an export at 0 % lands in kvEksport, not in kvStawka0.
    if (Export())
        return kvEksport;
    if (IntraCommunity())
        return kvWewnatrzwspolnotowa;
    // Whole percent, truncated toward zero (3,5 % is 3 %).
    const TVatRateRow *row = FindVatRate(Money::FromInteger(Rate().Units() / 10000));
    // A rate with no row, or whose row has a negative category, is collected under kvInne, so the
    // result is always a valid array index.
    return row && row->RegisterCategory >= 0 ? row->RegisterCategory : kvInne;
}

// Leaves DocumentKey, ImportedPrint, StruckOut and FixedAsset as they were. An ImportPrint meant
// for storing has to be taken after this call, since it covers the fields set here.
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
    // For example, a correction from 1.000,00 net, 220,00 VAT and 1.220,00 gross to 800,00, 176,00
    // and 976,00 enters as -200,00, -44,00 and -244,00.
    Money gross = row.BruttoPln - row.PrzedKorektaBruttoPln;
    const Money vat = row.KwotaPln - row.PrzedKorektaKwotaPln;
    if (document.IsFaVATmarza()) {
        // A margin sale is taxed on its margin: the taxable amount is the
        // taxable margin less its VAT, not the price less the VAT. The
        // taxable margin is each line's own, never below nothing, so a line
        // sold at a loss neither enters a negative base nor lowers another
        // line's; a correction enters the change of it.
        gross = row.SumaMarzyPln - row.PrzedKorektaSumaMarzyPln;
        // A taxable margin of 122,00 with 22,00 VAT gives a net of 100,00.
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
        // Cleared explicitly, so a month object that already held values keeps none of them after
        // loading.
        Rezerwa1.Assign(zeros.data());
        Rezerwa2.Assign(zeros.data());
        NettoKategorii.fill(Money());
        VatKategorii.fill(Money());
    }
    ReadReserved(Rezerwa3, stream);
    // Has to be read although nothing fills it: its body lies before the entries in the stream.
    Lista2.LoadBody(stream);
    Wpisy.LoadBody(stream);
}

void TMiesiacVAT::SaveToStream(tVqxStream &stream) const
{
    TMiesiacRejestru::SaveToStream(stream);
    // Written for every month, so one read in the older layout is saved in the newer one, with
    // zeros in the added blocks.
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
    // IfMade lets a mere lookup leave an unmade list unmade. No list, an index out of range or a
    // foreign item all give nullptr.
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
    // The index is clamped: -1 inserts at the front, anything past the end appends.
    list.Insert(qBound(qsizetype(0), index, list.RawCount()), added);
    // The owner pointer shows whether the list took the entry. If not, the unique_ptr still owns
    // it and destroys it on return; releasing earlier would leak it, and not releasing after
    // success would delete it twice.
    if (added->OwnerList != &list)
        return nullptr;
    entry.release();
    return added;
}

bool TMiesiacVAT::ContainsSame(const TWpisVAT &entry) const
{
    // The entry itself is skipped, so one already in the month can be checked for a duplicate.
    // Null slots are passed over.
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
    // A date in May gives 1 April, and the months looked up are April, May and June.
    const TDateTime start = FirstDayOfQuarter(date);
    first = FindMonth(raiseIfMissing, start);
    second = FindMonth(raiseIfMissing, AddMonths(1, start));
    third = FindMonth(raiseIfMissing, AddMonths(2, start));
}

// ---------------------------------------------------------------------------
// The view's selection

int SelectMonthEntries(const TMiesiacVAT *month, tVqxList *target, bool salesOnly, bool fixedAssetsOnly,
                       bool otherPurchasesOnly, bool purchasesOnly)
{
    // Comes before the month check, so a null month leaves the target empty instead of showing the
    // previous selection.
    if (target)
        target->ClearQuiet();
    if (!month)
        return 0;
    const bool purchases = fixedAssetsOnly || otherPurchasesOnly || purchasesOnly;
    int count = 0;
    for (qsizetype i = 0; i < month->EntryCount(); ++i) {
        TWpisVAT *entry = month->Entry(i);
        // The options combine as restrictions: salesOnly with a purchase option, or fixed assets
        // with other purchases, selects nothing.
        if (!entry || (salesOnly && !entry->IsSprzedaz()) || (purchases && !entry->IsZakup()) ||
            (otherPurchasesOnly && entry->FixedAsset()) || (fixedAssetsOnly && !entry->FixedAsset()))
            continue;
        // Without a target the function only counts.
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
    // The numbers identify the classes in saved data, so a changed one would make existing
    // registers unreadable.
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
    // A repeated start keeps the list already there, with its entries.
    if (!registerList())
        registerList() = tVqxList::CreateForKind(56);
    // The entries keep their documents' keys, also of documents deleted
    // since: no new document may take one of them.
    SetDocumentKeyHolder(QStringLiteral(u"rejestr VAT"), [] {
        // Captures nothing and asks registerList at each call, so it follows a list that was freed
        // or made anew.
        return LargestOverList(registerList().get(), [](TVqxPersistent *object) {
            qint32 largest = 0;
            auto *reg = dynamic_cast<TRejestrVAT *>(object);
            // An object that is no register leaves reg null and yields 0. Entries without a key
            // hold 0 too and never raise the maximum.
            for (qsizetype m = 0; reg && m < reg->MonthCount(); ++m)
                if (TMiesiacVAT *month = reg->MonthAt(m))
                    for (qsizetype i = 0; i < month->EntryCount(); ++i)
                        if (const TWpisVAT *entry = month->Entry(i))
                            largest = std::max(largest, entry->DocumentKey());
            return largest;
        });
    });
}

void FreeRejestrVatList() { registerList().reset(); }

void RegisterRejestrVatParts()
{
    // StartRejestrVatList registers the classes again, so they are known whichever of the two runs
    // first.
    RegisterRejestrVatClasses();
    AddDataLayerStep(StartRejestrVatList, FreeRejestrVatList);
}
