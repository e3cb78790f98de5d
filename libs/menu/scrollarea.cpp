// The scroll area and the bars that move its content pane.
#include "menu/scrollarea.h"

#include <algorithm>
#include <cassert>

namespace qiv {

// Shows a pane that may be larger than its frame by sliding it behind two bars: a bar's value is
// the offset into the content, and the pane sits at the negative of it. A drag or an arrow reaches
// the bar's setSliderPos, which clamps the value and then moves the pane along that bar's axis. A
// new size for the area leads to updateChildSize, which refits ranges, pane and bars together.
ScrollAreaBar::ScrollAreaBar(const _vec<2, float>& pos, float length, bool horz, float min,
                             float max, float value, ScrollArea* area_)
    : Scrollbar(pos, length, horz, min, max, value), area(createPtr<ScrollArea>(area_)) {}

void ScrollAreaBar::setSliderPos(float value, bool force) {
    Scrollbar::setSliderPos(value, force);
    ScrollArea* parent = area;
    assert(parent);
    ScrollContainer* c = parent->container;
    if (!c) return;
    _vec<2, float> p = c->getPos();
    // The clamped member is used, not the argument: with a range of 0 to 61, a request for 80 puts
    // the pane at -61.
    p[horz ? 0 : 1] = -sliderPos;
    c->setPos(p);
}

ScrollArea::ScrollArea(const _vec<2, float>& pos, const _vec<2, float>& size_,
                       ScrollContainer* container_)
    : Object(pos, size_),
      horzBar(createPtr<Scrollbar>(nullptr)),
      vertBar(createPtr<Scrollbar>(nullptr)),
      container(createPtr<ScrollContainer>(container_)) {
    const float w = size[0], h = size[1];
    if (!container) container = new ScrollContainer(_vec<2, float>(0.0f, 0.0f), size);
    ScrollContainer* c = container;
    c->area = this;
    c->setPos(_vec<2, float>(0.0f, 0.0f));
    addChild(c);
    const _vec<2, float> cs = c->getSize();
    // One cell is kept for the bar, so a pane 100 wide in an area 40 wide scrolls by 100 - 39 =
    // 61.
    const float ex = std::max(0.0f, cs[0] - (w - 1.0f));
    const float ey = std::max(0.0f, cs[1] - (h - 1.0f));
    // Both bars start shown, whatever their ranges; the first updateChildSize decides.
    horzBar = new ScrollAreaBar(_vec<2, float>(0.0f, h - 1.0f), w - 1.0f, true, 0.0f, ex, 0.0f, this);
    vertBar =
        new ScrollAreaBar(_vec<2, float>(w - 1.0f, 0.0f), h - 1.0f, false, 0.0f, ey, 0.0f, this);
    addChild(horzBar);
    addChild(vertBar);
}

void ScrollArea::setSize(const _vec<2, float>& s) {
    // Must be compared before the base call overwrites size.
    const bool same = s == size;
    Object::setSize(s);
    if (!same) updateChildSize();
}

// Every step goes through the virtual operations, so a bar that is moved or hidden
// afterwards keeps that state until the next recomputation.
void ScrollArea::updateChildSize() {
    ScrollContainer* c = container;
    Scrollbar* hb = horzBar;
    Scrollbar* vb = vertBar;
    if (!c || !hb || !vb) return;
    const _vec<2, float> s = getSize();
    const float w = s[0], h = s[1];
    const _vec<2, float> cs = c->getSize();
    const float ex = std::max(0.0f, cs[0] - (w - 1.0f));
    const float ey = std::max(0.0f, cs[1] - (h - 1.0f));
    // Ranges come before the positions are read, because setRange clamps again: a value of 50
    // under a new maximum of 20 becomes 20.
    hb->setRange(0.0f, ex);
    vb->setRange(0.0f, ey);
    c->setPos(_vec<2, float>(-hb->getSliderPos(), -vb->getSliderPos()));
    hb->setPos(_vec<2, float>(0.0f, h - 1.0f));
    vb->setPos(_vec<2, float>(w - 1.0f, 0.0f));
    hb->setLength(w - 1.0f);
    hb->setVisible(ex > 0.0f);
    vb->setLength(h - 1.0f);
    vb->setVisible(ey > 0.0f);
}

}  // namespace qiv
