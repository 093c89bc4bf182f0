#include "core/UiHooks.h"

#include <cstdlib>

namespace {
THeadlessUiHooks &headless()
{
    static THeadlessUiHooks h;
    return h;
}
TUiHooks *&current()
{
    static TUiHooks *h = nullptr;
    return h;
}
} // namespace

TUiHooks &UiHooks()
{
    TUiHooks *h = current();
    return h ? *h : headless();
}

TUiHooks *InstallUiHooks(TUiHooks *hooks)
{
    TUiHooks *prev = current();
    current() = hooks;
    return prev;
}

void THeadlessUiHooks::Halt() { std::exit(1); }
