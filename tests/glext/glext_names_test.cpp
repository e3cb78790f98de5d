// The names and values the extension binders add to gl, and the whole table they
// complete: 167 functions and 1019 constants.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bindings.h"
#include "gl_core_names.h"
#include "glext_fixture.h"

namespace {

using Names = std::set<std::string>;

// Every function of gl, by the group that documents it.
const Names coreWrappers(std::begin(zt::coreWrapperNames), std::end(zt::coreWrapperNames));
// These sets are joined in the whole-table test, so a function added to gl has to be added to one
// of them and to the totals there. The groups from vertexShader on are also compared with what
// their own binder sets.
const Names namedParameters = {"glFog", "glLight", "glLightModel", "glMaterial"};
const Names pixelTransfer = {"glGetPolygonStipple", "glGetTexImage",   "glPolygonStipple",
                             "glReadPixels",        "glTexImage1D",    "glTexImage2D",
                             "glTexImage3D",        "glTexSubImage1D", "glTexSubImage2D"};
const Names clientArrays = {"glColorPointer",   "glDrawElements", "glEdgeFlagPointer",
                            "glFeedbackBuffer", "glIndexPointer", "glNormalPointer",
                            "glRenderMode",     "glSelectBuffer", "glTexCoordPointer",
                            "glVertexPointer"};
const Names vertexShader = {"glGetAttribLocation"};
const Names shaderObjects = {"glAttachObject",
                             "glCompileShader",
                             "glCreateProgramObject",
                             "glCreateShaderObject",
                             "glDeleteObject",
                             "glDetachObject",
                             "glGetHandle",
                             "glGetInfoLog",
                             "glGetObjectParameter",
                             "glGetUniformLocation",
                             "glLinkProgram",
                             "glShaderSource",
                             "glUniform",
                             "glUniformf",
                             "glUniformi",
                             "glUniformMatrix",
                             "glUseProgramObject",
                             "glValidateProgram"};
const Names vertexProgram = {"glVertexAttrib"};
const Names framebufferObjects = {"glBindFramebuffer",        "glBindRenderbuffer",
                                  "glCheckFramebufferStatus", "glDeleteFramebuffer",
                                  "glDeleteRenderbuffer",     "glFramebufferRenderbuffer",
                                  "glFramebufferTexture1D",   "glFramebufferTexture2D",
                                  "glFramebufferTexture3D",   "glGenFramebuffer",
                                  "glGenRenderbuffer",        "glGenerateMipmap",
                                  "glIsFramebuffer",          "glIsRenderbuffer",
                                  "glRenderbufferStorage"};
// glDeleteObject is also in shaderObjects, because both binders set it and each is tested alone.
const Names bufferObjects = {"glBindBuffer", "glDeleteObject", "glGenBuffer", "glBufferData"};

using Constants = std::vector<std::pair<std::string, uint32_t>>;

// The groups of a constants file: "# title" lines, then "NAME value" lines.
std::map<std::string, Constants> readConstants(const std::string& relative) {
    // Entries are kept in lists rather than maps so that a name given twice in a group stays
    // visible to the tests that count them.
    std::map<std::string, Constants> groups;
    // The path is taken from the source directory in the environment, or from the current
    // directory when the variable is not set.
    const char* src = std::getenv("ZELVO_SOURCE_DIR");
    std::ifstream in(std::string(src ? src : ".") + "/" + relative);
    // EXPECT is used because ASSERT cannot appear in a function that returns a value. With an
    // unreadable file the result is an empty map, and the size checks in the tests fail as well.
    EXPECT_TRUE(in.good()) << relative;
    std::string line, title;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (line[0] == '#') {
            // Drops the "# " in front, so "# buffer objects" gives the key "buffer objects", which
            // is what extensionGroup looks up.
            title = line.substr(2);
            continue;
        }
        std::istringstream fields(line);
        std::string name, value;
        fields >> name >> value;
        // Base 0 lets the prefix decide, so both hexadecimal and decimal values can be written in
        // the file.
        groups[title].push_back({name, static_cast<uint32_t>(std::stoul(value, nullptr, 0))});
    }
    return groups;
}

// Values pass through a signed 32-bit integer, as the numbers in gl are expected to do: 0xFFFFFFFF
// would be compared as -1. A name found in more than one group ends up as a single entry.
std::map<std::string, double> coreConstants() {
    std::map<std::string, double> out;
    for (auto& g : readConstants("tests/gl/gl_constants.txt"))
        for (auto& c : g.second) out[c.first] = static_cast<int32_t>(c.second);
    return out;
}

// The file is read again on each call. A title that is not in it gives an empty list, which the
// size checks below would catch.
Constants extensionGroup(const char* title) {
    return readConstants("tests/glext/glext_constants.txt")[title];
}

// The string-keyed fields of the global gl holding a function, and those holding a number.
struct Fields {
    Names functions;
    std::map<std::string, double> numbers;
    // Entries with a key that is no string, or a value that is neither function nor number. The
    // tests expect 0, so nothing unplanned can hide in the table.
    size_t others = 0;
};

// Leaves the stack of L as it was: lua_next removes the last key when it ends the loop, and the
// final pop removes gl.
Fields fieldsOf(lua_State* L) {
    Fields f;
    lua_getglobal(L, "gl");
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        // The key's type is tested before lua_tostring is used on it, because that call would turn
        // a number key into a string in place and confuse lua_next.
        bool named = lua_type(L, -2) == LUA_TSTRING;
        if (named && lua_type(L, -1) == LUA_TFUNCTION)
            f.functions.insert(lua_tostring(L, -2));
        else if (named && lua_type(L, -1) == LUA_TNUMBER)
            f.numbers[lua_tostring(L, -2)] = lua_tonumber(L, -1);
        else
            ++f.others;
        // Only the value is popped; the key must stay on top for the next lua_next call.
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return f;
}

std::map<std::string, double> asNumbers(const Constants& list) {
    std::map<std::string, double> out;
    for (auto& c : list) out[c.first] = static_cast<int32_t>(c.second);
    return out;
}

using GLExtNames = zt::GLExtTest;

// Checks the expected lists themselves, before they are used to judge the binders. Of the 34 + 51
// + 2 = 87 entries, 20 repeat core names and 67 are new, and 952 + 67 = 1019.
TEST_F(GLExtNames, ExtensionConstantListsHaveTheDocumentedSizes) {
    auto core = coreConstants();
    ASSERT_EQ(core.size(), 952u);
    size_t settings = 0, repeats = 0;
    std::set<std::string> fresh;
    for (const char* title : {"shader objects", "framebuffer objects", "buffer objects"}) {
        for (auto& c : extensionGroup(title)) {
            ++settings;
            auto it = core.find(c.first);
            if (it != core.end()) {
                // A name shared with the core list must have the same value in both; otherwise the
                // value left in gl would depend on the order of the binders.
                ++repeats;
                EXPECT_EQ(it->second, static_cast<int32_t>(c.second)) << c.first;
            } else {
                EXPECT_TRUE(fresh.insert(c.first).second) << c.first << " listed twice";
            }
        }
    }
    EXPECT_EQ(extensionGroup("shader objects").size(), 34u);
    EXPECT_EQ(extensionGroup("framebuffer objects").size(), 51u);
    EXPECT_EQ(extensionGroup("buffer objects").size(), 2u);
    EXPECT_EQ(settings, 87u);
    // GL_FLOAT_VEC2 .. GL_SAMPLER_2D_SHADOW and GL_DYNAMIC_DRAW are core names too.
    EXPECT_EQ(repeats, 20u);
    EXPECT_EQ(fresh.size(), 67u);
    EXPECT_EQ(core.size() + fresh.size(), 1019u);
}

// Each binder alone on an empty gl sets exactly its functions and constants and
// leaves the stack as it found it.
TEST_F(GLExtNames, EachBinderSetsExactlyItsEntries) {
    struct Binder {
        const char* title;
        void (*bind)(lua_State*);
        const Names* functions;
        const char* constants;  // group in the constants file, or null
    };
    const Binder binders[] = {
        {"vertex shader", luaBindGL_ARB_vertex_shader, &vertexShader, nullptr},
        {"shader objects", luaBindGL_ARB_shader_objects, &shaderObjects, "shader objects"},
        {"vertex program", luaBindGL_ARB_vertex_program, &vertexProgram, nullptr},
        {"framebuffer objects", luaBindGL_EXT_framebuffer_object, &framebufferObjects,
         "framebuffer objects"},
        {"buffer objects", luaBindGL_ARB_vertex_buffer_object, &bufferObjects, "buffer objects"},
    };
    for (const Binder& b : binders) {
        SCOPED_TRACE(b.title);
        // A new state for each binder, so that entries set by one cannot make up for those missing
        // from another.
        lua_State* S = zt::newStateWithTables();
        // A marker under whatever the binder pushes: a top of 1 afterwards means that pushes and
        // pops balanced.
        lua_pushliteral(S, "below");
        b.bind(S);
        EXPECT_EQ(lua_gettop(S), 1);
        Fields f = fieldsOf(S);
        EXPECT_EQ(f.functions, *b.functions);
        std::map<std::string, double> expected;
        // A binder without a constants group is compared with an empty map, so it fails if it sets
        // any number at all.
        if (b.constants) expected = asNumbers(extensionGroup(b.constants));
        EXPECT_EQ(f.numbers, expected);
        EXPECT_EQ(f.others, 0u);
        lua_close(S);
    }
    // A function name typed twice would vanish in the set, so the sizes are pinned as well.
    EXPECT_EQ(shaderObjects.size(), 18u);
    EXPECT_EQ(framebufferObjects.size(), 15u);
}

TEST_F(GLExtNames, WholeTableHolds167FunctionsAnd1019Constants) {
    Names all;
    size_t listed = 0;
    for (const Names* group :
         {&coreWrappers, &namedParameters, &pixelTransfer, &clientArrays, &vertexShader,
          &shaderObjects, &vertexProgram, &framebufferObjects, &bufferObjects}) {
        listed += group->size();
        all.insert(group->begin(), group->end());
    }
    EXPECT_EQ(listed, 168u);  // glDeleteObject is listed twice
    ASSERT_EQ(all.size(), 167u);

    // insert keeps an entry that is already there, so the 20 shared names stay single and the
    // total is 1019.
    auto expectedNumbers = coreConstants();
    for (const char* title : {"shader objects", "framebuffer objects", "buffer objects"})
        for (auto& c : asNumbers(extensionGroup(title))) expectedNumbers.insert(c);
    ASSERT_EQ(expectedNumbers.size(), 1019u);

    // L is the fixture's own state, with all binders applied, unlike the single-binder states
    // above.
    Fields f = fieldsOf(L);
    EXPECT_EQ(f.functions, all);
    EXPECT_EQ(f.numbers, expectedNumbers);
    EXPECT_EQ(f.others, 0u);

    // A second luaBind leaves the same names with the same values.
    luaBind(L);
    Fields again = fieldsOf(L);
    EXPECT_EQ(again.functions, all);
    EXPECT_EQ(again.numbers, expectedNumbers);
}

// glDeleteObject is set by the shader-object binder and again by the buffer-object
// binder, which runs later: its function is the one that stays.
TEST_F(GLExtNames, DeleteObjectOfTheBufferBinderStays) {
    // The pointer returned is to a C function, not to a Lua object, so it stays valid after its
    // state is closed and can be compared across states.
    auto functionOf = [](void (*bind)(lua_State*)) {
        lua_State* S = zt::newStateWithTables();
        bind(S);
        lua_getglobal(S, "gl");
        lua_getfield(S, -1, "glDeleteObject");
        lua_CFunction f = lua_tocfunction(S, -1);
        lua_close(S);
        return f;
    };
    lua_CFunction shaders = functionOf(luaBindGL_ARB_shader_objects);
    lua_CFunction buffers = functionOf(luaBindGL_ARB_vertex_buffer_object);
    ASSERT_NE(shaders, nullptr);
    ASSERT_NE(buffers, nullptr);
    // The two must differ, or the comparison with the entry in L would not tell which binder ran
    // last.
    EXPECT_NE(shaders, buffers);
    lua_getglobal(L, "gl");
    lua_getfield(L, -1, "glDeleteObject");
    EXPECT_EQ(lua_tocfunction(L, -1), buffers);
    lua_pop(L, 2);
    EXPECT_EQ(evalNumber("gl.GL_FRAMEBUFFER"), 0x8D40);
    EXPECT_EQ(evalNumber("gl.GL_MAX_RENDERBUFFER_SIZE"), 0x84E8);
    EXPECT_EQ(evalNumber("gl.GL_INVALID_FRAMEBUFFER_OPERATION"), 0x0506);
    EXPECT_EQ(evalNumber("gl.GL_SAMPLER_2D_RECT_SHADOW"), 0x8B64);
    // gl offers names without the ARB or EXT suffix, and single-object or untyped forms of some
    // functions, so these C spellings have to read as nil.
    for (const char* absent : {"glUniform1f", "glGenFramebuffers", "glBindBufferARB",
                               "GL_FRAMEBUFFER_EXT", "GL_PROGRAM_OBJECT_ARB"}) {
        eval(std::string("gl.") + absent);
        EXPECT_TRUE(lua_isnil(L, -1)) << absent;
        lua_pop(L, 1);
    }
}

}  // namespace
