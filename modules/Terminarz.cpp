/*
 * Keeps the scheduler's entries with the document, contact and page lists, and works out which
 * entries fall on a day. The lists sit in one shared holder that StartSchedulerLists fills and
 * FreeSchedulerLists empties; the OrError accessors raise while a list is absent. A single day is
 * answered by ListSchedulerEntries, which scans the list, while TSchedulerDays indexes it once for
 * ranges of days. Both paths apply the same switches and repetition rules and give entries in list
 * order. Other modules add and find entries through AddSchedulerEntry and FindSchedulerEntry, and
 * RegisterScheduler ties the whole to the data layer's start-up.
 */
#include "modules/Terminarz.h"

#include "core/CodePages.h"
#include "core/DateTimeFormat.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "core/WorkingDays.h"
#include "data/ClassRegistry.h"
#include "data/DataLayerStartup.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "documents/DocumentsParts.h"
#include "data/SmallRows.h"
#include "data/TextLists.h"
#include "data/VqxList.h"
#include "modules/EdycjaNotatki.h"
#include "platform/ProgramFolder.h"
#include "app/Permissions.h"
#include "ui/PickDialog.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>

VQX_DEFINE_CLASS(TTerminarzItem, TvqxGenericItem)

namespace {

constexpr quint16 kSchedulerStreamId = 4053;
constexpr int kSchedulerKind = 14;
constexpr int kDocumentsKind = 15;
constexpr int kContactsKind = 16;

// Sole owner of the lists; the accessors below hand out plain pointers or references. The pointers
// are null before the start and after the lists are freed.
struct TSchedulerLists {
    std::unique_ptr<tVqxList> Entries;
    std::unique_ptr<tVqxList> Documents;
    std::unique_ptr<tVqxList> Contacts;
    std::unique_ptr<TVqxStringList> MyPages;
};

TSchedulerLists &lists()
{
    // Created on first use, so a call made early in the program's start still finds a constructed,
    // empty holder.
    static TSchedulerLists l;
    return l;
}

tVqxList &orError(const std::unique_ptr<tVqxList> &list)
{
    if (!list)
        RaiseServiceUnavailable(u"terminarz");
    return *list;
}

// Entry texts are put between formatting tags, so they pass through here first; otherwise a typed
// angle bracket could be read as the start of a tag.
QString E(const QString &text) { return EscapeMarkup(text); }

// Whole days since day 0, for comparing days.
qint64 DayKey(TDateTime date) { return qint64(std::floor(date)); }

// 1 = Sunday .. 7 = Saturday (day 0, 30 December 1899, was a Saturday).
int WeekdaySundayFirst(qint64 day)
{
    // The remainder of a negative number is negative in C++, hence the added 7. Day 1 gives 0 and
    // so 1, Sunday; day 0 gives -1, then 6 and so 7, Saturday.
    const qint64 r = ((day - 1) % 7 + 7) % 7;
    return int(r) + 1;
}

TDateTime WholeDay(qint64 key) { return TDateTime(key); }

// What the repetition rules ask of a day, worked out once.
struct TDayFacts {
    // The body works from Key alone, so the time of day plays no part: 9:00 and 23:00 of one date
    // give equal facts.
    explicit TDayFacts(TDateTime date) : Key(DayKey(date))
    {
        DecodeDate(WholeDay(Key), Year, Month, Day);
        Weekday = WeekdaySundayFirst(Key);
        DayOfYear = DayNumberInYear(WholeDay(Key));
        MonthLength = DaysInMonthOf(Month, Year);
    }
    bool Holiday() const
    {
        // The holiday test runs on first demand, since just repetition kind 5 asks for it, and its
        // answer then serves the other entries checked against the same day.
        if (m_holiday < 0)
            m_holiday = IsPublicHoliday(WholeDay(Key)) ? 1 : 0;
        return m_holiday == 1;
    }
    qint64 Key;
    int Year = 0, Month = 0, Day = 0, Weekday = 0, DayOfYear = 0, MonthLength = 0;

private:
    // -1 means not asked yet, 0 no, 1 yes. Mutable because Holiday is const and stores its answer
    // here.
    mutable int m_holiday = -1;
};

// Repetition kind 1..9 of an entry of the day own, on day.
bool Occurs(int kind, const TDayFacts &own, const TDayFacts &day)
{
    // A repetition never reaches back before the entry's own day.
    if (day.Key < own.Key)
        return false;
    switch (kind) {
    case 1:
    case 4:
        return true;
    case 2:
        // Monday to Friday by weekday alone; a public holiday falling on one of them still counts.
        return day.Weekday >= 2 && day.Weekday <= 6;
    case 3:
        return day.Weekday == 7;
    case 5:
        // Sundays and public holidays, so a holiday in midweek counts too.
        return day.Weekday == 1 || day.Holiday();
    case 6:
        return day.Weekday == own.Weekday;
    case 7:
    case 8: {
        // The entry's day moved by 1..24 months (by quarters for 8), the day
        // clamped to the month's length.
        const int months = (day.Year - own.Year) * 12 + (day.Month - own.Month);
        // An entry of 31 January with kind 7 falls on 28 February, or 29 in a leap year, then 31
        // March and 30 April, up to the 24th month. With kind 8 it falls on 30 April, 31 July and
        // so on. The own month gives 0 and is refused here, so the entry's own day has to be
        // matched by the caller.
        if (months < 1 || months > 24 || (kind == 8 && months % 3 != 0))
            return false;
        return day.Day == std::min(own.Day, day.MonthLength);
    }
    case 9:
        return day.DayOfYear == own.DayOfYear;
    default:
        return false;
    }
}

bool IsRepeated(const TTerminarzItem &entry)
{
    // Both the flag and a known kind are needed. A kind outside 1..9 counts as not repeated, so
    // such an entry shows on its own date alone.
    return entry.Repeats() && entry.RepeatMode() >= 1 && entry.RepeatMode() <= 9;
}

// The entry at index of a list whose Count was just asked (GetItem would ask
// again, which looks at the file on disk each time).
template <class T> T *At(const tVqxList &list, qsizetype index)
{
    // Gives null for an empty place and for an object of another class, so callers must test the
    // result.
    TVqxPersistent *item = list.RawItem(index);
    return item ? dynamic_cast<T *>(item->AsObject()) : nullptr;
}

} // namespace

// ---- The entry -----------------------------------------------------------------

TTerminarzItem::TTerminarzItem(int kind)
{
    SetKind(kind);
    // The clock is read once, so a new entry starts with equal When and Created.
    const TDateTime now = Now();
    SetWhen(now);
    SetCreated(now);
}

QString TTerminarzItem::MarkersHtml() const
{
    // Markers are put in front one after another, so the one tested last stands first. Done
    // replaces the urgent, reminder and important markers with a strike-through, while the repeat
    // marker is shown either way. The idx numbers are positions in the list from
    // SchedulerMarkerImages: 2 urgent, 3 repeated, 4 reminder.
    QString markers = QStringLiteral("</>");
    if (Done()) {
        markers.prepend(QStringLiteral("<S>"));
    } else {
        if (Urgent())
            markers.prepend(QStringLiteral("<IMG src=\"idx:2\"> "));
        if (Remind())
            markers.prepend(QStringLiteral("<IMG src=\"idx:4\"> "));
        if (Important())
            markers.prepend(QStringLiteral("<b>"));
    }
    if (Repeats())
        markers.prepend(QStringLiteral("<IMG src=\"idx:3\"> "));
    return markers;
}

QString TTerminarzItem::GetKrotkaNazwa() const
{
    return FormatSafe(u"%s%s: <b>%s</b> %s %s",
                      {MarkersHtml(), FormatDateTimeFull(When()), E(What()), E(Who()), E(Place())});
}

QString TTerminarzItem::OpisHtmlDoListy() const
{
    QString text;
    switch (Kind()) {
    case SchedulerNote:
        text = Who().isEmpty() ? FormatSafe(u"<b>%s</b>", {E(What())})
                               : FormatSafe(u"<b>%s</b>   (%s)", {E(What()), E(Who())});
        text += QLatin1Char(' ') + E(Place());
        break;
    case SchedulerPlan:
        text = FormatSafe(u"<b>%s: %s</b>, %s, %s",
                          {FormatDateTime(u"h:mm", When()), E(Who()), E(What()), E(Place())});
        // Duration is a span in days added to the start, not an end date. A plan at 9:00 with
        // 0.0625, which is 90 minutes, also shows 10:30 as its end.
        if (Duration() > 0)
            text += FormatDateTime(u"\"   ...do \"h:mm", When() + Duration());
        break;
    case SchedulerFinance:
        text = FormatSafe(u"<b>%s:</b> %s, %s, %s",
                          {MoneyToText(Amount()), E(Who()), E(What()), E(Place())});
        break;
    default:
        text = E(Who()) + QStringLiteral(" - ") + E(What()) + QStringLiteral(" - ") + E(Place());
        break;
    }
    if (!Phone().isEmpty())
        text += QStringLiteral(", tel. ") + E(Phone());
    // Opening bold tags become closing ones, so an entry not marked important is shown without
    // bold while the text around them stays as built.
    if (!Important())
        text.replace(QStringLiteral("<b>"), QStringLiteral("</b>"), Qt::CaseInsensitive);
    return text + MarkersHtml();
}

bool TTerminarzItem::Edytuj() { return EditSchedulerEntry(this); }

// ---- The lists -------------------------------------------------------------------

tVqxList *SchedulerList() { return lists().Entries.get(); }
tVqxList *DocumentsList() { return lists().Documents.get(); }
tVqxList *ContactsList() { return lists().Contacts.get(); }
TVqxStringList *MyPagesList() { return lists().MyPages.get(); }
// These three raise when the list is absent, while the plain getters above return null and leave
// the test to the caller.
tVqxList &SchedulerListOrError() { return orError(lists().Entries); }
tVqxList &DocumentsListOrError() { return orError(lists().Documents); }
tVqxList &ContactsListOrError() { return orError(lists().Contacts); }

int CompareSchedulerEntries(tVqxObject *a, tVqxObject *b)
{
    const auto *x = dynamic_cast<const TTerminarzItem *>(a);
    const auto *y = dynamic_cast<const TTerminarzItem *>(b);
    // An object of another class, or null, compares as equal to anything, so the sort does not
    // fail on it but gives it no definite place.
    if (!x || !y)
        return 0;
    // Orders by date, then kind, then time of creation; the first pair that differs decides. The
    // kind is turned into a TDateTime because the loop's list needs pairs of one type.
    for (const auto &[p, q] : {std::pair{x->When(), y->When()},
                               std::pair{TDateTime(x->Kind()), TDateTime(y->Kind())},
                               std::pair{x->Created(), y->Created()}})
        if (p != q)
            return p < q ? -1 : 1;
    return 0;
}

int CompareContacts(tVqxObject *a, tVqxObject *b)
{
    const auto *x = dynamic_cast<const tVqxItem *>(a);
    const auto *y = dynamic_cast<const tVqxItem *>(b);
    if (!x || !y)
        return 0;
    return ComparePolish(x->Dane.Nazwa, y->Dane.Nazwa);
}

int CompareDocuments(tVqxObject *a, tVqxObject *b)
{
    const auto *x = dynamic_cast<const TDokument *>(a);
    const auto *y = dynamic_cast<const TDokument *>(b);
    if (!x || !y)
        return 0;
    return ComparePolish(x->Name(), y->Name());
}

void SortSchedulerList()
{
    // Does nothing when the lists are not started, unlike the functions that raise.
    if (tVqxList *list = SchedulerList())
        list->Sort(CompareSchedulerEntries);
}

// ---- Entries made by other modules -------------------------------------------

TTerminarzItem *AddSchedulerEntry(int kind, bool important, bool remind, const TDane *party, const QString &text,
                                  bool urgent, Money amount, TDateTime first, TDateTime second)
{
    // Asked for first, so the call raises before an entry is created when there is no list.
    tVqxList &list = SchedulerListOrError();
    auto entry = std::make_unique<TTerminarzItem>(kind);
    entry->SetWhen(first);
    // The second date is stored as the duration, and FindSchedulerEntry compares it in the same
    // way, so callers pass a span here and not an end date.
    entry->SetDuration(second);
    entry->SetCreated(Now());
    entry->SetAmount(amount);
    entry->SetImportant(important);
    entry->SetRemind(remind);
    entry->SetUrgent(urgent);
    entry->SetWhat(text);
    if (party) {
        QStringList who;
        // Empty parts are skipped so that no double spaces appear: a first name and a company
        // without a surname are joined by one space.
        for (const QString &part : {party->Imie, party->Nazwisko, party->Firma})
            if (!part.isEmpty())
                who << part;
        entry->SetWho(who.join(QLatin1Char(' ')));
        entry->SetEmail(party->Email);
        entry->SetWebAddress(party->WWW);
        entry->SetMessengerNumber(party->GG);
        entry->SetPhone(party->Telefon);
        entry->SetFax(party->Faks);
        entry->SetPlace(DaneAddressLine(*party));
        // Set just for entries with a party. An entry added without one is therefore kept by
        // RemoveAutomaticSchedulerEntries and is not found with linkedOnly.
        entry->SetAutomatic(true);
    }
    // The plain pointer is taken before release hands the entry over to the list. The caller may
    // use it while the list holds the entry but must not delete it.
    TTerminarzItem *added = entry.get();
    list.Add(entry.release());
    return added;
}

TTerminarzItem *FindSchedulerEntry(int kind, const QString &text, bool linkedOnly, TDateTime first, TDateTime second,
                                   Money amount)
{
    tVqxList &list = SchedulerListOrError();
    const qsizetype count = list.Count();
    for (qsizetype i = 0; i < count; ++i) {
        auto *e = At<TTerminarzItem>(list, i);
        // The fields must match exactly, dates with their time part included, so an entry whose
        // text, date or amount was edited since is no longer found. Of several equal entries the
        // first in list order is returned, and null when there is none.
        if (e && e->Kind() == kind && e->When() == first && e->Duration() == second &&
            e->Amount() == amount && e->What() == text && (!linkedOnly || e->Automatic()))
            return e;
    }
    return nullptr;
}

int RemoveAutomaticSchedulerEntries(int &left)
{
    tVqxList &list = SchedulerListOrError();
    int removed = 0;
    // Runs from the end because a deletion moves the later entries down by one; going forward
    // would skip the entry after each deleted one.
    for (qsizetype i = list.Count() - 1; i >= 0; --i) {
        auto *e = At<TTerminarzItem>(list, i);
        if (e && e->Automatic()) {
            RetireObject(list.Delete(i));
            ++removed;
        }
    }
    // Called even when nothing was removed.
    list.MarkModified();
    left = int(list.Count());
    return removed;
}

bool AskAndRemoveAutomaticSchedulerEntries()
{
    // The removal function checks no rights itself, so the check stands here, ahead of the
    // question.
    RequireRight(&SchedulerListOrError(), TRight::Delete);
    if (!UiHooks().MessageDialog(
            QString::fromUtf16(u"?Czy usunąć wszystkie wpisy dokonane automatycznie przez różne programy?\r\n"
                               u"W ten sposób usuniesz wpisy, które straciły aktualność. Program dopisze nowe "
                               u"w razie potrzeby, odtwarzając zbędnie skasowane wpisy. Wpisy dokonane ręcznie "
                               u"nie zostaną usunięte.")))
        return false;
    // The result is false just when the user declines; a run that finds nothing to remove still
    // reports its counts and returns true.
    int left = 0;
    const int removed = RemoveAutomaticSchedulerEntries(left);
    UiHooks().MessageDialog(FormatSafe(u"Usunąłem %d wpisów, pozostało %d wpisów w Terminarzu.", {removed, left}));
    return true;
}

// ---- Recurrence and selection ---------------------------------------------------

bool OccursOn(const TTerminarzItem &entry, TDateTime date)
{
    if (!IsRepeated(entry))
        return false;
    // Tells about the repetition alone. Kinds 7 and 8 do not count the entry's own day, so use
    // FallsOnDay to ask whether an entry shows on a day.
    return Occurs(entry.RepeatMode(), TDayFacts(entry.When()), TDayFacts(date));
}

bool PassesSchedulerSwitches(const TTerminarzItem &e, const TSchedulerSwitches &s)
{
    // The switches come in pairs, and an entry needs the one that matches its state in each pair:
    // reminder here, importance, urgency and done at the end.
    if (!(e.Remind() ? s.WithReminder : s.WithoutReminder))
        return false;
    switch (e.Kind()) {
    case SchedulerNote:
        if (!s.Notes)
            return false;
        break;
    case SchedulerPlan:
        if (!s.Plans)
            return false;
        break;
    case SchedulerFinance: {
        const Money amount = e.Amount();
        // The sign of the amount decides: above zero is income, below zero an expense, paid when
        // Done is set. A zero amount passes neither. An entry of -120,00 that is done needs
        // PaidExpenses here and Done again at the end.
        const bool passes = amount > Money() ? s.Incomes
                            : amount < Money() ? (e.Done() ? s.PaidExpenses : s.UnpaidExpenses)
                                               : false;
        if (!passes)
            return false;
        break;
    }
    default:
        // A kind other than the three above is refused whatever the switches say.
        return false;
    }
    return (e.Important() ? s.Important : s.NotImportant) && (e.Urgent() ? s.Urgent : s.NotUrgent) &&
           (e.Done() ? s.Done : s.NotDone);
}

bool FallsOnDay(const TTerminarzItem &entry, TDateTime day)
{
    // The own date is tested apart because a repetition need not include it: an entry of a
    // Wednesday repeated on Saturdays still shows on that Wednesday.
    return DayKey(entry.When()) == DayKey(day) || OccursOn(entry, day);
}

namespace {

void AddListed(TStringsWithObjects *target, TTerminarzItem *entry)
{
    // A null target is allowed and means the caller wants just the count.
    if (target)
        target->append({entry->OpisHtmlDoListy(), entry});
}

} // namespace

qsizetype ListSchedulerEntries(TStringsWithObjects *target, TDateTime date, const TSchedulerSwitches &switches)
{
    tVqxList &list = SchedulerListOrError();
    const qsizetype count = list.Count();
    qsizetype passed = 0;
    for (qsizetype i = 0; i < count; ++i) {
        auto *e = At<TTerminarzItem>(list, i);
        // Date 0 means no date filter, so the entries that pass the switches are listed whatever
        // their day.
        if (!e || !PassesSchedulerSwitches(*e, switches) || (date != 0 && !FallsOnDay(*e, date)))
            continue;
        ++passed;
        AddListed(target, e);
    }
    return passed;
}

// Keeps the place in the list, for restoring list order later, and the facts of the entry's own
// day, so they are not worked out again for each day asked.
struct TSchedulerDays::TRepeated {
    qsizetype Index;
    TTerminarzItem *Entry;
    TDayFacts Own;
};

// The constructors and the destructor stand below TRepeated because the container of these records
// can be built and destroyed just where the type is complete.
TSchedulerDays::TSchedulerDays() = default;

// Takes a snapshot: day keys, places in the list and plain pointers it does not own. After entries
// are added, deleted or moved to another date it must be built anew, or it gives old days or
// points at removed entries.
TSchedulerDays::TSchedulerDays(tVqxList &list)
{
    const qsizetype count = list.Count();
    m_dated.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        auto *e = At<TTerminarzItem>(list, i);
        if (!e)
            continue;
        // A repeated entry goes into both collections: its own date is answered from m_dated, the
        // further days from m_repeated.
        m_dated.push_back({DayKey(e->When()), i, e});
        if (IsRepeated(*e))
            m_repeated.push_back({i, e, TDayFacts(e->When())});
    }
    // The sort has to be stable: entries of one day then stay in ascending list order, which the
    // merge in ForEachInRange relies on.
    std::stable_sort(m_dated.begin(), m_dated.end(),
                     [](const TDated &a, const TDated &b) { return a.Day < b.Day; });
}

TSchedulerDays::~TSchedulerDays() = default;

QList<TTerminarzItem *> TSchedulerDays::EntriesOn(TDateTime day, const TSchedulerSwitches &switches) const
{
    QList<TTerminarzItem *> result;
    // A range from a day to itself runs the loop once, so the single-day answer follows the same
    // rules as a range.
    ForEachInRange(day, day, switches, [&result](TDateTime, TTerminarzItem *entry) { result.append(entry); });
    return result;
}

void TSchedulerDays::ForEachInRange(TDateTime first, TDateTime last, const TSchedulerSwitches &switches,
                                    const std::function<void(TDateTime, TTerminarzItem *)> &add) const
{
    // What does not depend on the day is read once for the range: which
    // repeated entries pass the switches and how each repeats.
    struct TPassing {
        // Own points into m_repeated, which stays unchanged while this const method runs.
        qsizetype Index;
        TTerminarzItem *Entry;
        const TDayFacts *Own;
        int How;
    };
    std::vector<TPassing> repeated;
    for (const TRepeated &r : m_repeated)
        if (PassesSchedulerSwitches(*r.Entry, switches))
            repeated.push_back({r.Index, r.Entry, &r.Own, r.Entry->RepeatMode()});
    std::vector<std::pair<qsizetype, TTerminarzItem *>> found;
    // The step is one day from first, its time part included, so pass whole days: from 10.5 to
    // 12.0 the loop visits 10.5 and 11.5 and misses day 12. When first is after last, nothing is
    // called.
    for (TDateTime day = first; day <= last; day += 1) {
        const qint64 key = DayKey(day);
        found.clear();
        // The dated entries are sorted by day, so a binary search finds the first one of this day
        // and the loop stops at the next day.
        auto it = std::lower_bound(m_dated.begin(), m_dated.end(), key,
                                   [](const TDated &a, qint64 k) { return a.Day < k; });
        for (; it != m_dated.end() && it->Day == key; ++it)
            if (PassesSchedulerSwitches(*it->Entry, switches))
                found.emplace_back(it->Index, it->Entry);
        const size_t datedCount = found.size();
        const TDayFacts facts(day);
        // The own day is left out because the entry was already taken from m_dated; without this a
        // daily entry would appear twice on its date.
        for (const TPassing &r : repeated)
            if (r.Own->Key != key && Occurs(r.How, *r.Own, facts))
                found.emplace_back(r.Index, r.Entry);
        // Both halves already ascend by place in the list, so one merge restores list order. Dated
        // places 2 and 5 with a repeated 3 come out as 2, 3, 5, the order ListSchedulerEntries
        // gives.
        std::inplace_merge(found.begin(), found.begin() + qsizetype(datedCount), found.end(),
                           [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &f : found)
            add(day, f.second);
    }
}

qsizetype TSchedulerDays::List(TStringsWithObjects *target, TDateTime day, const TSchedulerSwitches &switches) const
{
    // Day 0 lists nothing here, unlike in ListSchedulerEntries, where it stands for any day.
    if (day == 0)
        return 0;
    const QList<TTerminarzItem *> entries = EntriesOn(day, switches);
    for (TTerminarzItem *e : entries)
        AddListed(target, e);
    return entries.size();
}

namespace {

TSchedulerSwitches DayPlanSwitches()
{
    // With incomes, paid expenses and done entries off, a finance entry can get through just when
    // its amount is negative and it is not done. Switches not named here keep their defaults.
    TSchedulerSwitches s;
    s.Notes = false;
    s.Incomes = false;
    s.PaidExpenses = false;
    s.Done = false;
    return s;
}

void DayPlanText(QString &text, const TStringsWithObjects &entries)
{
    // Cleared before the test, so a day without entries gives an empty text and not a lone closing
    // tag.
    text.clear();
    if (entries.isEmpty())
        return;
    for (const TStringWithObject &e : entries)
        text += e.Text + QStringLiteral("<br>");
    text = TextToCellLine(text + QStringLiteral("</b>"));
}

} // namespace

void DayPlanHtml(QString &text, TDateTime date)
{
    // Scans the whole list, which suits a single day. For many days build one TSchedulerDays and
    // use the overload that takes it.
    TStringsWithObjects entries;
    ListSchedulerEntries(&entries, date, DayPlanSwitches());
    DayPlanText(text, entries);
}

void DayPlanHtml(QString &text, TDateTime date, const TSchedulerDays &days)
{
    TStringsWithObjects entries;
    days.List(&entries, date, DayPlanSwitches());
    DayPlanText(text, entries);
}

qsizetype TodaysReminders(TStringsWithObjects &target)
{
    // Turning WithoutReminder off leaves entries with a reminder, and those already done are left
    // out. Matches are appended to target, which is not cleared here.
    TSchedulerSwitches s;
    s.WithoutReminder = false;
    s.Done = false;
    return ListSchedulerEntries(&target, Today(), s);
}

bool ShowTodaysReminders()
{
    TStringsWithObjects entries;
    // With nothing due no window is opened, and false tells the caller so.
    if (TodaysReminders(entries) == 0)
        return false;
    ShowListInfo(entries, QStringLiteral("Przypomnienia"), QString::fromUtf16(u"Przypomnienia na dziś:"));
    return true;
}

// ---- Contacts ---------------------------------------------------------------------

qsizetype ListContacts(TListOrStrings target, const QString &letter)
{
    // Emptied before the list is asked for, so the target holds no old contacts even when the call
    // below raises.
    ClearListOrStrings(target);
    tVqxList &list = ContactsListOrError();
    const qsizetype count = list.Count();
    for (qsizetype i = 0; i < count; ++i) {
        auto *contact = At<tVqxItem>(list, i);
        if (!contact)
            continue;
        // An empty letter lets each contact through. Otherwise the first character of Nazwisko,
        // not of the Nazwa used for sorting, is reduced by PlainLettersText and compared.
        if (letter.isEmpty() || TextStartsWith(letter, PlainLettersText(contact->Dane.Nazwisko.left(1))))
            AddToListOrStrings(target, contact);
    }
    return ListOrStringsCount(target);
}

// ---- Glyphs ---------------------------------------------------------------------------

QList<QPixmap> SchedulerMarkerImages()
{
    // Drawn here: a red exclamation mark (urgent), two arrows in a circle
    // (repeated) and a small bell (reminder), 16 x 16.
    const auto blank = [] {
        QPixmap p(16, 16);
        p.fill(Qt::transparent);
        return p;
    };
    // Positions 0 and 1 stay blank so that the drawings land on 2, 3 and 4, the numbers
    // MarkersHtml writes. Changing the order here means changing them there.
    QList<QPixmap> images{blank(), blank(), blank(), blank(), blank()};
    {
        // Each painter has its own block so that it has finished with its pixmap before the list
        // is returned.
        QPainter g(&images[2]);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(0xC4, 0x1E, 0x3A));
        g.drawRoundedRect(QRectF(6, 1, 4, 10), 2, 2);
        g.drawEllipse(QRectF(6, 12, 4, 3.5));
    }
    {
        QPainter g(&images[3]);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(QPen(QColor(0x1F, 0x6F, 0xB4), 2));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // The arcs cover 30 to 180 and 210 to 360 degrees; the arrowheads below sit at their ends,
        // on the left and the right.
        g.drawArc(QRectF(2.5, 2.5, 11, 11), 30 * 16, 150 * 16);
        g.drawArc(QRectF(2.5, 2.5, 11, 11), 210 * 16, 150 * 16);
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(0x1F, 0x6F, 0xB4));
        g.drawPolygon(QPolygonF({QPointF(1, 7), QPointF(5, 7), QPointF(3, 10)}));
        g.drawPolygon(QPolygonF({QPointF(11, 9), QPointF(15, 9), QPointF(13, 6)}));
    }
    {
        QPainter g(&images[4]);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(QPen(QColor(0x8A, 0x6D, 0x00), 1));
        g.setBrush(QColor(0xF2, 0xC2, 0x1B));
        QPainterPath bell;
        bell.moveTo(3, 12);
        bell.cubicTo(5, 10, 4, 3, 8, 3);
        bell.cubicTo(12, 3, 11, 10, 13, 12);
        bell.closeSubpath();
        g.drawPath(bell);
        g.drawEllipse(QRectF(6.5, 12.5, 3, 3));
    }
    return images;
}

// ---- Start-up ---------------------------------------------------------------------------

void RegisterSchedulerClasses()
{
    RegisterStreamClass(TTerminarzItem::Class, kSchedulerStreamId);
    RegisterSmallRowClasses();
    RegisterPartyItemClass();
}

void StartSchedulerLists()
{
    // Registration also runs from RegisterScheduler, so it has to bear being repeated. It is done
    // here before the lists are created.
    RegisterSchedulerClasses();
    TSchedulerLists &l = lists();
    // Lists that exist are kept, so a second start does not replace entries that others still
    // point to; just the absent ones are created.
    if (!l.Entries)
        l.Entries = tVqxList::CreateForKind(kSchedulerKind);
    if (!l.Documents)
        l.Documents = tVqxList::CreateForKind(kDocumentsKind);
    if (!l.Contacts)
        l.Contacts = tVqxList::CreateForKind(kContactsKind);
    if (!l.MyPages)
        l.MyPages = std::make_unique<TVqxStringList>(QDir(ProgramFolder()).filePath(QStringLiteral("mojestrony.www")),
                                                     true, false);
}

void FreeSchedulerLists()
{
    TSchedulerLists &l = lists();
    // Released in the reverse order of their creation. Entry pointers and any TSchedulerDays built
    // from the list must no longer be used after this.
    l.MyPages.reset();
    l.Contacts.reset();
    l.Documents.reset();
    l.Entries.reset();
}

namespace {

// The CRM journal's export: a plan linked to the party, remind set, urgent
// clear, no second date. The description is given as plain text, for the
// message that quotes it.
QString CrmSchedulerEntry(bool add, bool important, TDateTime date, Money amount, const QString &text,
                          const TDane &party)
{
    // Just adding needs the right; looking an entry up asks for none.
    if (add)
        RequireRight(&SchedulerListOrError(), TRight::Add);
    // The lookup passes the same kind, text, date, zero duration and amount that an add stores,
    // and linkedOnly matches the automatic mark set for a party. So a call with add false finds
    // the entry an earlier add made, unless it was edited since.
    const TTerminarzItem *entry = add ? AddSchedulerEntry(SchedulerPlan, important, true, &party, text, false,
                                                          amount, date, 0)
                                      : FindSchedulerEntry(SchedulerPlan, text, true, date, 0, amount);
    // An empty text means that no matching entry was found.
    return entry ? HtmlToText(entry->OpisHtmlDoListy()).trimmed() : QString();
}

} // namespace

void RegisterScheduler()
{
    // Creates no lists itself: it registers the classes, hands the start and free functions to the
    // data layer as a pair, and offers the journal's function through the documents' services.
    RegisterSchedulerClasses();
    AddDataLayerStep(StartSchedulerLists, FreeSchedulerLists);
    DocumentsServices().CrmSchedulerEntry.Register(CrmSchedulerEntry);
}
