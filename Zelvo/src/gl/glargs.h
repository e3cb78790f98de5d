// Arguments of gl functions read as OpenGL's types, by the one conversion rule of lua/luaconv.h;
// and the one-name-per-call forms of OpenGL's bulk create and delete functions.
#pragma once
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>

#include "lua/luaconv.h"

namespace glargs {

inline GLint I(lua_State* L, int i) { return luaToInt32(L, i); }
inline GLenum E(lua_State* L, int i) { return static_cast<GLenum>(luaToInt32(L, i)); }
inline GLuint U(lua_State* L, int i) { return static_cast<GLuint>(luaToInt32(L, i)); }
inline GLfloat F(lua_State* L, int i) { return luaToFloat(L, i); }
inline GLdouble D(lua_State* L, int i) { return luaToDouble(L, i); }
inline GLboolean B(lua_State* L, int i) { return luaToFlag(L, i) ? GL_TRUE : GL_FALSE; }

// glGenTexture and friends: one new name, pushed as a signed 32-bit value.
template <void (*Gen)(GLsizei, GLuint*)>
int genOneName(lua_State* L) {
    GLuint name = 0;
    Gen(1, &name);
    luaPushInt32(L, name);
    return 1;
}

// glDeleteTexture and friends: every argument is a name to delete.
template <void (*Delete)(GLsizei, const GLuint*)>
int deleteEachName(lua_State* L) {
    for (int i = 1, n = lua_gettop(L); i <= n; ++i) {
        GLuint name = U(L, i);
        Delete(1, &name);
    }
    return 0;
}

}  // namespace glargs
