// The display facade and the window's content size per frame.
#include "system/display.h"

#include <cassert>

// Forwards display calls to the bound implementation, and holds back size changes until the next
// update. Of several resizes between two updates only the last one counts.
IDisplay disp;

void IDisplay::update() {
    assert(imp);
    imp->update();
}
void IDisplay::resize(int width, int height) {
    assert(imp);
    imp->resize(width, height);
}
const _vec<2, int>& IDisplay::getSize() const {
    assert(imp);
    return imp->getSize();
}
bool IDisplay::sizeHasChanged() {
    assert(imp);
    return imp->sizeHasChanged();
}

Display::Display() { reset(); }

void Display::reset() {
    size = _vec<2, int>();
    prevSize = _vec<2, int>();
    pending = _vec<2, int>();
}

void Display::resize(int width, int height) { pending = _vec<2, int>(width, height); }

void Display::update() {
    // Has to come before size is overwritten, or sizeHasChanged would find both values equal.
    prevSize = size;
    size = pending;
}

bool Display::sizeHasChanged() { return size != prevSize; }
