// The scheduler under a clock that moves a fixed step at every reading, so that a frame's
// budget is a fixed number of clock readings: what a pass gets done no longer depends on
// the machine. Ended threads must cost a pass nothing, the turn must keep slot order
// across holes and frames, and every way of ending a wait must release the waiter.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "progsys.h"
#include "progsys_threads.h"
#include "lua_state.h"
#include "system/timer.h"
#include "thread_state.h"

namespace {

// 10,000 readings make the scheduler's 10 ms budget.
class SteppingClock : public PHiResTimer {
public:
    void init() override { now = 0; }
    double getTime() override { return now += 1e-6; }
    double now = 0;
};

SteppingClock steppingClock;

class Scheduler : public ::testing::Test {
protected:
    void SetUp() override {
        L = zt::newStateWithTables();
        zt::bindThreadState(L, &steppingClock);
    }
    void TearDown() override {
        zt::unbindThreadState();
        lua_close(L);
    }
    void run(const std::string& code) {
        ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
    }
    std::string eval(const std::string& expr) { return zt::evalToString(L, expr); }
    double number(const std::string& expr) { return std::stod(eval(expr)); }
    // Runs passes until no thread is left, at most `limit`; the passes it took.
    int runUntilEnded(int limit) {
        int passes = 0;
        while (threadTable.liveCount() > 0 && passes < limit) {
            threadTable.run();
            ++passes;
        }
        return passes;
    }
    double yielderResumesBeside(int before, int after);

    lua_State* L = nullptr;
};

// Resumes in one pass of a thread that yields at once, forked between `before` and
// `after` threads that return at once, once those have ended.
double Scheduler::yielderResumesBeside(int before, int after) {
    threadTable.clear();
    run("zelvo.thread.threads = nil resumes = 0 f = function() end");
    run("for k = 1, " + std::to_string(before) + " do zelvo.thread.fork(f) end");
    run("zelvo.thread.fork(function() "
        "  while true do resumes = resumes + 1 coroutine.yield() end end)");
    run("for k = 1, " + std::to_string(after) + " do zelvo.thread.fork(f) end");
    for (int pass = 0; pass < 100 && threadTable.liveCount() > 1; ++pass) threadTable.run();
    EXPECT_EQ(threadTable.liveCount(), 1);
    threadTable.run();
    const double start = number("resumes");
    threadTable.run();
    return number("resumes") - start;
}

// Slots of ended threads are stepped over without reading the clock: one live thread gets
// as many turns in a frame beside twenty thousand ended ones (twice the budget in
// readings), before it, after it or around it, as beside none.
TEST_F(Scheduler, EndedThreadsTakeNoTurnsFromTheLiveOnes) {
    const double alone = yielderResumesBeside(0, 0);
    ASSERT_GT(alone, 1000);
    // Give or take a resume: the count hook, which reads the clock too, may fall at
    // another point of the loop when the thread has run a different number of times.
    const double slack = alone * 0.01;
    EXPECT_NEAR(yielderResumesBeside(20000, 0), alone, slack);
    EXPECT_NEAR(yielderResumesBeside(0, 20000), alone, slack);
    EXPECT_NEAR(yielderResumesBeside(10000, 10000), alone, slack);
}

// The turn goes round the live threads in slot order, passes holes left by ended
// threads, and goes on in the next frame where it stopped.
TEST_F(Scheduler, TheTurnKeepsSlotOrderAcrossHolesAndFrames) {
    // Each thread logs its id at every resume; some end after their first resume.
    run("order = {} "
        "for k = 0, 11 do zelvo.thread.fork(function() "
        "  repeat order[#order + 1] = k coroutine.yield() until k % 3 == 1 "
        "end) end");
    for (int pass = 0; pass < 3; ++pass) threadTable.run();
    // The log: 0..11 once, then only the ids that go on, in a cycle that never breaks
    // between frames.
    const int going[] = {0, 2, 3, 5, 6, 8, 9, 11};
    const int total = static_cast<int>(number("#order"));
    ASSERT_GT(total, 100);
    lua_getglobal(L, "order");
    for (int i = 1; i <= total; ++i) {
        lua_rawgeti(L, -1, i);
        const int expected = i <= 12 ? i - 1 : going[(i - 13) % 8];
        ASSERT_EQ(lua_tointeger(L, -1), expected) << "resume " << i;
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

// A thread forked while a pass runs gets its first turn in the next pass, before the turn
// wraps round to the lower slots, as when the slots were scanned one by one.
TEST_F(Scheduler, AThreadForkedInAPassRunsInTheNextBeforeTheTurnWraps) {
    run("order = {} "
        "zelvo.thread.fork(function() while true do order[#order + 1] = 'a' coroutine.yield() end end) "
        "zelvo.thread.fork(function() zelvo.thread.fork(function() "
        "  while true do order[#order + 1] = 'c' coroutine.yield() end end) end)");
    threadTable.run();
    const int first = static_cast<int>(number("#order"));
    ASSERT_GT(first, 2);
    EXPECT_EQ(eval("order[#order]"), "a");
    threadTable.run();
    EXPECT_EQ(eval("order[" + std::to_string(first + 1) + "] .. order[" +
                   std::to_string(first + 2) + "] .. order[" + std::to_string(first + 3) + "]"),
              "cac");
}

// Every way a waited thread ends releases its waiters, however many, and a waiter that
// ends itself leaves the list of the thread it waited for.
TEST_F(Scheduler, WaitersAreReleasedWhenTheWaitedThreadEnds) {
    struct Case {
        const char* name;
        const char* waited;  // the body of thread 0
    };
    const Case cases[] = {
        {"return", "zelvo.thread.sleep(0.002)"},
        {"error", "zelvo.thread.sleep(0.002) error('ends in an error')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        threadTable.clear();
        run("released = 0 zelvo.thread.threads = nil");
        run(std::string("zelvo.thread.fork(function() ") + c.waited + " end)");
        run("for k = 1, 1000 do zelvo.thread.fork(function() zelvo.thread.wait(0) "
            "released = released + 1 end) end");
        EXPECT_LT(runUntilEnded(50), 50);
        EXPECT_EQ(number("released"), 1000);
    }
    // A chain: each thread waits for the one before it; the first ends last of its own.
    threadTable.clear();
    run("chain = {} zelvo.thread.fork(function() zelvo.thread.sleep(0.002) chain[#chain + 1] = 0 end) "
        "for k = 1, 50 do zelvo.thread.fork(function() zelvo.thread.wait(k - 1) "
        "chain[#chain + 1] = k end) end");
    EXPECT_LT(runUntilEnded(50), 50);
    EXPECT_EQ(number("#chain"), 51);
    EXPECT_EQ(eval("chain[1] .. ' ' .. chain[26] .. ' ' .. chain[51]"), "0 25 50");

    // wait through pcall cannot yield: the thread goes on marked as waiting and ends in
    // that same turn; the thread it waited for ends later and must not touch it.
    threadTable.clear();
    run("late = false zelvo.thread.fork(function() zelvo.thread.sleep(0.002) late = true end) "
        "zelvo.thread.fork(function() pcall(zelvo.thread.wait, 0) end) "
        "zelvo.thread.fork(function() zelvo.thread.wait(0) late = 'waiter ran' end)");
    EXPECT_LT(runUntilEnded(50), 50);
    EXPECT_EQ(eval("late"), "waiter ran");
}

}  // namespace
