// The thread state set-up of thread_state.h.
#include "thread_state.h"

#include "progsys_threads.h"
#include "progsys.h"
#include "system/timer.h"

namespace zt {

void bindThreadState(lua_State* L, PHiResTimer* clock) {
    timer.setImp(clock);
    timer.init();
    progSys.state = L;
    lua_getglobal(L, "zelvo");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        // lua_setglobal pops one value, so a second reference keeps the table on the stack for
        // lua_setfield below.
        lua_pushvalue(L, -1);
        lua_setglobal(L, "zelvo");
    }
    lua_newtable(L);
    // With a null name luaL_register fills the table on top of the stack instead of making a
    // global library.
    luaL_register(L, nullptr, threadGlueFuncs);
    lua_setfield(L, -2, "thread");
    lua_pop(L, 1);
    threadTable.clear();
}

void unbindThreadState() {
    threadTable.clear();
    progSys.state = nullptr;
    timer.setImp(&osxTimer);
}

}  // namespace zt
