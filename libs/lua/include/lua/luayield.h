// Whether a Lua 5.1 coroutine may yield here: Lua 5.1 has no lua_isyieldable, so the
// answer is read from the interpreter's state through a copy of its layout.
#pragma once
#include <lua.hpp>

// 1 when lua_yield(L, 0) would succeed here, else 0.
int lua_canyield(lua_State* L);

// Whether the interpreter's state looks as lua_canyield expects; checked once, on the
// state given to the first call. Without it threads are never preempted.
bool luaCanYieldSupported(lua_State* L);

// What luaCanYieldSupported found, without checking: false before its first call. For the
// count hook, which must not check a layout on its own.
bool luaCanYieldTrusted();
