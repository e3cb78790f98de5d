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

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer owns the allocators; it reports every allocation (C and C++) to a hook.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             size_t),
                                                         void (*free_hook)(const volatile void*));
namespace {
void onAlloc(const volatile void*, size_t) { note(); }
void onFree(const volatile void*) {}
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(onAlloc, onFree);
}
#else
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

// glibc's C allocator is wrapped too, so that allocations made inside the C library (stdio
// buffers, for one) count as well.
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
