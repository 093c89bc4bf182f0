// libFuzzer target of the data-file reader: an image (header and body) read
// into a 16-bit and a 32-bit list. The reader may only raise its own errors
// (EReadError, EvqxException); whatever it reads must write back and read
// again to the same bytes.
#include "core/Exceptions.h"
#include "core/Scrambler.h"
#include "data/GenericItems.h"
#include "data/VqxList.h"
#include "data/VqxStream.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// The written image of what the list read, or an empty array when it could not be read.
QByteArray ReadAndWrite(std::unique_ptr<tVqxList> list, const QByteArray &image)
{
    try {
        tVqxStream in(image);
        list->LoadDataImage(in);
        tVqxStream out;
        list->SaveDataImage(out);
        return out.TakeBytes();
    } catch (const EReadError &) {
    } catch (const EvqxException &) {
    }
    return {};
}

std::unique_ptr<tVqxList> NewList(bool wide)
{
    return wide ? std::unique_ptr<tVqxList>(new TVqxList32) : std::make_unique<tVqxList>();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool seeded = [] {
        SetScrambleRandomSource([](int n) { return 3 % n; });
        return true;
    }();
    (void)seeded;
    const QByteArray image(reinterpret_cast<const char *>(data), qsizetype(size));
    for (bool wide : {false, true}) {
        const QByteArray first = ReadAndWrite(NewList(wide), image);
        if (!first.isEmpty() && ReadAndWrite(NewList(wide), first) != first)
            std::abort();
    }
    FreeRetiredObjects();
    return 0;
}
