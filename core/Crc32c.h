#pragma once
// CRC-32C (the Castagnoli polynomial, as iSCSI and ext4 use it): the check
// value of file contents and of framed records. Computed with the processor's
// own instruction where there is one (x86-64 with SSE 4.2), else eight table
// lookups a step; both give the same value.
#include <QtGlobal>

// The CRC of size bytes at data, continued from crc (0 to start).
quint32 Crc32c(const void *data, qint64 size, quint32 crc = 0);
// The same without the processor's instruction (what Crc32c uses where
// there is none).
quint32 Crc32cPortable(const void *data, qint64 size, quint32 crc = 0);
