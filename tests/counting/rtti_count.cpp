// The counting __dynamic_cast of rtti_count.h.
#include "rtti_count.h"

#include <cxxabi.h>
#include <dlfcn.h>

#include <cstddef>

namespace {
long casts = 0;
}  // namespace

namespace __cxxabiv1 {
// Has the runtime's exact name and signature, so that calls bound through the dynamic linker
// arrive here.
extern "C" void* __dynamic_cast(const void* src, const __class_type_info* srcType,
                                const __class_type_info* dstType, std::ptrdiff_t src2dst) {
    using Real =
        void* (*)(const void*, const __class_type_info*, const __class_type_info*, std::ptrdiff_t);
    // RTLD_NEXT skips this definition; an ordinary lookup could find this function again and
    // recurse without end. The static keeps the lookup to the first call.
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "__dynamic_cast"));
    ++casts;
    return real(src, srcType, dstType, src2dst);
}
}  // namespace __cxxabiv1

namespace zt {
long dynamicCastsDuring(const std::function<void()>& f) {
    const long before = casts;
    f();
    return casts - before;
}
}  // namespace zt
