#include "data/DocumentNumbers.h"

#include "core/ErrorRoutines.h"
#include "core/NumberPatterns.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "core/TextCase.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "data/GenericItems.h"

#include <algorithm>
#include <limits>
#include <map>
#include <vector>

namespace {

constexpr qint64 kLastSearched = 99999;

// The summary number of an entry; false when the entry is no generic item or
// cannot give its summary. summary is only a work record, reused.
bool DocumentNumber(TVqxPersistent *entry, TvqxStdDane &summary)
{
    auto *item = dynamic_cast<TvqxGenericItem *>(entry);
    if (!item)
        return false;
    try {
        item->GetStdDane(summary);
        return true;
    } catch (...) {
        return false;
    }
}

// The number n for which before + n + after (n written as QString::number
// writes a positive number) equals text ignoring case; -1 when there is none.
qint64 NumberIn(QStringView text, QStringView before, QStringView after)
{
    const qsizetype digits = text.size() - before.size() - after.size();
    if (digits < 1 || digits > 18)
        return -1;
    // The digits first: they rule out most other patterns' numbers before
    // any text is compared ignoring case.
    const QStringView middle = text.mid(before.size(), digits);
    if (middle[0] == QLatin1Char('0'))
        return -1;
    qint64 n = 0;
    for (QChar c : middle) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        n = n * 10 + (c.unicode() - '0');
    }
    if (!SameTextIgnoringCase(text.left(before.size()), before) ||
        !SameTextIgnoringCase(text.right(after.size()), after))
        return -1;
    return n;
}

// A number a counter can take; a document numbered beyond the range (typed
// by hand, or by another program) counts as none: a counter raised to it
// would make the next number overflow.
qint64 CountedNumber(qint64 number) { return number <= kLastSchemeNumber ? number : -1; }

// The texts before and after the number of the pattern, as NumerFakturyToText
// renders them today: they do not depend on the number (the number 0 stands
// in the middle of the full text).
void PatternTexts(const TNumerFaktury &pattern, QString &before, QString &after)
{
    const QString sample = NumerFakturyToText(TNumerFaktury{pattern.Przed, pattern.Po, 0});
    const qsizetype zero = NumerFakturyToText(TNumerFaktury{pattern.Przed, QString(), 0}).size() - 1;
    before = sample.left(zero);
    after = sample.mid(zero + 1);
}

// The patterns of the options that number the documents of each data kind,
// and the kind's quick reader of a document's number (or none).
struct TKindNumbering {
    std::vector<TNumerFaktury TOpcje::*> Patterns;
    TDocumentNumberReader Reader = nullptr;
};
std::map<int, TKindNumbering> &numberedKinds()
{
    static std::map<int, TKindNumbering> kinds;
    return kinds;
}

// Clears the progress strip however the search ends.
struct TProgressGuard {
    ~TProgressGuard()
    {
        try {
            UiHooks().ClearProgress();
        } catch (...) {
        }
    }
};

} // namespace

TvqxGenericItem *FindDocumentByNumber(tVqxList *list, const QString &numberText, bool mustExist)
{
    if (list) {
        const qsizetype n = list->Count();
        TvqxStdDane summary;
        for (qsizetype i = 0; i < n && i < list->RawCount(); ++i)
            if (DocumentNumber(list->RawItem(i), summary) && TextEquals(summary.Numer, numberText))
                return static_cast<TvqxGenericItem *>(list->RawItem(i));
    }
    if (mustExist)
        RaiseError(QStringLiteral(u"Nie znalazłem dokumentu o numerze ") + numberText + QLatin1Char('.'));
    return nullptr;
}

void NextDocumentNumberEx(const TNumerFaktury &pattern, tVqxList *list, int &number, QString &text)
{
    UiHooks().SetProgressText(QStringLiteral(u"Wyszukuję wolny numer dokumentu ") +
                              (list ? DataFileBaseName(list->Kind) : QString()));
    TProgressGuard clearProgress;

    // Numbers start at 1; a pattern whose last number is below 0 has issued none.
    const qint64 first = qMax(qint64(pattern.Numer), qint64(0)) + 1;
    const qint64 last = qMax(first, kLastSearched);

    QString before, after;
    PatternTexts(pattern, before, after);
    const auto textOf = [&](qint64 candidate) { return before + QString::number(candidate) + after; };

    // One pass over the list marks the candidates its documents carry.
    std::vector<bool> taken(size_t(last - first + 1), false);
    if (list) {
        const qsizetype n = list->Count();
        TvqxStdDane summary;
        for (qsizetype i = 0; i < n && i < list->RawCount(); ++i) {
            if (!DocumentNumber(list->RawItem(i), summary))
                continue;
            const qint64 carried = NumberIn(summary.Numer, before, after);
            if (carried >= first && carried <= last)
                taken[size_t(carried - first)] = true;
        }
    }

    for (qint64 candidate = first; candidate <= kLastSearched; ++candidate) {
        if (!taken[size_t(candidate - first)]) {
            number = int(candidate);
            text = textOf(candidate);
            return;
        }
    }

    // Nothing free up to the last searched number: the first candidate, but
    // never one that a document already carries.
    const QString firstText = textOf(first);
    if (first > std::numeric_limits<int>::max() || taken[0])
        RaiseError(QStringLiteral(u"Nie mogę zaproponować numeru dokumentu: wszystkie numery do %1 są zajęte, "
                                  u"a numer %2 też już istnieje.")
                       .arg(kLastSearched)
                       .arg(firstText));
    number = int(first);
    text = firstText;
}

void NextDocumentNumber(const TNumerFaktury &pattern, tVqxList *list, QString &text)
{
    int number = 0;
    NextDocumentNumberEx(pattern, list, number, text);
}

void RegisterKindNumbering(int kind, TNumerFaktury TOpcje::*pattern, TDocumentNumberReader reader)
{
    TKindNumbering &numbering = numberedKinds()[kind];
    if (std::find(numbering.Patterns.begin(), numbering.Patterns.end(), pattern) == numbering.Patterns.end())
        numbering.Patterns.push_back(pattern);
    if (reader)
        numbering.Reader = reader;
}

void CatchUpNumbering(tVqxList &list)
{
    const auto found = numberedKinds().find(list.Kind);
    if (found == numberedKinds().end() || list.RawCount() == 0)
        return;
    // The numbers the documents carry, read once for all the kind's patterns.
    const TKindNumbering &numbering = found->second;
    QStringList numbers;
    numbers.reserve(list.RawCount());
    TvqxStdDane summary;
    for (qsizetype i = 0; i < list.RawCount(); ++i) {
        TVqxPersistent *entry = list.RawItem(i);
        QString number;
        if (numbering.Reader && numbering.Reader(entry, number))
            numbers << number;
        else if (DocumentNumber(entry, summary))
            numbers << summary.Numer;
    }
    for (TNumerFaktury TOpcje::*member : numbering.Patterns) {
        TNumerFaktury &pattern = Opcje().*member;
        QString before, after;
        PatternTexts(pattern, before, after);
        qint64 highest = pattern.Numer;
        for (const QString &number : std::as_const(numbers))
            highest = std::max(highest, CountedNumber(NumberIn(number, before, after)));
        if (highest > pattern.Numer)
            pattern.Numer = int(highest);
    }
}

TNumberingCatchUp::TNumberingCatchUp(int kind)
{
    const auto found = numberedKinds().find(kind);
    if (found == numberedKinds().end())
        return;
    m_reader = found->second.Reader;
    for (TNumerFaktury TOpcje::*member : found->second.Patterns) {
        TPattern pattern;
        pattern.Member = member;
        PatternTexts(Opcje().*member, pattern.Before, pattern.After);
        m_patterns.push_back(std::move(pattern));
    }
}

void TNumberingCatchUp::Note(TVqxPersistent *entry)
{
    ++m_noted;
    // Only the kind's quick reader is asked while the list is being read: a
    // summary (which may work out totals) waits for the list read whole.
    if (!m_reader || m_patterns.empty() || m_declined)
        return;
    QString number;
    if (!m_reader(entry, number)) {
        m_declined = true;
        return;
    }
    for (TPattern &pattern : m_patterns)
        pattern.Highest = std::max(pattern.Highest, CountedNumber(NumberIn(number, pattern.Before, pattern.After)));
}

void TNumberingCatchUp::Apply(tVqxList &list)
{
    bool same = m_reader && !m_declined && m_noted == list.RawCount();
    for (const TPattern &pattern : m_patterns) {
        if (!same)
            break;
        QString before, after;
        PatternTexts(Opcje().*pattern.Member, before, after);
        same = before == pattern.Before && after == pattern.After;
    }
    if (!same) {
        CatchUpNumbering(list);
        return;
    }
    for (const TPattern &pattern : m_patterns) {
        TNumerFaktury &counter = Opcje().*pattern.Member;
        const qint64 highest = std::max(qint64(counter.Numer), pattern.Highest);
        if (highest > counter.Numer)
            counter.Numer = int(highest);
    }
}
