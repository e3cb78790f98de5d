// The program system: the script's Lua state, the predefined tables, the framework
// functions of `zelvo`, the console's Lua interpreter and the runtime's take-down.
#include "progsys.h"

#include <unistd.h>

#include <cassert>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "base/cvar.h"
#include "base/filebuffer.h"
#include "bindings.h"
#include "lua/luaguard.h"
#include "lua/luaholders.h"
#include "mainglue.h"
#include "math/int32.h"
#include "math/throwable.h"
#include "panel/panel.h"

ProgSys progSys;
LuaConsoleInterpreter luaInterpreter;

namespace {

const luaL_Reg luaRegEmpty[] = {{nullptr, nullptr}};

// Reads a global without metamethods; the globals table is always a table.
void rawGetGlobal(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_rawget(L, LUA_GLOBALSINDEX);
}

// Like luaL_register(L, name, funcs), with two differences that keep the engine's later
// raw accesses safe: the global always ends up holding the table (luaL_register leaves
// it alone when the loaded-modules entry is already a table), and nothing raises: the
// module entry has refused a conflicting global before anything started, and an own
// state has none. The table stays on the stack.
void registerModuleTable(lua_State* L, const char* name, const luaL_Reg* funcs) {
    luaL_findtable(L, LUA_REGISTRYINDEX, "_LOADED", 1);
    assert(lua_istable(L, -1));
    lua_pushstring(L, name);
    lua_rawget(L, -2);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        rawGetGlobal(L, name);
        if (!lua_istable(L, -1)) {
            assert(lua_isnil(L, -1));
            lua_pop(L, 1);
            lua_newtable(L);
        }
    }
    // _LOADED[name] = t
    lua_pushstring(L, name);
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
    // global name = t
    lua_pushstring(L, name);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);
    lua_remove(L, -2);
    luaAddBindings(L, funcs);
}

// Writes a number as Lua's tostring would, without touching the Lua stack.
void formatNumber(char* buf, size_t size, lua_Number n) { snprintf(buf, size, LUA_NUMBER_FMT, n); }

int32_t argInt32(lua_State* L, int idx) { return luaToInt32(L, idx); }

// --- framework functions --------------------------------------------------------------

int PF_chdir(lua_State* L) {
    if (lua_gettop(L) < 1) {
        con.addString("usage: PF_chdir(dir)\n");
        return 0;
    }
    const char* dir = lua_tostring(L, 1);
    // A failed change is not reported: a script compares zelvo.getcwd().
    if (dir && chdir(dir) != 0) {
    }
    return 0;
}

int PF_getcwd(lua_State* L) {
    char buf[1024];
    // A directory that cannot be read or does not fit gives no value, never the buffer.
    if (!getcwd(buf, sizeof buf)) return 0;
    lua_pushstring(L, buf);
    return 1;
}

// Builds the printed line from the converted values at 1..n and hands it to the console
// in one piece. Owns C++ objects, so it touches Lua only through calls that never raise.
void emitPrintLine(lua_State* L, int n) {
    luaGuard(LuaReport::line("print: out of memory"), [&] {
        std::string line;
        for (int i = 1; i <= n; ++i) {
            if (i > 1) line += '\t';
            int t = lua_type(L, i);
            if (t == LUA_TSTRING) {
                // The console takes C strings: text after a NUL byte is not shown, the
                // line still ends.
                line += lua_tostring(L, i);
            } else if (t == LUA_TNUMBER) {
                char buf[64];
                formatNumber(buf, sizeof buf, lua_tonumber(L, i));
                line += buf;
            }
        }
        line += '\n';
        con.addString(line.c_str());
    });
}

int PF_print(lua_State* L) {
    int n = lua_gettop(L);
    rawGetGlobal(L, "tostring");
    // Each argument is replaced by tostring's result, or by the error message when that
    // call fails, so the stack never grows by more than two slots.
    for (int i = 1; i <= n; ++i) {
        lua_pushvalue(L, n + 1);
        lua_pushvalue(L, i);
        lua_pcall(L, 1, 1, 0);
        lua_replace(L, i);
    }
    lua_settop(L, n);
    emitPrintLine(L, n);
    return 0;
}

// Runs a command line; no exception reaches the Lua frame.
void runCommandLine(const char* line) {
    luaGuard(LuaReport::message("cvarExec", " got error: "), [&] {
        cvarSys.validate();
        cvarSys.instance->exec(line);
    });
}

int PF_cvarExec(lua_State* L) {
    int t = lua_type(L, 1);
    if (t != LUA_TSTRING && t != LUA_TNUMBER) return 0;
    const char* line = lua_tostring(L, 1);
    if (line) runCommandLine(line);
    return 0;
}

int pushInt32(lua_State* L, int32_t v) {
    lua_pushinteger(L, v);
    return 1;
}

int PF_bitand(lua_State* L) {
    int n = lua_gettop(L);
    int32_t r = argInt32(L, 1);
    for (int i = 2; i <= n; ++i) r &= argInt32(L, i);
    return pushInt32(L, r);
}

int PF_bitor(lua_State* L) {
    int n = lua_gettop(L);
    int32_t r = argInt32(L, 1);
    for (int i = 2; i <= n; ++i) r |= argInt32(L, i);
    return pushInt32(L, r);
}

int PF_bitxor(lua_State* L) {
    int n = lua_gettop(L);
    int32_t r = argInt32(L, 1);
    for (int i = 2; i <= n; ++i) r ^= argInt32(L, i);
    return pushInt32(L, r);
}

int PF_bitnot(lua_State* L) { return pushInt32(L, ~argInt32(L, 1)); }

// Shifts use the count's low five bits; the left shift is done unsigned so that
// shifting into the sign bit is defined.
int PF_bitshiftleft(lua_State* L) {
    uint32_t a = static_cast<uint32_t>(argInt32(L, 1));
    int n = argInt32(L, 2) & 31;
    return pushInt32(L, static_cast<int32_t>(a << n));
}

int PF_bitshiftright(lua_State* L) {
    int32_t a = argInt32(L, 1);
    int n = argInt32(L, 2) & 31;
    // Arithmetic: the sign bit is copied in (what g++ does for a signed right shift).
    return pushInt32(L, a >> n);
}

// Reads the value of the field `key` of the table at idx, without metamethods, leaving
// nil when idx holds no table.
void rawField(lua_State* L, int idx, const char* key) {
    if (!lua_istable(L, idx)) {
        lua_pushnil(L);
        return;
    }
    lua_pushstring(L, key);
    lua_rawget(L, idx < 0 && idx > LUA_REGISTRYINDEX ? idx - 1 : idx);
}

}  // namespace

const luaL_Reg frameworkGlueFuncs[] = {{"chdir", PF_chdir},
                                       {"getcwd", PF_getcwd},
                                       {"print", PF_print},
                                       {"cvarExec", PF_cvarExec},
                                       {"bitand", PF_bitand},
                                       {"bitor", PF_bitor},
                                       {"bitxor", PF_bitxor},
                                       {"bitnot", PF_bitnot},
                                       {"bitshiftleft", PF_bitshiftleft},
                                       {"bitshiftright", PF_bitshiftright},
                                       {nullptr, nullptr}};

// os.exit = zelvo.exit; a state without a table `os` (a host that opened no os library)
// keeps none.
void luaLinkOsExit(lua_State* L) {
    int top = lua_gettop(L);
    rawGetGlobal(L, "os");
    if (lua_istable(L, -1)) {
        lua_pushstring(L, "exit");
        rawGetGlobal(L, "zelvo");
        rawField(L, -1, "exit");
        lua_remove(L, -2);
        lua_rawset(L, -3);
    }
    lua_settop(L, top);
}

// --- ProgSys --------------------------------------------------------------------------

void ProgSys::initWithGoods(lua_State* L) {
    state = L;
    borrowed = true;
    con.setInterpreter(&luaInterpreter);
    stopThreads();
    buildPredefined();
}

void ProgSys::init(const std::string& script, const std::vector<std::string>& args) {
    con.setInterpreter(&luaInterpreter);
    stopThreads();
    const bool started = luaGuard(LuaReport::message("ProgSys::init", " failed: "), [&] {
        lua_State* L = luaL_newstate();
        state = L;
        borrowed = false;
        if (!L) throw Exception() << "failed to init lua state";
        lua_atpanic(L, panic);
        luaL_openlibs(L);
        buildPredefined();
        if (loadFile(script))
            runBase(args);
        else
            throw Exception() << "loadFile failed";
    });
    if (!started) kill();
}

void bindTables(lua_State* L) {
    luaStateAddMainCalls(L);
    luaBind(L);
    zelvoMenu->bind(L);
    luaLinkOsExit(L);
}

void ProgSys::buildPredefined() {
    lua_State* L = state;
    assert(L);
    int base = lua_gettop(L);

    registerModuleTable(L, "gl", luaRegEmpty);
    lua_pop(L, 1);

    registerModuleTable(L, "zelvo", frameworkGlueFuncs);
    lua_pushstring(L, "thread");
    lua_newtable(L);
    luaAddBindings(L, threadGlueFuncs);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    assert(lua_gettop(L) == base);

    bindTables(L);
    {
        int top = lua_gettop(L);
        lua_pushstring(L, "print");
        rawGetGlobal(L, "zelvo");
        rawField(L, -1, "print");
        lua_remove(L, -2);
        lua_rawset(L, LUA_GLOBALSINDEX);
        assert(lua_gettop(L) == top);
    }
}

bool ProgSys::loadFile(const std::string& filename) {
    assert(filename.length());
    FileBuffer file(filename.c_str());
    if (!file.data) throw Exception() << "failed to load the file " << filename;
    // The text ends at the first NUL byte, as a C string does.
    int status = luaL_loadbuffer(state, file.data, strlen(file.data), "script");
    if (status == 0) {
        file.unload();
        return true;
    }
    const char* msg = lua_tostring(state, -1);
    con.addString("for including script code:\n");
    con.addString(file.data);
    con.addString("\n");
    con.addString("\n");
    con.addString(" we got some errors:\n");
    con.addString(msg ? msg : "");
    con.addString("\n");
    con.addString("\n");
    file.unload();
    return false;
}

void ProgSys::runBase(const std::vector<std::string>& args) {
    lua_State* L = state;
    assert(L);
    int n = static_cast<int>(args.size());
    if (!lua_checkstack(L, n + 1)) {
        con.addString("lua_pcall got error during ProgSys::runBase");
        con.addString("\n");
        lua_pop(L, 1);
        return;
    }
    for (const std::string& a : args) lua_pushlstring(L, a.data(), a.size());
    if (!luaSafeCall(L, n, 0)) {
        con.addString("lua_pcall got error during ProgSys::runBase");
        con.addString("\n");
        lua_pop(L, 1);
    }
}

void ProgSys::kill() {
    stopThreads();
    if (state && !borrowed) {
        lua_State* L = state;
        // Every holder of the state drops it first; the registry also reaches widgets
        // that only a focus, pressed or capture root still holds.
        if (qiv::Object* root = zelvoMenuGuiRoot()) recursivelyClearLuaStateFromMenus(root);
        luaHoldersDropState(L);
        // Forgotten before closing, so that nothing run by the collector while the state
        // closes finds it through the program system.
        state = nullptr;
        lua_close(L);
    }
    state = nullptr;
    borrowed = false;
    stopThreads();
}

// --- console interpreter --------------------------------------------------------------

namespace {

struct ConsoleChunk {
    const char* code;
    size_t length;
    bool compileFailed;
};

// Runs inside lua_cpcall, so that nothing raised here (not even running out of memory)
// crosses the C++ frames of the console; a compile error is raised on, with its message,
// for the interpreter to report.
int runConsoleChunk(lua_State* L) {
    ConsoleChunk* chunk = static_cast<ConsoleChunk*>(lua_touserdata(L, 1));
    if (luaL_loadbuffer(L, chunk->code, chunk->length, "script") != 0) {
        chunk->compileFailed = true;
        return lua_error(L);
    }
    luaSafeCall(L, 0, 0);
    return 0;
}

}  // namespace

void LuaConsoleInterpreter::exec(const char* line) {
    if (!line) return;
    lua_State* L = nullptr;
    int top = -1;
    luaGuard(LuaReport::message("exec", " got error: "), [&] {
        std::string code;
        if (line[0] == '=') {
            code = "print(tostring(";
            code += line + 1;
            code += "))";
        } else {
            code = line;
        }
        L = progSys.getState();
        if (!L) throw Exception() << "couldn't find the lua state";
        top = lua_gettop(L);
        ConsoleChunk chunk{code.data(), code.size(), false};
        if (lua_cpcall(L, runConsoleChunk, &chunk) != 0) {
            const char* msg = lua_tostring(L, -1);
            Exception e;
            if (chunk.compileFailed)
                e << "for including script code:\n"
                  << code << "\n\n"
                  << " we got some errors:\n"
                  << (msg ? msg : "") << "\n"
                  << "\n";
            else
                e << (msg ? msg : "the line could not run");
            throw e;
        }
    });
    // The line cannot take the runtime down, so L is still the state in use.
    if (L && top >= 0 && progSys.getState() == L) lua_settop(L, top);
}

// --- panic ----------------------------------------------------------------------------

int panic(lua_State* L) {
    con.addString("Lua Paniced!\n");
    int top = lua_gettop(L);
    // At most the two topmost values, and only those that exist.
    for (int idx = top; idx >= 1 && idx > top - 2; --idx) {
        int t = lua_type(L, idx);
        if (t == LUA_TSTRING) {
            con.print("%s\n", lua_tostring(L, idx));
        } else if (t == LUA_TNUMBER) {
            char buf[64];
            formatNumber(buf, sizeof buf, lua_tonumber(L, idx));
            con.print("%s\n", buf);
        } else {
            con.print("%s\n", lua_typename(L, t));
        }
    }
    return 0;
}
