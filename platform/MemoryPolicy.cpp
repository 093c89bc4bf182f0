#include "platform/MemoryPolicy.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    // The C library raises its mapping threshold by itself after large
    // frees, to at most 32 MB, and trims at twice that threshold; fixing both
    // values keeps that state from the start and stops the trim that follows
    // every freed pair of page buffers.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}
