// The test window, the platform objects and the Lua state of lua_rig.h.
#include "lua_rig.h"

#include "base/console.h"
#include "lua_state.h"
#include "menu/luabindings.h"
#include "menu/sys.h"

namespace ml {
namespace {
::testing::Environment* const rig = zt::addGuiRig(W, H, true);
}  // namespace

// Opening the module leaves one value on the stack and lua_setglobal pops it as `menu`, so each
// test starts with an empty stack and can use absolute indices from 1.
void LuaMenuTest::SetUp() {
    qiv::menuSys->init();
    qiv::menuSys->display();  // the root takes the window's size
    inputFrame();
    L = luaL_newstate();
    luaL_openlibs(L);
    ASSERT_EQ(luaopen_menu(L), 1);
    lua_setglobal(L, "menu");
    ASSERT_EQ(lua_gettop(L), 0);
    con.text[0] = '\0';  // a fresh scroll-back, so no test runs into its cut
    mark.clear();
}

void LuaMenuTest::TearDown() {
    // Comes before lua_close, so that the widgets made from Lua have let go of L while it is still
    // open.
    luaHoldersDropState(L);
    lua_close(L);
    qiv::menuSys->shutdown();
}

std::string LuaMenuTest::run(const std::string& code) { return zt::runChunk(L, code); }

// For example `[string "f()"]:1: bad` becomes `bad`: the search for the next ": " starts behind
// `"]:`, which skips the line number. An error without that prefix comes back whole.
std::string LuaMenuTest::runError(const std::string& code) {
    std::string err = run(code);
    if (err.compare(0, 9, "[string \"") == 0) {
        size_t at = err.find("\"]:");
        if (at != std::string::npos) {
            size_t colon = err.find(": ", at + 3);
            if (colon != std::string::npos) err = err.substr(colon + 2);
        }
    }
    return err;
}

std::string LuaMenuTest::eval(const std::string& expr) { return zt::evalToString(L, expr); }

// Returns the text behind mark while the console still begins with mark, and the whole console
// text once it does not.
std::string LuaMenuTest::consoleSince() const {
    std::string now = con.text;
    return now.compare(0, mark.size(), mark) == 0 ? now.substr(mark.size()) : now;
}

}  // namespace ml
