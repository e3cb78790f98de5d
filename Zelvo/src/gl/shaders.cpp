// gl table: shader and program objects, their logs and locations, and the uniform
// setters: three by the shape of their arguments, one by the uniform's declared type.
//
// Arguments follow luaconv.h. No function here owns a C++ object with a destructor,
// so luaL_error may longjmp out of any of them; arrays whose size the script picks
// live in Lua userdata, which the collector frees whichever way the call ends.
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/console.h"
#include "bindings.h"
#include "gl/glargs.h"
#include "lua/luahelpers.h"

namespace {

using namespace glargs;

inline GLhandleARB H(lua_State* L, int i) { return static_cast<GLhandleARB>(luaToInt32(L, i)); }

void reportSize(const char* text, int size) {
    char line[128];
    std::snprintf(line, sizeof line, "%s%d\n", text, size);
    con.addString(line);
}

int raiseArgCount(lua_State* L) {
    return luaL_error(L, "expected table, 2, 3, 4, or 5 parameters");
}

// A program name of 0 (none in use) is never asked about: OpenGL would only record
// an error for it, and no location can be found there anyway.
GLint uniformLocationIn(GLhandleARB program, const char* name) {
    return program ? glGetUniformLocationARB(program, name) : -1;
}

// The location that argument 1 of a uniform setter names: a number is the location
// itself, a string a uniform of the program in use; anything else -1, which OpenGL
// ignores.
GLint uniformLocation(lua_State* L) {
    switch (lua_type(L, 1)) {
    case LUA_TNUMBER: return I(L, 1);
    case LUA_TSTRING:
        return uniformLocationIn(glGetHandleARB(GL_PROGRAM_OBJECT_ARB), lua_tostring(L, 1));
    default: return -1;
    }
}

// The active uniform behind a location: its type and how many elements can be set
// from there. OpenGL numbers active uniforms apart from their locations, so each
// active uniform (and, for an array, each element name[k]) is asked for its location
// until one matches; from element k of an array of size s, s - k elements remain.
// Built-in "gl_" state is no user uniform and is passed over. Type 0: none.
struct UniformAt {
    GLenum type = 0;
    GLint size = 0;
};

UniformAt activeUniformAt(GLhandleARB program, GLint location) {
    UniformAt found;
    if (program == 0 || location < 0) return found;
    GLint count = 0;
    glGetObjectParameterivARB(program, GL_OBJECT_ACTIVE_UNIFORMS_ARB, &count);
    enum { nameSize = 256 };
    for (GLint index = 0; index < count; ++index) {
        GLcharARB name[nameSize] = {0};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniformARB(program, static_cast<GLuint>(index), nameSize, &length, &size, &type,
                              name);
        if (length <= 0 || length >= nameSize) continue;
        name[length] = 0;
        if (std::strncmp(name, "gl_", 3) == 0) continue;
        if (size <= 1) {
            if (glGetUniformLocationARB(program, name) == location) return {type, 1};
            continue;
        }
        // Arrays report "name[0]" or "name"; the elements are "name[k]".
        if (length >= 3 && std::strcmp(name + length - 3, "[0]") == 0) name[length - 3] = 0;
        auto elementLocation = [&](GLint k) {
            char element[nameSize + 16];
            std::snprintf(element, sizeof element, "%s[%d]", name, static_cast<int>(k));
            return glGetUniformLocationARB(program, element);
        };
        // Drivers lay an array's elements out in sequence; when the first and last
        // say so, the element is found (or ruled out) with one more question
        // instead of one per element.
        GLint first = elementLocation(0), last = elementLocation(size - 1);
        if (first >= 0 && last - first == size - 1) {
            if (location < first || location > last) continue;
            GLint k = location - first;
            if (elementLocation(k) == location) return {type, size - k};
        }
        for (GLint k = 0; k < size; ++k)
            if (elementLocation(k) == location) return {type, size - k};
    }
    return found;
}

enum class UniformGroup { none, integer, floating, matrix };

// The group of a type code and its components per element (for a matrix: the side).
UniformGroup groupOf(GLenum type, int& components) {
    switch (type) {
    case GL_INT:
    case GL_BOOL_ARB:
    case GL_SAMPLER_1D_ARB:
    case GL_SAMPLER_2D_ARB:
    case GL_SAMPLER_3D_ARB:
    case GL_SAMPLER_CUBE_ARB:
    case GL_SAMPLER_1D_SHADOW_ARB:
    case GL_SAMPLER_2D_SHADOW_ARB: components = 1; return UniformGroup::integer;
    case GL_INT_VEC2_ARB:
    case GL_BOOL_VEC2_ARB: components = 2; return UniformGroup::integer;
    case GL_INT_VEC3_ARB:
    case GL_BOOL_VEC3_ARB: components = 3; return UniformGroup::integer;
    case GL_INT_VEC4_ARB:
    case GL_BOOL_VEC4_ARB: components = 4; return UniformGroup::integer;
    case GL_FLOAT: components = 1; return UniformGroup::floating;
    case GL_FLOAT_VEC2_ARB: components = 2; return UniformGroup::floating;
    case GL_FLOAT_VEC3_ARB: components = 3; return UniformGroup::floating;
    case GL_FLOAT_VEC4_ARB: components = 4; return UniformGroup::floating;
    case GL_FLOAT_MAT2_ARB: components = 2; return UniformGroup::matrix;
    case GL_FLOAT_MAT3_ARB: components = 3; return UniformGroup::matrix;
    case GL_FLOAT_MAT4_ARB: components = 4; return UniformGroup::matrix;
    default: components = 0; return UniformGroup::none;
    }
}

void uniformfv(GLint location, int components, GLsizei count, const GLfloat* v) {
    switch (components) {
    case 1: glUniform1fvARB(location, count, v); break;
    case 2: glUniform2fvARB(location, count, v); break;
    case 3: glUniform3fvARB(location, count, v); break;
    case 4: glUniform4fvARB(location, count, v); break;
    default: assert(!"uniformfv components"); break;
    }
}

void uniformiv(GLint location, int components, GLsizei count, const GLint* v) {
    switch (components) {
    case 1: glUniform1ivARB(location, count, v); break;
    case 2: glUniform2ivARB(location, count, v); break;
    case 3: glUniform3ivARB(location, count, v); break;
    case 4: glUniform4ivARB(location, count, v); break;
    default: assert(!"uniformiv components"); break;
    }
}

void uniformMatrix(GLint location, int side, GLsizei count, const GLfloat* v) {
    switch (side) {
    case 2: glUniformMatrix2fvARB(location, count, GL_FALSE, v); break;
    case 3: glUniformMatrix3fvARB(location, count, GL_FALSE, v); break;
    case 4: glUniformMatrix4fvARB(location, count, GL_FALSE, v); break;
    default: assert(!"uniformMatrix side"); break;
    }
}

// The side of the square matrix a table of that length holds, or 0.
int matrixSide(int length) {
    switch (length) {
    case 4: return 2;
    case 9: return 3;
    case 16: return 4;
    default: return 0;
    }
}

// Pushes a block of `count` values of T read from the table at idx: t[1] .. t[#t]
// as far as they go, zeros after. The block is a userdata left on the stack.
template <typename T>
T* pushExactly(lua_State* L, int idx, int count) {
    T* v =
        static_cast<T*>(lua_newuserdata(L, sizeof(T) * static_cast<size_t>(count > 0 ? count : 1)));
    std::memset(v, 0, sizeof(T) * static_cast<size_t>(count > 0 ? count : 1));
    int length = luaTableLength(L, idx);
    luaReadTable<T>(L, idx, v, length < count ? length : count);
    return v;
}

// ---- objects

int PF_glAttachObjectARB(lua_State* L) {
    glAttachObjectARB(H(L, 1), H(L, 2));
    return 0;
}
int PF_glCompileShaderARB(lua_State* L) {
    glCompileShaderARB(H(L, 1));
    return 0;
}
int PF_glCreateProgramObjectARB(lua_State* L) {
    luaPushInt32(L, glCreateProgramObjectARB());
    return 1;
}
int PF_glCreateShaderObjectARB(lua_State* L) {
    luaPushInt32(L, glCreateShaderObjectARB(E(L, 1)));
    return 1;
}
int PF_glDeleteObjectARB(lua_State* L) {
    glDeleteObjectARB(H(L, 1));
    return 0;
}
int PF_glDetachObjectARB(lua_State* L) {
    glDetachObjectARB(H(L, 1), H(L, 2));
    return 0;
}
int PF_glGetHandleARB(lua_State* L) {
    luaPushInt32(L, glGetHandleARB(E(L, 1)));
    return 1;
}
int PF_glGetObjectParameterivARB(lua_State* L) {
    GLint value = 0;
    glGetObjectParameterivARB(H(L, 1), E(L, 2), &value);
    luaPushInt32(L, static_cast<uint32_t>(value));
    return 1;
}
int PF_glLinkProgramARB(lua_State* L) {
    glLinkProgramARB(H(L, 1));
    return 0;
}
int PF_glUseProgramObjectARB(lua_State* L) {
    glUseProgramObjectARB(H(L, 1));
    return 0;
}
int PF_glValidateProgramARB(lua_State* L) {
    glValidateProgramARB(H(L, 1));
    return 0;
}

int PF_glGetInfoLogARB(lua_State* L) {
    GLhandleARB object = H(L, 1);
    GLint length = 0;
    glGetObjectParameterivARB(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    if (length <= 0) {
        lua_pushnil(L);
        return 1;
    }
    // One byte more than OpenGL is told, so the text ends with a NUL whatever it writes.
    size_t bytes = static_cast<size_t>(length) + 1;
    GLcharARB* log = static_cast<GLcharARB*>(lua_newuserdata(L, bytes));
    std::memset(log, 0, bytes);
    GLsizei written = 0;
    glGetInfoLogARB(object, length, &written, log);
    lua_pushstring(L, log);
    return 1;
}

// Without text there is nothing OpenGL may be handed, so nothing is called.
int PF_glShaderSourceARB(lua_State* L) {
    int type = lua_type(L, 2);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) {
        con.addString("glShaderSource expected a string for its second param\n");
        return 0;
    }
    const GLcharARB* text = lua_tostring(L, 2);
    glShaderSourceARB(H(L, 1), 1, &text, nullptr);
    return 0;
}

int PF_glGetUniformLocationARB(lua_State* L) {
    if (!lua_isstring(L, 2)) {
        con.addString("glGetUniformLocation expected a string for its second param\n");
        return 0;
    }
    luaPushInt32(L, static_cast<uint32_t>(glGetUniformLocationARB(H(L, 1), lua_tostring(L, 2))));
    return 1;
}

int PF_glGetAttribLocationARB(lua_State* L) {
    if (!lua_isstring(L, 2)) {
        con.addString("glGetAttribLocation expected a string for its second param\n");
        return 0;
    }
    luaPushInt32(L, static_cast<uint32_t>(glGetAttribLocationARB(H(L, 1), lua_tostring(L, 2))));
    return 1;
}

// ---- the forms the uniform setters share

// One value, 2 to 4 values, or one vector whose length picks the call; a table of
// another length writes unknownSize and its length to the console.
int setVector(lua_State* L, int n, GLint location, bool integer, const char* unknownSize) {
    if (n == 2 && lua_istable(L, 2)) {
        int k = luaTableLength(L, 2);
        if (k < 1 || k > 4) {
            reportSize(unknownSize, k);
            return 0;
        }
        if (integer) {
            GLint v[4];
            luaReadTable<int>(L, 2, v, k);
            uniformiv(location, k, 1, v);
        } else {
            GLfloat v[4];
            luaReadTable<float>(L, 2, v, k);
            uniformfv(location, k, 1, v);
        }
        return 0;
    }
    if (integer) {
        switch (n) {
        case 2: glUniform1iARB(location, I(L, 2)); return 0;
        case 3: glUniform2iARB(location, I(L, 2), I(L, 3)); return 0;
        case 4: glUniform3iARB(location, I(L, 2), I(L, 3), I(L, 4)); return 0;
        case 5: glUniform4iARB(location, I(L, 2), I(L, 3), I(L, 4), I(L, 5)); return 0;
        default: return raiseArgCount(L);
        }
    }
    switch (n) {
    case 2: glUniform1fARB(location, F(L, 2)); return 0;
    case 3: glUniform2fARB(location, F(L, 2), F(L, 3)); return 0;
    case 4: glUniform3fARB(location, F(L, 2), F(L, 3), F(L, 4)); return 0;
    case 5: glUniform4fARB(location, F(L, 2), F(L, 3), F(L, 4), F(L, 5)); return 0;
    default: return raiseArgCount(L);
    }
}

// Integer and float groups: setVector's forms, or a table that sets a whole array from
// the named element on.
int setTypedVector(lua_State* L, int n, GLint location, bool integer, int components, GLint size) {
    if (n == 2 && lua_istable(L, 2) && size > 1) {
        int count = static_cast<int>(size) * components;
        if (integer)
            uniformiv(location, components, size, pushExactly<int>(L, 2, count));
        else
            uniformfv(location, components, size, pushExactly<float>(L, 2, count));
        return 0;
    }
    return setVector(L, n, location, integer,
                     integer ? "glUniform table parameter got an unknown size "
                             : "glUniformf table parameter got an unknown size ");
}

// A matrix uniform: a table of 4, 9 or 16 numbers picks the call; with size > 1, a table
// sets a whole array of side x side matrices from the named element on.
int setTypedMatrix(lua_State* L, int n, GLint location, int side, GLint size) {
    if (n != 2 || !lua_istable(L, 2)) return luaL_error(L, "expected uniform, table parameters");
    if (size > 1) {
        int count = static_cast<int>(size) * side * side;
        uniformMatrix(location, side, size, pushExactly<float>(L, 2, count));
        return 0;
    }
    int length = luaTableLength(L, 2);
    int tableSide = matrixSide(length);
    if (tableSide == 0) {
        reportSize("glUniformMatrix table parameter got an unknown size ", length);
        return 0;
    }
    GLfloat m[16];
    luaReadTable<float>(L, 2, m, length);
    uniformMatrix(location, tableSide, 1, m);
    return 0;
}

// ---- uniforms by the shape of the arguments

int PF_glUniform1fvARB(lua_State* L) {
    int n = lua_gettop(L);
    if (n == 0) {
        con.addString("glUniformf expect at least one param\n");
        return 0;
    }
    return setVector(L, n, uniformLocation(L), false,
                     "glUniformf table parameter got an unknown size ");
}

int PF_glUniform1ivARB(lua_State* L) {
    int n = lua_gettop(L);
    if (n == 0) {
        con.addString("glUniformi expect at least one param\n");
        return 0;
    }
    return setVector(L, n, uniformLocation(L), true,
                     "glUniformi table parameter got an unknown size ");
}

int PF_glUniformMatrix2fvARB(lua_State* L) {
    int n = lua_gettop(L);
    if (n == 0) {
        con.addString("glUniformMatrix expect at least one param\n");
        return 0;
    }
    return setTypedMatrix(L, n, uniformLocation(L), 0, 1);
}

// ---- the uniform setter by declared type

int PF_glUniform1fARB(lua_State* L) {
    int n = lua_gettop(L);
    if (n == 0) {
        con.addString("glUniform expect at least one param\n");
        return 0;
    }
    GLhandleARB program = glGetHandleARB(GL_PROGRAM_OBJECT_ARB);
    GLint location = -1;
    if (lua_type(L, 1) == LUA_TNUMBER)
        location = I(L, 1);
    else if (lua_type(L, 1) == LUA_TSTRING)
        location = uniformLocationIn(program, lua_tostring(L, 1));
    UniformAt uniform = activeUniformAt(program, location);
    int components = 0;
    switch (groupOf(uniform.type, components)) {
    case UniformGroup::integer:
        return setTypedVector(L, n, location, true, components, uniform.size);
    case UniformGroup::floating:
        return setTypedVector(L, n, location, false, components, uniform.size);
    case UniformGroup::matrix: return setTypedMatrix(L, n, location, components, uniform.size);
    case UniformGroup::none: return 0;
    }
    return 0;
}

const luaL_Reg shaderObjectFunctions[] = {
    {"glAttachObject", PF_glAttachObjectARB},
    {"glCompileShader", PF_glCompileShaderARB},
    {"glCreateProgramObject", PF_glCreateProgramObjectARB},
    {"glCreateShaderObject", PF_glCreateShaderObjectARB},
    {"glDeleteObject", PF_glDeleteObjectARB},
    {"glDetachObject", PF_glDetachObjectARB},
    {"glGetHandle", PF_glGetHandleARB},
    {"glGetInfoLog", PF_glGetInfoLogARB},
    {"glGetObjectParameter", PF_glGetObjectParameterivARB},
    {"glGetUniformLocation", PF_glGetUniformLocationARB},
    {"glLinkProgram", PF_glLinkProgramARB},
    {"glShaderSource", PF_glShaderSourceARB},
    {"glUniform", PF_glUniform1fARB},
    {"glUniformf", PF_glUniform1fvARB},
    {"glUniformi", PF_glUniform1ivARB},
    {"glUniformMatrix", PF_glUniformMatrix2fvARB},
    {"glUseProgramObject", PF_glUseProgramObjectARB},
    {"glValidateProgram", PF_glValidateProgramARB},
    {nullptr, nullptr},
};

const GLConstant shaderObjectConstants[] = {
    {"GL_PROGRAM_OBJECT", GL_PROGRAM_OBJECT_ARB},
    {"GL_OBJECT_TYPE", GL_OBJECT_TYPE_ARB},
    {"GL_OBJECT_SUBTYPE", GL_OBJECT_SUBTYPE_ARB},
    {"GL_OBJECT_DELETE_STATUS", GL_OBJECT_DELETE_STATUS_ARB},
    {"GL_OBJECT_COMPILE_STATUS", GL_OBJECT_COMPILE_STATUS_ARB},
    {"GL_OBJECT_LINK_STATUS", GL_OBJECT_LINK_STATUS_ARB},
    {"GL_OBJECT_VALIDATE_STATUS", GL_OBJECT_VALIDATE_STATUS_ARB},
    {"GL_OBJECT_INFO_LOG_LENGTH", GL_OBJECT_INFO_LOG_LENGTH_ARB},
    {"GL_OBJECT_ATTACHED_OBJECTS", GL_OBJECT_ATTACHED_OBJECTS_ARB},
    {"GL_OBJECT_ACTIVE_UNIFORMS", GL_OBJECT_ACTIVE_UNIFORMS_ARB},
    {"GL_OBJECT_ACTIVE_UNIFORM_MAX_LENGTH", GL_OBJECT_ACTIVE_UNIFORM_MAX_LENGTH_ARB},
    {"GL_OBJECT_SHADER_SOURCE_LENGTH", GL_OBJECT_SHADER_SOURCE_LENGTH_ARB},
    {"GL_SHADER_OBJECT", GL_SHADER_OBJECT_ARB},
    {"GL_FLOAT_VEC2", GL_FLOAT_VEC2_ARB},
    {"GL_FLOAT_VEC3", GL_FLOAT_VEC3_ARB},
    {"GL_FLOAT_VEC4", GL_FLOAT_VEC4_ARB},
    {"GL_INT_VEC2", GL_INT_VEC2_ARB},
    {"GL_INT_VEC3", GL_INT_VEC3_ARB},
    {"GL_INT_VEC4", GL_INT_VEC4_ARB},
    {"GL_BOOL", GL_BOOL_ARB},
    {"GL_BOOL_VEC2", GL_BOOL_VEC2_ARB},
    {"GL_BOOL_VEC3", GL_BOOL_VEC3_ARB},
    {"GL_BOOL_VEC4", GL_BOOL_VEC4_ARB},
    {"GL_FLOAT_MAT2", GL_FLOAT_MAT2_ARB},
    {"GL_FLOAT_MAT3", GL_FLOAT_MAT3_ARB},
    {"GL_FLOAT_MAT4", GL_FLOAT_MAT4_ARB},
    {"GL_SAMPLER_1D", GL_SAMPLER_1D_ARB},
    {"GL_SAMPLER_2D", GL_SAMPLER_2D_ARB},
    {"GL_SAMPLER_3D", GL_SAMPLER_3D_ARB},
    {"GL_SAMPLER_CUBE", GL_SAMPLER_CUBE_ARB},
    {"GL_SAMPLER_1D_SHADOW", GL_SAMPLER_1D_SHADOW_ARB},
    {"GL_SAMPLER_2D_SHADOW", GL_SAMPLER_2D_SHADOW_ARB},
    {"GL_SAMPLER_2D_RECT", GL_SAMPLER_2D_RECT_ARB},
    {"GL_SAMPLER_2D_RECT_SHADOW", GL_SAMPLER_2D_RECT_SHADOW_ARB},
};

}  // namespace

void luaBindGL_ARB_vertex_shader(lua_State* L) {
    lua_getglobal(L, "gl");
    lua_pushcfunction(L, PF_glGetAttribLocationARB);
    lua_setfield(L, -2, "glGetAttribLocation");
    lua_pop(L, 1);
}

void luaBindGL_ARB_shader_objects(lua_State* L) {
    lua_getglobal(L, "gl");
    luaAddBindings(L, shaderObjectFunctions);
    for (const GLConstant& c : shaderObjectConstants) {
        luaPushInt32(L, c.value);
        lua_setfield(L, -2, c.name);
    }
    lua_pop(L, 1);
}
