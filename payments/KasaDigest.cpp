/*
 * Feeds cash entries and transfers to the digest and cash entries to the documents' services. The
 * sources collect objects for a date range; the describer then turns each object into a
 * TDigestEntry, or hands it to the describer registered earlier. RegisterKasaDigest connects all
 * of this.
 */
#include "payments/KasaDigest.h"

#include "data/PartyTexts.h"
#include "documents/DocumentsParts.h"
#include "data/VqxList.h"
#include "payments/Kasa.h"
#include "payments/Przelewy.h"
#include "app/StartPageServices.h"

#include <memory>

namespace {

void describeParty(const TDane &party, TDigestEntry &e)
{
    e.PartyName = DaneDisplayName(party);
    e.PartyAddress = DaneAddressLine(party);
    e.PartyEmail = party.Email;
    e.PartyNip = party.NIP;
}

} // namespace

bool DescribeCashOrTransfer(const tVqxObject *object, TDigestEntry &e)
{
    if (const auto *w = dynamic_cast<const TWpisKasowy *>(object)) {
        // The document's kind name is taken from the entry's standard data, so that is fetched
        // first.
        TvqxStdDane d;
        w->GetStdDane(d);
        // Clears what an earlier use left in e; done only after the type has matched.
        e = TDigestEntry();
        e.Kind = TDigestEntryKind::CashEntry;
        e.Date = w->DocDate();
        e.Number = w->Number();
        e.KindName = d.Dokument;
        e.Receipt = w->IsReceipt();
        // A receipt shows what came in, any other entry what went out.
        e.Amount = e.Receipt ? w->Wplaty() : w->Wyplaty();
        e.Pays = w->TitleLine(1).trimmed();
        describeParty(w->Klient, e);
        return true;
    }
    if (const auto *p = dynamic_cast<const TCustomPrzelew *>(object)) {
        e = TDigestEntry();
        e.Kind = TDigestEntryKind::Transfer;
        e.Date = p->DocDate();
        e.KindName = p->GetRodzajText();
        e.Amount = p->Amount();
        // Only the first line of the title is shown: "Faktura 12\nza maj" gives "Faktura 12".
        e.Pays = p->Title().section(u'\n', 0, 0).trimmed();
        describeParty(p->Odbiorca, e);
        return true;
    }
    return false;
}

void RegisterKasaDigest()
{
    TDigestSources &sources = DigestSources();
    sources.CashEntries.Register([](double start, double end, tVqxList &into) {
        const std::unique_ptr<tVqxList> found = tVqxList::CreateWorkList();
        CollectWpisyKasowe(*found, nullptr, nullptr, start, end, QString(), QString(), QString(), false);
        into.AddAll(found.get());
    });
    sources.Transfers.Register([](double start, double end, tVqxList &into) {
        TPrzelewyFilter filter;
        filter.DateFrom = start;
        filter.DateTo = end;
        const std::unique_ptr<tVqxList> found = tVqxList::CreateWorkList();
        FilterPrzelewy(PrzelewyList(), found.get(), filter);
        into.AddAll(found.get());
    });
    // Registering null returns the describer held so far, which the lambda below needs to capture.
    // The slot stays empty until the next statement.
    auto before = sources.Describe.Register(nullptr);
    sources.Describe.Register([before](const tVqxObject *object) {
        TDigestEntry e;
        if (DescribeCashOrTransfer(object, e))
            return e;
        // With no earlier describer, this raises an error instead of calling an empty function.
        if (!before)
            RaiseServiceUnavailable(u"faktury");
        return before(object);
    });
    DocumentsServices().CollectWpisyKasowe.Register([](TDateTime from, TDateTime to) {
        const std::unique_ptr<tVqxList> found = tVqxList::CreateWorkList();
        CollectWpisyKasowe(*found, nullptr, nullptr, from, to, QString(), QString(), QString(), false);
        QList<tVqxObject *> entries;
        entries.reserve(found->RawCount());
        // Items that are not a tVqxObject are left out, so the result can be shorter than the
        // reserved size.
        for (qsizetype i = 0; i < found->RawCount(); ++i)
            if (auto *object = dynamic_cast<tVqxObject *>(found->RawItem(i)))
                entries.append(object);
        return entries;
    });
}
