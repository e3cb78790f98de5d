// luaBind_Util's rows in a bare Lua state, and the model registry's refusals that need no
// OpenGL context: a null path and a file that cannot be read.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <lua.hpp>

#include "bindings.h"
#include "util/models.h"

namespace {

// The names expected as keys of the zelvo table. The first test looks up each one and also
// compares the table's size with a literal 23, so together they prove the two sets equal; an added
// binding needs its name here and a new literal there.
const char* const utilNames[] = {
    "createTex2D",
    "writeTex2D",
    "createNormalMap",
    "createTexCubeMap",
    "createTex3D",
    "gluPickMatrix",
    "gluUnProject",
    "loadOBJ",
    "drawOBJ",
    "objDrawWithArrays",
    "objVertexCount",
    "objNormalCount",
    "objVertex",
    "objNormal",
    "objTriCount",
    "objTriVertex",
    "objTriVtxIndex",
    "objTriNormal",
    "objCreateAttributeArray",
    "objSetAttributeArray",
    "drawCylinder",
    "drawSphere",
    "vectorToAngleAxis",
};

// Leaves the Lua stack as it found it. A failed expectation does not stop the walk, so the global
// must be a table before lua_next runs.
std::set<std::string> zelvoKeys(lua_State* L) {
    std::set<std::string> keys;
    lua_getglobal(L, "zelvo");
    EXPECT_TRUE(lua_istable(L, -1));
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        // lua_tostring changes a number key in place, which would confuse the next lua_next;
        // string keys are unaffected.
        EXPECT_EQ(lua_type(L, -2), LUA_TSTRING);
        EXPECT_TRUE(lua_iscfunction(L, -1)) << lua_tostring(L, -2);
        keys.insert(lua_tostring(L, -2));
        // Drops the value only: lua_next needs the key to go on.
        lua_pop(L, 1);
    }
    // The last lua_next has already popped the key, which leaves just the table.
    lua_pop(L, 1);
    return keys;
}

TEST(UtilBindings, RegistersTheTwentyThreeFunctionsIntoZelvo) {
    lua_State* L = luaL_newstate();
    lua_newtable(L);
    lua_setglobal(L, "zelvo");
    luaBind_Util(L);
    EXPECT_EQ(lua_gettop(L), 0);
    std::set<std::string> keys = zelvoKeys(L);
    EXPECT_EQ(keys.size(), 23u);
    for (const char* name : utilNames) EXPECT_EQ(keys.count(name), 1u) << name;
    // Again: the same entries, replaced.
    luaBind_Util(L);
    EXPECT_EQ(zelvoKeys(L), keys);
    lua_close(L);
}

TEST(UtilBindings, WithoutAZelvoTableNothingIsRegistered) {
    lua_State* L = luaL_newstate();
    // A number takes the table's place; reading 3 back shows that the binder did not replace it.
    lua_pushnumber(L, 3);
    lua_setglobal(L, "zelvo");
    luaBind_Util(L);
    EXPECT_EQ(lua_gettop(L), 0);
    lua_getglobal(L, "zelvo");
    EXPECT_EQ(lua_tonumber(L, -1), 3);
    lua_close(L);
}

TEST(ModelRegistry, NullPathAndUnreadableFile) {
    // A baseline, so that models loaded earlier in the process do not matter.
    const int before = objModelCount();
    testing::internal::CaptureStdout();
    EXPECT_EQ(doLoadObj(nullptr, 0), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "doLoadObj got a null filename\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(doLoadObj("/nonexistent/model.obj", 0), -1);
    std::string out = testing::internal::GetCapturedStdout();
    const std::string line = "doLoadOBJ failed to load file /nonexistent/model.obj\n";
    // The reader's own report comes first, on standard output too.
    ASSERT_GE(out.size(), line.size());
    // Compares the tail only; the size check above keeps the unsigned subtraction from wrapping.
    EXPECT_EQ(out.substr(out.size() - line.size()), line);
    EXPECT_EQ(objModelCount(), before);
}

}  // namespace
