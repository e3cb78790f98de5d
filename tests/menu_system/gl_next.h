// The OpenGL library's own definition of an entry point that this test program defines in
// front of it, to count calls and forward them.
#pragma once
#include <dlfcn.h>

namespace mt {
template <class F>
F glNext(const char* name) {
    static_assert(sizeof(F) == sizeof(void*), "a function pointer");
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
}  // namespace mt
