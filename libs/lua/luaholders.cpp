// The registry of objects that keep a Lua state.
#include "lua/luaholders.h"

#include <unordered_set>
#include <vector>

namespace {

// Made on first use, since holders may be built during static initialisation of any unit,
// and never destroyed, since widgets that hold a state may be deleted by destructors that
// run at exit after this unit's. A set, so that a collection freeing many thousands of
// script widgets at once stays linear in their number.
std::unordered_set<LuaStateHolder*>& holders() {
    static std::unordered_set<LuaStateHolder*>* set = new std::unordered_set<LuaStateHolder*>();
    return *set;
}

bool isRegistered(LuaStateHolder* h) { return holders().count(h) != 0; }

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

}  // namespace

LuaStateHolder::LuaStateHolder() { holders().insert(this); }

LuaStateHolder::~LuaStateHolder() { holders().erase(this); }

void luaHoldersDropState(lua_State* closing) {
    if (!closing) return;
    // Dropping may release widgets and with them other holders: walk a copy and skip
    // any holder that has left the registry meanwhile.
    std::vector<LuaStateHolder*> snapshot(holders().begin(), holders().end());
    for (LuaStateHolder* h : snapshot) {
        if (!isRegistered(h)) continue;
        lua_State* held = h->heldLuaState();
        if (held && sameLuaUniverse(held, closing)) h->dropLuaState();
    }
}

int luaHolderCount() { return static_cast<int>(holders().size()); }
