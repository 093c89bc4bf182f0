#pragma once
// Generic items: business objects that keep their data in indexed blocks of
// values (texts, integers, amounts, booleans, dates), and the dictionary items
// of the shared reference databases, whose texts are stored scrambled.
//
// Business classes give the indexes their meaning. A getter with an index
// outside its block returns the empty text, 0, false or the date 0; a setter
// with such an index does nothing. A setter calls Changed only when the value
// differs from the stored one (texts compared exactly, case counting).
//
// Booleans and flags keep the byte they were read with, so an item read and
// written again gives the same bytes.
#include "core/Dates.h"
#include "core/Money.h"
#include "data/CommonObject.h"

#include <array>
#include <bit>
#include <memory>
#include <new>
#include <type_traits>

// What GetExtraInfo fills.
struct TvqxExtraInfo {
    qint32 Value = 0;
    TDateTime Date = 0;
    QString Text1;
    QString Text2;
    QString Text3;
};

// A block of N values of each kind (texts, integers, amounts, booleans, dates),
// stored as N string records, then the integers, amounts, booleans and dates.
template <int N> struct TvqxValueBlock {
    std::array<QString, N> Str;
    std::array<qint32, N> Int{};
    std::array<qint64, N> Curr{};
    std::array<quint8, N> Bool{};
    std::array<double, N> Date{};
};

// Puts the characters of the texts that only these count texts hold into one
// block that they then share (an equal text once), so that a set of texts
// read together takes one allocation instead of one each. Every text keeps
// its value and stays an ordinary text: one changed later gets characters of
// its own, and the block is freed with the last text that reads it. Texts
// held elsewhere too (shared with other objects) are left as they are.
void PackTextsInOneBlock(QString *texts, size_t count);

// The blocks TvqxSparseTexts keeps its texts in: a count of holders, then
// the texts. Equal sets of texts may share one block (copies of a set, and
// sets read or made lately with the very same texts: the lines of many
// documents that sell the same goods); a holder that changes a shared block
// gets one of its own first.
namespace SparseTextBlocks {
// Room for count texts (not made yet), held once.
QString *Allocate(size_t count);
void Hold(QString *items);
bool IsShared(const QString *items);
// Lets go of the block; the last holder destroys its count texts and frees it.
void Release(QString *items, size_t count);
// The block to keep for the count texts at items of a set of n texts with
// mask: an equal one kept lately (items then let go of), or items itself,
// now kept for the next equal set.
QString *ShareRecent(QString *items, size_t count, size_t n, quint64 mask);
} // namespace SparseTextBlocks

// The texts of a generic item, of which most items use a few (a document
// line three or four of eleven): only the non-empty ones are kept, in index
// order, in one block, so an unused text costs no header. An empty text and
// a missing one are the same. A copy shares the block until either changes.
template <size_t N> class TvqxSparseTexts {
    static_assert(N <= 64);
    using TMask = std::conditional_t<(N <= 32), quint32, quint64>;

public:
    TvqxSparseTexts() = default;
    TvqxSparseTexts(const TvqxSparseTexts &other) { CopyFrom(other); }
    TvqxSparseTexts &operator=(const TvqxSparseTexts &other)
    {
        if (this != &other)
            CopyFrom(other);
        return *this;
    }
    ~TvqxSparseTexts() { Release(m_items, m_mask); }

    static constexpr size_t size() { return N; }
    const QString &operator[](size_t index) const
    {
        static const QString none;
        if (index >= N)
            return none;
        const TMask bit = TMask(1) << index;
        return (m_mask & bit) ? m_items[Slot(bit)] : none;
    }
    // Sets one text (an index outside the block does nothing).
    void Set(size_t index, const QString &value)
    {
        if (index >= N)
            return;
        const TMask bit = TMask(1) << index;
        if (m_mask & bit) {
            if (!value.isEmpty() && !SparseTextBlocks::IsShared(m_items)) {
                m_items[Slot(bit)] = value;
                return;
            }
            Rebuild(value.isEmpty() ? m_mask & ~bit : m_mask, index, value);
        } else if (!value.isEmpty()) {
            Rebuild(m_mask | bit, index, value);
        }
    }
    // Takes every text at once, in one block.
    void Assign(std::array<QString, N> &&all)
    {
        AssignFrom([&all](size_t i) -> QString & { return all[i]; });
    }
    // The same from source(i), the i-th text (moved from).
    template <class Source> void AssignFrom(Source &&source)
    {
        TMask mask = 0;
        for (size_t i = 0; i < N; ++i)
            if (!source(i).isEmpty())
                mask |= TMask(1) << i;
        QString *items = mask ? SparseTextBlocks::Allocate(size_t(std::popcount(mask))) : nullptr;
        for (size_t i = 0, k = 0; i < N; ++i)
            if (mask & (TMask(1) << i))
                new (items + k++) QString(std::move(source(i)));
        Release(m_items, m_mask);
        m_items = items;
        m_mask = mask;
    }
    // Shares the block with an equal set of texts kept lately, if any (see
    // SparseTextBlocks::ShareRecent).
    void ShareRecent()
    {
        if (m_items)
            m_items = SparseTextBlocks::ShareRecent(m_items, size_t(std::popcount(m_mask)), N, quint64(m_mask));
    }
    bool IsEmpty() const { return m_mask == 0; }
    // The kept texts' characters in one block (PackTextsInOneBlock), when
    // the block is this set's alone.
    void PackInOneBlock()
    {
        if (m_items && !SparseTextBlocks::IsShared(m_items))
            PackTextsInOneBlock(m_items, size_t(std::popcount(m_mask)));
    }
    // Asks the processor to fetch the block the texts are kept in (reads
    // nothing, changes nothing).
    void Prefetch() const { __builtin_prefetch(m_items); }
    bool operator==(const TvqxSparseTexts &other) const
    {
        if (m_mask != other.m_mask)
            return false;
        if (m_items == other.m_items)
            return true;
        for (int i = 0, n = std::popcount(m_mask); i < n; ++i)
            if (m_items[size_t(i)] != other.m_items[size_t(i)])
                return false;
        return true;
    }

private:
    // The place of the text of bit among the kept ones.
    size_t Slot(TMask bit) const { return size_t(std::popcount(m_mask & (bit - 1))); }
    // A new block for mask, with value at index (when its bit is in mask).
    void Rebuild(TMask mask, size_t index, const QString &value)
    {
        std::array<QString, N> all;
        for (size_t i = 0; i < N; ++i)
            all[i] = (*this)[i];
        all[index] = (mask & (TMask(1) << index)) ? value : QString();
        Assign(std::move(all));
        ShareRecent();
    }
    void CopyFrom(const TvqxSparseTexts &other)
    {
        if (other.m_items)
            SparseTextBlocks::Hold(other.m_items);
        Release(m_items, m_mask);
        m_items = other.m_items;
        m_mask = other.m_mask;
    }
    static void Release(QString *items, TMask mask)
    {
        if (items)
            SparseTextBlocks::Release(items, size_t(std::popcount(mask)));
    }

    TMask m_mask = 0;
    QString *m_items = nullptr;
};

// Up to 64 values of 8 bytes each, of which an item sets a few (a document
// line its quantity, price and rate): only the values with a byte other than
// zero are kept, in slot order, in one block. A value of all zero bytes and
// a missing one are the same.
class TvqxSparseSlots {
public:
    static constexpr int Capacity = 64;
    TvqxSparseSlots() = default;
    TvqxSparseSlots(const TvqxSparseSlots &other) { CopyFrom(other); }
    TvqxSparseSlots &operator=(const TvqxSparseSlots &other)
    {
        if (this != &other)
            CopyFrom(other);
        return *this;
    }

    quint64 Get(int slot) const
    {
        const quint64 bit = quint64(1) << slot;
        return (m_mask & bit) ? m_items[Place(bit)] : 0;
    }
    // Sets one value (a slot outside 0..63 does nothing).
    void Set(int slot, quint64 value);
    // Takes the first count values at once (at most Capacity).
    void Assign(const quint64 *values, int count);
    bool IsEmpty() const { return m_mask == 0; }
    bool operator==(const TvqxSparseSlots &other) const;
    // Calls f(slot, value) for every kept value, in slot order.
    template <class F> void ForEachKept(F &&f) const
    {
        size_t k = 0;
        for (quint64 m = m_mask; m; m &= m - 1)
            f(std::countr_zero(m), m_items[k++]);
    }

private:
    size_t Place(quint64 bit) const { return size_t(std::popcount(m_mask & (bit - 1))); }
    void CopyFrom(const TvqxSparseSlots &other);

    quint64 m_mask = 0;
    std::unique_ptr<quint64[]> m_items;
};

// The number blocks of a generic item, as they are stored.
struct TvqxNumberBlocks {
    std::array<qint32, 8> Int{};
    std::array<quint8, 8> ExtFlag{};
    std::array<qint64, 11> Curr{};
    std::array<quint8, 11> Bool{};
    std::array<double, 11> Date{};
};

// The values of a generic item (all but ExtraInt): the texts and the
// numbers, both keeping only what is set. A number keeps its exact bytes (a
// boolean the byte it was read with, a date of -0.0 as such).
struct TvqxGenericValues {
    // Where each number block starts among the slots.
    static constexpr int IntAt = 0, ExtFlagAt = 8, CurrAt = 16, BoolAt = 27, DateAt = 38, SlotCount = 49;

    TvqxSparseTexts<11> Str;
    TvqxSparseSlots Numbers;

    template <class T> T Number(int at, int index) const { return FromSlot<T>(Numbers.Get(at + index)); }
    template <class T> void SetNumber(int at, int index, T value) { Numbers.Set(at + index, ToSlot(value)); }
    // Every number block whole, and back.
    TvqxNumberBlocks Blocks() const;
    void SetBlocks(const TvqxNumberBlocks &blocks);
    // Every text empty and every number of zero bytes only.
    bool IsEmpty() const { return Str.IsEmpty() && Numbers.IsEmpty(); }

    template <class T> static quint64 ToSlot(T value)
    {
        if constexpr (sizeof(T) == 8)
            return std::bit_cast<quint64>(value);
        else
            return quint64(std::make_unsigned_t<T>(value));
    }
    template <class T> static T FromSlot(quint64 bits)
    {
        if constexpr (sizeof(T) == 8)
            return std::bit_cast<T>(bits);
        else
            return T(std::make_unsigned_t<T>(bits));
    }
};

// A slot of a generic item as the one who gives it its meaning names it: a
// constant of Owner, made only there (static constexpr TvqxSlot<TripField>
// Numer = 1;). Owner is a business class, or the table of the fields of the
// classes it names (using SlotClasses = TvqxSlotClasses<TDelegacja>;). A
// slot is taken only by an item of its own class, or of a class built on
// it: the numbered accessors of an item refuse at compile time a slot that
// another class names. A slot is no number: no arithmetic on it and no
// conversion to one but in the generic item's own code (a run of slots, a
// trip's legs or a month's categories, is reached through a routine of the
// owner that checks the place asked for).
template <class Owner> class TvqxSlot {
public:
    friend constexpr bool operator==(const TvqxSlot &, const TvqxSlot &) = default;

private:
    friend Owner;
    friend class TvqxSlotNumber;
    constexpr TvqxSlot(int index) : m_index(index) {}
    int m_index;
};

// The classes whose slots a field table names.
template <class... Classes> struct TvqxSlotClasses {};

namespace SlotOwnership {
template <class Owner> struct ClassesOf {
    using Type = TvqxSlotClasses<Owner>;
};
template <class Owner>
    requires requires { typename Owner::SlotClasses; }
struct ClassesOf<Owner> {
    using Type = typename Owner::SlotClasses;
};
template <class Item, class... Classes> constexpr bool DerivesFromOneOf(TvqxSlotClasses<Classes...> *)
{
    return (std::is_base_of_v<Classes, Item> || ...);
}
template <class> inline constexpr bool Never = false;
} // namespace SlotOwnership

// Whether an item of class Item takes the slots Owner names: Item is Owner
// or built on it, or on one of the classes of Owner's field table.
template <class Owner, class Item>
inline constexpr bool TvqxSlotOf =
    SlotOwnership::DerivesFromOneOf<Item>(static_cast<typename SlotOwnership::ClassesOf<Owner>::Type *>(nullptr));

// The number of a slot, for the generic items' own code only.
class TvqxSlotNumber {
    friend class TvqxGenericItem;
    friend class tVqxMikroItem;
    template <class Owner> static constexpr int Of(TvqxSlot<Owner> slot) { return slot.m_index; }
};

// A class that names no slots of its own refuses every named slot: a slot
// is taken only by an item of the class that names it (VQX_*_SLOTS below).
#define VQX_REFUSED_SLOT_ACCESSORS(Name, Type, Arg)                                                           \
    template <class Owner> Type Get##Name(TvqxSlot<Owner>) const                                               \
    {                                                                                                          \
        static_assert(SlotOwnership::Never<Owner>, "a slot of another class: this class takes no named slot"); \
        return Type();                                                                                         \
    }                                                                                                          \
    template <class Owner> void Set##Name(TvqxSlot<Owner>, Arg)                                                \
    {                                                                                                          \
        static_assert(SlotOwnership::Never<Owner>, "a slot of another class: this class takes no named slot"); \
    }

// Whether the class's mark of where its slot accessors are written
// (VqxSlotsWrittenHere, below) is public, seen from outside the class.
template <class Self, class = void> struct TvqxSlotsWrittenPublic : std::false_type {};
template <class Self>
struct TvqxSlotsWrittenPublic<Self, std::void_t<typename Self::VqxSlotsWrittenHere>> : std::true_type {};

// In the body of a class Self (built on Base) whose slots are named: the
// numbered accessors taking a slot of Self, of a class Self is built on or
// of a field table naming one of them, for everyone; the compiler refuses a
// slot of any other class. The accessors by a bare number stay protected.
// A building block of the macros below, which say where it may stand.
#define VQX_SLOT_ACCESSORS(Self, Base, Name, Type, Arg)                                                        \
public:                                                                                                        \
    template <class Owner> Type Get##Name(TvqxSlot<Owner> slot) const                                          \
    {                                                                                                          \
        static_assert(TvqxSlotOf<Owner, Self>, "a slot of another class: " #Self " takes only its own slots"); \
        return Base::Get##Name(SlotNumber(slot));                                                              \
    }                                                                                                          \
    template <class Owner> void Set##Name(TvqxSlot<Owner> slot, Arg value)                                     \
    {                                                                                                          \
        static_assert(TvqxSlotOf<Owner, Self>, "a slot of another class: " #Self " takes only its own slots"); \
        Base::Set##Name(SlotNumber(slot), value);                                                              \
    }                                                                                                          \
                                                                                                               \
protected:                                                                                                     \
    using Base::Get##Name;                                                                                     \
    using Base::Set##Name;

// The above for each kind of value of a generic item, of a big one, of a
// mega one. They are written in a public section of the class body and
// leave it public as they found it: their first member, the mark
// VqxSlotsWrittenHere, takes the access in force where they stand, and once
// the class is complete the compiler refuses them anywhere but in a public
// section (so that they never make public the members written after them).
#define VQX_SLOTS_BEGIN(Self, Base)                                                                            \
    using VqxSlotsWrittenHere = Self;                                                                          \
    VQX_SLOT_ACCESSORS(Self, Base, Str, QString, const QString &)                                              \
    VQX_SLOT_ACCESSORS(Self, Base, Int, qint32, qint32)                                                        \
    VQX_SLOT_ACCESSORS(Self, Base, Curr, Money, Money)                                                         \
    VQX_SLOT_ACCESSORS(Self, Base, Bool, bool, bool)                                                           \
    VQX_SLOT_ACCESSORS(Self, Base, Date, TDateTime, TDateTime)                                                 \
    VQX_SLOT_ACCESSORS(Self, Base, ExtFlag, quint8, quint8)
#define VQX_SLOTS_END(Self)                                                                                    \
public:                                                                                                        \
    static constexpr void VqxSlotsLeftPublic()                                                                 \
    {                                                                                                          \
        static_assert(TvqxSlotsWrittenPublic<Self>::value,                                                     \
                      "the slot accessors of " #Self " belong in a public section of its body");               \
    }
#define VQX_GENERIC_SLOTS(Self, Base)                                                                          \
    VQX_SLOTS_BEGIN(Self, Base)                                                                                \
    VQX_SLOTS_END(Self)
#define VQX_BIG_SLOTS(Self, Base)                                                                              \
    VQX_SLOTS_BEGIN(Self, Base)                                                                                \
    VQX_SLOT_ACCESSORS(Self, Base, BStr, QString, const QString &)                                             \
    VQX_SLOT_ACCESSORS(Self, Base, BInt, qint32, qint32)                                                       \
    VQX_SLOT_ACCESSORS(Self, Base, BCurr, Money, Money)                                                        \
    VQX_SLOT_ACCESSORS(Self, Base, BBool, bool, bool)                                                          \
    VQX_SLOT_ACCESSORS(Self, Base, BDate, TDateTime, TDateTime)                                                \
    VQX_SLOTS_END(Self)
#define VQX_MEGA_SLOTS(Self, Base)                                                                             \
    VQX_SLOTS_BEGIN(Self, Base)                                                                                \
    VQX_SLOT_ACCESSORS(Self, Base, MStr, QString, const QString &)                                             \
    VQX_SLOT_ACCESSORS(Self, Base, MInt, qint32, qint32)                                                       \
    VQX_SLOT_ACCESSORS(Self, Base, MCurr, Money, Money)                                                        \
    VQX_SLOT_ACCESSORS(Self, Base, MBool, bool, bool)                                                          \
    VQX_SLOT_ACCESSORS(Self, Base, MDate, TDateTime, TDateTime)                                                \
    VQX_SLOTS_END(Self)

// The numbered accessors of an item with a bare number
// (data/GenericSlotAccess.h).
template <class Item> class TvqxSlotsOf;

// The generic item: 11 texts, 8 integers, 8 extended flags, one further
// integer, 11 amounts, 11 booleans and 11 dates. Only the values that are
// set take room (TvqxGenericValues).
class TvqxGenericItem : public TVqxCommonObject {
public:
    VQX_DECLARE_CLASS()
    static constexpr int StrCount = 11, IntCount = 8, ExtFlagCount = 8, CurrCount = 11, BoolCount = 11,
                         DateCount = 11;
    TvqxGenericItem();
    ~TvqxGenericItem() override;

    // A named slot only in a class that names slots (VQX_GENERIC_SLOTS);
    // a bare number below.
    VQX_REFUSED_SLOT_ACCESSORS(Str, QString, const QString &)
    VQX_REFUSED_SLOT_ACCESSORS(Int, qint32, qint32)
    VQX_REFUSED_SLOT_ACCESSORS(Curr, Money, Money)
    VQX_REFUSED_SLOT_ACCESSORS(Bool, bool, bool)
    VQX_REFUSED_SLOT_ACCESSORS(Date, TDateTime, TDateTime)
    VQX_REFUSED_SLOT_ACCESSORS(ExtFlag, quint8, quint8)

    // A stored 32-bit value that nothing reads.
    qint32 ExtraInt = 0;

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    // Texts as they are, integers, amounts (to the grosz, "1234.50"),
    // booleans ("tak") and dates ("yyyy/mm/dd" with the date separator), a
    // zero value giving an empty field; every field followed by the separator.
    QString ExportRow(QChar separator) const override;
    // Each non-empty text followed by CR LF.
    QString GetText() const override;
    // s0..s10, i0..i7, c0..c10, b0..b10, d0..d10, each followed by the separator.
    QString ExportHeader(QChar separator) const override;
    // From another generic item: texts, integers, amounts, booleans and dates
    // (not the extended flags nor ExtraInt); Changed when anything differed.
    // Another kind of object changes nothing.
    void CopyDataFrom(const tVqxObject *other) override;

    // Reads the item from a file of its own (exactly its stored bytes). False
    // for an empty name or any failure; a missing file is then written from
    // the item's data, so the next read finds it. Never raises.
    virtual bool ReadFromFile(const QString &fileName);
    // Writes the item to a file of its own; false for an empty name or any
    // failure. Never raises.
    virtual bool WriteToFile(const QString &fileName) const;
    // Texts equal ignoring case, every integer, amount, boolean and date
    // equal; extended flags and ExtraInt do not count. False for nullptr.
    virtual bool IsSame(const TvqxGenericItem *other) const;
    // Clears info.
    virtual void GetExtraInfo(TvqxExtraInfo &info) const;

protected:
    template <class> friend class TvqxSlotsOf;
    // The number of a named slot, for the accessors of VQX_GENERIC_SLOTS.
    template <class Owner> static constexpr int SlotNumber(TvqxSlot<Owner> slot) { return TvqxSlotNumber::Of(slot); }
    QString GetStr(int index) const;
    void SetStr(int index, const QString &value);
    qint32 GetInt(int index) const;
    void SetInt(int index, qint32 value);
    Money GetCurr(int index) const;
    void SetCurr(int index, Money value);
    bool GetBool(int index) const;
    void SetBool(int index, bool value);
    TDateTime GetDate(int index) const;
    void SetDate(int index, TDateTime value);
    quint8 GetExtFlag(int index) const;
    void SetExtFlag(int index, quint8 value);

    // The values to read, and to change without Changed.
    const TvqxGenericValues &Values() const { return m_values; }
    // The values to write in place (a change is noted: DataChangeStamp).
    TvqxGenericValues &MutableValues()
    {
        NoteChangeOf(this);
        return m_values;
    }

private:
    template <class T> void SetValue(int at, int count, int index, T value);

    TvqxGenericValues m_values;
};

// The generic item with 31 more values of each kind (indexes 0..30).
class tVqxBigItem : public TvqxGenericItem {
public:
    VQX_DECLARE_CLASS()
    static constexpr int BCount = 31;

    VQX_REFUSED_SLOT_ACCESSORS(BStr, QString, const QString &)
    VQX_REFUSED_SLOT_ACCESSORS(BInt, qint32, qint32)
    VQX_REFUSED_SLOT_ACCESSORS(BCurr, Money, Money)
    VQX_REFUSED_SLOT_ACCESSORS(BBool, bool, bool)
    VQX_REFUSED_SLOT_ACCESSORS(BDate, TDateTime, TDateTime)

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    QString ExportRow(QChar separator) const override;
    QString ExportHeader(QChar separator) const override;
    void CopyDataFrom(const tVqxObject *other) override;
    bool IsSame(const TvqxGenericItem *other) const override;

protected:
    template <class> friend class TvqxSlotsOf;
    QString GetBStr(int index) const;
    void SetBStr(int index, const QString &value);
    qint32 GetBInt(int index) const;
    void SetBInt(int index, qint32 value);
    Money GetBCurr(int index) const;
    void SetBCurr(int index, Money value);
    bool GetBBool(int index) const;
    void SetBBool(int index, bool value);
    TDateTime GetBDate(int index) const;
    void SetBDate(int index, TDateTime value);

    TvqxValueBlock<BCount> m_b;
};

// The generic item with 251 more values of each kind (indexes 0..250).
class tVqxMegaItem : public TvqxGenericItem {
public:
    VQX_DECLARE_CLASS()
    static constexpr int MCount = 251;

    VQX_REFUSED_SLOT_ACCESSORS(MStr, QString, const QString &)
    VQX_REFUSED_SLOT_ACCESSORS(MInt, qint32, qint32)
    VQX_REFUSED_SLOT_ACCESSORS(MCurr, Money, Money)
    VQX_REFUSED_SLOT_ACCESSORS(MBool, bool, bool)
    VQX_REFUSED_SLOT_ACCESSORS(MDate, TDateTime, TDateTime)

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    QString ExportRow(QChar separator) const override;
    QString ExportHeader(QChar separator) const override;
    void CopyDataFrom(const tVqxObject *other) override;
    bool IsSame(const TvqxGenericItem *other) const override;

protected:
    template <class> friend class TvqxSlotsOf;
    QString GetMStr(int index) const;
    void SetMStr(int index, const QString &value);
    qint32 GetMInt(int index) const;
    void SetMInt(int index, qint32 value);
    Money GetMCurr(int index) const;
    void SetMCurr(int index, Money value);
    bool GetMBool(int index) const;
    void SetMBool(int index, bool value);
    TDateTime GetMDate(int index) const;
    void SetMDate(int index, TDateTime value);

    TvqxValueBlock<MCount> m_m;
};

// The small row: 4 texts, 3 integers, 7 booleans, 4 amounts, 4 dates. It has
// no stream identifier of its own; the small row classes derive from it.
// Booleans 0..3 live in the second byte block, 4..6 in the first (whose
// first byte carries nothing).
class tVqxMikroItem : public TVqxCommonObject {
public:
    VQX_DECLARE_CLASS()
    static constexpr int StrCount = 4, IntCount = 3, BoolCount = 7, CurrCount = 4, DateCount = 4;

    VQX_REFUSED_SLOT_ACCESSORS(Str, QString, const QString &)
    VQX_REFUSED_SLOT_ACCESSORS(Int, qint32, qint32)
    VQX_REFUSED_SLOT_ACCESSORS(Curr, Money, Money)
    VQX_REFUSED_SLOT_ACCESSORS(Bool, bool, bool)
    VQX_REFUSED_SLOT_ACCESSORS(Date, TDateTime, TDateTime)

    // Copies every field of another small row; Changed when anything differed.
    virtual void CopyFrom(const tVqxMikroItem *other);

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;

protected:
    template <class> friend class TvqxSlotsOf;
    // The number of a named slot, for the accessors of VQX_GENERIC_SLOTS.
    template <class Owner> static constexpr int SlotNumber(TvqxSlot<Owner> slot) { return TvqxSlotNumber::Of(slot); }
    QString GetStr(int index) const;
    void SetStr(int index, const QString &value);
    qint32 GetInt(int index) const;
    void SetInt(int index, qint32 value);
    Money GetCurr(int index) const;
    void SetCurr(int index, Money value);
    bool GetBool(int index) const;
    void SetBool(int index, bool value);
    TDateTime GetDate(int index) const;
    void SetDate(int index, TDateTime value);

    // The small fields first, beside the base's flags; most small rows set
    // one text or two (a payment its title).
    std::array<qint32, IntCount> m_int{};
    std::array<quint8, 4> m_boolHigh{};
    std::array<quint8, 4> m_boolLow{};
    TvqxSparseTexts<StrCount> m_str;
    std::array<qint64, CurrCount> m_curr{};
    std::array<double, DateCount> m_date{};
};

// Dictionary items: their meaning is given by the reference-database classes
// built on them.
class tVqxGenSlownikItem : public TVqxCommonObject {
public:
    VQX_DECLARE_CLASS()
    std::array<QString, 7> Str;
    std::array<quint8, 3> Bytes1{};
    std::array<quint8, 5> Bytes2{};
    std::array<quint8, 12> Bytes3{};
    std::array<quint8, 5> Bytes4{};

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
};

class tVqxMaxSlownikItem : public TVqxCommonObject {
public:
    VQX_DECLARE_CLASS()
    std::array<QString, 15> Str;
    std::array<quint8, 15> Bytes{};

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
};

class tVqxMikroSlownikItem : public TVqxCommonObject {
public:
    VQX_DECLARE_CLASS()
    std::array<QString, 2> Str;

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
};

// Registers the generic and dictionary classes and the generic list: 710
// tVqxGenSlownikItem, 711 TvqxGenericItem, 712 tVqxGenericLIst, 713
// tVqxMegaItem, 714 tVqxBigItem, 715 tVqxMikroSlownikItem, 717
// tVqxMaxSlownikItem. The party item (4021) and the small row classes
// (721..727) register themselves in their own units. Repeating it changes
// nothing.
void RegisterGenericClasses();

// The class below the data layer's own bases that a class belongs to: two
// classes of one family may share a list (the kinds of invoice), two of
// different families may not (a contractor among invoices, a line of an
// invoice among the invoices). nullptr for nullptr.
const TVqxClass *ClassFamily(const TVqxClass *cls);
