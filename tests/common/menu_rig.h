// The menu system on a real window, driven frame by frame from a test: the window and the
// bound platform state objects (with the console font when a test draws text), input set
// on the keyboard and mouse state objects between frames, the menu system's input pass and
// drawing, and colours read back before any swap.
#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "gl_window.h"
#include "menu/object.h"

namespace zt {

// The window of the given size for the whole test program, registered as a global test
// environment: it binds the platform singletons and tells the display its size; with
// `font` it also starts the image and texture systems and loads the console font as the
// engine does. Its tear-down shuts the menu system down.
::testing::Environment* addGuiRig(int width, int height, bool font);
// The rig's window, or null before its set-up.
GLWindow* guiWindow();

// Where the console font lies in the source tree.
std::string consoleFontPath();

// No buttons down, no keys down.
void releaseInput();
// Puts the pointer so that the next input pass sees window pixel (x, y) from the
// top-left corner: the mouse state counts rows from the bottom and the menu system maps
// them back to one row lower.
void pointAtPixel(int x, int y);
// The same for a point in cells of `cell` pixels, rounded to the nearest pixel.
void pointAtCell(float cx, float cy, int cell);
void setButton(int button, bool down);
void keyDown(int key);
void keyUp(int key);
// The display, mouse and keyboard state for one frame; the keyboard's postUpdate ends it.
void pollInput();
// One input step without drawing: the states, the menu system's input pass, postUpdate.
bool inputFrame();

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
std::ostream& operator<<(std::ostream& os, const Rgb& c);

// A test on the rig's window with a fresh menu system whose root makes one cell `cell`
// pixels: no buttons, no keys down and the pointer at the top-left cell's centre, then
// two quiet frames so the root takes the window's size and the pointer settles. The
// menu system is shut down after each test.
class GuiCellTest : public ::testing::Test {
protected:
    GuiCellTest(int width, int height, int cell, Rgb backdrop)
        : width_(width), height_(height), cell_(cell), backdrop_(backdrop) {}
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

    // Whether the last input pass consumed the frame's input.
    bool consumed = false;

private:
    int width_, height_, cell_;
    Rgb backdrop_;
    std::vector<int> typed_;
};

}  // namespace zt
