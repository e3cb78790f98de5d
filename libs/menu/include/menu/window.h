// The window widget: a dark translucent panel that hides what lies behind it from the
// mouse, comes to the front when pressed, drags with the left button and closes on a right
// press or through its "X" button.
#pragma once
#include "menu/closebutton.h"

namespace qiv {

// A window never reports an event as consumed; being occluding, a press on it still does
// not reach the widgets behind it. Derived classes change the flags in their constructors
// (a window that hides rather than closes is such a class).
class Window : public Object {
public:
    Window(const _vec<2, float>& pos, const _vec<2, float>& size, bool closeable);

    int mouseEvent(MouseEvent event, const _vec<2, float>& p) override;
    // Keeps the close button in the top-right corner.
    void setSize(const _vec<2, float>& s) override;

    enum : unsigned int { windowColor = 0xbf000000u };

protected:
    bool hideOnClose;
    bool closeable;
    bool draggable;
    gc::Pointer<CloseButton> closeButton;
};

}  // namespace qiv
