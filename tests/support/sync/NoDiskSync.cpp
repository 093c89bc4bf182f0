// Linked into every test binary (and so into the children the tests start
// from it): a flush of a file to the disk returns at once, for the program's
// libraries and Qt's alike (the binary's definitions come before the C
// library's). A flush guards against a power cut, which no test makes; a
// process killed, which the kill tests make, loses nothing either way, as
// what it wrote is in the system's cache. On a disk busy with other work a
// test that writes many small files waited on each flush for most of its run.
extern "C" int fsync(int)
{
    return 0;
}

extern "C" int fdatasync(int)
{
    return 0;
}
