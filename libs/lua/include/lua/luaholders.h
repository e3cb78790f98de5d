// The registry of objects that keep a Lua state to call into later (widgets, binders).
#pragma once
#include <lua.hpp>

// A holder enters the registry when constructed and leaves it when destroyed, so the
// program system can make every holder of a state drop it before the state is closed,
// wherever the holder sits (in the GUI tree, only in a focus or capture root, or in no
// tree at all). A holder without a state ignores its events and never touches Lua.
class LuaStateHolder {
public:
    LuaStateHolder(const LuaStateHolder&) = delete;
    LuaStateHolder& operator=(const LuaStateHolder&) = delete;

    // The state (or a coroutine of it) this holder calls into; null when it has none.
    virtual lua_State* heldLuaState() const = 0;
    // Forget the state: release what the holder keeps in it (registry references) and
    // never call into it again.
    virtual void dropLuaState() = 0;

protected:
    LuaStateHolder();
    // Not virtual: holders are never deleted through this base.
    ~LuaStateHolder();
};

// Makes every registered holder whose state is `closing` or one of its coroutines drop
// it. Runs before `lua_close`, while `closing` is still valid.
void luaHoldersDropState(lua_State* closing);

// How many holders are registered (for tests and diagnostics).
int luaHolderCount();
