// What a user meets of the panel and the script runtime as the reference describes it: the
// panel shown at start, sliders that write their globals one way and in single precision,
// the console's "=a, b", what a failing display function stops and what it leaves, and
// what F2 keeps. Driven frame by frame on the require road.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "base/console.h"
#include "lua_state.h"
#include "menu/scrollbar.h"
#include "menu/textfield.h"
#include "panel_frames.h"
#include "progsys.h"
#include "system/key.h"
#include "test_env.h"
#include "zelvoframe.h"
#include "zelvomodule.h"

using namespace panel;

namespace {

void writeFile(const std::string& name, const std::string& text) {
    std::ofstream f(zt::workDir() + "/" + name, std::ios::binary);
    f << text;
}

std::string consoleLine(const char* line) {
    clearConsole();
    luaInterpreter.exec(line);
    return consoleText();
}

TEST_F(PanelTest, PanelIsShownAtStart) {
    // No ESC pressed: the first click reaches the button.
    run("presses = 0; function bump() presses = presses + 1 end; zelvo.gui.button('bump')");
    click(pageX(2.3f), pageY(1.5f));
    EXPECT_EQ(number("presses"), 1);
}

TEST_F(PanelTest, SliderWritesItsGlobalButTheGlobalDoesNotMoveIt) {
    run("zelvo.gui.slider('s', 0, 5, 10)");
    auto [bar, field] = onlySlider();
    ASSERT_TRUE(bar && field);
    run("s = 8");
    frame();
    frame();
    EXPECT_FLOAT_EQ(bar->getSliderPos(), 5.0f);
    EXPECT_EQ(field->getText(), "5");
    // The next move of the slider starts from where it stands, not from the script's 8.
    hold(pageX(2.0f + 9.5f), pageY(2.1f + 0.5f), 3);
    EXPECT_NEAR(number("s"), 5.2, 1e-5);
    EXPECT_FLOAT_EQ(static_cast<float>(number("s")), bar->getSliderPos());
}

TEST_F(PanelTest, SliderValuesAreSinglePrecision) {
    run("zelvo.gui.slider('s', 0, 0.8, 1)");
    EXPECT_EQ(eval("s"), "0.80000001192093");
    EXPECT_EQ(eval("s == 0.8"), "false");
}

TEST_F(PanelTest, ConsoleLinePrintsTheFirstValueOnly) {
    EXPECT_EQ(consoleLine("=1, 2"), "1\n");
    EXPECT_EQ(consoleLine("=nil, 2"), "nil\n");
}

// Last of the tests on the adopted state: a failing display function kills the runtime.
TEST_F(PanelTest, FailingDisplayStopsThreadsTimeoutsAndConsoleButNotButtons) {
    run("ticks = 0; late = false; presses = 0\n"
        "function bump() presses = presses + 1 end\n"
        "zelvo.gui.button('bump')\n"
        "zelvo.thread.fork(function() while true do ticks = ticks + 1; coroutine.yield() end end)\n");
    frame();
    frame();
    ASSERT_GE(number("ticks"), 1);
    // Due in a later frame: threads and timeouts run before the display function.
    run("zelvo.thread.setTimeout(function() late = true end, 0.02)\n"
        "function zelvo.display() error('display boom') end");
    clearConsole();
    frame();
    EXPECT_NE(consoleText().find("display boom"), std::string::npos) << consoleText();
    EXPECT_EQ(progSys.getState(), nullptr);
    double ticks = number("ticks");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(number("ticks"), ticks) << "threads stop";
    EXPECT_EQ(eval("late"), "false") << "timeouts stop";
    EXPECT_EQ(consoleLine("=1"), "exec got error: couldn't find the lua state\n");
    click(pageX(2.3f), pageY(1.5f));
    EXPECT_EQ(number("presses"), 1) << "a button still calls its global";
}

TEST_F(PanelTest, RestartKeepsOrthoClearFlagsAndSpecialKeys) {
    writeFile("init.lua",
              "seen = tostring(zelvo.ortho()) .. ' ' .. zelvo.clearFlags() .. ' ' ..\n"
              "    tostring(zelvo.allowSpecialKeys())\n"
              "function zelvo.display() end\n");
    sceneOrtho = true;
    clearFlags = 256;
    type({Key::F2});
    frame();
    lua_State* own = progSys.getState();
    ASSERT_NE(own, nullptr) << consoleText();
    EXPECT_EQ(zt::evalToString(own, "seen"), "true 256 true");
    EXPECT_TRUE(sceneOrtho);
    // F2 is ignored while special keys are off, so the restart it runs is called here.
    allowSpecialKeys = false;
    zelvoModule.reset();
    own = progSys.getState();
    ASSERT_NE(own, nullptr) << consoleText();
    EXPECT_EQ(zt::evalToString(own, "seen"), "true 256 false");
    allowSpecialKeys = true;
    sceneOrtho = false;
    clearFlags = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
}

}  // namespace
