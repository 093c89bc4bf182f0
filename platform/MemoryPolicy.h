#pragma once
// How the program's heap treats freed memory.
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
