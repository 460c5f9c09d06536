/*
 * Replaces the program's plain new and delete, adding each block's usable size to one running
 * total and taking it off on release.
 */
#include "heap_use.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace {
// What the allocator really hands out, its rounding included. One thread allocates.
size_t inUse = 0;

void* Take(size_t size) {
    // malloc(0) may return null, which would pass for a failure.
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    inUse += malloc_usable_size(p);
    return p;
}

void Give(void* p) noexcept {
    if (!p) return;
    // The size must be read before free gives the block up.
    inUse -= malloc_usable_size(p);
    std::free(p);
}
} // namespace

void* operator new(size_t size) { return Take(size); }
void* operator new[](size_t size) { return Take(size); }
void operator delete(void* p) noexcept { Give(p); }
void operator delete[](void* p) noexcept { Give(p); }
void operator delete(void* p, size_t) noexcept { Give(p); }
void operator delete[](void* p, size_t) noexcept { Give(p); }

size_t tq::bench::HeapInUse() { return inUse; }
