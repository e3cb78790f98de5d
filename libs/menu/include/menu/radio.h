// Radio buttons: checkboxes of which at most one per group is checked.
#pragma once
#include <vector>

#include "gc/gc.h"
#include "menu/checkbox.h"

namespace qiv {

class RadioGroup;

// Checking a radio unchecks the other radios of its group; a click only ever checks it.
// A radio joins its group for good when it is built, and keeps the group alive.
class Radio : public Checkbox {
public:
    // `group` may be null: the radio then acts as a checkbox that a click only checks.
    Radio(const _vec<2, float>& pos, const char* text, RadioGroup* group, bool checked);

    int mouseEvent(MouseEvent event, const _vec<2, float>& p) override;
    void setChecked(bool b) override;

protected:
    gc::Pointer<RadioGroup> group;
};

// A collectable set of radios, kept alive by the group, in order of joining.
class RadioGroup : public gc::Object {
public:
    RadioGroup();

    // Unchecks every radio but `keep`, with their listener calls, also those that were
    // unchecked already.
    void clearAllExcept(Radio* keep);

    std::vector<gc::Pointer<Radio>> radios;
};

}  // namespace qiv
