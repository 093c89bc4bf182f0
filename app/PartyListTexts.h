#pragma once
// Party texts for choosers: the entries of combo boxes, list boxes, lookup
// combos and check lists built from the users list (the issuing firms) or the
// contractors list, the party groups, and swapping two party records.
//
// Entries are cell markup (the party texts escaped, see data/PartyTexts.h)
// unless made one line, which gives plain text. Each entry carries its party
// item (tVqxItem) as its object; entries of a list that are not party items
// are skipped.
//
// An account line names the account's bank branch through the payments
// services (data/Services.h), which raise while payments/ has not registered
// them.
#include "data/VqxList.h"

#include <QString>
#include <QStringList>

class QWidget;
struct TDane;

// Adds an entry per party item of the list (Count loads it; nothing for a
// missing list), after the existing entries unless clear empties the strings
// first:
// - shortNames: Nazwa; when empty Firma; when that is empty too Imie + " " +
//   Nazwisko; otherwise the item's list description (OpisHtmlDoListy);
// - withAccount and an account: "<br>konto " + the account + " (" + its bank
//   branch + ")";
// - oneLine: the entry as plain text, its line breaks made ", ";
// - filterByGroup: only items whose group (generic text 9) contains group,
//   ignoring case (an empty group matches nothing).
// Returns the position in strings of the last entry whose item is its list's
// default entry (Domyslny); -1 when none.
int PartiesToStrings(tVqxList *list, TStringsWithObjects &strings, bool clear, bool withAccount, bool shortNames,
                     bool oneLine, const QString &group, bool filterByGroup);
// The same without the group filter.
int PartiesToStringsSimple(tVqxList *list, TStringsWithObjects &strings, bool clear, bool withAccount,
                           bool shortNames, bool oneLine);

// Adds every distinct group text (generic text 9) of the list's party items
// that strings does not hold yet, ignoring case, in list order; with clear the
// strings are emptied first. Nothing for a missing list.
void CollectPartyGroups(tVqxList *list, QStringList &strings, bool clear);

// Exchanges two party records.
void SwapDane(TDane &a, TDane &b);

// The print markup of a party's block as DrawDaneText draws it: FormatDaneHtml
// with the identifier and invoice-font switches given, domestic, the account
// shown, no contact lines beyond those the invoice font leaves, no mobile and
// GG numbers, the vehicle's registration on.
QString DrawDaneTextMarkup(const TDane &dane, bool showId, bool invoiceFont);

// Fills a chooser with the parties of a list (PartiesToStringsSimple): a
// combo box or a lookup combo (short names on one line), a list box, or an
// HTML check list box (with the bank account). With clear the control is
// emptied first, otherwise the entries follow the ones it holds. The entry of
// the current user (users list) or current contractor (contractors list) is
// selected, none when there is no current one; for any other list the first
// of the new entries. Any other control is left alone.
void FillControlFromList(QWidget *control, tVqxList *list, bool clear);
