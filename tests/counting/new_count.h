// Counts the C++ heap allocations that the code under test makes: this program's own
// operator new stands in front of the C++ runtime's (shared libraries reach it through the
// dynamic linker) and takes its memory from malloc, as the runtime's does. The C library's
// allocator is left alone, so that OpenGL's own allocations do not count.
#pragma once
#include <functional>

namespace zt {
// The operator new calls made while f runs.
long newCallsDuring(const std::function<void()>& f);
}  // namespace zt
