// The extension tests' fixture.
#include "glext_fixture.h"

#include "base/console.h"

namespace zt {

namespace {

// build(vertexSource, fragmentSource): compiles both, links, uses the program and
// returns it; a failed step raises with the driver's log.
const char* const prelude = R"(
function build(vs, fs)
  local p = gl.glCreateProgramObject()
  for _, s in ipairs({{gl.GL_VERTEX_SHADER, vs}, {gl.GL_FRAGMENT_SHADER, fs}}) do
    local sh = gl.glCreateShaderObject(s[1])
    gl.glShaderSource(sh, s[2])
    gl.glCompileShader(sh)
    if gl.glGetObjectParameter(sh, gl.GL_OBJECT_COMPILE_STATUS) ~= 1 then
      error("compile: " .. tostring(gl.glGetInfoLog(sh)))
    end
    gl.glAttachObject(p, sh)
  end
  gl.glLinkProgram(p)
  if gl.glGetObjectParameter(p, gl.GL_OBJECT_LINK_STATUS) ~= 1 then
    error("link: " .. tostring(gl.glGetInfoLog(p)))
  end
  gl.glUseProgramObject(p)
  return p
end
)";

// Runs at both ends of a test, so a test that fails halfway can't hand its bindings to the next
// one.
void resetState() {
    glUseProgramObjectARB(0);
    // The window's framebuffer has to be bound before glDrawBuffer and glReadBuffer below, because
    // GL_BACK is an error while a framebuffer object is bound.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, 0);
    glBindBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB, 0);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
    takeGLError();
}

}  // namespace

GLenum takeGLError() {
    GLenum first = glGetError();
    // glGetError returns and clears one flag per call, so the later flags are read and dropped
    // until none is left.
    while (glGetError() != GL_NO_ERROR) {
    }
    return first;
}

void GLExtTest::SetUp() {
    GLLuaTest::SetUp();
    // A failed ASSERT leaves only the function it stands in, so a fatal failure in the base SetUp
    // has to be checked before OpenGL is used.
    if (HasFatalFailure()) return;
    resetState();
    ASSERT_EQ(run(prelude), "");
}

void GLExtTest::TearDown() {
    // TearDown also runs after a failed SetUp, when the window may be null or not ok. The reset
    // comes before the base class's TearDown because it still needs the context.
    if (window && window->ok()) resetState();
    GLLuaTest::TearDown();
}

std::string GLExtTest::consoleOf(const std::string& code) {
    con.text[0] = '\0';
    std::string err = run(code);
    EXPECT_EQ(err, "") << code;
    return con.text;
}

std::string GLExtTest::errorOf(const std::string& code) {
    std::string err = run(code);
    EXPECT_NE(err, "") << "no error from: " << code;
    // luaL_error leads with the calling chunk's position: [string "..."]:1:
    if (err.compare(0, 9, "[string \"") == 0) {
        // For [string "x"]:1: boom, end is at the closing quote and end + 3 is just past the first
        // colon. The next ": " follows the line number, so "boom" is left. A message without this
        // prefix is returned whole.
        size_t end = err.find("\"]:");
        size_t colon = end == std::string::npos ? end : err.find(": ", end + 3);
        if (colon != std::string::npos) err = err.substr(colon + 2);
    }
    return err;
}

GLuint GLExtTest::globalName(const char* name) {
    lua_getglobal(L, name);
    // The type is checked, not just convertibility, so a numeric string fails too. The check
    // doesn't stop the function: a nil global is returned as 0.
    EXPECT_EQ(lua_type(L, -1), LUA_TNUMBER) << name;
    GLuint v = static_cast<GLuint>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return v;
}

}  // namespace zt
