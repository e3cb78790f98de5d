// Whether a Lua 5.1 coroutine may yield here, read from the interpreter's own state.
#include "lua/luayield.h"

#include <cstddef>

#include "base/console.h"

namespace {

// The leading fields of Lua 5.1.5's lua_State (lstate.h is not installed). Only the two
// call counters are read; the other fields let the layout be checked before it is trusted.
struct LuaStateMirror {
    void* next;
    unsigned char tt;
    unsigned char marked;
    unsigned char status;
    char* top;
    char* base;
    void* l_G;
    void* ci;
    const void* savedpc;
    char* stack_last;
    char* stack;
    void* end_ci;
    void* base_ci;
    int stacksize;
    int size_ci;
    unsigned short nCcalls;
    unsigned short baseCcalls;
};

// sizeof(TValue) in Lua 5.1 on this ABI: an 8-byte value and an int tag, padded.
const std::ptrdiff_t kTValueSize = 16;
// lstate.c keeps EXTRA_STACK (5) slots past stack_last, and stack_last one before them.
const int kExtraStack = 5;

int layoutState = 0;  // 0 unchecked, 1 good, -1 bad

bool layoutMatches(lua_State* L) {
    const LuaStateMirror* m = reinterpret_cast<const LuaStateMirror*>(L);
    if (!m->stack || !m->base || !m->top) return false;
    if (m->base < m->stack || m->top < m->base || m->stack_last < m->top) return false;
    if ((m->top - m->base) % kTValueSize != 0) return false;
    if ((m->top - m->base) / kTValueSize != lua_gettop(L)) return false;
    if (m->stacksize <= kExtraStack) return false;
    if (m->stack_last != m->stack + (m->stacksize - kExtraStack - 1) * kTValueSize) return false;
    if (m->baseCcalls > m->nCcalls) return false;
    return true;
}

}  // namespace

int lua_canyield(lua_State* L) {
    const LuaStateMirror* m = reinterpret_cast<const LuaStateMirror*>(L);
    return m->nCcalls <= m->baseCcalls ? 1 : 0;
}

bool luaCanYieldSupported(lua_State* L) {
    if (layoutState == 0) {
        layoutState = layoutMatches(L) ? 1 : -1;
        if (layoutState < 0)
            con.print(
                "script threads are not preempted: this Lua library's state layout is not "
                "the one expected\n");
    }
    return layoutState > 0;
}

bool luaCanYieldTrusted() { return layoutState > 0; }
