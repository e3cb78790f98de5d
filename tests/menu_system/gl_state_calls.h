// Counts the state changes the code under test asks OpenGL for: this program's own
// definitions of glEnable, glDisable, glLineWidth and glClipPlane stand in front of the
// OpenGL library's (as the glGet ones of gl_queries.h do) and forward to it, and each call
// that asks for the state OpenGL already has counts as redundant.
#pragma once
#include <functional>

namespace mt {
struct GLStateCalls {
    long lineWidth = 0;      // glLineWidth
    long texturing = 0;      // glEnable and glDisable of GL_TEXTURE_2D
    long clipEnables = 0;    // glEnable and glDisable of the clip planes 0 to 3
    long clipEquations = 0;  // glClipPlane
    long redundant = 0;      // of the above, those that changed nothing
};

// The calls made while f runs.
GLStateCalls glStateCallsDuring(const std::function<void()>& f);
}  // namespace mt
