// libFuzzer target of the data-file reader: an image (header and body) read
// into a 16-bit and a 32-bit list. The reader may only raise its own errors
// (EReadError, EvqxException); whatever it reads must write back and read
// again to the same bytes. Read once more as a data file's list (one of a
// kind, which asks the user about damage), a read that ended without a word
// holds exactly as many entries as the body states: a record of no object
// where an entry should begin, or entries short of the count, are damage
// the user is told of, never a shorter list read in silence.
//
// Known content as well: the input chooses the entries of a list, the list
// writes them, and the image read back from those bytes writes the same
// bytes again; the beginnings of that image cut short are read too. Every
// read reads where its bytes lie, with no zero after them, so that a read
// one byte past the end is one past the block the sanitizer watches.
#include "core/Exceptions.h"
#include "core/Scrambler.h"
#include "core/UiHooks.h"
#include "data/GenericItems.h"
#include "data/GenericSlotAccess.h"
#include "data/VqxList.h"
#include "data/VqxStream.h"
#include "FuzzHome.h"

#include <cstdint>
#include <cstdio>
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

// An entry of known content, chosen by the input: a name of Polish letters
// (the code page the stream writes), a number, now and then a long remark.
TvqxGenericItem *NewEntry(TFuzzInput &in, int index)
{
    static const char16_t letters[] = u"aąbcćeęlłnńoóśzźżAĄŻ 0123456789/-";
    QString name = QStringLiteral("FV %1/").arg(index);
    for (int i = in.Next() % 12; i > 0; --i)
        name += QChar(letters[in.Next() % (std::size(letters) - 1)]);
    auto *item = new TvqxGenericItem;
    NumberedSlots(*item).SetStr(0, name);
    NumberedSlots(*item).SetInt(0, qint32(in.Next16()) * ((in.Next() & 1) ? -1 : 1));
    if (const quint8 remark = in.Next(); remark & 1)
        NumberedSlots(*item).SetStr(1, QString(remark * 4, QChar(letters[remark % (std::size(letters) - 1)])));
    return item;
}

// Known entries written by the list, read back from exactly the bytes
// written, and read from the beginnings of them cut short.
void WrittenAndReadBack(const uint8_t *data, size_t size)
{
    TFuzzInput in{data, size};
    for (bool wide : {false, true}) {
        std::unique_ptr<tVqxList> list = NewList(wide);
        for (int i = in.Next() % 10; i > 0; --i)
            list->Add(NewEntry(in, i));
        tVqxStream out;
        list->SaveDataImage(out);
        const QByteArray written = out.TakeBytes();
        const TExactBytes exact(written);
        if (ReadAndWrite(NewList(wide), exact.View()) != written) {
            std::fprintf(stderr, "DataFileFuzz: a list of %lld entries does not read back as written\n",
                         qlonglong(list->RawCount()));
            std::abort();
        }
        // Every beginning of a short image; a long one's at steps.
        const qsizetype step = qMax<qsizetype>(1, written.size() / 512);
        for (qsizetype cut = in.Next() % step; cut < written.size(); cut += step) {
            const TExactBytes cutShort(written.left(cut));
            ReadAndWrite(NewList(wide), cutShort.View());
        }
        list.reset();
        FreeRetiredObjects();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool seeded = [] {
        SetUpFuzzProgram("morwek-datafile-fuzz", &dataFileHooks());
        return true;
    }();
    (void)seeded;
    WrittenAndReadBack(data, size);
    const QByteArray image = RawView(data, size);
    for (bool wide : {false, true}) {
        const QByteArray first = ReadAndWrite(NewList(wide), image);
        if (!first.isEmpty() && ReadAndWrite(NewList(wide), first) != first)
            std::abort();
    }
    ReadAsDataFileList(image);
    FreeRetiredObjects();
    return 0;
}
