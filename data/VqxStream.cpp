/*
 * Turns values, texts and whole objects into a little-endian byte form and back, over a memory
 * buffer or a file opened for reading. Reads check what remains, get a pointer from At, which
 * calls FillWindow when a file's window lacks the bytes, and then advance the cursor. Writes get
 * their place from Room, which moves the cursor and the size before the bytes are stored. String
 * records build on these reads and writes, and object records recurse through each class's own
 * reader and writer. KeepContentSum has an effect only between OpenFile and the first window read.
 */
#include "data/VqxStream.h"

#include "core/Cp1250.h"
#include "core/Crc32c.h"
#include "core/Exceptions.h"
#include "core/Scrambler.h"
#include "core/UiHooks.h"
#include "data/ClassRegistry.h"
#include "data/VqxList.h"

#include <QFile>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 ShortStringLimit = 30000; // longer texts take the long form

// Windows-1250 byte -> character, built once from the code page table.
const std::array<char16_t, 256> &DecodeTable()
{
    // A function-local static is initialised under the language's own lock, so threads that decode
    // at the same time share one finished table.
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[b] = Cp1250ToChar(static_cast<unsigned char>(b)).unicode();
        return t;
    }();
    return table;
}

QString FileSuffix(const tVqxList *ownerList)
{
    if (!ownerList || ownerList->FileName.isEmpty())
        return {};
    return QStringLiteral(u" Plik: %1").arg(ownerList->FileName);
}

} // namespace

// The size is taken from m_buf, not from the moved parameter, which relies on m_buf being declared
// before m_size.
tVqxStream::tVqxStream(QByteArray bytes) : m_buf(std::move(bytes)), m_size(m_buf.size()) {}

tVqxStream::~tVqxStream()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// The new file is opened and checked before any member changes, so after Missing or Failed the
// stream still reads what it read before. Only the stamp is cleared in every case.
TReadResult tVqxStream::OpenFile(const QString &path, QString *error, TFileStamp *stamp)
{
    if (stamp)
        *stamp = {};
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    // Opening a directory read-only can succeed, so it is turned into EISDIR here. The code is
    // kept in err because the close below may change errno.
    int err = fd < 0 ? errno : ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    if (err) {
        if (fd >= 0)
            ::close(fd);
        // ENOTDIR means that a part of the path is not a directory, so the file cannot exist
        // either. The error text stays untouched for a missing file.
        if (err == ENOENT || err == ENOTDIR)
            return TReadResult::Missing;
        if (error)
            *error = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err));
        return TReadResult::Failed;
    }
    // Taken from the open descriptor, so the stamp describes the file being read even if the path
    // is replaced meanwhile.
    if (stamp)
        *stamp = FileStampOfOpenFile(fd);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
    m_path = path;
    m_buf = QByteArray();
    m_size = st.st_size;
    m_pos = m_windowStart = m_windowSize = 0;
    m_summing = false;
    m_summedTo = 0;
    m_sum = 0;
    return TReadResult::Read;
}

// Loads a window that starts at the cursor, wherever that is. At calls it with a count already
// checked against Remaining, so the window always covers the request.
void tVqxStream::FillWindow(qint64 count)
{
    // A window large enough for the read and for many small ones after it.
    constexpr qint64 kWindow = 256 * 1024;
    // With a 300000-byte file and the cursor at 262100, a read of 100 bytes loads the last 37900
    // bytes, not a full window.
    const qint64 want = qMin(qMax(count, kWindow), m_size - m_pos);
    // The buffer only grows here, so after a shorter window its tail holds old bytes;
    // m_windowSize, not m_buf.size(), says what is valid.
    if (m_buf.size() < want)
        m_buf.resize(qsizetype(want));
    qint64 done = 0;
    while (done < want) {
        // pread takes an explicit offset and leaves the descriptor's own position alone, so window
        // reads and ContentSum can share the descriptor in any order.
        const ssize_t n = ::pread(m_fd, m_buf.data() + done, size_t(want - done), off_t(m_pos + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EReadError(QStringLiteral(u"Nie mogę odczytać pliku ") + m_path + QStringLiteral(": ") +
                             QString::fromLocal8Bit(std::strerror(errno)));
        if (n == 0)
            RaiseReadError(); // the file became shorter while it was read
        done += n;
    }
    m_windowStart = m_pos;
    m_windowSize = want;
    // Only bytes that follow those summed: a window read again, or one
    // past bytes never read, adds nothing (ContentSum reads the gap).
    if (m_summing && m_pos <= m_summedTo && m_pos + want > m_summedTo) {
        // Windows may overlap. If 262144 bytes are summed and a window covers 262100 to 300000,
        // its first 44 bytes are skipped and the other 37856 continue the sum.
        m_sum = Crc32c(m_buf.constData() + (m_summedTo - m_pos), m_pos + want - m_summedTo, m_sum);
        m_summedTo = m_pos + want;
    }
}

void tVqxStream::KeepContentSum()
{
    // Once a window has been read it is too late to start; the call then does nothing and
    // ContentSum reads the file from its beginning.
    if (m_fd < 0 || m_windowSize > 0)
        return;
    m_summing = true;
    m_summedTo = 0;
    m_sum = 0;
}

bool tVqxStream::ContentSum(quint32 &sum)
{
    if (m_fd < 0)
        return false;
    if (!m_summing) {
        m_summedTo = 0;
        m_sum = 0;
    }
    // Continues from the last byte summed. After one success m_summedTo equals m_size, so a
    // further call reads nothing and returns the kept sum.
    if (!SumOpenFileBytes(m_fd, m_summedTo, m_size, m_sum))
        return false;
    m_summedTo = m_size;
    // Whatever reads after this, the sum stays that of the whole file.
    m_summing = true;
    sum = m_sum;
    return true;
}

void tVqxStream::SetPosition(qint64 position)
{
    m_pos = qBound<qint64>(0, position, m_size);
}

bool tVqxStream::SkipZeros(qint64 count)
{
    if (count < 0 || Remaining() < count)
        return false;
    // For a file stream this brings all count bytes into the window at once, so the window grows
    // to count if that is larger.
    const char *p = At(count);
    static const char zeros[64] = {};
    // Compares in pieces of up to 64 bytes: a count of 100 takes one of 64 and one of 36. A count
    // of 0 succeeds without comparing.
    for (qint64 done = 0; done < count; done += qint64(sizeof zeros))
        if (std::memcmp(p + done, zeros, size_t(std::min<qint64>(count - done, qint64(sizeof zeros)))) != 0)
            return false;
    m_pos += count;
    return true;
}

void tVqxStream::Reserve(qint64 bytes)
{
    // Changes capacity only. m_size stays, and the added bytes are uninitialised until something
    // is written over them.
    if (bytes > m_buf.size())
        m_buf.resize(bytes);
}

QByteArray tVqxStream::Bytes() const
{
    return m_buf.size() == m_size ? m_buf : m_buf.left(m_size);
}

QByteArray tVqxStream::TakeBytes()
{
    // Cuts the spare capacity off first, as the buffer's size would otherwise pass for the
    // content's length.
    m_buf.resize(m_size);
    QByteArray out = std::move(m_buf);
    m_buf = QByteArray();
    m_size = m_pos = 0;
    return out;
}

void tVqxStream::RaiseReadError()
{
    throw EReadError(QStringLiteral(u"Błąd odczytu strumienia danych: dane są niepełne lub uszkodzone."));
}

void tVqxStream::Grow(qint64 end)
{
    // Doubling keeps many small writes from copying the buffer each time. A full buffer of 256
    // that needs 260 becomes 512; one that needs 2000 becomes 2000 at once.
    m_buf.resize(qMax<qint64>(end, qMax<qint64>(256, m_buf.size() * 2)));
}

void tVqxStream::ReadBuffer(void *dest, qint64 count)
{
    // Checked before anything is copied, so a failed read leaves both dest and the cursor
    // unchanged.
    if (count < 0 || Remaining() < count)
        RaiseReadError();
    if (count > 0)
        std::memcpy(dest, At(count), size_t(count));
    m_pos += count;
}

qint64 tVqxStream::Read(void *dest, qint64 count)
{
    const qint64 n = qBound<qint64>(0, count, Remaining());
    if (n > 0)
        std::memcpy(dest, At(n), size_t(n));
    m_pos += n;
    return n;
}

void tVqxStream::WriteBuffer(const void *src, qint64 count)
{
    // A count of zero never touches src, which lets WritePChar pass its null text through.
    if (count > 0)
        std::memcpy(Room(count), src, size_t(count));
}

void tVqxStream::ReadBlock(double *values, qsizetype count)
{
    // Dates travel as the 8 bytes of their IEEE double, little-endian.
    static_assert(sizeof(double) == sizeof(qint64));
    const qint64 want = qint64(count) * 8;
    const qint64 have = want < Remaining() ? want : Remaining();
    if (have < want)
        m_endedInsideBlock = true;
    const char *p = At(have);
    const qsizetype whole = qsizetype(have / 8);
    for (qsizetype i = 0; i < whole; ++i)
        values[i] = std::bit_cast<double>(qFromLittleEndian<quint64>(p + i * 8));
    // Three values with 20 bytes left give two whole ones and a part of 4. The third value's
    // low-order four bytes are replaced and its upper four, with sign and exponent, stay. The old
    // value is read for this, so the caller must have initialised it.
    if (const size_t part = size_t(have % 8)) {
        unsigned char bytes[8];
        qToLittleEndian<quint64>(std::bit_cast<quint64>(values[whole]), bytes);
        std::memcpy(bytes, p + whole * 8, part);
        values[whole] = std::bit_cast<double>(qFromLittleEndian<quint64>(bytes));
    }
    m_pos += have;
}

void tVqxStream::WriteBlock(const double *values, qsizetype count)
{
    char *p = Room(qint64(count) * 8);
    for (qsizetype i = 0; i < count; ++i)
        qToLittleEndian<quint64>(std::bit_cast<quint64>(values[i]), p + i * 8);
}

// Only looks at bytes already held and never fills the window, so an empty view does not mean
// damage: the caller has to fall back on the ordinary reads, which load more or raise.
QByteArrayView tVqxStream::PeekStringRecords(int count) const
{
    if (m_pos < m_windowStart)
        return {};
    const char *begin = m_buf.constData() + (m_pos - m_windowStart);
    const qint64 have = WindowEnd() - m_pos;
    qint64 at = 0;
    for (int i = 0; i < count; ++i) {
        if (have - at < 2)
            return {};
        // A record of 5 bytes followed by an empty one gives a view of 2 + 5 + 2 = 9 bytes, length
        // words included. A word below -1 counts as empty, as in ReadStringLength.
        const qint16 word = qFromLittleEndian<qint16>(begin + at);
        at += 2;
        qint64 len = 0;
        if (word > 0) {
            len = word;
        } else if (word == -1) {
            if (have - at < 4)
                return {};
            len = qFromLittleEndian<qint32>(begin + at);
            at += 4;
            if (len < 0)
                return {};
        }
        if (len > have - at)
            return {};
        at += len;
    }
    return QByteArrayView(begin, at);
}

// The length of the string record at the cursor (0 for the empty text); the
// cursor is left at its bytes, which are known to be there.
qint64 tVqxStream::ReadStringLength()
{
    const qint16 word = ReadInt16();
    qint64 len = 0;
    if (word > 0)
        len = word;
    else if (word == -1) {
        len = ReadInt32();
        if (len < 0)
            RaiseReadError();
    }
    // Has to come before At is asked for the bytes: a damaged length of 2000000000 would otherwise
    // size the file window.
    if (len > Remaining())
        RaiseReadError();
    return len;
}

QByteArray tVqxStream::ReadPChar()
{
    const QByteArrayView bytes = ReadStringBytes();
    // Copies the bytes, since the view points into m_buf, which later reads or writes may change.
    return bytes.isEmpty() ? QByteArray() : bytes.toByteArray();
}

void tVqxStream::WritePChar(const char *text)
{
    const qint64 n = text ? qint64(std::strlen(text)) : 0;
    // 30000 bytes still take the 2-byte header; 30001 take -1 and an int32, 6 bytes in all.
    if (n <= ShortStringLimit)
        WriteInt16(qint16(n));
    else {
        WriteInt16(-1);
        WriteInt32(qint32(n));
    }
    WriteBuffer(text, n);
}

QByteArrayView tVqxStream::ReadStringBytesHere()
{
    const qint64 len = ReadStringLength();
    if (len == 0)
        return {};
    const char *p = At(len);
    // The cursor passes the whole record even if a NUL cuts the view: with 10 bytes and a NUL at
    // index 4, the view has 4 bytes and the cursor moves 10. In a file stream the next read may
    // refill the window under the view, so it must be used before that.
    m_pos += len;
    const void *nul = std::memchr(p, 0, size_t(len));
    return QByteArrayView(p, nul ? static_cast<const char *>(nul) - p : len);
}

QString tVqxStream::DecodeText(QByteArrayView bytes, const QString &likely)
{
    const qsizetype n = bytes.size();
    // Each byte decodes to exactly one UTF-16 unit, so texts of different length cannot be equal.
    if (n != likely.size())
        return DecodeText(bytes);
    const std::array<char16_t, 256> &table = DecodeTable();
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const QChar *text = likely.constData();
    for (qsizetype i = 0; i < n; ++i)
        if (table[p[i]] != text[i].unicode())
            return DecodeText(bytes);
    return likely;
}

QString tVqxStream::DecodeRepeatedText(QByteArrayView bytes)
{
    // A table of recent texts by a hash of their bytes; a longer text is not
    // likely to repeat and is decoded as it is. A text found again is marked
    // and keeps its place once against a text that is not there: one seen
    // once (a number, a description) then does not push out a unit or a
    // goods name that recurs, whose one copy the items read share.
    constexpr qsizetype kLongest = 40;
    constexpr size_t kSlots = 8192;
    struct TSlot {
        qsizetype Size = -1;
        bool Found = false;
        char Bytes[kLongest];
        QString Text;
    };
    const qsizetype n = bytes.size();
    if (n == 0 || n > kLongest)
        return DecodeText(bytes);
    // One table per thread needs no lock; equal texts are therefore shared only within a thread.
    thread_local std::array<TSlot, kSlots> recent;
    quint32 hash = 2166136261u;
    for (char c : bytes)
        hash = (hash ^ quint8(c)) * 16777619u;
    TSlot &slot = recent[hash % kSlots];
    // The bytes themselves are compared, so two texts with the same hash are never confused. An
    // unused slot has size -1 and matches nothing.
    if (slot.Size == n && std::memcmp(slot.Bytes, bytes.data(), size_t(n)) == 0) {
        slot.Found = true;
        return slot.Text;
    }
    // If A was found again and B falls in its slot, the first B is only decoded and clears the
    // mark. A second B takes the slot, unless A was found in between and marked again.
    if (slot.Found) {
        slot.Found = false;
        return DecodeText(bytes);
    }
    slot.Text = DecodeText(bytes);
    slot.Size = n;
    std::memcpy(slot.Bytes, bytes.data(), size_t(n));
    return slot.Text;
}

QString tVqxStream::DecodeText(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    if (n == 0)
        return {};
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::array<char16_t, 256> &table = DecodeTable();
    QString s(n, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(s.data());
    for (qsizetype i = 0; i < n; ++i)
        out[i] = table[p[i]];
    return s;
}

// Character -> Windows-1250 byte for the characters below U+0180 (ASCII and
// the Latin letters Polish uses), -1 for those the code page lacks.
const std::array<qint16, 0x180> &EncodeTable()
{
    static const std::array<qint16, 0x180> table = [] {
        std::array<qint16, 0x180> t{};
        for (int c = 0; c < 0x180; ++c)
            t[size_t(c)] = qint16(CharToCp1250(QChar(c)));
        return t;
    }();
    return table;
}

void tVqxStream::WriteString(QStringView text)
{
    if (text.isEmpty()) {
        WriteInt16(0);
        return;
    }
    // The text goes up to its first NUL: converted straight into the stream,
    // and its length written before it when the end is known.
    const qsizetype size = text.size();
    // The form is chosen from the full length, as a NUL has not been looked for yet; a wrong guess
    // is put right after the loop.
    const bool longForm = size > ShortStringLimit;
    const qint64 start = m_pos;
    const qint64 sizeBefore = m_size;
    const qint64 header = longForm ? 6 : 2;
    // Room is asked for the longest possible result, so the header writes below fit without a
    // reallocation and out stays valid. It also moves m_pos and m_size too far when a NUL ends the
    // text early, hence the saved values.
    char *out = Room(header + size) + header;
    const char16_t *in = text.utf16();
    const std::array<qint16, 0x180> &table = EncodeTable();
    qsizetype n = 0;
    for (; n < size; ++n) {
        // Runs of ASCII characters (no NUL) go four at a time: every 16-bit
        // lane below 0x80, and none zero (adding 0x7FFF sets each lane's top
        // bit exactly when the lane is not zero).
        constexpr quint64 kTop = 0x8000800080008000ULL;
        while (n + 4 <= size) {
            quint64 w;
            std::memcpy(&w, in + n, 8);
            // The first test must pass before the sum means anything: with lanes below 0x80 no
            // carry reaches the next lane. 'A' gives 0x0041 + 0x7FFF = 0x8040, top bit set; a NUL
            // gives 0x7FFF, top bit clear.
            if ((w & 0xFF80FF80FF80FF80ULL) != 0 || ((w + 0x7FFF7FFF7FFF7FFFULL) & kTop) != kTop)
                break;
            // Packs the low byte of each lane together: lanes 0x41, 0x42, 0x43, 0x44 from lowest
            // to highest become 0x44434241.
            const quint32 bytes = quint32(w & 0xFF) | quint32((w >> 8) & 0xFF00) | quint32((w >> 16) & 0xFF0000) |
                                  quint32((w >> 24) & 0xFF000000);
            std::memcpy(out + n, &bytes, 4);
            n += 4;
        }
        // The run of fours may have used up the text, and in[n] would then lie past its end.
        if (n == size)
            break;
        const char16_t c = in[n];
        if (c < 0x80) {
            if (c == 0)
                break;
            out[n] = char(c);
        } else {
            const int b = c < 0x180 ? table[c] : CharToCp1250(QChar(c));
            // A character the code page lacks still takes one byte, so n counts both characters
            // read and bytes written.
            out[n] = b < 0 ? '?' : char(b);
        }
    }
    // A NUL inside a long text may leave a short one: it is then written in
    // the short form, after the header.
    if (longForm && n <= ShortStringLimit) {
        // For 40000 characters with a NUL at index 10, the 10 bytes move from start + 6 to start +
        // 2 and the record ends at start + 12. The ranges can overlap, hence memmove.
        std::memmove(out - 4, out, size_t(n));
        m_pos = start;
        m_size = qMax(sizeBefore, start);
        WriteInt16(qint16(n));
        m_pos += n;
    } else {
        m_pos = start;
        if (longForm) {
            WriteInt16(-1);
            WriteInt32(qint32(n));
        } else {
            WriteInt16(qint16(n));
        }
        m_pos += n;
    }
    // Drops the unused part of the room but keeps older content beyond the record when writing in
    // the middle of a stream.
    m_size = qMax(sizeBefore, m_pos);
}

QString tVqxStream::ReadScrambled()
{
    return UnscrambleText(ReadString());
}

void tVqxStream::WriteScrambled(const QString &text)
{
    // The scrambled text follows WriteString's rules too: it ends at its first NUL, and characters
    // outside the code page become '?'.
    WriteString(ScrambleText(text));
}

std::unique_ptr<TVqxPersistent> tVqxStream::ReadObject(tVqxList *ownerList)
{
    const quint16 id = ReadWord();
    if (id == 0)
        return nullptr;
    // Identifier 0 has already returned, so only real objects count. With 64 readers active, a
    // further nested object is refused before it is created.
    if (m_depth >= MaxObjectDepth)
        throw EReadError(QStringLiteral(u"Błąd odczytu strumienia danych: obiekty zagnieżdżone zbyt głęboko."));
    const tVqxRecObject *entry = FindStreamClassById(id);
    if (!entry)
        throw EvqxException(
            QStringLiteral(u"Nieznany identyfikator klasy %1 w strumieniu obiektów.").arg(id) +
            FileSuffix(ownerList));
    if (!entry->Class->CreateBlank)
        throw EvqxException(
            QStringLiteral(u"Klasa %1 nie jest ani obiektem, ani listą i nie może być odczytana.")
                .arg(entry->Class->ClassName()) +
            FileSuffix(ownerList));
    std::unique_ptr<TVqxPersistent> object(entry->Class->CreateBlank());
    // The destructor lowers the depth even when a reader throws, so the stream's count stays right
    // after an error.
    struct TDepth {
        int &Depth;
        explicit TDepth(int &d) : Depth(d) { ++Depth; }
        ~TDepth() { --Depth; }
    } depth(m_depth);
    if (tVqxObject *o = object->AsObject()) {
        o->OwnerList = ownerList;
        o->LoadFromStream(*this);
    } else if (tVqxList *l = object->AsList())
        l->LoadFromStream(*this);
    else
        throw EvqxException(
            QStringLiteral(u"Klasa %1 nie jest ani obiektem, ani listą i nie może być odczytana.")
                .arg(entry->Class->ClassName()) +
            FileSuffix(ownerList));
    return object;
}

void tVqxStream::WriteObject(const TVqxPersistent *object, const tVqxList *ownerList)
{
    if (!object) {
        WriteWord(0);
        return;
    }
    const tVqxRecObject *entry = FindStreamClass(object->ClassType());
    if (!entry) {
        const QString message =
            QStringLiteral(u"Klasa %1 nie jest zarejestrowana w strumieniu obiektów i nie może być zapisana.")
                .arg(object->ClassName()) +
            FileSuffix(ownerList);
        UiHooks().MessageDialog(message);
        throw EvqxException(message);
    }
    // Both refusals come before the identifier is written, so a rejected object leaves nothing in
    // the stream.
    if (!object->AsObject() && !object->AsList())
        throw EvqxException(
            QStringLiteral(u"Klasa %1 nie jest ani obiektem, ani listą i nie może być zapisana.")
                .arg(object->ClassName()) +
            FileSuffix(ownerList));
    // The record holds no body length. A class's LoadFromStream must consume exactly what its
    // SaveToStream wrote, or the next field is read from the wrong place.
    WriteWord(entry->Id);
    object->SaveToStream(*this);
}

bool SumOpenFileBytes(int fd, qint64 from, qint64 to, quint32 &sum)
{
    // Works in chunks of at most 1 MiB: 2500000 bytes take two full ones and one of 402848. When
    // from is not below to, nothing is read and sum stays as given.
    QByteArray chunk(qsizetype(qMin<qint64>(qMax<qint64>(to - from, 0), 1 << 20)), Qt::Uninitialized);
    for (qint64 at = from; at < to;) {
        const ssize_t n = ::pread(fd, chunk.data(), size_t(qMin<qint64>(chunk.size(), to - at)), off_t(at));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the file ends before to, which counts as failure just like a read error.
        if (n <= 0)
            return false;
        sum = Crc32c(chunk.constData(), n, sum);
        at += n;
    }
    return true;
}
