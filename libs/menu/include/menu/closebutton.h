// The close button: an "X" that closes its parent on a left press.
#pragma once
#include "menu/text.h"

namespace qiv {

// Closing hides the parent, or takes it out of its own parent's children, which removes
// it with everything under it from the drawn and hit-tested tree.
class CloseButton : public Text {
public:
    CloseButton(const _vec<2, float>& pos, bool hideParent);

    int mouseEvent(MouseEvent event, const _vec<2, float>& p) override;
    // Does nothing without a parent.
    virtual void closeParent();

protected:
    bool hideParent;
};

}  // namespace qiv
