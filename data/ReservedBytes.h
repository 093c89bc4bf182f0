#pragma once
// A block of N stored bytes that an object keeps as read and writes back, and
// that nearly always holds zeros: the block is allocated only while a byte of
// it is not zero (or was asked for to be written), so an object whose block
// is all zeros carries a null pointer. It reads like std::array<quint8, N>.
#include "data/OnDemand.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstring>

template <size_t N> class TReservedBytes {
public:
    static constexpr size_t size() { return N; }
    // Writable access allocates the block.
    quint8 &operator[](size_t index) { return m_bytes.Get()[index]; }
    quint8 operator[](size_t index) const { return m_bytes.Get()[index]; }
    quint8 *data() { return m_bytes.Get().data(); }
    const quint8 *data() const { return m_bytes.Get().data(); }

    // Takes the bytes over; a block of zeros frees the storage.
    void Assign(const quint8 *bytes)
    {
        if (std::memcmp(bytes, m_bytes.Empty().data(), N) != 0)
            std::copy(bytes, bytes + N, m_bytes.Get().begin());
        else
            m_bytes.Reset();
    }
    bool IsAllocated() const { return m_bytes.IsMade(); }

    friend bool operator==(const TReservedBytes &a, const TReservedBytes &b) { return a.m_bytes == b.m_bytes; }

private:
    TOnDemand<std::array<quint8, N>> m_bytes;
};
