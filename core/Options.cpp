#include "core/Options.h"

namespace {
TOpcje &instance()
{
    static TOpcje o;
    return o;
}
} // namespace

TOpcje &Opcje() { return instance(); }

void ResetOpcjeToDefaults() { instance() = TOpcje{}; }
