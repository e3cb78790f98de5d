// Lua states for tests that drive the bindings from C++.
#pragma once
#include <lua.hpp>

#include <string>

namespace zt {

// A new state with the standard libraries and empty global tables gl and zelvo.
lua_State* newStateWithTables();

// Runs the module's opener in L the way `require "zelvo"` runs it: the status of the
// call, with the error message left on the stack when it fails.
int openZelvo(lua_State* L);

// The value of a Lua expression turned into a string by tostring; the test fails (and
// "" comes back) when the expression does not run. The stack is left as it was.
std::string evalToString(lua_State* L, const std::string& expr);

// Runs code as a chunk in protected mode: "" when it runs, else its error text
// ("(non-string error)" for an error value that is no string, "(empty error)" for an
// empty one, so that no failure reads as success). The stack is left as it was.
std::string runChunk(lua_State* L, const std::string& code);

}  // namespace zt
