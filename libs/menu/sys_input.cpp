// The menu system's input pass: mouse dispatch through the tree (the capture first), the
// click that moves the focus, bringing widgets to the front, and keys to the focus.
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

#include "base/console.h"
#include "menu/sys.h"
#include "system/display.h"
#include "system/keyboard.h"
#include "system/mouse.h"

namespace qiv {

namespace {
MouseEvent frameMouseEvent() {
    MouseEvent e = 0;
    for (int b = 0; b < 3; ++b) {
        switch (mouse.getButtonState(b)) {
            case INPUT_PRESSED: e |= mousePressedBit(b); break;
            case INPUT_HELD: e |= mouseHeldBit(b); break;
            case INPUT_RELEASED: e |= mouseReleasedBit(b); break;
            default: break;
        }
    }
    return e;
}

// Handler results other than 0, 1 and 2 are a widget's mistake: say so and go on as for 0.
void reportUnknownResponse(int result, Object* obj) {
    std::ostringstream os;
    os << "menu got an unknown response " << result << " from menu " << obj
       << " preMouseEvent\n";
    con.addString(os.str().c_str());
}

_vec<2, float> intoChild(const Object* obj, const _vec<2, float>& p) {
    return _vec<2, float>((p[0] - obj->pos[0]) / obj->scale[0],
                          (p[1] - obj->pos[1]) / obj->scale[1]);
}
}  // namespace

bool MenuSystem::getInput() {
    gc::sys->collect();
    MenuRoot* top = root.get();
    if (!top) return false;

    const MouseEvent event = frameMouseEvent();
    pressed = nullptr;

    const _vec<2, int>& win = disp.getSize();
    const _vec<2, float>& f = mouse.getFPos();
    const _vec<2, float> pixel(static_cast<float>(win[0]) * f[0],
                               static_cast<float>(win[1]) * (1.0f - f[1]));

    bool result = false;
    bool dispatchTree = true;
    if (Object* cap = activeCapture.get()) {
        skipCaptured = false;
        // The ancestors from the top down; a parent chain that runs into a cycle (an
        // Object made a child of its own descendant) is cut where it repeats.
        std::vector<Object*> chain;
        for (Object* a = cap->parent.get(); a && a != cap; a = a->parent.get()) {
            if (std::find(chain.begin(), chain.end(), a) != chain.end()) break;
            chain.push_back(a);
        }
        _vec<2, float> p = pixel;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = intoChild(*it, p);
        int r = processMouseEvent(cap, event, p);
        skipCaptured = true;
        if (r != 0) {
            result = true;
            dispatchTree = false;
        }
    } else {
        skipCaptured = true;
    }
    if (dispatchTree) result = processMouseEvent(top, event, pixel) != 0;

    if ((event & MOUSE_LEFT_PRESSED) != 0) {
        Object* hit = pressed.get();
        if (hit && hit != focus.get()) hit->setFocus();
    }

    updateTopmostPriority(top);

    keyTrapped = false;
    if (focus.get()) {
        const bool shifted =
            kbd.getKeyState(Key::LSHIFT) != INPUT_UP || kbd.getKeyState(Key::RSHIFT) != INPUT_UP;
        for (int i = 0; i < kbd.getKeyDownQueueSize(); ++i) {
            int code = kbd.getKeyDownQueue(i);
            if (shifted && code >= 0 && code < Key::NUM_KEYS) code = Key::addShift[code];
            Object* target = focus.get();
            if (!target) break;
            if (target->doKeyPress(code)) {
                keyTrapped = true;
                result = true;
            }
            if (!focus.get()) break;
        }
    }

    activeCapture = capture;
    return result;
}

int MenuSystem::processMouseEvent(Object* obj, MouseEvent event, _vec<2, float> p) {
    if (skipCaptured && obj == activeCapture.get()) return 0;
    p = intoChild(obj, p);

    obj->childUnderMouse = nullptr;
    if (Object* up = obj->parent.get()) up->childUnderMouse = obj;

    int pre = obj->preMouseEvent(event, p);
    if (pre == 1) return 0;
    if (pre == 2) return 2;
    if (pre != 0) reportUnknownResponse(pre, obj);

    if ((event & MOUSE_LEFT_PRESSED) != 0) pressed = obj;

    Object* top = root.get();
    auto it = obj->children.begin();
    while (it != obj->children.end()) {
        Object* c = it->get();
        // The root under its own descendant would make the walk endless: pass it by.
        if (!c || c == top || (skipCaptured && c == activeCapture.get()) ||
            !(c->pos[0] < p[0] && p[0] < c->pos[0] + c->size[0] && c->pos[1] < p[1] &&
              p[1] < c->pos[1] + c->size[1])) {
            ++it;
            continue;
        }

        // The handler may remove or move entries of this list, c's own included, so the
        // entry is found again afterwards by its address instead of trusting the iterator.
        const gc::Pointer<Object>* entry = &*it;
        int rc = processMouseEvent(c, event, p);
        if (rc == 1 || rc == 2) return 1;
        if (rc != 0) reportUnknownResponse(rc, obj);
        if (c->occludesInput && c->getVisible()) break;

        it = std::find_if(obj->children.begin(), obj->children.end(),
                          [&](const gc::Pointer<Object>& e) { return &e == entry && e.target == c; });
        if (it == obj->children.end()) break;
        ++it;
    }

    return obj->mouseEvent(event, p);
}

void MenuSystem::updateTopmostPriority(Object* obj) {
    Object* top = root.get();
    auto it = obj->children.begin();
    while (it != obj->children.end()) {
        Object* c = it->get();
        if (c && c->topmostPriority != 0) {
            c->topmostPriority = 0;
            setTopmost(c);
            it = obj->children.begin();
            continue;
        }
        if (c && c != top) updateTopmostPriority(c);
        ++it;
    }
}

void MenuSystem::setTopmost(Object* child) {
    Object* up = child->parent.get();
    auto it = up ? std::find_if(up->children.begin(), up->children.end(),
                                [&](const gc::Pointer<Object>& e) { return e.target == child; })
                 : std::list<gc::Pointer<Object>>::iterator();
    if (!up || it == up->children.end()) {
        fprintf(stderr, "tried to reposition a child in a parent list when the child wasn't there\n");
        return;
    }
    up->children.erase(it);
    up->children.push_front(up->createPtr<Object>(child));
}

void MenuSystem::setFocus(Object* obj) {
    if (Object* old = focus.get()) old->onBlur();
    focus = obj;
    if (obj) obj->onFocus();
}

bool MenuSystem::keyWasTrapped() { return keyTrapped; }

void MenuSystem::setCapture(Object* obj) { capture = obj; }

Object* MenuSystem::getCapture() { return capture.get(); }

void MenuSystem::clearCapture() { capture = nullptr; }
}  // namespace qiv
