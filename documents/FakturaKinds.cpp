// Kinds, names and captions of a document, and its payments.
#include "documents/Faktura.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/Format.h"
#include "core/Options.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "documents/DocumentLists.h"
#include "documents/DocumentsParts.h"
#include "data/SmallRows.h"

#include <algorithm>
#include <iterator>

namespace {

// Sorts documents into kinds by class and flags, then builds on those tests the names and captions
// shown for them, their payment state, and the recording, taking back and printing of payments.
// Flags such as VatInvoice and RrInvoice mean different things on different classes, so the naming
// methods depend on the order of their tests. Amounts flow from the payment list through
// GetPaymentsTotal to GetRemaining, which the overdue test, the texts and the transfer code read.
// Payments created by the paid mark carry a RecordedByMark flag, and the methods that undo or
// refuse the mark rely on it. Dialogs and printing are reached through DocumentsServices().
bool IsOrdersKind(int kind) { return kind == 17 || kind == 52; }

} // namespace

// ---- the goods panel's kinds ----

TGoodsKind GoodsKindOf(int kind)
{
    // Kinds listed here have gross prices but no margin. Kind 2 is left out because Margin already
    // turns GrossPrices on below.
    static constexpr int kGross[] = {1, 3, 7, 14, 17, 20, 22};
    TGoodsKind k;
    k.Margin = kind == 2;
    // Kind 2 gives Margin and GrossPrices, kind 14 gives GrossPrices alone, kind 9 gives NoVat
    // alone, and an unlisted kind such as 5 leaves all three false.
    k.GrossPrices = k.Margin || std::find(std::begin(kGross), std::end(kGross), kind) != std::end(kGross);
    k.NoVat = kind == 9 || kind == 23;
    return k;
}

// ---- kind tests ----

bool TCustomFaktura::IsParagon() const { return InheritsFrom(TParagon::Class); }
bool TCustomFaktura::IsDowodDostawy() const { return InheritsFrom(TDowodDostawy::Class); }
bool TCustomFaktura::IsZamowienieDlaDostawcy() const { return InheritsFrom(TZamowienieDlaDostawcy::Class); }
bool TCustomFaktura::IsFakturaZakupowa() const { return InheritsFrom(TFakturaZakupowa::Class); }
bool TCustomFaktura::IsWZtka() const { return InheritsFrom(TWZtka::Class); }
bool TCustomFaktura::IsMMka() const { return InheritsFrom(TMMka::Class); }
bool TCustomFaktura::IsRemanent() const { return InheritsFrom(TRemanent::Class); }
bool TCustomFaktura::IsFaVATKomis() const { return InheritsFrom(TFaVATKomis::Class); }
bool TCustomFaktura::IsFaVATmarza() const { return InheritsFrom(TFaVATmarza::Class); }

bool TCustomFaktura::IsPZtka() const
{
    // A supplier order or purchase invoice that also descends from TPZtka must not count as a
    // goods receipt, so both are ruled out explicitly.
    return InheritsFrom(TPZtka::Class) && !IsZamowienieDlaDostawcy() && !IsFakturaZakupowa();
}

bool TCustomFaktura::IsWarehouseDocument() const { return IsMMka() || IsWZtka() || IsPZtka() || IsRemanent(); }

bool TCustomFaktura::IsZakup() const { return IsFakturaZakupowa() || IsPZtka(); }

bool TCustomFaktura::IsRR() const
{
    // RrInvoice alone is not enough: GetKindName also reads that flag on WZ and PZ documents to
    // pick another warehouse name, so those classes are excluded here.
    return InheritsFrom(TFaktura::Class) && RrInvoice() && !IsWZtka() && !IsPZtka();
}

bool TCustomFaktura::AddsStock() const { return IsPZtka() || IsFakturaZakupowa() || IsRR(); }

// Sales: the TFaktura branch without purchases (purchase invoices, PZ, MM),
// RR invoices, supplier orders and stocktaking.
bool TCustomFaktura::IsSprzedaz() const
{
    return InheritsFrom(TFaktura::Class) && !IsZakup() && !IsRR() && !IsZamowienieDlaDostawcy() && !IsRemanent();
}

namespace {

bool OutsideInvoiceExclusions(const TCustomFaktura &d)
{
    // Shared by IsFakturaVAT and IsRachunek. Warehouse documents have to be excluded because
    // VatInvoice on them selects the RW or PW variant and does not make them invoices.
    return d.InheritsFrom(TFaktura::Class) && !d.IsParagon() && !d.IsDowodDostawy() &&
           !d.IsZamowienieDlaDostawcy() && !d.IsFakturaZakupowa() && !d.IsWarehouseDocument();
}

} // namespace

bool TCustomFaktura::IsFakturaVAT() const { return VatInvoice() && OutsideInvoiceExclusions(*this); }

// A document with neither VatInvoice nor WithoutVat set is neither a VAT invoice nor a rachunek,
// so the two tests are exclusive but do not cover every document.
bool TCustomFaktura::IsRachunek() const { return !VatInvoice() && WithoutVat() && OutsideInvoiceExclusions(*this); }

// Looks for a fragment of the free payment text, so a form that mentions both cash and a transfer
// passes this test and the next one.
bool TCustomFaktura::IsCashPayment() const { return TextContains(u"got", PaymentForm()); }

bool TCustomFaktura::IsTransferPayment() const
{
    // A document with no payment form counts as paid by transfer.
    return PaymentForm().isEmpty() || TextContains(u"przelew", PaymentForm());
}

bool TCustomFaktura::PrintsWithoutPrices() const
{
    const TOpcje &o = Opcje();
    // The three warehouse kinds have separate print options; every other kind prints its prices.
    if (IsMMka())
        return !o.DrukujCenyNaMM;
    if (IsPZtka())
        return !o.DrukujCenyNaPZ;
    if (IsWZtka())
        return !o.DrukujCenyNaWZ;
    return false;
}

// ---- names ----

QString TCustomFaktura::GetKindName() const
{
    // The names told by class after the advance invoice's flag; empty for a
    // document of none of those kinds.
    auto byClass = [this]() -> QString {
        // The first match wins. Komis comes before the other classes, and the VatInvoice and
        // RrInvoice flags only choose a variant once the class is known, with VatInvoice taking
        // precedence.
        if (IsFaVATKomis())
            return QStringLiteral("Faktura VAT Komis");
        if (IsParagon())
            return QStringLiteral("Paragon");
        if (IsDowodDostawy())
            return QStringLiteral(u"Dowód dostawy");
        if (IsZamowienieDlaDostawcy())
            return QStringLiteral(u"Zamówienie dla dostawcy");
        if (IsFakturaZakupowa())
            return QStringLiteral("Faktura zakupowa");
        if (IsWZtka())
            return VatInvoice()   ? QStringLiteral(u"RW: Rozchód wewnętrzny")
                   : RrInvoice() ? QStringLiteral("W: Magazyn wyda")
                                : QStringLiteral(u"WZ: Wydanie na zewnątrz");
        if (IsRemanent())
            return Paid() ? QStringLiteral("RM: Remanent rozliczony") : QStringLiteral("RM: Remanent w drodze");
        if (IsMMka())
            return QStringLiteral(u"MM: Przesunięcie międzymagazynowe");
        if (IsPZtka())
            return VatInvoice()   ? QStringLiteral(u"PW: Przyjęcie z produkcji")
                   : RrInvoice() ? QStringLiteral(u"P: Magazyn przyjmie")
                                : QStringLiteral(u"PZ: Przyjęcie z zewnątrz");
        // An empty name tells the caller to go on to the flags.
        return QString();
    };
    auto base = [this, &byClass]() -> QString {
        // A plain invoice (most of a listing of 100,000) is of none of the
        // kinds told by class: those tests are left out for it.
        const bool plain = &ClassType() == &TFaktura::Class;
        // Export and margin invoices are tested before the advance flag, so they keep their class
        // name even when AdvanceInvoice is set; the kinds in byClass give way to it.
        if (!plain && InheritsFrom(TFaEksport::Class))
            return QStringLiteral("Faktura VAT Eksport");
        if (!plain && IsFaVATmarza())
            return QStringLiteral(u"Faktura VAT marża");
        if (AdvanceInvoice())
            return QStringLiteral("Faktura VAT zaliczkowa");
        if (!plain) {
            if (QString name = byClass(); !name.isEmpty())
                return name;
        }
        // OwnerList may be null, so it is checked before its Kind is read. The same document can
        // therefore be named differently depending on the list that holds it.
        if (OrderConfirmed() || (OwnerList && IsOrdersKind(OwnerList->Kind)))
            return QStringLiteral(u"Potwierdzenie zamówienia");
        if (ProForma()) {
            if (RrInvoice())
                return QStringLiteral("Faktura pro-forma RR");
            // A pro-forma with a total of 0 is still a pro-forma; one at -10, or any correction,
            // falls through to the return name.
            if (!Correction() && GetGrossTotal() >= Money())
                return QStringLiteral("Faktura pro-forma");
            return QStringLiteral("Zwrot");
        }
        if (VatInvoice()) {
            if (RrInvoice())
                return QStringLiteral("Faktura VAT RR");
            if (InternalInvoice())
                return QStringLiteral(u"Faktura VAT wewnętrzna");
            return QStringLiteral("Faktura VAT");
        }
        return QStringLiteral("Rachunek");
    };
    QString name = base();
    // Suffixes are added after the base name is settled, so they apply whichever branch supplied
    // it, and the correction suffix always precedes -MP.
    if (Correction())
        name += QStringLiteral(" korekta");
    // The start date is inclusive: an invoice issued on 1 October 2002 gets the suffix, one issued
    // on 30 September does not.
    if (Opcje().FakturyMP && VatInvoice() && IssueDate() >= EncodeDate(2002, 10, 1))
        name += QStringLiteral("-MP");
    return name;
}

QString TCustomFaktura::GetFirmaCaption() const
{
    if (IsMMka())
        return QStringLiteral("Wystawca - Magazyn wyda:");
    // Must stay ahead of the IsZakup test, which is also true for a PZ and would give it the plain
    // buyer caption.
    if (IsPZtka())
        return QStringLiteral("Wystawca - Magazyn przyjmie:");
    if (IsZakup())
        return QStringLiteral("Nabywca");
    if (IsWZtka())
        return QStringLiteral("Dostawca - Magazyn wyda:");
    if (IsZamowienieDlaDostawcy())
        return QStringLiteral(u"Zamawiający:");
    if (RrInvoice())
        return QStringLiteral(u"Sprzedawca - Rolnik ryczałtowy:");
    return QStringLiteral("Sprzedawca");
}

QString TCustomFaktura::GetKontrahentCaption() const
{
    if (IsMMka())
        return QStringLiteral("Odbiorca - Magazyn przyjmie:");
    if (IsZakup() || IsZamowienieDlaDostawcy())
        return QStringLiteral("Dostawca");
    if (IsWZtka())
        return QStringLiteral("Odbiorca");
    if (RrInvoice())
        return QStringLiteral("Nabywca - Wystawca dokumentu");
    return QStringLiteral("Nabywca:");
}

QString TCustomFaktura::GetStatusCaption() const
{
    const TOpcje &o = Opcje();
    // An unpaid sale with a due date gets the payment wording first; the delivery wording is
    // reached only when that condition fails. A due date of 0 means none is set.
    if (IsSprzedaz() && !Paid() && DueDate() != 0)
        return o.TrescPokwitowaniaPlatnosc;
    if (IsWZtka() || IsDowodDostawy())
        return o.TrescPokwitowaniaWZ;
    return o.TrescPokwitowaniaZwyklego;
}

QString TCustomFaktura::GetCaptionWithDue() const
{
    // Also serves as the default title of transfers and recorded payments, so a change here
    // reaches those texts too.
    QString text = Format(u"%s %s z %s", {GetKindName(), Number(), FormatDateShort(IssueDate())});
    if (DueDate() != 0)
        text += Format(u" (termin %s)", {FormatDateShort(DueDate())});
    return text;
}

QString TCustomFaktura::GetTitle() const
{
    QString title = GetKindName();
    if (!Number().isEmpty())
        title += QStringLiteral(" nr ") + Number();
    if (IssueDate() != 0)
        title += QStringLiteral(" z dnia ") + FormatDateByOption(IssueDate());
    return title;
}

// ---- payments ----

Money TCustomFaktura::GetPaymentsTotal() const
{
    // A document without payments is not given an empty list just to sum it
    // (a listing asks every document).
    if (!m_wplaty)
        return Money();
    // Rounds once, after summing, so rounding differences of single payments do not pile up.
    return RoundMoney(SumWplaty(m_wplaty.get(), false, false, false));
}

Money TCustomFaktura::GetPaidAmount() const { return GetPaymentsTotal(); }

QString TCustomFaktura::GetPaymentsText() const { return WplatyText(&Wplaty(), false, false, false); }

// Both sides are rounded before subtracting. An overpaid document gives a negative result: 100
// gross with 120 paid leaves -20.
Money TCustomFaktura::GetRemaining() const { return RoundMoney(GetGrossTotal()) - GetPaidAmount(); }

bool TCustomFaktura::IsOverdue() const
{
    // Time of day is dropped on both sides, so a document due today is not yet overdue; it becomes
    // so tomorrow. A remaining amount of 0 or less is never overdue.
    return !Paid() && DueDate() != 0 && GetRemaining() > Money() && DateOnly(Today()) > DateOnly(DueDate());
}

QString TCustomFaktura::GetRemainingText() const
{
    const Money remaining = GetRemaining();
    // Stays empty when nothing is owed and also when nothing has been paid, so the text appears
    // only for partly paid documents: 100 gross with 40 paid reports 60.
    if (remaining <= Money() || remaining == GetGrossTotal())
        return QString();
    return QStringLiteral(u"pozostaje do zapłaty: ") + MoneyToText(remaining);
}

QString TCustomFaktura::GetPaymentStatusHtml() const
{
    // Documents with a zero or negative total, and kinds other than VAT invoices, rachunki and
    // paragons, show a dash whatever their paid state.
    if (GetGrossTotal() <= Money() || !(IsFakturaVAT() || IsRachunek() || IsParagon()))
        return QStringLiteral("-");
    // Tested before the due date, so a settled document is not reported as late even if its term
    // has passed.
    if (Paid())
        return QStringLiteral("rozliczona ") + FormatDateShort(PaymentDate());
    const TDateTime due = DueDate();
    if (due == 0)
        return QStringLiteral("bez terminu");
    if (DateOnly(Today()) > DateOnly(due))
        return QStringLiteral("<b><font color=\"clRed\">ZALEGA! od ") + FormatDateShort(due) +
               QStringLiteral("</font></b>");
    return QStringLiteral("termin do ") + FormatDateShort(due);
}

namespace {

// The remaining amount when it is not 0, else the gross total: in złoty,
// so a currency document without a rate is refused, naming it.
Money OpenAmount(const TCustomFaktura &d)
{
    RequireExchangeRate(d);
    const Money remaining = d.GetRemaining();
    // A document of 100 paid in full yields 100 again, so a transfer can still be printed for it;
    // with 40 paid it yields 60.
    return remaining != Money() ? remaining : d.GetGrossTotal();
}

} // namespace

bool TCustomFaktura::NewPrzelewDialog()
{
    const TDateTime today = Today();
    // A missing due date is 0, which is earlier than today, so both an unset and a past term
    // become today.
    const TDateTime date = DueDate() < today ? today : DueDate();
    return DocumentsServices().ShowNewPrzelewFor(DaneKontrahenta, GetCaptionWithDue(), OpenAmount(*this), date);
}

bool TCustomFaktura::SettleRemaining()
{
    TInputBoxRequest request;
    request.Caption = QStringLiteral("Drukuj przelew");
    request.Prompt[0] = QStringLiteral(u"Tytuł wpłaty");
    request.Text[0] = GetCaptionWithDue();
    request.BoolCaption[0] = QStringLiteral(u"Wpłata gotówkowa");
    request.Bool[0] = IsCashPayment();
    request.AmountCaption[0] = QStringLiteral(u"Kwota wpłaty");
    // The amount travels through the dialog as Money's raw units and is turned back with
    // FromUnits, so the two calls must stay paired.
    request.Amount[0] = OpenAmount(*this).Units();
    request.DateCaption = QStringLiteral(u"Data wpłaty");
    request.Date = DueDate();
    const TInputBoxResult result = UiHooks().InputBox(request);
    // Cancelling leaves before CreatePrzelew is called, so nothing is created or printed.
    if (!result.OK)
        return false;
    return CreatePrzelew(result.Text[0], result.Bool[0], result.Date != 0, Money::FromUnits(result.Amount[0]));
}

bool TCustomFaktura::CreatePrzelew(const QString &title, bool cash, bool dated, Money amount)
{
    const TOpcje &o = Opcje();
    // The blank-sheet option takes precedence: the shortened form is considered only when it is
    // off.
    const int formKind = o.PrzelewNaCzystejKartce ? 0 : o.PrzelewSkrocony ? 26 : 27;
    // A transfer is in złoty, whatever amount its caller brings.
    RequireExchangeRate(*this);
    // An amount of 0 asks for the open amount, just as an empty title below asks for the default
    // caption.
    if (amount == Money())
        amount = OpenAmount(*this);
    const QString text = title.isEmpty() ? GetCaptionWithDue() : title;
    // On purchases the own firm pays the contractor.
    const bool ownFirmPays = IsPZtka() || IsFakturaZakupowa();
    // References suffice, as both parties belong to this document and outlive the call.
    const TDane &payer = ownFirmPays ? DaneFirmy : DaneKontrahenta;
    const TDane &recipient = ownFirmPays ? DaneKontrahenta : DaneFirmy;
    tVqxObject *przelew =
        DocumentsServices().NewPrzelew(formKind, payer, recipient, false, dated, true, cash, amount, DueDate(), text);
    if (!przelew)
        return false;
    return DocumentsServices().PrintStandardForm(przelew);
}

void TCustomFaktura::RecordPaidInFull(TDateTime date, bool cash, bool transfer)
{
    // Comes before any change, so a refused document keeps its payments and paid state as they
    // were.
    RequireExchangeRate(*this);
    // What remains: above 0 as a rule; below 0 only for a document in
    // minus with nothing paid yet (the refund it records), never a payment
    // taken back from one paid beyond its amount.
    const Money remaining = GetRemaining();
    // With gross -50 and nothing paid, a payment of -50 is recorded; with gross 100 and 120 paid,
    // the remaining -20 records nothing, yet the document is still marked paid.
    if (remaining > Money() || (remaining < Money() && GetPaidAmount() == Money())) {
        std::unique_ptr<TWplata> payment = NewWplata(GetCaptionWithDue(), remaining, date, cash, false, transfer);
        // Without this flag TakeBackPaidInFull would leave the payment in place, and
        // RefuseUnpaidWhilePaidByPayments would count it as a real one.
        payment->SetRecordedByMark(true);
        Wplaty().AddRaw(payment.release());
        SetPaymentsStored(true);
    }
    SetPaymentDate(date);
    SetPaid(true);
    Changed();
}

namespace {

// A payment the paid mark recorded that taking the mark off takes back: no
// cash document names it.
bool TakenBackWithMark(const TWplata &payment) { return payment.RecordedByMark() && !payment.CashDocumentMade(); }

} // namespace

// Raises an error when the payments that would survive removing the mark already cover the gross
// total. It changes nothing itself, so it has to run before the mark is taken off.
void TCustomFaktura::RefuseUnpaidWhilePaidByPayments(Money gross) const
{
    if (!m_wplaty)
        return;
    Money kept;
    // Items that are not TWplata are skipped. With gross 100, a payment of 60 entered by hand and
    // 40 recorded by the mark, kept is 60 and the mark may go.
    for (qsizetype i = 0; i < m_wplaty->RawCount(); ++i)
        if (const auto *w = dynamic_cast<const TWplata *>(m_wplaty->RawItem(i)); w && !TakenBackWithMark(*w))
            kept += w->Amount();
    kept = RoundMoney(kept);
    // The comparison turns round for negative totals: gross -50 is covered by kept -50 or less. A
    // total of 0 never blocks the change.
    const bool paid = gross > Money() ? kept >= gross : gross < Money() && kept <= gross;
    if (!paid)
        return;
    RaiseError(Format(u"Dokument jest zapłacony wpłatami (zapłacono %s z %s), więc pozostaje rozliczony.\r\n"
                      u"Aby zdjąć znacznik „rozliczony”, usuń wpłatę w oknie „Zaliczki i wpłaty” (polecenie "
                      u"„Zapłata” albo „Zapłacono…” przy liście dokumentów).",
                      {MoneyToText(kept), MoneyToText(gross)}));
}

bool TCustomFaktura::PaidMarkIsPayment() const
{
    // For warehouse documents and those in the customer orders list, the paid mark does not stand
    // for money received. A document without an owner list is judged by its class alone.
    return !IsWarehouseDocument() && !(OwnerList && OwnerList->Kind == kCustomerOrdersKind);
}

Money TCustomFaktura::OwedAfterPayments(Money gross) const
{
    const Money remaining = gross - GetPaidAmount();
    // Only a remainder with the same sign as the total is owed: gross 100 with 120 paid gives 0,
    // and gross -50 with nothing paid gives -50.
    const bool owed = gross < Money() ? remaining < Money() : remaining > Money();
    return owed ? remaining : Money();
}

void TCustomFaktura::RecordPaidDifference(Money difference, TDateTime date, bool cash, bool transfer)
{
    RequireExchangeRate(*this);
    // Unlike RecordPaidInFull, the amount comes from the caller and may be negative on an ordinary
    // invoice; it is then titled as a refund of an overpayment. A difference of 0 adds no payment
    // but still marks the document paid.
    if (difference != Money()) {
        const QString title = difference < Money() ? QStringLiteral(u"zwrot nadpłaty: ") + GetCaptionWithDue()
                                                   : GetCaptionWithDue();
        std::unique_ptr<TWplata> payment = NewWplata(title, difference, date, cash, false, transfer);
        payment->SetRecordedByMark(true);
        Wplaty().AddRaw(payment.release());
        SetPaymentsStored(true);
    }
    SetPaymentDate(date);
    SetPaid(true);
    Changed();
}

// Clears the marks only and leaves the payment list alone, in contrast to TakeBackPaidInFull.
void TCustomFaktura::TakeOffPaidMarks()
{
    SetPaid(false);
    SetMarkedPaid(false);
    Changed();
}

void TCustomFaktura::TakeBackPaidInFull()
{
    if (m_wplaty) {
        tVqxList &payments = *m_wplaty;
        // Runs from the end because removing an item shifts the later ones down; going forward
        // would skip the neighbour of each removed payment.
        for (qsizetype i = payments.RawCount() - 1; i >= 0; --i)
            if (auto *w = dynamic_cast<TWplata *>(payments.RawItem(i)); w && TakenBackWithMark(*w))
                RetireObject(payments.Remove(w));
    }
    SetPaid(false);
    Changed();
}

bool TCustomFaktura::CreateKP(Money amount)
{
    // Receipts are for sales only, payouts in CreateKW for purchases only. A wrong kind or a zero
    // amount returns false before the exchange rate is even checked.
    if (!IsSprzedaz() || amount == Money())
        return false;
    // A cash document is in złoty: the amount its caller made of a currency
    // document without a rate would be the currency's taken for złoty.
    RequireExchangeRate(*this);
    return DocumentsServices().ShowNewKPFor(DaneKontrahenta, GetTitle(), amount);
}

bool TCustomFaktura::CreateKW(Money amount)
{
    if (!IsZakup() || amount == Money())
        return false;
    RequireExchangeRate(*this);
    return DocumentsServices().ShowNewKWFor(DaneKontrahenta, GetTitle(), amount);
}

bool TCustomFaktura::ShowPayments() { return DocumentsServices().ShowDocumentPayments(this); }

void NowaKorekta(TCustomFaktura *document) { DocumentsServices().NowaKorekta(document); }
