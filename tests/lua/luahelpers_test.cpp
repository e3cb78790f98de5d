// The Lua helpers: registration, protected calls with their console report,
// stack traces and the vector readers.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "base/console.h"
#include "lua/luahelpers.h"

namespace {

// Runs the Lua helpers against a fresh Lua state per test and checks their return values, what
// they leave on the Lua stack and what they write to the console. A typical test compiles code
// with load, runs it with lua_pcall, calls a helper and then checks the stack height, since a
// helper that leaves or takes a slot too many would break its callers. The console text is shared
// and keeps growing, so SetUp remembers it and consoleSince returns what was added later. Small C
// functions stand in for bindings and for the body of a protected run.
class LuaHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        // The tests need the standard libraries: setmetatable, coroutine, error, and debug for the
        // tracebacks.
        luaL_openlibs(L);
        mark = con.text;
    }
    // Closing the state frees its Lua values, so globals and metatables set by one test do not
    // reach the next.
    void TearDown() override { lua_close(L); }
    // What the console received since the test started.
    std::string consoleSince() const { return std::string(con.text).substr(mark.size()); }
    // Compiles without running: the chunk is left as a function on top of the stack for a later
    // call. A failed ASSERT leaves this helper, not the test.
    void load(const char* code) { ASSERT_EQ(luaL_loadstring(L, code), 0); }

    lua_State* L = nullptr;
    std::string mark;
};

// Paired with returnsTwo so that the number returned shows which of two rows with the same name is
// in the table.
int returnsOne(lua_State* L) {
    lua_pushinteger(L, 1);
    return 1;
}
int returnsTwo(lua_State* L) {
    lua_pushinteger(L, 2);
    return 1;
}

TEST_F(LuaHelpers, AddBindingsStoresRowsUpToTheNullRowAndLeavesTheTable) {
    // "a" appears twice to test replacement, and "c" stands behind the null row, so it must not be
    // registered.
    const luaL_Reg rows[] = {{"a", returnsOne},
                             {"b", returnsOne},
                             {"a", returnsTwo},
                             {nullptr, nullptr},
                             {"c", returnsOne}};
    lua_newtable(L);
    luaAddBindings(L, rows);
    ASSERT_EQ(lua_gettop(L), 1);
    ASSERT_TRUE(lua_istable(L, 1));
    // Takes the table off the stack, so that the three results of the call below land at indexes 1
    // to 3.
    lua_setglobal(L, "t");
    load("return t.a(), t.b(), t.c");
    ASSERT_EQ(lua_pcall(L, 0, 3, 0), 0);
    EXPECT_EQ(lua_tointeger(L, 1), 2);  // the later row replaced the earlier one
    EXPECT_EQ(lua_tointeger(L, 2), 1);
    EXPECT_TRUE(lua_isnil(L, 3));
}

TEST_F(LuaHelpers, SafeCallSuccessLeavesTheResultsWhereTheFunctionWas) {
    // A marker under the call. Had the helper removed one slot too many, or left its error handler
    // behind, the indexes checked below would not match.
    lua_pushstring(L, "below");
    load("local a, b = ... return a + b, a * b");
    lua_pushinteger(L, 3);
    lua_pushinteger(L, 4);
    // The stack goes from "below", function, 3, 4 to "below", 7, 12: the function and its two
    // arguments are replaced by the two results.
    ASSERT_TRUE(luaSafeCall(L, 2, 2));
    ASSERT_EQ(lua_gettop(L), 3);
    EXPECT_STREQ(lua_tostring(L, 1), "below");
    EXPECT_EQ(lua_tointeger(L, 2), 7);
    EXPECT_EQ(lua_tointeger(L, 3), 12);
    EXPECT_EQ(consoleSince(), "");
}

TEST_F(LuaHelpers, SafeCallReportsTheMessageWithItsTraceback) {
    // The leading "=" makes Lua use the rest of the chunk name as it stands, so messages begin
    // with "script:1:" and not with a quoted piece of source.
    ASSERT_EQ(luaL_loadbuffer(L,
                              "local function inner() error('boom') end\n"
                              "function display() inner() end",
                              strlen("local function inner() error('boom') end\n"
                                     "function display() inner() end"),
                              "=script"),
              0);
    // Running the chunk only defines the global display; the error is raised later, inside
    // luaSafeCall.
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0);
    lua_getglobal(L, "display");
    EXPECT_FALSE(luaSafeCall(L, 0, 0));
    ASSERT_EQ(lua_gettop(L), 1);  // the message stays for the caller
    std::string message = lua_tostring(L, 1);
    lua_pop(L, 1);
    // Names both Lua frames, so the traceback has to be taken while the failed call is still on
    // the stack. Once lua_pcall has returned, inner and display are gone. display appears as
    // <script:2> because it was called from C and has no name there.
    const std::string expected =
        "script:1: boom\n"
        "stack traceback:\n"
        "\t[C]: in function 'error'\n"
        "\tscript:1: in function 'inner'\n"
        "\tscript:2: in function <script:2>";
    EXPECT_EQ(message, expected);  // the message itself gains no line end
    EXPECT_EQ(consoleSince(), message + "\n") << "the report ends its line";
}

TEST_F(LuaHelpers, SafeCallWithoutDebugReportsTheBareMessage) {
    // Removes the library that supplies the traceback, so the helper must manage without it and
    // still report the message.
    load("debug = nil");
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0);
    ASSERT_EQ(luaL_loadbuffer(L, "error('plain')", 14, "=s"), 0);
    EXPECT_FALSE(luaSafeCall(L, 0, 0));
    lua_pop(L, 1);
    EXPECT_EQ(consoleSince(), "s:1: plain\n");
    // A message that already ends its line gets no second line end.
    mark = con.text;
    // Level 0 keeps error from putting a position in front, so the message is exactly "ends" and a
    // newline. debug is still nil here, so no traceback follows it.
    load("error('ends\\n', 0)");
    EXPECT_FALSE(luaSafeCall(L, 0, 0));
    EXPECT_STREQ(lua_tostring(L, -1), "ends\n");
    lua_pop(L, 1);
    EXPECT_EQ(consoleSince(), "ends\n");
}

TEST_F(LuaHelpers, SafeCallMessagesThatAreNotText) {
    // A number is text enough: it gains its traceback like a string.
    ASSERT_EQ(luaL_loadbuffer(L, "error(42, 0)", 12, "=n"), 0);
    EXPECT_FALSE(luaSafeCall(L, 0, 0));
    // The number becomes text and gains a traceback. Level 0 adds no position, so the text starts
    // with 42 itself.
    const std::string numbered =
        "42\nstack traceback:\n\t[C]: in function 'error'\n\tn:1: in main chunk";
    EXPECT_STREQ(lua_tostring(L, -1), numbered.c_str());
    lua_pop(L, 1);
    EXPECT_EQ(consoleSince(), numbered + "\n");
    load("error({})");
    EXPECT_FALSE(luaSafeCall(L, 0, 0));
    // The error value reaches the caller unchanged, still a table.
    EXPECT_TRUE(lua_istable(L, -1));
    lua_pop(L, 1);
    EXPECT_EQ(consoleSince(), numbered + "\n");  // a table is not written
    EXPECT_EQ(lua_gettop(L), 0);
}

// The body of a protected run: plain data in, a global read that may raise.
struct RunData {
    // Counts entries into the body, which tells a run that raised from one that did not start.
    int ran;
    double read;
};
int readGlobalX(lua_State* L) {
    // The protected run passes the data pointer as the sole argument, at index 1.
    RunData* d = static_cast<RunData*>(lua_touserdata(L, 1));
    // Counted before the read, because a raise leaves the function at the next statement.
    ++d->ran;
    lua_getglobal(L, "x");
    d->read = lua_tonumber(L, -1);
    // Left behind on purpose: the caller's stack height must not change even though the body
    // pushes values and does not remove them.
    lua_pushliteral(L, "left on the stack");
    return 0;
}

TEST_F(LuaHelpers, ProtectedRunKeepsTheStackAndReportsARaise) {
    // Joins the two parts around the subject: "reading ", then "x", then ": ", with the raised
    // message behind them.
    const LuaReport failure = LuaReport::message("reading ", ": ").about("x");
    lua_pushliteral(L, "below");
    load("x = 2.5");
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0);
    RunData d = {0, 0};
    EXPECT_TRUE(luaProtectedRun(L, readGlobalX, &d, 4, failure));
    EXPECT_EQ(d.ran, 1);
    EXPECT_EQ(d.read, 2.5);
    EXPECT_EQ(lua_gettop(L), 1);
    EXPECT_EQ(consoleSince(), "");
    // A globals table whose reads raise: the raise is the report's message.
    load("setmetatable(_G, {__index = function() error('no such global', 0) end}) x = nil");
    // The chunk itself does not raise, since assigning nil to x does not call __index. Clearing x
    // matters, because __index is consulted only for absent keys and the old 2.5 would still be
    // found.
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0);
    EXPECT_FALSE(luaProtectedRun(L, readGlobalX, &d, 4, failure));
    EXPECT_EQ(d.ran, 2);
    EXPECT_EQ(lua_gettop(L), 1);
    EXPECT_EQ(consoleSince(), "reading x: no such global\n");
    std::string before = consoleSince();
    // A silent report changes the output alone: the body runs, raises and gives false as before,
    // which brings ran to 3.
    EXPECT_FALSE(luaProtectedRun(L, readGlobalX, &d, 4, LuaReport::silent()));
    EXPECT_EQ(consoleSince(), before);
    // Without room for the call nothing runs.
    ASSERT_TRUE(lua_checkstack(L, 7990));
    // Fills the stack close to the limit Lua sets for a C function. With the marker 7991 slots are
    // in use, so the 100 asked for below cannot be granted.
    for (int i = 0; i < 7990; ++i) lua_pushnil(L);
    const int top = lua_gettop(L);
    EXPECT_FALSE(luaProtectedRun(L, readGlobalX, &d, 100, failure));
    // Still 3, so the body was not entered. The console is unchanged too, although a report was
    // supplied.
    EXPECT_EQ(d.ran, 3);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(consoleSince(), before);
    lua_settop(L, 0);
}

TEST_F(LuaHelpers, BacktraceOfADeadCoroutine) {
    load(
        "co = coroutine.create(function() local x = nil; x() end)\n"
        "coroutine.resume(co)");
    // Succeeds although the coroutine fails, because coroutine.resume returns the error instead of
    // raising it. The dead coroutine keeps its frames, which is what the backtrace reads.
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0);
    lua_getglobal(L, "co");
    // The thread stays on the stack while co is in use, which keeps it from being collected.
    lua_State* co = lua_tothread(L, -1);
    lua_printbacktrace(co);
    lua_pop(L, 1);
    std::string got = consoleSince();
    // 18 is the 16 characters of the title, the newline, and the first letter of the "level" line
    // that must follow at once.
    ASSERT_EQ(got.compare(0, 18, "Lua stack trace:\nl"), 0) << got;
    EXPECT_NE(got.find("level 0\n  event:       0\n  name:        "), std::string::npos) << got;
    // luaL_loadstring uses the code as the chunk name, so short_src shows its first line, cut
    // short with dots.
    EXPECT_NE(
        got.find(
            "  currentline: 1\n  nups:        0\n  linedefined: 1\n"
            "  lastlinedefined: 1\n  short_src:   [string \"co = coroutine.create(function() local x = ...\"]\n"),
        std::string::npos)
        << got;
    // The coroutine's function is the sole frame, so the listing must stop after level 0.
    EXPECT_EQ(got.find("level 1"), std::string::npos) << got;
}

TEST_F(LuaHelpers, ReadTableCases) {
    struct Case {
        const char* table;
        double expected[3];
        bool isTable;
    };
    // Missing elements and text that is no number read as 0, while '3' converts to 3. Named keys
    // are ignored. The metatable row shows that this reader honours __index: keys 1 to 3 give 10,
    // 20 and 30.
    const Case cases[] = {
        {"{1, 2}", {1, 2, 0}, true},
        {"{x = 1}", {0, 0, 0}, true},
        {"{1, 'x', '3'}", {1, 0, 3}, true},
        {"setmetatable({}, {__index = function(t, k) return k * 10 end})", {10, 20, 30}, true},
        {"5", {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // The console text grows over the loop, so each case is judged by what it added itself.
        std::string before = consoleSince();
        std::string code = std::string("return ") + c.table;
        load(code.c_str());
        ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
        // Filled with 9 so that an element left unwritten shows. Even the non-table case expects
        // zeros, so the reader has to write the array there too.
        double d[3] = {9, 9, 9};
        EXPECT_EQ(luaReadTable<double>(L, -1, d, 3), c.isTable);
        EXPECT_EQ(lua_gettop(L), 1);
        lua_pop(L, 1);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(d[i], c.expected[i]) << i;
        EXPECT_EQ(consoleSince().substr(before.size()),
                  c.isTable ? "" : "luaReadVec didnt get a table\n");
    }
}

TEST_F(LuaHelpers, ReadTableElementConversions) {
    // Integers are cut toward zero, so -1.9 becomes -1 and 0.1 becomes 0. The value 1e10 does not
    // fit in 32 bits and is expected as INT32_MIN.
    load("return {1.9, -1.9, 1e10, 0.1}");
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
    int i[4];
    luaReadTable<int>(L, 1, i, 4);
    EXPECT_EQ(i[0], 1);
    EXPECT_EQ(i[1], -1);
    EXPECT_EQ(i[2], INT32_MIN);
    EXPECT_EQ(i[3], 0);
    float f[4];
    luaReadTable<float>(L, 1, f, 4);
    EXPECT_EQ(f[3], 0.1f);
    double d[4];
    luaReadTable<double>(L, 1, d, 4);
    // Fails if the value passes through a float on the way, since 0.1f widened to double is not
    // equal to 0.1.
    EXPECT_EQ(d[3], 0.1);
    lua_pop(L, 1);
}

// The vector readers, on the table on top of the stack, which stays there.
TEST_F(LuaHelpers, ReadVecFixedSizes) {
    // Returns nothing, as ASSERT requires, and leaves one value on top of the stack. The test pops
    // it after reading, because the readers do not.
    auto push = [this](const char* expression) {
        std::string code = std::string("return ") + expression;
        ASSERT_EQ(luaL_loadstring(L, code.c_str()), 0);
        ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
    };
    push("{1, 2}");
    // Without an index the reader takes the top of the stack. The table has two elements, so the
    // third component is filled with 0.
    _vec<3, float> a = luaReadVec<3, float>(L);
    EXPECT_EQ(a, (_vec<3, float>(1, 2, 0)));
    EXPECT_EQ(lua_gettop(L), 1);
    lua_pop(L, 1);
    push("{x = 1}");
    EXPECT_EQ((luaReadVec<3, float>(L)), (_vec<3, float>(0, 0, 0)));
    lua_pop(L, 1);
    push("{1.9, -1.9}");
    EXPECT_EQ((luaReadVec<2, int>(L)), (_vec<2, int>(1, -1)));
    lua_pop(L, 1);
    push("{1e10, 0}");
    EXPECT_EQ((luaReadVec<2, int>(L)), (_vec<2, int>(INT32_MIN, 0)));
    lua_pop(L, 1);
    push("{0.1, 2, 3, 4}");
    EXPECT_EQ((luaReadVec<4, double>(L)), (_vec<4, double>(0.1, 2, 3, 4)));
    lua_pop(L, 1);
    push("{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}");
    _vec<16, float> m = luaReadVec<16, float>(L);
    // Distinct values in sequence, so a skipped or swapped element would show at its own index.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], i + 1.0f);
    lua_pop(L, 1);
    EXPECT_EQ(consoleSince(), "");
    push("5");
    EXPECT_EQ((luaReadVec<3, float>(L)), (_vec<3, float>(0, 0, 0)));
    EXPECT_EQ(lua_gettop(L), 1);
    lua_pop(L, 1);
    EXPECT_EQ(consoleSince(), "luaReadVec didnt get a table\n");
    // An empty stack has no table either (and is not read below its base).
    EXPECT_EQ((luaReadVec<2, double>(L)), (_vec<2, double>(0, 0)));
}

// A Lua C function as a binding would be: its vector lives while the table is read.
int readsDynVector(lua_State* L) {
    _vec<0, float> w;
    // Sizes w from the table on top of the stack, which is the function's argument.
    luaReadVecDyn(L, w);
    lua_pushinteger(L, w.dim());
    for (int i = 0; i < w.dim(); ++i) lua_pushnumber(L, w[i]);
    // The element count comes first and then the elements, so a table of length 3 gives 4 results,
    // the number the caller asks for.
    return w.dim() + 1;
}

TEST_F(LuaHelpers, ReadVecDynTakesTheTableLength) {
    // Reused through the test: it must be resized to 0, then to 3, and keep its 3 elements when
    // the last call finds no table.
    _vec<0, float> v;
    lua_newtable(L);
    luaReadVecDyn(L, v);
    EXPECT_EQ(v.dim(), 0);
    lua_pop(L, 1);
    ASSERT_EQ(luaL_loadstring(L, "return {1, 2, 3}"), 0);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
    luaReadVecDyn(L, v);
    ASSERT_EQ(v.dim(), 3);
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[2], 3.0f);
    EXPECT_EQ(lua_gettop(L), 1);
    lua_pop(L, 1);
    _vec<0, int> n;
    ASSERT_EQ(luaL_loadstring(L, "return {2.9, -2.9}"), 0);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
    luaReadVecDyn(L, n);
    ASSERT_EQ(n.dim(), 2);
    EXPECT_EQ(n[0], 2);
    EXPECT_EQ(n[1], -2);
    lua_pop(L, 1);
    EXPECT_EQ(consoleSince(), "");
    // The caller's vector has a destructor: a metamethod that raises must never run.
    ASSERT_EQ(luaL_loadstring(L,
                              "return setmetatable({1, nil, 3}, "
                              "{__index = function() error('raised') end})"),
              0);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
    lua_pushcfunction(L, readsDynVector);
    // The table was already on the stack when the function was pushed. Moving the function below
    // it makes the table its argument.
    lua_insert(L, -2);
    ASSERT_EQ(lua_pcall(L, 1, 4, 0), 0) << lua_tostring(L, -1);
    EXPECT_EQ(lua_tointeger(L, 1), 3);
    EXPECT_EQ(lua_tonumber(L, 2), 1.0);
    // The hole reads as 0 and the raising __index is not called, so elements are fetched raw here,
    // unlike in luaReadTable. An error would jump out of the C function past the destructor of w.
    EXPECT_EQ(lua_tonumber(L, 3), 0.0);
    EXPECT_EQ(lua_tonumber(L, 4), 3.0);
    lua_settop(L, 0);
    // Unlike the fixed-size readers, which give zeros for a non-table, this one must leave the
    // caller's vector alone and still write its console line.
    lua_pushboolean(L, 1);
    luaReadVecDyn(L, v);  // not a table: unchanged
    lua_pop(L, 1);
    EXPECT_EQ(v.dim(), 3);
    EXPECT_EQ(consoleSince(), "luaReadVec didnt get a table\n");
}

// The vector reader at a given index, and with the fallback a caller gives for a
// non-table (the GUI's colours: opaque black).
TEST_F(LuaHelpers, ReadVecWithAnIndex) {
    lua_newtable(L);
    lua_pushnumber(L, 1);
    // Stores the number on top under key 1 and removes it, so -2 means the table again for the
    // next pair.
    lua_rawseti(L, -2, 1);
    lua_pushnumber(L, 0.5);
    lua_rawseti(L, -2, 2);
    // Puts a non-table on top, so the read at index 1 proves that the index is used and not the
    // top of the stack.
    lua_pushnil(L);
    _vec<4, float> v = luaReadVec<4, float>(L, 1);
    EXPECT_EQ(v, (_vec<4, float>(1.0f, 0.5f, 0.0f, 0.0f)));
    EXPECT_EQ(lua_gettop(L), 2);
    EXPECT_EQ(consoleSince(), "");
    // The fallback is returned whole, and the console line is still written.
    _vec<4, float> d = luaReadVec<4, float>(L, 2, _vec<4, float>(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(d, (_vec<4, float>(0.0f, 0.0f, 0.0f, 1.0f)));
    // Index -1 is the same nil. Without a fallback the result is zeros, with a second console
    // line.
    _vec<2, float> d2 = luaReadVec<2, float>(L, -1);
    EXPECT_EQ(d2, (_vec<2, float>(0.0f, 0.0f)));
    EXPECT_EQ(lua_gettop(L), 2);
    EXPECT_EQ(consoleSince(), "luaReadVec didnt get a table\nluaReadVec didnt get a table\n");
    lua_settop(L, 0);
}

}  // namespace
