// Counts the heap allocations that the code under test makes, and makes one fail: this
// program's own operator new stands in front of the C++ runtime's (shared libraries reach
// it through the dynamic linker) and takes its memory from malloc, as the runtime's does.
#pragma once
#include <functional>

namespace zt {

// The operator new calls made while f runs, on any thread. The C allocator is not
// counted, so that OpenGL's own allocations do not count.
long newCallsDuring(const std::function<void()>& f);

// Counts the allocations made on this thread while it is alive: operator new and,
// outside sanitizer builds, the C allocator (malloc, calloc, realloc); in sanitizer
// builds every allocation the sanitizer reports.
class AllocCount {
public:
    AllocCount();
    ~AllocCount();
    long allocations() const;
};

// Arms a failure on this thread: the n-th operator new from now on throws std::bad_alloc
// (once); 0 disarms.
void failNthNew(long n);

}  // namespace zt
