// The registry of objects that keep a Lua state.
#include "luaholders.h"

#include <algorithm>
#include <vector>

namespace {

// Made on first use, since holders may be built during static initialisation of any unit,
// and never destroyed, since widgets that hold a state may be deleted by destructors that
// run at exit after this unit's.
std::vector<LuaStateHolder*>& holders() {
    static std::vector<LuaStateHolder*>* list = new std::vector<LuaStateHolder*>();
    return *list;
}

bool isRegistered(LuaStateHolder* h) {
    const std::vector<LuaStateHolder*>& list = holders();
    return std::find(list.begin(), list.end(), h) != list.end();
}

// A coroutine shares its main state's registry; comparing the registry tables tells
// whether `held` belongs to `closing`. Both states are alive here: a holder of a state
// closed earlier has dropped it then, and a borrowed state stays with its interpreter.
bool sameLuaUniverse(lua_State* held, lua_State* closing) {
    if (held == closing) return true;
    if (!lua_checkstack(held, 1) || !lua_checkstack(closing, 1)) return true;
    lua_pushvalue(held, LUA_REGISTRYINDEX);
    const void* a = lua_topointer(held, -1);
    lua_pop(held, 1);
    lua_pushvalue(closing, LUA_REGISTRYINDEX);
    const void* b = lua_topointer(closing, -1);
    lua_pop(closing, 1);
    return a == b;
}

} // namespace

LuaStateHolder::LuaStateHolder() { holders().push_back(this); }

LuaStateHolder::~LuaStateHolder() {
    std::vector<LuaStateHolder*>& list = holders();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void luaHoldersDropState(lua_State* closing) {
    if (!closing) return;
    // Dropping may release widgets and with them other holders: walk a copy and skip
    // any holder that has left the registry meanwhile.
    std::vector<LuaStateHolder*> snapshot = holders();
    for (LuaStateHolder* h : snapshot) {
        if (!isRegistered(h)) continue;
        lua_State* held = h->heldLuaState();
        if (held && sameLuaUniverse(held, closing)) h->dropLuaState();
    }
}

int luaHolderCount() { return static_cast<int>(holders().size()); }
