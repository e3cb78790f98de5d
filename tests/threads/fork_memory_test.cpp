// zelvo.thread.fork when memory runs out: the script gets fork's Lua error, no C++
// exception reaches the interpreter, nothing is raised in the main state, and the
// thread table stays as it was.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdlib>
#include <new>
#include <string>

#include "alloc_count.h"
#include "lua_state.h"
#include "progsys.h"
#include "progsys_threads.h"
#include "system/timer.h"
#include "thread_state.h"

namespace {
// Armed: the next new block the Lua state asks for is refused (once).
bool failNextLuaBlock = false;

void* luaAlloc(void*, void* p, size_t, size_t newSize) {
    if (newSize == 0) {
        std::free(p);
        return nullptr;
    }
    if (!p && failNextLuaBlock) {
        failNextLuaBlock = false;
        return nullptr;
    }
    return std::realloc(p, newSize);
}
}  // namespace

// A C++ allocation is made to fail through the counting operator new (alloc_count.h);
// Lua allocates through its own allocator function and is not affected.
namespace {

class ForkMemory : public ::testing::Test {
protected:
    void SetUp() override {
        L = lua_newstate(luaAlloc, nullptr);
        luaL_openlibs(L);
        zt::bindThreadState(L, &osxTimer);
    }
    void TearDown() override {
        zt::failNthNew(0);
        failNextLuaBlock = false;
        zt::unbindThreadState();
        lua_close(L);
    }
    std::string run(const char* code) { return zt::runChunk(L, code); }

    lua_State* L = nullptr;
};

// The allocations of a fork into an empty table: the thread object, the slot list's
// storage, the lookup entry (and the lookup's buckets). Failing the second or the third
// fails the table's growth.
TEST_F(ForkMemory, ATableThatCannotGrowEndsInForksErrorAndKeepsTheTable) {
    for (long failing : {2L, 3L}) {
        SCOPED_TRACE("failing allocation " + std::to_string(failing));
        threadTable.clear();
        threadTable.slots.shrink_to_fit();
        bool threw = false;
        std::string message;
        try {
            zt::failNthNew(failing);
            message = run("zelvo.thread.fork(function() ran = true end)");
            zt::failNthNew(0);
        } catch (const std::bad_alloc&) {
            zt::failNthNew(0);
            threw = true;
        }
        ASSERT_FALSE(threw) << "bad_alloc crossed the Lua frame";
        EXPECT_NE(message.find("PF_fork wasn't able to fork to the provided function"), std::string::npos)
            << message;
        EXPECT_TRUE(threadTable.slots.empty());
        EXPECT_EQ(threadTable.find(L), nullptr);
    }
    // With memory the next fork is thread 0 and runs.
    EXPECT_EQ(run("id = zelvo.thread.fork(function() ran = true end)"), "");
    lua_getglobal(L, "id");
    EXPECT_EQ(lua_tointeger(L, -1), 0);
    lua_pop(L, 1);
    ASSERT_EQ(threadTable.slots.size(), 1u);
    threadTable.run();
    lua_getglobal(L, "ran");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_pop(L, 1);
}

// A script thread forks while the main state is in no protected call (as when the frame
// loop resumes the threads): the coroutine is made in the main state, and a memory error
// there must end in fork's error in the forking thread, not in the main state (which,
// unprotected, would end the process through the panic function).
TEST_F(ForkMemory, NoMemoryForTheCoroutineIsForksErrorInTheForkingThread) {
    // The first resume makes everything the fork's call needs but the fork's own blocks.
    ASSERT_EQ(run("co = coroutine.create(function() "
                  "  local f = function() end "
                  "  message = false "
                  "  coroutine.yield() "
                  "  local ok, e = pcall(zelvo.thread.fork, f) "
                  "  message = e "
                  "  coroutine.yield() "
                  "end)"),
              "");
    lua_getglobal(L, "co");
    lua_State* co = lua_tothread(L, -1);
    ASSERT_NE(co, nullptr);
    ASSERT_EQ(lua_resume(co, 0), LUA_YIELD);
    failNextLuaBlock = true;
    EXPECT_EQ(lua_resume(co, 0), LUA_YIELD);
    failNextLuaBlock = false;
    lua_settop(L, 0);
    lua_getglobal(L, "message");
    ASSERT_TRUE(lua_isstring(L, -1));
    EXPECT_NE(
        std::string(lua_tostring(L, -1)).find("PF_fork wasn't able to fork to the provided function"),
        std::string::npos)
        << lua_tostring(L, -1);
    lua_settop(L, 0);
    EXPECT_TRUE(threadTable.slots.empty());
    // The main state is sound: a fork from it works.
    EXPECT_EQ(run("zelvo.thread.fork(function() ran = true end)"), "");
    EXPECT_EQ(threadTable.slots.size(), 1u);
}

}  // namespace
