/*
 * Keeps one non-owning pointer to the current status strip, null at first; registering swaps it.
 */
#include "ui/StatusSink.h"

namespace {
TStatusSink *&current()
{
    static TStatusSink *sink = nullptr;
    return sink;
}
} // namespace

TStatusSink *StatusSink() { return current(); }

TStatusSink *RegisterStatusSink(TStatusSink *sink)
{
    TStatusSink *previous = current();
    current() = sink;
    return previous;
}
