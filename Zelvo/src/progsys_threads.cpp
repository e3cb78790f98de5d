// Script threads of the program system: coroutines resumed a time slice at a time, and one-shot timeouts.
#include "progsys_threads.h"

#include <cassert>
#include <cstddef>
#include <new>

#include "base/console.h"
#include "lua/luahelpers.h"
#include "lua/luayield.h"
#include "math/int32.h"
#include "progsys.h"
#include "system/timer.h"

namespace {

const double kSliceSeconds = 0.003;
const double kFrameBudgetSeconds = 0.01;
const int kHookInstructions = 24;
const int kStackRoom = 100;
const char* const timeoutTableName = "timeouts";

// Timeout ids are never reused, not even across a reset of the runtime.
int nextTimeoutId = 1;

double now() { return timer.getTime(); }

// Pushes zelvo.thread, or nothing and false when either is not a table. Raw access only:
// the script may have replaced them, and this Lua has no API checks.
bool pushThreadTable(lua_State* L) {
    lua_pushstring(L, "zelvo");
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushstring(L, "thread");
    lua_rawget(L, -2);
    lua_remove(L, -2);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

void printErrorValue(lua_State* L, int idx) {
    if (lua_type(L, idx) == LUA_TSTRING || lua_type(L, idx) == LUA_TNUMBER)
        con.addString(lua_tostring(L, idx));
}

int PF_fork(lua_State* L) {
    static const char* const fname = "PF_fork";
    if (lua_gettop(L) < 1) return luaL_error(L, "%s expected a parameter", fname);
    lua_settop(L, 1);
    if (!lua_isfunction(L, 1)) return luaL_error(L, "%s expected a function", fname);
    luaCanYieldSupported(L);
    LuaThread* t = new (std::nothrow) LuaThread();
    int id = t && t->create(L) ? threadTable.addThread(t) : -1;
    if (id < 0) {
        delete t;
        return luaL_error(L, "%s wasn't able to fork to the provided function", fname);
    }
    lua_pushinteger(L, id);
    return 1;
}

int PF_wait(lua_State* L) {
    int id = lua_gettop(L) >= 1 ? int32FromDouble(lua_tonumber(L, 1)) : 0;
    LuaThread* self = threadTable.find(L);
    if (!self) {
        con.print("PF_wait called by an unknown thread\n");
        return 0;
    }
    if (id >= 0 && id < static_cast<int>(threadTable.slots.size()) && threadTable.slots[id]) {
        threadTable.waitFor(self, id);
        return lua_yield(L, 0);
    }
    con.print("PF_wait couldnt find thread %d\n", id);
    return 0;
}

int PF_sleep(lua_State* L) {
    double seconds = lua_gettop(L) >= 1 ? lua_tonumber(L, 1) : 0;
    LuaThread* self = threadTable.find(L);
    if (!self) {
        con.print("PF_sleep called by an unknown thread\n");
        return 0;
    }
    self->wakeTime = now() + seconds;
    return lua_yield(L, 0);
}

int PF_setTimeout(lua_State* L) {
    if (lua_gettop(L) != 2) {
        con.print("usage: PF_setTimeout(function, delay)\n");
        return 0;
    }
    if (!lua_isfunction(L, 1)) {
        con.print("PF_setTimeout expected a function\n");
        return 0;
    }
    double due = now() + lua_tonumber(L, 2);
    lua_createtable(L, 2, 0);
    lua_pushvalue(L, 1);
    lua_rawseti(L, -2, 0);
    lua_pushnumber(L, due);
    lua_rawseti(L, -2, 1);
    if (!pushThreadTable(L)) {
        lua_pop(L, 1);
        return 0;
    }
    lua_pushstring(L, timeoutTableName);
    lua_rawget(L, -2);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushstring(L, timeoutTableName);
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
    }
    // stack: entry, thread table, timeouts
    lua_pushvalue(L, -3);
    lua_rawseti(L, -2, nextTimeoutId++);
    lua_pop(L, 3);
    return 0;
}

int PF_removeTimeout(lua_State* L) {
    return luaL_error(L, "%s not implemented yet!", "PF_removeTimeout");
}

// Puts a key on the deletion list, a Lua table that grows with it: every timeout that ran
// is removed in the same pass, however many fell due, so none runs twice. Keys that are
// no number are never removed; the others are removed by the key as found, so 1.5 or "5"
// go too.
void listForDeletion(lua_State* L, int keyIdx, int listIdx, int& listed) {
    if (!lua_isnumber(L, keyIdx)) return;
    lua_pushvalue(L, keyIdx);
    lua_rawseti(L, listIdx, ++listed);
}

// Runs inside lua_cpcall: a failing lookup or a memory error ends the pass, not the process.
int timeoutPass(lua_State* L) {
    lua_settop(L, 0);
    if (!pushThreadTable(L)) return 0;
    lua_pushstring(L, timeoutTableName);
    lua_rawget(L, 1);
    if (!lua_istable(L, 2)) return 0;
    const int timeouts = 2;

    // Walk first, calling nothing: a timeout that sets another would add a key to the
    // table under traversal. Entries added by the calls wait for the next frame.
    lua_newtable(L);  // 3: due keys
    lua_newtable(L);  // 4: their entries, to notice a changed entry before calling it
    lua_newtable(L);  // 5: deletion list
    const int dueKeys = 3, dueEntries = 4, deletions = 5;
    int due = 0, listed = 0;
    lua_pushnil(L);
    while (lua_next(L, timeouts)) {
        // key at -2, value at -1
        if (lua_istable(L, -1)) {
            lua_rawgeti(L, -1, 1);
            double when = lua_tonumber(L, -1);
            lua_pop(L, 1);
            if (when <= now()) {
                ++due;
                lua_pushvalue(L, -2);
                lua_rawseti(L, dueKeys, due);
                lua_pushvalue(L, -1);
                lua_rawseti(L, dueEntries, due);
            }
        } else {
            con.print("FOUND A NON-TABLE OBJECT IN OUR TIMEOUT TABLE!\n");
            listForDeletion(L, lua_gettop(L) - 1, deletions, listed);
        }
        lua_pop(L, 1);
    }

    for (int i = 1; i <= due; ++i) {
        lua_rawgeti(L, dueKeys, i);     // key
        lua_rawgeti(L, dueEntries, i);  // entry as walked
        const int key = lua_gettop(L) - 1, entry = key + 1;
        lua_pushvalue(L, key);
        lua_rawget(L, timeouts);
        bool unchanged = lua_rawequal(L, -1, entry) != 0;
        lua_pop(L, 1);
        if (unchanged) {
            lua_rawgeti(L, entry, 0);
            int code = lua_pcall(L, 0, 0, 0);
            if (code != 0) {
                con.print("timeout execution: lua_pcall got error %d\n : ", code);
                printErrorValue(L, -1);
                con.addString("\n");
                lua_pop(L, 1);
            }
            listForDeletion(L, key, deletions, listed);
        }
        lua_settop(L, deletions);
    }

    for (int i = 1; i <= listed; ++i) {
        lua_rawgeti(L, deletions, i);
        lua_pushnil(L);
        lua_rawset(L, timeouts);
    }
    return 0;
}

}  // namespace

LuaThreadTable threadTable;

const luaL_Reg threadGlueFuncs[] = {
    {"fork", PF_fork},
    {"wait", PF_wait},
    {"sleep", PF_sleep},
    {"setTimeout", PF_setTimeout},
    {"removeTimeout", PF_removeTimeout},
    {nullptr, nullptr},
};

namespace {

// Makes the coroutine in M and keeps it in zelvo.thread.threads, which anchors it for
// the collector; the coroutine is passed out through ud. Runs inside lua_cpcall: M is
// the main state, which may be in no protected call while a script thread forks, so
// a memory error here must come back as a status rather than be raised in M.
int newAnchoredThread(lua_State* M) {
    lua_State** made = static_cast<lua_State**>(lua_touserdata(M, 1));
    lua_settop(M, 0);
    if (!pushThreadTable(M)) return 0;
    lua_pushstring(M, "threads");
    lua_rawget(M, -2);
    if (lua_isnil(M, -1)) {
        lua_pop(M, 1);
        lua_newtable(M);
        lua_pushstring(M, "threads");
        lua_pushvalue(M, -2);
        lua_rawset(M, -4);
    }
    if (!lua_istable(M, -1)) return 0;
    lua_State* state = lua_newthread(M);
    lua_rawseti(M, -2, static_cast<int>(lua_objlen(M, -2)) + 1);
    *made = state;
    return 0;
}

}  // namespace

bool LuaThread::create(lua_State* L) {
    if (!lua_isfunction(L, -1)) {
        con.print("LuaThread::create - didn't get a function as a parameter!\n");
        return false;
    }
    lua_State* M = progSys.getState();
    if (!M) return false;
    // Room for lua_cpcall's two values. The frame loop leaves M ample room while the
    // threads run, so this grows nothing (and cannot raise in M) when a thread forks.
    if (!lua_checkstack(M, 4)) return false;
    lua_State* made = nullptr;
    if (lua_cpcall(M, newAnchoredThread, &made) != 0) {
        lua_pop(M, 1);  // the error value
        return false;
    }
    if (!made) return false;
    state = made;

    lua_xmove(L, state, 1);
    if (!lua_isfunction(state, -1)) {
        con.print("LuaThread::create - couldnt find a function\n");
        lua_pop(state, 1);
        return false;
    }
    lua_sethook(state, threadTable_hookFunc, LUA_MASKCOUNT, kHookInstructions);
    return true;
}

bool LuaThread::run() {
    sliceTime = 0;
    sliceStart = now();
    int code = lua_resume(state, 0);
    if (code == 0) return false;
    if (code == LUA_YIELD) return true;
    con.print("run func: lua_pcall got error %d\n : ", code);
    printErrorValue(state, -1);
    con.addString("\n");
    lua_pop(state, 1);
    lua_printbacktrace(state);
    return false;
}

// Called from PF_fork: no exception may leave it for the Lua frame.
int LuaThreadTable::addThread(LuaThread* t) noexcept {
    if (!t) return -1;
    const int id = static_cast<int>(slots.size());
    try {
        slots.push_back(t);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    try {
        links.push_back(SlotLinks{id, nullptr});
    } catch (const std::bad_alloc&) {
        slots.pop_back();
        return -1;
    }
    try {
        byState[t->state] = id;
    } catch (const std::bad_alloc&) {
        links.pop_back();
        slots.pop_back();
        return -1;
    }
    t->id = id;
    ++live;
    return t->id;
}

LuaThread* LuaThreadTable::find(lua_State* L) const {
    auto it = byState.find(L);
    if (it == byState.end()) return nullptr;
    LuaThread* t = slots[it->second];
    return t && t->state == L ? t : nullptr;
}

void LuaThreadTable::waitFor(LuaThread* t, int id) {
    // Only a script that resumes a waiting coroutine itself can make it wait twice.
    stopWaiting(t);
    t->waitFor = id;
    LuaThread*& first = links[id].firstWaiter;
    t->nextWaiter = first;
    if (first) first->prevWaiter = t;
    first = t;
}

void LuaThreadTable::stopWaiting(LuaThread* t) {
    if (t->waitFor < 0) return;
    if (t->prevWaiter)
        t->prevWaiter->nextWaiter = t->nextWaiter;
    else
        links[t->waitFor].firstWaiter = t->nextWaiter;
    if (t->nextWaiter) t->nextWaiter->prevWaiter = t->prevWaiter;
    t->prevWaiter = t->nextWaiter = nullptr;
    t->waitFor = -1;
}

int LuaThreadTable::liveFrom(int from) {
    const int n = static_cast<int>(slots.size());
    int found = from;
    while (found < n && !slots[found]) found = links[found].onward;
    // Every empty slot passed on the way now leads straight to what was found.
    while (from < found) {
        const int next = links[from].onward;
        links[from].onward = found;
        from = next;
    }
    return found;
}

void LuaThreadTable::remove(int slot) {
    LuaThread* t = slots[slot];
    stopWaiting(t);
    // Its waiters are released: they run again from the next turn on.
    for (LuaThread* w = links[slot].firstWaiter; w;) {
        LuaThread* next = w->nextWaiter;
        w->prevWaiter = w->nextWaiter = nullptr;
        w->waitFor = -1;
        w = next;
    }
    links[slot].firstWaiter = nullptr;
    links[slot].onward = slot + 1;
    // Its entry in byState stays until the table is cleared (find sees that the slot is
    // empty): erasing it would cost an ending thread more than all else it does.
    delete t;
    slots[slot] = nullptr;
    --live;
}

void LuaThreadTable::clear() {
    for (LuaThread* t : slots) delete t;
    slots.clear();
    links.clear();
    byState.clear();
    live = 0;
    cursor = 0;
}

void LuaThreadTable::run() {
    // Threads forked during this pass get slots from n on and wait for the next frame.
    const int n = static_cast<int>(slots.size());
    int liveHere = live;
    if (liveHere == 0) return;
    if (cursor >= n) cursor = 0;
    const double deadline = now() + kFrameBudgetSeconds;
    for (;;) {
        const double time = now();
        if (time >= deadline) return;
        // The turn goes on from the cursor to the next live thread, passing the slots of
        // ended threads without looking at the clock.
        cursor = liveFrom(cursor);
        if (cursor >= n) cursor = liveFrom(0);
        assert(cursor < n);
        LuaThread* t = slots[cursor];
        if (t->waitFor == -1 && t->wakeTime < time) {
            running = t;
            const bool alive = t->run();
            running = nullptr;
            if (!alive) {
                remove(cursor);
                if (--liveHere == 0) return;
            }
        }
        cursor = (cursor + 1) % n;
    }
}

void threadTable_hookFunc(lua_State* L, lua_Debug*) {
    LuaThread* t = threadTable.running && threadTable.running->state == L ? threadTable.running
                                                                          : threadTable.find(L);
    if (!t) return;
    t->sliceTime = now() - t->sliceStart;
    if (t->sliceTime >= kSliceSeconds && luaCanYieldTrusted() && lua_canyield(L)) lua_yield(L, 0);
}

void runTimeouts(lua_State* L) {
    int code = lua_cpcall(L, timeoutPass, nullptr);
    if (code != 0) {
        printErrorValue(L, -1);
        con.addString("\n");
        lua_pop(L, 1);
    }
}

void ProgSys::updateThreads() {
    lua_State* L = getState();
    if (!L) return;
    if (!lua_checkstack(L, kStackRoom)) con.print("lua_checkstack failed!\n");
    threadTable.run();
    // A thread's end may have taken the runtime down (nothing does today, but the state
    // must be read again rather than trusted).
    L = getState();
    if (L) runTimeouts(L);
}

void ProgSys::stopThreads() { threadTable.clear(); }
