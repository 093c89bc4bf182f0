/*
 * Implements the stored items made of fixed blocks of texts, integers, amounts, flags and dates,
 * with their stream form, export rows, comparison and copying. A generic item keeps its numbers in
 * sparse slots, where just the non-zero ones take memory, and its texts in sparse sets whose
 * blocks are reference counted and may be shared between items. The big and mega items add one
 * plain block each, handled by the same templates after the generic part. Setters compare first
 * and call Changed only for a real difference. The order in which blocks are read must stay the
 * order in which they are written, since the stream code here writes no field names.
 */
#include "data/GenericItems.h"

#include "core/DateTimeFormat.h"
#include "core/TextCase.h"
#include "core/TextSearch.h"
#include "data/VqxStream.h"

#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

VQX_DEFINE_CLASS(TvqxGenericItem, TVqxCommonObject)
VQX_DEFINE_CLASS(tVqxBigItem, TvqxGenericItem)
VQX_DEFINE_CLASS(tVqxMegaItem, TvqxGenericItem)
VQX_DEFINE_CLASS(tVqxMikroItem, TVqxCommonObject)
VQX_DEFINE_CLASS(tVqxGenSlownikItem, TVqxCommonObject)
VQX_DEFINE_CLASS(tVqxMaxSlownikItem, TVqxCommonObject)
VQX_DEFINE_CLASS(tVqxMikroSlownikItem, TVqxCommonObject)

void RegisterGenericClasses()
{
    RegisterStreamClass(tVqxGenSlownikItem::Class, 710);
    RegisterStreamClass(TvqxGenericItem::Class, 711);
    RegisterStreamClass(tVqxGenericLIst::Class, 712);
    RegisterStreamClass(tVqxMegaItem::Class, 713);
    RegisterStreamClass(tVqxBigItem::Class, 714);
    RegisterStreamClass(tVqxMikroSlownikItem::Class, 715);
    RegisterStreamClass(tVqxMaxSlownikItem::Class, 717);
}

namespace SparseTextBlocks {

namespace {

// The count of holders sits before the texts, in room of a text's alignment.
constexpr size_t kHead = alignof(QString) > sizeof(std::atomic<int>) ? alignof(QString) : sizeof(std::atomic<int>);

// The count lies kHead bytes before the first text, so this works only for a pointer that Allocate
// returned, never for one into the middle of a block. The const_cast lets IsShared ask about a
// block it may not change.
std::atomic<int> &Holders(const QString *items)
{
    return *reinterpret_cast<std::atomic<int> *>(reinterpret_cast<char *>(const_cast<QString *>(items)) - kHead);
}

// Blocks kept lately for ShareRecent, by a hash of their texts' places.
// A block found again is marked and keeps its place once against a set that
// is not there (as DecodeRepeatedText keeps its texts).
struct TRecentBlock {
    // Null marks a slot not used yet. A block kept here has one holder more, the slot itself, so
    // it stays alive after the last item lets go of it.
    QString *Items = nullptr;
    // Count is how many texts the block really stores; N is the size given for the set it was made
    // for. Both must match, with Mask, before two blocks count as equal.
    size_t Count = 0, N = 0;
    quint64 Mask = 0;
    // Set by a hit and cleared by the next miss on this slot; a second miss without a hit between
    // them replaces the block.
    bool Found = false;
};
// There is one such table per thread, so the slots need no lock; only the holder counts are
// atomic. When the thread ends, the destructor gives back the slots' own holds, and blocks still
// used by items live on.
struct TRecentBlocks {
    std::array<TRecentBlock, 8192> Slots;
    ~TRecentBlocks()
    {
        for (TRecentBlock &slot : Slots)
            if (slot.Items)
                Release(slot.Items, slot.Count);
    }
};

} // namespace

// Returns raw room for count texts, with the caller as its one holder. No text is constructed
// here: the caller must construct all count of them in place, because Release runs the destructor
// of each.
QString *Allocate(size_t count)
{
    char *raw = static_cast<char *>(::operator new(kHead + sizeof(QString) * count));
    new (raw) std::atomic<int>(1);
    return reinterpret_cast<QString *>(raw + kHead);
}

// Relaxed order is enough: whoever adds a holder already has one, so the block cannot vanish
// meanwhile.
void Hold(QString *items) { Holders(items).fetch_add(1, std::memory_order_relaxed); }

// The acquire pairs with the release half of the decrement in Release: a holder that sees 1 here
// also sees everything the former holders did with the block. A block kept by ShareRecent counts
// as shared even when a single item uses it.
bool IsShared(const QString *items) { return Holders(items).load(std::memory_order_acquire) != 1; }

// Gives up one hold; the pointer must not be used by that holder afterwards. The count must be the
// one given to Allocate, as it decides how many texts are destroyed.
void Release(QString *items, size_t count)
{
    std::atomic<int> &holders = Holders(items);
    // fetch_sub returns the value before the subtraction, so 1 means this was the last holder and
    // the block is freed; with 2 holders the first call returns here and the second goes on.
    if (holders.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    for (size_t i = 0; i < count; ++i)
        items[i].~QString();
    holders.~atomic();
    ::operator delete(reinterpret_cast<char *>(items) - kHead);
}

// Takes over the caller's hold on items and returns the block to use instead, with one hold for
// the caller: either items itself or an equal block kept earlier. In the second case items may
// already be freed, so the caller must go on with the returned pointer alone.
QString *ShareRecent(QString *items, size_t count, size_t n, quint64 mask)
{
    // Equal means the very same texts (the same characters in memory, as
    // texts that repeat are read: DecodeRepeatedText): then the sets read
    // back alike, and comparing costs a few words.
    quint64 hash = 14695981039346656037ull ^ n;
    hash = (hash ^ mask) * 1099511628211ull;
    for (size_t i = 0; i < count; ++i) {
        // The place of the characters is hashed, not the characters: equal texts stored in two
        // places give different hashes and are not shared, which costs memory but never
        // correctness.
        hash = (hash ^ quint64(reinterpret_cast<quintptr>(items[i].constData()))) * 1099511628211ull;
        hash = (hash ^ quint64(items[i].size())) * 1099511628211ull;
    }
    thread_local TRecentBlocks recent;
    // The high half folded in: the low bits of the product above depend
    // only on the low bits of the places, which blocks and texts allocated
    // one after another share with many others.
    TRecentBlock &slot = recent.Slots[size_t((hash ^ (hash >> 32)) % recent.Slots.size())];
    // The block is the kept one already: the slot has its hold and the caller keeps its own, so no
    // count changes.
    if (slot.Items == items)
        return items;
    // Different sets can fall into the same slot, so the hash alone proves nothing; the sizes, the
    // mask and each text's place and length are compared.
    bool equal = slot.Items && slot.N == n && slot.Mask == mask && slot.Count == count;
    for (size_t i = 0; equal && i < count; ++i)
        equal = slot.Items[i].constData() == items[i].constData() && slot.Items[i].size() == items[i].size();
    if (equal) {
        slot.Found = true;
        // The caller gets a hold on the kept block first, then its hold on the new one is dropped,
        // which normally frees the duplicate.
        Hold(slot.Items);
        Release(items, count);
        return slot.Items;
    }
    // The kept block was useful since the last miss, so it stays this once and the new block goes
    // back without being kept. For the sequence A, A, B, B in one slot, the first B only clears
    // the mark and the second B replaces A.
    if (slot.Found) {
        slot.Found = false;
        return items;
    }
    if (slot.Items)
        Release(slot.Items, slot.Count);
    // This hold belongs to the slot and comes on top of the caller's, so a newly kept block has
    // two holders.
    Hold(items);
    slot = {items, count, n, mask};
    return items;
}

} // namespace SparseTextBlocks

// Moves the characters of several texts into one allocation, so that they cost one header instead
// of one each. It works on Qt's own array headers: the values of the texts stay the same, but
// their character pointers change, so none taken before the call may be used after it. The block
// is freed only when the last text in it goes.
void PackTextsInOneBlock(QString *texts, size_t count)
{
    // A text is moved when every holder of its characters is among these
    // texts (Firma and Nazwa often share one); equal characters (the same
    // place and length) are copied once.
    constexpr size_t kMost = 64;
    // Texts beyond the first 64 are left alone; their holds on shared characters then count as
    // held from outside.
    count = std::min(count, kMost);
    std::array<QArrayData *, kMost> headers;
    for (size_t i = 0; i < count; ++i)
        headers[i] = texts[i].data_ptr().d_ptr();
    std::array<quint8, kMost> moved; // the indexes of the texts moved
    std::array<const char16_t *, kMost> to;
    size_t moveCount = 0;
    qsizetype total = 0;
    for (size_t i = 0; i < count; ++i) {
        QArrayData *header = headers[i];
        // A text made from a literal has no header, as its characters are not on the heap, and an
        // empty text has nothing to move.
        if (!header || texts[i].isEmpty())
            continue;
        const int holders = header->ref_.loadRelaxed();
        // Held by more texts than these (as a block of many parties' texts
        // is): stays where it is, nothing to count.
        if (holders > int(count))
            continue;
        bool copied = false;
        // The characters can be released only if all their holders are in this array. With two
        // texts here sharing one header and a count of 2, both are moved; with a count of 3
        // somebody outside holds them too, and moving would only add a second copy.
        if (holders != 1) {
            int here = 0;
            for (size_t j = 0; j < count; ++j)
                here += headers[j] == header ? 1 : 0;
            if (here != holders)
                continue;
            // Held by more than one of these texts: its characters may be
            // copied already.
            for (size_t m = 0; m < moveCount && !copied; ++m)
                copied = headers[moved[m]] == header && texts[moved[m]].constData() == texts[i].constData() &&
                         texts[moved[m]].size() == texts[i].size();
        }
        // Room is counted once per distinct run of characters. Texts of 4 and 3 characters need 5
        // + 4 = 9; a third text sharing the first one's characters adds nothing. The copying loop
        // below must reach the same sum, or it would write past the block.
        if (!copied)
            total += texts[i].size() + 1; // with its terminating NUL
        moved[moveCount++] = quint8(i);
    }
    // A single text would merely go from one allocation into another.
    if (moveCount < 2)
        return;
    QString block(total, Qt::Uninitialized);
    QString::DataPointer &blockData = block.data_ptr();
    char16_t *out = blockData.data();
    // The characters are copied before any text lets go of its own.
    for (size_t m = 0; m < moveCount; ++m) {
        const QString &text = texts[moved[m]];
        to[m] = nullptr;
        // Only a header with several holders can hand the same characters to two texts, so the
        // search among the earlier ones is skipped for a count of 1. The pointers compared are
        // still the old ones, as no text has been reassigned yet.
        if (headers[moved[m]]->ref_.loadRelaxed() != 1)
            for (size_t k = 0; k < m && !to[m]; ++k)
                if (texts[moved[k]].constData() == text.constData() && texts[moved[k]].size() == text.size())
                    to[m] = to[k];
        if (!to[m]) {
            std::memcpy(out, text.constData(), size_t(text.size()) * sizeof(char16_t));
            out[text.size()] = u'\0';
            to[m] = out;
            out += text.size() + 1;
        }
    }
    // A QString built from a header, a pointer and a size takes over a hold without adding one, so
    // the holds are added beforehand. For 3 moved texts the count goes from 1 to 4, and falls to 3
    // when block goes out of scope. Without this the characters would be freed while still in use.
    blockData.d_ptr()->ref_.fetchAndAddRelaxed(int(moveCount));
    for (size_t m = 0; m < moveCount; ++m) {
        QString &text = texts[moved[m]];
        const qsizetype size = text.size();
        // Assigning drops the text's hold on its old characters. The new text has several holders
        // on its block, so Qt copies the characters out before a later change to it and the
        // neighbours stay untouched.
        text = QString(QString::DataPointer(blockData.d_ptr(), const_cast<char16_t *>(to[m]), size));
    }
}

namespace {

template <class T, size_t N> T Get(const std::array<T, N> &values, int index)
{
    return index >= 0 && size_t(index) < N ? values[size_t(index)] : T{};
}

// Stores value and tells the owner when it differs; an index outside the block does nothing.
template <class T, size_t N> void Set(tVqxObject &item, std::array<T, N> &values, int index, const T &value)
{
    if (index < 0 || size_t(index) >= N || values[size_t(index)] == value)
        return;
    values[size_t(index)] = value;
    item.Changed();
}

// Stores flags as exactly 0 or 1. A byte read from a stream may hold another non-zero value;
// setting such a flag to true rewrites it as 1 and counts as a change.
void SetFlag(tVqxObject &item, quint8 &stored, bool value)
{
    const quint8 byte = value ? 1 : 0;
    if (stored == byte)
        return;
    stored = byte;
    item.Changed();
}

// Generic texts repeat from item to item (units, goods names, ways of
// payment): equal short ones share one text.
template <size_t N> void ReadStrings(tVqxStream &stream, std::array<QString, N> &values)
{
    for (QString &s : values)
        s = tVqxStream::DecodeRepeatedText(stream.ReadStringBytes());
}

// The count of texts is not written, so N is part of the stored form: changing it makes existing
// records unreadable.
template <size_t N> void WriteStrings(tVqxStream &stream, const std::array<QString, N> &values)
{
    for (const QString &s : values)
        stream.WriteString(s);
}

// As the plain form: a record cut short keeps the texts read before the
// failure and the rest as they were.
template <size_t N> void ReadStrings(tVqxStream &stream, TvqxSparseTexts<N> &values)
{
    std::array<QString, N> all;
    if (!values.IsEmpty())
        for (size_t i = 0; i < N; ++i)
            all[i] = values[i];
    try {
        ReadStrings(stream, all);
    } catch (...) {
        values.Assign(std::move(all));
        throw;
    }
    values.Assign(std::move(all));
    // Items read one after another often hold the same texts (the lines of
    // documents selling the same goods, the titles of payments).
    values.ShareRecent();
}

// Blank texts are written too, although they are not kept in memory, so the record has the same N
// texts as the plain form.
template <size_t N> void WriteStrings(tVqxStream &stream, const TvqxSparseTexts<N> &values)
{
    for (size_t i = 0; i < N; ++i)
        stream.WriteString(values[i]);
}

// Each text replaces the old one as soon as it is read: if reading fails midway, the earlier
// entries are new and the later ones still old.
template <size_t N> void ReadScrambledStrings(tVqxStream &stream, std::array<QString, N> &values)
{
    for (QString &s : values)
        s = stream.ReadScrambled();
}

template <size_t N> void WriteScrambledStrings(tVqxStream &stream, const std::array<QString, N> &values)
{
    for (const QString &s : values)
        stream.WriteScrambled(s);
}

template <class T, size_t N> void ReadBlock(tVqxStream &stream, std::array<T, N> &values)
{
    stream.ReadBlock(values.data(), qsizetype(N));
}

template <class T, size_t N> void WriteBlock(tVqxStream &stream, const std::array<T, N> &values)
{
    stream.WriteBlock(values.data(), qsizetype(N));
}

// The order texts, integers, amounts, flags, dates is the record's layout and must stay that of
// WriteValueBlock.
template <int N> void ReadValueBlock(tVqxStream &stream, TvqxValueBlock<N> &b)
{
    ReadStrings(stream, b.Str);
    ReadBlock(stream, b.Int);
    ReadBlock(stream, b.Curr);
    ReadBlock(stream, b.Bool);
    ReadBlock(stream, b.Date);
}

template <int N> void WriteValueBlock(tVqxStream &stream, const TvqxValueBlock<N> &b)
{
    WriteStrings(stream, b.Str);
    WriteBlock(stream, b.Int);
    WriteBlock(stream, b.Curr);
    WriteBlock(stream, b.Bool);
    WriteBlock(stream, b.Date);
}

// --- export fields ---

// A field holding the separator, a quote or a line break is quoted
// (SeparatedField): it never moves the fields after it.
void AddField(QString &row, const QString &text, QChar separator)
{
    // The separator follows every field, the last one included. A derived item can therefore
    // append its fields straight to the row of its base class.
    row += SeparatedField(text, separator);
    row += separator;
}

// Zero is exported as an empty field, so in the export it cannot be told from a value never set.
QString IntField(qint32 v) { return v ? QString::number(v) : QString(); }

// An amount to the grosz with a dot and two decimals: "1234.50", "-0.05".
QString MoneyField(qint64 units)
{
    if (!units)
        return {};
    // Units are ten-thousandths, so dividing by 100 gives cents: 12345000 units make 123450 cents,
    // written as 1234 and 50. The sign is taken off first, because -5 cents divided by 100 is 0
    // and the minus would be lost. Only exactly zero units give an empty field; an amount that
    // comes to zero cents is written as "0.00".
    const qint64 cents = RoundMoney(Money::FromUnits(units)).Units() / 100;
    const qint64 a = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString BoolField(quint8 v) { return v ? QStringLiteral("tak") : QString(); }

QString DateField(double v) { return v != 0 ? FormatDateTime(u"yyyy/mm/dd", v) : QString(); }

template <size_t N> void AddStrFields(QString &row, const std::array<QString, N> &v, QChar sep)
{
    for (const QString &s : v)
        AddField(row, s, sep);
}
template <size_t N> void AddStrFields(QString &row, const TvqxSparseTexts<N> &v, QChar sep)
{
    for (size_t i = 0; i < N; ++i)
        AddField(row, v[i], sep);
}
template <size_t N> void AddIntFields(QString &row, const std::array<qint32, N> &v, QChar sep)
{
    for (qint32 x : v)
        AddField(row, IntField(x), sep);
}
template <size_t N> void AddMoneyFields(QString &row, const std::array<qint64, N> &v, QChar sep)
{
    for (qint64 x : v)
        AddField(row, MoneyField(x), sep);
}
template <size_t N> void AddBoolFields(QString &row, const std::array<quint8, N> &v, QChar sep)
{
    for (quint8 x : v)
        AddField(row, BoolField(x), sep);
}
template <size_t N> void AddDateFields(QString &row, const std::array<double, N> &v, QChar sep)
{
    for (double x : v)
        AddField(row, DateField(x), sep);
}

// The blocks must follow in the order s, i, c, b, d of AddValueBlockHeader, or the columns stand
// under the wrong names.
template <int N> void AddValueBlockFields(QString &row, const TvqxValueBlock<N> &b, QChar sep)
{
    AddStrFields(row, b.Str, sep);
    AddIntFields(row, b.Int, sep);
    AddMoneyFields(row, b.Curr, sep);
    AddBoolFields(row, b.Bool, sep);
    AddDateFields(row, b.Date, sep);
}

// Columns are numbered from 0, so the name "Bs" gives Bs0, Bs1 and so on, each followed by the
// separator as in the rows.
void AddHeaderFields(QString &header, const QString &name, int count, QChar sep)
{
    for (int i = 0; i < count; ++i)
        AddField(header, name + QString::number(i), sep);
}

template <int N> void AddValueBlockHeader(QString &header, const QString &prefix, QChar sep)
{
    for (const char *kind : {"s", "i", "c", "b", "d"})
        AddHeaderFields(header, prefix + QLatin1String(kind), N, sep);
}

// --- comparing and copying ---

template <size_t N> bool SameTexts(const std::array<QString, N> &a, const std::array<QString, N> &b)
{
    for (size_t i = 0; i < N; ++i)
        if (!SameTextIgnoringCase(a[i], b[i]))
            return false;
    return true;
}

template <size_t N> bool SameTexts(const TvqxSparseTexts<N> &a, const TvqxSparseTexts<N> &b)
{
    for (size_t i = 0; i < N; ++i)
        if (!SameTextIgnoringCase(a[i], b[i]))
            return false;
    return true;
}

// Compares flags by meaning, so bytes 1 and 2 are the same here, while CopyArray, comparing
// exactly, treats them as different.
template <size_t N> bool SameFlags(const std::array<quint8, N> &a, const std::array<quint8, N> &b)
{
    for (size_t i = 0; i < N; ++i)
        if ((a[i] != 0) != (b[i] != 0))
            return false;
    return true;
}

template <int N> bool SameValueBlock(const TvqxValueBlock<N> &a, const TvqxValueBlock<N> &b)
{
    return SameTexts(a.Str, b.Str) && a.Int == b.Int && a.Curr == b.Curr && SameFlags(a.Bool, b.Bool) &&
           a.Date == b.Date;
}

// Copies source into target; whether anything differed.
template <class T, size_t N> bool CopyArray(std::array<T, N> &target, const std::array<T, N> &source)
{
    // The comparison is exact: texts that differ only in case count as changed here, though
    // SameTexts calls them the same.
    if (target == source)
        return false;
    target = source;
    return true;
}

template <int N> bool CopyValueBlock(TvqxValueBlock<N> &target, const TvqxValueBlock<N> &source)
{
    // The results are joined with |=, which evaluates every call; with || the copying would stop
    // at the first block that differed.
    bool changed = CopyArray(target.Str, source.Str);
    changed |= CopyArray(target.Int, source.Int);
    changed |= CopyArray(target.Curr, source.Curr);
    changed |= CopyArray(target.Bool, source.Bool);
    changed |= CopyArray(target.Date, source.Date);
    return changed;
}

} // namespace

// ---------------------------------------------------------------------------
// TvqxGenericItem

void TvqxSparseSlots::Set(int slot, quint64 value)
{
    // Slots outside the capacity are ignored silently. Within it there are three cases: a kept
    // slot given another non-zero value is overwritten in place, a zero for a slot not kept
    // changes nothing, and otherwise the set of kept slots changes and the array is rebuilt. With
    // slots 2 and 5 kept (mask 36), setting slot 5 to 0 leaves mask 4 and an array of one value.
    if (slot < 0 || slot >= Capacity)
        return;
    const quint64 bit = quint64(1) << slot;
    if (m_mask & bit) {
        if (value != 0) {
            m_items[Place(bit)] = value;
            return;
        }
    } else if (value == 0) {
        return;
    }
    std::array<quint64, Capacity> all;
    for (int i = 0; i < Capacity; ++i)
        all[size_t(i)] = Get(i);
    all[size_t(slot)] = value;
    Assign(all.data(), Capacity);
}

// Replaces all slots; those from count on become zero. For the values 7, 0, 9 the 7 goes to
// kept[0], the 0 to kept[1], where the 9 then overwrites it, which ends with n = 2 and mask 5. As
// n never exceeds i, the writes stay inside kept.
void TvqxSparseSlots::Assign(const quint64 *values, int count)
{
    count = std::min(count, Capacity);
    std::array<quint64, Capacity> kept;
    quint64 mask = 0;
    size_t n = 0;
    // Without branches: a zero value is written and then overwritten.
    for (int i = 0; i < count; ++i) {
        const quint64 set = values[i] != 0;
        kept[n] = values[i];
        n += set;
        mask |= set << i;
    }
    // Nothing is allocated when all values are zero. The members change only after the allocation
    // succeeded, so a failure leaves the old values whole.
    std::unique_ptr<quint64[]> items(n ? new quint64[n] : nullptr);
    std::copy(kept.data(), kept.data() + n, items.get());
    m_items = std::move(items);
    m_mask = mask;
}

bool TvqxSparseSlots::operator==(const TvqxSparseSlots &other) const
{
    if (m_mask != other.m_mask)
        return false;
    // Equal masks mean that the same slots are kept in the same order, so the arrays can be
    // compared position by position; the number of set bits is their length.
    const int n = std::popcount(m_mask);
    return n == 0 || std::equal(m_items.get(), m_items.get() + n, other.m_items.get());
}

// Makes an array of its own, as each object owns its items alone. The copy is complete before the
// old array is let go, so copying an object onto itself works too.
void TvqxSparseSlots::CopyFrom(const TvqxSparseSlots &other)
{
    const int n = std::popcount(other.m_mask);
    std::unique_ptr<quint64[]> items(n ? new quint64[size_t(n)] : nullptr);
    if (n)
        std::copy(other.m_items.get(), other.m_items.get() + n, items.get());
    m_items = std::move(items);
    m_mask = other.m_mask;
}

namespace {

// Reads N slots starting at slot at; a slot that is not kept reads as zero. PackSlots is the
// reverse, with the same starting slots.
template <class T, size_t N> void UnpackSlots(const TvqxSparseSlots &slots, int at, std::array<T, N> &block)
{
    for (size_t i = 0; i < N; ++i)
        block[i] = TvqxGenericValues::FromSlot<T>(slots.Get(at + int(i)));
}

template <class T, size_t N> void PackSlots(const std::array<T, N> &block, int at, quint64 *slots)
{
    for (size_t i = 0; i < N; ++i)
        slots[size_t(at) + i] = TvqxGenericValues::ToSlot(block[i]);
}

} // namespace

TvqxNumberBlocks TvqxGenericValues::Blocks() const
{
    TvqxNumberBlocks b;
    if (Numbers.IsEmpty())
        return b;
    UnpackSlots(Numbers, IntAt, b.Int);
    UnpackSlots(Numbers, ExtFlagAt, b.ExtFlag);
    UnpackSlots(Numbers, CurrAt, b.Curr);
    UnpackSlots(Numbers, BoolAt, b.Bool);
    UnpackSlots(Numbers, DateAt, b.Date);
    return b;
}

void TvqxGenericValues::SetBlocks(const TvqxNumberBlocks &blocks)
{
    // The array starts uninitialised, so the five blocks packed below must cover all SlotCount
    // slots. A block added to the layout has to be packed here and unpacked in Blocks as well.
    std::array<quint64, SlotCount> slots;
    PackSlots(blocks.Int, IntAt, slots.data());
    PackSlots(blocks.ExtFlag, ExtFlagAt, slots.data());
    PackSlots(blocks.Curr, CurrAt, slots.data());
    PackSlots(blocks.Bool, BoolAt, slots.data());
    PackSlots(blocks.Date, DateAt, slots.data());
    Numbers.Assign(slots.data(), SlotCount);
}

TvqxGenericItem::TvqxGenericItem() = default;
TvqxGenericItem::~TvqxGenericItem() = default;

// The one path for all number setters: at is the first slot of the block and count its length. The
// range check matters because a larger index would land in the slots of the next block.
template <class T> void TvqxGenericItem::SetValue(int at, int count, int index, T value)
{
    if (index < 0 || index >= count || m_values.Number<T>(at, index) == value)
        return;
    m_values.SetNumber(at, index, value);
    Changed();
}

QString TvqxGenericItem::GetStr(int index) const
{
    return index >= 0 && index < StrCount ? m_values.Str[size_t(index)] : QString();
}
void TvqxGenericItem::SetStr(int index, const QString &value)
{
    // An equal text returns early, which avoids both rebuilding the sparse set and reporting a
    // change; a difference in case alone is a change.
    if (index < 0 || index >= StrCount || m_values.Str[size_t(index)] == value)
        return;
    m_values.Str.Set(size_t(index), value);
    Changed();
}

namespace {
// A number of the block at `at` of count values; 0 outside it.
template <class T> T NumberOf(const TvqxGenericValues &v, int at, int count, int index)
{
    return index >= 0 && index < count ? v.Number<T>(at, index) : T{};
}
using TGenericLayout = TvqxGenericValues;
} // namespace

qint32 TvqxGenericItem::GetInt(int index) const
{
    return NumberOf<qint32>(m_values, TGenericLayout::IntAt, IntCount, index);
}
void TvqxGenericItem::SetInt(int index, qint32 value) { SetValue(TGenericLayout::IntAt, IntCount, index, value); }
Money TvqxGenericItem::GetCurr(int index) const
{
    return Money::FromUnits(NumberOf<qint64>(m_values, TGenericLayout::CurrAt, CurrCount, index));
}
void TvqxGenericItem::SetCurr(int index, Money value)
{
    SetValue(TGenericLayout::CurrAt, CurrCount, index, qint64(value.Units()));
}
bool TvqxGenericItem::GetBool(int index) const
{
    return NumberOf<quint8>(m_values, TGenericLayout::BoolAt, BoolCount, index) != 0;
}
void TvqxGenericItem::SetBool(int index, bool value)
{
    SetValue(TGenericLayout::BoolAt, BoolCount, index, quint8(value ? 1 : 0));
}
TDateTime TvqxGenericItem::GetDate(int index) const
{
    return NumberOf<double>(m_values, TGenericLayout::DateAt, DateCount, index);
}
void TvqxGenericItem::SetDate(int index, TDateTime value)
{
    SetValue(TGenericLayout::DateAt, DateCount, index, double(value));
}
// Hands back the byte as stored, not reduced to true or false as GetBool does.
quint8 TvqxGenericItem::GetExtFlag(int index) const
{
    return NumberOf<quint8>(m_values, TGenericLayout::ExtFlagAt, ExtFlagCount, index);
}
void TvqxGenericItem::SetExtFlag(int index, quint8 value)
{
    SetValue(TGenericLayout::ExtFlagAt, ExtFlagCount, index, value);
}

// Reads the texts, integers, extension flags, ExtraInt, amounts, booleans and dates, in the order
// SaveToStream writes them. NoteChangeOf is called before the first value is overwritten.
void TvqxGenericItem::LoadFromStream(tVqxStream &stream)
{
    NoteChangeOf(this);
    ReadStrings(stream, m_values.Str);
    // An item read whole into blank numbers (as a list is read) takes its
    // number blocks straight from their bytes.
    using L = TvqxGenericValues;
    constexpr qint64 numberBytes = 4 * IntCount + ExtFlagCount + 4 + 8 * CurrCount + BoolCount + 8 * DateCount;
    // Both conditions are needed: with blank numbers there is nothing to preserve, and with enough
    // bytes left the block cannot be cut short. Otherwise the slower path below keeps what a short
    // record did not reach.
    if (m_values.Numbers.IsEmpty() && stream.Remaining() >= numberBytes) {
        unsigned char raw[numberBytes];
        stream.ReadBuffer(raw, numberBytes);
        const unsigned char *p = raw;
        std::array<quint64, L::SlotCount> slots;
        // The 32 bits are put into the slot with zeros above them, so -1 is held as 4294967295;
        // SaveToStream takes the low 32 bits back.
        for (int i = 0; i < IntCount; ++i, p += 4)
            slots[size_t(L::IntAt + i)] = qFromLittleEndian<quint32>(p);
        for (int i = 0; i < ExtFlagCount; ++i)
            slots[size_t(L::ExtFlagAt + i)] = *p++;
        // ExtraInt lies between the flags and the amounts in the record but has no slot of its
        // own, so it goes straight into the field.
        ExtraInt = qFromLittleEndian<qint32>(p);
        p += 4;
        for (int i = 0; i < CurrCount; ++i, p += 8)
            slots[size_t(L::CurrAt + i)] = qFromLittleEndian<quint64>(p);
        for (int i = 0; i < BoolCount; ++i)
            slots[size_t(L::BoolAt + i)] = *p++;
        for (int i = 0; i < DateCount; ++i, p += 8)
            slots[size_t(L::DateAt + i)] = qFromLittleEndian<quint64>(p);
        m_values.Numbers.Assign(slots.data(), L::SlotCount);
        return;
    }
    // Else read over the item's values: a block cut short keeps the rest
    // as they were.
    TvqxNumberBlocks b = m_values.Blocks();
    try {
        ReadBlock(stream, b.Int);
        ReadBlock(stream, b.ExtFlag);
        stream.ReadBlock(&ExtraInt, 1);
        ReadBlock(stream, b.Curr);
        ReadBlock(stream, b.Bool);
        ReadBlock(stream, b.Date);
    } catch (...) {
        // The blocks read before the failure are kept, then the error goes on to the caller.
        m_values.SetBlocks(b);
        throw;
    }
    m_values.SetBlocks(b);
}

void TvqxGenericItem::SaveToStream(tVqxStream &stream) const
{
    // The number blocks as stored: integers at 0, flags at 32, ExtraInt at
    // 40, amounts at 44, booleans at 132, dates at 143; only the kept
    // values are written into the zeros.
    using L = TvqxGenericValues;
    constexpr qint64 numberBytes = 4 * IntCount + ExtFlagCount + 4 + 8 * CurrCount + BoolCount + 8 * DateCount;
    unsigned char raw[numberBytes] = {};
    // The chain of comparisons relies on the slots lying in the order integers, flags, amounts,
    // booleans, dates, with the integers from slot 0. The third amount, for example, goes to byte
    // 44 + 8 * 2 = 60. The fixed offsets follow from the block lengths, so a changed length means
    // changing them here and makes older records unreadable.
    m_values.Numbers.ForEachKept([&raw](int slot, quint64 value) {
        if (slot < L::ExtFlagAt)
            qToLittleEndian<quint32>(quint32(value), raw + 4 * slot);
        else if (slot < L::CurrAt)
            raw[32 + slot - L::ExtFlagAt] = quint8(value);
        else if (slot < L::BoolAt)
            qToLittleEndian<quint64>(value, raw + 44 + 8 * (slot - L::CurrAt));
        else if (slot < L::DateAt)
            raw[132 + slot - L::BoolAt] = quint8(value);
        else
            qToLittleEndian<quint64>(value, raw + 143 + 8 * (slot - L::DateAt));
    });
    qToLittleEndian<qint32>(ExtraInt, raw + 40);
    WriteStrings(stream, m_values.Str);
    stream.WriteBuffer(raw, numberBytes);
}

// The extension flags and ExtraInt are not exported. The order of the blocks must match
// ExportHeader.
QString TvqxGenericItem::ExportRow(QChar separator) const
{
    const TvqxNumberBlocks v = m_values.Blocks();
    QString row;
    AddStrFields(row, m_values.Str, separator);
    AddIntFields(row, v.Int, separator);
    AddMoneyFields(row, v.Curr, separator);
    AddBoolFields(row, v.Bool, separator);
    AddDateFields(row, v.Date, separator);
    return row;
}

// Joins the non-empty texts, each ended by CR LF; an item without texts gives an empty result.
QString TvqxGenericItem::GetText() const
{
    QString text;
    const TvqxGenericValues &v = Values();
    for (size_t i = 0; i < StrCount; ++i)
        if (const QString &s = v.Str[i]; !s.isEmpty())
            text += s + QStringLiteral("\r\n");
    return text;
}

QString TvqxGenericItem::ExportHeader(QChar separator) const
{
    QString header;
    AddHeaderFields(header, QStringLiteral("s"), StrCount, separator);
    AddHeaderFields(header, QStringLiteral("i"), IntCount, separator);
    AddHeaderFields(header, QStringLiteral("c"), CurrCount, separator);
    AddHeaderFields(header, QStringLiteral("b"), BoolCount, separator);
    AddHeaderFields(header, QStringLiteral("d"), DateCount, separator);
    return header;
}

// Does nothing for null, for the item itself or for an object that is no generic item. The
// extension flags and ExtraInt are not copied, which is why the target's own blocks are unpacked
// first and only four of the five replaced.
void TvqxGenericItem::CopyDataFrom(const tVqxObject *other)
{
    const auto *o = dynamic_cast<const TvqxGenericItem *>(other);
    if (!o || o == this)
        return;
    const TvqxNumberBlocks from = o->m_values.Blocks();
    TvqxNumberBlocks to = m_values.Blocks();
    if (m_values.Str == o->m_values.Str && to.Int == from.Int && to.Curr == from.Curr && to.Bool == from.Bool &&
        to.Date == from.Date)
        return;
    m_values.Str = o->m_values.Str;
    to.Int = from.Int;
    to.Curr = from.Curr;
    to.Bool = from.Bool;
    to.Date = from.Date;
    m_values.SetBlocks(to);
    Changed();
}

// True only when LoadFromFile reports success. When loading throws and there is no such file, one
// is created from the item's present values, and the result is still false as nothing was read. A
// file that exists but cannot be loaded is not overwritten.
bool TvqxGenericItem::ReadFromFile(const QString &fileName)
{
    if (fileName.isEmpty())
        return false;
    try {
        return LoadFromFile(fileName);
    } catch (...) {
    }
    if (!QFileInfo::exists(fileName))
        WriteToFile(fileName);
    return false;
}

bool TvqxGenericItem::WriteToFile(const QString &fileName) const
{
    if (fileName.isEmpty())
        return false;
    // Errors in saving end here as false, so ReadFromFile can call this without a handler of its
    // own.
    try {
        return SaveToFile(fileName);
    } catch (...) {
        return false;
    }
}

// Looser than the test in CopyDataFrom: case in texts is ignored and any non-zero flags are equal.
// The extension flags and ExtraInt take no part.
bool TvqxGenericItem::IsSame(const TvqxGenericItem *other) const
{
    if (!other)
        return false;
    const TvqxNumberBlocks a = m_values.Blocks();
    const TvqxNumberBlocks b = other->m_values.Blocks();
    return SameTexts(m_values.Str, other->m_values.Str) && a.Int == b.Int && a.Curr == b.Curr &&
           SameFlags(a.Bool, b.Bool) && a.Date == b.Date;
}

// Overwrites the whole record, so one reused from another item carries nothing over.
void TvqxGenericItem::GetExtraInfo(TvqxExtraInfo &info) const { info = TvqxExtraInfo(); }

// ---------------------------------------------------------------------------
// tVqxBigItem

QString tVqxBigItem::GetBStr(int index) const { return Get(m_b.Str, index); }
void tVqxBigItem::SetBStr(int index, const QString &value) { Set(*this, m_b.Str, index, value); }
qint32 tVqxBigItem::GetBInt(int index) const { return Get(m_b.Int, index); }
void tVqxBigItem::SetBInt(int index, qint32 value) { Set(*this, m_b.Int, index, value); }
Money tVqxBigItem::GetBCurr(int index) const { return Money::FromUnits(Get(m_b.Curr, index)); }
void tVqxBigItem::SetBCurr(int index, Money value) { Set(*this, m_b.Curr, index, value.Units()); }
bool tVqxBigItem::GetBBool(int index) const { return Get(m_b.Bool, index) != 0; }
void tVqxBigItem::SetBBool(int index, bool value)
{
    // SetFlag takes the byte itself and cannot check the index, so the range is tested here; an
    // index outside it does nothing.
    if (index >= 0 && index < BCount)
        SetFlag(*this, m_b.Bool[size_t(index)], value);
}
TDateTime tVqxBigItem::GetBDate(int index) const { return Get(m_b.Date, index); }
void tVqxBigItem::SetBDate(int index, TDateTime value) { Set(*this, m_b.Date, index, value); }

// The generic part comes first in the record, then the item's own block. That block is read
// directly into m_b, so a failure midway leaves the arrays read before it replaced.
void tVqxBigItem::LoadFromStream(tVqxStream &stream)
{
    TvqxGenericItem::LoadFromStream(stream);
    ReadValueBlock(stream, m_b);
}

void tVqxBigItem::SaveToStream(tVqxStream &stream) const
{
    TvqxGenericItem::SaveToStream(stream);
    WriteValueBlock(stream, m_b);
}

QString tVqxBigItem::ExportRow(QChar separator) const
{
    QString row = TvqxGenericItem::ExportRow(separator);
    AddValueBlockFields(row, m_b, separator);
    return row;
}

QString tVqxBigItem::ExportHeader(QChar separator) const
{
    QString header = TvqxGenericItem::ExportHeader(separator);
    AddValueBlockHeader<BCount>(header, QStringLiteral("B"), separator);
    return header;
}

// From a plain generic item only the common part is copied and m_b stays. Changed may be called
// twice, once by the base class and once here.
void tVqxBigItem::CopyDataFrom(const tVqxObject *other)
{
    TvqxGenericItem::CopyDataFrom(other);
    const auto *o = dynamic_cast<const tVqxBigItem *>(other);
    if (o && o != this && CopyValueBlock(m_b, o->m_b))
        Changed();
}

bool tVqxBigItem::IsSame(const TvqxGenericItem *other) const
{
    // The other item must itself be a tVqxBigItem; for null or another kind of item the answer is
    // false.
    const auto *o = dynamic_cast<const tVqxBigItem *>(other);
    return o && TvqxGenericItem::IsSame(other) && SameValueBlock(m_b, o->m_b);
}

// ---------------------------------------------------------------------------
// tVqxMegaItem

QString tVqxMegaItem::GetMStr(int index) const { return Get(m_m.Str, index); }
void tVqxMegaItem::SetMStr(int index, const QString &value) { Set(*this, m_m.Str, index, value); }
qint32 tVqxMegaItem::GetMInt(int index) const { return Get(m_m.Int, index); }
void tVqxMegaItem::SetMInt(int index, qint32 value) { Set(*this, m_m.Int, index, value); }
Money tVqxMegaItem::GetMCurr(int index) const { return Money::FromUnits(Get(m_m.Curr, index)); }
void tVqxMegaItem::SetMCurr(int index, Money value) { Set(*this, m_m.Curr, index, value.Units()); }
bool tVqxMegaItem::GetMBool(int index) const { return Get(m_m.Bool, index) != 0; }
void tVqxMegaItem::SetMBool(int index, bool value)
{
    if (index >= 0 && index < MCount)
        SetFlag(*this, m_m.Bool[size_t(index)], value);
}
TDateTime tVqxMegaItem::GetMDate(int index) const { return Get(m_m.Date, index); }
void tVqxMegaItem::SetMDate(int index, TDateTime value) { Set(*this, m_m.Date, index, value); }

// This class descends from the generic item, not from the big one, so its block directly follows
// the generic part.
void tVqxMegaItem::LoadFromStream(tVqxStream &stream)
{
    TvqxGenericItem::LoadFromStream(stream);
    ReadValueBlock(stream, m_m);
}

void tVqxMegaItem::SaveToStream(tVqxStream &stream) const
{
    TvqxGenericItem::SaveToStream(stream);
    WriteValueBlock(stream, m_m);
}

QString tVqxMegaItem::ExportRow(QChar separator) const
{
    QString row = TvqxGenericItem::ExportRow(separator);
    AddValueBlockFields(row, m_m, separator);
    return row;
}

QString tVqxMegaItem::ExportHeader(QChar separator) const
{
    QString header = TvqxGenericItem::ExportHeader(separator);
    AddValueBlockHeader<MCount>(header, QStringLiteral("M"), separator);
    return header;
}

void tVqxMegaItem::CopyDataFrom(const tVqxObject *other)
{
    TvqxGenericItem::CopyDataFrom(other);
    // An item of another kind, a big one included, passes on the generic values alone.
    const auto *o = dynamic_cast<const tVqxMegaItem *>(other);
    if (o && o != this && CopyValueBlock(m_m, o->m_m))
        Changed();
}

bool tVqxMegaItem::IsSame(const TvqxGenericItem *other) const
{
    const auto *o = dynamic_cast<const tVqxMegaItem *>(other);
    return o && TvqxGenericItem::IsSame(other) && SameValueBlock(m_m, o->m_m);
}

// ---------------------------------------------------------------------------
// tVqxMikroItem

QString tVqxMikroItem::GetStr(int index) const { return index >= 0 ? m_str[size_t(index)] : QString(); }
void tVqxMikroItem::SetStr(int index, const QString &value)
{
    if (index < 0 || index >= StrCount || m_str[size_t(index)] == value)
        return;
    m_str.Set(size_t(index), value);
    Changed();
}
qint32 tVqxMikroItem::GetInt(int index) const { return Get(m_int, index); }
void tVqxMikroItem::SetInt(int index, qint32 value) { Set(*this, m_int, index, value); }
Money tVqxMikroItem::GetCurr(int index) const { return Money::FromUnits(Get(m_curr, index)); }
void tVqxMikroItem::SetCurr(int index, Money value) { Set(*this, m_curr, index, value.Units()); }
// The seven flags live in two arrays: indexes 0 to 3 in m_boolLow, 4 to 6 in elements 1 to 3 of
// m_boolHigh, so index 5 reads m_boolHigh[2]. Element 0 of m_boolHigh cannot be reached by index,
// but it is loaded, saved and copied with the rest.
bool tVqxMikroItem::GetBool(int index) const
{
    if (index >= 0 && index <= 3)
        return m_boolLow[size_t(index)] != 0;
    if (index >= 4 && index <= 6)
        return m_boolHigh[size_t(index - 3)] != 0;
    return false;
}
// Uses the mapping of GetBool; the two must be changed together.
void tVqxMikroItem::SetBool(int index, bool value)
{
    if (index >= 0 && index <= 3)
        SetFlag(*this, m_boolLow[size_t(index)], value);
    else if (index >= 4 && index <= 6)
        SetFlag(*this, m_boolHigh[size_t(index - 3)], value);
}
TDateTime tVqxMikroItem::GetDate(int index) const { return Get(m_date, index); }
void tVqxMikroItem::SetDate(int index, TDateTime value) { Set(*this, m_date, index, value); }

void tVqxMikroItem::CopyFrom(const tVqxMikroItem *other)
{
    if (!other || other == this)
        return;
    // The flags of all blocks are gathered, so Changed is called once at most, however many blocks
    // differ.
    bool changed = !(m_str == other->m_str);
    if (changed)
        m_str = other->m_str;
    changed |= CopyArray(m_int, other->m_int);
    changed |= CopyArray(m_boolHigh, other->m_boolHigh);
    changed |= CopyArray(m_curr, other->m_curr);
    changed |= CopyArray(m_boolLow, other->m_boolLow);
    changed |= CopyArray(m_date, other->m_date);
    if (changed)
        Changed();
}

// In the record m_boolHigh comes before the amounts and m_boolLow after them, which is not the
// order of the indexes. SaveToStream keeps the same order.
void tVqxMikroItem::LoadFromStream(tVqxStream &stream)
{
    NoteChangeOf(this);
    ReadStrings(stream, m_str);
    ReadBlock(stream, m_int);
    ReadBlock(stream, m_boolHigh);
    ReadBlock(stream, m_curr);
    ReadBlock(stream, m_boolLow);
    ReadBlock(stream, m_date);
}

void tVqxMikroItem::SaveToStream(tVqxStream &stream) const
{
    WriteStrings(stream, m_str);
    WriteBlock(stream, m_int);
    WriteBlock(stream, m_boolHigh);
    WriteBlock(stream, m_curr);
    WriteBlock(stream, m_boolLow);
    WriteBlock(stream, m_date);
}

// ---------------------------------------------------------------------------
// Dictionary items

void tVqxGenSlownikItem::LoadFromStream(tVqxStream &stream)
{
    // The texts are stored scrambled, unlike those of the generic items, so the plain reading and
    // writing templates cannot be used for them.
    ReadScrambledStrings(stream, Str);
    ReadBlock(stream, Bytes1);
    ReadBlock(stream, Bytes2);
    ReadBlock(stream, Bytes3);
    ReadBlock(stream, Bytes4);
}

void tVqxGenSlownikItem::SaveToStream(tVqxStream &stream) const
{
    WriteScrambledStrings(stream, Str);
    WriteBlock(stream, Bytes1);
    WriteBlock(stream, Bytes2);
    WriteBlock(stream, Bytes3);
    WriteBlock(stream, Bytes4);
}

void tVqxMaxSlownikItem::LoadFromStream(tVqxStream &stream)
{
    ReadScrambledStrings(stream, Str);
    ReadBlock(stream, Bytes);
}

void tVqxMaxSlownikItem::SaveToStream(tVqxStream &stream) const
{
    WriteScrambledStrings(stream, Str);
    WriteBlock(stream, Bytes);
}

void tVqxMikroSlownikItem::LoadFromStream(tVqxStream &stream) { ReadScrambledStrings(stream, Str); }

void tVqxMikroSlownikItem::SaveToStream(tVqxStream &stream) const { WriteScrambledStrings(stream, Str); }

// Climbs from a class to its topmost ancestor below the general base classes, so classes that
// descend from the same one there share a result. A class derived directly from tVqxBigItem gives
// itself, and one derived from that class gives the same answer. Null gives null.
const TVqxClass *ClassFamily(const TVqxClass *cls)
{
    const auto isBase = [](const TVqxClass *c) {
        // A missing parent counts as a base, which ends the climb at a root class. A new general
        // base class has to be added to this list; otherwise all its descendants fall into one
        // family.
        return !c || c == &TVqxPersistent::Class || c == &tVqxObject::Class || c == &TVqxCustomCommonObject::Class ||
               c == &TVqxCommonObject::Class || c == &TvqxGenericItem::Class || c == &tVqxBigItem::Class ||
               c == &tVqxMegaItem::Class || c == &tVqxMikroItem::Class;
    };
    while (cls && !isBase(cls->Parent))
        cls = cls->Parent;
    return cls;
}
