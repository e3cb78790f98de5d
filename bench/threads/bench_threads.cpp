// Script-thread costs, measured side by side in one run:
//  1. a tight Lua loop run as a script thread against the same loop under a bare count
//     hook every 24 instructions that only reads the clock (the floor of preemption),
//     and against the loop with no hook;
//  2. the work 1,000 busy threads get done in one frame's budget against one busy thread.
#include <sys/time.h>

#include <cstdio>
#include <lua.hpp>

#include "luathreads.h"
#include "progsys.h"
#include "system/timer.h"

namespace {

double wall() {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return tv.tv_sec + tv.tv_usec / 1e6;
}

volatile double hookClock;

void bareHook(lua_State*, lua_Debug*) { hookClock = timer.getTime(); }

const char* const kLoop =
    "local n = ... local x = 0 for i = 1, n do x = x + i end done = x";

void run(lua_State* L, const char* chunk, long n) {
    if (luaL_loadstring(L, chunk) != 0) {
        fprintf(stderr, "%s\n", lua_tostring(L, -1));
        return;
    }
    lua_pushnumber(L, static_cast<double>(n));
    if (lua_pcall(L, 1, 0, 0) != 0) fprintf(stderr, "%s\n", lua_tostring(L, -1));
}

double timePlain(lua_State* L, long n) {
    double t0 = wall();
    run(L, kLoop, n);
    return wall() - t0;
}

double timeBareHook(lua_State* L, long n) {
    lua_sethook(L, bareHook, LUA_MASKCOUNT, 24);
    double t = timePlain(L, n);
    lua_sethook(L, nullptr, 0, 0);
    return t;
}

// Forks the loop as a script thread and runs the scheduler until it has ended.
double timeThread(lua_State* L, long n) {
    lua_pushnumber(L, static_cast<double>(n));
    lua_setglobal(L, "N");
    run(L, "zelvo.thread.fork(function() local n = N local x = 0 for i = 1, n do x = x + i end done = x end)", 0);
    double t0 = wall();
    while (!threadTable.slots.empty() && threadTable.slots.back()) threadTable.run();
    return wall() - t0;
}

// Work done by `count` busy threads in one scheduler pass (one frame's budget).
double workInOneFrame(lua_State* L, int count) {
    threadTable.clear();
    run(L, "work = 0", 0);
    lua_pushnumber(L, count);
    lua_setglobal(L, "COUNT");
    run(L, "for k = 1, COUNT do zelvo.thread.fork(function() while true do work = work + 1 end end) end", 0);
    threadTable.run();
    lua_getglobal(L, "work");
    double w = lua_tonumber(L, -1);
    lua_pop(L, 1);
    threadTable.clear();
    return w;
}

}  // namespace

int main() {
    timer.setImp(&osxTimer);
    timer.init();
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    progSys.state = L;
    lua_newtable(L);
    lua_newtable(L);
    luaL_register(L, nullptr, threadGlueFuncs);
    lua_setfield(L, -2, "thread");
    lua_setglobal(L, "zelvo");

    const long n = 60000000;
    double best[3] = {1e9, 1e9, 1e9};
    for (int round = 0; round < 3; ++round) {
        double p = timePlain(L, n), h = timeBareHook(L, n), t = timeThread(L, n);
        if (p < best[0]) best[0] = p;
        if (h < best[1]) best[1] = h;
        if (t < best[2]) best[2] = t;
    }
    printf("loop of %ld iterations, best of 3:\n", n);
    printf("  bare count hook / no hook:     %.3f\n", best[1] / best[0]);
    printf("  script thread / bare hook:     %.3f  (goal: at most 1.1)\n", best[2] / best[1]);
    printf("  script thread / no hook:       %.3f\n", best[2] / best[0]);

    double one = 0, many = 0;
    for (int round = 0; round < 5; ++round) {
        one += workInOneFrame(L, 1);
        many += workInOneFrame(L, 1000);
    }
    printf("work in one frame's budget, 1000 threads / 1 thread: %.3f  (goal: at least 0.8)\n",
           many / one);
    progSys.state = nullptr;
    lua_close(L);
    return 0;
}
