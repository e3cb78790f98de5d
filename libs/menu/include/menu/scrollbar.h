// The scroll bar: a slider one GUI cell thick over a float range, with an arrow button at
// each end and a draggable tab between them, telling its listeners whenever its value is set.
#pragma once
#include <vector>

#include "menu/object.h"

namespace qiv {

class Text;

// Length and positions are in GUI cells along the bar's axis. The value always stays
// within [min, max], and every change of range or length re-applies it with force, so the
// listeners hear of each.
class Scrollbar : public Object {
public:
    Scrollbar(const _vec<2, float>& pos, float length, bool horz, float min, float max, float value);

    // Holding the left button over an arrow moves the value by one step a frame; held
    // anywhere on the bar the button is consumed.
    int mouseEvent(MouseEvent event, const _vec<2, float>& p) override;
    // Always throws Exception: a bar's size follows its length only.
    void setSize(const _vec<2, float>& s) override;

    // The same listener may stand twice and is then called twice; there is no removal.
    virtual void addScrollbarListener(ScrollbarListener* l);
    virtual float getSliderPos() const;
    // Clamps into the range, moves the tab and notifies every listener, also when clamping
    // left the value as it was; an unchanged value without force does nothing.
    virtual void setSliderPos(float value, bool force);
    // (min, max).
    virtual _vec<2, float> getRange() const;
    // max is the greater of the two; a reversed pair is not swapped (5, 0 gives 5 to 5).
    virtual void setRange(float min, float max);
    void setRange(const _vec<2, float>& r);
    // At least 1; lays out the high arrow and the size along the axis.
    virtual void setLength(float length);
    virtual bool isHorz() const;
    virtual float getLength() const;
    virtual float getMin() const;
    virtual float getMax() const;
    virtual Object* getScrollTab();

    std::vector<ScrollbarListener*> listeners;
    float sliderPos;
    gc::Pointer<Text> decArrow;
    gc::Pointer<Text> incArrow;
    gc::Pointer<Object> scrollTab;
    bool horz;
    float length;
    float min;
    float max;
    // The arrows' increment, 1% of the range.
    float step;

private:
    void placeTab();
};

// The draggable tab of a Scrollbar: a left press captures the mouse, so that the drag goes
// on wherever the pointer goes until the release.
class ScrollTab : public Object {
public:
    ScrollTab(const _vec<2, float>& pos, const _vec<2, float>& size, Scrollbar* bar);

    int mouseEvent(MouseEvent event, const _vec<2, float>& p) override;

    // A member pointer, so that a tab that is still captured or held elsewhere never
    // drives a bar the collector has freed.
    gc::Pointer<Scrollbar> bar;
};

}  // namespace qiv
