// Wrappers, handles, the object map, the metatables and the factory.
#include <lua.hpp>

#include "lua_rig.h"
#include "lua/luaholders.h"
#include "menu/luabindings.h"
#include "menu/luautil.h"
#include "menu/scrollarea.h"
#include "menu/scrollbar.h"
#include "menu/sys.h"
#include "menu/text.h"
#include "menu/textfield.h"

namespace ml {
namespace {

// The widget behind a wrapper held in a global.
qiv::Object* widgetOf(lua_State* L, const char* global) {
    // Both lookups push one value, which the pop of 2 below balances. The global must already hold
    // a wrapper: indexing nil here would raise a Lua error outside any protected call. A wrapper
    // without `_ptr` just yields nil and so a null result.
    lua_getglobal(L, global);
    lua_getfield(L, -1, "_ptr");
    void* ud = lua_touserdata(L, -1);
    qiv::Object* obj = nullptr;
    // lua_touserdata also answers for light userdata, so the type check admits only a full
    // userdata block. That block stores a pointer to a GlobalPointer, hence the two steps to reach
    // the widget.
    if (ud && lua_type(L, -1) == LUA_TUSERDATA)
        obj = (*static_cast<gc::GlobalPointer<qiv::Object>**>(ud))->get();
    lua_pop(L, 2);
    return obj;
}

TEST_F(LuaMenuTest, OpenLeavesTheMenuMetatableWhoseIndexIsItself) {
    // run returns "" on success, so a failed Lua assert shows up here as its message.
    EXPECT_EQ(run("assert(menu.__index == menu)\n"
                  "assert(menu.__gc == menu.delete)\n"
                  "local n = 0 for k, v in pairs(menu) do if type(v) == 'function' then n = n + 1 end end\n"
                  "assert(n == 26, n)\n"  // 25 functions and __gc
                  "assert(package.loaded.menu == nil)\n"),
              "");
    EXPECT_NE(menuBindings_objMapRef, -1);
}

TEST_F(LuaMenuTest, FactoryClassesAndTheirMetatables) {
    struct Case {
        const char* cls;
        bool scrollbar;
    } cases[] = {{"Object", false},       {"Text", false},      {"HorzScrollbar", true},
                 {"VertScrollbar", true}, {"TextField", false}, {"ScrollArea", false}};
    // Each pass overwrites the global `w`, so after the loop it still holds the last case, the
    // ScrollArea, which is examined further down.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        std::string code = std::string("w = menu.new{class = '") + c.cls + "'}\n";
        // Scrollbars get a metatable of their own that indexes itself and links to `menu` through
        // `super`, while shared methods such as pos are the same function in both. The other
        // classes use `menu` directly.
        code += c.scrollbar
                    ? "local mt = getmetatable(w)\n"
                      "assert(mt ~= menu and mt.super == menu and mt.__index == mt)\n"
                      "assert(mt.sliderPos and mt.range and mt.length and mt.pos == menu.pos)\n"
                    : "assert(getmetatable(w) == menu)\n";
        code += "assert(w.class == '" + std::string(c.cls) + "')\n";
        ASSERT_EQ(run(code), "");
        qiv::Object* obj = widgetOf(L, "w");
        ASSERT_NE(obj, nullptr);
        // A new widget hangs directly under the root and is appended last, so back() must be the
        // one just made.
        EXPECT_EQ(obj->parent.get(), qiv::menuSys->getRoot());
        EXPECT_EQ(qiv::menuSys->getRoot()->children.back().get(), obj);
        EXPECT_EQ(dynamic_cast<LuaMenuObject*>(obj), nullptr);
    }
    qiv::Object* area = widgetOf(L, "w");
    EXPECT_NE(dynamic_cast<qiv::ScrollArea*>(area), nullptr);
    ASSERT_EQ(run("h = menu.new{class = 'HorzScrollbar'} v = menu.new{class = 'VertScrollbar'}\n"
                  "t = menu.new{class = 'TextField'} o = menu.new{class = 'Object'}"),
              "");
    auto* h = dynamic_cast<qiv::Scrollbar*>(widgetOf(L, "h"));
    auto* v = dynamic_cast<qiv::Scrollbar*>(widgetOf(L, "v"));
    ASSERT_TRUE(h && v);
    EXPECT_TRUE(h->isHorz());
    EXPECT_FALSE(v->isHorz());
    EXPECT_EQ(h->getLength(), 10.0f);
    EXPECT_EQ(h->getRange(), (_vec<2, float>(0.0f, 1000.0f)));
    EXPECT_EQ(h->getSliderPos(), 0.0f);
    // The two scrollbar classes don't share a metatable, although both offer the slider methods.
    EXPECT_EQ(run("assert(getmetatable(h) ~= getmetatable(v))"), "");
    EXPECT_NE(dynamic_cast<qiv::TextField*>(widgetOf(L, "t")), nullptr);
    qiv::Object* o = widgetOf(L, "o");
    EXPECT_EQ(o->getSize(), (_vec<2, float>(1.0f, 1.0f)));
    EXPECT_EQ(o->getPos(), (_vec<2, float>(0.0f, 0.0f)));
}

TEST_F(LuaMenuTest, AFunctionAddedToMenuIsAMethodOfPlainWrappersOnly) {
    // A scrollbar's lookup ends at its own metatable, so a function added to `menu` later is
    // reachable only through `super`.
    EXPECT_EQ(run("function menu.hello(self) return 'hi' end\n"
                  "local w = menu.new{class = 'Object'}\n"
                  "local s = menu.new{class = 'HorzScrollbar'}\n"
                  "assert(w:hello() == 'hi')\n"
                  "assert(s.hello == nil)\n"
                  "assert(getmetatable(s).super.hello ~= nil)\n"),
              "");
}

TEST_F(LuaMenuTest, LookupGivesOneWrapperPerObject) {
    // Lua child indices start at 1, so child(numChilds()) is the last child, here the scrollbar
    // just made. Finding it through the tree must give the existing wrapper, slider methods
    // included.
    EXPECT_EQ(run("assert(menu.root() == menu.root())\n"
                  "local s = menu.new{class = 'VertScrollbar'}\n"
                  "local r = menu.root()\n"
                  "assert(r:child(r:numChilds()) == s)\n"
                  "assert(s:parent() == r)\n"
                  "assert(getmetatable(r:child(r:numChilds())).sliderPos)\n"),
              "");
}

TEST_F(LuaMenuTest, AScrollAreasOwnBarsAreWrappedWithTheMenuMetatable) {
    ASSERT_EQ(run("a = menu.new{class = 'ScrollArea'}"), "");
    auto* area = dynamic_cast<qiv::ScrollArea*>(widgetOf(L, "a"));
    ASSERT_NE(area, nullptr);
    // `i` follows the 1-based index of a:child and advances for every child, bar or not, so it
    // stays in step with the C++ list.
    int bars = 0, i = 1;
    for (auto& c : area->children) {
        if (dynamic_cast<qiv::Scrollbar*>(c.get())) {
            std::string code = "local b = a:child(" + std::to_string(i) +
                               ") assert(getmetatable(b) == menu) assert(b.sliderPos == nil)";
            EXPECT_EQ(run(code), "");
            ++bars;
        }
        ++i;
    }
    EXPECT_EQ(bars, 2);
}

TEST_F(LuaMenuTest, AHandleKeepsItsWidgetOutsideTheTreeUntilDelete) {
    // Deleting p and collecting in Lua leaves c's wrapper as the handle under test. The parent is
    // still found through c afterwards, but under a new wrapper and with no parent of its own.
    ASSERT_EQ(run("p = menu.new{class = 'Object'} c = menu.new{class = 'Text'} c:text('kept')\n"
                  "p:addChild(c) p:delete() collectgarbage('collect')"),
              "");
    inputFrame();  // a collection of the GUI world
    EXPECT_EQ(eval("c:text()"), "kept");
    EXPECT_EQ(run("local q = c:parent() assert(q ~= p and q:open() and q:parent() == nil)"), "");
}

TEST_F(LuaMenuTest, LuaTableIteratesAndReleasesWhatItLeft) {
    // The table has three pairs: a, b and the array entry 1 = 3. It lies at stack index 1, and the
    // relative -1 must be turned into that absolute index, since iteration pushes values above it.
    ASSERT_EQ(luaL_dostring(L, "return {a = 1, b = 2, 3}"), 0);
    LuaTable t(L, -1);
    EXPECT_EQ(t.index, 1);
    t.startNext();
    EXPECT_EQ(t.onTheStack, 1);
    int pairs = 0;
    while (t.next()) {
        // Key and value lie above the table, giving a stack height of 3. When next returns false
        // it has taken the last key off too, so the count falls to 0.
        EXPECT_EQ(t.onTheStack, 2);
        EXPECT_EQ(lua_gettop(L), 3);
        ++pairs;
    }
    EXPECT_EQ(pairs, 3);
    EXPECT_EQ(t.onTheStack, 0);
    EXPECT_EQ(lua_gettop(L), 1);
    t.release();
    // Stopping early leaves key and value, which release takes off.
    t.startNext();
    ASSERT_TRUE(t.next());
    t.release();
    EXPECT_EQ(lua_gettop(L), 1);
    // The successful next had made the result true; release resets it as well as the stack.
    EXPECT_FALSE(t.result);
    lua_settop(L, 0);
}

TEST_F(LuaMenuTest, CloseReleasesTheReferences) {
    ASSERT_EQ(luaclose_menu(L), 0);
    EXPECT_EQ(menuBindings_objMapRef, -1);
    // The lookup then finds no object map.
    EXPECT_EQ(runError("menu.root()"), "expected registry ref -1 to be a table");
    // Opening again restores the `menu` global and its references, as SetUp left them.
    ASSERT_EQ(luaopen_menu(L), 1);
    lua_setglobal(L, "menu");
}

TEST_F(LuaMenuTest, ASecondOpenGivesANewObjectMap) {
    // The global `first` keeps the old wrapper alive, so the inequality compares two live tables.
    // The second assertion shows that the new map again gives one wrapper per object.
    ASSERT_EQ(run("first = menu.root()"), "");
    ASSERT_EQ(luaopen_menu(L), 1);
    lua_setglobal(L, "menu");
    EXPECT_EQ(run("assert(menu.root() ~= first) assert(menu.root() == menu.root())"), "");
}

}  // namespace
}  // namespace ml
