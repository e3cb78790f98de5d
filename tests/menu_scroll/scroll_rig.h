// A real window, the bound platform state objects and one-frame steps for the scrolling
// widget tests: input goes in through the mouse state object, the menu system runs its
// input pass and draws, and the back buffer is read before any swap.
#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "math/vec.h"
#include "menu/object.h"

namespace ms {

// Window pixels and GUI cells: the root's scale makes one cell `cell` pixels, so the root
// is 20 x 15 cells.
constexpr int W = 320, H = 240, cell = 16;

struct Rgb {
    int r, g, b;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c);
// Each channel within `tol` of the other.
::testing::AssertionResult near(const Rgb& got, const Rgb& want, int tol = 3);

// The backdrop every frame clears to, and what the toolkit's half-transparent colours give
// over it: 0x7f000000 (the bars' and panes' background) and the tab's 0x7f7f7f7f on a bar.
constexpr Rgb backdrop{0, 0, 255};
Rgb over(const Rgb& below, unsigned int color);

class ScrollTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    qiv::Object* root();
    // Puts the pointer at a point given in root cells.
    void pointAt(float cx, float cy);
    void leftButton(bool down);
    void rightButton(bool down);
    // One frame: display and mouse state, the menu system's input pass, then drawing.
    void frame();
    // The drawn colour at a point in root cells.
    Rgb pixelAt(float cx, float cy);

    // Whether the last input pass consumed the frame's input.
    bool consumed = false;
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
