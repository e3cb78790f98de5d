// The label widget.
#include "menu/text.h"

#include "menu/sys.h"

namespace qiv {

// Measures the text with unlimited bounds, so a label gets a new line only where its text has one.
Text::Text(const _vec<2, float>& pos, const char* t) : Object(pos, _vec<2, float>(1.0f, 1.0f)) {
    const char* s = t ? t : "";
    Object::setText(s);
    Object::setBackgroundColor(0);
    Object::setSize(menuTextSize(s, _vec<2, float>(fInf, fInf), fontSize));
}

}  // namespace qiv
