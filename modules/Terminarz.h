#pragma once
// The scheduler's data: dated entries of three kinds (notes, plans with a time
// and a duration, financial entries with an amount), their repetition, the
// selection of a day's entries, the day's texts and today's reminders, and
// beside them the private contacts, the documents and the user's web pages.
//
// An entry (TTerminarzItem, stream class 4053) is stored as a plain generic
// item: i[0] kind (0 note, 1 plan, 2 financial entry), i[4] repetition kind
// 0..9; s[0] what, s[1] who, s[2] e-mail, s[3] web address, s[4] telephone,
// s[5] fax, s[6] where, s[7] comment, s[8] messenger number; c[0] amount
// (positive an income, negative an expense); b[0] important, b[1] done (an
// expense: paid), b[2] repeated, b[3] remind, b[4] urgent, b[5] made by
// another module from a party's data; d[0] date and time, d[1] duration of
// a plan (a fraction of a day), d[2] creation time.
//
// Lists (made when the data layer starts, read on first use):
//   SchedulerList  kind 14 "Dane Terminarza.dat", the entries, kept sorted by
//                  CompareSchedulerEntries;
//   DocumentsList  kind 15 "Dokumenty.dat", document notes (TDokument);
//   ContactsList   kind 16 "Kontakty.dat", private contacts (party items);
//   MyPagesList    the text list "mojestrony.www" of the program folder.
//
// Every text taken from an entry is escaped (EscapeMarkup) before it enters
// the markup built here. The markers are the images "idx:2" (urgent),
// "idx:3" (repeated) and "idx:4" (reminder) of SchedulerMarkerImages.
// "Today" and "now" are the program's clock.
#include "core/Dane.h"
#include "core/Dates.h"
#include "core/Money.h"
#include "data/CommonObject.h"

#include <functional>
#include "data/GenericItems.h"
#include "documents/DocumentsParts.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

class QPixmap;
class TVqxStringList;
class tVqxItem;

// The entry kinds.
enum TSchedulerKind : int {
    SchedulerNote = 0,
    SchedulerPlan = 1,
    SchedulerFinance = 2,
};

class TTerminarzItem : public TvqxGenericItem {
public:
    VQX_DECLARE_CLASS()
    // An entry of the kind, dated now and created now.
    explicit TTerminarzItem(int kind = SchedulerNote);

    // The kind (TSchedulerKind).
    int Kind() const { return GetInt(0); }
    void SetKind(int v) { SetInt(0, v); }
    // The repetition kind 0..9 (see OccursOn).
    int RepeatMode() const { return GetInt(4); }
    void SetRepeatMode(int v) { SetInt(4, v); }
    // What: the entry's text.
    QString What() const { return GetStr(0); }
    void SetWhat(const QString &v) { SetStr(0, v); }
    // Who: the person.
    QString Who() const { return GetStr(1); }
    void SetWho(const QString &v) { SetStr(1, v); }
    QString Email() const { return GetStr(2); }
    void SetEmail(const QString &v) { SetStr(2, v); }
    QString WebAddress() const { return GetStr(3); }
    void SetWebAddress(const QString &v) { SetStr(3, v); }
    QString Phone() const { return GetStr(4); }
    void SetPhone(const QString &v) { SetStr(4, v); }
    QString Fax() const { return GetStr(5); }
    void SetFax(const QString &v) { SetStr(5, v); }
    // Where: the place or address.
    QString Place() const { return GetStr(6); }
    void SetPlace(const QString &v) { SetStr(6, v); }
    QString Comment() const { return GetStr(7); }
    void SetComment(const QString &v) { SetStr(7, v); }
    QString MessengerNumber() const { return GetStr(8); }
    void SetMessengerNumber(const QString &v) { SetStr(8, v); }
    // A financial entry's amount: positive an income, negative an expense.
    Money Amount() const { return GetCurr(0); }
    void SetAmount(Money v) { SetCurr(0, v); }
    bool Important() const { return GetBool(0); }
    void SetImportant(bool v) { SetBool(0, v); }
    // Done (an expense: paid).
    bool Done() const { return GetBool(1); }
    void SetDone(bool v) { SetBool(1, v); }
    bool Repeats() const { return GetBool(2); }
    void SetRepeats(bool v) { SetBool(2, v); }
    bool Remind() const { return GetBool(3); }
    void SetRemind(bool v) { SetBool(3, v); }
    bool Urgent() const { return GetBool(4); }
    void SetUrgent(bool v) { SetBool(4, v); }
    // Made by another module from a party's data.
    bool Automatic() const { return GetBool(5); }
    void SetAutomatic(bool v) { SetBool(5, v); }
    // The date and time of the entry.
    TDateTime When() const { return GetDate(0); }
    void SetWhen(TDateTime v) { SetDate(0, v); }
    // A plan's duration, a fraction of a day (0: none).
    TDateTime Duration() const { return GetDate(1); }
    void SetDuration(TDateTime v) { SetDate(1, v); }
    TDateTime Created() const { return GetDate(2); }
    void SetCreated(TDateTime v) { SetDate(2, v); }

    // "<S></>" for a done entry; otherwise "<IMG src=\"idx:2\"> " (urgent),
    // "<IMG src=\"idx:4\"> " (reminder) and "<b>" (important), each put in
    // front of the one before, in front of "</>"; then "<IMG src=\"idx:3\"> "
    // in front of all for a repeated entry.
    QString MarkersHtml() const;
    // The markers, the date and time in full, the text in bold, who, where.
    QString GetKrotkaNazwa() const override;
    // By kind: a note "<b>what</b>   (who)" (or without who) + " " + where;
    // a plan "<b>h:mm: who</b>, what, where" and "   ...do h:mm" with a
    // duration; a financial entry "<b>amount:</b> who, what, where"; then
    // ", tel. " + the telephone when there is one. Nothing is bold unless the
    // entry is important. The markers last.
    QString OpisHtmlDoListy() const override;
    // The entry editor (EditSchedulerEntry).
    bool Edytuj() override;
};

// ---- The lists --------------------------------------------------------------

// nullptr before the data layer started.
tVqxList *SchedulerList();
tVqxList *DocumentsList();
tVqxList *ContactsList();
TVqxStringList *MyPagesList();
// The same, else "Ta część programu jest niedostępna: terminarz.".
tVqxList &SchedulerListOrError();
tVqxList &DocumentsListOrError();
tVqxList &ContactsListOrError();

// Date 0 ascending, then the kind, then the creation time; nullptr and
// objects that are not entries compare equal.
int CompareSchedulerEntries(tVqxObject *a, tVqxObject *b);
// The party's name (Nazwa), case-sensitive Polish order.
int CompareContacts(tVqxObject *a, tVqxObject *b);
// The document notes' names, case-sensitive Polish order.
int CompareDocuments(tVqxObject *a, tVqxObject *b);
// Sorts SchedulerList by CompareSchedulerEntries (nothing before the data
// layer started).
void SortSchedulerList();

// ---- Entries made by other modules -----------------------------------------

// A new entry of the kind: date 0 = first, date 1 = second, created now,
// the amount, flags 0, 3 and 4 from important, remind and urgent, the text;
// with a party: who = first name, surname and firm joined by single blanks,
// its e-mail, web address, messenger number, telephone, fax and one-line
// address, and flag 5 set. Added to SchedulerList and returned.
TTerminarzItem *AddSchedulerEntry(int kind, bool important, bool remind, const TDane *party, const QString &text,
                                  bool urgent, Money amount, TDateTime first, TDateTime second);
// The first entry of SchedulerList (list order) of the kind whose date 0,
// date 1, amount and text (exactly, case counting) are the arguments, and
// with linkedOnly whose flag 5 is set; nullptr when none.
TTerminarzItem *FindSchedulerEntry(int kind, const QString &text, bool linkedOnly, TDateTime first, TDateTime second,
                                   Money amount);
// Takes every entry with flag 5 out of SchedulerList in one pass (to the
// retire bin) and marks the list modified; the number removed, left gets the
// number left.
int RemoveAutomaticSchedulerEntries(int &left);
// The scheduler's command: asks the delete right of the list, then "Czy usunąć wszystkie wpisy dokonane
// automatycznie przez różne programy?" (default "Nie"); on Yes removes them
// and reports "Usunąłem %d wpisów, pozostało %d wpisów w Terminarzu.". True
// when removed.
bool AskAndRemoveAutomaticSchedulerEntries();

// ---- Recurrence and selection -----------------------------------------------

// Whether a repeated entry (flag 2 and repetition kind 1..9) falls on the day
// by its repetition, from its own day on: 1 and 4 every day, 2 Monday to
// Friday, 3 Saturdays, 5 Sundays and public holidays, 6 the entry's weekday,
// 7 the entry's day 1..24 months on (clamped), 8 the same 3, 6, ..., 24
// months on, 9 the entry's day number within the year. Kinds 7 and 8 answer
// false on the entry's own day; other kinds never.
bool OccursOn(const TTerminarzItem &entry, TDateTime date);

// The switches of the selection; all set by default.
struct TSchedulerSwitches {
    bool WithReminder = true;
    bool WithoutReminder = true;
    bool Notes = true;
    bool Plans = true;
    bool PaidExpenses = true;
    bool Incomes = true;
    bool UnpaidExpenses = true;
    bool Important = true;
    bool NotImportant = true;
    bool Urgent = true;
    bool NotUrgent = true;
    bool Done = true;
    bool NotDone = true;
};

// Whether the entry passes the switches (the date aside): the reminder
// switch of its state; a note the notes switch, a plan the plans switch, a
// financial entry the incomes switch (amount above 0), the paid-expenses
// switch (below 0, done) or the unpaid-expenses switch (below 0, not done);
// a financial entry of 0 and other kinds never; then the switches of its
// importance, urgency and completion.
bool PassesSchedulerSwitches(const TTerminarzItem &entry, const TSchedulerSwitches &switches);
// Whether the entry falls on the day: its own whole day, or OccursOn.
bool FallsOnDay(const TTerminarzItem &entry, TDateTime day);

// The entries of SchedulerList, in list order, that pass the switches and,
// for a date other than 0, fall on that day. With a target each is added
// with its OpisHtmlDoListy and the entry (target is not cleared). Returns
// the number that passed.
qsizetype ListSchedulerEntries(TStringsWithObjects *target, TDateTime date, const TSchedulerSwitches &switches);

// A snapshot of SchedulerList for selecting the entries of many days (the
// week, month, year and task pages): the dated entries indexed by their day,
// the repeated ones kept apart. Valid while the list is not changed.
class TSchedulerDays {
public:
    TSchedulerDays();
    explicit TSchedulerDays(tVqxList &list);
    ~TSchedulerDays();
    // The entries that fall on the day and pass the switches, in list order.
    QList<TTerminarzItem *> EntriesOn(TDateTime day, const TSchedulerSwitches &switches) const;
    // EntriesOn for every day from first to last (whole days), day after
    // day: add receives each entry with the day it falls on.
    void ForEachInRange(TDateTime first, TDateTime last, const TSchedulerSwitches &switches,
                        const std::function<void(TDateTime day, TTerminarzItem *entry)> &add) const;
    // ListSchedulerEntries for one day (a day of 0 lists nothing).
    qsizetype List(TStringsWithObjects *target, TDateTime day, const TSchedulerSwitches &switches) const;

private:
    struct TDated {
        qint64 Day;
        qsizetype Index;
        TTerminarzItem *Entry;
    };
    struct TRepeated;
    std::vector<TDated> m_dated;       // by day, then list order
    std::vector<TRepeated> m_repeated; // the repeated entries, list order
};

// The day's plans and unpaid expenses that are not done (any reminder,
// importance and urgency): each OpisHtmlDoListy followed by "<br>", then
// "</b>", as one cell line (TextToCellLine); empty when there are none.
void DayPlanHtml(QString &text, TDateTime date);
void DayPlanHtml(QString &text, TDateTime date, const TSchedulerDays &days);

// Today's entries with a reminder that are not done, of every kind, added to
// target (not cleared); their number.
qsizetype TodaysReminders(TStringsWithObjects &target);
// TodaysReminders shown in the list dialog "Przypomnienia" titled
// "Przypomnienia na dziś:" when there are any; true when shown.
bool ShowTodaysReminders();

// ---- Contacts ------------------------------------------------------------------

// Clears target and adds every contact of ContactsList whose surname's first
// letter, Polish letters made plain, is the given letter ignoring case; an
// empty letter adds all. Returns the number added.
qsizetype ListContacts(TListOrStrings target, const QString &letter);

// ---- Glyphs -------------------------------------------------------------------

// The images of the markers by their "idx:N" number (entries 2, 3 and 4 are
// the urgent, repeated and reminder markers; 0 and 1 are blank).
QList<QPixmap> SchedulerMarkerImages();

// ---- Start-up -------------------------------------------------------------------

// The stream class 4053 and the data-layer step that makes the lists; the
// service DocumentsServices().CrmSchedulerEntry (the CRM journal's export: a plan
// linked to the party, found by FindSchedulerEntry or added, after the add
// right, by AddSchedulerEntry; its description as plain text).
void RegisterSchedulerClasses();
void StartSchedulerLists();
void FreeSchedulerLists();
void RegisterScheduler();
