// The one guard around C++ work that Lua or the frame loop calls: no C++ exception may
// cross a Lua C frame (Lua's errors are long jumps) or leave the frame loop.
#pragma once
#include <exception>
#include <string>

#include "lua/luareport.h"
#include "math/throwable.h"

// Runs body; true when it returned, false when it threw (after the report's line, with
// the exception's text as its message). The body's frame may own C++ objects, so a Lua
// error is raised only after the guard returns.
template <class F>
bool luaGuard(const LuaReport& r, F&& body) noexcept {
    try {
        body();
        return true;
    } catch (const Throwable& e) {
        if (!r.quotesThrowables()) {
            r.write(nullptr);
        } else {
            try {
                const std::string text = e.text();
                r.write(text.c_str());
            } catch (...) {
                r.write("");
            }
        }
    } catch (const std::exception& e) {
        r.write(e.what());
    } catch (...) {
        r.write(nullptr);
    }
    return false;
}
