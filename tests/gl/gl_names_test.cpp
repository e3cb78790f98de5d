// The names and values the gl table offers: the core functions and the
// constants of OpenGL 1.1 to 2.0 with the float texture formats.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bindings.h"
#include "gl_core_names.h"
#include "gl_lua.h"

namespace {

// Every field of the global gl whose value has the given Lua type.
std::map<std::string, double> fieldsOfType(lua_State* L, int type) {
    std::map<std::string, double> out;
    lua_getglobal(L, "gl");
    lua_pushnil(L);
    // lua_next takes the key off the stack and pushes the next key with its value. Popping just
    // the value at the end of the loop body leaves the key for the next step.
    while (lua_next(L, -2) != 0) {
        // The key's type is tested before lua_tostring touches it, because lua_tostring turns a
        // number key into a string in place and that would confuse lua_next. For types other than
        // numbers the stored value is 0 and just the names matter.
        if (lua_type(L, -1) == type && lua_type(L, -2) == LUA_TSTRING)
            out[lua_tostring(L, -2)] = type == LUA_TNUMBER ? lua_tonumber(L, -1) : 0;
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return out;
}

struct Group {
    std::string title;
    std::vector<std::pair<std::string, uint32_t>> constants;
};

// The expected constants, group by group, from gl_constants.txt.
std::vector<Group> readExpectedConstants() {
    std::vector<Group> groups;
    const char* src = std::getenv("ZELVO_SOURCE_DIR");
    // If the file can't be opened, the loop reads nothing and the result is empty, which the
    // callers' size assertions then report.
    std::ifstream in(std::string(src ? src : ".") + "/tests/gl/gl_constants.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (line[0] == '#') {
            // A heading is "# " and a title; substr(2) drops the first two characters and throws
            // if the line is a lone "#".
            groups.push_back({line.substr(2), {}});
            continue;
        }
        std::istringstream fields(line);
        std::string name, value;
        fields >> name >> value;
        if (groups.empty()) groups.push_back({"", {}});
        // Base 0 lets the file write values as decimal or with a 0x prefix. They are kept unsigned
        // here; the sign is applied where they are compared with Lua numbers.
        groups.back().constants.push_back(
            {name, static_cast<uint32_t>(std::stoul(value, nullptr, 0))});
    }
    return groups;
}

using GLNames = zt::GLLuaTest;

TEST_F(GLNames, CoreRowsAreExactlyTheCoreFunctionsBesideTheTwoSetApart) {
    std::set<std::string> expected(std::begin(zt::coreWrapperNames), std::end(zt::coreWrapperNames));
    // Counting the set and not the array means that a name listed twice would make this fail.
    ASSERT_EQ(expected.size(), 106u);
    std::set<std::string> rows;
    for (const luaL_Reg* r = luaBindings_GL_core; r->func; ++r)
        EXPECT_TRUE(rows.insert(r->name).second) << r->name;
    // These two are not in the row table, so they are added by hand before the sets are compared.
    // The comparison then catches both a missing row and a surplus one.
    rows.insert("glActiveTexture");
    rows.insert("glMultiTexCoord");
    EXPECT_EQ(rows, expected);
}

TEST_F(GLNames, EveryCoreNameIsAFunctionOfGl) {
    auto functions = fieldsOfType(L, LUA_TFUNCTION);
    for (const char* name : zt::coreWrapperNames) EXPECT_TRUE(functions.count(name)) << name;
    EXPECT_TRUE(functions.count("glTexImage3D"));  // set one by one beside the two above
    // Only the names of the naming rule exist.
    for (const char* absent :
         {"glVertex2d", "glVertex3dv", "glRotated", "glActiveTextureARB", "glGenTextures",
          "glDeleteTextures", "glGenLists", "glIndexd", "glMultiTexCoord2dARB", "glPixelStoref"})
        EXPECT_FALSE(functions.count(absent)) << absent;
}

TEST_F(GLNames, ConstantListHasTheGroupSizesOfTheReference) {
    auto groups = readExpectedConstants();
    struct Size {
        size_t count;
        const char* first;
        const char* last;
    };
    // The counts add up to the total checked at the end: 6 + 527 + 118 + 131 + 51 + 32 + 82 + 5 =
    // 952. A constant added to the list has to change its group's count and that total, here and
    // in the test of luaBindGL.
    const Size sizes[] = {
        {6, "GL_VERSION_1_1", "GL_VERSION_2_0"},
        {527, "GL_ACCUM", "GL_T4F_C4F_N3F_V4F"},
        {118, "GL_BGR", "GL_ALIASED_LINE_WIDTH_RANGE"},
        {131, "GL_TEXTURE0", "GL_MULTISAMPLE_BIT"},
        {51, "GL_DEPTH_COMPONENT16", "GL_TEXTURE_LOD_BIAS"},
        {32, "GL_ARRAY_BUFFER", "GL_FOG_COORDINATE_ARRAY_BUFFER_BINDING"},
        {82, "GL_CURRENT_PROGRAM", "GL_STENCIL_BACK_WRITEMASK"},
        {5, "GL_RGBA_FLOAT32", "GL_LUMINANCE_FLOAT32"},
    };
    ASSERT_EQ(groups.size(), 8u);
    std::set<std::string> all;
    for (size_t g = 0; g < 8; ++g) {
        SCOPED_TRACE(groups[g].title);
        // Fatal on purpose of order: front() and back() below are undefined on an empty group.
        ASSERT_EQ(groups[g].constants.size(), sizes[g].count);
        EXPECT_EQ(groups[g].constants.front().first, sizes[g].first);
        EXPECT_EQ(groups[g].constants.back().first, sizes[g].last);
        for (auto& c : groups[g].constants) EXPECT_TRUE(all.insert(c.first).second) << c.first;
    }
    EXPECT_EQ(all.size(), 952u);
}

// luaBindGL alone on an empty gl sets exactly the listed constants, each as its
// 32-bit value read as signed.
TEST_F(GLNames, BindGLSetsExactlyTheListedConstants) {
    // A state of its own, because the fixture's L has already been through the full luaBind and
    // could not show what luaBindGL sets by itself.
    lua_State* S = zt::newStateWithTables();
    luaBindGL(S);
    auto numbers = fieldsOfType(S, LUA_TNUMBER);
    std::map<std::string, double> expected;
    // The cast gives the signed reading: 0xFFFFFFFF in the list is expected as -1 in Lua.
    for (auto& g : readExpectedConstants())
        for (auto& c : g.constants) expected[c.first] = static_cast<int32_t>(c.second);
    ASSERT_EQ(expected.size(), 952u);
    EXPECT_EQ(numbers.size(), 952u);
    for (auto& e : expected) {
        auto it = numbers.find(e.first);
        if (it == numbers.end()) {
            ADD_FAILURE() << e.first << " missing";
            continue;
        }
        EXPECT_EQ(it->second, e.second) << e.first;
    }
    // The loop above finds missing or wrong constants; this one finds constants that the binding
    // sets but the list lacks.
    for (auto& n : numbers) EXPECT_TRUE(expected.count(n.first)) << n.first << " not listed";
    EXPECT_EQ(lua_gettop(S), 0);
    lua_close(S);
}

TEST_F(GLNames, ConstantsWithFixedValues) {
    struct Case {
        const char* name;
        double value;
    };
    // Some rows give two names the same value, such as GL_SRC3_RGB and GL_SOURCE3_RGB with 0x8583,
    // so both spellings must be present.
    const Case cases[] = {
        {"GL_CLIENT_ALL_ATTRIB_BITS", -1},
        {"GL_ALL_ATTRIB_BITS", 1048575},
        {"GL_VERSION_2_0", 1},
        {"GL_INDEX_LOGIC_OP", 0x0BF1},
        {"GL_TEXTURE_INTERNAL_FORMAT", 0x1003},
        {"GL_SRC3_RGB", 0x8583},
        {"GL_SOURCE3_RGB", 0x8583},
        {"GL_SRC0_ALPHA", 0x8588},
        {"GL_SOURCE7_ALPHA", 0x858F},
        {"GL_OPERAND0_RGB", 0x8590},
        {"GL_OPERAND7_ALPHA", 0x859F},
        {"GL_RGBA_FLOAT32", 34836},
        {"GL_LUMINANCE_FLOAT32", 0x8818},
        {"GL_TEXTURE_BINDING_3D", 0x806A},
        {"GL_BLEND_EQUATION_RGB", 0x8009},
        {"GL_BLEND_EQUATION", 0x8009},
        {"GL_BLEND_EQUATION_ALPHA", 0x883D},
        {"GL_SMOOTH_POINT_SIZE_RANGE", 0x0B12},
        {"GL_POINT_SIZE_RANGE", 0x0B12},
        {"GL_SMOOTH_LINE_WIDTH_GRANULARITY", 0x0B23},
        {"GL_FOG_COORD_SRC", 0x8450},
        {"GL_FOG_COORDINATE_SOURCE", 0x8450},
        {"GL_FOG_COORD_ARRAY_BUFFER_BINDING", 0x889D},
        {"GL_FOG_COORDINATE_ARRAY_BUFFER_BINDING", 0x889D},
        {"GL_WEIGHT_ARRAY_BUFFER_BINDING", 0x889E},
        {"GL_SAMPLES_PASSED", 0x8914},
        {"GL_TEXTURE31", 0x84DF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(evalNumber(std::string("gl.") + c.name), c.value);
    }
    for (const char* absent : {"GL_LOGIC_OP", "GL_TEXTURE_COMPONENTS", "GL_ALL_CLIENT_ATTRIB_BITS",
                               "GL_LUMINANCE_ALPHA_FLOAT32", "GL_RGBA_FLOAT32_ARB"}) {
        // A field that doesn't exist reads as nil without an error, so the nil test is what proves
        // the name absent.
        eval(std::string("gl.") + absent);
        EXPECT_TRUE(lua_isnil(L, -1)) << absent;
        lua_pop(L, 1);
    }
    // No other constant is negative.
    auto numbers = fieldsOfType(L, LUA_TNUMBER);
    for (auto& n : numbers) {
        if (n.first != "GL_CLIENT_ALL_ATTRIB_BITS") {
            EXPECT_GE(n.second, 0) << n.first;
        }
    }
}

// A second luaBind on the same state restores what it sets and leaves fields
// the script added alone.
TEST_F(GLNames, SecondBindRestoresOverwrittenEntries) {
    auto before = fieldsOfType(L, LUA_TNUMBER);
    // Four kinds of damage: a function replaced by a number, a constant replaced by a string, a
    // constant removed and a field added. The string matters to the comparison below, since
    // fieldsOfType would leave GL_ACCUM out of the numbers if it were not restored.
    ASSERT_EQ(run("gl.glVertex = 5; gl.GL_ACCUM = 'x'; gl.GL_TRIANGLES = nil; gl.mine = 7"), "");
    luaBind(L);
    EXPECT_EQ(lua_gettop(L), 0);
    eval("type(gl.glVertex)");
    EXPECT_STREQ(lua_tostring(L, -1), "function");
    lua_pop(L, 1);
    EXPECT_EQ(evalNumber("gl.mine"), 7);
    auto after = fieldsOfType(L, LUA_TNUMBER);
    // The script's own field is a number as well, so it has to go before the two maps can be
    // equal.
    after.erase("mine");
    EXPECT_EQ(after, before);
}

}  // namespace
