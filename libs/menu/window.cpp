// The window widget.
#include "menu/window.h"

#include "menu/sys.h"
#include "system/mouse.h"

namespace qiv {

// Turns mouse events into window actions: a left press raises the window and takes the capture,
// movement with the button held drags it, and a release gives the capture back. mouseEvent tests
// the cases in order and returns at the first that applies, leaving the rest to
// Object::mouseEvent. The close button, created only for a closeable window, is placed two cells
// in from the right edge, and setSize moves it along.
Window::Window(const _vec<2, float>& pos, const _vec<2, float>& s, bool c)
    : Object(pos, s),
      hideOnClose(false),
      closeable(c),
      draggable(true),
      closeButton(createPtr<CloseButton>(nullptr)) {
    occludesInput = true;
    if (closeable || hideOnClose) {
        CloseButton* b = new CloseButton(_vec<2, float>(size[0] - 2.0f, 1.0f), hideOnClose);
        closeButton = b;
        addChild(b);
    }
    backgroundColor = windowColor;
}

void Window::setSize(const _vec<2, float>& s) {
    Object::setSize(s);
    if (CloseButton* b = closeButton) b->setPos(_vec<2, float>(size[0] - 2.0f, b->getPos()[1]));
}

int Window::mouseEvent(MouseEvent event, const _vec<2, float>& p) {
    if (event & MOUSE_LEFT_PRESSED) setTopmostPriority(1);
    if (event & MOUSE_RIGHT_PRESSED) {
        // Tested before closeable, so a window with both flags is hidden and stays linked to its
        // parent.
        if (hideOnClose) {
            setVisible(false);
            return 0;
        }
        if (closeable) {
            unlinkFromParent();
            return 0;
        }
    }
    if (draggable) {
        if (event & MOUSE_LEFT_PRESSED) {
            menuSys->setCapture(this);
            return 0;
        }
        if (event & MOUSE_LEFT_HELD) {
            // The mouse moves in fractions of the window with y up; the GUI counts cells
            // with y down.
            const _vec<2, float>& m = mouse.getFMove();
            _vec<2, float> cells = menuSys->getSize();
            // On a grid of 80 by 50 cells, a move of (0.1, 0.1) shifts the window 8 cells right
            // and 5 up.
            setPos(getPos() + _vec<2, float>(m[0] * cells[0], -m[1] * cells[1]));
            return 0;
        }
        if (event & MOUSE_LEFT_RELEASED) {
            menuSys->clearCapture();
            return 0;
        }
    }
    return Object::mouseEvent(event, p);
}

}  // namespace qiv
