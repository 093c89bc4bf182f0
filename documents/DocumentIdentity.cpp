#include "documents/DocumentIdentity.h"

#include "core/ErrorLog.h"
#include "core/IniFile.h"
#include "core/Settings.h"
#include "data/DataLists.h"
#include "data/VqxList.h"
#include "documents/Faktura.h"
#include "documents/TowaryItem.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QStringBuilder>

#include <map>
#include <optional>

#include <typeinfo>

namespace {

constexpr QChar kSeparator = u'\x1f';

// The mark, beside the numbering counters of the options record.
const QString kMarkSection = QStringLiteral("-Faktury");
const QString kMarkKey = QStringLiteral("OstatniKluczDokumentu");
const QString kCheckKey = QStringLiteral("OstatniKluczDokumentuKontrola");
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

namespace {

// The mark as the settings file holds it. Written by this program, the mark
// goes with a check of its value and of the folder of its file (kCheckKey):
// a mark deleted, damaged or edited by hand, one carried from another folder
// (a settings file copied between identities), or one an older version left
// without its check cannot be trusted to stand above every key the folder
// holds, and is caught up from the folder before a key is given.
struct TStoredMark {
    bool Present = false; // a value is stored
    bool Number = false;  // ... and it is a key (0 up to the last key)
    bool Checked = false; // ... and its check is right
    bool CheckStored = false;
    qint64 Value = 0;     // the value, when it is a key
    QString Text;         // the value as stored

    // Trusted: to build on without catching up.
    bool Trusted() const { return Number && Checked; }
    // What keys are kept above until the catch-up: a mark without a check
    // (an older version's, or one a list's read raised) counts; a wrong
    // check, or a value that is no key, counts for nothing.
    qint64 Floor() const { return Number && (Checked || !CheckStored) ? Value : 0; }
    // For the log.
    QString Described() const
    {
        if (!Present)
            return QStringLiteral(u"brak znacznika");
        if (!Number)
            return QStringLiteral(u"nieczytelny znacznik „%1”").arg(Text.left(40));
        if (!CheckStored)
            return QStringLiteral(u"znacznik %1 bez sumy kontrolnej").arg(Value);
        return QStringLiteral(u"znacznik %1 z niezgodną sumą kontrolną (zmieniony poza programem albo "
                              u"przeniesiony z innego folderu)")
            .arg(Value);
    }
};

QString MarkCheck(const QString &file, qint64 value)
{
    const QByteArray text = (QStringLiteral(u"Morwek: znacznik kluczy dokumentów\n") +
                             QFileInfo(file).absolutePath() + u'\n' + QString::number(value))
                                .toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex().left(16));
}

TStoredMark ReadStoredMark(const QString &file, const std::optional<QString> &value,
                           const std::optional<QString> &check)
{
    TStoredMark mark;
    mark.Present = value.has_value();
    mark.CheckStored = check.has_value() && !check->trimmed().isEmpty();
    if (!mark.Present)
        return mark;
    mark.Text = UnquoteIniValue(*value).trimmed();
    bool read = false;
    const qint64 number = mark.Text.toLongLong(&read);
    mark.Number = read && number >= 0 && number <= kLastKey;
    if (mark.Number) {
        mark.Value = number;
        mark.Checked = mark.CheckStored && check->trimmed() == MarkCheck(file, number);
    }
    return mark;
}

QString MarkFile() { return IsSharedIniAvailable() ? SharedIniFileName() : QString(); }

TStoredMark StoredMark(const QString &file)
{
    if (file.isEmpty())
        return {};
    QString value, check;
    const bool hasValue = IniReadValue(file, kMarkSection, kMarkKey, value);
    const bool hasCheck = IniReadValue(file, kMarkSection, kCheckKey, check);
    return ReadStoredMark(file, hasValue ? std::optional<QString>(value) : std::nullopt,
                          hasCheck ? std::optional<QString>(check) : std::nullopt);
}

// Under the file's lock: change gives the mark's new value from the stored
// one (nothing: the file left as it is) and whether it goes with its check
// (else the check is removed). The value stored; -1 when nothing was.
qint64 UpdateMark(const QString &file,
                  const std::function<std::optional<std::pair<qint64, bool>>(const TStoredMark &)> &change)
{
    if (file.isEmpty())
        return -1;
    qint64 stored = -1;
    const bool saved = IniUpdateValues(
        file, kMarkSection, {kMarkKey, kCheckKey},
        [&](const QList<std::optional<QString>> &values) -> std::optional<QList<std::optional<QString>>> {
            const std::optional<std::pair<qint64, bool>> next =
                change(ReadStoredMark(file, values.at(0), values.at(1)));
            if (!next || next->first < 0 || next->first > kLastKey)
                return std::nullopt;
            stored = next->first;
            return QList<std::optional<QString>>{
                QString::number(stored),
                next->second ? std::optional<QString>(MarkCheck(file, stored)) : std::nullopt};
        });
    return saved ? stored : -1;
}

// The other holders of keys (the registers' entries), by name.
std::map<QString, std::function<qint32()>> &KeyHolders()
{
    static std::map<QString, std::function<qint32()>> holders;
    return holders;
}

// The largest key the folder holds: every document list (the archive with
// them) and every other holder, each read whole. Nothing when one of them
// cannot be read (told in the log): the mark is then not trusted with it.
std::optional<qint32> LargestKeyOfFolder()
{
    qint32 largest = 0;
    try {
        for (tVqxList *list : DataListRegister()) {
            if (!list || list->IsWorkList() || !dynamic_cast<TDocumentsList *>(list))
                continue;
            // A list read already is taken as it is (a giver may be adding
            // to it right now); one not read yet is read, leaving its lock as
            // it was.
            qsizetype count = list->RawCount();
            if (list->NotLoaded()) {
                const bool wasLocked = list->Locked;
                count = list->Count();
                if (!wasLocked && list->Locked)
                    list->Unlock();
            }
            for (qsizetype i = 0; i < count; ++i)
                if (const TCustomFaktura *document = AsFaktura(list->RawItem(i)))
                    largest = std::max(largest, document->RegisterKey());
        }
        for (const auto &[name, holder] : KeyHolders())
            largest = std::max(largest, holder());
    } catch (const std::exception &e) {
        LogError(QStringLiteral(u"ERR: Nie mogę odczytać kluczy dokumentów z danych folderu (%1): nowe dokumenty "
                                u"nie dostaną klucza, dopóki się to nie uda.")
                     .arg(QString::fromUtf8(e.what())));
        return std::nullopt;
    }
    return largest;
}

// Brings a mark that cannot be trusted up to what the folder holds and
// gives it its check; true when the mark is trusted now.
bool CatchUpUntrustedMark(const QString &file)
{
    const TStoredMark before = StoredMark(file);
    if (before.Trusted())
        return true;
    const std::optional<qint32> largest = LargestKeyOfFolder();
    if (!largest)
        return false;
    TStoredMark seen;
    const qint64 caught = UpdateMark(file, [&](const TStoredMark &now) {
        seen = now;
        // Another copy may have caught it up meanwhile: a trusted mark is
        // never lowered.
        return std::optional(std::pair<qint64, bool>(std::max<qint64>(now.Floor(), *largest), true));
    });
    if (caught < 0)
        return false;
    // A new folder's first key (no mark, no key held) is nothing to tell.
    if (!seen.Trusted() && (seen.Present || *largest > 0))
        LogError(QStringLiteral(u"Klucze dokumentów: w pliku %1 był %2; największy klucz w danych folderu (listy "
                                u"dokumentów, archiwum, rejestry) to %3, nowe klucze będą wydawane powyżej %4.")
                     .arg(file, seen.Described())
                     .arg(*largest)
                     .arg(caught));
    return true;
}

// Takes add keys from the mark, raised to atLeast first: the new mark (the
// last key taken), -1 when none could be taken. A mark that cannot be
// trusted is caught up first.
qint64 TakeFromMark(const QString &file, qint64 atLeast, qint64 add)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool untrusted = false;
        const qint64 top = UpdateMark(file, [&](const TStoredMark &now) -> std::optional<std::pair<qint64, bool>> {
            if (!now.Trusted()) {
                untrusted = true;
                return std::nullopt;
            }
            const qint64 wanted = std::max(now.Value, atLeast);
            if (wanted > kLastKey || add > kLastKey - wanted)
                return std::nullopt;
            return std::pair<qint64, bool>(wanted + add, true);
        });
        if (!untrusted || !CatchUpUntrustedMark(file))
            return top;
    }
    return -1;
}

} // namespace

qint32 DocumentKeyMark() { return qint32(StoredMark(MarkFile()).Floor()); }

bool DocumentKeyMarkTrusted() { return StoredMark(MarkFile()).Trusted(); }

bool CatchUpDocumentKeyMarkFromFolder()
{
    const QString file = MarkFile();
    return !file.isEmpty() && CatchUpUntrustedMark(file);
}

tVqxList *NextListToReadForKeyMark(bool &busyLeft)
{
    busyLeft = false;
    for (tVqxList *list : DataListRegister()) {
        if (!list || list->IsWorkList() || !dynamic_cast<TDocumentsList *>(list) || !list->NotLoaded() ||
            list->FileName.isEmpty() || !QFileInfo::exists(list->FileName))
            continue;
        if (!list->Locked && list->IsFileBusy()) {
            busyLeft = true;
            continue;
        }
        return list;
    }
    return nullptr;
}

void SetDocumentKeyHolder(const QString &name, std::function<qint32()> largestKey)
{
    if (largestKey)
        KeyHolders()[name] = std::move(largestKey);
    else
        KeyHolders().erase(name);
}

void CarryDocumentKeyMarkTo(const QString &settingsFile)
{
    const QString file = MarkFile();
    const TStoredMark mark = StoredMark(file);
    // What the mark stands for is this folder's keys; one not trusted here
    // is left for the new folder to catch up from its own data.
    if (file.isEmpty() || !mark.Trusted())
        return;
    UpdateMark(settingsFile, [&](const TStoredMark &now) {
        return std::optional(std::pair<qint64, bool>(std::max(now.Floor(), mark.Value), true));
    });
}

bool RaiseDocumentKeyMark(qint32 key)
{
    if (key <= 0)
        return true;
    const QString file = MarkFile();
    const TStoredMark mark = StoredMark(file);
    if (mark.Floor() >= key && (mark.Trusted() || !mark.CheckStored))
        return true;
    // A trusted mark stays trusted; one that is not stays so (its check
    // removed, so that only a catch-up from the folder gives it one). A
    // damaged one is told now: the catch-up tells only what it found then.
    TStoredMark seen;
    const bool raised = UpdateMark(file, [key, &seen](const TStoredMark &now) {
                            seen = now;
                            return std::optional(
                                std::pair<qint64, bool>(std::max<qint64>(now.Floor(), key), now.Trusted()));
                        }) >= key;
    if (seen.Present && !seen.Trusted() && seen.Floor() == 0)
        LogError(QStringLiteral(u"Klucze dokumentów: w pliku %1 był %2; przed nadaniem nowego klucza znacznik "
                                u"zostanie nadrobiony z danych folderu.")
                     .arg(file, seen.Described()));
    return raised;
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
    const QString file = MarkFile();
    if (file.isEmpty())
        return 0;
    const TStoredMark mark = StoredMark(file);
    const bool ours = block.File == file && mark.Trusted() && mark.Value == block.Top;
    if (!ours || block.Next >= block.Top) {
        const qint32 size = ours ? std::min(block.Size * 2, 4096) : 16;
        const qint64 top = TakeFromMark(file, 0, size);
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
    if (key != 0)
        m_holders[key] = &document;
    return key;
}

qint32 TDocumentKeys::NextFree()
{
    // Keys are taken from the mark in blocks, growing ones: an import that
    // gives keys to a thousand documents writes the settings file a few
    // times, not a thousand; keys of a block left unused are never given.
    if (m_largest < m_taken)
        return ++m_largest;
    const QString file = MarkFile();
    if (file.isEmpty()) {
        // Without a shared settings file there is no mark: above what this
        // giver knows, as the keys were given before.
        return m_largest < std::numeric_limits<qint32>::max() ? ++m_largest : 0;
    }
    m_block = std::clamp(m_block * 2, 16, 4096);
    const qint64 top = TakeFromMark(file, m_largest, m_block);
    if (top <= 0) {
        // The mark could not be raised (not written, the folder's keys not
        // read, the keys used up): no key rather than one outside the block,
        // which another document, of the archive say, may hold. The document
        // gets one at a later import.
        return 0;
    }
    m_largest = qint32(top - m_block);
    m_taken = qint32(top);
    return ++m_largest;
}
