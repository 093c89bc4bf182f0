#pragma once
// How many flushes of a file to the disk (fsync, fdatasync) the test's
// process asked for so far, whether they were made for real or not
// (NoDiskSync.cpp): a test sees how many saves a routine made.
long long DiskFlushesAsked();
