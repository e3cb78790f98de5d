// The one guard around C++ work that Lua or the frame loop calls: no C++ exception may
// cross a Lua C frame (Lua's errors are long jumps) or leave the frame loop.
#pragma once
#include <exception>
#include <string>

#include "base/console.h"
#include "math/throwable.h"

// How a caught exception is reported on the console, as one line. With sep, a
// std::exception (and a Throwable when throwableText) gives "<name><sep><its text>";
// anything else gives "<name><other>", or nothing when other is null.
struct LuaGuardReport {
    const char* name;
    const char* sep;
    const char* other;
    bool throwableText = true;
};

// Writes the report's line for an exception with text (null: one without). When the
// line cannot be built (no memory) the name alone ends the line.
inline void luaGuardReport(const LuaGuardReport& r, const char* text) noexcept {
    const bool withText = text && r.sep;
    const char* tail = withText ? text : r.other;
    if (!tail) return;
    try {
        std::string line(r.name);
        if (withText) line += r.sep;
        line += tail;
        line += '\n';
        con.addString(line.c_str());
    } catch (...) {
        try {
            con.addString(r.name);
            con.addString("\n");
        } catch (...) {
        }
    }
}

// Runs body; true when it returned, false when it threw (after the report). The body's
// frame may own C++ objects, so a Lua error is raised only after the guard returns.
template <class F>
bool luaGuard(const LuaGuardReport& r, F&& body) noexcept {
    try {
        body();
        return true;
    } catch (const Throwable& e) {
        if (!r.throwableText || !r.sep) {
            luaGuardReport(r, nullptr);
        } else {
            try {
                const std::string text = e.text();
                luaGuardReport(r, text.c_str());
            } catch (...) {
                luaGuardReport(r, "");
            }
        }
    } catch (const std::exception& e) {
        luaGuardReport(r, e.what());
    } catch (...) {
        luaGuardReport(r, nullptr);
    }
    return false;
}
