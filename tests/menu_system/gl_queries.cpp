// The counting glGet entry points of gl_queries.h.
#include "gl_queries.h"

#include <GL/gl.h>

#include "gl_next.h"

namespace {
// Shared by the five wrappers below and never reset, so a caller must take a difference of two
// readings.
long queries = 0;

using mt::glNext;
}  // namespace

extern "C" {
void glGetBooleanv(GLenum pname, GLboolean* params) {
    // Looked up once, on the first call. Calling glGetBooleanv by name here would re-enter this
    // wrapper without end.
    static auto real = glNext<void (*)(GLenum, GLboolean*)>("glGetBooleanv");
    ++queries;
    real(pname, params);
}
void glGetIntegerv(GLenum pname, GLint* params) {
    static auto real = glNext<void (*)(GLenum, GLint*)>("glGetIntegerv");
    ++queries;
    real(pname, params);
}
void glGetFloatv(GLenum pname, GLfloat* params) {
    static auto real = glNext<void (*)(GLenum, GLfloat*)>("glGetFloatv");
    ++queries;
    real(pname, params);
}
void glGetDoublev(GLenum pname, GLdouble* params) {
    static auto real = glNext<void (*)(GLenum, GLdouble*)>("glGetDoublev");
    ++queries;
    real(pname, params);
}
GLenum glGetError() {
    static auto real = glNext<GLenum (*)()>("glGetError");
    ++queries;
    return real();
}
}

namespace mt {
// Counts only the calls that reach the wrappers above: a total of 7 before f and 10 after gives 3.
long glQueriesDuring(const std::function<void()>& f) {
    const long before = queries;
    f();
    return queries - before;
}
}  // namespace mt
