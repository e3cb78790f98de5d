// The module loaded the way `require "zelvo"` loads it, driven one frame at a time from the
// test: it sets the mouse and keyboard state objects, then runs the module's frame step,
// which draws the control panel and gives it the input.
#pragma once
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "menu/object.h"
#include "menu/scrollbar.h"
#include "menu/textfield.h"

namespace panel {

// The state the module adopted; the script's globals live here.
lua_State* state();

// Runs Lua code in the adopted state; the test fails on an error.
void run(const std::string& code);
// Runs Lua code and gives the error message, "" when it ran.
std::string runError(const std::string& code);
// The value of a Lua expression turned into a string by tostring.
std::string eval(const std::string& expr);
double number(const std::string& expr);

void clearConsole();
std::string consoleText();

class PanelTest : public ::testing::Test {
protected:
    // A fresh panel (shutdown, then init) with the pointer at the corner and no button down.
    void SetUp() override;

    // Where the pointer stands for the next frame, in GUI cells of the window (12 pixels).
    void pointAt(float cx, float cy);
    void button(bool leftDown);
    void type(const std::vector<int>& keys);
    void frame();
    // Left press in one frame, release in the next, at a cell of the window.
    void click(float cx, float cy);
    // The left button held at a cell of the window for `frames` frames, then released in
    // one more.
    void hold(float cx, float cy, int frames);

    // The rows' widgets on the panel's page, in the order they were added.
    std::vector<qiv::Object*> rows();
    // The bar and the text field of the panel's one slider row; both null unless the page
    // holds exactly one slider (label, bar, field).
    struct SliderRow {
        qiv::Scrollbar* bar = nullptr;
        qiv::TextField* field = nullptr;
    };
    SliderRow onlySlider();

private:
    std::vector<int> typed;
};

// Window cells of a point in the panel page's cells, while the page is not scrolled.
inline float pageX(float x) { return 1.0f + x; }
inline float pageY(float y) { return 1.0f + y; }

}  // namespace panel
