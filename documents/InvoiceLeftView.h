#pragma once
// Internal to its folder.
// The view an invoices module leaves (the rows on the screen and the pick),
// kept by the documents' identities (DocumentIdentity.h: the key, else the
// number, kind and date of issue) for the module opened next, and found
// again in a list read again: its documents are new objects then, found as
// the read reaches them.
#include "documents/DocumentIdentity.h"

#include <QString>

#include <functional>
#include <vector>

class tVqxObject;
class TVqxPersistent;

// The rows on the screen, top to bottom, and the picked one.
struct TInvoiceScreenRows {
    std::vector<tVqxObject *> Shown;
    tVqxObject *Picked = nullptr;
    // The document the user picked is gone from the list (another copy
    // deleted it): the listing picks nothing, not the list's current
    // document nor the row that took its place.
    bool PickGone = false;
};

class TInvoiceLeftView {
public:
    // Whether documents of the view are still to be found.
    bool Pending() const { return !m_shown.empty() || m_picked.Valid(); }
    // The view left by the last module (one module of the kind is open at a
    // time), taken: none is left after.
    static TInvoiceLeftView TakeLast();
    // The view the module hidden now leaves for the next.
    static void LeaveLast(TInvoiceLeftView view);
    // The view of rows the user has (none when the view follows the newest).
    static TInvoiceLeftView OfRows(const TInvoiceScreenRows &rows);
    // The documents still to be found, without what was found of them.
    TInvoiceLeftView Keys() const;
    // The text of the pick's identity (RowKey's); empty for none.
    QString PickedKey() const { return m_picked.Valid() ? m_picked.Text() : QString(); }
    // Whether an entry of the list is the document of the key (RowKey's
    // text of its identity), as TDocumentIdentity::Match tells.
    static std::function<bool(const tVqxObject &)> MatchesKey(const QString &key);
    // Looks at the documents from those looked at before on: true with rows
    // (the found ones; all when atEnd) once every left document is found,
    // or at the end of the read whatever was found; the view is then
    // dropped (Pending false), found or not.
    bool Find(const std::function<TVqxPersistent *(qsizetype)> &document, qsizetype count, bool atEnd,
              TInvoiceScreenRows &rows);

private:
    std::vector<TDocumentIdentity> m_shown; // top to bottom
    TDocumentIdentity m_picked;
    std::vector<tVqxObject *> m_shownFound;
    tVqxObject *m_pickedFound = nullptr;
    // How well each found one answers (TDocumentIdentity::Match).
    std::vector<int> m_shownMatch;
    int m_pickedMatch = 0;
    qsizetype m_scanned = 0; // documents of the read looked at
};
