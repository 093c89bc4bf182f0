#pragma once
// Reading and writing a block of reserved bytes raw, as an object's stream
// layout keeps it.
#include "data/ReservedBytes.h"
#include "data/VqxStream.h"

#include <array>

template <size_t N> void ReadReserved(TReservedBytes<N> &bytes, tVqxStream &stream)
{
    std::array<quint8, N> raw;
    stream.ReadBuffer(raw.data(), qint64(N));
    bytes.Assign(raw.data());
}

template <size_t N> void WriteReserved(const TReservedBytes<N> &bytes, tVqxStream &stream)
{
    stream.WriteBuffer(bytes.data(), qint64(N));
}
