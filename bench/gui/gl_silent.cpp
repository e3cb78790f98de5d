// The entry points of gl_silent.h: each forwards to the library's own definition unless
// the switch is on. They cover every call that either side of the benchmark makes in a
// frame.
#include "gl_silent.h"

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#include <dlfcn.h>

namespace zb {
// Each wrapper reads this at every call, so it must not change between a glBegin and its glEnd, or
// OpenGL would receive only one of the pair.
bool glSilent = false;
// Nothing here sets it back to zero, so a frame's count is the difference between two readings.
unsigned long glSilenced = 0;
}  // namespace zb

namespace {
template <class F>
F glNext(const char* name) {
    static_assert(sizeof(F) == sizeof(void*), "a function pointer");
    // RTLD_NEXT starts the search after the object holding this code; a search that found the
    // wrapper itself would make it call itself without end.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
}  // namespace

// The lookup runs once per wrapper, on its first call, even a silenced one. Both lists bring their
// own parentheses, so for glBindTexture the forwarding line becomes next(t, x). Only void
// functions fit, since a silenced call has no result to give.
#define ZB_SILENCED(name, params, args)                                   \
    void GLAPIENTRY name params {                                         \
        static const auto next = glNext<void(GLAPIENTRY*) params>(#name); \
        if (zb::glSilent)                                                 \
            ++zb::glSilenced;                                             \
        else                                                              \
            next args;                                                    \
    }

extern "C" {
// C linkage keeps the names unmangled, so that callers' OpenGL references can bind here. A
// function not listed still reaches OpenGL while the switch is on.
ZB_SILENCED(glActiveTexture, (GLenum t), (t))
ZB_SILENCED(glBegin, (GLenum m), (m))
ZB_SILENCED(glBindFramebufferEXT, (GLenum t, GLuint f), (t, f))
ZB_SILENCED(glBindTexture, (GLenum t, GLuint x), (t, x))
ZB_SILENCED(glBlendEquation, (GLenum m), (m))
ZB_SILENCED(glBlendFunc, (GLenum s, GLenum d), (s, d))
ZB_SILENCED(glClipPlane, (GLenum p, const GLdouble* e), (p, e))
ZB_SILENCED(glColor4ub, (GLubyte r, GLubyte g, GLubyte b, GLubyte a), (r, g, b, a))
ZB_SILENCED(glColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a))
ZB_SILENCED(glDisable, (GLenum c), (c))
ZB_SILENCED(glEnable, (GLenum c), (c))
ZB_SILENCED(glEnd, (), ())
ZB_SILENCED(glFinish, (), ())
ZB_SILENCED(glLineWidth, (GLfloat w), (w))
ZB_SILENCED(glLoadIdentity, (), ())
ZB_SILENCED(glLoadMatrixf, (const GLfloat* m), (m))
ZB_SILENCED(glMatrixMode, (GLenum m), (m))
ZB_SILENCED(glOrtho, (GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f),
            (l, r, b, t, n, f))
ZB_SILENCED(glPolygonMode, (GLenum f, GLenum m), (f, m))
ZB_SILENCED(glPopAttrib, (), ())
ZB_SILENCED(glPopMatrix, (), ())
ZB_SILENCED(glPushAttrib, (GLbitfield m), (m))
ZB_SILENCED(glPushMatrix, (), ())
ZB_SILENCED(glTexCoord2f, (GLfloat s, GLfloat t), (s, t))
ZB_SILENCED(glTexEnvi, (GLenum t, GLenum p, GLint v), (t, p, v))
ZB_SILENCED(glUseProgram, (GLuint p), (p))
ZB_SILENCED(glVertex2f, (GLfloat x, GLfloat y), (x, y))
ZB_SILENCED(glViewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))
}
