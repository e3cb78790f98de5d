// The label widget: a text on a transparent background, sized to that text once, when built.
#pragma once
#include "menu/object.h"

namespace qiv {

// Nothing re-measures a label: a later text or font size keeps the size measured at
// construction, and the Object's drawing wraps or clips the text within it.
class Text : public Object {
public:
    // A null text makes an empty label.
    Text(const _vec<2, float>& pos, const char* text);
};

}  // namespace qiv
