// Module entry and start-up: the Lua entry point, zelvo.run, and the module's life
// on both roads (require from an interpreter, or a host program on "init.lua").
#include "zelvomodule.h"

#include <cassert>
#include <exception>
#include <string>
#include <vector>

#include "base/base.h"
#include "base/console.h"
#include "base/hostentry.h"
#include "base/glext.h"
#include "bindings.h"
#include "lua/luaguard.h"
#include "mainglue.h"
#include "progsys.h"
#include "system/system.h"
#include "panel/panel.h"

ZelvoModule zelvoModule;

namespace {

// The module keeps one window, one module object and one program system per process:
// it is loaded into one interpreter state, once.
lua_State* loadedInto = nullptr;
bool engineStarted = false;
bool loopRunning = false;
bool engineShutDown = false;

// luaL_register refuses a global that is neither nil nor a table (when the loaded-modules
// entry is no table); the engine also uses the globals raw, so such a global is refused
// whatever the entry holds. Tested before anything starts, so that the refusal does not
// come after the window opened, from deep inside the start-up.
const char* conflictingModuleName(lua_State* L) {
    static const char* const names[] = {"gl", "zelvo"};
    for (const char* name : names) {
        lua_pushstring(L, name);
        lua_rawget(L, LUA_GLOBALSINDEX);
        int global = lua_type(L, -1);
        lua_pop(L, 1);
        if (global != LUA_TNIL && global != LUA_TTABLE) return name;
    }
    return nullptr;
}

// Runs the engine's start-up on the interpreter's state; no C++ exception may reach the
// interpreter, so one that escapes is reported and turns into a Lua error by the caller.
const LuaReport startReport = LuaReport::stdMessage("luaopen_zelvo", " failed: ", " failed");

bool startOnBorrowedState(lua_State* L) {
    return luaGuard(startReport, [&] {
        sysBindSingletons();
        zelvoModule.initWithGoods(L);
    });
}

// Step 5 of the entry: the tables are filled a second time; like the start-up, no C++
// exception of a binder may reach the interpreter.
bool bindAgain(lua_State* L) {
    return luaGuard(startReport, [&] {
        // The second registration makes a new zelvo.exit: os.exit follows it.
        bindTables(L);
    });
}

bool runLoopAndShutDown() {
    bool ok = luaGuard(LuaReport::stdMessage("zelvo.run: the frame loop stopped", ": ", ""),
                       [] { zelvoModule.loop(); });
    loopRunning = false;
    if (!luaGuard(LuaReport::silent(), [] { zelvoModule.shutdown(); })) ok = false;
    engineShutDown = true;
    return ok;
}

// zelvo.run([display]): runs the frame loop until exit is requested, then shuts the
// engine down and returns.
int libzelvo_run(lua_State* L) {
    // A nested loop would shut window, context, console and GUI down under the running
    // frame; a second one would run on the shut-down engine.
    if (loopRunning) return luaL_error(L, "zelvo.run called while the frame loop is running");
    if (engineShutDown) return luaL_error(L, "zelvo.run called after the engine was shut down");
    if (lua_gettop(L) >= 1 && lua_isfunction(L, 1)) {
        lua_getglobal(L, "zelvo");
        if (luaIsEngineTable(L, -1)) {
            lua_pushstring(L, "display");
            lua_pushvalue(L, 1);
            lua_rawset(L, -3);
        }
        lua_pop(L, 1);
    }
    loopRunning = true;
    runLoopAndShutDown();
    return 0;
}

}  // namespace

extern "C" int luaopen_zelvo(lua_State* L) {
    // Refusals come first, before a window opens or a table is touched.
    int isMain = lua_pushthread(L);
    lua_pop(L, 1);
    // A coroutine may be collected while the engine still uses it.
    if (!isMain) return luaL_error(L, "zelvo must be loaded from the main Lua thread");
    if (engineStarted) {
        if (L == loadedInto) return luaL_error(L, "zelvo is already loaded in this Lua state");
        return luaL_error(L, "zelvo is already loaded in another Lua state");
    }
    if (const char* name = conflictingModuleName(L))
        return luaL_error(L, "name conflict for module '%s'", name);

    loadedInto = L;
    if (!startOnBorrowedState(L)) return luaL_error(L, "zelvo could not start");

    lua_getglobal(L, "zelvo");
    assert(lua_istable(L, -1));
    lua_pushstring(L, "run");
    lua_pushcfunction(L, libzelvo_run);
    lua_rawset(L, -3);
    lua_pop(L, 1);

    if (!bindAgain(L)) return luaL_error(L, "zelvo could not start");
    return 0;
}

BaseModule* RegisterApplication() { return &zelvoModule; }

void ZelvoModule::render(const Viewport*, const View*) { assert(false); }

void ZelvoModule::initCore() {
    engineStarted = true;
    sys.setInitSize(_vec<2, int>(800, 600));
    BaseModule::init();
    base.clearAllViewports();
    base.views[3].position = _vec<3, float>(0, 0, 0);
    // The GUI draws with the console's font, which Base::init has loaded by now.
    zelvoMenu->init();
    if (!shaderSystem.init()) con.addString("Shader System failed to init");
}

bool ZelvoModule::init() {
    initCore();
    initProgSys();
    return true;
}

void ZelvoModule::initWithGoods(lua_State* L) {
    initCore();
    progSys.initWithGoods(L);
}

void ZelvoModule::initProgSys() {
    std::string script = "init.lua";
    std::vector<std::string> args;
    int count = sys.getArgCount();
    if (count > 1) {
        const std::string& first = sys.getArg(1);
        if (first.length() > 4) {
            std::string ext = first.substr(first.length() - 4);
            if (ext != ".lua")
                con << "warning: expected .lua extension but i got a " << ext << "\n";
            script = first;
        }
        for (int i = 2; i < count; ++i) args.push_back(sys.getArg(i));
    }
    progSys.init(script, args);
}

void ZelvoModule::reset() {
    progSys.kill();
    zelvoMenu->shutdown();
    zelvoMenu->init();
    initProgSys();
}

void ZelvoModule::shutdown() {
    progSys.kill();
    zelvoMenu->shutdown();
    BaseModule::shutdown();
}
