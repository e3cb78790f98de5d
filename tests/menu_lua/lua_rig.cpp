// The test window, the platform objects and the Lua state of lua_rig.h.
#include "lua_rig.h"

#include <GL/gl.h>

#include <cstdlib>
#include <memory>

#include "base/console.h"
#include "base/image.h"
#include "base/texture.h"
#include "gl_window.h"
#include "menu/luabindings.h"
#include "menu/sys.h"
#include "osxsystem/system.h"
#include "system/display.h"
#include "system/keyboard.h"
#include "system/mouse.h"

namespace ml {
namespace {
std::unique_ptr<zt::GLWindow> window;

std::string fontPath() {
    const char* src = std::getenv("ZELVO_SOURCE_DIR");
    return std::string(src ? src : ".") + "/consoledata/font.png";
}

class Rig : public ::testing::Environment {
public:
    void SetUp() override {
        window.reset(new zt::GLWindow(W, H));
        ASSERT_TRUE(window->ok()) << window->error();
        sysBindSingletons();
        osxDisp.resize(W, H);
        disp.update();
        imageSystem.init();
        textureSystem.init();
        ASSERT_TRUE(con.font.load2D(fontPath().c_str()));
        glViewport(0, 0, W, H);
    }
    void TearDown() override {
        qiv::menuSys->shutdown();
        con.font.unload();
        window.reset();
    }
};
::testing::Environment* const rig = ::testing::AddGlobalTestEnvironment(new Rig);
}  // namespace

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
    luaHoldersDropState(L);
    lua_close(L);
    qiv::menuSys->shutdown();
}

std::string LuaMenuTest::run(const std::string& code) {
    int top = lua_gettop(L);
    std::string err;
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        const char* s = lua_tostring(L, -1);
        err = s ? s : "(non-string error)";
        if (err.empty()) err = "(empty error)";
    }
    lua_settop(L, top);
    return err;
}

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

std::string LuaMenuTest::eval(const std::string& expr) {
    std::string code = "return tostring(" + expr + ")";
    int top = lua_gettop(L);
    std::string out;
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        ADD_FAILURE() << expr << ": " << lua_tostring(L, -1);
    } else {
        out = lua_tostring(L, -1);
    }
    lua_settop(L, top);
    return out;
}

std::string LuaMenuTest::consoleSince() const {
    std::string now = con.text;
    return now.compare(0, mark.size(), mark) == 0 ? now.substr(mark.size()) : now;
}

void pointAt(int x, int y) { osxMouse.setCursorPos(x, y - 1); }
void setButton(int button, bool down) {
    osxMouse.setButtonPress(static_cast<PMouseHandler::Button_t>(button), down);
}
void keyDown(int key) { osxKbd.keyDown(static_cast<Key::Key_t>(key)); }
void keyUp(int key) { osxKbd.keyUp(static_cast<Key::Key_t>(key)); }

bool inputFrame() {
    disp.update();
    mouse.update();
    kbd.preUpdate();
    bool r = qiv::menuSys->getInput();
    kbd.postUpdate();
    return r;
}

}  // namespace ml
