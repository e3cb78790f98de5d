// The report type: the line each named constructor writes, for each kind of failure the
// guard catches, and for a Lua error value.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <stdexcept>
#include <string>

#include "base/console.h"
#include "lua/luaguard.h"
#include "lua/luareport.h"
#include "math/throwable.h"

namespace {

std::string consoleAfter(const std::string& mark) {
    return std::string(con.text).substr(mark.size());
}

enum Thrown { StdError, ThrowableError, OtherError };

void throwOne(Thrown kind) {
    if (kind == StdError) throw std::runtime_error("std text");
    if (kind == ThrowableError) {
        Exception e;
        e << "throwable text";
        throw e;
    }
    throw 7;
}

struct Case {
    const char* label;
    LuaReport report;
    const char* lines[3];  // for StdError, ThrowableError, OtherError
};

TEST(LuaReport, EachConstructorWritesItsLineForEachFailure) {
    const Case cases[] = {
        {"silent", LuaReport::silent(), {"", "", ""}},
        {"line", LuaReport::line("fixed ", "tail"), {"fixed tail\n", "fixed tail\n", "fixed tail\n"}},
        {"line without tail", LuaReport::line("alone"), {"alone\n", "alone\n", "alone\n"}},
        {"message", LuaReport::message("f", ": "), {"f: std text\n", "f: throwable text\n", ""}},
        {"message otherwise",
         LuaReport::message("f", ": ", ": unknown exception"),
         {"f: std text\n", "f: throwable text\n", "f: unknown exception\n"}},
        {"stdMessage",
         LuaReport::stdMessage("start", " failed: ", " failed"),
         {"start failed: std text\n", "start failed\n", "start failed\n"}},
        {"about",
         LuaReport::message("the global ", ": ").about("g"),
         {"the global g: std text\n", "the global g: throwable text\n", ""}},
    };
    const Thrown kinds[] = {StdError, ThrowableError, OtherError};
    for (const Case& c : cases) {
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(std::string(c.label) + " " + std::to_string(k));
            const std::string mark = con.text;
            EXPECT_FALSE(luaGuard(c.report, [&] { throwOne(kinds[k]); }));
            EXPECT_EQ(consoleAfter(mark), c.lines[k]);
        }
        const std::string mark = con.text;
        EXPECT_TRUE(luaGuard(c.report, [] {}));
        EXPECT_EQ(consoleAfter(mark), "");
    }
}

TEST(LuaReport, WritesALuaErrorValue) {
    lua_State* L = luaL_newstate();
    const LuaReport r = LuaReport::message("bind", ": ");
    std::string mark = con.text;
    lua_pushliteral(L, "some error");
    r.writeLuaError(L, -1);
    lua_pushnumber(L, 12);
    r.writeLuaError(L, -1);
    EXPECT_EQ(lua_type(L, -1), LUA_TSTRING);  // converted in place, as lua_tostring does
    lua_newtable(L);
    r.writeLuaError(L, -1);
    EXPECT_EQ(consoleAfter(mark),
              "bind: some error\nbind: 12\nbind: (error object is not a string)\n");
    mark = con.text;
    LuaReport::silent().writeLuaError(L, -1);
    EXPECT_EQ(consoleAfter(mark), "");
    lua_close(L);
}

}  // namespace
