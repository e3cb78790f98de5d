// gl table: the current value of a generic vertex attribute, by index or by the name
// a linked program gives it.
//
// Arguments follow luaconv.h. Nothing here owns a C++ object with a destructor, so
// luaL_error may longjmp out.
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>

#include "base/console.h"
#include "bindings.h"
#include "gl/glargs.h"
#include "lua/luahelpers.h"

namespace {

using namespace glargs;

// Argument 1 as an attribute index: a number is the index, a string an attribute of
// the program in use, looked up afresh at every call. Anything else, and a name
// with no program in use, is -1, which OpenGL rejects with an invalid-value error.
GLuint attribIndex(lua_State* L) {
    GLint index = -1;
    if (lua_type(L, 1) == LUA_TNUMBER) {
        index = luaToInt32(L, 1);
    } else if (lua_type(L, 1) == LUA_TSTRING) {
        GLhandleARB program = glGetHandleARB(GL_PROGRAM_OBJECT_ARB);
        if (program) index = glGetAttribLocationARB(program, lua_tostring(L, 1));
    }
    return static_cast<GLuint>(index);
}

int PF_glVertexAttrib1dvARB(lua_State* L) {
    int n = lua_gettop(L);
    if (n == 0) {
        con.addString("glVertexAttrib expect at least one param\n");
        return 0;
    }
    GLuint index = attribIndex(L);
    if (n == 2 && lua_istable(L, 2)) {
        int k = luaTableLength(L, 2);
        GLdouble v[4];
        if (k >= 1 && k <= 4) luaReadTable<double>(L, 2, v, k);
        switch (k) {
        case 1: glVertexAttrib1dvARB(index, v); return 0;
        case 2: glVertexAttrib2dvARB(index, v); return 0;
        case 3: glVertexAttrib3dvARB(index, v); return 0;
        case 4: glVertexAttrib4dvARB(index, v); return 0;
        default: {
            char line[96];
            std::snprintf(line, sizeof line,
                          "glVertexAttrib table parameter got an unknown size %d\n", k);
            con.addString(line);
            return 0;
        }
        }
    }
    switch (n) {
    case 2: glVertexAttrib1dARB(index, D(L, 2)); return 0;
    case 3: glVertexAttrib2dARB(index, D(L, 2), D(L, 3)); return 0;
    case 4: glVertexAttrib3dARB(index, D(L, 2), D(L, 3), D(L, 4)); return 0;
    case 5: glVertexAttrib4dARB(index, D(L, 2), D(L, 3), D(L, 4), D(L, 5)); return 0;
    default: return luaL_error(L, "expected table, 2, 3, 4, or 5 parameters");
    }
}

}  // namespace

void luaBindGL_ARB_vertex_program(lua_State* L) {
    lua_getglobal(L, "gl");
    lua_pushcfunction(L, PF_glVertexAttrib1dvARB);
    lua_setfield(L, -2, "glVertexAttrib");
    lua_pop(L, 1);
}
