#pragma once
// The document tests' own binary run again as a copy of the program that
// issues invoices until it is killed:
//
//   <tests> --documents-child add <identity folder>
//       with the environment of the parent's temporary program folder: reads
//       the options (the numbering counter), opens the invoices module and
//       prints "READY"; then, again and again, clicks the module's "Nowa
//       faktura VAT", types one line into the dialog and presses OK, and
//       after each closed dialog prints "CLOSED " + the invoice's number.
//       Every message shown to the user is printed as "MSG " + its text (and
//       answered yes).
//   <tests> --documents-child add <identity folder> <count>
//       the same, but after count closed dialogs prints "DONE" and waits,
//       the module still open, to be killed.
//   <tests> --documents-child sell <identity folder> [<count>]
//       with stock kept: reads the options; opens the invoices module and
//       prints "READY"; then, again and again, clicks "Nowa faktura VAT",
//       chooses two goods in the lines' goods list, gives their quantities,
//       presses OK and prints "CLOSED " + the invoice's number; every fourth
//       step deletes the last invoice as the module's command does (its
//       stock put back) and prints "DELETED " + its number.
//   <tests> --documents-child sell-cut <identity folder> <count> <step>
//       sells as "sell" does, and at the commit of several lists of step
//       count (a sale for 3, a deletion for 4) stops at <step> ("written",
//       "made", "confirmed"), prints "AT <step>" and waits to be killed.
//   <tests> --documents-child move <identity folder> <to|back> <number> <cut>
//       reads the invoices and the archive; moves the document of that
//       number to the archive ("to", the invoices module's command) or back
//       (the archive module's), the question answered yes. Each step of the
//       commit of several lists and of each file written whole is printed
//       as "STEP <n> <name>"; at step <cut> (from 1) prints "AT <n> <name>"
//       and waits to be killed; a move that ends prints "DONE <steps>" and
//       waits.
//   <tests> --documents-child pay <identity folder> [<count>]
//       reads the invoices list; prints "READY"; then, for each invoice
//       without payments in the list's order, gives the payments command as
//       the invoices module does, presses "Nowa wpłata", OK of the payment
//       as proposed (what remains) and prints "RECORDED", then OK of the
//       payments dialog and prints "PAID " + the invoice's number. After
//       count payments, or when no invoice is left unpaid, prints "DONE"
//       and waits to be killed.
//   <tests> --documents-child pay-fold <identity folder>
//       pays as "pay" does, without end, and after each payment folds the
//       journal into the invoices file as the end of the program does
//       (every changed list saved whole), printing "FOLDING" before and
//       "FOLDED" after.
#include <QProcess>
#include <QStringList>

// The child's side: the exit code of the child.
int RunDocumentsChild(int argc, char **argv);

// The parent's side: starts the child with the arguments after "--documents-child".
void StartDocumentsChild(QProcess &process, const QStringList &arguments);
