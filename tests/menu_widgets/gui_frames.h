// The GUI system on a real window, driven one frame at a time: the test sets the mouse and
// keyboard state objects between frames, the frame runs the menu system's input pass and
// drawing, and pixels are read back before any swap.
#pragma once
#include "menu_rig.h"

namespace mw {

// 40 x 30 cells of 12 x 12 pixels, the scale the control panel gives the root.
constexpr int W = 480, H = 360, cell = 12;

using Rgb = zt::Rgb;

// The clear colour behind the GUI, and what the test colours read as once drawn.
constexpr Rgb backdrop{64, 64, 64};
constexpr Rgb white{255, 255, 255};
constexpr Rgb yellow{255, 255, 0};
// The backdrop under a window's translucent black (alpha 0xbf).
constexpr Rgb shaded{16, 16, 16};

// Each test starts with a fresh GUI system (new root at 12 pixels a cell), no buttons
// down, no keys down and the pointer at the top-left corner, and shuts the system down
// afterwards.
class GuiTest : public zt::GuiCellTest {
protected:
    GuiTest() : GuiCellTest(W, H, cell, backdrop) {}
};

// A plain widget that counts the mouse events that reach it.
struct Panel : qiv::Object {
    Panel(const _vec<2, float>& pos, const _vec<2, float>& size) : qiv::Object(pos, size) {}
    int mouseEvent(qiv::MouseEvent, const _vec<2, float>&) override {
        ++events;
        return 0;
    }
    int events = 0;
};

}  // namespace mw
