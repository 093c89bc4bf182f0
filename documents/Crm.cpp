/*
 * Keeps the CRM journal's list and its current entry for the process, and works on the journal's
 * entries: summary, printout, letter fields, export to the scheduler. StartCrm makes the list and
 * FreeCrm ends it; outside that span CrmList gives null, and the filter and the current entry
 * answer with nothing. Two searches fill a caller's result, one over the journal by a filter, the
 * other over many kinds of lists and the cash entries for one party. Both hand out pointers to the
 * lists' own objects, not copies, so a result is good only while the lists still hold them.
 */
#include "documents/Crm.h"

#include "core/Cp1250.h"
#include "core/DateTimeFormat.h"
#include "core/ErrorLog.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/Settings.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "data/ClassRegistry.h"
#include "data/DataLists.h"
#include "data/PartyItem.h"
#include "data/PartyRecord.h"
#include "data/PartyTexts.h"
#include "data/RetiredObjects.h"
#include "documents/DocumentsParts.h"
#include "documents/Faktura.h"
#include "documents/NowyCRM.h"
#include "app/PrintMarkup.h"
#include "app/PrintTemplates.h"
#include "core/UiHooks.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <memory>

VQX_DEFINE_CLASS(TCRM, TPartyGenericItem)

namespace {

std::unique_ptr<tVqxList> &crmList()
{
    static std::unique_ptr<tVqxList> list;
    return list;
}

// Gives the pointer itself by reference: callers assign through it, and the registration below
// hands that very variable over. Being local to the function, it exists whenever it is first asked
// for, even while the statics of the namespace are still being made.
TCRM *&currentEntry()
{
    static TCRM *entry = nullptr;
    return entry;
}

// The current entry is kept for the run: one its list gave up is let go of.
[[maybe_unused]] const bool crmHolderRegistered = [] {
    LetGoWhenRetired(currentEntry());
    return true;
}();

// The kinds of the lists a dossier searches: transfers and their archive,
// invoices and their archive, customer orders, RR invoices, warehouse notes,
// commission, purchases, export invoices, service and workshop orders and
// their archives, supplier orders, subscriptions and the CRM journal.
constexpr int DossierKinds[] = {1, 2, 7, 8, 17, 19, 25, 26, 33, 34, 44, 45, 46, 47, 52, 62, 67};

// A zero amount gives an empty text, so a letter gets "KWOTA=" with no value and a printout an
// empty amount.
QString amountText(Money amount) { return amount == Money() ? QString() : MoneyToText(amount); }

// A dossier search that failed in one list: logged, and named for the user.
void searchFailed(const QString &name, const std::exception &e, QStringList *failed)
{
    LogError(QStringLiteral("CRM: ") + name + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    if (const auto *ours = dynamic_cast<const Exception *>(&e))
        LogError(ours->Message());
    // The caller may pass no list of failures; the log then holds the only trace.
    if (failed)
        failed->append(name);
}

} // namespace

void TCRM::GetStdDane(TvqxStdDane &dane) const
{
    // Reset first, so that a record used before for another object leaves nothing behind in the
    // fields not set here, such as Numer.
    dane = TvqxStdDane();
    dane.Dane = Dane;
    dane.Kwota = Amount();
    dane.Data = EntryDate();
    dane.Tytul = Subject();
    dane.Dokument = QStringLiteral("CRM");
}

QString TCRM::GetKrotkaNazwa() const
{
    return FormatSafe(u"%s %s %s", {FormatDateShort(EntryDate()), amountText(Amount()), Subject()});
}

bool TCRM::Edytuj() { return EditCrmEntry(this); }

void TCRM::Drukuj()
{
    const QString br = QStringLiteral("\r\n");
    const auto line = [&](const QString &label, const QString &value) {
        return QStringLiteral("<opisfont>") + label + QStringLiteral(" <textfont>") + value + br;
    };
    // Texts typed by the user are escaped, or a "<" in them would be read as markup; the party's
    // block comes as markup already and is put in as it is.
    const QString text = QStringLiteral("<titlefont>") + EscapeMarkup(GetKrotkaNazwa()) + br + br +
                         line(QStringLiteral("Temat:"), EscapeMarkup(Subject())) +
                         line(QStringLiteral("Data:"), FormatDateShort(EntryDate())) +
                         line(QStringLiteral("Kwota:"), amountText(Amount())) + br +
                         QStringLiteral("<opisfont>Klient:") + br + QStringLiteral("<textfont>") +
                         DaneHtmlForDocument(Dane, false) + br + br + QStringLiteral(u"<opisfont>Treść:") + br +
                         QStringLiteral("<textfont>") + EscapeMarkup(Content()) + br + br +
                         QStringLiteral("<opisfont>Uwagi:") + br + QStringLiteral("<textfont>") +
                         EscapeMarkup(Remarks());
    PrintMarkup(this, GetKrotkaNazwa(), text);
}

void TCRM::AddStdPola(const QString &, QStringList &strings) const
{
    // The list is emptied, not added to: a caller joining the fields of several objects needs a
    // fresh list for each. The prefix passed in is ignored, the party's fields being under KLIENT
    // here.
    strings.clear();
    AddDaneStdPola(strings, QStringLiteral("KLIENT"), Dane, false, false, false);
    strings << QStringLiteral("NAZWA=") + Subject() << QString::fromUtf16(u"TREŚĆ=") + Content()
            << QStringLiteral("DATA=") + FormatDateShort(EntryDate())
            << QStringLiteral("KWOTA=") + amountText(Amount());
    // Pairs each flag's getter with its line. A flag not set adds no line at all, not one saying
    // no.
    static const struct {
        bool (TCRM::*Flag)() const;
        const char16_t *Line;
    } flags[] = {{&TCRM::Done, u"WYKONANE=TAK"},    {&TCRM::Important, u"WAŻNE=TAK"},
                 {&TCRM::Letter, u"PISMO=TAK"},     {&TCRM::Telephone, u"TELEFON=TAK"},
                 {&TCRM::Purchase, u"ZAKUP=TAK"},   {&TCRM::Visit, u"WIZYTA=TAK"}};
    for (const auto &f : flags)
        if ((this->*f.Flag)())
            strings << QString::fromUtf16(f.Line);
}

void TCRM::CopyDataFrom(const tVqxObject *other)
{
    TvqxGenericItem::CopyDataFrom(other);
    // The party is taken over only from another TCRM and only when it differs, so copying an equal
    // party does not call Changed() here.
    if (const auto *crm = dynamic_cast<const TCRM *>(other); crm && !(crm->Dane == Dane)) {
        Dane = crm->Dane;
        Changed();
    }
}

void StartCrm()
{
    RegisterStreamClass(TCRM::Class, 1727);
    // A second start keeps the list already made, with its entries.
    if (!crmList())
        crmList() = tVqxList::CreateForKind(67);
}

void FreeCrm()
{
    // Let go of before the list is destroyed, so that the pointer never outlives the entry it
    // points to.
    currentEntry() = nullptr;
    crmList().reset();
}

tVqxList *CrmList() { return crmList().get(); }

TCRM *CurrentCrmEntry()
{
    // An entry removed from the list is no longer current.
    TCRM *entry = currentEntry();
    // The stored pointer is cleared too, not just the answer, so an entry once found missing does
    // not become current again by itself.
    if (entry && (!CrmList() || CrmList()->IndexOf(entry) < 0))
        currentEntry() = entry = nullptr;
    return entry;
}

void SetCurrentCrmEntry(TCRM *entry) { currentEntry() = entry; }

// An entry must meet every condition set in the filter; a condition left empty, zero or false lets
// all through.
qsizetype FilterCrmEntries(TStringsWithObjects &result, const TCrmFilter &f)
{
    result.clear();
    tVqxList *list = CrmList();
    if (!list)
        return 0;
    // Asked once, before any item is taken: Count() can read the list's file again (the dossier
    // calls it for that), and doing so inside the loop could replace objects already put in the
    // result.
    const qsizetype count = list->Count();
    for (qsizetype i = 0; i < count; ++i) {
        auto *e = dynamic_cast<TCRM *>(list->RawItem(i));
        if (!e)
            continue;
        const TDateTime date = e->EntryDate();
        // Both bounds are inclusive and compared as they stand: with From 45000 and To 45030 an
        // entry at 45030 passes, one at 45030.5 does not.
        if ((f.From != 0 && date < f.From) || (f.To != 0 && date > f.To))
            continue;
        if (f.OnlyNotDone && e->Done())
            continue;
        if (!MatchesFilter(f.Group, e->Group(), true) || !MatchesFilter(f.Salesperson, e->Salesperson(), true))
            continue;
        // Each tick only narrows: two ticks ask for entries having both marks, and none set
        // accepts marked and unmarked alike.
        if ((f.Purchase && !e->Purchase()) || (f.Visit && !e->Visit()) || (f.Telephone && !e->Telephone()) ||
            (f.Letter && !e->Letter()) || (f.Promising && !e->Promising()))
            continue;
        if (!f.Client.isEmpty() && !DaneToTabRow(e->Dane).contains(f.Client, Qt::CaseInsensitive))
            continue;
        result.append({QString(), e});
    }
    return result.size();
}

// Gathers the party's objects with their dates, sorts them and only then fills the result. A list
// that throws does not end the search: what was found in it before stays, and its name goes to
// failed.
qsizetype CollectPartyDocuments(TStringsWithObjects &result, const TDane &party, TDateTime from, TDateTime to,
                                QStringList *failed)
{
    result.clear();
    struct TFound {
        TDateTime Date;
        tVqxObject *Object;
    };
    QList<TFound> found;
    // Guards against one object being met twice, in two lists or again among the cash entries; it
    // is known by its address.
    QSet<const tVqxObject *> seen;
    // An object of the party in the period, taken once.
    const auto consider = [&](TVqxCommonObject *object) {
        // Pasuje settles both party and period; the party checks in the loop below only spare this
        // call for objects that cannot match.
        if (!object->Pasuje(party, from, to) || seen.contains(object))
            return;
        seen.insert(object);
        TvqxStdDane std;
        object->GetStdDane(std);
        // The date is kept beside the object, so that sorting needs no summary made at each
        // comparison.
        found.append({std.Data, object});
    };
    for (tVqxList *list : DataListRegister()) {
        if (!list || std::find(std::begin(DossierKinds), std::end(DossierKinds), int(list->Kind)) ==
                         std::end(DossierKinds))
            continue;
        try {
            const qsizetype count = list->Count();
            for (qsizetype i = 0; i < count; ++i) {
                auto *object = dynamic_cast<TVqxCommonObject *>(list->RawItem(i));
                if (!object)
                    continue;
                // The party of a document and of a journal entry is at hand:
                // most objects are passed over without their summary.
                if (const auto *f = dynamic_cast<const TCustomFaktura *>(object);
                    f && !PartyMatches(party, f->DaneKontrahenta))
                    continue;
                if (const auto *g = dynamic_cast<const TPartyGenericItem *>(object); g && !PartyMatches(party, g->Dane))
                    continue;
                consider(object);
            }
        } catch (const std::exception &e) {
            // The other lists are still searched; the user is told which failed.
            searchFailed(QFileInfo(list->FileName).completeBaseName(), e, failed);
        }
    }
    // The cash entries of every open desk; without the cash desk part no
    // desk can exist, so there is nothing to add.
    if (DocumentsServices().CollectWpisyKasowe.IsRegistered()) {
        try {
            for (tVqxObject *entry : DocumentsServices().CollectWpisyKasowe(from, to))
                if (auto *object = dynamic_cast<TVqxCommonObject *>(entry))
                    consider(object);
        } catch (const std::exception &e) {
            searchFailed(QStringLiteral("Kasa"), e, failed);
        }
    }
    // Stable, so objects of one date stay in the order they were found: the lists as registered,
    // then the cash entries. Dates 5, 3, 5 become 3 and then the two 5s, the first found leading.
    std::stable_sort(found.begin(), found.end(), [](const TFound &a, const TFound &b) { return a.Date < b.Date; });
    result.reserve(found.size());
    for (const TFound &f : found)
        result.append({QString(), f.Object});
    return result.size();
}

QStringList CrmLetterFields(const TCRM &entry)
{
    QStringList fields;
    entry.FillStdPola(fields);
    if (tVqxItem *user = GetOrCreateCurrentUser())
        if (auto *u = dynamic_cast<TVqxCommonObject *>(user)) {
            // Gathered in a list of its own and then joined, since AddStdPola may empty the list
            // it is given, as the one of TCRM does; passing fields itself could lose the entry's
            // lines.
            QStringList more;
            u->AddStdPola(QString::fromUtf16(u"UŻYTKOWNIK"), more);
            fields << more;
        }
    if (auto *c = dynamic_cast<TVqxCommonObject *>(RequireCurrentContractor())) {
        QStringList more;
        c->AddStdPola(QStringLiteral("KLIENT"), more);
        fields << more;
    }
    return fields;
}

void PrintCrmLetter(TCRM *entry)
{
    // Made before the file is touched: if gathering the fields throws, the file written for the
    // last letter stays as it was.
    const QStringList fields = CrmLetterFields(*entry);
    // The identity's folder holds the firm's and clients' data already; the
    // fields are not left on the desktop.
    WriteFileAtomically(QDir(CurrentIdentityFolder).filePath(QStringLiteral("ccx.txt")),
                        EncodeCp1250(fields.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    PrintTemplateCopies(entry, entry->GetKrotkaNazwa(), QStringLiteral("wzorzec_pisma*.vqx"), 1, fields);
}

void ExportCrmToScheduler(TCRM *entry)
{
    const QString text = QStringLiteral("CRM: ") + entry->Subject();
    // The same call serves twice: with false it only looks for the entry, with true it adds it.
    // Both must get the same text and values, or an entry added once would not be recognised the
    // next time.
    const QString existing =
        DocumentsServices().CrmSchedulerEntry(false, entry->Important(), entry->EntryDate(), entry->Amount(), text, entry->Dane);
    // A text returned means the entry is there already; the error raised leaves the function
    // before a second one is added.
    if (!existing.isEmpty())
        RaiseError(QString::fromUtf16(u"Ten wpis został już wyeksportowany do Terminarza!\r\n") + existing);
    const QString added =
        DocumentsServices().CrmSchedulerEntry(true, entry->Important(), entry->EntryDate(), entry->Amount(), text, entry->Dane);
    UiHooks().MessageDialog(QString::fromUtf16(u"%Ten wpis został pomyślnie wyeksportowany do Terminarza.\r\n") + added);
}
