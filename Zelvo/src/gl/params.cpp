// gl table rows: fog, light model, lights and materials, set the OpenGL way or from
// one table of named parameters.
#include <strings.h>

#include <GL/gl.h>

#include "bindings.h"
#include "lua/luahelpers.h"

namespace {

// Four (or three, padded with 0) floats of the table at idx.
void readFloats(lua_State* L, int idx, GLfloat out[4], int n) {
    out[3] = 0.0f;
    luaReadTable<float>(L, idx, out, n);
}

// The text of the key at idx for matching and messages, from a copy pushed on top so
// that lua_next still sees the key itself unchanged; null for a key that is neither
// a string nor a number, after raising the error of that case.
const char* keyText(lua_State* L, int idx) {
    // A number key passes this test too, so a plain list such as {5} reaches the callers as the
    // text "1" and ends in their unknown param error, which can then print it.
    int t = lua_type(L, idx);
    if (t != LUA_TSTRING && t != LUA_TNUMBER) {
        luaL_error(L, "found an unknown param type: %s", lua_typename(L, t));
        // luaL_error leaves by a jump and does not return, so callers may use the result without a
        // null check.
        return nullptr;
    }
    lua_pushvalue(L, idx);
    // The text belongs to the copy on the stack, so it stays valid until the caller pops that
    // copy. Callers therefore pop only after their last use of key.
    return lua_tostring(L, -1);
}

// Case is ignored, so "Mode" and "mode" name the same parameter. If a table holds both, both are
// applied and the one lua_next visits later wins.
bool is(const char* key, const char* name) { return strcasecmp(key, name) == 0; }

// Applies one fog pair (key at -2, value at -1).
void fogPair(lua_State* L) {
    const char* key = keyText(L, -2);
    // An absolute index, so it stays right whatever is pushed later. With the table at 1, the key
    // is at 2, the value at 3 and the copy at 4, which gives 4 - 1 = 3.
    int value = lua_gettop(L) - 1;  // below the key's copy
    if (is(key, "mode")) {
        glFogi(GL_FOG_MODE, luaToInt32(L, value));
    } else if (is(key, "density")) {
        glFogf(GL_FOG_DENSITY, luaToFloat(L, value));
    } else if (is(key, "start")) {
        glFogf(GL_FOG_START, luaToFloat(L, value));
    } else if (is(key, "end")) {
        glFogf(GL_FOG_END, luaToFloat(L, value));
    } else if (is(key, "index")) {
        glFogi(GL_FOG_INDEX, luaToInt32(L, value));
    } else if (is(key, "color")) {
        GLfloat v[4];
        readFloats(L, value, v, 4);
        glFogfv(GL_FOG_COLOR, v);
    } else {
        luaL_error(L, "found an unknown fog param: %s", key);
    }
    // Drops the key's copy, so that the caller finds the value on top again, pops it and leaves
    // the key for lua_next.
    lua_pop(L, 1);
}

// Applies one light model pair under the same stack contract as fogPair: key at -2 and value at -1
// on entry, and the same on return.
void lightModelPair(lua_State* L) {
    const char* key = keyText(L, -2);
    int value = lua_gettop(L) - 1;
    if (is(key, "ambient")) {
        GLfloat v[4];
        readFloats(L, value, v, 4);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, v);
    } else if (is(key, "localViewer")) {
        glLightModelf(GL_LIGHT_MODEL_LOCAL_VIEWER, luaToFloat(L, value));
    } else if (is(key, "twoSide") || is(key, "colorControl")) {
        glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, luaToFloat(L, value));
    } else {
        luaL_error(L, "found an unknown material param: %s", key);
    }
    lua_pop(L, 1);
}

// Applies one pair of a light's inner table. The name is looked for first among the single-float
// parameters, then among the four-float ones, and last among the two that need their own handling.
void lightPair(lua_State* L, GLenum light) {
    const char* key = keyText(L, -2);
    int value = lua_gettop(L) - 1;
    static const struct {
        const char* name;
        GLenum pname;
    } kScalars[] =
        {
            {"spotExponent", GL_SPOT_EXPONENT},
            {"spotCutoff", GL_SPOT_CUTOFF},
            {"constantAttenuation", GL_CONSTANT_ATTENUATION},
            {"linearAttenuation", GL_LINEAR_ATTENUATION},
            {"quadraticAttenuation", GL_QUADRATIC_ATTENUATION},
        },
      kVectors[] = {
          {"ambient", GL_AMBIENT},
          {"diffuse", GL_DIFFUSE},
          {"specular", GL_SPECULAR},
          {"position", GL_POSITION},
      };
    for (const auto& s : kScalars)
        if (is(key, s.name)) {
            glLightf(light, s.pname, luaToFloat(L, value));
            // Each early return has to pop the key's copy itself. Left on the stack, it would make
            // the caller's pop remove the wrong slot and lua_next continue from the value instead
            // of the key.
            lua_pop(L, 1);
            return;
        }
    for (const auto& s : kVectors)
        if (is(key, s.name)) {
            GLfloat v[4];
            readFloats(L, value, v, 4);
            glLightfv(light, s.pname, v);
            lua_pop(L, 1);
            return;
        }
    if (is(key, "spotDirection")) {
        GLfloat v[4];
        // OpenGL reads three floats for a spot direction, so only three are asked of the table.
        readFloats(L, value, v, 3);
        glLightfv(light, GL_SPOT_DIRECTION, v);
    } else if (is(key, "enable")) {
        // This switches the light itself on or off, since the GL_LIGHTi names are also
        // capabilities of glEnable.
        if (luaToFlag(L, value))
            glEnable(light);
        else
            glDisable(light);
    } else {
        luaL_error(L, "found an unknown param: %s", key);
    }
    lua_pop(L, 1);
}

// Applies one material pair to face, with the stack contract of fogPair. OpenGL itself checks the
// face value.
void materialPair(lua_State* L, GLenum face) {
    const char* key = keyText(L, -2);
    int value = lua_gettop(L) - 1;
    static const struct {
        const char* name;
        GLenum pname;
    } kVectors[] = {
        {"ambient", GL_AMBIENT},
        {"diffuse", GL_DIFFUSE},
        {"specular", GL_SPECULAR},
        {"emission", GL_EMISSION},
        {"ambientAndDiffuse", GL_AMBIENT_AND_DIFFUSE},
    };
    for (const auto& s : kVectors)
        if (is(key, s.name)) {
            GLfloat v[4];
            readFloats(L, value, v, 4);
            glMaterialfv(face, s.pname, v);
            lua_pop(L, 1);
            return;
        }
    if (is(key, "shininess")) {
        glMaterialf(face, GL_SHININESS, luaToFloat(L, value));
    } else if (is(key, "colorIndexes")) {
        GLfloat v[4];
        // GL_COLOR_INDEXES takes three values: the ambient, diffuse and specular indexes.
        readFloats(L, value, v, 3);
        glMaterialfv(face, GL_COLOR_INDEXES, v);
    } else {
        luaL_error(L, "found an unknown param: %s", key);
    }
    lua_pop(L, 1);
}

// The light a key of a glLight table names: GL_LIGHT0 plus the key read as a float
// and truncated.
GLenum lightOfKey(lua_State* L, int idx) {
    // lua_tonumber does not change the key in place, so a numeric string can be read here in the
    // middle of a lua_next walk.
    double key = lua_tonumber(L, idx);
    // The range test keeps the narrowing defined, as a double beyond float's range must not be
    // cast; NaN fails both comparisons and skips it. Rounding to float comes before truncation, so
    // 0.99999999999 becomes 1 and names GL_LIGHT1. The first entry of a plain list has key 1 and
    // so names GL_LIGHT1 as well; GL_LIGHT0 needs an explicit key 0.
    if (key > -1e30 && key < 1e30) key = static_cast<float>(key);
    return GL_LIGHT0 + static_cast<GLenum>(int32FromDouble(key));
}

// Vectors of the enum forms: arguments first .. first + 3, the missing ones 0.
void argFloats(lua_State* L, int first, int n, GLfloat out[4]) {
    out[3] = 0.0f;
    luaReadArgs<float>(L, first, out, n);
}

// The argument count picks the form: 1 is a table of named parameters, 2 is a pname with a number
// or a table of four, 5 is a pname with four numbers.
int PF_glFogf(lua_State* L) {
    int n = lua_gettop(L);
    if (n == 1) {
        if (!lua_istable(L, 1)) return luaL_error(L, "expected a table");
        lua_pushnil(L);
        // Pairs are applied as they are visited, in no fixed order, so an unknown key raises after
        // some of the others may already have taken effect.
        while (lua_next(L, 1)) {
            fogPair(L);
            lua_pop(L, 1);
        }
        return 0;
    }
    GLenum pname = static_cast<GLenum>(luaToInt32(L, 1));
    if (n == 2) {
        if (lua_istable(L, 2)) {
            int size = luaTableLength(L, 2);
            // Three values are not padded here: {1, 0, 0} raises with size 3.
            if (size != 4) return luaL_error(L, "param got an unknown sized table, size %d", size);
            GLfloat v[4];
            readFloats(L, 2, v, 4);
            glFogfv(pname, v);
        } else {
            glFogf(pname, luaToFloat(L, 2));
        }
        return 0;
    }
    if (n == 5) {
        GLfloat v[4];
        argFloats(L, 2, 4, v);
        glFogfv(pname, v);
        return 0;
    }
    return luaL_error(L, "expected table, 2, or 5 parameters");
}

int PF_glLightModelf(lua_State* L) {
    int n = lua_gettop(L);
    if (n == 1) {
        if (!lua_istable(L, 1)) return luaL_error(L, "expected a table");
        lua_pushnil(L);
        while (lua_next(L, 1)) {
            lightModelPair(L);
            lua_pop(L, 1);
        }
        return 0;
    }
    GLenum pname = static_cast<GLenum>(luaToInt32(L, 1));
    // Unlike glFog, this form takes a single number only; a vector has to come as four separate
    // arguments.
    if (n == 2) {
        glLightModelf(pname, luaToFloat(L, 2));
        return 0;
    }
    if (n == 5) {
        GLfloat v[4];
        argFloats(L, 2, 4, v);
        glLightModelfv(pname, v);
        return 0;
    }
    return luaL_error(L, "expected table, 2, or 5 parameters");
}

int PF_glLightf(lua_State* L) {
    int n = lua_gettop(L);
    if (n == 1) {
        if (!lua_istable(L, 1)) return luaL_error(L, "expected a table");
        lua_pushnil(L);
        while (lua_next(L, 1)) {
            // The light: a number or a numeric string.
            if (!lua_isnumber(L, -2))
                return luaL_error(L, "found an unknown param type: %s",
                                  lua_typename(L, lua_type(L, -2)));
            GLenum light = lightOfKey(L, -2);
            if (!lua_istable(L, -1)) return luaL_error(L, "expected a table");
            // The inner walk pushes its own key and value above this table, so it needs an
            // absolute index: outer key at 2, this table at 3, inner key at 4, inner value at 5.
            int params = lua_gettop(L);
            lua_pushnil(L);
            while (lua_next(L, params)) {
                lightPair(L, light);
                lua_pop(L, 1);
            }
            // The inner lua_next removed its last key when it returned 0, so the inner table is on
            // top again and this pop leaves the outer key.
            lua_pop(L, 1);
        }
        return 0;
    }
    GLenum light = static_cast<GLenum>(luaToInt32(L, 1));
    GLenum pname = static_cast<GLenum>(luaToInt32(L, 2));
    if (n == 3) {
        glLightf(light, pname, luaToFloat(L, 3));
        return 0;
    }
    if (n == 5 || n == 6) {
        GLfloat v[4];
        // Five arguments leave 5 - 2 = 3 values and a fourth of 0, as for a spot direction; six
        // leave all four.
        argFloats(L, 3, n - 2, v);
        glLightfv(light, pname, v);
        return 0;
    }
    return luaL_error(L, "expected table, 3, 5, or 6 parameters");
}

}  // namespace

// Applies the parameter table on top of the stack to one face.
void glMaterial_face(lua_State* L, int face) {
    if (!lua_istable(L, -1)) {
        luaL_error(L, "expected a table");
        return;
    }
    // Taken before the walk pushes anything, so it names the table throughout. The stack is left
    // as it was found, with the table still on top for the caller to pop.
    int params = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, params)) {
        materialPair(L, static_cast<GLenum>(face));
        lua_pop(L, 1);
    }
}

namespace {

int PF_glMaterialf(lua_State* L) {
    int n = lua_gettop(L);
    if (n == 1) {
        if (!lua_istable(L, 1)) return luaL_error(L, "expected a table");
        lua_pushnil(L);
        while (lua_next(L, 1)) {
            GLenum face = 0;
            int t = lua_type(L, -2);
            // The exact type decides here, unlike in glLight: the string "1" is taken as a face
            // name and raises, while the number 1 means the front. A list of two tables thus sets
            // front, then back by key.
            if (t == LUA_TNUMBER) {
                int32_t k = luaToInt32(L, -2);
                if (k == 1)
                    face = GL_FRONT;
                else if (k == 2)
                    face = GL_BACK;
                else
                    return luaL_error(L, "found an unknown material face number param: %d",
                                      static_cast<int>(k));
            } else if (t == LUA_TSTRING) {
                // The key is already a string, so lua_tostring converts nothing and the walk can
                // go on from it.
                const char* name = lua_tostring(L, -2);
                if (is(name, "front"))
                    face = GL_FRONT;
                else if (is(name, "back"))
                    face = GL_BACK;
                else if (is(name, "frontAndBack"))
                    face = GL_FRONT_AND_BACK;
                else
                    return luaL_error(L, "found an unknown material face string param: %s", name);
            } else {
                return luaL_error(L, "found an unknown param type: %s", lua_typename(L, t));
            }
            glMaterial_face(L, static_cast<int>(face));
            lua_pop(L, 1);
        }
        return 0;
    }
    GLenum face = static_cast<GLenum>(luaToInt32(L, 1));
    GLenum pname = static_cast<GLenum>(luaToInt32(L, 2));
    if (n == 3) {
        glMaterialf(face, pname, luaToFloat(L, 3));
        return 0;
    }
    if (n == 5 || n == 6) {
        GLfloat v[4];
        argFloats(L, 3, n - 2, v);
        glMaterialfv(face, pname, v);
        return 0;
    }
    return luaL_error(L, "expected table, 3, 5, or 6 parameters");
}

}  // namespace

// The table is handed to luaAddBindings without a count, so the null row has to stay last. The Lua
// names drop the f suffix because each function covers both the scalar and the vector call.
const luaL_Reg luaBindings_GL_params[] = {
    {"glFog", PF_glFogf},     {"glLightModel", PF_glLightModelf},
    {"glLight", PF_glLightf}, {"glMaterial", PF_glMaterialf},
    {nullptr, nullptr},
};
