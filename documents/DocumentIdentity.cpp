#include "documents/DocumentIdentity.h"

#include "data/VqxList.h"
#include "core/Settings.h"
#include "documents/Faktura.h"

#include <QStringBuilder>

#include <typeinfo>

namespace {

constexpr QChar kSeparator = u'\x1f';

// The mark, beside the numbering counters of the options record.
const QString kMarkSection = QStringLiteral("-Faktury");
const QString kMarkKey = QStringLiteral("OstatniKluczDokumentu");
constexpr qint64 kLastKey = std::numeric_limits<qint32>::max();

} // namespace

TDocumentIdentity TDocumentIdentity::Of(const TCustomFaktura &document)
{
    return {document.RegisterKey(), document.Number(), double(document.IssueDate()),
            QByteArray(typeid(document).name())};
}

TDocumentIdentity TDocumentIdentity::OfEntry(const TVqxPersistent *entry)
{
    const TCustomFaktura *d = entry ? AsFaktura(const_cast<TVqxPersistent *>(entry)) : nullptr;
    return d ? Of(*d) : TDocumentIdentity{};
}

int TDocumentIdentity::Match(const TCustomFaktura &document) const
{
    if (!Valid())
        return 0;
    const qint32 key = document.RegisterKey();
    if (Key != 0 && key != 0 && key != Key)
        return 0;
    // The key is compared first: a pass over a list reads no number of a
    // document that holds another key.
    const bool alike = document.Number() == Number && double(document.IssueDate()) == Issued &&
                       Type == typeid(document).name();
    if (Key != 0 && key == Key)
        return alike ? 3 : 2;
    return alike ? 1 : 0;
}

QString TDocumentIdentity::Text() const
{
    if (!Valid())
        return {};
    // The number last: it is the only part that may hold any character.
    return QString::number(Key) % kSeparator % QString::number(Issued, 'g', 17) % kSeparator %
           QString::fromLatin1(Type) % kSeparator % Number;
}

TDocumentIdentity TDocumentIdentity::FromText(const QString &text)
{
    const qsizetype a = text.indexOf(kSeparator);
    const qsizetype b = a < 0 ? -1 : text.indexOf(kSeparator, a + 1);
    const qsizetype c = b < 0 ? -1 : text.indexOf(kSeparator, b + 1);
    if (c < 0)
        return {};
    bool keyRead = false, issuedRead = false;
    TDocumentIdentity identity;
    identity.Key = text.left(a).toInt(&keyRead);
    identity.Issued = text.mid(a + 1, b - a - 1).toDouble(&issuedRead);
    identity.Type = text.mid(b + 1, c - b - 1).toLatin1();
    identity.Number = text.mid(c + 1);
    if (!keyRead || !issuedRead)
        return {};
    return identity;
}

TCustomFaktura *FindDocument(const TDocumentIdentity &identity, qsizetype count,
                             const std::function<TVqxPersistent *(qsizetype)> &entry)
{
    return FindDocuments(std::span(&identity, 1), count, entry).front();
}

std::vector<TCustomFaktura *> FindDocuments(std::span<const TDocumentIdentity> identities, qsizetype count,
                                            const std::function<TVqxPersistent *(qsizetype)> &entry)
{
    std::vector<TCustomFaktura *> found(identities.size(), nullptr);
    std::vector<int> matched(identities.size(), 0);
    // Looked for until each is found as well as it can be.
    size_t open = 0;
    for (const TDocumentIdentity &identity : identities)
        open += identity.Valid() ? 1 : 0;
    for (qsizetype i = 0; i < count && open > 0; ++i) {
        TCustomFaktura *d = AsFaktura(entry(i));
        if (!d)
            continue;
        for (size_t k = 0; k < identities.size(); ++k) {
            const TDocumentIdentity &identity = identities[k];
            const int top = identity.BestMatch();
            if (!identity.Valid() || matched[k] >= top)
                continue;
            if (const int match = identity.Match(*d); match > matched[k]) {
                found[k] = d;
                matched[k] = match;
                open -= match >= top ? 1 : 0;
            }
        }
    }
    return found;
}

TCustomFaktura *FindDocument(const TDocumentIdentity &identity, tVqxList &list)
{
    if (!identity.Valid())
        return nullptr;
    const qsizetype count = list.Count();
    return FindDocument(identity, count, [&list](qsizetype i) -> TVqxPersistent * { return list.GetItem(i); });
}

qint32 DocumentKeyMark()
{
    const int mark = ReadSharedInt(kMarkSection, kMarkKey, 0);
    return std::max(mark, 0);
}

bool RaiseDocumentKeyMark(qint32 key)
{
    return key <= 0 || key <= DocumentKeyMark() || RaiseSharedInt(kMarkSection, kMarkKey, key, 0, kLastKey) >= key;
}

qint32 TakeNewDocumentKey()
{
    // The keys are taken from the mark in blocks, held by this copy alone, so
    // that a run of documents (a batch, the list of a retired file) does not
    // write the settings file for each one. Keys are never given above the
    // mark. Once another giver has raised the mark (another copy, an import)
    // the rest of the block is left unused, so a new document still goes
    // above every key given before it.
    struct TBlock {
        QString File;
        qint32 Next = 0; // the last key given of the block
        qint32 Top = 0;  // the mark as this copy left it
        qint32 Size = 0;
    };
    static TBlock block;
    const QString file = IsSharedIniAvailable() ? SharedIniFileName() : QString();
    if (file.isEmpty())
        return 0;
    const bool ours = block.File == file && DocumentKeyMark() == block.Top;
    if (!ours || block.Next >= block.Top) {
        const qint32 size = ours ? std::min(block.Size * 2, 4096) : 16;
        const qint64 top = RaiseSharedInt(kMarkSection, kMarkKey, 0, size, kLastKey);
        if (top <= 0) {
            block = TBlock{};
            return 0;
        }
        block = TBlock{file, qint32(top - size), qint32(top), size};
    }
    return ++block.Next;
}

void GiveKeyToAddedDocument(tVqxList &list, TVqxPersistent *object)
{
    if (list.IsWorkList() || list.Kind == 0)
        return;
    TCustomFaktura *document = AsFaktura(object);
    if (!document || document->RegisterKey() != 0)
        return;
    // The list read first, as the add itself would (and leaving its lock as
    // the add does): its read raises the mark to the keys it holds.
    if (list.NotLoaded()) {
        const bool wasLocked = list.Locked;
        list.Load();
        if (!wasLocked && list.Locked)
            list.Unlock();
    }
    document->SetRegisterKey(TakeNewDocumentKey());
}

void CatchUpDocumentKeyMark(tVqxList &list)
{
    qint32 largest = 0;
    for (qsizetype i = 0; i < list.RawCount(); ++i)
        if (const TCustomFaktura *document = AsFaktura(list.RawItem(i)))
            largest = std::max(largest, document->RegisterKey());
    RaiseDocumentKeyMark(largest);
}

TDocumentKeys::TDocumentKeys(tVqxList &list, qint32 reserved)
    : m_largest(std::max({reserved, DocumentKeyMark(), qint32(0)}))
{
    const qsizetype count = list.Count();
    for (qsizetype i = 0; i < count; ++i)
        if (const TCustomFaktura *document = AsFaktura(list.RawItem(i)))
            if (const qint32 key = document->RegisterKey(); key != 0) {
                m_holders.emplace(key, document);
                m_largest = std::max(m_largest, key);
            }
}

const TCustomFaktura *TDocumentKeys::Holder(qint32 key) const
{
    const auto found = m_holders.find(key);
    return found == m_holders.end() ? nullptr : found->second;
}

qint32 TDocumentKeys::KeyOf(TCustomFaktura &document)
{
    if (const qint32 key = document.RegisterKey(); key != 0 && Holder(key) == &document)
        return key;
    const qint32 key = NextFree();
    document.SetRegisterKey(key);
    m_holders[key] = &document;
    return key;
}

qint32 TDocumentKeys::NextFree()
{
    // Keys are taken from the mark in blocks, growing ones: an import that
    // gives keys to a thousand documents writes the settings file a few
    // times, not a thousand; keys of a block left unused are never given.
    if (m_largest >= m_taken) {
        m_block = std::clamp(m_block * 2, 16, 4096);
        if (const qint64 top = RaiseSharedInt(kMarkSection, kMarkKey, m_largest, m_block, kLastKey); top > 0) {
            m_largest = qint32(top - m_block);
            m_taken = qint32(top);
        }
    }
    // Without the mark (no shared settings file, or one that could not be
    // written), above what this giver knows, as the keys were given before.
    if (m_largest < std::numeric_limits<qint32>::max())
        return ++m_largest;
    // Keys up to the largest are taken: the lowest one nothing holds.
    while (m_holders.contains(++m_lowFree)) {
    }
    return m_lowFree;
}
