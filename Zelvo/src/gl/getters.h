// glGet, a row of the core gl table kept in a file of its own with the result form of
// every pname it answers.
#pragma once
#include <lua.hpp>

int PF_glGet(lua_State* L);  // gl/getters.cpp
