#pragma once
// A document's identity: what tells one stored document from every other one
// of its list, so that whoever holds a document across a read of its list
// again (another copy's change, a step taken back) finds the same document
// in the list as it is now, or knows that it is gone: the invoices module's
// picked row and view, the document editor's held document, the VAT
// register, whose imported entries name their document by its key, and a
// correction, which names the invoice it corrects by its key
// (TCustomFaktura::CorrectedKey).
//
// The identity is the document's key (TCustomFaktura::RegisterKey, the
// generic record's spare 32-bit value): kept whatever the document's number,
// dates, parties and figures become, and unique in its list (TDocumentKeys
// gives it). A document read from a file written before documents had keys
// has none (0) until one is given; for it, and for a document whose key was
// given in memory but never reached the file (its save set aside, its step
// taken back), the number, the date of issue and the kind stand in, as they
// did before keys: a document of the same number, date and kind is taken for
// it unless the two have different keys (then they are two documents). Where
// two documents hold one key (a copy of a document's stored image), the first
// in list order holds it, as for the register; the other one is still found
// by its number, date and kind.
#include <QtGlobal>

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <functional>
#include <limits>
#include <span>
#include <unordered_map>
#include <vector>

class TCustomFaktura;
class TVqxPersistent;
class tVqxList;

struct TDocumentIdentity {
    qint32 Key = 0;
    QString Number;
    double Issued = 0;
    QByteArray Type; // the document's class, by its type name

    // The identity of the document as it is now.
    static TDocumentIdentity Of(const TCustomFaktura &document);
    // The same for an entry of a list; none (Valid false) when it is no document.
    static TDocumentIdentity OfEntry(const TVqxPersistent *entry);
    bool Valid() const { return !Type.isEmpty(); }

    // How well the document answers to the identity: 0 not at all (another
    // key, or without a common key another number, date or kind), 1 by its
    // number, date and kind with a key missing on either side, 2 by its key,
    // 3 by its key, number, date and kind alike. The best of a list is the
    // one held; among equals the first in list order.
    int Match(const TCustomFaktura &document) const;
    // The best a document can answer: nothing better is looked for after it.
    int BestMatch() const { return Key != 0 ? 3 : 1; }

    // As one text (a list module's row key) and back; empty text for an
    // invalid identity, an invalid identity from a text that is none.
    QString Text() const;
    static TDocumentIdentity FromText(const QString &text);

    bool operator==(const TDocumentIdentity &) const = default;
};

// The list's document of the identity (Match; the first of the best), or
// nullptr. count entries looked at through entry (nullptr entries and other
// objects passed over), so that a list read in slices is looked at as read.
TCustomFaktura *FindDocument(const TDocumentIdentity &identity, qsizetype count,
                             const std::function<TVqxPersistent *(qsizetype)> &entry);
// The same for several identities in one pass: the document of each, in
// their order (nullptr for one the list does not hold).
std::vector<TCustomFaktura *> FindDocuments(std::span<const TDocumentIdentity> identities, qsizetype count,
                                            const std::function<TVqxPersistent *(qsizetype)> &entry);
// The same over the list as it is now (Count and GetItem: read first when
// another copy changed its file).
TCustomFaktura *FindDocument(const TDocumentIdentity &identity, tVqxList &list);

// The data folder's mark of document keys: at or above every key given to a
// document of its lists, by whatever gave it (the making of a document, an
// import) and in whichever copy of the program. Kept in the shared settings
// file beside the numbering counters, with a check of its value and of the
// file's folder, and only ever raised there, under the file's lock, so that
// two copies making documents at once never give one key twice, and the key
// of a document deleted or moved to the archive, which its register entries
// keep, is never given again. A list read raises it to the largest key the
// list holds (keys given before there was a mark, or by a copy that could
// not write it). A mark that cannot be trusted (missing, no key, without its
// check or with a wrong one: a new settings file, one damaged or edited by
// hand, one copied from another folder) is caught up from every document
// list, the archive and the other holders of keys (the registers' entries)
// before a key is given, and the log says so.
//
// The mark to keep keys above: the stored value when it is a key and its
// check is right or missing, else 0.
qint32 DocumentKeyMark();
// Whether the mark can be given keys from without a catch-up.
bool DocumentKeyMarkTrusted();
// Catches an untrusted mark up from the folder now (each document list and
// holder read whole, as they have to be); true when it is trusted after.
bool CatchUpDocumentKeyMarkFromFolder();
// The next document list a catch-up would read whole (not read yet, its
// file there), for a caller that reads it in slices beforehand; nullptr when
// none is left. A list whose file another copy holds is passed over, and
// busyLeft then set: the catch-up would wait for it.
tVqxList *NextListToReadForKeyMark(bool &busyLeft);
// A holder of document keys outside the document lists (a register, whose
// entries keep their documents' keys): the largest key it holds, read
// whole, for the catch-up. Under a name, once; an empty function removes it.
void SetDocumentKeyHolder(const QString &name, std::function<qint32()> largestKey);
// Writes the trusted mark, with its check for that file's folder, into the
// settings file of a new data set made from this folder's data (copied
// whole); nothing when the mark here is not trusted (the new folder then
// catches up from its own data).
void CarryDocumentKeyMarkTo(const QString &settingsFile);
// Raises the mark to the key; false when the mark could not be written.
bool RaiseDocumentKeyMark(qint32 key);
// Raises the mark to the largest key of the list's documents.
void CatchUpDocumentKeyMark(tVqxList &list);
// A key for a new document: one no giver has given, above every key given
// before it that the mark shows (the mark is raised past it); 0 when none can
// be given (no shared settings file, one that could not be written, a mark
// that could not be caught up, the keys used up): the document then gets one
// at its first import.
qint32 TakeNewDocumentKey();
// Gives a document entering a document list by Add or Insert (a new one, by
// whatever command made it) its key when it has none, after the list was
// read (so that the mark has caught up with the list's keys). Nothing for a
// work list, a list of no data kind, an object that is no document, or a
// document that has a key already (one moved between lists keeps its own).
void GiveKeyToAddedDocument(tVqxList &list, TVqxPersistent *object);

// The keys of one document list and the giving of new ones: a document
// without a key, or with one that a document before it in the list already
// holds (a copy of its stored image), gets one above every key of the list,
// every key reserved (those of a register's entries, of an archive's
// documents) and the mark, which rises with it, so that no key a document
// once held, whose document is gone from the list, is ever taken by another
// document.
class TDocumentKeys {
public:
    explicit TDocumentKeys(tVqxList &list, qint32 reserved = 0);

    // The document that holds the key (the first in list order); nullptr.
    const TCustomFaktura *Holder(qint32 key) const;
    // Keeps new keys above the key (one a document outside the list holds).
    void Reserve(qint32 key) { m_largest = std::max(m_largest, key); }
    // The largest key of the list, the mark and those reserved.
    qint32 Largest() const { return m_largest; }
    // The document's key, given to it when it has none of its own; 0 (the
    // document left without one) when the mark gives none: a key is only
    // ever taken from the mark's block, never below it.
    qint32 KeyOf(TCustomFaktura &document);

private:
    qint32 NextFree();

    std::unordered_map<qint32, const TCustomFaktura *> m_holders;
    qint32 m_largest = 0;
    // The keys up to it were taken from the mark for this giver alone.
    qint32 m_taken = 0;
    qint32 m_block = 0;
};
