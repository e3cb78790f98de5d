// What a script sees of the bulk-data wrappers of gl: named-parameter tables, pixel
// uploads and read-backs, client arrays and indexed draws, selection and feedback,
// and the hostile inputs none of them may crash on.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bindings.h"
#include "gl_window.h"
#include "gl/glstorage.h"
#include "lua_state.h"

namespace {

constexpr int kSize = 64;

// One window and context for the whole executable.
zt::GLWindow& window() {
    // Built at the first call, from the fixture's SetUp, and kept until the process exits. Later
    // tests get this same context, so OpenGL state that a test leaves behind is visible to the
    // next one unless SetUp resets it.
    static zt::GLWindow w(kSize, kSize);
    return w;
}

// Test-only Lua functions: what OpenGL holds, read back in C into client memory
// (with no pack buffer bound for the moment).
struct ClientPack {
    // The pack buffer bound at construction, put back by the destructor so that a script with a
    // bound buffer doesn't notice the helper.
    GLint buffer = 0;
    ClientPack() {
        glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &buffer);
        // While a pack buffer is bound, glGetTexImage and glReadPixels take their pointer argument
        // as an offset into that buffer; binding 0 makes it a plain address again. Row length and
        // the skip values are not changed here, so the helpers rely on those being 0 when a
        // snippet calls them.
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
    }
    ~ClientPack() {
        // Sets OpenGL's default of 4 and not the value found at construction: after a call of
        // texBytes or pixelBytes the pack alignment is 4, whatever it was before.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(buffer));
    }
};

int texBytes(lua_State* L) {  // texBytes(target, level): level as RGBA bytes
    GLenum target = static_cast<GLenum>(lua_tointeger(L, 1));
    GLint level = static_cast<GLint>(lua_tointeger(L, 2));
    GLint w = 0, h = 0, d = 0;
    glGetTexLevelParameteriv(target, level, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(target, level, GL_TEXTURE_HEIGHT, &h);
    glGetTexLevelParameteriv(target, level, GL_TEXTURE_DEPTH, &d);
    // Four bytes for a texel, so a level of 2 x 2 x 4 gives 64. One- and two-dimensional levels
    // report 1 for the dimensions they lack. A level without an image reports width 0, which makes
    // n 0 and the result an empty string. The first operand is widened to size_t, so the whole
    // product is computed in that type.
    size_t n = static_cast<size_t>(w) * h * d * 4;
    // Scratch space the Lua state owns: a Lua error may cut this function short.
    char* bytes = static_cast<char*>(lua_newuserdata(L, n ? n : 1));
    {
        // The inner block ends the guard before lua_pushlstring, which can raise a memory error.
        // Where Lua raises errors with longjmp, a guard still alive at that point would not run
        // its destructor, and the script's pack buffer would stay unbound.
        ClientPack pack;
        glGetTexImage(target, level, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
    }
    lua_pushlstring(L, bytes, n);
    return 1;
}

int pixelBytes(lua_State* L) {  // pixelBytes(x, y): the back buffer's RGBA there
    // Starts at zero so that the four results are defined even where OpenGL refuses the read and
    // writes nothing.
    unsigned char px[4] = {0, 0, 0, 0};
    {
        ClientPack pack;
        glReadPixels(static_cast<GLint>(lua_tointeger(L, 1)),
                     static_cast<GLint>(lua_tointeger(L, 2)), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    }
    // These are integers from 0 to 255, unlike the fractions from 0 to 1 in the table that
    // gl.glReadPixels gives a script.
    for (int i = 0; i < 4; ++i) lua_pushinteger(L, px[i]);
    return 4;
}

int nowhere(lua_State* L) {  // a light userdata holding an address nobody owns
    // The number becomes the address itself: nowhere(4096) gives a pointer that must not be read,
    // nowhere(0) gives null. The upload cases pass both to see that the binding refuses them
    // before OpenGL reads through them.
    lua_pushlightuserdata(L, reinterpret_cast<void*>(static_cast<uintptr_t>(lua_tointeger(L, 1))));
    return 1;
}

int floats(lua_State* L) {  // floats(pname, n): glGetFloatv as n numbers
    // Sixteen floats are enough for a 4 x 4 matrix. The loop reads v[i] without a bound, so n must
    // be at most 16; entries that glGetFloatv doesn't write come back as 0.
    GLfloat v[16] = {0};
    int n = static_cast<int>(lua_tointeger(L, 2));
    glGetFloatv(static_cast<GLenum>(lua_tointeger(L, 1)), v);
    for (int i = 0; i < n; ++i) lua_pushnumber(L, v[i]);
    return n;
}

int lightFloats(lua_State* L) {  // lightFloats(light, pname, n)
    // Room for the longest light parameters, the colours and the position, so n must be at most 4.
    GLfloat v[4] = {0};
    int n = static_cast<int>(lua_tointeger(L, 3));
    glGetLightfv(static_cast<GLenum>(lua_tointeger(L, 1)), static_cast<GLenum>(lua_tointeger(L, 2)),
                 v);
    for (int i = 0; i < n; ++i) lua_pushnumber(L, v[i]);
    return n;
}

int materialFloats(lua_State* L) {  // materialFloats(face, pname, n)
    GLfloat v[4] = {0};
    int n = static_cast<int>(lua_tointeger(L, 3));
    // OpenGL answers for one face here, GL_FRONT or GL_BACK, and refuses GL_FRONT_AND_BACK. A
    // snippet may set both faces in one call but has to read them separately.
    glGetMaterialfv(static_cast<GLenum>(lua_tointeger(L, 1)),
                    static_cast<GLenum>(lua_tointeger(L, 2)), v);
    for (int i = 0; i < n; ++i) lua_pushnumber(L, v[i]);
    return n;
}

int integer(lua_State* L) {  // integer(pname): glGetIntegerv
    GLint v = 0;
    // The result goes to the address of a single GLint, so pname must name state with one value.
    // GL_VIEWPORT, for instance, has four and would write past v.
    glGetIntegerv(static_cast<GLenum>(lua_tointeger(L, 1)), &v);
    lua_pushinteger(L, v);
    return 1;
}

int glError(lua_State* L) {  // the pending OpenGL error, cleared
    // glGetError clears the flag it returns, so after one error a second call gives 0. Snippets
    // use this to check for an expected error and to consume it in the same step.
    lua_pushinteger(L, glGetError());
    return 1;
}

// Shared Lua helpers of the snippets.
const char* const kPrelude = R"(
function check(cond, ...) if not cond then error(string.format(...), 2) end end
function near(a, b, eps) return math.abs(a - b) <= (eps or 1e-6) end
function bytes(...) local t = {...} local s = {} for i = 1, #t do s[i] = string.char(t[i]) end return table.concat(s) end
function hex(s) return (s:gsub('.', function(c) return string.format('%02x', c:byte()) end)) end
function ortho()
  gl.glMatrixMode(gl.GL_PROJECTION) gl.glLoadIdentity() gl.glOrtho(0, 64, 0, 64, -1, 1)
  gl.glMatrixMode(gl.GL_MODELVIEW) gl.glLoadIdentity()
end
function newTexture(target)
  local t = gl.glGenTexture()
  gl.glBindTexture(target, t)
  gl.glTexParameter(target, gl.GL_TEXTURE_MIN_FILTER, gl.GL_NEAREST)
  gl.glTexParameter(target, gl.GL_TEXTURE_MAG_FILTER, gl.GL_NEAREST)
  return t
end
)";

class GLData : public ::testing::Test {
protected:
    void SetUp() override {
        zt::GLWindow& w = window();
        ASSERT_TRUE(w.ok()) << "no OpenGL window: " << w.error();
        L = zt::newStateWithTables();
        luaBind(L);
        static const luaL_Reg helpers[] = {
            {"texBytes", texBytes},       {"pixelBytes", pixelBytes},
            {"nowhere", nowhere},         {"floats", floats},
            {"lightFloats", lightFloats}, {"materialFloats", materialFloats},
            {"integer", integer},         {"glError", glError},
            {nullptr, nullptr},
        };
        for (const luaL_Reg* r = helpers; r->name; ++r) lua_register(L, r->name, r->func);
        // The prelude defines the Lua globals that the snippets call. Its check raises the error
        // at level 2, so a failed condition is reported at the snippet's line that called check
        // and not inside the prelude.
        ASSERT_EQ(run(kPrelude), "");
        ASSERT_EQ(lua_gettop(L), 0);
        glViewport(0, 0, kSize, kSize);
        // Snippets switch these on in the shared context, and one that stops at a failed check
        // skips its own cleanup. Turning them off here keeps such a failure from spoiling the
        // pixels of the following tests.
        glDisable(GL_LIGHTING);
        glDisable(GL_FOG);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glColor4f(1, 1, 1, 1);
        // The pixel-store state lives in the shared context: start each test from
        // OpenGL's defaults.
        const GLenum store[] = {GL_PACK_ROW_LENGTH,    GL_PACK_SKIP_ROWS,     GL_PACK_SKIP_PIXELS,
                                GL_PACK_SKIP_IMAGES,   GL_PACK_IMAGE_HEIGHT,  GL_UNPACK_ROW_LENGTH,
                                GL_UNPACK_SKIP_ROWS,   GL_UNPACK_SKIP_PIXELS, GL_UNPACK_SKIP_IMAGES,
                                GL_UNPACK_IMAGE_HEIGHT};
        for (GLenum name : store) glPixelStorei(name, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // glGetError hands out one flag at a time, so it is called until none is left. This
        // matters to the snippets that expect glError() to be 0 and to wrappers that raise an
        // error when one is already pending.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override {
        // TearDown runs even when SetUp stopped at a failed assertion, and without a window L is
        // still null.
        if (L) lua_close(L);
    }

    std::string run(const std::string& code) { return zt::runChunk(L, code); }

    lua_State* L = nullptr;
};

// ---------------------------------------------------------------- named parameters

TEST_F(GLData, FogTableSetsEachNamedParameter) {
    // Fog takes three call forms: a table of names, a parameter with one value or table, and a
    // parameter with four numbers. Names match in either case (mode, DENSITY), and "end" needs
    // brackets because it is a Lua keyword. The compared values, such as 0.25 and 0.5, are exact
    // in a float, so == is enough. The colour {0, 1, 0, 1} is replaced by 1, 0, 1, 0 before the
    // read, so for that form the test shows just that it raises no error.
    ASSERT_EQ(run(R"(
      gl.glFog({mode = gl.GL_LINEAR, start = 1, ["end"] = 10, DENSITY = 0.25, COLOR = {0.5, 0.25, 1, 1}})
      check(integer(gl.GL_FOG_MODE) == gl.GL_LINEAR, "mode")
      check(floats(gl.GL_FOG_START, 1) == 1 and floats(gl.GL_FOG_END, 1) == 10, "start/end")
      check(floats(gl.GL_FOG_DENSITY, 1) == 0.25, "density")
      local r, g, b, a = floats(gl.GL_FOG_COLOR, 4)
      check(r == 0.5 and g == 0.25 and b == 1 and a == 1, "color %g %g %g %g", r, g, b, a)
      gl.glFog(gl.GL_FOG_DENSITY, 0.5)
      check(floats(gl.GL_FOG_DENSITY, 1) == 0.5, "glFogf")
      gl.glFog(gl.GL_FOG_COLOR, {0, 1, 0, 1})
      gl.glFog(gl.GL_FOG_COLOR, 1, 0, 1, 0)
      local r, g, b, a = floats(gl.GL_FOG_COLOR, 4)
      check(r == 1 and g == 0 and b == 1 and a == 0, "five-argument form")
    )"),
              "");
}

TEST_F(GLData, LightAndMaterialTables) {
    // The keys of a light table count from GL_LIGHT0: 0 or "0" is light 0 and 1 is light 1, which
    // is why the list {{enable = true}} reaches GL_LIGHT1. With three colour numbers, glLight and
    // glMaterial pass 0 as the fourth, so alpha reads back 0 and not 1. A value of true for
    // localViewer counts as the number 0 and leaves the setting off. In a material table the key 2
    // names the back face: the emission checks find 1 on the back and 0 on the front.
    ASSERT_EQ(run(R"(
      gl.glLight({[0] = {enable = true, position = {0, 0, 1, 0}, spotDirection = {0, 0, -1},
                         diffuse = {1, 0.5, 0.25, 1}, linearAttenuation = 2}})
      check(gl.glIsEnabled(gl.GL_LIGHT0), "light 0 on")
      local x, y, z, w = lightFloats(gl.GL_LIGHT0, gl.GL_SPOT_DIRECTION, 3)
      check(x == 0 and y == 0 and z == -1, "spot direction")
      local r, g, b = lightFloats(gl.GL_LIGHT0, gl.GL_DIFFUSE, 3)
      check(r == 1 and g == 0.5 and b == 0.25, "diffuse")
      check(lightFloats(gl.GL_LIGHT0, gl.GL_LINEAR_ATTENUATION, 1) == 2, "attenuation")
      gl.glLight({{enable = true}})            -- a list: key 1 is GL_LIGHT1
      check(gl.glIsEnabled(gl.GL_LIGHT1), "light 1 on")
      gl.glLight({["0"] = {enable = false}})   -- a numeric string names a light too
      check(not gl.glIsEnabled(gl.GL_LIGHT0), "light 0 off")
      gl.glLight(gl.GL_LIGHT0, gl.GL_DIFFUSE, 1, 0, 0)
      local r, g, b, a = lightFloats(gl.GL_LIGHT0, gl.GL_DIFFUSE, 4)
      check(r == 1 and a == 0, "three values pass alpha 0")

      gl.glLightModel({localViewer = true})
      check(integer(gl.GL_LIGHT_MODEL_LOCAL_VIEWER) == 0, "a boolean reads 0")
      gl.glLightModel({localViewer = 1, colorControl = 1, ambient = {0.5, 0.5, 0.5, 1}})
      check(integer(gl.GL_LIGHT_MODEL_LOCAL_VIEWER) == 1, "local viewer")
      check(integer(gl.GL_LIGHT_MODEL_TWO_SIDE) == 1, "colorControl sets two-side")
      check(floats(gl.GL_LIGHT_MODEL_AMBIENT, 1) == 0.5, "ambient")

      gl.glMaterial({front = {shininess = 20, ambientAndDiffuse = {0.5, 0.5, 0.5, 1}}, [2] = {emission = {1, 0, 0, 1}}})
      check(materialFloats(gl.GL_FRONT, gl.GL_SHININESS, 1) == 20, "shininess")
      check(materialFloats(gl.GL_FRONT, gl.GL_DIFFUSE, 1) == 0.5, "ambient and diffuse")
      check(materialFloats(gl.GL_BACK, gl.GL_EMISSION, 1) == 1, "back emission")
      check(materialFloats(gl.GL_FRONT, gl.GL_EMISSION, 1) == 0, "front emission untouched")
      gl.glMaterial(gl.GL_FRONT_AND_BACK, gl.GL_AMBIENT_AND_DIFFUSE, 1, 0, 0)
      local r, g, b, a = materialFloats(gl.GL_FRONT, gl.GL_DIFFUSE, 4)
      check(r == 1 and a == 0, "material alpha 0")
    )"),
              "");
}

TEST_F(GLData, NamedParameterErrors) {
    struct Case {
        const char* code;
        const char* error;
    };
    // Each error is a fragment that may stand anywhere in the message, but it must match letter
    // for letter, so a message reworded in the binding has to be reworded here too. The argument
    // count picks the form: glLight with four arguments fits none of table, 3, 5 or 6 and is
    // refused, while glFog(gl.GL_FOG_COLOR, {1, 2, 3}) has a valid count and fails on the size of
    // its table.
    const Case cases[] = {
        {"gl.glFog(5)", "expected a table"},
        {"gl.glFog(1, 2, 3)", "expected table, 2, or 5 parameters"},
        {"gl.glFog(gl.GL_FOG_COLOR, {1, 2, 3})", "param got an unknown sized table, size 3"},
        {"gl.glFog({fuzz = 1})", "found an unknown fog param: fuzz"},
        {"gl.glFog({[true] = 1})", "found an unknown param type: boolean"},
        {"gl.glFog({[7] = 1})", "found an unknown fog param: 7"},
        {"gl.glLightModel({fuzz = 1})", "found an unknown material param: fuzz"},
        {"gl.glLightModel(1, 2, 3)", "expected table, 2, or 5 parameters"},
        {"gl.glLight(gl.GL_LIGHT0, gl.GL_DIFFUSE, 1, 0)", "expected table, 3, 5, or 6 parameters"},
        {"gl.glLight({x = {}})", "found an unknown param type: string"},
        {"gl.glLight({[0] = 5})", "expected a table"},
        {"gl.glLight({[0] = {fuzz = 1}})", "found an unknown param: fuzz"},
        {"gl.glMaterial({[3] = {}})", "found an unknown material face number param: 3"},
        {"gl.glMaterial({side = {}})", "found an unknown material face string param: side"},
        {"gl.glMaterial({[{}] = {}})", "found an unknown param type: table"},
        {"gl.glMaterial({front = {fuzz = 1}})", "found an unknown param: fuzz"},
        {"gl.glMaterial({front = 1})", "expected a table"},
        {"gl.glMaterial(1, 2)", "expected table, 3, 5, or 6 parameters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::string err = run(c.code);
        EXPECT_NE(err.find(c.error), std::string::npos) << err;
    }
    // The pairs before the offending one stay applied.
    std::string err = run("gl.glFog({density = 0.125}) gl.glFog({fuzz = 1})");
    EXPECT_NE(err.find("found an unknown fog param: fuzz"), std::string::npos);
    GLfloat density = 0;
    glGetFloatv(GL_FOG_DENSITY, &density);
    // 0.125 is a power of two, so the script's double and OpenGL's float are equal and the
    // comparison needs no tolerance.
    EXPECT_EQ(density, 0.125f);
}

// A lit quad takes its light's colour; fog then blends it toward the fog colour by
// the linear factor its depth gives.
TEST_F(GLData, LitAndFoggedQuadPixels) {
    // ortho() comes first because OpenGL transforms a light's position by the current modelview
    // matrix, which has to be the identity here. The position's fourth value 0 makes the light
    // directional along z, straight onto the normal (0, 0, 1), so the diffuse term is full red and
    // the zero ambient, specular and emission colours add nothing. For the fog, the factor is (end
    // - depth) / (end - start) = (1 - 0) / (1 + 1) = 1/2, which leaves about 128 of red and 128 of
    // blue; the tolerance of 2 allows for rounding.
    ASSERT_EQ(run(R"(
      ortho()
      gl.glClearColor(0, 0, 0, 1) gl.glClear(gl.GL_COLOR_BUFFER_BIT)
      gl.glLightModel({ambient = {0, 0, 0, 1}})
      gl.glLight({[0] = {enable = true, position = {0, 0, 1, 0}, diffuse = {1, 0, 0, 1},
                         ambient = {0, 0, 0, 1}, specular = {0, 0, 0, 1}}})
      gl.glMaterial({frontAndBack = {diffuse = {1, 1, 1, 1}, ambient = {0, 0, 0, 1},
                                     specular = {0, 0, 0, 1}, emission = {0, 0, 0, 1}}})
      gl.glEnable(gl.GL_LIGHTING)
      gl.glBegin(gl.GL_QUADS) gl.glNormal(0, 0, 1)
      gl.glVertex(0, 0) gl.glVertex(32, 0) gl.glVertex(32, 64) gl.glVertex(0, 64)
      gl.glEnd()
      local r, g, b = pixelBytes(16, 32)
      check(r == 255 and g == 0 and b == 0, "lit %d %d %d", r, g, b)
      local r, g, b = pixelBytes(48, 32)
      check(r == 0 and g == 0 and b == 0, "unlit half %d %d %d", r, g, b)

      -- Eye depth 0 with start -1 and end 1 gives the factor 1/2.
      gl.glFog({mode = gl.GL_LINEAR, start = -1, ["end"] = 1, color = {0, 0, 1, 1}})
      gl.glEnable(gl.GL_FOG)
      gl.glBegin(gl.GL_QUADS) gl.glNormal(0, 0, 1)
      gl.glVertex(32, 0) gl.glVertex(64, 0) gl.glVertex(64, 64) gl.glVertex(32, 64)
      gl.glEnd()
      gl.glDisable(gl.GL_FOG) gl.glDisable(gl.GL_LIGHTING)
      local r, g, b = pixelBytes(48, 32)
      check(math.abs(r - 128) <= 2 and g == 0 and math.abs(b - 128) <= 2, "fogged %d %d %d", r, g, b)
    )"),
              "");
}

// ---------------------------------------------------------------- pixel uploads

TEST_F(GLData, UploadsReadBackByteExact) {
    // The expected bytes follow from the format. The five ones in an RGB upload fill pixel 0 and
    // two components of pixel 1, giving 255,255,255 and 255,255,0, and reading as RGBA adds alpha
    // 255. A luminance texture reads back with its value in red and 0 in green and blue, hence
    // 255,0,0,255. The number 1234 becomes the text "1234", four bytes and so one RGBA pixel,
    // which lands at (1,1) and replaces the last four of the sixteen bytes.
    ASSERT_EQ(run(R"(
      local T = gl.GL_TEXTURE_2D
      newTexture(T)
      -- A string: its bytes as they are.
      local s = bytes(1,2,3,4, 5,6,7,8, 9,10,11,12, 13,14,15,16)
      gl.glTexImage2D(T, 0, gl.GL_RGBA, 2, 2, 0, gl.GL_RGBA, gl.GL_UNSIGNED_BYTE, s)
      check(texBytes(T, 0) == s, "string %s", hex(texBytes(T, 0)))
      -- Too short a string: the rest reads 0.
      gl.glTexImage2D(T, 0, gl.GL_RGBA, 2, 2, 0, gl.GL_RGBA, gl.GL_UNSIGNED_BYTE, s:sub(1, 8))
      check(texBytes(T, 0) == s:sub(1, 8) .. string.rep('\0', 8), "short string %s", hex(texBytes(T, 0)))
      -- A table of floats, converted exactly (k / 255 rounds back to k).
      local t, want = {}, {}
      for k = 1, 16 do t[k] = (k * 15) / 255 want[k] = k * 15 end
      gl.glTexImage2D(T, 0, gl.GL_RGBA, 2, 2, 0, gl.GL_RGBA, gl.GL_UNSIGNED_BYTE, t)
      check(texBytes(T, 0) == bytes(unpack(want)), "table %s", hex(texBytes(T, 0)))
      -- Short and long tables: zeros after, extra values ignored.
      gl.glTexImage2D(T, 0, gl.GL_RGB, 2, 2, 0, gl.GL_RGB, gl.GL_UNSIGNED_BYTE, {1, 1, 1, 1, 1})
      check(texBytes(T, 0) == bytes(255,255,255,255, 255,255,0,255, 0,0,0,255, 0,0,0,255), "short table %s", hex(texBytes(T, 0)))
      local long = {} for k = 1, 20 do long[k] = 1 end
      gl.glTexImage2D(T, 0, gl.GL_LUMINANCE, 2, 2, 0, gl.GL_LUMINANCE, gl.GL_UNSIGNED_BYTE, long)
      check(texBytes(T, 0) == string.rep(bytes(255,0,0,255), 4), "long table %s", hex(texBytes(T, 0)))
      -- A per-pixel function: called x fastest, its results as floats, whatever the type said.
      local calls = {}
      gl.glTexImage2D(T, 0, gl.GL_RGB, 2, 2, 0, gl.GL_RGB, gl.GL_UNSIGNED_SHORT, function(x, y, z)
        calls[#calls + 1] = x .. "," .. y .. "," .. z
        return x, y, 1
      end)
      check(table.concat(calls, " ") == "0,0,0 1,0,0 0,1,0 1,1,0", "calls %s", table.concat(calls, " "))
      check(texBytes(T, 0) == bytes(0,0,255,255, 255,0,255,255, 0,255,255,255, 255,255,255,255), "function %s", hex(texBytes(T, 0)))
      -- Missing results read 0.
      gl.glTexImage2D(T, 0, gl.GL_RGBA, 1, 1, 0, gl.GL_RGBA, gl.GL_FLOAT, function() return 1 end)
      check(texBytes(T, 0) == bytes(255, 0, 0, 0), "missing results %s", hex(texBytes(T, 0)))
      -- Nothing: black.
      gl.glTexImage2D(T, 0, gl.GL_RGB, 2, 2, 0, gl.GL_RGB, gl.GL_UNSIGNED_BYTE)
      check(texBytes(T, 0) == string.rep(bytes(0,0,0,255), 4), "nil")
      -- Sub-images and a number taken as its text.
      gl.glTexImage2D(T, 0, gl.GL_RGBA, 2, 2, 0, gl.GL_RGBA, gl.GL_UNSIGNED_BYTE, s)
      gl.glTexSubImage2D(T, 0, 1, 1, 1, 1, gl.GL_RGBA, gl.GL_UNSIGNED_BYTE, 1234)
      check(texBytes(T, 0) == s:sub(1, 12) .. "1234", "sub-image %s", hex(texBytes(T, 0)))
      -- 1D.
      newTexture(gl.GL_TEXTURE_1D)
      gl.glTexImage1D(gl.GL_TEXTURE_1D, 0, gl.GL_RGBA, 2, 0, gl.GL_RGBA, gl.GL_UNSIGNED_BYTE, s:sub(1, 8))
      gl.glTexSubImage1D(gl.GL_TEXTURE_1D, 0, 1, 1, gl.GL_LUMINANCE, gl.GL_FLOAT, {1})
      check(texBytes(gl.GL_TEXTURE_1D, 0) == s:sub(1, 4) .. bytes(255, 255, 255, 255), "1D %s", hex(texBytes(gl.GL_TEXTURE_1D, 0)))
    )"),
              "");
    // The snippet ends by working on a 1D texture, which has a binding point of its own. The 2D
    // texture bound at its start must therefore still be bound after all those uploads.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_NE(bound, 0);
}

// The three parts build on one texture object: a function fills four slices, the read-back takes
// the first, and a string then replaces the level with a smaller one of 1 x 1 x 2. The last check
// sees eight bytes because texBytes asks OpenGL for the level's current size.
TEST_F(GLData, Upload3DAndReadBackEverySlice) {
    // The function runs 2 * 2 * 4 = 16 times with z slowest, so call 5 is the first with z = 1 and
    // call 16 has z = 3. Byte 63 of 64 is the last pixel's blue: 3 / 4 * 255 = 191.25, stored as
    // 191. In the read-back, pixel (1,0) is the second, at t[5] to t[8]. With one image skipped,
    // "abcd" is passed over, "efgh" fills slice 0, and slice 1 lies beyond the string and reads as
    // zeros.
    ASSERT_EQ(run(R"(
      local T = gl.GL_TEXTURE_3D
      newTexture(T)
      local zs = {}
      gl.glTexImage3D(T, 0, gl.GL_RGBA, 2, 2, 4, 0, gl.GL_RGBA, gl.GL_UNSIGNED_BYTE, function(x, y, z)
        zs[#zs + 1] = z
        return x, y, z / 4, 1
      end)
      check(#zs == 16 and zs[1] == 0 and zs[5] == 1 and zs[16] == 3, "z order")
      local b = texBytes(T, 0)
      check(#b == 64 and b:byte(64 - 1) == 191, "last slice %s", hex(b))
      -- The read-back returns the first slice, though OpenGL writes all four.
      local t = gl.glGetTexImage(T, 0)
      check(#t == 16, "%d values", #t)
      check(t[5] == 1 and t[6] == 0 and t[7] == 0 and t[8] == 1, "pixel (1,0) %g %g %g %g", t[5], t[6], t[7], t[8])
      -- A string in 3D follows the script's unpack state: skip one image.
      gl.glPixelStore(gl.GL_UNPACK_SKIP_IMAGES, 1)
      gl.glTexImage3D(T, 0, gl.GL_RGBA, 1, 1, 2, 0, gl.GL_RGBA, gl.GL_UNSIGNED_BYTE, "abcdefgh")
      gl.glPixelStore(gl.GL_UNPACK_SKIP_IMAGES, 0)
      check(texBytes(T, 0) == "efgh\0\0\0\0", "skipped image %s", hex(texBytes(T, 0)))
    )"),
              "");
}

// Strings keep the script's unpack layout; tables, functions and nil are laid out
// by the binding whatever the script set, and the script's state survives.
TEST_F(GLData, UnpackStateOfTheScript) {
    // A row of 3 RGBA pixels takes 12 bytes and the skipped pixel 4, so row 0 is read from byte 4
    // and row 1 from 12 + 4 = 16. Lua counts from 1, hence sub(5, 12) and sub(17, 24). Cut to 18
    // bytes, the string still supplies the first two bytes of row 1 and the other six are zeros.
    // The table has four values for a 2 x 2 image with no gaps; read with the script's layout it
    // would come out shifted.
    ASSERT_EQ(run(R"(
      local T = gl.GL_TEXTURE_2D
      newTexture(T)
      gl.glPixelStore(gl.GL_UNPACK_ROW_LENGTH, 3)
      gl.glPixelStore(gl.GL_UNPACK_SKIP_PIXELS, 1)
      gl.glPixelStore(gl.GL_UNPACK_ALIGNMENT, 1)
      -- Rows of 3 pixels, skip 1: OpenGL reads bytes 4..11 and 16..23 of 24.
      local s = "" for k = 0, 23 do s = s .. string.char(65 + k) end
      gl.glTexImage2D(T, 0, gl.GL_RGBA, 2, 2, 0, gl.GL_RGBA, gl.GL_UNSIGNED_BYTE, s)
      check(texBytes(T, 0) == s:sub(5, 12) .. s:sub(17, 24), "row length %s", texBytes(T, 0))
      -- The same with a string too short for that layout: zero-padded.
      gl.glTexImage2D(T, 0, gl.GL_RGBA, 2, 2, 0, gl.GL_RGBA, gl.GL_UNSIGNED_BYTE, s:sub(1, 18))
      check(texBytes(T, 0) == s:sub(5, 12) .. s:sub(17, 18) .. "\0\0\0\0\0\0", "short %s", hex(texBytes(T, 0)))
      -- A table ignores the script's row length and skips.
      gl.glTexImage2D(T, 0, gl.GL_LUMINANCE, 2, 2, 0, gl.GL_LUMINANCE, gl.GL_UNSIGNED_BYTE, {0, 1, 1, 0})
      check(texBytes(T, 0) == bytes(0,0,0,255, 255,0,0,255, 255,0,0,255, 0,0,0,255), "table %s", hex(texBytes(T, 0)))
      check(integer(gl.GL_UNPACK_ROW_LENGTH) == 3 and integer(gl.GL_UNPACK_SKIP_PIXELS) == 1
            and integer(gl.GL_UNPACK_ALIGNMENT) == 1, "script state kept")
      gl.glPixelStore(gl.GL_UNPACK_ROW_LENGTH, 0) gl.glPixelStore(gl.GL_UNPACK_SKIP_PIXELS, 0)
      gl.glPixelStore(gl.GL_UNPACK_ALIGNMENT, 4)
    )"),
              "");
}

// Protects the order of work in a function upload: the callbacks for the whole image have to
// finish before OpenGL is given anything. If pixels or sizes were passed on earlier, an error
// halfway would leave a partly replaced texture.
TEST_F(GLData, PerPixelFunctionErrorLeavesTextureAlone) {
    // The function succeeds for (0,0) and (1,0) and fails at the first pixel of row 1, so the
    // failure comes midway. The old level is 1 x 1 and the refused one 2 x 2; had the level been
    // resized, texBytes would return 16 bytes and not "wxyz". The message is searched as plain
    // text, so its spelling counts, "calblack" included.
    ASSERT_EQ(run(R"(
      local T = gl.GL_TEXTURE_2D
      newTexture(T)
      gl.glTexImage2D(T, 0, gl.GL_RGBA, 1, 1, 0, gl.GL_RGBA, gl.GL_UNSIGNED_BYTE, "wxyz")
      local ok, err = pcall(gl.glTexImage2D, T, 0, gl.GL_RGBA, 2, 2, 0, gl.GL_RGBA, gl.GL_FLOAT,
        function(x, y) if y == 1 then error("pixel fails") end return 1, 1, 1, 1 end)
      check(not ok and err:find("failed to run buffer pixel calblack", 1, true), "error %s", tostring(err))
      check(texBytes(T, 0) == "wxyz", "texture unchanged")
    )"),
              "");
}

// ---------------------------------------------------------------- read-backs

TEST_F(GLData, ReadPixelsOfADrawnScene) {
    // Rows run from the bottom up and x is fastest, so px(3, 1) starts at (1 * 4 + 3) * 3 = 21 and
    // reads t[22] to t[24]. Red covers x 0 to 2 over the full height and green x 2 to 4 in the
    // lower two rows, so (1,3) red and (3,3) blue would differ if rows were flipped or swapped
    // with columns. The pack settings are put back to 0 at the end of the reading, as a layout of
    // 1000 pixels a row would otherwise apply to later plain reads.
    ASSERT_EQ(run(R"(
      ortho()
      gl.glClearColor(0, 0, 1, 1) gl.glClear(gl.GL_COLOR_BUFFER_BIT)
      gl.glColor(1, 0, 0) gl.glRect(0, 0, 2, 4)
      gl.glColor(0, 1, 0) gl.glRect(2, 0, 4, 2)
      -- A script's pack state does not change what the table holds.
      gl.glPixelStore(gl.GL_PACK_ROW_LENGTH, 1000)
      gl.glPixelStore(gl.GL_PACK_SKIP_ROWS, 7)
      local t = gl.glReadPixels(0, 0, 4, 4, gl.GL_RGB, gl.GL_UNSIGNED_BYTE)
      check(#t == 48, "%d values", #t)
      local function px(x, y) local i = (y * 4 + x) * 3 return t[i + 1], t[i + 2], t[i + 3] end
      local r, g, b = px(0, 0) check(r == 1 and g == 0 and b == 0, "red %g %g %g", r, g, b)
      local r, g, b = px(3, 1) check(r == 0 and g == 1 and b == 0, "green %g %g %g", r, g, b)
      local r, g, b = px(3, 3) check(r == 0 and g == 0 and b == 1, "blue %g %g %g", r, g, b)
      local r, g, b = px(1, 3) check(r == 1 and g == 0 and b == 0, "red above %g %g %g", r, g, b)
      check(integer(gl.GL_PACK_ROW_LENGTH) == 1000 and integer(gl.GL_PACK_SKIP_ROWS) == 7, "pack state kept")
      gl.glPixelStore(gl.GL_PACK_ROW_LENGTH, 0) gl.glPixelStore(gl.GL_PACK_SKIP_ROWS, 0)
      local a = gl.glReadPixels(1, 1, 1, 1, gl.GL_ALPHA, gl.GL_FLOAT)
      check(#a == 1 and a[1] == 1, "alpha")
    )"),
              "");
}

// The guard also holds when the client attribute stack is full.
TEST_F(GLData, ReadBackWithAFullClientStack) {
    // The depth of the client attribute stack differs between OpenGL implementations, so it is
    // asked for and not assumed.
    GLint most = 0;
    glGetIntegerv(GL_MAX_CLIENT_ATTRIB_STACK_DEPTH, &most);
    glPixelStorei(GL_PACK_ROW_LENGTH, 500);
    // Fills the stack, so one more glPushClientAttrib fails with a stack overflow and saves
    // nothing. A wrapper that relied on push and pop alone to protect the script's pack state
    // would lose it here.
    for (int i = 0; i < most; ++i) glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // The saved entries hold 500 and the current state 900. A wrapper that popped without a
    // successful push would bring back 500, which the snippet's last check would notice.
    glPixelStorei(GL_PACK_ROW_LENGTH, 900);
    // Nine pixels of four values make 36. The last pixel starts at t[33], so t[33] is its red, 1,
    // and t[35] its blue, 0, as the yellow clear colour requires.
    std::string err = run(R"(
      ortho() gl.glClearColor(1, 1, 0, 1) gl.glClear(gl.GL_COLOR_BUFFER_BIT)
      local t = gl.glReadPixels(0, 0, 3, 3, gl.GL_RGBA, gl.GL_FLOAT)
      check(#t == 36 and t[33] == 1 and t[35] == 0, "values")
      check(integer(gl.GL_PACK_ROW_LENGTH) == 900, "state kept")
    )");
    GLint depth = 0;
    // Read before the pops below, because it has to show the depth that the wrapper left behind.
    glGetIntegerv(GL_CLIENT_ATTRIB_STACK_DEPTH, &depth);
    // Undoes the pushes before any expectation is tested, so the stack and the row length are back
    // to normal for the next test even when the snippet failed.
    for (int i = 0; i < most; ++i) glPopClientAttrib();
    GLint rowLength = 0;
    glGetIntegerv(GL_PACK_ROW_LENGTH, &rowLength);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    EXPECT_EQ(err, "");
    EXPECT_EQ(depth, most);
    // The pops restore the 500 that was current when the entries were pushed, which shows that the
    // wrapper didn't alter the saved entries either.
    EXPECT_EQ(rowLength, 500);
}

// Two read-backs that need no pixel format from the script. The texture one also refuses to start
// while an OpenGL error is pending, so an earlier mistake isn't taken for its own; it clears that
// error as it raises its message.
TEST_F(GLData, TextureReadBackAndStipple) {
    // The four pixels are red, green, blue and a white with alpha 0, so t[1], t[6], t[11] and
    // t[16] each test another component of another pixel. 1280 is GL_INVALID_ENUM, caused by
    // glEnable(12345). In the stipple, 0x01020304 has four different bytes and would expose a
    // swapped byte order, while -1 has its 32 bits set and must come back as a signed -1. Writing
    // the result back and reading it again must change nothing.
    ASSERT_EQ(run(R"(
      local T = gl.GL_TEXTURE_2D
      newTexture(T)
      gl.glTexImage2D(T, 0, gl.GL_RGBA, 2, 2, 0, gl.GL_RGBA, gl.GL_UNSIGNED_BYTE, bytes(255,0,0,255, 0,255,0,255, 0,0,255,255, 255,255,255,0))
      local t = gl.glGetTexImage(T, 0)
      check(#t == 16 and t[1] == 1 and t[6] == 1 and t[11] == 1 and t[16] == 0, "texture values")
      gl.glBindTexture(T, 0)
      gl.glEnable(12345)   -- leaves an error pending
      local ok, err = pcall(gl.glGetTexImage, T, 0)
      check(not ok and err:find("glGetError entering function is 1280", 1, true), "pending %s", tostring(err))
      check(glError() == 0, "the pending error was cleared")

      local mask = {}
      for k = 1, 32 do mask[k] = (k % 2 == 0) and -1 or 0x01020304 end
      gl.glPolygonStipple(mask)
      local back = gl.glGetPolygonStipple()
      check(#back == 32 and back[1] == 0x01020304 and back[2] == -1, "stipple %d %d", back[1], back[2])
      gl.glPolygonStipple(gl.glGetPolygonStipple())
      local again = gl.glGetPolygonStipple()
      for k = 1, 32 do check(again[k] == back[k], "row %d", k) end
    )"),
              "");
}

// ---------------------------------------------------------------- arrays and draws

TEST_F(GLData, VertexArraysAndIndexedDraws) {
    // Vertices 0 to 3 form the lower red square and 4 to 7 the upper green one, and ortho() makes
    // one unit one pixel. The draw without a list takes the first three kept indexes, 0, 1, 2, a
    // triangle that contains pixel (24, 8). Asking for 7 fails since the last list given had 6.
    // Index 8 is one past the eight vertices, so that draw must be refused before OpenGL reads the
    // arrays.
    ASSERT_EQ(run(R"(
      ortho()
      gl.glClearColor(0, 0, 0, 1) gl.glClear(gl.GL_COLOR_BUFFER_BIT)
      gl.glVertexPointer({{0, 0}, {32, 0}, {32, 32}, {0, 32}, {0, 32}, {32, 32}, {32, 64}, {0, 64}})
      check(integer(gl.GL_VERTEX_ARRAY_SIZE) == 2 and integer(gl.GL_VERTEX_ARRAY_TYPE) == gl.GL_FLOAT, "size and type")
      local red, green = {1, 0, 0}, {0, 1, 0}
      gl.glColorPointer({red, red, red, red, green, green, green, green})
      gl.glEnableClientState(gl.GL_VERTEX_ARRAY)
      gl.glEnableClientState(gl.GL_COLOR_ARRAY)
      gl.glDrawElements(gl.GL_TRIANGLES, 6, {0, 1, 2, 0, 2, 3})
      local r, g = pixelBytes(16, 16) check(r == 255 and g == 0, "lower quad %d %d", r, g)
      local r, g = pixelBytes(16, 48) check(r == 0 and g == 0, "upper empty %d %d", r, g)
      -- The kept list is drawn again; a new one replaces it.
      gl.glClear(gl.GL_COLOR_BUFFER_BIT)
      gl.glDrawElements(gl.GL_TRIANGLES, 3)
      local r = pixelBytes(24, 8) check(r == 255, "kept list")
      gl.glDrawElements(gl.GL_TRIANGLES, 6, {4, 5, 6, 4, 6, 7})
      local r, g = pixelBytes(16, 48) check(r == 0 and g == 255, "upper quad %d %d", r, g)
      local ok, err = pcall(gl.glDrawElements, gl.GL_TRIANGLES, 7)
      check(err:find("you asked to render 7 indexes but we only found 6 in the table", 1, true), "%s", tostring(err))
      local ok, err = pcall(gl.glDrawElements, gl.GL_TRIANGLES, 3, {0, 1, 8})
      check(err:find("draw reads past the client arrays", 1, true), "%s", tostring(err))
      gl.glDisableClientState(gl.GL_COLOR_ARRAY)
      gl.glDisableClientState(gl.GL_VERTEX_ARRAY)
    )"),
              "");
}

// The index list is client memory even while an element buffer is bound.
TEST_F(GLData, DrawElementsWithAnElementBufferBound) {
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    // A store of 4 bytes is too small for the three indexes. While such a buffer is bound, OpenGL
    // takes the index pointer of a draw as an offset into it, so the triangle appears only if the
    // wrapper unbinds the buffer around its draw.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, 4, nullptr, GL_STATIC_DRAW);
    std::string err = run(R"(
      ortho() gl.glClearColor(0, 0, 0, 1) gl.glClear(gl.GL_COLOR_BUFFER_BIT)
      gl.glColor(1, 1, 1)
      gl.glVertexPointer({{0, 0, 0}, {64, 0, 0}, {64, 64, 0}})
      gl.glEnableClientState(gl.GL_VERTEX_ARRAY)
      gl.glDrawElements(gl.GL_TRIANGLES, 3, {0, 1, 2})
      gl.glDisableClientState(gl.GL_VERTEX_ARRAY)
      local r = pixelBytes(48, 8) check(r == 255, "drawn")
    )");
    GLint bound = 0;
    // Taken before the cleanup, to see that the wrapper bound the script's buffer again after the
    // draw.
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
    // The result is checked after the buffer is unbound and deleted, so a failing snippet doesn't
    // leave it bound in the shared context.
    EXPECT_EQ(err, "");
    EXPECT_EQ(bound, static_cast<GLint>(buffer));
}

// The forms with a trailing number take it as a byte offset into a bound buffer object: the
// vertices come from one buffer and the pixels go into another. Nothing passes through Lua, so
// glReadPixels returns nil in this form.
TEST_F(GLData, OffsetFormsWithBoundBuffers) {
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    // Three vertices of two floats, 8 bytes each, covering the half of the window below its
    // diagonal. Pixel (48, 8) lies well inside it.
    const GLfloat tri[] = {0, 0, 64, 0, 64, 64};
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffers[1]);
    glBufferData(GL_PIXEL_PACK_BUFFER, 64, nullptr, GL_STREAM_READ);
    // The pack buffer stays bound during the whole snippet. pixelBytes still works because
    // ClientPack unbinds it for the read and binds it again, so the offset form that follows finds
    // it in place.
    std::string err = run(R"(
      ortho() gl.glClearColor(0, 0, 0, 1) gl.glClear(gl.GL_COLOR_BUFFER_BIT) gl.glColor(1, 1, 1)
      gl.glVertexPointer(2, gl.GL_FLOAT, 0, 0)
      gl.glEnableClientState(gl.GL_VERTEX_ARRAY)
      gl.glDrawElements(gl.GL_TRIANGLES, 3, {0, 1, 2})
      gl.glDisableClientState(gl.GL_VERTEX_ARRAY)
      local r = pixelBytes(48, 8) check(r == 255, "drawn from the buffer")
      check(gl.glReadPixels(0, 0, 2, 2, gl.GL_RGBA, gl.GL_UNSIGNED_BYTE, 16) == nil, "offset form returns nothing")
      check(glError() == 0, "no error")
    )");
    unsigned char packed[64] = {0};
    // Has to come before the buffer is unbound. The 2 x 2 RGBA read wrote 16 bytes from offset 16,
    // so pixel (0, 0) is at 16 to 19 and pixel (1, 0) at 20 to 23. The centre of (0, 0) lies on
    // the triangle's diagonal, where coverage depends on the edge rule; (1, 0) is clearly inside.
    glGetBufferSubData(GL_PIXEL_PACK_BUFFER, 0, sizeof packed, packed);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
    EXPECT_EQ(err, "");
    // The pixel (1, 0) is white, written at offset 16 + 4.
    EXPECT_EQ(packed[20], 255);
    EXPECT_EQ(packed[15], 0);
}

// Checks the conversion from Lua tables to the arrays OpenGL points at, first through OpenGL's own
// queries and then by reading the memory in C. The second half depends on the binding keeping that
// memory alive after the snippet has returned.
TEST_F(GLData, ClientArrayTableForms) {
    // The length of the inner tables gives the component count, so {{0.5}, {1}} sets a texture
    // coordinate size of 1. An empty outer table has no inner table to measure. The call refused
    // for it must leave the earlier array of size 3 both set in OpenGL and intact in memory.
    ASSERT_EQ(run(R"(
      gl.glVertexPointer({{1, 2, 3}, {4, 5, 6}})
      gl.glEdgeFlagPointer({true, false, 0})
      gl.glIndexPointer({1.9, -2.9, 3})
      gl.glNormalPointer({{0, 0, 1}})
      gl.glTexCoordPointer({{0.5}, {1}})
      check(integer(gl.GL_TEXTURE_COORD_ARRAY_SIZE) == 1, "texcoord size")
      check(integer(gl.GL_INDEX_ARRAY_TYPE) == gl.GL_INT, "index type")
      -- An empty table passes size -1, which OpenGL refuses.
      gl.glVertexPointer({})
      check(glError() == gl.GL_INVALID_VALUE, "size -1 refused")
      check(integer(gl.GL_VERTEX_ARRAY_SIZE) == 3, "array kept")
    )"),
              "");
    GLvoid* p = nullptr;
    glGetPointerv(GL_EDGE_FLAG_ARRAY_POINTER, &p);
    const GLubyte* flags = static_cast<const GLubyte*>(p);
    ASSERT_NE(flags, nullptr);
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 0);
    // The third flag was the number 0, which counts as true in Lua, where just nil and false are
    // false.
    EXPECT_EQ(flags[2], 1);
    glGetPointerv(GL_INDEX_ARRAY_POINTER, &p);
    const GLint* indexes = static_cast<const GLint*>(p);
    EXPECT_EQ(indexes[0], 1);
    // The fraction is cut off toward zero: -2.9 becomes -2, not -3, just as 1.9 becomes 1.
    EXPECT_EQ(indexes[1], -2);
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &p);
    // Element 5 is the third component of the second vertex. It is still 6 although an empty table
    // was passed afterwards, so that refused call did not overwrite the storage.
    EXPECT_EQ(static_cast<const GLfloat*>(p)[5], 6.0f);
}

// The check every draw of client arrays asks before OpenGL reads them.
TEST_F(GLData, ClientArrayCoverage) {
    // Three vertices give valid indexes 0 to 2. The arguments are a first index and a count: (2,
    // 1) reads the last vertex, (0, 4) and (3, 1) go one past it, and a negative first index is
    // refused.
    ASSERT_EQ(run("gl.glVertexPointer({{0, 0}, {1, 0}, {1, 1}})"), "");
    glEnableClientState(GL_VERTEX_ARRAY);
    EXPECT_TRUE(glClientArraysCover(0, 3));
    EXPECT_TRUE(glClientArraysCover(2, 1));
    EXPECT_FALSE(glClientArraysCover(0, 4));
    EXPECT_FALSE(glClientArraysCover(3, 1));
    EXPECT_FALSE(glClientArraysCover(-1, 1));
    EXPECT_TRUE(glClientArraysCover(7, 0));  // reads nothing

    // Between glBegin and glEnd only the limit taken at glBegin counts.
    glClientArraysEnd();
    // This glBegin comes without glClientArraysBegin before it, so no limit has been taken. OpenGL
    // doesn't allow state queries between glBegin and glEnd, so the check can't work one out there
    // and has to answer false.
    glBegin(GL_POINTS);
    EXPECT_FALSE(glClientArraysCover(0, 1));
    glEnd();
    // Takes the limit while queries are still allowed. It must be called before glBegin, and its
    // partner glClientArraysEnd after glEnd; from then on the check works from the current state
    // again.
    glClientArraysBegin();
    glBegin(GL_POINTS);
    EXPECT_TRUE(glClientArraysCover(2, 1));
    EXPECT_FALSE(glClientArraysCover(3, 1));
    glEnd();
    glClientArraysEnd();
    EXPECT_TRUE(glClientArraysCover(2, 1));

    // The same pointer with another size, or a pointer of somebody else's.
    const GLfloat* mine = glVertexArrayStorage().buffer.data();
    // The storage holds six floats, enough for a vertex of three, yet the answer is false: the
    // layout set in OpenGL must agree with the one the storage was filled with. Any
    // glVertexPointer call that bypasses the binding therefore turns the arrays unusable for
    // checked draws until the original layout is set again.
    glVertexPointer(3, GL_FLOAT, 0, mine);
    EXPECT_FALSE(glClientArraysCover(0, 1));
    // Valid memory of the right size, but not the binding's own. The check can't know how long a
    // foreign array is, so it refuses it. The same 24 bytes later fill the buffer object.
    const GLfloat elsewhere[6] = {0};
    glVertexPointer(2, GL_FLOAT, 0, elsewhere);
    EXPECT_FALSE(glClientArraysCover(0, 1));
    glVertexPointer(2, GL_FLOAT, 0, mine);
    EXPECT_TRUE(glClientArraysCover(0, 3));

    // A buffer object's array reads what its data store holds from the offset on:
    // OpenGL itself does not check, and reads through null where there is no store.
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glVertexPointer(3, GL_FLOAT, 0, reinterpret_cast<const GLvoid*>(0));
    EXPECT_FALSE(glClientArraysCover(0, 1));  // no store yet
    EXPECT_FALSE(glClientArraysCover(7, 1));
    // 24 bytes hold three vertices of two floats: 3 * 8 = 24 is covered, a fourth would need 32.
    glBufferData(GL_ARRAY_BUFFER, 24, elsewhere, GL_STATIC_DRAW);
    glVertexPointer(2, GL_FLOAT, 0, nullptr);
    // An array keeps the buffer that was bound when glVertexPointer was called. Unbinding it here
    // shows that the check goes by the array's own buffer and not by the current binding.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_TRUE(glClientArraysCover(0, 3));
    EXPECT_FALSE(glClientArraysCover(0, 4));
    EXPECT_FALSE(glClientArraysCover(3, 1));
    // 8 bytes in, a stride of 12: elements at 8 and 20 would end at 16 and 28.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glVertexPointer(2, GL_FLOAT, 12, reinterpret_cast<const GLvoid*>(8));
    EXPECT_TRUE(glClientArraysCover(0, 1));
    EXPECT_FALSE(glClientArraysCover(0, 2));
    // Past the store from the start, and bytes a pixel (edge flags) counted as bytes.
    glVertexPointer(2, GL_FLOAT, 0, reinterpret_cast<const GLvoid*>(24));
    EXPECT_FALSE(glClientArraysCover(0, 1));
    glVertexPointer(2, GL_FLOAT, 0, nullptr);
    // Edge flags are one byte each, so 20 to 23 leaves room for four. The vertices allow three,
    // and the smaller limit decides.
    glEdgeFlagPointer(0, reinterpret_cast<const GLvoid*>(20));
    glEnableClientState(GL_EDGE_FLAG_ARRAY);
    EXPECT_TRUE(glClientArraysCover(0, 3));  // the vertices bound it
    EXPECT_TRUE(glClientArraysCover(2, 1));
    // Starting 8 bytes in leaves 16 bytes, two vertices. Index 1 is still covered and index 2 is
    // not, though the edge flags would reach it.
    glVertexPointer(2, GL_FLOAT, 0, reinterpret_cast<const GLvoid*>(8));
    EXPECT_TRUE(glClientArraysCover(1, 1));
    EXPECT_FALSE(glClientArraysCover(2, 1));
    glDisableClientState(GL_EDGE_FLAG_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, nullptr);
    // The check leaves the script's array-buffer binding as it was.
    GLint bound = -1;
    // The buffer was bound again before the last pointer calls, so the check ran with a binding to
    // preserve. The initial -1 is no valid answer and would show up if the query wrote nothing.
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(bound, static_cast<GLint>(buffer));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &buffer);  // the array falls back to client memory at address 0
    EXPECT_FALSE(glClientArraysCover(0, 1));
    glDisableClientState(GL_VERTEX_ARRAY);
    // With the vertex array switched off, no enabled array is left to set a limit, so even a huge
    // count is covered.
    EXPECT_TRUE(glClientArraysCover(0, 1000000));
}

// ---------------------------------------------------------------- selection, feedback

// Two named squares; a pick region of 4 x 4 pixels around the first one's centre
// (the pick matrix made of glTranslate and glScale) hits only that one.
TEST_F(GLData, SelectionHitRecordsInAPickRegion) {
    // The pick matrix maps pixels 14 to 18 onto the clip range: pixel 16 is -0.5 before it and
    // -0.5 * 16 + 8 = 0 after it. The square at 40 to 56 ends up at 12 and beyond and is clipped
    // away. A hit record is the number of names, the nearest and farthest depth, then the names,
    // so one name gives four entries with 7 in the fourth. glPushName must follow the switch to
    // selection, where the name stack works, and glLoadName needs an entry to replace.
    ASSERT_EQ(run(R"(
      gl.glSelectBuffer(64)
      check(gl.glRenderMode(gl.GL_SELECT) == 0, "entering select")
      gl.glInitNames() gl.glPushName(0)
      gl.glMatrixMode(gl.GL_PROJECTION) gl.glLoadIdentity()
      local px, py, w, h = 16, 16, 4, 4
      gl.glTranslate((64 - 2 * px) / w, (64 - 2 * py) / h, 0)
      gl.glScale(64 / w, 64 / h, 1)
      gl.glOrtho(0, 64, 0, 64, -1, 1)
      gl.glMatrixMode(gl.GL_MODELVIEW) gl.glLoadIdentity()
      gl.glLoadName(7) gl.glRect(8, 8, 24, 24)
      gl.glLoadName(9) gl.glRect(40, 40, 56, 56)
      local hits, buf = gl.glRenderMode(gl.GL_RENDER)
      check(hits == 1, "%d hits", hits)
      check(#buf == 64, "whole buffer %d", #buf)
      check(buf[1] == 1 and buf[4] == 7, "record %d ... %d", buf[1], buf[4])
      check(buf[5] == 0 and buf[64] == 0, "zero after the record")
      check(gl.glRenderMode(gl.GL_RENDER) == 0, "rendering again")
      -- A smaller buffer keeps the first entries.
      gl.glSelectBuffer(4)
      gl.glRenderMode(gl.GL_SELECT)
      local hits, buf = gl.glRenderMode(gl.GL_RENDER)
      check(hits == 0 and buf == nil, "no hits, no table")
    )"),
              "");
    GLvoid* p = nullptr;
    glGetPointerv(GL_SELECTION_BUFFER_POINTER, &p);
    ASSERT_NE(p, nullptr);
    // The record took exactly four entries, so all of it survives the cut to a size of 4. The
    // second selection drew nothing and must not have cleared it.
    EXPECT_EQ(static_cast<const GLuint*>(p)[0], 1u);
    EXPECT_EQ(static_cast<const GLuint*>(p)[3], 7u);
}

// The projection and viewport give window coordinates equal to the vertex coordinates, so the
// values in the buffer can be compared directly with those drawn, including the half in 30.5.
TEST_F(GLData, FeedbackReturnsTransformedVertices) {
    // A point in GL_2D form takes three values, the token, x and y, so two points give n = 6. n
    // counts the values written, while the table has the full size of 16 with zeros behind them.
    // After the refused call the size must still be 16 and not 8: the binding may replace its
    // buffer only when OpenGL has accepted the new one, since OpenGL goes on writing to the old
    // address.
    ASSERT_EQ(run(R"(
      ortho()
      gl.glFeedbackBuffer(16, gl.GL_2D)
      gl.glRenderMode(gl.GL_FEEDBACK)
      gl.glBegin(gl.GL_POINTS) gl.glVertex(10, 20) gl.glVertex(30.5, 40) gl.glEnd()
      local n, buf = gl.glRenderMode(gl.GL_RENDER)
      check(n == 6, "%d values", n)
      check(#buf == 16, "whole buffer")
      check(buf[1] == gl.GL_POINT_TOKEN and buf[2] == 10 and buf[3] == 20, "first %g %g %g", buf[1], buf[2], buf[3])
      check(buf[4] == gl.GL_POINT_TOKEN and buf[5] == 30.5 and buf[6] == 40, "second")
      check(buf[7] == 0, "zero after")
      -- An unknown type is refused by OpenGL; the buffer it holds stays.
      gl.glFeedbackBuffer(8, 12345)
      check(glError() == gl.GL_INVALID_ENUM, "refused")
      gl.glRenderMode(gl.GL_FEEDBACK)
      gl.glBegin(gl.GL_POINTS) gl.glVertex(1, 2) gl.glEnd()
      local n, buf = gl.glRenderMode(gl.GL_RENDER)
      check(n == 3 and #buf == 16 and buf[2] == 1, "old buffer still used")
    )"),
              "");
}

// In selection mode OpenGL holds the address of the selection buffer and refuses a new one. If the
// binding resized its storage all the same, the memory could move and the hit records would be
// written to the old place.
TEST_F(GLData, ResizingWhileSelectingChangesNothing) {
    // The rectangle from -1 to 1 under identity matrices fills the view, so it is a sure hit. Its
    // record needs four of the eight entries and has the name 3 in the fourth. The table's length
    // of 8 shows that the request for 100000 had no effect. Errors that OpenGL recorded on the way
    // are drained by the next SetUp.
    ASSERT_EQ(run(R"(
      gl.glSelectBuffer(8)
      gl.glRenderMode(gl.GL_SELECT)
      gl.glSelectBuffer(100000)
      gl.glFeedbackBuffer(100000, gl.GL_2D)
      gl.glInitNames() gl.glPushName(3)
      gl.glMatrixMode(gl.GL_PROJECTION) gl.glLoadIdentity()
      gl.glMatrixMode(gl.GL_MODELVIEW) gl.glLoadIdentity()
      gl.glRect(-1, -1, 1, 1)
      local hits, buf = gl.glRenderMode(gl.GL_RENDER)
      check(hits == 1 and #buf == 8 and buf[4] == 3, "hits %d size %d", hits, #buf)
    )"),
              "");
}

// ---------------------------------------------------------------- hostile input

TEST_F(GLData, HostileInputsRaiseClearErrors) {
    struct Case {
        const char* code;
        const char* error;  // "" when the call must succeed (OpenGL records its own error)
    };
    // The sizes in the messages are byte or element counts: 65536 * 65536 * 4 = 17179869184. Three
    // sides of 2^31 - 1 overflow 64 bits and are held at the maximum, 18446744073709551615. With a
    // row length of 2^30 pixels, row 1 starts at 2^32 bytes and its two pixels end at 4294967304.
    // In the draw cases the shortest enabled array sets the limit. The glArrayElement case catches
    // its error so that glEnd still runs, then raises it again with level 0, which leaves the text
    // unchanged.
    const Case cases[] = {
        // sizes
        {"gl.glTexImage2D(gl.GL_TEXTURE_2D, 0, gl.GL_RGBA, 65536, 65536, 0, gl.GL_RGBA, gl.GL_UNSIGNED_BYTE, {})",
         "failed to alloc buffer for size=17179869184: w=65536 h=65536 components=4"},
        {"gl.glTexImage2D(gl.GL_TEXTURE_2D, 0, gl.GL_RGBA, 65536, 65536, 0, gl.GL_RGBA, gl.GL_UNSIGNED_BYTE, 'abc')",
         "failed to alloc buffer for size=17179869184: w=65536 h=65536 components=4"},
        {"gl.glTexImage3D(gl.GL_TEXTURE_3D, 0, gl.GL_RGBA, 2^31-1, 2^31-1, 2^31-1, 0, gl.GL_RGBA, gl.GL_UNSIGNED_BYTE)",
         "failed to alloc buffer for size=18446744073709551615: w=2147483647 h=2147483647 components=4"},
        {"gl.glTexImage2D(gl.GL_TEXTURE_2D, 0, gl.GL_RGBA, -5, 4, 0, gl.GL_RGBA, gl.GL_UNSIGNED_BYTE, {1, 2})",
         ""},
        {"gl.glTexImage2D(gl.GL_TEXTURE_2D, 0, gl.GL_RGBA, -5, -4, 0, gl.GL_RGBA, gl.GL_UNSIGNED_BYTE, function() error('x') end)",
         ""},
        {"gl.glTexImage2D(gl.GL_TEXTURE_2D, 0, gl.GL_RGBA, 2^40, 2, 0, gl.GL_RGBA, gl.GL_UNSIGNED_BYTE, 'abc')",
         ""},
        {"gl.glReadPixels(0, 0, 100000, 100000, gl.GL_RGBA, gl.GL_FLOAT)",
         "failed to alloc buffer for size=40000000000: w=100000 h=100000 components=4"},
        {"assert(#gl.glReadPixels(0, 0, -4, 4, gl.GL_RGBA, gl.GL_FLOAT) == 0)", ""},
        // the script's row length makes the string's layout too big
        {"gl.glPixelStore(gl.GL_UNPACK_ROW_LENGTH, 2^30) gl.glTexImage2D(gl.GL_TEXTURE_2D, 0, gl.GL_RGBA, 2, 2, 0, gl.GL_RGBA, gl.GL_UNSIGNED_BYTE, 'abcd')",
         "failed to alloc buffer for size=4294967304: w=2 h=2 components=4"},
        // formats and types
        {"gl.glReadPixels(0, 0, 4, 4, gl.GL_BGRA, gl.GL_FLOAT)", "got an unknown GL format: 32993"},
        {"gl.glTexImage2D(gl.GL_TEXTURE_2D, 0, gl.GL_RGBA, 2, 2, 0, gl.GL_BGRA, gl.GL_UNSIGNED_BYTE, {})",
         "got an unknown GL format: 32993"},
        {"gl.glTexImage2D(gl.GL_TEXTURE_2D, 0, gl.GL_RGB, 2, 2, 0, gl.GL_RGB, gl.GL_UNSIGNED_SHORT_5_6_5, 'abcdefgh')",
         "cannot size pixel data of type 33635"},
        // A format OpenGL rejects: nothing written, the table is zeros.
        {"local t = gl.glReadPixels(0, 0, 2, 2, gl.GL_COLOR, gl.GL_FLOAT) assert(#t == 16) for i = 1, 16 do assert(t[i] == 0) end",
         ""},
        {"local t = gl.glReadPixels(0, 0, 2, 2, gl.GL_RGBA_FLOAT32, gl.GL_FLOAT) assert(#t == 16 and t[16] == 0)",
         ""},
        // offset forms without buffers
        {"gl.glReadPixels(0, 0, 2, 2, gl.GL_RGBA, gl.GL_FLOAT, 0)",
         "expected a bound pixel pack buffer for the offset form"},
        {"gl.glGetTexImage(gl.GL_TEXTURE_2D, 0, gl.GL_RGBA, gl.GL_FLOAT, 0)",
         "expected a bound pixel pack buffer for the offset form"},
        {"gl.glVertexPointer(3, gl.GL_FLOAT, 0, 0)",
         "expected a bound array buffer for the offset form"},
        {"gl.glColorPointer(3, gl.GL_FLOAT, 0, 4096)",
         "expected a bound array buffer for the offset form"},
        {"gl.glTexCoordPointer(2, gl.GL_FLOAT, 0, 0)",
         "expected a bound array buffer for the offset form"},
        {"gl.glNormalPointer(gl.GL_FLOAT, 0, 0)", "expected a bound array buffer for the offset form"},
        {"gl.glIndexPointer(gl.GL_INT, 0, 0)", "expected a bound array buffer for the offset form"},
        {"gl.glEdgeFlagPointer(0, 0)", "expected a bound array buffer for the offset form"},
        // light userdata
        {"gl.glTexImage2D(gl.GL_TEXTURE_2D, 0, gl.GL_RGBA, 2, 2, 0, gl.GL_RGBA, gl.GL_UNSIGNED_BYTE, nowhere(4096))",
         "light userdata does not point at pixel data"},
        {"gl.glTexImage2D(gl.GL_TEXTURE_2D, 0, gl.GL_RGBA, 2, 2, 0, gl.GL_RGBA, gl.GL_UNSIGNED_BYTE, nowhere(0))",
         "light userdata does not point at pixel data"},
        {"gl.glTexImage2D(gl.GL_TEXTURE_2D, 0, gl.GL_RGBA, 2, 2, 0, gl.GL_RGBA, gl.GL_UNSIGNED_BYTE, gl.glGetPointer(gl.GL_FOG_COORD_ARRAY_POINTER))",
         "light userdata does not point at pixel data"},
        // one vertex of 3 floats is 12 bytes: 4 RGBA bytes fit, 16 do not
        {"gl.glVertexPointer({{1, 2, 3}}) gl.glTexImage2D(gl.GL_TEXTURE_2D, 0, gl.GL_RGBA, 1, 1, 0, gl.GL_RGBA, gl.GL_UNSIGNED_BYTE, gl.glGetPointer(gl.GL_VERTEX_ARRAY_POINTER))",
         ""},
        {"gl.glVertexPointer({{1, 2, 3}}) gl.glTexImage2D(gl.GL_TEXTURE_2D, 0, gl.GL_RGBA, 2, 2, 0, gl.GL_RGBA, gl.GL_UNSIGNED_BYTE, gl.glGetPointer(gl.GL_VERTEX_ARRAY_POINTER))",
         "light userdata does not point at pixel data"},
        // tables of the wrong shape
        {"gl.glVertexPointer({{1, 2}, {1, 2, 3}})",
         "i was reading vecs of length 2 when i found one of differing length 3"},
        {"gl.glVertexPointer({1, 2, 3})", "found vector elem 1 that wasnt a table"},
        {"gl.glVertexPointer({[{}] = 5})", "found vector elem (null) that wasnt a table"},
        {"gl.glNormalPointer({{1, 2}})",
         "i was reading vecs of length 3 when i found one of differing length 2"},
        {"gl.glVertexPointer(5)", "expected a table as the single param"},
        {"gl.glVertexPointer(1, 2)", "expected either 1 or 4 args"},
        {"gl.glNormalPointer(1, 2)", "expected either 1 or 3 args"},
        {"gl.glIndexPointer(1, 2)", "expected either 1 or 3 args"},
        {"gl.glEdgeFlagPointer(1, 2, 3)", "expected either 1 or 2 args"},
        {"gl.glIndexPointer(7)", "expected a table as the single param"},
        {"gl.glDrawElements(gl.GL_TRIANGLES, 3, 5)", "expected a table for the 3rd param"},
        {"gl.glDrawElements(gl.GL_TRIANGLES, 2, {}) ",
         "you asked to render 2 indexes but we only found 0 in the table"},
        {"gl.glDrawElements(gl.GL_TRIANGLES, -1, {0})",
         "you asked to render -1 indexes but we only found 1 in the table"},
        // draws past the arrays
        {"gl.glVertexPointer({{0, 0}, {1, 0}, {1, 1}}) gl.glEnableClientState(gl.GL_VERTEX_ARRAY) gl.glDrawElements(gl.GL_TRIANGLES, 3, {0, 1, 3})",
         "draw reads past the client arrays"},
        {"gl.glVertexPointer({{0, 0}, {1, 0}, {1, 1}}) gl.glEnableClientState(gl.GL_VERTEX_ARRAY) gl.glDrawElements(gl.GL_TRIANGLES, 3, {0, 1, -1})",
         "draw reads past the client arrays"},
        {"gl.glVertexPointer({{0, 0}, {1, 0}, {1, 1}}) gl.glEnableClientState(gl.GL_VERTEX_ARRAY) gl.glDrawElements(gl.GL_TRIANGLES, 3, {0, 1, 2})",
         ""},
        {"gl.glVertexPointer({{0, 0}, {1, 0}, {1, 1}}) gl.glEnableClientState(gl.GL_VERTEX_ARRAY) gl.glDrawArrays(gl.GL_TRIANGLES, 1, 3)",
         "draw reads past the client arrays"},
        {"gl.glVertexPointer({{0, 0}, {1, 0}, {1, 1}}) gl.glEnableClientState(gl.GL_VERTEX_ARRAY) gl.glDrawArrays(gl.GL_TRIANGLES, -1, 2)",
         "draw reads past the client arrays"},
        {"gl.glVertexPointer({{0, 0}, {1, 0}, {1, 1}}) gl.glEnableClientState(gl.GL_VERTEX_ARRAY) gl.glDrawArrays(gl.GL_TRIANGLES, 0, 3)",
         ""},
        {"gl.glVertexPointer({{0, 0}, {1, 0}}) gl.glEnableClientState(gl.GL_VERTEX_ARRAY) gl.glBegin(gl.GL_POINTS) local ok, e = pcall(gl.glArrayElement, 2) gl.glEnd() error(e, 0)",
         "draw reads past the client arrays"},
        {"gl.glVertexPointer({{0, 0}, {1, 0}}) gl.glEnableClientState(gl.GL_VERTEX_ARRAY) gl.glBegin(gl.GL_POINTS) gl.glArrayElement(1) gl.glEnd()",
         ""},
        {"gl.glEnableClientState(gl.GL_VERTEX_ARRAY) gl.glEnableClientState(gl.GL_FOG_COORD_ARRAY) gl.glArrayElement(0)",
         "draw reads past the client arrays"},
        // holes and extra keys: exactly t[1] .. t[#t] of each element
        {"gl.glVertexPointer({{0, 0, x = 9}}) gl.glEnableClientState(gl.GL_VERTEX_ARRAY) gl.glDrawElements(gl.GL_POINTS, 1, {1})",
         "draw reads past the client arrays"},
        {"gl.glVertexPointer({{0, 0}, {1, 0}}) gl.glColorPointer({{1, 0, 0}}) gl.glEnableClientState(gl.GL_VERTEX_ARRAY) gl.glEnableClientState(gl.GL_COLOR_ARRAY) gl.glDrawElements(gl.GL_POINTS, 2, {0, 1})",
         "draw reads past the client arrays"},
        {"gl.glVertexPointer({{0, 0}, {1, 1}}) gl.glNormalPointer({{0, 0, 1}}) gl.glEnableClientState(gl.GL_VERTEX_ARRAY) gl.glEnableClientState(gl.GL_NORMAL_ARRAY) gl.glDrawElements(gl.GL_POINTS, 2, {0, 1})",
         "draw reads past the client arrays"},
        // arrays no table form ever set: their pointers are null
        {"gl.glVertexPointer({{0, 0}}) gl.glEnableClientState(gl.GL_VERTEX_ARRAY) gl.glEnableClientState(gl.GL_SECONDARY_COLOR_ARRAY) gl.glDrawElements(gl.GL_POINTS, 1, {0})",
         "draw reads past the client arrays"},
        {"gl.glVertexPointer({{0, 0}}) gl.glEnableClientState(gl.GL_VERTEX_ARRAY) gl.glEnableClientState(gl.GL_FOG_COORD_ARRAY) gl.glDrawElements(gl.GL_POINTS, 1, {0})",
         "draw reads past the client arrays"},
        // a failed table form leaves the array OpenGL reads as it was
        {"gl.glVertexPointer({{0, 0}, {1, 0}, {1, 1}}) pcall(gl.glVertexPointer, {{1, 2}, 7}) gl.glEnableClientState(gl.GL_VERTEX_ARRAY) gl.glDrawElements(gl.GL_TRIANGLES, 3, {0, 1, 2})",
         ""},
        {"gl.glVertexPointer({{0, 0}, {1, 0}, {1, 1}}) gl.glVertexPointer({{1, 2, 3, 4, 5}}) gl.glEnableClientState(gl.GL_VERTEX_ARRAY) gl.glDrawElements(gl.GL_TRIANGLES, 3, {0, 1, 2})",
         ""},
        // selection and feedback sizes
        {"gl.glSelectBuffer()", "expected param: size"},
        {"gl.glSelectBuffer(-1)", "expected a size from 0 to 16777216"},
        {"gl.glSelectBuffer(2^24 + 1)", "expected a size from 0 to 16777216"},
        {"gl.glSelectBuffer(1e10)", "expected a size from 0 to 16777216"},
        {"gl.glSelectBuffer(0)", ""},
        {"gl.glFeedbackBuffer(100)", "expected 2 args"},
        {"gl.glFeedbackBuffer(-7, gl.GL_2D)", "expected a size from 0 to 16777216"},
        {"gl.glFeedbackBuffer(2^31, gl.GL_2D)", "expected a size from 0 to 16777216"},
    };
    // The cases run in order on one Lua state and one context, so arrays and textures set by one
    // are still there for the next. A new case should set up what it needs itself, and any state
    // it changes beyond the list below needs a reset there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::string err = run(c.code);
        if (*c.error)
            EXPECT_NE(err.find(c.error), std::string::npos) << err;
        else
            EXPECT_EQ(err, "");
        // An error must leave the stack as empty as a success does; a leftover value would pile up
        // from case to case.
        EXPECT_EQ(lua_gettop(L), 0);
        // The snippets enable arrays and don't disable them. Left on, a short array from one case
        // would limit the draws of the next and make them fail for the wrong reason.
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_FOG_COORD_ARRAY);
        glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
        // Undoes the case with a row length of 2^30, which would otherwise make the later string
        // uploads fail for their size.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        // Cases with an empty error text may still leave an error recorded in OpenGL. It is
        // dropped here, so that a later wrapper that looks for a pending error doesn't report it.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
}

}  // namespace
