// zelvo.thread.fork when memory runs out: the script gets fork's Lua error, no C++
// exception reaches the interpreter, nothing is raised in the main state, and the
// thread table stays as it was.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdlib>
#include <new>
#include <string>

#include "progsys.h"
#include "progsys_threads.h"
#include "system/timer.h"

namespace {
// 0: no failure armed; n: the n-th operator new from now on throws (once).
thread_local long failCountdown = 0;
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

// The program's own allocator, so a test can make one C++ allocation fail. Lua allocates
// through its own allocator function and is not affected.
__attribute__((noinline)) void* operator new(std::size_t n) {
    if (failCountdown > 0 && --failCountdown == 0) throw std::bad_alloc();
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
// new and delete stay out of line, so that the compiler never pairs the malloc of an
// inlined new with the free of an inlined delete.
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace {

class ForkMemory : public ::testing::Test {
protected:
    void SetUp() override {
        timer.setImp(&osxTimer);
        timer.init();
        L = lua_newstate(luaAlloc, nullptr);
        luaL_openlibs(L);
        progSys.state = L;
        lua_newtable(L);
        lua_newtable(L);
        luaL_register(L, nullptr, threadGlueFuncs);
        lua_setfield(L, -2, "thread");
        lua_setglobal(L, "zelvo");
        threadTable.clear();
    }
    void TearDown() override {
        failCountdown = 0;
        failNextLuaBlock = false;
        threadTable.clear();
        progSys.state = nullptr;
        lua_close(L);
    }
    // Runs code in protected mode; "" on success, else the error message.
    std::string run(const char* code) {
        if (luaL_loadstring(L, code) != 0) return "load failed";
        std::string result;
        if (lua_pcall(L, 0, 0, 0) != 0) result = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_settop(L, 0);
        return result;
    }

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
            failCountdown = failing;
            message = run("zelvo.thread.fork(function() ran = true end)");
            failCountdown = 0;
        } catch (const std::bad_alloc&) {
            failCountdown = 0;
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
