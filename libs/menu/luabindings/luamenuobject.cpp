// The Lua-driven widget: its input hooks are functions of its wrapper table, called in
// protected mode so that no Lua error reaches the menu system's frames.
#include <cassert>

#include "lua/luaconv.h"
#include "lua/luahelpers.h"
#include "menu/luabindings.h"

unsigned int luaMenuMouseFlags(qiv::MouseEvent event) {
    unsigned int flags = 0;
    for (int state = 0; state < 3; ++state)
        for (int button = 0; button < 3; ++button)
            if (event & (1u << (3 * state + button))) flags |= 1u << (3 * button + state);
    return flags;
}

namespace {

enum HookResult { HookMissing, HookFailed, HookDone };

struct HookCall {
    const char* name;
    int nargs;     // 0, 1 (key) or 3 (flags, x, y)
    int nresults;  // 0 or 1
    double args[3];
    qiv::Object* obj;
    HookResult outcome;
    int integer;
    bool truth;
};

// wrapper[name] with an ordinary read, which may run a metamethod.
int readHookField(lua_State* L) {
    lua_gettable(L, 1);
    return 1;
}

// Runs inside luaProtectedRun, so that even a failed allocation stays inside the
// protected call. The field read and the hook itself run under luaSafeCall, which reports an
// error with the traceback: a lookup that raises is a failed call.
int callHook(lua_State* L) {
    HookCall* c = static_cast<HookCall*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    lua_rawgeti(L, LUA_REGISTRYINDEX, menuBindings_objMapRef);
    if (!lua_istable(L, 1)) return 0;
    lua_pushlightuserdata(L, c->obj);
    lua_rawget(L, 1);
    if (!lua_istable(L, 2)) return 0;
    // An ordinary read: a hook stored in zelvo.menu serves every wrapper without one.
    lua_pushcfunction(L, readHookField);
    lua_pushvalue(L, 2);
    lua_pushstring(L, c->name);
    if (!luaSafeCall(L, 2, 1)) {
        c->outcome = HookFailed;
        return 0;
    }
    if (!lua_isfunction(L, 3)) return 0;
    lua_pushvalue(L, 2);
    for (int i = 0; i < c->nargs; ++i) lua_pushnumber(L, c->args[i]);
    if (!luaSafeCall(L, c->nargs + 1, c->nresults)) {
        c->outcome = HookFailed;
        return 0;
    }
    c->outcome = HookDone;
    if (c->nresults) {
        // The system's one integer rule: a fraction is truncated, a non-number reads 0, and
        // a number outside 32 bits reads -2147483648, which the menu system reports.
        c->integer = luaToInt32(L, -1);
        c->truth = lua_toboolean(L, -1) != 0;
    }
    return 0;
}

// A hook that fails has been reported by luaSafeCall; anything else that stops the call
// (no memory) leaves the hook missing, without a line.
void runHook(lua_State* L, HookCall* c) { luaProtectedRun(L, callHook, c, 8, LuaReport::silent()); }

HookCall hookCall(const char* name, qiv::Object* obj, int nargs, int nresults) {
    HookCall c = {name, nargs, nresults, {0.0, 0.0, 0.0}, obj, HookMissing, 0, false};
    return c;
}

}  // namespace

LuaMenuObject::LuaMenuObject(lua_State* L_, const _vec<2, float>& pos, const _vec<2, float>& size)
    : qiv::Object(pos, size), L(L_) {}

int LuaMenuObject::preMouseEvent(qiv::MouseEvent event, const _vec<2, float>& p) {
    int r = qiv::Object::preMouseEvent(event, p);
    if (r) return r;
    if (!L) return 1;
    HookCall c = hookCall("preMouseEvent", this, 3, 1);
    c.args[0] = luaMenuMouseFlags(event);
    c.args[1] = p[0];
    c.args[2] = p[1];
    runHook(L, &c);
    return c.outcome == HookDone ? c.integer : 0;
}

int LuaMenuObject::mouseEvent(qiv::MouseEvent event, const _vec<2, float>& p) {
    int r = qiv::Object::mouseEvent(event, p);
    if (r) return r;
    if (!L) return 1;
    HookCall c = hookCall("mouseEvent", this, 3, 1);
    c.args[0] = luaMenuMouseFlags(event);
    c.args[1] = p[0];
    c.args[2] = p[1];
    runHook(L, &c);
    if (c.outcome == HookFailed) return 1;
    return c.outcome == HookDone ? c.integer : 0;
}

void LuaMenuObject::onFocus() {
    if (!L) return;
    HookCall c = hookCall("onFocus", this, 0, 0);
    runHook(L, &c);
}

void LuaMenuObject::onBlur() {
    if (!L) return;
    HookCall c = hookCall("onBlur", this, 0, 0);
    runHook(L, &c);
}

bool LuaMenuObject::doKeyPress(int key) {
    if (!L) return false;
    HookCall c = hookCall("doKeyPress", this, 1, 1);
    c.args[0] = key;
    runHook(L, &c);
    return c.outcome == HookDone && c.truth;
}
