// Compiled into each executable that runs on jemalloc (the program, its
// tests and its benchmarks): the settings jemalloc reads as it starts.
//
// background_thread: unused pages go back to the system on jemalloc's own
// thread, a few at a time, so that neither the window's thread nor a
// thread of ours spends its time on it, nor holds a lock the others'
// allocations wait for.
extern "C" {
__attribute__((used)) const char *malloc_conf = "background_thread:true";
}
