// libFuzzer target of the data-file reader: an image (header and body) read
// into a 16-bit and a 32-bit list. The reader may only raise its own errors
// (EReadError, EvqxException); whatever it reads must write back and read
// again to the same bytes. Read once more as a data file's list (one of a
// kind, which asks the user about damage), a read that ended without a word
// holds exactly as many entries as the body states: a record of no object
// where an entry should begin, or entries short of the count, are damage
// the user is told of, never a shorter list read in silence.
#include "core/Exceptions.h"
#include "core/Scrambler.h"
#include "core/UiHooks.h"
#include "data/GenericItems.h"
#include "data/VqxList.h"
#include "data/VqxStream.h"
#include "FuzzHome.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// The questions the reader asks, counted and answered "go on" (the rest of a
// damaged list is given up, the program goes on).
class TAnsweringUiHooks : public THeadlessUiHooks {
public:
    bool MessageDialog(const QString &) override
    {
        ++Told;
        return true;
    }
    void Halt() override { std::abort(); }
    int Told = 0;
};

TAnsweringUiHooks &dataFileHooks()
{
    static TAnsweringUiHooks value;
    return value;
}

// The count of entries the body states (after the header, behind the wide
// list's mark or not), read apart from the reader; nullopt when the image
// holds no count.
std::optional<qint64> StatedCount(const QByteArray &image)
{
    try {
        tVqxStream in(image);
        tVqxList header;
        header.ReadHeader(in);
        if (in.Remaining() >= qint64(sizeof WideListMark) &&
            std::memcmp(image.constData() + in.Position(), WideListMark, sizeof WideListMark) == 0) {
            in.SetPosition(in.Position() + qint64(sizeof WideListMark));
            return in.ReadInt32();
        }
        return in.ReadInt16();
    } catch (const EReadError &) {
    } catch (const EvqxException &) {
    }
    return std::nullopt;
}

// The image read as the invoices' data file is (kind 7).
void ReadAsDataFileList(const QByteArray &image)
{
    const std::optional<qint64> stated = StatedCount(image);
    if (!stated)
        return;
    tVqxList list;
    list.Kind = 7;
    dataFileHooks().Told = 0;
    try {
        tVqxStream in(image);
        list.LoadDataImage(in);
    } catch (const EReadError &) {
        return;
    } catch (const EvqxException &) {
        return;
    }
    if (dataFileHooks().Told == 0 && list.RawCount() != qMax<qint64>(*stated, 0))
        std::abort();
}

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
        SetUpFuzzProgram("morwek-datafile-fuzz", &dataFileHooks());
        return true;
    }();
    (void)seeded;
    const QByteArray image(reinterpret_cast<const char *>(data), qsizetype(size));
    for (bool wide : {false, true}) {
        const QByteArray first = ReadAndWrite(NewList(wide), image);
        if (!first.isEmpty() && ReadAndWrite(NewList(wide), first) != first)
            std::abort();
    }
    ReadAsDataFileList(image);
    FreeRetiredObjects();
    return 0;
}
