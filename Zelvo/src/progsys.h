// The program system: keeper of the one Lua state the script runs in, borrowed from the
// interpreter that loaded the module or made here and owned.
#pragma once
#include <string>
#include <vector>

#include <lua.hpp>

#include "base/console.h"
#include "lua/luahelpers.h"

class ProgSys {
public:
    ProgSys() : state(nullptr), borrowed(false) {}

    lua_State* getState() { return state; }
    bool isBorrowed() const { return borrowed; }

    // Adopts the state of the interpreter that loaded the module; never closes it.
    void initWithGoods(lua_State* L);
    // Makes an own state, builds the tables, loads `script` and runs it with `args`;
    // a failure ends in kill().
    void init(const std::string& script, const std::vector<std::string>& args);
    // Creates and fills the predefined tables (gl, zelvo, zelvo.thread, os.exit, print).
    void buildPredefined();
    // Reads and compiles a file; on success the chunk is on top of the stack.
    bool loadFile(const std::string& filename);
    // Calls the chunk on top of the stack with the argument strings as its `...`.
    void runBase(const std::vector<std::string>& args);
    // Takes the runtime down: threads deleted, holders detached, an own state closed,
    // the state forgotten.
    void kill();

    // Script threads and timeouts (progsys_threads.cpp).
    void stopThreads();
    void updateThreads();

    lua_State* state;
    bool borrowed;
};

// Exported: the keeper of the script state.
#pragma GCC visibility push(default)
extern ProgSys progSys;
#pragma GCC visibility pop

// Runs entered console lines as Lua; "=expr" prints the value of expr.
class LuaConsoleInterpreter : public ConsoleInterpreter {
public:
    void exec(const char* line) override;
};

extern LuaConsoleInterpreter luaInterpreter;

// Panic function of an own state: reports the error values before Lua ends the process.
int panic(lua_State* L);

// Sets os.exit to the current zelvo.exit (when `os` is a table), so the two stay one
// function after zelvo's functions are registered again.
void luaLinkOsExit(lua_State* L);

// The one list of what fills `zelvo` and `gl` besides the framework functions: the main
// glue, the gl table with the utility functions, the control panel's functions, then
// os.exit linked to the new zelvo.exit. Run at start-up and again by the module entry.
void bindTables(lua_State* L);

// The thread functions of `zelvo.thread` (progsys_threads.cpp).
extern const luaL_Reg threadGlueFuncs[];

// The framework functions of `zelvo`.
extern const luaL_Reg frameworkGlueFuncs[];

// True when the Lua value at idx is a table, the only form the engine's own tables
// (`zelvo`, `zelvo.thread`, `os`) may be used in: this Lua has no API checks, so a raw
// access to anything else would crash. Anything else counts as absent.
inline bool luaIsEngineTable(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TTABLE; }
