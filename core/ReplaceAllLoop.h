#pragma once
// The loop that replaces every occurrence of a search in a text, for the
// byte form (ReplaceAllBytes, core/CodePages.cpp) and the text form
// (ReplaceAllText, core/TextSearch.cpp), which differ only in how they find
// and compare.
//
// The search goes on from the start of each inserted replacement: an
// occurrence that begins inside the replacement and ends in the text after
// it is replaced as well. The caller makes sure that the replacement alone
// never holds the search, so every occurrence consumes characters of the
// text and the work stays linear in it.
#include <QtGlobal>

// A text of n characters, a search of m (m > 0) and a replacement of r; first
// is the first occurrence, found by the caller. The operations:
// - find(from): the next occurrence in the text at or after from, or -1;
// - straddles(p, i): whether the replacement from p (r - p < m characters)
//   followed by the text from i makes the search;
// - appendText(from, count): the text's characters [from, from + count);
// - appendReplacement(count): the replacement's first count characters.
template <class Find, class Straddles, class AppendText, class AppendReplacement>
void ReplaceEachOccurrence(qsizetype n, qsizetype m, qsizetype r, qsizetype first, Find find, Straddles straddles,
                           AppendText appendText, AppendReplacement appendReplacement)
{
    qsizetype i = 0;
    for (qsizetype j = first; j >= 0; j = find(i)) {
        appendText(i, j - i);
        i = j + m;
        // Occurrences that begin inside the inserted replacement.
        for (;;) {
            qsizetype q = -1;
            for (qsizetype p = 0; p < r; ++p) {
                const qsizetype inReplacement = r - p;
                if (inReplacement >= m)
                    continue;
                if (m - inReplacement > n - i)
                    break;
                if (straddles(p, i)) {
                    q = p;
                    break;
                }
            }
            if (q < 0)
                break;
            appendReplacement(q);
            i += m - (r - q);
        }
        appendReplacement(r);
    }
    appendText(i, n - i);
}
