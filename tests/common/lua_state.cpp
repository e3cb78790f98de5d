// The Lua state helpers of lua_state.h.
#include "lua_state.h"

#include <gtest/gtest.h>

#include "zelvomodule.h"

namespace zt {

lua_State* newStateWithTables() {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_newtable(L);
    lua_setglobal(L, "gl");
    lua_newtable(L);
    lua_setglobal(L, "zelvo");
    return L;
}

int openZelvo(lua_State* L) {
    lua_pushcfunction(L, luaopen_zelvo);
    // The call asks for no results, so success leaves the stack as it was, while failure leaves
    // just the error message on top.
    return lua_pcall(L, 0, 0, 0);
}

std::string evalToString(lua_State* L, const std::string& expr) {
    std::string code = "return tostring(" + expr + ")";
    int top = lua_gettop(L);
    std::string out;
    // Both failures end with the message on top: a syntax error stops at the load, a runtime error
    // at the call.
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        ADD_FAILURE() << expr << ": " << lua_tostring(L, -1);
    } else {
        out = lua_tostring(L, -1);
    }
    // This drops the result or the message, so it must follow the copy into out: Lua owns the
    // string's memory.
    lua_settop(L, top);
    return out;
}

std::string runChunk(lua_State* L, const std::string& code) {
    int top = lua_gettop(L);
    std::string err;
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        const char* s = lua_tostring(L, -1);
        // lua_tostring gives null for an error value such as a table or nil.
        err = s ? s : "(non-string error)";
        if (err.empty()) err = "(empty error)";
    }
    lua_settop(L, top);
    return err;
}

}  // namespace zt
