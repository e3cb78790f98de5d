// The GUI system on a real window, driven one frame at a time: the test sets the mouse and
// keyboard state objects between frames, the frame runs the menu system's input pass and
// drawing, and pixels are read back before any swap.
#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "menu/object.h"

namespace mw {

// 40 x 30 cells of 12 x 12 pixels, the scale the control panel gives the root.
constexpr int W = 480, H = 360, cell = 12;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
std::ostream& operator<<(std::ostream& os, const Rgb& c);

// The clear colour behind the GUI, and what the test colours read as once drawn.
constexpr Rgb backdrop{64, 64, 64};
constexpr Rgb white{255, 255, 255};
constexpr Rgb yellow{255, 255, 0};
// The backdrop under a window's translucent black (alpha 0xbf).
constexpr Rgb shaded{16, 16, 16};

// Each test starts with a fresh GUI system (new root at 12 pixels a cell), no buttons
// down, no keys down and the pointer at the top-left corner, and shuts the system down
// afterwards.
class GuiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    qiv::Object* root();
    // Where the pointer stands for the next frame, in root cells from the top-left corner.
    void pointAt(float cx, float cy);
    // Button state for the next frame: 0 left, 1 right.
    void button(int b, bool down);
    // Keys queued for the next frame, pressed and let go again after it.
    void type(const std::vector<int>& keys);
    // One frame: input states, the input pass (its result kept in `consumed`), a clear
    // to the backdrop and the GUI's drawing.
    void frame();
    // A press (one frame) and release (the next) of the left button at a cell.
    void click(float cx, float cy);
    // The colour drawn at the pixel under a point given in root cells.
    Rgb pixelAt(float cx, float cy);

    bool consumed = false;

private:
    std::vector<int> typed;
};

}  // namespace mw
