#pragma once
// How the program's heap treats freed memory.
//
// The program's executables run on jemalloc (platform/allocator/): it keeps
// freed memory for reuse and gives what stays unused back to the system on
// a thread of its own, a few pages at a time. The rest of this header is
// what the C library's own allocator needs in a build without it (one with
// sanitizers); under jemalloc those calls cost nothing.
//
// Printing, reading a big list and refilling a grid free and allocate blocks
// of megabytes over and over (a PDF page is compressed through two buffers
// of about 10 MB each). By default the C library hands such memory back to
// the system as soon as it is freed and the next block touches fresh pages
// again, which costs more than the work itself on many machines. The program
// keeps freed memory for reuse instead, up to a bound.

// Call once at start-up, before the first large allocation. Blocks up to
// 32 MB come from the heap, and up to 64 MB freed at the heap's top stay with
// the process; larger blocks are mapped and returned as before.
void KeepFreedMemoryForReuse();

// The C library puts a freed block into the bin of its size (small blocks
// joined to their free neighbours first) only when a later request cannot be
// served from the blocks of its own size, at most 10,000 blocks a request.
// Work that frees a long printout's texts a slice at a time leaves millions
// of small blocks waiting so, and the first requests of unusual sizes after
// it (the end of a PDF file, the next slice's page buffers) file them all in
// one event: a third of a second and more with the window standing still.
// Such work notes that it freed blocks (NoteBlocksFreedInSlices) and files
// them in its slices (FileFreedBlocksInStep).
void NoteBlocksFreedInSlices();
// Files the blocks noted for about budgetNs at most (one request of up to
// 10,000 blocks however little it is given); true when none are left waiting
// (at once when none were noted). A bounded number of requests follows each
// note, so that it ends under any allocator.
bool FileFreedBlocksInStep(long long budgetNs);

// Gives back to the system what the allocator keeps of freed memory, so that
// the resident size falls back after a large list was let go instead of
// staying at its highest: under jemalloc every arena's unused pages at once
// (asked again while jemalloc's own thread gives an arena's pages back and
// the call passes over that arena);
// under the C library's allocator malloc_trim, which holds each arena whole
// while it walks it, so that its callers call it where nothing waits for the
// arenas. Safe on any thread; never raises.
void GiveFreedMemoryBack();

// The same on a pool thread, for a caller on the window's thread: the
// give-back touches every unused page (a few tens of milliseconds after a
// large list was let go), which the window would stand still for. One at a
// time: a call while one runs does nothing.
void GiveFreedMemoryBackOnAThread();
// Whether such a give-back runs now (glibc's holds the arenas meanwhile:
// work that frees much waits for its end).
bool GivingFreedMemoryBack();
// How many give-backs (GiveFreedMemoryBack, on a thread or not) have ended
// since the program started.
long long FreedMemoryGiveBacks();

// Has the system map the pages of [begin, begin + bytes) on a pool thread,
// their contents as they are: room a listing of 100,000 rows reserved is
// then written to without a page fault for every 4 KB (tens of
// milliseconds in one event on some machines). Nothing on a system that
// cannot, or for room freed meanwhile.
void MapPagesAhead(const void *begin, long long bytes);

// Whether the allocator in use is jemalloc (its give-back holds none of its
// locks for long, so the window's allocations never wait for it).
bool FreedMemoryGoesBackInPieces();
