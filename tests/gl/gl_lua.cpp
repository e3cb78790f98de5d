// The shared window and the per-test Lua state of the gl tests.
#include "gl_lua.h"

#include <GL/gl.h>

#include "bindings.h"

namespace zt {

std::unique_ptr<GLWindow> GLLuaTest::window;

void GLLuaTest::SetUpTestSuite() {
    // The first suite to use this fixture creates the window and later suites find the pointer
    // set, so one context serves them all. TearDownTestSuite leaves it open for the same reason.
    if (!window) window = std::make_unique<GLWindow>(testWindowSize, testWindowSize);
}

void GLLuaTest::TearDownTestSuite() {}

void GLLuaTest::SetUp() {
    ASSERT_TRUE(window->ok()) << "no OpenGL window: " << window->error();
    L = newStateWithTables();
    luaBind(L);
    ASSERT_EQ(lua_gettop(L), 0);
    // Every test starts from the same simple state.
    glViewport(0, 0, testWindowSize, testWindowSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Drains the error flags, so an error left by an earlier test or by the calls above can't be
    // blamed on this test.
    while (glGetError() != GL_NO_ERROR) {
    }
}

void GLLuaTest::TearDown() {
    if (L) lua_close(L);
    L = nullptr;
}

std::string GLLuaTest::run(const std::string& code) { return runChunk(L, code); }

void GLLuaTest::eval(const std::string& expression) {
    std::string code = "return " + expression;
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        ADD_FAILURE() << expression << ": " << lua_tostring(L, -1);
        lua_pop(L, 1);
        // Nil takes the place of the error message, so eval leaves one value even on failure and
        // callers such as evalNumber can pop without checking.
        lua_pushnil(L);
    }
}

double GLLuaTest::evalNumber(const std::string& expression) {
    eval(expression);
    EXPECT_EQ(lua_type(L, -1), LUA_TNUMBER) << expression;
    double v = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return v;
}

}  // namespace zt
