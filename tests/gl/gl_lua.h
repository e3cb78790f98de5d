// A Lua state with a filled gl table, bound to one real window and context
// shared by every test of the executable.
#pragma once
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>

#include "gl_window.h"
#include "lua_state.h"

namespace zt {

enum { testWindowSize = 64 };

class GLLuaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Runs a chunk; returns "" on success, else the error message.
    std::string run(const std::string& code);
    // Runs "return <expression>" and leaves its one result on the stack.
    void eval(const std::string& expression);
    double evalNumber(const std::string& expression);

    static std::unique_ptr<GLWindow> window;
    lua_State* L = nullptr;
};

}  // namespace zt
