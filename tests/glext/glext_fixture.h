// The gl test fixture with what the extension tests add: console capture, a Lua
// helper that builds and uses a shader program, and OpenGL state put back between
// tests (they share one window and context).
#pragma once
#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

#include "gl_lua.h"

namespace zt {

class GLExtTest : public GLLuaTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a chunk with the console's text emptied first; returns what the chunk
    // wrote to the console. A Lua error fails the test.
    std::string consoleOf(const std::string& code);
    // Runs a chunk that must raise; returns the message without the chunk position
    // that luaL_error puts first ("" when it did not raise).
    std::string errorOf(const std::string& code);
    // The global Lua number name as an OpenGL name.
    GLuint globalName(const char* name);
};

// Clears the first OpenGL error flags and returns the first one found.
GLenum takeGLError();

}  // namespace zt
