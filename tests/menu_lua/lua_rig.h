// The window, the GUI system and a Lua state with the GUI script module opened as the
// global `menu`, for the GUI script module's tests.
#pragma once
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "menu_rig.h"

namespace ml {

constexpr int W = 256, H = 256;

class LuaMenuTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a chunk; "" on success, else the error message.
    std::string run(const std::string& code);
    // What the console received since the test started.
    std::string consoleSince() const;
    // run's error without the chunk and line that luaL_error puts in front.
    std::string runError(const std::string& code);
    // Runs code that must succeed, and returns its first result as a string (tostring).
    std::string eval(const std::string& expr);

    lua_State* L = nullptr;
    std::string mark;
};

// Input through the platform's state objects, then one GUI input pass.
using zt::inputFrame;
using zt::keyDown;
using zt::keyUp;
using zt::setButton;
inline void pointAt(int x, int y) { zt::pointAtPixel(x, y); }

}  // namespace ml
