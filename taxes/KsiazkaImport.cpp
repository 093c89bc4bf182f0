#include "taxes/KsiazkaImport.h"

#include "core/ErrorLog.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "core/UiHooks.h"
#include "data/PartyRecord.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/TowaryItem.h"
#include "taxes/Ksiazka.h"
#include "taxes/ZrodlaKsiazki.h"
#include "ui/ListDialogs.h"

#include <QHash>

#include <unordered_map>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString ClosedMonthMessage() { return QStringLiteral(u"Miesiąc jest już zamknięty!"); }

// The hash of the fields the duplicate test compares exactly: the number,
// the description and the amounts (the counterparty is compared on a hit).
size_t EntryKey(const TWpisKsiazki &entry)
{
    size_t seed = qHash(entry.DocumentNumber());
    seed = qHashMulti(seed, entry.Description());
    for (int column = kkSprzedazTowarow; column <= kkInne; ++column)
        seed = qHashMulti(seed, entry.Amount(TKolumnaKsiazki(column)).Units());
    return seed;
}

// The entry column of a line's book code on the document's side.
TKolumnaKsiazki ColumnOfCode(bool purchase, int code)
{
    if (purchase) {
        switch (code) {
        case 1:
        case 2:
        case 3:
            return kkZakupTowarow;
        case 4:
            return kkKosztyUboczne;
        case 5:
            return kkReprezentacjaReklama;
        case 6:
            return kkWynagrodzenia;
        case 7:
            return kkPozostaleWydatki;
        default:
            return kkInne;
        }
    }
    switch (code) {
    case 2:
        return kkPozostalePrzychody;
    case 8:
        return kkInne;
    default:
        return kkSprzedazTowarow;
    }
}

std::unique_ptr<TWpisKsiazki> NewCandidate()
{
    auto entry = std::make_unique<TWpisKsiazki>();
    entry->SetAutomatic(true);
    return entry;
}

void AddToColumn(TWpisKsiazki &entry, TKolumnaKsiazki column, Money value)
{
    entry.SetAmount(column, entry.Amount(column) + value);
}

// Refuses a closed month: the error when interactive, false when quiet.
bool OpenForImport(const TMiesiacKsiazka &month, bool quiet)
{
    if (!month.Closed())
        return true;
    if (!quiet)
        RaiseError(ClosedMonthMessage());
    return false;
}

// The start of an import: false for no month or a closed one in a quiet
// import (an interactive one is refused); the progress text shown.
bool StartImport(bool quiet, TMiesiacKsiazka *month, const QString &progress)
{
    if (!month || !OpenForImport(*month, quiet))
        return false;
    UiHooks().SetProgressText(progress);
    return true;
}

// The end of an import: the progress cleared and, unless quiet, the summary
// with the count. The count. The imports' reports only tell what was done:
// they lead with '%', which shows them with OK alone.
int FinishImport(bool quiet, const QString &summary, int added)
{
    UiHooks().ClearProgress();
    if (!quiet)
        UiHooks().MessageDialog(summary + QString::number(added));
    return added;
}

// A slot's source must be there, quiet or not.
template <class Slot> const Slot &RequireSource(const Slot &slot)
{
    if (!slot.IsRegistered())
        RaiseServiceUnavailable(slot.Description());
    return slot;
}

// The walk of one document list: documents of the month that pass the
// filter become candidates.
int ImportDocuments(bool quiet, TMiesiacKsiazka *month, tVqxList *list,
                    const std::function<bool(const TCustomFaktura &)> &considered, const QString &summary)
{
    if (!StartImport(quiet, month, QStringLiteral("Zasysam faktury")))
        return 0;
    TAutomaticEntries entries(*month);
    const TDateTime monthDate = month->MonthStart();
    int added = 0;
    const qsizetype count = list ? list->Count() : 0;
    for (qsizetype i = 0; i < count; ++i) {
        auto *document = dynamic_cast<TCustomFaktura *>(list->RawItem(i));
        if (!document || !considered(*document) || !IsSameMonth(document->GetKpirBookingDate(), monthDate))
            continue;
        auto candidate = NewCandidate();
        bool filled = false;
        try {
            RefuseImportWithoutRate(*document);
            document->CheckAmounts();
            filled = FillFromInvoice(*candidate, *document);
        } catch (const EAmountOutOfRange &e) {
            RefuseImportedDocument(*document, e);
        }
        if (filled) {
            added += entries.Add(std::move(candidate)) ? 1 : 0;
            continue;
        }
        if (quiet)
            continue;
        if (!UiHooks().MessageDialog(QStringLiteral(u"Uwaga: Dla tej faktury nie udało mi się zassać żadnych "
                                                    u"danych! Sprawdź definicje pozycji faktury. Czy chcesz teraz "
                                                    u"to zrobić?\r\n") +
                                     document->OpisHtmlDoListy()))
            continue;
        if (document->Edytuj()) {
            UiHooks().MessageDialog(QStringLiteral(u"*Uruchom zasysanie ponownie, aby zobaczyć zmiany!"));
            break;
        }
    }
    return FinishImport(quiet, summary, added);
}

// Runs one record's part of a walk; an error skips that record only (it is
// logged) and the walk goes on.
template <class F> void SkippingErrors(F &&f)
{
    try {
        f();
    } catch (const EVqxIntBreak &) {
        throw;
    } catch (const Exception &e) {
        LogError(QStringLiteral("ERR: ") + e.Message());
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Filling entries

bool FillFromInvoice(TWpisKsiazki &entry, TCustomFaktura &document)
{
    const bool purchase = document.IsZakup();
    if (!purchase && !document.IsSprzedaz())
        return false;
    entry.SetAutomatic(true);
    entry.Dane = document.DaneKontrahenta;
    entry.SetDescription(document.GetLineNamesText());
    entry.SetDocumentNumber(document.Number());
    entry.SetRemarks(document.IsFaVATmarza() ? QStringLiteral(u"marża") : QString());
    const TDateTime bookDate = document.GetKpirBookingDate();
    entry.SetEntryDate(bookDate);
    entry.SetEventDate(bookDate);
    entry.SetFromVatInvoice(document.VatInvoice());
    if (document.IsFakturaZakupowa() && document.PurchaseVatKind() == kzNieKsieguj)
        return false;
    const int defaultCode = purchase ? Opcje().DomyslnaKsiazkaZakup : Opcje().DomyslnaKsiazkaSprzedaz;
    // The parts add up to the document's złoty figures as the invoice and
    // the VAT register show them, however the lines are split by column; a
    // final invoice's are those of the whole sale, its advances' deductions
    // left out (the advances booked nothing).
    const QList<Money> values = document.SaleLineValuesPln();
    for (qsizetype i = 0; i < document.LineCount(); ++i) {
        TTowaryItem *line = document.Line(i);
        if (!line)
            continue;
        const Money value = values[i];
        // The default written into the line marks it, and through it the
        // document's list, changed: the document is saved with its code.
        if (line->BookColumn() == 0 && defaultCode != 0)
            line->SetBookColumn(defaultCode);
        AddToColumn(entry, ColumnOfCode(purchase, line->BookColumn()), value);
    }
    return true;
}

bool FillFromContractBill(TWpisKsiazki &entry, const TUmowaDoKsiazki &contract, const TRachunekDoKsiazki &bill)
{
    if (!bill.Zaplacony || !contract.JestUmowa)
        return false;
    entry.SetAutomatic(true);
    entry.Dane = contract.Dane;
    entry.SetDescription(contract.KrotkaNazwa);
    entry.SetDocumentNumber(bill.Numer);
    entry.SetRemarks(QString());
    entry.SetEntryDate(bill.DataZaplaty);
    entry.SetEventDate(bill.DataZaplaty);
    entry.SetFromVatInvoice(false);
    AddToColumn(entry, kkWynagrodzenia, bill.Brutto);
    return true;
}

// ---------------------------------------------------------------------------
// The duplicate test

bool SameAutomaticEntry(const TWpisKsiazki &a, const TWpisKsiazki &b)
{
    if (a.DocumentNumber() != b.DocumentNumber() || a.Description() != b.Description())
        return false;
    for (int column = kkSprzedazTowarow; column <= kkInne; ++column)
        if (a.Amount(TKolumnaKsiazki(column)) != b.Amount(TKolumnaKsiazki(column)))
            return false;
    return a.RevenueTotal() == b.RevenueTotal() && a.ExpenseTotal() == b.ExpenseTotal() && DaneEqual(a.Dane, b.Dane);
}

bool HasSameAutomaticEntry(const TMiesiacKsiazka &month, const TWpisKsiazki &candidate)
{
    for (qsizetype i = 0; i < month.EntryCount(); ++i) {
        const TWpisKsiazki *entry = month.Entry(i);
        if (entry && entry != &candidate && entry->Automatic() && SameAutomaticEntry(*entry, candidate))
            return true;
    }
    return false;
}

struct TAutomaticEntries::TIndex {
    std::unordered_multimap<size_t, const TWpisKsiazki *> Entries;
    void Add(const TWpisKsiazki &entry) { Entries.emplace(EntryKey(entry), &entry); }
};

TAutomaticEntries::TAutomaticEntries(TMiesiacKsiazka &month) : m_month(month) {}
TAutomaticEntries::~TAutomaticEntries() = default;

bool TAutomaticEntries::Contains(const TWpisKsiazki &candidate)
{
    if (!m_index) {
        m_index = std::make_unique<TIndex>();
        m_index->Entries.reserve(size_t(m_month.EntryCount()));
        for (qsizetype i = 0; i < m_month.EntryCount(); ++i)
            if (const TWpisKsiazki *entry = m_month.Entry(i); entry && entry->Automatic())
                m_index->Add(*entry);
    }
    auto [first, last] = m_index->Entries.equal_range(EntryKey(candidate));
    for (auto it = first; it != last; ++it)
        if (SameAutomaticEntry(*it->second, candidate))
            return true;
    return false;
}

bool TAutomaticEntries::Add(std::unique_ptr<TWpisKsiazki> candidate)
{
    if (!candidate || Contains(*candidate))
        return false;
    TWpisKsiazki *added = m_month.AddEntry(std::move(candidate));
    if (added && added->Automatic())
        m_index->Add(*added);
    return added != nullptr;
}

int DeleteAutomaticEntries(TMiesiacKsiazka &month, bool quiet)
{
    if (month.Closed())
        return 0;
    int removed = 0;
    if (tVqxList *list = month.Wpisy.IfMade()) {
        for (qsizetype i = list->RawCount() - 1; i >= 0; --i) {
            const TWpisKsiazki *entry = month.Entry(i);
            if (entry && entry->Automatic()) {
                std::unique_ptr<TVqxPersistent> freed = list->Delete(i);
                ++removed;
            }
        }
    }
    if (removed > 0 && !quiet)
        UiHooks().MessageDialog(QStringLiteral(u"%Usunąłem wpisy automatyczne z tego miesiąca.\r\nIlość usuniętych "
                                               u"wpisów: ") +
                                QString::number(removed) + QStringLiteral(u", pozostało: ") +
                                QString::number(month.EntryCount()));
    month.Changed();
    return removed;
}

// ---------------------------------------------------------------------------
// The imports

int ImportSales(bool quiet, TMiesiacKsiazka *month)
{
    // A receipt is booked whatever its pro-forma flag says. An advance is no
    // revenue until the goods are delivered: the final invoice books the
    // whole sale, so an advance invoice is left out.
    return ImportDocuments(
        quiet, month, InvoicesList(),
        [](const TCustomFaktura &d) { return (!d.ProForma() || d.IsParagon()) && !d.AdvanceInvoice(); },
        QStringLiteral(u"%Zassałem sprzedaż.\r\nIlość nowych wpisów: "));
}

int ImportPurchases(bool quiet, TMiesiacKsiazka *month)
{
    return ImportDocuments(
        quiet, month, PurchasesList(), [](const TCustomFaktura &d) { return d.PurchaseVatKind() != kzNieKsieguj; },
        QStringLiteral(u"%Zassałem zakupy.\r\nIlość nowych wpisów: "));
}

int ImportContractWages(bool quiet, TMiesiacKsiazka *month)
{
    const auto &contracts = RequireSource(ZrodlaKsiazki().Umowy);
    if (!StartImport(quiet, month, QStringLiteral("Zasysam umowy")))
        return 0;
    TAutomaticEntries entries(*month);
    const TDateTime monthDate = month->MonthStart();
    int added = 0;
    contracts([&](const TUmowaDoKsiazki &contract) {
        SkippingErrors([&] {
            const QList<TRachunekDoKsiazki> bills = contract.Rachunki ? contract.Rachunki() : QList<TRachunekDoKsiazki>();
            for (const TRachunekDoKsiazki &bill : bills) {
                if (!bill.Zaplacony || !IsSameMonth(bill.DataZaplaty, monthDate))
                    continue;
                auto candidate = NewCandidate();
                if (FillFromContractBill(*candidate, contract, bill))
                    added += entries.Add(std::move(candidate)) ? 1 : 0;
                else if (!quiet)
                    UiHooks().MessageDialog(QStringLiteral(u"!Uwaga: Dla tego rachunku do umowy nie udało mi się "
                                                           u"zassać żadnych danych!\r\n") +
                                            bill.OpisListy + kCrLf + contract.OpisListy);
            }
        });
    });
    return FinishImport(quiet, QStringLiteral(u"%Zassałem wynagrodzenia.\r\nIlość nowych wpisów: "), added);
}

int ImportMileageCosts(bool quiet, TMiesiacKsiazka *month)
{
    const auto &cars = RequireSource(ZrodlaKsiazki().Pojazdy);
    // The same progress text as the contracts' import.
    if (!StartImport(quiet, month, QStringLiteral("Zasysam umowy")))
        return 0;
    TAutomaticEntries entries(*month);
    const TDateTime lastDay = LastDayOfMonth(month->MonthStart());
    int added = 0;
    cars([&](const TPojazdDoKsiazki &car) {
        SkippingErrors([&] {
            if (!car.CarMonthRecord)
                return;
            const TMiesiacPojazdu record = car.CarMonthRecord(month->Year(), month->Month());
            if (!record.Zamkniety || record.DoZaksiegowania == Money())
                return;
            auto candidate = NewCandidate();
            candidate->Dane = car.Dane;
            candidate->SetDescription(QStringLiteral(u"Koszty użytkowania pojazdu ") + car.Nazwa +
                               QStringLiteral(u" wg ewidencji przebiegu"));
            candidate->SetEntryDate(lastDay);
            candidate->SetEventDate(lastDay);
            candidate->SetAmount(kkPozostaleWydatki, record.DoZaksiegowania);
            added += entries.Add(std::move(candidate)) ? 1 : 0;
        });
    });
    return FinishImport(quiet, QStringLiteral(u"%Zassałem kilometrówkę.\r\nIlość nowych wpisów: "), added);
}

// ---------------------------------------------------------------------------
// The combined import

void ImportCombined(TDateTime date, const std::function<void()> &refresh)
{
    TMiesiacKsiazka *month = GetKsiazka().GetMonth(date, true, true);
    if (month->Closed())
        RaiseError(ClosedMonthMessage());

    struct TSource {
        const char16_t *Caption;
        const char16_t *Option;
    };
    static constexpr TSource kSources[] = {
        {u"Sprzedaż", u"Zasysanie-Sprzedaż"},
        {u"Zakupy", u"Zasysanie-Zakupy"},
        {u"Składki ZUS", u"Zasysanie-ZUS"},
        {u"Wynagrodzenia wypłacone w miesiącu", u"Zasysanie-Wynagrodzenia"},
        {u"Kilometrówka", u"Zasysanie-Kilometrówka"},
        {u"Najpierw usuń wpisy automatyczne (zalecane!)", u"Zasysanie-Auto"},
    };
    constexpr int kSourceCount = int(std::size(kSources));
    TCheckBoxRequest request;
    request.Caption = QStringLiteral("Zasysanie");
    for (int i = 0; i < kSourceCount; ++i) {
        request.BoxCaption[size_t(i)] = QString::fromUtf16(kSources[i].Caption);
        request.State[size_t(i)] = ReadOptionBool(QString::fromUtf16(kSources[i].Option), true);
    }
    const TCheckBoxResult chosen = CheckBoxDialog(request);
    if (!chosen.OK)
        return;
    auto ticked = [&](int i) { return chosen.State[size_t(i)]; };

    const int deleted = ticked(5) ? DeleteAutomaticEntries(*month, true) : 0;
    // Each source's count, or "niedostępne" for a ticked source whose
    // subsystem is not there.
    QString counts[5];
    int added = 0;
    auto run = [&](int i, bool available, const std::function<int()> &import) {
        if (!ticked(i)) {
            counts[i] = QStringLiteral("0");
            return;
        }
        if (!available) {
            counts[i] = QStringLiteral(u"niedostępne");
            return;
        }
        const int n = import();
        added += n;
        counts[i] = QString::number(n);
    };
    run(0, true, [&] { return ImportSales(true, month); });
    run(1, true, [&] { return ImportPurchases(true, month); });
    run(2, true, [&] { return ImportZusDeduction(true, month) ? 1 : 0; });
    run(3, ZrodlaKsiazki().Umowy.IsRegistered(), [&] { return ImportContractWages(true, month); });
    run(4, ZrodlaKsiazki().Pojazdy.IsRegistered(), [&] { return ImportMileageCosts(true, month); });
    if (refresh)
        refresh();
    for (int i = 0; i < kSourceCount; ++i)
        WriteOptionBool(QString::fromUtf16(kSources[i].Option), ticked(i));

    UiHooks().MessageDialog(
        QStringLiteral(u"%Zakończyłem zasysanie. Wynik: ") + QString::number(added - deleted) + kCrLf +
        QStringLiteral(u"Ilość usuniętych starych wpisów: ") + QString::number(deleted) + kCrLf +
        QStringLiteral(u"Ilość dodanych nowych wpisów: ") + QString::number(added) + kCrLf +
        QStringLiteral(u"- w tym:") + kCrLf + QStringLiteral(u"  - przychody ze sprzedaży: ") + counts[0] + kCrLf +
        QStringLiteral(u"  - koszty z zakupów: ") + counts[1] + kCrLf + QStringLiteral(u"  - składki ZUS: ") +
        counts[2] + kCrLf + QStringLiteral(u"  - wynagrodzenia z umów: ") + counts[3] + kCrLf +
        QStringLiteral(u"  - kilometrówka: ") + counts[4]);
}
