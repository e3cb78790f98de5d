// Taking the script runtime down on a state of its own: the Lua-driven widgets made with
// it drop it first, and their hooks never touch the closed state.
#include <pthread.h>

#include <fstream>
#include <vector>

#include "lua_rig.h"
#include "lua/luaholders.h"
#include "menu/luabindings.h"
#include "menu/luamenu_internal.h"
#include "menu/sys.h"
#include "progsys.h"
#include "test_env.h"

namespace ml {
namespace {

TEST_F(LuaMenuTest, KillOnAnOwnStateDetachesTheLuaDrivenWidgets) {
    {
        std::ofstream f(zt::workDir() + "/widgets.lua", std::ios::binary);
        f << "calls = 0\n"
             "local function hook() calls = calls + 1 return 1 end\n"
             "a = zelvo.menu.new{pos = {0, 0}, size = {128, 128}, mouseEvent = hook,\n"
             "  preMouseEvent = function() calls = calls + 1 return 0 end, doKeyPress = hook}\n"
             "b = zelvo.menu.new{pos = {0, 0}, size = {64, 64}, mouseEvent = hook}\n"
             "a:allowFocus(true)\n";
    }
    progSys.init(zt::workDir() + "/widgets.lua", {});
    lua_State* own = progSys.getState();
    ASSERT_NE(own, nullptr) << consoleSince();

    std::vector<LuaMenuObject*> widgets;
    for (auto& c : qiv::menuSys->getRoot()->children)
        if (auto* w = dynamic_cast<LuaMenuObject*>(c.get())) widgets.push_back(w);
    ASSERT_EQ(widgets.size(), 2u);
    for (LuaMenuObject* w : widgets) EXPECT_EQ(w->heldLuaState(), own);

    pointAt(100, 100);  // over a only
    setButton(0, true);
    EXPECT_TRUE(inputFrame());
    setButton(0, false);
    inputFrame();
    lua_getglobal(own, "calls");
    EXPECT_EQ(lua_tointeger(own, -1), 4);
    lua_pop(own, 1);

    progSys.kill();
    EXPECT_EQ(progSys.getState(), nullptr);
    for (LuaMenuObject* w : widgets) EXPECT_EQ(w->heldLuaState(), nullptr);

    // Every hook now gives its fallback without a state: the widgets are passed by, and
    // the focused one traps no key. A call would touch the closed state.
    for (int x : {10, 100}) {
        pointAt(x, 10);
        setButton(0, true);
        EXPECT_FALSE(inputFrame()) << x;
        setButton(0, false);
        EXPECT_FALSE(inputFrame()) << x;
    }
    keyDown('a');
    inputFrame();
    keyUp('a');
    EXPECT_FALSE(qiv::menuSys->keyWasTrapped());
    EXPECT_EQ(widgets[0]->doKeyPress('a'), false);
    EXPECT_EQ(widgets[0]->preMouseEvent(0, _vec<2, float>(1.0f, 1.0f)), 1);
}

// Runs f on a thread of its own whose call stack is only `bytes` large.
void onSmallStack(size_t bytes, void (*f)()) {
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, bytes), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attr,
                  [](void* arg) -> void* {
                      reinterpret_cast<void (*)()>(arg)();
                      return nullptr;
                  },
                  reinterpret_cast<void*>(f)),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

TEST_F(LuaMenuTest, KillDetachesTheWidgetsOfAChainDeeperThanTheCallStack) {
    {
        std::ofstream f(zt::workDir() + "/chain.lua", std::ios::binary);
        f << "local prev = zelvo.menu.new{}\n"
             "bottom = prev\n"
             "for i = 2, 100000 do\n"
             "  local w = zelvo.menu.new{}\n"
             "  w:addChild(prev)\n"
             "  prev = w\n"
             "end\n";
    }
    progSys.init(zt::workDir() + "/chain.lua", {});
    lua_State* own = progSys.getState();
    ASSERT_NE(own, nullptr) << consoleSince();
    std::vector<LuaMenuObject*> chain;
    for (auto& c : qiv::menuSys->getRoot()->children) {
        for (qiv::Object* o = c.get(); o;
             o = o->children.empty() ? nullptr : o->children.front().get())
            if (auto* w = dynamic_cast<LuaMenuObject*>(o)) chain.push_back(w);
    }
    ASSERT_EQ(chain.size(), 100000u);
    // A megabyte of stack: far less than a walk that recursed once a level would take.
    onSmallStack(1 << 20, [] { progSys.kill(); });
    EXPECT_EQ(progSys.getState(), nullptr);
    int holding = 0;
    for (LuaMenuObject* w : chain) holding += w->heldLuaState() != nullptr;
    EXPECT_EQ(holding, 0);
}

TEST_F(LuaMenuTest, ClosingTheLastOpenedStateForgetsItsReferences) {
    {
        std::ofstream f(zt::workDir() + "/empty.lua", std::ios::binary);
        f << "opened = zelvo.menu ~= nil\n";
    }
    // The rig opened the module on its own state; the script runtime opens it again on
    // the state it makes, the last one opened.
    progSys.init(zt::workDir() + "/empty.lua", {});
    ASSERT_NE(progSys.getState(), nullptr) << consoleSince();
    auto scrollbarRef = [] {
        int ref = -1;
        qiv::Object* bar = nullptr;
        EXPECT_TRUE(menuFactoryCreate("HorzScrollbar", &ref, &bar));
        EXPECT_NE(bar, nullptr);  // unreached: the next collection frees it
        return ref;
    };
    EXPECT_NE(menuMetatableRef(), -1);
    EXPECT_NE(menuBindings_objMapRef, -1);
    EXPECT_NE(scrollbarRef(), -1);
    progSys.kill();
    EXPECT_EQ(menuMetatableRef(), -1);
    EXPECT_EQ(menuBindings_objMapRef, -1);
    EXPECT_EQ(scrollbarRef(), -1);

    // Closing a state opened before the last one leaves the last one's references.
    lua_State* other = luaL_newstate();
    luaL_openlibs(other);
    ASSERT_EQ(luaopen_menu(other), 1);
    lua_State* latest = luaL_newstate();
    luaL_openlibs(latest);
    ASSERT_EQ(luaopen_menu(latest), 1);
    const int ref = menuBindings_objMapRef;
    lua_close(other);
    EXPECT_EQ(menuBindings_objMapRef, ref);
    EXPECT_NE(scrollbarRef(), -1);
    lua_close(latest);
    EXPECT_EQ(menuBindings_objMapRef, -1);
    EXPECT_EQ(menuMetatableRef(), -1);
}

}  // namespace
}  // namespace ml
