// Counts heap allocations made on this thread while an AllocCount is alive: the global
// operator new of the test program and, outside sanitizer builds, the C allocator.
#pragma once

namespace zt {
class AllocCount {
public:
    AllocCount();
    ~AllocCount();
    long allocations() const;
};
}
