// Script threads: Lua coroutines resumed a time slice at a time, and one-shot timeouts.
#pragma once
#include <lua.hpp>

#include <unordered_map>
#include <vector>

class LuaThread {
public:
    // Makes the coroutine from the function on top of L; false when there is none to make.
    bool create(lua_State* L);
    // Resumes for one slice; true while the thread lives.
    bool run();

    lua_State* state = nullptr;
    double sliceTime = 0;
    double sliceStart = 0;
    int id = -1;
    double wakeTime = 0;
    int waitFor = -1;
};

class LuaThreadTable {
public:
    ~LuaThreadTable() { clear(); }

    // Appends t, sets its id and returns it; -1 for null, or when there is no memory to
    // keep it (then the table is as it was and t is the caller's to delete).
    int addThread(LuaThread* t) noexcept;
    // Deletes every thread; ids start again at 0.
    void clear();
    // The scheduler for one frame.
    void run();
    // The thread whose coroutine is L, or null.
    LuaThread* find(lua_State* L) const;

    std::vector<LuaThread*> slots;
    int cursor = 0;
    // The thread the scheduler is resuming now, the one the hook nearly always sees.
    LuaThread* running = nullptr;

private:
    void remove(int slot);
    // The hook runs every few instructions: finding the running thread must not
    // cost a walk over every slot.
    std::unordered_map<lua_State*, LuaThread*> byState;
};

extern LuaThreadTable threadTable;
extern const luaL_Reg threadGlueFuncs[];

void threadTable_hookFunc(lua_State* L, lua_Debug* ar);

// 1 when lua_yield(L, 0) would succeed here, else 0.
int lua_canyield(lua_State* L);

// Whether the interpreter's state looks as lua_canyield expects; checked once, on the
// state given to the first call. Without it threads are never preempted.
bool luaCanYieldSupported(lua_State* L);

// The per-frame timeout pass over zelvo.thread.timeouts.
void runTimeouts(lua_State* L);
