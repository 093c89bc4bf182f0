/*
 * Keeps one program-wide list of callbacks under rising ids and runs a snapshot of it in the order
 * of adding.
 */
#include "ui/ModalRunEnd.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

std::vector<std::pair<int, std::function<void()>>> &modalRunEndedCalls()
{
    // Built on first use, so adding works even from another file's static initialiser.
    static std::vector<std::pair<int, std::function<void()>>> calls;
    return calls;
}

} // namespace

int AddModalRunEndedCall(std::function<void()> call)
{
    static int lastId = 0;
    modalRunEndedCalls().emplace_back(++lastId, std::move(call));
    return lastId;
}

void RemoveModalRunEndedCall(int id)
{
    auto &calls = modalRunEndedCalls();
    calls.erase(std::remove_if(calls.begin(), calls.end(), [id](const auto &c) { return c.first == id; }),
                calls.end());
}

void TellModalRunEnded()
{
    // A copy: a call may remove itself or another.
    const auto calls = modalRunEndedCalls();
    // A call removed during the round is still made; one added waits for the next round.
    for (const auto &[id, call] : calls)
        try {
            call();
        } catch (...) {
        }
}
