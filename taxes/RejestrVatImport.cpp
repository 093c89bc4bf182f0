#include "taxes/RejestrVatImport.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "core/VatRates.h"
#include "data/PartyRecord.h"
#include "data/PartyTexts.h"
#include "documents/DocumentIdentity.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/SmallDocuments.h"
#include "documents/TowaryItem.h"
#include "taxes/MiesiacRejestru.h"
#include "taxes/RejestrVat.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

// Whether an entry imported before documents had keys states the row's
// figures (the amounts the sums read, the date and the flags): it is then
// taken over for the row, else replaced.
bool StatesSameFigures(const TWpisVAT &present, const TWpisVAT &candidate)
{
    return present.Net() == candidate.Net() && present.Vat() == candidate.Vat() &&
           present.DocDate() == candidate.DocDate() && present.Export() == candidate.Export() &&
           present.IntraCommunity() == candidate.IntraCommunity();
}

TCustomFaktura *AsDocument(TVqxPersistent *item)
{
    return item && item->InheritsFrom(TCustomFaktura::Class) ? static_cast<TCustomFaktura *>(item) : nullptr;
}

// One import's dealings with the register's entries of its class: the live
// imported entries by document key in every month, those of the month
// without a key by number, title and rate, and what was struck out or left
// on the way, told at the end.
class TImportedEntries {
public:
    TImportedEntries(TMiesiacVAT &month, const TVqxClass &type) : m_month(month), m_type(type)
    {
        const auto take = [this](TMiesiacVAT &m) {
            for (qsizetype i = 0; i < m.EntryCount(); ++i) {
                TWpisVAT *entry = m.Entry(i);
                if (!entry)
                    continue;
                m_largestKey = std::max(m_largestKey, entry->DocumentKey());
                if (&entry->ClassType() != &m_type || !entry->Automatic() || entry->StruckOut())
                    continue;
                if (entry->DocumentKey() != 0)
                    m_keyed.emplace(entry->DocumentKey(), TPlaced{&m, entry, m_keyed.size()});
                else if (&m == &m_month)
                    m_unkeyed.emplace(UnkeyedHash(*entry), entry);
            }
        };
        if (TRejestrVAT *reg = month.Rejestr()) {
            for (qsizetype i = 0; i < reg->MonthCount(); ++i)
                if (TMiesiacVAT *m = reg->MonthAt(i))
                    take(*m);
        } else {
            take(month);
        }
    }

    qint32 LargestKey() const { return m_largestKey; }

    // Whether the archive is needed to tell whose a live entry is: one, in
    // any month, bears a key that no document of the list holds (its
    // document deleted, moved to the archive, or made again from nothing),
    // or one that a document of another number holds (renumbered, or given
    // the key of an archived document by an earlier version).
    bool NeedsArchive(const TDocumentKeys &keys) const
    {
        return std::any_of(m_keyed.begin(), m_keyed.end(), [&keys](const auto &placed) {
            return NeedsArchiveToTell(placed.second.Entry->Number(), keys.Holder(placed.first));
        });
    }

    // The keys the archive's documents hold (read only when NeedsArchive).
    void SetArchived(const std::unordered_set<qint32> *archived) { m_archived = archived; }

    // Brings the document's rows in: each row's entry kept when it was made
    // from the same figures, else the row entered anew and the entry struck
    // out; the document's entries at a rate it no longer has, and those in
    // other months, struck out. The number of entries added.
    int Take(const TCustomFaktura &document, qint32 key, std::vector<std::unique_ptr<TWpisVAT>> rows)
    {
        m_taken.insert(key);
        // Kept only for the month's entries without a key (StrikeOutLeftOver).
        if (!m_unkeyed.empty())
            m_takenNumbers.emplace(document.Number().toCaseFolded(), &document);
        std::vector<TPlaced> own;
        const auto [first, last] = m_keyed.equal_range(key);
        for (auto it = first; it != last; ++it)
            if (OwnedBy(*it->second.Entry, document))
                own.push_back(it->second);
        std::sort(own.begin(), own.end(), [](const TPlaced &a, const TPlaced &b) { return a.Order < b.Order; });
        std::vector<bool> matched(own.size(), false);
        int added = 0;
        for (std::unique_ptr<TWpisVAT> &row : rows) {
            TWpisVAT *present = nullptr;
            for (size_t i = 0; i < own.size() && !present; ++i)
                if (!matched[i] && own[i].Month == &m_month && IsSameImported(*own[i].Entry, *row)) {
                    matched[i] = true;
                    present = own[i].Entry;
                }
            if (present) {
                if (present->ImportedPrint() == row->ImportedPrint())
                    continue;
                StrikeOut(m_month, *present, QStringLiteral("dokument zmieniony"));
            } else if (TWpisVAT *unkeyed = TakeUnkeyed(*row)) {
                if (StatesSameFigures(*unkeyed, *row)) {
                    unkeyed->SetDocumentKey(key);
                    unkeyed->SetImportedPrint(row->ImportedPrint());
                    continue;
                }
                StrikeOut(m_month, *unkeyed, QStringLiteral("dokument zmieniony"));
            }
            if (m_month.AddEntry(std::move(row)))
                ++added;
        }
        for (size_t i = 0; i < own.size(); ++i) {
            if (matched[i])
                continue;
            TPlaced &p = own[i];
            if (p.Month == &m_month)
                StrikeOut(m_month, *p.Entry, QStringLiteral(u"dokument nie ma już tej stawki"));
            else if (p.Month->Closed())
                m_leftClosed << EntryText(*p.Month, *p.Entry);
            else
                StrikeOut(*p.Month, *p.Entry, MovedText(*p.Entry, document, document.GetVatBookingDate()));
        }
        return added;
    }

    // After the walk: the month's entries of documents the walk did not take
    // in (moved to another month, or no longer taken: a pro-forma, a
    // purchase not booked for VAT) are struck out; so are the entries
    // without a key that a document of the same number and contractor taken
    // in did not take over (a rate it no longer has). Then, in every month,
    // the entries whose document neither the list nor the archive holds any
    // longer (deleted: a document made again in its place is another one)
    // are struck out with the reason gone, or named where the month is
    // closed; entries of documents moved to the archive are left as they
    // are, as booked.
    void StrikeOutLeftOver(const TDocumentKeys &keys, const TMonthSpan &span,
                           const std::unordered_set<qint32> &archived, const QString &gone)
    {
        for (qsizetype i = 0; i < m_month.EntryCount(); ++i) {
            TWpisVAT *entry = m_month.Entry(i);
            if (!entry || &entry->ClassType() != &m_type || !entry->Automatic() || entry->StruckOut())
                continue;
            if (const qint32 key = entry->DocumentKey(); key != 0) {
                const TCustomFaktura *document = m_taken.contains(key) ? nullptr : keys.Holder(key);
                if (!document || !OwnedBy(*entry, *document))
                    continue;
                const TDateTime date = document->GetVatBookingDate();
                StrikeOut(m_month, *entry,
                          span.Contains(date) ? QStringLiteral(u"dokumentu nie zasysa się już do rejestru VAT")
                                              : MovedText(*entry, *document, date) +
                                                    QStringLiteral(u": zassij go w miesiącu %1")
                                                        .arg(FormatDateTime(u"mmmm yyyy", date)));
                continue;
            }
            const auto [first, last] = m_takenNumbers.equal_range(entry->Number().toCaseFolded());
            for (auto it = first; it != last; ++it)
                if (DaneEqual(entry->Dane, it->second->DaneKontrahenta)) {
                    StrikeOut(m_month, *entry, QStringLiteral(u"dokument nie ma już tej stawki"));
                    break;
                }
        }
        std::vector<TPlaced> orphans;
        for (const auto &[key, placed] : m_keyed)
            if (!placed.Entry->StruckOut() && !m_taken.contains(key) && !keys.Holder(key) &&
                !archived.contains(key))
                orphans.push_back(placed);
        std::sort(orphans.begin(), orphans.end(),
                  [](const TPlaced &a, const TPlaced &b) { return a.Order < b.Order; });
        for (const TPlaced &p : orphans) {
            if (p.Month->Closed())
                m_goneClosed << EntryText(*p.Month, *p.Entry);
            else
                StrikeOut(*p.Month, *p.Entry, gone);
        }
    }

    // One message of what was struck out and what was left in a closed month.
    void Tell() const
    {
        QStringList parts;
        if (!m_struck.isEmpty())
            parts << QStringLiteral(u"Te wpisy zassane wcześniej nie zgadzają się już ze swoimi dokumentami: zostały "
                                    u"anulowane (są skreślone i nie wchodzą do sum), a dokumenty tego miesiąca "
                                    u"wpisane tak, jak są teraz.") +
                         kCrLfText + m_struck.join(kCrLfText);
        if (!m_leftClosed.isEmpty())
            parts << QStringLiteral(u"Te wpisy zostały w zamkniętych miesiącach, choć ich dokumenty mają teraz datę "
                                    u"VAT w tym miesiącu i są tu wpisane: otwórz tamten miesiąc i zassij go ponownie, "
                                    u"a jeśli jego deklaracja jest już złożona, skoryguj ją.") +
                         kCrLfText + m_leftClosed.join(kCrLfText);
        if (!m_leftArchived.isEmpty())
            parts << LeftToArchivedText() + kCrLfText + m_leftArchived.join(kCrLfText);
        if (!m_goneClosed.isEmpty())
            parts << QStringLiteral(u"Te wpisy zostały w zamkniętych miesiącach, choć ich dokumentów nie ma już ani "
                                    u"na liście, ani w archiwum: otwórz tamten miesiąc i zassij go ponownie, a jeśli "
                                    u"jego deklaracja jest już złożona, skoryguj ją.") +
                         kCrLfText + m_goneClosed.join(kCrLfText);
        // Only told: what was struck out stays struck out, so OK alone.
        if (!parts.isEmpty())
            UiHooks().MessageDialog(QStringLiteral("%") + parts.join(kCrLfText + kCrLfText));
    }

private:
    struct TPlaced {
        TMiesiacVAT *Month;
        TWpisVAT *Entry;
        size_t Order; // the register's order: months as made, entries as listed
    };

    static bool SameNumber(const TWpisVAT &entry, const TCustomFaktura &document)
    {
        return SameDocumentNumber(entry.Number(), document);
    }

    // Whether the entry is the document's own, made from it (EntryOwnedBy).
    // An entry that is not is left as it is, and named once.
    bool OwnedBy(const TWpisVAT &entry, const TCustomFaktura &document)
    {
        if (!m_archived || EntryOwnedBy(entry.Number(), entry.DocumentKey(), document, *m_archived))
            return true;
        const QString text = EntryText(MonthOf(entry), entry) +
                             QStringLiteral(u" — ten sam klucz ma %1").arg(document.Number());
        if (!m_leftArchived.contains(text))
            m_leftArchived << text;
        return false;
    }

    // The month of a live keyed entry (the import's month for any other).
    const TMiesiacVAT &MonthOf(const TWpisVAT &entry) const
    {
        const auto [first, last] = m_keyed.equal_range(entry.DocumentKey());
        for (auto it = first; it != last; ++it)
            if (it->second.Entry == &entry)
                return *it->second.Month;
        return m_month;
    }

    // Why an entry of the document's is struck out when the document's VAT
    // date lies in another month: with the document's number when the
    // entry bears another one (so the user sees which document it is now).
    static QString MovedText(const TWpisVAT &entry, const TCustomFaktura &document, TDateTime date)
    {
        if (SameNumber(entry, document))
            return QStringLiteral(u"dokument ma teraz datę VAT %1").arg(FormatDateShort(date));
        return QStringLiteral(u"dokument tego wpisu ma teraz numer %1 i datę VAT %2")
            .arg(document.Number(), FormatDateShort(date));
    }

    static size_t UnkeyedHash(const TWpisVAT &entry)
    {
        return qHashMulti(0, entry.Number().toCaseFolded(), entry.Title().toCaseFolded(), entry.Rate().Units());
    }

    // The month's live entry without a key that the old rule finds for the
    // row, taken out of the index (it is the row's from now on); nullptr.
    TWpisVAT *TakeUnkeyed(const TWpisVAT &row)
    {
        const auto [first, last] = m_unkeyed.equal_range(UnkeyedHash(row));
        for (auto it = first; it != last; ++it)
            if (!it->second->StruckOut() && it->second->DocumentKey() == 0 && IsSameImported(*it->second, row)) {
                TWpisVAT *found = it->second;
                m_unkeyed.erase(it);
                return found;
            }
        return nullptr;
    }

    // "FV/1, stawka 22%, netto 100,00 zł, VAT 22,00 zł, Odbiorca", with the
    // month when it is another one.
    QString EntryText(const TMiesiacVAT &month, const TWpisVAT &entry) const
    {
        QString text = QStringLiteral(u"%1, stawka %2, netto %3, VAT %4, %5")
                           .arg(entry.Number(), VatRateText(entry.Rate()), MoneyToText(entry.Net()),
                                MoneyToText(entry.Vat()), DaneDisplayName(entry.Dane));
        if (&month != &m_month)
            text += QStringLiteral(u" (%1)").arg(FormatDateTime(u"mmmm yyyy", month.MonthStart()));
        return text;
    }

    void StrikeOut(TMiesiacVAT &month, TWpisVAT &entry, const QString &why)
    {
        entry.SetStruckOut(true);
        m_struck << EntryText(month, entry) + QStringLiteral(": ") + why;
    }

    TMiesiacVAT &m_month;
    const TVqxClass &m_type;
    std::unordered_multimap<qint32, TPlaced> m_keyed;
    std::unordered_multimap<size_t, TWpisVAT *> m_unkeyed;
    qint32 m_largestKey = 0;
    std::unordered_set<qint32> m_taken;
    std::unordered_multimap<QString, const TCustomFaktura *> m_takenNumbers;
    const std::unordered_set<qint32> *m_archived = nullptr;
    QStringList m_struck, m_leftClosed, m_goneClosed, m_leftArchived;
};

// A document other than a margin invoice with lines at "marża": an earlier
// version let such lines be typed, and they enter untaxed. "Faktura VAT
// FV/1 z dnia 14-06-2007 (Odbiorca): pozycja 1 „Towar”"; empty for any
// other document.
QString MarginLinesText(const TCustomFaktura &document)
{
    if (document.IsFaVATmarza())
        return QString();
    QStringList lines;
    for (qsizetype i = 0; i < document.LineCount(); ++i)
        if (const TTowaryItem *line = document.Line(i); line && line->VatRate() == Money::FromInteger(kVatMargin))
            lines << QStringLiteral(u"%1 „%2”").arg(i + 1).arg(line->Name());
    if (lines.isEmpty())
        return QString();
    return QStringLiteral(u"%1 (%2): %3 %4")
        .arg(document.GetKrotkaNazwa(), DaneDisplayName(document.DaneKontrahenta),
             lines.size() == 1 ? QStringLiteral("pozycja") : QStringLiteral("pozycje"),
             lines.join(QStringLiteral(", ")));
}

// The import of one document list: each document that accept() takes and
// whose VAT booking date lies in the month gives one entry per summary row
// (TImportedEntries::Take). The archive (nullptr: none) holds documents
// moved out of the list whose entries stay; gone is the reason given for an
// entry whose document neither holds.
template <class Entry, class Accept>
int ImportDocuments(TMiesiacVAT *month, tVqxList *list, tVqxList *archive, const QString &gone, Accept accept)
{
    if (!month || !list)
        return 0;
    month->RequireOpen();
    const TMonthSpan span(month->MonthStart());
    TImportedEntries entries(*month, Entry::Class);
    TDocumentKeys keys(*list, entries.LargestKey());
    // Read before anything changes, and only when some entry's document is
    // not on the list: an archive that cannot be read stops the import with
    // the register as it was.
    std::unordered_set<qint32> archived;
    if (archive && entries.NeedsArchive(keys)) {
        archived = ArchivedKeys(*archive);
        for (const qint32 key : archived)
            keys.Reserve(key);
    }
    entries.SetArchived(&archived);
    // Keys the register's entries keep (given before the mark was kept, or
    // by a copy that could not write it) are never given to a new document.
    RaiseDocumentKeyMark(keys.Largest());
    int added = 0;
    QStringList atMargin;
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
        const qint32 key = keys.KeyOf(*document);
        tVqxList &summary = document->Podsumowanie();
        std::vector<std::unique_ptr<TWpisVAT>> rows;
        for (qsizetype r = 0; r < summary.RawCount(); ++r) {
            auto *row = dynamic_cast<const TPodsumowanieStawek *>(summary.RawItem(r));
            if (!row)
                continue;
            auto entry = std::make_unique<Entry>();
            entry->FillFromVatRow(*document, *row);
            // A correction's rate whose figures it leaves as they were has
            // nothing to register.
            if (document->Correction() && entry->Net() == Money() && entry->Vat() == Money() &&
                entry->Gross() == Money())
                continue;
            entry->SetDocumentKey(key);
            entry->SetImportedPrint(entry->ImportPrint());
            rows.push_back(std::move(entry));
        }
        added += entries.Take(*document, key, std::move(rows));
        if (const QString margin = MarginLinesText(*document); !margin.isEmpty())
            atMargin << margin;
        return true;
    });
    entries.StrikeOutLeftOver(keys, span, archived, gone);
    entries.Tell();
    // Only told (the entries are made already), so OK alone.
    if (!atMargin.isEmpty())
        UiHooks().MessageDialog(
            QStringLiteral(u"%Te dokumenty mają pozycje ze stawką „marża”, którą ma tylko pozycja faktury VAT marża "
                           u"(zapisała je tak wcześniejsza wersja programu), więc w rejestrze VAT są wpisane bez "
                           u"podatku. Popraw stawkę tych pozycji w edycji dokumentu albo skoryguj sprzedaż fakturą "
                           u"korygującą, a potem zassij miesiąc ponownie.") +
            kCrLfText + atMargin.join(kCrLfText));
    return added;
}

} // namespace

bool IsSameImported(const TWpisVAT &present, const TWpisVAT &candidate)
{
    if (&present.ClassType() != &candidate.ClassType() || !present.Automatic() || present.StruckOut() ||
        present.Rate() != candidate.Rate())
        return false;
    if (present.DocumentKey() != 0 && candidate.DocumentKey() != 0)
        return present.DocumentKey() == candidate.DocumentKey();
    return present.Number().compare(candidate.Number(), Qt::CaseInsensitive) == 0 &&
           present.Title().compare(candidate.Title(), Qt::CaseInsensitive) == 0 &&
           DaneEqual(present.Dane, candidate.Dane);
}

int ImportSalesInvoices(TMiesiacVAT *month)
{
    // Pro-forma invoices (b[1]) carry no VAT to book.
    return ImportDocuments<TVATodSprzedazy>(
        month, month ? InvoicesList() : nullptr, month ? InvoiceArchiveList() : nullptr,
        QStringLiteral(u"zassany dokument usunięto (nie ma go ani na liście faktur, ani w archiwum)"),
        [](const TCustomFaktura &document) { return !document.ProForma(); });
}

int ImportPurchaseInvoices(TMiesiacVAT *month)
{
    // Only the booking modes that book the VAT: net and VAT, VAT only.
    return ImportDocuments<TVATodZakupow>(month, month ? PurchasesList() : nullptr, nullptr,
                                          QStringLiteral(u"zassany dokument usunięto (nie ma go na liście zakupów)"),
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
