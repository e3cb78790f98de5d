// The script threads' state for tests and benchmarks that drive the scheduler without the
// module: a Lua state made the program system's, with zelvo.thread bound.
#pragma once
#include <lua.hpp>

class PHiResTimer;

namespace zt {

// Makes L the program system's state, binds zelvo.thread in it (making the zelvo table
// when L has none), runs the timer on clock and empties the thread table.
void bindThreadState(lua_State* L, PHiResTimer* clock);
// Empties the thread table, takes the state from the program system and puts the timer
// back on the platform's clock. The state stays open: its maker closes it.
void unbindThreadState();

}  // namespace zt
