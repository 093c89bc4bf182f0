#pragma once
// Writing cabinet archives for TCABFile (net/CabFile.h): the files checked,
// the cabinet built, written on a thread of its own into a temporary file
// beside the archive, flushed and renamed into place.
#include "net/CabFile.h"

#include <QString>

// Writes cab's archive from its list, as TCABFile::Compress describes it
// (the list holds at least one file); totalSize receives the total size of
// the files once they are checked, before the writing begins (so that
// cab.TotalSize() reads it while the archive is written, when these are
// cab's own), compressedSize the archive's size. Raises ECABFileError, or
// the silent abort when stopped.
void WriteCabinet(TCABFile &cab, qint64 &totalSize, qint64 &compressedSize);

// Whether the file name is one of an archive's temporary file, and the
// wildcard pattern of those names (what RemoveLeftArchiveTemporaries looks for).
bool IsArchiveTemporaryName(const QString &name);
QString ArchiveTemporaryPattern();
