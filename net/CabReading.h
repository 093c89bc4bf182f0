#pragma once
// Reading cabinet archives for TCABFile (net/CabFile.h): the list of their
// files, and their extraction into a target folder (what stays inside it,
// the questions asked first, the unpacking on a thread of its own and the
// one swap that puts the files in place).
#include "net/CabFile.h"

#include <QString>
#include <QStringList>

// Clears contents and fills it with the archive's files (Name, DisplayName,
// Size, Date); a missing or damaged archive leaves it empty.
void ReadCabinetContents(const QString &path, TCABFileContents &contents);
// One extraction pass of cab's archive into its TargetPath, as
// TCABFile::ExtractAll (all) or TCABFile::ExtractFile (the entry named
// wanted, '/' between folders) describe it, with cab's events; refused,
// failed and written receive what TCABFile::RefusedEntries, FailedEntries
// and WrittenCount give (filled before a stop raises the silent abort too).
bool ExtractFromCabinet(TCABFile &cab, bool all, const QString &wanted, QStringList &refused, QStringList &failed,
                        int &writtenCount);
