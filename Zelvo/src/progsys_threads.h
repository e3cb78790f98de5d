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
    // Neighbours among the threads waiting for the same thread as this one.
    LuaThread* prevWaiter = nullptr;
    LuaThread* nextWaiter = nullptr;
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
    // Makes t wait until the thread in slot id (which must hold one) has ended.
    void waitFor(LuaThread* t, int id);
    // Threads that have not ended.
    int liveCount() const { return live; }

    std::vector<LuaThread*> slots;
    int cursor = 0;
    // The thread the scheduler is resuming now, the one the hook nearly always sees.
    LuaThread* running = nullptr;

private:
    // What a slot needs beyond its thread, kept apart so that slots stays the plain list.
    struct SlotLinks {
        // For an empty slot: a later slot from which to look on for a thread. Following
        // these (and shortening them as they are followed) steps over a run of ended
        // threads at once, so a frame costs what its live threads cost.
        int onward;
        // The first of the threads that wait for this one; null when none does.
        LuaThread* firstWaiter;
    };

    void remove(int slot);
    void stopWaiting(LuaThread* t);
    // The first slot from `from` on that holds a thread; slots.size() when none does.
    int liveFrom(int from);

    std::vector<SlotLinks> links;  // parallel to slots
    int live = 0;
    // The hook runs every few instructions: finding the running thread must not
    // cost a walk over every slot. Slot index by coroutine, for every thread since the
    // last clear; a slot that no longer holds that coroutine means it has ended.
    std::unordered_map<lua_State*, int> byState;
};

extern LuaThreadTable threadTable;
extern const luaL_Reg threadGlueFuncs[];

void threadTable_hookFunc(lua_State* L, lua_Debug* ar);

// The per-frame timeout pass over zelvo.thread.timeouts.
void runTimeouts(lua_State* L);
