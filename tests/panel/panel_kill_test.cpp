// Taking the script runtime down on a state of its own: every bound widget and slider
// binder made with it drops it first, and none of them touches Lua afterwards.
#include <gtest/gtest.h>

#include <fstream>

#include "lua/luaholders.h"
#include "panel_frames.h"
#include "progsys.h"
#include "test_env.h"
#include "panel/panel.h"
#include "panel/widgets.h"

using namespace panel;

namespace {

void writeFile(const std::string& name, const std::string& text) {
    std::ofstream f(zt::workDir() + "/" + name, std::ios::binary);
    f << text;
}

TEST_F(PanelTest, KillOnAnOwnStateDropsEveryHolder) {
    // The adopted state is only forgotten; then the runtime starts on a state of its own.
    progSys.kill();
    writeFile("rows.lua",
              "function zelvo.display() end\n"
              "presses = 0\n"
              "function press() presses = presses + 1 end\n"
              "zelvo.gui.checkbox('cb')\n"
              "zelvo.gui.button('press')\n"
              "zelvo.gui.slider('s', 0, 5, 10)\n"
              "zelvo.gui.basis('b')\n"
              "zelvo.gui.tex2D('t')\n"
              "zelvo.gui.color('c')\n");
    clearConsole();
    progSys.init("rows.lua", {});
    lua_State* own = progSys.getState();
    ASSERT_NE(own, nullptr) << consoleText();
    frame();

    std::vector<LuaStateHolder*> held;
    MenuScrollBarText* binder = nullptr;
    for (qiv::Object* o : rows()) {
        if (LuaStateHolder* h = dynamic_cast<LuaStateHolder*>(o)) held.push_back(h);
        if (qiv::Scrollbar* bar = dynamic_cast<qiv::Scrollbar*>(o)) {
            ASSERT_EQ(bar->listeners.size(), 1u);
            binder = dynamic_cast<MenuScrollBarText*>(bar->listeners[0]);
        }
    }
    ASSERT_EQ(held.size(), 5u) << "checkbox, button, basis, texture view and colour wheel";
    ASSERT_NE(binder, nullptr);
    held.push_back(binder);
    for (LuaStateHolder* h : held) EXPECT_EQ(h->heldLuaState(), own);

    progSys.kill();
    EXPECT_EQ(progSys.getState(), nullptr);
    for (LuaStateHolder* h : held) EXPECT_EQ(h->heldLuaState(), nullptr);

    // Input on every row now changes nothing and calls nothing (a call would touch the
    // closed state).
    std::vector<qiv::Object*> r = rows();
    MyMenuCheckBox* box = dynamic_cast<MyMenuCheckBox*>(r[0]);
    ASSERT_NE(box, nullptr);
    for (float y = 1.5f; y < g_zelvoMenu.cursor[1]; y += 0.5f) click(pageX(2.3f), pageY(y));
    click(pageX(3.5f), pageY(8.0f));
    EXPECT_FALSE(box->isChecked()) << "a checkbox without a state keeps its state";
    binder->scrollbar->setSliderPos(8.0f, false);
    EXPECT_FLOAT_EQ(binder->value, 5.0f);
    EXPECT_EQ(binder->text->getText(), "5");
}

}  // namespace
