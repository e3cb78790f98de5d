// Heap allocation counting for the "adding text never allocates" checks.
#include "alloc_count.h"

#include <cstdlib>
#include <new>

namespace {
thread_local bool counting = false;
thread_local long count = 0;
void note() {
    if (counting) ++count;
}
}

namespace zt {
AllocCount::AllocCount() {
    count = 0;
    counting = true;
}
AllocCount::~AllocCount() { counting = false; }
long AllocCount::allocations() const { return count; }
}

void* operator new(std::size_t n) {
    note();
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

// The sanitizers bring their own C allocator; elsewhere glibc's is wrapped so that
// allocations made inside the library (stdio buffers, strdup) count as well.
#if !defined(__SANITIZE_ADDRESS__)
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* malloc(size_t n) {
    note();
    return __libc_malloc(n);
}
void* calloc(size_t a, size_t b) {
    note();
    return __libc_calloc(a, b);
}
void* realloc(void* p, size_t n) {
    note();
    return __libc_realloc(p, n);
}
}
#endif
