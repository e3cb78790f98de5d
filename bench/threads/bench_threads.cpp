// Script-thread costs, measured side by side in one run. Only the scheduler's pass
// (threadTable.run(), what updateThreads spends on the threads each frame) is timed:
//  1. a tight Lua loop run as a script thread against the same loop under a bare count
//     hook every 24 instructions that only reads the clock (the floor of preemption),
//     and against the loop with no hook;
//  2. the work 1,000 busy threads get done in one frame's budget against one busy thread;
//  3. retiring N threads that return at once, N = 1,000 ... 100,000: the scheduler's time
//     from the first pass after the last fork until every thread has ended, per thread;
//  4. one busy thread's work in a frame beside 100,000 ended threads against beside none;
//  5. resumes in a frame of 1,000 threads that each yield at once against one such thread.
// The cases of 3 to 5 alternate round by round, so a change in the machine's load falls
// on every side alike; each figure is the median over the rounds.
#include <sys/time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <lua.hpp>

#include "../common/goal.h"
#include "../common/stats.h"
#include "progsys.h"
#include "progsys_threads.h"
#include "system/timer.h"
#include "thread_state.h"

namespace {

using zb::median;

double wall() {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return tv.tv_sec + tv.tv_usec / 1e6;
}

volatile double hookClock;

void bareHook(lua_State*, lua_Debug*) { hookClock = timer.getTime(); }

const char* const kLoop = "local n = ... local x = 0 for i = 1, n do x = x + i end done = x";

void run(lua_State* L, const char* chunk, long n) {
    if (luaL_loadstring(L, chunk) != 0) {
        fprintf(stderr, "%s\n", lua_tostring(L, -1));
        return;
    }
    lua_pushnumber(L, static_cast<double>(n));
    if (lua_pcall(L, 1, 0, 0) != 0) fprintf(stderr, "%s\n", lua_tostring(L, -1));
}

double global(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    double v = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return v;
}

bool anyLive() { return threadTable.liveCount() > 0; }

// Empties the thread table and forgets the coroutines zelvo.thread.threads anchors, so
// that each case starts from the same memory.
void reset(lua_State* L) {
    threadTable.clear();
    run(L, "zelvo.thread.threads = nil", 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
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
    reset(L);
    lua_pushnumber(L, static_cast<double>(n));
    lua_setglobal(L, "N");
    run(L,
        "zelvo.thread.fork(function() local n = N local x = 0 for i = 1, n do x = x + i end done = x end)",
        0);
    double t0 = wall();
    while (anyLive()) threadTable.run();
    return wall() - t0;
}

// Work done by `count` busy threads in one scheduler pass (one frame's budget).
double workInOneFrame(lua_State* L, int count) {
    reset(L);
    run(L, "work = 0", 0);
    run(L,
        "for k = 1, ... do zelvo.thread.fork(function() while true do work = work + 1 end end) end",
        count);
    threadTable.run();
    return global(L, "work");
}

// Forks n threads that return at once; the scheduler's time from the first pass after the
// last fork until all have ended, per thread.
double retirePerThread(lua_State* L, long n) {
    reset(L);
    run(L, "local f = function() end for k = 1, ... do zelvo.thread.fork(f) end", n);
    double spent = 0;
    while (anyLive()) {
        double t0 = wall();
        threadTable.run();
        spent += wall() - t0;
    }
    return spent / n;
}

const int kFramesPerCase = 5;

// One busy thread's work per frame (median of a few frames) beside `ended` threads that
// have already ended.
double busyBesideEnded(lua_State* L, long ended) {
    reset(L);
    if (ended > 0) {
        run(L, "local f = function() end for k = 1, ... do zelvo.thread.fork(f) end", ended);
        while (anyLive()) threadTable.run();
    }
    run(L, "work = 0 zelvo.thread.fork(function() while true do work = work + 1 end end)", 0);
    threadTable.run();  // the first slice of a new coroutine is not typical
    std::vector<double> perFrame;
    for (int f = 0; f < kFramesPerCase; ++f) {
        double before = global(L, "work");
        threadTable.run();
        perFrame.push_back(global(L, "work") - before);
    }
    return median(perFrame);
}

// Resumes per frame (median of a few frames) of `count` threads that yield at once.
double yieldingResumes(lua_State* L, int count) {
    reset(L);
    run(L,
        "resumes = 0 for k = 1, ... do zelvo.thread.fork(function() "
        "while true do resumes = resumes + 1 coroutine.yield() end end) end",
        count);
    threadTable.run();
    std::vector<double> perFrame;
    for (int f = 0; f < kFramesPerCase; ++f) {
        double before = global(L, "resumes");
        threadTable.run();
        perFrame.push_back(global(L, "resumes") - before);
    }
    return median(perFrame);
}

}  // namespace

int main() {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    zt::bindThreadState(L, &osxTimer);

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
    printf("  script thread / bare hook:     %.3f\n", best[2] / best[1]);
    printf("  script thread / no hook:       %.3f\n", best[2] / best[0]);

    double one = 0, many = 0;
    for (int round = 0; round < 5; ++round) {
        one += workInOneFrame(L, 1);
        many += workInOneFrame(L, 1000);
    }
    printf("work in one frame's budget, 1000 busy threads / 1 busy thread: %.3f\n", many / one);

    const std::vector<long> sizes = {1000, 3000, 10000, 30000, 100000};
    std::vector<std::vector<double>> retire(sizes.size());
    std::vector<double> busyAlone, busyBeside, resumesOne, resumesMany;
    const int rounds = 5;
    for (int round = 0; round < rounds; ++round) {
        // Alternate the order, so that neither side always runs on a warm or a cold heap.
        for (size_t k = 0; k < sizes.size(); ++k) {
            size_t i = round % 2 ? sizes.size() - 1 - k : k;
            retire[i].push_back(retirePerThread(L, sizes[i]));
        }
        if (round % 2) {
            busyAlone.push_back(busyBesideEnded(L, 0));
            busyBeside.push_back(busyBesideEnded(L, 100000));
            resumesOne.push_back(yieldingResumes(L, 1));
            resumesMany.push_back(yieldingResumes(L, 1000));
        } else {
            busyBeside.push_back(busyBesideEnded(L, 100000));
            busyAlone.push_back(busyBesideEnded(L, 0));
            resumesMany.push_back(yieldingResumes(L, 1000));
            resumesOne.push_back(yieldingResumes(L, 1));
        }
    }
    reset(L);

    printf("retiring N threads that return at once (scheduler time per thread, median of %d):\n",
           rounds);
    for (size_t i = 0; i < sizes.size(); ++i)
        printf("  N = %6ld: %8.3f us a thread\n", sizes[i], median(retire[i]) * 1e6);
    const double retireRatio = median(retire.back()) / median(retire.front());
    printf("  per thread at 100000 / at 1000: %.3f\n", retireRatio);
    const double busyRatio = median(busyBeside) / median(busyAlone);
    printf(
        "one busy thread's work in a frame: %.0f beside 100000 ended threads, %.0f beside none; "
        "ratio %.3f\n",
        median(busyBeside), median(busyAlone), busyRatio);
    const double resumeRatio = median(resumesMany) / median(resumesOne);
    printf(
        "resumes in a frame of threads that yield at once: %.0f with 1000 threads, %.0f with "
        "one; ratio %.3f\n",
        median(resumesMany), median(resumesOne), resumeRatio);

    using zb::Bound;
    zb::goal("threads_loop_over_bare_hook", best[2] / best[1], Bound::atMost, 1.1);
    zb::goal("threads_busy_work_1000_over_1", many / one, Bound::atLeast, 0.8);
    zb::goal("threads_retire_per_thread_100000_over_1000", retireRatio, Bound::atMost, 2.0);
    zb::goal("threads_busy_work_beside_100000_ended_over_none", busyRatio, Bound::atLeast, 0.9);
    zb::goal("threads_yield_resumes_1000_over_1", resumeRatio, Bound::atLeast, 0.8);
    zt::unbindThreadState();
    lua_close(L);
    return 0;
}
