#pragma once
// Freeing big plain data (rows of texts and numbers) away from the turn that
// drops it: closing a form whose grid lists 100,000 rows must not make the
// click that closed it wait for every row's texts to be freed.
//
// ReleaseLater takes the value over (it is left empty) and a thread of its
// own frees it soon after, in the order handed off. Only data whose freeing
// touches nothing but itself may go there: texts and lists (their shared
// counts are atomic), numbers, and pointers that are not owned. Nothing that
// owns a QObject, a widget or an object of a list, and nothing whose
// destructor calls back into the program.
//
// The freeing always finishes: WaitForReleases blocks until all that was
// handed off is freed, and the end of the process waits for it too.
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TReleaseJob {
public:
    virtual ~TReleaseJob() = default;
};

// Frees job on the releasing thread (at once here when that thread cannot
// be had).
void HandOffRelease(std::unique_ptr<TReleaseJob> job);
// Blocks until everything handed off so far is freed.
void WaitForReleases();
// How many hand-offs are not freed yet.
std::size_t PendingReleases();

template <class T> class TReleaseJobOf final : public TReleaseJob {
public:
    explicit TReleaseJobOf(T &&value)
        : m_value(std::move(value))
    {
    }

private:
    T m_value;
};

// Hands value over to be freed later; value is left empty (default made).
template <class T> void ReleaseLater(T &value)
{
    auto job = std::make_unique<TReleaseJobOf<T>>(std::move(value));
    value = T();
    HandOffRelease(std::move(job));
}

// Big data whose freeing must stay on the window's thread (it holds shared
// parts of the program's objects, whose counts are not atomic): freed a part
// in each turn of the event loop after the one that drops it, in the order
// handed off. step frees a part and answers true once nothing is left.
// Window's thread only; without an application it is freed at once, and
// what is left at the end of the process is freed then.
void HandOffReleaseInTurns(std::function<bool()> step);
// How many hand-offs to HandOffReleaseInTurns are not freed whole yet.
std::size_t PendingReleasesInTurns();

// Hands the entries of value over to be freed perTurn at a time, in turns
// after this one; value is left empty.
template <class T> void ReleaseInTurns(std::vector<T> &value, std::size_t perTurn = 4096)
{
    if (value.empty()) {
        std::vector<T>().swap(value);
        return;
    }
    auto held = std::make_shared<std::vector<T>>(std::move(value));
    value = std::vector<T>();
    HandOffReleaseInTurns([held, perTurn] {
        const std::size_t keep = held->size() > perTurn ? held->size() - perTurn : 0;
        held->erase(held->begin() + std::ptrdiff_t(keep), held->end());
        if (!held->empty())
            return false;
        std::vector<T>().swap(*held);
        return true;
    });
}
