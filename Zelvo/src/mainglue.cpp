// The main glue functions of `zelvo`: the frame's input, the clock, the window size,
// exit and the display switches. None raises a Lua error.
#include "mainglue.h"

#include <strings.h>

#include "lua/luahelpers.h"
#include "system/display.h"
#include "system/keyboard.h"
#include "system/key.h"
#include "system/mouse.h"
#include "system/system.h"
#include "system/timer.h"
#include "zelvoframe.h"
#include "zelvomodule.h"

namespace {

int PF_clearFlags(lua_State* L) {
    int old = clearFlags;
    if (lua_gettop(L) > 0) clearFlags = luaToInt32(L, 1);
    lua_pushinteger(L, old);
    return 1;
}

// Position as fractions from the bottom-left corner; a button's bit is set only while
// it is held (not in the frame of its press or release).
int PF_mouse(lua_State* L) {
    const _vec<2, float>& p = mouse.getFPos();
    int buttons = 0;
    if (mouse.getButtonState(0) == INPUT_HELD) buttons |= 1;
    if (mouse.getButtonState(1) == INPUT_HELD) buttons |= 2;
    if (mouse.getButtonState(2) == INPUT_HELD) buttons |= 4;
    lua_pushnumber(L, p[0]);
    lua_pushnumber(L, p[1]);
    lua_pushinteger(L, buttons);
    lua_pushinteger(L, mouse.getDZ());
    return 4;
}

// True from the frame after the key went down through the frame it went up in.
int PF_kbd(lua_State* L) {
    int t = lua_type(L, 1);
    if (t != LUA_TSTRING && t != LUA_TNUMBER) return 0;
    const char* name = lua_tostring(L, 1);
    if (!name) return 0;
    for (int code = 0; code <= Key::NUM_KEYS; ++code) {
        const char* keyName = Key::name[code];
        if (!keyName || strcasecmp(keyName, name) != 0) continue;
        // Entry 172 ends the table and is no key: it reads as up.
        int state = code < Key::NUM_KEYS ? static_cast<int>(kbd.getKeyState(code))
                                         : static_cast<int>(INPUT_UP);
        lua_pushboolean(L, state == INPUT_HELD || state == INPUT_RELEASED);
        return 1;
    }
    return 0;
}

int PF_timer(lua_State* L) {
    lua_pushnumber(L, timer.getTime());
    return 1;
}

int PF_dispSize(lua_State* L) {
    const _vec<2, int>& s = disp.getSize();
    lua_pushinteger(L, s[0]);
    lua_pushinteger(L, s[1]);
    return 2;
}

int PF_exit(lua_State*) {
    sys.requestExit();
    return 0;
}

int PF_ortho(lua_State* L) {
    bool old = sceneOrtho;
    if (lua_gettop(L) > 0) sceneOrtho = luaToFlag(L, 1);
    lua_pushboolean(L, old);
    return 1;
}

int PF_menuInputResponse(lua_State* L) {
    lua_pushboolean(L, menuInputResponse);
    return 1;
}

int PF_allowSpecialKeys(lua_State* L) {
    bool old = allowSpecialKeys;
    if (lua_gettop(L) > 0) allowSpecialKeys = luaToFlag(L, 1);
    lua_pushboolean(L, old);
    return 1;
}

}  // namespace

const luaL_Reg mainGlueFuncs[] = {{"clearFlags", PF_clearFlags},
                                  {"mouse", PF_mouse},
                                  {"kbd", PF_kbd},
                                  {"timer", PF_timer},
                                  {"dispSize", PF_dispSize},
                                  {"exit", PF_exit},
                                  {"ortho", PF_ortho},
                                  {"menuInputResponse", PF_menuInputResponse},
                                  {"allowSpecialKeys", PF_allowSpecialKeys},
                                  {nullptr, nullptr}};

void luaStateAddMainCalls(lua_State* L) {
    lua_getglobal(L, "zelvo");
    luaAddBindings(L, mainGlueFuncs);
    lua_pop(L, 1);
}
