#pragma once
// The object stream: the byte form of every stored object and list.
//
// A stream is a byte buffer with a cursor, read and written field by field in
// little-endian order; a stream opened on a file reads the file through a
// window as the cursor moves. On top of the plain values it writes string
// records and object records:
//
//   string record   int16 0 for the empty text; int16 length (1..30000) and the
//                   bytes; or int16 -1, int32 length and the bytes for longer
//                   texts. Texts are Windows-1250 bytes, written up to their
//                   first NUL character, without terminator. The reader takes
//                   the short form for any length 1..32767 and reads any other
//                   negative length word as the empty text, consuming only the
//                   two bytes.
//   object record   uint16 class identifier (0 = no object), then the body the
//                   object's SaveToStream writes (a list's body for a list).
//
// Every length read from the stream is checked against the bytes that remain
// before anything is allocated: a damaged buffer raises EReadError, never a
// huge allocation. Failures of the class registry raise EvqxException.
#include "platform/AtomicFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QtEndian>
#include <bit>
#include <cstring>
#include <memory>

class TVqxPersistent;
class tVqxList;

class tVqxStream final {
public:
    static constexpr int MaxObjectDepth = 64;

    // An empty stream, for writing.
    tVqxStream() = default;
    // A stream over the given bytes, positioned at the start, for reading.
    explicit tVqxStream(QByteArray bytes);
    ~tVqxStream();

    // Opens a file as a stream for reading. Its bytes are read as the cursor
    // comes to them, through a window of a fixed size, so a large file is
    // never held in memory whole; the stream's size is the file's size when
    // opened. Missing when there is no such file; Failed (error says why)
    // when it cannot be opened. A file that cannot be read further later, or
    // ends before that size, raises EReadError at the read.
    TReadResult OpenFile(const QString &path, QString *error = nullptr, TFileStamp *stamp = nullptr);

    tVqxStream(const tVqxStream &) = delete;
    tVqxStream &operator=(const tVqxStream &) = delete;

    qint64 Size() const { return m_size; }
    qint64 Position() const { return m_pos; }
    // Moves the cursor; positions outside 0..Size() are clamped.
    void SetPosition(qint64 position);
    qint64 Remaining() const { return m_size - m_pos; }
    // Whether a block read (ReadBlock) found the stream ended before the
    // block did: what was read from it is not whole.
    bool EndedInsideBlock() const { return m_endedInsideBlock; }
    // Reserves room for writing this many bytes in all.
    void Reserve(qint64 bytes);
    // A stream opened on a file: the file's open handle (owned by the
    // stream) and its name; -1 and an empty name for any other stream.
    int FileHandle() const { return m_fd; }
    const QString &FilePath() const { return m_path; }
    // A file stream told before its first read keeps the CRC-32C of the
    // file's bytes as its window reads them, so that the sum of what was
    // read needs no second pass over a large file. ContentSum gives the sum
    // of the whole file (Size() bytes from its start), reading from the open
    // file only what the window never held; false for a stream that is not
    // a file's or a file that can no longer be read.
    void KeepContentSum();
    bool ContentSum(quint32 &sum);

    // The content (Size() bytes).
    QByteArray Bytes() const;
    // The content, leaving the stream empty.
    QByteArray TakeBytes();

    // Reads exactly count bytes; raises EReadError when fewer remain.
    void ReadBuffer(void *dest, qint64 count);
    // When the next count bytes are all there and all zero, moves past them
    // and returns true; else leaves the cursor and returns false.
    bool SkipZeros(qint64 count);
    // Reads up to count bytes and returns how many were there.
    qint64 Read(void *dest, qint64 count);
    void WriteBuffer(const void *src, qint64 count);

    quint8 ReadByte() { return ReadValue<quint8>(); }
    qint16 ReadInt16() { return ReadValue<qint16>(); }
    quint16 ReadWord() { return ReadValue<quint16>(); }
    qint32 ReadInt32() { return ReadValue<qint32>(); }
    qint64 ReadInt64() { return ReadValue<qint64>(); }
    double ReadDouble() { return std::bit_cast<double>(ReadValue<quint64>()); }

    void WriteByte(quint8 v) { WriteValue(v); }
    void WriteInt16(qint16 v) { WriteValue(v); }
    void WriteWord(quint16 v) { WriteValue(v); }
    void WriteInt32(qint32 v) { WriteValue(v); }
    void WriteInt64(qint64 v) { WriteValue(v); }
    void WriteDouble(double v) { WriteValue(std::bit_cast<quint64>(v)); }

    // A block of count values read with a plain read: when the stream ends
    // inside the block, what is there is taken (a value cut short gets its
    // leading bytes replaced) and the rest keep their values. No error, but
    // the stream remembers it (EndedInsideBlock).
    void ReadBlock(quint8 *values, qsizetype count) { ReadValues(values, count); }
    void ReadBlock(qint32 *values, qsizetype count) { ReadValues(values, count); }
    void ReadBlock(qint64 *values, qsizetype count) { ReadValues(values, count); }
    void ReadBlock(double *values, qsizetype count);
    void WriteBlock(const quint8 *values, qsizetype count) { WriteBuffer(values, count); }
    void WriteBlock(const qint32 *values, qsizetype count) { WriteValues(values, count); }
    void WriteBlock(const qint64 *values, qsizetype count) { WriteValues(values, count); }
    void WriteBlock(const double *values, qsizetype count);

    // A string record as its raw bytes up to the first NUL; a null array for the empty text.
    QByteArray ReadPChar();
    // Writes a NUL-terminated text (nullptr: the empty text) as a string record.
    void WritePChar(const char *text);
    // A string record as text.
    QString ReadString()
    {
        const QByteArrayView bytes = ReadStringBytes();
        return bytes.isEmpty() ? QString() : DecodeText(bytes);
    }
    // The bytes of a string record up to its first NUL, without copying them:
    // valid while the stream lives and is not written. Text from them is made
    // with DecodeText, so that a record holding several fields gives each
    // field its own text directly.
    QByteArrayView ReadStringBytes()
    {
        // The empty text, the commonest record, is taken here at once.
        if (m_pos >= m_windowStart && m_pos + 2 <= WindowEnd()) {
            const char *p = m_buf.constData() + (m_pos - m_windowStart);
            if (p[0] == 0 && p[1] == 0) {
                m_pos += 2;
                return {};
            }
        }
        return ReadStringBytesHere();
    }
    // Windows-1250 bytes as text.
    // Moves past a string record without looking at its text (raising as
    // ReadStringBytes does).
    void SkipString()
    {
        if (m_pos >= m_windowStart && m_pos + 2 <= WindowEnd()) {
            const qint16 word = qFromLittleEndian<qint16>(m_buf.constData() + (m_pos - m_windowStart));
            if (word >= 0 && word <= Remaining() - 2) {
                m_pos += 2 + word;
                return;
            }
        }
        m_pos += ReadStringLength();
    }
    // The bytes of the next count string records, when they are whole and
    // all at hand (in the buffer, or in a file stream's window); else an
    // empty view. The cursor does not move.
    QByteArrayView PeekStringRecords(int count) const;
    // Moves the cursor forward by count bytes of a view PeekStringRecords gave.
    void SkipPeeked(qsizetype count) { m_pos += count; }
    static QString DecodeText(QByteArrayView bytes);
    // The same, but when likely already holds that text it is returned
    // itself: the two share one copy and nothing is allocated.
    static QString DecodeText(QByteArrayView bytes, const QString &likely);
    // The same for fields whose values repeat from object to object (towns,
    // countries, salutations): a short text is shared with the last one of
    // the same bytes decoded this way, so equal values are held once.
    static QString DecodeRepeatedText(QByteArrayView bytes);
    // Writes text (Windows-1250 characters; up to its first NUL) as a string record.
    void WriteString(QStringView text);
    // A string record passed through the text unscrambler.
    QString ReadScrambled();
    // Writes the scrambled form of text as a string record.
    void WriteScrambled(const QString &text);

    // Reads an object record: nullptr for identifier 0, else a blank instance
    // of the registered class filled by its reader. An object gets OwnerList :=
    // ownerList before its reader runs; a list reads a list body and gets no
    // owner. An unknown identifier raises EvqxException naming it and, when
    // ownerList has one, its file. Records nested deeper than MaxObjectDepth
    // (only a damaged stream has them) raise EReadError.
    std::unique_ptr<TVqxPersistent> ReadObject(tVqxList *ownerList);
    // Writes an object record (identifier 0 for nullptr). A class with several
    // identifiers is written with the first registered. An unregistered class
    // is shown in the message dialog and raises EvqxException.
    void WriteObject(const TVqxPersistent *object, const tVqxList *ownerList);

private:
    template <class T> T ReadValue()
    {
        if (Remaining() < qint64(sizeof(T)))
            RaiseReadError();
        T v = qFromLittleEndian<T>(At(sizeof(T)));
        m_pos += sizeof(T);
        return v;
    }
    template <class T> void WriteValue(T v)
    {
        char *p = Room(sizeof(T));
        qToLittleEndian<T>(v, p);
    }
    template <class T> void ReadValues(T *values, qsizetype count)
    {
        const qint64 want = qint64(count) * qint64(sizeof(T));
        const qint64 have = want < Remaining() ? want : Remaining();
        if (have < want)
            m_endedInsideBlock = true;
        const char *p = At(have);
        const qsizetype whole = qsizetype(have / qint64(sizeof(T)));
        for (qsizetype i = 0; i < whole; ++i)
            values[i] = qFromLittleEndian<T>(p + i * sizeof(T));
        if (const size_t part = size_t(have % qint64(sizeof(T)))) {
            unsigned char bytes[sizeof(T)];
            qToLittleEndian<T>(values[whole], bytes);
            std::memcpy(bytes, p + whole * sizeof(T), part);
            values[whole] = qFromLittleEndian<T>(bytes);
        }
        m_pos += have;
    }
    template <class T> void WriteValues(const T *values, qsizetype count)
    {
        char *p = Room(qint64(count) * qint64(sizeof(T)));
        for (qsizetype i = 0; i < count; ++i)
            qToLittleEndian<T>(values[i], p + i * sizeof(T));
    }

    // Room for count more bytes at the cursor; moves the cursor past them.
    char *Room(qint64 count)
    {
        const qint64 end = m_pos + count;
        if (end > m_buf.size())
            Grow(end);
        char *p = m_buf.data() + m_pos;
        m_pos = end;
        if (end > m_size)
            m_size = end;
        return p;
    }
    // Makes the buffer hold at least end bytes (doubling it at least).
    void Grow(qint64 end);
    // The next count bytes (known to remain) to read; a file stream reads
    // them into its window first when they are not all there.
    const char *At(qint64 count)
    {
        if (m_fd >= 0 && (m_pos < m_windowStart || m_pos + count > m_windowStart + m_windowSize))
            FillWindow(count);
        return m_buf.constData() + (m_pos - m_windowStart);
    }
    void FillWindow(qint64 count);
    // Where the bytes at hand end: the window's end for a file stream.
    qint64 WindowEnd() const { return m_fd >= 0 ? m_windowStart + m_windowSize : m_size; }
    QByteArrayView ReadStringBytesHere();
    // The length of a string record and the position of its bytes.
    qint64 ReadStringLength();
    [[noreturn]] static void RaiseReadError();

    QByteArray m_buf; // m_buf.size() is the capacity; m_size bytes hold data
    qint64 m_size = 0;
    qint64 m_pos = 0;
    int m_depth = 0; // object records being read, one inside the other
    bool m_endedInsideBlock = false;
    // A file stream: the open file, and the part of it m_buf holds.
    int m_fd = -1;
    qint64 m_windowStart = 0;
    qint64 m_windowSize = 0;
    QString m_path;
    // The sum of the file's first m_summedTo bytes, while m_summing.
    bool m_summing = false;
    qint64 m_summedTo = 0;
    quint32 m_sum = 0;
};

// The CRC-32C of the bytes of an open file from from up to to, continued
// from sum; false when they cannot be read (the file became shorter).
bool SumOpenFileBytes(int fd, qint64 from, qint64 to, quint32 &sum);
