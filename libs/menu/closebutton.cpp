// The close button.
#include "menu/closebutton.h"

#include "menu/sys.h"

namespace qiv {

CloseButton::CloseButton(const _vec<2, float>& pos, bool hide) : Text(pos, "X"), hideParent(hide) {}

int CloseButton::mouseEvent(MouseEvent event, const _vec<2, float>& p) {
    // The event is a bit mask; once this bit is set, Text gets none of it, whatever other bits
    // came along.
    if (event & MOUSE_LEFT_PRESSED) {
        closeParent();
        return 1;
    }
    return Text::mouseEvent(event, p);
}

void CloseButton::closeParent() {
    Object* p = parent;
    if (!p) return;
    // Hiding leaves the parent linked in the tree, while unlinking detaches it.
    if (hideParent)
        p->setVisible(false);
    else
        p->unlinkFromParent();
}

}  // namespace qiv
