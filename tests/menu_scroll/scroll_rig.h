// A real window, the bound platform state objects and one-frame steps for the scrolling
// widget tests: input goes in through the mouse state object, the menu system runs its
// input pass and draws, and the back buffer is read before any swap.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_rig.h"
#include "math/vec.h"
#include "menu/object.h"

namespace ms {

// Window pixels and GUI cells: the root's scale makes one cell `cell` pixels, so the root
// is 20 x 15 cells.
constexpr int W = 320, H = 240, cell = 16;

using Rgb = zt::Rgb;
// Each channel within `tol` of the other.
::testing::AssertionResult near(const Rgb& got, const Rgb& want, int tol = 3);

// The backdrop every frame clears to, and what the toolkit's half-transparent colours give
// over it: 0x7f000000 (the bars' and panes' background) and the tab's 0x7f7f7f7f on a bar.
constexpr Rgb backdrop{0, 0, 255};
Rgb over(const Rgb& below, unsigned int color);

// A fresh menu system for each test, with the root 20 x 15 cells once it took the
// window's size.
class ScrollTest : public zt::GuiCellTest {
protected:
    ScrollTest() : GuiCellTest(W, H, cell, backdrop) {}
    void SetUp() override;

    void leftButton(bool down) { button(0, down); }
    void rightButton(bool down) { button(1, down); }
};

// Records, in order, which listener heard which bar and the value the bar held then.
struct Heard {
    std::string who;
    qiv::Scrollbar* bar;
    float value;
};

class Recorder final : public qiv::ScrollbarListener {
public:
    Recorder(const std::string& name, std::vector<Heard>* log) : name(name), log(log) {}
    void callback_onSliderChange(qiv::Scrollbar* bar) override;

    std::string name;
    std::vector<Heard>* log;
};

}  // namespace ms
