// The text field widget.
#include "menu/textfield.h"

#include "menu/sys.h"
#include "system/key.h"

namespace qiv {

// Collects typed keys into the text and reports an edit when the focus goes. onFocus clears the
// changed flag, doKeyPress sets it, and onBlur tells the listeners only if it is set. Passing
// through the field without a key press therefore notifies nobody.
TextField::TextField(const _vec<2, float>& pos, float width)
    : Object(pos, _vec<2, float>(width, 1.0f)), changed(false) {
    allowFocus = true;
}

// Keeps the bare pointer, so a listener has to stay valid for as long as the field can lose the
// focus.
void TextField::addTextListener(TextListener* l) { listeners.push_back(l); }

void TextField::onTextChange() {}

void TextField::onFocus() {
    changed = false;
    backgroundColor = editColor;
}

void TextField::onBlur() {
    backgroundColor = idleColor;
    if (!changed) return;
    onTextChange();
    // By index and against the current length: a listener may register another one.
    for (size_t i = 0; i < listeners.size(); ++i)
        if (listeners[i]) listeners[i]->callback_onTextChange(this);
}

bool TextField::doKeyPress(int key) {
    if (key == Key::BACKSPACE) {
        // pop_back on an empty string is undefined behaviour, hence the test.
        if (!text.empty()) text.pop_back();
        changed = true;
    } else if (key == Key::RETURN || key == 10) {
        loseFocus();
    } else if (key >= 32 && key <= 127) {
        text += static_cast<char>(key);
        changed = true;
    } else {
        changed = true;
    }
    return true;
}

}  // namespace qiv
