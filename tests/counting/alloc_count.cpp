// The counting operator new of alloc_count.h, with the deletes that go with it, and the
// counting C allocator.
#include "alloc_count.h"

#include <cstdlib>
#include <new>

namespace {
long newCalls = 0;
thread_local bool counting = false;
thread_local long count = 0;
// 0: no failure armed; n: the n-th operator new from now on throws (once).
thread_local long failCountdown = 0;
void note() {
    if (counting) ++count;
}
}  // namespace

namespace zt {
long newCallsDuring(const std::function<void()>& f) {
    const long before = newCalls;
    f();
    return newCalls - before;
}

AllocCount::AllocCount() {
    count = 0;
    counting = true;
}
AllocCount::~AllocCount() { counting = false; }
long AllocCount::allocations() const { return count; }

void failNthNew(long n) { failCountdown = n; }
}  // namespace zt

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer owns the C allocator; it reports every allocation (C and C++) to a hook.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             size_t),
                                                         void (*free_hook)(const volatile void*));
namespace {
void onAlloc(const volatile void*, size_t) { note(); }
void onFree(const volatile void*) {}
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(onAlloc, onFree);
void noteNew() {}
}  // namespace
#else
namespace {
void noteNew() { note(); }
}  // namespace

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

// new and delete stay out of line, so that the compiler never pairs the malloc of an
// inlined new with the free of an inlined delete.
__attribute__((noinline)) void* operator new(std::size_t n) {
    ++newCalls;
    noteNew();
    if (failCountdown > 0 && --failCountdown == 0) throw std::bad_alloc();
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
