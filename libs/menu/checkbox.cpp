// The checkbox widget.
#include "menu/checkbox.h"

#include "menu/sys.h"

namespace qiv {

Checkbox::Checkbox(const _vec<2, float>& pos, const char* text, bool c)
    : Text(pos, text), checked(c) {}

void Checkbox::addCheckboxListener(CheckboxListener* l) { listeners.push_back(l); }

void Checkbox::setChecked(bool b) {
    checked = b;
    // By index and against the current length: a listener may register another one.
    for (size_t i = 0; i < listeners.size(); ++i)
        if (listeners[i]) listeners[i]->callback_onCheckedChange(this, checked);
}

bool Checkbox::isChecked() { return checked; }

int Checkbox::mouseEvent(MouseEvent event, const _vec<2, float>& p) {
    // Toggling on the release, not the press, lets a press that slides off do nothing.
    if (event & MOUSE_LEFT_RELEASED) {
        setChecked(!isChecked());
        return 1;
    }
    return Text::mouseEvent(event, p);
}

bool Checkbox::display() {
    fontColor = checked ? checkedColor : uncheckedColor;
    return Text::display();
}

}  // namespace qiv
