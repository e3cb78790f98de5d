// How every binding reads its Lua arguments and pushes its integer results.
//
// Bindings take their arguments by position and never check their types: a
// value of the wrong kind reads as 0 (or false), so a script error shows up as
// an OpenGL error or a wrong picture, never as a crash. Use these helpers for
// every argument instead of calling lua_tointeger and friends directly, so the
// rules below hold everywhere.
#pragma once
#include <cstdint>
#include <lua.hpp>

#include "math/int32.h"

// A signed 32-bit integer argument (an enum, a mask, a name, a count, a pixel
// coordinate): a number is truncated toward zero, a string holding a number is
// converted, anything else and a missing argument read 0; NaN and numbers
// outside the signed 32-bit range read -2147483648. lua_tointeger would be
// wrong here: lua_Integer is 64-bit, so 4294967295 would become -1 and 2^40 0.
inline int32_t luaToInt32(lua_State* L, int idx) { return int32FromDouble(lua_tonumber(L, idx)); }

// A real argument: a number, or a string holding a number; anything else 0.
inline double luaToDouble(lua_State* L, int idx) { return lua_tonumber(L, idx); }
inline float luaToFloat(lua_State* L, int idx) { return static_cast<float>(lua_tonumber(L, idx)); }

// A flag argument, by Lua truth: only nil, false and a missing argument are
// false, so the number 0 is true.
inline bool luaToFlag(lua_State* L, int idx) { return lua_toboolean(L, idx) != 0; }

// An integer result: OpenGL's 32-bit value read as signed, so 0xFFFFFFFF
// reaches the script as -1 whatever the width of lua_Integer.
inline void luaPushInt32(lua_State* L, uint32_t v) {
    lua_pushinteger(L, static_cast<lua_Integer>(static_cast<int32_t>(v)));
}

// The element conversion of the vector readers: a double is kept as read, a
// float is rounded to float, an int follows luaToInt32's rule.
template <typename T>
inline T luaNumberAs(double v);
template <>
inline double luaNumberAs<double>(double v) {
    return v;
}
template <>
inline float luaNumberAs<float>(double v) {
    return static_cast<float>(v);
}
template <>
inline int luaNumberAs<int>(double v) {
    return int32FromDouble(v);
}

// Reads the arguments first .. first + n - 1 into out[0 .. n - 1] as T; the
// missing ones read 0.
template <typename T>
inline void luaReadArgs(lua_State* L, int first, T* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = luaNumberAs<T>(lua_tonumber(L, first + i));
}
