// What a script gets from the core wrappers: argument conversion, the variants
// picked by argument count and table size, glGet's result forms, drawing.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/console.h"
#include "gl_lua.h"
#include "lua/luaconv.h"

namespace {

using GLCore = zt::GLLuaTest;

// Integer arguments: one rule for every binding. glBindTexture passes its
// second argument as the name and glGet reads the binding back as a signed
// 32-bit value.
TEST_F(GLCore, IntegerArgumentRule) {
    // One row pairs a piece of Lua source, pasted as it stands into the call, with the number that
    // must come back. An empty arg stands for a call without that argument.
    struct Case {
        const char* arg;
        double expected;
    };
    // Fractions are cut toward zero, so -3.9 gives -3. Whatever does not fit in 32 signed bits,
    // infinity and NaN among them, gives -2147483648. Strings follow the number they spell,
    // hexadecimal and surrounding blanks included, and anything that spells no number gives 0
    // without an error.
    const Case cases[] = {
        {"255", 255},
        {"3.9", 3},
        {"-3.9", -3},
        {"-1", -1},
        {"2147483647", 2147483647},
        {"2147483648", -2147483648.0},  // out of range
        {"4294967295", -2147483648.0},  // not -1: no wrap through 64 bits
        {"2^40", -2147483648.0},
        {"-2147483649", -2147483648.0},
        {"0/0", -2147483648.0},  // NaN
        {"1/0", -2147483648.0},
        {"'42'", 42},
        {"' 17 '", 17},
        {"'0x10'", 16},
        {"'7.8'", 7},
        {"'abc'", 0},
        {"''", 0},
        {"nil", 0},
        {"true", 0},
        {"false", 0},
        {"{}", 0},
        {"", 0},  // missing argument
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        // Binds 99 first, a name that no row expects, so a second call that failed to bind
        // anything could not pass by accident.
        ASSERT_EQ(run("gl.glBindTexture(gl.GL_TEXTURE_2D, 99)"), "");
        // The comma travels with the argument: for an empty arg the script calls glBindTexture
        // with the target alone, not with a trailing comma, which Lua would refuse to compile.
        std::string arg = *c.arg ? std::string(", ") + c.arg : "";
        ASSERT_EQ(run("gl.glBindTexture(gl.GL_TEXTURE_2D" + arg + ")"), "");
        EXPECT_EQ(evalNumber("gl.glGet(gl.GL_TEXTURE_BINDING_2D)"), c.expected);
        // Asks OpenGL directly as well. The read through Lua alone could not tell a wrong binding
        // from a wrong conversion on the way back.
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(bound, static_cast<GLint>(c.expected));
        glBindTexture(GL_TEXTURE_2D, 0);
        // Goes through GLint on purpose: turning a negative double straight into an unsigned type
        // is undefined in C++, while int to unsigned wraps, so -1 becomes 4294967295. For the rows
        // that expect 0 the delete does nothing, since OpenGL ignores name 0.
        GLuint name = static_cast<GLuint>(static_cast<GLint>(c.expected));
        glDeleteTextures(1, &name);
    }
    // A mask with all bits set is passed as -1; 4294967295 is out of range and
    // passes only the top bit. (Read as doubles: glGetIntegerv clamps masks.)
    ASSERT_EQ(run("gl.glStencilMask(-1)"), "");
    // A double holds every 32-bit unsigned value exactly, so both masks can be compared for
    // equality.
    GLdouble mask = 0;
    glGetDoublev(GL_STENCIL_WRITEMASK, &mask);
    EXPECT_EQ(mask, 4294967295.0);
    ASSERT_EQ(run("gl.glStencilMask(4294967295)"), "");
    glGetDoublev(GL_STENCIL_WRITEMASK, &mask);
    EXPECT_EQ(mask, 2147483648.0);
    // Puts back the mask with all bits set, which is OpenGL's initial state.
    glStencilMask(0xffffffffu);
}

// The same rule, on the helper itself.
TEST_F(GLCore, IntegerHelperOnAStack) {
    // The indexes below count from the bottom of the stack, so it has to be empty before the four
    // pushes.
    lua_settop(L, 0);
    lua_pushnumber(L, -0.5);
    lua_pushnumber(L, 1e10);
    lua_pushstring(L, "12abc");
    lua_pushboolean(L, 1);
    // Index 1 is -0.5, which truncates to 0 rather than rounding down to -1. Index 2 is 1e10,
    // outside the 32-bit range. Index 3 starts with digits but is not a number as a whole, so it
    // gives 0 and not 12.
    EXPECT_EQ(luaToInt32(L, 1), 0);
    EXPECT_EQ(luaToInt32(L, 2), INT32_MIN);
    EXPECT_EQ(luaToInt32(L, 3), 0);
    EXPECT_EQ(luaToInt32(L, 4), 0);
    EXPECT_EQ(luaToInt32(L, 5), 0);  // above the top: missing
    // The same missing index read as a flag is false, while -0.5 at index 1 is true: a flag asks
    // for Lua truth and not for the integer value, which would be 0 there.
    EXPECT_FALSE(luaToFlag(L, 5));
    EXPECT_TRUE(luaToFlag(L, 1));
    lua_settop(L, 0);
}

// Lua counts just nil and false as false, so 0, the empty string and an empty table switch the
// depth mask on, unlike in C. A missing argument behaves like nil.
TEST_F(GLCore, FlagsFollowLuaTruth) {
    struct Case {
        const char* arg;
        bool expected;
    };
    const Case cases[] = {{"0", true},  {"1", true},      {"''", true},   {"true", true},
                          {"{}", true}, {"false", false}, {"nil", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        ASSERT_EQ(run(std::string("gl.glDepthMask(") + c.arg + ")"), "");
        // Starts as neither GL_FALSE nor GL_TRUE, so a query that wrote nothing would fail the
        // rows that expect false.
        GLboolean on = 2;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &on);
        EXPECT_EQ(on != 0, c.expected);
        // The value stays on top of the Lua stack for the checks below and is popped at the end of
        // the round. It must be a real boolean: the number 0 would count as true in a script.
        eval("gl.glGet(gl.GL_DEPTH_WRITEMASK)");
        EXPECT_TRUE(lua_isboolean(L, -1));
        EXPECT_EQ(lua_toboolean(L, -1) != 0, c.expected);
        lua_pop(L, 1);
    }
    // The last row leaves depth writes off, so they are switched on again here.
    glDepthMask(GL_TRUE);
}

TEST_F(GLCore, RealsAndNumericStrings) {
    // 2.5 has an exact binary form, so it survives the trip from string to float and back to a Lua
    // number without a tolerance.
    ASSERT_EQ(run("gl.glLineWidth('2.5')"), "");
    EXPECT_EQ(evalNumber("gl.glGet(gl.GL_LINE_WIDTH)"), 2.5);
    ASSERT_EQ(run("gl.glViewport('0', '0', '640', '480')"), "");
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[2], 640);
    EXPECT_EQ(vp[3], 480);
    // 'x' spells no number and nil is no value: both become 0 without raising, and the arguments
    // around them keep their places.
    ASSERT_EQ(run("gl.glClearColor('x', 0.5, nil, 1)"), "");
    GLfloat cc[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, cc);
    EXPECT_EQ(cc[0], 0.0f);
    EXPECT_EQ(cc[1], 0.5f);
    EXPECT_EQ(cc[2], 0.0f);
    EXPECT_EQ(cc[3], 1.0f);
    glLineWidth(1);
}

// Each variant, seen in the current state it sets (the typed call fills the
// components it does not get with OpenGL's defaults).
TEST_F(GLCore, VariantsByCountAndTableSize) {
    // query is the name of the constant that is appended to "gl." for glGet. expected gives the
    // entries and, by its size, the length the returned table must have.
    struct Case {
        const char* call;
        const char* query;
        std::vector<double> expected;
    };
    // How the raster numbers come about: x = 0.5 gives (0.5 + 1) * 32 = 48, y = 0.25 gives (0.25 +
    // 1) * 32 = 40, and z = 0 gives the depth 0.5. With w = 2 the coordinates are halved first, so
    // x becomes (0.25 + 1) * 32 = 40 and y becomes (0.125 + 1) * 32 = 36.
    const Case cases[] = {
        {"gl.glColor(0.5, 0.25, 0.75)", "GL_CURRENT_COLOR", {0.5, 0.25, 0.75, 1}},
        {"gl.glColor(0.5, 0.25, 0.75, 0.5)", "GL_CURRENT_COLOR", {0.5, 0.25, 0.75, 0.5}},
        {"gl.glColor({1, 0, 0})", "GL_CURRENT_COLOR", {1, 0, 0, 1}},
        {"gl.glColor({0, 1, 0, 0.25})", "GL_CURRENT_COLOR", {0, 1, 0, 0.25}},
        {"gl.glNormal(0, 1, 0)", "GL_CURRENT_NORMAL", {0, 1, 0}},
        {"gl.glNormal({1, 0, 0})", "GL_CURRENT_NORMAL", {1, 0, 0}},
        // Raster positions go through the (identity) matrices to window
        // coordinates of the 64 x 64 viewport; w divides.
        {"gl.glRasterPos(0.5, 0.25)", "GL_CURRENT_RASTER_POSITION", {48, 40, 0.5, 1}},
        {"gl.glRasterPos({0.5, 0.25})", "GL_CURRENT_RASTER_POSITION", {48, 40, 0.5, 1}},
        {"gl.glRasterPos(0.5, 0.25, 0.5)", "GL_CURRENT_RASTER_POSITION", {48, 40, 0.75, 1}},
        {"gl.glRasterPos({0.5, 0.25, 0.5})", "GL_CURRENT_RASTER_POSITION", {48, 40, 0.75, 1}},
        {"gl.glRasterPos(0.5, 0.25, 0, 2)", "GL_CURRENT_RASTER_POSITION", {40, 36, 0.5, 2}},
        {"gl.glRasterPos({0.5, 0.25, 0, 2})", "GL_CURRENT_RASTER_POSITION", {40, 36, 0.5, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Sets the colour and the normal to values no row expects. A variant that did nothing, or
        // left the last component alone instead of filling it, then shows: the alpha of
        // glColor({1, 0, 0}) would stay 0 and not become 1.
        ASSERT_EQ(run("gl.glColor(0, 0, 0, 0); gl.glTexCoord(9, 9, 9, 9); gl.glNormal(9, 9, 9)"), "");
        ASSERT_EQ(run(c.call), "");
        eval(std::string("gl.glGet(gl.") + c.query + ")");
        ASSERT_TRUE(lua_istable(L, -1));
        // Stops the test on a wrong length, so the loop below does not read past the end of the
        // returned table.
        ASSERT_EQ(lua_objlen(L, -1), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            // Lua tables count from 1 and the vector from 0, hence the shift by one.
            lua_rawgeti(L, -1, static_cast<int>(i) + 1);
            EXPECT_NEAR(lua_tonumber(L, -1), c.expected[i], 1e-6) << "entry " << i + 1;
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
}

// Texture coordinates, seen on a point in feedback mode: the typed call fills
// what it does not get with OpenGL's defaults (0, 0, 1).
TEST_F(GLCore, TexCoordVariantsInFeedback) {
    // call is run between glBegin and glVertex, and expected holds the s, t, r and q that the
    // point must then carry.
    struct Case {
        const char* call;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {"gl.glTexCoord(0.5)", {0.5, 0, 0, 1}},
        {"gl.glTexCoord({0.25})", {0.25, 0, 0, 1}},
        {"gl.glTexCoord(0.5, 0.25)", {0.5, 0.25, 0, 1}},
        {"gl.glTexCoord({0.5, 0.25})", {0.5, 0.25, 0, 1}},
        {"gl.glTexCoord(1, 2, 3)", {1, 2, 3, 1}},
        {"gl.glTexCoord({1, 2, 3})", {1, 2, 3, 1}},
        {"gl.glTexCoord(1, 2, 3, 4)", {1, 2, 3, 4}},
        {"gl.glTexCoord({1, 2, 3, 4})", {1, 2, 3, 4}},
        {"gl.glMultiTexCoord(gl.GL_TEXTURE0, 0.5)", {0.5, 0, 0, 1}},
        {"gl.glMultiTexCoord(gl.GL_TEXTURE0, {0.75})", {0.75, 0, 0, 1}},
        {"gl.glMultiTexCoord(gl.GL_TEXTURE0, 1, 2)", {1, 2, 0, 1}},
        {"gl.glMultiTexCoord(gl.GL_TEXTURE0, {1, 2})", {1, 2, 0, 1}},
        {"gl.glMultiTexCoord(gl.GL_TEXTURE0, 1, 2, 3)", {1, 2, 3, 1}},
        {"gl.glMultiTexCoord(gl.GL_TEXTURE0, {1, 2, 3})", {1, 2, 3, 1}},
        {"gl.glMultiTexCoord(gl.GL_TEXTURE0, 1, 2, 3, 4)", {1, 2, 3, 4}},
        {"gl.glMultiTexCoord(gl.GL_TEXTURE0, {1, 2, 3, 4})", {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        GLfloat fb[16] = {};
        // The buffer has to be named before feedback mode is entered: OpenGL refuses
        // glFeedbackBuffer while the mode is on and refuses the mode without a buffer.
        glFeedbackBuffer(16, GL_4D_COLOR_TEXTURE, fb);
        glRenderMode(GL_FEEDBACK);
        // A vertex takes the texture coordinates current at the moment of glVertex, so the call
        // under test stands before it. The 9s set first show any component that the variant fails
        // to overwrite.
        ASSERT_EQ(run(std::string("gl.glBegin(gl.GL_POINTS); gl.glTexCoord(9, 9, 9, 9); ") +
                      c.call + "; gl.glVertex(0, 0); gl.glEnd()"),
                  "");
        // Leaving feedback mode returns the number of values written. One point is its token, 4
        // position values, 4 colour values and 4 texture values, 13 in all, which puts the texture
        // coordinates at 9 to 12.
        ASSERT_EQ(glRenderMode(GL_RENDER), 13);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(fb[9 + i], c.expected[i], 1e-6) << "entry " << i + 1;
    }
}

// glVertex's variants, seen through feedback mode: window x, y, z and clip w
// of one point each.
TEST_F(GLCore, VertexVariantsInFeedback) {
    // args is what goes between the parentheses of glVertex; the four floats are what feedback
    // must report for it.
    struct Case {
        const char* args;
        GLfloat x, y, z, w;
    };
    // The positions follow from the 64 x 64 viewport and identity matrices: 0.5 lands at 48 with w
    // = 1 and at 40 with w = 2. Rows with a table must match those with separate numbers, and the
    // last row passes numeric strings.
    const Case cases[] = {
        {"0.5, 0.25", 48, 40, 0.5f, 1},       {"{0.5, 0.25}", 48, 40, 0.5f, 1},
        {"0.5, 0.25, 0.5", 48, 40, 0.75f, 1}, {"{0.5, 0.25, 0.5}", 48, 40, 0.75f, 1},
        {"0.5, 0.25, 0, 2", 40, 36, 0.5f, 2}, {"{0.5, 0.25, 0, 2}", 40, 36, 0.5f, 2},
        {"'0.5', '0.25'", 48, 40, 0.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        GLfloat fb[16] = {};
        glFeedbackBuffer(16, GL_4D_COLOR_TEXTURE, fb);
        glRenderMode(GL_FEEDBACK);
        ASSERT_EQ(run(std::string("gl.glBegin(gl.GL_POINTS); gl.glVertex(") + c.args +
                      "); gl.glEnd()"),
                  "");
        GLint n = glRenderMode(GL_RENDER);
        // With another count the layout read below would not hold, so the test stops here instead
        // of comparing leftover zeros.
        ASSERT_EQ(n, 13);
        // The first value tells which primitive follows; the position starts after it, at index 1.
        EXPECT_EQ(fb[0], static_cast<GLfloat>(GL_POINT_TOKEN));
        EXPECT_NEAR(fb[1], c.x, 1e-4);
        EXPECT_NEAR(fb[2], c.y, 1e-4);
        EXPECT_NEAR(fb[3], c.z, 1e-4);
        EXPECT_NEAR(fb[4], c.w, 1e-4);
    }
}

// The argument count and the table size are checked before OpenGL is called, so a rejected call
// must leave the state and the error flag as they were.
TEST_F(GLCore, WrongCountsAndSizesRaiseBeforeAnyCall) {
    struct Case {
        const char* call;
        const char* message;
    };
    // Three kinds of refusal: a count that no variant takes lists the accepted ones, a lone
    // argument that must be a table but is not says so, and a table of the wrong length reports
    // its size. Where a target comes first it is counted too, so glMultiTexCoord names 2 to 5
    // parameters for 1 to 4 coordinates.
    const Case cases[] = {
        {"gl.glVertex(0.5)", "expected a table"},
        {"gl.glVertex()", "expected table, 2, 3, or 4 parameters"},
        {"gl.glVertex(1, 2, 3, 4, 5)", "expected table, 2, 3, or 4 parameters"},
        {"gl.glVertex({1})", "single parameter got an unknown sized table, size 1"},
        {"gl.glVertex({1, 2, 3, 4, 5})", "single parameter got an unknown sized table, size 5"},
        {"gl.glRasterPos('x')", "expected a table"},
        {"gl.glRasterPos(1, 2, 3, 4, 5)", "expected table, 2, 3, or 4 parameters"},
        {"gl.glColor(1)", "expected a table"},
        {"gl.glColor(1, 0)", "expected table, 3, or 4 parameters"},
        {"gl.glColor({1, 0})", "single parameter got an unknown sized table, size 2"},
        {"gl.glTexCoord()", "expected table, 1, 2, 3, or 4 parameters"},
        {"gl.glTexCoord({})", "single parameter got an unknown sized table, size 0"},
        {"gl.glNormal(1, 2)", "expected table or 3 parameters"},
        {"gl.glNormal(1)", "expected a table"},
        {"gl.glNormal({1, 2})", "single parameter got an unknown sized table, size 2"},
        {"gl.glTranslate(1, 2)", "expected table or 3 parameters"},
        {"gl.glTranslate({1, 2, 3, 4})", "single parameter got an unknown sized table, size 4"},
        {"gl.glScale()", "expected table or 3 parameters"},
        {"gl.glScale(2)", "expected a table"},
        {"gl.glEvalCoord(1, 2, 3)", "expected table, 1, or 2 parameters"},
        {"gl.glEvalCoord({1, 2, 3})", "single parameter got an unknown sized table, size 3"},
        {"gl.glMultiTexCoord(gl.GL_TEXTURE0)", "expected 1 and table, 2, 3, 4, or 5 parameters"},
        {"gl.glMultiTexCoord(gl.GL_TEXTURE0, {1, 2, 3, 4, 5})",
         "single parameter got an unknown sized table, size 5"},
        {"gl.glClipPlane(gl.GL_CLIP_PLANE0, 1, 2)", "expected 1 and table or 5 parameters"},
        {"gl.glEvalPoint()", "expected 1 or 2 parameters"},
        {"gl.glEvalMesh(gl.GL_FILL, 0, 1, 0)", "expected 3 or 5 parameters"},
        {"gl.glTexParameter(gl.GL_TEXTURE_2D, gl.GL_TEXTURE_MIN_FILTER)",
         "expected 3 or 6 parameters"},
        {"gl.glTexEnv(1, 2, 3, 4)", "expected 3 or 6 parameters"},
        {"gl.glTexGen(1, 2, 3, 4, 5)", "expected 3 or 6 parameters"},
        {"gl.glGet()", "expected one parameter"},
        {"gl.glGet(1, 2)", "expected one parameter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Known values to compare against after the refused call. Both 0.25 and 9 are exact as
        // floats, so the checks below need no tolerance.
        ASSERT_EQ(run("gl.glColor(0.25, 0.25, 0.25, 0.25); gl.glTexCoord(9, 9, 9, 9)"), "");
        std::string got = run(c.call);
        // luaL_error puts the caller's position in front.
        std::string want = std::string(": ") + c.message;
        // Compares the end of the message only, because the position in front differs. The length
        // test must come first: for a shorter message the unsigned subtraction would wrap to a
        // huge offset.
        EXPECT_TRUE(got.size() >= want.size() &&
                    got.compare(got.size() - want.size(), want.size(), want) == 0)
            << got;
        // Nothing reached OpenGL.
        GLfloat color[4], tc[4];
        glGetFloatv(GL_CURRENT_COLOR, color);
        glGetFloatv(GL_CURRENT_TEXTURE_COORDS, tc);
        EXPECT_EQ(color[0], 0.25f);
        EXPECT_EQ(tc[0], 9.0f);
        // Catches calls that touch neither colour nor texture coordinates. glTexEnv(1, 2, 3, 4),
        // for instance, names a target OpenGL does not know and would leave an error behind if it
        // got through.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // The one-entry tables that are valid read without complaint.
    EXPECT_EQ(run("gl.glMultiTexCoord(gl.GL_TEXTURE1, {0.5, 0.25})"), "");
    // glEvalCoord and glEvalPoint each take one or two coordinates. It is enough here that nothing
    // is raised; no evaluator result is looked at.
    EXPECT_EQ(run("gl.glEvalCoord({0.5}); gl.glEvalCoord(0.5); gl.glEvalCoord(0.5, 0.5)"), "");
    EXPECT_EQ(run("gl.glEvalPoint(1); gl.glEvalPoint(1, 2)"), "");
}

TEST_F(GLCore, GetResultForms) {
    ASSERT_EQ(run("gl.glViewport(1, 2, 30, 40)"), "");
    ASSERT_EQ(run("t = gl.glGet(gl.GL_VIEWPORT)"), "");
    EXPECT_EQ(evalNumber("#t"), 4);
    // Packs the four entries into one number, so a swapped pair shows as well: 1 * 1000000 + 2 *
    // 10000 + 30 * 100 + 40 = 1023040.
    EXPECT_EQ(evalNumber("t[1] * 1000000 + t[2] * 10000 + t[3] * 100 + t[4]"), 1023040);

    // One value where OpenGL writes two or four: no overrun, the first ones.
    GLint dims[16] = {};
    // The limits depend on the driver, so the expected value is asked for rather than written
    // down.
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    EXPECT_EQ(evalNumber("gl.glGet(gl.GL_MAX_VIEWPORT_DIMS)"), dims[0]);
    // Different numbers for the two directions show which part comes back: of the segments 4 and 5
    // a script gets 4, and of the domain 0.25, 0.75, 0.125, 0.875 it gets the first two.
    glMapGrid2d(4, 0.25, 0.75, 5, 0.125, 0.875);
    EXPECT_EQ(evalNumber("gl.glGet(gl.GL_MAP2_GRID_SEGMENTS)"), 4);
    ASSERT_EQ(run("t = gl.glGet(gl.GL_MAP2_GRID_DOMAIN)"), "");
    EXPECT_EQ(evalNumber("#t"), 2);
    EXPECT_EQ(evalNumber("t[1]"), 0.25);
    EXPECT_EQ(evalNumber("t[2]"), 0.75);

    // Integer results are OpenGL's 32-bit values read as signed.
    ASSERT_EQ(run("gl.glBindTexture(gl.GL_TEXTURE_2D, -1)"), "");
    EXPECT_EQ(evalNumber("gl.glGet(gl.GL_TEXTURE_BINDING_2D)"), -1);
    ASSERT_EQ(run("gl.glBindTexture(gl.GL_TEXTURE_2D, 0); gl.glDeleteTexture(-1)"), "");
    // OpenGL keeps both settings as flags, yet the pack one reaches Lua as a number and the unpack
    // one as a boolean. A script that tests the first for truth would find 0 true.
    eval("type(gl.glGet(gl.GL_PACK_SWAP_BYTES)) .. type(gl.glGet(gl.GL_UNPACK_SWAP_BYTES))");
    EXPECT_STREQ(lua_tostring(L, -1), "numberboolean");
    lua_pop(L, 1);

    // The arguments follow Lua truth again: 0 and the empty string allow writing, false and nil
    // forbid it.
    ASSERT_EQ(run("gl.glColorMask(0, false, '', nil); t = gl.glGet(gl.GL_COLOR_WRITEMASK)"), "");
    // Joins the four booleans and the length of the table into one string, so a single comparison
    // covers order, values and count.
    eval("tostring(t[1]) .. tostring(t[2]) .. tostring(t[3]) .. tostring(t[4]) .. #t");
    EXPECT_STREQ(lua_tostring(L, -1), "truefalsetruefalse4");
    lua_pop(L, 1);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    // Changes the back faces alone, so the two entries differ and their order, front then back,
    // can be told.
    ASSERT_EQ(run("gl.glPolygonMode(gl.GL_BACK, gl.GL_LINE); t = gl.glGet(gl.GL_POLYGON_MODE)"), "");
    EXPECT_EQ(evalNumber("#t"), 2);
    EXPECT_EQ(evalNumber("t[1]"), GL_FILL);
    EXPECT_EQ(evalNumber("t[2]"), GL_LINE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    // A fractional pname is truncated: 2929.9 reads GL_DEPTH_TEST.
    glEnable(GL_DEPTH_TEST);
    eval("gl.glGet(2929.9)");
    EXPECT_TRUE(lua_isboolean(L, -1) && lua_toboolean(L, -1));
    lua_pop(L, 1);
    glDisable(GL_DEPTH_TEST);

    // Lights beyond the table of forms, up to GL_MAX_LIGHTS; anything else
    // gives no value at all.
    GLint lights = 0;
    // The number of lights is up to the driver, so the first light that does not exist is worked
    // out from the limit and not fixed.
    glGetIntegerv(GL_MAX_LIGHTS, &lights);
    ASSERT_EQ(run("gl.glEnable(gl.GL_LIGHT0 + 1)"), "");
    eval("gl.glGet(gl.GL_LIGHT0 + 1)");
    EXPECT_TRUE(lua_isboolean(L, -1) && lua_toboolean(L, -1));
    lua_pop(L, 1);
    // Light 0 was not enabled, so a false here shows that the offset is honoured and light 1 is
    // not reported for every light.
    eval("gl.glGet(gl.GL_LIGHT0)");
    EXPECT_TRUE(lua_isboolean(L, -1) && !lua_toboolean(L, -1));
    lua_pop(L, 1);
    glDisable(GL_LIGHT1);
    // select('#', ...) counts the results, which tells no value from nil: a returned nil would
    // count as 1. The names tried are the first light past the limit, a string query, 0 and -1.
    for (const std::string& pname :
         {"gl.GL_LIGHT0 + " + std::to_string(lights), std::string("gl.GL_VENDOR"), std::string("0"),
          std::string("-1")})
        EXPECT_EQ(evalNumber("select('#', gl.glGet(" + pname + "))"), 0) << pname;
}

TEST_F(GLCore, OneCallPerArgument) {
    ASSERT_EQ(run("gl.glEnable(gl.GL_BLEND, gl.GL_CULL_FACE, gl.GL_SCISSOR_TEST)"), "");
    EXPECT_TRUE(glIsEnabled(GL_BLEND) && glIsEnabled(GL_CULL_FACE) && glIsEnabled(GL_SCISSOR_TEST));
    // Without arguments there is nothing to loop over: no call is made and no OpenGL error arises.
    ASSERT_EQ(run("gl.glEnable(); gl.glDisable()"), "");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ASSERT_EQ(run("gl.glDisable(gl.GL_BLEND, gl.GL_CULL_FACE, gl.GL_SCISSOR_TEST)"), "");
    EXPECT_FALSE(glIsEnabled(GL_BLEND) || glIsEnabled(GL_CULL_FACE) || glIsEnabled(GL_SCISSOR_TEST));

    // A generated name becomes a texture when it is first bound, and glIsTexture is false before
    // that, so all three are bound in turn before they are checked.
    ASSERT_EQ(run("a, b, c = gl.glGenTexture(), gl.glGenTexture(), gl.glGenTexture()\n"
                  "gl.glBindTexture(gl.GL_TEXTURE_2D, a); gl.glBindTexture(gl.GL_TEXTURE_2D, b)\n"
                  "gl.glBindTexture(gl.GL_TEXTURE_2D, c); gl.glBindTexture(gl.GL_TEXTURE_2D)"),
              "");
    GLuint a = static_cast<GLuint>(evalNumber("a")), b = static_cast<GLuint>(evalNumber("b")),
           c = static_cast<GLuint>(evalNumber("c"));
    EXPECT_TRUE(a && b && c && a != b && b != c);
    EXPECT_TRUE(glIsTexture(a) && glIsTexture(b) && glIsTexture(c));
    // Starts at -1 so that the 0 below can come from the query alone.
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);  // no name binds texture 0
    ASSERT_EQ(run("gl.glDeleteTexture(a, b, c)"), "");
    EXPECT_FALSE(glIsTexture(a) || glIsTexture(b) || glIsTexture(c));

    // Without a count glGenList makes one list. With 3 it makes three with consecutive numbers and
    // returns the first, so the others are three + 1 and three + 2.
    ASSERT_EQ(run("one = gl.glGenList(); three = gl.glGenList(3)"), "");
    GLuint one = static_cast<GLuint>(evalNumber("one")),
           three = static_cast<GLuint>(evalNumber("three"));
    EXPECT_TRUE(glIsList(one));
    for (GLuint i = 0; i < 3; ++i) EXPECT_TRUE(glIsList(three + i));
    eval("gl.glIsList(three + 2)");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_pop(L, 1);
    // Unlike glDeleteTexture, which takes a name per argument, this takes the first list and how
    // many follow on from it.
    ASSERT_EQ(run("gl.glDeleteLists(one, 1); gl.glDeleteLists(three, 3)"), "");
    EXPECT_FALSE(glIsList(one) || glIsList(three));
}

TEST_F(GLCore, ListsCallOncePerArgument) {
    // Each call of the list adds one translation step; two arguments, two calls.
    ASSERT_EQ(run("l = gl.glGenList()\n"
                  "gl.glNewList(l, gl.GL_COMPILE); gl.glTranslate(1, 0, 0); gl.glEndList()\n"
                  "gl.glLoadIdentity(); gl.glCallList(l, l)"),
              "");
    GLdouble m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    // OpenGL stores matrices by columns, so element 12 is the x translation. One run of the list
    // from the identity would give 1; running it for both arguments gives 1 + 1 = 2.
    EXPECT_EQ(m[12], 2.0);
}

TEST_F(GLCore, ParameterForms) {
    // The pattern has 16 bits and 65537 is 0x10001, so just the low 16 bits arrive, which are 1.
    ASSERT_EQ(run("gl.glLineStipple(1, 65537)"), "");
    EXPECT_EQ(evalNumber("gl.glGet(gl.GL_LINE_STIPPLE_PATTERN)"), 1);

    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // Three arguments set a single value and six set four components. The border entries differ
    // from one another, so a wrong order would show.
    ASSERT_EQ(run("gl.glTexParameter(gl.GL_TEXTURE_2D, gl.GL_TEXTURE_MIN_FILTER, gl.GL_LINEAR)\n"
                  "gl.glTexParameter(gl.GL_TEXTURE_2D, gl.GL_TEXTURE_BORDER_COLOR, 0.5, 0.25, 1, 0)"),
              "");
    GLint filter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR);
    GLfloat border[4];
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    EXPECT_EQ(border[0], 0.5f);
    EXPECT_EQ(border[1], 0.25f);
    EXPECT_EQ(border[2], 1.0f);
    EXPECT_EQ(border[3], 0.0f);

    // A huge count is clamped to the names given; a missing priority reads 0.
    ASSERT_EQ(run("gl.glPrioritizeTextures(2147483647, {" + std::to_string(tex) + "}, {0.5})"), "");
    GLfloat priority = 0;
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, &priority);
    EXPECT_EQ(priority, 0.5f);
    // None of these may change the priority: a count of 0, a negative count, and names that are
    // not a table. Each call offers 1, so one that got through would replace the 0.5 set before.
    ASSERT_EQ(run("gl.glPrioritizeTextures(0, {" + std::to_string(tex) +
                  "}, {1})\n"
                  "gl.glPrioritizeTextures(-5, {" +
                  std::to_string(tex) +
                  "}, {1})\n"
                  "gl.glPrioritizeTextures(3, 'names', {1})"),
              "");
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, &priority);
    EXPECT_EQ(priority, 0.5f);
    // Names in a table but priorities that are not: the call still goes out, with 0 as the
    // priority, and so overwrites the 0.5.
    ASSERT_EQ(run("gl.glPrioritizeTextures(1, {" + std::to_string(tex) + "}, 'none')"), "");
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, &priority);
    EXPECT_EQ(priority, 0.0f);
    glDeleteTextures(1, &tex);

    ASSERT_EQ(run("gl.glTexEnv(gl.GL_TEXTURE_ENV, gl.GL_TEXTURE_ENV_MODE, gl.GL_DECAL)\n"
                  "gl.glTexEnv(gl.GL_TEXTURE_ENV, gl.GL_TEXTURE_ENV_COLOR, 0.25, 0.5, 0.75, 1)"),
              "");
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, GL_DECAL);
    GLfloat envColor[4];
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, envColor);
    EXPECT_EQ(envColor[1], 0.5f);
    EXPECT_EQ(envColor[3], 1.0f);
    // Back to OpenGL's default mode, as the texture environment is not part of the texture deleted
    // above.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    ASSERT_EQ(run("gl.glTexGen(gl.GL_S, gl.GL_TEXTURE_GEN_MODE, gl.GL_SPHERE_MAP)\n"
                  "gl.glTexGen(gl.GL_T, gl.GL_OBJECT_PLANE, 1.5, 2, 3, 4)"),
              "");
    GLint gen = 0;
    glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &gen);
    EXPECT_EQ(gen, GL_SPHERE_MAP);
    GLdouble plane[4];
    // An object plane is kept as given, whereas an eye plane would be changed by the modelview
    // matrix, so the numbers can be compared exactly.
    glGetTexGendv(GL_T, GL_OBJECT_PLANE, plane);
    EXPECT_EQ(plane[0], 1.5);
    EXPECT_EQ(plane[3], 4.0);
}

TEST_F(GLCore, ClipPlaneFromTableNumbersOrNothing) {
    ASSERT_EQ(
        run("gl.glClipPlane(gl.GL_CLIP_PLANE1, {1, 2, 3, 4}); t = gl.glGetClipPlane(gl.GL_CLIP_PLANE1)"),
        "");
    // OpenGL multiplies a clip plane by the inverse of the modelview matrix when it is set. The
    // values come back unchanged because that matrix is the identity here.
    EXPECT_EQ(evalNumber("#t"), 4);
    EXPECT_EQ(evalNumber("t[1] * 1000 + t[2] * 100 + t[3] * 10 + t[4]"), 1234);
    ASSERT_EQ(
        run("gl.glClipPlane(gl.GL_CLIP_PLANE1, 4, 3, 2, 1); t = gl.glGetClipPlane(gl.GL_CLIP_PLANE1)"),
        "");
    // The same plane again with its numbers reversed, so neither a leftover of the table form nor
    // a wrong order can pass.
    EXPECT_EQ(evalNumber("t[1] * 1000 + t[2] * 100 + t[3] * 10 + t[4]"), 4321);

    // The console text is appended to, so its length now marks where the output of the next call
    // begins.
    std::string before = con.text;
    // A lone argument that is no table does not raise here, unlike a count of 3: the reader writes
    // a console line and the plane becomes all zeros.
    ASSERT_EQ(run("gl.glClipPlane(gl.GL_CLIP_PLANE1, 5); t = gl.glGetClipPlane(gl.GL_CLIP_PLANE1)"),
              "");
    EXPECT_EQ(std::string(con.text).substr(before.size()), "luaReadVec didnt get a table\n");
    // Adds absolute values, so that a positive and a negative entry cannot cancel out to 0.
    EXPECT_EQ(evalNumber("math.abs(t[1]) + math.abs(t[2]) + math.abs(t[3]) + math.abs(t[4])"), 0);
}

// A triangle drawn from Lua, read back from the back buffer byte for byte.
// Its long edge passes no pixel centre, so the rasterisation is exact.
TEST_F(GLCore, TriangleDrawnFromLuaReadsBackExactly) {
    const int n = zt::testWindowSize;
    // Switches off what could alter a pixel's colour or drop it, dithering included, since the
    // result is compared byte for byte. The three corners use three forms of glVertex: two
    // numbers, a table and three numbers.
    ASSERT_EQ(run("gl.glDisable(gl.GL_DEPTH_TEST, gl.GL_LIGHTING, gl.GL_TEXTURE_2D, gl.GL_BLEND,\n"
                  "             gl.GL_DITHER, gl.GL_CULL_FACE, gl.GL_SCISSOR_TEST)\n"
                  "gl.glClearColor(0, 0, 1, 1); gl.glClear(gl.GL_COLOR_BUFFER_BIT)\n"
                  "gl.glMatrixMode(gl.GL_PROJECTION); gl.glLoadIdentity()\n"
                  "gl.glOrtho(0, 64, 0, 64, -1, 1)\n"
                  "gl.glMatrixMode(gl.GL_MODELVIEW); gl.glLoadIdentity()\n"
                  "gl.glColor(1, 0, 0)\n"
                  "gl.glBegin(gl.GL_TRIANGLES)\n"
                  "gl.glVertex(0, 0); gl.glVertex({64, 0}); gl.glVertex(0, 32, 0)\n"
                  "gl.glEnd(); gl.glFinish()"),
              "");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    std::vector<unsigned char> got = zt::readBackRGBA(0, 0, n, n);
    std::vector<unsigned char> want(got.size());
    int red = 0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // The long edge is x + 2y = 64. At a pixel centre the left side is x + 2y + 1.5, which
            // is never whole, so no centre lies on the edge: in the bottom row pixel 62 gives 63.5
            // and is inside, pixel 63 gives 64.5 and is outside. Row y has 63 - 2y red pixels,
            // 1024 in all for a 64-pixel window.
            bool inside = (x + 0.5) + 2 * (y + 0.5) < 64;
            red += inside;
            unsigned char* p = &want[(static_cast<size_t>(y) * n + x) * 4];
            p[0] = inside ? 255 : 0;
            p[1] = 0;
            p[2] = inside ? 0 : 255;
            p[3] = 255;
        }
    // Without a red pixel in the expected image the comparison would say nothing about the
    // triangle.
    ASSERT_GT(red, 0);
    EXPECT_TRUE(got == want);
    int gotRed = 0;
    // Counts the red pixels in what was read back, so a failure also tells how far the triangle is
    // off and not just that the images differ.
    for (size_t i = 0; i < got.size(); i += 4) gotRed += got[i] == 255 && got[i + 2] == 0;
    EXPECT_EQ(gotRed, red);
}

// Matrix state set from Lua and read back through glGet, in both orders.
TEST_F(GLCore, MatrixStateRoundTrip) {
    ASSERT_EQ(run("gl.glMatrixMode(gl.GL_MODELVIEW); gl.glLoadIdentity()\n"
                  "gl.glTranslate(1, 2, 3); gl.glRotate(90, 0, 0, 1); gl.glScale({2, 2, 2})\n"
                  "m = gl.glGet(gl.GL_MODELVIEW_MATRIX)\n"
                  "tm = gl.glGet(gl.GL_TRANSPOSE_MODELVIEW_MATRIX)"),
              "");
    GLdouble m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    // Written by columns. Each call multiplies on the right, so a point is scaled, then rotated,
    // then moved: the x axis becomes (0, 2, 0), the y axis (-2, 0, 0), and the last column is the
    // translation 1, 2, 3.
    const double expected[16] = {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
    EXPECT_EQ(evalNumber("#m"), 16);
    for (int i = 0; i < 16; ++i) {
        // The rotation goes through a sine and a cosine, so it needs a tolerance. What Lua got
        // must equal OpenGL's own numbers exactly, since it is the same state read twice.
        EXPECT_NEAR(m[i], expected[i], 1e-6) << i;
        EXPECT_EQ(evalNumber("m[" + std::to_string(i + 1) + "]"), m[i]) << i;
        // Swaps row and column. Element i = 1 is column 0, row 1, and stands in the transposed
        // table at (1 % 4) * 4 + 1 / 4 + 1 = 5.
        EXPECT_EQ(evalNumber("tm[" + std::to_string((i % 4) * 4 + i / 4 + 1) + "]"), m[i]) << i;
    }

    // A matrix loaded from a table comes back as it was; glMultMatrix composes.
    ASSERT_EQ(run("src = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}\n"
                  "gl.glMatrixMode(gl.GL_PROJECTION); gl.glPushMatrix(); gl.glLoadMatrix(src)\n"
                  "p = gl.glGet(gl.GL_PROJECTION_MATRIX)\n"
                  "depth = gl.glGet(gl.GL_PROJECTION_STACK_DEPTH)\n"
                  "gl.glLoadIdentity(); gl.glMultMatrix(src); q = gl.glGet(gl.GL_PROJECTION_MATRIX)\n"
                  "gl.glPopMatrix(); gl.glMatrixMode(gl.GL_MODELVIEW)"),
              "");
    // Small whole numbers are exact as floats, so no tolerance is needed. q equals the source
    // because it is the identity times that matrix.
    for (int i = 1; i <= 16; ++i) {
        EXPECT_EQ(evalNumber("p[" + std::to_string(i) + "]"), i);
        EXPECT_EQ(evalNumber("q[" + std::to_string(i) + "]"), i);
    }
    // The depth was read between push and pop, hence 2; after the pop it must be 1 again.
    EXPECT_EQ(evalNumber("depth"), 2);
    EXPECT_EQ(evalNumber("gl.glGet(gl.GL_PROJECTION_STACK_DEPTH)"), 1);
    EXPECT_EQ(evalNumber("gl.glGet(gl.GL_MATRIX_MODE)"), GL_MODELVIEW);

    // No table: the console line, and a zero matrix.
    std::string before = con.text;
    // The texture matrix is used for this, and the identity is loaded right after the read, so the
    // zero matrix does not stay behind.
    ASSERT_EQ(run("gl.glMatrixMode(gl.GL_TEXTURE); gl.glLoadMatrix(); z = gl.glGet(gl.GL_TEXTURE_MATRIX)\n"
                  "gl.glLoadIdentity(); gl.glMatrixMode(gl.GL_MODELVIEW)"),
              "");
    EXPECT_EQ(std::string(con.text).substr(before.size()), "luaReadVec didnt get a table\n");
    EXPECT_EQ(evalNumber("#z"), 16);
    for (int i = 1; i <= 16; ++i) EXPECT_EQ(evalNumber("z[" + std::to_string(i) + "]"), 0);
}

TEST_F(GLCore, QueriesWithOneResult) {
    eval("gl.glGetString(gl.GL_VENDOR)");
    EXPECT_STREQ(lua_tostring(L, -1), reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
    lua_pop(L, 1);
    // OpenGL answers an unknown name with a null pointer, which reaches the script as nil. The
    // call also records the error that the next check reads, so the order of these steps matters.
    eval("gl.glGetString(12345)");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
    EXPECT_EQ(evalNumber("gl.glGetError()"), GL_INVALID_ENUM);
    // Reading an error clears it, so the second call finds none.
    EXPECT_EQ(evalNumber("gl.glGetError()"), GL_NO_ERROR);
    eval("gl.glIsEnabled(gl.GL_BLEND)");
    EXPECT_TRUE(lua_isboolean(L, -1) && !lua_toboolean(L, -1));
    lua_pop(L, 1);
    eval("type(gl.glGetPointer(gl.GL_VERTEX_ARRAY_POINTER))");
    EXPECT_STREQ(lua_tostring(L, -1), "userdata");
    lua_pop(L, 1);
    // Starts at a value no texture width has, so a query that wrote nothing would not match the
    // number Lua gets.
    GLint w = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    EXPECT_EQ(evalNumber("gl.glGetTexLevelParameter(gl.GL_TEXTURE_2D, 0, gl.GL_TEXTURE_WIDTH)"), w);
    ASSERT_EQ(run("gl.glActiveTexture(gl.GL_TEXTURE1)"), "");
    EXPECT_EQ(evalNumber("gl.glGet(gl.GL_ACTIVE_TEXTURE)"), GL_TEXTURE1);
    // Texture calls act on the active unit, so unit 0 is selected again.
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace
