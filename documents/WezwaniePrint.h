#pragma once
// Payment reminders: a letter to a debtor filled from the template
// "wzorzec_wezwanie_do_zaplaty*.vqx" (a mild reminder, a final demand or an
// interest note) with the amounts, the interest and optional legal clauses;
// printed in the window-envelope layout of the letters or mailed as plain
// text.
#include "core/Dane.h"
#include "core/Dates.h"
#include "core/Money.h"

#include <QString>
#include <QStringList>

class TCustomFaktura;

// The reminder's template mask.
extern const QString WezwanieMask;

// What a reminder is made of.
struct TWezwanie {
    TDane Issuer;              // the creditor (the own firm)
    TDane Debtor;              // the addressee
    QString Description;       // what the claim concerns
    TDateTime ReminderDate = 0; // the letter's date; interest runs up to it
    TDateTime DueDate = 0;     // the claim's due date; interest runs from it
    Money MainAmount;          // the claim
    int InterestKind = 2;      // 0 contractual (StawkaOdsetek), 1 tax arrears, 2 statutory
    Money AmountPaid;          // already paid of the claim
    bool InterestOnly = false; // an interest note: only the interest is demanded
    bool AddInterest = false;  // the interest is added to the claim
    bool FinalDemand = false;  // a final demand instead of a mild reminder
    bool RegisterClause = false;    // the clause on the register of debtors
    bool ProsecutionClause = false; // the clause on criminal prosecution
    QString TopText, BottomText, AdditionalText;
    QString DocumentNumber;    // the document reminded of; empty for none
};

// "Nota odsetkowa", "Wezwanie do zapłaty" or "Monit".
QString WezwanieKind(const TWezwanie &w);
// The printout's title, and so its file's name: the kind and the document's
// number ("Monit Faktura/1/2026", saved as "Monit Faktura-1-2026.pdf"); the
// kind alone without a document.
QString WezwanieTitle(const TWezwanie &w);
// Whether the due date lies before today (no due date counts as passed).
bool DueDatePassed(TDateTime due);
// While one lives, a reminder whose due date has not passed is made without
// the question: a batch asked it once for all its documents.
class TReminderNotDueAnswered {
public:
    TReminderNotDueAnswered();
    ~TReminderNotDueAnswered();
    TReminderNotDueAnswered(const TReminderNotDueAnswered &) = delete;
    TReminderNotDueAnswered &operator=(const TReminderNotDueAnswered &) = delete;
};
// True when a reminder of a claim due then may go: the due date has passed,
// a batch answered for it, or the user says "Tak" to "Termin płatności
// jeszcze nie minął. Czy mimo to wysłać wezwanie?" ("Nie" the default).
bool ReminderWanted(TDateTime due, const QString &documentNumber);
// The interest the reminder demands (0 without either interest switch).
Money WezwanieInterest(const TWezwanie &w);
// The print fields of the reminder, in their order.
QStringList WezwaniePola(const TWezwanie &w);
// The template filled with the reminder's fields into out (emptied first).
// A missing or empty template raises the template error.
void FillWezwaniePola(const TWezwanie &w, QString &out);
// Prints the reminder as a letter, or mails its text made plain to the
// debtor; true when printed or sent. A reminder whose due date has not passed
// asks first ("Nie" the default) and is not made on "Nie" (false).
bool PrintWezwanieFromTemplate(const TWezwanie &w, bool sendByEmail);
// The quick reminder for a sales document: the box proposes the amounts and
// the kind; false for no document or a cancelled box.
bool AskWezwanieDoZaplaty(TCustomFaktura *document, bool sendByEmail);
