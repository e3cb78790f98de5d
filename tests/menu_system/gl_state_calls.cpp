// The counting entry points of gl_state_calls.h. What OpenGL has is read through the
// library's own functions, so that these readings are neither counted here nor as queries
// by gl_queries.cpp.
#include "gl_state_calls.h"

#include <GL/gl.h>

#include "gl_next.h"

namespace {
// Running totals for the whole program, never set back to zero; glStateCallsDuring subtracts two
// readings of them.
mt::GLStateCalls calls;

using mt::glNext;

bool isClipPlane(GLenum cap) { return cap >= GL_CLIP_PLANE0 && cap <= GL_CLIP_PLANE3; }

void noteEnable(GLenum cap, bool on) {
    // Any other capability goes uncounted, but the caller still forwards it.
    if (cap != GL_TEXTURE_2D && !isClipPlane(cap)) return;
    static auto isEnabled = glNext<GLboolean (*)(GLenum)>("glIsEnabled");
    ++(cap == GL_TEXTURE_2D ? calls.texturing : calls.clipEnables);
    // Enabling what is already on compares true with true and counts as redundant; enabling what
    // is off does not.
    if ((isEnabled(cap) != GL_FALSE) == on) ++calls.redundant;
}
}  // namespace

extern "C" {
void glEnable(GLenum cap) {
    static auto next = glNext<void (*)(GLenum)>("glEnable");
    // Must come before next: afterwards the state would already match and a real change would
    // count as redundant.
    noteEnable(cap, true);
    next(cap);
}
void glDisable(GLenum cap) {
    static auto next = glNext<void (*)(GLenum)>("glDisable");
    noteEnable(cap, false);
    next(cap);
}
void glLineWidth(GLfloat width) {
    static auto next = glNext<void (*)(GLfloat)>("glLineWidth");
    static auto getFloat = glNext<void (*)(GLenum, GLfloat*)>("glGetFloatv");
    GLfloat now = 0;
    getFloat(GL_LINE_WIDTH, &now);
    ++calls.lineWidth;
    if (now == width) ++calls.redundant;
    next(width);
}
void glClipPlane(GLenum plane, const GLdouble* equation) {
    static auto next = glNext<void (*)(GLenum, const GLdouble*)>("glClipPlane");
    // Equations are not compared, so they never add to redundant; OpenGL keeps them transformed by
    // the modelview matrix.
    ++calls.clipEquations;
    next(plane, equation);
}
}

namespace mt {
GLStateCalls glStateCallsDuring(const std::function<void()>& f) {
    // A copy, so earlier calls drop out: 5 before and 8 after give 3.
    const GLStateCalls before = calls;
    f();
    GLStateCalls d;
    d.lineWidth = calls.lineWidth - before.lineWidth;
    d.texturing = calls.texturing - before.texturing;
    d.clipEnables = calls.clipEnables - before.clipEnables;
    d.clipEquations = calls.clipEquations - before.clipEquations;
    d.redundant = calls.redundant - before.redundant;
    return d;
}
}  // namespace mt
