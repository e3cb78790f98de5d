// Registration, protected calls with a traceback, and stack traces for Lua.
#include "lua/luahelpers.h"

#include <cstring>

#include "base/console.h"

void luaAddBindings(lua_State* L, const luaL_Reg* list) {
    assert(lua_istable(L, -1));
    for (; list->func; ++list) {
        lua_pushcfunction(L, list->func);
        // The function just pushed lies above the table, hence -2; lua_setfield pops it, so the
        // table is on top again for the next row.
        lua_setfield(L, -2, list->name);
    }
}

// The value on top is what the handler returns, so each early exit first pops what it pushed,
// leaving the original message there.
int luaErrorHandler(lua_State* L) {
    if (!lua_isstring(L, 1)) return 1;
    lua_getglobal(L, "debug");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return 1;
    }
    lua_getfield(L, -1, "traceback");
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 2);
        return 1;
    }
    lua_pushvalue(L, 1);
    // Level 0 is traceback itself and level 1 this handler, so the report starts at 2, where the
    // error was raised.
    lua_pushinteger(L, 2);
    lua_pcall(L, 2, 1, 0);  // on failure its own error value is the best we have
    return 1;
}

void luaReportText(const char* text) {
    if (!text) return;
    con.addString(text);
    size_t n = std::strlen(text);
    // Testing n first keeps text[n - 1] in bounds; an empty text still writes a line end.
    if (n == 0 || text[n - 1] != '\n') con.addString("\n");
}

bool luaSafeCall(lua_State* L, int nargs, int nresults) {
    int base = lua_gettop(L) - nargs;  // where the function is
    lua_pushcfunction(L, luaErrorHandler);
    // With two arguments and top 5, base is 3: the handler takes slot 3 and the function moves to
    // 4. Results or the error value then start at 4, and removing slot 3 shifts them down.
    lua_insert(L, base);
    int status = lua_pcall(L, nargs, nresults, base);
    if (status != 0 && lua_isstring(L, -1)) {
        // Converting a copy keeps a number message a number for the caller.
        lua_pushvalue(L, -1);
        luaReportText(lua_tostring(L, -1));
        lua_pop(L, 1);
    }
    lua_remove(L, base);
    return status == 0;
}

bool luaProtectedRun(lua_State* L, lua_CFunction body, void* data, int room,
                     const LuaReport& failure) {
    // This refusal writes no console line, unlike a raised error.
    if (!lua_checkstack(L, room)) return false;
    int top = lua_gettop(L);
    int status = lua_cpcall(L, body, data);
    if (status != 0) failure.writeLuaError(L, -1);
    // Drops the error value a failed call leaves.
    lua_settop(L, top);
    return status == 0;
}

static void writeField(const char* label, const char* value) {
    con.addString(label);
    // Lua gives a null name when it finds none; the label then stands alone.
    if (value) con.addString(value);
    con.addString("\n");
}

void lua_printbacktrace(lua_State* L) {
    con.addString("Lua stack trace:\n");
    lua_Debug ar;
    for (int level = 0;; ++level) {
        // "Snl" fills neither event nor nups, so clearing makes them print as 0.
        std::memset(&ar, 0, sizeof ar);
        if (!lua_getstack(L, level, &ar)) break;
        lua_getinfo(L, "Snl", &ar);
        con.print("level %d\n", level);
        con.print("  event:       %d\n", ar.event);
        writeField("  name:        ", ar.name);
        writeField("  namewhat:    ", ar.namewhat);
        writeField("  what:        ", ar.what);
        writeField("  source:      ", ar.source);
        con.print("  currentline: %d\n", ar.currentline);
        con.print("  nups:        %d\n", ar.nups);
        con.print("  linedefined: %d\n", ar.linedefined);
        con.print("  lastlinedefined: %d\n", ar.lastlinedefined);
        writeField("  short_src:   ", ar.short_src);
    }
}

void luaReportNotTable() { con.addString("luaReadVec didnt get a table\n"); }
