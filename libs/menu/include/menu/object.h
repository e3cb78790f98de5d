// The base of every widget: a node of the retained GUI tree and, by itself, a coloured
// rectangle; and the listener interfaces through which widgets report changes.
#pragma once
#include <list>
#include <string>

#include "gc/gc.h"
#include "math/mat.h"
#include "math/vec.h"

namespace qiv {

// One frame's mouse button changes: bits 0-2 pressed, 3-5 held, 6-8 released, for the
// left, right and middle button in that order; the higher bits are zero. Buttons as the
// mouse facade numbers them (0 left, 1 right, 2 middle); a bit is set when the button's
// frame state is the one named. The menu system names the masks.
typedef unsigned int MouseEvent;

class Object;
class Scrollbar;
class TextField;
class Checkbox;
class Select;

// Listeners are not owned by the widgets that call them, and never deleted through these
// interfaces.
class ResizeListener {
public:
    virtual void callback_onResize(Object* resized) = 0;

protected:
    virtual ~ResizeListener() = default;
};

class ScrollbarListener {
public:
    virtual void callback_onSliderChange(Scrollbar* bar) = 0;

protected:
    virtual ~ScrollbarListener() = default;
};

class TextListener {
public:
    virtual void callback_onTextChange(TextField* field) = 0;

protected:
    virtual ~TextListener() = default;
};

class CheckboxListener {
public:
    virtual void callback_onCheckedChange(Checkbox* box, bool checked) = 0;

protected:
    virtual ~CheckboxListener() = default;
};

class SelectListener {
public:
    virtual void callback_onSelectionChange(Select* select, int newIndex, int oldIndex) = 0;

protected:
    virtual ~SelectListener() = default;
};

// The children of an Object, front (topmost) first: its member pointers to them, in a list
// that counts the changes that take an entry out or move entries, so that a walk which
// lets handlers run between two of its steps can tell whether its place still stands; and
// that remembers where its latest lookup by position ended, so that going through the
// children by position, in either direction, costs a step a child and not a walk from the
// front each time. It counts the steps its lookups take along the list.
//
// Each child keeps its own place in the list it is in (Place), so that taking it out or
// bringing it to the front is one step whatever the number of its siblings. An entry's
// target is never changed in place: entries come and go only through this class, which
// keeps the places true.
class ChildList {
public:
    typedef std::list<gc::Pointer<Object>> List;
    typedef List::iterator iterator;
    typedef List::const_iterator const_iterator;
    typedef List::reverse_iterator reverse_iterator;
    typedef List::const_reverse_iterator const_reverse_iterator;

    // Where a child stands: the number of the list that holds it (0 for none) and its
    // entry there. Lists are numbered once and never again, so the place a child kept in
    // a list that is gone matches no list, and is never followed.
    struct Place {
        unsigned long list = 0;
        iterator at;
    };

    ChildList();
    ChildList(const ChildList&) = delete;
    ChildList& operator=(const ChildList&) = delete;

    iterator begin() { return entries.begin(); }
    iterator end() { return entries.end(); }
    const_iterator begin() const { return entries.begin(); }
    const_iterator end() const { return entries.end(); }
    reverse_iterator rbegin() { return entries.rbegin(); }
    reverse_iterator rend() { return entries.rend(); }
    const_reverse_iterator rbegin() const { return entries.rbegin(); }
    const_reverse_iterator rend() const { return entries.rend(); }
    size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    gc::Pointer<Object>& front() { return entries.front(); }
    gc::Pointer<Object>& back() { return entries.back(); }
    const gc::Pointer<Object>& front() const { return entries.front(); }
    const gc::Pointer<Object>& back() const { return entries.back(); }

    // A new member pointer of `owner` to `child`. Appending moves no entry and counts as
    // no change.
    void emplace_back(Object* owner, Object* child);
    void emplace_front(Object* owner, Object* child);
    iterator erase(iterator it);
    template <class Pred>
    void remove_if(Pred pred);
    void reverse();
    void clear();
    // The entry of `child` when this list holds it, else end(); one step.
    iterator placeOf(const Object* child);

    // The entry at position i from the front (0 = topmost); i must be below size().
    gc::Pointer<Object>& at(size_t i);
    // The entry at `entry` if it is still in the list and still points to `target`, found
    // from the front; end() when it is gone.
    iterator findAgain(const gc::Pointer<Object>* entry, const Object* target);
    // The steps along the list taken by at() and findAgain() so far.
    unsigned long steps() const { return stepCount; }
    // Rises whenever an entry leaves the list or entries change places.
    unsigned long changes() const { return changeCount; }

private:
    void changed() {
        ++changeCount;
        cursorValid = false;
    }
    // The child of the entry at `it` no longer stands there.
    void forget(iterator it);

    const unsigned long number;
    List entries;
    unsigned long changeCount = 0;
    unsigned long stepCount = 0;
    // Where the latest lookup by position ended, while no change has come since.
    bool cursorValid = false;
    size_t cursorIndex = 0;
    iterator cursor;
};

// Positions are in the parent's coordinates (y down); the Object's own coordinates are the
// parent's translated by `pos` and divided by `scale`. The front of `children` is the
// topmost child: drawn last, hit first.
class Object : public gc::Object {
public:
    Object(const _vec<2, float>& pos, const _vec<2, float>& size);
    ~Object() override;

    virtual void addResizeListener(ResizeListener* l);
    virtual void removeResizeListener(ResizeListener* l);

    // Mouse handlers take `p` in the Object's own coordinates; the menu system gives the
    // meaning of the results.
    virtual int preMouseEvent(MouseEvent event, const _vec<2, float>& p);
    virtual int mouseEvent(MouseEvent event, const _vec<2, float>& p);
    virtual void onFocus();
    virtual void onBlur();
    // `key` is a key code, shifted when a shift key is down; true traps the key.
    virtual bool doKeyPress(int key);
    virtual void setFocus();
    virtual void loseFocus();

    // Draws background and text; false (children not drawn) when invisible. Both draw in
    // the modelview matrix the menu system gives them and leave it as they found it; they
    // switch texturing and set the line width through the menu system's helpers.
    virtual bool display();
    // Draws the border, after the children.
    virtual void postDisplay();

    virtual _vec<2, float> getRelPos(Object* ancestor);
    virtual _mat<2, 3, float> getRelBasis(Object* ancestor) const;
    virtual _mat<2, 3, float> getRelInvBasis(Object* ancestor) const;
    virtual _mat<2, 3, float> getTransform() const;
    virtual _mat<2, 3, float> getInvTransform() const;
    virtual _mat<2, 3, float> getChildTransform() const;
    virtual _mat<2, 3, float> getInvChildTransform() const;

    virtual _vec<2, float> getPos() const;
    virtual void setPos(const _vec<2, float>& p);
    virtual _vec<2, float> getSize() const;
    // Clamps each component to at least 0; a real change notifies the resize listeners.
    virtual void setSize(const _vec<2, float>& s);
    virtual _vec<2, float> getScale() const;
    virtual void setScale(const _vec<2, float>& s);
    virtual bool getVisible();
    virtual void setVisible(bool v);
    virtual unsigned int getBackgroundColor() const;
    virtual void setBackgroundColor(unsigned int c);
    virtual unsigned int getFontColor() const;
    virtual void setFontColor(unsigned int c);
    virtual unsigned int getBorderColor() const;
    virtual void setBorderColor(unsigned int c);
    virtual _vec<2, float> getFontSize() const;
    virtual void setFontSize(const _vec<2, float>& s);
    virtual int getTextureID() const;
    virtual void setTextureID(int id);
    virtual int getTopmostPriority() const;
    virtual void setTopmostPriority(int p);
    virtual bool getAllowFocus() const;
    virtual void setAllowFocus(bool a);
    virtual const std::string& getText() const;
    virtual void setText(const std::string& t);
    virtual bool getUseNinePatch() const;
    virtual void setUseNinePatch(bool u);
    virtual float getNinePatchUVBorder() const;
    virtual void setNinePatchUVBorder(float b);
    virtual float getNinePatchBorder() const;
    virtual void setNinePatchBorder(float b);
    virtual bool getOccludesInput() const;
    virtual void setOccludesInput(bool o);

    // Makes `child` the bottom-most child, taking it from any parent it had first, and
    // returns true. An Object is never put under itself or under one of its descendants:
    // that call only writes a line to standard error and returns false.
    bool addChild(Object* child);
    void unlinkFromParent();
    // From the front (0 = topmost), or -1.
    int indexOfChild(Object* child);
    // The menu system's root, whatever tree this Object is in.
    Object* getRoot();
    // The origin in the root's own coordinates.
    _vec<2, float> getAbsPos();

    gc::Pointer<Object> parent;
    ChildList children;
    // Kept by the list that holds this Object: its place there.
    ChildList::Place place;
    bool visible;
    gc::Pointer<Object> childUnderMouse;
    _vec<2, float> pos;
    _vec<2, float> size;
    _vec<2, float> scale;
    unsigned int backgroundColor;
    int textureID;
    unsigned int fontColor;
    unsigned int borderColor;
    _vec<2, float> fontSize;
    int topmostPriority;
    bool allowFocus;
    std::string text;
    bool occludesInput;
    std::list<ResizeListener*> resizeListeners;
    bool useNinePatch;
    float ninePatchUVBorder;
    float ninePatchBorder;
};

// Defined here, where Object is complete: a member pointer's owner is an Object.
template <class Pred>
void ChildList::remove_if(Pred pred) {
    changed();
    for (iterator it = entries.begin(); it != entries.end();) {
        if (pred(*it)) {
            forget(it);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace qiv
