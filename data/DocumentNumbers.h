#pragma once
// The first free document number of a numbering pattern, and the lookup of a
// document by its number text.
//
// A document's number is the Numer of its standard summary (GetStdDane);
// number texts compare ignoring case.
#include "core/NumerFaktury.h"

#include <QString>
#include <limits>
#include <vector>

// The range of every counter of a numbering scheme: the next document takes
// the number after the counter, which must still be a number of the scheme.
constexpr int kFirstSchemeNumber = 0;
constexpr int kLastSchemeNumber = std::numeric_limits<int>::max() - 1;

struct TOpcje;
class TVqxPersistent;
class tVqxList;
class TvqxGenericItem;

// The first entry of list (which Count loads) that is a generic item whose
// summary number equals numberText ignoring case; an entry whose summary
// cannot be had is skipped. nullptr when there is none, or for a null list.
// With mustExist, a miss stops the operation with the error
// "Nie znalazłem dokumentu o numerze " + numberText + "." instead.
TvqxGenericItem *FindDocumentByNumber(tVqxList *list, const QString &numberText, bool mustExist);

// The first number after the pattern's last one (Numer + 1; from 1 when Numer
// is below 0, as no number was issued then) up to 99999 whose text (NumerFakturyToText: the text before, the
// number, the text after, with today's date) no document of list carries
// (FindDocumentByNumber). When none up to 99999 is free, or the first
// candidate is above 99999 already, the first candidate is taken, provided
// no document carries it; otherwise the operation stops with an error rather
// than propose a number that exists. The pattern itself is not changed. The
// progress strip names the search meanwhile and is cleared afterwards.
//
// The list is read once: the numbers its documents carry are marked first,
// so the cost grows with the list, not with the numbers taken after the last
// one.
void NextDocumentNumberEx(const TNumerFaktury &pattern, tVqxList *list, int &number, QString &text);

// The text of NextDocumentNumberEx alone.
void NextDocumentNumber(const TNumerFaktury &pattern, tVqxList *list, QString &text);

// Reads the number of a document of a list without its summary (which may
// work out totals); false for an entry it does not know, whose summary then
// gives the number.
using TDocumentNumberReader = bool (*)(TVqxPersistent *entry, QString &number);

// The counters of the options that number the documents of a data kind's
// list: registered by the folder that makes the list (once is enough; a
// repeated registration changes nothing), with its quick reader or none.
void RegisterKindNumbering(int kind, TNumerFaktury TOpcje::*pattern, TDocumentNumberReader reader = nullptr);

// After the list of a data kind was read: each counter registered for its
// kind is raised to the highest number of its pattern (with today's date, as
// the next number would be written) that a document of the list carries. A
// counter saved behind its documents (the program ended between the two
// saves) then proposes the next free number without a question. Nothing is
// written here: the next save of the options takes the counter along.
void CatchUpNumbering(tVqxList &list);

// CatchUpNumbering for a list read in slices, done as the documents are
// made (each at hand then) instead of in one more pass over the whole list
// afterwards. Note takes each object as the read makes it (through the
// kind's quick reader only); the counters are changed only by Apply, once the
// list was read whole: with every entry of the list noted and known to the
// reader, and the patterns giving the same texts as when noting began, by
// what was noted; otherwise by CatchUpNumbering itself.
class TNumberingCatchUp {
public:
    // Nothing is noted for a kind without counters.
    explicit TNumberingCatchUp(int kind);
    void Note(TVqxPersistent *entry);
    void Apply(tVqxList &list);

private:
    struct TPattern {
        TNumerFaktury TOpcje::*Member = nullptr;
        QString Before;
        QString After;
        qint64 Highest = -1;
    };
    std::vector<TPattern> m_patterns;
    TDocumentNumberReader m_reader = nullptr;
    qsizetype m_noted = 0;
    bool m_declined = false; // an entry the reader did not know
};
