// Table iteration at a fixed stack index, for the GUI script module's own units.
#pragma once
#include <cassert>
#include <lua.hpp>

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
