#pragma once
// The common business object: what the shell, grids, journal, printing and
// filters may ask of any business object, and the list operations that select
// and describe objects by their standard summary (TvqxStdDane).
//
// An operation a class does not implement raises EAbstractError, so a caller
// can tell "not available" from a failure. Printing and other services of
// later folders are called through the service registry (Services.h).
#include "core/Dane.h"
#include "core/Exceptions.h"
#include "data/RowWriter.h"
#include "data/VqxList.h"

#include <QStringList>

// An operation the object's class does not implement.
class EAbstractError : public Exception {
public:
    EAbstractError(const QString &className, const QString &operation);
};

class TVqxCustomCommonObject : public tVqxObject {
public:
    VQX_DECLARE_CLASS()
    // The object's standard summary: cleared, then here only Tytul, the short
    // name without its markup.
    virtual void GetStdDane(TvqxStdDane &dane) const;
    // The date of the summary alone (GetStdDane's Data); classes that know it
    // cheaply answer without building the summary, which a period filter over
    // a long list asks of every item.
    virtual TDateTime GetStdData() const;
    // The details text of the summary: the lines "Dokument: ", "Numer: ",
    // "Data: " (long date), "Kwota: " (money text), "Tytułem: ", each value
    // in bold and each line ended by CR LF, then "Kontrahent: ", CR LF and
    // the party's summary.
    virtual QString GetSzczegoly() const;
    // The details dialog. Here the message "Szczegóły dokumentu:" with the
    // details; a common object offers editing, then printing, instead.
    virtual void PokazSzczegoly();
    // An activity-journal entry: what was done, and the summary.
    virtual void ZapiszDoDziennika(const QString &what) const;
    // The same entry of a change to the list (an addition, a removal): it
    // is written once the list's change is on disk, and never when the
    // change is given up (AppendLogLineWhenDurable).
    void ZapiszDoDziennikaZeZmiana(const tVqxList *list, const QString &what) const;
    // The object's short name; here its list description.
    virtual QString GetKrotkaNazwa() const;
    // The object's description for lists, in cell markup; empty here.
    virtual QString OpisHtmlDoListy() const;
};

class TVqxCommonObject : public TVqxCustomCommonObject {
public:
    VQX_DECLARE_CLASS()
    // Asks whether to edit the object (Edytuj); when not, whether to print it
    // (Drukuj; an object that cannot print itself prints its details through
    // the print markup under its short name). A class without Edytuj ends in
    // the internal error; other failures are shown, the silent abort passes.
    void PokazSzczegoly() override;
    // Writes cells 1..n of the object's grid row and adds its amounts to the
    // column sums; nothing here.
    virtual void SetSgRow(TRowWriter &row, TGridSums &sums) const;
    // Edits the object in its dialog; false when cancelled. Not implemented here.
    virtual bool Edytuj();
    // Prints the object. Not implemented here.
    virtual void Drukuj();
    // Empties strings and adds the template fields with no prefix.
    virtual void FillStdPola(QStringList &strings) const;
    // Appends the object's template fields as KEY=value lines, each key
    // preceded by prefix and "-" when prefix is not empty; nothing here.
    virtual void AddStdPola(const QString &prefix, QStringList &strings) const;
    // Empties strings and adds the fields of one repeated template section
    // (a document line, a VAT row); nothing more here.
    virtual void GetStdPola(const QString &prefix, QStringList &strings) const;
    // The common object that owns the object's list (a document for its
    // line), or nullptr (also for an object in no list).
    virtual TVqxCommonObject *GetParent() const;
    // Whether the summary's date lies from dateFrom to dateTo (a limit of 0
    // is open) and its party matches party (PartyMatches).
    virtual bool Pasuje(const TDane &party, TDateTime dateFrom, TDateTime dateTo) const;
    // Copies the data of another object of the same family. Not implemented here.
    virtual void CopyDataFrom(const tVqxObject *other);
};

// ---- Selecting objects by their summary ---------------------------------------

// Whether two parties are the same party: when both have a NIP (one with
// digits), the NIPs' digits are equal; otherwise the names (Nazwa) are equal
// ignoring case. The postal codes must be equal ignoring case either way.
bool PartyMatches(const TDane &a, const TDane &b);

// What Select asks of an entry's summary. Empty texts, a null party and
// limits of 0 do not filter.
struct TvqxSelectCriteria {
    const TDane *Party = nullptr; // DaneEqual with the summary's party
    QString Text;                 // in the party's exchange row (DaneToTextRow), ignoring case
    QString TitleText;            // in Tytul, ignoring case
    QString NumberText;           // in Numer, ignoring case
    TDateTime DateFrom = 0;       // DateFrom <= Data
    TDateTime DateTo = 0;         // Data <= DateTo
    Money MinAmount;              // Kwota >= MinAmount
    Money MaxAmount;              // Kwota <= MaxAmount
};

// Adds (Add) every common object of list (which Count loads) whose summary
// meets the criteria to target, first clearing target when clearFirst, and
// sums their amounts into total when given (set to 0 first). Returns target's
// count. A kind list as target journals and marks as usual; work lists do not.
qsizetype Select(tVqxList &list, tVqxList &target, bool clearFirst, const TvqxSelectCriteria &criteria,
                 Money *total = nullptr);

// A target of the filters behind list views and pickers: a list, strings with
// objects, or neither.
struct TListOrStrings {
    TListOrStrings() = default;
    TListOrStrings(tVqxList &list) : List(&list) {}
    TListOrStrings(TStringsWithObjects &strings) : Strings(&strings) {}
    tVqxList *List = nullptr;
    TStringsWithObjects *Strings = nullptr;
};

// Empties the list (Clear) or the strings.
void ClearListOrStrings(TListOrStrings target);
// A list gets the object (Add); strings get its OpisHtmlDoListy with the
// object attached. The new entry's position; -1 for neither target or for an
// object that is not a common object on strings.
qsizetype AddToListOrStrings(TListOrStrings target, tVqxObject *object);
// The number of entries; 0 for neither.
qsizetype ListOrStringsCount(TListOrStrings target);

// Adds to target (AddToListOrStrings, without clearing it) every common
// object of source whose summary passes: the date from dateFrom to dateTo
// (only when both are set), text in the party's comparison row (DaneToTabRow)
// ignoring case, and titleFilter in Tytul (MatchesFilter, contains mode).
// When target is a list holding source's current item, that item becomes
// target's current item. Returns ListOrStringsCount(target). Nothing is
// added for a null source.
qsizetype CopyMatchingItems(tVqxList *source, TListOrStrings target, const QString &text, TDateTime dateFrom,
                            TDateTime dateTo, const QString &titleFilter);

// Repeats a template section: the first line of templateText that contains
// "[" + prefix + "-" (ignoring case) is filled once for every common object of
// list, in list order, from its GetStdPola(prefix) and the field
// prefix + "-LP=" + its number from 1 (FillPrintTemplateLines), and the copies
// replace that line. A text without such a line, or a null list, stays as it is.
void ExpandListSection(const QString &prefix, QString &templateText, tVqxList *list);
