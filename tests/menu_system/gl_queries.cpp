// The counting glGet entry points of gl_queries.h.
#include "gl_queries.h"

#include <GL/gl.h>
#include <dlfcn.h>

namespace {
long queries = 0;

template <class F>
F next(const char* name) {
    static_assert(sizeof(F) == sizeof(void*), "a function pointer");
    void* p = dlsym(RTLD_NEXT, name);
    return reinterpret_cast<F>(p);
}
}  // namespace

extern "C" {
void glGetBooleanv(GLenum pname, GLboolean* params) {
    static auto real = next<void (*)(GLenum, GLboolean*)>("glGetBooleanv");
    ++queries;
    real(pname, params);
}
void glGetIntegerv(GLenum pname, GLint* params) {
    static auto real = next<void (*)(GLenum, GLint*)>("glGetIntegerv");
    ++queries;
    real(pname, params);
}
void glGetFloatv(GLenum pname, GLfloat* params) {
    static auto real = next<void (*)(GLenum, GLfloat*)>("glGetFloatv");
    ++queries;
    real(pname, params);
}
void glGetDoublev(GLenum pname, GLdouble* params) {
    static auto real = next<void (*)(GLenum, GLdouble*)>("glGetDoublev");
    ++queries;
    real(pname, params);
}
GLenum glGetError() {
    static auto real = next<GLenum (*)()>("glGetError");
    ++queries;
    return real();
}
}

namespace mt {
long glQueriesDuring(const std::function<void()>& f) {
    const long before = queries;
    f();
    return queries - before;
}
}  // namespace mt
