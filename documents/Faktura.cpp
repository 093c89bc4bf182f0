#include "documents/Faktura.h"

#include "core/Currencies.h"
#include "core/DateTimeFormat.h"
#include "core/ErrorLog.h"
#include "core/ErrorRoutines.h"
#include "core/ExchangeRates.h"
#include "core/Format.h"
#include "core/Options.h"
#include "core/TextCase.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "data/PartyRecord.h"
#include "documents/DocumentLists.h"
#include "documents/DocumentsParts.h"
#include "data/SmallRows.h"
#include "data/VqxStream.h"
#include "documents/TowaryItem.h"
#include "documents/VatSummary.h"

#include <algorithm>
#include <cmath>
#include <vector>

VQX_DEFINE_CLASS(TPodsumowanieStawek, TVqxCommonObject)
VQX_DEFINE_CLASS(TCustomFaktura, TvqxGenericItem)
VQX_DEFINE_CLASS(TFaEksport, TCustomFaktura)
VQX_DEFINE_CLASS(TFaktura, TCustomFaktura)
VQX_DEFINE_CLASS(TParagon, TFaktura)
VQX_DEFINE_CLASS(TDowodDostawy, TFaktura)
VQX_DEFINE_CLASS(TWZtka, TFaktura)
VQX_DEFINE_CLASS(TPZtka, TFaktura)
VQX_DEFINE_CLASS(TMMka, TPZtka)
VQX_DEFINE_CLASS(TZamowienieDlaDostawcy, TPZtka)
VQX_DEFINE_CLASS(TFakturaZakupowa, TPZtka)
VQX_DEFINE_CLASS(TFaVATKomis, TFaktura)
VQX_DEFINE_CLASS(TFaVATmarza, TFaktura)
VQX_DEFINE_CLASS(TRemanent, TFaktura)
VQX_DEFINE_CLASS(TExFaktura, TFaktura)

namespace {

const QString kCrLf = QStringLiteral("\r\n");

Money Zloty(int n) { return Money::FromInteger(n); }

// Calls f for every summary row of the list.
template <class F> void ForEachRow(const tVqxList &rows, F f)
{
    for (qsizetype i = 0, c = rows.RawCount(); i < c; ++i)
        if (auto *row = dynamic_cast<TPodsumowanieStawek *>(rows.RawItem(i)))
            f(*row);
}

// f() of the document's sums; an amount beyond the range of money raises the
// document's message instead of the bare one of the arithmetic (a line's own
// message passes unchanged).
template <class F> auto DocumentAmount(F f) -> decltype(f())
{
    return WithinMoneyRange(f, DocumentOutOfRangeMessage);
}

// The sum of one column over the rows.
Money SumColumn(const tVqxList &rows, Money TPodsumowanieStawek::*column)
{
    return DocumentAmount([&] {
        Money sum;
        ForEachRow(rows, [&](const TPodsumowanieStawek &row) { sum += row.*column; });
        return sum;
    });
}

// The rows of a summary by rate, found without a cast: a new rate's row is
// appended to the list (and here) when it is met first.
class TRowIndex {
public:
    explicit TRowIndex(tVqxList &rows) : m_rows(rows)
    {
        ForEachRow(rows, [this](TPodsumowanieStawek &row) { m_index.push_back({row.Stawka, &row}); });
    }
    TPodsumowanieStawek &RowOf(Money rate)
    {
        for (const auto &[r, row] : m_index)
            if (r == rate)
                return *row;
        auto *row = new TPodsumowanieStawek;
        row->Stawka = rate;
        m_rows.AddRaw(row);
        m_index.push_back({rate, row});
        return *row;
    }

private:
    tVqxList &m_rows;
    std::vector<std::pair<Money, TPodsumowanieStawek *>> m_index;
};

// The ten columns of a row: złoty and document currency side by side.
constexpr Money TPodsumowanieStawek::*kPlnColumns[10] = {
    &TPodsumowanieStawek::SumaCenPln,
    &TPodsumowanieStawek::SumaCenZakupuPln,
    &TPodsumowanieStawek::NettoPln,
    &TPodsumowanieStawek::KwotaPln,
    &TPodsumowanieStawek::BruttoPln,
    &TPodsumowanieStawek::PrzedKorektaSumaCenPln,
    &TPodsumowanieStawek::PrzedKorektaSumaCenZakupuPln,
    &TPodsumowanieStawek::PrzedKorektaNettoPln,
    &TPodsumowanieStawek::PrzedKorektaKwotaPln,
    &TPodsumowanieStawek::PrzedKorektaBruttoPln,
};
constexpr Money TPodsumowanieStawek::*kCurrencyColumns[10] = {
    &TPodsumowanieStawek::SumaCen,
    &TPodsumowanieStawek::SumaCenZakupu,
    &TPodsumowanieStawek::Netto,
    &TPodsumowanieStawek::Kwota,
    &TPodsumowanieStawek::Brutto,
    &TPodsumowanieStawek::PrzedKorektaSumaCen,
    &TPodsumowanieStawek::PrzedKorektaSumaCenZakupu,
    &TPodsumowanieStawek::PrzedKorektaNetto,
    &TPodsumowanieStawek::PrzedKorektaKwota,
    &TPodsumowanieStawek::PrzedKorektaBrutto,
};

// A booking date: the date when set and within a year of the issue date.
TDateTime BookingDate(TDateTime booking, TDateTime issue)
{
    if (booking != 0 && booking >= issue - 365 && booking <= issue + 365)
        return booking;
    return issue;
}

} // namespace

// ---------------------------------------------------------------------------
// Summary rows

void TPodsumowanieStawek::GetStdPola(const QString &prefix, QStringList &strings) const
{
    strings.clear();
    auto add = [&](const char16_t *key, const QString &value) { strings << prefix + QString::fromUtf16(key) + value; };
    add(u"-STAWKA=", VatRateText(Stawka));
    add(u"-NETTO=", MoneyToText(NettoPln));
    add(u"-KWOTA=", MoneyToText(KwotaPln));
    add(u"-BRUTTO=", MoneyToText(BruttoPln));
    add(u"-SUMA-CEN=", MoneyToText(SumaCenPln));
    add(u"-SUMA-CEN-ZAKUPU=", MoneyToText(SumaCenZakupuPln));
    add(u"-PRZEDKOREKTA-STAWKA=", VatRateText(Stawka));
    add(u"-PRZEDKOREKTA-NETTO=", MoneyToText(PrzedKorektaNettoPln));
    add(u"-PRZEDKOREKTA-KWOTA=", MoneyToText(PrzedKorektaKwotaPln));
    add(u"-PRZEDKOREKTA-BRUTTO=", MoneyToText(PrzedKorektaBruttoPln));
    add(u"-PRZEDKOREKTA-SUMA-CEN=", MoneyToText(PrzedKorektaSumaCenPln));
    add(u"-PRZEDKOREKTA-SUMA-CEN-ZAKUPU=", MoneyToText(PrzedKorektaSumaCenZakupuPln));
}

bool TPodsumowanieStawek::CurrencyColumnsZero() const
{
    for (auto column : kCurrencyColumns)
        if (this->*column != Money())
            return false;
    return true;
}

void TPodsumowanieStawek::ClearCurrencyColumns()
{
    for (auto column : kCurrencyColumns)
        this->*column = Money();
    SumaMarzy = PrzedKorektaSumaMarzy = Money();
}

// ---------------------------------------------------------------------------
// The document

TCustomFaktura *AsFaktura(TVqxPersistent *object)
{
    if (object && &object->ClassType() == &TFaktura::Class)
        return static_cast<TFaktura *>(object);
    return dynamic_cast<TCustomFaktura *>(object);
}

TCustomFaktura::TCustomFaktura() = default;
TCustomFaktura::~TCustomFaktura() = default;

tVqxList &TCustomFaktura::Pozycje() const
{
    if (!m_pozycje)
        m_pozycje = std::make_unique<tVqxList>(const_cast<TCustomFaktura *>(this));
    return *m_pozycje;
}

tVqxList &TCustomFaktura::Podsumowanie() const
{
    if (!m_podsumowanie)
        m_podsumowanie = std::make_unique<tVqxList>();
    return *m_podsumowanie;
}

tVqxList &TCustomFaktura::Wplaty() const
{
    if (!m_wplaty)
        m_wplaty = std::make_unique<tVqxList>(const_cast<TCustomFaktura *>(this));
    return *m_wplaty;
}

qsizetype TCustomFaktura::LineCount() const { return m_pozycje ? m_pozycje->RawCount() : 0; }

TTowaryItem *TCustomFaktura::Line(qsizetype index) const
{
    return m_pozycje ? dynamic_cast<TTowaryItem *>(m_pozycje->RawItem(index)) : nullptr;
}

// ---- storage ----

void TCustomFaktura::SaveToStream(tVqxStream &stream) const
{
    // Flag 3 tells the reader whether payments follow; it is part of the
    // record, not a change of the document.
    const_cast<TCustomFaktura *>(this)->MutableValues().SetNumber(TvqxGenericValues::ExtFlagAt, 3,
                                                                  quint8(m_wplaty && m_wplaty->RawCount() > 0 ? 1 : 0));
    TvqxGenericItem::SaveToStream(stream);
    WriteDane(DaneFirmy, stream);
    WriteDane(DaneKontrahenta, stream);
    Pozycje().SaveToStream(stream);
    if (PaymentsStored())
        m_wplaty->SaveToStream(stream);
}

void TCustomFaktura::LoadFromStream(tVqxStream &stream)
{
    TvqxGenericItem::LoadFromStream(stream);
    LoadDocumentBody(stream);
}

void TCustomFaktura::LoadDocumentBody(tVqxStream &stream)
{
    ReadDane(DaneFirmy, stream);
    ReadDane(DaneKontrahenta, stream);
    LoadNestedList(m_pozycje, stream, this);
    RepairEmptyCodes(*m_pozycje);
    if (PaymentsStored()) {
        LoadNestedList(m_wplaty, stream, this);
        ReadOwingAsUnpaid();
    } else {
        // Without payments no list is made (Wplaty makes it on first use).
        m_wplaty.reset();
        MigrateOldPayments();
    }
    if (WithoutVat()) {
        const Money notSubject = Zloty(kVatNotSubject);
        for (qsizetype i = 0; i < LineCount(); ++i)
            if (TTowaryItem *line = Line(i); line && line->VatRate() != notSubject)
                line->SetVatRate(notSubject);
    }
}

void TCustomFaktura::MigrateOldPayments()
{
    // byMark: the payment stands for the paid mark alone, and goes with it.
    auto addPayment = [this](Money amount, bool byMark) {
        std::unique_ptr<TWplata> payment = NewWplata(QStringLiteral("[AUTO] ") + GetTitle(), amount, PaymentDate(),
                                                     IsCashPayment(), false, IsTransferPayment());
        payment->SetRecordedByMark(byMark);
        Wplaty().AddRaw(payment.release());
        SetPaymentsStored(true);
        Changed();
    };
    const Money toPay = OldAmountToPay();
    if (toPay != Money()) {
        const Money gross = GetGrossTotal();
        if (toPay != gross) {
            LogError(GetTitle() + QStringLiteral(u" - Dopisałem Wplaty ") + MoneyToText(gross - toPay));
            addPayment(gross - toPay, false);
            SetOldAmountToPay(Money());
        }
    }
    // An order is paid only by what its payments and advances record: its
    // paid mark comes from the payment terms it was entered with ("zapłacono"
    // is the panel's usual default), so a payment made of it would be one
    // nobody made, and the order would show nothing due. A warehouse note
    // (WZ, PZ, PW, MM, a stocktaking) is paid by no one: its mark says the
    // note is done or the stocktaking settled.
    if (Paid() && PaidMarkIsPayment()) {
        const Money remaining = GetRemaining();
        if (remaining > Money()) {
            LogError(GetTitle() + QStringLiteral(u" - Rozliczyłem zapłatę ") + MoneyToText(remaining));
            addPayment(remaining, true);
        }
    }
}

void TCustomFaktura::ReadOwingAsUnpaid()
{
    // A document whose payments are stored has them as its record of what
    // was paid: marked paid while they leave part of it owed (its total
    // raised, by a copy of the program that kept the mark, after it was
    // paid), it is read as owing that part. Owing, not paid: a payment made
    // up here would put money nobody has seen in the books, while a
    // remainder shown stays in the settlements, overdue when due, until the
    // user settles it ("rozliczony" in the editor records it in one step).
    // Nothing is written by reading: each reading sees the same, and the
    // next save of the list stores it so.
    if (!Paid() || !PaidMarkIsPayment() || LacksExchangeRate())
        return;
    try {
        if (OwedAfterPayments(RoundMoney(GetGrossTotal())) == Money())
            return;
    } catch (const Exception &) {
        return; // a total that cannot be counted is read as stored
    }
    SetPaid(false);
    SetMarkedPaid(false);
}

void TExFaktura::SaveToStream(tVqxStream &stream) const
{
    TCustomFaktura::SaveToStream(stream);
    for (const QString &s : Ex.Str)
        stream.WriteString(s);
    stream.WriteBlock(Ex.Int.data(), Ex.Int.size());
    stream.WriteBlock(Ex.Curr.data(), Ex.Curr.size());
    stream.WriteBlock(Ex.Bool.data(), Ex.Bool.size());
    stream.WriteBlock(Ex.Date.data(), Ex.Date.size());
}

void TExFaktura::LoadFromStream(tVqxStream &stream)
{
    TCustomFaktura::LoadFromStream(stream);
    for (QString &s : Ex.Str)
        s = stream.ReadString();
    stream.ReadBlock(Ex.Int.data(), Ex.Int.size());
    stream.ReadBlock(Ex.Curr.data(), Ex.Curr.size());
    stream.ReadBlock(Ex.Bool.data(), Ex.Bool.size());
    stream.ReadBlock(Ex.Date.data(), Ex.Date.size());
}

// ---- common object ----

void TCustomFaktura::GetStdDane(TvqxStdDane &dane) const
{
    TvqxGenericItem::GetStdDane(dane);
    dane.Dane = DaneKontrahenta;
    if (IsSprzedaz())
        dane.Kwota = RoundMoney(GetGrossTotal());
    else if (IsZakup())
        dane.Kwota = -RoundMoney(GetGrossTotal());
    dane.Data = IssueDate();
    dane.Numer = Number();
    dane.Dokument = GetKindName();
}

QString TCustomFaktura::GetKrotkaNazwa() const
{
    return Format(u"%s %s z dnia %s", {GetKindName(), Number(), FormatDateByOption(IssueDate())});
}

bool TCustomFaktura::Edytuj() { return DocumentsServices().EditDocument(this); }

void TCustomFaktura::Drukuj() { PrintDocument(0); }

void TCustomFaktura::CopyDataFrom(const tVqxObject *other)
{
    TvqxGenericItem::CopyDataFrom(other);
    const auto *source = dynamic_cast<const TCustomFaktura *>(other);
    if (!source)
        return;
    DaneFirmy = source->DaneFirmy;
    DaneKontrahenta = source->DaneKontrahenta;
    for (qsizetype i = 0; i < source->LineCount(); ++i) {
        const TTowaryItem *from = source->Line(i);
        if (!from)
            continue;
        auto *line = new TTowaryItem(this);
        line->CopyDataFrom(from);
        Pozycje().Add(line);
    }
    RebuildPodsumowanie();
}

bool TCustomFaktura::IsSame(const TvqxGenericItem *other) const
{
    const auto *doc = dynamic_cast<const TCustomFaktura *>(other);
    if (!doc)
        return TvqxGenericItem::IsSame(other);
    // Two documents are the same whatever their numbers: the generic record
    // is compared with the number taken over from the other one.
    TCustomFaktura mine;
    mine.TvqxGenericItem::CopyDataFrom(this);
    mine.SetNumber(doc->Number());
    return mine.TvqxGenericItem::IsSame(doc) && DaneEqual(DaneKontrahenta, doc->DaneKontrahenta) &&
           DaneEqual(DaneFirmy, doc->DaneFirmy) && GetLinesText() == doc->GetLinesText();
}

// ---- lines ----

TTowaryItem *TCustomFaktura::AddPozycjaEx(const TPozycjaFields &f)
{
    auto *line = new TTowaryItem(this);
    line->SetName(f.Name);
    line->SetPkwiu(f.Pkwiu);
    line->SetUnit(f.Unit);
    line->SetQuantity(f.Quantity);
    line->SetVatRate(f.VatRate);
    line->SetPrice(f.Price);
    line->SetPurchasePrice(f.PurchasePrice);
    line->SetRegisterPrice(f.RegisterPrice);
    line->SetCode(f.Code);
    line->SetDescription(f.Description);
    line->SetDiscount(double(f.Discount.Value()));
    line->SetLumpSumCategory(f.Int1);
    line->SetBookColumn(f.Int2);
    Pozycje().Add(line);
    return line;
}

TTowaryItem *TCustomFaktura::AddPozycja(TPozycjaFields fields)
{
    fields.Int1 = fields.Int2 = 0;
    return AddPozycjaEx(fields);
}

TDateTime TCustomFaktura::GetKpirBookingDate() const { return BookingDate(KpirBookingDate(), IssueDate()); }

TDateTime TCustomFaktura::GetVatBookingDate() const { return BookingDate(VatBookingDate(), IssueDate()); }

bool TFaktura::Compact()
{
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy skompaktować fakturę?\r\nKompaktowanie polega na połączeniu "
                                                u"razem pozycji, które mają tę samą nazwę i cenę towaru. Dzięki temu "
                                                u"faktura będzie krótsza.")))
        return false;
    tVqxList &lines = Pozycje();
    const qsizetype before = lines.Count();
    auto same = [](const TTowaryItem &a, const TTowaryItem &b) {
        return a.Name() == b.Name() && a.Pkwiu() == b.Pkwiu() && a.Unit() == b.Unit() && a.Code() == b.Code() &&
               a.Price() == b.Price() && a.VatRate() == b.VatRate();
    };
    QList<TTowaryItem *> merged;
    for (qsizetype i = before - 1; i >= 0; --i) {
        auto *line = dynamic_cast<TTowaryItem *>(lines.RawItem(i));
        if (!line || merged.contains(line))
            continue;
        for (qsizetype j = i - 1; j >= 0; --j) {
            auto *other = dynamic_cast<TTowaryItem *>(lines.RawItem(j));
            if (other && !merged.contains(other) && same(*line, *other)) {
                line->SetQuantity(line->Quantity() + other->Quantity());
                merged << other;
            }
        }
    }
    for (TTowaryItem *line : merged)
        std::unique_ptr<TVqxPersistent> gone = lines.Remove(line);
    const qsizetype after = lines.Count();
    UiHooks().MessageDialog(QStringLiteral(u"Zakończyłem kompaktowanie faktury!\r\nByło pozycji: ") +
                            QString::number(before) + kCrLf + QStringLiteral(u"Pozostało: ") + QString::number(after));
    return after != before;
}

// ---- calculation ----

namespace {

// The document whose rate rows are kept (TKeptPodsumowanie), and whether
// they are built.
struct TKeptRows {
    const TCustomFaktura *Document = nullptr;
    bool Built = false;
};

TKeptRows &keptRows()
{
    static TKeptRows kept;
    return kept;
}

} // namespace

TKeptPodsumowanie::TKeptPodsumowanie(const TCustomFaktura &document)
    : m_previous(keptRows().Document), m_previousBuilt(keptRows().Built)
{
    keptRows() = {&document, false};
}

TKeptPodsumowanie::~TKeptPodsumowanie() { keptRows() = {m_previous, m_previousBuilt}; }

void TCustomFaktura::RebuildPodsumowanie() const
{
    TKeptRows &kept = keptRows();
    const bool keeping = kept.Document == this;
    if (keeping && kept.Built)
        return;
    tVqxList &rows = Podsumowanie();
    ForEachRow(rows, [](TPodsumowanieStawek &row) {
        row.Dokument = nullptr;
        row.ClearCurrencyColumns();
    });
    try {
        BuildPodsumowanie(rows);
    } catch (...) {
        // A failed rebuild leaves no half-summed figures for anyone to read.
        ForEachRow(rows, [](TPodsumowanieStawek &row) {
            row.ClearCurrencyColumns();
            for (auto column : kPlnColumns)
                row.*column = Money();
            row.SumaMarzyPln = row.PrzedKorektaSumaMarzyPln = Money();
        });
        throw;
    }
    if (keeping)
        kept.Built = true;
}

TVatModes TCustomFaktura::VatModesOf(bool noVat, bool grossPrices, bool margin, bool perLine)
{
    TVatModes m;
    m.NoVat = noVat;
    m.GrossPrices = PricesIncludeVat(grossPrices, margin);
    m.Margin = margin;
    m.PerLine = perLine;
    return m;
}

bool TCustomFaktura::PricesIncludeVat() const { return PricesIncludeVat(GrossPrices(), IsFaVATmarza()); }

TVatModes TCustomFaktura::VatModes() const
{
    TVatModes m = VatModesOf(WithoutVat(), GrossPrices(), InheritsFrom(TFaVATmarza::Class), VatPerLine());
    m.Discount = Discount();
    m.DiscountBefore = DiscountBefore();
    m.ExchangeRate = GetExchangeRate();
    return m;
}

void TCustomFaktura::BuildPodsumowanie(tVqxList &rows) const
{
    // The figures come from the one VAT summary; the rows of the list are
    // kept where they stand and a new rate's row is appended.
    TVatSummary summary(VatModes());
    auto *self = const_cast<TCustomFaktura *>(this);
    for (qsizetype i = 0; i < LineCount(); ++i)
        if (TTowaryItem *line = Line(i)) {
            line->Faktura = self;
            summary.Add(line->VatLine());
        }
    TRowIndex index(rows);
    for (const TVatRow &r : summary.Rows()) {
        TPodsumowanieStawek &row = index.RowOf(r.Rate);
        row.Dokument = this;
        const TVatAmounts *from[4] = {&r.Now, &r.Before, &r.NowPln, &r.BeforePln};
        Money TPodsumowanieStawek::*const *to[4] = {kCurrencyColumns, kCurrencyColumns + 5, kPlnColumns,
                                                     kPlnColumns + 5};
        for (int k = 0; k < 4; ++k) {
            const TVatAmounts &a = *from[k];
            const Money values[5] = {a.Value, a.Purchase, a.Net, a.Vat, a.Gross};
            for (int c = 0; c < 5; ++c)
                row.*to[k][c] = values[c];
        }
        row.SumaMarzy = r.Now.Margin;
        row.PrzedKorektaSumaMarzy = r.Before.Margin;
        row.SumaMarzyPln = r.NowPln.Margin;
        row.PrzedKorektaSumaMarzyPln = r.BeforePln.Margin;
    }
    // The rows of rates no line has any more.
    for (qsizetype i = rows.RawCount() - 1; i >= 0; --i)
        if (auto *row = dynamic_cast<TPodsumowanieStawek *>(rows.RawItem(i)); row && row->CurrencyColumnsZero())
            std::unique_ptr<TVqxPersistent> gone = rows.Delete(i);
}

Money TCustomFaktura::SumOfColumn(Money TPodsumowanieStawek::*column) const
{
    RebuildPodsumowanie();
    return SumColumn(Podsumowanie(), column);
}

Money TCustomFaktura::CorrectionTotal(Money after, Money (TCustomFaktura::*before)() const) const
{
    if (!Correction())
        return after;
    const Money beforeTotal = (this->*before)();
    return DocumentAmount([&] { return after - beforeTotal; });
}

using S = TPodsumowanieStawek;
using F = TCustomFaktura;

Money F::GetNetTotal() const { return CorrectionTotal(SumOfColumn(&S::NettoPln), &F::GetNetTotalBefore); }

Money F::GetGrossTotal() const
{
    return CorrectionTotal(SumOfColumn(WithoutVat() ? &S::NettoPln : &S::BruttoPln), &F::GetGrossTotalBefore);
}

Money F::GetVatTotal() const
{
    return WithoutVat() ? Money() : CorrectionTotal(SumOfColumn(&S::KwotaPln), &F::GetVatTotalBefore);
}

void F::GetTotals(Money &net, Money &vat, Money &gross) const
{
    if (Correction()) {
        net = GetNetTotal();
        vat = GetVatTotal();
        gross = GetGrossTotal();
        return;
    }
    RebuildPodsumowanie();
    const tVqxList &rows = Podsumowanie();
    net = SumColumn(rows, &S::NettoPln);
    vat = WithoutVat() ? Money() : SumColumn(rows, &S::KwotaPln);
    gross = WithoutVat() ? net : SumColumn(rows, &S::BruttoPln);
}

void F::SumTotals(Money &net, Money &vat, Money &gross) const
{
    // GetTotals' sums of the rows' złoty columns, read from the summary's
    // own rows instead of the document's summary list.
    TVatSummary summary(VatModes());
    for (qsizetype i = 0, count = LineCount(); i < count; ++i) {
        // A line of the goods class itself is taken without a dynamic cast
        // (a listing of 100,000 documents reads some 300,000 lines).
        TVqxPersistent *entry = m_pozycje->RawItem(i);
        const TTowaryItem *line = entry && &entry->ClassType() == &TTowaryItem::Class
                                      ? static_cast<const TTowaryItem *>(entry)
                                      : dynamic_cast<const TTowaryItem *>(entry);
        if (line)
            summary.Add(line->VatLineInPlace());
    }
    const bool noVat = WithoutVat();
    const auto sum = [&summary](TVatAmounts TVatRow::*amounts, Money TVatAmounts::*column) {
        return DocumentAmount([&] {
            Money total;
            summary.ForEachRow([&](const TVatRow &row) { total += (row.*amounts).*column; });
            return total;
        });
    };
    const Money rowsNet = sum(&TVatRow::NowPln, &TVatAmounts::Net);
    if (!Correction()) {
        net = rowsNet;
        vat = noVat ? Money() : sum(&TVatRow::NowPln, &TVatAmounts::Vat);
        gross = noVat ? rowsNet : sum(&TVatRow::NowPln, &TVatAmounts::Gross);
        return;
    }
    // A correction: after less before, each figure as its Get…Total gives it.
    const Money beforeNet = sum(&TVatRow::BeforePln, &TVatAmounts::Net);
    const Money n = DocumentAmount([&] { return rowsNet - beforeNet; });
    Money v;
    if (!noVat) {
        const Money after = sum(&TVatRow::NowPln, &TVatAmounts::Vat);
        const Money before = sum(&TVatRow::BeforePln, &TVatAmounts::Vat);
        v = DocumentAmount([&] { return after - before; });
    }
    const Money afterGross = noVat ? rowsNet : sum(&TVatRow::NowPln, &TVatAmounts::Gross);
    const Money beforeGross = noVat ? beforeNet : sum(&TVatRow::BeforePln, &TVatAmounts::Gross);
    gross = DocumentAmount([&] { return afterGross - beforeGross; });
    net = n;
    vat = v;
}

bool F::ListedTotalsKept() const { return UnchangedSince(*this, m_listed.Stamp); }

void F::ListedTotals(Money &net, Money &vat, Money &gross, Money &paid) const
{
    // The stamp of before the work: anything changed while it runs (an
    // entry read on first use) leaves the figures to be worked out again.
    const quint64 stamp = DataChangeStamp();
    if (ListedTotalsKept()) {
        m_listed.Stamp = stamp; // nothing below changed since: good as of now
    } else {
        TListed fresh;
        SumTotals(fresh.Net, fresh.Vat, fresh.Gross);
        fresh.Paid = GetPaidAmount();
        fresh.Stamp = stamp;
        m_listed = fresh;
    }
    net = m_listed.Net;
    vat = m_listed.Vat;
    gross = m_listed.Gross;
    paid = m_listed.Paid;
}

void F::PrefetchNumbers() const { TTowaryItem::PrefetchNumberBlock(Values()); }

void F::PrefetchTotals(int stage) const
{
    // A document has few lines: the first few are enough to fetch. Nothing
    // here may fail the document being summed meanwhile.
    constexpr qsizetype kLines = 4;
    try {
        if (stage == 0) {
            // The parts of the document read later lie apart in it: each is
            // asked for by its address alone (nothing of it is read yet).
            __builtin_prefetch(this);
            __builtin_prefetch(&Values());
            __builtin_prefetch(&DaneKontrahenta);
            __builtin_prefetch(&m_pozycje);
            __builtin_prefetch(&m_listed);
            return;
        }
        if (ListedTotalsKept())
            return;
        if (stage == 1) {
            // The document's own numbers (its flags, amounts and dates) and
            // texts are kept in blocks of their own, as is its buyer.
            PrefetchNumbers();
            __builtin_prefetch(&Values().Str[0]);
            __builtin_prefetch(DaneKontrahenta.BodyKey());
            __builtin_prefetch(m_pozycje.get());
            __builtin_prefetch(m_wplaty.get());
            return;
        }
        if (stage == 2 && m_wplaty)
            for (qsizetype i = 0, count = std::min(m_wplaty->RawCount(), kLines); i < count; ++i)
                __builtin_prefetch(m_wplaty->RawItem(i));
        if (stage == 3)
            __builtin_prefetch(Values().Str[0].constData());
        for (qsizetype i = 0, count = std::min(LineCount(), kLines); i < count; ++i) {
            TVqxPersistent *entry = m_pozycje->RawItem(i);
            if (stage == 2)
                __builtin_prefetch(entry);
            else if (entry && &entry->ClassType() == &TTowaryItem::Class)
                static_cast<const TTowaryItem *>(entry)->PrefetchValues();
        }
    } catch (...) {
    }
}

Money F::GetNetTotalBefore() const { return SumOfColumn(&S::PrzedKorektaNettoPln); }

Money F::GetGrossTotalBefore() const
{
    return SumOfColumn(WithoutVat() ? &S::PrzedKorektaNettoPln : &S::PrzedKorektaBruttoPln);
}

Money F::GetVatTotalBefore() const { return WithoutVat() ? Money() : SumOfColumn(&S::PrzedKorektaKwotaPln); }

Money F::GetNetTotalInCurrency() const
{
    return CorrectionTotal(SumOfColumn(&S::Netto), &F::GetNetTotalBeforeInCurrency);
}

Money F::GetGrossTotalInCurrency() const
{
    return CorrectionTotal(SumOfColumn(WithoutVat() ? &S::Netto : &S::Brutto), &F::GetGrossTotalBeforeInCurrency);
}

Money F::GetVatTotalInCurrency() const
{
    return WithoutVat() ? Money() : CorrectionTotal(SumOfColumn(&S::Kwota), &F::GetVatTotalBeforeInCurrency);
}

Money F::GetNetTotalBeforeInCurrency() const { return SumOfColumn(&S::PrzedKorektaNetto); }

Money F::GetGrossTotalBeforeInCurrency() const
{
    return SumOfColumn(WithoutVat() ? &S::PrzedKorektaNetto : &S::PrzedKorektaBrutto);
}

Money F::GetVatTotalBeforeInCurrency() const { return WithoutVat() ? Money() : SumOfColumn(&S::PrzedKorektaKwota); }

TExchangeRate TCustomFaktura::GetExchangeRate() const
{
    const int currency = CurrencyIndex();
    if (currency == 0 || ExchangeRate() == Money())
        return TExchangeRate();
    return TVatSummary::ExchangeRateOf(ExchangeRate(), CurrencyDefinition(currency).Jednostki);
}

Money TCustomFaktura::GetCommonVatRate() const
{
    if (WithoutVat())
        return Zloty(-100);
    RebuildPodsumowanie();
    const tVqxList &rows = Podsumowanie();
    Money common = Zloty(-100);
    bool first = true;
    ForEachRow(rows, [&](const TPodsumowanieStawek &row) {
        if (first)
            common = row.Stawka;
        else if (row.Stawka != common)
            common = Zloty(-101);
        first = false;
    });
    return common;
}

namespace {

// The sum of f(line) over the lines of the document.
template <class F> Money SumOverLines(const TCustomFaktura &doc, F f)
{
    return DocumentAmount([&] {
        Money sum;
        for (qsizetype i = 0; i < doc.LineCount(); ++i)
            if (const TTowaryItem *line = doc.Line(i))
                sum += f(*line);
        return sum;
    });
}

} // namespace

Money TCustomFaktura::GetTotalQuantity() const
{
    return SumOverLines(*this, [](const TTowaryItem &l) { return l.Quantity(); });
}

Money TCustomFaktura::GetRegisterValue() const
{
    return SumOverLines(*this, [](const TTowaryItem &l) { return l.Quantity() * l.RegisterPrice(); });
}

Money TCustomFaktura::SumQuantityByPriceBefore() const
{
    return SumOverLines(*this, [](const TTowaryItem &l) { return l.Quantity() * l.PriceBefore(); });
}

Money TCustomFaktura::GetDiscountAmount(bool withLines) const
{
    return DocumentAmount([&] {
        Money sum;
        const Money discount = Discount();
        if (discount == Zloty(100)) {
            // Nothing is left after a full discount (the rows are gone): the
            // discount is the value of the lines before it, per rate in złoty,
            // as the summary without the discount has it.
            TVatModes modes = VatModes();
            modes.Discount = Money();
            TVatSummary undiscounted(modes);
            for (qsizetype i = 0; i < LineCount(); ++i)
                if (const TTowaryItem *line = Line(i))
                    undiscounted.Add(line->VatLine());
            for (const TVatRow &row : undiscounted.Rows())
                sum += row.NowPln.Value;
        } else {
            ForEachRow(Podsumowanie(), [&](const TPodsumowanieStawek &row) {
                sum += MoneyBeforeDiscount(row.SumaCenPln, discount, kStepGrosz) - row.SumaCenPln;
            });
        }
        if (withLines) {
            for (qsizetype i = 0; i < LineCount(); ++i) {
                const TTowaryItem *line = Line(i);
                if (!line)
                    continue;
                const Money kept = RoundMoney(Money::FromValue(1.0L - line->Discount() / 100.0L));
                sum += line->Quantity() * line->Price() * (Zloty(1) - kept);
            }
        }
        return sum;
    });
}

Money TCustomFaktura::RegisterFigure(const TVatAmounts &a) const
{
    if (InheritsFrom(TFakturaZakupowa::Class)) {
        const int kind = PurchaseVatKind();
        if (kind == kzBrutto)
            return a.Gross;
        if (kind != kzNettoVat && kind != kzNetto)
            return Money();
    }
    if (InheritsFrom(TFaVATmarza::Class))
        return DocumentAmount([&] { return a.Value - a.Vat - a.Purchase; });
    return a.Net;
}

QList<Money> TCustomFaktura::LineValuesPln() const
{
    const qsizetype count = LineCount();
    QList<Money> parts(count);
    const TVatModes modes = VatModes();
    const bool correction = Correction();
    // One side of a line (now, or before a correction) in the row of its rate.
    struct TSide {
        qsizetype Line;
        Money Rate, Share;
        bool Before;
    };
    std::vector<TSide> sides;
    TVatSummary whole(modes);
    const TVatSummary alone(modes);
    auto *self = const_cast<TCustomFaktura *>(this);
    for (qsizetype i = 0; i < count; ++i) {
        TTowaryItem *line = Line(i);
        if (!line)
            continue;
        line->Faktura = self;
        TVatLine now = line->VatLine();
        now.QuantityBefore = now.PriceBefore = now.DiscountBefore = now.RateBefore = Money();
        TVatLine both = correction ? line->VatLine() : now;
        whole.Add(both);
        // The row a side counts in is that of the rate it is taxed at.
        sides.push_back({i, whole.TaxedRate(now.Rate), RegisterFigure(alone.LineShare(now)), false});
        if (correction) {
            // The line as it was, alone: its share comes out as after less
            // before, so negated.
            TVatLine before = both;
            before.Quantity = before.Price = Money();
            sides.push_back({i, whole.TaxedRate(before.RateBefore), -RegisterFigure(alone.LineShare(before)), true});
        }
    }
    // Each rate's row, now and before, as the invoice and the register show
    // it; a rate without a row (all its figures 0) is due 0.
    auto rowFigure = [&](Money rate, bool before) {
        for (const TVatRow &row : whole.Rows())
            if (row.Rate == rate)
                return RegisterFigure(before ? row.BeforePln : row.NowPln);
        return Money();
    };
    auto magnitude = [](Money m) { return m < Money() ? -m : m; };
    std::vector<bool> done(sides.size());
    for (size_t k = 0; k < sides.size(); ++k) {
        if (done[k])
            continue;
        const Money rate = sides[k].Rate;
        const bool before = sides[k].Before;
        Money sum;
        size_t largest = k;
        for (size_t j = k; j < sides.size(); ++j)
            if (!done[j] && sides[j].Rate == rate && sides[j].Before == before) {
                done[j] = true;
                sum += sides[j].Share;
                if (magnitude(sides[j].Share) > magnitude(sides[largest].Share))
                    largest = j;
            }
        sides[largest].Share += rowFigure(rate, before) - sum;
    }
    for (const TSide &side : sides)
        parts[side.Line] += side.Before ? -side.Share : side.Share;
    return parts;
}

bool TCustomFaktura::IsAdvanceDeduction(const TTowaryItem &line) const
{
    // A correction's copy stays one when corrected to nothing: what it was
    // tells what it is.
    const bool deducted = line.Price() < Money() || (Correction() && line.PriceBefore() < Money());
    return IsFinalInvoice() && deducted &&
           line.Name().startsWith(QStringLiteral("zaliczka z faktury "), Qt::CaseInsensitive);
}

namespace {

// A final invoice's calculation copy without its deductions, and for each
// of its lines the place of the document's line it copies; nothing for a
// document without deductions.
struct TWholeSale {
    std::unique_ptr<TCustomFaktura> Copy;
    QList<qsizetype> Places;
};

TWholeSale WholeSaleOf(const TCustomFaktura &document)
{
    TWholeSale sale;
    if (!document.IsFinalInvoice())
        return sale;
    bool deducted = false;
    for (qsizetype i = 0; i < document.LineCount() && !deducted; ++i)
        if (const TTowaryItem *line = document.Line(i))
            deducted = document.IsAdvanceDeduction(*line);
    if (!deducted)
        return sale;
    // The copy holds the document's lines in order, its empty places left out.
    QList<qsizetype> copied;
    for (qsizetype i = 0; i < document.LineCount(); ++i)
        if (document.Line(i))
            copied.append(i);
    sale.Copy = CalculationCopy(document);
    for (qsizetype k = copied.size() - 1; k >= 0; --k)
        if (document.IsAdvanceDeduction(*document.Line(copied[k]))) {
            std::unique_ptr<TVqxPersistent> dropped = sale.Copy->Pozycje().Delete(k);
            copied.removeAt(k);
        }
    sale.Places = copied;
    return sale;
}

} // namespace

QList<Money> TCustomFaktura::SaleLineValuesPln() const
{
    const TWholeSale sale = WholeSaleOf(*this);
    if (!sale.Copy)
        return LineValuesPln();
    const QList<Money> kept = sale.Copy->LineValuesPln();
    QList<Money> parts(LineCount());
    for (qsizetype k = 0; k < kept.size() && k < sale.Places.size(); ++k)
        parts[sale.Places[k]] = kept[k];
    return parts;
}

Money TCustomFaktura::SaleGrossTotal() const
{
    const TWholeSale sale = WholeSaleOf(*this);
    return sale.Copy ? sale.Copy->GetGrossTotal() : GetGrossTotal();
}

TDateTime TCustomFaktura::DueDateFollowing(TDateTime issue) const
{
    const TDateTime due = std::floor(DueDate()), issued = std::floor(IssueDate());
    const TDateTime term = due != 0 && issued != 0 && due > issued ? due - issued : 0;
    return std::floor(issue) + term;
}

Money TCustomFaktura::GetMarginTotal() const
{
    if (!InheritsFrom(TFaVATmarza::Class))
        return Money();
    return DocumentAmount([&] {
        Money sum;
        ForEachRow(Podsumowanie(), [&](const TPodsumowanieStawek &row) {
            sum += row.SumaCenPln - row.SumaCenZakupuPln - row.KwotaPln;
        });
        return sum;
    });
}

Money TFaVATmarza::GetKosztZakupu() const
{
    RebuildPodsumowanie();
    return SumColumn(Podsumowanie(), &TPodsumowanieStawek::SumaCenZakupuPln);
}

Money TFaVATmarza::GetWartoscMarzyNetto() const
{
    const Money gross = RoundMoney(GetGrossTotal()), vat = GetVatTotal(), cost = GetKosztZakupu();
    return DocumentAmount([&] { return gross - cost - vat; });
}

Money TFaVATmarza::GetWartoscSprzedazyNetto() const
{
    const Money gross = RoundMoney(GetGrossTotal()), vat = GetVatTotal();
    return DocumentAmount([&] { return gross - vat; });
}

Money TFaVATmarza::GetWartoscMarzyBrutto() const
{
    const Money gross = RoundMoney(GetGrossTotal()), cost = GetKosztZakupu();
    return DocumentAmount([&] { return gross - cost; });
}

void MergePodsumowania(tVqxList &documents, tVqxList &target)
{
    target.Clear();
    for (qsizetype i = 0, c = documents.Count(); i < c; ++i) {
        auto *doc = dynamic_cast<TCustomFaktura *>(documents.GetItem(i));
        // The sums are złoty: a currency document without a rate has none to
        // give (its rows hold the currency's amounts counted at 1).
        if (!doc || doc->LacksExchangeRate())
            continue;
        try {
            doc->RebuildPodsumowanie();
            ForEachRow(doc->Podsumowanie(), [&](const TPodsumowanieStawek &row) {
                TPodsumowanieStawek *sum = nullptr;
                for (qsizetype j = 0; j < target.RawCount() && !sum; ++j)
                    if (auto *r = dynamic_cast<TPodsumowanieStawek *>(target.RawItem(j)); r && r->Stawka == row.Stawka)
                        sum = r;
                if (!sum) {
                    sum = new TPodsumowanieStawek;
                    sum->Stawka = row.Stawka;
                    sum->Dokument = doc;
                    target.Add(sum);
                }
                for (auto column : kPlnColumns)
                    sum->*column += row.*column;
                sum->SumaMarzyPln += row.SumaMarzyPln;
                sum->PrzedKorektaSumaMarzyPln += row.PrzedKorektaSumaMarzyPln;
            });
        } catch (const EVqxIntBreak &) {
            throw;
        } catch (const Exception &e) {
            // A report that left a document out would add up to a wrong sum.
            target.Clear();
            throw EAmountOutOfRange(doc->GetKrotkaNazwa() + QStringLiteral(": ") +
                                    (dynamic_cast<const EAmountOutOfRange *>(&e) ? e.Message()
                                                                                 : DocumentOutOfRangeMessage()));
        }
    }
}

Money SumWartoscPozycji(tVqxList &list)
{
    Money sum;
    for (qsizetype i = 0, c = list.Count(); i < c; ++i)
        if (auto *line = dynamic_cast<TTowaryItem *>(list.GetItem(i))) {
            const Money value = line->GetWartosc();
            DocumentAmount([&] { sum += value; });
        }
    return sum;
}

void TCustomFaktura::CheckAmounts() const
{
    for (qsizetype i = 0; i < LineCount(); ++i)
        if (TTowaryItem *line = Line(i)) {
            line->Faktura = const_cast<TCustomFaktura *>(this);
            line->CheckAmounts();
        }
    // One rebuild, then every sum that a total is made of.
    RebuildPodsumowanie();
    const tVqxList &rows = Podsumowanie();
    Money pln[10], inCurrency[10];
    for (int c = 0; c < 10; ++c) {
        pln[c] = SumColumn(rows, kPlnColumns[c]);
        inCurrency[c] = SumColumn(rows, kCurrencyColumns[c]);
    }
    if (Correction()) {
        // A correction's totals: net, VAT and gross after minus before.
        DocumentAmount([&] {
            for (int c = 2; c <= 4; ++c) {
                [[maybe_unused]] const Money inZloty = pln[c] - pln[c + 5];
                [[maybe_unused]] const Money inDocumentCurrency = inCurrency[c] - inCurrency[c + 5];
            }
        });
    }
    GetDiscountAmount(true);
    GetMarginTotal();
}

std::unique_ptr<TCustomFaktura> CalculationCopy(const TCustomFaktura &document)
{
    std::unique_ptr<TCustomFaktura> copy(dynamic_cast<TCustomFaktura *>(document.ClassType().CreateBlank()));
    if (!copy)
        copy = std::make_unique<TFaktura>();
    copy->TvqxGenericItem::CopyDataFrom(&document);
    for (qsizetype i = 0; i < document.LineCount(); ++i)
        if (const TTowaryItem *from = document.Line(i)) {
            auto *line = new TTowaryItem(copy.get());
            line->TvqxGenericItem::CopyDataFrom(from);
            copy->Pozycje().Add(line);
        }
    return copy;
}

void RefuseImportedDocument(const TCustomFaktura &document, const EAmountOutOfRange &reason)
{
    UiHooks().ClearProgress();
    RaiseError(Format(u"Nie mogę zassać dokumentu %s.\r\n%s\r\nPopraw dokument i zassij ponownie.",
                      {document.GetKrotkaNazwa(), reason.Message()}));
}

void RefuseImportWithoutRate(const TCustomFaktura &document)
{
    if (!document.LacksExchangeRate())
        return;
    UiHooks().ClearProgress();
    RaiseError(Format(u"Nie mogę zassać dokumentu %s.\r\nJest w walucie %s bez kursu, więc jego kwot nie da się "
                      u"przeliczyć na złote.\r\nPodaj kurs w edycji dokumentu (zakładka Waluta) i zassij ponownie.",
                      {document.GetKrotkaNazwa(), CurrencyDefinition(document.CurrencyIndex()).Kod}));
}

QString WhyNoZlotyAmounts(const TCustomFaktura &document)
{
    if (!document.LacksExchangeRate())
        return QString();
    return Format(u"Dokument %s jest w walucie %s bez kursu, więc jego kwot nie da się przeliczyć na złote.",
                  {document.GetKrotkaNazwa(), CurrencyDefinition(document.CurrencyIndex()).Kod});
}

QString AmountTextOf(const TCustomFaktura &document, Money amount)
{
    return document.LacksExchangeRate() ? MoneyToTextIn(document.CurrencyIndex(), amount) : MoneyToText(amount);
}

void RequireExchangeRate(const TCustomFaktura &document)
{
    const QString why = WhyNoZlotyAmounts(document);
    if (why.isEmpty())
        return;
    RaiseError(why + QStringLiteral(u"\r\nPodaj kurs w edycji dokumentu (zakładka Waluta)."));
}

QString MissingRateMessage(int currency)
{
    const TDefinicjaWaluty &row = CurrencyDefinition(currency);
    return Format(u"Podaj kurs waluty %s (ile złotych za %d %s).\r\n"
                  u"Bez kursu kwot dokumentu w walucie nie da się przeliczyć na złote.",
                  {row.Kod, row.Jednostki, row.Kod});
}

void AskExchangeRateIfMissing(TCustomFaktura &document)
{
    if (!document.LacksExchangeRate())
        return;
    const int currency = document.CurrencyIndex();
    const TDefinicjaWaluty &row = CurrencyDefinition(currency);
    TInputBoxRequest request;
    request.Caption = QStringLiteral(u"Kurs waluty ") + row.Kod;
    // '#': the amount box keeps four decimals, as the bank quotes a rate.
    request.AmountCaption[0] =
        Format(u"#Kurs %s dokumentu %s (ile złotych za %d %s):", {row.Kod, document.Number(), row.Jednostki, row.Kod});
    request.Amount[0] = CurrentRates[currency].Units();
    const TInputBoxResult answer = UiHooks().InputBox(request);
    if (!answer.OK)
        RaiseUserAbort();
    const Money rate = Money::FromUnits(answer.Amount[0]);
    if (rate <= Money())
        RaiseError(MissingRateMessage(currency));
    document.SetExchangeRate(rate);
    // The table is named only for its own rate: a typed one is no table's.
    document.SetRateTable(rate == CurrentRates[currency] ? CurrentRatesTableName : QString());
}

void RefuseAmountsOutOfRange(const TCustomFaktura &document)
{
    try {
        document.CheckAmounts();
    } catch (const EAmountOutOfRange &e) {
        RaiseError(e.Message());
    }
}

// ---- texts ----

QString TCustomFaktura::GetLinesText() const
{
    QStringList lines;
    const bool codes = Opcje().KodyTowarowNaListach;
    for (qsizetype i = 0; i < LineCount(); ++i) {
        const TTowaryItem *line = Line(i);
        if (!line)
            continue;
        const double quantity = double(line->Quantity().Value());
        if (codes && !line->Code().isEmpty())
            lines << Format(u"[%s] %s (%g %s)", {line->Code(), line->Name(), quantity, line->Unit()});
        else
            lines << Format(u"%s (%g %s)", {line->Name(), quantity, line->Unit()});
    }
    return lines.join(kCrLf);
}

QString TCustomFaktura::FormatAmount(Money amount) const
{
    if (Opcje().WalutawNaglowkuFaktury)
        return Format(u"%.2n", {RoundMoney(amount)});
    return MoneyToTextIn(CurrencyIndex(), amount);
}

QString TCustomFaktura::FormatPrice(Money price) const
{
    if (Opcje().WalutawNaglowkuFaktury)
        return PriceToNumberText(price);
    return PriceToTextIn(CurrencyIndex(), price);
}
