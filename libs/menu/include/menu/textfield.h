// The text field widget: one editable line that takes keys while it has the GUI focus.
#pragma once
#include <vector>

#include "menu/object.h"

namespace qiv {

// Printable keys are appended, backspace deletes from the end, Return gives up the focus;
// there is no caret. Losing the focus after an edit calls onTextChange and then the
// listeners, once per edit.
class TextField : public Object {
public:
    TextField(const _vec<2, float>& pos, float width);

    void onFocus() override;
    void onBlur() override;
    // Traps every key while focused.
    bool doKeyPress(int key) override;

    // Duplicates are called twice; there is no removal.
    virtual void addTextListener(TextListener* l);
    // Runs before the listeners when an edited field loses the focus.
    virtual void onTextChange();

    enum : unsigned int { editColor = 0xff2f2f00u, idleColor = 0xff000000u };

protected:
    std::vector<TextListener*> listeners;
    bool changed;
};

}  // namespace qiv
