/*
 * Implements contracts and their bills: stream form, conversion of old records, grid rows,
 * automatic bills, searching and filtering. A contract owns its bills through a list made on
 * demand; a bill finds its contract through that list or, before it is added, through the pointer
 * given to its constructor. Editing and printing go out through StaffSlots, so those slots must be
 * registered first. StartContractLists creates the contracts' list and the text lists and connects
 * the contracts to the tax book; FreeContractLists undoes the connection before dropping the
 * lists.
 */
#include "staff/Umowa.h"

#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "core/Format.h"
#include "core/Options.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "data/ClassRegistry.h"
#include "data/DocumentNumbers.h"
#include "data/PartyRecord.h"
#include "data/PartyTexts.h"
#include "data/Services.h"
#include "documents/DocumentsParts.h"
#include "data/TextLists.h"
#include "data/VqxStream.h"
#include "data/RetiredObjects.h"
#include "staff/StaffSlots.h"
#include "taxes/ZrodlaKsiazki.h"
#include "ui/PickDialog.h"

#include <QHash>
#include <QtEndian>
#include <cstring>

VQX_DEFINE_CLASS(TRachunekUmowy, TvqxGenericItem)
VQX_DEFINE_CLASS(TUmowa, tVqxMegaItem)

namespace {

// Empty until StartContractLists runs and again after FreeContractLists; ContractsList() hands out
// the bare pointer, so callers test it for nullptr.
std::unique_ptr<tVqxList> &contracts()
{
    static std::unique_ptr<tVqxList> list;
    return list;
}

constexpr int kTextListCount = 4;
const char16_t *const kTextListNames[kTextListCount] = {
    u"Umowy-Dodatkowe informacje.dat",
    u"Umowy-Miejsca wystawienia.dat",
    u"Umowy-Opisy wynagrodzenia.dat",
    u"Umowy-Opisy stawek.dat",
};

std::array<std::unique_ptr<TVqxStringList>, kTextListCount> &textLists()
{
    static std::array<std::unique_ptr<TVqxStringList>, kTextListCount> lists;
    return lists;
}

// The money fields of an old record's settlement, in the order of a bill's
// amounts.
constexpr int kOldAmountFields[krKwotCount] = {50, 52, 53, 55, 56, 58, 60, 61, 62, 64,
                                               76, 66, 67, 69, 70, 71, 72, 73, 78, 80};

TUmowa *AsContract(tVqxObject *object) { return dynamic_cast<TUmowa *>(object); }

} // namespace

// ---- The bill ---------------------------------------------------------------------------

TRachunekUmowy::TRachunekUmowy() = default;

// Prefills a bill but does not add it to the contract. The number comes from the bills already
// there: contract "12" with two bills gives "12/3", and a second bill built before the first is
// added would get "12/3" as well. The owner is kept as a plain pointer and must outlive the bill.
// Without an owner all fields keep their defaults.
TRachunekUmowy::TRachunekUmowy(TUmowa *owner) : m_owner(owner)
{
    if (!owner)
        return;
    SetNumber(owner->Number() + QLatin1Char('/') + QString::number(owner->BillCount() + 1));
    if (owner->FixedPayMode())
        Kwoty[krBrutto] = owner->FixedPay();
    else if (owner->MonthlyPayMode())
        Kwoty[krBrutto] = owner->MonthlyPay();
    // A contract without an end date leaves the bill undated.
    if (owner->TermTo() != 0)
        SetBillDate(owner->TermTo());
}

TRachunekUmowy::~TRachunekUmowy() = default;

// An index out of range is ignored, and an equal value does not mark the bill as changed. Code
// that writes Kwoty directly, such as the constructor and the migration, skips this marking.
void TRachunekUmowy::SetAmount(int index, Money value)
{
    if (index < 0 || index >= krKwotCount || Kwoty[size_t(index)] == value)
        return;
    Kwoty[size_t(index)] = value;
    Changed();
}

void TRachunekUmowy::LoadFromStream(tVqxStream &stream)
{
    TvqxGenericItem::LoadFromStream(stream);
    // The amounts and the tail travel as one fixed block: twenty little-endian 64-bit unit counts
    // fill bytes 0 to 159 and Reszta starts at byte 160. The bytes are moved with memcpy because
    // the block need not be aligned for qint64.
    quint8 block[BlockSize];
    stream.ReadBuffer(block, BlockSize);
    for (int i = 0; i < krKwotCount; ++i) {
        qint64 units;
        std::memcpy(&units, block + i * 8, 8);
        Kwoty[size_t(i)] = Money::FromUnits(qFromLittleEndian(units));
    }
    Reszta.Assign(block + krKwotCount * 8);
}

void TRachunekUmowy::SaveToStream(tVqxStream &stream) const
{
    TvqxGenericItem::SaveToStream(stream);
    quint8 block[BlockSize];
    for (int i = 0; i < krKwotCount; ++i) {
        const qint64 units = qToLittleEndian(Kwoty[size_t(i)].Units());
        std::memcpy(block + i * 8, &units, 8);
    }
    // The tail goes back as it was held, so bytes this class does not interpret survive a load and
    // a save.
    std::memcpy(block + krKwotCount * 8, Reszta.data(), TailSize);
    stream.WriteBuffer(block, BlockSize);
}

// Contains the contract's markup, so code that needs plain text, such as the transfer and the cash
// payout below, passes it through HtmlToText.
QString TRachunekUmowy::GetKrotkaNazwa() const
{
    const TUmowa *contract = Contract();
    return QStringLiteral("Rachunek z dnia ") + FormatDateShort(BillDate()) + QStringLiteral(" - ") +
           (contract ? contract->OpisHtmlDoListy() : QString());
}

QString TRachunekUmowy::OpisHtmlDoListy() const
{
    return Format(u"Rachunek nr <b>%s</b> z %s, %s",
                  {EscapeMarkup(Number()), FormatDateShort(BillDate()), MoneyToText(Amount(krBrutto))});
}

namespace {

// The right-aligned amount cell of a bill row. Bills repeat the same few
// amounts (a contract's bills are alike, most contributions are zero), so
// each distinct amount is formatted once and its cells share one text.
const QString &BillAmountCell(Money value)
{
    // The returned reference points into this hash. A later call may insert or clear, so the text
    // has to be used at once, as SetSgRow does.
    static QHash<qint64, QString> cells;
    const auto known = cells.constFind(value.Units());
    if (known != cells.cend())
        return *known;
    if (cells.size() >= 4096)
        cells.clear(); // a bound, not a policy: a long listing of varied amounts refills it
    return *cells.insert(value.Units(), QStringLiteral("<p align=right>") + PriceNumberHtml(value));
}

} // namespace

// Fills columns 1 to 21: number, date and paid mark in 1 to 3, fifteen amounts in 4 to 18, the
// payment date in 19 and the two sums due in 20 and 21. One counter drives both the cell and its
// total, so a column added in the middle shifts all that follow, and sums needs room for index 21.
void TRachunekUmowy::SetSgRow(TRowWriter &row, TGridSums &sums) const
{
    int column = 1;
    row.SetCell(column++, EscapeMarkup(Number()));
    row.SetCell(column++, FormatDateShortIfSet(BillDate()));
    row.SetCell(column, Paid() ? QStringLiteral("OK") : QString());
    // The total of this column counts the paid bills: three paid ones add up to 3.
    if (Paid())
        sums[size_t(column)] += Money::FromInteger(1);
    ++column;
    auto amount = [&](Money value) {
        row.SetCell(column, BillAmountCell(value));
        sums[size_t(column)] += value;
        ++column;
    };
    amount(Amount(krBrutto));
    // Pension and disability show both sides' halves in one cell, so the column holds the full
    // contribution.
    amount(Amount(krEmerytalnaZleceniobiorca) + Amount(krEmerytalnaZleceniodawca));
    amount(Amount(krRentowaZleceniobiorca) + Amount(krRentowaZleceniodawca));
    amount(Amount(krChorobowa));
    amount(Amount(krWypadkowa));
    amount(Amount(krFunduszPracy));
    amount(Amount(krFGSP));
    amount(Amount(krSkladkiZleceniobiorcy));
    amount(Amount(krZdrowotna));
    amount(Amount(krZdrowotnaOdliczana));
    amount(Amount(krKoszty));
    amount(Amount(krDochod));
    amount(Amount(krPodatek));
    amount(Amount(krZaliczka));
    amount(Amount(krNetto));
    row.SetCell(column++, FormatDateShortIfSet(PaymentDate()));
    amount(Amount(krDlaUrzedu));
    amount(Amount(krDlaZUS));
}

bool TRachunekUmowy::Edytuj()
{
    // Fetched before the slot is called, so a bill with no contract raises and the editor does not
    // open.
    TUmowa &contract = OwnerContract();
    return StaffSlots().EditBillSettlement(contract, *this);
}

void TRachunekUmowy::Drukuj() { StaffSlots().PrintBill(*this); }

void TRachunekUmowy::PrintReceipt() { StaffSlots().PrintReceipt(*this); }

void TRachunekUmowy::PrintBillSettlement() { StaffSlots().PrintBillSettlement(*this); }

bool TRachunekUmowy::NewTransferForBill()
{
    const TUmowa &contract = OwnerContract();
    // The contractor is the payee and the sum is the net pay, not the gross.
    return DocumentsServices().ShowNewPrzelewFor(contract.Zleceniobiorca, HtmlToText(GetKrotkaNazwa()), Amount(krNetto),
                                        DueDate());
}

bool TRachunekUmowy::NewCashPayoutForBill()
{
    const TUmowa &contract = OwnerContract();
    return DocumentsServices().ShowNewKWFor(contract.Zleceniobiorca, HtmlToText(GetKrotkaNazwa()), Amount(krNetto));
}

// The list's owner comes first, since it tells where the bill is now. The stored pointer serves a
// bill not in a contract's list yet, such as the one MakeAutomaticBills shows in the editor before
// adding it. The result may be nullptr.
TUmowa *TRachunekUmowy::Contract() const
{
    if (OwnerList)
        if (auto *contract = dynamic_cast<TUmowa *>(OwnerList->Owner))
            return contract;
    return m_owner;
}

TUmowa &TRachunekUmowy::OwnerContract() const
{
    TUmowa *contract = Contract();
    if (!contract)
        RaiseError(QStringLiteral(u"Rachunek nie jest powiązany z umową!\r\n") + GetKrotkaNazwa());
    return *contract;
}

TVqxCommonObject *TRachunekUmowy::GetParent() const { return Contract(); }

// Copies amounts and tail on top of the base's data, and reports a change here just when they
// differ. The owner pointer is left alone, so a copy stays with its own contract;
// MakeAutomaticBills relies on this when it clones the first bill.
void TRachunekUmowy::CopyDataFrom(const tVqxObject *other)
{
    TvqxGenericItem::CopyDataFrom(other);
    const auto *bill = dynamic_cast<const TRachunekUmowy *>(other);
    if (!bill || bill == this)
        return;
    if (Kwoty != bill->Kwoty || !(Reszta == bill->Reszta)) {
        Kwoty = bill->Kwoty;
        Reszta = bill->Reszta;
        Changed();
    }
}

bool TRachunekUmowy::IsSame(const TvqxGenericItem *other) const
{
    if (!TvqxGenericItem::IsSame(other))
        return false;
    const auto *bill = dynamic_cast<const TRachunekUmowy *>(other);
    // An object of another class that passed the base's comparison counts as the same.
    return !bill || (Kwoty == bill->Kwoty && Reszta == bill->Reszta);
}

// ---- The contract -------------------------------------------------------------------------

TUmowa::TUmowa() = default;
TUmowa::~TUmowa() = default;

QString TUmowa::ContractKindText(bool genitive) const
{
    if (IsEmployment())
        return QStringLiteral(u"o pracę");
    if (IsSpecificWork())
        return QStringLiteral(u"o dzieło");
    // The genitive matters just here; the other two kinds read alike in both cases.
    return genitive ? QStringLiteral("zlecenia") : QStringLiteral("zlecenie");
}

tVqxList &TUmowa::Rachunki() { return *m_bills; }

// Asks without making the list, so counting leaves a contract with no bills as it is.
int TUmowa::BillCount() const
{
    const tVqxList *bills = m_bills.IfMade();
    return bills ? int(bills->RawCount()) : 0;
}

// The index is handed on unchecked, so callers keep it within 0 to BillCount() - 1. The result can
// still be nullptr when the item is not a bill.
TRachunekUmowy *TUmowa::Bill(int index) const
{
    const tVqxList *bills = m_bills.IfMade();
    TVqxPersistent *item = bills ? bills->RawItem(index) : nullptr;
    // The plain cast for a bill itself (the common case, and the totals walk
    // every bill), the checked one for anything else.
    if (item && &item->ClassType() == &TRachunekUmowy::Class)
        return static_cast<TRachunekUmowy *>(item);
    return dynamic_cast<TRachunekUmowy *>(item);
}

// The contract's list takes ownership. The returned pointer is borrowed and ends with the bill,
// for example when the list is cleared.
TRachunekUmowy *TUmowa::AddBill(std::unique_ptr<TRachunekUmowy> bill)
{
    TRachunekUmowy *added = bill.release();
    Rachunki().Add(added);
    return added;
}

// Tries three sources in turn: the account in the tax data, the one in the old string field, and
// last the tax office found by the contractor's NIP. The text is empty when there is no NIP, no
// office is found or the office offers no account lookup.
QString TUmowa::PitAccount() const
{
    if (!DaneSkarbowe.KontoUrzedu3.isEmpty())
        return DaneSkarbowe.KontoUrzedu3;
    if (!OldOfficeAccount().isEmpty())
        return OldOfficeAccount();
    if (Zleceniobiorca.NIP.isEmpty())
        return QString();
    const std::optional<TUrzadSkarbowyInfo> office =
        Services().FindUrzadSkarbowy(Zleceniobiorca.NIP, QStringLiteral("-222-3"));
    return office && office->Konto ? office->Konto(QStringLiteral("-222-3")) : QString();
}

void TUmowa::LoadFromStream(tVqxStream &stream)
{
    // The base comes first because it brings the flags behind HasTaxData and HasBills, which
    // decide whether those parts follow in the stream.
    tVqxMegaItem::LoadFromStream(stream);
    ReadDane(Zleceniodawca, stream);
    ReadDane(Zleceniobiorca, stream);
    if (HasTaxData())
        SkarboweDaneLoadFromStream(DaneSkarbowe, stream);
    // The reset matters when the object already held bills: without it, loading a record that has
    // none would leave the former ones in place.
    if (HasBills())
        m_bills.LoadBody(stream);
    else
        m_bills.Reset();
    MigrateOldRecord();
}

// Brings a record in the old layout to the present one in memory. It runs after each load, and its
// steps are guarded by tests on the target or source fields, so a record already converted passes
// through. The order counts: the dates are completed from the old bill fields first, and the last
// block then moves those fields into a real bill and clears them.
void TUmowa::MigrateOldRecord()
{
    if (!HasTaxData()) {
        DaneToSkarboweDane(Zleceniobiorca, DaneSkarbowe);
        DaneSkarbowe.Osoba = 1;
        if (!OldOfficeName().isEmpty()) {
            DaneSkarbowe.UrzadSkarbowy = OldOfficeName();
            DaneSkarbowe.AdresUrzedu = OldOfficeAddress();
            // The tax data do not store the PIT account: string 56 keeps it.
            DaneSkarbowe.KontoUrzedu3 = OldOfficeAccount();
            SetOldOfficeName(QString());
            SetOldOfficeAddress(QString());
        }
        // From now on SaveToStream writes the tax data and the next load reads them, so this block
        // does not run again for the saved record.
        SetHasTaxData(true);
        Changed();
    }
    // An old value moves over when the new field is empty, and its source is then cleared. If the
    // new field is already filled, both stay as they are.
    if (Zleceniobiorca.ImieOjcaMatki.isEmpty() && !OldParentsName().isEmpty()) {
        Zleceniobiorca.ImieOjcaMatki = OldParentsName();
        SetOldParentsName(QString());
    }
    if (Zleceniobiorca.MiejsceUrodzenia.isEmpty() && !OldBirthPlace().isEmpty()) {
        Zleceniobiorca.MiejsceUrodzenia = OldBirthPlace();
        SetOldBirthPlace(QString());
    }
    if (Zleceniobiorca.DataUrodzenia == 0 && OldBirthDate() != 0) {
        Zleceniobiorca.DataUrodzenia = OldBirthDate();
        SetOldBirthDate(0);
    }
    // The former payment date fills in for a missing one. This has to come before the paid flag is
    // derived from the date and before the bill takes both over.
    if (OldPaymentDate() == 0)
        SetOldPaymentDate(OldFormerPaymentDate());
    // The completion date falls back to the old bill date, then to the end of the term if the work
    // is marked as done. A record with no bill date, the done flag set and a term ending on 30
    // June gets 30 June. Any date found sets the flag in turn.
    if (WorkDoneDate() == 0)
        SetWorkDoneDate(OldBillDate());
    if (WorkDoneDate() == 0 && WorkDone())
        SetWorkDoneDate(TermTo());
    if (WorkDoneDate() != 0)
        SetWorkDone(true);
    if (OldPaymentDate() != 0)
        SetOldPaid(true);

    // One bill is built from the old settlement, provided the contract has no bills and the old
    // gross or net is not zero. Clearing the amounts as they move keeps a second pass from
    // building the bill again.
    if (BillCount() == 0 && (OldGross() != Money() || OldNet() != Money())) {
        auto bill = std::make_unique<TRachunekUmowy>();
        bill->SetPaid(OldPaid());
        bill->SetBillNote(OldBillNote());
        bill->SetBillDate(OldBillDate());
        bill->SetDueDate(OldDueDate());
        bill->SetPaymentDate(OldPaymentDate());
        for (int i = 0; i < krKwotCount; ++i) {
            // The field numbers do not rise evenly with the index: amount 9 comes from field 64,
            // amount 10 from 76 and amount 11 from 66. The table therefore has to keep the order
            // of the bill's amounts.
            bill->Kwoty[size_t(i)] = GetMCurr(kOldAmountFields[i]);
            SetMCurr(kOldAmountFields[i], Money());
        }
        SetOldDueDate(0);
        SetOldPaymentDate(0);
        SetOldBillDate(0);
        SetOldFormerPaymentDate(0);
        m_bills->AddRaw(bill.release());
        Changed();
    }
}

void TUmowa::SaveToStream(tVqxStream &stream) const
{
    // Flag 49 says whether the bills body follows: set from the bills as they
    // are now, keeping the stored byte when it already says so.
    if (HasBills() != (BillCount() > 0))
        const_cast<TUmowa *>(this)->m_m.Bool[49] = BillCount() > 0 ? 1 : 0;
    // Written after the flag is settled, because the flag is part of the base item's data and the
    // loader reads it from there.
    tVqxMegaItem::SaveToStream(stream);
    WriteDane(Zleceniodawca, stream);
    WriteDane(Zleceniobiorca, stream);
    if (HasTaxData())
        SkarboweDaneSaveToStream(DaneSkarbowe, stream);
    // The pointer cannot be null here: the flag is on just when BillCount() is above zero, and
    // that takes a list already made.
    if (HasBills())
        m_bills.IfMade()->SaveToStream(stream);
}

// Client first, contractor second, each followed by a separator. ExportHeader repeats this order,
// and the two must change together or the columns no longer fit their titles.
QString TUmowa::ExportRow(QChar separator) const
{
    return tVqxMegaItem::ExportRow(separator) + DaneExportRow(Zleceniodawca, QString(separator)) + separator +
           DaneExportRow(Zleceniobiorca, QString(separator)) + separator;
}

QString TUmowa::ExportHeader(QChar separator) const
{
    return tVqxMegaItem::ExportHeader(separator) + DaneExportHeader(QString(separator)) + separator +
           DaneExportHeader(QString(separator)) + separator;
}

void TUmowa::GetStdDane(TvqxStdDane &dane) const
{
    dane = TvqxStdDane();
    dane.Dane = Zleceniobiorca;
    dane.Kwota = FixedPay();
    dane.Data = DrawnUpDate();
    dane.Tytul = Subject();
    dane.Numer = Number();
    dane.Dokument = QStringLiteral("umowa");
}

QString TUmowa::GetKrotkaNazwa() const { return OpisHtmlDoListy(); }

QString TUmowa::OpisHtmlDoListy() const
{
    // A contractor without Nazwa is shown by the display name made from his data. The subject is
    // shortened before it is escaped, so the cut cannot fall inside an escaped character.
    return Format(u"Umowa %s nr %s z %s - %s, %s",
                  {ContractKindText(), EscapeMarkup(Number()), FormatDateShort(DrawnUpDate()),
                   EscapeMarkup(Zleceniobiorca.Nazwa.isEmpty() ? DaneDisplayName(Zleceniobiorca)
                                                               : Zleceniobiorca.Nazwa),
                   EscapeMarkup(TruncateWithEllipsis(50, Subject()))});
}

bool TUmowa::Edytuj() { return StaffSlots().EditContract(*this); }

void TUmowa::Drukuj() { StaffSlots().PrintContract(*this); }

void TUmowa::PrintContractSettlement() { StaffSlots().PrintContractSettlement(*this); }

// The bills are not copied here. Both parties are replaced together when either differs, with one
// change report for the two.
void TUmowa::CopyDataFrom(const tVqxObject *other)
{
    tVqxMegaItem::CopyDataFrom(other);
    const auto *contract = dynamic_cast<const TUmowa *>(other);
    if (!contract || contract == this)
        return;
    if (!(Zleceniodawca == contract->Zleceniodawca) || !(Zleceniobiorca == contract->Zleceniobiorca)) {
        Zleceniodawca = contract->Zleceniodawca;
        Zleceniobiorca = contract->Zleceniobiorca;
        Changed();
    }
}

bool TUmowa::IsSame(const TvqxGenericItem *other) const
{
    if (!tVqxMegaItem::IsSame(other))
        return false;
    const auto *contract = dynamic_cast<const TUmowa *>(other);
    return !contract ||
           (DaneEqual(Zleceniodawca, contract->Zleceniodawca) && DaneEqual(Zleceniobiorca, contract->Zleceniobiorca));
}

void TUmowa::GetExtraInfo(TvqxExtraInfo &info) const
{
    info = TvqxExtraInfo();
    info.Date = DrawnUpDate();
    info.Text1 = Opcje().NumerUM.Przed;
    info.Text2 = Opcje().NumerUM.Po;
    info.Text3 = Number();
}

// Returns the number of bills made: 1 for fixed pay, and for monthly pay one per payment but at
// least 1. It returns 0 when the contract has neither pay mode or the user declines a question.
// Cancelling the editor of the first bill raises the user abort instead.
int TUmowa::MakeAutomaticBills()
{
    if (!FixedPayMode() && !MonthlyPayMode())
        return 0;
    if (!UiHooks().MessageDialog(QStringLiteral(
            u"Czy wystawić automatycznie rachunki do tej umowy?\r\nRachunki zostaną przygotowane automatycznie na "
            u"podstawie wprowadzonych danych. Będziesz mógł je później zmodyfikować.")))
        return 0;
    if (BillCount() > 0 &&
        !UiHooks().MessageDialog(QStringLiteral(u"Są już rachunki do tej umowy! Czy kontynuować?\r\nWszystkie "
                                                u"rachunki zostaną usunięte, program utworzy nowe.")))
        return 0;

    auto first = std::make_unique<TRachunekUmowy>(this);
    // Set by hand because the old bills are still in the list at this point: with three of them
    // the constructor would have chosen "/4".
    first->SetNumber(Number() + QStringLiteral("/1"));
    first->Kwoty[krBrutto] = FixedPayMode() ? FixedPay() : MonthlyPay();
    const TDateTime billDate = FixedPayMode() ? TermTo() : FirstPaymentDate();
    first->SetBillDate(billDate);
    // An undated bill gets no due date; otherwise the due date is the bill date plus DaysToPay()
    // days.
    first->SetDueDate(billDate != 0 ? billDate + DaysToPay() : 0);
    // The old bills go only once the first new one is confirmed: Cancel
    // leaves the contract as it was.
    if (!StaffSlots().EditBillSettlement(*this, *first))
        RaiseUserAbort();

    tVqxList &bills = Rachunki();
    // The first bill is still held outside the list, so clearing does not destroy it. Pointers to
    // the old bills end here.
    bills.Clear();
    const TRachunekUmowy *model = AddBill(std::move(first));
    int made = 1;
    if (MonthlyPayMode()) {
        for (int n = 2; n <= MonthlyPayments(); ++n) {
            auto bill = std::make_unique<TRachunekUmowy>(this);
            // The copy brings the first bill's confirmed amounts, but also its number, dates and
            // paid state, so these are set again afterwards.
            bill->CopyDataFrom(model);
            bill->SetNumber(Number() + QLatin1Char('/') + QString::number(n));
            // Bill n lies n - 1 months after the first: with 15 January on the first, the third
            // gets 15 March. Counting from the first bill and not from the previous one keeps a
            // day shortened in one month from carrying into the next.
            for (const TBillDate &date : kBillDates)
                ((*bill).*date.Set)(AddMonthsIfSet(n - 1, (model->*date.Get)()));
            // Months to come are not paid yet.
            bill->SetPaid(false);
            // Has to follow the date loop, which could otherwise put a shifted payment date back.
            bill->SetPaymentDate(0);
            AddBill(std::move(bill));
            ++made;
        }
    }
    Changed();
    return made;
}

// ---- Lists and lookups ---------------------------------------------------------------------

tVqxList *ContractsList() { return contracts().get(); }

// Returned by reference so that the pointer itself can be replaced or cleared from outside. It
// borrows a contract from the list and does not own it.
TUmowa *&CurrentContract()
{
    static TUmowa *contract = nullptr;
    return contract;
}

namespace {
// The current contract is kept for the run: when the contracts' list is read
// again it is found again by its number.
QString ContractKey(const TUmowa &contract) { return contract.Number(); }
// Runs while static objects are being built, before StartContractLists, which works because the
// pointer is a local static made on first use.
[[maybe_unused]] const bool contractHolderRegistered = [] {
    FindAgainWhenRetired(CurrentContract(), &ContractsList, &ContractKey);
    return true;
}();
} // namespace

// Gives nullptr for an index outside 0 to 3, and also for a valid one while the lists are not
// started.
TVqxStringList *ContractTextList(int index)
{
    if (index < 0 || index >= kTextListCount)
        return nullptr;
    return textLists()[size_t(index)].get();
}

QString NextContractNumber()
{
    QString text;
    NextDocumentNumber(Opcje().NumerUM, ContractsList(), text);
    return text;
}

// Items that are not contracts are passed over, and nullptr is returned when nothing matches or
// the list is not there.
TUmowa *FindContractByNumber(const QString &number)
{
    if (!ContractsList())
        return nullptr;
    return AsContract(ContractsList()->FindFirst(
        [&](tVqxObject *o) {
            const TUmowa *contract = AsContract(o);
            return contract && TextEquals(contract->Number(), number);
        },
        0));
}

TUmowa *ChooseContract(const QString &title)
{
    TStringsWithObjects choices;
    if (tVqxList *list = ContractsList())
        for (qsizetype i = 0; i < list->Count(); ++i)
            if (TUmowa *contract = AsContract(list->GetItem(i)))
                choices.append({contract->OpisHtmlDoListy() + QStringLiteral("<hr>"), contract});
    const int index = PickIndex(choices, title, QStringLiteral(u"Wybierz umowę"), 0);
    // Raised before the assignment, so giving up keeps the former current contract. Callers need
    // no test for nullptr.
    if (index < 0)
        RaiseError(QStringLiteral(u"Nie wybrałeś umowy!"));
    CurrentContract() = static_cast<TUmowa *>(choices[index].Object);
    return CurrentContract();
}

// Two contracts belong to the same person when first name, last name, birth date and PESEL all
// agree; a difference in one of them gives another key.
QString ContractPersonKey(const TUmowa &contract)
{
    const TDane &d = contract.Zleceniobiorca;
    return d.Imie + QLatin1Char(' ') + d.Nazwisko + QLatin1Char(' ') + FormatDateShort(d.DataUrodzenia) +
           QLatin1Char(' ') + d.PESEL;
}

// Adds to what totals already holds, so the caller starts from zeros, as SumContractBills does,
// and can run several contracts into one sum.
void AddBillToTotals(const TRachunekUmowy &bill, TKwotyRachunku &totals)
{
    for (int i = 0; i < krKwotCount; ++i)
        totals[size_t(i)] += bill.Kwoty[size_t(i)];
}

TKwotyRachunku SumContractBills(const TUmowa &contract)
{
    TKwotyRachunku totals{};
    for (int i = 0; i < contract.BillCount(); ++i)
        if (const TRachunekUmowy *bill = contract.Bill(i))
            AddBillToTotals(*bill, totals);
    return totals;
}

bool ContractMatchesFilter(const TUmowa &contract, const TContractFilter &filter)
{
    // Each pair of boxes filters only when one of them is ticked.
    auto pair = [](bool first, bool second, bool isFirst) { return !(first || second) || (isFirst ? first : second); };
    // With just Odzielo ticked, a contract that is not for specific work yields the second box,
    // which is off, and is rejected. With both ticked or neither, all contracts pass.
    if (!pair(filter.Odzielo, filter.Zlecenia, contract.IsSpecificWork()))
        return false;
    if (!pair(filter.Wykonane, filter.NieWykonane, contract.WorkDone()))
        return false;
    if (!pair(filter.Przelewem, filter.Gotowka, contract.ByTransfer()))
        return false;
    // The general text needs to occur in one of four places: contractor, client, subject or
    // number. The separate fields below must each match in their own place, and an empty one
    // matches anything.
    if (!filter.Tekst.isEmpty() && !TextContains(filter.Tekst, DaneToTabRow(contract.Zleceniobiorca)) &&
        !TextContains(filter.Tekst, DaneToTabRow(contract.Zleceniodawca)) &&
        !TextContains(filter.Tekst, contract.Subject()) && !TextContains(filter.Tekst, contract.Number()))
        return false;
    const auto field = [](const QString &text, const QString &value) {
        return text.isEmpty() || TextContains(text, value);
    };
    if (!field(filter.Wykonawca, DaneToTabRow(contract.Zleceniobiorca)) ||
        !field(filter.Zleceniodawca, DaneToTabRow(contract.Zleceniodawca)) ||
        !field(filter.Przedmiot, contract.Subject()) || !field(filter.Numer, contract.Number()))
        return false;
    const TDateTime drawnUp = contract.DrawnUpDate();
    // Both bounds are inclusive, and a bound of 0 is open.
    if (filter.Od != 0 && drawnUp < filter.Od)
        return false;
    if (filter.Do != 0 && drawnUp > filter.Do)
        return false;
    return true;
}

// Replaces the former content of out. Entries point at contracts the list still owns, so they must
// not outlive it. Wstecz turns the order round by putting each match in front.
void FilterContracts(tVqxList &list, TStringsWithObjects &out, const TContractFilter &filter)
{
    out.clear();
    for (qsizetype i = 0; i < list.Count(); ++i) {
        TUmowa *contract = AsContract(list.GetItem(i));
        if (!contract || !ContractMatchesFilter(*contract, filter))
            continue;
        TStringWithObject entry{contract->OpisHtmlDoListy(), contract};
        if (filter.Wstecz)
            out.prepend(entry);
        else
            out.append(entry);
    }
}

// ---- Start-up --------------------------------------------------------------------------------

namespace {

// The book's contracts source: every contract with its contractor, its
// plain short name, its list text and its bills.
void EachContractForBook(const std::function<void(const TUmowaDoKsiazki &)> &each)
{
    tVqxList *list = ContractsList();
    if (!list)
        return;
    for (qsizetype i = 0; i < list->Count(); ++i) {
        TUmowa *contract = AsContract(list->GetItem(i));
        if (!contract)
            continue;
        TUmowaDoKsiazki source;
        source.Dane = contract->Zleceniobiorca;
        source.KrotkaNazwa = HtmlToText(contract->GetKrotkaNazwa());
        source.OpisListy = contract->OpisHtmlDoListy();
        // The bills are gathered when the book calls this, not now, so it sees their state at that
        // moment. The capture is a plain pointer, so the contract has to be alive then.
        source.Rachunki = [contract] {
            QList<TRachunekDoKsiazki> bills;
            for (int b = 0; b < contract->BillCount(); ++b) {
                const TRachunekUmowy *bill = contract->Bill(b);
                if (!bill)
                    continue;
                TRachunekDoKsiazki row;
                row.Zaplacony = bill->Paid();
                row.DataZaplaty = bill->PaymentDate();
                row.Brutto = bill->Amount(krBrutto);
                row.Numer = bill->Number();
                row.OpisListy = bill->OpisHtmlDoListy();
                bills.append(row);
            }
            return bills;
        };
        each(source);
    }
}

} // namespace

void RegisterContractClasses()
{
    RegisterStreamClass(TUmowa::Class, 4166);
    RegisterStreamClass(TRachunekUmowy::Class, 14167);
}

void StartContractLists()
{
    RegisterContractClasses();
    // Lists already made are kept on a repeated start, here and in the loop below, so their
    // content is not lost.
    if (!contracts())
        contracts() = tVqxList::CreateForKind(27);
    RegisterKindNumbering(27, &TOpcje::NumerUM);
    for (int i = 0; i < kTextListCount; ++i)
        if (!textLists()[size_t(i)])
            textLists()[size_t(i)] =
                std::make_unique<TVqxStringList>(QString::fromUtf16(kTextListNames[i]), true, true);
    ZrodlaKsiazki().Umowy.Register(EachContractForBook);
}

// The book's source and the current contract are cleared before the lists go, so neither is left
// referring to contracts that no longer exist. StartContractLists can then build the lists anew.
void FreeContractLists()
{
    ZrodlaKsiazki().Umowy.Register(nullptr);
    CurrentContract() = nullptr;
    for (auto &list : textLists())
        list.reset();
    contracts().reset();
}
