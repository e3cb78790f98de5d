// The counting operator new of new_count.h, with the deletes that go with it.
#include "new_count.h"

#include <cstdlib>
#include <new>

namespace {
long calls = 0;
}  // namespace

void* operator new(std::size_t n) {
    ++calls;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace zt {
long newCallsDuring(const std::function<void()>& f) {
    const long before = calls;
    f();
    return calls - before;
}
}  // namespace zt
