// A viewport onto a content pane, with a horizontal bar along its bottom edge and a
// vertical bar along its right edge, each shown only while its axis has something to scroll.
#pragma once
#include "menu/scrollbar.h"
#include "menu/scrollcontainer.h"

namespace qiv {

class ScrollArea;

// A Scrollbar whose value moves its area's content pane.
class ScrollAreaBar : public Scrollbar {
public:
    // While the Scrollbar part is built, the plain Scrollbar behaviour places the value,
    // so building a bar never moves a pane.
    ScrollAreaBar(const _vec<2, float>& pos, float length, bool horz, float min, float max,
                  float value, ScrollArea* area);

    // The Scrollbar behaviour, then the pane follows the value on the bar's axis, whether
    // or not the value changed.
    void setSliderPos(float value, bool force) override;

    gc::Pointer<ScrollArea> area;
};

// The visible part of the content is the area's size less one cell on each axis (the bars'
// thickness); the content stands at (-horizontal value, -vertical value).
class ScrollArea : public Object {
public:
    // A null container makes the area build its own, of the area's size.
    ScrollArea(const _vec<2, float>& pos, const _vec<2, float>& size, ScrollContainer* container);

    // A real change of size recomputes the bars.
    void setSize(const _vec<2, float>& s) override;
    // Ranges, lengths, positions and visibility of both bars from the pane's size.
    virtual void updateChildSize();

    gc::Pointer<Scrollbar> horzBar;
    gc::Pointer<Scrollbar> vertBar;
    gc::Pointer<ScrollContainer> container;
};

}  // namespace qiv
