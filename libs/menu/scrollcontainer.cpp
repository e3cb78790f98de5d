// Content panes of a scroll area.
#include "menu/scrollcontainer.h"

#include <cmath>

#include "menu/scrollarea.h"
#include "menu/sys.h"

namespace qiv {

// Keeps a scroll area informed of its content's size: setSize passes a real change on through
// area, and setText takes the same path by measuring the wrapped text and calling setSize.
ScrollContainer::ScrollContainer(const _vec<2, float>& pos, const _vec<2, float>& size)
    : Object(pos, size), area(createPtr<ScrollArea>(nullptr)) {
    Object::setBackgroundColor(0x7f000000u);
}

void ScrollContainer::setSize(const _vec<2, float>& s) {
    // Must be taken before Object::setSize runs, because that call updates size.
    const bool same = s == size;
    Object::setSize(s);
    if (same) return;
    if (ScrollArea* a = area) a->updateChildSize();
}

TextScrollContainer::TextScrollContainer(const _vec<2, float>& pos, const _vec<2, float>& size)
    : ScrollContainer(pos, size) {
    Object::setBackgroundColor(0x7f000000u);
}

void TextScrollContainer::setText(const std::string& t) {
    Object::setText(t);
    const _vec<2, float> cur = getSize();
    const _vec<2, float> bounds(std::trunc(cur[0]), fInf);
    float h = menuTextSize(text, bounds, getFontSize())[1];
    // The pane fills at least the visible height of its area.
    if (ScrollArea* a = area) {
        // One unit less than the area's height: in an area 10 high, text 4 high gives a pane 9
        // high.
        const float visible = a->getSize()[1] - 1.0f;
        if (visible > h) h = visible;
    }
    setSize(_vec<2, float>(cur[0], h));
}

}  // namespace qiv
