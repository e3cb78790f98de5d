// The mouse facade and the per-frame mouse state.
#include "system/mouse.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "system/display.h"

// Samples raw mouse input once per update into values that then hold until the next one.
// setCursorPos, setButtonPress and accumDZ only store what arrives in between. update reads the
// window size through `disp`, so a display has to be bound, and has to be updated first if a new
// size is to count in the same frame.
IMouseHandler mouse;

void IMouseHandler::update() {
    assert(imp);
    imp->update();
}
void IMouseHandler::setButtonPress(Button_t b, bool down) {
    assert(imp);
    imp->setButtonPress(b, down);
}
void IMouseHandler::setCursorPos(int x, int y) {
    assert(imp);
    imp->setCursorPos(x, y);
}
void IMouseHandler::accumDZ(short d) {
    assert(imp);
    imp->accumDZ(d);
}
int IMouseHandler::getDZ() const {
    assert(imp);
    return imp->getDZ();
}
const _vec<2, int>& IMouseHandler::getPos() const {
    assert(imp);
    return imp->getPos();
}
const _vec<2, int>& IMouseHandler::getMove() const {
    assert(imp);
    return imp->getMove();
}
const _vec<2, float>& IMouseHandler::getFPos() const {
    assert(imp);
    return imp->getFPos();
}
const _vec<2, float>& IMouseHandler::getFMove() const {
    assert(imp);
    return imp->getFMove();
}
signed char IMouseHandler::getButtonState(int button) const {
    assert(imp);
    return imp->getButtonState(button);
}

// Zeroes state here because reset does not touch it; after a later reset the old button states
// remain until the next update.
MouseHandler::MouseHandler() : state() { reset(); }

void MouseHandler::reset() {
    pos = _vec<2, int>();
    move = _vec<2, int>();
    fpos = _vec<2, float>();
    fmove = _vec<2, float>();
    dz = 0;
    dzAccum = 0;
    rawX = 0;
    rawY = 0;
    memset(cur, 0, sizeof cur);
    memset(prev, 0, sizeof prev);
}

void MouseHandler::setButtonPress(Button_t b, bool down) {
    // The unsigned comparison also rejects negative button numbers.
    if (static_cast<unsigned>(b) >= static_cast<unsigned>(numButtons)) {
        fprintf(stderr, "MouseHandler::setButtonPress got an unknown button %d\n",
                static_cast<int>(b));
        return;
    }
    cur[b] = down;
}

void MouseHandler::setCursorPos(int x, int y) {
    rawX = x;
    rawY = y;
}

void MouseHandler::accumDZ(short d) { dzAccum += d; }

void MouseHandler::update() {
    const _vec<2, int>& size = disp.getSize();
    int w = size[0], h = size[1];
    // Flips y so that 0 is the bottom row: at height 600, raw 0 becomes 599 and raw 599 becomes 0.
    _vec<2, int> now(rawX, h - 1 - rawY);
    // Has to be taken before pos is overwritten, or the movement would be zero.
    move = now - pos;
    pos = now;
    // A window of zero width or height must not put infinities or NaNs into the
    // fractions that the camera and scripts read.
    float fw = static_cast<float>(w > 1 ? w : 1);
    float fh = static_cast<float>(h > 1 ? h : 1);
    // At width 800, x = 400 gives 0.5, and the last column, 799, stays just below 1.
    fpos = _vec<2, float>(static_cast<float>(pos[0]) / fw, static_cast<float>(pos[1]) / fh);
    fmove = _vec<2, float>(static_cast<float>(move[0]) / fw, static_cast<float>(move[1]) / fh);
    dz = dzAccum;
    // Starts a new sum, so that each update reports only what was added since the one before.
    dzAccum = 0;
    for (int b = 0; b < numButtons; ++b) state[b] = inputStateFrom(cur[b], prev[b]);
    // Copied after the states are derived, as these need the buttons of the previous update.
    memcpy(prev, cur, sizeof prev);
}

signed char MouseHandler::getButtonState(int button) const {
    if (button < 0 || button >= numButtons) return INPUT_UP;
    return state[button];
}
