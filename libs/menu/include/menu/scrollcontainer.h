// Content panes of a scroll area: a plain one, and one whose height follows its
// word-wrapped text.
#pragma once
#include <string>

#include "menu/object.h"

namespace qiv {

class ScrollArea;

// When its size really changes, the area that adopted it recomputes its bars.
class ScrollContainer : public Object {
public:
    ScrollContainer(const _vec<2, float>& pos, const _vec<2, float>& size);

    // Compares the request before clamping, so a request that clamps to the current size
    // still recomputes the area.
    void setSize(const _vec<2, float>& s) override;

    // Null until a ScrollArea adopts the pane; the last one to adopt it.
    gc::Pointer<ScrollArea> area;
};

class TextScrollContainer : public ScrollContainer {
public:
    TextScrollContainer(const _vec<2, float>& pos, const _vec<2, float>& size);

    // Takes the height the text needs at the pane's width, and at least the visible height
    // of its area.
    void setText(const std::string& t) override;
};

}  // namespace qiv
