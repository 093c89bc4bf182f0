#include "taxes/KsiazkaImport.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorLog.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "core/UiHooks.h"
#include "data/PartyRecord.h"
#include "documents/DocumentIdentity.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/TowaryItem.h"
#include "taxes/Ksiazka.h"
#include "taxes/MiesiacRejestru.h"
#include "taxes/ZassaneWpisyKsiazki.h"
#include "taxes/ZrodlaKsiazki.h"
#include "ui/ListDialogs.h"

#include <QHash>

#include <unordered_map>
#include <unordered_set>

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
// with the count and what else the import changed, in one message. The
// count. The imports' reports only tell what was done: they lead with '%',
// which shows them with OK alone.
int FinishImport(bool quiet, const QString &summary, int added, const TBookImportReport &report = {})
{
    UiHooks().ClearProgress();
    if (!quiet) {
        QString text = summary + QString::number(added);
        if (!report.IsEmpty())
            text += kCrLf + kCrLf + report.Text();
        UiHooks().MessageDialog(text);
    }
    return added;
}

// A slot's source must be there, quiet or not.
template <class Slot> const Slot &RequireSource(const Slot &slot)
{
    if (!slot.IsRegistered())
        RaiseServiceUnavailable(slot.Description());
    return slot;
}

// Whether an entry imported before entries kept their source stands for the
// candidate's document: the same number (ignoring case, never an empty one)
// and counterparty, on the document's side of the book.
bool StandsForDocument(const TWpisKsiazki &legacy, const TWpisKsiazki &candidate, TZrodloWpisu side)
{
    if (candidate.DocumentNumber().isEmpty() ||
        legacy.DocumentNumber().compare(candidate.DocumentNumber(), Qt::CaseInsensitive) != 0 ||
        !DaneEqual(legacy.Dane, candidate.Dane))
        return false;
    return side == zwSprzedaz ? legacy.CostTotal() == Money() : legacy.RevenueTotal() == Money();
}

// The walk of one document list: documents of the month that pass the
// filter become candidates, each brought in by its key (TZassaneWpisyKsiazki);
// after a whole walk the month's entries of documents not taken in, and the
// book's entries of documents gone (neither on the list nor in the archive),
// are removed. gone is the reason given for those.
int ImportDocuments(bool quiet, TMiesiacKsiazka *month, tVqxList *list, tVqxList *archive, TZrodloWpisu side,
                    const std::function<bool(const TCustomFaktura &)> &considered, const QString &summary,
                    const QString &gone, TBookImportReport *report)
{
    if (!StartImport(quiet, month, QStringLiteral("Zasysam faktury")))
        return 0;
    if (!list)
        return FinishImport(quiet, summary, 0);
    TBookImportReport own;
    TBookImportReport &told = report ? *report : own;
    TZassaneWpisyKsiazki entries(*month, side, told, [side](const TWpisKsiazki &legacy, const TWpisKsiazki &c) {
        return StandsForDocument(legacy, c, side);
    }, QStringLiteral(u"ten sam dokument był wpisany drugi raz"));
    TDocumentKeys keys(*list, entries.LargestKey());
    // Read before anything changes, and only when some entry's document is
    // not on the list, or is one of another number there: an archive that
    // cannot be read stops the import with the book as it was. Its keys are
    // never given to a new document.
    std::unordered_set<qint32> archived;
    if (archive && entries.HasEntryWhere([&keys](qint32 key, const TWpisKsiazki &entry) {
            return NeedsArchiveToTell(entry.DocumentNumber(), keys.Holder(key));
        })) {
        archived = ArchivedKeys(*archive);
        for (const qint32 key : archived)
            keys.Reserve(key);
    }
    entries.SetDocuments(keys, archived);
    RaiseDocumentKeyMark(keys.Largest());
    const TMonthSpan span(month->MonthStart());
    int added = 0;
    bool whole = true;
    WalkImportedList(list, [&](TVqxPersistent *item) {
        auto *document = dynamic_cast<TCustomFaktura *>(item);
        if (!document || !considered(*document) || !span.Contains(document->GetKpirBookingDate()))
            return true;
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
            const qint32 key = keys.KeyOf(*document);
            candidate->SetSource(side);
            candidate->SetSourceKey(key);
            candidate->SetImportedPrint(candidate->ImportPrint());
            const TDateTime date = document->GetKpirBookingDate();
            added += entries.Take(key, std::move(candidate),
                                  QStringLiteral(u"dokument ma teraz datę %1 i jest wpisany w miesiącu %2")
                                      .arg(FormatDateShort(date), FormatDateTime(u"mmmm yyyy", date)));
            return true;
        }
        if (quiet)
            return true;
        if (!UiHooks().MessageDialog(QStringLiteral(u"Uwaga: Dla tej faktury nie udało mi się zassać żadnych "
                                                    u"danych! Sprawdź definicje pozycji faktury. Czy chcesz teraz "
                                                    u"to zrobić?\r\n") +
                                     document->OpisHtmlDoListy()))
            return true;
        if (document->Edytuj()) {
            UiHooks().MessageDialog(QStringLiteral(u"*Uruchom zasysanie ponownie, aby zobaczyć zmiany!"));
            whole = false;
            return false;
        }
        return true;
    });
    // A walk stopped half-way took in only part of the month: nothing is
    // removed for the documents it did not reach.
    if (whole) {
        entries.RemoveNotTaken([&](qint32 key) -> QString {
            const TCustomFaktura *document = keys.Holder(key);
            if (!document)
                return QString(); // gone or archived: below
            const TDateTime date = document->GetKpirBookingDate();
            return span.Contains(date)
                       ? QStringLiteral(u"dokumentu nie zasysa się już do książki")
                       : QStringLiteral(u"dokument ma teraz datę %1: zassij go w miesiącu %2")
                             .arg(FormatDateShort(date), FormatDateTime(u"mmmm yyyy", date));
        });
        entries.RemoveGone([&](qint32 key) { return !keys.Holder(key) && !archived.contains(key); }, gone);
    }
    for (TMiesiacKsiazka *other : entries.OtherMonthsChanged())
        other->RenumberEntries();
    return FinishImport(quiet, summary, added, told);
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

QString TBookImportReport::Text() const
{
    QStringList parts;
    if (!Replaced.isEmpty())
        parts << QStringLiteral(u"Te wpisy zassane wcześniej nie zgadzały się już ze swoimi dokumentami lub "
                                u"składkami: zostały zastąpione takimi, jakie są teraz.") +
                     kCrLf + Replaced.join(kCrLf);
    if (!Removed.isEmpty())
        parts << QStringLiteral(u"Te wpisy zassane wcześniej zostały usunięte z książki:") + kCrLf +
                     Removed.join(kCrLf);
    if (!LeftClosed.isEmpty())
        parts << QStringLiteral(u"Te wpisy zostały w zamkniętych miesiącach, choć nie zgadzają się już ze swoimi "
                                u"dokumentami lub składkami: otwórz tamten miesiąc i zassij go ponownie, a jeśli "
                                u"jego zaliczka lub zeznanie są już złożone, skoryguj je.") +
                     kCrLf + LeftClosed.join(kCrLf);
    if (!LeftArchived.isEmpty())
        parts << LeftToArchivedText() + kCrLf + LeftArchived.join(kCrLf);
    return parts.join(kCrLf + kCrLf);
}

// ---------------------------------------------------------------------------
// The imports

int ImportSales(bool quiet, TMiesiacKsiazka *month, TBookImportReport *report)
{
    // A receipt is booked whatever its pro-forma flag says. An advance is no
    // revenue until the goods are delivered: the final invoice books the
    // whole sale, so an advance invoice is left out. Sales moved to the
    // archive stay as they were booked.
    return ImportDocuments(
        quiet, month, month ? InvoicesList() : nullptr, month ? InvoiceArchiveList() : nullptr, zwSprzedaz,
        [](const TCustomFaktura &d) { return (!d.ProForma() || d.IsParagon()) && !d.AdvanceInvoice(); },
        QStringLiteral(u"%Zassałem sprzedaż.\r\nIlość nowych wpisów: "),
        QStringLiteral(u"zassany dokument usunięto (nie ma go ani na liście faktur, ani w archiwum)"), report);
}

int ImportPurchases(bool quiet, TMiesiacKsiazka *month, TBookImportReport *report)
{
    return ImportDocuments(
        quiet, month, month ? PurchasesList() : nullptr, nullptr, zwZakup,
        [](const TCustomFaktura &d) { return d.PurchaseVatKind() != kzNieKsieguj; },
        QStringLiteral(u"%Zassałem zakupy.\r\nIlość nowych wpisów: "),
        QStringLiteral(u"zassany dokument usunięto (nie ma go na liście zakupów)"), report);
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
                candidate->SetSource(zwWynagrodzenie);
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
            candidate->SetSource(zwKilometrowka);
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
    // What the imports changed beside what they added, told in the summary.
    TBookImportReport report;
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
    run(0, true, [&] { return ImportSales(true, month, &report); });
    run(1, true, [&] { return ImportPurchases(true, month, &report); });
    run(2, true, [&] { return ImportZusDeduction(true, month, &report); });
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
        QStringLiteral(u"  - kilometrówka: ") + counts[4] + (report.IsEmpty() ? QString() : kCrLf + kCrLf + report.Text()));
}
