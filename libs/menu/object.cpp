// The widget base: tree links, geometry, default input behaviour and the drawing of a
// plain rectangle with its text and border.
#include "menu/object.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <iterator>
#include <vector>

#include "menu/sys.h"

namespace qiv {

namespace {

// "Never negative": NaN counts as negative too, so that sizes stay comparable and every
// drawing and layout that divides by them stays finite where it can.
float clampSize(float v) { return v > 0.0f ? v : 0.0f; }

}  // namespace

namespace {
unsigned long lastListNumber = 0;
}  // namespace

ChildList::ChildList() : number(++lastListNumber) {}

void ChildList::forget(iterator it) {
    Object* child = static_cast<Object*>(it->target);
    if (child && child->place.list == number && child->place.at == it) child->place.list = 0;
}

void ChildList::emplace_back(Object* owner, Object* child) {
    entries.emplace_back(owner, child);
    child->place = Place{number, std::prev(entries.end())};
}

void ChildList::emplace_front(Object* owner, Object* child) {
    entries.emplace_front(owner, child);
    child->place = Place{number, entries.begin()};
    changed();
}

ChildList::iterator ChildList::erase(iterator it) {
    changed();
    forget(it);
    return entries.erase(it);
}

void ChildList::reverse() {
    changed();
    entries.reverse();
}

void ChildList::clear() {
    changed();
    for (iterator it = entries.begin(); it != entries.end(); ++it) forget(it);
    entries.clear();
}

ChildList::iterator ChildList::placeOf(const Object* child) {
    if (child->place.list != number) return entries.end();
    const iterator it = child->place.at;
    return it->target == child ? it : entries.end();
}

gc::Pointer<Object>& ChildList::at(size_t i) {
    const size_t n = entries.size();
    assert(i < n);
    if (!cursorValid) {
        cursor = entries.begin();
        cursorIndex = 0;
        cursorValid = true;
    }
    // From whichever of the front, the back and the latest position lies nearest.
    const size_t fromCursor = i > cursorIndex ? i - cursorIndex : cursorIndex - i;
    if (i < fromCursor) {
        cursor = entries.begin();
        cursorIndex = 0;
    } else if (n - 1 - i < fromCursor) {
        cursor = std::prev(entries.end());
        cursorIndex = n - 1;
    }
    stepCount += i > cursorIndex ? i - cursorIndex : cursorIndex - i;
    for (; cursorIndex < i; ++cursorIndex) ++cursor;
    for (; cursorIndex > i; --cursorIndex) --cursor;
    return *cursor;
}

ChildList::iterator ChildList::findAgain(const gc::Pointer<Object>* entry, const Object* target) {
    iterator it = entries.begin();
    for (; it != entries.end(); ++it, ++stepCount)
        if (&*it == entry && it->target == target) break;
    return it;
}

Object::Object(const _vec<2, float>& pos_, const _vec<2, float>& size_)
    : parent(createPtr<Object>(nullptr)),
      visible(true),
      childUnderMouse(createPtr<Object>(nullptr)),
      pos(pos_),
      size(0.0f, 0.0f),
      scale(1.0f, 1.0f),
      backgroundColor(0xff000000u),
      textureID(0),
      fontColor(0xffffffffu),
      borderColor(0xffffffffu),
      fontSize(1.0f, 1.0f),
      topmostPriority(0),
      allowFocus(false),
      occludesInput(false),
      useNinePatch(false),
      ninePatchUVBorder(0.25f),
      ninePatchBorder(1.0f) {
    // Not a derived override: the derived part does not exist yet.
    Object::setSize(size_);
}

// The member pointers leave their rings as they are destroyed; no other Object is touched.
Object::~Object() {}

void Object::addResizeListener(ResizeListener* l) { resizeListeners.push_back(l); }

void Object::removeResizeListener(ResizeListener* l) {
    auto it = std::find(resizeListeners.begin(), resizeListeners.end(), l);
    if (it != resizeListeners.end()) resizeListeners.erase(it);
}

int Object::preMouseEvent(MouseEvent, const _vec<2, float>&) { return getVisible() ? 0 : 1; }

int Object::mouseEvent(MouseEvent, const _vec<2, float>&) { return 0; }

void Object::onFocus() {}

void Object::onBlur() {}

bool Object::doKeyPress(int) { return false; }

void Object::setFocus() { menuSys->setFocus(this); }

void Object::loseFocus() { menuSys->setFocus(nullptr); }

bool Object::display() {
    if (!getVisible()) return false;

    const float w = size.e[0], h = size.e[1];
    if (!useNinePatch) {
        menuDisplayRect(_vec<2, float>(0.0f, 0.0f), size, backgroundColor, textureID);
    } else {
        const float u = ninePatchUVBorder, b = ninePatchBorder;
        const float U[4] = {0.0f, u, 1.0f - u, 1.0f};
        float X[4] = {0.0f, 0.5f, 0.5f, 1.0f};
        float Y[4] = {0.0f, 0.5f, 0.5f, 1.0f};
        // A zero extent takes the halves as well: b / 0 would put infinities and NaNs into
        // the vertices, while any finite break gives the same empty quads.
        if (!(w < 2.0f * b) && w > 0.0f) {
            X[1] = b / w;
            X[2] = (w - b) / w;
        }
        if (!(h < 2.0f * b) && h > 0.0f) {
            Y[1] = b / h;
            Y[2] = (h - b) / h;
        }
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                menuDisplayRectTexCoord(_vec<2, float>(X[i] * w, Y[j] * h),
                                        _vec<2, float>((X[i + 1] - X[i]) * w, (Y[j + 1] - Y[j]) * h),
                                        _vec<2, float>(U[i], U[j]),
                                        _vec<2, float>(U[i + 1], U[j + 1]), backgroundColor,
                                        textureID);
    }

    if (!text.empty()) menuDisplayText(_vec<2, float>(0.0f, 0.0f), size, text, fontColor, fontSize);
    return true;
}

void Object::postDisplay() {
    if (getVisible()) menuDisplayRectBorder(_vec<2, float>(0.0f, 0.0f), size, borderColor, 1.0f);
}

_vec<2, float> Object::getRelPos(Object* ancestor) {
    _vec<2, float> p = pos;
    for (Object* a = parent; a && a != ancestor; a = a->parent)
        p = _vec<2, float>(p.e[0] * a->scale.e[0] + a->pos.e[0],
                           p.e[1] * a->scale.e[1] + a->pos.e[1]);
    return p;
}

namespace {
// This Object and its ancestors up to the one where the bases stop (the top of the tree,
// or `ancestor`), nearest first. Walked up in a loop, and the bases below composed in the
// same order as the recursive definition would, however deep the tree.
std::vector<const Object*> basisChain(const Object* self, const Object* ancestor) {
    std::vector<const Object*> chain{self};
    for (const Object* o = self; o->parent.get() && o != ancestor; o = o->parent.get())
        chain.push_back(o->parent.get());
    return chain;
}
}  // namespace

_mat<2, 3, float> Object::getRelBasis(Object* ancestor) const {
    const std::vector<const Object*> chain = basisChain(this, ancestor);
    _mat<2, 3, float> m = chain.back()->getTransform();
    for (size_t i = chain.size() - 1; i > 0; --i)
        m = mat23mul(mat23mul(m, chain[i]->getChildTransform()), chain[i - 1]->getTransform());
    return m;
}

_mat<2, 3, float> Object::getRelInvBasis(Object* ancestor) const {
    const std::vector<const Object*> chain = basisChain(this, ancestor);
    _mat<2, 3, float> m = chain.back()->getInvTransform();
    for (size_t i = chain.size() - 1; i > 0; --i)
        m = mat23mul(mat23mul(chain[i - 1]->getInvTransform(), chain[i]->getInvChildTransform()), m);
    return m;
}

_mat<2, 3, float> Object::getTransform() const {
    return _mat<2, 3, float>(scale.e[0], 0.0f, 0.0f, scale.e[1], pos.e[0], pos.e[1]);
}

_mat<2, 3, float> Object::getInvTransform() const {
    return _mat<2, 3, float>(1.0f / scale.e[0], 0.0f, 0.0f, 1.0f / scale.e[1],
                             -pos.e[0] / scale.e[0], -pos.e[1] / scale.e[1]);
}

_mat<2, 3, float> Object::getChildTransform() const { return _mat<2, 3, float>(); }

_mat<2, 3, float> Object::getInvChildTransform() const { return _mat<2, 3, float>(); }

_vec<2, float> Object::getPos() const { return pos; }
void Object::setPos(const _vec<2, float>& p) { pos = p; }

_vec<2, float> Object::getSize() const { return size; }

void Object::setSize(const _vec<2, float>& s) {
    const _vec<2, float> c(clampSize(s.e[0]), clampSize(s.e[1]));
    if (c == size) return;
    size = c;
    // A listener may register or remove listeners; walk a copy so that the list it
    // changes is not the one being walked.
    const std::list<ResizeListener*> notify = resizeListeners;
    for (ResizeListener* l : notify) l->callback_onResize(this);
}

_vec<2, float> Object::getScale() const { return scale; }
void Object::setScale(const _vec<2, float>& s) { scale = s; }
bool Object::getVisible() { return visible; }
void Object::setVisible(bool v) { visible = v; }
unsigned int Object::getBackgroundColor() const { return backgroundColor; }
void Object::setBackgroundColor(unsigned int c) { backgroundColor = c; }
unsigned int Object::getFontColor() const { return fontColor; }
void Object::setFontColor(unsigned int c) { fontColor = c; }
unsigned int Object::getBorderColor() const { return borderColor; }
void Object::setBorderColor(unsigned int c) { borderColor = c; }
_vec<2, float> Object::getFontSize() const { return fontSize; }
void Object::setFontSize(const _vec<2, float>& s) { fontSize = s; }
int Object::getTextureID() const { return textureID; }
void Object::setTextureID(int id) { textureID = id; }
int Object::getTopmostPriority() const { return topmostPriority; }
void Object::setTopmostPriority(int p) { topmostPriority = p; }
bool Object::getAllowFocus() const { return allowFocus; }
void Object::setAllowFocus(bool a) { allowFocus = a; }
const std::string& Object::getText() const { return text; }
void Object::setText(const std::string& t) { text = t; }
bool Object::getUseNinePatch() const { return useNinePatch; }
void Object::setUseNinePatch(bool u) { useNinePatch = u; }
float Object::getNinePatchUVBorder() const { return ninePatchUVBorder; }
void Object::setNinePatchUVBorder(float b) { ninePatchUVBorder = b; }
float Object::getNinePatchBorder() const { return ninePatchBorder; }
void Object::setNinePatchBorder(float b) { ninePatchBorder = b; }
bool Object::getOccludesInput() const { return occludesInput; }
void Object::setOccludesInput(bool o) { occludesInput = o; }

bool Object::addChild(Object* child) {
    Object* const add = child;
    assert(add);
    // An Object under itself would make the parent chain and the child lists a loop that
    // no walk up or down the tree leaves; such a call changes nothing. A child without
    // children is nobody's ancestor, so growing a deep tree at its leaves never walks it.
    for (Object* a = this; a; a = child->children.empty() ? nullptr : a->parent.get()) {
        if (a == child) {
            std::fputs("tried to make an object a child of itself or of its own descendant\n",
                       stderr);
            return false;
        }
    }
    child->unlinkFromParent();
    child->parent = this;
    children.emplace_back(this, child);
    return true;
}

void Object::unlinkFromParent() {
    Object* p = parent;
    if (!p) return;
    const ChildList::iterator at = p->children.placeOf(this);
    const bool found = at != p->children.end();
    if (found) p->children.erase(at);
    parent = nullptr;
    if (!found)
        std::fputs("tried to unlik a child when it wasn't a part of its parent to begin with\n",
                   stderr);
}

int Object::indexOfChild(Object* child) {
    int i = 0;
    for (const gc::Pointer<Object>& e : children) {
        if (e.get() == child) return i;
        ++i;
    }
    return -1;
}

Object* Object::getRoot() { return menuSys->getRoot(); }

_vec<2, float> Object::getAbsPos() { return getRelPos(menuSys->getRoot()); }

}  // namespace qiv
