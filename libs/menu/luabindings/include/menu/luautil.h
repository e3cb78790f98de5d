// Small Lua helpers of the GUI script module: table iteration at a fixed stack index,
// vectors read from a table at a given index, and the module's protected call.
#pragma once
#include <cassert>
#include <lua.hpp>

#include "lua/luahelpers.h"
#include "math/vec.h"

// Iterates over the table at a fixed stack index with lua_next, keeping count of what
// the iteration has left on the stack so that release() can take it off again.
//
// It has no destructor on purpose: it lives in the frames of Lua C functions, which a
// Lua error may leave by a long jump that runs no destructor. Call release() when done.
struct LuaTable {
    LuaTable(lua_State* L_, int index_)
        : L(L_),
          index(index_ < 0 ? lua_gettop(L_) + index_ + 1 : index_),
          onTheStack(0),
          popValue(false),
          result(false) {}

    // Pushes the starting nil key.
    void startNext() {
        assert(!result);
        assert(!onTheStack);
        lua_pushnil(L);
        onTheStack = 1;
        result = true;
        popValue = false;
    }
    // The next key and value on the top of the stack; false (and nothing left on the
    // stack) after the last pair. Leave the pair in place between two calls.
    bool next() {
        assert(result);
        if (popValue) lua_pop(L, 1);
        result = lua_next(L, index) != 0;
        onTheStack = result ? 2 : 0;
        popValue = true;
        return result;
    }
    void release() {
        if (onTheStack) lua_pop(L, onTheStack);
        onTheStack = 0;
        result = false;
    }

    lua_State* L;
    int index;
    int onTheStack;
    bool popValue;
    bool result;
};

// The vector read from the table at stack position index: item k + 1 as a number (0
// when it is not one). When the value is not a table the console gets luaReadVec's
// line and the default comes back: zero, with a last component of 1 for N = 4. Items
// are read with lua_gettable, so a metamethod may raise: call this only from a frame
// that owns no C++ object with a destructor. The stack is left as found.
template <int N, typename T>
_vec<N, T> luaReadVec(lua_State* L, int index) {
    _vec<N, T> v;
    if (index < 0) index = lua_gettop(L) + index + 1;
    if (index <= 0 || !lua_istable(L, index)) {
        luaReportNotTable();
        for (int i = 0; i < N; ++i) v[i] = T(0);
        if constexpr (N == 4) v[3] = T(1);
        return v;
    }
    luaReadTable<T>(L, index, v.data(), N);
    return v;
}

// The GUI script module's protected call, the same operation as luaSafeCall: the
// function and its nargs arguments are on the top of the stack; on an error the message
// and its traceback (added by luaErrorHandler) go to the console as a line of its own, the
// error value stays in place of the results and the result is false.
inline bool menu_luaSafeCall(lua_State* L, int nargs, int nresults) {
    return luaSafeCall(L, nargs, nresults);
}
