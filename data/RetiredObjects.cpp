#include "data/RetiredObjects.h"
#include "data/RetiredObjectsInternal.h"

#include "data/VqxList.h"

#include <QElapsedTimer>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// The retire bin: the objects lists gave up, kept until nothing can reach
// them, then freed (at once or a slice at a time), and the holders outside
// forms that let go of them first.

namespace {

// The lists that hold an entry another list owns (work lists, lists of
// picked entries): what they refer to is not freed while they do. The last
// one noted is remembered, so that a work list filled with many entries is
// looked up once. Never freed: a list destroyed at the program's end still
// leaves it.
std::unordered_set<const tVqxList *> &ReferringLists()
{
    static auto *lists = new std::unordered_set<const tVqxList *>;
    return *lists;
}
const tVqxList *g_lastReferring = nullptr;

// Deletions of objects nothing can reach under way (FreeingRetiredObjects).
int g_freeingRetired = 0;

// Deletes an object the bin frees, counted as such while its destructors run.
void DeleteRetired(TVqxPersistent *object)
{
    ++g_freeingRetired;
    try {
        delete object;
    } catch (...) {
    }
    --g_freeingRetired;
}

} // namespace

bool FreeingRetiredObjects() { return g_freeingRetired > 0; }

void NoteReferringList(const tVqxList *list)
{
    if (list != g_lastReferring) {
        ReferringLists().insert(list);
        g_lastReferring = list;
    }
}

void ForgetReferringList(const tVqxList *list)
{
    if (g_lastReferring == list)
        g_lastReferring = nullptr;
    ReferringLists().erase(list);
}

namespace {

// The object (or list) at the top of what holds p: up through each object's
// owning list and each list's owner. An object a list gave up is its own top.
const TVqxPersistent *TopHolderOf(const TVqxPersistent *p)
{
    for (int depth = 0; p && depth < 64; ++depth) {
        const TVqxPersistent *up = nullptr;
        if (const tVqxObject *o = p->AsObject())
            up = o->OwnerList;
        else if (const tVqxList *l = p->AsList())
            up = l->Owner;
        if (!up)
            return p;
        p = up;
    }
    return p;
}

// The objects in increasing order of their addresses, as std::sort orders
// them. A block of 100,000 (a list read again gives up all its entries
// together) is sorted by its first search, which comes within the very turn
// that read the list again (the first object a new document's read adds to
// a list of its own is looked for): sorted by the bits the addresses differ
// in, a few at a time, that takes a fraction of a comparison sort's time.
void SortByAddress(std::vector<TVqxPersistent *> &objects)
{
    const size_t n = objects.size();
    if (n < 4096) {
        std::sort(objects.begin(), objects.end());
        return;
    }
    // Not set to zero first: every place is written below.
    std::unique_ptr<std::uintptr_t[]> keys(new std::uintptr_t[n]), sorted(new std::uintptr_t[n]);
    std::uintptr_t any = 0, every = ~std::uintptr_t(0);
    for (size_t i = 0; i < n; ++i) {
        keys[i] = reinterpret_cast<std::uintptr_t>(objects[i]);
        any |= keys[i];
        every &= keys[i];
    }
    const std::uintptr_t differ = any ^ every;
    if (differ == 0)
        return;
    constexpr int kBits = 11;
    constexpr std::uintptr_t kMask = (std::uintptr_t(1) << kBits) - 1;
    const int low = std::countr_zero(differ);
    const int high = int(sizeof(std::uintptr_t) * 8) - std::countl_zero(differ);
    std::vector<size_t> at(kMask + 2);
    for (int shift = low; shift < high; shift += kBits) {
        std::fill(at.begin(), at.end(), 0);
        for (size_t i = 0; i < n; ++i)
            ++at[((keys[i] >> shift) & kMask) + 1];
        for (size_t b = 1; b < at.size(); ++b)
            at[b] += at[b - 1];
        for (size_t i = 0; i < n; ++i)
            sorted[at[(keys[i] >> shift) & kMask]++] = keys[i];
        keys.swap(sorted);
    }
    for (size_t i = 0; i < n; ++i)
        objects[i] = reinterpret_cast<TVqxPersistent *>(keys[i]);
}

std::vector<std::function<void(const TRetiredTest &)>> &RetiredHolders()
{
    static auto *holders = new std::vector<std::function<void(const TRetiredTest &)>>;
    return *holders;
}

struct TRetireBin {
    // Objects given up one at a time, with the generation of their giving up.
    std::unordered_map<TVqxPersistent *, quint64> Objects;
    // A list's entries given up together (100,000 of them in the click that
    // reads a list again): kept as one block, not each put in the set. A
    // list that takes one back (Adopt) marks it gone from its block; the
    // block is sorted to be searched when that is first asked.
    struct TBatch {
        std::vector<TVqxPersistent *> Objects;
        std::vector<bool> Gone;
        quint64 Generation = 0;
        bool Sorted = false;
        std::vector<TVqxPersistent *>::const_iterator Find(const TVqxPersistent *object)
        {
            if (!Sorted) {
                SortByAddress(Objects);
                Sorted = true;
            }
            const auto it = std::lower_bound(Objects.cbegin(), Objects.cend(), object);
            return it != Objects.cend() && *it == object && !Gone[size_t(it - Objects.cbegin())] ? it : Objects.cend();
        }
    };
    std::vector<TBatch> Batches;
    // Each giving up takes the next number.
    quint64 Generation = 0;
    ~TRetireBin() { Free(); }
    bool Empty() const { return Objects.empty() && Batches.empty(); }
    bool Holds(const TVqxPersistent *object) { return HoldsUpTo(object, ~quint64(0)); }
    // Whether object waits here, given up at or before upTo.
    bool HoldsUpTo(const TVqxPersistent *object, quint64 upTo)
    {
        if (!Objects.empty())
            if (const auto it = Objects.find(const_cast<TVqxPersistent *>(object)); it != Objects.end())
                return it->second <= upTo;
        for (TBatch &batch : Batches)
            if (batch.Generation <= upTo && batch.Find(object) != batch.Objects.cend())
                return true;
        return false;
    }
    void TakeBack(TVqxPersistent *object)
    {
        if (!Objects.empty())
            Objects.erase(object);
        for (TBatch &batch : Batches)
            if (const auto it = batch.Find(object); it != batch.Objects.cend())
                batch.Gone[size_t(it - batch.Objects.cbegin())] = true;
    }
    qsizetype Count() const
    {
        qsizetype count = qsizetype(Objects.size());
        for (const TBatch &batch : Batches)
            count += qsizetype(std::count(batch.Gone.begin(), batch.Gone.end(), false));
        return count;
    }
    // Frees what was given up at or before upTo, except what a referring
    // list still refers to (it waits on, one at a time); the registered
    // holders let go first. The number freed.
    void LetGo(quint64 upTo)
    {
        const auto retired = [this, upTo](const tVqxObject *object) {
            return object && HoldsUpTo(TopHolderOf(object), upTo);
        };
        for (const auto &letGo : RetiredHolders())
            letGo(retired);
    }
    // Objects that left the bin with nothing able to reach them, freed a
    // slice at a time (FreeReleased): a list of 100,000 invoices takes
    // hundreds of milliseconds to free. Blocks in the order released;
    // ReleasedAt is how far the first one is freed.
    std::deque<std::vector<TVqxPersistent *>> Released;
    size_t ReleasedAt = 0;
    qsizetype ReleasedCount = 0;
    // Takes what was given up at or before upTo out of the bin into
    // Released, except what a referring list still refers to (it waits on,
    // one at a time); the registered holders let go first. The number
    // released.
    qsizetype ReleaseUpTo(quint64 upTo)
    {
        LetGo(upTo);
        // What a list still refers to, by the object at its top. A work
        // list is a scratch target refilled before each use: what it holds
        // is taken as it is (it may still name an object freed long ago,
        // which is not to be read); another list's entries are followed up
        // to the object they are part of.
        std::unordered_set<const TVqxPersistent *> referred;
        for (const tVqxList *list : ReferringLists())
            for (qsizetype i = 0, n = list->RawCount(); i < n; ++i) {
                const TVqxClass *cls = nullptr;
                quint8 firstByte = 0;
                if (list->WaitingEntry(i, cls, firstByte))
                    continue; // a record not made yet is the list's own
                if (const TVqxPersistent *item = list->RawItem(i)) {
                    const TVqxPersistent *top = list->IsWorkList() ? item : TopHolderOf(item);
                    if (HoldsUpTo(top, upTo))
                        referred.insert(top);
                }
            }
        std::vector<TVqxPersistent *> freed;
        for (auto it = Objects.begin(); it != Objects.end();)
            if (it->second <= upTo && !referred.count(it->first)) {
                freed.push_back(it->first);
                it = Objects.erase(it);
            } else {
                ++it;
            }
        qsizetype released = 0;
        const auto release = [this, &released](std::vector<TVqxPersistent *> &&block) {
            if (block.empty())
                return;
            released += qsizetype(block.size());
            ReleasedCount += qsizetype(block.size());
            Released.push_back(std::move(block));
        };
        release(std::move(freed));
        std::vector<TBatch> kept;
        for (TBatch &batch : Batches) {
            if (batch.Generation > upTo) {
                kept.push_back(std::move(batch));
                continue;
            }
            const bool whole = referred.empty() && std::find(batch.Gone.begin(), batch.Gone.end(), true) == batch.Gone.end();
            if (whole) {
                // The usual case: the block goes as it is.
                release(std::move(batch.Objects));
                continue;
            }
            std::vector<TVqxPersistent *> block;
            block.reserve(batch.Objects.size());
            for (size_t i = 0; i < batch.Objects.size(); ++i) {
                if (batch.Gone[i])
                    continue;
                TVqxPersistent *o = batch.Objects[i];
                if (referred.count(o))
                    Objects.emplace(o, batch.Generation);
                else
                    block.push_back(o);
            }
            release(std::move(block));
        }
        Batches.swap(kept);
        return released;
    }
    // Frees released objects, oldest first, until budgetNs nanoseconds have
    // passed (the clock looked at after every object, at least one freed:
    // an allocator without a cache of its own per thread, the C library's,
    // may take milliseconds for one document with its lines), all of them
    // when budgetNs is negative. Destructors may give further objects up:
    // those wait in the bin for a later round (a newer generation). The
    // number freed.
    qsizetype FreeReleased(qint64 budgetNs)
    {
        QElapsedTimer clock;
        clock.start();
        qsizetype freed = 0;
        while (!Released.empty()) {
            if (budgetNs >= 0 && freed > 0 && clock.nsecsElapsed() >= budgetNs)
                break;
            std::vector<TVqxPersistent *> &block = Released.front();
            if (ReleasedAt >= block.size()) {
                Released.pop_front();
                ReleasedAt = 0;
                continue;
            }
            TVqxPersistent *o = block[ReleasedAt++];
            --ReleasedCount;
            ++freed;
            DeleteRetired(o);
        }
        if (Released.empty())
            ReleasedAt = 0;
        return freed;
    }
    qsizetype FreeUpTo(quint64 upTo)
    {
        ReleaseUpTo(upTo);
        return FreeReleased(-1);
    }
    void Free()
    {
        FreeReleased(-1);
        // Destructors may retire further objects: take the bin over first.
        while (!Empty()) {
            std::unordered_map<TVqxPersistent *, quint64> single;
            single.swap(Objects);
            std::vector<TBatch> batches;
            batches.swap(Batches);
            for (const auto &[o, generation] : single)
                DeleteRetired(o);
            for (const TBatch &batch : batches)
                for (size_t i = 0; i < batch.Objects.size(); ++i)
                    if (!batch.Gone[i])
                        DeleteRetired(batch.Objects[i]);
        }
    }
};

TRetireBin &RetireBin()
{
    static TRetireBin bin;
    return bin;
}

} // namespace

void RetireObject(std::unique_ptr<TVqxPersistent> object)
{
    if (object) {
        TRetireBin &bin = RetireBin();
        bin.Objects.emplace(object.release(), ++bin.Generation);
    }
}

void FreeRetiredObjects() { RetireBin().Free(); }

qsizetype RetiredObjectCount() { return RetireBin().Count(); }

bool ObjectRetired(const TVqxPersistent *object) { return RetireBin().Holds(object); }

bool ObjectGivenUp(const TVqxPersistent *object)
{
    if (!object || RetireBin().Empty())
        return false;
    // Up the owners: an object inside a list that an object owns is given
    // up with that object.
    for (const TVqxPersistent *p = object; p;) {
        if (RetireBin().Holds(p))
            return true;
        const tVqxObject *o = p->AsObject();
        const tVqxList *list = o ? o->OwnerList : p->AsList();
        const TVqxPersistent *up = list ? list->Owner : nullptr;
        if (up == p)
            return false;
        p = up;
    }
    return false;
}

quint64 RetireGeneration() { return RetireBin().Generation; }

bool RetiredObjectsWait() { return !RetireBin().Empty(); }

void AddRetiredObjectsHolder(std::function<void(const TRetiredTest &)> letGo)
{
    if (letGo)
        RetiredHolders().push_back(std::move(letGo));
}

void LetGoOfRetired(quint64 upTo) { RetireBin().LetGo(upTo); }

qsizetype FreeRetiredUpTo(quint64 upTo) { return RetireBin().FreeUpTo(upTo); }

qsizetype ReleaseRetiredUpTo(quint64 upTo) { return RetireBin().ReleaseUpTo(upTo); }

qsizetype FreeReleasedFor(qint64 budgetNs) { return RetireBin().FreeReleased(qMax<qint64>(budgetNs, 0)); }

qsizetype ReleasedObjectCount() { return RetireBin().ReleasedCount; }

void TakeBackRetired(TVqxPersistent *object) { RetireBin().TakeBack(object); }

void RetireEntriesTogether(std::vector<TVqxPersistent *> objects)
{
    if (objects.empty())
        return;
    TRetireBin::TBatch batch;
    batch.Objects = std::move(objects);
    batch.Gone.assign(batch.Objects.size(), false);
    TRetireBin &bin = RetireBin();
    batch.Generation = ++bin.Generation;
    bin.Batches.push_back(std::move(batch));
}
