#pragma once
// How many flushes of a file to the disk (fsync, fdatasync) the test's
// process asked for so far, whether they were made for real or not
// (NoDiskSync.cpp): a test sees how many saves a routine made.
long long DiskFlushesAsked();

#include <string>
#include <vector>

// While an object lives, the names the flushed files and folders had when
// they were flushed (a file flushed under its temporary name and renamed
// after: the temporary name), in order: a test sees what a routine waited
// for on the disk and when.
class TDiskFlushNames {
public:
    TDiskFlushNames();
    ~TDiskFlushNames();
    TDiskFlushNames(const TDiskFlushNames &) = delete;
    TDiskFlushNames &operator=(const TDiskFlushNames &) = delete;
    std::vector<std::string> Names() const;
};
