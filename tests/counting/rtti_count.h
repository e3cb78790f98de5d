// Counts the run-time type lookups (dynamic_cast to a class type) that the code under test
// makes: this program's own __dynamic_cast stands in front of the C++ runtime's (the shared
// library that holds the system calls it through the dynamic linker) and forwards to it.
#pragma once
#include <functional>

namespace zt {
// The dynamic_cast lookups made while f runs.
long dynamicCastsDuring(const std::function<void()>& f);
}  // namespace zt
