// The checkbox widget: a label that toggles when the left button is let go over it.
#pragma once
#include <vector>

#include "menu/text.h"

namespace qiv {

// Draws its text yellow while checked and white while not; every setChecked notifies the
// listeners in order of registration, also when the state stays the same.
class Checkbox : public Text {
public:
    Checkbox(const _vec<2, float>& pos, const char* text, bool checked);

    int mouseEvent(MouseEvent event, const _vec<2, float>& p) override;
    bool display() override;

    // The same listener added twice is called twice; there is no removal.
    virtual void addCheckboxListener(CheckboxListener* l);
    virtual void setChecked(bool b);
    virtual bool isChecked();

    enum : unsigned int { checkedColor = 0xff00ffffu, uncheckedColor = 0xffffffffu };

protected:
    std::vector<CheckboxListener*> listeners;
    bool checked;
};

}  // namespace qiv
