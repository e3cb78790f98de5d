// The main glue functions of `zelvo`: input, clock, window size, exit, display switches.
#pragma once
#include <lua.hpp>

extern const luaL_Reg mainGlueFuncs[];

// Adds the main glue functions to the global table `zelvo`, which must be a table.
void luaStateAddMainCalls(lua_State* L);
