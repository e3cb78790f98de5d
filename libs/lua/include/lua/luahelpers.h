// The small Lua helpers every binding uses: registering function lists, protected
// calls that report on the console, stack traces, and reading numeric vectors.
#pragma once
#include <cassert>
#include <lua.hpp>

#include "lua/luaconv.h"
#include "lua/luareport.h"
#include "math/vec.h"

// Stores every row of list (up to the row whose function is null) in the table
// on top of the stack, which stays there. A later row with an equal name
// replaces an earlier one.
void luaAddBindings(lua_State* L, const luaL_Reg* list);

// Writes an error report to the console as a line of its own: a traceback ends without
// a line end, and whatever came next would join its last line.
void luaReportText(const char* text);

// Calls the function below the nargs arguments on top of the stack in protected
// mode with luaErrorHandler. On an error the message (with its traceback) goes
// to the console through luaReportText, so it ends its line; the message itself
// stays on the stack unchanged for the caller to pop and the result is false. On
// success the nresults results are where the function was.
bool luaSafeCall(lua_State* L, int nargs, int nresults);

// Runs body inside lua_cpcall with data as its one argument (a light userdata), so that
// nothing body raises (a metamethod's error, no memory) reaches the caller's C++ frames;
// what data points to must be plain data, since a raise leaves body's frames by a long
// jump. Runs nothing when the stack has not room more slots (lua_cpcall pushes two values
// without asking for room). A raised error goes to the console as failure's line, with
// the error value as its message. The stack is left as found; true when body returned.
bool luaProtectedRun(lua_State* L, lua_CFunction body, void* data, int room,
                     const LuaReport& failure);

// Message handler: a string (or number) message gains debug.traceback's report
// of the levels below the handler; anything else passes unchanged.
int luaErrorHandler(lua_State* L);

// Writes the call stack of L to the console, one block per level.
void lua_printbacktrace(lua_State* L);

// The console line written when a vector is read from something that is not a
// table.
void luaReportNotTable();

// Reads t[1] .. t[n] of the table at idx into out[0 .. n - 1] as T (see
// luaNumberAs); a missing or non-number entry reads 0. Entries are read with
// lua_gettable, so an __index metamethod runs and may raise: call this only
// from a frame that owns no C++ object with a destructor. When the value at idx
// is not a table, writes luaReportNotTable's line, zeroes out and returns
// false. The stack is left as it was.
template <typename T>
bool luaReadTable(lua_State* L, int idx, T* out, int n) {
    if (idx < 0) idx = lua_gettop(L) + idx + 1;
    if (idx <= 0 || !lua_istable(L, idx)) {  // index 0 would read below the stack base
        luaReportNotTable();
        for (int i = 0; i < n; ++i) out[i] = T(0);
        return false;
    }
    for (int i = 0; i < n; ++i) {
        lua_pushinteger(L, i + 1);
        lua_gettable(L, idx);
        out[i] = luaNumberAs<T>(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    return true;
}

// The length of the value at idx as the # operator gives it without
// metamethods; 0 for anything that is not a table or a string.
inline int luaTableLength(lua_State* L, int idx) {
    size_t n = lua_objlen(L, idx);
    return n > 0x7fffffff ? 0x7fffffff : static_cast<int>(n);
}

// The vector read from the table at idx, the top of the stack when omitted
// (luaReadTable's rules: a non-table gives `otherwise`, or the zero vector, after
// the console line). The stack is left as found: the caller pops the table.
template <int N, typename T>
_vec<N, T> luaReadVec(lua_State* L, int idx, const _vec<N, T>& otherwise) {
    _vec<N, T> v;
    int t = lua_gettop(L);
    if (!luaReadTable<T>(L, idx, v.data(), N)) v = otherwise;
    assert(lua_gettop(L) == t);
    return v;
}
template <int N, typename T>
_vec<N, T> luaReadVec(lua_State* L, int idx = -1) {
    return luaReadVec<N, T>(L, idx, _vec<N, T>());
}

// Resizes out to the length of the table on top of the stack (# without
// metamethods) and fills it with t[1] .. t[#t] as luaNumberAs converts them. A
// non-table writes the console line and leaves out as it was, as does a size
// that cannot be allocated. out has a destructor and lives in the caller's
// frame, so the entries are read raw: no metamethod runs, nothing can raise.
template <typename T>
void luaReadVecDyn(lua_State* L, _vec<0, T>& out) {
    int t = lua_gettop(L);
    if (t <= 0 || !lua_istable(L, t)) {
        luaReportNotTable();
        return;
    }
    if (!out.resize(luaTableLength(L, t))) return;
    for (int i = 0; i < out.dim(); ++i) {
        lua_rawgeti(L, t, i + 1);
        out[i] = luaNumberAs<T>(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    assert(lua_gettop(L) == t);
}
