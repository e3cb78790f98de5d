// The Lua-driven widget: its hooks under real input passes of the menu system.
#include <string>

#include "lua_rig.h"
#include "lua/luaholders.h"
#include "menu/luabindings.h"
#include "menu/sys.h"
#include "system/keyboard.h"

namespace ml {
namespace {

// A Lua-driven widget over the window's top-left quarter whose hooks record their calls
// in the global `log`.
const char* const recorder =
    "log = {}\n"
    "function rec(name, result)\n"
    "  return function(self, ...) log[#log + 1] = name .. '(' .. table.concat({...}, ',') .. ')' return result end\n"
    "end\n"
    "w = menu.new{pos = {0, 0}, size = {128, 128}}\n";

// Joins the entries of the global log with spaces and then replaces it with an empty table, so
// each call returns what was recorded since the one before. The hooks look log up by name when
// they run and therefore write to the new table. lua_call is unprotected, so log must be a table
// of strings or numbers.
std::string logOf(lua_State* L) {
    lua_getglobal(L, "table");
    lua_getfield(L, -1, "concat");
    lua_getglobal(L, "log");
    lua_pushliteral(L, " ");
    lua_call(L, 2, 1);
    // The text is copied before the pop, because Lua may free the string once it has left the
    // stack.
    std::string s = lua_tostring(L, -1);
    // Two values remain here: the joined string and the table library pushed first.
    lua_pop(L, 2);
    lua_newtable(L);
    lua_setglobal(L, "log");
    return s;
}

TEST_F(LuaMenuTest, MouseFlagsAreRegroupedByButton) {
    using namespace qiv;
    struct Case {
        unsigned int mask, flags;
    } cases[] = {{MOUSE_LEFT_PRESSED, 1},
                 {MOUSE_LEFT_HELD, 2},
                 {MOUSE_LEFT_RELEASED, 4},
                 {MOUSE_RIGHT_PRESSED, 8},
                 {MOUSE_RIGHT_HELD, 16},
                 {MOUSE_RIGHT_RELEASED, 32},
                 {MOUSE_MIDDLE_PRESSED, 64},
                 {MOUSE_MIDDLE_HELD, 128},
                 {MOUSE_MIDDLE_RELEASED, 256},
                 {0, 0},
                 {MOUSE_ALL, 511},
                 {MOUSE_LEFT_HELD | MOUSE_RIGHT_PRESSED, 2 | 8}};
    for (const Case& c : cases) EXPECT_EQ(luaMenuMouseFlags(c.mask), c.flags) << c.mask;
}

// Hovering, pressing and releasing over a widget with no hooks must leave the event untaken and
// log no error about the absent functions.
TEST_F(LuaMenuTest, AWidgetWithoutHooksTakesNoEvents) {
    ASSERT_EQ(run(recorder), "");
    pointAt(10, 20);
    EXPECT_FALSE(inputFrame());
    setButton(0, true);
    EXPECT_FALSE(inputFrame());
    setButton(0, false);
    EXPECT_FALSE(inputFrame());
    EXPECT_EQ(consoleSince(), "");
}

TEST_F(LuaMenuTest, ClickFramesGiveTheirFlagsAndPoint) {
    ASSERT_EQ(run(std::string(recorder) +
                  "w.preMouseEvent = rec('pre', 0) w.mouseEvent = rec('m', 0)"),
              "");
    pointAt(10, 20);
    inputFrame();
    EXPECT_EQ(logOf(L), "pre(0,10,20) m(0,10,20)");
    setButton(0, true);
    inputFrame();
    EXPECT_EQ(logOf(L), "pre(1,10,20) m(1,10,20)");
    inputFrame();
    EXPECT_EQ(logOf(L), "pre(2,10,20) m(2,10,20)");
    setButton(0, false);
    inputFrame();
    EXPECT_EQ(logOf(L), "pre(4,10,20) m(4,10,20)");
    setButton(1, true);
    inputFrame();
    inputFrame();
    setButton(1, false);
    inputFrame();
    EXPECT_EQ(logOf(L),
              "pre(8,10,20) m(8,10,20) pre(16,10,20) m(16,10,20) pre(32,10,20) m(32,10,20)");
    pointAt(200, 200);  // outside the widget
    inputFrame();
    EXPECT_EQ(logOf(L), "");
}

TEST_F(LuaMenuTest, MouseHookResults) {
    struct Case {
        const char* hook;
        bool taken;
    } cases[] = {{"function(self) return 1 end", true},
                 {"function(self) return 2 end", true},
                 {"function(self) return 1.9 end", true},
                 {"function(self) return true end", false},
                 {"function(self) end", false},
                 {"function(self) return 0 end", false},
                 {"function(self) return '2' end", true},
                 {"function(self) return 2^40 end", false},
                 {"function(self) error('hook failed') end", true}};
    ASSERT_EQ(run(recorder), "");
    pointAt(10, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hook);
        ASSERT_EQ(run(std::string("w.mouseEvent = ") + c.hook), "");
        EXPECT_EQ(inputFrame(), c.taken);
    }
    std::string out = consoleSince();
    EXPECT_NE(out.find(":1: hook failed\nstack traceback:"), std::string::npos) << out;
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), '\n') << "the failed hook's report ends its line";
}

// mouseEvent would take the event each time, so the frame's result together with the log shows
// which hook decided. With 1 the frame is untaken and with 2 it is taken, both without a call to
// mouseEvent.
TEST_F(LuaMenuTest, PreMouseEventResults) {
    ASSERT_EQ(run(std::string(recorder) + "w.mouseEvent = rec('m', 1)"), "");
    pointAt(10, 20);
    // 0 goes on to mouseEvent; 1 passes the widget by; 2 takes the event.
    ASSERT_EQ(run("w.preMouseEvent = rec('pre', 0)"), "");
    EXPECT_TRUE(inputFrame());
    EXPECT_EQ(logOf(L), "pre(0,10,20) m(0,10,20)");
    ASSERT_EQ(run("w.preMouseEvent = rec('pre', 1)"), "");
    EXPECT_FALSE(inputFrame());
    EXPECT_EQ(logOf(L), "pre(0,10,20)");
    ASSERT_EQ(run("w.preMouseEvent = rec('pre', 2)"), "");
    EXPECT_TRUE(inputFrame());
    EXPECT_EQ(logOf(L), "pre(0,10,20)");
    // A failing preMouseEvent lets the event go on.
    ASSERT_EQ(run("w.preMouseEvent = function() error('no') end"), "");
    // The failing hook records nothing, so the log below holds just the mouseEvent call, whose
    // result takes the event.
    EXPECT_TRUE(inputFrame());
    EXPECT_EQ(logOf(L), "m(0,10,20)");
    EXPECT_NE(consoleSince().find(":1: no\nstack traceback:"), std::string::npos);
}

// A click focuses a widget that allows focus, without a mouse hook, and onFocus runs once over the
// press and release frames. A key counts as trapped by Lua truth, so 0 traps it, unlike in the
// mouse hooks. nil, false and an error let it through.
TEST_F(LuaMenuTest, FocusAndKeyHooks) {
    ASSERT_EQ(run(std::string(recorder) +
                  "w:allowFocus(true) w.onFocus = rec('focus') w.onBlur = rec('blur')\n"
                  "w.doKeyPress = rec('key', 0)"),
              "");
    pointAt(10, 20);
    setButton(0, true);
    inputFrame();
    setButton(0, false);
    inputFrame();
    EXPECT_EQ(logOf(L), "focus()");
    struct Case {
        const char* result;
        bool trapped;
    } cases[] = {{"0", true}, {"'x'", true}, {"nil", false}, {"false", false}, {"error('k')", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        // The key is logged before the result is evaluated, so even the failing case leaves its
        // code in the log.
        ASSERT_EQ(run(std::string("w.doKeyPress = function(self, k) log[#log + 1] = k return ") +
                      c.result + " end"),
                  "");
        // The key must be down when the input frame runs, since that pass calls the hook.
        keyDown('a');
        inputFrame();
        keyUp('a');
        EXPECT_EQ(qiv::menuSys->keyWasTrapped(), c.trapped);
        EXPECT_EQ(logOf(L), std::to_string('a'));
    }
    // Dropping the focus calls onBlur at once, with no input frame in between.
    qiv::menuSys->setFocus(nullptr);
    EXPECT_EQ(logOf(L), "blur()");
}

TEST_F(LuaMenuTest, AHookInMenuServesWrappersWithoutTheirOwn) {
    ASSERT_EQ(run(std::string(recorder) +
                  "v = menu.new{pos = {0, 0}, size = {128, 128}, mouseEvent = function() return 0 end}\n"
                  "function menu.mouseEvent(self, f) log[#log + 1] = 'shared' return 1 end\n"),
              "");
    pointAt(10, 20);
    // v is on top and passes the event on; w has no hook of its own.
    EXPECT_TRUE(inputFrame());
    EXPECT_EQ(logOf(L), "shared");
}

TEST_F(LuaMenuTest, DeletedAndDetachedWidgetsFallBack) {
    ASSERT_EQ(run(std::string(recorder) +
                  "w.mouseEvent = rec('m', 1) w.preMouseEvent = rec('pre', 0)"),
              "");
    pointAt(10, 20);
    EXPECT_TRUE(inputFrame());
    EXPECT_EQ(logOf(L), "pre(0,10,20) m(0,10,20)");
    // Still alive through another wrapper-less path: keep the widget in the tree while
    // the object map no longer knows it.
    ASSERT_EQ(run("local r = menu.root() keepPtr = w._ptr menu.delete(w)"), "");
    EXPECT_FALSE(inputFrame());
    EXPECT_EQ(logOf(L), "");

    // Dropping the state: the widget passes every event by (preMouseEvent 1) and calls no
    // Lua again.
    ASSERT_EQ(run(std::string(recorder) + "w.mouseEvent = rec('m', 1) w.doKeyPress = rec('k', 1)"),
              "");
    int before = luaHolderCount();
    luaHoldersDropState(L);
    EXPECT_EQ(luaHolderCount(), before);
    EXPECT_FALSE(inputFrame());
    EXPECT_EQ(logOf(L), "");
}

TEST_F(LuaMenuTest, AHookMayDeleteItsOwnWidget) {
    ASSERT_EQ(run(std::string(recorder) + "w.mouseEvent = function(self) self:delete() return 1 end"),
              "");
    pointAt(10, 20);
    EXPECT_TRUE(inputFrame());
    EXPECT_FALSE(inputFrame());
    EXPECT_EQ(run("assert(select('#', w:open()) == 0)"), "");
}

TEST_F(LuaMenuTest, AHookLookupThatRaisesIsAFailedCall) {
    // w has no hooks of its own, so every lookup reaches menu's raising __index.
    ASSERT_EQ(run(std::string(recorder) +
                  "w:allowFocus(true)\n"
                  "setmetatable(menu, {__index = function(t, k) error('index ' .. k) end})"),
              "");
    pointAt(10, 20);
    // The failed preMouseEvent lets the event in (0); the failed mouseEvent takes it (1).
    EXPECT_TRUE(inputFrame());
    std::string out = consoleSince();
    EXPECT_NE(out.find(": index preMouseEvent\nstack traceback:"), std::string::npos) << out;
    EXPECT_NE(out.find(": index mouseEvent\nstack traceback:"), std::string::npos) << out;
    // A press focuses w (onFocus fails, reported), and a key is not trapped.
    setButton(0, true);
    inputFrame();
    setButton(0, false);
    inputFrame();
    keyDown('a');
    inputFrame();
    keyUp('a');
    EXPECT_FALSE(qiv::menuSys->keyWasTrapped());
    out = consoleSince();
    EXPECT_NE(out.find(": index onFocus\nstack traceback:"), std::string::npos) << out;
    EXPECT_NE(out.find(": index doKeyPress\nstack traceback:"), std::string::npos) << out;
    qiv::menuSys->setFocus(nullptr);
    EXPECT_NE(consoleSince().find(": index onBlur\nstack traceback:"), std::string::npos);
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(run("setmetatable(menu, nil)"), "");
}

}  // namespace
}  // namespace ml
