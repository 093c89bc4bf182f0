// The scheduler's data and entry dialog: repetition by kind, the markers and
// descriptions (data shown as typed), today's reminders, the exact search
// behind the CRM export and its messages, removing the automatic entries,
// the dialog's fields and its telephone, messenger, mail and web buttons, and
// the three files written back byte for byte after a restart.
#include "ScriptedDialogSeam.h"
#include "taxes/KsiazkaTestSupport.h"

#include "core/DateTimeFormat.h"
#include "core/Exceptions.h"
#include "core/ShellOpen.h"
#include "core/TextMarkup.h"
#include "data/SmallRows.h"
#include "documents/Crm.h"
#include "modules/EdycjaNotatki.h"
#include "modules/Terminarz.h"
#include "support/RecordingLauncher.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>

#include <functional>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace TerminarzTestFile {

namespace {

TDateTime Day(int year, int month, int day) { return EncodeDate(year, month, day); }

// Gives an empty array for a file that cannot be opened, the same as for an empty one. Two missing
// files would therefore compare equal, which is why the test of the three files first checks that
// what it read is not empty.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test starts with freshly started lists and the clock held at 11 March 2007, 9:30, a Sunday.
// The expected "today", the creation times and the holiday cases all rest on that day.
class Terminarz : public KsiazkaTest {
protected:
    Terminarz() : m_march(2007, 3, 11, 9, 30, 0)
    {
        // The clock is a member, so it is already fixed when these calls run. The kinds are
        // registered before the lists start.
        RegisterScheduler();
        StartSchedulerLists();
    }
    // The body of a destructor runs before the members go, so the lists are freed while the fixed
    // clock and the dialog seam still stand.
    ~Terminarz() override { FreeSchedulerLists(); }

    // Asks for the list on each call instead of keeping a pointer, so a test that has called
    // Restart() gets the list started last.
    static tVqxList &List() { return *SchedulerList(); }

    // An entry of the kind on the day, added to the list.
    static TTerminarzItem &Entry(int kind, TDateTime date, const char *what, int repetition = 0)
    {
        // The raw pointer goes to the list and no test deletes it. The reference returned is good
        // for as long as the list keeps the entry, so not beyond Restart() or a removal.
        auto *e = new TTerminarzItem(kind);
        e->SetWhen(date);
        e->SetWhat(QString::fromUtf8(what));
        // A repetition of 0 leaves the entry single. Another value sets both the flag and the
        // kind, two separate settings: a test may clear the flag afterwards and keep the kind.
        e->SetRepeats(repetition != 0);
        e->SetRepeatMode(repetition);
        List().Add(e);
        return *e;
    }

    // Whether the entry is listed on the day: by the plain selection and by
    // the snapshot of many days, which must agree.
    static bool Listed(const TTerminarzItem &entry, TDateTime day)
    {
        // The entry is looked for by its address, not its text, so two entries with the same words
        // cannot be taken for each other. The snapshot is built anew on each call and so sees the
        // entries as they are now.
        TStringsWithObjects found;
        ListSchedulerEntries(&found, day, TSchedulerSwitches());
        const bool plain = std::any_of(found.begin(), found.end(), [&](const auto &f) { return f.Object == &entry; });
        const TSchedulerDays days(List());
        const bool indexed = days.EntriesOn(day, TSchedulerSwitches()).contains(&entry);
        // A disagreement is reported with its day but does not stop the test, as a function that
        // returns a value cannot use the ASSERT macros. The plain answer is the one handed back.
        EXPECT_EQ(plain, indexed) << FormatDateShort(day).toStdString();
        return plain;
    }

    // Stands for closing and opening the program: the lists are freed, then the retired objects,
    // and only then are lists started again. What they hold afterwards has to come from the files,
    // and references taken before the call must not be used.
    static void Restart()
    {
        FreeSchedulerLists();
        FreeRetiredObjects();
        StartSchedulerLists();
    }

    ScopedFixedClock m_march;
    TScriptedDialogSeam seam;
};

TEST_F(Terminarz, RepeatedEntriesFallOnTheDaysOfTheirKind)
{
    // 7 March 2007 is a Wednesday, and the 0.5 puts the entry at noon, which must not matter to
    // the choice of days. 14 March is seven days on; 28 February is a Wednesday too but lies
    // before the start, so it is not listed.
    TTerminarzItem &weekly = Entry(SchedulerPlan, Day(2007, 3, 7) + 0.5, "Zebranie", 6);
    // Starting on the 31st shows how short months are met: February gives its 28th, while March
    // goes back to the 31st and leaves its own 28th free. The day is counted from the start, not
    // from the previous occurrence.
    TTerminarzItem &monthly = Entry(SchedulerPlan, Day(2007, 1, 31), "Czynsz", 7);
    // Three months after 31 January is 30 April, the last day of a shorter month, and six months
    // after is 31 July. February lies between two quarters and lists nothing.
    TTerminarzItem &quarterly = Entry(SchedulerNote, Day(2007, 1, 31), "VAT-7K", 8);
    // The expected day in 2008 is 29 February, not 1 March: the year is counted as 365 days, and
    // 2008 is a leap year. A change to calendar years would break these two cases.
    TTerminarzItem &yearly = Entry(SchedulerNote, Day(2007, 3, 1), "Rocznica", 9);
    // 11 March 2007 is a Sunday and 25 December 2007 a Tuesday, so this kind takes in public
    // holidays as well as Sundays. Christmas of 2006 comes before the start and is left out.
    TTerminarzItem &holidays = Entry(SchedulerNote, Day(2007, 3, 1), "Odpoczynek", 5);
    TTerminarzItem &everyDay = Entry(SchedulerNote, Day(2007, 3, 1), "Spacer", 4);
    // 9 March 2007 is a Friday and 10 March a Saturday, so the same pair of days also parts this
    // kind from the next one, which wants the Saturday.
    TTerminarzItem &workdays = Entry(SchedulerNote, Day(2007, 3, 1), "Praca", 2);
    TTerminarzItem &saturdays = Entry(SchedulerNote, Day(2007, 3, 1), "Zakupy", 3);
    TTerminarzItem &notRepeated = Entry(SchedulerNote, Day(2007, 3, 1), "Raz", 6);
    // The weekly kind stays set and only the flag is cleared. 8 March, a week after the start,
    // must then be empty: the flag decides, not the kind.
    notRepeated.SetRepeats(false);
    // A finance entry with no amount set is expected to be missing even on its own day.
    TTerminarzItem &zero = Entry(SchedulerFinance, Day(2007, 3, 1), "Nic");

    const struct {
        TTerminarzItem &entry;
        TDateTime day;
        bool listed;
    } cases[] = {
        {weekly, Day(2007, 3, 7), true},       {weekly, Day(2007, 3, 14), true},
        {weekly, Day(2007, 3, 6), false},      {weekly, Day(2007, 2, 28), false},
        {monthly, Day(2007, 1, 31), true},     {monthly, Day(2007, 2, 28), true},
        {monthly, Day(2007, 3, 31), true},     {monthly, Day(2007, 3, 28), false},
        {monthly, Day(2009, 1, 31), true},     {quarterly, Day(2007, 4, 30), true},
        {quarterly, Day(2007, 2, 28), false},  {quarterly, Day(2007, 7, 31), true},
        {yearly, Day(2008, 2, 29), true},      {yearly, Day(2008, 3, 1), false},
        {yearly, Day(2007, 3, 1), true},       {holidays, Day(2007, 3, 11), true},
        {holidays, Day(2007, 12, 25), true},   {holidays, Day(2007, 3, 12), false},
        {holidays, Day(2006, 12, 25), false},  {everyDay, Day(2007, 3, 2), true},
        {everyDay, Day(2007, 2, 28), false},   {workdays, Day(2007, 3, 9), true},
        {workdays, Day(2007, 3, 10), false},   {saturdays, Day(2007, 3, 10), true},
        {saturdays, Day(2007, 3, 11), false},  {notRepeated, Day(2007, 3, 8), false},
        {zero, Day(2007, 3, 1), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Listed(c.entry, c.day), c.listed)
            << c.entry.What().toStdString() << " " << FormatDateShort(c.day).toStdString();
    // One snapshot serves the whole loop, since nothing in the list changes meanwhile. The monthly
    // entry was still listed on 31 January 2009, 24 months after its start; from the next day to
    // the end of 2010 it must not appear, so the repetition has an end.
    const TSchedulerDays days(List());
    for (TDateTime day = Day(2009, 2, 1); day <= Day(2010, 12, 31); day += 1)
        ASSERT_FALSE(days.EntriesOn(day, TSchedulerSwitches()).contains(&monthly)) << FormatDateShort(day).toStdString();
}

TEST_F(Terminarz, MarkersAndDescriptionsShowTheDataAsTyped)
{
    TTerminarzItem &plan = Entry(SchedulerPlan, Day(2007, 3, 12) + EncodeTime(12, 30, 0), "Spotkanie & obiad", 6);
    plan.SetImportant(true);
    plan.SetUrgent(true);
    plan.SetRemind(true);
    plan.SetWho(QStringLiteral("<i>X</i>"));
    plan.SetPlace(QStringLiteral("Nysa"));
    plan.SetPhone(QStringLiteral("123"));
    plan.SetDuration(EncodeTime(1, 0, 0));
    // Important alone gives just the bold tag, as the expense further down shows, so the three
    // pictures here go with the repetition, the urgency and the reminder. One closing tag ends
    // whatever was opened.
    EXPECT_EQ(plan.MarkersHtml(), QStringLiteral("<IMG src=\"idx:3\"> <b><IMG src=\"idx:4\"> <IMG src=\"idx:2\"> </>"));
    // Of the typed text "<" and "&" are escaped while ">" stays as it is, which is enough to keep
    // the tags from acting as markup. The end is worked out from the start and the duration: 12:30
    // and one hour give 13:30.
    EXPECT_EQ(plan.OpisHtmlDoListy(),
              QStringLiteral("<b>12:30: &lt;i>X&lt;/i></b>, Spotkanie &amp; obiad, Nysa   ...do 13:30, tel. 123") +
                  plan.MarkersHtml());
    // The short name is turned back into plain text, and the typed angle brackets must still be
    // there.
    EXPECT_EQ(HtmlToText(plan.GetKrotkaNazwa()).contains(QStringLiteral("<i>X</i>")), true);

    TTerminarzItem &note = Entry(SchedulerNote, Day(2007, 3, 12), "Kupić <b>");
    EXPECT_EQ(note.OpisHtmlDoListy(), QStringLiteral("</b>Kupić &lt;b></b> </>")) << "nothing bold unless important";
    note.SetDone(true);
    EXPECT_EQ(note.MarkersHtml(), QStringLiteral("<S></>"));

    TTerminarzItem &expense = Entry(SchedulerFinance, Day(2007, 3, 12), "Prąd");
    expense.SetAmount(Zl("-120,50"));
    expense.SetImportant(true);
    // Who, place and telephone are not set, yet their separators remain: hence the space before
    // the first comma and the comma after the text. The amount stands where a plan has its hour.
    EXPECT_EQ(expense.OpisHtmlDoListy(), QStringLiteral(u"<b>-120,50 zł:</b> , Prąd, <b></>"));
}

TEST_F(Terminarz, TodaysRemindersListRemindedEntriesNotDone)
{
    // 0.6 of a day is 14:24, later than the fixed 9:30, and 0.4 below is 9:36. Each of the next
    // entries misses one condition: done, no reminder, or another day.
    TTerminarzItem &reminded = Entry(SchedulerPlan, Day(2007, 3, 11) + 0.6, "Telefon do banku");
    reminded.SetRemind(true);
    TTerminarzItem &done = Entry(SchedulerPlan, Day(2007, 3, 11) + 0.4, "Zrobione");
    done.SetRemind(true);
    done.SetDone(true);
    Entry(SchedulerPlan, Day(2007, 3, 11) + 0.5, "Bez przypomnienia");
    TTerminarzItem &tomorrow = Entry(SchedulerPlan, Day(2007, 3, 12), "Jutro");
    tomorrow.SetRemind(true);
    // Begun on 4 March and repeated weekly, it falls on the 11th, so a reminder also comes from a
    // repetition and not just from the entry's own date.
    TTerminarzItem &weekly = Entry(SchedulerNote, Day(2007, 3, 4), "Co tydzień", 6);
    weekly.SetRemind(true);

    TStringsWithObjects found;
    EXPECT_EQ(TodaysReminders(found), 2);
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].Object, &reminded);
    EXPECT_EQ(found[0].Text, reminded.OpisHtmlDoListy());
    EXPECT_EQ(found[1].Object, &weekly);

    // The dialog has to be scripted before the call that opens it, as the call returns only once
    // it has been answered.
    seam.ExpectPick(0, QString::fromUtf16(u"Przypomnienia na dziś:"));
    EXPECT_TRUE(ShowTodaysReminders());
    EXPECT_TRUE(seam.AllAnswered());
    // Each of the two leaves the reminders by a different way, one done and the other no longer
    // reminded, so the list becomes empty and no dialog is scripted for the next call.
    reminded.SetDone(true);
    weekly.SetRemind(false);
    EXPECT_FALSE(ShowTodaysReminders()) << "nothing to remind: no dialog";
}

TEST_F(Terminarz, DayPlanListsPlansAndUnpaidExpensesNotDone)
{
    Entry(SchedulerPlan, Day(2007, 3, 12) + 0.5, "Plan");
    Entry(SchedulerNote, Day(2007, 3, 12), "Notatka");
    // The sign tells an expense from an income: -10 is listed in the day's plan, +10 is not.
    Entry(SchedulerFinance, Day(2007, 3, 12), "Rachunek").SetAmount(Zl("-10"));
    Entry(SchedulerFinance, Day(2007, 3, 12), "Wpływ").SetAmount(Zl("10"));
    Entry(SchedulerPlan, Day(2007, 3, 12), "Zrobiony").SetDone(true);
    QString text;
    DayPlanHtml(text, Day(2007, 3, 12));
    EXPECT_TRUE(text.contains(QStringLiteral("Plan")));
    EXPECT_TRUE(text.contains(QStringLiteral("Rachunek")));
    for (const char *absent : {"Notatka", "Wpływ", "Zrobiony"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(absent))) << absent;
    EXPECT_TRUE(text.endsWith(QStringLiteral("</b></>")));
    QString fromDays;
    // The variant that takes a ready snapshot must give the same text as the one that reads the
    // list itself.
    DayPlanHtml(fromDays, Day(2007, 3, 12), TSchedulerDays(List()));
    EXPECT_EQ(fromDays, text);
    // The variable still holds the plan of the 12th, so the call must replace its contents. A day
    // without entries gives an empty text, with no heading or closing tags.
    DayPlanHtml(text, Day(2007, 3, 13));
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(Terminarz, CrmExportFindsOnlyTheExactTextAndAutomaticEntriesGo)
{
    TCRM crm;
    crm.SetSubject(QStringLiteral("Telefon A"));
    crm.SetEntryDate(Day(2007, 6, 14));
    crm.SetAmount(Zl("1234,56"));
    crm.SetImportant(true);
    crm.Dane = Party("Alfa Sp.");
    crm.Dane.Imie = QStringLiteral("Jan");
    crm.Dane.Nazwisko = QStringLiteral("Nowak");
    crm.Dane.GG = QStringLiteral("12345");

    seam.ExpectMessage(true, QString::fromUtf16(u"%Ten wpis został pomyślnie wyeksportowany do Terminarza."));
    ExportCrmToScheduler(&crm);
    ASSERT_EQ(List().Count(), 1);
    auto &added = static_cast<TTerminarzItem &>(*List().GetItem(0));
    EXPECT_EQ(added.Kind(), SchedulerPlan);
    EXPECT_EQ(added.What(), QStringLiteral("CRM: Telefon A"));
    // Who is put together from the first name, the surname and the firm's name, in this order. The
    // address below keeps its postal code, unlike the place a picked contact fills in the entry
    // dialog.
    EXPECT_EQ(added.Who(), QStringLiteral("Jan Nowak Alfa Sp."));
    EXPECT_EQ(added.Place(), QStringLiteral("00-950 Warszawa, ul. Polna 1"));
    EXPECT_EQ(added.MessengerNumber(), QStringLiteral("12345"));
    // Importance comes from the CRM entry; the reminder and the automatic mark are set by the
    // export. The automatic mark is what the removal further down goes by.
    EXPECT_TRUE(added.Important() && added.Remind() && added.Automatic());
    EXPECT_FALSE(added.Urgent());
    EXPECT_EQ(added.Created(), Now());
    // The same record a second time is refused, and the error describes the entry already there as
    // plain text. The count of 3 further down, with two entries typed by hand, shows that nothing
    // was added.
    EXPECT_EQ(ErrorTextOf([&] { ExportCrmToScheduler(&crm); }),
              QString::fromUtf16(u"Ten wpis został już wyeksportowany do Terminarza!\r\n") +
                  HtmlToText(added.OpisHtmlDoListy()).trimmed());
    EXPECT_TRUE(seam.AllAnswered());

    const TDateTime d = Day(2007, 6, 14);
    // The full match comes first, then three searches that each differ in one thing: the case of a
    // letter, the kind, and the amount by one grosz. Each of them must find nothing.
    EXPECT_EQ(FindSchedulerEntry(SchedulerPlan, QStringLiteral("CRM: Telefon A"), true, d, 0, Zl("1234,56")), &added);
    EXPECT_EQ(FindSchedulerEntry(SchedulerPlan, QStringLiteral("CRM: telefon A"), true, d, 0, Zl("1234,56")), nullptr);
    EXPECT_EQ(FindSchedulerEntry(SchedulerNote, QStringLiteral("CRM: Telefon A"), true, d, 0, Zl("1234,56")), nullptr);
    EXPECT_EQ(FindSchedulerEntry(SchedulerPlan, QStringLiteral("CRM: Telefon A"), true, d, 0, Zl("1234,55")), nullptr);
    TTerminarzItem &typed = Entry(SchedulerPlan, d, "Ręczny");
    // An entry made by hand is not found when an automatic one is asked for, though the rest
    // agrees.
    EXPECT_EQ(FindSchedulerEntry(SchedulerPlan, QStringLiteral("Ręczny"), true, d, 0, Money()), nullptr);
    EXPECT_EQ(FindSchedulerEntry(SchedulerPlan, QStringLiteral("Ręczny"), false, d, 0, Money()), &typed);

    Entry(SchedulerNote, d, "Drugi ręczny");
    // Answering no must leave the list whole: the exported entry and the two typed ones. After
    // yes, one goes and two stay, which are the numbers the second message gives.
    seam.ExpectMessage(false, QString::fromUtf16(u"Czy usunąć wszystkie wpisy dokonane automatycznie"));
    EXPECT_FALSE(AskAndRemoveAutomaticSchedulerEntries());
    EXPECT_EQ(List().Count(), 3);
    seam.ExpectMessage(true, QString::fromUtf16(u"Czy usunąć wszystkie wpisy dokonane automatycznie"))
        .ExpectMessage(true, QString::fromUtf16(u"Usunąłem 1 wpisów, pozostało 2 wpisów w Terminarzu."));
    EXPECT_TRUE(AskAndRemoveAutomaticSchedulerEntries());
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(List().Count(), 2);
    EXPECT_EQ(List().GetItem(0), &typed);
    EXPECT_TRUE(List().DataChanged);
}

TEST_F(Terminarz, TelephoneAndMessengerHandOnlyDigits)
{
    TRecordingLauncher launcher;
    // Expected addresses for one typed number; null stands for nothing opened at all. A leading
    // plus is kept for the telephone and dropped for the messenger, a leading zero is kept for
    // both, and a plus without digits does not count as a number.
    const struct {
        const char *number;
        const char *call;
        const char *messenger;
    } cases[] = {
        {"+48 (22) 123-45-67", "tel:+48221234567", "gg:48221234567"},
        {" 0-22 555 ", "tel:022555", "gg:022555"},
        {"GG:1234;rm -rf", "tel:1234", "gg:1234"},
        {"abc", nullptr, nullptr},
        {"+", nullptr, nullptr},
    };
    for (const auto &c : cases) {
        // The launcher gathers what is opened across the cases, so it is emptied each time. The
        // telephone is called first, which fixes the order of the expected list.
        launcher.Opened.clear();
        tapiRequestMakeCall(QString::fromUtf8(c.number), QString(), QString(), QString());
        OpenMessenger(QString::fromUtf8(c.number));
        QStringList expected;
        if (c.call)
            expected << QString::fromUtf8(c.call) << QString::fromUtf8(c.messenger);
        EXPECT_EQ(launcher.Opened, expected) << c.number;
    }
}

TEST_F(Terminarz, TheDialogEditsTheEntryAndItsButtonsOpenOnlySafeAddresses)
{
    auto *contractor = new tVqxItem;
    contractor->Dane = Party("Beta S.A.");
    ContractorsList()->Add(contractor);
    TTerminarzItem &plan = Entry(SchedulerPlan, Day(2007, 3, 12) + EncodeTime(10, 0, 0), "Rozmowa");
    plan.SetWho(QStringLiteral("<i>X</i>"));
    // A kind outside the range the dialog knows, to see that it opens at 0 instead of failing.
    plan.SetRepeatMode(12);
    auto *contact = new tVqxItem;
    contact->Dane = Party("Adam Lis");
    contact->Dane.GG = QStringLiteral("777");
    ContactsList()->Add(contact);
    TRecordingLauncher launcher;
    // This runs while Edytuj() has the dialog open. A dialog opened from inside it is scripted
    // here, just before the button that brings it up.
    seam.ExpectForm(QStringLiteral("TeNotatka"), [this](TVqxForm &form) {
        auto &f = static_cast<TeNotatka &>(form);
        EXPECT_EQ(f.cbKto->currentText(), QStringLiteral("<i>X</i>"));
        seam.ExpectPick(0, QString::fromUtf16(u"Wybierz osobę z bazy kontaktów"));
        PressButton(form, QStringLiteral("bWstawPrywatne"));
        EXPECT_EQ(f.cbKto->currentText(), QStringLiteral("Adam Lis"));
        EXPECT_EQ(f.cbGdzie->text(), QStringLiteral("Warszawa, ul. Polna 1"));
        EXPECT_EQ(f.eGG->text(), QStringLiteral("777"));
        EXPECT_GE(f.cbKto->findText(QStringLiteral("Moja Firma")), 0) << "the users' names are offered";
        EXPECT_GE(f.cbKto->findText(QStringLiteral("Beta S.A.")), 0) << "the contractors' names are offered";
        EXPECT_EQ(f.cbJakPowtarzac->currentIndex(), 0) << "a stored kind above 9 reads as 0";
        EXPECT_EQ(f.cbRodzaj->currentText(), QStringLiteral("Plan"));
        // Times are shown as whole numbers of hours and minutes: 1000 is 10:00. Likewise a
        // duration of 130 is an hour and a half, so the end becomes 1130 as soon as the duration
        // is set.
        EXPECT_EQ(f.ceCzas->value(), 1000);
        f.eTelefon->setText(QStringLiteral("+48 (22) 123-45-67"));
        PressButton(form, QStringLiteral("bTelefon"));
        f.eGG->setText(QStringLiteral("123-456"));
        PressButton(form, QStringLiteral("bGG"));
        // The question mark and the equals sign must come out as %3F and %3D, so that what follows
        // stays a part of the address and does not become a separate copy field of the message.
        f.eEmail->setText(QStringLiteral("a@b.pl?bcc=c@d.pl"));
        PressButton(form, QStringLiteral("bEmail"));
        f.eWWW->setText(QStringLiteral("file:///etc/passwd"));
        PressButton(form, QStringLiteral("bWWW"));
        f.eWWW->setText(QStringLiteral("www.example.pl"));
        PressButton(form, QStringLiteral("bWWW"));
        f.ceCzasTrwania->setValue(130);
        EXPECT_EQ(f.ceKoniec->value(), 1130);
        f.cbJakPowtarzac->setCurrentIndex(9);
        f.cbPowtarzaj->setChecked(true);
        f.cbKto->setEditText(QStringLiteral("Ktoś nowy"));
        f.deData->SetDate(EncodeDate(2007, 1, 2));
        PressButton(form, QStringLiteral("bOK"));
    });
    EXPECT_TRUE(plan.Edytuj());
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(launcher.Opened, (QStringList{QStringLiteral("tel:+48221234567"), QStringLiteral("gg:123456"),
                                            QStringLiteral("mailto:a@b.pl%3Fbcc%3Dc@d.pl"),
                                            QStringLiteral("http://www.example.pl")}));
    EXPECT_EQ(plan.Who(), QStringLiteral(u"Ktoś nowy"));
    // The number is kept as typed; the digits are picked out only when a call is made. The new
    // date below keeps the hour of the entry, 10:00.
    EXPECT_EQ(plan.Phone(), QStringLiteral("+48 (22) 123-45-67"));
    EXPECT_EQ(plan.When(), Day(2007, 1, 2) + TimeFromHhmmInt(1000));
    EXPECT_EQ(plan.Duration(), TimeFromHhmmInt(130));
    EXPECT_EQ(plan.RepeatMode(), 9);
    EXPECT_TRUE(plan.Repeats());

    seam.ExpectForm(QStringLiteral("TeNotatka"), [](TVqxForm &form) { PressButton(form, QStringLiteral("bAnuluj")); });
    EXPECT_FALSE(NewSchedulerEntry(SchedulerFinance, Day(2007, 2, 1)));
    EXPECT_EQ(List().Count(), 1) << "a cancelled new entry is dropped";
    seam.ExpectForm(QStringLiteral("TeNotatka"), [](TVqxForm &form) {
        auto &f = static_cast<TeNotatka &>(form);
        EXPECT_EQ(f.cbRodzaj->currentIndex(), SchedulerFinance);
        f.ceKwota->SetValue(Zl("-99,99"));
        f.cbCo->setText(QStringLiteral("Gaz"));
        PressButton(form, QStringLiteral("bOK"));
    });
    EXPECT_TRUE(NewSchedulerEntry(SchedulerFinance, Day(2007, 1, 1)));
    ASSERT_EQ(List().Count(), 2);
    auto &gas = static_cast<TTerminarzItem &>(*List().GetItem(0));
    EXPECT_EQ(gas.What(), QStringLiteral("Gaz")) << "sorted by date: 1 January before 2 January";
    EXPECT_EQ(gas.Amount(), Zl("-99,99"));
    EXPECT_EQ(gas.Created(), Now());
}

TEST_F(Terminarz, AddingEditingAndRemovingAskTheListsRightsFirst)
{
    TTerminarzItem &plan = Entry(SchedulerPlan, Day(2007, 3, 12), "Plan");
    // Marked automatic so that the third command would have something to remove if it did not stop
    // at the login.
    plan.SetAutomatic(true);
    // With a list of accounts attached, each command asks for a login first.
    List().Permissions = std::make_unique<tVqxList>(&List());
    auto *entry = new TVqxUprawnienie();
    entry->Login = QStringLiteral("gosc");
    entry->Haslo = QStringLiteral("tajne");
    entry->SetLevel(1);
    List().Permissions->Add(entry);
    const std::pair<const char *, std::function<void()>> commands[] = {
        {"new", [] { NewSchedulerEntry(SchedulerNote, 0); }},
        {"edit", [&] { EditSchedulerEntry(&plan); }},
        {"remove automatic", [] { AskAndRemoveAutomaticSchedulerEntries(); }},
    };
    for (const auto &[name, command] : commands) {
        SCOPED_TRACE(name);
        // The login is cancelled, which must end the command with EVqxIntBreak. No entry dialog or
        // question is scripted, so the login has to come before either.
        seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &result) { result.OK = false; },
                            QStringLiteral("Logowanie"));
        EXPECT_THROW(command(), EVqxIntBreak);
        EXPECT_TRUE(seam.AllAnswered());
    }
    EXPECT_EQ(List().Count(), 1);
}

TEST_F(Terminarz, TheThreeFilesReadBackAndRewriteByteIdentical)
{
    TTerminarzItem &plan = Entry(SchedulerPlan, Day(2007, 3, 12) + 0.5, "Zebranie zarządu", 7);
    plan.SetWho(QStringLiteral("Zarząd"));
    // 0.125 of a day is three hours and is exact in binary, so it can be compared for equality
    // after the files are read back.
    plan.SetDuration(0.125);
    plan.SetRemind(true);
    Entry(SchedulerFinance, Day(2007, 3, 10), "Prąd").SetAmount(Zl("-120,50"));
    auto *contact = new tVqxItem;
    contact->Dane = Party("Żaneta Łęcka");
    contact->Dane.Nazwisko = QStringLiteral("Łęcka");
    ContactsList()->Add(contact);
    auto *contact2 = new tVqxItem;
    contact2->Dane = Party("Adam Lis");
    contact2->Dane.Nazwisko = QStringLiteral("Lis");
    ContactsList()->Add(contact2);
    auto *document = new TDokument;
    document->SetName(QStringLiteral("Wniosek o kredyt"));
    document->SetNumber(QStringLiteral("W/1"));
    document->Dane = Party("Bank");
    DocumentsList()->Add(document);

    TStringsWithObjects letterL;
    EXPECT_EQ(ListContacts(letterL, QStringLiteral("l")), 2) << "Ł counts as L";
    // Adam Lis is in the list, yet "A" finds nobody: contacts are chosen by the surname. The small
    // "l" above finds both, and an empty letter lists everybody.
    EXPECT_EQ(ListContacts(letterL, QStringLiteral("A")), 0);
    EXPECT_EQ(ListContacts(letterL, QString()), 2);

    // Sorted by date, the expense of 10 March comes first and the meeting of 12 March second,
    // which is why the meeting is read from index 1 after the restart.
    SortSchedulerList();
    for (tVqxList *list : {SchedulerList(), ContactsList(), DocumentsList()})
        ASSERT_TRUE(list->Save());
    const QString folder = CurrentIdentityFolder;
    const QStringList files{QStringLiteral("Dane Terminarza.dat"), QStringLiteral("Kontakty.dat"),
                            QStringLiteral("Dokumenty.dat")};
    QList<QByteArray> first;
    for (const QString &file : files)
        first << FileBytes(folder + file);

    Restart();
    ASSERT_EQ(List().Count(), 2);
    auto &back = static_cast<TTerminarzItem &>(*List().GetItem(1));
    EXPECT_EQ(back.What(), QStringLiteral("Zebranie zarządu"));
    EXPECT_EQ(back.RepeatMode(), 7);
    EXPECT_EQ(back.Duration(), 0.125);
    EXPECT_TRUE(back.Remind() && back.Repeats());
    ASSERT_EQ(ContactsList()->Count(), 2);
    ASSERT_EQ(DocumentsList()->Count(), 1);
    // A checked cast, since the entry must come back as a TDokument and not merely as an item of
    // the base type.
    auto *doc = dynamic_cast<TDokument *>(DocumentsList()->GetItem(0));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Dane.Nazwa, QStringLiteral("Bank"));
    // Nothing was changed since reading, so this second save must give the same bytes; a
    // difference means that something was lost or altered on the way in or out.
    for (tVqxList *list : {SchedulerList(), ContactsList(), DocumentsList()})
        ASSERT_TRUE(list->Save());
    for (int i = 0; i < files.size(); ++i) {
        EXPECT_FALSE(first[i].isEmpty()) << files[i].toStdString();
        EXPECT_EQ(FileBytes(folder + files[i]), first[i]) << files[i].toStdString();
    }
}

} // namespace

} // namespace TerminarzTestFile
