#pragma once
// A block of N stored bytes that an object keeps as read and writes back, and
// that nearly always holds zeros: the block is allocated only while a byte of
// it is not zero (or was asked for to be written), so an object whose block
// is all zeros carries a null pointer. It reads like std::array<quint8, N>.
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <memory>

template <size_t N> class TReservedBytes {
public:
    TReservedBytes() = default;
    TReservedBytes(const TReservedBytes &other) { *this = other; }
    TReservedBytes &operator=(const TReservedBytes &other)
    {
        if (this != &other)
            m_bytes = other.m_bytes ? std::make_unique<std::array<quint8, N>>(*other.m_bytes) : nullptr;
        return *this;
    }

    static constexpr size_t size() { return N; }
    // Writable access allocates the block.
    quint8 &operator[](size_t index) { return Bytes()[index]; }
    quint8 operator[](size_t index) const { return m_bytes ? (*m_bytes)[index] : 0; }
    quint8 *data() { return Bytes().data(); }
    const quint8 *data() const { return m_bytes ? m_bytes->data() : Zeros().data(); }

    // Takes the bytes over; a block of zeros frees the storage.
    void Assign(const quint8 *bytes)
    {
        quint8 any = 0;
        for (size_t i = 0; i < N; ++i)
            any |= bytes[i];
        if (any)
            std::copy(bytes, bytes + N, Bytes().begin());
        else
            m_bytes.reset();
    }
    bool IsAllocated() const { return bool(m_bytes); }

    friend bool operator==(const TReservedBytes &a, const TReservedBytes &b)
    {
        return a.m_bytes == b.m_bytes || std::equal(a.data(), a.data() + N, b.data());
    }

private:
    std::array<quint8, N> &Bytes()
    {
        if (!m_bytes)
            m_bytes = std::make_unique<std::array<quint8, N>>();
        return *m_bytes;
    }
    static const std::array<quint8, N> &Zeros()
    {
        static const std::array<quint8, N> zeros{};
        return zeros;
    }

    std::unique_ptr<std::array<quint8, N>> m_bytes;
};
