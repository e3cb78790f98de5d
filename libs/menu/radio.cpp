// Radio buttons and their groups.
#include "menu/radio.h"

#include "menu/sys.h"

namespace qiv {

Radio::Radio(const _vec<2, float>& pos, const char* text, RadioGroup* g, bool c)
    : Checkbox(pos, text, false), group(createPtr<RadioGroup>(nullptr)) {
    group = g;
    if (g) g->radios.push_back(g->createPtr<Radio>(this));
    Radio::setChecked(c);
}

void Radio::setChecked(bool b) {
    if (b) {
        if (RadioGroup* g = group) g->clearAllExcept(this);
    }
    Checkbox::setChecked(b);
}

int Radio::mouseEvent(MouseEvent event, const _vec<2, float>& p) {
    if (event & MOUSE_LEFT_RELEASED) {
        setChecked(true);
        return 1;
    }
    return Checkbox::mouseEvent(event, p);
}

RadioGroup::RadioGroup() {}

void RadioGroup::clearAllExcept(Radio* keep) {
    // The length is read at every step and no element is held across a call: a listener
    // may build a radio into this group, which appends (and may move the elements).
    for (size_t i = 0; i < radios.size(); ++i) {
        Radio* r = radios[i];
        if (r && r != keep) r->setChecked(false);
    }
}

}  // namespace qiv
