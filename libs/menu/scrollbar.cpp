// The scroll bar and its draggable tab.
#include "menu/scrollbar.h"

#include <cmath>

#include "math/throwable.h"
#include "menu/sys.h"
#include "menu/text.h"
#include "system/mouse.h"

namespace qiv {

Scrollbar::Scrollbar(const _vec<2, float>& pos, float length_, bool horz_, float min_, float max_,
                     float value)
    : Object(pos, _vec<2, float>(1.0f, 1.0f)),
      sliderPos(value),
      decArrow(createPtr<Text>(nullptr)),
      incArrow(createPtr<Text>(nullptr)),
      scrollTab(createPtr<Object>(nullptr)),
      horz(horz_),
      length(1.0f),
      min(min_),
      max(max_),
      step(0.0f) {
    Object::setBackgroundColor(0x7f000000u);
    decArrow = new Text(_vec<2, float>(0.0f, 0.0f), horz ? "<" : "^");
    incArrow = new Text(_vec<2, float>(0.0f, 0.0f), horz ? ">" : "v");
    scrollTab = new ScrollTab(_vec<2, float>(0.0f, 0.0f), _vec<2, float>(1.0f, 1.0f), this);
    // Unlike setRange, construction puts a reversed pair in order.
    if (min > max) {
        float t = min;
        min = max;
        max = t;
    }
    step = (max - min) * 0.01f;
    // Inside the constructor these calls reach this class's own operations.
    setLength(length_);
    scrollTab->setBackgroundColor(0x7f7f7f7fu);
    addChild(decArrow);
    addChild(incArrow);
    addChild(scrollTab);
    setSliderPos(value, true);
}

int Scrollbar::mouseEvent(MouseEvent event, const _vec<2, float>& p) {
    if (!(event & MOUSE_LEFT_HELD)) return Object::mouseEvent(event, p);
    // childUnderMouse is the child this event went through; holding over the tab or the
    // background is consumed without a change.
    Object* under = childUnderMouse;
    if (under && under == decArrow.get())
        setSliderPos(sliderPos - step, false);
    else if (under && under == incArrow.get())
        setSliderPos(sliderPos + step, false);
    return 1;
}

void Scrollbar::setSize(const _vec<2, float>&) {
    Exception e;
    e << "Scrollbar::setSize not implemented";
    throw e;
}

void Scrollbar::addScrollbarListener(ScrollbarListener* l) { listeners.push_back(l); }

float Scrollbar::getSliderPos() const { return sliderPos; }

void Scrollbar::setSliderPos(float value, bool force) {
    if (value == sliderPos && !force) return;
    sliderPos = value;
    if (sliderPos < min) sliderPos = min;
    if (sliderPos > max) sliderPos = max;
    // No comparison moves a NaN into the range; the low end keeps the value inside it.
    if (std::isnan(sliderPos)) sliderPos = min;
    placeTab();
    // By index at the current length: a listener that registers another one must not
    // invalidate the walk (the newcomer is called too).
    for (size_t i = 0; i < listeners.size(); ++i) listeners[i]->callback_onSliderChange(this);
}

// The tab travels from the cell after the low arrow (1 at min) to the cell before the high
// arrow (length - 2 at max). An empty range has no proportion to show; its tab rests at
// the low end, as does one whose placement would not be a finite number.
void Scrollbar::placeTab() {
    Object* tab = scrollTab;
    if (!tab) return;
    float t = 1.0f;
    if (max > min) t = 1.0f + (sliderPos - min) * (length - 3.0f) / (max - min);
    if (!std::isfinite(t)) t = 1.0f;
    _vec<2, float> p = tab->getPos();
    p[horz ? 0 : 1] = t;
    tab->setPos(p);
}

_vec<2, float> Scrollbar::getRange() const { return _vec<2, float>(min, max); }

void Scrollbar::setRange(float min_, float max_) {
    min = min_;
    max = max_ > min_ ? max_ : min_;
    step = (max - min) * 0.01f;
    setSliderPos(sliderPos, true);
}

void Scrollbar::setRange(const _vec<2, float>& r) { setRange(r[0], r[1]); }

void Scrollbar::setLength(float l) {
    // Written so that NaN also becomes 1.
    length = l >= 1.0f ? l : 1.0f;
    if (Text* inc = incArrow) {
        inc->setPos(horz ? _vec<2, float>(length - 1.0f, 0.0f) : _vec<2, float>(0.0f, length - 1.0f));
    }
    Object::setSize(horz ? _vec<2, float>(length, 1.0f) : _vec<2, float>(1.0f, length));
    setSliderPos(sliderPos, true);
}

bool Scrollbar::isHorz() const { return horz; }
float Scrollbar::getLength() const { return length; }
float Scrollbar::getMin() const { return min; }
float Scrollbar::getMax() const { return max; }
Object* Scrollbar::getScrollTab() { return scrollTab; }

ScrollTab::ScrollTab(const _vec<2, float>& pos, const _vec<2, float>& size, Scrollbar* bar_)
    : Object(pos, size), bar(createPtr<Scrollbar>(bar_)) {
    Object::setBackgroundColor(0x7f7f7f7fu);
}

int ScrollTab::mouseEvent(MouseEvent event, const _vec<2, float>& p) {
    if (event & MOUSE_LEFT_PRESSED) {
        menuSys->setCapture(this);
        return 1;
    }
    if (event & MOUSE_LEFT_HELD) {
        Scrollbar* b = bar;
        if (!b) return 1;
        // The platform's y grows upward, the GUI's downward.
        const _vec<2, float>& move = mouse.getFMove();
        const _vec<2, float> gui = menuSys->getSize();
        float d = b->isHorz() ? move[0] * gui[0] : -move[1] * gui[1];
        float travel = b->getLength() - 3.0f;
        // A bar of length 3 or less gives its tab no room to travel (below 3 the room
        // would be negative, and a drag would throw the value the other way): a drag
        // cannot say how far.
        if (d != 0.0f && travel > 0.0f)
            b->setSliderPos(b->getSliderPos() + d * (b->getMax() - b->getMin()) / travel, false);
        return 1;
    }
    if (event & MOUSE_LEFT_RELEASED) {
        menuSys->clearCapture();
        return 1;
    }
    return Object::mouseEvent(event, p);
}

}  // namespace qiv
